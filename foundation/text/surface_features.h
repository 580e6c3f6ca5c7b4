#pragma once
// The named surface features of the planets and moons, read at start-up from the translated
// file "i18n\surface-<language tag>.dat" into one list per body.
//
// The file is text: a header line "body index,count" (body 0 to 63, count 1 to 4095), then
// count item lines "identifier,latitude,longitude,name" (degrees, "." as decimal point; the
// name is the rest of the line and may hold commas), then the next header, to the end.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/geometry/vector.h"

namespace foundation {

struct SurfaceFeature {
    // The file's identifier, which the chart reads as the least label level that shows it.
    int32_t identifier = 0;
    // Metres, in the body-fixed frame of its body (y along the rotation pole).
    Vector3f position{0.0f, 0.0f, 0.0f};
    int32_t body_index = 0;
    std::string name;
};

inline constexpr int32_t kSurfaceFeatureBodies = 64;

// The features of each body index 0 to 63; a body without features has an empty list.
using SurfaceFeatureLists = std::array<std::vector<SurfaceFeature>, kSurfaceFeatureBodies>;
extern SurfaceFeatureLists SurfaceFeatureTable;

// The three radii of a body in metres, in the order of the body table.
struct BodyRadii {
    double first_equatorial;
    double polar;
    double second_equatorial;
};
// The radii of a body index, or nullopt for a body the table does not know.
using BodyRadiiLookup = std::function<std::optional<BodyRadii>(int32_t body_index)>;

// Reads the surface-feature file of the current language into SurfaceFeatureTable; a body in
// the file gets the list of its last header. Without a valid language tag or file, returns 1
// with the table unchanged; returns 1 too when the file ends inside a list (the records read
// are kept), else 0. Malformed headers are skipped, as are malformed item lines, which still
// count towards their list.
int LoadSurfaceNames(const BodyRadiiLookup& radii);

// Empties every list.
void FreeSurfaceNames();

// The body-fixed position of latitude `latitude` and longitude `longitude` (radians) on the
// ellipsoid of `radii`: x = a cos λ cos φ, y = c sin φ, z = −b sin λ cos φ (a the first
// equatorial, c the polar, b the second equatorial radius).
Vector3f SurfacePosition(const BodyRadii& radii, double latitude, double longitude);

}  // namespace foundation
