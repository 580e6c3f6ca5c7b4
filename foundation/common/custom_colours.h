#pragma once
// The custom colours that every colour chooser of the program shares: what the user puts there
// in one chooser is offered by the next for the rest of the run.

#include <array>
#include <cstddef>
#include <cstdint>

namespace foundation {

inline constexpr uint32_t kCustomColourWhite = 0x00FFFFFF;
inline constexpr std::size_t kCustomColourCount = 16;

// Each 0x00FFFFFF (white) at start; the colour choosers fix the byte order they hand over.
extern std::array<uint32_t, kCustomColourCount> CustomColours;

// Sixteen white colours again.
void SetCustomColourStartValues();

}  // namespace foundation
