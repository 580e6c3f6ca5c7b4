// The main function of every test program: the tests run in a temporary folder that stands in
// for the user's home, data and settings folders and the program folder, and start from the
// start values of the program-wide globals.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "foundation/globals/testing/program_globals_testing.h"
#include "platform/testing/temp_folder.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    testing_support::TempFolder home;
    namespace fs = std::filesystem;
    const fs::path& root = home.Path();
    for (const char* sub : {"home", "config", "data", "cache", "program", "work"}) {
        fs::create_directories(root / sub);
    }
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    setenv("NORVANE_HOME", (root / "program").c_str(), 1);
    fs::current_path(root / "work");
    ::testing::AddGlobalTestEnvironment(new foundation::globals_testing::ProgramGlobalsEnvironment);
    int result = RUN_ALL_TESTS();
    fs::current_path(fs::temp_directory_path());
    return result;
}
