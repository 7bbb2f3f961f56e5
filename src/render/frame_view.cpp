#include "render/frame_view.h"

namespace {

frame_view the_view;   // main thread only, like the drawing that reads it

} // namespace

void set_frame_view(const frame_view &view) { the_view = view; }

const frame_view &current_frame_view() { return the_view; }
