// sky/special_effects.h: the server's special effects (SEND_SPECIAL_EFFECT): the sound of the effect's code
// at the acting actor and, with eye candy on, the effects of the code; with it off, for a few codes, a
// short-lived marker around the actor drawn with plain GL.
#pragma once
#include <cstdint>

constexpr int NUMBER_OF_SPECIAL_EFFECTS = 100;

// The code byte of SEND_SPECIAL_EFFECT; 25 to 60 are the summonings, 61 to 70 the mine detonations.
enum special_effect_code : int {
    SFX_POISON = 0, SFX_REMOTE_HEAL = 1, SFX_HARM = 2, SFX_SHIELD = 3, SFX_RESTORATION = 4, SFX_CODE_5 = 5,
    SFX_CODE_6 = 6, SFX_CODE_7 = 7, SFX_TELEPORT_TO_RANGE = 8, SFX_CODE_9 = 9, SFX_DRAIN_MANA = 10,
    SFX_TELEPORT_TO_RANGE_2 = 11, SFX_HEAL = 12, SFX_HARVEST_RARE_STONE = 13, SFX_HARVEST_QUEEN_OF_NATURE = 14,
    SFX_HARVEST_BAG_OF_GOLD = 15, SFX_HARVEST_CAVERN_WALL = 16, SFX_HARVEST_BEES = 17,
    SFX_HARVEST_RADON_POUCH = 18, SFX_HARVEST_TOOL_BREAK = 19, SFX_TELEPORT_TO_PORTALS_ROOM = 20,
    SFX_HARVEST_MOTHER_NATURE = 21, SFX_CODE_22 = 22, SFX_CODE_23 = 23, SFX_ALERT = 24,
    SFX_FIRST_SUMMON = 25, SFX_LAST_SUMMON = 60, SFX_FIRST_MINE = 61, SFX_LAST_MINE = 70, SFX_CODE_71 = 71,
    SFX_SHIELD_72 = 72, SFX_SHIELD_73 = 73, SFX_SHIELD_74 = 74,
};

// One marker; it follows its actor (none: -1) for its total time.
struct sfx_marker {
    int16_t x, y;          // the actor's tile when the marker was made
    int32_t actor_id;
    int32_t time_left;     // ms
    int32_t total_time;    // 500 or 1500 ms
    int32_t code;
    int32_t active;
    int32_t last_update;   // cur_time when made or last aged
};
extern sfx_marker sfx_markers[NUMBER_OF_SPECIAL_EFFECTS];

// The message's data from offset 1 on: the caster's id, then the target's id or the summoning's tile. The
// dispatcher has checked the length the code needs.
void parse_special_effect(int code, const unsigned char *data);
void add_sfx(int code, int actor_id);
// Ages every marker and, when `draw` is non-zero, draws them in the current 3D view.
void display_special_effects(int draw);
// Every active marker of that actor ends; while the actors list frees the actor, with its lock held.
void free_actor_special_effect(int actor_id);
// Ends an actor's markers with its record (actors/actors_list.h's actor_record_freed).
void init_actor_special_effects();
void clear_special_effects();   // every marker ends
