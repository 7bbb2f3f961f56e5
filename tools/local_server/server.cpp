/*
 * Runs the living world for its clients in a single loop: run calls tick, flushes the outboxes,
 * polls and services the sockets that are ready. Received bytes go through a session's
 * frame_reader to handle, which picks a handler by message type. Answers are appended to the
 * session's outbox; what everyone sees is built in a separate buffer and copied by
 * send_to_players. World, ground, archery range and accounts are shared, while items, storage,
 * spells and trade belong to a session. drop only marks a session dead, and run erases it later,
 * so references stay valid meanwhile. open must succeed before run.
 */
#include "server.h"

#include "admin.h"
#include "books.h"
#include "effects.h"
#include "harvest.h"
#include "inventory.h"
#include "knowledge.h"
#include "log.h"
#include "messages.h"
#include "npc_talk.h"
#include "spells.h"
#include "storage.h"
#include "typed_requests.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <deque>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace local_server {

namespace {

// Past this number accept_all closes a new connection at once, without making a session for it.
constexpr size_t max_sessions = 64;
// 16 MiB, compared with a session's outbox whenever send_to_players adds to it.
constexpr size_t max_unsent = 16u << 20;   // a client that reads nothing is dropped past this
// The random stream waits while this much of it is unsent, as a server whose writes block would: the
// client's own pace, through TCP's flow control, then sets the stream's.
constexpr size_t random_backlog = 16u << 10;
constexpr size_t most_pings_out = 30;   // pings a client may leave unanswered before the oldest is given up
// Caps the sleep in run when no event is due sooner.
constexpr auto longest_wait = std::chrono::milliseconds(100);
const std::vector<uint32_t> welcome_channels = {1, 2};
constexpr int16_t bag_drop_sound = 1;   // the sample data's "Teleport_in", as a bag appears
constexpr int16_t effect_target_id = 5;   // the Storekeeper
constexpr auto effect_tour_gap = std::chrono::milliseconds(2000);

// Stops at the first zero byte, or takes all the data when there is none, so a text without its
// terminator is accepted as well. A leading zero byte gives an empty string.
std::string text_of(const bytes &data)
{
    auto end = std::find(data.begin(), data.end(), uint8_t(0));
    return std::string(data.begin(), end);
}

// A name from the network as it may go into the log: control bytes would forge lines.
std::string printable(const std::string &text)
{
    // At most 64 characters are shown, and "a\nb" comes out as "a?b". The cast below keeps bytes
    // from 128 up out of the test for control characters, as a signed char would make them
    // negative.
    std::string shown = text.substr(0, 64);
    for (char &c : shown)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            c = '?';
    return shown;
}

} // namespace

// One connection and the player behind it. The stage moves forward only: handle_encryption_request
// sets tls_agreed, flush sets tls_handshake and service sets encrypted. The actor, name, items,
// storage and spells have a meaning only once welcome has set logged_in.
struct game_server::session {
    int id = 0;
    std::unique_ptr<transport> link;
    frame_reader reader;
    outbox out;
    enum class phase { plain, tls_agreed, tls_handshake, encrypted } stage = phase::plain;
    bool blocked_on_write = false;   // the last write or handshake step waits for room in the socket
    // Set by drop and not cleared again. Loops over the sessions must skip a dead one, because it
    // stays in the list until run erases it.
    bool dead = false;
    bool logged_in = false;
    int16_t actor = -1;
    std::string name;
    int open_bag = -1;   // the bag the player looks into, -1 none
    inventory items;     // the sample account's, filled afresh at each log-in
    storage_room storage;
    // Raised before use, so the first ping of a session carries 1.
    uint32_t ping_sequence = 0;
    // The pings not echoed yet, oldest first, with the time each was queued: a slow client may answer a
    // ping after the next one has gone out.
    std::deque<std::pair<uint32_t, steady::time_point>> pings;
    steady::time_point next_ping;
    std::unique_ptr<randomiser> noise;   // the randomising mode's stream, once logged in
    spellbook spells;
    trade_side trade;
    bool harvesting = false;   // from a harvest's start until the player walks
    std::optional<effect_tour> tour;   // "#sfx all": every special effect in turn
};

// Defaulted here rather than in the class because session is complete only in this place, and the
// unique_ptrs that own the sessions need the full type to destroy them.
game_server::game_server() = default;

game_server::~game_server()
{
    // A negative descriptor stands for a pipe end that was not opened.
    for (int fd : wake_)
        if (fd >= 0)
            ::close(fd);
}

// Stops at the first thing that fails, with the reason in error. Accounts and certificate are
// optional: an empty path skips them, and without a certificate tls_ stays empty, so requests for
// encryption are refused.
bool game_server::open(const server_settings &settings, uint16_t port, std::string &error)
{
    if (!settings.accounts_file.empty() && !accounts_.load(settings.accounts_file, error))
        return false;
    if (!settings.certificate_file.empty()) {
        tls_ = make_server_context(settings.certificate_file, settings.key_file, error);
        if (!tls_)
            return false;
    }
    // Both ends are non-blocking: the loop in run that drains the pipe must end when it is empty,
    // and the write in stop must not hang when it is full.
    if (pipe2(wake_, O_NONBLOCK | O_CLOEXEC) != 0) {
        error = std::string("cannot make the wake-up pipe: ") + std::strerror(errno);
        return false;
    }
    if (!listener_.open(port, error))
        return false;
    // The world, the archery range and started_ share this one instant, so their times count from
    // the same start.
    steady::time_point now = steady::now();
    started_ = now;
    world_ = std::make_unique<world>(now, settings.map_name, settings.game_second_ms, settings.start_minute);
    archery_ = std::make_unique<archery_range>(now);
    random_ = settings.random;
    // At least 1 ms, since an interval of zero would leave a new ping due on every tick.
    ping_interval_ = std::chrono::milliseconds(std::max(1, settings.ping_interval_ms));
    book_at_log_in_ = settings.book_at_log_in;
    rules_at_first_log_in_ = settings.rules_at_first_log_in;
    showers_every_ = settings.showers_every;
    next_minute_ = world_->clock().next_minute(now);
    if (random_.on)
        log_line("randomising: seed %u, %d messages a second, stream %s, disconnects %s", random_.seed,
                 random_.messages_per_second, random_stream_name(random_.stream),
                 random_.mean_disconnect_ms > 0 ? "on" : "off");
    log_line("%zu account(s), TLS %s, map %s", accounts_.size(), tls_ ? "offered" : "refused",
             settings.map_name.c_str());
    return true;
}

void game_server::stop()
{
    // The flag goes first. Were the byte written before it, run could wake, find stop_ still false
    // and go back to sleep. The result of the write can be ignored, because a full pipe wakes the
    // poll just as well.
    stop_ = true;
    char byte = 1;
    [[maybe_unused]] ssize_t ignored = ::write(wake_[1], &byte, 1);
}

// A shower puts the fires out; they are lit again when it stops.
void game_server::send_weather(bytes &out, long long minutes_since_start)
{
    // The messages reach the players who are here now; light_fires changes the ground itself,
    // which welcome reads for those who log in later. The event depends on the minute, so a second
    // call for the same minute would send it twice.
    switch (sky_event_at_minute(minutes_since_start, showers_every_)) {
    case sky_event::rain_starts:
        start_rain(out, 10, 200);
        for (const fire_info &fire : ground_.fires())
            remove_fire_at(out, fire.x, fire.y);
        ground_.light_fires(false);
        break;
    case sky_event::thunder: thunder(out); break;
    case sky_event::rain_stops:
        stop_rain(out, 10);
        ground_.light_fires(true);
        for (const fire_info &fire : ground_.fires())
            fire_particles(out, fire);
        break;
    case sky_event::none: break;
    }
}

// A pass is tick, flush, erase, poll, service, accept. Answers queued by service leave with the
// flush at the top of the next pass, which follows without another sleep.
void game_server::run()
{
    std::vector<pollfd> fds;
    while (!stop_) {
        steady::time_point now = steady::now();
        tick(now);
        for (auto &s : sessions_)
            if (!s->dead)
                flush(*s);
        // Sessions are erased here and nowhere else during a pass. From here on the positions in
        // sessions_ must not shift, because fds is filled in the same order and the service loop
        // pairs them by index.
        sessions_.erase(std::remove_if(sessions_.begin(), sessions_.end(), [](const auto &s) { return s->dead; }),
                        sessions_.end());

        // Slots 0 and 1 are the wake-up pipe and the listener, so session i is found at i + 2.
        fds.assign({{wake_[0], POLLIN, 0}, {listener_.fd(), POLLIN, 0}});
        for (auto &s : sessions_) {
            // Between agreeing to TLS and starting it nothing may be read, as the client's next
            // bytes belong to the handshake. With no events asked for, poll still reports errors
            // and hang-ups.
            short events = s->stage == session::phase::tls_agreed ? 0 : POLLIN;
            if (s->blocked_on_write)
                events |= POLLOUT;
            fds.push_back({s->link->fd(), events, 0});
        }
        // Sleeps until the earliest thing tick will have to do. Any new timed event needs its time
        // in here, or it may come up to 100 ms late.
        steady::time_point wake_at =
            std::min({world_->next_move(), next_minute_, archery_->next_event(), ground_.next_drop(), now + longest_wait});
        // The random stream offers no time for its next message, so the loop simply looks at it at
        // least every 10 ms.
        if (random_.on)
            wake_at = std::min(wake_at, now + std::chrono::milliseconds(10));
        for (auto &s : sessions_) {
            if (s->logged_in)
                wake_at = std::min(wake_at, s->next_ping);
            if (s->tour)
                wake_at = std::min(wake_at, s->tour->next_at());
        }
        // The cast drops fractions, so an event 4.7 ms away gives 4, and the added 1 sleeps past
        // it instead of waking early and spinning. An event 5 ms overdue gives -4, which the clamp
        // turns into a poll that does not sleep.
        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(wake_at - now).count();
        int ready = ::poll(fds.data(), fds.size(), int(std::clamp<long long>(wait + 1, 0, 100)));
        // A signal that interrupts the poll is no error: the pass ends and the loop condition
        // looks at stop_ again.
        if (ready < 0 && errno != EINTR) {
            log_line("poll failed: %s", std::strerror(errno));
            break;
        }
        if (ready <= 0)
            continue;
        // The pipe must be emptied, since poll would report a byte left in it again and again and
        // the loop would no longer sleep.
        if (fds[0].revents != 0) {
            char drain[64];
            while (::read(wake_[0], drain, sizeof drain) > 0) {
            }
        }
        // Taken afresh because the poll may have slept for up to 100 ms.
        now = steady::now();
        size_t polled = fds.size() - 2;
        // The test for dead is needed although dead sessions were erased above: servicing one
        // client can send to the others and thereby drop one that comes later in this loop.
        for (size_t i = 0; i < polled; ++i)
            if (fds[i + 2].revents != 0 && !sessions_[i]->dead)
                service(*sessions_[i], now);
        // Accepting comes after the service loop; a new session has no slot in fds yet and is
        // polled from the next pass on.
        if (fds[1].revents != 0)
            accept_all();
    }
    // At shutdown the links are closed directly rather than through drop, so no farewell messages
    // are queued for players who are leaving too.
    for (auto &s : sessions_)
        s->link->close();
    sessions_.clear();
    log_line("stopped");
}

void game_server::accept_all()
{
    // Takes clients until accept_one has no more, so several that arrived together need one
    // wake-up. At the limit the loop goes on, closing the remaining ones in turn.
    for (int fd = listener_.accept_one(); fd >= 0; fd = listener_.accept_one()) {
        if (sessions_.size() >= max_sessions) {
            log_line("refusing a connection: %zu clients already", sessions_.size());
            ::close(fd);
            continue;
        }
        auto s = std::make_unique<session>();
        // Trades remember their partner by this number and not by pointer, so after the partner is
        // gone the lookup finds nothing instead of leaving a dangling pointer.
        s->id = next_session_++;
        s->link = std::make_unique<transport>(fd);
        log_line("connection %d opened", s->id);
        sessions_.push_back(std::move(s));
    }
}

// A player who steps on a mine sets it off: everyone sees its effect at the player, and the mine is gone.
void game_server::set_off_mine_under(int16_t actor, bytes &frames)
{
    const actor_info *a = world_->find(actor);
    // Only players, which are the actors of kind 1, set off mines; other actors walk over them
    // without effect.
    if (a == nullptr || a->kind != 1)
        return;
    const std::optional<mine_info> mine = ground_.set_off_mine(a->x, a->y);
    if (!mine)
        return;
    // A code of 0 means there is no effect to show for this type of mine; the mine is removed all
    // the same.
    if (const uint8_t code = mine_detonation_code(mine->type))
        special_effect(frames, code, actor);
    remove_mine(frames, mine->id);
    log_line("mine %u goes off under actor %d at %u,%u", mine->id, actor, a->x, a->y);
}

// Brings everything that depends on time up to now. It queues its messages without writing them,
// and the flush that follows in run sends them in the same pass.
void game_server::tick(steady::time_point now)
{
    std::vector<std::pair<int16_t, uint8_t>> moves;
    world_->advance(now, moves);
    if (!moves.empty()) {
        bytes frames;
        for (auto [actor, command] : moves)
            add_actor_command(frames, actor, command);
        // A second loop, so that the buffer holds the step onto a tile before the explosion there.
        for (auto [actor, command] : moves)
            set_off_mine_under(actor, frames);
        send_to_players(frames);
    }
    bytes shots;
    // The counters are read before advancing so that the difference tells what happened in this
    // call. If shots goes from 3 to 5, the loop below logs shots 4 and 5.
    const int shots_before = archery_->shots(), kills_before = archery_->kills();
    archery_->advance(now, shots);
    if (!shots.empty())
        send_to_players(shots);
    for (int shot = shots_before; shot < archery_->shots(); ++shot)
        log_line("the archer's shot %d, heard with PLAY_SOUND", shot + 1);
    if (archery_->kills() != kills_before)
        log_line("the guard worn down, told as a kill");
    play_effect_tours(now);
    bytes drops;
    for (const bag_info &bag : ground_.drop_due(now)) {
        new_bag(drops, bag);
        play_sound(drops, bag_drop_sound, int16_t(bag.x), int16_t(bag.y));
        log_line("bag %u dropped again at (%u, %u)", bag.id, bag.x, bag.y);
    }
    if (!drops.empty())
        send_to_players(drops);
    if (random_.on) {
        // Gathered once for all the sessions, as the actors do not change between the random
        // streams.
        const std::vector<int16_t> ids = world_ids();
        for (auto &s : sessions_) {
            if (!s->logged_in || s->dead || !s->noise)
                continue;
            // Tested before advancing, so a connection due to close gets no more random messages
            // first.
            if (s->noise->disconnect_due(now)) {
                drop(*s, "random disconnect after " + std::to_string(s->noise->sent()) + " random messages");
                continue;
            }
            // With more than 16,384 bytes unsent the stream is held, and with that many or fewer
            // it advances. The messages go straight into the outbox, so pending grows with them
            // and decides again at the next tick.
            if (s->out.pending() > random_backlog)
                s->noise->hold(now);
            else
                s->noise->advance(now, s->actor, ids, s->out.buffer());
        }
    }
    // A late tick sends one message with the current minute, because next_minute_ is then worked
    // out from now and not from the minute that was missed.
    if (now >= next_minute_) {
        bytes frame;
        new_minute(frame, int16_t(world_->clock().minute_of_day(now)));
        send_weather(frame, world_->clock().minutes_since_start(now));
        send_to_players(frame);
        next_minute_ = world_->clock().next_minute(now);
    }
    for (auto &s : sessions_) {
        if (!s->logged_in || s->dead || now < s->next_ping)
            continue;
        // Keeps the list at 30 entries or fewer for a client that does not answer: with pings 1 to
        // 30 open, ping 1 is given up before 31 is added.
        if (s->pings.size() >= most_pings_out) {
            log_line("connection %d: no answer to PING_REQUEST %u", s->id, s->pings.front().first);
            s->pings.pop_front();
        }
        ping_request(s->out.buffer(), ++s->ping_sequence);
        s->pings.emplace_back(s->ping_sequence, now);
        // Counted from now rather than from the time it was due, so a delayed tick does not lead
        // to pings in quick succession.
        s->next_ping = now + ping_interval_;
    }
}

// Copies finished frames into the outbox of each logged-in session except the one named. It may
// drop a session that is too far behind, and drop calls back here with the farewell; that works
// because drop sets dead first and leaves the list itself unchanged.
void game_server::send_to_players(const bytes &frames, const session *except)
{
    for (auto &s : sessions_) {
        if (!s->logged_in || s->dead || s.get() == except)
            continue;
        bytes &out = s->out.buffer();
        out.insert(out.end(), frames.begin(), frames.end());
        if (s->out.pending() > max_unsent)
            drop(*s, "the client reads nothing");
    }
}

// Ends a session from any place in the code; a second call does nothing. The object stays alive
// until run erases it, so callers may still read s.dead afterwards, and must do so before they go
// on using the session.
void game_server::drop(session &s, const std::string &reason)
{
    if (s.dead)
        return;
    s.dead = true;
    log_line("connection %d closed: %s", s.id, reason.c_str());
    s.link->close();
    if (s.logged_in) {
        // Only the partner's side needs ending, as the session that leaves is about to be erased
        // with its own trade state.
        if (session *partner = s.trade.trading() ? session_by_id(s.trade.partner) : nullptr) {
            raw_text(partner->out.buffer(), channel::SERVER, std::string(1, colour::red1) + s.name + " aborted the trade.");
            end_trade(*partner, nullptr);
        }
        s.logged_in = false;
        // The actor's position is needed for the effect, so this must come before remove_player.
        // Clients likewise get the effect before the message that removes the actor.
        bytes frame;
        if (const actor_info *gone = world_->find(s.actor))
            teleport_out(frame, int16_t(gone->x), int16_t(gone->y));
        world_->remove_player(s.actor);
        remove_actors(frame, {s.actor});
        send_to_players(frame, &s);
    }
}

void game_server::service(session &s, steady::time_point now)
{
    // One step of the handshake for each wake-up. When it is done the code goes on to read at
    // once, because the client's first encrypted bytes may have been read from the socket together
    // with the end of the handshake, and poll would not report those.
    if (s.stage == session::phase::tls_handshake) {
        io_result step = s.link->handshake();
        s.blocked_on_write = step.state == io::want_write;
        if (step.state == io::failed || step.state == io::closed) {
            drop(s, s.link->error());
            return;
        }
        if (step.state != io::done)
            return;
        s.stage = session::phase::encrypted;
        log_line("connection %d: TLS set up, %s", s.id, s.link->tls_summary().c_str());
    }
    // A session in tls_agreed is deliberately left alone here; flush takes it further.
    if (s.stage == session::phase::plain || s.stage == session::phase::encrypted)
        read_all(s, now);
}

// Reads until the transport wants more input. Stopping earlier could strand data under TLS, where
// decrypted bytes may wait inside the library while the socket looks empty to poll.
void game_server::read_all(session &s, steady::time_point now)
{
    uint8_t buffer[16384];
    for (;;) {
        io_result got = s.link->read(buffer, sizeof buffer);
        if (got.state == io::want_read)
            return;
        // Under TLS a read may first have to send something; the flag makes run poll for room to
        // write.
        if (got.state == io::want_write) {
            s.blocked_on_write = true;
            return;
        }
        if (got.state != io::done) {
            drop(s, s.link->error());
            return;
        }
        s.reader.feed(buffer, got.count);
        frame f;
        frame_reader::status status;
        // One read can bring several frames, or part of one, which the reader keeps for later. The
        // loop must stop once a handler has dropped the session or agreed to TLS, as what follows
        // is no longer plain frames to be handled.
        while ((status = s.reader.next(f)) == frame_reader::status::frame) {
            handle(s, f, now);
            if (s.dead || s.stage == session::phase::tls_agreed)
                break;
        }
        if (s.dead)
            return;
        // After a break for TLS the status is still that of a whole frame, so this test catches
        // only a frame the reader itself rejected.
        if (status == frame_reader::status::malformed) {
            drop(s, "malformed frame (length field 0)");
            return;
        }
        if (s.stage == session::phase::tls_agreed) {
            // The client waits for LETS_ENCRYPT before its handshake; bytes already here break the order.
            if (s.reader.buffered() > 0)
                drop(s, "bytes after REQUEST_ENCRYPTION, before the answer");
            return;
        }
    }
}

void game_server::flush(session &s)
{
    // Frames queued during the handshake stay in the outbox, since writing them now would put them
    // in the middle of it. They go out encrypted once it is done.
    if (s.stage == session::phase::tls_handshake)
        return;
    io_result put = s.out.flush(*s.link);
    // Set anew by each flush, so the request for POLLOUT disappears as soon as the data are gone.
    s.blocked_on_write = put.state == io::want_write;
    if (put.state == io::closed || put.state == io::failed) {
        drop(s, s.link->error());
        return;
    }
    // The switch waits for an empty outbox: if part of LETS_ENCRYPT is still unsent, this is tried
    // again after a later flush.
    if (s.stage == session::phase::tls_agreed && s.out.pending() == 0) {
        // LETS_ENCRYPT has left in the clear; everything from here on is TLS.
        if (!s.link->begin_tls(tls_.get())) {
            drop(s, s.link->error());
            return;
        }
        s.stage = session::phase::tls_handshake;
        // Takes the first handshake step now and so sets blocked_on_write before run builds its
        // poll list.
        service(s, steady::now());
    }
}

// The echoes come in the order of the pings: the ones before an echoed ping will never be answered.
void game_server::ping_echoed(session &s, uint32_t sequence, steady::time_point now)
{
    // An echo of a ping already given up, or of one that was not sent, matches nothing and is
    // ignored.
    const auto echoed = std::find_if(s.pings.begin(), s.pings.end(), [&](const auto &p) { return p.first == sequence; });
    if (echoed == s.pings.end())
        return;
    // With pings 4, 5 and 6 open, an echo of 5 logs 4 as unanswered, reports the time for 5 and
    // leaves 6 waiting.
    for (auto missed = s.pings.begin(); missed != echoed; ++missed)
        log_line("connection %d: no answer to PING_REQUEST %u", s.id, missed->first);
    log_line("connection %d: PING_REQUEST %u echoed after %lld ms", s.id, sequence,
             (long long)std::chrono::duration_cast<std::chrono::milliseconds>(now - echoed->second).count());
    s.pings.erase(s.pings.begin(), echoed + 1);
}

// Agrees only with a certificate at hand, on a connection still plain and not logged in. The
// client gets an answer either way, and after a refusal the session continues unencrypted. The new
// stage stops all reading until flush has sent the answer.
void game_server::handle_encryption_request(session &s)
{
    bool agree = tls_ && s.stage == session::phase::plain && !s.logged_in;
    lets_encrypt(s.out.buffer(), agree);
    log_line("connection %d: encryption %s", s.id, agree ? "agreed" : "refused");
    if (agree)
        s.stage = session::phase::tls_agreed;
}

// Carries out one frame. Requests that concern a player are ignored before log-in, while version,
// ping, time and date are answered for anybody. Each case must check the length of d before it
// reads from it, as the data are whatever the client sent.
void game_server::handle(session &s, const frame &f, steady::time_point now)
{
    const bytes &d = f.data;
    bytes &out = s.out.buffer();
    switch (f.type) {
    case client_msg::REQUEST_ENCRYPTION:
        handle_encryption_request(s);
        break;
    case client_msg::SEND_VERSION:
        // Eight of the 14 bytes are used: two 16-bit protocol numbers, then four bytes logged as
        // the client's version. A different protocol gets a notice, but the connection stays open.
        if (d.size() != 14) {
            log_line("connection %d: SEND_VERSION of %zu bytes ignored", s.id, d.size());
        } else {
            uint16_t first = get_u16(&d[0]), second = get_u16(&d[2]);
            log_line("connection %d: client %u.%u.%u.%u, protocol %u.%u", s.id, d[4], d[5], d[6], d[7], first,
                     second);
            if (first != PROTOCOL_FIRST || second != PROTOCOL_SECOND)
                client_version_not_supported(out);
        }
        break;
    case client_msg::PROXY_HELLO:
    case client_msg::ANNOUNCE_NOT_LOGGED_IN:
    case client_msg::HEART_BEAT:
        break;
    case client_msg::PING:
        if (d.size() >= 4)
            pong(out, get_u32(d.data()));
        break;
    case client_msg::PING_RESPONSE:
        // The echo carries our frame from its length field on: 5, 0, then the sequence number.
        if (d.size() >= 6 && get_u16(d.data()) == 5)
            ping_echoed(s, get_u32(&d[2]), now);
        break;
    case client_msg::LOG_IN:
        handle_log_in(s, d, now);
        break;
    case client_msg::CREATE_CHAR:
        handle_create_char(s, d);
        break;
    case client_msg::GET_TIME:
        game_time_text(out, world_->clock().minute_of_day(now), world_->clock().second(now));
        break;
    case client_msg::LOCATE_ME:
        if (!s.logged_in)
            break;
        if (const actor_info *self = world_->find(s.actor))
            location_text(out, world_->map_name(), self->x, self->y);
        break;
    case client_msg::GET_DATE: {
        int day, month, year;
        world_->clock().date(now, day, month, year);
        game_date_text(out, day, month, year);
        break;
    }
    case client_msg::SEND_RAW_TEXT: {
        std::string text = text_of(d);
        if (!s.logged_in || text.empty())
            break;
        // Texts that begin with "#" are commands: they are answered to the sender alone and are
        // not shown as chat.
        if (text[0] == '#') {
            answer_command(s, text, out);
            break;
        }
        log_line("connection %d: SEND_RAW_TEXT %s", s.id, text.c_str());
        bytes line;
        // Goes to the sender as well, so the player's own line reaches the client by the same path
        // as everyone else's.
        raw_text(line, channel::LOCAL, std::string(1, colour::grey1) + s.name + ": " + colour::grey1 + text);
        send_to_players(line);
        break;
    }
    case client_msg::LOOK_AT_ACTOR:
    case client_msg::TOUCH_PLAYER:
    case client_msg::ATTACK_ACTOR:
    case client_msg::HARVEST:
    case client_msg::SIT_DOWN:
        if (s.logged_in)
            answer_action(s, f.type, d, out);
        break;
    case client_msg::MOVE_TO:
        if (!s.logged_in || d.size() < 4)
            break;
        // The harvest ends on the request to walk, before the target is checked, so it stops even
        // if the tile turns out to be off the map.
        if (s.harvesting) {
            s.harvesting = false;
            harvest_stopped(out);
            log_line("connection %d: the harvest of %s stopped", s.id, s.name.c_str());
        }
        if (world_->walk_to(s.actor, get_u16(&d[0]), get_u16(&d[2]), now))
            log_line("connection %d: MOVE_TO %u,%u", s.id, get_u16(&d[0]), get_u16(&d[2]));
        else
            log_line("connection %d: MOVE_TO %u,%u is off the map", s.id, get_u16(&d[0]), get_u16(&d[2]));
        break;
    case client_msg::INSPECT_BAG:
    case client_msg::PICK_UP_ITEM:
    case client_msg::LOOK_AT_GROUND_ITEM:
    case client_msg::LEAVE_BAG:
    case client_msg::DROP_ITEM:
        if (s.logged_in)
            handle_ground(s, f, now);
        break;
    case client_msg::LOOK_AT_INVENTORY_ITEM:
    case client_msg::MOVE_INVENTORY_ITEM:
        if (s.logged_in)
            handle_inventory(s, f);
        break;
    case client_msg::MIX_ITEMS:
        if (s.logged_in)
            handle_mix(s, d);
        break;
    case client_msg::TRADE_WITH:
    case client_msg::ACCEPT_TRADE:
    case client_msg::WITHDRAW_TRADE_ACCEPT:
    case client_msg::EXIT_TRADE:
    case client_msg::PUT_ITEM_ON_TRADE:
    case client_msg::REMOVE_ITEM_FROM_TRADE:
        if (s.logged_in)
            handle_trade(s, f);
        break;
    case client_msg::GET_STORAGE_CATEGORY:
    case client_msg::DEPOSIT_ITEM:
    case client_msg::WITHDRAW_ITEM:
    case client_msg::LOOK_AT_STORAGE_ITEM:
        if (s.logged_in)
            handle_storage(s, f);
        break;
    case client_msg::USE_MAP_OBJECT:
    case client_msg::USE_INVENTORY_ITEM:
    case client_msg::REQUEST_BOOK_PAGE:
        if (s.logged_in)
            handle_books(s, f);
        break;
    case client_msg::RESEND_ALL_ACTORS:
        if (s.logged_in)
            send_all_actors(out);
        break;
    case client_msg::CAST_SPELL:
        if (s.logged_in) {
            // The spellbook writes to two places: answers for the caster go into out, and what the
            // others may see goes into everyone, which the caster receives too.
            bytes everyone;
            log_line("connection %d: CAST_SPELL of %zu bytes", s.id, d.size());
            s.spells.cast(d, s.actor, now, out, everyone);
            send_to_players(everyone);
        }
        break;
    case client_msg::GET_BUFF_DURATION:
        if (s.logged_in)
            s.spells.buff_duration(d, now, out);
        break;
    case client_msg::GET_KNOWLEDGE_INFO:
        if (s.logged_in)
            knowledge_text(d, out);
        break;
    case client_msg::REQUEST_SPELL_TEXT:
        if (s.logged_in)
            spellbook::spell_name(d, out);
        break;
    case client_msg::RESPOND_TO_NPC:
        // Answers to actors other than the storage keeper are just logged. For the keeper,
        // answer_merchant adds its own reply to out first, and the storage list follows if the
        // chosen answer opens it.
        if (s.logged_in && d.size() >= 4) {
            const uint16_t actor = get_u16(&d[0]), answer = get_u16(&d[2]);
            log_line("connection %d: RESPOND_TO_NPC %u to actor %u", s.id, answer, actor);
            if (actor == uint16_t(storage_keeper_id) &&
                answer_merchant(storage_keeper_id, answer, out) == merchant_reply::open_storage) {
                log_line("connection %d: STORAGE_LIST", s.id);
                s.storage.send_list(false, out);
            }
        }
        break;
    case client_msg::GET_QUEST_TITLE:
        if (s.logged_in && d.size() >= 2) {
            log_line("connection %d: GET_QUEST_TITLE %u", s.id, get_u16(&d[0]));
            quest_title(get_u16(&d[0]), out);
        }
        break;
    case client_msg::POPUP_REPLY:
        if (s.logged_in)
            log_line("connection %d: POPUP_REPLY %s", s.id, describe_popup_reply(d).c_str());
        break;
    case client_msg::DO_EMOTE:
        // The player's actor plays it for everyone.
        if (s.logged_in && d.size() >= 1) {
            bytes emote;
            // The actor id goes low byte first: actor 300, which is 0x012c, is sent as 2c 01. The
            // emote's number from the client and a zero byte follow.
            const uint8_t data[] = {uint8_t(uint16_t(s.actor) & 0xff), uint8_t(uint16_t(s.actor) >> 8), d[0], 0};
            append_frame(emote, server_msg::ACTOR_EMOTE, data, sizeof data);
            send_to_players(emote);
        }
        break;
    // An unknown type does not end the connection; the frame has been taken out whole, so the next
    // one is still read correctly.
    default:
        log_line("connection %d: client message %u (%zu bytes) ignored", s.id, f.type, d.size());
        break;
    }
}

// The actions on the world that a game server answers with a text on the server channel; sitting down is
// shown to everyone as the player's actor sitting or standing.
void game_server::answer_command(session &s, const std::string &text, bytes &out)
{
    // Tries the exact words first, then the typed requests, the effect requests and last the admin
    // commands; the first that recognises the text ends the search. A new command must not be
    // caught by an earlier stage. The time is counted from open, which lets log entries be matched
    // with events.
    const long long ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(steady::now() - started_).count();
    log_line("connection %d: COMMAND %s at %lld ms", s.id, text.c_str(), ms);
    if (text == "#research") {
        research_text(out);
        return;
    }
    if (text == "#astro") {
        astrology_reading(out);
        return;
    }
    if (text == "#sto") {
        log_line("connection %d: STORAGE_LIST to look at", s.id);
        s.storage.send_list(true, out);
        return;
    }
    // The keeper's storage without walking to the merchant, for runs that are driven from the keyboard.
    if (text == "#storage") {
        log_line("connection %d: STORAGE_LIST", s.id);
        s.storage.send_list(false, out);
        return;
    }
    // The position stays 0, 0 if the world does not know the actor.
    request_place place{s.actor, 0, 0, uint32_t(ms)};
    if (const actor_info *self = world_->find(s.actor))
        place.x = self->x, place.y = self->y;
    switch (answer_typed_request(text, place, out)) {
    case typed_request::resend_actors: send_all_actors(out); return;
    case typed_request::answered: return;
    case typed_request::none: break;
    }
    // A request that was recognised but is wrong arrives here as well, with its error set, and
    // answer_effect_request tells the player about it.
    if (const std::optional<effect_request> effect = parse_effect_request(text)) {
        answer_effect_request(s, *effect, out);
        return;
    }
    // The last resort for any "#" text; an empty reply means the player is told nothing.
    const admin_reply reply = answer_admin_command(text);
    if (!reply.text.empty())
        raw_text(out, reply.channel, reply.text);
}

// A one-actor effect and a summoning play at the player unless an actor is named; a two-actor one goes from
// the player to the named actor, by default the Storekeeper, who stands still where a player sees him.
void game_server::answer_effect_request(session &s, const effect_request &request, bytes &out)
{
    const auto refuse = [&out](const std::string &why) {
        raw_text(out, channel::SERVER, std::string(1, colour::red1) + why);
    };
    if (!request.error.empty()) {
        refuse(request.error);
        return;
    }
    // A second request replaces a running tour, which then starts again from the beginning. The
    // effects themselves are sent later by play_effect_tours.
    if (request.all) {
        s.tour.emplace(steady::now(), effect_tour_gap);
        log_line("connection %d: every special effect in turn", s.id);
        return;
    }
    // A negative actor number means that none was named.
    const int16_t at = request.actor >= 0 ? int16_t(request.actor)
                       : layout_of_effect(request.code) == effect_layout::actor_and_target ? effect_target_id
                                                                                            : s.actor;
    if (!send_effect(s, request.code, at))
        refuse("No actor " + std::to_string(at) + " here.");
}

// Everyone sees it, as everyone around sees a spell; false when the actor is nowhere.
bool game_server::send_effect(const session &s, uint8_t code, int16_t at)
{
    // The archer belongs to the archery range and not to the world, so he has to be looked up
    // separately.
    uint16_t x = 0, y = 0;
    if (const actor_info *a = world_->find(at)) {
        x = a->x, y = a->y;
    } else if (at == archery_->archer().id) {
        x = archery_->archer().x, y = archery_->archer().y;
    } else {
        return false;
    }
    bytes effect;
    requested_effect(effect, code, s.actor, at, x, y);
    send_to_players(effect);
    log_line("connection %d: SEND_SPECIAL_EFFECT %u at actor %d", s.id, code, at);
    return true;
}

// Sends at most one effect per session and call, when the tour says one is due. A finished tour is
// removed, so that run stops counting its next time when it works out how long to sleep.
void game_server::play_effect_tours(steady::time_point now)
{
    for (auto &s : sessions_) {
        if (!s->tour || s->dead || !s->logged_in)
            continue;
        if (const std::optional<uint8_t> code = s->tour->due(now)) {
            const bool two = layout_of_effect(*code) == effect_layout::actor_and_target;
            send_effect(*s, *code, two ? effect_target_id : s->actor);
        }
        if (s->tour->done())
            s->tour.reset();
    }
}

void game_server::answer_action(session &s, uint8_t type, const bytes &d, bytes &out)
{
    const auto said = [&out](const std::string &text) {
        raw_text(out, channel::SERVER, std::string(1, colour::green1) + text);
    };
    // Ids above 0x7fff are not looked up in the world, because the cast to 16 bits could turn them
    // into another actor: 65541 would become 5. The archer's id is compared as its unsigned 16-bit
    // value. An empty string means that nobody has this id.
    const auto actor_named = [this](uint32_t id) {
        const actor_info *a = id <= 0x7fff ? world_->find(static_cast<int16_t>(id)) : nullptr;
        if (a != nullptr)
            return a->name;
        if (id == static_cast<uint32_t>(static_cast<uint16_t>(archery_->archer().id)))
            return archery_->archer().name;
        return std::string();
    };
    // The smallest length for each type: two bytes for an object, one for the sitting flag, four
    // for an actor id. The reads further down rely on this one check.
    const size_t need = type == client_msg::HARVEST ? 2 : type == client_msg::SIT_DOWN ? 1 : 4;
    if (d.size() < need) {
        log_line("connection %d: client message %u too short (%zu bytes)", s.id, type, d.size());
        return;
    }
    if (type == client_msg::SIT_DOWN) {
        log_line("connection %d: SIT_DOWN %u", s.id, d[0]);
        bytes command;
        add_actor_command(command, s.actor, d[0] ? SIT : STAND);
        send_to_players(command);
        return;
    }
    if (type == client_msg::HARVEST) {
        const uint16_t object = get_u16(d.data());
        s.harvesting = harvest_object(object, s.items, out);
        log_line("connection %d: HARVEST %u%s", s.id, object, s.harvesting ? ", Red Flowers" : "");
        return;
    }
    const uint32_t id = get_u32(d.data());
    const std::string name = actor_named(id);
    switch (type) {
    case client_msg::LOOK_AT_ACTOR: {
        log_line("connection %d: LOOK_AT_ACTOR %u", s.id, id);
        const actor_info *player = id <= 0x7fff ? world_->find(static_cast<int16_t>(id)) : nullptr;
        // The bits 0 to 4 are always set, and one of the bits 5 to 11 depends on the length of the
        // name: nine letters give 9 % 7 = 2, so bit 7 is added and the mask is 0x9f.
        if (player != nullptr && player->kind == 1) {
            // A player's achievements, then the name the client titles their window with: the first five
            // of the sample's achievements and one more by the name's length.
            achievements(out, {0x1Fu | (1u << (5 + player->name.size() % 7))});
            said("You see: " + name);
        } else {
            said(name.empty() ? "You see nobody there." : "You see " + name + ".");
        }
        break;
    }
    case client_msg::TOUCH_PLAYER:
        log_line("connection %d: TOUCH_PLAYER %u", s.id, id);
        // Two actors react to a touch: this one starts a dialogue, whose answer comes back as
        // RESPOND_TO_NPC, and the storekeeper below opens the storage directly.
        if (id == uint32_t(storage_keeper_id)) {
            log_line("connection %d: the merchant's dialogue", s.id);
            merchant_greeting(storage_keeper_id, out);
            break;
        }
        if (id == uint32_t(storekeeper_id)) {
            log_line("connection %d: STORAGE_LIST from the storekeeper", s.id);
            s.storage.send_list(false, out);
            break;
        }
        said(name.empty() ? "Nobody is there." : name + " has nothing to say to you.");
        break;
    default:
        log_line("connection %d: ATTACK_ACTOR %u", s.id, id);
        said(name.empty() ? "Nobody is there." : "You can't attack " + name + " here.");
        break;
    }
}

// Refusals leave the connection open, so the client may try again. Only an accepted name and
// password lead to welcome, and a session logs in once.
void game_server::handle_log_in(session &s, const bytes &data, steady::time_point now)
{
    if (s.logged_in) {
        log_line("connection %d: second LOG_IN ignored", s.id);
        return;
    }
    // The user name, one space, the password, one zero byte.
    auto space = std::find(data.begin(), data.end(), uint8_t(' '));
    // Without a space there is nothing to search after it, and space + 1 would lie beyond the end
    // of the data.
    auto end = space == data.end() ? data.end() : std::find(space + 1, data.end(), uint8_t(0));
    // Only the first space separates, so a password may contain spaces: "ann b c" gives the name
    // "ann" and the password "b c". An empty name or a missing zero byte is refused here; an empty
    // password is left for the accounts to judge.
    if (space == data.begin() || space == data.end() || end == data.end()) {
        log_line("connection %d: malformed LOG_IN", s.id);
        log_in_not_ok(s.out.buffer(), "Invalid log-in message.");
        return;
    }
    std::string name(data.begin(), space), password(space + 1, end), canonical;
    // The session takes the name that check writes to canonical, not the spelling the client
    // typed.
    switch (accounts_.check(name, password, canonical)) {
    case accounts::verdict::unknown_name:
        log_line("connection %d: log-in refused, no account \"%s\"", s.id, printable(name).c_str());
        char_doesnt_exist(s.out.buffer());
        return;
    case accounts::verdict::wrong_password:
        log_line("connection %d: log-in of %s refused, wrong password", s.id, printable(name).c_str());
        log_in_not_ok(s.out.buffer(), "Wrong password!");
        return;
    case accounts::verdict::accepted:
        s.name = canonical;
        welcome(s, now);
        return;
    }
}

namespace {

// A name the client's creation screen can type: 3 to 15 letters, digits and underscores, at most 2 digits.
bool acceptable_name(const std::string &name)
{
    // "ab_12" is accepted, while "abc123" fails for its three digits. The loop below uses unsigned
    // char because std::isalnum and std::isdigit are undefined for negative values.
    if (name.size() < 3 || name.size() > 15)
        return false;
    int digits = 0;
    for (unsigned char c : name) {
        if (!std::isalnum(c) && c != '_')
            return false;
        digits += std::isdigit(c) ? 1 : 0;
    }
    return digits <= 2;
}

} // namespace

// The name, one space, the password, one zero byte, then the eight looks. A password never crosses an
// unencrypted connection when the server can offer TLS.
void game_server::handle_create_char(session &s, const bytes &data)
{
    if (tls_ && s.stage != session::phase::encrypted) {
        log_line("connection %d: CREATE_CHAR before the TLS upgrade ignored", s.id);
        return;
    }
    if (s.logged_in) {
        log_line("connection %d: CREATE_CHAR while logged in ignored", s.id);
        return;
    }
    auto space = std::find(data.begin(), data.end(), uint8_t(' '));
    auto end = space == data.end() ? data.end() : std::find(space + 1, data.end(), uint8_t(0));
    // Exactly eight bytes must follow the zero byte: "Ann", a space, "pass", the zero byte and the
    // looks make 3 + 1 + 4 + 1 + 8 = 17 bytes. Data without a space are caught by the test on end,
    // which comes before the subtraction.
    if (space == data.begin() || end == data.end() || data.end() - end - 1 != 8) {
        log_line("connection %d: malformed CREATE_CHAR", s.id);
        create_char_not_ok(s.out.buffer(), "Invalid character creation message.");
        return;
    }
    const std::string name(data.begin(), space), password(space + 1, end);
    // Points into data, with indexes 0 to 7 covered by the length check above.
    const uint8_t *looks = &*(end + 1);
    if (!acceptable_name(name) || password.size() < 4) {
        log_line("connection %d: CREATE_CHAR of \"%s\" refused, not a valid name or password", s.id,
                 printable(name).c_str());
        create_char_not_ok(s.out.buffer(), "That name or password is not allowed.");
        return;
    }
    // The account is added by the same call that finds out whether the name is taken. Creating a
    // character does not log it in; the client still has to send LOG_IN.
    if (!accounts_.add(name, password)) {
        log_line("connection %d: CREATE_CHAR of %s refused, the name is taken", s.id, name.c_str());
        create_char_not_ok(s.out.buffer(), "A character with that name already exists.");
        return;
    }
    log_line("connection %d: created character %s (skin %u, hair %u, shirt %u, pants %u, boots %u, type %u, "
             "head %u, eyes %u)",
             s.id, name.c_str(), looks[0], looks[1], looks[2], looks[3], looks[4], looks[5], looks[6], looks[7]);
    create_char_ok(s.out.buffer());
}

// Turns an accepted log-in into a player in the world. The newcomer's own messages go into out
// first, beginning with the confirmation, the actor id and the map; then the others are told of
// the arrival. All of it is sent by the next flush.
void game_server::welcome(session &s, steady::time_point now)
{
    s.actor = world_->add_player(s.name);
    s.logged_in = true;
    s.next_ping = now + ping_interval_;
    log_line("connection %d: %s logged in as actor %d", s.id, s.name.c_str(), s.actor);
    bytes &out = s.out.buffer();
    log_in_ok(out);
    new_minute(out, int16_t(world_->clock().minute_of_day(now)));
    you_are(out, s.actor);
    change_map(out, world_->map_name());
    your_stats(out, archery_->watcher());
    send_all_actors(out);
    active_channels(out, 0, welcome_channels);
    raw_text(out, channel::SERVER, std::string(1, colour::green1) + "Welcome to the local game server, " + s.name + "!");
    raw_text(out, channel::LOCAL, std::string(1, colour::grey1) + "Guard: " + colour::grey1 + "Hello, " + s.name +
                                      ". Click the ground to walk.");
    raw_text(out, channel::CHANNEL1, std::string(1, colour::grey1) + "[Guard]: Channel 1 is for questions.");
    raw_text(out, channel::CHANNEL2, std::string(1, colour::grey1) + "[Merchant]: Channel 2 is for trade.");
    // What lies on the ground, after the welcome.
    bags_list(out, ground_.bags());
    mines_list(out, ground_.mines());
    for (const marker_info &marker : ground_.markers())
        map_marker(out, marker, world_->map_name());
    teleporters_list(out, ground_.teleporters());
    for (const fire_info &fire : ground_.fires())
        fire_particles(out, fire);
    // Each log-in starts with fresh belongings, so nothing a player gathered in an earlier session
    // is kept.
    s.items = inventory{};
    s.storage = storage_room{};
    s.trade = trade_side{};
    s.items.send_all(out);
    s.spells.log_in(out);
    knowledge_list(out);
    // The names are remembered in memory while the server object lives, so a player who returns
    // gets the window once. With the setting at 0 nobody is recorded.
    if (rules_at_first_log_in_ > 0 &&
        std::find(logged_in_before_.begin(), logged_in_before_.end(), s.name) == logged_in_before_.end()) {
        logged_in_before_.push_back(s.name);
        force_rules_window(out, uint16_t(rules_at_first_log_in_));
        log_line("connection %d: first log-in of %s, the rules window for %d s", s.id, s.name.c_str(),
                 rules_at_first_log_in_);
    }
    if (book_at_log_in_) {
        library_book_page(out, 0);
        log_line("connection %d: the library's book opens at log-in", s.id);
    }
    bytes arrival;
    // The dereference relies on add_player having just made this actor.
    const actor_info &self = *world_->find(s.actor);
    add_new_actor(arrival, self);
    // Leaves out the newcomer, whose own actor was already in the list from send_all_actors. The
    // flash further down goes to everyone, after the actor it belongs to.
    send_to_players(arrival, &s);
    bytes flash;
    teleport_in(flash, int16_t(self.x), int16_t(self.y));
    send_to_players(flash);
    // The session's id is passed as the stream number beside the common seed. Without this object
    // tick sends the session no random messages.
    if (random_.on)
        s.noise = std::make_unique<randomiser>(random_, uint32_t(s.id), now);
}

// The archer is added apart because he is not among the world's actors, and his message is of the
// enhanced kind.
void game_server::send_all_actors(bytes &out) const
{
    for (const actor_info &actor : world_->actors())
        add_new_actor(out, actor);
    add_new_enhanced_actor(out, archery_->archer());
}

// The ids the randomiser may aim at, with the archer's added as he is kept outside the world.
std::vector<int16_t> game_server::world_ids() const
{
    std::vector<int16_t> ids;
    for (const actor_info &actor : world_->actors())
        ids.push_back(actor.id);
    ids.push_back(archery_range::archer_id);
    return ids;
}

void game_server::handle_ground(session &s, const frame &f, steady::time_point now)
{
    const bytes &d = f.data;
    bytes &out = s.out.buffer();
    // Messages about ground items name a position but no bag, so INSPECT_BAG stores the bag in
    // open_bag and the others depend on it. At -1, looking and picking up do nothing.
    switch (f.type) {
    case client_msg::INSPECT_BAG:
        if (d.size() < 1)
            break;
        if (const bag_info *bag = ground_.find_bag(d[0])) {
            s.open_bag = bag->id;
            ground_items(out, *bag);
        } else {
            log_line("connection %d: INSPECT_BAG of bag %u, which is not on the ground", s.id, d[0]);
        }
        break;
    case client_msg::LOOK_AT_GROUND_ITEM:
        if (d.size() >= 1 && s.open_bag >= 0)
            if (const ground_item_info *item = ground_.item(uint8_t(s.open_bag), d[0]))
                raw_text(out, channel::SERVER, std::string(1, colour::green1) + item->name + ".");
        break;
    case client_msg::PICK_UP_ITEM: {
        if (d.size() < 5 || s.open_bag < 0)
            break;
        const uint8_t bag = uint8_t(s.open_bag), pos = d[0];
        const ground_item_info *on_ground = ground_.item(bag, pos);
        // Read before take, since the item may be gone from the ground afterwards. If nothing lies
        // at this position the 0 is not used, as take then gives a quantity of 0 and the case
        // ends.
        const uint16_t picked_image = on_ground != nullptr ? on_ground->image_id : 0;
        const ground::taken got = ground_.take(bag, pos, get_u32(&d[1]));
        if (got.quantity == 0)
            break;
        raw_text(out, channel::SERVER,
                 std::string(1, colour::green1) + "You picked up " + std::to_string(got.quantity) + " " + got.name + ".");
        s.items.add({picked_image, got.quantity, item_flag_stackable, got.name}, out);
        // A partly taken item is sent again with what is left of it; otherwise its position in the
        // bag is cleared.
        if (got.left > 0) {
            new_ground_item(out, *ground_.item(bag, pos));
        } else {
            remove_item_from_ground(out, pos);
        }
        // The player's own window is closed first, then the bag disappears for everyone.
        // refill_later schedules its return, which tick announces through drop_due.
        if (got.bag_empty) {
            close_bag(out);
            s.open_bag = -1;
            bytes gone;
            remove_bag(gone, bag);
            send_to_players(gone);
            ground_.refill_later(bag, now);
        }
        break;
    }
    case client_msg::LEAVE_BAG:
        s.open_bag = -1;
        break;
    case client_msg::DROP_ITEM:
        drop_item(s, d, out);
        break;
    default:
        log_line("connection %d: client message %u (%zu bytes) ignored: this world has no inventory", s.id, f.type,
                 d.size());
        break;
    }
}

// A drop puts a bag with the item on the ground under the player, for everyone to see.
void game_server::drop_item(session &s, const bytes &d, bytes &out)
{
    const actor_info *me = world_->find(s.actor);
    pack_item taken;
    // The order of the tests counts: take changes the pack, so it comes last, once the message is
    // known to be long enough and the player to have a place in the world.
    if (d.size() < 5 || me == nullptr || !s.items.take(d[0], get_u32(&d[1]), taken, out))
        return;
    const bag_info *bag = ground_.drop(me->x, me->y, {taken.image_id, taken.quantity, 0, taken.name});
    log_line("connection %d: DROP_ITEM %u x%u %s", s.id, d[0], taken.quantity, taken.name.c_str());
    if (bag == nullptr)
        return;
    bytes dropped;
    new_bag(dropped, *bag);
    send_to_players(dropped);
}

void game_server::handle_inventory(session &s, const frame &f)
{
    const bytes &d = f.data;
    bytes &out = s.out.buffer();
    // A message too short for its type matches neither branch and is ignored without a log entry.
    if (f.type == client_msg::LOOK_AT_INVENTORY_ITEM && d.size() >= 1) {
        s.items.look(d[0], out);
    } else if (f.type == client_msg::MOVE_INVENTORY_ITEM && d.size() >= 2) {
        if (s.items.move(d[0], d[1], out))
            log_line("connection %d: MOVE_INVENTORY_ITEM %u to %u", s.id, d[0], d[1]);
        else
            log_line("connection %d: MOVE_INVENTORY_ITEM %u to %u refused", s.id, d[0], d[1]);
    }
}

void game_server::handle_mix(session &s, const bytes &d)
{
    // Starts at 0, which is what the log shows if mix does not set it.
    uint32_t made = 0;
    s.items.mix(d, s.out.buffer(), made);
    log_line("connection %d: MIX_ITEMS of %zu bytes made %u", s.id, d.size(), made);
}

// Skips sessions that are dead or not logged in, so the number of a partner who has left gives
// nullptr.
game_server::session *game_server::session_by_id(int id)
{
    for (auto &p : sessions_)
        if (p->id == id && p->logged_in && !p->dead)
            return p.get();
    return nullptr;
}

// The test for logged_in also keeps out sessions without an actor, whose id is still -1.
game_server::session *game_server::session_by_actor(int16_t actor)
{
    for (auto &p : sessions_)
        if (p->actor == actor && p->logged_in && !p->dead)
            return p.get();
    return nullptr;
}

// Closes the trade window on both sides and forgets the offers, so a completed trade must hand
// over the items before this. The partner may be nullptr, as when drop ends the trade for the one
// who stays.
void game_server::end_trade(session &s, session *partner)
{
    for (session *side : {&s, partner}) {
        if (side == nullptr)
            continue;
        trade_exit(side->out.buffer());
        side->trade = trade_side{};
    }
}

// A changed offer takes back both acceptances: nobody accepts what he has not seen.
void game_server::reset_acceptance(session &s, session &partner)
{
    // Runs once from each player's view. The last argument of the trade messages says whose side
    // is meant: 0 is the receiver's own, 1 the other player's. Sides that had not accepted are
    // left alone, so no needless message is sent.
    for (auto [side, other] : {std::pair{&s, &partner}, std::pair{&partner, &s}}) {
        if (side->trade.accepted == 0)
            continue;
        side->trade.accepted = 0;
        trade_reject(side->out.buffer(), 0);
        trade_reject(other->out.buffer(), 1);
    }
}

void game_server::start_trade(session &s, const bytes &d)
{
    // Ids above 0x7fff are refused before the cast, which could otherwise turn them into the id of
    // some other player.
    session *other = d.size() >= 4 && get_u32(d.data()) <= 0x7fff ? session_by_actor(int16_t(get_u32(d.data()))) : nullptr;
    // Trading with oneself would make both sides the same session, and a player who is already
    // trading must not lose the partner he has.
    if (other == nullptr || other == &s || s.trade.trading() || other->trade.trading()) {
        log_line("connection %d: TRADE_WITH refused", s.id);
        raw_text(s.out.buffer(), channel::SERVER, std::string(1, colour::red1) + "You can't trade with that.");
        return;
    }
    log_line("connection %d: TRADE_WITH %s", s.id, other->name.c_str());
    // Both sides are set up alike and the trade opens for both at once, without asking the other
    // player. Each side stores the other's session number, which handle_trade looks up on every
    // message.
    for (auto [side, partner] : {std::pair{&s, other}, std::pair{other, &s}}) {
        side->trade = trade_side{};
        side->trade.partner = partner->id;
        trade_objects(side->out.buffer(), side->items);
        trade_partner_name(side->out.buffer(), partner->name);
    }
}

void game_server::change_offer(session &s, session &partner, const frame &f)
{
    const bytes &d = f.data;
    if (f.type == client_msg::PUT_ITEM_ON_TRADE) {
        // An offer needs six bytes: the form, the position in the pack and a 32-bit quantity. Too
        // short a message, another form or a refusal by put all end in a slot of -1, and neither
        // player is told anything.
        uint32_t added = 0;
        // Only the inventory form: the local server's trades have no storage.
        const int slot = d.size() >= 6 && d[0] == 1 ? s.trade.put(s.items, d[1], get_u32(&d[2]), added) : -1;
        log_line("connection %d: PUT_ITEM_ON_TRADE%s", s.id, slot < 0 ? " refused" : "");
        if (slot < 0)
            return;
        // Both acceptances are withdrawn before the new item is shown, so neither player can be
        // left with an acceptance of the earlier offer.
        reset_acceptance(s, partner);
        trade_object(s.out.buffer(), s.trade.slots[size_t(slot)], uint8_t(slot), 0, added);
        trade_object(partner.out.buffer(), s.trade.slots[size_t(slot)], uint8_t(slot), 1, added);
        return;
    }
    uint32_t removed = 0;
    // take_back changes the offer, so it is tried only after the length has been checked.
    // `removed` carries the quantity that both clients are told.
    if (d.size() < 5 || !s.trade.take_back(d[0], get_u32(&d[1]), removed))
        return;
    log_line("connection %d: REMOVE_ITEM_FROM_TRADE %u x%u", s.id, d[0], removed);
    reset_acceptance(s, partner);
    trade_object_removed(s.out.buffer(), d[0], 0, removed);
    trade_object_removed(partner.out.buffer(), d[0], 1, removed);
}

// Both sides accepted twice: the offers change hands and both players get their new packs.
void game_server::accept_trade(session &s, session &partner)
{
    // The partner's count is passed in because whether an acceptance is allowed may depend on how
    // far the other side has got.
    if (!s.trade.accept(partner.trade.accepted)) {
        log_line("connection %d: ACCEPT_TRADE refused", s.id);
        return;
    }
    log_line("connection %d: ACCEPT_TRADE, accepted %d", s.id, s.trade.accepted);
    trade_accept(s.out.buffer(), 0);
    trade_accept(partner.out.buffer(), 1);
    // Each side needs a count of 2. Until then both players just see the acceptance, and the
    // offers stay where they are.
    if (s.trade.accepted < 2 || partner.trade.accepted < 2)
        return;
    // Both hand-overs come before end_trade, which clears the offers, and the packs are sent last
    // so that each list shows the items given away as well as those received.
    s.trade.hand_over(s.items, partner.items);
    partner.trade.hand_over(partner.items, s.items);
    log_line("connection %d: trade with %s done", s.id, partner.name.c_str());
    end_trade(s, &partner);
    s.items.send_all(s.out.buffer());
    partner.items.send_all(partner.out.buffer());
}

void game_server::handle_trade(session &s, const frame &f)
{
    if (f.type == client_msg::TRADE_WITH) {
        start_trade(s, f.data);
        return;
    }
    // Looked up again for every message, as the partner's session may have ended since the last
    // one. All the cases below can rely on it being there.
    session *partner = s.trade.trading() ? session_by_id(s.trade.partner) : nullptr;
    if (partner == nullptr) {
        log_line("connection %d: trade message %u outside a trade", s.id, f.type);
        return;
    }
    switch (f.type) {
    case client_msg::PUT_ITEM_ON_TRADE:
    case client_msg::REMOVE_ITEM_FROM_TRADE: change_offer(s, *partner, f); break;
    case client_msg::ACCEPT_TRADE: accept_trade(s, *partner); break;
    case client_msg::WITHDRAW_TRADE_ACCEPT:
        // Takes back the player's own acceptance and leaves the partner's standing, unlike a
        // changed offer, which cancels both.
        if (s.trade.accepted > 0) {
            s.trade.accepted = 0;
            trade_reject(s.out.buffer(), 0);
            trade_reject(partner->out.buffer(), 1);
        }
        break;
    // EXIT_TRADE is the one type that handle passes on and no case above has taken.
    default:
        log_line("connection %d: EXIT_TRADE", s.id);
        raw_text(partner->out.buffer(), channel::SERVER, std::string(1, colour::red1) + s.name + " aborted the trade.");
        end_trade(s, partner);
        break;
    }
}

void game_server::handle_storage(session &s, const frame &f)
{
    const bytes &d = f.data;
    bytes &out = s.out.buffer();
    // Reads two bytes with the low one first, so 2c 01 gives 300. Neither helper checks the
    // length; each branch below tests the size before it calls them.
    const auto u16 = [&d](size_t at) { return uint16_t(d[at] | (d[at + 1] << 8)); };
    const auto u32 = [&d](size_t at) { return get_u32(d.data() + at); };
    bool done = false;
    if (f.type == client_msg::GET_STORAGE_CATEGORY && d.size() >= 1) {
        done = s.storage.send_category(d[0], out);
        log_line("connection %d: GET_STORAGE_CATEGORY %u%s", s.id, d[0], done ? "" : " refused");
    } else if (f.type == client_msg::DEPOSIT_ITEM && d.size() >= 5) {
        done = s.storage.deposit(s.items, d[0], u32(1), out);
        log_line("connection %d: DEPOSIT_ITEM %u x%u%s", s.id, d[0], u32(1), done ? "" : " refused");
    } else if (f.type == client_msg::WITHDRAW_ITEM && d.size() >= 6) {
        done = s.storage.withdraw(s.items, u16(0), u32(2), out);
        log_line("connection %d: WITHDRAW_ITEM %u x%u%s", s.id, u16(0), u32(2), done ? "" : " refused");
    } else if (f.type == client_msg::LOOK_AT_STORAGE_ITEM && d.size() >= 2) {
        done = s.storage.look(u16(0), out);
        log_line("connection %d: LOOK_AT_STORAGE_ITEM %u%s", s.id, u16(0), done ? "" : " refused");
    } else {
        log_line("connection %d: client message %u too short (%zu bytes)", s.id, f.type, d.size());
    }
}

// The library and a book item name the library's book; the client asks for its pages one at a time, the
// first when it does not hold the book, the others as the reader reaches them.
void game_server::handle_books(session &s, const frame &f)
{
    const bytes &d = f.data;
    bytes &out = s.out.buffer();
    switch (f.type) {
    case client_msg::USE_MAP_OBJECT:
        if (d.size() < 8)
            break;
        if (get_u32(d.data()) == library_object_id) {
            log_line("connection %d: USE_MAP_OBJECT %u, the library", s.id, library_object_id);
            open_library_book(out);
        } else {
            log_line("connection %d: USE_MAP_OBJECT %u: nothing to use", s.id, get_u32(d.data()));
        }
        break;
    case client_msg::USE_INVENTORY_ITEM:
        if (d.size() < 1)
            break;
        // Tested before the general use of an item, so that the book in this slot opens and is not
        // handled like the other items.
        if (d[0] == book_item_slot) {
            log_line("connection %d: USE_INVENTORY_ITEM %u, a book", s.id, d[0]);
            open_library_book(out);
        } else if (s.items.use(d[0], out)) {
            log_line("connection %d: USE_INVENTORY_ITEM %u, %s", s.id, d[0], s.items.at(d[0]).name.c_str());
        } else {
            log_line("connection %d: USE_INVENTORY_ITEM %u: nothing to use", s.id, d[0]);
        }
        break;
    case client_msg::REQUEST_BOOK_PAGE: {
        if (d.size() < 4)
            break;
        const unsigned book = get_u16(d.data()), page = get_u16(&d[2]);
        // The book's id is compared first, so pages are sent for the library's book alone. A page
        // that does not exist makes library_book_page return false and is logged without an answer
        // to the client.
        if (book == library_book_id && library_book_page(out, page))
            log_line("connection %d: REQUEST_BOOK_PAGE book %u page %u", s.id, book, page);
        else
            log_line("connection %d: REQUEST_BOOK_PAGE book %u page %u: no such page", s.id, book, page);
        break;
    }
    default:
        break;
    }
}

} // namespace local_server
