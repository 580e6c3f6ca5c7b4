#pragma once
// Object descriptions kept as «"key" = "value"» lines (UTF-8, one pair a line, LF-ended, in
// bytewise key order), which the program loads, edits and writes back.

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace foundation {

class KeyValueFile {
  public:
    using Pairs = std::map<std::string, std::string, std::less<>>;

    // Replaces the pairs with those of the file at `path`, a plain path (a later line for the
    // same key wins; comments, blank and malformed lines, keys alone and empty values are
    // skipped). False, with the pairs kept, when the file does not open or a read fails.
    bool Load(const std::string& path);
    // Writes every pair; the old file is replaced only when the whole new one was written.
    // False, writing nothing, for a path whose file is there but failed to load (unreadable, not
    // a regular file, a read error), until a load of it succeeds.
    bool Save(const std::string& path) const;

    // The value of `key`, or "".
    std::string Get(std::string_view key) const;
    // An empty key is ignored; an empty value removes the key.
    void Set(const std::string& key, const std::string& value);

    const Pairs& AllPairs() const { return pairs_; }

  private:
    void MarkUnreadable(const std::string& path, bool unreadable);

    Pairs pairs_;
    std::set<std::string> unreadable_;
};

}  // namespace foundation
