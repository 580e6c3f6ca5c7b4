// A horizon profile file (".ori"): loaded, saved and loaded again (the points must come back as
// they were), and its point block read on its own, bounded by the whole rest of the file and by
// part of it as an embedded record is.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "foundation/files/utf8_files.h"
#include "fuzz/support/fuzz_support.h"
#include "observer/horizon/horizon_points.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz_support::WriteProgramFile("horizon.ori", {data, size}).string();
    std::vector<observer::HorizonPoint> points;
    if (observer::LoadHorizonFile(path, points)) {
        const std::string copy = (fuzz_support::ProgramFolder() / "horizon-saved.ori").string();
        std::vector<observer::HorizonPoint> again;
        if (!observer::SaveHorizonFile(copy, points) || !observer::LoadHorizonFile(copy, again) ||
            again != points) {
            std::fprintf(stderr, "the horizon points changed when saved and loaded\n");
            std::abort();
        }
    }

    const int64_t block = static_cast<int64_t>(size) - static_cast<int64_t>(sizeof observer::kHorizonFileTag);
    for (std::optional<int64_t> bytes_left : {std::optional<int64_t>(), std::optional<int64_t>(block / 2)}) {
        foundation::FileHandle file = foundation::OpenFileUtf8(path, "rb");
        if (!file || std::fseek(file.get(), sizeof observer::kHorizonFileTag, SEEK_SET) != 0) continue;
        std::vector<observer::HorizonPoint> read;
        (void)observer::ReadPointVector(file.get(), read, bytes_left);
    }
    return 0;
}
