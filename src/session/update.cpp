#include "session/update.h"

#include "core/asc.h"
#include "core/command_line.h"
#include "core/loop_state.h"
#include "core/misc.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "session/http_response.h"
#include "session/login.h"
#include "options/translate.h"
#include "render/camera.h"
#include "render/gl_init.h"
#include "render/textures.h"
#include "ui/font.h"
#include "ui/qdwindows.h"
#include "ui/widgets.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <strings.h>
#include <vector>

std::atomic<int> update_countdown{0};
int allow_restart = 1;
quenvar_dovri::event_signal<int> update_restart_needed;

namespace {

constexpr size_t max_mirrors = 128;
constexpr size_t max_download_queue = 32768;
constexpr int thread_slots = 5;
constexpr const char *update_folder_format = "http://%s/updates%d%d%d/%s";
constexpr int version_first = 1, version_second = 9, version_third = 7;
constexpr const char *list_temp_file = "tmp/temp000.dat";

using digest = std::array<uint8_t, 16>;

struct http_download_request {
    std::string server;
    std::string path;             // the full URL
    bool has_md5 = false;
    digest md5{};
    std::string temp_file;        // the temporary file in the configuration folder
    FILE *file = nullptr;         // closed by the thread
    int event_code = 0;
    int status = -1;
    int thread_slot = -1;
};

struct queued_file {
    std::string name;
    digest md5;
};

std::vector<std::string> update_servers;
char update_server[128] = "";
const char *files_lst = "files.lst";
int is_this_files_lst = 0;
std::atomic<int> update_busy{0};
int update_attempt_count = 0;
int temp_counter = 0;
bool tmp_folder_made = false;
SDL_mutex *download_mutex = nullptr;
std::vector<queued_file> download_queue;   // a stack: the newest entry is fetched first
bool download_current = false;
std::string download_cur_file;
digest download_cur_md5{};
std::string download_temp_file;
SDL_Thread *thread_list[thread_slots] = {};
SDL_Thread *check_thread = nullptr;

class download_lock {
public:
    download_lock() { lock(); }
    ~download_lock() { unlock(); }
    void lock()
    {
        if (SDL_LockMutex(download_mutex) != 0)
            std::fprintf(stderr, "Lock error '%s' at file '%s' in funcion '%s' line %d\n", SDL_GetError(), __FILE__,
                         __func__, __LINE__);
    }
    void unlock()
    {
        if (SDL_UnlockMutex(download_mutex) != 0)
            std::fprintf(stderr, "Unlock error '%s' at file '%s' in funcion '%s' line %d\n", SDL_GetError(),
                         __FILE__, __func__, __LINE__);
    }
};

void log_cant_open(const char *name)
{
    log_error(__FILE__, __LINE__, "%s: %s \"%s\": %s", reg_error_str, cant_open_file, name, std::strerror(errno));
}

// mirrors.lst: a line counts when it is at least 7 characters long, starts with neither "#" nor a blank
// or control character, and keeps at least 7 characters without its trailing white space.
void read_mirrors()
{
    update_servers.clear();
    update_server[0] = '\0';
    FILE *file = open_file_data("mirrors.lst", "r");
    if (file == nullptr) {
        log_cant_open("mirrors.lst");
        return;
    }
    char line[1024];
    while (update_servers.size() < max_mirrors && std::fgets(line, sizeof line, file) != nullptr) {
        const unsigned char first = static_cast<unsigned char>(line[0]);
        if (std::strlen(line) < 7 || first == '#' || first <= ' ')
            continue;
        size_t len = std::strlen(line);
        while (len > 0 && std::isspace(static_cast<unsigned char>(line[len - 1])))
            line[--len] = '\0';
        if (len >= 7)
            update_servers.emplace_back(line);
    }
    std::fclose(file);
}

void release_thread(http_download_request *request)
{
    if (request->thread_slot >= 0 && request->thread_slot < thread_slots) {
        SDL_WaitThread(thread_list[request->thread_slot], nullptr);
        thread_list[request->thread_slot] = nullptr;
    }
}

int http_get_file_thread_handler(void *data)
{
    auto *request = static_cast<http_download_request *>(data);
    init_thread_log("get_file");
    request->status = http_get_file(request->server.c_str(), request->path.c_str(), request->file);
    std::fclose(request->file);
    request->file = nullptr;
    if (request->has_md5 && request->status == 0 &&
        file_temp_check(request->temp_file.c_str(), request->md5.data()) != 0) {
        log_error(__FILE__, __LINE__, "Download of %s does not match the MD5 sum in the update file!",
                  request->path.c_str());
        request->status = 404;
        file_remove_config(request->temp_file.c_str());
        download_lock lock;
        allow_restart = 0;
        restart_required = 0;
    }
    log_debug(__FILE__, __LINE__, "Finished downloading %s\n", request->path.c_str());
    SDL_Delay(500);
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    event.user.code = request->event_code;
    event.user.data1 = request;
    SDL_PushEvent(&event);
    return 0;
}

void http_threaded_get_file(const std::string &url, FILE *file, const digest *md5, const std::string &temp_file,
                            int event_code)
{
    log_debug(__FILE__, __LINE__, "Downloading %s from %s", url.c_str(), update_server);
    auto request = std::make_unique<http_download_request>();
    request->server = update_server;
    request->path = url.substr(0, 255);
    if (md5 != nullptr) {
        request->has_md5 = true;
        request->md5 = *md5;
        download_cur_md5 = *md5;
    }
    request->temp_file = temp_file;
    request->file = file;
    request->event_code = event_code;
    int slot = 0;
    while (slot < thread_slots && thread_list[slot] != nullptr)
        ++slot;
    if (slot == thread_slots) {   // one download at a time leaves a slot free; never reached
        std::fclose(file);
        return;
    }
    request->thread_slot = slot;
    http_download_request *handed = request.release();
    thread_list[slot] = SDL_CreateThread(http_get_file_thread_handler, "DownloadThread", handed);
    if (thread_list[slot] == nullptr) {
        log_error(__FILE__, __LINE__, "SDL_CreateThread failed: %s", SDL_GetError());
        std::fclose(handed->file);
        delete handed;
    }
}

std::string file_url(const std::string &name)
{
    char url[1024];
    safe_snprintf(url, sizeof url, update_folder_format, update_server, version_first, version_second,
                  version_third, name.c_str());
    return url;
}

// With the lock held and no download current: starts the newest queued file.
void start_next_download()
{
    ++temp_counter;
    char temp[1024];
    safe_snprintf(temp, sizeof temp, "tmp/temp%03d.dat", temp_counter);
    download_temp_file = temp;
    FILE *file = open_file_config(temp, "wb+");
    if (file == nullptr) {
        log_cant_open(temp);
        return;
    }
    download_cur_file = download_queue.back().name;
    download_cur_md5 = download_queue.back().md5;
    download_queue.pop_back();
    download_current = true;
    const std::string url = file_url(download_cur_file);
    log_debug(__FILE__, __LINE__, "@@ %s %s", update_server, url.c_str());
    http_threaded_get_file(url, file, &download_cur_md5, download_temp_file, EVENT_DOWNLOAD_COMPLETE);
}

void add_to_download(const char *name, const digest &md5)
{
    download_lock lock;
    if (download_queue.size() < max_download_queue)
        download_queue.push_back({name, md5});
    if (!download_current && !download_queue.empty())
        start_next_download();
}

bool safe_list_name(const char *name)
{
    return std::strstr(name, "..") == nullptr && name[0] != '/' && name[0] != '\\' &&
           !(name[0] != '\0' && name[1] == ':');
}

bool parse_digest(const char *text, digest &out)
{
    if (std::strlen(text) < 32)
        return false;
    for (size_t i = 0; i < 16; ++i) {
        char pair[3] = {text[2 * i], text[2 * i + 1], '\0'};
        if (!std::isxdigit(static_cast<unsigned char>(pair[0])) || !std::isxdigit(static_cast<unsigned char>(pair[1])))
            return false;
        out[i] = static_cast<uint8_t>(std::strtoul(pair, nullptr, 16));
    }
    return true;
}

// One line of files.lst: "...(name)...digest".
void check_list_line(const char *line)
{
    char name[251] = "", text[33] = "";
    if (std::sscanf(line, "%*[^(](%250[^)])%*[^0-9a-zA-Z]%32s", name, text) != 2 || name[0] == '\0' ||
        !safe_list_name(name))
        return;
    if (strcasecmp(text, "none") == 0) {
        remove_file_updates(name, 0);
        return;
    }
    digest md5{};
    if (!parse_digest(text, md5))
        return;
    if (file_update_check(name, md5.data(), 0) != 0)
        add_to_download(name, md5);
}

int do_threaded_update(void *)
{
    init_thread_log("update");
    const std::string list = std::string(get_path_updates()) + files_lst;
    gzFile file = my_gzopen(list.c_str(), "rb");
    if (file == nullptr) {
        update_busy = 0;
        return 0;
    }
    enter_debug_mark(__FILE__, __LINE__, "update");
    char line[1024];
    while (gzgets(file, line, sizeof line) != nullptr)
        check_list_line(line);
    gzclose(file);
    leave_debug_mark(__FILE__, __LINE__, "update");
    update_busy = 0;
    return 0;
}

void choose_mirror()
{
    const size_t count = update_servers.size();
    size_t draw = 0;
    if (count > 1) {
        std::srand(static_cast<unsigned>(std::time(nullptr)));
        for (int tries = 0; tries < 4; ++tries) {
            draw = static_cast<size_t>(std::rand()) % count;
            if (update_servers[draw] != update_server)
                break;
        }
        log_debug(__FILE__, __LINE__, "downloading from mirror %d of %d %s", static_cast<int>(draw + 1),
                  static_cast<int>(count), update_servers[draw].c_str());
    }
    safe_strncpy(update_server, update_servers[draw].c_str(), sizeof update_server);
}

void start_check_thread()
{
    if (check_thread != nullptr)
        SDL_WaitThread(check_thread, nullptr);
    check_thread = SDL_CreateThread(do_threaded_update, "UpdatecheckThread", nullptr);
    if (check_thread == nullptr) {
        log_error(__FILE__, __LINE__, "SDL_CreateThread failed: %s", SDL_GetError());
        update_busy = 0;
    }
}

void do_handle_update_download(http_download_request *record)
{
    if (!tmp_folder_made) {
        mkdir_config("tmp");
        tmp_folder_made = true;
    }
    if (record != nullptr) {
        const std::unique_ptr<http_download_request> owned(record);
        release_thread(record);
        if (record->file != nullptr)
            std::fclose(record->file);
        if (record->status == 0) {
            if (move_file_to_updates(list_temp_file, files_lst, 0) != 0) {
                log_error(__FILE__, __LINE__, "Unable to finish %s processing (%d)", files_lst, errno);
                return;
            }
            const int before = update_busy.fetch_add(1);
            if (before == 0 || before == 1)
                start_check_thread();
            return;
        }
    }
    if (update_attempt_count++ >= 3) {
        log_debug(__FILE__, __LINE__, "Failed to download (%s) 3 times. Giving up.", files_lst);
        update_busy = 0;
        return;
    }
    choose_mirror();
    ++temp_counter;
    FILE *file = open_file_config(list_temp_file, "wb+");
    if (file == nullptr) {
        log_cant_open(list_temp_file);
        return;
    }
    const std::string url = file_url(files_lst);
    log_debug(__FILE__, __LINE__, "* server %s filename %s", update_server, url.c_str());
    http_threaded_get_file(url, file, nullptr, list_temp_file, EVENT_UPDATES_DOWNLOADED);
}

} // namespace

int get_update_busy() { return update_busy; }

int update_downloads_pending()
{
    if (download_mutex == nullptr)
        return 0;
    download_lock lock;
    return download_current || !download_queue.empty() ? 1 : 0;
}

int http_get_file(const char *host, const char *url, FILE *file)
{
    char request[1024];
    safe_snprintf(request, sizeof request,
                  "GET %s HTTP/1.1\r\nHost: %s\r\nCONNECTION:CLOSE\r\nCACHE-CONTROL:NO-CACHE\r\nREFERER:%s\r\n"
                  "USER-AGENT:AUTOUPDATE %s\r\n\r\n",
                  url, host, "autoupdate", "1.9.7");
    http_response response([file](const char *bytes, size_t count) {
        return std::fwrite(bytes, 1, count, file) == count;
    });
    return http_transfer(host, request, response);
}

void init_update()
{
    if (update_busy != 0)
        return;
    update_busy = 1;
    update_attempt_count = 0;
    temp_counter = 0;
    restart_required = 0;
    allow_restart = 1;
    if (download_mutex == nullptr) {
        download_mutex = SDL_CreateMutex();
        download_queue.clear();
        download_current = false;
        download_cur_file.clear();
        download_cur_md5 = {};
    }
    read_mirrors();
    if (update_servers.empty())
        return;   // busy until the next start of the client
    files_lst = "files.lst";
    is_this_files_lst = 1;
    do_handle_update_download(nullptr);
}

void handle_update_download(void *download)
{
    enter_debug_mark(__FILE__, __LINE__, "update download");
    do_handle_update_download(static_cast<http_download_request *>(download));
    leave_debug_mark(__FILE__, __LINE__, "update download");
}

void handle_file_download(void *download)
{
    auto *request = static_cast<http_download_request *>(download);
    if (request == nullptr || download_mutex == nullptr)
        return;
    download_lock lock;
    if (request->status != 0) {
        allow_restart = 0;
        restart_required = 0;
    } else if (move_file_to_updates(download_temp_file.c_str(), download_cur_file.c_str(), 0) != 0) {
        log_error(__FILE__, __LINE__, "Unable to finish processing of %s (%d)", download_cur_file.c_str(), errno);
        allow_restart = 0;
        restart_required = 0;
    } else {
        log_debug(__FILE__, __LINE__, "Moved \"%s\" to \"%s\"", download_temp_file.c_str(), download_cur_file.c_str());
        if (allow_restart)
            ++restart_required;
    }
    release_thread(request);
    download_cur_file.clear();
    download_current = false;
    lock.unlock();
    delete request;
    lock.lock();
    if (!download_queue.empty() && !download_current)
        start_next_download();
    if (update_busy == 0 && restart_required && allow_restart && download_queue.empty() && !download_current) {
        log_info(__FILE__, __LINE__, "Restart required because of update");
        update_restart_needed.emit(10);
    }
}

void clean_update()
{
    if (check_thread != nullptr) {
        SDL_WaitThread(check_thread, nullptr);
        check_thread = nullptr;
    }
    // A download still running ends within the transfer's time limit; its event is never handled.
    for (SDL_Thread *&thread : thread_list)
        if (thread != nullptr) {
            SDL_WaitThread(thread, nullptr);
            thread = nullptr;
        }
    if (download_mutex != nullptr) {
        SDL_DestroyMutex(download_mutex);
        download_mutex = nullptr;
    }
    update_servers.clear();
    download_queue.clear();
    download_current = false;
    update_busy = 0;
    tmp_folder_made = false;
}

// Option variables; registration sets them to their defaults again.
int custom_update = 1;
int auto_update = 1;
