/*
 * Writes doubles as decimal text digit by digit and reads numbers back in two notations.
 * FormatDecimal finds the leading power of ten and derives the number of decimals from the minimum
 * and maximum digit counts. It can add half a unit of the last place, then takes one digit per
 * power of ten; FormatNumber and FormatNumberDefault fix some of its settings. ParseLeadingNumber
 * loads the locale texts and reads the same start both as plain C text and in the user's locale
 * form, keeping the longer reading. Every conversion ends in strtod_l under the C locale.
 */
#include "foundation/units/number_format.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/common/strtoken.h"
#include "foundation/units/locale_texts.h"

namespace foundation {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

double Pow10(int32_t exponent) { return std::pow(10.0, exponent); }

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// The C library's reading of a plain number, in the C locale: out-of-range values give the
// infinities or 0 as the standard conversion does.
double StandardDecimalConversion(const std::string& text) {
    // Made once and kept for the process, so strtod_l reads '.' as the decimal point whatever the
    // process locale is. If the locale cannot be made, every conversion gives NaN.
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (c_locale == static_cast<locale_t>(0)) return kNaN;
    return strtod_l(text.c_str(), nullptr, c_locale);
}

size_t SkipSpaces(std::string_view text, size_t position) {
    while (position < text.size() && text[position] == ' ') ++position;
    return position;
}

size_t SkipAsciiDigits(std::string_view text, size_t position) {
    while (position < text.size() && IsAsciiDigit(text[position])) ++position;
    return position;
}

bool StartsWithAt(std::string_view text, size_t position, std::string_view prefix) {
    // An empty prefix never matches. Otherwise an empty native digit would match with length 0,
    // and ReadLocaleDigits would never advance.
    return !prefix.empty() && text.substr(position).starts_with(prefix);
}

// The plain form: [+-]digits[.digits][e[+-...]digits], or with words allowed inf/nan words.
bool ReadPlainNumber(std::string_view text, size_t start, bool words_allowed, LeadingNumber& number) {
    const size_t begin = SkipSpaces(text, start);
    size_t position = begin;
    LeadingNumber read;
    if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
        read.negative = text[position] == '-';
        ++position;
    }
    const size_t integer_end = SkipAsciiDigits(text, position);
    bool has_digits = integer_end > position;
    position = integer_end;
    // A point may stand without integer digits: ".5" reads as 0.5, while "." alone has no digits
    // and is not a number.
    if (position < text.size() && text[position] == '.') {
        read.point = true;
        const size_t fraction_end = SkipAsciiDigits(text, position + 1);
        has_digits = has_digits || fraction_end > position + 1;
        position = fraction_end;
    }
    if (has_digits) {
        if (position < text.size() && (text[position] == 'e' || text[position] == 'E')) {
            size_t exponent = position + 1;
            while (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
            const size_t exponent_end = SkipAsciiDigits(text, exponent);
            // The exponent is taken only when digits follow its signs; in "12e" the number ends
            // before the e.
            if (exponent_end > exponent) position = exponent_end;
        }
        read.end = position;
        // Only the span read is converted, so text after the number cannot change the value.
        read.value = StandardDecimalConversion(std::string(text.substr(begin, position - begin)));
        number = read;
        return true;
    }
    if (!words_allowed) return false;
    // The word runs to the next blank and is lowercased in ASCII only, so "INF" reads and
    // "infinity" does not.
    size_t word_end = text.find(' ', begin);
    if (word_end == std::string_view::npos) word_end = text.size();
    std::string word(text.substr(begin, word_end - begin));
    std::transform(word.begin(), word.end(), word.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    // The reset drops the sign read above; only "-inf" is marked negative, and "-nan" is not.
    read = LeadingNumber{};
    if (word == "+inf" || word == "inf") {
        read.value = kInfinity;
    } else if (word == "-inf") {
        read.value = -kInfinity;
        read.negative = true;
    } else if (word == "+nan" || word == "-nan" || word == "nan") {
        read.value = kNaN;
    } else {
        return false;
    }
    read.end = word_end;
    number = read;
    return true;
}

// The locale's word `word` at `position`, followed by the end or a blank.
bool LocaleWordAt(std::string_view text, size_t position, std::string_view word) {
    if (!StartsWithAt(text, position, word)) return false;
    const size_t end = position + word.size();
    return end == text.size() || text[end] == ' ';
}

// The digit (ASCII or one of the locale's native digits) at `position`: its value and length.
bool LocaleDigitAt(std::string_view text, size_t position, int& digit, size_t& length) {
    if (position >= text.size()) return false;
    if (IsAsciiDigit(text[position])) {
        digit = text[position] - '0';
        length = 1;
        return true;
    }
    // Native digits are tried from 0 to 9, and the first matching text wins.
    for (int d = 0; d < 10; ++d) {
        if (StartsWithAt(text, position, NativeDigits[d])) {
            digit = d;
            length = NativeDigits[d].size();
            return true;
        }
    }
    return false;
}

// Appends the digits at `position` to `digits`, with one thousands separator allowed before
// each when `grouped`; returns the position after them.
size_t ReadLocaleDigits(std::string_view text, size_t position, bool grouped, std::string& digits) {
    int digit = 0;
    size_t length = 0;
    for (;;) {
        size_t at = position;
        // The separator is consumed only when a digit follows it, and group sizes are not checked.
        // With a blank separator, "1 234" and "1 2 3" give 1234 and 123, while "12 ab" stops
        // before the blank.
        if (grouped && StartsWithAt(text, at, ThousandSeparator)) at += ThousandSeparator.size();
        if (!LocaleDigitAt(text, at, digit, length)) return position;
        digits += static_cast<char>('0' + digit);
        position = at + length;
    }
}

// The user's locale form: its words, signs, grouped digits and decimal separator, rebuilt in
// the plain form for the conversion.
bool ReadLocaleNumber(std::string_view text, size_t start, bool words_allowed, LeadingNumber& number) {
    size_t position = SkipSpaces(text, start);
    LeadingNumber read;
    if (words_allowed) {
        if (LocaleWordAt(text, position, NanText)) {
            read.value = kNaN;
            read.end = position + NanText.size();
        } else if (LocaleWordAt(text, position, NegativeInfinityText)) {
            read.value = -kInfinity;
            read.negative = true;
            read.end = position + NegativeInfinityText.size();
        } else if (LocaleWordAt(text, position, PositiveInfinityText)) {
            read.value = kInfinity;
            read.end = position + PositiveInfinityText.size();
        }
        // A matched word always ends past position, so end 0 means no word matched.
        if (read.end != 0) {
            number = read;
            return true;
        }
    }
    if (StartsWithAt(text, position, PositiveSign)) {
        position += PositiveSign.size();
    } else if (StartsWithAt(text, position, NegativeSign)) {
        read.negative = true;
        position += NegativeSign.size();
    }
    std::string integer_digits;
    // Only the integer part may be grouped; fraction and exponent digits are read without
    // separators.
    position = ReadLocaleDigits(text, position, true, integer_digits);
    std::string fraction_digits;
    if (StartsWithAt(text, position, DecimalSeparator)) {
        read.point = true;
        position = ReadLocaleDigits(text, position + DecimalSeparator.size(), false, fraction_digits);
    }
    if (integer_digits.empty() && fraction_digits.empty()) return false;
    // Rebuilt as plain C text for the conversion. With "," and a blank as separators, "-1 234,5"
    // becomes "-1234.5" and ",5" becomes "0.5".
    std::string plain = read.negative ? "-" : "";
    plain += integer_digits.empty() ? "0" : integer_digits;
    plain += '.';
    plain += fraction_digits;
    // An exponent marker with no digits after it is left unread.
    if (StartsWithAt(text, position, ExponentMarker)) {
        size_t at = position + ExponentMarker.size();
        std::string sign;
        if (StartsWithAt(text, at, PositiveSign)) {
            at += PositiveSign.size();
        } else if (StartsWithAt(text, at, NegativeSign)) {
            sign.push_back('-');  // not = "-": g++ 12 warns falsely (-Wrestrict)
            at += NegativeSign.size();
        }
        std::string exponent_digits;
        const size_t exponent_end = ReadLocaleDigits(text, at, false, exponent_digits);
        if (!exponent_digits.empty()) {
            plain += "e" + sign + exponent_digits;
            position = exponent_end;
        }
    }
    read.end = position;
    read.value = StandardDecimalConversion(plain);
    number = read;
    return true;
}

}  // namespace

std::string FormatDecimal(double value, int32_t min_decimals, int32_t min_digits, int32_t max_digits,
                          int32_t min_integer_digits, bool trim_zeros, bool show_plus, bool rounding,
                          int32_t& digit_count) {
    digit_count = 0;
    if (std::isnan(value)) return "nan";
    std::string text;
    double x = value;
    if (x < 0.0) {
        text += '-';
        x = -x;
    } else if (show_plus && !(x == 0.0 && std::signbit(x))) {
        text += '+';
    }
    if (std::isinf(x)) return text + "inf";

    // Leading digit position s: the largest integer with 10^s <= x (for 0, none: s ends at 0).
    int32_t s = 0;
    if (x > 0.0) {
        int exponent = 0;
        std::frexp(x, &exponent);
        // A first estimate from the binary exponent, which the loops correct. For 1000, frexp
        // gives 10, the estimate is 3, and neither loop moves it.
        s = exponent * 4004 / 13301;
        while (x >= Pow10(s + 1)) ++s;
        while (x < Pow10(s)) --s;
    }
    // Values below 1 keep one integer place, so 0.25 is written "0.25". min_integer_digits pads
    // with leading zeros: with 3, the value 5 starts "005".
    s = std::max({s, 0, min_integer_digits - 1});

    int32_t decimals = std::max(min_decimals, min_digits - (s + 1));
    decimals = std::max(decimals, 0);
    // min_digits counts significant places including the integer ones, and a positive max_digits
    // caps the total. For 123.456 with min_digits 7 and max_digits 4, decimals goes from 4 to 1.
    if (max_digits > 0) decimals = std::max(std::min(decimals, max_digits - (s + 1)), 0);

    if (rounding) {
        x += 0.5 * Pow10(-decimals);
        // Half a unit can carry into a new leading digit. 9.96 with one decimal becomes 10.01, s
        // rises to 1, and the text is "10.0".
        if (x >= Pow10(s + 1)) ++s;
    }

    int32_t held_zeros = 0;  // zero decimals (and the point) not yet written
    bool point_held = false;
    for (int32_t p = s; p >= -decimals; --p) {
        if (p == -1) {
            if (trim_zeros) {
                point_held = true;
            } else {
                text += '.';
            }
        }
        const double place = Pow10(p);
        // Clamped so that rounding noise (or a place below the smallest double, which gives
        // NaN or infinity) can never produce a character outside 0-9.
        const double quotient = std::floor(x / place);
        const int digit = quotient >= 9.0 ? 9 : quotient >= 1.0 ? static_cast<int>(quotient) : 0;
        x -= digit * place;
        // Only decimal zeros are held. They are written once a non-zero digit follows and dropped
        // at the end, point included, so 2.50 gives "2.5" and 2.0 gives "2".
        if (trim_zeros && p < 0 && digit == 0) {
            ++held_zeros;
            continue;
        }
        if (point_held) {
            text += '.';
            point_held = false;
        }
        text.append(static_cast<size_t>(held_zeros), '0');
        digit_count += held_zeros;
        held_zeros = 0;
        text += static_cast<char>('0' + digit);
        ++digit_count;
    }
    return text;
}

std::string FormatDecimal(double value, int32_t min_decimals, int32_t min_digits, int32_t max_digits,
                          int32_t min_integer_digits, bool trim_zeros, bool show_plus, bool rounding) {
    int32_t unused = 0;
    return FormatDecimal(value, min_decimals, min_digits, max_digits, min_integer_digits, trim_zeros,
                         show_plus, rounding, unused);
}

std::string FormatNumber(double value, int32_t min_decimals, int32_t min_digits, int32_t max_digits,
                         int32_t min_integer_digits, bool trim_zeros, bool show_plus) {
    return FormatDecimal(value, min_decimals, min_digits, max_digits, min_integer_digits, trim_zeros,
                         show_plus, true);
}

// At least 7 significant digits, trailing zeros trimmed, no cap: 2.5 gets 6 decimals and is
// trimmed to "2.5".
std::string FormatNumberDefault(double value) { return FormatNumber(value, 0, 7, 0, 0, true, false); }

size_t CopyTextInto(std::span<char> buffer, std::string_view text) {
    if (buffer.empty()) return 0;
    // One byte is kept for the terminator; an empty buffer gets nothing, not even a terminator.
    size_t length = std::min(text.size(), buffer.size() - 1);
    // A cut never splits a UTF-8 sequence.
    while (length > 0 && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
        --length;
    }
    std::copy_n(text.data(), length, buffer.data());
    buffer[length] = '\0';
    return length;
}

size_t FormatNumberDefaultInto(std::span<char> buffer, double value) {
    return CopyTextInto(buffer, FormatNumberDefault(value));
}

bool ParseLeadingNumber(std::string_view text, size_t start, bool words_allowed, LeadingNumber& number) {
    LoadLocaleNumberTexts();
    LeadingNumber plain;
    LeadingNumber local;
    const bool plain_read = ReadPlainNumber(text, start, words_allowed, plain);
    const bool local_read = ReadLocaleNumber(text, start, words_allowed, local);
    // The reading that goes further wins, and the plain one wins a tie. With "," as decimal
    // separator, the locale form reads "1,5" as 1.5, while "1.5" stays with the plain form.
    if (plain_read && (!local_read || plain.end >= local.end)) {
        number = plain;
    } else if (local_read) {
        number = local;
    } else {
        number = LeadingNumber{};
        // On failure the end is the start, so the caller can see that nothing was read.
        number.end = start;
        return false;
    }
    return true;
}

double ParseDoubleText(std::string_view text) {
    LeadingNumber number;
    // Words are not accepted, and text after the number is ignored; no number gives NaN.
    return ParseLeadingNumber(text, 0, false, number) ? number.value : kNaN;
}

double ParsePlainNumber(std::string_view text) {
    LeadingNumber number;
    // Only the plain form, without the locale, and 0 when there is no number.
    return ReadPlainNumber(text, 0, false, number) ? number.value : 0.0;
}

bool NearlyEqual(double a, double b, double tolerance) {
    const double m = std::max(std::fabs(a), std::fabs(b));
    // Relative to the larger magnitude; two zeros are equal, and a NaN argument gives false.
    return m == 0.0 || std::fabs(a - b) / m <= tolerance;
}

// The cast writes negative values as their 32-bit pattern: -1 gives "4294967295", and in hex
// "ffffffff".
std::string UIntToString(int32_t value) { return FormatString("%u", static_cast<uint32_t>(value)); }
std::string HexToString(int32_t value) { return FormatString("%x", static_cast<uint32_t>(value)); }
std::string IntToString(int32_t value) { return FormatString("%i", value); }
std::string DoubleToString(double value) { return FormatString("%f", value); }

}  // namespace foundation
