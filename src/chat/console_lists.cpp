// The console commands that edit the ignore and filter lists, show the graphics driver and the window
// size, set the size and search the knowledge list. None sends anything to the server.
#include "chat/console.h"
#include "chat/console_args.h"
#include "chat/console_commands.h"

#include "chat/filter.h"
#include "chat/ignore.h"
#include "chat/text.h"
#include "core/asc.h"
#include "core/qdfilewrapper.h"
#include "core/qdloggingwrapper.h"
#include "options/qdconfig.h"
#include "options/translate.h"
#include "render/gl_init.h"
#include "render/load_gl_extensions.h"

#include <GL/gl.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// Both bounds are inclusive: 3 and 15 characters pass, 2 and 16 are refused.
constexpr size_t SHORTEST_NAME = 3, LONGEST_NAME = 15;
constexpr size_t FILTER_ADD_MAX = 254, FILTER_REMOVE_MAX = 62;

std::string joined(const char *first, const char *second) { return std::string(first) + " " + second; }

std::string first_word(const std::string &text)
{
    // Only a blank ends the word; without one find returns npos and substr takes the rest, so "
    // bob smith" and "bob" both give "bob".
    const std::string rest = skip_blanks(text);
    return rest.substr(0, rest.find(' '));
}

// The name rules of the ignore commands; false (with the two texts printed) when the name is refused.
bool name_fits(const std::string &name, const char *refused)
{
    if (name.size() < SHORTEST_NAME) {
        print_command_reply(c_red1, joined(name_too_short, refused));
        return false;
    }
    if (name.size() > LONGEST_NAME) {
        print_command_reply(c_red1, joined(name_too_long, refused));
        return false;
    }
    return true;
}

// The same check as for names, with the upper bound left to the caller because adding and removing
// a filter allow different lengths. The length counts bytes, inner and trailing blanks included.
bool word_fits(const std::string &word, size_t longest, const char *refused)
{
    if (word.size() < SHORTEST_NAME) {
        print_command_reply(c_red1, joined(word_too_short, refused));
        return false;
    }
    if (word.size() > longest) {
        print_command_reply(c_red1, joined(word_too_long, refused));
        return false;
    }
    return true;
}

std::string gl_text(GLenum name)
{
    // glGetString gives null on an error, and a std::string must not be built from null, so that
    // case becomes an empty text.
    const GLubyte *text = glGetString(name);
    return text != nullptr ? reinterpret_cast<const char *>(text) : "";
}

} // namespace

// Only the first word is used as the name. A refused name still returns 1, which keeps the typed
// line from going to the server.
int command_ignore(char *text, int len)
{
    const std::string name = first_word(command_text(text, len));
    if (!name_fits(name, not_added_to_ignores))
        return 1;
    const int result = add_to_ignore_list(name.c_str(), save_ignores);
    // -1 means the name is already listed, -2 that the list has no room; any other result counts
    // as added.
    if (result == -1)
        print_command_reply(c_red1, formatted_reply(already_ignoring, name, 99));
    else if (result == -2)
        print_command_reply(c_red1, ignore_list_full);
    else
        print_command_reply(c_green1, formatted_reply(added_to_ignores, name, 99));
    return 1;
}

int command_unignore(char *text, int len)
{
    const std::string name = first_word(command_text(text, len));
    if (!name_fits(name, not_removed_from_ignores))
        return 1;
    if (remove_from_ignore_list(name.c_str()) == -1)
        print_command_reply(c_red1, formatted_reply(not_ignoring, name, 99));
    else
        print_command_reply(c_green1, formatted_reply(removed_from_ignores, name, 99));
    return 1;
}

int command_filter(char *text, int len)
{
    // The whole rest of the line is the filter word, so "  buy gold" filters "buy gold", where the
    // ignore command would take "buy".
    const std::string word = skip_blanks(command_text(text, len));
    if (!word_fits(word, FILTER_ADD_MAX, not_added_to_filter))
        return 1;
    const int result = add_to_filter_list(word.c_str(), 1, static_cast<char>(save_ignores));
    // The word is handed on in full; only the printed reply is cut at 99 characters, which a word
    // of up to 254 can exceed.
    if (result == -1)
        print_command_reply(c_red1, formatted_reply(already_filtering, word, 99));
    else if (result == -2)
        print_command_reply(c_red1, filter_list_full);
    else
        print_command_reply(c_green1, formatted_reply(added_to_filters, word, 99));
    return 1;
}

int command_unfilter(char *text, int len)
{
    const std::string word = skip_blanks(command_text(text, len));
    if (!word_fits(word, FILTER_REMOVE_MAX, not_removed_from_filter))
        return 1;
    const int removed = remove_from_filter_list(word.c_str());
    if (removed == -1)
        print_command_reply(c_red1, formatted_reply(not_filtering, word, 99));
    else if (removed == 2)   // a word of the shipped list: gone for this run only
        print_command_reply(c_green1, formatted_reply(removed_shipped_filter, word, 159));
    else
        print_command_reply(c_green1, formatted_reply(removed_from_filter, word, 99));
    return 1;
}

int command_glinfo(char *, int)
{
    const std::string renderer = gl_text(GL_RENDERER);
    // The renderer is asked first as a test: without it the failure is logged and none of the
    // other texts is queried.
    if (renderer.empty()) {
        print_gl_errors(__FILE__, __LINE__);
        log_error(__FILE__, __LINE__, "glGetString() returned NULL for GL_RENDERER=0x%x", 0x1F01);
        print_command_reply(c_red2, "Error getting glinfo");
        return 1;
    }
    print_command_reply(c_red2, std::string(video_card_str) + ": " + renderer);
    print_command_reply(c_yellow3, std::string(video_vendor_str) + ": " + gl_text(GL_VENDOR));
    print_command_reply(c_yellow2, std::string(opengl_version_str) + ": " + gl_text(GL_VERSION));
    const char *context = gl_context_version_string();
    print_command_reply(c_yellow2, std::string(context_version_str) + ": " + (context != nullptr ? context : ""));
    char *extensions = get_extensions_string();
    print_command_reply(c_grey1, std::string(supported_extensions_str) + ": " + (extensions != nullptr ? extensions : ""));
    // The extension text is a heap block to be released here; the reply line has its own copy, and
    // free accepts null.
    std::free(extensions);
    return 1;
}

int command_show_res(char *, int)
{
    char line[100];
    safe_snprintf(line, sizeof line, "%s %dx%d", show_res_str, window_width, window_height);
    print_command_reply(c_yellow1, line);
    return 1;
}

int command_set_res(char *text, int len)
{
    const std::string arg = command_text(text, len);
    char *end = nullptr;
    // strtol leaves end after the width, and the second call skips the white space there: " 800
    // 600" gives 800 and 600. In "800x600" the second call meets the "x" and gives 0, which is
    // refused, as is text without digits.
    const long width = std::strtol(arg.c_str(), &end, 10);
    const long height = std::strtol(end, nullptr, 10);
    // The range is tested on the long values, before the casts to int could lose anything.
    if (width > 0 && height > 0 && width <= 65535 && height <= 65535) {
        set_client_window_size(static_cast<int>(width), static_cast<int>(height));
        print_command_reply(c_yellow1, set_res_str);
    } else {
        print_command_reply(c_red1, um_invalid_command_str);
    }
    return 1;
}

int command_save_res(char *, int)
{
    // Takes the size the window has at this moment; text after the command word is ignored.
    set_user_defined_video_mode(window_width, window_height);
    print_command_reply(c_yellow1, save_res_str);
    return 1;
}

int command_reset_res(char *, int)
{
    restore_starting_video_mode();
    print_command_reply(c_yellow1, reset_res_str);
    return 1;
}

