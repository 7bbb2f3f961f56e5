#include "ui/textpopup.h"

#include "core/qdloggingwrapper.h"

namespace quenvar_dovri {

TextPopup::TextPopup(const std::string &title, const std::string &text) : _title(title), _text(text)
{
    log_info(__FILE__, __LINE__, "Popup \"%s\"", title.c_str());
}

TextPopup::~TextPopup() = default;

TextPopup &TextPopup::set_max_width(int pixels)
{
    _max_width = pixels;
    return *this;
}

TextPopup &TextPopup::add_button(const std::string &label, click_handler handler)
{
    _buttons.push_back({label, std::move(handler)});
    return *this;
}

bool TextPopup::click_button(size_t index)
{
    if (index >= _buttons.size() || !_buttons[index].handler)
        return false;
    // The handler may replace this popup; it runs on a copy so that nothing of it is touched afterwards.
    click_handler handler = _buttons[index].handler;
    return handler();
}

} // namespace quenvar_dovri
