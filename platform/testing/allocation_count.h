#pragma once
// Counts the heap allocations of a test or benchmark program and keeps the largest: replaces the
// global operator new and delete. Include it in exactly one source file of the program; read
// AllocationCount() and LargestAllocation().

#include <atomic>
#include <cstdlib>
#include <new>

namespace norvane_testing {

inline std::atomic<long> Allocations{0};
inline std::atomic<std::size_t> Largest{0};
inline long AllocationCount() { return Allocations.load(std::memory_order_relaxed); }
// The largest single allocation since the last reset.
inline std::size_t LargestAllocation() { return Largest.load(std::memory_order_relaxed); }
inline void ResetLargestAllocation() { Largest.store(0, std::memory_order_relaxed); }

}  // namespace norvane_testing

void* operator new(std::size_t size) {
    norvane_testing::Allocations.fetch_add(1, std::memory_order_relaxed);
    std::size_t largest = norvane_testing::Largest.load(std::memory_order_relaxed);
    while (size > largest &&
           !norvane_testing::Largest.compare_exchange_weak(largest, size, std::memory_order_relaxed)) {
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// The replaced operator new above takes its memory from malloc, so free is the matching release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
#pragma GCC diagnostic pop
void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }
