/*
 * Runs one pass of the client's frame, from a snapshot of the world to the buffer swap and the
 * periodic work after it. draw_scene first gathers map, sky and own-actor state into a frame_view,
 * so what draws later reads one set of values through current_frame_view. Steps that touch GL are
 * skipped when there is no GL window, while counting, missile movement and the half-second tasks
 * still run. The frame counter and the half-second clock keep their state in function statics, so
 * they belong to one thread.
 */
#include "app/frame.h"

#include "actors/actors.h"
#include "app/main_loop.h"
#include "app/qdconfig_handlers.h"
#include "character/active_spells.h"
#include "character/counters.h"
#include "character/spells.h"
#include "character/stats.h"
#include "chat/console.h"
#include "commands/invasion.h"
#include "core/loop_state.h"
#include "eye_candy/eye_candy_wrapper.h"
#include "game/gamewin.h"
#include "game/hud.h"
#include "items/items.h"
#include "net/connection.h"
#include "net/protocol.h"
#include "render/camera.h"
#include "render/cluster.h"
#include "render/frame_view.h"
#include "render/frustum.h"
#include "render/lights.h"
#include "render/textures.h"
#include "render/gl_init.h"
#include "ui/cursors.h"
#include "sky/skybox.h"
#include "sky/water.h"
#include "sky/weather.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "world/map.h"
#include "world/map_io.h"
#include "world/marks.h"
#include "world/missiles.h"
#include "world/objects.h"
#include "world/objects_2d.h"
#include "world/tiles.h"

#include <GL/gl.h>
#include <algorithm>
#include <SDL.h>

#include <algorithm>

namespace {

constexpr uint32_t half_second_ms = 500;

void view_of_map(frame_view &view)
{
    view.map_tiles_x = tile_map_size_x;
    view.map_tiles_y = tile_map_size_y;
    view.water_tiles_extension = water_tiles_extension;
    view.map_ambient[0] = ambient_r;
    view.map_ambient[1] = ambient_g;
    view.map_ambient[2] = ambient_b;
}

void view_of_sky(frame_view &view)
{
    std::copy(skybox_light_ambient_color, skybox_light_ambient_color + 4, view.sky_ambient);
    std::copy(skybox_light_diffuse_color, skybox_light_diffuse_color + 4, view.sky_diffuse);
    view.lightning_falling = lightning_falling != 0;
    std::copy(lightning_position, lightning_position + 4, view.lightning_position);
    std::copy(lightning_ambient_color, lightning_ambient_color + 4, view.lightning_ambient);
    view.fog_on = use_fog != 0;
    view.far_reflection_plane = far_reflection_plane;
}

// Only the first-person view needs the head, which costs a bone lookup.
void view_of_own_actor(frame_view &view)
{
    // A null head pointer tells the copy to skip the bone lookup; have_head below is therefore
    // true only when the actor was found and a head was asked for.
    view.have_self = copy_own_actor_view(&view.self, &view.self_cluster, first_person ? view.self_head : nullptr);
    view.have_head = view.have_self && first_person;
    view.mouse_look = have_mouse != 0;
    view.own_mana_known = true;
    view.own_mana = your_info.ethereal_points.cur;
    view.own_max_mana = your_info.ethereal_points.base;
    view.own_food = your_info.food_level;
    view.own_max_food = max_food_level;
}

frame_view view_of_this_frame()
{
    frame_view view;
    view_of_map(view);
    view_of_sky(view);
    view_of_own_actor(view);
    return view;
}

views_shown views_of_this_frame()
{
    views_shown v;
    v.game_shown = get_show_window(layout.game_root_win) != 0;
    v.game_draws = game_view_drawn();
    v.console_shown = get_show_window(get_id_MW(MW_CONSOLE)) != 0;
    v.map_shown = get_show_window(get_id_MW(MW_MAP)) != 0;
    return v;
}

// The frame rate over the last five whole seconds (fewer at the start), in steps of a second.
void count_frame(uint32_t now)
{
    static struct {
        uint32_t second_start = 0;
        int frames = 0;
        int per_second[5] = {};
        int seconds = 0;
        int next = 0;
    } c;
    // Zero stands for "not started", so the first nonzero time opens the first period.
    if (c.second_start == 0)
        c.second_start = now;
    ++c.frames;
    // Unsigned subtraction keeps the elapsed time right even when the tick counter wraps past its
    // maximum.
    if (now - c.second_start < 1000)
        return;
    c.per_second[c.next] = c.frames;
    c.next = (c.next + 1) % 5;
    c.seconds = std::min(c.seconds + 1, 5);
    c.frames = 0;
    c.second_start = now;
    int sum = 0;
    // Until the ring is full, the filled slots are the first c.seconds ones. Two periods of 60 and
    // 50 frames give sum 110 and an average of 55; from the fifth period on all slots count, and
    // the oldest is overwritten next.
    for (int i = 0; i < c.seconds; ++i)
        sum += c.per_second[i];
    fps_average = float(sum) / float(c.seconds);
}

// At most one thing is drawn, the first match winning: a dragged item, then an item being used,
// then a storage item. An index of -1 means none.
void draw_dragged_thing()
{
    if (item_dragged != -1)
        drag_item(item_dragged, 0, 0);
    else if (use_item != -1 && current_cursor == CURSOR_USE_WITEM)
        drag_item(use_item, 0, cursor_scale_factor <= 1 ? 1 : 0);
    else if (storage_item_dragged != -1)
        drag_item(storage_item_dragged, 1, 0);
}

} // namespace

bool a_view_moves_the_missiles(const views_shown &v)
{
    return (v.game_shown && v.game_draws) || v.console_shown || v.map_shown;
}

// The comparison is strict and missed runs are not caught up. With a first call at 1000, a call at
// 1500 is not due, one at 1501 is, and the next can be due from 2002 on.
bool half_second_clock::due(uint32_t now)
{
    if (!started_) {
        started_ = true;
        last_run_ = now;
        return false;
    }
    if (now - last_run_ <= half_second_ms)
        return false;
    last_run_ = now;
    return true;
}

void run_half_second_tasks()
{
    // One clock serves every caller, so a pass without a frame and a drawn frame share the same
    // interval and do not run the tasks twice within it.
    static half_second_clock clock;
    if (!clock.due(SDL_GetTicks()))
        return;
    check_harvesting_effect(now_harvesting() != 0);
    auto_save_local_and_server(self_is_fighting());
    check_afk_state();
    update_hud_timer();
    check_then_do_buff_duration_request();
    check_if_testing_server_connection();
    used_item_counter_timer();
    check_minimised_or_restore_window();
    check_for_windows_autoscale();
    check_for_config_window_scale();
}

void turn_after_mouse_look(const frame_view &view)
{
    constexpr float turn_request_angle = 35.0f;
    if (!view.mouse_look || (view.have_self && view.self.moving))
        return;
    // Positive angles turn left and negative ones right: 36 sends TURN_LEFT, -36 sends TURN_RIGHT,
    // and exactly 35 sends nothing.
    const float aside = view_angle_off_facing();
    if (aside > turn_request_angle) {
        const unsigned char turn = client_msg::TURN_LEFT;
        my_tcp_send(&turn, 1);
    } else if (aside < -turn_request_angle) {
        const unsigned char turn = client_msg::TURN_RIGHT;
        my_tcp_send(&turn, 1);
    }
}

void draw_scene()
{
    // Must come before any drawing and before turn_after_mouse_look, which are handed this frame's
    // values rather than the last frame's.
    set_frame_view(view_of_this_frame());
    if (qd_gl_window != nullptr) {
        glClearColor(skybox_fog_color[0], skybox_fog_color[1], skybox_fog_color[2], 0.0f);
        // Depth and stencil share one buffer: clearing only the depth half makes the driver keep the
        // stencil bits, a read and a write of every pixel instead of a fast clear.
        GLbitfield clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
        if (have_stencil)
            clear |= GL_STENCIL_BUFFER_BIT;
        glClear(clear);
        note_frame_clear();
    }
    if (!have_display) {
        new_zoom_level = zoom_level;
        hide_moved_hud_windows();
    }
    count_frame(SDL_GetTicks());
    // Without a GL window display_windows is not called below, so even a shown view would not move
    // the missiles and the frame has to do it.
    if (qd_gl_window == nullptr || !a_view_moves_the_missiles(views_of_this_frame())) {
        missiles_update();
        ec_idle();
    }
    // The view turned by the mouse in the last frame turns our actor after it.
    if (get_show_window(layout.game_root_win))
        turn_after_mouse_look(current_frame_view());
    if (qd_gl_window != nullptr) {
        glLoadIdentity();
        Enter2DMode();
        display_windows(1);
        // The current colour is GL state that the windows may have changed; white keeps the
        // dragged item's texture untinted. Drawing it after the windows puts it on top of them.
        glColor3f(1.0f, 1.0f, 1.0f);
        draw_dragged_thing();
        draw_special_cursors();
        Leave2DMode();
    }
    // A cursor request is used up here: -1 means none, so a window that wants its cursor kept has
    // to ask again for the next frame.
    if (qdwin_mouse >= 0) {
        if (qdwin_mouse != current_cursor)
            change_cursor(qdwin_mouse);
        qdwin_mouse = -1;
    }
    if (qd_gl_window != nullptr)
        SDL_GL_SwapWindow(qd_gl_window);
    take_frame_clear();   // the note holds for this frame only: a view drawn outside a frame clears for itself
    update_play_invasion_window();
    run_half_second_tasks();
    // The delay applies once and comes after the swap, so the finished frame is already handed
    // over while the client sleeps.
    if (draw_delay != 0) {
        SDL_Delay(static_cast<uint32_t>(draw_delay));
        draw_delay = 0;
    }
}
