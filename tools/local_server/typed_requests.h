// Server messages a player of the demo asks for by typing a "#" line, each sent as a game server sends it
// when the event it tells of happens: a buddy coming online, a popup with choices, a 3D object placed and
// removed, a mine laid, a compressed bundle, the colours to redefine, a quest finished, a kind of weather ...
#pragma once
#include "messages.h"

#include <cstdint>
#include <string>

namespace local_server {

// What the answer needs to know of the world: the player's actor and cell, the server's milliseconds.
struct request_place {
    int16_t actor = -1;
    uint16_t x = 0, y = 0;
    uint32_t server_ms = 0;
};

enum class typed_request { none, answered, resend_actors };

// The frames for one typed line into `out`; none when the line asks for none of these. `resend_actors`
// asks the caller to send every actor again after what `out` holds (they were all thrown away).
typed_request answer_typed_request(const std::string &line, const request_place &place, bytes &out);

// The 3D object "#obj" places, the map objects "#hide" hides and "#state" sets the state of, the marker
// "#unmark" removes (the sample map's lantern), and the popup's id.
constexpr uint16_t placed_object_id = 1000;
constexpr uint32_t hidden_map_object = 8;   // the flower bed
constexpr int16_t removed_marker_id = 2;
constexpr uint16_t popup_id = 7;
// The characters "#armed" brings beside the player, one with a sword and one with a staff.
constexpr int16_t armed_swordsman_id = 6, armed_mage_id = 7;

// A POPUP_REPLY as the log tells it: the popup's id and the data after it in hex.
std::string describe_popup_reply(const bytes &data);

} // namespace local_server
