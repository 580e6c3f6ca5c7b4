#pragma once
// The landscape: a 360-degree panorama with a transparent sky, wrapped around the observer as a
// textured band of a sphere above a plain floor, and the horizon profile traced from its outline.
// The renderer owns the texture and the models; it registers a LandscapeRenderer, tests a fake.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "observer/horizon/horizon_points.h"

namespace observer {

// The current picture (the texture always loads from it), the copy the editor restores on
// Cancel, and the copy kept while a new picture is installed.
inline constexpr std::string_view kLandscapePicture = "dati\\horizon.png";
inline constexpr std::string_view kLandscapePictureOriginal = "dati\\horizon.png.orig";
inline constexpr std::string_view kLandscapePictureBackup = "dati\\horizon.png.bak";

// UTF-8 path of the picture last installed as the landscape, or empty.
extern std::string LandscapeFileName;

inline constexpr int32_t kHorizonTextureSlot = 38;

// A loaded texture: rows of 2^rowLengthExponent 32-bit pixels from the top down, the top byte
// the transparency (0 opaque, 255 transparent). An empty texture has width and height 0.
struct TextureImage {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t rowLengthExponent = 0;
    std::span<const uint32_t> pixels;
};

// The row length, 2^rowLengthExponent pixels, of a texture whose layout is sound: an exponent of
// at most 30, a width within the row, and rowLength x height pixels in the buffer. Nullopt
// otherwise. Every use of the exponent goes through it, so a texture the renderer got wrong
// never leads to a shift past the word or a read past the pixels.
std::optional<uint64_t> TextureRowLength(const TextureImage& texture);

// One zone of a sphere between two polar angles from the zenith.
struct SphereZone {
    double radius;
    double firstPolarAngle;
    double lastPolarAngle;
    int32_t segments;
    int32_t rows;
    // 0 for none.
    int32_t textureSlot;
    int32_t palette;
    uint32_t faceFlags;
    bool seenFromInside;

    friend bool operator==(const SphereZone&, const SphereZone&) = default;
};

enum class LandscapeModel { Band, Floor };

// What the landscape needs of the renderer.
class LandscapeRenderer {
  public:
    virtual ~LandscapeRenderer() = default;
    virtual TextureImage Texture(int32_t slot) const = 0;
    // Releases the slot's pixels and sets its width and height to 0.
    virtual void FreeTexturePixels(int32_t slot) = 0;
    // Takes `bytes` off the memory count of loaded textures.
    virtual void SubtractTextureMemory(uint64_t bytes) = 0;
    // Loads the slot's picture when its pixels are missing (a placeholder when that fails).
    virtual void EnsureTextureLoaded(int32_t slot) = 0;
    // While on, the mesh builder lowers each ring by the refraction correction.
    virtual void SetMeshRefraction(bool on) = 0;
    virtual void BuildSphereZoneMesh(LandscapeModel model, const SphereZone& zone) = 0;
};

// The registered renderer (not owned), or null before the renderer exists.
extern LandscapeRenderer* RegisteredLandscapeRenderer;
// Registers `renderer` (may be null) and returns the previous one.
LandscapeRenderer* SetLandscapeRenderer(LandscapeRenderer* renderer);
// The registered renderer. Without one the program ends with a message naming the seam: code
// that may run before the renderer exists tests RegisteredLandscapeRenderer first.
LandscapeRenderer& BoundLandscapeRenderer();

// The band's half height for a picture: height x pi / width radians, at most pi / 2; 0 for an
// empty picture.
double LandscapeHalfHeight(uint32_t width, uint32_t height);

// Reloads the horizon texture from the current picture and rebuilds the band and the floor.
// Does nothing without a registered renderer.
void ReloadHorizonTexture();

// The profile of a picture's outline: for 720 samples (fewer for a narrower picture, one per
// column) the first row from the top whose transparency is below 32, converted to a point. An
// empty or inconsistent picture gives no points.
std::vector<HorizonPoint> TraceHorizonProfile(const TextureImage& picture);

// TraceHorizonProfile of the horizon texture, loaded first; empty without a renderer.
std::vector<HorizonPoint> TraceHorizonFromLandscape();

}  // namespace observer
