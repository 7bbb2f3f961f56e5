// Channel names from "languages/<lang>/strings/channels.xml" with the English file and the built-in set
// behind it, the labels of the kinds, the join and leave commands with names; and the channel colours in
// the 512-byte .dat file and the JSON form, with damaged files refused and left as they are on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "chat_view_fixtures.h"
#include "options/character_options.h"
#include "support/file_fixtures.h"

namespace {

using namespace chat_test;

// The tests write name or colour files, have the client load them, and check the resulting tables,
// labels, log texts and client messages. Names are read by init_channel_names from the folder lang
// selects, so the file and lang must be in place before that call; tab_label then looks labels up
// and may add to the list. For colours, channel_colors_set steers both directions: once it is 1, a
// load saves the table instead of reading, and while it is 0, a save writes nothing. The last test
// clicks through the channel selection window and reads the join commands it sends.
class ChannelNames : public ChatViewTest {
protected:
    void TearDown() override
    {
        safe_strncpy(lang, saved_lang_.c_str(), sizeof(lang));
        ChatViewTest::TearDown();
    }
    // Writing alone changes nothing in the client; the names are read at the next
    // init_channel_names.
    void write_language(const std::string &code, const std::string &xml)
    {
        qd_fixtures::write_bytes(fonts_.path() + "/languages/" + code + "/strings/channels.xml", xml);
    }
    // A missing label becomes a text that can be compared instead of a null pointer. The lookup is
    // not a pure query: for an active channel without an entry, tab_label appends one to
    // chan_name_queue.
    static std::string label_name(uint8_t kind)
    {
        const channel_name_entry *label = tab_label(kind);
        return label != nullptr ? label->name : "<none>";
    }
    // Copied while the fixture is constructed, before a test can change lang, and written back by
    // TearDown.
    std::string saved_lang_ = lang;
};

TEST_F(ChannelNames, TheLanguageFileGivesLabelsAndChannels)
{
    // Of the four channel elements two survive, 7 and 9. The valid entry for 9 stands last on
    // purpose of the check: it is found only if neither the faulty entries nor the unknown element
    // end the parsing.
    write_language("de", R"(<?xml version="1.0"?>
<channels>
  <label index="2" name="Alle">Alles</label>
  <label index="0" name="Kanal %d">Kanal Nummer %d</label>
  <label index="6" name="Lokal">In der Nähe</label>
  <label index="12" name="Zu weit">outside the table</label>
  <channel number="7" name="Markt">Handel</channel>
  <channel number="8" name="">no name</channel>
  <channel number="x9" name="Kaputt">bad number</channel>
  <something/>
  <channel number="9" name="Plaudern">Reden</channel>
</channels>)");
    safe_strncpy(lang, "de", sizeof(lang));
    // The capture has to exist before the names are read, or the messages checked below are
    // missed.
    qd_test::LogCapture log;
    init_channel_names();
    ASSERT_EQ(chan_name_queue.size(), 2u);
    EXPECT_EQ(chan_name_queue[0].name, "Markt");
    EXPECT_EQ(chan_name_queue[1].channel, 9u);
    EXPECT_EQ(label_name(CHAT_ALL), "Alle");
    EXPECT_EQ(label_name(CHAT_LOCAL), "Lokal");
    EXPECT_EQ(tab_label(CHAT_LOCAL)->description, "In der N\xe4he");   // UTF-8 in, 8-bit out
    EXPECT_EQ(label_name(CHAT_GUILD), "<none>");   // a label the file lacks
    // The label outside the table, the channel without a name and the one with a bad number (the log folds
    // the repeats).
    const std::string text = log.text();
    EXPECT_NE(text.find("There is something wrong with one of a node's fields."), std::string::npos);
    EXPECT_NE(text.find("Found an unexpected node type while parsing"), std::string::npos);
    EXPECT_NE(text.find("(something)"), std::string::npos);

    // A channel no entry names gets the format's name, and is listed from then on.
    active_channels[0] = 42;
    EXPECT_EQ(label_name(CHAT_CHANNEL1), "Kanal 42");
    EXPECT_EQ(tab_label(CHAT_CHANNEL1)->description, "Kanal Nummer 42");
    EXPECT_EQ(chan_name_queue.size(), 3u);
    // A number this high takes the guild label and not the format of index 0, so no "Kanal
    // 1000000000" is made up.
    active_channels[0] = 1000000000;
    EXPECT_EQ(label_name(CHAT_CHANNEL1), "<none>");   // the file has no guild label
}

TEST_F(ChannelNames, TheFilesFormatOfAnUnnamedChannelFillsOnlyItsNumber)
{
    // Only the first %d is filled and %% becomes a single percent sign; every other sequence stays
    // as text. Handed to printf as a format, %s and %n would reach for arguments that do not
    // exist.
    write_language("de", R"(<CHANNELS>
  <label index="0" name="%s %n 100%% %d %d">%x</label>
  <channel number="7" name="Markt">Handel</channel>
</CHANNELS>)");
    safe_strncpy(lang, "de", sizeof(lang));
    init_channel_names();
    active_channels[1] = 42;
    EXPECT_EQ(label_name(CHAT_CHANNEL2), "%s %n 100% 42 %d");
    EXPECT_EQ(tab_label(CHAT_CHANNEL2)->description, "%x");
}

TEST_F(ChannelNames, MissingOrEmptyFilesFallBackToEnglishThenTheBuiltInSet)
{
    safe_strncpy(lang, "fr", sizeof(lang));
    {
        qd_test::LogCapture log;
        init_channel_names();   // neither French nor English
        const std::string text = log.text();
        EXPECT_NE(text.find("Could not load a channel list for language code fr."), std::string::npos);
        EXPECT_NE(text.find("Using a limited built-in set instead."), std::string::npos);
    }
    ASSERT_EQ(chan_name_queue.size(), 5u);
    EXPECT_EQ(chan_name_queue[1].name, "Market");
    EXPECT_EQ(label_name(CHAT_HISTORY), "History");
    EXPECT_EQ(label_name(CHAT_MOD), "Mod");

    write_language("en", R"(<CHANNELS><channel number="11" name="Eleven">The eleventh</channel></CHANNELS>)");
    // lang is still "fr" without a French file, so the English one is used. Its single channel
    // replaces the five built-in ones, which shows that the list is rebuilt and not extended.
    init_channel_names();
    ASSERT_EQ(chan_name_queue.size(), 1u);
    EXPECT_EQ(chan_name_queue[0].name, "Eleven");

    // Labels but no channel: the built-in labels and channels, whatever the labels were.
    write_language("fr", R"(<CHANNELS><label index="2" name="Tout">Tout</label></CHANNELS>)");
    // The English file with its one channel is still there, yet five entries result: a language
    // file that could be read but gives no channel leads straight to the built-in set.
    init_channel_names();
    EXPECT_EQ(chan_name_queue.size(), 5u);
    EXPECT_EQ(label_name(CHAT_ALL), "All");

    write_language("fr", R"(<OTHER><channel number="11" name="Eleven">x</channel></OTHER>)");
    // The channel entry itself is valid, but the root element is not a channel list, so it is not
    // used.
    init_channel_names();
    EXPECT_EQ(chan_name_queue.size(), 5u);

    active_channels[2] = 2000000000;
    EXPECT_EQ(label_name(CHAT_CHANNEL3), "Guild");
    EXPECT_EQ(label_name(9), "<none>");
}

TEST_F(ChannelNames, JoinAndLeaveTakeANameForTheNumber)
{
    struct row {
        std::string args, sent;
    };
    // Leading blanks shrink to one, case does not matter and a name may contain blanks. Text that
    // matches no name passes unchanged.
    const row rows[] = {
        {"   roleplay", " 5"},
        {" market", " 3"},
        {" QD GEN CHAT", " 4"},
        {" 17", " 17"},           // a number stays as typed
        {" Marke", " Marke"},     // a name must be matched whole
        {"", ""},
    };
    for (const row &r : rows) {
        std::string args = r.args;
        EXPECT_EQ(command_jlc(args.data(), static_cast<int>(args.size())), 0);
        // command_jlc shortens the text in place while args keeps its old size, so the result is
        // read up to its terminator: "   roleplay" has 11 bytes, " 5" only two.
        EXPECT_EQ(std::string(args.c_str()), r.sent) << r.args;
    }
}

class ChannelColours : public ChatViewTest {
protected:
    void SetUp() override
    {
        ChatViewTest::SetUp();
        get_use_json_user_files();   // the run's first query, which may choose by the files, is behind us
        saved_json_ = use_json_user_files;
    }
    void TearDown() override
    {
        use_json_user_files = saved_json_;
        // The paths are asked of get_path_config at each call, so the files go before the base
        // class takes its setup down. Removing a file that does not exist is no error.
        std::filesystem::remove(dat_path());
        std::filesystem::remove(json_path());
        ChatViewTest::TearDown();
    }
    static std::string dat_path() { return std::string(get_path_config()) + "channel_colors_alice.dat"; }
    static std::string json_path() { return std::string(get_path_config()) + "channel_colors_alice.json"; }
    // One entry is eight bytes, number then colour, each with its low byte first whatever the
    // host's order. Channel 3 with colour 2 gives 03 00 00 00 02 00 00 00, and a colour of -1
    // gives four FF bytes.
    static std::string entry_bytes(uint32_t nr, int32_t colour)
    {
        std::string out;
        for (uint32_t v : {nr, static_cast<uint32_t>(colour)})
            for (int i = 0; i < 4; ++i)
                out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return out;
    }
    static std::string dat_file(const std::vector<std::pair<uint32_t, int32_t>> &entries)
    {
        std::string out;
        for (const auto &[nr, colour] : entries)
            out += entry_bytes(nr, colour);
        // Free entries, channel 0 with colour -1, fill the file up: 512 bytes hold 64 entries of
        // eight.
        while (out.size() < CHANNEL_COLORS_FILE_SIZE)
            out += entry_bytes(0, -1);
        return out;
    }
    int saved_json_ = 0;
};

TEST_F(ChannelColours, DatFileRoundTrip)
{
    use_json_user_files = 0;
    // The free entry in the middle checks two things: the search must not stop there, and saving
    // must keep every entry in its place for the files to be equal.
    const std::string file = dat_file({{3, 2}, {0, -1}, {1000000001, 27}});
    qd_fixtures::write_bytes(dat_path(), file);
    load_channel_colors();
    EXPECT_EQ(channel_colors_set, 1);
    EXPECT_EQ(get_channel_color(3), 2);
    EXPECT_EQ(get_channel_color(1000000001), 27);   // found past the free entry
    EXPECT_EQ(get_channel_color(4), -1);
    // With the old file gone, the comparison below can only see what the save wrote.
    std::filesystem::remove(dat_path());
    save_channel_colors();
    EXPECT_EQ(qd_test::read_file(dat_path()), file);
    // A second log-in saves instead of loading.
    channel_colors[5] = {77, 3};
    // The first load left channel_colors_set at 1. Had this call read the file, the entry for 77
    // would not have reached the disk, where it starts at 5 * 8 = 40.
    load_channel_colors();
    EXPECT_EQ(get_channel_color(77), 3);
    EXPECT_EQ(qd_test::read_file(dat_path()).substr(40, 8), entry_bytes(77, 3));
}

TEST_F(ChannelColours, JsonRoundTripAndDatFallback)
{
    use_json_user_files = 1;
    // No JSON file: the .dat file is read.
    qd_fixtures::write_bytes(dat_path(), dat_file({{3, 2}}));
    load_channel_colors();
    EXPECT_EQ(get_channel_color(3), 2);
    channel_colors[1] = {9, 20};
    save_channel_colors();
    ASSERT_TRUE(std::filesystem::exists(json_path()));
    // Without clearing the mark, the next load would save the table instead of reading it. The
    // .dat file goes too, so channel 9 can only come from the JSON file.
    channel_colors_set = 0;
    std::filesystem::remove(dat_path());
    load_channel_colors();
    EXPECT_EQ(get_channel_color(3), 2);
    EXPECT_EQ(get_channel_color(9), 20);
    EXPECT_EQ(channel_colors_set, 1);
}

TEST_F(ChannelColours, DamagedFilesLoadNothingAndStayOnDisk)
{
    use_json_user_files = 0;
    struct row {
        const char *name;
        std::string bytes;
        const char *logged;
        int loaded_colour_of_3;
    };
    // A wrong size rejects the whole file, while a bad entry costs only itself and channel 3 still
    // loads. The round trip accepted colour 27, so 28 is the first one refused. In both cases the
    // mark stays 0, which keeps the following save from replacing the file with a table that lacks
    // the refused entries.
    const row rows[] = {
        {"511 bytes", dat_file({{3, 2}}).substr(0, 511), "Invalid format (size mismatch)", -1},
        {"513 bytes", dat_file({{3, 2}}) + "x", "Invalid format (size mismatch)", -1},
        {"a colour beyond the 28", dat_file({{3, 2}, {4, 28}}), "is not used", 2},
        {"a colour below -1", dat_file({{3, 2}, {4, -7}}), "is not used", 2},
        {"a colour for channel 0", dat_file({{3, 2}, {0, 5}}), "is not used", 2},
    };
    for (const row &r : rows) {
        // The table is emptied for each row, or channel 3 from an earlier row would pass for
        // loaded.
        for (channelcolor &entry : channel_colors)
            entry = {0, -1};
        channel_colors_set = 0;
        qd_fixtures::write_bytes(dat_path(), r.bytes);
        // One capture per row, so a message from the row before cannot satisfy this one.
        qd_test::LogCapture log;
        load_channel_colors();
        EXPECT_TRUE(log.contains(r.logged)) << r.name;
        EXPECT_EQ(channel_colors_set, 0) << r.name;
        EXPECT_EQ(get_channel_color(3), r.loaded_colour_of_3) << r.name;
        EXPECT_EQ(get_channel_color(4), -1) << r.name;
        save_channel_colors();   // unmarked: nothing is written
        EXPECT_EQ(qd_test::read_file(dat_path()), r.bytes) << r.name;
    }
}

TEST_F(ChannelColours, AJsonFileWithAColourBeyondTheTableIsLeftAsItIs)
{
    use_json_user_files = 1;
    // One good entry stands beside a colour too high and one below -1; the good one loads, but the
    // file still counts as not loaded.
    const std::string file =
        R"({"channel_colours": [{"channel": 3, "colour": 2}, {"channel": 4, "colour": 99}, {"channel": 5, "colour": -3}]})";
    qd_fixtures::write_bytes(json_path(), file);
    load_channel_colors();
    EXPECT_EQ(get_channel_color(3), 2);
    EXPECT_EQ(get_channel_color(4), -1);
    EXPECT_EQ(get_channel_color(5), -1);
    EXPECT_EQ(channel_colors_set, 0);
    save_channel_colors();
    EXPECT_EQ(qd_test::read_file(json_path()), file);
}

TEST_F(ChannelColours, TheListingShowsEachColouredChannelInItsColour)
{
    channel_colors[0] = {3, 2};
    channel_colors[2] = {12, 10};
    EXPECT_EQ(command_channel_colors(nullptr, 0), 1);
    // Slots 0 to 2: the heading and two channels. The free entry between them in the table prints
    // no line.
    ASSERT_EQ(last_message, 2);
    EXPECT_EQ(slot_text(0), "\x85Your currently set channel colors:");
    // The colour code is 0x7f plus the colour, so 2 gives 0x81 and 10 gives 0x89. The literal is
    // split because the C of "Channel" is a hex digit and would otherwise join the escape.
    EXPECT_EQ(slot_text(1), "\x81" "Channel 3");
    EXPECT_EQ(slot_text(2), "\x89" "Channel 12");
}

TEST_F(ChannelColours, TheEditorSetsReplacesAndDeletes)
{
    display_channel_color_win(12);
    const int win = get_id_MW(24);
    ASSERT_NE(window_from_id(win), nullptr);
    // The widget is looked up afresh at each click, while the window's number stays valid when the
    // editor is shown again.
    auto click = [&](uint32_t id) { return widget_handle_click(widget_find(win, id), 1, 1, CLICK_LEFT); };
    // "Set" without a colour does nothing and keeps the window open.
    click(28);
    EXPECT_EQ(get_channel_color(12), -1);
    EXPECT_EQ(get_show_window(win), 1);
    click(4);
    click(28);
    EXPECT_EQ(get_channel_color(12), 4);
    EXPECT_EQ(channel_colors_set, 1);
    EXPECT_EQ(get_show_window(win), 0);
    // Again for the same channel: the same entry takes the new colour.
    display_channel_color_win(12);
    click(9);
    click(28);
    // Entry 0 is reused and entry 1 is still free, so a second choice for the channel does not
    // create a duplicate.
    EXPECT_EQ(channel_colors[0].nr, 12u);
    EXPECT_EQ(channel_colors[0].color, 9);
    EXPECT_EQ(channel_colors[1].nr, 0u);
    display_channel_color_win(12);
    click(29);
    EXPECT_EQ(get_channel_color(12), -1);
    // The 65th coloured channel is refused.
    for (uint32_t i = 0; i < MAX_CHANNEL_COLORS; ++i)
        channel_colors[i] = {100 + i, 1};
    // The table is now full with channels from 100 upwards. Channel 12 is not among them and would
    // need an entry of its own, unlike the replacement above.
    display_channel_color_win(12);
    click(3);
    EXPECT_EQ(click(28), 1);
    EXPECT_EQ(newest_text(), std::string("\x8d") + "You reached the maximum numbers of channel colors.");
}

} // namespace

namespace {

using namespace chat_test;

class ChannelSelection : public ChatViewTest {};

TEST_F(ChannelSelection, AClickOnANameJoinsAndThePointerBeyondHidesIt)
{
    // The tab bar comes first, because the button clicked below and the parent of the selection
    // window belong to it.
    display_tab_bar();
    const wl *options = widget_find(tab_bar_win, static_cast<uint32_t>(tabs[0].button));
    EXPECT_EQ(tab_special_click(const_cast<wl *>(options), 1, 1, CLICK_LEFT), 1);
    window_info *win = window_from_id(chan_sel_win);
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->pos_id, tab_bar_win);
    // Rows are r high and start at 5, so row n, counted from 0, begins at 5 + n * r; the extra 1
    // lands inside it.
    const int r = win->default_font_len_y;
    // The second row names Market (3); a click on its name joins, one beside the name does nothing.
    EXPECT_EQ(win->click_handler(win, 6, 5 + r + 1, CLICK_LEFT), 1);
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0], std::string("\0#jc 3", 6));
    // Two pixels from the right edge the click is still on Market's row but past its name: it is
    // taken, and nothing is sent.
    EXPECT_EQ(win->click_handler(win, win->len_x - 2, 5 + r + 1, CLICK_LEFT), 1);
    EXPECT_EQ(sent().size(), 1u);
    EXPECT_EQ(win->click_handler(win, 6, 5 + 7 * r + 1, CLICK_LEFT), 0);   // no seventh entry
    // A channel no entry names joins the list.
    active_channels[0] = 42;
    // The lookup is called for its side effect: it appends the entry that the click on row 5, the
    // sixth, then joins.
    tab_label(CHAT_CHANNEL1);
    EXPECT_EQ(chan_name_queue.back().name, "Channel 42");
    EXPECT_EQ(win->click_handler(win, 6, 5 + 5 * r + 1, CLICK_LEFT), 1);
    EXPECT_EQ(sent().back(), std::string("\0#jc 42", 7));

    // The window's columns end at cur_x + len_x - 1, so this is the first one outside. The display
    // handler itself notices the pointer there, hides the window and returns 0.
    mouse_x = win->cur_x + win->len_x;   // at the right edge
    mouse_y = win->cur_y + 2;
    EXPECT_EQ(win->display_handler(win), 0);
    EXPECT_EQ(win->displayed, 0);
}

} // namespace
