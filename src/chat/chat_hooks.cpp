/*
 * Defines the hook table, with the network layer's is_disconnected as its entry.
 */
#include "chat/chat_hooks.h"

#include "net/connection.h"

namespace {


} // namespace

chat_hook_table chat_hooks = {
    .is_disconnected = is_disconnected,
};
