// render/sendvideoinfo.h: the report of the graphics hardware to the game server, sent once.
#pragma once
#include <cstdint>
#include <libxml/tree.h>

extern int video_info_sent; // option variable, kept in qd.ini only

inline constexpr int video_info_extension_bytes = 12; // 96 bits, least significant bit first
inline constexpr int video_info_data_size = 32;

// The data of SEND_VIDEO_INFO for this client's driver with the bits of the extensions named in
// "extentions.xml"; false (nothing to send) when the list cannot be read. The session puts the message
// type in front and sends it once (send_video_info, app/multiplayer.h).
bool make_video_info_data(uint8_t data[video_info_data_size]);
// Sets the bits of the extensions named in "extentions.xml" that occur in extension_text; throws
// quenvar_dovri::ExtendedException on a malformed file (the bits found before the fault stay set).
void parse_extentions(const xmlNode *root, const char *extension_text,
                      uint8_t field[video_info_extension_bytes]);

struct video_info_input {
    const char *vendor;   // may be nullptr
    const char *version;  // may be nullptr
    int max_texture_size;
    int max_texture_units;
    int max_vertex_uniform_components;
    int max_fragment_uniform_components;
};
// The 32 data bytes of SEND_VIDEO_INFO.
void build_video_info_data(const video_info_input &in, const uint8_t field[video_info_extension_bytes],
                           uint8_t data[video_info_data_size]);
