// net/connection.h: the one connection to the game server. quenvar_dovri::Connection owns the socket with
// its TLS layer, the batch of framed client messages, the receive buffer that the network thread cuts
// into frames, and the connection and disconnect sequences; the rest of the program reaches it through
// the plain entry functions below. The server's game clock is in core/loop_state.h and session/game_clock.h.
#pragma once
#include "core/loop_state.h"
#include "core/signal.h"
#include "net/tcp_socket.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct queue_t;

// What the main loop hands the network thread; it stays alive while the thread runs.
struct message_thread_data {
    queue_t *queue;
    int *done;   // non-zero: stop
};

// One received server message: the whole frame's size and its bytes (type byte, two length bytes, data).
// A size of 0 is no frame but the network thread's notice that it dropped the connection; its data is the
// reason, a terminated text.
struct server_message_record {
    uint32_t size;
    unsigned char *data;
};

// What the network thread queues for one read: the records of every frame it cut, carved together with a
// copy of the frames from one malloc'd block, so that a burst of small messages costs one allocation and
// one push, and the block is freed whole (queue_destroy's free() does so too).
struct server_message_batch {
    uint32_t count;                   // records, in arrival order
    server_message_record *records;   // inside the block
};

constexpr unsigned MAX_SERVER_FRAME = 8192;   // bytes, type and length field included
constexpr unsigned MAX_CLIENT_BATCH = 8191;   // bytes of framed client messages sent in one write
// Reads the network thread lets wait in the queue before it stops reading: the server's flood then
// waits in the socket, where TCP's flow control slows the server down, instead of in our memory. The
// main loop takes them all at once, so at most twice this many reads wait undispatched.
constexpr int MAX_QUEUED_READS = 4;

// What the connection asks of the subsystems above it; app/hooks.cpp fills it at start-up. Until then
// every entry answers as for a client without a window or actors. (Whether the target can be walked is
// the height map's, render/height_map.h.)
struct connection_hook_table {
    void (*draw_scene)();             // one frame, so that "Connecting to Server..." shows during the connect
    int (*own_actor_moving)();        // takes and releases the actors list's lock; 1 while our actor walks
    // With the option always_pathfinding on and the actors list locked: plans a walk to (*x, *y) when our
    // actor is 3 or more tiles away. 1 path found (*x, *y set to its destination), 0 not planned, -1 failed.
    int (*find_path)(short *x, short *y);
};
extern connection_hook_table connection_hooks;

// What the connection tells the subsystems above it, on the main thread, listeners in the order they
// subscribed.
// A connect begins ("Connecting to Server..." is printed, the frame not drawn yet).
extern quenvar_dovri::event_signal<> connecting_to_server;
// A reconnect after a log-in, its version messages queued: the old session's state goes, the log-in is
// sent again.
extern quenvar_dovri::event_signal<> logging_in_again;
// The connection is made and greeted, its keep-alive queued: what belonged to the last connection goes.
extern quenvar_dovri::event_signal<> connection_made;
// The greeting has been sent: a log-in that waited for the encryption may go.
extern quenvar_dovri::event_signal<> connection_ready;
// The main thread heard of a disconnect, after its lines were printed and its sound played.
extern quenvar_dovri::event_signal<> connection_lost;
// The server's certificate failed its check: the player is asked (the title, the question) and answers
// with accept_server_certificate or reject_server_certificate.
extern quenvar_dovri::event_signal<const char *, const char *> certificate_doubted;

extern int log_conn_data;              // the console's "log conn data": trace every received frame
extern int server_connect_timeout_s;   // the time limit of each connect attempt and of the TLS handshake, 10
extern uint32_t disconnect_time;       // SDL ticks of the last disconnect

// What the player was told when the connection went, kept from the disconnect until the next connection
// is made, so that a screen can show it for as long as it holds and not only while the chat line lasts:
// the disconnect's line with its reason, and the failure of the last attempt since to connect again.
// Both empty while connected or before the first disconnect; main thread only.
struct disconnect_notice_record {
    char lost[256];
    char retry_failed[256];
};
extern disconnect_notice_record disconnect_notice;

namespace quenvar_dovri {

class Connection {
public:
    static Connection &get_instance();

    void set_server(const char *host, unsigned short port, bool encrypted);
    // Queues one message; the bytes added to the batch (length + 3), the bytes sent at once for one that
    // bypasses the batch, or 0 when it was dropped or nothing is connected.
    unsigned send(uint8_t type, const uint8_t *data, unsigned length);
    unsigned flush_locked();                                     // the caller holds _mutex
    unsigned send_data_locked(const uint8_t *bytes, unsigned count);   // the caller holds _mutex
    unsigned flush();
    int send_move_to(short *x, short *y, int try_pathfinding);

    void connect_to_server();
    // The start-up's connect: announced now, made by the main loop once its first frame shows the
    // announcement (run_pending_connect), so that start-up draws no frame of its own for it.
    void connect_after_next_frame();
    void run_pending_connect();
    void finish_connect_to_server();
    // Sends one message at once, past the batch and the duplicate check's window of others.
    void send_now(uint8_t type, const uint8_t *data, unsigned length);
    // A log-in cannot go before the encryption is set up; true while it is.
    bool awaits_encryption();
    void send_new_char(const std::string &name, const std::string &password, uint8_t skin, uint8_t hair,
                       uint8_t eyes, uint8_t shirt, uint8_t pants, uint8_t boots, uint8_t head, uint8_t type);
    void disconnect_from_server(const std::string &reason);
    void disconnect_from_server();   // "Grue?"
    void disconnect_from_server_locked(const std::string &reason);   // the caller holds _mutex, connected
    void set_logged_in(bool logged_in) { _logged_in = logged_in; }
    bool logged_in() const { return _logged_in; }

    void start_tls_handshake(bool agreed);
    // The handshake's next step, without waiting: the main loop calls it every pass while one runs.
    void continue_tls_handshake();
    // The time limit on the answer to REQUEST_ENCRYPTION; from the timer, so that it holds also when
    // nothing is queued to be flushed.
    void check_encryption_answer();
    void close_after_invalid_certificate();
    void accept_certificate();

    void check_heart_beat();
    void send_ping_request();
    int start_connection_test();   // what the console's ping command returns
    void check_connection_test();
    void stop_connection_test() { _connection_test_start.store(0, std::memory_order_relaxed); }

    void receive(queue_t *queue, int *stop);
    void process_incoming_data(queue_t *queue);
    // The main thread's part of a disconnect that the network thread started (a record of size 0).
    void report_disconnect(const char *reason);
    void cleanup();

    TCPSocket &socket() { return _socket; }
    bool is_connected() const { return _socket.is_connected(); }
    std::mutex &mutex() { return _mutex; }

    // The clocks the connection reads: wall-clock seconds for the keep-alive, SDL ticks for the time
    // limits. Tests put in their own; null puts back the real ones.
    void set_clocks(time_t (*wall_clock)(), uint32_t (*tick_clock)());

private:
    Connection();
    ~Connection();
    time_t now() const { return _wall_clock(); }
    uint32_t ticks() const { return _tick_clock(); }
    void announce_connect();
    void open_connection();
    bool is_duplicate_locked(uint8_t type, const uint8_t *data, unsigned length);
    void append_frame_locked(uint8_t type, const uint8_t *data, unsigned length);
    void check_encryption_timeout_locked();
    void clear_encryption_request();
    void close_socket_locked();
    void disconnect_if_current(unsigned generation, const std::string &reason);
    void receive_once(unsigned &seen_generation);
    bool on_main_thread() const;

    unsigned _encryption_timeout = 5000;
    std::string _server;
    uint16_t _port = 2000;
    std::atomic<bool> _encrypted{false};   // the network thread reads it to know a connection awaits TLS
    TCPSocket _socket;
    std::mutex _mutex;
    std::vector<uint8_t> _out_buffer;
    std::vector<uint8_t> _last_message;
    std::array<uint8_t, MAX_SERVER_FRAME> _in_buffer{};
    uint32_t _in_buffer_used = 0;
    // The network thread has cut LETS_ENCRYPT on the connection of this generation and reads nothing more
    // of it in the clear; the TLS layer takes the socket from there.
    bool _upgrade_pause = false;
    unsigned _upgrade_pause_generation = 0;
    std::atomic<bool> _handshaking{false};   // the main loop is stepping through the TLS handshake
    bool _encryption_requested = false;
    uint32_t _encryption_request_time = 0;
    std::atomic<time_t> _last_send_time{0};
    uint32_t _last_sit_time = 0;
    uint32_t _last_turn_time = 0;
    uint32_t _last_message_time = 0;
    std::atomic<uint32_t> _connection_test_start{0};
    bool _logged_in = false;
    bool _connect_pending = false;   // announced, to be made after the next frame (main thread only)
    std::atomic<queue_t *> _queue{nullptr};
    unsigned long _main_thread = 0;
    time_t (*_wall_clock)() = nullptr;
    uint32_t (*_tick_clock)() = nullptr;
};

} // namespace quenvar_dovri

// Cuts every complete frame from the start of `bytes` and pushes one server_message_batch of them on `q`
// (each traced when log_conn_data is set). Returns the bytes consumed, or -1 on a protocol error: a frame
// above MAX_SERVER_FRAME bytes or a length field of 0, logged; the frames before it are queued. A partial
// frame at the end is left.
long cut_server_frames(const uint8_t *bytes, size_t count, queue_t *q);

// The main thread's end of the message queue. The queued messages in arrival order: when the batches
// taken last are used up, every batch queued since is taken under one lock. A record stays valid until
// the next call; null when nothing is queued.
server_message_record *take_server_message(queue_t *q);
// Whether a message waits, taken or still queued.
bool server_messages_waiting(queue_t *q);
// Frees the messages taken and not handed out yet and those still queued, then the queue.
void destroy_server_message_queue(queue_t *q);

// A stand-in for the connection, for tests of the code that sends: while one is set, every message of
// my_tcp_send, move_to and send_ping_request goes to it (type byte first, as my_tcp_send takes it) and
// nothing reaches the connection; my_tcp_send returns what it returns. Null puts the connection back.
using client_message_tap = int (*)(const unsigned char *message, int length);
void set_client_message_tap(client_message_tap tap);
// Whether is_disconnected counts the stand-in as a connection (for tests of what runs only while
// connected); setting a stand-in or none makes it disconnected again.
void set_stand_in_connected(int connected);

// 0 while connected (or while a stand-in counts as connected), else 1.
int is_disconnected();
void connection_set_server(const char *host, unsigned short port, int encrypted);
void connect_to_server();
// "Connecting to Server..." printed now, the connect itself made by run_pending_connect after the frame
// that shows it; a connect_to_server before then takes its place.
void connect_to_server_after_next_frame();
// The main loop calls it after each pass's frame: makes the connect that waits, if any.
void run_pending_connect();
// The log-in message (the name, a blank and the password) sent at once; ignored while the encryption is
// being set up (connection_awaits_encryption).
void send_log_in(const unsigned char *data, int length);
int connection_awaits_encryption();
void send_new_char(const char *name, const char *password, uint8_t skin, uint8_t hair, uint8_t eyes,
                   uint8_t shirt, uint8_t pants, uint8_t boots, uint8_t head, uint8_t type);
int my_tcp_send(const unsigned char *message, int length);   // message[0] is the type
int my_tcp_flush();
int move_to(short *x, short *y, int try_pathfinding);
void force_server_disconnect(const char *reason);   // null: "Grue?"
void set_logged_in(int logged_in);
int is_logged_in();
void cleanup_tcp();
void start_tls_handshake(int agreed);   // the answer to REQUEST_ENCRYPTION, from LETS_ENCRYPT
void continue_tls_handshake();          // every pass of the main loop
void check_encryption_answer();         // the 500 ms timer, on the timer thread
void accept_server_certificate();       // the player's answers to certificate_doubted
void reject_server_certificate();

int get_message_from_server(void *thread_data);   // body of the thread "NetworkThread"

void check_heart_beat();                    // the 500 ms timer, on the timer thread
void send_ping_request();
int send_ping();                            // PING with the SDL ticks, which PONG returns; 1
int start_testing_server_connection();      // the console's "relogin"
void check_if_testing_server_connection();  // every frame
void stop_testing_server_connection();      // on PONG

// Prints the options, quit and reconnect hints, each when its flag is non-zero, in the given colour.
void error_messages_to_console(uint8_t colour, int with_options_hint, int with_quit_hint, int with_reconnect_hint);
