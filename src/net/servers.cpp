#include "net/servers.h"

// TODO(net): reading "servers.lst", choosing the profile (default file, command line, "main"), its
// configuration folder and the connection's host, port and encryption. Until then no profile is chosen.

void load_server_list(const char *) {}
void set_server_details() {}
void free_servers() {}
const char *get_server_dir() { return ""; }
const char *get_server_name() { return "<unset>"; }
int get_def_server_index() { return 0; }
void populate_def_server_options(const char *) {}
void write_def_server_ID(int) {}
