// chat/filter.h: the word filters ("local_filters.txt" of the player and the shipped "global_filters.txt",
// with "*" wildcards), the caps filter and the narrowing of the storage listing.
#pragma once
#include <cstdint>

constexpr int MAX_FILTERS = 1000;
constexpr int MAX_FILTER_WORD = 63;
constexpr int STORAGE_FILTER_SIZE = 128;
constexpr int CACHED_STORAGE_LIST_SIZE = 8192;

struct filter_entry {
    char word[MAX_FILTER_WORD + 1];          // with its "*" wildcards
    int word_len;                            // 0 or less: a free entry
    char replacement[MAX_FILTER_WORD + 1];
    int replacement_len;
    uint8_t wildcard;   // 0 whole word, 1 "*word", 2 "word*", 3 "*word*"
    uint8_t is_local;   // from the player's own list
};

extern filter_entry filter_list[MAX_FILTERS];
extern int filtered_so_far;
extern char storage_filter[STORAGE_FILTER_SIZE];   // the storage search; empty: no narrowing
extern char cached_storage_list[CACHED_STORAGE_LIST_SIZE];
extern int have_storage_list;   // a storage listing or the storage categories arrived on this connection

void load_filters();
int load_filters_list(const char *file_name, char local);   // 1 when the file was read
// One entry from a line "word = replacement" (a bare word is replaced by "smeg"): 1 added, -1 already on
// the list, -2 the list is full. With save the entry is appended to local_filters.txt.
int add_to_filter_list(const char *line, char local, char save);
// 1 removed (local_filters.txt rewritten), 2 a shipped entry left out for this run only, -1 not on the list.
int remove_from_filter_list(const char *word);
int check_if_filtered(const char *text, int len);   // the first entry matching the word at text, or -1
int filter_text(char *text, int len, int size);      // cleans a line in place; its new length
int filter_storage_text(char *list, int len, int size);
void list_filters();
void clear_filter_list();

// Option variables registered by options/qdconfig.
extern int use_global_filters;
extern int summoning_filter;
extern int mixed_message_filter;
extern int emote_filter;
