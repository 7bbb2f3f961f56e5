/*
 * Reads and writes the player's JSON files: client state, per-character options, recipes,
 * counters, quick spells and channel colours. The plain functions at the end forward to one
 * lasting instance per kind of file, and the methods of those instances go through read_file and
 * write_file. Two flags travel from a load to the next save: load_error stops the save from
 * replacing a file that did not parse, and keep_aside has the old file kept as a backup first. In
 * the list files, values of the wrong type or range are counted, left out and reported once per
 * load. Recipes need open before load; the character options need their file name set before
 * either load or save.
 */
#include "options/json_io.h"

#include "core/misc.h"
#include "core/player_files.h"
#include "core/print_sink.h"
#include "core/qdfilewrapper.h"
#include "core/qdloggingwrapper.h"
#include "options/user_file_records.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

using nlohmann::json;

// Every log line of the module reads "<operation signature>:<line> <text>".
#define JSON_LOG_ERROR(text) \
    log_error(__FILE__, __LINE__, "%s:%u %s", __PRETTY_FUNCTION__, unsigned(__LINE__), std::string(text).c_str())
// The text goes in as an argument and not as the format, so percent signs in it are harmless. The
// temporary string lives until the call has returned, which keeps its c_str valid.
#define JSON_LOG_INFO(text) \
    log_info(__FILE__, __LINE__, "%s:%u %s", __PRETTY_FUNCTION__, unsigned(__LINE__), std::string(text).c_str())

namespace JSON_IO {

namespace {

constexpr uint8_t notice_colour = 14;   // red3
// Deeper documents are refused: nothing this client writes nests more than four levels, and writing
// back a hostile depth would recurse without bound.
constexpr size_t max_nesting = 64;
// The text colours are indices 0 to 27 (colour code 127 + index).
constexpr int64_t highest_colour_index = 27;

// A function-local static is built at first use, so an observer can be set during another file's
// static initialisation.
std::function<void(const std::string &)> &console_observer()
{
    static std::function<void(const std::string &)> observer;
    return observer;
}

} // namespace

// Passing an empty function removes the observer, since console_message tests for one before
// calling.
void set_console_message_observer(std::function<void(const std::string &)> observer)
{
    console_observer() = std::move(observer);
}

void console_message(const std::string &name, const std::string &message)
{
    const std::string line = "Problem with " + name + ": " + message;
    print_to_player(notice_colour, CHAT_SERVER, reinterpret_cast<const unsigned char *>(line.c_str()),
                    static_cast<int>(line.size()));
    // Calling an empty std::function would throw, hence the test. The observer gets the same full
    // line as the player.
    if (console_observer())
        console_observer()(line);
}

void file_format_error(const std::string &name)
{
    console_message(name, "File format error. " + name + " will not be saved until this is corrected.");
}

// True only for a file that exists and has no bytes. A missing file gives false without a message
// and is left for read_file to log.
bool file_is_zero_length(const std::string &name, const char *path)
{
    if (file_exists(path) != 1 || get_file_size(path) != 0)
        return false;
    console_message(name, "zero length file ignored, please report if this error persists.");
    return true;
}

// Returns -1, the failure result of a save, so that a caller can report and return in one
// statement.
int exit_close_error(const char *operation, unsigned line, const std::string &name)
{
    console_message(name, "closing file failed, use #save to retry if possible.");
    const std::string text = std::string("Error closing file - ") + std::strerror(errno);
    log_error(__FILE__, __LINE__, "%s:%u %s", operation, line, text.c_str());
    return -1;
}

// Takes each byte as one character from U+0000 to U+00FF. Byte 0xE9 becomes 0xC3 0xA9: the top two
// bits go into the first byte and the low six into the second. Text that is UTF-8 already would be
// encoded a second time, so call this only on the client's own single-byte strings.
std::string to_utf8(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Undoes to_utf8: 0xC3 0xA9 gives (3 << 6) | 0x29 = 0xE9. Characters above U+00FF, such as a
// three-byte one, keep their bytes and so come out as several characters.
std::string from_utf8(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Only U+0080..U+00FF come in two bytes starting 0xC2 or 0xC3; everything else is kept as it is.
        if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size()) {
            const unsigned char next = static_cast<unsigned char>(text[i + 1]);
            if ((next & 0xC0) == 0x80) {
                out += static_cast<char>(((c & 0x03) << 6) | (next & 0x3F));
                // The second byte has been used up here; the loop's own increment then moves on to
                // the next character.
                ++i;
                continue;
            }
        }
        // A 0xC2 or 0xC3 at the very end, or one without a continuation byte after it, also
        // arrives here and is kept.
        out += static_cast<char>(c);
    }
    return out;
}

// A named struct can be declared in a header without pulling in the JSON library. It adds no data,
// so treating it as plain json loses nothing. The inherited assignment is what lets a plain json
// value be stored in it.
struct tree : json {
    using json::json;
    using json::operator=;
};

// Defined where tree is complete, because deleting through an incomplete type would not run its
// destructor properly.
void tree_deleter::operator()(tree *held) const noexcept { delete held; }

// A new document is JSON null and not an object, which is why the setters check for an object
// before they add members.
held_tree::held_tree() : held(new tree()) {}

// empty means a zero-length file, which loaders treat as nothing stored and not as an error.
// failed covers a missing, refused or unparsable file; in both cases the caller's document is
// unchanged.
enum class read_result { parsed, empty, failed };

// The written form of every file: compact, members sorted, UTF-8, one line end.
std::string written_form(const json &document)
{
    // Stored texts are valid UTF-8 already; the replacing handler only guards against a caller's
    // stray bytes, so that a save can never throw.
    return document.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

namespace {

// Counts the document itself as level 1 and plain values as levels too, so [[1]] has depth 3. The
// pending list replaces recursion, so measuring a very deep document cannot exhaust the call
// stack. The result is exact only up to max_nesting, as the walk stops at the first value beyond
// it.
size_t nesting_depth(const json &document)
{
    size_t deepest = 0;
    std::vector<std::pair<const json *, size_t>> pending{{&document, 1}};
    while (!pending.empty()) {
        // Copied out before pop_back destroys the entry. The pointers stay valid because the
        // document is not changed during the walk.
        auto [value, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        if (depth > max_nesting)
            break;
        // Iterating over a plain number or string in this library yields the value itself, so
        // without this test the walk would keep queueing the same value one level deeper.
        if (value->is_structured())
            for (const auto &child : *value)
                pending.emplace_back(&child, depth + 1);
    }
    return deepest;
}

} // namespace

// keep_aside is set for a file that is there but cannot be read as its kind: the first save keeps it as
// "<name>.bak" before writing over it. A file that does not parse is not written over at all.
read_result read_file(const char *path, const std::string &name, bool &load_error, bool &keep_aside, json &document,
                      const char *operation)
{
    log_info(__FILE__, __LINE__, "%s:%u %s", operation, unsigned(__LINE__), (" [" + std::string(path) + "]").c_str());
    // Neither flag is set for an empty file, so the next save simply writes over it.
    if (file_is_zero_length(name, path))
        return read_result::empty;
    std::string text;
    switch (qd_read_whole_file(path, json_user_file_max_size, text)) {
    case qd_whole_file::read:
        break;
    case qd_whole_file::missing:
        // No flag is set here: there is nothing to keep, and the next save may create the file.
        log_error(__FILE__, __LINE__, "%s:%u %s", operation, unsigned(__LINE__),
                  ("Failed to open [" + std::string(path) + "]").c_str());
        return read_result::failed;
    case qd_whole_file::refused:
        // Logged with the file and the cap: it is there, so it is kept before a save writes over it.
        keep_aside = true;
        return read_result::failed;
    }
    try {
        // Parsed into a local first, so that a failure halfway leaves the caller's document as it
        // was.
        json parsed;
        std::istringstream stream(text);
        stream >> parsed;   // stops after the first complete value
        if (nesting_depth(parsed) > max_nesting)
            throw std::runtime_error("document nested too deeply");
        document = std::move(parsed);
    } catch (const std::exception &error) {
        // From here on write_file refuses to replace the file, so the player's text survives to be
        // corrected. A document that is nested too deeply ends here as well.
        load_error = true;
        file_format_error(name);
        log_error(__FILE__, __LINE__, "%s:%u %s could not be read: %s", operation, unsigned(__LINE__), path,
                  error.what());
        return read_result::failed;
    }
    return read_result::parsed;
}

namespace {

// A crash or a full disk leaves either the old file or the new one, never half of one.
int replace_file(const char *path, const std::string &bytes, const std::string &name, const char *operation)
{
    if (replace_file_contents(path, bytes.data(), bytes.size()) == 0)
        return 0;
    // A target that cannot even be created, or that the player made read-only, was never opened.
    if (errno == EACCES || errno == EPERM || errno == ENOENT || errno == EROFS || errno == ENOTDIR) {
        // Only logged, without a console message; the other failures go through exit_close_error,
        // which also tells the player. The result is -1 either way.
        log_error(__FILE__, __LINE__, "%s:%u %s", operation, unsigned(__LINE__),
                  ("Failed to write json [" + std::string(path) + "]").c_str());
        return -1;
    }
    return exit_close_error(operation, __LINE__, name);
}

} // namespace

// Returns 0 when written, json_save_refused when an earlier load could not parse the file, and -1
// for other failures. The document is not changed.
int write_file(const char *path, const std::string &name, bool load_error, bool &keep_aside, const json &document,
               const char *operation)
{
    log_info(__FILE__, __LINE__, "%s:%u %s", operation, unsigned(__LINE__), (" [" + std::string(path) + "]").c_str());
    // Tested before anything touches the disk, so the unparsable file stays exactly as the player
    // left it.
    if (load_error) {
        file_format_error(name);
        log_error(__FILE__, __LINE__, "%s:%u Not saving [%s], which could not be read: fix or remove it first.",
                  operation, unsigned(__LINE__), path);
        return json_save_refused;
    }
    // The whole text is built before the file is touched, so a failure while building it leaves
    // the old file in place.
    std::string bytes;
    try {
        bytes = written_form(document);
    } catch (const std::exception &error) {
        log_error(__FILE__, __LINE__, "%s:%u %s", operation, unsigned(__LINE__), error.what());
        return exit_close_error(operation, __LINE__, name);
    }
    // Has to come before the replacement, after which the old contents are gone from this path.
    if (keep_aside)
        (void)keep_aside_as_bak(path, ("the " + name + " file").c_str());
    if (replace_file(path, bytes, name, operation) != 0)
        return -1;
    // Cleared only after a successful write. The file now holds this program's own output, and if
    // the flag stayed set, the next save would keep that aside instead of the player's old file.
    keep_aside = false;
    return 0;
}

// A count of 1 gives "ignored 1 invalid value." and 3 gives "ignored 3 invalid values."; zero
// stays silent.
void report_refused(const std::string &name, int refused)
{
    if (refused <= 0)
        return;
    log_warning(__FILE__, __LINE__, "%s: ignored %d invalid values", name.c_str(), refused);
    console_message(name, "ignored " + std::to_string(refused) + " invalid value" + (refused > 1 ? "s." : "."));
}

namespace {

// Integers that fit in a 64-bit signed value, whichever way the parser stored them.
bool as_int64(const json &value, int64_t &out)
{
    // Asked first, because is_number_integer is true for unsigned values as well. An unsigned
    // 9223372036854775808 is one above the signed maximum and is refused instead of turning
    // negative.
    if (value.is_number_unsigned()) {
        const uint64_t u = value.get<uint64_t>();
        if (u > uint64_t(std::numeric_limits<int64_t>::max()))
            return false;
        out = int64_t(u);
        return true;
    }
    if (value.is_number_integer()) {
        out = value.get<int64_t>();
        return true;
    }
    return false;
}

} // namespace

// Both limits are included, and out is written only on success. Doubles and truth values fail, so
// 7.0 is not accepted where 7 is.
bool integer_in_range(const json &value, int64_t low, int64_t high, int64_t &out)
{
    int64_t v = 0;
    if (!as_int64(value, v) || v < low || v > high)
        return false;
    out = v;
    return true;
}

bool is_integer(const json &value)
{
    return value.is_number_integer();   // true for both signed and unsigned
}

// The reading of a stored number as a 32-bit integer: truth values as 0 or 1, integers by their low
// 32 bits, doubles cut toward zero. A double too large for any integer is not a reading at all.
bool low_32_bits(const json &value, uint32_t &out)
{
    if (value.is_boolean()) {
        out = value.get<bool>() ? 1 : 0;
        return true;
    }
    // Higher bits are dropped: 4294967295 keeps all 32 bits set and reads as -1 through a signed
    // getter, while 4294967296 gives 0.
    if (value.is_number_unsigned()) {
        out = uint32_t(value.get<uint64_t>());
        return true;
    }
    if (value.is_number_integer()) {
        out = uint32_t(value.get<int64_t>());
        return true;
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // Converting a double outside the 64-bit range to an integer is undefined, so such values
        // and infinities are turned away first.
        if (!std::isfinite(d) || d <= -9223372036854775808.0 || d >= 9223372036854775808.0)
            return false;
        // Goes through a signed 64-bit value because a negative double converted straight to
        // unsigned is undefined. For example, -2.7 is cut to -2 and becomes 0xFFFFFFFE, which a
        // signed getter returns as -2.
        out = uint32_t(int64_t(d));
        return true;
    }
    return false;
}

// Large integers are rounded to the nearest float, so 16777217 becomes 16777216. On false, out is
// left alone and the getters use their default.
bool as_float(const json &value, float &out)
{
    if (value.is_boolean()) {
        out = value.get<bool>() ? 1.0f : 0.0f;
        return true;
    }
    if (value.is_number_unsigned()) {
        out = float(value.get<uint64_t>());
        return true;
    }
    if (value.is_number_integer()) {
        out = float(value.get<int64_t>());
        return true;
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // A finite double can still be too large for a float, such as 1e300; it is refused before
        // the narrowing.
        if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX))
            return false;
        out = float(d);
        return true;
    }
    return false;
}

// The copy comes from malloc, so its owner has to release it with free. The result is null when
// memory runs out.
char *heap_copy(const std::string &text)
{
    char *copy = static_cast<char *>(std::malloc(text.size() + 1));
    if (copy) {
        std::memcpy(copy, text.data(), text.size());
        copy[text.size()] = '\0';
    }
    return copy;
}

// What a client-state key or an option holds: a truth value or a number.
bool scalar(const json &value) { return value.is_boolean() || value.is_number(); }

// Gives nullptr for a non-object as well as for a missing key, so lookups can be chained on
// untrusted shapes without throwing. A member stored as JSON null is still found. The pointer
// leads into the object and holds only while that object is neither changed nor destroyed.
const json *member(const json &object, const char *key)
{
    if (!object.is_object())
        return nullptr;
    auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// Treats a member of another type like a missing one, so callers need one test before they loop.
const json *array_member(const json &object, const char *key)
{
    const json *value = member(object, key);
    return value && value->is_array() ? value : nullptr;
}

// Reads the file and finds its top-level array `key`. nullptr when there is none to read, with `early` set
// to what a loader returns then: 0 for an empty file, -1 for an unreadable one or one without the array.
const json *read_top_array(const char *path, const std::string &name, bool &load_error, bool &keep_aside,
                           json &document, const char *key, const char *operation, int &early)
{
    switch (read_file(path, name, load_error, keep_aside, document, operation)) {
    case read_result::empty:
        early = 0;
        return nullptr;
    case read_result::failed:
        early = -1;
        return nullptr;
    case read_result::parsed:
        break;
    }
    // The result points into the caller's document, which must therefore outlive it. On success
    // early is not written.
    const json *array = array_member(document, key);
    if (!array) {
        log_error(__FILE__, __LINE__, "%s:%u %s", operation, unsigned(__LINE__),
                  ("Missing " + std::string(key) + "[]").c_str());
        // The file parsed but has another shape, and the next save would replace it with a
        // document of this kind.
        keep_aside = true;
        early = -1;
    }
    return array;
}

} // namespace JSON_IO

using namespace JSON_IO;

// ---------------------------------------------------------------- client state

namespace JSON_IO_Client_State {

// Fills read_document only. The setters and save work on write_document, so a loaded value reaches
// the next file only if it is set again.
int Client_State::load(const char *path)
{
    if (!path)
        return -1;
    switch (read_file(path, class_name, load_error, keep_aside, (*read_document), __PRETTY_FUNCTION__)) {
    case read_result::parsed:
        // Every section is an object of truth values and numbers: anything else is lost at the next save.
        keep_aside = keep_aside || !(*read_document).is_object();
        for (const auto &section : (*read_document)) {
            keep_aside = keep_aside || !section.is_object();
            // A section that is no object is replaced by an empty one, so the loop has nothing to
            // visit. The conditional makes a temporary copy, which the range-for keeps alive until
            // the loop ends.
            for (const auto &value : section.is_object() ? section : json::object())
                keep_aside = keep_aside || !scalar(value);
        }
        return 0;
    case read_result::empty:
        return 0;
    case read_result::failed:
        break;
    }
    return -1;
}

int Client_State::save(const char *path)
{
    if (!path)
        return -1;
    // Writes what the setters collected, not what was loaded; load_error and keep_aside still come
    // from the load of the same instance.
    return write_file(path, class_name, load_error, keep_aside, (*write_document), __PRETTY_FUNCTION__);
}

namespace {

// Any gap on the way, be it a null name, a missing section or a section that is no object, ends in
// nullptr, which the getters turn into their default.
const json *lookup(const json &document, const char *section, const char *key)
{
    if (!section || !key)
        return nullptr;
    const json *found = member(document, section);
    return found ? member(*found, key) : nullptr;
}

// Creates whatever is missing on the way to the key. A document or section of another type is
// replaced by an empty object first, since indexing a number or an array by name would throw.
void set(json &document, const char *section, const char *key, json value)
{
    if (!section || !key)
        return;
    if (!document.is_object())
        document = json::object();
    json &part = document[section];
    if (!part.is_object())
        part = json::object();
    part[key] = std::move(value);
}

} // namespace

// Only a stored true or false counts. A stored 1 gives the default here, although get_int does
// read true as 1.
bool Client_State::get_bool(const char *section, const char *key, bool default_value) const
{
    const json *value = lookup(*read_document, section, key);
    return value && value->is_boolean() ? value->get<bool>() : default_value;
}

// A value that is no number or truth value gives the default; an integer too large for 32 bits is
// cut by low_32_bits instead.
int Client_State::get_int(const char *section, const char *key, int default_value) const
{
    const json *value = lookup(*read_document, section, key);
    uint32_t bits = 0;
    return value && low_32_bits(*value, bits) ? int32_t(bits) : default_value;
}

// The same 32 bits as get_int without the sign, so a stored -1 reads as 4294967295.
unsigned int Client_State::get_unsigned_int(const char *section, const char *key, unsigned int default_value) const
{
    const json *value = lookup(*read_document, section, key);
    uint32_t bits = 0;
    return value && low_32_bits(*value, bits) ? bits : default_value;
}

float Client_State::get_float(const char *section, const char *key, float default_value) const
{
    const json *value = lookup(*read_document, section, key);
    float result = 0.0f;
    return value && as_float(*value, result) ? result : default_value;
}

// These setters name the stored type outright, so a truth value is written as true or false and
// not as a number, and get_bool can read it back.
void Client_State::set_bool(const char *section, const char *key, bool value) { set(*write_document, section, key, json(value)); }
void Client_State::set_int(const char *section, const char *key, int value) { set(*write_document, section, key, json(int64_t(value))); }
void Client_State::set_unsigned_int(const char *section, const char *key, unsigned int value)
{
    set(*write_document, section, key, json(uint64_t(value)));
}
// Every float has an exact double, so the stored number reads back as the same float.
void Client_State::set_float(const char *section, const char *key, float value)
{
    set(*write_document, section, key, json(double(value)));
}

// Removes the key only from what will be saved; the getters still see a loaded value. A section
// that loses its last key stays as an empty object.
void Client_State::delete_var(const char *section, const char *key)
{
    if (!section || !key || !(*write_document).is_object())
        return;
    auto part = (*write_document).find(section);
    // erase by key throws on anything but an object, hence the type test.
    if (part != (*write_document).end() && part->is_object())
        part->erase(key);
}

} // namespace JSON_IO_Client_State

// ---------------------------------------------------------------- per-character options

namespace JSON_IO_Character_Options {

namespace {
// The file has the form {"ini_options": [{"name": "x", "value": 1}]}, a list of pairs searched
// from the front.
const char *const list_key = "ini_options";
const char *const name_key = "name";
const char *const value_key = "value";

// The comparison is exact, including case. Entries that are no objects or have no text as their
// name match nothing, so set_value and remove leave them in the list.
bool entry_matches(const json &entry, const char *name)
{
    const json *stored = member(entry, name_key);
    return stored && stored->is_string() && stored->get_ref<const std::string &>() == name;
}

// The first entry with the name decides. If that entry has no value the result is nullptr, even if
// a later one with the same name has one.
const json *find_value(const json &document, const char *name)
{
    const json *list = array_member(document, list_key);
    if (!list || !name)
        return nullptr;
    for (const auto &entry : *list)
        if (entry_matches(entry, name))
            return member(entry, value_key);
    return nullptr;
}

} // namespace

bool Character_Options::have_options_list() const { return array_member((*document), list_key) != nullptr; }

// Looks at names alone: an entry without a value exists, yet get returns the default for it.
bool Character_Options::exists(const char *name) const
{
    const json *list = array_member((*document), list_key);
    if (!list || !name)
        return false;
    for (const auto &entry : *list)
        if (entry_matches(entry, name))
            return true;
    return false;
}

// Serves truth values too, as 0 or 1; json_character_options_get_bool is built on this overload.
int Character_Options::get(const char *name, int default_value) const
{
    const json *value = find_value(*document, name);
    uint32_t bits = 0;
    return value && low_32_bits(*value, bits) ? int32_t(bits) : default_value;
}

float Character_Options::get(const char *name, float default_value) const
{
    const json *value = find_value(*document, name);
    float result = 0.0f;
    return value && as_float(*value, result) ? result : default_value;
}

void Character_Options::set_value(const char *name, JSON_IO::tree given)
{
    if (!name)
        return;
    // A plain value from here on: the tree's own type would not read as a value inside the lists below.
    json value = std::move(static_cast<json &>(given));
    // Set without comparing old and new, so a caller that wants to avoid a needless file write has
    // to compare first, as store_value in the character options does.
    changed = true;
    // A document that is no object is replaced whole, while an object only gets a fresh list and
    // keeps its other members.
    if (!have_options_list()) {
        if (!(*document).is_object())
            (*document) = json::object();
        (*document)[list_key] = json::array();
    }
    json &list = (*document)[list_key];
    for (auto &entry : list) {
        if (entry_matches(entry, name)) {
            // Only the value is replaced; other members of the entry stay.
            entry[value_key] = std::move(value);
            return;
        }
    }
    // Reached when no entry matched, so setting a name repeatedly does not add duplicates.
    list.push_back(json{{name_key, name}, {value_key, std::move(value)}});
}

void Character_Options::set(const char *name, bool value) { set_value(name, JSON_IO::tree(value)); }
void Character_Options::set(const char *name, int value) { set_value(name, JSON_IO::tree(int64_t(value))); }
void Character_Options::set(const char *name, float value) { set_value(name, JSON_IO::tree(double(value))); }

// Builds a new list without the name, which drops every entry that carries it, where set_value
// touches only the first.
void Character_Options::remove(const char *name)
{
    if (!name || !have_options_list())
        return;
    json kept = json::array();
    bool removed = false;
    for (const auto &entry : (*document)[list_key]) {
        if (entry_matches(entry, name))
            removed = true;
        else
            kept.push_back(entry);
    }
    // If nothing matched, the document and the changed flag stay as they are and no file write
    // follows.
    if (removed) {
        (*document)[list_key] = std::move(kept);
        changed = true;
    }
}

int Character_Options::load()
{
    // A second load must not read the file over settings made since the first. Only a parsed file
    // counts as loaded; after an empty or failed one, another call reads again.
    if (loaded)
        return 0;
    switch (read_file(file_name.c_str(), class_name, load_error, keep_aside, (*document), __PRETTY_FUNCTION__)) {
    case read_result::parsed:
        loaded = true;
        // The first setting would start the (*document) or its list afresh, or write over a value no option
        // can take.
        keep_aside = keep_aside || !(*document).is_object() ||
                     (member((*document), list_key) != nullptr && !have_options_list());
        // A text, list or object as a value cannot be read by the getters, so the file is kept
        // aside before a save can replace such a value.
        if (const json *list = array_member((*document), list_key))
            for (const auto &entry : *list)
                if (const json *value = member(entry, value_key))
                    keep_aside = keep_aside || !scalar(*value);
        return 0;
    case read_result::empty:
        return 0;
    case read_result::failed:
        break;
    }
    return -1;
}

int Character_Options::save()
{
    // With nothing set or removed, the file is not touched, and a file that failed to parse causes
    // no second message.
    if (!changed)
        return 0;
    if (const int written =
            write_file(file_name.c_str(), class_name, load_error, keep_aside, (*document), __PRETTY_FUNCTION__);
        written != 0)
        return written;
    // Reached only after a successful write. After a refusal or failure the flag stays set, so the
    // next save tries again.
    changed = false;
    return 0;
}

} // namespace JSON_IO_Character_Options

// ---------------------------------------------------------------- recipes

namespace JSON_IO_Recipes {

namespace {

// Every items array and the pipeline handed in must have room for this many elements, as the loops
// below use the number without asking.
constexpr int recipe_slots = 6;

// Each field first gets its default and is then read on its own, so one bad field does not cost
// the others. An id of 70000 counts as refused and leaves the item without an id; a missing field
// takes the default without being counted.
void read_item(const json &object, recipe_item &item, int &refused)
{
    int64_t value = 0;
    const json *id = member(object, "id");
    item.id = unset_item_uid;
    if (id) {
        if (integer_in_range(*id, 0, 0xFFFF, value))
            item.id = uint16_t(value);
        else
            ++refused;
    }
    const json *image = member(object, "image_id");
    item.image_id = 0;
    if (image) {
        if (integer_in_range(*image, INT32_MIN, INT32_MAX, value))
            item.image_id = int32_t(value);
        else
            ++refused;
    }
    const json *quantity = member(object, "quantity");
    item.quantity = 0;
    if (quantity) {
        if (integer_in_range(*quantity, INT32_MIN, INT32_MAX, value))
            item.quantity = int32_t(value);
        else
            ++refused;
    }
}

// Fills up to six slots from the front; null elements leave their slot alone, other non-objects are
// passed over.
void read_items(const json &items, recipe_item *slots, int &refused)
{
    // With eight elements in the file, the last two are passed over and not counted as refused.
    const size_t n = std::min<size_t>(recipe_slots, items.size());
    for (size_t k = 0; k < n; ++k) {
        const json &element = items[k];
        if (element.is_null())
            continue;
        if (!element.is_object()) {
            ++refused;
            continue;
        }
        read_item(element, slots[k], refused);
    }
}

// Slots without a positive quantity are left out, so the rest move to the front: quantities 2, 0,
// 5 are written as two items and load into slots 0 and 1.
json write_items(const recipe_item *slots)
{
    json items = json::array();
    for (int k = 0; k < recipe_slots; ++k) {
        const recipe_item &item = slots[k];
        if (item.quantity <= 0)
            continue;
        json object = {{"image_id", int64_t(item.image_id)}, {"quantity", int64_t(item.quantity)}};
        // An unset id is left out of the file; read_item restores the unset mark when the member
        // is missing.
        if (item.id != unset_item_uid)
            object["id"] = uint64_t(item.id);
        items.push_back(std::move(object));
    }
    return items;
}

} // namespace

// First of two steps: it keeps the parsed document and returns the number of recipes, so that the
// caller can size its store before load.
int Recipes::open(const char *path)
{
    if (!path)
        return -1;
    int early = 0;
    const json *recipes =
        read_top_array(path, class_name, load_error, keep_aside, (*document), "recipes", __PRETTY_FUNCTION__, early);
    // Here the result is 0 for an empty file and -1 for a failure, and opened is not set, so 0
    // does not by itself mean that load can follow.
    if (!recipes)
        return early;
    opened = true;
    return int(std::min<size_t>(recipes->size(), size_t(std::numeric_limits<int>::max())));
}

// Second step, which moves the opened document into the caller's arrays and returns the index of
// the current recipe, or 0 if none is marked.
int Recipes::load(recipe_entry *store, int store_size, recipe_item *pipeline)
{
    JSON_LOG_INFO("");
    if (!store) {
        JSON_LOG_ERROR("Recipe store is NULL");
        return -1;
    }
    if (!opened) {
        JSON_LOG_ERROR("JSON object not open()ed");
        return -1;
    }
    int result = 0;
    int refused = 0;
    if (const json *recipes = array_member((*document), "recipes")) {
        // A negative store size counts as zero, and recipes beyond the store are dropped without
        // being counted.
        const size_t n = std::min<size_t>(size_t(std::max(store_size, 0)), recipes->size());
        for (size_t i = 0; i < n; ++i) {
            const json &recipe = (*recipes)[i];
            // The position in the file is the position in the store, so a null or refused recipe
            // leaves its entry as the caller prepared it and does not shift those behind it.
            if (recipe.is_null())
                continue;
            const json *items = array_member(recipe, "items");
            if (!items) {
                ++refused;
                continue;
            }
            read_items(*items, store[i].items, refused);
            const json *name = member(recipe, "name");
            // The new name is a malloc copy that belongs to the store. The old pointer is
            // overwritten and not freed, so entries should come in without names they own.
            if (name && name->is_string() && !name->get_ref<const std::string &>().empty())
                store[i].name = heap_copy(from_utf8(name->get_ref<const std::string &>()));
            const json *current = member(recipe, "current");
            // If several recipes are marked, the last one read wins.
            if (current && current->is_boolean() && current->get<bool>())
                result = int(i);
        }
    }
    if (pipeline) {
        // read_items fills only the slots the file has, so the rest must be emptied first; a
        // quantity of 0 is what marks a slot as empty.
        for (int k = 0; k < recipe_slots; ++k)
            pipeline[k].quantity = 0;
        if (const json *items = array_member((*document), "current_items"))
            read_items(*items, pipeline, refused);
    }
    report_refused(class_name, refused);
    keep_aside = keep_aside || refused > 0;
    (*document) = json();
    // The document has been released, so another load needs a new open.
    opened = false;
    return result;
}

// Works from the arguments alone and needs no open before it. A null store writes an empty recipe
// list, and a null pipeline an empty item list.
int Recipes::save(const char *path, const recipe_entry *store, int store_size, int current,
                  const recipe_item *pipeline)
{
    if (!path)
        return -1;
    if (!store)
        store_size = 0;
    json recipes = json::array();
    // Empty recipes are written too, so every recipe keeps its index through a save and load.
    for (int i = 0; i < store_size; ++i) {
        json recipe = {{"items", write_items(store[i].items)},
                       {"name", store[i].name ? to_utf8(store[i].name) : std::string()}};
        // An index outside the store marks nothing, and the next load then returns 0.
        if (i == current)
            recipe["current"] = true;
        recipes.push_back(std::move(recipe));
    }
    const json written = {{"recipes", std::move(recipes)},
                          {"current_items", pipeline ? write_items(pipeline) : json::array()}};
    return write_file(path, class_name, load_error, keep_aside, written, __PRETTY_FUNCTION__);
}

} // namespace JSON_IO_Recipes

// ---------------------------------------------------------------- counters

namespace JSON_IO_Counters {

namespace {

// A missing number is 0 without complaint, since the save leaves out a zero extra. A negative
// number, one above 4294967295 or another type also gives 0 but is counted as refused.
uint32_t read_count(const json &entry, const char *key, int &refused)
{
    const json *value = member(entry, key);
    int64_t count = 0;
    if (!value)
        return 0;
    if (integer_in_range(*value, 0, UINT32_MAX, count))
        return uint32_t(count);
    ++refused;
    return 0;
}

// Appends one record; false when memory ran out (the category then keeps what it had).
bool append_counter(Counter *&array, int &count, const std::string &name, uint32_t total, uint32_t extra)
{
    if (count < 0 || count == std::numeric_limits<int>::max())
        return false;
    // With a null array this acts as malloc, so an empty category needs no special case.
    void *grown = std::realloc(array, sizeof(Counter) * (size_t(count) + 1));
    if (!grown)
        return false;
    // Stored before the name is copied, because realloc may have freed the old block and the
    // caller's pointer must be right even if the copy fails.
    array = static_cast<Counter *>(grown);
    char *copy = heap_copy(name);
    // The count has not moved yet, so the array is merely one record larger than needed and stays
    // usable.
    if (!copy)
        return false;
    Counter &record = array[count];
    record.name = copy;
    // The session count is not kept in the file and starts again at zero.
    record.n_session = 0;
    record.n_total = total;
    record.extra = extra;
    ++count;
    return true;
}

} // namespace

// Fills categories by position and returns how many were looked at, including refused ones; an
// empty file gives 0 and a failure -1.
int Counters::load(const char *path, const char *const *category_names, int *counts, int num_categories,
                   Counter **counters)
{
    // With zero categories the arrays may be null, as none of them is then touched.
    if (!path || num_categories < 0 || (num_categories > 0 && (!category_names || !counts || !counters)))
        return -1;
    json document;
    int early = 0;
    const json *categories =
        read_top_array(path, class_name, load_error, keep_aside, document, "categories", __PRETTY_FUNCTION__, early);
    if (!categories)
        return early;
    int refused = 0;
    const size_t n = std::min<size_t>(size_t(num_categories), categories->size());
    for (size_t i = 0; i < n; ++i) {
        const json &category = (*categories)[i];
        if (category.is_null())
            continue;
        const json *name = member(category, "name");
        // Categories are matched by position: one written elsewhere is not looked for.
        if (!name || !name->is_string() || !category_names[i] ||
            from_utf8(name->get_ref<const std::string &>()) != category_names[i]) {
            ++refused;
            continue;
        }
        const json *entries = array_member(category, "entries");
        if (!entries) {
            ++refused;
            continue;
        }
        // Records are appended to what the category already holds, so loading into filled arrays
        // would list the counters twice.
        for (const auto &entry : *entries) {
            const json *counter_name = member(entry, "name");
            if (!counter_name || !counter_name->is_string() || counter_name->get_ref<const std::string &>().empty()) {
                ++refused;
                continue;
            }
            // An invalid number does not lose the counter: it is loaded with 0 in that place and
            // the file is marked to be kept aside.
            const uint32_t total = read_count(entry, "n_total", refused);
            const uint32_t extra = read_count(entry, "extra", refused);
            if (!append_counter(counters[i], counts[i], from_utf8(counter_name->get_ref<const std::string &>()),
                                total, extra)) {
                JSON_LOG_ERROR("Out of memory for counters of " + std::string(category_names[i]));
                // Leaves only this category; the next one is still tried.
                break;
            }
        }
    }
    report_refused(class_name, refused);
    keep_aside = keep_aside || refused > 0;
    return int(n);
}

int Counters::save(const char *path, const char *const *category_names, const int *counts, int num_categories,
                   Counter *const *counters)
{
    if (!path || num_categories < 0 || (num_categories > 0 && (!category_names || !counts || !counters)))
        return -1;
    json categories = json::array();
    for (int i = 0; i < num_categories; ++i) {
        json entries = json::array();
        // A category without an array is still written, with no entries, because load matches
        // categories by position.
        for (int k = 0; counters[i] && k < counts[i]; ++k) {
            const Counter &record = counters[i][k];
            json entry = {{"name", to_utf8(record.name ? record.name : "")}, {"n_total", uint64_t(record.n_total)}};
            // Zero is left out to keep the file short; read_count gives 0 for the missing member.
            if (record.extra != 0)
                entry["extra"] = uint64_t(record.extra);
            entries.push_back(std::move(entry));
        }
        categories.push_back(
            {{"name", to_utf8(category_names[i] ? category_names[i] : "")}, {"entries", std::move(entries)}});
    }
    const json written = {{"categories", std::move(categories)}};
    return write_file(path, class_name, load_error, keep_aside, written, __PRETTY_FUNCTION__);
}

} // namespace JSON_IO_Counters

// ---------------------------------------------------------------- quick spells

namespace JSON_IO_Quickspells {

namespace {
// Spell ids are written as 16-bit values; negative ones are kept for the caller to skip.
constexpr int64_t highest_spell_id = 0xFFFF;
} // namespace

// Returns how many entries of ids were filled; those behind them are not touched.
int Quickspells::load(const char *path, int32_t *ids, int capacity)
{
    if (!path || capacity < 0 || (capacity > 0 && !ids))
        return -1;
    json document;
    int early = 0;
    const json *spells =
        read_top_array(path, class_name, load_error, keep_aside, document, "quickspells", __PRETTY_FUNCTION__, early);
    if (!spells)
        return early;
    int refused = 0;
    const size_t n = std::min<size_t>(size_t(capacity), spells->size());
    for (size_t i = 0; i < n; ++i) {
        int64_t id = 0;
        if (integer_in_range((*spells)[i], INT32_MIN, highest_spell_id, id)) {
            ids[i] = int32_t(id);
        } else {
            // The bad entry keeps its place so that later spells stay in their slots: [12, 70000,
            // 5] loads as 12, -1, 5 with one value refused.
            ids[i] = -1;
            ++refused;
        }
    }
    report_refused(class_name, refused);
    keep_aside = keep_aside || refused > 0;
    return int(n);
}

int Quickspells::save(const char *path, const uint16_t *ids, int count)
{
    if (!path)
        return -1;
    json spells = json::array();
    // A null array or a count of zero or less still writes the file, with an empty list.
    for (int i = 0; ids && i < count; ++i)
        spells.push_back(uint64_t(ids[i]));
    const json written = {{"quickspells", std::move(spells)}};
    return write_file(path, class_name, load_error, keep_aside, written, __PRETTY_FUNCTION__);
}

} // namespace JSON_IO_Quickspells

// ---------------------------------------------------------------- channel colours

namespace JSON_IO_Channel_Colours {

// Returns the number of file positions looked at, not the number of colours set; null and refused
// pairs are included in it.
int Channel_Colours::load(const char *path, channelcolor *table, int capacity)
{
    if (!path || capacity < 0 || (capacity > 0 && !table))
        return -1;
    json document;
    int early = 0;
    const json *pairs =
        read_top_array(path, class_name, load_error, keep_aside, document, "channel_colours", __PRETTY_FUNCTION__, early);
    if (!pairs)
        return early;
    int refused = 0;
    const size_t n = std::min<size_t>(size_t(capacity), pairs->size());
    for (size_t i = 0; i < n; ++i) {
        const json &pair = (*pairs)[i];
        // A null keeps the table entry as the caller left it and is not counted as refused.
        if (pair.is_null())
            continue;
        const json *channel = member(pair, "channel");
        const json *colour = member(pair, "colour");
        int64_t channel_value = 0;
        int64_t colour_value = 0;
        // Entries stay where the file has them: nothing is packed or searched.
        if (channel && colour && integer_in_range(*channel, 0, UINT32_MAX, channel_value) &&
            integer_in_range(*colour, 0, highest_colour_index, colour_value)) {
            // Both fields are written only after both were checked, so a pair with channel 5 and
            // colour 28 leaves the entry wholly unchanged.
            table[i].nr = uint32_t(channel_value);
            table[i].color = int32_t(colour_value);
        } else {
            ++refused;
        }
    }
    report_refused(class_name, refused);
    keep_aside = keep_aside || refused > 0;
    return int(n);
}

int Channel_Colours::save(const char *path, const channelcolor *table, int count)
{
    if (!path)
        return -1;
    json pairs = json::array();
    // A negative colour marks an entry that is not to be stored. Leaving it out closes the gap, so
    // pairs behind it load at lower indices next time.
    for (int i = 0; table && i < count; ++i)
        if (table[i].color >= 0)
            pairs.push_back({{"channel", uint64_t(table[i].nr)}, {"colour", int64_t(table[i].color)}});
    const json written = {{"channel_colours", std::move(pairs)}};
    return write_file(path, class_name, load_error, keep_aside, written, __PRETTY_FUNCTION__);
}

} // namespace JSON_IO_Channel_Colours

// ---------------------------------------------------------------- the program-wide instances

namespace {

// Built at the first call and kept until the program ends, so the flags set by a load are still
// there for the later save. The same holds for the instances below.
JSON_IO_Client_State::Client_State &cstate()
{
    static JSON_IO_Client_State::Client_State instance;
    return instance;
}
// Holds the document for the whole run: options are read and set in memory, and only load and save
// touch the disk.
JSON_IO_Character_Options::Character_Options &character_options()
{
    static JSON_IO_Character_Options::Character_Options instance;
    return instance;
}
// Has to be one shared object because the opened document waits in it between json_open_recipes
// and json_load_recipes.
JSON_IO_Recipes::Recipes &recipes()
{
    static JSON_IO_Recipes::Recipes instance;
    return instance;
}
// Carries only the flags from load to save; the document itself is local to each call.
JSON_IO_Counters::Counters &counters_file()
{
    static JSON_IO_Counters::Counters instance;
    return instance;
}
JSON_IO_Quickspells::Quickspells &quickspells()
{
    static JSON_IO_Quickspells::Quickspells instance;
    return instance;
}
JSON_IO_Channel_Colours::Channel_Colours &channel_colours()
{
    static JSON_IO_Channel_Colours::Channel_Colours instance;
    return instance;
}

} // namespace

int json_load_cstate(const char *path) { return cstate().load(path); }
int json_save_cstate(const char *path) { return cstate().save(path); }
int json_cstate_get_bool(const char *section, const char *key, int default_value)
{
    // Any non-zero default counts as true, and the result is always 0 or 1.
    return cstate().get_bool(section, key, default_value != 0) ? 1 : 0;
}
int json_cstate_get_int(const char *section, const char *key, int default_value)
{
    return cstate().get_int(section, key, default_value);
}
unsigned int json_cstate_get_unsigned_int(const char *section, const char *key, unsigned int default_value)
{
    return cstate().get_unsigned_int(section, key, default_value);
}
float json_cstate_get_float(const char *section, const char *key, float default_value)
{
    return cstate().get_float(section, key, default_value);
}
void json_cstate_set_bool(const char *section, const char *key, int value) { cstate().set_bool(section, key, value != 0); }
void json_cstate_set_int(const char *section, const char *key, int value) { cstate().set_int(section, key, value); }
void json_cstate_set_unsigned_int(const char *section, const char *key, unsigned int value)
{
    cstate().set_unsigned_int(section, key, value);
}
void json_cstate_set_float(const char *section, const char *key, float value) { cstate().set_float(section, key, value); }
void json_cstate_delete_var(const char *section, const char *key) { cstate().delete_var(section, key); }

// Must come before the load and the save, which take no path and use the name stored here.
void json_character_options_set_file_name(const char *path) { character_options().set_file_name(path); }
int json_character_options_load_file() { return character_options().load(); }
int json_character_options_save_file() { return character_options().save(); }
int json_character_options_exists(const char *name) { return character_options().exists(name) ? 1 : 0; }
int json_character_options_get_int(const char *name, int default_value)
{
    return character_options().get(name, default_value);
}
// Reads through the integer getter, so a stored 2 is true, while 0.5 is cut to 0 and is false.
int json_character_options_get_bool(const char *name, int default_value)
{
    return character_options().get(name, default_value) != 0 ? 1 : 0;
}
float json_character_options_get_float(const char *name, float default_value)
{
    return character_options().get(name, default_value);
}
void json_character_options_set_int(const char *name, int value) { character_options().set(name, value); }
// The comparison picks the bool overload, so the file gets true or false; passing the int itself
// would store a number.
void json_character_options_set_bool(const char *name, int value) { character_options().set(name, value != 0); }
void json_character_options_set_float(const char *name, float value) { character_options().set(name, value); }
void json_character_options_remove(const char *name) { character_options().remove(name); }

// Call this before json_load_recipes and size the store from the result.
int json_open_recipes(const char *path) { return recipes().open(path); }
int json_load_recipes(recipe_entry *store, int store_size, recipe_item *pipeline)
{
    return recipes().load(store, store_size, pipeline);
}
int json_save_recipes(const char *path, const recipe_entry *store, int store_size, int current,
                      const recipe_item *pipeline)
{
    return recipes().save(path, store, store_size, current, pipeline);
}

int json_load_counters(const char *path, const char *const *category_names, int *counts, int num_categories,
                       Counter **counter_arrays)
{
    return counters_file().load(path, category_names, counts, num_categories, counter_arrays);
}
int json_save_counters(const char *path, const char *const *category_names, const int *counts,
                       int num_categories, Counter *const *counter_arrays)
{
    return counters_file().save(path, category_names, counts, num_categories, counter_arrays);
}

// The ids are 32 bits wide here, unlike in the save, so that negative entries and the -1 for a
// refused one fit.
int json_load_quickspells(const char *path, int32_t *ids, int capacity)
{
    return quickspells().load(path, ids, capacity);
}
int json_save_quickspells(const char *path, const uint16_t *ids, int count)
{
    return quickspells().save(path, ids, count);
}

int json_load_channel_colours(const char *path, channelcolor *table, int capacity)
{
    return channel_colours().load(path, table, capacity);
}
int json_save_channel_colours(const char *path, const channelcolor *table, int count)
{
    return channel_colours().save(path, table, count);
}
