/*
 * Turns a typed "#sfx" line into a request, and a requested code into a framed message.
 * parse_effect_request checks the words, layout_of_effect picks the fields a code needs, and
 * requested_effect writes them. effect_tour paces the codes when all are wanted; it is the only
 * state kept here, and it moves on only when its caller polls it with the current time.
 */
#include "effects.h"

#include "protocol.h"

#include <sstream>

namespace local_server {

effect_layout layout_of_effect(uint8_t code)
{
    switch (code) {
    case 0: case 1: case 2: case 8: case 10: case 11:
        return effect_layout::actor_and_target;
    default:
        return code >= 25 && code <= 60 ? effect_layout::actor_and_cell : effect_layout::actor;
    }
}

std::optional<effect_request> parse_effect_request(const std::string &line)
{
    std::istringstream in(line);
    std::string word;
    if (!(in >> word) || word != "#sfx")
        return std::nullopt;
    effect_request request;
    std::string code;
    if (!(in >> code)) {
        request.error = "Usage: #sfx CODE [ACTOR] (CODE 0 to 70) or #sfx all";
        return request;
    }
    if (code == "all") {
        request.all = true;
        return request;
    }
    int value = -1, actor = -1;
    std::istringstream number(code);
    // Requiring the end of the word refuses "12x", which would otherwise read as 12. 70 passes and
    // 71 does not.
    if (!(number >> value) || !number.eof() || value < 0 || value > last_effect_code) {
        request.error = "No special effect " + code + ": the codes are 0 to 70.";
        return request;
    }
    request.code = uint8_t(value);
    if (in >> actor) {
        // 0x7fff is the largest id the int16_t parameters of requested_effect can carry.
        if (actor < 0 || actor > 0x7fff)
            request.error = "No actor " + std::to_string(actor) + ".";
        request.actor = actor;
    } else if (!in.eof()) {
        request.error = "Usage: #sfx CODE [ACTOR] (CODE 0 to 70) or #sfx all";
    }
    return request;
}

void requested_effect(bytes &out, uint8_t code, int16_t player, int16_t at, uint16_t x, uint16_t y)
{
    bytes data;
    put_u8(data, code);
    switch (layout_of_effect(code)) {
    case effect_layout::actor:
        put_u16(data, uint16_t(at));
        break;
    case effect_layout::actor_and_target:
        put_u16(data, uint16_t(player));
        put_u16(data, uint16_t(at));
        break;
    case effect_layout::actor_and_cell:
        put_u16(data, uint16_t(at));
        put_u16(data, x);
        put_u16(data, y);
        break;
    }
    append_frame(out, server_msg::SEND_SPECIAL_EFFECT, data.data(), data.size());
}

effect_tour::effect_tour(std::chrono::steady_clock::time_point now, std::chrono::milliseconds gap)
    : next_at_(now), gap_(gap)
{
}

std::optional<uint8_t> effect_tour::due(std::chrono::steady_clock::time_point now)
{
    if (done() || now < next_at_)
        return std::nullopt;
    // Counted from now and not from the old due time, so a late poll gives one code and no burst
    // of overdue ones.
    next_at_ = now + gap_;
    return uint8_t(next_code_++);
}

} // namespace local_server
