/*
 * Keeps the quick spells in mqb_data, where index 0 holds the prepared spell and the slots from 1
 * up hold the stored ones. load_quickspells fills the slots from the user's JSON file or, failing
 * that, from a binary record file, and add_quickspell copies the prepared spell into a slot and
 * saves. Saving does nothing until a load has run, and it writes the unbroken run of filled slots
 * from 1.
 */
#include "character/quickspells.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "character/spells.h"
#include "core/asc.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "options/character_options.h"
#include "options/json_io.h"
#include "options/translate.h"
#include "session/login.h"
#include "sound/sound.h"

std::array<std::unique_ptr<mqb_entry>, MAX_QUICKSPELL_SLOTS + 1> mqb_data;
int quickspells_loaded = 0;

// Option variables; registration sets them to their defaults again.
int num_quickspell_slots = 6;

namespace {

// The log lines of these files carry the quick-spell window's name, where players look for them.
constexpr const char *LOG_SOURCE = "hud_quickspells_window";

void play(const char *sound_type) { add_sound_object(get_index_for_sound_type_name(sound_type), 0, 0, 1); }

// Forces the option into 1 to MAX_QUICKSPELL_SLOTS, so the result can index mqb_data whatever the
// variable holds.
int slots_in_use()
{
    const int n = num_quickspell_slots;
    return n < 1 ? 1 : n > MAX_QUICKSPELL_SLOTS ? MAX_QUICKSPELL_SLOTS : n;
}

void empty_slots()
{
    // Index 0 is reset too, so a load drops the prepared spell, and a reference obtained from
    // prepared_quickspell is no longer valid.
    for (auto &slot : mqb_data)
        slot.reset();
}

// Stored spells that the spell list no longer has take no slot, so the filled slots stay one run.
void put_spell(int spell_id, int *next)
{
    if (*next > MAX_QUICKSPELL_SLOTS)
        return;
    if (std::unique_ptr<mqb_entry> entry = build_quickspell_data(spell_id))
        mqb_data[static_cast<size_t>((*next)++)] = std::move(entry);
}

bool json_path(char *path, size_t size)
{
    const char *user = get_lowercase_username();
    // A result of `size` or more means the path was cut short; false then keeps the callers from
    // using a wrong file name.
    return safe_snprintf(path, size, "%sspells_%s.json", get_path_config(), user ? user : "") < int(size);
}

void record_file_name(char *name, size_t size)
{
    const char *user = get_lowercase_username();
    safe_snprintf(name, size, "spells_%s.dat", user ? user : "");
}

bool load_json_slots()
{
    char path[QD_PATH_MAX];
    int32_t ids[MAX_QUICKSPELL_SLOTS];
    const int count = json_path(path, sizeof path) ? json_load_quickspells(path, ids, MAX_QUICKSPELL_SLOTS) : -1;
    // Returns before any slot is touched, so load_quickspells can turn to the record file. A count
    // of 0 is a success and leaves the slots empty.
    if (count < 0)
        return false;
    empty_slots();
    int next = 1;
    for (int i = 0; i < count && i < MAX_QUICKSPELL_SLOTS; ++i)
        if (ids[i] >= 0)
            put_spell(ids[i], &next);
    return true;
}

void read_records(std::FILE *file, const char *name)
{
    unsigned char first = 0;
    if (std::fread(&first, 1, 1, file) != 1) {
        log_error(LOG_SOURCE, __LINE__, "%s() read failed for [%s] \n", "load_quickspells", name);
        return;
    }
    // The byte holds the count plus one: 4 means three spells, while 0 and 1 both mean none.
    int count = first != 0 ? first - 1 : 0;
    if (count > MAX_QUICKSPELL_SLOTS) {
        log_warning(LOG_SOURCE, __LINE__, "Too many spells (%d), only %d spells allowed", count,
                    MAX_QUICKSPELL_SLOTS);
        count = MAX_QUICKSPELL_SLOTS;
    }
    // Done only once the count byte has been read, so an empty file leaves the slots as they were.
    empty_slots();
    log_debug(LOG_SOURCE, __LINE__, "Reading %d spells from file '%s'", count, name);
    int next = 1;
    for (int i = 0; i < count; ++i) {
        mqb_entry stored;
        // Reads the struct's raw bytes, so its layout is the file format, and changing mqb_entry
        // makes existing files unreadable. Only spell_id is used; the entry itself is built anew.
        if (std::fread(&stored, sizeof stored, 1, file) != 1) {
            log_error(LOG_SOURCE, __LINE__, "Failed reading spell %d from file '%s'", i, name);
            continue;
        }
        const int slot = next;
        put_spell(stored.spell_id, &next);
        // next moves only when put_spell has filled the slot, so the entry can be dereferenced
        // here.
        if (next != slot)
            log_debug(LOG_SOURCE, __LINE__, "Added quickspell %d '%s' at index %d", i,
                      mqb_data[static_cast<size_t>(slot)]->spell_name, slot);
    }
}

void load_record_file()
{
    char name[128];
    record_file_name(name, sizeof name);
    std::FILE *file = open_file_config(name, "rb");
    if (file == nullptr) {
        // A file that does not exist is no error: the user has simply stored nothing in it.
        if (errno != ENOENT)
            log_error(LOG_SOURCE, __LINE__, "%s: %s \"%s\": %s\n", reg_error_str, cant_open_file, name,
                      std::strerror(errno));
        return;
    }
    enter_debug_mark(LOG_SOURCE, __LINE__, "load spells");
    read_records(file, name);
    leave_debug_mark(LOG_SOURCE, __LINE__, "load spells");
    std::fclose(file);
}

// Stops at the first gap: with slots 1, 2 and 4 filled the result is 2, and the fourth is not
// saved. The save functions rely on slots 1 to count being filled.
int filled_run()
{
    int count = 0;
    while (count < MAX_QUICKSPELL_SLOTS && mqb_data[static_cast<size_t>(count + 1)])
        count++;
    return count;
}

void save_json_slots(int count)
{
    char path[QD_PATH_MAX] = "";
    uint16_t ids[MAX_QUICKSPELL_SLOTS];
    for (int i = 0; i < count; ++i)   // negative ids are kept as their 16-bit form
        ids[i] = static_cast<uint16_t>(static_cast<int16_t>(mqb_data[static_cast<size_t>(i + 1)]->spell_id));
    const int saved = json_path(path, sizeof path) ? json_save_quickspells(path, ids, count) : -1;
    // json_save_refused is told apart from other failures and gets no log line here.
    if (saved < 0 && saved != json_save_refused)
        log_error(LOG_SOURCE, __LINE__, "%s: %s \"%s\"\n", reg_error_str, cant_open_file, path);
}

// The count byte (the filled slots plus one), then each slot's record as it is held.
std::string record_file_bytes(const char *name, int count)
{
    // The inverse of the count in read_records: six spells are written as 7.
    std::string bytes(1, static_cast<char>(count + 1));
    log_debug(LOG_SOURCE, __LINE__, "Writing %d spells to file '%s'", count, name);
    for (int i = 1; i <= count; ++i) {
        const mqb_entry &entry = *mqb_data[static_cast<size_t>(i)];
        bytes.append(reinterpret_cast<const char *>(&entry), sizeof entry);
        log_debug(LOG_SOURCE, __LINE__, "Wrote spell '%s' to file '%s'", entry.spell_name, name);
    }
    return bytes;
}

void save_record_file(int count)
{
    char name[128];
    record_file_name(name, sizeof name);
    enter_debug_mark(LOG_SOURCE, __LINE__, "save spells");
    const std::string bytes = record_file_bytes(name, count);
    leave_debug_mark(LOG_SOURCE, __LINE__, "save spells");
    if (replace_file_config(name, bytes) != 0)
        log_error(LOG_SOURCE, __LINE__, "%s: %s \"%s\": %s\n", reg_error_str, cant_open_file, name,
                  std::strerror(errno));
}

} // namespace

mqb_entry &prepared_quickspell()
{
    if (!mqb_data[0]) {
        mqb_data[0] = std::make_unique<mqb_entry>();
        mqb_data[0]->spell_id = static_cast<int8_t>(-1);   // 255: no spell yet
    }
    return *mqb_data[0];
}

void add_quickspell()
{
    if (!mqb_data[0])
        return;
    const int slots = slots_in_use();
    // Only the slots in use are searched, so a spell held beyond them does not count as a
    // duplicate.
    for (int i = 1; i <= slots; ++i)
        if (mqb_data[static_cast<size_t>(i)] && mqb_data[static_cast<size_t>(i)]->spell_id == mqb_data[0]->spell_id) {
            play("alert1");
            return;
        }
    play("Button Click");
    // With six slots in use and three filled, the spell goes to slot 4; with all six filled it
    // replaces slot 6.
    int target = slots;   // all full: the last one is replaced
    for (int i = 1; i <= slots; ++i)
        if (!mqb_data[static_cast<size_t>(i)]) {
            target = i;
            break;
        }
    // Stored as a copy, so later changes to the prepared spell leave the slot alone.
    mqb_data[static_cast<size_t>(target)] = std::make_unique<mqb_entry>(*mqb_data[0]);
    save_quickspells();
}

void load_quickspells()
{
    // Set even when no file is found, so that a user without stored spells can save the first one.
    quickspells_loaded = 1;
    if (get_use_json_user_files() && load_json_slots())
        return;
    load_record_file();
}

void save_quickspells()
{
    // Before a load the slots are empty, and saving them would overwrite the user's stored spells.
    if (!quickspells_loaded)
        return;
    const int count = filled_run();
    if (get_use_json_user_files())
        save_json_slots(count);
    else
        save_record_file(count);
}
