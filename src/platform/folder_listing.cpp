/*
 * Scans one folder without descending, testing names before file types so that stat runs only for
 * matching names whose type the entry leaves open.
 */
#include "platform/folder_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

namespace {

struct dir_closer {
    void operator()(DIR *dir) const { closedir(dir); }
};

bool is_regular_file(const std::string &folder, const dirent &entry)
{
    if (entry.d_type == DT_REG)
        return true;
    // Links and unknown types go on to stat, which follows links, so a dangling link is left out.
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK)
        return false;
    std::string path = folder;
    // An empty folder gets no slash, which would point at the root instead of the current
    // directory.
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += entry.d_name;
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

std::vector<std::string> list_folder_files(const std::string &folder, const std::string &suffix)
{
    std::vector<std::string> names;
    std::unique_ptr<DIR, dir_closer> dir(opendir(folder.empty() ? "." : folder.c_str()));
    if (!dir)
        return names;
    while (const dirent *entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        // The size test must come first: for a shorter name the subtraction would wrap.
        if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        if (is_regular_file(folder, *entry))
            names.push_back(name);
    }
    return names;
}
