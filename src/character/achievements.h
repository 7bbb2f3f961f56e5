// character/achievements.h: another player's achievements, which the server sends when we look at them:
// the definitions from the language's "achievements.xml" (titles, texts, icons, the window's settings and
// texts), up to 15 small windows titled with the players' names, each a grid of icons with pages and, under
// it, the title and text of the achievement under the mouse.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <libxml/tree.h>

#include "render/textures.h"

struct window_info;

namespace quenvar_dovri {

struct Achievement {
    int id = -1;
    int image_id = -1;   // over all the icon textures, in file order
    std::string text, title;
    bool prepared = false;
    std::string wrapped;
    int lines = 0;
    // Wraps the text for a width, unless it is wrapped already and force is false.
    void prepare(int width, float zoom, int border, bool force);
};

class Achievements_Window;

class Achievements_System {
public:
    static constexpr int max_id = 1023;

    // The one instance, made and loaded on first use.
    static Achievements_System &get_instance();
    // A fresh set read from a file, as the instance reads its own (for the tests).
    explicit Achievements_System(const char *path);
    ~Achievements_System();
    Achievements_System(const Achievements_System &) = delete;
    Achievements_System &operator=(const Achievements_System &) = delete;

    void new_data(const uint32_t *words, size_t count);
    void new_name(const char *text, int length);
    void requested(int x, int y, bool ctrl);
    const Achievement *achievement(size_t id) const;
    texture_handle texture(size_t index) const;
    int hide_all();
    int get_child_win_x() const;
    void prepare_details(size_t id, bool force);
    void rewrap_all();

    std::vector<std::unique_ptr<Achievement>> achievements;   // indexed by id, null where undefined
    std::vector<std::unique_ptr<Achievements_Window>> windows;
    std::vector<uint32_t> data;
    std::vector<texture_handle> textures;
    int size = 32, display = 32, child_gap = 10;
    int per_row = 5, min_rows = 1, max_rows = 12, border = 2;
    std::string prev = "[<]", next = "[>]", close = "[close]";
    std::string too_many = "Too many achievement windows open already", xml_fail = "Failed to load achievement data",
                texture_fail = "Failed to load achievement texture", close_help = "Close or +ctrl close all",
                no_next_help = "No more pages", no_prev_help = "No previous page", next_help = "Next page",
                prev_help = "Previous page";
    size_t widest_title_id = 0;
    int max_lines = 2;
    size_t max_windows = 15;
    int request_x = 100, request_y = 50;
    bool request_ctrl = false;
    float scale = 1.0f;

    // Sizes at the current scale.
    int border_px() const { return static_cast<int>(static_cast<float>(border) * scale + 0.5f); }
    int display_px() const { return static_cast<int>(static_cast<float>(display) * scale + 0.5f); }
    int gap_px() const { return static_cast<int>(static_cast<float>(child_gap) * scale + 0.5f); }
    float small_zoom() const { return 0.785f * scale; }

private:
    void load(const char *path);
    void read_element(const xmlNode *node);
    void read_achievement(const xmlNode *node);
    void destroy_window_named(const std::string &name);
    void destroy_hidden_windows();
    SDL_threadID creator_ = 0;
};

class Achievements_Window {
public:
    explicit Achievements_Window(Achievements_System &owner) : owner_(owner) {}
    ~Achievements_Window();
    Achievements_Window(const Achievements_Window &) = delete;
    Achievements_Window &operator=(const Achievements_Window &) = delete;

    void set_achievements(const std::vector<uint32_t> &words);
    void set_name(const std::string &name);
    void open(int x, int y);
    void open_child();
    void close_windows();
    bool has_next_page() const;
    void turn_page(int direction);   // -1 back, 1 on

    std::vector<unsigned> ids;
    std::string name;
    int mouse_x = -1, mouse_y = -1;
    unsigned char clicked = 0, ctrl_clicked = 0;
    int main_win = -1, child_win = -1;
    int total_rows = 0, rows = 0;
    size_t first = 0;
    int child_id = -1;

    Achievements_System &owner() const { return owner_; }

private:
    Achievements_System &owner_;
};

} // namespace quenvar_dovri

// A look at a player asks for its achievements only with ctrl held (option "achievements_ctrl_click").
extern int achievements_ctrl_click;
// The server's achievement words of the player looked at: bit j of word i is achievement 32 i + j.
void achievements_data(const uint32_t *data, size_t word_count);
// The name after "You see: " of the same look: opens that player's window.
void achievements_player_name(const char *text, int length);
// A look click on a player at the screen position, with ctrl held or not.
void achievements_requested(int x, int y, int ctrl);
int achievements_close_all();   // 1 when any window was shown
void init_achievements();       // hears the names of the players looked at
