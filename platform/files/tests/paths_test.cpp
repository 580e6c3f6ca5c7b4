/*
 * Tests how names written with backslashes and in any case map onto the files that exist. Found
 * components take the case on disk, an exact match wins, and missing components are lowercased
 * except the last. It also covers the refusal of data names that leave their folder and the choice
 * of program folder from environment variables. It checks that reads fall back to an installation
 * folder while writes stay in the user's folder. Each fixture test runs with a fresh temporary
 * folder as its working directory.
 */
#include "platform/files/paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/testing/temp_folder.h"

namespace fs = std::filesystem;
using testing_support::ReadWholeFile;
using testing_support::TempFolder;

namespace {

// Runs each test inside a fresh folder that serves as the program folder.
class InFolder : public ::testing::Test {
  protected:
    // folder_ exists before SetUp runs, so relative names in the tests resolve inside it once it
    // is the working directory.
    void SetUp() override {
        saved_ = fs::current_path();
        fs::current_path(folder_.Path());
    }
    // Leaves the folder before folder_ is destroyed, and clears the installation folder so no
    // later test inherits it.
    void TearDown() override {
        fs::current_path(saved_);
        platform::SetInstallationFolder({});
    }
    TempFolder folder_;
    fs::path saved_;
};

class ScopedEnv {
  public:
    ScopedEnv(const char* key, const char* value) : key_(key) {
        // The old value is copied because the pointer from getenv may not survive the setenv
        // below.
        if (const char* old = getenv(key)) old_ = old, had_ = true;
        // A null value unsets the variable for the object's lifetime.
        if (value) {
            setenv(key, value, 1);
        } else {
            unsetenv(key);
        }
    }
    ~ScopedEnv() {
        if (had_) {
            setenv(key_, old_.c_str(), 1);
        } else {
            unsetenv(key_);
        }
    }

  private:
    const char* key_;
    std::string old_;
    bool had_ = false;
};

}  // namespace

using ResolvePathTest = InFolder;

TEST_F(ResolvePathTest, MatchesEachComponentWithoutRegardToCase) {
    folder_.Write("dati/sectors.hdr", "x");
    fs::create_directories(folder_.Path() / "dati/incoming");
    folder_.Write("Mixed/Case.Txt", "y");

    struct Case {
        const char* name;
        const char* expected;
    };
    // mixed\case.txt takes the disk case Mixed/Case.Txt. Nowhere\Sub\File.DAT gives
    // nowhere/sub/File.DAT: the missing folders are lowercased but the missing last name keeps its
    // case. A trailing separator stays, while '.', doubled separators and '..' steps are folded
    // away.
    const Case cases[] = {
        {"dati\\Sectors.HDR", "dati/sectors.hdr"},          {"DATI\\incoming\\", "dati/incoming/"},
        {"DATI\\INCOMING\\x.dat", "dati/incoming/x.dat"},   {"mixed\\case.txt", "Mixed/Case.Txt"},
        {"Nowhere\\Sub\\File.DAT", "nowhere/sub/File.DAT"}, {"NEW\\", "new/"},
        {".\\dati\\\\sectors.HDR", "dati/sectors.hdr"},     {"dati/../DATI/SECTORS.hdr", "dati/sectors.hdr"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::ResolvePath(c.name).string(), c.expected) << c.name;
    }
}

TEST_F(ResolvePathTest, ExactNameWinsOverOtherCase) {
    folder_.Write("dati/A.dat", "upper");
    folder_.Write("dati/a.dat", "lower");
    EXPECT_EQ(platform::ResolvePath("dati\\a.dat").string(), "dati/a.dat");
    EXPECT_EQ(platform::ResolvePath("dati\\A.dat").string(), "dati/A.dat");
}

TEST_F(ResolvePathTest, ResolvesAgainstAnotherBase) {
    TempFolder other;
    other.Write("dati/deltat.dat", "z");
    // The result stays relative to the base it was resolved against.
    EXPECT_EQ(platform::ResolvePath("DATI\\DeltaT.DAT", other.Path()).string(), "dati/deltat.dat");
}

TEST_F(ResolvePathTest, AbsolutePathsKeepTheirFolders) {
    folder_.Write("Abs/File.txt", "q");
    fs::path abs = folder_.Path() / "abs" / "file.TXT";
    EXPECT_EQ(platform::ResolvePath(abs.string()), folder_.Path() / "Abs" / "File.txt");
    fs::path missing = folder_.Path() / "NoSuch" / "F.txt";
    // A missing absolute path comes back unchanged, with no lowercasing.
    EXPECT_EQ(platform::ResolvePath(missing.string()), missing);
}

TEST(JoinDataName, RefusesNamesThatLeaveTheirFolder) {
    EXPECT_EQ(platform::JoinDataName("sfondo", "m31.jpg"), "sfondo/m31.jpg");
    // A base that ends with a separator gets none added, and the name's own backslashes are kept.
    EXPECT_EQ(platform::JoinDataName("sfondo\\", "sub\\m31.jpg"), "sfondo\\sub\\m31.jpg");
    EXPECT_EQ(platform::JoinDataName("", "a.dat"), "a.dat");
    // Parent steps, even one that ends back in the folder, are all refused, as are absolute names,
    // drive-letter names and the empty name.
    for (const char* bad : {"../x", "a\\..\\..\\x", "sub/..", "/etc/passwd", "\\x", "C:\\x", "c:x", ""}) {
        EXPECT_FALSE(platform::JoinDataName("dati", bad).has_value()) << bad;
    }
}

using ProgramFolderTest = InFolder;

TEST_F(ProgramFolderTest, FollowsNorvaneHomeThenXdgThenHome) {
    fs::path base = folder_.Path();
    {
        ScopedEnv home("NORVANE_HOME", (base / "nh").c_str());
        EXPECT_EQ(platform::ProgramFolder(), base / "nh");
    }
    // Stays unset until the test ends, so the XDG and HOME checks do not see the first variable.
    ScopedEnv no_home("NORVANE_HOME", nullptr);
    {
        ScopedEnv xdg("XDG_DATA_HOME", (base / "xdg").c_str());
        EXPECT_EQ(platform::ProgramFolder(), base / "xdg" / "norvane");
    }
    ScopedEnv no_xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", (base / "h").c_str());
    EXPECT_EQ(platform::ProgramFolder(), base / "h/.local/share/norvane");
}

TEST_F(ProgramFolderTest, EnteringCreatesTheFolderAndMakesItTheWorkingDirectory) {
    fs::path wanted = folder_.Path() / "user" / "norvane";
    ScopedEnv home("NORVANE_HOME", wanted.c_str());
    std::string error;
    ASSERT_TRUE(platform::EnterProgramFolder(&error)) << error;
    EXPECT_TRUE(fs::is_directory(wanted));
    // Compared canonically because the working directory comes back with links resolved.
    EXPECT_EQ(fs::current_path(), fs::canonical(wanted));
}

TEST_F(ProgramFolderTest, EnteringReportsAFolderThatCannotBeMade) {
    folder_.Write("plainfile", "not a folder");
    ScopedEnv home("NORVANE_HOME", (folder_.Path() / "plainfile" / "sub").c_str());
    std::string error;
    EXPECT_FALSE(platform::EnterProgramFolder(&error));
    // The error names the path, here through the plain file that blocks the folder.
    EXPECT_NE(error.find("plainfile"), std::string::npos);
}

TEST_F(ProgramFolderTest, ReadsFallBackToTheInstallationAndWritesNeverGoThere) {
    TempFolder installation;
    installation.Write("dati/only_installed.dat", "installed");
    installation.Write("dati/both.dat", "installed");
    folder_.Write("dati/both.dat", "user");
    platform::SetInstallationFolder(installation.Path());

    fs::path only = platform::ResolvePathForRead("DATI\\Only_Installed.dat");
    EXPECT_EQ(only, installation.Path() / "dati/only_installed.dat");
    EXPECT_EQ(ReadWholeFile(only), "installed");
    EXPECT_EQ(ReadWholeFile(platform::ResolvePathForRead("dati\\both.dat")), "user");
    // A name found in neither folder resolves in the user's folder.
    EXPECT_EQ(platform::ResolvePathForRead("dati\\missing.dat"), fs::path("dati/missing.dat"));

    fs::path write = platform::ResolvePathForWrite("DATI\\Only_Installed.dat");
    EXPECT_TRUE(write.is_relative());
    // dati exists in the user's folder and matches, while the missing file keeps the case it was
    // given.
    EXPECT_EQ(write, fs::path("dati/Only_Installed.dat"));
}
