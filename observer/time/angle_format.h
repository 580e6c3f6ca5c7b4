#pragma once
// The fixed angle texts of the status bar, the object information and the coordinate fields:
// seven styles with fixed, untranslated symbols ("°" is the two UTF-8 bytes of U+00B0).

#include <cstdint>
#include <span>
#include <string>

struct Vector3d;

namespace observer {

enum AngleStyle : int32_t {
    kAngleSignedDegrees = 0,  // «+00° 30' 00.00''»
    kAngleCircleDegrees = 1,  // «270° 00' 00.00''»
    kAngleHours = 2,          // «00h 00m 05.250s»
    kAngleCircleRadians = 3,  // «4.712388980»
    kAngleSignedRadians = 4,  // «-1.570796327»
    kAngleEastWest = 5,       // «12° 30' 00''W»
    kAngleNorthSouth = 6,     // «12° 30' 00''N»
};

inline constexpr uint8_t kAngleDecimals = 0x1;  // hundredths of an arc-second, milliseconds of time
inline constexpr uint8_t kAngleCompact = 0x2;   // leading zero parts, padding, sign and letter left out

// The text of `angle` (radians) in `style`. Styles 1 and 2 add one turn to a negative angle,
// style 3 likewise, style 4 takes one turn from an angle above pi; nothing else is reduced.
// Rounding carries into the minutes and units (59.996'' with two decimals is the next minute).
// Compact texts without decimals in styles 5 and 6, and unknown styles, are empty. A NaN angle
// gives "nan", an infinite or astronomically large one "inf" or "-inf".
std::string FormatAngle(double angle, int32_t style, uint8_t flags);
// The same into `buffer`, cut to fit and terminated; returns the bytes written without the
// terminator. An empty text leaves the buffer as it was.
int32_t FormatAngle(std::span<char> buffer, double angle, int32_t style, uint8_t flags);

// FormatAngle of the longitude of `direction` (y polar; atan2(z, x), 0 along the pole) and of
// its latitude (atan2(y, sqrt(x² + z²))). The vector need not be of unit length.
int32_t FormatDirectionLongitude(std::span<char> buffer, const Vector3d& direction, int32_t style,
                                 uint8_t flags);
int32_t FormatDirectionLatitude(std::span<char> buffer, const Vector3d& direction, int32_t style,
                                uint8_t flags);
// FormatAngle of the apparent altitude (TrueToApparentAltitude) of the direction's latitude,
// taken as a true altitude.
int32_t FormatRefractedAltitude(std::span<char> buffer, const Vector3d& direction, int32_t style,
                                uint8_t flags);

}  // namespace observer
