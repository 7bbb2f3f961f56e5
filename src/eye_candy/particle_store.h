// eye_candy/particle_store.h: where the engine keeps its particles. Each particle class has a list of its own,
// and the particles the effects make are built in place in that class's blocks of slots, so one class's
// particles lie side by side and an ended particle's slot is used again by the next. A class's list is
// stepped by one loop made for that class, which calls the class's own rules without a virtual call, and
// drawn by another.
// Particles made elsewhere and handed over (std::make_unique) join their class's list all the same; a
// particle whose class is not the one it was handed over as goes to a list stepped through virtual calls.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "eye_candy/effect.h"

namespace ec {

// Fixed-size slots in blocks that never move; a released slot is the next one handed out.
class ParticleSlab {
public:
    ParticleSlab(size_t slot_size, size_t slot_align);
    ParticleSlab(const ParticleSlab &) = delete;
    ParticleSlab &operator=(const ParticleSlab &) = delete;
    void *allocate();
    void release(void *slot);

private:
    static constexpr size_t slots_per_block = 256;
    size_t slot_size_;
    size_t used_in_last_block_ = slots_per_block;
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::vector<void *> free_;
};

// Ends a particle: in its slab's slot when it has one, otherwise as a heap object.
struct SlotDeleter {
    SlotDeleter() = default;
    explicit SlotDeleter(ParticleSlab *slab_) : slab(slab_) {}
    template <typename T> SlotDeleter(const std::default_delete<T> &) {}
    void operator()(Particle *p) const;
    ParticleSlab *slab = nullptr;
};
using ParticlePtr = std::unique_ptr<Particle, SlotDeleter>;

struct ParticleKind;
class EyeCandy;

// One engine step as the class loops see it; `w` is the thinning's running pick, carried from list to list.
struct ParticleStep {
    EyeCandy *engine;
    uint64_t usec;
    float keep;
    float w;
    size_t released = 0;
};

struct ParticleKind {
    using Step = void (*)(ParticleKind &, ParticleStep &);
    using Draw = void (*)(ParticleKind &, const EyeCandy &);
    Step step = nullptr;
    Draw draw = nullptr;   // the class's quads, for the effects whose buffers are written in place
    std::unique_ptr<ParticleSlab> slab;   // null for the list stepped through virtual calls
    std::vector<ParticlePtr> items;
    std::vector<ParticlePtr> merged;   // scratch of order_by_address, kept for its capacity
    bool appended = false;             // particles came since the list was last put in order
};

// Puts the list in the order of the particles' addresses, so that its loops walk their slots forwards. The
// list stays in that order but for the particles appended since; they are sorted and merged in once they
// are a sixteenth of it.
void order_by_address(ParticleKind &kind);

// A number of its own for each particle class, 1 and up (0 is the virtual list).
size_t next_particle_kind_index();
template <typename T> size_t particle_kind_index()
{
    static const size_t index = next_particle_kind_index();
    return index;
}

// Every live particle of an engine, list by list; reads as one sequence (the lists in class order).
class ParticleStore {
public:
    ParticleStore() = default;
    ParticleStore(const ParticleStore &) = delete;
    ParticleStore &operator=(const ParticleStore &) = delete;
    ~ParticleStore() { clear(); }

    class const_iterator {
    public:
        const_iterator(const ParticleStore *store, size_t kind, size_t item);
        Particle *operator*() const;
        const_iterator &operator++();
        bool operator==(const const_iterator &o) const { return kind_ == o.kind_ && item_ == o.item_; }

    private:
        void skip_empty();
        const ParticleStore *store_;
        size_t kind_;
        size_t item_;
    };

    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    Particle *operator[](size_t index) const;   // index < size()
    const_iterator begin() const { return {this, 0, 0}; }
    const_iterator end() const { return {this, kinds.size(), 0}; }
    void clear();

    // The list of a class, made on first use.
    ParticleKind &kind(size_t index, ParticleKind::Step step, ParticleKind::Draw draw, size_t slot_size,
                       size_t slot_align);

    std::vector<std::unique_ptr<ParticleKind>> kinds;   // by class number; null where none came yet
    size_t count = 0;
};

} // namespace ec
