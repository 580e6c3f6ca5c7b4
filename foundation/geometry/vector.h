#pragma once
// Three-component vectors: every position, direction, velocity and axis of the program.
//
// Axis convention of the whole program: y is the polar axis. A direction at longitude lon and
// latitude lat (radians) with length r is (r cos lon cos lat, r sin lat, r sin lon cos lat);
// longitude counts from +x towards +z. The ...Z types keep the same layout for code that works
// with the second and third axes exchanged (z polar).
//
// The component order x, y, z is part of the binary tables of the catalogues and shape models,
// so these types hold exactly three fields and nothing else.

#include <cmath>
#include <exception>
#include <type_traits>

struct Vector3d;

// float32 vector, for where many are stored. Sums, differences and cross products are formed in
// float32; scaling, dot products, lengths, normalisation and matrix products in float64, the
// vector results stored back as float32.
struct Vector3f {
    float x, y, z;

    // Leaves the components unset, as plain storage.
    Vector3f() = default;
    constexpr Vector3f(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // From three consecutive floats (a record read from a table).
    constexpr explicit Vector3f(const float* p) : x(p[0]), y(p[1]), z(p[2]) {}

    double LengthSquared() const {
        return double(x) * double(x) + double(y) * double(y) + double(z) * double(z);
    }
    double Length() const { return std::sqrt(LengthSquared()); }
    double Magnitude() const { return Length(); }

    // Scales to unit length and returns true; leaves the vector and returns false when its
    // length is not greater than 0.
    bool Normalize() {
        const double length = Length();
        if (!(length > 0.0)) return false;
        Scale(1.0 / length);
        return true;
    }
    // Scales to unit length; does nothing when the length is exactly 0.
    void NormalizeInPlace() {
        const double length = Length();
        if (length == 0.0) return;
        Scale(1.0 / length);
    }

    Vector3f& operator+=(const Vector3f& b) {
        x += b.x;
        y += b.y;
        z += b.z;
        return *this;
    }
    Vector3f& operator-=(const Vector3f& b) {
        x -= b.x;
        y -= b.y;
        z -= b.z;
        return *this;
    }
    Vector3f& operator*=(double s) {
        Scale(s);
        return *this;
    }

  private:
    void Scale(double s) {
        x = static_cast<float>(double(x) * s);
        y = static_cast<float>(double(y) * s);
        z = static_cast<float>(double(z) * s);
    }
};

// float64 vector.
struct Vector3d {
    double x, y, z;

    // Leaves the components unset, as plain storage.
    Vector3d() = default;
    constexpr Vector3d(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    // Widening copy.
    constexpr Vector3d(const Vector3f& v) : x(v.x), y(v.y), z(v.z) {}
    // From three consecutive doubles (a record read from a table).
    constexpr explicit Vector3d(const double* p) : x(p[0]), y(p[1]), z(p[2]) {}

    double LengthSquared() const { return x * x + y * y + z * z; }
    double Length() const { return std::sqrt(LengthSquared()); }
    double Magnitude() const { return Length(); }

    // Scales to unit length and returns true; leaves the vector and returns false when its
    // length is not greater than 0.
    bool Normalize() {
        const double length = Length();
        if (!(length > 0.0)) return false;
        *this *= 1.0 / length;
        return true;
    }
    // Scales to unit length; does nothing when the length is exactly 0.
    void NormalizeInPlace() {
        const double length = Length();
        if (length == 0.0) return;
        *this *= 1.0 / length;
    }

    // Spherical coordinates of the vector (y polar).
    //   r    length
    //   lon  atan2(z, x) in (-pi, pi], 0 when x = z = 0; radians
    //   lat  atan2(y, sqrt(x^2 + z^2)) in [-pi/2, pi/2]; radians
    // When r is not greater than 0, lon and lat are left as they were.
    void ToSpherical(double& r, double& lon, double& lat) const {
        r = Length();
        if (!(r > 0.0)) return;
        lon = (x == 0.0 && z == 0.0) ? 0.0 : std::atan2(z, x);
        lat = std::atan2(y, std::sqrt(x * x + z * z));
    }

    constexpr Vector3d& operator+=(const Vector3d& b) {
        x += b.x;
        y += b.y;
        z += b.z;
        return *this;
    }
    constexpr Vector3d& operator-=(const Vector3d& b) {
        x -= b.x;
        y -= b.y;
        z -= b.z;
        return *this;
    }
    constexpr Vector3d& operator*=(double s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
};

// Exchanged-axis forms (z polar), for the rotation between two vectors and the image
// collections. Unlike Vector3d, Vector3dZ starts as the zero vector.
struct Vector3dZ {
    double x = 0.0, y = 0.0, z = 0.0;

    constexpr Vector3dZ() = default;
    constexpr Vector3dZ(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

    double Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    // Scales to unit length; does nothing when the length is exactly 0.
    void NormalizeInPlace() {
        const double length = Magnitude();
        if (length == 0.0) return;
        const double inverse = 1.0 / length;
        x *= inverse;
        y *= inverse;
        z *= inverse;
    }
    constexpr Vector3dZ& operator-=(const Vector3dZ& b) {
        x -= b.x;
        y -= b.y;
        z -= b.z;
        return *this;
    }
};

struct Vector3fZ {
    float x, y, z;

    Vector3fZ() = default;
    constexpr Vector3fZ(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
};

// Thrown by geometric routines that need a vector of non-zero length and get none.
class null_vector : public std::exception {
  public:
    const char* what() const noexcept override { return "null vector"; }
};

static_assert(sizeof(Vector3d) == 24 && sizeof(Vector3f) == 12);
static_assert(sizeof(Vector3dZ) == 24 && sizeof(Vector3fZ) == 12);
static_assert(std::is_trivially_copyable_v<Vector3d> && std::is_standard_layout_v<Vector3d>);
static_assert(std::is_trivially_copyable_v<Vector3f> && std::is_standard_layout_v<Vector3f>);
static_assert(std::is_trivially_default_constructible_v<Vector3d>);
static_assert(std::is_trivially_default_constructible_v<Vector3f>);
static_assert(std::is_trivially_copyable_v<Vector3dZ> && std::is_standard_layout_v<Vector3dZ>);
static_assert(std::is_trivially_copyable_v<Vector3fZ> && std::is_standard_layout_v<Vector3fZ>);

// --- Vector3d arithmetic ---

constexpr Vector3d operator+(const Vector3d& a, const Vector3d& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vector3d operator-(const Vector3d& a, const Vector3d& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vector3d operator-(const Vector3d& a) { return {-a.x, -a.y, -a.z}; }
constexpr Vector3d operator*(const Vector3d& a, double s) { return {s * a.x, s * a.y, s * a.z}; }
constexpr Vector3d operator*(double s, const Vector3d& a) { return {s * a.x, s * a.y, s * a.z}; }

constexpr double Dot(const Vector3d& a, const Vector3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vector3d Cross(const Vector3d& a, const Vector3d& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// --- Vector3f arithmetic ---

inline Vector3f operator+(const Vector3f& a, const Vector3f& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3f operator-(const Vector3f& a, const Vector3f& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3f operator-(const Vector3f& a) { return {-a.x, -a.y, -a.z}; }
inline Vector3f operator*(const Vector3f& a, double s) {
    Vector3f result = a;
    result *= s;
    return result;
}
inline Vector3f operator*(double s, const Vector3f& a) { return a * s; }

// Products formed in float64.
inline double Dot(const Vector3f& a, const Vector3f& b) {
    return double(a.x) * double(b.x) + double(a.y) * double(b.y) + double(a.z) * double(b.z);
}
inline Vector3f Cross(const Vector3f& a, const Vector3f& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// --- Vector3dZ arithmetic ---

constexpr Vector3dZ operator-(const Vector3dZ& a, const Vector3dZ& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr double Dot(const Vector3dZ& a, const Vector3dZ& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vector3dZ Cross(const Vector3dZ& a, const Vector3dZ& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// --- Conversions ---

// The vector of length r at longitude lon and latitude lat (radians, y polar):
// (r cos lon cos lat, r sin lat, r sin lon cos lat).
inline Vector3d Vector3dFromSpherical(double r, double lon, double lat) {
    const double cosLat = std::cos(lat);
    return {r * std::cos(lon) * cosLat, r * std::sin(lat), r * std::sin(lon) * cosLat};
}
// As Vector3dFromSpherical, computed in float64 and stored as float32.
inline Vector3f Vector3fFromSpherical(double r, double lon, double lat) {
    const Vector3d v = Vector3dFromSpherical(r, lon, lat);
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

constexpr Vector3d ToVector3d(const Vector3f& v) { return {v.x, v.y, v.z}; }
constexpr Vector3f ToVector3f(const Vector3d& v) {
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

// Into the exchanged-axis frame, (x, z, y), and back.
constexpr Vector3dZ ToVector3dZ(const Vector3d& v) { return {v.x, v.z, v.y}; }
constexpr Vector3fZ ToVector3fZ(const Vector3f& v) { return {v.x, v.z, v.y}; }
constexpr Vector3d ToVector3d(const Vector3dZ& v) { return {v.x, v.z, v.y}; }
constexpr Vector3f ToVector3f(const Vector3fZ& v) { return {v.x, v.z, v.y}; }
