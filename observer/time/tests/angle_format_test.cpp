// The fixed angle styles of the status bar and the coordinate fields.

#include "observer/time/angle_format.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

#include "foundation/geometry/vector.h"
#include "foundation/globals/program_globals.h"
#include "observer/location/site_values.h"
#include "observer/sky/refraction.h"

namespace observer {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180;
constexpr double kArcSecond = kDegree / 3600;
// A full turn is 24 h of time, so one second of time is 2π / 86400 radians.
constexpr double kSecondOfTime = kPi / 43200;
constexpr uint8_t kFull = 0;
constexpr uint8_t kDec = kAngleDecimals;
constexpr uint8_t kCompactDec = kAngleCompact | kAngleDecimals;

struct AngleCase {
    double angle;
    int32_t style;
    uint8_t flags;
    const char* expected;
};

TEST(FormatAngle, WritesEveryStyle) {
    // The styles covered are 0 (signed degrees), 1 (degrees 0-360), 2 (hours), 3 and 4 (radians,
    // the first wrapped to 0 to 2π and the second signed), and 5 and 6 (E/W and N/S). Rounding can
    // reach the top of the range, as with 359.9999999° giving 360° and -1e-12 giving 24h. The
    // compact flag drops leading zero parts but writes nothing for styles 5 and 6. Unknown styles
    // give an empty text.
    const AngleCase cases[] = {
        {-0.5 * kDegree, 0, kDec, "-00\xC2\xB0 30' 00.00''"},
        {0.5 * kDegree, 0, kDec, "+00\xC2\xB0 30' 00.00''"},
        {-0.5 * kDegree, 0, kFull, "-00\xC2\xB0 30' 00''"},
        {359.9999999 * kDegree, 1, kDec, "360\xC2\xB0 00' 00.00''"},
        {-90 * kDegree, 1, kDec, "270\xC2\xB0 00' 00.00''"},
        {-1e-12, 2, kFull, "24h 00m 00s"},
        {5.25 * kSecondOfTime, 2, kDec, "00h 00m 05.250s"},
        {5.25 * kSecondOfTime, 2, kCompactDec, "5.250s"},
        {65 * kSecondOfTime, 2, kAngleCompact, "1m 05s"},
        {3725 * kSecondOfTime, 2, kAngleCompact, "1h 02m 05s"},
        {3725 * kSecondOfTime, 2, kCompactDec, "1h 02m 05.000s"},
        {-12.5 * kDegree, 5, kFull, "12\xC2\xB0 30' 00''W"},
        {12.5 * kDegree, 5, kDec, "12\xC2\xB0 30' 00.00''E"},
        {-12.5 * kDegree, 6, kFull, "12\xC2\xB0 30' 00''S"},
        {12.5 * kDegree, 6, kFull, "12\xC2\xB0 30' 00''N"},
        {0.5 * kArcSecond, 0, kCompactDec, "0.50''"},
        {1 * kDegree, 0, kCompactDec, "1\xC2\xB0 00' 00.00''"},
        {-1 * kDegree, 5, kCompactDec, "1\xC2\xB0 00' 00.00''"},
        {125 * kArcSecond, 1, kAngleCompact, "2' 05''"},
        {7 * kArcSecond, 0, kAngleCompact, "7''"},
        {3 * kPi / 2, 4, kFull, "-1.570796327"},
        {0.5, 4, kDec, "+0.500000000"},
        {-kPi / 2, 3, kFull, "4.712388980"},
        // The rounding carries into the minutes.
        {59.996 * kArcSecond, 0, kDec, "+00\xC2\xB0 01' 00.00''"},
        // Beyond the range of 32-bit parts: the true text.
        {10000 * kDegree, 0, kDec, "+10000\xC2\xB0 00' 00.00''"},
        {-7000.25 * kDegree, 5, kDec, "7000\xC2\xB0 15' 00.00''W"},
        {1000 * 15 * kDegree, 2, kDec, "1000h 00m 00.000s"},
        // What is not written.
        {1.0, 5, kAngleCompact, ""},
        {1.0, 6, kAngleCompact, ""},
        {1.0, 7, kFull, ""},
        {1.0, -1, kFull, ""},
        {std::nan(""), 0, kDec, "nan"},
        {1e300, 0, kDec, "inf"},
        {-1e300, 5, kFull, "-inf"},
    };
    for (const AngleCase& c : cases) {
        EXPECT_EQ(FormatAngle(c.angle, c.style, c.flags), c.expected)
            << "style " << c.style << ", flags " << int(c.flags) << ", angle " << c.angle;
    }
}

TEST(FormatAngle, BufferFormCountsBytesAndNeverWritesPastTheBuffer) {
    std::array<char, 32> buffer;
    buffer.fill('#');
    // 17 bytes: "+00" is 3, the UTF-8 degree sign is 2, and " 30' 00.00''" is 12.
    EXPECT_EQ(FormatAngle(buffer, 0.5 * kDegree, 0, kDec), 17);
    EXPECT_STREQ(buffer.data(), "+00\xC2\xB0 30' 00.00''");

    buffer.fill('#');
    // Cut to fit, never inside the degree sign.
    EXPECT_EQ(FormatAngle(std::span(buffer).first(5), 0.5 * kDegree, 0, kDec), 3);
    EXPECT_STREQ(buffer.data(), "+00");
    // The byte just past the span stays '#', so nothing is written outside the span given.
    EXPECT_EQ(buffer[5], '#');
    EXPECT_EQ(FormatAngle(std::span(buffer).first(6), 0.5 * kDegree, 0, kDec), 5);
    EXPECT_STREQ(buffer.data(), "+00\xC2\xB0");

    // An empty text leaves the buffer as it was.
    std::strcpy(buffer.data(), "kept");
    // The return value is 0 and no terminator is written, so the earlier contents remain.
    EXPECT_EQ(FormatAngle(buffer, 1.0, 5, kAngleCompact), 0);
    EXPECT_STREQ(buffer.data(), "kept");
    EXPECT_EQ(FormatAngle(std::span<char>(), 1.0, 0, kDec), 0);
}

TEST(FormatAngle, DirectionLongitudeAndLatitude) {
    std::array<char, 32> buffer;
    // The vector's length does not matter. In these cases the pole lies on y: a vector on the pole
    // gets longitude 0, (0,-5,0) has latitude -90°, and (-3,0,0) lies at 12h.
    EXPECT_EQ(FormatDirectionLongitude(buffer, Vector3d(0, 1, 0), 0, kFull), 14);
    EXPECT_EQ(std::string(buffer.data()), FormatAngle(0.0, 0, kFull));
    FormatDirectionLongitude(buffer, Vector3d(0, 0, -2), 1, kFull);
    EXPECT_STREQ(buffer.data(), "270\xC2\xB0 00' 00''");
    FormatDirectionLongitude(buffer, Vector3d(-3, 0, 0), 2, kFull);
    EXPECT_STREQ(buffer.data(), "12h 00m 00s");
    FormatDirectionLatitude(buffer, Vector3d(2, 2, 0), 6, kFull);
    EXPECT_STREQ(buffer.data(), "45\xC2\xB0 00' 00''N");
    FormatDirectionLatitude(buffer, Vector3d(0, -5, 0), 0, kDec);
    EXPECT_STREQ(buffer.data(), "-90\xC2\xB0 00' 00.00''");
}

TEST(FormatAngle, RefractedAltitudeIsTheApparentAltitudeOfTheTables) {
    // The refraction tables need the program globals and must be built before
    // FormatRefractedAltitude can read them.
    foundation::InitProgramGlobals();
    BuildRefractionTables();
    std::array<char, 32> buffer;
    // True altitude 0 is seen about 28.7' higher (34.2' is the refraction at the apparent horizon).
    FormatRefractedAltitude(buffer, Vector3d(3, 0, -4), 0, kDec);
    EXPECT_EQ(std::string(buffer.data()), FormatAngle(RefractionTables.trueToApparent[5400], 0, kDec));
    EXPECT_EQ(std::string(buffer.data()).substr(0, 9), "+00\xC2\xB0 28'");
    FormatRefractedAltitude(buffer, Vector3d(1, 1, 0), 0, kDec);
    EXPECT_EQ(std::string(buffer.data()), FormatAngle(TrueToApparentAltitude(kPi / 4), 0, kDec));
    // Pressure 0 turns refraction off, so the true 45° is written unchanged.
    SitePressure = 0.0;
    FormatRefractedAltitude(buffer, Vector3d(1, 1, 0), 6, kFull);
    EXPECT_STREQ(buffer.data(), "45\xC2\xB0 00' 00''N");
    // Restores the globals, including SitePressure, for any later test.
    foundation::InitProgramGlobals();
}

}  // namespace
}  // namespace observer
