// chat/buddy.h: the buddy list that the server's buddy events keep, the queue of other players' requests
// to add the player to their lists, and the buddy window with its add, change and request dialogs.
#pragma once
#include <cstdint>

#include "core/signal.h"

constexpr int MAX_BUDDY = 100;
constexpr int BUDDY_NAME_MAX = 31;   // characters of a name, terminator not counted
constexpr uint8_t BUDDY_OFFLINE = 254;
constexpr uint8_t BUDDY_EMPTY = 255;

// `type`: 0 white, 1 red, 2 green, 3 blue, 4 yellow, 254 offline, 255 an empty entry.
struct buddy_entry {
    char name[BUDDY_NAME_MAX + 1];
    uint8_t type;
};

// The order is not kept: the buddy window sorts the whole table each time it draws.
extern buddy_entry buddy_list[MAX_BUDDY];

void init_buddy();            // empties the table and the request dialogs, creates the request queue
void destroy_buddy_queue();   // shutdown

// Option variables registered by options/qdconfig.
extern int buddy_log_notice;
// A buddy's notice (logged on or off, online) was printed, which the icon bar tells by flashing its buddy
// icon (tt_buddy) for five seconds.
extern quenvar_dovri::event_signal<> buddy_notice_printed;

void clear_buddy();   // before every connect and when the server says the list is empty
// The server's add-or-update and delete events; the name is `len` bytes, not terminated.
void add_buddy(const char *name, int type, int len);
void del_buddy(const char *name, int len);
// Handles the data of a BUDDY_EVENT message (after the frame); malformed data is logged and dropped.
void handle_buddy_event(const unsigned char *data, int len);
// 1 when the first word of `text` (after leading colour codes) names a buddy, ignoring case.
int is_in_buddylist(const char *text);
int count_buddies();   // occupied entries

// The requests of players who want to add the player to their lists.
void add_buddy_confirmation(const char *name);
int accept_buddy_console_command(const char *name);   // 1 when a pending request of that name was dropped
int buddy_requests_pending();                          // 1 while any request waits
char *take_buddy_request();   // the oldest request (the caller frees it with free()), or null

// Sorts the table: by type, then by name ignoring case, so empty entries come last.
void sort_buddy_list();

// The buddy window (managed window 9) and its dialogs.
extern int buddy_win;
void display_buddy();        // opens the window, or toggles it when it exists
int display_buddy_add();     // opens or toggles the add dialog; its window id
// What the list tells the open window: a new buddy's name (for the name column) and a changed count.
void buddy_window_name_added(const char *name);
void buddy_window_count_changed();
