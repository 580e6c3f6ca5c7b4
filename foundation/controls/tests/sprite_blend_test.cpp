#include "foundation/controls/sprite_blend.h"

#include <gtest/gtest.h>

#include <vector>

using namespace foundation;

namespace {

// A frame buffer of w x h pixels, clipped to the whole buffer unless told otherwise.
struct Buffer {
    Buffer(int32_t w, int32_t h, uint32_t fill) : pixels(static_cast<size_t>(w) * h, fill), width(w) {
        for (int32_t y = 0; y < h; ++y) rows.push_back(pixels.data() + static_cast<size_t>(y) * w);
        view = {rows, w, 0, w - 1, 0, h - 1};
    }
    uint32_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    std::vector<uint32_t> pixels;
    std::vector<uint32_t*> rows;
    int32_t width;
    FrameBufferView view;
};

// A 2 x 2 sprite in rows of 4 pixels.
struct Sprite {
    std::vector<uint32_t> pixels;
    TextureImageView view;
    explicit Sprite(uint32_t value) : pixels(8, value) { view = {pixels, 2, 2, 2}; }
};

TEST(BlendSpriteAdditive, ClipsToTheClipRectangle) {
    Buffer buffer(6, 6, 0);
    buffer.view.clip_x0 = 1;
    buffer.view.clip_x1 = 4;
    buffer.view.clip_y0 = 1;
    buffer.view.clip_y1 = 4;
    const Sprite sprite(0x00102030);
    BlendSpriteAdditive(buffer.view, sprite.view, 0, 4, 255);  // half outside, in both axes
    for (int32_t y = 0; y < 6; ++y) {
        for (int32_t x = 0; x < 6; ++x) {
            const bool drawn = x == 1 && y == 4;
            EXPECT_EQ(buffer.At(x, y), drawn ? 0x00102030u : 0u) << x << "," << y;
        }
    }
    const std::vector<uint32_t> before = buffer.pixels;
    for (auto [x, y] :
         {std::pair{-2, 1}, {5, 1}, {1, -2}, {1, 5}, {INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}}) {
        BlendSpriteAdditive(buffer.view, sprite.view, x, y, 255);
    }
    EXPECT_EQ(buffer.pixels, before);
}

TEST(BlendSpriteAdditive, Intensities) {
    Buffer black(2, 2, 0xAB000000);
    const Sprite sprite(0xFF80C0E0);
    BlendSpriteAdditive(black.view, sprite.view, 0, 0, 0);
    EXPECT_EQ(black.At(0, 0), 0xAB000000u);
    BlendSpriteAdditive(black.view, sprite.view, 0, 0, 255);
    EXPECT_EQ(black.At(1, 1), 0xAB80C0E0u);  // channels copied, the fourth byte kept

    Buffer bright(2, 2, 0x00F01080);
    BlendSpriteAdditive(bright.view, sprite.view, 0, 0, 255);
    EXPECT_EQ(bright.At(0, 0), 0x00FFD0FFu);  // each channel saturates on its own

    // At intensity 100 a channel of at most 155 adds nothing.
    Buffer dim(2, 2, 0);
    const Sprite edge(0x009B9CFF);
    BlendSpriteAdditive(dim.view, edge.view, 0, 0, 100);
    EXPECT_EQ(dim.At(0, 0), 0x00000164u);

    Buffer wide(2, 2, 0);
    BlendSpriteAdditive(wide.view, edge.view, 0, 0, INT32_MAX);
    EXPECT_EQ(wide.At(0, 0), 0x00FFFFFFu);
    BlendSpriteAdditive(dim.view, edge.view, 0, 0, INT32_MIN);
    EXPECT_EQ(dim.At(0, 0), 0x00000164u);
}

TEST(BlendSpriteAdditive, ReadsOnlyTheWidthOfEachRow) {
    // Rows of 4 pixels, 3 used: the fourth column is marked and must never be drawn.
    std::vector<uint32_t> pixels = {1, 2, 3, 0xFF, 4, 5, 6, 0xFF};
    const TextureImageView sprite{pixels, 2, 3, 2};
    Buffer buffer(5, 2, 0);
    BlendSpriteAdditive(buffer.view, sprite, 0, 0, 255);
    EXPECT_EQ(buffer.pixels, (std::vector<uint32_t>{1, 2, 3, 0, 0, 4, 5, 6, 0, 0}));

    // A sprite claiming more rows than its block holds is drawn only as far as the block goes.
    const TextureImageView tall{pixels, 2, 3, 10};
    Buffer big(3, 5, 0);
    BlendSpriteAdditive(big.view, tall, 0, 0, 255);
    EXPECT_EQ(big.At(2, 1), 6u);
    EXPECT_EQ(big.At(0, 2), 0u);
}

}  // namespace
