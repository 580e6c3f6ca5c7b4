// The mean-element rows of the major satellites against the program's own theories: they are
// the fallback and the orbit drawing, so they must stay near the theory about J2000.

#include <erfa.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "foundation/geometry/frames.h"
#include "foundation/geometry/testing/erfa_matrix.h"
#include "observer/time/time_state.h"
#include "platform/files/whole_file.h"
#include "solarsystem/bodies/body_table.h"
#include "solarsystem/bodies/chart_inputs.h"
#include "solarsystem/bodies/tests/body_test_support.h"
#include "solarsystem/galilean_satellites.h"
#include "solarsystem/moon_elements.h"
#include "solarsystem/satellite_rotation.h"
#include "solarsystem/saturn_satellites.h"
#include "solarsystem/uranus_satellites.h"

namespace solarsystem {
namespace {

constexpr double kJ2000 = 2451545.0;

struct Checked {
    int32_t row;
    int32_t body;                // the body the theory writes
    double nearLimit, farLimit;  // fractions of the row's semi-major axis
};

class MajorMoonRowsTest : public testing::BodyTest {
  protected:
    void SetUp() override {
        BodyTest::SetUp();
        observer::J2000Jd = kJ2000;
        observer::CurrentJd = kJ2000;
        TheChartInputs.eclipticOfDateMatrix = &eclipticOfDate_;
        for (int32_t p : {kJupiter, kSaturn, kUranus, kPluto}) {
            *BodyTable[p].position = Vector3d(0, 0, 0);
            *BodyTable[p].previousPosition = Vector3d(0, 0, 0);
            BodyTable[p].velocity = Vector3d(0, 0, 0);
        }
    }
    // The theories of Jupiter's satellites turn from the ecliptic of date.
    void SetEclipticOfDate(double jd) {
        double rm[3][3];
        eraEcm06(jd, 0.0, rm);
        eclipticOfDate_ = geometry_testing::FromErfa(rm);
    }
    // Largest distance between row and theory, as a fraction of the row's a, within one year
    // of J2000 and within 20 years.
    void Check(const std::vector<Checked>& rows, const std::function<void(double)>& theory) {
        std::vector<double> nearError(rows.size()), farError(rows.size());
        auto sample = [&](double jd, bool near) {
            theory(jd);
            for (size_t k = 0; k < rows.size(); ++k) {
                const MoonElementRow& row = MoonElements[static_cast<size_t>(rows[k].row)];
                const double err =
                    (ComputeMoonFromElements(jd, row, nullptr) - *BodyTable[rows[k].body].position).Length() /
                    (row.a * 1000.0);
                (near ? nearError : farError)[k] = std::max((near ? nearError : farError)[k], err);
            }
        };
        for (double d = -365.25; d <= 365.25; d += 0.291) sample(kJ2000 + d, true);
        for (double d = -7305.0; d <= 7305.0; d += 2.37) sample(kJ2000 + d, false);
        for (size_t k = 0; k < rows.size(); ++k) {
            SCOPED_TRACE(::testing::Message() << "row " << rows[k].row);
            EXPECT_LE(nearError[k], rows[k].nearLimit);
            EXPECT_LE(farError[k], rows[k].farLimit);
            EXPECT_GT(MoonElements[static_cast<size_t>(rows[k].row)].a, 1e4);
        }
    }
    Matrix3 eclipticOfDate_ = IdentityMatrix;
};

TEST_F(MajorMoonRowsTest, GalileanRowsFollowE2x3) {
    Check({{1, 27, 0.05, 0.15}, {2, 28, 0.05, 0.15}, {3, 29, 0.05, 0.15}}, [this](double jd) {
        SetEclipticOfDate(jd);
        ComputeJupiterMoons(jd, BodyTable.Range(26, 29), BodyTable[kJupiter]);
    });
}

TEST_F(MajorMoonRowsTest, SaturnRowsFollowTass) {
    const platform::WholeFile file = platform::ReadWholeFile(NORVANE_SATURN_SERIES, kSaturnSeriesMaxBytes);
    ASSERT_TRUE(file.Ok());
    ASSERT_EQ(ParseSaturnMoonSeries(file.bytes, SaturnMoonSeries), "");
    // Mimas's mean longitude librates by 43 degrees over 71 years (resonance with Tethys) and
    // Hyperion's by 0.16 rad over 640 days (with Titan): no fixed rate follows them.
    std::vector<Checked> rows;
    for (int32_t i = 0; i < 8; ++i) {
        const double nearLimit = i == 6 ? 0.25 : 0.05;
        const double farLimit = i == 0 ? 0.6 : i == 6 ? 0.25 : 0.15;
        rows.push_back({62 + i, 12 + i, nearLimit, farLimit});
    }
    Check(rows, [](double jd) { ComputeSaturnMoons(jd, BodyTable.Range(12, 19), BodyTable[kSaturn]); });
}

TEST_F(MajorMoonRowsTest, UranusRowsFollowGust86) {
    // Rows 123-127: Ariel, Umbriel, Titania, Oberon, Miranda; bodies 20-24: Miranda first.
    Check({{123, 21, 0.05, 0.15},
           {124, 22, 0.05, 0.15},
           {125, 23, 0.05, 0.15},
           {126, 24, 0.05, 0.15},
           {127, 20, 0.05, 0.15}},
          [](double jd) { ComputeUranusMoons(jd, BodyTable.Range(20, 24), BodyTable[kUranus]); });
}

TEST_F(MajorMoonRowsTest, CharonRowIsItsModel) {
    Check({{163, 25, 1e-9, 1e-9}}, [](double jd) { ComputeCharon(jd); });
}

}  // namespace
}  // namespace solarsystem
