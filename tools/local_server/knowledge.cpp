/*
 * Answers questions about knowledge from one fixed table of names, in which a name's place is its
 * id. The known ones go out as a bit field, descriptions and research as text. Nothing here
 * changes while the server runs, so reordering the table would shift what each id means.
 */
#include "knowledge.h"

#include "messages.h"
#include "protocol.h"

namespace local_server {

const std::vector<std::string> &knowledge_names()
{
    static const std::vector<std::string> names = {
        "Basic Herbs", "Stones and Ores", "Fishing", "Plants of the Island", "Woodcutting", "Simple Potions",
        "Tailoring Basics", "The Tides", "Reading the Stars", "Minerals of the Coast", "Bows and Arrows",
        "Leatherwork", "Smelting", "Essences", "Summoning Rats", "The Old Roads", "Healing Arts",
        "Engineering Gears", "Sailing", "History of the Island",
    };
    return names;
}

void knowledge_list(bytes &out)
{
    bytes data(128, 0);
    // Ids 0, 2, 3 and 5 all fall in byte 0, which becomes 1 + 4 + 8 + 32 = 45.
    for (int id : known_knowledge)
        data[size_t(id / 8)] = uint8_t(data[size_t(id / 8)] | 1u << (id % 8));
    append_frame(out, server_msg::GET_KNOWLEDGE_LIST, data.data(), data.size());
}

void knowledge_text(const bytes &message, bytes &out)
{
    if (message.size() < 2)
        return;
    // Low byte first. An id past the table is still answered, with the fallback text.
    const size_t id = size_t(message[0] | message[1] << 8);
    const std::vector<std::string> &names = knowledge_names();
    const std::string text = id < names.size() ? names[id] + ": what the island's people know of it."
                                               : std::string("Nothing is known of that.");
    append_frame(out, server_msg::GET_KNOWLEDGE_TEXT, text);
}

void research_text(bytes &out)
{
    // With 30 of 100 points done this ends in "70/100".
    raw_text(out, channel::SERVER,
             std::string(1, colour::green1) + "You are researching " + knowledge_names()[researched_knowledge] +
                 ". Research points left: " + std::to_string(research_needed - research_done) + "/" +
                 std::to_string(research_needed) + ".");
}

} // namespace local_server
