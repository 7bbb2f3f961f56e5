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

// Takes the free room at the heap's top, where a block of any size is cut from before a mapping is
// considered: what the process did before leaves anything up to the trim threshold there.
[[maybe_unused]] void *fill_heap_top()
{
    const size_t room = mallinfo2().keepcost;
    return room > 256 ? touched_block(room - 256) : nullptr;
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
            void *filler = fill_heap_top();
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
            std::free(filler);
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
#endif
}

// Start-up takes its large blocks from the heap and frees them there; once it is over they are mapped
// apart, and nothing start-up freed has raised the heap's trim threshold: its free top is given back.
TEST(LargeBlocks, StartUpTakesThemFromTheHeapAndLeavesNoRaisedThreshold)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(__GLIBC__)
    GTEST_SKIP() << "the C library's allocator is not the one in use";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            take_large_blocks_from_the_heap();
            bool ok = true;
            const size_t mapped_first = mallinfo2().hblks;
            // By the library's own rule this free would raise the trim threshold to 8 MiB.
            void *start_up = touched_block(size_t(4) << 20);
            if (mallinfo2().hblks != mapped_first) {
                std::fprintf(stderr, "a 4 MiB block of start-up was mapped\n");
                ok = false;
            }
            std::free(start_up);
            keep_large_blocks_in_own_mappings();
            void *filler = fill_heap_top();
            const size_t mapped = mallinfo2().hblks;
            void *large = touched_block(size_t(1) << 20);
            if (mallinfo2().hblks != mapped + 1) {
                std::fprintf(stderr, "a 1 MiB block came from the heap\n");
                ok = false;
            }
            std::free(large);
            std::free(filler);
            // 2 MiB of blocks under the mapping threshold at the heap's top, freed: the top is given back.
            constexpr int count = 64;
            void *blocks[count];
            for (void *&block : blocks)
                block = touched_block(LARGE_BLOCK_BYTES / 2);
            const size_t grown = mallinfo2().arena;
            for (int i = count - 1; i >= 0; --i)
                std::free(blocks[i]);
            const size_t after = mallinfo2().arena;
            if (after + (size_t(1) << 20) > grown) {
                std::fprintf(stderr, "the heap kept its free top: %zu bytes, %zu with the blocks\n", after, grown);
                ok = false;
            }
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
#endif
}
