// app/local_save.h: saving every per-user file of the client in one fixed order (save_local_data, which
// the options layer reaches through its hook): at shutdown, on the console's save and disconnect commands,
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
