/*
 * Turns an angle in radians into fixed text in one of seven styles. FormatAngle writes the radian
 * styles 3 and 4 directly. For the other styles it scales to degrees or hours, keeps the sign
 * apart and lets Split round the magnitude once at the last written place, so carries reach the
 * minutes and units. FullText or CompactText then lays out the parts. The buffer form and the
 * three direction helpers all go through FormatAngle; the helpers read longitude and latitude with
 * y as the polar axis, and the refracted altitude passes through TrueToApparentAltitude first.
 */
#include "observer/time/angle_format.h"

#include <cmath>
#include <numbers>

#include "foundation/common/strtoken.h"
#include "foundation/geometry/vector.h"
#include "foundation/units/number_format.h"
#include "observer/sky/refraction.h"

namespace observer {

using foundation::FormatString;

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kHoursPerRadian = 3.819718634205488;
// Beyond this many seconds of arc or time the parts no longer fit their 64-bit counts.
constexpr double kLargestSeconds = 1e15;

// Whole units, minutes and seconds of a value, rounded to the last written place.
struct Sexagesimal {
    long long units;
    long long minutes;
    double seconds;           // with decimals
    long long whole_seconds;  // without
};

// Split rounds once on the smallest unit and then divides down, so a carry runs upward. For
// example, 59.996'' with decimals is 5999.6 hundredths, which rounds to 6000 and comes out as 0
// units, 1 minute, 0.00''.
Sexagesimal Split(double value, bool decimals, bool hours) {
    Sexagesimal s{};
    if (decimals) {
        // Hundredths of an arc-second or milliseconds of time.
        const long long per_minute = hours ? 60000 : 6000;
        // Adding 0.5 and truncating rounds to the nearest unit; value is a magnitude here, so it
        // is never negative.
        const long long n = static_cast<long long>(value * 60 * per_minute + 0.5);
        s.units = n / (60 * per_minute);
        s.minutes = (n / per_minute) % 60;
        // n % per_minute counts hundredths of an arc-second or milliseconds, scaled back to
        // seconds.
        s.seconds = static_cast<double>(n % per_minute) * (hours ? 0.001 : 0.01);
    } else {
        const long long n = static_cast<long long>(value * 3600 + 0.5);
        s.units = n / 3600;
        s.minutes = (n / 60) % 60;
        s.whole_seconds = n % 60;
    }
    return s;
}

std::string FullText(int32_t style, const Sexagesimal& s, bool decimals, bool negative) {
    if (style == 2) {
        return decimals ? FormatString("%02lldh %02lldm %06.3fs", s.units, s.minutes, s.seconds)
                        : FormatString("%02lldh %02lldm %02llds", s.units, s.minutes, s.whole_seconds);
    }
    // Style 1 pads the units to three digits so that a full circle of degrees fits; the other
    // degree styles pad to two.
    const std::string body =
        decimals
            ? FormatString(style == 1 ? "%03lld\xC2\xB0 %02lld' %05.2f''" : "%02lld\xC2\xB0 %02lld' %05.2f''",
                           s.units, s.minutes, s.seconds)
            : FormatString(style == 1 ? "%03lld\xC2\xB0 %02lld' %02lld''" : "%02lld\xC2\xB0 %02lld' %02lld''",
                           s.units, s.minutes, s.whole_seconds);
    // Only style 0 writes a sign, and 5 and 6 write a letter in its place; style 1 falls through
    // to default with neither.
    switch (style) {
        case 0:
            return (negative ? "-" : "+") + body;
        case 5:
            return body + (negative ? "W" : "E");
        case 6:
            return body + (negative ? "S" : "N");
        default:
            return body;
    }
}

// Leading parts that are zero are left out, and the first part that is written loses its padding:
// 00h 00m 05.250s becomes 5.250s.
std::string CompactText(int32_t style, const Sexagesimal& s, bool decimals) {
    if (style == 2) {
        if (decimals) {
            if (s.units != 0) return FormatString("%lldh %02lldm %06.3fs", s.units, s.minutes, s.seconds);
            if (s.minutes != 0) return FormatString("%lldm %06.3fs", s.minutes, s.seconds);
            return FormatString("%.3fs", s.seconds);
        }
        if (s.units != 0) return FormatString("%lldh %02lldm %02llds", s.units, s.minutes, s.whole_seconds);
        if (s.minutes != 0) return FormatString("%lldm %02llds", s.minutes, s.whole_seconds);
        return FormatString("%llds", s.whole_seconds);
    }
    if (decimals) {
        if (s.units != 0) return FormatString("%lld\xC2\xB0 %02lld' %05.2f''", s.units, s.minutes, s.seconds);
        if (s.minutes != 0) return FormatString("%lld' %05.2f''", s.minutes, s.seconds);
        return FormatString("%.2f''", s.seconds);
    }
    // Compact styles 5 and 6 without decimals give an empty text, which the buffer form counts as
    // nothing written.
    if (style == 5 || style == 6) return "";
    if (s.units != 0)
        return FormatString("%lld\xC2\xB0 %02lld' %02lld''", s.units, s.minutes, s.whole_seconds);
    if (s.minutes != 0) return FormatString("%lld' %02lld''", s.minutes, s.whole_seconds);
    return FormatString("%lld''", s.whole_seconds);
}

}  // namespace

std::string FormatAngle(double angle, int32_t style, uint8_t flags) {
    // Unknown styles return an empty text, so the buffer form writes nothing.
    if (style < 0 || style > 6) return "";
    if (std::isnan(angle)) return "nan";
    if (style == 3) {
        // A single turn is added: -pi/2 becomes 4.712388980.
        if (angle < 0.0) angle += kTwoPi;
        return FormatString("%.9f", angle);
    }
    if (style == 4) {
        // One turn is taken from angles above pi: 3pi/2 becomes -1.570796327.
        if (angle > std::numbers::pi) angle -= kTwoPi;
        return FormatString("%+.9f", angle);
    }
    // Styles 1 and 2 add one turn to a negative angle: -pi/2 in style 1 becomes 270°.
    if ((style == 1 || style == 2) && angle < 0.0) angle += kTwoPi;
    // Hours use 24 / 2pi per radian, so pi/2 is 6h.
    double value = angle * (style == 2 ? kHoursPerRadian : kDegreesPerRadian);
    const bool negative = value < 0.0;
    value = std::fabs(value);
    // The negated compare also stops infinities. Below 1e15 seconds, n in Split stays under 1e18
    // even at 1000 counts per second of time, inside a 64-bit count.
    if (!(value * 3600.0 < kLargestSeconds)) return negative ? "-inf" : "inf";

    const bool decimals = (flags & kAngleDecimals) != 0;
    // Style 2 counts milliseconds, the other styles hundredths.
    const Sexagesimal parts = Split(value, decimals, style == 2);
    return (flags & kAngleCompact) ? CompactText(style, parts, decimals)
                                   : FullText(style, parts, decimals, negative);
}

int32_t FormatAngle(std::span<char> buffer, double angle, int32_t style, uint8_t flags) {
    const std::string text = FormatAngle(angle, style, flags);
    // An empty text copies nothing, so the buffer keeps its contents and 0 is returned.
    if (text.empty()) return 0;
    return static_cast<int32_t>(foundation::CopyTextInto(buffer, text));
}

int32_t FormatDirectionLongitude(std::span<char> buffer, const Vector3d& direction, int32_t style,
                                 uint8_t flags) {
    // A direction along the y axis has no longitude and gets 0 instead of an atan2 of two zeros.
    const double longitude =
        direction.x == 0.0 && direction.z == 0.0 ? 0.0 : std::atan2(direction.z, direction.x);
    return FormatAngle(buffer, longitude, style, flags);
}

int32_t FormatDirectionLatitude(std::span<char> buffer, const Vector3d& direction, int32_t style,
                                uint8_t flags) {
    // atan2 of y against the length in the x-z plane needs no unit vector and gives ±pi/2 on the
    // axis.
    const double latitude =
        std::atan2(direction.y, std::sqrt(direction.x * direction.x + direction.z * direction.z));
    return FormatAngle(buffer, latitude, style, flags);
}

int32_t FormatRefractedAltitude(std::span<char> buffer, const Vector3d& direction, int32_t style,
                                uint8_t flags) {
    const double altitude =
        std::atan2(direction.y, std::sqrt(direction.x * direction.x + direction.z * direction.z));
    // The latitude is read as a true altitude and raised by refraction before formatting; the
    // refraction tables are built on first use if need be.
    return FormatAngle(buffer, TrueToApparentAltitude(altitude), style, flags);
}

}  // namespace observer
