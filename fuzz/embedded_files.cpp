// A container of embedded files: its records extracted one after the other until one does not
// read whole (each extraction either makes its file whole or leaves it as it was), and a file
// opened inside it at an offset taken from the input, then read to its end.

#include "foundation/files/embedded_files.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "fuzz/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::Bytes input{data, size};
    const auto offset = static_cast<int32_t>(fuzz_support::TakeUint32(input));
    const std::string container = fuzz_support::WriteProgramFile("dati/container.dat", input).string();

    if (foundation::FileHandle file = foundation::OpenEmbeddedFile(container, "rb")) {
        const std::filesystem::path target = fuzz_support::ProgramFolder() / "dati/extracted.dat";
        std::filesystem::remove(target);
        std::optional<std::string> before;
        std::string_view rest = fuzz_support::AsText(input);
        for (int record = 0; record < 16; ++record) {
            // The record as the container holds it, when it is whole.
            std::optional<std::string> whole;
            if (rest.size() >= 4) {
                int32_t count;
                std::memcpy(&count, rest.data(), 4);
                if (count >= 0 && static_cast<size_t>(count) <= rest.size() - 4)
                    whole = std::string(rest.substr(4, static_cast<size_t>(count)));
            }
            const bool extracted = foundation::ExtractEmbeddedFile(file.get(), target.string(), true);
            const std::optional<std::string> after = fuzz_support::FileContents(target);
            if (extracted ? after != whole : after != before) {
                std::fprintf(stderr, "record %d: the extracted file is neither whole nor as it was\n",
                             record);
                std::abort();
            }
            if (!extracted || !whole) break;
            rest.remove_prefix(4 + whole->size());
            before = after;
        }
    }
    const std::string reference = container + "::" + std::to_string(offset);
    if (foundation::FileHandle file = foundation::OpenEmbeddedFile(reference, "rb")) {
        char buffer[512];
        while (std::fread(buffer, 1, sizeof buffer, file.get()) == sizeof buffer) {
        }
    }
    return 0;
}
