// books/skills.h: the skills tab of the help window, which shows the encyclopedia's page "newskills"
// with its links through the encyclopedia's page handlers, with its own page and scroll bar.
#pragma once

struct skills_tab_state {
    int skillspage = -1;   // the page shown; a followed link changes it
    int skills_menu_scroll_id = 0;
    int skills_win = -1;
};
extern skills_tab_state skills_tab;

// Sets up the tab in the window the help window made for it; returns the window.
int fill_skills_win(int window);
