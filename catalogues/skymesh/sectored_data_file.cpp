/*
 * Opens a sectored data file, checks its fixed header, level values and block index against the
 * file's length, and reads single blocks by position. The constructor first reads 20 bytes to
 * learn the level count, derives the full header size from it, then rereads the whole header in
 * one read and fills the margin, level values and index. Only after every check passes does it
 * record the level count and grow the shared sky mesh to it. ReadBlock depends on that index and
 * on ReadAt, which keeps calling pread until the span is full.
 */
#include "catalogues/skymesh/sectored_data_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace catalogues {
namespace {

constexpr int32_t kMaxLevels = 13;  // the deepest level whose triangle count fits 32 bits
// The level count plus the margin's cosine and sine: 4 + 8 + 8 bytes.
constexpr uint64_t kFixedHeaderBytes = 20;
// An 8-byte position, a 4-byte size and 4 unused bytes.
constexpr uint64_t kIndexEntryBytes = 16;

// One positioned read per block: no seek, no stream buffer copying it twice.
bool ReadAt(std::FILE* file, uint64_t position, std::span<uint8_t> into) {
    const int descriptor = fileno(file);
    size_t done = 0;
    while (done < into.size()) {
        // pread takes an explicit offset and leaves the stream's own position untouched, so reads
        // at any position do not disturb the FILE.
        const ssize_t got =
            pread(descriptor, into.data() + done, into.size() - done, static_cast<off_t>(position + done));
        if (got < 0 && errno == EINTR) continue;
        // A zero return means end of file before the span was filled; it fails the same way an
        // error does.
        if (got <= 0) return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

}  // namespace

SectoredFileBlocks::SectoredFileBlocks(const std::filesystem::path& path) {
    platform::FileReadError error = platform::FileReadError::None;
    file_ = platform::OpenRegularFile(path, "rb", &error);
    if (!file_) {
        throw sectored_data_file_bad(std::string("sectored data file ") +
                                     platform::DescribeFileReadError(error));
    }
    struct stat status {};
    if (fstat(fileno(file_.get()), &status) != 0 || status.st_size < 0) {
        throw sectored_data_file_bad("sectored data file cannot be read");
    }
    const auto length = static_cast<uint64_t>(status.st_size);

    uint8_t fixed[kFixedHeaderBytes];
    if (length < kFixedHeaderBytes || !ReadAt(file_.get(), 0, fixed)) {
        throw sectored_data_file_bad("sectored data file header is short");
    }
    platform::ByteReader head{std::span<const uint8_t>(fixed)};
    const int32_t levels = head.Int32();
    if (levels < 0 || levels > kMaxLevels) throw sectored_data_file_bad("sectored data file level count");
    // Entries are the triangles of all levels plus the all-sky entry. For example, levels 3 gives
    // 420 + 1 = 421 entries and a header of 20 + 24 + 16 * 421 = 6780 bytes; the level bound keeps
    // MeshLevelStart exact.
    const uint64_t entries = uint64_t{MeshLevelStart(levels)} + 1;
    const uint64_t headerBytes = kFixedHeaderBytes + 8 * uint64_t(levels) + kIndexEntryBytes * entries;
    if (headerBytes > length) throw sectored_data_file_bad("sectored data file index does not fit the file");

    std::vector<uint8_t> header(headerBytes);
    if (!ReadAt(file_.get(), 0, header))
        throw sectored_data_file_bad("sectored data file header cannot be read");
    platform::ByteReader reader{std::span<const uint8_t>(header)};
    // The level count was already taken from the first read.
    reader.Skip(4);
    margin_.cosine = reader.Float64();
    margin_.sine = reader.Float64();
    levelValues_.resize(static_cast<size_t>(levels));
    for (double& value : levelValues_) value = reader.Float64();
    index_.resize(entries);
    for (SectorBlockEntry& entry : index_) {
        entry.position = reader.Uint64();
        entry.size = reader.Uint32();
        reader.Skip(4);
        // Position is compared first so that length - position cannot underflow; the size is then
        // compared with the remainder, so position + size is never formed and cannot wrap.
        if (entry.position > length || entry.size > length - entry.position) {
            throw sectored_data_file_bad("sectored data file block lies outside the file");
        }
    }
    if (!reader.Ok()) throw sectored_data_file_bad("sectored data file header cannot be read");
    // The level count is stored and the mesh grown only after every check, so a constructor that
    // throws adds no mesh levels.
    levels_ = levels;
    BuildSphereMesh(levels);
}

// `e` must be below EntryCount(); index_ is read without a check.
bool SectoredFileBlocks::ReadBlock(size_t e, std::vector<uint8_t>& bytes) {
    const SectorBlockEntry& entry = index_[e];
    bytes.resize(entry.size);
    return ReadAt(file_.get(), entry.position, bytes);
}

}  // namespace catalogues
