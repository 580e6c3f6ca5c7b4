#include "foundation/text/history_list.h"

#include <algorithm>

#include "foundation/files/embedded_files.h"
#include "platform/files/atomic_write.h"
#include "platform/files/paths.h"

namespace foundation {

HistoryList::HistoryList(int capacity, std::string path)
    : capacity_(static_cast<size_t>(std::max(capacity, 0))), path_(std::move(path)) {
    Load(path_);
}

HistoryList::~HistoryList() { Save(path_); }

void HistoryList::Add(const std::string& entry) {
    if (entry.empty()) return;
    std::erase(entries_, entry);
    if (capacity_ == 0) return;
    if (entries_.size() >= capacity_) entries_.erase(entries_.begin(), entries_.end() - (capacity_ - 1));
    entries_.push_back(entry);
}

bool HistoryList::Load(const std::string& path) {
    FileHandle file = OpenEmbeddedFile(path, "rt");
    if (!file) return false;
    entries_.clear();
    std::string line;
    while (ReadTextLine(file.get(), line)) Add(line);
    return true;
}

bool HistoryList::Save(const std::string& path) const {
    std::string contents;
    for (const std::string& entry : entries_) {
        contents += entry;
        contents += '\n';
    }
    return platform::WriteFileAtomically(platform::ResolvePathForWrite(path), contents);
}

std::vector<std::string> StringsWithPrefix(const HistoryList& list, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& entry : list.Entries()) {
        if (entry.starts_with(prefix)) found.push_back(entry);
    }
    return found;
}

}  // namespace foundation
