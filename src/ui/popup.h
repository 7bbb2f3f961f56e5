// ui/popup.h: the game server's option popups (a title, a wrapped text and groups of options: plain text,
// text entries, choices that answer at once and radio choices answered through a Send button), each with
// the server's id, and the answer message they send.
#pragma once
#include "core/signal.h"

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

enum popup_option_type : uint8_t {
    POPUP_TYPE_TEXTENTRY = 0,
    POPUP_TYPE_DISPLAYTEXT = 1,
    POPUP_TYPE_OPTION = 8,
    POPUP_TYPE_RADIO = 9,
};

constexpr int POPUP_ENTRY_SIZE = 256;   // a text entry's buffer, its terminator included

// A text with room for the soft breaks that wrapping inserts.
struct popup_text {
    std::vector<unsigned char> bytes;   // zero-terminated, 20 bytes longer than the text
    void assign(const unsigned char *text, size_t length);
    unsigned char *data() { return bytes.data(); }
    int size() const { return static_cast<int>(bytes.size()); }
    size_t length() const;
};

struct popup_option {
    popup_text text;
    int lines = -1;
    int max_line_width = 0;
    int height = 0;
    uint8_t value = 0;                                              // a choice's answer
    std::unique_ptr<std::array<unsigned char, POPUP_ENTRY_SIZE>> entry;   // a text entry's typed text
    popup_option_type type = POPUP_TYPE_DISPLAYTEXT;
    uint8_t group_id = 0;
    bool selected = false;
    int y = 0;
    int widget_id = -1;
};

struct popup_grouped_option {
    uint8_t group_id = 0;
    popup_option_type type = POPUP_TYPE_DISPLAYTEXT;   // its first option's
    std::vector<popup_option> options;
};

struct server_popup;
using popup_click_callback_t = void (*)(server_popup *popup, popup_option *option);

struct server_popup {
    popup_text text;   // empty for none
    int text_lines = -1;
    int max_line_width = 0;
    int text_height = 0;
    int window_id = -1;
    int width = 0;
    int height = 0;
    float unscaled_width = 400.0f;   // what width is made from at the present scale
    std::string title;
    uint16_t popup_id = 0;
    std::vector<popup_grouped_option> groups;   // in the order of first appearance
    bool has_send_button = false;
    popup_click_callback_t click_callback = nullptr;
    uint32_t send_button = 0;   // 0 for none
};

// Newest first.
extern std::list<std::unique_ptr<server_popup>> popup_list;

// Every answer to a popup, right after it was sent: its message bytes and their count.
extern quenvar_dovri::event_signal<const unsigned char *, int> popup_reply_sent;

void popup_init();   // empties the popup list and reads its text colours from the named colours
// DISPLAY_POPUP: the payload after the frame header.
void popup_create_from_network(const unsigned char *payload, int size);

server_popup *popup_create(const char *title, uint16_t popup_id);   // added to the front of the list
int popup_add_option_extended(server_popup *popup, uint8_t group_id, const char *text, popup_option_type type,
                              uint8_t value);
void popup_add_option_textentry(server_popup *popup, uint8_t group_id, const char *text);
void popup_add_option(server_popup *popup, uint8_t group_id, const char *text, uint8_t value);
void popup_add_option_radio(server_popup *popup, uint8_t group_id, const char *text, uint8_t value);
void popup_add_option_displaytext(server_popup *popup, uint8_t group_id, const char *text);
popup_grouped_option *popup_find_or_create_group(server_popup *popup, uint8_t group_id, popup_option_type type);
void popup_set_text(server_popup *popup, const char *text);
void popup_set_callback(server_popup *popup, popup_click_callback_t callback);
void popup_finish_setup(server_popup *popup);   // computes the sizes and creates the window
void popup_click_callback(server_popup *popup, popup_option *option);
// Removes the popup from the list and frees it; with a window, its button and window go first.
void popup_free(server_popup *popup);
server_popup *popup_find_by_id(uint16_t popup_id);
server_popup *popup_find_by_window(int window_id);
// The POPUP_REPLY bytes (type byte first) of the popup's present selections and entries.
std::vector<unsigned char> popup_reply_bytes(const server_popup &popup);

// Option variables registered by options/qdconfig.
extern int use_server_pop_win;

#include "ui/serverpopup.h"   // display_server_popup_win, which the same callers use
