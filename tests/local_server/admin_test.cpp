// The local server's answers to typed "#" commands: the invasion commands acknowledged with what appears
// where, "#moderator" answered on the moderator channel, anything else unanswered.
#include <gtest/gtest.h>

#include "local_server/admin.h"

namespace {

using local_server::answer_admin_command;

TEST(AdminCommands, InvasionsAreAcknowledgedAndModeratorsGreeted)
{
    const struct {
        const char *line;
        uint8_t channel;
        std::string text;   // without its colour code; "" for no answer
    } cases[] = {
        {"#invasion 20 30 1 goblin 5", 3, "Invasion: 5 goblin at 20,30 on map 1"},
        {"#invasion_cap 20 30 1 goblin 5 25", 3, "Invasion: 5 goblin at 20,30 on map 1, capped at 25 players"},
        {"#invasion_cap 20 30 1 goblin 5", 3, "Invalid command: #invasion_cap 20 30 1 goblin 5"},
        {"#invasion 20 x 1 goblin 5", 3, "Invalid command: #invasion 20 x 1 goblin 5"},
        {"#moderator", local_server::CHAT_MOD, "[Mod] You are on the moderator channel."},
        {"#who", 3, ""},
        {"#", 3, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const local_server::admin_reply reply = answer_admin_command(c.line);
        EXPECT_EQ(reply.channel, c.channel);
        EXPECT_EQ(reply.text.empty() ? std::string() : reply.text.substr(1), c.text);
    }
}

} // namespace
