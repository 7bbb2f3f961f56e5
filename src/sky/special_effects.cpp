/*
 * Turns effect messages into a sound, eye candy and short-lived markers drawn with plain GL. The
 * parser decodes the ids by code, adds markers where the code asks for them, then holds the actors
 * list lock while it plays the sound and creates the effects. Markers live in a fixed array of
 * slots that are aged once per display call and freed when their time is up or their actor goes. A
 * marker stores the actor's id, not a pointer, and looks the actor up under the lock each time it
 * is drawn.
 */
#include "sky/special_effects.h"

#include <GL/gl.h>
#include <cstdlib>

#include "actors/actors.h"
#include "actors/actors_list.h"
#include "core/asc.h"
#include "core/loop_state.h"
#include "core/print_sink.h"
#include "core/qdrand.h"
#include "eye_candy/eye_candy_wrapper.h"
#include "options/qdconfig.h"
#include "sound/sound.h"
#include "world/tiles.h"

// A slot is free when its active field is 0, which is the state they all start in.
sfx_marker sfx_markers[NUMBER_OF_SPECIAL_EFFECTS];

namespace {

using summon_creator = ec_reference_record *(*)(float, float, float, unsigned short);

// The summonings by code, from 25 on.
constexpr summon_creator summons[SFX_LAST_SUMMON - SFX_FIRST_SUMMON + 1] = {
    ec_create_summon_rabbit,          ec_create_summon_rat,            ec_create_summon_beaver,
    ec_create_summon_skunk,           ec_create_summon_racoon,         ec_create_summon_deer,
    ec_create_summon_green_snake,     ec_create_summon_red_snake,      ec_create_summon_brown_snake,
    ec_create_summon_fox,             ec_create_summon_boar,           ec_create_summon_wolf,
    ec_create_summon_skeleton,        ec_create_summon_small_gargoyle, ec_create_summon_medium_gargoyle,
    ec_create_summon_large_gargoyle,  ec_create_summon_puma,           ec_create_summon_female_goblin,
    ec_create_summon_polar_bear,      ec_create_summon_bear,           ec_create_summon_armed_male_goblin,
    ec_create_summon_armed_skeleton,  ec_create_summon_female_orc,     ec_create_summon_male_orc,
    ec_create_summon_armed_female_orc, ec_create_summon_armed_male_orc, ec_create_summon_cyclops,
    ec_create_summon_fluffy,          ec_create_summon_phantom_warrior, ec_create_summon_mountain_chimeran,
    ec_create_summon_yeti,            ec_create_summon_arctic_chimeran, ec_create_summon_giant,
    ec_create_summon_giant_snake,     ec_create_summon_spider,         ec_create_summon_tiger,
};

// The mine kinds of the codes 61 to 70 (kind 6 has no code).
constexpr int mine_kinds[SFX_LAST_MINE - SFX_FIRST_MINE + 1] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10};

// Low byte first: the bytes 0x34 0x12 give 0x1234. It reads two bytes and checks no length.
uint16_t u16_at(const unsigned char *data, int at)
{
    return uint16_t(data[at] | (data[at + 1] << 8));
}

// Guards the index into the summons table: code 25 is entry 0 and code 60 is entry 35.
bool is_summon(int code)
{
    return code >= SFX_FIRST_SUMMON && code <= SFX_LAST_SUMMON;
}

// Guards the index into mine_kinds: code 66 is entry 5 with kind 5, and code 67 is entry 6 with
// kind 7.
bool is_mine(int code)
{
    return code >= SFX_FIRST_MINE && code <= SFX_LAST_MINE;
}

// Markers of these codes are stored with actor id -1 and are not drawn, so the freeing of their
// actor does not end them; they run out by time.
bool unbound_marker(int code)
{
    return code == SFX_CODE_5 || code == SFX_TELEPORT_TO_RANGE || code == SFX_CODE_9 || code == SFX_TELEPORT_TO_RANGE_2;
}

// The result becomes both the total and the remaining time, so a new marker starts at the fraction
// 1.
int marker_duration(int code)
{
    switch (code) {
    case SFX_SHIELD: case SFX_RESTORATION: case SFX_HEAL: case SFX_SHIELD_72: case SFX_SHIELD_73: case SFX_SHIELD_74:
        return 1500;
    default:
        return 500;
    }
}

// The effects of one code; caster and target are in the locked list.
void make_effects(int code, actor *caster, actor *target, int tile_x, int tile_y, unsigned short lod)
{
    // Without room the effects are dropped, but the caller has already played the sound.
    if (!ec_room_for_effects())
        return;
    switch (code) {
    case SFX_POISON:
        ec_create_glow_poison(caster, lod);
        ec_create_targetmagic_poison2(caster, target, lod);
        break;
    case SFX_REMOTE_HEAL:
        ec_create_glow_remote_heal(caster, lod);
        ec_create_targetmagic_remote_heal2(caster, target, lod);
        break;
    case SFX_HARM:
        ec_create_glow_harm(caster, lod);
        ec_create_targetmagic_harm2(caster, target, lod);
        break;
    // One creator serves the four shield codes and tells them apart by the code it is given.
    case SFX_SHIELD: case SFX_SHIELD_72: case SFX_SHIELD_73: case SFX_SHIELD_74:
        ec_create_selfmagic_shield_generic(caster, lod, code);
        break;
    case SFX_RESTORATION: ec_create_selfmagic_restoration2(caster, lod); break;
    case SFX_TELEPORT_TO_RANGE: case SFX_TELEPORT_TO_RANGE_2:
        ec_create_targetmagic_teleport_to_range2(caster, target, lod);
        break;
    case SFX_DRAIN_MANA: ec_create_targetmagic_drain_mana2(caster, target, lod); break;
    case SFX_HEAL: ec_create_selfmagic_heal2(caster, lod); break;
    case SFX_HARVEST_RARE_STONE: ec_create_harvesting_rare_stone2(caster, lod); break;
    case SFX_HARVEST_QUEEN_OF_NATURE: ec_create_harvesting_queen_of_nature2(caster, lod); break;
    case SFX_HARVEST_BAG_OF_GOLD: ec_create_harvesting_bag_of_gold2(caster, lod); break;
    case SFX_HARVEST_CAVERN_WALL: ec_create_harvesting_cavern_wall2(caster, lod); break;
    case SFX_HARVEST_BEES: ec_create_harvesting_bees2(caster, lod); break;
    case SFX_HARVEST_RADON_POUCH: ec_create_harvesting_radon_pouch2(caster, lod); break;
    case SFX_HARVEST_TOOL_BREAK: ec_create_harvesting_tool_break(caster, lod); break;
    case SFX_TELEPORT_TO_PORTALS_ROOM: ec_create_selfmagic_teleport_to_the_portals_room2(caster, lod); break;
    case SFX_HARVEST_MOTHER_NATURE: ec_create_harvesting_mother_nature2(caster, lod); break;
    case SFX_ALERT: ec_create_alert2(caster, lod); break;
    default:
        // A tile is half a unit wide and the extra 0.25 reaches its middle: tile 10 gives 5.25. A
        // code that is neither a summoning nor a mine creates nothing.
        if (is_summon(code))
            summons[code - SFX_FIRST_SUMMON](float(tile_x) * 0.5f + 0.25f, float(tile_y) * 0.5f + 0.25f,
                                             ec_get_z2(tile_x, tile_y), lod);
        else if (is_mine(code))
            ec_create_mine_detonate2(caster, mine_kinds[code - SFX_FIRST_MINE], lod);
        break;
    }
}

// The sparkles' spread is tuned to 15-bit random numbers (the C library's rand() is 31 bits here).
float random_unit()
{
    return float(qd_rand()) / 32767.0f;
}

// One sparkle: a fan of six vertices at radius r and height h in the marker's frame.
void sparkle(float r, float h, const float centre[4], const float tip[4])
{
    // The first vertex takes the centre colour and the five on the rim take the tip colour. The
    // last rim vertex repeats the first to close a diamond 0.04 wide and 0.12 high.
    glBegin(GL_TRIANGLE_FAN);
    glColor4fv(centre);
    glVertex3f(0.0f, r, h);
    glColor4fv(tip);
    glVertex3f(0.0f, r, h + 0.06f);
    glVertex3f(0.02f, r, h);
    glVertex3f(0.0f, r, h - 0.06f);
    glVertex3f(-0.02f, r, h);
    glVertex3f(0.0f, r, h + 0.06f);
    glEnd();
}

// A helix that grows up around the actor, then dissolves from below.
void draw_heal(float f)
{
    int count;
    float h, r;
    // f falls from 1 to 0. In the first half the helix grows: at 0.75 it has 100 sparkles and
    // starts at height 1. At 0.5 both branches agree on 980 degrees, 200 sparkles, height 2 and r
    // 0, so there is no jump.
    if (f > 0.5f) {
        glRotatef((1.0f - f) * 1960.0f, 0.0f, 0.0f, 1.0f);
        count = int((1.0f - f) * 400.0f);
        h = 4.0f * (1.0f - f);
        r = 0.3f - 0.6f * (1.0f - f);
    } else {
        glRotatef(980.0f, 0.0f, 0.0f, 1.0f);
        count = int(f * 400.0f);
        h = 2.0f;
        r = 0.0f;
    }
    const float centre[4] = {1.0f, 1.0f, 1.0f, 1.0f}, tip[4] = {0.0f, 0.0f, 0.0f, 0.5f};
    for (int i = 0; i < count; ++i) {
        // Sparkles are placed from the top down, each turned back by 4.9 degrees. While growing,
        // count times 4.9 equals the opening turn and count times 0.01 the opening height, so the
        // foot stays at angle 0 and height 0. Later the count shrinks from a fixed top, which
        // removes the lowest sparkles first.
        glRotatef(-4.9f, 0.0f, 0.0f, 1.0f);
        h -= 0.01f;
        sparkle(r + 0.3515f, h - (0.5f - random_unit()) / 6.0f, centre, tip);
        r += 0.0015f;
    }
}

// A ring of sparkles that rises to height 2 and then fades, with single sparkles below it.
void draw_restoration(float f)
{
    // At f = 0.75 the ring is at height 1 and opaque at its centres; at 0.25 it stays at height 2
    // with the centre alpha down to 0.5.
    const float ring = f > 0.5f ? 4.0f * (1.0f - f) : 2.0f;
    const float centre[4] = {1.0f, 1.0f, 1.0f, f > 0.5f ? 1.0f : 2.0f * f};
    const float tip[4] = {0.0f, 0.0f, 1.0f, f > 0.5f ? 0.5f : f};
    for (int i = 0; i < 200; ++i) {
        const float r = 0.4f + 0.2f * random_unit();
        // 200 steps of 1.8 degrees make one full circle.
        glRotatef(-1.8f, 0.0f, 0.0f, 1.0f);
        sparkle(r, ring - (0.5f - random_unit()) / 15.0f, centre, tip);
        // Every fourth step adds a sparkle at a random height between the ground and the ring, 50
        // in all.
        if (i % 4 == 0)
            sparkle(r, random_unit() * ring, centre, tip);
    }
}

void draw_marker(const sfx_marker &m)
{
    if (unbound_marker(m.code) || (m.code != SFX_HEAL && m.code != SFX_RESTORATION))
        return;
    actor *a = nullptr;
    // No token means the actor was not found; the marker is not drawn but goes on ageing.
    locked_list_token *token = lock_and_get_actor_from_id(m.actor_id, &a);
    if (token == nullptr)
        return;
    const float x = float(a->x_pos), y = float(a->y_pos);
    // The position has been copied, so the lock is not held during the GL calls.
    release_locked_actors_list(token);
    glPushMatrix();
    // x and y follow the actor, while the height is that of the tile where the marker was made.
    glTranslatef(x + 0.25f, y + 0.25f, get_tile_height(float(m.x), float(m.y)));
    const float f = float(m.time_left) / float(m.total_time);
    if (m.code == SFX_HEAL)
        draw_heal(f);
    else
        draw_restoration(f);
    glPopMatrix();
}

} // namespace

// Takes the first free slot. The slot is written only after the actor has been found, so a failed
// lookup leaves it free.
void add_sfx(int code, int actor_id)
{
    sfx_marker *slot = nullptr;
    for (sfx_marker &m : sfx_markers)
        if (!m.active) {
            slot = &m;
            break;
        }
    if (slot == nullptr) {
        char text[70];
        safe_snprintf(text, sizeof(text), "%s", "Could not add special effect.  Increase NUMBER_OF_SPECIAL_EFFECTS.");
        print_to_player(c_purple2, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text), -1);
        return;
    }
    actor *a = nullptr;
    locked_list_token *token = lock_and_get_actor_from_id(actor_id, &a);
    if (token == nullptr)
        return;
    slot->x = int16_t(a->x_tile_pos);
    slot->y = int16_t(a->y_tile_pos);
    release_locked_actors_list(token);
    slot->code = code;
    slot->last_update = int32_t(cur_time);
    slot->time_left = slot->total_time = marker_duration(code);
    slot->active = 1;
    slot->actor_id = unbound_marker(code) ? -1 : actor_id;
}

void parse_special_effect(int code, const unsigned char *data)
{
    const unsigned short lod = poor_man ? 6 : 10;
    int caster_id = 0, target_id = -1, tile_x = 0, tile_y = 0;
    bool needs_target = false;
    switch (code) {
    case SFX_POISON: case SFX_REMOTE_HEAL: case SFX_HARM: case SFX_DRAIN_MANA:
        caster_id = u16_at(data, 0);
        target_id = u16_at(data, 2);
        needs_target = true;
        if (use_eye_candy) {
            // add_sfx takes the actors lock itself, so it is called here, before this function
            // locks the list.
            add_sfx(code, caster_id);
            add_sfx(code, target_id);
        }
        break;
    case SFX_SHIELD: case SFX_RESTORATION: case SFX_CODE_5: case SFX_CODE_6: case SFX_CODE_7: case SFX_CODE_9:
    case SFX_HEAL: case SFX_SHIELD_72: case SFX_SHIELD_73: case SFX_SHIELD_74:
        caster_id = u16_at(data, 0);
        if (!use_eye_candy)
            add_sfx(code, caster_id);
        break;
    case SFX_TELEPORT_TO_RANGE: case SFX_TELEPORT_TO_RANGE_2:
        caster_id = u16_at(data, 0);
        target_id = u16_at(data, 2);
        needs_target = true;
        break;
    default:
        // Harvest, alert and mine codes carry only the caster's id; a summoning has its tile
        // behind it, at offsets 2 and 4.
        if ((code >= SFX_HARVEST_RARE_STONE && code <= SFX_ALERT) || is_mine(code)) {
            caster_id = u16_at(data, 0);
        } else if (is_summon(code)) {
            caster_id = u16_at(data, 0);
            tile_x = u16_at(data, 2);
            tile_y = u16_at(data, 4);
        }
        break;
    }
    actor *caster = nullptr;
    // The caster and target pointers are valid only while this lock is held, so it is released
    // after the effects have been made.
    locked_list_token *token = lock_and_get_actor_from_id(caster_id, &caster);
    if (token == nullptr)
        return;
    const int sound = get_sound_index_for_sfx(code);
    // A negative index means the code has no sound. The position goes back from world units to
    // tiles: 5.25 becomes 10.
    if (sound >= 0)
        add_sound_object(sound, int((caster->x_pos - 0.25) * 2.0), int((caster->y_pos - 0.25) * 2.0),
                         caster->actor_id == yourself ? 1 : 0);
    actor *target = needs_target ? get_actor_from_id(token, target_id) : nullptr;
    // When the target is needed but not in the list, the sound has played and no effect is made.
    if (use_eye_candy && (!needs_target || target != nullptr))
        make_effects(code, caster, target, tile_x, tile_y, lod);
    release_locked_actors_list(token);
}

void display_special_effects(int draw)
{
    if (draw) {
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_LIGHTING);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glEnable(GL_ALPHA_TEST);
    }
    // Ageing runs even without drawing, so that markers expire while the view is hidden.
    for (sfx_marker &m : sfx_markers) {
        if (!m.active)
            continue;
        // The unsigned difference stays right when cur_time wraps. With 500 ms left and 16
        // elapsed, 484 remain; the comparison comes first so that the rest cannot go below zero.
        const uint32_t elapsed = cur_time - uint32_t(m.last_update);
        m.time_left = elapsed >= uint32_t(m.time_left) ? 0 : m.time_left - int32_t(elapsed);
        if (m.time_left <= 0)
            m.active = 0;
        else
            m.last_update = int32_t(cur_time);
    }
    if (!draw)
        return;
    for (const sfx_marker &m : sfx_markers)
        if (m.active)
            draw_marker(m);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);   // as the text and windows drawn after the frame expect it
}

void init_actor_special_effects()
{
    // Needs to be called once at start-up; without the subscription, markers would outlive their
    // actor until their time ran out.
    actor_record_freed.subscribe([](void *, int actor_id) { free_actor_special_effect(actor_id); });
}

// Takes no lock of its own, because it runs while the caller holds it.
void free_actor_special_effect(int actor_id)
{
    for (sfx_marker &m : sfx_markers)
        if (m.active && m.actor_id == actor_id) {
            m.active = 0;
            m.actor_id = -1;
        }
}

void clear_special_effects()
{
    for (sfx_marker &m : sfx_markers)
        m = sfx_marker{};
}
