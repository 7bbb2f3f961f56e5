#include "app/init.h"

#include "actors/actor_defs.h"
#include "actors/emotes.h"
#include "app/qdcfg.h"
#include "app/timers.h"
#include "books/books.h"
#include "books/dialogues.h"
#include "books/encyclopedia.h"
#include "books/rules.h"
#include "game/rules_root.h"
#include "character/achievements.h"
#include "character/knowledge.h"
#include "character/spells.h"
#include "character/stats.h"
#include "chat/buddy.h"
#include "chat/chat.h"
#include "chat/console.h"
#include "chat/filter.h"
#include "chat/ignore.h"
#include "chat/text.h"
#include "core/asc.h"
#include "core/cache.h"
#include "core/command_line.h"
#include "core/errors.h"
#include "core/fileutil.h"
#include "core/held_output.h"
#include "core/qdfilewrapper.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "core/qdrand.h"
#include "core/xmlcallbacks.h"
#include "eye_candy/eye_candy_wrapper.h"
#include "game/consolewin.h"
#include "game/gamewin.h"
#include "character/counters.h"
#include "commands/invasion.h"
#include "commands/user_menus.h"
#include "game/hud.h"
#include "options/keys.h"
#include "game/loading_win.h"
#include "items/items.h"
#include "game/langsel.h"
#include "game/opening.h"
#include "net/connection.h"
#include "game/login_window.h"
#include "session/login.h"
#include "net/servers.h"
#include "session/custom_update.h"
#include "session/update.h"
#include "options/qdconfig.h"
#include "options/translate.h"
#include "platform/platform.h"
#include "render/bbox_tree.h"
#include "render/gl_init.h"
#include "render/image.h"
#include "render/lights.h"
#include "render/load_gl_extensions.h"
#include "render/shadows.h"
#include "render/textures.h"
#include "ui/cursors.h"
#include "sky/particles.h"
#include "sky/skybox.h"
#include "sky/water.h"
#include "sky/weather.h"
#include "sound/sound.h"
#include "ui/font.h"
#include "ui/named_colours.h"
#include "ui/popup.h"
#include "ui/qdwindows.h"
#include "world/map.h"
#include "game/mapwin.h"
#include "world/marks.h"
#include "world/mines.h"
#include "world/missiles.h"
#include "world/objects.h"

#include <SDL.h>
#include <SDL_net.h>
#include <libxml/parser.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>
#include <unistd.h>

SDL_TimerID draw_scene_timer = 0;
SDL_TimerID misc_timer = 0;

int no_lang_in_config = 0;
int have_rules = 0;

namespace {

constexpr int exit_fatal = 1;
constexpr int exit_no_net = 2;
constexpr int exit_no_rules = 3;

const char *const failed_actor_defs = "Failed to read actor defs. See logs, going to exit.";

constexpr uint32_t q3d_cache_items = 1500;
constexpr uint32_t q3d_cache_time_limit_ms = 300000;
constexpr uint32_t cache_system_size = 32;

constexpr uint8_t c_grey_startup = 24;   // the colour of the two folder lines
constexpr uint8_t server_channel = 3;
constexpr int first_cursor = 7;
constexpr int rules_countdown_seconds = 15;

// Fixed texts of the stages that have no translatable text.
constexpr const char *init_particles_text = "init particles";
constexpr const char *init_item_textures_text = "init item textures";
constexpr const char *init_portraits_text = "init portraits";
constexpr const char *init_textures_text = "init textures";

struct stage_row {
    const char *text;   // points at the translatable text's array, whose value changes with the language
    float increment;
};

constexpr stage_row stage_rows[LOADING_STAGE_COUNT] = {
    {init_opengl_str, 5},       {init_random_str, 4},       {load_ignores_str, 1},
    {load_filters_str, 2},      {load_lists_str, 2},        {load_cursors_str, 5},
    {bld_glow_str, 3},          {init_lists_str, 2},        {init_particles_text, 4},
    {init_audio_str, 1},        {init_actor_defs_str, 4},   {load_map_tiles_str, 4},
    {init_lights_str, 4},       {init_logs_str, 4},         {read_config_str, 2},
    {init_weather_str, 3},      {load_icons_str, 4},        {load_textures_str, 4},
    {init_item_textures_text, 5}, {init_portraits_text, 5}, {init_textures_text, 5},
    {init_network_str, 5},      {init_timers_str, 5},       {load_encyc_str, 5},
    {init_display_str, 5},      {prep_op_win_str, 7},
};

constexpr float sum_increments()
{
    float sum = 0;
    for (const stage_row &row : stage_rows)
        sum += row.increment;
    return sum;
}
static_assert(sum_increments() == 100, "the loading bar must end at exactly 100 percent");

void stage(loading_stage s)
{
    update_loading_win(stage_rows[s].text, stage_rows[s].increment);
}

// Every fatal start-up error: logged, on standard error, SDL down, the message box, and out at once.
// The place on standard error names the step that failed, not this function.
[[noreturn]] void fatal_exit(const char *shown, int code,
                             const char *file = __builtin_FILE(), int line = __builtin_LINE())
{
    SDL_Quit();
    fatal_error_window(file, line, "%s", shown);
    std::exit(code);
}

void change_to_data_folder()
{
    if (chdir(datadir) != 0)
        log_error(__FILE__, __LINE__, "%s() chdir(\"%s\") failed: %s\n", "init_stuff", datadir, std::strerror(errno));
    // Folder names relative to the working folder now name others.
    forget_folder_listings();
}

void read_option_file()
{
    if (read_qd_ini())
        return;
    char message[80];
    safe_snprintf(message, sizeof(message), "Failure reading %s", ini_filename);
    std::fprintf(stderr, "%s\n", message);
    log_error(__FILE__, __LINE__, "%s", message);
    fatal_exit(message, exit_fatal);
}

void default_language()
{
    // The code becomes a folder name in every language file's path.
    if (lang[0] != '\0' && !valid_language_code(lang)) {
        log_error(__FILE__, __LINE__, "Language code [%s] refused: only letters, digits, '_' and '-'", lang);
        lang[0] = '\0';
    }
    if (lang[0] != '\0')
        return;
    no_lang_in_config = 1;
    safe_strncpy(lang, "en", sizeof(lang));
    log_info(__FILE__, __LINE__, "No language set so defaulting to [%s] and using language selection window", lang);
}

void load_fonts()
{
    if (initialize_fonts())
        return;
    log_error(__FILE__, __LINE__, "%s\n", fatal_data_error);
    std::fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, fatal_data_error);
    fatal_exit(fatal_data_error, exit_fatal);
}

// Nothing but a friendlier message than the video driver's when there is no display to open on.
void require_display()
{
    if (display_available())
        return;
    const char *message = "No display found: set DISPLAY (X11) or WAYLAND_DISPLAY to the display to open the window on.";
    log_error(__FILE__, __LINE__, "%s", message);
    std::fprintf(stderr, "%s\n", message);
    fatal_exit(message, exit_fatal);
}

uint32_t compact_q3d(void *object)
{
    return free_q3d_va(static_cast<q3d_object *>(object));
}

void create_root_windows()
{
    init_hud_strips();
    create_game_root_window(window_width, window_height);
    create_console_root_window(window_width, window_height);
    create_map_root_window(window_width, window_height);
    create_login_root_window(window_width, window_height);
    create_loading_win(window_width, window_height, 0);
    show_window(loading_win);
}

void load_lists()
{
    stage(STAGE_IGNORES);
    load_ignores();
    stage(STAGE_FILTERS);
    load_filters();
    stage(STAGE_LISTS);
    load_harvestable_list();
    load_entrable_list();
    load_knowledge_list();
    load_mines_config();
    stage(STAGE_CURSORS);
    load_cursors();
    build_cursors();
    change_cursor(first_cursor);
    stage(STAGE_GLOW_TABLE);
    build_glow_color_table();
}

void init_scene_lists()
{
    stage(STAGE_INIT_LISTS);
    stage(STAGE_PARTICLES);
    for (texture_handle &tile : tile_list)
        tile = TEXTURE_HANDLE_NONE;
    for (local_light *&light : lights_list)
        light = nullptr;
    main_bbox_tree = build_bbox_tree();
    init_particles();
}

// The sound configuration and the actor definitions need neither the window nor GL: they are read on a
// thread of their own while the main thread opens the window and loads the GL driver, in which the other
// cores are idle. What the reading logs or prints is held and given out at the stages where it was read
// before; nothing else touches the sound tables or the actor types until the thread is joined. The thread
// starts after SDL's video subsystem, whose start may fork (see start_video_subsystem).
class definitions_reading {
public:
    void start()
    {
        try {
            reader = std::thread([this] { read(); });
        } catch (const std::system_error &) {
            read();   // no thread to be had: read here, the lines are given out all the same
        }
        // A fatal error of the video's start leaves through exit(): the tables the thread writes must not
        // be taken down under it.
        static bool registered = false;
        if (!registered)
            registered = std::atexit([] { instance().wait(); }) == 0;
    }
    void wait()
    {
        if (reader.joinable())
            reader.join();
    }
    // After wait(): the lines each part left, to be given out at its stage.
    quenvar_dovri::held_output &sound_lines() { return sound_output; }
    quenvar_dovri::held_output &actor_lines() { return actor_output; }
    int actor_defs_result() const { return actor_defs_ok; }

    static definitions_reading &instance()
    {
        static definitions_reading reading;
        return reading;
    }

private:
    void read()
    {
        qd_search_batch batch;   // the thread's own: a batch answers only the thread that opened it
        {
            quenvar_dovri::holding_output hold(sound_output);
            load_sound_config_data("sound/sound_config.xml");
        }
        quenvar_dovri::holding_output hold(actor_output);
        actor_defs_ok = init_actor_defs();
    }

    std::thread reader;
    quenvar_dovri::held_output sound_output;
    quenvar_dovri::held_output actor_output;
    int actor_defs_ok = 0;
};

void load_definitions()
{
    definitions_reading &reading = definitions_reading::instance();
    stage(STAGE_AUDIO);
    reading.wait();
    reading.sound_lines().give_out();
    stage(STAGE_ACTOR_DEFS);
    log_debug(__FILE__, __LINE__, "Init actor defs");
    reading.actor_lines().give_out();
    if (reading.actor_defs_result() != 1) {
        log_error(__FILE__, __LINE__, "%s", failed_actor_defs);
        fatal_exit(failed_actor_defs, exit_fatal);
    }
    log_debug(__FILE__, __LINE__, "Init actor defs done");
    read_emotes_defs();
    missiles_init_defs();
    stage(STAGE_MAP_TILES);
    load_map_tiles();
    stage(STAGE_LIGHTS);
    build_global_light_table();
    build_sun_pos_table();
    reset_material();
    log_debug(__FILE__, __LINE__, "Init lights");
    init_lights();
    log_debug(__FILE__, __LINE__, "Init done");
    disable_local_lights();
}

void load_item_textures()
{
    // Most of the sheets are missing: one look at each folder answers for every sheet and extension.
    qd_search_batch batch;
    for (int n = 1; n <= ITEMS_TEXT_COUNT; ++n) {
        char name[256];
        char found[256];
        safe_snprintf(name, sizeof(name), "textures/items%d.dds", n);
        if (check_image_name(name, sizeof(found), found))
            items_text[n - 1] = load_texture_cached(name, TEXTURE_KIND_UI);
    }
}

void load_interface_textures()
{
    stage(STAGE_ICONS);
    icons_text = load_texture_cached("textures/gamebuttons.dds", TEXTURE_KIND_UI);
    hud_text = load_texture_cached("textures/gamebuttons2.dds", TEXTURE_KIND_UI);
    stage(STAGE_TEXTURES);
    cons_text = load_texture_cached("textures/console.dds", TEXTURE_KIND_UI);
    stage(STAGE_ITEM_TEXTURES);
    load_item_textures();
    stage(STAGE_PORTRAITS);
    load_dialogue_portraits();
    stage(STAGE_MISC_TEXTURES);
    legend_text = load_texture_cached("maps/legend.dds", TEXTURE_KIND_UI);
    ground_detail_text = load_texture_cached("textures/ground_detail.dds", TEXTURE_KIND_UI);
    init_login_screen();
    init_spells();
    init_achievements();
}

void start_networking()
{
    stage(STAGE_NETWORK);
    if (SDLNet_Init() == -1) {
        log_error(__FILE__, __LINE__, "%s: %s\n", failed_sdl_net_init, SDLNet_GetError());
        std::fprintf(stderr, "%s: %s\n", failed_sdl_net_init, SDLNet_GetError());
        SDLNet_Quit();
        fatal_exit(failed_sdl_net_init, exit_no_net);
    }
}

void start_timer_subsystem()
{
    stage(STAGE_TIMERS);
    if (SDL_InitSubSystem(SDL_INIT_TIMER) != 0) {
        log_error(__FILE__, __LINE__, "%s: %s\n", failed_sdl_timer_init, SDL_GetError());
        std::fprintf(stderr, "%s: %s\n", failed_sdl_timer_init, SDL_GetError());
        fatal_exit(failed_sdl_timer_init, exit_fatal);
    }
}

void read_encyclopedia()
{
    stage(STAGE_ENCYCLOPEDIA);
    char name[250];
    safe_snprintf(name, sizeof(name), "languages/%s/Encyclopedia/index.xml", lang);
    if (!qd_file_exists(name))
        safe_snprintf(name, sizeof(name), "languages/%s/Encyclopedia/index.xml", "en");
    ReadXML(name);
}

void read_rules_or_exit()
{
    have_rules = read_rules();
    if (have_rules)
        return;
    // A file that is there but damaged is not one to download again: say what is wrong with it.
    const char *why = rules.read_error.empty() ? rules_not_found : rules.read_error.c_str();
    log_error(__FILE__, __LINE__, "%s", why);
    std::fprintf(stderr, "%s\n", why);
    fatal_exit(why, exit_no_rules);
}

void start_timers()
{
    stage(STAGE_TIMERS_STARTED);
    draw_scene_timer = SDL_AddTimer(FAST_TIMER_FIRST_MS, my_timer, nullptr);
    misc_timer = SDL_AddTimer(MISC_TIMER_MS, check_misc, nullptr);
    if (draw_scene_timer == 0 || misc_timer == 0)
        log_error(__FILE__, __LINE__, "SDL_AddTimer failed: %s", SDL_GetError());
}

void print_folder_lines()
{
    char line[300];
    safe_snprintf(line, sizeof(line), datadir_location_str, datadir);
    print_to_player(c_grey_startup, server_channel, reinterpret_cast<const unsigned char *>(line), -1);
    const char *config = get_path_config();
    if (config[0] != '\0') {
        safe_snprintf(line, sizeof(line), config_location_str, config);
        print_to_player(c_grey_startup, server_channel, reinterpret_cast<const unsigned char *>(line), -1);
    }
}

// Set by start-up, taken by the main loop after its first frame.
bool sound_state_pending = false;

// From the folders to the option file and the command line: what fixes where everything else is read.
void init_folders_and_options()
{
    change_to_data_folder();
    last_save_time = std::time(nullptr);
    init_crc_tables();
    init_zip_archives();
    init_text_buffers();
    load_server_list("servers.lst");
    set_server_details();
    initial_sound_init();
    safe_strncpy(configdir, get_path_config(), sizeof(configdir));
    read_option_file();
    read_command_line();
    default_language();
    options_loaded();
    file_check_datadir();
    xmlInitParser();
    xml_register_qd_input_callbacks();
    qd_search_batch reads;   // as in init_stuff: the folders are set, what follows only reads them
    init_chat_channels();
    init_named_colours();
    load_fonts();
    check_deferred_options();
    load_translatables();
}

void init_window_and_caches()
{
    require_display();
    start_video_subsystem();   // before the reading thread: see start_video_subsystem
    definitions_reading::instance().start();
    init_video();
    sound_game_window_ready = 1;
    cache_system_init(cache_system_size);
    init_texture_cache();
    cache_q3d = init_q3d_cache();
    read_mapinfo();
    create_root_windows();

    stage(STAGE_GL_EXTENSIONS);
    log_debug(__FILE__, __LINE__, "Init extensions.");
    init_gl_extensions();
    log_debug(__FILE__, __LINE__, "Init extensions done");
    log_debug(__FILE__, __LINE__, "Init eyecandy");
    ec_init();
    log_debug(__FILE__, __LINE__, "Init eyecandy done");
    init_custom_update();
    check_options();
}

void init_data_and_state()
{
    stage(STAGE_RANDOM_SEED);
    qd_srand(static_cast<unsigned>(std::time(nullptr)));
    load_lists();
    init_scene_lists();
    load_definitions();
    stage(STAGE_LOGS);
    clear_conn_log();
    stage(STAGE_CLIENT_STATE);
    read_client_state();
    stage(STAGE_WEATHER);
    weather_init();
    build_levels_table();
    load_interface_textures();
}

void init_services()
{
    start_networking();
    start_timer_subsystem();
    read_encyclopedia();
    read_key_config();
    init_buddy();
    init_marks();
    init_counters();
    init_item_quantity();
    init_invasion();
    init_user_menus();
    init_hud();
    init_map();
    init_channel_names();
    if (auto_update)
        init_update();
    if (custom_update)
        start_custom_update();
    read_rules_or_exit();
    init_attribf();
    init_statsinfo_array();
    init_floating_messages();
    init_books();
}

void init_first_screen()
{
    start_timers();
    print_folder_lines();
    stage(STAGE_OPENING_WINDOW);
    create_opening_root_window(window_width, window_height);
    if (use_windowed_chat == 2)
        display_chat();
    init_commands("commands.lst");
    init_text_aliases();
    // The sound device is opened after the first screen is shown: that frame needs none of it.
    sound_state_pending = true;
    destroy_loading_win();
    show_first_screen();
    if (use_frame_buffer)
        make_reflection_framebuffer(window_width, window_height);
    skybox_init_gl();
    popup_init();
    print_gl_errors(__FILE__, __LINE__);
    log_debug(__FILE__, __LINE__, "Init done!");
}

} // namespace

first_screen choose_first_screen()
{
    if (!have_saved_langsel || no_lang_in_config)
        return FIRST_SCREEN_LANGUAGE;
    return has_accepted ? FIRST_SCREEN_OPENING : FIRST_SCREEN_RULES;
}

void show_first_screen()
{
    switch (choose_first_screen()) {
    case FIRST_SCREEN_LANGUAGE:
        display_langsel_win();
        break;
    case FIRST_SCREEN_OPENING:
        show_window(opening_root_win);
        // The main loop's first frame shows "Connecting to Server...": no frame is drawn here for it.
        connect_to_server_after_next_frame();
        break;
    case FIRST_SCREEN_RULES:
        create_rules_root_window(window_width, window_height, opening_root_win, rules_countdown_seconds);
        show_window(rules_root_win);
        break;
    }
}

void choose_sound_state()
{
    if (!have_sound_config)
        turn_sound_off();
    else if (sound_on)
        turn_sound_on();
}

void run_pending_sound_state()
{
    if (!sound_state_pending)
        return;
    sound_state_pending = false;
    choose_sound_state();
}

loading_stage_info get_loading_stage(loading_stage s)
{
    if (s < 0 || s >= LOADING_STAGE_COUNT)
        return {"", 0.0f};
    return {stage_rows[s].text, stage_rows[s].increment};
}

cache *init_q3d_cache()
{
    cache *c = cache_init("Q3d cache", q3d_cache_items, nullptr);
    cache_set_compact(c, compact_q3d);
    cache_set_time_limit(c, q3d_cache_time_limit_ms);
    return c;
}

void init_stuff()
{
    init_folders_and_options();
    // From here on start-up writes nothing that it reads back through the data-file layer: one look at each
    // folder answers all its searches (a file changed meanwhile is seen by the searches after start-up).
    qd_search_batch start_up;
    init_window_and_caches();
    init_data_and_state();
    init_services();
    init_first_screen();
}
