#include "chat/console_hooks.h"

namespace {

void no_emote_words(void (*)(const char *)) {}
void nothing() {}
int not_done() { return 0; }
void no_counters(const char *) {}
void no_wait_time(uint32_t) {}
void no_flash(const char *, int) {}
int not_fighting() { return 0; }
void no_map(char *name, size_t size)
{
    if (size > 0)
        name[0] = '\0';
}
int no_mark(const char *) { return 0; }
int no_mark_at(int, int, const char *) { return 0; }
int no_removal(const char *, char *, size_t) { return 0; }
int marker_rgb[3] = {0, 255, 0};
void own_marker_colour(int *r, int *g, int *b)
{
    *r = marker_rgb[0];
    *g = marker_rgb[1];
    *b = marker_rgb[2];
}
void set_own_marker_colour(int r, int g, int b)
{
    marker_rgb[0] = r;
    marker_rgb[1] = g;
    marker_rgb[2] = b;
}
void no_spell(const unsigned char *, int) {}
void no_knowledge(void (*)(const char *, int, int, void *), void *) {}
void no_quantity(int) {}
void no_mode() {}

} // namespace

console_hook_table console_hooks = {
    .list_emote_words = no_emote_words,
    .open_help_window = nothing,
    .show_exp = nothing,
    .reload_icon_window = nothing,
    .show_spell = not_done,
    .print_session_counters = no_counters,
    .set_command_queue_wait_time_ms = no_wait_time,
    .invasion_window_enabled = not_done,
    .open_invasion_window = not_done,
    .stop_invasion_sequence = not_done,
    .flash_icon = no_flash,
    .self_is_fighting = not_fighting,
    .current_map_file = no_map,
    .put_mark_on_current_position = no_mark,
    .put_mark_on_position = no_mark_at,
    .remove_mark = no_removal,
    .get_marker_colour = own_marker_colour,
    .set_marker_colour = set_own_marker_colour,
    .send_spell = no_spell,
    .for_each_knowledge = no_knowledge,
    .set_item_quantity = no_quantity,
    .set_user_defined_video_mode = no_mode,
    .restore_starting_video_mode = no_mode,
};
