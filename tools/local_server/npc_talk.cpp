/*
 * Builds the merchant's dialogue as frames appended to the caller's buffer. A greeting sends his
 * name, a text and the answers on offer; an answer's id then goes to answer_merchant, which adds a
 * second page or only returns what the caller is to do next. Nothing is remembered between calls,
 * so an answer is judged by its id alone.
 */
#include "npc_talk.h"

namespace local_server {

namespace {

void npc_info(const std::string &name, int portrait, bytes &out)
{
    bytes data(name.begin(), name.end());
    // The name field is 20 bytes wide: a shorter name is padded with zeros and a longer one cut,
    // so the portrait stays at offset 20. "Merchant" gives 8 + 12 + 1 = 21 bytes.
    data.resize(20, 0);
    data.push_back(uint8_t(portrait));
    append_frame(out, server_msg::SEND_NPC_INFO, data.data(), data.size());
}

void npc_text(const std::string &text, bytes &out)
{
    append_frame(out, server_msg::NPC_TEXT, std::string(1, colour::grey1) + text);
}

void responses(int16_t actor, std::initializer_list<std::pair<uint16_t, std::string>> answers, bytes &out)
{
    bytes data;
    for (const auto &[id, text] : answers) {
        // The length counts the closing zero: "Open storage" has 12 characters, so 13 is written
        // and the record takes 2 + 13 + 2 + 2 = 19 bytes.
        put_u16(data, unsigned(text.size() + 1));
        data.insert(data.end(), text.begin(), text.end());
        data.push_back(0);
        put_u16(data, id);
        put_u16(data, uint16_t(actor));
    }
    append_frame(out, server_msg::NPC_RESPONSES, data.data(), data.size());
}

} // namespace

void merchant_greeting(int16_t merchant, bytes &out)
{
    npc_info("Merchant", merchant_portrait, out);
    npc_text("Welcome, traveller. My stalls hold everything a body needs, and my storage keeps what you cannot "
             "carry.",
             out);
    responses(merchant, {{answer_open_storage, "Open storage"}, {answer_any_work, "Any work for me?"}}, out);
}

merchant_reply answer_merchant(int16_t merchant, uint16_t answer, bytes &out)
{
    switch (answer) {
    case answer_open_storage: return merchant_reply::open_storage;
    case answer_any_work: {
        bytes quest;
        put_u16(quest, merchant_quest_id);
        // Has to precede the text, because it marks the NPC message that follows as the quest's.
        append_frame(out, server_msg::NEXT_NPC_MESSAGE_IS_QUEST, quest.data(), quest.size());
        npc_text("The boats came back empty again. Bring me two fish from the lake and I will pay you well.", out);
        responses(merchant, {{answer_thanks, "I will be back."}}, out);
        return merchant_reply::quest_given;
    }
    case answer_thanks: return merchant_reply::farewell;
    default: return merchant_reply::none;
    }
}

bool quest_title(uint16_t quest, bytes &out)
{
    if (quest != merchant_quest_id)
        return false;
    append_frame(out, server_msg::HERE_IS_QUEST_ID, merchant_quest_title);
    return true;
}

} // namespace local_server
