/*
 * Defines the shared hook table, zeroed so its slots start empty.
 */
#include "actors/actor_hooks.h"

actor_hook_table actor_hooks = {};
