// world/pathfinder.h: walking paths planned with A* over the current map's walkable grid, and the walker
// that sends our actor a MOVE_TO ten to twelve cells further along the path on every tick of its timer.
#pragma once
#include <cstdint>
#include <vector>

// One cell of the walking grid. A search does not reset the grid: it numbers itself (pf_search_stamp)
// and marks each cell it opens with that number, so it costs what it explores. The cell's state, f, g,
// parent and open_pos belong to the search whose number `search` holds; a cell of no search so far has 0
// there, and to the current search it is one not yet seen.
struct pf_tile {
    uint32_t open_pos;   // its index in the open heap while open
    uint32_t x, y;
    uint16_t f, g;       // estimated total cost, cost so far
    uint8_t state;       // PF_STATE_*
    uint8_t z;           // the height-map byte; 0 is not walkable
    uint32_t search;     // the search that last opened it (in what would be padding before the pointer)
    pf_tile *parent;
};
enum pf_tile_state : uint8_t { PF_STATE_NONE = 0, PF_STATE_OPEN = 1, PF_STATE_CLOSED = 2 };

// The open list of a search: a binary min-heap on f over cells of pf_tile_map, with each entry's f beside
// its pointer. It grows with the search and is empty between searches; its storage is kept for the next
// one unless a search made it large.
struct pf_open_list {
    std::vector<pf_tile *> tiles;
    std::vector<uint16_t> keys;
    uint32_t count = 0;
};

constexpr int PF_MAX_REMOVALS = 200000;
constexpr int PF_VISITED_SQUARES = 20;
constexpr uint32_t PF_VISITED_EMPTY = 0xFFFFFFFFu;

// The current map's grid, 6·tile_map_size_x cells wide, row by row; empty without a map.
extern std::vector<pf_tile> pf_tile_map;
extern pf_open_list pf_open;
extern pf_tile *pf_src_tile, *pf_dst_tile, *pf_cur_tile;
extern uint32_t pf_search_stamp;    // the number of the last search; past 0xFFFFFFFF the grid is cleared once
extern int pf_follow_path;           // 1 while a path is walked
extern int pf_movement_timer;        // the walking timer's id, 0 when none runs
extern uint32_t pf_visited_squares[PF_VISITED_SQUARES];   // newest first, (y << 16) | x

// How the walker reaches the timer thread and the main thread's event queue: SDL's timers and
// EVENT_MOVEMENT_TIMER by default. Tests put in a clock of their own.
struct pf_timer_ops {
    int (*add_timer)(uint32_t interval_ms, uint32_t (*callback)(uint32_t, void *), void *param);
    void (*remove_timer)(int id);
    void (*post_step)();   // one EVENT_MOVEMENT_TIMER for the main thread
};
extern pf_timer_ops pf_timer;
void pf_use_sdl_timer();

// The cell (x, y) of the grid, or null outside it.
pf_tile *pf_get_tile(int x, int y);

// Plans a path from our actor's cell (own_tile, core/loop_state.h) to cell (x, y) and starts walking it:
// 1 on success, 0 also without an own actor.
int pf_find_path(int x, int y);
void pf_destroy_path();   // stops the walk under way
// One walking step (user event 0); `occupied` tells whether an actor stands on a cell (the actors list's
// actor_occupies_tile), for a step ahead that must land on a free one.
void pf_move(int (*occupied)(int x, int y));
// On the timer thread: the next period, ten times our actor's step time (own_step_duration).
uint32_t pf_movement_timer_callback(uint32_t interval, void *param);
// Records the cell a queued move of our actor leads to; 1 when the walk should stop there.
int checkvisitedlist(int x, int y);

// A window position on the full-screen map's picture as a grid cell: 1 and the cell when inside it.
int pf_get_mouse_position(int mouse_x, int mouse_y, int *px, int *py);
int pf_get_mouse_position_extended(int mouse_x, int mouse_y, int *px, int *py, int tile_x, int tile_y);
void pf_move_to_mouse_position();   // walks to the cell under the mouse on the full-screen map

// Option variables registered by options/qdconfig.
extern int always_pathfinding;
extern int pf_search_destination_area;

