// The skills tab: the "newskills" page drawn and followed as in the encyclopedia.
#include "books/skills.h"

#include <algorithm>

#include "books/encyclopedia.h"
#include "ui/qdwindows.h"
#include "ui/widgets.h"

skills_tab_state skills_tab;

namespace {

int display_skills_handler(window_info *win)
{
    return common_encyclopedia_display_handler(win, skills_tab.skillspage, skills_tab.skills_menu_scroll_id);
}

int click_skills_handler(window_info *win, int mx, int my, uint32_t flags)
{
    // The page goes in by address here and by value in the draw handler, so a followed link can
    // store the page that the next draw shows.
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
    // Each call looks the page up again, so setting up the tab drops whatever page its links had
    // led to.
    skills_tab.skillspage = find_encyc_page(index_name[ENCYC_SKILLS_PAGE]);
    const int scroll_id = set_up_page_window(window, skills_tab.skillspage, display_skills_handler,
                                             click_skills_handler, resize_skills_handler);
    // A negative result leaves the earlier id in place, 0 before the first success, and the
    // handlers keep using it.
    if (scroll_id >= 0)
        skills_tab.skills_menu_scroll_id = scroll_id;
    return window;
}
