// render/fsaa.cpp: the multisample modes offered before the real window exists.
#include "render/fsaa.h"

#include "core/asc.h"
#include "core/qdloggingwrapper.h"
#include "platform/platform.h"

// Keeps the offered sample counts as a bit mask that init_fsaa_modes fills and logs; until it
// runs, get_fsaa_mode reports only x0.
uint32_t fsaa_modes = 1;
int fsaa = 0;
int fsaa_index = 0;

namespace {

constexpr int fsaa_mode_count = 32;

const char *const fsaa_modes_strings[fsaa_mode_count] = {
    "x0",  "x1",  "x2",  "x3",  "x4",  "x5",  "x6",  "x7",  "x8",  "x9",  "x10",
    "x11", "x12", "x13", "x14", "x15", "x16", "x17", "x18", "x19", "x20", "x21",
    "x22", "x23", "x24", "x25", "x26", "x27", "x28", "x29", "x30", "x31",
};

} // namespace

uint32_t get_fsaa_modes()
{
    // Bit 0 is forced on so x0 stays offered whatever the platform reports.
    return get_multisample_modes() | 1u;
}

void format_fsaa_modes(uint32_t mask, char *text, size_t size)
{
    // Written without testing bit 0, so every later name can lead with a comma: mask 0x15 gives
    // "x0, x2, x4".
    safe_strncpy(text, fsaa_modes_strings[0], size);
    for (int i = 1; i < fsaa_mode_count; i++) {
        if ((mask >> i) & 1u) {
            safe_strcat(text, ", ", size);
            safe_strcat(text, fsaa_modes_strings[i], size);
        }
    }
}

void init_fsaa_modes()
{
    fsaa_modes = get_fsaa_modes();
    char text[1024];
    format_fsaa_modes(fsaa_modes, text, sizeof(text));
    log_debug(__FILE__, __LINE__, "Supported fsaa modes: %s", text);
}

int get_fsaa_mode_count()
{
    return fsaa_mode_count;
}

int get_fsaa_mode(int i)
{
    // Also keeps the shift below the mask's 32 bits, beyond which it is undefined.
    if (i < 0 || i >= fsaa_mode_count)
        return 0;
    return (fsaa_modes >> i) & 1u;
}

const char *get_fsaa_mode_str(int i)
{
    if (i < 0 || i >= fsaa_mode_count)
        return nullptr;
    // Names come back for modes not offered too; only get_fsaa_mode consults the mask.
    return fsaa_modes_strings[i];
}
