// character/new_character.h: the character-creation screen.
#pragma once

extern int newchar_root_win;   // -1 when closed
