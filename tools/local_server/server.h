// The living-world server: any number of clients on one poll loop, each through framing, the optional
// TLS upgrade and log-in into the shared world (clock, actors, local chat).
#pragma once
#include "accounts.h"
#include "archery.h"
#include "effects.h"
#include "frame.h"
#include "randomiser.h"
#include "ground.h"
#include "listener.h"
#include "trade.h"
#include "transport.h"
#include "world.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace local_server {

struct server_settings {
    std::string accounts_file;                       // empty: nobody can log in
    std::string certificate_file, key_file;          // empty: REQUEST_ENCRYPTION is refused
    std::string map_name = "./maps/sample.qdm";
    int game_second_ms = 1000;                       // real milliseconds of one game second
    int start_minute = world::start_minute;          // the game minute of the day the run starts at (0-359)
    int ping_interval_ms = 30000;                    // between two PING_REQUESTs to a player
    random_settings random;                          // the randomising mode, off by default
    bool book_at_log_in = false;                     // the library's book opens for each player at log-in
    int rules_at_first_log_in = 0;                   // seconds of the rules window at each account's first log-in, 0 off
    int showers_every = 10;                          // game minutes between the rain showers, 0 none
};

class game_server {
public:
    game_server();
    ~game_server();
    game_server(const game_server &) = delete;
    game_server &operator=(const game_server &) = delete;

    // Reads the accounts and the certificate and starts listening; false with `error` set.
    bool open(const server_settings &settings, uint16_t port, std::string &error);
    uint16_t port() const { return listener_.port(); }
    // Serves until stop(); call once.
    void run();
    // From any thread, or a signal handler.
    void stop();

private:
    struct session;
    void tick(steady::time_point now);
    void set_off_mine_under(int16_t actor, bytes &frames);
    void service(session &s, steady::time_point now);
    void read_all(session &s, steady::time_point now);
    void flush(session &s);
    void handle(session &s, const frame &f, steady::time_point now);
    void handle_log_in(session &s, const bytes &data, steady::time_point now);
    void handle_create_char(session &s, const bytes &data);
    void answer_action(session &s, uint8_t type, const bytes &d, bytes &out);
    // A "#" line: logged with the server's milliseconds so that tests see the gaps, and answered.
    void answer_command(session &s, const std::string &text, bytes &out);
    void answer_effect_request(session &s, const effect_request &request, bytes &out);
    bool send_effect(const session &s, uint8_t code, int16_t at);
    void play_effect_tours(steady::time_point now);
    void handle_encryption_request(session &s);
    void ping_echoed(session &s, uint32_t sequence, steady::time_point now);
    void handle_ground(session &s, const frame &f, steady::time_point now);
    void handle_books(session &s, const frame &f);
    void handle_inventory(session &s, const frame &f);
    void handle_storage(session &s, const frame &f);
    void drop_item(session &s, const bytes &d, bytes &out);
    void handle_mix(session &s, const bytes &d);
    // Trades between two players: started by TRADE_WITH on an actor of another player, ended by either
    // side's EXIT_TRADE, a dropped connection or both sides accepting twice.
    void handle_trade(session &s, const frame &f);
    void start_trade(session &s, const bytes &d);
    void change_offer(session &s, session &partner, const frame &f);
    void accept_trade(session &s, session &partner);
    void reset_acceptance(session &s, session &partner);
    void end_trade(session &s, session *partner);
    session *session_by_id(int id);
    session *session_by_actor(int16_t actor);
    void welcome(session &s, steady::time_point now);
    void send_all_actors(bytes &out) const;
    std::vector<int16_t> world_ids() const;
    void send_to_players(const bytes &frames, const session *except = nullptr);
    void send_weather(bytes &out, long long minutes_since_start);
    void drop(session &s, const std::string &reason);
    void accept_all();

    listener listener_;
    steady::time_point started_ = steady::now();
    accounts accounts_;
    ssl_ctx_ptr tls_;
    std::unique_ptr<world> world_;
    std::unique_ptr<archery_range> archery_;
    random_settings random_;
    bool book_at_log_in_ = false;
    int rules_at_first_log_in_ = 0;
    std::vector<std::string> logged_in_before_;   // the accounts that had their first log-in in this run
    int showers_every_ = 10;
    ground ground_;
    std::vector<std::unique_ptr<session>> sessions_;
    steady::time_point next_minute_;
    int next_session_ = 1;
    std::chrono::milliseconds ping_interval_{30000};
    int wake_[2] = {-1, -1};
    std::atomic<bool> stop_{false};
};

} // namespace local_server
