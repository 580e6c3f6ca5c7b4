/*
 * Reads a field's leading integer through the wide-string validator, and its leading decimal
 * number with std::from_chars, which ignores the process locale.
 */
#include "observer/dialogs/field_numbers.h"

#include <charconv>

#include "foundation/controls/edit_validators.h"
#include "foundation/text/utf_conversion.h"

namespace observer {

int32_t FieldInteger(std::string_view text) {
    return foundation::LeadingInteger(foundation::Utf8ToWide(std::string(text)));
}

double FieldNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    // from_chars rejects a leading '+', so it is skipped here: " +2.5" reads 2.5.
    if (i < text.size() && text[i] == '+') ++i;
    double value = 0.0;
    auto [end, error] = std::from_chars(text.data() + i, text.data() + text.size(), value);
    (void)end;
    return error == std::errc() ? value : 0.0;
}

}  // namespace observer
