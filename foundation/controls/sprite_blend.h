#pragma once
// Additive blending of a sprite into the frame buffer (the flare of bright bodies).
// The frame buffer and texture types belong to the raster library, which stands above this
// one; until it provides them the blend works on these two views of their fields.

#include <cstdint>
#include <span>

namespace foundation {

// Rows of 32-bit pixels 0x00RRGGBB, top-down, with an inclusive clip rectangle.
struct FrameBufferView {
    std::span<uint32_t* const> rows;
    int32_t width = 0;
    int32_t clip_x0 = 0;
    int32_t clip_x1 = -1;
    int32_t clip_y0 = 0;
    int32_t clip_y1 = -1;
};

// A picture whose rows hold 2^row_exponent pixels, of which the first `width` are used.
struct TextureImageView {
    std::span<const uint32_t> pixels;
    int32_t row_exponent = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Adds `sprite` with its top-left pixel at (x, y) of `target`, brightening only.
//   intensity  nominally 0..255; each of blue, green and red of a sprite pixel adds
//              max(0, S + intensity - 255) to the target channel, saturating at 255.
// The drawn area is the sprite's rectangle clipped to the clip rectangle and to both buffers;
// the fourth byte of the target is kept, the sprite's is ignored.
void BlendSpriteAdditive(const FrameBufferView& target, const TextureImageView& sprite, int32_t x, int32_t y,
                         int32_t intensity);

}  // namespace foundation
