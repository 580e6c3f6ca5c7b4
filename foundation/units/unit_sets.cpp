/*
 * Builds three unit sets (plain, time and length) once into a single optional value that every
 * accessor shares, then reads and writes values through them and steps durations along a fixed
 * table. The time and length sets are made from translated specifications joined with '|', so the
 * translation has to be loaded before the first accessor runs, and ResetUnitSets empties the
 * shared value so the next access builds it again. Every parse and format helper reaches a set
 * through PlainUnits, TimeUnits or LengthUnits. The stepping functions read the text as seconds,
 * pick the neighbouring row of TimeStepTable and write that row's value in the row's own unit.
 */
#include "foundation/units/unit_sets.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "foundation/common/strtoken.h"
#include "foundation/text/translation.h"
#include "foundation/units/number_format.h"

namespace foundation {

namespace {

// The plain set has no entries, so FactorOf gives 1 for an empty name and 0 for any other name; it
// therefore reads only bare numbers.
struct UnitSets {
    UnitSet plain;
    UnitSet time;
    UnitSet length;
};

// Empty until InitUnitSets fills it; ResetUnitSets empties it again, and any reference returned
// earlier stops being valid.
std::optional<UnitSets> Sets;

// Only a leading digit or '.' marks a factor, so a field such as "-1" or "+5" counts as a name.
bool IsFactorToken(std::string_view token) {
    return !token.empty() && ((token[0] >= '0' && token[0] <= '9') || token[0] == '.');
}

// Only spaces are trimmed. For example, "  min " becomes "min", and a text made only of blanks
// becomes empty, which FactorOf reads as factor 1.
std::string_view TrimBlanks(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A '|' goes in front of a translation only once the joined text is non-empty, so the five
// translations form one specification.
std::string JoinedTranslations(std::span<const char* const> keys) {
    std::string specification;
    for (const char* key : keys) {
        if (!specification.empty()) specification += '|';
        specification += TranslateUtf8(key);
    }
    return specification;
}

const UnitSets& BuiltSets() {
    InitUnitSets();
    return *Sets;
}

}  // namespace

// Names collect in `pending` until a factor field closes them into one entry. For example,
// "s|sec|1|min|60" gives {s, sec} with factor 1 and {min} with factor 60. Names still pending
// after the last factor are never stored.
UnitSet::UnitSet(std::string_view specification) {
    std::vector<std::string> pending;
    for (std::string& token : SplitFields(specification, '|', true, false)) {
        if (!IsFactorToken(token)) {
            pending.push_back(std::move(token));
            continue;
        }
        if (pending.empty()) continue;
        entries_.push_back(UnitEntry{std::move(pending), ParsePlainNumber(token)});
        pending.clear();
    }
    // Format depends on this ascending order for its lower_bound search. std::sort is not stable,
    // so entries with equal factors may change order, and FactorOf takes the first match in that
    // order.
    std::sort(entries_.begin(), entries_.end(),
              [](const UnitEntry& a, const UnitEntry& b) { return a.factor < b.factor; });
}

// On failure `value` keeps what it held. For example, with min = 60, "1.5 min" reads 1.5 and then
// factor 60, giving 90.
bool UnitSet::Parse(std::string_view text, double& value) const {
    LeadingNumber number;
    if (!ParseLeadingNumber(text, 0, true, number)) return false;
    const double factor = FactorOf(text.substr(number.end));
    if (factor == 0.0) return false;
    value = number.value * factor;
    return true;
}

std::string UnitSet::Format(double value, double preferred_factor) const {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "+inf" : "-inf";
    double factor = 1.0;
    std::string_view name;
    if (!entries_.empty()) {
        size_t chosen = 0;
        if (entries_.size() > 1) {
            // For example, with factors 1, 60 and 3600 and a value of 90: lower_bound lands on 60,
            // and sqrt(1·60) ≈ 7.75 is below 90, so minutes stay chosen ("1.5 min"). A value of 5
            // moves back to seconds.
            const double wanted = preferred_factor != 0.0 ? preferred_factor : std::fabs(value);
            const auto above = std::lower_bound(entries_.begin(), entries_.end(), wanted,
                                                [](const UnitEntry& e, double h) { return e.factor < h; });
            // A wanted value above the largest factor uses the largest unit, so 1e6 seconds are
            // written in the 3600 unit.
            chosen =
                above == entries_.end() ? entries_.size() - 1 : static_cast<size_t>(above - entries_.begin());
            // Between two units the nearer on a logarithmic scale wins, a tie going to the smaller.
            if (above != entries_.end() && chosen > 0 &&
                std::sqrt(entries_[chosen - 1].factor * entries_[chosen].factor) >= wanted) {
                --chosen;
            }
        }
        factor = entries_[chosen].factor;
        if (!entries_[chosen].names.empty()) name = entries_[chosen].names.front();
    }
    std::string text = FormatNumberDefault(value / factor);
    text += ' ';
    text += name;
    return text;
}

// Entries are scanned in ascending factor order, and the first name that matches with a non-zero
// factor wins.
double UnitSet::FactorOf(std::string_view name) const {
    name = TrimBlanks(name);
    if (name.empty()) return 1.0;
    for (const UnitEntry& entry : entries_) {
        for (const std::string& candidate : entry.names) {
            // A unit of factor 0 cannot convert: a later unit of the same name may.
            if (candidate == name && entry.factor != 0.0) return entry.factor;
        }
    }
    return 0.0;
}

// The early return keeps the first build, so a translation loaded later changes nothing until
// ResetUnitSets is called.
void InitUnitSets() {
    if (Sets) return;
    static constexpr const char* kTimeKeys[] = {"TimeUnits1$", "TimeUnits2$", "TimeUnits3$", "TimeUnits4$",
                                                "TimeUnits5$"};
    static constexpr const char* kLengthKeys[] = {"LengthUnits1$", "LengthUnits2$", "LengthUnits3$",
                                                  "LengthUnits4$", "LengthUnits5$"};
    UnitSets sets{UnitSet(""), UnitSet(JoinedTranslations(kTimeKeys)),
                  UnitSet(JoinedTranslations(kLengthKeys))};
    Sets = std::move(sets);
}

void ResetUnitSets() { Sets.reset(); }
bool UnitSetsBuilt() { return Sets.has_value(); }

const UnitSet& PlainUnits() { return BuiltSets().plain; }
const UnitSet& TimeUnits() { return BuiltSets().time; }
const UnitSet& LengthUnits() { return BuiltSets().length; }

namespace {

// A text that fails to parse and the text "0" both give 0 here; only IsValidTimeText and
// IsValidLengthText can tell them apart.
double ParseOrZero(const UnitSet& set, std::string_view text) {
    double value = 0.0;
    return set.Parse(text, value) ? value : 0.0;
}

bool Parses(const UnitSet& set, std::string_view text) {
    double value = 0.0;
    return set.Parse(text, value);
}

}  // namespace

double ParseTimeText(std::string_view text) { return ParseOrZero(TimeUnits(), text); }
double ParseNumberText(std::string_view text) { return ParseOrZero(PlainUnits(), text); }
double ParseLengthText(std::string_view text) { return ParseOrZero(LengthUnits(), text); }
bool IsValidTimeText(std::string_view text) { return Parses(TimeUnits(), text); }
bool IsValidLengthText(std::string_view text) { return Parses(LengthUnits(), text); }

std::string FormatTimeText(double seconds) { return TimeUnits().Format(seconds); }
std::string FormatLengthText(double metres) { return LengthUnits().Format(metres); }
std::string FormatTimeInUnit(double seconds, double factor) { return TimeUnits().Format(seconds, factor); }
std::string FormatLengthInUnit(double metres, double factor) { return LengthUnits().Format(metres, factor); }

// The result is 1 whatever the length of the text or the size of the buffer.
int FormatLengthInto(std::span<char> buffer, double metres) {
    CopyTextInto(buffer, FormatLengthText(metres));
    return 1;
}

int FormatLengthInUnitInto(std::span<char> buffer, double metres, double factor) {
    CopyTextInto(buffer, FormatLengthInUnit(metres, factor));
    return 1;
}

namespace {

constexpr double kMinute = 60.0;
constexpr double kHour = 3600.0;
constexpr double kDay = 86400.0;
// 365.25 days of 86400 seconds.
constexpr double kJulianYear = 31557600.0;

}  // namespace

// clang-format off
const std::array<TimeStep, kTimeStepCount + 1> TimeStepTable = {{
    // rows 0-17: seconds
    {0, 1}, {0.1, 1}, {0.15, 1}, {0.2, 1}, {0.3, 1}, {0.5, 1}, {0.7, 1}, {1, 1}, {1.5, 1},
    {2, 1}, {3, 1}, {5, 1}, {7, 1}, {10, 1}, {15, 1}, {20, 1}, {30, 1}, {45, 1},
    // rows 18-27: minutes
    {1, kMinute}, {1.5, kMinute}, {2, kMinute}, {3, kMinute}, {5, kMinute},
    {7, kMinute}, {10, kMinute}, {20, kMinute}, {30, kMinute}, {45, kMinute},
    // rows 28-36: hours
    {1, kHour}, {1.5, kHour}, {2, kHour}, {3, kHour}, {4, kHour}, {6, kHour}, {8, kHour}, {12, kHour},
    {18, kHour},
    // rows 37-48: days
    {1, kDay}, {2, kDay}, {3, kDay}, {5, kDay}, {7, kDay}, {10, kDay},
    {20, kDay}, {30, kDay}, {45, kDay}, {60, kDay}, {100, kDay}, {200, kDay},
    // rows 49-56: Julian years
    {1, kJulianYear}, {2, kJulianYear}, {3, kJulianYear}, {5, kJulianYear},
    {10, kJulianYear}, {20, kJulianYear}, {30, kJulianYear}, {50, kJulianYear},
    // the terminating pair, for callers that walk the table
    {0, 0},
}};
// clang-format on

namespace {

// This relative tolerance lets a value equal to a step, up to rounding, count as that step rather
// than as a step beside it.
constexpr double kTenEpsilon = 10.0 * std::numeric_limits<double>::epsilon();

// The step in seconds; for example, row 19 is 1.5 · 60 = 90.
double StepValue(size_t row) { return TimeStepTable[row].multiple * TimeStepTable[row].unit; }

// The first step above x (beyond rounding noise), the largest step when none is.
size_t TimeStepIndexAbove(double x) {
    // The rows rise, so the first match is the nearest step above. For example, x = 90 gives row
    // 20 (120 s), and anything from 50 years up gives row 56.
    for (size_t row = 0; row < kTimeStepCount; ++row) {
        if (StepValue(row) > x * (1.0 + kTenEpsilon)) return row;
    }
    return kTimeStepCount - 1;
}

// The last step below x (beyond rounding noise), the zero step when none is.
size_t TimeStepIndexBelow(double x) {
    // Starting at 0 means any x up to 0.1 gives the zero row. The last match wins, so x = 90 gives
    // row 18 (60 s).
    size_t found = 0;
    for (size_t row = 0; row < kTimeStepCount; ++row) {
        if (StepValue(row) < x * (1.0 - kTenEpsilon)) found = row;
    }
    return found;
}

// The row's unit is passed as the preferred factor, so row 19 is written in the unit nearest 60
// rather than the unit nearest 90.
std::string StepText(size_t row, bool negated) {
    const double value = StepValue(row);
    return TimeUnits().Format(negated ? -value : value, TimeStepTable[row].unit);
}

}  // namespace

std::string StepTimeTextUp(std::string_view text, bool negatives_allowed) {
    const double v = ParseTimeText(text);
    // Going up from a negative value shrinks its size, so the step below |v| is used. For example,
    // -90 gives -60 s, and row 0 is written without a sign.
    if (negatives_allowed && v < 0.0) {
        const size_t row = TimeStepIndexBelow(-v);
        return StepText(row, row > 0);
    }
    return StepText(TimeStepIndexAbove(v), false);
}

std::string StepTimeTextDown(std::string_view text, bool negatives_allowed) {
    const double v = ParseTimeText(text);
    // This includes 0, so going down from 0 moves to -0.1 s when negatives are allowed. Without
    // them, 0 or any negative value stays at row 0.
    if (negatives_allowed && v <= 0.0) {
        const size_t row = TimeStepIndexAbove(-v);
        return StepText(row, row > 0);
    }
    return StepText(TimeStepIndexBelow(v), false);
}

// When NearlyEqual rejects the pair, the text is rewritten from the number and read again, so the
// return value is what the new text reads as. That can differ from the number by the rounding of
// the written value.
double ReconcileTimeText(std::string& text, std::string_view number_text) {
    const double n = ParsePlainNumber(number_text);
    const double t = ParseTimeText(text);
    if (NearlyEqual(n, t, 1e-6)) return t;
    text = FormatTimeText(n);
    return ParseTimeText(text);
}

}  // namespace foundation
