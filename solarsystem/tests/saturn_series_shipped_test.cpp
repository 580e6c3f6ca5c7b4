// The shipped dati/sat_sat.dat: the satellites' elements stay physical over 1600-2400, known
// orbits come out of it, the whole body computation uses it, and damaged copies still fall back.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/files/data_files.h"
#include "foundation/files/startup_log.h"
#include "foundation/geometry/frames.h"
#include "observer/location/site_values.h"
#include "observer/projection/projection.h"
#include "observer/time/time_state.h"
#include "platform/files/paths.h"
#include "platform/files/whole_file.h"
#include "platform/testing/allocation_count.h"
#include "platform/testing/temp_folder.h"
#include "solarsystem/bodies/body_computation.h"
#include "solarsystem/bodies/body_table.h"
#include "solarsystem/bodies/chart_inputs.h"
#include "solarsystem/bodies/tests/body_test_support.h"
#include "solarsystem/ephemeris_sources.h"
#include "solarsystem/moon_elements.h"
#include "solarsystem/satellite_sources.h"
#include "solarsystem/saturn_satellites.h"
#include "solarsystem/tests/saturn_folder_fixture.h"

namespace solarsystem {
namespace {

namespace fs = std::filesystem;

constexpr double kAu = 149597870660.0;
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kDeg = std::numbers::pi / 180;
constexpr double kJd1600 = 2305447.5;
constexpr double kJd2400 = 2597641.5;

// The theory's constants as published with it: N0 (rad/day), Saturn's mass over the satellite's.
constexpr double kN0[8] = {6.667061728782, 4.585536751534, 3.328306445055,  2.295717646433,
                           1.390853715957, 0.394042567691, 0.2953088138695, 0.07920197763193};
constexpr double kReciprocalMass[8] = {15772870.66246, 6666666.666667, 943396.2264151, 509424.350484,
                                       231481.4814815, 4225.86397789,  33333333.33333, 322580.6451613};

std::vector<uint8_t> ShippedSeries() {
    const platform::WholeFile file = platform::ReadWholeFile(NORVANE_SATURN_SERIES, 1 << 20);
    EXPECT_TRUE(file.Ok()) << NORVANE_SATURN_SERIES;
    return file.bytes;
}

// Saturn's pole as the theory takes it: node 169.5291 deg and inclination 28.0512 deg of its
// equator on the J2000 ecliptic, in the internal frame.
Vector3d SaturnPole() {
    const double node = 169.5291 * kDeg, incl = 28.0512 * kDeg;
    const Vector3d ecliptic(std::sin(incl) * std::sin(node), std::cos(incl),
                            -std::sin(incl) * std::cos(node));
    return ecliptic * EclipticMatrix;
}

class SaturnSeriesShippedTest : public testing::SaturnFolderTest {
  protected:
    void SetUp() override {
        SaturnFolderTest::SetUp();
        bytes_ = ShippedSeries();
        Write(bytes_);
        observer::J2000Jd = 2451545.0;
        ClearSaturn();
    }
    static void ClearSaturn() {
        *BodyTable[kSaturn].position = Vector3d(0, 0, 0);
        *BodyTable[kSaturn].previousPosition = Vector3d(0, 0, 0);
        BodyTable[kSaturn].velocity = Vector3d(0, 0, 0);
    }
    // Offsets from Saturn (m) and relative velocities (m/s) of the eight satellites at jd.
    static void Offsets(double jd, Vector3d* position, Vector3d* velocity) {
        ComputeSaturnMoons(jd, BodyTable.Range(12, 19), BodyTable[kSaturn]);
        for (int32_t i = 0; i < 8; ++i) {
            position[i] = *BodyTable[12 + i].position;
            velocity[i] = BodyTable[12 + i].velocity;
        }
    }

    std::vector<uint8_t> bytes_;
};

TEST_F(SaturnSeriesShippedTest, LengthIsThatOfItsCounts) {
    ASSERT_GE(bytes_.size(), kSaturnHeaderBytes);
    std::array<std::array<int32_t, 8>, 5> counts{};
    for (size_t k = 0; k < 40; ++k) {
        uint32_t v = 0;
        for (size_t b = 0; b < 4; ++b) v |= uint32_t(bytes_[4 * k + b]) << (8 * b);
        counts[k / 8][k % 8] = static_cast<int32_t>(v);
    }
    size_t expected = 160;
    for (size_t i = 0; i < 8; ++i) {
        const size_t series = size_t(counts[0][i] + counts[2][i] + counts[3][i] + counts[4][i]);
        expected += i == 6 ? 24 * series : 56 * series + 24 * size_t(counts[1][i]);
    }
    EXPECT_EQ(bytes_.size(), expected);
    EXPECT_EQ(counts[1][6], 0);  // Hyperion has no long-period list
    for (size_t i = 0; i < 8; ++i) {
        if (i != 6) {
            EXPECT_GE(counts[1][i], 2) << i;
        }
    }
}

// Over 50 instants 1600-2400 every satellite's elements stay physical and its distance lies
// between periapsis and apoapsis of its osculating ellipse.
TEST_F(SaturnSeriesShippedTest, ElementsStayPhysicalFor800Years) {
    ASSERT_TRUE(LoadSaturnMoonSeries());
    const double k = 0.01720209895 * 365.25;
    const double saturnGm = k * k / 3498.79;  // AU^3/yr^2
    for (int step = 0; step < 50; ++step) {
        const double jd = kJd1600 + (kJd2400 - kJd1600) * step / 49.0;
        Vector3d position[8], velocity[8];
        Offsets(jd, position, velocity);
        for (int32_t i = 0; i < 8; ++i) {
            SCOPED_TRACE(::testing::Message() << "satellite " << i << " at JD " << jd);
            const SaturnMoonElements e = SaturnMoonElementsAt(jd, i);
            EXPECT_LT(std::abs(e.p), 0.01);
            const double ecc = std::hypot(e.k, e.h);
            EXPECT_LT(ecc, 0.15);
            EXPECT_LT(std::hypot(e.q, e.pIncl), i == 7 ? 0.2 : 0.15);
            const double n = kN0[i] * 365.25 * (1 + e.p);
            const double a = std::cbrt((1 + 1 / kReciprocalMass[i]) * saturnGm / (n * n)) * kAu;
            const double r = position[static_cast<size_t>(i)].Length();
            EXPECT_GE(r, a * (1 - ecc) * (1 - 1e-9));
            EXPECT_LE(r, a * (1 + ecc) * (1 + 1e-9));
        }
    }
}

TEST_F(SaturnSeriesShippedTest, KnownOrbits) {
    ASSERT_TRUE(LoadSaturnMoonSeries());
    const Vector3d pole = SaturnPole();
    const double first = 2433282.5, last = 2469807.5;  // 1950 and 2050
    for (int step = 0; step < 20; ++step) {
        const double jd = first + (last - first) * step / 19.0;
        SCOPED_TRACE(jd);
        Vector3d position[8], velocity[8];
        Offsets(jd, position, velocity);
        EXPECT_NEAR(position[5].Length(), 1.2219e9, 0.03 * 1.2219e9);
        auto tilt = [&](size_t i) {
            // The internal axes (x, pole, RA 90) are mirrored, so v x r is the orbit's pole.
            const Vector3d normal = Cross(velocity[i], position[i]);
            return std::acos(Dot(normal, pole) / normal.Length()) / kDeg;
        };
        EXPECT_LT(tilt(0), 2.0);
        EXPECT_GT(tilt(7), 5.0);
        EXPECT_LT(tilt(7), 20.0);

        // Titan's period from two successive ascending crossings of Saturn's equator.
        auto height = [&](double t) {
            Vector3d p[8], v[8];
            Offsets(t, p, v);
            return Dot(p[5], pole);
        };
        std::vector<double> crossings;
        double t = jd, h = height(t);
        while (crossings.size() < 2) {
            const double next = t + 0.5, hn = height(next);
            if (h < 0 && hn >= 0) {
                double lo = t, hi = next;
                for (int it = 0; it < 40; ++it) {
                    const double mid = 0.5 * (lo + hi);
                    (height(mid) < 0 ? lo : hi) = mid;
                }
                crossings.push_back(0.5 * (lo + hi));
            }
            t = next;
            h = hn;
        }
        EXPECT_NEAR(crossings[1] - crossings[0], 15.945, 0.01);
    }
    // Hyperion's mean longitude advances at its mean motion; N0 (1 + P) is not that rate.
    for (double jd : {2433282.5, 2451545.0, 2466154.5}) {
        const double span = 3652.5;
        const double l0 = SaturnMoonElementsAt(jd, 6).lambda, l1 = SaturnMoonElementsAt(jd + span, 6).lambda;
        const double turns = std::round((0.2953 * span - (l1 - l0)) / kTwoPi);
        EXPECT_NEAR((l1 - l0 + turns * kTwoPi) / span, 0.2953, 1e-4) << jd;
    }
}

// Once loaded, a recomputation of the eight satellites takes no memory.
TEST_F(SaturnSeriesShippedTest, RecomputationAllocatesNothing) {
    ASSERT_TRUE(LoadSaturnMoonSeries());
    Vector3d position[8], velocity[8];
    Offsets(2451545.0, position, velocity);
    const long before = norvane_testing::AllocationCount();
    for (int k = 0; k < 100; ++k) Offsets(2451545.0 + 0.37 * k, position, velocity);
    EXPECT_EQ(norvane_testing::AllocationCount(), before);
}

// The whole body computation with the real ephemerides: Saturn I-VIII off Saturn's centre, one
// second apart as their velocities say, and nothing logged about the file.
TEST_F(SaturnSeriesShippedTest, BodyComputationPlacesTheSatellites) {
    Matrix3 ecliptic = EclipticMatrix;
    double nutation = 0.0, cosObliquity = 0.9174821427316153;
    TheChartInputs.eclipticOfDateMatrix = &ecliptic;
    TheChartInputs.nutationLongitude = &nutation;
    TheChartInputs.cosMeanObliquity = &cosObliquity;
    observer::FieldExtent = 1.1686;
    observer::HomeBody = kEarth;
    RegisterEphemerisSources();
    RegisterSatelliteTheories();
    CopySatelliteElementsToBodies();
    for (double jd : {kJd1600, 2378496.5, 2451545.0, 2524593.5, kJd2400}) {
        SCOPED_TRACE(jd);
        observer::CurrentJd = jd;
        BodyTable[kSaturn].shown = 1;
        ComputeAllBodies(jd);
        for (int32_t b = 12; b <= 19; ++b) {
            const BodyRecord& m = BodyTable[b];
            const double distance = (*m.position - *BodyTable[kSaturn].position).Length();
            EXPECT_GT(distance, 1.8e8) << b;
            EXPECT_LT(distance, 3.7e9) << b;
            const Vector3d step = *m.position - *m.previousPosition;
            EXPECT_NEAR(step.x, m.velocity.x, 1e-3) << b;
            EXPECT_NEAR(step.y, m.velocity.y, 1e-3) << b;
            EXPECT_NEAR(step.z, m.velocity.z, 1e-3) << b;
        }
    }
    EXPECT_TRUE(SaturnMoonSeries.loaded);
    foundation::CloseStartupLog();
    EXPECT_EQ(Log().find("sat_sat"), std::string::npos) << Log();
}

// Damaged copies of the real file: one log line, and the satellites on their mean-element rows,
// which now are real orbits, not Saturn's centre.
TEST_F(SaturnSeriesShippedTest, DamagedCopiesFallBackToFittedOrbits) {
    struct Damage {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Damage> damages;
    damages.push_back({"truncated", std::vector<uint8_t>(bytes_.begin(), bytes_.end() - 13)});
    std::vector<uint8_t> counted = bytes_;
    counted[4 * 16] += 1;  // NC of Mimas
    damages.push_back({"a count changed", counted});
    std::vector<uint8_t> nan = bytes_;
    const uint64_t bits = std::bit_cast<uint64_t>(std::numeric_limits<double>::quiet_NaN());
    const size_t at = kSaturnHeaderBytes + kCoupledTermBytes + 8;  // the phase of Mimas's second term
    for (size_t b = 0; b < 8; ++b) nan[at + b] = static_cast<uint8_t>(bits >> (8 * b));
    damages.push_back({"a NaN in a term", nan});
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        foundation::CloseStartupLog();
        fs::remove(folder_.Path() / "start.log");
        foundation::InitDataFileGlobals();
        foundation::DataFolders.base = folder_.Path().string() + "/";
        foundation::OpenStartupLog();
        SaturnMoonSeries = SaturnMoonSeriesSet{};
        Write(d.bytes);
        const double jd = 2460000.5;
        Vector3d position[8], velocity[8];
        Offsets(jd, position, velocity);
        EXPECT_FALSE(SaturnMoonSeries.loaded);
        for (int32_t i = 0; i < 8; ++i) {
            const MoonElementRow& row = MoonElements[static_cast<size_t>(62 + i)];
            Vector3d v;
            EXPECT_EQ(position[i], ComputeMoonByIndex(jd, 62 + i, &v));
            const double a = row.a * 1000.0;
            EXPECT_GT(position[i].Length(), a * (1 - row.e) * 0.999) << i;
            EXPECT_LT(position[i].Length(), a * (1 + row.e) * 1.001) << i;
            EXPECT_GT(a, 1.8e8) << i;
        }
        foundation::CloseStartupLog();
        const std::string log = Log();
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find("sat_sat.dat"), std::string::npos) << log;
    }
}

}  // namespace
}  // namespace solarsystem
