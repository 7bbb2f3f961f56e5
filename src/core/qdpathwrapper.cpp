// core/qdpathwrapper.cpp: the client's folders and the file operations on them.
#include "core/qdpathwrapper.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <dirent.h>
#include <fnmatch.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/asc.h"
#include "core/folder_index.h"
#include "core/md5.h"
#include "core/player_files.h"
#include "core/qdloggingwrapper.h"
#include "platform/platform.h"

const char ini_filename[] = "qd.ini";
char datadir[256] = "./";
// Read once, by the first get_path_updates call; a later change has no effect.
int use_perserver_updates_dir = 0;
char lang[LANG_SIZE] = "en";

// open_file_lang uses the language as one folder name, so neither a dot nor a separator may pass
// here: "pt_BR" gives 1, while "../x", "en.old", an empty code and NULL give 0.
int valid_language_code(const char *code)
{
    if (code == nullptr || code[0] == '\0')
        return 0;
    for (const char *c = code; *c != '\0'; ++c) {
        const auto ch = static_cast<unsigned char>(*c);
        // The ranges are spelled out so that the answer does not depend on the locale, as isalnum
        // would.
        const bool allowed = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                             ch == '_' || ch == '-';
        if (!allowed)
            return 0;
    }
    return 1;
}
char configdir[CONFIGDIR_SIZE] = "";

namespace {

constexpr char CFG_DIR_NAME[] = "Quenvar Dovri";
// Doubles as the folder name below "updates/" when per-server folders are on and no profile was
// named.
constexpr char NO_PROFILE_NAME[] = "<unset>";

// The chosen server profile; every thread composes the configuration folder from it.
std::mutex profile_mutex;
// Empty means that the configuration folder is the base folder itself. Read and written under
// profile_mutex, like the name.
std::string profile_dir;
std::string profile_name = NO_PROFILE_NAME;

// Formats into `buffer` and reports whether the whole text fitted.
bool join(char *buffer, size_t size, const char *format, ...) QD_PRINTF(3, 4);
// A text that does not fit leaves an empty string rather than a cut path, which would name some
// other file. With 512 bytes, 511 characters fit and 512 do not, since the end mark needs a byte.
bool join(char *buffer, size_t size, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(buffer, size, format, ap);
    va_end(ap);
    if (n < 0 || static_cast<size_t>(n) >= size) {
        if (size > 0)
            buffer[0] = '\0';
        return false;
    }
    return true;
}

bool is_separator(char c) { return c == '/' || c == '\\'; }

// stat follows links, so a link to a folder counts as a folder.
bool is_folder(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// 1 exists (file or folder), 0 does not, -1 the check failed (logged).
int path_exists(const char *path)
{
    struct stat st;
    if (stat(path, &st) == 0)
        return 1;
    // ENOTDIR means that a part of the path before the last is a file, so nothing can exist below
    // it: a plain "no", not a failed check.
    if (errno == ENOENT || errno == ENOTDIR)
        return 0;
    log_error(__FILE__, __LINE__, "Error when checking file or directory %s (error code %d)\n", path, errno);
    return -1;
}

// Written once under base_once and constant afterwards, so it is read without a lock.
char base_folder[QD_PATH_MAX];
std::once_flag base_once;

// Makes the folder below the documents folder, where one that already exists is fine. Each of the
// three failures is logged and falls through to the last line, which sets a path relative to the
// current directory; that fallback folder is not created here.
void make_base_folder()
{
    char pwd[QD_PATH_MAX];
    if (!getcwd(pwd, sizeof(pwd)))
        pwd[0] = '\0';
    char documents[QD_PATH_MAX];
    if (!get_documents_folder(documents, sizeof(documents))) {
        log_error(__FILE__, __LINE__, "getpath() failed.\tcfgdirname: \"%s\"\tlocbuffer: \"%s\"\tpwd: \"%s\"\n",
                  CFG_DIR_NAME, "", pwd);
    } else if (!join(base_folder, sizeof(base_folder), "%s/%s/", documents, CFG_DIR_NAME)) {
        // The documents folder leaves no room for our own folder in a path of the system's limit.
        log_error(__FILE__, __LINE__, "getpath() failed.\tcfgdirname: \"%s\"\tlocbuffer: \"%s\"\tpwd: \"%s\"\n",
                  CFG_DIR_NAME, documents, pwd);
    } else if (mkdir(base_folder, 0777) != 0 && errno != EEXIST) {
        log_error(__FILE__, __LINE__, "mkdir() failed.\tcfgdirname: \"%s\"\tlocbuffer: \"%s\"\tpwd: \"%s\"\n",
                  CFG_DIR_NAME, documents, pwd);
    } else {
        return;
    }
    join(base_folder, sizeof(base_folder), "%s/", CFG_DIR_NAME);
}

// A name that an update list hands us may only name a file below the updates (or custom) folder.
bool update_name_is_safe(const char *name)
{
    // Refuses NULL, an empty name, a leading "/" and a backslash anywhere.
    if (!name || !*name || is_separator(name[0]) || std::strchr(name, '\\'))
        return false;
    // A drive prefix such as "C:x" would not stay below the folder on systems that have drives.
    if (((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z')) && name[1] == ':')
        return false;
    // Compares whole parts between slashes, so "a/../b" is refused but "a..b/c" passes.
    for (const char *p = name; *p;) {
        const char *slash = std::strchr(p, '/');
        size_t len = slash ? static_cast<size_t>(slash - p) : std::strlen(p);
        if (len == 2 && p[0] == '.' && p[1] == '.')
            return false;
        if (!slash)
            break;
        p = slash + 1;
    }
    return true;
}

// Drops a leading "custom/" for the custom folder and refuses unsafe names (logged).
const char *update_target_name(const char *name, int custom)
{
    // The result points into `name`, so it lives as long as the caller's string. NULL comes back
    // as NULL without a log entry.
    if (!name)
        return nullptr;
    // Stripped before the check, so that what is left is judged: "custom//x" becomes "/x" and is
    // refused, and "custom/" becomes empty and is refused too.
    if (custom && std::strncmp(name, "custom/", 7) == 0)
        name += 7;
    if (!update_name_is_safe(name)) {
        log_error(__FILE__, __LINE__, "Refusing update file name \"%s\": it leaves the updates folder", name);
        return nullptr;
    }
    return name;
}

const char *updates_or_custom(int custom) { return custom ? get_path_custom() : get_path_updates(); }

// Defence in depth behind update_name_is_safe: the normalised target must start with the folder.
bool lies_under(const char *folder, const char *path)
{
    // Purely textual: for the folder "/d/u/" the path "/d/u/../v" normalises to "/d/v" and fails
    // the prefix test. Links are not resolved.
    char nf[QD_PATH_MAX], np[QD_PATH_MAX];
    if (!normalize_path(folder, nf, sizeof(nf), 0) || !normalize_path(path, np, sizeof(np), 0))
        return false;
    // The closing slash is part of the prefix; without it "/d/u" would also accept "/d/u2/x".
    size_t n = std::strlen(nf);
    if (n == 0 || nf[n - 1] != '/')
        return false;
    if (std::strncmp(nf, np, n) != 0)
        return false;
    // "../x/" as a relative folder cannot contain anything safely.
    return std::strncmp(nf, "../", 3) != 0;
}

// Tells the failing side apart, because file_copy takes the cause of a read error from errno at
// once but that of a write error from the commit.
enum class copy_error { none, read, write };

// Copies the rest of `in` into the replacement in blocks; errno tells the cause of a failure.
copy_error copy_stream(FILE *in, file_replacement &out)
{
    char block[4096];
    for (;;) {
        // A short block means the end or an error, and ferror tells which. A file of 8192 bytes
        // takes a third read, which returns 0 and ends the loop without a write.
        size_t n = std::fread(block, 1, sizeof(block), in);
        if (n > 0 && !out.write(block, n))
            return copy_error::write;
        if (n < sizeof(block))
            return std::ferror(in) ? copy_error::read : copy_error::none;
    }
}

// Zero means success to the callers of file_copy, so a failure that left errno at 0 becomes -1.
int errno_or_failure() { return errno ? errno : -1; }

// Byte copy for a rename across file systems, replacing `to` whole: 0, or the error number of the failure.
int file_copy(const char *from, const char *to)
{
    FILE *in = std::fopen(from, "rb");
    if (!in)
        return errno_or_failure();
    file_replacement out(to);
    // Cleared so that a read error reports its own cause and not a leftover value.
    errno = 0;
    // A replacement that did not open fails its first write, and its commit tells why.
    const copy_error copied = copy_stream(in, out);
    // Taken before fclose and the logging, either of which may change errno.
    int result = copied == copy_error::read ? errno_or_failure() : 0;
    std::fclose(in);
    // Returns without a commit, so a partly read source is not put in the place of `to`.
    if (copied == copy_error::read) {
        log_error(__FILE__, __LINE__, "unable to copy %s to %s, read error", from, to);
        return result;
    }
    if (out.commit() != 0) {
        result = errno_or_failure();
        if (copied == copy_error::write)
            log_error(__FILE__, __LINE__, "unable to copy %s to %s, write error", from, to);
    }
    return result;
}

} // namespace

// The first call makes the folder, and the pointer stays valid and unchanged from then on. The
// path ends in "/", so callers append a name directly.
const char *get_path_config_base()
{
    std::call_once(base_once, make_base_folder);
    return base_folder;
}

// Both values change under one lock, so no reader sees the folder of one profile with the name of
// another. NULL for `dir` goes back to the base folder. The next get_path_config call follows the
// change; an updates folder already composed does not.
void set_path_server_profile(const char *dir, const char *name)
{
    std::lock_guard<std::mutex> lock(profile_mutex);
    profile_dir = dir ? dir : "";
    profile_name = name && *name ? name : NO_PROFILE_NAME;
}

const char *get_path_config()
{
    // One buffer per thread: another thread's call cannot change the text, but this thread's next
    // call rewrites it. Copy the path if it must outlive a change of profile.
    thread_local char config_folder[QD_PATH_MAX];
    const char *base = get_path_config_base();
    std::lock_guard<std::mutex> lock(profile_mutex);
    // A profile folder too long for the buffer falls back to the base folder, without a log entry.
    if (profile_dir.empty() ||
        !join(config_folder, sizeof(config_folder), "%s%s/", base, profile_dir.c_str()))
        safe_strncpy(config_folder, base, sizeof(config_folder));
    return config_folder;
}

// Composed once and then fixed, so the profile name and use_perserver_updates_dir have to be set
// before the first call. Without per-server folders the path is the base folder followed by
// "updates/1_9_7/".
const char *get_path_updates()
{
    static char updates_folder[QD_PATH_MAX];
    static std::once_flag once;
    std::call_once(once, [] {
        const char *base = get_path_config_base();
        std::string server;
        {
            // The name is copied out so that the lock is not held while the path is formatted or
            // an error logged.
            std::lock_guard<std::mutex> lock(profile_mutex);
            server = profile_name;
        }
        bool ok = use_perserver_updates_dir
                      ? join(updates_folder, sizeof(updates_folder), "%supdates/%s/", base, server.c_str())
                      : join(updates_folder, sizeof(updates_folder), "%supdates/%d_%d_%d/", base, 1, 9, 7);
        if (!ok) {
            log_error(__FILE__, __LINE__, "Updates folder name too long below \"%s\"", base);
            join(updates_folder, sizeof(updates_folder), "%supdates/%d_%d_%d/", base, 1, 9, 7);
        }
    });
    return updates_folder;
}

// Lies below the base folder, not the profile's, so every server profile shares it.
const char *get_path_custom()
{
    static char custom_folder[QD_PATH_MAX];
    static std::once_flag once;
    std::call_once(once, [] { join(custom_folder, sizeof(custom_folder), "%scustom/", get_path_config_base()); });
    return custom_folder;
}

FILE *open_file_config_no_local(const char *name, const char *mode)
{
    if (!name || !mode)
        return nullptr;
    char path[QD_PATH_MAX];
    if (!join(path, sizeof(path), "%s%s", get_path_config(), name))
        return nullptr;
    // Folders are made for "w" modes alone; "a" and "r+" need them to exist. The second mkdir_tree
    // builds the same folders below the current directory, where open_file_config tries next, so
    // the call gives up early only when both fail.
    if (std::strchr(mode, 'w') && !mkdir_tree(path, 0) && !mkdir_tree(name, 1))
        return nullptr;
    return std::fopen(path, mode);
}

// True means that the file was opened, even if it gave no lines. With `local` false the current
// directory is tried after the configuration folder. Empty lines and lines holding a zero byte are
// left out, and longer ones are cut to `max_length`.
bool read_config_lines(const char *name, bool local, size_t max_length, std::vector<std::string> &lines)
{
    lines.clear();
    if (name == nullptr)
        return false;
    FILE *file = local ? open_file_config_no_local(name, "rb") : open_file_config(name, "rb");
    if (file == nullptr)
        return false;
    std::string contents;
    struct stat info {};
    if (fstat(fileno(file), &info) == 0 && info.st_size > 0) {
        contents.resize(static_cast<size_t>(info.st_size));
        const size_t got = std::fread(contents.data(), 1, contents.size(), file);
        if (got < contents.size()) {
            // What was read before the failure is still split into lines below.
            log_error(__FILE__, __LINE__, "read failed for file [%s]", name);
            contents.resize(got);
        }
    }
    std::fclose(file);
    for (size_t start = 0; start < contents.size();) {
        // Without a further line end find_first_of gives npos, which min turns into the end of the
        // text. "a\r\nb" yields "a", then an empty piece between the two end characters, which is
        // dropped, then "b".
        const size_t end = std::min(contents.find_first_of("\r\n", start), contents.size());
        std::string line = contents.substr(start, std::min(end - start, max_length));
        start = end + 1;
        if (!line.empty() && line.find('\0') == std::string::npos)
            lines.push_back(std::move(line));
    }
    return true;
}

// Makes the missing folders above the file and sets `path` only on success. On false errno is set,
// and NULL counts as a name too long.
bool config_path_for_writing(const char *name, std::string &path)
{
    char joined[QD_PATH_MAX];
    if (name == nullptr || !join(joined, sizeof(joined), "%s%s", get_path_config(), name)) {
        errno = ENAMETOOLONG;
        return false;
    }
    if (!mkdir_tree(joined, 0))
        return false;   // errno from the mkdir that failed
    path = joined;
    return true;
}

int replace_file_config(const char *name, const std::string &text)
{
    std::string path;
    if (!config_path_for_writing(name, path))
        return -1;
    return replace_file_contents(path, text);
}

// Reads the old text, adds the line and replaces the file whole, so a failure before the
// replacement leaves the old file untouched. Returns -1 with errno set when the old text cannot be
// read or exceeds append_config_max_size.
int append_line_config(const char *name, const std::string &line)
{
    std::string path;
    if (!config_path_for_writing(name, path))
        return -1;
    std::string text;
    if (FILE *file = std::fopen(path.c_str(), "rb")) {
        char block[4096];
        size_t n = 0;
        // Stops at most one block past the limit, so a huge file is not read to its end just to be
        // refused.
        while ((n = std::fread(block, 1, sizeof(block), file)) > 0 && long(text.size()) <= append_config_max_size)
            text.append(block, n);
        const bool failed = std::ferror(file) != 0;
        std::fclose(file);
        if (failed || long(text.size()) > append_config_max_size) {
            errno = failed ? EIO : EFBIG;
            return -1;
        }
    } else if (errno != ENOENT) {
        // Any other cause means that an old file may exist, and going on would replace its lines
        // with the new one alone. ENOENT simply starts a new file.
        return -1;
    }
    // Keeps the new line from joining an unfinished last one: "a" plus the line "b" becomes
    // "a\nb\n".
    if (!text.empty() && text.back() != '\n' && text.back() != '\r')
        text += '\n';
    return replace_file_contents(path, text + line + '\n');
}

// The fallback to the bare name in the current directory holds for writing modes too, so a written
// file may land there.
FILE *open_file_config(const char *name, const char *mode)
{
    FILE *stream = open_file_config_no_local(name, mode);
    if (!stream && name && mode)
        stream = std::fopen(name, mode);
    return stream;
}

FILE *open_file_data_datadir(const char *name, const char *mode)
{
    if (!name || !mode)
        return nullptr;
    char path[QD_PATH_MAX];
    if (!join(path, sizeof(path), "%s/%s", datadir, name))
        return nullptr;
    // Every mode but plain reading makes the missing folders first, "r+" and "a" included.
    if (std::strcmp(mode, "r") != 0 && std::strcmp(mode, "rb") != 0 && !mkdir_tree(path, 0))
        return nullptr;
    return std::fopen(path, mode);
}

// Reading prefers the updates folder, so an updated file hides the one in the data folder. A "w"
// mode turns this round: the data folder first, the updates folder if that fails.
FILE *open_file_data(const char *name, const char *mode)
{
    if (!name || !mode)
        return nullptr;
    char local[QD_PATH_MAX];
    if (std::strlen(name) >= sizeof(local)) {
        errno = ENAMETOOLONG;
        return nullptr;
    }
    safe_strncpy(local, name, sizeof(local));
    char path[QD_PATH_MAX];
    bool updates_fits = join(path, sizeof(path), "%s%s", get_path_updates(), local);
    FILE *stream = nullptr;
    // A name the updates folder is known not to hold is not opened there for reading: the updates folder
    // is mostly missing or nearly empty, and the folder index knows so without a failing open.
    const bool reading = mode[0] == 'r';
    if (!std::strchr(mode, 'w') && updates_fits && (!reading || file_may_exist(path)))
        stream = std::fopen(path, mode);
    if (!stream)
        stream = open_file_data_datadir(local, mode);
    // Reached by a "w" mode that the data folder refused, and by a read whose name the index ruled
    // out; the latter gets a real open here before the answer is NULL.
    if (!stream && updates_fits)
        stream = std::fopen(path, mode);
    return stream;
}

// The chosen language goes through both the updates and the data folder before English is tried,
// so its copy in the data folder beats an English one in the updates folder.
FILE *open_file_lang(const char *name, const char *mode)
{
    if (!name || !mode)
        return nullptr;
    char path[QD_PATH_MAX];
    FILE *stream = nullptr;
    if (join(path, sizeof(path), "languages/%s/%s", lang, name))
        stream = open_file_data(path, mode);
    if (!stream && join(path, sizeof(path), "languages/en/%s", name))
        stream = open_file_data(path, mode);
    return stream;
}

// Makes one level and, unlike mkdir_tree, reports a folder that already exists as -1.
int mkdir_single(const char *path)
{
    return (path && mkdir(path, 0777) == 0) ? 0 : -1;
}

// Works on the text alone and never asks the file system. "a/./b//../c" builds "a/", "a/b/", drops
// back to "a/" and ends as "a/c". Returns 1, or 0 with `target` untouched when the input is empty,
// too long or cancels out completely, as "a/.." does.
int normalize_path(const char *source, char *target, size_t size, int relative)
{
    if (!source || !target || size < 3)
        return 0;
    // Two bytes are kept free, for the "/" added after the last part and for the end mark.
    size_t len = std::strlen(source);
    if (len == 0 || len > size - 2)
        return 0;
    std::string out;
    size_t i = 0;
    // A relative result drops the leading separator, so "/x" becomes "x".
    if (is_separator(source[0]) && !relative) {
        out += source[0];
        i = 1;
    }
    while (i < len) {
        size_t j = i;
        while (j < len && !is_separator(source[j]))
            ++j;
        std::string_view part(source + i, j - i);
        i = j + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            // True only when the last part is exactly "..": for "a../" the character before the
            // match is "a", so it counts as an ordinary folder that can be removed.
            bool last_is_up = out.size() >= 3 && out.compare(out.size() - 3, 3, "../") == 0 &&
                              (out.size() == 3 || is_separator(out[out.size() - 4]));
            if (last_is_up) {
                // Going further up stays going up: "../../x" keeps both steps.
                out += "../";
            } else if (out.size() > 1) {
                // The search starts before the closing slash: "a/b/" is cut to "a/", "/a/" to "/",
                // and "a/" to nothing.
                size_t cut = out.find_last_of("/\\", out.size() - 2);
                out.erase(cut == std::string::npos ? 0 : cut + 1);
            } else if (out.empty() && !relative) {
                // A leading ".." is kept here but dropped for a relative result, so "../x" becomes
                // "x" there. At the root neither branch applies, and "/../x" becomes "/x".
                out = "../";
            }
            continue;
        }
        out.append(part);
        out += '/';
    }
    if (out.empty())
        return 0;
    // The closing slash stays only if the source had one; mkdir_tree relies on it to tell a folder
    // from a file name.
    if (!is_separator(source[len - 1]) && out.size() > 1 && out.back() == '/')
        out.pop_back();
    if (out.size() >= size)
        return 0;
    std::memcpy(target, out.c_str(), out.size() + 1);
    return 1;
}

// Makes every folder before the last "/": "a/b/c.txt" makes "a" and "a/b", and "a/b/c/" makes "c"
// as well. Returns 1 on success and 0 on failure.
int mkdir_tree(const char *path, int relative)
{
    char buffer[QD_PATH_MAX];
    if (!normalize_path(path, buffer, sizeof(buffer), relative))
        return 0;
    // A check that failed (-1) also ends here with 1, leaving it to the caller's own open or
    // rename to report the trouble.
    if (is_folder(buffer) || path_exists(buffer) != 0)
        return 1;
    // The drive and the leading separators are stepped over, since cutting at the first slash of
    // "/a/b" would leave an empty name for mkdir.
    char *p = buffer;
    if (((p[0] >= 'a' && p[0] <= 'z') || (p[0] >= 'A' && p[0] <= 'Z')) && p[1] == ':' && is_separator(p[2]))
        p += 3;
    while (is_separator(*p))
        ++p;
    for (;;) {
        // After normalising, a ".." part can stand only at the front, and no folders are made
        // above the current one. A name that merely begins with two dots is refused as well.
        if (p[0] == '.' && p[1] == '.') {
            log_error(__FILE__, __LINE__, "Cannot create directory (Invalid character): %s, %s", buffer, path);
            return 0;
        }
        // The path is cut in place at this slash so that `buffer` names one folder of the chain,
        // and restored for the next round.
        char *slash = std::strchr(p, '/');
        if (!slash)
            return 1;
        *slash = '\0';
        // Another thread or process may make the folder between the check and mkdir, so EEXIST is
        // fine as long as a folder stands there.
        if (!is_folder(buffer) && mkdir(buffer, 0777) != 0 && !(errno == EEXIST && is_folder(buffer))) {
            log_error(__FILE__, __LINE__, "Cannot create directory (mkdir() failed): %s, %s", buffer, path);
            return 0;
        }
        *slash = '/';
        p = slash + 1;
    }
}

// Makes one level, so the folders above must exist. A folder already there gives -1 with EEXIST.
int mkdir_config(const char *name)
{
    char path[QD_PATH_MAX];
    if (!name || !join(path, sizeof(path), "%s%s", get_path_config(), name)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    return mkdir(path, 0777);
}

int check_configdir()
{
    return is_folder(get_path_config()) ? 1 : 0;
}

// Compare with 1 rather than testing for non-zero: -1 stands for NULL, a path too long or a failed
// check.
int file_exists_config(const char *name)
{
    char path[QD_PATH_MAX];
    if (!name || !join(path, sizeof(path), "%s%s", get_path_config(), name))
        return -1;
    return path_exists(path);
}

int get_file_size_config(const char *name)
{
    char path[QD_PATH_MAX];
    struct stat st;
    if (!name || !join(path, sizeof(path), "%s%s", get_path_config(), name) || stat(path, &st) != 0)
        return -1;
    // The size must fit an int, so a file above 2147483647 bytes gives -1, as a missing one does.
    return st.st_size > 0x7fffffff ? -1 : static_cast<int>(st.st_size);
}

int file_remove_config(const char *name)
{
    char path[QD_PATH_MAX];
    if (!name || !join(path, sizeof(path), "%s%s", get_path_config(), name))
        return -1;
    return std::remove(path) == 0 ? 0 : -1;
}

// Returns 0 when copied, -1 when something stands at `to` or that check failed, -2 when the source
// cannot be opened or a name is NULL, -3 when the target cannot be opened, and -4 for a failure
// while copying. The target is checked first, so -1 wins when the source is missing too.
int copy_file(const char *from, const char *to)
{
    if (!from || !to)
        return -2;
    if (path_exists(to) != 0)
        return -1;
    FILE *in = std::fopen(from, "r");
    if (!in)
        return -2;
    file_replacement out(to);
    if (!out.is_open()) {
        std::fclose(in);
        return -3;
    }
    const bool copied = copy_stream(in, out) == copy_error::none;
    const bool read_closed = std::fclose(in) == 0;
    if (!copied || !read_closed)
        return -4;
    // Placed only where no file stands: one that appeared after the check above is never overwritten.
    if (out.commit(true) != 0)
        return errno == EEXIST ? -1 : -4;
    return 0;
}

// Leaves datadir with one closing separator, so "/data//" becomes "/data/". It edits the shared
// buffer without a lock, so it belongs before other threads open data files.
void file_check_datadir()
{
    size_t len = std::strlen(datadir);
    while (len > 1 && is_separator(datadir[len - 1]))
        datadir[--len] = '\0';
    // The added slash needs a byte of its own: a path of 254 characters fits, and one of 255 falls
    // back to "./".
    if (len > 0 && is_folder(datadir) && len + 1 < sizeof(datadir)) {
        datadir[len] = '/';
        datadir[len + 1] = '\0';
        // "/" itself was kept whole above; do not make it "//".
        if (len == 1 && is_separator(datadir[0]))
            datadir[1] = '\0';
        return;
    }
    char pwd[QD_PATH_MAX];
    if (!getcwd(pwd, sizeof(pwd)))
        pwd[0] = '\0';
    log_warning(__FILE__, __LINE__,
                "Didn't find your data_dir, using the current directory instead. Please correct this in your %s. "
                "Given data_dir was: \"%s\". Using \"%s\".\n",
                ini_filename, datadir, pwd);
    safe_strncpy(datadir, "./", sizeof(datadir));
}

// Moves `from`, a name in the configuration folder, to `to` in the updates or custom folder. Test
// the result against 0: a failure is -1 or, from the copy across file systems, an error number.
int move_file_to_updates(const char *from, const char *to, int custom)
{
    const char *target_name = update_target_name(to, custom);
    if (!from || !target_name) {
        errno = EINVAL;
        return -1;
    }
    const char *folder = updates_or_custom(custom);
    char source[QD_PATH_MAX], target[QD_PATH_MAX];
    if (!join(source, sizeof(source), "%s%s", get_path_config(), from) ||
        !join(target, sizeof(target), "%s%s", folder, target_name)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    if (!lies_under(folder, target)) {
        log_error(__FILE__, __LINE__, "Refusing update file name \"%s\": it leaves the updates folder", to);
        errno = EINVAL;
        return -1;
    }
    if (!mkdir_tree(target, 0))
        return -1;
    // Renamed over the installed copy, which stays whole until the new one takes its name.
    int result = std::rename(source, target);
    // EXDEV alone leads on to the copy; any other rename failure goes back to the caller with its
    // errno.
    if (result == 0 || errno != EXDEV)
        return result;
    // Across file systems: the copy replaces the installed one whole, so a failed copy leaves it.
    result = file_copy(source, target);
    if (result != 0)
        return result;
    // The source goes last, once the copy is in place; if this fails the result is non-zero
    // although the target is installed.
    return std::remove(source);
}

// Applies the same name checks as move_file_to_updates, so it reaches just what that could have
// installed.
int remove_file_updates(const char *name, int custom)
{
    const char *target_name = update_target_name(name, custom);
    if (!target_name) {
        errno = EINVAL;
        return -1;
    }
    const char *folder = updates_or_custom(custom);
    char path[QD_PATH_MAX];
    if (!join(path, sizeof(path), "%s%s", folder, target_name)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    if (!lies_under(folder, path)) {
        errno = EINVAL;
        return -1;
    }
    return std::remove(path) == 0 ? 0 : -1;
}

// Takes over the stream and closes it, so callers pass the result of fopen directly: NULL gives
// -1. 0 means that the digest matches; 1 stands for a different digest, a read error or a NULL
// digest.
int file_md5_check(FILE *stream, const uint8_t digest[16])
{
    if (!stream)
        return -1;
    md5_context context;
    MD5Open(&context);
    uint8_t block[1024];
    size_t n;
    while ((n = std::fread(block, 1, sizeof(block), stream)) > 0)
        MD5Digest(&context, block, static_cast<uint32_t>(n));
    bool read_failed = std::ferror(stream) != 0;
    uint8_t computed[MD5_DIGEST_SIZE];
    MD5Close(&context, computed);
    std::fclose(stream);
    if (read_failed || !digest)
        return 1;
    return std::memcmp(computed, digest, MD5_DIGEST_SIZE) == 0 ? 0 : 1;
}

// Looks in the configuration folder, where move_file_to_updates takes its source from, so a file
// can be checked before it is moved.
int file_temp_check(const char *name, const uint8_t digest[16])
{
    char path[QD_PATH_MAX];
    if (!name || !join(path, sizeof(path), "%s%s", get_path_config(), name))
        return -1;
    return file_md5_check(std::fopen(path, "rb"), digest);
}

// 0 means that nothing needs fetching, 1 that the file does. The installed copy is judged first,
// then the one in the data folder.
int file_update_check(const char *name, const uint8_t digest[16], int custom)
{
    const char *target_name = update_target_name(name, custom);
    if (!target_name)
        return 0;   // skipped: never fetch a file we would refuse to install
    const char *folder = updates_or_custom(custom);
    char path[QD_PATH_MAX];
    if (join(path, sizeof(path), "%s%s", folder, target_name) && lies_under(folder, path)) {
        int updates = file_md5_check(std::fopen(path, "rb"), digest);
        if (updates == 0)
            return 0;
        // A copy that does not match is deleted, because open_file_data would otherwise keep
        // preferring it to a matching file in the data folder. file_md5_check has closed it by
        // now.
        if (updates == 1)
            remove_file_updates(name, custom);
    }
    // Takes the full name, with any "custom/" still in front, as a path below the data folder.
    return file_md5_check(open_file_data_datadir(name, "rb"), digest) == 0 ? 0 : 1;
}

namespace {

// The names of `folder` split into the files matching `pattern` and the folders, from the folder index's
// listing (which serves every pattern asked of one folder); false when it has none to give.
bool split_listed_names(const char *folder, const char *pattern, std::vector<std::string> &files,
                        std::vector<std::string> &folders)
{
    std::vector<std::pair<std::string, folder_view::kind>> names;
    if (!look_at_folder(std::string(folder) + "/").list(names))
        return false;
    char path[512];
    for (const auto &[name, kind] : names) {
        // "." and ".." would lead the recursion of search_files_and_apply back into the same or
        // the upper folder. Names whose path does not fit are left out.
        if (name == "." || name == ".." || !join(path, sizeof(path), "%s/%s", folder, name.c_str()))
            continue;
        // Only a link or a name of unknown kind needs its status asked.
        if (kind == folder_view::unknown_kind ? is_folder(path) : kind == folder_view::a_folder)
            folders.push_back(name);
        else if (fnmatch(pattern, name.c_str(), FNM_CASEFOLD) == 0)
            files.push_back(name);
    }
    return true;
}

// The same straight from the system, which tells why a folder cannot be listed (logged).
bool split_read_names(const char *folder, const char *pattern, std::vector<std::string> &files,
                      std::vector<std::string> &folders)
{
    DIR *dir = opendir(folder);
    if (!dir) {
        log_error(__FILE__, __LINE__, "Failed to open directory %s: %s\n", folder, std::strerror(errno));
        return false;
    }
    char path[512];
    for (;;) {
        // readdir returns NULL both at the end and on an error; only errno tells them apart, and
        // it keeps an old value unless cleared.
        errno = 0;
        dirent *entry = readdir(dir);
        if (!entry) {
            // A listing that breaks off still delivers the names read so far.
            if (errno != 0)
                log_error(__FILE__, __LINE__, "Failed to read directory %s: %s\n", folder, std::strerror(errno));
            break;
        }
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        if (!join(path, sizeof(path), "%s/%s", folder, entry->d_name))
            continue;
        // Folders are collected whatever their name; the pattern applies to files and ignores
        // case, so "*.XML" finds "a.xml".
        if (is_folder(path))
            folders.emplace_back(entry->d_name);
        else if (fnmatch(pattern, entry->d_name, FNM_CASEFOLD) == 0)
            files.emplace_back(entry->d_name);
    }
    if (closedir(dir) != 0)
        log_error(__FILE__, __LINE__, "Failed to close directory %s: %s\n", folder, std::strerror(errno));
    return true;
}

} // namespace

// Calls `function` for each matching file and returns the number of calls. Depth 0 stays in the
// folder itself, 1 adds its direct subfolders, and so on. The path handed over lies in a buffer
// that the next file overwrites, so a callback that keeps it must copy it.
int search_files_and_apply(const char *folder, const char *pattern, void (*function)(const char *path),
                           int depth)
{
    if (!folder || !pattern || !function)
        return 0;
    std::vector<std::string> files, folders;
    char path[512];
    if (!split_listed_names(folder, pattern, files, folders)) {
        files.clear();
        folders.clear();
        if (!split_read_names(folder, pattern, files, folders))
            return 0;
    }
    // Sorting makes the order of the calls independent of the file system. It goes by bytes, so
    // "B" comes before "a".
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    int count = 0;
    for (const std::string &name : files) {
        // Cannot fail: both listing functions left out names whose path does not fit the same 512
        // bytes.
        join(path, sizeof(path), "%s/%s", folder, name.c_str());
        function(path);
        ++count;
    }
    if (depth > 0) {
        for (const std::string &name : folders) {
            join(path, sizeof(path), "%s/%s", folder, name.c_str());
            // `path` serves as the folder of the inner call, which builds its own paths in its own
            // buffer.
            count += search_files_and_apply(path, pattern, function, depth - 1);
        }
    }
    return count;
}
