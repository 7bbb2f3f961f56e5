// platform/platform.cpp: the Linux implementation of platform/platform.h.
#include "platform/platform.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <SDL.h>
#include <dlfcn.h>
#include <malloc.h>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <spawn.h>
#include <sys/prctl.h>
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

uint32_t get_multisample_modes_glx()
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

// The X protocol's client library and its GLX extension, opened at run time like Xlib above.
struct xcb_library {
    void *xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    void *glx = dlopen("libxcb-glx.so.0", RTLD_NOW | RTLD_LOCAL);
    ~xcb_library()
    {
        if (glx)
            dlclose(glx);
        if (xcb)
            dlclose(xcb);
    }
    template <typename F> F symbol(void *library, const char *name) const
    {
        return library ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
    }
};

// The fixed part of the GLX GetFBConfigs reply; the attribute pairs of every configuration follow it.
struct glx_fb_configs_reply {
    uint8_t response_type;
    uint8_t pad0;
    uint16_t sequence;
    uint32_t length;
    uint32_t num_fb_configs;
    uint32_t num_properties;
    uint8_t pad1[16];
};

constexpr int glx_level = 3, glx_stereo = 6, glx_transparent_type = 0x23, glx_none = 0x8000;

// What glXChooseFBConfig asks of a configuration for the attributes get_multisample_modes_glx gives it
// (and the defaults it adds for those not given): a double-buffered RGBA window configuration of the main
// plane, without stereo or transparency, with a multisample buffer of at least two samples.
enum fb_attribute { x_renderable, drawable_type, render_type, doublebuffer, sample_buffers, samples, transparent,
                    fb_attribute_count };

struct fb_config {
    int values[fb_attribute_count] = {};
    bool seen[fb_attribute_count] = {};
};

int attribute_slot(uint32_t attribute)
{
    switch (attribute) {
    case glx_x_renderable: return x_renderable;
    case glx_drawable_type: return drawable_type;
    case glx_render_type: return render_type;
    case glx_doublebuffer: return doublebuffer;
    case glx_sample_buffers: return sample_buffers;
    case glx_samples: return samples;
    case glx_transparent_type: return transparent;
    default: return -1;
    }
}

bool offered_for_windows(const uint32_t *pairs, uint32_t count)
{
    fb_config c;
    bool plain = true;   // main plane, no stereo
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t attribute = pairs[2 * i], value = pairs[2 * i + 1];
        if ((attribute == glx_level || attribute == glx_stereo) && value != 0)
            plain = false;
        const int slot = attribute_slot(attribute);
        if (slot >= 0) {
            c.values[slot] = static_cast<int>(value);
            c.seen[slot] = true;
        }
    }
    const bool opaque = !c.seen[transparent] || c.values[transparent] == glx_none;
    return plain && opaque && c.values[x_renderable] == 1 && (c.values[drawable_type] & glx_window_bit) &&
           (c.values[render_type] & glx_rgba_bit) && c.values[doublebuffer] == 1 && c.values[sample_buffers] >= 1 &&
           c.values[samples] >= 2;
}

// The probe's connection, kept until the window system has its own (release_display_probe): an X server
// whose last client leaves resets itself, and the next connection waits for that (tens of milliseconds on
// a server that only this client uses).
struct display_probe_state {
    std::unique_ptr<xcb_library> lib;
    void *connection = nullptr;
    void (*disconnect)(void *) = nullptr;
};

display_probe_state probe;

// The sample counts the X server's GLX extension lists, asked over the X protocol: no GL driver is
// loaded for it. False when the protocol libraries, the display or the extension's answer are missing.
bool multisample_modes_from_server(uint32_t &modes)
{
    struct cookie {
        unsigned int sequence;
    };
    using connect_fn = void *(*)(const char *, int *);
    using has_error_fn = int (*)(void *);
    using disconnect_fn = void (*)(void *);
    using get_fb_configs_fn = cookie (*)(void *, uint32_t);
    using get_fb_configs_reply_fn = glx_fb_configs_reply *(*)(void *, cookie, void **);
    using property_list_fn = const uint32_t *(*)(const glx_fb_configs_reply *);
    using property_length_fn = int (*)(const glx_fb_configs_reply *);

    release_display_probe();
    auto lib = std::make_unique<xcb_library>();
    auto connect = lib->symbol<connect_fn>(lib->xcb, "xcb_connect");
    auto has_error = lib->symbol<has_error_fn>(lib->xcb, "xcb_connection_has_error");
    auto disconnect = lib->symbol<disconnect_fn>(lib->xcb, "xcb_disconnect");
    auto get_configs = lib->symbol<get_fb_configs_fn>(lib->glx, "xcb_glx_get_fb_configs");
    auto get_reply = lib->symbol<get_fb_configs_reply_fn>(lib->glx, "xcb_glx_get_fb_configs_reply");
    auto property_list = lib->symbol<property_list_fn>(lib->glx, "xcb_glx_get_fb_configs_property_list");
    auto property_length = lib->symbol<property_length_fn>(lib->glx, "xcb_glx_get_fb_configs_property_list_length");
    if (!connect || !has_error || !disconnect || !get_configs || !get_reply || !property_list || !property_length)
        return false;
    int screen = 0;
    void *connection = connect(nullptr, &screen);
    if (!connection)
        return false;
    bool answered = false;
    if (!has_error(connection) && screen >= 0) {
        void *error = nullptr;
        glx_fb_configs_reply *reply = get_reply(connection, get_configs(connection, static_cast<uint32_t>(screen)), &error);
        std::free(error);
        if (reply) {
            const uint32_t *pairs = property_list(reply);
            const int length = property_length(reply);
            const uint64_t configs = reply->num_fb_configs, properties = reply->num_properties;
            // The counts come from the server: they must fit the list it actually sent.
            if (pairs && length >= 0 && configs * properties * 2 <= static_cast<uint64_t>(length)) {
                answered = true;
                for (uint64_t i = 0; i < configs; ++i) {
                    const uint32_t *config = pairs + i * properties * 2;
                    if (!offered_for_windows(config, static_cast<uint32_t>(properties)))
                        continue;
                    for (uint64_t p = 0; p < properties; ++p)
                        if (config[2 * p] == glx_samples && config[2 * p + 1] < 32)
                            modes |= uint32_t(1) << config[2 * p + 1];
                }
            }
            std::free(reply);
        }
    }
    if (has_error(connection)) {
        disconnect(connection);
        return answered;
    }
    probe.lib = std::move(lib);
    probe.connection = connection;
    probe.disconnect = disconnect;
    return answered;
}

} // namespace

void release_display_probe()
{
    if (probe.connection && probe.disconnect)
        probe.disconnect(probe.connection);
    probe = {};
}

uint32_t get_multisample_modes()
{
    uint32_t modes = 1;
    if (multisample_modes_from_server(modes))
        return modes;
    return get_multisample_modes_glx();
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

namespace {

std::atomic<pid_t> tied_parent{0};   // the process whose new children die with it; 0: none

void tie_child_to_parent()
{
    const pid_t parent = tied_parent.load(std::memory_order_relaxed);
    if (parent == 0)
        return;
    (void)prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A parent that ended between the fork and the line above sends no signal any more.
    if (getppid() != parent)
        _exit(1);
}

} // namespace

void end_forked_children_with_this_thread(bool on)
{
    static std::once_flag registered;
    std::call_once(registered, [] { pthread_atfork(nullptr, nullptr, tie_child_to_parent); });
    tied_parent.store(on ? getpid() : 0, std::memory_order_relaxed);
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

void take_large_blocks_from_the_heap()
{
#ifdef __GLIBC__
    // Start-up allocates and frees the GL driver's and the readers' large blocks by the thousand: with a
    // mapping, its page faults and an unmapping for each it took 8-9 % longer.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(START_UP_LARGE_BLOCK_BYTES));
#endif
}

void keep_large_blocks_in_own_mappings()
{
#ifdef __GLIBC__
    // The C library raises its threshold for a mapping of its own to the size of each such block freed:
    // after the first composited skin or texture image went, blocks of that size came from the heap,
    // where the freed ones left holes that a heap never gives back, and the resident size rose with
    // every new arrangement of them. A fixed threshold keeps them apart. It sits at 64 KiB because the
    // software GL renderer takes its working memory for each frame's drawing in blocks of that size and
    // frees them after the frame: from the heap, a busy frame raised its top by megabytes, and whatever
    // lasting small block landed up there kept those pages resident for the rest of the run. Other
    // threads run by now; the library reads the threshold without a lock, as the old or the new value.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(LARGE_BLOCK_BYTES));
#endif
}
