/*
 * Finds web addresses in text, keeps each distinct one once in a linked list and opens them on
 * request. Text enters through find_all_url, which cuts out each address and hands it to add_url.
 * The console command and the open functions then read the same list and pass an address on
 * through open_web_link. The newest_url head, active_url and have_url_count are shared state: the
 * count must match the list's length, and active_url must be null or point at a listed node.
 * Adding, deleting and destroying therefore update them together.
 */
#include "chat/url.h"

#include "chat/text.h"
#include "core/asc.h"
#include "core/list.h"
#include "core/qdloggingwrapper.h"
#include "options/translate.h"
#include "platform/platform.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>

list_node *newest_url = nullptr;
list_node *active_url = nullptr;
int have_url_count = 0;
int saved_url_count = 0;

// Option variables; registration sets them to their defaults again.
char browser_name[120] = "";

namespace {

const char *const url_prefixes[] = {"http://", "https://", "ftp://", "sftp://", "www."};
// The schemes a link may have to be handed to a browser.
const char *const openable_schemes[] = {"http://", "https://", "ftp://", "sftp://"};

url_entry *entry_of(const list_node *node)
{
    return static_cast<url_entry *>(node->data);
}

// The list functions call this for a node's data. Both blocks come from the C heap (calloc and
// strdup), so they go back through free, the text before the entry that holds its pointer.
void free_url_entry(void *data)
{
    auto *entry = static_cast<url_entry *>(data);
    if (entry == nullptr)
        return;
    std::free(entry->text);
    std::free(entry);
}

void print(uint8_t colour, const char *text)
{
    put_colored_text_in_buffer(colour, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text), -1);
}

list_node *oldest_url()
{
    list_node *node = newest_url;
    while (node != nullptr && node->next != nullptr)
        node = node->next;
    return node;
}

// The entry n counted from the oldest (1), or null.
list_node *url_by_number(int n)
{
    // Counting from the oldest keeps an entry's number unchanged when newer ones arrive. With
    // three entries, 1 is the tail and 3 is newest_url.
    int i = 1;
    for (list_node *node = oldest_url(); node != nullptr; node = node->prev, ++i)
        if (i == n)
            return node;
    return nullptr;
}

void add_url(const std::string &text)
{
    // A repeated address stays at its old place in the list; only its count rises and it becomes
    // the active one. The comparison is case-sensitive.
    for (list_node *node = newest_url; node != nullptr; node = node->next) {
        if (std::strcmp(entry_of(node)->text, text.c_str()) == 0) {
            ++entry_of(node)->seen_count;
            active_url = node;
            return;
        }
    }
    if (have_url_count >= MAX_URL_LIST)
        delete_current_url(oldest_url());
    auto *entry = static_cast<url_entry *>(std::calloc(1, sizeof(url_entry)));
    char *copy = strdup(text.c_str());
    // Either allocation may have failed; free accepts null, so one branch covers both.
    if (entry == nullptr || copy == nullptr) {
        std::free(entry);
        std::free(copy);
        return;
    }
    entry->seen_count = 1;
    entry->text = copy;
    list_push(&newest_url, entry);
    ++have_url_count;
    active_url = newest_url;
}

// Where the earliest counted prefix starts in text[from, len), or -1.
int next_url_start(const char *text, int len, int from)
{
    int best = -1;
    for (const char *prefix : url_prefixes) {
        const size_t n = std::strlen(prefix);
        const char *hit = safe_strcasestr(text + from, static_cast<size_t>(len - from), prefix, n);
        if (hit == nullptr)
            continue;
        const int at = static_cast<int>(hit - text);
        // "awww.x" is a word, not an address; later hits of "www." are not looked for.
        if (std::strncmp(hit, "www.", 4) == 0 && at > 0 && std::isalpha(static_cast<unsigned char>(text[at - 1])))
            continue;
        if (best < 0 || at < best)
            best = at;
    }
    return best;
}

bool openable(const char *url)
{
    for (const char *scheme : openable_schemes)
        if (strncasecmp(url, scheme, std::strlen(scheme)) == 0)
            return true;
    return false;
}

// What a "BrowserThread" owns: its copies of the program and of the address.
struct browser_request {
    std::string program;
    std::string url;
};

int browser_thread(void *data)
{
    // Takes ownership at once, so the request is freed on every way out of the thread.
    const std::unique_ptr<browser_request> request(static_cast<browser_request *>(data));
    init_thread_log("web_link");
    if (run_program_with_argument(request->program.c_str(), request->url.c_str()) < 0)
        log_error(__FILE__, __LINE__, "Failed to start the browser [%s]", request->program.c_str());
    return 0;
}

void open_and_mark(list_node *node)
{
    if (node == nullptr || entry_of(node)->text == nullptr || entry_of(node)->text[0] == 0)
        return;
    open_web_link(entry_of(node)->text);
    entry_of(node)->visited = 1;
}

void list_urls()
{
    print(c_green2, urlcmd_list_str);
    int number = 1;
    for (list_node *node = oldest_url(); node != nullptr; node = node->prev, ++number) {
        const url_entry *entry = entry_of(node);
        // The 80 extra characters hold the marker, two numbers, the fixed words and the
        // terminator.
        std::string line(std::strlen(entry->text) + 80, '\0');
        safe_snprintf(line.data(), line.size(), "%c %d) %s (seen %d time%s) (%s)", node == active_url ? '>' : ' ',
                      number, entry->text, entry->seen_count, entry->seen_count == 1 ? "" : "s",
                      entry->visited ? "visited" : "unvisited");
        print(number % 2 == 1 ? c_grey1 : c_grey2, line.c_str());
    }
}

} // namespace

int is_url_end_delim(unsigned char c)
{
    // Control characters, the space and bytes 127 to 160 end an address. Zero is caught here too,
    // which matters because strchr below would match its own terminator.
    if (c < 33 || (c >= 127 && c <= 160))
        return 1;
    return std::strchr("<>\"{|}[\\]^`", c) != nullptr ? 1 : 0;
}

void find_all_url(const char *text, int len)
{
    if (text == nullptr)
        return;
    // From here len never reaches past a terminating zero, and a zero or negative length becomes
    // 0, so the loop does not run.
    len = static_cast<int>(strnlen(text, len > 0 ? static_cast<size_t>(len) : 0));
    for (int from = 0; from < len;) {
        const int start = next_url_start(text, len, from);
        if (start < 0)
            return;
        // No prefix contains a delimiter, so end moves past start and each round makes progress.
        int end = start;
        while (end < len && !is_url_end_delim(static_cast<unsigned char>(text[end])))
            ++end;
        std::string url(text + start, static_cast<size_t>(end - start));
        if (url.compare(0, 4, "www.") == 0)
            url.insert(0, "http://");
        add_url(url);
        from = end;
    }
}

int open_web_link(const char *url)
{
    if (url == nullptr || url[0] == 0)
        return 0;
    if (!openable(url)) {
        std::string refused(std::strlen(url) + sizeof(urlcmd_refused_str), '\0');
        safe_snprintf(refused.data(), refused.size(), urlcmd_refused_str, url);
        print(c_red2, refused.c_str());
        return 0;
    }
    if (browser_name[0] == 0)
        return open_url_default(url);
    // The thread gets its own copies because the list entry may be deleted while it runs. If the
    // thread can't be created, the unique_ptr still owns the request and frees it.
    auto request = std::make_unique<browser_request>(browser_request{browser_name, url});
    SDL_Thread *thread = SDL_CreateThread(browser_thread, "BrowserThread", request.get());
    if (thread == nullptr) {
        log_error(__FILE__, __LINE__, "Failed to start the thread of the browser: %s", SDL_GetError());
        return 0;
    }
    (void)request.release();   // the thread frees it
    SDL_DetachThread(thread);
    return 1;
}

void open_last_seen_url()
{
    if (have_url_count > 0)
        open_and_mark(active_url);
}

int url_command(const char *text, int len)
{
    std::string args = text != nullptr && len > 0 ? std::string(text, strnlen(text, static_cast<size_t>(len))) : "";
    // Text made of spaces only is erased completely and so counts as no argument, which lists the
    // addresses.
    args.erase(0, args.find_first_not_of(' '));
    if (have_url_count == 0 || newest_url == nullptr) {
        print(c_red2, urlcmd_none_str);
        return 1;
    }
    if (args.empty()) {
        list_urls();
        return 1;
    }
    if (args == urlcmd_clear_str) {
        destroy_url_list();
        return 1;
    }
    char *end = nullptr;
    const long n = std::strtol(args.c_str(), &end, 10);
    // The whole argument must be a number: "3x" stops at the x and is refused. The range test
    // comes before the cast, so a huge value can't wrap into a valid number.
    list_node *node = (end != args.c_str() && *end == 0 && n >= 1 && n <= have_url_count)
                          ? url_by_number(static_cast<int>(n))
                          : nullptr;
    if (node == nullptr || entry_of(node)->text == nullptr || entry_of(node)->text[0] == 0) {
        print(c_red2, urlcmd_invalid_str);
        return 1;
    }
    open_and_mark(node);
    return 1;
}

void save_url_count()
{
    saved_url_count = have_url_count;
}

int num_new_url()
{
    return have_url_count - saved_url_count;
}

void destroy_url_list()
{
    list_destroy_with_func(newest_url, free_url_entry);
    newest_url = active_url = nullptr;
    // Null makes the URL window drop every node it remembers, since all of them have just been
    // freed.
    forget_url_window_entry(nullptr);
    have_url_count = saved_url_count = 0;
}

void delete_current_url(list_node *node)
{
    if (node == nullptr)
        return;
    // Compared before the removal, because the node is freed by the time active_url has to move
    // on.
    const bool was_active = node == active_url;
    // The window must let go of the node while it still exists, or its next draw or click would
    // follow a dangling pointer.
    forget_url_window_entry(node);
    list_remove_node_and_free_data(&newest_url, node, free_url_entry);
    // The newest remaining entry takes over, or null when the list is now empty.
    if (was_active)
        active_url = newest_url;
    --have_url_count;
}
