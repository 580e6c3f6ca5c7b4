// Placeholder until datagen/dwarf_planets is run: every stream empty, so the dwarf planets keep
// no series and the body table's dwarf-planet source stays unassigned.

#include "solarsystem/generated/dwarf_planet_streams.h"

namespace solarsystem {

const DwarfPlanetStreams kHaumeaStreams{};
const DwarfPlanetStreams kMakemakeStreams{};
const DwarfPlanetStreams kErisStreams{};
const DwarfPlanetStreams kCeresStreams{};

}  // namespace solarsystem
