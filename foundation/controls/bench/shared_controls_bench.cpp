// The flare blend runs for every bright body in every frame: a 256 x 256 sprite should take
// well under 1 ms. A type-ahead keystroke over an object search list of 20,000 entries of about
// 40 characters should take under 5 ms.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "foundation/controls/sprite_blend.h"
#include "foundation/controls/type_ahead.h"

namespace {

void BlendFlare(benchmark::State& state) {
    constexpr int32_t kSize = 256;
    std::vector<uint32_t> sprite(kSize * kSize);
    for (size_t i = 0; i < sprite.size(); ++i) sprite[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
    const int32_t width = 1024, height = 768;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0x202020);
    std::vector<uint32_t*> rows;
    for (int32_t y = 0; y < height; ++y) rows.push_back(pixels.data() + static_cast<size_t>(y) * width);
    const foundation::FrameBufferView target{rows, width, 0, width - 1, 0, height - 1};
    const foundation::TextureImageView flare{sprite, 8, kSize, kSize};
    for (auto _ : state) {
        foundation::BlendSpriteAdditive(target, flare, 300, 200, 200);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BlendFlare)->Unit(benchmark::kMicrosecond);

class BigList : public foundation::TypeAheadList {
  public:
    BigList() {
        for (int i = 0; i < 20000; ++i) {
            entries.push_back(u"NGC " + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) +
                              u" Galaxy in Andromeda, catalogue entry " + std::u16string(3, u'a' + i % 26));
        }
        entries.back() += u" #1";
    }
    int32_t EntryCount() const override { return static_cast<int32_t>(entries.size()); }
    void EntryText(int32_t index, std::u16string& text) const override { text = entries[index]; }
    bool MultipleSelection() const override { return false; }
    int32_t FirstSelected() const override { return selected; }
    void SelectOnly(int32_t index) override { selected = index; }
    std::vector<std::u16string> entries;
    int32_t selected = -1;
};

// The worst case: the only match is the last entry.
void TypeAheadKeystroke(benchmark::State& state) {
    BigList list;
    foundation::TypeAheadEngine engine(foundation::TypeAheadKind::ComboBox, list);
    for (auto _ : state) {
        engine.ResetSearch();
        engine.Char(u'#');
        benchmark::DoNotOptimize(list.selected);
    }
}
BENCHMARK(TypeAheadKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace
