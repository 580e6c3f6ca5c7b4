/*
 * Tests the projection dialog against in-memory controls and the globals AutoProjection and
 * ProjectionKind. SetupWindow checks the radio button for the stored choice, Choose simulates a
 * pick, and CmOk or CmCancel ends the dialog. Night vision goes through fake DialogServices hooks.
 * Each switch logs the globals at that moment, so a test can see what had already been stored.
 */
#include "observer/projection/projection_dialog.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/controls/testing/memory_dialog_controls.h"
#include "foundation/globals/testing/program_globals_testing.h"
#include "observer/dialogs/dialog_services.h"
#include "observer/projection/projection.h"

namespace observer {
namespace {

class ProjectionDialogTest : public foundation::globals_testing::ProgramGlobalsTest {
  protected:
    void SetUp() override {
        ProgramGlobalsTest::SetUp();
        DialogServices.nightVisionOn = [this] { return night_; };
        DialogServices.setNightVision = [this](bool on) {
            // The projection is stored before night vision switches.
            calls_.push_back({on, AutoProjection, ProjectionKind});
            night_ = on;
        };
    }
    void TearDown() override {
        // Drops the hooks, whose lambdas capture this fixture, before the fixture goes away.
        ResetDialogServices();
        ProgramGlobalsTest::TearDown();
    }
    // Exactly one of the five radio buttons ends up checked, as a user click would leave them,
    // before the selection-change handler runs.
    void Choose(int32_t position) {
        for (int32_t i = 0; i < 5; ++i) controls_.SetChecked(TProjectionDialog::kRadioIds[i], i == position);
        dialog_.EvSelectionChanged();
    }
    struct Call {
        bool on;
        int32_t autoProjection;
        int32_t kind;
    };
    bool night_ = false;
    std::vector<Call> calls_;
    foundation::MemoryDialogControls controls_;
    TProjectionDialog dialog_{controls_};
};

// Automatic wins over the stored kind: with kind 3 it is still control 705 that is checked, at
// position 4.
TEST_F(ProjectionDialogTest, AutomaticIsCheckedWhateverTheKind) {
    AutoProjection = 1;
    ProjectionKind = 3;
    dialog_.SetupWindow();
    EXPECT_TRUE(controls_.Checked(705));
    EXPECT_FALSE(controls_.Checked(704));
    EXPECT_EQ(dialog_.Position(), 4);
}

TEST_F(ProjectionDialogTest, KindIsCheckedWithoutAutomatic) {
    AutoProjection = 0;
    ProjectionKind = 2;
    dialog_.SetupWindow();
    EXPECT_TRUE(controls_.Checked(703));
    EXPECT_FALSE(controls_.Checked(705));
}

TEST_F(ProjectionDialogTest, OkStoresTheChoice) {
    struct Case {
        int32_t position;
        int32_t autoProjection;
        int32_t kind;
    };
    // Each round starts from kind 2, not automatic. Choosing position 4 stores automatic with kind
    // 0; the other positions store their own number as the kind.
    for (Case c : {Case{4, 1, 0}, Case{1, 0, 1}, Case{0, 0, 0}, Case{3, 0, 3}}) {
        AutoProjection = 0;
        ProjectionKind = 2;
        dialog_.SetupWindow();
        Choose(c.position);
        dialog_.CmOk();
        EXPECT_EQ(AutoProjection, c.autoProjection) << c.position;
        EXPECT_EQ(ProjectionKind, c.kind) << c.position;
    }
    // Control 203 is never checked here and night vision starts off, so no switch is made.
    EXPECT_TRUE(calls_.empty()) << "night vision was left alone";
}

TEST_F(ProjectionDialogTest, NightVisionSwitchesAfterTheProjectionIsStored) {
    AutoProjection = 0;
    ProjectionKind = 0;
    dialog_.SetupWindow();
    Choose(1);
    // Checking control 203 makes CmOk switch night vision on.
    controls_.SetChecked(203, true);
    dialog_.CmOk();
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_TRUE(calls_[0].on);
    EXPECT_EQ(calls_[0].autoProjection, 0);
    EXPECT_EQ(calls_[0].kind, 1);
}

TEST_F(ProjectionDialogTest, CancelChangesNothing) {
    AutoProjection = 1;
    ProjectionKind = 2;
    dialog_.SetupWindow();
    Choose(1);
    controls_.SetChecked(203, true);
    // Cancel discards both the radio choice and the night-vision request.
    dialog_.CmCancel();
    EXPECT_EQ(AutoProjection, 1);
    EXPECT_EQ(ProjectionKind, 2);
    EXPECT_TRUE(calls_.empty());
}

}  // namespace
}  // namespace observer
