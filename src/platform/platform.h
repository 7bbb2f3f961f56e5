// platform/platform.h: the few services the client takes from the operating system, one Linux
// implementation in platform.cpp.
#pragma once
#include <cstddef>
#include <cstdint>

// Start-up's rule for large blocks, set at entry before any thread starts: the C library's threshold for
// giving a block a mapping of its own is fixed at START_UP_LARGE_BLOCK_BYTES, the highest the library's own
// rule would raise it to, so that start-up's large blocks come from the heap and are reused there. Fixed,
// not left to that rule: the rule rewrites the thresholds in whichever thread frees a large block, without
// a lock, and could undo keep_large_blocks_in_own_mappings.
constexpr size_t START_UP_LARGE_BLOCK_BYTES = size_t(32) << 20;
void take_large_blocks_from_the_heap();

// Fixes the threshold at LARGE_BLOCK_BYTES for the rest of the run, once start-up is over. A block over it
// still comes from the heap when the heap's free space or its top can hold it.
constexpr size_t LARGE_BLOCK_BYTES = 64 * 1024;
void keep_large_blocks_in_own_mappings();

// Writes the user's documents folder (no trailing slash) into `buffer`, creating it when missing:
// $XDG_DOCUMENTS_DIR or the user-dirs file's entry, else $HOME/Documents. 1 on success, 0 when no
// folder could be found or made or the name does not fit.
int get_documents_folder(char *buffer, size_t size);

// The multisample sample counts the X display's GLX offers for double-buffered RGBA windows, before
// any window exists: bit i for i samples (0..31), bit 0 always set; 1 without a display or GLX. Asked of
// the X server over the protocol, so that no GL driver is loaded for it; through the GLX client library
// (get_multisample_modes_glx) only when the protocol's libraries cannot be had.
uint32_t get_multisample_modes();
// The connection get_multisample_modes asked over stays open until this is called, once the window system
// has its own connection: an X server whose last client leaves resets itself, and the window system's
// connection would then wait for that. Closing twice is harmless.
void release_display_probe();
// The same listing through the GLX client library's glXChooseFBConfig, which loads the GL driver.
uint32_t get_multisample_modes_glx();

// The raw command line, rebuilt from the process's arguments the way the system would show it: the
// words joined by one blank, a word holding a blank or tab wrapped in double quotes. Call once at entry.
void set_command_line(int argc, char **argv);
// The text set_command_line built; null before it ran. Never changes afterwards.
const char *get_command_line();
// Joins arguments as set_command_line does.
void build_command_line(int argc, char *const *argv, char *buffer, size_t size, size_t *needed);

// Starts `path` with `argv` (null-terminated) as a new process in a session of its own, detached from
// this one: no inherited descriptors beyond standard input and output, same environment and folder,
// never through a shell. Returns the new process's id as far as known (> 0), or -1 when it could not
// be started. An exec failure in the new process is not reported.
long spawn_detached(const char *path, char *const argv[]);
// Starts a detached copy of this program (its own executable) with the arguments set_command_line saw.
long restart_detached_copy();

// Starts `program` (searched in PATH when it holds no slash) with `argument` as its only argument, never
// through a shell, and waits for it to end. Its exit status, or -1 when it could not be started.
int run_program_with_argument(const char *program, const char *argument);
// Opens a web address with the desktop's default handler (xdg-open) without waiting for it to finish.
// 1 when the handler was started.
int open_url_default(const char *url);

// While on, every process this one forks (SDL shows its message box on X11 from a child process) is
// killed as soon as the thread that forked it ends, so a box left on screen cannot outlive the client.
// Off again, later forks are free as before (those forked meanwhile stay tied).
void end_forked_children_with_this_thread(bool on);

// Whether a window system can be reached: a video driver was named for SDL (SDL_VIDEODRIVER), or an
// X11 or Wayland display is set. Without one SDL would fall back to drawing off screen, unseen.
int display_available();

// The archive updater's lock files. Opens (creating, mode 0666 before the umask) `path` for reading and
// writing: the descriptor, or -1.
int open_lock_file(const char *path);
// A non-blocking lock of the first byte of the open file, held by this process: 0 locked, 2 another
// process holds it, 3 another failure. unlock_first_byte releases it: 0, or -1 on failure.
int try_lock_first_byte(int fd);
int unlock_first_byte(int fd);
