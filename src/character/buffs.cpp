#include "character/buffs.h"

#include "actors/actors.h"

void update_actor_buffs(int actor_id, uint32_t buffs)
{
    actor *a = nullptr, *attached = nullptr;
    locked_list_token *token = lock_and_get_actor_and_attached_from_id(actor_id, &a, &attached);
    if (token == nullptr)
        return;
    update_actor_buffs_locked(a, attached, buffs);
    release_locked_actors_list(token);
}

// TODO(character): the shield and magic-protection auras of the bits and their recall; until the effects
// exist only the step time and the bits change.
void init_buffs()
{
    actor_buffs_arrived.subscribe(
        [](void *, actor *a, actor *attached, uint32_t buffs) { update_actor_buffs_locked(a, attached, buffs); });
}

void update_actor_buffs_locked(actor *a, actor *attached, uint32_t buffs)
{
    if (a == nullptr)
        return;
    const bool valid_type = a->actor_type >= 0 && a->actor_type < MAX_ACTOR_DEFS;
    const int type_step = valid_type ? actors_defs[a->actor_type].step_duration : a->step_duration;
    a->step_duration = (buffs & BUFF_DOUBLE_SPEED) ? type_step / 2 : type_step;
    if (attached != nullptr) {
        attached->buffs = buffs & BUFF_DOUBLE_SPEED;
        attached->step_duration = a->step_duration;
    }
    a->buffs = buffs;
}

void draw_buffs(actor *, int, int, float) {}
