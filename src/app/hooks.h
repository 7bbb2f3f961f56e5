// app/hooks.h: the hooks through which the lower layers reach the subsystems above them. Start-up installs
// them before anything else runs; a program or test that drives the lower layers the way the client does
// installs them the same way.
#pragma once

// The print sink (the chat's text buffers), the caches' view check, the option layer's hooks, the
// renderer's hooks, the shadowed scene's drawing passes and the window toolkit's hooks.
void install_hooks();
// The listeners of the lower layers' notifications, each subscribed by its owner's init, in the order of
// their effects; once per process (start-up, and a test binary before its first test).
void subscribe_listeners();
