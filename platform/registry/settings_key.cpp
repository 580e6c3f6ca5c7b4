/*
 * Keeps one process-wide opener for OpenSettingsKey to call, and turns a bad mode, a missing
 * opener or a null key into Registry::Exception.
 */
#include "platform/registry/settings_key.h"

#include <utility>

namespace platform {

namespace {
SettingsKeyOpener& Opener() {
    // Constructed on the first call rather than at static initialisation.
    static SettingsKeyOpener opener;
    return opener;
}
}  // namespace

SettingsKeyOpener SetSettingsKeyOpener(SettingsKeyOpener opener) {
    return std::exchange(Opener(), std::move(opener));
}

std::unique_ptr<SettingsKey> OpenSettingsKey(int32_t mode) {
    if (mode < kSettingsRead || mode > kSettingsReadWrite) throw Registry::Exception("bad access mode");
    if (!Opener()) throw Registry::Exception("no settings store");
    std::unique_ptr<SettingsKey> key = Opener()(mode);
    if (!key) throw Registry::Exception("the settings key cannot be opened");
    return key;
}

}  // namespace platform
