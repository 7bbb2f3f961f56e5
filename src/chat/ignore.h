// chat/ignore.h: the ignore list: the player's "local_ignores.txt" and the shipped "global_ignores.txt",
// and finding the speaker of a received line so that lines of ignored players are dropped.
#pragma once
#include <cstdint>

constexpr int MAX_IGNORES = 1000;
constexpr int MAX_IGNORE_NAME = 16;

struct ignore_entry {
    char name[MAX_IGNORE_NAME + 1];   // compared without regard to case
    uint8_t used;
    uint8_t is_local;   // from the player's own file or saved there; only these are written back
};

extern ignore_entry ignore_list[MAX_IGNORES];
extern int ignored_so_far;
extern char last_pm_from[32];   // the sender of the last received private message that was not ignored
extern const char reserved_ignore_name[];   // a character that can never be ignored

void load_ignores();
// Reads one file; its names are marked as the player's own when local is set. -2 ends it (list full).
void load_ignores_list(const char *path, int local);
// 1 added, -1 the reserved name or already on the list, -2 the list is full. With save the name is
// appended to local_ignores.txt first.
int add_to_ignore_list(const char *name, int save);
// -1 when not on the list; otherwise removes it and rewrites local_ignores.txt with the player's own names.
int remove_from_ignore_list(const char *name);
int check_if_ignored(const char *name);
int pre_check_if_ignored(const char *text, int len, uint8_t channel);   // 1: the speaker is ignored
// Copies a name of at most 15 characters from pos into dest (16 bytes) up to a stop byte of the kind:
// 0 ":" or blank; 1 blank, ":" or a colour code; 2 white space; 3 ":", blank or "]"; 4 blank, "-" or ":".
int get_name_from_text(const char *text, int len, int kind, int pos, char *dest);
int name_is_valid(const char *name);   // letters, digits and "_" only
void list_ignores();
void clear_ignore_list();

// Option variables registered by options/qdconfig.
extern int use_global_ignores;
extern int save_ignores;
