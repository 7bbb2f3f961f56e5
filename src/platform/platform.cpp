// platform/platform.cpp: the Linux implementation of platform/platform.h.
#include "platform/platform.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <SDL.h>
#include <dlfcn.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The value of XDG_DOCUMENTS_DIR in the user-dirs file: a quoted text where "$HOME" may begin it.
std::string documents_from_user_dirs(const std::string &home)
{
    const char *config_home = std::getenv("XDG_CONFIG_HOME");
    std::string file = (config_home && *config_home) ? std::string(config_home) : home + "/.config";
    file += "/user-dirs.dirs";
    FILE *stream = std::fopen(file.c_str(), "r");
    if (!stream)
        return "";
    std::string result;
    char line[1024];
    while (std::fgets(line, sizeof(line), stream)) {
        const char *p = line;
        while (*p == ' ' || *p == '\t')
            ++p;
        static const char key[] = "XDG_DOCUMENTS_DIR=\"";
        if (std::strncmp(p, key, sizeof(key) - 1) != 0)
            continue;
        p += sizeof(key) - 1;
        const char *close = std::strchr(p, '"');
        if (!close)
            continue;
        std::string value(p, close);
        if (value.rfind("$HOME", 0) == 0)
            value = home + value.substr(5);
        if (!value.empty() && value[0] == '/')
            result = value;
    }
    std::fclose(stream);
    return result;
}

bool make_folder(const std::string &path)
{
    struct stat st;
    if (stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

} // namespace

int get_documents_folder(char *buffer, size_t size)
{
    if (!buffer || size == 0)
        return 0;
    const char *home = std::getenv("HOME");
    std::string folder;
    if (const char *env = std::getenv("XDG_DOCUMENTS_DIR"); env && env[0] == '/')
        folder = env;
    else if (home && home[0] == '/') {
        folder = documents_from_user_dirs(home);
        if (folder.empty())
            folder = std::string(home) + "/Documents";
    }
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder.empty() || folder.size() >= size || !make_folder(folder))
        return 0;
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return 1;
}

namespace {

// Xlib and GLX are opened at run time: the program links neither, and their headers would bring
// their macros into every file that includes this one.
struct glx_library {
    void *x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    void *gl = dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL);
    ~glx_library()
    {
        if (gl)
            dlclose(gl);
        if (x11)
            dlclose(x11);
    }
    template <typename F> F symbol(void *library, const char *name) const
    {
        return library ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
    }
};

constexpr int glx_drawable_type = 0x8010, glx_window_bit = 0x1, glx_render_type = 0x8011,
              glx_rgba_bit = 0x1, glx_doublebuffer = 5, glx_x_renderable = 0x8012,
              glx_sample_buffers = 100000, glx_samples = 100001;

} // namespace

uint32_t get_multisample_modes()
{
    using open_display_fn = void *(*)(const char *);
    using close_display_fn = int (*)(void *);
    using default_screen_fn = int (*)(void *);
    using free_fn = int (*)(void *);
    using choose_fb_config_fn = void **(*)(void *, int, const int *, int *);
    using get_fb_config_attrib_fn = int (*)(void *, void *, int, int *);

    uint32_t modes = 1;
    glx_library lib;
    auto open_display = lib.symbol<open_display_fn>(lib.x11, "XOpenDisplay");
    auto close_display = lib.symbol<close_display_fn>(lib.x11, "XCloseDisplay");
    auto default_screen = lib.symbol<default_screen_fn>(lib.x11, "XDefaultScreen");
    auto x_free = lib.symbol<free_fn>(lib.x11, "XFree");
    auto choose = lib.symbol<choose_fb_config_fn>(lib.gl, "glXChooseFBConfig");
    auto attrib = lib.symbol<get_fb_config_attrib_fn>(lib.gl, "glXGetFBConfigAttrib");
    if (!open_display || !close_display || !default_screen || !x_free || !choose || !attrib)
        return modes;
    void *display = open_display(nullptr);
    if (!display)
        return modes;
    const int wanted[] = {glx_x_renderable, 1, glx_drawable_type, glx_window_bit, glx_render_type,
                          glx_rgba_bit, glx_doublebuffer, 1, glx_sample_buffers, 1, glx_samples, 2, 0};
    int count = 0;
    void **configs = choose(display, default_screen(display), wanted, &count);
    for (int i = 0; configs && i < count; i++) {
        int samples = 0;
        if (attrib(display, configs[i], glx_samples, &samples) == 0 && samples >= 0 && samples < 32)
            modes |= uint32_t(1) << samples;
    }
    if (configs)
        x_free(configs);
    close_display(display);
    return modes;
}

namespace {

std::string raw_command_line;
bool command_line_set = false;
std::vector<std::string> saved_arguments;

bool needs_quotes(const char *word)
{
    return *word == '\0' || std::strpbrk(word, " \t") != nullptr;
}

} // namespace

void build_command_line(int argc, char *const *argv, char *buffer, size_t size, size_t *needed)
{
    std::string line;
    for (int i = 0; argv != nullptr && i < argc; ++i) {
        const char *word = argv[i] != nullptr ? argv[i] : "";
        if (i > 0)
            line += ' ';
        if (needs_quotes(word))
            line += '"' + std::string(word) + '"';
        else
            line += word;
    }
    if (needed != nullptr)
        *needed = line.size() + 1;
    if (buffer != nullptr && size > 0) {
        size_t n = std::min(line.size(), size - 1);
        std::memcpy(buffer, line.data(), n);
        buffer[n] = '\0';
    }
}

void set_command_line(int argc, char **argv)
{
    size_t needed = 0;
    build_command_line(argc, argv, nullptr, 0, &needed);
    raw_command_line.assign(needed, '\0');
    build_command_line(argc, argv, raw_command_line.data(), needed, nullptr);
    raw_command_line.resize(needed - 1);
    saved_arguments.clear();
    for (int i = 0; argv != nullptr && i < argc; ++i)
        saved_arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
    command_line_set = true;
}

const char *get_command_line()
{
    return command_line_set ? raw_command_line.c_str() : nullptr;
}

long spawn_detached(const char *path, char *const argv[])
{
    if (path == nullptr || argv == nullptr)
        return -1;
    // The report pipe carries the grandchild's id back; it closes on exec.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return -1;
    pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return -1;
    }
    if (child == 0) {
        // Only async-signal-safe calls from here on: the parent may have other threads.
        setsid();
        pid_t grandchild = fork();
        if (grandchild != 0) {
            ssize_t ignored = write(report[1], &grandchild, sizeof(grandchild));
            (void)ignored;
            _exit(grandchild > 0 ? 0 : 1);
        }
        long max_fd = sysconf(_SC_OPEN_MAX);
        for (long fd = 3; fd < max_fd && fd < 65536; ++fd)
            if (fd != report[1])
                close(static_cast<int>(fd));
        execv(path, argv);
        _exit(127);
    }
    close(report[1]);
    pid_t grandchild = -1;
    if (read(report[0], &grandchild, sizeof(grandchild)) != static_cast<ssize_t>(sizeof(grandchild)))
        grandchild = -1;
    close(report[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return grandchild > 0 ? static_cast<long>(grandchild) : -1;
}

long restart_detached_copy()
{
    if (!command_line_set || saved_arguments.empty())
        return -1;
    std::vector<char *> argv;
    for (std::string &word : saved_arguments)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    return spawn_detached("/proc/self/exe", argv.data());
}

int display_available()
{
    for (const char *name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char *value = std::getenv(name);
        if (value != nullptr && value[0] != '\0')
            return 1;
    }
    return 0;
}

int open_lock_file(const char *path)
{
    return open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
}

int try_lock_first_byte(int fd)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 1;
    if (fcntl(fd, F_SETLK, &lock) == 0)
        return 0;
    return errno == EACCES || errno == EAGAIN ? 2 : 3;
}

int unlock_first_byte(int fd)
{
    struct flock lock {};
    lock.l_type = F_UNLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 1;
    return fcntl(fd, F_SETLK, &lock) == 0 ? 0 : -1;
}

int run_program_with_argument(const char *program, const char *argument)
{
    if (program == nullptr || *program == 0 || argument == nullptr)
        return -1;
    std::string program_copy(program), argument_copy(argument);
    char *argv[] = {program_copy.data(), argument_copy.data(), nullptr};
    pid_t child = -1;
    if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0)
        return -1;
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int open_url_default(const char *url)
{
    return url != nullptr && SDL_OpenURL(url) == 0 ? 1 : 0;
}
