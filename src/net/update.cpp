#include "net/update.h"

// TODO(net): the HTTP update check, its downloads and the custom updates. Until then no download thread
// runs, so the download handlers never see a record of their own.

std::atomic<int> update_countdown{0};

void init_update() {}
void clean_update() {}
void handle_update_download(void *) {}
void handle_file_download(void *) {}
void init_custom_update() {}
void start_custom_update() {}
void stopp_custom_update() {}

// Option variables; registration sets them to their defaults again.
int custom_update = 1;
int auto_update = 1;
