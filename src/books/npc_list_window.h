// books/npc_list_window.h: the NPC list window beside the quest log: every NPC of the log's entries in a
// grid of check boxes; a click switches one and shows the entries of the NPCs switched on.
#pragma once
#include <cstddef>

struct npc_grid {
    unsigned columns;
    unsigned rows;
};
// The grid for this many names in a window this wide: at least one column and ten rows.
npc_grid npc_grid_for(size_t names, float width, float column_width);
// The name index of the cell at (x, y) of the whole grid, -1 outside the columns or past the names.
int npc_list_index_at(int x, int y);

void open_npc_list_window();
bool npc_list_window_shown();
void npc_list_window_ui_scale();
int npc_list_window_id();
