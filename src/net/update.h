// net/update.h: the data-file updater and the custom updater.
#pragma once
#include <atomic>

// The updater window's countdown in half-seconds; the half-second timer counts it down on its own thread.
extern std::atomic<int> update_countdown;

void init_update();
void clean_update();
void handle_update_download(void *download);   // user event 2, on the main thread
void handle_file_download(void *download);     // user event 3, on the main thread
void init_custom_update();
void start_custom_update();
void stopp_custom_update();

// Option variables registered by options/qdconfig.
extern int custom_update;
extern int auto_update;
