// core/qdfilewrapper.cpp: data files in memory and the zip archive table.
#include "core/qdfilewrapper.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <minizip/unzip.h>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <lzma.h>
#include <zlib.h>

#include "core/asc.h"
#include "core/fileutil.h"
#include "core/folder_index.h"
#include "core/hash.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"

namespace {

struct free_deleter {
    void operator()(uint8_t *p) const { std::free(p); }
};
using block_ptr = std::unique_ptr<uint8_t, free_deleter>;

} // namespace

struct qd_file {
    block_ptr data;       // always followed by one zero byte not counted in size
    int64_t size = 0;
    int64_t position = 0;
    std::string name;
    uint32_t crc = 0;
};

namespace {

constexpr size_t SEARCH_PATH_SIZE = 1024;
constexpr int LOG_LEVEL_DEBUG = 3;
constexpr int LOG_LEVEL_DEBUG_VERBOSE = 4;

class debug_mark {
public:
    debug_mark(const char *file, int line, const char *name) : file_(file), line_(line), name_(name)
    {
        enter_debug_mark(file_, line_, name_);
    }
    ~debug_mark() { leave_debug_mark(file_, line_, name_); }
    debug_mark(const debug_mark &) = delete;
    debug_mark &operator=(const debug_mark &) = delete;
private:
    const char *file_;
    int line_;
    const char *name_;
};

qd_file *make_handle(block_ptr data, int64_t size, std::string name, uint32_t crc)
{
    auto file = std::make_unique<qd_file>();
    file->data = std::move(data);
    file->size = size;
    file->name = std::move(name);
    file->crc = crc;
    return file.release();
}

// ---- the zip archive table ---------------------------------------------------------------------------

struct zip_entry {
    unz64_file_pos position;
    uint32_t hash;
    uint32_t name_offset;   // into the slot's name pool
    uint32_t name_length;
};

struct zip_slot {
    std::mutex lock;        // guards the archive handle's current-entry state
    std::string file_name;  // empty for a free slot
    unzFile archive = nullptr;
    std::vector<zip_entry> entries;
    std::vector<char> names;
    std::string_view entry_name(const zip_entry &e) const { return {names.data() + e.name_offset, e.name_length}; }
};

// A table-wide open-addressing index over every registered entry, so that a lookup costs one probe
// sequence instead of one binary search per archive. Each record holds the entry's name hash and
// (slot << ENTRY_BITS | entry index). It only changes under the exclusive zip_mutex, and a slot's
// entries are only freed after its records left the index, so readers holding the shared lock may
// read any slot's names that the index refers to.
constexpr int ENTRY_BITS = 25;
constexpr uint32_t MAX_ENTRIES = (1u << ENTRY_BITS) - 1;
constexpr uint32_t EMPTY_REF = UINT32_MAX;

struct index_record {
    uint32_t hash;
    uint32_t ref;
};

std::shared_mutex zip_mutex;
std::array<zip_slot, QD_MAX_ZIP_ARCHIVES> zip_files;
int num_zip_files = 0;
std::vector<index_record> zip_index;   // size 0 or a power of two
size_t zip_index_count = 0;

// mem_hash's low bits mix poorly (its multiplier only carries upwards); spread them before masking.
size_t index_start(uint32_t hash, size_t mask)
{
    hash ^= hash >> 16;
    hash *= 0x85ebca6bu;
    hash ^= hash >> 13;
    return hash & mask;
}

void index_insert(std::vector<index_record> &table, uint32_t hash, uint32_t ref)
{
    size_t mask = table.size() - 1;
    size_t i = index_start(hash, mask);
    while (table[i].ref != EMPTY_REF)
        i = (i + 1) & mask;
    table[i] = {hash, ref};
}

// Rebuilds the index for `extra` more records, leaving out the records of `drop_slot` (-1: none).
void index_rebuild(size_t extra, int drop_slot)
{
    size_t keep = 0;
    for (const index_record &r : zip_index)
        if (r.ref != EMPTY_REF && static_cast<int>(r.ref >> ENTRY_BITS) != drop_slot)
            ++keep;
    size_t wanted = keep + extra;
    size_t capacity = 16;
    while (capacity < wanted + wanted / 2 + 1)
        capacity *= 2;
    std::vector<index_record> table(capacity, index_record{0, EMPTY_REF});
    for (const index_record &r : zip_index)
        if (r.ref != EMPTY_REF && static_cast<int>(r.ref >> ENTRY_BITS) != drop_slot)
            index_insert(table, r.hash, r.ref);
    zip_index.swap(table);
    zip_index_count = keep;
}

void index_add_slot(int slot)
{
    const zip_slot &z = zip_files[slot];
    if ((zip_index_count + z.entries.size()) * 3 / 2 + 1 > zip_index.size())
        index_rebuild(z.entries.size(), -1);
    for (size_t i = 0; i < z.entries.size(); ++i)
        index_insert(zip_index, z.entries[i].hash,
                     (static_cast<uint32_t>(slot) << ENTRY_BITS) | static_cast<uint32_t>(i));
    zip_index_count += z.entries.size();
}

struct zip_key {
    char text[1024];
    size_t length = 0;
    uint32_t hash = 0;
};

// The name with every "./" removed. A key that would not fit is refused instead of being cut.
bool make_zip_key(const char *name, zip_key &key)
{
    size_t n = 0;
    for (const char *p = name; *p; ++p) {
        if (p[0] == '.' && p[1] == '/') {
            ++p;
            continue;
        }
        if (n + 1 >= sizeof(key.text))
            return false;
        key.text[n++] = *p;
    }
    key.text[n] = '\0';
    key.length = n;
    key.hash = mem_hash(key.text, n);
    return true;
}

// The highest slot holding the key and the entry's index there, or -1. Caller holds zip_mutex shared.
int index_find(const zip_key &key, uint32_t &entry_index)
{
    if (zip_index.empty())
        return -1;
    std::string_view wanted(key.text, key.length);
    size_t mask = zip_index.size() - 1;
    int best = -1;
    for (size_t i = index_start(key.hash, mask); zip_index[i].ref != EMPTY_REF; i = (i + 1) & mask) {
        const index_record &r = zip_index[i];
        if (r.hash != key.hash)
            continue;
        int slot = static_cast<int>(r.ref >> ENTRY_BITS);
        uint32_t idx = r.ref & MAX_ENTRIES;
        if (slot <= best)
            continue;
        const zip_slot &z = zip_files[slot];
        if (z.entry_name(z.entries[idx]) == wanted) {
            best = slot;
            entry_index = idx;
        }
    }
    return best;
}

// Reads the slot's entry into a handle; the slot's lock is held by the caller.
qd_file *read_zip_entry(zip_slot &z, const zip_entry &e, int64_t max_size)
{
    unz64_file_pos pos = e.position;
    if (unzGoToFilePos64(z.archive, &pos) != UNZ_OK || unzOpenCurrentFile(z.archive) != UNZ_OK) {
        log_error(__FILE__, __LINE__, "Can't open file '%.*s' in zip file '%s'.", static_cast<int>(e.name_length),
                  z.names.data() + e.name_offset, z.file_name.c_str());
        return nullptr;
    }
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(z.archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        unzCloseCurrentFile(z.archive);
        log_error(__FILE__, __LINE__, "Can't read file information in zip file '%s'.", z.file_name.c_str());
        return nullptr;
    }
    std::string name(z.entry_name(e));
    // The size is the archive's claim: bound it before allocating.
    if (info.uncompressed_size > static_cast<ZPOS64_T>(max_size)) {
        unzCloseCurrentFile(z.archive);
        log_error(__FILE__, __LINE__, "File '%s' in zip file '%s' claims %llu bytes; refused.", name.c_str(),
                  z.file_name.c_str(), static_cast<unsigned long long>(info.uncompressed_size));
        return nullptr;
    }
    int64_t size = static_cast<int64_t>(info.uncompressed_size);
    block_ptr data(static_cast<uint8_t *>(std::malloc(static_cast<size_t>(size) + 1)));
    if (!data) {
        unzCloseCurrentFile(z.archive);
        log_error(__FILE__, __LINE__, "Out of memory reading '%s' from zip file '%s'.", name.c_str(),
                  z.file_name.c_str());
        return nullptr;
    }
    int64_t done = 0;
    bool failed = false;
    while (done < size) {
        unsigned step = static_cast<unsigned>(std::min<int64_t>(size - done, 1 << 30));
        int n = unzReadCurrentFile(z.archive, data.get() + done, step);
        if (n <= 0) {
            failed = true;
            break;
        }
        done += n;
    }
    // minizip checks the whole entry's CRC-32 as it is read and tells at the close; only a mismatch
    // needs the value computed again, for the message.
    int closed = unzCloseCurrentFile(z.archive);
    if (failed || (closed != UNZ_OK && closed != UNZ_CRCERROR)) {
        log_error(__FILE__, __LINE__, "Can't read file '%s' from zip file '%s'.", name.c_str(), z.file_name.c_str());
        return nullptr;
    }
    data.get()[size] = 0;
    uint32_t stored = static_cast<uint32_t>(info.crc);
    if (closed == UNZ_CRCERROR) {
        log_error(__FILE__, __LINE__, "crc value is 0x%08X, but should be 0x%08X",
                  crc32_calc(data.get(), static_cast<size_t>(size)), stored);
        return nullptr;
    }
    log_debug_verbose(__FILE__, __LINE__, "File '%s' [crc:0x%08X] opened.", name.c_str(), stored);
    return make_handle(std::move(data), size, std::move(name), stored);
}

enum class zip_result { not_found, found, failed };

// Looks the name up in the archives; with `handle` set, reads the entry found.
zip_result search_zip(const char *name, qd_file **handle, int64_t max_size = QD_MAX_DATA_FILE_SIZE)
{
    zip_key key;
    if (!make_zip_key(name, key))
        return zip_result::not_found;
    std::shared_lock table(zip_mutex);
    uint32_t entry_index = 0;
    int slot = index_find(key, entry_index);
    if (slot < 0)
        return zip_result::not_found;
    zip_slot &z = zip_files[slot];
    if (get_log_level() >= LOG_LEVEL_DEBUG)
        log_debug(__FILE__, __LINE__, "Searching file '%s' in zip file '%s'.", key.text, z.file_name.c_str());
    if (!handle)
        return zip_result::found;
    // The slot's entries stay valid while the table is held shared; its lock serialises the
    // archive's current-entry state between readers.
    std::lock_guard guard(z.lock);
    *handle = read_zip_entry(z, z.entries[entry_index], max_size);
    return *handle ? zip_result::found : zip_result::failed;
}

// Frees a slot's contents; the caller holds zip_mutex exclusively.
void clear_slot(int slot)
{
    zip_slot &z = zip_files[slot];
    std::lock_guard guard(z.lock);
    if (z.file_name.empty() && !z.archive)
        return;
    log_debug(__FILE__, __LINE__, "Clearing zip file '%s'", z.file_name.c_str());
    if (z.archive)
        unzClose(z.archive);
    z.archive = nullptr;
    z.file_name.clear();
    z.entries = {};
    z.names = {};
}

void log_entry(int index, const char *name, const char *path)
{
    log_debug(__FILE__, __LINE__, "Loading file (%d) '%s' from zip file '%s'.", index, name, path);
}

// Walks the archive's directory entry by entry with minizip, which reads each entry's record again
// through its own seeks: the way for archives whose directory index_directory_at_once cannot read.
bool walk_directory(const char *path, unzFile archive, zip_slot &z)
{
    z.entries.clear();
    z.names.clear();
    if (unzGoToFirstFile(archive) != UNZ_OK)
        return false;
    int err = UNZ_OK;
    for (int index = 0; err == UNZ_OK; ++index, err = unzGoToNextFile(archive)) {
        zip_entry e{};
        unz_file_info64 info;
        if (z.entries.size() >= MAX_ENTRIES || unzGetFilePos64(archive, &e.position) != UNZ_OK ||
            unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
            z.names.size() + info.size_filename + 1 > UINT32_MAX)
            return false;
        size_t offset = z.names.size();
        z.names.resize(offset + info.size_filename + 1, '\0');
        if (unzGetCurrentFileInfo64(archive, &info, z.names.data() + offset, info.size_filename + 1, nullptr, 0,
                                    nullptr, 0) != UNZ_OK)
            return false;
        // A name with a zero byte inside is kept only up to it; it can then only be found by that prefix.
        e.name_offset = static_cast<uint32_t>(offset);
        e.name_length = static_cast<uint32_t>(std::strlen(z.names.data() + offset));
        e.hash = mem_hash(z.names.data() + offset, e.name_length);
        log_entry(index, z.names.data() + offset, path);
        z.entries.push_back(e);
    }
    return err == UNZ_END_OF_LIST_OF_FILE;
}

uint32_t little_u16(const uint8_t *p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t little_u32(const uint8_t *p) { return little_u16(p) | little_u16(p + 2) << 16; }

constexpr uint32_t central_header_signature = 0x02014b50;
constexpr size_t central_header_size = 46;   // the fixed part; name, extra field and comment follow

// Reads the archive's central directory in one piece and indexes it as minizip's own walk would: the
// same entries in the same order, each with the position minizip gives it (the record's offset from the
// directory's start, as the archive's end record states it, and its number). False when the bytes found
// there are not the directory minizip sees, as in an archive with data before its start; the caller then
// walks the directory with minizip.
bool index_directory_at_once(const char *path, unzFile archive, zip_slot &z)
{
    unz_global_info64 global;
    unz64_file_pos first;
    // A count of 0xffff may be a 16-bit count that overflowed: minizip then walks to the directory's end.
    if (unzGetGlobalInfo64(archive, &global) != UNZ_OK || global.number_entry == 0 ||
        global.number_entry == 0xffff || global.number_entry > MAX_ENTRIES || unzGoToFirstFile(archive) != UNZ_OK ||
        unzGetFilePos64(archive, &first) != UNZ_OK)
        return false;
    FILE *stream = std::fopen(path, "rb");
    if (!stream)
        return false;
    std::vector<uint8_t> directory;
    const ZPOS64_T start = first.pos_in_zip_directory;
    bool read = false;
    if (fseeko(stream, 0, SEEK_END) == 0) {
        const off_t end = ftello(stream);
        // The records lie between the directory's start and the end record; the rest is bounded by the file.
        if (end > 0 && start < static_cast<ZPOS64_T>(end) &&
            static_cast<ZPOS64_T>(end) - start <= static_cast<ZPOS64_T>(QD_MAX_DATA_FILE_SIZE) &&
            fseeko(stream, static_cast<off_t>(start), SEEK_SET) == 0) {
            directory.resize(static_cast<size_t>(static_cast<ZPOS64_T>(end) - start));
            read = std::fread(directory.data(), 1, directory.size(), stream) == directory.size();
        }
    }
    std::fclose(stream);
    if (!read)
        return false;
    const size_t count = static_cast<size_t>(global.number_entry);
    // Every record takes at least its fixed part: a count the directory cannot hold is a damaged archive.
    if (count > directory.size() / central_header_size)
        return false;
    z.entries.reserve(count);
    size_t at = 0;
    for (size_t index = 0; index < count; ++index) {
        if (directory.size() - at < central_header_size || little_u32(&directory[at]) != central_header_signature)
            return false;
        const uint8_t *record = &directory[at];
        const size_t name_size = little_u16(record + 28);
        const size_t record_size = central_header_size + name_size + little_u16(record + 30) + little_u16(record + 32);
        if (directory.size() - at < record_size || z.names.size() + name_size + 1 > UINT32_MAX)
            return false;
        const char *name = reinterpret_cast<const char *>(record + central_header_size);
        zip_entry e{};
        e.position.pos_in_zip_directory = start + at;
        e.position.num_of_file = index;
        e.name_offset = static_cast<uint32_t>(z.names.size());
        // A name with a zero byte inside is kept only up to it, as minizip hands names out.
        e.name_length = static_cast<uint32_t>(strnlen(name, name_size));
        z.names.insert(z.names.end(), name, name + name_size);
        z.names.push_back('\0');
        e.hash = mem_hash(z.names.data() + e.name_offset, e.name_length);
        log_entry(static_cast<int>(index), z.names.data() + e.name_offset, path);
        z.entries.push_back(e);
        at += record_size;
    }
    // minizip must find the last record where we did and read the same name from it.
    unz64_file_pos last = z.entries.back().position;
    unz_file_info64 info;
    char name[1024];
    const zip_entry &e = z.entries.back();
    return unzGoToFilePos64(archive, &last) == UNZ_OK &&
           unzGetCurrentFileInfo64(archive, &info, name, sizeof(name), nullptr, 0, nullptr, 0) == UNZ_OK &&
           info.size_filename < sizeof(name) && std::strlen(name) == e.name_length &&
           std::memcmp(name, z.names.data() + e.name_offset, e.name_length) == 0;
}

// Reads the archive's directory into an entry table in the archive's order; false (logged) when it is
// not usable. No per-archive order is kept: lookups go through the table-wide index.
bool index_archive(const char *path, unzFile archive, zip_slot &z)
{
    unz_global_info64 global;
    if (unzGetGlobalInfo64(archive, &global) != UNZ_OK || unzGoToFirstFile(archive) != UNZ_OK) {
        log_error(__FILE__, __LINE__, "Can't load zip file %s", path);
        return false;
    }
    log_debug(__FILE__, __LINE__, "Loading zip file '%s' with %d files", path,
              static_cast<int>(std::min<ZPOS64_T>(global.number_entry, 0x7fffffff)));
    if (index_directory_at_once(path, archive, z))
        return true;
    z.entries = {};
    z.names = {};
    if (walk_directory(path, archive, z))
        return true;
    log_error(__FILE__, __LINE__, "Can't load zip file %s", path);
    return false;
}

// ---- the search over folders --------------------------------------------------------------------------

// Finds name + ".xz", + ".gz" or the name itself in `folder`; `path` keeps the one found. The folder's
// listing answers for all three names.
bool try_folder(const char *folder, const char *name, char *path)
{
    static const char *const suffixes[] = {".xz", ".gz", ""};
    bool debug = get_log_level() >= LOG_LEVEL_DEBUG;
    folder_view view;
    bool looked = false;
    for (const char *suffix : suffixes) {
        int n = std::snprintf(path, SEARCH_PATH_SIZE, "%s%s%s", folder, name, suffix);
        if (n < 0 || static_cast<size_t>(n) >= SEARCH_PATH_SIZE)
            continue;   // a cut path would name another file
        // The suffix holds no slash: every candidate lies in the same folder.
        const char *slash = std::strrchr(path, '/');
        const size_t folder_length = slash ? static_cast<size_t>(slash - path) + 1 : 0;
        if (!looked) {
            view = look_at_folder(std::string_view(path, folder_length));
            looked = true;
        }
        bool found = false;
        switch (view.find(path + folder_length)) {
        case folder_view::file: found = true; break;
        case folder_view::absent: found = false; break;
        case folder_view::ask_system: {
            struct stat st;
            found = stat(path, &st) == 0 && !S_ISDIR(st.st_mode);
            break;
        }
        }
        if (debug)
            log_debug(__FILE__, __LINE__, "Checking file '%s': %s.", path, found ? "found" : "not found");
        if (found)
            return true;
    }
    return false;
}

bool has_gzip_magic(const uint8_t *bytes, int64_t length)
{
    return length > 1 && bytes[0] == 0x1f && bytes[1] == 0x8b;
}

constexpr uint8_t xz_magic[6] = {0xFD, 0x37, 0x7A, 0x58, 0x5A, 0x00};

// xz data as the layer takes it: the magic and something after it.
bool has_xz_magic(const uint8_t *bytes, int64_t length)
{
    return length > 6 && std::memcmp(bytes, xz_magic, sizeof(xz_magic)) == 0;
}

void log_too_large(const char *path, int64_t max_size)
{
    log_error(__FILE__, __LINE__, "File '%s' holds more than %lld bytes; refused.", path,
              static_cast<long long>(max_size));
}

enum class read_result { read, failed, too_large };

// Reads the whole file behind `fd` into a block followed by a zero byte: one status query for the size and,
// for a regular file, one read. A stored (not compressed) file beyond `max_size` is refused after its first
// bytes; compressed data is bounded where it is unpacked.
read_result read_descriptor(int fd, int64_t max_size, block_ptr &data, int64_t &length)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return read_result::failed;
    const bool regular = S_ISREG(st.st_mode);
    int64_t capacity = regular ? static_cast<int64_t>(st.st_size) : QD_FILE_BLOCK_STEP;
    if (regular && capacity > max_size) {
        uint8_t head[sizeof(xz_magic)];
        const ssize_t n = ::pread(fd, head, sizeof(head), 0);
        if (n < 0)
            return read_result::failed;
        const bool xz = n == static_cast<ssize_t>(sizeof(head)) && std::memcmp(head, xz_magic, sizeof(head)) == 0;
        if (!xz && !has_gzip_magic(head, n))
            return read_result::too_large;
    }
    if (capacity < 0 || capacity > QD_MAX_DATA_FILE_SIZE)
        return read_result::failed;
    data.reset(static_cast<uint8_t *>(std::malloc(static_cast<size_t>(capacity) + 1)));
    if (!data)
        return read_result::failed;
    length = 0;
    for (;;) {
        if (length == capacity) {
            // A regular file ends at the size it had; anything else is read until it ends.
            if (regular)
                break;
            if (capacity + QD_FILE_BLOCK_STEP > QD_MAX_DATA_FILE_SIZE)
                return read_result::failed;
            capacity += QD_FILE_BLOCK_STEP;
            auto *grown = static_cast<uint8_t *>(std::realloc(data.get(), static_cast<size_t>(capacity) + 1));
            if (!grown)
                return read_result::failed;
            (void)data.release();
            data.reset(grown);
        }
        const ssize_t n = ::read(fd, data.get() + length, static_cast<size_t>(capacity - length));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return read_result::failed;
        if (n == 0)
            break;
        length += n;
    }
    data.get()[length] = 0;
    return read_result::read;
}

// What gzip data unpacks to, as zlib's file reader hands it out: every gzip member in turn, anything after
// the last one ignored. Nothing is handed out for damaged or cut-off data, or past `max_size` bytes, which
// is refused as soon as it is passed.
read_result gunzip(const uint8_t *bytes, int64_t length, int64_t max_size, block_ptr &out, int64_t &size)
{
    // The last member's trailer tells its unpacked size modulo 2^32; deflate never packs better than
    // 1032:1, so a lying trailer cannot make us reserve much. It is only a first capacity.
    int64_t capacity = 0;
    if (length >= 18) {
        const uint8_t *t = bytes + length - 4;
        const int64_t isize = int64_t(t[0]) | int64_t(t[1]) << 8 | int64_t(t[2]) << 16 | int64_t(t[3]) << 24;
        capacity = std::min({isize, length * 1032, max_size + 1, QD_MAX_DATA_FILE_SIZE - 1});
    }
    capacity = std::max<int64_t>(capacity, 1);
    out.reset(static_cast<uint8_t *>(std::malloc(static_cast<size_t>(capacity) + 1)));
    if (!out)
        return read_result::failed;
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK)
        return read_result::failed;
    stream.next_in = const_cast<Bytef *>(bytes);
    size = 0;
    read_result result = read_result::failed;
    int64_t consumed = 0;
    for (;;) {
        if (size > max_size) {
            result = read_result::too_large;
            break;
        }
        if (size == capacity) {
            if (capacity + QD_FILE_BLOCK_STEP + 1 > QD_MAX_DATA_FILE_SIZE)
                break;
            capacity += QD_FILE_BLOCK_STEP;
            auto *grown = static_cast<uint8_t *>(std::realloc(out.get(), static_cast<size_t>(capacity) + 1));
            if (!grown)
                break;
            (void)out.release();
            out.reset(grown);
        }
        const int64_t in_left = length - consumed;
        const int64_t out_left = capacity - size;
        stream.avail_in = static_cast<uInt>(std::min<int64_t>(in_left, 1 << 30));
        stream.next_out = out.get() + size;
        stream.avail_out = static_cast<uInt>(std::min<int64_t>(out_left, 1 << 30));
        const uInt in_before = stream.avail_in, out_before = stream.avail_out;
        const int step = inflate(&stream, Z_NO_FLUSH);
        consumed += in_before - stream.avail_in;
        size += out_before - stream.avail_out;
        if (step == Z_STREAM_END) {
            // Another member may follow; anything else after a member is not data.
            if (has_gzip_magic(bytes + consumed, length - consumed) && inflateReset(&stream) == Z_OK)
                continue;
            result = size > max_size ? read_result::too_large : read_result::read;
            break;
        }
        if (step == Z_OK || (step == Z_BUF_ERROR && stream.avail_out == 0))
            continue;
        break;   // damaged, or cut off before the member's end
    }
    inflateEnd(&stream);
    if (result != read_result::read)
        return result;
    if (size + 1 < capacity) {
        if (auto *shrunk = static_cast<uint8_t *>(std::realloc(out.get(), static_cast<size_t>(size) + 1))) {
            (void)out.release();
            out.reset(shrunk);
        }
    }
    out.get()[size] = 0;
    return read_result::read;
}

// Reads a file found in a folder. Whatever its name says, xz data is unpacked, gzip data is unpacked as
// zlib's reader would, and anything else (xz data that does not decode included) is handed out as stored;
// contents beyond `max_size` bytes are refused in every form.
qd_file *read_found_file(const char *path, int64_t max_size)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        // Once for the stream and once for zlib, as the two readers of such a file would report it.
        log_error(__FILE__, __LINE__, "Can't open file '%s': %s", path, std::strerror(error));
        log_error(__FILE__, __LINE__, "Can't open file '%s': %s", path, std::strerror(error));
        return nullptr;
    }
    block_ptr bytes;
    int64_t length = 0;
    const read_result read = read_descriptor(fd, max_size, bytes, length);
    ::close(fd);
    if (read == read_result::too_large) {
        log_too_large(path, max_size);
        return nullptr;
    }
    if (read == read_result::failed) {
        log_error(__FILE__, __LINE__, "Can't read file '%s'.", path);
        return nullptr;
    }
    if (has_xz_magic(bytes.get(), length)) {
        uint8_t *contents = nullptr;
        int64_t size = 0;
        const int unpacked = xz_unpack_data(bytes.get(), length, &contents, &size, max_size);
        if (unpacked == 0) {
            block_ptr data(contents);
            uint32_t crc = 0;
            if (get_log_level() >= LOG_LEVEL_DEBUG) {
                crc = crc32_calc(data.get(), static_cast<size_t>(size));
                log_debug(__FILE__, __LINE__, "File '%s' [crc:0x%08X] opened.", path, crc);
            }
            return make_handle(std::move(data), size, path, crc);
        }
        // Stored xz data beyond the bound is refused; handed on as it is stored it would be read as
        // whatever the caller expects.
        if (unpacked == LZMA_MEMLIMIT_ERROR) {
            log_too_large(path, max_size);
            return nullptr;
        }
    } else if (has_gzip_magic(bytes.get(), length)) {
        block_ptr unpacked;
        int64_t size = 0;
        const read_result gz = gunzip(bytes.get(), length, max_size, unpacked, size);
        if (gz == read_result::too_large) {
            log_too_large(path, max_size);
            return nullptr;
        }
        if (gz == read_result::failed) {
            log_error(__FILE__, __LINE__, "Can't read file '%s'.", path);
            return nullptr;
        }
        bytes = std::move(unpacked);
        length = size;
    }
    if (length > max_size) {
        log_too_large(path, max_size);
        return nullptr;
    }
    uint32_t crc = 0;
    if (get_log_level() >= LOG_LEVEL_DEBUG_VERBOSE) {
        crc = crc32_calc(bytes.get(), static_cast<size_t>(length));
        log_debug_verbose(__FILE__, __LINE__, "File '%s' [crc:0x%08X] opened.", path, crc);
    }
    return make_handle(std::move(bytes), length, path, crc);
}

// The whole search; `first` is the caller's own folder or NULL.
qd_file *open_in_order(const char *name, const char *first, int64_t max_size = QD_MAX_DATA_FILE_SIZE)
{
    if (!name || !*name)
        return nullptr;
    debug_mark mark(__FILE__, __LINE__, "file open");
    folder_look_batch batch;   // the change reports are collected once for all places
    char path[SEARCH_PATH_SIZE];
    if ((first && try_folder(first, name, path)) || try_folder(get_path_updates(), name, path))
        return read_found_file(path, max_size);
    qd_file *handle = nullptr;
    switch (search_zip(name, &handle, max_size)) {
    case zip_result::found:
        return handle;
    case zip_result::failed:
        return nullptr;
    case zip_result::not_found:
        break;
    }
    if (try_folder(datadir, name, path))
        return read_found_file(path, max_size);
    log_error(__FILE__, __LINE__, "Can't open file '%s'.", name);
    return nullptr;
}

int exists_in_order(const char *name, const char *first)
{
    if (!name)
        return 0;
    debug_mark mark(__FILE__, __LINE__, "file exists");
    folder_look_batch batch;
    char path[SEARCH_PATH_SIZE];
    if ((first && try_folder(first, name, path)) || try_folder(get_path_updates(), name, path))
        return 1;
    if (search_zip(name, nullptr) == zip_result::found)
        return 1;
    return try_folder(datadir, name, path) ? 1 : 0;
}

} // namespace

qd_whole_file qd_read_whole_file(const char *path, int64_t max_size, std::string &contents)
{
    contents.clear();
    if (!path || !*path)
        return qd_whole_file::missing;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return qd_whole_file::missing;
        log_error(__FILE__, __LINE__, "Can't open file '%s': %s", path, std::strerror(errno));
        return qd_whole_file::refused;
    }
    // A stored file is judged by its size before a byte of it is read, whatever its first bytes look like.
    struct stat st;
    const bool too_large = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > max_size;
    block_ptr bytes;
    int64_t length = 0;
    const read_result read = too_large ? read_result::too_large : read_descriptor(fd, max_size, bytes, length);
    ::close(fd);
    if (read == read_result::too_large || (read == read_result::read && length > max_size)) {
        log_too_large(path, max_size);
        return qd_whole_file::refused;
    }
    if (read == read_result::failed) {
        log_error(__FILE__, __LINE__, "Can't read file '%s'.", path);
        return qd_whole_file::refused;
    }
    contents.assign(reinterpret_cast<const char *>(bytes.get()), static_cast<size_t>(length));
    return qd_whole_file::read;
}

qd_text_lines::qd_text_lines(std::string_view text, size_t max_length, std::string file_name)
    : text_(text), max_length_(max_length), file_name_(std::move(file_name))
{
}

bool qd_text_lines::next(std::string_view &line)
{
    if (at_ >= text_.size())
        return false;
    const size_t end = std::min(text_.find('\n', at_), text_.size());
    line = text_.substr(at_, end - at_);
    at_ = end + 1;
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (line.size() > max_length_) {
        if (!cut_told_)
            log_error(__FILE__, __LINE__, "A line of '%s' holds %zu bytes, more than %zu: cut there.", file_name_.c_str(),
                      line.size(), max_length_);
        cut_told_ = true;
        line = line.substr(0, max_length_);
    }
    return true;
}

qd_file *qd_open(const char *name) { return open_in_order(name, nullptr); }
qd_file *qd_open_custom(const char *name) { return open_in_order(name, get_path_config_base()); }
qd_file *qd_open_anywhere(const char *name) { return open_in_order(name, get_path_config()); }
qd_file *qd_open(const char *name, int64_t max_size) { return open_in_order(name, nullptr, max_size); }
qd_file *qd_open_anywhere(const char *name, int64_t max_size)
{
    return open_in_order(name, get_path_config(), max_size);
}

int qd_file_exists(const char *name) { return exists_in_order(name, nullptr); }
int qd_custom_file_exists(const char *name) { return exists_in_order(name, get_path_config_base()); }
int qd_file_exists_config(const char *name) { return exists_in_order(name, get_path_config()); }
int qd_file_exists_anywhere(const char *name) { return exists_in_order(name, get_path_config()); }

int64_t qd_read(qd_file *file, int64_t count, void *buffer)
{
    if (!file)
        return -1;
    int64_t left = file->size - file->position;
    if (left <= 0)
        return 0;
    if (count <= 0 || !buffer)
        return -1;
    int64_t n = std::min(count, left);
    std::memcpy(buffer, file->data.get() + file->position, static_cast<size_t>(n));
    file->position += n;
    return n;
}

int qd_read_int(qd_file *file, int *value)
{
    if (!file || !value || file->size - file->position < 4)
        return 0;
    const uint8_t *p = file->data.get() + file->position;
    uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    std::memcpy(value, &v, 4);
    file->position += 4;
    return 1;
}

int qd_read_float(qd_file *file, float *value)
{
    int bits;
    if (!value || !qd_read_int(file, &bits))
        return 0;
    std::memcpy(value, &bits, 4);
    return 1;
}

int64_t qd_seek(qd_file *file, int64_t offset, int whence)
{
    if (!file)
        return -1;
    int64_t base;
    switch (whence) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = file->position; break;
    case SEEK_END:
        // A positive offset counts back from the end; negating INT64_MIN would overflow.
        if (offset < 0 || offset > file->size)
            return -1;
        base = file->size;
        offset = -offset;
        break;
    default: return -1;
    }
    // Written to avoid signed overflow for offsets near the 64-bit limits.
    if ((offset < 0 && offset < -base) || (offset > 0 && offset > file->size - base))
        return -1;
    file->position = base + offset;
    return file->position;
}

int64_t qd_tell(const qd_file *file) { return file ? file->position : -1; }
int64_t qd_get_size(const qd_file *file) { return file ? file->size : -1; }
const void *qd_get_pointer(const qd_file *file) { return file ? file->data.get() : nullptr; }
const char *qd_file_name(const qd_file *file) { return file ? file->name.c_str() : nullptr; }
uint32_t qd_file_crc(const qd_file *file) { return file ? file->crc : 0; }

char *qd_fgets(char *buffer, int size, qd_file *file)
{
    if (!file || !buffer || size <= 0 || file->position >= file->size)
        return nullptr;
    const uint8_t *p = file->data.get();
    int n = 0;
    while (n < size - 1 && file->position < file->size) {
        char c = static_cast<char>(p[file->position++]);
        buffer[n++] = c;
        if (c == '\n')
            break;
        if (c == '\r') {
            if (n < size - 1 && file->position < file->size && p[file->position] == '\n')
                buffer[n++] = static_cast<char>(p[file->position++]);
            break;
        }
    }
    buffer[n] = '\0';
    return buffer;
}

void qd_close(qd_file *file)
{
    std::unique_ptr<qd_file> owned(file);
}

void init_zip_archives()
{
    std::unique_lock table(zip_mutex);
    for (int i = 0; i < QD_MAX_ZIP_ARCHIVES; ++i)
        clear_slot(i);
    num_zip_files = 0;
    zip_index.clear();
    zip_index_count = 0;
}

void load_zip_archive(const char *path)
{
    if (!path || !*path) {
        log_error(__FILE__, __LINE__, "Empty zip file name");
        return;
    }
    {
        std::shared_lock table(zip_mutex);
        if (num_zip_files >= QD_MAX_ZIP_ARCHIVES) {
            log_error(__FILE__, __LINE__, "Can't add zip file %s", path);
            return;
        }
    }
    unzFile archive = unzOpen64(path);
    if (!archive) {
        log_error(__FILE__, __LINE__, "Can't load zip file %s", path);
        return;
    }
    // The directory is read into a scratch slot outside every lock; only the move into the table is locked.
    zip_slot scratch;
    {
        debug_mark mark(__FILE__, __LINE__, "load zip");
        if (!index_archive(path, archive, scratch)) {
            unzClose(archive);
            return;
        }
    }
    std::unique_lock table(zip_mutex);
    int slot = 0;
    while (slot < num_zip_files && !zip_files[slot].file_name.empty())
        ++slot;
    if (slot >= QD_MAX_ZIP_ARCHIVES) {
        table.unlock();
        unzClose(archive);
        log_error(__FILE__, __LINE__, "Can't add zip file %s", path);
        return;
    }
    num_zip_files = std::max(num_zip_files, slot + 1);
    log_debug(__FILE__, __LINE__, "Adding zip file '%s' at position %d.", path, slot);
    zip_slot &z = zip_files[slot];
    {
        std::lock_guard guard(z.lock);
        z.file_name = path;
        z.archive = archive;
        z.entries = std::move(scratch.entries);
        z.names = std::move(scratch.names);
    }
    index_add_slot(slot);
    log_debug(__FILE__, __LINE__, "Loaded zip file '%s' with %d files", path, static_cast<int>(z.entries.size()));
}

void unload_zip_archive(const char *path)
{
    if (!path) {
        log_error(__FILE__, __LINE__, "Invalid file name");
        return;
    }
    debug_mark mark(__FILE__, __LINE__, "unload zip");
    log_debug(__FILE__, __LINE__, "Unloading zip '%s'.", path);
    std::unique_lock table(zip_mutex);
    log_debug(__FILE__, __LINE__, "Checking %d zip files", num_zip_files);
    for (int i = 0; i < num_zip_files; ++i) {
        if (zip_files[i].file_name.empty())
            continue;
        log_debug(__FILE__, __LINE__, "Checking zip file '%s'", zip_files[i].file_name.c_str());
        if (zip_files[i].file_name == path) {
            index_rebuild(0, i);
            clear_slot(i);
            return;
        }
    }
}

int qd_zip_file_exists(const char *name)
{
    return name && search_zip(name, nullptr) == zip_result::found ? 1 : 0;
}

void clear_zip_archives()
{
    debug_mark mark(__FILE__, __LINE__, "unload zips");
    init_zip_archives();
}
