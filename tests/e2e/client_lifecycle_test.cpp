// The whole life of the client on the generated sample data: start-up in order up to the main loop,
// frames on the display, the ordered shutdown on SIGTERM, and the fatal start-up errors with their codes.
#include "client_env.h"
#include "x_capture.h"
#include "support/bdf_font.h"

#include "render/screenshot.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <utility>

namespace {

using namespace qd_e2e;

// What the main log shows of start-up, in this order.
const std::vector<std::string> start_up_lines = {
    "Using the server profile: main",
    "Initializing OpenGL extensions (5%)",
    "Init extensions.",
    "Init extensions done",
    "Init eyecandy",
    "Init eyecandy done",
    "Generating random seed (9%)",
    "Loading ignores (10%)",
    "Loading filters (12%)",
    "Loading lists (14%)",
    "Loading cursors (19%)",
    "Building glow table (22%)",
    "Initializing lists (24%)",
    "init particles (28%)",
    "Initializing audio (29%)",
    "Initializing actor definitions (33%)",
    "Init actor defs",
    "Init actor defs done",
    "Loading map tiles (37%)",
    "Initializing lights (41%)",
    "Init lights",
    "Init done\n",
    "Initializing logs (45%)",
    "Reading configuration (47%)",
    "Initializing weather (50%)",
    "Loading icons (54%)",
    "Loading textures (58%)",
    "init item textures (63%)",
    "init portraits (68%)",
    "init textures (73%)",
    "Initializing network (78%)",
    "Initializing timers (83%)",
    "Loading Encyclopedia files (88%)",
    "Initializing display stuff (93%)",
    "Preparing opening window (100%)",
    "Init done!",
};

// What the main log shows of the shutdown, in this order. Both timers go right after the network thread,
// before anything their callbacks reach is freed; the log folds the second, equal line into a repeat note.
const std::vector<std::string> shutdown_lines = {
    "Client closing", "SDL_WaitThread(network_thread)", "SDL_RemoveTimer()", "Last message repeated 1 time",
    "queue_destroy()", "free_pm_log()", "save_local_date()", "destroy_sound()", "clear_sound_data()",
    "ec_destroy_all_effects()", "cleanup_dialogues()", "passmngr_destroy()", "unload_questlog()",
    "save_item_lists()", "free_emotes()", "free_actor_defs()", "free_vars()", "cleanup_rules()",
    "cleanup_floating_messages()", "cleanup_counters()", "cleanup_chan_names()", "cleanup_hud()",
    "destroy_trade_log()", "destroy_invasion_window()", "destroy_user_menus()", "destroy_all_root_windows()",
    "end_particles()", "free_bbox_tree()", "free_astro_buffer()", "free_translations()", "free_skybox()",
    "SDL_QuitSubSystem(SDL_INIT_AUDIO)", "SDL_QuitSubSystem(SDL_INIT_TIMER)", "stopp_custom_update()",
    "clear_zip_archives()", "clean_update()", "cleanup_tcp()", "cursors_cleanup()", "free_shaders()",
    "gl_window_cleanup()", "SDL_Quit()", "cleanup_mem()", "destroy_url_list()", "history_destroy()",
    "command_cleanup()", "destroy_buddy_queue()", "cleanup_manufacture()", "cleanup_text_buffers()",
    "destroy_all_actors()", "cleanup_lights()", "destroy_all_2d_objects()", "destroy_all_2d_object_defs()",
    "destroy_all_3d_objects()", "cache_delete()", "free_texture_cache()", "cache_delete()", "cleanup_mapinfo()",
    "destroy_hash_table()", "video_modes[]", "xmlCleanupParser()", "FreeXML()", "Free servers list",
    "final_sound_exit()", "exit_logging()",
};

size_t count_of(const std::string &text, const std::string &needle)
{
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size()))
        ++n;
    return n;
}

// Saves the picture next to the test binaries, so a failed run leaves it to look at.
void keep_picture(const rgb_picture &picture, const std::string &name)
{
    SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t *>(picture.rgb.data()), picture.width, picture.height, 24, picture.width * 3,
        SDL_PIXELFORMAT_RGB24);
    if (surface == nullptr)
        return;
    std::string path = qd_test::binary_dir() + "/" + name;
    if (SDL_RWops *stream = SDL_RWFromFile(path.c_str(), "wb")) {
        IMG_SavePNG_RW(surface, stream);
        SDL_RWclose(stream);
    }
    SDL_FreeSurface(surface);
}

class ClientLifecycle : public ::testing::Test {
protected:
    void SetUp() override
    {
        data = home.path() + "/data";
        std::string error = write_sample_data(data);
        ASSERT_EQ(error, "");
    }

    qd_test::TempDir home;
    std::string data;
};

TEST_F(ClientLifecycle, StartsInOrderDrawsAndShutsDownInOrderOnSigterm)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    std::string display = std::getenv("DISPLAY");
    // The last word names the server profile.
    client_process run = start_client_on(data, home, {"-ll=d", "main"}, display);
    ASSERT_GT(run.pid, 0);
    ASSERT_NE(wait_for_main_loop(run), "") << "the main loop never started; stderr:\n"
                                           << qd_test::read_file(run.stderr_file);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));   // a good number of frames at 60 a second

    rgb_picture picture;
    std::string why;
    bool captured = capture_window(display, "Quenvar Dovri", picture, why);
    kill(run.pid, SIGTERM);
    int status = 0;
    ASSERT_TRUE(wait_for_exit(run.pid, status)) << "the client did not leave its loop";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << qd_test::read_file(run.stderr_file);

    std::string log = qd_test::read_file(find_thread_log(run.documents, "main"));
    EXPECT_EQ(first_out_of_order(log, start_up_lines), "") << log;
    // The lines printed for the player go to the chat's display buffer and its log, not the main log.
    const std::string chat_log = qd_test::read_file(find_file(run.documents, "chat_log.txt"));
    EXPECT_EQ(first_out_of_order(chat_log, {"Log started at ", "] The location of the data files in use is ./",
                                            "] Your personal settings and logs will be saved in"}),
              "")
        << chat_log;
    EXPECT_EQ(count_of(log, "loading progress over 100%"), 0u) << log;
    std::string start_up = log.substr(0, log.find("Init done!"));
    EXPECT_EQ(count_of(start_up, "] Error: "), 0u) << "the sample data lacks something start-up reads:\n" << start_up;
    size_t closing = log.find("Client closing");
    ASSERT_NE(closing, std::string::npos) << log;
    EXPECT_EQ(first_out_of_order(log.substr(closing), shutdown_lines), "") << log;
    EXPECT_EQ(count_of(log, "free_reflection_framebuffer()"), 0u) << "no reflection framebuffer was made";
    std::string trimmed = log.substr(0, log.find_last_not_of('\n') + 1);
    std::string last_line = trimmed.substr(trimmed.rfind('\n') + 1);
    EXPECT_NE(last_line.find("exit_logging()"), std::string::npos) << "nothing is logged after the logs close";

    std::string out = qd_test::read_file(run.stdout_file);
    ASSERT_GE(out.size(), 14u) << out;
    EXPECT_EQ(out.substr(out.size() - 14), "Exit Complete\n") << out;

    ASSERT_TRUE(captured) << why;
    keep_picture(picture, "e2e_client_window.png");
    EXPECT_EQ(picture.width, 800);
    EXPECT_EQ(picture.height, 600);
}

TEST_F(ClientLifecycle, StartsOnAFreshPerUserFolderAndFillsIt)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    client_process run = start_client_on(data, home, {}, std::getenv("DISPLAY"));
    ASSERT_GT(run.pid, 0);
    ASSERT_NE(wait_for_main_loop(run), "") << qd_test::read_file(run.stderr_file);
    kill(run.pid, SIGTERM);
    int status = 0;
    ASSERT_TRUE(wait_for_exit(run.pid, status));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The chosen profile's folder holds what the run saved: the client state and the connection log.
    std::string profile = run.documents + "/Quenvar Dovri/main/";
    EXPECT_TRUE(fs::exists(profile + "client_state.json")) << profile;
    EXPECT_TRUE(fs::exists(profile + "connection_log.txt")) << profile;
}

// A first start on the sample data reads the data folder's qd.ini; its exit writes the configuration
// folder's one from it, so the second start opens the same window in the same language.
TEST_F(ClientLifecycle, ASecondStartKeepsTheDataFoldersSettings)
{
    if (!qd_test::ensure_display())
        GTEST_SKIP() << "no X display can be had";
    const std::string display = std::getenv("DISPLAY");
    // A size of its own, so that the default window (800 x 600) cannot pass for it.
    std::string ini = qd_test::read_file(data + "/qd.ini");
    for (const auto &[from, to] : {std::pair<std::string, std::string>{"#video_width = 800", "#video_width = 1024"},
                                   {"#video_height = 600", "#video_height = 704"}}) {
        const size_t at = ini.find(from);
        ASSERT_NE(at, std::string::npos) << ini;
        ini.replace(at, from.size(), to);
    }
    std::ofstream(data + "/qd.ini") << ini;
    const std::string profile = home.path() + "/Documents/Quenvar Dovri/main/";

    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        // The first run's logs would pass for this one's before it empties the log folder itself.
        fs::remove_all(home.path() + "/Documents/Quenvar Dovri/log");
        client_process run = start_client_on(data, home, {}, display);
        ASSERT_GT(run.pid, 0);
        ASSERT_NE(wait_for_main_loop(run), "") << qd_test::read_file(run.stderr_file);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        rgb_picture picture;
        std::string why;
        const bool captured = capture_window(display, "Quenvar Dovri", picture, why);
        const std::string log = qd_test::read_file(find_thread_log(run.documents, "main"));
        kill(run.pid, SIGTERM);
        int status = 0;
        ASSERT_TRUE(wait_for_exit(run.pid, status));
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        ASSERT_TRUE(captured) << why;
        EXPECT_EQ(picture.width, 1024);
        EXPECT_EQ(picture.height, 704);
        EXPECT_EQ(log.find("No language set"), std::string::npos) << "the language of qd.ini was lost:\n" << log;
        const std::string saved = qd_test::read_file(profile + "qd.ini");
        for (const char *line : {"#language = \"en\"", "#video_width = 1024", "#video_height = 704",
                                 "#disable_sound = 0", "#limit_fps = 60"})
            EXPECT_NE(saved.find(line), std::string::npos) << line << " is not in the saved qd.ini:\n" << saved;
    }
    EXPECT_EQ(qd_test::read_file(data + "/qd.ini"), ini) << "the data folder's file is never written";
}

struct fatal_case {
    const char *name;
    std::function<void(const std::string &data)> spoil;
    bool with_display;
    int exit_code;
    const char *message;   // the box's whole text, also on standard error
    const char *step = nullptr;   // the step that fails, when another case fails in it too
};

const std::string fatal_title = "Quenvar Dovri - Fatal Error";

// The colours of SDL's message box when it is given none: the box's text and its button's face.
constexpr rgb box_text{209, 207, 205};
constexpr rgb button_face{105, 102, 99};

// The X server of the fatal-error boxes. Its only fonts are its built-in ones and a face of blocks for the
// printable ASCII characters: the box finds the font it asks for (12 points, medium, upright, of normal
// width) whatever fonts the machine has, and each character of its text is one block.
class box_display {
public:
    const std::string &name() const { return display_.name(); }

private:
    static std::string font_path(const qd_test::TempDir &folder)
    {
        const qd_test::block_font blocks{"blocks", "ISO8859", "1", qd_test::printable_ascii()};
        folder.write("blocks.bdf", blocks.bdf());
        folder.write("fonts.dir", "1\nblocks.bdf " + blocks.xlfd() + "\n");
        return "built-ins," + folder.path();
    }

    qd_test::TempDir fonts_;
    qd_test::PrivateDisplay display_{{"-fp", font_path(fonts_)}};
};

struct area {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;   // inclusive
    bool empty() const { return x1 < x0; }
    void take(int x, int y)
    {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
};

// The pixels of `colour` in the rows from `y0` up to `y1` (exclusive).
area pixels_of(const rgb_picture &p, rgb colour, int y0, int y1)
{
    area found;
    for (int y = std::max(0, y0); y < std::min(p.height, y1); ++y)
        for (int x = 0; x < p.width; ++x)
            if (near(at(p, x, y), colour.r, colour.g, colour.b, 2))
                found.take(x, y);
    return found;
}

enum class box_wait { shown, ended, neither };

// Waits until the client has ended or shown its fatal-error box with the button drawn (the box's picture
// in `box`); a minute at most.
box_wait wait_for_box_or_end(pid_t pid, const std::string &display, rgb_picture &box, int &status)
{
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         std::chrono::steady_clock::now() < until;) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return box_wait::ended;
        std::string why;
        if (capture_window(display, fatal_title, box, why) && !pixels_of(box, button_face, 0, box.height).empty())
            return box_wait::shown;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return box_wait::neither;
}

// The box's text as a row of cells, '#' for a block and ' ' for a blank: what the block font makes of
// the characters above the button. "" when there is no text or it is not one line.
std::string box_text_cells(const rgb_picture &box, int button_top)
{
    using qd_test::block_font;
    const area ink = pixels_of(box, box_text, 0, button_top);
    if (ink.empty() || ink.y1 - ink.y0 + 1 != block_font::ink_height)
        return "";
    std::string cells;
    for (int x = ink.x0; x <= ink.x1; x += block_font::advance)
        cells += near(at(box, x + block_font::ink_width / 2, (ink.y0 + ink.y1) / 2), box_text.r, box_text.g,
                      box_text.b, 2)
                     ? '#'
                     : ' ';
    return cells;
}

std::string as_cells(const std::string &text)
{
    std::string cells;
    for (char c : text)
        cells += c == ' ' ? ' ' : '#';
    return cells;
}

// Answers the client's fatal-error box as a player does: the message checked in the box, then a click on
// its button. "" when done, else what went wrong.
std::string answer_fatal_box(const rgb_picture &box, const std::string &display, const std::string &message,
                             const std::string &picture_name)
{
    keep_picture(box, picture_name);
    const area button = pixels_of(box, button_face, 0, box.height);
    const std::string cells = box_text_cells(box, button.y0);
    if (cells != as_cells(message))
        return "the box shows \"" + cells + "\", not the message \"" + message + "\" alone (see " + picture_name +
               ")";
    std::string why;
    if (!click_in_window(display, fatal_title, (button.x0 + button.x1) / 2, (button.y0 + button.y1) / 2, why))
        return why;
    return "";
}

TEST_F(ClientLifecycle, FatalStartUpErrorsEndWithTheirCodeAndMessage)
{
    const fatal_case cases[] = {
        {"no qd.ini", [](const std::string &d) { fs::remove(d + "/qd.ini"); }, true, 1, "Failure reading qd.ini"},
        {"no rules", [](const std::string &d) { fs::remove(d + "/languages/en/rules.xml"); }, true, 3,
         "The rules.xml file was not found. You will have to redownload your game."},
        {"no server list", [](const std::string &d) { fs::remove(d + "/servers.lst"); }, true, 1,
         "Fatal error: servers.lst file missing!"},
        {"no main profile",
         [](const std::string &d) { std::ofstream(d + "/servers.lst") << "other o 127.0.0.1 2000\n"; },
         true, 1, "Fatal error: Fallback server profile ID [main] not found in servers.lst."},
        {"no bitmap font",
         [](const std::string &d) {
             for (const char *sheet : {"font", "font2", "font3", "font5", "font6", "font7"})
                 fs::remove(d + "/textures/" + sheet + ".dds");
         },
         true, 1,
         "Fatal error while loading data files. Either set the data_dir correctly or run from the data directory."},
        {"no display", [](const std::string &) {}, false, 1, "No display found"},
        {"no actor definitions", [](const std::string &d) { fs::remove(d + "/actor_defs/actor_defs.xml"); }, true, 1,
         "Failed to read actor defs. See logs, going to exit.", "actor definitions"},
        {"a faulty actor definition",
         [](const std::string &d) {
             std::ofstream(d + "/actor_defs/horses.xml") << "<actor type=\"horse\" id=\"200\"><wings/></actor>";
         },
         true, 1, "Failed to read actor defs. See logs, going to exit.", "actor definitions"},
    };
    const box_display display;
    ASSERT_NE(display.name(), "") << "no X display of our own can be had";
    // Each error names the place of the step that failed: two cases share one only when the same step fails.
    std::map<std::string, std::string> step_of_place;
    for (const fatal_case &c : cases) {
        SCOPED_TRACE(c.name);
        qd_test::TempDir case_home;
        std::string case_data = case_home.path() + "/data";
        ASSERT_EQ(write_sample_data(case_data), "");
        c.spoil(case_data);
        client_process run = start_client_on(case_data, case_home, {}, c.with_display ? display.name() : std::string());
        ASSERT_GT(run.pid, 0);
        int status = 0;
        rgb_picture box;
        const box_wait shown = wait_for_box_or_end(run.pid, display.name(), box, status);
        if (c.with_display) {
            ASSERT_EQ(shown, box_wait::shown) << "no fatal-error box; stderr:\n" << qd_test::read_file(run.stderr_file);
            std::string picture = std::string("e2e_fatal_box_") + c.name + ".png";
            std::replace_if(picture.begin(), picture.end() - 4, [](unsigned char ch) { return !std::isalnum(ch); }, '_');
            EXPECT_EQ(answer_fatal_box(box, display.name(), c.message, picture), "");
            ASSERT_TRUE(wait_for_exit(run.pid, status)) << "the client stayed after its box was answered";
        } else {
            ASSERT_EQ(shown, box_wait::ended);
        }
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), c.exit_code);
        std::string err = qd_test::read_file(run.stderr_file);
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_EQ(qd_test::read_file(run.stdout_file).find("Exit Complete"), std::string::npos)
            << "a fatal start-up error ends at once, without the shutdown";
        const std::string box_line = fatal_title + ": [";
        const size_t at = err.find(box_line);
        ASSERT_NE(at, std::string::npos) << err;
        const std::string place = err.substr(at + box_line.size(), err.find(']', at) - at - box_line.size());
        const std::string step = c.step ? c.step : c.name;
        auto [known, fresh] = step_of_place.emplace(place, step);
        EXPECT_EQ(known->second, step) << place << " is named by two different steps";
    }
}

// The processes whose parent is `pid`.
std::vector<pid_t> children_of(pid_t pid)
{
    std::vector<pid_t> children;
    std::error_code ec;
    for (const auto &entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // "pid (command) state ppid ...": the command may hold blanks and parentheses, the last ')' ends it.
        const std::string stat = qd_test::read_file(entry.path().string() + "/stat");
        std::istringstream rest(stat.substr(stat.rfind(')') + 1));
        char state = 0;
        pid_t parent = 0;
        if (rest >> state >> parent && parent == pid)
            children.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return children;
}

// Whether the process has ended (is gone, or a zombie no one has reaped yet).
bool process_ended(pid_t pid)
{
    const std::string stat = qd_test::read_file("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z';
}

template <typename F> bool within_two_seconds(F done)
{
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
         std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(std::chrono::milliseconds(10)))
        if (done())
            return true;
    return done();
}

// A box nobody answers does not keep a process of the client alive after a SIGTERM ended the client.
TEST_F(ClientLifecycle, AFatalErrorBoxLeftAloneEndsWithItsClientOnSigterm)
{
    const box_display display;
    ASSERT_NE(display.name(), "") << "no X display of our own can be had";
    fs::remove(data + "/qd.ini");
    client_process run = start_client_on(data, home, {}, display.name());
    ASSERT_GT(run.pid, 0);
    int status = 0;
    rgb_picture box;
    ASSERT_EQ(wait_for_box_or_end(run.pid, display.name(), box, status), box_wait::shown)
        << qd_test::read_file(run.stderr_file);
    const std::vector<pid_t> helpers = children_of(run.pid);
    kill(run.pid, SIGTERM);
    EXPECT_TRUE(within_two_seconds([&] { return waitpid(run.pid, &status, WNOHANG) == run.pid; }))
        << "the client outlived SIGTERM by 2 s";
    EXPECT_TRUE(within_two_seconds([&] {
        return std::all_of(helpers.begin(), helpers.end(), process_ended);
    })) << "a process of the box outlived its client by 2 s";
    std::string why;
    EXPECT_TRUE(within_two_seconds([&] { return !capture_window(display.name(), fatal_title, box, why); }))
        << "the box is still on the display";
    for (pid_t helper : helpers)
        if (!process_ended(helper))
            kill(helper, SIGKILL);
    if (waitpid(run.pid, &status, WNOHANG) == 0) {
        kill(run.pid, SIGKILL);
        waitpid(run.pid, &status, 0);
    }
}

} // namespace
