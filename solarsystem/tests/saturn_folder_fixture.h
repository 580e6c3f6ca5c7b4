#pragma once
// Tests of the Saturn series file: the body table at its start values, the program folder a
// fresh temporary folder holding dati/sat_sat.dat and start.log, and nothing read from the
// build's own data folder (which holds the shipped file).

#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <string>

#include "foundation/files/data_files.h"
#include "foundation/files/startup_log.h"
#include "platform/files/paths.h"
#include "platform/testing/temp_folder.h"
#include "solarsystem/bodies/tests/body_test_support.h"

namespace solarsystem::testing {

class SaturnFolderTest : public BodyTest {
  protected:
    void SetUp() override {
        BodyTest::SetUp();
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_.Path());
        foundation::InitDataFileGlobals();
        foundation::DataFolders.base = folder_.Path().string() + "/";
        foundation::DataFolders.alternatives = {};
        platform::SetInstallationFolder(folder_.Path());
        foundation::OpenStartupLog();
    }
    void TearDown() override {
        foundation::CloseStartupLog();
        foundation::InitDataFileGlobals();
        platform::SetInstallationFolder({});
        std::filesystem::current_path(previous_);
        BodyTest::TearDown();
    }
    // Writes `bytes` as the series file.
    void Write(std::span<const unsigned char> bytes) const {
        std::filesystem::create_directories(folder_.Path() / "dati");
        std::ofstream out(folder_.Path() / "dati" / "sat_sat.dat", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::string Log() const {
        std::ifstream in(folder_.Path() / "start.log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    ::testing_support::TempFolder folder_;
    std::filesystem::path previous_;
};

}  // namespace solarsystem::testing
