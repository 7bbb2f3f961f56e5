// A walk planned by the pathfinder, end to end: the local game server runs as a process on the sample data,
// and the client's own subsystems in this process connect to it, log in, load the map it names and take
// its actors; a left click, handed to the window manager, falls on the full-screen map at a tile sixteen
// cells away; the walking timer's steps go out as MOVE_TO, the server walks our actor, its moves come back
// and the walk ends next to the tile. The server's log shows every MOVE_TO it took.
#include "client_env.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <libxml/parser.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "actors/actor_defs.h"
#include "actors/actors.h"
#include "actors/cal.h"
#include "app/events.h"
#include "app/main_loop.h"
#include "core/asc.h"
#include "core/cache.h"
#include "core/qdpathwrapper.h"
#include "core/queue.h"
#include "core/xmlcallbacks.h"
#include "net/connection.h"
#include "session/login.h"
#include "options/translate.h"
#include "render/bbox_tree.h"
#include "render/gl_init.h"
#include "render/textures.h"
#include "support/files_env.h"
#include "support/scoped_override.h"
#include "ui/font.h"
#include "ui/named_colours.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "world/map.h"
#include "game/mapwin.h"
#include "world/objects.h"
#include "world/objects_2d.h"
#include "world/pathfinder.h"

namespace {

using namespace qd_e2e;

uint32_t compact_model(void *object) { return free_q3d_va(static_cast<q3d_object *>(object)); }

// What start-up makes before the first server message, on the sample data folder.
void start_client_subsystems(const std::string &data)
{
    safe_strncpy(datadir, (data + "/").c_str(), sizeof datadir);
    init_translatables();
    xmlInitParser();
    xml_register_qd_input_callbacks();
    if (cache_system == nullptr)
        cache_system_init(32);
    init_texture_cache();
    cache_q3d = cache_init("Q3d cache", 1500, nullptr);
    cache_set_compact(cache_q3d, compact_model);
    main_bbox_tree = build_bbox_tree();
    quenvar_dovri::FontManager::get_instance().initialize();
    init_named_colours();
    clear_actors_defs();
    init_actor_defs();
    read_mapinfo();
}

void stop_client_subsystems()
{
    destroy_all_actors();
    destroy_map();
    destroy_all_2d_object_defs();
    cache_q3d->free_item = [](void *object) { destroy_q3d(static_cast<q3d_object *>(object)); };
    cache_delete(cache_q3d);
    cache_q3d = nullptr;
    free_bbox_tree(main_bbox_tree);
    main_bbox_tree = nullptr;
    free_texture_cache();
    cleanup_mapinfo();
}

// The network thread and the main loop's passes: events, server messages, the actor tick, the frame's
// animation step, the flush.
class client_loop {
public:
    bool start()
    {
        if (queue_initialise(&queue_) != 1)
            return false;
        data_ = {queue_, &done_};
        thread_ = SDL_CreateThread(get_message_from_server, "NetworkThread", &data_);
        return thread_ != nullptr;
    }
    ~client_loop()
    {
        if (thread_ != nullptr) {
            __atomic_store_n(&done_, 1, __ATOMIC_RELEASE);
            SDL_WaitThread(thread_, nullptr);
        }
        if (queue_ != nullptr)
            destroy_server_message_queue(queue_);
    }
    void pass()
    {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            HandleEvent(&event);
        cur_time = SDL_GetTicks();
        handle_server_messages(queue_);
        if (have_a_map && actor_tick_due(cur_time, last_frame_and_command_update)) {
            locked_list_token *actors = get_locked_actors_list();
            next_command(actors);
            release_locked_actors_list(actors);
            move_to_next_frame();
            last_frame_and_command_update = cur_time;
        }
        animate_actors();   // the frame's step, which moves the actors along their commands
        my_tcp_flush();
    }
    bool pass_until(const std::function<bool()> &done, int milliseconds)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < until) {
            pass();
            if (done())
                return true;
            SDL_Delay(5);
        }
        return false;
    }

private:
    queue_t *queue_ = nullptr;
    int done_ = 0;
    message_thread_data data_{};
    SDL_Thread *thread_ = nullptr;
};

bool own_cell(int &x, int &y) { return self_tile_position(&x, &y) == 1; }

// The cells of the MOVE_TO lines in the server's log, in order.
std::vector<std::pair<int, int>> move_tos(const std::string &log)
{
    std::vector<std::pair<int, int>> cells;
    static const std::regex line("MOVE_TO ([0-9]+),([0-9]+)\n");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        cells.emplace_back(std::stoi((*it)[1]), std::stoi((*it)[2]));
    return cells;
}

} // namespace

TEST(Walk, AClickOnTheMapWalksOurActorThereAndTheServerSeesTheSteps)
{
    if (qd_test::temp_base_folder().empty())
        GTEST_SKIP() << "the per-user folder was fixed outside the temporary folder";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_TIMER), 0) << SDL_GetError();
    qd_test::TempDir home;
    const std::string data = home.path() + "/data";
    ASSERT_EQ(write_sample_data(data), "");
    server_process server;
    ASSERT_TRUE(start_server(data, home, server)) << qd_test::read_file(home.file("server_err.txt"));
    const std::string saved_datadir = datadir;
    start_client_subsystems(data);
    const qd_test::scoped_override saved_hooks{connection_hooks};
    connection_hooks.draw_scene = [] {};

    {
        client_loop loop;
        ASSERT_TRUE(loop.start());
        set_username("tester");
        set_password("sample");
        connection_set_server("127.0.0.1", server.port, 0);
        connect_to_server();
        send_login_info();
        int x = 0, y = 0;
        ASSERT_TRUE(loop.pass_until([&] { return have_a_map && own_cell(x, y); }, 20000))
            << qd_test::read_file(home.file("server_err.txt"));
        EXPECT_STREQ(map_file_name, "./maps/sample.qdm");
        EXPECT_EQ(x, 24);
        EXPECT_EQ(y, 24);

        // The full-screen map of 640 x 480 less the HUD's margins, and a click on the cell (40, 30).
        window_width = 640;
        window_height = 480;
        create_map_root_window(window_width, window_height);
        ASSERT_EQ(switch_to_game_map(), 1);
        show_window(layout.map_root_win);
        const int target_x = 40, target_y = 30;
        map_view_point(target_x, target_y, tile_map_size_x, tile_map_size_y, &mouse_x, &mouse_y);
        int cx = -1, cy = -1;
        ASSERT_EQ(pf_get_mouse_position(mouse_x, mouse_y, &cx, &cy), 1);
        ASSERT_EQ(cx, target_x);
        ASSERT_EQ(cy, target_y);
        left_click = 1;
        EXPECT_EQ(click_in_windows(mouse_x, mouse_y, CLICK_LEFT), layout.map_root_win);
        left_click = 0;
        ASSERT_EQ(pf_follow_path, 1) << "the click planned a walk";

        const bool arrived = loop.pass_until(
            [&] {
                return own_cell(x, y) && std::abs(x - target_x) <= 1 && std::abs(y - target_y) <= 1 && !pf_follow_path;
            },
            30000);
        EXPECT_TRUE(arrived) << "our actor stands at " << x << "," << y << ", walking " << pf_follow_path;

        const std::vector<std::pair<int, int>> steps = move_tos(qd_test::read_file(home.file("server_err.txt")));
        ASSERT_GE(steps.size(), 2u) << qd_test::read_file(home.file("server_err.txt"));
        // The first step lies 10 to 12 cells along the path: as the server walks, diagonal moves first.
        const int first = std::max(std::abs(steps[0].first - 24), std::abs(steps[0].second - 24));
        EXPECT_GE(first, 6) << steps[0].first << "," << steps[0].second;
        EXPECT_LE(first, 12) << steps[0].first << "," << steps[0].second;
        EXPECT_LE(std::abs(steps.back().first - target_x), 1) << "the last step goes to the destination";
        EXPECT_LE(std::abs(steps.back().second - target_y), 1);

        destroy_window(layout.map_root_win);
        layout.map_root_win = -1;
        set_id_MW(21, -1);
        pf_destroy_path();
        cleanup_tcp();
    }
    stop_client_subsystems();
    safe_strncpy(datadir, saved_datadir.c_str(), sizeof datadir);
}
