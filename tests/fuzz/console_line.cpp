// Console lines of any bytes: the first byte chooses between the calculator (the rest as an expression up
// to its first 0 byte) and the dispatch of a typed line (the rest, 0 bytes included, through
// test_for_console_command: local commands, numeric aliases with their expansion, the command help and
// lines to the server). Commands that would reach outside the process (a web browser, the connection
// test) are replaced by ones that do nothing. Seeds: fuzz_seeds/console_line/ from the tests.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "chat/calc.h"
#include "chat/console.h"
#include "chat/text.h"
#include "chat/text_aliases.h"
#include "core/loop_state.h"
#include "core/qdpathwrapper.h"
#include "fuzz_files.h"
#include "net/connection.h"
#include "options/translate.h"
#include "ui/font.h"

namespace {

constexpr size_t MAX_LINE = 4096;

uint32_t level(int i) { return static_cast<uint32_t>(i) * static_cast<uint32_t>(i) * 100u; }
uint32_t skill(int s) { return 1000u + static_cast<uint32_t>(s); }
uint32_t next_level(int s) { return 900u + static_cast<uint32_t>(s) * 50u; }   // below the current one for some

int does_nothing(char *, int) { return 1; }

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const std::string data = qd_fuzz::private_home("console_line") + "/";
    if (mkdir((data + "textures").c_str(), 0700) != 0 || mkdir((data + "languages").c_str(), 0700) != 0 ||
        mkdir((data + "languages/en").c_str(), 0700) != 0)
        std::abort();
    for (const char *sheet : {"font", "font2", "font3", "font5", "font6", "font7"})
        if (!qd_fuzz::write_bytes(data + "textures/" + sheet + ".dds", reinterpret_cast<const uint8_t *>("sheet"), 5))
            std::abort();
    const std::string commands = "who\r\nbeam_me # comment\ncalc\n";
    const std::string help = "calc ## <expression> ## Evaluates.\ntime ##  ## Asks for the time.\nbad line here\n";
    if (!qd_fuzz::write_bytes(data + "commands.lst", reinterpret_cast<const uint8_t *>(commands.data()), commands.size()) ||
        !qd_fuzz::write_bytes(data + "languages/en/commands_help.txt", reinterpret_cast<const uint8_t *>(help.data()),
                              help.size()))
        std::abort();
    std::snprintf(datadir, sizeof datadir, "%s", data.c_str());
    use_ttf = 0;
    if (!initialize_fonts())
        std::abort();
    init_translatables();
    init_text_buffers();
    log_chat = 0;
    set_client_message_tap([](const unsigned char *, int n) { return n; });
    for (int i = 0; i <= MAX_EXP_LEVEL; ++i)
        calc_xp.exp_level[i] = level(i);
    for (int s = 0; s < NUM_CALC_SKILLS; ++s) {
        calc_xp.skill_exp[s] = calc_xp.skill_last_exp[s] = skill(s);
        calc_xp.skill_next_exp[s] = next_level(s);
    }
    init_commands("commands.lst");
    for (const char *name : {"open_url", "url", "relogin"})
        add_command(name, does_nothing);
    mkdir(get_path_config(), 0700);
    init_text_aliases();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t len = std::min(size - 1, MAX_LINE);
    std::string line(reinterpret_cast<const char *>(data + 1), len);
    if (data[0] & 1) {
        int error = -1;
        const double value = calc_exp(line.c_str(), &error);
        if (error < CALCERR_OK || error > CALCERR_QOPSYNTAX || (error != CALCERR_OK && value != 0))
            std::abort();
        line.insert(0, " ");
        command_calc(line.data(), static_cast<int>(line.size()));
    } else {
        const int result = test_for_console_command(line.data(), static_cast<int>(line.size()));
        if (result != 0 && result != 1)
            std::abort();
        if (!line.empty() && line[0] == char_cmd_str[0] && line[0] != '#')
            std::abort();   // the command character is always sent as "#"
    }
    exit_now = 0;
    if (last_message >= DISPLAY_TEXT_BUFFER_SIZE || get_command_count() < 73)
        std::abort();
    return 0;
}
