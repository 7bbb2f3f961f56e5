// The chat tests' fixture for the views: the chat fixture with a screen of 800 x 600 (windows need no GL),
// the built-in channel names, empty tab bar and chat-window slots, and every window destroyed at the end.
#pragma once
#include "chat_fixtures.h"
#include "session/login.h"
#include "support/log_capture.h"
#include "support/scoped_override.h"
#include "render/gl_init.h"
#include "ui/named_colours.h"
#include "ui/qdwindows.h"
#include "ui/ui_hooks.h"
#include "ui/widgets.h"

#include <cstdint>
#include <string>
#include <vector>

namespace chat_test {

// A GET_ACTIVE_CHANNELS payload's channel numbers, u32 little-endian each.
inline std::string channel_numbers(const std::vector<uint32_t> &numbers)
{
    std::string out;
    for (uint32_t n : numbers)
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
    return out;
}

inline void receive_channels(uint8_t slot, const std::vector<uint32_t> &numbers)
{
    const std::string bytes = channel_numbers(numbers);
    set_active_channels(slot, reinterpret_cast<const unsigned char *>(bytes.data()), static_cast<int>(numbers.size()));
}

inline void destroy_all_windows()
{
    // The context menus keep their one window for the whole process.
    for (int i = 0; i < windows_list.num_windows; ++i)
        if (window_from_id(i) != nullptr && std::string(window_from_id(i)->window_name) != "Context Menu")
            destroy_window(i);
    for (int row = 0; row < MAX_MANAGED_WINDOWS; ++row)
        set_id_MW(row, -1);
    tab_bar_win = -1;
    chan_sel_win = -1;
    tabs_in_use = 0;
    current_tab = 0;
    input_widget = nullptr;
    active_tab = -1;
}

class ChatViewTest : public ChatTest {
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        if (IsSkipped())
            return;
        window_width = 800;
        window_height = 600;
        windows_list.display_level = 1;
        set_ui_sound_sink([](const char *name) { sounds().emplace_back(name); });
        sounds().clear();
        destroy_all_windows();
        init_channel_names();
        init_chat_channels();
        use_windowed_chat = CHAT_TAB_BAR;
        max_chat_lines.value = 10;
        clear_lines_to_show();
        current_filter = CHAT_ALL;
        enable_chat_show_hide = 0;
        console_input_at_top = 0;
        channel_colors_set = 0;
        safe_strncpy(active_username_str, "Alice", sizeof(active_username_str));
        set_username("Alice");
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            destroy_all_windows();
            cleanup_chan_names();
            // The chat's defaults, which the other chat tests expect.
            use_windowed_chat = CHAT_TAB_BAR;
            clear_lines_to_show();
            current_filter = CHAT_ALL;
            console_input_at_top = 0;
            set_chat_shown(1);
            set_username("");
            set_ui_sound_sink(nullptr);
        }
        ChatTest::TearDown();
    }

    static std::vector<std::string> &sounds()
    {
        static std::vector<std::string> s;
        return s;
    }

    // The tab bar's buttons as "kind:text".
    static std::vector<std::string> buttons()
    {
        std::vector<std::string> out;
        for (int i = 0; i < tabs_in_use; ++i) {
            const wl *w = widget_find(tab_bar_win, static_cast<uint32_t>(tabs[i].button));
            const char *text = w != nullptr ? static_cast<const button_data *>(w->widget_info)->text : "?";
            out.push_back(std::to_string(tabs[i].channel) + ":" + text);
        }
        return out;
    }

    // Open chat-window slots as "kind/lines".
    static std::vector<std::string> open_slots()
    {
        std::vector<std::string> out;
        for (const chat_channel &slot : channels)
            if (slot.open)
                out.push_back(std::to_string(slot.chan_nr) + "/" + std::to_string(slot.nr_lines));
        return out;
    }

    // 1 while the chat-window slot's tab label is yellow.
    static int label_yellow(int slot)
    {
        const wl *w = widget_find(get_id_MW(23), 20);
        if (w == nullptr || w->type != &tab_collection_type)
            return 0;
        const auto *tc = static_cast<const tab_collection_data *>(w->widget_info);
        for (int i = 0; i < tc->nr_tabs; ++i)
            if (tc->tabs[static_cast<size_t>(i)].content_id == channels[slot].tab_id)
                return tc->tabs[static_cast<size_t>(i)].label_r == 1.0f && tc->tabs[static_cast<size_t>(i)].label_b == 0.0f;
        return 0;
    }

    qd_test::scoped_override<ui_hook_table> saved_ui_hooks_{ui_hooks};
};

} // namespace chat_test
