// options/json_io.h: the JSON user files (client state, per-character options, recipes, counters, quick
// spells, channel colours): one class per file kind, each with one program-wide instance reached through
// the plain json_* functions below.
//
// Every load returns a count (or 0) on success and -1 on failure; every save returns 0 or -1. Trouble is
// shown as one line "Problem with <kind>: <text>" on the server channel. A file that failed to parse is
// never written again during the run, so the player's damaged file stays as it is until mended: its save
// returns json_save_refused, already logged with the file's name, to which the caller adds nothing. One that
// parsed but could not be read as its kind (below) is kept as "<name>.bak" before it is written over.
// Texts of the client are 8-bit (bytes 128 and above are Latin-1 letters or colour codes); they are
// stored as UTF-8 and turned back into the same bytes when read.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/qdfilewrapper.h"
#include "options/user_file_records.h"

// The largest JSON user file read, far above what any kind holds: the file layer's cap of the text files it
// reads whole. A larger one is not read, and is kept as "<name>.bak" before the first save writes over it,
// as is a file whose values are of the wrong kinds.
constexpr int64_t json_user_file_max_size = QD_MAX_TEXT_FILE_SIZE;

// ---- C interface over the program-wide instances ----

constexpr int json_save_refused = -2;

int json_load_cstate(const char *path);
int json_save_cstate(const char *path);
int json_cstate_get_bool(const char *section, const char *key, int default_value);
int json_cstate_get_int(const char *section, const char *key, int default_value);
unsigned int json_cstate_get_unsigned_int(const char *section, const char *key, unsigned int default_value);
float json_cstate_get_float(const char *section, const char *key, float default_value);
void json_cstate_set_bool(const char *section, const char *key, int value);
void json_cstate_set_int(const char *section, const char *key, int value);
void json_cstate_set_unsigned_int(const char *section, const char *key, unsigned int value);
void json_cstate_set_float(const char *section, const char *key, float value);
void json_cstate_delete_var(const char *section, const char *key);

void json_character_options_set_file_name(const char *path);
int json_character_options_load_file();
int json_character_options_save_file();
int json_character_options_exists(const char *name);
int json_character_options_get_int(const char *name, int default_value);
int json_character_options_get_bool(const char *name, int default_value);
float json_character_options_get_float(const char *name, float default_value);
void json_character_options_set_int(const char *name, int value);
void json_character_options_set_bool(const char *name, int value);
void json_character_options_set_float(const char *name, float value);
void json_character_options_remove(const char *name);

// Returns the number of recipes in the file (the caller sizes its store from it), 0 for an empty file.
int json_open_recipes(const char *path);
// Returns the index of the recipe marked current (0 when none), -1 on failure.
int json_load_recipes(recipe_entry *store, int store_size, recipe_item *pipeline);
int json_save_recipes(const char *path, const recipe_entry *store, int store_size, int current,
                      const recipe_item *pipeline);

int json_load_counters(const char *path, const char *const *category_names, int *counts, int num_categories,
                       Counter **counters);
int json_save_counters(const char *path, const char *const *category_names, const int *counts,
                       int num_categories, Counter *const *counters);

int json_load_quickspells(const char *path, int32_t *ids, int capacity);
int json_save_quickspells(const char *path, const uint16_t *ids, int count);

int json_load_channel_colours(const char *path, channelcolor *table, int capacity);
int json_save_channel_colours(const char *path, const channelcolor *table, int count);

// ---- the classes (tests make their own instances; the program uses the ones above) ----

namespace JSON_IO {

// An 8-bit client text as UTF-8 (each byte is its Latin-1 character), and back. from_utf8 keeps the
// bytes of a character above U+00FF unchanged, so nothing of a hand-edited file is lost.
std::string to_utf8(const std::string &text);
std::string from_utf8(const std::string &text);

// Also hands every "Problem with ..." line to the observer (tests watch the notices through it).
void set_console_message_observer(std::function<void(const std::string &line)> observer);

// A parsed document that a file kind keeps between its calls. Only json_io.cpp sees inside, so that the
// JSON library is compiled there alone.
struct tree;
struct tree_deleter {
    void operator()(tree *held) const noexcept;
};
class held_tree {
public:
    held_tree();
    tree &operator*() const { return *held; }

private:
    std::unique_ptr<tree, tree_deleter> held;
};

} // namespace JSON_IO

namespace JSON_IO_Client_State {

class Client_State {
public:
    int load(const char *path);
    int save(const char *path);
    bool get_bool(const char *section, const char *key, bool default_value) const;
    int get_int(const char *section, const char *key, int default_value) const;
    unsigned int get_unsigned_int(const char *section, const char *key, unsigned int default_value) const;
    float get_float(const char *section, const char *key, float default_value) const;
    void set_bool(const char *section, const char *key, bool value);
    void set_int(const char *section, const char *key, int value);
    void set_unsigned_int(const char *section, const char *key, unsigned int value);
    void set_float(const char *section, const char *key, float value);
    void delete_var(const char *section, const char *key);
    bool had_load_error() const { return load_error; }

private:
    bool load_error = false;
    bool keep_aside = false;
    const std::string class_name = "Client State";
    JSON_IO::held_tree read_document;
    JSON_IO::held_tree write_document;
};

} // namespace JSON_IO_Client_State

namespace JSON_IO_Character_Options {

class Character_Options {
public:
    void set_file_name(const char *path) { file_name = path ? path : ""; }
    int load();
    int save();
    bool exists(const char *name) const;
    void remove(const char *name);
    bool have_options_list() const;
    int get(const char *name, int default_value) const;
    float get(const char *name, float default_value) const;
    void set(const char *name, bool value);
    void set(const char *name, int value);
    void set(const char *name, float value);
    bool had_load_error() const { return load_error; }
    bool is_changed() const { return changed; }

private:
    void set_value(const char *name, JSON_IO::tree value);

    bool load_error = false;
    bool keep_aside = false;
    bool loaded = false;
    bool changed = false;
    JSON_IO::held_tree document;
    std::string file_name;
    const std::string class_name = "Character Options";
};

} // namespace JSON_IO_Character_Options

namespace JSON_IO_Recipes {

class Recipes {
public:
    int open(const char *path);
    int load(recipe_entry *store, int store_size, recipe_item *pipeline);
    int save(const char *path, const recipe_entry *store, int store_size, int current,
             const recipe_item *pipeline);
    bool had_load_error() const { return load_error; }

private:
    bool opened = false;
    bool load_error = false;
    bool keep_aside = false;
    JSON_IO::held_tree document;
    const std::string class_name = "Recipes";
};

} // namespace JSON_IO_Recipes

namespace JSON_IO_Counters {

class Counters {
public:
    int load(const char *path, const char *const *category_names, int *counts, int num_categories,
             Counter **counters);
    int save(const char *path, const char *const *category_names, const int *counts, int num_categories,
             Counter *const *counters);
    bool had_load_error() const { return load_error; }

private:
    bool load_error = false;
    bool keep_aside = false;
    const std::string class_name = "Counters";
};

} // namespace JSON_IO_Counters

namespace JSON_IO_Quickspells {

class Quickspells {
public:
    int load(const char *path, int32_t *ids, int capacity);
    int save(const char *path, const uint16_t *ids, int count);
    bool had_load_error() const { return load_error; }

private:
    bool load_error = false;
    bool keep_aside = false;
    const std::string class_name = "Quickspells";
};

} // namespace JSON_IO_Quickspells

namespace JSON_IO_Channel_Colours {

class Channel_Colours {
public:
    int load(const char *path, channelcolor *table, int capacity);
    int save(const char *path, const channelcolor *table, int count);
    bool had_load_error() const { return load_error; }

private:
    bool load_error = false;
    bool keep_aside = false;
    const std::string class_name = "Channel Colours";
};

} // namespace JSON_IO_Channel_Colours
