#include "chat/buddy.h"

// TODO(chat): the buddy list window and its request queue.

void init_buddy() {}
void destroy_buddy_queue() {}
int is_in_buddylist(const char *) { return 0; }

// Option variables; registration sets them to their defaults again.
int buddy_log_notice = 1;
