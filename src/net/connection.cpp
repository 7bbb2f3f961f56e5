/*
 * Collects outgoing messages into one batch under _mutex and flushes it to a single socket, while
 * a network thread in receive() cuts incoming bytes into whole frames and queues them for the main
 * thread to take one by one. When encryption is set, opening a connection sends a request first
 * and holds other output back until the TLS handshake is over; the version messages follow then.
 * Socket generations tell a new connection from the one a thread was reading. A loss noticed off
 * the main thread travels through the same queue as a record. Plain functions at the end wrap the
 * one Connection.
 */
#include "net/connection.h"

#include "core/asc.h"
#include "core/errors.h"
#include "core/print_sink.h"
#include "core/qdloggingwrapper.h"
#include "core/queue.h"
#include "net/protocol.h"
#include "options/translate.h"
#include "render/height_map.h"
#include "sound/sound.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Read with an atomic load by tracing_connection(), since frames are cut on the network thread.
int log_conn_data = 0;
int server_connect_timeout_s = 10;
// Tick count at the last reported loss, set by report_disconnect().
uint32_t disconnect_time = 0;
disconnect_notice_record disconnect_notice = {};

quenvar_dovri::event_signal<> connecting_to_server;
quenvar_dovri::event_signal<> logging_in_again;
quenvar_dovri::event_signal<> connection_made;
quenvar_dovri::event_signal<> connection_ready;
quenvar_dovri::event_signal<> connection_lost;
quenvar_dovri::event_signal<const char *, const char *> certificate_doubted;

namespace {

void no_frame() {}
int nothing_moving() { return 0; }
int no_path(short *, short *) { return 0; }

} // namespace

connection_hook_table connection_hooks = {
    .draw_scene = no_frame,
    .own_actor_moving = nothing_moving,
    .find_path = no_path,
};

namespace {

using quenvar_dovri::Connection;
using quenvar_dovri::socket_state;

constexpr uint32_t connection_test_limit_ms = 10000;
// The test is "greater than" on whole seconds, so a heart beat falls due at a difference of 25.
constexpr time_t heart_beat_after_s = 24;
constexpr unsigned long_message_data = 255;   // data length + 1 above this is never compared
// Bounds how long the receive loop sleeps before it looks at its stop flag again.
constexpr int receive_wait_ms = 100;
constexpr int upgrade_wait_ms = 5;
constexpr int full_queue_wait_ms = 50;

time_t real_wall_clock() { return std::time(nullptr); }
uint32_t real_ticks() { return SDL_GetTicks(); }

void print_line(uint8_t colour, const char *text)
{
    print_to_player(colour, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text), -1);
}

void play_sound_type(const char *name)
{
    int index = get_index_for_sound_type_name(name);
    // A negative index means the name has no sound type, and nothing is played.
    if (index >= 0)
        add_sound_object(index, 0, 0, 1);
}

// The interval in ms within which a repeat of the type is dropped; 0 for types never compared.
uint32_t duplicate_interval(uint8_t type)
{
    // The interval works together with is_duplicate_locked(): 0 makes it return at once, without
    // touching the remembered message.
    switch (type) {
    case client_msg::SEND_RAW_TEXT:
    case client_msg::SEND_PM:
    case client_msg::SIT_DOWN:
        return 1500;
    case client_msg::MOVE_TO:
    case 6:
    case client_msg::TURN_LEFT:
    case client_msg::TURN_RIGHT:
    case client_msg::HARVEST:
    case client_msg::RESPOND_TO_NPC:
    case client_msg::MIX_ITEMS:
    case client_msg::CAST_SPELL:
    case client_msg::ATTACK_ACTOR:
        return 600;
    default:
        return 0;
    }
}

bool refused_while_walking(uint8_t type)
{
    return type == client_msg::TURN_LEFT || type == client_msg::TURN_RIGHT || type == client_msg::DROP_ITEM;
}

void append_frame(std::vector<uint8_t> &to, uint8_t type, const uint8_t *data, unsigned length)
{
    // The length field counts the type byte but not itself. Four data bytes give a field of 5,
    // stored low byte first as 05 00, and a frame of 7 bytes.
    const unsigned field = length + 1;
    to.push_back(type);
    to.push_back(static_cast<uint8_t>(field & 0xFF));
    to.push_back(static_cast<uint8_t>((field >> 8) & 0xFF));
    // Messages without data come with a null pointer, so nothing is read from it then.
    if (length > 0)
        to.insert(to.end(), data, data + length);
}

// One malloc'd block: the batch, its records, then the bytes they point into.
server_message_batch *new_batch(uint32_t count, size_t bytes)
{
    // A single allocation lets one free() release the batch with its records and bytes. Records
    // must therefore not be freed one by one, nor outlive their batch.
    const size_t records = sizeof(server_message_batch) + count * sizeof(server_message_record);
    void *block = std::malloc(records + bytes);
    if (block == nullptr) {
        log_error(__FILE__, __LINE__, "No memory for %u server messages of %zu bytes", count, bytes);
        return nullptr;
    }
    auto *batch = static_cast<server_message_batch *>(block);
    batch->count = count;
    batch->records = reinterpret_cast<server_message_record *>(batch + 1);
    return batch;
}

unsigned char *batch_bytes(server_message_batch *batch)
{
    // Finds the byte area from count, so it works only after new_batch() has set that field.
    return reinterpret_cast<unsigned char *>(batch->records + batch->count);
}

// The network thread's notice of a dropped connection: one record of size 0 with the reason.
server_message_batch *make_notice(const std::string &reason)
{
    // The extra byte holds the terminating null, so the reader can use the data as a C string. A
    // size of 0 cannot be mistaken for a server frame, as cut_frames() passes on none shorter than
    // 3 bytes.
    server_message_batch *batch = new_batch(1, reason.size() + 1);
    if (batch != nullptr) {
        unsigned char *copy = batch_bytes(batch);
        std::memcpy(copy, reason.c_str(), reason.size() + 1);
        batch->records[0] = {0, copy};
    }
    return batch;
}

bool tracing_connection() { return __atomic_load_n(&log_conn_data, __ATOMIC_RELAXED) != 0; }

// Atomic because it may be set while senders read it; each sender loads it once and uses that copy
// for both the test and the call.
std::atomic<client_message_tap> message_tap{nullptr};
std::atomic<int> stand_in_connected{0};

// The `frames` whole frames at the start of `bytes` (`size` bytes in all) as one batch: one copy of them
// all, each record pointing at its frame in it.
void push_frames(queue_t *q, const uint8_t *bytes, size_t size, uint32_t frames)
{
    // An empty batch is not queued; taken_messages::holds_more() relies on later batches having at
    // least one record.
    if (frames == 0)
        return;
    server_message_batch *batch = new_batch(frames, size);
    if (batch == nullptr)
        return;
    unsigned char *copy = batch_bytes(batch);
    // The caller's buffer is reused for the next read, so the records must point into this copy.
    std::memcpy(copy, bytes, size);
    const bool tracing = tracing_connection();
    size_t at = 0;
    for (uint32_t i = 0; i < frames; ++i) {
        // Sizes are worked out again from the headers. cut_frames() has already checked them, so
        // the walk stays inside size. A field of 5 steps 7 bytes on.
        const uint32_t frame_size = (copy[at + 1] | (static_cast<uint32_t>(copy[at + 2]) << 8)) + 2;
        batch->records[i] = {frame_size, copy + at};
        if (tracing)
            log_conn(copy + at, static_cast<uint16_t>(frame_size));
        at += frame_size;
    }
    // A successful push hands the batch to the queue; after a failed one it still belongs to this
    // function and is freed here.
    if (!queue_push(q, batch))
        std::free(batch);
}

struct cut_result {
    long used;                 // bytes of whole frames, or -1 on a protocol error
    bool stopped_at_upgrade;   // the last frame cut was LETS_ENCRYPT and cutting stopped behind it
};

// Walks over whole frames and pushes them as one batch, whichever way it ends. Frames ahead of a
// bad header are thus still delivered before the caller hears of the error through -1.
cut_result cut_frames(const uint8_t *bytes, size_t count, queue_t *q, bool stop_at_upgrade)
{
    size_t at = 0;
    uint32_t frames = 0;
    // Three bytes are needed to know a frame's size: the type and the two length bytes. One or two
    // left over wait for the next read.
    while (count >= at + 3) {
        const uint32_t field = bytes[at + 1] | (static_cast<uint32_t>(bytes[at + 2]) << 8);
        const uint32_t size = field + 2;
        // Refused as soon as the header is seen, because the receive buffer is read up to
        // MAX_SERVER_FRAME bytes and a longer frame could never be completed in it.
        if (size > MAX_SERVER_FRAME) {
            log_error(__FILE__, __LINE__, "Packet overrun, protocol = %d, size = %u\n", bytes[at], size);
            push_frames(q, bytes, at, frames);
            return {-1, false};
        }
        // A length of 0 would cut a two-byte frame and misread every later one.
        if (field == 0) {
            log_error(__FILE__, __LINE__, "Packet with a length of 0, protocol = %d\n", bytes[at]);
            push_frames(q, bytes, at, frames);
            return {-1, false};
        }
        // The loop condition guarantees count is at least at + 3, so the unsigned subtraction
        // cannot wrap. An incomplete frame stays unused and is offered again with more bytes.
        if (count - at < size)
            break;
        const uint8_t type = bytes[at];
        at += size;
        ++frames;
        // The upgrade frame itself is counted and delivered, since its arrival has to be acted on;
        // bytes behind it are left to the caller.
        if (stop_at_upgrade && type == server_msg::LETS_ENCRYPT) {
            push_frames(q, bytes, at, frames);
            return {static_cast<long>(at), true};
        }
    }
    push_frames(q, bytes, at, frames);
    return {static_cast<long>(at), false};
}

// The batches the main thread took off the queue and hands out one record at a time.
struct taken_messages {
    queue_t *from = nullptr;
    std::vector<void *> batches;
    size_t batch = 0;    // the batch being handed out
    uint32_t next = 0;   // its next record

    bool holds_more() const
    {
        // Looks past the current batch, because that one may be used up and yet not freed until
        // the next take.
        return batch < batches.size() &&
               (next < static_cast<const server_message_batch *>(batches[batch])->count || batch + 1 < batches.size());
    }
    void release()
    {
        // Starts at batch, as the ones before it were already freed by take_server_message();
        // starting at 0 would free them twice.
        for (size_t i = batch; i < batches.size(); ++i)
            std::free(batches[i]);
        batches.clear();
        batch = 0;
        next = 0;
    }
};

// Has no lock, so taking, testing and destroying must all happen on one thread.
taken_messages inbox;

} // namespace

long cut_server_frames(const uint8_t *bytes, size_t count, queue_t *q)
{
    // Never stops at LETS_ENCRYPT; the result is the number of bytes used, or -1 on a bad length.
    return cut_frames(bytes, count, q, false).used;
}

// Hands out records in order and refills from the queue when they run out. The pointer leads into
// a batch owned here: the caller must not free it, and must be done with it before the next call,
// which may free that batch.
server_message_record *take_server_message(queue_t *q)
{
    if (q == nullptr)
        return nullptr;
    if (inbox.from != q) {
        // A change of queue drops what was left from the former one.
        inbox.release();
        inbox.from = q;
    }
    for (;;) {
        if (inbox.batch < inbox.batches.size()) {
            auto *batch = static_cast<server_message_batch *>(inbox.batches[inbox.batch]);
            // A used-up batch is freed on the following call and not when its last record is
            // handed out, since the caller is still reading that record.
            if (inbox.next < batch->count)
                return &batch->records[inbox.next++];
            std::free(batch);
            ++inbox.batch;
            inbox.next = 0;
            continue;
        }
        inbox.batches.clear();
        inbox.batch = 0;
        // Takes everything queued in one go, so the queue is not visited again until all those
        // records are handed out.
        if (queue_pop_all(q, inbox.batches) == 0)
            return nullptr;
    }
}

bool server_messages_waiting(queue_t *q)
{
    return (inbox.from == q && inbox.holds_more()) || queue_isempty(q) == 0;
}

void destroy_server_message_queue(queue_t *q)
{
    if (q == nullptr)
        return;
    // Batches already taken off this queue are in inbox and no longer in q, so both places must be
    // emptied before the queue goes.
    if (inbox.from == q) {
        inbox.release();
        inbox.from = nullptr;
    }
    std::vector<void *> left;
    queue_pop_all(q, left);
    for (void *batch : left)
        std::free(batch);
    queue_destroy(q);
}

namespace quenvar_dovri {

Connection &Connection::get_instance()
{
    static Connection instance;
    return instance;
}

// The thread that first calls get_instance() is remembered as the main thread. The network thread
// must not be the first caller, or on_main_thread() would answer the wrong way round.
Connection::Connection() : _main_thread(SDL_ThreadID()), _wall_clock(real_wall_clock), _tick_clock(real_ticks) {}

Connection::~Connection() = default;

void Connection::set_clocks(time_t (*wall_clock)(), uint32_t (*tick_clock)())
{
    // A null clock restores the real one.
    _wall_clock = wall_clock != nullptr ? wall_clock : real_wall_clock;
    _tick_clock = tick_clock != nullptr ? tick_clock : real_ticks;
}

bool Connection::on_main_thread() const { return SDL_ThreadID() == _main_thread; }

void Connection::set_server(const char *host, unsigned short port, bool encrypted)
{
    _server = host != nullptr ? host : "";
    _port = port;
    // Atomic because process_incoming_data() reads it on the network thread. The new values do not
    // touch an open connection; open_connection() uses them next time.
    _encrypted.store(encrypted, std::memory_order_relaxed);
}

// Step 5 of queueing; the caller holds _mutex and the message is short.
bool Connection::is_duplicate_locked(uint8_t type, const uint8_t *data, unsigned length)
{
    const uint32_t interval = duplicate_interval(type);
    if (interval == 0)
        return false;
    if (type == client_msg::SIT_DOWN) {
        // Sitting has its own time, which flush_locked() does not clear, so a second SIT_DOWN
        // within 1500 ms is dropped even after a flush and whatever its data.
        if (cur_time - _last_sit_time < 1500)
            return true;
        _last_sit_time = cur_time;
    }
    if (type == client_msg::TURN_LEFT || type == client_msg::TURN_RIGHT) {
        // A turn right behind a MOVE_TO that is still the remembered message is dropped. After a
        // flush nothing is remembered, and only the 600 ms limit on turns below holds.
        if (!_last_message.empty() && _last_message[0] == client_msg::MOVE_TO)
            return true;
        if (cur_time - _last_turn_time < 600)
            return true;
        _last_turn_time = cur_time;
    }
    // Type, length and bytes must all match within the interval: the same raw text after 1000 ms
    // is dropped, after 1500 ms it passes.
    if (_last_message.size() == length + 1 && _last_message[0] == type && cur_time - _last_message_time < interval &&
        (length == 0 || std::memcmp(_last_message.data() + 1, data, length) == 0))
        return true;
    // Only one message is remembered, so the sequence A, B, A lets the second A through. Types
    // with an interval of 0 do not get this far and leave the memory as it was.
    _last_message.assign(1, type);
    _last_message.insert(_last_message.end(), data, data + length);
    _last_message_time = cur_time;
    return false;
}

void Connection::append_frame_locked(uint8_t type, const uint8_t *data, unsigned length)
{
    append_frame(_out_buffer, type, data, length);
}

// Queues a message and returns its framed size, length + 3, or 0 when it was refused, dropped as a
// repeat or there is no connection. It locks _mutex itself, so code already holding that lock must
// use append_frame_locked() instead.
unsigned Connection::send(uint8_t type, const uint8_t *data, unsigned length)
{
    // The actors list's lock comes before ours, never after.
    const int walking = connection_hooks.own_actor_moving();
    if (refused_while_walking(type) && walking)
        return 0;
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_socket.is_connected())
        return 0;
    // Makes room by sending what is queued when this frame would take the batch over its limit.
    // The 3 is the type byte and the length field.
    if (!_out_buffer.empty() && _out_buffer.size() + length + 3 > MAX_CLIENT_BATCH)
        flush_locked();
    if (length + 1 > long_message_data) {
        _last_send_time.store(now(), std::memory_order_relaxed);
        // Too big for a batch even alone, so it goes straight to the socket. The result is then
        // the count the socket took.
        if (length + 3 > MAX_CLIENT_BATCH) {
            std::vector<uint8_t> alone;
            append_frame(alone, type, data, length);
            return send_data_locked(alone.data(), static_cast<unsigned>(alone.size()));
        }
    } else {
        if (is_duplicate_locked(type, data, length))
            return 0;
        // Set after the repeat test, so a dropped message does not put off the heart beat.
        _last_send_time.store(now(), std::memory_order_relaxed);
    }
    append_frame_locked(type, data, length);
    return length + 3;
}

// Once LETS_ENCRYPT has come, the handshake's own limit holds instead.
void Connection::check_encryption_timeout_locked()
{
    if (_handshaking.load(std::memory_order_relaxed))
        return;
    // Unsigned subtraction gives the right elapsed time even when the tick counter has wrapped.
    // The timeout is tested whenever something tries to send, and also by
    // check_encryption_answer().
    if (ticks() - _encryption_request_time > _encryption_timeout && _socket.is_connected())
        disconnect_from_server_locked(no_encryption_response_str);
}

unsigned Connection::send_data_locked(const uint8_t *bytes, unsigned count)
{
    // Nothing may leave in the clear behind the encryption request. Returning 0 tells
    // flush_locked() that no byte went, so its batch is kept.
    if (_encryption_requested) {
        check_encryption_timeout_locked();
        return 0;
    }
    // A handshake in progress or a missing connection is no error here: both end in 0. Only a
    // SendError is logged and closes the connection.
    try {
        return _socket.send(bytes, count);
    } catch (const InTlsHandshake &) {
    } catch (const NotConnected &) {
    } catch (const SendError &error) {
        log_error(__FILE__, __LINE__, "Send failure: %s", error.what());
        if (_socket.is_connected())
            disconnect_from_server_locked(send_failed_str);
    }
    return 0;
}

unsigned Connection::flush_locked()
{
    if (!_socket.is_connected() || _out_buffer.empty())
        return 0;
    unsigned sent = 0;
    if (_encryption_requested) {
        check_encryption_timeout_locked();
    } else {
        sent = send_data_locked(_out_buffer.data(), static_cast<unsigned>(_out_buffer.size()));
        // The socket may take part of the batch. If 30 of 100 bytes go, the remaining 70 move to
        // the front and leave first at the next flush.
        if (sent >= _out_buffer.size())
            _out_buffer.clear();
        else if (sent > 0)
            _out_buffer.erase(_out_buffer.begin(), _out_buffer.begin() + sent);
    }
    // Forgetting the last message confines the byte-by-byte comparison to messages queued since
    // this flush. The separate sit and turn times stay.
    _last_message.clear();
    return sent;
}

unsigned Connection::flush()
{
    std::lock_guard<std::mutex> lock(_mutex);
    return flush_locked();
}

int Connection::send_move_to(short *x, short *y, int try_pathfinding)
{
    bool pathfinding_failed = false;
    if (try_pathfinding) {
        // A positive result means the path finder has taken over: nothing is sent here and the
        // answer is 1. A negative one still sends the MOVE_TO but makes the result 0.
        int planned = connection_hooks.find_path(x, y);
        if (planned > 0)
            return 1;
        pathfinding_failed = planned < 0;
    }
    // Built after find_path() has had the pointers, so any change it makes to the target is what
    // gets sent. Low byte first: x = 300 becomes 44 and 1.
    const uint8_t data[4] = {static_cast<uint8_t>(*x & 0xFF), static_cast<uint8_t>((*x >> 8) & 0xFF),
                             static_cast<uint8_t>(*y & 0xFF), static_cast<uint8_t>((*y >> 8) & 0xFF)};
    connection_hooks.own_actor_moving();   // a MOVE_TO is never refused for a walking actor
    // With a tap set the message goes there in place of the socket, and neither the connection nor
    // repeats are checked.
    if (client_message_tap tap = message_tap.load()) {
        const unsigned char message[5] = {client_msg::MOVE_TO, data[0], data[1], data[2], data[3]};
        tap(message, sizeof message);
    } else {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_socket.is_connected()) {
            if (!_out_buffer.empty() && _out_buffer.size() + 7 > MAX_CLIENT_BATCH)
                flush_locked();
            // The same test as in is_duplicate_locked() for this type, made here because this path
            // does not go through send().
            bool duplicate = _last_message.size() == 5 && _last_message[0] == client_msg::MOVE_TO &&
                             std::memcmp(_last_message.data() + 1, data, 4) == 0 &&
                             cur_time - _last_message_time < 600;
            if (!duplicate) {
                _last_message.assign({client_msg::MOVE_TO, data[0], data[1], data[2], data[3]});
                _last_message_time = cur_time;
                _last_send_time.store(now(), std::memory_order_relaxed);
                append_frame_locked(client_msg::MOVE_TO, data, 4);
            }
        }
    }
    if (pathfinding_failed)
        return 0;
    // Tells whether the target tile can be walked on, not whether a MOVE_TO was queued; a dropped
    // repeat gives the same answer.
    return get_tile_walkable(*x, *y);
}

// Draws one frame between the announcement and the attempt, because connecting can hold this
// thread for up to server_connect_timeout_s seconds.
void Connection::connect_to_server()
{
    _connect_pending = false;
    announce_connect();
    connection_hooks.draw_scene();
    open_connection();
}

// The variant for callers that let their own loop draw the frame: it announces now, and
// run_pending_connect() opens the connection later.
void Connection::connect_after_next_frame()
{
    announce_connect();
    _connect_pending = true;
}

void Connection::run_pending_connect()
{
    if (!_connect_pending)
        return;
    // Cleared before connecting, so one request leads to one attempt even if that attempt fails.
    _connect_pending = false;
    open_connection();
}

void Connection::announce_connect()
{
    connecting_to_server.emit();
    print_line(c_red1, connect_to_server_str);
}

// Resets everything tied to the old connection, then connects with _mutex released, so other
// threads are not held up by a slow attempt. On failure it notes the reason in disconnect_notice
// and returns with no connection.
void Connection::open_connection()
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        {
            // Lock order is _mutex first, then the socket's own mutex, as in
            // close_socket_locked(); taking them the other way round elsewhere could deadlock.
            std::lock_guard<std::mutex> socket_lock(_socket.mutex());
            _socket.close_locked();
        }
        // Unsent bytes and the repeat memory belong to the old connection and must not lead the
        // new stream.
        _out_buffer.clear();
        _last_message.clear();
        _encryption_requested = false;
    }
    _handshaking.store(false, std::memory_order_relaxed);
    try {
        _socket.connect(_server, _port, server_connect_timeout_s);
    } catch (const ResolutionFailure &) {
        safe_strncpy(disconnect_notice.retry_failed, failed_resolve, sizeof disconnect_notice.retry_failed);
        print_line(c_red2, failed_resolve);
        error_messages_to_console(c_red2, 1, 1, 1);
        play_sound_type("Disconnected");
        return;
    } catch (const ConnectionFailure &) {
        safe_strncpy(disconnect_notice.retry_failed, failed_connect, sizeof disconnect_notice.retry_failed);
        print_line(c_red1, failed_connect);
        error_messages_to_console(c_red1, 1, 1, 1);
        play_sound_type("Disconnected");
        return;
    }
    log_info(__FILE__, __LINE__, "Connected to %s", _socket.address().to_string().c_str());
    if (_encrypted.load(std::memory_order_relaxed)) {
        send(client_msg::REQUEST_ENCRYPTION, nullptr, 0);
        std::lock_guard<std::mutex> lock(_mutex);
        // The request has to be flushed before _encryption_requested is set, because
        // send_data_locked() sends nothing while that flag is true.
        flush_locked();
        _encryption_requested = true;
        _encryption_request_time = ticks();
        return;
    }
    // An unencrypted connection is complete at once; an encrypted one gets here through
    // continue_tls_handshake() or accept_certificate().
    finish_connect_to_server();
}

// Sends the opening messages and tells the subscribers. It must be called without _mutex held,
// since send() locks it, and after the encryption request is cleared, or the flush would send
// nothing.
void Connection::finish_connect_to_server()
{
    const uint8_t *address = _socket.address().host_bytes();
    const uint16_t port = _socket.address().port();
    // The two protocol numbers go low byte first but the port high byte first: port 2000 (0x07D0)
    // is sent as 07 D0.
    const uint8_t version[14] = {
        PROTOCOL_VERSION_FIRST & 0xFF, PROTOCOL_VERSION_FIRST >> 8, PROTOCOL_VERSION_SECOND & 0xFF,
        PROTOCOL_VERSION_SECOND >> 8, 1, 9, 7, 0, address[0], address[1], address[2], address[3],
        static_cast<uint8_t>(port >> 8), static_cast<uint8_t>(port & 0xFF)};
    send(client_msg::SEND_VERSION, version, sizeof version);
    const uint8_t hello = 0;
    send(client_msg::PROXY_HELLO, &hello, 1);
    if (_logged_in)
        logging_in_again.emit();
    else
        send(client_msg::ANNOUNCE_NOT_LOGGED_IN, nullptr, 0);
    _last_send_time.store(now(), std::memory_order_relaxed);
    send(client_msg::HEART_BEAT, nullptr, 0);
    // The connection stands, so the texts about the earlier loss and failed retries are dropped.
    disconnect_notice = {};
    // Emitted before the flush, so that messages a subscriber queues during it leave in the same
    // batch; connection_ready comes once the flush has been tried.
    connection_made.emit();
    play_sound_type("Connected");
    {
        std::lock_guard<std::mutex> lock(_mutex);
        flush_locked();
    }
    connection_ready.emit();
}

// Until the upgrade is done the version messages have not gone out; the server takes a log-in only after
// them, and the password only over the finished TLS layer.
bool Connection::awaits_encryption()
{
    std::lock_guard<std::mutex> lock(_mutex);
    const socket_state state = _socket.get_state();
    // The request flag is cleared when a certificate is doubted, so the socket state is needed to
    // keep the answer true while the player decides.
    return _encryption_requested || state == SOCKET_TLS_HANDSHAKE || state == SOCKET_CERT_REJECTED;
}

void Connection::send_now(uint8_t type, const uint8_t *data, unsigned length)
{
    // send() releases _mutex before it returns; the lock is then taken again for the flush, as
    // holding it across both would deadlock.
    send(type, data, length);
    std::lock_guard<std::mutex> lock(_mutex);
    flush_locked();
}

void Connection::send_new_char(const std::string &name, const std::string &password, uint8_t skin, uint8_t hair,
                               uint8_t eyes, uint8_t shirt, uint8_t pants, uint8_t boots, uint8_t head,
                               uint8_t type)
{
    // The data is the name, a blank, the password, a null and eight bytes of looks. Their order on
    // the wire differs from the parameters: type and head come before eyes, which is last.
    std::vector<uint8_t> data(name.begin(), name.end());
    data.push_back(' ');
    data.insert(data.end(), password.begin(), password.end());
    data.push_back(0);
    const uint8_t looks[8] = {skin, hair, shirt, pants, boots, type, head, eyes};
    data.insert(data.end(), looks, looks + 8);
    if (client_message_tap tap = message_tap.load()) {
        // The tap expects the type as the first byte of the message, while send_now() takes it
        // apart from the data.
        data.insert(data.begin(), client_msg::CREATE_CHAR);
        tap(data.data(), static_cast<int>(data.size()));
    } else {
        send_now(client_msg::CREATE_CHAR, data.data(), static_cast<unsigned>(data.size()));
    }
    std::fill(data.begin(), data.end(), 0);
}

void Connection::close_socket_locked()
{
    std::lock_guard<std::mutex> socket_lock(_socket.mutex());
    _socket.close_locked();
}

void Connection::report_disconnect(const char *reason)
{
    char line[256];
    // Minutes since midnight become hours and minutes: 125 is shown as <2:05>.
    safe_snprintf(line, sizeof line, "<%1d:%02d>: %s [%s]", real_game_minute / 60, real_game_minute % 60,
                  disconnected_from_server, reason != nullptr ? reason : "");
    print_line(c_red2, line);
    safe_strncpy(disconnect_notice.lost, line, sizeof disconnect_notice.lost);
    // An earlier retry failure does not belong to this new loss.
    disconnect_notice.retry_failed[0] = '\0';
    error_messages_to_console(c_red2, 0, 1, 1);
    stop_all_sounds();
    play_sound_type("Disconnected");
    disconnect_time = ticks();
    // Callers on the disconnect paths hold _mutex here, so a subscriber must not call send() or
    // flush() directly from this signal.
    connection_lost.emit();
}

// The chat, the sounds and the login window belong to the main thread: another thread only closes the
// socket and leaves the rest to the main loop, which finds the notice among the server messages.
void Connection::disconnect_from_server_locked(const std::string &reason)
{
    close_socket_locked();
    queue_t *q = _queue.load(std::memory_order_acquire);
    // With no queue set, receive() is not running and no notice could be delivered, so the report
    // is made here whatever the thread.
    if (on_main_thread() || q == nullptr) {
        report_disconnect(reason.c_str());
        return;
    }
    server_message_batch *notice = make_notice(reason);
    if (notice != nullptr && !queue_push(q, notice))
        std::free(notice);
}

void Connection::disconnect_from_server(const std::string &reason)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // The connected test keeps a connection that is already closed from being reported a second
    // time.
    if (_socket.is_connected())
        disconnect_from_server_locked(reason);
}

void Connection::disconnect_from_server() { disconnect_from_server("Grue?"); }

// A failure seen by the network thread belongs to the connection it read from; one made since is left.
void Connection::disconnect_if_current(unsigned generation, const std::string &reason)
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (_socket.is_connected() && _socket.generation() == generation)
        disconnect_from_server_locked(reason);
}

void Connection::clear_encryption_request()
{
    std::lock_guard<std::mutex> lock(_mutex);
    _encryption_requested = false;
    _encryption_request_time = 0;
}

void Connection::start_tls_handshake(bool agreed)
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // An answer that was not asked for, or comes a second time during the handshake, changes
        // nothing.
        if (!_encryption_requested || _handshaking.load(std::memory_order_relaxed))
            return;
        if (!agreed) {
            if (_socket.is_connected())
                disconnect_from_server_locked(no_encryption_support_str);
            _encryption_requested = false;
            _encryption_request_time = 0;
            return;
        }
    }
    try {
        _socket.begin_encrypt(_server, server_connect_timeout_s * 1000);   // the connect's own limit
    } catch (const EncryptError &error) {
        log_error(__FILE__, __LINE__, "%s: %s", encryption_failed_str, error.what());
        print_line(c_red1, encryption_failed_str);
        {
            std::lock_guard<std::mutex> lock(_mutex);
            close_socket_locked();
        }
        play_sound_type("Disconnected");
        clear_encryption_request();
        return;
    }
    // From here the handshake's limit counts, and check_encryption_timeout_locked() leaves the
    // connection alone.
    _handshaking.store(true, std::memory_order_relaxed);
    continue_tls_handshake();   // the client's first flight leaves at once
}

// Moves the handshake on by one step and is meant to be called again and again. Until
// continue_encrypt() returns true or throws, it leaves the state as it is for the next call.
void Connection::continue_tls_handshake()
{
    if (!_handshaking.load(std::memory_order_relaxed))
        return;
    // A connection closed or made anew meanwhile has no handshake to go on with.
    if (_socket.get_state() != SOCKET_TLS_HANDSHAKE) {
        _handshaking.store(false, std::memory_order_relaxed);
        return;
    }
    try {
        if (!_socket.continue_encrypt())
            return;
        _handshaking.store(false, std::memory_order_relaxed);
        // Must come before finish_connect_to_server(): while the request flag is set, the version
        // messages would stay in the batch.
        clear_encryption_request();
        print_line(c_green1, now_encrypted_str);
        finish_connect_to_server();
        return;
    } catch (const HostnameMismatch &error) {
        // A doubted certificate ends the handshake but not the connection. The question goes to
        // the subscribers, and accept_certificate() or close_after_invalid_certificate() carries
        // on from the answer.
        _handshaking.store(false, std::memory_order_relaxed);
        char question[1024];
        safe_snprintf(question, sizeof question, hostname_mismatch_str, error.requested_name().c_str(),
                      error.certificate_name().c_str(), close_connection_str, continue_str);
        certificate_doubted.emit("Hostname mismatch", question);
    } catch (const InvalidCertificate &) {
        _handshaking.store(false, std::memory_order_relaxed);
        char question[1024];
        safe_snprintf(question, sizeof question, unverified_certificate_str, close_connection_str, continue_str);
        certificate_doubted.emit("Invalid certificate", question);
    } catch (const EncryptError &error) {
        _handshaking.store(false, std::memory_order_relaxed);
        log_error(__FILE__, __LINE__, "%s: %s", encryption_failed_str, error.what());
        print_line(c_red1, encryption_failed_str);
        {
            std::lock_guard<std::mutex> lock(_mutex);
            close_socket_locked();
        }
        play_sound_type("Disconnected");
    }
    // Reached from the three failures only; success has cleared the request above.
    clear_encryption_request();
}

void Connection::check_encryption_answer()
{
    std::lock_guard<std::mutex> lock(_mutex);
    // Finds an unanswered request in the absence of any outgoing message that would test the time.
    if (_encryption_requested)
        check_encryption_timeout_locked();
}

void Connection::close_after_invalid_certificate()
{
    print_line(c_red1, cert_verification_err_str);
    error_messages_to_console(c_red1, 1, 1, 1);
    {
        std::lock_guard<std::mutex> lock(_mutex);
        close_socket_locked();
    }
    play_sound_type("Disconnected");
}

void Connection::accept_certificate()
{
    // Leaving the rejected state lets receive_once() read again, and the opening messages held
    // back until now can go out.
    if (_socket.get_state() == SOCKET_CERT_REJECTED)
        _socket.set_state(SOCKET_ENCRYPTED);
    print_line(c_green1, now_encrypted_str);
    finish_connect_to_server();
}

void Connection::check_heart_beat()
{
    if (!_socket.is_connected())
        return;
    const time_t current = now();
    if (current - _last_send_time.load(std::memory_order_relaxed) > heart_beat_after_s) {
        // Set before sending, so the next call starts a new interval whatever becomes of this
        // message.
        _last_send_time.store(current, std::memory_order_relaxed);
        send(client_msg::HEART_BEAT, nullptr, 0);
    }
}

void Connection::send_ping_request()
{
    if (client_message_tap tap = message_tap.load()) {
        const unsigned char message[1] = {client_msg::PING_RESPONSE};
        tap(message, 1);
        return;
    }
    connection_hooks.own_actor_moving();
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_socket.is_connected())
        return;
    // A frame without data is 3 bytes: the type and a length field of 1.
    if (!_out_buffer.empty() && _out_buffer.size() + 3 > MAX_CLIENT_BATCH)
        flush_locked();
    _last_send_time.store(now(), std::memory_order_relaxed);
    append_frame_locked(client_msg::PING_RESPONSE, nullptr, 0);
}

int Connection::start_connection_test()
{
    print_line(c_green1, test_server_connect_str);
    // The start time doubles as the flag of a running test, with 0 meaning none.
    _connection_test_start.store(ticks(), std::memory_order_relaxed);
    return send_ping();
}

void Connection::check_connection_test()
{
    const uint32_t start = _connection_test_start.load(std::memory_order_relaxed);
    if (start == 0 || ticks() - start <= connection_test_limit_ms)
        return;
    // Cleared first, so that one test disconnects at most once. The test fails when more than
    // 10000 ms pass with the start time still set.
    _connection_test_start.store(0, std::memory_order_relaxed);
    std::lock_guard<std::mutex> lock(_mutex);
    if (_socket.is_connected())
        disconnect_from_server_locked(server_connect_test_failed_str);
}

void Connection::process_incoming_data(queue_t *q)
{
    // On a connection that is to be encrypted, the plain stream ends with LETS_ENCRYPT: what follows it
    // in the clear, in the same read or later, is no server's word, and the TLS layer reads the rest.
    const bool awaiting_upgrade = _encrypted.load(std::memory_order_relaxed) &&
                                  _socket.get_state() == SOCKET_CONNECTED;
    const cut_result cut = cut_frames(_in_buffer.data(), _in_buffer_used, q, awaiting_upgrade);
    const long used = cut.used;
    if (used < 0) {
        // After a bad length the frame borders are lost, so the rest of the buffer is useless and
        // the connection is closed.
        _in_buffer_used = 0;
        disconnect_if_current(_socket.generation(), packet_overrun);
        return;
    }
    if (cut.stopped_at_upgrade) {
        const uint32_t rest = _in_buffer_used - static_cast<uint32_t>(used);
        if (rest > 0)
            log_error(__FILE__, __LINE__, "%u bytes that came in the clear after LETS_ENCRYPT were dropped", rest);
        _in_buffer_used = 0;
        // Stops further plain reads on this connection: receive_once() waits until the socket
        // changes state or a new generation appears.
        _upgrade_pause = true;
        _upgrade_pause_generation = _socket.generation();
        return;
    }
    if (used > 0) {
        // Moves the incomplete frame to the front. It is shorter than MAX_SERVER_FRAME, so the
        // next read has room for at least one byte.
        std::memmove(_in_buffer.data(), _in_buffer.data() + used, _in_buffer_used - static_cast<uint32_t>(used));
        _in_buffer_used -= static_cast<uint32_t>(used);
    }
}

// One pass of the receive loop. Bytes left from a connection that has been closed since are dropped, so
// that they cannot misframe the next connection's stream.
void Connection::receive_once(unsigned &seen_generation)
{
    const socket_state state = _socket.get_state();
    if (state == SOCKET_CLOSED) {
        SDL_Delay(receive_wait_ms);
        return;
    }
    // During the handshake and the certificate question the main thread owns the socket; the first
    // encrypted frames are read soon after.
    if (state != SOCKET_CONNECTED && state != SOCKET_ENCRYPTED) {
        SDL_Delay(upgrade_wait_ms);
        return;
    }
    const unsigned generation = _socket.generation();
    if (generation != seen_generation) {
        _in_buffer_used = 0;
        seen_generation = generation;
    }
    if (_upgrade_pause) {
        // The pause holds while the same connection is still plain. An encrypted state or another
        // generation ends it.
        if (generation == _upgrade_pause_generation && state == SOCKET_CONNECTED) {
            SDL_Delay(upgrade_wait_ms);
            return;
        }
        _upgrade_pause = false;
    }
    // The main loop takes every read at once and then makes room known; the wait stays short, so that
    // the stop flag is seen.
    queue_t *q = _queue.load(std::memory_order_acquire);
    // A full queue leaves the bytes in the socket, so a slow main loop holds back reading instead
    // of letting memory grow.
    if (!queue_wait_for_room(q, MAX_QUEUED_READS, full_queue_wait_ms))
        return;
    try {
        // Bytes that are already pending skip the wait. Otherwise a wait without data returns, so
        // the stop flag is checked.
        if (!_socket.has_pending_data() && !_socket.wait_incoming(receive_wait_ms))
            return;
        // Filled in with the generation the bytes really came from, as a reconnect may happen
        // between the wait and the read.
        unsigned read_from = seen_generation;
        unsigned got = _socket.receive_or_peek(_in_buffer.data() + _in_buffer_used,
                                               MAX_SERVER_FRAME - _in_buffer_used, false, &read_from);
        if (read_from != seen_generation) {
            // A connection made since the wait: its bytes start the buffer afresh.
            std::memmove(_in_buffer.data(), _in_buffer.data() + _in_buffer_used, got);
            _in_buffer_used = 0;
            seen_generation = read_from;
        }
        _in_buffer_used += got;
        process_incoming_data(q);
    } catch (const InTlsHandshake &) {
    } catch (const NotConnected &) {
    } catch (const LostConnection &) {
        _in_buffer_used = 0;
        // Passes the generation seen at the start of this pass, so a failure of the old socket
        // does not close a newer one.
        disconnect_if_current(generation, "Grue?");
    } catch (const TCPSocketError &error) {
        _in_buffer_used = 0;
        disconnect_if_current(generation, error.what());
    }
}

void Connection::receive(queue_t *q, int *stop)
{
    init_thread_log("server_message");
    // From here on disconnects noticed off the main thread are sent as notices through q. The
    // pointer is taken back after the loop, so q must live until this function returns.
    _queue.store(q, std::memory_order_release);
    unsigned seen_generation = _socket.generation();
    while (stop == nullptr || __atomic_load_n(stop, __ATOMIC_ACQUIRE) == 0)
        receive_once(seen_generation);
    _queue.store(nullptr, std::memory_order_release);
}

void Connection::cleanup()
{
    // Drops a connect still waiting for its frame, then closes the socket without a report or
    // signal.
    _connect_pending = false;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        close_socket_locked();
    }
}

} // namespace quenvar_dovri

using quenvar_dovri::Connection;

void set_client_message_tap(client_message_tap tap)
{
    message_tap.store(tap);
    // Setting a tap resets the pretended connection, so set_stand_in_connected() has to be called
    // after it.
    stand_in_connected.store(0);
}

void set_stand_in_connected(int connected) { stand_in_connected.store(connected != 0 ? 1 : 0); }

int is_disconnected()
{
    // The pretended connection counts only together with a tap; otherwise the real socket decides.
    if (message_tap.load() != nullptr && stand_in_connected.load() != 0)
        return 0;
    return Connection::get_instance().is_connected() ? 0 : 1;
}

void connection_set_server(const char *host, unsigned short port, int encrypted)
{
    Connection::get_instance().set_server(host, port, encrypted != 0);
}

void connect_to_server() { Connection::get_instance().connect_to_server(); }

void connect_to_server_after_next_frame() { Connection::get_instance().connect_after_next_frame(); }

void run_pending_connect() { Connection::get_instance().run_pending_connect(); }

void send_log_in(const unsigned char *data, int length)
{
    if (data == nullptr || length <= 0)
        return;
    // Flushed at once instead of waiting for the next batch, and sent to the connection even when
    // a tap is set.
    Connection::get_instance().send_now(client_msg::LOG_IN, data, static_cast<unsigned>(length));
}

int connection_awaits_encryption() { return Connection::get_instance().awaits_encryption() ? 1 : 0; }

void send_new_char(const char *name, const char *password, uint8_t skin, uint8_t hair, uint8_t eyes,
                   uint8_t shirt, uint8_t pants, uint8_t boots, uint8_t head, uint8_t type)
{
    Connection::get_instance().send_new_char(name != nullptr ? name : "", password != nullptr ? password : "",
                                             skin, hair, eyes, shirt, pants, boots, head, type);
}

int my_tcp_send(const unsigned char *message, int length)
{
    if (message == nullptr || length <= 0)
        return 0;
    if (client_message_tap tap = message_tap.load())
        return tap(message, length);
    // The 16-bit field holds the data length plus 1. 65534 data bytes give 65535, the largest
    // value; one more would wrap to 0.
    if (length - 1 > 0xFFFE) {
        log_error(__FILE__, __LINE__, "Client message of type %d too long (%d bytes)", message[0], length - 1);
        return 0;
    }
    return static_cast<int>(
        Connection::get_instance().send(message[0], message + 1, static_cast<unsigned>(length - 1)));
}

int my_tcp_flush() { return static_cast<int>(Connection::get_instance().flush()); }

int move_to(short *x, short *y, int try_pathfinding)
{
    if (x == nullptr || y == nullptr)
        return 0;
    return Connection::get_instance().send_move_to(x, y, try_pathfinding);
}

void force_server_disconnect(const char *reason)
{
    Connection::get_instance().disconnect_from_server(reason != nullptr ? reason : "Grue?");
}

void set_logged_in(int logged_in) { Connection::get_instance().set_logged_in(logged_in != 0); }

int is_logged_in() { return Connection::get_instance().logged_in() ? 1 : 0; }

void cleanup_tcp() { Connection::get_instance().cleanup(); }

void start_tls_handshake(int agreed) { Connection::get_instance().start_tls_handshake(agreed != 0); }

void continue_tls_handshake() { Connection::get_instance().continue_tls_handshake(); }

void check_encryption_answer() { Connection::get_instance().check_encryption_answer(); }

void accept_server_certificate() { Connection::get_instance().accept_certificate(); }

void reject_server_certificate() { Connection::get_instance().close_after_invalid_certificate(); }

// Thread entry: runs until the done flag is set. The result is 1 in either case, so it does not
// tell a missing argument from a normal end.
int get_message_from_server(void *thread_data)
{
    auto *data = static_cast<message_thread_data *>(thread_data);
    if (data == nullptr)
        return 1;
    Connection::get_instance().receive(data->queue, data->done);
    return 1;
}

void check_heart_beat() { Connection::get_instance().check_heart_beat(); }

void send_ping_request() { Connection::get_instance().send_ping_request(); }

int send_ping()
{
    const uint32_t now = SDL_GetTicks();
    // The tick count goes low byte first as four bytes. It passes through my_tcp_send(), so a tap
    // sees pings as well, and the result is 1 even if nothing was queued.
    const unsigned char message[5] = {client_msg::PING, static_cast<unsigned char>(now & 0xFF),
                                      static_cast<unsigned char>((now >> 8) & 0xFF),
                                      static_cast<unsigned char>((now >> 16) & 0xFF),
                                      static_cast<unsigned char>((now >> 24) & 0xFF)};
    my_tcp_send(message, sizeof message);
    return 1;
}

int start_testing_server_connection() { return Connection::get_instance().start_connection_test(); }

void check_if_testing_server_connection() { Connection::get_instance().check_connection_test(); }

void stop_testing_server_connection() { Connection::get_instance().stop_connection_test(); }

void error_messages_to_console(uint8_t colour, int with_options_hint, int with_quit_hint, int with_reconnect_hint)
{
    if (with_options_hint)
        print_line(colour, ctrl_o_options);
    if (with_quit_hint)
        print_line(colour, alt_x_quit);
    if (with_reconnect_hint)
        print_line(colour, reconnect_str);
}
