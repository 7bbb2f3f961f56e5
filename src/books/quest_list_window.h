// books/quest_list_window.h: the quest list window beside the quest log: one row per quest by title and
// "Show all quests" last; a click shows that quest's entries, its menu marks quests and files entries.
#pragma once
#include <cstdint>
#include <vector>

// The ids of the rows shown from the scroll position on, at most `rows` of them.
std::vector<uint16_t> quest_rows_shown(unsigned rows, int scroll_position);

void open_quest_list_window();
bool quest_list_window_shown();
void quest_list_window_ui_scale();
void quest_list_window_scroll_to_selected();
int quest_list_window_id();
