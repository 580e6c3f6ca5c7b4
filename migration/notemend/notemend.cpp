#include "migration/notemend/notemend.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <ostream>
#include <unordered_set>
#include <utility>

namespace notemend {

namespace {

// Hands out the lines of a text one by one, as a Windows text-mode reader sees them: a line
// ends at LF and a CR before the LF is dropped. A last line without a line feed is given as it
// stands; nothing is given once the text is used up.
class LineCursor {
  public:
    explicit LineCursor(std::string_view text) : rest_(text) {}

    std::optional<std::string_view> Next() {
        if (rest_.empty()) return std::nullopt;
        size_t end = rest_.find('\n');
        if (end == std::string_view::npos) {
            return std::exchange(rest_, std::string_view());
        }
        std::string_view line = rest_.substr(0, end);
        rest_.remove_prefix(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return line;
    }

  private:
    std::string_view rest_;
};

// An update file's line: one holding nothing but its line end keeps "\n" as its text, so an
// empty expected description matches no description.
std::optional<std::string> NextUpdateLine(LineCursor& lines) {
    auto line = lines.Next();
    if (!line) return std::nullopt;
    return line->empty() ? std::string("\n") : std::string(*line);
}

// A line of the description file that carries an object: its key is the text before the first
// "@", its description the rest.
struct ObjectLine {
    std::string_view line;
    std::string_view key;
    std::string_view description;
};

// The lines that carry an object, the first of each key (compared byte for byte). The lines
// point into the file's bytes: no allocation per line.
std::vector<ObjectLine> KeptLines(std::string_view text) {
    std::vector<ObjectLine> kept;
    std::unordered_set<std::string_view> keys;
    LineCursor lines(text);
    while (auto line = lines.Next()) {
        size_t at = line->find('@');
        if (at == std::string_view::npos) continue;
        std::string_view key = line->substr(0, at);
        if (keys.insert(key).second) kept.push_back({*line, key, line->substr(at + 1)});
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

// A temporary file of the run, removed unless it was renamed into place. A removal that fails
// is reported: the file would otherwise be left behind unnoticed.
class Temporary {
  public:
    Temporary(FileOperations& files, std::unique_ptr<OutputFile> file, std::ostream& problems)
        : files_(files), file_(std::move(file)), problems_(problems) {
        if (file_) path_ = file_->Path();
    }
    ~Temporary() {
        file_.reset();
        if (!path_.empty() && !files_.Remove(path_)) {
            problems_ << "notemend: cannot remove the temporary file " << path_ << "\n";
        }
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    OutputFile& File() { return *file_; }
    bool Close() {
        bool closed = file_->Close();
        file_.reset();
        return closed;
    }
    bool RenameTo(const std::string& to) {
        if (!files_.Rename(path_, to)) return false;
        path_.clear();
        return true;
    }

  private:
    FileOperations& files_;
    std::unique_ptr<OutputFile> file_;
    std::string path_;
    std::ostream& problems_;
};

void ReportUnreadable(std::ostream& problems, const std::string& path, const platform::WholeFile& file) {
    problems << "notemend: cannot read " << path << ": " << platform::DescribeFileReadError(file.error)
             << "\n";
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

std::vector<UpdateRecord> ParseUpdateFile(std::string_view bytes) {
    std::vector<UpdateRecord> records;
    LineCursor lines(bytes);
    while (true) {
        auto key = NextUpdateLine(lines);
        auto expected = key ? NextUpdateLine(lines) : std::nullopt;
        auto replacement = expected ? NextUpdateLine(lines) : std::nullopt;
        if (!replacement) break;
        records.push_back({std::move(*key), std::move(*expected), std::move(*replacement)});
    }
    // Out-of-order records would otherwise be written as duplicates of keys the file has.
    std::stable_sort(records.begin(), records.end(), [](const UpdateRecord& a, const UpdateRecord& b) {
        return CompareIgnoringCase(a.key, b.key) < 0;
    });
    return records;
}

void WriteUpdatedDescriptions(std::string_view descriptions, std::span<const UpdateRecord> records,
                              OutputFile& file, std::ostream& messages) {
    std::vector<ObjectLine> lines = KeptLines(descriptions);
    std::sort(lines.begin(), lines.end(), LineBefore);
    auto cursor = records.begin();
    for (const ObjectLine& line : lines) {
        std::string_view key = line.key;
        std::string_view description = line.description;
        while (cursor != records.end() && CompareIgnoringCase(cursor->key, key) < 0) {
            WriteNewObject(file, messages, *cursor++);
        }
        if (cursor != records.end() && CompareIgnoringCase(cursor->key, key) == 0) {
            if (cursor->expected == description) {
                description = cursor->replacement;
            } else {
                messages << "Oggetto " << cursor->key << ": descrizione non corrisponde\n";
            }
            ++cursor;
        }
        WriteObject(file, key, description);
    }
    for (; cursor != records.end(); ++cursor) WriteNewObject(file, messages, *cursor);
}

std::string UpdateDescriptions(std::string_view update_file, std::string_view description_file,
                               std::ostream& messages) {
    std::string result;
    StringOutputFile file(result);
    WriteUpdatedDescriptions(description_file, ParseUpdateFile(update_file), file, messages);
    return result;
}

int RunNotemend(std::span<const std::string> args, std::ostream& out, std::ostream& problems,
                FileOperations& files) {
    if (args.size() != 3) {
        out << "Utilizzo: NOTEMEND <file di update> <file da modificare> <file di backup>\n";
        return kExitFailed;
    }
    const std::string& update_path = args[0];
    const std::string& target = args[1];
    const std::string& backup = args[2];

    std::vector<UpdateRecord> records;
    {
        platform::WholeFile update = files.Read(update_path, kMaxInputBytes);
        if (!update.Ok()) {
            ReportUnreadable(problems, update_path, update);
            return kExitFailed;
        }
        records = ParseUpdateFile(update.Text());
    }
    platform::WholeFile previous = files.Read(target, kMaxInputBytes);
    if (!previous.Ok()) {
        ReportUnreadable(problems, target, previous);
        return kExitCannotReadTarget;
    }
    if (files.IsSameFile(target, backup)) {
        problems << "notemend: the backup " << backup << " is the file to modify itself\n";
        return kExitCannotMakeBackup;
    }

    // The file to modify is never truncated or moved away: a run stopped at any point leaves it
    // whole, so running the same command again starts from the original. The new contents and
    // the backup go to synced temporary files first; only then are they renamed into place.
    Temporary updated(files, files.CreateTemporary(target, target), problems);
    if (!updated.IsOpen()) {
        problems << "notemend: cannot create a new file beside " << target << "\n";
        return kExitCannotReplaceTarget;
    }
    bool written = true;
    try {
        WriteUpdatedDescriptions(previous.Text(), records, updated.File(), out);
    } catch (const EWriteFailed&) {
        written = false;
    }
    // Buffered bytes that cannot reach the disk fail at the close, as a write.
    if (!updated.Close() || !written) {
        problems << "notemend: cannot write the new contents of " << target << "\n";
        return kExitFailed;
    }

    Temporary copy(files, files.CreateTemporary(backup, target), problems);
    if (!copy.IsOpen() || !copy.File().Write(previous.Text()) || !copy.Close() || !copy.RenameTo(backup)) {
        problems << "notemend: cannot make the backup " << backup << "\n";
        return kExitCannotMakeBackup;
    }
    if (!updated.RenameTo(target)) {
        problems << "notemend: cannot replace " << target << "\n";
        return kExitCannotReplaceTarget;
    }
    return kExitOk;
}

}  // namespace notemend
