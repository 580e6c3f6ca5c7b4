#pragma once
// The values of the chart pipeline and the program data that the body computation reads but a
// higher library owns. That library binds them to its globals at start-up; tests bind their own.
// ChartInputs holds references, never copies; reading an unbound input ends the program with a
// message naming it (foundation/common/seam.h), in every build type.
//
// Read directly instead, from the libraries below: the observer position (observer::ViewState),
// EquatorOfDateMatrix (observer/projection/view_frame.h), the J2000 ecliptic (EclipticMatrix,
// foundation/geometry/frames.h), the time state, the home body, the site and FieldExtent.

#include <array>
#include <cstdint>

#include "foundation/common/seam.h"
#include "foundation/geometry/matrix.h"
#include "foundation/geometry/vector.h"

namespace solarsystem {

// One body's shadow data, as the chart's shadow pass prepares it each frame (all zero before its
// first run). The pass belongs to the chart; the record lives here because the eclipse test of
// the satellites, in this lower library, reads it.
struct ShadowCaster {
    // m: observer to the body's centre after aberration, in the view frame (right, up, forward).
    Vector3d Offset;
    // The body's orientation times diag(1/radiusX, 1/radiusY, 1/radiusZ): the row product takes
    // a view-frame offset into units of the body's radii.
    Matrix3 ShapeMatrix;
    // Unit: the Sun-to-body vector after aberration, in the view frame, row product with
    // ShapeMatrix. Points away from the Sun along the shadow.
    Vector3d LightDirection;
};

// The bodies that cast shadows, in the order of their casters.
inline constexpr std::array<int32_t, 11> ShadowCasterBodies = {4, 5, 6, 7, 8, 9, 25, 26, 27, 28, 29};

// Place of `body`'s caster among the eleven; -1 for a body that has none.
constexpr int32_t ShadowCasterSlot(int32_t body) {
    for (size_t k = 0; k < ShadowCasterBodies.size(); ++k) {
        if (ShadowCasterBodies[k] == body) return static_cast<int32_t>(k);
    }
    return -1;
}

struct ChartInputs {
    // Mean ecliptic and equinox of date into the internal frame by the row product.
    const Matrix3* eclipticOfDateMatrix = nullptr;
    // Nutation in longitude, radians, of the chart's epoch.
    const double* nutationLongitude = nullptr;
    // Cosine of the mean obliquity of the chart's epoch.
    const double* cosMeanObliquity = nullptr;
    // 1 while the observer is away from the home body (computed every recomputing frame).
    const int32_t* observerAwayFromHomeBody = nullptr;
    // The eleven shadow casters (bodies 4-9, 25, 26-29), in that order.
    const ShadowCaster* shadowCasters = nullptr;
};

extern ChartInputs TheChartInputs;

inline const Matrix3& EclipticOfDateMatrix() {
    return foundation::BoundSeam(TheChartInputs.eclipticOfDateMatrix, "ChartInputs.eclipticOfDateMatrix");
}
inline double NutationLongitude() {
    return foundation::BoundSeam(TheChartInputs.nutationLongitude, "ChartInputs.nutationLongitude");
}
inline double CosMeanObliquity() {
    return foundation::BoundSeam(TheChartInputs.cosMeanObliquity, "ChartInputs.cosMeanObliquity");
}
inline int32_t ObserverAwayFromHomeBody() {
    return foundation::BoundSeam(TheChartInputs.observerAwayFromHomeBody,
                                 "ChartInputs.observerAwayFromHomeBody");
}
inline const ShadowCaster* ShadowCasters() {
    return &foundation::BoundSeam(TheChartInputs.shadowCasters, "ChartInputs.shadowCasters");
}

}  // namespace solarsystem
