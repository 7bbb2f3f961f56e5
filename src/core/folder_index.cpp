// core/folder_index.cpp: folder listings for the data-file search, checked against the folder's status.
#include "core/folder_index.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unordered_map>
#include <utility>
#include <vector>

struct folder_listing {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    timespec changed{};
    bool settled = false;   // read long enough after the folder's last change to be trusted later
    bool unlistable = false;   // the names cannot be read (a folder one may only pass through)
    std::vector<std::pair<std::string, folder_view::entry>> names;   // sorted by name
};

namespace {

// A change in the same clock tick as the listing would leave the folder's times as they were; a listing
// is reused only when the folder's last change lies further back than a few ticks (coarse file-system
// clocks tick at 1 to 10 ms).
constexpr int64_t settle_ns = 50'000'000;
// More folders than any data tree has; past it the table starts again rather than grow without end.
constexpr size_t max_listings = 4096;

std::mutex listings_mutex;
std::unordered_map<std::string, std::shared_ptr<const folder_listing>> listings;

struct batch_state {
    int depth = 0;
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

folder_view::entry entry_of(unsigned char type)
{
    switch (type) {
    case DT_DIR: return folder_view::absent;
    case DT_LNK:
    case DT_UNKNOWN: return folder_view::ask_system;
    default: return folder_view::file;   // what the system's status calls anything but a folder
    }
}

// Reads the folder's names; null when it cannot be listed.
std::shared_ptr<folder_listing> read_listing(const std::string &path, const struct stat &st)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    auto listing = std::make_shared<folder_listing>();
    listing->device = st.st_dev;
    listing->inode = st.st_ino;
    listing->modified = st.st_mtim;
    listing->changed = st.st_ctim;
    // Every change of the folder's names sets its modification time.
    listing->settled = ns_between(st.st_mtim, now) > settle_ns;
    DIR *dir = opendir(path.empty() ? "." : path.c_str());
    if (!dir) {
        // Names in it may still be opened one by one.
        listing->unlistable = true;
        listing->settled = false;
        return listing;
    }
    errno = 0;
    while (const dirent *e = readdir(dir))
        listing->names.emplace_back(e->d_name, entry_of(e->d_type));
    const bool complete = errno == 0;
    closedir(dir);
    if (!complete) {
        listing->names.clear();
        listing->unlistable = true;
        listing->settled = false;
    }
    std::sort(listing->names.begin(), listing->names.end());
    return listing;
}

std::shared_ptr<const folder_listing> current_listing(const std::string &path)
{
    struct stat st;
    if (stat(path.empty() ? "." : path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return nullptr;
    {
        std::lock_guard lock(listings_mutex);
        auto found = listings.find(path);
        if (found != listings.end() && found->second->settled && matches(*found->second, st))
            return found->second;
    }
    std::shared_ptr<folder_listing> fresh = read_listing(path, st);
    if (!fresh)
        return nullptr;
    std::lock_guard lock(listings_mutex);
    if (listings.size() >= max_listings)
        listings.clear();
    listings[path] = fresh;
    return fresh;
}

} // namespace

folder_view::entry folder_view::find(std::string_view name) const
{
    if (!listing_)
        return absent;
    if (listing_->unlistable)
        return ask_system;
    const auto &names = listing_->names;
    auto at = std::lower_bound(names.begin(), names.end(), name,
                               [](const auto &held, std::string_view key) { return held.first < key; });
    return at != names.end() && at->first == name ? at->second : absent;
}

folder_view look_at_folder(std::string_view path)
{
    std::string key(path);
    if (batch.depth > 0) {
        for (const auto &[seen_path, listing] : batch.seen)
            if (seen_path == key)
                return folder_view(listing);
    }
    std::shared_ptr<const folder_listing> listing = current_listing(key);
    if (batch.depth > 0)
        batch.seen.emplace_back(std::move(key), listing);
    return folder_view(std::move(listing));
}

folder_look_batch::folder_look_batch()
{
    ++batch.depth;
}

folder_look_batch::~folder_look_batch()
{
    if (--batch.depth == 0)
        batch.seen.clear();
}
