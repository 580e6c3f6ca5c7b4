#pragma once
// What every fuzz target shares: a scratch folder per process that stands in for the user's
// home, data and program folders (no target touches the user's own files), files written
// there for readers that only take a path, and the split of one input into several files.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz_support {

using Bytes = std::span<const uint8_t>;

// The scratch folder, made on first use and removed at exit. HOME, XDG_*_HOME and NORVANE_HOME
// point into it, the working directory is its "program" folder (the user's program folder),
// and the data-file opener's base folder is that folder too.
const std::filesystem::path& Scratch();
// Installs a message-box back end that answers OK without a word: the targets feed bad input
// on purpose, and the user would press OK. Scratch() installs it too.
void QuietMessageBoxes();

// The program folder below Scratch(), the working directory.
std::filesystem::path ProgramFolder();

// Writes `bytes` to `relative` below the program folder, making its folders; the full path.
std::filesystem::path WriteProgramFile(std::string_view relative, Bytes bytes);

// The whole file at `path`, or nullopt when it is missing or cannot be read.
std::optional<std::string> FileContents(const std::filesystem::path& path);

// `bytes` cut at each `separator` into exactly `count` parts: the last takes the rest, parts
// past the last separator are empty.
std::vector<Bytes> Split(Bytes bytes, std::string_view separator, size_t count);

inline std::string_view AsText(Bytes bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A little-endian value taken from the front of `bytes` (zero bytes beyond its end); `bytes`
// moves past it.
uint32_t TakeUint32(Bytes& bytes);
uint8_t TakeUint8(Bytes& bytes);
double TakeDouble(Bytes& bytes);

}  // namespace fuzz_support
