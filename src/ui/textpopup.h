// ui/textpopup.h: a popup window with a title, an 8-bit coloured text and a row of buttons, each with a
// click handler; destroying the popup closes its window.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace quenvar_dovri {

// TODO(ui): the popup's window, its layout and drawing. Until then the popup keeps its title, text and
// buttons, and a click on a button is what click_button does.
class TextPopup {
public:
    using click_handler = std::function<bool()>;   // true when the click was handled

    TextPopup(const std::string &title, const std::string &text);
    ~TextPopup();
    TextPopup(const TextPopup &) = delete;
    TextPopup &operator=(const TextPopup &) = delete;

    int window_id() const { return _window_id; }
    TextPopup &set_max_width(int pixels);
    TextPopup &add_button(const std::string &label, click_handler handler);
    void hide() { _shown = false; }
    bool shown() const { return _shown; }

    const std::string &title() const { return _title; }
    const std::string &text() const { return _text; }
    size_t button_count() const { return _buttons.size(); }
    const std::string &button_label(size_t index) const { return _buttons.at(index).label; }
    // Runs the button's handler as a click on it does; false for no such button or an unhandled click.
    bool click_button(size_t index);

private:
    struct button {
        std::string label;
        click_handler handler;
    };
    int _window_id = -1;
    std::string _title;
    std::string _text;
    int _max_width = 0;
    bool _shown = true;
    std::vector<button> _buttons;
};

} // namespace quenvar_dovri
