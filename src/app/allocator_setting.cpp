#include "app/allocator_setting.h"

#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace stuntway {

bool PinLargeBlockThreshold() {
#if defined(__GLIBC__)
    // 128 KiB is where the allocator starts; setting it at all stops it from moving.
    constexpr int kLargeBlock = 128 * 1024;
    return mallopt(M_MMAP_THRESHOLD, kLargeBlock) == 1;
#else
    return false;
#endif
}

}  // namespace stuntway
