/*
 * Text helpers shared by the program's formats: a CSV tokenizer with field reading and writing,
 * delimiter splitting and joining, case-blind comparison, whitespace collapsing, C-locale printf
 * formatting and «"key" = "value"» lines. Writers escape through EscapeBytes and readers decode
 * through DecodeEscape with each format's rules. Text written by EscapeField or MakeKeyValueLine
 * therefore decodes back to the same bytes. FormatString reuses one buffer per thread.
 */
#include "foundation/common/strtoken.h"

#include <locale.h>

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "foundation/common/c_escapes.h"

namespace foundation {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsWhitespace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Text past an embedded NUL is ignored, as in a C string.
std::string_view UpToNul(std::string_view s) {
    size_t nul = s.find('\0');
    return nul == std::string_view::npos ? s : s.substr(0, nul);
}

std::string_view UpToLineEnd(std::string_view s) {
    size_t end = s.find_first_of("\r\n");
    return end == std::string_view::npos ? s : s.substr(0, end);
}

// The letter of a byte's C escape ('\n' -> 'n').
char EscapeLetter(char c) {
    switch (c) {
        case '\0':
            return '0';
        case '\a':
            return 'a';
        case '\b':
            return 'b';
        case '\t':
            return 't';
        case '\n':
            return 'n';
        case '\v':
            return 'v';
        case '\f':
            return 'f';
        case '\r':
            return 'r';
        default:
            return c;  // '"' and '\\' stand for themselves
    }
}

// `text` with each byte of `escaped` written as its C escape.
std::string EscapeBytes(std::string_view text, std::string_view escaped) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (escaped.find(c) != std::string_view::npos) {
            out += '\\';
            out += EscapeLetter(c);
        } else {
            out += c;
        }
    }
    return out;
}

// The C locale, made once: numbers must never follow the thread's or process's locale.
locale_t CLocale() {
    // The locale is made once and kept for the whole run, so each FormatString call only switches
    // to it.
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c_locale;
}

}  // namespace

// Returns whether anything is left on the line; SetCsvField uses this to tell the line's end from
// an empty field.
bool CsvTokenizer::SkipBlanks() {
    while (cursor_ < line_.size() && IsBlank(line_[cursor_])) ++cursor_;
    return cursor_ < line_.size();
}

// Returns the next field and moves past its comma; Quoted() tells afterwards whether that field
// was quoted. At the line's end it returns an empty string, the same as for an empty field.
std::string CsvTokenizer::NextToken() {
    quoted_ = false;
    if (!SkipBlanks()) return {};
    if (line_[cursor_] == ',') {
        ++cursor_;
        return {};
    }
    std::string field;
    if (line_[cursor_] == '"') {
        quoted_ = true;
        ++cursor_;
        while (cursor_ < line_.size() && line_[cursor_] != '"') {
            char c = line_[cursor_++];
            if (c != '\\') {
                field += c;
                continue;
            }
            // A backslash as the last character adds nothing, and the field is returned as an
            // unclosed one.
            if (cursor_ == line_.size()) break;  // a backslash at the end ends the field
            cursor_ = DecodeEscape(line_, cursor_, kCsvEscapes, field);
        }
        if (cursor_ >= line_.size()) return field;  // never closed
        ++cursor_;
        if (!SkipBlanks()) return field;
        // Anything but blanks or a comma after the closing quote throws: for example, "a"b.
        if (line_[cursor_] != ',') throw string_tokenizer_escape::exception{};
        ++cursor_;
        return field;
    }
    // Blanks are held back and added only when a non-blank follows, so " a b ,c" gives "a b".
    // Leading blanks were skipped above.
    std::string held_blanks;
    while (cursor_ < line_.size()) {
        char c = line_[cursor_];
        if (c == ',' || c == '"') break;
        if (IsBlank(c)) {
            held_blanks += c;
        } else {
            field += held_blanks;
            held_blanks.clear();
            field += c;
        }
        ++cursor_;
    }
    if (cursor_ < line_.size()) {
        // A quote inside an unquoted field throws: for example, a"b.
        if (line_[cursor_] == '"') throw string_tokenizer_escape::exception{};
        ++cursor_;  // the comma
    }
    return field;
}

std::string EscapeField(std::string_view text) { return EscapeBytes(text, "\t\n\r\"\\"); }

void AppendCsvField(std::string& line, std::string_view field, bool force_quotes) {
    // A separating comma is added whenever the line already holds text.
    if (!line.empty()) line += ',';
    if (!force_quotes) {
        if (field.empty()) return;
        // A field is written bare only without edge spaces and without any comma, quote, CR, LF or
        // tab. Otherwise it is quoted and escaped, so "a,b" becomes "a,b" in quotes.
        bool plain = field.front() != ' ' && field.back() != ' ' &&
                     field.find_first_of(",\"\r\n\t") == std::string_view::npos;
        if (plain) {
            line += field;
            return;
        }
    }
    line += '"';
    line += EscapeField(field);
    line += '"';
}

std::string GetCsvField(const std::string& line, int index) {
    CsvTokenizer tokenizer(line);
    std::string field;
    // Reads index + 1 fields and keeps the last, so an index past the end gives an empty string.
    for (int i = 0; i <= index; ++i) field = tokenizer.NextToken();
    return field;
}

// Rewrites the first `index` fields, keeping each field's quoting, then writes `value` and drops
// every later field: "a,b,c" with index 1 becomes "a,x". When the line ends before `index`, it is
// cut to the fields read and `value` is not written.
void SetCsvField(std::string& line, std::string_view value, int index, bool quote_value) {
    CsvTokenizer tokenizer(line);
    std::string rebuilt;
    for (int i = 0; i < index; ++i) {
        if (i > 0 && !tokenizer.SkipBlanks()) {
            line = std::move(rebuilt);
            return;
        }
        std::string field = tokenizer.NextToken();
        AppendCsvField(rebuilt, field, tokenizer.Quoted());
    }
    if (index > 0 && !tokenizer.SkipBlanks()) {
        line = std::move(rebuilt);
        return;
    }
    AppendCsvField(rebuilt, value, quote_value);
    line = std::move(rebuilt);
}

std::vector<std::string> SplitFields(std::string_view line, char delimiter, bool merge_runs,
                                     bool honour_quotes) {
    std::vector<std::string> fields;
    // Only truly empty input gives no field; "\n" is cut to "" and gives one empty field.
    if (line.empty()) return fields;
    line = UpToLineEnd(line);
    std::string current;
    bool in_quotes = false;
    bool after_delimiter = false;  // just stored a field at a delimiter
    for (char c : line) {
        // Quote marks only toggle the quoted state and are dropped, so a delimiter between them
        // stays in the field.
        if (honour_quotes && c == '"') {
            in_quotes = !in_quotes;
            after_delimiter = false;
            continue;
        }
        if (c == delimiter && !in_quotes) {
            // With merge_runs, a run of delimiters splits once and a trailing delimiter adds no
            // empty field, but a leading one still gives an empty first field: "a||b|" gives a and
            // b.
            if (merge_runs && after_delimiter) continue;
            fields.push_back(std::move(current));
            current.clear();
            after_delimiter = true;
            continue;
        }
        current += c;
        after_delimiter = false;
    }
    if (!(merge_runs && after_delimiter)) fields.push_back(std::move(current));
    return fields;
}

std::string JoinFields(const std::vector<std::string>& fields, char delimiter, bool quote_when_needed) {
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += delimiter;
        // Only a field holding the delimiter is quoted; quotes already inside a field are written
        // as they stand.
        if (quote_when_needed && fields[i].find(delimiter) != std::string::npos) {
            out += '"';
            out += fields[i];
            out += '"';
        } else {
            out += fields[i];
        }
    }
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    a = UpToNul(a);
    b = UpToNul(b);
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

// Leading whitespace is dropped and each later run becomes one space, so " a \n b " gives "a b "
// with its trailing space.
std::string CollapseWhitespace(std::string_view text) {
    std::string out;
    size_t i = 0;
    while (i < text.size() && IsWhitespace(text[i])) ++i;
    bool in_run = false;
    for (; i < text.size(); ++i) {
        if (IsWhitespace(text[i])) {
            if (!in_run) out += ' ';
            in_run = true;
        } else {
            out += text[i];
            in_run = false;
        }
    }
    return out;
}

namespace {

// Reused between calls, one per thread so no thread sees another's text. It grows for a long
// result and shrinks back after one above kKeptFormatBuffer, so one outsized text does not hold
// its memory for the rest of the run.
std::vector<char>& FormatBuffer() {
    thread_local std::vector<char> buffer(16);
    return buffer;
}

}  // namespace

std::string FormatString(const char* format, ...) {
    if (format == nullptr) return {};
    std::vector<char>& buffer = FormatBuffer();

    // Formatting runs in the C locale on this thread only, so %f writes '.'; the thread's own
    // locale is restored before returning.
    locale_t previous = uselocale(CLocale());
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    // The length is measured on a copy, because vsnprintf uses up the va_list it is given.
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string result;
    // An encoding error (negative length) or a text longer than kMaxFormattedLength gives an empty
    // string.
    if (length >= 0 && static_cast<size_t>(length) <= kMaxFormattedLength) {
        const size_t needed = static_cast<size_t>(length) + 1;
        if (buffer.size() < needed) buffer.resize(needed);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        result.assign(buffer.data(), static_cast<size_t>(length));
        // The result is copied out before the buffer shrinks, so a long text is returned whole
        // while the buffer goes back to kKeptFormatBuffer.
        if (buffer.capacity() > kKeptFormatBuffer) {
            buffer.resize(kKeptFormatBuffer);
            buffer.shrink_to_fit();
        }
    }
    va_end(args);
    uselocale(previous);
    return result;
}

size_t FormatBufferCapacity() { return FormatBuffer().capacity(); }

std::string EscapeKeyValueText(std::string_view text) {
    // The length is given explicitly because the set starts with NUL; built from a plain char
    // pointer, the view would be empty.
    return EscapeBytes(text, std::string_view("\0\a\b\t\n\v\f\r\"\\", 10));
}

std::string MakeKeyValueLine(std::string_view key, std::string_view value) {
    return '"' + EscapeKeyValueText(key) + "\" = \"" + EscapeKeyValueText(value) + '"';
}

namespace {

// Reads a quoted text whose opening quote is at `pos`; leaves `pos` after the closing quote.
// False when the line ends first.
bool ReadQuotedKeyValueText(std::string_view line, size_t& pos, std::string& out) {
    // On entry `pos` is at the opening quote.
    ++pos;
    while (pos < line.size()) {
        char c = line[pos++];
        if (c == '"') return true;
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash at the line's end leaves the text unclosed.
        if (pos == line.size()) return false;
        pos = DecodeEscape(line, pos, kKeyValueEscapes, out);
    }
    return false;
}

void SkipBlanksAt(std::string_view line, size_t& pos) {
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
}

bool AtEndOrComment(std::string_view line, size_t pos) { return pos == line.size() || line[pos] == '#'; }

}  // namespace

// Returns true with an empty key for a blank or comment line, true with an empty value for a key
// alone, and true for key = value with an optional "#" comment after it. Anything else returns
// false, with key and value left cleared.
bool ParseKeyValueLine(std::string_view line, std::string& key, std::string& value) {
    key.clear();
    value.clear();
    // Only the text before the first CR or LF is read, so a CRLF ending parses like LF.
    line = UpToLineEnd(line);
    size_t pos = 0;
    SkipBlanksAt(line, pos);
    if (AtEndOrComment(line, pos)) return true;
    if (line[pos] != '"') return false;
    std::string k;
    if (!ReadQuotedKeyValueText(line, pos, k)) return false;
    SkipBlanksAt(line, pos);
    if (AtEndOrComment(line, pos)) {
        key = std::move(k);
        return true;
    }
    if (line[pos] != '=') return false;
    ++pos;
    SkipBlanksAt(line, pos);
    if (pos == line.size() || line[pos] != '"') return false;
    std::string v;
    if (!ReadQuotedKeyValueText(line, pos, v)) return false;
    SkipBlanksAt(line, pos);
    if (!AtEndOrComment(line, pos)) return false;
    key = std::move(k);
    value = std::move(v);
    return true;
}

}  // namespace foundation
