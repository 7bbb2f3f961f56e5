#include "app/timers.h"

#include "app/events.h"
#include "app/main_loop.h"
#include "actors/actors.h"
#include "books/rules.h"
#include "items/items.h"
#include "net/connection.h"
#include "session/update.h"
#include "sky/water.h"
#include "sound/sound.h"
#include "world/map.h"

#include <SDL.h>
#include <algorithm>
#include <vector>

uint32_t my_timer_clock = 0;
int normal_animation_timer = 0;
int normal_animation_loop_count = 2;

namespace {

constexpr int min_animation_loop_count = 2;
constexpr int64_t min_fast_interval_ms = 10;
constexpr float water_step_u = 0.0004f;
constexpr float water_step_v = 0.0002f;

void post_user_event(int code)
{
    SDL_Event event = {};
    event.type = SDL_USEREVENT;
    event.user.code = code;
    SDL_PushEvent(&event);
}

// The sound update with what it needs of the world: our actor as the listener and the actors that carry an
// animation sound, read under the actors list's lock, which the update keeps while it writes their sounds.
void update_sound_of_world(int interval)
{
    static std::vector<sound_actor> carriers;   // the timer thread's alone
    carriers.clear();
    sound_listener listener;
    listener.connected = is_disconnected() ? 0 : 1;
    locked_list_token *token = get_locked_actors_list();
    if (const actor *self = get_self(token)) {
        listener.have_actor = 1;
        listener.x = static_cast<int>(self->x_pos * 2.0);
        listener.y = static_cast<int>(self->y_pos * 2.0);
        listener.z_rot = self->z_rot;
    }
    for_each_actor(
        token,
        [](actor *a, void *, locked_list_token *) {
            if (a->cur_anim_sound != 0)
                carriers.push_back(sound_view_of(a));
        },
        nullptr);
    // The active spells are the main thread's: their sounds start again there, from the event.
    if (update_sound(interval, listener, carriers) != 0)
        post_user_event(EVENT_RESTART_SPELL_SOUNDS);
    release_locked_actors_list(token);
}

} // namespace

void reset_timer_state()
{
    my_timer_clock = 0;
    normal_animation_timer = 0;
    normal_animation_loop_count = min_animation_loop_count;
}

uint32_t fast_timer_step(uint32_t interval, uint32_t now)
{
    update_sound_of_world(static_cast<int>(interval));
    update_item_sound(static_cast<int>(interval));

    my_timer_clock = my_timer_clock == 0 ? now : my_timer_clock + FAST_TIMER_CADENCE_MS;

    if (normal_animation_timer > normal_animation_loop_count && have_a_map) {
        normal_animation_timer = 0;
        post_user_event(EVENT_UPDATE_PARTICLES);
        water_movement_u += water_step_u;
        water_movement_v += water_step_v;
    }
    ++normal_animation_timer;

    // A main thread busy with events gets particle updates less often.
    if (__atomic_load_n(&in_main_event_loop, __ATOMIC_RELAXED))
        ++normal_animation_loop_count;
    else if (normal_animation_loop_count > min_animation_loop_count)
        --normal_animation_loop_count;

    int64_t next = static_cast<int64_t>(my_timer_clock) + FAST_TIMER_CADENCE_MS - static_cast<int64_t>(now);
    return static_cast<uint32_t>(std::max(next, min_fast_interval_ms));
}

uint32_t my_timer(uint32_t interval, void *)
{
    return fast_timer_step(interval, SDL_GetTicks());
}

namespace {

// One less where above 0, against a main thread that may set the countdown meanwhile.
void count_down(std::atomic<int> &counter)
{
    int value = counter.load(std::memory_order_relaxed);
    while (value > 0 && !counter.compare_exchange_weak(value, value - 1, std::memory_order_relaxed))
        ;
}

} // namespace

uint32_t check_misc(uint32_t, void *)
{
    check_heart_beat();
    check_encryption_answer();
    count_down(countdown);
    count_down(update_countdown);
    return MISC_TIMER_MS;
}
