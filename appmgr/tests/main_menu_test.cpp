// The main menu without the calculator thread: keys and cursor rules, the application-key
// translation, the drawing of header, cells, badges and scroll indicator into Vram, and the key
// loop for the ways that come back (MENU, the running application chosen again).
#include "appmgr/main_menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "appmgr/app_icons.h"
#include "appmgr/app_table.h"
#include "appmgr/tests/launcher_fixture.h"
#include "base/display.h"
#include "base/headless_host.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "base/tests/display_dump.h"
#include "engines/graph/graph_cursor.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "sysui/error_box.h"
#include "sysui/exam_mode.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/menu_state_icon.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "testsupport/headless_calc.h"
#include "testsupport/key_script.h"

namespace {

// The table is not rebuilt here. A test that needs entries to match these stores calls
// app_table_build afterwards, mostly through draw_with_cursor. In the tests below, general model,
// six switches on give 24 entries and six off give 18.
void set_all(int32_t model, int32_t on) {
    model_region.store(model);
    for (auto* s : {&app_switch_python, &app_switch_distribution, &app_switch_conversion,
                    &app_switch_3dgraph, &app_switch_elemora, &app_switch_probsim}) {
        s->store(on);
    }
}

// Pictures are stored row by row, two bytes a pixel with the high byte first. With width 22, the
// pixel at x 3, y 2 starts at byte 2 * (2 * 22 + 3) = 94. The width must be the picture's own, or
// every row after the first is read from the wrong place.
uint16_t picture_pixel(const uint8_t* picture, int32_t width, int32_t x, int32_t y) {
    const uint8_t* p = picture + 2 * (static_cast<size_t>(y) * width + x);
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

// Pixels of a screen rectangle that differ from the picture (skipping the key colour when asked).
int differing(const uint8_t* picture, int32_t width, int32_t height, int32_t x0, int32_t y0,
              bool keyed = false) {
    int n = 0;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint16_t want = picture_pixel(picture, width, x, y);
            // A keyed picture lies over another one, as a badge does over its icon. Where it holds
            // the key colour the icon shows through, so those pixels say nothing about the badge.
            if (keyed && want == disp_palette_color(COLOR_KEY_WHITE)) continue;
            // The pixel reader takes the row first and the column second, the reverse of
            // picture_pixel.
            if (disp_get_pixel_screen(y0 + y, x0 + x) != want) ++n;
        }
    }
    return n;
}

// Pixels of the colour in a screen rectangle.
int count_colour(int32_t x0, int32_t y0, int32_t width, int32_t height, uint16_t colour) {
    int n = 0;
    for (int32_t y = y0; y < y0 + height; ++y) {
        for (int32_t x = x0; x < x0 + width; ++x) {
            if (disp_get_pixel_screen(y, x) == colour) ++n;
        }
    }
    return n;
}

// Takes a position in the visible grid, not an index into app_table; the two agree only while
// first_row is 0. Otherwise subtract MENU_COLUMNS * first_row from the index first. Cell 6 is
// column 2 of the second visible row.
int32_t cell_x(int32_t cell) {
    return (cell % MENU_COLUMNS) * MENU_CELL_WIDTH;
}
int32_t cell_y(int32_t cell) {
    return MENU_GRID_Y + (cell / MENU_COLUMNS) * MENU_CELL_HEIGHT;
}

// The part of a cell above the name and left of the badge shows the icon unchanged.
int icon_differences(int32_t cell, const uint8_t* icon) {
    int n = 0;
    // The halo takes the row just above the name, at MENU_NAME_OFFSET_Y - 1. Stopping at - 2
    // leaves that row out and one more as a margin.
    for (int32_t y = 0; y < MENU_NAME_OFFSET_Y - 2; ++y) {
        for (int32_t x = 0; x < MENU_BADGE_X; ++x) {
            if (disp_get_pixel_screen(cell_y(cell) + y, cell_x(cell) + x) !=
                picture_pixel(icon, MENU_CELL_WIDTH, x, y)) {
                ++n;
            }
        }
    }
    return n;
}

class MainMenuFixture : public LauncherKeyTest {
  protected:
    static void keys(std::initializer_list<int16_t> codes) {
        // An ASSERT in a helper ends only the helper, so after a failed queueing the test itself
        // goes on. Key loop tests call this before app_main_menu, because the loop runs on the
        // test's own thread and nothing could queue keys once it has started.
        ASSERT_TRUE(queue_control_keys(codes));
    }
    static void char_key(int16_t c) { ASSERT_TRUE(queue_char_key(c)); }
    // Builds the table and draws the whole menu with the cursor on the index.
    static int32_t draw_with_cursor(uint16_t index) {
        // The order matters: app_count is right only after the build, and the draw takes the
        // selected cell from launcher_state. The white fill lets a test recognise cells that were
        // left undrawn. The result is the last index, not the count, so 18 entries give 17.
        app_table_build();
        const int32_t last = app_count() - 1;
        launcher_state.selection.index = index;
        disp_vram_fill(2, RGB565_WHITE);
        app_menu_draw(last, 1);
        return last;
    }
};

using MainMenu = MainMenuFixture;

// ---- Keys ---------------------------------------------------------------------------------------

TEST_F(MainMenu, CharacterPositions) {
    struct Case {
        int32_t code;
        int position;
    };
    // Digits 1 to 9 take positions 0 to 8 and the letters run on from 9, so M is 9 + 12 = 21 and Z
    // is 34, which '0' shares. The function is given no entry count, so a position may lie past
    // the table's end; MissingLetterOnlyClearsTheAlphaState covers that. Characters without a
    // position give -1.
    const Case cases[] = {
        {'1', 0},
        {'7', 6},
        {'9', 8},
        {'A', 9},
        {'M', 21},
        {'Z', 34},
        {0x95, 10},
        {0x85, 11},
        {0x81, 12},
        {0x82, 13},
        {0x83, 14},
        {0xBB, 15},
        {'(', 17},
        {')', 18},
        {',', 19},
        {0x0E, 20},
        {0xA9, 27},
        {0xB9, 28},
        {0x89, 32},
        {0x99, 33},
        {'0', 34},
        // A PC keyboard types lower case: a letter chooses as its capital does.
        {'a', 9},
        {'z', 34},
        {'+', -1},
        {13, -1},
        {0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app_menu_char_position(c.code), c.position) << c.code;
    }
}

TEST_F(MainMenu, CursorMoves) {
    struct Case {
        int32_t last;
        int32_t from;
        int32_t key;
        int32_t to;
    };
    // Rows hold four entries. UP and DOWN keep the column and wrap between the top and bottom
    // rows; a target past the last entry becomes the last entry. With last 17, UP from 2 aims at
    // 16 + 2 = 18 and lands on 17, and DOWN from 14 does the same. LEFT and RIGHT wrap at the ends
    // of the whole table, and another key leaves the cursor where it was.
    const Case cases[] = {
        // 24 entries: six full rows.
        {23, 9, KEY_CTRL_UP, 5},
        {23, 1, KEY_CTRL_UP, 21},
        {23, 22, KEY_CTRL_DOWN, 2},
        {23, 5, KEY_CTRL_DOWN, 9},
        {23, 0, KEY_CTRL_LEFT, 23},
        {23, 23, KEY_CTRL_RIGHT, 0},
        {23, 7, KEY_CTRL_RIGHT, 8},
        {23, 7, KEY_CTRL_LEFT, 6},
        // 18 entries: the last row holds 16 and 17.
        {17, 2, KEY_CTRL_UP, 17},
        {17, 1, KEY_CTRL_UP, 17},
        {17, 0, KEY_CTRL_UP, 16},
        {17, 14, KEY_CTRL_DOWN, 17},
        {17, 13, KEY_CTRL_DOWN, 17},
        {17, 17, KEY_CTRL_DOWN, 1},
        {17, 16, KEY_CTRL_DOWN, 0},
        {17, 12, KEY_CTRL_DOWN, 16},
        {17, 5, KEY_CTRL_EXE, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app_menu_cursor_move(c.from, c.last, c.key), c.to)
            << c.from << " key " << c.key << " last " << c.last;
    }
}

TEST_F(MainMenu, TranslateKey) {
    // Mode 1 turns the key of a menu slot into the application's key, and mode 0 goes the other
    // way. Column and row are both input and output. An answer of 1 goes with a slot reached
    // through ALPHA, 0 with one that does not need it, and -1 means no translation, with column
    // and row left as they were.
    struct Case {
        const char* what;
        int32_t model;
        int32_t switches_on;
        uint8_t shift_state;
        uint16_t selection;
        int mode;
        int32_t column, row;
        int answer;
        int32_t to_column, to_row;
    };
    // The slot depends on which entries exist: with all switches off GEOM is slot 16, while with
    // all on it is 18, the position of J used in FailedLaunchLeavesTheMenuInCharge. The 7 key
    // shows both directions: with ALPHA, (7, 5) becomes (7, 14) with answer 1, and (7, 14) in mode
    // 0 leads back to (7, 5) with answer 1.
    const Case cases[] = {
        {"\"7\" is slot 6, TABLE", MODEL_GENERAL, 1, KEY_STATE_NONE, 0, 1, 7, 5, 0, 7, 15},
        {"ALPHA \"7\" is slot 21, 3D GRAPH", MODEL_GENERAL, 1, KEY_STATE_ALPHA, 0, 1, 7, 5, 1, 7,
         14},
        {"ALPHA lock counts as ALPHA", MODEL_GENERAL, 1, KEY_STATE_ALPHA_LOCK, 0, 1, 7, 5, 1, 7,
         14},
        {"lower ALPHA counts as ALPHA", MODEL_GENERAL, 1, KEY_STATE_ALPHA_LOWER, 0, 1, 7, 5, 1, 7,
         14},
        {"letters A..L take ALPHA or not", MODEL_GENERAL, 1, KEY_STATE_ALPHA, 0, 1, 7, 7, 0, 10,
         15},
        {"\"A\" without ALPHA", MODEL_GENERAL, 1, KEY_STATE_NONE, 0, 1, 7, 7, 0, 10, 15},
        {"EXE is the selection's slot", MODEL_GENERAL, 1, KEY_STATE_NONE, 13, 1, 3, 2, 0, 14, 15},
        {"SHIFT answers -1", MODEL_GENERAL, 1, KEY_STATE_SHIFT, 0, 1, 7, 5, -1, 7, 5},
        {"no key there", MODEL_GENERAL, 1, KEY_STATE_NONE, 0, 1, 1, 1, -1, 1, 1},
        {"application key to slot", MODEL_GENERAL, 1, KEY_STATE_NONE, 0, 0, 7, 14, 1, 7, 5},
        {"RUN key to \"1\"", MODEL_GENERAL, 1, KEY_STATE_NONE, 0, 0, 1, 15, 0, 7, 3},
        {"Python off: no record", MODEL_GENERAL, 0, KEY_STATE_NONE, 0, 0, 3, 14, -1, 3, 14},
        {"all off: GEOM is slot 16 (\"H\")", MODEL_GENERAL, 0, KEY_STATE_NONE, 0, 0, 4, 14, 0, 6,
         6},
        {"France: @SIMCALC is slot 0", MODEL_FRANCE, 1, KEY_STATE_NONE, 0, 0, 11, 14, 0, 7, 3},
        {"France: @RUNMAT is slot 17 (\"I\")", MODEL_FRANCE, 1, KEY_STATE_NONE, 0, 0, 1, 15, 0, 5,
         6},
        {"France: ALPHA \"4\" is slot 24, PROB SIM", MODEL_FRANCE, 1, KEY_STATE_ALPHA, 0, 1, 7, 4,
         1, 9, 14},
        {"general: no @SIMCALC", MODEL_GENERAL, 1, KEY_STATE_NONE, 0, 0, 11, 14, -1, 11, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No table is built for the case, so the answers have to follow the model and switches as
        // stored at the time of the call.
        set_all(c.model, c.switches_on);
        system_state.shift_state = c.shift_state;
        launcher_state.selection.index = c.selection;
        // The translation writes through its pointers, so it gets copies and the case keeps its
        // input.
        int32_t column = c.column;
        int32_t row = c.row;
        EXPECT_EQ(app_menu_translate_key(&column, &row, c.mode), c.answer);
        EXPECT_EQ(column, c.to_column);
        EXPECT_EQ(row, c.to_row);
    }
}

TEST_F(MainMenu, TranslateLeavesTheTableAlone) {
    set_all(MODEL_GENERAL, 1);
    app_table_build();
    // Switching off after the build makes a rebuild visible: the count would drop from 24 to 18.
    set_all(MODEL_GENERAL, 0);
    int32_t column = 1;
    int32_t row = 14;
    EXPECT_EQ(app_menu_translate_key(&column, &row, 0), 0);
    EXPECT_EQ(app_count(), 24) << "the running application's table is not rebuilt";
}

// ---- Drawing ------------------------------------------------------------------------------------

TEST_F(MainMenu, FullDrawShowsIconsBadgesAndNames) {
    set_all(MODEL_GENERAL, 0);
    const int32_t last = draw_with_cursor(0);
    ASSERT_EQ(last, 17);
    EXPECT_EQ(main_menu_state.first_row, 0);
    // With first_row 0 the cell number is also the table index, so one variable picks the icon,
    // the badge and the place on the screen.
    for (int32_t cell = 0; cell < MENU_VISIBLE_CELLS; ++cell) {
        SCOPED_TRACE(cell);
        const bool selected = cell == 0;
        EXPECT_EQ(icon_differences(
                      cell, selected ? app_table[cell].selected_icon : app_table[cell].normal_icon),
                  0);
        // Compared with the key colour skipped, because the icon under the badge shows through
        // there.
        EXPECT_EQ(
            differing(menu_badge_pictures[selected ? 1 : 0][cell], MENU_BADGE_SIZE, MENU_BADGE_SIZE,
                      cell_x(cell) + MENU_BADGE_X, cell_y(cell) + MENU_BADGE_Y, true),
            0);
        // The name: black with a light halo when selected, grey otherwise.
        const int32_t name_y = cell_y(cell) + MENU_NAME_OFFSET_Y;
        const int black = count_colour(cell_x(cell), name_y, MENU_CELL_WIDTH, 17, RGB565_BLACK);
        // The halo reaches one row beyond the name above and below, hence a start one row higher
        // and 19 rows instead of 17.
        const int halo =
            count_colour(cell_x(cell), name_y - 1, MENU_CELL_WIDTH, 19, MENU_HALO_COLOUR);
        const int grey = count_colour(cell_x(cell), name_y, MENU_CELL_WIDTH, 17, MENU_NAME_COLOUR);
        if (selected) {
            // The limit of 20 pixels shows that text was drawn in the colour; it does not check
            // the letters' shapes.
            EXPECT_GT(black, 20);
            EXPECT_GT(halo, 20);
        } else {
            EXPECT_GT(grey, 20);
            EXPECT_EQ(halo, 0);
        }
    }
    // Header: the title in grey near the middle, the state picture beside the corner picture.
    EXPECT_GT(count_colour(140, 0, 104, 24, MENU_TITLE_COLOUR), 30);
    // No title colour left of x 130 shows that the title is placed near the middle and does not
    // start at the left edge.
    EXPECT_EQ(count_colour(0, 0, 130, 24, MENU_TITLE_COLOUR), 0);
    EXPECT_EQ(differing(menu_state_pictures[MENU_STATE_NONE], 22, 22, MENU_STATE_ICON_X, 0), 0);
    EXPECT_EQ(differing(menu_corner_picture, 16, 22, 0, 0), 0);
    // 18 entries in rows of four: more rows follow the first three.
    EXPECT_EQ(differing(menu_scroll_pictures[MENU_SCROLL_DOWN], 16, 192, MENU_SCROLL_X, 24), 0);
}

TEST_F(MainMenu, ScrollingAndEmptyCells) {
    set_all(MODEL_GENERAL, 0);
    // Index 16 is in row 4, the last one. Three rows fit, so the view has to start at row 2 to
    // include it.
    const int32_t last = draw_with_cursor(16);
    EXPECT_EQ(main_menu_state.first_row, 2);
    // Indices 8..19 are visible: 16 is cell 8, 18 and 19 do not exist.
    EXPECT_EQ(icon_differences(8, app_table[16].selected_icon), 0);
    EXPECT_EQ(icon_differences(9, app_table[17].normal_icon), 0);
    // Cells 10 and 11 are checked as one rectangle two cells wide. They must still hold the white
    // that draw_with_cursor filled in, since no entry belongs to them.
    EXPECT_EQ(
        count_colour(cell_x(10), cell_y(10), 2 * MENU_CELL_WIDTH, MENU_CELL_HEIGHT, RGB565_WHITE),
        2 * MENU_CELL_WIDTH * MENU_CELL_HEIGHT);
    EXPECT_EQ(differing(menu_scroll_pictures[MENU_SCROLL_UP], 16, 192, MENU_SCROLL_X, 24), 0);

    // Back up to the first row: only the down arrow.
    launcher_state.selection.index = 3;
    // The 0 asks for a partial draw, but moving the cursor to row 0 changes first_row from 2 to 0,
    // which forces all cells to be drawn. Cell 11 proves it: it was empty before and now has to
    // show index 11.
    app_menu_draw(last, 0);
    EXPECT_EQ(main_menu_state.first_row, 0);
    EXPECT_EQ(icon_differences(3, app_table[3].selected_icon), 0);
    EXPECT_EQ(icon_differences(11, app_table[11].normal_icon), 0) << "a scroll redraws all";
    EXPECT_EQ(differing(menu_scroll_pictures[MENU_SCROLL_DOWN], 16, 192, MENU_SCROLL_X, 24), 0);

    // 24 entries, cursor on row 2: rows above and below.
    set_all(MODEL_GENERAL, 1);
    // Starting from the bottom, rows 3 to 5, makes the next move scroll upwards. Index 11 is in
    // row 2, just above the view, so the view moves by one row and leaves rows 0 and 1 above and
    // row 5 below.
    draw_with_cursor(23);
    EXPECT_EQ(main_menu_state.first_row, 3);
    launcher_state.selection.index = 11;
    app_menu_draw(23, 0);
    EXPECT_EQ(main_menu_state.first_row, 2);
    EXPECT_EQ(differing(menu_scroll_pictures[MENU_SCROLL_BOTH], 16, 192, MENU_SCROLL_X, 24), 0);
}

TEST_F(MainMenu, PartialDrawTouchesOnlyTheTwoCells) {
    set_all(MODEL_GENERAL, 1);
    const int32_t last = draw_with_cursor(0);
    // A mark in cell 2 shows whether it was drawn again.
    const FillRect mark{cell_x(2) + 10, cell_y(2) + 10, cell_x(2) + 20,
                        cell_y(2) + 20, FILL_COLOR,     {}};
    disp_area_fill(&mark, 0xF800);
    // The cursor stays within row 0, so nothing scrolls and the partial draw has two cells to do:
    // 0 goes back to its normal icon and 1 gets the selected one.
    launcher_state.selection.index = 1;
    app_menu_draw(last, 0);
    EXPECT_EQ(icon_differences(0, app_table[0].normal_icon), 0);
    EXPECT_EQ(icon_differences(1, app_table[1].selected_icon), 0);
    // The rectangle's edges are inclusive: 10 to 20 is 11 pixels each way, and 11 * 11 = 121. A
    // smaller count would mean that cell 2 was drawn over.
    EXPECT_EQ(count_colour(cell_x(2) + 10, cell_y(2) + 10, 11, 11, 0xF800), 121);
    EXPECT_EQ(main_menu_state.last_drawn, 1);
}

TEST_F(MainMenu, StateIconFollowsShiftAndAlpha) {
    struct Case {
        uint8_t state;
        int picture;
    };
    // Lower ALPHA shows the plain picture, although TranslateKey expects it to count as ALPHA when
    // a key is translated. The two rules are separate, so a change to one must not be carried over
    // to the other.
    const Case cases[] = {{KEY_STATE_NONE, MENU_STATE_NONE},
                          {KEY_STATE_SHIFT, MENU_STATE_SHIFT},
                          {KEY_STATE_ALPHA, MENU_STATE_ALPHA},
                          {KEY_STATE_ALPHA_LOCK, MENU_STATE_ALPHA},
                          {KEY_STATE_ALPHA_LOWER, MENU_STATE_NONE}};
    for (const Case& c : cases) {
        system_state.shift_state = c.state;
        menu_state_icon_draw();
        // The cast to int in the message prints the state as a number; a uint8_t would be streamed
        // as a character.
        EXPECT_EQ(differing(menu_state_pictures[c.picture], 22, 22, MENU_STATE_ICON_X, 0), 0)
            << int{c.state};
    }
}

// ---- The key loop -------------------------------------------------------------------------------

TEST_F(MainMenu, CursorKeysThenMenuReturnsToTheApplication) {
    set_all(MODEL_GENERAL, 1);
    // The menu puts its cursor on the current application when it opens, so this sets the start of
    // the walk, index 5.
    launcher_state.current = AppPosition{5, 0};
    launcher_state.return_state = 0;
    keys({KEY_CTRL_RIGHT, KEY_CTRL_RIGHT, KEY_CTRL_DOWN, KEY_CTRL_DOWN, KEY_CTRL_LEFT});
    // EXE is queued behind MENU on purpose. It must be thrown away and not read, which the empty
    // queue checked below confirms.
    keys({KEY_CTRL_MENU, KEY_CTRL_EXE});
    EXPECT_EQ(app_main_menu(), 0);
    EXPECT_EQ(launcher_state.selection.index, 14) << "5 -> 6 -> 7 -> 11 -> 15 -> 14";
    EXPECT_EQ(main_menu_state.previous.index, 14);
    EXPECT_EQ(launcher_state.in_menu, 0);
    EXPECT_EQ(launcher_state.menu_state, 0);
    // A screen of the application that switches the bar off draws no menu icon there.
    EXPECT_FALSE(status_menu_state_icon_shown());
    EXPECT_EQ(key_queue_count(), 0) << "MENU empties the queue";
    EXPECT_EQ(AppStatusBarSwitch, 0);
    // The walk reached index 15 in row 3, so the view moved down to rows 1 to 3. Index 14 is then
    // visible cell 14 - 4 = 10.
    EXPECT_EQ(main_menu_state.first_row, 1);
    EXPECT_EQ(icon_differences(10, app_table[14].selected_icon), 0);
}

TEST_F(MainMenu, ChoosingTheRunningApplicationResumesIt) {
    set_all(MODEL_GENERAL, 1);
    launcher_state.current = AppPosition{5, 0};
    launcher_state.return_state = 0;
    // Character 6 has position 5, the index of the running application, so the menu returns 0 to
    // it instead of launching anything.
    char_key('6');
    EXPECT_EQ(app_main_menu(), 0);
    EXPECT_EQ(launcher_state.selection.index, 5);
    EXPECT_EQ(launcher_state.menu_state, 0);
    EXPECT_EQ(launcher_state.in_menu, 0);
    EXPECT_FALSE(status_menu_state_icon_shown());

    // EXE on the cursor does the same.
    keys({KEY_CTRL_EXE});
    // The application is still index 5 and the menu opens with its cursor there, so EXE alone
    // chooses it.
    EXPECT_EQ(app_main_menu(), 0);
}

TEST_F(MainMenu, MissingLetterOnlyClearsTheAlphaState) {
    set_all(MODEL_GENERAL, 1);
    launcher_state.current = AppPosition{2, 0};
    // ALPHA, then "Z" (no position 34 with 24 entries), then MENU.
    system_state.shift_state = KEY_STATE_ALPHA_LOCK;
    char_key('Z');
    // The refused letter does not end the loop, so MENU is needed for app_main_menu to return.
    keys({KEY_CTRL_MENU});
    EXPECT_EQ(app_main_menu(), 0);
    EXPECT_EQ(system_state.shift_state, KEY_STATE_NONE);
    EXPECT_EQ(launcher_state.selection.index, 2);
}

TEST_F(MainMenu, RefusedChoiceKeepsTheMenuAndMenuStillReturns) {
    // The examination's guard at each key wait: the first is the box's.
    std::vector<uint32_t> guards;
    host_.set_key_report_observer([&](const HostMessage& m) {
        // The report comes when a key wait finds the queue empty. That is why the later keys are
        // scripted through the host: had they been queued ahead, the waits would have found keys
        // and recorded nothing.
        if (m.id == HOST_MSG_KEY_QUEUE_EMPTY) guards.push_back(exam_guard);
    });
    set_all(MODEL_GENERAL, 1);
    exam_state.store(1);
    launcher_state.current = AppPosition{0, 0};
    // Character 3 has position 2, the index on which the cursor is expected to stay after the
    // refusal.
    char_key('3');  // "@FOLV"
    // EXIT closes the box; AC and MENU go to the menu.
    host_.script_keys(key_script({KEY_CTRL_EXIT, KEY_CTRL_AC, KEY_CTRL_MENU}));
    EXPECT_EQ(app_main_menu(), 0);
    // The observer holds a reference to the local vector while the host belongs to the fixture, so
    // it has to be removed before the test returns.
    host_.set_key_report_observer(nullptr);
    // There is one wait before each scripted key: the box's before EXIT, then the menu's before AC
    // and before MENU. The check stops the test before it could index a vector that is too short.
    ASSERT_GE(guards.size(), 3u);
    EXPECT_NE(guards[0] & EXAM_GUARD_MODE_BOX, 0u) << "the forced box";
    EXPECT_EQ(guards[1] & EXAM_GUARD_MODE_BOX, 0u) << "the menu again";
    EXPECT_EQ(launcher_state.selection.index, 2) << "the cursor stays on the chosen cell";
    EXPECT_EQ(icon_differences(2, app_table[2].selected_icon), 0);
}

TEST_F(MainMenu, FailedLaunchLeavesTheMenuInCharge) {
    set_all(MODEL_GENERAL, 1);
    launcher_state.current = AppPosition{0, 0};
    launcher_state.return_state = 0;
    // Creates folders until one is refused, so that no room is left for the launch. The 200 only
    // bounds the loop; it has to stay above the number of folders that main memory can hold.
    for (int i = 0; i < 200; ++i) {
        const std::string name = "F" + std::to_string(i);
        if (mcs_folder_create(name.c_str(), nullptr) != 0) break;
    }
    // "@GEOM" (no folder of its own at reset) has none and none can be made: the launch
    // fails with 1.
    char_key('J');
    // MENU waits behind the letter, so it is read only if the loop goes on after the failed
    // launch.
    keys({KEY_CTRL_MENU});
    EXPECT_EQ(app_main_menu(), 0) << "MENU still goes back after the failure";
    // J is position 9 + 9 = 18. The cursor stays on the application that could not start and does
    // not go back to the running one at 0.
    EXPECT_EQ(launcher_state.selection.index, 18);
}

}  // namespace
