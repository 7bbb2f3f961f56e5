// Cutting the client's byte stream into frames.
#include "local_server/frame.h"

#include "support/fuzz_seeds.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using local_server::bytes;
using local_server::frame;
using local_server::frame_reader;
using status = frame_reader::status;

void feed(frame_reader &reader, const bytes &data) { reader.feed(data.data(), data.size()); }

TEST(FrameReader, CutsFramesWhateverTheReadsAre)
{
    const bytes stream = {
        10, 15, 0, 10, 0, 31, 0, 1, 9, 7, 0, 127, 0, 0, 1, 0x07, 0xd0,   // SEND_VERSION
        14, 1, 0,                                                       // HEART_BEAT, no data
        1, 5, 0, 3, 0, 4, 0,                                            // MOVE_TO 3,4
    };
    // Every way of splitting the stream into two reads gives the same three frames.
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        frame_reader reader;
        std::vector<frame> got;
        frame f;
        feed(reader, bytes(stream.begin(), stream.begin() + long(cut)));
        while (reader.next(f) == status::frame)
            got.push_back(f);
        feed(reader, bytes(stream.begin() + long(cut), stream.end()));
        while (reader.next(f) == status::frame)
            got.push_back(f);
        ASSERT_EQ(got.size(), 3u) << "cut at " << cut;
        EXPECT_EQ(got[0].type, 10);
        EXPECT_EQ(got[0].data, bytes(stream.begin() + 3, stream.begin() + 17));
        EXPECT_EQ(got[1].type, 14);
        EXPECT_TRUE(got[1].data.empty());
        EXPECT_EQ(got[2].type, 1);
        EXPECT_EQ(got[2].data, (bytes{3, 0, 4, 0}));
        EXPECT_EQ(reader.buffered(), 0u);
    }
}

TEST(FrameReader, WaitsForTheRestOfAFrame)
{
    frame_reader reader;
    frame f;
    feed(reader, {0, 4});
    EXPECT_EQ(reader.next(f), status::need_more);   // two bytes: not even a header
    feed(reader, {0, 'a', 'b'});
    EXPECT_EQ(reader.next(f), status::need_more);   // header says 3 data bytes, 2 are here
    EXPECT_EQ(reader.buffered(), 5u);
    feed(reader, {'c'});
    ASSERT_EQ(reader.next(f), status::frame);
    EXPECT_EQ(f.data, (bytes{'a', 'b', 'c'}));
}

TEST(FrameReader, TakesTheLargestFrameAClientCanSend)
{
    frame_reader reader;
    bytes big = {0, 0xff, 0xff};   // length 65535: 65534 data bytes
    big.resize(3 + 65534, 'z');
    feed(reader, big);
    frame f;
    ASSERT_EQ(reader.next(f), status::frame);
    EXPECT_EQ(f.data.size(), 65534u);
}

TEST(FrameReader, ALengthOfZeroBreaksTheStreamForGood)
{
    frame_reader reader;
    feed(reader, {14, 1, 0, 9, 0, 0, 14, 1, 0});
    frame f;
    ASSERT_EQ(reader.next(f), status::frame);   // the heart beat before it still counts
    EXPECT_EQ(reader.next(f), status::malformed);
    feed(reader, {14, 1, 0});
    EXPECT_EQ(reader.next(f), status::malformed);
    EXPECT_TRUE(reader.broken());
}

TEST(FrameReader, AppendFrameWritesTheLengthOfDataPlusOne)
{
    bytes out;
    local_server::append_frame(out, 60, "ab");
    local_server::append_frame(out, 9, nullptr, 0);
    EXPECT_EQ(out, (bytes{60, 3, 0, 'a', 'b', 9, 1, 0}));
}

} // namespace

namespace {

// Client streams (a first byte that picks the read sizes, then the bytes) start the corpus of the frame
// reader's fuzz target.
TEST(FrameReader, StreamsSeedTheFuzzCorpus)
{
    const bytes connect = {0,  10, 15, 0, 10, 0, 31, 0, 1, 9, 7, 0, 127, 0, 0, 1, 0x07, 0xd0,
                           228, 2, 0, 0, 9, 1, 0, 14, 1, 0};
    const bytes log_in = {7, 140, 17, 0, 't', 'e', 's', 't', 'e', 'r', ' ', 'p', 'a', 's', 's', 'w', 'o', 'r', 'd', 0,
                          1, 5, 0, 26, 0, 23, 0};
    const bytes broken = {3, 14, 1, 0, 0, 0, 0, 14, 1, 0};
    const bytes cut = {1, 0, 0xff, 0xff, 'x', 'y'};
    int n = 0;
    for (const bytes &seed : {connect, log_in, broken, cut})
        qd_test::write_fuzz_seed("local_server_frames", "stream" + std::to_string(n++),
                                 std::string(seed.begin(), seed.end()));
}

} // namespace
