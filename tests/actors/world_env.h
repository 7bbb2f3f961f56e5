// The actors-in-the-world tests: the sample actor types loaded, an empty actors list before and after each
// test, a clock the test moves, and the server messages as the dispatcher hands them over.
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

// What the dispatcher does with the actor messages: the minimum data length of each type and the calls it
// makes. (The dispatcher itself belongs to the connection.)
inline void dispatch(int type, const bytes &data)
{
    const int p = int(data.size());
    const uint8_t *d = data.data();
    auto i16 = [&](int at) { return int(int16_t(uint16_t(d[at] | (d[at + 1] << 8)))); };
    auto u16 = [&](int at) { return int(uint16_t(d[at] | (d[at + 1] << 8))); };
    switch (type) {
    case 1:   // ADD_NEW_ACTOR
        if (p >= 15)
            add_actor_from_server(d, p);
        break;
    case 2:   // ADD_ACTOR_COMMAND
        for (int at = 0; at + 3 <= p; at += 3)
            add_command_to_actor(i16(at), d[at + 2]);
        break;
    case 3:   // YOU_ARE
        if (p >= 2) {
            yourself = i16(0);
            set_self();
        }
        break;
    case 6:   // REMOVE_ACTORS
        for (int at = 0; at + 2 <= p; at += 2)
            remove_and_destroy_actor_from_list(i16(at));
        break;
    case 9:   // DESTROY_ALL_ACTORS
        destroy_all_actors();
        break;
    case 47:   // GET_ACTOR_DAMAGE
        for (int at = 0; at + 4 <= p; at += 4)
            get_actor_damage(u16(at), u16(at + 2));
        break;
    case 48:   // GET_ACTOR_HEAL
        for (int at = 0; at + 4 <= p; at += 4)
            get_actor_heal(u16(at), u16(at + 2));
        break;
    case 51:   // ADD_NEW_ENHANCED_ACTOR
        if (p >= 30)
            add_enhanced_actor_from_server(d, p);
        break;
    case 52:   // ACTOR_WEAR_ITEM
        if (p >= 4)
            actor_wear_item(u16(0), d[2], d[3]);
        break;
    case 53:   // ACTOR_UNWEAR_ITEM
        if (p >= 3)
            unwear_item_from_actor(u16(0), d[2]);
        break;
    case 58:   // NPC_SAY_OVERTEXT
        if (p >= 3) {
            const std::string text(reinterpret_cast<const char *>(d + 2), size_t(std::min(p - 2, 1023)));
            add_displayed_text_to_actor_id(u16(0), text.c_str());
        }
        break;
    case 73:   // GET_ACTOR_HEALTH
        if (p >= 4)
            get_actor_health(u16(0), u16(2));
        break;
    default:
        break;
    }
}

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
