// eye_candy/types.h: what every part of the eye-candy engine takes for granted: the vector and its
// coordinates, the clock, the random numbers, the colour conversion and the engine's message stream.
//
// Coordinates: engine x = game x (east), engine y = game height, engine z = minus game y. A game position
// (gx, gy, gz) is the engine's (gx, gz, -gy); the walkable-grid cell under an engine position is
// (int(x * 2), int(z * -2)). Times are unsigned 64-bit microseconds, angles radians.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace ec {

constexpr float PI = 3.141592654f;

struct Vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr Vec3 operator+(const Vec3 &o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3 &o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float f) const { return {x * f, y * f, z * f}; }
    constexpr Vec3 operator/(float f) const { return {x / f, y / f, z / f}; }
    constexpr Vec3 &operator+=(const Vec3 &o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vec3 &operator-=(const Vec3 &o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vec3 &operator*=(float f) { x *= f; y *= f; z *= f; return *this; }
    constexpr Vec3 &operator/=(float f) { x /= f; y /= f; z /= f; return *this; }
    constexpr bool operator==(const Vec3 &o) const = default;

    constexpr float dot(const Vec3 &o) const { return x * o.x + y * o.y + z * o.z; }
    constexpr float magnitude_squared() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(magnitude_squared()); }
    // The vector scaled to `length` (a zero vector stays zero).
    Vec3 normalized(float length = 1.0f) const
    {
        const float m = magnitude();
        return m > 0.0f ? *this * (length / m) : Vec3();
    }
};

constexpr Vec3 operator*(float f, const Vec3 &v) { return v * f; }


// The current time in microseconds. Only differences and a time's place within its second are used, so any
// clock counting microseconds serves; the default is the monotonic clock.
uint64_t get_time();
using time_function = uint64_t (*)();
// Replaces the clock (tests inject a scripted one); nullptr brings the default back.
void set_time_function(time_function clock);

// A microsecond count as seconds (the whole 64-bit range, as an unsigned value).
inline float usec_to_seconds(uint64_t usec) { return float(usec) * 1e-6f; }

// Random numbers of the C library's shape, 0 to 32767, from the program's generator (core/qdrand) unless a
// test injects another.
int rand15();
using random_function = int (*)();
void set_random_function(random_function generator);   // nullptr: the program's generator

inline float randfloat() { return float(rand15()) * 3.0518509e-5f; }           // [0, 1]
inline float randfloat2() { return float(rand15()) * 6.1037019e-5f; }          // [0, 2]
inline float randangle() { return randfloat2() * PI; }                         // [0, 2 pi]
// A direction from two random full-turn angles a1, a2: (sin a1 cos a2, sin a1 sin a2, cos a1). The
// directions are not spread evenly over the sphere; the effects were tuned with this spread.
Vec3 random_direction();
// A uniform index below n (n > 0), for counts beyond the generator's 15 bits too.
size_t random_index(size_t n);

// v / d, component by component, with one division for the three: the reciprocal and the products in
// double round to the float quotients themselves (short of a rounding tie no float input comes near).
inline Vec3 divided(const Vec3 &v, float d)
{
    const double k = 1.0 / double(d);
    return {float(double(v.x) * k), float(double(v.y) * k), float(double(v.z) * k)};
}
// The vector scaled to `length` with its squared length taken as at least 0.0001, so a vector near zero
// stays near zero instead of blowing up.
inline Vec3 scaled_to(const Vec3 &v, float length)
{
    return v * length / std::sqrt(std::max(v.magnitude_squared(), 0.0001f));
}
// The effects' random fade factor: u^exponent, never below 0.0001 (a draw of 0 would end the fade at once).
inline float fade_draw(float exponent)
{
    return std::max(std::pow(randfloat(), exponent), 0.0001f);
}
// A hue pushed past 1 comes round to the start of the circle.
inline float wrap_hue(float hue)
{
    return hue > 1.0f ? hue - 1.0f : hue;
}

// Hue, saturation and value (nominally 0 to 1) to red, green and blue by the six-sector rule; a hue below 0
// or at 1 and above falls into the last sector.
void hsv_to_rgb(float h, float s, float v, float &r, float &g, float &b);

// The engine's message stream: finished lines collect in `lines` (each ending in "\n") until the game
// interface drains them into the program's log. Single characters other than the newline are not collected.
class LoggerBuf : public std::streambuf {
public:
    std::string line;
    std::vector<std::string> lines;

protected:
    std::streamsize xsputn(const char *text, std::streamsize n) override;
    int_type overflow(int_type c) override;
};

class Logger : public std::ostream {
public:
    Logger();
    Logger(const Logger &) = delete;
    Logger &operator=(const Logger &) = delete;
    LoggerBuf &buffer() { return *buf_; }

private:
    std::unique_ptr<LoggerBuf> buf_;
};

extern Logger logger;

} // namespace ec
