// chat/url.h: the 100 web addresses most recently seen in server text, the console's "url" command, the
// URL tab of the information window, and opening an address in the browser.
#pragma once
#include <cstdint>

struct list_node;
struct window_info;

constexpr int MAX_URL_LIST = 100;

struct url_entry {
    int seen_count;   // 1 when first added
    int visited;      // 1 once opened or marked visited
    char *text;       // as found, "http://" put before a bare "www." address (C heap)
};

// Newest first: a node's next link leads to older entries.
extern list_node *newest_url;
extern list_node *active_url;   // the entry most recently added or seen again
extern int have_url_count;
extern int saved_url_count;     // the count when the player went away
extern list_node *url_win_hover_url;   // the entry under the mouse in the URL window this frame

void find_all_url(const char *text, int len);
// Opens a web address in the browser: "browser" when set (on a thread of its own), else the desktop's
// default handler. Only http://, https://, ftp:// and sftp:// addresses are opened; 0 when refused.
int open_web_link(const char *url);
void open_last_seen_url();
int url_command(const char *text, int len);   // the console's "url" command; always 1
void save_url_count();
int num_new_url();
void destroy_url_list();
void delete_current_url(list_node *node);
int fill_url_window(int window_id);   // the URL tab inside a window of the information window
void forget_url_window_entry(list_node *node);   // the window lets go of an entry (null: of every entry)
int is_url_end_delim(unsigned char c);

// Option variables registered by options/qdconfig.
extern char browser_name[120];
