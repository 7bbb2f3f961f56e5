// Helpers shared by the test binaries: a private X display, a quiet OpenAL back-end, temporary folders.
#pragma once
#include <string>
#include <vector>

#include <sys/types.h>

namespace qd_test {

// Makes sure DISPLAY names a usable X server: Xvfb started on a free display for the rest of this
// process, the DISPLAY already set only when Xvfb cannot start. Returns false when no display can be had.
bool ensure_display();

// An X server of one test's own (Xvfb on a free display, as ensure_display starts it) with `arguments`
// added to its command line, such as a font path; stopped at destruction. The test's DISPLAY stays as it
// was: the test hands name() to the programs it starts.
class PrivateDisplay {
public:
    // Whether the server starts afresh when its last client leaves, as a server that one program uses does.
    enum class resets { never, when_alone };
    explicit PrivateDisplay(const std::vector<std::string> &arguments = {}, resets when = resets::never);
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay &) = delete;
    PrivateDisplay &operator=(const PrivateDisplay &) = delete;
    // ":N", or "" when Xvfb could not start.
    const std::string &name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// Points OpenAL Soft at its null ("wave" when a file is given) back-end through an ALSOFT_CONF file,
// so sound tests never touch the developer's audio. `general` adds lines to the file's [general] part
// ("sources = 12"). OpenAL reads the file once, at its first use in the process.
void use_quiet_openal(const std::string &wave_file = "", const std::string &general = "");

// A fresh folder under the system's temporary folder, removed with everything in it at destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return path_ + "/" + name; }
    // Writes `bytes` to `name` (creating parent folders) and returns the full path.
    std::string write(const std::string &name, const std::string &bytes) const;
private:
    std::string path_;
};

std::string read_file(const std::string &path);

// Runs `save` in a child process whose files cannot grow past `bytes` (a full disk in the middle of a
// save); true when the child ran it to the end.
bool save_with_file_size_limit(unsigned long bytes, void (*save)());

// A port on 127.0.0.1 that nobody listens on (bound, read and closed again): a connect there is refused
// at once.
unsigned short closed_port();

// Folder of the build tree (programs such as quenvar_dovri and the tools live there).
std::string binary_dir();

} // namespace qd_test
