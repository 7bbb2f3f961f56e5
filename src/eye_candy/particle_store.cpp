/*
 * Manages the memory, order and traversal of per-class particle lists. A slab hands out slots, the
 * deleter ends a particle and returns its slot, and order_by_address() restores address order
 * after appends. The store's iterator and index operator then read the separate lists as one
 * sequence, passing over null and empty ones.
 */
#include "eye_candy/particle_store.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>

namespace ec {

// Rounds the slot size up to a multiple of the alignment, so that every slot in a block starts
// aligned: 20 bytes at alignment 8 become (20 + 7) / 8 * 8 = 24.
ParticleSlab::ParticleSlab(size_t slot_size, size_t slot_align)
    : slot_size_((std::max(slot_size, size_t(1)) + slot_align - 1) / slot_align * slot_align)
{
}

void *ParticleSlab::allocate()
{
    if (!free_.empty()) {
        void *slot = free_.back();
        free_.pop_back();
        return slot;
    }
    // The counter starts out at slots_per_block, so the very first call also comes through here
    // and blocks_.back() below has a block to refer to.
    if (used_in_last_block_ == slots_per_block) {
        // new[] of bytes is aligned for any standard type, which every particle class is.
        blocks_.push_back(std::make_unique<std::byte[]>(slot_size_ * slots_per_block));
        used_in_last_block_ = 0;
    }
    return blocks_.back().get() + slot_size_ * used_in_last_block_++;
}

void ParticleSlab::release(void *slot)
{
    free_.push_back(slot);
}

void SlotDeleter::operator()(Particle *p) const
{
    if (slab == nullptr) {
        std::default_delete<Particle>()(p);
        return;
    }
    // This has to come before destroy_at, because dynamic_cast needs a living object.
    void *slot = dynamic_cast<void *>(p);   // the whole object's start, wherever the Particle part lies in it
    std::destroy_at(p);
    // The slab must still exist here. ParticleKind declares it before its lists, so the lists are
    // destroyed first.
    slab->release(slot);
}

namespace {

constexpr size_t merge_share = 16;   // the list is merged once 1/16 of it is out of order

} // namespace

void order_by_address(ParticleKind &kind)
{
    if (!kind.appended)
        return;
    auto &items = kind.items;
    const auto by_address = [](const ParticlePtr &a, const ParticlePtr &b) {
        return std::less<const Particle *>()(a.get(), b.get());
    };
    const auto sorted_end = std::is_sorted_until(items.begin(), items.end(), by_address);
    // A short tail out of order costs the loops little: it waits until it is worth a merge of the list.
    const size_t tail = size_t(items.end() - sorted_end);
    // With 1000 items a tail of 62 waits (992 < 1000) and one of 63 is merged (1008). While it
    // waits, `appended` stays set, so the next call checks again.
    if (tail > 0 && tail * merge_share < items.size())
        return;
    kind.appended = false;
    if (tail == 0)
        return;
    std::sort(sorted_end, items.end(), by_address);
    kind.merged.resize(items.size());
    std::merge(std::make_move_iterator(items.begin()), std::make_move_iterator(sorted_end),
               std::make_move_iterator(sorted_end), std::make_move_iterator(items.end()), kind.merged.begin(),
               by_address);
    // After the swap `merged` holds only emptied pointers; clearing it ends no particle and keeps
    // the capacity.
    items.swap(kind.merged);
    kind.merged.clear();
}

size_t next_particle_kind_index()
{
    static size_t next = 1;
    return next++;
}

ParticleStore::const_iterator::const_iterator(const ParticleStore *store, size_t kind, size_t item)
    : store_(store), kind_(kind), item_(item)
{
    skip_empty();
}

void ParticleStore::const_iterator::skip_empty()
{
    const auto &kinds = store_->kinds;
    while (kind_ < kinds.size() && (kinds[kind_] == nullptr || item_ >= kinds[kind_]->items.size())) {
        ++kind_;
        item_ = 0;
    }
    // Running off the last list leaves item_ at 0 and kind_ at the list count, which is exactly
    // what end() holds, so the comparison ends a loop.
    if (kind_ >= kinds.size())
        kind_ = kinds.size();
}

Particle *ParticleStore::const_iterator::operator*() const
{
    return store_->kinds[kind_]->items[item_].get();
}

ParticleStore::const_iterator &ParticleStore::const_iterator::operator++()
{
    ++item_;
    skip_empty();
    return *this;
}

Particle *ParticleStore::operator[](size_t index) const
{
    for (const auto &k : kinds) {
        if (k == nullptr)
            continue;
        if (index < k->items.size())
            return k->items[index].get();
        // With lists of 3 and 5 particles, index 4 becomes 1 in the second list.
        index -= k->items.size();
    }
    return nullptr;
}

void ParticleStore::clear()
{
    for (auto &k : kinds)
        if (k != nullptr)
            k->items.clear();
    count = 0;
}

// The functions and slot size count only on the first call for an index; later calls return the
// existing list unchanged. A slot size of 0 makes a list without a slab. The reference outlives
// growth of `kinds`, since each list is its own heap object.
ParticleKind &ParticleStore::kind(size_t index, ParticleKind::Step step, ParticleKind::Draw draw, size_t slot_size,
                                  size_t slot_align)
{
    if (index >= kinds.size())
        kinds.resize(index + 1);
    if (kinds[index] == nullptr) {
        kinds[index] = std::make_unique<ParticleKind>();
        kinds[index]->step = step;
        kinds[index]->draw = draw;
        if (slot_size > 0)
            kinds[index]->slab = std::make_unique<ParticleSlab>(slot_size, slot_align);
    }
    return *kinds[index];
}

} // namespace ec
