// Fixtures of the chat tests: the display buffer fresh for each test, the per-user folder below a temporary
// home, the fixed bitmap font 0 in the chat category (every glyph advances 11 pixels, one glyph cell is 17),
// and the chat's hooks replaced by recorders: what is sent to the server, the own actor, emotes and the
// character's counters.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "chat/chat.h"
#include "chat/console.h"
#include "chat/filter.h"
#include "chat/ignore.h"
#include "chat/pm_log.h"
#include "chat/text.h"
#include "chat/url.h"
#include "core/loop_state.h"
#include "options/translate.h"
#include "session/login.h"
#include "support/files_env.h"
#include "support/recorded_messages.h"
#include "support/scoped_override.h"
#include "ui/font_fixtures.h"
#include "ui/screen_layout.h"

namespace chat_test {

inline const unsigned char *ubytes(const std::string &s)
{
    return reinterpret_cast<const unsigned char *>(s.c_str());
}

// The text of a display slot as bytes.
inline std::string slot_text(int slot)
{
    const text_message &m = display_text_buffer[slot];
    return m.data != nullptr ? std::string(reinterpret_cast<const char *>(m.data), m.len) : std::string();
}

inline std::string newest_text()
{
    return last_message >= 0 ? slot_text(last_message) : std::string();
}

// What the recorders saw.
struct recorded {
    std::vector<std::string> sent;            // whole client messages: type byte and data
    std::vector<std::string> overtext;        // "name|text"
    std::vector<int> emotes_sent;
    std::vector<std::string> counters;        // texts counter_text told
    std::vector<int> harvest_decrements;
    std::vector<std::string> summons;
    int harvest_starts = 0;
    int trades_aborted = 0;
    int item_uids = -1;
    int poisonings = 0;
    int move_to_attacked = 0;   // what check_move_to_attacked answers
    int book_open = 0;
    int highlights = 0;
    double sky_time = -1.0;
    std::string seen_name;
    std::vector<std::string> death_texts, research_texts, astrology_texts;
    int consume_research = 0, consume_astrology = 0, death_recognised = 0;
};

inline recorded &rec()
{
    static recorded r;
    return r;
}


// What the client's top copies before it hands a local line over; null: no own actor.
inline void set_own_actor_name(const char *name)
{
    own_actor_name = {};
    own_actor_name.known = name != nullptr;
    if (name != nullptr)
        std::snprintf(own_actor_name.name, sizeof own_actor_name.name, "%s", name);
}

inline void install_recorders()
{
    rec() = recorded{};
    copy_next_LOCATE_ME = 0;
    set_client_message_tap([](const unsigned char *m, int n) {
        rec().sent.emplace_back(reinterpret_cast<const char *>(m), static_cast<size_t>(n));
        return n + 2;
    });
    set_stand_in_connected(1);
    speech_over_head.clear();
    speech_over_head.subscribe([](void *, const char *name, const unsigned char *text, int len) {
        rec().overtext.push_back(std::string(name) + "|" + std::string(reinterpret_cast<const char *>(text), size_t(len)));
    });
    set_own_actor_name("Alice");
    emote_words = {{"wave", 4}, {"bow", 7}};   // the emote words of the tests
    own_text_emote.clear();
    own_text_emote.subscribe([](void *, int id) { rec().emotes_sent.push_back(id); });
    own_tile = {.known = 1, .x = 10, .y = 20};
    game_date_told.clear();
    game_date_told.subscribe([](void *, double t) { rec().sky_time = t; });
    // The server texts' notifications: only the recorders listen (an earlier install's are dropped).
    tile_highlight.clear();
    tile_highlight.subscribe([](void *, int, int, int kind) { rec().highlights += kind == 5 ? 1 : 100; });
    counter_text.clear();
    counter_text.subscribe([](void *, const char *t) { rec().counters.emplace_back(t); });
    harvest_found.clear();
    harvest_found.subscribe([](void *, int n) { rec().harvest_decrements.push_back(n); });
    summon_text.clear();
    summon_text.subscribe([](void *, const char *t) { rec().summons.emplace_back(t); });
    food_poisoned.clear();
    food_poisoned.subscribe([](void *) { ++rec().poisonings; });
    harvest = {};
    harvest_started.clear();
    harvest_started.subscribe([](void *) { ++rec().harvest_starts; });
    item_uids_told.clear();
    item_uids_told.subscribe([](void *, int on) { rec().item_uids = on; });
    server_aborted_trade.clear();
    server_aborted_trade.subscribe([](void *) { ++rec().trades_aborted; });
    bind_server_text(ST_BOOK_IN_REACH, [](const char *) { return rec().book_open; });
    bind_server_text(ST_MOVE_TO_ATTACKED, [](const char *) { return rec().move_to_attacked; });
    player_seen.clear();
    player_seen.subscribe([](void *, const char *name, int len) { rec().seen_name.assign(name, static_cast<size_t>(len)); });
    bind_server_text(ST_DEATH, [](const char *t) {
        rec().death_texts.emplace_back(t);
        return rec().death_recognised;
    });
    bind_server_text(ST_RESEARCH, [](const char *t) {
        rec().research_texts.emplace_back(t);
        return rec().consume_research;
    });
    bind_server_text(ST_ASTROLOGY, [](const char *t) {
        rec().astrology_texts.emplace_back(t);
        return rec().consume_astrology;
    });
}

// Each test starts with an empty display buffer, no logging, default chat options, empty lists and the
// bitmap font 0 in the chat category.
class ChatTest : public qd_test::UserFolderTest {
protected:
    void SetUp() override
    {
        qd_test::UserFolderTest::SetUp();
        if (IsSkipped())
            return;
        static const bool texts = [] {
            init_translatables();   // the English defaults of the messages
            return true;
        }();
        (void)texts;
        install_recorders();
        ASSERT_TRUE(font_test::start_fonts(false));
        font_idxs[CHAT_FONT] = 0;
        font_idxs[UI_FONT] = 0;
        init_text_buffers();
        show_timestamp = 0;
        dark_channeltext = 0;
        log_chat = 0;
        view_chat_text_as_overtext = 0;
        caps_filter = 0;
        emote_filter = 1;
        summoning_filter = 0;
        use_global_filters = 1;
        use_global_ignores = 1;
        local_chat_separate = guild_chat_separate = server_chat_separate = mod_chat_separate = 0;
        for (uint32_t &number : active_channels)
            number = 0;
        current_channel = 0;
        for (channelcolor &entry : channel_colors)
            entry = {0, -1};
        clear_filter_list();
        clear_ignore_list();
        last_pm_from[0] = 0;
        destroy_url_list();
        free_pm_log();
        afk = 0;
        afk_message[0] = 0;
        afk_local = 0;
        afk_snd_warning = 0;
        browser_name[0] = 0;
        storage_filter[0] = 0;
        clear_seen_pm_count();
        clear_today_is_special_day();
        reset_storage_rate_limit();
        cur_time = 100000;
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            cleanup_text_buffers();
            destroy_url_list();
            free_pm_log();
            font_test::stop_fonts();
        }
        qd_test::UserFolderTest::TearDown();
    }

    // The client messages sent, each as its type byte and data.
    const std::vector<std::string> &sent() const { return rec().sent; }

    font_test::FontFolder fonts_;
    // The chat options the test starts from its own defaults go back for the tests that follow.
    qd_test::scoped_override<int> timestamp_{show_timestamp}, dark_text_{dark_channeltext}, log_chat_{log_chat},
        overtext_{view_chat_text_as_overtext}, caps_{caps_filter}, emotes_{emote_filter},
        summoning_{summoning_filter}, global_filters_{use_global_filters}, global_ignores_{use_global_ignores};
    qd_test::scoped_override<std::array<server_text_matcher, SERVER_TEXT_SLOTS>> matchers_{server_text_matchers};
    qd_test::scoped_override<harvest_record> harvest_{harvest};
    qd_test::scoped_override<own_tile_state> own_tile_{own_tile};
    qd_test::scoped_override<quenvar_dovri::event_signal<double>> game_date_told_{game_date_told};
    qd_test::scoped_override<quenvar_dovri::event_signal<const char *, const unsigned char *, int>> speech_{speech_over_head};
    qd_test::scoped_override<quenvar_dovri::event_signal<>> harvest_started_{harvest_started};
    // The recorders' subscriptions end with the test.
    qd_test::scoped_override<quenvar_dovri::event_signal<int, int, int>> tile_highlight_{tile_highlight};
    qd_test::scoped_override<quenvar_dovri::event_signal<const char *>> counter_text_{counter_text};
    qd_test::scoped_override<quenvar_dovri::event_signal<int>> harvest_found_{harvest_found};
    qd_test::scoped_override<quenvar_dovri::event_signal<const char *>> summon_text_{summon_text};
    qd_test::scoped_override<quenvar_dovri::event_signal<>> food_poisoned_{food_poisoned};
    qd_test::scoped_override<quenvar_dovri::event_signal<int>> item_uids_told_{item_uids_told};
    qd_test::scoped_override<quenvar_dovri::event_signal<>> server_aborted_trade_{server_aborted_trade};
    qd_test::scoped_override<quenvar_dovri::event_signal<const char *, int>> player_seen_{player_seen};
    qd_test::scoped_override<screen_layout> saved_layout_{layout};
    qd_test::message_tap_reset tap_reset_;   // and with it the stand-in's connection
};

// The colour codes the server and the client put before a text, as the tests write them.
inline const std::string red1 = "\x7f", orange1 = "\x80", yellow1 = "\x81", green1 = "\x82", blue1 = "\x83",
                         purple1 = "\x84", grey1 = "\x85", red2 = "\x86", green2 = "\x89", grey2 = "\x8c",
                         grey4 = "\x9a";

} // namespace chat_test
