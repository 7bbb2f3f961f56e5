/*
 * Supplies the engine's time, random draws, colour conversion and message log. Clock and generator
 * are function pointers that are never null, because the setters turn nullptr into the default, so
 * callers need no check. An injected generator also steers random_direction and random_index.
 */
#include "eye_candy/types.h"

#include <chrono>
#include <iostream>

#include "core/qdrand.h"

namespace ec {

namespace {

uint64_t monotonic_usec()
{
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(since).count());
}

time_function clock_source = monotonic_usec;
random_function random_source = qd_rand;

} // namespace

Logger logger;

uint64_t get_time()
{
    return clock_source();
}

void set_time_function(time_function clock)
{
    clock_source = clock != nullptr ? clock : monotonic_usec;
}

int rand15()
{
    return random_source();
}

void set_random_function(random_function generator)
{
    random_source = generator != nullptr ? generator : qd_rand;
}

Vec3 random_direction()
{
    const float a1 = randangle();
    const float a2 = randangle();
    const float s1 = std::sin(a1);
    return {s1 * std::cos(a2), s1 * std::sin(a2), std::cos(a1)};
}

size_t random_index(size_t n)
{
    // One draw covers 0 to 32767; a larger n joins three draws into 45 bits. With n at 40000 and
    // parts 1, 2 and 3 from the top down, the joined number is 1073807363 and the index 7363.
    if (n <= size_t(QD_RAND_MAX) + 1)
        return size_t(rand15()) % n;
    const uint64_t wide = (uint64_t(rand15()) << 30) | (uint64_t(rand15()) << 15) | uint64_t(rand15());
    return size_t(wide % n);
}

void hsv_to_rgb(float h, float s, float v, float &r, float &g, float &b)
{
    if (s == 0.0f || std::isnan(s)) {
        r = g = b = v;
        return;
    }
    // The sector is chosen on the floor as a float, so no hue (however large, or not a number) is
    // converted to an integer it does not fit.
    const float h6 = h * 6.0f;
    const float sector = std::floor(h6);
    const float f = h6 - sector;
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    // Hue 0.5 at full saturation and value gives sector 3 with f at 0, so p is 0, q is 1 and the
    // result is cyan.
    if (sector == 0.0f) {
        r = v, g = t, b = p;
    } else if (sector == 1.0f) {
        r = q, g = v, b = p;
    } else if (sector == 2.0f) {
        r = p, g = v, b = t;
    } else if (sector == 3.0f) {
        r = p, g = q, b = v;
    } else if (sector == 4.0f) {
        r = t, g = p, b = v;
    } else {
        r = v, g = p, b = q;
    }
}

std::streamsize LoggerBuf::xsputn(const char *text, std::streamsize n)
{
    line.append(text, size_t(n));
    std::cout.write(text, n);
    return n;
}

LoggerBuf::int_type LoggerBuf::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    // A newline put as a single character, as std::endl does, closes the line; one inside a longer
    // string goes through xsputn and stays within it.
    if (c == traits_type::to_int_type('\n')) {
        lines.push_back(line + "\n");
        line.clear();
        std::cout << std::endl;
    }
    return c;
}

Logger::Logger() : std::ostream(nullptr), buf_(std::make_unique<LoggerBuf>())
{
    // The base is built before buf_ exists, so it starts without a buffer and in a bad state;
    // setting the buffer here also clears that state.
    rdbuf(buf_.get());
}

} // namespace ec
