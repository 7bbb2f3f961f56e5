// chat/buddy.h: the buddy list and its queue of requests.
#pragma once

void init_buddy();
void destroy_buddy_queue();
// TODO(chat): the buddy list and its request dialogs; until then buddy texts change nothing.
void clear_buddy();
void add_buddy_confirmation(const char *name);

// Option variables registered by options/qdconfig.
extern int buddy_log_notice;
