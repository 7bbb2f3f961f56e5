#include "character/buffs.h"

#include "actors/actors.h"
#include "eye_candy/eye_candy_wrapper.h"
#include "options/qdconfig.h"

void update_actor_buffs(int actor_id, uint32_t buffs)
{
    actor *a = nullptr, *attached = nullptr;
    locked_list_token *token = lock_and_get_actor_and_attached_from_id(actor_id, &a, &attached);
    if (token == nullptr)
        return;
    update_actor_buffs_locked(a, attached, buffs);
    release_locked_actors_list(token);
}

namespace {

constexpr uint32_t BUFF_MAGIC_PROTECTION = 0x4;
constexpr uint32_t BUFF_SHIELD = 0x40;

// The index of a single bit in the actor's effect references.
int bit_index(uint32_t bit)
{
    int i = 0;
    while (i < NUM_BUFFS && (1u << i) != bit)
        i++;
    return i;
}

// The two bits that keep an aura on the actor: it is made when the bit arrives and recalled when it goes.
void keep_auras(actor *a, uint32_t buffs)
{
    const unsigned short lod = poor_man ? 6 : 10;
    const int shield = bit_index(BUFF_SHIELD), protection = bit_index(BUFF_MAGIC_PROTECTION);
    if ((buffs & BUFF_SHIELD) && a->buff_effects[shield] == nullptr)
        a->buff_effects[shield] = ec_create_ongoing_shield2(a, 1.0f, 1.0f, lod, 1.0f);
    if ((buffs & BUFF_MAGIC_PROTECTION) && a->buff_effects[protection] == nullptr)
        a->buff_effects[protection] = ec_create_ongoing_magic_protection2(a, 1.0f, 1.0f, lod, 1.0f);
    for (int i = 0; i < NUM_BUFFS; ++i)
        if (a->buff_effects[i] != nullptr && !(buffs & (1u << i))) {
            ec_recall_effect(a->buff_effects[i]);
            a->buff_effects[i] = nullptr;
        }
}

} // namespace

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
    keep_auras(a, buffs);
}

void draw_buffs(actor *, int, int, float) {}
