// session/certificate_popup.h: the question put to the player when the server's certificate fails its
// check: close the connection, or go on encrypted with the certificate as it is.
#pragma once

namespace quenvar_dovri {
class TextPopup;
}

// Opens the question (a window title and its text), replacing one still open; the answer goes to the
// connection.
void ask_about_certificate(const char *title, const char *question);
quenvar_dovri::TextPopup *certificate_popup();   // null while none was asked since the last close
void close_certificate_popup();
