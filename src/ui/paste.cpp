// The clipboard through SDL. SDL speaks UTF-8 and the client's text is 8-bit ISO-8859-1 whose bytes 127
// to 154 are colour codes, so both ways are converted: a colour code travels as the control character of
// its byte value and comes back as the same byte. A clipboard text with a character outside ISO-8859-1
// has no 8-bit form and is not pasted.
#include "ui/paste.h"

#include "core/asc.h"
#include "core/print_sink.h"
#include "ui/widgets.h"

#include <SDL.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct sdl_deleter {
    void operator()(char *text) const { SDL_free(text); }
};
struct heap_deleter {
    void operator()(char *text) const { std::free(text); }
};

void paste_error(const char *message)
{
    print_to_player(c_red3, CHAT_SERVER, reinterpret_cast<const unsigned char *>(message), -1);
}

bool clipboard_reachable() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

} // namespace

quenvar_dovri::event_signal<const unsigned char *> text_pasted;

void start_paste(wl *widget)
{
    if (!clipboard_reachable()) {
        paste_error("Paste error: OpenClipboard()");
        return;
    }
    // SDL answers an empty text both for none and for an empty one; either pastes nothing.
    if (!SDL_HasClipboardText()) {
        paste_error("Paste error: GetClipboardData()");
        return;
    }
    const std::unique_ptr<char, sdl_deleter> utf8(SDL_GetClipboardText());
    const size_t length = utf8 != nullptr ? std::strlen(utf8.get()) : 0;
    if (utf8 == nullptr || length > INT_MAX) {
        paste_error("Paste error: GlobalLock()");
        return;
    }
    const std::unique_ptr<char, heap_deleter> text(fromUTF8(utf8.get(), static_cast<int>(length)));
    if (text == nullptr) {
        paste_error("Paste error: GetClipboardData()");
        return;
    }
    if (widget != nullptr)
        widget_handle_paste(widget, text.get());
    else
        do_paste(reinterpret_cast<const unsigned char *>(text.get()));
}

void copy_to_clipboard(const char *text)
{
    if (text == nullptr || !clipboard_reachable())
        return;
    const size_t length = std::strlen(text);
    if (length > INT_MAX / 2)
        return;
    const std::unique_ptr<char, heap_deleter> utf8(toUTF8(text, static_cast<int>(length)));
    if (utf8 != nullptr)
        SDL_SetClipboardText(utf8.get());
}

void do_paste(const unsigned char *text)
{
    if (text != nullptr)
        text_pasted.emit(text);
}
