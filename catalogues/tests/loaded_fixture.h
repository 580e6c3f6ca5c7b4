#pragma once
// A test that runs on the fixture database, loaded as the program loads it, in the program
// folder of a fresh run; the view at its start values with no aberration.

#include <gtest/gtest.h>

#include <filesystem>

#include "catalogues/sector_database.h"
#include "catalogues/testing/fixture_database.h"
#include "foundation/common/exit_program.h"
#include "foundation/files/data_files.h"
#include "foundation/text/translation.h"
#include "foundation/units/cache_budgets.h"
#include "observer/projection/pointing.h"
#include "observer/projection/projection.h"
#include "observer/projection/view_frame.h"
#include "platform/testing/temp_folder.h"

namespace catalogues_testing {

struct ExitCalled {
    int code;
};

// A copy of the fixture database in the program folder of a fresh run, with the sector
// database at its start values and ExitProgram throwing ExitCalled.
class FixtureFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        fs::copy(SharedFixtureDatabase().folder, folder_.Path(), fs::copy_options::recursive);
        previous_ = fs::current_path();
        fs::current_path(folder_.Path());
        foundation::DataFolders.base = folder_.Path().string() + "/";
        foundation::DataFolders.alternatives.clear();
        foundation::SearchOnCd = false;
        foundation::TranslationLoaded = true;
        foundation::SectorCacheBudget = 1u << 30;
        foundation::SetExitHandler([](int code) { throw ExitCalled{code}; });
        catalogues::InitSectorDatabaseGlobals();
    }
    void TearDown() override {
        catalogues::InitSectorDatabaseGlobals();
        foundation::SetExitHandler({});
        std::filesystem::current_path(previous_);
        foundation::SectorCacheBudget = 0;
        foundation::TranslationLoaded = false;
        foundation::DataFolders = {};
        foundation::SearchOnCd = true;
    }

    const FixtureDatabase& Fixture() const { return SharedFixtureDatabase(); }

    testing_support::TempFolder folder_;
    std::filesystem::path previous_;
};

// The fixture loaded as the program loads it, the view at its start values with no aberration.
class LoadedFixtureTest : public FixtureFolderTest {
  protected:
    void SetUp() override {
        FixtureFolderTest::SetUp();
        observer::SetViewFrameStartValues();
        observer::ViewState.right = {1, 0, 0};
        observer::ViewState.up = {0, 1, 0};
        observer::ViewState.forward = {0, 0, 1};
        observer::SetProjectionStartValues();
        observer::SetPointingStartValues();
        catalogues::LoadStarDatabase();
    }
    void TearDown() override {
        observer::SetCatalogueAccess(nullptr);
        observer::SetPointingStartValues();
        observer::SetProjectionStartValues();
        observer::SetViewFrameStartValues();
        FixtureFolderTest::TearDown();
    }
};

}  // namespace catalogues_testing
