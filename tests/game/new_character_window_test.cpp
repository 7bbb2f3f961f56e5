// The character-creation screen's windows on the sample data: the side panel's width rule and its limit
// of half the screen, the design page that shrinks its controls on a low window so that Back still fits,
// the tooltip kept inside the panel, and reopening after Back (the design kept) or after the log-in (a
// new random design).
#include "../books/page_frame.h"

#include "character/new_character.h"
#include "core/cache.h"
#include "core/qdrand.h"
#include "books/rules.h"
#include "game/new_character_window.h"
#include "game/rules_root.h"
#include "render/gl_init.h"
#include "ui/qdwindows.h"
#include "ui/screen_layout.h"
#include "ui/widgets.h"
#include "world/map.h"
#include "world/objects.h"

namespace {

class NewCharacterScreen : public page_test::PageFrame {
protected:
    NewCharacterScreen() : PageFrame("new_character") {}
    void SetUp() override
    {
        PageFrame::SetUp();
        // The creation map's models go into the model cache, as in the client, and are freed with it.
        if (cache_q3d == nullptr) {
            cache_q3d = cache_init("Q3d cache", 1500, nullptr);
            own_cache_ = true;
        }
    }
    void TearDown() override
    {
        if (opened_)
            destroy_new_character_interface();
        destroy_map();
        if (own_cache_) {
            cache_q3d->free_item = [](void *model) { destroy_q3d(static_cast<q3d_object *>(model)); };
            cache_delete(cache_q3d);
            cache_q3d = nullptr;
        }
        window_height = saved_height_;
        PageFrame::TearDown();
    }
    static const window_info &page(int id) { return *window_from_id(id); }
    // The design page's Back (widget 39), as a click on it.
    static void click_back()
    {
        wl *back = widget_find(newchar_screen.color_race_win, 39);
        ASSERT_NE(back, nullptr);
        widget_handle_click(back, 1, 1, 0);
    }
    int saved_height_ = window_height;
    bool own_cache_ = false;
};

TEST_F(NewCharacterScreen, ThePanelIsAtLeastItsBaseWidthAndNeverWiderThanHalfTheScreen)
{
    ASSERT_GE(create_newchar_root_window(), 0);
    ASSERT_NE(window_from_id(layout.newchar_root_win), nullptr);
    window_info root = *window_from_id(layout.newchar_root_win);
    EXPECT_GE(newchar_hud_width(root), int(270.0f * root.current_scale + 0.5f));
    EXPECT_LE(newchar_hud_width(root), root.len_x / 2);
    root.len_x = 300;
    EXPECT_EQ(newchar_hud_width(root), 150) << "a narrow screen gives the panel half of it";
    ASSERT_GE(newchar_screen.newchar_hud_win, 0);
    EXPECT_EQ(page(newchar_screen.newchar_hud_win).len_x, layout.hud_x);
    EXPECT_EQ(page(newchar_screen.newchar_hud_win).pos_x, window_width - layout.hud_x) << "along the right edge";
}

TEST_F(NewCharacterScreen, ALowWindowShrinksTheDesignControlsSoThatBackStillFits)
{
    struct row {
        int height;
        bool shrunk;
    } rows[] = {{600, false}, {330, true}};
    for (const row &r : rows) {
        destroy_new_character_interface();
        window_height = r.height;
        ASSERT_GE(create_newchar_root_window(), 0);
        const window_info &design = page(newchar_screen.color_race_win);
        EXPECT_EQ(newchar_screen.controls_custom_scale < 1.0f, r.shrunk) << r.height;
        const wl *back = widget_find(design.window_id, 39);
        ASSERT_NE(back, nullptr);
        EXPECT_LE(back->pos_y + back->len_y, design.len_y) << r.height << ": Back above the bottom";
        const wl *appearance = widget_find(design.window_id, 16);
        ASSERT_NE(appearance, nullptr);
        EXPECT_LT(appearance->pos_y + appearance->len_y, back->pos_y) << r.height << ": the looks above Back";
    }
}

TEST_F(NewCharacterScreen, ATooltipNearTheRightEdgeEndsBeforeThePanelsRightSide)
{
    EXPECT_EQ(newchar_tooltip_x(20, 100, 8, 270), 20);
    EXPECT_EQ(newchar_tooltip_x(240, 100, 8, 270), 270 - 8 - 100);
}

TEST_F(NewCharacterScreen, BackKeepsTheDesignAndTheLogInStartsAnew)
{
    ASSERT_GE(create_newchar_root_window(), 0);
    change_race(9);   // a male grolak: never a random start
    our_actor.hair = 12;
    click_back();
    EXPECT_FALSE(get_show_window(layout.newchar_root_win));
    ASSERT_GE(create_newchar_root_window(), 0);
    EXPECT_TRUE(get_show_window(layout.newchar_root_win));
    EXPECT_TRUE(get_show_window(newchar_screen.color_race_win));
    EXPECT_FALSE(get_show_window(newchar_screen.namepass_win));
    EXPECT_EQ(our_actor.race_id, 9);
    EXPECT_EQ(our_actor.hair, 12);
    destroy_new_character_interface();
    EXPECT_EQ(layout.newchar_root_win, -1);
    EXPECT_EQ(newchar_screen.color_race_win, -1);
    ASSERT_GE(create_newchar_root_window(), 0);
    EXPECT_LT(our_actor.race_id, 6) << "a new random start";
}

// The login window's new-character button shows the rules first only while they were not set up in this run:
// after they were accepted (their window gone) the button opens the creation screen directly.
TEST_F(NewCharacterScreen, TheRulesComeBeforeTheScreenOnlyTheFirstTimeInARun)
{
    rules_root = {};
    open_new_character_screen(window_width, window_height);
    ASSERT_GE(rules_root_win, 0);
    EXPECT_TRUE(get_show_window(rules_root_win));
    EXPECT_EQ(rules_root.next_win_id, layout.newchar_root_win);
    // What accepting leaves: the rules window destroyed, the creation screen shown, then Back to the login.
    destroy_window(rules_root_win);
    rules_root_win = -1;
    hide_window(layout.newchar_root_win);

    open_new_character_screen(window_width, window_height);
    EXPECT_EQ(rules_root_win, -1) << "no second reading of the rules";
    EXPECT_TRUE(get_show_window(layout.newchar_root_win));
    rules_root = {};
}

} // namespace
