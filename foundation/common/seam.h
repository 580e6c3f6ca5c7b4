#pragma once
// Seams: where a lower library reaches a routine or value that a higher one binds at start-up.
// An unbound seam is a defect of the build, not a state the user can cause, so reaching one ends
// the program at once, in every build type, with a message that names the seam. The check is a
// plain branch, never an assert: it stays in the program build, which defines NDEBUG.

#include <string_view>

namespace foundation {

// Writes "unbound seam <seam>" with an explanation to standard error and aborts.
[[noreturn]] void UnboundSeam(std::string_view seam) noexcept;

// *bound, or UnboundSeam(seam) when `bound` is null.
template <typename T>
T& BoundSeam(T* bound, std::string_view seam) noexcept {
    if (bound == nullptr) [[unlikely]]
        UnboundSeam(seam);
    return *bound;
}

}  // namespace foundation
