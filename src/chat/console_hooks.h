// chat/console_hooks.h: what the console's commands and the buddy list ask of the subsystems above the
// chat: the game window (help, experience, icon bar, key bindings), the actors (emotes, fighting), the
// world (the current map and its marks), the character (spells, counters, knowledge), the items (the
// quantity), the command queue, the invasion tool and the sound. The chat includes none of them; the
// client's top fills this table at start-up (app/hooks.cpp). Until then every entry answers as for a
// client without those subsystems: nothing flashes, not fighting, no map, no marks, nothing known.
#pragma once
#include <cstddef>
#include <cstdint>

struct console_hook_table {
    // The console's own commands: the emotes, help, skills, icons, spells, counters, command queue, the
    // invasion tool.
    void (*list_emote_words)(void (*print_word)(const char *word));   // every emote command word
    void (*open_help_window)();                     // the help window at its help tab
    void (*show_exp)();                             // every skill's level and experience
    void (*reload_icon_window)();
    int (*show_spell)();                            // the last spell's message; 1 when printed
    void (*print_session_counters)(const char *category);   // empty: all categories
    void (*set_command_queue_wait_time_ms)(uint32_t ms);
    int (*invasion_window_enabled)();               // non-zero when the server enabled the invasion tool
    int (*open_invasion_window)();                  // 1 when opened (the tool is enabled)
    int (*stop_invasion_sequence)();                // 1 when the tool is enabled

    // The game window.
    void (*flash_icon)(const char *tooltip, int count);   // the icon-bar icon of that help text flashes
    // The actors.
    int (*self_is_fighting)();

    // The world: the current map's file name (empty when there is no current map) and its marks.
    void (*current_map_file)(char *name, size_t size);
    int (*put_mark_on_current_position)(const char *name);   // non-zero when placed
    int (*put_mark_on_position)(int x, int y, const char *name);
    // Removes the first mark in use whose text equals `text` ignoring case (with its server copy), saves
    // and reloads the marks; 1 with the removed mark's text in `removed`.
    int (*remove_mark)(const char *text, char *removed, size_t size);
    // The colour of new marks, 0 to 255 each; (0, 255, 0) at start.
    void (*get_marker_colour)(int *r, int *g, int *b);
    void (*set_marker_colour)(int r, int g, int b);

    // The character.
    void (*send_spell)(const unsigned char *bytes, int count);   // sends and keeps it as the last spell
    // Calls `visit` for each named entry of the knowledge list in order: its name, whether it is known
    // and whether it is the one being researched.
    void (*for_each_knowledge)(void (*visit)(const char *name, int known, int researched, void *arg),
                               void *arg);

    // The items: the item quantity and the free quantity slot (slot 6) get the value, which becomes the
    // selected slot.
    void (*set_item_quantity)(int quantity);

    // The client's top: the video modes of the window-size commands.
    void (*set_user_defined_video_mode)();   // the current size becomes the user-defined mode
    void (*restore_starting_video_mode)();   // back to the mode the client started with
};
extern console_hook_table console_hooks;
