// What the sample map gives a player to harvest and to read: the flower bed, which starts a harvest that
// puts a bunch of flowers into the pack until the player walks away, and the Att/Def astrology stone that
// "#astro" reads.
#pragma once
#include "frame.h"
#include "inventory.h"

#include <cstdint>

namespace local_server {

constexpr uint16_t flower_bed_object = 8;   // its place among the sample map's 3D objects
constexpr uint16_t flowers_image = 14;

// HARVEST of an object: the flower bed answers with the start text, one bunch of flowers into the pack and
// the extra experience text (true); anything else has nothing to harvest (false).
bool harvest_object(uint16_t object, inventory &items, bytes &out);
// What a harvesting player who walks is told.
void harvest_stopped(bytes &out);
// The stone's reading: attack up by one step, defense down by one.
void astrology_reading(bytes &out);

} // namespace local_server
