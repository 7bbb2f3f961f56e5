// The loading window over the sample data: the snapshot texture's size and the part of it the frame
// fills, the picture mode's version line, the bar's progress with its clamp and the message rules, and
// the reset when it goes.
#include "../books/page_frame.h"

#include "game/loading_win.h"
#include "support/log_lines.h"
#include "ui/qdwindows.h"
#include "ui/widgets.h"

#include <string>
#include <utility>

namespace {

class LoadingWindow : public page_test::PageFrame {
protected:
    LoadingWindow() : PageFrame("loading_win") {}
    void TearDown() override
    {
        if (opened_)
            destroy_loading_win();
        loading = loading_win_state{};
        PageFrame::TearDown();
    }
    static float bar_progress()
    {
        const wl *bar = widget_find(loading_win, static_cast<uint32_t>(loading.loading_win_progress_bar));
        return bar != nullptr ? static_cast<const progressbar_data *>(bar->widget_info)->progress : -1.0f;
    }
    static std::string message() { return reinterpret_cast<const char *>(loading.text_buffer); }
};

} // namespace

TEST(LoadingWindowSnapshot, TheTextureDoublesFrom1024By512UntilTheFrameFits)
{
    struct size_case {
        int width, height, texture_width, texture_height;
    };
    for (const size_case &c : {size_case{1920, 1080, 2048, 2048}, size_case{800, 600, 1024, 1024},
                               size_case{1024, 512, 1024, 512}, size_case{1025, 513, 2048, 1024},
                               size_case{4000, 300, 4096, 512}}) {
        const snapshot_size size = snapshot_texture_size(c.width, c.height);
        EXPECT_EQ(size.width, c.texture_width) << c.width << " x " << c.height;
        EXPECT_EQ(size.height, c.texture_height) << c.width << " x " << c.height;
    }
}

TEST_F(LoadingWindow, ASnapshotFillsThePartOfTheTextureTheFrameCovers)
{
    qd_gl_test::driver_allocations driver;
    ASSERT_GE(create_loading_win(1920, 1080, 1), 0);
    EXPECT_EQ(loading.use_snapshot, 1);
    EXPECT_GE(loading.loading_texture, 0);
    EXPECT_FLOAT_EQ(loading.frac_x, 0.9375f);
    EXPECT_FLOAT_EQ(loading.frac_y, 0.52734375f);
    EXPECT_STREQ(loading.version_str, "") << "no version line over a snapshot";
    destroy_loading_win();
    EXPECT_EQ(loading_win, -1);
    EXPECT_EQ(loading.loading_texture, -1);
    EXPECT_EQ(loading.loading_win_progress_bar, -1);
}

TEST_F(LoadingWindow, ThePictureModeShowsTheVersionAndTheBarUnderIt)
{
    qd_gl_test::driver_allocations driver;
    const int id = create_loading_win(800, 600, 0);
    ASSERT_GE(id, 0);
    EXPECT_EQ(loading.use_snapshot, 0);
    EXPECT_FLOAT_EQ(loading.frac_x, 1.0f);
    EXPECT_NE(std::string(loading.version_str), "");
    EXPECT_EQ(loading.progressbar_height, 20);
    const wl *bar = widget_find(id, static_cast<uint32_t>(loading.loading_win_progress_bar));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->pos_x, 250);
    EXPECT_EQ(bar->pos_y, 400);
    EXPECT_EQ(bar->len_x, 300);
    update_loading_win("Loading the map", 50.0f);
    EXPECT_EQ(create_loading_win(800, 600, 0), id) << "a window that exists is returned";
    EXPECT_NE(std::string(loading.version_str), "") << "with its version line";
    draw_frame();
    // The filled half of the bar in its blues, the empty half not.
    const page_test::rgb filled = at(260, 410), empty = at(540, 410);
    EXPECT_GT(filled.b, 120) << filled.r << " " << filled.g << " " << filled.b;
    EXPECT_FALSE(page_test::near(filled, empty, 30));
    // Its gradient from the light blue of the top to the violet of the bottom, the colours as given: the
    // fill is drawn over a white texel, which a wrong texture or a lost channel would show.
    for (const auto &[y, want] :
         {std::pair{401, page_test::rgb{26, 159, 246}}, std::pair{418, page_test::rgb{71, 53, 182}}}) {
        const page_test::rgb got = at(300, y);
        EXPECT_TRUE(page_test::near(got, want, 3)) << "row " << y << ": " << got.r << " " << got.g << " " << got.b;
    }
    EXPECT_GT(count(250, 380, 550, 398, [](page_test::rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }), 20)
        << "the version line above the bar";
    // The picture right side up over the whole window: its blue brightens towards the bottom.
    const page_test::rgb top = at(20, 5), bottom = at(780, 594);
    EXPECT_GT(top.b, 30) << "the picture reaches the top left corner";
    EXPECT_GT(bottom.b, top.b + 40) << top.b << " at the top, " << bottom.b << " at the bottom";
    // The outline in the bar's own black along the empty half's top and bottom edges.
    const auto black = [](page_test::rgb c) { return c.r < 10 && c.g < 10 && c.b < 10; };
    EXPECT_GT(count(410, 398, 540, 403, black), 120) << "the top edge";
    EXPECT_GT(count(410, 418, 540, 423, black), 120) << "the bottom edge";
}

TEST_F(LoadingWindow, ProgressIsClampedAt100AndALongMessageKeepsTheLastOne)
{
    qd_gl_test::driver_allocations driver;
    EXPECT_EQ(update_loading_win("before the window", 10.0f), 0) << "nothing without a window";
    EXPECT_FLOAT_EQ(loading.total_progress, 0.0f);
    ASSERT_GE(create_loading_win(800, 600, 0), 0);
    qd_test::LogLines log;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(update_loading_win("Loading", 20.01f), 1);
    EXPECT_NEAR(loading.total_progress, 100.05f, 0.001f);
    EXPECT_FALSE(log.contains("Loading window progress > 100%!")) << "100.05 is within the slack";
    EXPECT_NE(message().find("Loading"), std::string::npos);

    update_loading_win(std::string(256, 'x').c_str(), 0.15f);
    EXPECT_EQ(log.count("Loading window progress > 100%!"), 1u);
    EXPECT_FLOAT_EQ(loading.total_progress, 100.0f);
    EXPECT_FLOAT_EQ(bar_progress(), 100.0f);
    EXPECT_NE(message().find("Loading"), std::string::npos) << "a message over 255 characters is not taken";
    update_loading_win(std::string(255, 'y').c_str(), 0.0f);
    EXPECT_NE(message().find("yyyy"), std::string::npos) << "255 characters are";
    update_loading_win(nullptr, 0.0f);
    EXPECT_NE(message().find("yyyy"), std::string::npos) << "no message keeps the last one";

    destroy_loading_win();
    EXPECT_FLOAT_EQ(loading.total_progress, 0.0f) << "progress starts again with the next window";
}

// An update draws the first frame, and otherwise once the interval has passed since the last frame drawn,
// the full bar too; the tick counter may wrap between two.
TEST(LoadingWindowPace, AnUpdateDrawsTheFirstFrameAndAtMostOnceAnInterval)
{
    const struct {
        const char *what;
        int frames_drawn;
        uint32_t last_drawn, now;
        float progress;
        bool due;
    } cases[] = {
        {"the first update", 0, 0, 5, 10.0f, true},
        {"within the interval", 1, 1000, 1000 + LOADING_DRAW_MS - 1, 50.0f, false},
        {"the interval passed", 1, 1000, 1000 + LOADING_DRAW_MS, 50.0f, true},
        {"the full bar within the interval", 3, 1000, 1001, 100.0f, false},
        {"the full bar after the interval", 3, 1000, 1000 + LOADING_DRAW_MS, 100.0f, true},
        {"the first update at the full bar", 0, 0, 5, 100.0f, true},
        {"across the wrap, within", 2, 0xFFFFFFF0u, 0xFFFFFFF0u + LOADING_DRAW_MS - 1, 50.0f, false},
        {"across the wrap, passed", 2, 0xFFFFFFF0u, 0xFFFFFFF0u + LOADING_DRAW_MS, 50.0f, true},
    };
    for (const auto &c : cases) {
        loading_win_state state;
        state.frames_drawn = c.frames_drawn;
        state.last_drawn_ms = c.last_drawn;
        state.total_progress = c.progress;
        EXPECT_EQ(loading_draw_due(state, c.now), c.due) << c.what;
    }
}

// A burst of updates, as start-up's stages give, draws a frame or two rather than one each and keeps every
// message and progress, the full bar's among them; a new window starts drawing again.
TEST_F(LoadingWindow, ABurstOfUpdatesDrawsFewFramesAndKeepsEveryUpdate)
{
    qd_gl_test::driver_allocations driver;
    ASSERT_GE(create_loading_win(800, 600, 0), 0);
    const uint32_t start = SDL_GetTicks();
    for (int i = 0; i < 19; ++i)
        update_loading_win(("stage " + std::to_string(i)).c_str(), 5.0f);
    const uint32_t took = SDL_GetTicks() - start;
    EXPECT_FLOAT_EQ(bar_progress(), 95.0f);
    EXPECT_NE(message().find("stage 18"), std::string::npos);
    EXPECT_LE(loading.frames_drawn, 1 + static_cast<int>(took / LOADING_DRAW_MS)) << took << " ms";
    update_loading_win("done", 5.0f);
    EXPECT_FLOAT_EQ(bar_progress(), 100.0f);
    EXPECT_NE(message().find("done"), std::string::npos);
    destroy_loading_win();
    EXPECT_EQ(loading.frames_drawn, 0);
    ASSERT_GE(create_loading_win(800, 600, 0), 0);
    update_loading_win("again", 1.0f);
    EXPECT_EQ(loading.frames_drawn, 1) << "a new window draws its first update";
}
