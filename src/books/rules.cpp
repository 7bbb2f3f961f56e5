// The rules file, its display list with numbers and hanging indents, the drawing of the list and its hit
// tests, the marking of the rules the server names, and the help window's "Rules" tab.
#include "books/rules.h"

#include <GL/gl.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "core/asc.h"
#include "core/loop_state.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "core/xmlcallbacks.h"
#include "options/translate.h"
#include "render/gl_init.h"
#include "ui/font.h"
#include "ui/qdwindows.h"
#include "ui/widgets.h"

// Turns the rules XML into entries, wraps them into a display list for one width and zoom, and
// draws that list under a scroll offset. Drawing stores the screen rectangle of each short text it
// passes, and the mouse functions test against those rectangles, so they work on the last draw.
// The root window and the help tab share the list, the offset and the marks in rules. Whatever
// changes heights sets recalc_virt_win_len, and the next draw then lays the list out again before
// it reads the offset.
rules_state rules;
int rules_root_win = -1;
int has_accepted = 0;
std::atomic<int> countdown{0};

namespace {

// Indents in pixels before zoom; the wrapping widths and the drawing positions both use them and
// have to agree.
constexpr float indent_short = 20.0f, indent_long = 40.0f;
// Multiples of the line height. At a line height of 18 a title takes 30 pixels, a rule 20, and the
// extra gap before an info is 10, after rounding.
constexpr float spacing_title = 1.67f, spacing_rule = 1.11f, spacing_before_info = 0.55f;
constexpr float visible_share = 0.9f;
constexpr float scroll_step = 18.0f;

struct rgb {
    float r, g, b;
};
constexpr rgb title_colour = {1.0f, 0.6f, 0.0f};
constexpr rgb rule_highlighted = {1.0f, 0.0f, 0.0f}, rule_pointed = {0.0f, 0.7f, 1.0f}, rule_plain = {0.9f, 0.9f, 0.9f};
constexpr rgb info_pointed = {0.6f, 1.0f, 1.2f}, info_plain = {0.4f, 0.8f, 1.0f};
constexpr rgb long_highlighted = {0.8f, 0.0f, 0.0f}, long_plain = {1.0f, 1.0f, 1.0f};

using xml_document = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

bool named(const xmlNode *node, const char *name)
{
    // The type is tested first, since text and comment nodes carry names of their own. Case is
    // ignored.
    return node->type == XML_ELEMENT_NODE && xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar *>(name)) == 0;
}

// The text of the node's first child, converted to ISO-8859-1; none without one.
bool first_child_text(const xmlNode *node, std::string &out)
{
    // An element as first child has no content of its own in libxml2, so a node that opens with a
    // nested element gives no text.
    if (node == nullptr || node->children == nullptr || node->children->content == nullptr)
        return false;
    char *converted = nullptr;
    if (my_xmlStrncopy(&converted, reinterpret_cast<const char *>(node->children->content), 0) < 0 ||
        converted == nullptr) {
        // The converted copy belongs to this function. Freeing it on failure too covers a buffer
        // allocated before the error, and freeing null does nothing.
        std::free(converted);
        return false;
    }
    out = converted;
    std::free(converted);
    return true;
}

const xmlNode *first_element(const xmlNode *parent, const char *name)
{
    // Looks at direct children alone, and the first match wins.
    for (const xmlNode *child = parent->children; child != nullptr; child = child->next)
        if (named(child, name))
            return child;
    return nullptr;
}

void add_rule_entry(const xmlNode *node, int kind)
{
    rule_entry entry;
    entry.kind = kind;
    // A title carries its text directly, while a rule or info keeps it in "short" and "long"
    // children. A missing child leaves its flag unset and the entry is still added.
    if (kind == RULE_TITLE) {
        entry.has_short = first_child_text(node, entry.short_text);
    } else {
        if (const xmlNode *s = first_element(node, "short"))
            entry.has_short = first_child_text(s, entry.short_text);
        if (const xmlNode *l = first_element(node, "long"))
            entry.has_long = first_child_text(l, entry.long_text);
    }
    rules.rules.push_back(std::move(entry));
}

void parse_rules(const xmlNode *root)
{
    for (const xmlNode *node = root->children; node != nullptr; node = node->next) {
        // Titles and infos count towards the limit too; what follows in the file is dropped.
        if (static_cast<int>(rules.rules.size()) >= MAX_RULES)
            return;
        // Skips the whitespace between elements as well as elements with nothing in them.
        if (node->type != XML_ELEMENT_NODE || node->children == nullptr)
            continue;
        if (named(node, "title"))
            add_rule_entry(node, RULE_TITLE);
        else if (named(node, "rule"))
            add_rule_entry(node, RULE_RULE);
        else if (named(node, "info"))
            add_rule_entry(node, RULE_INFO);
    }
}

// The document, or null; for a file that is there but could not be read, the logged line why in `error`.
xml_document read_document(const std::string &path, std::string &error)
{
    std::string why;
    // The parser may not use the network and prints no messages of its own; the reason comes back
    // in the string and is logged below. The deleter frees the document on every path.
    xml_document document(
        xml_read_file_or_why(path.c_str(), XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING, why),
        xmlFreeDoc);
    error.clear();
    if (!why.empty()) {
        char text[512];
        safe_snprintf(text, sizeof text, rules_unreadable, path.c_str(), why.c_str());
        error = text;
        log_error(__FILE__, __LINE__, "%s", text);
    }
    return document;
}

const unsigned char *bytes(const std::string &text) { return reinterpret_cast<const unsigned char *>(text.data()); }

// The text soft-wrapped at the width; the buffer grows with the breaks, so nothing is cut.
std::string wrap(const std::string &text, float zoom, int width, int &lines)
{
    // Room for one break per byte and a terminator: 10 bytes get a buffer of 22.
    std::vector<unsigned char> buffer(text.size() * 2 + 2, 0);
    std::copy(text.begin(), text.end(), buffer.begin());
    lines = reset_soft_breaks(buffer.data(), static_cast<int>(text.size()), static_cast<int>(buffer.size()),
                              RULES_FONT, zoom, width, nullptr, nullptr);
    // Built up to the first zero byte, which drops the unused tail of the buffer.
    return std::string(reinterpret_cast<const char *>(buffer.data()));
}

int round_half_up(float value) { return static_cast<int>(std::floor(value + 0.5f)); }

void build_short_text(const rule_entry &entry, int number, float zoom, int width, interface_rule &out)
{
    // Titles and infos carry no number, so one wrap is enough and prefix_width stays at its
    // initial value.
    if (entry.kind != RULE_RULE) {
        out.short_text = wrap(entry.short_text, zoom, width, out.short_lines);
    } else {
        const std::string prefix = std::to_string(number) + ": ";
        out.prefix_width = get_buf_width_zoom(bytes(prefix), prefix.size(), RULES_FONT, zoom);
        int lines = 0;
        // The first wrap, number included, is used to find where the first line ends.
        const std::string whole = wrap(prefix + entry.short_text, zoom, width, lines);
        const size_t end_of_first = whole.find_first_of("\r\n");
        if (end_of_first == std::string::npos) {
            out.short_text = whole;
            out.short_lines = lines;
        } else {
            int rest_lines = 0;
            // The remaining lines are wrapped again, narrower by the width of the number, because
            // they are drawn indented by it. With width 400 and a prefix of 20, the first line may
            // fill 400 and the others 380. The total is then the first line plus the lines of the
            // rest.
            const std::string rest = wrap(whole.substr(end_of_first + 1), zoom, width - out.prefix_width, rest_lines);
            out.short_text = whole.substr(0, end_of_first + 1) + rest;
            out.short_lines = 1 + rest_lines;
        }
    }
    int height = 0;
    // Measured on the final text, since the width centres titles and sets the right edge of the
    // mouse rectangle. The height is not used.
    get_buf_dimensions(bytes(out.short_text), out.short_text.size(), RULES_FONT, zoom, &out.short_width, &height);
}

int spacing_of(int kind, int lh)
{
    // This is the height of the first line with its spacing; further lines of the same text add
    // the plain line height.
    return round_half_up((kind == RULE_TITLE ? spacing_title : spacing_rule) * static_cast<float>(lh));
}

void set_both_scrollbars(int length, int step)
{
    // Both bars scroll the same list through one offset, so they get the same length and step.
    vscrollbar_set_bar_len(rules_root_win, static_cast<uint32_t>(rules.rules_root_scroll_id), length);
    vscrollbar_set_pos_inc(rules_root_win, static_cast<uint32_t>(rules.rules_root_scroll_id), step);
    vscrollbar_set_bar_len(rules.rules_win, static_cast<uint32_t>(rules.rules_scroll_id), length);
    vscrollbar_set_pos_inc(rules.rules_win, static_cast<uint32_t>(rules.rules_scroll_id), step);
}

void move_both_scrollbars(int position)
{
    vscrollbar_set_pos(rules_root_win, static_cast<uint32_t>(rules.rules_root_scroll_id), position);
    vscrollbar_set_pos(rules.rules_win, static_cast<uint32_t>(rules.rules_scroll_id), position);
}

// A scroll bar left past the new length comes back to its end, which becomes the offset.
void clamp_scrollbar(int window_id, int scroll_id, int length)
{
    const int position = vscrollbar_get_pos(window_id, static_cast<uint32_t>(scroll_id));
    // Valid positions run to length - 1, so a bar standing exactly at the length is moved too.
    if (position >= 0 && position >= length) {
        vscrollbar_set_pos(window_id, static_cast<uint32_t>(scroll_id), length - 1);
        rules.virt_win_offset = length - 1;
    }
}

void lay_out(std::vector<interface_rule> &list, int top, float zoom, int bottom, int lh)
{
    // Cleared at the start, so the layout is done once per request and not on each draw.
    rules.recalc_virt_win_len = 0;
    int sum = 0;
    for (interface_rule &entry : list) {
        if (entry.kind == RULE_END)
            break;
        if (entry.kind == RULE_INFO)
            sum += round_half_up(spacing_before_info * static_cast<float>(lh));
        // Taken after the gap before an info, so scrolling to this offset puts the text itself at
        // the top. The sums here must match the steps of y in draw_rules, or offsets and drawing
        // drift apart.
        entry.y_offset = sum;
        const int spacing = spacing_of(entry.kind, lh);
        // A rule of 3 lines at line height 18 adds 20 + 2 * 18 = 56. An opened long text of 2
        // lines adds another 20 + 18 = 38.
        sum += spacing + lh * (entry.short_lines - 1);
        if (entry.show_long && entry.has_long)
            sum += spacing + lh * (entry.long_lines - 1);
    }
    // Nine tenths of the view are taken off, so the end of the list can be scrolled a little above
    // the bottom edge. A sum of 1000 in a view of 400 gives 640.
    const int length = static_cast<int>(static_cast<float>(sum) - visible_share * static_cast<float>(bottom - top));
    set_both_scrollbars(length, static_cast<int>(scroll_step * zoom));
    // A pending jump to an entry, used once. It has to wait until the loop has set the offsets and
    // the bars have their new length.
    if (rules.set_rule_offset >= 0 && rules.set_rule_offset < static_cast<int>(list.size())) {
        rules.virt_win_offset = list[static_cast<size_t>(rules.set_rule_offset)].y_offset;
        move_both_scrollbars(rules.virt_win_offset);
        rules.set_rule_offset = -1;
    }
    // Comes after the jump, so a target near the end is held back: an entry at 900 with length 640
    // ends up at 639.
    clamp_scrollbar(rules_root_win, rules.rules_root_scroll_id, length);
    clamp_scrollbar(rules.rules_win, rules.rules_scroll_id, length);
}

// The line of the text that begins after `skip` line ends.
size_t line_start(const std::string &text, int skip)
{
    size_t at = 0;
    // Each \r or \n counts as one line end. A text with fewer of them gives its size, which leaves
    // an empty rest to draw.
    for (int i = 0; i < skip && at < text.size(); ++i) {
        const size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos)
            return text.size();
        at = end + 1;
    }
    return at;
}

void draw_rule_string(const std::string &text, int lines, int x, int y, int indent, int top, int bottom, float zoom,
                      int lh, rgb colour)
{
    if (lh <= 0 || lines <= 0)
        return;
    int first = 0;
    // Rounds up, so a line cut by the top edge is left out whole. With y -30, top 10 and line
    // height 18, 57 / 18 gives 3, and drawing starts at -30 + 54 = 24.
    if (y < top)
        first = (top - y + lh - 1) / lh;
    if (first >= lines)
        return;
    const int first_y = y + first * lh;
    // Counts whole lines only: from 24 down to 100 there is room for 4 lines of 18. A start at or
    // below the bottom leaves no positive count.
    const int fit = (bottom - first_y) / lh;
    int count = std::min(lines - first, fit);
    if (count <= 0)
        return;
    glColor3f(colour.r, colour.g, colour.b);
    const size_t from = line_start(text, first);
    int line_y = first_y;
    // With the numbered line in view, it is drawn at x and the rest in a second call further
    // right, past the number.
    if (indent > 0 && first == 0) {
        const size_t end = line_start(text, 1);
        draw_text(x, line_y, bytes(text) + from, end - from, RULES_FONT, TDO_MAX_WIDTH, window_width, TDO_MAX_LINES, 1,
                  TDO_ZOOM, static_cast<double>(zoom), TDO_END);
        line_y += lh;
        --count;
        if (count <= 0)
            return;
        draw_text(x + indent, line_y, bytes(text) + end, text.size() - end, RULES_FONT, TDO_MAX_WIDTH, window_width,
                  TDO_MAX_LINES, count, TDO_ZOOM, static_cast<double>(zoom), TDO_END);
        return;
    }
    // If the first line is scrolled off, the lines left are all continuation lines and take the
    // indent. Texts without a prefix pass 0 and come here as well.
    draw_text(x + (first > 0 ? indent : 0), line_y, bytes(text) + from, text.size() - from, RULES_FONT, TDO_MAX_WIDTH,
              window_width, TDO_MAX_LINES, count, TDO_ZOOM, static_cast<double>(zoom), TDO_END);
}

rgb short_colour(const interface_rule &entry)
{
    switch (entry.kind) {
    case RULE_TITLE:
        return title_colour;
    case RULE_RULE:
        // A mark from the server wins over the mouse, so a marked rule stays red while pointed at.
        return entry.highlight ? rule_highlighted : entry.mouse_over ? rule_pointed : rule_plain;
    default:
        return entry.mouse_over ? info_pointed : info_plain;
    }
}

void clear_marks()
{
    for (interface_rule &entry : rules.display_rules) {
        entry.show_long = entry.mouse_over = entry.highlight = 0;
        // An empty rectangle cannot be hit, because inside() excludes the edges. The next draw
        // fills in the real ones.
        entry.x_start = entry.y_start = entry.x_end = entry.y_end = 0;
    }
    rules.virt_win_offset = 0;
    rules.recalc_virt_win_len = 1;
    rules.set_rule_offset = -1;
}

bool inside(const interface_rule &entry, int mx, int my)
{
    return entry.x_start < mx && mx < entry.x_end && entry.y_start < my && my < entry.y_end;
}

// ---- The tab ----

float tab_zoom(const window_info *win) { return 0.8f * win->current_scale; }
// The build and the check for a stale list both take width and zoom from these two helpers. If
// they computed them differently, the list would be rebuilt on each draw, which also resets the
// scrolling.
int tab_width(const window_info *win) { return static_cast<int>(static_cast<float>(win->len_x) - 70.0f * win->current_scale); }

int display_rules_handler(window_info *win)
{
    // clamp_scrollbar sets the offset to length - 1, which is negative when the whole list fits in
    // the view; here it returns to 0.
    if (rules.virt_win_offset < 0)
        rules.virt_win_offset = 0;
    // Has to precede the drawing, since the list may have been built for another width or zoom, or
    // cleared.
    prepare_rules_tab();
    const int top = static_cast<int>(0.8f * static_cast<float>(win->small_font_len_y));
    draw_rules(rules.display_rules, 0, top, tab_zoom(win), win->len_x, win->len_y - top);
    return 1;
}

int mouseover_rules_handler(window_info *win, int mx, int my)
{
    rules_mouseover(mx, my, win->len_y);
    return 0;
}

int click_rules_handler(window_info *win, int mx, int my, uint32_t flags)
{
    return rules_click(win->window_id, rules.rules_scroll_id, mx, my, flags, win->len_y);
}

int resize_rules_handler(window_info *win, int width, int height)
{
    // The max keeps a small window from producing a negative size, which the cast would wrap: -5
    // would become 65531.
    widget_resize(win->window_id, static_cast<uint32_t>(rules.rules_scroll_id), static_cast<uint16_t>(win->box_size),
                  static_cast<uint16_t>(std::max(0, height)));
    widget_move(win->window_id, static_cast<uint32_t>(rules.rules_scroll_id),
                static_cast<uint16_t>(std::max(0, width - win->box_size)), 0);
    // Matches the rebuild below, which sets the shared offset to 0.
    vscrollbar_set_pos(win->window_id, static_cast<uint32_t>(rules.rules_scroll_id), 0);
    rebuild_display_rules(tab_width(win), tab_zoom(win));
    return 0;
}

int change_rules_font_handler(window_info *win, font_cat cat)
{
    // The wrapping depends on the font of this window's category, so changes to other categories
    // are left alone.
    if (cat != win->font_category)
        return 0;
    resize_window(win->window_id, win->len_x, win->len_y);
    return 1;
}

int rules_scroll_handler(wl *w, int, int, uint32_t)
{
    rules_scrolled(w->window_id, static_cast<int>(w->id));
    return 1;
}

int rules_scroll_drag_handler(wl *w, int, int, uint32_t, int, int)
{
    rules_scrolled(w->window_id, static_cast<int>(w->id));
    return 1;
}

} // namespace

int read_rules()
{
    rules.rules.clear();
    rules.read_error.clear();
    std::string error;
    const std::string own = std::string("languages/") + lang + "/rules.xml", english = "languages/en/rules.xml";
    xml_document document = read_document(own, rules.read_error);
    // The fallback is skipped when the language is English already, so the same file is not read
    // and logged twice.
    if (!document && own != english)
        document = read_document(english, error);
    // If both files fail with a reason, the one for the English file is kept.
    if (!error.empty())
        rules.read_error = error;
    if (!document) {
        log_error(__FILE__, __LINE__, "%s", read_rules_str);
        return 0;
    }
    // A document was read, perhaps the English one, so an earlier failure is no longer reported.
    rules.read_error.clear();
    // The nodes belong to the document and live as long as it does; the entries hold copies of the
    // texts.
    const xmlNode *root = xmlDocGetRootElement(document.get());
    if (root == nullptr)
        log_error(__FILE__, __LINE__, "%s", read_rules_str);
    else if (root->children == nullptr)
        log_error(__FILE__, __LINE__, "%s", parse_rules_str);
    else
        parse_rules(root);
    // Elements were present but none gave an entry, for instance because their names are unknown.
    // This counts as a parse failure, and the function returns 0.
    if (root != nullptr && root->children != nullptr && rules.rules.empty())
        log_error(__FILE__, __LINE__, "%s", parse_rules_str);
    return rules.rules.empty() ? 0 : 1;
}

void cleanup_rules()
{
    rules.display_rules.clear();
    rules.rules.clear();
    // No real width equals -1, so the next check finds the list out of date.
    rules.built_width = -1;
}

std::vector<interface_rule> get_interface_rules(int width, float zoom)
{
    const int short_width = static_cast<int>(static_cast<float>(width) - indent_short * zoom);
    const int long_width = static_cast<int>(static_cast<float>(width) - indent_long * zoom);
    std::vector<interface_rule> list;
    int number = 0;
    for (const rule_entry &entry : rules.rules) {
        interface_rule out;
        out.kind = entry.kind;
        // Titles and infos use up no number: title, rule, info, rule gives rules 1 and 2.
        // highlight_rules counts the same way, so both must change together.
        if (entry.kind == RULE_RULE)
            ++number;
        if (entry.has_short)
            build_short_text(entry, number, zoom, short_width, out);
        if (entry.has_long) {
            out.has_long = true;
            out.long_text = wrap(entry.long_text, zoom, long_width, out.long_lines);
        }
        list.push_back(std::move(out));
    }
    // The loops over the list stop at this entry, and draw_rules uses it to tell that the end was
    // reached.
    list.emplace_back();   // the end
    // New wrapping changes the heights, so the old offset and any pending jump are void. A caller
    // that wants a rule marked and scrolled to has to do so after building.
    rules.virt_win_offset = 0;
    rules.recalc_virt_win_len = 1;
    rules.set_rule_offset = -1;
    return list;
}

void rebuild_display_rules(int width, float zoom)
{
    rules.display_rules = get_interface_rules(width, zoom);
    rules.built_width = width;
    rules.built_zoom = zoom;
}

bool display_rules_built_for(int width, float zoom)
{
    // Comparing floats exactly works here, as an unchanged scale goes through the same formula and
    // gives the same value.
    return !rules.display_rules.empty() && rules.built_width == width && rules.built_zoom == zoom;
}

void draw_rules(std::vector<interface_rule> &list, int x0, int top, float zoom, int right, int bottom)
{
    if (list.empty())
        return;
    const int lh = get_line_height(RULES_FONT, zoom);
    if (rules.recalc_virt_win_len)
        lay_out(list, top, zoom, bottom, lh);
    // Read after the layout, which may have moved it for a jump or a shorter list.
    const int offset = rules.virt_win_offset;
    int y = top;
    size_t i = 0;
    // Starts at the first entry even when that is scrolled off, because y is a running sum and the
    // rectangles above the view need updating too. It stops at the first entry that begins below
    // the view.
    for (; i < list.size() && list[i].kind != RULE_END && y - offset < bottom; ++i) {
        interface_rule &entry = list[i];
        const int spacing = spacing_of(entry.kind, lh);
        int x = x0 + static_cast<int>(indent_short * zoom);
        if (entry.kind == RULE_TITLE)
            x = x0 + (right - x0 - entry.short_width) / 2;
        else if (entry.kind == RULE_INFO)
            y += round_half_up(spacing_before_info * static_cast<float>(lh));
        draw_rule_string(entry.short_text, entry.short_lines, x, y - offset, entry.prefix_width, top, bottom, zoom, lh,
                         short_colour(entry));
        // Covers the short text and its spacing in window coordinates, with the scroll offset
        // taken off. An opened long text is not part of it, so clicks there do not close it.
        entry.x_start = x;
        entry.y_start = y - offset;
        entry.x_end = x + entry.short_width;
        entry.y_end = y + spacing + lh * (entry.short_lines - 1) - offset;
        y += spacing + lh * (entry.short_lines - 1);
        if (entry.show_long && entry.has_long) {
            draw_rule_string(entry.long_text, entry.long_lines, x0 + static_cast<int>(indent_long * zoom), y - offset, 0,
                             top, bottom, zoom, lh, entry.highlight ? long_highlighted : long_plain);
            y += spacing + lh * (entry.long_lines - 1);
        }
    }
    // The first entry not drawn still has a rectangle from an earlier draw. Moving its top far
    // below the view makes the mouse loops stop there and not test old rectangles.
    if (i < list.size()) {
        // Set as soon as the last entry has been passed, even if its final lines are still below
        // the edge.
        if (list[i].kind == RULE_END)
            rules.read_all_rules = 1;
        list[i].y_start = 2 * bottom;
    }
}

void highlight_rules(const unsigned char *numbers, int count)
{
    if (rules.display_rules.empty())
        return;
    // Marks from an earlier call go first, so a null array or a count of 0 simply clears them. It
    // also requests the layout that will carry out the jump below.
    clear_marks();
    for (int n = 0; numbers != nullptr && n < count; ++n) {
        int seen = 0;
        for (interface_rule &entry : rules.display_rules) {
            if (entry.kind == RULE_END)
                break;
            // Counts rules alone, from 1: number 2 in title, rule, info, rule marks the entry at
            // index 3. A 0 or a number past the last rule matches nothing, and a repeated number
            // has no further effect.
            if (entry.kind == RULE_RULE && ++seen == numbers[n]) {
                entry.highlight = entry.show_long = 1;
                break;
            }
        }
    }
    // The jump goes to the first marked rule in list order, whatever the order of the numbers: 5
    // and 2 lead to rule 2.
    for (size_t i = 0; i < rules.display_rules.size(); ++i)
        if (rules.display_rules[i].kind == RULE_RULE && rules.display_rules[i].highlight) {
            rules.set_rule_offset = static_cast<int>(i);
            break;
        }
}

void rules_mouseover(int mx, int my, int height)
{
    for (interface_rule &entry : rules.display_rules) {
        if (entry.kind == RULE_END || entry.y_start >= height)
            break;
        // An entry lights up only if it has a long text to open.
        entry.mouse_over = inside(entry, mx, my) && entry.has_long ? 1 : 0;
    }
}

int rules_click(int window_id, int scroll_id, int mx, int my, uint32_t flags, int height)
{
    if (flags & (CLICK_WHEEL_UP | CLICK_WHEEL_DOWN)) {
        if (flags & CLICK_WHEEL_UP)
            vscrollbar_scroll_up(window_id, static_cast<uint32_t>(scroll_id));
        else
            vscrollbar_scroll_down(window_id, static_cast<uint32_t>(scroll_id));
        // The bar limits its own position, so the offset is read back from it and not computed
        // here.
        rules.virt_win_offset = vscrollbar_get_pos(window_id, static_cast<uint32_t>(scroll_id));
        return 1;
    }
    for (interface_rule &entry : rules.display_rules) {
        if (entry.kind == RULE_END || entry.y_start >= height)
            break;
        if (inside(entry, mx, my)) {
            // Opening or closing the long text changes the heights below it, so the next draw must
            // lay the list out again.
            entry.show_long = !entry.show_long;
            rules.recalc_virt_win_len = 1;
            return 1;
        }
    }
    return 0;
}

void rules_scrolled(int window_id, int scroll_id)
{
    rules.virt_win_offset = vscrollbar_get_pos(window_id, static_cast<uint32_t>(scroll_id));
}

void prepare_rules_tab()
{
    const window_info *win = window_from_id(rules.rules_win);
    // Rebuilding returns the list to its top, so it is done only when width or zoom differ or the
    // list is empty.
    if (win != nullptr && !display_rules_built_for(tab_width(win), tab_zoom(win)))
        rebuild_display_rules(tab_width(win), tab_zoom(win));
}

void fill_rules_window(int window)
{
    rules.rules_win = window;
    set_window_custom_scale(window, MW_HELP);
    set_window_font_category(window, RULES_FONT);
    // A provisional length; lay_out replaces it with one in pixels at the first draw.
    const int length = static_cast<int>(rules.rules.size()) - 1;
    // The bar is added without size or place, which resize_rules_handler supplies at the end of
    // this function.
    rules.rules_scroll_id =
        static_cast<int>(vscrollbar_add_extended(window, next_widget_id(), nullptr, 0, 0, 0, 0, 0, 1.0f, 0, 3, length));
    widget_set_OnClick(window, static_cast<uint32_t>(rules.rules_scroll_id), rules_scroll_handler);
    widget_set_OnDrag(window, static_cast<uint32_t>(rules.rules_scroll_id), rules_scroll_drag_handler);
    set_window_handlers(window, {
        .display = display_rules_handler,
        .click = click_rules_handler,
        .mouseover = mouseover_rules_handler,
        .resize = resize_rules_handler,
        .font_change = change_rules_font_handler,
    });
    // Called directly, so the bar is placed and the list built before the first draw. It needs the
    // scroll bar's id, so it cannot come earlier.
    if (window_info *win = window_from_id(window))
        resize_rules_handler(win, win->len_x, win->len_y);
}
