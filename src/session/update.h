// session/update.h: the HTTP updater of data files. With the option autoupdate on, start-up fetches the
// current "files.lst" from a mirror of "mirrors.lst", downloads every listed file whose digest differs
// into the updates folder, one at a time, deletes the withdrawn ones and, when files were replaced, shows
// the restart notice; the client then restarts itself. The custom-content updaters are in
// session/custom_update.h.
#pragma once
#include "core/signal.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

// The updater window's countdown in half-seconds; the half-second timer counts it down on its own thread.
extern std::atomic<int> update_countdown;
// 0 once any download of this run failed: the run then asks for no restart.
extern int allow_restart;
// Files were replaced: the restart notice shows, counting down the half-seconds given.
extern quenvar_dovri::event_signal<int> update_restart_needed;

void init_update();
void clean_update();
void handle_update_download(void *download);   // user event 2, on the main thread
void handle_file_download(void *download);     // user event 3, on the main thread
// One GET of `url` (absolute) from `host` into `file`: 0 for a complete status 200, else the status or
// one of the HTTP_ results of session/http_response.h.
int http_get_file(const char *host, const char *url, FILE *file);

// What the updater is doing: 0 idle, 1 fetching the list, 2 reading the list (for tests and reports).
int get_update_busy();
// 1 while a file download runs or waits.
int update_downloads_pending();

// Option variables registered by options/qdconfig.
extern int custom_update;
extern int auto_update;
