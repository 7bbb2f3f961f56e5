// The icon kinds of the icon bar: what each draws, highlights and does when clicked.
#include "game/icon_window.h"

#include "chat/pm_log.h"
#include "game/gamewin.h"
#include "game/hud.h"
#include "options/keys.h"
#include "ui/context_menu.h"
#include "ui/qdwindows.h"
#include "ui/ui_hooks.h"

#include <utility>

namespace IconWindow {

namespace {
constexpr int cells_across = 8;
constexpr unsigned flash_step_ms = 250;

// The sheet is a grid eight cells wide, numbered row by row from 0. Id 18 gives column 18 % 8 = 2
// and row 18 / 8 = 2, so u and v are both 0.25. The row division stays in integers and only then
// becomes a fraction.
void cell_corner(int image_id, float &u, float &v)
{
    u = static_cast<float>(image_id % cells_across) / cells_across;
    v = static_cast<float>(image_id / cells_across) / cells_across;
}
} // namespace

Basic_Icon::Basic_Icon(int image_id, int alt_image_id, const std::string &help, const std::vector<CommandQueue::Line> *menu_lines)
    : help_message(help)
{
    cell_corner(image_id, u_start[0], v_start[0]);
    cell_corner(alt_image_id, u_start[1], v_start[1]);
    if (menu_lines == nullptr || menu_lines->empty())
        return;
    // The menu text gets one line per entry, in the order of lines, because cm_handler uses the
    // chosen option as an index into lines.
    lines = *menu_lines;
    std::string text;
    for (const CommandQueue::Line &line : lines)
        text += line.text + "\n";
    cm_id = cm_create(text.c_str(), Container::cm_generic_handler);
    // The menu is handed this icon's address, so the icon must not move in memory while the menu
    // exists; the destructor removes the menu.
    cm_set_data(cm_id, static_cast<Virtual_Icon *>(this));
}

Basic_Icon::~Basic_Icon()
{
    queue.reset();
    if (cm_valid(cm_id))
        cm_destroy(cm_id);
}

CommandQueue::Queue &Basic_Icon::the_queue()
{
    // Made on first use, so an icon that has run no command has no queue and update_highlight has
    // nothing to process.
    if (!queue)
        queue = std::make_unique<CommandQueue::Queue>();
    return *queue;
}

// Also drives the queued commands forward, so an override has to call this first and set its own
// highlight afterwards.
void Basic_Icon::update_highlight()
{
    highlight = false;
    if (queue)
        queue->process(false);
}

void Basic_Icon::get_uv(float &u, float &v)
{
    int image = highlight ? 1 : 0;
    // While flash is non-zero it overrides the highlight. Each step needs more than 250 ms and odd
    // counts show the alternate image: from 4, the steps show 3 (alternate), 2 (normal), 1
    // (alternate) and 0 (normal). The next call after that follows the highlight again.
    if (flash != 0) {
        const unsigned now = ui_ticks();
        if (now - last_flash_change > flash_step_ms) {
            last_flash_change = now;
            --flash;
        }
        image = flash % 2;
    }
    u = u_start[image];
    v = v_start[image];
}

void Basic_Icon::action()
{
    // A click ends any flashing at once. The derived icons do their own work and then call this
    // for the sound.
    flash = 0;
    play_ui_sound("Icon Click");
}

void Basic_Icon::menu()
{
    if (cm_valid(cm_id))
        cm_show_direct(cm_id, -1, -1);
    else
        action();
}

int Basic_Icon::cm_handler(unsigned option)
{
    // Returns 0 when there is no menu or the option lies past the last line, and 1 once a line has
    // been run.
    if (!cm_valid(cm_id) || option >= lines.size())
        return 0;
    lines[option].action(the_queue());
    return 1;
}

Window_Icon::Window_Icon(int image_id, int alt_image_id, const std::string &help,
                         const std::vector<CommandQueue::Line> *menu_lines, const std::string &window_name)
    : Basic_Icon(image_id, alt_image_id, help, menu_lines), window_index(get_by_name_MW(window_name.c_str()))
{
}

void Window_Icon::update_highlight()
{
    Basic_Icon::update_highlight();
    highlight = get_window_showable_MW(window_index) != 0;
}

void Window_Icon::action()
{
    view_window(window_index);
    Basic_Icon::action();
}

const Actionmode_Icon::named_mode Actionmode_Icon::icon_action_modes[] = {
    {"walk", ACTION_MODE_WALK}, {"look", ACTION_MODE_LOOK},   {"use", ACTION_MODE_USE},
    {"use_witem", ACTION_MODE_USE_WITEM}, {"trade", ACTION_MODE_TRADE}, {"attack", ACTION_MODE_ATTACK},
    {nullptr, 0},
};

namespace {
int mode_named(const std::string &name)
{
    // The entry with the null name ends the search, so new modes belong before it. The comparison
    // is case-sensitive, and an unknown name falls back to walking.
    for (const auto *m = Actionmode_Icon::icon_action_modes; m->name != nullptr; ++m)
        if (name == m->name)
            return m->mode;
    return ACTION_MODE_WALK;
}
} // namespace

Actionmode_Icon::Actionmode_Icon(int image_id, int alt_image_id, const std::string &help,
                                 const std::vector<CommandQueue::Line> *menu_lines, const std::string &mode_name)
    : Basic_Icon(image_id, alt_image_id, help, menu_lines), the_action_mode(mode_named(mode_name))
{
}

void Actionmode_Icon::update_highlight()
{
    Basic_Icon::update_highlight();
    highlight = get_gamewin_action_mode() == the_action_mode;
}

void Actionmode_Icon::action()
{
    switch_action_mode(the_action_mode);
    Basic_Icon::action();
}

Keypress_Icon::Keypress_Icon(int image_id, int alt_image_id, const std::string &help,
                             const std::vector<CommandQueue::Line> *menu_lines, const std::string &name)
    : Basic_Icon(image_id, alt_image_id, help, menu_lines), key_name(name)
{
}

void Keypress_Icon::action()
{
    if (!key_name.empty()) {
        // The binding is looked up on each click rather than stored. A key code of 0 sends no key
        // press, but the click still sounds.
        const key_def binding = get_key_value(key_name.c_str());
        if (binding.key_code != 0)
            do_keypress(binding);
    }
    Basic_Icon::action();
}

Command_Icon::Command_Icon(int image_id, int alt_image_id, const std::string &help,
                           const std::vector<CommandQueue::Line> *menu_lines, const std::string &text)
    : Basic_Icon(image_id, alt_image_id, help, menu_lines), command_text(text)
{
}

void Command_Icon::action()
{
    if (!command_text.empty()) {
        const CommandQueue::Line line("CommandIcon||" + command_text);
        line.action(the_queue());
    }
    Basic_Icon::action();
}

const Multi_Icon::named_var Multi_Icon::multi_icon_vars[] = {
    {"you_sit", &you_sit},
    {nullptr, nullptr},
};

Multi_Icon::Multi_Icon(const int *var, std::vector<std::unique_ptr<Virtual_Icon>> children)
    : control_var(var), icons(std::move(children))
{
}

Virtual_Icon &Multi_Icon::selected() const
{
    // The variable is read on each call, so the shown child follows it: with two children, 0 picks
    // the first and 1 the second. A null variable or a value out of range gives the first child,
    // which is why icons must not be empty.
    if (control_var != nullptr && *control_var >= 0 && static_cast<size_t>(*control_var) < icons.size())
        return *icons[static_cast<size_t>(*control_var)];
    return *icons.front();
}

} // namespace IconWindow
