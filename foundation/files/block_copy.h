#pragma once
// The copy loop shared by the file routines: fixed 8192-byte blocks, never a whole file in
// memory.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>

namespace foundation {

// Copies `count` bytes from `input`, or everything up to its end when `count` is empty, into
// `write`, which returns false when a write fails. False when a write fails, a read fails, or
// the input ends before `count` bytes.
bool CopyBlocks(std::FILE* input, std::optional<uint64_t> count,
                const std::function<bool(const char* data, size_t size)>& write);

}  // namespace foundation
