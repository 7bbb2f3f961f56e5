// The world of the actor message targets: the sample data's actor types and emotes read once, with the
// sample data generator writing them into a private home at the start.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>

#include <libxml/parser.h>

#include "actors/actor_defs.h"
#include "actors/actors.h"
#include "actors/emotes.h"
#include "actors/gpu_skinning.h"
#include "core/loop_state.h"
#include "core/qdpathwrapper.h"
#include "core/xmlcallbacks.h"
#include "fuzz_files.h"
#include "options/translate.h"
#include "ui/font.h"

#ifndef QD_SAMPLE_DATA_GENERATOR
#error "QD_SAMPLE_DATA_GENERATOR names the sample data generator"
#endif

namespace qd_fuzz {

inline void ignore_libxml_errors(void *, const char *, ...) {}

inline void load_actor_world(const std::string &name)
{
    const std::string data = private_home(name) + "/data/";
    const std::string command = std::string("'") + QD_SAMPLE_DATA_GENERATOR + "' '" + data + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        std::abort();
    std::snprintf(datadir, sizeof datadir, "%s", data.c_str());
    xmlInitParser();
    xmlSetGenericErrorFunc(nullptr, ignore_libxml_errors);
    xml_register_qd_input_callbacks();
    init_translatables();
    use_animation_program = 0;
    if (init_actor_defs() != 1)
        std::abort();
    read_emotes_defs();
    // Texts over heads are wrapped in the chat font, as in the client, where the fonts exist before any
    // server message.
    if (!quenvar_dovri::FontManager::get_instance().initialize())
        std::abort();
    cur_time = 100000;
}

} // namespace qd_fuzz
