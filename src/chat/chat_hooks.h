// chat/chat_hooks.h: what the chat's handling of text asks of the subsystems above it: the actors (the own
// actor's name, emotes; its tile is core/loop_state.h's own_tile). The chat includes none of them; the client's top fills
// this table at start-up (app/hooks.cpp). Until then every entry answers as for a client without those
// subsystems: no own actor, no emotes, and does nothing. The connection's entry starts as the network
// layer's function. (The server texts that the character, the books and the game window recognise are
// bound by them in chat/text.h's list.)
#pragma once
#include <cstddef>
#include <cstdint>

struct chat_hook_table {
    // The connection (the network layer's own function; tests put in a recorder).
    int (*is_disconnected)();

    // The actors.
    // The own actor's name (a player's name may be followed by a blank and a guild tag), copied while the
    // actors list is locked; false when there is no own actor.
    bool (*own_actor_name)(char *name, size_t size);
    int (*emote_word_id)(const char *word);   // the emote of a chat word, -1 for none
    void (*send_emote)(int emote_id);
};
extern chat_hook_table chat_hooks;
