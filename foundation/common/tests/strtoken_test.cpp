/*
 * Tests the byte-level text routines: the comma-separated tokenizer and field helpers, delimiter
 * splitting and joining, case-blind comparison, blank collapsing, the C-locale FormatString with
 * its per-thread buffer, and key-value lines. Several tests write with one routine and read back
 * with another, so both sides must change together.
 */
#include "foundation/common/strtoken.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace foundation {
namespace {

// Both members are compared, so a case fails when the text matches but the quoting does not.
struct Token {
    std::string text;
    bool quoted;
    bool operator==(const Token&) const = default;
};

// Every field of a line, read the way the file readers do: until SkipBlanks finds the end.
std::vector<Token> ReadAll(const std::string& line) {
    // NextToken comes before the first SkipBlanks, so a blank line still gives one empty field;
    // reading stops once SkipBlanks finds the end of the line.
    CsvTokenizer tokenizer(line);
    std::vector<Token> tokens;
    do {
        std::string text = tokenizer.NextToken();
        tokens.push_back({text, tokenizer.Quoted()});
    } while (tokenizer.SkipBlanks());
    return tokens;
}

struct TokenCase {
    std::string line;
    std::vector<Token> expected;
};

TEST(CsvTokenizer, ReadsFieldsOfWellFormedLines) {
    // Blanks around an unquoted field are dropped and inner ones kept; an unclosed quote ends at
    // the line end; inside quotes an unknown pair such as \x is dropped; outside quotes a
    // backslash is an ordinary byte.
    const std::vector<TokenCase> cases = {
        {R"(a, b ,"c\"d",  "e" )", {{"a", false}, {"b", false}, {"c\"d", true}, {"e", true}}},
        {"a,,b", {{"a", false}, {"", false}, {"b", false}}},
        {"   ", {{"", false}}},
        {"", {{"", false}}},
        {R"("abc)", {{"abc", true}}},
        {R"("ab\)", {{"ab", true}}},
        {R"("a\xb")", {{"ab", true}}},
        {R"("t\tn\nr\r\\")", {{"t\tn\nr\r\\", true}}},
        {"x y\t ,z", {{"x y", false}, {"z", false}}},
        {R"(a\b)", {{"a\\b", false}}},
    };
    for (const TokenCase& c : cases) EXPECT_EQ(ReadAll(c.line), c.expected) << "line «" << c.line << "»";
}

TEST(CsvTokenizer, BlankLineGivesOneEmptyFieldThenTheEnd) {
    for (const std::string line : {"", " \t "}) {
        CsvTokenizer tokenizer(line);
        EXPECT_EQ(tokenizer.NextToken(), "");
        EXPECT_FALSE(tokenizer.SkipBlanks());
    }
}

TEST(CsvTokenizer, ThrowsOnMalformedQuotes) {
    // A quote inside an unquoted field, text after a closing quote, and the same fault in a later
    // field; the loop reads on until the throw.
    for (const std::string line : {R"(ab"c)", R"("ab" c)", R"(x,"y"z)"}) {
        CsvTokenizer tokenizer(line);
        EXPECT_THROW(
            {
                while (true) {
                    tokenizer.NextToken();
                    if (!tokenizer.SkipBlanks()) break;
                }
            },
            string_tokenizer_escape::exception)
            << line;
    }
}

TEST(CsvFields, AppendQuotesOnlyWhenNeeded) {
    struct Case {
        std::string field;
        bool force;
        std::string expected;
    };
    // A field is quoted for a leading or trailing blank, a comma or a byte that needs an escape,
    // and an empty one only when forced; an inner blank alone does not quote it.
    const std::vector<Case> cases = {
        {"x y", false, "start,x y"},
        {" x", false, R"(start," x")"},
        {"x ", false, R"(start,"x ")"},
        {"a,b", false, R"(start,"a,b")"},
        {"", true, R"(start,"")"},
        {"", false, "start,"},
        {"a\"b\\\t", false, R"(start,"a\"b\\\t")"},
        {"plain", true, R"(start,"plain")"},
    };
    for (const Case& c : cases) {
        std::string line = "start";
        AppendCsvField(line, c.field, c.force);
        EXPECT_EQ(line, c.expected) << "field «" << c.field << "»";
    }
    std::string empty_line;
    AppendCsvField(empty_line, "first", false);
    EXPECT_EQ(empty_line, "first");
}

TEST(CsvFields, AppendedFieldsReadBackUnchanged) {
    const std::vector<std::string> fields = {"plain",       " lead",     "trail ",     "a,b",  "q\"q",
                                             "back\\slash", "tab\there", "line\nfeed", "cr\r", ""};
    std::string line;
    // Each field is appended unforced, so this also checks that the unforced quoting choice keeps
    // every field readable.
    for (const std::string& f : fields) AppendCsvField(line, f, false);
    std::vector<std::string> read;
    CsvTokenizer tokenizer(line);
    for (size_t i = 0; i < fields.size(); ++i) read.push_back(tokenizer.NextToken());
    EXPECT_EQ(read, fields);
}

TEST(CsvFields, GetAndSetField) {
    EXPECT_EQ(GetCsvField("a,,b", 2), "b");
    EXPECT_EQ(GetCsvField("a,,b", 1), "");
    EXPECT_EQ(GetCsvField("a,,b", 5), "");

    std::string line = "a,b,c";
    SetCsvField(line, "Z", 1, false);
    EXPECT_EQ(line, "a,Z");

    line = "a";
    SetCsvField(line, "Z", 2, false);
    EXPECT_EQ(line, "a");

    line = R"("x y",b)";
    // Fields after the replaced one are dropped; the value holding a comma is quoted without
    // quote_value, and the field read in quotes before it keeps its quotes.
    SetCsvField(line, "v,w", 1, false);
    EXPECT_EQ(line, R"("x y","v,w")");

    line = "a,b";
    SetCsvField(line, "c", 0, true);
    EXPECT_EQ(line, R"("c")");
}

TEST(SplitFields, MergesRunsAndHonoursQuotes) {
    using V = std::vector<std::string>;
    // With merging, the leading run of two commas gives one empty field and the trailing run none;
    // without it, six commas give seven fields.
    EXPECT_EQ(SplitFields(",,a,,b,,", ',', true, false), (V{"", "a", "b"}));
    EXPECT_EQ(SplitFields(",,a,,b,,", ',', false, false), (V{"", "", "a", "", "b", "", ""}));
    EXPECT_EQ(SplitFields(R"(x;"y;z";w)", ';', false, true), (V{"x", "y;z", "w"}));
    EXPECT_EQ(SplitFields(R"(x;"y;z";w)", ';', false, false), (V{"x", "\"y", "z\"", "w"}));
    // Splitting stops at the first CR, so "c d" is never read.
    EXPECT_EQ(SplitFields("a b\r\nc d", ' ', false, false), (V{"a", "b"}));
    EXPECT_EQ(SplitFields("", ',', false, false), V{});
}

TEST(SplitFields, JoinQuotesFieldsHoldingTheDelimiter) {
    EXPECT_EQ(JoinFields({"x", "y;z", "w"}, ';', true), R"(x;"y;z";w)");
    EXPECT_EQ(JoinFields({"x", "y;z", "w"}, ';', false), "x;y;z;w");
    // The joined line ends in a delimiter, and splitting without merging reads the empty last
    // field back.
    EXPECT_EQ(SplitFields(JoinFields({"x", "y;z", ""}, ';', true), ';', false, true),
              (std::vector<std::string>{"x", "y;z", ""}));
}

TEST(TextRoutines, EqualsNoCaseAndCollapseWhitespace) {
    EXPECT_TRUE(EqualsNoCase("Dati\\Sectors.HDR", "dati\\sectors.hdr"));
    EXPECT_FALSE(EqualsNoCase("abc", "abd"));
    EXPECT_FALSE(EqualsNoCase("abc", "abcd"));
    // Comparison stops at the first NUL, so the differing bytes after it are not compared.
    EXPECT_TRUE(EqualsNoCase(std::string("ab\0x", 4), std::string("AB\0y", 4)));
    EXPECT_FALSE(EqualsNoCase("\xC3\xA9", "\xC3\x89"));  // bytes, not letters

    EXPECT_EQ(CollapseWhitespace("  a  b  "), "a b ");
    EXPECT_EQ(CollapseWhitespace("\r\n\ta\t\r\nb"), "a b");
    EXPECT_EQ(CollapseWhitespace(" \t "), "");
}

TEST(FormatString, NullOrBadFormatGivesEmpty) {
    // The volatile pointer hides its value from the compiler, so the null format reaches
    // FormatString at run time.
    const char* volatile null_format = nullptr;
    EXPECT_EQ(FormatString(null_format), "");
    // A format whose measuring pass fails: a wide-character argument that cannot be encoded.
    const char* volatile bad_format = "%lc";
    EXPECT_EQ(FormatString(bad_format, static_cast<wint_t>(0xD800)), "");
}

TEST(FormatString, LongResultIsExact) {
    std::string expected;
    for (int i = 0; i < 4000; ++i) expected += static_cast<char>('a' + i % 26);
    // The result is 4005 bytes, just under kKeptFormatBuffer; the 20000-byte text below goes past
    // it and must be exact too.
    EXPECT_EQ(FormatString("<%s|%d>", expected.c_str(), 42), "<" + expected + "|42>");
    EXPECT_EQ(FormatString("%d", 7), "7");  // and the grown buffer serves short texts too
    EXPECT_EQ(FormatString("%s", std::string(20000, 'x').c_str()).size(), 20000u);
}

TEST(FormatString, OutsizedTextsAreRefusedAndTheBufferShrinksBack) {
    struct Case {
        const char* what;
        int width;
        size_t length;  // of the result; 0 for refused
    };
    // The longest text is accepted and one byte more is refused; after every call the buffer is
    // back within kKeptFormatBuffer and a short format still works.
    const Case cases[] = {
        {"kept size", static_cast<int>(kKeptFormatBuffer) - 1, kKeptFormatBuffer - 1},
        {"above the kept size", 100000, 100000},
        {"the longest text", static_cast<int>(kMaxFormattedLength), kMaxFormattedLength},
        {"one byte more", static_cast<int>(kMaxFormattedLength) + 1, 0},
        {"sixteen megabytes", 1 << 24, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // %*d takes the width from the argument and pads 7 on the left, so the first case's width
        // 4095 gives 4094 blanks and a final 7.
        const std::string text = FormatString("%*d", c.width, 7);
        EXPECT_EQ(text.size(), c.length);
        if (c.length > 0) {
            EXPECT_EQ(text.back(), '7');
        }
        EXPECT_LE(FormatBufferCapacity(), kKeptFormatBuffer);
        EXPECT_EQ(FormatString("%s|%d", "x", 1), "x|1");
    }
}

TEST(FormatString, UsesTheCLocaleWhateverTheThreadsLocale) {
    locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
    ASSERT_NE(german, static_cast<locale_t>(nullptr))
        << "the de_DE.UTF-8 locale is missing: run scripts/install-deps";
    // uselocale changes only this thread's locale, which the snprintf check below confirms before
    // FormatString is tried.
    locale_t previous = uselocale(german);
    char plain[16];
    std::snprintf(plain, sizeof plain, "%.1f", 1.5);
    EXPECT_STREQ(plain, "1,5") << "the decimal-comma locale is not in effect";
    EXPECT_EQ(FormatString("%.1f", 1.5), "1.5");
    EXPECT_EQ(FormatString("%.3f %g", -1234.5, 0.25), "-1234.500 0.25");
    // Checked again after FormatString, whose C-locale switch must not leave the thread's locale
    // changed.
    std::snprintf(plain, sizeof plain, "%.1f", 2.5);
    EXPECT_STREQ(plain, "2,5") << "the thread's own locale must be restored";
    // Restored before freeing, since a locale still in use may not be freed.
    uselocale(previous);
    freelocale(german);
}

TEST(FormatString, ThreadsGetTheirOwnResults) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &mismatches] {
            // Each thread formats with its own length and letter, so texts mixed between threads'
            // buffers would show as mismatches.
            std::string pad(static_cast<size_t>(10 + 50 * t), static_cast<char>('a' + t));
            for (int i = 0; i < kRounds; ++i) {
                std::string got = FormatString("%s%d", pad.c_str(), i);
                // Each thread writes only its own counter, so the counts need no locking.
                if (got != pad + std::to_string(i)) ++mismatches[static_cast<size_t>(t)];
            }
        });
    }
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(mismatches, std::vector<int>(kThreads, 0));
}

TEST(KeyValueLines, ParsesThePartsCases) {
    struct Case {
        std::string line;
        bool ok;
        std::string key;
        std::string value;
    };
    // Outputs start as "old", so the cases also show that failed, blank and comment lines clear
    // them; an unknown pair such as \q keeps its backslash, a CR LF ending is accepted and a raw
    // LF inside quotes is not.
    const std::vector<Case> cases = {
        {R"(  "k\tx" = "v\q"  # note)", true, "k\tx", "v\\q"},
        {R"("k")", true, "k", ""},
        {R"("k" = v)", false, "", ""},
        {R"("k" = "v" x)", false, "", ""},
        {"# only a comment", true, "", ""},
        {"  \t", true, "", ""},
        {"", true, "", ""},
        {R"("k" = "v"# c)", true, "k", "v"},
        {R"("k" = "v)", false, "", ""},
        {R"("k)", false, "", ""},
        {R"("k" x)", false, "", ""},
        {R"(k = "v")", false, "", ""},
        {"\"k\" = \"v\"\r\n", true, "k", "v"},
        {"\"k\" = \"v\nmore\"", false, "", ""},
        {R"("\'\?\0\a\b\f\v" = "")", true, std::string("'?\0\a\b\f\v", 7), ""},
    };
    for (const Case& c : cases) {
        std::string key = "old", value = "old";
        EXPECT_EQ(ParseKeyValueLine(c.line, key, value), c.ok) << c.line;
        EXPECT_EQ(key, c.key) << c.line;
        EXPECT_EQ(value, c.value) << c.line;
    }
}

TEST(KeyValueLines, MakeEscapes) {
    EXPECT_EQ(MakeKeyValueLine("a\"b", "\n"), R"("a\"b" = "\n")");
    EXPECT_EQ(EscapeKeyValueText(std::string("\0\a\b\t\n\v\f\r\"\\\xE9", 11)), R"(\0\a\b\t\n\v\f\r\"\\)"
                                                                               "\xE9");
}

TEST(KeyValueLines, EveryByteRoundTripsInKeyAndValue) {
    // Every byte value, NUL, quote, backslash, '#', CR and LF included, goes into key and value
    // twice; ASSERT stops at the first line that fails to parse.
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::string key = "k" + byte + "y" + byte;
        const std::string value = byte + "v" + byte;
        std::string k, v;
        ASSERT_TRUE(ParseKeyValueLine(MakeKeyValueLine(key, value), k, v)) << "byte " << b;
        EXPECT_EQ(k, key) << "byte " << b;
        EXPECT_EQ(v, value) << "byte " << b;
    }
}

}  // namespace
}  // namespace foundation
