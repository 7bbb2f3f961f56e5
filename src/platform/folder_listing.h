// platform/folder_listing.h: the files of one folder whose names end in a given suffix (the user menus'
// "*.menu", the invasion tool's "*.txt" lists).
#pragma once
#include <string>
#include <vector>

// The names (without the folder) of the regular files in `folder` whose names end in `suffix` and are
// longer than it, in the order the system lists them; the suffix is matched with its case. A missing or
// unreadable folder gives none.
std::vector<std::string> list_folder_files(const std::string &folder, const std::string &suffix);
