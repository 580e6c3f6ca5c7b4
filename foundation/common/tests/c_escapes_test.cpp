// The one escape decoder under the rules of the three formats that use it.

#include "foundation/common/c_escapes.h"

#include <gtest/gtest.h>

#include <string>

namespace foundation {
namespace {

// Decodes every escape of `text` (backslash pairs; other bytes copied).
std::string DecodeAll(std::string_view text, const EscapeRules& rules) {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        const char c = text[at++];
        if (c != '\\' || at == text.size()) {
            out += c;
            continue;
        }
        at = DecodeEscape(text, at, rules, out);
    }
    return out;
}

TEST(DecodeEscape, EachFormatKeepsItsOwnSetAndItsOwnWayWithOthers) {
    struct Case {
        std::string text, key_value, csv, source;
    };
    using namespace std::string_literals;
    const Case cases[] = {
        {R"(\"\\)", "\"\\", "\"\\", "\"\\"},
        {R"(\n\r\t)", "\n\r\t", "\n\r\t", "\n\r\t"},
        {R"(\a\b\f\v)", "\a\b\f\v", "", "\a\b\f\v"},
        {R"(\'\?)", "'?", "", "'?"},
        {R"(\0)", "\0"s, "", "\0"s},
        // Unknown pairs: kept whole, dropped, or the character alone.
        {R"(\q\%)", R"(\q\%)", "", "q%"},
        // Numbers: only C source knows them; key-value lines read \0 and then digits, and
        // comma-separated fields drop the pair and keep the digits.
        {R"(\012)", "\0"s + "12", "12", "\n"},
        {R"(\x41\x)", R"(\x41\x)", "41", "A\0"s},
        {R"(\u00e9)", R"(\u00e9)", "00e9", "\xC3\xA9"},
        {R"(\U0001F600)", R"(\U0001F600)", "0001F600", "\xF0\x9F\x98\x80"},
        {R"(\777)", R"(\777)", "77", "\xFF"},
        // A NUL byte after the backslash is no simple escape.
        {"\\\0"s, "\\\0"s, "", "\0"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DecodeAll(c.text, kKeyValueEscapes), c.key_value);
        EXPECT_EQ(DecodeAll(c.text, kCsvEscapes), c.csv);
        EXPECT_EQ(DecodeAll(c.text, kSourceEscapes), c.source);
    }
}

TEST(DecodeEscape, WideTextsWriteNumericCodeUnitsAsUtf8) {
    EscapeRules wide = kSourceEscapes;
    wide.wide = true;
    EXPECT_EQ(DecodeAll(R"(\xe9\351)", wide), "\xC3\xA9\xC3\xA9");
    EXPECT_EQ(DecodeAll(R"(\xe9\351)", kSourceEscapes), "\xE9\xE9");
    // Any number of hex digits, without overflow trouble.
    EXPECT_EQ(DecodeAll(R"(\xFFFFFFFFFFFF)", kSourceEscapes), "\xFF");
    EXPECT_EQ(DecodeAll(R"(\xFFFFFFFFFFFF)", wide).size(), 4u);
}

}  // namespace
}  // namespace foundation
