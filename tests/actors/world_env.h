// The actors-in-the-world tests: the sample actor types loaded, an empty actors list before and after each
// test, a clock the test moves, and the server messages handed to the client's dispatcher.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "actors/actors.h"
#include "actors/emotes.h"
#include "actors/new_actors.h"
#include "actors_env.h"
#include "core/loop_state.h"
#include "net/connection.h"
#include "options/translate.h"
#include "ui/font.h"
#include "support/actor_messages.h"
#include "support/recorded_messages.h"

namespace qd_actors_test {

using bytes = std::vector<uint8_t>;

inline void put_u8(bytes &b, int v) { b.push_back(uint8_t(v)); }
inline void put_u16(bytes &b, int v)
{
    b.push_back(uint8_t(v & 0xFF));
    b.push_back(uint8_t((v >> 8) & 0xFF));
}
inline void put_text(bytes &b, const std::string &text, bool zero = true)
{
    b.insert(b.end(), text.begin(), text.end());
    if (zero)
        b.push_back(0);
}

// The actor messages, through the client's dispatcher.
using qd_actor_messages::dispatch;

// ADD_NEW_ACTOR data, field by field as the message lays them out.
struct simple_actor_fields {
    int id = 5, x = 10, y = 12, buffs = 0, z_rot = 90, type = dummy_type, frame = 13, max_health = 40,
        cur_health = 30, kind = 2;
    std::string name = "Guard";
};
inline bytes simple_actor_message(const simple_actor_fields &f)
{
    bytes b;
    put_u16(b, f.id);
    put_u16(b, (f.x & 0x7FF) | ((f.buffs & 0x1F) << 11));
    put_u16(b, (f.y & 0x7FF) | (((f.buffs >> 5) & 0x1F) << 11));
    put_u16(b, ((f.buffs >> 10) & 0x1FF) << 7);
    put_u16(b, f.z_rot);
    put_u8(b, f.type);
    put_u8(b, f.frame);
    put_u16(b, f.max_health);
    put_u16(b, f.cur_health);
    put_u8(b, f.kind);
    put_text(b, f.name);
    return b;
}

// ADD_NEW_ENHANCED_ACTOR data with the scale, the attachment byte, the eyes and the neck.
struct enhanced_actor_fields {
    int id = 100, x = 24, y = 24, buffs = 0, z_rot = 0, type = human_type;
    int skin = 0, hair = 0, shirt = 1, pants = 0, boots = 0, head = 0, shield = 11, weapon = 0, cape = 30,
        helmet = 20, frame = 13, max_health = 50, cur_health = 50, kind = 1;
    std::string name = "Bob";
    int scale = 16384, attachment = 255, eyes = 0, neck = 0;
};
inline bytes enhanced_actor_message(const enhanced_actor_fields &f)
{
    bytes b;
    put_u16(b, f.id);
    put_u16(b, (f.x & 0x7FF) | ((f.buffs & 0x1F) << 11));
    put_u16(b, (f.y & 0x7FF) | (((f.buffs >> 5) & 0x1F) << 11));
    put_u16(b, ((f.buffs >> 10) & 0x1FF) << 7);
    put_u16(b, f.z_rot);
    put_u8(b, f.type);
    put_u8(b, 0);   // not used
    for (int row : {f.skin, f.hair, f.shirt, f.pants, f.boots, f.head, f.shield, f.weapon, f.cape, f.helmet})
        put_u8(b, row);
    put_u8(b, f.frame);
    put_u16(b, f.max_health);
    put_u16(b, f.cur_health);
    put_u8(b, f.kind);
    put_text(b, f.name);
    put_u16(b, f.scale);
    put_u8(b, f.attachment);
    put_u8(b, f.eyes);
    put_u8(b, f.neck);
    return b;
}

inline bytes commands(int actor_id, std::initializer_list<int> codes)
{
    bytes b;
    for (int code : codes) {
        put_u16(b, actor_id);
        put_u8(b, code);
    }
    return b;
}

// A copy of what an actor holds, read under the lock (the record itself must not outlive it).
template <typename F> auto with_actor(int id, F f)
{
    actor *a = nullptr;
    locked_list_token *token = lock_and_get_actor_from_id(id, &a);
    struct release {
        locked_list_token *t;
        ~release() { release_locked_actors_list(t); }
    } guard{token};
    return f(a);
}

inline bool actor_exists(int id)
{
    return with_actor(id, [](actor *a) { return a != nullptr; });
}

inline size_t actor_count()
{
    locked_list_token *token = get_locked_actors_list();
    size_t n = 0;
    for_each_actor(token, [](actor *, void *data, locked_list_token *) { ++*static_cast<size_t *>(data); }, &n);
    release_locked_actors_list(token);
    return n;
}

// The sample types and emotes loaded; the list empty; our id unknown; the clock at 100 s.
class ActorWorld : public SampleData {
protected:
    qd_test::RecordedClientMessages recorded_messages_;   // what the actors send instead of the connection

    void SetUp() override
    {
        SampleData::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        static const bool texts = [] {
            init_translatables();   // the logged and printed texts with their English defaults
            return true;
        }();
        (void)texts;
        // Texts over heads are wrapped in the chat font: the sample's bitmap fonts.
        static const bool fonts = quenvar_dovri::FontManager::get_instance().initialize();
        ASSERT_TRUE(fonts);
        ASSERT_EQ(init_actor_defs(), 1);
        read_emotes_defs();
        yourself = -1;
        destroy_all_actors();
        cur_time = 100000;
        max_fps = limit_fps = 0;
        clear_recorded_client_messages();
    }
    void TearDown() override
    {
        destroy_all_actors();
        yourself = -1;
        clear_recorded_client_messages();
        SampleData::TearDown();
    }

    // Runs the main loop's actor work for `ms` of time in steps of `step` ms: a frame each step and the
    // command tick whenever more than 60 ms have passed since the last one.
    void run_for(uint32_t ms, uint32_t step = 20)
    {
        for (uint32_t t = 0; t < ms; t += step) {
            cur_time += step;
            if (last_tick_ + 60 < cur_time) {
                locked_list_token *token = get_locked_actors_list();
                next_command(token);
                release_locked_actors_list(token);
                move_to_next_frame();
                last_tick_ = cur_time;
            }
            animate_actors();
        }
    }
    // The next animate_actors measures its time from now.
    void start_clock() { animate_actors(); last_tick_ = cur_time; }

    uint32_t last_tick_ = 0;
};

} // namespace qd_actors_test
