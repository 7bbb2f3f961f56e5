/*
 * Loads the emote definitions from XML into hash tables and plays emotes on actors from a small
 * queue each actor carries. Loading fills one table by emote id and one by chat word, and hands
 * frame elements on to the actor types. At run time an emote id is resolved and appended to the
 * actor's queue with the current time. Serving the queue then picks a frame list by actor type,
 * pose and held state and starts it, waits, or drops the entry. Queue entries and chat words hold
 * plain pointers to the emotes, so the emote table must outlive their use.
 */
#include "actors/emotes.h"

#include "actors/actor_defs.h"
#include "actors/actors.h"
#include "chat/console.h"
#include "chat/text.h"
#include "core/loop_state.h"
#include "core/print_sink.h"
#include "options/translate.h"
#include "core/asc.h"
#include "core/hash.h"
#include "core/qdloggingwrapper.h"
#include "core/xmlvalues.h"
#include "net/connection.h"
#include "net/protocol.h"

#include <libxml/parser.h>

#include <cstdlib>
#include <cstring>
#include <strings.h>

// Owns its emotes: new_emote creates the table with free_emote_data as destructor, so destroying
// the table also frees the frame lists.
hash_table *emotes = nullptr;
// Owns its commands but not the emotes they point to. Each key is the text inside the item itself,
// so an item's word must not change while it is in the table.
hash_table *emote_cmds = nullptr;
uint32_t last_emote_time = 0;

namespace {

constexpr int emote_buckets = 200;
constexpr uint32_t emote_request_gap_ms = 1000;
constexpr int emote_command_buckets = 100;
constexpr int emote_command_chars = 20;
// The actor types that receive a "frames" element without an actor type. They are the same twelve
// that actor_emote_type maps to rows 0 to 11, so a new player type has to be added in both places.
constexpr int player_actor_types[] = {0, 1, 2, 3, 4, 5, 39, 40, 37, 38, 41, 42};
constexpr int races = 6;

const char *name_of(const xmlNode *node)
{
    return node->name ? reinterpret_cast<const char *>(node->name) : "";
}

bool is_named(const xmlNode *node, const char *name)
{
    return strcasecmp(name_of(node), name) == 0;
}

// Reads only the first child's content, and gives "" for a null node or one without text, so
// callers can pass the result straight to atoi or a copy. The pointer belongs to the XML document
// and is good only until that is freed.
const char *text_of(const xmlNode *node)
{
    const xmlNode *child = node ? node->children : nullptr;
    return child && child->content ? reinterpret_cast<const char *>(child->content) : "";
}

// The index found is returned as the pose, so the words must stay in the order of enum emote_pose.
// A missing or unknown word gives EMOTE_ANY_POSE, which is 4 and no valid index into anims.
int pose_of(const char *text)
{
    static const char *const poses[] = {"sitting", "walking", "running", "standing"};
    for (int p = 0; p < EMOTE_POSES; ++p)
        if (strcasecmp(text, poses[p]) == 0)
            return p;
    return EMOTE_ANY_POSE;
}

// Only the first letter counts, and it must be a capital: "Left" gives EMOTE_BARE_L, "left" gives
// EMOTE_BARE_NONE. The values are bits, 2 for left and 4 for right, so 6 asks for both hands and
// serve_emote_queue can test each one separately.
int barehanded_of(const char *text)
{
    switch (text[0]) {
    case 'L':
        return EMOTE_BARE_L;
    case 'R':
        return EMOTE_BARE_R;
    case 'B':
        return EMOTE_BARE_BOTH;
    default:
        return EMOTE_BARE_NONE;
    }
}

void add_command(emote_data *emote, const xmlNode *node)
{
    auto *command = static_cast<emote_command *>(std::calloc(1, sizeof(emote_command)));
    if (command == nullptr)
        return;
    safe_strncpy(command->command, text_of(node), emote_command_chars + 1);
    command->emote = emote;
    if (emote_cmds == nullptr)
        emote_cmds = create_hash_table(emote_command_buckets, hash_fn_str, cmp_fn_str, std::free);
    // The table is handed the command's own buffer as key, so both live and die together. If the
    // table is missing or refuses the entry, the command is still ours to free.
    if (emote_cmds == nullptr || !hash_add(emote_cmds, reinterpret_cast<hash_key>(command->command), command)) {
        std::free(command);
        return;
    }
    // Reached only once the table has taken the command, so a refused word leaves emote_words as
    // it was.
    emote_words[command->command] = emote != nullptr ? emote->id : -1;
}

void free_frame_list(emote_frame_step *step)
{
    while (step != nullptr) {
        // The link has to be read before the step that holds it is freed.
        emote_frame_step *next = step->next;
        std::free(step);
        step = next;
    }
}

// Frame list elements own their list until it is stored; one stored nowhere is freed here.
void store_frames(emote_data *emote, xmlNode *node, int pose)
{
    int sex = -1, race = -1, held = -1;
    get_emote_props(node, &sex, &race, &held);
    emote_frame_step *frames = get_emote_frames(node);
    // An element without a pose puts the same list into all four poses. Later elements overwrite
    // earlier ones slot by slot, so "default" followed by "sitting" leaves sitting with its own
    // list, while the reverse order lets "default" replace it.
    if (pose < 0) {
        for (int p : {EMOTE_SITTING, EMOTE_WALKING, EMOTE_STANDING, EMOTE_RUNNING})
            set_emote_anim(emote, frames, sex, race, held, p);
    } else {
        set_emote_anim(emote, frames, sex, race, held, pose);
    }
    // A null list, from an element without "anim" children, never counts as used; freeing it does
    // nothing, and the slots it covered have been emptied.
    bool used = false;
    for (auto &type : emote->anims)
        for (auto &slots : type)
            for (emote_frame_step *slot : slots)
                used = used || (frames != nullptr && slot == frames);
    if (!used)
        free_frame_list(frames);
}

// An overwritten slot may have held the last reference to a list.
bool list_in_use(const emote_data *emote, const emote_frame_step *list)
{
    // Compares addresses, not contents, over all 13 x 4 x 2 slots, since one list may fill many of
    // them.
    for (const auto &type : emote->anims)
        for (const auto &slots : type)
            for (const emote_frame_step *slot : slots)
                if (slot == list)
                    return true;
    return false;
}

void parse_frames_element(xmlNode *node, int &ok)
{
    if (node->children == nullptr) {
        ok = 0;
        return;
    }
    const int type = get_int_property(node, "actor_type");
    // The upper bound is checked before the type indexes actors_defs. A negative type passes this
    // test and means every player type, handled below.
    if (type >= MAX_ACTOR_DEFS) {
        log_error(__FILE__, __LINE__, "Emote frames for actor type %d refused: there are %d actor types", type,
                  MAX_ACTOR_DEFS);
        ok = 0;
        return;
    }
    if (type >= 0) {
        ok &= parse_actor_frames(&actors_defs[type], node->children);
        return;
    }
    // The same XML children are parsed again for each type, so each builds its own frames. One
    // failure clears ok but does not stop the others.
    for (int player : player_actor_types)
        ok &= parse_actor_frames(&actors_defs[player], node->children);
}

} // namespace

int emote_actor_type(int race, int sex)
{
    static const int types[14] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 12};
    // Each race has two neighbouring rows, female first: race 1 with sex 1 gives 2 * 1 + 1 = 3.
    // Race 6 gives 12 or 13, and the table folds both into the single monster row 12.
    const int index = 2 * race + sex;
    if (race < 0 || sex < 0 || sex > 1 || index >= 14)
        return 12;
    return types[index];
}

emote_data *new_emote(int id)
{
    if (emotes == nullptr)
        emotes = create_hash_table(emote_buckets, hash_fn_int, cmp_fn_int, free_emote_data);
    // Zeroed memory matters here: set_emote_anim and free_emote_data take a null slot as empty.
    auto *emote = static_cast<emote_data *>(std::calloc(1, sizeof(emote_data)));
    if (emote == nullptr || emotes == nullptr) {
        std::free(emote);
        return nullptr;
    }
    emote->id = id;
    // The lifetime in the queue unless a "timeout" element replaces it.
    emote->timeout = 2000;
    if (!hash_add(emotes, static_cast<hash_key>(id), emote)) {
        std::free(emote);
        return nullptr;
    }
    return emote;
}

// A property that is absent or not recognised stays -1, which set_emote_anim reads as no
// restriction. The position in race_names is the race number that emote_actor_type works with, so
// the order of the names must not change.
void get_emote_props(xmlNode *node, int *sex, int *race, int *held)
{
    static const char *const race_names[] = {"human", "elf", "dwarf", "grolak", "gnome", "vesperi", "monster"};
    *sex = *race = *held = -1;
    const char *s = get_string_property(node, "sex");
    if (strcasecmp(s, "m") == 0)
        *sex = 1;
    else if (strcasecmp(s, "f") == 0)
        *sex = 0;
    const char *r = get_string_property(node, "race");
    for (int i = 0; i < 7; ++i)
        if (strcasecmp(r, race_names[i]) == 0)
            *race = i;
    const char *h = get_string_property(node, "held");
    if (strcasecmp(h, "true") == 0 || std::strcmp(h, "1") == 0)
        *held = 1;
    else if (strcasecmp(h, "false") == 0 || std::strcmp(h, "0") == 0)
        *held = 0;
}

emote_frame_step *get_emote_frames(xmlNode *node)
{
    // tail points at the link to fill next, first the head and then each step's next, so steps
    // keep document order without a special case for the first.
    emote_frame_step *first = nullptr, **tail = &first;
    for (xmlNode *item = node->children; item != nullptr; item = item->next) {
        if (item->type != XML_ELEMENT_NODE)
            continue;
        if (!is_named(item, "anim")) {
            log_error(__FILE__, __LINE__, "unknown emote property \"%s\"", name_of(item));
            continue;
        }
        auto *step = static_cast<emote_frame_step *>(std::calloc(1, sizeof(emote_frame_step)));
        // When memory runs out, the steps built so far are still returned as a complete list.
        if (step == nullptr)
            break;
        char text[100];
        safe_strncpy(text, text_of(item), sizeof(text));
        // Pieces between "|" are read with atoi, so an empty piece is frame 0.
        const char *piece = text;
        // Stops after MAX_EMOTE_FRAMES pieces and ignores the rest. A bar at the very end adds no
        // piece: "12|15|" gives 12 and 15, while "12||15" gives 12, 0 and 15.
        while (step->nframes < MAX_EMOTE_FRAMES) {
            step->ids[step->nframes++] = std::atoi(piece);
            const char *bar = std::strchr(piece, '|');
            if (bar == nullptr || bar[1] == '\0')
                break;
            piece = bar + 1;
        }
        *tail = step;
        tail = &step->next;
    }
    return first;
}

// Marks the rows that sex and race select, then stores the list in each for one pose and for one
// or both held states. The list is shared between slots, not copied, so it may be freed only when
// no slot holds it any more.
void set_emote_anim(emote_data *emote, emote_frame_step *frames, int sex, int race, int held, int pose)
{
    if (pose < 0 || pose >= EMOTE_POSES)
        return;
    bool types[EMOTE_ACTOR_TYPES] = {};
    if (race >= 0 && sex >= 0) {
        types[emote_actor_type(race, sex)] = true;
    } else if (race >= 0) {
        types[emote_actor_type(race, 0)] = types[emote_actor_type(race, 1)] = true;
    } else if (sex >= 0) {
        // With only a sex given, every second row is taken, so sex 1 marks 1, 3, 5, 7, 9 and 11.
        // The monster row has no sex and is added separately.
        for (int r = 0; r < races; ++r)
            types[emote_actor_type(r, sex)] = true;
        types[12] = true;
    } else {
        for (bool &t : types)
            t = true;
    }
    for (int t = 0; t < EMOTE_ACTOR_TYPES; ++t) {
        if (!types[t])
            continue;
        for (int h = 0; h < EMOTE_HELD; ++h) {
            if (held >= 0 && h != held)
                continue;
            // The new list is stored before the old one is looked for; otherwise this slot would
            // still hold the old list and it would never be freed.
            emote_frame_step *old = emote->anims[t][pose][h];
            emote->anims[t][pose][h] = frames;
            if (old != nullptr && old != frames && !list_in_use(emote, old))
                free_frame_list(old);
        }
    }
}

// Gives 0 for an emote without children or with an unknown element, but goes on reading after the
// latter. The caller has already put the emote in the table, so it stays usable with whatever was
// understood.
int parse_emote_def(emote_data *emote, xmlNode *node)
{
    if (node == nullptr || node->children == nullptr)
        return 0;
    emote->barehanded = static_cast<uint8_t>(barehanded_of(get_string_property(node, "barehanded")));
    // Describes the emote as a whole and does not choose a frame list. The emotes window lists
    // only emotes for which this is EMOTE_ANY_POSE.
    emote->pose = static_cast<uint8_t>(pose_of(get_string_property(node, "pose")));
    int ok = 1;
    for (xmlNode *item = node->children; item != nullptr; item = item->next) {
        if (item->type != XML_ELEMENT_NODE)
            continue;
        if (is_named(item, "command"))
            add_command(emote, item);
        else if (is_named(item, "timeout"))
            emote->timeout = std::atoi(text_of(item));
        else if (is_named(item, "name"))
            safe_strncpy(emote->name, text_of(item), sizeof(emote->name));
        else if (is_named(item, "desc"))
            safe_strncpy(emote->desc, text_of(item), sizeof(emote->desc));
        else if (is_named(item, "default"))
            store_frames(emote, item, -1);
        else if (is_named(item, "sitting"))
            store_frames(emote, item, EMOTE_SITTING);
        else if (is_named(item, "walking"))
            store_frames(emote, item, EMOTE_WALKING);
        else if (is_named(item, "running"))
            store_frames(emote, item, EMOTE_RUNNING);
        else if (is_named(item, "standing"))
            store_frames(emote, item, EMOTE_STANDING);
        else {
            log_error(__FILE__, __LINE__, "unknown emote property \"%s\"", name_of(item));
            ok = 0;
        }
    }
    return ok;
}

int parse_emotes_defs(xmlNode *node)
{
    int ok = 1;
    for (xmlNode *item = node ? node->children : nullptr; item != nullptr; item = item->next) {
        // The document is read with options 0, which leaves entity references in the tree. Such a
        // node's child is the entity, whose own children are the elements, so passing that child
        // down reads them as if they stood here.
        if (item->type == XML_ENTITY_REF_NODE && item->children != nullptr) {
            ok &= parse_emotes_defs(item->children);
        } else if (item->type != XML_ELEMENT_NODE) {
            continue;
        } else if (is_named(item, "emote")) {
            const int id = get_int_property(item, "id");
            if (id < 0) {
                log_error(__FILE__, __LINE__, "Unable to find id property %s\n", name_of(item));
                ok = 0;
                continue;
            }
            // The emote is registered before its contents are read. When it can't be created, the
            // && below skips parsing and the result becomes 0.
            emote_data *emote = new_emote(id);
            ok &= emote != nullptr && parse_emote_def(emote, item);
        } else if (is_named(item, "frames")) {
            parse_frames_element(item, ok);
        } else {
            log_error(__FILE__, __LINE__, "parse error: emote or include expected");
            ok = 0;
        }
    }
    return ok;
}

// "#emotes": the chat words that trigger an emote, under a heading.
int print_emotes(char *, int)
{
    const auto line = [](const char *text) {
        print_to_player(c_orange1, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text), -1);
    };
    line("EMOTES");
    line("--------------------");
    if (emote_cmds == nullptr)
        return 1;
    hash_start_iterator(emote_cmds);
    while (const hash_node *node = hash_get_next(emote_cmds))
        if (node->item != nullptr)
            line(static_cast<const emote_command *>(node->item)->command);
    return 1;
}

int read_emotes_defs()
{
    ::add_command("emotes", print_emotes);
    const char *file = "emotes.xml";
    // The name has no directory, so the file is looked for in the working directory.
    xmlDocPtr doc = xmlReadFile(file, nullptr, 0);
    int ok = 0;
    if (doc == nullptr) {
        log_error(__FILE__, __LINE__, "Unable to read emotes definition file %s", file);
    } else if (xmlNode *root = xmlDocGetRootElement(doc); root == nullptr) {
        log_error(__FILE__, __LINE__, "Unable to parse emotes definition file %s", file);
    } else if (!is_named(root, "emotes")) {
        log_error(__FILE__, __LINE__, "Unknown key \"%s\" (\"emotes\" expected).", name_of(root));
    } else {
        ok = parse_emotes_defs(root);
    }
    // All branches meet here, so the document is freed after a wrong root as well. The emotes keep
    // copies of names and descriptions, not pointers into it.
    if (doc != nullptr)
        xmlFreeDoc(doc);
    return ok;
}

void free_emote_data(void *data)
{
    auto *emote = static_cast<emote_data *>(data);
    if (emote == nullptr)
        return;
    for (auto &type : emote->anims)
        for (auto &slots : type)
            for (emote_frame_step *&slot : slots) {
                // Several slots can share one list. The pointer is kept aside and every slot that
                // holds it is cleared before the list is freed, so the outer loops can't reach it
                // a second time.
                emote_frame_step *list = slot;
                if (list == nullptr)
                    continue;
                for (auto &t : emote->anims)
                    for (auto &s : t)
                        for (emote_frame_step *&other : s)
                            if (other == list)
                                other = nullptr;
                free_frame_list(list);
            }
    std::free(emote);
}

// The words go before the emotes they point to. Each pointer is reset after its table is
// destroyed, so a second call does nothing and a later read creates new tables.
void free_emotes()
{
    for (actor_def &def : actors_defs) {
        if (def.emote_frames != nullptr)
            destroy_hash_table(def.emote_frames);
        def.emote_frames = nullptr;
    }
    if (emote_cmds != nullptr)
        destroy_hash_table(emote_cmds);
    emote_cmds = nullptr;
    emote_words.clear();
    if (emotes != nullptr)
        destroy_hash_table(emotes);
    emotes = nullptr;
}

// ---- the emote queue of an actor ----

namespace {

constexpr int usable_emote_entries = MAX_EMOTE_QUEUE - 1;   // an emote that needs the last entry is refused

bool right_hand_empty(const actor *a) { return a->cur_weapon == 0 || a->cur_weapon == 47 || a->cur_weapon == 48; }
bool left_hand_empty(const actor *a) { return a->cur_shield == 7 || a->cur_shield == 11 || a->cur_shield == 13; }

// The pose the actor's animation shows: 3 standing, 1 walking, 2 running, 0 sitting; -1 none of them.
int current_pose(actor *a, actor *partner, int held)
{
    const int playing = a->cur_anim.anim_index;
    if (playing == get_pose_frame(a->actor_type, a, partner, 3, held).anim_index)
        return EMOTE_STANDING;
    if (playing == get_pose_frame(a->actor_type, a, partner, 1, held).anim_index)
        return EMOTE_WALKING;
    if (playing == get_pose_frame(a->actor_type, a, partner, 2, held).anim_index)
        return EMOTE_RUNNING;
    // Sitting is looked up with held 0 whatever was passed in; the other three use the given held
    // state.
    if (playing == get_pose_frame(a->actor_type, a, partner, 0, 0).anim_index)
        return EMOTE_SITTING;
    return -1;
}

} // namespace

// Gives the same rows as emote_actor_type, starting from an actor type: 39 gives 6, which is race
// 3 with sex 0. Types outside the twelve player types share row 12.
int actor_emote_type(int actor_type)
{
    if (actor_type >= 0 && actor_type <= 5)
        return actor_type;
    switch (actor_type) {
    case 37: return 8;
    case 38: return 9;
    case 39: return 6;
    case 40: return 7;
    case 41: return 10;
    case 42: return 11;
    default: return 12;
    }
}

void add_emote_to_actor(int actor_id, int emote_id)
{
    emote_data *emote = nullptr;
    // Id 0 is not looked up. It is queued with a null emote, which serve_emote_queue takes as the
    // order to stop.
    if (emote_id != 0) {
        hash_node *node = emotes != nullptr ? hash_get(emotes, hash_key(emote_id)) : nullptr;
        if (node == nullptr) {
            log_error(__FILE__, __LINE__, "%s (Emote) %i- NULL emote passed", cant_add_command, emote_id);
            return;
        }
        emote = static_cast<emote_data *>(node->item);
    }
    actor *a = nullptr;
    // The emote is resolved before the lock is taken, so a bad id returns with nothing to release.
    // From here on there is one way out, through the release at the end.
    locked_list_token *token = lock_and_get_actor_from_id(actor_id, &a);
    if (token == nullptr) {
        log_error(__FILE__, __LINE__, "%s (Emote) %d - NULL actor passed", cant_add_command, emote_id);
        return;
    }
    int k = 0;
    // Used entries are packed at the front, so the first unused one is the end of the queue. When
    // it is full the new emote is dropped and the waiting ones stay.
    while (k < usable_emote_entries && a->emote_queue[k].used)
        ++k;
    if (k == usable_emote_entries)
        log_error(__FILE__, __LINE__, "Too many commands in the emote queue for actor %d (%s)", a->actor_id,
                  a->actor_name);
    else
        a->emote_queue[k] = {cur_time, emote, 1};
    release_locked_actors_list(token);
}

void unqueue_emote(actor *a)
{
    if (a == nullptr)
        return;
    // Moves the whole queue down one place, which keeps the order of arrival; the last entry is
    // then marked unused because its content has been copied to the one before.
    for (int k = 0; k < MAX_EMOTE_QUEUE - 1; ++k)
        a->emote_queue[k] = a->emote_queue[k + 1];
    a->emote_queue[MAX_EMOTE_QUEUE - 1].used = 0;
}

// Works from the front. A continue means the entry is gone and the next one gets its turn; a
// return ends this call, and an entry still in front is tried again on the next one until its
// timeout passes.
void serve_emote_queue(actor *a, actor *partner)
{
    while (a->emote_queue[0].used) {
        // A reference to entry 0, not a copy: after unqueue_emote it names the following emote, so
        // each path restarts the loop or returns once it has removed the entry.
        const emote_queue_entry &front = a->emote_queue[0];
        // Tested before cur_emote_active, so a stop request takes effect while an emote is playing
        // instead of waiting for it to end.
        if (front.emote == nullptr) {
            cal_reset_emote_anims(a, 1);
            unqueue_emote(a);
            continue;
        }
        // An emote queued at 10000 with a timeout of 2000 may still start at 12000 and is dropped
        // from 12001 on.
        if (front.queued_at + uint32_t(front.emote->timeout) < cur_time) {
            unqueue_emote(a);
            continue;
        }
        if (a->cur_emote_active)
            return;
        // A hand that must be bare but isn't makes the emote wait, not vanish, so it can still
        // start if the hand is emptied in time.
        if (((front.emote->barehanded & EMOTE_BARE_R) && !right_hand_empty(a)) ||
            ((front.emote->barehanded & EMOTE_BARE_L) && !left_hand_empty(a)))
            return;
        const int held = partner != nullptr && is_held_by(a, partner) ? 1 : 0;
        const int pose = current_pose(a, partner, held);
        if (pose >= 0) {
            emote_frame_step *frames = front.emote->anims[actor_emote_type(a->actor_type)][pose][held];
            // Without a list for this pose the emote stays queued, since the actor may change to a
            // pose that has one before it expires.
            if (frames != nullptr) {
                cal_actor_set_emote_anim(a, frames);
                // The mount is marked busy as well, so its own queue waits at the cur_emote_active
                // test.
                if (actor *mount = mount_of(a, partner))
                    mount->cur_emote_active = 1;
                unqueue_emote(a);
            }
            return;
        }
        // Some animation other than the four poses is playing, so the emote is dropped rather than
        // delayed.
        if (a->cur_anim.anim_index >= 0) {
            unqueue_emote(a);
            continue;
        }
        // No animation is set at all. A living actor without an emote cycle is put on idle, and
        // the emote stays queued for a later call to find a pose.
        cal_reset_emote_anims(a, 1);
        if (!a->dead) {
            a->stop_animation = 0;
            if (a->cur_emote_cycle.anim_index < 0)
                set_on_idle(a, partner);
        }
        return;
    }
}

void init_emote_requests()
{
    own_text_emote.subscribe([](void *, int emote_id) { send_emote(emote_id); });
}

void send_emote(int emote_id)
{
    // Exactly 1000 ms is still too soon; 1001 passes. The unsigned difference stays right when the
    // clock wraps.
    if (cur_time - last_emote_time <= emote_request_gap_ms)
        return;
    // The id travels in one byte, so only 0 to 255 reach the server unchanged.
    const unsigned char message[] = {client_msg::DO_EMOTE, static_cast<unsigned char>(emote_id & 0xFF)};
    my_tcp_send(message, sizeof message);
    // Set only when a request goes out, so refused ones do not lengthen the wait.
    last_emote_time = cur_time;
}
