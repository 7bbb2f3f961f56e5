/*
 * Turns a server message into an option popup, shows it and sends back the player's answer. A
 * payload is read into a server_popup owned by popup_list, its texts are wrapped and stacked into
 * positions, and then a window and its widgets are made from those positions. The window handlers
 * carry no popup pointer: they look the popup up again by window id, so a popup that is gone is
 * simply not found. A click marks an option; without a Send button that sends the reply at once,
 * otherwise the button does, and sending is followed by freeing the popup. The layout variables
 * are shared by the open popups, so recompute_layout has to run before sizes are worked out, and
 * sizes before widgets are placed.
 */
#include "ui/popup.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/loop_state.h"
#include "core/qdloggingwrapper.h"
#include "net/connection.h"
#include "net/protocol.h"
#include "options/qdconfig.h"
#include "options/translate.h"
#include "ui/font.h"
#include "ui/named_colours.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "ui/widgets.h"

// The list owns the popups. Each lives in its own heap block, so a pointer to one stays good while
// others are added or removed, until its own entry is erased.
std::list<std::unique_ptr<server_popup>> popup_list;

// Option variables; registration sets them to their defaults again.
int use_server_pop_win = 1;

namespace {

constexpr const char *parser_name = "popup_create_from_network";
constexpr size_t soft_break_room = 20;
constexpr uint8_t plain_text_entry = 1;   // the single-line entry's unmasked mode
// The upper limit on lines that draw_popup_text hands to draw_text; the heights computed by
// wrapping are not cut to it.
constexpr int max_drawn_lines = 100;
constexpr uint32_t popup_window_flags = WINDOW_TITLE_BAR | WINDOW_SHOW_NAME | WINDOW_CLOSE_BOX | WINDOW_SHOW |
                                        WINDOW_DRAGGABLE | WINDOW_USE_BACKGROUND | WINDOW_USE_BORDER |
                                        WINDOW_USE_UI_SCALE | WINDOW_ALPHA_BORDER | WINDOW_SWITCHABLE_OPAQUE;
// Pins the combined bits at compile time, so a changed flag constant shows up here rather than as
// a popup that looks or behaves differently.
static_assert(popup_window_flags == 0x6E37);

// The layout, shared by every popup and recomputed from the UI scale when a popup message arrives (and,
// here, when the scale or the font changes and the open popups are laid out again).
float window_scale = 1.0f;
float popup_font_zoom = 0.8f;
// The starting values here and below are those of scale 1; recompute_layout replaces them before a
// popup from the network is measured.
int button_width = 70, button_height = 30;
int POPUP_TOP_TEXT_LEFT_MARGIN = 10, POPUP_TOP_TEXT_TOP_MARGIN = 10, POPUP_BOTTOM_MARGIN = 10;
int POPUP_TOP_TEXT_RIGHT_MARGIN = 15;
int POPUP_OPTION_TEXT_LEFT_MARGIN = 20, POPUP_OPTION_TEXT_RIGHT_MARGIN = 20;
int POPUP_OPTION_TEXT_TOP_MARGIN = 3;
int RADIO_OFFSET = 16;
int POPUP_TEXTENTRY_HEIGHT = 20;

// Text colours as red, green and blue. popup_init hands these arrays to the named colour lookup.
float normal_text[3] = {0.3f, 0.6f, 1.0f};
float option_text[3] = {0.6f, 0.3f, 1.0f};
float option_text_over[3] = {1.0f, 1.0f, 1.0f};

// Rounds to nearest by adding a half and cutting off the fraction, so 22.5 gives 23. This holds
// for values from zero up, such as the sizes passed here; a negative value would be cut towards
// zero.
int rounded(float v) { return static_cast<int>(v + 0.5f); }

// Refreshes the shared layout from the present UI scale. It changes no popup by itself: widths,
// wrapping and widgets follow when popup_recompute_sizes and add_widgets run afterwards.
void recompute_layout()
{
    const float s = get_global_scale();
    window_scale = s;
    popup_font_zoom = 0.8f * s;
    button_width = rounded(70 * s);
    button_height = rounded(30 * s);
    POPUP_TOP_TEXT_LEFT_MARGIN = POPUP_TOP_TEXT_TOP_MARGIN = POPUP_BOTTOM_MARGIN = rounded(10 * s);
    POPUP_TOP_TEXT_RIGHT_MARGIN = rounded(15 * s);
    POPUP_OPTION_TEXT_LEFT_MARGIN = POPUP_OPTION_TEXT_RIGHT_MARGIN = rounded(20 * s);
    POPUP_OPTION_TEXT_TOP_MARGIN = rounded(3 * s);
    RADIO_OFFSET = rounded(16 * s);
    // The entry height comes from the font's line height at popup_font_zoom, so the zoom has to be
    // set earlier in this function; the extra 4 scaled units leave space around the line.
    POPUP_TEXTENTRY_HEIGHT = get_line_height(UI_FONT, popup_font_zoom) + rounded(4 * s);
}

// The payload as a sequence of fields, each read only when the bytes remain; a failed read logs the check
// it failed.
class field_reader {
public:
    // A null pointer or a size of zero or less leaves nothing to read, so the first read of a byte
    // fails in the ordinary way. The bytes are not copied and must outlive the reader.
    field_reader(const unsigned char *data, int size) : _data(data), _left(size > 0 && data != nullptr ? size : 0) {}

    // The comma expression ends in true, so a byte of value 0 still counts as a successful read.
    // On failure out keeps its old value.
    bool u8(uint8_t &out) { return need(1, "size >= 1") && (out = _data[_at++], --_left, true); }
    bool u16(uint16_t &out)
    {
        if (!need(2, "size >= 2"))
            return false;
        // The low byte comes first: bytes 0x34 0x12 give 0x1234. Both bytes are checked for before
        // either is consumed, so a failed read leaves the position alone.
        out = static_cast<uint16_t>(_data[_at] | (_data[_at + 1] << 8));
        _at += 2;
        _left -= 2;
        return true;
    }
    // A length of 0 succeeds and leaves out empty. Zero bytes inside the data are kept in the
    // string; it is c_text that later ends the text at the first one.
    bool bytes(int length, std::string &out)
    {
        if (!need(length, "size >= stringsize"))
            return false;
        out.assign(reinterpret_cast<const char *>(_data + _at), static_cast<size_t>(length));
        _at += length;
        _left -= length;
        return true;
    }
    // A string led by its one-byte length.
    bool string(std::string &out)
    {
        // When the length byte is there but the text is cut short, the length byte is already
        // consumed. The callers give up on the message after a failed read, so the position no
        // longer matters then.
        uint8_t length = 0;
        return u8(length) && bytes(length, out);
    }
    int left() const { return _left; }

private:
    // The single bounds check behind the reads above. It compares with what is left rather than
    // with the total size, and puts the text of the failed condition in the log.
    bool need(int count, const char *check) const
    {
        if (_left >= count)
            return true;
        log_error(__FILE__, __LINE__, "CAUTION: %s: assertion %s failed\n", parser_name, check);
        return false;
    }
    const unsigned char *_data;
    int _at = 0;
    int _left;
};

// The text of a server string up to its first zero byte, as the popup stores and draws it.
const char *c_text(const std::string &s) { return s.c_str(); }

// Wraps a text in place and reports its line count, widest line and height. The wrapping gets both
// the text's length and the larger buffer size, because the soft breaks go into the text's own
// buffer. The zoom is the one used for drawing, so measured and drawn lines agree.
void wrap(popup_text &text, int width, int &lines, int &max_width, int &height)
{
    max_width = 0;
    lines = reset_soft_breaks(text.data(), static_cast<int>(text.length()), text.size(), UI_FONT, popup_font_zoom,
                              width, nullptr, &max_width);
    height = get_text_height(lines, UI_FONT, popup_font_zoom);
}

// The two types that carry an answer value and react to clicks. It is asked about options and
// about groups, since both hold a popup_option_type.
bool is_choice(popup_option_type type) { return type == POPUP_TYPE_OPTION || type == POPUP_TYPE_RADIO; }

// Stacks the text and the options from top to bottom and derives the popup's height. At scale 1, a
// text 36 high starts at 10, so the first option gets y 46; if that option is 18 high, the next
// position is 46 + 18 + 3 = 67. The total is then 67 + 10 = 77, or 67 + 30 + 20 = 117 with a Send
// button. popup.width must be set beforehand because the wrapping depends on it.
void popup_recompute_sizes(server_popup &popup)
{
    int y = POPUP_TOP_TEXT_TOP_MARGIN;
    if (popup.text.length() > 0) {
        wrap(popup.text, popup.width - POPUP_TOP_TEXT_RIGHT_MARGIN - POPUP_TOP_TEXT_LEFT_MARGIN, popup.text_lines,
             popup.max_line_width, popup.text_height);
        y += popup.text_height;
    }
    for (popup_grouped_option &group : popup.groups) {
        for (popup_option &option : group.options) {
            option.y = y;
            // Choices are indented further than plain text. At scale 1 a popup 400 wide leaves 360
            // for a choice and 375 for a display text or an entry's caption.
            const int margins = is_choice(option.type) ? POPUP_OPTION_TEXT_LEFT_MARGIN + POPUP_OPTION_TEXT_RIGHT_MARGIN
                                                       : POPUP_TOP_TEXT_LEFT_MARGIN + POPUP_TOP_TEXT_RIGHT_MARGIN;
            wrap(option.text, popup.width - margins, option.lines, option.max_line_width, option.height);
            y += option.height + POPUP_OPTION_TEXT_TOP_MARGIN;
            // Keeps room for the input field, which add_widgets places directly beneath the
            // caption, at option.y + option.height.
            if (option.type == POPUP_TYPE_TEXTENTRY)
                y += POPUP_TEXTENTRY_HEIGHT;
        }
    }
    // With a button the bottom margin counts twice, once above the button and once below it.
    popup.height = popup.has_send_button ? y + button_height + 2 * POPUP_BOTTOM_MARGIN : y + POPUP_BOTTOM_MARGIN;
}

// Finds the popup whose Send button this widget is. Another widget in the same window has a
// different id and gives null, as does a window that belongs to no popup.
server_popup *popup_of_widget(const wl *w)
{
    if (w == nullptr)
        return nullptr;
    server_popup *popup = popup_find_by_window(w->window_id);
    return popup != nullptr && popup->send_button == w->id ? popup : nullptr;
}

// Sends the reply and then tells the subscribers, while the popup still exists. The bytes belong
// to a local vector, so a subscriber that needs them later has to copy them. Freeing the popup is
// left to the caller.
void popup_send(server_popup &popup)
{
    const std::vector<unsigned char> reply = popup_reply_bytes(popup);
    const int length = static_cast<int>(reply.size());
    my_tcp_send(reply.data(), length);
    popup_reply_sent.emit(reply.data(), length);
}

int popup_send_button_clicked(wl *w, int, int, uint32_t flags)
{
    // Events without one of these mouse buttons are reported as not handled and send nothing.
    if (!(flags & (CLICK_LEFT | CLICK_MIDDLE | CLICK_RIGHT)))
        return 0;
    server_popup *popup = popup_of_widget(w);
    if (popup == nullptr)
        return 0;
    // Each radio group needs a selection before the popup can be answered. Until then the click
    // counts as handled, but nothing is sent and the popup stays open. Text entries may be left
    // empty.
    for (const popup_grouped_option &group : popup->groups) {
        if (group.type != POPUP_TYPE_RADIO)
            continue;
        if (std::none_of(group.options.begin(), group.options.end(), [](const popup_option &o) { return o.selected; }))
            return 1;
    }
    // The reply is built from the popup, so sending comes before freeing. The free also destroys
    // the window and with it the clicked button, so w must not be used after it.
    popup_send(*popup);
    popup_free(popup);
    return 1;
}

// The Send button and the entries, over the options' own buffers, so that a second layout keeps what was
// typed.
void add_widgets(server_popup &popup)
{
    const int id = popup.window_id;
    if (popup.has_send_button) {
        // Centred across the popup and one margin above its lower edge. At scale 1 a popup of 400
        // by 117 puts the 70 by 30 button at x 200 - 35 = 165 and y 117 - 30 - 10 = 77.
        popup.send_button = button_add(id, nullptr, button_send, static_cast<uint16_t>(popup.width / 2 - button_width / 2),
                                       static_cast<uint16_t>(popup.height - button_height - POPUP_BOTTOM_MARGIN));
        button_resize(id, popup.send_button, static_cast<uint16_t>(button_width), static_cast<uint16_t>(button_height),
                      popup_font_zoom);
        widget_set_OnClick(id, popup.send_button, popup_send_button_clicked);
    }
    for (popup_grouped_option &group : popup.groups) {
        // One field per text entry group, over the first option's buffer, which is also the one
        // popup_reply_bytes reads. The group id serves as the widget id.
        if (group.type != POPUP_TYPE_TEXTENTRY || group.options.empty() || !group.options.front().entry)
            continue;
        popup_option &option = group.options.front();
        option.widget_id = group.group_id;
        // The clamp to 0 matters for a very narrow popup: a width of 20 less margins of 25 is -5,
        // which the cast to uint16_t would turn into 65531.
        pword_field_add_extended(id, group.group_id, nullptr, static_cast<uint16_t>(POPUP_TOP_TEXT_LEFT_MARGIN),
                                 static_cast<uint16_t>(option.y + option.height),
                                 static_cast<uint16_t>(std::max(0, popup.width - POPUP_TOP_TEXT_LEFT_MARGIN -
                                                                       POPUP_TOP_TEXT_RIGHT_MARGIN)),
                                 static_cast<uint16_t>(POPUP_TEXTENTRY_HEIGHT), plain_text_entry, popup_font_zoom,
                                 option.entry->data(), POPUP_ENTRY_SIZE);
    }
}

void remove_widgets(server_popup &popup)
{
    // An id of 0 means there is no button, and it is set back to 0 below so that a repeated call
    // destroys nothing twice.
    if (popup.send_button != 0)
        widget_destroy(popup.window_id, popup.send_button);
    popup.send_button = 0;
    for (popup_grouped_option &group : popup.groups)
        for (popup_option &option : group.options)
            if (option.widget_id >= 0) {
                // Entry widgets take their group's id, for which 0 is a valid value, so -1 marks
                // an option without a widget.
                widget_destroy(popup.window_id, static_cast<uint32_t>(option.widget_id));
                option.widget_id = -1;
            }
}

// A new scale or font: the popup is laid out again where it stands, its selections and typed text kept.
int popup_relayout(window_info *win)
{
    server_popup *popup = popup_find_by_window(win->window_id);
    if (popup == nullptr)
        return 0;
    recompute_layout();
    // The width is derived again from the unscaled one, not from the last scaled width, so
    // rounding errors do not build up over several scale changes.
    popup->width = rounded(popup->unscaled_width * window_scale);
    popup_recompute_sizes(*popup);
    // The old widgets go first because the entries come back under the same ids. The window is
    // resized before the new widgets are added, and those are placed from the sizes just computed.
    remove_widgets(*popup);
    resize_window(popup->window_id, popup->width, popup->height);
    add_widgets(*popup);
    return 1;
}

// Closing the window drops the popup without a reply to the server.
int popup_close_handler(window_info *win)
{
    server_popup *popup = popup_find_by_window(win->window_id);
    if (popup != nullptr)
        popup_free(popup);
    return 1;
}

// A change to a font category that this window does not use leaves its layout as it is.
int change_popup_font_handler(window_info *win, font_cat cat)
{
    return cat == win->font_category ? popup_relayout(win) : 0;
}

// Places 45 points, 8 degrees apart, around the centre. The mode decides the result: GL_LINE_LOOP
// gives an outline and GL_POLYGON a filled disc.
void draw_circle(float cx, float cy, float radius, GLenum mode)
{
    glBegin(mode);
    for (int degrees = 0; degrees < 360; degrees += 8) {
        const float a = static_cast<float>(degrees) * 3.14159265f / 180.0f;
        glVertex2f(cx + radius * std::sin(a), cy + radius * std::cos(a));
    }
    glEnd();
}

// Positions are relative to the window. The option list is made of tags with their values and has
// to end with TDO_END.
void draw_popup_text(int x, int y, popup_text &text, const float *rgb)
{
    draw_text(x, y, text.data(), text.length(), UI_FONT, TDO_MAX_LINES, max_drawn_lines, TDO_ZOOM,
              static_cast<double>(popup_font_zoom), TDO_FOREGROUND, static_cast<double>(rgb[0]),
              static_cast<double>(rgb[1]), static_cast<double>(rgb[2]), TDO_END);
}

void draw_option(server_popup &popup, popup_grouped_option &group, popup_option &option, int mx, int my)
{
    // Beside a Send button no choice may answer at once, so an immediate choice becomes a radio
    // choice when it is first drawn, and its group with it. From then on it has a circle, and
    // popup_send_button_clicked demands a selection in that group.
    if (popup.has_send_button && option.type == POPUP_TYPE_OPTION) {
        option.type = POPUP_TYPE_RADIO;
        group.type = POPUP_TYPE_RADIO;
    }
    if (!is_choice(option.type)) {
        draw_popup_text(POPUP_TOP_TEXT_LEFT_MARGIN, option.y, option.text, normal_text);
        return;
    }
    // Moves the sensitive area left so that it takes in the circle. At scale 1 the circle spans x
    // 5 to 15, and the area begins just past 20 - 16 = 4.
    const int radio_off = group.type == POPUP_TYPE_RADIO ? RADIO_OFFSET : 0;
    const bool over = mx > POPUP_OPTION_TEXT_LEFT_MARGIN - radio_off &&
                      mx < 2 * POPUP_OPTION_TEXT_LEFT_MARGIN - radio_off + option.max_line_width && my > option.y &&
                      my < option.y + option.height;
    draw_popup_text(POPUP_OPTION_TEXT_LEFT_MARGIN, option.y, option.text, over ? option_text_over : option_text);
    if (option.type != POPUP_TYPE_RADIO)
        return;
    const float radius = static_cast<float>(rounded(5 * window_scale));
    const float centre_x = static_cast<float>(rounded(10 * window_scale));
    const float centre_y = static_cast<float>(option.y) + radius + 1.0f;
    // Texturing is off for the circle, so that it gets the plain colour, and on again afterwards
    // for the texts drawn next.
    glDisable(GL_TEXTURE_2D);
    glColor3fv(option_text);
    draw_circle(centre_x, centre_y, radius, GL_LINE_LOOP);
    // The disc is 2 units smaller than the ring, which leaves a gap between them: at scale 1 a
    // radius of 3 inside one of 5.
    if (option.selected)
        draw_circle(centre_x, centre_y, radius - 2.0f, GL_POLYGON);
    glEnable(GL_TEXTURE_2D);
}

int popup_display_handler(window_info *win)
{
    server_popup *popup = popup_find_by_window(win->window_id);
    if (popup == nullptr)
        return 0;
    if (popup->text.length() > 0)
        draw_popup_text(POPUP_TOP_TEXT_LEFT_MARGIN, POPUP_TOP_TEXT_TOP_MARGIN, popup->text, normal_text);
    // The mouse position is made relative to the window because the option positions are.
    const int mx = mouse_x - win->cur_x, my = mouse_y - win->cur_y;
    for (popup_grouped_option &group : popup->groups)
        for (popup_option &option : group.options)
            draw_option(*popup, group, option, mx, my);
    // Drawing the texts and circles changes the current colour, so the interface colour is set
    // again for whatever is drawn next.
    glColor3f(gui_color.r, gui_color.g, gui_color.b);
    return 1;
}

// Looks for the choice under a window-relative point and stops at the first hit. The comparisons
// are strict, so a point exactly on an edge belongs to no option.
void popup_click_object(server_popup &popup, int mx, int my)
{
    for (popup_grouped_option &group : popup.groups) {
        for (popup_option &option : group.options) {
            if (!is_choice(option.type))
                continue;
            const int left = option.type == POPUP_TYPE_RADIO ? POPUP_OPTION_TEXT_LEFT_MARGIN - RADIO_OFFSET
                                                             : POPUP_OPTION_TEXT_LEFT_MARGIN;
            if (left < mx && mx < POPUP_OPTION_TEXT_LEFT_MARGIN + option.max_line_width && option.y < my &&
                my < option.y + option.height) {
                if (popup.click_callback != nullptr)
                    popup.click_callback(&popup, &option);   // may free the popup
                // Leaving at once is required: after the callback both the popup and the groups
                // being walked may be gone.
                return;
            }
        }
    }
}

// A click that hits no option still counts as handled as long as the window belongs to a popup.
int popup_click_handler(window_info *win, int mx, int my, uint32_t)
{
    server_popup *popup = popup_find_by_window(win->window_id);
    if (popup == nullptr)
        return 0;
    popup_click_object(*popup, mx, my);
    return 1;
}

// Makes the window as a child of the game's root window, 250 right of and 120 below its corner.
// The id is stored even when creation fails, since popup_finish_setup recognises the failure by a
// negative id. The popup's sizes must already be computed.
void popup_create_window(server_popup &popup)
{
    const int id = create_window(popup.title.c_str(), layout.game_root_win, 0, 250, 120, popup.width,
                                 popup.height, popup_window_flags);
    popup.window_id = id;
    if (id < 0)
        return;
    set_window_handlers(id, {
        .display = popup_display_handler,
        .click = popup_click_handler,
        .close = popup_close_handler,
        .ui_scale = popup_relayout,
        .font_change = change_popup_font_handler,
    });
    add_widgets(popup);
}

// Reads the options up to the payload's end; false (logged) for a cut or unknown option.
bool read_options(field_reader &in, server_popup &popup)
{
    while (in.left() > 0) {
        uint8_t type = 0, group = 0, value = 0;
        std::string text;
        if (!in.u8(type) || !in.u8(group) || !in.string(text))
            return false;
        switch (type) {
        case POPUP_TYPE_TEXTENTRY: popup_add_option_textentry(&popup, group, c_text(text)); break;
        case POPUP_TYPE_DISPLAYTEXT: popup_add_option_displaytext(&popup, group, c_text(text)); break;
        case POPUP_TYPE_OPTION:
        case POPUP_TYPE_RADIO:
            // The value byte follows the text for these two types alone, so the other types end
            // with their text.
            if (!in.u8(value))
                return false;
            if (type == POPUP_TYPE_OPTION)
                popup_add_option(&popup, group, c_text(text), value);
            else
                popup_add_option_radio(&popup, group, c_text(text), value);
            break;
        // It is unknown whether such an option carries a further byte, so the start of the next
        // option cannot be found and reading has to stop.
        default:
            log_error(__FILE__, __LINE__, "CAUTION: invalid popup option type received (%d)\n", type);
            return false;
        }
    }
    return true;
}

} // namespace

quenvar_dovri::event_signal<const unsigned char *, int> popup_reply_sent;

// Replaces the old contents with a zero-filled buffer and copies the text to its front, so a
// terminator follows whatever the text holds. A text of 5 bytes gets a buffer of 25. With length 0
// the source is not touched and may be null.
void popup_text::assign(const unsigned char *text, size_t length)
{
    bytes.assign(length + soft_break_room, 0);
    if (length > 0)
        std::memcpy(bytes.data(), text, length);
}

// Counts to the first zero byte, not to the buffer's end. A text that was never assigned has no
// buffer at all and counts as 0.
size_t popup_text::length() const { return bytes.empty() ? 0 : std::strlen(reinterpret_cast<const char *>(bytes.data())); }

void popup_init()
{
    popup_list.clear();
    qdglGetColour3v("popup.normaltext", normal_text);
    qdglGetColour3v("popup.optiontext", option_text);
    qdglGetColour3v("popup.optiontextmouseover", option_text_over);
}

server_popup *popup_find_by_id(uint16_t popup_id)
{
    for (const auto &popup : popup_list)
        if (popup->popup_id == popup_id)
            return popup.get();
    return nullptr;
}

server_popup *popup_find_by_window(int window_id)
{
    // Popups without a window hold -1, so a lookup with -1 would otherwise return one of them.
    if (window_id < 0)
        return nullptr;
    for (const auto &popup : popup_list)
        if (popup->window_id == window_id)
            return popup.get();
    return nullptr;
}

// Neither refuses a duplicate id nor makes a window; popup_create_from_network checks the id first
// and popup_finish_setup makes the window later. The list keeps ownership, and the returned
// pointer is good until popup_free.
server_popup *popup_create(const char *title, uint16_t popup_id)
{
    auto popup = std::make_unique<server_popup>();
    popup->popup_id = popup_id;
    popup->title = title != nullptr ? title : "";
    popup->unscaled_width = 400.0f;
    popup->width = rounded(400.0f * get_global_scale());
    popup_list.push_front(std::move(popup));
    return popup_list.front().get();
}

void popup_free(server_popup *popup)
{
    if (popup == nullptr)
        return;
    if (popup->window_id >= 0) {
        // The entry widgets were given pointers to the popup's own buffers, so they are destroyed
        // while those buffers still exist.
        remove_widgets(*popup);
        const int id = popup->window_id;
        // Cleared before the window is destroyed, so code that runs during the destruction and
        // looks the popup up by window finds nothing and cannot free it a second time.
        popup->window_id = -1;
        destroy_window(id);
    }
    // Erasing the list entry destroys the popup, so this comes last and the caller's pointer is
    // invalid from here on.
    popup_list.remove_if([popup](const std::unique_ptr<server_popup> &p) { return p.get() == popup; });
}

// The first option fixes the group's type; a later option with the same id joins the group
// whatever its own type is. The groups live in a vector, so adding another group may invalidate
// the returned pointer.
popup_grouped_option *popup_find_or_create_group(server_popup *popup, uint8_t group_id, popup_option_type type)
{
    if (popup == nullptr)
        return nullptr;
    for (popup_grouped_option &group : popup->groups)
        if (group.group_id == group_id)
            return &group;
    popup->groups.push_back(popup_grouped_option{group_id, type, {}});
    return &popup->groups.back();
}

int popup_add_option_extended(server_popup *popup, uint8_t group_id, const char *text, popup_option_type type,
                              uint8_t value)
{
    popup_grouped_option *group = popup_find_or_create_group(popup, group_id, type);
    if (group == nullptr)
        return 0;
    popup_option option;
    const char *t = text != nullptr ? text : "";
    option.text.assign(reinterpret_cast<const unsigned char *>(t), std::strlen(t));
    option.type = type;
    option.group_id = group_id;
    option.value = value;
    if (type == POPUP_TYPE_TEXTENTRY) {
        // The entry buffer has its own heap block, so its address stays the same when the option
        // is moved into the vector. The input widget relies on that.
        option.entry = std::make_unique<std::array<unsigned char, POPUP_ENTRY_SIZE>>();
        option.entry->fill(0);
    }
    group->options.push_back(std::move(option));
    // One entry or radio option anywhere in the popup is enough to hold back the reply until Send
    // is clicked, for the other groups too.
    if (type == POPUP_TYPE_TEXTENTRY || type == POPUP_TYPE_RADIO)
        popup->has_send_button = true;
    return 1;
}

// The value is 0 because a text entry group is answered with its typed text, not with a value.
void popup_add_option_textentry(server_popup *popup, uint8_t group_id, const char *text)
{
    popup_add_option_extended(popup, group_id, text, POPUP_TYPE_TEXTENTRY, 0);
}

void popup_add_option(server_popup *popup, uint8_t group_id, const char *text, uint8_t value)
{
    popup_add_option_extended(popup, group_id, text, POPUP_TYPE_OPTION, value);
}

void popup_add_option_radio(server_popup *popup, uint8_t group_id, const char *text, uint8_t value)
{
    popup_add_option_extended(popup, group_id, text, POPUP_TYPE_RADIO, value);
}

// Display texts put nothing into the reply, so their value is not used.
void popup_add_option_displaytext(server_popup *popup, uint8_t group_id, const char *text)
{
    popup_add_option_extended(popup, group_id, text, POPUP_TYPE_DISPLAYTEXT, 0);
}

// Stores a copy of the text and leaves the wrapping to popup_recompute_sizes, so it belongs before
// popup_finish_setup. A null text counts as empty.
void popup_set_text(server_popup *popup, const char *text)
{
    if (popup == nullptr)
        return;
    const char *t = text != nullptr ? text : "";
    popup->text.assign(reinterpret_cast<const unsigned char *>(t), std::strlen(t));
}

// With a null callback a click on a choice does nothing, since popup_click_object tests for it.
void popup_set_callback(server_popup *popup, popup_click_callback_t callback)
{
    if (popup != nullptr)
        popup->click_callback = callback;
}

// The sizes come first because the window is created with them and the widgets are placed by them.
// The popup may already be freed on return, so a caller should not use its pointer afterwards.
void popup_finish_setup(server_popup *popup)
{
    if (popup == nullptr)
        return;
    popup_recompute_sizes(*popup);
    popup_create_window(*popup);
    // With no window the popup could never be answered or closed, and would hold its id for ever.
    if (popup->window_id < 0) {
        log_error(__FILE__, __LINE__, "%s: no window for popup %d\n", parser_name, popup->popup_id);
        popup_free(popup);
    }
}

// Clears the whole group before marking the clicked option, so a group has at most one selection.
// Without a Send button the click is the answer: it is sent and the popup freed, and then neither
// argument may be used by the caller.
void popup_click_callback(server_popup *popup, popup_option *option)
{
    if (popup == nullptr || option == nullptr || !is_choice(option->type))
        return;
    for (popup_grouped_option &group : popup->groups)
        if (group.group_id == option->group_id)
            for (popup_option &o : group.options)
                o.selected = false;
    option->selected = true;
    if (popup->has_send_button)
        return;
    popup_send(*popup);
    popup_free(popup);
}

// The message is the type byte, the popup id with its low byte first, and then the groups in their
// order. A text entry group 3 holding "hi" adds 3, 0, 2, 'h', 'i'; a choice group 4 whose selected
// option has value 7 adds 4, 7. Display text groups and choice groups without a selection add
// nothing.
std::vector<unsigned char> popup_reply_bytes(const server_popup &popup)
{
    std::vector<unsigned char> reply = {client_msg::POPUP_REPLY, static_cast<unsigned char>(popup.popup_id & 0xFF),
                                        static_cast<unsigned char>(popup.popup_id >> 8)};
    for (const popup_grouped_option &group : popup.groups) {
        if (group.type == POPUP_TYPE_TEXTENTRY) {
            const popup_option *entry = group.options.empty() ? nullptr : &group.options.front();
            const unsigned char *typed = entry != nullptr && entry->entry ? entry->entry->data() : nullptr;
            // At most 255 bytes: the buffer's last byte is its terminator.
            const size_t length =
                typed != nullptr ? strnlen(reinterpret_cast<const char *>(typed), POPUP_ENTRY_SIZE - 1) : 0;
            reply.insert(reply.end(), {group.group_id, 0, static_cast<unsigned char>(length)});
            if (length > 0)
                reply.insert(reply.end(), typed, typed + length);
        } else if (is_choice(group.type)) {
            for (const popup_option &option : group.options)
                if (option.selected && is_choice(option.type)) {
                    reply.insert(reply.end(), {group.group_id, option.value});
                    break;
                }
        }
    }
    return reply;
}

// Reads id, flags, title, width and text, then the options. A message cut before the options is
// dropped before a popup exists, so there is nothing to clean up.
void popup_create_from_network(const unsigned char *payload, int size)
{
    field_reader in(payload, size);
    uint16_t id = 0, width = 0;
    uint8_t flags = 0;
    std::string title, text;
    if (!in.u16(id) || !in.u8(flags) || !in.string(title))
        return;
    if (flags != 0)
        log_error(__FILE__, __LINE__, "%s: flags=%d set but not yet supported\n", parser_name, flags);
    if (!in.u16(width) || !in.string(text))
        return;
    // While a popup with this id is open, a repeated message is ignored and the player's
    // selections stay as they are.
    if (popup_find_by_id(id) != nullptr)
        return;
    server_popup *popup = popup_create(c_text(title), id);
    // window_scale is used for the width just below, so the layout has to be refreshed first.
    recompute_layout();
    popup->width = rounded(400.0f * window_scale);
    popup_set_text(popup, c_text(text));
    // A width of 0 keeps the default of 400. Otherwise the value is taken as unscaled: 300 at a
    // scale of 1.5 gives a window 450 wide.
    if (width != 0) {
        popup->unscaled_width = width;
        popup->width = rounded(static_cast<float>(width) * window_scale);
    }
    // A popup whose options cannot all be read is never shown: it leaves the list, so its id is free again.
    if (!read_options(in, *popup)) {
        popup_free(popup);
        return;
    }
    popup->click_callback = popup_click_callback;
    popup_finish_setup(popup);
}
