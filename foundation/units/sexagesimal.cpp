/*
 * Turns an angle in radians into degree, hour or radian text with the translated unit symbols, and
 * reads such text back. Formatting checks the flag word, moves the angle into its range and adds
 * half a unit of the last part once. It then splits the angle by flooring into main units, minutes
 * and seconds, each written by FormatDecimal without rounding. Parsing reads one number and symbol
 * at a time with ParseSexagesimalPart, chains parts largest unit first in ReadPartSequence and
 * tries the kinds in a fixed order in ParseSexagesimalAt. It then applies a compass word,
 * normalisation and refusal in turns before converting to radians. Both sides call
 * LoadAngleUnitTexts first, so UnitTexts is filled before any symbol is looked up.
 */
#include "foundation/units/sexagesimal.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>

#include "foundation/common/strtoken.h"
#include "foundation/text/translation.h"
#include "foundation/units/locale_texts.h"
#include "foundation/units/number_format.h"

namespace foundation {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Translation keys indexed by the same position as UnitTexts in LoadAngleUnitTexts, so this order
// and the order of UnitTexts must agree.
constexpr const char* kUnitKeys[kAngleUnitTextCount] = {
    "T$Unit_degree", "T$Unit_degminute", "T$Unit_degsecond", "T$Unit_hour",
    "T$Unit_minute", "T$Unit_second",    "T$Unit_rad",       "T$Unit_hourseparator",
    "T$Unit_N",      "T$Unit_E",         "T$Unit_S",         "T$Unit_W",
};

// The formatter writes only this first alternative, while the parser accepts every '|'-separated
// alternative of the same translation.
const std::string& FirstSymbol(AngleUnitText which) { return UnitText(which).first; }

// Applies a range of the formatter (radians); the range value is known to be valid.
double ApplyRange(double angle, uint32_t range) {
    // Only range 0 reaches the default, because PaddingWidth has already refused combined range
    // bits and the formatter has returned an empty text for them.
    switch (range) {
        case kSexaWrapPositive:
            // fmod keeps the sign of the angle, so a negative remainder is moved up one turn:
            // -pi/2 becomes 3 pi/2.
            angle = std::fmod(angle, kTwoPi);
            if (angle < 0.0) angle += kTwoPi;
            return angle;
        case kSexaWrapSigned:
            angle = std::fmod(angle, kTwoPi);
            // fmod leaves a value in (-2 pi, 2 pi), and one turn either way brings it into (-pi,
            // pi], so exactly -pi becomes pi while pi stays.
            if (angle <= -kPi) {
                angle += kTwoPi;
            } else if (angle > kPi) {
                angle -= kTwoPi;
            }
            return angle;
        case kSexaClampCircle:
            return std::clamp(angle, 0.0, kTwoPi);
        case kSexaClampHalf:
            return std::clamp(angle, -kPi, kPi);
        case kSexaClampQuarter:
            return std::clamp(angle, -kPi / 2, kPi / 2);
        case kSexaClampPositiveQuarter:
            return std::clamp(angle, 0.0, kPi / 2);
        default:
            return angle;
    }
}

// The padding width of the first part, or -1 for a range the formatter does not know.
int32_t PaddingWidth(uint32_t kind, uint32_t range) {
    // Widths are the integer digits of the largest first part: 360 degrees needs 3, 24 hours needs
    // 2 and 2 pi radians needs 1. A quarter range caps degrees at 90, so 2 is enough.
    switch (range) {
        case 0:
            return 0;
        case kSexaWrapPositive:
        case kSexaWrapSigned:
        case kSexaClampCircle:
        case kSexaClampHalf:
            return kind == kSexaDegrees ? 3 : kind == kSexaRadians ? 1 : 2;
        case kSexaClampQuarter:
        case kSexaClampPositiveQuarter:
            return kind == kSexaRadians ? 1 : 2;
        default:
            return -1;
    }
}

}  // namespace

void LoadAngleUnitTexts() {
    if (UnitTextsLoaded) return;
    UnitTextsLoaded = true;
    for (size_t i = 0; i < kAngleUnitTextCount; ++i) {
        std::string text = TranslateUtf8(kUnitKeys[i]);
        // When the translation has no '|', find gives npos and substr keeps the whole translation
        // as the symbol.
        UnitTexts[i].first = text.substr(0, text.find('|'));
        UnitTexts[i].alternatives = std::move(text);
    }
}

std::string FormatSexagesimal(double angle, uint32_t flags, uint32_t parts, int32_t decimals,
                              int32_t max_digits, bool pad, bool trim_zeros) {
    LoadAngleUnitTexts();
    // The kind must be exactly one of the four kind bits, so a combination such as 3 gives an
    // empty text.
    const uint32_t kind = flags & 0xF;
    const uint32_t sign_style = flags & 0x70;
    const bool spacing = (flags & kSexaSpacing) != 0;
    // 0x7700 covers the six formatter range bits, and setting more than one of them makes
    // PaddingWidth return -1.
    const uint32_t range = flags & 0x7700;
    if (kind != kSexaDegrees && kind != kSexaHours && kind != kSexaRadians && kind != kSexaHoursSeparated)
        return "";
    if (sign_style != 0 && sign_style != kSexaPlusSign && sign_style != kSexaEastWest &&
        sign_style != kSexaNorthSouth) {
        return "";
    }
    const int32_t width = PaddingWidth(kind, range);
    if (width < 0) return "";

    angle = ApplyRange(angle, range);
    // The sign is taken after the range is applied, so a wrapped angle is judged by its new value,
    // and -0 counts as positive.
    const bool negative = angle < 0.0;
    angle = std::fabs(angle);

    // Radians in one main unit, and in one unit of the last part written.
    const double main_unit = kind == kSexaDegrees ? kPi / 180.0 : kind == kSexaRadians ? 1.0 : kPi / 12.0;
    // For radians there are no sub-parts, so parts is ignored. With degrees and parts 2, last_unit
    // is one arc-second, so 3 decimals add 0.0005 arc-second before the truncating steps.
    const double last_unit = kind == kSexaRadians ? main_unit
                                                  : main_unit / (parts == 0   ? 1.0
                                                                 : parts == 1 ? 60.0
                                                                              : 3600.0);
    // The only rounding: every later step truncates, so a carry reaches every part.
    angle += 0.5 * std::pow(10.0, -decimals) * last_unit;

    // The symbols after the main unit, the minutes and the seconds.
    std::string symbols[3];
    // With spacing no unit symbol is written: symbols[0] and symbols[1] become blanks when parts
    // asks for a later part, and symbols[2] stays empty.
    if (spacing) {
        if (parts >= 1) symbols[0] = " ";
        if (parts >= 2) symbols[1] = " ";
    } else if (kind == kSexaDegrees) {
        symbols[0] = FirstSymbol(AngleUnitText::Degree);
        symbols[1] = FirstSymbol(AngleUnitText::DegMinute);
        symbols[2] = FirstSymbol(AngleUnitText::DegSecond);
    } else if (kind == kSexaHours) {
        symbols[0] = FirstSymbol(AngleUnitText::Hour);
        symbols[1] = FirstSymbol(AngleUnitText::Minute);
        symbols[2] = FirstSymbol(AngleUnitText::Second);
    } else if (kind == kSexaHoursSeparated) {
        if (parts >= 1) symbols[0] = FirstSymbol(AngleUnitText::HourSeparator);
        if (parts >= 2) symbols[1] = FirstSymbol(AngleUnitText::HourSeparator);
    } else {
        symbols[0] = FirstSymbol(AngleUnitText::Radian);
    }

    // In budget mode only the last part is limited. The whole parts before it are written in full,
    // and their digits are counted in digits_used.
    const bool budget = max_digits != 0;
    int32_t digits_used = 0;
    std::string text;
    // Appends one part without rounding, since the half unit was already added, and without a plus
    // sign, then its symbol, and adds its digit count to digits_used.
    auto write = [&](double value, int32_t min_decimals, int32_t digit_limit, int32_t min_integer_digits,
                     bool trim, const std::string& symbol) {
        int32_t digits = 0;
        text += FormatDecimal(value, min_decimals, 0, digit_limit, min_integer_digits, trim, false, false,
                              digits);
        text += symbol;
        digits_used += digits;
    };
    // The last part: with the requested decimals, or whole within what is left of the budget.
    auto write_last = [&](double value, int32_t min_integer_digits, const std::string& symbol) {
        if (!budget) {
            write(value, decimals, 0, min_integer_digits, trim_zeros, symbol);
        } else if (max_digits - digits_used > 0) {
            write(value, 0, max_digits - digits_used, min_integer_digits, trim_zeros, symbol);
        }
    };

    const double value = angle / main_unit;
    // Radians and parts 0 write the whole value as the last part; with pad, the range width still
    // gives leading integer zeros.
    if (kind == kSexaRadians || parts == 0) {
        write_last(value, pad ? width : 0, symbols[0]);
    } else {
        // The value is non-negative here, so floor splits it cleanly. For example, 1.2345 degrees
        // with parts 2 and 1 decimal gives units 1, minutes 14.07 and whole minutes 14. Seconds
        // are 4.2 plus the 0.05 rounding, truncated to 04.2.
        const double units = std::floor(value);
        const double minutes = (value - units) * 60.0;
        // Without pad a zero first part is left out and the next part gets no leading zeros, so
        // 0.5 degrees with parts 1 gives 30 and the minute symbol.
        const bool units_written = pad || units > 0.0;
        if (units_written) write(units, 0, 0, pad ? width : 0, true, symbols[0]);
        if (parts == 1) {
            // Written even when both are 0, so that a valid angle never gives an empty text.
            write_last(minutes, units_written ? 2 : 0, symbols[1]);
        } else {
            const double whole_minutes = std::floor(minutes);
            const double seconds = (minutes - whole_minutes) * 60.0;
            // Once the units were written, a zero minute is still written, so 1 degree 0 minutes 5
            // seconds keeps 00 between them.
            const bool minutes_written = units_written || whole_minutes > 0.0;
            if (minutes_written) write(whole_minutes, 0, 0, units_written ? 2 : 0, true, symbols[1]);
            write_last(seconds, minutes_written ? 2 : 0, symbols[2]);
        }
    }

    // Style 0 writes only a minus and kSexaPlusSign always writes a sign. The compass styles
    // append a symbol instead of any sign, so -0.1 rad with range 0 and kSexaEastWest ends in the
    // West symbol.
    switch (sign_style) {
        case 0:
            if (negative) text.insert(0, "-");
            break;
        case kSexaPlusSign:
            text.insert(0, negative ? "-" : "+");
            break;
        case kSexaEastWest:
            text += FirstSymbol(negative ? AngleUnitText::West : AngleUnitText::East);
            break;
        case kSexaNorthSouth:
            text += FirstSymbol(negative ? AngleUnitText::South : AngleUnitText::North);
            break;
    }
    return text;
}

namespace {

// Only the space character counts as a blank; a tab ends the skip.
size_t SkipBlanks(std::string_view text, size_t position) {
    while (position < text.size() && text[position] == ' ') ++position;
    return position;
}

// position must lie inside text. Accepts an ASCII digit or any non-empty NativeDigits string
// starting there; empty entries are skipped so they never match.
bool DigitAt(std::string_view text, size_t position) {
    if (text[position] >= '0' && text[position] <= '9') return true;
    return std::any_of(NativeDigits.begin(), NativeDigits.end(), [&](const std::string& digit) {
        return !digit.empty() && text.substr(position).starts_with(digit);
    });
}

// The end of the word at `position`: the run of characters that are neither digits nor blanks.
size_t WordEnd(std::string_view text, size_t position) {
    while (position < text.size() && text[position] != ' ' && !DigitAt(text, position)) ++position;
    return position;
}

// Alternatives that are empty are skipped, so an empty word, such as at the end of the text, never
// matches.
bool IsAlternative(std::string_view word, AngleUnitText which) {
    for (const std::string& alternative : SplitFields(UnitText(which).alternatives, '|', true, false)) {
        if (!alternative.empty() && alternative == word) return true;
    }
    return false;
}

// One unit a part may carry: its part flag bit, its symbol, and the size of one unit in turns, for
// example an arc-second as 1/(360*3600).
struct PartUnit {
    uint32_t bit;
    AngleUnitText symbol;
    double turns;
};

// In the order in which a word is compared with the symbols.
constexpr PartUnit kPartUnits[] = {
    {kPartDegree, AngleUnitText::Degree, 1.0 / 360.0},
    {kPartArcMinute, AngleUnitText::DegMinute, 1.0 / 21600.0},
    {kPartArcSecond, AngleUnitText::DegSecond, 1.0 / 1296000.0},
    {kPartHour, AngleUnitText::Hour, 1.0 / 24.0},
    {kPartMinute, AngleUnitText::Minute, 1.0 / 1440.0},
    {kPartSecond, AngleUnitText::Second, 1.0 / 86400.0},
    {kPartRadian, AngleUnitText::Radian, 1.0 / kTwoPi},
};
// Holds all seven unit bits; ParseSexagesimalPart masks with it so kPartSeparated and the other
// reading flags are not counted as units.
constexpr uint32_t kPartUnitBits = 0x7F;

// Called with the single unit bit a part read; any other value gives 0 turns.
double TurnsOf(uint32_t bit) {
    for (const PartUnit& unit : kPartUnits) {
        if (unit.bit == bit) return unit.turns;
    }
    return 0.0;
}

// A value in turns and the sign of its first number, read by one of the paths.
struct SequenceValue {
    // turns holds the magnitude, and negative is applied once to the whole sum.
    double turns = 0.0;
    bool negative = false;
};

// Reads the parts of `units` (largest first) from `position`: the first part may have any of
// them (a symbol required when `symbols`, else the first unit by default), every later part
// one of the smaller units in turn. A number with a decimal point ends the sequence. False when
// the first part does not read.
bool ReadPartSequence(std::string_view text, size_t& position, const uint32_t (&units)[3], bool symbols,
                      uint32_t extra_flags, uint32_t sign_flag, SequenceValue& value) {
    // With symbols, the first part may be any of the three units but must show its symbol. Without
    // them only the largest unit is allowed, and a bare number takes it by default.
    const uint32_t first_flags = symbols ? (units[0] | units[1] | units[2] | kPartSymbolRequired) : units[0];
    SexagesimalPart part = ParseSexagesimalPart(text, position, first_flags | extra_flags | sign_flag);
    if (part.unit == 0) return false;
    value.turns = std::fabs(part.turns);
    value.negative = part.negative;
    // Later parts continue below the unit found, so a first part in arc-minutes leaves only
    // arc-seconds to read.
    const size_t found = static_cast<size_t>(std::find(units, units + 3, part.unit) - units);
    bool ended = part.point;
    // A part that does not read is skipped rather than fatal, so an hour part followed directly by
    // a seconds part still reads. Later parts get no sign flag, so a signed later number does not
    // read.
    for (size_t next = found + 1; next < 3 && !ended; ++next) {
        part = ParseSexagesimalPart(text, position,
                                    units[next] | extra_flags | (symbols ? kPartSymbolRequired : 0));
        if (part.unit == 0) continue;
        // Later parts add to the magnitude of the first, so -1 degree 30 arc-minutes becomes -1.5
        // degrees once the sign is applied.
        value.turns += part.turns;
        ended = part.point;
    }
    return true;
}

// The compass symbol of `positive` or `negative` after the value: +1 or -1, 0 when neither
// follows (`position` then stays).
int ReadCompass(std::string_view text, size_t& position, AngleUnitText positive, AngleUnitText negative) {
    // The word is the run of non-digit, non-blank characters that follows; if it matches neither
    // symbol, position is left as it was, blanks included.
    const size_t start = SkipBlanks(text, position);
    const size_t end = WordEnd(text, start);
    const std::string_view word = text.substr(start, end - start);
    if (IsAlternative(word, positive)) {
        position = end;
        return 1;
    }
    if (IsAlternative(word, negative)) {
        position = end;
        return -1;
    }
    return 0;
}

double Normalise(double turns, uint32_t flags) {
    // Checked in bit order, so only the lowest set range bit acts. For 0x200, 0.75 turn becomes
    // 0.75 - floor(1.25) = -0.25, and 0.5 becomes -0.5.
    if (flags & 0x100) return turns - std::floor(turns);
    if (flags & 0x200) return turns - std::floor(turns + 0.5);
    if (flags & 0x400) return std::clamp(turns, 0.0, 1.0);
    if (flags & 0x800) return std::clamp(turns, 0.0, 0.5);
    if (flags & 0x1000) return std::clamp(turns, -0.5, 0.5);
    if (flags & 0x2000) return std::clamp(turns, -0.25, 0.25);
    if (flags & 0x4000) return std::clamp(turns, 0.0, 0.25);
    return turns;
}

bool Refused(double turns, uint32_t flags) {
    struct Limit {
        uint32_t bit;
        double low, high;
    };
    // Every set bit is checked, and any one that excludes the value refuses it. This runs after
    // Normalise, so a clamp to the same range never refuses.
    constexpr Limit kLimits[] = {{0x8000, 0.0, 0.25},
                                 {0x10000, 0.0, 0.5},
                                 {0x20000, -0.25, 0.25},
                                 {0x40000, 0.0, 1.0},
                                 {0x80000, -0.5, 0.5}};
    return std::any_of(std::begin(kLimits), std::end(kLimits), [&](const Limit& limit) {
        return (flags & limit.bit) && !(turns >= limit.low && turns <= limit.high);
    });
}

}  // namespace

SexagesimalPart ParseSexagesimalPart(std::string_view text, size_t& position, uint32_t part_flags) {
    LoadAngleUnitTexts();
    LeadingNumber number;
    // Words are not allowed here, so inf and nan do not read as parts.
    if (!ParseLeadingNumber(text, position, false, number)) return {};
    // A minus sign, even on zero, fails the part unless kPartSignAllowed is set.
    if (number.negative && !(part_flags & kPartSignAllowed)) return {};
    const size_t word_start = SkipBlanks(text, number.end);
    const size_t word_end = WordEnd(text, word_start);
    const std::string_view word = text.substr(word_start, word_end - word_start);
    const bool separated = (part_flags & kPartSeparated) != 0;

    uint32_t unit = 0;
    size_t end = word_end;
    if (!separated) {
        // The first allowed unit in table order whose alternatives include the word is taken, so
        // when two allowed units share a symbol the earlier one wins.
        for (const PartUnit& candidate : kPartUnits) {
            if ((part_flags & candidate.bit) && IsAlternative(word, candidate.symbol)) {
                unit = candidate.bit;
                break;
            }
        }
    }
    if (unit == 0) {
        // With kPartSeparated an hour separator is consumed; any other word is left for the next
        // reader, with only the blanks before it skipped.
        if (separated && !IsAlternative(word, AngleUnitText::HourSeparator)) end = word_start;
        const uint32_t allowed = part_flags & kPartUnitBits;
        // A bare number needs exactly one allowed unit to fall back on. No allowed unit, several
        // of them, or a required symbol fail the part with position unchanged.
        if ((part_flags & kPartSymbolRequired) || std::popcount(allowed) != 1) return {};
        unit = allowed;
    }
    position = end;
    // number.value keeps its sign, so turns is negative for a signed number.
    return SexagesimalPart{number.value * TurnsOf(unit), unit, number.negative, number.point};
}

double ParseSexagesimalAt(std::string_view text, size_t& position, uint32_t flags) {
    LoadAngleUnitTexts();
    const uint32_t kinds = flags & 0xF;
    // Bare numbers need kSexaSpacing and kind bits that are exactly degrees, hours, hours with
    // separator (10 = 8 | 2) or radians; a mix such as 5 keeps symbols required.
    const bool bare = (flags & 0x80) && (kinds == 1 || kinds == 2 || kinds == 10 || kinds == 4);
    const uint32_t sign_flag = (flags & kSexaPlusSign) ? kPartSignAllowed : 0;
    constexpr uint32_t kHourUnits[3] = {kPartHour, kPartMinute, kPartSecond};
    constexpr uint32_t kDegreeUnits[3] = {kPartDegree, kPartArcMinute, kPartArcSecond};

    // A failed attempt leaves p untouched, so every path below starts at the same place, and
    // position itself moves only once a value is read.
    size_t p = position;
    SequenceValue value;
    bool read = false;
    // The attempts run in this order: hours with symbols, degrees with symbols, radians, bare
    // hours, bare degrees. The first one whose first part reads wins.
    if (flags & kSexaHours) read = ReadPartSequence(text, p, kHourUnits, true, 0, sign_flag, value);
    if (!read && (flags & kSexaDegrees))
        read = ReadPartSequence(text, p, kDegreeUnits, true, 0, sign_flag, value);
    if (!read && (flags & kSexaRadians)) {
        const SexagesimalPart part =
            ParseSexagesimalPart(text, p, kPartRadian | sign_flag | (bare ? 0 : kPartSymbolRequired));
        if (part.unit != 0) {
            value = SequenceValue{std::fabs(part.turns), part.negative};
            read = true;
        }
    }
    if (!read && bare && (flags & (kSexaHours | kSexaHoursSeparated))) {
        const uint32_t separated = (flags & kSexaHoursSeparated) ? kPartSeparated : 0;
        read = ReadPartSequence(text, p, kHourUnits, false, separated, sign_flag, value);
    }
    if (!read && bare && (flags & kSexaDegrees))
        read = ReadPartSequence(text, p, kDegreeUnits, false, 0, sign_flag, value);
    if (!read) return kNaN;

    // East or North keeps the sign and West or South negates it, including a sign already read.
    // East/West is tried first, and North/South only when no East/West word follows.
    double turns = value.negative ? -value.turns : value.turns;
    int compass = 0;
    if (flags & kSexaEastWest) compass = ReadCompass(text, p, AngleUnitText::East, AngleUnitText::West);
    if (compass == 0 && (flags & kSexaNorthSouth)) {
        compass = ReadCompass(text, p, AngleUnitText::North, AngleUnitText::South);
    }
    if (compass < 0) turns = -turns;

    turns = Normalise(turns, flags);
    // position advances before the refusal check, so a refused value still moves it past what was
    // read while NaN is returned.
    position = p;
    if (Refused(turns, flags)) return kNaN;
    // Turns become radians here: 0.25 turn gives pi/2.
    return turns * kTwoPi;
}

double ParseSexagesimal(std::string_view text, uint32_t flags) {
    size_t position = 0;
    const double angle = ParseSexagesimalAt(text, position, flags);
    if (std::isnan(angle)) return kNaN;
    // Only blanks may remain after the angle; any other leftover text gives NaN.
    return SkipBlanks(text, position) == text.size() ? angle : kNaN;
}

bool IsValidSexagesimal(std::string_view text) {
    // kSexaAngularSize allows degrees or radians with symbols required, since kinds 5 is not a
    // bare combination despite the 0x80 bit. It allows no sign and refuses anything outside [0, 1]
    // turn, that is [0, 2 pi].
    return !std::isnan(ParseSexagesimal(text, kSexaAngularSize));
}

}  // namespace foundation
