// The display buffer: how a line is stored (colour byte, time stamp, channel label, dark text), the drop of
// the oldest 100 lines, clearing, the record's editing operations, rewrapping and finding a view's start.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "chat_fixtures.h"

namespace {

using namespace chat_test;

// Stores lines through put_text_in_buffer and put_colored_text_in_buffer, then reads the slots of
// display_text_buffer back, with last_message as the index of the newest one. Three fixtures
// divide the work: TextBuffer looks at whole stored lines, TextRecord mostly at text_message
// records it allocates itself, and FindLine at a small buffer whose line starts are known. The
// buffer, the channel slots and the options are shared globals, so a test sets what it needs
// before it stores a line. Expected lengths and offsets count the colour byte in front, so "abc"
// is stored with length 4.
class TextBuffer : public ChatTest {};


TEST_F(TextBuffer, StoresEachLineWithItsColourChannelLabelAndDarkText)
{
    struct row {
        const char *name;
        uint8_t colour, channel;
        std::string text;
        // In the rows below, 1 turns the second grey1 of a numbered channel line into grey2. With
        // 2 a local line gets grey4 in front and loses its second code, so it ends up one byte
        // shorter than its input.
        int dark;
        uint32_t slot_channel;   // the number in the channel's slot, for kinds 5 to 7
        std::string stored;
    };
    const row rows[] = {
        {"grey1 by default", c_grey1, CHAT_SERVER, "abc", 0, 0, grey1 + "abc"},
        {"the colour index gives the code 127 + index", c_red1, CHAT_SERVER, "abc", 0, 0, red1 + "abc"},
        {"a leading colour code is kept and no second one added", c_red1, CHAT_SERVER, yellow1 + "abc", 0, 0,
         yellow1 + "abc"},
        {"a numbered channel line gets its number", c_grey1, CHAT_CHANNEL3, "[Name]: hello", 0, 7,
         grey1 + "[Name @ 7]: hello"},
        {"the guild's channel is named", c_grey1, CHAT_CHANNEL1, "[Name]: hi", 0, 1000000005, grey1 + "[Name @ guild]: hi"},
        {"medium dark channel text", c_grey1, CHAT_CHANNEL3, "[Name]: " + grey1 + "hi", 1, 7,
         grey1 + "[Name @ 7]: " + grey2 + "hi"},
        {"a channel line without a bracket keeps its text", c_grey1, CHAT_CHANNEL3, "no bracket", 0, 7,
         grey1 + "no bracket"},
        {"too short after the bracket for the dark form", c_grey1, CHAT_CHANNEL3, "[Name]:", 2, 7,
         grey1 + "[Name @ 7]:"},
        {"a local line goes dark without the speech colour", c_grey1, CHAT_LOCAL, grey1 + "Bob: " + grey1 + "hello", 2, 0,
         grey4 + "Bob: hello"},
        {"a local line with too short a tail stays", c_grey1, CHAT_LOCAL, grey1 + "Bob: " + grey1, 2, 0,
         grey1 + "Bob: " + grey1},
        {"dark text leaves other channels", c_grey1, CHAT_GUILD, grey1 + "Bob: " + grey1 + "hello", 2, 0,
         grey1 + "Bob: " + grey1 + "hello"},
    };
    current_channel = 2;   // the slot-7 lines below belong to the current slot: grey1
    for (const row &r : rows) {
        dark_channeltext = r.dark;
        // The CHAT_CHANNEL1 row reads slot 0 and the CHAT_CHANNEL3 rows read slot 2, so filling
        // both lets one field serve either kind.
        active_channels[0] = active_channels[2] = r.slot_channel;
        put_colored_text_in_buffer(r.colour, r.channel, ubytes(r.text), -1);
        EXPECT_EQ(newest_text(), r.stored) << r.name;
        EXPECT_EQ(display_text_buffer[last_message].chan_idx, r.channel) << r.name;
        // A numbered channel line keeps the number found in its slot, not the slot's index:
        // CHAT_CHANNEL3 with 7 in active_channels[2] stores 7. Other kinds store 0.
        EXPECT_EQ(display_text_buffer[last_message].channel,
                  r.channel >= CHAT_CHANNEL1 && r.channel <= CHAT_CHANNEL3 ? r.slot_channel : 0u)
            << r.name;
        EXPECT_EQ(display_text_buffer[last_message].len, r.stored.size()) << r.name;
    }
}

TEST_F(TextBuffer, PutTextInBufferWritesGreyAndTheTimeStampAfterTheColourCode)
{
    put_text_in_buffer(CHAT_SERVER, ubytes("abc"), -1);
    EXPECT_EQ(newest_text(), grey1 + "abc");
    EXPECT_EQ(display_text_buffer[0].chan_idx, CHAT_SERVER);

    show_timestamp = 1;
    put_text_in_buffer(CHAT_SERVER, ubytes("abc"), -1);
    // The clock can't be predicted, so only the shape of the stamp is compared. The byte 0x85 is
    // grey1: 133, which is 127 + 6. Since regex_match must cover the whole line, nothing may stand
    // before the colour code or after the text.
    EXPECT_TRUE(std::regex_match(newest_text(), std::regex("\x85\\[[0-2][0-9]:[0-5][0-9]:[0-5][0-9]\\] abc")))
        << newest_text();
    // With a stamp in front the line holds two bracket pairs, and the channel number has to land
    // in the name's pair, not in the stamp's.
    active_channels[2] = 7;
    current_channel = 2;
    put_text_in_buffer(CHAT_CHANNEL3, ubytes("[Bob]: hi"), -1);
    EXPECT_TRUE(std::regex_match(newest_text(), std::regex("\x85\\[..:..:..\\] \\[Bob @ 7\\]: hi"))) << newest_text();
}

TEST_F(TextBuffer, ANewLineIsWrappedByEveryViewAgain)
{
    put_text_in_buffer(CHAT_SERVER, ubytes("first"), -1);
    // The reference stays good across the clearing because the first line stored afterwards goes
    // into slot 0 again.
    text_message &slot = display_text_buffer[0];
    EXPECT_EQ(rewrap_message(&slot, CHAT_FONT, 1.0f, 400, nullptr), 1);
    put_text_in_buffer(CHAT_SERVER, ubytes("second"), -1);
    EXPECT_EQ(slot.wrap_width, 400);   // an older line keeps its wrap
    clear_display_text_buffer();
    put_text_in_buffer(CHAT_SERVER, ubytes("third"), -1);
    EXPECT_EQ(last_message, 0);
    // The wrap cache must be reset when a slot is reused. If 400 stayed here, the next rewrap at
    // width 400 would return the line count of "first" for the text "third".
    EXPECT_EQ(slot.wrap_width, 0);
    EXPECT_EQ(slot.wrap_zoom, 0.0f);
    EXPECT_EQ(slot.deleted, 0);
    EXPECT_EQ(slot_text(0), grey1 + "third");
    EXPECT_EQ(display_text_buffer[1].deleted, 1);   // cleared and not yet used again
}

TEST_F(TextBuffer, TheFiveThousandAndFirstLineDropsTheOldestHundred)
{
    for (int i = 0; i < DISPLAY_TEXT_BUFFER_SIZE; ++i)
        put_text_in_buffer(CHAT_LOCAL, ubytes("line " + std::to_string(i)), -1);
    ASSERT_EQ(last_message, 4999);
    put_text_in_buffer(CHAT_SERVER, ubytes("new"), -1);
    EXPECT_EQ(last_message, 4900);
    EXPECT_EQ(slot_text(0), grey1 + "line 100");
    EXPECT_EQ(slot_text(4899), grey1 + "line 4999");
    EXPECT_EQ(slot_text(4900), grey1 + "new");
    // The slots behind the new line must give up their text pointers. After the move a leftover
    // pointer would belong to two records, and freeing or rewriting one would break the other.
    for (int i = 4901; i < DISPLAY_TEXT_BUFFER_SIZE; ++i) {
        EXPECT_EQ(display_text_buffer[i].data, nullptr) << i;
        EXPECT_EQ(display_text_buffer[i].chan_idx, CHAT_NONE) << i;
        EXPECT_EQ(display_text_buffer[i].size, 0) << i;
    }
}

TEST_F(TextBuffer, ALongLineIsCutToWhatTheRecordCanRewrapWhole)
{
    // Wrapping at one glyph a line adds a break byte for nearly each byte of text, so the length
    // almost doubles. With records that end at 65535 bytes, only about half of that can be text,
    // which is why the result must pass 30000 yet stay under the limit.
    const std::string huge(70000, 'x');
    put_text_in_buffer(CHAT_SERVER, ubytes(huge), -1);
    const text_message &slot = display_text_buffer[0];
    EXPECT_GT(slot.len, 30000);
    EXPECT_LE(slot.len, MAX_TEXT_MESSAGE_LENGTH);
    // One byte of the length is the colour code, so one fewer 'x' is expected.
    EXPECT_EQ(slot_text(0), grey1 + std::string(slot.len - 1u, 'x'));
}

// Of six lines only the first two qualify. The others fail on one condition each: no colour code
// after the name, a channel other than local, a first colour other than grey1, and a text of 1100
// bytes. The brackets around "[Tom]" are dropped, and the colour after the name stays with the
// text.
TEST_F(TextBuffer, ShowsLocalChatOverTheSpeakersHead)
{
    view_chat_text_as_overtext = 1;
    put_text_in_buffer(CHAT_LOCAL, ubytes(grey1 + "Bob: " + grey1 + "hello"), -1);
    put_text_in_buffer(CHAT_LOCAL, ubytes(grey1 + "[Tom]: " + yellow1 + "hi"), -1);
    put_text_in_buffer(CHAT_LOCAL, ubytes(grey1 + "no colour code after the name"), -1);
    put_text_in_buffer(CHAT_GUILD, ubytes(grey1 + "Ann: " + grey1 + "guild text"), -1);
    put_text_in_buffer(CHAT_LOCAL, ubytes(red1 + "Joe: " + grey1 + "not grey"), -1);
    put_text_in_buffer(CHAT_LOCAL, ubytes(grey1 + "Sue: " + grey1 + std::string(1100, 'y')), -1);
    // This has to be an ASSERT, since the next lines index the two entries.
    ASSERT_EQ(rec().overtext.size(), 2u);
    EXPECT_EQ(rec().overtext[0], "Bob|" + grey1 + "hello");
    EXPECT_EQ(rec().overtext[1], "Tom|" + yellow1 + "hi");
}

// Builds records outside the display buffer, so the tests own their text and must hand each
// allocated record to keep() for TearDown to free.
class TextRecord : public ChatTest {
protected:
    // A message with a buffer of `size` bytes holding `text`.
    text_message make(int size, const std::string &text)
    {
        text_message msg{};
        alloc_text_message_data(&msg, size);
        set_text_message_data(&msg, text.c_str());
        // The struct is returned by value with its data pointer, so the caller becomes the owner
        // of the buffer.
        return msg;
    }
    static std::string text_of(const text_message &m) { return std::string(reinterpret_cast<const char *>(m.data), m.len); }
    void TearDown() override
    {
        for (text_message &m : made_)
            std::free(m.data);
        ChatTest::TearDown();
    }
    // Returns the stored element and not a copy, so a buffer replaced by a resize is the one
    // TearDown frees. The next keep() may move the vector's elements, so don't use an earlier
    // reference after it.
    text_message &keep(text_message m)
    {
        made_.push_back(m);
        return made_.back();
    }
    std::vector<text_message> made_;
};

TEST_F(TextRecord, SetAllocAndResizeKeepTheCapacityRules)
{
    text_message &m = keep(make(6, "abcdefgh"));
    EXPECT_EQ(text_of(m), "abcde");   // size - 1 bytes
    EXPECT_EQ(m.data[5], 0);
    set_text_message_data(&m, "");
    EXPECT_EQ(m.len, 0);
    EXPECT_EQ(m.data[0], 0);

    // A record without a buffer has to stay empty: setting text must not write through the null
    // pointer, and allocating 0 bytes leaves the size at 0.
    text_message none{};
    set_text_message_data(&none, "abc");
    EXPECT_EQ(none.data, nullptr);
    alloc_text_message_data(&none, 0);
    EXPECT_EQ(none.size, 0);

    // An empty record gets the length plus one for the closing zero: 10 gives 11. Others grow by
    // doubling once the length exceeds the size: with 8, a length of 8 changes nothing, 9 gives 16
    // and 20 gives 32. Doubling 40000 would give 80000, which is held at 65535.
    const struct {
        int size, length, capacity;
    } resizes[] = {{0, 10, 11}, {8, 7, 8}, {8, 8, 8}, {8, 9, 16}, {8, 20, 32}, {40000, 50000, 65535}};
    for (const auto &r : resizes) {
        text_message &g = keep(make(r.size, "ab"));
        resize_text_message_data(&g, r.length);
        EXPECT_EQ(g.size, r.capacity) << r.size << " " << r.length;
        // A record of size 0 had no room for "ab", so only the others can show that growing keeps
        // the text.
        if (r.size > 0) {
            EXPECT_EQ(text_of(g), "ab");
        }
    }
}

// The result is 1 for an insertion and 0 for a refusal, which leaves the text as it was. A buffer
// of 5 holds four bytes and a zero, so X at position 0 of "abcd" pushes out the d, while at
// position 4 there is no place for X itself.
TEST_F(TextRecord, PutCharInBufferInsertsOrRefuses)
{
    const struct {
        const char *name;
        int size;
        std::string text;
        int pos, result;
        std::string after;
    } rows[] = {
        {"in the middle", 10, "abc", 1, 1, "aXbc"},
        {"at the end", 10, "abc", 3, 1, "abcX"},
        {"beyond the text", 10, "abc", 4, 0, "abc"},
        {"negative", 10, "abc", -1, 0, "abc"},
        {"a full buffer loses its last byte", 5, "abcd", 0, 1, "Xabc"},
        {"at size on a full buffer", 5, "abcd", 5, 0, "abcd"},
        {"at the very end of a full buffer", 5, "abcd", 4, 0, "abcd"},
    };
    for (const auto &r : rows) {
        text_message &m = keep(make(r.size, r.text));
        EXPECT_EQ(put_char_in_buffer(&m, 'X', r.pos), r.result) << r.name;
        EXPECT_EQ(text_of(m), r.after) << r.name;
        EXPECT_EQ(m.data[m.len], 0) << r.name;
    }
}

// The result counts the bytes really inserted, so a caller can advance its cursor by it: four
// bytes with two undrawable ones give 2. In the row of size 6, five bytes are usable; "a" and
// "XYZ" take four, leaving room for "b" but not for "cd".
TEST_F(TextRecord, PutStringInBufferInsertsDrawableBytesAndKeepsWhatFits)
{
    const struct {
        const char *name;
        int size;
        std::string text, inserted;
        int pos, result;
        std::string after;
    } rows[] = {
        {"newlines become blanks", 20, "ab", "x\ny", 1, 3, "ax yb"},
        {"bytes without a glyph are skipped", 20, "ab", "x\x01\x85y", 2, 2, "abxy"},
        {"the tail keeps what still fits", 6, "abcd", "XYZ", 1, 3, "aXYZb"},
        {"no room at the end of a full buffer", 5, "abcd", "X", 4, 0, "abcd"},
        {"beyond the text", 10, "ab", "X", 3, 0, "ab"},
        {"an empty text", 10, "ab", "", 0, 0, "ab"},
    };
    for (const auto &r : rows) {
        text_message &m = keep(make(r.size, r.text));
        EXPECT_EQ(put_string_in_buffer(&m, ubytes(r.inserted), r.pos), r.result) << r.name;
        EXPECT_EQ(text_of(m), r.after) << r.name;
    }
}

TEST_F(TextRecord, RewrapsOnlyWhenWidthOrZoomChange)
{
    text_message &m = keep(make(40, "hello world"));
    EXPECT_EQ(rewrap_message(&m, CHAT_FONT, 1.0f, 66, nullptr), 2);   // six glyphs a line
    // The soft break is an extra '\r' behind the blank, which itself stays. That lets a later wrap
    // take the break out and restore the exact text.
    EXPECT_EQ(text_of(m), "hello \rworld");
    EXPECT_EQ(m.wrap_width, 66);
    m.wrap_lines = 99;   // a cached answer is returned without work
    EXPECT_EQ(rewrap_message(&m, CHAT_FONT, 1.0f, 66, nullptr), 99);
    // A new width must bypass the cache: the answer is 1 and not the planted 99.
    EXPECT_EQ(rewrap_message(&m, CHAT_FONT, 1.0f, 400, nullptr), 1);
    EXPECT_EQ(text_of(m), "hello world");
    m.deleted = 1;
    EXPECT_EQ(rewrap_message(&m, CHAT_FONT, 1.0f, 66, nullptr), 0);
    EXPECT_EQ(rewrap_message(nullptr, CHAT_FONT, 1.0f, 66, nullptr), 0);
}

TEST_F(TextRecord, ALongLineWrappedNarrowAndWideAgainLosesNothing)
{
    std::string original;
    // The cycling letters make a lost or swapped byte visible, where a run of equal letters would
    // show only a changed length.
    for (int i = 0; i < 3000; ++i)
        original.push_back(static_cast<char>('a' + i % 26));
    put_text_in_buffer(CHAT_SERVER, ubytes(original), -1);
    text_message &slot = display_text_buffer[0];
    // Rewrapping edits the record in place, so the text is copied first.
    const std::string stored = slot_text(0);

    // One glyph a line: 3001 bytes (the colour code takes no room) become 3000 lines and 2999 soft breaks.
    EXPECT_EQ(rewrap_message(&slot, CHAT_FONT, 1.0f, 17, nullptr), 3000);
    EXPECT_EQ(slot.wrap_lines, 3000);
    EXPECT_EQ(slot.len, stored.size() + 2999);
    EXPECT_EQ(rewrap_message(&slot, CHAT_FONT, 1.0f, 1000000, nullptr), 1);
    EXPECT_EQ(slot_text(0), stored);

    int cursor = 3001;   // behind the last byte
    rewrap_message(&slot, CHAT_FONT, 1.0f, 17, &cursor);
    // The cursor moves by one for each break inserted before it, so it is still behind the last
    // byte, at 6000.
    EXPECT_EQ(cursor, 3001 + 2999);
}

class FindLine : public ChatTest {
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be checked here
        // before the buffer is touched.
        if (IsSkipped())
            return;
        put_text_in_buffer(CHAT_LOCAL, ubytes("a\nb"), -1);     // slot 0: 2 lines; "b" at 3
        put_text_in_buffer(CHAT_GUILD, ubytes("g"), -1);        // slot 1: 1 line
        put_text_in_buffer(CHAT_LOCAL, ubytes("d\ne\nf"), -1);  // slot 2: 3 lines; "e" at 3, "f" at 5
    }
};

// The target lies nr_lines - line lines back from the newest. For 6 and 2 that is four: three
// lines of slot 2, then the guild line in slot 1. Seven lines back is more than the six stored, so
// the result is 0 with message and offset 0.
TEST_F(FindLine, CountsWrappedLinesBackFromTheNewest)
{
    const struct {
        const char *name;
        int nr_lines, line;
        uint8_t filter;
        int guild_separate;
        int found, msg, offset;
    } rows[] = {
        {"the newest line", 6, 5, CHAT_ALL, 0, 1, 2, 5},
        {"the start of the newest message", 6, 3, CHAT_ALL, 0, 1, 2, 0},
        {"the guild line", 6, 2, CHAT_ALL, 0, 1, 1, 0},
        {"inside the oldest message", 6, 1, CHAT_ALL, 0, 1, 0, 3},
        {"the top", 6, 0, CHAT_ALL, 0, 1, 0, 0},
        {"beyond the oldest line", 7, 0, CHAT_ALL, 0, 0, 0, 0},
        {"a separate guild tab is left out of the local view", 5, 0, CHAT_LOCAL, 1, 1, 0, 0},
        {"and shown in its own view", 5, 1, CHAT_GUILD, 1, 1, 1, 0},
    };
    for (const auto &r : rows) {
        guild_chat_separate = r.guild_separate;
        // Starting from -1 shows that both outputs are written, even when the line is not found.
        int msg = -1, offset = -1;
        EXPECT_EQ(find_line_nr(r.nr_lines, r.line, r.filter, &msg, &offset, CHAT_FONT, 1.0f, 1000), r.found) << r.name;
        EXPECT_EQ(msg, r.msg) << r.name;
        EXPECT_EQ(offset, r.offset) << r.name;
    }
}

TEST_F(FindLine, RewrapsTheLinesItPasses)
{
    put_text_in_buffer(CHAT_LOCAL, ubytes("abcdefghij"), -1);   // slot 3: 11 bytes, at 66 pixels "abcdef\rghij"
    int msg = -1, offset = -1;
    ASSERT_EQ(find_line_nr(2, 0, CHAT_ALL, &msg, &offset, CHAT_FONT, 1.0f, 66), 1);
    EXPECT_EQ(msg, 3);
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(display_text_buffer[3].wrap_width, 66);
    EXPECT_EQ(slot_text(3), grey1 + "abcdef\rghij");
    ASSERT_EQ(find_line_nr(2, 1, CHAT_ALL, &msg, &offset, CHAT_FONT, 1.0f, 66), 1);
    // The colour code is byte 0, "abcdef" fills 1 to 6 and the soft break is byte 7, so the second
    // line starts at 8.
    EXPECT_EQ(offset, 8);
}

TEST_F(FindLine, LinesOverTheGameWindowAgeAwayEveryFourSeconds)
{
    int msg = -1, offset = -1;
    EXPECT_EQ(find_last_lines_time(&msg, &offset, CHAT_ALL, 1000), 0);   // nothing to show
    EXPECT_EQ(last_server_message_time, cur_time);
    // The clock is a plain variable, so the test moves it by 4000 ms instead of waiting. A stamp
    // that had not been renewed would now lag behind it.
    cur_time += 4000;
    EXPECT_EQ(find_last_lines_time(&msg, &offset, CHAT_ALL, 1000), 0);
    EXPECT_EQ(last_server_message_time, cur_time);   // aged: the clock starts again
}

} // namespace
