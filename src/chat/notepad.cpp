// The notes and their file. Notes are held as ISO-8859-1 text and written as UTF-8; a file that cannot
// be read is never written over, so one damaged byte cannot cost the player every note.
#include "chat/notepad.h"

#include "chat/text.h"
#include "core/asc.h"
#include "core/player_files.h"
#include "core/qdfilewrapper.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "session/login.h"
#include "options/translate.h"
#include "ui/named_colours.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

// Entries are held by value, so adding or removing a note can move them: a pointer or reference
// into the list must not be kept across such a call.
std::vector<note_entry> note_list;
int nr_notes = 0;
int notepad_win = -1;
int notepad_loaded = 0;
char notes_file_name[128] = "notes.xml";
int using_named_notes = 0;

namespace {

// The file that could not be read when the notes were loaded; empty when none. Saves to it are refused.
std::string kept_notes_file;

std::string notes_path(const char *name) { return std::string(get_path_config()) + name; }

// Below the cap the result is larger than the text, which leaves room for a terminator: 127 gives
// 128, 128 gives 256, 300 gives 512. A length of 40000 reaches 65536 and is cut to 65535.
int note_buffer_size(size_t length)
{
    if (length < 128)
        return 128;
    size_t size = 256;
    while (size <= length)
        size *= 2;
    return static_cast<int>(std::min<size_t>(size, 65535));
}

// ISO-8859-1 from UTF-8; a character outside it becomes "?" so that the other text is kept.
std::string from_utf8(const char *text)
{
    if (text == nullptr)
        return {};
    const int len = static_cast<int>(std::strlen(text));
    if (char *converted = fromUTF8(text, len)) {
        std::string result(converted);
        std::free(converted);
        return result;
    }
    std::string result;
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    for (size_t i = 0; p[i] != 0;) {
        // The lead byte gives the length of the sequence: 0xC3 >> 5 is 6, so two bytes, and 0xE2
        // >> 4 is 14, so three. A stray continuation byte such as 0x82 counts as one byte, so it
        // does not swallow its neighbours.
        size_t n = p[i] < 0x80 ? 1 : (p[i] >> 5) == 6 ? 2 : (p[i] >> 4) == 14 ? 3 : (p[i] >> 3) == 30 ? 4 : 1;
        // A sequence cut off by the end of the text is shortened here, so i never steps over the
        // terminator. At least one byte remains, so the loop always advances.
        size_t avail = 0;
        while (avail < n && p[i + avail] != 0)
            ++avail;
        n = avail;
        char *one = fromUTF8(reinterpret_cast<const char *>(p + i), static_cast<int>(n));
        result += one != nullptr ? std::string(one) : std::string("?");
        std::free(one);
        i += n;
    }
    return result;
}

std::string to_utf8(const std::string &text)
{
    char *converted = toUTF8(text.c_str(), static_cast<int>(text.size()));
    std::string result = converted != nullptr ? converted : "";
    std::free(converted);
    return result;
}

// Overwrites the entry without freeing its text, so it is for fresh entries only. The -1 ids mean
// that no tab or button exists yet.
void init_note(note_entry &note, const char *name, const std::string &text)
{
    note = note_entry{};
    note.text.chan_idx = CHAT_NONE;
    note.text.channel = 0;
    alloc_text_message_data(&note.text, note_buffer_size(text.size()));
    note.text.wrap_zoom = 1.0f;
    note.text.r = gui_color.r;
    note.text.g = gui_color.g;
    note.text.b = gui_color.b;
    set_text_message_data(&note.text, text.c_str());
    note.window = note.input = note.button = -1;
    note.button_id = -1;
    safe_strncpy(note.name, name != nullptr ? name : "", sizeof note.name);
}

void free_note(note_entry &note)
{
    std::free(note.text.data);
    note.text.data = nullptr;
    note.text.size = note.text.len = 0;
}

bool name_is(const xmlNode *node, const char *name)
{
    return node->name != nullptr && strcasecmp(reinterpret_cast<const char *>(node->name), name) == 0;
}

// Each reason is logged, but only the first one after a load began reaches the player. The name
// recorded here is what notepad_save_file compares before it writes.
void keep_damaged_file(const char *why)
{
    log_error(__FILE__, __LINE__, "%s", why);
    if (!kept_notes_file.empty())
        return;   // told once
    kept_notes_file = notes_file_name;
    char line[256];
    safe_snprintf(line, sizeof line, notes_kept_str, notes_file_name);
    put_colored_text_in_buffer(c_red1, CHAT_SERVER, reinterpret_cast<const unsigned char *>(line), -1);
}

// One "NOTE" element: its name attribute and the content of its first child. A text too long for a note
// would be cut, so the file is kept rather than written back shorter.
void read_note(const xmlNode *node)
{
    xmlChar *name = xmlGetProp(node, BAD_CAST "NAME");
    const std::string note_name = from_utf8(reinterpret_cast<const char *>(name));
    xmlFree(name);
    std::string text;
    if (node->children != nullptr && node->children->content != nullptr)
        text = from_utf8(reinterpret_cast<const char *>(node->children->content));
    if (text.size() > static_cast<size_t>(MAX_TEXT_MESSAGE_LENGTH)) {
        log_error(__FILE__, __LINE__, "The note \"%s\" is longer than %d characters and is cut.", note_name.c_str(),
                  MAX_TEXT_MESSAGE_LENGTH);
        keep_damaged_file(cant_parse_notes);
        text.resize(MAX_TEXT_MESSAGE_LENGTH);
    }
    note_list.emplace_back();
    init_note(note_list.back(), note_name.c_str(), text);
    // The id is the count before this note, so loaded notes get 0, 1, 2 and so on; this relies on
    // notepad_load_file having emptied the list first.
    note_list.back().button_id = nr_notes;
    ++nr_notes;
}

// Ids 0, 1 and 3 in use give 2. A removal shifts the indexes but not the ids, so the note count
// could be an id that is still taken.
int lowest_free_button_id()
{
    for (int id = 0;; ++id)
        if (std::none_of(note_list.begin(), note_list.end(), [id](const note_entry &n) { return n.button_id == id; }))
            return id;
}

} // namespace

void notepad_free_notes()
{
    for (note_entry &note : note_list)
        free_note(note);
    note_list.clear();
    nr_notes = 0;
    kept_notes_file.clear();
}

int notepad_load_file()
{
    // Emptying also forgets an earlier refusal, so a file repaired since then can be read and
    // saved again.
    notepad_free_notes();
    const char *user = get_lowercase_username();
    safe_snprintf(notes_file_name, sizeof notes_file_name, "notes_%s.xml", user != nullptr ? user : "");
    using_named_notes = qd_file_exists_config(notes_file_name) ? 1 : 0;
    if (!using_named_notes)
        safe_strncpy(notes_file_name, "notes.xml", sizeof notes_file_name);
    const std::string path = notes_path(notes_file_name);
    if (!qd_file_exists_config(notes_file_name))
        return 1;   // no notes yet: the first save creates the file
    xmlDoc *doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (doc == nullptr) {
        keep_damaged_file(cant_parse_notes);
        return 0;
    }
    const xmlNode *root = xmlDocGetRootElement(doc);
    if (root == nullptr) {
        xmlFreeDoc(doc);
        return 1;
    }
    if (!name_is(root, "PAD")) {
        keep_damaged_file(notes_wrong);
        xmlFreeDoc(doc);
        return 0;
    }
    for (const xmlNode *node = root->children; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        if (name_is(node, "NOTE"))
            read_note(node);
        else
            log_error(__FILE__, __LINE__, "%s: [%s]", wrong_note_node, reinterpret_cast<const char *>(node->name));
    }
    xmlFreeDoc(doc);
    // A note that was too long still leaves all the notes usable in memory, its own text cut; the
    // recorded file name turns the result into 0.
    return kept_notes_file.empty() ? 1 : 0;
}

int notepad_save_file()
{
    const std::string path = notes_path(notes_file_name);
    // The comparison is by name, so the refusal covers just the damaged file: once
    // notepad_use_character_file has moved from "notes.xml" to another name, the notes can be
    // saved there.
    if (!kept_notes_file.empty() && kept_notes_file == notes_file_name) {
        log_error(__FILE__, __LINE__, cant_save_notes, path.c_str());
        return 0;
    }
    xmlDoc *doc = xmlNewDoc(BAD_CAST "1.0");
    xmlNode *root = xmlNewNode(nullptr, BAD_CAST "PAD");
    xmlDocSetRootElement(doc, root);
    for (int i = 0; i < nr_notes; ++i) {
        const note_entry &note = note_list[static_cast<size_t>(i)];
        const std::string text = note.text.data != nullptr ? reinterpret_cast<const char *>(note.text.data) : "";
        std::string escaped;
        // xmlNewChild reads entity references in its content, so a bare "&" has to be escaped:
        // "a&b" is passed as "a&amp;b" and the node holds "a&b" again. The note's name goes to
        // xmlNewProp, which takes plain text and needs no escaping.
        for (char c : text)
            escaped += c == '&' ? std::string("&amp;") : std::string(1, c);
        xmlNode *child = xmlNewChild(root, nullptr, BAD_CAST "NOTE", BAD_CAST to_utf8(escaped).c_str());
        xmlNewProp(child, BAD_CAST "NAME", BAD_CAST to_utf8(note.name).c_str());
    }
    // Written whole beside the old file and renamed over it, so a failed save leaves the old notes.
    xmlChar *text = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(doc, &text, &size, "UTF-8", 1);
    xmlFreeDoc(doc);
    // An empty dump counts as a failure, so it cannot replace the old notes.
    const bool saved = text != nullptr && size > 0 &&
                       replace_file_contents(path.c_str(), text, static_cast<size_t>(size)) == 0;
    xmlFree(text);
    if (!saved) {
        log_error(__FILE__, __LINE__, cant_save_notes, path.c_str());
        return 0;
    }
    return 1;
}

int notepad_add_note(const char *name)
{
    note_list.emplace_back();
    init_note(note_list.back(), name, std::string());
    // The new entry still has button_id -1 during the search, so it does not get in its own way.
    const int id = lowest_free_button_id();
    note_list.back().button_id = id;
    ++nr_notes;
    return nr_notes - 1;
}

int notepad_remove_note(int index)
{
    if (index < 0 || index >= nr_notes)
        return 0;
    // The text is freed before the erase, because the entry holds the pointer needed to free it.
    free_note(note_list[static_cast<size_t>(index)]);
    note_list.erase(note_list.begin() + index);
    --nr_notes;
    return 1;
}

// Only the target name changes; nothing is read or written here. A later successful save replaces
// whatever that file held with the notes in memory.
void notepad_use_character_file()
{
    const char *user = get_lowercase_username();
    safe_snprintf(notes_file_name, sizeof notes_file_name, "notes_%s.xml", user != nullptr ? user : "");
    using_named_notes = 1;
}
