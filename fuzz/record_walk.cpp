// The bounded walk of a block of star or deep-sky records: the first byte picks the kind, the
// rest is the block. Every record the walk accepts must then be walkable by the plain
// accessors within the block, which lies in a heap copy of exactly its size.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "catalogues/records.h"
#include "fuzz/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::Bytes input{data, size};
    const auto kind = (fuzz_support::TakeUint8(input) & 1) != 0 ? catalogues::RecordKind::kDeepSky
                                                                : catalogues::RecordKind::kStar;
    auto copy = std::make_unique<std::byte[]>(input.size());
    for (size_t i = 0; i < input.size(); ++i) copy[i] = std::byte{input[i]};
    const std::span<const std::byte> block(copy.get(), input.size());

    const auto walk = catalogues::WalkBlock(block, kind);
    if (walk.wholeBytes > block.size() || walk.complete != (walk.wholeBytes == block.size())) std::abort();
    for (size_t i = 0; i < walk.offsets.size(); ++i) {
        const std::byte* record = block.data() + walk.offsets[i];
        const std::byte* end = kind == catalogues::RecordKind::kStar
                                   ? catalogues::ObjectExtField(record, 32)
                                   : catalogues::DeepSkyExtField(record, 20);
        const size_t next = i + 1 < walk.offsets.size() ? walk.offsets[i + 1] : walk.wholeBytes;
        if (end != block.data() + next) std::abort();
    }
    return 0;
}
