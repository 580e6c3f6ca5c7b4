/*
 * Edit-field validators: each rules object says whether partly typed text may stand (IsValidInput,
 * which may rewrite it), whether finished text is valid (IsValid), what to show when it is not
 * (ErrorMessage, shown by Error in a message box) and how text moves to and from a data buffer
 * (Transfer). Numeric checks share LeadingInteger, a clamped int32 read from the start of the
 * text; the time, length and angle checks convert to UTF-8 and hand over to the unit parsers.
 */
#include "foundation/controls/edit_validators.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "foundation/controls/picture_matcher.h"
#include "foundation/text/string_table.h"
#include "foundation/text/translation.h"
#include "foundation/text/utf_conversion.h"
#include "foundation/units/sexagesimal.h"
#include "foundation/units/unit_sets.h"

namespace foundation {

namespace {

std::string Utf8(std::u16string_view text) { return WideToUtf8(std::u16string(text)); }

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

// EditValidatorRules itself accepts any text, has no message and transfers no bytes.
bool EditValidatorRules::IsValidInput(std::u16string&, bool) const { return true; }
bool EditValidatorRules::IsValid(std::u16string_view) const { return true; }
std::optional<ValidatorMessage> EditValidatorRules::ErrorMessage() const { return std::nullopt; }
int32_t EditValidatorRules::Transfer(std::u16string&, void*, TransferDirection) { return 0; }

void EditValidatorRules::Error(MessageBoxOwner owner) const {
    // Shows nothing when ErrorMessage gives no message.
    if (auto message = ErrorMessage()) ShowMessageBox(owner, message->text, message->caption, MB_OK);
}

// Reads blanks, one sign and digits like atoi, stopping at the first other character; text with no
// digits gives 0.
int32_t LeadingInteger(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    int64_t value = 0;
    // Accumulation is capped at 2^31 so that "-2147483648" negates to the int32 minimum, while
    // "99999999999" is capped and then cut to 2147483647 below.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - u'0');
        if (value > kLimit) value = kLimit;
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

bool TimeStringRules::IsValid(std::u16string_view text) const { return IsValidTimeText(Utf8(text)); }

std::optional<ValidatorMessage> TimeStringRules::ErrorMessage() const {
    return ValidatorMessage{Translate("43100$Error"), Translate("43101$Unrecognized value")};
}

bool LengthStringRules::IsValid(std::u16string_view text) const { return IsValidLengthText(Utf8(text)); }

bool AngSizeStringRules::IsValid(std::u16string_view text) const { return IsValidSexagesimal(Utf8(text)); }

bool YearRangeRules::IsValid(std::u16string_view text) const {
    const int32_t year = LeadingInteger(text);
    return year >= kMinYear && year <= kMaxYear;
}

std::optional<ValidatorMessage> YearRangeRules::ErrorMessage() const {
    // Formats from translation files are checked against the English ones when loaded.
    const std::string format = TranslateUtf8("43103$Year must be between %d and %d");
    char text[256];
    std::snprintf(text, sizeof text, format.c_str(), kMinYear, kMaxYear);
    return ValidatorMessage{Translate("43102$Error"), Utf8ToWide(text)};
}

bool IntRangeRules::IsValid(std::u16string_view text) const {
    const int32_t value = LeadingInteger(text);
    return value >= minimum_ && value <= maximum_;
}

std::optional<ValidatorMessage> IntRangeRules::ErrorMessage() const {
    return ValidatorMessage{Translate(GetTableString(caption_index_)),
                            Translate(GetTableString(message_index_))};
}

bool RangeRules::IsValidInput(std::u16string& text, bool) const {
    // An emptied field and a lone sign must stay typeable.
    if (text.empty() || ((text == u"-" && minimum_ < 0) || text == u"+")) return true;
    // Only digits, '+' and, when the minimum is negative, '-' may appear; then the value must lie
    // in range, so with minimum 1 and maximum 12, "13" is refused.
    for (char16_t c : text) {
        if (!IsDigit(c) && c != u'+' && !(c == u'-' && minimum_ < 0)) return false;
    }
    const int32_t value = LeadingInteger(text);
    return value >= minimum_ && value <= maximum_;
}

PictureRules::PictureRules(std::u16string_view picture, bool auto_fill)
    : matcher_(std::make_unique<PictureMatcher>(picture)), auto_fill_(auto_fill) {}

PictureRules::~PictureRules() = default;

bool PictureRules::IsValidInput(std::u16string& text, bool suppress_fill) const {
    // A text that no longer matches the start of the picture is refused before any fill.
    if (!matcher_->MatchesPrefix(text)) return false;
    // suppress_fill lets the caller check the text without it being extended.
    if (auto_fill_ && !suppress_fill) matcher_->AutoFill(text);
    return true;
}

bool MagnitudeRules::IsValidInput(std::u16string& text, bool) const {
    if (text.empty()) return true;
    // The text must start with a digit; a leading '.' is refused.
    if (!IsDigit(text[0])) return false;
    // The decimal value at the start: digits, then one optional "." and digits.
    double value = 0.0;
    size_t i = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) value = value * 10 + (text[i] - u'0');
    if (i < text.size() && text[i] == u'.') {
        double scale = 0.1;
        for (size_t j = i + 1; j < text.size() && IsDigit(text[j]); ++j, scale /= 10)
            value += (text[j] - u'0') * scale;
    }
    // The range 0 to 25 is checked on the leading number before the characters are, so "25.1"
    // fails here and "3.45" passes this step.
    if (value < 0.0 || value > 25.0) return false;
    size_t point = std::u16string::npos;
    for (size_t k = 0; k < text.size(); ++k) {
        if (text[k] == u'.') {
            if (point != std::u16string::npos) return false;
            point = k;
        } else if (!IsDigit(text[k])) {
            return false;
        }
    }
    // At most one digit may follow the point: "7." gives 2 - 1 - 1 = 0 and passes, "3.45" gives 4
    // - 1 - 1 = 2 and fails.
    return point == std::u16string::npos || text.size() - point - 1 <= 1;
}

int32_t MagnitudeRules::Transfer(std::u16string& text, void* buffer, TransferDirection direction) {
    // Without transfer_ no bytes move and 0 is returned.
    if (!transfer_) return 0;
    if (direction == TransferDirection::GetData) {
        // Only the integer part goes out: "12.5" stores 12.
        const int32_t value = LeadingInteger(text);
        std::memcpy(buffer, &value, sizeof value);
    } else if (direction == TransferDirection::SetData) {
        int32_t value;
        std::memcpy(&value, buffer, sizeof value);
        text = Utf8ToWide(std::to_string(value));
    }
    // Four bytes are reported for every direction when transfer_ holds, including directions that
    // move nothing.
    return sizeof(int32_t);
}

}  // namespace foundation
