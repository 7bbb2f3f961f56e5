// chat/text_aliases.h: the numeric aliases: texts bound to 0..99 that "#" and the number types, with $0..$9
// filled in from the words after it, kept in "alias.ini" of the configuration folder.
#pragma once

constexpr int MAX_ALIASES = 100;
constexpr int MAX_ALIAS_LEN = 128;

void init_text_aliases();      // clears the table and reads "alias.ini"; a missing file is no error
void shutdown_text_aliases();  // frees every alias text
// `text` is the typed line after the "#", starting with a digit. -1 when it is no alias call (a third digit,
// or something other than white space after the number); 0 when it was handled (expanded, or an error
// printed).
int process_text_alias(char *text, int len);
int bind_alias(int index, const char *text, int len);   // binds and saves; -1 when len is over 128
void unbind_alias(int index);
int alias_command(char *text, int len);     // the console's "alias"; 1
int unalias_command(char *text, int len);   // "unalias"; 1
int aliases_command(char *text, int len);   // "aliases"; 1
const char *get_alias(int index, int *len); // the bound text (not terminated) and its length, or null
