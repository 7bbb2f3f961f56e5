// Large blocks keep mappings of their own even after one of their size was freed, which by default makes
// the C library serve the next ones from its heap.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <malloc.h>

namespace {

// Allocates and touches a block the compiler cannot leave out.
[[maybe_unused]] void *touched_block(size_t size)   // unused where the test is skipped
{
    auto *block = static_cast<volatile unsigned char *>(std::malloc(size));
    if (block != nullptr)
        block[size - 1] = 1;
    return const_cast<unsigned char *>(block);
}

} // namespace

TEST(LargeBlocks, KeepMappingsOfTheirOwnAfterOneOfTheirSizeWasFreed)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(__GLIBC__)
    GTEST_SKIP() << "the C library's allocator is not the one in use";
#else
    keep_large_blocks_in_own_mappings();
    for (size_t size : {LARGE_BLOCK_BYTES, size_t(1) << 20, size_t(4) << 20}) {
        std::free(touched_block(size));   // by default this would raise the threshold past `size`
        const size_t mapped = mallinfo2().hblks;
        void *again = touched_block(size);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(mallinfo2().hblks, mapped + 1) << size << " bytes";
        std::free(again);
        EXPECT_EQ(mallinfo2().hblks, mapped) << size << " bytes: the mapping is given back";
    }
    const size_t mapped = mallinfo2().hblks;
    void *small = touched_block(LARGE_BLOCK_BYTES / 2);
    EXPECT_EQ(mallinfo2().hblks, mapped) << "smaller blocks come from the heap";
    std::free(small);
#endif
}
