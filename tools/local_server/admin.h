// The local server's answers to the "#" commands a player types, as a game server's admin side gives them:
// the invasion commands are acknowledged with a line saying what appears where, and "#moderator" puts the
// player on the moderator channel, which is what lets a client's invasion tool work.
#pragma once
#include <string>

#include "protocol.h"

namespace local_server {

constexpr uint8_t CHAT_MOD = 4;   // the moderator channel

struct admin_reply {
    uint8_t channel = channel::SERVER;
    std::string text;   // empty: no answer
};

// The answer to one "#" line.
admin_reply answer_admin_command(const std::string &line);

} // namespace local_server
