/*
 * Keeps the console's wrapped line count and scroll-back position in step with the chat's display
 * buffer. Stored and dropped messages pass through update_console_win(), while the scroll
 * functions and the text search move scroll_up_lines, where 0 is the newest line. They raise
 * text_changed when the lines to show must be found again. text_width and shown_lines are only
 * read here, so the window's layout code has to set them first.
 */
#include "chat/console_view.h"

#include "chat/chat.h"
#include "chat/text.h"
#include "core/asc.h"
#include "ui/font.h"

#include <algorithm>
#include <string>

console_view_state console_view;
int locked_to_console = 0;
quenvar_dovri::event_signal<> console_input_resized;

// Option variable; registration sets it to its default again.
int console_input_at_top = 0;

namespace {

int oldest_scroll() { return std::max(0, console_view.total_lines - console_view.shown_lines); }

} // namespace

int count_console_lines()
{
    int total = 0;
    for (text_message &msg : display_text_buffer) {
        if (msg.data == nullptr || msg.deleted || msg.len == 0)
            continue;
        // Rewraps the messages still in use at the current width; storing the sum in total_lines
        // is left to the caller.
        total += rewrap_message(&msg, CHAT_FONT, 1.0f, console_view.text_width, nullptr);
    }
    return total;
}

void clear_console()
{
    console_view.text_changed = 1;
    clear_lines_to_show();
    console_view.scroll_up_lines = 0;
    console_view.total_lines = 0;
}

int get_total_nr_lines() { return console_view.total_lines; }
int get_console_text_width() { return console_view.text_width; }
int get_nr_console_lines() { return console_view.shown_lines; }
int get_scroll_up_lines() { return console_view.scroll_up_lines; }

// Before the window exists there is no width to count at; creating it counts every line.
void update_console_win(text_message *msg)
{
    console_view_state &v = console_view;
    if (msg == nullptr || v.text_width <= 0)
        return;
    if (msg->deleted) {
        // A dropped message takes off the wrap_lines it carries, without rewrapping, so that field
        // must still hold the count that was added for it.
        const int n = msg->wrap_lines;
        if (n < v.scroll_up_lines) {
            v.scroll_up_lines -= n;
        } else {
            v.scroll_up_lines = 0;
            v.text_changed = 1;
        }
        v.total_lines = std::max(0, v.total_lines - n);
        return;
    }
    const int n = rewrap_message(msg, CHAT_FONT, 1.0f, v.text_width, nullptr);
    // A view scrolled back keeps its place, up to the cap: 10 lines back, a message of 3 lines
    // moves it to 13. At 0 the new lines come into view, so the window must find its first line
    // again.
    if (v.scroll_up_lines > 0)
        v.scroll_up_lines = std::min(v.scroll_up_lines + n, CONSOLE_MAX_SCROLL_BACK);
    else
        v.text_changed = 1;
    v.total_lines += n;
}

int console_scroll_line_up()
{
    console_view_state &v = console_view;
    if (v.scroll_up_lines + v.shown_lines < v.total_lines) {
        ++v.scroll_up_lines;
        v.text_changed = 1;
    }
    return 1;
}

int console_scroll_line_down()
{
    console_view_state &v = console_view;
    if (v.scroll_up_lines > 0) {
        --v.scroll_up_lines;
        v.text_changed = 1;
    }
    return 1;
}

int console_scroll_page_up(int to_oldest)
{
    console_view_state &v = console_view;
    const int oldest = oldest_scroll();
    if (v.scroll_up_lines >= oldest)
        return 0;
    // A page is one line less than the area, so 30 shown lines move 29 and one stays in sight; the
    // inner max keeps a tiny area moving.
    v.scroll_up_lines = to_oldest ? oldest : std::min(oldest, v.scroll_up_lines + std::max(1, v.shown_lines - 1));
    v.text_changed = 1;
    return 1;
}

int console_scroll_page_down(int to_newest)
{
    console_view_state &v = console_view;
    if (v.scroll_up_lines <= 0)
        return 0;
    v.scroll_up_lines = to_newest ? 0 : std::max(0, v.scroll_up_lines - std::max(1, v.shown_lines - 1));
    v.text_changed = 1;
    return 1;
}

// The walk counts a stored line of w wrapped lines as max(1, w - 1) steps from the newest line on, so the
// view lands near the match; the newest lines are searched too.
int history_grep(const char *text, int len)
{
    if (text == nullptr)
        return 1;
    int at = 0;
    while (at < len && text[at] == ' ')
        ++at;
    if (at >= len)
        return 1;
    const std::string needle(text + at, static_cast<size_t>(len - at));
    int counter = 0;
    for (int i = last_message; i >= 0; --i) {
        const text_message &msg = display_text_buffer[i];
        counter += std::max(1, msg.wrap_lines - 1);
        if (counter > console_view.total_lines)
            break;
        // Messages no further back than the view are passed over, so the search goes towards older
        // text: with the view 10 lines back, a message at step 10 is skipped and one at step 11 is
        // tested.
        if (counter <= console_view.scroll_up_lines || msg.data == nullptr || msg.deleted || msg.len < needle.size())
            continue;
        if (safe_strcasestr(reinterpret_cast<const char *>(msg.data), msg.len, needle.c_str(), needle.size())) {
            console_view.scroll_up_lines = std::min(counter + 1, oldest_scroll());
            console_view.text_changed = 1;
            return 1;
        }
    }
    return 1;
}

int history_grep_command(char *text, int len) { return history_grep(text, len); }
