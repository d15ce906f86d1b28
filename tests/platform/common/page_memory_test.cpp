// Large blocks from mapped pages: a vector growing across the size where
// its blocks start being mapped keeps every element, and a mapped block
// starts on a huge-page boundary and reads as zeros.
#include "platform/common/page_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace qv {
namespace {

TEST(PageAllocator, AVectorGrowsAcrossTheMappedSizeWithEveryElement) {
  const auto value = [](uint64_t i) { return i * 2654435761u; };
  std::vector<uint64_t, PageAllocator<uint64_t>> v;
  const size_t n = 3 * kPageMemoryFrom / sizeof(uint64_t);
  for (size_t i = 0; i < n; ++i) v.push_back(value(i));
  for (size_t i = 0; i < n; i += 4099) ASSERT_EQ(v[i], value(i));
  v.resize(10);
  v.shrink_to_fit();  // back to a block from the heap
  EXPECT_EQ(v[9], value(9));
}

TEST(MapPages, BlocksStartOnAHugePageAndAreZeroed) {
  const size_t bytes = kPageMemoryFrom + 12345;
  auto* at = static_cast<unsigned char*>(mapPages(bytes));
  ASSERT_NE(at, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(at) % (size_t{2} << 20), 0u);
  EXPECT_EQ(at[0], 0);
  EXPECT_EQ(at[bytes - 1], 0);
  at[bytes - 1] = 1;
  unmapPages(at, bytes);
}

}  // namespace
}  // namespace qv
