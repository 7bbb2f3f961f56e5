/*
 * Starts each hook as a function that does nothing, so it can be called before being replaced.
 */
#include "chat/console_hooks.h"

namespace {

void no_spell(const unsigned char *, int) {}
void no_knowledge(void (*)(const char *, int, int, void *), void *) {}
void no_quantity(int) {}

} // namespace

console_hook_table console_hooks = {
    .send_spell = no_spell,
    .for_each_knowledge = no_knowledge,
    .set_item_quantity = no_quantity,
};
