#pragma once
// Number texts: the decimal formatter behind every number the program writes into a field, and
// the reader that takes both the plain form ("-1234.5e3") and the user's locale form (its
// separators, signs, digits and words). Numbers are always written with "." whatever the
// locale says.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace foundation {

// Writes `value` in plain decimal notation (never with an exponent).
//   min_decimals        decimals written at least;
//   min_digits          significant digits wanted, counted from the units place, so small
//                       numbers get more decimals (0 = no such wish);
//   max_digits          at most this many digits in all, decimals dropped first (0 = no limit);
//   min_integer_digits  integer digits written at least (leading zeros);
//   trim_zeros          trailing zero decimals and a trailing point are left out;
//   show_plus           "+" before values that are not negative (-0 gets no sign);
//   rounding            round to the last written digit, else truncate.
// NaN gives "nan", infinities "inf", "-inf" or "+inf". `digit_count` receives the number of
// digits written.
std::string FormatDecimal(double value, int32_t min_decimals, int32_t min_digits, int32_t max_digits,
                          int32_t min_integer_digits, bool trim_zeros, bool show_plus, bool rounding,
                          int32_t& digit_count);
std::string FormatDecimal(double value, int32_t min_decimals, int32_t min_digits, int32_t max_digits,
                          int32_t min_integer_digits, bool trim_zeros, bool show_plus, bool rounding);

// FormatDecimal with rounding.
std::string FormatNumber(double value, int32_t min_decimals, int32_t min_digits, int32_t max_digits,
                         int32_t min_integer_digits, bool trim_zeros, bool show_plus);
// Seven significant digits from the units place, trailing zeros trimmed: 1234.568, 0.000123.
std::string FormatNumberDefault(double value);
// FormatNumberDefault into `buffer`, cut to fit and always terminated; returns the bytes
// written without the terminator.
size_t FormatNumberDefaultInto(std::span<char> buffer, double value);

// Copies `text` into `buffer`, cut to fit (at a character boundary), and terminates it;
// returns the bytes copied.
size_t CopyTextInto(std::span<char> buffer, std::string_view text);

// A number read by ParseLeadingNumber.
struct LeadingNumber {
    size_t end = 0;         // position after the number (the start when none was read)
    double value = 0.0;     // with its sign; NaN or an infinity for the words
    bool negative = false;  // a minus sign (or the negative-infinity word) was read
    bool point = false;     // the number has a decimal point
};

// Reads the number that starts at `start` (after blanks) in the plain form or in the user's
// locale form, whichever reads further (the plain form on a tie). With `words_allowed`, "inf",
// "+inf", "-inf", "nan" (any case) and the locale's NaN and infinity words are numbers too.
// False when no number starts there. Never throws.
bool ParseLeadingNumber(std::string_view text, size_t start, bool words_allowed, LeadingNumber& number);

// The number at the start of `text` (words not allowed), NaN when there is none. What
// follows the number is ignored.
double ParseDoubleText(std::string_view text);

// The decimal number at the start of `text` in the plain form only, as the C library reads it
// (0 when there is none). Used for the numbers of the program's own texts.
double ParsePlainNumber(std::string_view text);

// True when |a - b| is within `tolerance` of the larger magnitude (or both are 0).
bool NearlyEqual(double a, double b, double tolerance);

std::string UIntToString(int32_t value);   // "%u"
std::string HexToString(int32_t value);    // "%x"
std::string IntToString(int32_t value);    // "%i"
std::string DoubleToString(double value);  // "%f"

}  // namespace foundation
