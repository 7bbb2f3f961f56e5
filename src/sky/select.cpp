// Picking: what lies under the mouse, by the colour of the pixels the pickable things cover.
#include "sky/select.h"
#include "world/map.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "actors/actors.h"
#include "actors/actors_list.h"
#include "actors/gpu_skinning.h"
#include "core/loop_state.h"
#include "core/qdloggingwrapper.h"
#include "render/click_line.h"
#include "render/gl_init.h"
#include "render/load_gl_extensions.h"
#include "render/shadows.h"
#include "render/textures.h"
#include "world/objects.h"
#include "world/objects_2d.h"
#include "world/q3d_io.h"
#include "world/tiles.h"
#include "world/world_gl.h"

// Finds the actor or object under the mouse by one of two methods, chosen by use_new_selection. In
// the new one, anything_under_the_mouse lists what a frame draws, and reset_under_the_mouse starts
// the next frame with colour_pass, which redraws the list in coded colours, reads the pixels
// around the mouse and lets weigh_selection_block choose. The old one compares the pixel under the
// mouse after each drawn thing. An entry's place in the list is its colour code, so the list must
// keep its order from collecting until the result is stored.
int object_under_mouse = -1;
int thing_under_the_mouse = PICK_NOTHING;

namespace {

struct select_state {
    std::vector<selection_entry> selections;   // the things a collecting frame drew, in order
    bool add_selection = false;                // this frame collects
    bool read_selection = false;               // this frame runs the colour pass over the last list
    // Signed because the old method reads its pixel as GL_BYTE; the two are compared byte for
    // byte.
    signed char last_pixel_color[3] = {0, 0, 0};
    uint32_t looks = 0;                        // looks whose result stands once their frame's scene is drawn
};
select_state state = {};

bool is_actor_kind(uint32_t kind) { return kind <= PICK_CREATURE; }

// Stores the result; the actor record is looked up under the list's lock.
void set_result(uint32_t kind, int32_t id)
{
    locked_list_token *token = get_locked_actors_list();
    actor *a = is_actor_kind(kind) ? get_actor_from_id(token, id) : nullptr;
    quenvar_dovri::LockedActorsList::set_actor_under_mouse(a);
    thing_under_the_mouse = static_cast<int>(kind);
    // The unsigned cast folds two tests into one: a negative id such as -1 becomes a huge number
    // and fails the limit, giving -1. Object indices are kept as they are.
    object_under_mouse = kind == PICK_3D_OBJECT || static_cast<uint32_t>(id) < 65536u ? id : -1;
    release_locked_actors_list(token);
}

void clear_result()
{
    object_under_mouse = -1;
    thing_under_the_mouse = PICK_NOTHING;
    locked_list_token *token = get_locked_actors_list();
    quenvar_dovri::LockedActorsList::set_actor_under_mouse(nullptr);
    release_locked_actors_list(token);
}

// Prepares drawing in which a pixel's red, green and blue are exactly the entry's code, so fog,
// light and blending are off. On textured surfaces the combiner takes the colour from the constant
// and only the alpha from the texture, which lets the alpha test cut holes. The base unit comes
// last in the loop because the calls after it must act on that unit.
void flat_colour_state()
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    for (GLenum unit : {detail_unit, base_unit}) {
        world_gl::active_texture(unit);
        client_active_texture(unit);
        if (unit == detail_unit) {
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glDisable(GL_TEXTURE_2D);
        }
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glDisable(GL_TEXTURE_GEN_R);
        glDisable(GL_TEXTURE_GEN_Q);
    }
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glReadBuffer(GL_BACK);
    glDisable(GL_FOG);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    // Only the colour is cleared. The depth that the ground and 2D objects left in colour_pass
    // stays, so things hidden behind them do not show through. The black clear colour has blue 0,
    // which does not decode to an entry.
    glClear(GL_COLOR_BUFFER_BIT);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_CONSTANT);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    glAlphaFunc(GL_GREATER, 0.06f);
}

// The code is set twice because untextured materials show the current colour while textured ones
// take the combiner's constant. The blue value is 127 / 255, the mark that decode_selection_colour
// looks for.
void set_flat_colour(uint32_t index)
{
    uint8_t c[4];
    selection_colour(index, c);
    const float colour[4] = {c[0] / 255.0f, c[1] / 255.0f, 0.49803924560546875f, 1.0f};
    glColor4fv(colour);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, colour);
}

void draw_objects_in_colour()
{
    for (uint32_t i = 0; i < state.selections.size(); ++i) {
        const selection_entry &e = state.selections[i];
        // The list is from the previous frame, so an object may have gone since. Skipped entries
        // still use up their index, which keeps the colours in step with the list.
        if (e.type != PICK_3D_OBJECT || e.id < 0 || e.id >= MAX_OBJ_3D || objects_list[e.id] == nullptr)
            continue;
        object3d *o = objects_list[e.id];
        if (o->q3d_data == nullptr)
            continue;
        set_flat_colour(i);
        for (uint32_t m = 0; m < o->q3d_data->materials.size(); ++m) {
            // Materials with options set are drawn with their texture's alpha and from both sides,
            // so the mouse can point through their holes.
            const bool transparent = o->q3d_data->materials[m].options != 0;
            cur_q3d = nullptr;   // the arrays are bound again for this material's texture use
            if (transparent) {
                glEnable(GL_ALPHA_TEST);
                glEnable(GL_TEXTURE_2D);
                glDisable(GL_CULL_FACE);
            } else {
                glDisable(GL_ALPHA_TEST);
                glDisable(GL_TEXTURE_2D);
                glEnable(GL_CULL_FACE);
            }
            draw_3d_object_detail(o, m, 0, transparent ? 1 : 0, 0);
        }
    }
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_TEXTURE_2D);
    disable_buffer_arrays();
    cur_q3d = nullptr;
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

void draw_actors_in_colour()
{
    const bool program = use_animation_program != 0 && build_pending_vertex_programs() == 1;
    if (program) {
        // The skinning programs light every vertex and multiply the result by attribute 4: with every light
        // off and a white emission the light is white, so the vertices carry the code unchanged.
        const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f}, black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        for (GLenum light = GL_LIGHT0; light <= GL_LIGHT7; ++light)
            glDisable(light);
        glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, white);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, black);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, black);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
        set_actor_animation_program(4, 0);
    }
    for (uint32_t i = 0; i < state.selections.size(); ++i) {
        const selection_entry &e = state.selections[i];
        if (e.type == PICK_3D_OBJECT)
            continue;
        if (!is_actor_kind(e.type)) {
            log_error(__FILE__, __LINE__, "Invalid selection type (%d)!", static_cast<int>(e.type));
            continue;
        }
        uint8_t c[4];
        selection_colour(i, c);
        // The programs take the code from attribute 4 as normalised bytes; without them it is the
        // ordinary current colour.
        if (program && QDglVertexAttrib4Nubv != nullptr)
            QDglVertexAttrib4Nubv(4, c);
        else
            glColor4ubv(c);
        actor *a = nullptr;
        locked_list_token *token = lock_and_get_actor_from_id(e.id, &a);
        // A null token means there is no actor to draw for this id, and nothing is released. Each
        // token that is not null is released after the drawing.
        if (token == nullptr)
            continue;
        if (a->has_alpha) {
            glEnable(GL_ALPHA_TEST);
            glEnable(GL_TEXTURE_2D);
        } else {
            glDisable(GL_ALPHA_TEST);
            glDisable(GL_TEXTURE_2D);
        }
        const float colour[4] = {c[0] / 255.0f, c[1] / 255.0f, 0.49803924560546875f, 1.0f};
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, colour);
        draw_actor_without_banner(a, 0, a->has_alpha, 0);
        release_locked_actors_list(token);
    }
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // Attribute 4 goes back to white, so a program that multiplies by it later leaves its colours
    // unchanged.
    if (program) {
        if (QDglVertexAttrib4f != nullptr)
            QDglVertexAttrib4f(4, 1.0f, 1.0f, 1.0f, 1.0f);
        disable_actor_animation_program();
    }
}

// The block around the mouse; pixels outside the window stay the clear colour.
void read_block(uint8_t block[5 * 5 * 4])
{
    std::memset(block, 0, 5 * 5 * 4);
    // The mouse's y counts from the top of the window and OpenGL's from the bottom, so it is
    // flipped. The block starts two pixels left of and below the mouse, which puts the mouse at
    // row 2, column 2.
    const int x0 = mouse_x - 2, y0 = window_height - mouse_y - 2;
    for (int r = 0; r < 5; ++r) {
        const int y = y0 + r;
        const int left = std::max(x0, 0), right = std::min(x0 + 5, window_width);
        if (y < 0 || y >= window_height || left >= right)
            continue;
        // Each row is clipped and written to its proper columns. With mouse_x = 1, x0 is -1, so
        // left is 0 and right is 4: four pixels go into columns 1 to 4 and column 0 stays zero.
        glReadPixels(left, y, right - left, 1, GL_RGBA, GL_UNSIGNED_BYTE, block + (r * 5 + (left - x0)) * 4);
    }
}

void restore_texture_units()
{
    world_gl::active_texture(detail_unit);
    glDisable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBindTexture(GL_TEXTURE_2D, 0);
    world_gl::active_texture(base_unit);
    client_active_texture(base_unit);
    glEnable(GL_TEXTURE_2D);
    last_texture = -1;
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

// The result is cleared first, so a pass that finds nothing leaves PICK_NOTHING. The ground and 2D
// objects are drawn before the flat state is set, purely for what they hide. The list is emptied
// before the scene is drawn, since this frame may collect a new one into it.
void colour_pass()
{
    clear_result();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    draw_tile_map();
    display_2d_objects();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    flat_colour_state();
    draw_objects_in_colour();
    draw_actors_in_colour();
    uint8_t block[5 * 5 * 4];
    read_block(block);
    const int chosen = weigh_selection_block(block, state.selections);
    if (chosen >= 0)
        set_result(state.selections[chosen].type, state.selections[chosen].id);
    state.selections.clear();
    ++state.looks;
    glPopClientAttrib();
    glPopAttrib();
    // The attributes are popped first, so this clear uses the frame's own clear colour; it wipes
    // the coded picture before the real scene is drawn.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Comes after the pop, which would otherwise undo these settings.
    restore_texture_units();
}

} // namespace

// Splits the index into two 7-bit halves, each doubled so that it is even. Index 300 gives red 2 *
// 2 = 4 and green 2 * 44 = 88; decoding returns 4 * 64 + 88 / 2 = 300. Codes are distinct for
// indices below 16384, after which red wraps round to 0.
void selection_colour(uint32_t index, uint8_t rgba[4])
{
    rgba[0] = static_cast<uint8_t>((2u * (index >> 7)) & 0xFF);
    rgba[1] = static_cast<uint8_t>(2u * (index % 128u));
    rgba[2] = 127;
    rgba[3] = 255;
}

int decode_selection_colour(const uint8_t rgb[3])
{
    if ((rgb[0] & 1) != 0 || (rgb[1] & 1) != 0 || rgb[2] != 127)
        return -1;
    return rgb[0] * 64 + rgb[1] / 2;
}

int weigh_selection_block(const uint8_t block[5 * 5 * 4], const std::vector<selection_entry> &entries)
{
    std::map<int, int> sums;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) {
            const int index = decode_selection_colour(block + (r * 5 + c) * 4);
            if (index < 0 || static_cast<size_t>(index) >= entries.size())
                continue;
            // The weight falls with the product of the row and column distances, so the middle row
            // and column count 16 each. One step off in both gives 16 - 1 = 15, one and two steps
            // give 16 - 4 = 12, and the corners give 0.
            const int square = ((2 - r) * (2 - c)) * ((2 - r) * (2 - c));
            int weight = square < 16 ? 16 - square : 0;
            if (entries[index].type >= PICK_NOTHING) {
                log_error(__FILE__, __LINE__, "Invalid selection type!");
                weight = 0;
            }
            sums[index] += weight;
        }
    int best = -1, best_sum = 0;
    // The map is walked in index order and only a larger sum replaces the best, so a tie goes to
    // the entry drawn earlier. An entry seen only in the corners has sum 0 and is not chosen.
    for (const auto &[index, sum] : sums)
        if (sum > best_sum) {
            best = index;
            best_sum = sum;
        }
    return best;
}

void reset_under_the_mouse()
{
    if (!use_new_selection) {
        if (!read_mouse_now)
            return;
        std::memset(state.last_pixel_color, 0, sizeof state.last_pixel_color);
        object_under_mouse = -1;
        thing_under_the_mouse = PICK_NOTHING;
        ++state.looks;   // the things the frame draws next fill the result in
        return;
    }
    // The order matters: the last frame's collecting flag becomes this frame's reading flag before
    // it is overwritten. A look asked for in one frame is therefore answered at the start of the
    // next.
    state.read_selection = state.add_selection;
    state.add_selection = read_mouse_now != 0;
    if (!state.read_selection || qd_gl_window == nullptr)
        return;
    colour_pass();
}

int anything_under_the_mouse(int object_id, int object_type)
{
    if (use_new_selection) {
        // The ground and the HUD are not listed, as neither can be a result of the colour pass.
        if (state.add_selection && object_type != PICK_NOTHING && object_type != PICK_KEEP)
            state.selections.push_back({static_cast<uint32_t>(object_type), object_id});
        return 0;
    }
    if (!read_mouse_now || qd_gl_window == nullptr)
        return 0;
    signed char pixel[3] = {0, 0, 0};
    glReadPixels(mouse_x, window_height - mouse_y, 1, 1, GL_RGB, GL_BYTE, pixel);
    // An unchanged pixel means the thing just drawn did not show at the mouse, so the earlier
    // result stands.
    if (std::memcmp(pixel, state.last_pixel_color, sizeof pixel) == 0)
        return 0;
    std::memcpy(state.last_pixel_color, pixel, sizeof pixel);
    // The pixel has been stored by now, so later things are compared with the HUD's colour while
    // the result stays as it was.
    if (object_type == PICK_KEEP)
        return 0;
    locked_list_token *token = get_locked_actors_list();
    actor *a = nullptr;
    if (object_type >= PICK_NPC && object_type <= PICK_CREATURE)
        a = get_actor_from_id(token, object_id);
    quenvar_dovri::LockedActorsList::set_actor_under_mouse(a);
    thing_under_the_mouse = object_type;
    object_under_mouse = object_id >= 0 && object_id < 65536 ? object_id : -1;
    release_locked_actors_list(token);
    return 1;
}

uint32_t finished_looks() { return state.looks; }

void init_scene_picking()
{
    scene_pick_point.subscribe([](void *, int object_id, int kind) { anything_under_the_mouse(object_id, kind); });
    // The stored number may be an index into the objects of the map being left, so it is dropped
    // when the switch begins.
    map_switch_begins.subscribe([](void *) { object_under_mouse = -1; });
}

// Option variable; registration sets it to its default again.
int use_new_selection = 1;
