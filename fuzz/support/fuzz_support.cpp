/*
 * Gives every fuzz target a scratch folder per process, to serve as its home, config, data, cache
 * and program folders, plus helpers that write files there, read them back and cut input bytes.
 * Scratch() builds the folder on its first call through MakeScratch, which also silences message
 * boxes, points the environment and the working directory into it and resets the data-file
 * opener's folders; an exit hook removes it again. ProgramFolder and WriteProgramFile both go
 * through Scratch(), so the first file written creates the folder. Split returns subspans of its
 * input, and the Take functions move their span forward.
 */
#include "fuzz/support/fuzz_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "foundation/files/data_files.h"
#include "foundation/text/message_box.h"
#include "platform/files/whole_file.h"

namespace fs = std::filesystem;

namespace fuzz_support {
namespace {

class QuietLayer final : public foundation::MessageBoxLayer {
  public:
    // Owner, texts and flags are ignored; every caller gets IDOK, as if the user had pressed OK.
    int32_t Show(foundation::MessageBoxOwner, std::u16string_view, std::u16string_view, uint32_t) override {
        return foundation::IDOK;
    }
};

fs::path MakeScratch() {
    QuietMessageBoxes();
    // mkdtemp rewrites the six X's in place, so the pattern goes into a writable NUL-terminated
    // buffer and the new name is read back from it.
    std::string pattern = (fs::temp_directory_path() / "norvane-fuzz-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) {
        std::perror("cannot create the fuzz scratch folder");
        std::abort();
    }
    fs::path root = name.data();
    for (const char* sub : {"home", "config", "data", "cache", "program"}) fs::create_directories(root / sub);
    // The third argument 1 overwrites any value inherited from the calling environment.
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    setenv("NORVANE_HOME", (root / "program").c_str(), 1);
    fs::current_path(root / "program");
    foundation::DataFolders.base = (root / "program").string() + "/";
    // With the alternatives cleared and SearchOnCd off, the opener looks only in the program
    // folder.
    foundation::DataFolders.alternatives.clear();
    foundation::SearchOnCd = false;
    return root;
}

void RemoveScratch() {
    std::error_code ec;
    // The working directory leaves the folder before it is removed; errors go to `ec`, so nothing
    // throws while the program exits.
    fs::current_path(fs::temp_directory_path(), ec);
    fs::remove_all(Scratch(), ec);
}

}  // namespace

void QuietMessageBoxes() {
    static QuietLayer layer;
    foundation::SetMessageBoxLayer(&layer);
}

const fs::path& Scratch() {
    static const fs::path root = MakeScratch();
    // Registered once the path exists, so that it runs before the path is destroyed.
    static const bool removed_at_exit = (std::atexit(RemoveScratch), true);
    (void)removed_at_exit;
    return root;
}

fs::path ProgramFolder() { return Scratch() / "program"; }

std::optional<std::string> FileContents(const fs::path& path) {
    const platform::WholeFile file = platform::ReadWholeFile(path, size_t{1} << 30);
    if (!file.Ok()) return std::nullopt;
    return std::string(file.Text());
}

fs::path WriteProgramFile(std::string_view relative, Bytes bytes) {
    fs::path target = ProgramFolder() / relative;
    fs::create_directories(target.parent_path());
    // A new file each time: ext4 flushes a file truncated and rewritten when it is closed.
    std::error_code ec;
    fs::remove(target, ec);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // A failed open, write or close leaves the stream failed, and the target stops rather than
    // test against a partly written file.
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", target.c_str());
        std::abort();
    }
    return target;
}

// For "a--b--c" with separator "--": count 2 gives "a" and "b--c"; count 4 gives "a", "b", "c" and
// an empty part. A count of 0 or 1 still returns the whole input as one part.
std::vector<Bytes> Split(Bytes bytes, std::string_view separator, size_t count) {
    std::vector<Bytes> parts;
    std::string_view text = AsText(bytes);
    size_t start = 0;
    while (parts.size() + 1 < count) {
        size_t at = text.find(separator, start);
        if (at == std::string_view::npos) break;
        parts.push_back(bytes.subspan(start, at - start));
        start = at + separator.size();
    }
    parts.push_back(bytes.subspan(std::min(start, bytes.size())));
    while (parts.size() < count) parts.push_back({});
    return parts;
}

namespace {

template <typename T>
T Take(Bytes& bytes) {
    // `raw` starts zeroed, so a short or empty span yields a value padded with zero bytes and
    // leaves the span empty; the value takes the host's byte order.
    uint8_t raw[sizeof(T)] = {};
    const size_t n = std::min(sizeof(T), bytes.size());
    std::copy_n(bytes.begin(), n, raw);
    bytes = bytes.subspan(n);
    T value;
    std::memcpy(&value, raw, sizeof(T));
    return value;
}

}  // namespace

uint32_t TakeUint32(Bytes& bytes) { return Take<uint32_t>(bytes); }
uint8_t TakeUint8(Bytes& bytes) { return Take<uint8_t>(bytes); }
double TakeDouble(Bytes& bytes) { return Take<double>(bytes); }

}  // namespace fuzz_support
