// chat/buddy.h: the buddy list and its queue of requests.
#pragma once

void init_buddy();
void destroy_buddy_queue();
// 1 when the name (its first word, colour codes passed over) is on the buddy list.
int is_in_buddylist(const char *name);

// Option variables registered by options/qdconfig.
extern int buddy_log_notice;

// TODO(chat): the buddy list; until then the server's buddy events change nothing.
void clear_buddy();   // before every connect
void add_buddy(const char *name, int type, int len);
void del_buddy(const char *name, int len);
void add_buddy_confirmation(const char *name);   // asks whether to accept a buddy request
