#pragma once
// The narrow view of the program's settings key that the language choice and the dialogs use:
// named string values that can be read and written. The settings store implements it; until
// one is installed every open raises Registry::Exception, as a key that cannot be opened does.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Registry {

// Raised by the settings store: a key that cannot be opened, a value that is missing or not a
// string, a write that fails.
class Exception : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace Registry

namespace platform {

// Access modes of an open key.
inline constexpr int32_t kSettingsRead = 0;
inline constexpr int32_t kSettingsWrite = 1;
inline constexpr int32_t kSettingsReadWrite = 2;

class SettingsKey {
  public:
    virtual ~SettingsKey() = default;
    // The value's text (UTF-8); Registry::Exception when it is missing or not a string.
    virtual std::string ReadString(std::string_view name) = 0;
    // Stores `text` as a string value; Registry::Exception when the write fails.
    virtual void WriteString(std::string_view name, std::string_view text) = 0;
};

// Opens the program's settings key ("SOFTWARE\Velmaric\Norvane\AppData") with an access mode.
using SettingsKeyOpener = std::function<std::unique_ptr<SettingsKey>(int32_t mode)>;

// Installs the store's opener and returns the previous one; an empty function removes it.
SettingsKeyOpener SetSettingsKeyOpener(SettingsKeyOpener opener);

// The open settings key; Registry::Exception when no store is installed or it cannot open.
std::unique_ptr<SettingsKey> OpenSettingsKey(int32_t mode);

}  // namespace platform
