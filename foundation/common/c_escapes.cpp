/*
 * Decodes the characters after one backslash by an EscapeRules set and writes code points as
 * UTF-8; callers run the loop over the text. DecodeEscape tries the numeric forms first when the
 * rules allow them, then the format's simple set, then the rule for unknown escapes. With numeric
 * rules on, a '0' is caught as octal before the simple set.
 */
#include "foundation/common/c_escapes.h"

#include <cstdint>

namespace foundation {
namespace {

// The byte of a simple escape ('n' -> '\n'); the character itself for '"', '\'', '?', '\\'.
char SimpleEscapeByte(char letter) {
    switch (letter) {
        case '0':
            return '\0';
        case 'a':
            return '\a';
        case 'b':
            return '\b';
        case 'f':
            return '\f';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        case 'v':
            return '\v';
        default:
            return letter;
    }
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

void AppendCodeUnit(std::string& out, uint32_t value, bool wide) {
    if (wide) {
        AppendUtf8(out, value);
    } else {
        // A narrow text keeps only the low byte, so "\x141" reads as 0x141 and appends 0x41, 'A'.
        out += static_cast<char>(value & 0xFF);
    }
}

}  // namespace

void AppendUtf8(std::string& out, uint32_t code_point) {
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out += static_cast<char>(0xC0 | (code_point >> 6));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        out += static_cast<char>(0xE0 | (code_point >> 12));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        // The mask cuts the lead byte to eight bits for values of 0x400000 and above, where the
        // shift leaves more than three bits.
        out += static_cast<char>((0xF0 | (code_point >> 18)) & 0xFF);
        out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

size_t DecodeEscape(std::string_view text, size_t at, const EscapeRules& rules, std::string& out) {
    const char e = text[at++];
    if (rules.numeric) {
        if (e == 'x') {
            uint32_t value = 0;
            // \x takes every hex digit that follows. For example, "\x00B0" gives 0xB0, which is C2
            // B0 when wide and the single byte B0 otherwise.
            while (at < text.size() && HexValue(text[at]) >= 0)
                value = value * 16 + static_cast<uint32_t>(HexValue(text[at++]));
            AppendCodeUnit(out, value, rules.wide);
            return at;
        }
        if (e == 'u' || e == 'U') {
            uint32_t value = 0;
            for (int n = (e == 'u' ? 4 : 8); n > 0 && at < text.size() && HexValue(text[at]) >= 0; --n)
                value = value * 16 + static_cast<uint32_t>(HexValue(text[at++]));
            AppendUtf8(out, value);
            return at;
        }
        if (IsOctal(e)) {
            uint32_t value = static_cast<uint32_t>(e - '0');
            // The first digit plus at most two more makes up to three: "\101" is 65 ('A'), and
            // "\1018" stops before the '8'.
            for (int n = 0; n < 2 && at < text.size() && IsOctal(text[at]); ++n)
                value = value * 8 + static_cast<uint32_t>(text[at++] - '0');
            AppendCodeUnit(out, value, rules.wide);
            return at;
        }
    }
    // Only letters listed in the format's set count as simple; for example, kCsvEscapes has no
    // 'a', so "\a" there falls to the unknown rule.
    if (rules.simple.find(e) != std::string_view::npos) {
        out += SimpleEscapeByte(e);
        return at;
    }
    // Drop appends nothing; either way the returned position is past the letter.
    switch (rules.unknown) {
        case UnknownEscape::Drop:
            break;
        case UnknownEscape::Keep:
            out += '\\';
            out += e;
            break;
        case UnknownEscape::Character:
            out += e;
            break;
    }
    return at;
}

}  // namespace foundation
