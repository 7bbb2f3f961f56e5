// qd_press_keys DISPLAY TITLE KEY...: presses and releases each key (X key names such as "Return" or "t")
// in the top-level window of that title; exit code 1 when the window or the display cannot be had.
#include "x_capture.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: qd_press_keys DISPLAY TITLE KEY...\n");
        return 2;
    }
    const std::vector<std::string> keys(argv + 3, argv + argc);
    std::string why;
    if (!qd_e2e::type_into_window(argv[1], argv[2], keys, why)) {
        std::fprintf(stderr, "qd_press_keys: %s\n", why.c_str());
        return 1;
    }
    return 0;
}
