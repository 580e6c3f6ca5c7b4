#pragma once
// A bounded list of the most recent strings, kept in a text file one entry a line, oldest
// first (the history of the quick aiming command, "gotohist.txt", capacity 100).

#include <set>
#include <string>
#include <vector>

namespace foundation {

class HistoryList {
  public:
    // Loads `path`, a plain path; a missing or unreadable file gives an empty list.
    HistoryList(int capacity, std::string path);
    // Saves to the path it was made with; a failure leaves the old file as it was, and so does
    // a file that was there but could not be read.
    ~HistoryList();
    HistoryList(const HistoryList&) = delete;
    HistoryList& operator=(const HistoryList&) = delete;

    // Makes `entry` the newest, removing its older copies and, when full, the oldest entry.
    // An empty string is ignored.
    void Add(const std::string& entry);
    // Replaces the list with the lines of `path` (a plain path) added in order; false (list
    // kept) when the file does not open or a read fails.
    bool Load(const std::string& path);
    // Writes the entries oldest first, each followed by LF, replacing `path` only when the
    // whole file was written. False, writing nothing, for a path whose file is there but failed
    // to load (unreadable, not a regular file, a read error), until a load of it succeeds.
    bool Save(const std::string& path) const;

    // Oldest first.
    const std::vector<std::string>& Entries() const { return entries_; }

  private:
    void MarkUnreadable(const std::string& path, bool unreadable);

    std::vector<std::string> entries_;
    size_t capacity_;
    std::string path_;
    std::set<std::string> unreadable_;
};

// The entries that begin with `prefix` (case-sensitive), in the list's order.
std::vector<std::string> StringsWithPrefix(const HistoryList& list, const std::string& prefix);

}  // namespace foundation
