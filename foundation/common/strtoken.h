#pragma once
// The two line formats of the program's own text files: comma-separated lines with optionally
// quoted fields, and «"key" = "value"» lines. Everything works on bytes; nothing here knows of
// encodings. This module depends on nothing else of the program but the escape decoder beside
// it (the migration tools link them alone).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

namespace string_tokenizer_escape {
// Thrown by CsvTokenizer::NextToken on a malformed line.
struct exception {};
}  // namespace string_tokenizer_escape

// Reads the fields of one comma-separated line in turn.
class CsvTokenizer {
  public:
    explicit CsvTokenizer(std::string line) : line_(std::move(line)) {}

    // The next field; an empty string at the end of the line. Throws
    // string_tokenizer_escape::exception for a double quote inside an unquoted field or
    // anything but blanks and a comma after a closing quote.
    std::string NextToken();
    // Moves over blanks and tabs; true when the cursor is not at the end of the line.
    bool SkipBlanks();
    // True when the field read last was in double quotes.
    bool Quoted() const { return quoted_; }

  private:
    bool quoted_ = false;
    std::string line_;
    size_t cursor_ = 0;
};

// Appends `field` to `line`, after a comma when the line is not empty, quoted when
// `force_quotes` is set or the field needs it.
void AppendCsvField(std::string& line, std::string_view field, bool force_quotes);
// The escapes of a quoted comma-separated field (\t \n \r \" \\).
std::string EscapeField(std::string_view text);
// Field `index` (from 0) of `line`; empty when the line has fewer fields.
std::string GetCsvField(const std::string& line, int index);
// Rewrites `line` with field `index` replaced by `value`; the fields after it are dropped.
// When the line has fewer fields, they are kept and the value is not added.
void SetCsvField(std::string& line, std::string_view value, int index, bool quote_value);

// Splits `line` (up to its first CR or LF) at `delimiter`. With `merge_runs`, a run of
// delimiters counts as one and a run at the end adds no empty field; with `honour_quotes`,
// double quotes (not copied) make the delimiter an ordinary character.
std::vector<std::string> SplitFields(std::string_view line, char delimiter, bool merge_runs,
                                     bool honour_quotes);
// The fields joined by `delimiter`; with `quote_when_needed`, a field holding the delimiter
// is put in double quotes.
std::string JoinFields(const std::vector<std::string>& fields, char delimiter, bool quote_when_needed);

// Equality without regard to the case of ASCII letters, up to the first NUL of either side.
bool EqualsNoCase(std::string_view a, std::string_view b);
// Drops leading blanks, tabs, CRs and LFs and turns every later run of them into one blank.
std::string CollapseWhitespace(std::string_view text);

// The longest text FormatString gives, and the working buffer it keeps between calls.
inline constexpr size_t kMaxFormattedLength = size_t{1} << 20;
inline constexpr size_t kKeptFormatBuffer = 4096;

// printf into a string, always in the C locale (a "." decimal point whatever the thread's or
// process's locale). A null or bad format, or a text longer than kMaxFormattedLength, yields "".
// The working buffer is per thread; after a text longer than kKeptFormatBuffer it shrinks back.
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The bytes the calling thread's working buffer holds now (for tests).
size_t FormatBufferCapacity();

// «"key" = "value"» with both sides escaped by EscapeKeyValueText; no line end.
std::string MakeKeyValueLine(std::string_view key, std::string_view value);
// The C escapes of a key-value line (\0 \a \b \t \n \v \f \r \" \\); other bytes as they are.
std::string EscapeKeyValueText(std::string_view text);
// Reads «"key" = "value"», «"key"», a blank or a comment line (from '#'). False for a
// malformed line; then, and for blank and comment lines, both outputs are empty.
bool ParseKeyValueLine(std::string_view line, std::string& key, std::string& value);

}  // namespace foundation
