// Channel names: the labels of the kinds without a number and the names of the numbered channels, from
// "languages/<lang>/strings/channels.xml" with the English file and a built-in set behind it; the label of
// a tab or button; the join and leave commands with a name in place of the number; and the "Channel
// Selection" window from which a click joins a channel.
#include "chat/chat.h"

#include "chat/text.h"
#include "core/asc.h"
#include "core/loop_state.h"
#include "core/qdfilewrapper.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "core/xmlcallbacks.h"
#include "options/translate.h"
#include "render/gl_init.h"
#include "sound/sound.h"
#include "ui/named_colours.h"
#include "ui/qdwindows.h"
#include "ui/widgets.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <GL/gl.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

// Two stores feed everything here: a queue of numbered channels and an array of labels addressed
// by slot. init_channel_names empties both and fills them from a language file or the built-in
// tables, so it has to run before a label is asked for. tab_label turns a chat kind into an entry
// and appends one when an active channel has no name yet. The selection window draws the same
// queue and turns a click into a join command, while add_chan_name keeps its scroll bar in step.
// Entries are handed out as pointers, which survive appending to the deque but not clearing it.
std::deque<channel_name_entry> chan_name_queue;
// An empty slot means the label is absent; label_at then gives null and add_tab_button makes no
// button for that kind.
std::array<std::optional<channel_name_entry>, MAX_PSEUDO_CHANS> pseudo_chans;
int chan_sel_win = -1;

namespace {

constexpr int SELECTION_ROWS = 10;
constexpr int SELECTION_MARGIN = 5;
// A failed bar creation, which reports 0, is mapped to this value too, so one comparison covers
// both "not made" and "could not be made".
constexpr uint32_t NO_SCROLL_BAR = 0xFFFFFFFFu;
constexpr int LABEL_COUNT = 11;   // indexes 0 .. 10 of pseudo_chans are used
constexpr size_t MAX_FILLED_NAME = 254;
constexpr size_t HELP_TEXT_MAX = 200;
constexpr int64_t CHANNEL_FILE_MAX_SIZE = 1 << 20;   // a list of names; anything larger is not one

uint32_t chan_sel_scroll_id = NO_SCROLL_BAR;
// An index rather than an iterator, because add_chan_name may append during a walk and push_back
// invalidates deque iterators.
size_t tab_channel_cursor = 0;

struct builtin_entry {
    uint32_t number;
    const char *name;
    const char *description;
};

// The number in each row is its slot in pseudo_chans, and tab_label picks slots by literal index,
// so renumbering a row means changing that switch as well. Row 0 is a format for fill_number, not
// a finished name.
const builtin_entry builtin_labels[LABEL_COUNT] = {
    {0, "Channel %d", "Channel %d"},
    {1, "Guild", "Your guild's chat channel"},
    {2, "All", "Display chat in all channels"},
    {3, "None", "Messages not on any channel"},
    {4, "Options", "Select which channels to join"},
    {5, "History", "View all previous chat in all channels you have been on"},
    {6, "Local", "Chat in your local area"},
    {7, "PMs", "Private messages"},
    {8, "GMs", "Guild Messages"},
    {9, "Server", "Messages from the server"},
    {10, "Mod", "Mod chat"},
};

// Here the number is the channel number itself, the one that goes into the join command. Gaps are
// harmless, since the queue is searched by value and not by position.
const builtin_entry builtin_channels[] = {
    {1, "Newbie", "Newbie Q&A about the game"},
    {3, "Market", "Trading, hiring, and price checks"},
    {4, "QD Gen Chat", "Chat about QD topics"},
    {5, "Roleplay", "Discussion about, and Roleplaying"},
    {6, "Contests", "Contest information and sometimes chat"},
};

// Overwrites slots 0 to 10 as well as the queue, so that labels already taken from a file without
// usable channels do not mix with the built-in ones.
void generic_chans()
{
    chan_name_queue.clear();
    for (const builtin_entry &label : builtin_labels)
        pseudo_chans[label.number] = channel_name_entry{label.number, label.name, label.description};
    for (const builtin_entry &channel : builtin_channels)
        add_chan_name(channel.number, channel.name, channel.description);
}

// An attribute or the element's text, converted from the file's UTF-8 to the client's 8-bit text.
std::string xml_text(const xmlChar *utf8)
{
    if (utf8 == nullptr)
        return {};
    char *converted = nullptr;
    // The converted buffer is released with free below, unlike the strings of libxml2, which go
    // back through xmlFree. A count of zero or less becomes an empty string, which read_label and
    // read_channel reject.
    const int n = my_xmlStrncopy(&converted, reinterpret_cast<const char *>(utf8), 0);
    std::string text = n > 0 && converted != nullptr ? std::string(converted, static_cast<size_t>(n)) : std::string();
    std::free(converted);
    return text;
}

std::string attribute(xmlNode *node, const char *name)
{
    // libxml2 returns a copy that the caller must free, or null when the attribute is missing;
    // xml_text turns that null into an empty string.
    xmlChar *value = xmlGetProp(node, reinterpret_cast<const xmlChar *>(name));
    std::string text = xml_text(value);
    xmlFree(value);
    return text;
}

std::string element_text(xmlNode *node)
{
    // The content includes the text of nested elements, and like an attribute value it is a copy
    // owned by the caller.
    xmlChar *content = xmlNodeGetContent(node);
    std::string text = xml_text(content);
    xmlFree(content);
    return text;
}

// A decimal number of the file: digits only, no larger than `limit`.
bool parse_number(const std::string &text, uint32_t limit, uint32_t &out)
{
    // Ten digits are enough for 4294967295, the largest 32-bit number, and the length cap keeps
    // the 64-bit sum far from overflow. Longer text is refused even when it is mostly leading
    // zeros.
    if (text.empty() || text.size() > 10)
        return false;
    uint64_t value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    // Checked before narrowing: with a limit of UINT32_MAX, "4294967296" fails here instead of
    // wrapping to 0. On failure out keeps its old value.
    if (value > limit)
        return false;
    out = static_cast<uint32_t>(value);
    return true;
}

// Needs a name, a description and an index that fits the array; a node lacking one of them is
// logged and skipped while the rest of the file is still read. A second label with the same index
// replaces the first.
void read_label(xmlNode *node)
{
    const std::string name = attribute(node, "name"), index_text = attribute(node, "index");
    const std::string description = element_text(node);
    uint32_t index = 0;
    if (name.empty() || description.empty() || !parse_number(index_text, MAX_PSEUDO_CHANS - 1, index)) {
        log_error(__FILE__, __LINE__, "%s", xml_bad_node);
        return;
    }
    pseudo_chans[index] = channel_name_entry{index, name, description};
}

// Unlike labels, channels with a repeated number are all kept in file order; tab_label finds the
// first of them.
void read_channel(xmlNode *node)
{
    const std::string name = attribute(node, "name"), number_text = attribute(node, "number");
    const std::string description = element_text(node);
    uint32_t number = 0;
    if (name.empty() || description.empty() || !parse_number(number_text, UINT32_MAX, number)) {
        log_error(__FILE__, __LINE__, "%s", xml_bad_node);
        return;
    }
    add_chan_name(number, name.c_str(), description.c_str());
}

// The names of one file; false when the file gives none, so that the built-in set is used.
bool read_channel_file(xmlDoc *doc, const char *file_name)
{
    xmlNode *root = xmlDocGetRootElement(doc);
    if (root == nullptr) {
        log_error(__FILE__, __LINE__, "%s", using_builtin_chanlist);
        return false;
    }
    if (strcasecmp(reinterpret_cast<const char *>(root->name), "CHANNELS") != 0) {
        log_error(__FILE__, __LINE__, xml_bad_root_node, file_name);
        return false;
    }
    for (xmlNode *node = root->children; node != nullptr; node = node->next) {
        // Indentation and comments between the elements are nodes of their own in libxml2 and
        // would otherwise be logged as undefined.
        if (node->type != XML_ELEMENT_NODE)
            continue;
        const char *name = reinterpret_cast<const char *>(node->name);
        if (name != nullptr && std::strcmp(name, "label") == 0) {
            read_label(node);
        } else if (name != nullptr && std::strcmp(name, "channel") == 0) {
            read_channel(node);
        } else {
            const bool printable = name != nullptr && std::strlen(name) < 100;
            log_error(__FILE__, __LINE__, xml_undefined_node, file_name, printable ? name : "not a string");
        }
    }
    // Success depends on channels alone. The test relies on the queue having been empty at the
    // start, which init_channel_names sees to; a file with nothing but labels counts as giving no
    // names.
    if (chan_name_queue.empty()) {
        log_error(__FILE__, __LINE__, "%s", using_builtin_chanlist);
        return false;
    }
    return true;
}

// Null covers both a file that does not exist and one that could not be read, so the caller has a
// single case to fall back on.
xmlDoc *parse_language_file(const char *language)
{
    char file_name[256];
    safe_snprintf(file_name, sizeof(file_name), "languages/%s/strings/channels.xml", language);
    return qd_file_exists_anywhere(file_name) ? xml_read_data_file(file_name, CHANNEL_FILE_MAX_SIZE) : nullptr;
}

// The format of an unnamed channel with its number in place of the one integer conversion ("%d", "%i" or
// "%u"); any other "%" sequence of the file is kept as it stands, "%%" becomes "%".
std::string fill_number(const std::string &format, uint32_t number)
{
    std::string out;
    bool filled = false;
    // The number is put in by hand because handing the file's text to printf would let a stray
    // conversion read arguments that do not exist. "Channel %d" with 12 gives "Channel 12"; "100%%
    // %d %d" with 7 gives "100% 7 %d", as one conversion is filled at most.
    for (size_t i = 0; i < format.size() && out.size() < MAX_FILLED_NAME; ++i) {
        const char next = i + 1 < format.size() ? format[i + 1] : '\0';
        if (format[i] == '%' && next == '%') {
            out.push_back('%');
            ++i;
        } else if (format[i] == '%' && !filled && (next == 'd' || next == 'i' || next == 'u')) {
            out += std::to_string(number);
            filled = true;
            ++i;
        } else {
            out.push_back(format[i]);
        }
    }
    // The loop checks the length before a pass, but one pass can add up to ten digits and so
    // overshoot the limit.
    if (out.size() > MAX_FILLED_NAME)
        out.resize(MAX_FILLED_NAME);
    return out;
}

// The index is used unchecked, so callers must pass a slot inside the array; tab_label passes 0 to
// 10.
const channel_name_entry *label_at(int index)
{
    const std::optional<channel_name_entry> &label = pseudo_chans[static_cast<size_t>(index)];
    return label.has_value() && !label->name.empty() ? &*label : nullptr;
}

int scroll_position()
{
    // Negative positions are raised to 0 because the callers add the result to a row and index the
    // queue with it.
    const int pos = chan_sel_scroll_id != NO_SCROLL_BAR ? vscrollbar_get_pos(chan_sel_win, chan_sel_scroll_id) : 0;
    return pos > 0 ? pos : 0;
}

// Signed on purpose of the arithmetic: subtracting SELECTION_ROWS from an unsigned size would wrap
// for a short list.
int entry_count() { return static_cast<int>(chan_name_queue.size()); }

// The length is the highest first row that still fills the window: 15 entries give 5, which shows
// entries 5 to 14.
void add_selection_scroll_bar(int x, int y, int width, int height)
{
    chan_sel_scroll_id = vscrollbar_add_extended(chan_sel_win, next_widget_id(), nullptr, static_cast<uint16_t>(x),
                                                 static_cast<uint16_t>(y), static_cast<uint16_t>(width),
                                                 static_cast<uint16_t>(height), 0, 1.0f, 0, 1,
                                                 entry_count() - SELECTION_ROWS);
    if (chan_sel_scroll_id == 0)
        chan_sel_scroll_id = NO_SCROLL_BAR;
}

const unsigned char *bytes(const std::string &text) { return reinterpret_cast<const unsigned char *>(text.c_str()); }

// Uses the same font and zoom as the drawing of the rows, so the hover and click areas end where
// the visible name ends.
int name_width(const window_info *win, const std::string &name)
{
    return get_buf_width_zoom(bytes(name), name.size(), win->font_category, win->current_scale_small);
}

void draw_help_at(const window_info *win, int x, int y, const std::string &text)
{
    draw_text(x, y, bytes(text), text.size(), win->font_category, TDO_HELP, 1, TDO_FOREGROUND, 1.0, 1.0, 1.0,
              TDO_MAX_WIDTH, window_width - 80, TDO_ZOOM, static_cast<double>(0.785f * win->current_scale), TDO_END);
}

// Draws the rows and remembers the one under the pointer, then the separator and the wrapped help
// line, and last the description, so that it lies on top. The height follows from the number of
// help lines and is therefore corrected at the end.
int display_chan_sel_handler(window_info *win)
{
    // The window hides itself once the pointer passes its right or bottom edge; leaving by the
    // left or top does not close it.
    if (mouse_x >= win->cur_x + win->len_x || mouse_y >= win->cur_y + win->len_y) {
        win->displayed = 0;
        return 0;
    }
    const int r = win->default_font_len_y, first = scroll_position();
    const int mx = mouse_x - win->cur_x, my = mouse_y - win->cur_y;
    const std::string *hovered = nullptr;
    for (int row = 0; row < SELECTION_ROWS; ++row) {
        const int index = first + row;
        if (index >= entry_count())
            break;
        const channel_name_entry &entry = chan_name_queue[static_cast<size_t>(index)];
        // With a row height of 18, row 2 starts at 41 and covers 41 to 58. The click handler
        // divides by the same height and margin, so both must change together.
        const int y = SELECTION_MARGIN + row * r;
        draw_text(SELECTION_MARGIN, y, bytes(entry.name), entry.name.size(), win->font_category, TDO_MAX_LINES, 1,
                  TDO_FOREGROUND, 0.5, 0.75, 1.0, TDO_ZOOM, static_cast<double>(win->current_scale_small), TDO_END);
        if (my >= y && my < y + r && mx >= SELECTION_MARGIN && mx <= SELECTION_MARGIN + name_width(win, entry.name))
            hovered = &entry.description;
    }
    const int line_y = SELECTION_MARGIN + SELECTION_ROWS * r - 2;
    // Texturing goes off for the plain coloured line and has to come back on before the text that
    // follows.
    glDisable(GL_TEXTURE_2D);
    glColor3f(gui_color.r, gui_color.g, gui_color.b);
    glBegin(GL_LINES);
    glVertex2i(0, line_y);
    glVertex2i(win->len_x, line_y);
    glEnd();
    glEnable(GL_TEXTURE_2D);

    // At most HELP_TEXT_MAX characters are copied into a buffer about twice that size, which
    // leaves room for the line breaks that reset_soft_breaks puts in.
    unsigned char help[HELP_TEXT_MAX * 2 + 2] = {};
    safe_strncpy(reinterpret_cast<char *>(help), channel_help_str, HELP_TEXT_MAX + 1);
    const int lines = reset_soft_breaks(help, static_cast<int>(std::strlen(reinterpret_cast<char *>(help))),
                                        static_cast<int>(sizeof(help)), win->font_category, win->current_scale_small,
                                        win->len_x - 10, nullptr, nullptr);
    glColor3f(gui_color.r, gui_color.g, gui_color.b);
    draw_text(SELECTION_MARGIN, line_y + 5, help, std::strlen(reinterpret_cast<char *>(help)), win->font_category,
              TDO_ZOOM, static_cast<double>(win->current_scale_small), TDO_END);
    if (hovered != nullptr)
        draw_help_at(win, mx, my - win->small_font_len_y, *hovered);
    // The help text starts at ten rows plus 8, so this is its top plus its lines: rows of 18 and
    // three lines of 12 give 188 + 36 = 224.
    const int height = lines * win->small_font_len_y + SELECTION_ROWS * r + 8;
    if (height != win->len_y)
        resize_window(win->window_id, win->len_x, height);
    return 0;
}

// Translates a click back to an entry with the layout of the display handler, then sends the join
// command as if it were an input line. A click in a filled row but beside the name is consumed
// without effect.
int click_chan_sel_handler(window_info *win, int mx, int my, uint32_t flags)
{
    if (flags & CLICK_WHEEL_UP) {
        vscrollbar_scroll_up(win->window_id, chan_sel_scroll_id);
        return 1;
    }
    if (flags & CLICK_WHEEL_DOWN) {
        vscrollbar_scroll_down(win->window_id, chan_sel_scroll_id);
        return 1;
    }
    const int r = win->default_font_len_y;
    // A zero row height would divide by zero. Clicks in the top margin must be refused here, since
    // (2 - 5) / 18 truncates to 0 and would hit the first row.
    if (r <= 0 || my < SELECTION_MARGIN)
        return 0;
    const int row = (my - SELECTION_MARGIN) / r, index = row + scroll_position();
    if (row >= SELECTION_ROWS || index >= entry_count())
        return 0;
    const channel_name_entry &entry = chan_name_queue[static_cast<size_t>(index)];
    if (mx >= SELECTION_MARGIN && mx <= SELECTION_MARGIN + name_width(win, entry.name)) {
        const std::string line = "#jc " + std::to_string(entry.channel);
        send_input_text_line(line.c_str(), static_cast<int>(line.size()));
        add_sound_object(get_index_for_sound_type_name("Button Click"), 0, 0, 1);
    }
    return 1;
}

// Sets a provisional height for the ten rows; the next drawing adds the space for the help text.
// The bar sits at the right edge, one box size down, which leaves the corner free.
int ui_scale_chan_sel_handler(window_info *win)
{
    const int width = static_cast<int>(20 * win->small_font_max_len_x + win->box_size + 10.5f);
    const int height = static_cast<int>(SELECTION_ROWS * win->default_font_len_y + 5.5f);
    if (chan_sel_scroll_id != NO_SCROLL_BAR) {
        // With rows of 18 and a box of 20 the bar is 185 - 20 - 2 = 163 high. The clamp keeps a
        // negative result from wrapping to a huge 16-bit value.
        widget_resize(win->window_id, chan_sel_scroll_id, static_cast<uint16_t>(win->box_size),
                      static_cast<uint16_t>(std::max(0, height - win->box_size - 2)));
        widget_move(win->window_id, chan_sel_scroll_id, static_cast<uint16_t>(width - win->box_size),
                    static_cast<uint16_t>(win->box_size));
    }
    resize_window(win->window_id, width, height);
    return 1;
}

// Other font categories do not affect this window's metrics, so they are reported as not handled.
int change_chan_sel_font_handler(window_info *win, font_cat cat)
{
    if (cat != UI_FONT)
        return 0;
    ui_scale_chan_sel_handler(win);
    return 1;
}

} // namespace

// Tries the current language, then English, then the built-in set. A document that parses but
// yields no channels goes straight to the built-in set, without a try at the English file.
void init_channel_names()
{
    chan_name_queue.clear();
    for (auto &label : pseudo_chans)
        label.reset();
    xmlDoc *doc = parse_language_file(lang);
    if (doc == nullptr) {
        doc = parse_language_file("en");
        log_error(__FILE__, __LINE__, using_eng_chanlist, lang);
    }
    if (doc == nullptr) {
        log_error(__FILE__, __LINE__, "%s", using_builtin_chanlist);
        generic_chans();
        return;
    }
    // The name points into the document, so the document is freed after the reading; the entries
    // hold copies of their own.
    const char *name = reinterpret_cast<const char *>(doc->URL);
    if (!read_channel_file(doc, name != nullptr ? name : "channels.xml"))
        generic_chans();
    xmlFreeDoc(doc);
}

// Ends the life of each entry, so pointers obtained from tab_label or get_tab_channel_name must
// not be used afterwards.
void cleanup_chan_names()
{
    for (auto &label : pseudo_chans)
        label.reset();
    chan_name_queue.clear();
    tab_channel_cursor = 0;
}

// The result points into the stores and is null for an unknown kind or an absent label. Asking for
// a numbered kind can have a side effect: a channel without a name gets a permanent entry, which
// also shows up in the selection window.
const channel_name_entry *tab_label(uint8_t kind)
{
    switch (kind) {
    case CHAT_LOCAL:
    case CHAT_PERSONAL:
    case CHAT_GUILD:
    case CHAT_SERVER:
    // The sum reaches labels 6 to 10 as long as these five kinds keep the values 0 to 4 in that
    // order.
    case CHAT_MOD: return label_at(6 + kind);
    case CHAT_HISTORY: return label_at(5);
    case CHAT_OPTIONS: return label_at(4);
    case CHAT_NONE: return label_at(3);
    case CHAT_ALL: return label_at(2);
    case CHAT_CHANNEL1:
    case CHAT_CHANNEL2:
    case CHAT_CHANNEL3: break;
    default: return nullptr;
    }
    const uint32_t number = active_channels[kind - CHAT_CHANNEL1];
    // Numbers from this base upwards share the one guild label and are not looked up in the queue.
    if (number >= GUILD_CHANNEL_BASE)
        return label_at(1);
    for (const channel_name_entry &entry : chan_name_queue)
        if (entry.channel == number)
            return &entry;
    const channel_name_entry *format = label_at(0);
    if (format == nullptr)
        return nullptr;
    // For channel 42 and the built-in format both texts become "Channel 42". Storing the entry
    // means the next call finds it in the loop above.
    const std::string name = fill_number(format->name, number), description = fill_number(format->description, number);
    return add_chan_name(number, name.c_str(), description.c_str());
}

// Appends without looking for duplicates. Null texts become empty strings, because a std::string
// cannot be built from null.
channel_name_entry *add_chan_name(uint32_t number, const char *name, const char *description)
{
    chan_name_queue.push_back(
        channel_name_entry{number, name != nullptr ? name : "", description != nullptr ? description : ""});
    // An existing selection window gets its bar as soon as the list outgrows ten rows, and a
    // longer range with each further entry.
    if (window_from_id(chan_sel_win) != nullptr && entry_count() > SELECTION_ROWS) {
        if (chan_sel_scroll_id == NO_SCROLL_BAR)
            add_selection_scroll_bar(165, 20, 20, 163);
        vscrollbar_set_bar_len(chan_sel_win, chan_sel_scroll_id, entry_count() - SELECTION_ROWS);
    }
    return &chan_name_queue.back();
}

// Rewrites the arguments in place and returns 0 in every case: " market" becomes " 3" with the
// built-in list. Text that starts with no known name, such as a plain number, is left as it is.
// args needs a writable byte at args[len] for the terminator.
int command_jlc(char *args, int len)
{
    if (args == nullptr || len <= 0)
        return 0;
    int at = 0;
    while (at < len && std::isspace(static_cast<unsigned char>(args[at])))
        ++at;
    const char *rest = args + at;
    const size_t rest_len = static_cast<size_t>(len - at);
    for (const channel_name_entry &entry : chan_name_queue) {
        // The name has to match the start of the text, ignoring case, and the first such entry in
        // queue order wins; whatever follows the name is dropped. Empty names would match anything
        // and are skipped.
        if (entry.name.empty() || entry.name.size() > rest_len ||
            strncasecmp(rest, entry.name.c_str(), entry.name.size()) != 0)
            continue;
        if (entry.channel == 0)
            return 0;
        const std::string number = " " + std::to_string(entry.channel);
        // A number longer than the text it replaces would run past the buffer, so in that case the
        // arguments stay unchanged.
        if (number.size() <= static_cast<size_t>(len)) {
            std::memcpy(args, number.c_str(), number.size());
            args[number.size()] = '\0';
        }
        return 0;
    }
    return 0;
}

void set_first_tab_channel() { tab_channel_cursor = 0; }

// Null marks the end of the walk: set_first_tab_channel, then this and set_next_tab_channel in
// turn until null comes back.
const char *get_tab_channel_name()
{
    return tab_channel_cursor < chan_name_queue.size() ? chan_name_queue[tab_channel_cursor].name.c_str() : nullptr;
}

void set_next_tab_channel()
{
    if (tab_channel_cursor < chan_name_queue.size())
        ++tab_channel_cursor;
}

// Once the window exists, a call just toggles it, and the parent and position are ignored.
void display_channel_selection(int parent, int x, int y)
{
    if (window_from_id(chan_sel_win) != nullptr) {
        toggle_window(chan_sel_win);
        return;
    }
    chan_sel_win = create_window("Channel Selection", parent, 0, x, y, 100, 0,
                                 WINDOW_CLOSE_BOX | WINDOW_SHOW | WINDOW_USE_BACKGROUND | WINDOW_USE_BORDER |
                                     WINDOW_USE_UI_SCALE | WINDOW_ALPHA_BORDER);
    window_info *win = window_from_id(chan_sel_win);
    if (win == nullptr)
        return;
    set_window_color(chan_sel_win, WINDOW_COLOR_BACKGROUND, 0.0f, 0.0f, 0.0f, 0.25f);
    set_window_handlers(chan_sel_win, {
        .display = display_chan_sel_handler,
        .click = click_chan_sel_handler,
        .ui_scale = ui_scale_chan_sel_handler,
        .font_change = change_chan_sel_font_handler,
    });
    // An id left from an earlier window would name a bar that this one does not have.
    chan_sel_scroll_id = NO_SCROLL_BAR;
    if (entry_count() >= SELECTION_ROWS)
        add_selection_scroll_bar(165, 20, 20, 163);
    // Runs after the bar is added so that its literal position and size are replaced by scaled
    // ones.
    ui_scale_chan_sel_handler(win);
}
