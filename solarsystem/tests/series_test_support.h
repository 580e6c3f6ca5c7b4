#pragma once
// Fixture of the series tests: the start values with the real ephemeris sources registered and
// the chart inputs bound to an epoch of the test's own (J2000 ecliptic and no nutation unless a
// test sets them).

#include <gtest/gtest.h>

#include "foundation/geometry/frames.h"
#include "foundation/globals/testing/program_globals_testing.h"
#include "observer/time/time_state.h"
#include "solarsystem/bodies/chart_inputs.h"
#include "solarsystem/ephemeris_sources.h"

namespace solarsystem::testing {

class SeriesTest : public foundation::globals_testing::ProgramGlobalsTest {
  protected:
    void SetUp() override {
        ProgramGlobalsTest::SetUp();
        observer::J2000Jd = 2451545.0;
        eclipticOfDate = EclipticMatrix;
        nutationLongitude = 0.0;
        cosMeanObliquity = 0.9174821427316153;
        TheChartInputs = {};
        TheChartInputs.eclipticOfDateMatrix = &eclipticOfDate;
        TheChartInputs.nutationLongitude = &nutationLongitude;
        TheChartInputs.cosMeanObliquity = &cosMeanObliquity;
    }
    void TearDown() override {
        TheChartInputs = {};
        ProgramGlobalsTest::TearDown();
    }

    Matrix3 eclipticOfDate;
    double nutationLongitude;
    double cosMeanObliquity;
};

}  // namespace solarsystem::testing
