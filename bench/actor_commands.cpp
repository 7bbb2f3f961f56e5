// The actors' work of the main loop outside drawing, for 200 actors of the sample type, each with a full
// command queue of moves topped up at every command tick as the server would send them: per frame the
// animation step of every actor (speed factor, moves, turns, cal3d's mixer and skeleton, bounding box), and
// every 60 ms the command tick (starting the next commands) and the frame step. Against it the same
// 200 models advanced by cal3d alone, each with its bounding box. One iteration is one frame of 16 ms;
// each benchmark runs 1,000 frames. The target is under 1 ms per frame.
#include <benchmark/benchmark.h>

#include <cal3d/cal3d.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <libxml/parser.h>

#include "actors/actor_defs.h"
#include "actors/actors.h"
#include "actors/emotes.h"
#include "core/loop_state.h"
#include "core/qdpathwrapper.h"
#include "core/xmlcallbacks.h"

#include "support/bench_world.h"

namespace fs = std::filesystem;

namespace {

constexpr int ACTORS = 200;
constexpr int SAMPLE_TYPE = 10;   // the training dummy
constexpr uint32_t FRAME_MS = 16;
constexpr int FRAMES = 1000;
constexpr int FULL = MAX_CMD_QUEUE - 2;   // one below the size at which the queue overflows

struct sample_world {
    std::string home;

    sample_world()
    {
        home = bench_world::sample_home_or_abort().home;
        xmlInitParser();
        xml_register_qd_input_callbacks();
        use_animation_program = 0;
        if (init_actor_defs() != 1)
            std::abort();
    }
    ~sample_world()
    {
        destroy_all_actors();
        free_actor_defs();
        fs::remove_all(home);
    }
};

sample_world &world()
{
    static sample_world w;
    return w;
}

// ADD_NEW_ACTOR of a dummy at its own cell.
std::vector<unsigned char> new_actor(int id)
{
    const int x = 20 + (id % 20) * 4, y = 20 + (id / 20) * 4;
    return {uint8_t(id), uint8_t(id >> 8), uint8_t(x), uint8_t(x >> 8), uint8_t(y), uint8_t(y >> 8), 0, 0, 0, 0,
            SAMPLE_TYPE, 13, 40, 0, 40, 0, 2, 'd', 0};
}

// Moves round a square, as many as the queue has room for.
void top_up(actor *a, void *, locked_list_token *)
{
    static const uint8_t square[] = {MOVE_N, MOVE_E, MOVE_S, MOVE_W};
    int waiting = 0;
    while (waiting < MAX_CMD_QUEUE && a->command_queue[waiting] != 0)
        ++waiting;
    for (int k = waiting; k < FULL; ++k)
        add_command_to_actor_locked(a, nullptr, square[(a->actor_id + k) % 4]);
}

void BM_ActorsWithFullQueues(benchmark::State &state)
{
    world();
    destroy_all_actors();
    for (int id = 1; id <= ACTORS; ++id) {
        const std::vector<unsigned char> data = new_actor(id);
        add_actor_from_server(data.data(), int(data.size()));
    }
    cur_time = 100000;
    uint32_t last_tick = cur_time;
    animate_actors();   // the clock starts here
    {
        locked_list_token *token = get_locked_actors_list();
        for_each_actor(token, top_up, nullptr);
        release_locked_actors_list(token);
    }
    size_t commands_started = 0;
    for (auto _ : state) {
        cur_time += FRAME_MS;
        if (last_tick + 60 < cur_time) {
            locked_list_token *token = get_locked_actors_list();
            for_each_actor(token, top_up, nullptr);
            next_command(token);
            release_locked_actors_list(token);
            move_to_next_frame();
            last_tick = cur_time;
        }
        animate_actors();
    }
    locked_list_token *token = get_locked_actors_list();
    for_each_actor(
        token, [](actor *a, void *data, locked_list_token *) {
            *static_cast<size_t *>(data) += size_t(a->x_tile_pos != 0);
        },
        &commands_started);
    release_locked_actors_list(token);
    if (quenvar_dovri::LockedActorsList::size() != ACTORS)
        state.SkipWithError("actors were lost: the queues overflowed");
    state.counters["actors"] = double(ACTORS);
    destroy_all_actors();
}
BENCHMARK(BM_ActorsWithFullQueues)->Iterations(FRAMES)->Unit(benchmark::kMicrosecond);

// The baseline: cal3d alone advancing the same models by the same frame, each with its bounding box.
void BM_Cal3dUpdateOnly(benchmark::State &state)
{
    world();
    const actor_def &def = actors_defs[SAMPLE_TYPE];
    std::vector<actor> actors(ACTORS);
    for (int i = 0; i < ACTORS; ++i) {
        actors[size_t(i)].actor_type = SAMPLE_TYPE;
        actors[size_t(i)].calmodel = model_new(def.coremodel.get());
        model_attach_mesh(&actors[size_t(i)], def.shirt[0].mesh_index);
        actors[size_t(i)].calmodel->getMixer()->blendCycle(def.cal_frames[cal_actor_walk_frame].anim_index, 1.0f, 0.0f);
        actors[size_t(i)].calmodel->update(0.013f * float(i));
    }
    for (auto _ : state) {
        for (actor &a : actors) {
            a.calmodel->update(float(FRAME_MS) * 0.001f);
            build_actor_bounding_box(&a);
            benchmark::DoNotOptimize(a.bbox_max);
        }
    }
    for (actor &a : actors) {
        model_delete(a.calmodel);
        a.calmodel = nullptr;
    }
}
BENCHMARK(BM_Cal3dUpdateOnly)->Iterations(FRAMES)->Unit(benchmark::kMicrosecond);

} // namespace
