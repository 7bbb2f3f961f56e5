/*
 * Parses the XML language list into the shared langsel state and runs the window that lets the
 * player pick from it. The result of read_langsel_file decides which display handler the window
 * gets: the list, or the error text with its two buttons. Row clicks and scrolling set indices in
 * the state; the list's display handler notices a pending relayout or a changed choice on the next
 * frame and rebuilds the widgets there, since sizes depend on the window's scale and font.
 * langsel_save ends the flow: it removes the windows, chooses between a restart and going on, and
 * clears the list once the code has been used.
 */
#include "game/langsel.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <GL/gl.h>

#include <algorithm>

#include "books/rules.h"
#include "core/asc.h"
#include "core/command_line.h"
#include "core/loop_state.h"
#include "core/print_sink.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "game/gamewin.h"
#include "game/hud.h"
#include "game/opening.h"
#include "game/rules_root.h"
#include "net/connection.h"
#include "options/keys.h"
#include "options/qdconfig.h"
#include "render/gl_init.h"
#include "render/textures.h"
#include "ui/font.h"
#include "ui/qdwindows.h"
#include "ui/ui_hooks.h"
#include "ui/widgets.h"

langsel_state langsel;

namespace {

constexpr const char *error_prefix = "Reading langsel.xml: ";
constexpr float gui_buttons_colour[3] = {0.77f, 0.57f, 0.39f};

using xml_document = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

// The type is tested first, so text and comment nodes between the elements never match. The
// comparison ignores case: lang and LANG are the same.
bool named(const xmlNode *node, const char *name)
{
    return node->type == XML_ELEMENT_NODE && xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar *>(name)) == 0;
}

// The attribute, whatever the case of its name; null when absent.
const char *attribute(const xmlNode *node, const char *name)
{
    // A present but empty attribute yields "" and not null, so a DEFAULT without a value still
    // counts as set. The pointer belongs to the document and is valid only while that lives.
    for (const xmlAttr *a = node->properties; a != nullptr; a = a->next)
        if (xmlStrcasecmp(a->name, reinterpret_cast<const xmlChar *>(name)) == 0)
            return a->children != nullptr && a->children->content != nullptr
                       ? reinterpret_cast<const char *>(a->children->content)
                       : "";
    return nullptr;
}

// The UTF-8 text as the client's Latin-1 text.
std::string latin1(const char *utf8)
{
    // my_xmlStrncopy allocates the result, which is freed here on both paths. A failed conversion
    // gives an empty string, so callers can't tell it from an empty text.
    char *converted = nullptr;
    if (utf8 == nullptr || my_xmlStrncopy(&converted, utf8, 0) < 0 || converted == nullptr) {
        std::free(converted);
        return "";
    }
    std::string text(converted);
    std::free(converted);
    return text;
}

// Keeps the pointer without copying, so the text must outlive the state; the callers pass string
// literals. display_error_handler reads it later.
void set_error(const char *text)
{
    langsel.langsel_list_error = text;
    log_error(__FILE__, __LINE__, "%s%s\n", error_prefix, text);
}

// Adds one entry, or logs a warning and adds nothing, so a bad node doesn't stop the others from
// being read. The strings are copied out of the document, which is gone once read_langsel_file
// returns.
void read_lang(const xmlNode *node)
{
    const char *code = attribute(node, "CODE");
    const char *text = attribute(node, "TEXT");
    // The code becomes a folder name: only a plain name is taken.
    if (code == nullptr || text == nullptr || !valid_language_code(code)) {
        log_warning(__FILE__, __LINE__, "%sInvalid language node\n", error_prefix);
        return;
    }
    language_entry entry;
    entry.code = code;
    entry.text = latin1(text);
    // has_save records that the attribute is there, even when its text is empty.
    if (const char *save = attribute(node, "SAVE"); save != nullptr) {
        entry.save = latin1(save);
        entry.has_save = true;
    }
    // libxml2 allocates the gathered text of the node, so it goes back through xmlFree once latin1
    // has copied it.
    xmlChar *content = xmlNodeGetContent(node);
    if (content != nullptr) {
        entry.note = latin1(reinterpret_cast<const char *>(content));
        xmlFree(content);
    }
    langsel.langsel_list.push_back(std::move(entry));
    // Runs after the push, so the index is that of this entry: the third one gets 3 - 1 = 2. With
    // several DEFAULT entries the last one wins.
    if (attribute(node, "DEFAULT") != nullptr)
        langsel.langsel_default_node = static_cast<int>(langsel.langsel_list.size()) - 1;
}

void read_colour(const xmlNode *node, const char *name, langsel_colour which)
{
    const char *value = attribute(node, name);
    if (value == nullptr)
        return;
    // Parsed into locals first, so a malformed value leaves the former colour whole: "0.2 0.7 1.2"
    // gives 3 fields and is stored, "0.2 0.7" gives 2 and is refused.
    float r, g, b;
    if (std::sscanf(value, "%f %f %f", &r, &g, &b) != 3) {
        log_warning(__FILE__, __LINE__, "%sColour error\n", error_prefix);
        return;
    }
    float *colour = langsel.langsel_winRGB[which];
    colour[0] = r;
    colour[1] = g;
    colour[2] = b;
}

void read_settings(const xmlNode *node)
{
    if (const char *lines = attribute(node, "NOTELINES"); lines != nullptr) {
        // Text that starts with no number gives 0, and 0 is accepted: it reserves no note lines. A
        // negative value leaves the present count.
        const int value = std::atoi(lines);
        if (value >= 0)
            langsel.langsel_num_note_lines = value;
    }
    read_colour(node, "TEXT", LANGSEL_TEXT);
    read_colour(node, "HIGHLIGHT", LANGSEL_HIGHLIGHT);
    read_colour(node, "CHOSEN", LANGSEL_CHOSEN);
    read_colour(node, "BUTTONS", LANGSEL_BUTTONS);
}

} // namespace

int read_langsel_file(const char *file_name)
{
    // The list and the indices are reset first, so a failing return leaves no entry chosen and
    // langsel_save falls back to the running language. The note line count and the colours other
    // than the buttons' are not reset: a file that doesn't set them keeps what the state already
    // holds.
    langsel.langsel_list.clear();
    langsel.langsel_default_node = langsel.langsel_chosen_node = langsel.langsel_selected_node = -1;
    langsel.langsel_list_error = nullptr;
    std::memcpy(langsel.langsel_winRGB[LANGSEL_BUTTONS], gui_buttons_colour, sizeof gui_buttons_colour);
    // XML_PARSE_NONET forbids network fetches, and the other two options silence libxml2's own
    // messages, as set_error reports the failure. A document that is not well-formed also comes
    // back null and gives the same message as a missing file. The unique_ptr frees the tree on
    // every return below.
    xml_document document(xmlReadFile(file_name, nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
                          xmlFreeDoc);
    if (!document) {
        set_error("Can't open file.");
        return 0;
    }
    const xmlNode *root = xmlDocGetRootElement(document.get());
    if (root == nullptr) {
        set_error("Empty xml document.");
        return 0;
    }
    if (!named(root, "LANGUAGE_LIST")) {
        set_error("Not language list.");
        return 0;
    }
    // Other nodes are ignored, and the two known elements may come in any order.
    for (const xmlNode *node = root->children; node != nullptr; node = node->next) {
        if (named(node, "LANG"))
            read_lang(node);
        else if (named(node, "SETTINGS"))
            read_settings(node);
    }
    // The default must have a SAVE caption because caption_for falls back to it for entries
    // without their own. The d < 0 test comes first, as it guards the index.
    const int d = langsel.langsel_default_node;
    if (d < 0 || !langsel.langsel_list[static_cast<size_t>(d)].has_save) {
        langsel.langsel_default_node = -1;
        set_error("Invalid default language.");
        return 0;
    }
    // The default starts out as the choice, so the button works without a click on the list.
    langsel.langsel_chosen_node = d;
    return 1;
}

// ---- the windows ----

namespace {

constexpr uint32_t save_id = 100, quit_id = 101, scroll_id = 102;
constexpr int margin = 15;
constexpr int note_colour = c_grey1;
constexpr float note_rgb[3] = {0.9f, 0.9f, 0.9f};   // grey1, for the wrapped lines after the first
constexpr float small_zoom = 0.785f;
constexpr int error_lines = 6;
constexpr const char *error_explanation =
    "The language selection file langsel.xml could\nnot be read. Either click Save to accept the\n"
    "default language (English), or click Quit if\nyou wish to manually correct this error.\n\n"
    "The error message was:\n\n";

auto &ls = langsel;

// The pointer is valid only as long as the string it comes from is alive and unchanged.
const unsigned char *bytes(const std::string &text) { return reinterpret_cast<const unsigned char *>(text.c_str()); }
const unsigned char *bytes(const char *text) { return reinterpret_cast<const unsigned char *>(text); }

void draw_line_at(int x, int y, const std::string &text, font_cat cat, float zoom, const float *rgb, int max_lines = 1)
{
    draw_text(x, y, bytes(text), text.size(), cat, TDO_MAX_LINES, max_lines, TDO_FOREGROUND, static_cast<double>(rgb[0]),
              static_cast<double>(rgb[1]), static_cast<double>(rgb[2]), TDO_ZOOM, static_cast<double>(zoom), TDO_END);
}

// Pointers and references into the list, as entry_at, caption_for and note_for return them, are
// dead after this.
void free_entries()
{
    ls.langsel_list.clear();
    ls.langsel_default_node = ls.langsel_chosen_node = ls.langsel_selected_node = -1;
}

// The ids go back to -1 because the code here takes an id of 0 or more as a live widget. The list
// is left alone, so langsel_save can still look up the choice after this call.
void destroy_windows()
{
    ls.langsel_save_note_boxed.clear();
    destroy_window(ls.langsel_win);
    destroy_window(ls.langsel_rootwin);
    ls.langsel_win = ls.langsel_rootwin = ls.langsel_scroll_id = -1;
    ls.save_button_id = ls.quit_button_id = -1;
}

// Gives null for -1 and for an index past the end, so callers can pass the node indices without
// testing them.
const language_entry *entry_at(int index)
{
    return index >= 0 && static_cast<size_t>(index) < ls.langsel_list.size() ? &ls.langsel_list[static_cast<size_t>(index)]
                                                                             : nullptr;
}

// The null test takes the first entry even if its width is 0, so *widest is set whenever the list
// has an entry.
int widest_name(font_cat cat, float zoom, const language_entry **widest)
{
    int best = 0;
    for (const language_entry &e : ls.langsel_list) {
        const int w = get_buf_width_zoom(bytes(e.text), e.text.size(), cat, zoom);
        if (w > best || *widest == nullptr) {
            best = std::max(best, w);
            *widest = &e;
        }
    }
    return best;
}

int save_button_click(wl *, int, int, uint32_t flags)
{
    // A wheel event without one of these flags is left unhandled, so scrolling over the button
    // doesn't confirm the choice.
    if ((flags & (CLICK_LEFT | CLICK_MIDDLE | CLICK_RIGHT)) == 0)
        return 0;
    langsel_save();
    return 1;
}

int quit_button_click(wl *, int, int, uint32_t flags)
{
    if ((flags & (CLICK_LEFT | CLICK_MIDDLE | CLICK_RIGHT)) == 0)
        return 0;
    free_entries();
    destroy_windows();
    exit_now = 1;
    return 1;
}

int scroll_moved(wl *w, int, int, uint32_t)
{
    // The bar's position is the index of the first row shown; a negative one is cut to 0.
    ls.langsel_first_lang_line = std::max(0, vscrollbar_get_pos(w->window_id, w->id));
    return 1;
}

int scroll_dragged(wl *w, int, int, uint32_t, int, int) { return scroll_moved(w, 0, 0, 0); }

// The save button's caption and the note for an entry: its own, else the default entry's.
const char *caption_for(const language_entry *chosen)
{
    // The result points into an entry or to a literal, so it must be used before the list is
    // cleared. An entry with an empty SAVE keeps its empty caption.
    const language_entry *fallback = entry_at(ls.langsel_default_node);
    return chosen != nullptr && chosen->has_save     ? chosen->save.c_str()
           : fallback != nullptr && fallback->has_save ? fallback->save.c_str()
                                                       : "Save";
}

const std::string &note_for(const language_entry *chosen)
{
    // Static, so the returned reference stays valid when there is no entry at all.
    static const std::string none;
    const language_entry *fallback = entry_at(ls.langsel_default_node);
    return chosen != nullptr && !chosen->note.empty() ? chosen->note
           : fallback != nullptr                     ? fallback->note
           : chosen != nullptr                       ? chosen->note
                                                     : none;
}

std::string wrap_note(const std::string &note, int width)
{
    // The wrapped text can be longer than the note, so the buffer is too: 40 bytes of note get 96.
    // The vector starts zeroed, and the result is read back as a C string.
    std::vector<unsigned char> boxed(2 * note.size() + 16);
    put_small_colored_text_in_box_zoomed(note_colour, bytes(note), static_cast<int>(note.size()), width, boxed.data(),
                                         boxed.size(), ls.text_zoom);
    return reinterpret_cast<const char *>(boxed.data());
}

// Whether the note, wrapped for the width, keeps every word whole (the wrapper breaks inside a word only
// when the word is wider than the line) within the lines reserved for it.
bool note_fits(const std::string &note, int width)
{
    const std::string wrapped = wrap_note(note, width);
    // Counting starts at one line, and at index 1 to keep wrapped[i - 1] valid. A break after a
    // space, as in "one \rtwo", makes 2 lines; "on\re" is a cut word and fails at once. A newline
    // as the last character opens no further line.
    int lines = 1;
    for (size_t i = 1; i < wrapped.size(); ++i) {
        if (wrapped[i] == '\r' && wrapped[i - 1] != ' ')
            return false;
        if (wrapped[i] == '\r' || (wrapped[i] == '\n' && i + 1 < wrapped.size()))
            ++lines;
    }
    return lines <= ls.langsel_num_note_lines;
}

int button_width(window_info *win, const char *caption)
{
    // The width depends on the font and the zoom, so it is measured on a throwaway button that
    // takes save_id for a moment.
    button_add_extended(win->window_id, save_id, nullptr, 0, 0, 0, 0, 0, ls.text_zoom, caption);
    const int width = widget_get_width(win->window_id, save_id);
    widget_destroy(win->window_id, save_id);
    return width;
}

// The note sits beside the save button: with short names the window would leave it a column a few letters
// wide, so it widens, up to 80 % of the screen, until every entry's note fits beside its button.
int width_for_notes(window_info *win, int width)
{
    constexpr int step = 10;
    const int limit = static_cast<int>(0.8f * static_cast<float>(window_width));
    // With no lines reserved no note could fit, and the loop would widen the window to the limit
    // for nothing.
    if (ls.langsel_num_note_lines <= 0)
        return width;
    for (const language_entry &e : ls.langsel_list) {
        const std::string &note = note_for(&e);
        if (note.empty())
            continue;
        const int bw = button_width(win, caption_for(&e));
        // The width carries over from entry to entry, so later ones start from what earlier ones
        // needed. On a 1000 pixel screen the limit is 800: from 785 it can grow to 795 but not to
        // 805. The wrap width must stay the formula place_save_button uses.
        while (width + step <= limit && !note_fits(note, width - 2 * margin - bw))
            width += step;
    }
    return width;
}

// The caption and the note of the chosen entry (else the default's) on a new save button.
void place_save_button(window_info *win)
{
    // The button is made anew because its width follows the caption, and both its position and the
    // note's wrap width depend on that width.
    if (ls.save_button_id >= 0)
        widget_destroy(win->window_id, static_cast<uint32_t>(ls.save_button_id));
    const language_entry *chosen = entry_at(ls.langsel_chosen_node);
    const float *buttons = ls.langsel_winRGB[LANGSEL_BUTTONS];
    ls.save_button_id = static_cast<int>(
        button_add_extended(win->window_id, save_id, nullptr, 0, 0, 0, 0, 0, ls.text_zoom, caption_for(chosen)));
    widget_set_color(win->window_id, save_id, buttons[0], buttons[1], buttons[2]);
    widget_set_OnClick(win->window_id, save_id, save_button_click);
    const int bw = widget_get_width(win->window_id, save_id), bh = widget_get_height(win->window_id, save_id);
    // The right and bottom edges sit margin away from the window's. The clamp comes before the
    // cast, as a negative value would wrap to a large uint16_t.
    widget_move(win->window_id, save_id, static_cast<uint16_t>(std::max(0, ls.win_width - margin - bw)),
                static_cast<uint16_t>(std::max(0, ls.win_height - margin - bh)));
    const std::string &note = note_for(chosen);
    ls.langsel_save_note_boxed = note.empty() ? std::string() : wrap_note(note, ls.win_width - 2 * margin - bw);
    // Marks the choice as shown; without this the display handler would rebuild the button on
    // every frame.
    ls.shown_node = ls.langsel_chosen_node;
}

// Needs the final visible_lines and a win_width that already includes the bar. The last argument
// is the number of rows out of view: with 20 rows and 16 visible it is 4.
void add_scrollbar(window_info *win)
{
    const float *buttons = ls.langsel_winRGB[LANGSEL_BUTTONS];
    ls.langsel_scroll_id = static_cast<int>(vscrollbar_add_extended(
        win->window_id, scroll_id, nullptr, static_cast<uint16_t>(std::max(0, ls.win_width - ls.scroll_width)), margin,
        static_cast<uint16_t>(ls.scroll_width), static_cast<uint16_t>(ls.visible_lines * ls.line_step), 0, 1.0f, 0, 1,
        ls.num_lines - ls.visible_lines));
    widget_set_color(win->window_id, scroll_id, buttons[0], buttons[1], buttons[2]);
    widget_set_OnClick(win->window_id, scroll_id, scroll_moved);
    widget_set_OnDrag(win->window_id, scroll_id, scroll_dragged);
}

// Uses the screen size when the root window can't be found. A 400 pixel window in a 1024 pixel
// root goes to x = 312.
void centre_in_root(window_info *win)
{
    const window_info *root = window_from_id(ls.langsel_rootwin);
    const int w = root != nullptr ? root->len_x : window_width, h = root != nullptr ? root->len_y : window_height;
    move_window(win->window_id, ls.langsel_rootwin, 0, (w - ls.win_width) / 2, (h - ls.win_height) / 2);
    resize_window(win->window_id, ls.win_width, ls.win_height);
}

// The order matters: the font zoom, the row and note heights taken from it, the width, the height
// that decides on scrolling, and last the widgets, which are placed from the final size. It runs
// on the first frame and after the root window is resized, and it puts the list back at its top.
void lay_out_list(window_info *win)
{
    const float s = win->current_scale;
    const font_cat cat = win->font_category;
    ls.font_zoom = 1.5f * s;
    ls.langsel_first_lang_line = 0;
    ls.num_lines = static_cast<int>(ls.langsel_list.size());
    const language_entry *widest = nullptr;
    ls.max_width = widest_name(cat, ls.font_zoom, &widest);
    // A name wider than 80 % of the screen shrinks the font: on a 1000 pixel screen, a name 1000
    // pixels wide at zoom 1 gives 800 / 1000 = 0.8. The names are then measured again at the new
    // zoom.
    if (widest != nullptr && static_cast<float>(ls.max_width) > 0.8f * static_cast<float>(window_width)) {
        const int at_one = get_buf_width_zoom(bytes(widest->text), widest->text.size(), cat, 1.0f);
        ls.font_zoom = 0.8f * static_cast<float>(window_width) / static_cast<float>(std::max(1, at_one));
        ls.max_width = widest_name(cat, ls.font_zoom, &widest);
    }
    ls.text_zoom = ls.font_zoom * 2.0f / 3.0f;
    ls.note_height = get_line_height(cat, ls.text_zoom) * ls.langsel_num_note_lines;
    ls.scroll_width = static_cast<int>(20.0f * ls.text_zoom);
    ls.line_step = get_line_height(cat, ls.font_zoom) + 3;
    ls.win_width = width_for_notes(win, ls.max_width + 2 * margin);
    // Just the height is wanted, so the caption doesn't matter. Setting save_button_id to -1 then
    // tells place_save_button that there is no button to destroy.
    button_add_extended(win->window_id, save_id, nullptr, 0, 0, 0, 0, 0, ls.text_zoom, "Temp");
    const int button_height = widget_get_height(win->window_id, save_id);
    widget_destroy(win->window_id, save_id);
    ls.save_button_id = -1;
    // k is the part of the height outside the rows. When note_height is the larger of the two, the
    // note starts 30 pixels below visible_lines * line_step, which is 15 below the separator.
    const int k = static_cast<int>(std::max(ls.note_height, button_height) + 45);
    ls.win_height = ls.num_lines * ls.line_step + k;
    if (ls.langsel_scroll_id >= 0)
        widget_destroy(win->window_id, static_cast<uint32_t>(ls.langsel_scroll_id));
    ls.langsel_scroll_id = -1;
    const bool scrolling = static_cast<float>(ls.win_height) > 0.8f * static_cast<float>(window_height);
    ls.visible_lines = ls.num_lines;
    // For example, 20 rows of 30 pixels with k = 125 need 725, more than 80 % of a 768 pixel
    // screen (614.4). That leaves (614.4 - 125) / 30 = 16.3, so 16 rows and a height of 16 * 30 +
    // 125 = 605.
    if (scrolling) {
        ls.win_width += ls.scroll_width;
        ls.visible_lines = static_cast<int>((0.8f * static_cast<float>(window_height) - static_cast<float>(k)) /
                                            static_cast<float>(ls.line_step));
        // When k alone is more than 80 % of the screen, the count can come out negative.
        ls.visible_lines = std::max(0, ls.visible_lines);
        ls.win_height = ls.visible_lines * ls.line_step + k;
    }
    centre_in_root(win);
    ls.resize_langsel_win = 0;
    place_save_button(win);
    if (scrolling)
        add_scrollbar(win);
}

void draw_separator(const float *rgb, int y)
{
    // Texturing is off for the line, or the bound texture would tint it, and goes back on for the
    // text drawn next.
    glDisable(GL_TEXTURE_2D);
    glColor3f(rgb[0], rgb[1], rgb[2]);
    glBegin(GL_LINES);
    glVertex2i(margin, y);
    glVertex2i(margin + ls.max_width, y);
    glEnd();
    glEnable(GL_TEXTURE_2D);
}

// A row's top and bottom edges are excluded, as in click_langsel_handler, so a click picks the row
// that is highlighted.
bool pointer_on_line(const window_info *win, int top)
{
    const int y = mouse_y - win->cur_y, x = mouse_x - win->cur_x;
    return y > top && y < top + ls.line_step && x >= margin && x <= margin + ls.max_width;
}

int display_list_handler(window_info *win)
{
    // A full relayout places the button too, hence the else. Both come before the drawing, so this
    // frame already uses the new positions.
    if (ls.resize_langsel_win)
        lay_out_list(win);
    else if (ls.langsel_chosen_node != ls.shown_node)
        place_save_button(win);
    if (!ls.langsel_save_note_boxed.empty())
        draw_line_at(margin, ls.win_height - ls.note_height - margin, ls.langsel_save_note_boxed, win->font_category,
                     small_zoom * ls.text_zoom, note_rgb, ls.langsel_num_note_lines);
    draw_separator(ls.langsel_winRGB[LANGSEL_BUTTONS], ls.visible_lines * ls.line_step + margin);
    // Found again on each frame. The chosen row is tested before the pointer, so it keeps its
    // colour under the mouse and leaves this at -1.
    ls.langsel_selected_node = -1;
    for (int i = 0; i < ls.visible_lines; ++i) {
        const int index = ls.langsel_first_lang_line + i;
        const language_entry *e = entry_at(index);
        if (e == nullptr)
            break;
        const int top = margin + i * ls.line_step;
        langsel_colour colour = LANGSEL_TEXT;
        if (index == ls.langsel_chosen_node) {
            colour = LANGSEL_CHOSEN;
        } else if (pointer_on_line(win, top)) {
            colour = LANGSEL_HIGHLIGHT;
            ls.langsel_selected_node = index;
        }
        draw_line_at(margin, top, e->text, win->font_category, ls.font_zoom, ls.langsel_winRGB[colour]);
    }
    return 1;
}

// Measures the lines one by one. An empty line has length 0, and the step over its newline still
// moves the loop on.
int error_text_width(float zoom, font_cat cat)
{
    int widest = 0;
    for (const char *line = error_explanation; *line != '\0';) {
        const char *end = std::strchr(line, '\n');
        const size_t length = end != nullptr ? static_cast<size_t>(end - line) : std::strlen(line);
        widest = std::max(widest, get_buf_width_zoom(bytes(line), length, cat, zoom));
        line += length + (end != nullptr ? 1 : 0);
    }
    return widest;
}

void lay_out_error(window_info *win)
{
    const float s = win->current_scale;
    const int sep = static_cast<int>(10.0f * s + 0.5f);
    const float *buttons = ls.langsel_winRGB[LANGSEL_BUTTONS];
    ls.save_button_id = static_cast<int>(button_add_extended(win->window_id, save_id, nullptr, 0, 0, 0, 0, 0, s, "Save"));
    ls.quit_button_id = static_cast<int>(button_add_extended(win->window_id, quit_id, nullptr, 0, 0, 0, 0, 0, s, "Quit"));
    for (uint32_t id : {save_id, quit_id}) {
        widget_set_color(win->window_id, id, buttons[0], buttons[1], buttons[2]);
    }
    widget_set_OnClick(win->window_id, save_id, save_button_click);
    widget_set_OnClick(win->window_id, quit_id, quit_button_click);
    const float zoom = small_zoom * s;
    // One line more than the explanation takes, for the error message drawn below it.
    const int text_height = (error_lines + 1) * get_line_height(win->font_category, zoom);
    const int button_height = widget_get_height(win->window_id, save_id);
    ls.win_width = error_text_width(zoom, win->font_category) + 2 * sep;
    // The three gaps are above the text, between text and buttons, and below the buttons. Across,
    // with sep = 10 and a Save button 60 wide, Quit starts at 60 + 20 = 80.
    ls.win_height = text_height + button_height + 3 * sep;
    const int y = ls.win_height - sep - button_height;
    widget_move(win->window_id, save_id, static_cast<uint16_t>(sep), static_cast<uint16_t>(std::max(0, y)));
    widget_move(win->window_id, quit_id, static_cast<uint16_t>(widget_get_width(win->window_id, save_id) + 2 * sep),
                static_cast<uint16_t>(std::max(0, y)));
    centre_in_root(win);
    ls.error_laid_out = 1;
}

int display_error_handler(window_info *win)
{
    // The first call makes the buttons and sizes the window but draws no text; that starts with
    // the next frame.
    if (!ls.error_laid_out) {
        lay_out_error(win);
        return 1;
    }
    const float s = win->current_scale;
    // sep and zoom must be computed as in lay_out_error, or the text no longer matches the window
    // sized for it.
    const int sep = static_cast<int>(10.0f * s + 0.5f);
    const float zoom = small_zoom * s;
    const float white[3] = {1.0f, 1.0f, 1.0f};
    draw_line_at(sep, sep, error_explanation, win->font_category, zoom, white, error_lines);
    const char *error = ls.langsel_list_error != nullptr ? ls.langsel_list_error : "Unknown error";
    draw_line_at(sep, sep + error_lines * get_line_height(win->font_category, zoom), error, win->font_category, zoom,
                 white);
    return 1;
}

int click_langsel_handler(window_info *win, int mx, int my, uint32_t flags)
{
    // The wheel moves the bar here, but its position is copied to langsel_first_lang_line at the
    // end, so the row lookup between still uses the offset the rows were drawn with.
    if (ls.langsel_scroll_id >= 0) {
        if (flags & CLICK_WHEEL_UP)
            vscrollbar_scroll_up(win->window_id, static_cast<uint32_t>(ls.langsel_scroll_id));
        else if (flags & CLICK_WHEEL_DOWN)
            vscrollbar_scroll_down(win->window_id, static_cast<uint32_t>(ls.langsel_scroll_id));
    }
    // The error window has this handler as well. While line_step is 0, as before any list layout,
    // the test ignores the click and prevents a division by zero.
    if ((flags & (CLICK_LEFT | CLICK_MIDDLE | CLICK_RIGHT)) != 0 && ls.line_step > 0 && mx >= margin &&
        mx <= margin + ls.max_width && my > margin) {
        // With margin 15 and line_step 30, my = 50 gives row 1 with top 45 and is taken; my = 45
        // gives the same row but lies on its edge and is ignored.
        const int row = (my - margin) / ls.line_step;
        const int top = margin + row * ls.line_step;
        if (row < ls.visible_lines && my > top && entry_at(ls.langsel_first_lang_line + row) != nullptr) {
            ls.langsel_chosen_node = ls.langsel_first_lang_line + row;
            play_ui_sound("Button Click");
        }
    }
    if (ls.langsel_scroll_id >= 0)
        ls.langsel_first_lang_line =
            std::max(0, vscrollbar_get_pos(win->window_id, static_cast<uint32_t>(ls.langsel_scroll_id)));
    return 1;
}

int keypress_langsel_handler(window_info *win, int, int, uint32_t key_code, uint32_t, uint16_t key_mod)
{
    if (check_quit_or_fullscreen(key_code, key_mod))
        return 1;
    if (key_event_matches(K_OPAQUEWIN, key_code, key_mod)) {
        win->opaque = win->opaque ? 0 : 1;
        return 1;
    }
    return 0;
}

int display_root_handler(window_info *)
{
    const texture_handle picture = load_texture_cached("textures/login_back.dds", TEXTURE_KIND_IMAGE);
    if (picture != TEXTURE_HANDLE_NONE)
        draw_console_pic(picture);
    return 1;
}

int resize_root_handler(window_info *, int width, int height)
{
    // Recentres at once with the size still in use. The flag makes the list compute a new layout
    // on its next frame; the error window doesn't read it and keeps its size.
    if (window_info *win = window_from_id(ls.langsel_win); win != nullptr)
        move_window(win->window_id, ls.langsel_rootwin, 0, (width - ls.win_width) / 2, (height - ls.win_height) / 2);
    ls.resize_langsel_win = 1;
    return 1;
}

} // namespace

int display_langsel_win()
{
    const bool usable = read_langsel_file("languages/langsel.xml") != 0;
    // Set after the read, so these values replace a BUTTONS attribute from the file.
    ls.langsel_winRGB[LANGSEL_BUTTONS][0] = gui_buttons_colour[0];
    ls.langsel_winRGB[LANGSEL_BUTTONS][1] = gui_buttons_colour[1];
    ls.langsel_winRGB[LANGSEL_BUTTONS][2] = gui_buttons_colour[2];
    // The state outlives the windows, so these are reset to make the new window lay itself out.
    // The -2 differs from any index and from the -1 of no choice.
    ls.resize_langsel_win = 1;
    ls.error_laid_out = 0;
    ls.shown_node = -2;
    ls.langsel_rootwin = create_window("", -1, 0, 0, 0, window_width, window_height, WINDOW_ROOT);
    set_window_handlers(ls.langsel_rootwin, {.display = display_root_handler, .resize = resize_root_handler});
    constexpr uint32_t flags = WINDOW_SHOW_NAME | WINDOW_SHOW | WINDOW_DRAGGABLE | WINDOW_USE_BACKGROUND |
                               WINDOW_USE_BORDER | WINDOW_USE_UI_SCALE | WINDOW_ALPHA_BORDER | WINDOW_SWITCHABLE_OPAQUE;
    // A provisional size: the first display call sets the real one and centres the window again.
    ls.win_width = 400;
    ls.win_height = 246;
    ls.langsel_win = create_window("", ls.langsel_rootwin, 0, (window_width - 400) / 2,
                                   static_cast<int>((window_height - 246.91358024691357) * 0.5), 400, 246, flags);
    set_window_handlers(ls.langsel_win, {
        .display = usable ? display_list_handler : display_error_handler,
        .click = click_langsel_handler,
        .keypress = keypress_langsel_handler,
    });
    show_window(ls.langsel_rootwin);
    show_window(ls.langsel_win);
    return 1;
}

void langsel_save()
{
    destroy_windows();
    const language_entry *chosen = entry_at(ls.langsel_chosen_node);
    // A copy, so it stays valid whatever happens to the list or to lang. With no entry chosen, as
    // after a failed read, it is the running language and no restart follows.
    const std::string code = chosen != nullptr ? chosen->code : std::string(lang);
    // Compares with lang as it is before the change_language call below.
    if (code != lang) {
        restart_required = 1;
        exit_now = 1;
    } else if (has_accepted) {
        show_window(opening_root_win);
        show_hud_windows();
        if (is_disconnected())
            connect_to_server();
    } else {
        create_rules_root_window(window_width, window_height, opening_root_win, 15);
        show_window(rules_root_win);
    }
    change_language(code.c_str());
    free_entries();
    have_saved_langsel = 1;
}
