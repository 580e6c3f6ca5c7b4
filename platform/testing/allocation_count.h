#pragma once
// Counts the heap allocations of a test or benchmark program: replaces the global operator new and
// delete. Include it in exactly one source file of the program; read AllocationCount().

#include <atomic>
#include <cstdlib>
#include <new>

namespace norvane_testing {

inline std::atomic<long> Allocations{0};
inline long AllocationCount() { return Allocations.load(std::memory_order_relaxed); }

}  // namespace norvane_testing

void* operator new(std::size_t size) {
    norvane_testing::Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// The replaced operator new above takes its memory from malloc, so free is the matching release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
#pragma GCC diagnostic pop
void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }
