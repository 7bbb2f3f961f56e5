// The console tests' fixture: the chat fixture with a data folder of its own, in which the tests write the
// command list and the command help, and a clean command table, history, name list and alias table.
#pragma once
#include <cstdio>
#include <string>

#include "chat/calc.h"
#include "chat/console.h"
#include "chat/console_commands.h"
#include "chat/console_view.h"
#include "chat/text_aliases.h"
#include "chat_fixtures.h"
#include "support/test_support.h"
#include "support/scoped_override.h"

namespace console_test {

// Every newest-first line of the display buffer, without its leading colour code.
inline std::vector<std::string> printed_lines()
{
    std::vector<std::string> lines;
    for (int i = 0; i <= last_message; ++i) {
        std::string text = chat_test::slot_text(i);
        if (!display_text_buffer[i].deleted && !text.empty()) {
            if (static_cast<unsigned char>(text[0]) >= 127 && static_cast<unsigned char>(text[0]) <= 154)
                text.erase(0, 1);
            lines.push_back(text);
        }
    }
    return lines;
}

// The colour index of the newest line.
inline int newest_colour()
{
    const std::string text = chat_test::newest_text();
    return text.empty() ? -1 : static_cast<unsigned char>(text[0]) - 127;
}

inline std::string newest_line()
{
    const std::vector<std::string> lines = printed_lines();
    return lines.empty() ? std::string() : lines.back();
}

class ConsoleTest : public chat_test::ChatTest {
protected:
    void SetUp() override
    {
        chat_test::ChatTest::SetUp();
        if (IsSkipped())
            return;
        saved_datadir_ = datadir;
        std::snprintf(datadir, sizeof datadir, "%s/", data_.path().c_str());
        command_cleanup();
        history_destroy();
        init_text_aliases();   // no alias.ini yet: an empty table
        last_res = 0;
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            command_cleanup();
            history_destroy();
            shutdown_text_aliases();
            std::snprintf(datadir, sizeof datadir, "%s", saved_datadir_.c_str());
        }
        chat_test::ChatTest::TearDown();
    }

    void write_data(const std::string &name, const std::string &bytes) { data_.write(name, bytes); }

    // Dispatches a typed line as the input line does.
    int type(const std::string &line)
    {
        std::string copy = line;
        return test_for_console_command(copy.data(), static_cast<int>(copy.size()));
    }

    // The SEND_RAW_TEXT messages sent, as their text.
    std::vector<std::string> sent_texts() const
    {
        std::vector<std::string> texts;
        for (const std::string &message : sent())
            if (!message.empty() && message[0] == 0)   // SEND_RAW_TEXT
                texts.push_back(message.substr(1));
        return texts;
    }

    qd_test::TempDir data_;
    std::string saved_datadir_;
};

} // namespace console_test
