// The skills tab: the "newskills" page drawn and followed as in the encyclopedia.
#include "books/skills.h"

#include <algorithm>

#include "books/encyclopedia.h"
#include "ui/qdwindows.h"
#include "ui/widgets.h"

skills_tab_state skills_tab;

namespace {

constexpr int scroll_step = 30;

int display_skills_handler(window_info *win)
{
    return common_encyclopedia_display_handler(win, skills_tab.skillspage, skills_tab.skills_menu_scroll_id);
}

int click_skills_handler(window_info *win, int mx, int my, uint32_t flags)
{
    return common_encyclopedia_click_handler(win, mx, my, flags, &skills_tab.skillspage,
                                             skills_tab.skills_menu_scroll_id);
}

int resize_skills_handler(window_info *win, int, int)
{
    place_page_scrollbar(win, skills_tab.skills_menu_scroll_id);
    return 0;
}

} // namespace

int fill_skills_win(int window)
{
    skills_tab.skills_win = window;
    skills_tab.skillspage = find_encyc_page(index_name[ENCYC_SKILLS_PAGE]);
    set_window_custom_scale(window, MW_HELP);
    set_window_font_category(window, ENCYCLOPEDIA_FONT);
    set_window_handlers(window, {
        .display = display_skills_handler,
        .click = click_skills_handler,
        .mouseover = common_encyclopedia_mouseover_handler,
        .resize = resize_skills_handler,
        .ui_scale = ui_scale_page_handler,
        .font_change = change_page_font_handler,
    });
    const window_info *win = window_from_id(window);
    if (win == nullptr)
        return window;
    set_page_window_min_size(win);
    skills_tab.skills_menu_scroll_id = static_cast<int>(vscrollbar_add_extended(
        window, next_widget_id(), nullptr, static_cast<uint16_t>(std::max(0, win->len_x - win->box_size)), 0,
        static_cast<uint16_t>(win->box_size), static_cast<uint16_t>(std::max(0, win->len_y)), 0, 1.0f, 0, scroll_step,
        encyc_scroll_length(skills_tab.skillspage)));
    return window;
}
