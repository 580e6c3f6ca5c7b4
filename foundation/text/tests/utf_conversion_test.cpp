/*
 * Tests conversion between UTF-8 and UTF-16: whole-string Utf8ToWide and WideToUtf8 against table
 * cases, and the buffer converters through two helpers that report the result code, the units
 * consumed and the text written. Invalid UTF-8 turns into "$U8E$" followed by what was decoded
 * before the fault. A lone surrogate turns into its three-byte form, except a high surrogate at
 * the very end, which gives a fixed message. The converters are checked against glibc's iconv on
 * random valid text. Windows-1252 conversion to and from UTF-8 and UTF-16 is covered last.
 */
#include "foundation/text/utf_conversion.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <random>
#include <string>
#include <vector>

#include "foundation/text/ansi_conversion.h"

namespace foundation {
namespace {

using namespace std::string_literals;

// On a bad or cut sequence, the output is "$U8E$" plus the characters decoded before it, and the
// rest is dropped. For example, "abc\xC3" ends mid-sequence and gives "$U8E$abc", while "a\xFF"
// followed by "b\xC3\xA9" gives "$U8E$a".
TEST(Utf8ToWide, ThePartsCases) {
    struct Case {
        std::string utf8;
        std::u16string wide;
    };
    // Embedded NULs pass through, and a leading byte-order mark is kept as U+FEFF instead of being
    // stripped.
    const std::vector<Case> cases = {
        {"", u""},
        {"abc\xC3"s, u"$U8E$abc"},
        {"a\xC0\x80"
         "b"s,
         u"$U8E$a"},
        {"a\xED\xA0\x80"s, u"$U8E$a"},
        {"\xF0\x9F\x98\x80"s, u"\xD83D\xDE00"},
        {"a\0b"s, u"a\0b"s},
        {"\xEF\xBB\xBFx"s, u"\xFEFFx"},
        {"a\xFF"
         "b\xC3\xA9"s,
         u"$U8E$a"},
        {"\xC3\xA9\xE2\x82\xAC"s, u"\u00E9\u20AC"},
        {"\xF4\x90\x80\x80"s, u"$U8E$"},  // above U+10FFFF
        {"\xE0\x9F\xBF"s, u"$U8E$"},      // overlong three-byte form
        {"\xF0\x8F\xBF\xBF"s, u"$U8E$"},  // overlong four-byte form
    };
    // The pointer difference gives the index of the failing case in the table.
    for (const Case& c : cases) EXPECT_EQ(Utf8ToWide(c.utf8), c.wide) << "case " << (&c - cases.data());
}

TEST(WideToUtf8, ThePartsCases) {
    struct Case {
        std::u16string wide;
        std::string utf8;
    };
    // A high surrogate at the very end yields the literal message text. A lone low surrogate, or a
    // high one followed by something else, is written in its three-byte form; for example, 0xDC00
    // becomes ED B0 80.
    const std::vector<Case> cases = {
        {u"", ""},
        {u"\xD83D\xDE00", "\xF0\x9F\x98\x80"s},
        {u"a\0b"s, "a\0b"s},
        {u"a\xD83D", "Can't convert utf16 string"},
        {u"a\xDC00"
         u"b",
         "a\xED\xB0\x80"
         "b"s},
        {u"\xD800x", "\xED\xA0\x80x"s},  // a high surrogate followed by no low one
        {u"\xFEFF", "\xEF\xBB\xBF"s},
    };
    for (const Case& c : cases) EXPECT_EQ(WideToUtf8(c.wide), c.utf8) << "case " << (&c - cases.data());
    // That three-byte form is invalid UTF-8 to Utf8ToWide, so the round trip yields "$U8E$a"
    // instead of the original text.
    EXPECT_EQ(Utf8ToWide(WideToUtf8(u"a\xDC00"
                                    u"b")),
              u"$U8E$a");
}

struct Utf8Run {
    ConversionResult result;
    size_t consumed;
    std::u16string written;
};

Utf8Run RunUtf8ToUtf16(const std::string& input, size_t room, ConversionMode mode = ConversionMode::Strict) {
    // The converter is given out.data() + room as the end, so it sees exactly `room` units. The
    // extra element lies outside that range.
    std::vector<char16_t> out(room + 1);
    const char* source = input.data();
    char16_t* target = out.data();
    ConversionResult r =
        ConvertUtf8ToUtf16(source, input.data() + input.size(), target, out.data() + room, mode);
    // `consumed` is how far the converter moved the source cursor. `written` is everything from
    // the start of `out` to where the target cursor stopped.
    return {r, static_cast<size_t>(source - input.data()), std::u16string(out.data(), target)};
}

struct Utf16Run {
    ConversionResult result;
    size_t consumed;
    std::string written;
};

Utf16Run RunUtf16ToUtf8(const std::u16string& input, size_t room, ConversionMode mode) {
    std::vector<char> out(room + 1);
    const char16_t* source = input.data();
    char* target = out.data();
    ConversionResult r =
        ConvertUtf16ToUtf8(source, input.data() + input.size(), target, out.data() + room, mode);
    return {r, static_cast<size_t>(source - input.data()), std::string(out.data(), target)};
}

TEST(BufferConversion, CursorStopsOnTheOffendingSequence) {
    // The input ends inside a three-byte sequence. The cursor stays at 2, before the partial
    // sequence, so a caller can resume once more bytes arrive.
    Utf8Run cut = RunUtf8ToUtf16("ab\xE2\x82"s, 10);
    EXPECT_EQ(cut.result, ConversionResult::SourceExhausted);
    EXPECT_EQ(cut.consumed, 2u);
    EXPECT_EQ(cut.written, u"ab");

    // 0xFF can start no sequence, so the cursor stops on it with "a" already written.
    Utf8Run illegal = RunUtf8ToUtf16("a\xFF"s, 10);
    EXPECT_EQ(illegal.result, ConversionResult::SourceIllegal);
    EXPECT_EQ(illegal.consumed, 1u);
    EXPECT_EQ(illegal.written, u"a");

    // Illegal in either mode, also when it is cut as well.
    for (ConversionMode mode : {ConversionMode::Strict, ConversionMode::Lenient}) {
        // ED A0 begins the encoding of a surrogate. Lenient mode does not relax this, and it is
        // reported as illegal rather than as running out of input.
        EXPECT_EQ(RunUtf8ToUtf16("x\xED\xA0"s, 10, mode).result, ConversionResult::SourceIllegal);
    }

    // With room 2, "a" takes one unit, but the emoji needs a surrogate pair of two. The pair is
    // not split: the cursor stops after "a".
    Utf8Run full = RunUtf8ToUtf16("a\xF0\x9F\x98\x80"s, 2);
    EXPECT_EQ(full.result, ConversionResult::TargetExhausted);
    EXPECT_EQ(full.consumed, 1u);
    EXPECT_EQ(full.written, u"a");

    // A trailing high surrogate means more input may follow, even in Lenient mode.
    Utf16Run cut16 = RunUtf16ToUtf8(u"ab\xD83D", 20, ConversionMode::Lenient);
    EXPECT_EQ(cut16.result, ConversionResult::SourceExhausted);
    EXPECT_EQ(cut16.consumed, 2u);
    EXPECT_EQ(cut16.written, "ab");

    // With room 3, "a" takes one byte, leaving two for a euro sign that needs three.
    Utf16Run full16 = RunUtf16ToUtf8(u"a\u20AC", 3, ConversionMode::Strict);
    EXPECT_EQ(full16.result, ConversionResult::TargetExhausted);
    EXPECT_EQ(full16.consumed, 1u);
    EXPECT_EQ(full16.written, "a");
}

// Strict mode stops on the surrogate at index 1. Lenient mode writes "a", the three-byte form
// starting with ED, and "b": 1 + 3 + 1 = 5 bytes.
TEST(BufferConversion, LoneSurrogateIsIllegalOnlyInStrictMode) {
    for (const std::u16string input : {u"a\xDC00"
                                       u"b",
                                       u"a\xD800"
                                       u"b"}) {
        Utf16Run strict = RunUtf16ToUtf8(input, 20, ConversionMode::Strict);
        EXPECT_EQ(strict.result, ConversionResult::SourceIllegal);
        EXPECT_EQ(strict.consumed, 1u);
        EXPECT_EQ(strict.written, "a");

        Utf16Run lenient = RunUtf16ToUtf8(input, 20, ConversionMode::Lenient);
        EXPECT_EQ(lenient.result, ConversionResult::Complete);
        EXPECT_EQ(lenient.written.size(), 5u);
        EXPECT_EQ(static_cast<unsigned char>(lenient.written[1]), 0xED);
    }
}

// glibc's converter as the independent reference.
std::string Iconv(const std::string& input, const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    // The input is UTF-32, so every 4 input bytes become at most 4 output bytes. The 16 extra
    // bytes cover an empty input.
    std::string out(input.size() * 4 + 16, '\0');
    char* in_ptr = const_cast<char*>(input.data());
    size_t in_left = input.size();
    char* out_ptr = out.data();
    size_t out_left = out.size();
    size_t r = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    EXPECT_NE(r, static_cast<size_t>(-1));
    iconv_close(cd);
    // Trims the buffer to what iconv actually wrote.
    out.resize(out.size() - out_left);
    return out;
}

// Writes each unit low byte first, the same byte order iconv uses for "UTF-16LE", with no
// byte-order mark.
std::string AsUtf16Le(const std::u16string& text) {
    std::string out;
    for (char16_t u : text) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

TEST(BufferConversion, AgreesWithIconvOnRandomValidText) {
    // A fixed seed makes every run draw the same strings, so a failing string number can be
    // reproduced.
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> length(0, 40);
    // Draw 0 picks ASCII, 3 picks astral, and 1 or 2 pick the BMP, so half the code points come
    // from the BMP.
    std::uniform_int_distribution<int> plane(0, 3);
    std::uniform_int_distribution<char32_t> ascii(0, 0x7F), bmp(0x80, 0xFFFD), astral(0x10000, 0x10FFFF);
    for (int n = 0; n < 3000; ++n) {
        std::u32string code_points;
        for (int i = length(random); i > 0; --i) {
            char32_t c;
            switch (plane(random)) {
                case 0:
                    c = ascii(random);
                    break;
                case 3:
                    c = astral(random);
                    break;
                default:
                    // Surrogate values are redrawn because they are not code points, and iconv
                    // would reject them in UTF-32.
                    do c = bmp(random);
                    while (c >= 0xD800 && c <= 0xDFFF);
            }
            code_points += c;
        }
        std::string utf32le;
        for (char32_t c : code_points) {
            // Each code point is stored as four little-endian bytes to match the "UTF-32LE" source
            // encoding.
            for (int b = 0; b < 4; ++b) utf32le += static_cast<char>((c >> (8 * b)) & 0xFF);
        }
        const std::string utf8 = Iconv(utf32le, "UTF-8", "UTF-32LE");
        const std::string utf16le = Iconv(utf32le, "UTF-16LE", "UTF-32LE");

        const std::u16string wide = Utf8ToWide(utf8);
        // Utf8ToWide must match iconv's UTF-16, and WideToUtf8 must recover iconv's UTF-8 exactly.
        // ASSERT stops at the first mismatching string.
        ASSERT_EQ(AsUtf16Le(wide), utf16le) << "string " << n;
        ASSERT_EQ(WideToUtf8(wide), utf8) << "string " << n;
    }
}

TEST(AnsiConversion, Windows1252) {
    EXPECT_EQ(AnsiToUtf8("caf\xE9"), "caf\xC3\xA9");
    EXPECT_EQ(AnsiToUtf8("\x80"), "\xE2\x82\xAC");
    // The five bytes with no Windows-1252 character map to the C1 controls of the same value, so
    // even they round-trip.
    EXPECT_EQ(AnsiToUtf8("\x81\x8D\x8F\x90\x9D"), "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D");
    // Conversion stops at an embedded NUL in both directions.
    EXPECT_EQ(AnsiToUtf8("ab\0cd"s), "ab");
    EXPECT_EQ(AnsiToUtf8(""), "");

    EXPECT_EQ(Utf8ToAnsi("caf\xC3\xA9"), "caf\xE9");
    EXPECT_EQ(Utf8ToAnsi("\xE2\x82\xAC"), "\x80");
    EXPECT_EQ(Utf8ToAnsi("\xCF\x89"), "?");              // omega: not in the code page
    // The surrogate pair gives a single "?", so replacement is per code point, not per UTF-16
    // unit.
    EXPECT_EQ(Utf8ToAnsi("a\xF0\x9F\x98\x80z"), "a?z");  // one "?" for a pair
    EXPECT_EQ(Utf8ToAnsi("x\xC2\x81y"), "x\x81y");
    // A cut UTF-8 sequence gives the same "$U8E$" marker as Utf8ToWide.
    EXPECT_EQ(Utf8ToAnsi("ab\xC3"s), "$U8E$ab");
    EXPECT_EQ(Utf8ToAnsi("ab\0cd"s), "ab");

    EXPECT_EQ(AnsiToWide("caf\xE9\x80"), u"caf\u00E9\u20AC");
    EXPECT_EQ(AnsiToWide("x\x9Dy\0z"s), u"x\u009Dy");

    // Byte 0 is left out because a NUL ends the text.
    for (int b = 1; b < 256; ++b) {
        const std::string ansi(1, static_cast<char>(b));
        EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(ansi)), ansi) << "byte " << b;
    }
}

}  // namespace
}  // namespace foundation
