// app/local_save.h: saving every per-user file of the client in one fixed order (when the options layer's
// save_local_data asks, local_data_save_asked): at shutdown, on the console's save and disconnect commands,
// the periodic save and the switch to the JSON user files.
#pragma once

// The steps in their order; each entry starts as the owning subsystem's function.
struct local_save_step_table {
    void (*save_bin_cfg)();
    void (*save_quickspells)();
    void (*save_recipes)();
    int (*write_qd_ini)();              // only while the option write_ini_on_exit is on
    int (*notepad_save_file)();         // only once the notepad has loaded the notes
    void (*flush_counters)();
    void (*unload_questlog)();
    void (*save_item_lists)();
    void (*save_channel_colors)();
    void (*save_character_options)();
    void (*check_using_json_files)();   // switches to the JSON user files when they are not yet in use
};
extern local_save_step_table local_save_steps;

void save_local_files();
// save_local_files follows every local_data_save_asked, and the window opens again in video_mode after
// the per-character options set its size (character_video_size_read).
void init_local_save();
