/*
 * Drives trnmap's key extraction and its extract, make-en, verify and sign commands through
 * RunCommand against a temporary source tree that SetUp writes. The tree holds one production
 * source with many literal forms, copies under tests/, bench/ and build/ that must be skipped, a
 * string table and an override file. Commands and loads replace the global translation map, so the
 * fixture saves it and puts it back after each test. Exit codes are checked as 0 for success, 1
 * for failure and 2 for a bad command line.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "datagen/trnmap/commands.h"
#include "datagen/trnmap/key_extraction.h"
#include "foundation/common/strtoken.h"
#include "foundation/text/translation.h"
#include "platform/testing/odd_files.h"
#include "platform/testing/temp_folder.h"

namespace trnmap {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing_support::ReadWholeFile;
using testing_support::TempFolder;

const char kSource[] = R"src(
// "40999$In a comment" is no key.
/* nor "40998$In a block comment" */
#include "foundation/text/translation.h"
void Show() {
    char quote = '"';
    int big = 1'000'000;
    ShowMessage(TranslateUtf8("40100$Tab\there \"quoted\""));
    auto degree = foundation::Translate("R699$\xC2\xB0");
    auto wide = TranslateWide(u"R700$\u00B0 and \x00B0");
    auto joined = TranslateUtf8("40101$Hello, "  /* between */
                                "world" "\x21");
    auto raw = R"(40102$Raw "text")";
    auto menu = TrKey("&Open file");
    auto tag = TranslateUtf8("Langid---");
    auto step = TranslateUtf8("TimeUnits1$");
    auto untouched = Translate("$DNT$Add");
    auto other = Describe("not a key");
}
)src";

// The "#" line is a comment. "R1564$Proiezione" has an override but no source uses it, and make-en
// still writes it.
const char kOverrides[] =
    "# English values\n"
    "\"Language---\" = \"English\"\n"
    "\"Langid---\" = \"en-US\"\n"
    "\"Message\" = \"Message\"\n"
    "\"TimeUnits1$\" = \"s|sec|1\"\n"
    "\"R1564$Proiezione\" = \"Projection\"\n";

// Each test gets a fresh source tree, a separate work folder for outputs, and captured output and
// error streams.
class Trnmap : public ::testing::Test {
  protected:
    void SetUp() override {
        tree_.Write("foundation/show/show.cpp", kSource);
        tree_.Write("foundation/show/tests/show_test.cpp", "auto k = \"40200$Only in tests\";\n");
        tree_.Write("foundation/show/bench/show_bench.cpp", "auto k = \"40201$Only in benchmarks\";\n");
        tree_.Write("build/test/generated.cpp", "auto k = \"40202$Only in the build\";\n");
        tree_.Write("resources/strings/string_table.inc", "{40402, \"40402$Error loading %s %d\"},\n");
        tree_.Write("resources/i18n/en-US.overrides", kOverrides);
        previous_map_ = foundation::TranslationMap;
        previous_loaded_ = foundation::TranslationLoaded;
    }
    void TearDown() override {
        foundation::TranslationMap = previous_map_;
        foundation::TranslationLoaded = previous_loaded_;
    }
    // Both streams are cleared first, so each check sees only the output of this command.
    int Run(std::vector<std::string> args) {
        out_.str("");
        err_.str("");
        return RunCommand(args, out_, err_);
    }
    std::string Root() const { return tree_.Path().string(); }

    TempFolder tree_;
    TempFolder work_;
    std::ostringstream out_, err_;
    foundation::TranslationPairs previous_map_;
    bool previous_loaded_ = false;
};

TEST(ScanCppLiterals, DecodesJoinsAndNamesTheCall) {
    std::vector<SourceLiteral> literals = ScanCppLiterals(
        "f(\"a\\n\" \"b\"); g::h(\"\\x41\\101\\u00e9\"); x = u\"\\x00B0\"; '\\''; R\"d(q\"u)d\";\n"
        "k(1, \"second\"); m(\n\"next\")");
    ASSERT_EQ(literals.size(), 6u);
    EXPECT_EQ(literals[0].text, "a\nb");
    EXPECT_EQ(literals[0].call, "f");
    EXPECT_EQ(literals[1].text, "AA\xC3\xA9");
    EXPECT_EQ(literals[1].call, "h");
    EXPECT_EQ(literals[2].text, "\xC2\xB0");
    EXPECT_EQ(literals[2].call, "");
    EXPECT_EQ(literals[3].text, "q\"u");
    EXPECT_EQ(literals[4].call, "");  // not the first argument
    EXPECT_EQ(literals[5].call, "m");
    EXPECT_EQ(literals[5].line, 3);
}

// The order is the byte order of std::map: '&' sorts before digits, and digits before 'L', 'R' and
// 'T'. The .inc string table is scanned, while tests/, bench/ and build/ are not.
TEST_F(Trnmap, ExtractFindsTheKeysOfProductionSources) {
    ExtractedKeys keys = ExtractKeys(tree_.Path());
    std::vector<std::string> found;
    for (const auto& [key, use] : keys.keys) found.push_back(key);
    EXPECT_THAT(found, ElementsAre("&Open file", "40100$Tab\there \"quoted\"", "40101$Hello, world!",
                                   "40102$Raw \"text\"", "40402$Error loading %s %d", "Langid---",
                                   "R699$\xC2\xB0", "R700$\xC2\xB0 and \xC2\xB0", "TimeUnits1$"));
    EXPECT_THAT(keys.problems, ::testing::IsEmpty());
    EXPECT_EQ(keys.keys.at("40101$Hello, world!").line, 11);

    EXPECT_EQ(Run({"extract", "--source", Root()}), 0);
    // extract writes each key escaped as in key-value lines, with a tab as \t and a quote as \".
    EXPECT_THAT(out_.str(), HasSubstr("40100$Tab\\there \\\"quoted\\\"\n"));
}

// The file must start with the language header, end with the %%CHECK%% line and hold no CR. Once
// loaded, it must give every expected value, including the override-only key. Keys only in skipped
// folders come back marked "$TNF$".
TEST_F(Trnmap, MakeEnWritesASignedFileWithEveryExpectedValue) {
    fs::path output = work_.Path() / "i18n" / "norvane-en-US.trnmap";
    ASSERT_EQ(Run({"make-en", "--source", Root(), "--output", output.string()}), 0) << err_.str();
    std::string text = ReadWholeFile(output);
    EXPECT_TRUE(text.starts_with("\"Language---\" = \"English\"\n"));
    // The search starts at size - 2 to pass over the final newline, so it finds the newline before
    // the last line.
    std::string last_line = text.substr(text.rfind('\n', text.size() - 2) + 1);
    EXPECT_TRUE(last_line.starts_with("\"%%CHECK%%\" = \"")) << last_line;
    EXPECT_EQ(text.find('\r'), std::string::npos);

    ASSERT_TRUE(foundation::LoadTranslationFile(output.string(), true));
    foundation::TranslationLoaded = true;
    foundation::Utf8TranslationPairs overrides;
    std::string error;
    ASSERT_TRUE(ReadOverrides(tree_.Path() / "resources/i18n/en-US.overrides", overrides, error));
    ExtractedKeys keys = ExtractKeys(tree_.Path());
    for (const auto& [key, use] : keys.keys)
        EXPECT_EQ(foundation::TranslateUtf8(key), ExpectedEnglishValue(key, overrides));
    EXPECT_EQ(foundation::TranslateUtf8("40100$Tab\there \"quoted\""), "Tab\there \"quoted\"");
    EXPECT_EQ(foundation::TranslateUtf8("&Open file"), "&Open file");
    EXPECT_EQ(foundation::TranslateUtf8("TimeUnits1$"), "s|sec|1");
    EXPECT_EQ(foundation::TranslateUtf8("R1564$Proiezione"), "Projection");
    EXPECT_EQ(foundation::TranslateUtf8("40200$Only in tests"), "$TNF$40200$Only in tests");
    EXPECT_EQ(foundation::TranslateUtf8("40202$Only in the build"), "$TNF$40202$Only in the build");
    EXPECT_FALSE(foundation::TranslationMap.contains("Language---"));
}

// Unit keys take their value only from overrides. Without one, make-en exits 1, names each key
// with its file and line, and writes no output.
TEST_F(Trnmap, MakeEnNamesUnitKeysWithoutEnglishValue) {
    tree_.Write("foundation/show/units.cpp",
                "auto a = TranslateUtf8(\"T$Unit_degree\");\nauto b = TranslateUtf8(\"LengthUnits3$\");\n");
    fs::path output = work_.Path() / "en.trnmap";
    EXPECT_EQ(Run({"make-en", "--source", Root(), "--output", output.string()}), 1);
    EXPECT_THAT(err_.str(), HasSubstr("foundation/show/units.cpp:1: the key \"T$Unit_degree\""));
    EXPECT_THAT(err_.str(), HasSubstr("foundation/show/units.cpp:2: the key \"LengthUnits3$\""));
    EXPECT_FALSE(fs::exists(output));
}

// A plain literal given to a translate call is a problem, while "$DNT$" and a TrKey argument are
// accepted. extract fails on problems, but make-en only warns.
TEST_F(Trnmap, LiteralsThatAreNoKeysFailWithFileAndLine) {
    tree_.Write("observer/place/place.cpp",
                "void F() {\n  Translate(\"Hello\");\n  foundation::TranslateWideUtf8(u\"World\");\n"
                "  TranslateUtf8(\"$DNT$fine\");\n  TranslateWide(TrKey(\"&Fine\"));\n}\n");
    ExtractedKeys keys = ExtractKeys(tree_.Path());
    ASSERT_EQ(keys.problems.size(), 2u);
    EXPECT_THAT(keys.problems[0], HasSubstr("observer/place/place.cpp:2: Translate of \"Hello\""));
    EXPECT_THAT(keys.problems[1], HasSubstr("observer/place/place.cpp:3: TranslateWideUtf8 of \"World\""));
    EXPECT_EQ(Run({"extract", "--source", Root()}), 1);
    EXPECT_THAT(err_.str(), HasSubstr("place.cpp:2: Translate of \"Hello\""));
    // The build goes on with a warning; the key check fails on them.
    EXPECT_EQ(Run({"make-en", "--source", Root(), "--output", (work_.Path() / "en.trnmap").string()}), 0);
    EXPECT_THAT(err_.str(), HasSubstr("warning: observer/place/place.cpp:2"));
}

// The Italian file reorders the formats ("%d %s") and adds %n, so both are refused. English keys
// it lacks are listed as missing. WriteTranslationFile signs the file, so no integrity error
// appears.
TEST_F(Trnmap, VerifyListsRefusedFormatsAndMissingKeys) {
    fs::path english = work_.Path() / "en.trnmap";
    ASSERT_EQ(Run({"make-en", "--source", Root(), "--output", english.string()}), 0) << err_.str();
    fs::path italian = work_.Path() / "it.trnmap";
    ASSERT_TRUE(foundation::WriteTranslationFile(italian.string(), "Italiano",
                                                 {{"40402$Error loading %s %d", "%d %s"},
                                                  {"40101$Hello, world!", "Ciao %n"},
                                                  {"Message", "Messaggio"}}));
    EXPECT_EQ(Run({"verify", italian.string(), "--english", english.string()}), 1);
    EXPECT_THAT(out_.str(), HasSubstr("refused format: \"40402$Error loading %s %d\" = \"%d %s\"\n"));
    EXPECT_THAT(out_.str(), HasSubstr("refused format: \"40101$Hello, world!\" = \"Ciao %n\"\n"));
    EXPECT_THAT(out_.str(), HasSubstr("missing: R699$\xC2\xB0\n"));
    EXPECT_THAT(out_.str(), ::testing::Not(HasSubstr("integrity")));
    EXPECT_THAT(out_.str(), ::testing::Not(HasSubstr("missing: Message")));
}

// A hand edit breaks the check, so the file neither loads nor verifies. sign must keep the comment
// and the added line, leave exactly one %%CHECK%% line, and make the file load with the edited
// values.
TEST_F(Trnmap, SignRepairsAHandEditedFileAndKeepsItsLines) {
    fs::path file = work_.Path() / "de.trnmap";
    ASSERT_TRUE(foundation::WriteTranslationFile(file.string(), "Deutsch", {{"Message", "Nachricht"}}));
    std::string text = ReadWholeFile(file);
    text.insert(text.find("\"Message\""), "# edited by hand\n\"LangRestart\" = \"Neu starten\"\n");
    // 9 is the length of "Nachricht".
    text.replace(text.find("Nachricht"), 9, "Mitteilung");
    std::ofstream(file, std::ios::binary) << text;
    EXPECT_FALSE(foundation::LoadTranslationFile(file.string(), true));
    EXPECT_EQ(Run({"verify", file.string(), "--english", file.string()}), 1);
    EXPECT_THAT(out_.str(), HasSubstr("integrity"));

    ASSERT_EQ(Run({"sign", file.string()}), 0) << err_.str();
    std::string signed_text = ReadWholeFile(file);
    EXPECT_THAT(signed_text, HasSubstr("# edited by hand\n"));
    EXPECT_EQ(signed_text.find("%%CHECK%%"), signed_text.rfind("%%CHECK%%"));
    ASSERT_TRUE(foundation::LoadTranslationFile(file.string(), true));
    foundation::TranslationLoaded = true;
    EXPECT_EQ(foundation::TranslateUtf8("Message"), "Mitteilung");
    EXPECT_EQ(foundation::TranslateUtf8("LangRestart"), "Neu starten");
    EXPECT_EQ(Run({"verify", file.string(), "--english", file.string()}), 0) << out_.str();
}

// A file that does not read whole is never signed over; an unreadable source is named, not
// passed over.
TEST_F(Trnmap, FilesThatDoNotReadWholeAreNeverReplaced) {
    // The path is left a symbolic link to /proc/self/mem, which fails on read. sign must report
    // "cannot read" and leave the link in place rather than write a signed file over it.
    const fs::path broken = testing_support::MakeReadErrorAt(work_.Path() / "broken.trnmap");
    EXPECT_EQ(Run({"sign", broken.string()}), 1);
    EXPECT_THAT(err_.str(), HasSubstr("cannot read"));
    EXPECT_TRUE(fs::is_symlink(broken));
    EXPECT_EQ(fs::read_symlink(broken), "/proc/self/mem");

    // One unreadable source makes extract exit 1 with its name, and makes make-en write nothing.
    testing_support::MakeReadErrorAt(tree_.Path() / "foundation/show/unreadable.cpp");
    EXPECT_EQ(Run({"extract", "--source", Root()}), 1);
    EXPECT_THAT(err_.str(), HasSubstr("cannot read foundation/show/unreadable.cpp: read error"));
    const fs::path output = work_.Path() / "en.trnmap";
    EXPECT_EQ(Run({"make-en", "--source", Root(), "--output", output.string()}), 1);
    EXPECT_FALSE(fs::exists(output));
}

// A missing command, an unknown command, make-en without --output and sign without a file are
// usage errors (2). A file that does not exist is a run-time failure (1).
TEST_F(Trnmap, BadCommandLinesShowTheUsage) {
    EXPECT_EQ(Run({}), 2);
    EXPECT_EQ(Run({"frobnicate"}), 2);
    EXPECT_EQ(Run({"make-en", "--source", Root()}), 2);
    EXPECT_EQ(Run({"sign"}), 2);
    EXPECT_THAT(err_.str(), HasSubstr("usage: trnmap"));
    EXPECT_EQ(Run({"sign", (work_.Path() / "missing.trnmap").string()}), 1);
}

}  // namespace
}  // namespace trnmap
