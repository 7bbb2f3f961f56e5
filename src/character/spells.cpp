/*
 * Loads the spell, sigil and group definitions into the shared `spells` state, works out which
 * spells can be cast, builds and sends cast messages, and acts on the server's replies. Reading
 * fills fixed tables in which -1 or null marks an unused entry, and later loops rely on those
 * marks. The castability bits are worked out again when the pack or the owned sigils change. A
 * cast from the window goes from the cast row into the prepared quick spell, then through
 * `send_spell`, which keeps a copy for repeating and showing. Replies update the cast result, the
 * targeting mode and the prepared spell's identity.
 */
#include "character/spells.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "character/active_spells.h"
#include "character/counters.h"
#include "character/quickspells.h"
#include "character/spell_icons.h"
#include "character/spell_windows.h"
#include "character/stats.h"
#include "chat/console.h"
#include "chat/console_args.h"
#include "core/asc.h"
#include "core/print_sink.h"
#include "core/qdfilewrapper.h"
#include "core/qdloggingwrapper.h"
#include "core/xmlvalues.h"
#include "items/items.h"
#include "net/connection.h"
#include "net/protocol.h"
#include "options/translate.h"
#include "options/user_file_records.h"
#include "world/pathfinder.h"

spells_state spells = {};
int spell_result = SPELL_RESULT_NONE;
quenvar_dovri::event_signal<bool> spell_target_mode_wanted;

// Option variables; registration sets them to their defaults again.
int buff_icon_size = 32;

namespace {

constexpr const char *SPELLS_FILE = "./spells.xml";
constexpr int PACK_SLOTS = 36;

void print_server(uint8_t colour, const char *text)
{
    print_to_player(colour, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text), -1);
}

// ---- Reading the definitions ----

bool named(const xmlNode *node, const char *name)
{
    // A null node is simply not a match, so a document without a root needs no separate test. The
    // type test rejects the text nodes that whitespace between elements produces. Case is ignored,
    // so "magic" matches "Magic".
    return node != nullptr && node->type == XML_ELEMENT_NODE &&
           xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar *>(name)) == 0;
}

// Takes the first match among the direct children, so a second list of the same name is not read.
// The node itself must not be null.
const xmlNode *child_named(const xmlNode *node, const char *name)
{
    for (const xmlNode *c = node->children; c != nullptr; c = c->next)
        if (named(c, name))
            return c;
    return nullptr;
}

// Zeroing alone would not do: 0 is a valid sigil index, so unused sigils, reagents and buffs need
// -1. An unset reagent uid means that any item with the right image will match in
// `reagent_missing`.
void empty_spell(spell_info &s)
{
    s = {};
    s.id = -1;
    s.image = -1;
    s.buff = -1;
    for (int &sigil : s.sigils)
        sigil = -1;
    for (int i = 0; i < MAX_SPELL_REAGENTS; ++i) {
        s.reagents_id[i] = -1;
        s.reagents_uid[i] = unset_item_uid;
    }
}

void empty_tables()
{
    for (spell_info &s : spells.spells_list)
        empty_spell(s);
    spells.num_spells = 0;
    for (sigil_info &sigil : spells.sigils_list)
        sigil = {-1, {}, {}, 0};
    for (spell_group &g : spells.groups_list)
        g = {};
    spells.num_groups = 0;
}

// What a spell element holds, to name each child that is missing.
enum spell_child : unsigned {
    // Each value is a separate bit, so `seen` can collect them with OR and `report_missing` can
    // test them one by one.
    has_name = 1, has_desc = 2, has_id = 4, has_icon = 8, has_mana = 16, has_lvl = 32, has_group = 64,
    has_sigil = 128, has_reagent = 256,
};

// Gathers one spell element straight into its table entry. The three counters are the next free
// index of their arrays, which keeps the entries packed from 0; loops that stop at the first
// unused entry depend on that.
struct spell_reader {
    spell_info &s;
    int index;
    unsigned seen = 0;
    int levels = 0, sigils = 0, reagents = 0;
    bool levels_cut = false;

    // Returns void so that a caller can report and leave in one statement. The name quoted is the
    // one read so far, so it is empty when the name element comes later in the spell.
    void excess(const char *what) const
    {
        log_error(__FILE__, __LINE__, "Too many %s for spell '%s'[%d], the rest ignored", what, s.name, index);
    }

    void level(const xmlNode *c)
    {
        // Marked before the tests, so a requirement that is present but not usable is not also
        // reported as missing.
        seen |= has_lvl;
        if (levels_cut)
            return;
        if (levels >= MAX_SPELL_LEVELS)
            return excess("lvl");
        const attrib_pair *attr = spell_level_attribute(get_string_property(c, "skill"));
        if (attr == nullptr) {   // an unknown skill ends the requirements
            levels_cut = true;
            return;
        }
        // The pointer leads to the player's live statistic, not to a copy, so a later castability
        // check sees the current level without looking the skill up again.
        s.lvls_attr[levels] = attr;
        s.lvls[levels++] = get_int_value(c);
    }

    // Membership is stored as the spell's position in `spells_list`, not as its server id. A spell
    // may name several groups and is added to each, in the order of the file.
    void group(const xmlNode *c) const
    {
        const int id = get_int_value(c);
        if (id < 0 || id >= GROUPS_NO) {
            log_error(__FILE__, __LINE__, "Group %d of spell '%s'[%d] is not one of the %d groups", id, s.name,
                      index, GROUPS_NO);
            return;
        }
        spell_group &g = spells.groups_list[id];
        if (g.spells >= SPELLS_NO)
            return excess("spells in a group");
        g.spells_id[g.spells++] = index;
    }

    void sigil(const xmlNode *c)
    {
        // An id out of range takes no place, so the kept sigils stay packed. Their order matters,
        // since `build_quickspell_data` copies them into the cast message in this order.
        const int id = get_int_value(c);
        if (sigils >= MAX_SPELL_SIGILS)
            return excess("sigil");
        if (id < 0 || id >= SIGILS_NO) {
            log_error(__FILE__, __LINE__, "Sigil %d of spell '%s'[%d] is out of range", id, s.name, index);
            return;
        }
        s.sigils[sigils++] = id;
    }

    // The id is the item's image number, which is what the pack is searched by; the uid narrows
    // the match when it is known. A uid outside 0 to `unset_item_uid` - 1 leaves the unset mark
    // that `empty_spell` wrote.
    void reagent(const xmlNode *c)
    {
        if (reagents >= MAX_SPELL_REAGENTS)
            return excess("reagent");
        s.reagents_id[reagents] = get_int_property(c, "id");
        const int uid = get_int_property(c, "uid");
        if (uid >= 0 && uid < unset_item_uid)
            s.reagents_uid[reagents] = static_cast<uint16_t>(uid);
        s.reagents_qt[reagents++] = get_int_value(c);
    }

    // Dispatches on the element name and passes over names it does not know. Here `seen` records
    // presence, not validity: an empty element still counts as there.
    void child(const xmlNode *c)
    {
        if (named(c, "name")) {
            get_string_value(s.name, sizeof s.name, c);
            seen |= has_name;
        } else if (named(c, "desc")) {
            get_string_value(s.desc, sizeof s.desc, c);
            seen |= has_desc;
        } else if (named(c, "id")) {
            s.id = get_int_value(c);
            seen |= has_id;
        } else if (named(c, "icon")) {
            s.image = get_int_value(c);
            seen |= has_icon;
        } else if (named(c, "mana")) {
            s.mana = get_int_value(c);
            seen |= has_mana;
        } else if (named(c, "lvl")) {
            level(c);
        } else if (named(c, "group")) {
            seen |= has_group;
            group(c);
        } else if (named(c, "sigil")) {
            seen |= has_sigil;
            sigil(c);
        } else if (named(c, "reagent")) {
            seen |= has_reagent;
            reagent(c);
        } else if (named(c, "buff")) {
            // No bit is recorded, because a spell may have no buff; the -1 from `empty_spell` then
            // stays.
            s.buff = get_int_value(c);
        }
    }

    // Absent children are logged and nothing more: the spell keeps its place in the list with
    // default values. The name is tested apart from the rest because their messages quote it.
    void report_missing() const
    {
        if (!(seen & has_name))
            log_error(__FILE__, __LINE__, "No name for %d spell", index);
        static const struct { unsigned bit; const char *what; } others[] = {
            {has_desc, "desc"}, {has_id, "id"}, {has_icon, "icon"}, {has_mana, "mana"}, {has_lvl, "lvl"},
            {has_group, "group"}, {has_sigil, "sigil"}, {has_reagent, "reagent"},
        };
        for (const auto &o : others)
            if (!(seen & o.bit))
                log_error(__FILE__, __LINE__, "No %s for spell '%s'[%d]", o.what, s.name, index);
    }
};

// Needs an index below SPELLS_NO, which `read_spell_list` has already checked. The missing-child
// report must follow the loop, since children may come in any order.
void read_spell(const xmlNode *node, int index)
{
    spell_info &s = spells.spells_list[index];
    empty_spell(s);
    // A missing id reads as 0, like every other missing value.
    s.id = 0;
    s.image = 0;
    spell_reader reader{s, index};
    for (const xmlNode *c = node->children; c != nullptr; c = c->next)
        if (c->type == XML_ELEMENT_NODE)
            reader.child(c);
    reader.report_missing();
}

void read_spell_list(const xmlNode *list)
{
    for (const xmlNode *c = list->children; c != nullptr; c = c->next) {
        if (!named(c, "spell"))
            continue;
        if (spells.num_spells >= SPELLS_NO) {
            log_error(__FILE__, __LINE__, "More than %d spells in %s, the rest ignored", SPELLS_NO, SPELLS_FILE);
            return;
        }
        // The index is taken before the increment, so the first spell is number 0 and `num_spells`
        // is always one past the last spell read.
        read_spell(c, spells.num_spells++);
    }
}

// The table is indexed by sigil id, not by position in the file, so gaps are allowed and a
// repeated id overwrites the earlier entry.
void read_sigil_list(const xmlNode *list)
{
    for (const xmlNode *c = list->children; c != nullptr; c = c->next) {
        if (!named(c, "sigil"))
            continue;
        const int id = get_int_property(c, "id");
        if (id < 0 || id >= SIGILS_NO) {
            log_error(__FILE__, __LINE__, "Sigil id %d is not one of the %d sigils, ignored", id, SIGILS_NO);
            continue;
        }
        sigil_info &sigil = spells.sigils_list[id];
        sigil.sigil_img = id;
        safe_strncpy(sigil.name, get_string_property(c, "name"), sizeof sigil.name);
        get_string_value(sigil.description, sizeof sigil.description, c);
        // Counts as owned until `get_sigils_we_have` replaces the flag with what the server
        // reports.
        sigil.have_sigil = 1;
    }
}

void read_groups(const xmlNode *list)
{
    for (const xmlNode *c = list->children; c != nullptr; c = c->next) {
        if (!named(c, "group"))
            continue;
        const int id = get_int_property(c, "id");
        if (id < 0 || id >= GROUPS_NO || spells.num_groups >= GROUPS_NO) {
            log_error(__FILE__, __LINE__, "Group id %d is not one of the %d groups, ignored", id, GROUPS_NO);
            continue;
        }
        // Writes the name and nothing else: the entry may already hold the spells that
        // `read_spell_list` put into this group.
        get_string_value(spells.groups_list[id].name, sizeof spells.groups_list[id].name, c);
        spells.num_groups++;
    }
}

// Fills in the sigils from the translated strings when no definitions could be loaded. The
// position in the array is the sigil id, so the order must not change: `sig_change` is 0,
// `sig_fire` is 10 and `sig_death` is 25.
void use_fallback_sigils()
{
    const dichar *names[] = {
        &sig_change, &sig_restore, &sig_space, &sig_increase, &sig_decrease, &sig_temp, &sig_perm,
        &sig_move, &sig_local, &sig_global, &sig_fire, &sig_water, &sig_air, &sig_earth, &sig_spirit,
        &sig_matter, &sig_energy, &sig_magic, &sig_destroy, &sig_create, &sig_knowledge, &sig_protection,
        &sig_remove, &sig_health, &sig_life, &sig_death,
    };
    int id = 0;
    for (const dichar *d : names) {
        sigil_info &sigil = spells.sigils_list[id];
        // The increment comes after the entry was chosen, so the image number equals the table
        // index.
        sigil.sigil_img = id++;
        safe_strncpy(sigil.name, d->str, sizeof sigil.name);
        safe_strncpy(sigil.description, d->desc, sizeof sigil.description);
        sigil.have_sigil = 1;
    }
}

// False means the document is of another kind, and the caller then falls back to the built-in
// sigils. An old version or an absent list does not stop the reading. Each list is looked up by
// name, so their order in the file does not matter.
bool read_root(const xmlNode *root, const char *path)
{
    if (!named(root, "Magic")) {
        log_error(__FILE__, __LINE__, "Unknown key \"%s\" (\"Magic\" expected).",
                  root != nullptr ? reinterpret_cast<const char *>(root->name) : "");
        return false;
    }
    const int version = get_int_property(root, "version");
    if (version < 1) {
        char line[256];
        safe_snprintf(line, sizeof line, "Warning: %s file is out of date expecting %d, actual %d.", path, 1,
                      version);
        print_server(c_red1, line);
    }
    if (const xmlNode *list = child_named(root, "Spell_list"))
        read_spell_list(list);
    else
        log_error(__FILE__, __LINE__, "No Spell_list in %s: no spells", path);
    if (const xmlNode *list = child_named(root, "Sigil_list"))
        read_sigil_list(list);
    if (const xmlNode *list = child_named(root, "Groups"))
        read_groups(list);
    return true;
}

// ---- Castability ----

bool reagent_missing(const spell_info &s, int r)
{
    // For example, with 3 needed, a matching slot that holds 2 makes the reagent missing, and one
    // that holds 3 does not.
    for (int slot = 0; slot < PACK_SLOTS; ++slot) {
        const inventory_item &item = item_list[slot];
        if (item.quantity <= 0 || item.image_id != s.reagents_id[r])
            continue;
        // The uids are compared when both sides have one. If either is unset, the matching image
        // is enough.
        if (item.id != unset_item_uid && s.reagents_uid[r] != unset_item_uid && item.id != s.reagents_uid[r])
            continue;
        // The first matching slot decides, even when a later one holds enough.
        return item.quantity < s.reagents_qt[r];
    }
    return true;
}

// Collects every kind of obstacle instead of stopping at the first, so several bits can be set at
// once; 0 means the spell can be cast.
int uncastable_bits(const spell_info &s)
{
    int bits = 0;
    // Without received statistics the mana figure means nothing yet, so mana is not held against
    // the spell.
    if (have_stats && your_info.ethereal_points.cur < s.mana)
        bits |= SPELL_NO_MANA;
    for (int sigil : s.sigils)
        if (sigil >= 0 && sigil < SIGILS_NO && !spells.sigils_list[sigil].have_sigil)
            bits |= SPELL_MISSING_SIGIL;
    // Stops at the first unused entry, as the requirement loop below stops at the first null
    // attribute.
    for (int r = 0; r < MAX_SPELL_REAGENTS && s.reagents_id[r] >= 0; ++r)
        if (reagent_missing(s, r))
            bits |= SPELL_NO_REAGENT;
    for (int l = 0; l < MAX_SPELL_LEVELS && s.lvls_attr[l] != nullptr; ++l)
        if (s.lvls_attr[l]->cur < s.lvls[l])
            bits |= SPELL_LEVEL_TOO_LOW;
    return bits;
}

// ---- Casting ----

void keep_last_spell(const unsigned char *message, int length)
{
    // There is no bound check here: `send_spell` has already refused anything longer than
    // MAX_SPELL_MESSAGE.
    std::memcpy(spells.last_spell_str, message, static_cast<size_t>(length));
    spells.last_spell_len = length;
}

void send_spell_text_request(int spell_id)
{
    // The id travels in one byte, like the ids in the server's replies.
    const unsigned char message[2] = {client_msg::REQUEST_SPELL_TEXT, static_cast<unsigned char>(spell_id)};
    my_tcp_send(message, 2);
}

// Record 0 takes the spell the server names; its name comes from a quick slot that knows it, else from the
// server.
void name_current_spell(int spell_id, int image)
{
    mqb_entry &current = prepared_quickspell();
    // Ids are stored in a signed byte but compared as unsigned: id 200 is stored as -56, and the
    // cast turns it back into 200. Without the cast, ids above 127 would never match.
    if (static_cast<uint8_t>(current.spell_id) == spell_id)
        return;
    bool named_here = false;
    for (int i = 1; i <= MAX_QUICKSPELL_SLOTS && !named_here; ++i) {
        const mqb_entry *slot = mqb_data[static_cast<size_t>(i)].get();
        if (slot != nullptr && static_cast<uint8_t>(slot->spell_id) == spell_id && slot->spell_name[0] != '\0') {
            safe_strncpy(current.spell_name, slot->spell_name, sizeof current.spell_name);
            named_here = true;
        }
    }
    if (!named_here)
        send_spell_text_request(spell_id);
    // Set even when the name is still to come, because `spell_name_from_server` finds the records
    // to fill by their id.
    current.spell_id = static_cast<int8_t>(spell_id);
    current.spell_image = static_cast<int8_t>(image);
}

// Unused table entries have id -1, so an id taken from a message byte cannot match one. The -1
// returned stands both for an unknown spell and for one without a buff.
int buff_of_spell(int spell_id)
{
    for (const spell_info &s : spells.spells_list)
        if (s.id == spell_id)
            return s.buff;
    return -1;
}

// A buff cast again while it is active runs anew: its duration is asked for again. A spell without a buff
// reads as -1, which an empty slot holds too.
void cast_succeeded(int spell_id)
{
    const int buff = buff_of_spell(spell_id);
    for (const active_spell &slot : active_spells.slots)
        if (slot.spell == static_cast<int8_t>(buff)) {
            request_buff_durations(buff_bit_of_spell(buff));
            return;
        }
}

void spell_name_from_server(int spell_id, const unsigned char *name, int length)
{
    // A name of 60 bytes or more is dropped whole, not cut.
    if (length < 0 || length >= 60)
        return;
    const char *text = reinterpret_cast<const char *>(name);
    counters_set_spell_name(spell_id, text, length);
    // The name goes to every quick spell record with this id, and empty slots are skipped. The
    // text has no terminating zero, so the format limits it by `length`.
    for (auto &slot : mqb_data)
        if (slot && static_cast<uint8_t>(slot->spell_id) == spell_id)
            safe_snprintf(slot->spell_name, sizeof slot->spell_name, "%.*s", length, text);
}

} // namespace

// ---- Start-up ----

const attrib_pair *spell_level_attribute(const char *short_name)
{
    // The comparison is exact, including case, unlike that of the element names. The returned
    // address is that of a member of `your_info`, not of the local table, so it stays valid after
    // the return.
    if (short_name == nullptr)
        return nullptr;
    const struct { const stat_names &names; const attrib_pair &skill; } skills[] = {
        {attributes.manu, your_info.manufacturing_skill}, {attributes.harvest, your_info.harvesting_skill},
        {attributes.alch, your_info.alchemy_skill}, {attributes.overall, your_info.overall_skill},
        {attributes.attack, your_info.attack_skill}, {attributes.defense, your_info.defense_skill},
        {attributes.magic_skill, your_info.magic_skill}, {attributes.potion, your_info.potion_skill},
        {attributes.summon, your_info.summoning_skill}, {attributes.crafting, your_info.crafting_skill},
        {attributes.engineering, your_info.engineering_skill}, {attributes.tailoring, your_info.tailoring_skill},
        {attributes.ranging, your_info.ranging_skill},
    };
    for (const auto &s : skills)
        if (std::strcmp(s.names.shortname, short_name) == 0)
            return &s.skill;
    return nullptr;
}

// The tables are emptied first, so a second call replaces the definitions instead of adding to
// them. Returns false when the fallback is in use, although the sigils are filled in then too.
bool read_spells_file(const char *path)
{
    empty_tables();
    spells.init_ok = 0;
    if (!qd_file_exists_anywhere(path)) {
        // The existence test reports no error code of its own, so the message uses the text for
        // ENOENT.
        log_error(__FILE__, __LINE__, "Unable to read spells definition file %s: %s", path, std::strerror(ENOENT));
    } else if (xmlDoc *doc = xmlReadFile(path, nullptr, XML_PARSE_NONET); doc == nullptr) {
        log_error(__FILE__, __LINE__, "Unable to parse spells definition file %s", path);
    } else {
        spells.init_ok = read_root(xmlDocGetRootElement(doc), path) ? 1 : 0;
        // Names and descriptions were copied into the fixed tables, so nothing there points into
        // the freed document.
        xmlFreeDoc(doc);
    }
    // A file that is absent, cannot be parsed or has the wrong root ends here, with sigils but no
    // spells.
    if (!spells.init_ok) {
        empty_tables();
        use_fallback_sigils();
    }
    return spells.init_ok != 0;
}

void init_castability()
{
    // Reagents are counted in the pack, so the result for each spell can change with any change to
    // the inventory.
    inventory_changed.subscribe([](void *) { check_castability(); });
}

void init_spells()
{
    read_spells_file(SPELLS_FILE);
    // 255 marks an empty place in the cast row; 0 would be a real sigil.
    for (uint8_t &place : spells.on_cast)
        place = 255;
    spells.we_have_spell = -1;
    clear_active_spells();
    load_spell_icons();
    add_command(cmd_show_spell, command_show_spell);
    add_command(cmd_cast_spell, command_cast_spell);
}

void check_castability()
{
    for (int i = 0; i < spells.num_spells && i < SPELLS_NO; ++i)
        spells.spells_list[i].uncastable = uncastable_bits(spells.spells_list[i]);
    // Comes after the loop so that the help text is set again with fresh bits in place. With no
    // spell chosen the index is -1, which empties the text.
    set_spell_help_text(spells.we_have_spell);
}

// Each mask covers 32 sigils: bit k of the first is sigil k, and bit k of the second is sigil 32 +
// k, so bit 3 of `sigils2` is sigil 35. The castability check must follow, because it reads these
// flags.
void get_sigils_we_have(uint32_t sigils_we_have, uint32_t sigils2)
{
    for (int k = 0; k < 32; ++k) {
        spells.sigils_list[k].have_sigil = (sigils_we_have >> k) & 1u;
        spells.sigils_list[32 + k].have_sigil = (sigils2 >> k) & 1u;
    }
    check_castability();
}

// ---- Casting ----

int prepare_for_cast()
{
    int count = 0;
    for (uint8_t place : spells.on_cast)
        if (place != 255)
            count++;
    if (count < 2) {
        // The first byte is a colour code, 127 above the colour's number, and the message follows
        // it.
        safe_snprintf(spells.raw_spell_text, sizeof spells.raw_spell_text, "%c%s", 127 + c_red2, sig_too_few_sigs);
        spells.have_error_message = 1;
        return 0;
    }
    mqb_entry &current = prepared_quickspell();
    const int chosen = spells.we_have_spell;
    // In the sigils window the row is composed by hand, so no chosen spell describes it. The
    // record then keeps its previous id, image and name until the server names the spell.
    if (!spells.spell_window_is_sigils && chosen >= 0 && chosen < SPELLS_NO) {
        const spell_info &s = spells.spells_list[chosen];
        current.spell_id = static_cast<int8_t>(s.id);
        current.spell_image = static_cast<int8_t>(s.image);
        safe_strncpy(current.spell_name, s.name, sizeof current.spell_name);
    }
    // Layout: the message code, the count, then the sigils with empty places left out. A row of 4,
    // 255, 9 gives a count of 2 and the bytes CAST_SPELL, 2, 4, 9.
    std::memset(current.spell_str, 0, sizeof current.spell_str);
    current.spell_str[0] = client_msg::CAST_SPELL;
    current.spell_str[1] = static_cast<unsigned char>(count);
    int at = 2;
    for (uint8_t place : spells.on_cast)
        if (place != 255)
            current.spell_str[at++] = place;
    return count;
}

int cast_handler()
{
    const int count = prepare_for_cast();
    // The 2 added covers the message code and the count byte. The return value is 1 whether or not
    // anything was sent.
    if (count > 0)
        send_spell(prepared_quickspell().spell_str, count + 2);
    return 1;
}

// The way out for casts that should be repeatable, as it remembers what it sends. A refused
// message leaves the remembered one unchanged.
void send_spell(const unsigned char *message, int length)
{
    if (message == nullptr || length < 1)
        return;
    if (length > MAX_SPELL_MESSAGE) {
        print_server(c_red2, invalid_spell_string_str);
        return;
    }
    my_tcp_send(message, length);
    keep_last_spell(message, length);
}

namespace {

constexpr int MAX_SPELL_BYTES = 30;

// The spell's message bytes from "27" on; false on an odd digit, a non-hexadecimal pair or a 31st byte.
bool read_spell_bytes(const char *p, unsigned char *bytes, int *count)
{
    *count = 0;
    // Spaces may stand between pairs but not inside one. "27 02 0a" gives the bytes 39, 2 and 10
    // and a count of 3.
    while (true) {
        while (*p == ' ')
            ++p;
        if (*p == '\0')
            return *count > 0;
        const int high = hex_digit(p[0]);
        // A lone last digit gets -1 here and is refused, so the advance by two never steps over
        // the terminating zero.
        const int low = p[1] != '\0' ? hex_digit(p[1]) : -1;
        if (high < 0 || low < 0 || *count >= MAX_SPELL_BYTES)
            return false;
        bytes[(*count)++] = static_cast<unsigned char>(high * 16 + low);
        p += 2;
    }
}

} // namespace

int command_cast_spell(char *text, int len)
{
    // Anything before the first "27" is skipped, so a line with a spell's name ahead of its bytes
    // can be given as it stands. The search result is tested before it is used as an offset.
    const std::string arg = after_first_word(command_text(text, len));
    const size_t start = arg.find("27");
    unsigned char bytes[MAX_SPELL_BYTES];
    int count = 0;
    if (arg.empty() || start == std::string::npos || !read_spell_bytes(arg.c_str() + start, bytes, &count)) {
        print_server(c_red2, invalid_spell_string_str);
        return 1;
    }
    send_spell(bytes, count);
    return 1;
}

// Sends the kept bytes again as they are, with no new look at mana, reagents or sigils. Before the
// first cast the length is 0 and nothing is sent.
void repeat_spell()
{
    if (spells.last_spell_len > 0)
        my_tcp_send(spells.last_spell_str, spells.last_spell_len);
}

int command_show_spell(char *, int)
{
    // Both a name and a kept message are needed. `process_network_spell` empties the name on each
    // message it accepts for reading, so the name can be absent although a spell was cast.
    const char *name = last_spell_name;
    if (name[0] == '\0' || spells.last_spell_len < 1 || spells.last_spell_len > MAX_SPELL_MESSAGE) {
        print_server(c_green2, no_spell_to_show_str);
        return 1;
    }
    std::string hex;
    // Two hexadecimal digits and the terminating zero; byte 10 becomes "0a".
    char pair[3];
    for (int i = 0; i < spells.last_spell_len; ++i) {
        safe_snprintf(pair, sizeof pair, "%02x", spells.last_spell_str[i]);
        hex += pair;
    }
    const std::string line = std::string(name) + " " + hex;
    print_server(c_green2, line.c_str());
    return 1;
}

// ---- The server's answers ----

void spell_text_from_server(const unsigned char *text, int len)
{
    if (text == nullptr || len < 0)
        return;
    // One byte is kept back for the terminating zero: a text exactly as long as the buffer loses
    // its last byte.
    const int kept = len < int(sizeof spells.raw_spell_text) ? len : int(sizeof spells.raw_spell_text) - 1;
    std::memcpy(spells.raw_spell_text, text, static_cast<size_t>(kept));
    spells.raw_spell_text[kept] = '\0';
    if (!spell_text_window_shown())
        print_to_player(c_red1, CHAT_SERVER, reinterpret_cast<const unsigned char *>(spells.raw_spell_text), kept);
    // Set whether or not the text also went to the chat, since the buffer holds the new text
    // either way.
    spells.have_error_message = 1;
}

void process_network_spell(const unsigned char *data, int len)
{
    if (data == nullptr || len < 1)
        return;
    last_spell_name[0] = '\0';
    const int code = data[0];
    // Every sub-code but the failures reads the spell id and most its icon: a shorter body is refused.
    const bool names_spell = code == 0 || code == 1 || code == 4 || code == 5 || code > 6;
    // Guards the reads of `data[1]` and `data[2]` below. Codes 2 and 3 use nothing beyond the code
    // itself, and code 6 may carry an empty name, so 2 bytes are enough for it.
    if ((names_spell && len < 3) || (code == 6 && len < 2)) {
        log_error(__FILE__, __LINE__, "SPELL_CAST %d of %d bytes is too short, ignored", code, len);
        return;
    }
    switch (code) {
    case 1:
        spell_result = SPELL_RESULT_OK;
        spell_target_mode_wanted.emit(false);
        cast_succeeded(data[1]);
        break;
    case 2:
        spell_result = SPELL_RESULT_NONE;
        spell_target_mode_wanted.emit(false);
        // Returns instead of breaking: this body need not hold a spell id, so the naming step at
        // the end must not run.
        return;
    case 3:
        spell_result = SPELL_RESULT_NONE;
        print_server(c_red1, invalid_spell_str);
        return;
    case 4:
        spell_result = SPELL_RESULT_TARGET;
        spell_target_mode_wanted.emit(true);
        break;
    case 5:
        // A path being followed is dropped before the player is asked for a location.
        if (pf_follow_path)
            pf_destroy_path();
        spell_result = SPELL_RESULT_LOCATION;
        spell_target_mode_wanted.emit(true);
        break;
    case 6:
        return spell_name_from_server(data[1], data + 2, len - 2);
    default:
        break;
    }
    // Reached by codes 0, 1, 4, 5 and those above 6, all of which were checked to have at least 3
    // bytes.
    name_current_spell(data[1], data[2]);
}

// Builds a record ready to send from the definitions alone, without touching the cast row or the
// prepared spell. The caller owns the result and must expect null for an id that no definition
// has.
std::unique_ptr<mqb_entry> build_quickspell_data(int spell_id)
{
    for (const spell_info &s : spells.spells_list) {
        if (s.id != spell_id)
            continue;
        auto entry = std::make_unique<mqb_entry>();
        entry->spell_id = static_cast<int8_t>(spell_id);
        entry->spell_image = static_cast<int8_t>(s.image);
        safe_strncpy(entry->spell_name, s.name, sizeof entry->spell_name);
        entry->spell_str[0] = client_msg::CAST_SPELL;
        int count = 0;
        for (int sigil : s.sigils)
            if (sigil != -1)
                entry->spell_str[2 + count++] = static_cast<unsigned char>(sigil);
        // Written after the loop because the count is not known before. The message has the same
        // layout as in `prepare_for_cast`, so its length is this byte plus 2.
        entry->spell_str[1] = static_cast<unsigned char>(count);
        return entry;
    }
    log_warning(__FILE__, __LINE__, "Invalid spell id %d", spell_id);
    return nullptr;
}


