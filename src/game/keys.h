// game/keys.h: key bindings.
#pragma once
#include <cstddef>
#include <cstdint>

// One binding: an SDL key code (0 unassigned), the exact SDL modifier bits and "#K_" with its name.
struct key_def {
    uint32_t key_code;
    uint16_t key_mod;
    char name[26];
};

// TODO(game): every binding and the key_def_store table; until then the binding the banner names.
extern key_def K_VIEWNAMES;

void read_key_config();
// The binding as text ("lalt-n"): a modifier prefix and SDL's name of the key, lower-cased, cut to fit
// `size` bytes and always terminated; answers `buf`.
char *get_key_string(const key_def &binding, char *buf, size_t size);
