// The alias parameters typed by the player are split by makeargv: any text, any length.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/misc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    char **words = nullptr;
    const int count = makeargv(text.data(), &words);
    if (count < 0 || count > makeargv_max_words || (count == 0) != (words == nullptr))
        __builtin_trap();
    if (words && words[count] != nullptr)
        __builtin_trap();
    freemakeargv(words);
    return 0;
}
