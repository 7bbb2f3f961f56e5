// core/folder_index.h: what the data-file search knows of the folders it looks in. A folder's names are
// read once and reused for as long as the folder's own status (its modification and change times) stays
// the same, so each place of the search costs one status query of the folder instead of one per name and
// suffix, and a missing folder costs that one query. A listing read while the folder had just changed is
// used once and read again at the next look: a change within the same clock tick would not show in the
// times.
#pragma once
#include <memory>
#include <string_view>

struct folder_listing;

// A folder as one look saw it.
class folder_view {
public:
    enum entry { absent, file, ask_system };   // ask_system: a link or a name of unknown type
    folder_view() = default;
    explicit folder_view(std::shared_ptr<const folder_listing> listing) : listing_(std::move(listing)) {}
    bool exists() const { return listing_ != nullptr; }
    // What the folder holds under `name`: a file (anything but a folder), nothing (or a folder), or a name
    // the caller must ask the system about.
    entry find(std::string_view name) const;

private:
    std::shared_ptr<const folder_listing> listing_;
};

// The folder `path` (a name ending in '/', or "" for the working folder) as it is now.
folder_view look_at_folder(std::string_view path);

// While a batch lives on a thread, that thread's looks see each folder as the batch's first look at it saw
// it: one status query per folder for a name tried in several forms and then opened. Batches nest.
class folder_look_batch {
public:
    folder_look_batch();
    ~folder_look_batch();
    folder_look_batch(const folder_look_batch &) = delete;
    folder_look_batch &operator=(const folder_look_batch &) = delete;
};
