// chat/console_args.h: what every console command's handler does with the text after its command word,
// wherever the handler lives: the text as a string, without its leading blanks, a reply formatted from
// one of the translated texts, and the reply printed in the console.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The handler's text up to its length or its first NUL; empty for none.
std::string command_text(const char *text, int len);
std::string skip_blanks(const std::string &text);
// What follows the bytes up to the first white space and the white space after them.
std::string after_first_word(const std::string &text);
// The format with its one %s replaced by value, cut to `cut` characters.
std::string formatted_reply(const char *format, const std::string &value, size_t cut);
void print_command_reply(uint8_t colour, const std::string &text);   // to the player, in the server channel
