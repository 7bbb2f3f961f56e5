#include "session/custom_update.h"

#include "core/asc.h"
#include "core/misc.h"
#include "core/loop_state.h"
#include "core/print_sink.h"
#include "core/qdfilewrapper.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "session/new_update.h"
#include "session/update.h"

#include <SDL.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

struct update_thread_data {
    char status[4096] = "";
    SDL_Thread *thread = nullptr;
    SDL_mutex *mutex = nullptr;
    SDL_cond *condition = nullptr;
    std::string mirror_folder;
    const char *archive = "";
    const char *label = "";
    int state = 1;    // 1 waiting, 2 start requested or running, 0 stop
    int result = 0;   // the last run's
};

update_thread_data records[2];

// A line counts when it is longer than 6 characters with its line end and starts with neither "#" nor a
// blank or control character.
bool counting_line(const char *line)
{
    const unsigned char first = static_cast<unsigned char>(line[0]);
    return std::strlen(line) > 6 && first != '#' && first > ' ';
}

// The server of a run: a random counting line of the mirror list, or "" with `result` set.
std::string choose_server(update_thread_data &record, int &result)
{
    char path[256];
    safe_snprintf(path, sizeof path, "%s%s", record.mirror_folder.c_str(), "custom_mirrors.lst");
    FILE *file = std::fopen(path, "r");
    if (file == nullptr) {
        progress_function(("Can't find server list file '" + std::string(path) + "'.").c_str(), 0, 0, &record);
        result = 1;
        return "";
    }
    char line[1024];
    int count = 0;
    while (std::fgets(line, sizeof line, file) != nullptr)
        count += counting_line(line);
    if (count == 0) {
        std::fclose(file);
        progress_function(("No server in file '" + std::string(path) + "'").c_str(), 0, 0, &record);
        result = 1;
        return "";
    }
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    const int wanted = std::rand() % count;
    std::rewind(file);
    std::string server;
    for (int seen = 0; server.empty() && std::fgets(line, sizeof line, file) != nullptr;)
        if (counting_line(line) && seen++ == wanted)
            server = line;
    std::fclose(file);
    while (!server.empty() && std::isspace(static_cast<unsigned char>(server.back())))
        server.pop_back();
    if (server.empty()) {
        progress_function(("Can't get server from file '" + std::string(path) + "'").c_str(), 0, 0, &record);
        result = 1;
    }
    return server;
}

void set_status(update_thread_data &record, const char *text)
{
    safe_snprintf(record.status, sizeof record.status, "%s custom updates: %s", record.label, text);
}

int custom_update_thread(void *data)
{
    update_thread_data &record = *static_cast<update_thread_data *>(data);
    init_thread_log("custom_update");
    int last_result = 0;
    for (;;) {
        SDL_LockMutex(record.mutex);
        while (record.state == 1)
            SDL_CondWait(record.condition, record.mutex);
        if (record.state == 0) {
            SDL_UnlockMutex(record.mutex);
            return 0;
        }
        record.result = 0;
        set_status(record, "started");
        SDL_UnlockMutex(record.mutex);

        last_result = 0;
        const std::string server = choose_server(record, last_result);
        if (!server.empty()) {
            progress_function(("Downloading from server " + server).c_str(), 0, 0, &record);
            const std::string archive = std::string(get_path_config_base()) + record.archive;
            last_result = update(server.c_str(), "custom_files.lst", "updates", archive.c_str(), progress_function,
                                 &record);
        }
        SDL_LockMutex(record.mutex);
        // The result goes out with the state, so whoever sees the run waiting again also sees how it ended.
        record.result = last_result;
        if (record.state == 2)
            record.state = 1;
        log_info(__FILE__, __LINE__, "%s", record.status);
        SDL_UnlockMutex(record.mutex);
        SDL_Event event{};
        event.type = SDL_USEREVENT;
        event.user.code = EVENT_CUSTOM_UPDATE_COMPLETE;
        SDL_PushEvent(&event);
    }
}

void print_line(uint8_t colour, const char *text)
{
    print_to_player(colour, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text), -1);
}

} // namespace

void init_custom_update()
{
    const char *const archives[2] = {"custom_clothes.zip", "unofficial_custom_clothes.zip"};
    const char *const labels[2] = {"QD", "Unofficial"};
    for (int i = 0; i < 2; ++i) {
        update_thread_data &record = records[i];
        record = update_thread_data{};
        record.mirror_folder = i == 0 ? std::string(datadir) : std::string(get_path_config_base());
        record.archive = archives[i];
        record.label = labels[i];
        // A missing archive is the usual first start; the first complete update registers it.
        const std::string archive = std::string(get_path_config_base()) + archives[i];
        if (file_exists(archive.c_str()) == 1)
            load_zip_archive(archive.c_str());
        set_status(record, "waiting");
        record.mutex = SDL_CreateMutex();
        record.condition = SDL_CreateCond();
        record.state = 1;
        record.result = 0;
        record.thread = SDL_CreateThread(custom_update_thread, "CustomupdateThread", &record);
    }
}

void start_custom_update()
{
    for (update_thread_data &record : records) {
        if (record.mutex == nullptr)
            continue;
        SDL_LockMutex(record.mutex);
        if (record.state == 1)
            record.state = 2;
        SDL_UnlockMutex(record.mutex);
        SDL_CondSignal(record.condition);
    }
}

void stopp_custom_update()
{
    for (update_thread_data &record : records) {
        if (record.mutex == nullptr)
            continue;
        SDL_LockMutex(record.mutex);
        record.state = 0;
        SDL_UnlockMutex(record.mutex);
        SDL_CondSignal(record.condition);
        SDL_WaitThread(record.thread, nullptr);
        SDL_DestroyCond(record.condition);
        SDL_DestroyMutex(record.mutex);
        record.thread = nullptr;
        record.condition = nullptr;
        record.mutex = nullptr;
    }
}

int progress_function(const char *text, uint32_t total, uint32_t done, void *data)
{
    update_thread_data &record = *static_cast<update_thread_data *>(data);
    SDL_LockMutex(record.mutex);
    if (total != 0)
        safe_snprintf(record.status, sizeof record.status, "%s custom updates: %s %.2f%%", record.label, text,
                      static_cast<double>(100.0f * static_cast<float>(done) / static_cast<float>(total)));
    else
        safe_snprintf(record.status, sizeof record.status, "%s custom updates: %s", record.label, text);
    log_info(__FILE__, __LINE__, "%s", record.status);
    const int go_on = record.state != 0 ? 1 : 0;
    SDL_UnlockMutex(record.mutex);
    return go_on;
}

int command_update(char *, int)
{
    if (custom_update) {
        start_custom_update();
        print_line(c_green1, "Custom updates started. Use #update_status to check progress");
    } else {
        print_line(c_red1, "Custom updates disabled");
    }
    return 1;
}

int command_update_status(char *, int)
{
    if (!custom_update) {
        print_line(c_red1, "Custom updates disabled");
        return 1;
    }
    for (update_thread_data &record : records) {
        if (record.mutex == nullptr)
            continue;
        SDL_LockMutex(record.mutex);
        const uint8_t colour = record.result == 0 ? c_green1 : record.result == 1 ? c_orange1 : c_red1;
        print_line(colour, record.status);
        SDL_UnlockMutex(record.mutex);
    }
    return 1;
}

std::string get_custom_update_status(int index, int *result)
{
    if (index < 0 || index > 1 || records[index].mutex == nullptr) {
        if (result != nullptr)
            *result = -1;
        return "";
    }
    update_thread_data &record = records[index];
    SDL_LockMutex(record.mutex);
    std::string status = record.status;
    if (result != nullptr)
        *result = record.result;
    SDL_UnlockMutex(record.mutex);
    return status;
}

int custom_update_waiting(int index)
{
    if (index < 0 || index > 1 || records[index].mutex == nullptr)
        return 0;
    SDL_LockMutex(records[index].mutex);
    const int waiting = records[index].state == 1;
    SDL_UnlockMutex(records[index].mutex);
    return waiting;
}
