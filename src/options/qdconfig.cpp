// options/qdconfig.cpp: option records and lookups, values by name (qd.ini, command line, console), the
// rewrite of qd.ini, the setters by name, the plain handlers, the scale values and the checks that settle
// the options at start-up.
#include "options/qdconfig.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "core/asc.h"
#include "core/command_line.h"
#include "core/misc.h"
#include "core/player_files.h"
#include "core/print_sink.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "options/translate.h"

// Keeps a table of named options, each tied to a program variable and a handler, and moves values
// between that table and text. Text from qd.ini or the command line enters through check_var,
// which finds the record, cuts out the value and passes it to apply_value, where the option's type
// picks the handler that changes the variable. A multi-select value whose choice is not registered
// yet waits in a queue until check_deferred_options runs. The saved flag of a record decides
// whether its line is rewritten when qd.ini is written. Options must be registered before text is
// read, because a lookup finds nothing else.
var_struct our_vars;
// While non-zero, a multi-select value that matches no present choice is queued instead of
// refused. check_deferred_options sets it to 0 once the queue is worked off.
int do_defer = 1;
int options_set = 0;
// read_qd_ini_stream raises this flag and the next one while it applies lines and lowers both
// before it emits qd_ini_read, so code that runs in between can tell that more values may follow.
int delay_poor_man = 0;
int delay_update_highdpi_auto_scaling = 0;
int poor_man = 0;
int rotate_chat_log_config_var = 0;

float ui_scale = 1.0f;
float local_ui_scale = 1.0f;
float name_font_local_scale = 1.0f;
float chat_font_local_scale = 1.0f;
float local_minimap_size_coefficient = 0.7f;
float qdconf_custom_scale = 1.0f;
int local_encyclopedia_font = 0;
int disable_auto_highdpi_scale = 0;

namespace {

// 1 when the option has a widget that was brought up to date.
int update_option_widget(option_var *option, int what)
{
    // Stays 0 when no listener is connected or none writes to it, so a missing widget reads as
    // "not updated".
    int updated = 0;
    option_widget_outdated.emit(option, what, &updated);
    return updated;
}

} // namespace

// Emitted at the end of each pass over an ini stream, after the file is closed and the delay flags
// are down again.
quenvar_dovri::event_signal<> qd_ini_read;

// Carries the record, one of the OPTION_WIDGET_ codes and an int through which a listener reports
// that it updated a widget.
quenvar_dovri::event_signal<option_var *, int, int *> option_widget_outdated;

namespace {

// qd.ini is read and rewritten in pieces of at most this many characters.
constexpr int INI_PIECE_SIZE = 256;
constexpr size_t switch_buffer_size = 200;

// A multi-select value waiting for its choice: the record's position in our_vars.list, the number
// from the text, and the text in parentheses if there was one. The position is kept instead of a
// pointer, and record() checks it again when the queue is worked off.
struct deferred_value {
    int option;
    int index;
    std::optional<std::string> value;
};
// Filled by check_multi_select in reading order and applied in that order, so when an option was
// queued twice the later entry has the last word.
std::vector<deferred_value> defers;

bool is_bool_type(int type) { return type == OPT_BOOL || type == OPT_BOOL_INI; }
bool is_int_type(int type) { return type == OPT_INT || type == OPT_INT_F || type == OPT_INT_INI; }
bool is_float_type(int type) { return type == OPT_FLOAT || type == OPT_FLOAT_F; }
bool is_multi_type(int type) { return type == OPT_MULTI || type == OPT_MULTI_H; }
bool is_string_type(int type) { return type == OPT_STRING || type == OPT_PASSWORD || type == OPT_STRING_INI; }

// A name ends at the first blank or "=", or at the end of the text: "video_mode= 3" gives 10.
// Callers can therefore pass a whole line where a name is expected.
size_t key_length(const char *key)
{
    return strcspn(key, " =");
}

// The command-line word being read, so that an unknown switch is reported by its position.
int switch_word = -1;

// Holds the word's position for one pass of the command-line loop and resets it on every way out,
// a `continue` included. Copying is disabled because the copy's destructor would reset the
// position too early.
struct switch_word_scope {
    explicit switch_word_scope(int word) { switch_word = word; }
    ~switch_word_scope() { switch_word = -1; }
    switch_word_scope(const switch_word_scope &) = delete;
    switch_word_scope &operator=(const switch_word_scope &) = delete;
};

// A name is shown only where it ends at "=": a switch without one may be a password glued to it or given
// after a mistyped name, so it is named by its place on the command line.
void log_unknown_option(const char *text, int source)
{
    const size_t len = key_length(text);
    // Lines from qd.ini and names from inside the program are shown in full up to the name's end;
    // the "=" test matters for command-line text alone.
    const bool from_command_line = source == COMMAND_LINE_SHORT_VAR || source == COMMAND_LINE_LONG_VAR;
    if (!from_command_line || text[len] == '=')
        log_warning(__FILE__, __LINE__, "Can't find var '%.*s', type %d", static_cast<int>(len), text, source);
    else if (switch_word > 0)
        log_warning(__FILE__, __LINE__, "Can't find var of command-line word %d, type %d", switch_word, source);
    else
        log_warning(__FILE__, __LINE__, "Can't find var given on the command line, type %d", source);
}

// Reads a decimal int the way atoi does, but clamps instead of overflowing. False when no digit.
bool parse_int(const char *text, long *out)
{
    errno = 0;
    char *end = nullptr;
    long v = strtol(text, &end, 10);
    // strtol leaves `end` at the start when it found no number. That is the one case reported as
    // failure; "12abc" still reads as 12.
    if (end == text)
        return false;
    // Where long is wider than int, strtol can return more than an int holds, so 99999999999
    // becomes 2147483647 here instead of being cut to unrelated low bits.
    if (v > INT_MAX)
        v = INT_MAX;
    if (v < INT_MIN)
        v = INT_MIN;
    *out = v;
    return true;
}

// Text without a number counts as 0, so a bool option given a word such as "yes" is read as off.
int text_to_int(const char *text)
{
    long v = 0;
    return parse_int(text, &v) ? static_cast<int>(v) : 0;
}

// atof's reading; values beyond a float clamp to its range and a NaN is refused.
bool text_to_float(const char *text, float *out)
{
    // Text that holds no number gives 0, which is accepted as a value.
    double d = strtod(text, nullptr);
    if (std::isnan(d))
        return false;
    // This also catches infinity: both "inf" and "1e50" end as FLT_MAX. Converting a double
    // outside float's range would otherwise have no defined result.
    if (d > FLT_MAX)
        d = FLT_MAX;
    if (d < -FLT_MAX)
        d = -FLT_MAX;
    *out = static_cast<float>(d);
    return true;
}

void print_server_line(uint8_t colour, const char *text)
{
    print_to_player(colour, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text), -1);
}

// Answers null for a position outside the list, so the -1 of a failed find_option can be passed
// straight in.
option_var *record(int index)
{
    if (index < 0 || index >= static_cast<int>(our_vars.list.size()))
        return nullptr;
    return our_vars.list[index].get();
}

option_var *find_multi(const char *name)
{
    option_var *o = find_option_record(name, INI_FILE_VAR);
    if (!o)
        log_error(__FILE__, __LINE__, "Can't find var '%s', type 'INI_FILE_VAR'", name ? name : "");
    return o;
}

void append_choice(option_var &o, const char *label, const char *value)
{
    try {
        // The room is made before the choice is added, so running out of memory loses this one
        // choice and leaves the earlier ones as they were.
        o.items.reserve(o.items.size() + 1);
        // A null label is stored as empty text, while a null value stays null and marks a choice
        // that can be picked by its number alone.
        o.items.push_back({label ? label : "", value});
    } catch (const std::bad_alloc &) {
        log_error(__FILE__, __LINE__, "Failed to reallocate elements for variable '%s'", o.name);
    }
}

// Appends a record with the fields that all option types share and returns it so that add_var can
// set the limits. The reference stays good while the list grows, because the list holds pointers
// and the record itself does not move.
option_var &new_record(option_type type, const char *name, const char *short_name, void *var, option_func func,
                       float def, int tab)
{
    auto o = std::make_unique<option_var>();
    o->type = type;
    o->name = name;
    // Both lengths are stored once so that find_option can rule out most records without comparing
    // text.
    o->name_len = static_cast<int32_t>(strlen(name));
    o->short_name = short_name ? short_name : "";
    o->short_name_len = static_cast<int32_t>(strlen(o->short_name));
    o->func = func;
    o->var = var;
    o->default_val = def;
    // Starts as the default and is replaced when a value is applied from text, so it later tells
    // what the option began with.
    o->initial_val = def;
    o->tab_id = tab;
    our_vars.list.push_back(std::move(o));
    our_vars.count = static_cast<int32_t>(our_vars.list.size());
    return *our_vars.list.back();
}

// Last step of each add_var: it puts the default into the variable directly, without calling the
// handler, and registers the display texts. It needs the type and the name to be set already.
void finish_record(option_var &o, float def, const char *short_desc, const char *long_desc)
{
    switch (o.type) {
    case OPT_STRING:
    case OPT_PASSWORD:
    case OPT_STRING_INI:
        // For text options the default number is the size of the variable's buffer. It later
        // limits what the string handler may write and what option_line reads.
        o.len = static_cast<int32_t>(def); // the variable keeps its initial text
        break;
    case OPT_FLOAT:
    case OPT_FLOAT_F:
        // A numeric option may be registered without a variable; the default is then kept in the
        // record alone.
        if (o.var)
            *static_cast<float *>(o.var) = def;
        break;
    default:
        if (o.var)
            *static_cast<int *>(o.var) = static_cast<int>(def);
        break;
    }
    add_options_distringid(o.name, o.texts.display_name, o.texts.description, short_desc ? short_desc : "",
                           long_desc ? long_desc : "");
}

// The value part of a name-and-value text: after the name, blanks and "=", up to the line's end.
bool extract_value(const char *p, const option_var &o, std::string *value)
{
    while (*p == ' ' || *p == '=')
        ++p;
    // A name without a value fails here, so check_var answers -1 and the option keeps its current
    // value.
    if (*p == '\0' || *p == '\r' || *p == '\n')
        return false;
    // Quoted text keeps its blanks and ends at the next quote. An empty pair of quotes is a valid
    // value, which is how a text option gets emptied.
    if (*p == '"') {
        ++p;
        size_t n = strcspn(p, "\"\r\n");
        // A missing closing quote is reported to the player, but the text up to the line's end is
        // still used.
        if (p[n] == '\r' || p[n] == '\n') {
            char msg[200];
            safe_snprintf(msg, sizeof(msg), "Reached newline without an ending \" in %s", o.name);
            print_server_line(c_red2, msg);
        }
        value->assign(p, n);
        return true;
    }
    size_t n = strcspn(p, "\r\n");
    // Trailing blanks of an unquoted value are dropped, so "12 " followed by a line end gives
    // "12".
    while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\t'))
        --n;
    value->assign(p, n);
    return true;
}

// Hands an already extracted value to the handler that fits the option's type. It answers 1 when
// the value was accepted and -1 when it was refused; for a multi-select option, accepted can also
// mean queued.
int apply_value(int index, const std::string &value, int source)
{
    option_var &o = *our_vars.list[index];
    // A value from qd.ini matches its line, so nothing needs writing, while one set in the game
    // has to be written. Command-line values leave the flag as it was.
    if (source == INI_FILE_VAR)
        o.saved = 1;
    else if (source == IN_GAME_VAR)
        o.saved = 0;
    const char *v = value.c_str();
    switch (o.type) {
    case OPT_BOOL_INI:
        // Undoes the mark set above, so an option of this kind is rewritten with its current value
        // even when it was just read from the file. The other two _INI types do the same.
        o.saved = 0;
        [[fallthrough]];
    case OPT_BOOL: {
        int *var = static_cast<int *>(o.var);
        int number = text_to_int(v);
        // "!" asks for the opposite of the current state; otherwise any number above 0 means on.
        int state = (v[0] == '!') ? !*var : (number > 0 ? 1 : 0);
        // A bool handler gets no value, it flips the variable as change_var does. Calling it when
        // the state already fits would switch the option the wrong way.
        if (state != *var)
            call_option_bool_handler(&o);
        o.initial_val = static_cast<float>(v[0] == '!' ? state : number);
        return 1;
    }
    case OPT_STRING_INI:
        o.saved = 0;
        [[fallthrough]];
    case OPT_STRING:
    case OPT_PASSWORD:
        call_option_string_handler(&o, v);
        return 1;
    case OPT_FLOAT:
    case OPT_FLOAT_F: {
        float f = 0.0f;
        if (!text_to_float(v, &f))
            return -1;
        // Limits are applied before the handler sees the number, so a hand-edited file cannot push
        // the variable outside the option's range.
        f = clamp_float_option(o, f);
        call_option_float_handler(&o, &f);
        o.initial_val = f;
        return 1;
    }
    case OPT_INT_INI:
        o.saved = 0;
        [[fallthrough]];
    case OPT_INT:
    case OPT_INT_F: {
        // With limits 1 and 10, a text of "50" reaches the handler as 10, and 10 is also what
        // initial_val records.
        int n = clamp_int_option(o, text_to_int(v));
        call_option_int_handler(&o, n);
        o.initial_val = static_cast<float>(n);
        return 1;
    }
    case OPT_MULTI:
    case OPT_MULTI_H:
        return check_multi_select(v, index);
    default:
        return -1;
    }
}

// The choice a multi-select value names: the index when its choice carries the value, else the first
// choice with that value; without a value, the index when it exists. -1 when none.
int resolve_choice(const option_var &o, int index, const std::optional<std::string> &value)
{
    // The text of a choice outranks its number, since positions can shift when the list of choices
    // changes. With choices a, b and c, "0(c)" finds "a" at 0, scans on and answers 2. A text that
    // matches nothing gives -1 even if the number exists.
    if (value) {
        if (index >= 0 && static_cast<uint32_t>(index) < o.count() && o.items[index].value &&
            *value == o.items[index].value)
            return index;
        for (uint32_t i = 0; i < o.count(); ++i)
            if (o.items[i].value && *value == o.items[i].value)
                return static_cast<int>(i);
        return -1;
    }
    return (index >= 0 && static_cast<uint32_t>(index) < o.count()) ? index : -1;
}

void log_missing_choice(const option_var &o, int index, const std::optional<std::string> &value)
{
    if (value)
        log_error(__FILE__, __LINE__, "Failed to find value '%s' in multiselect option '%s'", value->c_str(),
                  o.name);
    else
        log_error(__FILE__, __LINE__, "Failed to find index %d in multiselect option '%s'", index, o.name);
}

// fgets stops at a line end or after 255 characters, so a longer line arrives in several pieces
// that the caller sees one by one.
bool read_piece(FILE *file, char *buffer)
{
    return fgets(buffer, INI_PIECE_SIZE, file) != nullptr;
}

// Has to run directly after the failed call, because the reason it prints comes from errno.
void log_file_error(const char *name)
{
    log_error(__FILE__, __LINE__, "%s: %s \"%s\": %s\n", reg_error_str, cant_open_file, name, strerror(errno));
}

// Applies each piece that starts with "#" and skips the rest as comments or foreign text. It takes
// over the file and closes it, so the caller must not use it afterwards.
int read_qd_ini_stream(FILE *file)
{
    char piece[INI_PIECE_SIZE];
    delay_poor_man = 1;
    delay_update_highdpi_auto_scaling = 1;
    while (read_piece(file, piece))
        if (piece[0] == '#')
            check_var(piece + 1, INI_FILE_VAR);
    delay_poor_man = 0;
    delay_update_highdpi_auto_scaling = 0;
    fclose(file);
    // Comes after the flags are lowered, so listeners can do the work that was held back during
    // the reading.
    qd_ini_read.emit();
    return 1;
}

// Options for which option_line writes an empty pair of quotes instead of the text. The name is
// tested as well, because "password" may be registered as an ordinary string.
bool writes_no_value(const option_var &o)
{
    return o.type == OPT_PASSWORD || (is_string_type(o.type) && strcmp(o.name, "password") == 0);
}

// The file read_qd_ini read: the configuration folder's qd.ini, or the data folder's on a first start. The
// rewrite starts from it, so the options and foreign lines shipped in the data folder survive the first exit.
std::string ini_read_path;

// Every line of a text with its line end, byte for byte.
std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    lines.reserve(300);
    for (size_t at = 0; at < text.size();) {
        const size_t newline = text.find('\n', at);
        // A last line without a line end runs to the end of the text and is kept as it is, so
        // joining all the lines gives the input back.
        const size_t end = newline == std::string::npos ? text.size() : newline + 1;
        lines.emplace_back(text, at, end - at);
        at = end;
    }
    return lines;
}

// Every line of the file with its line end, byte for byte (a NUL or a line of any length stays as it was).
std::vector<std::string> read_old_lines(const char *path)
{
    std::vector<std::string> lines;
    FILE *file = fopen(path, "rb");
    // A file that cannot be opened gives no lines, and the rewrite then builds the contents from
    // the unsaved options alone.
    if (!file) {
        log_file_error(path);
        return lines;
    }
    std::string text;
    char block[4096];
    size_t n;
    while ((n = fread(block, 1, sizeof(block), file)) > 0)
        text.append(block, n);
    fclose(file);
    return lines_of(text);
}

// The line write_var writes for an option, with its line end; empty for a type that writes none.
std::string option_line(const option_var &o)
{
    char line[INI_PIECE_SIZE * 2];
    switch (o.type) {
    case OPT_BOOL:
    case OPT_BOOL_INI:
    case OPT_INT:
    case OPT_INT_F:
    case OPT_INT_INI:
        // The name, "=", a blank and the value: the same form that check_var takes apart when the
        // file is read again.
        safe_snprintf(line, sizeof(line), "#%s= %d\n", o.name, *static_cast<int *>(o.var));
        return line;
    case OPT_FLOAT:
    case OPT_FLOAT_F:
        // %g gives up to six significant digits, so a float 0.7 is written as 0.7 and not as
        // 0.699999988.
        safe_snprintf(line, sizeof(line), "#%s= %g\n", o.name, static_cast<double>(*static_cast<float *>(o.var)));
        return line;
    case OPT_STRING:
    case OPT_STRING_INI:
    case OPT_PASSWORD: {
        if (writes_no_value(o))
            return std::string("#") + o.name + "= \"\"\n";
        const char *text = static_cast<const char *>(o.var);
        // The length is bounded by the buffer size, so a text that fills its buffer without a
        // terminator is not read past the end.
        return std::string("#") + o.name + "= \"" + std::string(text, strnlen(text, o.len)) + "\"\n";
    }
    case OPT_MULTI:
    case OPT_MULTI_H: {
        const int index = *static_cast<int *>(o.var);
        // Writes the number and the choice's value, such as "2(abc)", so that resolve_choice can
        // find the choice again after its position has changed. A choice without a value gets the
        // bare number.
        if (index >= 0 && static_cast<uint32_t>(index) < o.count() && o.items[index].value)
            return std::string("#") + o.name + "= " + std::to_string(index) + "(" + o.items[index].value + ")\n";
        return std::string("#") + o.name + "= " + std::to_string(index) + "\n";
    }
    default:
        return std::string();
    }
}

// Appends an option's line and marks it saved.
void append_option(std::string &out, int index)
{
    // The flag set below is provisional while a file is being written: write_qd_ini_file puts the
    // old flags back if the new contents cannot be stored.
    option_var &o = *our_vars.list[index];
    const std::string line = option_line(o);
    if (line.empty())
        return;
    out += line;
    o.saved = 1;
}

// The new contents: the old lines in order with every unsaved option rewritten in place, then the
// options that had no line, each after an empty line.
std::string rewritten_ini(const std::vector<std::string> &lines)
{
    const int n = static_cast<int>(our_vars.list.size());
    // Marks the records whose line is already in the output, by position in our_vars.list.
    std::vector<char> written(n, 0);
    std::string out;
    std::string last_copied;
    // Only a line repeated right after itself is dropped, so runs of empty lines shrink to one.
    for (const std::string &line : lines) {
        // A "#" line that names no registered option gives -1 and is treated as foreign text, so
        // it survives the rewrite.
        int index = line[0] == '#' ? find_option(line.c_str() + 1, INI_FILE_VAR) : -1;
        if (index >= 0) {
            // A second line for the same option is dropped, which leaves one line per name.
            if (written[index])
                continue;
            // A password line is rewritten even when current, so no secret stays in the file.
            if (our_vars.list[index]->saved && !writes_no_value(*our_vars.list[index]))
                out += line;
            else
                append_option(out, index);
            written[index] = 1;
        } else if (line[0] == '#' || line != last_copied) {
            out += line;
        } else {
            continue;
        }
        last_copied = line;
    }
    for (int i = 0; i < n; ++i) {
        option_var &o = *our_vars.list[i];
        // Saved options without a line are left out, so an option still at its default does not
        // get added to the file.
        if (o.saved || written[i])
            continue;
        // find_option answers the first record of a name. If that one already has its line, this
        // record is a second registration of it and must not add another.
        int first = find_option(o.name, INI_FILE_VAR);
        if (first >= 0 && written[first])
            continue;
        // The last old line may lack its line end; the option must not be glued to it.
        if (!out.empty() && out.back() != '\n')
            out += '\n';
        out += '\n';
        append_option(out, i);
        written[i] = 1;
    }
    return out;
}

bool all_options_saved()
{
    for (const auto &o : our_vars.list)
        if (!o->saved)
            return false;
    return true;
}

// A name registered twice is one option: when one record is unsaved, so is every other.
void unsave_duplicates()
{
    // rewritten_ini matches a line to the first record of its name and looks at that record's
    // flag. Without this step, a change noted on a later record would leave the old line in place.
    const int n = static_cast<int>(our_vars.list.size());
    for (int i = 0; i < n; ++i) {
        if (our_vars.list[i]->saved)
            continue;
        for (int j = 0; j < n; ++j)
            if (j != i && strcmp(our_vars.list[j]->name, our_vars.list[i]->name) == 0)
                our_vars.list[j]->saved = 0;
    }
}

int write_qd_ini_file(const char *source, const char *target)
{
    // With nothing to write, this counts as success and the file is not touched.
    if (all_options_saved())
        return 1;
    unsave_duplicates();
    const int n = static_cast<int>(our_vars.list.size());
    // The saved flags change only once the new file is in place, so a failed write is tried again.
    std::vector<int32_t> saved_before(n);
    for (int i = 0; i < n; ++i)
        saved_before[i] = our_vars.list[i]->saved;
    // The old file is read completely before the target is replaced, so both paths may name the
    // same file.
    const std::string contents = rewritten_ini(read_old_lines(source));
    if (replace_file_contents(target, contents.data(), contents.size()) != 0) {
        log_file_error(target);
        for (int i = 0; i < n; ++i)
            our_vars.list[i]->saved = saved_before[i];
        return 0;
    }
    return 1;
}

std::string config_path()
{
    return std::string(get_path_config()) + ini_filename;
}

} // namespace

// ---- limits of values from outside ----

int clamp_int_option(const option_var &o, int v)
{
    // Types without limits keep the full int range, and so does an OPT_INT_F that lacks one of its
    // two functions. Those functions are asked on each call, so such limits can move while the
    // program runs.
    int lo = INT_MIN, hi = INT_MAX;
    if (o.type == OPT_INT) {
        lo = o.min_i;
        hi = o.max_i;
    } else if (o.type == OPT_INT_F && o.min_func_i && o.max_func_i) {
        lo = o.min_func_i();
        hi = o.max_func_i();
    }
    // Limits in the wrong order, such as 5 and 3, describe no range, and the value passes
    // unchanged.
    if (lo > hi)
        return v;
    return v < lo ? lo : (v > hi ? hi : v);
}

float clamp_float_option(const option_var &o, float v)
{
    float lo = -FLT_MAX, hi = FLT_MAX;
    if (o.type == OPT_FLOAT) {
        lo = o.min_f;
        hi = o.max_f;
    } else if (o.type == OPT_FLOAT_F && o.min_func_f && o.max_func_f) {
        lo = o.min_func_f();
        hi = o.max_func_f();
    }
    // Written as a negation so that a NaN limit, which fails every comparison, also lets the value
    // through.
    if (!(lo <= hi))
        return v;
    return v < lo ? lo : (v > hi ? hi : v);
}

// ---- records and registration ----

int find_option(const char *key, int kind)
{
    // Searches the short names for COMMAND_LINE_SHORT_VAR and the full names for every other kind.
    // Case matters, and when a name is registered twice the first record wins.
    if (!key)
        return -1;
    const size_t len = key_length(key);
    for (size_t i = 0; i < our_vars.list.size(); ++i) {
        const option_var &o = *our_vars.list[i];
        const char *name = kind == COMMAND_LINE_SHORT_VAR ? o.short_name : o.name;
        const size_t name_len = kind == COMMAND_LINE_SHORT_VAR ? o.short_name_len : o.name_len;
        // Comparing the lengths first keeps a name from matching a longer one that merely starts
        // with it, such as "ui_font" and "ui_font_x".
        if (name_len == len && strncmp(name, key, len) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// Compares addresses, not contents, for callers that hold the variable but not the option's name.
int find_option_by_var(const void *var)
{
    if (!var)
        return -1;
    for (size_t i = 0; i < our_vars.list.size(); ++i)
        if (our_vars.list[i]->var == var)
            return static_cast<int>(i);
    return -1;
}

option_var *find_option_record(const char *key, int kind)
{
    return record(find_option(key, kind));
}

// The plain form stores no limits. The other overloads differ in what they put into the record
// between new_record and finish_record.
void add_var(option_type type, const char *name, const char *short_name, void *var, option_func func, float def,
             const char *short_desc, const char *long_desc, int tab)
{
    option_var &o = new_record(type, name, short_name, var, func, def, tab);
    finish_record(o, def, short_desc, long_desc);
}

// These limits are read by clamp_float_option for OPT_FLOAT.
void add_var(option_type type, const char *name, const char *short_name, void *var, option_func func, float def,
             const char *short_desc, const char *long_desc, int tab, double min, double max, double step)
{
    option_var &o = new_record(type, name, short_name, var, func, def, tab);
    o.min_f = static_cast<float>(min);
    o.max_f = static_cast<float>(max);
    o.interval = static_cast<float>(step);
    finish_record(o, def, short_desc, long_desc);
}

void add_var(option_type type, const char *name, const char *short_name, void *var, option_func func, float def,
             const char *short_desc, const char *long_desc, int tab, int min, int max)
{
    option_var &o = new_record(type, name, short_name, var, func, def, tab);
    o.min_i = min;
    o.max_i = max;
    finish_record(o, def, short_desc, long_desc);
}

// Takes functions instead of fixed numbers, for an OPT_FLOAT_F whose range depends on something
// that changes at run time.
void add_var(option_type type, const char *name, const char *short_name, void *var, option_func func, float def,
             const char *short_desc, const char *long_desc, int tab, float (*min)(), float (*max)(), double step)
{
    option_var &o = new_record(type, name, short_name, var, func, def, tab);
    o.min_func_f = min;
    o.max_func_f = max;
    o.interval = static_cast<float>(step);
    finish_record(o, def, short_desc, long_desc);
}

void add_var(option_type type, const char *name, const char *short_name, void *var, option_func func, float def,
             const char *short_desc, const char *long_desc, int tab, int (*min)(), int (*max)())
{
    option_var &o = new_record(type, name, short_name, var, func, def, tab);
    o.min_func_i = min;
    o.max_func_i = max;
    finish_record(o, def, short_desc, long_desc);
}

// Choices given as labels have no value text, so qd.ini stores and finds them by number alone.
// Changing the order of the labels changes what an existing file selects.
void add_var(option_type type, const char *name, const char *short_name, void *var, option_func func, float def,
             const char *short_desc, const char *long_desc, int tab, std::initializer_list<const char *> labels)
{
    option_var &o = new_record(type, name, short_name, var, func, def, tab);
    for (const char *label : labels)
        append_choice(o, label, nullptr);
    finish_record(o, def, short_desc, long_desc);
}

// Adds one choice to an option registered earlier. A queued value that names this choice takes
// effect when check_deferred_options runs, not here.
void add_multi_option_with_id(const char *name, const char *label, const char *value, int add_button)
{
    option_var *o = find_multi(name);
    if (!o)
        return;
    append_choice(*o, label, value);
    if (add_button)
        update_option_widget(o, OPTION_WIDGET_ADD_CHOICE);
}

void clear_multiselect_var(const char *name)
{
    option_var *o = find_multi(name);
    if (!o || o->items.empty())
        return;
    // The option's variable is not changed, so its number refers to the choices that are filled in
    // next.
    o->items.clear(); // the capacity is kept for the next fill
    update_option_widget(o, OPTION_WIDGET_CLEAR);
}

// An unknown option or a number outside the choices changes nothing. Otherwise the option is
// marked for writing, even if the number is the one already set.
void set_multiselect_var(const char *name, int index, int update_widget)
{
    option_var *o = find_multi(name);
    if (!o || index < 0 || static_cast<uint32_t>(index) >= o->count())
        return;
    call_option_int_handler(o, index);
    o->saved = 0;
    if (update_widget)
        update_option_widget(o, OPTION_WIDGET_VALUE);
}

const char *get_option_description(const char *name, int kind)
{
    option_var *o = find_option_record(name, kind);
    if (!o) {
        log_error(__FILE__, __LINE__, "Can't find var '%s', type %d", name ? name : "", kind);
        return nullptr;
    }
    return o->description();
}

int set_var_unsaved(const char *name, int kind)
{
    option_var *o = find_option_record(name, kind);
    if (!o) {
        log_error(__FILE__, __LINE__, "Can't find var '%s', type %d", name ? name : "", kind);
        return 0;
    }
    // Makes the next write of qd.ini replace this option's line, or add one if there is none.
    o->saved = 0;
    return 1;
}

// Destroys all records, so pointers and references obtained from the lookups must not be used
// afterwards.
void free_vars()
{
    our_vars.list.clear();
    our_vars.count = 0;
}

// ---- handler calls ----

void call_option_bool_handler(option_var *option)
{
    // The handler is a variant: if it holds another kind of function or a null one, nothing is
    // called and the variable keeps its value. The next three functions work the same way.
    if (auto f = std::get_if<option_bool_func>(&option->func); f && *f)
        (*f)(static_cast<int *>(option->var));
}

void call_option_int_handler(option_var *option, int value)
{
    if (auto f = std::get_if<option_int_func>(&option->func); f && *f)
        (*f)(static_cast<int *>(option->var), value);
}

void call_option_float_handler(option_var *option, const float *value)
{
    if (auto f = std::get_if<option_float_func>(&option->func); f && *f)
        (*f)(static_cast<float *>(option->var), value);
}

void call_option_string_handler(option_var *option, const char *value)
{
    // option->len is the buffer size that finish_record took from the default, and it tells the
    // handler how much it may write.
    if (auto f = std::get_if<option_string_func>(&option->func); f && *f)
        (*f)(static_cast<char *>(option->var), value, option->len);
}

// ---- values by name ----

int check_var(const char *text, int source)
{
    if (!text)
        return -1;
    int index = find_option(text, source);
    if (index < 0) {
        log_unknown_option(text, source);
        return -1;
    }
    option_var &o = *our_vars.list[index];
    // Set before the value is looked at, so an option that was named without a usable value counts
    // as set too.
    o.explicitly_set = 1;
    // The length skipped must belong to the kind of name that matched; with the other one, the
    // value would start in the wrong place.
    const char *p = text + (source == COMMAND_LINE_SHORT_VAR ? o.short_name_len : o.name_len);
    std::string value;
    if (!extract_value(p, o, &value))
        return -1;
    return apply_value(index, value, source);
}

// Reads "2" or "2(abc)" and selects that choice. The answer 1 means selected or, while do_defer is
// set, queued for later.
int check_multi_select(const char *value, int option_index)
{
    option_var *o = record(option_index);
    if (!o || !value)
        return -1;
    char *end = nullptr;
    long number = strtol(value, &end, 10);
    if (end == value)
        return -1;
    if (number > INT_MAX)
        number = INT_MAX;
    const int index = number < INT_MIN ? INT_MIN : static_cast<int>(number);
    // No choice has a negative number, so this is refused at once instead of being queued.
    if (index < 0) {
        log_error(__FILE__, __LINE__, "Invalid value %d for '%s'", index, o->name);
        return -1;
    }
    // "3" leaves this unset and the number decides, while "3()" sets it to an empty text that a
    // choice's value must equal.
    std::optional<std::string> choice;
    const char *p = end;
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p == '(') {
        ++p;
        // A missing closing parenthesis is tolerated: the text then runs to the line's end, and at
        // most 255 characters of it are kept.
        size_t n = strcspn(p, "\r\n)");
        choice.emplace(p, n < 255 ? n : 255);
    }
    int taken = resolve_choice(*o, index, choice);
    if (taken >= 0) {
        call_option_int_handler(o, taken);
        o->initial_val = static_cast<float>(taken);
        return 1;
    }
    // Once the deferred check has run, no later pass would pick the value up, so a missing choice
    // is an error here.
    if (!do_defer) {
        log_missing_choice(*o, index, choice);
        return -1;
    }
    try {
        if (defers.size() == defers.capacity())
            defers.reserve(defers.size() + 8);
        defers.push_back({option_index, index, choice});
    } catch (const std::bad_alloc &) {
        return -1;
    }
    return 1;
}

int read_qd_ini()
{
    // The configuration folder's file, else the bare name in the data folder (a first start).
    FILE *file = open_file_config_no_local(ini_filename, "rb");
    if (file) {
        ini_read_path = config_path();
    } else {
        // A bare name is opened relative to the current directory.
        file = fopen(ini_filename, "rb");
        ini_read_path = ini_filename;
    }
    if (!file) {
        log_file_error(ini_filename);
        // With no path remembered, write_qd_ini uses the configuration folder's file as both
        // source and target.
        ini_read_path.clear();
        return 0;
    }
    return read_qd_ini_stream(file);
}

// Reads from a file the caller has opened and closes it. The remembered path stays as it is, so
// this does not affect where write_qd_ini starts from.
int read_qd_ini_from(FILE *file)
{
    if (!file)
        return 0;
    return read_qd_ini_stream(file);
}

int write_qd_ini()
{
    const std::string target = config_path();
    // After a first start the source is the shipped file and the target the player's own; at other
    // times they are the same file.
    const std::string source = ini_read_path.empty() ? target : ini_read_path;
    if (!write_qd_ini_file(source.c_str(), target.c_str()))
        return 0;
    // From now on the configuration folder's file holds everything the first one did.
    ini_read_path = target;
    return 1;
}

int write_qd_ini_to(const char *path)
{
    return write_qd_ini_file(path, path);
}

// Does the rewrite on text in memory. It answers 0 and leaves new_contents alone when nothing is
// unsaved. After an answer of 1 the written options already count as saved, so the caller has to
// store the text.
int rewrite_qd_ini_text(const std::string &old_contents, std::string &new_contents)
{
    if (all_options_saved())
        return 0;
    unsave_duplicates();
    new_contents = rewritten_ini(lines_of(old_contents));
    return 1;
}

void read_command_line_into(option_switch_sink sink)
{
    if (sink == nullptr)
        return;
    // Starts at 1 because word 0 is the program's own name.
    for (int i = 1; i < gargc; ++i) {
        const switch_word_scope position(i);
        const char *word = gargv[i];
        if (word[0] != '-')
            continue;
        if (word[1] == '-') {
            // A double-dash switch is passed on by itself, so its value has to be in the same
            // word, after "=".
            sink(word + 2, COMMAND_LINE_LONG_VAR);
            continue;
        }
        char text[switch_buffer_size];
        // A single-dash switch takes the next word as its value unless it holds "=", is the last
        // word or is followed by another switch. "-x" and "5" are passed on as "x 5". A value that
        // begins with "-" therefore needs the "=" form.
        bool alone = std::strchr(word, '=') != nullptr || i + 1 >= gargc || gargv[i + 1][0] == '-';
        if (alone)
            safe_strncpy(text, word, sizeof(text));
        else
            safe_snprintf(text, sizeof(text), "%s %s", word, gargv[i + 1]);
        sink(text + 1, COMMAND_LINE_SHORT_VAR);
    }
}

// Tells whether a word is a password switch or the value that follows one. It finds switches
// through the option table, so it recognises them only after registration.
int command_line_word_is_secret(int index)
{
    if (index < 1 || index >= gargc || gargv == nullptr)
        return 0;
    auto is_password_switch = [](const char *word) {
        if (word[0] != '-')
            return false;
        const bool is_long = word[1] == '-';
        const option_var *o = find_option_record(word + (is_long ? 2 : 1),
                                                 is_long ? COMMAND_LINE_LONG_VAR : COMMAND_LINE_SHORT_VAR);
        return o != nullptr && writes_no_value(*o);
    };
    const char *word = gargv[index];
    if (is_password_switch(word))
        return 1;
    // The word after a bare password switch: read_command_line joins it to a single-dash switch as its
    // value, and after a double-dash one it is the value the player meant all the same.
    const char *before = gargv[index - 1];
    return word[0] != '-' && std::strchr(before, '=') == nullptr && is_password_switch(before) ? 1 : 0;
}

// The wider test: a switch that matches no option may be a mistyped password switch, so it and the
// word after it count as well.
int command_line_word_may_be_secret(int index)
{
    if (index < 1 || index >= gargc || gargv == nullptr)
        return 0;
    if (command_line_word_is_secret(index))
        return 1;
    auto is_unknown_switch = [](const char *word) {
        // Log-level switches are not in the option table, so without this test they would count as
        // unknown.
        if (word[0] != '-' || log_level_of_switch(word) >= 0)
            return false;
        const bool is_long = word[1] == '-';
        return find_option_record(word + (is_long ? 2 : 1), is_long ? COMMAND_LINE_LONG_VAR : COMMAND_LINE_SHORT_VAR) ==
               nullptr;
    };
    const char *word = gargv[index];
    if (is_unknown_switch(word))
        return 1;
    const char *before = gargv[index - 1];
    return word[0] != '-' && std::strchr(before, '=') == nullptr && is_unknown_switch(before) ? 1 : 0;
}

void read_command_line()
{
    read_command_line_into(check_var);
}

void write_var(FILE *file, int option_index)
{
    option_var *o = record(option_index);
    if (!o || !file)
        return;
    const std::string line = option_line(*o);
    if (line.empty())
        return;
    fwrite(line.data(), 1, line.size(), file);
    o->saved = 1;
}

// ---- setters by name ----

int toggle_OPT_BOOL_by_name(const char *name)
{
    option_var *o = find_option_record(name, INI_FILE_VAR);
    if (!o || o->type != OPT_BOOL) {
        fprintf(stderr, "%s(): Invalid OPT_BOOL '%s'\n", "toggle_OPT_BOOL_by_name", name ? name : "");
        return 0;
    }
    // The handler does the flipping, so the variable must not be changed here as well.
    call_option_bool_handler(o);
    o->saved = 0;
    return 1;
}

int set_var_OPT_INT(const char *name, int value)
{
    option_var *o = find_option_record(name, INI_FILE_VAR);
    if (!o || (o->type != OPT_INT && o->type != OPT_INT_F)) {
        log_error(__FILE__, __LINE__, "Can't find var '%s', type 'OPT_INT'", name ? name : "");
        return 0;
    }
    // The number goes to the handler as given; clamp_int_option is applied to values read from
    // text, not here.
    call_option_int_handler(o, value);
    o->saved = 0;
    // Tells whether a widget was updated, not whether the option was set: with no widget the
    // answer is 0 although the value has changed.
    return update_option_widget(o, OPTION_WIDGET_VALUE);
}

void set_var_OPT_BOOL(const char *name, int value)
{
    option_var *o = find_option_record(name, INI_FILE_VAR);
    if (!o || !is_bool_type(o->type)) {
        log_error(__FILE__, __LINE__, "Can't find var '%s', type 'OPT_BOOL'", name ? name : "");
        return;
    }
    int *var = static_cast<int *>(o->var);
    // An option that already has the value keeps its saved flag and its handler is not run.
    if (*var == value)
        return;
    *var = !value;
    // The variable was just set to the opposite of the wanted state so that the flip in the
    // handler lands on it: for 1 it becomes 0 here and the handler makes it 1.
    call_option_bool_handler(o);
    o->saved = 0;
}

void set_var_OPT_FLOAT(const char *name, float value)
{
    option_var *o = find_option_record(name, INI_FILE_VAR);
    if (!o || o->type != OPT_FLOAT) {
        log_error(__FILE__, __LINE__, "Can't find var '%s', type 'OPT_FLOAT'", name ? name : "");
        return;
    }
    call_option_float_handler(o, &value);
    o->saved = 0;
    update_option_widget(o, OPTION_WIDGET_VALUE);
}

void set_var_OPT_MULTI(const char *name, uint32_t index)
{
    option_var *o = find_option_record(name, INI_FILE_VAR);
    if (!o || !is_multi_type(o->type)) {
        log_error(__FILE__, __LINE__, "Can't find var '%s', type 'OPT_MULTI'", name ? name : "");
        return;
    }
    // Checked before the handler runs, so the variable does not end up naming a choice that does
    // not exist.
    if (index >= o->count()) {
        log_error(__FILE__, __LINE__, "Invalid value '%u' for var '%s', type 'OPT_MULTI*' max '%u'", index, o->name,
                  o->count());
        return;
    }
    call_option_int_handler(o, static_cast<int>(index));
    o->saved = 0;
    update_option_widget(o, OPTION_WIDGET_VALUE);
}

// ---- start-up and deferred checks ----

void options_loaded()
{
    // After loading, options count as saved whether or not the file had a line for them, so later
    // changes alone are written. The two _INI types are left out, which keeps them due for
    // writing.
    for (auto &o : our_vars.list)
        if (o->type != OPT_BOOL_INI && o->type != OPT_INT_INI)
            o->saved = 1;
    options_set = 1;
    // When the marker file says rotation is on but the option is off, the option follows the
    // marker. This must come after the loop above, which would otherwise mark the option as saved
    // again.
    if (get_rotate_chat_log() && !rotate_chat_log_config_var) {
        rotate_chat_log_config_var = 1;
        set_var_unsaved("rotate_chat_log", INI_FILE_VAR);
    }
}

// Works off the values that named a missing choice. It belongs after the code that registers the
// choices; a choice still missing now is logged and the option keeps its value.
void check_deferred_options()
{
    for (const deferred_value &d : defers) {
        option_var *o = record(d.option);
        if (!o)
            continue;
        int taken = resolve_choice(*o, d.index, d.value);
        if (taken < 0) {
            log_missing_choice(*o, d.index, d.value);
            continue;
        }
        call_option_int_handler(o, taken);
        o->initial_val = static_cast<float>(taken);
    }
    // Swapping with an empty vector also releases the memory, which clear() would keep.
    std::vector<deferred_value>().swap(defers);
    do_defer = 0;
}

// Runs an option's handler again with the value it already has, for the handler's other effects.
// The saved flag is left alone, and text options are skipped.
void reapply_option(const char *name)
{
    option_var *o = find_option_record(name, IN_GAME_VAR);
    if (!o) {
        log_error(__FILE__, __LINE__, "Can't find var '%s', type 'IN_GAME_VAR'", name ? name : "");
        return;
    }
    if (is_bool_type(o->type)) {
        // The handler flips the variable, so it is flipped beforehand: 1 becomes 0 here and 1
        // again in the handler.
        int *var = static_cast<int *>(o->var);
        *var = !*var;
        call_option_bool_handler(o);
    } else if (is_int_type(o->type) || is_multi_type(o->type)) {
        call_option_int_handler(o, *static_cast<int *>(o->var));
    } else if (is_float_type(o->type)) {
        // A copy is passed so that the handler's new value and the variable it writes to are not
        // the same memory.
        float value = *static_cast<float *>(o->var);
        call_option_float_handler(o, &value);
    }
}

void check_options()
{
    static const char *const names[] = {
        "use_compiled_vertex_array", "use_vertex_buffers", "clouds_shadows", "small_actor_texture_cache",
        "use_eye_candy", "use_point_particles", "use_frame_buffer", "use_shadow_mapping", "shadow_map_size",
        "water_shader_quality", "use_animation_program",
    };
    // The handlers run in the order of the list above; a name that is not registered is logged and
    // passed over.
    for (const char *name : names)
        reapply_option(name);
}

void restore_starting_video_mode()
{
    // initial_val holds the default or the last value applied from text. The setters by name do
    // not change it, so it still gives the starting mode after changes made through them. An
    // unregistered option counts as 0.
    auto initial = [](const char *name) {
        option_var *o = find_option_record(name, INI_FILE_VAR);
        return o ? static_cast<int>(o->initial_val) : 0;
    };
    set_var_OPT_INT("video_width", initial("video_width"));
    set_var_OPT_INT("video_height", initial("video_height"));
    set_var_OPT_MULTI("video_mode", static_cast<uint32_t>(initial("video_mode")));
    set_var_OPT_BOOL("full_screen", initial("full_screen"));
}

void set_user_defined_video_mode(int width, int height)
{
    set_var_OPT_INT("video_width", width);
    set_var_OPT_INT("video_height", height);
    // Choice 0 is selected last, when both sizes are already in place.
    set_var_OPT_MULTI("video_mode", 0);
}

void change_language(const char *new_lang)
{
    option_var *o = find_option_record("language", INI_FILE_VAR);
    if (!o || !o->var) {
        log_error(__FILE__, __LINE__, "Can't find var '%s', type 'OPT_STRING'", "language");
        return;
    }
    char *current = static_cast<char *>(o->var);
    const char *text = new_lang ? new_lang : "";
    // The code becomes a folder name in every language file's path.
    if (!valid_language_code(text)) {
        log_error(__FILE__, __LINE__, "Language code [%s] refused: only letters, digits, '_' and '-'", text);
        return;
    }
    log_debug(__FILE__, __LINE__, "Language changed, was [%s] now [%s]\n", current, text);
    constexpr int language_size = 10; // at most 9 characters
    // A registered buffer size below 10 wins: with a size of 8 at most 7 characters are copied,
    // and a size of 0 or less falls back to 10.
    const int size = (o->len > 0 && o->len < language_size) ? o->len : language_size;
    // The text is written directly, without the option's handler.
    if (strcmp(text, current) != 0)
        safe_strncpy(current, text, static_cast<size_t>(size));
    o->saved = 0;
}

// ---- plain handlers ----

void change_var(int *var)
{
    *var = !*var;
}

void change_int(int *var, int value)
{
    // A negative number is ignored and the old value stays, so options using this handler cannot
    // hold one.
    if (value >= 0)
        *var = value;
}

void change_float(float *var, const float *value)
{
    *var = *value;
}

void change_string(char *var, const char *value, int len)
{
    // Without room for even the terminator nothing may be written. A null value, by contrast,
    // empties the text.
    if (len <= 0)
        return;
    safe_strncpy(var, value ? value : "", static_cast<size_t>(len));
}

// ---- chat-log rotation ----

int get_rotate_chat_log()
{
    // The marker file is looked up on the first call and the answer kept, so creating or deleting
    // the file later has no effect until the next start.
    static int remembered = -1;
    if (remembered < 0)
        remembered = file_exists_config(ROTATE_CHAT_LOG_MARKER) == 1 ? 1 : 0;
    return remembered;
}

// ---- scale values ----

float get_global_scale()
{
    return ui_scale;
}

void set_custom_scale_unsaved(float *var)
{
    if (!var)
        return;
    // The option is found by its variable's address, and a variable that belongs to no option is
    // ignored.
    int index = find_option_by_var(var);
    if (index >= 0)
        our_vars.list[index]->saved = 0;
}

// For each kind of text, selects the font stored as its default and resets its size, marking both
// for writing. The answer is 1 even if rows were skipped.
int command_set_default_fonts(char *, int)
{
    struct row {
        const char *font, *size, *def;
        // True where the size follows ui_scale: with a ui_scale of 1.5, the name and chat text get
        // 1.5 and the others 1.0.
        bool ui_size;
    };
    static const row rows[] = {
        {"ui_font", "ui_text_size", "def_ui_font", false},
        {"name_font", "name_text_size", "def_name_font", true},
        {"chat_font", "chat_text_size", "def_chat_font", true},
        {"note_font", "note_text_size", "def_note_font", false},
        {"book_font", "book_text_size", "def_book_font", false},
        {"rules_font", "rules_text_size", "def_rules_font", false},
        {"encyclopedia_font", "encyclopedia_text_size", "def_encyclopedia_font", false},
    };
    for (const row &r : rows) {
        option_var *def = find_option_record(r.def, INI_FILE_VAR);
        int font = find_option(r.font, INI_FILE_VAR);
        option_var *size = find_option_record(r.size, INI_FILE_VAR);
        if (!def || font < 0 || !size)
            continue;
        const char *text = static_cast<const char *>(def->var);
        // The default is stored in the form of a multi-select value, a number with an optional
        // text in parentheses. An empty or refused one leaves both the font and the size of that
        // row as they are.
        if (!text[0] || check_multi_select(text, font) != 1)
            continue;
        our_vars.list[font]->saved = 0;
        update_option_widget(our_vars.list[font].get(), OPTION_WIDGET_VALUE);
        float value = r.ui_size ? ui_scale : 1.0f;
        call_option_float_handler(size, &value);
        size->saved = 0;
    }
    // Map marks have no font in the table, so their size alone is reset.
    if (option_var *marks = find_option_record("mapmark_text_size_1", INI_FILE_VAR)) {
        float one = 1.0f;
        call_option_float_handler(marks, &one);
        marks->saved = 0;
    }
    return 1;
}
