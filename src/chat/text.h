// chat/text.h: the text buffers every subsystem prints into, and the chat log file.
#pragma once
#include "core/print_sink.h"   // the colour indices and channels, and the sink start-up points at this

#include <cstdint>

// Prints one line for the player; a negative length means up to the terminating zero. Code below the chat
// prints through print_to_player (core/print_sink.h) instead.
int put_colored_text_in_buffer(uint8_t colour, uint8_t channel, const unsigned char *text, int len);
void init_text_buffers();
void cleanup_text_buffers();
void write_to_log(uint8_t channel, const unsigned char *text, int len);
void open_chat_log();

// Option variables registered by options/qdconfig.
extern int show_timestamp;
extern int log_chat;

int put_text_in_buffer(uint8_t channel, const unsigned char *text, int len);   // in grey1
