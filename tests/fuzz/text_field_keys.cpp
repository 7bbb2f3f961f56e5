// A text field and a single-line entry driven by random keys, typed bytes, pastes, clicks, drags and
// resizes. The first bytes choose the field's flags and capacity, the entry's size and mode and the field's
// width; each later op byte picks an action and its target. After every action the field's text must stay
// terminated within its buffer and the entry's within its own (guard bytes behind it untouched), with the
// cursors inside the text. Seeds: fuzz_seeds/text_field_keys/ from the tests.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "core/asc.h"
#include "core/loop_state.h"
#include "core/print_sink.h"
#include "core/qdpathwrapper.h"
#include "fuzz_files.h"
#include "options/translate.h"
#include "render/gl_init.h"
#include "ui/font.h"
#include "ui/qdwindows.h"
#include "ui/widgets.h"

namespace {

// Extra bytes allocated behind the entry's stated size. They are filled with 0xA5, so a write past
// the end shows up in check_entry.
constexpr size_t guard = 16;
// Created once at start-up and shared by every input; each input adds its two widgets and destroys
// them again.
int window = -1;

// An input byte picks a key modulo the element count: with 18 keys, byte 20 gives index 2,
// SDLK_UP. Adding or reordering entries changes what existing seeds do.
const uint32_t keys[] = {SDLK_LEFT,   SDLK_RIGHT,    SDLK_UP,     SDLK_DOWN,   SDLK_HOME,   SDLK_END,
                         SDLK_PAGEUP, SDLK_PAGEDOWN, SDLK_BACKSPACE, SDLK_DELETE, SDLK_RETURN, SDLK_KP_ENTER,
                         SDLK_c,      SDLK_x,        SDLK_v,      SDLK_INSERT, SDLK_a,      SDLK_ESCAPE};
const uint16_t mods[] = {0, KMOD_LSHIFT, KMOD_LCTRL, KMOD_LSHIFT | KMOD_LCTRL, KMOD_LALT};

int no_print(uint8_t, uint8_t, const unsigned char *, int) { return 0; }

// Past its end the input reads as zeros, so an action whose arguments are cut off still runs.
// Loops have to test more(), since next() never signals the end.
struct reader {
    const uint8_t *data;
    size_t size, at = 0;
    bool more() const { return at < size; }
    uint8_t next() { return at < size ? data[at++] : 0; }
};

void check_field(const text_message &msg, const text_field_data *tf)
{
    // The length excludes the terminator, so it must stay below the size; testing that first keeps
    // the read of data[len] inside the buffer.
    if (msg.data == nullptr || msg.len >= msg.size || msg.data[msg.len] != 0)
        std::abort();
    if (tf->cursor < 0 || tf->cursor > msg.len)
        std::abort();
}

void check_entry(const std::vector<unsigned char> &buffer, int size, const password_entry_data *e)
{
    for (size_t i = size_t(size); i < buffer.size(); ++i)
        if (buffer[i] != 0xA5)
            std::abort();
    // strnlen returns the full size when no terminator is found, which the next test rejects. A
    // cursor of -1 is accepted, and so is one just behind the last character.
    const int len = int(strnlen(reinterpret_cast<const char *>(buffer.data()), size_t(size)));
    if (len >= size || e->cursor < -1 || e->cursor > len || e->draw_begin < 0 || e->draw_end > len ||
        e->draw_begin > e->draw_end)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const std::string data = qd_fuzz::private_home("text_field_keys") + "/";
    if (mkdir((data + "textures").c_str(), 0700) != 0)
        std::abort();
    for (const char *sheet : {"font", "font2", "font3", "font5", "font6", "font7"})
        if (!qd_fuzz::write_bytes(data + "textures/" + sheet + ".dds", reinterpret_cast<const uint8_t *>("sheet"), 5))
            std::abort();
    std::snprintf(datadir, sizeof datadir, "%s", data.c_str());
    use_ttf = 0;
    if (!initialize_fonts())
        std::abort();
    init_translatables();
    set_print_sink(no_print);
    window_width = 800;
    window_height = 600;
    window = create_window("fuzz", -1, 0, 0, 0, 700, 500, WINDOW_SHOW);
    return window >= 0 ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The five setup bytes: flags, field capacity, entry size, entry mode and width.
    if (size < 5)
        return 0;
    reader in{data, size};
    const uint8_t choice = in.next();
    uint32_t flags = TEXT_FIELD_EDITABLE;
    if (choice & 1)
        flags |= TEXT_FIELD_CAN_GROW;
    if (choice & 2)
        flags |= TEXT_FIELD_SCROLLBAR;
    if (choice & 4)
        flags |= TEXT_FIELD_IGNORE_RETURN;
    // Gives 2 to 257 bytes. The entry gets 1 to 64, where 1 has room for the terminator alone.
    const int msg_size = 2 + in.next();
    const int entry_size = 1 + in.next() % 64;
    const uint8_t status = uint8_t(in.next() % 3);
    const int width = 30 + in.next() * 2;

    text_message msg{};
    alloc_text_message_data(&msg, msg_size);
    msg.wrap_zoom = 1.0f;
    msg.r = -1.0f;
    const uint32_t field_id = text_field_add_extended(window, 1, nullptr, 0, 0, uint16_t(width), 80, flags, UI_FONT,
                                                      1.0f, &msg, 1, 255, 2, 2);
    // The whole buffer starts as 0xA5, so the first byte is set to 0 to make the entry begin as an
    // empty string.
    std::vector<unsigned char> buffer(size_t(entry_size) + guard, 0xA5);
    buffer[0] = 0;
    const uint32_t entry_id = pword_field_add_extended(window, 2, nullptr, 0, 100, uint16_t(width), 0, status, 1.0f,
                                                       buffer.data(), entry_size);
    wl *field = widget_find(window, field_id);
    wl *entry = widget_find(window, entry_id);
    if (field == nullptr || entry == nullptr)
        std::abort();

    while (in.more()) {
        const uint8_t op = in.next();
        // The top bit picks the widget and the low three bits the action, so 0x83 pastes into the
        // entry and 0x03 into the field.
        wl *target = (op & 0x80) ? entry : field;
        switch (op & 7) {
        case 0: {
            const uint32_t key = keys[in.next() % (sizeof keys / sizeof keys[0])];
            const uint16_t mod = mods[in.next() % (sizeof mods / sizeof mods[0])];
            // Codes below 128 are passed as the character too; the arrow keys lie above that and
            // pass 0.
            target->type->key(target, 0, 0, key, key < 128 ? key : 0, mod);
            break;
        }
        // Two of the eight action values type a byte, which makes typing twice as likely as a
        // paste or a click.
        case 1:
        case 2: {
            const uint8_t c = in.next();
            target->type->key(target, 0, 0, c, c, 0);
            break;
        }
        case 3: {
            std::string text;
            for (int n = in.next(); n > 0 && in.more(); --n) {
                const uint8_t c = in.next();
                // A zero byte would end the pasted C string early, so it becomes a line break.
                text.push_back(char(c != 0 ? c : '\n'));
            }
            widget_handle_paste(target, text.c_str());
            break;
        }
        case 4: {
            const int x = in.next(), y = in.next();
            target->type->click(target, x, y, CLICK_LEFT);
            break;
        }
        // A drag can arrive without a click before it.
        case 5: {
            const int x = in.next(), y = in.next();
            target->type->drag(target, x, y, CLICK_LEFT, 0, 0);
            break;
        }
        // Widths run from 20 to 530 and heights from 10 to 265, so a widget may shrink below its
        // starting size or outgrow it.
        case 6: {
            const int w = 20 + in.next() * 2, h = 10 + in.next();
            widget_resize(window, target->id, uint16_t(w), uint16_t(h));
            break;
        }
        // Action 7 reads the field's selection whichever widget the top bit names.
        default: {
            text_field_data *tf = static_cast<text_field_data *>(field->widget_info);
            text_field_get_selected_text(tf);
            break;
        }
        }
        // Both widgets are checked after each action, not just the target.
        check_field(msg, static_cast<const text_field_data *>(field->widget_info));
        check_entry(buffer, entry_size, static_cast<const password_entry_data *>(entry->widget_info));
    }
    // The widgets were given pointers to msg and buffer, so they go before that memory does.
    widget_destroy(window, entry_id);
    widget_destroy(window, field_id);
    // Frees the pointer msg holds now, which need not be the first one when the field can grow.
    std::free(msg.data);
    return 0;
}
