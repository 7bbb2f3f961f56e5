/*
 * Turns one typed "#" line into the server frames that answer it and tells the caller how to go
 * on. The line is tried as a weather request, then as "#destroy_all", then as a key in a table of
 * handlers, so exactly one of these answers or nothing is sent. Handlers build a payload in a
 * local buffer and pass it to frame_of, or use a helper that appends the frames itself. Everything
 * is appended to the caller's buffer, so frames already there stay in front. The reply to a popup
 * comes back separately and is only turned into text for the log.
 */
#include "typed_requests.h"

#include "protocol.h"

#include <zlib.h>

#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <tuple>

namespace local_server {

namespace {

void frame_of(bytes &out, uint8_t type, const bytes &data) { append_frame(out, type, data.data(), data.size()); }

void put_text(bytes &out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

// A popup with a line of text and two choices in one group: a click on either answers at once.
void popup(bytes &out)
{
    // Both lengths go out as a single byte, here 15 and 25, so neither string may grow past 255
    // characters.
    const std::string title = "A stranger asks", text = "Which way to the harbour?";
    bytes data;
    put_u16(data, popup_id);
    put_u8(data, 0);   // flags
    put_u8(data, unsigned(title.size()));
    put_text(data, title);
    put_u16(data, 0);   // the default width
    put_u8(data, unsigned(text.size()));
    put_text(data, text);
    // The value sent after each label is what tells the choices apart, 1 for North and 2 for
    // South; both carry group 0.
    for (const auto &[choice, value] : {std::pair<std::string, int>{"North", 1}, {"South", 2}}) {
        put_u8(data, 8);   // a choice
        put_u8(data, 0);   // its group
        put_u8(data, unsigned(choice.size()));
        put_text(data, choice);
        put_u8(data, unsigned(value));
    }
    frame_of(out, server_msg::DISPLAY_POPUP, data);
}

// Appends one object without framing it, so that a single object and a list can share the layout.
// The file name has no length in front: the zero byte ends it, and in a list the next entry starts
// right after that byte.
void object_entry(bytes &data, uint16_t x, uint16_t y, uint16_t id, std::string_view file)
{
    put_u16(data, x);
    put_u16(data, y);
    put_u16(data, 0), put_u16(data, 0), put_u16(data, 0);   // no rotation
    put_u16(data, id);
    put_text(data, file);
    put_u8(data, 0);
}

// The map's objects by id (the flower bed): shown or hidden, or their state.
void map_objects(bytes &out, uint8_t type, uint8_t value)
{
    bytes data;
    put_u8(data, 1);   // 3D objects
    put_u8(data, value);
    put_u32(data, hidden_map_object);
    frame_of(out, type, data);
}

// Frames packed into one zlib stream after a byte the client skips.
void compressed_bundle(bytes &out, const bytes &frames)
{
    // compressBound gives the worst-case length, so the buffer can hold even data that does not
    // shrink. compress then overwrites size with the length really used, and the resize below cuts
    // off the unused tail. If compression fails, nothing is appended to out.
    uLongf size = compressBound(uLong(frames.size()));
    bytes packed(size);
    if (compress(packed.data(), &size, frames.data(), uLong(frames.size())) != Z_OK)
        return;
    packed.resize(size);
    bytes data;
    put_u8(data, 0);
    data.insert(data.end(), packed.begin(), packed.end());
    frame_of(out, server_msg::ZK_COMPRESSED_PACKET, data);
}

// Serves the requests whose whole payload is one 16-bit number, such as a book, a marker or an
// object id.
void u16_message(bytes &out, uint8_t type, uint16_t value)
{
    bytes data;
    put_u16(data, value);
    frame_of(out, type, data);
}

// "#weather KIND" starts that kind of weather over the whole map (rain, snow, hail, sand, dust or lava),
// fading in over 2 s at full strength; "#weather stop KIND" fades it out again.
bool weather_request(const std::string &line, bytes &out)
{
    static const char *const kinds[] = {"rain", "snow", "hail", "sand", "dust", "lava"};
    std::istringstream in(line);
    std::string word, kind;
    // Reading by words lets spaces vary and ignores anything after the kind. A line that is not a
    // weather request returns false with out untouched, so the caller can go on to its other
    // requests.
    if (!(in >> word) || word != "#weather" || !(in >> kind))
        return false;
    const bool stop = kind == "stop";
    // After "stop" the next word replaces it as the kind; "#weather stop" alone names no kind and
    // is not answered.
    if (stop && !(in >> kind))
        return false;
    for (uint8_t k = 0; k < 6; ++k) {
        if (kind != kinds[k])
            continue;
        // Kinds are numbered from 1 in the order of the list, so reordering it changes what is
        // sent: "#weather dust" sends 2, 255, 5 and "#weather stop dust" sends 2, 5.
        const uint8_t number = uint8_t(k + 1);
        if (stop) {
            const uint8_t data[2] = {2, number};
            append_frame(out, server_msg::STOP_RAIN, data, sizeof data);
        } else {
            const uint8_t data[3] = {2, 255, number};
            append_frame(out, server_msg::START_RAIN, data, sizeof data);
        }
        return true;
    }
    return false;
}

// A swordsman with a sword of fire (weapon row 15) and a mage with a staff of protection (row 10), each a
// player-like character three cells north or south of the player: the demo's camera looks along the east-west
// line, where the three would stand one before the other.
void armed_characters(bytes &out, const request_place &p)
{
    // North is +y, so for a player at y 24 the swordsman appears at y 27 and the mage at y 21,
    // both in the player's column. The ids are fixed, which lets "#armed_off" remove the same two.
    for (const auto &[id, name, weapon, dy] : {std::tuple<int16_t, const char *, uint8_t, int>{armed_swordsman_id, "Swordsman", 15, 3},
                                               {armed_mage_id, "Mage", 10, -3}}) {
        enhanced_actor_info a;
        a.id = id;
        a.x = p.x;
        a.y = uint16_t(p.y + dy);
        a.facing = 180;
        a.type = 1;
        a.skin = 1;
        a.weapon = weapon;
        a.max_health = a.health = 80;
        a.kind = 2;
        a.name = name;
        add_new_enhanced_actor(out, a);
    }
}

} // namespace

typed_request answer_typed_request(const std::string &line, const request_place &p, bytes &out)
{
    using handler = std::function<void()>;
    // The table is built anew on each call because the handlers hold references to this call's out
    // and p. Made static, it would go on writing to the buffer of the first call.
    const std::map<std::string, handler> requests = {
        {"#sync", [&] { bytes d; put_u32(d, p.server_ms); frame_of(out, server_msg::SYNC_CLOCK, d); }},
        {"#spell_text", [&] { bytes d; put_text(d, "You need more mana for that spell."); frame_of(out, server_msg::SPELL_ITEM_TEXT, d); }},
        {"#unbuff", [&] { frame_of(out, server_msg::REMOVE_ACTIVE_SPELL, {0}); }},
        {"#bag_sparks", [&] { bytes d; put_u16(d, p.x), put_u16(d, p.y); frame_of(out, server_msg::SPAWN_BAG_PARTICLES, d); }},
        {"#music", [&] { u16_message(out, server_msg::PLAY_MUSIC, 1); }},
        {"#knowledge", [&] { u16_message(out, server_msg::GET_NEW_KNOWLEDGE, 15); }},
        {"#buddy", [&] { bytes d = {1, 0}; put_text(d, "Wanderer"); frame_of(out, server_msg::BUDDY_EVENT, d); }},
        {"#buddy_off", [&] { bytes d = {1, 254}; put_text(d, "Wanderer"); frame_of(out, server_msg::BUDDY_EVENT, d); }},
        {"#buddy_del", [&] { bytes d = {0}; put_text(d, "Wanderer"); frame_of(out, server_msg::BUDDY_EVENT, d); }},
        {"#book", [&] { u16_message(out, server_msg::OPEN_BOOK, 1); }},
        {"#close_book", [&] { u16_message(out, server_msg::CLOSE_BOOK, 1); }},
        {"#map_flags", [&] { bytes d; put_u32(d, 1); frame_of(out, server_msg::MAP_FLAGS, d); }},
        {"#obj", [&] { bytes d; object_entry(d, uint16_t(p.x + 2), p.y, placed_object_id, "./3dobjects/tree.q3d"); frame_of(out, server_msg::GET_3D_OBJ, d); }},
        {"#objs", [&] {
             // The leading byte is the number of entries and must match the object_entry calls
             // below it.
             bytes d = {2};
             object_entry(d, uint16_t(p.x + 2), uint16_t(p.y + 2), placed_object_id + 1, "./3dobjects/cube.q3d");
             object_entry(d, uint16_t(p.x - 2), uint16_t(p.y + 2), placed_object_id + 2, "./3dobjects/cube_half.q3d");
             frame_of(out, server_msg::GET_3D_OBJ_LIST, d);
         }},
        {"#obj_off", [&] {
             // Covers ids 1000 to 1002, the one from "#obj" and the two from "#objs", and sends a
             // removal for all three whichever were placed.
             for (uint16_t id = placed_object_id; id < placed_object_id + 3; ++id)
                 u16_message(out, server_msg::REMOVE_3D_OBJ, id);
         }},
        {"#mine", [&] { bytes d; put_u16(d, uint16_t(p.x + 1)), put_u16(d, p.y), put_u8(d, 9), put_u8(d, 1); frame_of(out, server_msg::GET_NEW_MINE, d); }},
        {"#popup", [&] { popup(out); }},
        {"#unmark", [&] { u16_message(out, server_msg::REMOVE_MAP_MARKER, uint16_t(removed_marker_id)); }},
        {"#quest_done", [&] { u16_message(out, server_msg::QUEST_FINISHED, 1); }},
        {"#hide", [&] { map_objects(out, server_msg::MAP_SET_OBJECTS, 0); }},
        {"#show", [&] { map_objects(out, server_msg::MAP_SET_OBJECTS, 1); }},
        {"#state", [&] { map_objects(out, server_msg::MAP_STATE_OBJECTS, 1); }},
        {"#bundle", [&] {
             // The inner frames are collected in a buffer of their own, so that they reach out
             // only inside the compressed frame and not a second time in plain form.
             bytes inner;
             raw_text(inner, channel::SERVER, std::string(1, colour::green1) + "A compressed bundle came.");
             raw_text(inner, channel::LOCAL, std::string(1, colour::grey1) + "Its second line.");
             compressed_bundle(out, inner);
         }},
        {"#armed", [&] { armed_characters(out, p); }},
        {"#armed_off", [&] { remove_actors(out, {armed_swordsman_id, armed_mage_id}); }},
        {"#update_client", [&] { frame_of(out, server_msg::UPDATE_YOUR_CLIENT, {}); }},
        {"#colours", [&] { frame_of(out, server_msg::REDEFINE_YOUR_COLOURS, {}); }},
        {"#thunder", [&] { frame_of(out, server_msg::THUNDER, {0}); }},
    };
    // Weather goes first because its line carries arguments, which the exact lookup below could
    // not match.
    if (weather_request(line, out))
        return typed_request::answered;
    // Kept out of the table because a handler returns nothing and the table's path reports
    // `answered`, while here the caller must learn that it has to send the actors again.
    if (line == "#destroy_all") {
        frame_of(out, server_msg::DESTROY_ALL_ACTORS, {});
        return typed_request::resend_actors;
    }
    // The whole line must equal the key: "#obj" and "#objs" are different requests, and a trailing
    // space already gives none.
    const auto found = requests.find(line);
    if (found == requests.end())
        return typed_request::none;
    found->second();
    return typed_request::answered;
}

// For popup id 7 followed by the bytes 0 and 1 the result is "popup 7 00 01".
std::string describe_popup_reply(const bytes &data)
{
    if (data.size() < 2)
        return "too short";
    std::string text = "popup " + std::to_string(get_u16(data.data()));
    // Starts after the two id bytes and stops at offset 64, so a long reply is cut to 62 bytes in
    // the log without any mark.
    for (size_t i = 2; i < data.size() && i < 64; ++i) {
        // A space, two hex digits and the terminating zero fill the four characters exactly.
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02x", data[i]);
        text += hex;
    }
    return text;
}

} // namespace local_server
