#include "app/allocator_setting.h"

#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace stuntway {

bool SetWindowedAllocator() {
#if defined(__GLIBC__)
    // 128 KiB is where the allocator starts; setting it at all stops it from moving.
    constexpr int kLargeBlock = 128 * 1024;
    // Pinning the threshold also pins the heap's trim at 128 KiB, and the rasteriser's few
    // hundred kilobytes of per-frame blocks then grow and shrink the heap every frame: each
    // shrink stops every thread of the process to drop the pages (1-3% of a frame on 15 cores).
    constexpr int kKeptFree = 4 * 1024 * 1024;
    const bool pinned = mallopt(M_MMAP_THRESHOLD, kLargeBlock) == 1;
    return mallopt(M_TRIM_THRESHOLD, kKeptFree) == 1 && pinned;
#else
    return false;
#endif
}

}  // namespace stuntway
