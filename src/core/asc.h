// core/asc.h: bounded string functions and the other plain text functions.
// A "size" is the destination's capacity in bytes, terminator included; results are always terminated.
#pragma once
#include <cstddef>

#include "core/qdloggingwrapper.h" // for QD_PRINTF

char *safe_strncpy(char *dest, const char *src, size_t size);
char *safe_strncpy2(char *dest, const char *src, size_t size, size_t src_len);
char *safe_strcat(char *dest, const char *src, size_t size);
// Returns the formatted length, or `size` when the output was cut or formatting failed (0 for size 0).
int safe_snprintf(char *buffer, size_t size, const char *format, ...) QD_PRINTF(3, 4);

char *my_tolower(char *text);
int my_isupper(const char *text, int len);
char *safe_strcasestr(const char *haystack, size_t haystack_len, const char *needle, size_t needle_len);
int clean_file_name(char *dest, const char *src, size_t size);

// Heap results below are freed by the caller with free().
int my_xmlStrncopy(char **out, const char *utf8_text, int max_chars);
char *toUTF8(const char *text, int len);
char *fromUTF8(const char *text, int len);
char *substitute_char_with_string(const char *src, char **out, char ch, const char *replacement);
void append_char(char **buffer, char ch, int *position, int *capacity);
char *rtrim_string(char *text);
// The value of a hexadecimal digit of either case, -1 for any other character.
int hex_digit(char c);
