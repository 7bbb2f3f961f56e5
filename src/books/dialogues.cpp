// The NPC dialogue window: what the server's NPC_TEXT, NPC_RESPONSES and SEND_NPC_INFO carry, drawn as
// portrait, text, answers and a bottom line ("[copy]", "[repeat]", the name, "[close]"), with the answer
// ring, the key choice, the copy, the map mark and the NPCs whose text also goes to the console.
#include "books/dialogues.h"

#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <vector>

#include "chat/filter.h"
#include "core/asc.h"
#include "core/loop_state.h"
#include "core/misc.h"
#include "core/player_files.h"
#include "core/print_sink.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "items/items.h"
#include "net/connection.h"
#include "net/protocol.h"
#include "render/gl_init.h"
#include "options/translate.h"
#include "render/image.h"
#include "render/textures.h"
#include "ui/context_menu.h"
#include "ui/font.h"
#include "ui/paste.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "ui/ui_hooks.h"
#include "world/map.h"
#include "world/marks.h"

// Server messages fill shared state here, and window handlers draw it and act on it. set_npc_info
// stores the name and portrait, display_dialogue the text, and build_response_entries the answers;
// the name has to come before the text, because display_dialogue looks up the console setting by
// npc_name. These functions mostly raise flags, and display_dialogue_handler does the work at the
// next draw: placing answers, binding menus, writing to the console. An answer picked by click,
// key, "[repeat]" or its menu goes out through send_response, which also files it in
// saved_responses.
dialogue_response dialogue_responces[MAX_RESPONSES];
saved_response_ring saved_responses;

int dialogue_copy_excludes_responses = 0;
int dialogue_copy_excludes_newlines = 0;

// Option variables; registration sets them to their defaults again.
int use_keypress_dialogue_boxes = 0;
int use_full_dialogue_window = 0;
// Must contain "%s", or npc_mark_text returns an empty string and no mark is made.
char npc_mark_str[26] = "%s (npc)";

char npc_name[26] = "";
// Sheet 0, third row, first column: 8 / 16 is 0, 8 / 4 is 2 and 8 % 4 is 0.
int cur_portrait = 8;
char dialogue_string[2048] = "";

namespace {

constexpr uint32_t dialogue_flags = WINDOW_TITLE_BAR | WINDOW_SHOW_NAME | WINDOW_SHOW | WINDOW_DRAGGABLE |
                                    WINDOW_USE_BACKGROUND | WINDOW_USE_BORDER | WINDOW_USE_UI_SCALE |
                                    WINDOW_ALPHA_BORDER | WINDOW_SWITCHABLE_OPAQUE;
// Pins the combined value, so a changed flag constant stops the build instead of quietly altering
// the window.
static_assert(dialogue_flags == 0x6e33);
// Each sheet holds 4 by 4 portraits, so 16 sheets cover 0 to 255, which is every value the
// portrait byte of SEND_NPC_INFO can have.
constexpr int portrait_sheets = 16;
constexpr size_t console_text_size = 3070, copy_text_size = 3072;

// An entry switched off stays in the list for the session but is left out when the file is
// written, so it is gone after the next read.
struct npc_log_entry {
    std::string name;
    bool enabled;
};

// Holds what the handlers pass to each other between events and draws. The pixel measures come
// from ui_scale_dialogue_handler, except the name's position and width, which are worked out at
// each draw.
struct dialogue_state {
    std::vector<npc_log_entry> text_log;
    // Tells a list not yet read from one that was read and found empty, so a missing file is not
    // tried again for each text.
    bool text_log_read = false;
    // The setting for the current NPC only. It is an int because a menu checkbox is bound to its
    // address; the lasting value is the entry in text_log.
    int text_log_enabled = 0;
    bool new_text_to_log = false;
    // Asks the next draw to bind the bottom line's menu regions again. A resize sets it too, not
    // just a new text.
    bool new_dialogue = false;
    bool recalc_option_positions = false;
    // Raised by the mouseover handler and dropped after each draw, so the letters vanish once the
    // pointer stops reporting over the window.
    bool show_keypress_letters = false;
    bool shown_keypress_letters = false;   // as at the last answer layout
    bool done_auto_storage_select = false;
    bool highlight_repeat = false, highlight_copy = false, highlight_close = false, mouse_over_name = false;
    // SDL tick counts up to which "[repeat]" and "[copy]" keep their pressed colour.
    uint32_t repeat_end_highlight_time = 0, copy_end_highlight_time = 0;
    int char_size = 64, char_frame_size = 66, border_x_space = 0, border_y_space = 0, bot_line_height = 0;
    int response_y_offset = 0, npc_name_width = 0, npc_name_x_start = 0;
    int copy_pos_x = 0, repeat_pos_x = 0, close_pos_x = 0;
    int copy_str_width = 0, repeat_str_width = 0, close_str_width = 0;
    size_t cm_npcname_id = CM_INIT_VALUE, cm_dialog_copy_id = CM_INIT_VALUE, cm_dialog_repeat_id = CM_INIT_VALUE;
    texture_handle portraits_tex[portrait_sheets] = {};
};
dialogue_state d = {};

// Low byte first: the bytes 0x34 0x12 give 0x1234.
uint16_t get_u16(const unsigned char *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Halves go up, towards positive infinity: 2.5 gives 3, and -2.5 gives -2.
int round_half_up(float value) { return static_cast<int>(std::floor(value + 0.5f)); }

// Measures at the small scale, the same zoom the text is drawn with, so that click areas match
// what is seen.
int width_of(const window_info *win, const char *text)
{
    return get_buf_width_zoom(reinterpret_cast<const unsigned char *>(text), std::strlen(text), win->font_category,
                              win->current_scale_small);
}

void draw_dialogue_text(int x, int y, const char *text, size_t len, float zoom, int max_lines, float r, float g,
                        float b)
{
    draw_text(x, y, reinterpret_cast<const unsigned char *>(text), len, UI_FONT, TDO_ZOOM, static_cast<double>(zoom),
              TDO_MAX_LINES, max_lines, TDO_FOREGROUND, static_cast<double>(r), static_cast<double>(g),
              static_cast<double>(b), TDO_END);
}

std::string npc_log_file() { return std::string(get_path_config()) + "npc_log_list.txt"; }

// The flag is set before the file is opened, so a failed open counts as an empty list.
void read_npc_log()
{
    d.text_log_read = true;
    std::ifstream in(npc_log_file(), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // The binary stream keeps the carriage return of a CRLF file, and "Bob\r" would never
        // equal the NPC's name.
        line = line.substr(0, line.find_first_of("\r\n"));
        // npc_name has room for 25 characters, so a longer line could not match any NPC.
        if (!line.empty() && line.size() <= 25)
            d.text_log.push_back({line, true});
    }
}

// A file that cannot be written leaves the log in memory.
void write_npc_log()
{
    std::string text;
    // The whole file is built anew from the enabled entries, one name to a line, which is the form
    // read_npc_log expects.
    for (const npc_log_entry &entry : d.text_log)
        if (entry.enabled)
            text += entry.name + '\n';
    if (replace_file_contents(npc_log_file(), text) != 0)
        log_error(__FILE__, __LINE__, "%s: %s \"%s\": %s", reg_error_str, file_write_error_str, npc_log_file().c_str(),
                  std::strerror(errno));
}

// The pointer goes into the vector, so it must not be kept across a push_back or clear. Names
// match exactly, including case.
npc_log_entry *logged_npc(const char *name)
{
    for (npc_log_entry &entry : d.text_log)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

// The text without carriage returns, byte 127, colour codes and (when asked) line feeds.
std::string stripped_text(bool remove_newlines, size_t limit)
{
    std::string out;
    // The limit counts characters kept, not characters read, so stripped bytes use up none of it.
    for (const char *p = dialogue_string; *p != '\0' && out.size() < limit; ++p) {
        // Without the cast, bytes above 127 could reach the colour test as negative numbers where
        // char is signed.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\r' || is_colour_code(c) || (remove_newlines && c == '\n'))
            continue;
        out += static_cast<char>(c);
    }
    return out;
}

void write_text_to_console()
{
    std::string line = std::string(npc_name) + ": " + static_cast<char>(133);
    // Line feeds are dropped here whatever the copy options say, so the text goes out as one
    // message.
    line += stripped_text(true, console_text_size);
    print_to_player(c_blue1, CHAT_SERVER, reinterpret_cast<const unsigned char *>(line.c_str()),
                    static_cast<int>(line.size()));
}

void do_copy()
{
    d.copy_end_highlight_time = SDL_GetTicks() + 500;
    copy_to_clipboard(dialogue_copy_text().c_str());
    play_ui_sound("Button Click");
}

// Does nothing until an answer has been saved. Sending it again leaves `cur` where it is, since
// save_response finds the same id in the ring.
void repeat_current()
{
    if (!saved_responses.init)
        return;
    send_response(window_from_id(dialogue_window_id()), &saved_responses.slots[saved_responses.cur]);
    d.repeat_end_highlight_time = SDL_GetTicks() + 500;
    play_ui_sound("Button Click");
}

// Lists the answers from newest to oldest, so menu option n is the answer n steps back from `top`.
// cm_dialogue_repeat_handler counts the same way, and the two must stay in step.
void rebuild_repeat_menu()
{
    cm_set(d.cm_dialog_repeat_id, "", nullptr);
    if (!saved_responses.init)
        return;
    for (int k = 0; k < MAX_SAVED_RESPONSES; ++k) {
        // Adding the ring size first keeps the remainder from going negative: with top 1 and k 3,
        // (1 - 3 + 8) % 8 is slot 6.
        const int slot = (saved_responses.top - k + MAX_SAVED_RESPONSES) % MAX_SAVED_RESPONSES;
        cm_add(d.cm_dialog_repeat_id, saved_responses.slots[slot].text, nullptr);
        if (slot == saved_responses.bot)
            break;
    }
}

// The slots keep their old contents; `init` at 0 is what makes them count as empty. The "--" line
// is a placeholder, and the menu handler ignores a click on it for the same reason.
void forget_saved_responses()
{
    saved_responses.init = 0;
    saved_responses.top = saved_responses.bot = saved_responses.cur = 0;
    cm_set(d.cm_dialog_repeat_id, "--\n", nullptr);
}

// Files an answer once: a known id only moves `cur`, while a new one becomes the newest and may
// push out the oldest. Ids are compared without the actor, as build_response_entries empties the
// ring when answers for another actor arrive.
void save_response(const dialogue_response &response)
{
    saved_response_ring &ring = saved_responses;
    if (!ring.init) {
        ring.top = ring.bot = ring.cur = 0;
        ring.slots[0] = response;
        ring.init = 1;
        rebuild_repeat_menu();
        return;
    }
    // Searches from `top` back to `bot`; the bound on k ends the walk after one full round in any
    // case.
    for (int k = 0, slot = ring.top;; ++k, slot = (slot + MAX_SAVED_RESPONSES - 1) % MAX_SAVED_RESPONSES) {
        if (ring.slots[slot].response_id == response.response_id) {
            // The order of the ring is unchanged, so the menu needs no rebuilding.
            ring.cur = slot;
            return;
        }
        if (slot == ring.bot || k == MAX_SAVED_RESPONSES - 1)
            break;
    }
    ring.top = (ring.top + 1) % MAX_SAVED_RESPONSES;
    // A full ring gives up its oldest answer: with top 7 and bot 0, the new answer goes to slot 0
    // and bot moves to 1.
    if (ring.top == ring.bot)
        ring.bot = (ring.bot + 1) % MAX_SAVED_RESPONSES;
    ring.slots[ring.top] = response;
    ring.cur = ring.top;
    rebuild_repeat_menu();
}

// Turns the menu line back into a slot: option 2 with top 0 is slot 6. The answer chosen also
// becomes the one "[repeat]" gives next, because save_response moves `cur` to it.
int cm_dialogue_repeat_handler(window_info *win, int, int, int, int option)
{
    if (!saved_responses.init || option < 0 || option > 7)
        return 0;
    const int slot = (saved_responses.top - option + MAX_SAVED_RESPONSES) % MAX_SAVED_RESPONSES;
    send_response(win, &saved_responses.slots[slot]);
    return 1;
}

void set_npc_map_mark()
{
    const std::string mark = npc_mark_text(npc_mark_str, npc_name);
    if (mark.empty()) {
        print_to_player(c_red1, CHAT_SERVER, reinterpret_cast<const unsigned char *>(invalidnpcmark_str), -1);
        return;
    }
    // The mark commands take a writable, terminated buffer, which the const string cannot give;
    // the length passed leaves the terminator out.
    std::vector<char> text(mark.begin(), mark.end());
    text.push_back('\0');
    command_unmark_special(text.data(), static_cast<int>(mark.size()), 0);
    command_mark(text.data(), static_cast<int>(mark.size()));
}

// Reads text_log_enabled as the value just chosen in the menu, and brings the list and the file
// into line with it. Switching on also writes the text now shown, without waiting for the next
// one. An NPC without a name is not added to the list.
void npc_text_to_console_changed()
{
    if (npc_log_entry *entry = logged_npc(npc_name)) {
        entry->enabled = d.text_log_enabled != 0;
        if (d.text_log_enabled)
            write_text_to_console();
    } else if (d.text_log_enabled) {
        write_text_to_console();
        if (npc_name[0] != '\0')
            d.text_log.push_back({npc_name, true});
    }
    write_npc_log();
}

int cm_npcname_handler(window_info *, int, int, int, int option)
{
    switch (option) {
    case 0: copy_to_clipboard(npc_name); break;
    case 1:
        // set_npc_map_mark returns nothing, so the mark text is tried here first. When it cannot
        // be made, the call only prints the error and the option reports 0.
        if (npc_mark_text(npc_mark_str, npc_name).empty()) {
            set_npc_map_mark();
            return 0;
        }
        set_npc_map_mark();
        break;
    // The checkbox line that create_dialogue_menus binds to text_log_enabled.
    case 2: npc_text_to_console_changed(); break;
    default: return 0;
    }
    return 1;
}

// Works out every fixed measure from the window's scales, wraps the text and sets the window's
// size. It has to run after each change of dialogue_string, since the line breaks are placed in
// that buffer. At scale 1 the portrait is 64 pixels in a frame of 66, and the window is 560 + 66 +
// two borders wide and 220 high.
int ui_scale_dialogue_handler(window_info *win)
{
    const float s = win->current_scale;
    const float small = win->current_scale_small;
    const int text_width = round_half_up(560 * s);
    reset_soft_breaks(reinterpret_cast<unsigned char *>(dialogue_string),
                      static_cast<int>(std::strlen(dialogue_string)), sizeof dialogue_string, win->font_category,
                      small, text_width, nullptr, nullptr);
    const int line = win->small_font_len_y;
    d.char_size = round_half_up(64 * s);
    d.char_frame_size = d.char_size + 2;
    d.border_x_space = round_half_up(get_max_char_width_zoom(win->font_category, small) * s);
    d.border_y_space = round_half_up(5 * s);
    d.copy_pos_x = d.border_x_space;
    d.bot_line_height = d.border_y_space + line;
    // The text is drawn with at most nine lines, so the answers start below the ninth, with a
    // border's space above and below the text.
    d.response_y_offset = 9 * line + 2 * d.border_y_space;
    d.copy_str_width = width_of(win, dialogue_copy_str);
    d.close_str_width = width_of(win, close_str);
    d.repeat_str_width = width_of(win, dialogue_repeat_str);
    const int width = text_width + d.char_frame_size + 2 * d.border_x_space;
    d.close_pos_x = width - d.close_str_width - d.border_x_space;
    d.repeat_pos_x = d.copy_pos_x + d.copy_str_width + 2 * d.border_x_space;
    // Goes back to the base height; draw_responses makes the window taller again if the answers
    // need it.
    resize_window(win->window_id, width, round_half_up(220 * s));
    d.new_dialogue = d.recalc_option_positions = true;
    return 1;
}

// Only a change to the font category this window uses affects its measures.
int change_dialogue_font_handler(window_info *win, font_cat cat)
{
    if (cat != win->font_category)
        return 0;
    ui_scale_dialogue_handler(win);
    return 1;
}

// Places the answers in rows from left to right, stopping at the first unused slot, since slots
// are filled without gaps. With a window 646 wide, borders of 10 and a widest character of 10, the
// limit is 626: a first answer 300 wide runs from x 10, the next would start at 330 and end at
// 630, so it moves to a new row.
void lay_out_responses(const window_info *win)
{
    const float small = win->current_scale_small;
    const int widest = get_max_char_width_zoom(win->font_category, small);
    // Room for the key, the bracket and the space, as in "A] ". Only the first 36 answers have a
    // key.
    const int prefix = d.show_keypress_letters ? 3 * widest : 0;
    int x = d.border_x_space, y = d.response_y_offset;
    for (int i = 0; i < MAX_RESPONSES && dialogue_responces[i].in_use; ++i) {
        dialogue_response &r = dialogue_responces[i];
        const int width = width_of(win, r.text) + (i < 36 ? prefix : 0);
        if (x + width > win->len_x - 2 * d.border_x_space) {
            y += win->small_font_len_y;
            x = d.border_x_space;
        }
        r.pos_x = x;
        r.pos_y = y;
        r.width = width;
        x += width + 2 * widest;
    }
    // Remembered so that the next draw lays the answers out again only when the letters appear or
    // go away.
    d.shown_keypress_letters = d.show_keypress_letters;
    d.recalc_option_positions = false;
}

// Makes one attempt each time done_auto_storage_select has been cleared, whether or not an answer
// matches. The display handler clears it when it deals with new_dialogue.
void auto_select_storage()
{
    if (!auto_select_storage_option || d.done_auto_storage_select)
        return;
    // The answer's whole text has to equal open_storage_str, so a difference in wording or case
    // means no automatic choice.
    for (int i = 0; i < MAX_RESPONSES && dialogue_responces[i].in_use; ++i)
        if (std::strcmp(dialogue_responces[i].text, open_storage_str) == 0) {
            send_response(window_from_id(dialogue_window_id()), &dialogue_responces[i]);
            break;
        }
    d.done_auto_storage_select = true;
}

void draw_portrait()
{
    glDisable(GL_TEXTURE_2D);
    glColor3f(0.0f, 1.0f, 1.0f);
    glBegin(GL_LINE_LOOP);
    glVertex2i(0, 0);
    glVertex2i(d.char_frame_size, 0);
    glVertex2i(d.char_frame_size, d.char_frame_size);
    glVertex2i(0, d.char_frame_size);
    glEnd();
    // Has to come before the early return, or the text drawn afterwards would be left without
    // texturing.
    glEnable(GL_TEXTURE_2D);
    // A portrait out of range, such as -1, leaves just the empty frame.
    if (cur_portrait < 0 || cur_portrait / 16 >= portrait_sheets)
        return;
    bind_texture(d.portraits_tex[cur_portrait / 16]);
    // Each portrait is a quarter of the sheet wide and high. Portrait 21 is on sheet 1, at column
    // 1 (21 % 4) and row 1 (5 / 4), so u and v are both 0.25.
    const float u = static_cast<float>(cur_portrait % 4) * 0.25f;
    const float v = static_cast<float>((cur_portrait % 16) / 4) * 0.25f;
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(u, v);
    glVertex2i(1, 1);
    glTexCoord2f(u, v + 0.25f);
    glVertex2i(1, d.char_size + 1);
    glTexCoord2f(u + 0.25f, v + 0.25f);
    glVertex2i(d.char_size + 1, d.char_size + 1);
    glTexCoord2f(u + 0.25f, v);
    glVertex2i(d.char_size + 1, 1);
    glEnd();
}

void draw_responses(const window_info *win, float zoom)
{
    int last_y = -1;
    for (int i = 0; i < MAX_RESPONSES && dialogue_responces[i].in_use; ++i) {
        const dialogue_response &r = dialogue_responces[i];
        char shown[128];
        if (d.show_keypress_letters && i < 36) {
            // Slots 0 to 8 show 1 to 9, slot 9 shows 0, and slots 10 to 35 show A to Z.
            // response_for_key is the reverse and must change with it.
            const char key = i < 9 ? static_cast<char>('1' + i) : i == 9 ? '0' : static_cast<char>('A' + i - 10);
            safe_snprintf(shown, sizeof shown, "%c] %s", key, r.text);
        } else {
            safe_strncpy(shown, r.text, sizeof shown);
        }
        draw_dialogue_text(r.pos_x, r.pos_y, shown, std::strlen(shown), zoom, 1, 1.0f, r.mouse_over ? 0.5f : 1.0f,
                           0.0f);
        last_y = r.pos_y;
    }
    // Keeps three lines free from the top of the last row, so the answers stay clear of the bottom
    // line. With last_y 190 and lines of 18, 244 does not fit in 220 and the height becomes 245;
    // the extra pixel makes the test fail at the next draw. last_y stays -1 when there are no
    // answers.
    if (last_y >= 0 && last_y + 3 * win->small_font_len_y >= win->len_y) {
        resize_window(win->window_id, win->len_x, last_y + 3 * win->small_font_len_y + 1);
        // The bottom line has moved with the height, so its menu regions must be bound again.
        d.new_dialogue = true;
    }
}

void draw_bottom_line(const window_info *win, float zoom)
{
    const int y = win->len_y - d.bot_line_height;
    const uint32_t now = SDL_GetTicks();
    draw_dialogue_text(d.npc_name_x_start, y, npc_name, std::strlen(npc_name), zoom, 1, 1.0f, 1.0f, 1.0f);
    const float close_g = d.highlight_close ? 0.5f : 1.0f, close_b = d.highlight_close ? 0.0f : 1.0f;
    draw_dialogue_text(d.close_pos_x, y, close_str, std::strlen(close_str), zoom, 1, 1.0f, close_g, close_b);
    // The pressed colour wins over the hover colour for as long as it lasts.
    if (now < d.copy_end_highlight_time)
        draw_dialogue_text(d.copy_pos_x, y, dialogue_copy_str, std::strlen(dialogue_copy_str), zoom, 1, 1.0f, 0.25f, 0.0f);
    else
        draw_dialogue_text(d.copy_pos_x, y, dialogue_copy_str, std::strlen(dialogue_copy_str), zoom, 1, 1.0f,
                           d.highlight_copy ? 0.5f : 1.0f, d.highlight_copy ? 0.0f : 1.0f);
    const size_t len = std::strlen(dialogue_repeat_str);
    // Grey shows that there is nothing to repeat yet.
    if (!saved_responses.init)
        draw_dialogue_text(d.repeat_pos_x, y, dialogue_repeat_str, len, zoom, 1, 0.5f, 0.5f, 0.5f);
    else if (now < d.repeat_end_highlight_time)
        draw_dialogue_text(d.repeat_pos_x, y, dialogue_repeat_str, len, zoom, 1, 1.0f, 0.25f, 0.0f);
    else
        draw_dialogue_text(d.repeat_pos_x, y, dialogue_repeat_str, len, zoom, 1, 1.0f,
                           d.highlight_repeat ? 0.5f : 1.0f, d.highlight_repeat ? 0.0f : 1.0f);
}

// Relies on the name's position and width worked out earlier in the same draw. Old regions are
// removed first, or they would remain at the place the bottom line had before a resize.
void bind_bottom_line_menus(const window_info *win)
{
    const int y = win->len_y - d.bot_line_height;
    const int line = win->small_font_len_y;
    cm_remove_regions(win->window_id);
    cm_add_region(d.cm_npcname_id, win->window_id, d.npc_name_x_start, y, d.npc_name_width, line);
    cm_add_region(d.cm_dialog_copy_id, win->window_id, d.copy_pos_x, y, d.copy_str_width, line);
    cm_add_region(d.cm_dialog_repeat_id, win->window_id, d.repeat_pos_x, y, d.repeat_str_width, line);
}

// Order matters here: answers are placed before they are drawn, hover flags are dropped only after
// drawing, and new_dialogue comes last so that a resize made by draw_responses is dealt with in
// the same pass.
int display_dialogue_handler(window_info *win)
{
    const float zoom = win->current_scale_small;
    auto_select_storage();
    if (d.show_keypress_letters != d.shown_keypress_letters || d.recalc_option_positions)
        lay_out_responses(win);
    // Measured at each draw because set_npc_info changes the name without raising a flag.
    d.npc_name_width = width_of(win, npc_name);
    d.npc_name_x_start = (win->len_x - d.npc_name_width) / 2;
    draw_portrait();
    draw_dialogue_text(d.border_x_space + d.char_frame_size, d.border_y_space, dialogue_string,
                       std::strlen(dialogue_string), zoom, 9, 1.0f, 1.0f, 1.0f);
    draw_responses(win, zoom);
    draw_bottom_line(win, zoom);
    if (show_help_text && (d.highlight_repeat || d.highlight_copy || d.mouse_over_name))
        draw_text(0, win->len_y + 10, reinterpret_cast<const unsigned char *>(cm_help_options_str),
                  std::strlen(cm_help_options_str), UI_FONT, TDO_HELP, 1, TDO_FOREGROUND, 1.0, 1.0, 1.0, TDO_ZOOM,
                  static_cast<double>(zoom), TDO_MAX_WIDTH, window_width - 80, TDO_END);
    // The mouseover handler raises these again while the pointer is there; without the reset, a
    // highlight would stay after the pointer left.
    d.highlight_repeat = d.highlight_copy = d.highlight_close = d.mouse_over_name = false;
    d.show_keypress_letters = false;
    if (d.new_dialogue) {
        d.new_dialogue = false;
        d.done_auto_storage_select = false;
        bind_bottom_line_menus(win);
        if (d.text_log_enabled && d.new_text_to_log) {
            write_text_to_console();
            // Cleared once written, so that a later new_dialogue caused by a resize does not print
            // the same text again.
            d.new_text_to_log = false;
        }
    }
    return 0;
}

// Keys choose answers only with the option on, and then either anywhere in the window or just over
// the portrait, edges included. The letters shown and the keys accepted both depend on this test.
bool keys_count_here(int mx, int my)
{
    return use_keypress_dialogue_boxes &&
           (use_full_dialogue_window || (mx >= 0 && my >= 0 && mx <= d.char_size && my <= d.char_size));
}

bool on_bottom_line(const window_info *win, int my)
{
    const int top = win->len_y - d.bot_line_height;
    return my >= top && my < top + win->small_font_len_y;
}

// The right edge is outside: x 10 and width 50 cover 10 to 59, so touching areas do not overlap.
bool over(int mx, int x, int width) { return mx >= x && mx < x + width; }

int mouseover_dialogue_handler(window_info *win, int mx, int my)
{
    d.show_keypress_letters = keys_count_here(mx, my);
    if (on_bottom_line(win, my)) {
        d.highlight_close = over(mx, d.close_pos_x, d.close_str_width);
        d.highlight_copy = over(mx, d.copy_pos_x, d.copy_str_width);
        d.highlight_repeat = over(mx, d.repeat_pos_x, d.repeat_str_width);
        d.mouse_over_name = over(mx, d.npc_name_x_start, d.npc_name_width);
    }
    // All marks are cleared first, and the loop below stops at its first hit, so no more than one
    // answer is highlighted.
    for (dialogue_response &r : dialogue_responces)
        r.mouse_over = 0;
    for (int i = 0; i < MAX_RESPONSES && dialogue_responces[i].in_use; ++i) {
        dialogue_response &r = dialogue_responces[i];
        if (mx >= r.pos_x && mx <= r.pos_x + r.width && my >= r.pos_y && my <= r.pos_y + win->small_font_len_y) {
            r.mouse_over = 1;
            break;
        }
    }
    return 0;
}

// Answers and "[close]" take any of the three buttons, while "[copy]" and "[repeat]" take only the
// left one.
int click_dialogue_handler(window_info *win, int mx, int my, uint32_t flags)
{
    if ((flags & (CLICK_LEFT | CLICK_MIDDLE | CLICK_RIGHT)) == 0)
        return 0;
    for (int i = 0; i < MAX_RESPONSES && dialogue_responces[i].in_use; ++i) {
        const dialogue_response &r = dialogue_responces[i];
        if (mx >= r.pos_x && mx <= r.pos_x + r.width && my >= r.pos_y && my <= r.pos_y + win->small_font_len_y) {
            send_response(win, &r);
            play_ui_sound("Button Click");
            return 1;
        }
    }
    if (!on_bottom_line(win, my))
        return 0;
    if (over(mx, d.close_pos_x, d.close_str_width)) {
        hide_window(win->window_id);
        play_ui_sound("Window Close");
        return 1;
    }
    // Both labels below also have context menus, so other buttons are handed back as unhandled.
    if ((flags & CLICK_LEFT) == 0)
        return 0;
    if (over(mx, d.copy_pos_x, d.copy_str_width)) {
        do_copy();
        return 1;
    }
    if (over(mx, d.repeat_pos_x, d.repeat_str_width)) {
        repeat_current();
        return 1;
    }
    return 0;
}

int keypress_dialogue_handler(window_info *win, int mx, int my, uint32_t key_code, uint32_t key_unicode,
                              uint16_t key_mod)
{
    // Comes before the test of the key options, so Escape closes the window even when they are
    // off.
    if (key_code == SDLK_ESCAPE) {
        hide_window(win->window_id);
        play_ui_sound("Window Close");
        return 1;
    }
    if (!keys_count_here(mx, my))
        return 0;
    const int c = std::tolower(static_cast<int>(key_unicode & 0xff));
    if (key_mod & KMOD_ALT) {
        // The shortcut is the letter after the bracket in the label: "[repeat]" gives Alt+R, and a
        // translated label brings its own letter. The length test covers labels too short to have
        // one.
        if (std::strlen(dialogue_repeat_str) > 1 && c == std::tolower(static_cast<unsigned char>(dialogue_repeat_str[1]))) {
            repeat_current();
            return 1;
        }
        if (std::strlen(dialogue_copy_str) > 1 && c == std::tolower(static_cast<unsigned char>(dialogue_copy_str[1]))) {
            do_copy();
            return 1;
        }
    }
    // Other Ctrl and Alt combinations must not pick an answer by their letter, so they are handed
    // back.
    if (key_mod & (KMOD_CTRL | KMOD_ALT))
        return 0;
    const int slot = response_for_key(static_cast<unsigned char>(key_unicode & 0xff));
    // The slot is 35 at most, below MAX_RESPONSES, so the index is in range; a key beyond the last
    // answer finds an unused slot.
    if (slot < 0 || !dialogue_responces[slot].in_use)
        return 0;
    send_response(win, &dialogue_responces[slot]);
    play_ui_sound("Button Click");
    return 1;
}

// The checkbox numbers depend on the order in which menu lines are added, so a line put in earlier
// means renumbering them. The name menu's numbers must also match the cases in cm_npcname_handler.
void create_dialogue_menus(window_info *win)
{
    if (!cm_valid(win->cm_id))
        win->cm_id = cm_title_create_menu(win, cm_title_menu_str, cm_title_handler);
    cm_add(win->cm_id, cm_dialog_menu_str, nullptr);
    cm_add(win->cm_id, cm_dialog_options_str, nullptr);
    cm_bool_line(win->cm_id, 7, &use_keypress_dialogue_boxes, "use_keypress_dialog_boxes");
    cm_bool_line(win->cm_id, 8, &use_full_dialogue_window, "use_full_dialogue_window");
    cm_bool_line(win->cm_id, 9, &autoclose_storage_dialogue, nullptr);
    cm_bool_line(win->cm_id, 10, &auto_select_storage_option, nullptr);
    d.cm_npcname_id = cm_create(cm_npcname_menu_str, cm_npcname_handler);
    cm_bool_line(d.cm_npcname_id, 2, &d.text_log_enabled, nullptr);
    d.cm_dialog_copy_id = cm_create(cm_dialog_copy_menu_str, nullptr);
    cm_bool_line(d.cm_dialog_copy_id, 0, &dialogue_copy_excludes_responses, nullptr);
    cm_bool_line(d.cm_dialog_copy_id, 1, &dialogue_copy_excludes_newlines, nullptr);
    d.cm_dialog_repeat_id = cm_create("--\n", cm_dialogue_repeat_handler);
}

// Reuses the window once it exists. The sound plays only if the window was not already showing, so
// a conversation that goes on stays quiet.
void open_dialogue_window()
{
    int window = get_id_MW(MW_DIALOGUE);
    if (get_show_window(window) != 1)
        play_ui_sound("Icon Click");
    if (window_from_id(window) != nullptr) {
        show_window(window);
        select_window(window);
        return;
    }
    // Created with no size: ui_scale_dialogue_handler, which display_dialogue calls next, gives it
    // one.
    window = create_window("Dialogue", layout.game_root_win, 0, get_pos_x_MW(MW_DIALOGUE),
                           get_pos_y_MW(MW_DIALOGUE), 0, 0, dialogue_flags);
    if (window < 0)
        return;
    set_id_MW(MW_DIALOGUE, window);
    set_window_custom_scale(window, MW_DIALOGUE);
    set_window_handlers(window, {
        .display = display_dialogue_handler,
        .click = click_dialogue_handler,
        .mouseover = mouseover_dialogue_handler,
        .keypress = keypress_dialogue_handler,
        .ui_scale = ui_scale_dialogue_handler,
        .font_change = change_dialogue_font_handler,
    });
    if (window_info *win = window_from_id(window))
        create_dialogue_menus(win);
}

} // namespace

void load_dialogue_portraits()
{
    char name[64], found[128];
    // File numbers start at 1 and slots at 0, so portraits2.dds lands in slot 1 and holds
    // portraits 16 to 31. A sheet that is not found leaves an empty handle.
    for (int n = 1; n <= portrait_sheets; ++n) {
        safe_snprintf(name, sizeof name, "textures/portraits%d.dds", n);
        d.portraits_tex[n - 1] = check_image_name(name, sizeof found, found)
                                     ? load_texture_cached(found, TEXTURE_KIND_UI)
                                     : TEXTURE_HANDLE_NONE;
    }
}

void cleanup_dialogues()
{
    d.text_log.clear();
    // Makes the next dialogue read the list from its file again.
    d.text_log_read = false;
}

void close_dialogue() { hide_window(get_id_MW(MW_DIALOGUE)); }

// Texts and positions stay in the slots; each loop over the answers stops at the first one not in
// use.
void clear_dialogue_responses()
{
    for (dialogue_response &r : dialogue_responces)
        r.in_use = 0;
}

void init_dialogues()
{
    map_switch_begins.subscribe([](void *) { close_dialogue(); });
}

int dialogue_window_id() { return get_id_MW(MW_DIALOGUE); }

// Opens the window, then takes the console setting for npc_name, which must already be the NPC now
// talking. An NPC not in the list starts with the setting off.
void display_dialogue(const unsigned char *text, int len)
{
    open_dialogue_window();
    d.text_log_enabled = 0;
    if (!d.text_log_read)
        read_npc_log();
    if (const npc_log_entry *entry = logged_npc(npc_name))
        d.text_log_enabled = entry->enabled ? 1 : 0;
    // Cuts the text to 2047 bytes to leave room for the terminator; a zero or negative length
    // gives an empty text.
    const size_t count = len <= 0 ? 0 : std::min<size_t>(static_cast<size_t>(len), sizeof dialogue_string - 1);
    std::memcpy(dialogue_string, text, count);
    dialogue_string[count] = '\0';
    filter_text(dialogue_string, static_cast<int>(count), sizeof dialogue_string);
    if (window_info *win = window_from_id(dialogue_window_id())) {
        // Runs after the copy and the filter, because it wraps the text as it finally stands in
        // the buffer.
        ui_scale_dialogue_handler(win);
        check_proportional_move(MW_DIALOGUE);
        d.new_text_to_log = d.new_dialogue = d.recalc_option_positions = true;
    }
}

// Each entry is a two-byte length, the text with its terminator, then two bytes each for the
// answer's id and the actor. "Hi" has length 3 and takes 9 bytes in all.
void build_response_entries(const unsigned char *data, int data_length)
{
    clear_dialogue_responses();
    d.new_text_to_log = d.new_dialogue = d.recalc_option_positions = true;
    int at = 0;
    for (int slot = 0; slot < MAX_RESPONSES && data != nullptr && at + 2 <= data_length;) {
        const int length = get_u16(data + at);
        // An entry that runs past the data ends the reading; the answers already filled in stay.
        if (at + 2 + length + 4 > data_length)
            break;
        const unsigned char *text = data + at + 2;
        at += 2 + length + 4;
        if (length == 0)
            continue;   // no room even for the terminator: not an answer
        // The slot advances only for a real answer, so the used slots have no gaps, as the loops
        // over them require.
        dialogue_response &r = dialogue_responces[slot++];
        r.in_use = 1;
        // The length counts the terminator, hence the 1 taken off; a longer text is cut to 199
        // bytes.
        const size_t kept = std::min<size_t>(static_cast<size_t>(length - 1), sizeof r.text - 1);
        size_t n = 0;
        while (n < kept && text[n] != '\0') {
            r.text[n] = static_cast<char>(text[n]);
            ++n;
        }
        r.text[n] = '\0';
        // Found by the full length sent, not by the part kept, so a cut text does not shift the
        // numbers.
        r.response_id = get_u16(text + length);
        r.to_actor = get_u16(text + length + 2);
        filter_text(r.text, static_cast<int>(n), sizeof r.text);
    }
    if (!saved_responses.init)
        return;
    // Answers for an actor other than that of the newest saved one mean a different NPC, for whom
    // the saved answers no longer hold.
    const int newest_actor = saved_responses.slots[saved_responses.top].to_actor;
    for (int i = 0; i < MAX_RESPONSES && dialogue_responces[i].in_use; ++i)
        if (dialogue_responces[i].to_actor != newest_actor) {
            forget_saved_responses();
            break;
        }
}

void set_npc_info(const unsigned char *data, int data_length)
{
    // Twenty bytes of name and one of portrait; with less, the old name and portrait remain.
    if (data == nullptr || data_length < 21) {
        log_error(__FILE__, __LINE__, "SEND_NPC_INFO of %d bytes: the name and the portrait take 21", data_length);
        return;
    }
    size_t n = 0;
    // A name that fills all 20 bytes has no terminator of its own, so the count ends the loop too.
    while (n < 20 && data[n] != '\0') {
        npc_name[n] = static_cast<char>(data[n]);
        ++n;
    }
    npc_name[n] = '\0';
    cur_portrait = data[20];
}

void send_response(window_info *win, const dialogue_response *response)
{
    if (response == nullptr)
        return;
    const dialogue_response given = *response;   // the ring may hold the very slot given
    // Both numbers go out low byte first, as get_u16 reads them: id 0x0102 is sent as 02 01.
    const unsigned char message[5] = {client_msg::RESPOND_TO_NPC, static_cast<unsigned char>(given.to_actor & 0xff),
                                      static_cast<unsigned char>((given.to_actor >> 8) & 0xff),
                                      static_cast<unsigned char>(given.response_id & 0xff),
                                      static_cast<unsigned char>((given.response_id >> 8) & 0xff)};
    my_tcp_send(message, 5);
    // Hides the window only for the answer whose text equals open_storage_str; a null window is
    // allowed and simply hides nothing.
    if (autoclose_storage_dialogue && win != nullptr && std::strcmp(given.text, open_storage_str) == 0)
        hide_window(win->window_id);
    save_response(given);
}

// Capitals and small letters count alike: 'c' and 'C' both give 12. The result can point at a slot
// not in use, so the caller has to check.
int response_for_key(unsigned char c)
{
    if (c >= '1' && c <= '9')
        return c - '1';
    if (c == '0')
        return 9;
    const int lower = std::tolower(c);
    if (lower >= 'a' && lower <= 'z')
        return 10 + lower - 'a';
    return -1;
}

std::string dialogue_copy_text()
{
    std::string copied = stripped_text(dialogue_copy_excludes_newlines != 0, copy_text_size - 1);
    // Slots fill from the first, so an unused first slot means there are no answers.
    if (dialogue_copy_excludes_responses || !dialogue_responces[0].in_use)
        return copied;
    copied += "\n\n";
    for (int i = 0; i < MAX_RESPONSES && dialogue_responces[i].in_use; ++i) {
        char line[128];
        // Numbered by position, not by key: the tenth answer is "10)" here, though its key is 0.
        safe_snprintf(line, sizeof line, "%d) %s\n", i + 1, dialogue_responces[i].text);
        // Stops before a line that would not fit, so answers are copied whole or left out.
        if (copied.size() + std::strlen(line) >= copy_text_size)
            break;
        copied += line;
    }
    return copied;
}

// Searches for the placeholder instead of using the template as a print format, so any other
// percent sign is plain text. "%s (npc)" and "Bob" give "Bob (npc)"; a second "%s" would stay as
// written.
std::string npc_mark_text(const char *mark_template, const char *name)
{
    if (mark_template == nullptr || name == nullptr)
        return {};
    const std::string text = mark_template;
    const size_t at = text.find("%s");
    if (at == std::string::npos)
        return {};
    return text.substr(0, at) + name + text.substr(at + 2);
}
