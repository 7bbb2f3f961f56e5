/*
 * Keeps all actors in one map by id, whose entries own them, guarded by a single recursive mutex.
 * Callers either hold a token, and may use the actor pointers only until they release it, or call
 * the short functions near the end, which lock for themselves. An actor and its attachment are
 * separate entries linked by id in both directions, and removing one normally takes the other
 * along. The pointers to our own actor and to the one under the mouse own nothing, so they are
 * cleared before their actor is destroyed. Changes of our own actor are also published as its
 * place and step duration.
 */
#include "actors/actors_list.h"

#include "actors/actors.h"
#include "core/loop_state.h"
#include "core/qdloggingwrapper.h"
#include "eye_candy/eye_candy_wrapper.h"
#include "options/translate.h"

#include <cstring>
#include <memory>
#include <strings.h>

int yourself = -1;
int my_timer_adjust = 0;

// Holding the token is holding the lock: it is taken when the token is made and let go when it is
// destroyed.
struct locked_list_token {
    quenvar_dovri::LockedActorsList lock;
};

// Emitted with the id just before the record is deleted, when the actor is no longer in the list.
quenvar_dovri::event_signal<int> actor_record_freed;

namespace quenvar_dovri {

ActorWrapper &ActorWrapper::operator=(ActorWrapper &&other) noexcept
{
    // Without this test, assigning a wrapper to itself would destroy its actor.
    if (this != &other) {
        reset();
        actor_ = other.actor_;
        other.actor_ = nullptr;
    }
    return *this;
}

void ActorWrapper::reset()
{
    if (actor_ == nullptr)
        return;
    actor *a = actor_;
    // Cleared before the signal, so a listener that comes back to this wrapper finds it empty and
    // the actor is not deleted twice.
    actor_ = nullptr;
    actor_record_freed.emit(a->actor_id);
    actor_deleter()(a);
}

// Recursive because locked code locks again: set_self_ref, for instance, runs under the lock and
// calls publish_own_place, which takes it itself.
std::recursive_mutex &LockedActorsList::mutex()
{
    static std::recursive_mutex m;
    return m;
}

std::unordered_map<int, ActorWrapper> &LockedActorsList::list()
{
    static std::unordered_map<int, ActorWrapper> actors;
    return actors;
}

actor *&LockedActorsList::self_ref()
{
    static actor *self = nullptr;
    return self;
}

actor *&LockedActorsList::under_mouse_ref()
{
    static actor *under_mouse = nullptr;
    return under_mouse;
}

// Goes up with every insertion and removal, so a changed number tells that pointers taken earlier
// may be stale.
uint64_t &LockedActorsList::changes()
{
    static uint64_t count = 0;
    return count;
}

// Compares the pointer as well as the id, since an id can have been given to a newer actor in the
// meantime.
bool LockedActorsList::still_listed(int id, const actor *a)
{
    auto entry = list().find(id);
    return entry != list().end() && entry->second.get() == a;
}

// A deque, because adding a buffer at its end leaves references to the others valid; an outer
// lease still points to its own.
std::deque<LockedActorsList::snapshot> &LockedActorsList::snapshot_lease::buffers()
{
    thread_local std::deque<snapshot> pool;
    return pool;
}

size_t &LockedActorsList::snapshot_lease::depth()
{
    thread_local size_t level = 0;
    return level;
}

LockedActorsList::snapshot_lease::snapshot_lease()
{
    // Nested leases each get a buffer of their own. The first on a thread uses buffer 0, one taken
    // inside it buffer 1, and later leases reuse both with their storage.
    if (depth() == buffers().size())
        buffers().emplace_back();
    entries_ = &buffers()[depth()];
    entries_->clear();
    for (const auto &entry : list())
        if (entry.second.get() != nullptr)
            entries_->emplace_back(entry.first, entry.second.get());
    ++depth();   // only once the buffer is filled, so a failed fill leaves the depth as it was
}

void LockedActorsList::remove_and_destroy(std::unordered_map<int, ActorWrapper>::iterator entry)
{
    actor *a = entry->second.get();
    // Read now, since the entry is gone by the time the partner is looked up.
    const int attachment_id = a != nullptr ? a->attached_actor : -1;
    if (a != nullptr) {
        // Goes through set_self_ref so that the published place is withdrawn too.
        if (a->actor_id == yourself)
            set_self_ref(nullptr);
        if (under_mouse_ref() == a)
            under_mouse_ref() = nullptr;
    }
    // Unlinked before it is destroyed, so nothing that the release calls can find it half gone.
    ActorWrapper gone = std::move(entry->second);
    list().erase(entry);
    ++changes();
    if (attachment_id >= 0) {
        // The partner links back to this actor, but that entry is already erased, so the recursion
        // ends after one step. `gone` lives until the function returns, so the partner is
        // destroyed first.
        auto attachment = list().find(attachment_id);
        if (attachment != list().end())
            remove_and_destroy(attachment);
    }
}

void LockedActorsList::remove_and_destroy(int id)
{
    auto entry = list().find(id);
    if (entry != list().end())
        remove_and_destroy(entry);
}

void LockedActorsList::remove_and_destroy_attachment(int parent_id)
{
    actor *parent = get_actor_from_id(parent_id);
    if (parent == nullptr || parent->attached_actor < 0)
        return;
    auto attachment = list().find(parent->attached_actor);
    parent->attached_actor = -1;
    // A parent that was placed on its mount goes back to its own position.
    parent->attachment_offset[0] = parent->attachment_offset[1] = parent->attachment_offset[2] = 0.0f;
    if (attachment != list().end()) {
        // With the link left in place, remove_and_destroy would follow it back and destroy the
        // parent as well.
        attachment->second.get()->attached_actor = -1;   // its parent stays
        remove_and_destroy(attachment);
    }
}

void LockedActorsList::clear()
{
    set_self_ref(nullptr);
    under_mouse_ref() = nullptr;
    // Moved out first: releasing an actor must not meet a list that is half destroyed.
    std::unordered_map<int, ActorWrapper> gone;
    gone.swap(list());
    // The actors themselves are destroyed after this, when `gone` goes out of scope.
    ++changes();
}

namespace {

void link(actor *parent, actor *attachment)
{
    attachment->attached_actor = parent->actor_id;
    parent->attached_actor = attachment->actor_id;
}

} // namespace

// Takes ownership of both actors at once, whatever the result: with a null `a` the attachment is
// destroyed on return.
int LockedActorsList::add(actor *a, actor *attachment)
{
    ActorWrapper owned(a), owned_attachment(attachment);
    if (a == nullptr)
        return 0;
    auto old = list().find(a->actor_id);
    if (old != list().end()) {
        log_error(__FILE__, __LINE__, "%s: %d (%s => %s)", duplicate_actors_str, a->actor_id,
                  old->second.get()->actor_name, a->actor_name);
        // The newcomer wins over an actor with the same id, and the old one's attachment goes with
        // it.
        remove_and_destroy(old);
    }
    // A computer-controlled human may come again under a new id while its old entry is still
    // listed; the name, compared without regard to case, finds that entry.
    if (a->is_enhanced_model && a->kind == COMPUTER_CONTROLLED_HUMAN) {
        for (auto entry = list().begin(); entry != list().end(); ++entry) {
            actor *other = entry->second.get();
            if ((other->kind == COMPUTER_CONTROLLED_HUMAN || other->kind == PKABLE_COMPUTER_CONTROLLED) &&
                strcasecmp(other->actor_name, a->actor_name) == 0) {
                log_error(__FILE__, __LINE__, "%s(%d) = %s => %s\n", duplicate_npc_actor, a->actor_id,
                          other->actor_name, a->actor_name);
                remove_and_destroy(entry);
                // The loop must stop here, as the removal has made its iterator invalid.
                break;
            }
        }
    }
    // A link left in the record from elsewhere would make a later removal take an unrelated actor.
    a->attached_actor = -1;
    list().emplace(a->actor_id, std::move(owned));
    ++changes();
    // Done once the actor is in the list, so what is published belongs to a listed actor.
    if (a->actor_id == yourself)
        set_self_ref(a);
    if (attachment != nullptr) {
        // Only a stale entry can hold the attachment's id here; it is never kept over the new pair.
        remove_and_destroy(attachment->actor_id);
        list().emplace(attachment->actor_id, std::move(owned_attachment));
        link(a, attachment);
    }
    return 1;
}

// Unlike add, this takes ownership only when it succeeds: on a result of 0 the attachment is
// untouched and still the caller's.
int LockedActorsList::add_attachment(int parent_id, actor *attachment)
{
    actor *parent = get_actor_from_id(parent_id);
    if (parent == nullptr) {
        log_error(__FILE__, __LINE__, "unable to add an attached actor: actor with id %d doesn't exist!", parent_id);
        return 0;
    }
    if (parent->attached_actor >= 0) {
        log_error(__FILE__, __LINE__, "actor with ID %d already has an attachment", parent_id);
        return 0;
    }
    if (attachment == nullptr)
        return 0;
    remove_and_destroy(attachment->actor_id);
    list().emplace(attachment->actor_id, ActorWrapper(attachment));
    ++changes();
    link(parent, attachment);
    return 1;
}

actor *LockedActorsList::get_actor_from_id(int id)
{
    auto entry = list().find(id);
    return entry != list().end() ? entry->second.get() : nullptr;
}

actor *LockedActorsList::get_actor_and_attached_from_id(int id, actor **attached)
{
    actor *a = get_actor_from_id(id);
    // Null is written when the actor is unknown, has no partner, or its partner is not listed.
    if (attached != nullptr)
        *attached = a != nullptr && a->attached_actor >= 0 ? get_actor_from_id(a->attached_actor) : nullptr;
    return a;
}

actor *LockedActorsList::get_actor_from_name(const char *name)
{
    if (name == nullptr)
        return nullptr;
    const size_t length = strnlen(name, ACTOR_NAME_SIZE);
    // A name that fills the whole field is refused, which keeps the index `length` below inside
    // actor_name.
    if (length >= ACTOR_NAME_SIZE)
        return nullptr;
    actor *found = nullptr;
    for (const auto &entry : list()) {
        const actor *a = entry.second.get();
        // The name must match up to its end or to a space, without regard to case: "ann" finds
        // "Ann" and "Ann XYZ" but not "Anna".
        if (strncasecmp(a->actor_name, name, length) == 0 &&
            (a->actor_name[length] == '\0' || a->actor_name[length] == ' ')) {
            found = entry.second.get();
            break;
        }
    }
    return found;
}

actor *LockedActorsList::get_nearest_actor(int tile_x, int tile_y, float max_distance)
{
    // Tiles are half a unit wide: tile 10 lies at 5.0.
    const double x = tile_x * 0.5, y = tile_y * 0.5;
    if (const actor *me = self_ref()) {
        const double dx = me->x_pos - x, dy = me->y_pos - y;
        // The squared form of a limit of 6 units between our actor and the tile. Without our own
        // actor the limit does not apply.
        if (dx * dx + dy * dy > 36.0)
            return nullptr;
    }
    actor *nearest = nullptr;
    double best = double(max_distance) * double(max_distance);
    for (const auto &entry : list()) {
        actor *a = entry.second.get();
        // Attachments, the dead, NPCs and the ordinary human kinds are passed over; creatures and
        // the killable kinds remain.
        if (a->actor_id > 65535 || a->dead || a->kind == HUMAN || a->kind == NPC ||
            a->kind == COMPUTER_CONTROLLED_HUMAN)
            continue;
        const double dx = a->x_pos - x, dy = a->y_pos - y;
        const double distance = dx * dx + dy * dy;
        // Strictly less, so an actor exactly at max_distance is not taken, and of two equally near
        // the first met stays.
        if (distance < best) {
            best = distance;
            nearest = a;
        }
    }
    return nearest;
}

void LockedActorsList::set_self()
{
    // Gives null when the actor with our id is not in the list yet; add sets it when that actor
    // arrives.
    set_self_ref(get_actor_from_id(yourself));
}

void LockedActorsList::set_self_ref(actor *a)
{
    self_ref() = a;
    publish_own_place();
}

} // namespace quenvar_dovri

using quenvar_dovri::LockedActorsList;

locked_list_token *get_locked_actors_list()
{
    // The caller owns the token and must pass it to release_locked_actors_list exactly once, or
    // the lock stays held.
    return std::make_unique<locked_list_token>().release();
}

void release_locked_actors_list(locked_list_token *token)
{
    std::unique_ptr<locked_list_token> release(token);
}

namespace {

// The token when `found`, else nothing held and null.
locked_list_token *keep_if(bool found, locked_list_token *token)
{
    // Spares the callers a release on failure: a null token means that the lock is already free.
    if (found)
        return token;
    release_locked_actors_list(token);
    return nullptr;
}

} // namespace

locked_list_token *lock_and_get_self(actor **self)
{
    locked_list_token *token = get_locked_actors_list();
    actor *me = LockedActorsList::self();
    if (self != nullptr)
        *self = me;
    return keep_if(me != nullptr, token);
}

locked_list_token *lock_and_get_actor_from_id(int actor_id, actor **a)
{
    locked_list_token *token = get_locked_actors_list();
    actor *found = LockedActorsList::get_actor_from_id(actor_id);
    if (a != nullptr)
        *a = found;
    return keep_if(found != nullptr, token);
}

// The token depends on the actor alone; it can be returned while `attached` is null.
locked_list_token *lock_and_get_actor_and_attached_from_id(int actor_id, actor **a, actor **attached)
{
    locked_list_token *token = get_locked_actors_list();
    actor *partner = nullptr;
    actor *found = LockedActorsList::get_actor_and_attached_from_id(actor_id, &partner);
    if (a != nullptr)
        *a = found;
    if (attached != nullptr)
        *attached = partner;
    return keep_if(found != nullptr, token);
}

locked_list_token *lock_and_get_actor_from_name(const char *name, actor **a)
{
    locked_list_token *token = get_locked_actors_list();
    actor *found = LockedActorsList::get_actor_from_name(name);
    if (a != nullptr)
        *a = found;
    return keep_if(found != nullptr, token);
}

// The token is not read here or in the functions like it; asking for it makes the caller take the
// lock first.
actor *get_self(locked_list_token *) { return LockedActorsList::self(); }

actor *get_actor_from_id(locked_list_token *, int actor_id) { return LockedActorsList::get_actor_from_id(actor_id); }

actor *get_actor_and_attached_from_id(locked_list_token *, int actor_id, actor **attached)
{
    return LockedActorsList::get_actor_and_attached_from_id(actor_id, attached);
}

void for_each_actor(locked_list_token *token, actor_callback callback, void *data)
{
    if (callback != nullptr)
        LockedActorsList::for_each([&](actor *a) { callback(a, data, token); });
}

void for_each_actor_and_attached(locked_list_token *token, actor_pair_callback callback, void *data)
{
    if (callback == nullptr)
        return;
    LockedActorsList::for_each([&](actor *a) {
        // Looked up afresh for each actor, so a partner removed earlier in the walk arrives as
        // null and not as a dead pointer.
        actor *other = a->attached_actor >= 0 ? LockedActorsList::get_actor_from_id(a->attached_actor) : nullptr;
        callback(a, other, data, token);
    });
}

int add_attachment(locked_list_token *, int parent_id, actor *attachment)
{
    return LockedActorsList::add_attachment(parent_id, attachment);
}

void remove_and_destroy_attachment(locked_list_token *, int parent_id)
{
    LockedActorsList::remove_and_destroy_attachment(parent_id);
}

int add_actor_to_list(actor *a, actor *attachment)
{
    LockedActorsList lock;
    return LockedActorsList::add(a, attachment);
}

int room_for_actor(int actor_id)
{
    static bool refusal_logged = false;
    LockedActorsList lock;
    // Our own actor always has its place: refused, it would never come again and the world would stay
    // undrawn, as after a resynchronisation whose answer came behind a flood of other actors.
    if (actor_id == yourself || LockedActorsList::size() < MAX_ACTORS ||
        LockedActorsList::get_actor_from_id(actor_id) != nullptr) {
        refusal_logged = false;
        return 1;
    }
    // One message for a run of refusals; the next accepted actor arms it again.
    if (!refusal_logged)
        log_error(__FILE__, __LINE__, "The actors list holds %zu actors, the most it takes: actor %d and the new ones "
                  "after it are refused", LockedActorsList::size(), actor_id);
    refusal_logged = true;
    return 0;
}

void remove_and_destroy_actor_from_list(int actor_id)
{
    LockedActorsList lock;
    LockedActorsList::remove_and_destroy(actor_id);
}

void destroy_all_actors()
{
    LockedActorsList lock;
    LockedActorsList::clear();
    my_timer_adjust = 0;
    harvesting_effect_reference = nullptr;
}

void publish_own_place()
{
    LockedActorsList lock;
    const actor *me = LockedActorsList::self();
    // Filled completely before it is assigned, with the record's defaults when there is no actor
    // of ours.
    own_tile_state place;
    if (me != nullptr) {
        place.known = 1;
        place.x = me->x_tile_pos;
        place.y = me->y_tile_pos;
        place.x_pos = me->x_pos;
        place.y_pos = me->y_pos;
    }
    own_tile = place;
    // A duration of -1 stands for having no actor of our own.
    own_step_duration.store(me != nullptr ? me->step_duration : -1);
}

void set_self()
{
    LockedActorsList lock;
    LockedActorsList::set_self();
}

int have_self()
{
    LockedActorsList lock;
    return LockedActorsList::self() != nullptr ? 1 : 0;
}

int self_is_fighting()
{
    LockedActorsList lock;
    const actor *me = LockedActorsList::self();
    return me != nullptr && me->fighting ? 1 : 0;
}

// On a result of 0 neither value is written; either pointer may be null when only the other is
// wanted.
int self_position(float *x, float *y)
{
    LockedActorsList lock;
    const actor *me = LockedActorsList::self();
    if (me == nullptr)
        return 0;
    if (x != nullptr)
        *x = float(me->x_pos);
    if (y != nullptr)
        *y = float(me->y_pos);
    return 1;
}

int self_tile_position(int *x, int *y)
{
    LockedActorsList lock;
    const actor *me = LockedActorsList::self();
    if (me == nullptr)
        return 0;
    if (x != nullptr)
        *x = me->x_tile_pos;
    if (y != nullptr)
        *y = me->y_tile_pos;
    return 1;
}

int actor_under_mouse_alive()
{
    LockedActorsList lock;
    const actor *a = LockedActorsList::actor_under_mouse();
    // With nothing under the mouse the answer is 0, the same as for a dead actor.
    return a != nullptr && !a->dead ? 1 : 0;
}

int actor_occupies_tile(int x, int y)
{
    LockedActorsList lock;
    int found = 0;
    LockedActorsList::for_each([&](actor *a) {
        if (a->x_tile_pos == x && a->y_tile_pos == y)
            found = 1;
    });
    return found;
}

// `x` and `y` are both input and output: the tile to search around, replaced by the found actor's
// tile. On -1 they keep their values.
int get_nearest_actor_id(uint16_t *x, uint16_t *y, float max_distance)
{
    if (x == nullptr || y == nullptr)
        return -1;
    LockedActorsList lock;
    const actor *a = LockedActorsList::get_nearest_actor(*x, *y, max_distance);
    if (a == nullptr)
        return -1;
    *x = uint16_t(a->x_tile_pos);
    *y = uint16_t(a->y_tile_pos);
    return a->actor_id;
}
