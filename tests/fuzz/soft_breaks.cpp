// Wraps, measures and boxes arbitrary bytes (chat lines come from the server) with the bitmap fonts: the
// first bytes choose the width, the zoom, the category and the cursor, the rest is the text. Wrapping only
// ever moves soft breaks, so the text without its bytes 13 must come back unchanged. Seeds:
// fuzz_seeds/soft_breaks/ from the tests.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "core/qdpathwrapper.h"
#include "fuzz_files.h"
#include "ui/font.h"

namespace {

using quenvar_dovri::FontManager;

std::string without_soft_breaks(const unsigned char *text, size_t len)
{
    std::string out;
    for (size_t i = 0; i < len; ++i)
        if (text[i] != '\r')
            out.push_back(char(text[i]));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const std::string data = qd_fuzz::private_home("soft_breaks") + "/";
    if (mkdir((data + "textures").c_str(), 0700) != 0)
        std::abort();
    for (const char *sheet : {"font", "font2", "font3", "font5", "font6", "font7"}) {
        const std::string path = data + "textures/" + sheet + ".dds";
        if (!qd_fuzz::write_bytes(path, reinterpret_cast<const uint8_t *>("sheet"), 5))
            std::abort();
    }
    std::snprintf(datadir, sizeof datadir, "%s", data.c_str());
    use_ttf = 0;
    if (!initialize_fonts())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    const int width = int(int8_t(data[0])) * 4;   // -512 .. 508, narrower than a glyph included
    const float zoom = 0.25f + float(data[1] % 16) * 0.25f;
    const font_cat cat = font_cat(data[2] % NUM_FONT_CATEGORIES);
    font_idxs[cat] = data[2] / NUM_FONT_CATEGORIES;   // past the options as well
    const unsigned char *text = data + 4;
    const size_t len = size - 4;
    int cursor = data[3] == 0 ? -1 : int(data[3] - 1) % int(len + 1);   // none, or an offset into the text

    std::vector<unsigned char> buffer(len * 2 + 16, 0);
    std::memcpy(buffer.data(), text, len);
    int widest = 0;
    const int lines = reset_soft_breaks(buffer.data(), int(len), int(buffer.size()), cat, zoom, width,
                                        cursor >= 0 ? &cursor : nullptr, &widest);
    const size_t wrapped_len = std::strlen(reinterpret_cast<char *>(buffer.data()));
    // The copy back ends at the text's first 0 byte as far as a reader of the buffer is concerned.
    const size_t text_len = strnlen(reinterpret_cast<const char *>(text), len);
    if (lines < 0 || without_soft_breaks(buffer.data(), wrapped_len) != without_soft_breaks(text, text_len))
        std::abort();
    if (cursor >= int(buffer.size()) || cursor < -1)
        std::abort();

    unsigned char box[64];
    put_small_colored_text_in_box_zoomed(data[1] % 28, text, int(len), width, box, sizeof box, zoom);
    if (std::memchr(box, 0, sizeof box) == nullptr)
        std::abort();

    const quenvar_dovri::Font &font = FontManager::get_instance().get(cat, zoom);
    int w = 0, h = 0;
    get_buf_dimensions(text, len, cat, zoom, &w, &h);
    (void)font.line_width(text, len, zoom);
    (void)font.center_offset(text, len, zoom);
    (void)get_max_nr_lines(width, cat, zoom);
    return 0;
}
