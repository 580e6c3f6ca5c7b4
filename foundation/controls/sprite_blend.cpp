/*
 * Adds a sprite's colour channels into the frame buffer after clipping the sprite's rectangle to
 * the clip box, to the target's size and to the rows the sprite actually stores. Each channel is
 * lowered by 255 minus the intensity before it is added, and the sum saturates at 255.
 */
#include "foundation/controls/sprite_blend.h"

#include <algorithm>

namespace foundation {

void BlendSpriteAdditive(const FrameBufferView& target, const TextureImageView& sprite, int32_t x, int32_t y,
                         int32_t intensity) {
    // Exponents outside 0..30 are refused, so the shift stays in range and the stride positive.
    if (sprite.row_exponent < 0 || sprite.row_exponent > 30) return;
    const int64_t stride = int64_t{1} << sprite.row_exponent;
    const int64_t width = std::min<int64_t>(sprite.width, stride);
    const int64_t height =
        std::min<int64_t>(sprite.height, static_cast<int64_t>(sprite.pixels.size()) / stride);
    const int64_t x0 = std::max<int64_t>({x, target.clip_x0, 0});
    const int64_t x1 = std::min<int64_t>({int64_t{x} + width - 1, target.clip_x1, int64_t{target.width} - 1});
    const int64_t y0 = std::max<int64_t>({y, target.clip_y0, 0});
    const int64_t y1 = std::min<int64_t>(
        {int64_t{y} + height - 1, target.clip_y1, static_cast<int64_t>(target.rows.size()) - 1});
    if (x0 > x1 || y0 > y1) return;
    // Below 1 every channel adds nothing; above 510 every channel adds 255.
    const int32_t bias = std::clamp(intensity, 0, 511) - 255;
    if (bias <= -255) return;
    for (int64_t row = y0; row <= y1; ++row) {
        uint32_t* out = target.rows[row];
        // Sprite rows are addressed by the stride, not the width, and offset by row - y, so
        // clipping at the top skips sprite rows.
        const uint32_t* in = sprite.pixels.data() + (row - y) * stride;
        for (int64_t col = x0; col <= x1; ++col) {
            const uint32_t s = in[col - x];
            uint32_t d = out[col];
            // The target's top byte is carried over unchanged, and the sprite's top byte is never
            // read.
            uint32_t result = d & 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const int32_t v = std::max(0, static_cast<int32_t>((s >> shift) & 0xFF) + bias);
                const int32_t sum = std::min(255, static_cast<int32_t>((d >> shift) & 0xFF) + v);
                result |= static_cast<uint32_t>(sum) << shift;
            }
            out[col] = result;
        }
    }
}

}  // namespace foundation
