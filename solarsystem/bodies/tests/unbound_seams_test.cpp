// Compiled as the program build compiles, with NDEBUG: a seam check that were an assert would
// vanish here, and the calls below would dereference null instead of stopping with the message.
// Only headers without asserts of their own come in, so the other files of this test program
// keep theirs.
#ifndef NDEBUG
#define NDEBUG
#endif

#include <gtest/gtest.h>

#include <cassert>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "observer/horizon/landscape.h"
#include "observer/projection/pointing.h"
#include "observer/sky/body_access.h"
#include "solarsystem/bodies/chart_inputs.h"

namespace solarsystem {
namespace {

class UnboundSeamsDeathTest : public ::testing::Test {
  protected:
    void SetUp() override {
        inputs_ = std::exchange(TheChartInputs, {});
        bodies_ = observer::SetBodyTableAccess(nullptr);
        catalogues_ = observer::SetCatalogueAccess(nullptr);
        renderer_ = observer::SetLandscapeRenderer(nullptr);
    }
    void TearDown() override {
        observer::SetBodyTableAccess(bodies_);
        observer::SetCatalogueAccess(catalogues_);
        observer::SetLandscapeRenderer(renderer_);
        TheChartInputs = inputs_;
    }

  private:
    ChartInputs inputs_;
    const observer::BodyTableAccess* bodies_ = nullptr;
    observer::CatalogueAccess* catalogues_ = nullptr;
    observer::LandscapeRenderer* renderer_ = nullptr;
};

TEST_F(UnboundSeamsDeathTest, ThisFileIsBuiltWithoutAsserts) {
    bool asserted = false;
    assert((asserted = true));
    EXPECT_FALSE(asserted);
}

// A star record whose flag word asks for its precise position, an optional field that only the
// catalogues can locate.
std::vector<std::byte> StarWithPrecisePosition() {
    std::vector<std::byte> star(64);
    const int32_t flags = 0x800;
    std::memcpy(star.data(), &flags, sizeof flags);
    return star;
}

TEST_F(UnboundSeamsDeathTest, EveryUnboundSeamStopsWithItsName) {
    struct Case {
        std::string seam;
        std::function<void()> call;
    };
    const std::vector<Case> cases = {
        {"ChartInputs.eclipticOfDateMatrix", [] { (void)EclipticOfDateMatrix(); }},
        {"ChartInputs.nutationLongitude", [] { (void)NutationLongitude(); }},
        {"ChartInputs.cosMeanObliquity", [] { (void)CosMeanObliquity(); }},
        {"ChartInputs.observerAwayFromHomeBody", [] { (void)ObserverAwayFromHomeBody(); }},
        {"ChartInputs.shadowCasters", [] { (void)ShadowCasters(); }},
        {"BodyTableAccess", [] { (void)observer::BoundBodyTable(); }},
        {"CatalogueAccess", [] { (void)observer::BoundCatalogues(); }},
        {"CatalogueAccess", [] { observer::CentreViewOnStarAt(12, 0); }},
        {"CatalogueAccess", [] { (void)observer::StarDirection(StarWithPrecisePosition().data()); }},
        {"LandscapeRenderer", [] { (void)observer::BoundLandscapeRenderer(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seam);
        std::string pattern = "unbound seam ";
        for (char ch : c.seam) {
            if (ch == '.') pattern += '\\';
            pattern += ch;
        }
        pattern += ':';
        EXPECT_DEATH(c.call(), pattern);
    }
}

}  // namespace
}  // namespace solarsystem
