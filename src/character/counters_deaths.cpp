// The counters' deaths and kills seen in the world: who faced us when we died, and what died in front of
// us or of our missile.
#include "character/counters.h"

#include "actors/actor_scripts.h"
#include "actors/actors.h"
#include "actors/actors_list.h"
#include "character/active_spells.h"
#include "chat/text.h"
#include "items/items.h"
#include "ui/font.h"

#include <SDL.h>

#include <string>

namespace {

uint32_t now() { return SDL_GetTicks(); }

// Tile steps indexed by heading in units of 45 degrees: 0 points to +y, 90 to +x, 180 to -y and
// 270 to -x.
const int heading_offsets[8][2] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};

const int *offset_of(const actor &a)
{
    // The fraction is cut off and a negative remainder is lifted into 0 to 359, so the index stays
    // within 0 to 7: a rotation of -90 becomes 270, entry 6, the step {-1, 0}.
    int heading = static_cast<int>(a.z_rot) % 360;
    if (heading < 0)
        heading += 360;
    return heading_offsets[heading / 45];
}

// An actor's name without its leading colour code, cut at the next code, without trailing blanks.
std::string counted_actor_name(const actor &a)
{
    const char *name = a.actor_name;
    if (is_colour_code(static_cast<unsigned char>(*name)))
        ++name;
    std::string cut;
    for (; *name != '\0' && cut.size() < 32 && !is_colour_code(static_cast<unsigned char>(*name)); ++name)
        cut += *name;
    while (!cut.empty() && cut.back() == ' ')
        cut.pop_back();
    return cut;
}

bool is_player(const actor &a) { return a.is_enhanced_model && (a.kind == HUMAN || a.kind == PKABLE_HUMAN); }

// One or two steps from `from` along its heading reach `to`.
bool faces(const actor &from, const actor &to)
{
    const int *d = offset_of(from);
    for (int k = 1; k <= 2; ++k)
        if (to.x_tile_pos == from.x_tile_pos + k * d[0] && to.y_tile_pos == from.y_tile_pos + k * d[1])
            return true;
    return false;
}

// Each coordinate on its own one or two steps along the player's heading.
bool in_front_of(const actor &me, const actor &a)
{
    // Looser than faces() on diagonals, as x and y may differ in their number of steps: heading 45
    // from (10, 10) accepts (11, 12), which faces() refuses. On a straight heading the other
    // coordinate must be equal.
    const int *d = offset_of(me);
    auto near = [](int mine, int theirs, int step) {
        return theirs == mine + step || theirs == mine + 2 * step;
    };
    return near(me.x_tile_pos, a.x_tile_pos, d[0]) && near(me.y_tile_pos, a.y_tile_pos, d[1]);
}

struct killer_search {
    actor *me;
    int found;
};

void test_killer(actor *a, void *data, locked_list_token *)
{
    auto &search = *static_cast<killer_search *>(data);
    if (a == search.me || !a->fighting || is_player(*a) || !faces(*a, *search.me))
        return;
    // The search does not stop at the first match: if two creatures face the dying player, both
    // names get a death. found tells own_death() that no fallback cause is needed.
    const std::string name = counted_actor_name(*a);
    increment_counter(DEATHS, name.c_str(), 1, 0);
    ++search.found;
}

void own_death(actor *me, locked_list_token *token)
{
    counters_module &s = counters_state;
    // The flag is used up here, so it covers one death and the next is judged by the causes below.
    if (s.killed_by_player) {
        s.killed_by_player = 0;
        return;
    }
    if (harvest.harvesting_flag) {
        // The flag falls even when the event is a second old or more, and the search for another
        // cause then goes on. The unsigned difference stays right when the tick counter wraps.
        harvest.harvesting_flag = 0;
        if (now() - s.misc_event_time < 1000) {
            increment_counter(DEATHS, "Harvesting event", 1, 0);
            return;
        }
    }
    killer_search search = {me, 0};
    if (me->fighting)
        for_each_actor(token, test_killer, &search);
    if (search.found > 0)
        return;
    if (we_are_poisoned())
        increment_counter(DEATHS, "While poisoned", 1, 0);
    else
        increment_counter(DEATHS, me->fighting ? "While fighting unknown opponent" : "Unknown cause", 1, 0);
}

void other_death(actor *a, locked_list_token *token)
{
    if (is_player(*a))
        return;
    actor *me = get_self(token);
    if (me == nullptr)
        return;
    // A recorded missile shooter decides alone: another's id rules the kill out even if we are
    // fighting the target. With a negative id, both must be fighting and the target must be in
    // front of us.
    if (a->last_range_attacker_id >= 0) {
        if (a->last_range_attacker_id != me->actor_id)
            return;
    } else if (!a->fighting || !me->fighting || !in_front_of(*me, *a)) {
        return;
    }
    const std::string name = counted_actor_name(*a);
    increment_counter(KILLS, name.c_str(), 1, 0);
}

} // namespace

void increment_death_counter(actor *a, locked_list_token *token)
{
    if (a == nullptr)
        return;
    if (a->actor_id == yourself)
        own_death(a, token);
    else
        other_death(a, token);
}

void init_death_counter()
{
    actor_died.subscribe([](void *, actor *a, locked_list_token *token) { increment_death_counter(a, token); });
    bind_server_text(ST_DEATH, is_death_message);
    harvest_started.subscribe([](void *) { counters_state.misc_event_time = now(); });
    // A growing stack counts as a harvest just while the harvesting flag is up.
    inventory_stack_grew.subscribe([](void *, int gained) {
        if (now_harvesting())
            increment_harvest_counter(gained);
    });
    item_use_confirmed.subscribe([](void *, const char *description, int used) {
        increment_used_item_counter(description, used);
    });
}

