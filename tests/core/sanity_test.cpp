/*
 * Checks that TempDir writes into a subfolder and read_file returns the text.
 */
#include <gtest/gtest.h>
#include "support/test_support.h"

TEST(TestSupport, TempDirWritesAndReads)
{
    qd_test::TempDir dir;
    std::string path = dir.write("a/b.txt", "hello");
    EXPECT_EQ(qd_test::read_file(path), "hello");
}
