// The invasion tool's tests: the lists folder below the temporary per-user folder, emptied for each test,
// the tool's clock, console and sounds replaced by recorders, the lines it prints captured, and the one
// container and session put back as at program start afterwards.
#pragma once
#include "../ui/window_fixtures.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "commands/invasion_session.h"
#include "commands/invasion_window.h"
#include "support/files_env.h"
#include "support/printed_lines.h"

namespace invasion_test {

namespace fs = std::filesystem;

// What the tool reads and sends during one test: the clock, which a test moves by hand, and the
// recorded calls. SetUp replaces it whole, so nothing carries over.
struct heard {
    uint32_t now = 100000;
    std::vector<std::string> sent;     // what reached the console parser
    std::vector<std::string> sounds;
};
// Inline, so that all test sources including this header share one recorder.
inline heard io;

inline void write_file(const fs::path &path, const std::string &text)
{
    // SetUp removes the lists folder, so the first write of a test has to make it again.
    fs::create_directories(path.parent_path());
    // Binary, so that the "\r\n" in a test's text reaches the file unchanged on any platform.
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string read_file(const fs::path &path)
{
    // A file that cannot be opened reads as an empty string, not as an error.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Tool : public window_test::Screen {
protected:
    void SetUp() override
    {
        Screen::SetUp();
        base_ = qd_test::temp_base_folder();
        if (base_.empty())
            GTEST_SKIP() << "the per-user folder was fixed outside the temporary folder";
        lists_ = base_ + "invasion_lists/";
        fs::remove_all(lists_);
        // Emptied before the reset below, which may already call the services.
        io = heard{};
        invasion_io = {[] { return io.now; },
                       [](char *text, int len) { io.sent.emplace_back(text, static_cast<size_t>(len)); },
                       [](const char *name) { io.sounds.emplace_back(name); }};
        reset_tool();
    }
    void TearDown() override
    {
        // An empty base folder means SetUp skipped, so there is no lists folder to remove.
        if (!base_.empty()) {
            reset_tool();
            fs::remove_all(lists_);
        }
        Screen::TearDown();
    }

    // The container and session are global, so each value a test can change is put back by hand. A
    // new setting in either needs a line here, or it leaks into the next test.
    static void reset_tool()
    {
        using namespace invasion_window;
        container.destroy();
        container.char_width = Container::def_char_width;
        container.num_lines = Container::def_num_lines;
        container.delay = Container::def_delay;
        container.last_command_valid = true;
        container.lists_widget.selected = container.commands_widget.selected = 0;
        for (Labelled_Input_Widget *field : container.all_inputs) {
            field->state = Labelled_Input_Widget::UNCHECKED;
            field->enabled = 0;
            field->validate_on_enter = false;
            // The context menu is destroyed before its id is overwritten; the other way round the
            // menu would remain with nothing left to reach it.
            if (cm_valid(field->filter.cm_id))
                cm_destroy(field->filter.cm_id);
            field->filter.cm_id = CM_INIT_VALUE;
            field->filter.loaded = false;
            field->filter.records.clear();
        }
        sess_state.safe_mode = 1;
        sess_state.map_confirmation = 1;
        sess_state.enabled = false;
        sess_state.pending_map = 0;
    }

    // The lists folder read as the window's "^" does; the delay and repeat fields as the window fills them.
    void reload(const std::string &delay = "10", const std::string &repeat = "1")
    {
        using invasion_window::container;
        container.reload();
        // The reset turned validation off. It is turned on before the texts go in, the order in
        // which the fields are set up here.
        container.delay_input.validate_on_enter = container.repeat_input.validate_on_enter = true;
        container.delay_input.set_content(delay);
        container.repeat_input.set_content(repeat);
    }

    static std::vector<std::string> printed()
    {
        std::vector<std::string> texts;
        for (const auto &line : qd_test::PrintedLines::lines())
            texts.push_back(line.text);
        return texts;
    }

    std::string base_, lists_;
    qd_test::scoped_override<invasion_services> saved_io_{invasion_io};
    // The two limits only rise when values lists are read, so the values from before the test are
    // kept here and not in reset_tool.
    qd_test::scoped_override<unsigned> saved_map_limit_{invasion_window::Command::max_map_id};
    qd_test::scoped_override<unsigned> saved_name_limit_{invasion_window::Command::max_name_len};
    qd_test::PrintedLines printed_;
};

} // namespace invasion_test
