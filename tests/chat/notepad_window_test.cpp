// The notepad's Main tab under the test display with two notes read from the notes file: the two note
// buttons side by side below New Category and Save Notes, drawn and read back; Save Notes writes the file
// and its message is drawn under the window. Frames are saved as test_output/notepad_<test>_<n>.png.
#include <gtest/gtest.h>
#include <GL/gl.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../render/gl_test_window.h"
#include "chat/notepad.h"
#include "chat/notepad_popup.h"
#include "chat/text.h"
#include "core/cache.h"
#include "session/login.h"
#include "render/screenshot.h"
#include "render/textures.h"
#include "support/file_fixtures.h"
#include "support/files_env.h"
#include "ui/named_colours.h"
#include "ui/window_fixtures.h"

namespace {

namespace fs = std::filesystem;

// Channels are ints so that the differences in near() can go below zero.
struct notepad_rgb {
    int r, g, b;
};

// Draws the real notepad into a GL window and checks it by counting pixels of a colour inside a
// widget's box. Tests call frame() first, since both the pixels and the windows' screen positions
// come from drawing.
class NotepadWindow : public window_test::EventScreen {
protected:
    void SetUp() override
    {
        // Checked before anything else, because the tests write and delete notes.xml in the
        // per-user folder.
        if (qd_test::temp_base_folder().empty())
            GTEST_SKIP() << "the per-user folder is not a temporary one";
        if (!qd_gl_test::open_window(4))   // 800 x 600
            GTEST_SKIP() << "no display";
        // Tells TearDown that there is something to undo. After either skip above it stays false
        // and TearDown returns at once.
        opened_ = true;
        if (!cache_system)
            cache_system_init(32);
        init_texture_cache();
        last_texture = -1;
        EventScreen::SetUp();
        init_text_buffers();
        set_username("Alice");
        notes_ = std::string(get_path_config()) + "notes.xml";
        // A character file for Alice would be loaded in place of the notes.xml written next.
        fs::remove(std::string(get_path_config()) + "notes_alice.xml");
        qd_fixtures::write_bytes(notes_, "<PAD><NOTE NAME=\"Quests\">find the key</NOTE>"
                                         "<NOTE NAME=\"Prices\">bread 5</NOTE></PAD>");
        qd_gl_test::use_interface_projection();
    }
    void TearDown() override
    {
        if (!opened_)
            return;
        notepad_free_notes();
        // Filling the notepad window sets this to 1 and the flag outlives the test, so it is put
        // back for the next one.
        notepad_loaded = 0;
        fs::remove(notes_);
        set_username("");   // no log-in, as before the test
        EventScreen::TearDown();
        cleanup_text_buffers();
        free_texture_cache();
        // Comes last, since the text buffers and textures freed above belong to this window's GL
        // context.
        qd_gl_test::close_window();
    }
    // Draws all windows on plain grey, waits for GL to finish, then reads the picture into
    // pixels_. The helpers below see that copy, so a change on screen shows up only after another
    // call. The counter gives each frame of a test its own file name.
    void frame()
    {
        qd_gl_test::driver_allocations driver;   // what the GL driver keeps while drawing
        glClearColor(0.4f, 0.4f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        display_windows(1);
        glFinish();
        qd_gl_test::read_and_keep_frame(pixels_, "notepad", ++frames_);
    }
    // Rows are stored from the bottom up with four bytes per pixel, so y is flipped. In an 800 x
    // 600 window the point (10, 0) is in row 599, at byte (599 * 800 + 10) * 4 = 1916840. The
    // point must lie on the screen; count() sees to that by clipping.
    notepad_rgb at(int x, int y) const
    {
        const uint8_t *p = &pixels_[(size_t(window_height - 1 - y) * size_t(window_width) + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    // Allows a difference of 3 per channel, enough for rounding between float colours and stored
    // bytes.
    static bool near(notepad_rgb a, notepad_rgb b) { return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3; }
    // Pixels of a colour in a box relative to the window's client area.
    int count(const window_info *w, int x0, int y0, int x1, int y1, notepad_rgb want) const
    {
        int n = 0;
        // The box excludes x1 and y1 and is clipped to the screen. With the window at -5 a box
        // from 0 starts at 5, which is screen column 0.
        for (int y = std::max(y0, -w->cur_y); y < y1 && w->cur_y + y < window_height; ++y)
            for (int x = std::max(x0, -w->cur_x); x < x1 && w->cur_x + x < window_width; ++x)
                n += near(at(w->cur_x + x, w->cur_y + y), want);
        return n;
    }
    // The Main tab: the notepad's child window that holds the note buttons' scroll bar.
    static window_info *main_tab(int notepad)
    {
        for (int i = 0; i < windows_list.num_windows; ++i) {
            // A slot in the table may be empty, so a null window is passed over and the search
            // goes on.
            window_info *w = window_from_id(i);
            if (w == nullptr || w->pos_id != notepad)
                continue;
            for (const wl *b = w->widgetlist; b != nullptr; b = b->next)
                if (b->type == &vscrollbar_type)
                    return w;
        }
        return nullptr;
    }
    // Keeps the last match, so if several children are shown the one with the highest id is
    // returned.
    static window_info *shown_child(int parent)
    {
        window_info *found = nullptr;
        for (int i = 0; i < windows_list.num_windows; ++i) {
            window_info *w = window_from_id(i);
            if (w != nullptr && w->pos_id == parent && get_show_window(i))
                found = w;
        }
        return found;
    }
    int button_pixels(const window_info *w, const wl *b, notepad_rgb want) const
    {
        return count(w, b->pos_x, b->pos_y, b->pos_x + b->len_x, b->pos_y + b->len_y, want);
    }

    bool opened_ = false;
    std::string notes_;
    int frames_ = 0;
    std::vector<uint8_t> pixels_;
};

TEST_F(NotepadWindow, TwoNotesAreDrawnAsButtonsBelowTheTools)
{
    // An optional, so that the object can be ended by hand at the bottom, after the notepad window
    // has been destroyed.
    std::optional<qd_gl_test::driver_allocations> driver(std::in_place);
    const int id = create_window("Notepad", -1, 0, 100, 100, 400, 300, WINDOW_SHOW | WINDOW_USE_BACKGROUND);
    ASSERT_EQ(fill_notepad_window(id), id);
    EXPECT_EQ(notepad_loaded, 1);
    ASSERT_EQ(nr_notes, 2);
    window_info *w = main_tab(id);
    ASSERT_NE(w, nullptr);
    frame();

    // The note buttons' widget ids are the notes' button ids, 0 and 1 for the two notes in the
    // file.
    const wl *first = widget_find(w->window_id, 0), *second = widget_find(w->window_id, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->pos_y, second->pos_y) << "two columns";
    EXPECT_LT(first->pos_x + first->len_x, second->pos_x);
    EXPECT_GT(first->len_x, 50);
    // Converts the interface colour from 0..1 to 0..255, rounding to nearest: 0.77 gives 196.35 +
    // 0.5, cut to 196.
    const notepad_rgb text = {int(gui_color.r * 255 + 0.5f), int(gui_color.g * 255 + 0.5f), int(gui_color.b * 255 + 0.5f)};
    EXPECT_GT(button_pixels(w, first, text), 20) << "the first note's button is drawn";
    EXPECT_GT(button_pixels(w, second, text), 20) << "the second note's button is drawn";
    int tools = 0;
    for (const wl *b = w->widgetlist; b != nullptr; b = b->next)
        if ((b->type == &round_button_type || b->type == &square_button_type) && b->id >= 2) {
            ++tools;
            EXPECT_LT(b->pos_y + b->len_y, first->pos_y) << "New Category and Save Notes above the notes";
            EXPECT_GT(button_pixels(w, b, text), 20);
        }
    EXPECT_EQ(tools, 2);
    // Stops at the second button's right edge, because the scroll bar beyond it may use the same
    // colour.
    EXPECT_EQ(count(w, 0, first->pos_y + first->len_y + 2, second->pos_x + second->len_x + 1, w->len_y, text), 0)
        << "nothing below the notes, left of the scroll bar";

    // Save Notes writes the file and says so under the window.
    const wl *save = nullptr;
    // Picks the button furthest to the right among the tools, which is Save Notes.
    for (const wl *b = w->widgetlist; b != nullptr; b = b->next)
        if (b->type != nullptr && b->id >= 2 && (save == nullptr || b->pos_x > save->pos_x) &&
            (b->type == &round_button_type || b->type == &square_button_type))
            save = b;
    ASSERT_NE(save, nullptr);
    // With the file gone, finding it again after the click proves that the click wrote it.
    fs::remove(notes_);
    click(w->cur_x + save->pos_x + save->len_x / 2, w->cur_y + save->pos_y + save->len_y / 2);
    EXPECT_TRUE(fs::exists(notes_));
    frame();
    // The strip lies 10 to 40 pixels below the client area, so pixels of the window's own contents
    // are not counted.
    EXPECT_GT(count(w, 0, w->len_y + 10, w->len_x, w->len_y + 40, {255, 255, 255}), 20) << "the saved message";
    destroy_window(id);
    driver.reset();
}

TEST_F(NotepadWindow, NewCategoryAsksForTheNameAndAddsItsButton)
{
    const int id = create_window("Notepad", -1, 0, 100, 100, 400, 300, WINDOW_SHOW | WINDOW_USE_BACKGROUND);
    ASSERT_EQ(fill_notepad_window(id), id);
    window_info *w = main_tab(id);
    ASSERT_NE(w, nullptr);
    const wl *new_category = nullptr;
    // New Category is the leftmost round button that is not a note.
    for (const wl *b = w->widgetlist; b != nullptr; b = b->next)
        if (b->type == &round_button_type && b->id >= 2 && (new_category == nullptr || b->pos_x < new_category->pos_x))
            new_category = b;
    ASSERT_NE(new_category, nullptr);
    frame();   // the tab's place on the screen is known once drawn
    click(w->cur_x + new_category->pos_x + 5, w->cur_y + new_category->pos_y + 5);
    window_info *popup = shown_child(w->window_id);
    ASSERT_NE(popup, nullptr) << "the name popup over the Main tab";
    // Sends 26 characters, 25 n and an x. The note keeps the first 24, so the x must not appear in
    // its name.
    for (char c : std::string(25, 'n') + "x")
        popup_keypress_handler(popup, 0, 0, static_cast<unsigned char>(c), static_cast<unsigned char>(c), 0);
    popup_keypress_handler(popup, 0, 0, SDLK_RETURN, 0, 0);
    ASSERT_EQ(nr_notes, 3);
    EXPECT_EQ(std::string(note_list[2].name), std::string(24, 'n')) << "25 characters typed, 24 kept";
    // Ids 0 and 1 are taken, so the new note's button gets 2. With two columns it goes under the
    // first one.
    const wl *added = widget_find(w->window_id, 2);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->pos_x, widget_find(w->window_id, 0)->pos_x) << "the third note starts the second row";
    EXPECT_GT(added->pos_y, widget_find(w->window_id, 0)->pos_y);
    EXPECT_GE(note_list[2].window, 0) << "the new note's tab is open";
    destroy_window(id);
}

// Follows one note from its button to its own tab, then removes it there and checks the list, the
// Main tab and the saved file.
TEST_F(NotepadWindow, ANoteOpensInItsTabAndADoubleClickRemovesIt)
{
    const int id = create_window("Notepad", -1, 0, 100, 100, 400, 300, WINDOW_SHOW | WINDOW_USE_BACKGROUND);
    ASSERT_EQ(fill_notepad_window(id), id);
    window_info *w = main_tab(id);
    ASSERT_NE(w, nullptr);
    const wl *quests = widget_find(w->window_id, 0);
    ASSERT_NE(quests, nullptr);
    frame();
    click(w->cur_x + quests->pos_x + 5, w->cur_y + quests->pos_y + 5);
    ASSERT_GE(note_list[0].window, 0);
    window_info *tab = window_from_id(note_list[0].window);
    ASSERT_NE(tab, nullptr);
    const wl *collection = window_from_id(id)->widgetlist;
    // Finds the tab collection by its type, since the test does not know its widget id.
    while (collection != nullptr && collection->type != &tab_collection_type)
        collection = collection->next;
    ASSERT_NE(collection, nullptr);
    EXPECT_EQ(tab_collection_get_tab_id(id, collection->id), tab->window_id) << "its tab is selected";
    const wl *field = widget_find(tab->window_id, static_cast<uint32_t>(note_list[0].input));
    ASSERT_NE(field, nullptr) << "the text field";
    // The tab was opened by the click, so it has to be drawn before its pixels and screen position
    // can be used.
    frame();
    const notepad_rgb text = {int(gui_color.r * 255 + 0.5f), int(gui_color.g * 255 + 0.5f), int(gui_color.b * 255 + 0.5f)};
    // Leaves out 3 pixels at the left and top for the field's border, and looks at just the left
    // half of the first 30 rows, where the short text starts.
    EXPECT_GT(count(tab, field->pos_x + 3, field->pos_y + 3, field->pos_x + field->len_x / 2, field->pos_y + 30, text), 20)
        << "the note's text in its field";

    const wl *remove = widget_find(tab->window_id, static_cast<uint32_t>(note_list[0].button));
    ASSERT_NE(remove, nullptr);
    click(tab->cur_x + remove->pos_x + 5, tab->cur_y + remove->pos_y + 5);
    EXPECT_EQ(nr_notes, 2) << "a single click does nothing";
    // Moves the test's own clock forward by 100 ticks, so the second click has a later time but
    // still counts as a double click.
    window_test::recorded.ticks += 100;
    click(tab->cur_x + remove->pos_x + 5, tab->cur_y + remove->pos_y + 5);
    ASSERT_EQ(nr_notes, 1) << "the double click removes the note";
    // Removal closes the gap in the list, so "Prices" moves to index 0. It keeps button id 1,
    // which is why no widget with id 0 may remain in the Main tab.
    EXPECT_STREQ(note_list[0].name, "Prices");
    EXPECT_EQ(widget_find(w->window_id, 0), nullptr) << "its button is gone";
    ASSERT_EQ(notepad_save_file(), 1);
    EXPECT_EQ(qd_test::read_file(notes_).find("Quests"), std::string::npos);
    destroy_window(id);
}

} // namespace
