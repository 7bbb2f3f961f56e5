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
};
extern chat_hook_table chat_hooks;
