#pragma once
// What the sky computations read of the solar-system body table, which a higher library owns:
// it registers an implementation at start-up; tests register fakes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "foundation/geometry/matrix.h"
#include "foundation/geometry/vector.h"

namespace observer {

inline constexpr int32_t kBodyCount = 187;
inline constexpr int32_t kEarthBody = 3;
inline constexpr int32_t kEarthMoonBarycentre = 11;

// String-table entry (resource id - 40000) of body 0's name key; body i has entry base + i.
inline constexpr int32_t BodyNameKeyBase = 3500;

// Display name: the translation of the name key in string-table entry BodyNameKeyBase + i; ""
// outside 0 to 186. Here rather than with the body table: the observer's dialogs show it too.
std::string BodyName(int32_t i);

class BodyTableAccess {
  public:
    virtual ~BodyTableAccess() = default;
    // Current position, in the frame and unit of ViewState's observer position.
    virtual Vector3d Position(int32_t body) const = 0;
    // Index of the body it orbits; 0 for a body that orbits the Sun.
    virtual int32_t CentreBody(int32_t body) const = 0;
    // False for satellites drawn only as part of their planet.
    virtual bool ShownOnItsOwn(int32_t body) const = 0;
    // Column product: a J2000 direction into the body frame, the rotation pole along +y.
    virtual Matrix3 Orientation(int32_t body) const = 0;
    // Degrees per day; 0 without a rotation model.
    virtual double RotationRate(int32_t body) const = 0;
    // The bytes of the body's record, of which an object reference keeps a copy; the record
    // holds its own index as its second int32.
    virtual std::span<const std::byte> RecordBytes(int32_t body) const = 0;
};

// The registered table (not owned), or null before the body table exists.
extern const BodyTableAccess* RegisteredBodyTable;
// Registers `table` (may be null) and returns the previous one.
const BodyTableAccess* SetBodyTableAccess(const BodyTableAccess* table);
// The registered table. Without one the program ends with a message naming the seam: code that
// may run before the body table exists tests RegisteredBodyTable first.
const BodyTableAccess& BoundBodyTable();

}  // namespace observer
