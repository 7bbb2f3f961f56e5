// options/translate.cpp: registration of the translatable texts and their replacement from the language's
// XML files.
#include "options/translate.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "core/asc.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "core/xmlcallbacks.h"
#include "core/xmlhelper.h"

// The string lists are macros taking a macro: here they expand to array definitions, and in the
// init_ functions further down to registrations, so an array and the size registered for it come
// from the same list entry. Entries passed to the second macro expand to nothing here because
// their storage is defined elsewhere; they are still registered.
#define QD_DEFINE_TRANSLATABLE(group, id, array, size, text) char array[size];
#define QD_DEFINED_IN_CORE(group, id, array, size, text)
QD_ERRORS_STRINGS(QD_DEFINE_TRANSLATABLE, QD_DEFINED_IN_CORE)
QD_CONSOLE_STRINGS(QD_DEFINE_TRANSLATABLE)
QD_HELP_STRINGS(QD_DEFINE_TRANSLATABLE, QD_DEFINED_IN_CORE)
#undef QD_DEFINED_IN_CORE
QD_TITLES_STRINGS(QD_DEFINE_TRANSLATABLE)
#undef QD_DEFINE_TRANSLATABLE

#define QD_DEFINE_SIGIL(id, array, name) dichar array;
QD_SIGIL_STRINGS(QD_DEFINE_SIGIL)
#undef QD_DEFINE_SIGIL

char totalxp_str[TOTALXP_STR_SIZE];
attribute_names attributes;

namespace {

constexpr size_t XML_ID_MAX = 63;
// Counts the terminator. With "languages/" (10), "/strings/" (9) and "options.xml" (11), a
// language name of up to 89 bytes fits.
constexpr size_t LANGUAGE_PATH_SIZE = 120;
constexpr const char *UNKNOWN_STRING = "Unknown string";

// One field an entry fills: its array, the longest text it holds and the English default it started with.
struct translatable_field {
    // Points into storage owned by whoever registered the text; it must outlive the entry, and for
    // tooltips also the pointers kept in named_strings.
    char *target = nullptr;
    // Excludes the terminator, so an array of 51 bytes has a max_len of 50.
    size_t max_len = 0;
    // A copy taken at registration, since the array itself is overwritten by the translation while
    // the conversions must still be compared with the English text.
    std::string english;
    // Limits the log to one refusal per field, even when a file repeats the element.
    bool refusal_logged = false;
};

enum class entry_kind { string, distring, statstring };

struct translatable_entry {
    std::string id;
    entry_kind kind = entry_kind::string;
    translatable_field first;   // the text, or the name
    translatable_field second;  // the description or the short name; unused for strings
};

} // namespace

// Declared outside the unnamed namespace because the add_xml_ functions, which have external
// linkage, take a pointer to it. The sets hold groups through unique_ptr, so such a pointer stays
// valid when a set's vector is moved or grows, but not after the sets are released.
struct translatable_group {
    std::string xml_id;
    std::vector<translatable_entry> entries;
};

namespace {

using group_set = std::vector<std::unique_ptr<translatable_group>>;

// One set per language file, except that stats.xml feeds two: stats_extra has entries with a
// single text, stats_str has entries with a name and a short name.
struct translation_sets {
    group_set console_str, errors, help_str, options_str, sigils_str, stats_str, stats_extra, titles_str;
};

// Exists from init_translatables until load_translatables_from finishes. Outside that span it is
// null, and a registration still writes its English default but records no entry.
std::unique_ptr<translation_sets> sets;

struct named_string {
    std::string name;
    // The address of the live array, not a copy, so a lookup returns whatever text the array holds
    // at that moment.
    const char *text;
};
struct named_group {
    std::string name;
    std::vector<named_string> strings;
};
// What outlives the sets for get_named_string; it owns its names because the entries they came
// from are destroyed after loading.
std::vector<named_group> named_strings;

// A null id becomes an empty one. A longer id is cut to 63 characters, and elements are compared
// with the cut form, so an id has to fit to be found under its full name.
std::string bounded_id(const char *text)
{
    std::string id = text != nullptr ? text : "";
    if (id.size() > XML_ID_MAX)
        id.resize(XML_ID_MAX);
    return id;
}

group_set make_set(std::initializer_list<const char *> names)
{
    group_set set;
    for (const char *name : names) {
        auto group = std::make_unique<translatable_group>();
        group->xml_id = bounded_id(name);
        set.push_back(std::move(group));
    }
    return set;
}

// These names must equal the group names used in the string lists. A registration for a group not
// listed here gets a null group: its array keeps the English default and no translation reaches
// it.
void init_groups()
{
    sets = std::make_unique<translation_sets>();
    sets->console_str = make_set({"filter", "ignore", "misc", "loading_msg", "cmd"});
    sets->errors = make_set({"actors", "load", "misc", "particles", "snd", "video", "rules"});
    sets->help_str = make_set({"afk", "misc", "new", "tooltips", "buddy"});
    sets->options_str = make_set({"options"});
    sets->sigils_str = make_set({"sigils"});
    sets->stats_str = make_set({"base", "cross", "misc", "nexus", "skills"});
    sets->stats_extra = make_set({"extra"});
    sets->titles_str = make_set({"titles"});
}

// Compares exactly, case included, unlike the lookup of XML elements, which ignores case. Returns
// null when the set has no such group.
translatable_group *group_of(group_set &set, const char *name)
{
    for (auto &group : set) {
        if (group->xml_id == name)
            return group.get();
    }
    return nullptr;
}

// Reads the English default out of the target, so the default must already have been copied there.
// The stored copy is therefore the text as cut to the array, the same one the callers would use as
// a format.
translatable_field make_field(char *target, size_t size)
{
    translatable_field field;
    field.target = target;
    field.max_len = size > 0 ? size - 1 : 0;
    field.english = target != nullptr ? target : "";
    return field;
}

// A null group is a normal case, for instance an option registered while no sets exist; the entry
// is simply dropped.
void register_entry(translatable_group *group, translatable_entry entry)
{
    if (group != nullptr && sets != nullptr)
        group->entries.push_back(std::move(entry));
}

// ---- printf conversions of a text ---------------------------------------------------------------------

// The conversions of a printf format, each as written ("%5.2f", "%.*s"), "%%" left out.
// An unfinished conversion at the end counts as one, so it never matches a complete one.
std::vector<std::string_view> conversions(std::string_view text)
{
    static constexpr std::string_view flags = "-+ #0'I";
    static constexpr std::string_view lengths = "hlLqjzZt";
    std::vector<std::string_view> found;
    size_t i = 0;
    while ((i = text.find('%', i)) != std::string_view::npos) {
        const size_t start = i++;
        // Both percent signs are consumed, so in "100%%d" the "d" is not taken for a conversion
        // character.
        if (i < text.size() && text[i] == '%') {
            ++i;
            continue;
        }
        auto skip = [&](auto accept) {
            while (i < text.size() && accept(text[i]))
                ++i;
        };
        auto digit = [](char c) { return c >= '0' && c <= '9'; };
        // Digits may be an argument position or a width, so they are accepted both before and
        // after the flags: "%1$-5d" takes "1$" here, then the flag "-", then the width "5". For
        // "%5.2f" this step takes the "5" and the later ones find only ".2" and "f".
        skip([&](char c) { return digit(c) || c == '$'; });  // argument position, or a width
        skip([&](char c) { return flags.find(c) != std::string_view::npos; });
        skip([&](char c) { return digit(c) || c == '*' || c == '$'; });
        if (i < text.size() && text[i] == '.') {
            ++i;
            skip([&](char c) { return digit(c) || c == '*' || c == '$'; });
        }
        skip([&](char c) { return lengths.find(c) != std::string_view::npos; });
        // A percent sign meant literally but not doubled also counts: "50% off" yields "% o", the
        // blank being a valid flag. A text ending in "%" yields just "%".
        if (i < text.size())
            ++i;  // the conversion character
        // The views point into the caller's text, which must stay alive as long as the result is
        // used.
        found.push_back(text.substr(start, i - start));
    }
    return found;
}

// Order and spelling both matter: "%s: %d" does not match "%d: %s", and "%5d" does not match "%d",
// although the latter pair takes the same argument.
bool same_conversions(const char *translated, const std::string &english)
{
    return conversions(translated) == conversions(english);
}

// Puts a translated text into a field unless its conversions differ from the English default's: the
// texts are used as printf formats, so another sequence would read arguments the callers never pass.
void apply_text(translatable_field &field, const char *utf8, const translatable_entry &entry, const char *file)
{
    if (field.target == nullptr || utf8 == nullptr || field.max_len == 0)
        return;
    char *converted = nullptr;
    // The buffer comes from the C heap, so both ways out release it with free. The conversions are
    // checked on this converted text, since that is what gets copied, not on the UTF-8 source.
    if (my_xmlStrncopy(&converted, utf8, static_cast<int>(field.max_len)) < 0 || converted == nullptr) {
        std::free(converted);
        return;
    }
    if (same_conversions(converted, field.english)) {
        // Adding one turns the longest text length back into the array size, terminator included.
        safe_strncpy(field.target, converted, field.max_len + 1);
    } else if (!field.refusal_logged) {
        // On refusal the field is left as it was, normally with its English default.
        field.refusal_logged = true;
        log_error(__FILE__, __LINE__,
                  "Translation of '%s' in %s refused: its format conversions differ from the English text",
                  entry.id.c_str(), file);
    }
    std::free(converted);
}

// ---- walking a translation file -----------------------------------------------------------------------

const char *as_text(const xmlChar *text) { return reinterpret_cast<const char *>(text); }

// Ignores case, so an element "Tooltips" matches the id "tooltips".
bool name_is(const xmlNode *node, const char *name)
{
    return node->name != nullptr && xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar *>(name)) == 0;
}

// A node's children when it has any, else the node itself with its following siblings.
xmlNode *child_list(xmlNode *node) { return node->children != nullptr ? node->children : node; }

// The first entry with a matching id wins; a second one registered under the same id in the group
// would keep its English default.
translatable_entry *entry_for(translatable_group &group, const xmlNode *node)
{
    for (auto &entry : group.entries) {
        if (name_is(node, entry.id.c_str()))
            return &entry;
    }
    return nullptr;
}

// For an element holding plain text, libxml2 puts the text in a child node, whose content is
// returned here. If the first child is itself an element its content is null, which apply_text
// ignores.
const char *first_child_text(const xmlNode *node)
{
    return node->children != nullptr ? as_text(node->children->content) : nullptr;
}

// Each element of the root's child list that names one of the set's groups, then each of its elements
// that has a child and names one of the group's entries.
template <typename Fill> void walk_entries(xmlNode *root, group_set &set, Fill fill)
{
    quenvar_dovri::for_each_element(child_list(root), [&](xmlNode *group_node) {
        for (auto &group : set) {
            if (!name_is(group_node, group->xml_id.c_str()))
                continue;
            quenvar_dovri::for_each_element(child_list(group_node), [&](xmlNode *entry_node) {
                // An empty element leaves the English default in place instead of blanking the
                // text.
                if (entry_node->children == nullptr)
                    return;
                if (translatable_entry *entry = entry_for(*group, entry_node))
                    fill(*entry, entry_node);
            });
        }
    });
}

// Fills only the first field of an entry, so it suits sets whose entries carry a single text.
void parse_strings(xmlNode *root, group_set &set, const char *file)
{
    walk_entries(root, set, [file](translatable_entry &entry, xmlNode *node) {
        apply_text(entry.first, first_child_text(node), entry, file);
    });
}

// Entries whose element holds two texts: "name" and `second_name` ("desc" or "shortname").
void parse_pairs(xmlNode *root, group_set &set, const char *second_name, const char *file)
{
    walk_entries(root, set, [=](translatable_entry &entry, xmlNode *node) {
        quenvar_dovri::for_each_element(child_list(node->children), [&](xmlNode *part) {
            if (part->children == nullptr)
                return;
            // The parts are told apart by name, so their order in the file does not matter, and a
            // missing one leaves its own field in English.
            if (name_is(part, "name"))
                apply_text(entry.first, first_child_text(part), entry, file);
            else if (name_is(part, second_name))
                apply_text(entry.second, first_child_text(part), entry, file);
        });
    });
}

struct xml_document_deleter {
    void operator()(xmlDoc *doc) const { xmlFreeDoc(doc); }
};
using xml_document = std::unique_ptr<xmlDoc, xml_document_deleter>;

// The largest language file holds a few hundred texts of at most a few hundred bytes each.
constexpr int64_t translation_file_max_size = int64_t(4) << 20;

// Returns a document that has a root element, or null. Treating a rootless document as unreadable
// lets load_strings go on to the English file.
xml_document read_language_file(const char *language, const char *file)
{
    char path[LANGUAGE_PATH_SIZE];
    // A cut path would name another file, so a language name that does not fit is not tried.
    const int length = safe_snprintf(path, sizeof path, "languages/%s/strings/%s", language, file);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof path) {
        log_error(__FILE__, __LINE__, "Translation path for language '%s' and file '%s' is too long", language,
                  file);
        return nullptr;
    }
    xml_document doc(xml_read_data_file(path, translation_file_max_size));
    if (doc == nullptr)
        return nullptr;
    if (xmlDocGetRootElement(doc.get()) == nullptr) {
        log_error(__FILE__, __LINE__, "Fatal: couldn't find root element in %s\n", path);
        return nullptr;
    }
    return doc;
}

// The chosen language's file, else the English one.
xml_document load_strings(const char *file)
{
    // The fallback works per file, not per text: a language lacking help.xml gets the English
    // help.xml while its other files are still used. A text absent from a file that was read keeps
    // the default it was registered with.
    xml_document doc = read_language_file(lang, file);
    if (doc == nullptr)
        doc = read_language_file("en", file);
    if (doc == nullptr)
        log_error(__FILE__, __LINE__, "Could not read %s\n", file);
    return doc;
}

// Gives up ownership because a reader returns a plain pointer; load_file takes it over again at
// once.
xmlDoc *read_from_language_folders(const char *file)
{
    return load_strings(file).release();
}

// Set by each load_translatables_from call that gets past its checks. load_translatables passes
// the standard reader explicitly, so a substitute from an earlier call does not linger.
translation_reader file_reader = read_from_language_folders;

// Owns the document for the duration of the parse, so the parser must copy what it needs from the
// tree. A null or rootless document is skipped and leaves that file's texts unchanged.
template <typename Parse> void load_file(const char *file, Parse parse)
{
    xml_document doc(file_reader(file));
    if (doc != nullptr && xmlDocGetRootElement(doc.get()) != nullptr)
        parse(xmlDocGetRootElement(doc.get()));
}

// Must run while the sets still exist: it copies the ids and takes the array addresses from
// entries that are about to be destroyed.
void keep_tooltips()
{
    translatable_group *tooltips = group_of(sets->help_str, "tooltips");
    if (tooltips == nullptr)
        return;
    named_group named{tooltips->xml_id, {}};
    for (const auto &entry : tooltips->entries)
        named.strings.push_back({entry.id, entry.first.target});
    named_strings.push_back(std::move(named));
}

// ---- the registrations --------------------------------------------------------------------------------

void register_strings(group_set &set, const char *group, const char *id, char *target, const char *text,
                      size_t size)
{
    add_xml_identifier(group_of(set, group), id, target, text, size);
}

void init_errors()
{
#define QD_REGISTER(group, id, array, size, text) register_strings(sets->errors, group, id, array, text, size);
    // The same macro is passed for both kinds of entry, so strings whose arrays are defined
    // elsewhere become translatable too.
    QD_ERRORS_STRINGS(QD_REGISTER, QD_REGISTER)
#undef QD_REGISTER
}

void init_console()
{
#define QD_REGISTER(group, id, array, size, text) \
    register_strings(sets->console_str, group, id, array, text, size);
    QD_CONSOLE_STRINGS(QD_REGISTER)
#undef QD_REGISTER
}

void init_help()
{
#define QD_REGISTER(group, id, array, size, text) register_strings(sets->help_str, group, id, array, text, size);
    QD_HELP_STRINGS(QD_REGISTER, QD_REGISTER)
#undef QD_REGISTER
}

void init_spell_translatables()
{
    translatable_group *sigils = group_of(sets->sigils_str, "sigils");
// The list supplies no descriptions; those come from the "desc" elements of spells.xml.
#define QD_REGISTER(id, array, name) add_xml_distringid(sigils, id, &array, name, "");
    QD_SIGIL_STRINGS(QD_REGISTER)
#undef QD_REGISTER
}

void init_stats()
{
    // The headings are single texts and go into a set of their own, since the stats registered
    // below have two texts and are read by parse_pairs.
    translatable_group *extra = group_of(sets->stats_extra, "extra");
    add_xml_identifier(extra, "base", attributes.base_title, "Basic Attributes", sizeof attributes.base_title);
    add_xml_identifier(extra, "cross", attributes.cross_title, "Cross Attributes", sizeof attributes.cross_title);
    add_xml_identifier(extra, "nexus", attributes.nexus_title, "Nexus", sizeof attributes.nexus_title);
    add_xml_identifier(extra, "skills", attributes.skills_title, "Skills", sizeof attributes.skills_title);
    add_xml_identifier(extra, "pickpoints", attributes.pickpoints_title, "Pickpoints",
                       sizeof attributes.pickpoints_title);
    add_xml_identifier(extra, "totalxp", totalxp_str, "Total", sizeof totalxp_str);
#define QD_REGISTER(group, id, field, name, short_name) \
    add_xml_statid(group_of(sets->stats_str, group), id, &attributes.field, name, short_name);
    QD_STAT_STRINGS(QD_REGISTER)
#undef QD_REGISTER
}

void init_titles()
{
#define QD_REGISTER(group, id, array, size, text) \
    register_strings(sets->titles_str, group, id, array, text, size);
    QD_TITLES_STRINGS(QD_REGISTER)
#undef QD_REGISTER
}

} // namespace

// The groups must exist before the registrations, which look them up by name. Options registered
// before this call are not in the new sets and stay in English, so they have to be added between
// this call and loading. Calling it again discards the earlier entries and writes the English
// defaults back into the arrays registered here.
void init_translatables()
{
    named_strings.clear();
    init_groups();
    init_errors();
    init_console();
    init_help();
    init_spell_translatables();
    init_stats();
    init_titles();
}

// The size includes the terminator and must be the array's real size, as the pointer no longer
// carries it. The default is copied first because make_field reads it back. A null target or zero
// size registers nothing.
void add_xml_identifier(translatable_group *group, const char *id, char *target, const char *text, size_t size)
{
    if (target == nullptr || size == 0)
        return;
    safe_strncpy(target, text != nullptr ? text : "", size);
    translatable_entry entry;
    entry.id = bounded_id(id);
    entry.first = make_field(target, size);
    register_entry(group, std::move(entry));
}

void add_xml_statid(translatable_group *group, const char *id, stat_names *target, const char *name,
                    const char *short_name)
{
    if (target == nullptr)
        return;
    safe_strncpy(target->name, name != nullptr ? name : "", sizeof target->name);
    safe_strncpy(target->shortname, short_name != nullptr ? short_name : "", sizeof target->shortname);
    translatable_entry entry;
    entry.id = bounded_id(id);
    entry.kind = entry_kind::statstring;
    entry.first = make_field(target->name, sizeof target->name);
    entry.second = make_field(target->shortname, sizeof target->shortname);
    register_entry(group, std::move(entry));
}

namespace {

// Shared by the dichar form and the separate option arrays, hence the explicit sizes. Both
// defaults must be in place before make_field copies them as the English reference.
void add_distring(translatable_group *group, const char *id, char *name_target, size_t name_size,
                  char *description_target, size_t description_size, const char *name, const char *description)
{
    safe_snprintf(name_target, name_size, "%s", name != nullptr ? name : "");
    safe_snprintf(description_target, description_size, "%s", description != nullptr ? description : "");
    translatable_entry entry;
    entry.id = bounded_id(id);
    entry.kind = entry_kind::distring;
    entry.first = make_field(name_target, name_size);
    entry.second = make_field(description_target, description_size);
    register_entry(group, std::move(entry));
}

translatable_group *options_group()
{
    // The option table may be built before the translatable strings (tests of the options do that).
    if (sets == nullptr)
        return nullptr;
    return group_of(sets->options_str, "options");
}

} // namespace

void add_xml_distringid(translatable_group *group, const char *id, dichar *target, const char *name,
                        const char *description)
{
    if (target == nullptr)
        return;
    add_distring(group, id, target->str, sizeof target->str, target->desc, sizeof target->desc, name, description);
}

void add_options_distringid(const char *id, dichar *target, const char *name, const char *description)
{
    add_xml_distringid(options_group(), id, target, name, description);
}

// Taking the arrays by reference fixes their sizes at compile time; 51 and 251 are the values of
// OPTION_DISPLAY_NAME_SIZE and OPTION_DESCRIPTION_SIZE, so changing those constants means changing
// this signature as well.
void add_options_distringid(const char *id, char (&name_target)[51], char (&description_target)[251],
                            const char *name, const char *description)
{
    add_distring(options_group(), id, name_target, sizeof name_target, description_target,
                 sizeof description_target, name, description);
}

void load_translatables()
{
    load_translatables_from(read_from_language_folders);
}

// Works once per init_translatables: the sets are released at the end, and a further call returns
// at once. Every text to be translated must therefore be registered before it.
void load_translatables_from(translation_reader reader)
{
    if (sets == nullptr || reader == nullptr)
        return;
    file_reader = reader;
    load_file("console.xml", [](xmlNode *root) { parse_strings(root, sets->console_str, "console.xml"); });
    load_file("errors.xml", [](xmlNode *root) { parse_strings(root, sets->errors, "errors.xml"); });
    load_file("help.xml", [](xmlNode *root) { parse_strings(root, sets->help_str, "help.xml"); });
    load_file("options.xml", [](xmlNode *root) { parse_pairs(root, sets->options_str, "desc", "options.xml"); });
    load_file("spells.xml", [](xmlNode *root) { parse_pairs(root, sets->sigils_str, "desc", "spells.xml"); });
    // One parsed document serves both sets, each walk picking out the groups it knows and passing
    // over the others.
    load_file("stats.xml", [](xmlNode *root) {
        parse_strings(root, sets->stats_extra, "stats.xml");
        parse_pairs(root, sets->stats_str, "shortname", "stats.xml");
    });
    load_file("titles.xml", [](xmlNode *root) { parse_strings(root, sets->titles_str, "titles.xml"); });
    keep_tooltips();
    // Frees the ids and English copies, which are needed only for matching and checking. The texts
    // stay in their arrays, and the tooltips remain reachable through named_strings.
    sets.reset();
}

// Both names are compared exactly, case included. The result is not the caller's to free: it is
// the registered array or the constant fallback, never null. Only the tooltips group is kept, so
// other groups give the fallback, as does any lookup before loading.
const char *get_named_string(const char *group, const char *name)
{
    if (group == nullptr || name == nullptr)
        return UNKNOWN_STRING;
    for (const auto &named : named_strings) {
        if (named.name != group)
            continue;
        for (const auto &string : named.strings) {
            if (string.name == name)
                return string.text;
        }
    }
    return UNKNOWN_STRING;
}

// Drops just the lookup table; the text arrays keep their contents, while get_named_string answers
// with its fallback from then on.
void free_translations() { named_strings.clear(); }
