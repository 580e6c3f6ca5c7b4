/*
 * Keeps the landscape file name and the registered renderer and works through that renderer.
 * Reloading frees the old texture pixels, subtracts their memory, loads the picture again and
 * rebuilds a textured band and a plain floor. Their size comes from the picture's proportions, and
 * both are built with the refraction switch, which is turned off afterwards. Tracing reads the
 * texture's transparency column by column to make one profile point each half degree. Reload and
 * trace do nothing without a registered renderer, and each read of the pixel layout goes through
 * TextureRowLength.
 */
#include "observer/horizon/landscape.h"

#include <algorithm>
#include <numbers>
#include <utility>

#include "foundation/common/seam.h"
#include "observer/sky/refraction.h"

namespace observer {

std::string LandscapeFileName;
LandscapeRenderer* RegisteredLandscapeRenderer = nullptr;

LandscapeRenderer* SetLandscapeRenderer(LandscapeRenderer* renderer) {
    // The previous renderer is returned so a caller can put it back.
    return std::exchange(RegisteredLandscapeRenderer, renderer);
}

LandscapeRenderer& BoundLandscapeRenderer() {
    return foundation::BoundSeam(RegisteredLandscapeRenderer, "LandscapeRenderer");
}

std::optional<uint64_t> TextureRowLength(const TextureImage& texture) {
    // An exponent above 30 is refused before the shift, so the row length stays within 2^30.
    if (texture.rowLengthExponent > 30) return std::nullopt;
    const uint64_t row_length = uint64_t{1} << texture.rowLengthExponent;
    // At most 2^30 x (2^32 - 1): no overflow.
    if (texture.width > row_length || row_length * texture.height > texture.pixels.size())
        return std::nullopt;
    return row_length;
}

double LandscapeHalfHeight(uint32_t width, uint32_t height) {
    if (width == 0 || height == 0) return 0.0;
    // A 4096 x 1024 picture gives 1024 x pi / 4096 = pi / 4, 45 degrees above and below the
    // horizon; a picture at least half as tall as wide is capped at pi / 2.
    return std::min(double(height) * std::numbers::pi / double(width), std::numbers::pi / 2.0);
}

void ReloadHorizonTexture() {
    LandscapeRenderer* renderer = RegisteredLandscapeRenderer;
    if (!renderer) return;
    // The old layout is taken before freeing, because FreeTexturePixels sets width and height to
    // 0.
    const TextureImage old = renderer->Texture(kHorizonTextureSlot);
    // Four bytes a pixel; nothing for a texture whose layout is not sound.
    const std::optional<uint64_t> old_row_length = TextureRowLength(old);
    renderer->FreeTexturePixels(kHorizonTextureSlot);
    // Exponent 12 and height 1024 subtract 4096 x 1024 x 4 bytes, 16 MiB.
    renderer->SubtractTextureMemory(old_row_length ? *old_row_length * old.height * 4 : 0);
    renderer->EnsureTextureLoaded(kHorizonTextureSlot);

    const TextureImage picture = renderer->Texture(kHorizonTextureSlot);
    const double h = LandscapeHalfHeight(picture.width, picture.height);
    const double half_pi = std::numbers::pi / 2.0;
    renderer->SetMeshRefraction(RefractionOn != 0);
    // The band spans the polar angles pi / 2 - h to pi / 2 + h around the horizon, at radius 1000,
    // textured from slot 38.
    renderer->BuildSphereZoneMesh(LandscapeModel::Band, {1000.0, half_pi - h, half_pi + h, 32, 32,
                                                         kHorizonTextureSlot, 0, 0x10000414u, true});
    // The floor starts where the band ends and reaches the nadir, with no texture.
    renderer->BuildSphereZoneMesh(LandscapeModel::Floor,
                                  {1000.0, half_pi + h, std::numbers::pi, 32, 8, 0, 0, 0x80000000u, true});
    // Later meshes are built without refraction.
    renderer->SetMeshRefraction(false);
}

std::vector<HorizonPoint> TraceHorizonProfile(const TextureImage& picture) {
    std::vector<HorizonPoint> points;
    const uint64_t w = picture.width;
    const uint64_t h = picture.height;
    const std::optional<uint64_t> checked_row_length = TextureRowLength(picture);
    if (w == 0 || h == 0 || !checked_row_length) return points;
    const uint64_t row_length = *checked_row_length;

    // Quotients in unsigned arithmetic, combined signed: profiles already saved hold points made
    // this way, and tracing the same picture again must give the same points.
    const int64_t bottom_offset = static_cast<int64_t>(h * 1800 / w);
    // The column sampled last; -1 matches none.
    int64_t remembered = -1;
    for (uint64_t i = 0; i < 720; ++i) {
        // Samples fall every half degree; for a picture narrower than 720 columns, w = 360 gives c
        // = 0 for both i = 0 and i = 1, and the repeat is skipped.
        const uint64_t c = w * i / 720;
        if (static_cast<int64_t>(c) == remembered) continue;
        uint64_t top = h;
        for (uint64_t r = 0; r < h; ++r) {
            // A column with no row below the transparency limit keeps top = h, which maps to the
            // bottom of the picture.
            if ((picture.pixels[r * row_length + c] >> 24) < 32) {
                top = r;
                break;
            }
        }
        // For 4096 x 1024 the offset is 450, so row 0 gives 450 and the middle row 512 gives 900,
        // the horizon.
        const int64_t y = static_cast<int64_t>(top * 3600 / w) - bottom_offset + 900;
        // x is 5 times the sample index, from 0 to 3595 tenths of a degree.
        points.push_back({static_cast<int32_t>(5 * i), static_cast<int32_t>(y)});
        remembered = static_cast<int64_t>(c);
    }
    return points;
}

std::vector<HorizonPoint> TraceHorizonFromLandscape() {
    LandscapeRenderer* renderer = RegisteredLandscapeRenderer;
    // Without a renderer this returns an empty profile instead of ending the program as
    // BoundLandscapeRenderer would.
    if (!renderer) return {};
    // A slot whose pixels were freed has width 0 and would trace to nothing, so the texture is
    // loaded first.
    renderer->EnsureTextureLoaded(kHorizonTextureSlot);
    return TraceHorizonProfile(renderer->Texture(kHorizonTextureSlot));
}

}  // namespace observer
