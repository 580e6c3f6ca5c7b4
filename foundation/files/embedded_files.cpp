/*
 * Reads and writes records of files stored inside a container: a 4-byte little-endian size
 * followed by the content. OpenEmbeddedFile turns a "path::offset" reference into a handle on the
 * container, positioned at the offset. EmbedFile and CopyFileIntoStream measure the source with
 * OpenSourceToEmbed, write the size with PutSize, then copy exactly that many bytes through
 * CopyBlocks. ExtractEmbeddedFile reads the size back and copies the content into a
 * platform::AtomicFile, committing only after a full copy.
 */
#include "foundation/files/embedded_files.h"

#include <cerrno>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>

#include "foundation/files/block_copy.h"
#include "platform/files/atomic_write.h"
#include "platform/files/paths.h"

namespace foundation {
namespace {

// Records and offsets are limited to the signed 32-bit range, because the size field is read back
// as a signed value.
constexpr int64_t kLargestRecord = std::numeric_limits<int32_t>::max();

// The offset text of a reference: leading blanks, an optional sign, decimal digits up to the
// first other character; no digits mean 0. Empty when it does not fit a signed 32-bit value.
std::optional<int64_t> ParseOffset(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Stopping at INT32_MAX + 1 keeps the running value from ever overflowing, while still
        // admitting "-2147483648".
        if (value > kLargestRecord + 1) return std::nullopt;
    }
    if (negative) value = -value;
    // Examples: "  +12x" gives 12, "" gives 0, "2147483648" gives nothing, "-5" gives -5.
    if (value > kLargestRecord || value < std::numeric_limits<int32_t>::min()) return std::nullopt;
    return value;
}

void PutSize(unsigned char out[4], uint32_t size) {
    // Least significant byte first: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(size >> (8 * i));
}

// Opens a source to embed and measures it; empty when it does not open or is too large.
FileHandle OpenSourceToEmbed(const std::string& source, uint32_t& size) {
    FileHandle input = OpenFileUtf8(source, "rb");
    if (!input) return input;
    // The size comes from seeking to the end. The handle is then rewound so the copy starts at the
    // first byte.
    if (std::fseek(input.get(), 0, SEEK_END) != 0) return {};
    long length = std::ftell(input.get());
    if (length < 0 || length > kLargestRecord || std::fseek(input.get(), 0, SEEK_SET) != 0) return {};
    size = static_cast<uint32_t>(length);
    return input;
}

}  // namespace

FileHandle OpenEmbeddedFile(const std::string& path, const std::string& mode) {
    // The last "::" is taken as the separator, so a container path that itself holds "::" still
    // splits at the offset.
    size_t separator = path.rfind("::");
    if (separator == std::string::npos) return OpenFileUtf8(path, mode);
    std::optional<int64_t> offset = ParseOffset(path.substr(separator + 2));
    if (!offset || *offset < 0) return {};
    FileHandle file = OpenFileUtf8(path.substr(0, separator), mode);
    if (!file) return file;
    if (std::fseek(file.get(), static_cast<long>(*offset), SEEK_SET) != 0) return {};
    return file;
}

bool EmbedFile(const std::string& source, std::FILE* output) {
    uint32_t size = 0;
    FileHandle input = OpenSourceToEmbed(source, size);
    if (!input) return false;
    unsigned char field[4];
    PutSize(field, size);
    if (std::fwrite(field, 1, 4, output) != 4) return false;
    // The count is the measured size, so a source that shrinks after being measured makes the copy
    // fail.
    return CopyBlocks(input.get(), size, [output](const char* data, size_t count) {
        return std::fwrite(data, 1, count, output) == count;
    });
}

bool CopyFileIntoStream(const std::string& source, std::ostream& output) {
    uint32_t size = 0;
    FileHandle input = OpenSourceToEmbed(source, size);
    if (!input) return false;
    unsigned char field[4];
    PutSize(field, size);
    if (!output.write(reinterpret_cast<const char*>(field), 4)) return false;
    return CopyBlocks(input.get(), size, [&output](const char* data, size_t count) {
        // write returns the stream; a failure flag on it after any block ends the copy.
        return !output.write(data, static_cast<std::streamsize>(count)).fail();
    });
}

bool ExtractEmbeddedFile(std::FILE* input, const std::string& target, bool overwrite) {
    // This check comes before anything is opened or read, so a refused target leaves input where
    // it was.
    if (!overwrite && PlainFileExists(target)) return false;
    // The target is opened before the size field is read. Any return before Commit leaves the
    // existing target as it was.
    platform::AtomicFile output(platform::ResolvePathForWrite(target));
    if (!output.IsOpen()) return false;
    unsigned char field[4];
    if (std::fread(field, 1, 4, input) != 4) return false;
    const uint32_t stored = static_cast<uint32_t>(field[0]) | (static_cast<uint32_t>(field[1]) << 8) |
                            (static_cast<uint32_t>(field[2]) << 16) | (static_cast<uint32_t>(field[3]) << 24);
    // A stored value of 0x80000000 or more reads as negative and is refused before any content is
    // copied.
    const int32_t size = static_cast<int32_t>(stored);
    if (size < 0) return false;  // no record has a negative size: the container is damaged
    std::FILE* file = output.File();
    bool copied = CopyBlocks(input, static_cast<uint64_t>(size), [file](const char* data, size_t count) {
        return std::fwrite(data, 1, count, file) == count;
    });
    // Commit runs only after the whole content has been copied.
    return copied && output.Commit();
}

}  // namespace foundation
