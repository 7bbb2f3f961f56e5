// app/frame.h: one frame of the client: the clear, every window through the window manager, what is
// dragged, the cursors and the swap, then the half-second tasks of the subsystems. The camera's own
// steps stay with the rendering core (render/camera.h).
#pragma once

void draw_scene();
