#pragma once
// The table of the 187 solar-system bodies at fixed indices, their names and the classifiers the
// rest of the program sorts bodies with. A body is identified everywhere by its index here.
//
// Frame of every vector and matrix of the table: mean equator and equinox of J2000 on the axes of
// Vector3d (x to the equinox, y to the north pole, z to right ascension 90 degrees); positions
// from the Sun's centre in metres, velocities in metres per second.

#include <array>
#include <cassert>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "foundation/geometry/matrix.h"
#include "foundation/geometry/vector.h"
#include "observer/sky/body_access.h"

namespace solarsystem {

using observer::kBodyCount;

inline constexpr int32_t kSun = 0;
inline constexpr int32_t kMercury = 1;
inline constexpr int32_t kVenus = 2;
inline constexpr int32_t kEarth = 3;
inline constexpr int32_t kMars = 4;
inline constexpr int32_t kJupiter = 5;
inline constexpr int32_t kSaturn = 6;
inline constexpr int32_t kUranus = 7;
inline constexpr int32_t kNeptune = 8;
inline constexpr int32_t kPluto = 9;
inline constexpr int32_t kMoon = 10;
inline constexpr int32_t kBarycentre = 11;
inline constexpr int32_t kHaumea = 34;
inline constexpr int32_t kMakemake = 35;
inline constexpr int32_t kEris = 36;
inline constexpr int32_t kCeres = 37;
inline constexpr int32_t kFirstMinorSatellite = 38;

using observer::BodyNameKeyBase;

// One astronomical unit of this subsystem, metres (not the IAU 2012 value).
inline constexpr double kAstronomicalUnit = 149597870660.0;
// Time arguments one second earlier: one second in days and in Julian centuries.
inline constexpr double kSecondInDays = 1.1574074074074073e-05;
inline constexpr double kSecondInCenturies = 3.168808781402895e-10;
// Degrees to radians.
inline constexpr double kDegree = 0.017453292519943295;

// The coefficient table of a planet's series (defined with the planetary series).
struct PlanetSeriesTable;

// For bodies 1 to 9 the series table (the Earth's: the Earth-Moon barycentre series); for 38 to
// 186 the row of the satellite's mean elements; null (all bits 0) for every other body.
union BodySource {
    const PlanetSeriesTable* series;
    int32_t elementsRow;
};

struct BodyRecord {
    int32_t centreBody;        // body the orbit is computed about
    int32_t index;             // own place in the table
    double radiusX;            // m, largest equatorial semi-axis (body-fixed x)
    double radiusY;            // m, polar semi-axis (body-fixed y, the rotation axis)
    double radiusZ;            // m, second equatorial semi-axis (body-fixed z)
    double absoluteMagnitude;  // V(1,0); the Sun's apparent magnitude at 1 AU
    int16_t magnitude;         // apparent magnitude, 0.01 mag, or a code 9998/9999
    int32_t colourRed;         // dot colour weights, 1/1000 (1000 neutral)
    int32_t colourGreen;
    int32_t colourBlue;
    BodySource source;
    // Not owned: the table's storage (BodyStorage) holds the objects, so a byte copy of a record
    // reads the live values and nothing is ever freed through a record.
    Vector3d* position;          // m, at the instant of the last computation
    Vector3d* previousPosition;  // m, one second earlier
    Vector3d velocity;           // m/s
    Matrix3* orientation;        // column product: internal frame -> body-fixed frame
    Matrix3* previousOrientation;
    double poleRa;              // degrees at J2000
    double poleRaRate;          // degrees per Julian century
    double poleDec;             // degrees at J2000
    double poleDecRate;         // degrees per Julian century
    double meridian;            // degrees at J2000 (90 more than the usual W0 for bodies 0 to 37)
    double meridianRate;        // degrees per day
    double seriesLongitude;     // rad, ecliptic, from the last series evaluation
    double seriesLatitude;      // rad
    double seriesDistance;      // AU
    int32_t systemPlanet;       // body whose position stands for this body's system
    double orbitRadius;         // m, rough orbit radius about systemPlanet; 0: always shown
    int32_t shown;              // 1 while shown on its own in the current frame
    double surfacePressure;     // hPa, 0 without atmosphere
    double molarMass;           // kg/mol of the atmosphere, 1 without one
    double surfaceTemperature;  // degrees Celsius
    double gm;                  // m^3/s^2
    int32_t shapeIndex;         // 3-D model number, -1 without one
};
static_assert(std::is_trivially_copyable_v<BodyRecord>);

// The objects the records point to, beside the table: plain values, so that a caller that
// computes bodies for instants of its own can save and restore them whole.
struct BodyStorage {
    std::array<Vector3d, kBodyCount> positions;
    std::array<Vector3d, kBodyCount> previousPositions;
    std::array<Matrix3, kBodyCount> orientations;
    std::array<Matrix3, kBodyCount> previousOrientations;
};
extern BodyStorage BodyTableStorage;

// The 187 records. Every access by index goes through operator[], which asserts the range.
class BodyTableArray {
  public:
    BodyRecord& operator[](int32_t i) {
        assert(i >= 0 && i < kBodyCount);
        return records_[static_cast<size_t>(i)];
    }
    const BodyRecord& operator[](int32_t i) const {
        assert(i >= 0 && i < kBodyCount);
        return records_[static_cast<size_t>(i)];
    }
    BodyRecord* begin() { return records_.data(); }
    BodyRecord* end() { return records_.data() + kBodyCount; }
    const BodyRecord* begin() const { return records_.data(); }
    const BodyRecord* end() const { return records_.data() + kBodyCount; }
    static constexpr int32_t size() { return kBodyCount; }
    // Records first to last (inclusive), for the satellite theories.
    std::span<BodyRecord> Range(int32_t first, int32_t last) {
        assert(first >= 0 && first <= last && last < kBodyCount);
        return std::span<BodyRecord>(records_.data() + first, static_cast<size_t>(last - first + 1));
    }

  private:
    std::array<BodyRecord, kBodyCount> records_;
};
extern BodyTableArray BodyTable;

constexpr bool IsBodyIndex(int32_t i) { return i >= 0 && i < kBodyCount; }

// Untranslated key names (keys of the object-description files); none longer than 14 chars.
extern const std::array<std::string_view, kBodyCount> BodyKeyNames;

// Classifiers: any integer, no failure.
constexpr bool IsSatelliteBody(int32_t i) { return i == 10 || (i >= 12 && i <= 33) || i >= 38; }
constexpr bool IsMinorSatelliteBody(int32_t i) { return i >= 38; }
constexpr bool HasSatellites(int32_t i) { return (i >= 3 && i <= 9) || i == 34 || i == 36; }
constexpr bool IsMajorPlanet(int32_t i) { return i >= 1 && i <= 8; }
constexpr bool IsDwarfPlanet(int32_t i) { return i == 9 || (i >= 34 && i <= 37); }
// Asked before a planet's satellite system is computed; every system is enabled.
constexpr bool BodyComputationEnabled(int32_t /*planet*/) { return true; }

// The key name of the record's index (not of its place in memory, so a copy answers the same),
// cut to the buffer and always terminated; "" for an index outside the table. An empty buffer
// receives nothing.
void CopyBodyKeyName(std::span<char> buffer, const BodyRecord& record);
// The same as a text.
std::string BodyKeyName(int32_t i);

using observer::BodyName;
std::string ObjectBodyName(const BodyRecord& record);

// The record's 3-D model number; -1 without a model and outside 0 to 186.
int32_t BodyShapeIndex(int32_t i);

// Start values of all 187 records, every field, pointing each record at its own objects in
// BodyTableStorage, then registers the table with the observer's sky code. Part of the ordered
// start-up (foundation/globals).
void InitBodyTable();
// Makes the table the one the observer's sky code reads (observer/sky/body_access.h).
void RegisterBodyTableAccess();

}  // namespace solarsystem
