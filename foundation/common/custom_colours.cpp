/*
 * Holds the sixteen shared custom colours, each white at start; constinit sets them before any
 * dynamic initialiser runs, and SetCustomColourStartValues makes all sixteen white again.
 */
#include "foundation/common/custom_colours.h"

namespace foundation {

constinit std::array<uint32_t, kCustomColourCount> CustomColours{
    kCustomColourWhite, kCustomColourWhite, kCustomColourWhite, kCustomColourWhite,
    kCustomColourWhite, kCustomColourWhite, kCustomColourWhite, kCustomColourWhite,
    kCustomColourWhite, kCustomColourWhite, kCustomColourWhite, kCustomColourWhite,
    kCustomColourWhite, kCustomColourWhite, kCustomColourWhite, kCustomColourWhite};

void SetCustomColourStartValues() { CustomColours.fill(kCustomColourWhite); }

}  // namespace foundation
