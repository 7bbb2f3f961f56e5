/*
 * Picks the answer to a typed command by its first word; both invasion commands share one parser,
 * which reads on from the same stream just after that word.
 */
#include "admin.h"

#include <sstream>

namespace local_server {

namespace {

admin_reply invasion(std::istringstream &in, bool capped, const std::string &line)
{
    unsigned x = 0, y = 0, map = 0, count = 0, cap = 0;
    std::string monster;
    // The cap is read for the capped form only. "#invasion 10 20 1 Rat 5" answers "Invasion: 5 Rat
    // at 10,20 on map 1" after a colour character.
    if (!(in >> x >> y >> map >> monster >> count) || (capped && !(in >> cap)))
        return {channel::SERVER, std::string(1, colour::red1) + "Invalid command: " + line};
    std::string text = std::string(1, colour::green1) + "Invasion: " + std::to_string(count) + " " + monster +
                       " at " + std::to_string(x) + "," + std::to_string(y) + " on map " + std::to_string(map);
    if (capped)
        text += ", capped at " + std::to_string(cap) + " players";
    return {channel::SERVER, text};
}

} // namespace

admin_reply answer_admin_command(const std::string &line)
{
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "#invasion")
        return invasion(in, false, line);
    if (word == "#invasion_cap")
        return invasion(in, true, line);
    if (word == "#moderator")
        return {CHAT_MOD, std::string(1, colour::grey1) + "[Mod] You are on the moderator channel."};
    // Other words get the default reply, whose empty text means no answer.
    return {};
}

} // namespace local_server
