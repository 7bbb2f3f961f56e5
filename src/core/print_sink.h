// core/print_sink.h: where every line for the player goes. The chat and console own the text buffers and
// the chat log, but they sit above most of the program, so everything prints through this sink and the
// client's top installs the chat's put_colored_text_in_buffer and write_to_log behind it at start-up.
#pragma once
#include <cstdint>

// Colour indices into the text colours (a line starts with the code 127 + index): seven hues, lightest first.
enum text_colour : uint8_t {
    c_red1, c_orange1, c_yellow1, c_green1, c_blue1, c_purple1, c_grey1,
    c_red2, c_orange2, c_yellow2, c_green2, c_blue2, c_purple2, c_grey2,
    c_red3, c_orange3, c_yellow3, c_green3, c_blue3, c_purple3, c_grey3,
    c_red4, c_orange4, c_yellow4, c_green4, c_blue4, c_purple4, c_grey4,
};
using colour_codes = text_colour;
static_assert(c_green2 == 10 && c_grey4 == 27, "the colour codes 127 to 154");
constexpr uint8_t CHAT_SERVER = 3;   // the server channel

// The form of put_colored_text_in_buffer: a negative length means up to the terminating zero.
using print_sink_func = int (*)(uint8_t colour, uint8_t channel, const unsigned char *text, int len);

// The form of write_to_log, which appends a line to the chat log file.
using chat_log_sink_func = void (*)(uint8_t channel, const unsigned char *text, int len);

// Null puts back the fallbacks, which write the line to the log at info level, so no line is lost
// before start-up or in a program without the chat.
void set_print_sink(print_sink_func sink);
void set_chat_log_sink(chat_log_sink_func sink);
int print_to_player(uint8_t colour, uint8_t channel, const unsigned char *text, int len);
void print_to_chat_log(uint8_t channel, const unsigned char *text, int len);
