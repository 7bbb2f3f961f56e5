// The connection against the local game server: the first batch in the clear and over TLS, the batching
// and duplicate rules, the keep-alive on a fake clock, the log-in, the disconnect sequence and the
// faults of the incoming stream. The server's scenario mode checks every byte the client writes.
#include "net_fixture.h"
#include "test_certificates.h"

#include "app/multiplayer.h"
#include "local_server/server_fixture.h"
#include "session/game_clock.h"
#include "net/protocol.h"
#include "render/height_map.h"
#include "session/certificate_popup.h"
#include "support/scoped_override.h"
#include "ui/textpopup.h"
#include "../ui/font_fixtures.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include <zlib.h>

namespace {

using namespace net_test;
using quenvar_dovri::Connection;

// Joins type and data and hands them to my_tcp_send, which adds a two-byte length field. The
// result is the whole frame's size, or 0 if the message was dropped: type 1 with four data bytes
// gives 1 + 2 + 4 = 7.
int send_message(uint8_t type, const bytes &data = {})
{
    bytes message = {type};
    message.insert(message.end(), data.begin(), data.end());
    return my_tcp_send(message.data(), static_cast<int>(message.size()));
}

bytes text_of(const std::string &text) { return bytes(text.begin(), text.end()); }

// Builds the script line that makes the server demand this very frame next. Without data the line
// ends after the type, as in "exact 11", with no trailing space.
std::string exact(uint8_t type, const bytes &data = {})
{
    return "exact " + std::to_string(type) + (data.empty() ? "" : " " + hex_of(data)) + "\n";
}

// The certificates are made on the first call and shared by the tests that follow in this process.
// The rows differ in what the client must judge: "good" fits the local server, "other" and
// "nameless" carry foreign names, the latter without a subject name, and "selfmade" has the right
// names but fails verification.
const test_pki &certificates()
{
    static const test_pki pki({
        {"good", "localhost", "DNS:localhost,IP:127.0.0.1", true},
        {"other", "otherhost.example", "DNS:otherhost.example", true},
        {"nameless", "", "DNS:otherhost.example", true},
        {"selfmade", "localhost", "DNS:localhost,IP:127.0.0.1", false},
    });
    EXPECT_TRUE(pki.ready);
    return pki;
}

quenvar_dovri::socket_state state() { return Connection::get_instance().socket().get_state(); }

// A hostile peer on a socket of its own: once the client's first frame (REQUEST_ENCRYPTION) has come it
// writes `segment` in one go, then only listens, keeping every byte the client sends, for `listen_ms`.
class hostile_peer {
public:
    // The order matters: the port is left at 0 so that the system picks a free one, getsockname
    // then reads which it was, and the thread starts last because it uses the listener. A client
    // that connects before the thread reaches accept simply waits in the backlog.
    hostile_peer(bytes segment, int listen_ms) : segment_(std::move(segment)), listen_ms_(listen_ms)
    {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        EXPECT_EQ(bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        EXPECT_EQ(listen(listener_, 1), 0);
        EXPECT_EQ(getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &size), 0);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    // The thread must end before the listener is closed and the members go, since it uses them
    // all. A test has to connect to the peer, because accept has no time limit and the join would
    // wait for it.
    ~hostile_peer()
    {
        if (thread_.joinable())
            thread_.join();
        close(listener_);
    }
    uint16_t port() const { return port_; }
    // Waits for the thread to finish, so it may block until listen_ms has run out or the client
    // has closed. Only after that join may the bytes be read, as the thread fills them without a
    // lock.
    const bytes &received()
    {
        if (thread_.joinable())
            thread_.join();
        return received_;
    }

private:
    void serve()
    {
        const int client = accept(listener_, nullptr, nullptr);
        if (client < 0)
            return;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(listen_ms_);
        bool answered = false;
        while (std::chrono::steady_clock::now() < until) {
            pollfd wait = {client, POLLIN, 0};
            // Waiting in slices of 10 ms lets the loop look at its deadline even when the client
            // sends nothing more.
            if (poll(&wait, 1, 10) <= 0)
                continue;
            uint8_t buffer[4096];
            const ssize_t got = recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            received_.insert(received_.end(), buffer, buffer + got);
            // Three bytes are a frame without data: the type and the two-byte length. The count is
            // over all bytes received so far, so a frame that comes in pieces is recognised too,
            // and `answered` keeps the segment from being written twice.
            if (!answered && received_.size() >= 3) {
                answered = true;
                // A single send hands over the whole segment at once, which lets the agreement and
                // the frames behind it travel together. MSG_NOSIGNAL turns a connection already
                // closed into a failed check instead of a SIGPIPE that would kill the test
                // program.
                EXPECT_EQ(send(client, segment_.data(), segment_.size(), MSG_NOSIGNAL), ssize_t(segment_.size()));
            }
        }
        close(client);
    }

    bytes segment_;
    int listen_ms_;
    int listener_ = -1;
    uint16_t port_ = 0;
    bytes received_;
    std::thread thread_;
};

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class ConnectionSetUp : public ConnectionTest {};

TEST_F(ConnectionSetUp, FirstBatchIsVersionHelloAnnouncementAndHeartBeat)
{
    scenario_server server;
    server.run(first_batch_steps(server.port()) + "close\n");
    // The last argument chooses the transport: 0 stays in the clear, 1 asks the server for
    // encryption before anything else is sent.
    connection_set_server("127.0.0.1", server.port(), 0);
    connect_to_server();
    EXPECT_EQ(is_disconnected(), 0);
    EXPECT_TRUE(server.result().passed) << server.report();
    EXPECT_TRUE(was_printed("Connecting to Server..."));
}

// Start-up's connect: announced at once without a frame of its own, made after the main loop's frame; a
// connect the player asks for before then takes its place, so that only one is made.
TEST_F(ConnectionSetUp, AConnectAfterTheNextFrameIsAnnouncedAtOnceAndMadeOnce)
{
    // The hook's lambda has no captures, so the counter it raises must be static. It is therefore
    // set to 0 by hand, also for a second run of the test in one process.
    static int frames = 0;
    frames = 0;
    connection_hooks.draw_scene = [] { ++frames; };
    for (const bool player_first : {false, true}) {
        SCOPED_TRACE(player_first ? "the player's connect first" : "the main loop's");
        reset();
        qd_test::PrintedLines::clear();
        scenario_server server;
        server.run(first_batch_steps(server.port()) + "close\n");
        connection_set_server("127.0.0.1", server.port(), 0);
        connect_to_server_after_next_frame();
        EXPECT_TRUE(was_printed("Connecting to Server..."));
        EXPECT_EQ(frames, 0) << "no frame is drawn for it";
        EXPECT_EQ(is_disconnected(), 1) << "not before the frame";
        if (player_first)
            connect_to_server();
        // When the player was first, the connection already stands and this call must find nothing
        // left to do; otherwise it is the call that connects.
        run_pending_connect();
        EXPECT_EQ(is_disconnected(), 0);
        // The socket's generation changes with a new connection, so an equal number after the
        // second call shows that no further one was made, which is_disconnected alone could not
        // tell.
        const unsigned made = Connection::get_instance().socket().generation();
        run_pending_connect();   // nothing waits any more
        EXPECT_EQ(Connection::get_instance().socket().generation(), made) << "connected a second time";
        EXPECT_TRUE(server.result().passed) << server.report();
        // The player's connect draws one frame of its own, while the postponed one draws none.
        EXPECT_EQ(frames, player_first ? 1 : 0);
        frames = 0;
    }
}

TEST_F(ConnectionSetUp, OverTlsTheFirstBatchFollowsTheUpgrade)
{
    use_certificates_of(certificates().folder.path());
    scenario_server server;
    // The client first sends 234 and the server agrees with the data byte 01; the first batch then
    // has to arrive through TLS. The sleep at the end keeps the connection up long enough for the
    // test to see the encrypted state before the server goes away.
    server.run("exact 234\nsend 234 01\n" + first_batch_steps(server.port()) + "sleep 200\n",
               certificates().cert_file("good"), certificates().key_file("good"));
    connection_set_server("127.0.0.1", server.port(), 1);
    pump.start();
    connect_to_server();
    EXPECT_TRUE(pump.pass_until([] { return state() == quenvar_dovri::SOCKET_ENCRYPTED; }));
    EXPECT_TRUE(pump.pass_until([&] { return server.done(); }));
    EXPECT_TRUE(server.result().passed) << server.report();
    EXPECT_TRUE(was_printed("The connection is now encrypted."));
}

// A host name that resolves to an address that refuses first and one that accepts: the socket takes the
// one that accepts and names it in SEND_VERSION.
TEST_F(ConnectionSetUp, AHostNameTriesEachAddressInTurn)
{
    scenario_server server;
    server.run(first_batch_steps(server.port()));
    connection_set_server("localhost", server.port(), 0);
    connect_to_server();
    EXPECT_TRUE(server.result().passed) << server.report();
    EXPECT_EQ(Connection::get_instance().socket().address().to_string(), "127.0.0.1:" + std::to_string(server.port()));
}

TEST_F(ConnectionSetUp, FailuresPrintTheirLinesAndHints)
{
    // The top-level name "invalid" is reserved and never resolves, so the look-up fails on any
    // network.
    connection_set_server("name.invalid", 2000, 0);
    connect_to_server();
    EXPECT_TRUE(was_printed("Can't resolve server address."));
    EXPECT_TRUE(was_printed("Press Ctrl-o for options window"));
    EXPECT_TRUE(was_printed("Press any key to try again."));
    EXPECT_EQ(is_disconnected(), 1);

    const unsigned short closed = qd_test::closed_port();
    ASSERT_NE(closed, 0);
    connection_set_server("127.0.0.1", closed, 0);   // a try there fails at once
    connect_to_server();
    EXPECT_TRUE(was_printed("Can't connect to server :("));
    EXPECT_EQ(is_disconnected(), 1);
    // Without a connection the message is refused with 0 rather than kept for the next one. The
    // temporary vector lives until the call has returned, so its pointer stays valid.
    EXPECT_EQ(my_tcp_send(std::vector<uint8_t>{client_msg::HEART_BEAT}.data(), 1), 0) << "nothing queues";
}

// A listener whose backlog is full takes the connection attempt and never answers: the connect gives up
// after its limit instead of holding the main thread for the system's minutes.
TEST_F(ConnectionSetUp, AConnectThatHangsEndsAtItsTimeLimit)
{
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 0), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr *>(&address), &size), 0);
    int filler = socket(AF_INET, SOCK_STREAM, 0);
    // The filler connects but is never accepted, so it keeps the only place in the backlog. The
    // pause after it gives the system time to move it into the queue before the client tries.
    ASSERT_EQ(connect(filler, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    SDL_Delay(100);
    // The limit is a global that other tests rely on, so it is put back as soon as the connect has
    // returned, before any check.
    const int saved_limit = server_connect_timeout_s;
    server_connect_timeout_s = 1;
    connection_set_server("127.0.0.1", ntohs(address.sin_port), 0);
    const auto start = std::chrono::steady_clock::now();
    connect_to_server();
    const auto took = std::chrono::steady_clock::now() - start;
    server_connect_timeout_s = saved_limit;
    EXPECT_TRUE(was_printed("Can't connect to server :("));
    // The lower bound shows that the attempt really hung until the limit of 1 s and was not
    // refused at once; 900 ms leaves room for coarse timers.
    EXPECT_GE(took, std::chrono::milliseconds(900));
    EXPECT_LT(took, std::chrono::seconds(5)) << "not the system's own connect time-out";
    ::close(filler);
    ::close(listener);
}

class ConnectionBatch : public ConnectionTest {};

// One pass of the main loop after another, each with its own cur_time, against the frames the server
// must see in this order and no others.
TEST_F(ConnectionBatch, DuplicateTurnAndSitRules)
{
    bool walking = false;
    static bool *walking_flag = &walking;
    connection_hooks.own_actor_moving = [] { return *walking_flag ? 1 : 0; };
    // A move request holds x and y as 16-bit numbers, low byte first: 5, 0, 6, 0 is the cell (5,
    // 6).
    const bytes move_5_6 = {5, 0, 6, 0}, move_7_7 = {7, 0, 7, 0}, drop = {3, 1, 0, 0, 0};
    // The lengths are chosen with the 3 framing bytes in mind: 8189 + 3 = 8192 is a frame as large
    // as they come, while 7997 + 3 = 8000 and 200 + 3 = 203 make 8203 together, too much for one
    // batch.
    const bytes long_text(255, 'x'), huge(8189, 'y'), big(7997, 'z'), after_big(200, 'w');
    scenario_server server;
    // Messages that must be dropped have no line here. If one did go out, the server would find it
    // where it demands the next frame, and the scenario would fail.
    std::string script = first_batch_steps(server.port()) + exact(1, move_5_6) + exact(1, move_5_6) + exact(11) +
                         exact(12) + exact(7, {1}) + exact(7, {0}) + exact(0, text_of("hi")) +
                         exact(0, text_of("hi")) + exact(1, move_7_7) + exact(0, long_text) + exact(0, long_text) +
                         exact(0, huge) + exact(14) + exact(0, big) + exact(0, after_big) + exact(15);
    server.run(script);
    connection_set_server("127.0.0.1", server.port(), 0);
    connect_to_server();
    // One turn of the main loop: the time it runs at and the messages sent in it, followed by one
    // flush.
    struct pass {
        uint32_t time;
        std::function<void()> sends;
    };
    const pass passes[] = {
        {100000,
         [&] {
             // The record of sent messages is emptied by a flush, so an equal move is dropped here
             // but accepted 100 ms later. The rules for turning and sitting outlive the flush: the
             // turn at 100200 still blocks the other turn at 100500, and sitting at 101000 blocks
             // standing at 102000.
             EXPECT_EQ(send_message(1, move_5_6), 7);
             EXPECT_EQ(send_message(1, move_5_6), 0) << "the same request in the same pass";
             EXPECT_EQ(send_message(11), 0) << "a turn right after a move request";
         }},
        {100100, [&] { EXPECT_EQ(send_message(1, move_5_6), 7) << "the flush emptied the record"; }},
        {100200, [&] { EXPECT_EQ(send_message(11), 3); }},
        {100500, [&] { EXPECT_EQ(send_message(12), 0) << "300 ms after a turn, whichever way"; }},
        {100800, [&] { EXPECT_EQ(send_message(12), 3); }},
        {101000, [&] { EXPECT_EQ(send_message(7, {1}), 4); }},
        {102000, [&] { EXPECT_EQ(send_message(7, {0}), 0) << "sitting again within 1500 ms, other data"; }},
        {102600, [&] { EXPECT_EQ(send_message(7, {0}), 4); }},
        {103000,
         [&] {
             EXPECT_EQ(send_message(0, text_of("hi")), 5);
             EXPECT_EQ(send_message(0, text_of("hi")), 0);
         }},
        {103100, [&] { EXPECT_EQ(send_message(0, text_of("hi")), 5); }},
        {104000,
         [&] {
             // The flag is raised and lowered within this pass, so the later passes run with an
             // actor that stands still.
             walking = true;
             EXPECT_EQ(send_message(11), 0) << "no turn while our actor walks";
             EXPECT_EQ(send_message(22, drop), 0) << "no drop while our actor walks";
             EXPECT_EQ(send_message(1, move_7_7), 7) << "a move is never refused for walking";
             walking = false;
         }},
        {105000,
         [&] {
             EXPECT_EQ(send_message(0, long_text), 258);
             EXPECT_EQ(send_message(0, long_text), 258) << "long messages are never compared";
         }},
        {106000,
         [&] {
             // The return value alone would not show that the order is kept; the script does, by
             // demanding this frame before the 14 queued after it.
             EXPECT_EQ(send_message(0, huge), 8192) << "sent at once, past the batch";
             EXPECT_EQ(send_message(14), 3);
         }},
        {107000,
         [&] {
             EXPECT_EQ(send_message(0, big), 8000);
             EXPECT_EQ(send_message(0, after_big), 203);
             // The flush returns only the 203 bytes of the second message, which proves that the
             // 8000 before it had already left when that message was queued.
             EXPECT_EQ(my_tcp_flush(), 203) << "the full batch went out before the new message joined it";
         }},
        {108000,
         [&] {
             // A length of 0 queues nothing, with or without a pointer. A length of 1 is the
             // smallest message, a type without data, and makes a frame of 3 bytes.
             EXPECT_EQ(my_tcp_send(nullptr, 0), 0);
             EXPECT_EQ(my_tcp_send(std::vector<uint8_t>{15}.data(), 0), 0);
             EXPECT_EQ(my_tcp_send(std::vector<uint8_t>{15}.data(), 1), 3);
         }},
    };
    for (const pass &p : passes) {
        // The time is set before the sends because the intervals are measured against cur_time,
        // which no main loop moves forward in this test.
        cur_time = p.time;
        p.sends();
        my_tcp_flush();
    }
    EXPECT_TRUE(server.result().passed) << server.report();
}

// The types compared with the last message, and for how long: within one pass (no flush between) the same
// request is dropped until its interval has passed, and a type outside the table never is.
TEST_F(ConnectionBatch, EachComparedTypeDropsItsRepeatForItsInterval)
{
    struct row {
        uint8_t type;
        bytes data;
        uint32_t interval;   // 0: never compared
    };
    const row rows[] = {
        {0, text_of("hi"), 1500}, {1, {5, 0, 6, 0}, 600}, {2, text_of("Bob hi"), 1500}, {6, {7, 9}, 600},
        {7, {1}, 1500},           {11, {}, 600},          {12, {}, 600},               {21, {7, 9}, 600},
        {29, {7, 9}, 600},        {30, {7, 9}, 600},      {39, {7, 9}, 600},           {40, {7, 9}, 600},
        {5, {7, 9}, 0},           {16, {7, 9}, 0},        {22, {3, 1, 0, 0, 0}, 0},    {41, {7, 9}, 0},
    };
    scenario_server server;
    // Each type is sent three times below. A compared type loses the middle one, so the server
    // must see two frames; a type with interval 0 loses none and must show three.
    std::string script = first_batch_steps(server.port());
    for (const row &r : rows)
        for (int copy = 0; copy < (r.interval == 0 ? 3 : 2); ++copy)
            script += exact(r.type, r.data);
    server.run(script);
    connection_set_server("127.0.0.1", server.port(), 0);
    connect_to_server();
    const int framed = 3;   // the type and the length field
    uint32_t now = 200000;
    for (const row &r : rows) {
        SCOPED_TRACE("type " + std::to_string(r.type));
        const int whole = int(r.data.size()) + framed;
        // Types that are never compared run through the same timetable with 600 ms, so that their
        // repeats come at a moment when a compared type would be dropped.
        const uint32_t wait = r.interval == 0 ? 600 : r.interval;
        cur_time = now;
        EXPECT_EQ(send_message(r.type, r.data), whole);
        cur_time = now + wait - 1;
        EXPECT_EQ(send_message(r.type, r.data), r.interval == 0 ? whole : 0) << "1 ms before the interval ends";
        // For type 1 the sends fall at 0, 599 and 600 ms. The last one passes only because the
        // interval counts from the message that was sent; if the dropped one at 599 restarted it,
        // this one would be refused too.
        cur_time = now + wait;
        EXPECT_EQ(send_message(r.type, r.data), whole) << "when the interval has passed";
        my_tcp_flush();
        // A gap of 10 s is longer than the longest interval of 1500 ms, so a rule that spans
        // types, such as the one for the turns 11 and 12, cannot reach from one row into the next.
        now += 10000;
    }
    EXPECT_TRUE(server.result().passed) << server.report();
}

TEST_F(ConnectionBatch, MoveRequestsAskTheWalkabilityOfTheTarget)
{
    scenario_server server;
    server.run(first_batch_steps(server.port()) + exact(1, {2, 0, 3, 0}) + exact(1, {4, 0, 3, 0}));
    connection_set_server("127.0.0.1", server.port(), 0);
    connect_to_server();
    // One tile of 6 x 6 cells, walkable only in column 2.
    qd_test::scoped_override<int> map_x(tile_map_size_x, 1), map_y(tile_map_size_y, 1);
    // The cells lie row by row, so column 2 of a row is at row * 6 + 2. Zero marks a cell that
    // cannot be walked. The overrides put the old map back when the test ends.
    std::vector<uint8_t> cells(36, 0);
    for (int row = 0; row < 6; ++row)
        cells[static_cast<size_t>(row) * 6 + 2] = 11;
    qd_test::scoped_override<std::vector<uint8_t>> map(height_map, cells);
    // With 0 from the path finder no path is planned, and move_to sends the request for the target
    // itself.
    connection_hooks.find_path = [](short *, short *) { return 0; };
    short x = 2, y = 3;
    cur_time = 50000;
    // The result tells whether the target can be walked, not whether a message was queued. The
    // repeat below is dropped yet returns 1, and the request for column 4 goes out yet returns 0.
    EXPECT_EQ(move_to(&x, &y, 1), 1);
    EXPECT_EQ(move_to(&x, &y, 1), 1) << "the same target again within 600 ms: not queued, still walkable";
    x = 4;
    EXPECT_EQ(move_to(&x, &y, 0), 0) << "queued, towards a tile that cannot be walked";
    my_tcp_flush();
    // This path finder plans a path: it writes the next cell through the pointers and returns 1.
    // The caller's x therefore changes from 20 to 9.
    connection_hooks.find_path = [](short *px, short *py) {
        *px = 9;
        *py = 9;
        return 1;
    };
    x = 20;
    EXPECT_EQ(move_to(&x, &y, 1), 1) << "a planned path sends nothing itself";
    EXPECT_EQ(x, 9);
    connection_hooks.find_path = [](short *, short *) { return -1; };
    // Nothing was waiting to go out, so the planned path queued no request, and the script holds
    // only the two moves from before.
    EXPECT_EQ(my_tcp_flush(), 0);
    EXPECT_TRUE(server.result().passed) << server.report();
}

// Every client message this subsystem lays out, written by hand from its layout.
TEST_F(ConnectionBatch, ClientMessagesMatchTheirLayouts)
{
    use_certificates_of(certificates().folder.path());
    set_username("tester");
    set_password("secret12");
    scenario_server server;
    const uint16_t port = server.port();
    // After LOG_IN_OK: LEAVE_BAG (26), since no Bag window is shown, then the date and time requests.
    std::string script = "exact 234\nsend 234 01\n" + first_batch_steps(port) +
                         exact(140, text_of(std::string("tester secret12") + '\0')) +
                         exact(141, bytes{'N', 'e', 'w', ' ', 'p', 'w', 'p', 'w', 0, 1, 2, 4, 5, 6, 8, 7, 3}) +
                         exact(1, {0x34, 0x12, 0x02, 0x00}) + exact(60) + "send 250\n" + exact(26) + exact(230) + exact(231) +
                         exact(0, text_of("#il")) + "send 60 6162\n" + exact(60, {3, 0, 'a', 'b'}) + "expect 13\n";
    server.run(script, certificates().cert_file("good"), certificates().key_file("good"));
    connection_set_server("127.0.0.1", port, 1);
    pump.start();
    connect_to_server();
    ASSERT_TRUE(pump.pass_until([] { return state() == quenvar_dovri::SOCKET_ENCRYPTED; }));
    send_login_info();
    // Eight different values make any mix-up of fields visible. The frame carries them as 1, 2, 4,
    // 5, 6, 8, 7, 3: the third argument goes last, and the eighth comes before the seventh.
    send_new_char("New", "pwpw", 1, 2, 3, 4, 5, 6, 7, 8);
    // 0x1234 has two different bytes, so the script's 34 12 also proves that the low byte goes
    // first.
    short x = 0x1234, y = 2;
    cur_time = SDL_GetTicks();
    move_to(&x, &y, 0);
    send_ping_request();
    my_tcp_flush();
    ASSERT_TRUE(pump.pass_until([] { return Connection::get_instance().logged_in(); }));
    // The echo has to leave before the connection test starts, because the script demands the
    // frame of type 60 ahead of the 13.
    pump.pass_for(200);   // the ping request and its echo
    start_testing_server_connection();
    EXPECT_TRUE(was_printed("Testing server connection..."));
    EXPECT_TRUE(pump.pass_until([&] { return server.done(); }));
    EXPECT_TRUE(server.result().passed) << server.report();
}

// The wall clock counts seconds and the tick clock milliseconds. The connection calls them through
// plain function pointers, so the times they return have to be globals, which a test sets to move
// time on without waiting.
time_t fake_now = 0;
time_t fake_wall() { return fake_now; }
uint32_t fake_ticks_now = 0;
uint32_t fake_ticks() { return fake_ticks_now; }

class ConnectionKeepAlive : public ConnectionTest {};

TEST_F(ConnectionKeepAlive, HeartBeatAfterMoreThan24SecondsWithoutAMessage)
{
    scenario_server server;
    server.run(first_batch_steps(server.port()) + exact(14) + exact(0, {'a'}) + exact(0, {'b'}) + exact(0, {'c'}) +
               exact(14) + exact(15));
    fake_now = 1000;
    // The clock is replaced before the connect, so that the first batch is already stamped with
    // the fake time 1000 and the first beat falls due at 1025.
    Connection::get_instance().set_clocks(fake_wall, nullptr);
    connection_set_server("127.0.0.1", server.port(), 0);
    connect_to_server();
    // Any message restarts the count, a heart beat as well: after the beat at 1025 the lines at
    // 1045, 1065 and 1085 each come 20 s after the last message, and silence from 1085 brings the
    // next beat at 1110, not at 1109.
    struct step {
        time_t now;
        bool chat;
        int flushed;   // bytes the heart beat check put out
    } steps[] = {
        {1024, false, 0}, {1025, false, 3},   // 24 s: none yet; 25 s: one
        {1045, true, 0},  {1065, true, 0},  {1085, true, 0},   // a line every 20 s keeps it quiet
        {1109, false, 0}, {1110, false, 3},
    };
    char line = 'a';
    for (const step &s : steps) {
        fake_now = s.now;
        check_heart_beat();
        // The flush comes before the chat line, so its result counts only what the check itself
        // queued: 3 bytes for a heart beat, otherwise 0.
        EXPECT_EQ(my_tcp_flush(), s.flushed) << s.now;
        if (s.chat) {
            cur_time += 2000;
            send_message(0, {static_cast<uint8_t>(line++)});
            my_tcp_flush();
        }
    }
    // A closing message of type 15 catches a surplus heart beat, which would reach the server in
    // its place and fail the script.
    send_message(15);
    my_tcp_flush();
    EXPECT_TRUE(server.result().passed) << server.report();
}

TEST_F(ConnectionKeepAlive, ConnectionTestDropsTheConnectionWithoutAnAnswer)
{
    scenario_server server;
    // Two frames of type 13 are demanded, one for each of the first two starts, which are flushed.
    server.run(first_batch_steps(server.port()) + "expect 13\nexpect 13\nsleep 500\n");
    fake_ticks_now = 1000;
    Connection::get_instance().set_clocks(nullptr, fake_ticks);
    connection_set_server("127.0.0.1", server.port(), 0);
    connect_to_server();
    start_testing_server_connection();
    my_tcp_flush();
    fake_ticks_now = 6000;
    start_testing_server_connection();   // a second start moves the deadline
    my_tcp_flush();
    // The first start alone would have run out at 11000. The second, at 6000, moved the end to
    // 16000, so at 15000 the connection still stands.
    fake_ticks_now = 15000;
    check_if_testing_server_connection();
    EXPECT_EQ(is_disconnected(), 0) << "10 s after the first start, 9 s after the second";
    stop_testing_server_connection();
    fake_ticks_now = 30000;
    check_if_testing_server_connection();
    EXPECT_EQ(is_disconnected(), 0) << "a PONG ended the test";
    start_testing_server_connection();
    // The test started again at 30000, so this is 10001 ms later and just over the limit of 10 s.
    fake_ticks_now = 40001;
    check_if_testing_server_connection();
    EXPECT_EQ(is_disconnected(), 1);
    EXPECT_TRUE(was_printed("[server connection test failed]"));
    EXPECT_TRUE(server.result().passed) << server.report();
}

class ConnectionTls : public ConnectionTest {};

// A log-in asked for while the answer to REQUEST_ENCRYPTION is awaited goes out after the version
// messages, and only inside TLS.
TEST_F(ConnectionTls, TheLogInFollowsTheVersionMessages)
{
    use_certificates_of(certificates().folder.path());
    set_username("tester");
    set_password("secret12");
    scenario_server server;
    server.run("exact 234\nsend 234 01\n" + first_batch_steps(server.port()) +
                   exact(140, text_of(std::string("tester secret12") + '\0')),
               certificates().cert_file("good"), certificates().key_file("good"));
    connection_set_server("127.0.0.1", server.port(), 1);
    pump.start();
    connect_to_server();
    // The log-in holds the password in plain text, so it must wait in the queue until TLS is up.
    // The script checks the order: 234 first, then the version messages, and 140 last.
    send_login_info();
    EXPECT_TRUE(pump.pass_until([&] { return server.done(); }));
    EXPECT_TRUE(server.result().passed) << server.report();
}

TEST_F(ConnectionTls, RefusalAndSilenceEndTheConnection)
{
    {
        scenario_server server;
        // The data byte 00 is the server's refusal, where 01 would agree. The client must then
        // give up instead of going on in the clear.
        server.run("exact 234\nsend 234 00\nsleep 300\n");
        connection_set_server("127.0.0.1", server.port(), 1);
        pump.start();
        connect_to_server();
        EXPECT_TRUE(pump.pass_until([] { return is_disconnected() == 1; }));
        EXPECT_TRUE(was_printed("[The server does not support encrypting the connection.]"));
        EXPECT_TRUE(server.result().passed) << server.report();
        // The pump has to stop here, because the second half drives the connection by hand and
        // decides itself when a flush happens.
        pump.stop();
    }
    {
        scenario_server server;
        server.run("exact 234\nsleep 500\n");
        fake_ticks_now = 1000;
        Connection::get_instance().set_clocks(nullptr, fake_ticks);
        connection_set_server("127.0.0.1", server.port(), 1);
        connect_to_server();
        // The message is accepted, 5 + 3 = 8 bytes, but the flushes below return 0: nothing may
        // leave before the server has answered.
        EXPECT_EQ(send_message(0, text_of("early")), 8) << "queued while the answer is awaited";
        fake_ticks_now = 6000;
        EXPECT_EQ(my_tcp_flush(), 0);
        EXPECT_EQ(is_disconnected(), 0) << "5000 ms are not more than the limit";
        // The request went out at 1000, so this is 5001 ms later. The flush is also what notices
        // that the wait has lasted too long.
        fake_ticks_now = 6001;
        EXPECT_EQ(my_tcp_flush(), 0);
        EXPECT_EQ(is_disconnected(), 1);
        EXPECT_TRUE(was_printed("[The server did not respond to a request to encrypt the connection.]"));
        EXPECT_TRUE(server.result().passed) << server.report();
    }
}

// The handshake goes on in steps between the passes of the main loop, so that a server that agrees and
// then says nothing holds no pass (and no frame) up while its time runs out.
TEST_F(ConnectionTls, AServerThatNeverFinishesTheHandshakeIsLeftWhileThePassesGoOn)
{
    scenario_server server;
    // The answer is spelled out as bytes: ea is 234, 02 00 the length of one data byte and the
    // type, and 01 the agreement. The server has no certificate here, so no handshake follows from
    // its side.
    server.run("exact 234\nraw ea 02 00 01\nsleep 1500\n");   // agrees, then stays silent
    const int saved_limit = server_connect_timeout_s;
    server_connect_timeout_s = 1;
    connection_set_server("127.0.0.1", server.port(), 1);
    LogLines log;
    pump.start();
    connect_to_server();
    const auto start = std::chrono::steady_clock::now();
    auto longest_pass = std::chrono::steady_clock::duration::zero();
    int passes = 0;
    // The five-second bound keeps the test from looping for ever should the message never come;
    // the checks after the loop then fail.
    while (!was_printed("Failed to set up an encrypted connection.") &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
        const auto pass_start = std::chrono::steady_clock::now();
        pump.pass();
        longest_pass = std::max(longest_pass, std::chrono::steady_clock::now() - pass_start);
        ++passes;
        SDL_Delay(5);
    }
    EXPECT_TRUE(was_printed("Failed to set up an encrypted connection."));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    // A pass that waited for the handshake would last about as long as its limit of 1 s, so 250 ms
    // tells the two cases apart and still forgives a slow machine. The number of passes shows that
    // the loop kept turning meanwhile.
    EXPECT_LT(longest_pass, std::chrono::milliseconds(250)) << "a pass waited for the server";
    EXPECT_GT(passes, 20);
    server_connect_timeout_s = saved_limit;
    EXPECT_EQ(state(), quenvar_dovri::SOCKET_CLOSED);
    EXPECT_TRUE(log.contains("Failed to set up an encrypted connection.: The TLS handshake timed out"));
}

// A certificate the client cannot trust leaves the socket in state 3 and asks the player; "Continue"
// goes on with the connection, "Close connection" ends it.
TEST_F(ConnectionTls, AnUntrustedCertificateAsksThePlayer)
{
    // The question is a popup window, which measures its text and buttons in the fonts.
    font_test::FontFolder fonts;
    ASSERT_TRUE(font_test::start_fonts(false));
    use_certificates_of(certificates().folder.path());
    // One certificate with the popup it must cause and the player's answer: go_on presses
    // "Continue", otherwise "Close connection".
    struct row {
        const char *identity;
        const char *title;
        std::vector<std::string> text;
        bool go_on;
        const char *logged;   // every verdict on the certificate is logged
    } rows[] = {
        {"other", "Hostname mismatch", {"(127.0.0.1)", "(otherhost.example)", "\"Close connection\"", "\"Continue\""}, true,
         "Certificate verification: IP address mismatch (the server 127.0.0.1, the certificate otherhost.example)"},
        {"nameless", "Hostname mismatch", {"(127.0.0.1)", "(<unknown>)"}, false,
         "Certificate verification: IP address mismatch (the server 127.0.0.1, the certificate <unknown>)"},
        {"selfmade", "Invalid certificate", {"could not be verified", "\"Close connection\""}, true,
         "Certificate verification: "},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.identity);
        // The lines of the row before have to go, since was_printed would find them again, for
        // example the message that the connection is encrypted.
        clear_printed();
        LogLines log;
        scenario_server server;
        // If the player closes the connection, the client sends nothing after its request, so the
        // server must not wait for a first batch.
        std::string after = r.go_on ? first_batch_steps(server.port()) : "";
        server.run("exact 234\nsend 234 01\n" + after, certificates().cert_file(r.identity),
                   certificates().key_file(r.identity));
        connection_set_server("127.0.0.1", server.port(), 1);
        pump.start();
        connect_to_server();
        ASSERT_TRUE(pump.pass_until([] { return certificate_popup() != nullptr; }));
        EXPECT_TRUE(log.contains(r.logged)) << log.text();
        quenvar_dovri::TextPopup *popup = certificate_popup();
        EXPECT_EQ(state(), quenvar_dovri::SOCKET_CERT_REJECTED);
        EXPECT_EQ(popup->title(), r.title);
        // The twelve characters are one colour byte, the 8 of "Warning!", two line breaks and the
        // colour byte that starts the text proper.
        EXPECT_EQ(popup->text().substr(0, 12), std::string("\x7f") + "Warning!\n\n\x85");
        for (const std::string &part : r.text)
            EXPECT_NE(popup->text().find(part), std::string::npos) << part;
        ASSERT_EQ(popup->button_count(), 2u);
        EXPECT_EQ(popup->button_label(0), "Close connection");
        EXPECT_EQ(popup->button_label(1), "Continue");
        // The TLS session exists already, but until the player has decided even a heart beat is
        // refused with 0.
        EXPECT_EQ(send_message(14), 0) << "nothing is sent meanwhile";
        EXPECT_TRUE(popup->click_button(r.go_on ? 1 : 0));
        EXPECT_FALSE(popup->shown());
        if (r.go_on) {
            // The state changes within the click, without another pass: the handshake was already
            // done and only the decision was missing.
            EXPECT_EQ(state(), quenvar_dovri::SOCKET_ENCRYPTED);
            EXPECT_TRUE(was_printed("The connection is now encrypted."));
        } else {
            EXPECT_EQ(state(), quenvar_dovri::SOCKET_CLOSED);
            EXPECT_TRUE(was_printed("The server certificate could not be verified."));
            EXPECT_FALSE(was_printed("Disconnected from server!")) << "not the disconnect sequence";
        }
        EXPECT_TRUE(server.result().passed) << server.report();
        // The network side stops first, then the connection is torn down and the popup closed, so
        // that the next row waits for a popup of its own.
        pump.stop();
        cleanup_tcp();
        close_certificate_popup();
    }
    font_test::stop_fonts();
}

class ConnectionStream : public ConnectionTest {
protected:
    void SetUp() override
    {
        ConnectionTest::SetUp();
        dispatched().clear();
        // The observer notes the type of every message at its dispatch, in order, so the tests can
        // tell what was handled from what merely arrived. It is set after the base fixture is
        // ready.
        set_dispatch_observer([](uint8_t type) { dispatched().push_back(type); });
    }
    void TearDown() override
    {
        // The observer goes before the base fixture is taken down, so that nothing dispatched
        // during the clean-up is recorded.
        set_dispatch_observer(nullptr);
        ConnectionTest::TearDown();
    }
    // The list is static because the observer has no captures to reach the fixture with. It
    // outlives a single test, which is why SetUp empties it.
    static std::vector<uint8_t> &dispatched()
    {
        static std::vector<uint8_t> types;
        return types;
    }
};

TEST_F(ConnectionStream, PingRequestIsEchoedWithItsLengthField)
{
    scenario_server server;
    // The echoed data starts with the request's own length field: 3, 0 stands for the two letters
    // and one. The echo thus has four data bytes and a length field of 5.
    server.run(first_batch_steps(server.port()) + "send 60 6162\n" + exact(60, {3, 0, 'a', 'b'}));
    connection_set_server("127.0.0.1", server.port(), 0);
    pump.start();
    connect_to_server();
    EXPECT_TRUE(pump.pass_until([&] { return server.done(); }));
    EXPECT_TRUE(server.result().passed) << server.report();
}

// The frames of a bundle are dispatched in order, before the message that follows the bundle.
TEST_F(ConnectionStream, ACompressedBundleIsDispatchedInOrder)
{
    // Each inner frame has the usual form of type, length and data, the length counting the data
    // and one: 5, 3, 0, 42, 0 is a NEW_MINUTE with the 16-bit minute 42.
    bytes inner = {5, 3, 0, 42, 0, 4, 5, 0, 1, 2, 3, 4, 72, 5, 0, 9, 0, 0, 0};   // NEW_MINUTE, SYNC_CLOCK, MAP_FLAGS
    // compressBound gives the largest size the result can have. compress then stores the real size
    // in the same variable, and the buffer is cut to it, so that no spare bytes follow the zlib
    // data.
    uLongf size = compressBound(static_cast<uLong>(inner.size()));
    bytes packed(size);
    ASSERT_EQ(compress(packed.data(), &size, inner.data(), static_cast<uLong>(inner.size())), Z_OK);
    packed.resize(size);
    packed.insert(packed.begin(), 0);
    scenario_server server;
    server.run(first_batch_steps(server.port()) + "send 228 " + hex_of(packed) + "\nsend 3 0700\nsleep 300\n");
    connection_set_server("127.0.0.1", server.port(), 0);
    pump.start();
    connect_to_server();
    // Five dispatches are awaited because the bundle counts as one itself: 228, then its three
    // inner frames, then the 3 that followed on the wire.
    EXPECT_TRUE(pump.pass_until([] { return dispatched().size() >= 5; }));
    EXPECT_EQ(dispatched(), (std::vector<uint8_t>{228, 5, 4, 72, 3}));
    EXPECT_EQ(real_game_minute, 42);
    EXPECT_TRUE(server.result().passed) << server.report();
}

// A frame of 8192 bytes is the largest taken; a longer one and a length of 0 are protocol errors that end
// the connection. What the player sees is printed by the main thread, not the network thread.
TEST_F(ConnectionStream, OversizedAndZeroLengthFramesEndTheConnection)
{
    // The length field 0x1ffe is 8190, the data and one; with the two bytes of the field itself
    // the frame comes to 8192. The raw header further down says 0x1fff, one more, and is refused
    // on its three bytes alone, without waiting for data.
    bytes largest = {0, 0xfe, 0x1f, 3};
    largest.resize(8192, 'q');
    struct row {
        std::string raw;
        std::string logged;
    } rows[] = {
        {"00 ff 1f", "Packet overrun, protocol = 0, size = 8193"},
        {"05 00 00 05 03 00 01 00", "Packet with a length of 0, protocol = 5"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.logged);
        LogLines log;
        scenario_server server;
        // The ping behind the largest frame proves that the client took that frame whole and found
        // the start of the next one; only then does the faulty frame follow.
        server.run(first_batch_steps(server.port()) + "raw " + hex_of(largest) + "\nsend 60 01\n" + exact(60, {2, 0, 1}) +
                   "raw " + r.raw + "\nsleep 500\n");
        connection_set_server("127.0.0.1", server.port(), 0);
        pump.start();
        connect_to_server();
        EXPECT_TRUE(pump.pass_until([] { return is_disconnected() == 1 && was_printed("Disconnected"); }));
        EXPECT_TRUE(was_printed("Disconnected from server! [Packet overrun...data lost!]"));
        EXPECT_TRUE(log.contains(r.logged));
        // The oversized frame has type 0 as well, so a count of exactly 1 also shows that it was
        // not dispatched.
        EXPECT_EQ(std::count(dispatched().begin(), dispatched().end(), 0), 1) << "the 8192-byte frame arrived";
        for (const printed_line &line : printed())
            EXPECT_EQ(line.thread, SDL_ThreadID()) << line.text;
        EXPECT_TRUE(server.result().passed) << server.report();
        pump.stop();
        dispatched().clear();
        clear_printed();
    }
}

// Whoever can write to the connection may follow the server's LETS_ENCRYPT, in the same segment, with
// frames of its own in the clear: a chat line and LOG_IN_OK. None of them is dispatched, the client
// does not count itself logged in, and the password it holds never leaves it.
TEST_F(ConnectionStream, FramesInTheClearAfterLetsEncryptAreDroppedUndispatched)
{
    set_username("tester");
    set_password("secret12");
    // The chat frame is 12 bytes long, its length field 10 covering the channel byte, eight
    // letters and one. With the 3 bytes of LOG_IN_OK, 15 bytes stand behind the agreement, the
    // number the log line must name.
    bytes segment = {234, 2, 0, 1};                                        // LETS_ENCRYPT, agreed
    const bytes chat = {0, 10, 0, 0, 'I', 'n', 'j', 'e', 'c', 't', 'e', 'd'};   // RAW_TEXT, local channel
    const bytes log_in_ok = {250, 1, 0};
    segment.insert(segment.end(), chat.begin(), chat.end());
    segment.insert(segment.end(), log_in_ok.begin(), log_in_ok.end());
    // The peer listens for 2 s, longer than the handshake limit of 1 s, so it would also catch
    // what the client sent after giving up.
    hostile_peer peer(segment, 2000);
    const int saved_limit = server_connect_timeout_s;
    server_connect_timeout_s = 1;   // the peer never answers the handshake
    LogLines log;
    connection_set_server("127.0.0.1", peer.port(), 1);
    pump.start();
    connect_to_server();
    // The log-in is asked for while the answer is still awaited, so the client really holds a
    // password that could leak.
    send_login_info();
    EXPECT_TRUE(pump.pass_until([] { return was_printed("Failed to set up an encrypted connection."); }, 5000));
    // The extra passes give a leftover frame the chance to be dispatched, or a queued message to
    // be sent, before the checks say that neither happened.
    pump.pass_for(200);
    server_connect_timeout_s = saved_limit;
    EXPECT_EQ(dispatched(), std::vector<uint8_t>{server_msg::LETS_ENCRYPT});
    EXPECT_FALSE(Connection::get_instance().logged_in());
    EXPECT_FALSE(was_printed("Injected"));
    EXPECT_TRUE(log.contains(std::to_string(chat.size() + log_in_ok.size()) +
                             " bytes that came in the clear after LETS_ENCRYPT were dropped"))
        << log.text();
    // This waits for the peer's thread to end, so the search below covers the whole of what the
    // client sent.
    const bytes &sent = peer.received();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(bytes(sent.begin(), sent.begin() + 3), (bytes{234, 1, 0})) << "REQUEST_ENCRYPTION first";
    const std::string password = "secret12";
    EXPECT_EQ(std::search(sent.begin(), sent.end(), password.begin(), password.end()), sent.end());
}

// A server faster than the main loop fills the queue only up to its bound: the network thread then
// leaves the rest in the socket, and the main loop gets every message in order once it catches up.
TEST_F(ConnectionStream, TheNetworkThreadStopsReadingWhileTheQueueIsFull)
{
    // Four times the bound cannot fit into the queue at once. The stamp below is written in a
    // single byte, so the frame count must not exceed 256 for the last check to hold.
    constexpr int frames = 4 * MAX_QUEUED_READS;
    std::string burst;
    for (int i = 0; i < frames; ++i) {   // SYNC_CLOCK, its stamp the frame's number, 6003 bytes a frame
        // The length field 0x1771 is 6001, which stands for 6000 data bytes and one; with the
        // field itself the frame has 6003 bytes.
        bytes frame = {4, 0x71, 0x17, uint8_t(i), 0, 0, 0};
        frame.resize(6003, 0);   // the length field counts the data and one
        burst += "raw " + hex_of(frame) + "\n";
    }
    scenario_server server;
    server.run(first_batch_steps(server.port()) + burst + "send 60 01\n" + exact(60, {2, 0, 1}), "", "", 10000);
    connection_set_server("127.0.0.1", server.port(), 0);
    pump.start();
    connect_to_server();
    // No main-loop pass runs for the next half second, so the first batch is flushed by hand; the
    // server sends its burst only after it has seen that batch.
    my_tcp_flush();
    int most = 0;
    for (int i = 0; i < 100; ++i) {   // the main loop busy elsewhere for half a second
        // Only the network thread works during this loop, so the length can just grow, up to the
        // point where the thread stops reading.
        most = std::max(most, queue_length(pump.queue()));
        SDL_Delay(5);
    }
    EXPECT_GE(most, MAX_QUEUED_READS / 2) << "the thread read while it could";
    EXPECT_LE(most, MAX_QUEUED_READS);
    EXPECT_TRUE(pump.pass_until([&] { return server.done(); }, 10000));
    EXPECT_TRUE(server.result().passed) << server.report();
    EXPECT_EQ(std::count(dispatched().begin(), dispatched().end(), server_msg::SYNC_CLOCK), frames);
    // The count shows that no frame was lost, and the last stamp that the frames were not handled
    // out of order at the end.
    EXPECT_EQ(server_time_stamp, uint32_t(frames - 1));
}

TEST_F(ConnectionStream, TheServerClosingIsALostConnection)
{
    use_certificates_of(certificates().folder.path());
    struct row {
        bool tls;
        const char *reason;
    } rows[] = {{false, "[Grue?]"}, {true, "[SSL connection closed by peer]"}};
    for (const row &r : rows) {
        SCOPED_TRACE(r.reason);
        scenario_server server;
        // Both rows hand the server a certificate, but it starts TLS only after agreeing to a 234,
        // so the first row stays in the clear.
        server.run((r.tls ? "exact 234\nsend 234 01\n" : "") + first_batch_steps(server.port()) + "close\n",
                   certificates().cert_file("good"), certificates().key_file("good"));
        connection_set_server("127.0.0.1", server.port(), r.tls ? 1 : 0);
        pump.start();
        connect_to_server();
        EXPECT_TRUE(pump.pass_until([&] { return was_printed(r.reason); }));
        EXPECT_TRUE(was_printed("Press Alt-x to close the game"));
        EXPECT_EQ(is_disconnected(), 1);
        EXPECT_TRUE(server.result().passed) << server.report();
        pump.stop();
    }
}

// Bytes left of a frame that a disconnect cut short belong to that connection alone.
TEST_F(ConnectionStream, ANewConnectionStartsWithAnEmptyReceiveBuffer)
{
    scenario_server first;
    // The frame announces five bytes behind its length, that is four of data, but brings only two
    // of them. The client therefore keeps the piece and waits for the rest.
    first.run(first_batch_steps(first.port()) + "raw 00 05 00 03 48\nsleep 2000\n");
    connection_set_server("127.0.0.1", first.port(), 0);
    pump.start();
    connect_to_server();
    // The piece has to be in the receive buffer before the disconnect, or the test would prove
    // nothing.
    pump.pass_for(300);
    force_server_disconnect("test");
    EXPECT_TRUE(was_printed("[test]"));
    LogLines log;
    scenario_server second;
    // The data 64 00 is the minute 100. Had the old piece survived, the first bytes of this frame
    // would have been taken as its missing data, and NEW_MINUTE would never have been recognised.
    second.run(first_batch_steps(second.port()) + "send 5 6400\nsleep 300\n");
    connection_set_server("127.0.0.1", second.port(), 0);
    connect_to_server();
    EXPECT_TRUE(pump.pass_until([] { return real_game_minute == 100; }));
    EXPECT_EQ(dispatched(), std::vector<uint8_t>{server_msg::NEW_MINUTE});
    EXPECT_FALSE(log.contains("CAUTION"));
    EXPECT_TRUE(second.result().passed) << second.report();
}

// Decrypted bytes that OpenSSL holds once the receive buffer is full do not show on the socket: they are
// read without waiting for more.
TEST_F(ConnectionStream, TlsBytesHeldByOpenSslAreRead)
{
    use_certificates_of(certificates().folder.path());
    bytes burst;
    // Twelve frames of 1003 bytes and the ping make 12040 bytes. That is more than the largest
    // frame of 8192 but fits into one TLS record, so the rest can sit decrypted in OpenSSL while
    // the socket has nothing to report.
    for (int i = 0; i < 12; ++i) {
        bytes frame = {0, 0xe9, 0x03, 3};   // RAW_TEXT of 1000 data bytes
        frame.resize(1003, 'r');
        burst.insert(burst.end(), frame.begin(), frame.end());
    }
    // The ping comes last, so its echo can only be sent once all twelve frames before it have been
    // read.
    const bytes ping = {60, 2, 0, 7};
    burst.insert(burst.end(), ping.begin(), ping.end());
    scenario_server server;
    server.run("exact 234\nsend 234 01\n" + first_batch_steps(server.port()) + "raw " + hex_of(burst) + "\n" +
                   exact(60, {2, 0, 7}),
               certificates().cert_file("good"), certificates().key_file("good"), 3000);
    connection_set_server("127.0.0.1", server.port(), 1);
    pump.start();
    connect_to_server();
    EXPECT_TRUE(pump.pass_until([&] { return server.done(); }));
    EXPECT_TRUE(server.result().passed) << server.report();
    EXPECT_EQ(std::count(dispatched().begin(), dispatched().end(), 0), 12);
}

TEST_F(ConnectionStream, DisconnectSequenceNamesTheTimeAndTheReason)
{
    fake_ticks_now = 12345;
    Connection::get_instance().set_clocks(nullptr, fake_ticks);
    force_server_disconnect(nullptr);
    EXPECT_TRUE(printed().empty()) << "nothing while not connected";
    scenario_server server;
    server.run(first_batch_steps(server.port()) + "sleep 300\n");
    connection_set_server("127.0.0.1", server.port(), 0);
    connect_to_server();
    // The printed time is made from this minute of the day: 75 is one hour and 15 minutes, shown
    // as <1:15>.
    real_game_minute = 75;
    clear_printed();
    // A null reason is replaced by the text "Grue?". The lines printed by the connect were cleared
    // just before, so the first line found belongs to the disconnect.
    force_server_disconnect(nullptr);
    const auto lines = printed();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "<1:15>: Disconnected from server! [Grue?]");
    EXPECT_EQ(lines[0].colour, c_red2);
    EXPECT_EQ(lines[1].text, "Press Alt-x to close the game");
    EXPECT_EQ(lines[2].text, "Press any key to try again.");
    // The hint about the options window belongs to a connect that failed, not to a connection that
    // was lost.
    EXPECT_FALSE(was_printed("Ctrl-o"));
    EXPECT_EQ(is_disconnected(), 1);
    EXPECT_EQ(disconnect_time, 12345u);
    EXPECT_TRUE(server.result().passed) << server.report();
}

// What the disconnect told the player stays for a screen to show, with a failed try since, until the
// next connection is made.
TEST_F(ConnectionStream, TheDisconnectNoticeHoldsUntilTheNextConnection)
{
    scenario_server first;
    first.run(first_batch_steps(first.port()) + "sleep 300\n");
    connection_set_server("127.0.0.1", first.port(), 0);
    connect_to_server();
    EXPECT_STREQ(disconnect_notice.lost, "") << "nothing lost yet";
    real_game_minute = 75;
    force_server_disconnect("test");
    EXPECT_STREQ(disconnect_notice.lost, "<1:15>: Disconnected from server! [test]");
    EXPECT_STREQ(disconnect_notice.retry_failed, "");

    const unsigned short closed = qd_test::closed_port();
    ASSERT_NE(closed, 0);
    connection_set_server("127.0.0.1", closed, 0);   // a try there fails at once
    // A failed try fills only retry_failed. It must leave `lost` alone, as the player would
    // otherwise no longer see why the connection ended.
    connect_to_server();
    EXPECT_STREQ(disconnect_notice.lost, "<1:15>: Disconnected from server! [test]") << "the reason stays";
    EXPECT_STREQ(disconnect_notice.retry_failed, "Can't connect to server :(");

    scenario_server second;
    second.run(first_batch_steps(second.port()) + "sleep 300\n");
    connection_set_server("127.0.0.1", second.port(), 0);
    // Only a connection that succeeds empties both texts.
    connect_to_server();
    EXPECT_EQ(is_disconnected(), 0);
    EXPECT_STREQ(disconnect_notice.lost, "") << "connected again";
    EXPECT_STREQ(disconnect_notice.retry_failed, "");
    EXPECT_TRUE(first.result().passed) << first.report();
    EXPECT_TRUE(second.result().passed) << second.report();
}

// The living world: the client logs in, and the server's answers go through the dispatcher.
TEST_F(ConnectionStream, LogsInToTheLivingWorld)
{
    ls_test::running_server server;
    ASSERT_TRUE(server.start());
    // The log lines looked for below are informational, so the capture has to be opened at that
    // level.
    LogLines log(quenvar_dovri::llt_info);
    set_username("tester");
    set_password("password");
    connection_set_server("127.0.0.1", server.port(), 0);
    pump.start();
    connect_to_server();
    send_login_info();
    // Both conditions are awaited together, because the log-in's answer and the game time come in
    // messages of their own. Minute 60 is the 1:00 that the log names.
    EXPECT_TRUE(pump.pass_until([] { return Connection::get_instance().logged_in() && real_game_minute == 60; }));
    EXPECT_TRUE(log.contains("LOG_IN_OK: logged in as tester on"));
    EXPECT_TRUE(log.contains("Game time 1:00"));
    EXPECT_EQ(real_game_second_valid, 1);
    EXPECT_NE(std::find(dispatched().begin(), dispatched().end(), server_msg::YOU_ARE), dispatched().end());
}

} // namespace
