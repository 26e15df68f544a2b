/*
 * Exercises the aligned heap allocator and the page-level calls. Heap blocks are tested for
 * alignment, use to the last byte and the special cases of zero and null. For the page calls,
 * mincore tells whether a range is really mapped before and after it is freed.
 */
#include "sys/alloc.h"

#include "expect_error.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <vector>

TEST(AlignedMalloc, ResultIsAlignedAndWholeBlockUsable) {
  for (size_t align : {1, 2, 4, 8, 16, 64, 4096}) {
    // The sizes include ones that are no multiple of the larger alignments, and 4097 is one byte
    // past a page.
    for (size_t bytes : {1, 3, 100, 4097}) {
      void* p = zelvin::alignedMalloc(bytes, align);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % align, 0u) << "align " << align;
      std::memset(p, 0xab, bytes); // the sanitizer build checks the bounds
      zelvin::alignedFree(p);
    }
  }
}

TEST(AlignedMalloc, ZeroBytesAndNullFree) {
  EXPECT_EQ(zelvin::alignedMalloc(0, 64), nullptr);
  zelvin::alignedFree(nullptr);
}

TEST(AlignedMalloc, ImpossibleSizeThrows) {
  // So close to SIZE_MAX that adding 64 bytes of padding would wrap around.
  EXPECT_RUNTIME_ERROR(zelvin::alignedMalloc(SIZE_MAX - 8, 64), "memory allocation failed");
}

// Whether every page of [p, p + bytes) is mapped: mincore fails with
// ENOMEM on a range with an unmapped page.
bool mapped(const void* p, size_t bytes) {
  // mincore fills one byte per page, so the count is rounded up: 4097 bytes need 2 entries.
  std::vector<unsigned char> pages((bytes + 4095) / 4096);
  return mincore(const_cast<void*>(p), bytes, pages.data()) == 0;
}

TEST(OsMalloc, MapsWritablePagesAndUnmaps) {
  const size_t bytes = 1 << 20;
  char* p = static_cast<char*>(zelvin::os_malloc(bytes));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 4096, 0u);
  EXPECT_TRUE(mapped(p, bytes));
  EXPECT_EQ(p[bytes / 2], 0); // fresh pages read as zeros
  p[0] = 1;
  // The first and last bytes show that both ends of the range are writable.
  p[bytes - 1] = 2;
  EXPECT_EQ(p[0], 1);
  EXPECT_EQ(p[bytes - 1], 2);
  zelvin::os_free(p, bytes);
  EXPECT_FALSE(mapped(p, bytes));

  char* r = static_cast<char*>(zelvin::os_reserve(bytes));
  ASSERT_NE(r, nullptr);
  // Reserved memory is committed before it is written; os_free then takes it back like an
  // os_malloc block.
  zelvin::os_commit(r, bytes);
  EXPECT_TRUE(mapped(r, bytes));
  r[bytes / 2] = 3;
  EXPECT_EQ(r[bytes / 2], 3);
  zelvin::os_free(r, bytes);
  EXPECT_FALSE(mapped(r, bytes));
}

TEST(OsMalloc, FailuresThrowTheirTexts) {
  EXPECT_RUNTIME_ERROR(zelvin::os_malloc(0), "memory allocation failed");
  // Not page aligned.
  EXPECT_RUNTIME_ERROR(zelvin::os_free(reinterpret_cast<void*>(1), 4096), "memory free failed");
}
