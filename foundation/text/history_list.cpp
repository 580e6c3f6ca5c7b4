/*
 * Keeps a capped, duplicate-free list of recent strings, oldest first, backed by a text file. The
 * constructor loads the file and the destructor saves it back. Load and Save share the set of
 * paths that exist but failed to read, so a save never overwrites a file whose contents were not
 * fully read. Add enforces uniqueness and the cap, both while the user adds entries and while a
 * file is read.
 */
#include "foundation/text/history_list.h"

#include <algorithm>

#include "foundation/files/utf8_files.h"
#include "platform/files/atomic_write.h"
#include "platform/files/paths.h"

namespace foundation {

HistoryList::HistoryList(int capacity, std::string path)
    : capacity_(static_cast<size_t>(std::max(capacity, 0))), path_(std::move(path)) {
    // A failed load leaves the list empty; a file that exists but cannot be read is marked, so the
    // destructor's save leaves it alone.
    Load(path_);
}

HistoryList::~HistoryList() { Save(path_); }

void HistoryList::Add(const std::string& entry) {
    if (entry.empty()) return;
    // Earlier copies go before the cap is checked, so the cap counts distinct entries.
    std::erase(entries_, entry);
    if (capacity_ == 0) return;
    // When full, only the newest capacity − 1 entries stay: with capacity 3 and [a, b, c], adding
    // d erases a and gives [b, c, d].
    if (entries_.size() >= capacity_) entries_.erase(entries_.begin(), entries_.end() - (capacity_ - 1));
    entries_.push_back(entry);
}

bool HistoryList::Load(const std::string& path) {
    // A name the user gave: "::" in it is part of the name.
    platform::FileReadError error = platform::FileReadError::None;
    FileHandle file = OpenFileUtf8(path, "rt", &error);
    if (!file) {
        // A missing file is not marked, so a later Save may create it; any other open failure is
        // marked.
        MarkUnreadable(path, error != platform::FileReadError::Missing);
        return false;
    }
    std::vector<std::string> lines;
    std::string line;
    LineRead read;
    while ((read = ReadTextLineChecked(file.get(), line)) == LineRead::Line) lines.push_back(line);
    // A clean read clears an earlier mark, which makes the path savable again.
    MarkUnreadable(path, read == LineRead::Error);
    if (read == LineRead::Error) return false;
    entries_.clear();
    // Replaying through Add collapses duplicates onto their last position and trims to the cap:
    // the lines a, b, a give [b, a].
    for (const std::string& entry : lines) Add(entry);
    return true;
}

bool HistoryList::Save(const std::string& path) const {
    // Writing over a file that is there but was not read whole would lose what was not read.
    if (unreadable_.contains(path)) return false;
    std::string contents;
    for (const std::string& entry : entries_) {
        contents += entry;
        contents += '\n';
    }
    // The whole text is built in memory and written in one atomic replace; an empty list writes an
    // empty file.
    return platform::WriteFileAtomically(platform::ResolvePathForWrite(path), contents);
}

void HistoryList::MarkUnreadable(const std::string& path, bool unreadable) {
    if (unreadable) {
        unreadable_.insert(path);
    } else {
        unreadable_.erase(path);
    }
}

// An empty prefix matches every entry.
std::vector<std::string> StringsWithPrefix(const HistoryList& list, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& entry : list.Entries()) {
        if (entry.starts_with(prefix)) found.push_back(entry);
    }
    return found;
}

}  // namespace foundation
