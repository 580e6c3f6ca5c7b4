#include "foundation/text/key_value_file.h"

#include "foundation/common/strtoken.h"
#include "foundation/files/embedded_files.h"
#include "platform/files/atomic_write.h"
#include "platform/files/paths.h"

namespace foundation {

bool KeyValueFile::Load(const std::string& path) {
    FileHandle file = OpenEmbeddedFile(path, "rt");
    if (!file) return false;
    pairs_.clear();
    std::string line, key, value;
    // A first line that begins with a byte-order mark does not parse, so it is skipped too.
    while (ReadTextLine(file.get(), line)) {
        if (ParseKeyValueLine(line, key, value) && !key.empty() && !value.empty()) pairs_[key] = value;
    }
    return true;
}

bool KeyValueFile::Save(const std::string& path) const {
    std::string contents;
    for (const auto& [key, value] : pairs_) {
        contents += MakeKeyValueLine(key, value);
        contents += '\n';
    }
    return platform::WriteFileAtomically(platform::ResolvePathForWrite(path), contents);
}

std::string KeyValueFile::Get(std::string_view key) const {
    auto found = pairs_.find(key);
    return found == pairs_.end() ? std::string() : found->second;
}

void KeyValueFile::Set(const std::string& key, const std::string& value) {
    if (key.empty()) return;
    if (value.empty()) {
        pairs_.erase(key);
    } else {
        pairs_[key] = value;
    }
}

}  // namespace foundation
