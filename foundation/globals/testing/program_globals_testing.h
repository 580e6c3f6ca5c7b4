#pragma once
// Start values for the tests: every test program starts from them (the environment, installed by
// the shared test main), and a fixture that changes globals derives from ProgramGlobalsTest to
// start and leave each test with them.

#include <gtest/gtest.h>

#include "foundation/globals/program_globals.h"

namespace foundation::globals_testing {

// How often the environment has set the start values in this test program.
inline int EnvironmentSetUps = 0;

class ProgramGlobalsEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        InitProgramGlobals();
        ++EnvironmentSetUps;
    }
};

// Fixture base: the start values before and after each test. A derived SetUp calls this one
// first and then changes what its tests need.
class ProgramGlobalsTest : public ::testing::Test {
  protected:
    void SetUp() override { InitProgramGlobals(); }
    void TearDown() override { InitProgramGlobals(); }
};

}  // namespace foundation::globals_testing
