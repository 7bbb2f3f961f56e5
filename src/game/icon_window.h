// game/icon_window.h: the icon bar ("Icons"), one row of icons along the bottom-left of the game window and
// of the character-creation screen. Each icon toggles a managed window, sets the game window's action mode,
// presses a key binding or runs a console command line; a right click opens the icon's own menu of command
// lines. The sets come from "main_icon_window.xml" and "new_character_icon_window.xml", or built-in ones when
// a file gives no icon. Main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "commands/command_queue.h"

struct window_info;
struct _xmlNode;

enum icon_window_mode : int { NEW_CHARACTER_ICONS = 1, MAIN_WINDOW_ICONS = 2 };

namespace IconWindow {

class Virtual_Icon {
public:
    virtual ~Virtual_Icon() = default;
    virtual const char *get_help_message() const = 0;
    virtual void set_flash(unsigned seconds) = 0;   // blinks for that many seconds
    virtual void set_highlight(bool on) = 0;        // the alternative image for this frame
    // Works out this frame's highlight and takes one step of the icon's command queue.
    virtual void update_highlight() = 0;
    // The texture corner of the image to draw now (the quad's top-left).
    virtual void get_uv(float &u, float &v) = 0;
    virtual void action() = 0;                       // left click
    virtual void menu() = 0;                         // right click
    virtual int cm_handler(unsigned option) = 0;     // a line of the icon's menu chosen; 1 when handled
};

class Basic_Icon : public Virtual_Icon {
public:
    // Image ids are cells of the HUD button sheet, 8 across and 8 down; lines may be null (no menu).
    Basic_Icon(int image_id, int alt_image_id, const std::string &help_message,
               const std::vector<CommandQueue::Line> *lines);
    ~Basic_Icon() override;
    Basic_Icon(const Basic_Icon &) = delete;
    Basic_Icon &operator=(const Basic_Icon &) = delete;

    const char *get_help_message() const override { return help_message.c_str(); }
    void set_flash(unsigned seconds) override { flash = seconds * 4; }
    void set_highlight(bool on) override { highlight = on; }
    void update_highlight() override;
    void get_uv(float &u, float &v) override;
    void action() override;
    void menu() override;
    int cm_handler(unsigned option) override;

    bool highlight = false;
    float u_start[2] = {0.0f, 0.0f};   // normal, alternative
    float v_start[2] = {0.0f, 0.0f};
    std::string help_message;
    unsigned flash = 0;                // half-blinks left
    unsigned last_flash_change = 0;    // tick of the last blink step
    std::vector<CommandQueue::Line> lines;
    std::unique_ptr<CommandQueue::Queue> queue;   // made on first use
    size_t cm_id = static_cast<size_t>(-1);       // the menu made of lines, none without lines

protected:
    CommandQueue::Queue &the_queue();
};

class Window_Icon : public Basic_Icon {
public:
    Window_Icon(int image_id, int alt_image_id, const std::string &help_message,
                const std::vector<CommandQueue::Line> *lines, const std::string &window_name);
    void update_highlight() override;
    void action() override;
    int window_index;   // a managed-window row; 25 for none
};

class Actionmode_Icon : public Basic_Icon {
public:
    Actionmode_Icon(int image_id, int alt_image_id, const std::string &help_message,
                    const std::vector<CommandQueue::Line> *lines, const std::string &mode_name);
    void update_highlight() override;
    void action() override;
    int the_action_mode;

    struct named_mode {
        const char *name;
        int mode;
    };
    static const named_mode icon_action_modes[];   // ends with a null name
};

class Keypress_Icon : public Basic_Icon {
public:
    Keypress_Icon(int image_id, int alt_image_id, const std::string &help_message,
                  const std::vector<CommandQueue::Line> *lines, const std::string &key_name);
    void action() override;
    std::string key_name;   // "#K_SIT"
};

class Command_Icon : public Basic_Icon {
public:
    Command_Icon(int image_id, int alt_image_id, const std::string &help_message,
                 const std::vector<CommandQueue::Line> *lines, const std::string &command_text);
    void action() override;
    std::string command_text;   // one console line, run at the next frame's update_highlight
};

// Shows one of its icons, picked by a game variable (the first when the value is out of range or there is
// no variable).
class Multi_Icon : public Virtual_Icon {
public:
    Multi_Icon(const int *control_var, std::vector<std::unique_ptr<Virtual_Icon>> icons);
    const char *get_help_message() const override { return selected().get_help_message(); }
    void set_flash(unsigned seconds) override { selected().set_flash(seconds); }
    void set_highlight(bool on) override { selected().set_highlight(on); }
    void update_highlight() override { selected().update_highlight(); }
    void get_uv(float &u, float &v) override { selected().get_uv(u, v); }
    void action() override { selected().action(); }
    void menu() override { selected().menu(); }
    int cm_handler(unsigned option) override { return selected().cm_handler(option); }

    Virtual_Icon &selected() const;
    const int *control_var;
    std::vector<std::unique_ptr<Virtual_Icon>> icons;   // at least one

    struct named_var {
        const char *name;
        const int *var;
    };
    static const named_var multi_icon_vars[];   // ends with a null name
};

// Attribute readers: the value converted from UTF-8 to the client's 8-bit text. The int is decimal; it is
// left as it was when the attribute is missing, empty or not a number.
bool get_xml_field_string(std::string &out, const char *name, const _xmlNode *node);
bool get_xml_field_int(int *out, const char *name, const _xmlNode *node);

class Container {
public:
    std::vector<std::unique_ptr<Virtual_Icon>> icons;   // left to right
    std::vector<std::string> hidden_names;              // help names left out of every set
    int mouse_over_icon = -1;
    int display_icon_size = 32;   // drawn, after scaling and shrinking
    int icon_size = 32;
    int display_spacing = 0;
    int spacing = 0;

    // True while an icon's action, menu or menu choice runs, or while the bar draws: freeing the icons then
    // would delete the icon that is running.
    static bool busy;
    static int cm_generic_handler(window_info *win, int widget_id, int mx, int my, int option);

    bool read_xml(icon_window_mode mode);       // false when the file is missing or unreadable
    void default_icons(icon_window_mode mode);
    std::unique_ptr<Virtual_Icon> icon_xml_factory(const _xmlNode *node) const;
    void read_element(const _xmlNode *node);   // one child of the file's root
    bool free_icons();                          // false, keeping them, while busy
    void set_state(const char *name, int state);   // 1 shows icons of that help name, 0 hides them
    bool is_hidden(const std::string &help_name) const;
    int icon_at(int x) const;                   // the icon under window x, -1 for none
    int active_len() const;
    void flash(const char *help_text, int seconds);
};

} // namespace IconWindow

extern IconWindow::Container action_icons;

struct icon_window_state {
    icon_window_mode last_mode = MAIN_WINDOW_ICONS;   // of the set loaded
    bool reload_flag = false;   // the next display of the bar reloads the set
    int icons_win = -1;
};
extern icon_window_state icon_bar;

// Loads the set of that mode (unless it is loaded), makes the window on the first call and lays it out.
void init_icon_window(icon_window_mode mode);
void destroy_icon_window();   // the icons, not the window; refused while busy
int reload_icon_window();     // the set is read again at the next frame; 1
void set_icon_state(const char *name, int state);
// The first icon whose help message is exactly `text` blinks for that many seconds.
void flash_icon(const char *text, int seconds);
int get_icons_win_active_len();      // pixels along the bottom strip
int get_icons_win_active_height();   // pixels
void set_icon_size(int size);
void set_icon_spacing(int gap);
// The buddy notices flash the buddy icon and the chat's show-and-hide option shows the "chat" icon.
void init_icon_window_notices();

// The window's handlers, which the tests drive.
int display_icons_handler(window_info *win);
int click_icons_handler(window_info *win, int mx, int my, uint32_t flags);
int mouseover_icons_handler(window_info *win, int mx, int my);
int ui_scale_icons_handler(window_info *win);
