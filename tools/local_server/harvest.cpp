/*
 * Answers harvest and stone-reading requests with server-channel text, sent through one helper
 * that puts the green colour code in front. No harvest state is kept here: the result of
 * harvest_object tells the caller whether one began.
 */
#include "harvest.h"

#include "messages.h"

#include <string>

namespace local_server {

namespace {
void said(bytes &out, const std::string &text) { raw_text(out, channel::SERVER, std::string(1, colour::green1) + text); }
} // namespace

bool harvest_object(uint16_t object, inventory &items, bytes &out)
{
    if (object != flower_bed_object) {
        said(out, "There is nothing to harvest here.");
        return false;
    }
    said(out, "You started to harvest Red Flowers.");
    items.add({flowers_image, 1, item_flag_stackable, "Red Flowers"}, out);
    said(out, "You gained 2 extra harvesting exp.");
    return true;
}

void harvest_stopped(bytes &out) { said(out, "You stopped harvesting."); }

void astrology_reading(bytes &out) { said(out, "Att/Def stone - Att: 1, Def: -1"); }

} // namespace local_server
