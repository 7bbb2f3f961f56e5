// What the dispatcher's fuzz targets share: the world and the actor types as start-up leaves them before
// any server message (the caches, the scene tree, the sample data's models, definitions and fonts), and
// the cleaning after each input, so that the leak check sees only what an input leaves behind.
#pragma once
#include "actors/actor_defs.h"
#include "actors/actors.h"
#include "actors/actors_list.h"
#include "actors/emotes.h"
#include "actors/gpu_skinning.h"
#include "books/rules.h"
#include "core/loop_state.h"
#include "core/xmlcallbacks.h"
#include "game/new_character_window.h"
#include "game/rules_root.h"
#include "popups_clean.h"
#include "ui/font.h"
#include "ui/qdwindows.h"
#include "items/bag_window.h"
#include "items/storage.h"
#include "world/bags.h"
#include "world/mines.h"
#include "world_fuzz.h"

#include <libxml/parser.h>

namespace qd_fuzz {

inline void ignore_dispatcher_xml_errors(void *, const char *, ...) {}

inline void dispatcher_world_start(const char *name)
{
    world_start(name);
    xmlInitParser();
    xmlSetGenericErrorFunc(nullptr, ignore_dispatcher_xml_errors);
    xml_register_qd_input_callbacks();
    use_animation_program = 0;
    if (init_actor_defs() != 1)
        std::abort();
    read_emotes_defs();
    if (!quenvar_dovri::FontManager::get_instance().initialize())
        std::abort();
    cur_time = 100000;
}

// What an input made: its actors, the map it switched to with the objects on it, the Bag window that
// the contents of a bag open and the Storage window.
inline void dispatcher_world_clean()
{
    destroy_all_actors();
    yourself = -1;
    destroy_map();
    remove_all_bags();
    remove_all_mines();
    close_popups();
    if (ground_items_win >= 0) {
        destroy_window(ground_items_win);
        ground_items_win = -1;
        set_id_MW(2, -1);
    }
    // STORAGE_LIST opens the Storage window, whose scroll bars go with it.
    if (storage_win_id() >= 0)
        destroy_window(storage_win_id());
    set_id_MW(MW_STORAGE, -1);
    // DISPLAY_CLIENT_WINDOW's kinds open the rules window and the creation screen, whose widgets would
    // otherwise outlive the window list at exit.
    if (rules_root_win >= 0) {
        destroy_window(rules_root_win);
        rules_root_win = -1;
        rules_root = rules_root_state{};
    }
    destroy_new_character_interface();
}

} // namespace qd_fuzz
