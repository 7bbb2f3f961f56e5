// Writers of the server messages that the local server sends: each appends one whole frame to `out`, of
// at most MAX_CLIENT_FRAME bytes (a longer text or list is cut).
#pragma once
#include "frame.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace local_server {

// What ADD_NEW_ACTOR tells about an actor (no buffs, no scale, no attachment: the server uses none).
struct actor_info {
    int16_t id = 0;
    uint16_t x = 0, y = 0;   // cell, at most 2047 (11 bits on the wire)
    int16_t facing = 0;      // degrees
    uint8_t type = 0;
    uint8_t frame = 0;       // pose at arrival
    uint16_t max_health = 0, health = 0;
    uint8_t kind = 0;        // 1 player, 2 non-player character
    std::string name;
};

// What ADD_NEW_ENHANCED_ACTOR tells about a player-like actor: its place and the rows of what it wears.
struct enhanced_actor_info {
    int16_t id = 0;
    uint16_t x = 0, y = 0;
    int16_t facing = 0;
    uint8_t type = 0;
    uint8_t skin = 0, hair = 0, shirt = 0, pants = 0, boots = 0, head = 0, shield = 11, weapon = 0, cape = 30,
            helmet = 20;
    uint8_t frame = 0;   // standing
    uint16_t max_health = 0, health = 0;
    uint8_t kind = 0;
    std::string name;
    uint8_t eyes = 0, neck = 0;
};

// What lies on the ground: bags with their items, mines and the map's markers.
struct ground_item_info {
    uint16_t image_id = 0;
    uint32_t quantity = 0;
    uint8_t pos = 0;   // the slot in the bag, 0 to 49
    std::string name;
};
struct bag_info {
    uint8_t id = 0;
    uint16_t x = 0, y = 0;   // cell
    std::vector<ground_item_info> items;
};
struct mine_info {
    uint8_t id = 0, type = 0;
    uint16_t x = 0, y = 0;
};
struct marker_info {
    int16_t id = 0;
    int16_t x = 0, y = 0;
    std::string text;
};
struct cell_info {
    uint16_t x = 0, y = 0;
};
struct fire_info {
    uint16_t x = 0, y = 0;
    uint16_t kind = 0;   // 2 a big fire, any other a small one
};

void raw_text(bytes &out, uint8_t channel, std::string_view text);
void add_new_enhanced_actor(bytes &out, const enhanced_actor_info &actor);
void actor_damage(bytes &out, int16_t actor, uint16_t damage);
void actor_heal(bytes &out, int16_t actor, uint16_t amount);
// The player's whole record: 226 bytes, no action points.
struct player_stats {
    int16_t material_cur = 40, material_base = 50;
    int16_t ethereal_cur = 15, ethereal_base = 30;
    int16_t carry_cur = 60, carry_base = 240;   // the room left, and the most one can carry
    uint8_t food = 30;
    int16_t overall_level = 5, attack_level = 8;
    uint32_t overall_exp = 600, overall_next = 750;
    uint32_t attack_exp = 1200, attack_next = 1470;
};
void your_stats(bytes &out, const player_stats &stats);
// A player's achievements: bit j of word i is achievement 32 i + j.
void achievements(bytes &out, const std::vector<uint32_t> &words);
// Single values as they change: (stat number, value) records.
void partial_stats(bytes &out, const std::vector<std::pair<uint8_t, int32_t>> &records);
// SEND_SPECIAL_EFFECT: the effect's code, the acting actor and, for a spell on another actor, its target.
void special_effect(bytes &out, uint8_t code, int16_t caster, int16_t target = -1);
void npc_say_overtext(bytes &out, int16_t actor, std::string_view text);
// Range mode: an archer aims at an actor or a point, then fires at it; a missile from a point.
void missile_aim_at_actor(bytes &out, int16_t shooter, int16_t target);
void missile_aim_at_point(bytes &out, int16_t shooter, float x, float y, float z);
void missile_fire_at_actor(bytes &out, int16_t shooter, int16_t target);
void missile_fire_at_point(bytes &out, int16_t shooter, float x, float y, float z);
void missile_fire_from_point(bytes &out, int16_t target, float x, float y, float z);
void add_new_actor(bytes &out, const actor_info &actor);
void add_actor_command(bytes &out, int16_t actor, uint8_t command);
void you_are(bytes &out, int16_t actor);
void new_minute(bytes &out, int16_t minute);
// The weather of the map: rain fading in or out over `seconds`, and a thunder somewhere near.
void start_rain(bytes &out, uint8_t seconds, uint8_t strength);
void stop_rain(bytes &out, uint8_t seconds);
void thunder(bytes &out);
void remove_actors(bytes &out, const std::vector<int16_t> &actors);
void change_map(bytes &out, std::string_view map_name);
void pong(bytes &out, uint32_t tick);
void ping_request(bytes &out, uint32_t sequence);
void active_channels(bytes &out, uint8_t active, const std::vector<uint32_t> &channels);
void lets_encrypt(bytes &out, bool agreed);
void client_version_not_supported(bytes &out);
void char_doesnt_exist(bytes &out);
void log_in_ok(bytes &out);
// DISPLAY_CLIENT_WINDOW kind 2: the rules window for `seconds`, then the game window; no rule marked.
void force_rules_window(bytes &out, uint16_t seconds);
void log_in_not_ok(bytes &out, std::string_view reason);
void create_char_ok(bytes &out);
void create_char_not_ok(bytes &out, std::string_view reason);

void bags_list(bytes &out, const std::vector<bag_info> &bags);   // at most 200 bags
void ground_items(bytes &out, const bag_info &bag);              // at most 50 items
void new_ground_item(bytes &out, const ground_item_info &item);
void remove_item_from_ground(bytes &out, uint8_t pos);
void remove_bag(bytes &out, uint8_t id);
void new_bag(bytes &out, const bag_info &bag);
// PLAY_SOUND: the server's sound number and the cell it sounds at.
void play_sound(bytes &out, int16_t sound, int16_t x, int16_t y);
void close_bag(bytes &out);
void mines_list(bytes &out, const std::vector<mine_info> &mines);   // at most 200 mines
void remove_mine(bytes &out, uint8_t id);
// The special effect of a mine of this type going off (61-70), 0 for a type that has none.
uint8_t mine_detonation_code(uint8_t type);
// The map's teleporters (at most 200): each cell and a byte the client skips.
void teleporters_list(bytes &out, const std::vector<cell_info> &teleporters);
// The flash of an actor appearing at or leaving a cell.
void teleport_in(bytes &out, int16_t x, int16_t y);
void teleport_out(bytes &out, int16_t x, int16_t y);
// A fire lit at a cell, and the fire at a cell put out.
void fire_particles(bytes &out, const fire_info &fire);
void remove_fire_at(bytes &out, uint16_t x, uint16_t y);
// The marker with the map's name and its text, each ended by a zero byte.
void map_marker(bytes &out, const marker_info &marker, std::string_view map_name);

// The server's answers to GET_TIME and GET_DATE: RAW_TEXT lines on the server channel that the client
// recognises ("Game Time" with the seconds from byte 18 on, "Game Date" with day-month-year).
void game_time_text(bytes &out, int minute_of_day, int second);
void game_date_text(bytes &out, int day, int month, int year);
// The answer to LOCATE_ME: "You are in <place> [x,y]" on the server channel, the place being the map
// file's name without its folder and extension.
void location_text(bytes &out, std::string_view map_name, int x, int y);

} // namespace local_server
