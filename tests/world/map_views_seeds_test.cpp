// The seeds of the map views' fuzz targets, from the fixtures of the marks and bag tests: marks files in
// their old, coloured and damaged forms, and one message of each kind about the ground.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fuzz_seeds.h"

namespace {

void seed(const std::string &target, const std::string &name, const std::string &bytes)
{
    qd_test::write_fuzz_seed(target, name, bytes);
}

// Puts the kind in front of the text as a raw byte: 0 for user marks, 1 for server marks. The
// one-character string is built from a count, so a kind of 0 stays in it as a real byte.
std::string with_kind(char kind, const std::string &rest) { return std::string(1, kind) + rest; }

} // namespace

TEST(MapViewsFuzzSeeds, WriteTheSeeds)
{
    const std::string marks = "map_marks_files";
    seed(marks, "user_marks", with_kind(0, "12 34 the old form\n12 34|255,0,0| a red mark  \n5 6|1,2| two numbers\n"));
    seed(marks, "user_bad", with_kind(0, "nospaces\none space\nab cd no numbers\n\n7 8 no newline"));
    seed(marks, "server_marks", with_kind(1, "1 10 20 ./maps/sample.qdm plain text\n2 -3 4 ./maps/other.qdm more\n"
                                             "5 5 5 ./maps/other.qdm \n"));
    // The second line's map name has 60 letters, more than the 49 a server marker keeps, and the
    // third line has a letter where its y belongs.
    seed(marks, "server_bad", with_kind(1, "1 1 1 ./maps/a.qdm fine\n2 2 2 " + std::string(60, 'n') + " long\n"
                                           "1 1 x ./maps/b.qdm broken\n"));

    const std::string ground = "ground_messages";
    // Each entry begins with the message's kind, and 16-bit values have their low byte first. In
    // mines, 82 is the kind and 2 the count; the six bytes 20, 0, 30, 0, 0, 1 are then cell (20,
    // 30), id 0, type 1.
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> messages = {
        {"items", {23, 2, 5, 0, 3, 0, 0, 0, 0, 6, 0, 4, 3, 2, 1, 2}},
        {"item", {24, 3, 0, 10, 0, 0, 0, 7}},
        {"remove_item", {25, 7}},
        {"close", {26}},
        {"bag", {27, 26, 0, 24, 0, 3}},
        {"bags", {28, 2, 26, 0, 24, 0, 0, 30, 0, 31, 0, 1}},
        {"remove_bag", {29, 0}},
        {"remove_mine", {80, 1}},
        {"mine", {81, 20, 0, 30, 0, 0, 1}},
        {"mines", {82, 2, 20, 0, 30, 0, 0, 1, 34, 0, 28, 0, 1, 2}},
        {"marker", {90, 1, 0, 24, 0, 36, 0, '.', '/', 'm', 'a', 'p', 's', '/', 's', 'a', 'm', 'p', 'l', 'e', '.', 'q',
                    'd', 'm', 0, 'w', 'e', 'l', 'l', 0}},
        {"remove_marker", {91, 1, 0}},
    };
    // Copying from begin to end keeps the zero bytes inside the messages.
    for (const auto &[name, bytes] : messages)
        seed(ground, name, std::string(bytes.begin(), bytes.end()));
}
