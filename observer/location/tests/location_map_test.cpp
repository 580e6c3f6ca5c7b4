/*
 * Tests the conversion between a place and a pixel of the map picture, and the placement of the
 * map window beside the location dialog. It also tests how the dialog opens, scrolls, takes clicks
 * from and closes that window. A FakeMap stands in for the window through LocationMapFactory and
 * counts its live instances in alive_, so a test can see whether the dialog holds a map. The
 * dialog runs on in-memory controls, is driven through its command methods and is read back
 * through GetSite and the controls' state.
 */
#include "observer/location/location_map.h"

#include <gtest/gtest.h>

#include <numbers>

#include "foundation/controls/testing/memory_dialog_controls.h"
#include "observer/dialogs/dialog_services.h"
#include "observer/location/location_dialog.h"
#include "observer/location/site_values.h"
#include "observer/location/tests/location_test_support.h"

namespace observer {
namespace {

constexpr double kPi = std::numbers::pi;

TEST(LocationMapFormulas, PlaceToPixel) {
    const int32_t W = 2048, H = 1024;
    struct Case {
        double latitude, longitude;
        int32_t x, y;
    };
    // Longitude grows westward: 0 is at W/2, π/2 at W/4, π at x 0 and -π at x W. Latitude π/2 is
    // row 0 and -π/2 is row H.
    for (Case c : {Case{0, 0, W / 2, H / 2}, Case{0, kPi / 2, W / 4, H / 2}, Case{0, -kPi, W, H / 2},
                   Case{kPi / 2, kPi, 0, 0}, Case{-kPi / 2, 0, W / 2, H}}) {
        auto p = PlaceToMapPixel(c.latitude, c.longitude, W, H);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->x, c.x) << c.latitude << " " << c.longitude;
        EXPECT_EQ(p->y, c.y) << c.latitude << " " << c.longitude;
    }
    // A picture with no width or no height gives no pixel.
    EXPECT_FALSE(PlaceToMapPixel(0, 0, 0, H));
    EXPECT_FALSE(PlaceToMapPixel(0, 0, W, 0));
}

TEST(LocationMapFormulas, PointToPlace) {
    const int32_t W = 2048, H = 1024;
    // Points are scaled by 256 per pixel. 128·W is half the width, so this point is the centre,
    // and 64·W is a quarter of it, longitude π/2.
    auto centre = MapPointToPlace(128u * W, 128 * H, W, H);
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->latitude, 0.0, 1e-15);
    EXPECT_NEAR(centre->longitude, 0.0, 1e-15);
    auto quarter = MapPointToPlace(64u * W, 0, W, H);
    EXPECT_NEAR(quarter->longitude, kPi / 2, 1e-15) << "90 degrees west";
    EXPECT_NEAR(quarter->latitude, kPi / 2, 1e-15);
    EXPECT_FALSE(MapPointToPlace(100, 100, 0, H));
}

TEST(LocationMapFormulas, Placement) {
    const ScreenRect desktop{0, 0, 1920, 1080};
    // The map starts at the dialog's right edge, level with its top, and is 600 by 450.
    EXPECT_EQ(LocationMapPlacement({100, 100, 560, 520}, desktop), (ScreenRect{560, 100, 1160, 550}));
    // Near the right edge: ends at the desktop's edge, at least 400 wide.
    EXPECT_EQ(LocationMapPlacement({1400, 100, 1700, 500}, desktop), (ScreenRect{1520, 100, 1920, 550}));
    // Near the bottom: at least 300 high.
    EXPECT_EQ(LocationMapPlacement({100, 900, 500, 1000}, desktop), (ScreenRect{500, 780, 1100, 1080}));
}

// Records scroll position and invalidations, with a fixed client area of 400 by 300.
class FakeMap : public LocationMapView {
  public:
    FakeMap(int32_t w, int32_t h, int* alive) : w_(w), h_(h), alive_(alive) { ++*alive_; }
    ~FakeMap() override { --*alive_; }
    bool Created() const override { return true; }
    void Invalidate() override { ++invalidated; }
    int32_t PictureWidth() const override { return w_; }
    int32_t PictureHeight() const override { return h_; }
    int32_t ClientWidth() const override { return 400; }
    int32_t ClientHeight() const override { return 300; }
    // A pixel counts as visible inside the 400 by 300 area at the current scroll offset.
    bool PixelVisible(int32_t x, int32_t y) const override {
        return x >= sx && x < sx + 400 && y >= sy && y < sy + 300;
    }
    void ScrollTo(int32_t x, int32_t y) override {
        sx = x;
        sy = y;
    }
    int invalidated = 0;
    int32_t sx = 0, sy = 0;

  private:
    int32_t w_, h_;
    int* alive_;
};

class LocationMapTest : public location_testing::LocationTest {
  protected:
    void SetUp() override {
        LocationTest::SetUp();
        CompactDialogs = 0;
        // Each map gets the fixture's current size, so a test can change width_ before showing
        // one.
        LocationMapFactory = [this](TLocationDialog&) {
            auto map = std::make_unique<FakeMap>(width_, height_, &alive_);
            last_ = map.get();
            return map;
        };
        dialog_.emplace(controls_, nullptr);
        dialog_->SetupWindow();
    }
    void TearDown() override {
        // Closes any open map while alive_ still exists, because the FakeMap's destructor writes
        // to it.
        CloseLocationMap();
        LocationMapFactory = nullptr;
        LocationTest::TearDown();
    }
    int32_t width_ = 2048, height_ = 1024;
    int alive_ = 0;
    FakeMap* last_ = nullptr;
    foundation::MemoryDialogControls controls_;
    std::optional<TLocationDialog> dialog_;
};

TEST_F(LocationMapTest, ButtonIsDisabledWithoutAMapWindow) {
    LocationMapFactory = nullptr;
    // Without a factory no map can be made, so the map button (control 603) is disabled.
    UpdateMapButton(*dialog_);
    EXPECT_FALSE(controls_.Enabled(603));
}

TEST_F(LocationMapTest, ShowScrollsToTheMarkerAndAClickSetsTheDialogsPlace) {
    EXPECT_TRUE(controls_.Enabled(603));
    dialog_->CmShowMap();
    ASSERT_EQ(alive_, 1);
    // Milano at x about 1076, y about 253: scrolled so that it is in view.
    EXPECT_EQ(last_->sx, 1076 - 200);
    EXPECT_EQ(last_->sy, 253 - 150);
    // 64·W and 64·H in 256ths of a pixel are pixel W/4, H/4, which gives longitude π/2 and
    // latitude π/4.
    MapPoint(*dialog_, 128u * 2048 / 2, 128 * 1024 / 2);  // a quarter east and north of the centre
    double latitude, longitude;
    dialog_->GetSite(&latitude, &longitude, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NEAR(latitude, kPi / 4, 1e-12);
    EXPECT_NEAR(longitude, kPi / 2, 1e-12);
    // Latitude π/4 shows as 45 degrees.
    EXPECT_EQ(controls_.Text(101), "045");
    EXPECT_EQ(controls_.Selection(301), 0);
    EXPECT_EQ(HomeBody, 3) << "the program's place waits for OK";
    EXPECT_EQ(SiteHeight, 128.0);
}

TEST_F(LocationMapTest, MarsOrACentreViewClosesTheMap) {
    dialog_->CmShowMap();
    ASSERT_EQ(alive_, 1);
    controls_.Select(501, 5);  // Mars
    // Picking another body closes the map and disables the button; picking the Earth again enables
    // it.
    dialog_->EvPlanetSelected();
    EXPECT_EQ(alive_, 0);
    EXPECT_FALSE(controls_.Enabled(603));
    controls_.Select(501, 3);  // the Earth again
    dialog_->EvPlanetSelected();
    EXPECT_TRUE(controls_.Enabled(603));
    dialog_->CmShowMap();
    controls_.SetChecked(201, true);
    // Turning on the planetocentric option also closes the map.
    dialog_->CmPlanetocentric();
    EXPECT_EQ(alive_, 0);
    EXPECT_FALSE(controls_.Enabled(603));
}

TEST_F(LocationMapTest, WithoutAPictureClicksAreIgnored) {
    // With zero width the picture is empty, so clicks change nothing and the view does not scroll.
    width_ = 0;
    dialog_->CmShowMap();
    double before;
    dialog_->GetSite(&before, nullptr, nullptr, nullptr, nullptr, nullptr);
    MapPoint(*dialog_, 1000, 1000);
    double after;
    dialog_->GetSite(&after, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(before, after);
    ScrollToMarker(*dialog_);
    EXPECT_EQ(last_->sx, 0);
}

TEST_F(LocationMapTest, OkAndCancelCloseTheMap) {
    dialog_->CmShowMap();
    dialog_->CmCancel();
    EXPECT_EQ(alive_, 0);
    dialog_->CmShowMap();
    // A second show while a map is open creates no other map.
    dialog_->CmShowMap();
    EXPECT_EQ(alive_, 1) << "one map at most";
    ASSERT_TRUE(dialog_->CmOk());
    EXPECT_EQ(alive_, 0);
}

}  // namespace
}  // namespace observer
