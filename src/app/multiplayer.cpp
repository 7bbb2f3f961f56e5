/*
 * Turns raw server frames into calls on the rest of the client. A frame enters through
 * process_message_from_server, is wrapped in a bounds-checked view, looked up by its type byte in
 * a 256-entry table, checked against that entry's smallest payload and handed to its handler.
 * Compressed bundles loop back: their handler unpacks them and feeds each inner frame through the
 * same entry point, with a shared depth counter limiting the nesting. Handlers also share
 * item_uid_enabled, which the inventory message sets and which decides the item record size that
 * later messages are read with.
 */
#include "app/multiplayer.h"

#include "actors/actor_scripts.h"
#include "actors/actors.h"
#include "actors/actors_list.h"
#include "actors/emotes.h"
#include "actors/missiles_range.h"
#include "actors/new_actors.h"
#include "books/books.h"
#include "books/dialogues.h"
#include "books/questlog.h"
#include "books/rules.h"
#include "game/new_character_window.h"
#include "game/rules_root.h"
#include "character/achievements.h"
#include "character/buffs.h"
#include "character/quickspells.h"
#include "character/counters.h"
#include "character/knowledge.h"
#include "character/new_character.h"
#include "character/active_spells.h"
#include "character/spells.h"
#include "character/stats.h"
#include "chat/buddy.h"
#include "chat/chat.h"
#include "chat/console.h"
#include "chat/filter.h"
#include "chat/text.h"
#include "commands/invasion.h"
#include "core/asc.h"
#include "core/hash.h"
#include "core/logging.h"
#include "core/print_sink.h"
#include "core/qdloggingwrapper.h"
#include "core/qdrand.h"
#include "game/gamewin.h"
#include "game/hud.h"
#include "items/bag_window.h"
#include "items/items.h"
#include "items/manufacture.h"
#include "items/storage.h"
#include "items/trade.h"
#include "net/connection.h"
#include "session/game_clock.h"
#include "session/login.h"
#include "net/protocol.h"
#include "net/servers.h"
#include "options/character_options.h"
#include "options/qdconfig.h"
#include "options/translate.h"
#include "render/camera.h"
#include "render/gl_init.h"
#include "render/sendvideoinfo.h"
#include "sky/particles.h"
#include "sky/special_effects.h"
#include "sky/weather.h"
#include "sound/sound.h"
#include "ui/popup.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "world/bags.h"
#include "world/map.h"
#include "world/marks.h"
#include "world/mines.h"
#include "world/objects.h"
#include "world/objects_2d.h"

#include <SDL.h>
#include <zlib.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <strings.h>
#include <vector>

// Overwritten by each SYNC_CLOCK frame with its first four payload bytes; map_flags is filled the
// same way by MAP_FLAGS.
uint32_t server_time_stamp = 0;
uint32_t map_flags = 0;
const char web_update_address[] = "http://localhost/quenvar_dovri/download.html";

namespace {

// Includes the terminator, so copy_text keeps at most 8191 bytes of a payload.
constexpr int text_buffer_size = 8192;
constexpr uint8_t chat_mod_channel = 4;

// One frame as the handlers see it: reads past the payload give 0, so that a handler's record can never
// reach beyond the frame even where its length check is wrong.
struct message {
    // The pointers are borrowed from the receive or unpack buffer. Whatever a handler wants to
    // keep after it returns has to be copied.
    const uint8_t *frame;
    int length;          // the whole frame, type and length field included
    const uint8_t *data; // the payload
    int size;            // its length

    // A negative offset counts as outside too. Since the wider readers are built from this one, a
    // number that straddles the end of the payload gets zeros for its absent bytes instead of
    // stray memory.
    uint8_t u8(int at) const { return at >= 0 && at < size ? data[at] : 0; }
    // Low byte first, put together bytewise so that neither the alignment of the payload nor the
    // byte order of the host matters: the bytes 0x34 0x12 give 0x1234.
    uint16_t u16(int at) const { return static_cast<uint16_t>(u8(at) | (u8(at + 1) << 8)); }
    int16_t i16(int at) const { return static_cast<int16_t>(u16(at)); }
    uint32_t u32(int at) const { return u16(at) | (static_cast<uint32_t>(u16(at + 2)) << 16); }
    int32_t i32(int at) const { return static_cast<int32_t>(u32(at)); }
    float f32(int at) const
    {
        // The bits are copied instead of casting the pointer, which would break the aliasing rules
        // and could read a misaligned float.
        uint32_t bits = u32(at);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // Unlike the numeric readers this checks no bounds, and the text has no terminator of its own,
    // so callers hand m.size along with it.
    const char *text(int at) const { return reinterpret_cast<const char *>(data + at); }
};

// Chooses what a frame that is too short leaves in the log: minimum writes the usual caution,
// invalid a differently worded one, silent nothing. Entries marked none have a minimum of 0, which
// any payload meets.
enum class check { none, minimum, silent, invalid };

// One row of the dispatch table. A default row has a null handler, which is how a type without an
// entry is recognised and ignored.
struct entry {
    const char *name = nullptr;
    check kind = check::none;
    int minimum = 0;
    void (*handle)(const message &) = nullptr;
    // With -1 the plain minimum holds in both modes.
    int minimum_with_uid = -1;   // a longer minimum while item records carry unique ids
};

// Null while nobody listens. It is told the type of a frame that passed its length check, just
// before the handler runs.
void (*dispatch_observer)(uint8_t type) = nullptr;
// How many bundles are being unpacked at this moment, one inside the other; 0 outside any bundle.
int bundle_depth = 0;

// For payloads shorter than the table's minimum. caution2 reports the later checks made inside
// handlers, so the two wordings tell which stage turned a frame down.
void caution(const char *name)
{
    log_warning(__FILE__, __LINE__, "CAUTION: Possibly forged %s packet received.\n", name);
}

void caution2(const char *name)
{
    log_warning(__FILE__, __LINE__, "CAUTION(2): Possibly forged %s packet received.\n", name);
}

void print_line(uint8_t colour, const char *text)
{
    print_to_player(colour, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text), -1);
}

// The payload bytes from `at`, cut to the text buffer and terminated; the length up to the first NUL.
int copy_text(const message &m, int at, char (&buffer)[text_buffer_size])
{
    // Goes negative when `at` lies past the end of the payload; that is treated as empty text.
    int count = m.size - at;
    if (count < 0)
        count = 0;
    if (count > text_buffer_size - 1)
        count = text_buffer_size - 1;
    if (count > 0)
        std::memcpy(buffer, m.data + at, static_cast<size_t>(count));
    buffer[count] = '\0';
    // Measured again after the copy, because a NUL inside the payload ends the text early:
    // "ab\0cd" is copied whole but gives 2.
    return static_cast<int>(std::strlen(buffer));
}

bool starts_with(const char *text, const char *prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

void add_to_questlog_as_nobody(char *text, int len)
{
    // npc_name is a global, so it is swapped for the length of the add_questlog call and then put
    // back. Without the restore, later entries from the current NPC would carry "<None>".
    char saved[sizeof npc_name];
    safe_strncpy(saved, npc_name, sizeof saved);
    safe_strncpy(npc_name, "<None>", sizeof npc_name);
    add_questlog(text, len);
    safe_strncpy(npc_name, saved, sizeof npc_name);
}

// For the chat's emote words, which only our own local text sends.
void publish_own_actor_name()
{
    actor *me = nullptr;
    locked_list_token *token = lock_and_get_self(&me);
    // Cleared first, so that when our own actor isn't in the list the name reads as unknown
    // instead of keeping an earlier one. The name is copied while the list is still locked, since
    // the actor may go away once the lock is released.
    own_actor_name = {};
    if (me != nullptr) {
        own_actor_name.known = 1;
        safe_strncpy(own_actor_name.name, me->actor_name, sizeof own_actor_name.name);
    }
    release_locked_actors_list(token);
}

// The first payload byte is the channel and the text starts at the second. The buffer has to be
// writable, since the filter works on it in place and returns the length that is left.
void raw_text(const message &m)
{
    const uint8_t channel = m.u8(0);
    static char text[text_buffer_size];
    const int len = copy_text(m, 1, text);
    if (channel == chat_mod_channel)
        enable_invasion_window();
    // This channel leaves before the ignore and filter step, so its messages are shown as sent.
    // They can also serve as the quest log entry being waited for, under no NPC's name.
    if (channel == server_pop_chan) {
        if (use_server_pop_win)
            display_server_popup_win(text);
        else
            put_text_in_buffer(server_pop_chan, reinterpret_cast<const unsigned char *>(text), len);
        if (waiting_for_questlog_entry())
            add_to_questlog_as_nobody(text, len);
        return;
    }
    // Has to come before the filter call below, so that the name is current when the text is
    // examined.
    if (channel == CHAT_LOCAL)
        publish_own_actor_name();
    // A result of 0 or less means that nothing is left to show, and the line is dropped.
    const int kept = filter_or_ignore_text(text, len, text_buffer_size, channel);
    if (kept > 0)
        put_text_in_buffer(channel, reinterpret_cast<const unsigned char *>(text), kept);
}

// Copies the name out because the payload has no terminator, then makes sure that it starts with
// "./": "maps/a.elm" becomes "./maps/a.elm", while "./maps/a.elm" stays as it is.
void change_map_message(const message &m)
{
    char name[1024];
    int count = m.size < static_cast<int>(sizeof name) - 1 ? m.size : static_cast<int>(sizeof name) - 1;
    std::memcpy(name, m.data, static_cast<size_t>(count));
    name[count] = '\0';
    // Room for the longest name, 1023 bytes, plus the two of "./" and the terminator.
    char path[1030];
    if (starts_with(name, "./"))
        safe_strncpy(path, name, sizeof path);
    else
        safe_snprintf(path, sizeof path, "./%s", name);
    change_map(path);
}

void pong(const message &m)
{
    stop_testing_server_connection();
    // The server returns the tick count it was sent. The subtraction is done in unsigned numbers,
    // so it stays right when the millisecond counter wraps: a stamp of 5000 answered at tick 5250
    // gives 250 ms.
    const int latency = static_cast<int>(SDL_GetTicks() - m.u32(0));
    char line[160];
    safe_snprintf(line, sizeof line, "%s: %i ms", server_latency, latency);
    print_line(c_green1, line);
}

// The area's position is worked out from the current map's tile dimensions, so the map has to be
// loaded before this is called.
void set_weather(int kind, float intensity, int fade)
{
    weather_set_area(0, 1.5f * static_cast<float>(tile_map_size_x), 1.5f * static_cast<float>(tile_map_size_y),
                     100000.0f, kind, intensity, fade);
}

void start_rain(const message &m)
{
    if (!show_weather)
        return;
    // Without a second byte the rain is at full strength. Otherwise the byte is scaled into 0.1 to
    // 1.0: 0 gives 0.1, 128 about 0.55 and 255 gives 1.0, so rain that was started is never
    // invisible.
    const float intensity = m.size == 1 ? 1.0f : 0.1f + static_cast<float>(m.u8(1)) * 0.0035294119f;
    // The optional third byte names the weather kind. Values above 9, or a shorter payload, fall
    // back to the kind that belongs to the map.
    const int kind = m.size >= 3 && m.u8(2) <= 9 ? m.u8(2) : get_weather_type_for_map();
    set_weather(kind, intensity, m.u8(0));
}

// Fades to intensity 0 over the time in the first byte. The kind sits in the second byte here, not
// the third as in start_rain, because no strength is sent. It doesn't look at show_weather, so
// rain already falling can still be stopped after the option was switched off.
void stop_rain(const message &m)
{
    const int kind = m.size >= 2 && m.u8(1) <= 9 ? m.u8(1) : get_weather_type_for_map();
    set_weather(kind, 0.0f, m.u8(0));
}

// The game's own generator, like every other draw of the sky: a seeded run replays the same strikes.
float random_offset()
{
    // The distance is 50 to 150 and the next draw picks the sign, so a strike never lands within
    // 50 units of the centre on either axis.
    const float offset = static_cast<float>(qd_rand() % 101 + 50);
    return (qd_rand() & 1) != 0 ? offset : -offset;
}

void thunder(const message &)
{
    if (!show_weather)
        return;
    // The draws are separate statements in a fixed order, y, x, then kind. As arguments of one
    // call their order would be up to the compiler, and a seeded run could differ between builds.
    const float y_offset = random_offset();
    const float x_offset = random_offset();
    const int kind = qd_rand() % 5;
    weather_add_lightning(kind, -camera_x + x_offset, -camera_y + y_offset);
}

// A whole inventory: a count byte, then the item records. This is where the client learns whether
// the server sends unique ids with items, and the other item messages rely on the answer.
void inventory(const message &m)
{
    const int count = m.u8(0);
    const int rest = m.size - 1;
    // With items present the record size follows from the length: for 3 items, 24 bytes mean
    // records of 8 without ids and 30 mean records of 10 with them. Any other length is rejected
    // before the mode or the items change.
    if (count > 0 && rest > 0) {
        if (rest == 8 * count)
            item_uid_enabled = 0;
        else if (rest == 10 * count)
            item_uid_enabled = 1;
        else
            return caution2("HERE_YOUR_INVENTORY");
    } else if (rest != count * (item_uid_enabled ? 10 : 8)) {
        // Reached when the count or the rest is 0. An empty inventory has both at 0 and passes,
        // leaving the mode as it was, since no records means nothing to learn from; a count
        // without records, or records without a count, is refused.
        return caution2("HERE_YOUR_INVENTORY");
    }
    // The old item text may describe an item that is no longer there, so it is cleared before the
    // new list is read.
    inventory_item_string[0] = '\0';
    inventory_item_string_id = 0;
    get_your_items(m.data);
    trade_post_inventory();
}

// "You successfully created " is followed by a quantity and the item's name.
void count_product(const char *rest)
{
    // For "5 Iron Bars" atoi stops at the blank and gives 5, and the name begins after that first
    // blank: "Iron Bars". Without a name after the blank nothing is recorded.
    const int quantity = std::atoi(rest);
    const char *blank = std::strchr(rest, ' ');
    if (blank != nullptr && blank[1] != '\0') {
        counters_set_product_info(blank + 1, quantity);
        check_for_recipe_name(blank + 1);
    }
}

// Picks the item's name out of a failure message by what stands before and after it. "You failed
// to create a[n] Iron Bar, and lost the ingredients" counts "Iron Bar"; a failure without the
// closing part lost nothing and isn't counted.
void count_critical_failure(const char *text)
{
    static const char failed[] = "You failed to create a[n] ";
    static const char lost[] = ", and lost the ingredients";
    if (strncasecmp(text, failed, sizeof failed - 1) != 0)
        return;
    // sizeof counts the terminator of the literal, hence the minus one here and in the comparison.
    const char *name = text + sizeof failed - 1;
    const char *end = std::strstr(name, lost);
    if (end == nullptr || end == name)
        return;
    char item[128];
    safe_strncpy2(item, name, sizeof item, static_cast<size_t>(end - name));
    increment_critfail_counter(item);
}

bool item_windows_shown()
{
    return get_show_window(get_id_MW(MW_INVENT)) || get_show_window(get_id_MW(MW_MANU)) ||
           get_show_window(get_id_MW(MW_TRADE));
}

// Handles the description line under the item windows, which also carries the results of
// manufacturing. The text is stored for those windows, mined for production and failure counters,
// and echoed to the chat when none of the windows is open to show it.
void inventory_item_text(const message &m)
{
    static char text[text_buffer_size];
    copy_text(m, 0, text);
    safe_strncpy2(inventory_item_string, text, sizeof inventory_item_string, 298);
    // Changes with each text, even when the same words arrive twice in a row.
    inventory_item_string_id++;
    // The first byte is a colour code, so the phrases are matched from the second. An empty text
    // has no byte to skip, and stepping past its terminator would read stale contents of the
    // static buffer.
    const char *after_colour = text[0] != '\0' ? text + 1 : text;
    bool print = true;
    if (m.size >= 27 && starts_with(after_colour, "You successfully created ")) {
        // One colour byte plus the 25 characters of the phrase, which puts this at the quantity.
        const char *rest = text + 26;
        if (rest[0] != '\0')
            count_product(rest);
        print = !mixed_message_filter;
    } else {
        // Any other text ends the run of the last product, so its name and quantity are reset.
        counters_set_product_info("", 0);
        if (starts_with(after_colour, "Just exp.") && mixed_message_filter)
            print = false;
    }
    if (print && !item_windows_shown())
        put_text_in_buffer(CHAT_SERVER, m.data, m.size);
    // Runs whether or not the line was printed, so filtering messages or having a window open
    // doesn't lose a count.
    count_critical_failure(after_colour);
}

void new_inventory_items(const message &m)
{
    // The size was settled by the last inventory that held items. The loop takes whole records and
    // ignores a shorter rest: 25 bytes in records of 10 give two items.
    const int record = item_uid_enabled ? 10 : 8;
    for (int at = 0; at + record <= m.size; at += record)
        get_new_inventory_item(m.data + at);
}

// Shows the dialogue text and decides whether it also goes into the quest log.
void npc_text(const message &m)
{
    display_dialogue(m.data, m.size);
    static char text[text_buffer_size];
    auto is_colour = [](uint8_t c) { return c >= 127 && c <= 154; };
    // Two colour codes in a row mark a text for the quest log. The first is just the mark and is
    // dropped, the second stays as the text's colour: 130, 128, "Hi" is logged as 128, "Hi". Text
    // with one colour code is logged whole, and only while an entry is being waited for.
    if (is_colour(m.u8(0)) && is_colour(m.u8(1))) {
        const int len = copy_text(m, 1, text);
        add_questlog(text, len);
    } else if (waiting_for_questlog_entry()) {
        const int len = copy_text(m, 0, text);
        add_questlog(text, len);
    }
}

void npc_info(const message &m) { set_npc_info(m.data, m.size); }

void trade_accept(const message &m) { trade_accepted_by(m.u8(0)); }

void trade_reject(const message &m) { trade_rejected_by(m.u8(0)); }

// Checks a record count that the server claims against the bytes that came: 3 records of 5 bytes
// behind a 1-byte count need 16. Surplus bytes are accepted. List handlers call it before passing
// the payload on.
bool count_check(const message &m, const char *name, int count, int record, int header)
{
    if (m.size >= header + record * count)
        return true;
    caution2(name);
    return false;
}

// An actor id in two bytes, then the text. The table's minimum of 3 keeps the copied length
// positive, so lowering it would let a negative count reach memcpy.
void overtext(const message &m)
{
    char text[1024];
    int count = m.size - 2 < static_cast<int>(sizeof text) - 1 ? m.size - 2 : static_cast<int>(sizeof text) - 1;
    std::memcpy(text, m.data + 2, static_cast<size_t>(count));
    text[count] = '\0';
    add_displayed_text_to_actor_id(m.u16(0), text);
}

void buddy_event(const message &m) { handle_buddy_event(m.data, m.size); }

// Swaps the game's windows for character creation. The root window has to be created before it can
// be shown by its handle in layout, and log_in_ok or a later login tears it down through that same
// handle.
void new_character_window()
{
    hide_all_root_windows();
    hide_hud_windows();
    countdown = 0;
    have_a_map = 0;
    create_newchar_root_window();
    show_window(layout.newchar_root_win);
    connect_to_server();
}

// 1 and 2 pass the remaining bytes on to the rules display, 3 starts character creation, and other
// values are ignored.
void display_client_window(const message &m)
{
    const int window = m.u8(0);
    if (window == 1 || window == 2)
        highlight_rule(window, m.data + 1, m.size - 1);
    else if (window == 3)
        new_character_window();
}

void spell_cast(const message &m)
{
    const uint8_t code = m.u8(0);
    // Every answer but the failures and the name carries the spell's id and icon.
    const bool names_spell = code != 2 && code != 3 && code != 6;
    // The table asks for just one byte, because codes 2 and 3 need no more. The stricter lengths
    // depend on the code and are checked here.
    if ((code == 6 && m.size < 2) || (names_spell && m.size < 3))
        return caution2("SPELL_CAST");
    process_network_spell(m.data, m.size);
    // Counted after processing, and for code 1 alone. The check above has made sure that the
    // spell's byte is really in the payload.
    if (code == 1)
        increment_spell_counter(m.u8(1));
}

void special_effect(const message &m)
{
    const uint8_t code = m.u8(0);
    // parse_special_effect gets a pointer but no length, so these checks are what keeps it inside
    // the payload. Codes in neither group rely on the table's minimum of 3. A new code that reads
    // further has to be added here.
    const bool needs_five = code == 0 || code == 1 || code == 2 || code == 8 || code == 10 || code == 11;
    const bool needs_seven = code >= 25 && code <= 60;   // a summoning's tile
    if ((needs_five && m.size < 5) || (needs_seven && m.size < 7))
        return caution2("SEND_SPECIAL_EFFECT");
    // Comes after the length check, so a short frame is reported even with effects switched off.
    if (special_effects)
        parse_special_effect(code, m.data + 1);
}

// Reads three consecutive floats, 12 bytes. Behind the two-byte actor id of the missile messages
// they end at byte 14, which is the minimum the table demands for them.
void point_at(const message &m, int at, float (&point)[3])
{
    point[0] = m.f32(at);
    point[1] = m.f32(at + 4);
    point[2] = m.f32(at + 8);
}

void achievements(const message &m)
{
    // Whole words only; up to three bytes left at the end are ignored. The words are assembled
    // into a vector because the payload may not be aligned for uint32_t.
    const size_t count = static_cast<size_t>(m.size / 4);
    std::vector<uint32_t> words(count);
    for (size_t i = 0; i < count; ++i)
        words[i] = m.u32(static_cast<int>(i * 4));
    achievements_data(words.data(), count);
}

// Kind 0 addresses 2D and kind 1 3D objects, others are ignored. `state` picks between the two
// functions of a kind, which must keep the same signature for the conditional call to compile.
void map_objects(const message &m, bool state)
{
    const uint8_t kind = m.u8(0), value = m.u8(1);
    if (kind == 0)
        (state ? state_2d_object : set_2d_object)(value, m.data + 2, m.size - 2);
    else if (kind == 1)
        (state ? state_3d_object : set_3d_object)(value, m.data + 2, m.size - 2);
}

// Moves from the login or character creation screen into the game, loads what belongs to the
// character and then tells the rest of the client that it is logged in.
void log_in_ok(const message &)
{
    // -1 stands for a window that doesn't exist. Resetting the handles keeps a second LOG_IN_OK
    // from destroying them again.
    if (login_root_win >= 0) {
        destroy_window(login_root_win);
        login_root_win = -1;
    }
    if (layout.newchar_root_win >= 0) {
        destroy_new_character_interface();
        layout.newchar_root_win = -1;
    }
    // With the console open the game window stays hidden, so that it doesn't cover it.
    if (!get_show_window(get_id_MW(MW_CONSOLE)))
        show_window(layout.game_root_win);
    char title[256];
    safe_snprintf(title, sizeof title, "(%s on %s) %s", get_username(), get_server_name(), win_principal);
    if (qd_gl_window != nullptr)
        SDL_SetWindowTitle(qd_gl_window, title);
    log_info(__FILE__, __LINE__, "LOG_IN_OK: logged in as %s on %s", get_username(), get_server_name());
    if (music_on)
        turn_music_on();
    passmngr_save_login();
    // Comes before the loads below, which read files belonging to the character who has just
    // logged in.
    set_ready_for_user_files();
    load_character_options();
    load_quickspells();
    load_recipes();
    load_server_markings();
    load_questlog();
    load_counters();
    load_channel_colors();
    send_video_info();
    check_glow_perk();
    revalidate_ground_bag_window();
    // Set after the character's files have been loaded, so code that tests for a login doesn't
    // find them half read.
    set_logged_in(1);
    last_save_time = std::time(nullptr);
    // The commands take a writable string, which a literal isn't, so an empty local array stands
    // in for their arguments.
    char empty[1] = "";
    command_date(empty, 0);
    command_time(empty, 0);
    // Sent as the chat command "#il". The array has exactly four bytes and no terminator, because
    // its size is the length sent.
    const unsigned char identify[4] = {client_msg::SEND_RAW_TEXT, '#', 'i', 'l'};
    my_tcp_send(identify, sizeof identify);
}

void print_update_notice(const char *notice)
{
    print_line(c_red1, notice);
    print_line(c_red1, web_update_address);
}

int text_length(const char *text) { return static_cast<int>(std::strlen(text)); }

using table = std::array<entry, 256>;

// Replaces the whole row, including minimum_with_uid. A longer minimum therefore has to be set
// after this call.
void add(table &t, uint8_t type, const char *name, check kind, int minimum, void (*handle)(const message &))
{
    t[type] = entry{name, kind, minimum, handle, -1};
}

// The types, their smallest payloads and their handlers. Checks of counts and sub-codes are in the
// handlers; the frame's own length stands in for its length field, which it equals for every frame cut
// from the stream.
table build_table()
{
    using C = check;
    table t{};
    add(t, server_msg::RAW_TEXT, "RAW_TEXT", C::minimum, 2, raw_text);
    add(t, server_msg::ADD_NEW_ACTOR, "ADD_NEW_ACTOR", C::minimum, 15,
        [](const message &m) { add_actor_from_server(m.data, m.size); });
    // Records of three bytes, a signed actor id and a command. As in the other record loops the
    // condition tests the end of the record, so 7 bytes give two commands and the odd byte is
    // ignored.
    add(t, server_msg::ADD_ACTOR_COMMAND, "ADD_ACTOR_COMMAND", C::none, 0, [](const message &m) {
        for (int at = 0; at + 3 <= m.size; at += 3)
            add_command_to_actor(m.i16(at), m.u8(at + 2));
    });
    // The id has to be stored before set_self runs, which takes no argument to tell it who we are.
    add(t, server_msg::YOU_ARE, "YOU_ARE", C::minimum, 2, [](const message &m) {
        yourself = m.i16(0);
        set_self();
    });
    add(t, server_msg::SYNC_CLOCK, "SYNC_CLOCK", C::minimum, 4, [](const message &m) { server_time_stamp = m.u32(0); });
    add(t, server_msg::NEW_MINUTE, "NEW_MINUTE", C::minimum, 2,
        [](const message &m) { new_minute_from_server(m.i16(0)); });
    add(t, server_msg::REMOVE_ACTORS, "REMOVE_ACTORS", C::silent, 2, [](const message &m) {
        for (int at = 0; at + 2 <= m.size; at += 2)
            remove_and_destroy_actor_from_list(m.i16(at));
    });
    add(t, server_msg::CHANGE_MAP, "CHANGE_MAP", C::minimum, 2, change_map_message);
    add(t, server_msg::DESTROY_ALL_ACTORS, "DESTROY_ALL_ACTORS", C::none, 0, [](const message &) { destroy_all_actors(); });
    add(t, server_msg::GET_TELEPORTERS_LIST, "GET_TELEPORTERS_LIST", C::minimum, 2, [](const message &m) {
        if (count_check(m, "GET_TELEPORTERS_LIST", m.u16(0), 5, 2))
            add_teleporters_from_list(m.data, m.size);
    });
    add(t, server_msg::PONG, "PONG", C::minimum, 4, pong);
    add(t, server_msg::TELEPORT_IN, "TELEPORT_IN", C::minimum, 4, [](const message &m) {
        add_particle_sys_at_tile("./particles/teleport_in.part", m.i16(0), m.i16(2), 1);
    });
    add(t, server_msg::TELEPORT_OUT, "TELEPORT_OUT", C::minimum, 4, [](const message &m) {
        add_particle_sys_at_tile("./particles/teleport_out.part", m.i16(0), m.i16(2), 1);
    });
    add(t, server_msg::PLAY_SOUND, "PLAY_SOUND", C::minimum, 6, [](const message &m) {
        if (sound_on)
            add_server_sound(m.i16(0), m.i16(2), m.i16(4), 1);
    });
    add(t, server_msg::START_RAIN, "START_RAIN", C::minimum, 1, start_rain);
    add(t, server_msg::STOP_RAIN, "STOP_RAIN", C::minimum, 1, stop_rain);
    add(t, server_msg::THUNDER, "THUNDER", C::minimum, 1, thunder);
    add(t, server_msg::HERE_YOUR_STATS, "HERE_YOUR_STATS", C::minimum, 225, [](const message &m) {
        get_the_stats(m.data, m.size);
        request_true_knowledge_info();
    });
    add(t, server_msg::HERE_YOUR_INVENTORY, "HERE_YOUR_INVENTORY", C::minimum, 1, inventory);
    add(t, server_msg::INVENTORY_ITEM_TEXT, "INVENTORY_ITEM_TEXT", C::minimum, 1, inventory_item_text);
    add(t, server_msg::GET_NEW_INVENTORY_ITEM, "GET_NEW_INVENTORY_ITEM", C::none, 0, new_inventory_items);
    add(t, server_msg::REMOVE_INVENTORY_ITEM, "REMOVE_INVENTORY_ITEM", C::none, 0, [](const message &m) {
        for (int at = 0; at < m.size; ++at)
            remove_item_from_inventory(m.u8(at));
    });
    add(t, server_msg::HERE_YOUR_GROUND_ITEMS, "HERE_YOUR_GROUND_ITEMS", C::minimum, 1, [](const message &m) {
        if (count_check(m, "HERE_YOUR_GROUND_ITEMS", m.u8(0), 7, 1))
            get_bags_items_list(m.data, m.size);
    });
    add(t, server_msg::GET_NEW_GROUND_ITEM, "GET_NEW_GROUND_ITEM", C::minimum, 7,
        [](const message &m) { get_bag_item(m.data, m.size); });
    add(t, server_msg::REMOVE_ITEM_FROM_GROUND, "REMOVE_ITEM_FROM_GROUND", C::minimum, 1,
        [](const message &m) { remove_item_from_ground(m.u8(0)); });
    add(t, server_msg::CLOSE_BAG, "CLOSE_BAG", C::none, 0, [](const message &) { server_close_bag(); });
    add(t, server_msg::GET_NEW_BAG, "GET_NEW_BAG", C::minimum, 5,
        [](const message &m) { put_bag_on_ground(m.u16(0), m.u16(2), m.u8(4)); });
    add(t, server_msg::GET_BAGS_LIST, "GET_BAGS_LIST", C::minimum, 1, [](const message &m) {
        if (count_check(m, "GET_BAGS_LIST", m.u8(0), 5, 1))
            add_bags_from_list(m.data, m.size);
    });
    add(t, server_msg::REMOVE_BAG, "REMOVE_BAG", C::silent, 1, [](const message &m) { remove_bag(m.u8(0)); });
    add(t, server_msg::NPC_TEXT, "NPC_TEXT", C::minimum, 2, npc_text);
    // The payload's own length: the length field counts one byte more than there is.
    add(t, server_msg::NPC_RESPONSES, "NPC_RESPONSES", C::none, 0,
        [](const message &m) { build_response_entries(m.data, m.size); });
    add(t, server_msg::SEND_NPC_INFO, "SEND_NPC_INFO", C::minimum, 21, npc_info);
    add(t, server_msg::GET_TRADE_OBJECT, "GET_TRADE_OBJECT", C::minimum, 9,
        [](const message &m) { put_item_on_trade(m.data); });
    // put_item_on_trade gets no length, so the two extra bytes of an id must be guaranteed here: 9
    // bytes without ids, 11 with them.
    t[server_msg::GET_TRADE_OBJECT].minimum_with_uid = 11;
    add(t, server_msg::GET_TRADE_ACCEPT, "GET_TRADE_ACCEPT", C::minimum, 1, trade_accept);
    add(t, server_msg::GET_TRADE_REJECT, "GET_TRADE_REJECT", C::minimum, 1, trade_reject);
    add(t, server_msg::TRADE_EXIT, "TRADE_EXIT", C::none, 0, [](const message &) {
        trading_window_exit();
        trade_exit();
    });
    add(t, server_msg::REMOVE_TRADE_OBJECT, "REMOVE_TRADE_OBJECT", C::minimum, 6,
        [](const message &m) { remove_item_from_trade(m.data); });
    // The count byte is followed by records whose size depends on the mode the inventory set, so 2
    // objects need 17 bytes or 21.
    add(t, server_msg::GET_YOUR_TRADEOBJECTS, "GET_YOUR_TRADEOBJECTS", C::minimum, 1, [](const message &m) {
        if (count_check(m, "GET_YOUR_TRADEOBJECTS", m.u8(0), item_uid_enabled ? 10 : 8, 1))
            get_your_trade_objects(m.data);
    });
    add(t, server_msg::GET_TRADE_PARTNER_NAME, "GET_TRADE_PARTNER_NAME", C::none, 0,
        [](const message &m) { get_trade_partner_name(m.data, m.size); });
    // The second word is optional; a payload without it counts as having none of those sigils.
    add(t, server_msg::GET_YOUR_SIGILS, "GET_YOUR_SIGILS", C::minimum, 4,
        [](const message &m) { get_sigils_we_have(m.u32(0), m.size >= 8 ? m.u32(4) : 0); });
    add(t, server_msg::SPELL_ITEM_TEXT, "SPELL_ITEM_TEXT", C::minimum, 1,
        [](const message &m) { spell_text_from_server(m.data, m.size); });
    add(t, server_msg::GET_ACTIVE_SPELL, "GET_ACTIVE_SPELL", C::minimum, 2,
        [](const message &m) { get_active_spell(m.u8(0), m.u8(1)); });
    add(t, server_msg::GET_ACTIVE_SPELL_LIST, "GET_ACTIVE_SPELL_LIST", C::minimum, 10,
        [](const message &m) { get_active_spell_list(m.data); });
    add(t, server_msg::REMOVE_ACTIVE_SPELL, "REMOVE_ACTIVE_SPELL", C::minimum, 1,
        [](const message &m) { remove_active_spell(m.u8(0)); });
    add(t, server_msg::GET_ACTOR_DAMAGE, "GET_ACTOR_DAMAGE", C::silent, 4, [](const message &m) {
        for (int at = 0; at + 4 <= m.size; at += 4)
            get_actor_damage(m.u16(at), m.u16(at + 2));
    });
    add(t, server_msg::GET_ACTOR_HEAL, "GET_ACTOR_HEAL", C::silent, 4, [](const message &m) {
        for (int at = 0; at + 4 <= m.size; at += 4)
            get_actor_heal(m.u16(at), m.u16(at + 2));
    });
    add(t, server_msg::SEND_PARTIAL_STAT, "SEND_PARTIAL_STAT", C::none, 0, [](const message &m) {
        get_partial_stats(m.data, m.size);
        update_research_rate();
    });
    add(t, server_msg::SPAWN_BAG_PARTICLES, "SPAWN_BAG_PARTICLES", C::minimum, 4, [](const message &) {});
    add(t, server_msg::ADD_NEW_ENHANCED_ACTOR, "ADD_NEW_ENHANCED_ACTOR", C::minimum, 30,
        [](const message &m) { add_enhanced_actor_from_server(m.data, m.size); });
    add(t, server_msg::ACTOR_WEAR_ITEM, "ACTOR_WEAR_ITEM", C::minimum, 4,
        [](const message &m) { actor_wear_item(m.u16(0), m.u8(2), m.u8(3)); });
    add(t, server_msg::ACTOR_UNWEAR_ITEM, "ACTOR_UNWEAR_ITEM", C::minimum, 3,
        [](const message &m) { unwear_item_from_actor(m.u16(0), m.u8(2)); });
    add(t, server_msg::PLAY_MUSIC, "PLAY_MUSIC", C::minimum, 2, [](const message &m) {
        if (music_on)
            play_music(m.i16(0));
    });
    add(t, server_msg::GET_KNOWLEDGE_LIST, "GET_KNOWLEDGE_LIST", C::none, 0,
        [](const message &m) { get_knowledge_list(m.size, m.data); });
    add(t, server_msg::GET_NEW_KNOWLEDGE, "GET_NEW_KNOWLEDGE", C::minimum, 2,
        [](const message &m) { get_new_knowledge(m.u16(0)); });
    add(t, server_msg::GET_KNOWLEDGE_TEXT, "GET_KNOWLEDGE_TEXT", C::minimum, 1,
        [](const message &m) { set_knowledge_string(m.data, m.size); });
    add(t, server_msg::NPC_SAY_OVERTEXT, "NPC_SAY_OVERTEXT", C::minimum, 3, overtext);
    add(t, server_msg::BUDDY_EVENT, "BUDDY_EVENT", C::minimum, 3, buddy_event);
    // The echo carries the server's length field and payload back under a frame header of its own.
    add(t, server_msg::PING_REQUEST, "PING_REQUEST", C::none, 0,
        [](const message &m) { my_tcp_send(m.frame, m.length); });
    // Without its kind a fire is a small one.
    add(t, server_msg::FIRE_PARTICLES, "FIRE_PARTICLES", C::minimum, 4, [](const message &m) {
        add_fire_at_tile(m.size >= 6 ? m.u16(4) : 0, m.u16(0), m.u16(2), 0.0f);
    });
    add(t, server_msg::REMOVE_FIRE_AT, "REMOVE_FIRE_AT", C::minimum, 4,
        [](const message &m) { remove_fire_at_tile(m.u16(0), m.u16(2)); });
    add(t, server_msg::DISPLAY_CLIENT_WINDOW, "DISPLAY_CLIENT_WINDOW", C::minimum, 2, display_client_window);
    add(t, server_msg::OPEN_BOOK, "OPEN_BOOK", C::minimum, 2, [](const message &m) { open_book(m.u16(0)); });
    add(t, server_msg::READ_BOOK, "READ_BOOK", C::minimum, 5,
        [](const message &m) { read_network_book(m.data, m.size); });
    add(t, server_msg::CLOSE_BOOK, "CLOSE_BOOK", C::minimum, 2, [](const message &m) { close_book(m.u16(0)); });
    add(t, server_msg::STORAGE_LIST, "STORAGE_LIST", C::minimum, 2,
        [](const message &m) { get_storage_categories(m.text(0), m.size); });
    add(t, server_msg::STORAGE_ITEMS, "STORAGE_ITEMS", C::minimum, 2, [](const message &m) {
        get_storage_items(m.data, m.size);
        trade_post_storage();
    });
    add(t, server_msg::STORAGE_TEXT, "STORAGE_TEXT", C::minimum, 3,
        [](const message &m) { get_storage_text(m.data, m.size); });
    add(t, server_msg::SPELL_CAST, "SPELL_CAST", C::minimum, 1, spell_cast);
    // The channels are four bytes each behind one byte, and the count is derived from the whole
    // frame: three channels make 3 + 1 + 12 = 16 bytes, and 16 / 4 - 1 = 3. With the payload's
    // length instead, the result would be one short.
    add(t, server_msg::GET_ACTIVE_CHANNELS, "GET_ACTIVE_CHANNELS", C::minimum, 1,
        [](const message &m) { set_active_channels(m.u8(0), m.data + 1, m.length / 4 - 1); });
    add(t, server_msg::MAP_FLAGS, "MAP_FLAGS", C::minimum, 4, [](const message &m) { map_flags = m.u32(0); });
    add(t, server_msg::GET_ACTOR_HEALTH, "GET_ACTOR_HEALTH", C::minimum, 4,
        [](const message &m) { get_actor_health(m.u16(0), m.u16(2)); });
    add(t, server_msg::GET_3D_OBJ_LIST, "GET_3D_OBJ_LIST", C::minimum, 1,
        [](const message &m) { get_3d_objects_from_server(m.u8(0), m.data + 1, m.size - 1); });
    // A single object has no count byte, so the count is given as 1 and the payload is read from
    // its start.
    add(t, server_msg::GET_3D_OBJ, "GET_3D_OBJ", C::none, 0,
        [](const message &m) { get_3d_objects_from_server(1, m.data, m.size); });
    add(t, server_msg::REMOVE_3D_OBJ, "REMOVE_3D_OBJ", C::minimum, 2,
        [](const message &m) { remove_3d_object_from_server(m.u16(0)); });
    add(t, server_msg::GET_ITEMS_COOLDOWN, "GET_ITEMS_COOLDOWN", C::minimum, 1,
        [](const message &m) { get_items_cooldown(m.data, m.size); });
    add(t, server_msg::SEND_BUFFS, "SEND_BUFFS", C::minimum, 6,
        [](const message &m) { update_actor_buffs(m.i16(0), m.u32(2)); });
    add(t, server_msg::SEND_SPECIAL_EFFECT, "SEND_SPECIAL_EFFECT", C::minimum, 3, special_effect);
    add(t, server_msg::REMOVE_MINE, "REMOVE_MINE", C::silent, 1, [](const message &m) { remove_mine(m.u8(0)); });
    // Byte 5 is passed ahead of byte 4; the order in the payload differs from that of the
    // parameters.
    add(t, server_msg::GET_NEW_MINE, "GET_NEW_MINE", C::minimum, 6,
        [](const message &m) { put_mine_on_ground(m.u16(0), m.u16(2), m.u8(5), m.u8(4)); });
    add(t, server_msg::GET_MINES_LIST, "GET_MINES_LIST", C::minimum, 1, [](const message &m) {
        if (count_check(m, "GET_MINES_LIST", m.u8(0), 6, 1))
            add_mines_from_list(m.data, m.size);
    });
    add(t, server_msg::DISPLAY_POPUP, "DISPLAY_POPUP", C::minimum, 6,
        [](const message &m) { popup_create_from_network(m.data, m.size); });
    add(t, server_msg::MISSILE_AIM_AT_ACTOR, "MISSILE_AIM_AT_ACTOR", C::silent, 4,
        [](const message &m) { missiles_aim_at_b(m.i16(0), m.i16(2)); });
    add(t, server_msg::MISSILE_AIM_AT_POINT, "MISSILE_AIM_AT_POINT", C::silent, 14, [](const message &m) {
        float target[3];
        point_at(m, 2, target);
        missiles_aim_at_xyz(m.i16(0), target);
    });
    add(t, server_msg::MISSILE_FIRE_AT_ACTOR, "MISSILE_FIRE_AT_ACTOR", C::silent, 4,
        [](const message &m) { missiles_fire_a_to_b(m.i16(0), m.i16(2)); });
    add(t, server_msg::MISSILE_FIRE_AT_POINT, "MISSILE_FIRE_AT_POINT", C::silent, 14, [](const message &m) {
        float target[3];
        point_at(m, 2, target);
        missiles_fire_a_to_xyz(m.i16(0), target);
    });
    // The actor id still comes first in the payload and the point behind it, although the call
    // takes them the other way round.
    add(t, server_msg::MISSILE_FIRE_FROM_POINT, "MISSILE_FIRE_FROM_POINT", C::silent, 14, [](const message &m) {
        float origin[3];
        point_at(m, 2, origin);
        missiles_fire_xyz_to_b(origin, m.i16(0));
    });
    add(t, server_msg::ACTOR_EMOTE, "ACTOR_EMOTE", C::silent, 4, [](const message &m) {
        for (int at = 0; at + 4 <= m.size; at += 4)
            add_emote_to_actor(m.i16(at), m.i16(at + 2));
    });
    add(t, server_msg::SEND_MAP_MARKER, "SEND_MAP_MARKER", C::minimum, 8,
        [](const message &m) { server_marker_message(m.data, m.size); });
    add(t, server_msg::REMOVE_MAP_MARKER, "REMOVE_MAP_MARKER", C::minimum, 2,
        [](const message &m) { remove_server_marker_message(m.data, m.size); });
    add(t, server_msg::NEXT_NPC_MESSAGE_IS_QUEST, "NEXT_NPC_MESSAGE_IS_QUEST", C::minimum, 2,
        [](const message &m) { set_next_quest_entry_id(m.u16(0)); });
    add(t, server_msg::HERE_IS_QUEST_ID, "HERE_IS_QUEST_ID", C::minimum, 1,
        [](const message &m) { set_quest_title(m.text(0), m.size); });
    add(t, server_msg::QUEST_FINISHED, "QUEST_FINISHED", C::minimum, 2,
        [](const message &m) { set_quest_finished(m.u16(0)); });
    add(t, server_msg::SEND_ACHIEVEMENTS, "SEND_ACHIEVEMENTS", C::minimum, 4, achievements);
    add(t, server_msg::SEND_BUFF_DURATION, "SEND_BUFF_DURATION", C::invalid, 1,
        [](const message &m) { here_is_a_buff_duration(m.u8(0)); });
    add(t, server_msg::MAP_SET_OBJECTS, "MAP_SET_OBJECTS", C::minimum, 2, [](const message &m) { map_objects(m, false); });
    add(t, server_msg::MAP_STATE_OBJECTS, "MAP_STATE_OBJECTS", C::minimum, 6,
        [](const message &m) { map_objects(m, true); });
    // Gets the whole frame instead of the payload, because it checks the type byte itself and has
    // its own length checks and messages. This is where dispatch becomes recursive.
    add(t, server_msg::ZK_COMPRESSED_PACKET, "ZK_COMPRESSED_PACKET", C::none, 0,
        [](const message &m) { handle_extended_command(m.frame, m.length); });
    add(t, server_msg::LETS_ENCRYPT, "LETS_ENCRYPT", C::invalid, 1,
        [](const message &m) { start_tls_handshake(m.u8(0) != 0); });
    add(t, server_msg::UPDATE_YOUR_CLIENT, "UPDATE_YOUR_CLIENT", C::none, 0,
        [](const message &) { print_update_notice(update_your_client); });
    add(t, server_msg::CLIENT_VERSION_NOT_SUPPORTED, "CLIENT_VERSION_NOT_SUPPORTED", C::none, 0,
        [](const message &) { print_update_notice(client_ver_not_supported); });
    add(t, server_msg::REDEFINE_YOUR_COLOURS, "REDEFINE_YOUR_COLOURS", C::none, 0,
        [](const message &) { set_login_error(redefine_your_colours, text_length(redefine_your_colours), 0); });
    add(t, server_msg::CHAR_DOESNT_EXIST, "CHAR_DOESNT_EXIST", C::none, 0,
        [](const message &) { set_login_error(char_dont_exist, text_length(char_dont_exist), 1); });
    add(t, server_msg::LOG_IN_OK, "LOG_IN_OK", C::none, 0, log_in_ok);
    // The login state is cleared before the error is set. The reason isn't terminated, so its
    // length goes with it.
    add(t, server_msg::LOG_IN_NOT_OK, "LOG_IN_NOT_OK", C::minimum, 2, [](const message &m) {
        set_logged_in(0);
        set_login_error(m.text(0), m.size, 1);
    });
    add(t, server_msg::CREATE_CHAR_OK, "CREATE_CHAR_OK", C::none, 0, [](const message &) { login_from_new_char(); });
    add(t, server_msg::CREATE_CHAR_NOT_OK, "CREATE_CHAR_NOT_OK", C::minimum, 2,
        [](const message &m) { set_create_char_error(m.text(0), m.size); });
    return t;
}

const table &dispatch_table()
{
    // Built on the first call and then shared unchanged, so references to its rows stay valid for
    // the rest of the run.
    static const table t = build_table();
    return t;
}

bool passes_length_check(const entry &e, const message &m)
{
    // The longer minimum applies only to an entry that has one, and only while item records carry
    // ids. It is looked up for each frame because an inventory message can switch the mode at any
    // time.
    const int minimum = e.minimum_with_uid >= 0 && item_uid_enabled ? e.minimum_with_uid : e.minimum;
    if (m.size >= minimum)
        return true;
    if (e.kind == check::minimum)
        caution(e.name);
    else if (e.kind == check::invalid)
        log_warning(__FILE__, __LINE__, "CAUTION: Possibly forged/invalid %s packet received.\n", e.name);
    return false;
}

} // namespace

// Null for a type without an entry, so callers have to test before printing it. A uint8_t can't
// index outside the 256 rows.
const char *server_message_name(uint8_t type) { return dispatch_table()[type].name; }

void set_dispatch_observer(void (*observer)(uint8_t type)) { dispatch_observer = observer; }

// Sends the video details until it has succeeded once. log_in_ok calls it at each login, and the
// flag turns the later calls into no-ops.
void send_video_info()
{
    if (video_info_sent == 1)
        return;
    unsigned char message[1 + video_info_data_size] = {client_msg::SEND_VIDEO_INFO};
    // Fills the bytes behind the type. When the data can't be made the flag stays unset, so a
    // later login tries again.
    if (!make_video_info_data(message + 1))
        return;
    // Compared as signed numbers: against a plain sizeof a negative result would convert to a huge
    // unsigned value and pass for success.
    if (my_tcp_send(message, sizeof(message)) < static_cast<int>(sizeof(message))) {
        log_error(__FILE__, __LINE__, "Error sending video info");
    } else {
        // Set only after the whole message was accepted, so a failed send is repeated at the next
        // login.
        video_info_sent = 1;
        set_var_unsaved("video_info_sent", INI_FILE_VAR);
    }
    my_tcp_flush();
}

void process_message_from_server(const unsigned char *frame, int length)
{
    // A frame of records that each fail alike (commands for absent actors) logs one line, not one a record.
    const quenvar_dovri::log_batch one_frame;
    // Type and length field take three bytes. With a length of 3 the payload is empty, which
    // handlers without a minimum accept; anything shorter would make the size negative.
    if (frame == nullptr || length <= 2) {
        log_warning(__FILE__, __LINE__, "CAUTION: Possibly forged packet received.\n");
        return;
    }
    const uint8_t type = frame[0];
    // Types 254 and 255 are dropped without a log line.
    if (type > 253)
        return;
    const entry &e = dispatch_table()[type];
    if (e.handle == nullptr)
        return;
    const message m{frame, length, frame + 3, length - 3};
    if (!passes_length_check(e, m))
        return;
    // Runs before the handler, so a bundle is observed ahead of the frames inside it.
    if (dispatch_observer != nullptr)
        dispatch_observer(type);
    e.handle(m);
}

// Bundles can hold bundles; each level gets a buffer of its own on the heap, and a bundle deeper than
// MAX_BUNDLE_DEPTH is dropped, so that a crafted one can neither exhaust the stack nor the memory.
int handle_extended_command(const unsigned char *frame, int size)
{
    if (frame == nullptr || size <= 0) {
        log_warning(__FILE__, __LINE__, "Received an empty proxy command from the server");
        return 0;
    }
    if (frame[0] != server_msg::ZK_COMPRESSED_PACKET) {
        log_warning(__FILE__, __LINE__, "Unknown proxy command %u", frame[0]);
        return 0;
    }
    if (size <= 3) {
        log_warning(__FILE__, __LINE__, "CAUTION: Possibly forged/invalid ZK_COMPRESSED_PACKET packet received.\n");
        return 0;
    }
    // Tested before the buffer is allocated, so at most MAX_BUNDLE_DEPTH buffers of
    // MAX_BUNDLE_BYTES exist at once.
    if (bundle_depth >= MAX_BUNDLE_DEPTH) {
        log_warning(__FILE__, __LINE__, "Compressed packet nested more than %d deep, dropped", MAX_BUNDLE_DEPTH);
        return 0;
    }
    std::vector<unsigned char> unpacked(MAX_BUNDLE_BYTES);
    // Goes in as the room available and comes back as the bytes written. A bundle that unpacks to
    // more than the buffer holds makes uncompress fail, and the whole of it is dropped.
    uLongf unpacked_size = MAX_BUNDLE_BYTES;
    // The compressed data starts at the fifth byte, one past the usual payload start; the check
    // for size above 3 keeps the length from going negative.
    const int result = uncompress(unpacked.data(), &unpacked_size, frame + 4, static_cast<uLong>(size - 4));
    if (result != Z_OK) {
        log_error(__FILE__, __LINE__, "%s Result: %i", "Error uncompressing data from server!", result);
        print_line(c_red2, "Error uncompressing data from server!");
        return 0;
    }
    // Raised only once unpacking has succeeded, so the early returns above need not undo it.
    ++bundle_depth;
    unsigned long at = 0;
    // `at` never passes unpacked_size, since a frame is checked to fit before it is stepped over,
    // so the unsigned subtraction can't wrap. One or two bytes left at the end can't hold a header
    // and are ignored.
    while (unpacked_size - at > 2) {
        // The length field leaves out the type byte and one more: a field of 5 means 7 bytes,
        // three of header and four of payload. Even a field of 0 gives 2, so the loop always moves
        // on.
        const unsigned long frame_size = (unpacked[at + 1] | (static_cast<unsigned long>(unpacked[at + 2]) << 8)) + 2;
        if (unpacked_size - at < frame_size) {
            log_error(__FILE__, __LINE__, "Incomplete packet in compressed data, packet size = %u, buffer length = %lu",
                      static_cast<unsigned>(frame_size), unpacked_size - at);
            // Frames before the cut one have already been handled and stay so. Leaving by break
            // rather than return matters, because the depth still has to be lowered below.
            break;
        }
        // The frame points into `unpacked`, which is freed when this function returns.
        process_message_from_server(unpacked.data() + at, static_cast<int>(frame_size));
        at += frame_size;
    }
    --bundle_depth;
    // 1 says that the bundle was unpacked, even if its last frame was incomplete; 0 that nothing
    // in it was handled.
    return 1;
}
