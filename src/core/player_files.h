// core/player_files.h: how the client writes the files of the per-user folder. A file is replaced whole:
// the new contents go to "<name>.tmp" beside it, are flushed and synced, and the temporary file is renamed
// over the name, so that a crash, a kill or a full disk leaves the old file or the new one whole, and a
// symbolic link at the name is replaced instead of written through. Logs that only grow are appended to
// through descriptors that refuse a link, and may start afresh past a size. Nothing here logs a failed
// save: each writer logs its own one line, in the words its file kind uses.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/types.h>

// The size past which the chat logs and the quest log start a new file (the older copy "<name>.old").
inline constexpr int64_t log_file_cap = 10'000'000;

// A replacement of one file, written piece by piece: nothing at `path` changes before commit().
class file_replacement {
public:
    // Opens "<path>.tmp" afresh (a file or link left there by a crash is removed first). The new file gets
    // the old one's permission bits, or `new_mode` where there is none or a link stands; a file the player
    // made read-only is refused (EACCES), as writing it in place would be.
    explicit file_replacement(const char *path, unsigned new_mode = 0644);
    ~file_replacement();   // a replacement not committed is removed
    file_replacement(const file_replacement &) = delete;
    file_replacement &operator=(const file_replacement &) = delete;

    bool is_open() const { return fd_ >= 0; }
    // False from the first failure on; commit() then reports it.
    bool write(const void *bytes, size_t size);
    bool write(const std::string &text) { return write(text.data(), text.size()); }
    // Syncs and closes the temporary file and renames it over the path. With `keep_existing`, a file that
    // stands at the path by then stays and the commit fails with EEXIST. 0, or -1 with errno set.
    int commit(bool keep_existing = false);

private:
    std::string path_;
    std::string temp_;
    int fd_ = -1;
    int error_ = 0;
};

// The whole replacement in one call: 0, or -1 with errno set (the temporary file removed).
int replace_file_contents(const char *path, const void *bytes, size_t size, unsigned new_mode = 0644);
inline int replace_file_contents(const std::string &path, const std::string &text, unsigned new_mode = 0644)
{
    return replace_file_contents(path.c_str(), text.data(), text.size(), new_mode);
}

// Before a file that could not be read as its kind is written over: keeps it as it is under
// "<path>.bak" (replacing an older copy; the file itself stays until it is replaced) and logs one line
// naming `what` ("the item lists file"). False when there was nothing to keep or it could not be kept.
bool keep_aside_as_bak(const std::string &path, const char *what);

// A log file that only grows, appended to as the lines come (each write goes to the disk's cache at
// once). Opening refuses a symbolic link at the name (ELOOP). With a cap, the writer asks before each write
// whether it would take the file past it, and then starts a new file: the old one becomes "<name>.old",
// the one older copy (replacing the one before).
class appended_log {
public:
    appended_log() = default;
    ~appended_log() { close(); }
    appended_log(const appended_log &) = delete;
    appended_log &operator=(const appended_log &) = delete;

    // `cap` 0: no cap; a new file gets `new_mode`; `truncate` starts the file empty. False with errno set.
    bool open(const std::string &path, int64_t cap = 0, unsigned new_mode = 0644, bool truncate = false);
    bool is_open() const { return fd_ >= 0; }
    // Owner only from now on, also a file an older run left readable to others (and the new files after it).
    void make_private();
    // Whether a write of `size` bytes would take a file that holds something past the cap (never again
    // once starting a new file failed).
    bool full_for(size_t size) const
    {
        return cap_ > 0 && !rotation_failed_ && size_ > 0 && size_ + int64_t(size) > cap_;
    }
    bool append(const void *bytes, size_t size);
    bool append(const std::string &text) { return append(text.data(), text.size()); }
    // The file becomes "<name>.old" and a new, empty one is opened with the same bits: false, logged once
    // for the file, when that failed; the log then goes on in the file it has.
    bool start_new_file();
    void close();

private:
    std::string path_;
    int fd_ = -1;
    int64_t size_ = 0;
    int64_t cap_ = 0;
    unsigned mode_ = 0644;
    bool rotation_failed_ = false;
};

// Tests: the call that writes the bytes of every replacement (write(2) when null), to stage a full disk
// or a kill in the middle of a save.
using file_write_call = ssize_t (*)(int fd, const void *bytes, size_t size);
void set_file_write_call(file_write_call call);
