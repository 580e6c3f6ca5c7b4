#pragma once
// Angles (radians) written and read as degrees, arc-minutes and arc-seconds, as hours, minutes
// and seconds of time, or as radians, with the unit symbols of the translation. A flag word
// drives each side; the two share the kind bits and the ideas of sign and range.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace foundation {

// Translates the twelve unit symbols into UnitTexts once (the translation must have loaded);
// later calls, and later translations, change nothing.
void LoadAngleUnitTexts();

// Formatter flags.
inline constexpr uint32_t kSexaDegrees = 0x1;                  // degrees, arc-minutes, arc-seconds
inline constexpr uint32_t kSexaHours = 0x2;                    // hours, minutes, seconds of time
inline constexpr uint32_t kSexaRadians = 0x4;                  // radians
inline constexpr uint32_t kSexaHoursSeparated = 0x8;           // hours with the hour separator between parts
inline constexpr uint32_t kSexaPlusSign = 0x10;                // "-" or "+" before the value
inline constexpr uint32_t kSexaEastWest = 0x20;                // E or W after the value
inline constexpr uint32_t kSexaNorthSouth = 0x40;              // N or S after the value
inline constexpr uint32_t kSexaSpacing = 0x80;                 // blanks between the parts, no symbols
inline constexpr uint32_t kSexaWrapPositive = 0x100;           // into [0, 2 pi)
inline constexpr uint32_t kSexaWrapSigned = 0x200;             // into (-pi, pi]
inline constexpr uint32_t kSexaClampCircle = 0x400;            // to [0, 2 pi]
inline constexpr uint32_t kSexaClampHalf = 0x1000;             // to [-pi, pi]
inline constexpr uint32_t kSexaClampQuarter = 0x2000;          // to [-pi/2, pi/2]
inline constexpr uint32_t kSexaClampPositiveQuarter = 0x4000;  // to [0, pi/2]

// Writes `angle` (radians) as the flags say. `parts`: 0 the main unit only, 1 with minutes,
// 2 or more with minutes and seconds; `decimals` apply to the last part written, which is
// rounded (half a unit of it is added once, so 59.9996'' with three decimals carries into the
// next minute). `pad` writes the first part, even when 0, with the width of the range;
// `max_digits`, when not 0, limits the digits of the whole text (the last parts are then left
// out or written whole); `trim_zeros` drops trailing zero decimals. Empty for a kind, sign
// style or range it does not know.
std::string FormatSexagesimal(double angle, uint32_t flags, uint32_t parts, int32_t decimals,
                              int32_t max_digits, bool pad, bool trim_zeros);

// Parser flags beyond the kinds above: kSexaHoursSeparated makes bare numbers hour parts
// separated by the hour separator; kSexaPlusSign allows a sign; kSexaEastWest, kSexaNorthSouth
// allow a compass symbol after the value (W and S negate it); kSexaSpacing (0x80) accepts bare
// numbers when the kind bits are exactly 1, 2, 10 or 4. The range bits 0x100 to 0x4000 each
// name one normalisation (the first set bit counts: wrap [0, 1), wrap [-1/2, 1/2), clamp
// [0, 1], [0, 1/2], [-1/2, 1/2], [-1/4, 1/4], [0, 1/4] turn); 0x8000, 0x10000, 0x20000,
// 0x40000, 0x80000 refuse a value outside [0, 1/4], [0, 1/2], [-1/4, 1/4], [0, 1], [-1/2, 1/2]
// turn.
inline constexpr uint32_t kSexaFieldOfView = 0x481;
inline constexpr uint32_t kSexaSizeFilter = 0x1000F;
inline constexpr uint32_t kSexaAngularSize = 0x40085;

// The angle (radians) that `text` holds; NaN when it does not read or text is left over.
double ParseSexagesimal(std::string_view text, uint32_t flags);
// The angle that starts at `position` (moved past what was read); NaN when none does.
double ParseSexagesimalAt(std::string_view text, size_t& position, uint32_t flags);

// Part flags of ParseSexagesimalPart: the units a part may have, and how it is read.
inline constexpr uint32_t kPartDegree = 0x1;
inline constexpr uint32_t kPartArcMinute = 0x2;
inline constexpr uint32_t kPartArcSecond = 0x4;
inline constexpr uint32_t kPartHour = 0x8;
inline constexpr uint32_t kPartMinute = 0x10;
inline constexpr uint32_t kPartSecond = 0x20;
inline constexpr uint32_t kPartRadian = 0x40;
inline constexpr uint32_t kPartSeparated = 0x80;  // after the number the hour separator, no symbol
inline constexpr uint32_t kPartSignAllowed = 0x100;
inline constexpr uint32_t kPartSymbolRequired = 0x200;

struct SexagesimalPart {
    double turns = 0.0;     // the value in turns, with the number's sign
    uint32_t unit = 0;      // the unit bit found, 0 when the part did not read
    bool negative = false;  // the number had a minus sign
    bool point = false;     // the number had a decimal point
};

// One number and its unit symbol at `position`. When no symbol of the allowed units follows,
// the part takes its only allowed unit (unless a symbol is required); with kPartSeparated an
// hour separator after the number is consumed. On failure `position` stays and `unit` is 0.
SexagesimalPart ParseSexagesimalPart(std::string_view text, size_t& position, uint32_t part_flags);

// True when `text` reads as an angular size (ParseSexagesimal with kSexaAngularSize).
bool IsValidSexagesimal(std::string_view text);

}  // namespace foundation
