// Fixtures of the quest tests: the window toolkit's screen with the bitmap fonts (entries are wrapped
// with them), every piece of quest state back to a program start, the client messages caught, and a
// temporary folder for the list and log files.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ui/window_fixtures.h"
#include "books/dialogues.h"
#include "books/quest_list.h"
#include "books/questlog.h"
#include "books/questlog_window.h"
#include "support/printed_lines.h"
#include "support/recorded_messages.h"
#include "support/test_support.h"

namespace quest_test {

using bytes = std::vector<unsigned char>;

inline void reset_quest_state()
{
    questlist = Quest_List{};
    questlog_container = Questlog_Container{};
    quest_entries.clear();
    active_filter = QLFLT_NONE;
    active_entries.clear();
    selected_entries.clear();
    npc_filter = NPC_Filter{};
    questlog_window.first_entry = 0;
    questlog_window.pending_popup = -1;
    shown_entries.clear();
    Quest_Entry::content_width = 640;
    Quest_Entry::content_zoom = 1.0f;
}

// The text of an entry as the server's NPC says it: the name's colour, the name, the spacer, a colour.
inline std::string npc_said(const std::string &npc, const std::string &text)
{
    return std::string(1, char(138)) + npc + ": " + char(133) + text;
}

class Quests : public window_test::Screen {
protected:
    void SetUp() override
    {
        Screen::SetUp();
        reset_quest_state();
        messages_.set_sending(true);
    }
    void TearDown() override
    {
        reset_quest_state();
        Screen::TearDown();
    }

    static const std::vector<bytes> &sent() { return qd_test::RecordedClientMessages::get(); }
    // The quest ids of the GET_QUEST_TITLE messages sent, in order.
    static std::vector<unsigned> title_requests_sent()
    {
        std::vector<unsigned> ids;
        for (const bytes &frame : sent())
            if (frame.size() == 5 && frame[0] == 63)
                ids.push_back(frame[3] | (frame[4] << 8));
        return ids;
    }
    static std::vector<std::string> entry_texts()
    {
        std::vector<std::string> texts;
        for (const Quest_Entry &entry : quest_entries)
            texts.push_back(entry.text());
        return texts;
    }
    // The log and list loaded from files of the temporary folder with these contents ("" leaves a file out).
    void load_files(const std::string &list, const std::string &log, const std::string &old_log = "")
    {
        if (!list.empty())
            files_.write("quest_me.list", list);
        if (!log.empty())
            files_.write("quest_me.log", log);
        if (!old_log.empty())
            files_.write("quest.log", old_log);
        questlist.load(files_.file("quest_me.list"));
        questlog_container.load(files_.file("quest_me.log"), files_.file("quest.log"));
    }

    qd_test::RecordedClientMessages messages_;
    qd_test::PrintedLines printed_;
    qd_test::TempDir files_;
};

} // namespace quest_test
