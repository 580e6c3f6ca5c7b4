/*
 * Drives ComputeAllBodies and ComputeLightTimeStep against fake sources installed in
 * TheBodySources. Each fake appends a Call with its name, body and Julian day. The tests then read
 * that log through Count, Find and Systems. They check the order in which bodies are computed,
 * which satellite systems run for a given FieldExtent and home body, and how far before the
 * requested day the light-time step evaluates each body. Shown flags are compared with
 * IsSatelliteResolvable.
 */
#include "solarsystem/bodies/body_computation.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "observer/location/site_values.h"
#include "observer/projection/projection.h"
#include "observer/projection/view_frame.h"
#include "observer/time/time_state.h"
#include "solarsystem/bodies/body_orientation.h"
#include "solarsystem/bodies/body_position.h"
#include "solarsystem/bodies/body_sources.h"
#include "solarsystem/bodies/body_table.h"
#include "solarsystem/bodies/satellite_visibility.h"
#include "solarsystem/bodies/tests/body_test_support.h"

namespace solarsystem {
namespace {

constexpr double kAu = 149597870660.0;
constexpr double kJ2000 = 2451545.0;
constexpr double kJd = 2460000.5;
constexpr double kSecond = 1.1574074074074073e-05;
constexpr double kEarthRadius = 6378137.0;
constexpr double kMoonDistance = 384400e3;

// Fakes that place the Sun at the origin, every planet and dwarf planet at its orbit radius on
// the x axis (the Earth at 1 AU), the Moon 384400 km beyond the observer on the Earth's surface,
// and record every call with its Julian day.
class BodyComputationTest : public testing::BodyTest {
  protected:
    void SetUp() override {
        BodyTest::SetUp();
        observer::J2000Jd = kJ2000;
        observer::FieldExtent = 1.1686;
        observer::HomeBody = 3;
        // Each planet's series pointer aims at its own slot in series_, so the evalPlanetSeries
        // fake recovers the body index by pointer difference from series_.data().
        for (int32_t i = 1; i <= 9; ++i) {
            BodyTable[i].source.series =
                reinterpret_cast<const PlanetSeriesTable*>(&series_[static_cast<size_t>(i)]);
        }
        BodySources& s = TheBodySources;
        s.evalPlanetSeries = [this](double jd, const PlanetSeriesTable& table, Vector3d& p, Vector3d& v,
                                    SeriesCoordinates& lbr) {
            const auto body = static_cast<int32_t>(reinterpret_cast<const int*>(&table) - series_.data());
            Log("series", body, jd);
            // The fake returns AU; CopiesReadTheLatestComputation expects the stored position to
            // come out as orbitRadius metres.
            p = Vector3d(BodyTable[body].orbitRadius / kAu, 0, 0);
            v = Vector3d(0, 0, 0);
            lbr = {};
        };
        // Logs only and leaves its outputs untouched, so a fallback call never moves a body.
        s.extrapolateOutsideSeriesRange = [this](double jd, int32_t body, Vector3d&, Vector3d&, Vector3d&) {
            Log("fallback", body, jd);
        };
        s.computeEarthMoonBarycentre = [this](double jd) {
            Log("barycentre", 11, jd);
            // BarycentreDayValue and MoonDayValue hold the day last computed; the home-body loop
            // resets both before each run.
            BarycentreDayValue = jd;
            *BodyTable[11].position = Vector3d(kAu, 0, 0);
            *BodyTable[11].previousPosition = Vector3d(kAu, 0, 0);
            BodyTable[11].velocity = Vector3d(0, 0, 0);
        };
        s.computeMoon = [this](double jd, int32_t) {
            Log("moon", 10, jd);
            MoonDayValue = jd;
            // The geocentric Moon sits one Earth radius plus 384400 km out on x, so it is exactly
            // 384400 km from the observer set at the end of SetUp.
            MoonGeocentricState.position = Vector3d(kEarthRadius + kMoonDistance, 0, 0);
            MoonGeocentricState.previousPosition = MoonGeocentricState.position;
            MoonGeocentricState.velocity = Vector3d(0, 0, 0);
        };
        s.greenwichSiderealTime = [this](double ut) {
            Log("sidereal", 3, ut);
            return 0.0;
        };
        s.evalDwarfPlanetSeries = [this](int32_t body, double jd, Vector3d& p, Vector3d& v) {
            Log("dwarf", body, jd);
            p = Vector3d(BodyTable[body].orbitRadius / kAu, 0, 0);
            v = Vector3d(0, 0, 0);
        };
        auto theory = [this](const char* name) {
            // One fake per theory: it logs the first moon's index and puts every moon 1e8 m from
            // its centre body along y, reading whatever position that centre body holds at the
            // time.
            return [this, name](double jd, std::span<BodyRecord> moons, BodyRecord&) {
                Log(name, moons.front().index, jd);
                for (BodyRecord& m : moons)
                    *m.position = *BodyTable[m.centreBody].position + Vector3d(0, 1e8, 0);
            };
        };
        s.computeMarsMoons = theory("mars");
        s.computeJupiterMoons = theory("jupiter");
        s.computeSaturnMoons = theory("saturn");
        s.computeUranusMoons = theory("uranus");
        s.computeTritonNereid = [this](double jd, BodyRecord&, BodyRecord&) { Log("neptune", 32, jd); };
        s.computeCharon = [this](double jd) { Log("pluto", 25, jd); };
        s.computeMoonFromElements = [this](double jd, int32_t row, Vector3d& v) {
            Log("elements", row, jd);
            v = Vector3d(3.0, -2.0, 1.0);
            // Offsetting the position by the row shows which row a body used; body 60 ends at 1e12
            // + 26.
            return Vector3d(1e12 + row, 2e9, -3e9);
        };
        // The observer near the Earth's surface.
        observer::ViewState.observer = Vector3d(kAu + kEarthRadius, 0, 0);
    }

    struct Call {
        std::string what;
        int32_t body;
        double jd;
    };
    void Log(const std::string& what, int32_t body, double jd) { calls.push_back({what, body, jd}); }
    // A negative body, the default, counts calls for any body.
    int Count(const std::string& what, int32_t body = -1) const {
        int n = 0;
        for (const Call& c : calls) n += c.what == what && (body < 0 || c.body == body);
        return n;
    }
    // The last call of `what` for `body`.
    const Call* Find(const std::string& what, int32_t body) const {
        for (auto c = calls.rbegin(); c != calls.rend(); ++c) {
            if (c->what == what && c->body == body) return &*c;
        }
        return nullptr;
    }
    // Which systems were computed: the theory routines and the first minor satellite rows of
    // Haumea (166) and Eris (168).
    std::map<std::string, bool> Systems() const {
        return {{"mars", Count("mars") > 0},
                {"jupiter", Count("jupiter") > 0},
                {"saturn", Count("saturn") > 0},
                {"uranus", Count("uranus") > 0},
                {"neptune", Count("neptune") > 0},
                {"pluto", Count("pluto") > 0},
                {"haumea", Count("elements", 166) > 0},
                {"eris", Count("elements", 168) > 0}};
    }

    std::vector<Call> calls;
    std::array<int, 10> series_{};
};

std::map<std::string, bool> AllSystems(bool on) {
    return {{"mars", on},    {"jupiter", on}, {"saturn", on}, {"uranus", on},
            {"neptune", on}, {"pluto", on},   {"haumea", on}, {"eris", on}};
}

TEST_F(BodyComputationTest, EveryStandingBodyOnceAndTheHomeBodyFirst) {
    ComputeAllBodies(kJd);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().what, "barycentre");  // the Earth, placed first
    EXPECT_EQ(Count("sidereal"), 2);              // the Earth once: now and one second earlier
    EXPECT_EQ(Count("barycentre"), 1);            // body 11 never passed on its own
    EXPECT_EQ(Count("moon"), 1);
    // Fallback is logged once for each of bodies 0 to 9 except the Earth, and each dwarf planet
    // once; a second call would mean a body was computed twice.
    for (int32_t i : {0, 1, 2, 4, 5, 6, 7, 8, 9}) EXPECT_EQ(Count("fallback", i), 1) << i;
    for (int32_t i : {34, 35, 36, 37}) EXPECT_EQ(Count("dwarf", i), 1) << i;
    // The Moon's heliocentric position is the Earth's plus the geocentric state written by the
    // moon fake.
    EXPECT_EQ(*BodyTable[10].position, *BodyTable[3].position + MoonGeocentricState.position);

    // With Mars or a dwarf planet at home, that body's own source call opens the log. With the
    // Moon at home, the barycentre for body 11 comes first, which is why the body check is skipped
    // for 10.
    for (auto [home, first] :
         {std::pair<int32_t, const char*>{4, "series"}, {36, "dwarf"}, {10, "barycentre"}}) {
        calls.clear();
        observer::HomeBody = home;
        BarycentreDayValue = MoonDayValue = -1e100;
        ComputeAllBodies(kJd + 1);
        EXPECT_EQ(calls.front().what, first) << home;
        if (home != 10) {
            EXPECT_EQ(calls.front().body, home);
        }
    }
    // A home body outside the table places nothing first and reads nothing outside it.
    for (int32_t home : {-1, 187}) {
        calls.clear();
        observer::HomeBody = home;
        ComputeAllBodies(kJd + 2);
        EXPECT_EQ(calls.front().what, "fallback") << home;
        // With no home body placed first, body 0's fallback opens the log.
        EXPECT_EQ(calls.front().body, 0);
    }
}

TEST_F(BodyComputationTest, SystemsFollowTheShownPlanetsAndTheObserver) {
    ComputeAllBodies(kJd);
    // At FieldExtent 1.1686 every planet is shown, so every system is computed.
    EXPECT_EQ(Systems(), AllSystems(true));
    for (int32_t i = 1; i <= 9; ++i) EXPECT_EQ(BodyTable[i].shown, 1) << i;

    // Every planet and dwarf planet hidden: only Pluto's system, always computed.
    observer::FieldExtent = 6000.0;
    calls.clear();
    ComputeAllBodies(kJd + 1);
    auto expected = AllSystems(false);
    expected["pluto"] = true;
    EXPECT_EQ(BodyTable[9].shown, 0);
    EXPECT_EQ(Systems(), expected);

    // On Io, Jupiter's system is computed while Jupiter is hidden; a skipped system keeps its
    // vectors.
    *BodyTable[12].position = Vector3d(7, 7, 7);
    // SystemOfHomeBody maps 26 to planet 5, so ObserverInSystem keeps Jupiter's system on although
    // Jupiter is hidden.
    observer::HomeBody = 26;
    calls.clear();
    ComputeAllBodies(kJd + 2);
    EXPECT_EQ(BodyTable[5].shown, 0);
    expected["jupiter"] = true;
    EXPECT_EQ(Systems(), expected);
    EXPECT_EQ(*BodyTable[12].position, Vector3d(7, 7, 7));

    // On a minor satellite of Jupiter there is no such rule.
    observer::HomeBody = 40;
    calls.clear();
    ComputeAllBodies(kJd + 3);
    expected["jupiter"] = false;
    EXPECT_EQ(Systems(), expected);
}

TEST_F(BodyComputationTest, MinorSatellitesAndTheShownFlags) {
    // Gives body 60 rotation elements, so its orientation is computed from them.
    BodyTable[60].meridianRate = 100.0;
    BodyTable[60].poleDec = 30.0;
    ComputeAllBodies(kJd);
    const BodyRecord& s = BodyTable[60];
    EXPECT_EQ(*s.position, Vector3d(1e12 + 26, 2e9, -3e9));
    EXPECT_EQ(s.velocity, Vector3d(3, -2, 1));
    EXPECT_EQ(*s.previousPosition, *s.position - s.velocity);
    // The copy's orientation pointers are aimed at local matrices, so ComputeBodyOrientation
    // writes there and the table's matrices can be checked against a fresh computation.
    BodyRecord oriented = s;
    Matrix3 now, before;
    oriented.orientation = &now;
    oriented.previousOrientation = &before;
    ComputeBodyOrientation(kJd, oriented);
    testing::ExpectMatrixEq(*s.orientation, now);
    testing::ExpectMatrixEq(*s.previousOrientation, before);
    // Each body's shown flag equals what IsSatelliteResolvable returns for the same state.
    for (int32_t j = 0; j < kBodyCount; ++j) EXPECT_EQ(BodyTable[j].shown, IsSatelliteResolvable(j)) << j;
}

TEST_F(BodyComputationTest, CopiesReadTheLatestComputation) {
    // The record reaches its position and orientation through pointers, so a copy taken before the
    // computation reads the values written afterwards.
    const BodyRecord copy = BodyTable[5];
    ComputeAllBodies(kJd);
    EXPECT_EQ(*copy.position, Vector3d(BodyTable[5].orbitRadius, 0, 0));
    testing::ExpectMatrixEq(*copy.orientation, *BodyTable[5].orientation);
    EXPECT_NE(copy.orientation->m[0], 1.0);
}

// A Julian day as seconds before kJd.
double SecondsBefore(double jd) { return (kJd - jd) * 86400.0; }

TEST_F(BodyComputationTest, LightTimeStep) {
    ComputeAllBodies(kJd);
    // Moves the observer onto the Earth's computed position, one Earth radius out on x.
    observer::ViewState.observer = *BodyTable[3].position + Vector3d(kEarthRadius, 0, 0);
    // Shown flags saved here must come through the light-time step unchanged.
    std::array<int32_t, kBodyCount> shown{};
    for (int32_t j = 0; j < kBodyCount; ++j) shown[static_cast<size_t>(j)] = BodyTable[j].shown;
    calls.clear();
    ComputeLightTimeStep(kJd);
    ASSERT_NE(Find("fallback", 0), nullptr);
    // The Sun sits at the origin and the observer 1 AU plus an Earth radius away: 149597870660 /
    // 299792458 is about 499.0 s.
    EXPECT_NEAR(SecondsBefore(Find("fallback", 0)->jd), 499.0, 0.1);
    // 384400e3 / 299792458 is about 1.2822 s, the Moon fake's distance from the observer.
    ASSERT_NE(Find("moon", 10), nullptr);
    // The Earth first brings the Moon's state to its own light time; the Moon then to its own.
    EXPECT_NEAR(SecondsBefore(Find("moon", 10)->jd), 1.282, 0.001);
    // Uranus's theory must have been evaluated this many seconds before kJd, taken from its
    // computed position.
    const double tau_uranus = (*BodyTable[7].position - observer::ViewState.observer).Length() / 299792458.0;
    ASSERT_NE(Find("uranus", 20), nullptr);
    EXPECT_NEAR(SecondsBefore(Find("uranus", 20)->jd), tau_uranus, 1e-3);
    EXPECT_EQ(Systems(), AllSystems(true));
    EXPECT_EQ(Count("dwarf"), 0);  // the dwarf planets stay at jd
    const double tau_haumea = (*BodyTable[34].position - observer::ViewState.observer).Length() / 299792458.0;
    // Haumea's rows use Haumea's own light time, even though the dwarf planets themselves are not
    // recomputed.
    EXPECT_NEAR(SecondsBefore(Find("elements", 166)->jd), tau_haumea, 1e-3);
    for (int32_t j = 0; j < kBodyCount; ++j)
        EXPECT_EQ(BodyTable[j].shown, shown[static_cast<size_t>(j)]) << j;
}

TEST_F(BodyComputationTest, LightTimeStepOnlyForShownSystems) {
    struct Case {
        double field;
        std::map<std::string, bool> systems;
    };
    auto with = [](std::initializer_list<const char*> on) {
        auto m = AllSystems(false);
        for (const char* name : on) m[name] = true;
        return m;
    };
    // At 500 only the outer systems stay shown, and at 2500 only Haumea and Eris, which are on at
    // both fields.
    for (const Case& c : {Case{500.0, with({"uranus", "neptune", "pluto", "haumea", "eris"})},
                          Case{2500.0, with({"haumea", "eris"})}}) {
        observer::FieldExtent = c.field;
        ComputeAllBodies(kJd);
        // The log is cleared after ComputeAllBodies, so only the light-time step's calls are
        // counted.
        calls.clear();
        ComputeLightTimeStep(kJd);
        EXPECT_EQ(Systems(), c.systems) << c.field;
    }
}

TEST_F(BodyComputationTest, NoLightTimeStepFarAway) {
    ComputeAllBodies(kJd);
    const Vector3d mars = *BodyTable[4].position;
    // An observer 1e18 m up is far beyond the 1e9 m site limit; the light-time step then calls no
    // source and leaves Mars where it was.
    observer::SiteHeight = 1e18;
    calls.clear();
    ComputeLightTimeStep(kJd);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(*BodyTable[4].position, mars);
}

}  // namespace
}  // namespace solarsystem
