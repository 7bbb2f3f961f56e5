// The dialogue window drawn under the test display on the generated sample data and read back, with the
// server's messages given to the real dispatcher: the quest announcement (92), the NPC's name and
// portrait (33), the text (30), the quest's title (93) and the answers (31); the portrait cell of the
// sample sheet, the answers in yellow, a click on the second answer sending RESPOND_TO_NPC (29) with the
// sound "Button Click", and the text filed under the quest. Each frame is kept as
// test_output/dialogue_window_<n>.png in the build folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/multiplayer.h"
#include "books/dialogues.h"
#include "books/questlog.h"
#include "local_server/npc_talk.h"
#include "page_frame.h"
#include "quest_fixtures.h"
#include "support/recorded_messages.h"

namespace {

using window_test::recorded;
using window_test::recording_hooks;
using bytes = std::vector<uint8_t>;

using page_test::rgb;

bytes frame_of(uint8_t type, const bytes &payload)
{
    bytes frame = {type, uint8_t((payload.size() + 1) & 0xff), uint8_t((payload.size() + 1) >> 8)};
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

void dispatch(uint8_t type, const bytes &payload)
{
    const bytes frame = frame_of(type, payload);
    process_message_from_server(frame.data(), int(frame.size()));
}

bytes text_of(const std::string &s) { return bytes(s.begin(), s.end()); }

void answer(bytes &out, const std::string &text, unsigned id, unsigned actor)
{
    out.push_back(uint8_t((text.size() + 1) & 0xff));
    out.push_back(uint8_t((text.size() + 1) >> 8));
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
    out.push_back(uint8_t(id & 0xff));
    out.push_back(uint8_t(id >> 8));
    out.push_back(uint8_t(actor & 0xff));
    out.push_back(uint8_t(actor >> 8));
}

// The pages' fixture with the window's sounds and ticks recorded, the quests' files in a folder of the
// test's own and the sample portraits loaded.
class DialogueWindowFrame : public page_test::PageFrame {
protected:
    DialogueWindowFrame() : PageFrame("dialogue_window") {}
    void SetUp() override
    {
        PageFrame::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        set_ui_sound_sink([](const char *name) { recorded.sounds.emplace_back(name); });
        set_ui_tick_source([] { return recorded.ticks; });
        quest_test::reset_quest_state();
        questlist.load(files_.file("quest_me.list"));
        questlog_container.file_name = files_.file("quest_me.log");
        clear_dialogue_responses();
        saved_responses = {};
        load_dialogue_portraits();
    }
    void TearDown() override
    {
        if (opened_) {
            quest_test::reset_quest_state();
            clear_dialogue_responses();
            set_ui_sound_sink(nullptr);
            set_ui_tick_source(nullptr);
        }
        PageFrame::TearDown();
    }

    qd_test::TempDir files_;
    qd_test::RecordedClientMessages messages_;
};

} // namespace

TEST_F(DialogueWindowFrame, TheServersDialogueShowsItsPortraitAndAClickedAnswerGoesBack)
{
    std::optional<qd_gl_test::driver_allocations> driver(std::in_place);
    messages_.set_sending(true);
    dispatch(92, {4, 0});
    bytes info = text_of("Merchant");
    info.resize(20, 0);
    info.push_back(21);
    dispatch(33, info);
    dispatch(30, text_of("\x85" "Bring me two fish."));
    dispatch(93, text_of("Fish"));
    bytes answers;
    answer(answers, "Open storage", 1, 2);
    answer(answers, "Any work?", 2, 2);
    dispatch(31, answers);

    const window_info *win = window_from_id(dialogue_window_id());
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->flags & 0xffff, 0x6e33u);
    EXPECT_EQ(recorded.sounds, std::vector<std::string>{"Icon Click"}) << "the window opened";
    draw_frame();
    draw_frame();   // the answers are laid out in the first frame

    // Portrait 21: sheet 2, column 1, row 1, drawn from (1, 1) to (65, 65) inside the frame.
    const local_server::portrait_colour_rgb want = local_server::portrait_colour(21);
    const auto is_portrait = [&](rgb c) {
        return std::abs(c.r - want.r) < 12 && std::abs(c.g - want.g) < 12 && std::abs(c.b - want.b) < 12;
    };
    const int px = win->cur_x, py = win->cur_y;
    EXPECT_GT(count(px + 1, py + 1, px + 65, py + 65, is_portrait), 64 * 64 / 2);
    EXPECT_EQ(count(px + 66, py, px + 300, py + 65, is_portrait), 0) << "only the one cell";

    // Both answers in yellow on the line below the text.
    const auto yellow = [](rgb c) { return c.r > 230 && c.g > 230 && c.b < 40; };
    int first_x = window_width, last_x = -1, answer_y = -1;
    for (int y = py + 65; y < py + win->len_y; ++y)
        for (int x = px; x < px + win->len_x; ++x)
            if (yellow(at(x, y))) {
                first_x = std::min(first_x, x);
                last_x = std::max(last_x, x);
                answer_y = y;
            }
    ASSERT_GE(answer_y, 0) << "no answers drawn";
    EXPECT_GT(last_x - first_x, 100) << "two answers side by side";

    recorded.sounds.clear();
    qd_test::RecordedClientMessages::clear();
    mouse_x = last_x - 2;
    mouse_y = answer_y - 4;
    click_in_windows(mouse_x, mouse_y, CLICK_LEFT);
    const auto &sent = qd_test::RecordedClientMessages::get();
    std::vector<bytes> replies;
    for (const auto &f : sent)
        if (!f.empty() && f[0] == 29)
            replies.push_back(f);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], (bytes{29, 5, 0, 2, 0, 2, 0})) << "actor 2, answer 2";
    EXPECT_EQ(recorded.sounds, std::vector<std::string>{"Button Click"});

    ASSERT_EQ(quest_entries.size(), 1u);
    EXPECT_EQ(quest_entries[0].npc, "Merchant");
    EXPECT_EQ(quest_entries[0].quest_id, 4);
    EXPECT_EQ(questlist.quests[4].title, "Fish");
    driver.reset();
}
