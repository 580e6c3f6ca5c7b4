// The text files the program loads and writes back, facing files it cannot read whole: nothing
// is loaded from them and nothing is saved over them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/common/strtoken.h"
#include "foundation/text/history_list.h"
#include "foundation/text/key_value_file.h"
#include "foundation/text/translation.h"
#include "platform/files/paths.h"
#include "platform/testing/odd_files.h"
#include "platform/testing/temp_folder.h"

namespace foundation {
namespace {

using testing_support::FifoWatchdog;
using testing_support::ReadWholeFile;
using testing_support::TempFolder;
namespace fs = std::filesystem;

// What stands at the path, and whether it is still there as it was.
struct Unreadable {
    // Intact compares this label as text, so the labels in SetUp must be exactly "a folder" and "a
    // FIFO". Any other label is judged by the symbolic-link check.
    const char* what;
    fs::path path;
    // True only while the path still holds the same kind of entry. If a save replaced it with a
    // regular file, this turns false.
    bool Intact() const {
        // symlink_status examines a link itself rather than what it points to, so the read-error
        // case can be checked as a link.
        const fs::file_status status = fs::symlink_status(path);
        if (std::string(what) == "a folder") return fs::is_directory(status);
        if (std::string(what) == "a FIFO") return fs::is_fifo(status);
        // The read-error case counts as intact only while it is a symbolic link whose target reads
        // exactly "/proc/self/mem".
        return fs::is_symlink(status) && fs::read_symlink(path) == "/proc/self/mem";
    }
};

class UnreadableFiles : public ::testing::Test {
  protected:
    // Each test gets fresh entries inside its own folder_. Every name ends in ".txt", so the name
    // alone gives no hint that the path is not a plain file.
    void SetUp() override {
        cases_ = {
            {"a read error", testing_support::MakeReadErrorAt(folder_.Path() / "read-error.txt")},
            {"a FIFO", testing_support::MakeFifoAt(folder_.Path() / "fifo.txt")},
            {"a folder", testing_support::MakeFolderAt(folder_.Path() / "folder.txt")},
        };
    }
    TempFolder folder_;
    std::vector<Unreadable> cases_;
};

TEST_F(UnreadableFiles, KeyValueFileKeepsItsPairsAndNeverSavesOverThem) {
    const std::string good = folder_.Write("good.dat", "\"M31\" = \"Andromeda\"\n").string();
    // Created before the loop so it covers every Load and Save aimed at the FIFO. Fired() at the
    // end reports a reader that blocked there.
    FifoWatchdog watchdog(folder_.Path() / "fifo.txt");
    for (const Unreadable& c : cases_) {
        SCOPED_TRACE(c.what);
        KeyValueFile file;
        // Loading the good file first gives the object pairs that the failed Load must not drop.
        ASSERT_TRUE(file.Load(good));
        EXPECT_FALSE(file.Load(c.path.string()));
        EXPECT_EQ(file.Get("M31"), "Andromeda") << "the pairs before stay";
        // After Set, the contents differ from what was loaded, so the refused Save has real data
        // it could have written.
        file.Set("M42", "Orion");
        EXPECT_FALSE(file.Save(c.path.string()));
        EXPECT_TRUE(c.Intact());
        // A successful save elsewhere shows the refusal belongs to the unreadable path and does
        // not linger in the object.
        EXPECT_TRUE(file.Save(good)) << "other files are written as before";
    }
    EXPECT_FALSE(watchdog.Fired()) << "a reader blocked on the FIFO";
}

TEST_F(UnreadableFiles, KeyValueFileSavesAgainOnceTheFileReads) {
    const fs::path path = folder_.Path() / "desc.dat";
    fs::create_directories(path);
    KeyValueFile file;
    EXPECT_FALSE(file.Load(path.string()));
    file.Set("a", "b");
    EXPECT_FALSE(file.Save(path.string()));
    // Once the folder is gone the path becomes a missing file, which is handled differently from
    // an unreadable one.
    fs::remove(path);
    // A missing file fails Load just as the folder did, yet the Save below succeeds. So only an
    // existing path that cannot be read blocks saving.
    EXPECT_FALSE(file.Load(path.string())) << "missing";
    EXPECT_TRUE(file.Save(path.string())) << "a missing file is made";
    // The file holds the single pair set after the failed loads, in the key-value line form.
    EXPECT_EQ(ReadWholeFile(path), "\"a\" = \"b\"\n");
}

TEST_F(UnreadableFiles, HistoryListNeverSavesOverAFileItCouldNotRead) {
    FifoWatchdog watchdog(folder_.Path() / "fifo.txt");
    for (const Unreadable& c : cases_) {
        SCOPED_TRACE(c.what);
        {
            // The constructor loads from the path, and the inner braces end the list's life before
            // Intact runs. That way, a write from the destructor would also be caught.
            HistoryList list(10, c.path.string());
            EXPECT_TRUE(list.Entries().empty());
            list.Add("M31");
            EXPECT_FALSE(list.Save(c.path.string()));
        }  // nor on destruction
        EXPECT_TRUE(c.Intact());
    }
    EXPECT_FALSE(watchdog.Fired()) << "a reader blocked on the FIFO";
}

TEST_F(UnreadableFiles, HistoryListLoadKeepsTheList) {
    HistoryList list(10, folder_.Write("h.txt", "M31\nM42\n").string());
    for (const Unreadable& c : cases_) {
        SCOPED_TRACE(c.what);
        // Each failing Load returns false and leaves the two entries loaded by the constructor in
        // place.
        EXPECT_FALSE(list.Load(c.path.string()));
        EXPECT_EQ(list.Entries(), (std::vector<std::string>{"M31", "M42"}));
    }
}

TEST_F(UnreadableFiles, TranslationKeepsThePreviousTexts) {
    const fs::path previous_folder = fs::current_path();
    // The current folder is switched so the relative name "it.trnmap" resolves inside the
    // temporary folder. Both the folder and the map are put back at the end.
    fs::current_path(folder_.Path());
    const TranslationPairs previous_map = TranslationMap;
    // Builds the file with its check code, so the verifying load below accepts it.
    const std::string text = SignedTranslationText(kLanguageNameKey, "Italiano", {{"Message", "Messaggio"}});
    folder_.Write("it.trnmap", text);
    ASSERT_TRUE(LoadTranslationFile("it.trnmap", true));
    FifoWatchdog watchdog(folder_.Path() / "fifo.txt");
    for (const Unreadable& c : cases_) {
        SCOPED_TRACE(c.what);
        // Even without verification, reading an unreadable path gives no pairs.
        EXPECT_FALSE(ReadTranslationFile(c.path.string(), false).has_value());
        EXPECT_FALSE(LoadTranslationFile(c.path.string(), true));
        EXPECT_EQ(TranslationMap.at("Message"), u"Messaggio");
        // An unreadable path yields an empty language name instead of an error.
        EXPECT_EQ(ReadLanguageName(c.path.string()), "");
    }
    EXPECT_FALSE(watchdog.Fired()) << "a reader blocked on the FIFO";
    // The global map is shared by every test, so it is restored before the folder is switched
    // back.
    TranslationMap = previous_map;
    fs::current_path(previous_folder);
}

// A name the user gave is a file of that name, "::" and all, never a reference into another file.
TEST_F(UnreadableFiles, UserNamesWithTwoColonsAreFilesOfTheirOwn) {
    const std::string inner = "\"M31\" = \"inside\"\n";
    // "box" holds four bytes and then a valid pair. A reader that treated "::4" as an offset into
    // "box" would find M31 there.
    folder_.Write("box", "abcd" + inner);
    const std::string name = (folder_.Path() / "box::4").string();

    KeyValueFile file;
    // No file is literally named "box::4" yet, so Load must fail instead of reaching into "box".
    EXPECT_FALSE(file.Load(name)) << "no such file";
    file.Set("M42", "Orion");
    ASSERT_TRUE(file.Save(name));
    EXPECT_EQ(ReadWholeFile(folder_.Path() / "box::4"), "\"M42\" = \"Orion\"\n");
    KeyValueFile reloaded;
    ASSERT_TRUE(reloaded.Load(name));
    // Only the pair set here comes back; nothing from "box" leaks in.
    EXPECT_EQ(reloaded.AllPairs(), (KeyValueFile::Pairs{{"M42", "Orion"}}));

    const std::string history = (folder_.Path() / "box::0").string();
    {
        // The list loads nothing from "box::0" and writes its entry when destroyed at the closing
        // brace, as the read below shows.
        HistoryList list(10, history);
        EXPECT_TRUE(list.Entries().empty());
        list.Add("NGC 7000");
    }
    EXPECT_EQ(ReadWholeFile(folder_.Path() / "box::0"), "NGC 7000\n");
    // The file whose name is the part before "::" is left byte for byte as written.
    EXPECT_EQ(ReadWholeFile(folder_.Path() / "box"), "abcd" + inner);
}

}  // namespace
}  // namespace foundation
