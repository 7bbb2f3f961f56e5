// The logged-in frame as a player sees it: the client's own frame (draw_scene, with the actor ticks and the
// animation of the main loop) over the sample island of the local server's world -- our player and four
// more at the meeting point, the guard, the merchant and the wanderer, the archer with bow and quiver
// shooting at the guard -- seen from the camera over our actor, in an 800 x 600 window with the client's
// buffers and the anisotropy the client chooses for the driver. Beside it a plain program draws the same
// triangles with the same texture state: the terrain quads the frame drew, from a buffer object with the
// same generated coordinates and textures; the same 3D objects from their own buffer objects with ranged
// draws and their textures and alpha tests; the same actors' meshes skinned by the same vertex program
// from their types' buffers, with their textures; no culling, sorting or state tracking, the matrices
// taken once. The two draw in turn, frame by frame, so that the shared machine's load falls on both alike;
// each ends with the swap and glFinish. Counters: each side's milliseconds and primitives per frame (the
// frame's are a few more: names, health bars, the arrow) and the ratio of the frame's time to the plain
// program's (target: at most 1.5); the argument 16 puts that anisotropy on every texture drawn (what the
// client chose before it capped software renderers). Needs a display (run under Xvfb when there is none).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <cal3d/cal3d.h>
#include <libxml/parser.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "actors/actor_banner.h"
#include "actors/actors.h"
#include "actors/actors_list.h"
#include "actors/gpu_skinning.h"
#include "app/frame.h"
#include "app/multiplayer.h"
#include "app/hooks.h"
#include "chat/text.h"
#include "game/gamewin.h"
#include "core/cache.h"
#include "core/loop_state.h"
#include "core/qdpathwrapper.h"
#include "core/xmlcallbacks.h"
#include "options/translate.h"
#include "render/bbox_tree.h"
#include "render/actor_textures.h"
#include "render/camera.h"
#include "render/gl_init.h"
#include "render/lights.h"
#include "render/load_gl_extensions.h"
#include "render/screenshot.h"
#include "render/shadows.h"
#include "render/textures.h"
#include "ui/font.h"
#include "ui/named_colours.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "world/map.h"
#include "world/map_io.h"
#include "world/missiles.h"
#include "world/objects.h"
#include "world/tiles.h"

#include "support/bench_world.h"

namespace {

constexpr int WIDTH = 800, HEIGHT = 600;
constexpr uint32_t FRAME_MS = 16;
constexpr int HUMAN = 1, DUMMY = 10;

using bytes = std::vector<uint8_t>;

void put_u16(bytes &b, int v)
{
    b.push_back(uint8_t(v & 0xFF));
    b.push_back(uint8_t((v >> 8) & 0xFF));
}

void put_text(bytes &b, const std::string &text)
{
    b.insert(b.end(), text.begin(), text.end());
    b.push_back(0);
}

// A server message through the client's dispatcher.
void dispatch(int type, const bytes &data)
{
    bytes message{uint8_t(type), uint8_t((data.size() + 1) & 0xFF), uint8_t((data.size() + 1) >> 8)};
    message.insert(message.end(), data.begin(), data.end());
    process_message_from_server(message.data(), int(message.size()));
}

// ADD_NEW_ACTOR, standing.
void add_actor(int id, int x, int y, int rotation, int type, int kind, const std::string &name)
{
    bytes b;
    put_u16(b, id);
    put_u16(b, x);
    put_u16(b, y);
    put_u16(b, 0);
    put_u16(b, rotation);
    b.push_back(uint8_t(type));
    b.push_back(13);   // standing
    put_u16(b, 50);
    put_u16(b, 50);
    b.push_back(uint8_t(kind));
    put_text(b, name);
    dispatch(1, b);
}

// ADD_NEW_ENHANCED_ACTOR of the archer: the sample human with its shirt, quiver and bow.
void add_archer(int id, int x, int y)
{
    bytes b;
    put_u16(b, id);
    put_u16(b, x);
    put_u16(b, y);
    put_u16(b, 0);
    put_u16(b, 90);
    b.push_back(HUMAN);
    b.push_back(0);
    for (int row : {1, 0, 1, 0, 0, 0, 1, 2, 30, 20})   // skin .. helmet; 30 and 20: no cape, no helmet
        b.push_back(uint8_t(row));
    b.push_back(13);
    put_u16(b, 60);
    put_u16(b, 60);
    b.push_back(2);
    put_text(b, "Archer");
    put_u16(b, 16384);
    b.push_back(255);
    b.push_back(0);
    b.push_back(0);
    dispatch(51, b);
}

struct live_scene {
    SDL_Window *window = nullptr;
    bool ok = false;
    std::string why;
    uint32_t last_tick = 0, next_shot = 0;

    live_scene()
    {
        const std::string data = bench_world::make_sample_home(why).data;
        if (data.empty())
            return;
        if (chdir(data.c_str()) != 0) {
            why = "no sample data folder";
            return;
        }
        install_hooks();
        init_translatables();
        xmlInitParser();
        xml_register_qd_input_callbacks();
        // The client's window, buffers and GL state, at the option's default mode (800 x 600).
        full_screen = 0;
        video_mode = 4;
        init_video();
        window = qd_gl_window;
        if (window == nullptr || window_width != WIDTH || window_height != HEIGHT) {
            why = "no 800 x 600 window";
            return;
        }
        SDL_GL_SetSwapInterval(0);
        init_gl_extensions();   // the anisotropy as the client chooses it
        bench_world::start_world_caches();
        if (!initialize_fonts()) {
            why = "no fonts";
            return;
        }
        init_named_colours();
        if (!bench_world::load_skinned_actor_data(why))
            return;
        // The game window draws the world, as after the log-in.
        init_text_buffers();
        create_game_root_window(WIDTH, HEIGHT);
        show_window(layout.game_root_win);
        load_map_tiles();
        change_map("./maps/sample.qdm");
        if (!have_a_map || locked_to_console) {
            why = "the sample map did not load";
            return;
        }
        // The local server's world at log-in: who we are, its characters, the players, the archer.
        dispatch(3, bytes{100, 0});   // YOU_ARE
        add_actor(1, 20, 20, 0, DUMMY, 2, "Guard");
        add_actor(2, 30, 22, 90, DUMMY, 2, "Merchant");
        add_actor(3, 24, 32, 180, DUMMY, 2, "Wanderer");
        for (int k = 0; k < 4; ++k)
            add_actor(101 + k, 22 + 2 * k, 26, 45 * k, HUMAN, 1, "Player " + std::to_string(k + 1));
        add_actor(100, 24, 24, 0, HUMAN, 1, "tester");
        add_archer(99, 16, 24);
        set_self();
        view_names = view_health_bar = 1;
        // The camera behind and above us, as a player leaves it.
        first_person = 0;
        zoom_level = new_zoom_level = 4.0f;
        rx = -50.0f;
        rz = 20.0f;
        cur_time = 100000;
        last_tick = cur_time;
        next_shot = cur_time;
        animate_actors();
        for (int k = 0; k < 10; ++k)
            frame();
        ok = have_self() != 0;
        if (!ok)
            why = "our actor is not there";
    }

    // One pass of the main loop that draws: the actor tick when due, an arrow when the archer's is, the
    // animation and the frame.
    void frame()
    {
        cur_time += FRAME_MS;
        if (last_tick + 60 < cur_time) {
            locked_list_token *token = get_locked_actors_list();
            next_command(token);
            release_locked_actors_list(token);
            move_to_next_frame();
            last_tick = cur_time;
        }
        if (cur_time >= next_shot) {
            const float from[3] = {8.25f, 12.25f, 1.2f}, to[3] = {10.25f, 10.25f, 1.0f};   // archer to guard
            missiles_add(0, from, to, 0.0f, HIT);
            next_shot = cur_time + 1000;
        }
        animate_actors();
        draw_scene();
        glFinish();
    }
};

live_scene &the_scene()
{
    static live_scene s;
    return s;
}

// ---- the plain program ----

struct object_draw {
    const q3d_object *model;
    size_t material;
    GLuint texture;
    float matrix[16];
    bool alpha;
};

struct actor_draw {
    const actor_def *def;
    GLuint texture;
    float x, y, z, z_rot;
    std::vector<const HardwareMeshData *> meshes;
    bool alpha;
};

using bench_world::gl_name_of;

struct plain_program {
    float projection[16] = {}, view[16] = {};
    GLuint terrain = 0;
    std::vector<std::pair<GLuint, GLsizei>> tile_runs;   // texture, quads
    GLuint detail = 0;
    bool clouds = false;
    std::vector<object_draw> objects;
    std::vector<actor_draw> actors;

    // What the frame just drawn showed, taken from its visibility lists and its actors.
    plain_program()
    {
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        resize_root_window(layout.hud_x, layout.hud_y);
        move_camera();
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        glGetFloatv(GL_MODELVIEW_MATRIX, view);
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        gather_terrain();
        gather_objects();
        gather_actors();
    }

    void gather_terrain()
    {
        const bbox_intersect_list &list = current_intersect_list(main_bbox_tree);
        std::vector<float> quads;
        for (uint32_t i = list.start[BBOX_ITEM_TERRAIN]; i < list.stop[BBOX_ITEM_TERRAIN]; ++i) {
            const uint32_t id = get_intersect_item(main_bbox_tree, i).id;
            const int tx = int(id & BBOX_SUB_ID_MASK), ty = int(id >> BBOX_SUB_ID_SHIFT);
            const float x = float(tx) * 3.0f, y = float(ty) * 3.0f;
            quads.insert(quads.end(), {x, y + 3, x, y, x + 3, y, x + 3, y + 3});
            const int byte = tile_map[size_t(ty) * size_t(tile_map_size_x) + size_t(tx)];
            const GLuint texture = gl_name_of(tile_list[byte]);
            if (!tile_runs.empty() && tile_runs.back().first == texture)
                ++tile_runs.back().second;
            else
                tile_runs.emplace_back(texture, 1);
        }
        QDglGenBuffersARB(1, &terrain);
        QDglBindBufferARB(GL_ARRAY_BUFFER_ARB, terrain);
        QDglBufferDataARB(GL_ARRAY_BUFFER_ARB, GLsizeiptrARB(quads.size() * sizeof(float)), quads.data(),
                          GL_STATIC_DRAW_ARB);
        QDglBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
        clouds = clouds_shadows != 0 && !dungeon;
        detail = gl_name_of(ground_detail_text);
    }

    void gather_objects()
    {
        for (int kind = BBOX_ITEM_3D_OBJECT; kind <= BBOX_ITEM_3D_OBJECT_LAST; ++kind)
            for (uint32_t i = get_intersect_start(main_bbox_tree, kind); i < get_intersect_stop(main_bbox_tree, kind);
                 ++i) {
                const uint32_t id = get_intersect_item(main_bbox_tree, i).id;
                const uint32_t slot = id >> BBOX_SUB_ID_SHIFT;
                const object3d *o = slot < MAX_OBJ_3D ? objects_list[slot] : nullptr;
                if (o == nullptr || o->q3d_data == nullptr || !o->display)
                    continue;
                const size_t material = id & BBOX_SUB_ID_MASK;
                if (material >= o->q3d_data->materials.size())
                    continue;
                object_draw d{o->q3d_data, material, gl_name_of(o->q3d_data->materials[material].texture), {},
                              ((kind - BBOX_ITEM_3D_OBJECT) & 2) == 0};
                std::copy(o->matrix, o->matrix + 16, d.matrix);
                objects.push_back(d);
            }
    }

    void gather_actors()
    {
        for (const near_actor &n : near_actors) {
            actor *a = nullptr;
            locked_list_token *token = lock_and_get_actor_from_id(n.actor_id, &a);
            if (a != nullptr && a->calmodel != nullptr && actors_defs[a->actor_type].hardware_model != nullptr) {
                GLuint texture = 0;
                if (a->is_enhanced_model) {
                    char alpha = 0;
                    if (bind_actor_texture(unsigned(a->texture_id), &alpha)) {
                        GLint name = 0;
                        glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
                        texture = GLuint(name);
                    }
                } else {
                    texture = gl_name_of(texture_handle(a->texture_id));
                }
                actor_draw d{&actors_defs[a->actor_type], texture, float(a->x_pos) + 0.25f, float(a->y_pos) + 0.25f,
                             float(a->z_pos), a->z_rot, {}, n.alpha != 0};
                for (auto &[index, mesh] : *model_hardware_meshes(a->calmodel))
                    if (index >= 0)
                        d.meshes.push_back(&mesh);
                actors.push_back(d);
            }
            release_locked_actors_list(token);
        }
    }

    void draw_terrain() const
    {
        const float s[4] = {1.0f / 3.0f, 0, 0, 0}, t[4] = {0, 1.0f / 3.0f, 0, 0};
        if (clouds) {
            QDglActiveTextureARB(GL_TEXTURE1_ARB);
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, detail);
            glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
            glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
            glTexGenfv(GL_S, GL_OBJECT_PLANE, s);
            glTexGenfv(GL_T, GL_OBJECT_PLANE, t);
            glEnable(GL_TEXTURE_GEN_S);
            glEnable(GL_TEXTURE_GEN_T);
            QDglActiveTextureARB(GL_TEXTURE0_ARB);
        }
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
        glTexGenfv(GL_S, GL_OBJECT_PLANE, s);
        glTexGenfv(GL_T, GL_OBJECT_PLANE, t);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
        glEnable(GL_CULL_FACE);
        QDglBindBufferARB(GL_ARRAY_BUFFER_ARB, terrain);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, nullptr);
        GLint first = 0;
        for (const auto &[texture, quads] : tile_runs) {
            glBindTexture(GL_TEXTURE_2D, texture);
            glDrawArrays(GL_QUADS, first * 4, quads * 4);
            first += quads;
        }
        glDisableClientState(GL_VERTEX_ARRAY);
        QDglBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
        glDisable(GL_CULL_FACE);
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        if (clouds) {
            QDglActiveTextureARB(GL_TEXTURE1_ARB);
            glDisable(GL_TEXTURE_GEN_S);
            glDisable(GL_TEXTURE_GEN_T);
            glDisable(GL_TEXTURE_2D);
            QDglActiveTextureARB(GL_TEXTURE0_ARB);
        }
    }

    void draw_objects() const
    {
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        for (const object_draw &o : objects) {
            const uint8_t *indices = bench_world::bind_model_arrays(*o.model);
            if (o.alpha) {
                glEnable(GL_ALPHA_TEST);
                glAlphaFunc(GL_GREATER, 0.3f);
            }
            glPushMatrix();
            glMultMatrixf(o.matrix);
            glBindTexture(GL_TEXTURE_2D, o.texture);
            bench_world::draw_material(*o.model, o.model->materials[o.material], indices);
            glPopMatrix();
            if (o.alpha)
                glDisable(GL_ALPHA_TEST);
        }
        QDglBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
        QDglBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
    }

    void draw_actors() const
    {
        set_actor_animation_program(0, 0);
        const actor_def *bound = nullptr;
        glEnable(GL_CULL_FACE);
        glAlphaFunc(GL_GREATER, 0.4f);   // the actors' alpha threshold
        for (const actor_draw &a : actors) {
            if (a.alpha)
                glEnable(GL_ALPHA_TEST);
            if (a.def != bound) {
                bound = a.def;
                bench_world::bind_actor_type_buffers(*a.def);
            }
            glBindTexture(GL_TEXTURE_2D, a.texture);
            glPushMatrix();
            glTranslatef(a.x, a.y, a.z);
            glRotatef(180.0f - a.z_rot, 0.0f, 0.0f, 1.0f);
            for (const HardwareMeshData *mesh : a.meshes)
                bench_world::draw_hardware_mesh(*a.def, *mesh);
            glPopMatrix();
            if (a.alpha)
                glDisable(GL_ALPHA_TEST);
        }
        glDisable(GL_CULL_FACE);
        disable_actor_animation_program();
        QDglBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
        QDglBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    }

    // Every texture both sides draw with the anisotropy `level`.
    void set_anisotropy(float level) const
    {
        std::vector<GLuint> textures{detail};
        for (const auto &run : tile_runs)
            textures.push_back(run.first);
        for (const object_draw &o : objects)
            textures.push_back(o.texture);
        for (const actor_draw &a : actors)
            textures.push_back(a.texture);
        for (GLuint texture : textures) {
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, level);
        }
        last_texture = -1;
    }

    void draw() const
    {
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(projection);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(view);
        draw_global_light();
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        draw_terrain();
        draw_objects();
        draw_actors();
        glDisable(GL_DEPTH_TEST);
        SDL_GL_SwapWindow(the_scene().window);
        glFinish();
    }
};

plain_program &the_plain_program()
{
    static plain_program p;
    return p;
}

// Primitives one frame sends to the rasteriser.
template <typename F> double primitives_of(F draw)
{
    GLuint query = 0;
    QDglGenQueriesARB(1, &query);
    QDglBeginQueryARB(GL_PRIMITIVES_GENERATED, query);
    draw();
    QDglEndQueryARB(GL_PRIMITIVES_GENERATED);
    GLuint count = 0;
    QDglGetQueryObjectuivARB(query, GL_QUERY_RESULT_ARB, &count);
    QDglDeleteQueriesARB(1, &query);
    return double(count);
}

// The two side by side in one benchmark, frame and plain program in turn, so that the shared machine's
// load falls on both alike.
void BM_LiveFrameBesidePlainProgram(benchmark::State &state)
{
    live_scene &s = the_scene();
    if (!s.ok) {
        state.SkipWithError(s.why.c_str());
        return;
    }
    const plain_program &plain = the_plain_program();
    // 0: the anisotropy the client chose for this driver; otherwise that level on every texture drawn.
    const float level = state.range(0) > 0 ? float(state.range(0)) : anisotropic_filter;
    plain.set_anisotropy(level);
    using clock = std::chrono::steady_clock;
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        const auto t0 = clock::now();
        s.frame();
        const auto t1 = clock::now();
        plain.draw();
        const auto t2 = clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        theirs += std::chrono::duration<double>(t2 - t1).count();
    }
    const double frames = double(state.iterations());
    state.counters["frame_ms"] = 1000.0 * ours / frames;
    state.counters["plain_ms"] = 1000.0 * theirs / frames;
    state.counters["frame_over_plain"] = theirs > 0 ? ours / theirs : 0.0;
    const char *keep = std::getenv("QD_BENCH_KEEP_FRAMES");
    state.counters["frame_primitives"] = primitives_of([&] { s.frame(); });
    if (keep != nullptr) {
        glReadBuffer(GL_FRONT);   // what the swap presented
        save_screenshot((std::string(keep) + "/live_frame.png").c_str());
    }
    state.counters["plain_primitives"] = primitives_of([&] { plain.draw(); });
    if (keep != nullptr) {
        save_screenshot((std::string(keep) + "/live_frame_plain.png").c_str());
        glReadBuffer(GL_BACK);
    }
    state.counters["actors_drawn"] = double(plain.actors.size());
    state.counters["objects_drawn"] = double(plain.objects.size());
    state.counters["anisotropy"] = double(level);
    plain.set_anisotropy(anisotropic_filter);
}
// The client's choice, then the level it chose before the cap on software renderers (16 on llvmpipe).
BENCHMARK(BM_LiveFrameBesidePlainProgram)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_LiveFrameBesidePlainProgram)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
