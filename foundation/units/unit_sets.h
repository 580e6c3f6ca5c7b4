#pragma once
// Durations and lengths typed and shown with a unit ("1.5 min", "3 km"): named units with
// factors, built from the translation, and the "nice" time steps behind the up and down
// buttons of duration fields.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// One unit: every name is read, the first one is written; `factor` base units make one.
struct UnitEntry {
    std::vector<std::string> names;
    double factor = 0.0;
};

// Units sorted by ascending factor, built from a specification such as «s|sec|1|min|60|h|3600»:
// names followed by the factor that closes them into one unit ({s, sec}: 1, {min}: 60,
// {h}: 3600). Only the text up to the first line end counts; a field that starts with a digit
// or "." is a factor (the number at its start, 0 when none), any other field a name. A factor
// without names before it is ignored; names after the last factor are dropped.
class UnitSet {
  public:
    UnitSet() = default;
    explicit UnitSet(std::string_view specification);

    // A number with an optional unit name after it ("12", " 12  min ", "nan", "-inf"), in base
    // units. False when there is no number or the rest of the text is no unit of the set.
    bool Parse(std::string_view text, double& value) const;
    // The number in the unit nearest (on a logarithmic scale) to `preferred_factor`, or to the
    // value itself when that is 0, then a blank and the unit's first name: "1.5 min". The plain
    // set (no units) writes the number and a blank. "nan", "+inf", "-inf" for the special values.
    std::string Format(double value, double preferred_factor = 0.0) const;
    // The factor of the unit named `name` (blanks around it ignored): 1 for an empty name, 0 for
    // a name the set does not have.
    double FactorOf(std::string_view name) const;

    const std::vector<UnitEntry>& Entries() const { return entries_; }

  private:
    std::vector<UnitEntry> entries_;
};

// Builds the plain, time (seconds) and length (metres) sets once, the latter two from the
// translation of "TimeUnits1$".."TimeUnits5$" and "LengthUnits1$".."LengthUnits5$". The
// translation must have loaded; later calls, and later translations, change nothing.
void InitUnitSets();
// Drops the sets, so that the next use builds them again (start values).
void ResetUnitSets();
// Whether the sets have been built since the start (or the last ResetUnitSets).
bool UnitSetsBuilt();

// The three sets, built on first use.
const UnitSet& PlainUnits();
const UnitSet& TimeUnits();
const UnitSet& LengthUnits();

// Seconds, plain numbers and metres read from a text; 0 when the text does not parse.
double ParseTimeText(std::string_view text);
double ParseNumberText(std::string_view text);
double ParseLengthText(std::string_view text);
bool IsValidTimeText(std::string_view text);
bool IsValidLengthText(std::string_view text);

// Texts with the unit chosen from the value, or nearest to `factor`.
std::string FormatTimeText(double seconds);
std::string FormatLengthText(double metres);
std::string FormatTimeInUnit(double seconds, double factor);
std::string FormatLengthInUnit(double metres, double factor);
// The same into `buffer`, cut to fit and always terminated; return 1.
int FormatLengthInto(std::span<char> buffer, double metres);
int FormatLengthInUnitInto(std::span<char> buffer, double metres, double factor);

// One step of a duration field: multiple x unit seconds.
struct TimeStep {
    double multiple;
    double unit;
};
// The steps from 0 to 50 Julian years, then the terminating (0, 0) pair.
inline constexpr size_t kTimeStepCount = 57;
extern const std::array<TimeStep, kTimeStepCount + 1> TimeStepTable;

// The next larger or smaller step than the duration in `text` (0 when it does not parse),
// written in the step's own unit. Up stops at 50 years; down stops at 0 unless negatives are
// allowed, which mirror the steps below 0.
std::string StepTimeTextUp(std::string_view text, bool negatives_allowed);
std::string StepTimeTextDown(std::string_view text, bool negatives_allowed);

// Brings a duration text that was edited out of step with its stored number back to that
// number: when `text` does not read (within 1e-6) as the number at the start of `number_text`,
// `text` is rewritten from the number. Returns the duration in seconds.
double ReconcileTimeText(std::string& text, std::string_view number_text);

}  // namespace foundation
