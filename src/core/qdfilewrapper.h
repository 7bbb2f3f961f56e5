// core/qdfilewrapper.h: data files read whole into memory from the first place that holds them, and the
// table of registered zip archives that is one of those places.
// Search order: the caller's first folder (if any), the updates folder, the zip archives from the
// highest slot down (exact name), the data folder; in each folder the name + ".xz", + ".gz", unchanged.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/folder_index.h"

struct qd_file;   // opaque: contents, read position, name opened, CRC-32

qd_file *qd_open(const char *name);             // NULL when no place holds the name
qd_file *qd_open_custom(const char *name);      // the per-user base folder first
qd_file *qd_open_anywhere(const char *name);    // the configuration folder first
// The same for a caller that knows the largest sensible size of its file (a shader source, an XML list):
// contents beyond `max_size` bytes are refused (logged, NULL) as soon as they are seen, before a hostile
// compressed file can be unpacked any further.
qd_file *qd_open(const char *name, int64_t max_size);
qd_file *qd_open_anywhere(const char *name, int64_t max_size);

// The largest text file the client reads whole from the data, per-user or updates folder (XML read through
// the layer, the JSON player files, the quest files) where its reader knows no smaller bound: far more than
// the game ships or writes (the quest log starts a new file at 10 MB), and read in a fraction of a second.
constexpr int64_t QD_MAX_TEXT_FILE_SIZE = int64_t(16) << 20;

enum class qd_whole_file { read, missing, refused };
// The file at `path` itself (a per-user file, a menu of a listed folder), read whole as it is stored, nothing
// unpacked: `missing` (nothing logged) when no such file is there; `refused`, with one logged error naming
// the file (and the cap), when it cannot be read or holds more than `max_size` bytes.
qd_whole_file qd_read_whole_file(const char *path, int64_t max_size, std::string &contents);

// The lines of a text read whole, in order: a line ends at "\n", without a "\r" just before it, and the
// last one needs no end. A line longer than `max_length` bytes is cut there and the rest of it skipped, so a
// hostile line costs no more than one of that length; the first cut is logged once, naming `file_name`.
class qd_text_lines {
public:
    qd_text_lines(std::string_view text, size_t max_length, std::string file_name);
    bool next(std::string_view &line);   // false at the end

private:
    std::string_view text_;
    size_t at_ = 0;
    size_t max_length_;
    std::string file_name_;
    bool cut_told_ = false;
};

// 1 when found, 0 when not. Zip archives are searched by the exact name, without suffixes.
int qd_file_exists(const char *name);
int qd_custom_file_exists(const char *name);
int qd_file_exists_config(const char *name);
int qd_file_exists_anywhere(const char *name);

// While one lives on a thread, that thread's searches see each folder as their first look during its life
// saw it: a name checked in several forms and then opened costs one folder query per place. Nests.
using qd_search_batch = folder_look_batch;

// Bytes copied; 0 at the end; -1 for NULL or a count <= 0 while bytes are left.
int64_t qd_read(qd_file *file, int64_t count, void *buffer);
// 1 after reading 4 little-endian bytes; 0 (nothing changed) when fewer are left.
int qd_read_int(qd_file *file, int *value);
int qd_read_float(qd_file *file, float *value);
// whence 0 SEEK_SET, 1 SEEK_CUR, 2 SEEK_END (a positive offset counts back from the end).
// The new position, or -1 (position unchanged) for a target outside [0, size].
int64_t qd_seek(qd_file *file, int64_t offset, int whence);
int64_t qd_tell(const qd_file *file);
int64_t qd_get_size(const qd_file *file);
const void *qd_get_pointer(const qd_file *file);
const char *qd_file_name(const qd_file *file);
uint32_t qd_file_crc(const qd_file *file);
// Like fgets; "\n", "\r\n" and a lone "\r" end a line and are kept. NULL at the end.
char *qd_fgets(char *buffer, int size, qd_file *file);
void qd_close(qd_file *file);                   // NULL is allowed

// The zip archive table (128 slots).
constexpr int QD_MAX_ZIP_ARCHIVES = 128;
void init_zip_archives();
void load_zip_archive(const char *path);
void unload_zip_archive(const char *path);
void clear_zip_archives();
// The archive step of the search alone: 1 when a registered archive holds the name exactly.
int qd_zip_file_exists(const char *name);
