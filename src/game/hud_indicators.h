// game/hud_indicators.h: the indicators window, a row of letters just left of the HUD's right strip at the
// bottom of the screen: a special day, harvesting, poisoned, unread private messages, the ranging lock,
// the glow perk and the summons' attack mode. A letter is bright while its state is on, dull while off and
// dimmer still while undetermined; hovering shows a tooltip, a click runs the letter's action. Its menu
// switches single letters off, makes the window movable, gives it a background and border, or puts it back.
// Which letters are on, the place and the looks are kept in the client state.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct window_info;

namespace quenvar_dovri::Indicators {

struct Vars {
    static float scale;   // the window's UI scale in use
};

class Basic_Indicator {
public:
    // `definition` is "letter||on||off||menu line" with an optional fifth "unknown" text; with fewer than
    // four fields the letter stays "*" and the tooltips "Unset".
    Basic_Indicator(const char *definition, int (*control)(), int (*no_state)());
    virtual ~Basic_Indicator() = default;
    virtual void do_draw(int x);
    virtual void do_action() const;
    virtual void get_tooltip(std::string &text) const;
    const std::string &get_context_menu_str() const { return context_menu_str; }
    int *get_active_var() { return &active; }
    void set_active(bool on) { active = on ? 1 : 0; }
    bool not_active() const { return active == 0; }
    void set_over() { mouse_over = true; }
    int get_width() const { return width; }
    void ui_scale();
    const std::string &get_string() const { return string; }

protected:
    bool undetermined() const { return no_state != nullptr && no_state() != 0; }
    bool on() const { return control != nullptr && control() != 0; }
    std::string on_text = "Unset", off_text = "Unset", unknown_text = "Unset";
    int (*control)();
    int (*no_state)();
    std::string string = "*";
    std::string context_menu_str;
    int active = 1;
    bool mouse_over = false;
    int width = 0;
};

// The tooltip carries the value while it is above 0; a click runs the action.
class Value_Indicator : public Basic_Indicator {
public:
    Value_Indicator(const char *definition, int (*control)(), void (*action)());
    void do_action() const override;
    void get_tooltip(std::string &text) const override;

private:
    void (*action)();
};

// A click hands the action to the console's input as if the player had typed it.
class Parse_Action_Indicator : public Basic_Indicator {
public:
    Parse_Action_Indicator(const char *definition, int (*control)(), int (*no_state)(), std::string action);
    void do_action() const override;

private:
    std::string action;
};

class Indicators_Container {
public:
    std::vector<std::unique_ptr<Basic_Indicator>> indicators;
    int indicators_win = -1;
    size_t cm_id = static_cast<size_t>(-1);
    int win_movable = 0;
    int width = 0, height = 0;
    bool default_location = true;
    uint32_t saved_options = 0;    // bit i: indicator i off; 24 relocated; 25 background; 26 border
    uint32_t saved_position = 0;   // x in the low 16 bits, y in the high 16
    bool have_saved_settings = false;
    int background_on = 0, border_on = 0;
    int no_indicators_width = 0;
    bool no_space = false;   // hidden: the row does not fit beside the icon bar
    bool needs_resize = false;

    void init();
    void destroy();
    void toggle(int show);
    int draw();
    void change_width(int w);
    Basic_Indicator *get_over(int mx);
    void show_tooltip(window_info *win, int mx);
    int click(int mx, uint32_t flags);
    void set_win_flag(uint32_t flag, int on);
    int cm_handler(window_info *win, int widget_id, int mx, int my, int option);
    int ui_scale_handler(window_info *win);
    int get_default_width() const;
    void get_default_location(int &x, int &y) const;
    void get_settings(uint32_t &options, uint32_t &position) const;
    void read_settings(const char *section);
    void write_settings(const char *section) const;

private:
    void create_indicators();
    void place(int &x, int &y);
    void make_menu(window_info *win);
};

extern Indicators_Container container;

} // namespace quenvar_dovri::Indicators

void init_hud_indicators();
void show_hud_indicators_window();
void hide_hud_indicators_window();
void destroy_hud_indicators();
void toggle_hud_indicators_window(int *show);   // the option's change handler
int get_hud_indicators_default_width();
void set_settings_hud_indicators(unsigned options, unsigned position);
void get_settings_hud_indicators(unsigned *options, unsigned *position);
void read_settings_hud_indicators(const char *section);
void write_settings_hud_indicators(const char *section);
int cm_indicators_handler(window_info *win, int widget_id, int mx, int my, int option);
