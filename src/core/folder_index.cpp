// core/folder_index.cpp: folder listings for the data-file search, kept until the system reports a change
// (or, where it reports none, checked against the folder's status).
#include "core/folder_index.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

struct folder_listing {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    timespec changed{};
    bool settled = false;      // read long enough after the folder's last change to be trusted later
    bool unlistable = false;   // the names cannot be read (a folder one may only pass through)
    std::vector<std::pair<std::string, folder_view::kind>> names;   // sorted by name
};

namespace {

// For a folder whose changes are not reported: a change in the same clock tick as the listing would leave
// the folder's times as they were, so its listing is reused only when the folder's last change lies
// further back than a few ticks (coarse file-system clocks tick at 1 to 10 ms).
constexpr int64_t settle_ns = 50'000'000;
// More folders than any data tree has; past it the table starts again rather than grow without end.
constexpr size_t max_listings = 4096;
// How far above a missing folder the nearest existing one is sought.
constexpr int max_folders_above = 64;

struct batch_state {
    int depth = 0;
    bool collected = false;   // this batch collected the change reports at its first look
    std::vector<std::pair<std::string, std::shared_ptr<const folder_listing>>> seen;   // null: missing
};
thread_local batch_state batch;

bool same_time(const timespec &a, const timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

int64_t ns_between(const timespec &from, const timespec &to)
{
    return (static_cast<int64_t>(to.tv_sec) - from.tv_sec) * 1'000'000'000 + (to.tv_nsec - from.tv_nsec);
}

bool matches(const folder_listing &l, const struct stat &st)
{
    return l.device == st.st_dev && l.inode == st.st_ino && same_time(l.modified, st.st_mtim) &&
           same_time(l.changed, st.st_ctim);
}

folder_view::kind kind_of(unsigned char type)
{
    switch (type) {
    case DT_DIR: return folder_view::a_folder;
    case DT_LNK:
    case DT_UNKNOWN: return folder_view::unknown_kind;
    default: return folder_view::a_file;   // what the system's status calls anything but a folder
    }
}

// Appends the names of the open folder `fd`; false when reading them failed. The system's folder reads
// are used as they are: the library's folder stream would first ask for the folder's status, one call more
// per folder.
bool read_names(int fd, std::vector<std::pair<std::string, folder_view::kind>> &names)
{
    constexpr size_t header = offsetof(dirent64, d_name);
    std::vector<char> buffer(32768);
    for (;;) {
        const ssize_t n = getdents64(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0;
        for (size_t at = 0; at + header <= static_cast<size_t>(n);) {
            const char *record = buffer.data() + at;
            unsigned short length = 0;
            unsigned char type = DT_UNKNOWN;
            std::memcpy(&length, record + offsetof(dirent64, d_reclen), sizeof(length));
            std::memcpy(&type, record + offsetof(dirent64, d_type), sizeof(type));
            if (length <= header || at + length > static_cast<size_t>(n))
                return false;
            names.emplace_back(std::string(record + header, strnlen(record + header, length - header)), kind_of(type));
            at += length;
        }
    }
}

// Reads the folder's names. `st` is the folder's status for a folder whose changes are not reported, else
// null.
std::shared_ptr<folder_listing> read_listing(const std::string &path, const struct stat *st)
{
    auto listing = std::make_shared<folder_listing>();
    if (st != nullptr) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        listing->device = st->st_dev;
        listing->inode = st->st_ino;
        listing->modified = st->st_mtim;
        listing->changed = st->st_ctim;
        // Every change of the folder's names sets its modification time.
        listing->settled = ns_between(st->st_mtim, now) > settle_ns;
    }
    const int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        // Names in it may still be opened one by one.
        listing->unlistable = true;
        listing->settled = false;
        return listing;
    }
    const bool complete = read_names(fd, listing->names);
    ::close(fd);
    if (!complete) {
        listing->names.clear();
        listing->unlistable = true;
        listing->settled = false;
    }
    std::sort(listing->names.begin(), listing->names.end());
    return listing;
}

// What a listing holds under `name`, or nothing.
const folder_view::kind *kind_in(const folder_listing &listing, std::string_view name)
{
    const auto &names = listing.names;
    const auto at = std::lower_bound(names.begin(), names.end(), name,
                                     [](const auto &held, std::string_view key) { return held.first < key; });
    return at != names.end() && at->first == name ? &at->second : nullptr;
}

// The folder holding `path` ("a/b/" for "a/b/c/", "" for "c/"); false when there is none to name.
bool folder_above(std::string &path)
{
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    const size_t slash = path.rfind('/');
    const std::string_view last = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
    if (path.empty() || last == "." || last == "..")
        return false;
    path.erase(slash == std::string::npos ? 0 : slash + 1);
    return true;
}

// The last name of the folder `path` ("c" for "a/b/c/").
std::string_view last_name(std::string_view path)
{
    while (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool starts_with(const std::string &text, const std::string &start)
{
    return text.compare(0, start.size(), start) == 0;
}

// ---- change reports ----
// The kernel queues a report for every name made, removed or renamed in a watched folder and for a watched
// folder itself moved or removed, at the moment the change is made; so a change finished before a look is
// among the reports the look collects. A listed folder and the folder holding it are watched for both; the
// folders further up for their own move or removal only (a folder renamed above a listed one moves the
// listing away from its name), which no work in them reports.

constexpr uint32_t self_changes = IN_DELETE_SELF | IN_MOVE_SELF;
constexpr uint32_t name_changes = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

struct record {
    std::shared_ptr<const folder_listing> listing;   // null: no folder there
    bool reported = false;   // a change would be reported; else the folder's status is asked at each look
};

struct watch_of {
    int watch;
    uint32_t changes;   // what it reports
};

struct index_state {
    std::unordered_map<std::string, record> records;
    std::unordered_map<int, std::vector<std::string>> watched;   // a watch and the folders it watches
    std::unordered_map<std::string, watch_of> watches;           // and the other way
    int reports = -2;   // the reports' descriptor; -2 not opened yet, -1 none to be had
    bool use_reports = true;
};

std::mutex index_mutex;
index_state folders;

// The caller holds index_mutex for all of these.
void forget_everything()
{
    folders.records.clear();
    folders.watched.clear();
    folders.watches.clear();
    if (folders.reports >= 0) {
        ::close(folders.reports);   // and with it every watch
        folders.reports = -2;
    }
}

int reports_descriptor()
{
    if (!folders.use_reports)
        return -1;
    if (folders.reports == -2) {
        folders.reports = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (folders.reports < 0)
            folders.reports = -1;
    }
    return folders.reports;
}

void drop_records(const std::string &start)
{
    for (auto r = folders.records.begin(); r != folders.records.end();)
        r = starts_with(r->first, start) ? folders.records.erase(r) : std::next(r);
}

// Forgets which watch watches the folder `start` and those below it.
void forget_watches(const std::string &start)
{
    for (auto w = folders.watches.begin(); w != folders.watches.end();) {
        if (!starts_with(w->first, start)) {
            ++w;
            continue;
        }
        const auto watched = folders.watched.find(w->second.watch);
        if (watched != folders.watched.end()) {
            auto &paths = watched->second;
            paths.erase(std::remove(paths.begin(), paths.end(), w->first), paths.end());
            if (paths.empty())
                folders.watched.erase(watched);
        }
        w = folders.watches.erase(w);
    }
}

bool watched_for(const std::string &path, uint32_t changes)
{
    const auto known = folders.watches.find(path);
    return known != folders.watches.end() && (known->second.changes & changes) == changes;
}

// Watches the folder `path` for `changes` besides those it is watched for already; false (errno tells
// why) when the system will not report them. A folder watched for them already is not asked again: what
// happened to it since is among the reports queued (a removal too, which the next collection takes).
bool watch_folder(const std::string &path, uint32_t changes)
{
    const int reports = reports_descriptor();
    if (reports < 0) {
        errno = ENOSYS;
        return false;
    }
    if (watched_for(path, changes))
        return true;
    const int watch =
        inotify_add_watch(reports, path.empty() ? "." : path.c_str(), changes | IN_ONLYDIR | IN_MASK_ADD);
    if (watch < 0)
        return false;
    const auto known = folders.watches.find(path);
    if (known != folders.watches.end() && known->second.watch == watch) {
        known->second.changes |= changes;
        return true;
    }
    if (known != folders.watches.end()) {
        // The name now names another folder than the one watched for it before, and so do those below it.
        drop_records(path);
        forget_watches(path);
    }
    folders.watches.emplace(path, watch_of{watch, changes});
    folders.watched[watch].push_back(path);
    return true;
}

// Watches the folders above the listed folder `path`: the one holding it for its names too (a link of that
// name pointed elsewhere, or the name renamed, moves the listing away from it), those further up for their
// own move or removal, up to one watched so already (whose own were watched then) or the root, which cannot
// move. False when one of them cannot be.
bool watch_folders_above(const std::string &path)
{
    std::string above = path;
    uint32_t changes = self_changes | name_changes;
    while (folder_above(above) && above != "/" && !watched_for(above, changes)) {
        if (!watch_folder(above, changes))
            return false;
        changes = self_changes;
    }
    return true;
}

// A name changed in a watched folder: the folder's own listing and whatever lies below that name are told
// against, and the watches below that name may watch other folders now. The folder itself moved or went:
// everything below its name, and the watches of its name and the names below it, which now watch folders
// elsewhere (or none).
void take_report(const inotify_event &event, std::string_view name)
{
    const auto watched = folders.watched.find(event.wd);
    if (watched == folders.watched.end())
        return;
    if (event.mask & (self_changes | IN_IGNORED)) {
        const std::vector<std::string> gone = std::move(watched->second);
        folders.watched.erase(watched);
        for (const std::string &folder : gone) {
            drop_records(folder);
            forget_watches(folder);
        }
        return;
    }
    for (const std::string &folder : std::vector<std::string>(watched->second)) {
        folders.records.erase(folder);
        drop_records(folder + std::string(name) + "/");
        forget_watches(folder + std::string(name) + "/");
    }
}

// Takes the reports queued since the last collection.
void collect_reports()
{
    if (folders.reports < 0 || !folders.use_reports)
        return;
    alignas(inotify_event) char buffer[4096 + NAME_MAX + 1];
    for (;;) {
        const ssize_t n = ::read(folders.reports, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;   // nothing more queued (or reports failing: the records stay as the last ones said)
        for (size_t at = 0; at + sizeof(inotify_event) <= static_cast<size_t>(n);) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof(event));
            const size_t end = at + sizeof(inotify_event) + event.len;
            if (end > static_cast<size_t>(n))
                break;
            if (event.mask & IN_Q_OVERFLOW) {
                // Reports were lost: nothing is known any more. The watches stay and report on.
                folders.records.clear();
            } else {
                const char *name = buffer + at + sizeof(inotify_event);
                take_report(event, std::string_view(name, strnlen(name, event.len)));
            }
            at = end;
        }
    }
}

// ---- records ----

// The absence of the folder `path` as the nearest folder above it that the index knows tells it: a missing
// folder holds nothing, a listing names its folders. That folder's reports then tell of a change for both,
// since making `path` or a folder on the way to it changes that folder's names. Nothing when the system
// must be asked.
std::optional<record> known_absence(const std::string &path)
{
    std::string above = path, below = path;
    while (folder_above(above)) {
        const auto r = folders.records.find(above);
        if (r != folders.records.end() && r->second.reported) {
            const folder_listing *listing = r->second.listing.get();
            if (listing == nullptr)
                return record{nullptr, true};
            if (!listing->unlistable) {
                const folder_view::kind *kind = kind_in(*listing, last_name(below));
                if (kind == nullptr || *kind == folder_view::a_file)
                    return record{nullptr, true};
            }
            return std::nullopt;
        }
        below = above;
    }
    return std::nullopt;
}

// Reads the folder afresh. One that exists is watched before its names are read, so that a change while
// they are read is reported too; the watch takes only folders, so with one the folder exists. For a missing
// folder the nearest folder above it that exists is read too and kept, and vouches for the absence.
record read_record(const std::string &path, int depth = 0)
{
    if (std::optional<record> known = known_absence(path))
        return *known;
    const bool watched = watch_folder(path, self_changes | name_changes);
    const int watch_error = errno;
    const bool missing = !watched && (watch_error == ENOENT || watch_error == ENOTDIR);
    struct stat st;
    if (watched || (!missing && stat(path.empty() ? "." : path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) {
        std::shared_ptr<const folder_listing> listing = read_listing(path, watched ? nullptr : &st);
        return {listing, watched && !listing->unlistable && watch_folders_above(path)};
    }
    std::string above = path;
    if (missing && depth < max_folders_above && folder_above(above)) {
        folders.records[above] = read_record(above, depth + 1);
        if (std::optional<record> known = known_absence(path))
            return *known;
    }
    return {nullptr, false};
}

// An unreported folder's record, checked against the folder's status: still good, or not.
bool still_good(const record &r, const std::string &path)
{
    if (!r.listing || !r.listing->settled)
        return false;
    struct stat st;
    return stat(path.empty() ? "." : path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && matches(*r.listing, st);
}

std::shared_ptr<const folder_listing> current_listing(const std::string &path, bool collect)
{
    std::lock_guard lock(index_mutex);
    if (collect)
        collect_reports();
    auto found = folders.records.find(path);
    if (found != folders.records.end() && (found->second.reported || still_good(found->second, path)))
        return found->second.listing;
    if (folders.records.size() >= max_listings)
        forget_everything();
    record fresh = read_record(path);
    std::shared_ptr<const folder_listing> listing = fresh.listing;
    folders.records[path] = std::move(fresh);
    return listing;
}

// One name per folder, so that each is read and watched once: "." parts and repeated slashes name no
// other folder ("././a//b/" is "a/b/", "./" the working folder "").
std::string folder_key(std::string_view path)
{
    std::string key = !path.empty() && path.front() == '/' ? "/" : "";
    for (size_t at = 0; at < path.size();) {
        const size_t slash = std::min(path.find('/', at), path.size());
        const std::string_view part = path.substr(at, slash - at);
        if (!part.empty() && part != ".") {
            key.append(part);
            key.push_back('/');
        }
        at = slash + 1;
    }
    return key;
}

} // namespace

folder_view::entry folder_view::find(std::string_view name) const
{
    if (!listing_)
        return absent;
    if (listing_->unlistable)
        return ask_system;
    const kind *k = kind_in(*listing_, name);
    if (k == nullptr || *k == a_folder)
        return absent;
    return *k == a_file ? file : ask_system;
}

bool folder_view::list(std::vector<std::pair<std::string, kind>> &out) const
{
    if (!listing_ || listing_->unlistable)
        return false;
    out = listing_->names;
    return true;
}

folder_view look_at_folder(std::string_view path)
{
    std::string key = folder_key(path);
    if (batch.depth > 0) {
        for (const auto &[seen_path, listing] : batch.seen)
            if (seen_path == key)
                return folder_view(listing);
    }
    const bool collect = batch.depth == 0 || !batch.collected;
    std::shared_ptr<const folder_listing> listing = current_listing(key, collect);
    if (batch.depth > 0) {
        batch.collected = true;
        batch.seen.emplace_back(std::move(key), listing);
    }
    return folder_view(std::move(listing));
}

bool file_may_exist(std::string_view path)
{
    const size_t slash = path.rfind('/');
    const size_t folder_length = slash == std::string_view::npos ? 0 : slash + 1;
    if (folder_length == path.size())
        return true;
    return look_at_folder(path.substr(0, folder_length)).find(path.substr(folder_length)) != folder_view::absent;
}

void forget_folder_listings()
{
    std::lock_guard lock(index_mutex);
    forget_everything();
}

void set_folder_change_reports(bool use)
{
    std::lock_guard lock(index_mutex);
    forget_everything();
    folders.use_reports = use;
}

folder_look_batch::folder_look_batch()
{
    ++batch.depth;
}

folder_look_batch::~folder_look_batch()
{
    if (--batch.depth == 0) {
        batch.seen.clear();
        batch.collected = false;
    }
}
