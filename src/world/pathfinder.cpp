#include "world/pathfinder.h"

#include "core/loop_state.h"
#include "core/qdloggingwrapper.h"
#include "net/connection.h"
#include "net/protocol.h"
#include "world/map_io.h"
#include "world/map_view.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

std::vector<pf_tile> pf_tile_map;
pf_open_list pf_open;
pf_tile *pf_src_tile = nullptr, *pf_dst_tile = nullptr, *pf_cur_tile = nullptr;
uint32_t pf_search_stamp = 0;
int pf_follow_path = 0;
int pf_movement_timer = 0;
uint32_t pf_visited_squares[PF_VISITED_SQUARES] = {
    PF_VISITED_EMPTY, PF_VISITED_EMPTY, PF_VISITED_EMPTY, PF_VISITED_EMPTY, PF_VISITED_EMPTY,
    PF_VISITED_EMPTY, PF_VISITED_EMPTY, PF_VISITED_EMPTY, PF_VISITED_EMPTY, PF_VISITED_EMPTY,
    PF_VISITED_EMPTY, PF_VISITED_EMPTY, PF_VISITED_EMPTY, PF_VISITED_EMPTY, PF_VISITED_EMPTY,
    PF_VISITED_EMPTY, PF_VISITED_EMPTY, PF_VISITED_EMPTY, PF_VISITED_EMPTY, PF_VISITED_EMPTY};

namespace {

constexpr int cells_per_tile = 6;
constexpr int straight_step = 10;
constexpr int diagonal_step = 14;
constexpr int estimate_factor = 10;       // per cell of Manhattan distance to the destination
constexpr int area_bound_factor = 30;     // the cost bound of a search for a cell near an unwalkable one
constexpr int bound_margin = 14;          // cells this near the bound offer no neighbours
constexpr int max_height_step = 2;
constexpr int steps_ahead = 10;           // each MOVE_TO of a walk lies 10 to 12 cells ahead
constexpr int free_cell_reach = 12;       // the fallback target lies this near in both axes
constexpr int visited_stop_reach = 4;
constexpr int periods_per_step = 10;      // the walking timer wakes about every ten steps
constexpr size_t first_open_room = 256;   // open-list entries of a search's first allocation
constexpr size_t kept_open_room = 65536;  // a larger open list is freed after its search

// The noise that makes equal-cost paths vary from search to search: the C standard's sample generator,
// kept here because the planner runs on the main thread only and asks for it at every offered cell.
uint32_t noise_state = 1;
int noise()
{
    noise_state = noise_state * 1103515245u + 12345u;
    return static_cast<int>((noise_state >> 16) & 0x7fff) % 3;
}

int grid_width() { return tile_map_size_x * cells_per_tile; }
int grid_height() { return tile_map_size_y * cells_per_tile; }

int distance(uint32_t a, int b) { return std::abs(static_cast<int>(a) - b); }
int manhattan(const pf_tile *t, int x, int y) { return distance(t->x, x) + distance(t->y, y); }

int sdl_add_timer(uint32_t interval, uint32_t (*callback)(uint32_t, void *), void *param)
{
    return SDL_AddTimer(interval, callback, param);
}
void sdl_remove_timer(int id) { SDL_RemoveTimer(id); }
void sdl_post_step()
{
    SDL_Event event = {};
    event.type = SDL_USEREVENT;
    event.user.code = EVENT_MOVEMENT_TIMER;
    SDL_PushEvent(&event);
}

void clear_visited()
{
    std::fill(std::begin(pf_visited_squares), std::end(pf_visited_squares), PF_VISITED_EMPTY);
}

void stop_walking()
{
    if (pf_movement_timer != 0) {
        pf_timer.remove_timer(pf_movement_timer);
        pf_movement_timer = 0;
    }
    pf_follow_path = 0;
    clear_visited();
}

// ---- the search ----

// One search's working set, kept in locals so that the inner loop reads no globals: the open heap's
// storage (pf_open.tiles) and count, the grid, the destination's cell and the search's number.
class a_star {
public:
    a_star(pf_tile *grid, int width, int height, const pf_tile *dst, uint32_t stamp)
        : grid_(grid), width_(width), height_(height), dst_x_(static_cast<int>(dst->x)),
          dst_y_(static_cast<int>(dst->y)), stamp_(stamp)
    {
        pf_open.count = 0;
        pf_open.tiles.clear();
        pf_open.keys.clear();
    }
    ~a_star() { pf_open.count = count_; }
    a_star(const a_star &) = delete;
    a_star &operator=(const a_star &) = delete;

    bool empty() const { return count_ == 0; }

    pf_tile *pop()
    {
        pf_tile *root = heap_[0];
        if (--count_ > 0) {
            place(0, heap_[count_], keys_[count_]);
            move_down(0);
        }
        heap_[count_] = nullptr;
        return root;
    }

    // Offers cell n at (nx, ny), reached from c (null for the start cell) by a step of that cost. A cell
    // this search has not opened yet counts as not seen, whatever an earlier search left in it. Inlined:
    // a call per neighbour cost a tenth of a short walk.
    [[gnu::always_inline]] void offer(pf_tile *n, const pf_tile *c, int nx, int ny, int step)
    {
        const bool seen = n->search == stamp_;
        if ((seen && n->state == PF_STATE_CLOSED) || n->z == 0)
            return;
        int g = 0;
        if (c != nullptr) {
            if (std::abs(int{n->z} - int{c->z}) > max_height_step)
                return;
            g = c->g + step + noise();
        }
        const int f = g + estimate_factor * (std::abs(nx - dst_x_) + std::abs(ny - dst_y_));
        if (seen && f >= n->f)   // seen and not closed: open
            return;
        n->f = static_cast<uint16_t>(f);
        n->g = static_cast<uint16_t>(g);
        n->parent = const_cast<pf_tile *>(c);
        if (!seen) {
            if (count_ == room_)
                grow();
            n->search = stamp_;
            n->open_pos = count_++;
        }
        place(n->open_pos, n, n->f);
        move_up(n->open_pos);
        n->state = PF_STATE_OPEN;
    }
    void offer_start(pf_tile *start) { offer(start, nullptr, static_cast<int>(start->x), static_cast<int>(start->y), 0); }

    void offer_neighbours(const pf_tile *c)
    {
        // (dx, dy) in the order the neighbours are offered; a step along a row or a column costs 10.
        static constexpr int order[8][2] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
        const int cx = static_cast<int>(c->x), cy = static_cast<int>(c->y);
        // Away from the grid's edge every neighbour exists.
        const bool inside = cx > 0 && cy > 0 && cx < width_ - 1 && cy < height_ - 1;
        for (const auto &d : order) {
            const int x = cx + d[0], y = cy + d[1];
            if (inside || (x >= 0 && y >= 0 && x < width_ && y < height_))
                offer(grid_ + static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x), c, x, y,
                      d[0] == 0 || d[1] == 0 ? straight_step : diagonal_step);
        }
    }

private:
    // The heap holds every open cell; it doubles when full, so that a short walk touches little memory.
    void grow()
    {
        room_ = std::max(first_open_room, 2 * static_cast<size_t>(room_));
        pf_open.tiles.resize(room_);
        pf_open.keys.resize(room_);
        heap_ = pf_open.tiles.data();
        keys_ = pf_open.keys.data();
    }

    // Moves heap entry i up or down by shifting a hole, each step the same comparison a swap would make.
    // The keys are the cells' f values, kept beside the pointers so that a comparison reads no cell.
    void place(uint32_t i, pf_tile *t, uint16_t f)
    {
        heap_[i] = t;
        keys_[i] = f;
        t->open_pos = i;
    }
    void move_up(uint32_t i)
    {
        pf_tile *t = heap_[i];
        const uint16_t f = keys_[i];
        while (i > 0) {
            const uint32_t parent = (i - 1) / 2;
            if (!(f < keys_[parent]))
                break;
            place(i, heap_[parent], keys_[parent]);
            i = parent;
        }
        place(i, t, f);
    }
    void move_down(uint32_t i)
    {
        pf_tile *t = heap_[i];
        const uint16_t f = keys_[i];
        for (;;) {
            const uint32_t left = 2 * i + 1, right = 2 * i + 2;
            if (left >= count_)
                break;
            uint32_t child = left;
            if (right < count_ && keys_[right] < keys_[left])
                child = right;
            if (!(keys_[child] < f))
                break;
            place(i, heap_[child], keys_[child]);
            i = child;
        }
        place(i, t, f);
    }

    pf_tile **heap_ = nullptr;
    uint16_t *keys_ = nullptr;
    uint32_t count_ = 0;
    size_t room_ = 0;
    pf_tile *grid_;
    int width_, height_;
    int dst_x_, dst_y_;
    uint32_t stamp_;
};

// Empties the open list; its storage stays for the next search unless this one made it large.
void free_open_list()
{
    pf_open.count = 0;
    if (pf_open.tiles.capacity() > kept_open_room) {
        std::vector<pf_tile *>().swap(pf_open.tiles);
        std::vector<uint16_t>().swap(pf_open.keys);
    } else {
        pf_open.tiles.clear();
        pf_open.keys.clear();
    }
}

// The number of a new search. When the numbers run out, every cell forgets its search once.
uint32_t next_search_stamp()
{
    if (++pf_search_stamp == 0) {
        for (pf_tile &t : pf_tile_map)
            t.search = 0;
        pf_search_stamp = 1;
    }
    return pf_search_stamp;
}

// The Chebyshev distance of the nearest ring round (x, y), 1 or 2, that holds a walkable cell; 0 for none.
int walkable_ring(int x, int y)
{
    for (int radius = 1; radius <= 2; ++radius)
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                if (std::max(std::abs(dx), std::abs(dy)) != radius)
                    continue;
                const pf_tile *t = pf_get_tile(x + dx, y + dy);
                if (t != nullptr && t->z != 0)
                    return radius;
            }
    return 0;
}

void start_walking()
{
    pf_follow_path = 1;
    pf_timer.post_step();
    pf_movement_timer = pf_timer.add_timer(static_cast<uint32_t>(periods_per_step * own_step_duration.load()),
                                           pf_movement_timer_callback, nullptr);
}

// The cell of a walk step ahead of our cell (x, y), or null when there is none to send.
pf_tile *next_target(int x, int y, int (*occupied)(int x, int y))
{
    // Outside the grid our cell is null, so the count runs to the path's start and still "meets" it.
    const pf_tile *ours = pf_get_tile(x, y);
    int links = 0;
    const pf_tile *t = pf_dst_tile;
    while (t != nullptr && t != ours) {
        ++links;
        t = t->parent;
    }
    if (t == ours) {
        const int back = links - steps_ahead - noise();
        pf_tile *target = back >= 0 ? pf_dst_tile : nullptr;
        for (int i = 0; i < back && target != nullptr; ++i)
            target = target->parent;
        if (target != nullptr)
            return target;
    }
    for (pf_tile *c = pf_dst_tile; c != nullptr; c = c->parent)
        if (distance(c->x, x) <= free_cell_reach && distance(c->y, y) <= free_cell_reach &&
            !occupied(static_cast<int>(c->x), static_cast<int>(c->y)))
            return c;
    return nullptr;
}

void send_move_to(const pf_tile *t)
{
    const unsigned char message[5] = {client_msg::MOVE_TO, static_cast<unsigned char>(t->x & 0xFF),
                                      static_cast<unsigned char>((t->x >> 8) & 0xFF),
                                      static_cast<unsigned char>(t->y & 0xFF),
                                      static_cast<unsigned char>((t->y >> 8) & 0xFF)};
    my_tcp_send(message, sizeof message);
}

// After a failed search for (x, y): the walkable cells of the 7 x 7 square round it, column by column,
// until one search succeeds or four have failed.
void try_cells_around(int x, int y)
{
    int failures = 0;
    for (int dx = -3; dx <= 3; ++dx)
        for (int dy = -3; dy <= 3; ++dy) {
            const pf_tile *t = pf_get_tile(x + dx, y + dy);
            if ((dx == 0 && dy == 0) || t == nullptr || t->z == 0)
                continue;
            if (pf_find_path(x + dx, y + dy) || ++failures == 4)
                return;
        }
}

} // namespace

pf_timer_ops pf_timer = {sdl_add_timer, sdl_remove_timer, sdl_post_step};

void pf_use_sdl_timer() { pf_timer = {sdl_add_timer, sdl_remove_timer, sdl_post_step}; }

pf_tile *pf_get_tile(int x, int y)
{
    const int w = grid_width(), h = grid_height();
    if (x < 0 || y < 0 || x >= w || y >= h)
        return nullptr;
    const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
    return i < pf_tile_map.size() ? &pf_tile_map[i] : nullptr;
}

int pf_find_path(int x, int y)
{
    stop_walking();
    pf_dst_tile = pf_get_tile(x, y);
    if (pf_dst_tile == nullptr || !own_tile.known)
        return 0;
    // A walk starts from a cell of the grid; our actor standing outside it plans nothing.
    pf_src_tile = pf_get_tile(own_tile.x, own_tile.y);
    if (pf_src_tile == nullptr) {
        log_warning(__FILE__, __LINE__, "No path search from cell (%d, %d) outside the map", own_tile.x,
                    own_tile.y);
        return 0;
    }

    int radius = 0;
    uint16_t bound = 65535;
    if (pf_dst_tile->z == 0) {
        if (!pf_search_destination_area)
            return 0;
        radius = walkable_ring(x, y);
        if (radius == 0)
            return 0;
        bound = static_cast<uint16_t>(area_bound_factor * manhattan(pf_src_tile, x, y));
    }

    int result = 0;
    {
        a_star search(pf_tile_map.data(), grid_width(), grid_height(), pf_dst_tile, next_search_stamp());
        search.offer_start(pf_src_tile);
        for (int removals = 0;;) {
            if (search.empty()) {
                pf_cur_tile = nullptr;
                break;
            }
            pf_tile *cell = search.pop();
            if (++removals > PF_MAX_REMOVALS)
                break;
            cell->state = PF_STATE_CLOSED;
            pf_cur_tile = cell;
            if (std::max(distance(cell->x, x), distance(cell->y, y)) <= radius) {
                pf_dst_tile = cell;
                result = 1;
                break;
            }
            if (int{bound} - int{cell->f} > bound_margin)
                search.offer_neighbours(cell);
        }
    }
    if (result)
        start_walking();
    free_open_list();
    return result;
}

void pf_destroy_path() { stop_walking(); }

void pf_move(int (*occupied)(int x, int y))
{
    if (!pf_follow_path || !own_tile.known)
        return;
    const int x = own_tile.x, y = own_tile.y;
    if (pf_dst_tile == nullptr) {
        stop_walking();
        return;
    }
    if (distance(pf_dst_tile->x, x) <= 1 && distance(pf_dst_tile->y, y) <= 1) {
        stop_walking();
        return;
    }
    if (const pf_tile *target = next_target(x, y, occupied))
        send_move_to(target);
}

uint32_t pf_movement_timer_callback(uint32_t interval, void *)
{
    pf_timer.post_step();
    const int step = own_step_duration.load();
    return step >= 0 ? static_cast<uint32_t>(periods_per_step * step) : interval;
}

int checkvisitedlist(int x, int y)
{
    const uint32_t packed = static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16 | static_cast<uint16_t>(x);
    const bool seen = std::find(std::begin(pf_visited_squares), std::end(pf_visited_squares), packed) !=
                      std::end(pf_visited_squares);
    std::copy_backward(std::begin(pf_visited_squares), std::end(pf_visited_squares) - 1,
                       std::end(pf_visited_squares));
    pf_visited_squares[0] = packed;
    return seen && pf_dst_tile != nullptr && distance(pf_dst_tile->x, x) <= visited_stop_reach &&
           distance(pf_dst_tile->y, y) <= visited_stop_reach;
}

int pf_get_mouse_position_extended(int mx, int my, int *px, int *py, int tile_x, int tile_y)
{
    const int left = main_map_screen_x_left, right = main_map_screen_x_right;
    const int top = main_map_screen_y_top, bottom = main_map_screen_y_bottom;
    if (mx < left || mx >= right || my < top || my >= bottom)
        return 0;
    const int64_t w = int64_t{tile_x} * cells_per_tile, h = int64_t{tile_y} * cells_per_tile;
    if (px != nullptr)
        *px = static_cast<int>((mx - left) * w / (right - left));
    if (py != nullptr)
        *py = static_cast<int>(h - 1 - (my - top) * h / (bottom - top));
    return 1;
}

int pf_get_mouse_position(int mx, int my, int *px, int *py)
{
    return pf_get_mouse_position_extended(mx, my, px, py, tile_map_size_x, tile_map_size_y);
}

void pf_move_to_mouse_position()
{
    int x = 0, y = 0;
    if (!own_tile.known || !pf_get_mouse_position(mouse_x, mouse_y, &x, &y))
        return;
    if (!pf_find_path(x, y))
        try_cells_around(x, y);
}

// Option variables; registration sets them to their defaults again.
int always_pathfinding = 0;
int pf_search_destination_area = 1;

