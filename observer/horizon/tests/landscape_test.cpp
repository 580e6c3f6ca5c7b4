/*
 * Tests the landscape code: reloading the horizon texture through a renderer interface, building
 * the band and floor sphere zones from the picture's shape, and tracing a horizon profile from the
 * picture's transparency. Pictures keep each row padded to 2^exponent pixels. Size checks and
 * tracers must use that row length, and must refuse any layout whose exponent would shift past the
 * word or whose rows would read past the pixel vector. The recording renderer logs each call in
 * order, so the free, subtract, load and build sequence can be asserted.
 */
#include "observer/horizon/landscape.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "foundation/globals/testing/program_globals_testing.h"
#include "observer/sky/refraction.h"

namespace observer {
namespace {

constexpr double kPi = std::numbers::pi;
// A top byte below 32 counts as ground, so kOpaque is ground and kClear is sky.
constexpr uint32_t kOpaque = 0x00336699;
constexpr uint32_t kClear = 0xFF000000;

// A picture built in memory: every column clear above its ground row, opaque from it down.
struct Picture {
    uint32_t width, height, exponent;
    std::vector<uint32_t> pixels;

    // The exponent is the smallest with 2^exponent >= w: 1000 gives 10 (a row length of 1024), and
    // 0 gives 0. Setting the ground at row h leaves every column all clear, with no ground.
    Picture(uint32_t w, uint32_t h) : width(w), height(h), exponent(0) {
        while ((1u << exponent) < w) ++exponent;
        // Padding pixels past the width stay opaque, so a tracer that reads them is caught.
        pixels.assign(size_t{h} << exponent, kOpaque);
        for (uint32_t c = 0; c < w; ++c) SetGround(c, h);
    }
    void SetGround(uint32_t column, uint32_t row) {
        for (uint32_t r = 0; r < height; ++r) At(r, column) = r < row ? kClear : kOpaque;
    }
    // Rows start every 2^exponent pixels, whatever the width.
    uint32_t& At(uint32_t row, uint32_t column) { return pixels[(size_t{row} << exponent) + column]; }
    TextureImage View() const { return {width, height, exponent, pixels}; }
};

struct Build {
    LandscapeModel model;
    SphereZone zone;
    bool refraction;
};

// Texture returns the current picture while it is loaded, and otherwise an empty texture that
// still carries old_exponent. EnsureTextureLoaded swaps in next, and each build records the
// refraction setting in force at that moment.
class RecordingRenderer : public LandscapeRenderer {
  public:
    TextureImage Texture(int32_t slot) const override {
        EXPECT_EQ(slot, kHorizonTextureSlot);
        return loaded ? picture.View() : TextureImage{0, 0, old_exponent, {}};
    }
    void FreeTexturePixels(int32_t slot) override {
        calls.push_back("free " + std::to_string(slot));
        loaded = false;
    }
    void SubtractTextureMemory(uint64_t bytes) override {
        calls.push_back("subtract");
        memory -= bytes;
    }
    void EnsureTextureLoaded(int32_t slot) override {
        calls.push_back("load " + std::to_string(slot));
        loaded = true;
        picture = next;
    }
    void SetMeshRefraction(bool on) override { refraction = on; }
    void BuildSphereZoneMesh(LandscapeModel model, const SphereZone& zone) override {
        calls.push_back("build");
        builds.push_back({model, zone, refraction});
    }

    Picture picture{0, 0};
    Picture next{0, 0};
    uint32_t old_exponent = 0;
    bool loaded = true;
    bool refraction = false;
    uint64_t memory = 0;
    std::vector<std::string> calls;
    std::vector<Build> builds;
};

class LandscapeTest : public foundation::globals_testing::ProgramGlobalsTest {
  protected:
    void SetUp() override {
        ProgramGlobalsTest::SetUp();
        previous_ = SetLandscapeRenderer(&renderer_);
    }
    void TearDown() override {
        SetLandscapeRenderer(previous_);
        ProgramGlobalsTest::TearDown();
    }
    RecordingRenderer renderer_;
    LandscapeRenderer* previous_ = nullptr;
};

// The subtracted memory uses the old picture's padded row: 1024 x 300 x 4 = 1,228,800 bytes, not
// its width of 1000. The new 1024 x 256 picture has a half height of 256π/1024 = π/4, so the band
// spans π/4 either side of π/2 and the floor runs from 3π/4 to π.
TEST_F(LandscapeTest, ReloadFreesTheSlotAndBuildsBandAndFloor) {
    renderer_.picture = Picture(1000, 300);  // row length 1024
    renderer_.memory = 5'000'000;
    renderer_.next = Picture(1024, 256);
    ReloadHorizonTexture();

    EXPECT_EQ(renderer_.calls,
              (std::vector<std::string>{"free 38", "subtract", "load 38", "build", "build"}));
    EXPECT_EQ(renderer_.memory, 5'000'000u - 1024u * 300u * 4u);
    ASSERT_EQ(renderer_.builds.size(), 2u);
    const SphereZone band{1000.0, kPi / 2 - kPi / 4, kPi / 2 + kPi / 4, 32, 32, 38, 0, 0x10000414u, true};
    const SphereZone floor{1000.0, kPi / 2 + kPi / 4, kPi, 32, 8, 0, 0, 0x80000000u, true};
    EXPECT_EQ(renderer_.builds[0].model, LandscapeModel::Band);
    EXPECT_EQ(renderer_.builds[0].zone, band);
    EXPECT_EQ(renderer_.builds[1].model, LandscapeModel::Floor);
    EXPECT_EQ(renderer_.builds[1].zone, floor);
}

// For 512 x 300, 300π/512 is more than π/2, so it is clamped: the band covers 0 to π and the floor
// shrinks to π.
TEST_F(LandscapeTest, TallPictureIsClampedAndTheFloorHasNoHeight) {
    renderer_.next = Picture(512, 300);
    ReloadHorizonTexture();
    ASSERT_EQ(renderer_.builds.size(), 2u);
    EXPECT_EQ(renderer_.builds[0].zone.firstPolarAngle, 0.0);
    EXPECT_EQ(renderer_.builds[0].zone.lastPolarAngle, kPi);
    EXPECT_EQ(renderer_.builds[1].zone.firstPolarAngle, kPi);
    EXPECT_EQ(renderer_.builds[1].zone.lastPolarAngle, kPi);
}

// A zero-size picture gives a half height of 0, so the band collapses onto π/2 and tracing yields
// no points.
TEST_F(LandscapeTest, MissingPictureGivesAFlatBand) {
    renderer_.next = Picture(0, 0);
    ReloadHorizonTexture();
    ASSERT_EQ(renderer_.builds.size(), 2u);
    EXPECT_EQ(renderer_.builds[0].zone.firstPolarAngle, kPi / 2);
    EXPECT_EQ(renderer_.builds[0].zone.lastPolarAngle, kPi / 2);
    EXPECT_TRUE(TraceHorizonFromLandscape().empty());
}

// Refraction is switched to the option's value for both builds and is back to false afterwards, in
// both the on and the off case.
TEST_F(LandscapeTest, MeshRefractionFollowsTheOptionDuringBothBuildsOnly) {
    for (int32_t on : {1, 0}) {
        SCOPED_TRACE(on);
        RefractionOn = on;
        renderer_.builds.clear();
        renderer_.next = Picture(1024, 256);
        ReloadHorizonTexture();
        ASSERT_EQ(renderer_.builds.size(), 2u);
        EXPECT_EQ(renderer_.builds[0].refraction, on != 0);
        EXPECT_EQ(renderer_.builds[1].refraction, on != 0);
        EXPECT_FALSE(renderer_.refraction);
    }
}

// The half height is height x π / width, capped at π/2: 51 x π / 100 exceeds π/2. A zero width or
// height gives 0.
TEST(LandscapeHalfHeight, FollowsThePictureShape) {
    EXPECT_EQ(LandscapeHalfHeight(1024, 256), 256 * kPi / 1024);
    EXPECT_EQ(LandscapeHalfHeight(100, 51), kPi / 2);
    EXPECT_EQ(LandscapeHalfHeight(0, 256), 0.0);
    EXPECT_EQ(LandscapeHalfHeight(1024, 0), 0.0);
}

// A width of at least 720 gives 720 points at x = 5i; point i reads column 1024i/720. In column 0
// the ground is at row 128, so y = 450 − 450 + 900 = 900.
TEST(TraceHorizonProfile, WidePictureGives720PointsEveryHalfDegree) {
    Picture picture(1024, 256);
    for (uint32_t c = 0; c < 1024; ++c) picture.SetGround(c, 128 + c % 100);
    const std::vector<HorizonPoint> points = TraceHorizonProfile(picture.View());
    ASSERT_EQ(points.size(), 720u);
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i].x, static_cast<int32_t>(5 * i));
        const uint32_t column = 1024 * static_cast<uint32_t>(i) / 720;
        const int32_t r = static_cast<int32_t>(128 + column % 100);
        EXPECT_EQ(points[i].y, r * 3600 / 1024 - 256 * 1800 / 1024 + 900) << i;
    }
}

TEST(TraceHorizonProfile, QuotientsAreUnsignedAndCombinedSigned) {
    // 1000 wide, 300 high: both quotients truncate, and the top row gives a value below 900.
    Picture picture(1000, 300);
    picture.SetGround(0, 0);
    picture.SetGround(1, 7);
    picture.SetGround(2, 299);
    const std::vector<HorizonPoint> points = TraceHorizonProfile(picture.View());
    ASSERT_EQ(points.size(), 720u);
    EXPECT_EQ(points[0].y, 0 - 540 + 900);
    EXPECT_EQ(points[1].y, 25 - 540 + 900);    // 7 x 3600 / 1000 = 25
    EXPECT_EQ(points[2].y, 1076 - 540 + 900);  // 299 x 3600 / 1000 = 1076
}

// Without ground, r is the height: 256 x 3600 / 1024 = 900, minus 450, plus 900, gives 1350.
TEST(TraceHorizonProfile, ColumnWithoutGroundGivesTheBottomEdge) {
    const Picture picture(1024, 256);
    const std::vector<HorizonPoint> points = TraceHorizonProfile(picture.View());
    ASSERT_EQ(points.size(), 720u);
    for (const HorizonPoint& p : points) EXPECT_EQ(p.y, 1350);
}

// A picture narrower than 720 gives one point per column, at x = 3600 / 360 x c = 10c. The offset
// is 90 x 1800 / 360 = 450.
TEST(TraceHorizonProfile, NarrowPictureGivesOnePointPerColumn) {
    Picture picture(360, 90);
    for (uint32_t c = 0; c < 360; ++c) picture.SetGround(c, c % 90);
    const std::vector<HorizonPoint> points = TraceHorizonProfile(picture.View());
    ASSERT_EQ(points.size(), 360u);
    for (size_t c = 0; c < 360; ++c) {
        EXPECT_EQ(points[c].x, static_cast<int32_t>(10 * c));
        EXPECT_EQ(points[c].y, static_cast<int32_t>((c % 90) * 10) - 450 + 900);
    }
}

// A top byte of 32 counts as clear and 31 as ground. Column 0 finds ground at row 40: 40 x 3600 /
// 720 = 200, minus 250, plus 900, gives 850. Column 1 has no ground and uses row 100.
TEST(TraceHorizonProfile, TransparencyBelow32IsGround) {
    Picture picture(720, 100);
    for (uint32_t r = 0; r < 100; ++r) {
        picture.At(r, 0) = 32u << 24;
        picture.At(r, 1) = 32u << 24;
    }
    picture.At(40, 0) = (31u << 24) | 0x123456;
    const std::vector<HorizonPoint> points = TraceHorizonProfile(picture.View());
    ASSERT_EQ(points.size(), 720u);
    EXPECT_EQ(points[0].y, 40 * 5 - 250 + 900);
    EXPECT_EQ(points[1].y, 100 * 5 - 250 + 900);
}

// Each of these is refused: a zero width, a zero height, 100 pixels where exponent 10 needs 256 x
// 1024, and a width of 64 against a row length of 32.
TEST(TraceHorizonProfile, EmptyOrInconsistentPictureGivesNoPoints) {
    EXPECT_TRUE(TraceHorizonProfile({0, 256, 10, {}}).empty());
    EXPECT_TRUE(TraceHorizonProfile({1024, 0, 10, {}}).empty());
    const std::vector<uint32_t> few(100, kOpaque);
    EXPECT_TRUE(TraceHorizonProfile({1024, 256, 10, few}).empty());
    EXPECT_TRUE(TraceHorizonProfile({64, 1, 5, few}).empty()) << "width beyond the row length";
}

// The row length is 2^exponent. It is given only when the width fits in it and height x row length
// fits in the pixels. An empty texture passes even with exponent 12 (4096). Exponents of 31 or
// more are refused even at height 0, and a height of 2^32 − 1 cannot fit 64 pixels.
TEST(TextureRowLength, RefusesLayoutsThatShiftTooFarOrReadPastThePixels) {
    const std::vector<uint32_t> pixels(64, kOpaque);
    const struct {
        const char* label;
        TextureImage texture;
        std::optional<uint64_t> rowLength;
    } cases[] = {
        {"8 x 8 in 64 pixels", {8, 8, 3, pixels}, 8},
        {"narrower than the row", {5, 8, 3, pixels}, 8},
        {"empty", {0, 0, 0, {}}, 1},
        {"empty with a stale exponent", {0, 0, 12, {}}, 4096},
        {"one row too many", {8, 9, 3, pixels}, std::nullopt},
        {"wider than the row", {9, 4, 3, pixels}, std::nullopt},
        {"exponent 30 with no pixels", {1, 1, 30, pixels}, std::nullopt},
        {"exponent 31", {1, 0, 31, {}}, std::nullopt},
        {"exponent 63", {1, 1, 63, pixels}, std::nullopt},
        {"exponent 64", {1, 1, 64, pixels}, std::nullopt},
        {"exponent 2^32 - 1", {1, 1, UINT32_MAX, pixels}, std::nullopt},
        {"height 2^32 - 1", {1, UINT32_MAX, 0, pixels}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(TextureRowLength(c.texture), c.rowLength);
    }
}

TEST_F(LandscapeTest, EveryUseOfTheExponentIsChecked) {
    // A renderer that reports a layout it cannot have: nothing shifts past the word (UBSan) and
    // nothing is read past the pixels (ASan).
    for (const uint32_t exponent : {31u, 40u, 64u, 200u}) {
        SCOPED_TRACE(exponent);
        renderer_.picture = Picture(4, 4);
        renderer_.picture.exponent = exponent;
        renderer_.memory = 1000;
        renderer_.next = renderer_.picture;
        ReloadHorizonTexture();
        EXPECT_EQ(renderer_.memory, 1000u) << "nothing was counted for such a texture";
        EXPECT_TRUE(TraceHorizonFromLandscape().empty());
        EXPECT_TRUE(TraceHorizonProfile(renderer_.picture.View()).empty());
    }
}

}  // namespace
}  // namespace observer
