#pragma once
// Translation texts for the units tests and the parser fuzz target (no test framework here).

#include "foundation/text/translation.h"

namespace foundation::units_testing {

// The unit keys as the English translation has them, with a distinctive time set.
inline Utf8TranslationPairs FixtureUnitTranslation() {
    return {
        {"TimeUnits1$", "s|sec|1"},
        {"TimeUnits2$", "min|60"},
        {"TimeUnits3$", "h|3600"},
        {"TimeUnits4$", "d|day|86400"},
        {"TimeUnits5$", "y|yr|31557600"},
        {"LengthUnits1$", "mm|0.001"},
        {"LengthUnits2$", "cm|0.01"},
        {"LengthUnits3$", "m|1"},
        {"LengthUnits4$", "km|1000"},
        {"LengthUnits5$", "AU|au|149597870660"},
        {"T$Unit_degree", "\xC2\xB0|deg"},
        {"T$Unit_degminute", "'|\xE2\x80\xB2|arcmin"},
        {"T$Unit_degsecond", "''|\"|\xE2\x80\xB3|arcsec"},
        {"T$Unit_hour", "h"},
        {"T$Unit_minute", "m"},
        {"T$Unit_second", "s"},
        {"T$Unit_rad", "rad"},
        {"T$Unit_hourseparator", ":"},
        {"T$Unit_N", "N"},
        {"T$Unit_E", "E"},
        {"T$Unit_S", "S"},
        {"T$Unit_W", "W"},
    };
}

}  // namespace foundation::units_testing
