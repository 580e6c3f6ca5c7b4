/*
 * Tests the language selection flow: SelectAndLoadLanguage, ChangeLanguage, the language dialog
 * model and the locale-name helpers. Each test runs with a temporary program folder as the current
 * directory and a redirected installation folder. The translation globals are cleared and the
 * locale environment variables unset. Settings, the dialog and message boxes are replaced by
 * in-memory and scripted objects, and TearDown restores the previous state. The fixtures write
 * three signed translation files plus one whose integrity check no longer matches.
 */
#include "foundation/text/language_choice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <optional>

#include "foundation/text/testing/scripted_message_boxes.h"
#include "foundation/text/translation.h"
#include "platform/files/paths.h"
#include "platform/registry/testing/memory_settings.h"
#include "platform/testing/temp_folder.h"

namespace fs = std::filesystem;
using namespace foundation;

namespace {

using testing_support::MemorySettings;
using testing_support::TempFolder;

// Relative paths with backslashes, in the form stored in settings and compared in expectations;
// Write turns them into slashes to create the files.
constexpr const char* kItalianFile = "i18n\\norvane-it-IT.trnmap";
constexpr const char* kGermanFile = "i18n\\norvane-de-DE.trnmap";
constexpr const char* kEnglishFile = "i18n\\norvane-en-US.trnmap";
constexpr const char* kBrokenFile = "i18n\\norvane-fr-FR.trnmap";

// Answers the language dialog from a script: the name of the entry to choose, or nullopt for
// Cancel. Records what each dialog showed.
class ScriptedLanguageDialog : public LanguageDialogRunner {
  public:
    ScriptedLanguageDialog() : previous_(SetLanguageDialogRunner(this)) {}
    ~ScriptedLanguageDialog() override { SetLanguageDialogRunner(previous_); }

    // Records the entry selected when the dialog opens, or "" when the selection is outside the
    // list. It answers Cancel on an empty script or a nullopt entry. Otherwise it selects the
    // named entry and presses OK; a name not in the list leaves the preselection in place.
    bool Run(translator::TChooseLangModel& dialog) override {
        const auto& entries = dialog.Entries();
        int32_t selection = dialog.Selection();
        preselected.push_back(
            selection >= 0 && selection < static_cast<int32_t>(entries.size()) ? entries[selection] : "");
        // An exhausted script answers Cancel, so any dialog beyond those a test expects is
        // cancelled.
        if (script.empty() || !script.front()) {
            if (!script.empty()) script.pop_front();
            return false;
        }
        std::string choice = *script.front();
        script.pop_front();
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i] == choice) dialog.Select(static_cast<int32_t>(i));
        dialog.CmOk();
        return true;
    }

    std::deque<std::optional<std::string>> script;
    std::vector<std::string> preselected;

  private:
    LanguageDialogRunner* previous_;
};

class LanguageChoice : public ::testing::Test {
  protected:
    void SetUp() override {
        // Saved because SetUp changes the working directory and TearDown must put it back.
        previous_folder_ = fs::current_path();
        fs::create_directories(folder_.Path() / "program" / "i18n");
        // The program folder becomes the current directory, so the relative "i18n\..." files are
        // found there.
        fs::current_path(folder_.Path() / "program");
        platform::SetInstallationFolder(folder_.Path() / "install");
        TranslationMap.clear();
        TranslationLoaded = false;
        CurrentLanguageFile.clear();
        // Each locale variable is saved, then unset, so the user language comes only from what a
        // test sets.
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* value = std::getenv(name);
            saved_env_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_env_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        TranslationMap.clear();
        TranslationLoaded = false;
        CurrentLanguageFile.clear();
        platform::SetInstallationFolder({});
        fs::current_path(previous_folder_);
    }
    void Write(const std::string& relative, const std::string& language, const Utf8TranslationPairs& pairs) {
        std::string path = relative;
        std::replace(path.begin(), path.end(), '\\', '/');
        // ASSERT inside a helper ends only this helper on failure; the test body goes on.
        ASSERT_TRUE(WriteTranslationFile(path, language, pairs));
    }
    void WriteFixtures(bool with_english = true) {
        Write(kItalianFile, "Italiano",
              {{"Message", "Messaggio"}, {"Langmess---", "Scegli la lingua"}, {"LangRestart", "Riavvia"}});
        Write(kGermanFile, "Deutsch",
              {{"Message", "Meldung"},
               {"Langmess---", "Sprache w\xC3\xA4hlen"},
               {"LangRestart", "Neu starten"}});
        if (with_english)
            Write(kEnglishFile, "English",
                  {{"Message", "Message"}, {"Langmess---", "Choose a language"}, {"LangRestart", "Restart"}});
        // A listed file whose integrity code no longer matches its pairs.
        std::string broken = SignedTranslationText(kLanguageNameKey,
                                                   "Fran\xC3\xA7"
                                                   "ais",
                                                   {{"Message", "Message"}});
        // Editing the signed text after signing leaves its integrity code mismatching; 21 is the
        // length of "\"Message\" = \"Message\"".
        broken.replace(broken.find("\"Message\" = \"Message\""), 21, "\"Message\" = \"Avis\"");
        // Written directly with the edited text, bypassing WriteTranslationFile, which would sign
        // it again.
        folder_.Write("program/i18n/norvane-fr-FR.trnmap", broken);
    }

    TempFolder folder_;
    fs::path previous_folder_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_env_;
    MemorySettings settings_;
    // dialog_ and boxes_ install themselves when constructed and put the previous runner and layer
    // back when destroyed.
    ScriptedLanguageDialog dialog_;
    ScriptedMessageBoxes boxes_;
};

TEST_F(LanguageChoice, StoredFileThatLoadsNeedsNoDialogAndNoWrite) {
    WriteFixtures();
    settings_.values["LanguageFile"] = kGermanFile;
    // A stored file that loads needs no dialog, so preselected stays empty and the settings get no
    // write.
    EXPECT_TRUE(SelectAndLoadLanguage());
    EXPECT_TRUE(TranslationLoaded);
    EXPECT_EQ(Translate("Message"), u"Meldung");
    EXPECT_TRUE(dialog_.preselected.empty());
    EXPECT_EQ(settings_.writes, 0);
}

TEST_F(LanguageChoice, FirstRunPreselectsTheUserLanguageAndStoresTheChoice) {
    WriteFixtures();
    // "it_IT.UTF-8" becomes it-IT, which matches the Italian file, so Italiano is preselected.
    setenv("LANG", "it_IT.UTF-8", 1);
    dialog_.script = {std::string("Italiano")};
    EXPECT_TRUE(SelectAndLoadLanguage());
    EXPECT_EQ(CurrentLanguageFile, kItalianFile);
    EXPECT_EQ(dialog_.preselected, std::vector<std::string>{"Italiano"});
    EXPECT_EQ(settings_.values["LanguageFile"], kItalianFile);
    EXPECT_TRUE(TranslationLoaded);
    EXPECT_EQ(Translate("Message"), u"Messaggio");
}

TEST_F(LanguageChoice, UserLanguageWithoutFilePreselectsEnglishElseTheFirstEntry) {
    WriteFixtures();
    setenv("LANG", "pt_BR.UTF-8", 1);
    // pt-BR has no file, so English is preselected; after the English file is removed, the first
    // entry is.
    dialog_.script = {std::nullopt};
    EXPECT_FALSE(SelectAndLoadLanguage());
    EXPECT_EQ(dialog_.preselected, std::vector<std::string>{"English"});

    // Resolved against the program folder, which is the current directory.
    fs::remove("i18n/norvane-en-US.trnmap");
    dialog_.script = {std::nullopt};
    EXPECT_FALSE(SelectAndLoadLanguage());
    EXPECT_EQ(dialog_.preselected.back(), "Deutsch");  // entry 0: "de-DE" sorts first
}

TEST_F(LanguageChoice, StoredFileThatIsGoneBringsTheDialog) {
    WriteFixtures();
    settings_.values["LanguageFile"] = "i18n\\norvane-es-ES.trnmap";
    dialog_.script = {std::string("Deutsch")};
    EXPECT_TRUE(SelectAndLoadLanguage());
    // A stored file that no longer exists brings exactly one dialog, and the choice made there is
    // stored.
    EXPECT_EQ(dialog_.preselected.size(), 1u);
    EXPECT_EQ(settings_.values["LanguageFile"], kGermanFile);
}

TEST_F(LanguageChoice, FileWithWrongCheckBringsTheDialogBackWithoutMessage) {
    WriteFixtures();
    // Choosing the broken French file fails to load. The dialog comes back without any message
    // box, and the second choice, English, is the one stored.
    dialog_.script = {std::string("Fran\xC3\xA7"
                                  "ais"),
                      std::string("English")};
    EXPECT_TRUE(SelectAndLoadLanguage());
    EXPECT_EQ(dialog_.preselected.size(), 2u);
    EXPECT_TRUE(boxes_.Shown().empty());
    EXPECT_EQ(settings_.values["LanguageFile"], kEnglishFile);
}

TEST_F(LanguageChoice, CancelLoadsAndWritesNothing) {
    WriteFixtures();
    dialog_.script = {std::nullopt};
    EXPECT_FALSE(SelectAndLoadLanguage());
    EXPECT_FALSE(TranslationLoaded);
    EXPECT_TRUE(TranslationMap.empty());
    EXPECT_EQ(settings_.writes, 0);
}

TEST_F(LanguageChoice, StoreThatCannotOpenRaises) {
    WriteFixtures();
    // Without a settings-key opener the chosen file cannot be stored and SelectAndLoadLanguage
    // throws; the saved opener is then put back.
    platform::SettingsKeyOpener none = platform::SetSettingsKeyOpener({});
    dialog_.script = {std::string("English")};
    EXPECT_THROW(SelectAndLoadLanguage(), Registry::Exception);
    platform::SetSettingsKeyOpener(std::move(none));
}

TEST_F(LanguageChoice, ChangeStoresTheNewFileAndTellsInTheNewLanguage) {
    WriteFixtures();
    settings_.values["LanguageFile"] = kItalianFile;
    ASSERT_TRUE(SelectAndLoadLanguage());
    dialog_.script = {std::string("Deutsch")};
    // The new file is stored and the restart notice uses the new language's texts. The loaded
    // translation and CurrentLanguageFile stay Italian.
    EXPECT_TRUE(ChangeLanguage());
    EXPECT_EQ(settings_.values["LanguageFile"], kGermanFile);
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].caption, u"Meldung");
    EXPECT_EQ(boxes_.Shown()[0].text, u"Neu starten");
    EXPECT_EQ(Translate("Message"), u"Messaggio");
    EXPECT_EQ(CurrentLanguageFile, kItalianFile);
}

TEST_F(LanguageChoice, CancelledChangeKeepsStoreAndTexts) {
    WriteFixtures();
    settings_.values["LanguageFile"] = kItalianFile;
    ASSERT_TRUE(SelectAndLoadLanguage());
    dialog_.script = {std::nullopt};
    EXPECT_FALSE(ChangeLanguage());
    EXPECT_EQ(settings_.values["LanguageFile"], kItalianFile);
    // A cancelled change writes nothing, shows no box and keeps the loaded texts.
    EXPECT_EQ(settings_.writes, 0);
    EXPECT_EQ(Translate("Message"), u"Messaggio");
    EXPECT_EQ(CurrentLanguageFile, kItalianFile);
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(LanguageChoice, DialogListsNamedFilesAndCollectsEveryRequest) {
    WriteFixtures();
    // A file without a language name is left out of the entries, but its Langmess--- text still
    // joins the static text.
    folder_.Write("program/i18n/norvane-xx-XX.trnmap",
                  "\"Langid---\" = \"xx\"\n\"Langmess---\" = \"Nameless\"\n");
    CurrentLanguageFile = kItalianFile;
    translator::TChooseLangModel dialog;
    dialog.SetupWindow();
    EXPECT_EQ(dialog.Entries(), (std::vector<std::string>{"Deutsch", "English",
                                                          "Fran\xC3\xA7"
                                                          "ais",
                                                          "Italiano"}));
    // Messages follow the entries' order of file names. The French file has no Langmess--- key and
    // adds no line, while the unnamed file's message comes last.
    EXPECT_EQ(dialog.StaticText(), "Sprache w\xC3\xA4hlen\nChoose a language\nScegli la lingua\nNameless");
    // Entry 3, Italiano, matches CurrentLanguageFile.
    EXPECT_EQ(dialog.Selection(), 3);

    CurrentLanguageFile = "i18n\\NORVANE-it-IT.trnmap";  // compared exactly
    dialog.SetupWindow();
    // The name differs in case, so nothing matches and the selection falls back to entry 0.
    EXPECT_EQ(dialog.Selection(), 0);
    dialog.Select(1);
    dialog.CmOk();
    EXPECT_EQ(CurrentLanguageFile, kEnglishFile);
    // OK with no valid selection leaves CurrentLanguageFile as it was.
    dialog.Select(-1);
    dialog.CmOk();
    EXPECT_EQ(CurrentLanguageFile, kEnglishFile);
}

TEST(LocaleNames, FromLanguageIdentifiers) {
    // Known ids give their locale names, and 0x0463's table name is descriptive text rather than a
    // tag. An id not in the table falls back to en-US, and the last two lines check the table's
    // first and last entries.
    EXPECT_EQ(LocaleNameFromLangId(0x0410), "it-IT");
    EXPECT_EQ(LocaleNameFromLangId(0x0809), "en-GB");
    EXPECT_EQ(LocaleNameFromLangId(0x0463), "Pashto (Afghanistan)");
    EXPECT_EQ(LocaleNameFromLangId(0x1234), "en-US");
    EXPECT_EQ(LocaleTable.front().lang_id, 0x0436);
    EXPECT_STREQ(LocaleTable.back().name, "zu-ZA");
}

TEST_F(LanguageChoice, UserLanguageFromTheEnvironment) {
    struct Case {
        const char* lc_all;
        const char* lc_messages;
        const char* lang;
        const char* expected;
    };
    // LC_ALL beats LC_MESSAGES, which beats LANG, and an empty LC_ALL is passed over. "C",
    // "POSIX", no value at all and "sr_RS@latin" all give en-US. The codeset and the @euro
    // modifier are stripped from de_AT.
    const Case cases[] = {
        {nullptr, nullptr, "it_IT.UTF-8", "it-IT"},
        {"de_DE.UTF-8", nullptr, "it_IT.UTF-8", "de-DE"},
        {nullptr, "fr_FR", "it_IT.UTF-8", "fr-FR"},
        {"", nullptr, "en_GB", "en-GB"},
        {nullptr, nullptr, "C", "en-US"},
        {nullptr, nullptr, "POSIX", "en-US"},
        {nullptr, nullptr, nullptr, "en-US"},
        {nullptr, nullptr, "sr_RS@latin", "en-US"},
        {nullptr, nullptr, "de_AT.ISO-8859-1@euro", "de-AT"},
    };
    for (const Case& c : cases) {
        // Every variable is set or unset for each case, so no value carries over from the case
        // before.
        for (auto [name, value] : {std::pair{"LC_ALL", c.lc_all}, std::pair{"LC_MESSAGES", c.lc_messages},
                                   std::pair{"LANG", c.lang}}) {
            if (value)
                setenv(name, value, 1);
            else
                unsetenv(name);
        }
        // Streams the LANG value so a failing expectation shows which case it was.
        EXPECT_EQ(UserUiLocaleName(), c.expected) << (c.lang ? c.lang : "(unset)");
    }
}

}  // namespace
