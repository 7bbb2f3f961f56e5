#include "chat/chat_hooks.h"

#include "net/connection.h"

namespace {

void no_overtext(const char *, const unsigned char *, int) {}
bool no_own_actor(char *, size_t) { return false; }
int no_emote(const char *) { return -1; }
void nothing_int(int) {}
int no_tile(int *, int *) { return 0; }
int zero() { return 0; }
void nothing() {}
void no_sky(double) {}
void ignore_text(const char *) {}
int not_recognised(const char *) { return 0; }

} // namespace

chat_hook_table chat_hooks = {
    .is_disconnected = is_disconnected,
    .add_displayed_text_to_actor_name = no_overtext,
    .own_actor_name = no_own_actor,
    .emote_word_id = no_emote,
    .send_emote = nothing_int,
    .self_tile_position = no_tile,
    .set_sky_time = no_sky,
    .is_death_message = not_recognised,
    .get_true_knowledge_info = not_recognised,
    .is_astrology_message = not_recognised,
    .now_harvesting = zero,
    .set_now_harvesting = nothing,
    .clear_now_harvesting = nothing,
    .set_harvest_name = ignore_text,
    .book_window_is_open = zero,
    .check_move_to_attacked = zero,
};
