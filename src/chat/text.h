// chat/text.h: the display buffer every subsystem prints into, the input line, the chat log files, and
// server text on its way in (the recognisers of fixed server texts, the ignore and away handling, the
// word filters) and typed text on its way out.
#pragma once
#include "core/signal.h"
#include "core/print_sink.h"   // the colour indices and CHAT_SERVER; the sink start-up points at this
#include "ui/font.h"           // text_message

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

// The channel byte of server text and of text_message::chan_idx (CHAT_SERVER, 3, is in core/print_sink.h).
constexpr uint8_t CHAT_LOCAL = 0;
constexpr uint8_t CHAT_PERSONAL = 1;
constexpr uint8_t CHAT_GUILD = 2;
constexpr uint8_t CHAT_MOD = 4;
constexpr uint8_t CHAT_CHANNEL1 = 5;
constexpr uint8_t CHAT_CHANNEL2 = 6;
constexpr uint8_t CHAT_CHANNEL3 = 7;
constexpr uint8_t CHAT_SPECIAL_PM = 8;
constexpr uint8_t CHAT_NONE = 254;   // an empty display slot
constexpr uint8_t CHAT_ALL = 255;

constexpr int DISPLAY_TEXT_BUFFER_SIZE = 5000;
constexpr int DISPLAY_TEXT_BUFFER_DEL = 100;   // lines dropped at once when the buffer is full
constexpr int INPUT_TEXT_LINE_SIZE = 161;

// Lines from index 0 upward (not a ring); last_message is the newest, -1 when empty.
extern text_message display_text_buffer[DISPLAY_TEXT_BUFFER_SIZE];
extern int last_message;
extern text_message input_text_line;
extern uint32_t last_server_message_time;   // cur_time of the newest line; the lines over the game window age from it

void init_text_buffers();
void cleanup_text_buffers();
void clear_display_text_buffer();

// Appends one line: colour is an index 0..27 (the stored code is 127 + colour) used when the text does not
// start with a colour code, channel a chat_channel_kind, len -1 for a NUL-terminated text. The line is
// logged, routed to the chat views and checked for sound alerts. Always 1 (the print sink's form).
int put_colored_text_in_buffer(uint8_t colour, uint8_t channel, const unsigned char *text, int len);
int put_text_in_buffer(uint8_t channel, const unsigned char *text, int len);   // in grey1

// The display slot and byte offset at which a view of `filter` starts when it is scrolled so that wrapped
// line `line` of `nr_lines` is at the top; lines are rewrapped on the way. 1 when found, else 0 (and both
// results 0).
int find_line_nr(int nr_lines, int line, uint8_t filter, int *msg, int *offset, font_cat cat, float zoom, int width);
// Where the lines shown over the game window start; 0 when none is to be shown. Ages them by one line
// every 4 seconds without new text.
int find_last_lines_time(int *msg, int *offset, uint8_t filter, int width);

// The chat logs "chat_log.txt" and "srv_log.txt" (monthly "chat_log_%Y%m.txt" with rotation) in the
// configuration folder.
void open_chat_log();
void write_to_log(uint8_t channel, const unsigned char *text, int len);
void log_chat_line(uint8_t channel, const unsigned char *text, int len);   // write_to_log without the sound alerts
void timestamp_chat_log();   // the hourly stamp
void close_chat_log();       // at shutdown; the next line opens the logs again

// Server text in. `text` holds `len` bytes in a buffer of `size`; the length to print, or 0 to drop it.
int filter_or_ignore_text(char *text, int len, int size, uint8_t channel);

// What the server's texts tell the subsystems above the chat, emitted as filter_or_ignore_text meets
// them; their owners subscribe at their inits.
extern quenvar_dovri::event_signal<const char *> counter_text;       // every line, from its second byte
extern quenvar_dovri::event_signal<int> harvest_found;               // the amount the harvest counter loses
extern quenvar_dovri::event_signal<const char *> summon_text;        // a local "(*) " line, from its sixth byte
extern quenvar_dovri::event_signal<const char *, int> player_seen;   // "You see: " and the name's bytes
extern quenvar_dovri::event_signal<> food_poisoned;
extern quenvar_dovri::event_signal<int> item_uids_told;              // "Send Item UIDs 0/1"
extern quenvar_dovri::event_signal<> server_aborted_trade;
// A complaint of the rate-limit table: the own tile (x, y) gets a highlight of that kind.
extern quenvar_dovri::event_signal<int, int, int> tile_highlight;
extern quenvar_dovri::event_signal<> harvest_started;   // "You started to harvest "
// "Game Date": the sky's time base in game hours, the hours the tick count has added already taken off.
extern quenvar_dovri::event_signal<double> game_date_told;
// A local chat line said over a head (view_chat_text_as_overtext): the speaker's name and the words.
extern quenvar_dovri::event_signal<const char *, const unsigned char *, int> speech_over_head;
// The own actor's name (a player's name may be followed by a blank and a guild tag) as the client's top
// copies it, with the actors list locked, before it hands a local line to the chat; known is 0 without an
// own actor.
struct own_actor_name_state {
    int known = 0;
    char name[64] = "";
};
extern own_actor_name_state own_actor_name;
// The chat words that ask for an emote and the emote each names, kept by the emotes as their definitions
// load and go (a word loaded again names its newest emote).
extern std::unordered_map<std::string, int> emote_words;
// Our own local text named an emote (its id): the emotes ask the server for it.
extern quenvar_dovri::event_signal<int> own_text_emote;

// Whether the player is harvesting and what, as the server's harvesting texts tell (the name cut to 31
// bytes). The counters, the inventory, the indicators and the eye candy read it; the counters also set
// and clear the flag (a connection, our death).
struct harvest_record {
    int harvesting_flag = 0;
    char harvest_name[32] = "";
};
extern harvest_record harvest;

// The server texts that only a subsystem above the chat recognises. The chat tries each at its fixed
// place among the server texts, in this order; what a recognised text does is the slot's:
enum server_text_slot {
    ST_DEATH,              // a kill or a death of ours, counted; the line is shown and ends the list
    ST_BOOK_IN_REACH,      // "You'd need a pair of binoculars ...": shown only when recognised (a book is open)
    ST_RESEARCH,           // "You are researching ": the research reply, dropped when recognised
    ST_MOVE_TO_ATTACKED,   // "You are too far away! Get closer!": dropped when a walk to the attacked started
    ST_ASTROLOGY,          // every server line still kept: dropped when it was a reading (its window opened)
    SERVER_TEXT_SLOTS
};
// 1 when the text (from its second byte) was recognised.
using server_text_matcher = int (*)(const char *text);
// The owners bind their slots at init; an unbound slot (nullptr) recognises nothing.
extern std::array<server_text_matcher, SERVER_TEXT_SLOTS> server_text_matchers;
void bind_server_text(server_text_slot slot, server_text_matcher matcher);   // a bad slot is ignored
// What the next "You are in" line of a LOCATE_ME answer becomes: 1 copied to the clipboard, 2 said in the
// chat as our position, 0 shown as it came. Set by whoever sends LOCATE_ME, cleared by that answer.
extern int copy_next_LOCATE_ME;
// Typed text out: a private message ("/name text") or a chat line. What the connection's send returns.
int send_input_text_line(const char *line, int len);
// A client message of a text (SEND_RAW_TEXT, SEND_PM): the type byte, the text and a NUL, whose count is
// the type byte and the text. What the connection's send returns.
int send_text_message(uint8_t type, const char *text, int len);
// 1 when a local line is all emote words and the emote filter drops it; the player's emotes are sent.
int parse_text_for_emote_commands(const char *text, int len);
int match_emote(const char *word, void *actor, int send);

// The glow-perk probe and the HUD indicators.
int set_glow_status(int on);    // 1 when the answer is to be hidden
int glow_perk_is_active();
int glow_perk_is_unavailable();
void check_glow_perk();         // at each log-in
int today_is_special_day();
void set_today_is_special_day();
void clear_today_is_special_day();
int get_seen_pm_count();
void clear_seen_pm_count();
void reset_storage_rate_limit();

extern int seen_pm_count;
extern int is_special_day;
extern uint8_t auto_open_encyclopedia;

// Option variables registered by options/qdconfig.
extern int show_timestamp;
extern int log_chat;
extern int view_chat_text_as_overtext;
