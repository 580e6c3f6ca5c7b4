/*
 * Tests ExitProgram: with a handler installed the code goes to it, and with none, or with one that
 * returns, the process ends with that code.
 */
#include "foundation/common/exit_program.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace foundation {
namespace {

struct ExitCalled {
    int code;
};

TEST(ExitProgram, HandsTheCodeToTheInstalledHandler) {
    // The handler throws so control comes back here carrying the code.
    SetExitHandler([](int code) { throw ExitCalled{code}; });
    try {
        ExitProgram(2);
        FAIL() << "ExitProgram returned";
    } catch (const ExitCalled& exit) {
        EXPECT_EQ(exit.code, 2);
    }
    // Cleared so later tests see no handler.
    SetExitHandler({});
}

TEST(ExitProgramDeathTest, WithoutHandlerEndsTheProcessWithTheCode) {
    SetExitHandler({});
    EXPECT_EXIT(ExitProgram(2), ::testing::ExitedWithCode(2), "");
    EXPECT_EXIT(ExitProgram(4), ::testing::ExitedWithCode(4), "");
}

TEST(ExitProgramDeathTest, AHandlerThatReturnsStillEndsTheProcess) {
    EXPECT_EXIT(
        {
            SetExitHandler([](int) {});
            ExitProgram(3);
        },
        ::testing::ExitedWithCode(3), "");
}

}  // namespace
}  // namespace foundation
