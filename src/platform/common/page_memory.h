// Large blocks of memory taken straight from the system, in huge pages
// where it offers them. A fresh small page costs a page fault at its first
// touch, one for every 4 KiB; a huge page one for 2 MiB. For the few
// blocks of a long history (its bytes, its days) that is most of what
// filling them costs.
#pragma once
#include <cstddef>
#include <memory>
#include <new>

namespace qv {

// Blocks from this size on are mapped; smaller ones come from the heap.
inline constexpr size_t kPageMemoryFrom = size_t{2} << 20;

// `bytes` of fresh zeroed memory starting on a huge-page boundary, each
// whole 2 MiB of it marked for huge pages; nullptr when none can be mapped.
void* mapPages(size_t bytes);
void unmapPages(void* at, size_t bytes);

// An allocator giving large blocks from mapPages, the rest as std::allocator.
template <class T>
struct PageAllocator {
  using value_type = T;
  PageAllocator() = default;
  template <class U>
  PageAllocator(const PageAllocator<U>&) {}

  T* allocate(size_t n) {
    const size_t bytes = n * sizeof(T);
    if (bytes < kPageMemoryFrom) return std::allocator<T>().allocate(n);
    void* at = mapPages(bytes);
    if (at == nullptr) throw std::bad_alloc();
    return static_cast<T*>(at);
  }
  void deallocate(T* at, size_t n) {
    const size_t bytes = n * sizeof(T);
    if (bytes < kPageMemoryFrom) std::allocator<T>().deallocate(at, n);
    else unmapPages(at, bytes);
  }
  template <class U>
  bool operator==(const PageAllocator<U>&) const { return true; }
};

}  // namespace qv
