#include "support/test_support.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace qd_test {
namespace {

pid_t xvfb_pid = -1;

void stop_xvfb()
{
    if (xvfb_pid > 0) {
        kill(xvfb_pid, SIGTERM);
        waitpid(xvfb_pid, nullptr, 0);
        xvfb_pid = -1;
    }
}

bool display_answers(const char *display)
{
    std::string cmd = std::string("xdpyinfo -display '") + display + "' >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// Closing a test's window unloads the software GL driver (swrast_dri.so), which has thread-local blocks;
// LeakSanitizer's final check then reads the stale entry the unloaded driver leaves in the thread's table of
// such blocks, and its tracer crashes ("Tracer caught signal 11"). Loaded once more and never unloaded, the
// driver and its blocks stay valid for the life of the process.
void keep_gl_libraries_loaded()
{
    for (const char *name : {"libGL.so.1", "libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                             "/usr/lib64/dri/swrast_dri.so", "/usr/lib/dri/swrast_dri.so"})
        dlopen(name, RTLD_LAZY | RTLD_NODELETE);
}

// Xvfb on a free display with `arguments` added to its command line, reset whenever its last client
// leaves unless `noreset`: its process and display name (":N"), or a pid of -1. Xvfb writes the display number it chose to the -displayfd pipe once it accepts
// clients.
std::pair<pid_t, std::string> spawn_xvfb(const std::vector<std::string> &arguments, bool noreset = true)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {-1, ""};
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return {-1, ""};
    }
    if (pid == 0) {
        // A test process that ctest's time limit or a crash ends takes its X server along.
        (void)prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(127);
        close(fds[0]);
        int null_fd = open("/dev/null", O_WRONLY);
        if (null_fd >= 0) {
            dup2(null_fd, STDOUT_FILENO);
            dup2(null_fd, STDERR_FILENO);
        }
        std::vector<std::string> words = {"Xvfb",    "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                          "1280x1024x24", "-nolisten", "tcp", "+extension", "GLX",
                                          "+render"};
        if (noreset)
            words.push_back("-noreset");
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char *> argv;
        for (std::string &word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        execvp("Xvfb", argv.data());
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty()) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return {-1, ""};
    }
    return {pid, ":" + number};
}

// The software renderer draws our small test pictures on the calling thread: its worker threads, one per
// core in every test process ctest runs at once, only add load.
void use_one_renderer_thread()
{
    setenv("LP_NUM_THREADS", "0", 0);
}

bool start_xvfb()
{
    const auto [pid, display] = spawn_xvfb({});
    if (pid < 0)
        return false;
    xvfb_pid = pid;
    std::atexit(stop_xvfb);
    setenv("DISPLAY", display.c_str(), 1);
    use_one_renderer_thread();
    keep_gl_libraries_loaded();
    return true;
}

} // namespace

bool ensure_display()
{
    static int state = -1;
    if (state >= 0)
        return state == 1;
    // A display of our own even in a desktop session: there a window manager would place and decorate the
    // windows and give the keys to the window it chose rather than the one under the pointer, and the
    // user's own windows and pointer would be in the pictures. The session's display only when Xvfb fails.
    const char *display = std::getenv("DISPLAY");
    if (start_xvfb())
        state = 1;
    else
        state = display && *display && display_answers(display) ? 1 : 0;
    return state == 1;
}

void use_quiet_openal(const std::string &wave_file, const std::string &general)
{
    static TempDir dir;
    std::string conf = "[general]\n" + general;
    if (wave_file.empty())
        conf += "drivers = null\n";
    else
        conf += "drivers = wave\n[wave]\nfile = " + wave_file + "\n";
    std::string path = dir.write("alsoft.conf", conf);
    setenv("ALSOFT_CONF", path.c_str(), 1);
    setenv("ALSOFT_DRIVERS", wave_file.empty() ? "null" : "wave", 1);
}

PrivateDisplay::PrivateDisplay(const std::vector<std::string> &arguments, resets when)
{
    std::tie(pid_, name_) = spawn_xvfb(arguments, when == resets::never);
    if (pid_ > 0)
        use_one_renderer_thread();
}

PrivateDisplay::~PrivateDisplay()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

TempDir::TempDir()
{
    std::string pattern = (fs::temp_directory_path() / "qd_test_XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string TempDir::write(const std::string &name, const std::string &bytes) const
{
    fs::path full = fs::path(path_) / name;
    fs::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return full.string();
}

std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool save_with_file_size_limit(unsigned long bytes, void (*save)())
{
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // A write past the limit then fails with EFBIG instead of ending the process.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, bytes};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(2);
        save();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

unsigned short closed_port()
{
    const int closed = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    unsigned short port = 0;
    if (closed >= 0 && bind(closed, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        getsockname(closed, reinterpret_cast<sockaddr *>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    if (closed >= 0)
        ::close(closed);
    return port;
}

std::string binary_dir()
{
    const char *env = std::getenv("QD_TEST_BINARY_DIR");
    return env && *env ? env : QD_TEST_BINARY_DIR;
}

} // namespace qd_test
