// chat/console_commands.h: the handlers of the console commands that talk to the server or change the
// session, and of the list, map-mark, display and data-check commands. Each takes the text after the
// command word and its length and returns 1 when the line is handled, 0 when it is to go to the server.
#pragma once

// Server requests and session.
int command_stats(char *text, int len);
int command_afk(char *text, int len);
int command_storage(char *text, int len);
int command_save(char *text, int len);
int command_cast_spell(char *text, int len);
int command_keypress(char *text, int len);
int command_disconnect(char *text, int len);
int command_quantity(char *text, int len);
int command_change_pass(char *text, int len);
int command_summon_attack(char *text, int len);

// Lists, map marks, display and data checks.
int command_mark_color(char *text, int len);
int command_markpos(char *text, int len);
int command_mark(char *text, int len);
int command_unmark(char *text, int len);
int command_ignore(char *text, int len);
int command_unignore(char *text, int len);
int command_filter(char *text, int len);
int command_unfilter(char *text, int len);
int command_list_ignores(char *text, int len);
int command_list_filters(char *text, int len);
int command_glinfo(char *text, int len);
int knowledge_command(char *text, int len);
int command_ckdata(char *text, int len);
int command_reset_res(char *text, int len);
int command_set_res(char *text, int len);
int command_save_res(char *text, int len);
int command_show_res(char *text, int len);

// The buddy list's command; the chat channels' are in chat/chat.h.
int command_accept_buddy(char *text, int len);
