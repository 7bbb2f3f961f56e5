#include "core/asc.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

// TODO(core): only the bounded copy and format functions exist yet.
char *safe_strncpy(char *dest, const char *src, size_t size)
{
    if (size == 0)
        return dest;
    std::strncpy(dest, src, size - 1);
    dest[size - 1] = '\0';
    return dest;
}

char *safe_strcat(char *dest, const char *src, size_t size)
{
    size_t len = strnlen(dest, size);
    if (len >= size)
        return dest;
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
    if (n < 0 || static_cast<size_t>(n) >= size)
        return static_cast<int>(size);
    return n;
}
