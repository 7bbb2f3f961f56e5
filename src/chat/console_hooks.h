// chat/console_hooks.h: what the console's commands still ask of the subsystems above the chat: the key
// bindings (the game window), the spells and the knowledge list (the character) and the item quantity
// (the items). The chat includes none of them; the client's top fills this table at start-up
// (app/hooks.cpp). Until then every entry answers as for a client without those subsystems: no key,
// nothing known. The other commands are bound by their owners (chat/console.h, add_command).
#pragma once
#include <cstddef>
#include <cstdint>

struct console_hook_table {

    // The character.
    void (*send_spell)(const unsigned char *bytes, int count);   // sends and keeps it as the last spell
    // Calls `visit` for each named entry of the knowledge list in order: its name, whether it is known
    // and whether it is the one being researched.
    void (*for_each_knowledge)(void (*visit)(const char *name, int known, int researched, void *arg),
                               void *arg);

    // The items: the item quantity and the free quantity slot (slot 6) get the value, which becomes the
    // selected slot.
    void (*set_item_quantity)(int quantity);
};
extern console_hook_table console_hooks;
