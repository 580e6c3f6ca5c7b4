/*
 * Checks how data files are found and opened: the base folder (user folder over installation
 * folder), the removable folders with a remembered index, the prompt asking for the disc, and the
 * single start.log line for a file found nowhere. The fixture builds the folders inside a
 * temporary folder, makes the user folder the working directory so start.log is written there, and
 * swaps in a translation. The data-file globals are reset in both SetUp and TearDown, so each test
 * starts from the same state. Prompts are recorded by ScriptedMessageBoxes objects, whose Shown()
 * list the tests count and whose Answer() script answers them.
 */
#include "foundation/files/data_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "foundation/files/startup_log.h"
#include "foundation/text/testing/scripted_message_boxes.h"
#include "foundation/text/translation.h"
#include "platform/files/paths.h"
#include "platform/testing/read_only_folder.h"
#include "platform/testing/temp_folder.h"

namespace foundation {
namespace {

using testing_support::ReadOnlyFolder;
using testing_support::ReadWholeFile;
using testing_support::TempFolder;
namespace fs = std::filesystem;

// Written with a backslash as the program names files, yet found under the dati/x.dat that Put
// writes; the failure log line shows it unchanged.
const std::string kName = "dati\\x.dat";

// Answers from a script like its base, and runs `before_answer` with the number of the box
// (from 1) before answering, so a test can change the folders while the prompt is up.
class PromptWithAction : public ScriptedMessageBoxes {
  public:
    std::function<void(size_t)> before_answer;
    int32_t Show(MessageBoxOwner owner, std::u16string_view text, std::u16string_view caption,
                 uint32_t style) override {
        // The base records the box first, so Shown().size() already counts this one; the action
        // runs before the opener gets the answer, so a file put here is there when the opener
        // rescans.
        const int32_t answer = ScriptedMessageBoxes::Show(owner, text, caption, style);
        if (before_answer) before_answer(Shown().size());
        return answer;
    }
};

// A user folder (also the working directory), a read-only-capable installation folder and two
// removable folders R0 and R1, with a translation whose prompt texts differ from the English.
class DataFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // Resets the data-file globals; later tests rely on SearchOnCd starting on and on no
        // remembered failures.
        InitDataFileGlobals();
        for (const char* sub : {"user", "install", "r0", "r1"}) fs::create_directories(folder_.Path() / sub);
        previous_folder_ = fs::current_path();
        // start.log is opened in the working directory, so Log() reads it from the user folder.
        fs::current_path(folder_.Path() / "user");
        platform::SetInstallationFolder(folder_.Path() / "install");
        // Only user and removable folders are listed; the installation folder is reached through
        // the platform setting, and the tests show it is searched after the user folder.
        DataFolders.base = User();
        DataFolders.alternatives = {Removable(0), Removable(1)};
        // The prompt texts are replaced with Italian ones so a check can tell a translated prompt
        // from the English key.
        previous_map_ = TranslationMap;
        previous_loaded_ = TranslationLoaded;
        TranslationMap = {{"40210$Insert the CD", u"Inserire il CD"}, {"40211$CD required", u"CD richiesto"}};
        TranslationLoaded = true;
    }
    void TearDown() override {
        InitDataFileGlobals();
        TranslationMap = previous_map_;
        TranslationLoaded = previous_loaded_;
        platform::SetInstallationFolder({});
        // Restored after the other steps so that the working directory has left the temporary
        // folder before folder_ is destroyed, which happens after TearDown.
        fs::current_path(previous_folder_);
    }

    // Folder texts end in "/" so that folder + kName forms the same text ResolveDataFilePath
    // returns.
    std::string User() const { return (folder_.Path() / "user").string() + "/"; }
    std::string Installation() const { return (folder_.Path() / "install").string() + "/"; }
    std::string Removable(int i) const { return (folder_.Path() / ("r" + std::to_string(i))).string() + "/"; }
    // Writes dati/x.dat below `folder` (a folder text ending in "/") holding `contents`.
    void Put(const std::string& folder, const std::string& contents, const std::string& name = "dati/x.dat") {
        fs::create_directories(fs::path(folder + name).parent_path());
        // The write is given the path relative to the temporary folder's root.
        folder_.Write(fs::relative(folder + name, folder_.Path()).string(), contents);
    }
    static std::string ReadAll(const FileHandle& file) {
        std::string out;
        // A null handle yields "" without reading; otherwise bytes are read one at a time up to
        // EOF.
        for (int c; file && (c = std::fgetc(file.get())) != EOF;) out += static_cast<char>(c);
        return out;
    }
    std::string Log() const { return ReadWholeFile(folder_.Path() / "user" / "start.log"); }
    std::string FailedLine() const { return "[open result] File [" + User() + kName + "] failed opening \n"; }

    TempFolder folder_;
    ScriptedMessageBoxes boxes_;

  private:
    fs::path previous_folder_;
    TranslationPairs previous_map_;
    bool previous_loaded_ = false;
};

TEST_F(DataFiles, BaseFolderIsTheUserFolderOverTheInstallation) {
    struct Case {
        const char* what;
        bool in_user, in_installation;
        bool search_on_cd;
        const char* expected;  // null: no stream
    };
    // The flag starts at 42 in each case, so an expected 0 or 1 shows the opener wrote it: 0 when
    // served from user or installation, 1 when found nowhere.
    const Case cases[] = {
        {"user only", true, false, true, "user"},
        {"installation only", false, true, true, "installation"},
        {"installation only, search off", false, true, false, "installation"},
        {"both", true, true, true, "user"},
        {"nowhere, search off", false, false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases share one fixture, so both copies are removed before each case builds its own.
        fs::remove_all(folder_.Path() / "user" / "dati");
        fs::remove_all(folder_.Path() / "install" / "dati");
        if (c.in_user) Put(User(), "user");
        if (c.in_installation) Put(Installation(), "installation");
        // Clearing the remembered failures lets the "nowhere" case log its line even if the name
        // failed before.
        LoggedOpenResults.clear();
        // Reopened for each case; it is truncated, so Log() holds only that case's lines.
        OpenStartupLog();
        SearchOnCd = c.search_on_cd;
        int32_t flag = 42;
        FileHandle file = OpenDataFile(kName, "rb", &flag);
        CloseStartupLog();
        if (c.expected) {
            EXPECT_EQ(ReadAll(file), c.expected);
            EXPECT_EQ(flag, 0);
            EXPECT_EQ(Log(), "");
        } else {
            EXPECT_FALSE(file);
            EXPECT_EQ(flag, 1);
            EXPECT_EQ(Log(), FailedLine());
        }
    }
    // The only missing case has the search off, so no prompt appears in any case.
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(DataFiles, NamesMatchFoldersAndFilesWithoutRegardToCase) {
    Put(Installation(), "installation", "DATI/Sectors.HDR");
    EXPECT_EQ(ReadAll(OpenDataFile("dati\\sectors.hdr", "rb")), "installation");
}

TEST_F(DataFiles, RemovableFoldersAreSearchedAndRemembered) {
    Put(Removable(1), "r1");
    int32_t flag = 0;
    int32_t remembered = -1;
    // Found only in R1: the flag becomes 1 and index 1 is remembered for later calls.
    EXPECT_EQ(ReadAll(OpenDataFileInFolders(kName, "rb", &flag, remembered)), "r1");
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(remembered, 1);

    // The remembered folder comes first, even before the base folder.
    Put(User(), "user");
    flag = 0;
    EXPECT_EQ(ReadAll(OpenDataFileInFolders(kName, "rb", &flag, remembered)), "r1");
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(remembered, 1);

    // Once the remembered folder has lost the file, the base folder serves it and is remembered.
    fs::remove(folder_.Path() / "r1" / "dati" / "x.dat");
    // The base folder wins the new search, so the flag drops to 0 and the remembered index to -1.
    EXPECT_EQ(ReadAll(OpenDataFileInFolders(kName, "rb", &flag, remembered)), "user");
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(remembered, -1);

    // The null flag pointer is allowed.
    EXPECT_EQ(ReadAll(OpenDataFileInFolders(kName, "rb", nullptr, remembered)), "user");
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(DataFiles, RememberedIndexOutsideTheListMeansNone) {
    DataFolders.alternatives = {Removable(0)};
    Put(Removable(0), "r0");
    Put(User(), "user");
    // With one removable folder, only index 0 is valid; 2, 1 and -2 are all ignored, the base
    // folder serves the file and the index is reset to -1.
    for (int32_t hint : {2, 1, -2}) {
        int32_t flag = 1;
        int32_t remembered = hint;
        EXPECT_EQ(ReadAll(OpenDataFileInFolders(kName, "rb", &flag, remembered)), "user") << hint;
        EXPECT_EQ(flag, 0);
        EXPECT_EQ(remembered, -1);
    }
}

TEST_F(DataFiles, EmbeddedReferenceReadsFromTheFirstFolderWhereItOpens) {
    std::string big(5000, 'i');
    big[4096] = 'X';
    Put(Installation(), big);
    std::string other(5000, 'r');
    other[4096] = 'Y';
    Put(Removable(0), other);
    // "::4096" refers to byte 4096 of the file found; the installation copy holds 'X' there and
    // R0's copy 'Y'.
    FileHandle file = OpenDataFile(kName + "::4096", "rb");
    ASSERT_TRUE(file);
    EXPECT_EQ(std::fgetc(file.get()), 'X');

    fs::remove(folder_.Path() / "install" / "dati" / "x.dat");
    int32_t flag = 0;
    file = OpenDataFile(kName + "::4096", "rb", &flag);
    ASSERT_TRUE(file);
    EXPECT_EQ(std::fgetc(file.get()), 'Y');
    // With the installation copy gone, the reference is served from R0, so the flag reports a
    // removable folder.
    EXPECT_EQ(flag, 1);
}

TEST_F(DataFiles, PromptRescansEveryRemovableFolderAfterOk) {
    PromptWithAction boxes;
    // The first OK finds nothing and leads to a second prompt; before that one is answered, the
    // file appears in R0, and the rescan after OK finds it at index 0.
    boxes.Answer({IDOK, IDOK});
    boxes.before_answer = [&](size_t shown) {
        if (shown == 2) Put(Removable(0), "r0");
    };
    int32_t flag = 0;
    int32_t remembered = -1;
    EXPECT_EQ(ReadAll(OpenDataFileInFolders(kName, "rb", &flag, remembered)), "r0");
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(remembered, 0);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    for (const ShownMessageBox& box : boxes.Shown()) {
        EXPECT_EQ(box.owner, nullptr);
        // Compared both with Translate and with the Italian text, so the box must show the
        // translation and not the English key.
        EXPECT_EQ(box.text, Translate("40210$Insert the CD"));
        EXPECT_EQ(box.caption, Translate("40211$CD required"));
        EXPECT_EQ(box.text, u"Inserire il CD");
        EXPECT_EQ(box.style, MB_OKCANCEL | MB_TASKMODAL);
    }
    EXPECT_TRUE(SearchOnCd);
}

TEST_F(DataFiles, CancelInThePromptSwitchesTheSearchOff) {
    boxes_.Answer({IDCANCEL});
    int32_t flag = 42;
    EXPECT_FALSE(OpenDataFile(kName, "rb", &flag));
    // Cancel leaves the flag as it was (42), returns no file and switches the removable search
    // off.
    EXPECT_EQ(flag, 42);
    EXPECT_FALSE(SearchOnCd);
    EXPECT_EQ(boxes_.Shown().size(), 1u);

    // Later opens no longer look on removable media, until the search is switched on again.
    Put(Removable(1), "r1");
    // With the search off, the copy in R1 is not found and no second prompt appears; the flag now
    // reports 1.
    EXPECT_FALSE(OpenDataFile(kName, "rb", &flag));
    EXPECT_EQ(flag, 1);
    SearchOnCd = true;
    EXPECT_EQ(ReadAll(OpenDataFile(kName, "rb")), "r1");
    EXPECT_EQ(boxes_.Shown().size(), 1u);
}

TEST_F(DataFiles, NoPromptWithoutRemovableFolders) {
    DataFolders.alternatives.clear();
    int32_t flag = 0;
    EXPECT_FALSE(OpenDataFile(kName, "rb", &flag));
    EXPECT_EQ(flag, 1);
    EXPECT_TRUE(SearchOnCd);
    // Even with five prompts allowed, none appears when there is no removable folder to look in.
    EXPECT_EQ(ResolveDataFilePath(kName, true, 5), "");
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(DataFiles, SameMissingFileIsLoggedOnce) {
    OpenStartupLog();
    SearchOnCd = false;
    // Ten failed opens of the same name leave a single line.
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(OpenDataFile(kName, "rb"));
    CloseStartupLog();
    EXPECT_EQ(Log(), FailedLine());
}

TEST_F(DataFiles, BaseOnlyWritesToTheUserFolder) {
    Put(Installation(), "installed");
    const fs::path installed = folder_.Path() / "install" / "dati" / "x.dat";
    {
        // At the end of this block the guard restores the folder and the file is closed, so
        // "cache" is on disk before it is read back.
        ReadOnlyFolder read_only(folder_.Path() / "install" / "dati");
        ASSERT_TRUE(read_only.Effective());
        FileHandle file = OpenDataFileInBase(kName, "wb");
        ASSERT_TRUE(file);
        EXPECT_EQ(std::fputs("cache", file.get()), 1);
    }
    EXPECT_EQ(ReadWholeFile(folder_.Path() / "user" / "dati" / "x.dat"), "cache");
    EXPECT_EQ(ReadWholeFile(installed), "installed");

    fs::remove(folder_.Path() / "user" / "dati" / "x.dat");
    // Reading in the base falls back to the installation folder once the user copy is gone.
    EXPECT_EQ(ReadAll(OpenDataFileInBase(kName, "rb")), "installed");
    Put(Removable(0), "r0");
    fs::remove(installed);
    OpenStartupLog();
    // A base-only open ignores the copy in R0, logs nothing and shows no prompt.
    EXPECT_FALSE(OpenDataFileInBase(kName, "rb"));
    CloseStartupLog();
    EXPECT_EQ(Log(), "");
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(DataFiles, AlternatesOnlyTriesRemovableFolders) {
    Put(User(), "user");
    Put(Installation(), "installation");
    OpenStartupLog();
    // The user and installation copies are not looked at.
    EXPECT_FALSE(OpenDataFileInAlternates(kName, "rb"));
    Put(Removable(1), "r1");
    EXPECT_EQ(ReadAll(OpenDataFileInAlternates(kName, "rb")), "r1");
    Put(Removable(0), "r0");
    // R0 is listed first, so once it has the file it is preferred over R1.
    EXPECT_EQ(ReadAll(OpenDataFileInAlternates(kName, "rb")), "r0");
    CloseStartupLog();
    EXPECT_EQ(Log(), "");
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(DataFiles, ResolveFindsUserThenInstallationThenRemovable) {
    Put(Removable(1), "r1");
    EXPECT_EQ(ResolveDataFilePath(kName, false, 0), "");
    // The second argument allows the removable search; the third allows that many prompts, here
    // none, so R1 is found without asking and its index is stored in ResolveDataFileIndex.
    EXPECT_EQ(ResolveDataFilePath(kName, true, 0), Removable(1) + kName);
    EXPECT_EQ(ResolveDataFileIndex, 1);
    // The remembered folder is asked before the list in order.
    Put(Removable(0), "r0");
    // R0 now has the file too, but the remembered index 1 is tried first.
    EXPECT_EQ(ResolveDataFilePath(kName, true, 0), Removable(1) + kName);
    Put(Installation(), "installation");
    EXPECT_EQ(ResolveDataFilePath(kName, false, 0), Installation() + kName);
    Put(User(), "user");
    // The user folder wins over the installation and the remembered removable folder.
    EXPECT_EQ(ResolveDataFilePath(kName, true, 0), User() + kName);
    // A folder counts as existing.
    EXPECT_EQ(ResolveDataFilePath("dati", false, 0), User() + "dati");
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(DataFiles, ResolvePromptsAtMostTheGivenNumberOfTimes) {
    DataFolders.alternatives.clear();
    // No removable folders means no prompt.
    EXPECT_EQ(ResolveDataFilePath(kName, true, 0), "");
    EXPECT_TRUE(boxes_.Shown().empty());

    DataFolders.alternatives = {Removable(0), Removable(1)};
    // Two prompts allowed and both answered without success: two boxes, empty result.
    EXPECT_EQ(ResolveDataFilePath(kName, true, 2), "");
    EXPECT_EQ(boxes_.Shown().size(), 2u);

    boxes_.Answer({IDCANCEL});
    // Cancel stops after one prompt but, unlike the openers, leaves SearchOnCd on; the index is
    // reset to -1.
    EXPECT_EQ(ResolveDataFilePath(kName, true, 5), "");
    EXPECT_EQ(boxes_.Shown().size(), 3u);
    EXPECT_TRUE(SearchOnCd);
    EXPECT_EQ(ResolveDataFileIndex, -1);
}

TEST_F(DataFiles, FindForReadSearchesAsTheOpenerDoes) {
    Put(Installation(), "installation");
    // The installation copy is found while the user folder has none; once the user folder has one,
    // it wins.
    EXPECT_EQ(FindDataFileForRead(kName), Installation() + kName);
    Put(User(), "user");
    EXPECT_EQ(FindDataFileForRead(kName), User() + kName);
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(DataFiles, FindForReadLogsPromptsAndHonoursCancel) {
    OpenStartupLog();
    // OK, still missing, then Cancel: the name is logged as failed, two boxes appear and the
    // removable search is switched off.
    boxes_.Answer({IDOK, IDCANCEL});
    EXPECT_EQ(FindDataFileForRead(kName), "");
    CloseStartupLog();
    EXPECT_EQ(Log(), FailedLine());
    EXPECT_EQ(boxes_.Shown().size(), 2u);
    EXPECT_FALSE(SearchOnCd);
    // Switched off, the removable folders are no longer asked.
    Put(Removable(1), "r1");
    // With the search off, the copy in R1 is not found and no prompt appears.
    EXPECT_EQ(FindDataFileForRead(kName), "");
    EXPECT_EQ(boxes_.Shown().size(), 2u);
    SearchOnCd = true;
    EXPECT_EQ(FindDataFileForRead(kName), Removable(1) + kName);
}

}  // namespace
}  // namespace foundation
