// The server's actor messages handed to the actor handlers as the dispatcher does: the minimum data length
// of each type and the calls it makes (the dispatcher itself belongs to the connection). Shared by the actor
// tests and the fuzz targets.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "actors/actors.h"
#include "actors/new_actors.h"

namespace qd_actor_messages {

inline void dispatch(int type, const uint8_t *d, int p)
{
    auto i16 = [&](int at) { return int(int16_t(uint16_t(d[at] | (d[at + 1] << 8)))); };
    auto u16 = [&](int at) { return int(uint16_t(d[at] | (d[at + 1] << 8))); };
    switch (type) {
    case 1:   // ADD_NEW_ACTOR
        if (p >= 15)
            add_actor_from_server(d, p);
        break;
    case 2:   // ADD_ACTOR_COMMAND
        for (int at = 0; at + 3 <= p; at += 3)
            add_command_to_actor(i16(at), d[at + 2]);
        break;
    case 3:   // YOU_ARE
        if (p >= 2) {
            yourself = i16(0);
            set_self();
        }
        break;
    case 6:   // REMOVE_ACTORS
        for (int at = 0; at + 2 <= p; at += 2)
            remove_and_destroy_actor_from_list(i16(at));
        break;
    case 9:   // DESTROY_ALL_ACTORS
        destroy_all_actors();
        break;
    case 47:   // GET_ACTOR_DAMAGE
        for (int at = 0; at + 4 <= p; at += 4)
            get_actor_damage(u16(at), u16(at + 2));
        break;
    case 48:   // GET_ACTOR_HEAL
        for (int at = 0; at + 4 <= p; at += 4)
            get_actor_heal(u16(at), u16(at + 2));
        break;
    case 51:   // ADD_NEW_ENHANCED_ACTOR
        if (p >= 30)
            add_enhanced_actor_from_server(d, p);
        break;
    case 52:   // ACTOR_WEAR_ITEM
        if (p >= 4)
            actor_wear_item(u16(0), d[2], d[3]);
        break;
    case 53:   // ACTOR_UNWEAR_ITEM
        if (p >= 3)
            unwear_item_from_actor(u16(0), d[2]);
        break;
    case 58:   // NPC_SAY_OVERTEXT
        if (p >= 3) {
            const std::string text(reinterpret_cast<const char *>(d + 2), size_t(std::min(p - 2, 1023)));
            add_displayed_text_to_actor_id(u16(0), text.c_str());
        }
        break;
    case 73:   // GET_ACTOR_HEALTH
        if (p >= 4)
            get_actor_health(u16(0), u16(2));
        break;
    default:
        break;
    }
}

inline void dispatch(int type, const std::vector<uint8_t> &data) { dispatch(type, data.data(), int(data.size())); }

} // namespace qd_actor_messages
