// The text functions that see bytes from data files and XML: conversions, search and name cleaning.
#include "core/asc.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 4096)
        return 0;
    std::string text(reinterpret_cast<const char *>(data), size);   // terminated copy
    int len = static_cast<int>(size);

    char *copied = nullptr;
    // Sizes divisible by 7 pass a limit of 0; size 20 passes 20 % 13 = 7.
    my_xmlStrncopy(&copied, text.c_str(), size % 7 == 0 ? 0 : static_cast<int>(size % 13));
    std::free(copied);

    char room[16];
    char *into = room;
    // Here the destination already exists, so the copy goes into the stack array, which must not
    // be freed; 15 leaves one byte spare.
    my_xmlStrncopy(&into, text.c_str(), sizeof(room) - 1);

    std::free(toUTF8(text.data(), len));
    std::free(fromUTF8(text.data(), len));

    char name[32];
    clean_file_name(name, text.c_str(), sizeof(name));
    my_isupper(text.c_str(), size % 2 ? -1 : len);
    // The needle is the text's own second half: for size 5, three bytes from offset 2, ending
    // where the haystack ends.
    if (size >= 2)
        safe_strcasestr(text.data(), size, text.data() + size / 2, size - size / 2);

    char *substituted = nullptr;
    substitute_char_with_string(text.c_str(), &substituted, '&', "&amp;");
    std::free(substituted);
    return 0;
}
