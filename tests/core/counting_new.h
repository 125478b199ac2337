// Replaces the program's plain new and delete with ones that count, so a test can show that a
// warmed-up step allocates nothing. Include it in exactly one file of a test program.
#pragma once

#include <cstdlib>
#include <new>

namespace stuntway::testing {
// Plain allocations made so far.
inline long gAllocations = 0;
}  // namespace stuntway::testing

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"   // free() of what the new below took
#endif
void* operator new(std::size_t size) {
    ++stuntway::testing::gAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
