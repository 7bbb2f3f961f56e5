/*
 * Keeps the player's attributes, skills, experience and research in one record and updates it from
 * the server's messages. A full message clears the record and rereads it from fixed byte offsets;
 * a partial one changes single values by record number, first showing the difference from the old
 * value as floating text, glows and counters. statsinfo holds pointers into the record, so its
 * readers see new values at once, while the calculator and the inventory label get copies that
 * must be published after a change. Both kinds of message normally end by publishing those copies
 * and rechecking which spells can be cast; a full message that is too short stops after
 * publishing.
 */
#include "character/stats.h"

#include "actors/actors_list.h"
#include "character/counters.h"
#include "character/knowledge.h"
#include "character/session.h"
#include "character/spells.h"
#include "chat/calc.h"
#include "items/items.h"
#include "core/asc.h"
#include "core/qdloggingwrapper.h"
#include "eye_candy/eye_candy_wrapper.h"
#include "options/qdconfig.h"
#include "options/translate.h"

#include <cstdio>
#include <cstring>


int floating_counter_flags = 0, lock_skills_selection = 0, start_mini_spells = 0;

// statsinfo points into this object, so a reset must assign to it in place; moving it elsewhere
// would leave those pointers behind.
player_attribs your_info = {};
int have_stats = 0;
// The pointers are null until init_statsinfo_array has run, which is why publish_records and
// exp_change test them.
skill_stat_info statsinfo[NUM_WATCH_STAT] = {};

// Option variables; registration sets them to their defaults again.
int exp_log_threshold = 5000;


// ---- Cross attributes ----

namespace {
// Integer division drops the half: 7 and 8 give 7. The 16-bit attributes are widened to int first,
// so the sum cannot overflow.
int half_sum(int a, int b) { return (a + b) / 2; }
} // namespace

int get_base_might() { return half_sum(your_info.phy.base, your_info.coo.base); }
int get_cur_might() { return half_sum(your_info.phy.cur, your_info.coo.cur); }
int get_base_matter() { return half_sum(your_info.phy.base, your_info.wil.base); }
int get_cur_matter() { return half_sum(your_info.phy.cur, your_info.wil.cur); }
int get_base_tough() { return half_sum(your_info.phy.base, your_info.vit.base); }
int get_cur_tough() { return half_sum(your_info.phy.cur, your_info.vit.cur); }
int get_base_charm() { return half_sum(your_info.ins.base, your_info.vit.base); }
int get_cur_charm() { return half_sum(your_info.ins.cur, your_info.vit.cur); }
int get_base_react() { return half_sum(your_info.coo.base, your_info.ins.base); }
int get_cur_react() { return half_sum(your_info.coo.cur, your_info.ins.cur); }
int get_base_perc() { return half_sum(your_info.rea.base, your_info.ins.base); }
int get_cur_perc() { return half_sum(your_info.rea.cur, your_info.ins.cur); }
int get_base_rat() { return half_sum(your_info.rea.base, your_info.wil.base); }
int get_cur_rat() { return half_sum(your_info.rea.cur, your_info.wil.cur); }
int get_base_dext() { return half_sum(your_info.coo.base, your_info.rea.base); }
int get_cur_dext() { return half_sum(your_info.coo.cur, your_info.rea.cur); }
int get_base_eth() { return half_sum(your_info.wil.base, your_info.vit.base); }
int get_cur_eth() { return half_sum(your_info.wil.cur, your_info.vit.cur); }

// Cross attributes are stored as functions, not numbers: each call computes from the present
// your_info, so a changed base attribute needs no refresh here. Clearing your_info clears these
// members too, so this must run again after each reset. The order in each is base, then current,
// the reverse of the pairs in the server's message.
void init_attribf()
{
    your_info.might = {get_base_might, get_cur_might};
    your_info.matter = {get_base_matter, get_cur_matter};
    your_info.tough = {get_base_tough, get_cur_tough};
    your_info.charm = {get_base_charm, get_cur_charm};
    your_info.react = {get_base_react, get_cur_react};
    your_info.perc = {get_base_perc, get_cur_perc};
    your_info.rat = {get_base_rat, get_cur_rat};
    your_info.dext = {get_base_dext, get_cur_dext};
    your_info.eth = {get_base_eth, get_cur_eth};
}

// Gives the experience, level and names of one skill within the record passed in; the pointers are
// good as long as that record lives. The rows must stay in the order of the statsinfo indices,
// because the index picks the row directly. An index out of range gives the overall skill instead
// of reading past the table.
skill_fields skill_in(player_attribs &y, int index)
{
    const skill_fields rows[NUM_WATCH_STAT] = {
        {&y.attack_exp, &y.attack_skill, &attributes.attack},
        {&y.defense_exp, &y.defense_skill, &attributes.defense},
        {&y.harvesting_exp, &y.harvesting_skill, &attributes.harvest},
        {&y.alchemy_exp, &y.alchemy_skill, &attributes.alch},
        {&y.magic_exp, &y.magic_skill, &attributes.magic_skill},
        {&y.potion_exp, &y.potion_skill, &attributes.potion},
        {&y.summoning_exp, &y.summoning_skill, &attributes.summon},
        {&y.manufacturing_exp, &y.manufacturing_skill, &attributes.manu},
        {&y.crafting_exp, &y.crafting_skill, &attributes.crafting},
        {&y.engineering_exp, &y.engineering_skill, &attributes.engineering},
        {&y.tailoring_exp, &y.tailoring_skill, &attributes.tailoring},
        {&y.ranging_exp, &y.ranging_skill, &attributes.ranging},
        {&y.overall_exp, &y.overall_skill, &attributes.overall},
    };
    return rows[index >= 0 && index < NUM_WATCH_STAT ? index : SI_OVERALL];
}

void init_statsinfo_array()
{
    for (int i = 0; i < NUM_WATCH_STAT; ++i) {
        const skill_fields f = skill_in(your_info, i);
        // The selected flag is carried over, so running this again does not lose the player's
        // choice of watched skills.
        statsinfo[i] = {&f.exp->exp, &f.exp->next_exp, f.level, f.names, statsinfo[i].selected};
    }
}

namespace {

// The calculator reads the skills' experience from its own record, in the same order; the inventory its
// label's load.
void publish_records()
{
    // These are copies, so a caller must publish after changing your_info or the label and the
    // calculator keep the old numbers.
    inventory_load = {your_info.carry_capacity.cur, your_info.carry_capacity.base};
    for (int i = 0; i < NUM_WATCH_STAT && i < NUM_CALC_SKILLS; ++i)
        if (statsinfo[i].exp != nullptr) {
            calc_xp.skill_exp[i] = *statsinfo[i].exp;
            calc_xp.skill_next_exp[i] = *statsinfo[i].next_exp;
        }
}

// ---- HERE_YOUR_STATS ----

constexpr int stats_length = 226;
constexpr int stats_with_action_points = 230;

// Low byte first; the cast restores the sign, so the bytes FF FF give -1. The shift binds tighter
// than the "or", so no parentheses are needed.
int16_t i16_at(const unsigned char *d, int at) { return static_cast<int16_t>(d[at] | d[at + 1] << 8); }
uint16_t u16_at(const unsigned char *d, int at) { return static_cast<uint16_t>(d[at] | d[at + 1] << 8); }
uint32_t u32_at(const unsigned char *d, int at)
{
    // Each byte is widened to 32 unsigned bits before the shift: a top byte of 128 or more,
    // shifted by 24 as a plain int, would run into the sign bit.
    return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 | uint32_t(d[at + 3]) << 24;
}

// A pair takes four bytes, the current value first and the base after it.
void read_pair(const unsigned char *d, int at, attrib_pair &p)
{
    p.cur = i16_at(d, at);
    p.base = i16_at(d, at + 2);
}
void read_exp(const unsigned char *d, int at, exp_pair &e)
{
    e.exp = u32_at(d, at);
    e.next_exp = u32_at(d, at + 4);
}

// Reads the fixed layout without checking bounds, so the caller must have made sure of at least
// stats_length bytes. The order of skills here differs from the one in target_of: attack comes
// before defense and tailoring before ranging, so the two cannot share a table.
void read_full_stats(const unsigned char *d, int len)
{
    player_attribs &y = your_info;
    attrib_pair *const pairs[] = {
        &y.phy, &y.coo, &y.rea, &y.wil, &y.ins, &y.vit,
        &y.human_nex, &y.animal_nex, &y.vegetal_nex, &y.inorganic_nex, &y.artificial_nex, &y.magic_nex,
        &y.manufacturing_skill, &y.harvesting_skill, &y.alchemy_skill, &y.overall_skill, &y.attack_skill,
        &y.defense_skill, &y.magic_skill, &y.potion_skill,
        &y.carry_capacity, &y.material_points, &y.ethereal_points,
    };
    // The 23 pairs of four bytes fill offsets 0 to 91, which puts the food level at 92. A pair
    // added or moved in the list shifts what is read after it.
    int at = 0;
    for (attrib_pair *p : pairs) {
        read_pair(d, at, *p);
        at += 4;
    }
    // One signed byte, so the food level can be negative: FB gives -5. Bytes 93, 96 and 97 are not
    // read.
    y.food_level = static_cast<int8_t>(d[92]);
    y.research_completed = i16_at(d, 94);
    exp_pair *const first_exps[] = {&y.manufacturing_exp, &y.harvesting_exp, &y.alchemy_exp, &y.overall_exp,
                                    &y.attack_exp, &y.defense_exp, &y.magic_exp, &y.potion_exp};
    // Eight records of eight bytes run from 98 to 161, up to the research fields at 162.
    at = 98;
    for (exp_pair *e : first_exps) {
        read_exp(d, at, *e);
        at += 8;
    }
    y.researching = u16_at(d, 162);
    y.research_total = i16_at(d, 164);
    // The later skills: each its level pair, then its experience.
    const struct {
        attrib_pair *skill;
        exp_pair *exp;
    } later[] = {{&y.summoning_skill, &y.summoning_exp}, {&y.crafting_skill, &y.crafting_exp},
                 {&y.engineering_skill, &y.engineering_exp}, {&y.tailoring_skill, &y.tailoring_exp},
                 {&y.ranging_skill, &y.ranging_exp}};
    // Five skills of twelve bytes each run from 166 to 225, ending exactly at stats_length.
    at = 166;
    for (const auto &s : later) {
        read_pair(d, at, *s.skill);
        read_exp(d, at + 4, *s.exp);
        at += 12;
    }
    // The action points are an optional tail: with a shorter message they keep the zeros of the
    // reset made by get_the_stats.
    if (len >= stats_with_action_points)
        read_pair(d, stats_length, y.action_points);
}

} // namespace

void get_the_stats(const unsigned char *stats, int len)
{
    have_stats = 1;
    // The assignment keeps the object's address, so the pointers in statsinfo stay valid, but it
    // wipes the cross attribute functions; init_attribf must follow before anything calls them.
    your_info = {};
    init_attribf();
    if (stats == nullptr || len < stats_length) {
        log_error(__FILE__, __LINE__, "Got incomplete stats data from the server");
        // The record is already zeroed here, so publishing keeps the calculator and the inventory
        // label from showing the former values beside it.
        publish_records();
        return;
    }
    read_full_stats(stats, len);
    publish_records();
    check_book_known();
    init_session();
    check_castability();
}

// ---- SEND_PARTIAL_STAT ----

namespace {

constexpr int last_stat_number = 88;
constexpr int no_stat_number = 48;

// Where one record's value goes; exactly one member is set.
struct stat_target {
    int16_t *s16 = nullptr;
    int8_t *s8 = nullptr;
    uint16_t *u16 = nullptr;
    int32_t *s32 = nullptr;
    uint32_t *u32 = nullptr;
};

// Both helpers return a pointer into your_info instead of a value, so store can write through it
// later, after the old value has been compared.
int16_t *pair_member(attrib_pair &p, bool base) { return base ? &p.base : &p.cur; }
uint32_t *exp_member(exp_pair &e, bool next) { return next ? &e.next_exp : &e.exp; }

// Maps a record number from 0 to last_stat_number to its field; no_stat_number matches no branch
// and gives a target with nothing set, which store ignores. Up to 45, half the number picks the
// pair and an odd number means base: 33 gives index 16, the base of defense. From 49 to 64 the
// even number is the next level's experience: 58 gives index 4, the next_exp of defense.
stat_target target_of(int stat)
{
    player_attribs &y = your_info;
    attrib_pair *const attribs[] = {&y.phy, &y.coo, &y.rea, &y.wil, &y.ins, &y.vit,
                                    &y.human_nex, &y.animal_nex, &y.vegetal_nex, &y.inorganic_nex,
                                    &y.artificial_nex, &y.magic_nex,
                                    &y.manufacturing_skill, &y.harvesting_skill, &y.alchemy_skill,
                                    &y.overall_skill, &y.defense_skill, &y.attack_skill, &y.magic_skill,
                                    &y.potion_skill, &y.carry_capacity, &y.material_points, &y.ethereal_points};
    exp_pair *const exps[] = {&y.manufacturing_exp, &y.harvesting_exp, &y.alchemy_exp, &y.overall_exp,
                              &y.defense_exp, &y.attack_exp, &y.magic_exp, &y.potion_exp};
    // From 67 on the records come in fours: experience (exp, next), then the skill (cur, base).
    const struct {
        exp_pair *exp;
        attrib_pair *skill;
    } later[] = {{&y.summoning_exp, &y.summoning_skill}, {&y.crafting_exp, &y.crafting_skill},
                 {&y.engineering_exp, &y.engineering_skill}, {&y.ranging_exp, &y.ranging_skill},
                 {&y.tailoring_exp, &y.tailoring_skill}};
    stat_target t;
    if (stat <= 45)
        t.s16 = pair_member(*attribs[stat / 2], stat % 2 == 1);
    else if (stat == 46)
        t.s8 = &y.food_level;
    else if (stat == 47)
        t.u16 = &y.researching;
    else if (stat >= 49 && stat <= 64)
        t.u32 = exp_member(*exps[(stat - 49) / 2], stat % 2 == 0);
    else if (stat == 65)
        t.s32 = &y.research_completed;
    else if (stat == 66)
        t.s32 = &y.research_total;
    else if (stat >= 67 && stat <= 86) {
        // For example 76 is 9 past 67: 9 / 4 = 2 picks engineering and 9 % 4 = 1 its next_exp.
        const auto &s = later[(stat - 67) / 4];
        const int part = (stat - 67) % 4;
        if (part < 2)
            t.u32 = exp_member(*s.exp, part == 1);
        else
            t.s16 = pair_member(*s.skill, part == 3);
    } else if (stat == 87 || stat == 88)
        t.s16 = pair_member(y.action_points, stat == 88);
    return t;
}

// Narrow fields keep only the low bits of the value. For unsigned 32-bit experience the cast
// restores the bits as sent, even when the int was negative.
void store(const stat_target &t, int value)
{
    if (t.s16 != nullptr)
        *t.s16 = static_cast<int16_t>(value);
    else if (t.s8 != nullptr)
        *t.s8 = static_cast<int8_t>(value);
    else if (t.u16 != nullptr)
        *t.u16 = static_cast<uint16_t>(value);
    else if (t.s32 != nullptr)
        *t.s32 = value;
    else if (t.u32 != nullptr)
        *t.u32 = static_cast<uint32_t>(value);
}

using glow_maker = ec_reference_record *(*)(actor *a, unsigned short lod);

// What one skill's records show: its experience record and its level record, the counter its experience
// feeds and the glows of a new level after the common one.
struct skill_records {
    int skill;   // statsinfo index
    int exp_stat;
    int level_stat;
    bool exp_text;     // overall experience shows no text
    bool level_text;   // a new crafting level shows only its glow
    void (*counter)();
    glow_maker glows[2];
};

// The first number is the skill's exp record, the second its base level record, and both must
// agree with the numbering in target_of. Changes of next_exp or of a current level are not listed,
// so they are stored without any display.
const skill_records skill_table[] = {
    {SI_MANUFACTURING, 49, 25, true, true, increment_manufacturing_counter,
     {ec_create_glow_level_up_man_left, ec_create_glow_level_up_man_right}},
    {SI_HARVESTING, 51, 27, true, true, nullptr, {ec_create_glow_level_up_har, nullptr}},
    {SI_ALCHEMY, 53, 29, true, true, increment_alchemy_counter,
     {ec_create_glow_level_up_alc_left, ec_create_glow_level_up_alc_right}},
    {SI_OVERALL, 55, 31, false, true, nullptr, {ec_create_glow_level_up_oa, nullptr}},
    {SI_DEFENSE, 57, 33, true, true, nullptr, {ec_create_glow_level_up_def, nullptr}},
    {SI_ATTACK, 59, 35, true, true, nullptr, {ec_create_glow_level_up_att, nullptr}},
    {SI_MAGIC, 61, 37, true, true, nullptr, {ec_create_glow_level_up_mag, nullptr}},
    {SI_POTION, 63, 39, true, true, increment_potions_counter,
     {ec_create_glow_level_up_pot_left, ec_create_glow_level_up_pot_right}},
    {SI_SUMMONING, 67, 70, true, true, increment_summon_manu_counter, {ec_create_glow_level_up_sum, nullptr}},
    {SI_CRAFTING, 71, 74, true, false, increment_crafting_counter,
     {ec_create_glow_level_up_cra_left, ec_create_glow_level_up_cra_right}},
    {SI_ENGINEERING, 75, 78, true, true, increment_engineering_counter,
     {ec_create_glow_level_up_eng_left, ec_create_glow_level_up_eng_right}},
    {SI_RANGING, 79, 82, true, true, nullptr, {ec_create_glow_level_up_ran, nullptr}},
    {SI_TAILORING, 83, 86, true, true, increment_tailoring_counter,
     {ec_create_glow_level_up_tai_left, ec_create_glow_level_up_tai_right}},
};

// Null means that the record is not some skill's experience, which is the normal case for
// attributes, loads and research.
const skill_records *records_with_exp(int stat)
{
    for (const skill_records &s : skill_table)
        if (s.exp_stat == stat)
            return &s;
    return nullptr;
}

const skill_records *records_with_level(int stat)
{
    for (const skill_records &s : skill_table)
        if (s.level_stat == stat)
            return &s;
    return nullptr;
}

void level_up_glows(const skill_records &s)
{
    if (use_eye_candy != 1)
        return;
    actor *self = nullptr;
    // The lock is held while the glows are made, since they use the actor's pointer. The release
    // stands outside the test, so the list is unlocked also when the player's own actor is not
    // found.
    locked_list_token *token = lock_and_get_self(&self);
    if (self != nullptr) {
        const unsigned short lod = poor_man ? 6 : 10;
        ec_create_glow_level_up_default(self, lod);
        for (glow_maker glow : s.glows)
            if (glow != nullptr)
                glow(self, lod);
    }
    release_locked_actors_list(token);
}

// Called with the new base level before it is stored. The old level is not compared, so it is the
// arrival of the record that brings the text and the glow.
void new_level(const skill_records &s, int value)
{
    if (s.level_text && statsinfo[s.skill].skillnames != nullptr) {
        char text[64];
        safe_snprintf(text, sizeof(text), "%d %s", value, statsinfo[s.skill].skillnames->name);
        add_floating_message(yourself, text, 1, 0.3f, 0.3f, 1.0f, 2000);
    }
    level_up_glows(s);
}

// Must run before the new value is stored: statsinfo points into your_info, which still holds the
// old experience to subtract. An early return here skips only the display and the counters, as
// change_stat stores the value afterwards anyway.
void exp_change(const skill_records &s, int value)
{
    // The table points into your_info once the stats module has started; nothing to compare before that.
    if (statsinfo[s.skill].exp == nullptr || statsinfo[s.skill].skillnames == nullptr)
        return;
    // Subtracting as unsigned makes totals above the int range work: 3000000000 arrives as
    // -1294967296, and with 2999999000 stored the change is still 1000.
    const int32_t change = static_cast<int32_t>(static_cast<uint32_t>(value) - *statsinfo[s.skill].exp);
    if (s.exp_text) {
        char text[64];
        const bool gain = change >= 0;
        // A loss brings its own minus sign from %d, so only a gain needs a sign character: 500 to
        // 525 shows +25, 500 to 450 shows -50. No change counts as a gain and shows +0.
        safe_snprintf(text, sizeof(text), "%s: %c%d", statsinfo[s.skill].skillnames->shortname, gain ? '+' : ' ',
                      change);
        if (gain)
            add_floating_message(yourself, text, 1, 0.3f, 1.0f, 0.3f, 1500);
        else
            add_floating_message(yourself, text, 3, 1.0f, 0.3f, 0.3f, 1500);
    }
    set_last_skill_exp(s.skill, change);
    if (s.counter != nullptr)
        s.counter();
}

// The server's value may be anything: the change is taken in 64 bits, where no pair of values overflows.
void points_change(const attrib_pair &points, int value, float r, float g, float b, int duration)
{
    char text[32];
    safe_snprintf(text, sizeof(text), "%lld", static_cast<long long>(int64_t{value} - points.cur));
    add_floating_message(yourself, text, 5, r, g, b, duration);
}

} // namespace

namespace {

// One record's change, without what depends on all stats together (castability, the calculator's copy).
void change_stat(unsigned char name, int value)
{
    // The number comes from an unsigned byte, so it cannot be negative and the upper limit is
    // enough to keep target_of within its tables.
    const int stat = name;
    if (stat > last_stat_number || stat == no_stat_number) {
        log_error(__FILE__, __LINE__, "Server sent invalid stat number\n");
        return;
    }
    if (const skill_records *s = records_with_level(stat))
        new_level(*s, value);
    else if (const skill_records *e = records_with_exp(stat))
        exp_change(*e, value);
    else if (stat == 44)
        points_change(your_info.ethereal_points, value, 0.3f, 0.3f, 1.0f, 1500);
    else if (stat == 87)
        points_change(your_info.action_points, value, 1.0f, 0.0f, 1.0f, 2500);
    // Also reached by records that show nothing, such as base attributes, carry capacity or food.
    store(target_of(stat), value);
    // These are the three research fields; the check comes after the store so that it sees the new
    // value.
    if (stat == 47 || stat == 65 || stat == 66)
        check_book_known();
}

} // namespace

void get_partial_stat(unsigned char name, int value)
{
    change_stat(name, value);
    publish_records();
    check_castability();
}

// A record is five bytes: the number, then the value with its low byte first. They are applied in
// order, so a second record for the same field is compared with the first one's value.
void get_partial_stats(const unsigned char *records, int size)
{
    // Only whole records are read: with a size of 12 those at 0 and 5 are applied and the last two
    // bytes are ignored.
    for (int at = 0; at + 5 <= size; at += 5)
        change_stat(records[at], static_cast<int>(u32_at(records, at + 1)));
    // Done once after the loop, so the calculator's copy and the castability check see the
    // finished batch and not a state halfway through it.
    publish_records();
    check_castability();
}
