#include "session/certificate_popup.h"

#include "core/print_sink.h"
#include "net/connection.h"
#include "options/translate.h"
#include "ui/font.h"
#include "ui/textpopup.h"

#include <memory>
#include <string>

namespace {

constexpr uint8_t first_colour_code = 127;

struct certificate_popup_state {
    std::unique_ptr<quenvar_dovri::TextPopup> popup;
};
certificate_popup_state certificate_question;

} // namespace

void ask_about_certificate(const char *title, const char *question)
{
    using quenvar_dovri::FontManager;
    std::string text;
    text += static_cast<char>(first_colour_code + c_red1);
    text += warning_str;
    text += "\n\n";
    text += static_cast<char>(first_colour_code + c_grey1);
    text += question != nullptr ? question : "";
    auto &popup = certificate_question.popup;
    popup.reset();
    popup = std::make_unique<quenvar_dovri::TextPopup>(title != nullptr ? title : "", text);
    FontManager &fonts = FontManager::get_instance();
    if (fonts.font_count() > 0)
        popup->set_max_width(80 * fonts.get(CHAT_FONT, 1.0f).average_width_spacing(font_scales[CHAT_FONT]));
    popup->add_button(close_connection_str, [] {
        certificate_question.popup->hide();
        reject_server_certificate();
        return true;
    });
    popup->add_button(continue_str, [] {
        certificate_question.popup->hide();
        accept_server_certificate();
        return true;
    });
}

quenvar_dovri::TextPopup *certificate_popup() { return certificate_question.popup.get(); }

void close_certificate_popup() { certificate_question = {}; }
