#pragma once
// The Delta-T rows built into the program (generated; see datagen/deltat/make_builtin_deltat.js).

#include <array>

#include "observer/time/deltat_tables.h"

namespace observer {

// -500 to 2001.4167 in strictly ascending decimal years.
extern const std::array<DeltaTEntry, 732> BuiltInDeltaTRows;

}  // namespace observer
