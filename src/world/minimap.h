// world/minimap.h: the minimap, a small floating window with a round cut-out of the current map's picture
// round our actor (zoomed, and turned with the camera when asked), a compass rose, dots for the actors and
// the mines, crosses for the path's destination and the server's markers, and a title tab with a close
// box. A click inside the circle walks there.
#pragma once
#include "core/signal.h"
#include "render/textures.h"

struct window_info;

// Its managed-window row is MW_MINIMAP (ui/qdwindows.h).
extern float minimap_size_coefficient;   // the window's size factor ("minimap_scale")
extern float float_minimap_size;         // 256 times the factor
extern int minimap_size;                 // the map area's side in pixels
// Kept in the client state.
extern float minimap_tiles_distance;     // the zoom: the radius shown, in cells, 48 .. 144
extern int open_minimap_on_start;
extern texture_handle minimap_texture;   // the current map's picture, TEXTURE_HANDLE_NONE without one
extern texture_handle compass_tex;
extern int title_len;                    // half the title tab's width
extern int enable_controls;              // 1 for the frame after the mouse was over the minimap
extern int minimap_win;                  // -1 until created

void display_minimap();   // creates the window, or shows and raises it
// Emitted while the minimap draws its points, after the picture and before the mines: the actors answer
// with a dot for each of theirs.
extern quenvar_dovri::event_signal<> minimap_drawing_actors;
// Inside that drawing only: a dot at cell (x, y) in the colour, with its dark shadow.
void minimap_actor_dot(int x, int y, const float rgb[3]);
// Reloads the minimap's pictures for the current map (the map switch's last step); 1 when done.
int change_minimap();
int cm_minimap_title_handler(window_info *win, int widget_id, int mx, int my, int option);

// Option variables registered by options/qdconfig.
extern int pin_minimap;
extern int rotate_minimap;
