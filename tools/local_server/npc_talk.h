// The merchant's talk on the local server: a touch opens his dialogue (his name and portrait, a greeting
// and two answers); "Open storage" opens the storage he keeps, "Any work for me?" leads to a second page
// that gives the player his quest, whose title the client then asks for.
#pragma once
#include "frame.h"

#include <cstdint>
#include <string>

namespace local_server {

constexpr int merchant_portrait = 21;          // the second sheet, column 1, row 1
constexpr uint16_t merchant_quest_id = 1;
constexpr uint16_t answer_open_storage = 1, answer_any_work = 2, answer_thanks = 3;
inline const std::string merchant_quest_title = "Fish for the Merchant";

// The colour of each portrait cell of the sample's sheets (16 to a sheet, numbered from 0).
struct portrait_colour_rgb {
    int r, g, b;
};
inline portrait_colour_rgb portrait_colour(int n) { return {40 + (n * 71) % 200, 40 + (n * 37) % 200, 40 + (n * 113) % 200}; }

// SEND_NPC_INFO, NPC_TEXT and NPC_RESPONSES of the merchant's greeting.
void merchant_greeting(int16_t merchant, bytes &out);

enum class merchant_reply { none, open_storage, quest_given, farewell };
// What an answer to the merchant leads to; the quest's messages and his second page are added to out.
merchant_reply answer_merchant(int16_t merchant, uint16_t answer, bytes &out);

// HERE_IS_QUEST_ID for a title request; false for a quest the server does not know (nothing is sent).
bool quest_title(uint16_t quest, bytes &out);

} // namespace local_server
