/*
 * Tests the horizon editor dialog and its helpers. These cover the conversion between screen
 * pixels and logical units, editing the point list with the mouse, the landscape preview pixels,
 * the axis labels, the tab cycle, and the OK, Cancel, load and save commands of THorizonWindow.
 * The fixture swaps the landscape renderer and the dialog services for recording fakes and points
 * the data folder at the working folder, so each command's effect on files, globals and message
 * boxes can be checked. Editor tests call Open() first, because SetupWindow sets up the controls
 * that the later calls and assertions read. Message boxes are matched by their index in the order
 * they were shown.
 */
#include "observer/horizon/horizon_editor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/controls/testing/memory_dialog_controls.h"
#include "foundation/files/data_files.h"
#include "foundation/globals/testing/program_globals_testing.h"
#include "foundation/text/testing/scripted_message_boxes.h"
#include "foundation/text/translation.h"
#include "foundation/text/utf_conversion.h"
#include "observer/dialogs/dialog_services.h"
#include "observer/projection/pointing.h"
#include "platform/files/paths.h"
#include "platform/testing/temp_folder.h"

namespace observer {
namespace {

// Fake renderer: Texture hands back whatever width, height, exponent and pixels the test stored,
// and each FreeTexturePixels call is counted as a reload; the other hooks do nothing.
class RecordingRenderer : public LandscapeRenderer {
  public:
    TextureImage Texture(int32_t) const override {
        return {static_cast<uint32_t>(width), static_cast<uint32_t>(height), exponent, pixels};
    }
    void FreeTexturePixels(int32_t) override { ++reloads; }
    void SubtractTextureMemory(uint64_t) override {}
    void EnsureTextureLoaded(int32_t) override {}
    void SetMeshRefraction(bool) override {}
    void BuildSphereZoneMesh(LandscapeModel, const SphereZone&) override {}
    int reloads = 0;
    int width = 0, height = 0;
    uint32_t exponent = 0;
    std::vector<uint32_t> pixels;
};

class HorizonEditorTest : public foundation::globals_testing::ProgramGlobalsTest {
  protected:
    void SetUp() override {
        ProgramGlobalsTest::SetUp();
        foundation::TranslationLoaded = true;
        // The program folder is the working folder of the test.
        home_ = std::filesystem::current_path();
        // The trailing slash lets "dati/horizon.png" resolve under the working folder, which is
        // where the tests expect the editor to read and write the landscape picture.
        foundation::DataFolders.base = home_.string() + "/";
        platform::SetInstallationFolder(installation_.Path());
        // Removing and recreating the folder means no horizon.png or .bak file is left over from
        // an earlier test.
        std::filesystem::remove_all(home_ / "dati");
        std::filesystem::create_directories(home_ / "dati");
        SetLandscapeRenderer(&renderer_);
        // Each profile handed to the chart is recorded, so tests can compare built_.back() with
        // the points they expect to be drawn.
        DialogServices.buildHorizonProfile = [this](const std::vector<HorizonPoint>& p) {
            built_.push_back(p);
        };
        // The fake PNG loader accepts any file that starts with the 8-byte PNG signature and
        // yields a 1 x 1 picture. A missing or shorter file leaves head all zeros, so it is
        // refused like any other content.
        DialogServices.loadPngFile = [](const std::string& path, PngPicture& picture) {
            std::ifstream in(path, std::ios::binary);
            std::string head(8, '\0');
            in.read(head.data(), 8);
            if (head != "\x89PNG\r\n\x1a\n") return false;
            picture.width = picture.height = 1;
            picture.pixels = {0};
            return true;
        };
    }
    // The renderer is unset and the services are reset before the base class restores the program
    // globals.
    void TearDown() override {
        SetLandscapeRenderer(nullptr);
        ResetDialogServices();
        platform::SetInstallationFolder({});
        ProgramGlobalsTest::TearDown();
    }
    std::string UserFile(const std::string& name) { return (home_ / name).string(); }
    std::string Read(const std::string& name) {
        std::ifstream in(UserFile(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    THorizonWindow& Open() {
        editor_.SetupWindow();
        return editor_;
    }
    // An index past the boxes shown gives an empty string, so a message that never appeared fails
    // the comparison instead of indexing out of range.
    std::string Message(size_t i) const {
        return i < boxes_.Shown().size() ? foundation::WideToUtf8(boxes_.Shown()[i].text) : "";
    }

    std::filesystem::path home_;
    testing_support::TempFolder installation_;
    foundation::ScriptedMessageBoxes boxes_;
    RecordingRenderer renderer_;
    std::vector<std::vector<HorizonPoint>> built_;
    foundation::MemoryDialogControls controls_;
    // Members are built in declaration order, so controls_ exists before editor_ takes it in its
    // constructor.
    THorizonWindow editor_{controls_};
};

const PointWindowTransform kScreen{720, 360};  // 5 logical units per pixel across and down

// With 5 units per pixel, 144 px becomes 720 and 180 px becomes 900; logical 901 maps back to
// pixel 180, so the screen conversion truncates 180.2. A zero-size window gives 0.
TEST(PointWindowTransforms, BothWays) {
    EXPECT_EQ(kScreen.LogicalX(144), 720);
    EXPECT_EQ(kScreen.LogicalY(180), 900);
    EXPECT_EQ(kScreen.ScreenX(3600), 720);
    EXPECT_EQ(kScreen.ScreenY(901), 180);
    EXPECT_EQ((PointWindowTransform{0, 0}).LogicalX(10), 0);
}

// While showHorizonLine is off, both clicks are ignored. Then (100, 100) gives azimuth 500 and
// altitude 500, which replaces the altitude of the existing point at 500. (40, 170) gives azimuth
// 200 and altitude 850, inserted between 100 and 500. (700, 170) is appended as 3500.
TEST(PointWindowClicks, LeftMovesOrInsertsRightRemovesNearby) {
    TPointWindow w;
    w.points = {{100, 800}, {500, 900}};
    EXPECT_FALSE(w.LeftClick(kScreen, 20, 20)) << "horizon line off";
    EXPECT_FALSE(w.RightClick(kScreen, 20, 160));
    w.showHorizonLine = true;
    EXPECT_TRUE(w.LeftClick(kScreen, 100, 100));  // azimuth 500: moves that point
    EXPECT_EQ(w.points, (std::vector<HorizonPoint>{{100, 800}, {500, 500}}));
    EXPECT_TRUE(w.LeftClick(kScreen, 40, 170));  // azimuth 200: inserted in order
    EXPECT_EQ(w.points, (std::vector<HorizonPoint>{{100, 800}, {200, 850}, {500, 500}}));
    EXPECT_TRUE(w.LeftClick(kScreen, 700, 170));
    EXPECT_EQ(w.points.back(), (HorizonPoint{3500, 850}));
    // The point (100, 800) sits at pixel (20, 160). An offset of 3 across and 1 down is refused,
    // while 3 across alone removes the point.
    EXPECT_FALSE(w.RightClick(kScreen, 20 + 3, 160 + 1)) << "farther than 3 pixels";
    EXPECT_EQ(w.points.size(), 4u);
    EXPECT_TRUE(w.RightClick(kScreen, 20 + 3, 160));
    EXPECT_EQ(w.points, (std::vector<HorizonPoint>{{200, 850}, {500, 500}, {3500, 850}}));
}

// A picture pixel with top byte 0xFF becomes the sky colour, whose bytes from lowest up are 127,
// 63, 0 and 255. Other pixels have each byte scaled by 255/256, so 0x30 = 48 becomes 47 = 0x2F.
TEST(LandscapePreview, PixelFormula) {
    uint32_t sky = PreviewPixel(0xFF000000u);
    EXPECT_EQ(sky & 0xFF, 127u);
    EXPECT_EQ((sky >> 8) & 0xFF, 63u);
    EXPECT_EQ((sky >> 16) & 0xFF, 0u);
    EXPECT_EQ(sky >> 24, 255u);
    EXPECT_EQ(PreviewPixel(0x00102030u), 0x000F1F2Fu) << "opaque ground keeps its colour, x 255/256";
    EXPECT_EQ(PreviewPixel(0), 0u);
}

TEST(LandscapePreview, RowsAboveThePictureAreSkyAndBelowItBlack) {
    // 8 x 2 picture of one green: the band covers the middle rows only.
    std::vector<uint32_t> pixels(16, 0x0000FF00u);
    // An 8 x 2 picture with exponent 3 gives a 1024 x 512 preview: row 0 is sky, the last row is
    // 0, and only the middle rows take the picture's colour.
    auto preview = BuildLandscapePreview({8, 2, 3, pixels});
    ASSERT_EQ(preview.size(), 1024u * 512u);
    EXPECT_EQ(preview[0], PreviewPixel(0xFF000000u));
    EXPECT_EQ(preview[511u * 1024u], 0u);
    // c = i * 4 / 512 + 1 - 2 is 0 or 1 for i 128 to 383.
    EXPECT_EQ(preview[200u * 1024u + 5], PreviewPixel(0x0000FF00u));
    // An empty picture yields no preview at all, rather than an all-sky one.
    EXPECT_TRUE(BuildLandscapePreview({0, 0, 0, {}}).empty());
}

// For a 750 x 500 window there are 37 azimuth labels, 20 px apart from x 5 to x 725, and
// neighbouring labels alternate between rows 422 and 437. A window 30 px wide puts every label at
// x 5.
TEST(HorizonLabels, PositionsAndAZeroWidth) {
    auto azimuth = AzimuthLabels(750, 500);
    ASSERT_EQ(azimuth.size(), 37u);
    EXPECT_EQ(azimuth[0].x, 5);
    EXPECT_EQ(azimuth[36].x, 725);
    EXPECT_EQ(azimuth[0].y, 422);
    EXPECT_EQ(azimuth[1].y, 437);
    for (const HorizonLabel& l : AzimuthLabels(30, 500)) EXPECT_EQ(l.x, 5);
    auto altitude = AltitudeLabels(750, 500);
    EXPECT_EQ(altitude.front().value, 90);
    EXPECT_EQ(altitude.back().value, -90);
    EXPECT_EQ(altitude.back().y, 420);
    EXPECT_EQ(altitude.front().x, 727);
}

// Starting from 202, ten steps visit each listed control once and come back to 202; an id outside
// the cycle restarts it at 202.
TEST(HorizonTabCycle, VisitsTheControlsInOrder) {
    std::vector<int32_t> seen;
    int32_t id = 202;
    for (int i = 0; i < 10; ++i) seen.push_back(id = THorizonWindow::NextInTabCycle(id));
    EXPECT_EQ(seen, (std::vector<int32_t>{603, 602, 601, 201, 606, 607, 604, 605, 9, 202}));
    EXPECT_EQ(THorizonWindow::NextInTabCycle(12345), 202);
}

// HorizonFlags starts with the foreign bit 0x100 and the azimuth-label bit. Checking 201 and 202
// and clearing 203, then pressing OK, stores the clicked point and sets ShowHorizonLine. It leaves
// only 0x100 plus kHorizonLandscapeShown in the flags, and reloads the texture once.
TEST_F(HorizonEditorTest, OkWritesPointsSwitchesAndKeepsOtherFlagBits) {
    HorizonFlags = 0x100 | kHorizonAzimuthLabels;
    Open();
    EXPECT_FALSE(controls_.Shown(203));
    EXPECT_TRUE(controls_.Checked(203));
    controls_.SetChecked(202, true);
    controls_.SetChecked(201, true);
    controls_.SetChecked(203, false);
    // ApplyChecks passes the changed checks to the editor before the click and before OK.
    editor_.ApplyChecks();
    editor_.Points().LeftClick(kScreen, 100, 100);
    editor_.CmOk();
    EXPECT_EQ(HorizonPoints, (std::vector<HorizonPoint>{{500, 500}}));
    EXPECT_EQ(ShowHorizonLine, 1);
    EXPECT_EQ(HorizonFlags, 0x100u | kHorizonLandscapeShown);
    EXPECT_EQ(renderer_.reloads, 1) << "switched on: reloaded";
    EXPECT_EQ(RedrawPending, 1);
    ASSERT_FALSE(built_.empty());
    EXPECT_EQ(built_.back(), HorizonPoints);
    // Already on: not reloaded again.
    Open();
    editor_.CmOk();
    EXPECT_EQ(renderer_.reloads, 1);
}

// LoadLandscape copies the chosen file over dati/horizon.png, records its path, checks 201 and
// leaves no .bak file behind. Cancel then puts back the old bytes, the old path and the stored
// points, and redraws the chart from them.
TEST_F(HorizonEditorTest, CancelAfterLoadLandscapeRestoresThePicture) {
    Write(UserFile("dati/horizon.png"), "\x89PNG\r\n\x1a\nold");
    LandscapeFileName = "/somewhere/old.png";
    HorizonPoints = {{10, 20}};
    Open();
    editor_.Points().points.clear();
    std::string chosen = UserFile("new::12.png");  // ':' is a plain character here
    Write(chosen, "\x89PNG\r\n\x1a\nnew");
    editor_.LoadLandscape(chosen);
    EXPECT_EQ(Read("dati/horizon.png"), "\x89PNG\r\n\x1a\nnew");
    EXPECT_EQ(LandscapeFileName, chosen);
    EXPECT_TRUE(controls_.Checked(201));
    EXPECT_FALSE(std::filesystem::exists(UserFile("dati/horizon.png.bak")));
    editor_.CmCancel();
    EXPECT_EQ(Read("dati/horizon.png"), "\x89PNG\r\n\x1a\nold");
    EXPECT_EQ(LandscapeFileName, "/somewhere/old.png");
    EXPECT_EQ(editor_.Points().points, HorizonPoints);
    EXPECT_EQ(built_.back(), HorizonPoints);
}

// A file without the PNG signature is refused with message 40390 before anything is copied.
TEST_F(HorizonEditorTest, FailedLoadLandscape) {
    Write(UserFile("dati/horizon.png"), "\x89PNG\r\n\x1a\nold");
    Open();
    std::string not_png = UserFile("picture.png");
    Write(not_png, "GIF89a");
    editor_.LoadLandscape(not_png);
    EXPECT_EQ(Message(0), "$TNF$40390$Invalid PNG landscape");
    // A picture that decodes but cannot be copied: the old one comes back from ".bak".
    DialogServices.loadPngFile = [](const std::string&, PngPicture&) { return true; };
    editor_.LoadLandscape(UserFile("missing.png"));
    EXPECT_EQ(Message(1), "$TNF$40391$Unable to use this file");
    EXPECT_EQ(Read("dati/horizon.png"), "\x89PNG\r\n\x1a\nold");
    // Only a successful load sets LandscapeFileName, so after two failures it is still empty.
    EXPECT_TRUE(LandscapeFileName.empty());
}

// A profile with the wrong tag gives 40373 and leaves the points as they were. A good profile
// replaces the points, is sent to the chart and checks 202. A missing file gives 40218 and a
// folder that does not exist gives 40213. setLastFolder is called on every one of the five load
// and save calls, the failed ones included.
TEST_F(HorizonEditorTest, LoadAndSaveProfiles) {
    std::vector<HorizonPoint> saved{{0, 900}, {1800, 850}};
    HorizonPoints = {{1, 2}};
    Open();
    editor_.Points().points = saved;
    std::string path = UserFile("mine.ori");
    std::vector<std::string> folders;
    DialogServices.setLastFolder = [&](const std::string& p) { folders.push_back(p); };
    editor_.SaveProfile(path);
    EXPECT_TRUE(boxes_.Shown().empty());
    std::string bad = UserFile("bad.ori");
    Write(bad, "HORIZONTE and more");
    editor_.Points().points = {{7, 7}};
    editor_.LoadProfile(bad);
    EXPECT_EQ(Message(0), "$TNF$40373$This is an invalid horizon file");
    EXPECT_EQ(editor_.Points().points, (std::vector<HorizonPoint>{{7, 7}}));
    editor_.LoadProfile(path);
    EXPECT_EQ(editor_.Points().points, saved);
    EXPECT_EQ(built_.back(), saved) << "the chart previews the loaded profile";
    EXPECT_TRUE(controls_.Checked(202));
    EXPECT_EQ(HorizonPoints, (std::vector<HorizonPoint>{{1, 2}})) << "only OK stores it";
    editor_.LoadProfile(UserFile("none.ori"));
    EXPECT_EQ(Message(1), "$TNF$40218$Error reading from the file");
    editor_.SaveProfile(UserFile("no/such/folder/x.ori"));
    EXPECT_EQ(Message(2), "$TNF$40213$Error writing to the file");
    EXPECT_EQ(folders.size(), 5u);
}

// The cases are a FIFO, a folder, a file whose count promises 2 points but holds only the 4 bytes
// of one value (17 bytes in all), and a file shorter than the 9-byte tag. A damaged body is
// reported as a read error (40218) and a missing tag as 40373.
TEST_F(HorizonEditorTest, ProfilesThatCannotBeReadAreReportedAndChangeNothing) {
    Open();
    const std::string fifo = UserFile("fifo.ori");
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directories(UserFile("folder.ori"));
    Write(UserFile("cut.ori"), std::string("ORIZZONTE\x02\0\0\0\x01\0\0\0\x02\0\0\0", 17));
    Write(UserFile("short.ori"), "ORIZZ");
    const struct {
        const char* label;
        std::string path;
        const char* message;
    } cases[] = {
        {"a FIFO", fifo, "$TNF$40218$Error reading from the file"},
        {"a folder", UserFile("folder.ori"), "$TNF$40218$Error reading from the file"},
        {"points cut short", UserFile("cut.ori"), "$TNF$40218$Error reading from the file"},
        {"shorter than the tag", UserFile("short.ori"), "$TNF$40373$This is an invalid horizon file"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].label);
        editor_.Points().points = {{7, 7}};
        editor_.LoadProfile(cases[i].path);
        // Each case shows exactly one box, so case i's message sits at index i.
        EXPECT_EQ(Message(i), cases[i].message);
        EXPECT_EQ(editor_.Points().points, (std::vector<HorizonPoint>{{7, 7}}));
    }
    std::filesystem::remove(fifo);
    std::filesystem::remove(UserFile("folder.ori"));
}

// With exponent 4, the 2 rows of 16 need 32 pixels but only 16 exist; exponents 31 and above are
// refused as well. Three rows of 8 need 24 pixels, which is more than the 16 given.
TEST(LandscapePreview, ALayoutThatCannotBeRefusesThePreview) {
    const std::vector<uint32_t> pixels(16, 0x0000FF00u);
    for (const uint32_t exponent : {4u, 31u, 64u, 100u}) {
        SCOPED_TRACE(exponent);
        EXPECT_TRUE(BuildLandscapePreview({8, 2, exponent, pixels}).empty());
    }
    EXPECT_TRUE(BuildLandscapePreview({8, 3, 3, pixels}).empty()) << "a row more than the pixels";
}

// Without the dialog services and the renderer, controls 606 and 607 are disabled and the point
// window gets no preview.
TEST_F(HorizonEditorTest, WithoutServicesTheLandscapeCommandsAreDisabled) {
    ResetDialogServices();
    SetLandscapeRenderer(nullptr);
    Open();
    EXPECT_FALSE(controls_.Enabled(606));
    EXPECT_FALSE(controls_.Enabled(607));
    EXPECT_TRUE(editor_.Points().preview.empty());
}

}  // namespace
}  // namespace observer
