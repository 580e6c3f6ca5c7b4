/*
 * Aims the view's axes at fixed directions and at objects. Every object centring computes a
 * direction and hands it, with an Object holding a byte copy of the record, to AimViewAt:
 * AimViewAt turns the axes, records the object only in mode 3, and sets RedrawPending. Catalogue
 * centring turns a sector and offset, given directly or read from an index file, into a record: it
 * loads the sector deep enough and checks the record's bounds before reading it. The globals here
 * are state shared with other code, and SetPointingStartValues resets all of them.
 */
#include "observer/projection/pointing.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "foundation/common/seam.h"
#include "foundation/files/data_files.h"
#include "observer/projection/view_frame.h"
#include "observer/sky/body_access.h"
#include "observer/sky/refraction.h"
#include "observer/time/time_state.h"
#include "platform/files/byte_reader.h"
#include "platform/files/paths.h"
#include "platform/files/whole_file.h"

namespace observer {

int32_t CentringMode;
Object LockedObject;
int32_t SearchFileMissing;
int32_t RedrawPending;
CatalogueAccess* RegisteredCatalogues = nullptr;

void SetPointingStartValues() {
    CentringMode = 2;
    LockedObject = Object();
    SearchFileMissing = 0;
    RedrawPending = 0;
    RegisteredCatalogues = nullptr;
    // The body table's registration is cleared along with the rest.
    SetBodyTableAccess(nullptr);
}

CatalogueAccess* SetCatalogueAccess(CatalogueAccess* catalogues) {
    CatalogueAccess* previous = RegisteredCatalogues;
    RegisteredCatalogues = catalogues;
    return previous;
}

CatalogueAccess& BoundCatalogues() { return foundation::BoundSeam(RegisteredCatalogues, "CatalogueAccess"); }

namespace {

// Steps 1 to 3 of every aiming: forward := f, up := forward x old right, right := up x forward.
void TurnViewTo(Vector3d f) {
    // The observer at the object's own position gives no direction: the view stays as it is.
    if (!f.Normalize()) return;
    ViewStateRecord& view = ViewState;
    // up = f × old right is zero only when f lies along the old right axis.
    Vector3d up = Cross(f, view.right);
    if (!up.Normalize()) {
        // Aiming along the old right axis: keep the old up instead.
        Vector3d right = Cross(view.up, f);
        // If f is also parallel to the old up, the axes are left as they were.
        if (!right.Normalize()) return;
        up = Cross(f, right);
    }
    view.forward = f;
    view.up = up;
    // right is rebuilt from the new up and forward, so the three axes stay mutually orthogonal.
    view.right = Cross(up, f);
}

// memcpy reads fields at any byte offset without alignment needs, in the machine's byte order.
template <typename T>
T ReadField(const std::byte* p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// Three floats in the 12 consecutive bytes at p.
Vector3f FloatTriple(const std::byte* p) {
    return {ReadField<float>(p), ReadField<float>(p + 4), ReadField<float>(p + 8)};
}

// The fixed part's position of a star or deep-sky record, after the int32 flag word.
Vector3f FixedPosition(const std::byte* record) { return FloatTriple(record + 4); }

// Copies RecordSize bytes from record, so the caller must have checked that they all lie in loaded
// data.
Object MakeObject(const std::byte* record, uint8_t kind, int32_t sector, int32_t offset) {
    const size_t size = BoundCatalogues().RecordSize(record, kind);
    return Object(std::span<const std::byte>(record, size), kind, sector, offset);
}

// Bytes of a record's fixed part, which the centring reads before it knows the record's size.
constexpr int64_t kStarFixedBytes = 18;
constexpr int64_t kDeepSkyFixedBytes = 20;

const std::byte* CentreViewOnCatalogueAt(int32_t sector, int32_t offset, bool deepSky) {
    if (sector < 0 || sector >= kSectorCount || offset < 0) return nullptr;
    CatalogueAccess* catalogues = &BoundCatalogues();
    const int32_t magnitude =
        deepSky ? catalogues->DeepSkyLimitingMagnitude() : catalogues->StarLimitingMagnitude();
    // The limiting magnitude chooses the starting depth level, clamped to 1..19: 650 (6.5) gives
    // level 6.
    int32_t level = magnitude / 100;
    level = level < 1 ? 1 : (level > 19 ? 19 : level);
    SectorData data = deepSky ? catalogues->DeepSkySector(sector) : catalogues->StarSector(sector);
    // levelEnds[19] is the end of the deepest level: an offset at or past it lies in no level.
    if (data.levelEnds == nullptr || offset >= data.levelEnds[19]) return nullptr;
    while (data.levelEnds[level] <= offset) ++level;
    // Only the catalogue being centred gets a level; the other is passed 0.
    if (deepSky)
        catalogues->EnsureSectorLoaded(sector, 0, level);
    else
        catalogues->EnsureSectorLoaded(sector, level, 0);
    // The sector is read again because loading may replace the block's pointer and size.
    data = deepSky ? catalogues->DeepSkySector(sector) : catalogues->StarSector(sector);
    // The whole record must lie in the block: its fixed part first, then all of it.
    const int64_t fixed = deepSky ? kDeepSkyFixedBytes : kStarFixedBytes;
    // offset > size - fixed is the test for offset + fixed > size, written so that it cannot
    // overflow.
    if (data.data == nullptr || data.size < fixed || offset > data.size - fixed) return nullptr;
    const std::byte* record = data.data + offset;
    const size_t size = catalogues->RecordSize(record, deepSky ? kDeepSkyObject : kStarObject);
    // data.size - offset is non-negative here, after the check above.
    if (size > static_cast<uint64_t>(data.size - offset)) return nullptr;
    if (deepSky)
        CentreViewOnDeepSky(record, sector, offset);
    else
        CentreViewOnStar(record, sector, offset);
    // The returned pointer points into the catalogue's block.
    return record;
}

constexpr int64_t kIndexRecordBytes = 6;

const std::byte* CentreViewOnIndexed(const std::string& path, int64_t n, bool deepSky) {
    const std::string found = foundation::FindDataFileForRead(path);
    // Anything but a regular file counts as not there (a FIFO would block the read).
    platform::UniqueFile file;
    // An empty lookup result leaves the file unopened, which counts as missing.
    if (!found.empty()) file = platform::OpenRegularFile(platform::ResolvePathForRead(found), "rb");
    if (!file) {
        SearchFileMissing = 1;
        return nullptr;
    }
    struct stat status {};
    // A negative n or a failed fstat returns null without setting SearchFileMissing.
    if (n < 0 || ::fstat(fileno(file.get()), &status) != 0) return nullptr;
    // Only a whole record is read: a partial last record counts as missing. Compared by
    // division, since 6n + 6 may not fit.
    const int64_t size = status.st_size;
    // For a 20-byte file, (20 - 6) / 6 = 2, so records 0 to 2 are valid (bytes 0, 6 and 12), and
    // bytes 18 and 19 are ignored.
    if (size < kIndexRecordBytes || n > (size - kIndexRecordBytes) / kIndexRecordBytes) return nullptr;
    uint8_t bytes[kIndexRecordBytes];
    if (::fseeko(file.get(), static_cast<off_t>(n * kIndexRecordBytes), SEEK_SET) != 0 ||
        std::fread(bytes, 1, sizeof bytes, file.get()) != sizeof bytes)
        return nullptr;
    // The file is closed before centring, which may load sectors.
    file.reset();
    platform::ByteReader record{std::span<const uint8_t>(bytes)};
    // The sector comes first, then the offset. A sector outside 0..6819 is rejected by
    // CentreViewOnCatalogueAt.
    const int32_t sector = record.Int16();
    const uint32_t offset = record.Uint32();
    // Catalogue offsets are int32, so a larger stored offset cannot name a record.
    if (offset > 0x7FFFFFFFu) return nullptr;
    return CentreViewOnCatalogueAt(sector, static_cast<int32_t>(offset), deepSky);
}

}  // namespace

void AimViewAt(const Vector3d& f, const Object& object) {
    TurnViewTo(f);
    // In other modes the object is ignored and LockedObject keeps its value.
    if (CentringMode == 3) LockedObject = object;
    RedrawPending = 1;
}

void PointViewAt(double lon, double lat, const Matrix3& frame) {
    TurnViewTo(Vector3dFromSpherical(1.0, lon, lat) * frame);
    // Only mode 3 is changed (to 0): other modes are kept.
    if (CentringMode == 3) {
        LockedObject = Object();
        CentringMode = 0;
    }
    RedrawPending = 1;
}

void PointViewAtHorizontal(double azimuth, double altitude) {
    if (RefractionOn) altitude = ApparentToTrueAltitude(altitude);
    PointViewAt(azimuth, altitude, HorizontalFrameMatrix);
}

void PointViewAtEquatorial(double ra, double dec) { PointViewAt(ra, dec, EquatorOfDateMatrix); }

namespace {

// The body itself, or its first ancestor shown on its own (a moon drawn only with its planet).
int32_t ShownBody(const BodyTableAccess& table, int32_t body) {
    // The climb stops at a body shown on its own or at one whose centre body is 0, and takes at
    // most kBodyCount steps, so circular CentreBody links cannot loop forever.
    for (int32_t guard = 0; guard < kBodyCount && !table.ShownOnItsOwn(body) && table.CentreBody(body) != 0;
         ++guard)
        body = table.CentreBody(body);
    return body;
}

// The direction is normalised and aberrated in float precision, then widened to double.
Vector3d NormalisedAberrated(Vector3f f) {
    f.NormalizeInPlace();
    ApplyAberrationToUnitF(f);
    return Vector3d(f);
}

}  // namespace

bool CentreViewOnBodyIndex(int32_t body) {
    const BodyTableAccess* table = RegisteredBodyTable;
    if (table == nullptr || body < 0 || body >= kBodyCount) return false;
    // Both the direction and the recorded record are those of the body actually shown.
    body = ShownBody(*table, body);
    const Vector3d f = NormalisedAberrated(ToVector3f(table->Position(body) - ViewState.observer));
    AimViewAt(f, Object(table->RecordBytes(body), kBodyObject, -1, -1));
    return true;
}

void SetViewDirection(Vector3f direction) {
    Vector3d f = direction;
    if (!f.Normalize()) f = {1.0, 0.0, 0.0};
    ViewStateRecord& view = ViewState;
    Vector3d right = Cross(view.up, f);
    if (!right.Normalize()) {
        right = Cross(f, Vector3d{1, 0, 0});
        if (!right.Normalize()) {
            right = Cross(f, Vector3d{0, 0, 1});
            right.Normalize();
        }
    }
    view.forward = f;
    view.right = right;
    view.up = Cross(f, right);
}

void CentreViewOnMinorBody(MovingObjectSource& body) {
    // The position at CurrentJd is taken relative to the observer.
    const Vector3d position = body.PositionAt(CurrentJd);
    AimViewAt(NormalisedAberrated(ToVector3f(position - ViewState.observer)),
              Object(body.Record(), kMinorBodyObject, -1, -1));
}

void CentreViewOnSatellite(MovingObjectSource& satellite) {
    const Vector3d position = satellite.PositionAt(CurrentJd);
    Vector3f f = ToVector3f(position - ViewState.observer);
    f.NormalizeInPlace();
    AimViewAt(Vector3d(f), Object(satellite.Record(), kSatelliteObject, -1, -1));
}

void CentreViewOnMeteorShower(const MeteorShowerSource& shower) {
    // The radiant at CurrentJd's solar longitude; its normalisation result is not checked.
    Vector3d radiant = shower.RadiantAt(shower.SolarLongitude(CurrentJd));
    radiant.Normalize();
    AimViewAt(radiant, Object(shower.Record(), kMeteorShowerObject, -1, -1));
}

bool CentreViewOnSurfaceFeature(int32_t body, Vector3f bodyFixedPosition, int32_t identifier) {
    const BodyTableAccess* table = RegisteredBodyTable;
    if (table == nullptr || body < 0 || body >= kBodyCount) return false;
    Vector3d position;
    // On a body shown on its own, the feature's body-fixed offset is rotated by the body's
    // orientation and added to the body's position relative to the observer. Otherwise the offset
    // is dropped and the ancestor's centre is used.
    if (table->ShownOnItsOwn(body))
        position = Vector3d(bodyFixedPosition) * table->Orientation(body) +
                   (table->Position(body) - ViewState.observer);
    else
        position = table->Position(ShownBody(*table, body)) - ViewState.observer;
    // This local record is copied into the Object, so it need not outlive the call.
    struct {
        int32_t identifier, body;
        float x, y, z;
    } record{identifier, body, bodyFixedPosition.x, bodyFixedPosition.y, bodyFixedPosition.z};
    const std::byte* bytes = reinterpret_cast<const std::byte*>(&record);
    AimViewAt(NormalisedAberrated(ToVector3f(position)),
              Object(std::span<const std::byte>(bytes, sizeof record), kSurfaceFeatureObject, -1, -1));
    return true;
}

void CentreViewOnConstellation(std::span<const ConstellationLabel> labels, int32_t constellation) {
    for (const ConstellationLabel& label : labels) {
        if (label.constellation != constellation) continue;
        // SetViewDirection, not AimViewAt, is used here, so this function itself sets LockedObject
        // and does not set RedrawPending.
        SetViewDirection(label.direction);
        if (CentringMode == 3) {
            const std::byte* bytes = reinterpret_cast<const std::byte*>(&label);
            LockedObject =
                Object(std::span<const std::byte>(bytes, sizeof label), kConstellationObject, -1, -1);
        }
        return;
    }
}

Vector3d StarDirection(const std::byte* star) {
    const int32_t flags = ReadField<int32_t>(star);
    Vector3d position = Vector3d(FixedPosition(star));
    // Flag 0x800 replaces the float position with three doubles from optional field 11.
    if (flags & 0x800) {
        const std::byte* p = BoundCatalogues().ObjectExtField(star, 11);
        position = {ReadField<double>(p), ReadField<double>(p + 8), ReadField<double>(p + 16)};
    }
    position -= ViewState.observer;
    // Flag 0x1 adds field 0's per-day motion times DaysSinceJ2000.
    if (flags & 0x1)
        position += Vector3d(FloatTriple(BoundCatalogues().ObjectExtField(star, 0))) * DaysSinceJ2000;
    // Flag 0x1000000 adds an orbital offset: mean anomaly m = 2π(JD − periastron)/period,
    // eccentric anomaly E, offset a(cos E − e)u + a√(1−e²)·sin E·v. With e = 0, E = m, and the
    // offset traces a circle of radius a in the plane of u and v.
    if (flags & 0x1000000) {
        const std::byte* p = BoundCatalogues().ObjectExtField(star, 24);
        const Vector3d u = FloatTriple(p), v = FloatTriple(p + 12);
        const double periastron = ReadField<double>(p + 24), period = ReadField<double>(p + 32);
        const double a = ReadField<float>(p + 40), e = ReadField<float>(p + 44);
        const double m = 2.0 * std::numbers::pi * (CurrentJd - periastron) / period;
        const double ecc = BoundCatalogues().EccentricAnomaly(m, e);
        position += a * (std::cos(ecc) - e) * u + a * std::sqrt((1.0 + e) * (1.0 - e)) * std::sin(ecc) * v;
    }
    position.Normalize();
    ApplyAberrationToUnit(position);
    return position;
}

void CentreViewOnStar(const std::byte* star, int32_t sector, int32_t offset) {
    AimViewAt(StarDirection(star), MakeObject(star, kStarObject, sector, offset));
}

void CentreViewOnDeepSky(const std::byte* object, int32_t sector, int32_t offset) {
    // The deep-sky record's position is used with no optional fields, and the observer is
    // subtracted in float.
    const Vector3d f = NormalisedAberrated(FixedPosition(object) - ToVector3f(ViewState.observer));
    AimViewAt(f, MakeObject(object, kDeepSkyObject, sector, offset));
}

const std::byte* CentreViewOnStarAt(int32_t sector, int32_t offset) {
    return CentreViewOnCatalogueAt(sector, offset, false);
}

const std::byte* CentreViewOnDeepSkyAt(int32_t sector, int32_t offset) {
    return CentreViewOnCatalogueAt(sector, offset, true);
}

const std::byte* CentreViewOnIndexedStar(const std::string& path, int64_t n) {
    return CentreViewOnIndexed(path, n, false);
}

const std::byte* CentreViewOnDeepSkyIndex(const std::string& path, int64_t n) {
    return CentreViewOnIndexed(path, n, true);
}

}  // namespace observer
