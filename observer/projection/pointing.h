#pragma once
// Pointing the view (ViewState's axes) at a frame position or an object, keeping the roll by
// reusing the old right axis. In centring mode 3 the object aimed at is recorded in
// LockedObject, which the frame update follows. The records of the catalogues and the body
// table belong to higher libraries and are read through the accessors below.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "foundation/geometry/matrix.h"
#include "foundation/geometry/vector.h"
#include "observer/projection/object_ref.h"

namespace observer {

// 0 view fixed in J2000, 1 in the equator of date, 2 in the horizontal frame, 3 following
// LockedObject.
extern int32_t CentringMode;
// The object the view follows in mode 3; empty when none.
extern Object LockedObject;
// Set to 1 when an index file cannot be opened; the search dialog reads and clears it.
extern int32_t SearchFileMissing;
// Set to have the chart recomputed and redrawn at the next paint. The application shell owns
// it; it lives here because the pointing code, in a lower library, requests redraws.
extern int32_t RedrawPending;

// Start values: mode 2, nothing locked, no missing file, no redraw pending.
void SetPointingStartValues();

// Aims at (lon, lat) (radians) of the frame whose column product takes J2000 into it. Ends the
// following of an object: in mode 3 LockedObject is emptied and the mode becomes 0.
void PointViewAt(double lon, double lat, const Matrix3& frame);
// Azimuth and apparent altitude (radians) in HorizontalFrameMatrix; with RefractionOn the
// true altitude below it is aimed at.
void PointViewAtHorizontal(double azimuth, double altitude);
// Right ascension and declination of date (radians), in EquatorOfDateMatrix.
void PointViewAtEquatorial(double ra, double dec);

// Makes the unit direction f the forward axis (a zero vector keeps the axes), rebuilds up and
// right from the old right axis, records `object` in mode 3 and requests a redraw.
void AimViewAt(const Vector3d& f, const Object& object);

// --- Bodies ---

// Centres the body, or its first ancestor shown on its own (a moon drawn only with its planet
// gives the planet), through the registered body table. The recorded Object (kind 2) keeps a
// byte copy of that body's record. False when no body table is registered or the index is out
// of range.
bool CentreViewOnBodyIndex(int32_t body);

// The chart pipeline's turning of the view: normalises `direction` (a zero vector becomes
// (1, 0, 0)), makes it the forward axis, rebuilds right = up x forward from the old up (falling
// back to forward x (1, 0, 0), then forward x (0, 0, 1)) and up = forward x right. Requests no
// redraw. The chart pipeline owns it; it lives here because the constellation centring needs it.
void SetViewDirection(Vector3f direction);

// --- Objects of the minor-body, satellite and shower databases ---

// A minor body (asteroid or comet) or an artificial satellite: its record and its position at
// a Julian day (TT), in the frame and unit of ViewState's observer position.
class MovingObjectSource {
  public:
    virtual ~MovingObjectSource() = default;
    virtual Vector3d PositionAt(double jd) = 0;
    virtual std::span<const std::byte> Record() const = 0;
};
// Kind 3 for asteroids and comets alike; aberrated.
void CentreViewOnMinorBody(MovingObjectSource& body);
// Kind 7; no aberration (a satellite's light time is negligible).
void CentreViewOnSatellite(MovingObjectSource& satellite);

class MeteorShowerSource {
  public:
    virtual ~MeteorShowerSource() = default;
    // The apparent ecliptic longitude of the Sun (radians) at a Julian day.
    virtual double SolarLongitude(double jd) const = 0;
    // The radiant direction at a solar longitude (any length).
    virtual Vector3d RadiantAt(double solarLongitude) const = 0;
    virtual std::span<const std::byte> Record() const = 0;
};
// Kind 9: the radiant at the current solar longitude; no aberration.
void CentreViewOnMeteorShower(const MeteorShowerSource& shower);

// A named feature on a body (body index and body-fixed position in metres). Kind 8. On a body
// that is not shown on its own the body's first ancestor shown on its own is centred. The
// recorded Object's record is the feature's identifier, body index and position.
bool CentreViewOnSurfaceFeature(int32_t body, Vector3f bodyFixedPosition, int32_t identifier);

// --- Constellations ---

struct ConstellationLabel {
    Vector3f direction;
    int32_t constellation;
};
// Turns the view (SetViewDirection) to the first label of `constellation` among `labels` and,
// in mode 3, records it (kind 6, the label as record). Nothing happens when no label has the
// number. Requests no redraw: the callers do.
void CentreViewOnConstellation(std::span<const ConstellationLabel> labels, int32_t constellation);

// --- Stars and deep-sky objects ---

// One sector of the sector table as the catalogues hold it.
struct SectorData {
    const std::byte* data = nullptr;     // loaded block, or null
    int64_t size = 0;                    // its size in bytes
    const int32_t* levelEnds = nullptr;  // 20 cumulative end offsets by depth level
};

// What the centring code reads of the catalogues.
class CatalogueAccess {
  public:
    virtual ~CatalogueAccess() = default;
    virtual SectorData StarSector(int32_t sector) const = 0;
    virtual SectorData DeepSkySector(int32_t sector) const = 0;
    virtual void EnsureSectorLoaded(int32_t sector, int32_t starLevel, int32_t deepSkyLevel) = 0;
    // Limiting magnitudes x 100.
    virtual int32_t StarLimitingMagnitude() const = 0;
    virtual int32_t DeepSkyLimitingMagnitude() const = 0;
    // Where optional field n of a star record lies (the caller tests its flag bit).
    virtual const std::byte* ObjectExtField(const std::byte* star, int32_t n) const = 0;
    // Bytes of a record, for the copy in an Object.
    virtual size_t RecordSize(const std::byte* record, uint8_t kind) const = 0;
    // Eccentric anomaly (radians) of mean anomaly m for eccentricity e.
    virtual double EccentricAnomaly(double m, double e) const = 0;
};
// The registered catalogues (not owned), or null before the catalogues exist.
extern CatalogueAccess* RegisteredCatalogues;
// Registers `catalogues` (may be null) and returns the previous one.
CatalogueAccess* SetCatalogueAccess(CatalogueAccess* catalogues);
// The registered catalogues. Without them the program ends with a message naming the seam: a
// star or deep-sky record, or a sector to load, exists only once the catalogues do.
CatalogueAccess& BoundCatalogues();

inline constexpr int32_t kSectorCount = 6820;

// Centres a star record (sector and offset -1 when the caller has none).
void CentreViewOnStar(const std::byte* star, int32_t sector, int32_t offset);
void CentreViewOnDeepSky(const std::byte* object, int32_t sector, int32_t offset);
// Loads the sector as deep as the offset needs and centres the record there; null (view
// unchanged) for a sector of 6820 or above, a negative offset, or a record that does not lie
// whole in the loaded data (its fixed part, then the size RecordSize gives).
const std::byte* CentreViewOnStarAt(int32_t sector, int32_t offset);
const std::byte* CentreViewOnDeepSkyAt(int32_t sector, int32_t offset);
// Record n of an index file (6-byte records: uint16 sector, uint32 offset, little-endian),
// then ...At. Null for a file that is missing or not a regular file (SearchFileMissing := 1), a
// record beyond the end or a partial last record.
const std::byte* CentreViewOnIndexedStar(const std::string& path, int64_t n);
const std::byte* CentreViewOnDeepSkyIndex(const std::string& path, int64_t n);

// Direction (unit, aberrated) of a star record as the centring uses it; exposed for the frame
// update that follows a locked star.
Vector3d StarDirection(const std::byte* star);

}  // namespace observer
