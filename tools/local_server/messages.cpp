/*
 * Turns game events and state into the binary messages sent to a client. Most writers collect the
 * fields in a local buffer with put_u8, put_u16 and put_u32, then hand it with a message type to
 * append_frame, which adds the frame to the caller's buffer; short or empty messages go there
 * directly. The fields carry no names or tags, so the order of the put calls is the message format
 * and has to match what the client reads. No state is kept between calls: several messages can be
 * gathered in one buffer, and their order is the caller's.
 */
#include "messages.h"

#include "knowledge.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace local_server {

// The payload is the channel byte followed by the text without a closing zero; the game time, date
// and location lines also go out through here.
void raw_text(bytes &out, uint8_t channel, std::string_view text)
{
    bytes data;
    put_u8(data, channel);
    // One byte of the payload is taken by the channel, hence the -1. A longer text is cut
    // silently, and substr leaves a shorter one whole.
    text = text.substr(0, MAX_CLIENT_FRAME_DATA - 1);
    data.insert(data.end(), text.begin(), text.end());
    append_frame(out, server_msg::RAW_TEXT, data.data(), data.size());
}

// The words follow each other without a count, so their number shows in the payload's length
// alone; an empty list sends an empty payload.
void achievements(bytes &out, const std::vector<uint32_t> &words)
{
    bytes data;
    for (uint32_t word : words)
        put_u32(data, word);
    append_frame(out, server_msg::SEND_ACHIEVEMENTS, data.data(), data.size());
}

void add_new_actor(bytes &out, const actor_info &actor)
{
    bytes data;
    // Signed ids are sent as their 16-bit pattern: -1 goes out as 65535.
    put_u16(data, uint16_t(actor.id));
    // Keeps the low 11 bits: 2047 passes unchanged, while 2048 would wrap to 0. The caller has to
    // keep cells in range.
    put_u16(data, actor.x & 0x7ff);
    put_u16(data, actor.y & 0x7ff);
    put_u16(data, 0);   // buff bits 10-18
    put_u16(data, uint16_t(actor.facing));
    put_u8(data, actor.type);
    put_u8(data, actor.frame);
    put_u16(data, actor.max_health);
    put_u16(data, actor.health);
    put_u8(data, actor.kind);
    // At most 255 bytes of the name and its closing zero, so this field takes 256 bytes at the
    // most.
    std::string_view name = std::string_view(actor.name).substr(0, 255);
    data.insert(data.end(), name.begin(), name.end());
    data.push_back(0);
    append_frame(out, server_msg::ADD_NEW_ACTOR, data.data(), data.size());
}

// Starts like add_new_actor up to the type, but then differs: the worn rows come before the frame,
// and more fields follow the name. A change to the common part has to be made in both.
void add_new_enhanced_actor(bytes &out, const enhanced_actor_info &actor)
{
    bytes data;
    put_u16(data, uint16_t(actor.id));
    put_u16(data, actor.x & 0x7ff);
    put_u16(data, actor.y & 0x7ff);
    put_u16(data, 0);
    put_u16(data, uint16_t(actor.facing));
    put_u8(data, actor.type);
    put_u8(data, 0);
    // The order of this list is the order on the wire, not a matter of style. Eyes and neck are
    // not part of it; they close the message.
    for (uint8_t row : {actor.skin, actor.hair, actor.shirt, actor.pants, actor.boots, actor.head, actor.shield,
                        actor.weapon, actor.cape, actor.helmet})
        put_u8(data, row);
    put_u8(data, actor.frame);
    put_u16(data, actor.max_health);
    put_u16(data, actor.health);
    put_u8(data, actor.kind);
    std::string_view name = std::string_view(actor.name).substr(0, 255);
    data.insert(data.end(), name.begin(), name.end());
    // Fields follow the name here, so the reader needs this zero to find where they begin.
    data.push_back(0);
    put_u16(data, 16384);   // scale 1
    put_u8(data, 255);      // no attachment
    put_u8(data, actor.eyes);
    put_u8(data, actor.neck);
    append_frame(out, server_msg::ADD_NEW_ENHANCED_ACTOR, data.data(), data.size());
}

namespace {

// The four-byte form shared by damage, heal and the two missile messages aimed at an actor; the
// message type alone tells them apart.
void actor_and_value(bytes &out, uint8_t type, int16_t actor, uint16_t value)
{
    bytes data;
    put_u16(data, uint16_t(actor));
    put_u16(data, value);
    append_frame(out, type, data.data(), data.size());
}

// Sends the float's bits, not its value turned into an integer: 1.5 goes out as 0x3FC00000, where
// a cast would give 1. memcpy reads the bits without breaking the aliasing rules.
void put_f32(bytes &out, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    put_u32(out, bits);
}

// Makes 14 bytes: two for the actor and four for each coordinate.
void actor_and_point(bytes &out, uint8_t type, int16_t actor, float x, float y, float z)
{
    bytes data;
    put_u16(data, uint16_t(actor));
    put_f32(data, x);
    put_f32(data, y);
    put_f32(data, z);
    append_frame(out, type, data.data(), data.size());
}

} // namespace

void actor_damage(bytes &out, int16_t actor, uint16_t damage) { actor_and_value(out, server_msg::GET_ACTOR_DAMAGE, actor, damage); }
void actor_heal(bytes &out, int16_t actor, uint16_t amount) { actor_and_value(out, server_msg::GET_ACTOR_HEAL, actor, amount); }

// Writes the record purely by position, so a value the server does not model still needs its place
// and gets a constant. The parts add up to 226 bytes: 48 for attributes and nexuses, 32 for eight
// skills, 12 for the loads, 6 for food and two more words, 64 for experience, 4 for research and
// 60 for the later skills.
void your_stats(bytes &out, const player_stats &s)
{
    bytes data;
    // The current value goes first, then the base; a negative number keeps its 16-bit pattern.
    const auto pair = [&data](int cur, int base) {
        put_u16(data, uint16_t(cur));
        put_u16(data, uint16_t(base));
    };
    for (int attribute = 0; attribute < 6; ++attribute)
        pair(10, 10);                      // physique .. vitality
    for (int nexus = 0; nexus < 6; ++nexus)
        pair(1, 1);                        // the six nexuses
    pair(2, 2);                            // manufacturing
    pair(3, 3);                            // harvesting
    pair(1, 1);                            // alchemy
    pair(s.overall_level, s.overall_level);
    pair(s.attack_level, s.attack_level);
    pair(4, 4);                            // defense
    pair(1, 1);                            // magic
    pair(1, 1);                            // potion
    pair(s.carry_cur, s.carry_base);
    pair(s.material_cur, s.material_base);
    pair(s.ethereal_cur, s.ethereal_base);
    // Food is a single byte in player_stats but takes two here; writing one would shift every
    // field after it.
    put_u16(data, s.food);
    put_u16(data, research_done);          // research completed
    put_u16(data, 0);                      // not read
    // Experience needs 32 bits where levels have 16, so one of these takes eight bytes and a pair
    // takes four.
    const auto exp = [&data](uint32_t now, uint32_t next) {
        put_u32(data, now);
        put_u32(data, next);
    };
    exp(200, 274);                         // manufacturing
    exp(300, 383);                         // harvesting
    exp(0, 140);                           // alchemy
    exp(s.overall_exp, s.overall_next);
    exp(s.attack_exp, s.attack_next);
    exp(400, 536);                         // defense
    exp(0, 140);                           // magic
    exp(0, 140);                           // potion
    put_u16(data, researched_knowledge);   // researching
    put_u16(data, research_needed);        // research total
    // These skills keep level and experience side by side, 12 bytes each, unlike the earlier ones,
    // whose levels and experience stand in two separate blocks.
    for (int later = 0; later < 5; ++later) {   // summoning, crafting, engineering, tailoring, ranging
        pair(1, 1);
        exp(0, 140);
    }
    append_frame(out, server_msg::HERE_YOUR_STATS, data.data(), data.size());
}

// Each record is five bytes, the stat number and a 32-bit value, with no count in front: three
// records make 15 bytes. Negative values go out as two's complement.
void partial_stats(bytes &out, const std::vector<std::pair<uint8_t, int32_t>> &records)
{
    bytes data;
    for (const auto &[stat, value] : records) {
        put_u8(data, stat);
        put_u32(data, uint32_t(value));
    }
    append_frame(out, server_msg::SEND_PARTIAL_STAT, data.data(), data.size());
}

void special_effect(bytes &out, uint8_t code, int16_t caster, int16_t target)
{
    bytes data;
    put_u8(data, code);
    put_u16(data, uint16_t(caster));
    // Without a target the payload is three bytes, with one it is five, so its length tells the
    // two forms apart. Actor 0 counts as a target; a negative number, such as the default -1,
    // means none.
    if (target >= 0)
        put_u16(data, uint16_t(target));
    append_frame(out, server_msg::SEND_SPECIAL_EFFECT, data.data(), data.size());
}

void npc_say_overtext(bytes &out, int16_t actor, std::string_view text)
{
    bytes data;
    put_u16(data, uint16_t(actor));
    // The limit counts bytes, so it can split a multi-byte character. No zero is added: the text
    // runs to the end of the frame.
    text = text.substr(0, 160);
    data.insert(data.end(), text.begin(), text.end());
    append_frame(out, server_msg::NPC_SAY_OVERTEXT, data.data(), data.size());
}

// The target travels in the value field as the bit pattern of its id.
void missile_aim_at_actor(bytes &out, int16_t shooter, int16_t target)
{
    actor_and_value(out, server_msg::MISSILE_AIM_AT_ACTOR, shooter, uint16_t(target));
}
void missile_fire_at_actor(bytes &out, int16_t shooter, int16_t target)
{
    actor_and_value(out, server_msg::MISSILE_FIRE_AT_ACTOR, shooter, uint16_t(target));
}
void missile_aim_at_point(bytes &out, int16_t shooter, float x, float y, float z)
{
    actor_and_point(out, server_msg::MISSILE_AIM_AT_POINT, shooter, x, y, z);
}
void missile_fire_at_point(bytes &out, int16_t shooter, float x, float y, float z)
{
    actor_and_point(out, server_msg::MISSILE_FIRE_AT_POINT, shooter, x, y, z);
}
// The leading actor is the one being hit, while the other point messages begin with the shooter.
void missile_fire_from_point(bytes &out, int16_t target, float x, float y, float z)
{
    actor_and_point(out, server_msg::MISSILE_FIRE_FROM_POINT, target, x, y, z);
}

void add_actor_command(bytes &out, int16_t actor, uint8_t command)
{
    // The id is written by hand, low byte first: 258 becomes 2, 1. Casting to unsigned before the
    // shift keeps a negative id's bits without sign extension.
    const uint8_t data[] = {uint8_t(uint16_t(actor) & 0xff), uint8_t(uint16_t(actor) >> 8), command};
    append_frame(out, server_msg::ADD_ACTOR_COMMAND, data, sizeof data);
}

void you_are(bytes &out, int16_t actor)
{
    bytes data;
    put_u16(data, uint16_t(actor));
    append_frame(out, server_msg::YOU_ARE, data.data(), data.size());
}

void new_minute(bytes &out, int16_t minute)
{
    bytes data;
    put_u16(data, uint16_t(minute));
    append_frame(out, server_msg::NEW_MINUTE, data.data(), data.size());
}

void start_rain(bytes &out, uint8_t seconds, uint8_t strength)
{
    const uint8_t data[2] = {seconds, strength};
    append_frame(out, server_msg::START_RAIN, data, sizeof data);
}

void stop_rain(bytes &out, uint8_t seconds)
{
    append_frame(out, server_msg::STOP_RAIN, &seconds, 1);
}

void thunder(bytes &out)
{
    const uint8_t data[1] = {0};
    append_frame(out, server_msg::THUNDER, data, sizeof data);
}

// The ids fill the payload without a count. The size test stops before an id that would not fit
// whole; the ids left over are dropped, so a caller with a longer list has to split it.
void remove_actors(bytes &out, const std::vector<int16_t> &actors)
{
    bytes data;
    for (size_t i = 0; i < actors.size() && data.size() + 2 <= MAX_CLIENT_FRAME_DATA; ++i)
        put_u16(data, uint16_t(actors[i]));
    append_frame(out, server_msg::REMOVE_ACTORS, data.data(), data.size());
}

// With the name cut at 1023 bytes, the closing zero brings the payload to 1024 at most.
void change_map(bytes &out, std::string_view map_name)
{
    // The client reads the name as a text; the zero byte ends it whatever the reader's limit.
    bytes data(map_name.begin(), map_name.begin() + std::ptrdiff_t(std::min<size_t>(map_name.size(), 1023)));
    data.push_back(0);
    append_frame(out, server_msg::CHANGE_MAP, data.data(), data.size());
}

void pong(bytes &out, uint32_t tick)
{
    bytes data;
    put_u32(data, tick);
    append_frame(out, server_msg::PONG, data.data(), data.size());
}

void ping_request(bytes &out, uint32_t sequence)
{
    bytes data;
    put_u32(data, sequence);
    append_frame(out, server_msg::PING_REQUEST, data.data(), data.size());
}

void active_channels(bytes &out, uint8_t active, const std::vector<uint32_t> &channels)
{
    bytes data;
    put_u8(data, active);
    // The test counts the active channel's byte already in the buffer, so the list ends on a whole
    // channel number; those that do not fit are dropped.
    for (size_t i = 0; i < channels.size() && data.size() + 4 <= MAX_CLIENT_FRAME_DATA; ++i)
        put_u32(data, channels[i]);
    append_frame(out, server_msg::GET_ACTIVE_CHANNELS, data.data(), data.size());
}

void lets_encrypt(bytes &out, bool agreed)
{
    const uint8_t data[] = {uint8_t(agreed ? 1 : 0)};
    append_frame(out, server_msg::LETS_ENCRYPT, data, sizeof data);
}

// The message type says everything here, so the payload is empty: a null pointer with length 0.
// The other plain answers below are built the same way.
void client_version_not_supported(bytes &out)
{
    append_frame(out, server_msg::CLIENT_VERSION_NOT_SUPPORTED, nullptr, 0);
}

void char_doesnt_exist(bytes &out) { append_frame(out, server_msg::CHAR_DOESNT_EXIST, nullptr, 0); }

void log_in_ok(bytes &out) { append_frame(out, server_msg::LOG_IN_OK, nullptr, 0); }

void force_rules_window(bytes &out, uint16_t seconds)
{
    bytes data;
    put_u8(data, 2);   // the rules window, forced
    put_u16(data, seconds);
    put_u8(data, 0);   // then the game window
    append_frame(out, server_msg::DISPLAY_CLIENT_WINDOW, data.data(), data.size());
}

void log_in_not_ok(bytes &out, std::string_view reason)
{
    // The reason is the whole payload, with no channel byte or closing zero, so it may use the
    // full size.
    append_frame(out, server_msg::LOG_IN_NOT_OK, reason.substr(0, MAX_CLIENT_FRAME_DATA));
}

void create_char_ok(bytes &out) { append_frame(out, server_msg::CREATE_CHAR_OK, nullptr, 0); }

void create_char_not_ok(bytes &out, std::string_view reason)
{
    append_frame(out, server_msg::CREATE_CHAR_NOT_OK, reason.substr(0, MAX_CLIENT_FRAME_DATA));
}

// Minute 75 and second 9 give "Game Time: 01:15:09". The colour byte is byte 0, which puts the
// seconds at byte 18, where the client looks for them; the two-digit fields keep them there, so a
// change to the text or widths would break that.
void game_time_text(bytes &out, int minute_of_day, int second)
{
    char text[64];
    std::snprintf(text, sizeof text, "%cGame Time: %02d:%02d:%02d", colour::green1, minute_of_day / 60,
                  minute_of_day % 60, second);
    raw_text(out, channel::SERVER, text);
}

// Day, month and year are printed as given, so a month counted from 0 would show one too low.
void game_date_text(bytes &out, int day, int month, int year)
{
    char text[64];
    std::snprintf(text, sizeof text, "%cGame Date: %02d-%02d-%04d", colour::green1, day, month, year);
    raw_text(out, channel::SERVER, text);
}

void location_text(bytes &out, std::string_view map_name, int x, int y)
{
    // Takes what follows the last slash up to the first dot after it: "maps/town.elm" gives
    // "town", and "a.b.elm" gives "a". A name with neither stays whole, as npos makes substr run
    // to the end.
    const size_t slash = map_name.find_last_of('/');
    std::string_view place = slash == std::string_view::npos ? map_name : map_name.substr(slash + 1);
    place = place.substr(0, place.find('.'));
    char position[32];
    std::snprintf(position, sizeof position, " [%d,%d]", x, y);
    raw_text(out, channel::SERVER, std::string(1, colour::green1) + "You are in " + std::string(place) + position);
}

void bags_list(bytes &out, const std::vector<bag_info> &bags)
{
    // The cap lets the count fit in its single byte and bounds the payload: 200 bags of five bytes
    // and the count make 1001 bytes.
    const size_t count = std::min<size_t>(bags.size(), 200);
    bytes data;
    put_u8(data, unsigned(count));
    for (size_t i = 0; i < count; ++i) {
        put_u16(data, bags[i].x);
        put_u16(data, bags[i].y);
        put_u8(data, bags[i].id);
    }
    append_frame(out, server_msg::GET_BAGS_LIST, data.data(), data.size());
}

namespace {
// Seven bytes per item, shared by the full list and the single new item so that both keep one
// layout. The item's name is not sent.
void put_item(bytes &data, const ground_item_info &item)
{
    put_u16(data, item.image_id);
    put_u32(data, item.quantity);
    put_u8(data, item.pos);
}
} // namespace

void ground_items(bytes &out, const bag_info &bag)
{
    // Fifty items make 351 bytes with the count. An empty bag still sends its count of 0.
    const size_t count = std::min<size_t>(bag.items.size(), 50);
    bytes data;
    put_u8(data, unsigned(count));
    for (size_t i = 0; i < count; ++i)
        put_item(data, bag.items[i]);
    append_frame(out, server_msg::HERE_YOUR_GROUND_ITEMS, data.data(), data.size());
}

void new_ground_item(bytes &out, const ground_item_info &item)
{
    bytes data;
    put_item(data, item);
    append_frame(out, server_msg::GET_NEW_GROUND_ITEM, data.data(), data.size());
}

// The slot number is the whole payload, so the parameter's own address serves as a one-byte
// buffer.
void remove_item_from_ground(bytes &out, uint8_t pos)
{
    append_frame(out, server_msg::REMOVE_ITEM_FROM_GROUND, &pos, 1);
}

void remove_bag(bytes &out, uint8_t id) { append_frame(out, server_msg::REMOVE_BAG, &id, 1); }

// Same fields and order as one entry of bags_list, without the count; the contents go separately
// through ground_items.
void new_bag(bytes &out, const bag_info &bag)
{
    bytes data;
    put_u16(data, bag.x);
    put_u16(data, bag.y);
    put_u8(data, bag.id);
    append_frame(out, server_msg::GET_NEW_BAG, data.data(), data.size());
}

void play_sound(bytes &out, int16_t sound, int16_t x, int16_t y)
{
    bytes data;
    put_u16(data, uint16_t(sound));
    put_u16(data, uint16_t(x));
    put_u16(data, uint16_t(y));
    append_frame(out, server_msg::PLAY_SOUND, data.data(), data.size());
}

void close_bag(bytes &out) { append_frame(out, server_msg::CLOSE_BAG, nullptr, 0); }

void remove_mine(bytes &out, uint8_t id) { append_frame(out, server_msg::REMOVE_MINE, &id, 1); }

// The place in the table gives the code: type 5 is at index 5 and gives 66, type 7 at index 6
// gives 67, and type 10 gives 70. Type 6 and anything above 10 give 0.
uint8_t mine_detonation_code(uint8_t type)
{
    // Codes 61 to 70 stand for these mine types in order; type 6 has no effect of its own.
    static constexpr uint8_t types[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10};
    for (uint8_t i = 0; i < sizeof types; ++i)
        if (types[i] == type)
            return uint8_t(61 + i);
    return 0;
}

void mines_list(bytes &out, const std::vector<mine_info> &mines)
{
    // The cap keeps the count within one byte; 200 mines of six bytes make 1201 bytes with it.
    const size_t count = std::min<size_t>(mines.size(), 200);
    bytes data;
    put_u8(data, unsigned(count));
    for (size_t i = 0; i < count; ++i) {
        put_u16(data, mines[i].x);
        put_u16(data, mines[i].y);
        put_u8(data, mines[i].id);
        put_u8(data, mines[i].type);
    }
    append_frame(out, server_msg::GET_MINES_LIST, data.data(), data.size());
}

void teleporters_list(bytes &out, const std::vector<cell_info> &teleporters)
{
    const size_t count = std::min<size_t>(teleporters.size(), 200);
    bytes data;
    // The count takes two bytes here, unlike the single byte of the bag and mine lists, though the
    // cap is the same 200.
    put_u16(data, uint16_t(count));
    for (size_t i = 0; i < count; ++i) {
        put_u16(data, teleporters[i].x);
        put_u16(data, teleporters[i].y);
        put_u8(data, 0);
    }
    append_frame(out, server_msg::GET_TELEPORTERS_LIST, data.data(), data.size());
}

namespace {
// The four-byte cell form behind both teleport flashes and the removal of a fire.
void cell_message(bytes &out, uint8_t type, uint16_t x, uint16_t y)
{
    bytes data;
    put_u16(data, x);
    put_u16(data, y);
    append_frame(out, type, data.data(), data.size());
}
} // namespace

void teleport_in(bytes &out, int16_t x, int16_t y)
{
    cell_message(out, server_msg::TELEPORT_IN, uint16_t(x), uint16_t(y));
}

void teleport_out(bytes &out, int16_t x, int16_t y)
{
    cell_message(out, server_msg::TELEPORT_OUT, uint16_t(x), uint16_t(y));
}

void fire_particles(bytes &out, const fire_info &fire)
{
    bytes data;
    put_u16(data, fire.x);
    put_u16(data, fire.y);
    put_u16(data, fire.kind);
    append_frame(out, server_msg::FIRE_PARTICLES, data.data(), data.size());
}

void remove_fire_at(bytes &out, uint16_t x, uint16_t y)
{
    cell_message(out, server_msg::REMOVE_FIRE_AT, x, y);
}

// Two texts share one payload, so the zero after the map's name separates them and the last one
// ends the marker's text. An empty text still sends its zero.
void map_marker(bytes &out, const marker_info &marker, std::string_view map_name)
{
    bytes data;
    put_u16(data, uint16_t(marker.id));
    put_u16(data, uint16_t(marker.x));
    put_u16(data, uint16_t(marker.y));
    data.insert(data.end(), map_name.begin(), map_name.end());
    data.push_back(0);
    data.insert(data.end(), marker.text.begin(), marker.text.end());
    data.push_back(0);
    append_frame(out, server_msg::SEND_MAP_MARKER, data.data(), data.size());
}

} // namespace local_server
