// chat/buddy.h: the buddy list and its queue of requests.
#pragma once

void init_buddy();
void destroy_buddy_queue();

// Option variables registered by options/qdconfig.
extern int buddy_log_notice;
