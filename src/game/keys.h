// game/keys.h: key bindings.
#pragma once
#include <cstdint>

// One key binding: the key code and the modifiers it needs, compared with a key event's modifiers masked
// with 0x4FC3.
struct key_def {
    uint32_t key_code;
    uint16_t key_mod;
    char name[26];
};

// The window manager's scale keys: up, down, back to the default and back to the initial scale.
extern key_def K_WINSCALEUP, K_WINSCALEDOWN, K_WINSCALEDEF, K_WINSCALEINIT;
// The edit keys of the text fields and entries.
extern key_def K_COPY, K_COPY_ALT, K_CUT, K_PASTE, K_PASTE_ALT;
// The map view, the map view with the mark filter, the minimap and the console view.
extern key_def K_MAP, K_MARKFILTER, K_MINIMAP, K_CONSOLE;

// 1 when the key and its (already masked) modifiers are the binding's.
inline int key_def_matches(const key_def &binding, uint32_t key_code, uint16_t masked_modifiers)
{
    return binding.key_code == key_code && binding.key_mod == masked_modifiers ? 1 : 0;
}

// The binding as text into buf (size bytes, always terminated): a modifier prefix and SDL's name of the
// key, lower-cased; returns buf.
char *get_key_string(const key_def &binding, char *buf, int size);

void read_key_config();
