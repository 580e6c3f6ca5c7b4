#pragma once
// The backslash escapes of C as the program's text formats use them. Each format knows its own
// set of escapes and does its own thing with a backslash before anything else, so one decoder
// takes the set and that choice as rules. Depends on nothing else of the program.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace foundation {

// What a backslash before a character outside the format's set gives.
enum class UnknownEscape {
    Drop,       // nothing: both are dropped
    Keep,       // both, as they stand
    Character,  // the character alone
};

struct EscapeRules {
    // The simple escapes the format knows, each by the character after the backslash, of
    // "\"'?\\abfnrtv0" ('0' alone is NUL).
    std::string_view simple;
    // Also \x (any number of hex digits), \u (4), \U (8) and octal (1 to 3 digits).
    bool numeric = false;
    // For numeric escapes: \x and octal name a code unit of a wide text, written as UTF-8,
    // instead of a byte. \u and \U are always written as UTF-8.
    bool wide = false;
    UnknownEscape unknown = UnknownEscape::Keep;
};

// The escapes of «"key" = "value"» lines: the simple ones and \0; any other pair is kept.
inline constexpr EscapeRules kKeyValueEscapes{"\"'?\\abfnrtv0", false, false, UnknownEscape::Keep};
// The escapes of quoted comma-separated fields: \" \\ \n \r \t; any other pair is dropped.
inline constexpr EscapeRules kCsvEscapes{"\"\\nrt", false, false, UnknownEscape::Drop};
// The escapes of C and C++ string literals; any other character stands for itself.
inline constexpr EscapeRules kSourceEscapes{"\"'?\\abfnrtv", true, false, UnknownEscape::Character};

// Decodes the escape whose backslash stands just before `text[at]` (`at` < text.size()),
// appends what it stands for to `out` and returns the position after it.
size_t DecodeEscape(std::string_view text, size_t at, const EscapeRules& rules, std::string& out);

// `code_point` as UTF-8 (values beyond U+10FFFF are written in the same pattern, cut to bytes).
void AppendUtf8(std::string& out, uint32_t code_point);

}  // namespace foundation
