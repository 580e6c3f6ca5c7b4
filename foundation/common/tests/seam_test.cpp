/*
 * Tests BoundSeam, which turns a non-null pointer into a reference to that object, const ones too;
 * a null pointer, like UnboundSeam, ends the process with the seam's name on standard error.
 */
#include "foundation/common/seam.h"

#include <gtest/gtest.h>

namespace foundation {
namespace {

TEST(SeamTest, ABoundSeamGivesTheRegisteredObject) {
    int value = 7;
    int& bound = BoundSeam(&value, "Example");
    EXPECT_EQ(&bound, &value);
    const double constant = 2.5;
    EXPECT_EQ(BoundSeam(&constant, "Example"), 2.5);
}

TEST(SeamDeathTest, AnUnboundSeamStopsWithItsNameOnStandardError) {
    int* unbound = nullptr;
    EXPECT_DEATH(BoundSeam(unbound, "ExampleAccess"),
                 "^Norvane: unbound seam ExampleAccess: .*defect of the build");
    EXPECT_DEATH(UnboundSeam("Other.entry"), "unbound seam Other\\.entry:");
}

}  // namespace
}  // namespace foundation
