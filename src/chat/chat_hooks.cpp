#include "chat/chat_hooks.h"

#include "net/connection.h"

namespace {

bool no_own_actor(char *, size_t) { return false; }
int no_emote(const char *) { return -1; }
void nothing_int(int) {}

} // namespace

chat_hook_table chat_hooks = {
    .is_disconnected = is_disconnected,
    .own_actor_name = no_own_actor,
    .emote_word_id = no_emote,
    .send_emote = nothing_int,
};
