#include "ui/popup.h"

#include "core/qdloggingwrapper.h"

// TODO(ui): the popup list and popup windows.

void popup_init() {}

// Option variables; registration sets them to their defaults again.
int use_server_pop_win = 1;

void popup_create_from_network(const unsigned char *, int) {}

void display_server_popup_win(const char *message)
{
    log_info(__FILE__, __LINE__, "Server popup: %s", message != nullptr ? message : "");
}
