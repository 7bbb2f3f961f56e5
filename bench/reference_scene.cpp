// Drawing the reference scene of the sample data: "maps/reference.qdm" (16 x 16 tiles, 2,025 3D objects) with
// 200 actors of the sample's training dummy standing on it, skinned on the graphics card, seen whole from
// above. One iteration is one frame of the world's passes as the frame draws them (the scene tree's view
// recomputed as for a moving camera, the terrain, the object passes, the actors in their groups with their
// banners' work, the missiles), against a raw-GL baseline that draws the same buffers with the same draws
// (the tiles' quads from a buffer object with generated texture coordinates, every object's model from its
// buffer objects with ranged draws and its matrix, every actor's hardware meshes with its bone matrices)
// with no culling or state logic, the two in turn in one benchmark. Each frame ends with glFinish. Target: at
// most 1.2 x the baseline (counter `ours_over_raw`).
// Needs a display (run under Xvfb when there is none).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <GL/gl.h>
#include <GL/glu.h>
#include <cal3d/cal3d.h>
#include <libxml/parser.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "actors/actor_banner.h"
#include "actors/actors.h"
#include "app/hooks.h"
#include "core/cache.h"
#include "core/loop_state.h"
#include "core/qdpathwrapper.h"
#include "core/xmlcallbacks.h"
#include "chat/chat.h"
#include "chat/text.h"
#include "game/gamewin.h"
#include "render/bbox_tree.h"
#include "render/frustum.h"
#include "render/gl_init.h"
#include "render/lights.h"
#include "render/load_gl_extensions.h"
#include "render/screenshot.h"
#include "render/textures.h"
#include "ui/font.h"
#include "ui/qdwindows.h"
#include "world/map.h"
#include "world/missiles.h"
#include "world/objects.h"
#include "world/objects_2d.h"
#include "world/tiles.h"

#include "support/bench_world.h"

namespace {

constexpr int SIZE = 800;
constexpr int ACTORS = 200;
constexpr int DUMMY = 10;

void message_u16(std::vector<uint8_t> &b, int v)
{
    b.push_back(uint8_t(v & 0xFF));
    b.push_back(uint8_t((v >> 8) & 0xFF));
}

// ADD_NEW_ACTOR of a dummy at a cell.
void add_dummy(int id, int x, int y)
{
    std::vector<uint8_t> b;
    message_u16(b, id);
    message_u16(b, x);
    message_u16(b, y);
    message_u16(b, 0);
    message_u16(b, (id * 45) % 360);
    b.push_back(DUMMY);
    b.push_back(13);   // standing
    message_u16(b, 50);
    message_u16(b, 50);
    b.push_back(2);
    const std::string name = "Dummy " + std::to_string(id);
    b.insert(b.end(), name.begin(), name.end());
    b.push_back(0);
    add_actor_from_server(b.data(), int(b.size()));
}

struct scene {
    SDL_Window *window = nullptr;
    SDL_GLContext context = nullptr;
    std::string data;   // the sample data folder
    bool ok = false;
    std::string why;

    scene()
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            why = SDL_GetError();
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window = SDL_CreateWindow("bench", 0, 0, SIZE, SIZE, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
        if (context == nullptr) {
            why = "no GL context";
            return;
        }
        data = bench_world::make_sample_home(why).data;
        if (data.empty())
            return;
        install_hooks();
        xmlInitParser();
        xml_register_qd_input_callbacks();
        window_width = window_height = SIZE;
        init_opengl_extensions();
        bench_world::start_world_caches();
        use_ttf = 0;
        if (!initialize_fonts()) {
            why = "no fonts";
            return;
        }
        if (!bench_world::load_skinned_actor_data(why))
            return;
        change_map("./maps/reference.qdm");
        if (locked_to_console) {
            why = "the reference map did not load";
            return;
        }
        // 200 actors in a 20 x 10 grid between the objects, ours the first.
        for (int k = 0; k < ACTORS; ++k)
            add_dummy(100 + k, 6 + (k % 20) * 4 + 1, 10 + (k / 20) * 8 + 1);
        yourself = 100;
        set_self();
        view_names = view_hp = view_health_bar = 0;
        cur_time = 100000;
        animate_actors();
        cur_time += 20;
        animate_actors();   // every actor posed and its bone matrices uploaded once
        ok = true;
    }
};

scene &the_scene()
{
    static scene s;
    return s;
}

// The whole map from above.
void camera()
{
    glViewport(0, 0, SIZE, SIZE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, 1.0, 1.0, 200.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(24.0, 10.0, 52.0, 24.0, 24.0, 0.0, 0.0, 0.0, 1.0);
    glClearColor(0.0f, 0.0f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    draw_global_light();
}

void draw_our_frame()
{
    camera();
    set_all_intersect_update_needed(main_bbox_tree);
    CalculateFrustum();
    draw_tile_map();
    display_2d_objects();
    display_objects();
    display_ground_objects();
    display_actors(1, 0);
    display_alpha_objects();
    display_blended_objects();
    missiles_draw();
    glFinish();
}

// ---- the baseline ----

struct model_draw {
    const q3d_object *model;
    std::vector<GLuint> textures;   // per material
};
struct object_draw {
    float matrix[16];
    size_t model;
};
struct actor_draw {
    float x, y, z, z_rot;
    GLuint texture;
    std::vector<const HardwareMeshData *> meshes;
    CalModel *calmodel;
};

using bench_world::gl_name_of;

// What the passes draw, gathered once: the vertex arrays with their matrices and textures.
struct baseline {
    GLuint tile_buffer = 0;
    GLsizei tile_vertices = 0;
    GLuint grass = 0;
    std::vector<model_draw> models;
    std::vector<object_draw> objects;
    std::vector<actor_draw> actors;
    const actor_def *dummy = nullptr;

    baseline()
    {
        std::vector<float> tile_quads;
        for (int ty = 0; ty < tile_map_size_y; ++ty)
            for (int tx = 0; tx < tile_map_size_x; ++tx) {
                const float x = float(tx) * 3.0f, y = float(ty) * 3.0f;
                tile_quads.insert(tile_quads.end(), {x, y + 3, x, y, x + 3, y, x + 3, y + 3});
            }
        // In a buffer object like the frame's terrain.
        tile_vertices = GLsizei(tile_quads.size() / 2);
        QDglGenBuffersARB(1, &tile_buffer);
        QDglBindBufferARB(GL_ARRAY_BUFFER_ARB, tile_buffer);
        QDglBufferDataARB(GL_ARRAY_BUFFER_ARB, GLsizeiptrARB(tile_quads.size() * sizeof(float)), tile_quads.data(),
                          GL_STATIC_DRAW_ARB);
        QDglBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
        grass = gl_name_of(tile_list[2]);
        for (object3d *o : objects_list) {
            if (o == nullptr || o->q3d_data == nullptr)
                continue;
            size_t index = 0;
            while (index < models.size() && models[index].model != o->q3d_data)
                ++index;
            if (index == models.size()) {
                model_draw m{o->q3d_data, {}};
                for (const q3d_material &material : o->q3d_data->materials)
                    m.textures.push_back(gl_name_of(material.texture));
                models.push_back(m);
            }
            object_draw d{};
            std::copy(o->matrix, o->matrix + 16, d.matrix);
            d.model = index;
            objects.push_back(d);
        }
        dummy = &actors_defs[DUMMY];
        locked_list_token *token = get_locked_actors_list();
        for_each_actor(
            token,
            [](actor *a, void *data, locked_list_token *) {
                auto *self = static_cast<baseline *>(data);
                actor_draw d{float(a->x_pos) + 0.25f, float(a->y_pos) + 0.25f, float(a->z_pos), a->z_rot,
                             gl_name_of(texture_handle(a->texture_id)), {}, a->calmodel};
                for (auto &[index, mesh] : *model_hardware_meshes(a->calmodel))
                    if (index >= 0)
                        d.meshes.push_back(&mesh);
                self->actors.push_back(d);
            },
            this);
        release_locked_actors_list(token);
    }

    // The models' own buffer objects and ranged draws, as the object passes draw them.
    void draw_objects() const
    {
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        for (const object_draw &o : objects) {
            const model_draw &m = models[o.model];
            const uint8_t *indices = bench_world::bind_model_arrays(*m.model);
            glPushMatrix();
            glMultMatrixf(o.matrix);
            for (size_t k = 0; k < m.model->materials.size(); ++k) {
                glBindTexture(GL_TEXTURE_2D, m.textures[k]);
                bench_world::draw_material(*m.model, m.model->materials[k], indices);
            }
            glPopMatrix();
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
        bench_world::bind_actor_type_buffers(*dummy);
        for (const actor_draw &a : actors) {
            glBindTexture(GL_TEXTURE_2D, a.texture);
            glPushMatrix();
            glTranslatef(a.x, a.y, a.z);
            glRotatef(180.0f - a.z_rot, 0.0f, 0.0f, 1.0f);
            for (const HardwareMeshData *mesh : a.meshes)
                bench_world::draw_hardware_mesh(*dummy, *mesh);
            glPopMatrix();
        }
        disable_actor_animation_program();
    }

    void draw() const
    {
        camera();
        // The terrain's texture coordinates generated from the positions, as the frame's tiles get them.
        const float s[4] = {1.0f / 3.0f, 0, 0, 0}, t[4] = {0, 1.0f / 3.0f, 0, 0};
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
        glTexGenfv(GL_S, GL_OBJECT_PLANE, s);
        glTexGenfv(GL_T, GL_OBJECT_PLANE, t);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
        glEnable(GL_CULL_FACE);
        glBindTexture(GL_TEXTURE_2D, grass);
        QDglBindBufferARB(GL_ARRAY_BUFFER_ARB, tile_buffer);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, nullptr);
        glDrawArrays(GL_QUADS, 0, tile_vertices);
        glDisableClientState(GL_VERTEX_ARRAY);
        QDglBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
        glDisable(GL_CULL_FACE);
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        draw_objects();
        draw_actors();
        glFinish();
    }
};

baseline &the_baseline()
{
    static baseline b;
    return b;
}

// How many pixels a frame covers beside the clear colour; both sides must draw the same scene.
long covered_pixels()
{
    std::vector<uint8_t> rgb(size_t(SIZE) * SIZE * 3);
    glReadPixels(0, 0, SIZE, SIZE, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    long n = 0;
    for (size_t i = 0; i < rgb.size(); i += 3)
        n += rgb[i] > 12 || rgb[i + 1] > 12 || std::abs(int(rgb[i + 2]) - 77) > 12;
    return n;
}

// Our frame and the baseline's in turn, frame by frame, so that the shared machine's load falls on both alike.
void BM_ReferenceSceneBesideRawGL(benchmark::State &state)
{
    scene &s = the_scene();
    if (!s.ok) {
        state.SkipWithError(s.why.c_str());
        return;
    }
    const baseline &b = the_baseline();
    using clock = std::chrono::steady_clock;
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        const auto t0 = clock::now();
        draw_our_frame();
        const auto t1 = clock::now();
        b.draw();
        const auto t2 = clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        theirs += std::chrono::duration<double>(t2 - t1).count();
    }
    const double frames = double(state.iterations());
    state.counters["ours_ms"] = 1000.0 * ours / frames;
    state.counters["raw_ms"] = 1000.0 * theirs / frames;
    state.counters["ours_over_raw"] = theirs > 0 ? ours / theirs : 0.0;
    const char *keep = std::getenv("QD_BENCH_KEEP_FRAMES");
    draw_our_frame();
    state.counters["covered_pixels"] = double(covered_pixels());
    if (keep != nullptr)
        save_screenshot((std::string(keep) + "/reference_scene.png").c_str());
    b.draw();
    state.counters["raw_covered_pixels"] = double(covered_pixels());
    if (keep != nullptr)
        save_screenshot((std::string(keep) + "/reference_scene_baseline.png").c_str());
    state.counters["objects"] = double(b.objects.size());
    state.counters["actors_drawn"] = double(near_actors.size());
    state.counters["raw_actors_drawn"] = double(b.actors.size());
}
BENCHMARK(BM_ReferenceSceneBesideRawGL)->Unit(benchmark::kMillisecond)->Iterations(300);

// The same scene drawn by the game window's display handler, as a frame of the client draws it: its camera
// over our actor, then the 2D overlay. With `overlay` 0 the frame-rate readout is off and no chat line is
// shown, so the pair gives what the overlay costs.
void game_window_frames(benchmark::State &state, bool overlay)
{
    scene &s = the_scene();
    if (!s.ok) {
        state.SkipWithError(s.why.c_str());
        return;
    }
    static const bool made = [] {
        init_text_buffers();
        create_game_root_window(SIZE, SIZE);
        for (int i = 0; i < 5; ++i) {
            const char line[] = "A line of chat over the view, as the server says it";
            put_text_in_buffer(CHAT_LOCAL, reinterpret_cast<const unsigned char *>(line), int(sizeof line - 1));
        }
        return true;
    }();
    (void)made;
    window_info *win = window_from_id(layout.game_root_win);
    if (win == nullptr) {
        state.SkipWithError("no game window");
        return;
    }
    show_fps = overlay ? 1 : 0;
    const int chat_shown = use_windowed_chat;
    if (!overlay)
        use_windowed_chat = 2;   // the chat lines are drawn by the chat window instead
    for (auto _ : state) {
        cur_time += 20;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Enter2DMode();
        display_game_handler(win);
        Leave2DMode();
        glFinish();
    }
    use_windowed_chat = chat_shown;
    state.counters["covered_pixels"] = double(covered_pixels());
}

void BM_GameWindowFrame(benchmark::State &state) { game_window_frames(state, true); }
BENCHMARK(BM_GameWindowFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_GameWindowFrameWithoutOverlay(benchmark::State &state) { game_window_frames(state, false); }
BENCHMARK(BM_GameWindowFrameWithoutOverlay)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace
