// net/connection.h: the connection to the game server and the network thread's body. The server's game
// clock (real_game_minute, real_game_second) is in core/loop_state.h.
#pragma once
#include "core/loop_state.h"

#include <cstdint>
#include <vector>

struct queue_t;

// What the main loop hands the network thread.
struct message_thread_data {
    queue_t *queue;
    int *done;
};

// One queued server message: the whole frame (type byte, two length bytes, data).
struct message_t {
    int length;
    unsigned char *data;
};

extern int log_conn_data;

int get_message_from_server(void *thread_data);   // body of the thread "NetworkThread"
void process_message_from_server(const unsigned char *in_data, int data_length);
int my_tcp_send(const unsigned char *buffer, int length);
// TODO(net): until the connection exists, my_tcp_send records each message as its frame; it reports
// the message queued (data + 3 bytes) only after set_stub_connection_sending(true).
const std::vector<std::vector<unsigned char>> &get_recorded_client_messages();
void clear_recorded_client_messages();
void set_stub_connection_sending(bool sending);
int my_tcp_flush();
// A walk request for our actor to cell (x, y); with try_pathfinding the pathfinder may plan the walk.
int move_to(short *x, short *y, int try_pathfinding);
void check_heart_beat();
void connect_to_server();
void cleanup_tcp();
// Runs the disconnect sequence with the reason ("Grue?" for null); nothing when not connected.
void force_server_disconnect(const char *reason);
void check_if_testing_server_connection();
