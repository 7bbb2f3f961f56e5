// Large blocks keep mappings of their own even after one of their size was freed, which by default makes
// the C library serve the next ones from its heap.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdio>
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

// A block is only mapped when the heap has no free room for it, and the tests before this one in the same
// process leave free room of every size behind: the blocks are counted in a process of its own.
TEST(LargeBlocks, KeepMappingsOfTheirOwnAfterOneOfTheirSizeWasFreed)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(__GLIBC__)
    GTEST_SKIP() << "the C library's allocator is not the one in use";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            keep_large_blocks_in_own_mappings();
            bool ok = true;
            const auto expect_mapped = [&ok](size_t want, const char *what, size_t size) {
                const size_t got = mallinfo2().hblks;
                if (got != want) {
                    std::fprintf(stderr, "%zu bytes, %s: %zu mappings, not %zu\n", size, what, got, want);
                    ok = false;
                }
            };
            for (size_t size : {LARGE_BLOCK_BYTES, size_t(1) << 20, size_t(4) << 20}) {
                std::free(touched_block(size));   // by default this would raise the threshold past `size`
                const size_t mapped = mallinfo2().hblks;
                void *again = touched_block(size);
                expect_mapped(mapped + 1, "a block of its own", size);
                std::free(again);
                expect_mapped(mapped, "the mapping is given back", size);
            }
            const size_t mapped = mallinfo2().hblks;
            void *small = touched_block(LARGE_BLOCK_BYTES / 2);
            expect_mapped(mapped, "smaller blocks come from the heap", LARGE_BLOCK_BYTES / 2);
            std::free(small);
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
#endif
}
