#pragma once
// Numbers read from dialog fields: the leading number of the text in the C locale whatever the
// process locale; an empty or non-numeric text counts 0.

#include <cstdint>
#include <string_view>

namespace observer {

// Leading blanks, a sign and digits, as atol reads them (saturated to int32).
int32_t FieldInteger(std::string_view text);
// Leading blanks and a decimal number (digits, a point, an exponent), as atof reads them.
double FieldNumber(std::string_view text);

}  // namespace observer
