// The message numbers of the game protocol, both directions, as the server speaks it. Kept apart from the
// client's own table on purpose: a number wrong on either side shows up as a failed exchange.
#pragma once
#include <cstddef>
#include <cstdint>

namespace local_server {

// Server to client.
namespace server_msg {
// Numbers must be unique within this namespace, but the client's messages are numbered separately:
// 0 is RAW_TEXT here and SEND_RAW_TEXT there. The list is not in numeric order, so look through
// all of it before giving a number to a new message. The data is a channel byte, then the text.
constexpr uint8_t RAW_TEXT = 0;
constexpr uint8_t ADD_NEW_ACTOR = 1;
// The data is a run of 3-byte records, a u16 actor id and a u8 command, so one frame can command
// several actors; four records take 12 bytes.
constexpr uint8_t ADD_ACTOR_COMMAND = 2;
// randomiser.cpp names this type and others it must not send at random by plain number in
// never_random, so a number changed here has to be changed there too.
constexpr uint8_t YOU_ARE = 3;
constexpr uint8_t SYNC_CLOCK = 4;
constexpr uint8_t NEW_MINUTE = 5;
constexpr uint8_t REMOVE_ACTORS = 6;
constexpr uint8_t CHANGE_MAP = 7;
constexpr uint8_t DESTROY_ALL_ACTORS = 9;
constexpr uint8_t GET_TELEPORTERS_LIST = 10;
constexpr uint8_t TELEPORT_IN = 12;
constexpr uint8_t TELEPORT_OUT = 13;
constexpr uint8_t HERE_YOUR_GROUND_ITEMS = 23;
constexpr uint8_t GET_NEW_GROUND_ITEM = 24;
constexpr uint8_t REMOVE_ITEM_FROM_GROUND = 25;
constexpr uint8_t CLOSE_BAG = 26;
constexpr uint8_t GET_NEW_BAG = 27;
constexpr uint8_t HERE_YOUR_INVENTORY = 19;
constexpr uint8_t INVENTORY_ITEM_TEXT = 20;
constexpr uint8_t GET_NEW_INVENTORY_ITEM = 21;
constexpr uint8_t REMOVE_INVENTORY_ITEM = 22;
constexpr uint8_t GET_ITEMS_COOLDOWN = 77;
constexpr uint8_t GET_TRADE_OBJECT = 35;
constexpr uint8_t GET_TRADE_ACCEPT = 36;
constexpr uint8_t GET_TRADE_REJECT = 37;
constexpr uint8_t TRADE_EXIT = 38;
constexpr uint8_t REMOVE_TRADE_OBJECT = 39;
constexpr uint8_t GET_YOUR_TRADEOBJECTS = 40;
constexpr uint8_t GET_TRADE_PARTNER_NAME = 41;
constexpr uint8_t STORAGE_LIST = 67;
constexpr uint8_t STORAGE_ITEMS = 68;
constexpr uint8_t STORAGE_TEXT = 69;
constexpr uint8_t GET_BAGS_LIST = 28;
constexpr uint8_t REMOVE_BAG = 29;
constexpr uint8_t PONG = 11;
constexpr uint8_t PLAY_SOUND = 14;
constexpr uint8_t START_RAIN = 15;
constexpr uint8_t STOP_RAIN = 16;
constexpr uint8_t THUNDER = 17;
constexpr uint8_t HERE_YOUR_STATS = 18;
constexpr uint8_t GET_YOUR_SIGILS = 42;
constexpr uint8_t GET_ACTIVE_SPELL = 44;
constexpr uint8_t GET_ACTIVE_SPELL_LIST = 45;
constexpr uint8_t GET_ACTOR_DAMAGE = 47;
constexpr uint8_t GET_ACTOR_HEAL = 48;
// Records of 5 bytes, a u8 stat and a u32 value, with no count in front: 40 of them make 200 bytes
// of data.
constexpr uint8_t SEND_PARTIAL_STAT = 49;
constexpr uint8_t ADD_NEW_ENHANCED_ACTOR = 51;
constexpr uint8_t ACTOR_WEAR_ITEM = 52;
// One byte shorter than ACTOR_WEAR_ITEM: both start with a u16 actor id and a byte, and only the
// wearing message adds a second byte.
constexpr uint8_t ACTOR_UNWEAR_ITEM = 53;
constexpr uint8_t GET_KNOWLEDGE_LIST = 55;
constexpr uint8_t GET_NEW_KNOWLEDGE = 56;
constexpr uint8_t GET_KNOWLEDGE_TEXT = 57;
// The text starts with a colour code; one that starts with two is taken as a quest-log entry.
constexpr uint8_t NPC_TEXT = 30;
constexpr uint8_t NPC_RESPONSES = 31;
constexpr uint8_t SEND_NPC_INFO = 33;
constexpr uint8_t NPC_SAY_OVERTEXT = 58;
constexpr uint8_t PING_REQUEST = 60;
constexpr uint8_t FIRE_PARTICLES = 61;
constexpr uint8_t REMOVE_FIRE_AT = 62;
// The first data byte chooses the window. Kind 2 hides the game until the rules are accepted and
// kind 3 is the new-character screen, which ends the session.
constexpr uint8_t DISPLAY_CLIENT_WINDOW = 63;
constexpr uint8_t OPEN_BOOK = 64;
constexpr uint8_t READ_BOOK = 65;
constexpr uint8_t SPELL_CAST = 70;
constexpr uint8_t GET_ACTIVE_CHANNELS = 71;
constexpr uint8_t GET_ACTOR_HEALTH = 73;
constexpr uint8_t SEND_BUFFS = 78;
// The first byte decides how the rest is read: after 0, poison, come the caster's and the target's
// ids; after a summoning's code come the caster's id and two tile coordinates.
constexpr uint8_t SEND_SPECIAL_EFFECT = 79;
constexpr uint8_t REMOVE_MINE = 80;
constexpr uint8_t GET_NEW_MINE = 81;
constexpr uint8_t GET_MINES_LIST = 82;
// After the u16 id of the shooting actor, the messages at an actor carry a second u16 id (4 bytes
// in all), and those with a point carry three floats (14 bytes).
constexpr uint8_t MISSILE_AIM_AT_ACTOR = 84;
constexpr uint8_t MISSILE_AIM_AT_POINT = 85;
constexpr uint8_t MISSILE_FIRE_AT_ACTOR = 86;
constexpr uint8_t MISSILE_FIRE_AT_POINT = 87;
constexpr uint8_t MISSILE_FIRE_FROM_POINT = 88;
// Records of a u16 actor id and a u16 emote; emote 0 stops the one being played.
constexpr uint8_t ACTOR_EMOTE = 89;
constexpr uint8_t SEND_MAP_MARKER = 90;
constexpr uint8_t REMOVE_MAP_MARKER = 91;
constexpr uint8_t NEXT_NPC_MESSAGE_IS_QUEST = 92;
// Carries the title's text and no id, despite the name, as the reply to GET_QUEST_TITLE.
constexpr uint8_t HERE_IS_QUEST_ID = 93;
constexpr uint8_t QUEST_FINISHED = 94;
constexpr uint8_t SEND_ACHIEVEMENTS = 95;
constexpr uint8_t SEND_BUFF_DURATION = 96;
constexpr uint8_t SPELL_ITEM_TEXT = 43;
constexpr uint8_t REMOVE_ACTIVE_SPELL = 46;
constexpr uint8_t SPAWN_BAG_PARTICLES = 50;
constexpr uint8_t PLAY_MUSIC = 54;
constexpr uint8_t BUDDY_EVENT = 59;
constexpr uint8_t CLOSE_BOOK = 66;
constexpr uint8_t MAP_FLAGS = 72;
constexpr uint8_t GET_3D_OBJ_LIST = 74;
constexpr uint8_t GET_3D_OBJ = 75;
constexpr uint8_t REMOVE_3D_OBJ = 76;
constexpr uint8_t DISPLAY_POPUP = 83;
constexpr uint8_t MAP_SET_OBJECTS = 220;
constexpr uint8_t MAP_STATE_OBJECTS = 221;
constexpr uint8_t REDEFINE_YOUR_COLOURS = 248;
constexpr uint8_t ZK_COMPRESSED_PACKET = 228;
// Starts the TLS upgrade: what follows on the connection is read as a handshake, so no ordinary
// frame may come straight after it. REQUEST_ENCRYPTION has the same number in the other direction.
constexpr uint8_t LETS_ENCRYPT = 234;
constexpr uint8_t UPDATE_YOUR_CLIENT = 240;
constexpr uint8_t CLIENT_VERSION_NOT_SUPPORTED = 241;
constexpr uint8_t CHAR_DOESNT_EXIST = 249;
constexpr uint8_t LOG_IN_OK = 250;
constexpr uint8_t LOG_IN_NOT_OK = 251;
constexpr uint8_t CREATE_CHAR_OK = 252;
constexpr uint8_t CREATE_CHAR_NOT_OK = 253;
} // namespace server_msg

// Client to server.
namespace client_msg {
constexpr uint8_t SEND_RAW_TEXT = 0;
constexpr uint8_t MOVE_TO = 1;
constexpr uint8_t SEND_PM = 2;
constexpr uint8_t LOOK_AT_ACTOR = 5;
constexpr uint8_t SIT_DOWN = 7;
constexpr uint8_t RESEND_ALL_ACTORS = 8;
constexpr uint8_t ANNOUNCE_NOT_LOGGED_IN = 9;
constexpr uint8_t SEND_VERSION = 10;
constexpr uint8_t TURN_LEFT = 11;
constexpr uint8_t TURN_RIGHT = 12;
constexpr uint8_t PING = 13;
constexpr uint8_t HEART_BEAT = 14;
constexpr uint8_t LOCATE_ME = 15;
constexpr uint8_t USE_MAP_OBJECT = 16;
constexpr uint8_t HARVEST = 21;
constexpr uint8_t LOOK_AT_INVENTORY_ITEM = 19;
constexpr uint8_t MOVE_INVENTORY_ITEM = 20;
constexpr uint8_t DROP_ITEM = 22;
constexpr uint8_t PICK_UP_ITEM = 23;
constexpr uint8_t LOOK_AT_GROUND_ITEM = 24;
constexpr uint8_t INSPECT_BAG = 25;
constexpr uint8_t LEAVE_BAG = 26;
constexpr uint8_t TOUCH_PLAYER = 28;
constexpr uint8_t RESPOND_TO_NPC = 29;
constexpr uint8_t MIX_ITEMS = 30;
constexpr uint8_t USE_INVENTORY_ITEM = 31;
constexpr uint8_t TRADE_WITH = 32;
constexpr uint8_t ACCEPT_TRADE = 33;
constexpr uint8_t WITHDRAW_TRADE_ACCEPT = 34;
constexpr uint8_t EXIT_TRADE = 35;
constexpr uint8_t PUT_ITEM_ON_TRADE = 36;
constexpr uint8_t REMOVE_ITEM_FROM_TRADE = 37;
constexpr uint8_t CAST_SPELL = 39;
constexpr uint8_t ATTACK_ACTOR = 40;
constexpr uint8_t GET_KNOWLEDGE_INFO = 41;
constexpr uint8_t REQUEST_BOOK_PAGE = 43;
constexpr uint8_t GET_STORAGE_CATEGORY = 44;
constexpr uint8_t DEPOSIT_ITEM = 45;
constexpr uint8_t WITHDRAW_ITEM = 46;
constexpr uint8_t LOOK_AT_STORAGE_ITEM = 47;
constexpr uint8_t REQUEST_SPELL_TEXT = 48;
constexpr uint8_t POPUP_REPLY = 50;
constexpr uint8_t GET_QUEST_TITLE = 63;
constexpr uint8_t PING_RESPONSE = 60;
constexpr uint8_t DO_EMOTE = 70;
constexpr uint8_t GET_BUFF_DURATION = 71;
constexpr uint8_t LOG_IN = 140;
constexpr uint8_t CREATE_CHAR = 141;
constexpr uint8_t PROXY_HELLO = 228;
constexpr uint8_t GET_DATE = 230;
constexpr uint8_t GET_TIME = 231;
constexpr uint8_t REQUEST_ENCRYPTION = 234;
} // namespace client_msg

// Chat channels of RAW_TEXT.
namespace channel {
constexpr uint8_t LOCAL = 0;
constexpr uint8_t SERVER = 3;
constexpr uint8_t CHANNEL1 = 5;   // the first numbered-channel slot
constexpr uint8_t CHANNEL2 = 6;
} // namespace channel

// Colour codes that start a text (127 + colour index).
namespace colour {
// Index 0, as 0x7f is 127; green1 is 130 - 127 = 3 and grey1 is 133 - 127 = 6. Where char is
// signed, the codes above 0x7f are negative, so cast to uint8_t before comparing them with
// numbers.
constexpr char red1 = '\x7f';
constexpr char green1 = '\x82';
constexpr char grey1 = '\x85';
} // namespace colour

// Actor command codes (ADD_ACTOR_COMMAND): sitting down and standing up, the eight one-cell moves, north
// first, clockwise.
constexpr uint8_t SIT = 13;
constexpr uint8_t STAND = 14;
// The other directions are reached by adding 0 to 7, so codes 20 to 27 are all taken: 20 + 2 = 22
// is east and 27 is north-west.
constexpr uint8_t MOVE_N = 20;

// The protocol version that SEND_VERSION must carry.
constexpr uint16_t PROTOCOL_FIRST = 10;
constexpr uint16_t PROTOCOL_SECOND = 31;

// A frame: type, u16 little-endian length (data bytes + 1), data.
constexpr size_t FRAME_HEADER = 3;
// The length field counts one more than the data, and a u16 ends at 65535, so one byte more of
// data would wrap the length to 0. With 21 data bytes the field holds 22 and the whole frame is 24
// bytes.
constexpr size_t MAX_FRAME_DATA = 65534;   // what the length field can describe
// The largest frame a client takes, header included: a longer one ends its connection, so the message
// writers cut what they send to fit.
constexpr size_t MAX_CLIENT_FRAME = 8192;
// 8192 - 3 = 8189 bytes, far below MAX_FRAME_DATA: a frame can be well formed and still be too
// long for a client, so this is the limit to use for what is sent to one.
constexpr size_t MAX_CLIENT_FRAME_DATA = MAX_CLIENT_FRAME - FRAME_HEADER;

} // namespace local_server
