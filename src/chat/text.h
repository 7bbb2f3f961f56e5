// chat/text.h: the text buffers every subsystem prints into, and the chat log file.
#pragma once
#include <cstdint>

// Colour indices into the text colours (a line starts with the code 127 + index).
enum text_colour : uint8_t {
    c_red1 = 0, c_yellow1 = 2, c_green1 = 3, c_grey1 = 6, c_red2 = 7, c_yellow2 = 9, c_green2 = 10,
};
constexpr uint8_t CHAT_SERVER = 3;   // the server channel

// Prints one line for the player; a negative length means up to the terminating zero.
int put_colored_text_in_buffer(uint8_t colour, uint8_t channel, const unsigned char *text, int len);
void init_text_buffers();
void cleanup_text_buffers();
void write_to_log(uint8_t channel, const unsigned char *text, int len);
void open_chat_log();

// Option variables registered by options/qdconfig.
extern int show_timestamp;
extern int log_chat;
