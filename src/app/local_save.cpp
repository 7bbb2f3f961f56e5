/*
 * Runs the subsystems' save functions one after another through a replaceable table of function
 * pointers, and does so, once init_local_save has subscribed, whenever a save is asked for.
 */
#include "app/local_save.h"

#include "app/qdcfg.h"
#include "books/questlog.h"
#include "character/counters.h"
#include "character/quickspells.h"
#include "chat/chat.h"
#include "chat/console.h"
#include "chat/notepad.h"
#include "game/hud.h"
#include "items/item_lists.h"
#include "items/manufacture.h"
#include "options/character_options.h"
#include "options/qdconfig.h"
#include "render/gl_init.h"

// Designated initialisers have to follow the declaration order of the struct, so a new step takes
// the same place in both, while the order of the calls is set by save_local_files alone.
local_save_step_table local_save_steps = {
    .save_bin_cfg = save_bin_cfg,
    .save_quickspells = save_quickspells,
    .save_recipes = save_recipes,
    .write_qd_ini = write_qd_ini,
    .notepad_save_file = notepad_save_file,
    .flush_counters = flush_counters,
    .unload_questlog = unload_questlog,
    .save_item_lists = save_item_lists,
    .save_channel_colors = save_channel_colors,
    .save_character_options = save_character_options,
    .check_using_json_files = check_using_json_files,
};

void save_local_files()
{
    // A reference, so an entry replaced at run time counts from the next save.
    const local_save_step_table &s = local_save_steps;
    s.save_bin_cfg();
    s.save_quickspells();
    s.save_recipes();
    if (write_ini_on_exit)
        s.write_qd_ini();
    if (notepad_loaded)
        s.notepad_save_file();
    s.flush_counters();
    s.unload_questlog();
    s.save_item_lists();
    s.save_channel_colors();
    s.save_character_options();
    s.check_using_json_files();
}

void init_local_save()
{
    local_data_save_asked.subscribe([](void *) { save_local_files(); });
    character_video_size_read.subscribe([](void *) { switch_video(video_mode, full_screen); });
}
