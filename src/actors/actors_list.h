// actors/actors_list.h: the one list of actors, guarded by one recursive mutex. Code reaches an actor only
// between a lock (a token from get_locked_actors_list or a lock_and_get_ function) and the release of that
// token; no actor pointer outlives its token.
//
// Lock order of the client: the actors list's lock comes first, then the sound list's lock, then the
// connection's lock, then the socket's lock. None of the later ones is ever held while the actors list's
// lock is taken; because the list's lock is recursive, code that holds it may send to the server, which
// takes the list's lock again to look at our actor and then the connection's lock.
#pragma once
#include "core/signal.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

struct actor;

// Stands for the held lock until it is handed to release_locked_actors_list.
struct locked_list_token;

extern int yourself;          // the server's id of our own actor, -1 none
extern int my_timer_adjust;   // the path walker's timer correction, reset with the actors

namespace quenvar_dovri {

// Owns one actor record, or none. Destroying a full wrapper removes the actor's special-effect markers,
// then releases its data and its memory.
class ActorWrapper {
public:
    ActorWrapper() = default;
    explicit ActorWrapper(actor *a) : actor_(a) {}
    ActorWrapper(ActorWrapper &&other) noexcept : actor_(other.actor_) { other.actor_ = nullptr; }
    ActorWrapper &operator=(ActorWrapper &&other) noexcept;
    ActorWrapper(const ActorWrapper &) = delete;
    ActorWrapper &operator=(const ActorWrapper &) = delete;
    ~ActorWrapper() { reset(); }

    actor *get() const { return actor_; }
    void reset();

private:
    actor *actor_ = nullptr;
};

// An instance holds the lock for its lifetime. The state is shared by all instances.
class LockedActorsList {
public:
    LockedActorsList() { mutex().lock(); }   // a failed lock throws std::system_error
    ~LockedActorsList() { mutex().unlock(); }
    LockedActorsList(const LockedActorsList &) = delete;
    LockedActorsList &operator=(const LockedActorsList &) = delete;

    // Each of these expects the lock held by the calling thread.
    static int add(actor *a, actor *attachment);          // takes both records over
    static int add_attachment(int parent_id, actor *attachment);   // on 0 the caller keeps the record
    static actor *get_actor_from_name(const char *name);
    static actor *get_actor_from_id(int id);
    static actor *get_actor_and_attached_from_id(int id, actor **attached);
    static actor *get_nearest_actor(int tile_x, int tile_y, float max_distance);
    static void remove_and_destroy(int id);
    static void remove_and_destroy_attachment(int parent_id);
    static void clear();
    static actor *self() { return self_ref(); }
    static void set_self();
    static actor *actor_under_mouse() { return under_mouse_ref(); }
    static void set_actor_under_mouse(actor *a) { under_mouse_ref() = a; }
    static size_t size() { return list().size(); }

    // Calls f(actor) for every entry in the map's order. Entries removed by f are skipped, so f may
    // destroy actors; entries f adds are not visited.
    template <typename F> static void for_each(F f);

private:
    static std::recursive_mutex &mutex();
    static std::unordered_map<int, ActorWrapper> &list();
    static actor *&self_ref();
    static void set_self_ref(actor *a);   // and publishes our actor's place
    static actor *&under_mouse_ref();
    static void remove_and_destroy(std::unordered_map<int, ActorWrapper>::iterator entry);

    // The entries as they were when a walk began. Walks nest (a callback may walk the list again), so each
    // depth keeps a buffer of its own, reused from walk to walk.
    using snapshot = std::vector<std::pair<int, actor *>>;
    class snapshot_lease {
    public:
        snapshot_lease();
        ~snapshot_lease() { --depth(); }
        snapshot_lease(const snapshot_lease &) = delete;
        snapshot_lease &operator=(const snapshot_lease &) = delete;
        const snapshot &entries() const { return *entries_; }

    private:
        static std::deque<snapshot> &buffers();
        static size_t &depth();
        snapshot *entries_;
    };
    // Counts the changes of the list, so a walk knows when its snapshot may hold removed entries.
    static uint64_t &changes();
    static bool still_listed(int id, const actor *a);
};

template <typename F> void LockedActorsList::for_each(F f)
{
    const snapshot_lease lease;
    const uint64_t at_start = changes();
    for (const auto &[id, a] : lease.entries())
        if (changes() == at_start || still_listed(id, a))
            f(a);
}

} // namespace quenvar_dovri

using actor_callback = void (*)(actor *a, void *data, locked_list_token *token);
using actor_pair_callback = void (*)(actor *a, actor *other, void *data, locked_list_token *token);

locked_list_token *get_locked_actors_list();
void release_locked_actors_list(locked_list_token *token);   // a null token is ignored

// Each locks and hands back a token when it found what it looks for; otherwise it unlocks again and returns
// null. The out pointers are written in every case (null when not found).
locked_list_token *lock_and_get_self(actor **self);
locked_list_token *lock_and_get_actor_from_id(int actor_id, actor **a);
locked_list_token *lock_and_get_actor_and_attached_from_id(int actor_id, actor **a, actor **attached);
locked_list_token *lock_and_get_actor_from_name(const char *name, actor **a);

// These need a token already held.
actor *get_self(locked_list_token *token);
actor *get_actor_from_id(locked_list_token *token, int actor_id);
actor *get_actor_and_attached_from_id(locked_list_token *token, int actor_id, actor **attached);
void for_each_actor(locked_list_token *token, actor_callback callback, void *data);
void for_each_actor_and_attached(locked_list_token *token, actor_pair_callback callback, void *data);
int add_attachment(locked_list_token *token, int parent_id, actor *attachment);
void remove_and_destroy_attachment(locked_list_token *token, int parent_id);

// The most entries (attachments counted) the list holds before an arrival from the server: a server that
// names ever new ids would otherwise grow the client without end.
constexpr size_t MAX_ACTORS = 1000;

// These lock for their own duration.
int add_actor_to_list(actor *a, actor *attachment);   // takes both records over; 1
// Whether an actor of this id may arrive from the server: it is our own (`yourself`), the list has room,
// or holds the id already (the new actor replaces the old one). A refusal is logged once, until the list
// has room again.
int room_for_actor(int actor_id);
void remove_and_destroy_actor_from_list(int actor_id);
void destroy_all_actors();
void set_self();
// Copies our actor's place into own_tile and own_step_duration (core/loop_state.h): the list does it when
// our actor changes, the frame's animation step after moving the actors, the main loop after the pass's
// actor tick, and a buff that changes our pace.
void publish_own_place();
int have_self();
int self_is_fighting();
int self_position(float *x, float *y);
int self_tile_position(int *x, int *y);
int actor_under_mouse_alive();
int actor_occupies_tile(int x, int y);
int get_nearest_actor_id(uint16_t *x, uint16_t *y, float max_distance);

// The record of the actor of this id is being freed (the list dropped it, or all of them); the effects that
// follow it go with it. Under the list's lock.
extern quenvar_dovri::event_signal<int> actor_record_freed;
