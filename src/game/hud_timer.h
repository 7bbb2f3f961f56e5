// game/hud_timer.h: the HUD timer, one line of the misc window: a countdown or a stopwatch in minutes and
// seconds, started and stopped with the mouse, the countdown's start set with the wheel or typed into a
// popup; the countdown beeps once on reaching 0:00. The misc window sizes and draws it and hands it clicks.
#pragma once
#include <cstdint>
#include <memory>

struct window_info;
struct input_popup;

namespace quenvar_dovri {

// Closes the popup's window and frees its buffers before the record goes.
struct popup_closer {
    void operator()(input_popup *popup) const;
};

class Hud_Timer {
public:
    bool running = false;
    bool tick = false;   // half-second phase: the value changes on every second call of update()
    int current_value = 90;
    int start_value = 90;
    bool mode_is_countdown = true;
    bool mouse_over = false;
    int max_value = 599;   // 9:59
    float zoom = 1.0f;
    int width = 0;         // the text's width at the unreduced zoom
    int height = 0;        // the room the timer takes in the misc window
    size_t cm_id = static_cast<size_t>(-1);
    int last_base_y = -1;
    std::unique_ptr<input_popup, popup_closer> popup;

    void update();
    void set_start(int value);
    void toggle_mode();
    void reset();
    int cm_handler(window_info *win, int option);
    void check_cm_menu(window_info *win, int base_y);
    int ui_scale_handler(window_info *win);
    int display(window_info *win, int base_y, int gap);
    bool mouse_is_over(const window_info *win, int mx, int my) const;
    int mouse_click(uint32_t flags);
    void destroy();
    void destroy_cm();
    void destroy_popup();

private:
    void open_popup();
};

// In the namespace: the core runtime's fast timer callback holds the global name.
extern Hud_Timer my_timer;

} // namespace quenvar_dovri

extern int hud_timer_keep_state;   // a change of mode keeps the running state and the value

void update_hud_timer();
int display_timer(window_info *win, int base_y, int gap);   // the height used
int ui_scale_timer(window_info *win);
int get_height_of_timer();
int mouse_is_over_timer(const window_info *win, int mx, int my);
void set_mouse_over_timer();
int mouse_click_timer(uint32_t flags);
void destroy_timer();
// The menu's handlers and the popup's input callback (the text read as seconds; empty text is ignored).
int cm_timer_handler(window_info *win, int widget_id, int mx, int my, int option);
void cm_timer_pre_show_handler(window_info *win, int widget_id, int mx, int my, window_info *cm_win);
void set_timer_time(const char *text, void *data);
