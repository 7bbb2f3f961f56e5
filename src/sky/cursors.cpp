#include "sky/cursors.h"

#include "actors/actors_list.h"
#include "core/loop_state.h"
#include "render/click_line.h"
#include "render/gl_init.h"

#include <GL/gl.h>

#include <cstring>

// TODO(sky): the cursor sheet, cursors and the object lists. Until then the system's own pointer stays
// and only the chosen kind is remembered.

int current_cursor = -1;
int object_under_mouse = -1;
int thing_under_the_mouse = PICK_NOTHING;
float max_cursor_scale_factor = 1.0f;

void load_cursors() {}
void build_cursors() {}
void change_cursor(int cursor_kind) { current_cursor = cursor_kind; }
void cursors_cleanup() {}
void load_harvestable_list() {}
void load_entrable_list() {}
int is_harvestable(const char *) { return 0; }
int is_entrable(const char *) { return 0; }
// TODO(sky): the colour-coded picking of use_new_selection (a flat-colour pass of the things drawn the
// frame before); until then every picking frame reads the pixel under the mouse after each thing drawn.
namespace {
signed char last_pixel_color[3] = {0, 0, 0};
} // namespace

void reset_under_the_mouse()
{
    if (!read_mouse_now)
        return;
    std::memset(last_pixel_color, 0, sizeof last_pixel_color);
    object_under_mouse = -1;
    thing_under_the_mouse = PICK_NOTHING;
}

int anything_under_the_mouse(int object_id, int object_type)
{
    if (!read_mouse_now || qd_gl_window == nullptr)
        return 0;
    signed char pixel[3] = {0, 0, 0};
    glReadPixels(mouse_x, window_height - mouse_y, 1, 1, GL_RGB, GL_BYTE, pixel);
    if (std::memcmp(pixel, last_pixel_color, sizeof pixel) == 0)
        return 0;
    std::memcpy(last_pixel_color, pixel, sizeof pixel);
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

// Option variables; registration sets them to their defaults again.
int cursor_scale_factor = 1;
float pointer_size = 1.0f;
int big_cursors = 0;
int use_new_selection = 1;
int sdl_cursors = 1;
