/*
 * Tests KeyValueFile load and save against files in a temporary folder. Later duplicate keys
 * override earlier ones, and empty values remove a key. Comments, lone keys and malformed lines
 * are skipped. Saves are written one pair per line in byte order of the keys. Awkward text must
 * survive a round trip, and a failed save must leave the old file in place with no extra file
 * beside it.
 */
#include "foundation/text/key_value_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/read_only_folder.h"
#include "platform/testing/temp_folder.h"

namespace foundation {
namespace {

using testing_support::ReadOnlyFolder;
using testing_support::ReadWholeFile;
using testing_support::TempFolder;
namespace fs = std::filesystem;

class KeyValueFiles : public ::testing::Test {
  protected:
    // Builds a path inside the temporary folder, defaulting to "desc.dat".
    std::string Path(const std::string& name = "desc.dat") const { return (folder_.Path() / name).string(); }
    TempFolder folder_;
};

TEST_F(KeyValueFiles, LaterLinesWinAndEmptyValuesAreDropped) {
    // M42's empty value keeps it out of AllPairs, and Get on an absent key gives "".
    folder_.Write("desc.dat", "\"M31\" = \"Andromeda\"\n\"M31\" = \"Galaxy\"\n\"M42\" = \"\"\n");
    KeyValueFile file;
    ASSERT_TRUE(file.Load(Path()));
    EXPECT_EQ(file.AllPairs(), (KeyValueFile::Pairs{{"M31", "Galaxy"}}));
    EXPECT_EQ(file.Get("M31"), "Galaxy");
    EXPECT_EQ(file.Get("M42"), "");
}

TEST_F(KeyValueFiles, SkipsCommentsKeysAloneMalformedLinesAndAByteOrderMark) {
    // The line that begins with the byte order mark is expected to be dropped. The CRLF line and
    // the final line without a newline must both parse.
    folder_.Write("desc.dat",
                  "\xEF\xBB\xBF\"first\" = \"lost\"\n# comment\n\n\"alone\"\nnot a pair\n"
                  "\"M1\" = \"Crab\"\r\n\"M2\" = \"Globular\"");
    KeyValueFile file;
    ASSERT_TRUE(file.Load(Path()));
    EXPECT_EQ(file.AllPairs(), (KeyValueFile::Pairs{{"M1", "Crab"}, {"M2", "Globular"}}));
}

TEST_F(KeyValueFiles, SetRemovesOnEmptyValueAndIgnoresEmptyKey) {
    KeyValueFile file;
    file.Set("M31", "Galaxy");
    file.Set("", "nothing");
    file.Set("M42", "Orion");
    file.Set("M31", "");
    EXPECT_EQ(file.AllPairs(), (KeyValueFile::Pairs{{"M42", "Orion"}}));
    ASSERT_TRUE(file.Save(Path()));
    EXPECT_EQ(ReadWholeFile(Path()), "\"M42\" = \"Orion\"\n");
}

TEST_F(KeyValueFiles, SaveWritesOneLineAPairInBytewiseKeyOrder) {
    KeyValueFile file;
    file.Set("b", "2");
    file.Set("a", "b");
    file.Set("B", "1");
    ASSERT_TRUE(file.Save(Path()));
    // Uppercase "B" sorts before "a" because keys are compared by byte value.
    EXPECT_EQ(ReadWholeFile(Path()), "\"B\" = \"1\"\n\"a\" = \"b\"\n\"b\" = \"2\"\n");
}

TEST_F(KeyValueFiles, MissingFileKeepsThePairs) {
    KeyValueFile file;
    file.Set("M31", "Galaxy");
    EXPECT_FALSE(file.Load(Path("missing.dat")));
    EXPECT_EQ(file.Get("M31"), "Galaxy");
}

TEST_F(KeyValueFiles, AwkwardTextRoundTrips) {
    // Quotes, backslashes, newlines, CR, tab, multibyte UTF-8 and "=" inside keys and values must
    // come back unchanged after Save then Load.
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"say \"hi\"", "back\\slash"},
        {"two\nlines", "cr\r and tab\t"},
        {"Citt\xC3\xA0", "\xE2\x98\x85 \xF0\x9F\x8C\x8C"},
        {"=", " = \"x\" = "},
    };
    KeyValueFile file;
    for (const auto& [key, value] : pairs) file.Set(key, value);
    ASSERT_TRUE(file.Save(Path()));
    KeyValueFile again;
    ASSERT_TRUE(again.Load(Path()));
    EXPECT_EQ(again.AllPairs(), file.AllPairs());
}

TEST_F(KeyValueFiles, FailedSaveKeepsTheOldFile) {
    fs::create_directories(folder_.Path() / "i18n");
    const std::string path = Path("i18n/desc-en-US.dat");
    const std::string old = "\"M31\" = \"Andromeda\"\n";
    folder_.Write("i18n/desc-en-US.dat", old);
    KeyValueFile file;
    file.Set("M42", std::string(100000, 'x'));
    {
        ReadOnlyFolder read_only(folder_.Path() / "i18n");
        // ASSERT stops the test where the folder could not be made read-only, since the
        // expectations would then prove nothing.
        ASSERT_TRUE(read_only.Effective());
        EXPECT_FALSE(file.Save(path));
    }
    EXPECT_EQ(ReadWholeFile(path), old);
    std::vector<std::string> names;
    // Listing the folder checks that the failed save left no other file next to the original.
    for (const fs::directory_entry& e : fs::directory_iterator(folder_.Path() / "i18n")) {
        names.push_back(e.path().filename());
    }
    EXPECT_EQ(names, std::vector<std::string>{"desc-en-US.dat"});
}

}  // namespace
}  // namespace foundation
