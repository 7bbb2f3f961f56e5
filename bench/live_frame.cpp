// The logged-in frame as a player sees it: the client's whole frame (draw_scene, with the actor ticks and
// the animation of the main loop: the sky, the world, the eye candy, the HUD with its bars, dials, icons and
// quickbar, the names and health bars, the text, the swap) over the sample island of the local server's
// world -- our player and four more at the meeting point, the guard, the merchant and the wanderer, the
// archer with bow and quiver shooting at the guard, the local server's welcome with its fires, inventory
// and lines of chat -- seen from the camera over our actor, in an 800 x 600 window with the client's
// buffers and the anisotropy the client chooses for the driver.
//
// Beside it a plain program draws the same vertices with the same texture binds from one buffer object.
// The frame is captured in GL's feedback mode: every primitive it rasterises, in window coordinates with
// its colours and texture coordinates, with the textures, blending, alpha test, depth test and write,
// colour write, culling, point size, frame buffer and viewport each was drawn with, and the frame's clears
// in their places (the driver's culling is held off meanwhile, so the faces the frame culls are kept). The
// plain program draws those primitives run by run, setting that state before each run, then swaps. Feedback
// hands back the first texture unit's coordinates only, so every unit samples there, and each unit
// modulates where the client may combine. What the plain program leaves out is what the frame's structure
// costs: its matrices, lighting, skinning and texture generation, its state changes, its immediate-mode
// calls, its combiners and shaders. The frames run for some seconds first, as the effects fill up on the
// clock; each run of the benchmark captures the lightest of three frames afresh.
//
// The two draw in turn, frame by frame, so that the shared machine's load falls on both alike; each ends
// with the swap and glFinish. Counters: each side's milliseconds and primitives per frame and the ratio of
// the frame's time to the plain program's (target: at most 1.3), the same in processor time of the whole
// program (the rasteriser's threads with it) and of the thread that draws; the plain program's batches and
// texture binds. The argument 16 puts that anisotropy on every texture drawn (what the client chose before
// it capped software renderers). Needs a display (run under Xvfb when there is none).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <cal3d/cal3d.h>
#include <libxml/parser.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <execinfo.h>
#include <time.h>
#include <unistd.h>

#include "actors/actor_banner.h"
#include "actors/actors.h"
#include "actors/actors_list.h"
#include "actors/gpu_skinning.h"
#include "app/frame.h"
#include "app/multiplayer.h"
#include "app/hooks.h"
#include "chat/chat.h"
#include "chat/text.h"
#include "eye_candy/eye_candy_wrapper.h"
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
#include "render/image.h"
#include "render/lights.h"
#include "render/load_gl_extensions.h"
#include "render/screenshot.h"
#include "render/shadows.h"
#include "render/textures.h"
#include "sky/skybox.h"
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

#include "local_server/ground.h"
#include "local_server/inventory.h"
#include "local_server/knowledge.h"
#include "local_server/messages.h"
#include "local_server/protocol.h"
#include "local_server/spells.h"

namespace {

constexpr int WIDTH = 800, HEIGHT = 600;
constexpr uint32_t FRAME_MS = 16;
constexpr int HUMAN = 1, DUMMY = 10;
constexpr int WARM_UP_SECONDS = 15;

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

// The interface's textures, as the client loads them at start.
void load_interface_textures()
{
    icons_text = load_texture_cached("textures/gamebuttons.dds", TEXTURE_KIND_UI);
    hud_text = load_texture_cached("textures/gamebuttons2.dds", TEXTURE_KIND_UI);
    cons_text = load_texture_cached("textures/console.dds", TEXTURE_KIND_UI);
    for (int n = 1; n <= ITEMS_TEXT_COUNT; ++n) {
        char name[64], found[256];
        std::snprintf(name, sizeof name, "textures/items%d.dds", n);
        if (check_image_name(name, sizeof found, found))
            items_text[n - 1] = load_texture_cached(name, TEXTURE_KIND_UI);
    }
}

// Every message of a stream the local server wrote, through the client's dispatcher.
void dispatch_stream(const local_server::bytes &stream)
{
    for (size_t at = 0; at + 3 <= stream.size();) {
        const size_t size = size_t(stream[at + 1] | stream[at + 2] << 8) + 2;
        process_message_from_server(stream.data() + at, int(size));
        at += size;
    }
}

// What the local server tells at the log-in besides the actors: the hour, our stats, the channels and
// their lines, what lies on the ground and the fires, our inventory (the quickbar's), spells and knowledge;
// then the guard's words over his head and a hit on him.
void welcome()
{
    namespace ls = local_server;
    local_server::bytes out;
    ls::new_minute(out, 600);
    ls::your_stats(out, ls::player_stats{});
    ls::active_channels(out, 0, {1, 2});
    ls::raw_text(out, ls::channel::SERVER, std::string(1, ls::colour::green1) + "Welcome to the local game server!");
    const std::string grey(1, ls::colour::grey1);
    ls::raw_text(out, ls::channel::LOCAL, grey + "Guard: Hello. Click the ground to walk.");
    ls::raw_text(out, ls::channel::CHANNEL1, grey + "[Guard]: Channel 1 is for questions.");
    const ls::ground ground;
    ls::bags_list(out, ground.bags());
    ls::mines_list(out, ground.mines());
    for (const ls::marker_info &marker : ground.markers())
        ls::map_marker(out, marker, "./maps/sample.qdm");
    ls::teleporters_list(out, ground.teleporters());
    for (const ls::fire_info &fire : ground.fires())
        ls::fire_particles(out, fire);
    ls::inventory{}.send_all(out);
    ls::spellbook{}.log_in(out);
    ls::knowledge_list(out);
    ls::npc_say_overtext(out, 1, "That one hurt!");
    ls::actor_damage(out, 1, 12);
    dispatch_stream(out);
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
        ec_init();              // the map's fires and fountains with the eye candy, as the client's default
        use_eye_candy = 1;
        bench_world::start_world_caches();
        load_interface_textures();
        if (!initialize_fonts()) {
            why = "no fonts";
            return;
        }
        init_named_colours();
        if (!bench_world::load_skinned_actor_data(why))
            return;
        // The game window draws the world, as after the log-in.
        init_text_buffers();
        init_chat_channels();
        skybox_init_gl();
        show_fps = 1;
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
        welcome();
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
        // The effects run on the clock: their fires and glows fill up over seconds, which the frames and the
        // capture of the plain program wait for.
        const auto warm = std::chrono::steady_clock::now() + std::chrono::seconds(WARM_UP_SECONDS);
        while (std::chrono::steady_clock::now() < warm)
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

// ---- what the frame draws, captured ----
//
// The frame is drawn once in GL's feedback mode, which hands back every point, line and polygon it sends to
// the rasteriser in window coordinates with their colours and texture coordinates, beside the draws into
// the shadow map and the reflection. The state that decides what a primitive costs to fill is captured
// with them: the GL calls below stand in front of the driver's in this program (the client's code is linked
// in), and while capturing each one that changes that state writes the state after it into the feedback
// as pass-through values.

bool capturing = false;
// Feedback drops the faces that culling rejects, which the frame sends all the same: while capturing, the
// driver's culling stays off and the frame's own is kept here (and through its attribute stack), so that
// the plain program draws those faces too and has the driver cull them.
bool culling = false;
std::vector<std::pair<GLbitfield, bool>> culling_stack;

template <typename F> F next_gl(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

constexpr int UNITS = 3;   // the shadow map, the base texture and the detail texture of the world

struct fill_state {
    float texture[UNITS] = {}, textured[UNITS] = {}, blend = 0, blend_src = GL_ONE, blend_dst = GL_ZERO, alpha_test = 0,
          alpha_ref = 0, depth_test = 0, depth_write = 1, point_size = 1, point_sprite = 0, cull = 0,
          cull_mode = GL_BACK, front_face = GL_CCW, colour_write = 1, framebuffer = 0, viewport[4] = {};
    bool operator==(const fill_state &) const = default;
};
constexpr int FILL_STATE_VALUES = sizeof(fill_state) / sizeof(float);
constexpr float FILL_STATE_MARK = -12345.0f;
constexpr float CLEAR_MARK = -54321.0f;
constexpr GLenum CLEAR = 0xFFFF;   // a batch that is a clear of its count's buffers

fill_state current_fill_state()
{
    GLint unit = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    fill_state f;
    GLint v = 0;
    GLfloat x = 0;
    for (int u = 0; u < UNITS; ++u) {
        QDglActiveTextureARB(GLenum(GL_TEXTURE0 + u));
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &v);
        f.texture[u] = float(v);
        f.textured[u] = glIsEnabled(GL_TEXTURE_2D);
    }
    QDglActiveTextureARB(GLenum(unit));
    f.blend = glIsEnabled(GL_BLEND);
    glGetIntegerv(GL_BLEND_SRC, &v);
    f.blend_src = float(v);
    glGetIntegerv(GL_BLEND_DST, &v);
    f.blend_dst = float(v);
    f.alpha_test = glIsEnabled(GL_ALPHA_TEST);
    glGetFloatv(GL_ALPHA_TEST_REF, &x);
    f.alpha_ref = x;
    f.depth_test = glIsEnabled(GL_DEPTH_TEST);
    GLboolean mask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    f.depth_write = mask;
    glGetFloatv(GL_POINT_SIZE, &x);
    f.point_size = x;
    f.point_sprite = glIsEnabled(GL_POINT_SPRITE);
    f.cull = capturing ? culling : glIsEnabled(GL_CULL_FACE);
    glGetIntegerv(GL_CULL_FACE_MODE, &v);
    f.cull_mode = float(v);
    glGetIntegerv(GL_FRONT_FACE, &v);
    f.front_face = float(v);
    GLboolean colour[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, colour);
    f.colour_write = colour[0] || colour[1] || colour[2] || colour[3];
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &v);
    f.framebuffer = float(v);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    for (int i = 0; i < 4; ++i)
        f.viewport[i] = float(viewport[i]);
    return f;
}

fill_state last_written;

void write_fill_state()
{
    if (!capturing)
        return;
    const fill_state f = current_fill_state();
    if (f == last_written)
        return;
    last_written = f;
    glPassThrough(FILL_STATE_MARK);
    const float *values = f.texture;
    for (int i = 0; i < FILL_STATE_VALUES; ++i)
        glPassThrough(values[i]);
}

// While splitting, every draw and clear is finished on its own and its time goes to the code that called
// it: what each call site costs the GL, rasterisation included (the driver's binning of a whole frame
// is lost, so the sum exceeds a frame's time).
bool splitting = false;
struct call_site_time {
    long calls = 0;
    double seconds = 0;
};
using call_chain = std::array<void *, 5>;   // the call site and four of its callers
std::map<call_chain, call_site_time> call_sites;
std::chrono::steady_clock::time_point split_start;

void split_begin()
{
    glFinish();
    split_start = std::chrono::steady_clock::now();
}

// The chain of the code that called the GL function that calls this.
[[gnu::noinline]] call_chain chain_here()
{
    void *frames[7] = {};
    const int n = backtrace(frames, 7);   // this function, the GL function's stand-in, then its callers
    call_chain c{};
    for (int i = 0; i < int(c.size()) && i + 2 < n; ++i)
        c[size_t(i)] = frames[i + 2];
    return c;
}

void split_end(const call_chain &site)
{
    glFinish();
    call_site_time &t = call_sites[site];
    ++t.calls;
    t.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - split_start).count();
}

call_chain begin_site{};
void (*real_draw_range_elements)(GLenum, GLuint, GLuint, GLsizei, GLenum, const void *) = nullptr;

void split_draw_range_elements(GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type,
                               const void *indices)
{
    if (!splitting)
        return real_draw_range_elements(mode, start, end, count, type, indices);
    split_begin();
    real_draw_range_elements(mode, start, end, count, type, indices);
    split_end(chain_here());
}

PFNGLBINDFRAMEBUFFEREXTPROC real_bind_framebuffer = nullptr;

void capture_bind_framebuffer(GLenum target, GLuint framebuffer)
{
    real_bind_framebuffer(target, framebuffer);
    write_fill_state();
}

} // namespace

extern "C" {
void glClear(GLbitfield mask)
{
    static auto real = next_gl<void (*)(GLbitfield)>("glClear");
    if (capturing) {
        write_fill_state();
        glPassThrough(CLEAR_MARK);
        glPassThrough(float(mask));
    }
    if (!splitting)
        return real(mask);
    split_begin();
    real(mask);
    split_end(chain_here());
}
void glBegin(GLenum mode)
{
    static auto real = next_gl<void (*)(GLenum)>("glBegin");
    if (splitting) {
        split_begin();
        begin_site = chain_here();
    }
    real(mode);
}
void glEnd()
{
    static auto real = next_gl<void (*)()>("glEnd");
    real();
    if (splitting)
        split_end(begin_site);
}
void glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    static auto real = next_gl<void (*)(GLenum, GLint, GLsizei)>("glDrawArrays");
    if (!splitting)
        return real(mode, first, count);
    split_begin();
    real(mode, first, count);
    split_end(chain_here());
}
void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void *indices)
{
    static auto real = next_gl<void (*)(GLenum, GLsizei, GLenum, const void *)>("glDrawElements");
    if (!splitting)
        return real(mode, count, type, indices);
    split_begin();
    real(mode, count, type, indices);
    split_end(chain_here());
}
void glBindTexture(GLenum target, GLuint texture)
{
    static auto real = next_gl<void (*)(GLenum, GLuint)>("glBindTexture");
    real(target, texture);
    write_fill_state();
}
void glEnable(GLenum cap)
{
    static auto real = next_gl<void (*)(GLenum)>("glEnable");
    if (capturing && cap == GL_CULL_FACE)
        culling = true;
    else
        real(cap);
    write_fill_state();
}
void glDisable(GLenum cap)
{
    static auto real = next_gl<void (*)(GLenum)>("glDisable");
    if (capturing && cap == GL_CULL_FACE)
        culling = false;
    real(cap);
    write_fill_state();
}
void glColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a)
{
    static auto real = next_gl<void (*)(GLboolean, GLboolean, GLboolean, GLboolean)>("glColorMask");
    real(r, g, b, a);
    write_fill_state();
}
void glViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    static auto real = next_gl<void (*)(GLint, GLint, GLsizei, GLsizei)>("glViewport");
    real(x, y, width, height);
    write_fill_state();
}
void glCullFace(GLenum mode)
{
    static auto real = next_gl<void (*)(GLenum)>("glCullFace");
    real(mode);
    write_fill_state();
}
void glFrontFace(GLenum mode)
{
    static auto real = next_gl<void (*)(GLenum)>("glFrontFace");
    real(mode);
    write_fill_state();
}
void glPushAttrib(GLbitfield mask)
{
    static auto real = next_gl<void (*)(GLbitfield)>("glPushAttrib");
    real(mask);
    if (capturing)
        culling_stack.emplace_back(mask, culling);
}
void glBlendFunc(GLenum src, GLenum dst)
{
    static auto real = next_gl<void (*)(GLenum, GLenum)>("glBlendFunc");
    real(src, dst);
    write_fill_state();
}
void glAlphaFunc(GLenum func, GLclampf ref)
{
    static auto real = next_gl<void (*)(GLenum, GLclampf)>("glAlphaFunc");
    real(func, ref);
    write_fill_state();
}
void glDepthMask(GLboolean flag)
{
    static auto real = next_gl<void (*)(GLboolean)>("glDepthMask");
    real(flag);
    write_fill_state();
}
void glPointSize(GLfloat size)
{
    static auto real = next_gl<void (*)(GLfloat)>("glPointSize");
    real(size);
    write_fill_state();
}
void glPopAttrib()
{
    static auto real = next_gl<void (*)()>("glPopAttrib");
    real();
    if (capturing && !culling_stack.empty()) {
        if ((culling_stack.back().first & (GL_ENABLE_BIT | GL_POLYGON_BIT)) != 0)
            culling = culling_stack.back().second;
        culling_stack.pop_back();
        glDisable(GL_CULL_FACE);
    }
    write_fill_state();
}
}

namespace {

// The primitives of one captured frame by fill state, in the order drawn.
struct captured_frame {
    struct batch {
        GLenum mode;
        GLint first;
        GLsizei count;
        fill_state state;
    };
    std::vector<float> vertices;   // x w, y w, z w, w, r, g, b, a, s, t, r, q
    std::vector<batch> batches;
    long primitives = 0;
};

constexpr int FEEDBACK_VERTEX = 12;   // GL_4D_COLOR_TEXTURE

// A feedback vertex as the plain program draws it: the window position times the clip w under an
// orthographic projection, so that colours and texture coordinates are interpolated in perspective again.
void add_vertex(captured_frame &c, const float *v)
{
    c.vertices.insert(c.vertices.end(), {v[0] * v[3], v[1] * v[3], v[2] * v[3], v[3]});
    c.vertices.insert(c.vertices.end(), v + 4, v + FEEDBACK_VERTEX);
}

void add_primitive(captured_frame &c, GLenum mode, const fill_state &state, const float *v, int n)
{
    if (c.batches.empty() || c.batches.back().mode != mode || !(c.batches.back().state == state) ||
        c.batches.back().mode == CLEAR)
        c.batches.push_back({mode, GLint(c.vertices.size() / FEEDBACK_VERTEX), 0, state});
    if (mode == GL_TRIANGLES) {
        for (int i = 1; i + 1 < n; ++i) {   // a clipped polygon as a fan
            add_vertex(c, v);
            add_vertex(c, v + i * FEEDBACK_VERTEX);
            add_vertex(c, v + (i + 1) * FEEDBACK_VERTEX);
            c.batches.back().count += 3;
        }
    } else {
        for (int i = 0; i < n; ++i)
            add_vertex(c, v + i * FEEDBACK_VERTEX);
        c.batches.back().count += n;
    }
    ++c.primitives;
}

// Walks the feedback buffer; false when it holds a token it does not know.
bool parse_feedback(const std::vector<float> &fb, size_t size, fill_state state, captured_frame &c)
{
    size_t i = 0;
    auto vertices = [&](size_t n) {
        const float *v = fb.data() + i;
        i += n * FEEDBACK_VERTEX;
        return v;
    };
    while (i < size) {
        const int token = int(fb[i++]);
        if (token == GL_PASS_THROUGH_TOKEN) {
            const float mark = fb[i++];
            if (mark == CLEAR_MARK) {
                c.batches.push_back({CLEAR, 0, GLsizei(fb[i + 1]), state});
                i += 2;
                continue;
            }
            if (mark != FILL_STATE_MARK)
                return false;
            float *values = state.texture;
            for (int k = 0; k < FILL_STATE_VALUES; ++k, i += 2)
                values[k] = fb[i + 1];   // each value is a token and the value
        } else if (token == GL_POLYGON_TOKEN) {
            const int n = int(fb[i++]);
            add_primitive(c, GL_TRIANGLES, state, vertices(size_t(n)), n);
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            add_primitive(c, GL_LINES, state, vertices(2), 2);
        } else if (token == GL_POINT_TOKEN) {
            add_primitive(c, GL_POINTS, state, vertices(1), 1);
        } else if (token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN || token == GL_COPY_PIXEL_TOKEN) {
            vertices(1);
        } else {
            return false;
        }
    }
    return i == size;
}

// One frame of `draw`, in feedback mode.
template <typename F> bool capture_frame(F draw, captured_frame &c)
{
    for (size_t room = size_t(1) << 22; room <= size_t(1) << 27; room *= 4) {
        std::vector<float> fb(room);
        glFeedbackBuffer(GLsizei(room), GL_4D_COLOR_TEXTURE, fb.data());
        glRenderMode(GL_FEEDBACK);
        culling = glIsEnabled(GL_CULL_FACE);
        culling_stack.clear();
        real_bind_framebuffer = QDglBindFramebufferEXT;
        if (real_bind_framebuffer != nullptr)
            QDglBindFramebufferEXT = capture_bind_framebuffer;
        capturing = true;
        glDisable(GL_CULL_FACE);
        const fill_state start = current_fill_state();
        last_written = start;
        draw();
        capturing = false;
        if (real_bind_framebuffer != nullptr)
            QDglBindFramebufferEXT = real_bind_framebuffer;
        culling ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        const GLint size = glRenderMode(GL_RENDER);
        if (size >= 0) {
            c = {};
            return parse_feedback(fb, size_t(size), start, c);
        }
    }
    return false;
}

// ---- the plain program ----

// The captured frame from one buffer object: a batch per run of primitives that share their fill state,
// the state set before each batch with no tracking of what is set already, then the swap.
struct plain_program {
    captured_frame frame;
    GLuint buffer = 0;
    bool ok = false;
    long binds = 0;

    plain_program()
    {
        // The fewest of three frames: a frame that also reads what is under the mouse draws the scene twice,
        // which the plain program would then repeat every frame.
        for (int k = 0; k < 3; ++k) {
            captured_frame c;
            if (capture_frame([] { the_scene().frame(); }, c) && (!ok || c.primitives < frame.primitives)) {
                frame = std::move(c);
                ok = true;
            }
        }
        QDglGenBuffersARB(1, &buffer);
        QDglBindBufferARB(GL_ARRAY_BUFFER_ARB, buffer);
        QDglBufferDataARB(GL_ARRAY_BUFFER_ARB, GLsizeiptrARB(frame.vertices.size() * sizeof(float)),
                          frame.vertices.data(), GL_STATIC_DRAW_ARB);
        QDglBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
        for (size_t k = 0; k < frame.batches.size(); ++k)
            for (int u = 0; u < UNITS; ++u)
                binds += k == 0 || frame.batches[k].state.texture[u] != frame.batches[k - 1].state.texture[u];
    }
    ~plain_program() { QDglDeleteBuffersARB(1, &buffer); }
    plain_program(const plain_program &) = delete;
    plain_program &operator=(const plain_program &) = delete;

    static void set(const fill_state &f)
    {
        for (int u = UNITS - 1; u >= 0; --u) {
            QDglActiveTextureARB(GLenum(GL_TEXTURE0 + u));
            glBindTexture(GL_TEXTURE_2D, GLuint(f.texture[u]));
            f.textured[u] != 0 ? glEnable(GL_TEXTURE_2D) : glDisable(GL_TEXTURE_2D);
        }
        f.blend != 0 ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        glBlendFunc(GLenum(f.blend_src), GLenum(f.blend_dst));
        f.alpha_test != 0 ? glEnable(GL_ALPHA_TEST) : glDisable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, f.alpha_ref);
        f.depth_test != 0 ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        glDepthMask(f.depth_write != 0 ? GL_TRUE : GL_FALSE);
        glPointSize(f.point_size);
        f.point_sprite != 0 ? glEnable(GL_POINT_SPRITE) : glDisable(GL_POINT_SPRITE);
        f.cull != 0 ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        glCullFace(GLenum(f.cull_mode));
        glFrontFace(GLenum(f.front_face));
        const GLboolean colour = f.colour_write != 0 ? GL_TRUE : GL_FALSE;
        glColorMask(colour, colour, colour, colour);
        if (QDglBindFramebufferEXT != nullptr)
            QDglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, GLuint(f.framebuffer));
        const float *v = f.viewport;
        glViewport(GLint(v[0]), GLint(v[1]), GLsizei(v[2]), GLsizei(v[3]));
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(v[0], v[0] + v[2], v[1], v[1] + v[3], 0, -1);   // window depth 0..1 to the clip volume's -1..1
        glMatrixMode(GL_MODELVIEW);
    }

    void draw() const
    {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glDisable(GL_LIGHTING);
        glDisable(GL_FOG);
        glDisable(GL_STENCIL_TEST);
        glDepthFunc(GL_LEQUAL);
        QDglBindBufferARB(GL_ARRAY_BUFFER_ARB, buffer);
        constexpr GLsizei stride = FEEDBACK_VERTEX * sizeof(float);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(4, GL_FLOAT, stride, nullptr);
        glColorPointer(4, GL_FLOAT, stride, reinterpret_cast<const void *>(4 * sizeof(float)));
        // Feedback gives the first unit's coordinates only: every unit samples its texture at those.
        for (int u = 0; u < UNITS; ++u) {
            QDglActiveTextureARB(GLenum(GL_TEXTURE0 + u));
            QDglClientActiveTextureARB(GLenum(GL_TEXTURE0 + u));
            glDisable(GL_TEXTURE_GEN_S);
            glDisable(GL_TEXTURE_GEN_T);
            glDisable(GL_TEXTURE_GEN_R);
            glDisable(GL_TEXTURE_GEN_Q);
            glMatrixMode(GL_TEXTURE);
            glPushMatrix();
            glLoadIdentity();
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            glTexEnvf(GL_POINT_SPRITE, GL_COORD_REPLACE, GL_TRUE);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(4, GL_FLOAT, stride, reinterpret_cast<const void *>(8 * sizeof(float)));
        }
        glMatrixMode(GL_MODELVIEW);
        for (const captured_frame::batch &b : frame.batches) {
            set(b.state);
            if (b.mode == CLEAR)
                glClear(GLbitfield(b.count));
            else
                glDrawArrays(b.mode, b.first, b.count);
        }
        if (QDglBindFramebufferEXT != nullptr)
            QDglBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        QDglBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
        glMatrixMode(GL_TEXTURE);
        for (int u = 0; u < UNITS; ++u) {
            QDglActiveTextureARB(GLenum(GL_TEXTURE0 + u));
            glPopMatrix();
        }
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glPopClientAttrib();
        glPopAttrib();
        QDglActiveTextureARB(GL_TEXTURE0);
        QDglClientActiveTextureARB(GL_TEXTURE0);
        last_texture = -1;
        SDL_GL_SwapWindow(the_scene().window);
        glFinish();
    }

    // Every texture both sides draw with the anisotropy `level`.
    void set_anisotropy(float level) const
    {
        for (const captured_frame::batch &b : frame.batches)
            for (float texture : b.state.texture)
                if (texture != 0) {
                    glBindTexture(GL_TEXTURE_2D, GLuint(texture));
                    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, level);
                }
        last_texture = -1;
    }
};


// The processor time of the whole program (the driver's rasteriser threads with it) and of this thread.
struct cpu_times {
    double all = 0, main = 0;
    cpu_times operator-(const cpu_times &o) const { return {all - o.all, main - o.main}; }
    cpu_times &operator+=(const cpu_times &o)
    {
        all += o.all, main += o.main;
        return *this;
    }
};

cpu_times cpu_now()
{
    auto seconds = [](clockid_t id) {
        timespec t{};
        clock_gettime(id, &t);
        return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
    };
    return {seconds(CLOCK_PROCESS_CPUTIME_ID), seconds(CLOCK_THREAD_CPUTIME_ID)};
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
    // The first capture and replay of a process run dearer on both sides for a while (the driver settling
    // the states that feedback mode and the replay bring in): one is made and drawn before any is timed.
    static const bool primed = [&s] {
        const plain_program first;
        for (int k = 0; k < 20; ++k) {
            s.frame();
            first.draw();
        }
        return true;
    }();
    (void)primed;
    const plain_program plain;   // the frame as it is now
    if (!plain.ok) {
        state.SkipWithError("the frame could not be captured");
        return;
    }
    // 0: the anisotropy the client chose for this driver; otherwise that level on every texture drawn.
    const float level = state.range(0) > 0 ? float(state.range(0)) : anisotropic_filter;
    plain.set_anisotropy(level);
    for (int k = 0; k < 3; ++k) {   // the driver compiles the plain program's states at their first draws
        s.frame();
        plain.draw();
    }
    using clock = std::chrono::steady_clock;
    double ours = 0, theirs = 0;
    cpu_times ours_cpu, theirs_cpu;
    for (auto _ : state) {
        const auto t0 = clock::now();
        const cpu_times c0 = cpu_now();
        s.frame();
        const auto t1 = clock::now();
        const cpu_times c1 = cpu_now();
        plain.draw();
        const auto t2 = clock::now();
        const cpu_times c2 = cpu_now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        theirs += std::chrono::duration<double>(t2 - t1).count();
        ours_cpu += c1 - c0;
        theirs_cpu += c2 - c1;
    }
    const double frames = double(state.iterations());
    state.counters["frame_ms"] = 1000.0 * ours / frames;
    state.counters["plain_ms"] = 1000.0 * theirs / frames;
    state.counters["frame_over_plain"] = theirs > 0 ? ours / theirs : 0.0;
    state.counters["frame_cpu_ms"] = 1000.0 * ours_cpu.all / frames;
    state.counters["plain_cpu_ms"] = 1000.0 * theirs_cpu.all / frames;
    state.counters["cpu_frame_over_plain"] = theirs_cpu.all > 0 ? ours_cpu.all / theirs_cpu.all : 0.0;
    state.counters["frame_main_thread_ms"] = 1000.0 * ours_cpu.main / frames;
    state.counters["plain_main_thread_ms"] = 1000.0 * theirs_cpu.main / frames;
    const char *keep = std::getenv("QD_BENCH_KEEP_FRAMES");
    state.counters["frame_primitives"] = primitives_of([&] { s.frame(); });
    if (keep != nullptr) {
        glReadBuffer(GL_BACK);   // the software driver keeps what it presented there
        save_screenshot((std::string(keep) + "/live_frame.png").c_str());
    }
    state.counters["plain_primitives"] = primitives_of([&] { plain.draw(); });
    if (keep != nullptr) {
        save_screenshot((std::string(keep) + "/live_frame_plain.png").c_str());
        glReadBuffer(GL_BACK);
    }
    state.counters["plain_batches"] = double(plain.frame.batches.size());
    state.counters["plain_binds"] = double(plain.binds);
    state.counters["captured_primitives"] = double(plain.frame.primitives);
    state.counters["anisotropy"] = double(level);
    plain.set_anisotropy(anisotropic_filter);
}
// The client's choice, then the level it chose before the cap on software renderers (16 on llvmpipe).
BENCHMARK(BM_LiveFrameBesidePlainProgram)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_LiveFrameBesidePlainProgram)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(5);

// The name of the function holding a code address of this program, from its debugging information.
std::string function_at(void *address)
{
    Dl_info info{};
    if (dladdr(address, &info) == 0)
        return "?";
    char command[512];
    std::snprintf(command, sizeof command, "addr2line -f -C -e /proc/%d/exe 0x%lx", int(getpid()),
                  static_cast<unsigned long>(static_cast<char *>(address) - static_cast<char *>(info.dli_fbase) - 1));
    std::string name;
    if (FILE *p = popen(command, "r")) {
        char line[1024];
        if (std::fgets(line, sizeof line, p) != nullptr)
            name = line;
        pclose(p);
    }
    while (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name.empty() ? "?" : name;
}

// The frame's GL time by call site (the function that called each draw or clear, with its callers), printed
// as a table on the standard error, the largest first; run it alone with --benchmark_filter=CallSites.
void BM_LiveFrameCallSites(benchmark::State &state)
{
    live_scene &s = the_scene();
    if (!s.ok) {
        state.SkipWithError(s.why.c_str());
        return;
    }
    real_draw_range_elements = QDglDrawRangeElements;
    if (real_draw_range_elements != nullptr)
        QDglDrawRangeElements = split_draw_range_elements;
    call_sites.clear();
    double whole = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        splitting = true;
        s.frame();
        splitting = false;
        whole += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    if (real_draw_range_elements != nullptr)
        QDglDrawRangeElements = real_draw_range_elements;
    std::vector<std::pair<call_chain, call_site_time>> sites(call_sites.begin(), call_sites.end());
    std::sort(sites.begin(), sites.end(),
              [](const auto &a, const auto &b) { return a.second.seconds > b.second.seconds; });
    double total = 0, calls = 0;
    for (const auto &[site, t] : sites)
        total += t.seconds, calls += double(t.calls);
    const double frames = double(state.iterations());
    std::fprintf(stderr, "%8s %10s %7s  %s\n", "calls", "ms/frame", "share", "call site < its callers");
    for (const auto &[site, t] : sites) {
        std::string name;
        for (void *frame : site)
            if (frame != nullptr)
                name += (name.empty() ? "" : " < ") + function_at(frame).substr(0, 40);
        std::fprintf(stderr, "%8.1f %10.3f %6.1f%%  %s\n", double(t.calls) / frames, 1000.0 * t.seconds / frames,
                     100.0 * t.seconds / total, name.c_str());
    }
    state.counters["split_frame_ms"] = 1000.0 * whole / frames;
    state.counters["gl_calls"] = calls / frames;
    state.counters["gl_ms"] = 1000.0 * total / frames;
}
BENCHMARK(BM_LiveFrameCallSites)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace
