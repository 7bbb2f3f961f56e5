#include "chat/console_hooks.h"

namespace {

uint32_t no_key(const char *) { return 0; }
void no_keypress(uint32_t) {}
void no_spell(const unsigned char *, int) {}
void no_knowledge(void (*)(const char *, int, int, void *), void *) {}
void no_quantity(int) {}

} // namespace

console_hook_table console_hooks = {
    .get_key_value = no_key,
    .do_keypress = no_keypress,
    .send_spell = no_spell,
    .for_each_knowledge = no_knowledge,
    .set_item_quantity = no_quantity,
};
