// chat/buddy.h: the buddy list and its queue of requests.
#pragma once

void init_buddy();
void destroy_buddy_queue();
// 1 when the name (its first word, colour codes passed over) is on the buddy list.
int is_in_buddylist(const char *name);

// Option variables registered by options/qdconfig.
extern int buddy_log_notice;
