/*
 * Works on C strings: bounded copying and appending, case folding and searching, conversion
 * between UTF-8 and ISO-8859-1, substitution, trimming and reading a hex digit. The functions keep
 * no state and share a few byte tests at the top. The bounded writers take the full size of the
 * destination, terminator included. Buffers made here come from the malloc family, so the caller
 * releases them with free().
 */
#include "core/asc.h"

#include <iconv.h>
#include <libxml/encoding.h>
#include <libxml/xmlstring.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The client's texts are compared and folded as in the C locale, whatever locale the process runs in.
namespace {

bool ascii_upper(unsigned char c) { return c >= 'A' && c <= 'Z'; }
bool ascii_lower(unsigned char c) { return c >= 'a' && c <= 'z'; }
bool ascii_digit(unsigned char c) { return c >= '0' && c <= '9'; }
// Only A to Z change; bytes above 127, such as accented ISO-8859-1 letters, stay as they are.
unsigned char ascii_tolower(unsigned char c) { return ascii_upper(c) ? static_cast<unsigned char>(c + 32) : c; }
bool c_isspace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Compares at most n bytes without regard to case; a terminator ends both texts.
bool equal_ignoring_case(const char *a, const char *b, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        unsigned char ca = ascii_tolower(static_cast<unsigned char>(a[i]));
        unsigned char cb = ascii_tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return false;
        if (ca == '\0')
            return true;
    }
    return true;
}

} // namespace

char *safe_strncpy(char *dest, const char *src, size_t size)
{
    if (size == 0)
        return dest;
    // Room for size - 1 characters: "hello" into size 4 gives "hel". strncpy writes no terminator
    // when it cuts, so the next line does.
    std::strncpy(dest, src, size - 1);
    dest[size - 1] = '\0';
    return dest;
}

char *safe_strncpy2(char *dest, const char *src, size_t size, size_t src_len)
{
    if (size == 0)
        return dest;
    // Reads at most src_len bytes, so src needs no terminator. A src_len equal to size already
    // takes the other branch and loses its last character.
    if (src_len < size) {
        std::strncpy(dest, src, src_len);
        dest[src_len] = '\0';
    } else {
        std::strncpy(dest, src, size - 1);
        dest[size - 1] = '\0';
    }
    return dest;
}

char *safe_strcat(char *dest, const char *src, size_t size)
{
    size_t len = strnlen(dest, size);
    // A destination with no terminator within size has no known end and is left unchanged.
    if (len >= size)
        return dest;
    // With size 8 and "abcde" in dest, 8 - 1 - 5 = 2 characters fit, so adding "xyz" gives
    // "abcdexy".
    std::strncpy(dest + len, src, size - 1 - len);
    dest[size - 1] = '\0';
    return dest;
}

int safe_snprintf(char *buffer, size_t size, const char *format, ...)
{
    if (size == 0)
        return 0;
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(buffer, size, format, ap);
    va_end(ap);
    buffer[size - 1] = '\0';
    // A result equal to size means that the text was cut or the formatting failed; a text that
    // fits returns at most size - 1.
    if (n < 0 || static_cast<size_t>(n) >= size)
        return static_cast<int>(size);
    return n;
}

char *my_tolower(char *text)
{
    if (!text)
        return text;
    for (char *p = text; *p; ++p)
        *p = static_cast<char>(ascii_tolower(static_cast<unsigned char>(*p)));
    return text;
}

// Texts of fewer than three characters and texts with a lower-case letter give 0. A negative len
// means the whole text.
int my_isupper(const char *text, int len)
{
    if (!text)
        return 0;
    if (len < 0)
        len = static_cast<int>(std::strlen(text));
    if (len <= 2 || text[0] == '\0' || text[1] == '\0' || text[2] == '\0')
        return 0;
    int letters = 0;
    bool has_digit = false;
    // A length longer than the text must not carry the scan past its terminator.
    for (int i = 0; i < len && text[i] != '\0'; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (ascii_lower(c))
            return 0;
        if (ascii_upper(c))
            ++letters;
        else if (ascii_digit(c))
            has_digit = true;
    }
    // With digits, capitals must make up half the length: "AB12" has 2 of the 2 needed and gives
    // 1, "A123" has 1 and gives 0. Without digits the count does not matter, so "!!!" gives 1.
    return (!has_digit || letters >= len / 2) ? 1 : 0;
}

char *safe_strcasestr(const char *haystack, size_t haystack_len, const char *needle, size_t needle_len)
{
    if (!haystack || !needle || haystack_len < needle_len)
        return nullptr;
    // The sum stays within haystack_len, so 5 and 3 try the starts 0, 1 and 2. An empty needle
    // matches at once.
    for (size_t i = 0; i + needle_len <= haystack_len; ++i) {
        if (equal_ignoring_case(haystack + i, needle, needle_len))
            return const_cast<char *>(haystack + i);
        if (haystack[i] == '\0')
            break;
    }
    return nullptr;
}

int clean_file_name(char *dest, const char *src, size_t size)
{
    if (size == 0)
        return 0;
    size_t n = 0;
    // Folds case and turns backslashes into slashes, so "Data\Foo.TXT" becomes "data/foo.txt" and
    // returns 12. A longer name is cut to size - 1 characters.
    for (; n + 1 < size && src[n] != '\0'; ++n) {
        unsigned char c = static_cast<unsigned char>(src[n]);
        dest[n] = c == '\\' ? '/' : static_cast<char>(ascii_tolower(c));
    }
    dest[n] = '\0';
    return static_cast<int>(n);
}

// Converts UTF-8 to ISO-8859-1. If *out is null it receives a new buffer that the caller frees;
// otherwise it must have room for the returned count plus 1. A max_chars of 0 or less sets no
// limit.
int my_xmlStrncopy(char **out, const char *utf8_text, int max_chars)
{
    if (!utf8_text)
        return -1;
    int count = xmlUTF8Strlen(reinterpret_cast<const xmlChar *>(utf8_text));
    // Malformed UTF-8 is counted as -1 and so yields an empty text.
    if (count < 0)
        count = 0;
    if (max_chars > 0 && max_chars < count)
        count = max_chars;

    // Zero-filled, so a character ISO-8859-1 lacks ends the text where the conversion stopped.
    char *result = static_cast<char *>(std::calloc(static_cast<size_t>(count) + 1, 1));
    if (!result)
        return 0;
    if (count > 0) {
        iconv_t cd = iconv_open("ISO_8859-1", "UTF-8");
        if (cd != reinterpret_cast<iconv_t>(-1)) {
            char *in = const_cast<char *>(utf8_text);
            size_t in_left = std::strlen(utf8_text);
            char *out_p = result;
            // Each character becomes one byte, and the extra zero byte from calloc is kept out of
            // this room as the terminator.
            size_t out_left = static_cast<size_t>(count);
            // Stops with E2BIG once the room is full, or at the first character it cannot convert.
            iconv(cd, &in, &in_left, &out_p, &out_left);
            iconv_close(cd);
        }
    }
    if (*out) {
        std::memcpy(*out, result, static_cast<size_t>(count) + 1);
        std::free(result);
    } else {
        *out = result;
    }
    return count;
}

char *toUTF8(const char *text, int len)
{
    if (!text || len < 0)
        return nullptr;
    // An ISO-8859-1 byte needs at most two UTF-8 bytes, so the first pass fits; the doubling only
    // guards against a converter that reports it stopped early.
    size_t room = 2 * static_cast<size_t>(len);
    for (int attempt = 0; attempt < 8; ++attempt, room *= 2) {
        char *buffer = static_cast<char *>(std::malloc(room + 1));
        if (!buffer)
            return nullptr;
        int out_len = static_cast<int>(room);
        int in_len = len;
        int result = isolat1ToUTF8(reinterpret_cast<unsigned char *>(buffer), &out_len,
                                   reinterpret_cast<const unsigned char *>(text), &in_len);
        if (result < 0 || out_len < 0 || static_cast<size_t>(out_len) > room) {
            std::free(buffer);
            return nullptr;
        }
        // The converter has replaced in_len by the number of bytes it consumed.
        if (in_len >= len) {
            buffer[out_len] = '\0';
            return buffer;
        }
        std::free(buffer);
    }
    return nullptr;
}

char *fromUTF8(const char *text, int len)
{
    if (!text || len < 0)
        return nullptr;
    // Each ISO-8859-1 byte comes from at least one UTF-8 byte, so len bytes and a terminator are
    // enough.
    char *buffer = static_cast<char *>(std::malloc(static_cast<size_t>(len) + 1));
    if (!buffer)
        return nullptr;
    int out_len = len;
    int in_len = len;
    int result = UTF8Toisolat1(reinterpret_cast<unsigned char *>(buffer), &out_len,
                               reinterpret_cast<const unsigned char *>(text), &in_len);
    // A text cut inside a character is not converted whole, and so not at all.
    if (result < 0 || in_len != len || out_len < 0 || out_len > len) {
        std::free(buffer);
        return nullptr;
    }
    buffer[out_len] = '\0';
    return buffer;
}

char *substitute_char_with_string(const char *src, char **out, char ch, const char *replacement)
{
    size_t src_len = std::strlen(src);
    size_t repl_len = std::strlen(replacement);
    size_t occurrences = 0;
    for (const char *p = src; *p; ++p)
        if (*p == ch)
            ++occurrences;
    // For "a&b" with "and" in place of "&" this is 3 - 1 + 3 + 1 = 6: five characters and the
    // terminator.
    size_t size = src_len - occurrences + occurrences * repl_len + 1;
    // *out must be null or come from malloc, and src must not point into it, since realloc may
    // move the block before src is read.
    char *buffer = static_cast<char *>(std::realloc(*out, size));
    if (!buffer)
        return nullptr;   // *out is still the caller's old buffer
    *out = buffer;
    size_t used = 0;
    for (const char *p = src; *p; ++p) {
        if (*p == ch) {
            std::memcpy(buffer + used, replacement, repl_len);
            used += repl_len;
        } else {
            buffer[used++] = *p;
        }
    }
    buffer[used] = '\0';
    return buffer;
}

// Writes no terminator; a caller who needs one appends it. A null buffer with capacity 0 works, as
// realloc then allocates.
void append_char(char **buffer, char ch, int *position, int *capacity)
{
    if (*position >= *capacity) {
        constexpr int growth = 256;
        char *grown = static_cast<char *>(std::realloc(*buffer, static_cast<size_t>(*capacity) + growth));
        if (!grown)
            return;   // the byte is lost; the buffer the caller holds stays valid
        *buffer = grown;
        *capacity += growth;
    }
    (*buffer)[(*position)++] = ch;
}

char *rtrim_string(char *text)
{
    if (!text)
        return nullptr;
    size_t len = std::strlen(text);
    // Trims in place; a text of nothing but white space becomes empty.
    while (len > 0 && c_isspace(static_cast<unsigned char>(text[len - 1])))
        text[--len] = '\0';
    return text;
}

// Gives 0 to 15, so 'b' is 1 + 10 = 11. Other characters, the terminator among them, give -1.
int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
