// The "ec://" codes of map particle entries: decoding and the effects they make.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "eye_candy/cpu_backend.h"
#include "eye_candy/effect_lamp.h"
#include "eye_candy/eye_candy_wrapper.h"
#include "eye_candy/eye_candy_wrapper_state.h"
#include "support/eye_candy_harness.h"

#include "../../tools/sample_data/world_files.h"

namespace {

using bytes = std::array<uint8_t, 54>;

// The 72 characters that carry the bytes: each group of three bytes as four characters of six bits.
std::string encode(const bytes &d)
{
    // A zero byte group gives four blanks, since each character is 32 plus six bits, lowest bits
    // first. Bytes 2, 200, 0 make v = 51202, whose sextets 2, 32, 12 and 0 become the characters
    // 34, 64, 44 and 32.
    std::string code;
    for (size_t g = 0; g < 18; ++g) {
        const uint32_t v = d[3 * g] | (uint32_t(d[3 * g + 1]) << 8) | (uint32_t(d[3 * g + 2]) << 16);
        for (int c = 0; c < 4; ++c)
            code += char(32 + ((v >> (6 * c)) & 63));
    }
    return code;
}

// Builds a code's bytes from (index, value) pairs and leaves the others zero, so a test names only
// the bytes it is about. An index must lie in 0 to 53, as it goes unchecked into the array.
bytes with(std::initializer_list<std::pair<int, uint8_t>> set)
{
    bytes d{};
    for (const auto &[at, value] : set)
        d[size_t(at)] = value;
    return d;
}

ec::CpuBackend &backend()
{
    // One backend serves all the tests here; being static, it outlives the interface that SetUp
    // hands its address to.
    static ec::CpuBackend b;
    return b;
}

class MapCodes : public ::testing::Test {
protected:
    // As a member, the clock exists before SetUp runs and is destroyed only after TearDown, so it
    // covers both resets of the interface.
    qd_ec_test::ScriptedClock clock;
    void SetUp() override { ec_reset_interface(&backend()); }
    void TearDown() override
    {
        ec_reset_interface(nullptr);
        // The option is a global that the halo test changes, so it is put back for the tests that
        // follow.
        use_lamp_halo = 0;
    }
};

TEST(MapCodeDecoding, FieldsComeFromTheirBytes)
{
    // The expected values agree with hue as byte 41 over 256 (128 gives 0.5), saturation as byte
    // 42 over 16 (24 gives 1.5), and main as byte 43 plus byte 44 over 256 (2 + 64/256 = 2.25).
    // The second value is built the same way from bytes 45 and 46.
    const struct {
        const char *what;
        std::string code;
        uint8_t kind;
        int points;
        float hue, saturation, main, second, fountain_height;
        bool base;
    } cases[] = {
        {"72 blanks", std::string(72, ' '), 0, 0, 0, 0, 0, 0, 0, false},
        {"one character and blanks", "!" + std::string(71, ' '), 1, 0, 0, 0, 0, 0, 0, false},
        {"a short code reads as padded with blanks", "!", 1, 0, 0, 0, 0, 0, 0, false},
        {"an empty code", "", 0, 0, 0, 0, 0, 0, 0, false},
        {"200 points are cut to 19", encode(with({{0, 2}, {1, 200}})), 2, 19, 0, 0, 0, 0, 0, false},
        {"hue, saturation and the main value", encode(with({{41, 128}, {42, 24}, {43, 2}, {44, 64}})), 0, 0, 0.5f,
         1.5f, 2.25f, 0, 0, false},
        {"the second value and the fountain's height", encode(with({{0, 3}, {45, 1}, {46, 16}, {47, 9}})), 3, 0, 0,
         0, 0, 1.0625f, 8.5f, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Only the code's own characters, so reading past them would be seen by the sanitizer.
        auto exact = std::make_unique<char[]>(c.code.size() + 1);
        // The extra byte is the terminator, which is how the decoder can tell where a short code
        // ends; the empty code is a buffer of that byte alone.
        std::memcpy(exact.get(), c.code.c_str(), c.code.size() + 1);
        const ec_map_code d = ec_decode_map_code(exact.get());
        EXPECT_EQ(d.kind, c.kind);
        EXPECT_EQ(d.point_count, c.points);
        // The list must have the cut length too: 19 pairs starting at byte 2 end at byte 39,
        // before the hue at byte 41.
        EXPECT_EQ(d.points.size(), size_t(c.points));
        EXPECT_FLOAT_EQ(d.hue, c.hue);
        EXPECT_FLOAT_EQ(d.saturation, c.saturation);
        EXPECT_FLOAT_EQ(d.main, c.main);
        EXPECT_FLOAT_EQ(d.second, c.second);
        EXPECT_FLOAT_EQ(d.fountain_height, c.fountain_height);
        EXPECT_EQ(d.base, c.base);
    }
}

TEST(MapCodeDecoding, PointsTakeTheirAngleAndRadiusInOrder)
{
    // Points are pairs of angle and radius from byte 2 on. A full turn is 256 steps, so 64 gives a
    // quarter turn and 128 a half, while the radius byte is taken as it is.
    const ec_map_code d = ec_decode_map_code(encode(with({{1, 2}, {2, 64}, {3, 3}, {4, 128}, {5, 7}})).c_str());
    ASSERT_EQ(d.points.size(), 2u);
    EXPECT_FLOAT_EQ(d.points[0].angle, ec::PI / 2.0f);
    EXPECT_FLOAT_EQ(d.points[0].radius, 3.0f);
    EXPECT_FLOAT_EQ(d.points[1].angle, ec::PI);
    EXPECT_FLOAT_EQ(d.points[1].radius, 7.0f);
}

TEST_F(MapCodes, EachKindMakesItsEffectOrNothing)
{
    const struct {
        uint8_t kind;
        bool made;
        ec::EffectKind effect;
    } cases[] = {
        {0, true, ec::EFFECT_CAMPFIRE},   {1, true, ec::EFFECT_CLOUD},    {2, true, ec::EFFECT_FIREFLY},
        {3, true, ec::EFFECT_FOUNTAIN},   {4, true, ec::EFFECT_LAMP},     {5, true, ec::EFFECT_ONGOING},
        {8, true, ec::EFFECT_ONGOING},    {9, true, ec::EFFECT_SMOKE},    {10, true, ec::EFFECT_TELEPORTER},
        {11, true, ec::EFFECT_WIND},      {12, true, ec::EFFECT_WIND},    {13, false, {}},
        {15, false, {}},                  {16, true, ec::EFFECT_CANDLE},  {17, false, {}},
        {255, false, {}},
    };
    for (const auto &c : cases) {
        const size_t before = ec_interface.references.size();
        // Each code has one point, at angle 0 and radius 4, and a main value of 1, so that only
        // the kind decides between the rows.
        const std::string code = encode(with({{0, c.kind}, {1, 1}, {2, 0}, {3, 4}, {43, 1}}));
        ec_reference_record *r = ec_create_effect_from_map_code(code.c_str(), 10.0f, 20.0f, 1.5f, 10);
        // An assertion rather than an expectation, because the lines below dereference the record
        // whenever one is due.
        ASSERT_EQ(r != nullptr, c.made) << int(c.kind);
        EXPECT_EQ(ec_interface.references.size(), before + (c.made ? 1 : 0));
        if (!c.made)
            continue;
        EXPECT_EQ(r->effect->get_type(), c.effect) << int(c.kind);
        // The engine's y axis points up, so the game's (x, y, z) becomes (x, z, -y): 10, 20, 1.5
        // turns into 10, 1.5, -20.
        EXPECT_EQ(r->position, ec::Vec3(10.0f, 1.5f, -20.0f));
        const bool area = c.effect == ec::EFFECT_CLOUD || c.effect == ec::EFFECT_FIREFLY || c.effect == ec::EFFECT_WIND;
        EXPECT_EQ(r->bounds.elements.size(), area ? 1u : 0u) << "only area effects take the outline";
        if (c.effect == ec::EFFECT_WIND) {
            EXPECT_EQ(r->target_position, ec::Vec3(1.0f, 0.0f, -0.25f));
        }
    }
}

TEST_F(MapCodes, AMapLampTakesTheHaloOptionAsItIsMade)
{
    const std::string lamp = encode(with({{0, 4}, {43, 1}}));
    const auto make = [&](int halo_option, float x) -> const ec::LampEffect * {
        use_lamp_halo = halo_option;
        // A refused creation and an effect of another class both come back as null, so the
        // assertions below catch either.
        const ec_reference_record *r = ec_create_effect_from_map_code(lamp.c_str(), x, 1, 0, 10);
        return r != nullptr ? dynamic_cast<const ec::LampEffect *>(r->effect) : nullptr;
    };
    const ec::LampEffect *plain = make(0, 1);
    const ec::LampEffect *halo = make(1, 2);
    ASSERT_NE(plain, nullptr) << "the code makes a lamp";
    ASSERT_NE(halo, nullptr) << "the code makes a lamp";
    // Read after the option was switched on for the second lamp: the first must have kept the
    // value it was made with. No idle pass runs in between, as that could rebuild it.
    EXPECT_FALSE(plain->halo);
    EXPECT_TRUE(halo->halo);
}

// The sample island's ambient effect points decode to the kinds the demo shows: a lamp, a candle and
// smoke, and the area kinds, a cloud and wind-blown leaves, each inside its eight-point outline.
TEST(SampleMapCodes, TheIslandHasALampACandleSmokeACloudAndWind)
{
    std::vector<ec_map_code> found;
    // The particle list holds other names as well, so only those starting with the five-character
    // prefix are decoded, from the character after it. Codes here must have the full 72
    // characters, although the decoder also takes shorter ones.
    for (const sample_world::map_particle &p : sample_world::island_map().particles)
        if (p.name.rfind("ec://", 0) == 0) {
            ASSERT_EQ(p.name.size(), 5u + 72u);
            found.push_back(ec_decode_map_code(p.name.c_str() + 5));
        }
    const struct {
        uint8_t kind;
        int points;
    } wanted[] = {{4, 0}, {16, 0}, {9, 0}, {1, 8}, {11, 8}};
    for (const auto &w : wanted) {
        SCOPED_TRACE(int(w.kind));
        // Finds the first entry of the kind; further entries of that kind are not looked at.
        const auto it = std::find_if(found.begin(), found.end(), [&](const ec_map_code &d) { return d.kind == w.kind; });
        ASSERT_NE(it, found.end());
        EXPECT_EQ(it->point_count, w.points);
        EXPECT_FLOAT_EQ(it->main, 1.0f);
    }
}

} // namespace
