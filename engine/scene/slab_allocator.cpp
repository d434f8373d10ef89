/*
 * Serves small requests from one free list per size class, and when that is empty cuts the next
 * block from the class's newest slab. Allocate and Free share one mutex-guarded state and both
 * derive the class from the size. Free must therefore get the size that was allocated, or the
 * block lands in the wrong list or the wrong heap.
 */
#include "engine/scene/slab_allocator.h"

#include <mutex>
#include <new>
#include <vector>

namespace engine {

namespace {

constexpr std::size_t kSlabBytes = 64 * 1024;
constexpr std::size_t kClasses = SlabAllocator::kMaxSize / SlabAllocator::kGranularity;

// The link is stored in the freed block's own first bytes, so free lists need no extra memory.
struct FreeBlock {
  FreeBlock* next;
};

struct SizeClass {
  FreeBlock* freeList = nullptr;
  char* bump = nullptr;  // next unused block of the newest slab
  char* bumpEnd = nullptr;
};

struct Slabs {
  std::mutex mutex;
  SizeClass classes[kClasses];
  // Slabs live for the whole run; freed blocks are reused by their class.
  std::vector<void*> owned;
};

Slabs& State() {
  static Slabs* slabs = new Slabs;  // never destroyed: components may outlive statics
  return *slabs;
}

// Rounds up and counts from 0: sizes 1 to 16 give 0, 17 gives 1 and 1024 gives 63, the last class.
// Size 0 would wrap around, so callers raise it to 1 first.
std::size_t ClassIndex(std::size_t size) {
  return (size + SlabAllocator::kGranularity - 1) / SlabAllocator::kGranularity - 1;
}

}  // namespace

void* SlabAllocator::Allocate(std::size_t size) {
  if (size == 0) size = 1;
  if (size > kMaxSize) return ::operator new(size);
  Slabs& s = State();
  std::lock_guard lock(s.mutex);
  SizeClass& c = s.classes[ClassIndex(size)];
  if (c.freeList) {
    FreeBlock* block = c.freeList;
    c.freeList = block->next;
    return block;
  }
  const std::size_t blockBytes = (ClassIndex(size) + 1) * kGranularity;
  // The tail of a full slab stays unused: 48-byte blocks fit 1365 times and leave 16 bytes.
  if (c.bump == nullptr || c.bump + blockBytes > c.bumpEnd) {
    void* slab = ::operator new (kSlabBytes, std::align_val_t{64});
    s.owned.push_back(slab);
    c.bump = static_cast<char*>(slab);
    c.bumpEnd = c.bump + kSlabBytes;
  }
  void* p = c.bump;
  c.bump += blockBytes;
  return p;
}

void SlabAllocator::Free(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (size == 0) size = 1;
  if (size > kMaxSize) {
    ::operator delete(p);
    return;
  }
  Slabs& s = State();
  std::lock_guard lock(s.mutex);
  SizeClass& c = s.classes[ClassIndex(size)];
  auto* block = static_cast<FreeBlock*>(p);
  block->next = c.freeList;
  c.freeList = block;
}

}  // namespace engine
