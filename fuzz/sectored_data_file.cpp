// A sectored data file: opened with records of varying length (a length byte and that many
// bytes) under a small budget, then its sectors loaded in an order taken from the input's own
// bytes, so that loads, reloads and evictions mix. The bytes loaded must always be the sum of
// the loaded blocks' sizes as the records read say.

#include "catalogues/skymesh/sectored_data_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fuzz/support/fuzz_support.h"

namespace {

using Record = std::vector<uint8_t>;

bool ReadRecord(platform::ByteReader& reader, Record& record) {
    const uint8_t length = reader.Uint8();
    const auto bytes = reader.Bytes(length);
    record.assign(bytes.begin(), bytes.end());
    return reader.Ok();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = fuzz_support::WriteProgramFile("wds_sect.dat", {data, size});
    try {
        catalogues::SectoredDataFile<Record> file(path, 64, ReadRecord, 1);
        const int32_t sectors = file.SectorCount();
        for (size_t i = 0; i < 64 && i < size; ++i) {
            const int32_t a = static_cast<int32_t>(data[size - 1 - i] % (sectors + 3)) - 2;
            const bool loaded = file.LoadSector(a);
            if (loaded != file.IsLoaded(a) && a >= -1 && a < sectors) {
                std::fprintf(stderr, "sector %d: load said %d\n", a, loaded);
                std::abort();
            }
        }
        uint64_t sum = 0;
        for (int32_t a = -1; a < sectors; ++a) {
            for (const Record& r : file.Records(a)) sum += 1 + r.size();
            if (file.IsLoaded(a)) sum += 4;
        }
        if (sum != file.BytesLoaded()) {
            std::fprintf(stderr, "bytes loaded %llu, records hold %llu\n",
                         static_cast<unsigned long long>(file.BytesLoaded()),
                         static_cast<unsigned long long>(sum));
            std::abort();
        }
    } catch (const catalogues::sectored_data_file_bad&) {
    }
    return 0;
}
