// core/player_files.cpp: files of the per-user folder replaced whole, kept aside, and logs appended to.
#include "core/player_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/qdloggingwrapper.h"

namespace {

std::atomic<file_write_call> write_call{nullptr};

ssize_t write_some(int fd, const void *bytes, size_t size)
{
    const file_write_call call = write_call.load(std::memory_order_relaxed);
    return call != nullptr ? call(fd, bytes, size) : ::write(fd, bytes, size);
}

// The rename is only lasting once the folder that holds the name is on the disk too.
void sync_folder_of(const std::string &path)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)fsync(fd);
    ::close(fd);
}

// The bits the replacement gets: the old file's, or new_mode where a link or nothing stands; -1 (errno
// EACCES) for a file the player made read-only.
int replacement_mode(const char *path, unsigned new_mode)
{
    struct stat old_info {};
    if (lstat(path, &old_info) != 0 || !S_ISREG(old_info.st_mode))
        return static_cast<int>(new_mode & 07777);
    if (access(path, W_OK) != 0) {
        errno = EACCES;
        return -1;
    }
    return static_cast<int>(old_info.st_mode & 07777);
}

} // namespace

file_replacement::file_replacement(const char *path, unsigned new_mode)
{
    if (path == nullptr || *path == '\0') {
        error_ = EINVAL;
        return;
    }
    path_ = path;
    const int mode = replacement_mode(path, new_mode);
    if (mode < 0) {
        error_ = errno;
        return;
    }
    temp_ = path_ + ".tmp";
    // Removed first and then made exclusively: whatever stood at the temporary name, a link above all,
    // is never written through.
    (void)::unlink(temp_.c_str());
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd_ < 0) {
        error_ = errno;
        temp_.clear();
        return;
    }
    // The process's umask would take bits off the old file's.
    (void)fchmod(fd_, static_cast<mode_t>(mode));
}

file_replacement::~file_replacement()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!temp_.empty())
        (void)::unlink(temp_.c_str());
}

bool file_replacement::write(const void *bytes, size_t size)
{
    if (fd_ < 0 || error_ != 0)
        return false;
    const char *next = static_cast<const char *>(bytes);
    while (size > 0) {
        const ssize_t n = write_some(fd_, next, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error_ = n < 0 ? errno : EIO;
            return false;
        }
        next += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

int file_replacement::commit(bool keep_existing)
{
    if (fd_ < 0) {
        errno = error_ != 0 ? error_ : EBADF;
        return -1;
    }
    if (error_ == 0 && fsync(fd_) != 0)
        error_ = errno;
    if (::close(fd_) != 0 && error_ == 0)
        error_ = errno;
    fd_ = -1;
    if (error_ == 0) {
        // A hard link takes the name only where none stands; a system without them gets the rename.
        const bool placed = keep_existing ? ::link(temp_.c_str(), path_.c_str()) == 0
                                          : std::rename(temp_.c_str(), path_.c_str()) == 0;
        if (placed) {
            if (keep_existing)
                (void)::unlink(temp_.c_str());
            temp_.clear();
            sync_folder_of(path_);
            return 0;
        }
        error_ = errno;
    }
    (void)::unlink(temp_.c_str());
    temp_.clear();
    errno = error_;
    return -1;
}

int replace_file_contents(const char *path, const void *bytes, size_t size, unsigned new_mode)
{
    if (bytes == nullptr && size > 0) {
        errno = EINVAL;
        return -1;
    }
    file_replacement file(path, new_mode);
    if (file.is_open())
        (void)file.write(bytes, size);
    return file.commit();
}

bool keep_aside_as_bak(const std::string &path, const char *what)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0)
        return false;
    const std::string bak = path + ".bak";
    (void)::unlink(bak.c_str());
    // A second name for the same file keeps the original in place until its replacement is renamed over
    // it; where the file system has no hard links the file moves instead.
    if (::link(path.c_str(), bak.c_str()) != 0 && std::rename(path.c_str(), bak.c_str()) != 0) {
        log_error(__FILE__, __LINE__, "Could not keep %s as read in [%s]: %s", what, bak.c_str(), std::strerror(errno));
        return false;
    }
    log_warning(__FILE__, __LINE__, "Kept %s as read in [%s]", what, bak.c_str());
    return true;
}

bool appended_log::open(const std::string &path, int64_t cap, unsigned new_mode, bool truncate)
{
    close();
    path_ = path;
    cap_ = cap;
    mode_ = new_mode;
    rotation_failed_ = false;
    const int flags = O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC | (truncate ? O_TRUNC : 0);
    fd_ = ::open(path.c_str(), flags, static_cast<mode_t>(new_mode));
    if (fd_ < 0)
        return false;
    struct stat info {};
    size_ = fstat(fd_, &info) == 0 ? int64_t(info.st_size) : 0;
    return true;
}

void appended_log::make_private()
{
    mode_ = 0600;
    if (fd_ >= 0)
        (void)fchmod(fd_, 0600);
}

bool appended_log::append(const void *bytes, size_t size)
{
    if (fd_ < 0)
        return false;
    const char *next = static_cast<const char *>(bytes);
    while (size > 0) {
        const ssize_t n = ::write(fd_, next, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        next += n;
        size -= static_cast<size_t>(n);
        size_ += n;
    }
    return true;
}

bool appended_log::start_new_file()
{
    if (fd_ < 0)
        return false;
    const std::string older = path_ + ".old";
    const int flags = O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC;
    int fresh = -1;
    if (std::rename(path_.c_str(), older.c_str()) == 0)
        fresh = ::open(path_.c_str(), flags, static_cast<mode_t>(mode_));
    if (fresh < 0) {
        // Once per file: a log that cannot start afresh must not add a line of its own to every line.
        if (!rotation_failed_)
            log_error(__FILE__, __LINE__, "Could not start a new [%s] past %lld bytes: %s", path_.c_str(),
                      static_cast<long long>(cap_), std::strerror(errno));
        rotation_failed_ = true;
        return false;
    }
    struct stat info {};
    if (fstat(fd_, &info) == 0)
        (void)fchmod(fresh, info.st_mode & 07777);
    ::close(fd_);
    fd_ = fresh;
    size_ = 0;
    log_info(__FILE__, __LINE__, "[%s] reached %lld bytes: its older lines are in [%s]", path_.c_str(),
             static_cast<long long>(cap_), older.c_str());
    return true;
}

void appended_log::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    size_ = 0;
}

void set_file_write_call(file_write_call call) { write_call.store(call, std::memory_order_relaxed); }
