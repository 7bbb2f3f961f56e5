#include "game/hud_statsbar_window.h"

#include "actors/actor_scripts.h"

#include <SDL.h>

// TODO(game): the stats bar window that shows them.
namespace {
last_health_change last_damage = {0, 0};
last_health_change last_heal = {0, 0};
} // namespace

void set_last_damage(int amount) { last_damage = {amount, SDL_GetTicks()}; }
void set_last_heal(int amount) { last_heal = {amount, SDL_GetTicks()}; }

void init_hud_statsbar_window()
{
    own_actor_damaged.subscribe([](void *, int amount) { set_last_damage(amount); });
    own_actor_healed.subscribe([](void *, int amount) { set_last_heal(amount); });
}
last_health_change get_last_damage() { return last_damage; }
last_health_change get_last_heal() { return last_heal; }
