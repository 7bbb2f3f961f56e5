// The engine's colour conversion, random directions, injected clock and generator, and message stream.
#include "eye_candy/types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/eye_candy_harness.h"

namespace {

struct hsv_case {
    const char *name;
    float h, s, v;
    float r, g, b;
};

// p = v(1 - s), q = v(1 - s f), t = v(1 - s(1 - f)) with f the hue's place in its sixth of the circle.
const hsv_case hsv_cases[] = {
    {"grey whatever the hue", 0.37f, 0.0f, 0.6f, 0.6f, 0.6f, 0.6f},
    {"red", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f},
    {"sector 0 halfway: t = 0.5", 1.0f / 12, 1.0f, 1.0f, 1.0f, 0.5f, 0.0f},
    {"yellow at the start of sector 1", 1.0f / 6, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f},
    {"green", 1.0f / 3, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f},
    {"cyan", 0.5f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f},
    {"blue", 2.0f / 3, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f},
    {"magenta in sector 5", 5.0f / 6, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f},
    {"half saturation and value", 0.0f, 0.5f, 0.8f, 0.8f, 0.4f, 0.4f},
    // -0.1 lies in sector -1: the last rule (v, p, q) with f = 0.4, q = 1 - 0.4.
    {"slightly negative hue", -0.1f, 1.0f, 1.0f, 1.0f, 0.0f, 0.6f},
    // 1.0 is sector 6, which also takes the last rule with f = 0: (v, p, q) = (1, 0, 1).
    {"a hue of exactly 1", 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f},
};

TEST(EyeCandyColour, HsvToRgbFollowsTheSixSectors)
{
    for (const hsv_case &c : hsv_cases) {
        float r = -1, g = -1, b = -1;
        ec::hsv_to_rgb(c.h, c.s, c.v, r, g, b);
        EXPECT_NEAR(r, c.r, 1e-5f) << c.name;
        EXPECT_NEAR(g, c.g, 1e-5f) << c.name;
        EXPECT_NEAR(b, c.b, 1e-5f) << c.name;
    }
}

TEST(EyeCandyColour, HsvToRgbSurvivesHuesNoIntegerHolds)
{
    float r, g, b;
    ec::hsv_to_rgb(std::numeric_limits<float>::quiet_NaN(), 1.0f, 1.0f, r, g, b);
    EXPECT_EQ(r, 1.0f);   // the last rule: (v, p, q)
    ec::hsv_to_rgb(1e30f, 1.0f, 1.0f, r, g, b);
    EXPECT_EQ(r, 1.0f);
    ec::hsv_to_rgb(0.3f, std::numeric_limits<float>::quiet_NaN(), 0.25f, r, g, b);
    EXPECT_EQ(r, 0.25f);  // saturation not a number: grey
    EXPECT_EQ(b, 0.25f);
}

// One reciprocal for the three components gives the float quotients themselves, over divisors and
// components far apart in size and sign.
TEST(EyeCandyVector, DividingByOneReciprocalGivesTheFloatQuotients)
{
    const float values[] = {0.0f, 1.0f, -1.0f, 0.1f, -3.7f, 1e-5f, 123456.7f, -9.99e-3f, 7.0f, 1e20f, -2.5e-20f};
    const float divisors[] = {1.0f, 3.0f, -3.0f, 0.1f, 7.0f, 1.000001f, 1e-6f, 12345.678f, 0.3333333f, 1e15f};
    for (const float d : divisors)
        for (const float x : values) {
            const ec::Vec3 v(x, -0.5f * x + 1.0f, x * 3.0f);
            const ec::Vec3 q = ec::divided(v, d);
            EXPECT_EQ(q.x, v.x / d) << v.x << " / " << d;
            EXPECT_EQ(q.y, v.y / d) << v.y << " / " << d;
            EXPECT_EQ(q.z, v.z / d) << v.z << " / " << d;
        }
}

TEST(EyeCandyRandom, NumbersComeFromTheInjectedGenerator)
{
    qd_ec_test::ScriptedRandom random;
    random.always(0);
    EXPECT_EQ(ec::randfloat(), 0.0f);
    random.always(32767);
    EXPECT_NEAR(ec::randfloat(), 1.0f, 1e-6f);
    EXPECT_NEAR(ec::randfloat2(), 2.0f, 1e-5f);
    EXPECT_NEAR(ec::randangle(), 2.0f * ec::PI, 1e-4f);
    // Angles of a half and a quarter turn: (sin pi cos pi/2, sin pi sin pi/2, cos pi) = (0, 0, -1).
    random.play({16384, 8192});
    const ec::Vec3 d = ec::random_direction();
    EXPECT_NEAR(d.x, 0.0f, 1e-3f);
    EXPECT_NEAR(d.y, 0.0f, 1e-3f);
    EXPECT_NEAR(d.z, -1.0f, 1e-3f);
}

TEST(EyeCandyRandom, IndicesBeyondFifteenBitsReachTheWholeRange)
{
    qd_ec_test::ScriptedRandom random;
    random.always(32767);
    EXPECT_EQ(ec::random_index(10), 7u);                       // 32767 mod 10
    // Three draws of 15 bits: 2^45 - 1, which leaves 2^40 - 1 below 2^40.
    EXPECT_EQ(ec::random_index(size_t(1) << 40), (size_t(1) << 40) - 1);
    random.always(0);
    EXPECT_EQ(ec::random_index(100000), 0u);
}

TEST(EyeCandyClock, TimeComesFromTheInjectedClock)
{
    {
        qd_ec_test::ScriptedClock clock(5000);
        EXPECT_EQ(ec::get_time(), 5000u);
        clock.advance(250);
        EXPECT_EQ(ec::get_time(), 5250u);
    }
    // The monotonic clock again: never running backwards.
    const uint64_t a = ec::get_time();
    EXPECT_GE(ec::get_time(), a);
}

TEST(EyeCandyLogger, OnlyTheNewlineFinishesALine)
{
    ec::LoggerBuf &buf = ec::logger.buffer();
    buf.lines.clear();
    buf.line.clear();
    ec::logger << "part one, ";
    ec::logger << "part two";
    EXPECT_TRUE(buf.lines.empty());
    EXPECT_EQ(buf.line, "part one, part two");
    ec::logger << std::endl;
    ASSERT_EQ(buf.lines.size(), 1u);
    EXPECT_EQ(buf.lines[0], "part one, part two\n");
    EXPECT_TRUE(buf.line.empty());
    // Two newlines in a row: the second line is the newline alone.
    ec::logger << "x\n\n";
    ASSERT_EQ(buf.lines.size(), 1u);   // a written text is taken whole, newlines and all, into the line
    ec::logger << '\n' << '\n';
    ASSERT_EQ(buf.lines.size(), 3u);
    EXPECT_EQ(buf.lines[1], "x\n\n\n");
    EXPECT_EQ(buf.lines[2], "\n");
    buf.lines.clear();
}

TEST(EyeCandyVector, ArithmeticAndLength)
{
    const ec::Vec3 a(1, 2, 2), b(0.5f, -1, 4);
    EXPECT_EQ(a + b, ec::Vec3(1.5f, 1, 6));
    EXPECT_EQ(a - b, ec::Vec3(0.5f, 3, -2));
    EXPECT_EQ(a * 2.0f, ec::Vec3(2, 4, 4));
    EXPECT_FLOAT_EQ(a.dot(b), 0.5f - 2 + 8);
    EXPECT_FLOAT_EQ(a.magnitude(), 3.0f);
    EXPECT_FLOAT_EQ(a.normalized(6).magnitude(), 6.0f);
    EXPECT_EQ(ec::Vec3().normalized(), ec::Vec3());
}

} // namespace
