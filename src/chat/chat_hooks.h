// chat/chat_hooks.h: what the chat's handling of text asks of the subsystems above it: the actors (the own
// actor, emotes, text over heads), the sky, the character (counters, harvesting, research, astrology),
// items, books, the game window and the key bindings. The chat includes none of them;
// the client's top fills this table at start-up (app/hooks.cpp). Until then every entry answers as for a
// client without those subsystems: no own actor, nothing recognised, nothing harvested, no windows, and
// does nothing. The connection's entry starts as the network layer's function.
#pragma once
#include <cstddef>
#include <cstdint>

struct chat_hook_table {
    // The connection (the network layer's own function; tests put in a recorder).
    int (*is_disconnected)();

    // The actors.
    void (*add_displayed_text_to_actor_name)(const char *name, const unsigned char *text, int len);
    // The own actor's name (a player's name may be followed by a blank and a guild tag), copied while the
    // actors list is locked; false when there is no own actor.
    bool (*own_actor_name)(char *name, size_t size);
    int (*emote_word_id)(const char *word);   // the emote of a chat word, -1 for none
    void (*send_emote)(int emote_id);
    int (*self_tile_position)(int *x, int *y);   // 1 with the own actor's tile, 0 without an own actor

    // The sky and picking.
    void (*set_sky_time)(double game_hours);   // the sky's time base, then its positions recomputed

    // The character.
    int (*is_death_message)(const char *text);
    int (*get_true_knowledge_info)(const char *text);   // 1 when the research reply was consumed
    int (*is_astrology_message)(const char *text);      // 1 when consumed (its window opened)
    int (*now_harvesting)();
    void (*set_now_harvesting)();
    void (*clear_now_harvesting)();
    void (*set_harvest_name)(const char *name);         // at most 31 characters are kept

    // Items and books.
    int (*book_window_is_open)();

    // The game window.
    int (*check_move_to_attacked)();       // 1 when a walk to the attacked creature started

};
extern chat_hook_table chat_hooks;
