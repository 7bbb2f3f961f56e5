// core/qdpathwrapper.h: where the client's files live (data, per-user base, configuration, updates and
// custom folders) and the stream-level file operations on them.
// Every function that joins a folder and a name refuses a result longer than QD_PATH_MAX bytes
// (terminator included) instead of cutting it, because a cut path names another file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

constexpr size_t QD_PATH_MAX = 260;

// The option file "qd.ini" in the configuration folder (written and read by options/qdconfig).
extern const char ini_filename[];

// The data folder (option "data_dir"); ends with exactly one slash after file_check_datadir().
extern char datadir[256];
// Option "use_perserver_updates_dir": read once, when the updates folder is first named.
extern int use_perserver_updates_dir;
// The language option "language": the folder under "languages" whose translations and language files are
// read ("en"). The option table registers it; it lives here because open_file_lang looks in its folder.
constexpr size_t LANG_SIZE = 10;
extern char lang[LANG_SIZE];
// The language code names a folder: 1 for a code of letters, digits, '_' and '-' alone, else 0.
int valid_language_code(const char *code);
// The chosen server's configuration folder as start-up found it, ending in "/".
constexpr size_t CONFIGDIR_SIZE = 256;
extern char configdir[CONFIGDIR_SIZE];

// The chosen server profile's folder (below the per-user base) and id, handed down by the server list
// when it chooses or forgets a profile; an empty folder means none is chosen ("<unset>" for the id).
void set_path_server_profile(const char *dir, const char *name);

// Each returns a terminated folder name ending in "/"; never NULL.
const char *get_path_config_base();
// Composed at every call into a buffer of the calling thread, so it follows the chosen server and
// no thread sees another's half-written text.
const char *get_path_config();
const char *get_path_updates();
const char *get_path_custom();

// Streams (NULL on failure; `mode` is an fopen mode).
FILE *open_file_config(const char *name, const char *mode);
FILE *open_file_config_no_local(const char *name, const char *mode);
FILE *open_file_data(const char *name, const char *mode);
FILE *open_file_data_datadir(const char *name, const char *mode);
FILE *open_file_lang(const char *name, const char *mode);

// Where a writer puts the file `name` of the configuration folder, every folder up to it made: false (errno
// set) when the name does not fit or a folder cannot be made. A writer never falls back to the working
// folder, as a reader does.
bool config_path_for_writing(const char *name, std::string &path);
// The file `name` of the configuration folder replaced whole (core/player_files.h), its folders made first:
// 0, or -1 with errno set.
int replace_file_config(const char *name, const std::string &text);

// Adds `line` and a line end to the file `name` of the chosen server's own folder by replacing the file
// whole, a last line without a line end given one first; a file over append_config_max_size is left as it
// is (EFBIG). 0, or -1 with errno set.
constexpr long append_config_max_size = 4L << 20;
int append_line_config(const char *name, const std::string &line);

// The lines of a text file of the configuration folder (`local`: only the chosen server's own folder, as
// open_file_config_no_local), split at CR or LF, each cut to `max_length` bytes; empty lines and lines
// holding a NUL byte are left out, and a last line without a line end counts. False when the file cannot
// be opened; a read that fails midway is logged and keeps the lines before it.
bool read_config_lines(const char *name, bool local, size_t max_length, std::vector<std::string> &lines);

// 0 on success, -1 on failure (an existing folder fails too).
int mkdir_single(const char *path);
// Makes every folder the path names up to its last slash: 1 on success, 0 on failure.
int mkdir_tree(const char *path, int relative);
// One folder below the configuration folder: mkdir's result, or -1 with errno ENAMETOOLONG.
int mkdir_config(const char *name);
int check_configdir();
// Folds "." and "..", doubled and back slashes into a "/"-separated path: 1 on success, 0 on failure.
int normalize_path(const char *source, char *target, size_t size, int relative);

int file_exists_config(const char *name);        // 1, 0, or -1 when the check failed
int get_file_size_config(const char *name);      // bytes, or -1
int file_remove_config(const char *name);        // 0 or -1
// Never overwrites: 0 ok, -1 `to` exists, -2 `from` unreadable, -3 `to` not created, -4 read/write/close error.
int copy_file(const char *from, const char *to);
void file_check_datadir();

// The updater's files. A name from an update list that is absolute, drive-prefixed, or holds a backslash
// or a ".." component is refused and logged: moving or removing it gives -1, and its update check asks
// for no download, since the file could never be installed.
int move_file_to_updates(const char *from, const char *to, int custom);
int remove_file_updates(const char *name, int custom);
// -1 for NULL; else closes the stream and gives 0 when its MD5 equals `digest`, 1 when not.
int file_md5_check(FILE *stream, const uint8_t digest[16]);
int file_temp_check(const char *name, const uint8_t digest[16]);
// 0 when no download is needed, 1 when it is.
int file_update_check(const char *name, const uint8_t digest[16], int custom);

// Calls `function` with "folder/entry" for every non-folder entry matching the wildcard `pattern`,
// then walks the sub-folders while depth > 0. Returns the number of calls.
int search_files_and_apply(const char *folder, const char *pattern, void (*function)(const char *path),
                           int depth);
