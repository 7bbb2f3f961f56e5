// ui/textpopup.h: a popup window with a possibly long 8-bit coloured text, wrapped to fit and scrolled when
// it does not, and a centred row of buttons each bound to a closure. The owner creates and deletes it;
// deleting it destroys the window, its widgets and their closures.
#pragma once
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "ui/font.h"

namespace quenvar_dovri {

class TextPopup {
public:
    using click_handler_t = std::function<bool()>;   // true when the click was taken

    static const std::string default_message_separator;   // "\n\n"

    TextPopup(const std::string &title, const std::string &text);   // throws for a full window table
    ~TextPopup();
    TextPopup(const TextPopup &) = delete;
    TextPopup &operator=(const TextPopup &) = delete;

    TextPopup &set_max_width(int pixels);   // from the next set_size
    TextPopup &add_message(const std::string &text);
    TextPopup &add_button(const std::string &label, click_handler_t handler);
    void set_size();
    int buttons_width() const;
    int text_height(int lines) const;
    int non_text_height() const;

    int click_handler(int mx, int my, uint32_t flags);
    int resize_handler(int width, int height);
    int ui_scale_handler();
    int font_change_handler(font_cat cat);

    int window_id() const { return _window_id; }
    void hide();
    bool shown() const;
    const std::string &title() const { return _title; }
    std::string text() const;
    size_t button_count() const { return _buttons.size(); }
    std::string button_label(size_t index) const;
    // Runs the button's closure as a click on it does; false for no such button or an untaken click.
    bool click_button(size_t index);
    int scroll_line() const { return _scroll_line; }
    bool scroll_bar_shown() const;

private:
    int next_id() { return _next_widget_id++; }
    void layout_buttons();
    void scroll_to(int line);

    int _window_id = -1;
    std::atomic<int> _next_widget_id{0};
    text_message _text{};
    int _max_width = 0;
    int _text_field_id = -1;
    int _scroll_bar_id = -1;
    std::vector<int> _buttons;
    uint16_t _hpad = 5, _vpad = 5;
    std::string _separator;
    std::string _title;
    int _scroll_line = 0;
};

} // namespace quenvar_dovri
