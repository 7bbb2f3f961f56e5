/*
 * Takes the client apart in one fixed sequence on the thread that calls shut_down. Other threads
 * are dealt with first: the network thread is joined, then the timers are removed and drained, so
 * the frees that follow need not share data with them. After that come the message queue, sound
 * and map, the interface modules, the scene together with SDL, and finally the memory tables and
 * the log. Several steps save data or use globals that later steps release, so moving one means
 * checking what it still reads.
 */
#include "app/shutdown.h"

#include "actors/actor_defs.h"
#include "actors/emotes.h"
#include "actors/actors.h"
#include "app/init.h"
#include "app/main_loop.h"
#include "books/dialogues.h"
#include "books/encyclopedia.h"
#include "books/questlog.h"
#include "books/rules.h"
#include "character/astrology.h"
#include "character/counters.h"
#include "character/stats.h"
#include "chat/buddy.h"
#include "chat/chat.h"
#include "chat/console.h"
#include "chat/text.h"
#include "chat/url.h"
#include "commands/invasion.h"
#include "commands/user_menus.h"
#include "core/cache.h"
#include "core/hash.h"
#include "core/qdfilewrapper.h"
#include "core/qdloggingwrapper.h"
#include "core/queue.h"
#include "eye_candy/eye_candy_wrapper.h"
#include "game/gamewin.h"
#include "game/hud.h"
#include "items/item_lists.h"
#include "items/manufacture.h"
#include "items/trade.h"
#include "net/connection.h"
#include "session/certificate_popup.h"
#include "session/login.h"
#include "net/servers.h"
#include "session/custom_update.h"
#include "session/update.h"
#include "options/character_options.h"
#include "options/qdconfig.h"
#include "options/translate.h"
#include "render/bbox_tree.h"
#include "render/gl_init.h"
#include "render/lights.h"
#include "render/shader.h"
#include "render/shadows.h"
#include "render/textures.h"
#include "ui/cursors.h"
#include "sky/particles.h"
#include "sky/skybox.h"
#include "sky/water.h"
#include "sound/sound.h"
#include "world/map.h"
#include "world/map_view.h"
#include "world/marks.h"
#include "world/objects.h"
#include "world/objects_2d.h"

#include <libxml/parser.h>

#include <cstdio>
#include <cstdlib>

namespace {

// A step of the shutdown: its line goes to the log before it runs.
void step(const char *text)
{
    // The text goes through "%s" so that a percent sign in it is never taken as a format
    // conversion. The file and line logged are those of this helper, not of the step's caller.
    log_info(__FILE__, __LINE__, "%s", text);
}

// SDL runs every timer callback on its one timer thread, one after the other, and never calls a removed
// timer again; once a callback added after the removal has run, no earlier callback is still running.
constexpr uint32_t drain_wait_ms = 1000;

uint32_t mark_drained(uint32_t, void *param)
{
    SDL_AtomicSet(static_cast<SDL_atomic_t *>(param), 1);
    // Zero tells SDL not to schedule the timer again, so a marker fires once.
    return 0;
}

// Call this only after the removals: the marker then runs behind any callback already in progress,
// and its flag proves that callback has returned. The wait is bounded, so a stuck callback delays
// the shutdown by about a second and leaves an error in the log.
void wait_for_timer_thread()
{
    // Static, not on this stack: a marker that fires while it is being cancelled after the wait still
    // has a flag to write to.
    static SDL_atomic_t drained;
    // The flag keeps its value between calls; without the reset, a second call would see the old 1
    // and not wait.
    SDL_AtomicSet(&drained, 0);
    SDL_TimerID marker = SDL_AddTimer(1, mark_drained, &drained);
    // SDL returns 0 when it cannot create the timer. No marker will ever fire then, so there is
    // nothing to wait for.
    if (marker == 0)
        return;
    uint32_t start = SDL_GetTicks();
    // The unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10
    // gives 32 ms.
    while (!SDL_AtomicGet(&drained) && SDL_GetTicks() - start < drain_wait_ms)
        SDL_Delay(1);
    if (!SDL_AtomicGet(&drained)) {
        SDL_RemoveTimer(marker);
        log_error(__FILE__, __LINE__, "the timer thread did not answer within %u ms", drain_wait_ms);
    }
}

// Adapts destroy_q3d to the untyped callback that a cache stores in free_item.
void destroy_q3d_item(void *object)
{
    destroy_q3d(static_cast<q3d_object *>(object));
}

void free_video_mode_names()
{
    for (video_mode_t &mode : video_modes) {
        std::free(mode.name);
        // Freeing a null pointer does nothing, so clearing the name makes a repeated call
        // harmless.
        mode.name = nullptr;
    }
}

void save_and_stop_sound()
{
    step("free_pm_log()");
    free_pm_log();
    step("save_local_date()");
    save_local_data();
    step("destroy_sound()");
    destroy_sound();
    step("clear_sound_data()");
    clear_sound_data();
    step("ec_destroy_all_effects()");
    ec_destroy_all_effects();
    if (have_a_map) {
        step("destroy_map()");
        destroy_map();
        step("free_buffers()");
        free_buffers();
    }
}

void free_subsystems()
{
    step("cleanup_dialogues()");
    cleanup_dialogues();
    step("passmngr_destroy()");
    passmngr_destroy();
    step("unload_questlog()");
    unload_questlog();
    step("save_item_lists()");
    save_item_lists();
    step("free_emotes()");
    free_emotes();
    step("free_actor_defs()");
    free_actor_defs();
    step("free_vars()");
    free_vars();
    step("cleanup_rules()");
    cleanup_rules();
    step("cleanup_floating_messages()");
    cleanup_floating_messages();
    step("cleanup_counters()");
    cleanup_counters();
    step("cleanup_chan_names()");
    cleanup_chan_names();
    step("cleanup_hud()");
    cleanup_hud();
    step("destroy_trade_log()");
    destroy_trade_log();
    step("destroy_invasion_window()");
    destroy_invasion_window();
    step("destroy_user_menus()");
    destroy_user_menus();
    step("destroy_all_root_windows()");
    destroy_all_root_windows();
}

void free_scene_and_sdl()
{
    step("end_particles()");
    end_particles();
    step("free_bbox_tree()");
    free_bbox_tree(main_bbox_tree);
    main_bbox_tree = nullptr;
    step("free_astro_buffer()");
    free_astro_buffer();
    step("free_translations()");
    free_translations();
    step("free_skybox()");
    free_skybox();
    step("SDL_QuitSubSystem(SDL_INIT_AUDIO)");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    step("SDL_QuitSubSystem(SDL_INIT_TIMER)");
    SDL_QuitSubSystem(SDL_INIT_TIMER);
    step("stopp_custom_update()");
    stopp_custom_update();
    step("clear_zip_archives()");
    clear_zip_archives();
    step("clean_update()");
    clean_update();
    step("cleanup_tcp()");
    cleanup_tcp();
    close_certificate_popup();
    if (use_frame_buffer) {
        step("free_reflection_framebuffer()");
        free_reflection_framebuffer();
    }
    free_water_buffers();
    step("cursors_cleanup()");
    cursors_cleanup();
    step("free_shaders()");
    free_shaders();
    step("gl_window_cleanup()");
    gl_window_cleanup();
    step("SDL_Quit()");
    // Ends whatever SDL still has running, video included, which is why the cursors and the window
    // are released before it.
    SDL_Quit();
}

void free_remaining()
{
    step("cleanup_mem()");
    cleanup_mem();
    step("xmlCleanupParser()");
    xmlCleanupParser();
    step("FreeXML()");
    FreeXML();
    step("Free servers list");
    free_servers();
    step("final_sound_exit()");
    final_sound_exit();
    step("exit_logging()");
    // Must stay last here, because step() itself writes to the log.
    exit_logging();
}

} // namespace

void remove_timers()
{
    step("SDL_RemoveTimer()");
    if (draw_scene_timer != 0)
        SDL_RemoveTimer(draw_scene_timer);
    // Zero stands for no timer, so a second call skips the removal.
    draw_scene_timer = 0;
    step("SDL_RemoveTimer()");
    if (misc_timer != 0)
        SDL_RemoveTimer(misc_timer);
    misc_timer = 0;
    // Removal stops future calls but does not wait for one in progress; the fast callback may
    // still be inside update_sound, holding the actors list's lock.
    wait_for_timer_thread();
}

void cleanup_mem()
{
    step("destroy_url_list()");
    destroy_url_list();
    step("history_destroy()");
    history_destroy();
    step("command_cleanup()");
    command_cleanup();
    step("destroy_buddy_queue()");
    destroy_buddy_queue();
    step("cleanup_manufacture()");
    cleanup_manufacture();
    step("cleanup_text_buffers()");
    cleanup_text_buffers();
    step("destroy_all_actors()");
    destroy_all_actors();
    free_near_actors();
    step("cleanup_lights()");
    cleanup_lights();
    step("destroy_all_2d_objects()");
    destroy_all_2d_objects();
    step("destroy_all_2d_object_defs()");
    destroy_all_2d_object_defs();
    step("destroy_all_3d_objects()");
    destroy_all_3d_objects();
    step("cache_delete()");
    // The cache holds untyped pointers, so the function that releases a q3d_object has to be in
    // place before the cache is deleted. The check guards only this write, for a cache that was
    // never created.
    if (cache_q3d != nullptr)
        cache_q3d->free_item = destroy_q3d_item;
    cache_delete(cache_q3d);
    cache_q3d = nullptr;
    step("free_texture_cache()");
    free_texture_cache();
    step("cache_delete()");
    cache_delete(cache_system);
    cache_system = nullptr;
    step("cleanup_mapinfo()");
    cleanup_mapinfo();
    step("destroy_hash_table()");
    destroy_hash_table(server_marks);
    server_marks = nullptr;
    step("video_modes[]");
    free_video_mode_names();
}

// Consumes both arguments: SDL_WaitThread invalidates the thread handle and the queue is
// destroyed, so the caller must use neither afterwards. A null thread skips the join.
void shut_down(SDL_Thread *network_thread, queue_t *message_queue)
{
    step("Client closing");
    step("SDL_WaitThread(network_thread)");
    // Blocks without a time limit, so the network thread must already be on its way out. Joining
    // it before the queue is destroyed means it can no longer touch the queue.
    if (network_thread != nullptr)
        SDL_WaitThread(network_thread, nullptr);
    // The timers go first: the fast one calls into sound and the slow one into the connection, both of
    // which are freed below.
    remove_timers();
    step("queue_destroy()");
    destroy_server_message_queue(message_queue);   // frees the messages still queued
    save_and_stop_sound();
    free_subsystems();
    free_scene_and_sdl();
    free_remaining();
    // Printed directly because the log is already closed; the flush pushes it out even when
    // standard output is a buffered pipe.
    std::fputs("Exit Complete\n", stdout);
    std::fflush(stdout);
}
