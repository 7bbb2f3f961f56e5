// core/folder_index.h: what the data-file search knows of the folders it looks in. A folder's names are
// read once and kept, and so is the absence of a folder, until the system reports a change: the index asks
// the kernel to tell it of every name made, removed or renamed in each folder it read and in the folder
// holding it (a missing folder's making shows there too, in the nearest folder above it that exists) and of
// any folder further up moved or removed, and collects the reports once per look or batch of looks. A change is thus seen at the next
// look, whoever made it, for the price of one system call per look instead of one per place and name.
// Where the system cannot report changes (no reports to be had, no more watches, a folder that cannot be
// listed), a folder costs one status query at each look and its listing is reused only while its status
// stays the same; a listing read while the folder had just changed is used once and read again at the next
// look, as a change within the same clock tick would not show in the folder's times. Not reported: a link
// further up than the folder holding a listed folder pointed elsewhere, unless its own folder is read too.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct folder_listing;

// A folder as one look saw it.
class folder_view {
public:
    enum entry { absent, file, ask_system };   // ask_system: a link or a name of unknown type
    enum kind { a_file, a_folder, unknown_kind };   // unknown_kind: a link or a name of unknown type
    folder_view() = default;
    explicit folder_view(std::shared_ptr<const folder_listing> listing) : listing_(std::move(listing)) {}
    bool exists() const { return listing_ != nullptr; }
    // What the folder holds under `name`: a file (anything but a folder), nothing (or a folder), or a name
    // the caller must ask the system about.
    entry find(std::string_view name) const;
    // Every name the folder holds ("." and ".." among them) in byte order, with its kind; false when the
    // folder is missing or its names could not be read.
    bool list(std::vector<std::pair<std::string, kind>> &out) const;

private:
    std::shared_ptr<const folder_listing> listing_;
};

// The folder `path` (a name ending in '/', or "" for the working folder) as it is now.
folder_view look_at_folder(std::string_view path);

// False when the folder index knows that no file `path` exists (its folder is missing or lacks the name);
// true when one exists or only the system can tell.
bool file_may_exist(std::string_view path);

// Drops everything the index knows. For the working folder's change: names relative to it may now mean
// other folders, and no report tells of that.
void forget_folder_listings();

// Whether the system's change reports are used where it has them (the default); without them every folder
// is checked by its status at each look. For the tests of both ways.
void set_folder_change_reports(bool use);

// While a batch lives on a thread, that thread's looks see the folders as they were at the batch's first
// look (the reports are collected then, and a folder looked at again is seen as its first look saw it):
// one system call for a whole search, or for a stage of start-up that only reads. Batches nest.
class folder_look_batch {
public:
    folder_look_batch();
    ~folder_look_batch();
    folder_look_batch(const folder_look_batch &) = delete;
    folder_look_batch &operator=(const folder_look_batch &) = delete;
};
