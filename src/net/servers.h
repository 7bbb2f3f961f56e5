// net/servers.h: the server list and the chosen server profile.
#pragma once
#include <string>

// One profile of servers.lst.
struct server_def {
    std::string id;            // at most 19 characters, compared without regard to case
    std::string dir;           // the configuration folder below the per-user base folder
    std::string address;
    unsigned port = 0;         // as read; the connection takes the low 16 bits
    std::string description;
    int encrypted = 0;         // ask the server for TLS after connecting
};

void load_server_list(const char *filename);   // ends the process with exit code 1 on its fatal errors
void set_server_details();
void free_servers();
const char *get_server_dir();    // "" while no profile is chosen
const char *get_server_name();   // "<unset>" while no profile is chosen
int get_def_server_index();
void populate_def_server_options(const char *option_name);
void write_def_server_ID(int index);
int get_num_servers();
const server_def *get_server(int index);   // null out of range
int get_cur_server();                      // -1 before the choice
