// The emotes window: nine emotes of the table at a time under its scroll bar, its size from the measures
// of names, descriptions and chat words, and the double click that asks the server for an emote no more
// than once a second.
#include <gtest/gtest.h>

#include <libxml/parser.h>

#include <cmath>
#include <string>
#include <vector>

#include "../ui/window_fixtures.h"
#include "actors/emotes.h"
#include "core/hash.h"
#include "core/xmlcallbacks.h"
#include "support/recorded_messages.h"

namespace {

// The thirteenth emote makes the count of the table differ from the count of the list, so a test
// can tell which of the two the window uses.
std::string twelve_emotes()
{
    std::string xml = "<?xml version=\"1.0\"?>\n<emotes>\n";
    for (int id = 1; id <= 12; ++id)
        xml += "<emote id=\"" + std::to_string(id) + "\"><command>word" + std::to_string(id) + "</command><name>emote " +
               std::to_string(id) + "</name><desc>What emote " + std::to_string(id) +
               " shows, a long description</desc></emote>\n";
    // One that needs a pose is not listed.
    xml += "<emote id=\"13\" pose=\"sitting\"><name>sit</name></emote>\n</emotes>\n";
    return xml;
}

// Counts the recorded messages whose first byte is 70, so other messages do not disturb the tests.
// The check for an empty frame must come before the look at its first byte.
size_t window_emote_requests()
{
    size_t n = 0;
    for (const auto &frame : get_recorded_client_messages())
        n += !frame.empty() && frame[0] == 70;
    return n;
}

class EmotesWindow : public window_test::Screen {
protected:
    void SetUp() override
    {
        Screen::SetUp();
        // A fatal failure in the base set-up returns only from that function, so it has to be
        // asked for here before going on.
        if (HasFatalFailure())
            return;
        // The static runs its lambda once per process, however many tests use the fixture, and
        // ahead of the first reading of emotes.xml.
        static const bool xml = [] {
            xmlInitParser();
            xml_register_qd_input_callbacks();
            return true;
        }();
        (void)xml;
        // Drops what an earlier test may have left, as the count of 13 has to come from this file
        // alone.
        free_emotes();
        folder_.write("emotes.xml", twelve_emotes());
        read_emotes_defs();
        ASSERT_NE(emotes, nullptr);
        ASSERT_EQ(emotes->count, 13);
        clear_recorded_client_messages();
        // Far past the last request at 0, so the limit of one per second cannot hold back the
        // first request of a test.
        cur_time = 500000;
        last_emote_time = 0;
    }
    void TearDown() override
    {
        free_emotes();
        clear_recorded_client_messages();
        Screen::TearDown();
    }
    // The emotes of the table in its order that any pose plays.
    static std::vector<const emote_data *> listed()
    {
        // The walk's position is kept in the table itself, so this must not be called in the
        // middle of another walk over emotes. The pointers hold until the table is freed.
        std::vector<const emote_data *> all;
        hash_start_iterator(emotes);
        while (hash_node *node = hash_get_next(emotes))
            if (static_cast<const emote_data *>(node->item)->pose == EMOTE_ANY_POSE)
                all.push_back(static_cast<const emote_data *>(node->item));
        return all;
    }
    struct layout {
        int border, inbox, h, top_of_emotes;
    };
    qd_test::RecordedClientMessages recorded_;   // the emote requests, instead of the connection
    static layout layout_of(const window_info &w)
    {
        // Works out the geometry from the scale and the line height, so the window's own numbers
        // are checked against a second calculation. With border 5, inbox 2 and h 15, top_border is
        // 20 and rect_y is 19, which puts the list at 20 + 19 + 5 + 20 = 64.
        layout l{};
        l.border = int(std::lround(5.0f * w.current_scale));
        l.inbox = int(std::lround(2.0f * w.current_scale));
        l.h = get_line_height(w.font_category, w.current_scale_small);
        const int top_border = l.border + l.h, rect_y = 2 * l.inbox + l.h;
        l.top_of_emotes = top_border + rect_y + l.border + top_border;
        return l;
    }
};

int text_width(const window_info &w, const std::string &text)
{
    return get_buf_width_zoom(reinterpret_cast<const unsigned char *>(text.c_str()), text.size(), w.font_category,
                              w.current_scale_small);
}

} // namespace

TEST_F(EmotesWindow, NineAtATimeUnderTheScrollBar)
{
    display_emotes_menu();
    const int id = get_id_MW(6);
    ASSERT_GE(id, 0);
    EXPECT_STREQ(win(id).window_name, "Emotes");
    const std::vector<const emote_data *> all = listed();
    ASSERT_EQ(all.size(), 12u);
    for (int line = 0; line < 9; ++line)
        EXPECT_EQ(emotes_window_selectable(line), all[size_t(line)]) << line;
    // Thirteen emotes in the table: the bar's last position is 4; at 3 the 4th to the 12th show.
    vscrollbar_set_pos(id, 1001, 3);
    EXPECT_EQ(vscrollbar_get_pos(id, 1001), 3);
    update_selectables();
    for (int line = 0; line < 9; ++line)
        EXPECT_EQ(emotes_window_selectable(line), all[size_t(line) + 3]) << line;
    vscrollbar_set_pos(id, 1001, 4);
    update_selectables();
    // At position 4 the nine lines stand for the entries 4 to 12, but the list ends at 11, so the
    // last line has none.
    EXPECT_EQ(emotes_window_selectable(8), nullptr) << "past the last one listed";
}

TEST_F(EmotesWindow, SizedToTheWidestNameDescriptionOrWord)
{
    display_emotes_menu();
    const window_info &w = win(get_id_MW(6));
    int box = 0;
    for (const emote_data *e : listed()) {
        box = std::max(box, text_width(w, e->name));
        // A description counts for 0.6 of its width, cut to whole pixels after the multiplication.
        box = std::max(box, int(0.6f * float(text_width(w, e->desc))));
    }
    box = std::max(box, int(0.6f * float(text_width(w, "sit"))));
    // A chat word is measured together with the label in front of it.
    for (int n = 1; n <= 12; ++n)
        box = std::max(box, text_width(w, "Trigger: word" + std::to_string(n)));
    const layout l = layout_of(w);
    // The list box holds nine lines and a margin above and below: h 15 and inbox 2 give 4 + 15 +
    // 120 = 139.
    const int rect_x2 = box + 2 * l.inbox, rect_y2 = 2 * l.inbox + l.h + 8 * l.h;
    EXPECT_EQ(w.len_x, rect_x2 + w.box_size + 2 * l.border);
    EXPECT_EQ(w.len_y, l.top_of_emotes + rect_y2 + 3 * l.h + 2 * l.border);
}

TEST_F(EmotesWindow, ADoubleClickAsksForTheEmoteOnceASecond)
{
    display_emotes_menu();
    window_info &w = win(get_id_MW(6));
    const layout l = layout_of(w);
    // Aims at the middle of the third line, two full lines and a half below the inner margin, so
    // it matches listed()[2] and rounding cannot move it to a neighbour.
    const int x = l.border + 4, line2 = l.top_of_emotes + l.inbox + 2 * l.h + l.h / 2;
    const emote_data *third = listed()[2];
    EXPECT_EQ(w.click_handler(&w, x, line2, CLICK_LEFT), 0);
    EXPECT_EQ(window_emote_requests(), 0u) << "one click selects";
    EXPECT_EQ(w.click_handler(&w, x, line2, CLICK_LEFT), 0);
    ASSERT_EQ(window_emote_requests(), 1u);
    // The type is followed by a length of 2, low byte first, which is one more than the single
    // byte of data.
    EXPECT_EQ(get_recorded_client_messages().back(), (std::vector<unsigned char>{70, 2, 0, uint8_t(third->id)}));

    cur_time += 600;
    w.click_handler(&w, x, line2, CLICK_LEFT);
    w.click_handler(&w, x, line2, CLICK_LEFT);
    EXPECT_EQ(window_emote_requests(), 1u) << "within 1,000 ms of the last request";
    send_emote(third->id);
    EXPECT_EQ(window_emote_requests(), 1u) << "a chat word shares the clock";

    // Now 600 + 401 = 1,001 ms have passed since the request, so only the difference of the lines
    // can hold back the next one.
    cur_time += 401;
    const int line3 = line2 + l.h;
    w.click_handler(&w, x, line3, CLICK_LEFT);
    w.click_handler(&w, x, line2, CLICK_LEFT);
    EXPECT_EQ(window_emote_requests(), 1u) << "two different lines";
    // The previous click became the first of a new pair, so one more on the same line is enough.
    w.click_handler(&w, x, line2, CLICK_LEFT);
    EXPECT_EQ(window_emote_requests(), 2u);

    // A click beside both boxes forgets the line: the next click is a first one.
    cur_time += 2000;
    w.click_handler(&w, x, line3, CLICK_LEFT);
    w.click_handler(&w, w.len_x - 2, 2, CLICK_LEFT);
    w.click_handler(&w, x, line3, CLICK_LEFT);
    // Without the click in between, the last one would have been the second on its line, and after
    // 2,000 ms the clock would not have refused it. The unchanged count therefore shows that the
    // line was forgotten.
    EXPECT_EQ(window_emote_requests(), 2u);
}
