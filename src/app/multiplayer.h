// app/multiplayer.h: the server-message dispatcher. It takes one whole frame on the main thread, drops it
// when it is too short for its type ("CAUTION: Possibly forged ..." in the log), handles a few types
// itself and hands the others to the subsystem that owns their data. A compressed bundle is unpacked and
// each frame in it dispatched in turn. The only way server data enters the client.
#pragma once
#include <cstdint>

extern uint32_t server_time_stamp;   // from SYNC_CLOCK
extern uint32_t map_flags;           // from MAP_FLAGS
extern const char web_update_address[];
constexpr uint8_t server_pop_chan = 255;   // the RAW_TEXT channel shown in the server popup
constexpr int MAX_BUNDLE_DEPTH = 2;        // compressed bundles inside bundles, counting the outer one
constexpr unsigned long MAX_BUNDLE_BYTES = 262144;

// `frame` holds `length` bytes: the type, the 16-bit length field and the payload.
void process_message_from_server(const unsigned char *frame, int length);
// Unpacks a ZK_COMPRESSED_PACKET (the whole frame of `size` bytes) and dispatches its frames in order.
int handle_extended_command(const unsigned char *frame, int size);

// The name of a server message type, or null for a number the server does not use.
const char *server_message_name(uint8_t type);
// Told the type of every frame that passed its checks, before its handler runs; null for nobody. The
// catalogue tests watch the dispatcher through it.
void set_dispatch_observer(void (*observer)(uint8_t type));

// Reports the graphics hardware to the server once (render/sendvideoinfo.h): after the message is queued
// video_info_sent is 1 and qd.ini keeps it; a failed send tries again at the next log-in.
void send_video_info();
