// character/quickspells.h: the quick spells: ready cast messages for one spell each, slot 0 being the spell
// being prepared in the spell windows and slots 1 to 12 the quick slots the quick-spell window shows.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

// One quick spell; the record file holds it byte for byte, so its layout is fixed.
struct mqb_entry {
    char spell_name[60];          // zero-terminated
    int8_t spell_image;           // icon index in the sigils texture
    int8_t spell_id;
    unsigned char spell_str[30];  // 39, n, n sigil ids, zeros
};
static_assert(sizeof(mqb_entry) == 92, "the record file's record");

constexpr int MAX_QUICKSPELL_SLOTS = 12;
// Empty slots are null.
extern std::array<std::unique_ptr<mqb_entry>, MAX_QUICKSPELL_SLOTS + 1> mqb_data;

// Slot 0, made (all zero, spell id 255) on first need.
mqb_entry &prepared_quickspell();

// Set by the first load of the character's slots; saving waits for it.
extern int quickspells_loaded;
// Option variable registered by options/qdconfig: how many quick slots adding and the keys use (1-12).
extern int num_quickspell_slots;

// Copies the prepared spell into the first free quick slot (the last one when all are full), then saves;
// a spell already in a slot is refused with the "alert1" sound.
void add_quickspell();
// The character's slots from "%sspells_%s.json" (JSON user files) or "spells_%s.dat"; slot 0 is emptied.
void load_quickspells();
// Slots 1 up to the first empty one into the character's file.
void save_quickspells();
