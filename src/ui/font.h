// ui/font.h: the text engine. Colour codes and their colours, the draw options, the Font record with its
// metrics and drawing, soft-break wrapping, the selectable fonts (bitmap sheets and TrueType files), the
// font manager that hands fonts out by category and zoom, and the plain functions the C-style modules call.
//
// Text is 8-bit: the bytes 127 to 154 are colour codes, 10 ends a line, 13 is a soft break the wrapper
// inserts (drawing ends a line at it too). Every metric is an integer font metric times float factors,
// rounded to the nearest integer with halves away from zero; every font is 19 pixels high per unit of zoom.
#pragma once
#include <array>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <unordered_map>
#include <utility>
#include <vector>

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

// The font category every text is measured and drawn in.
enum font_cat : int {
    UI_FONT = 0,
    CHAT_FONT = 1,
    NAME_FONT = 2,
    BOOK_FONT = 3,
    NOTE_FONT = 4,
    RULES_FONT = 5,
    ENCYCLOPEDIA_FONT = 6,
    MAPMARK_FONT = 7,
    CONFIG_FONT = 8,   // the options window: a copy of UI_FONT taken when that window is made
};
constexpr int NUM_FONT_CATEGORIES = 9;

// Colour codes: byte 127 + i selects colour i of colors_list; it takes no room and draws nothing.
constexpr unsigned char COLOUR_CODE_FIRST = 127;
constexpr unsigned char COLOUR_CODE_LAST = 154;
constexpr int NUM_TEXT_COLOURS = 28;
inline bool is_colour_code(unsigned char c) { return c >= COLOUR_CODE_FIRST && c <= COLOUR_CODE_LAST; }

// Four shades of one hue; text is drawn in the first.
struct color_rgb {
    unsigned char r1, g1, b1, r2, g2, b2, r3, g3, b3, r4, g4, b4;
};
// red1, orange1, yellow1, green1, blue1, purple1, grey1, red2, ... grey4 (lightest group first).
extern const color_rgb colors_list[NUM_TEXT_COLOURS];

// The selectors of vdraw_text / draw_text, each followed by its value (ints as int, numbers as double).
enum vdraw_text_selector : int {
    TDO_MAX_WIDTH = 0,           // int
    TDO_MAX_LINES = 1,           // int
    TDO_ZOOM = 2,                // double: chooses the font, times the category's scale
    TDO_LINE_SPACING = 3,        // double
    TDO_ALIGNMENT = 4,           // int hor_alignment
    TDO_VERTICAL_ALIGNMENT = 5,  // int ver_alignment
    TDO_SHADOW = 6,              // int flag
    TDO_FOREGROUND = 7,          // three doubles r, g, b
    TDO_BACKGROUND = 8,          // three doubles r, g, b
    TDO_SELECTION = 9,           // three doubles r, g, b
    TDO_IGNORE_COLOR = 10,       // int flag
    TDO_HELP = 11,               // int flag
    TDO_ELLIPSIS = 12,           // int flag
    TDO_SHRINK_TO_FIT = 13,      // int flag
    TDO_SEL_BEGIN = 14,          // int: first selected byte
    TDO_SEL_END = 15,            // int: byte after the selection
    TDO_END = 16,                // ends the list
};

// Option variables registered by the option table.
extern int use_ttf;              // "use_ttf": draw text with TrueType fonts
extern char ttf_directory[256];  // "ttf_directory": the system font folder, scanned with its direct subfolders
extern int always_enlarge_text;  // "always_enlarge_text": see enlarge_text

// 1 when the text under the pointer (an item's quantity) is drawn larger: always with always_enlarge_text,
// else while a control or alt key is held.
int enlarge_text();

// One line of text with its wrap state: a line of the chat's display buffer, the input line, the text of a
// text field, a text popup or a note. The record is plain data and owns `data` (C heap); it is changed
// through the operations below, and whoever holds it frees `data` when done.
struct text_message {
    uint8_t chan_idx;        // the line's channel kind; 254 marks an empty display slot, 255 the input line
    uint32_t channel;        // for the numbered channels (kinds 5 to 7) the channel number when it arrived
    uint16_t len;            // bytes of text in data
    uint16_t size;           // capacity of data, 0 when no buffer is held
    unsigned char *data;     // NUL-terminated; colour codes, newlines and the wrapper's soft breaks included
    uint16_t wrap_width;     // the width the soft breaks were computed for; 0 forces a rewrap
    float wrap_zoom;
    uint16_t wrap_lines;     // lines at the last wrap (a long line in a narrow view can take thousands)
    uint8_t deleted;         // cleared or dropped: never drawn, wrapped or recoloured
    float max_line_width;    // the widest line at the last wrap
    float r, g, b;           // colour of text before any colour code; a negative r keeps the current one
};

// The longest text a record holds. Wrapping at most doubles a text (one soft break per byte, plus one for
// the cursor), so a text this long always fits its 16-bit capacity after any rewrap.
constexpr int MAX_TEXT_MESSAGE_LENGTH = 32766;

// A zero-filled buffer of `size` bytes (none for 0 or less, at most 65,535); len 0. An earlier buffer is
// not freed.
void alloc_text_message_data(text_message *msg, int size);
// Room for `length` bytes: nothing when length < size, else length + 1 for a message without a buffer or
// the capacity doubled until it is at least length (at most 65,535); the text is kept.
void resize_text_message_data(text_message *msg, int length);
// Copies at most size - 1 bytes of text (a missing text empties the message); no buffer: unchanged.
void set_text_message_data(text_message *msg, const char *text);
// Inserts one byte before pos; a full buffer loses its last byte first. 1 when inserted, 0 when refused
// (pos negative, beyond len or not below size, or pos at the very end of a full buffer).
int put_char_in_buffer(text_message *msg, unsigned char ch, int pos);
// Inserts the drawable bytes of text before pos (newlines as blanks) as far as they fit; the old text
// after pos keeps what still fits. Returns the number of bytes inserted.
int put_string_in_buffer(text_message *msg, const unsigned char *text, int pos);
// The number of lines of the message at this category, zoom and width, rewrapping it when the width or
// zoom changed since the last wrap; the buffer grows so that no byte is lost. 0 for a missing, empty or
// deleted message. cursor (when given) moves with the bytes.
int rewrap_message(text_message *msg, font_cat cat, float zoom, int width, int *cursor);

// The lines a text field draws: where each visible line starts (message -1: not yet filled in).
struct text_line_start {
    int32_t message;
    int32_t offset;
};

// The selection a text field keeps: its two ends (message index, byte offset); end both -1: none.
struct select_info {
    text_line_start *line_starts;   // one per line of the box, or null
    int32_t start_msg, start_char;
    int32_t end_msg, end_char;
};

// Whether a view that shows the channel kind `filter` hides a message; the chat's channel rules, which
// the client's top installs (the chat sits above the toolkit). Until then only a message of another kind
// than the filter is hidden; 255 shows everything.
using message_filter_func = int (*)(const text_message *msg, uint8_t filter);
void set_message_filter(message_filter_func filter);
int message_hidden(const text_message *msg, uint8_t filter);

namespace quenvar_dovri {

enum hor_alignment : int32_t { LEFT = 0, CENTER = 1, RIGHT = 2 };
enum ver_alignment : int32_t {
    TOP_LINE = 0,         // y is the top of the first line
    TOP_FONT = 1,         // y is the top of the face's ink area
    BOTTOM_LINE = 2,      // y is the bottom of the text
    CENTER_LINE = 3,      // y is the middle of the text
    CENTER_DIGITS = 4,    // y is the middle of the digits' ink
    CENTER_ASTERISK = 5,  // y is the middle of the asterisk's ink
};

// The settings of one draw or measure call; a plain value, copied freely.
struct TextDrawOptions {
    enum Flags : uint32_t { SHADOW = 1, IGNORE_COLOR = 2, HELP = 4, ELLIPSIS = 8, SHRINK_TO_FIT = 16 };

    static const float default_foreground_color[3];  // white
    static const float default_background_color[3];  // black
    static const float default_selection_color[3];   // orange

    int max_width = 0;   // 0 or less: clipped at the game window's width
    int max_lines = 0;   // 0 or less: no limit
    float zoom = 1.0f;
    float line_spacing = 1.0f;
    hor_alignment alignment = LEFT;
    ver_alignment vertical_alignment = TOP_LINE;
    uint32_t flags = 0;
    float foreground_color[3] = {-1.0f, -1.0f, -1.0f};  // unset while the first component is negative
    float background_color[3] = {-1.0f, -1.0f, -1.0f};  // the shadow's colour; unset likewise
    float selection_color[3] = {1.0f, 0.635f, 0.0f};

    // Set the GL colour to the colour, or to its default when unset.
    void use_foreground_color() const;
    void use_background_color() const;
    void use_selection_color() const;
};

enum font_flags : uint32_t {
    FONT_TTF = 1,           // TrueType: owns its GL texture
    FONT_FIXED_WIDTH = 2,
    FONT_HAS_TEXTURE = 4,
    FONT_OUTLINE = 8,       // TrueType glyphs outlined in black
    FONT_FAILED = 16,       // the atlas could not be built
};

constexpr int NUM_GLYPH_POSITIONS = 132;

struct glyph_metrics {
    int width = 0;      // ink width in pixels
    int advance = 0;    // pen advance
    int x_offset = 0;   // added to the pen when the quad is placed; never positive
    int top = 0;        // first and last ink row below the top of the line, at zoom 1 before scale_y
    int bottom = 0;
    float u_start = 0.0f, v_start = 0.0f, u_end = 0.0f, v_end = 0.0f;
};

// What wrapping gives back: add cursor_shift to the cursor offset; text is the rewrapped bytes.
struct SoftBreakResult {
    int cursor_shift = 0;
    int lines = 0;
    std::string text;
};

class FontOption;

// One loaded font at one size.
class Font {
public:
    static std::string ellipsis;                            // appended where a line is cut short
    static const std::array<int, NUM_GLYPH_POSITIONS> letter_freqs;   // weights of the average advance

    explicit Font(const FontOption &option);                         // a bitmap font
    Font(const FontOption &option, int line_height, bool outline);   // a TrueType font, not yet rendered
    Font(Font &&other) noexcept;
    Font(const Font &) = delete;
    Font &operator=(const Font &) = delete;
    Font &operator=(Font &&) = delete;
    ~Font();

    // TrueType: builds the atlas; bitmap: asks the texture cache for the sheet. 1 on success.
    int load_texture();
    void bind_texture() const;
    void get_texture_coordinates(int pos, float &u_start, float &u_end, float &v_start, float &v_end) const;

    static int get_position(unsigned char c);   // glyph position of a byte, -1 for none
    static void set_color(int index);           // GL colour: first shade of colors_list[index], 0..27

    // Measures in pixels at zoom z (line spacing ls).
    int width_pos(int pos, float zoom) const;
    int advance_spacing_pos(int pos, float zoom) const;
    int max_width_spacing(float zoom) const;
    int average_width_spacing(float zoom) const;
    int max_digit_width_spacing(float zoom) const;
    int max_name_width_spacing(float zoom) const;
    // One line: colour codes take no room and the last glyph counts by its ink width.
    int line_width(const unsigned char *text, size_t len, float zoom) const;
    // One line by pen travel (every glyph by its advance).
    int line_width_spacing(const unsigned char *text, size_t len, float zoom) const;
    int height(float zoom) const;
    int vertical_advance(float zoom, float line_spacing = 1.0f) const;
    int text_height(int nr_lines, float zoom, float line_spacing = 1.0f) const;
    int max_nr_lines(int max_height, float zoom, float line_spacing = 1.0f) const;
    // (width, height) of a text of several lines; bytes 10 and 13 end lines.
    std::pair<int, int> dimensions(const unsigned char *text, size_t len, float zoom,
                                   float line_spacing = 1.0f) const;
    std::pair<int, int> top_bottom_unscaled(const unsigned char *text, size_t len) const;
    std::pair<int, int> top_bottom(const unsigned char *text, size_t len, float zoom) const;
    // How far the middle of the text's ink lies below the middle of the line; 0 without ink.
    int center_offset(const unsigned char *text, size_t len, float zoom) const;
    int calc_average_advance() const;

    // Drawing, in the interface's 2D projection (y grows downwards). [sel_begin, sel_end) is drawn in the
    // selection colour. The caller's GL colour is used for text without colour codes or foreground colour.
    void draw(const unsigned char *text, size_t len, int x, int y, const TextDrawOptions &options,
              int sel_begin = 0, int sel_end = 0) const;
    void draw_line(const unsigned char *text, size_t len, int x, int y, const TextDrawOptions &options,
                   int sel_begin, int sel_end) const;
    // Inside a GL_QUADS batch: the quad of one byte, or the colour of a code. Returns the pen advance.
    int draw_char(unsigned char c, int x, int y, float zoom, bool ignore_color) const;
    // Which part of one line is drawn: (offset of the first kept byte, number of kept bytes).
    std::pair<size_t, size_t> clip_line(const unsigned char *text, size_t len, const TextDrawOptions &options,
                                        unsigned char &first_code, unsigned char &last_code, int &width) const;
    static void draw_help_background(int x, int y, int width, int height);
    // A row of caret pairs up to options.max_width, which is a right-hand x coordinate here.
    void draw_console_separator(int x, int y, const TextDrawOptions &options) const;
    // Text in the 3D scene (y grows upwards), at depth z.
    void draw_ortho_ingame_string(const unsigned char *text, size_t len, float x, float y, float z, int max_lines,
                                  float zoom_x, float zoom_y) const;
    // A run of messages of a ring of msgs_size into a box of options.max_width by options.max_lines lines,
    // from message msg_start at byte offset_start, following the breaks in the text and cutting what is
    // wider than the box. cursor counts positions from the first drawn byte (one per byte, line end and
    // message end); select (or null) marks the selected bytes and gets the line starts filled in.
    void draw_messages(const text_message *msgs, size_t msgs_size, int x, int y, uint8_t filter, size_t msg_start,
                       size_t offset_start, const TextDrawOptions &options, ssize_t cursor,
                       select_info *select) const;

    // Drops the text's soft breaks and inserts new ones for options.max_width at options.zoom. cursor is a
    // byte offset or -1; *max_line_width (when given) is raised to the widest line.
    SoftBreakResult reset_soft_breaks(const unsigned char *text, size_t len, const TextDrawOptions &options,
                                      ssize_t cursor, int *max_line_width) const;

    // TrueType: the point size whose line skip is line_height (0 when the file does not open), and the
    // glyph atlas (1 on success; on failure FONT_FAILED is set).
    int find_point_size(int line_height) const;
    int build_texture_atlas();
    bool render_glyph(int pos, int cell_width, int y_offset, int outline, TTF_Font *ttf_font, SDL_Surface *surface);

    const std::string &get_font_name() const { return font_name; }
    const std::string &get_file_name() const { return file_name; }
    uint32_t get_flags() const { return flags; }
    int get_texture_width() const { return texture_width; }
    int get_texture_height() const { return texture_height; }
    const glyph_metrics &get_metrics(int pos) const { return metrics[static_cast<size_t>(pos)]; }
    int get_block_width() const { return block_width; }
    int get_line_height() const { return line_height; }
    int get_line_skip() const { return line_skip; }
    int get_font_top_offset() const { return font_top_offset; }
    int get_digit_center() const { return digit_center; }
    int get_asterisk_center() const { return asterisk_center; }
    int get_max_advance() const { return max_advance; }
    int get_max_digit_advance() const { return max_digit_advance; }
    int get_max_name_advance() const { return max_name_advance; }
    int get_avg_advance() const { return avg_advance; }
    int get_spacing() const { return spacing; }
    float get_scale_x() const { return scale_x; }
    float get_scale_y() const { return scale_y; }
    int get_point_size() const { return point_size; }
    int get_outline_size() const { return outline_size; }
    uint32_t get_texture_id() const { return texture_id; }

private:
    int ellipsis_width(float zoom) const;
    void draw_range(const unsigned char *text, size_t from, size_t to, int &x, int y, float zoom,
                    bool ignore_color, unsigned char *last_code) const;
    void set_metrics_from_atlas();

    std::string font_name;
    std::string file_name;
    uint32_t flags = 0;
    int texture_width = 0;
    int texture_height = 0;
    std::array<glyph_metrics, NUM_GLYPH_POSITIONS> metrics{};
    int block_width = 0;
    int line_height = 0;
    int line_skip = 0;
    int font_top_offset = 0;
    int digit_center = 0;
    int asterisk_center = 0;
    int max_advance = 0;
    int max_digit_advance = 0;
    int max_name_advance = 0;
    int avg_advance = 0;
    int spacing = 0;
    float scale_x = 1.0f;
    float scale_y = 1.0f;
    int point_size = 0;
    int outline_size = 0;
    uint32_t texture_id = 0;   // bitmap: texture-cache handle; TrueType: GL texture name
};

// One entry of the font choices: a bitmap sheet by number, or a TrueType file found on disk.
class FontOption {
public:
    explicit FontOption(unsigned int font_nr);         // bitmap font 0..6
    explicit FontOption(const std::string &file_name);  // TrueType file, opened to test it
    FontOption(FontOption &&) noexcept = default;
    FontOption &operator=(FontOption &&) noexcept = default;
    FontOption(const FontOption &) = delete;
    FontOption &operator=(const FontOption &) = delete;

    // Adds this option to the six font choices, and to "encyclopedia_font" when it is fixed-width.
    void add_select_options(bool add_button) const;
    // Opens a TrueType face from the data folder, then the system font folder, then the name as given;
    // `opened`, when given, receives the path that opened.
    static TTF_Font *open_font(const std::string &file_name, int point_size, std::string *opened = nullptr);

    unsigned int font_nr() const { return _font_nr; }
    const std::string &file_name() const { return _file_name; }
    const std::string &file_base_name() const { return _file_base_name; }
    const std::string &font_name() const { return _font_name; }
    bool is_ttf() const { return _is_ttf; }
    bool is_fixed_width() const { return _fixed_width; }
    bool failed() const { return _failed; }

private:
    uint32_t _font_nr = 0;
    std::string _file_name;
    std::string _file_base_name;
    std::string _font_name;
    bool _is_ttf = false;
    bool _fixed_width = false;
    bool _failed = false;
};

// Which font and size each category uses; makes fonts on first use and keeps them. Main thread only.
class FontManager {
public:
    static uint32_t font_idxs[NUM_FONT_CATEGORIES];       // option index per category (0xFFFF: retained)
    static float font_scales[NUM_FONT_CATEGORIES];        // text-size factor per category
    static const uint32_t _default_font_idxs[NUM_FONT_CATEGORIES];
    static constexpr uint32_t RETAINED_CONFIG_FONT = 0xFFFF;

    static FontManager &get_instance();

    bool initialize();     // false when no bitmap font can be used
    void initialize_ttf(); // scans for TrueType fonts and appends them
    void enable_ttf();
    void disable_ttf();
    // The font of the category at this zoom; falls back to the first font, never fails after initialize.
    Font &get(font_cat cat, float zoom);
    void add_select_options(bool add_button);

    const std::vector<FontOption> &options() const { return _options; }
    const std::vector<uint32_t> &fixed_width_idxs() const { return _fixed_width_idxs; }
    bool has_font(uint32_t key) const { return _fonts.count(key) != 0; }
    size_t font_count() const { return _fonts.size(); }

private:
    FontManager() = default;
    static void add_data_folder_font(const char *path);
    static void add_system_folder_font(const char *path);
    void add_ttf_option(const char *path, const char *prefix);
    Font &fallback(font_cat cat);

    std::vector<FontOption> _options;
    std::unordered_map<uint32_t, Font> _fonts;
    std::vector<uint32_t> _fixed_width_idxs;
    std::array<std::string, NUM_FONT_CATEGORIES> _saved_font_files;
};

// A text batch of the caller's: the texts drawn until it ends that share a font go to the driver as one
// draw. Only for texts that nothing else is drawn between (a window's labels, a row of numbers): shapes
// drawn inside it would land under texts drawn before them. Batches nest; the last end draws.
void begin_text_batch();
void end_text_batch();

// One vertex in the layout the texts are drawn in (GL_T2F_C4UB_V3F). Whatever else is drawn in it shares
// the vertex fetch the software renderer compiled for the texts.
struct text_vertex {
    float u, v;
    uint8_t rgba[4];
    float x, y, z;
};
static_assert(sizeof(text_vertex) == 24, "GL_T2F_C4UB_V3F is 24 bytes a vertex");
// Draws quads of such vertices from client memory: no buffer object bound, unit 0's coordinates, the
// caller's array state restored afterwards.
void draw_text_layout_quads(const text_vertex *vertices, size_t count);
// The same for a closed line through the vertices.
void draw_text_layout_line_loop(const text_vertex *vertices, size_t count);

} // namespace quenvar_dovri

// Point at FontManager's arrays; the option records of the font and size choices point into them.
extern uint32_t *const font_idxs;
extern float *const font_scales;

// The variable of a category's font choice option: its entry of font_idxs, which the option layer reads
// and writes as an int (an unsigned entry may be accessed through its signed counterpart).
inline int *font_choice_var(font_cat cat)
{
    static_assert(sizeof(int) == sizeof(uint32_t));
    return reinterpret_cast<int *>(&font_idxs[cat]);
}

// Font manager entry points.
int initialize_fonts();   // 0 when no usable font could be loaded
void enable_ttf();
void disable_ttf();
int get_fixed_width_font_number(unsigned int n);   // the option index behind entry n of "encyclopedia_font"
void set_config_font();
int has_glyph(unsigned char c);

// Measures in pixels of the category's font at zoom × the category's text-size scale.
int get_char_width_zoom(unsigned char c, font_cat cat, float zoom);
int get_max_char_width_zoom(font_cat cat, float zoom);
int get_avg_char_width_zoom(font_cat cat, float zoom);
int get_max_digit_width_zoom(font_cat cat, float zoom);
int get_max_name_width_zoom(font_cat cat, float zoom);
int get_buf_width_zoom(const unsigned char *text, size_t len, font_cat cat, float zoom);   // one line
int get_line_height(font_cat cat, float zoom);
int get_line_skip(font_cat cat, float zoom);
int get_text_height(int nr_lines, font_cat cat, float zoom);
int get_max_nr_lines(int height, font_cat cat, float zoom);
void get_buf_dimensions(const unsigned char *text, size_t len, font_cat cat, float zoom, int *width, int *height);
int get_center_offset(const unsigned char *text, size_t len, font_cat cat, float zoom);
void get_top_bottom(const unsigned char *text, size_t len, font_cat cat, float zoom, int *top, int *bottom);

// Rewraps text in place (cut to size - 1 bytes and terminated) and returns the number of lines. cursor,
// when given, is moved along with the bytes. A width below one glyph cell leaves the text as it is.
int reset_soft_breaks(unsigned char *text, int len, int size, font_cat cat, float zoom, int width, int *cursor,
                      int *max_line_width);
// Wraps text in the small interface font (0.785 × zoom) into buffer (size bytes, always terminated), with
// the colour code 127 + color first unless the text begins with one, and a newline at the end.
void put_small_colored_text_in_box_zoomed(int color, const unsigned char *text, int len, int width,
                                          unsigned char *buffer, size_t size, float zoom);

// Drawing. vdraw_text reads (vdraw_text_selector, value) pairs up to TDO_END.
void vdraw_text(int x, int y, const unsigned char *text, size_t len, font_cat cat, va_list args);
void draw_text(int x, int y, const unsigned char *text, size_t len, int cat, ...);   // cat: a font_cat
void draw_console_separator(int x, int y, int width, float zoom);
void draw_ortho_ingame_string(float x, float y, float z, const unsigned char *text, int max_lines, font_cat cat,
                              float zoom_x, float zoom_y);
// Draws text so that the byte at offset center begins at x.
void draw_string_zoomed_centered_around(int x, int y, const unsigned char *text, int center, float zoom);
// Font::draw_messages in a box of width x height pixels, at zoom × the category's scale.
void draw_messages(int x, int y, const text_message *msgs, int msgs_size, uint8_t filter, int msg_start,
                   int offset_start, int cursor, int width, int height, font_cat cat, float zoom,
                   select_info *select);
