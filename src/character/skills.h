// character/skills.h: the skills tab of the help window.
#pragma once

// TODO(character): the encyclopedia's "newskills" page with its links and scrollbar; until then the tab is
// empty. Returns the window.
int fill_skills_win(int window);
