/*
 * Brings a zip archive in step with a server's list of files and their MD5 digests. Under a lock
 * file, the list's digest and ETag are compared with those kept in the archive's global comment,
 * and a match ends the run early. Otherwise a new archive is built beside the old one: the calling
 * thread copies entries whose digest still matches from the current archive or from earlier
 * unfinished ones, and queues the rest for a worker thread that downloads them. Only a complete
 * build replaces the archive. Results are 0 for done or nothing to do, 2 for cancelled, and other
 * values for failure.
 */
#include "session/new_update.h"

#include "core/asc.h"
#include "core/fileutil.h"
#include "core/md5.h"
#include "core/misc.h"
#include "core/qdfilewrapper.h"
#include "core/qdloggingwrapper.h"
#include "core/ziputil.h"
#include "session/http_response.h"
#include "platform/platform.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdarg>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <strings.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int generations = 5;   // t0 (being built) to t4
constexpr int download_tries = 5;
constexpr size_t list_block = 1024;

// The name is kept as the list gives it, with any .xz ending, since that is what gets downloaded;
// the digest is that of the unpacked bytes.
struct list_entry {
    std::string name;
    std::array<uint8_t, 16> digest;
};

// What the calling thread and the worker share; the mutex guards the queue, done, state and the archive.
struct download_job {
    // The server, prefix, total, progress and user_data are set before the worker starts and not
    // changed afterwards, so both threads read them without the mutex.
    std::string server;
    std::string prefix;
    // Points into the caller's entry vector, which must neither grow nor go away until the worker
    // has been waited for.
    std::deque<const list_entry *> queue;
    zipFile archive = nullptr;
    uint32_t total = 0;
    uint32_t done = 0;
    int state = 1;   // 1 more entries may come, 2 no more will come, 0 stop
    SDL_mutex *mutex = nullptr;
    SDL_cond *condition = nullptr;
    update_progress_fnc progress = nullptr;
    void *user_data = nullptr;
};

// Holds the job's mutex for one scope, so that every way out of the scope releases it. The mutex
// must already have been created.
class job_lock {
public:
    explicit job_lock(download_job &job) : job_(job) { SDL_LockMutex(job_.mutex); }
    ~job_lock() { SDL_UnlockMutex(job_.mutex); }

private:
    download_job &job_;
};

int report(update_progress_fnc progress, void *user_data, uint32_t total, uint32_t done, const char *format, ...)
    __attribute__((format(printf, 5, 6)));

// Returns the callback's answer, where 1 means go on; without a callback it is always 1. Both
// threads call it with the mutex released, so a callback may run on either of them, even at the
// same time.
int report(update_progress_fnc progress, void *user_data, uint32_t total, uint32_t done, const char *format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return progress != nullptr ? progress(text, total, done, user_data) : 1;
}

// Gives the name an entry has inside the archive: "maps/a.elm.xz" becomes "maps/a.elm". The ending
// matches in either case, and a name that is just ".xz" stays whole.
std::string without_xz(const std::string &name)
{
    return name.size() > 3 && strcasecmp(name.c_str() + name.size() - 3, ".xz") == 0 ? name.substr(0, name.size() - 3)
                                                                                       : name;
}

// The length and every character are checked before the conversion, so a short or cut digest is
// refused.
bool hex_digest(const char *text, std::array<uint8_t, 16> &digest)
{
    if (std::strlen(text) != 32)
        return false;
    for (int i = 0; i < 32; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    return convert_string_to_md5_digest(text, digest.data()) == 0;
}

// The list after its magic line; false when the magic is wrong.
bool parse_list(const uint8_t *data, int64_t length, std::vector<list_entry> &entries)
{
    std::vector<std::string> lines;
    // Splits the data into lines without needing a terminator. A line end at the very end of the
    // data adds no empty last line.
    for (int64_t at = 0; at < length;) {
        int64_t end = at;
        while (end < length && data[end] != '\r' && data[end] != '\n')
            ++end;
        lines.emplace_back(reinterpret_cast<const char *>(data) + at, static_cast<size_t>(end - at));
        // One line end: CR, LF, CR LF or LF CR.
        if (end < length) {
            // Only a different second character belongs to the same line end: CR LF is one, while
            // LF LF is two and gives a blank line between them.
            const uint8_t first = data[end++];
            if (end < length && (data[end] == '\r' || data[end] == '\n') && data[end] != first)
                ++end;
        }
        at = end;
    }
    if (lines.empty())
        return length == 0;
    if (lines[0] != "CCCF")
        return false;
    for (size_t i = 1; i < lines.size(); ++i) {
        // Takes the name between the parentheses and the digest after the next separators: "MD5
        // (./a/b.xz) = " and 32 hex digits give "a/b.xz" and the digest. At least one character
        // must stand before the opening parenthesis. Lines of another form, blank ones included,
        // are skipped.
        char name[251] = "", text[33] = "";
        if (std::sscanf(lines[i].c_str(), "%*[^(](%250[^)])%*[^0-9a-zA-Z]%32s", name, text) != 2 || name[0] == '\0')
            continue;
        if (name[0] == '/' || name[0] == '\\' || name[1] == ':')
            continue;
        list_entry entry;
        if (!hex_digest(text, entry.digest))
            break;   // the entries before it are used
        entry.name = std::strncmp(name, "./", 2) == 0 ? name + 2 : name;
        // Grows by 1024 entries at a time.
        if (entries.capacity() == entries.size())
            entries.reserve(entries.size() + list_block);
        entries.push_back(std::move(entry));
    }
    return true;
}

bool digest_matches(const uint8_t *data, int64_t length, const std::array<uint8_t, 16> &expected)
{
    md5_context context;
    MD5Open(&context);
    for (int64_t at = 0; at < length;) {
        // The digest is fed in pieces of at most 1 GiB so that each length fits in 32 bits; 2.5
        // GiB takes three calls.
        const uint32_t piece = static_cast<uint32_t>(std::min<int64_t>(length - at, 1 << 30));
        MD5Digest(&context, data + at, piece);
        at += piece;
    }
    uint8_t digest[16];
    MD5Close(&context, digest);
    return std::memcmp(digest, expected.data(), 16) == 0;
}

// One entry, up to five tries: the bytes as stored (unpacked from xz), checked against the list's digest.
uint8_t *fetch_entry(download_job &job, const list_entry &entry, FILE *temp, int64_t &length)
{
    char buffer[4096];
    for (int attempt = 0; attempt < download_tries; ++attempt) {
        // Rewinding does not shorten the file, so bytes of a longer earlier download may remain
        // behind the new ones. Only size tells how much belongs to this try.
        std::rewind(temp);
        uint64_t size = 0;
        const int result = download_file(entry.name.c_str(), temp, job.server.c_str(), job.prefix.c_str(), &size,
                                         sizeof buffer, buffer, 0, nullptr);
        if (result != 0) {
            log_warning(__FILE__, __LINE__, "Download error %d while updating file '%s' from server '%s', retrying it",
                      result, entry.name.c_str(), job.server.c_str());
            continue;
        }
        std::fflush(temp);
        uint8_t *data = nullptr;
        // A null pointer means failure to the caller, so an empty file still gets a block of one
        // byte. The caller frees the block in both cases.
        if (size == 0) {   // an empty file; its digest still decides
            data = static_cast<uint8_t *>(std::calloc(1, 1));
            length = 0;
        } else if (file_read(temp, static_cast<int64_t>(size), &data, &length) != 0) {
            log_error(__FILE__, __LINE__, "Read error while updating file '%s' from server '%s', retrying it",
                      entry.name.c_str(), job.server.c_str());
            continue;
        }
        if (digest_matches(data, length, entry.digest))
            return data;
        // A cut or altered body must not be stored as current.
        log_error(__FILE__, __LINE__, "File '%s' from server '%s' does not match its MD5 sum, retrying it",
                  entry.name.c_str(), job.server.c_str());
        std::free(data);
    }
    return nullptr;
}

// The worker takes entries until the queue is empty and no more will come. It returns 0 when it
// handled them all, 1 without a temporary file, 2 when the progress callback cancelled and 3 when
// an entry failed all its tries.
int download_files_thread(void *data)
{
    download_job &job = *static_cast<download_job *>(data);
    init_thread_log("download_files");
    FILE *temp = my_tmpfile();
    if (temp == nullptr)
        return 1;
    int result = 0;
    for (;;) {
        const list_entry *entry = nullptr;
        uint32_t done = 0;
        {
            job_lock lock(job);
            // SDL_CondWait releases the mutex while it sleeps and may wake without a signal, hence
            // the loop. Entries still queued when state becomes 2 are handled first, because the
            // worker leaves only on an empty queue.
            while (job.queue.empty() && job.state == 1)
                SDL_CondWait(job.condition, job.mutex);
            if (!job.queue.empty()) {
                entry = job.queue.front();
                job.queue.pop_front();
            }
            done = job.done;
        }
        if (entry == nullptr)
            break;
        if (report(job.progress, job.user_data, job.total, done, "Downloading files") != 1) {
            job_lock lock(job);
            job.state = 0;
            result = 2;
            break;
        }
        int64_t length = 0;
        // The download runs without the mutex, so the other thread can go on copying and queueing
        // meanwhile.
        uint8_t *bytes = fetch_entry(job, *entry, temp, length);
        if (bytes == nullptr) {
            // One entry that cannot be fetched fails the whole run; what is already in the new
            // archive can still serve the next one.
            result = 3;
            break;
        }
        char comment[64];
        convert_md5_digest_to_comment_string(entry->digest.data(), sizeof comment, comment);
        {
            // The other thread writes to the same archive, and a zip being written takes one entry
            // at a time, so the whole addition stays under the mutex.
            job_lock lock(job);
            add_to_zip(without_xz(entry->name).c_str(), static_cast<size_t>(length), bytes, job.archive, comment);
            ++job.done;
        }
        std::free(bytes);
    }
    std::fclose(temp);
    return result;
}

// For "data.zip" and 2 this gives "data.zip.t2".
std::string generation_path(const char *archive_path, int n)
{
    return std::string(archive_path) + ".t" + std::to_string(n);
}

// Moves t3 to t4 ... t0 to t1 (t4 deleted first) and opens the current archive and the moved ones.
std::array<unzFile, generations> open_sources(const char *archive_path)
{
    // Slot 0 is the current archive, slots 1 to 4 the unfinished ones from newest to oldest. A
    // slot stays null when its file is missing or cannot be opened.
    std::array<unzFile, generations> sources{};
    sources[0] = unzOpen64(archive_path);
    std::remove(generation_path(archive_path, 4).c_str());
    // Runs from the oldest down so that each target name is already free; the other way round, t0
    // would overwrite t1 before t1 had moved. Afterwards the name t0 is free for the new archive.
    for (int n = 4; n >= 1; --n) {
        const std::string from = generation_path(archive_path, n - 1), to = generation_path(archive_path, n);
        if (std::rename(from.c_str(), to.c_str()) == 0)
            sources[n] = unzOpen64(to.c_str());
    }
    return sources;
}

// Copies what the sources still hold and queues the rest; false when the progress cancelled.
bool copy_or_queue(download_job &job, const std::vector<list_entry> &entries,
                   const std::array<unzFile, generations> &sources)
{
    for (const list_entry &entry : entries) {
        uint32_t done;
        {
            // The count is copied under the mutex and reported outside it, so a slow callback does
            // not hold up the worker.
            job_lock lock(job);
            done = job.done;
        }
        if (report(job.progress, job.user_data, job.total, done, "Updating files") != 1)
            return false;
        const std::string name = without_xz(entry.name);
        bool copied = false;
        // The current archive is asked first, then the newer leftovers before the older ones; the
        // first with a matching digest is used.
        for (unzFile source : sources) {
            if (source == nullptr || check_md5_from_zip(source, name.c_str(), entry.digest.data()) != 0)
                continue;
            job_lock lock(job);
            // The copy is given no name: it depends on the check just above having left the source
            // at this entry, so no other call on the source may come between them.
            copied = copy_from_zip(source, job.archive) == 0;
            if (copied)
                ++job.done;
            // A failed copy does not try the older sources; the entry is queued for download
            // instead.
            break;
        }
        if (copied)
            continue;
        job_lock lock(job);
        // Queues the address of the vector's own element, which is why the loop must iterate by
        // reference.
        job.queue.push_back(&entry);
        SDL_CondSignal(job.condition);
    }
    return true;
}

// Steps 9 to 13: the new archive from the sources and the downloads, swapped in when complete.
int rebuild(const char *archive_path, const std::vector<list_entry> &entries, download_job &job,
            const std::string &comment_if_done, const std::string &old_comment)
{
    std::array<unzFile, generations> sources = open_sources(archive_path);
    const std::string t0 = generation_path(archive_path, 0);
    job.archive = zipOpen64(t0.c_str(), APPEND_STATUS_CREATE);
    int result = 3;
    if (job.archive != nullptr) {
        // Both must exist before the thread starts, since the worker locks the mutex as soon as it
        // looks for an entry.
        job.mutex = SDL_CreateMutex();
        job.condition = SDL_CreateCond();
        job.total = static_cast<uint32_t>(entries.size());
        SDL_Thread *worker = SDL_CreateThread(download_files_thread, "NewupdateThread", &job);
        const bool cancelled = worker == nullptr || !copy_or_queue(job, entries, sources);
        {
            // State changes under the mutex so that a worker which has just seen 1 is already
            // waiting when the broadcast comes and cannot miss it.
            job_lock lock(job);
            job.state = cancelled ? 0 : 2;
            SDL_CondBroadcast(job.condition);
        }
        int worker_result = 3;
        // The worker uses the mutex, the condition, the archive and the entries, so it must have
        // ended before any of them is closed or destroyed.
        if (worker != nullptr)
            SDL_WaitThread(worker, &worker_result);
        result = cancelled ? 2 : worker_result;
        SDL_DestroyCond(job.condition);
        SDL_DestroyMutex(job.mutex);
        job.queue.clear();
        // Only a complete archive gets the new ETag and MD5. After a failure or a cancel, t0 stays
        // on disk; the next run moves it to t1 and copies its finished entries instead of
        // downloading them again.
        zipClose(job.archive, result == 0 ? comment_if_done.c_str() : old_comment.c_str());
    }
    for (unzFile source : sources)
        if (source != nullptr)
            unzClose(source);
    if (result == 2) {
        report(job.progress, job.user_data, 0, 0, "Canceled updating");
    } else if (result == 0) {
        // The program's loaded copy is dropped before the file is replaced and loaded again
        // afterwards, so that it reads the new entries.
        unload_zip_archive(archive_path);
        std::remove(archive_path);
        std::rename(t0.c_str(), archive_path);
        load_zip_archive(archive_path);
        // The new archive holds the full list, so the older leftovers have nothing more to give.
        for (int n = 1; n < generations; ++n)
            std::remove(generation_path(archive_path, n).c_str());
        report(job.progress, job.user_data, 0, 0, "Update complete");
    }
    return result;
}

// A missing or unreadable archive gives an empty text, which leaves the caller without an old tag
// or digest to compare.
std::string archive_comment(const char *archive_path)
{
    unzFile archive = unzOpen64(archive_path);
    if (archive == nullptr)
        return "";
    char comment[1024] = "";
    // One byte less than the buffer is offered, so the zeroed last byte ends even a comment that
    // fills it.
    if (unzGetGlobalComment(archive, comment, sizeof comment - 1) < 0)
        comment[0] = '\0';
    unzClose(archive);
    return comment;
}

// Step 6: the list's digest file; 1 when it equals the archive's, else 0 (new_digest set when one came).
int digest_unchanged(download_job &job, FILE *temp, const char *list_name, const std::string &old_digest,
                     std::string &new_digest)
{
    char buffer[1024];
    // The first suffix that yields 32 characters decides, and the second is asked only when the
    // first gave none.
    for (const char *suffix : {".md5", ".xz.md5"}) {
        std::rewind(temp);
        uint64_t size = 0;
        const std::string name = std::string(list_name) + suffix;
        if (download_file(name.c_str(), temp, job.server.c_str(), job.prefix.c_str(), &size, sizeof buffer, buffer, 0,
                          nullptr) != 0 ||
            size < 32)
            continue;
        char digest[33] = "";
        std::fflush(temp);
        std::rewind(temp);
        if (std::fread(digest, 1, 32, temp) != 32)
            continue;
        if (old_digest == digest)
            return 1;
        // Kept for the new archive's comment. When neither file comes, new_digest keeps the value
        // the caller gave it.
        new_digest = digest;
        return 0;
    }
    return 0;
}

// Runs with the lock held. The answers to its own progress reports are ignored, so a callback can
// cancel only once the rebuild has begun.
int locked_update(const char *server, const char *list_name, const char *folder, const char *archive_path,
                  update_progress_fnc progress, void *user_data)
{
    download_job job;
    job.server = server;
    job.progress = progress;
    job.user_data = user_data;
    char prefix[1024];
    // The prefix is a full URL ending in a slash, so download_file can append a file's name
    // directly.
    safe_snprintf(prefix, sizeof prefix, "http://%s/%s/", server, folder);
    job.prefix = prefix;
    report(progress, user_data, 0, 0, "Downloading from server %s", prefix);
    report(progress, user_data, 0, 0, "Opening %s", archive_path);
    const std::string old_comment = archive_comment(archive_path);
    char old_tag[1024] = "", old_digest[33] = "";
    // Reads back the text that the last complete update stored as the archive's comment; an
    // archive without one leaves both empty. The widths leave room for the terminators, 1023 in
    // 1024 bytes and 32 in 33.
    std::sscanf(old_comment.c_str(), "ETag: %1023s MD5: %32s", old_tag, old_digest);
    FILE *temp = my_tmpfile();
    if (temp == nullptr) {
        log_error(__FILE__, __LINE__, "Can't get tmp file");
        return 3;
    }
    report(progress, user_data, 0, 0, "Checking for updates");
    std::string new_digest = old_digest;
    if (digest_unchanged(job, temp, list_name, old_digest, new_digest)) {
        report(progress, user_data, 0, 0, "No update needed");
        std::fclose(temp);
        return 0;
    }
    char tag[1024];
    char buffer[1024];
    uint64_t size = 0;
    int result = 0;
    for (const char *suffix : {"", ".xz"}) {
        std::rewind(temp);
        // download_file overwrites the tag with the one it receives, even from an answer that
        // failed. Starting again from the old tag keeps the second request from asking about the
        // wrong one.
        safe_strncpy(tag, old_tag, sizeof tag);
        const std::string name = std::string(list_name) + suffix;
        result = download_file(name.c_str(), temp, server, prefix, &size, sizeof buffer, buffer, DOWNLOAD_READ_ETAG,
                               tag);
        // Status 304 answers the tag sent along: the list has not changed since the archive was
        // built.
        if (result == 0 || result == 304)
            break;
    }
    if (result == 304) {
        report(progress, user_data, 0, 0, "No update needed");
        std::fclose(temp);
        return 0;
    }
    if (result != 0) {
        report(progress, user_data, 0, 0, "Can't get update list file '%s' from server '%s' using path '%s', error %d.",
               list_name, server, prefix, result);
        // An update server out of reach is no fault of the client's.
        log_warning(__FILE__, __LINE__, "Can't get update list file '%s' from server '%s' using path '%s', error %d.",
                  list_name, server, prefix, result);
        std::fclose(temp);
        return 3;
    }
    std::fflush(temp);
    uint8_t *list = nullptr;
    int64_t list_length = 0;
    std::vector<list_entry> entries;
    const bool read = file_read(temp, static_cast<int64_t>(size), &list, &list_length) == 0 || size == 0;
    std::fclose(temp);
    const bool parsed = read && parse_list(list, list != nullptr ? list_length : 0, entries);
    std::free(list);
    if (!parsed) {
        report(progress, user_data, 0, 0, "Update list file '%s' from server '%s' using path '%s' has wrong magic",
               list_name, server, prefix);
        log_error(__FILE__, __LINE__, "Update list file '%s' from server '%s' using path '%s' has wrong magic",
                  list_name, server, prefix);
        return 3;
    }
    char comment[1100];
    // The form must match the scan of the old comment above, or the next run finds neither value.
    // The longest text fits: 1023 for the tag, 32 for the digest and 12 for the labels make 1067
    // characters.
    safe_snprintf(comment, sizeof comment, "ETag: %s MD5: %s", tag, new_digest.c_str());
    return rebuild(archive_path, entries, job, comment, old_comment);
}

} // namespace

// Writes the body at the file's current position and counts it in size. Returns 0 for a complete
// 200 answer, else another HTTP status or one of the transfer results; after a failure size may
// hold a partial count, so the result must be checked first.
int download_file(const char *name, FILE *file, const char *server, const char *prefix, uint64_t *size,
                  size_t buffer_size, char *buffer, uint32_t flags, char *etag)
{
    if (size == nullptr || buffer == nullptr || buffer_size == 0) {
        log_error(__FILE__, __LINE__, "buffer: %p, size: %d", static_cast<void *>(buffer),
                  static_cast<int>(buffer_size));
        return HTTP_NOT_RESOLVED;
    }
    *size = 0;
    char request[2048];
    // A known tag makes the request conditional, so an unchanged file can be answered with 304 and
    // no body. The quotes are added here, so the tag is passed without them.
    if (etag != nullptr && etag[0] != '\0')
        safe_snprintf(request, sizeof request,
                      "GET %s%s HTTP/1.1\r\nHost: %s\r\nCONNECTION:CLOSE\r\nREFERER:%s\r\nUSER-AGENT:AUTOUPDATE\r\n"
                      "If-None-Match: \"%s\"\r\n\r\n",
                      prefix, name, server, "1.9.7", etag);
    else
        safe_snprintf(request, sizeof request,
                      "GET %s%s HTTP/1.1\r\nHost: %s\r\nCONNECTION:CLOSE\r\nCACHE-CONTROL:NO-CACHE\r\nREFERER:%s\r\n"
                      "USER-AGENT:AUTOUPDATE\r\n\r\n",
                      prefix, name, server, "1.9.7");
    const bool want_tag = (flags & DOWNLOAD_READ_ETAG) != 0 && etag != nullptr;
    http_response response(
        [file, size](const char *bytes, size_t count) {
            // A short write, as on a full disk, stops the transfer and makes it fail.
            if (std::fwrite(bytes, 1, count, file) != count)
                return false;
            *size += count;
            return true;
        },
        want_tag);
    const int result = http_transfer(server, request, response);
    if (want_tag && response.has_etag())
        safe_strncpy(etag, response.etag().c_str(), 1024);
    return result;
}

// Returns 0 with an open descriptor that unlock_file must later release. On any other value there
// is nothing to release and fd is negative.
int lock_file(const char *path, int *fd)
{
    *fd = open_lock_file(path);
    if (*fd < 0)
        return 1;
    const int locked = try_lock_first_byte(*fd);
    if (locked != 0) {
        close(*fd);
        *fd = -1;
    }
    return locked;
}

int unlock_file(int fd)
{
    if (fd < 0)
        return fd;
    // A failed unlock is only printed; the descriptor is closed either way.
    if (unlock_first_byte(fd) != 0)
        std::fprintf(stderr, "Unlock error '%s' at file '%s' in funcion '%s' line %d\n", std::strerror(errno), __FILE__,
                     __func__, __LINE__);
    return close(fd);
}

int update(const char *server, const char *list_name, const char *folder, const char *archive_path,
           update_progress_fnc progress, void *user_data)
{
    // The lock has a file of its own because the rebuild deletes the archive and renames another
    // into its place, and a lock on the old file would not cover the new one.
    const std::string lock_path = std::string(archive_path) + ".lock";
    int fd = -1;
    // When the lock cannot be had, the update is skipped and 0 returned, so the caller cannot tell
    // this from a finished one.
    if (lock_file(lock_path.c_str(), &fd) != 0)
        return 0;
    const int result = locked_update(server, list_name, folder, archive_path, progress, user_data);
    unlock_file(fd);
    return result;
}
