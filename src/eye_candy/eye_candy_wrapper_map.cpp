// The ambient effects that a map's particle entries name with an "ec://" code: 72 characters of six bits
// each (the character's code less 32), packed four to three bytes, giving the kind, an outline of up to 19
// points and the parameter bytes.
#include <algorithm>
#include <cstring>

#include "eye_candy/effect_campfire.h"
#include "eye_candy/effect_candle.h"
#include "eye_candy/effect_cloud.h"
#include "eye_candy/effect_fireflies.h"
#include "eye_candy/effect_fountain.h"
#include "eye_candy/effect_lamp.h"
#include "eye_candy/effect_ongoing.h"
#include "eye_candy/effect_smoke.h"
#include "eye_candy/effect_teleporter.h"
#include "eye_candy/effect_wind.h"
#include "eye_candy/eye_candy_wrapper.h"
#include "eye_candy/eye_candy_wrapper_state.h"

namespace {

// 72 characters make 18 groups of four, and each group gives three bytes, which is the 54 bytes
// that ec_decode_map_code fills.
constexpr size_t code_characters = 72;
// Points take two bytes each from byte 2 on, so the nineteenth ends at byte 39. A larger limit
// would read the parameter bytes, which begin at 41, as points.
constexpr int max_outline_points = 19;

// These numbers are the first byte of codes stored in maps, so an existing value must keep its
// meaning.
enum ec_map_effect_code : uint8_t {
    MAP_EC_CAMPFIRE = 0,
    MAP_EC_CLOUD = 1,
    MAP_EC_FIREFLIES = 2,
    MAP_EC_FOUNTAIN = 3,
    MAP_EC_LAMP = 4,
    MAP_EC_ONGOING_MAGIC_PROTECTION = 5,
    MAP_EC_ONGOING_SHIELD = 6,
    MAP_EC_ONGOING_MAGIC_IMMUNITY = 7,
    MAP_EC_ONGOING_POISON = 8,
    MAP_EC_SMOKE = 9,
    MAP_EC_TELEPORTER = 10,
    MAP_EC_WIND_LEAVES = 11,
    MAP_EC_WIND_PETALS = 12,
    MAP_EC_CANDLE = 16,
};

bool known_kind(uint8_t kind)
{
    // Accepts 0 to 12 and 16. The gap from 13 to 15 and anything above 16 is refused, and such an
    // entry gets no effect.
    return kind <= MAP_EC_WIND_PETALS || kind == MAP_EC_CANDLE;
}

// The kinds whose constructors take the record's bounds. For the others the outline is decoded but
// not used.
bool area_kind(uint8_t kind)
{
    return kind == MAP_EC_CLOUD || kind == MAP_EC_FIREFLIES || kind == MAP_EC_WIND_LEAVES || kind == MAP_EC_WIND_PETALS;
}

std::unique_ptr<ec::Effect> make_ongoing(ec_reference_record &r, const ec_map_code &c,
                                         ec::OngoingEffect::OngoingType type, unsigned code, uint16_t lod)
{
    return std::make_unique<ec::OngoingEffect>(&ec_engine(), &r.dead, &r.position, c.hue, c.saturation, type, lod,
                                               c.main, code);
}

std::unique_ptr<ec::Effect> make_wind(ec_reference_record &r, const ec_map_code &c, ec::WindEffect::WindType type)
{
    // The vector is the same for both kinds of wind and does not come from the code. Note also
    // that wind takes `second` before `main`, the reverse of the fireflies; both are floats, so a
    // swap would still compile.
    r.target_position = {1.0f, 0.0f, -0.25f};
    return std::make_unique<ec::WindEffect>(&ec_engine(), &r.dead, &r.position, &ec_interface.general_obstructions_list,
                                            c.hue, c.saturation, c.second, c.main, &r.bounds, type,
                                            r.target_position);
}

std::unique_ptr<ec::Effect> make_effect(ec_reference_record &r, const ec_map_code &c, uint16_t lod)
{
    ec::EyeCandy *engine = &ec_engine();
    using O = ec::OngoingEffect;
    switch (c.kind) {
    case MAP_EC_CAMPFIRE:
        return std::make_unique<ec::CampfireEffect>(engine, &r.dead, &r.position, &ec_interface.fire_obstructions_list,
                                                    c.hue, c.saturation, c.main, lod);
    case MAP_EC_CLOUD:
        return std::make_unique<ec::CloudEffect>(engine, &r.dead, &r.position, c.hue, c.saturation, c.main, &r.bounds,
                                                 lod);
    case MAP_EC_FIREFLIES:
        return std::make_unique<ec::FireflyEffect>(engine, &r.dead, &r.position,
                                                   &ec_interface.general_obstructions_list, c.hue, c.saturation,
                                                   c.main, c.second, &r.bounds);
    case MAP_EC_FOUNTAIN:
        return std::make_unique<ec::FountainEffect>(engine, &r.dead, &r.position, c.hue, c.saturation, c.base,
                                                    c.fountain_height, c.main, lod);
    case MAP_EC_LAMP:
        return std::make_unique<ec::LampEffect>(engine, &r.dead, &r.position, c.hue, c.saturation, c.main,
                                                use_lamp_halo != 0, lod);
    case MAP_EC_ONGOING_MAGIC_PROTECTION: return make_ongoing(r, c, O::MAGIC_PROTECTION, 4, lod);
    case MAP_EC_ONGOING_SHIELD: return make_ongoing(r, c, O::SHIELD, 64, lod);
    case MAP_EC_ONGOING_MAGIC_IMMUNITY: return make_ongoing(r, c, O::MAGIC_IMMUNITY, 2, lod);
    case MAP_EC_ONGOING_POISON: return make_ongoing(r, c, O::POISON, 0, lod);
    case MAP_EC_SMOKE:
        return std::make_unique<ec::SmokeEffect>(engine, &r.dead, &r.position, c.hue, c.saturation, c.main, lod);
    case MAP_EC_TELEPORTER:
        return std::make_unique<ec::TeleporterEffect>(engine, &r.dead, &r.position, c.hue, c.saturation, c.main, lod);
    case MAP_EC_WIND_LEAVES: return make_wind(r, c, ec::WindEffect::LEAVES);
    case MAP_EC_WIND_PETALS: return make_wind(r, c, ec::WindEffect::FLOWER_PETALS);
    // Serves the candle, the one kind that known_kind admits and no case names. A kind added to
    // known_kind without a case of its own would turn into a candle here.
    default:
        return std::make_unique<ec::CandleEffect>(engine, &r.dead, &r.position, c.hue, c.saturation, c.main, lod);
    }
}

} // namespace

// A code cut short by the end of the entry's name reads as blanks (zero bits) from there on, never past it.
ec_map_code ec_decode_map_code(const char *code)
{
    // The search for the terminator stops at 72 characters, so longer names are not read further.
    // A null code decodes like one made of blanks.
    const size_t length = code != nullptr ? strnlen(code, code_characters) : 0;
    const auto value = [&](size_t i) { return i < length ? int(static_cast<unsigned char>(code[i])) - 32 : 0; };
    uint8_t d[54];
    for (size_t g = 0; g < 18; ++g) {
        // Six-bit values are packed lowest bits first. Values 1, 2, 3, 4 give 1 | 2 << 6 = 129,
        // then 2 >> 2 | 3 << 4 = 48, then 3 >> 4 | 4 << 2 = 16.
        const int a = value(4 * g), b = value(4 * g + 1), c = value(4 * g + 2), e = value(4 * g + 3);
        d[3 * g] = uint8_t((a | (b << 6)) & 0xFF);
        d[3 * g + 1] = uint8_t(((b >> 2) | (c << 4)) & 0xFF);
        d[3 * g + 2] = uint8_t(((c >> 4) | (e << 2)) & 0xFF);
    }
    ec_map_code out;
    out.kind = d[0];
    // A count byte above 19 is cut to 19 and not treated as an error.
    out.point_count = std::min(int(d[1]), max_outline_points);
    // The angle byte is a 256th of a turn, so 64 becomes a quarter turn, PI / 2 radians. The
    // radius byte is taken in whole units.
    for (int i = 0; i < out.point_count; ++i)
        out.points.push_back({float(d[2 + 2 * i]) * 2.0f * ec::PI / 256.0f, float(d[3 + 2 * i])});
    out.hue = float(d[41]) / 256.0f;
    out.saturation = float(d[42]) / 16.0f;
    // A whole byte followed by a byte of 256ths: 2 and 128 give 2.5.
    out.main = float(d[43]) + float(d[44]) / 256.0f;
    out.second = float(d[45]) + float(d[46]) / 256.0f;
    // Bytes 45 and 46 are read twice. The height is eight times `second`: bytes 1 and 128 give 1.5
    // there and 12 here. The kind decides which reading is used.
    out.fountain_height = 8.0f * float(d[45]) + float(d[46]) / 32.0f;
    out.base = d[47] != 0;
    return out;
}

ec_reference_record *ec_create_effect_from_map_code(const char *code, float x, float y, float z, unsigned short LOD)
{
    const ec_map_code c = ec_decode_map_code(code);
    if (!known_kind(c.kind))
        return nullptr;
    // The record has to exist before the effect, whose constructor receives the addresses of its
    // dead flag, position and, for area kinds, bounds. The outline and position are therefore
    // filled in first.
    ec_reference_record *r = ec_create_generic();
    if (area_kind(c.kind))
        r->bounds.elements = c.points;
    r->position = {x, z, -y};
    return ec_push_effect(r, make_effect(*r, c, LOD));
}
