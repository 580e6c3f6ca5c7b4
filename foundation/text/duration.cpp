/*
 * Parses a duration in seconds with one pass over the characters. Leading '+', '-' and spaces come
 * first, then digits with an optional '.' or ',' point, then a unit whose first decisive letter
 * ends the parse and picks the scale. Any malformed text gives 0. An 'm' decides nothing by
 * itself: the letter after it, or the end of the text, chooses between milliseconds and minutes.
 */
#include "foundation/text/duration.h"

namespace foundation {
namespace {

constexpr double kSecondsPerDay = 86400.0;
// 365.25 days × 86400 s = 31557600 s.
constexpr double kSecondsPerJulianYear = 31557600.0;

// The scale of a letter that ends the parse. After an 'm', 'i' or 'n' means minutes, so "min" and
// "mn" give 60, while a lone "n" gives nanoseconds. Any letter not listed counts as seconds: "5x"
// gives 5.
double ScaleForStopCharacter(char c, bool minutes_seen) {
    if (minutes_seen && (c == 'i' || c == 'I' || c == 'n' || c == 'N')) return 60.0;  // "min", "mn"
    switch (c) {
        case 'u':
        case 'U':
            return 1e-6;
        case 'n':
        case 'N':
            return 1e-9;
        case 'p':
        case 'P':
            return 1e-12;
        case 'f':
        case 'F':
            return 1e-15;
        default:
            return 1.0;
    }
}

}  // namespace

double ParseDuration(std::string_view text) {
    double sign = 1.0;
    double value = 0.0;
    double fraction_scale = 1.0;
    bool number_begun = false;
    bool point_seen = false;
    bool unit_begun = false;
    bool minutes_seen = false;

    for (char c : text) {
        if (c >= '0' && c <= '9') {
            // A digit once the unit has begun rejects the text: "5 5" gives 0, because the space
            // already began the unit.
            if (unit_begun) return 0.0;
            const int digit = c - '0';
            // After the point each digit weighs a tenth of the one before: "1.25" is 1 + 2×0.1 +
            // 5×0.01.
            if (point_seen) {
                fraction_scale /= 10.0;
                value += digit * fraction_scale;
            } else {
                value = 10.0 * value + digit;
            }
            number_begun = true;
            continue;
        }
        if (c == '.' || c == ',') {
            if (unit_begun) return 0.0;
            point_seen = true;
            // A point also counts as the start of the number, so ".5" gives 0.5.
            number_begun = true;
            continue;
        }
        // Before any digit only '+', spaces and '-' are allowed; '-' makes the result negative.
        // Anything else, such as "h5", gives 0.
        if (!number_begun) {
            if (c == '+' || c == ' ') continue;
            if (c == '-') {
                sign = -1.0;
                continue;
            }
            return 0.0;
        }
        // The first non-digit after the number starts the unit. A space here is skipped but still
        // ends the number.
        unit_begun = true;
        switch (c) {
            case ' ':
                continue;
            case 's':
            case 'S':
                // After an 'm', "s" means milliseconds: "250ms" gives 250 / 1000 = 0.25.
                return minutes_seen ? sign * value / 1000.0 : sign * value;
            case 'h':
            case 'H':
                return sign * value * 3600.0;
            case 'd':
            case 'D':
            case 'g':
            case 'G':
                return sign * value * kSecondsPerDay;
            case 'y':
            case 'Y':
            case 'a':
            case 'A':
                return sign * value * kSecondsPerJulianYear;
            case 'm':
            case 'M':
                minutes_seen = true;
                continue;
            default:
                return sign * value * ScaleForStopCharacter(c, minutes_seen);
        }
    }
    // At the end of the text, a trailing 'm' means minutes ("5m" gives 300); otherwise the plain
    // number is seconds. Empty text gives 0.
    return minutes_seen ? sign * value * 60.0 : sign * value;
}

}  // namespace foundation
