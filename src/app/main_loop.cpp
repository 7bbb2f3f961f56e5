/*
 * Drives the client in passes: each one dispatches window events, handles server messages within a
 * time budget, advances actors and game seconds, draws if a frame is due and then sleeps until
 * more work is near. A network thread started here shares the message queue and the flag that ends
 * the loop. The frame schedule both decides when to draw and bounds the sleep, so take_frame and
 * ticks_to_next_frame must agree on when a frame is due. The steps of a pass share cur_time, read
 * once after the events.
 */
#include "app/main_loop.h"

#include "actors/actors.h"
#include "actors/actors_list.h"
#include "app/events.h"
#include "app/frame.h"
#include "app/init.h"
#include "app/multiplayer.h"
#include "app/shutdown.h"
#include "character/new_character.h"
#include "character/session.h"
#include "character/stats.h"
#include "chat/chat.h"
#include "chat/console.h"
#include "chat/console_view.h"
#include "core/cache.h"
#include "core/loop_state.h"
#include "core/qdloggingwrapper.h"
#include "core/queue.h"
#include "game/opening.h"
#include "net/connection.h"
#include "session/login.h"
#include "render/camera.h"
#include "render/gl_init.h"
#include "render/lights.h"
#include "sky/weather.h"
#include "sound/sound.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "world/map.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

uint32_t last_frame_and_command_update = 0;
int in_main_event_loop = 0;

namespace {

constexpr uint32_t game_second_ms = 1000;
constexpr int last_game_second = 59;
constexpr int max_frame_rate = 1000;

// Read by the network thread, so written atomically.
int loop_done = 0;
still_frame login_picture;
uint32_t last_frame_ms = 0;   // how long the last frame took, its weather and animation included

void set_done(int value) { __atomic_store_n(&loop_done, value, __ATOMIC_RELEASE); }

void dispatch_events()
{
    __atomic_store_n(&in_main_event_loop, 1, __ATOMIC_RELAXED);
    SDL_Event event;
    // The flag is tested before each poll, so an event that ends the loop leaves the later ones in
    // the queue and none of them can set the flag back to 0.
    while (!loop_done && SDL_PollEvent(&event)) {
        login_picture.changed = true;
        set_done(HandleEvent(&event));
    }
    __atomic_store_n(&in_main_event_loop, 0, __ATOMIC_RELAXED);
}

} // namespace

void handle_server_messages(queue *message_queue)
{
    // As long as the last frame took to draw: a flood then halves the frame rate at worst, and a slow
    // renderer leaves the messages their share.
    const uint32_t budget = std::clamp(last_frame_ms, SERVER_MESSAGE_BUDGET_MS, MAX_SERVER_MESSAGE_BUDGET_MS);
    const uint32_t start = SDL_GetTicks();
    unsigned handled = 0;
    // The budget is a soft limit: a frame of 4 ms gives 10 ms and one of 250 ms gives 100 ms, but
    // at least four messages run before the clock is first looked at, and a slow message is never
    // cut short.
    while (server_message_record *record = take_server_message(message_queue)) {
        login_picture.changed = true;
        if (record->size == 0)
            quenvar_dovri::Connection::get_instance().report_disconnect(reinterpret_cast<const char *>(record->data));
        else
            process_message_from_server(record->data, static_cast<int>(record->size));
        // The clock is read every few messages only: most cost far less than reading it.
        if (++handled % SERVER_MESSAGE_BUDGET_STEP == 0 && SDL_GetTicks() - start >= budget)
            return;
    }
}

namespace {

void advance_actors()
{
    if (!have_a_map || !actor_tick_due(cur_time, last_frame_and_command_update))
        return;
    locked_list_token *actors = get_locked_actors_list();
    next_command(actors);
    release_locked_actors_list(actors);
    move_to_next_frame();
    // Set to the current tick rather than moved on by ACTOR_TICK_MS, so ticks missed in a long
    // pass are dropped: after 200 ms the actors still advance once.
    last_frame_and_command_update = cur_time;
}

frame_schedule frames;

void draw_frame_if_due()
{
    if (!take_frame(frames, cur_time, max_fps))
        return;
    // Has to come before draw_still_frame, so that a line added since the last check is drawn in
    // this frame. A skipped picture has still used up its place in the frame schedule, and the
    // half-second tasks then run without a drawing.
    note_display_lines(login_picture, get_total_nr_lines());
    if (!draw_still_frame(login_picture, cur_time, still_screen_interval())) {
        run_half_second_tasks();
        return;
    }
    const uint32_t start = SDL_GetTicks();
    weather_update();
    animate_actors();
    draw_scene();
    last_time = cur_time;
    last_frame_ms = SDL_GetTicks() - start;
}

} // namespace

namespace {

// Ticks from the schedule's origin to its frame number `frame` under `cap` (at most 1000 frames a second,
// so that two frames never fall into one tick).
uint32_t frame_offset(uint32_t frame, int cap)
{
    // The cap must be positive here, which both callers check first. The product is taken in 64
    // bits and rounded up: under a cap of 60, frames 1, 2, 3 and 60 fall at 17, 34, 50 and 1000
    // ticks.
    const uint64_t rate = static_cast<uint64_t>(std::min(cap, max_frame_rate));
    return static_cast<uint32_t>((static_cast<uint64_t>(frame) * game_second_ms + rate - 1) / rate);
}

} // namespace

bool take_frame(frame_schedule &schedule, uint32_t now, int cap)
{
    if (cap <= 0 || !schedule.started || cap != schedule.cap) {
        // Without a cap every pass draws; a new cap counts from this frame on.
        const bool due = cap <= 0 || !schedule.started || now - schedule.last >= frame_offset(1, cap);
        // When the frame is not due the old cap stays in the schedule, so the next pass takes this
        // branch again until the interval under the new cap has passed.
        if (due) {
            schedule = {now, now, 0, cap, true};
        }
        return due;
    }
    const uint32_t elapsed = now - schedule.origin;
    if (elapsed < frame_offset(schedule.frames + 1, cap))
        return false;
    // With a cap of 60 and no frames counted, a pass at 20 ticks counts as frame 1 and the next
    // stays due at 34, so small delays do not add up. A pass at 34 or later restarts the schedule.
    if (elapsed >= frame_offset(schedule.frames + 2, cap)) {
        // More than a frame behind: this frame starts the schedule again instead of a burst of catching up.
        schedule.origin = now;
        schedule.frames = 0;
    } else if (++schedule.frames >= static_cast<uint32_t>(std::min(cap, max_frame_rate))) {
        // A whole second of frames: move the origin on by it, so that the count stays small.
        schedule.origin += game_second_ms;
        // The last frame of a second falls exactly 1000 ticks after the origin, so moving the
        // origin by that much loses no fraction.
        schedule.frames = 0;
    }
    schedule.last = now;
    return true;
}

uint32_t ticks_to_next_frame(const frame_schedule &schedule, uint32_t now, int cap)
{
    if (cap <= 0 || !schedule.started)
        return 0;
    // Mirrors the changed-cap branch of take_frame, which measures from the last frame and not
    // from the origin.
    if (cap != schedule.cap)
        return ticks_until(now, schedule.last + frame_offset(1, cap));
    return ticks_until(now, schedule.origin + frame_offset(schedule.frames + 1, cap));
}

uint32_t still_screen_interval()
{
    if (have_a_map)
        return 0;
    if (get_show_window(login_root_win))
        return STILL_FRAME_MS;
    return get_show_window(opening_root_win) ? OPENING_STILL_FRAME_MS : 0;
}

void note_display_lines(still_frame &frame, int lines)
{
    if (lines != frame.lines)
        frame.changed = true;
    frame.lines = lines;
}

bool draw_still_frame(still_frame &frame, uint32_t now, uint32_t interval)
{
    // With an interval of 100 and the last drawing at 5000, an unchanged picture is skipped at
    // 5080 and drawn at 5100.
    if (interval != 0 && !frame.changed && now - frame.last_drawn < interval)
        return false;
    frame.changed = false;
    frame.last_drawn = now;
    return true;
}

uint32_t ticks_until(uint32_t now, uint32_t when)
{
    // Unsigned subtraction carries the result across the tick counter's wrap. From 1000 to 1016 it
    // is 16, while 990 gives a huge number and so counts as passed.
    const uint32_t ahead = when - now;
    // Past the half of the tick range the time lies behind us.
    return ahead > 0x7fffffffu ? 0 : ahead;
}

uint32_t pass_wait_ticks(const frame_schedule &schedule, uint32_t now)
{
    uint32_t wait = max_fps == 0 ? 0 : ticks_to_next_frame(schedule, now, max_fps);
    if (wait == 0)
        return 0;
    // The extra tick matches the strict comparison in actor_tick_due: after a tick at 1000 the
    // next is due at 1061, and waking at 1060 would find nothing to do.
    if (have_a_map)
        wait = std::min(wait, ticks_until(now, last_frame_and_command_update + ACTOR_TICK_MS + 1));
    // At second 59 catch_up_game_seconds stops moving next_second_time, which then falls into the
    // past. Counting it here would make the wait 0 and keep the loop spinning.
    if (real_game_second < last_game_second)
        wait = std::min(wait, ticks_until(now, next_second_time + 1));
    return std::min(wait, MAX_PASS_WAIT_MS);
}

void wait_for_event_or_timeout(uint32_t timeout)
{
    if (timeout == 0)
        return;
    // A null event leaves whatever arrives in the queue for the next pass's dispatch.
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<uint32_t>(timeout, 0x7fffffffu)));
}

bool actor_tick_due(uint32_t now, uint32_t last_tick)
{
    return last_tick + ACTOR_TICK_MS < now;
}

int catch_up_game_seconds(uint32_t now, int &game_second, uint32_t &next_second, void (*on_second)())
{
    if (!(next_second < now))
        return 0;
    int ran = 0;
    // The second is raised before the callback, which therefore sees the new value. From second 57
    // with the next due at 1000, a call at 3500 runs 58 and 59, returns 2 and leaves the next
    // second at 3000.
    while (game_second < last_game_second) {
        ++game_second;
        if (on_second != nullptr)
            on_second();
        ++ran;
        next_second += game_second_ms;
        if (!(next_second < now))
            break;
    }
    return ran;
}

void apply_window_visibility(bool hidden_or_minimised, bool shown_or_maximised)
{
    // Tested first because a minimised window can carry the shown flag as well.
    if (hidden_or_minimised) {
        max_fps = MINIMISED_MAX_FPS;
        return;
    }
    // The comparison with limit_fps makes this act only on a change, so repeated calls with a
    // visible window do not ask for the actors each time.
    if (shown_or_maximised && max_fps != limit_fps) {
        max_fps = limit_fps;
        if (!get_show_window(layout.newchar_root_win))
            update_all_actors(0);
    }
}

void check_minimised_or_restore_window()
{
    if (qd_gl_window == nullptr)
        return;
    uint32_t flags = SDL_GetWindowFlags(qd_gl_window);
    apply_window_visibility((flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0,
                            (flags & (SDL_WINDOW_SHOWN | SDL_WINDOW_MAXIMIZED)) != 0);
}

int start_rendering()
{
    queue *message_queue = nullptr;
    if (!queue_initialise(&message_queue))
        log_error(__FILE__, __LINE__, "no message queue: server messages cannot be received");
    set_done(0);
    // The network thread works through these pointers into this function's frame and the queue, so
    // start_rendering must not return while that thread still uses them. It is handed to shut_down
    // for that end of its life.
    message_thread_data thread_data = {message_queue, &loop_done};
    SDL_Thread *network_thread = nullptr;
    if (message_queue != nullptr) {
        network_thread = SDL_CreateThread(get_message_from_server, "NetworkThread", &thread_data);
        if (network_thread == nullptr)
            log_error(__FILE__, __LINE__, "cannot start the network thread: %s", SDL_GetError());
    }

    while (!loop_done) {
        dispatch_events();
        cur_time = SDL_GetTicks();
        update_session_distance();
        handle_server_messages(message_queue);
        continue_tls_handshake();
        my_tcp_flush();
        advance_actors();
        publish_own_place();
        catch_up_game_seconds(cur_time, real_game_second, next_second_time, new_second);
        weather_sound_control();
        sound_main_thread_pass(real_game_minute);
        draw_frame_if_due();
        run_pending_connect();
        run_pending_sound_state();
        if (cache_system != nullptr)
            cache_system_maint();
        // No wait follows an exit request or a pass that left messages queued. The clock is read
        // afresh for the wait, since drawing may have used up much of the time since cur_time.
        if (exit_now)
            set_done(1);
        else if (!loop_done && !server_messages_waiting(message_queue))
            wait_for_event_or_timeout(pass_wait_ticks(frames, SDL_GetTicks()));
    }

    shut_down(network_thread, message_queue);
    return 0;
}
