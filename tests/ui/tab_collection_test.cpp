// Tab collections: tabs added with their windows and widths, selection by click and by call, the close
// box, and the selected index after closing a tab before, at and after it.
#include <gtest/gtest.h>

#include <cstring>

#include "window_fixtures.h"

namespace {

using namespace window_test;

class TabCollection : public Screen {
protected:
    void SetUp() override
    {
        Screen::SetUp();
        win_ = plain(10, 10, 400, 300);
        ASSERT_EQ(tab_collection_add_extended(win_, 5, nullptr, 0, 0, 400, 300, 0, 1.0f, 2, 0), 5);
        tc_ = static_cast<tab_collection_data *>(widget_find(win_, 5)->widget_info);
    }
    int add(const char *label, int closable = 0, uint16_t width = 0)
    {
        return tab_add(win_, 5, label, width, closable, 0);
    }
    int win_ = -1;
    tab_collection_data *tc_ = nullptr;
};

TEST_F(TabCollection, TabsGetWindowsBelowTheRowAndWidthsFromTheirLabels)
{
    const int a = add("One"), b = add("Two", 1), c = add("Three", 0, 77);
    EXPECT_EQ(tc_->nr_tabs, 3);
    EXPECT_GE(tc_->max_tabs, 3);   // doubled from 2
    const font_cat cat = widget_find(win_, 5)->font_cat;
    const int line = get_line_height(cat, 1.0f);
    EXPECT_EQ(tc_->tag_height, 2 * line);
    EXPECT_EQ(window_from_id(a)->cur_y - window_from_id(win_)->cur_y, 2 * line);   // below the row
    EXPECT_EQ(window_from_id(a)->len_y, 300 - 2 * line);
    const int label = get_buf_width_zoom(reinterpret_cast<const unsigned char *>("Two"), 3, cat, 1.0f);
    EXPECT_EQ(tc_->tabs[1].tag_width, static_cast<int>(11.0f + static_cast<float>(tc_->tag_height) + label));
    EXPECT_EQ(tc_->tabs[2].tag_width, 77);
    (void)b;
    EXPECT_EQ(tab_collection_get_tab_nr(win_, 5, c), 2);
    EXPECT_EQ(tab_set_label_color_by_id(win_, 5, c, 1.0f, 1.0f, 0.0f), c);
    EXPECT_FLOAT_EQ(tc_->tabs[2].label_g, 1.0f);
    EXPECT_EQ(tab_set_label_color_by_id(win_, 5, 999, 1.0f, 1.0f, 0.0f), -1);
}

TEST_F(TabCollection, ClicksSelectTagsAndTheCloseBoxClosesOne)
{
    const int a = add("One"), b = add("Two", 1);
    wl *w = widget_find(win_, 5);
    const int second = tc_->tabs[0].tag_width;
    EXPECT_EQ(widget_handle_click(w, second + tc_->tag_height + 3, 3, CLICK_LEFT), 1);   // on the label
    EXPECT_EQ(tab_collection_get_tab(win_, 5), 1);
    EXPECT_EQ(tab_collection_get_tab_id(win_, 5), b);
    EXPECT_EQ(get_show_window(a), 0);
    EXPECT_EQ(widget_handle_click(w, 5, tc_->tag_height + 5, CLICK_LEFT), 0);   // below the row
    EXPECT_EQ(widget_handle_click(w, second + tc_->tag_height / 2, tc_->tag_height / 2, CLICK_LEFT), 1);
    EXPECT_EQ(tc_->nr_tabs, 1);
    EXPECT_EQ(window_from_id(b), nullptr);
    EXPECT_EQ(tab_collection_get_tab(win_, 5), 0);
    EXPECT_EQ(recorded.sounds.size(), 2u);
}

TEST_F(TabCollection, ClosingMovesTheSelectionByTheRule)
{
    struct row {
        const char *name;
        int selected, closed, selected_after;
    };
    const row rows[] = {
        {"a tab before the selected one", 2, 0, 1},
        {"the selected tab, not the last", 1, 1, 1},
        {"the selected last tab", 3, 3, 2},
        {"a tab after the selected one", 1, 3, 1},
        {"out of range", 1, 4, -1},
    };
    for (const row &r : rows) {
        while (tc_->nr_tabs > 0)
            tab_collection_close_tab(win_, 5, 0);
        for (const char *label : {"a", "b", "c", "d"})
            add(label);
        ASSERT_EQ(tab_collection_select_tab(win_, 5, r.selected), r.selected);
        EXPECT_EQ(tab_collection_close_tab(win_, 5, r.closed), r.selected_after) << r.name;
    }
    EXPECT_EQ(tab_collection_select_tab(win_, 5, 9), -1);
    EXPECT_EQ(tab_collection_close_tab(win_, 77, 0), -1);
}

} // namespace

namespace {

using namespace window_test;

class TabScroll : public Screen {
protected:
    void SetUp() override
    {
        Screen::SetUp();
        win_ = plain(10, 10, 400, 300);
        ASSERT_EQ(tab_collection_add_extended(win_, 5, nullptr, 0, 0, 200, 300, 0, 1.0f, 2, 0), 5);
        tc_ = static_cast<tab_collection_data *>(widget_find(win_, 5)->widget_info);
        for (int i = 0; i < 6; ++i)
            tab_add(win_, 5, "tab", 60, 0, 0);   // 360 pixels of tags in 200
    }
    int win_ = -1;
    tab_collection_data *tc_ = nullptr;
};

TEST_F(TabScroll, TheArrowBoxesScrollTheTagsSideways)
{
    wl *w = widget_find(win_, 5);
    tc_->tab_last_visible = 1;   // as the drawing leaves it: two tags fit before the right arrow
    // The right arrow: the square of side button_size that ends at the widget's right edge.
    EXPECT_EQ(widget_handle_click(w, 200 - tc_->button_size / 2, tc_->button_size / 2, CLICK_LEFT), 1);
    EXPECT_EQ(tc_->tab_offset, 1);
    // With tags scrolled away, the row starts after the left arrow: a click just past it is on tag 1.
    EXPECT_EQ(widget_handle_click(w, tc_->tag_height + 2, tc_->tag_height - 2, CLICK_LEFT), 1);
    EXPECT_EQ(tc_->cur_tab, 1);
    EXPECT_EQ(widget_handle_click(w, tc_->button_size / 2, tc_->button_size / 2, CLICK_LEFT), 1);
    EXPECT_EQ(tc_->tab_offset, 0);
    // Closing the last tab while it is the first visible one scrolls back by one.
    tc_->tab_offset = 5;
    tab_collection_close_tab(win_, 5, 5);
    EXPECT_EQ(tc_->tab_offset, 4);
    tab_collection_close_tab(win_, 5, 0);   // one before the first visible
    EXPECT_EQ(tc_->tab_offset, 3);
}

} // namespace
