/*
 * Builds the specs in memory, encodes them with the program's record encoders and passes them to
 * WriteSectorDatabase. It then pairs each spec with the place the writer reports to form a
 * FixtureObject. Stars come before deep-sky objects in the manifest, each group in the order it
 * was added. Directions use a frame whose y axis points to declination +90°, and positions are
 * those unit directions scaled by kSkySphereRadius. SharedFixtureDatabase writes the database once
 * per test program, and Find looks objects up by label.
 */
#pragma once
// A small, consistent sector database for tests: a full "sectors.hdr", a few stars and deep-sky
// objects chosen for the cases the readers must handle, written by the program's own writer,
// and the manifest of where each went.

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalogues/records.h"
#include "catalogues/sector_database_writer.h"
#include "catalogues/sector_layout.h"
#include "catalogues/sector_mesh.h"
#include "platform/testing/temp_folder.h"

namespace catalogues_testing {

enum class FixtureKind { kStar, kDeepSky };

// One manifest entry. Sector and offset stay −1 unless they are filled from the writer's result,
// and level comes from the sector through SectorLevel.
struct FixtureObject {
    std::string label;
    FixtureKind kind = FixtureKind::kStar;
    int32_t sector = -1;
    int32_t offset = -1;
    int32_t level = 0;
    int32_t magnitude = 0;              // hundredths; 8999 for a deep-sky object without one
    std::array<double, 3> direction{};  // unit
    size_t length = 0;                  // bytes of the record
    bool fallback = false;              // placed by the nearest-miss rule
};

struct FixtureDatabase {
    std::filesystem::path folder;  // holds dati/
    std::vector<FixtureObject> objects;

    // Linear search returning the first object with this label; an unknown label throws
    // std::out_of_range.
    const FixtureObject& Find(const std::string& label) const {
        for (const auto& object : objects)
            if (object.label == label) return object;
        throw std::out_of_range("no fixture object " + label);
    }
};

namespace detail {

// Right ascension turns in the x–z plane from x toward z, and declination lifts toward y: ra 90,
// dec 0 gives {0, 0, 1}, and dec 90 gives {0, 1, 0}.
inline std::array<double, 3> Direction(double raDegrees, double decDegrees) {
    const double a = raDegrees * std::numbers::pi / 180.0;
    const double d = decDegrees * std::numbers::pi / 180.0;
    return {std::cos(d) * std::cos(a), std::sin(d), std::cos(d) * std::sin(a)};
}

// Scales in double, then narrows to the float form the record fields store.
inline std::array<float, 3> SkyPosition(const std::array<double, 3>& unit) {
    return {static_cast<float>(unit[0] * catalogues::kSkySphereRadius),
            static_cast<float>(unit[1] * catalogues::kSkySphereRadius),
            static_cast<float>(unit[2] * catalogues::kSkySphereRadius)};
}

inline std::array<double, 3> Unit(const std::array<double, 3>& v) {
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / length, v[1] / length, v[2] / length};
}

// A direction on an edge of a level-0 sector that the descent can place only by the
// nearest-miss rule (float32 midpoints sit a hair off their parent's edge).
inline std::array<double, 3> EdgeDirectionNeedingFallback(
    const std::vector<catalogues::SectorTriangle>& mesh) {
    // Walks the three edges of each level-0 sector at 999 interior points, normalising the
    // straight blend of the two corners onto the sphere. It returns the first point whose
    // placement at the deepest level, kSectorLevels − 1, reports the fallback, so the same mesh
    // always yields the same direction.
    for (int32_t sector = 0; sector < catalogues::LevelStart[1]; ++sector) {
        const auto& corners = mesh[static_cast<size_t>(sector)].corners;
        for (int edge = 0; edge < 3; ++edge) {
            const auto& a = corners[static_cast<size_t>(edge)];
            const auto& b = corners[static_cast<size_t>((edge + 1) % 3)];
            for (int k = 1; k < 1000; ++k) {
                const double t = k / 1000.0;
                const auto v =
                    Unit({a[0] * (1 - t) + b[0] * t, a[1] * (1 - t) + b[1] * t, a[2] * (1 - t) + b[2] * t});
                if (catalogues::PlaceDirection(mesh, v, catalogues::kSectorLevels - 1).fallback) return v;
            }
        }
    }
    // The "edge" star needs such a direction, so the build stops if the mesh yields none.
    throw std::logic_error("no edge direction needs the fallback");
}

struct StarSpec {
    std::string label;
    std::array<double, 3> direction;
    int32_t magnitude;
    catalogues::StarFields fields;
};

struct DeepSkySpec {
    std::string label;
    std::array<double, 3> direction;
    int32_t magnitude;
    int32_t level;
    catalogues::DeepSkyFields fields;
};

// A "Size" field: major and minor semi-axis vectors of `majorDegrees` and half that, at the sky
// sphere's scale, in a plane across the direction.
inline std::array<float, 6> SizeAxes(const std::array<double, 3>& d, double majorDegrees) {
    // The angle in radians times the sphere radius gives the major semi-axis length in sky-sphere
    // units.
    const double r = catalogues::kSkySphereRadius * majorDegrees * std::numbers::pi / 180.0;
    // (−d_z, 0, d_x) has zero dot product with d, and north = d × east is a unit vector because d
    // and east are perpendicular unit vectors. d must not lie on the y axis, where east would have
    // zero length.
    const auto east = Unit({-d[2], 0.0, d[0]});
    const std::array<double, 3> north = {d[1] * east[2] - d[2] * east[1], d[2] * east[0] - d[0] * east[2],
                                         d[0] * east[1] - d[1] * east[0]};
    // The major axis runs along north with length r, the minor axis along east with half that
    // length, in that order in the six floats.
    return {static_cast<float>(r * north[0]),    static_cast<float>(r * north[1]),
            static_cast<float>(r * north[2]),    static_cast<float>(r * east[0] / 2),
            static_cast<float>(r * east[1] / 2), static_cast<float>(r * east[2] / 2)};
}

}  // namespace detail

// Writes the fixture below `folder` (into folder/dati) and returns its manifest.
inline FixtureDatabase WriteFixtureDatabase(const std::filesystem::path& folder) {
    using namespace catalogues;
    using detail::Direction;
    // The mesh supplies the crowded and small sector centres and the edge direction search.
    const auto mesh = BuildSectorMesh();

    std::vector<detail::StarSpec> stars;
    // Returns the fields stored in stars so setters can be chained. The reference holds only until
    // the next star call, since push_back may move the vector's elements.
    auto star = [&](std::string label, std::array<double, 3> direction, int32_t magnitude) -> StarFields& {
        StarFields fields;
        fields.position = detail::SkyPosition(direction);
        fields.magnitude = static_cast<int16_t>(magnitude);
        stars.push_back({std::move(label), direction, magnitude, fields});
        return stars.back().fields;
    };
    // Pairs one below and at 600, 800, 900 and 1100 hundredths, spread 40 degrees apart in right
    // ascension and 8 in declination, each with HD number 1000 + i.
    const int32_t bandEdges[] = {599, 600, 799, 800, 899, 900, 1099, 1100};
    for (size_t i = 0; i < std::size(bandEdges); ++i)
        star("band " + std::to_string(bandEdges[i]),
             Direction(15.0 + 40.0 * double(i), -30.0 + 8.0 * double(i)), bandEdges[i])
            .SetInt32(kStarHdNumber, 1000 + static_cast<int32_t>(i));

    // Four stars of classes 6 and 7 in one level-1 sector, near its centre.
    const auto& crowded = mesh[static_cast<size_t>(LevelStart[1] + 29)].centre;
    const std::array<double, 3> crowdCentre = {crowded[0], crowded[1], crowded[2]};
    const int32_t crowdMagnitudes[] = {760, 620, 710, 650};
    for (size_t i = 0; i < std::size(crowdMagnitudes); ++i) {
        // Offsets grow by 0.002 per star along (1, −1, 1) before normalising; the magnitudes are
        // listed out of brightness order.
        const double step = 0.002 * double(i + 1);
        star("crowd " + std::to_string(crowdMagnitudes[i]),
             detail::Unit({crowdCentre[0] + step, crowdCentre[1] - step, crowdCentre[2] + step}),
             crowdMagnitudes[i])
            .SetInt32(kStarSaoNumber, 90000 + static_cast<int32_t>(i));
    }

    // −146 hundredths, brighter than magnitude zero.
    star("negative", Direction(101.29, -16.72), -146).SetUint16(kStarSpectrum, 1);
    star("faint", Direction(200.0, 10.0), 2050);
    // The proper name is exactly 21 characters long.
    star("named", Direction(79.17, 46.0), 8)
        .SetText(kStarProperName, "Twenty-one char name!")
        .SetText(kStarDesignation, "WDS 12345");
    // Sets bits 25 and 26 of plainFlags.
    star("plain flags", Direction(310.0, 45.0), 125).plainFlags = (1u << 25) | (1u << 26);
    {
        const auto d = Direction(250.0, -60.0);
        const float motion[] = {1.0e18f, -2.0e18f, 3.0e17f};
        // The same direction scaled in double, beside the float position set by star.
        const double precise[] = {d[0] * kSkySphereRadius, d[1] * kSkySphereRadius, d[2] * kSkySphereRadius};
        star("motion", d, 450)
            .SetFloat32s(kStarProperMotion, motion)
            .SetFloat64s(kStarPrecisePosition, precise);
    }
    star("south pole", {0.0, -1.0, 0.0}, 320);
    // Its direction comes from the search above, so the writer can place this star only by the
    // nearest-miss rule.
    star("edge", detail::EdgeDirectionNeedingFallback(mesh), 1150);

    std::vector<detail::DeepSkySpec> objects;
    auto object = [&](std::string label, std::array<double, 3> direction, int32_t magnitude,
                      int32_t level) -> DeepSkyFields& {
        DeepSkyFields fields;
        fields.position = detail::SkyPosition(direction);
        fields.magnitude = static_cast<int16_t>(magnitude);
        // Every deep-sky object here gets type 5.
        fields.type = 5;
        objects.push_back({std::move(label), direction, magnitude, level, fields});
        return objects.back().fields;
    };
    {
        const auto d = Direction(10.68, 41.27);
        const auto axes = detail::SizeAxes(d, 1.5);
        // Placed at level 0, with a 1.5-degree major semi-axis and Messier number 31.
        object("large", d, 344, 0).SetFloat32s(kDeepSkySize, axes).SetInt32(kDeepSkyMessier, 31);
    }
    // Three objects in one level-2 sector: one without magnitude first in the list, then two
    // of different sizes, the more compact one brighter.
    const auto& small = mesh[static_cast<size_t>(LevelStart[2] + 77)].centre;
    const std::array<double, 3> smallCentre = {small[0], small[1], small[2]};
    // Steps along (1, 0, −1) from the level-2 sector's centre, normalised back onto the sphere.
    auto near = [&](double step) {
        return detail::Unit({smallCentre[0] + step, smallCentre[1], smallCentre[2] - step});
    };
    object("no magnitude", near(0.003), kNoDeepSkyMagnitude, 2).SetText(kDeepSkyDesignation, "Dark");
    {
        const auto d = near(-0.003);
        object("compact", d, 980, 2).SetFloat32s(kDeepSkySize, detail::SizeAxes(d, 0.05));
    }
    {
        const auto d = near(0.006);
        object("wide", d, 1010, 2).SetFloat32s(kDeepSkySize, detail::SizeAxes(d, 0.3));
    }
    object("membership", Direction(83.8, -5.4), 400, 1).membershipFlags = 0x000FFF00u;

    std::vector<StarToWrite> starsToWrite;
    for (const auto& s : stars) {
        // An empty result means the fields do not form a record; the error names the label.
        auto record = EncodeStarRecord(s.fields);
        if (!record) throw std::logic_error("fixture star " + s.label + " does not encode");
        starsToWrite.push_back({std::move(*record), s.direction, s.magnitude});
    }
    std::vector<DeepSkyToWrite> objectsToWrite;
    for (const auto& o : objects) {
        auto record = EncodeDeepSkyRecord(o.fields);
        if (!record) throw std::logic_error("fixture object " + o.label + " does not encode");
        objectsToWrite.push_back({std::move(*record), o.direction, o.magnitude, o.level});
    }
    // Places are read back by index below, written.stars[i] for stars[i] and written.deepSky[i]
    // for objects[i], so the writer must report them in input order.
    const auto written = WriteSectorDatabase(folder, starsToWrite, objectsToWrite);
    if (!written.ok) throw std::runtime_error("fixture database: " + written.error);

    // Each entry's length is the encoded record's byte size, and fallback is copied from the
    // writer's place.
    FixtureDatabase database{folder, {}};
    for (size_t i = 0; i < stars.size(); ++i) {
        const auto& place = written.stars[i];
        database.objects.push_back({stars[i].label, FixtureKind::kStar, place.sector, place.offset,
                                    SectorLevel(place.sector), stars[i].magnitude, stars[i].direction,
                                    starsToWrite[i].record.size(), place.fallback});
    }
    for (size_t i = 0; i < objects.size(); ++i) {
        const auto& place = written.deepSky[i];
        database.objects.push_back({objects[i].label, FixtureKind::kDeepSky, place.sector, place.offset,
                                    SectorLevel(place.sector), objects[i].magnitude, objects[i].direction,
                                    objectsToWrite[i].record.size(), place.fallback});
    }
    return database;
}

// The fixture of this test program, written once into a folder that lives until it ends.
inline const FixtureDatabase& SharedFixtureDatabase() {
    // The folder is created first and the database written into it on the first call only. C++
    // initialises each static once, even when first calls run at the same time, and destroys them
    // in reverse order at exit.
    static const testing_support::TempFolder folder;
    static const FixtureDatabase database = WriteFixtureDatabase(folder.Path());
    return database;
}

}  // namespace catalogues_testing
