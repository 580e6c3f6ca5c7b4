// Object descriptions: old files of "key@text" lines in the ANSI code page, new files of
// key-value lines in UTF-8.

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/text/ansi_conversion.h"
#include "foundation/text/key_value_file.h"
#include "migration/legacyfold/file_access.h"
#include "migration/legacyfold/legacyfold.h"

namespace legacyfold {
namespace {

struct OldDescription {
    std::string key;   // as read
    std::string text;  // UTF-8, line breaks restored
};

// One line of an old description file; nullopt for a line without "@" or with an empty key or
// text.
std::optional<OldDescription> ParseOldDescription(const std::string& line) {
    const size_t at = line.find('@');
    if (at == std::string::npos) return std::nullopt;
    std::string text = line.substr(at + 1);
    for (char& c : text) {
        if (c == '\xFF') c = '\n';
        if (c == '\xFE') c = '\r';
    }
    OldDescription entry{line.substr(0, at), foundation::AnsiToUtf8(text)};
    if (entry.key.empty() || entry.text.empty()) return std::nullopt;
    return entry;
}

}  // namespace

bool MergeDescriptions(const MergeFiles& files, std::ostream& out) {
    out << "X\nY\n" << files.shipped << "\nZ\n";
    const std::optional<std::vector<std::string>> shipped_lines = ReadTextLines(files.shipped);
    if (!shipped_lines) return false;
    // A key may stand on several shipped lines; each of its texts counts as shipped.
    std::map<std::string, std::vector<std::string>> shipped;
    for (const std::string& line : *shipped_lines) {
        if (auto entry = ParseOldDescription(line)) shipped[entry->key].push_back(std::move(entry->text));
    }
    out << shipped.size() << " read\n";

    out << "READ old_file\n";
    std::map<std::string, std::string> user;
    if (const auto user_lines = ReadTextLines(files.user)) {
        for (const std::string& line : *user_lines) {
            if (auto entry = ParseOldDescription(line)) user[entry->key] = std::move(entry->text);
        }
    }
    out << user.size() << " read\n";

    out << "discard old descriptions\n";
    for (auto it = user.begin(); it != user.end();) {
        const auto found = shipped.find(it->first);
        if (found == shipped.end()) {
            ++it;
            continue;
        }
        bool unchanged = false;
        for (const std::string& text : found->second) unchanged = unchanged || text == it->second;
        if (unchanged) {
            it = user.erase(it);
            continue;
        }
        for (const std::string& text : found->second) out << "OLD: " << text << "\n";
        out << "USER: " << it->second << "\n";
        ++it;
    }
    out << user.size() << " retained\n";

    out << "load new descriptions\n";
    // Only the working directory's file: a missing one must fail the merge, not be taken from
    // the installation's data folder.
    const std::string language = ResolvePathHere(files.language);
    foundation::KeyValueFile merged;
    if (language.empty() || !merged.Load(language)) return false;
    out << merged.AllPairs().size() << " loaded\n";

    out << "merge descriptions\n";
    // Keys are compared as the old files hold them and stored in UTF-8, like the texts.
    for (const auto& [key, text] : user) merged.Set(foundation::AnsiToUtf8(key), text);

    out << "write descriptions\n";
    if (!merged.Save(language)) return false;

    out << "delete old files\n";
    return true;
}

}  // namespace legacyfold
