#include "foundation/text/key_value_file.h"

#include "foundation/common/strtoken.h"
#include "foundation/files/utf8_files.h"
#include "platform/files/atomic_write.h"
#include "platform/files/paths.h"

namespace foundation {

bool KeyValueFile::Load(const std::string& path) {
    // A name the user gave: "::" in it is part of the name.
    platform::FileReadError error = platform::FileReadError::None;
    FileHandle file = OpenFileUtf8(path, "rt", &error);
    if (!file) {
        MarkUnreadable(path, error != platform::FileReadError::Missing);
        return false;
    }
    Pairs pairs;
    std::string line, key, value;
    LineRead read;
    // A first line that begins with a byte-order mark does not parse, so it is skipped too.
    while ((read = ReadTextLineChecked(file.get(), line)) == LineRead::Line) {
        if (ParseKeyValueLine(line, key, value) && !key.empty() && !value.empty()) pairs[key] = value;
    }
    MarkUnreadable(path, read == LineRead::Error);
    if (read == LineRead::Error) return false;
    pairs_ = std::move(pairs);
    return true;
}

bool KeyValueFile::Save(const std::string& path) const {
    // Writing over a file that is there but was not read whole would lose what was not read.
    if (unreadable_.contains(path)) return false;
    std::string contents;
    for (const auto& [key, value] : pairs_) {
        contents += MakeKeyValueLine(key, value);
        contents += '\n';
    }
    return platform::WriteFileAtomically(platform::ResolvePathForWrite(path), contents);
}

void KeyValueFile::MarkUnreadable(const std::string& path, bool unreadable) {
    if (unreadable) {
        unreadable_.insert(path);
    } else {
        unreadable_.erase(path);
    }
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
