#include "migration/notemend/notemend.h"

#include <algorithm>
#include <array>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>
#include <unordered_set>
#include <vector>

namespace notemend {

namespace {

struct UpdateRecord {
    std::string key;
    std::string expected;
    std::string replacement;
};

// Reads one line without its line feed, as a Windows text-mode reader sees it: a CR before
// the LF is dropped, and a line holding nothing but its line feed keeps "\n" as its text (so an
// empty expected description matches no description). A last line without a line feed is read
// too. Returns nothing at the end of the input.
std::optional<std::string> ReadTextLine(std::istream& in) {
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    if (in.eof()) return line.empty() ? std::nullopt : std::optional<std::string>(std::move(line));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) line.push_back('\n');
    return line;
}

// The update file's records in file order; an incomplete last record is dropped.
std::vector<UpdateRecord> ReadUpdateRecords(std::istream& in) {
    std::vector<UpdateRecord> records;
    while (true) {
        auto key = ReadTextLine(in);
        auto expected = key ? ReadTextLine(in) : std::nullopt;
        auto replacement = expected ? ReadTextLine(in) : std::nullopt;
        if (!replacement) break;
        records.push_back({std::move(*key), std::move(*expected), std::move(*replacement)});
    }
    return records;
}

std::string ReadWhole(std::istream& in) {
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return std::move(bytes).str();
}

// A description file's lines without their line ends (a CR before the LF dropped). The file is
// held whole and the lines point into it: one allocation instead of one per line.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// A line of the description file that carries an object: its key is the text before the first
// "@", its description the rest.
struct ObjectLine {
    std::string_view line;
    std::string_view key;
    std::string_view description;
};

// Keeps the lines that carry an object, the first of each key (compared byte for byte).
std::vector<ObjectLine> KeptLines(std::span<const std::string_view> lines) {
    std::vector<ObjectLine> kept;
    std::unordered_set<std::string_view> keys;
    keys.reserve(lines.size());
    for (std::string_view line : lines) {
        size_t at = line.find('@');
        if (at == std::string_view::npos) continue;
        std::string_view key = line.substr(0, at);
        if (keys.insert(key).second) kept.push_back({line, key, line.substr(at + 1)});
    }
    return kept;
}

// Sorting by key with the walk's own comparison keeps the sort and the walk in step; whole
// lines break ties between keys that differ only in case.
bool LineBefore(const ObjectLine& a, const ObjectLine& b) {
    if (int c = CompareIgnoringCase(a.key, b.key)) return c < 0;
    if (int c = CompareIgnoringCase(a.line, b.line)) return c < 0;
    return a.line < b.line;
}

void Write(OutputFile& file, std::string_view bytes) {
    if (!file.Write(bytes)) throw EWriteFailed();
}

void WriteObject(OutputFile& file, std::string_view key, std::string_view description) {
    Write(file, key);
    Write(file, "@");
    Write(file, description);
    Write(file, "\n");
}

void WriteNewObject(OutputFile& file, std::ostream& out, const UpdateRecord& record) {
    out << "Oggetto " << record.key << " nuovo\n";
    WriteObject(file, record.key, record.replacement);
}

// Writes the sorted lines with the records applied, then the records left over as new objects.
void WriteUpdated(OutputFile& file, std::ostream& out, std::span<const ObjectLine> lines,
                  std::span<const UpdateRecord> records) {
    auto cursor = records.begin();
    for (const ObjectLine& line : lines) {
        std::string_view key = line.key;
        std::string_view description = line.description;
        while (cursor != records.end() && CompareIgnoringCase(cursor->key, key) < 0) {
            WriteNewObject(file, out, *cursor++);
        }
        if (cursor != records.end() && CompareIgnoringCase(cursor->key, key) == 0) {
            if (cursor->expected == description) {
                description = cursor->replacement;
            } else {
                out << "Oggetto " << cursor->key << ": descrizione non corrisponde\n";
            }
            ++cursor;
        }
        WriteObject(file, key, description);
    }
    for (; cursor != records.end(); ++cursor) WriteNewObject(file, out, *cursor);
}

// Puts the previous version back once the new file is closed.
int RollBack(FileOperations& files, const std::string& target, const std::string& backup, int code) {
    files.Remove(target);
    files.Rename(backup, target);
    return code;
}

}  // namespace

int CompareIgnoringCase(std::string_view a, std::string_view b) {
    static constexpr std::array<unsigned char, 256> kFolded = [] {
        std::array<unsigned char, 256> table{};
        for (int byte = 0; byte < 256; ++byte) {
            table[byte] = static_cast<unsigned char>(byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte);
        }
        return table;
    }();
    size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        unsigned char x = kFolded[static_cast<unsigned char>(a[i])];
        unsigned char y = kFolded[static_cast<unsigned char>(b[i])];
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

int RunNotemend(std::span<const std::string> args, std::ostream& out, FileOperations& files) {
    if (args.size() != 3) {
        out << "Utilizzo: NOTEMEND <file di update> <file da modificare> <file di backup>\n";
        return kExitFailed;
    }
    const std::string& update_path = args[0];
    const std::string& target = args[1];
    const std::string& backup = args[2];

    std::vector<UpdateRecord> records;
    {
        auto update = files.Open(update_path);
        if (!update) return kExitFailed;
        records = ReadUpdateRecords(*update);
    }
    // Out-of-order records would otherwise be written as duplicates of keys the file has.
    std::stable_sort(records.begin(), records.end(), [](const UpdateRecord& a, const UpdateRecord& b) {
        return CompareIgnoringCase(a.key, b.key) < 0;
    });

    if (!files.Open(target)) return kExitCannotOpenTarget;
    // Deleting the backup would delete the file to modify itself.
    if (files.IsSameFile(target, backup)) return kExitCannotRenameToBackup;
    files.Remove(backup);
    if (!files.Rename(target, backup)) return kExitCannotRenameToBackup;

    auto created = files.Create(target);
    if (!created) {
        files.Rename(backup, target);
        return kExitCannotCreateTarget;
    }
    std::string previous_text;
    {
        auto previous = files.Open(backup);
        if (!previous) {
            created->Close();
            return RollBack(files, target, backup, kExitCannotReopenBackup);
        }
        previous_text = ReadWhole(*previous);
    }
    std::vector<ObjectLine> kept = KeptLines(SplitLines(previous_text));
    std::sort(kept.begin(), kept.end(), LineBefore);

    bool written = true;
    try {
        WriteUpdated(*created, out, kept, records);
    } catch (const EWriteFailed&) {
        written = false;
    }
    // Buffered bytes that cannot reach the disk fail here, as a write.
    bool closed = created->Close();
    if (!written || !closed) return RollBack(files, target, backup, kExitFailed);
    return kExitOk;
}

}  // namespace notemend
