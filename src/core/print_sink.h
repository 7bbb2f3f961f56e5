// core/print_sink.h: where every line for the player goes. The chat and console own the text buffers and
// the chat log, but they sit above most of the program, so everything prints through this sink and the
// client's top installs the chat's put_colored_text_in_buffer and write_to_log behind it at start-up.
#pragma once
#include <cstdint>

// Colour indices into the text colours (a line starts with the code 127 + index).
enum text_colour : uint8_t {
    c_red1 = 0, c_yellow1 = 2, c_green1 = 3, c_grey1 = 6, c_red2 = 7, c_yellow2 = 9, c_green2 = 10,
};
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
