#include "chat/buddy.h"

// TODO(chat): the buddy list window and its request queue.

void init_buddy() {}
void destroy_buddy_queue() {}
int is_in_buddylist(const char *) { return 0; }

// Option variables; registration sets them to their defaults again.
int buddy_log_notice = 1;

void clear_buddy() {}
void add_buddy(const char *, int, int) {}
void del_buddy(const char *, int) {}
void add_buddy_confirmation(const char *) {}
