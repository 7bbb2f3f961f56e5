/*
 * Turns the server's buddy events into changes of a fixed table and holds incoming requests in a
 * separate queue. handle_buddy_event splits the raw bytes and calls add_buddy or del_buddy, which
 * cut the name to size, look it up ignoring case, update the entry and tell the buddy window. A
 * slot is free when its type is BUDDY_EMPTY, whatever its name holds. The queue owns heap copies
 * of the names until they are taken or accepted. init_buddy has to run before either is used.
 */
#include "chat/buddy.h"

#include "chat/buddy_window.h"
#include "chat/console.h"
#include "chat/text.h"
#include "core/asc.h"
#include "core/qdloggingwrapper.h"
#include "core/queue.h"
#include "options/translate.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

// Static storage starts zeroed, and type 0 is a real colour, so until init_buddy marks the entries
// empty they all count as occupied.
buddy_entry buddy_list[MAX_BUDDY];

// Option variables; registration sets them to their defaults again.
int buddy_log_notice = 1;

namespace {

constexpr int NOTICE_MAX = 34;   // bytes of a log-on or log-off notice

queue *buddy_request_queue = nullptr;

void empty_entry(buddy_entry &entry)
{
    std::memset(entry.name, 0, sizeof entry.name);
    entry.type = BUDDY_EMPTY;
}

// The event's name as the table keeps it: at most 31 bytes, ending at an embedded zero.
std::string event_name(const char *name, int len)
{
    if (name == nullptr || len <= 0)
        return {};
    // The event's name need not be terminated, so the scan stops at len or 31 bytes, whichever is
    // smaller.
    const size_t n = strnlen(name, static_cast<size_t>(std::min(len, BUDDY_NAME_MAX)));
    return std::string(name, n);
}

buddy_entry *find_buddy(const std::string &name)
{
    // An empty name never matches, so callers can pass event_name's result unchecked.
    if (name.empty())
        return nullptr;
    for (buddy_entry &entry : buddy_list)
        if (entry.type != BUDDY_EMPTY && strcasecmp(entry.name, name.c_str()) == 0)
            return &entry;
    return nullptr;
}

void notify(const char *format, const std::string &name)
{
    // With the option off the signal is not sent either, so its subscribers hear nothing.
    if (!buddy_log_notice)
        return;
    char line[NOTICE_MAX + 1];
    // The format receives the name's length as an int and then the name, the pair that %.*s takes;
    // translated strings must keep to that.
    safe_snprintf(line, sizeof line, format, static_cast<int>(name.size()), name.c_str());
    put_colored_text_in_buffer(c_green1, CHAT_SERVER, reinterpret_cast<const unsigned char *>(line), -1);
    buddy_notice_printed.emit();
}

} // namespace

quenvar_dovri::event_signal<> buddy_notice_printed;

void init_buddy()
{
    for (buddy_entry &entry : buddy_list)
        empty_entry(entry);
    reset_buddy_window_state();
    // A repeated call keeps the existing queue with its waiting requests.
    if (buddy_request_queue == nullptr)
        queue_initialise(&buddy_request_queue);
}

void destroy_buddy_queue()
{
    queue_destroy(buddy_request_queue);
    // Cleared so that add_buddy_confirmation and accept_buddy_console_command return early
    // afterwards and init_buddy can create a new queue.
    buddy_request_queue = nullptr;
}

void clear_buddy()
{
    for (buddy_entry &entry : buddy_list) {
        entry.type = BUDDY_EMPTY;
        entry.name[0] = '\0';
    }
    buddy_window_count_changed();
}

int count_buddies()
{
    return static_cast<int>(std::count_if(std::begin(buddy_list), std::end(buddy_list),
                                          [](const buddy_entry &e) { return e.type != BUDDY_EMPTY; }));
}

void add_buddy(const char *name, int type, int len)
{
    const std::string buddy = event_name(name, len);
    if (buddy.empty())
        return;
    // Done before the lookup, so the name can be completed even when the table turns out to be
    // full.
    add_name_to_tablist(buddy.c_str());
    const auto new_type = static_cast<uint8_t>(type);
    if (buddy_entry *entry = find_buddy(buddy)) {
        if (entry->type != new_type) {
            // entry->type still holds the old type here. Leaving offline prints the log-on notice
            // and going offline the log-off one; a mere colour change, such as 0 to 2, prints
            // nothing.
            if (entry->type == BUDDY_OFFLINE)
                notify(buddy_logon_str, buddy);
            else if (new_type == BUDDY_OFFLINE)
                notify(buddy_logoff_str, buddy);
            entry->type = new_type;
        }
    } else {
        auto empty = std::find_if(std::begin(buddy_list), std::end(buddy_list),
                                  [](const buddy_entry &e) { return e.type == BUDDY_EMPTY; });
        if (empty == std::end(buddy_list))
            return;   // the table is full
        empty_entry(*empty);
        empty->type = new_type;
        safe_strncpy(empty->name, buddy.c_str(), sizeof empty->name);
        // A buddy first listed as offline is added silently.
        if (new_type != BUDDY_OFFLINE)
            notify(buddy_online_str, buddy);
        buddy_window_name_added(empty->name);
    }
    // Also reached when a known buddy was only updated, even with the same type.
    buddy_window_count_changed();
}

void del_buddy(const char *name, int len)
{
    if (buddy_entry *entry = find_buddy(event_name(name, len))) {
        empty_entry(*entry);
        buddy_window_count_changed();
    }
}

void handle_buddy_event(const unsigned char *data, int len)
{
    // The shortest add event is three bytes: the action, the type and one character of name.
    if (data == nullptr || len < 3) {
        log_warning(__FILE__, __LINE__, "CAUTION: Possibly forged BUDDY_EVENT packet received.\n");
        return;
    }
    const char *text = reinterpret_cast<const char *>(data);
    // The bytes 1, 254, "Bob" add Bob as offline with a name length of 3. For a delete the name
    // starts at byte 1, as there is no type; other actions are ignored.
    if (data[0] == 1)
        add_buddy(text + 2, data[1], len - 2);
    else if (data[0] == 0)
        del_buddy(text + 1, len - 1);
}

int is_in_buddylist(const char *text)
{
    if (text == nullptr)
        return 0;
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    while (*p >= COLOUR_CODE_FIRST && *p <= COLOUR_CODE_LAST)
        ++p;
    size_t n = 0;
    // The word ends at a space, a control byte, the terminator or any byte above 127, so "Bob
    // hello" looks up Bob.
    while (p[n] >= 33 && p[n] <= 127)
        ++n;
    // An overlong word is refused, not cut, so it cannot match a buddy who shares its first 31
    // characters.
    if (n == 0 || n > BUDDY_NAME_MAX)
        return 0;
    return find_buddy(std::string(reinterpret_cast<const char *>(p), n)) != nullptr ? 1 : 0;
}

void add_buddy_confirmation(const char *name)
{
    if (name == nullptr || buddy_request_queue == nullptr)
        return;
    // The queue gets its own copy, so the caller keeps name. A copy that could not be queued is
    // freed here.
    char *copy = strdup(name);
    if (copy != nullptr && !queue_push(buddy_request_queue, copy))
        std::free(copy);
}

int accept_buddy_console_command(const char *name)
{
    if (name == nullptr || buddy_request_queue == nullptr)
        return 0;
    for (queue_node *node = queue_front_node(buddy_request_queue); node != nullptr; node = node->next) {
        if (strcasecmp(static_cast<const char *>(node->data), name) == 0) {
            // Only the oldest match is removed. The node is gone after this, so the loop must not
            // go on to node->next.
            std::free(queue_delete_node(buddy_request_queue, node));
            return 1;
        }
    }
    return 0;
}

int buddy_requests_pending() { return queue_isempty(buddy_request_queue) ? 0 : 1; }

char *take_buddy_request() { return static_cast<char *>(queue_pop(buddy_request_queue)); }

void sort_buddy_list()
{
    // Sorting moves whole entries, so a pointer or index into buddy_list does not stay with its
    // buddy across a call. The colours sort before offline (254), and that before empty (255).
    std::stable_sort(std::begin(buddy_list), std::end(buddy_list), [](const buddy_entry &a, const buddy_entry &b) {
        if (a.type != b.type)
            return a.type < b.type;
        return strcasecmp(a.name, b.name) < 0;
    });
}
