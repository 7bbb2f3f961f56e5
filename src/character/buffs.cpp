/*
 * Applies a buff word to an actor: it sets the step time, keeps lasting aura effects matched to
 * their bits, and draws a row of icons over the actor. Words come in by actor id or through the
 * actor_buffs_arrived event, and both ways end in update_actor_buffs_locked, which stores the word
 * on the actor. Drawing later reads that stored word, and place_buff_icons works out the layout
 * without touching the actor or GL state.
 */
#include "character/buffs.h"

#include "actors/actor_banner.h"
#include "actors/actors.h"
#include "character/spell_icons.h"
#include "character/spells.h"
#include "eye_candy/eye_candy_wrapper.h"
#include "options/qdconfig.h"
#include "render/textures.h"
#include "ui/font.h"

#include <GL/gl.h>

void update_actor_buffs(int actor_id, uint32_t buffs)
{
    actor *a = nullptr, *attached = nullptr;
    locked_list_token *token = lock_and_get_actor_and_attached_from_id(actor_id, &a, &attached);
    if (token == nullptr)
        return;
    update_actor_buffs_locked(a, attached, buffs);
    // Once the token is held, every path has to reach this release, or the actors list stays
    // locked.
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
        ec_hold_reference(ec_create_ongoing_shield2(a, 1.0f, 1.0f, lod, 1.0f), &a->buff_effects[shield]);
    if ((buffs & BUFF_MAGIC_PROTECTION) && a->buff_effects[protection] == nullptr)
        ec_hold_reference(ec_create_ongoing_magic_protection2(a, 1.0f, 1.0f, lod, 1.0f), &a->buff_effects[protection]);
    // Goes over all the slots, not just the two filled above. Clearing a slot after the recall
    // lets its effect be made anew when the bit returns.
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
    // The base pace is the type's, not the actor's current one, so repeated words do not halve it
    // again: a type step of 250 gives 125 however often the speed bit arrives.
    const int type_step = valid_type ? actors_defs[a->actor_type].step_duration : a->step_duration;
    a->step_duration = (buffs & BUFF_DOUBLE_SPEED) ? type_step / 2 : type_step;
    if (attached != nullptr) {
        // The partner takes the speed bit alone and the same pace; auras are kept on `a`.
        attached->buffs = buffs & BUFF_DOUBLE_SPEED;
        attached->step_duration = a->step_duration;
    }
    a->buffs = buffs;
    keep_auras(a, buffs);
    publish_own_place();   // our pace, for the path walker's timer
}

int place_buff_icons(uint32_t buffs, int x, int y, int size, float name_scale, bool names_shown,
                     buff_icon_place (&out)[6])
{
    // The bits shown, left to right, with the spell whose icon each takes.
    static constexpr struct { uint32_t bit; int spell; } shown[] = {
        {0x40, 0}, {0x4, 1}, {0x8, 23}, {0x10, 24}, {0x20, 25}, {0x2, 3},
    };
    // n cannot pass 6, the size of out, since the table has six rows. A word of 0x42 gives cells
    // 32 and 35.
    int n = 0;
    for (const auto &s : shown)
        if (buffs & s.bit)
            out[n++].cell = 32 + s.spell;
    float lift = 18.0f * name_scale;
    if (names_shown)
        lift += 12.0f * 1.7f * name_scale;
    const int y0 = y + int(lift);
    for (int i = 0; i < n; ++i) {
        // Centres the row on x: three icons of size 32 start at x-48, x-16 and x+16.
        out[i].x0 = x + int(float(i * size) - float(n * size) / 2.0f);
        out[i].x1 = out[i].x0 + size;
        out[i].y0 = y0;
        out[i].y1 = y0 + size;
    }
    return n;
}

void draw_buffs(actor *a, int x, int y, float z)
{
    if (a == nullptr || a->buffs == 0 || spell_icons.sigils_text == TEXTURE_HANDLE_NONE)
        return;
    buff_icon_place icons[6];
    const int size = int(float(buff_icon_size) * ui_scale + 0.5f);
    const int n = place_buff_icons(a->buffs, x, y, size, font_scales[NAME_FONT], view_names != 0, icons);
    if (n == 0)
        return;
    glEnable(GL_TEXTURE_2D);
    bind_texture(spell_icons.sigils_text);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.1f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    for (int i = 0; i < n; ++i) {
        const buff_icon_place &p = icons[i];
        // The sheet holds 8 by 8 cells: cell 57 is column 1, row 7, so u0 is 0.125 and v0 is
        // 0.875. v0 goes with the upper edge, y1.
        const float u0 = float(p.cell % 8) / 8.0f, v0 = float(p.cell / 8) / 8.0f;
        const float u1 = u0 + 1.0f / 8.0f, v1 = v0 + 1.0f / 8.0f;
        glTexCoord2f(u0, v0);
        glVertex3f(float(p.x0), float(p.y1), z);
        glTexCoord2f(u0, v1);
        glVertex3f(float(p.x0), float(p.y0), z);
        glTexCoord2f(u1, v1);
        glVertex3f(float(p.x1), float(p.y0), z);
        glTexCoord2f(u1, v0);
        glVertex3f(float(p.x1), float(p.y1), z);
    }
    glEnd();
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
}
