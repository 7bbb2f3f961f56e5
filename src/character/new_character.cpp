/*
 * Keeps the design of a new character in our_actor and the name and password page in namepass, two
 * globals that the functions here change directly. Looks move along the cycles of the row
 * our_actor.def points to, and each step is then applied to the preview actor, reached by id under
 * the actor list's lock. A change of row removes that actor, and make_preview_actor builds it
 * again from the design. Keys go through namepass_type_key; namepass_done checks the fields and
 * sends them with the design, and set_create_char_error takes the server's refusal.
 */
#include "character/new_character.h"

#include "actors/actor_defs.h"
#include "actors/actors.h"
#include "actors/actors_list.h"
#include "actors/gpu_skinning.h"
#include "actors/new_actors.h"
#include "chat/text.h"
#include "core/print_sink.h"
#include "core/qdrand.h"
#include "core/asc.h"
#include "core/loop_state.h"
#include "net/connection.h"
#include "options/translate.h"
#include "render/actor_textures.h"
#include "render/camera.h"
#include "ui/font.h"
#include "ui/widgets.h"

#include <SDL.h>

#include <cctype>
#include <cstring>
#include <strings.h>

// Each cycle repeats its first value as its end marker.
const int normal_skin_enum[] = {0, 1, 2, 3, 0};
// Values need not be consecutive or sorted, but the first one may not recur inside a cycle: the
// scans take its second appearance as the end.
const int elf_skin_enum[] = {0, 1, 2, 3, 4, 0};
const int vesperi_skin_enum[] = {0, 1, 2, 3, 5, 0};
const int normal_hair_enum[] = {0, 1, 2, 3, 4, 5, 9, 10, 11, 12, 13, 14, 15, 0};
// Steps follow the order written here, so hair 15 is followed by 6, 7 and 8, and then by 0.
const int vesperi_hair_enum[] = {0, 1, 2, 3, 4, 5, 9, 10, 11, 12, 13, 14, 15, 6, 7, 8, 0};
const int eyes_enum[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0};
const int normal_shirt_enum[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0};
// Shirt 7 is left out, so a design wearing it falls back to shirt 0 when change_race moves to a
// row with this cycle.
const int male_shirt_enum[] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 0};
const int normal_pants_enum[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 0};
const int normal_boots_enum[] = {0, 1, 2, 3, 4, 5, 0};
const int normal_head_enum[] = {0, 1, 2, 3, 0};
const int human_head_enum[] = {0, 1, 2, 3, 4, 0};

// The two rows of a pair differ only in actor type and shirt cycle. race_button_row and
// gender_button_row compute row numbers from this order, and newchar_random_start draws from the
// first six, so moving a row changes what the buttons and the random start select.
const newchar_race races[NEWCHAR_RACE_ROWS] = {
    {0, normal_skin_enum, normal_hair_enum, eyes_enum, normal_shirt_enum, normal_pants_enum, normal_boots_enum,
     human_head_enum, 43, 156, 140},
    {1, normal_skin_enum, normal_hair_enum, eyes_enum, male_shirt_enum, normal_pants_enum, normal_boots_enum,
     human_head_enum, 43, 156, 140},
    {2, elf_skin_enum, normal_hair_enum, eyes_enum, normal_shirt_enum, normal_pants_enum, normal_boots_enum,
     normal_head_enum, 42, 92, 180},
    {3, elf_skin_enum, normal_hair_enum, eyes_enum, male_shirt_enum, normal_pants_enum, normal_boots_enum,
     normal_head_enum, 42, 92, 180},
    {4, normal_skin_enum, normal_hair_enum, eyes_enum, normal_shirt_enum, normal_pants_enum, normal_boots_enum,
     normal_head_enum, 100, 149, 180},
    {5, normal_skin_enum, normal_hair_enum, eyes_enum, male_shirt_enum, normal_pants_enum, normal_boots_enum,
     normal_head_enum, 100, 149, 180},
    {37, normal_skin_enum, normal_hair_enum, eyes_enum, normal_shirt_enum, normal_pants_enum, normal_boots_enum,
     normal_head_enum, 43, 156, 180},
    {38, normal_skin_enum, normal_hair_enum, eyes_enum, male_shirt_enum, normal_pants_enum, normal_boots_enum,
     normal_head_enum, 43, 156, 180},
    {39, normal_skin_enum, normal_hair_enum, eyes_enum, normal_shirt_enum, normal_pants_enum, normal_boots_enum,
     normal_head_enum, 42, 92, 180},
    {40, normal_skin_enum, normal_hair_enum, eyes_enum, male_shirt_enum, normal_pants_enum, normal_boots_enum,
     normal_head_enum, 42, 92, 180},
    {41, vesperi_skin_enum, vesperi_hair_enum, eyes_enum, normal_shirt_enum, normal_pants_enum, normal_boots_enum,
     normal_head_enum, 100, 149, 180},
    {42, vesperi_skin_enum, vesperi_hair_enum, eyes_enum, male_shirt_enum, normal_pants_enum, normal_boots_enum,
     normal_head_enum, 100, 149, 180},
};

// def starts at races[0], so step_look and make_preview_actor can dereference it before a random
// start or a race change has run.
newchar_design our_actor;
namepass_state namepass;

int book_human = 200000;
int book_dwarf = 200001;
int book_elf = 200002;
int book_gnome = 200003;
int book_grolak = 200004;
int book_vesperi = 200005;

namespace {

// The position of `value` after the first element, up to the end marker; -1 when absent.
int position_after_first(look_cycle cycle, int value)
{
    // Starts at 1 because the value at 0 is also the end marker. A search for the first value
    // therefore finds nothing, and the callers test for it themselves.
    for (int i = 1; i < MAX_CYCLE_ENTRIES && cycle[i] != cycle[0]; ++i)
        if (cycle[i] == value)
            return i;
    return -1;
}

// For {0, 1, 2, 3, 0} the loop stops at index 4, the marker, and 3 is returned.
int last_position(look_cycle cycle)
{
    int i = 1;
    while (i < MAX_CYCLE_ENTRIES && cycle[i] != cycle[0])
        ++i;
    return i - 1;
}

} // namespace

int cycle_next(look_cycle cycle, int value)
{
    const int at = value == cycle[0] ? -1 : position_after_first(cycle, value);
    // The wrap needs no case of its own: after the last value comes the end marker, which equals
    // the first. In elf_skin_enum, 4 sits at position 4 and cycle[5] is 0. A value the cycle lacks
    // is treated like the first and leads to cycle[1].
    return at < 0 ? cycle[1] : cycle[at + 1];
}

int cycle_prev(look_cycle cycle, int value)
{
    const int at = value == cycle[0] ? -1 : position_after_first(cycle, value);
    // Position 1 steps back to cycle[0]; the first value, or one the cycle lacks, goes to the
    // last. In vesperi_skin_enum, 5 goes back to 3 and 0 goes back to 5.
    return at < 0 ? cycle[last_position(cycle)] : cycle[at - 1];
}

int cycle_keep(look_cycle cycle, int value)
{
    return value == cycle[0] || position_after_first(cycle, value) >= 0 ? value : cycle[0];
}

int cycle_step_from_first(look_cycle cycle, int steps)
{
    int value = cycle[0];
    // Surplus steps wrap: male_shirt_enum holds 11 values, so 11 steps end on 0 again.
    for (int i = 0; i < steps; ++i)
        value = cycle_next(cycle, value);
    return value;
}

int &look_value(newchar_design &design, newchar_look look)
{
    // The order must match newchar_look, whose value is the index here and in look_cycle_of. The
    // reference points into `design`, so writing through it changes the design.
    int *const values[NUM_LOOKS] = {&design.skin,  &design.hair,  &design.eyes, &design.shirt,
                                    &design.pants, &design.boots, &design.head};
    return *values[look];
}

look_cycle look_cycle_of(const newchar_race &row, newchar_look look)
{
    const look_cycle cycles[NUM_LOOKS] = {row.skin, row.hair, row.eyes, row.shirt, row.pants, row.boots, row.head};
    return cycles[look];
}

// The parity flips above 36: among types 0 to 5 the odd ones are male, from 37 to 42 the even
// ones. Type 3 gives 3 % 2 = 1, and 37 gives 1 - 1 = 0.
int male_of_type(int type) { return type > 36 ? 1 - type % 2 : type % 2; }

void newchar_random_start()
{
    // The row has to be settled first, because the step counts below become values only through
    // its cycles.
    our_actor.race_id = qd_rand() % 6;
    our_actor.def = &races[our_actor.race_id];
    const newchar_race &row = *our_actor.def;
    // The moduli are fixed, not taken from the cycle's length. At most three steps are made here,
    // so skin 4 of elf_skin_enum never comes up at random, though stepping through the looks
    // reaches it.
    our_actor.skin = cycle_step_from_first(row.skin, qd_rand() % 4);
    our_actor.hair = cycle_step_from_first(row.hair, row.type >= 41 ? qd_rand() % 8 : qd_rand() % 6);
    our_actor.eyes = cycle_step_from_first(row.eyes, qd_rand() % 12);
    our_actor.shirt = cycle_step_from_first(row.shirt, qd_rand() % 12);
    our_actor.pants = cycle_step_from_first(row.pants, qd_rand() % 9);
    our_actor.boots = cycle_step_from_first(row.boots, qd_rand() % 6);
    our_actor.head = cycle_step_from_first(row.head, qd_rand() % 4);
    our_actor.race = row.type;
    our_actor.male = male_of_type(row.type);
}

void change_race(int row)
{
    if (row < 0 || row >= NEWCHAR_RACE_ROWS)
        return;
    // The old actor was built for the old row's type. No new one is made here; make_preview_actor
    // does that, and only while our_model is -1.
    destroy_preview_actor();
    our_actor.race_id = row;
    our_actor.def = &races[row];
    // def must already point to the new row. Going from row 0 to row 1 keeps shirt 6 but turns
    // shirt 7 into 0.
    for (int look = 0; look < NUM_LOOKS; ++look) {
        int &value = look_value(our_actor, newchar_look(look));
        value = cycle_keep(look_cycle_of(*our_actor.def, newchar_look(look)), value);
    }
    our_actor.race = our_actor.def->type;
    our_actor.male = male_of_type(our_actor.race);
}

int race_button_row(int button, const newchar_design &design)
{
    if (button < 0 || button > 5)
        return -1;
    // Keeps the current gender: button 2 gives row 4 for a female design and 5 for a male one. The
    // current race's own button yields the current row, reported as -1 so that the click does not
    // destroy the preview.
    const int row = 2 * button + design.male;
    return row != design.race_id ? row : -1;
}

int gender_button_row(int button, const newchar_design &design)
{
    // The genders of a race are neighbours, so the switch is one row up or down, as from 4 to 5
    // and back. This relies on male and race_id agreeing, which change_race sees to by setting
    // both. The gender already chosen falls through to -1.
    if (button == 0 && design.male == 0)
        return design.race_id + 1;
    if (button == 1 && design.male == 1)
        return design.race_id - 1;
    return -1;
}

int click_newchar_race_handler(wl *w)
{
    const int row = race_button_row(multiselect_get_selected(w->window_id, w->id), our_actor);
    if (row >= 0)
        change_race(row);
    return 0;
}

int click_newchar_gender_handler(wl *w)
{
    const int row = gender_button_row(multiselect_get_selected(w->window_id, w->id), our_actor);
    if (row >= 0)
        change_race(row);
    return 1;
}

// ---- the preview actor ----

namespace {

// Taking the array by reference makes sizeof give its full 128 bytes, where a pointer parameter
// would give the pointer's size. A null source becomes an empty name.
void copy_name(char (&to)[128], const char *from) { safe_strncpy(to, from != nullptr ? from : "", sizeof to); }

// Swaps a body mesh when the look's differs; -1 is no mesh.
void swap_mesh(actor &a, int &current, int wanted)
{
    if (wanted == current)
        return;
    if (current >= 0)
        model_detach_mesh(&a, current);
    if (wanted >= 0)
        model_attach_mesh(&a, wanted);
    // The caller's index has to follow the attached mesh, or the next swap would detach the wrong
    // one.
    current = wanted;
}

// size_kind picks the table's row count from actor_part_sizes. A missing table or a row outside it
// gives null, and apply_look then leaves that part as it was.
template <typename T> const T *row_of(const std::unique_ptr<T[]> &table, int size_kind, int row)
{
    return table && row >= 0 && row < actor_part_sizes[size_kind] ? &table[size_t(row)] : nullptr;
}

// Applies one look to the preview actor under the list's lock.
void apply_look(actor &a, newchar_look look)
{
    // actor_type indexes actors_defs below, and without body_parts there are no names or mesh
    // indices to change.
    if (!a.body_parts || a.actor_type < 0 || a.actor_type >= MAX_ACTOR_DEFS)
        return;
    const actor_def &def = actors_defs[a.actor_type];
    enhanced_actor &e = *a.body_parts;
    switch (look) {
    case LOOK_SKIN:
        if (const skin_part_def *p = row_of(def.skin, ACTOR_SKIN_SIZE, our_actor.skin)) {
            copy_name(e.hands_tex, p->hands_name);
            copy_name(e.head_tex, p->head_name);
        }
        break;
    case LOOK_HAIR:
        if (const hair_part_def *p = row_of(def.hair, ACTOR_HAIR_SIZE, our_actor.hair))
            copy_name(e.hair_tex, p->hair_name);
        break;
    case LOOK_EYES:
        if (const hair_part_def *p = row_of(def.eyes, ACTOR_EYES_SIZE, our_actor.eyes))
            copy_name(e.eyes_tex, p->hair_name);
        break;
    case LOOK_SHIRT:
        if (const shirt_part_def *p = row_of(def.shirt, ACTOR_SHIRT_SIZE, our_actor.shirt)) {
            copy_name(e.arms_tex, p->arms_name);
            copy_name(e.torso_tex, p->torso_name);
            swap_mesh(a, e.shirt_meshindex, p->mesh_index);
        }
        break;
    case LOOK_PANTS:
        if (const legs_part_def *p = row_of(def.legs, ACTOR_LEGS_SIZE, our_actor.pants)) {
            copy_name(e.pants_tex, p->skin_name);
            swap_mesh(a, e.legs_meshindex, p->mesh_index);
        }
        break;
    case LOOK_BOOTS:
        if (const legs_part_def *p = row_of(def.boots, ACTOR_BOOTS_SIZE, our_actor.boots)) {
            copy_name(e.boots_tex, p->skin_name);
            swap_mesh(a, e.boots_meshindex, p->mesh_index);
        }
        break;
    case LOOK_HEAD:
        // The head mesh is always put on again: its texture comes with the skin.
        if (const body_part_def *p = row_of(def.head, ACTOR_HEAD_SIZE, our_actor.head)) {
            if (e.head_meshindex >= 0)
                model_detach_mesh(&a, e.head_meshindex);
            if (p->mesh_index >= 0)
                model_attach_mesh(&a, p->mesh_index);
            e.head_meshindex = p->mesh_index;
        }
        // Leaves before the call at the end, since no texture name has changed.
        return;
    default:
        return;
    }
    change_enhanced_actor(unsigned(a.texture_id), a.body_parts.get());
}

void update_preview(newchar_look look)
{
    // Without a preview actor the new look simply stays in the design, where make_preview_actor
    // picks it up later.
    if (our_actor.our_model < 0)
        return;
    actor *a = nullptr;
    locked_list_token *token = lock_and_get_actor_from_id(our_actor.our_model, &a);
    // A null token means there is no lock to release. Otherwise `a` may be used only until the
    // release below.
    if (token == nullptr)
        return;
    apply_look(*a, look);
    release_locked_actors_list(token);
}

} // namespace

void step_look(newchar_look look, bool forward)
{
    int &value = look_value(our_actor, look);
    const look_cycle cycle = look_cycle_of(*our_actor.def, look);
    // The design changes before the preview, because apply_look reads the value from our_actor and
    // gets only the look's name.
    value = forward ? cycle_next(cycle, value) : cycle_prev(cycle, value);
    update_preview(look);
}

void update_shirt() { update_preview(LOOK_SHIRT); }
void update_pants() { update_preview(LOOK_PANTS); }
void update_boots() { update_preview(LOOK_BOOTS); }

// Makes the forward and back handlers of one look; they ignore their arguments and return 1. A new
// look needs a line below as well as a place in newchar_look, look_value and look_cycle_of.
#define QD_LOOK_HANDLERS(name, look)                                                                               \
    int name##_inc_handler(wl *, int, int, uint32_t)                                                               \
    {                                                                                                              \
        step_look(look, true);                                                                                     \
        return 1;                                                                                                  \
    }                                                                                                              \
    int name##_dec_handler(wl *, int, int, uint32_t)                                                               \
    {                                                                                                              \
        step_look(look, false);                                                                                    \
        return 1;                                                                                                  \
    }
QD_LOOK_HANDLERS(skin, LOOK_SKIN)
QD_LOOK_HANDLERS(hair, LOOK_HAIR)
QD_LOOK_HANDLERS(eyes, LOOK_EYES)
QD_LOOK_HANDLERS(shirt, LOOK_SHIRT)
QD_LOOK_HANDLERS(pants, LOOK_PANTS)
QD_LOOK_HANDLERS(boots, LOOK_BOOTS)
QD_LOOK_HANDLERS(head, LOOK_HEAD)
#undef QD_LOOK_HANDLERS

void make_preview_actor()
{
    // our_model doubles as the sign that the actor exists, so repeated calls add only one. It
    // stays -1 when the actor could not be made, and a later call tries again.
    if (our_actor.our_model >= 0)
        return;
    move_camera();
    // yourself and our_model must name the same actor: name_the_preview_actor reaches it through
    // the self lookup, update_preview through our_model.
    yourself = 0;
    const newchar_race &row = *our_actor.def;
    const actor *a = add_actor_interface(row.x, row.y, row.z_rot, 1.0f, our_actor.race, namepass.inputs[0].text,
                                         int16_t(our_actor.skin), int16_t(our_actor.hair), int16_t(our_actor.eyes),
                                         int16_t(our_actor.shirt), int16_t(our_actor.pants),
                                         int16_t(our_actor.boots), int16_t(our_actor.head));
    if (a != nullptr)
        our_actor.our_model = 0;
}

void destroy_preview_actor()
{
    // Empties the whole actor list, not just the preview; our_model is reset with it so that no
    // later lookup uses the old id.
    destroy_all_actors();
    our_actor.our_model = -1;
}

// ---- name and password ----

namespace {

void show_message(uint8_t colour, const char *text, uint32_t now) { set_namepass_message(colour, text, now); }

bool is_punctuation(unsigned char ch)
{
    // Printable ASCII without space, letters and digits. '_' is 95 and falls in the third range,
    // so type_name has to accept it before asking here.
    return (ch >= 33 && ch <= 47) || (ch >= 58 && ch <= 64) || (ch >= 91 && ch <= 96) || (ch >= 123 && ch <= 126);
}

bool is_focus_key(uint32_t key_code) { return key_code == SDLK_TAB || key_code == SDLK_RETURN || key_code == SDLK_KP_ENTER; }

bool append(namepass_input &field, unsigned char ch, uint32_t now)
{
    // Length stops at 15, well inside text[40], so the character and its terminator fit.
    if (field.length >= NAMEPASS_MAX_LENGTH) {
        show_message(c_red2, error_length, now);
        return false;
    }
    field.text[field.length++] = char(ch);
    field.text[field.length] = '\0';
    return true;
}

// The last character removed; 0 when the field was empty.
unsigned char remove_last(namepass_input &field)
{
    // 0 can stand for an empty field because neither typing function ever appends a 0.
    if (field.length <= 0)
        return 0;
    const unsigned char ch = static_cast<unsigned char>(field.text[--field.length]);
    field.text[field.length] = '\0';
    return ch;
}

// Answers two questions about a key: whether it was used up, and whether the passwords need
// judging again. The consumed values make namepass_type_key return 1; in a password field,
// anything but passed can bring a new verdict.
enum class typed { passed, consumed_changed, consumed_refused, passed_refused };

typed type_name(uint32_t key_code, unsigned char ch, uint32_t now)
{
    namepass_input &name = namepass.inputs[0];
    // Tested before append, so a third digit is refused even when there is room for it.
    if (std::isdigit(ch) && namepass.numbers_in_name >= 2) {
        show_message(c_red2, error_max_digits, now);
        return typed::consumed_refused;
    }
    if (std::isalnum(ch) || ch == '_') {
        if (!append(name, ch, now))
            return typed::consumed_refused;
        // Counted only after append has succeeded: a digit refused at 15 characters is not in the
        // name.
        if (std::isdigit(ch))
            ++namepass.numbers_in_name;
        return typed::consumed_changed;
    }
    if (is_punctuation(ch)) {
        show_message(c_red2, error_illegal_character, now);
        return typed::consumed_refused;
    }
    // Focus keys and Backspace come before the last check because they can arrive with a control
    // character in ch, which would otherwise be reported as illegal.
    if (is_focus_key(key_code)) {
        namepass.active = 1;
        return typed::passed;
    }
    if (key_code == SDLK_BACKSPACE) {
        const unsigned char removed = remove_last(name);
        if (removed == 0)
            return typed::passed;
        // Removing a digit frees its place: after "ab12" and one Backspace, another digit is
        // accepted.
        if (std::isdigit(removed))
            --namepass.numbers_in_name;
        return typed::consumed_changed;
    }
    if (ch != 0) {
        show_message(c_red2, error_illegal_character, now);
        return typed::passed_refused;
    }
    return typed::passed;
}

typed type_password(uint32_t key_code, unsigned char ch, uint32_t now)
{
    namepass_input &field = namepass.inputs[namepass.active];
    // Space and '~' (126) lie outside this range and end at the illegal-character message below.
    if (ch >= 33 && ch <= 125)
        return append(field, ch, now) ? typed::consumed_changed : typed::consumed_refused;
    if (is_focus_key(key_code)) {
        // Focus runs in a ring: type_name leads from 0 to 1, and here 1 leads to 2 and 2 back to
        // 0.
        namepass.active = namepass.active == 1 ? 2 : 0;
        return typed::passed;
    }
    if (key_code == SDLK_BACKSPACE)
        return remove_last(field) != 0 ? typed::consumed_changed : typed::passed;
    if (ch != 0) {
        show_message(c_red2, error_illegal_character, now);
        return typed::passed_refused;
    }
    return typed::passed;
}

// The preview actor shows the typed name.
void name_the_preview_actor()
{
    actor *self = nullptr;
    locked_list_token *token = lock_and_get_self(&self);
    if (token == nullptr)
        return;
    safe_strncpy(self->actor_name, namepass.inputs[0].text, sizeof self->actor_name);
    release_locked_actors_list(token);
}

// A password that begins with the character's name is refused. The name field is what the preview actor
// is named after, so it is compared even while that actor does not exist.
bool password_starts_with_name()
{
    const namepass_input &name = namepass.inputs[0];
    // Compares only as many characters as the name has, ignoring case: the name "Bob" rules out
    // "bobcat" but not "Bo", which ends too early. An empty name would match every password, hence
    // the length test.
    return name.length > 0 && strncasecmp(namepass.inputs[1].text, name.text, size_t(name.length)) == 0;
}

void show_password_verdict(uint32_t now)
{
    if (password_starts_with_name())
        show_message(c_red2, error_bad_pass, now);
    else if (std::strcmp(namepass.inputs[1].text, namepass.inputs[2].text) != 0)
        show_message(c_red2, error_pass_no_match, now);
    else
        show_message(c_green1, passwords_match, now);
}

} // namespace

void reset_namepass()
{
    // The defaults set clear_player_name to 1 again, so "Player" is a placeholder that the first
    // key wipes. The length is set by hand and must match that text.
    namepass = {};
    safe_strncpy(namepass.inputs[0].text, "Player", sizeof namepass.inputs[0].text);
    namepass.inputs[0].length = 6;
}

void set_namepass_message(uint8_t colour, const char *text, uint32_t now)
{
    // The colour is a single byte in front of the text, and the limit of 520 counts it.
    namepass.create_char_error_str.assign(1, char(127 + colour));
    namepass.create_char_error_str.append(text != nullptr ? text : "");
    if (namepass.create_char_error_str.size() > 520)
        namepass.create_char_error_str.resize(520);
    // A message shown at 10000 goes at 13000; a newer one replaces both the text and the time.
    namepass.display_time = now + NAMEPASS_MESSAGE_MS;
}

void expire_namepass_message(uint32_t now)
{
    if (namepass.display_time != 0 && now >= namepass.display_time) {
        namepass.create_char_error_str.clear();
        namepass.display_time = 0;
    }
}

int namepass_type_key(uint32_t key_code, unsigned char ch, uint32_t now)
{
    // Runs once, before the first key is handled, whichever key or field that is. The digit count
    // is cleared along with the text it describes.
    if (namepass.clear_player_name) {
        namepass.clear_player_name = 0;
        namepass.inputs[0] = {};
        namepass.numbers_in_name = 0;
    }
    // Read before typing, because a focus key changes active while the key still belongs to the
    // field it was typed in.
    const bool name_field = namepass.active == 0;
    const typed result = name_field ? type_name(key_code, ch, now) : type_password(key_code, ch, now);
    if (have_self()) {
        if (name_field)
            name_the_preview_actor();
    }
    // The verdict waits until both password fields hold something. As it comes last, it replaces
    // any refusal message the same key has just caused.
    if (!name_field && namepass.active != 0 && result != typed::passed && namepass.inputs[1].length > 0 &&
        namepass.inputs[2].length > 0)
        show_password_verdict(now);
    return result == typed::consumed_changed || result == typed::consumed_refused ? 1 : 0;
}

int namepass_done(uint32_t now)
{
    // done_clicked stays set after a failed check, so the corrected page is sent on the next click
    // without asking again.
    if (!namepass.done_clicked) {
        namepass.done_clicked = 1;
        show_message(c_orange3, error_confirm_create_char, now);
        return 0;
    }
    const char *failure = nullptr;
    // The first failure found is the one shown. Lengths come first, then the same two tests, in
    // the same order, as in show_password_verdict.
    if (namepass.inputs[0].length < 3)
        failure = error_username_length;
    else if (namepass.inputs[1].length < 4)
        failure = error_password_length;
    else if (password_starts_with_name())
        failure = error_bad_pass;
    else if (std::strcmp(namepass.inputs[1].text, namepass.inputs[2].text) != 0)
        failure = error_pass_no_match;
    if (failure != nullptr) {
        show_message(c_red2, failure, now);
        return 0;
    }
    namepass.creating_char = 0;
    namepass.create_char_error_str.clear();
    namepass.display_time = 0;
    // Each look travels as one byte. The values in the cycles and the types in races are all below
    // 128, so the casts lose nothing.
    send_new_char(namepass.inputs[0].text, namepass.inputs[1].text, uint8_t(int8_t(our_actor.skin)),
                  uint8_t(int8_t(our_actor.hair)), uint8_t(int8_t(our_actor.eyes)), uint8_t(int8_t(our_actor.shirt)),
                  uint8_t(int8_t(our_actor.pants)), uint8_t(int8_t(our_actor.boots)), uint8_t(int8_t(our_actor.head)),
                  uint8_t(int8_t(our_actor.race)));
    return 1;
}

void set_create_char_error(const char *message, int len)
{
    // Copied by count, so message need not end in a 0. A null message or a length of 0 or less
    // gives an empty text.
    const std::string text(message != nullptr ? message : "", message != nullptr && len > 0 ? size_t(len) : 0);
    const std::string line = std::string(reg_error_str) + ": " + text;
    print_to_player(c_red1, CHAT_SERVER, reinterpret_cast<const unsigned char *>(line.data()),
                               int(line.size()));
    set_namepass_message(c_red1, text.c_str(), cur_time);
    namepass.creating_char = 1;
}
