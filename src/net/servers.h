// net/servers.h: the server list and the chosen server profile.
#pragma once

void load_server_list(const char *filename);   // ends the process with exit code 1 on its fatal errors
void set_server_details();
void free_servers();
const char *get_server_dir();    // "" while no profile is chosen
const char *get_server_name();   // "<unset>" while no profile is chosen
int get_def_server_index();
void populate_def_server_options(const char *option_name);
void write_def_server_ID(int index);
