// The application's SETUP screen driven by scripted keys: wrap-around of the thirteen rows, the
// choices and the setting bytes and SETUP item they write, the display format with its number
// popup, keys a row does not use, the sketch colour rule, the defaults, the settings put into
// the system state, and the regression model drawn over the points. Pictures of the screen go
// to the test output folder.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "apps/pictplot/pictplot_items.h"
#include "apps/pictplot/pictplot_setup.h"
#include "apps/pictplot/pictplot_state.h"
#include "engines/graph/engine/graph_context.h"
#include "storage/app_folders.h"
#include "storage/graph/graph_numbers.h"
#include "storage/mcs_items.h"
#include "testsupport/screen_fixture.h"
#include "testsupport/test_output.h"

namespace {

// F(1) is KEY_CTRL_F1 itself and F(4) is KEY_CTRL_F1 + 3, so this relies on the function key codes
// being consecutive.
constexpr KeyCode F(int n) {
    return static_cast<KeyCode>(KEY_CTRL_F1 + n - 1);
}

// Gives a test an open state filled with the defaults. state_ points at the object
// pictplot_state_begin returns by reference, not at a copy, so bytes the screen writes can be read
// through it straight after a run.
class PictPlotSetupTest : public ScreenKeyTest {
  protected:
    void SetUp() override {
        ScreenKeyTest::SetUp();
        fkey_open_level(0);
        state_ = &pictplot_state_begin();
        pictplot_defaults(*state_);
    }
    void TearDown() override {
        pictplot_state_end();
        ScreenKeyTest::TearDown();
    }
    // Plays the keys into one call of the SETUP screen and returns the key that closed it. The
    // list must end with a key that leaves the screen; if the screen returns earlier, the leftover
    // check fails. It takes a braced list only, so tests that build their keys in a vector call
    // script themselves.
    int32_t run(std::initializer_list<int32_t> keys, int* changed) {
        script(keys);
        const int32_t r = pictplot_setup_screen(*state_, changed);
        EXPECT_EQ(host_.scripted_keys_left(), 0u);
        return r;
    }
    void save(const char* name) {
        EXPECT_TRUE(save_display_picture(test_output_path(std::string("pictplot_setup_") + name)));
    }
    PictPlotState* state_ = nullptr;
};

// Counting rows from 0, UP goes from row 0 to row 12, where F4 sets bit 0x80 of the display byte,
// and DOWN goes back to row 0, where F2 stores 1 in keep_range_view. If either wrap failed, the
// function key after it would land on another row and its check would fail.
TEST_F(PictPlotSetupTest, WrapsAroundAndWritesTheItem) {
    int changed = 0;
    // UP from the first row reaches Display (F4 Eng); DOWN from there Axtrans Wind (F2 Manual).
    EXPECT_EQ(run({KEY_CTRL_UP, F(4), KEY_CTRL_DOWN, F(2), KEY_CTRL_EXIT}, &changed),
              KEY_CTRL_EXIT);
    EXPECT_EQ(changed, 1);
    // Only the Eng bit is compared, because pictplot_defaults took the rest of the byte from
    // system_state.
    EXPECT_EQ(state_->set_display & 0x80, 0x80);
    EXPECT_EQ(system_state.display_format & 0x80, 0x80);
    EXPECT_EQ(state_->keep_range_view, 1);
    uint32_t size = 0;
    EXPECT_EQ(mcs_find_in_folder(FOLDER_PICTPLT, PICTPLOT_SETUP, size), MCS_OK);
    EXPECT_EQ(size, PICTPLOT_SETUP_SIZE);
    save("wrapped");
}

// Black pixels of the label part of text row `row` (1-based): the cursor row is reversed.
int black_in_row(int row) {
    int n = 0;
    // Row 7 covers y 144 to 167. The area holds 200 x 24 = 4800 pixels, so the limits used below,
    // over 2000 for a reversed row and under 1000 for a plain one, lie well apart.
    for (int32_t y = 24 * (row - 1); y < 24 * row; ++y) {
        for (int32_t x = 0; x < 200; ++x) n += disp_get_pixel(y, x) == RGB565_BLACK ? 1 : 0;
    }
    return n;
}
// Magenta pixels in the last column of text row `row` (the scroll arrows).
int arrow_in_row(int row) {
    int n = 0;
    // The strip x 360 to 377 lies outside the 200 columns black_in_row counts, so label and arrow
    // are measured separately. 0xF81F is full red and blue without green in RGB565.
    for (int32_t y = 24 * (row - 1); y < 24 * row; ++y) {
        for (int32_t x = 360; x < 378; ++x) n += disp_get_pixel(y, x) == 0xF81F ? 1 : 0;
    }
    return n;
}

TEST_F(PictPlotSetupTest, UpFromTheFirstRowShowsTheLastPage) {
    int changed = 0;
    EXPECT_EQ(run({KEY_CTRL_UP, KEY_CTRL_EXIT}, &changed), KEY_CTRL_EXIT);
    // Rows 7..13 shown, the cursor on Display in the seventh text row, an up arrow only.
    EXPECT_GT(black_in_row(7), 2000);
    EXPECT_LT(black_in_row(1), 1000);
    EXPECT_GT(arrow_in_row(1), 0);
    EXPECT_EQ(arrow_in_row(7), 0);
    save("last_page");
    // The screen opens on the first row again. Had the cursor stayed on Display from the run
    // before, UP and DOWN would end on Display instead.
    EXPECT_EQ(run({KEY_CTRL_UP, KEY_CTRL_DOWN, KEY_CTRL_EXIT}, &changed), KEY_CTRL_EXIT);
    // Back to Axtrans Wind on the first page: a down arrow only.
    EXPECT_GT(black_in_row(1), 2000);
    EXPECT_LT(black_in_row(7), 1000);
    EXPECT_EQ(arrow_in_row(1), 0);
    EXPECT_GT(arrow_in_row(7), 0);
}

// The cases run one after another on the same state without a reset, and each opens the screen
// anew, so downs counts from the first row.
TEST_F(PictPlotSetupTest, RowsSetTheirBytes) {
    struct Case {
        int downs;
        KeyCode key;
        // A pointer to member lets one loop check a different settings byte per case.
        uint8_t PictPlotState::*field;
        uint8_t expected;
        uint8_t* setup;  // the system-state byte that follows, or null
    } cases[] = {
        {1, F(2), &PictPlotState::set_graph_func, 1, &system_state.func_label},
        {3, F(2), &PictPlotState::set_plot_type, 4, nullptr},
        {3, F(3), &PictPlotState::set_plot_type, 2, nullptr},
        {3, F(1), &PictPlotState::set_plot_type, 0, nullptr},
        {5, F(5), &PictPlotState::set_sketch_line, 4, &system_state.sketch_line},
        {6, F(2), &PictPlotState::set_angle, 1, &system_state.angle_unit},
        {7, F(3), &PictPlotState::set_complex, 2, &system_state.complex_mode},
        {8, F(2), &PictPlotState::set_coord, 1, &system_state.coord_display},
        {9, F(3), &PictPlotState::set_grid, 3, &system_state.grid},
        {10, F(3), &PictPlotState::set_axes, 3, &system_state.axes},
        {11, F(2), &PictPlotState::set_label, 1, &system_state.label},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> keys(static_cast<size_t>(c.downs), KEY_CTRL_DOWN);
        keys.push_back(c.key);
        keys.push_back(KEY_CTRL_EXE);
        script(keys);
        int changed = 0;
        EXPECT_EQ(pictplot_setup_screen(*state_, &changed), KEY_CTRL_EXE);
        // This holds even for the first plot type case, which picks 4, the value the defaults
        // already gave: changed reports that a choice was taken, not that the byte differs.
        EXPECT_EQ(changed, 1) << c.downs;
        EXPECT_EQ(state_->*c.field, c.expected) << c.downs;
        if (c.setup != nullptr) {
            EXPECT_EQ(*c.setup, c.expected) << c.downs;
        }
    }
    save("rows");
}

// Six DOWNs reach the angle row, where neither F4 nor a digit is a choice. QUIT must still arrive
// and be returned, so the ignored keys may not close the screen.
TEST_F(PictPlotSetupTest, KeysARowDoesNotUseChangeNothing) {
    const uint8_t angle = state_->set_angle;
    int changed = 0;
    const std::vector<int32_t> down6(6, KEY_CTRL_DOWN);
    std::vector<int32_t> keys = down6;
    keys.push_back(F(4));
    keys.push_back('7');
    keys.push_back(KEY_CTRL_QUIT);
    script(keys);
    EXPECT_EQ(pictplot_setup_screen(*state_, &changed), KEY_CTRL_QUIT);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(state_->set_angle, angle);
}

// The runs build on each other, so their order matters. Fix 3 gives 0x23, Eng adds 0x80 for 0xA3,
// Norm drops the format and digit bits for 0x80, a second Norm switches to 0x90, and Sci 0 gives
// 0xB0 with the Eng bit still set. Every run begins with UP because Display is the last row.
TEST_F(PictPlotSetupTest, DisplayFormat) {
    int changed = 0;
    EXPECT_EQ(run({KEY_CTRL_UP, F(1), '3', KEY_CTRL_EXE, KEY_CTRL_EXIT}, &changed), KEY_CTRL_EXIT);
    EXPECT_EQ(state_->set_display, 0x23);
    save("fix3");
    EXPECT_EQ(run({KEY_CTRL_UP, F(4), KEY_CTRL_EXIT}, &changed), KEY_CTRL_EXIT);
    EXPECT_EQ(state_->set_display, 0xA3);
    save("fix3_eng");
    EXPECT_EQ(run({KEY_CTRL_UP, F(3), KEY_CTRL_EXIT}, &changed), KEY_CTRL_EXIT);
    EXPECT_EQ(state_->set_display, 0x80) << "Norm1, the Eng bit kept";
    EXPECT_EQ(run({KEY_CTRL_UP, F(3), KEY_CTRL_EXIT}, &changed), KEY_CTRL_EXIT);
    EXPECT_EQ(state_->set_display, 0x90) << "Norm2";
    EXPECT_EQ(run({KEY_CTRL_UP, F(2), '0', KEY_CTRL_EXE, KEY_CTRL_EXIT}, &changed), KEY_CTRL_EXIT);
    EXPECT_EQ(state_->set_display, 0xB0) << "Sci0";
    EXPECT_EQ(system_state.display_format, 0xB0);
    // A cancelled popup changes nothing.
    EXPECT_EQ(run({KEY_CTRL_UP, F(1), KEY_CTRL_EXIT, KEY_CTRL_EXIT}, &changed), KEY_CTRL_EXIT);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(state_->set_display, 0xB0);
}

// Row 4 sets the sketch colour and row 2 the plot colour. Stored codes are not the key digits: 1
// stores 0, 3 stores 4 and 8 stores 7. Later cases expect what earlier ones left, such as the
// sketch colour 7 that survives the cancelled popup and the plot colour change.
TEST_F(PictPlotSetupTest, ColoursFromThePopup) {
    struct Case {
        int downs;
        int32_t hot;  // the popup's key: 1 Black, 3 Red, 8 White; 0 cancels with EXIT
        uint8_t plot;
        uint8_t sketch;
        uint8_t byte88;
        int changed;
    } cases[] = {
        {4, '1', 5, 0, 0, 1},
        {4, '8', 5, 7, 7, 1},
        {4, 0, 5, 7, 7, 0},
        {2, '3', 4, 7, 7, 1},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> keys(static_cast<size_t>(c.downs), KEY_CTRL_DOWN);
        keys.push_back(F(1));
        keys.push_back(c.hot != 0 ? c.hot : KEY_CTRL_EXIT);
        // The popup has closed by now, so this EXIT leaves the SETUP screen itself.
        keys.push_back(KEY_CTRL_EXIT);
        script(keys);
        int changed = 0;
        EXPECT_EQ(pictplot_setup_screen(*state_, &changed), KEY_CTRL_EXIT);
        EXPECT_EQ(host_.scripted_keys_left(), 0u);
        EXPECT_EQ(changed, c.changed) << c.hot;
        EXPECT_EQ(state_->plot_colour, c.plot) << c.hot;
        EXPECT_EQ(state_->set_sketch_colour, c.sketch) << c.hot;
        EXPECT_EQ(system_state.sketch_colour, c.byte88) << c.hot;
    }
}

// A digit confirmed with EXE is returned as its value, while EXIT gives -1 and QUIT gives -2. Both
// are negative because 0 is a valid entry, as Sci 0 shows.
TEST_F(PictPlotSetupTest, NumberPopup) {
    script({'7', KEY_CTRL_EXE});
    EXPECT_EQ(pictplot_number_popup(1576), 7);
    script({KEY_CTRL_EXIT});
    EXPECT_EQ(pictplot_number_popup(1577), -1);
    script({KEY_CTRL_QUIT});
    EXPECT_EQ(pictplot_number_popup(1577), -2);
}

// Codes 0 to 7 are stored as they are, and the values outside that range tried here, 8, 255 and
// -1, become 0.
TEST_F(PictPlotSetupTest, SketchColourRule) {
    const int cases[][2] = {{0, 0}, {7, 7}, {1, 1}, {8, 0}, {255, 0}, {-1, 0}, {5, 5}};
    for (const auto& c : cases) {
        // 99 is not an expected result, so a call that stored nothing would be noticed.
        system_state.sketch_colour = 99;
        pictplot_setup_colour_set(c[0]);
        EXPECT_EQ(system_state.sketch_colour, c[1]) << c[0];
    }
}

TEST_F(PictPlotSetupTest, DefaultsAndApply) {
    // These must be set before pictplot_defaults runs, since it copies the angle and display
    // format from the system state.
    system_state.angle_unit = 1;
    system_state.display_format = 0x23;
    PictPlotState& s = pictplot_state_begin();
    pictplot_defaults(s);
    EXPECT_EQ(s.set_angle, 1);
    EXPECT_EQ(s.set_display, 0x23);
    EXPECT_EQ(s.keep_range_view, 0);
    EXPECT_EQ(s.set_grid, 1);
    EXPECT_EQ(s.set_axes, 0);
    EXPECT_EQ(s.set_label, 0);
    EXPECT_EQ(s.plot_colour, 5);
    EXPECT_EQ(s.set_plot_type, 4);
    EXPECT_EQ(s.set_sketch_colour, 5);
    EXPECT_EQ(s.set_sketch_line, 0);
    EXPECT_EQ(s.capacity, 50);
    EXPECT_EQ(s.cutout_x, 94);
    EXPECT_EQ(s.word_590, 1);
    EXPECT_TRUE(gnum_eq(s.t_step, gnum_int(1)));
    EXPECT_TRUE(gnum_eq(s.t_axis.tmin, gnum_text("-6.3")));

    s.set_grid = 3;
    s.set_axes = 1;
    // 9 is outside 0 to 7, so applying the settings must leave 0 in system_state.sketch_colour.
    s.set_sketch_colour = 9;
    s.set_sketch_line = 2;
    s.set_angle = 2;
    ASSERT_EQ(pictplot_settings_apply(s), 0);
    EXPECT_EQ(system_state.grid, 3);
    EXPECT_EQ(system_state.axes, 1);
    EXPECT_EQ(system_state.sketch_colour, 0);
    EXPECT_EQ(system_state.sketch_line, 2);
    EXPECT_EQ(system_state.angle_unit, 2);
    // back starts zeroed, so the plot type 4 checked below can only come from the stored item.
    PictPlotState back{};
    ASSERT_EQ(pictplot_setup_item_read(back), 0);
    EXPECT_EQ(back.set_plot_type, 4);
}

TEST_F(PictPlotSetupTest, RegressionDrawnOverThePoints) {
    struct Case {
        uint16_t type;
        std::string model;
    } cases[] = {
        {9, "\xC8\x90\x89\xC9"},      {10, "\xC8\x90\x89\xC9"},
        {25, "\xC8\x89\xC9\x90"},     {11, "\xC8\x90\x8B\x89\xC9\x90\x89\x7F\x1D"},
        {16, "\xC8\xA9\x90\xA8\xC9"},
    };
    GraphFuncTable table{};
    GraphContext ctx{};
    // pictplot_overlay_table writes its entries through this pointer, so table has to outlive the
    // calls that use ctx.
    ctx.funcs = &table;
    state_->reg_drawn = 1;
    for (const Case& c : cases) {
        // The type goes into byte 2 with byte 3 cleared; all five types are below 256, so the cast
        // loses nothing.
        state_->sg_draw[2] = static_cast<uint8_t>(c.type);
        state_->sg_draw[3] = 0;
        // The result stays 1 although the table is reused, so each call refills entry 0 instead of
        // appending.
        ASSERT_EQ(pictplot_overlay_table(*state_, ctx), 1) << c.type;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(graph_entry_text(ctx, 0))), c.model);
        // The four style bytes 18, 13, 1, 1: a thin line, named by its empty label text (no
        // "Y0=" over the graph), of X, blue.
        EXPECT_EQ(table.entries[0].style, 18);
        EXPECT_EQ(table.entries[0].form, 13);
        EXPECT_EQ(table.entries[0].var_kind, 1);
        EXPECT_EQ(table.entries[0].colour, 1);
        EXPECT_EQ(table.entries[0].label, GRAPH_NO_TEXT);
        // Of the low eleven flag bits, only 0x100 may be set; higher bits are not checked.
        EXPECT_EQ(table.entries[0].flags & 0x7FF, 0x100u);
        // The end mark directly after the single entry stops a reader of the table there.
        EXPECT_EQ(table.entries[1].style, GRAPH_STYLE_END);
    }
    // A type without a regression model yields null, so callers must check before using the text.
    EXPECT_EQ(pictplot_regression_model(1), nullptr);
    // sg_draw still holds the last type, 16, so reg_drawn alone decides that no entry is made.
    state_->reg_drawn = 0;
    EXPECT_EQ(pictplot_overlay_table(*state_, ctx), 0);
}

}  // namespace
