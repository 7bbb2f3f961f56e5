// chat/console_commands.h: the local handlers of the console's "#" commands that ask the server for
// something, end or test the connection, save the session, edit and list the ignore and filter lists,
// show the graphics driver and window, and search the knowledge; and the
// console's periodic duties: the automatic save and the game-time warnings. Every handler gets the text
// after the command word (starting with its separating blank, or empty) and its length, and returns 1
// when the line is handled or 0 when the typed line is still to go to the server. The console's command
// table (chat/console.cpp) registers them under their command words.
#pragma once
#include <ctime>

// Calendar seconds for the automatic save (time() unless a test puts in its clock).
extern time_t (*console_calendar_time)();

// Server requests and the session.
int command_stats(char *text, int len);
int command_quit(char *text, int len);
int command_save(char *text, int len);
int command_disconnect(char *text, int len);
int command_relogin(char *text, int len);
int command_afk(char *text, int len);
int command_storage(char *text, int len);
int command_change_pass(char *text, int len);
int command_summon_attack(char *text, int len);
int command_keypress(char *text, int len);
// The buddy list's command; the chat channels' are in chat/chat.h.
int command_accept_buddy(char *text, int len);

// The summons' attack mode as far as the client knows it: -1 unknown, 0 another mode, 1 attack at will.
extern int summon_attack_mode_state;
int summon_attack_is_active();
int summon_attack_is_unknown();
// Every popup reply the client sends (type byte and data; the client's top passes them on): the reply to
// popup 0, group 1 tells the mode.
void check_summon_attack_mode(const unsigned char *bytes, int count);
void init_summon_attack_mode();   // hears every popup reply (ui/popup.h)

// Lists, marks, display and data checks; all return 1.
int command_ignore(char *text, int len);
int command_unignore(char *text, int len);
int command_list_ignores(char *text, int len);
int command_filter(char *text, int len);
int command_unfilter(char *text, int len);
int command_list_filters(char *text, int len);
int command_glinfo(char *text, int len);
int command_show_res(char *text, int len);
int command_set_res(char *text, int len);
int command_save_res(char *text, int len);
int command_reset_res(char *text, int len);
