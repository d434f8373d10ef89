// Size-class slab allocator for components: blocks of one size class sit side by
// side in 64 KiB slabs, so per-frame passes over components walk dense memory.
// Sizes above kMaxSize go to the global heap. Thread-safe (a mutex), though the
// engine allocates components on the main thread only. Blocks are 16-byte aligned:
// a component type must not ask for more (no alignas above 16).
#pragma once

#include <cstddef>

namespace engine {

class SlabAllocator {
 public:
  static constexpr std::size_t kGranularity = 16;
  static constexpr std::size_t kMaxSize = 1024;
  static void* Allocate(std::size_t size);
  static void Free(void* p, std::size_t size) noexcept;
};

}  // namespace engine
