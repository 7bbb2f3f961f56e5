// session/custom_update.h: the custom-content updaters. Two archives of player-made looks in the per-user base
// folder ("custom_clothes.zip", "unofficial_custom_clothes.zip"), each with a "CustomupdateThread" that
// waits for a start request, picks a server from its "custom_mirrors.lst" and brings the archive up to
// date with the archive updater (session/new_update.h); the console's "#update" starts them and
// "#update_status" tells what each is doing.
#pragma once
#include <cstdint>
#include <string>

void init_custom_update();
void start_custom_update();
void stopp_custom_update();
int progress_function(const char *text, uint32_t total, uint32_t done, void *record);
int command_update(char *text, int length);
int command_update_status(char *text, int length);

// The status line and last result of updater 0 ("QD") or 1 ("Unofficial"), for tests and reports; the
// result is 0 fine, 1 no usable server list, 2 cancelled, 3 failed; -1 for another index.
std::string get_custom_update_status(int index, int *result);
// 1 while updater `index` waits for a start request.
int custom_update_waiting(int index);
