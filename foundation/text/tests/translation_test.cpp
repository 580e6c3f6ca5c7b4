/*
 * Tests the translation layer. It covers loading signed key-value files into TranslationMap,
 * lookups by key, the integrity code over the pairs, and the printf conversions a value may use.
 * It also covers key prefixes that carry the English text, listing of translation files, the
 * language tag and the message box layer. Test files are built with MakeKeyValueLine and
 * SignedTranslationText, and signed through ComputeTranslationCheck, so a load with verification
 * accepts them. A refused load keeps the previous map, and a lookup made before TranslationLoaded
 * is set ends the program.
 */
#include "foundation/text/translation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/common/strtoken.h"
#include "foundation/text/message_box.h"
#include "foundation/text/testing/scripted_message_boxes.h"
#include "foundation/text/utf_conversion.h"
#include "platform/files/paths.h"
#include "platform/testing/temp_folder.h"

namespace foundation {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

// The keys mix the forms tested below: a numeric id with English text, an "R" prefix, a plain key,
// and "Langid---", whose value is the language tag.
const Utf8TranslationPairs kItalian = {
    {"40402$Error loading %s %d", "Errore nel caricare %s %d"},
    {"Langid---", "it-IT"},
    {"Message", "Messaggio"},
    {"R1100$OK", "OK"},
    {"R699$\xC2\xB0", "\xC2\xB0"},
};

// The map a reader builds from `pairs`.
TranslationPairs AsRead(const Utf8TranslationPairs& pairs) {
    // Values are converted to UTF-16 as the reader stores them, while keys stay as UTF-8 strings.
    TranslationPairs read;
    for (const auto& [key, value] : pairs) read[key] = Utf8ToWide(value);
    return read;
}

// Lines of a file, then the integrity line computed over `expected`, the map they must yield.
std::string SignedLines(const std::string& lines, const Utf8TranslationPairs& expected) {
    std::string unused;
    // The code is computed over `expected`, not over `lines`. The map the reader builds from
    // `lines`, after skipping junk and resolving duplicates, must therefore equal `expected`
    // exactly, or the load fails. The stored-code output of the call is not needed here.
    return lines + MakeKeyValueLine(kTranslationCheckKey, ComputeTranslationCheck(AsRead(expected), unused)) +
           "\n";
}

// Each test runs in a fresh program folder with an installation folder beside it, and leaves
// the program-wide translation as it found it.
class Translation : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_folder_ = fs::current_path();
        fs::create_directories(folder_.Path() / "program");
        fs::current_path(folder_.Path() / "program");
        platform::SetInstallationFolder(folder_.Path() / "install");
        previous_map_ = TranslationMap;
        previous_loaded_ = TranslationLoaded;
        TranslationMap.clear();
        TranslationLoaded = false;
    }
    void TearDown() override {
        TranslationMap = previous_map_;
        TranslationLoaded = previous_loaded_;
        platform::SetInstallationFolder({});
        fs::current_path(previous_folder_);
    }
    // Writes `contents` below the program folder.
    void WriteProgramFile(const std::string& relative, const std::string& contents) {
        folder_.Write("program/" + relative, contents);
    }
    void WriteInstalledFile(const std::string& relative, const std::string& contents) {
        folder_.Write("install/" + relative, contents);
    }
    void WriteSigned(const std::string& relative, const Utf8TranslationPairs& pairs,
                     const std::string& language = "Italiano") {
        // The language name is written under kLanguageNameKey. The reader drops that key from the
        // map, as LoadedFileServesLookups checks by counting one entry beyond the pairs.
        WriteProgramFile(relative, SignedTranslationText(kLanguageNameKey, language, pairs));
    }
    // Loads with verification and marks the translation loaded, as the language choice does.
    bool Load(const std::string& path) {
        bool loaded = LoadTranslationFile(path, true);
        // The flag is set only on success, so a refused load leaves it as it was.
        if (loaded) TranslationLoaded = true;
        return loaded;
    }

    TempFolder folder_;
    fs::path previous_folder_;
    TranslationPairs previous_map_;
    bool previous_loaded_ = false;
};

TEST_F(Translation, DoNotTranslateWorksBeforeAnyFileHasLoaded) {
    // Keys starting with $DNT$ return the text after the marker without consulting the map, so
    // they work while TranslationLoaded is false; "$DNT$" alone gives an empty string.
    EXPECT_EQ(Translate("$DNT$Add"), u"Add");
    EXPECT_EQ(TranslateWide(u"$DNT$Add"), u"Add");
    EXPECT_EQ(TranslateUtf8("$DNT$Citt\xC3\xA0"), "Citt\xC3\xA0");
    EXPECT_EQ(TranslateWideUtf8(u"$DNT$"), "");
}

TEST_F(Translation, LoadedFileServesLookups) {
    WriteSigned("i18n/norvane-it-IT.trnmap", kItalian);
    ASSERT_TRUE(Load("i18n\\norvane-it-IT.trnmap"));
    EXPECT_EQ(Translate("Message"), u"Messaggio");
    EXPECT_EQ(TranslateUtf8("R699$\xC2\xB0"), "\xC2\xB0");
    EXPECT_EQ(TranslateWide(u"R699$\u00B0"), u"\u00B0");
    // A key missing from the map comes back whole, with $TNF$ in front of it.
    EXPECT_EQ(Translate("40999$Foo"), u"$TNF$40999$Foo");
    EXPECT_EQ(TranslateWide(u"R5$Citt\u00E0"), u"$TNF$R5$Citt\u00E0");
    EXPECT_EQ(TranslateWideUtf8(u"H2$Brightness"), "$TNF$H2$Brightness");
    EXPECT_FALSE(TranslationMap.contains("Language---"));
    EXPECT_EQ(TranslationMap.size(), kItalian.size() + 1);  // with "%%CHECK%%"
}

TEST_F(Translation, LaterDuplicateWinsAndJunkLinesAreSkipped) {
    // Only the language line and the two "Message" lines are key-value lines. The comment, the
    // blank line, the plain text and the unterminated key are skipped, and the later "Message"
    // wins.
    const std::string lines =
        "\"Language---\" = \"Italiano\"\n"
        "# a comment\n"
        "\n"
        "\"Message\" = \"first\"\n"
        "a line that is no key-value line\n"
        "\"unterminated = \"x\"\n"
        "\"Message\" = \"second\"\n";
    WriteProgramFile("i18n/norvane-it-IT.trnmap", SignedLines(lines, {{"Message", "second"}}));
    ASSERT_TRUE(Load("i18n/norvane-it-IT.trnmap"));
    EXPECT_EQ(Translate("Message"), u"second");
    // The map holds "Message" and the integrity code.
    EXPECT_EQ(TranslationMap.size(), 2u);
}

TEST_F(Translation, ByteOrderMarkLoadsTheSameMap) {
    std::string text = SignedTranslationText(kLanguageNameKey, "Italiano", kItalian);
    WriteProgramFile("plain.trnmap", text);
    WriteProgramFile("bom.trnmap", "\xEF\xBB\xBF" + text);
    ASSERT_TRUE(LoadTranslationFile("plain.trnmap", true));
    TranslationPairs plain = TranslationMap;
    ASSERT_TRUE(LoadTranslationFile("bom.trnmap", true));
    EXPECT_EQ(TranslationMap, plain);
}

TEST_F(Translation, InvalidUtf8ValueIsShownMarked) {
    WriteSigned("bad.trnmap", {{"Message", "abc\xC3"}});
    ASSERT_TRUE(Load("bad.trnmap"));
    // The value ends in half of a two-byte sequence. That byte is dropped, and the value is shown
    // with $U8E$ before the part that decoded.
    EXPECT_EQ(Translate("Message"), u"$U8E$abc");
}

TEST_F(Translation, RefusedFileKeepsThePreviousTexts) {
    WriteSigned("it.trnmap", kItalian);
    ASSERT_TRUE(Load("it.trnmap"));

    // Without an integrity line.
    std::string unsigned_text =
        MakeKeyValueLine("Language---", "Deutsch") + "\n" + MakeKeyValueLine("Message", "Nachricht") + "\n";
    WriteProgramFile("unsigned.trnmap", unsigned_text);
    EXPECT_FALSE(LoadTranslationFile("unsigned.trnmap", true));

    // One byte of one value changed after signing.
    std::string text = SignedTranslationText(kLanguageNameKey, "Deutsch", {{"Message", "Nachricht"}});
    // Replaces the "N" of "Nachricht", so the stored code no longer matches the pairs.
    text.replace(text.find("Nachricht"), 1, "M");
    WriteProgramFile("tampered.trnmap", text);
    EXPECT_FALSE(LoadTranslationFile("tampered.trnmap", true));

    EXPECT_FALSE(LoadTranslationFile("missing.trnmap", true));
    // After three refused loads, the first file's texts are still served.
    EXPECT_EQ(Translate("Message"), u"Messaggio");
}

using TranslationDeathTest = Translation;

TEST_F(TranslationDeathTest, LookupBeforeLoadEndsTheProgramQuietly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_FALSE(TranslationLoaded);
    // The process must exit with code 1 and write nothing to stderr.
    EXPECT_EXIT(Translate("Message"), ::testing::ExitedWithCode(1), "^$");
    EXPECT_EXIT(TranslateWide(u"Message"), ::testing::ExitedWithCode(1), "^$");
    EXPECT_EXIT(TranslateUtf8("40402$Error loading %s %d"), ::testing::ExitedWithCode(1), "^$");
}

TEST(TranslationCheck, IsThirtyTwoCharactersOfTheAlphabet) {
    std::string stored;
    std::string code = ComputeTranslationCheck(AsRead(kItalian), stored);
    EXPECT_EQ(stored, "");
    // Because kItalian has no check key, `stored` stays empty.
    ASSERT_EQ(code.size(), 32u);
    EXPECT_EQ(code.find_first_not_of(kTranslationCheckAlphabet), std::string::npos);
    // An empty map folds nothing: every group is 0, the alphabet's first character.
    EXPECT_EQ(ComputeTranslationCheck({}, stored), std::string(32, 'A'));
}

TEST(TranslationCheck, ReturnsTheStoredCodeAndFoldsEveryOtherPair) {
    TranslationPairs pairs = AsRead(kItalian);
    std::string stored;
    std::string code = ComputeTranslationCheck(pairs, stored);
    // Adding the check key itself leaves the code unchanged, and its value is handed back through
    // `stored`.
    pairs[std::string(kTranslationCheckKey)] = u"stored code";
    EXPECT_EQ(ComputeTranslationCheck(pairs, stored), code);
    EXPECT_EQ(stored, "stored code");
    // One byte of any key or value, including those that sort after "%%CHECK%%".
    for (const auto& [key, value] : AsRead(kItalian)) {
        TranslationPairs changed_value = pairs;
        changed_value[key] = value + u"x";
        EXPECT_NE(ComputeTranslationCheck(changed_value, stored), code) << key;
        TranslationPairs changed_key = pairs;
        changed_key.erase(key);
        std::string other_key = key;
        // Flips the lowest bit of the key's last byte, so "Message" becomes "Messagd", the key
        // being renamed while its value stays the same.
        other_key.back() ^= 1;
        changed_key[other_key] = value;
        EXPECT_NE(ComputeTranslationCheck(changed_key, stored), code) << key;
    }
}

TEST_F(Translation, LineOrderDoesNotChangeTheCode) {
    // Both files put the language line first, then the pairs in opposite orders, and both must
    // verify against the same code.
    std::string forward = MakeKeyValueLine("Language---", "Italiano") + "\n";
    std::string backward = forward;
    for (auto it = kItalian.begin(); it != kItalian.end(); ++it)
        forward += MakeKeyValueLine(it->first, it->second) + "\n";
    for (auto it = kItalian.rbegin(); it != kItalian.rend(); ++it)
        backward += MakeKeyValueLine(it->first, it->second) + "\n";
    WriteProgramFile("forward.trnmap", SignedLines(forward, kItalian));
    WriteProgramFile("backward.trnmap", SignedLines(backward, kItalian));
    EXPECT_TRUE(LoadTranslationFile("forward.trnmap", true));
    EXPECT_TRUE(LoadTranslationFile("backward.trnmap", true));
}

TEST_F(Translation, ListsTranslationFilesOfBothFoldersOnce) {
    WriteSigned("i18n/norvane-it-IT.trnmap", kItalian);
    WriteProgramFile("i18n/notes.txt", "x");
    // This installed file differs from the program's Italian file only in case, so the two appear
    // once. The listing is sorted, always uses an "i18n\" prefix with a backslash, keeps the
    // .trnmap extension in any case, and leaves out .txt files and files with another name prefix.
    WriteInstalledFile("I18N/Norvane-it-IT.trnmap", "installed copy");
    WriteInstalledFile("I18N/norvane-de-DE.TRNMAP",
                       SignedTranslationText(kLanguageNameKey, "Deutsch", {{"Message", "Nachricht"}}));
    WriteInstalledFile("I18N/norvane-fr-FR.txt", "x");
    WriteInstalledFile("I18N/other-en-US.trnmap", "x");
    EXPECT_THAT(ListTranslationFiles(),
                ::testing::ElementsAre("i18n\\norvane-de-DE.TRNMAP", "i18n\\norvane-it-IT.trnmap"));

    // A file only in the installation folder loads.
    ASSERT_TRUE(Load("i18n\\norvane-de-DE.TRNMAP"));
    EXPECT_EQ(Translate("Message"), u"Nachricht");
}

TEST_F(Translation, NoTranslationFolderListsNothing) {
    EXPECT_THAT(ListTranslationFiles(), ::testing::IsEmpty());
}

TEST_F(Translation, ReadsSingleEntriesWithoutLoading) {
    WriteSigned("it.trnmap", kItalian);
    // This file's header key is "Langid---" rather than the language-name key, so ReadLanguageName
    // finds nothing in it.
    WriteProgramFile("headless.trnmap", SignedTranslationText("Langid---", "xx", {{"Message", "M"}}));
    WriteProgramFile("twice.trnmap",
                     "\"Language---\" = \"X\"\n\"Langmess---\" = \"first\"\n\"Langmess---\" = \"second\"\n");
    EXPECT_EQ(ReadLanguageName("it.trnmap"), "Italiano");
    EXPECT_EQ(ReadLanguageName("headless.trnmap"), "");
    EXPECT_EQ(ReadLanguageName("missing.trnmap"), "");
    EXPECT_EQ(ReadTranslationEntry("it.trnmap", "Message"), "Messaggio");
    EXPECT_EQ(ReadTranslationEntry("it.trnmap", "Language---"), "Italiano");
    // A single-entry read returns the first occurrence, unlike a full load, where the later one
    // wins.
    EXPECT_EQ(ReadTranslationEntry("twice.trnmap", "Langmess---"), "first");
    EXPECT_EQ(ReadTranslationEntry("it.trnmap", "40999$Foo"), "");
    EXPECT_EQ(ReadTranslationEntry("missing.trnmap", "Message"), "");
    // None of these reads fill the global map.
    EXPECT_TRUE(TranslationMap.empty());
}

TEST_F(Translation, FormatValuesMustKeepTheEnglishConversions) {
    const std::string key = "40402$Error loading %s %d";
    struct Case {
        std::string value;
        std::string shown;
    };
    // A value must have the same conversions, in the same order, as the English text after the
    // key's prefix. Flags and widths may differ, as in "%-20s %+5d", and "%%" does not count.
    // Swapped, missing, extra, positional or %n conversions make the English text show instead.
    const Case cases[] = {
        {"%d %s", "Error loading %s %d"},
        {"%s %s", "Error loading %s %d"},
        {"%s %d %n", "Error loading %s %d"},
        {"%1$s %2$d", "Error loading %s %d"},
        {"Errore %s", "Error loading %s %d"},
        {"Errore nel caricare %s %d", "Errore nel caricare %s %d"},
        {"Errore al 100%% %s %d", "Errore al 100%% %s %d"},
        {"Errore %-20s %+5d", "Errore %-20s %+5d"},
        // Widths and precisions above 4096 would make every message huge.
        {"%999999999s %d", "Error loading %s %d"},
        {"%s %.99999999999999999999999d", "Error loading %s %d"},
        {"%4097s %d", "Error loading %s %d"},
        {"%4096s %.4096d", "%4096s %.4096d"},
    };
    for (const Case& c : cases) {
        // The English text "Unit_degree" has no conversions, so the value "%s" is refused.
        // "Message" is its own English text with none either, so "100%%", which holds only an
        // escaped percent, is kept as it is.
        WriteSigned("it.trnmap", {{key, c.value}, {"T$Unit_degree", "%s"}, {"Message", "100%%"}});
        ASSERT_TRUE(Load("it.trnmap")) << c.value;
        EXPECT_EQ(TranslateUtf8(key), c.shown) << c.value;
        // A key without English text takes no conversion at all.
        EXPECT_EQ(TranslateUtf8("T$Unit_degree"), "Unit_degree");
        EXPECT_EQ(TranslateUtf8("Message"), "100%%");
    }
}

TEST(PrintfConversions, ListsEachConversionAndStar) {
    using V = std::vector<std::string>;
    // "%%" lists nothing, and each "*" width or precision is listed before its conversion.
    EXPECT_EQ(PrintfConversions("%-5.2lf %*d %.*s %%"), (V{"lf", "*", "d", "*", "s"}));
    EXPECT_EQ(PrintfConversions("plain"), V{});
    EXPECT_EQ(PrintfConversions("%lld %hhx %zu %c"), (V{"lld", "hhx", "zu", "c"}));
    EXPECT_EQ(PrintfConversions("%4096.4096f %04096d"), (V{"f", "d"}));
    // Positional forms, %n with or without a length, unknown or unfinished conversions, widths or
    // precisions above 4096, and numbers too long to hold all make the whole format refused.
    for (const char* refused : {"%n", "%2$d", "%*1$d", "%", "abc %5", "%y", "%ln", "%4097d", "%.4097f",
                                "%-0004097s", "%18446744073709551617d", "%.18446744073709551617d"})
        EXPECT_EQ(PrintfConversions(refused), std::nullopt) << refused;
}

TEST(KeyPrefixes, TellTheEnglishText) {
    struct Case {
        const char* key;
        const char* english;
    };
    // In this table, the text after '$' is the English text for a numeric id with at most one
    // letter after it, for R or H with digits, and for T, SFN and the TimeUnits and LengthUnits
    // forms. A second letter ("42318BC"), an unlisted letter ("X12"), a bare "Units1" or an empty
    // prefix leave the key whole.
    const Case cases[] = {
        {"40402$Error loading %s %d", "Error loading %s %d"},
        {"42318B$Warning", "Warning"},
        {"R2312$Printing", "Printing"},
        {"H2$Brightness", "Brightness"},
        {"T$Unit_degree", "Unit_degree"},
        {"SFN$MPC asteroid database format", "MPC asteroid database format"},
        {"TimeUnits1$", ""},
        {"LengthUnits5$", ""},
        {"Message", "Message"},
        {"&Open file", "&Open file"},
        {"42318BC$Warning", "42318BC$Warning"},
        {"X12$text", "X12$text"},
        {"$DNT$Add", "$DNT$Add"},
        {"Units1$", "Units1$"},
    };
    for (const Case& c : cases) EXPECT_EQ(EnglishTextOfKey(c.key), c.english) << c.key;
}

TEST_F(Translation, MessagesGoThroughTheMessageBoxLayer) {
    WriteSigned("it.trnmap", kItalian);
    ASSERT_TRUE(Load("it.trnmap"));
    ScriptedMessageBoxes boxes;
    // ShowMessage converts the UTF-8 text to UTF-16, uses the translated "Message" as the caption
    // and an OK style, and passes no owner.
    ShowMessage("Citt\xC3\xA0 di prova");
    // ReportLoadError fills the "Error loading %s %d" value with the path and -1 as the number.
    ReportLoadError("dati\\comet.tab");
    ASSERT_EQ(boxes.Shown().size(), 2u);
    const ShownMessageBox& shown = boxes.Shown()[0];
    EXPECT_EQ(shown.text, u"Citt\u00E0 di prova");
    EXPECT_EQ(shown.caption, u"Messaggio");
    EXPECT_EQ(shown.style, MB_OK);
    EXPECT_EQ(shown.owner, nullptr);
    EXPECT_EQ(boxes.Shown()[1].text, u"Errore nel caricare dati\\comet.tab -1");
}

TEST(MessageBoxLayer, ScriptedAnswersAndStandardErrorDefaults) {
    {
        ScriptedMessageBoxes boxes;
        // Only one answer is scripted, and the later OK box still returns IDOK.
        boxes.Answer({IDNO});
        int owner = 0;
        EXPECT_EQ(ShowMessageBox(&owner, u"Replace?", u"Message", MB_YESNO | MB_ICONQUESTION), IDNO);
        EXPECT_EQ(ShowMessageBox(nullptr, u"Done", u"Message", MB_OK), IDOK);
        ASSERT_EQ(boxes.Shown().size(), 2u);
        EXPECT_EQ(boxes.Shown()[0].owner, &owner);
        // The style is recorded as passed: MB_YESNO | MB_ICONQUESTION is 0x24.
        EXPECT_EQ(boxes.Shown()[0].style, 0x24u);
    }
    // Without a window the questions are answered with the choice that commits to nothing.
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ShowMessageBox(nullptr, u"Text", u"Caption", MB_OK), IDOK);
    EXPECT_EQ(ShowMessageBox(nullptr, u"Text", u"Caption", MB_YESNO), IDNO);
    EXPECT_EQ(ShowMessageBox(nullptr, u"Text", u"Caption", MB_OKCANCEL | MB_ICONEXCLAMATION), IDCANCEL);
    EXPECT_EQ(ShowMessageBox(nullptr, u"Text", u"Caption", MB_YESNOCANCEL), IDCANCEL);
    // With no scripted boxes in place, the message is written to stderr as "caption: text".
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), ::testing::HasSubstr("Caption: Text\n"));
}

TEST(LanguageTag, AcceptsOnlyPlainTags) {
    for (const char* good : {"en-US", "it-IT", "sr-Latn-CS", "x"})
        EXPECT_TRUE(IsValidLanguageTag(good)) << good;
    // The empty string, more than 32 characters, a space, slashes, backslashes and a $TNF$-marked
    // key are refused, while exactly 32 characters pass.
    for (std::string bad : {std::string("../x"), std::string("a/b"), std::string(""), std::string(33, 'a'),
                            std::string("$TNF$Langid---"), std::string("en US"), std::string("a\\b")})
        EXPECT_FALSE(IsValidLanguageTag(bad)) << bad;
    EXPECT_TRUE(IsValidLanguageTag(std::string(32, 'a')));
}

TEST_F(Translation, LanguageTagComesFromTheLoadedFile) {
    WriteSigned("it.trnmap", kItalian);
    // A signed file can carry a tag such as "../x". LanguageTag returns nullopt for it, just as it
    // does when the loaded file has no tag.
    WriteSigned("evil.trnmap", {{"Langid---", "../x"}});
    WriteSigned("none.trnmap", {{"Message", "M"}});
    ASSERT_TRUE(Load("it.trnmap"));
    EXPECT_EQ(LanguageTag(), "it-IT");
    ASSERT_TRUE(Load("evil.trnmap"));
    EXPECT_EQ(LanguageTag(), std::nullopt);
    ASSERT_TRUE(Load("none.trnmap"));
    EXPECT_EQ(LanguageTag(), std::nullopt);
}

}  // namespace
}  // namespace foundation
