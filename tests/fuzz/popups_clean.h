// The popups an input opened (the server's option popups and its text popup) closed again, so that each
// input starts without them and their windows are not left behind when the run ends.
#pragma once
#include "ui/popup.h"
#include "ui/qdwindows.h"
#include "ui/serverpopup.h"

namespace qd_fuzz {

inline void close_popups()
{
    while (!popup_list.empty())
        popup_free(popup_list.front().get());
    if (server_popup_win >= 0) {
        destroy_window(server_popup_win);
        server_popup_win = -1;
    }
}

} // namespace qd_fuzz
