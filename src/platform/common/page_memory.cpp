// Mapping large blocks. A fresh anonymous mapping gets a page at the first
// touch of each 4 KiB of it (about two microseconds each where this was
// measured); marked for huge pages, each whole 2 MiB of it gets one. Where
// the system has no huge pages the mapping works with small ones.
#include "platform/common/page_memory.h"

#include <sys/mman.h>

#include <cstdint>

namespace qv {

namespace {

constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kSmallPage = 4096;

size_t roundUp(size_t n, size_t unit) { return (n + unit - 1) / unit * unit; }

}  // namespace

// Mapped one huge page larger, then the ends cut off, so the block starts
// on a huge-page boundary.
void* mapPages(size_t bytes) {
  const size_t mapped = roundUp(bytes, kSmallPage);
  const size_t wide = mapped + kHugePage;
  void* at = ::mmap(nullptr, wide, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<uintptr_t>(at);
  const uintptr_t aligned = roundUp(start, kHugePage);
  if (aligned > start) ::munmap(at, aligned - start);
  if (const uintptr_t end = aligned + mapped; end < start + wide) ::munmap(reinterpret_cast<void*>(end), start + wide - end);
  void* block = reinterpret_cast<void*>(aligned);
  // Only a hint: without huge pages the block is used as it is.
  if (const size_t whole = bytes / kHugePage * kHugePage; whole > 0) ::madvise(block, whole, MADV_HUGEPAGE);
  return block;
}

void unmapPages(void* at, size_t bytes) {
  if (at != nullptr) ::munmap(at, roundUp(bytes, kSmallPage));
}

}  // namespace qv
