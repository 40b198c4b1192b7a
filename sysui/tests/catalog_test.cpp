// The catalogue: its tables against the counts they must have, the letter search, the
// selectable rows of the math-input catalogue, the category groups, the history rule, and the
// screens driven by scripted keys through the key wait (CATALOG, search, category screen,
// choice delivered as a typed character). Pictures go beside the test program.
#include "sysui/catalog.h"
#include "base/stack_room.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "base/display.h"
#include "base/headless_host.h"
#include "base/key_queue.h"
#include "base/running_app.h"
#include "base/system_state.h"
#include "base/tests/display_dump.h"
#include "eval/eval_hooks.h"
#include "storage/storage_hooks.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/menu_families.h"
#include "sysui/messages.h"
#include "sysui/text.h"
#include "testsupport/calc_state.h"
#include "testsupport/key_script.h"
#include "testsupport/lcd_png.h"
#include "testsupport/screen.h"
#include "testsupport/screen_fixture.h"
#include "testsupport/test_output.h"

namespace {

class Catalog : public ScreenKeyTest {
  protected:
    void SetUp() override {
        ScreenKeyTest::SetUp();
        fkey_open_level(0);
    }
    // Values >= 30000 or below 8 are control codes, others characters.
    void script(std::initializer_list<int32_t> keys) { host_.script_keys(key_script(keys, 8)); }
    uint16_t open(std::initializer_list<int32_t> keys, int math_input = 0) {
        script(keys);
        const uint16_t code = catalog_open(math_input);
        EXPECT_EQ(host_.scripted_keys_left(), 0u);
        return code;
    }
    // Types keys into a catalogue that runs on a thread of its own and waits for a key, as the
    // window thread types them, one at a time: each is taken and answered before the next is
    // put, so that the catalogue is idle once the last one is done with (keys put at once could
    // find it idle after the first of them).
    void type_while_waiting(std::initializer_list<int32_t> keys) {
        for (const ScriptedKey& k : key_script(keys, 8)) {
            const uint64_t idle = host_.idle_count();
            ASSERT_EQ(key_queue_host_put(k.column, k.row, k.code), 1);
            ASSERT_TRUE(host_.wait_idle_after(idle, 20000));
        }
    }
    void save(const char* name) {
        const auto folder = std::filesystem::canonical("/proc/self/exe").parent_path();
        EXPECT_TRUE(save_display_picture(folder / (std::string("catalog_") + name)));
    }
};

constexpr KeyCode F(int n) {
    return KEY_CTRL_F1 + n - 1;
}

TEST_F(Catalog, TablesHaveTheirRows) {
    EXPECT_EQ(catalog_command_count, 681);
    EXPECT_EQ(catalog_commands[681].code, -1);
    EXPECT_EQ(catalog_category_count, 716);
    EXPECT_EQ(catalog_categories[716].mask, CATALOG_END);
    // The rows marked hidden in the math-input catalogue (program statements, setup and
    // drawing commands and the like).
    int hidden = 0;
    for (int32_t i = 0; i < catalog_command_count; ++i) hidden += catalog_commands[i].hidden;
    EXPECT_EQ(hidden, 336);
    // Keys in table order, blank keys last.
    EXPECT_STREQ(catalog_commands[0].key, "A");
    EXPECT_STREQ(catalog_commands[catalog_command_count - 1].key, " ");
}

TEST_F(Catalog, SearchFindsTheFirstRowInTableOrder) {
    struct Case {
        const char* text;
        int math_input;
        int32_t code;  // of the row found; 0 for "none"
    };
    const Case cases[] = {
        {"INT", 0, 0xA6}, {"INTE", 0, 0x8D}, {"BREAK", 0, 0xF70D}, {"BREAK", 1, 0},
        {"ZZZ", 0, 0},    {"A", 0, 0xC8},    {"AB", 1, 0x7FE1},    {"COS", 0, 0x82},
    };
    for (const Case& c : cases) {
        const int32_t found = catalog_find_name(catalog_commands, c.text, c.math_input);
        if (c.code == 0) {
            EXPECT_EQ(found, -1) << c.text;
        } else {
            ASSERT_GE(found, 0) << c.text;
            EXPECT_EQ(catalog_commands[found].code, c.code) << c.text;
        }
    }
    EXPECT_EQ(catalog_find_name(catalog_commands, "", 0), 0);
}

TEST_F(Catalog, MathInputProgramCommandsKeepNineRows) {
    std::vector<int32_t> codes;
    for (int32_t i = 0; i < catalog_category_count; ++i) {
        if (catalog_categories[i].mask != 0x20000) continue;
        int32_t name = 0;
        int hidden = 0;
        if (catalog_code_info(&name, &hidden, catalog_categories[i].code) == 1 && hidden == 0) {
            codes.push_back(catalog_categories[i].code);
        }
    }
    EXPECT_EQ(codes,
              (std::vector<int32_t>{0x3D, 0x11, 0x3E, 0x3C, 0x12, 0x10, 0x7F8F, 0x7E, 0xF91B}));
    int32_t index = 0;
    EXPECT_EQ(catalog_prev_entry(0, 0x20000, 1, &index), 0);
    EXPECT_EQ(catalog_categories[index].code, 0xF91B) << "the last selectable row";
    int32_t name = 7;
    int hidden = 7;
    EXPECT_EQ(catalog_code_info(&name, &hidden, 0x1234), 0);
    EXPECT_EQ(name, 0);
    EXPECT_EQ(catalog_code_info(&name, &hidden, 0xC8), 1);
    EXPECT_EQ(name, 3350);
}

TEST_F(Catalog, GroupsGiveTheirMasks) {
    EXPECT_EQ(catalog_category_mask(1, CATALOG_GROUP_MAIN), CATALOG_ALL);
    EXPECT_EQ(catalog_category_mask(2, CATALOG_GROUP_MAIN), 0x1FFu);
    EXPECT_EQ(catalog_category_mask(3, CATALOG_GROUP_MAIN), 0xFE00u);
    EXPECT_EQ(catalog_category_mask(9, CATALOG_GROUP_MAIN), 0x200000u);
    EXPECT_EQ(catalog_category_mask(13, CATALOG_GROUP_MAIN), 0x2000000u);
    EXPECT_EQ(catalog_category_mask(14, CATALOG_GROUP_MAIN), CATALOG_END);
    EXPECT_EQ(catalog_category_mask(15, CATALOG_GROUP_MAIN), 0u);
    EXPECT_EQ(catalog_category_mask(9, CATALOG_GROUP_CALCULATION), 0x100u);
    EXPECT_EQ(catalog_category_mask(7, CATALOG_GROUP_STATISTICS), 0x8000u);
    EXPECT_EQ(catalog_category_mask(8, CATALOG_GROUP_STATISTICS), CATALOG_END);
    EXPECT_EQ(catalog_category_mask(1, 999), 0u);
}

TEST_F(Catalog, HistoryKeepsSixDistinctChoices) {
    auto put = [](uint16_t code, int32_t description) {
        CatalogHistoryEntry e{0, description, code, 0, 0, 0};
        catalog_history(CATALOG_HISTORY_PUT, &e, 0);
    };
    for (uint16_t c = 1; c <= 6; ++c) put(c, 0);
    put(3, 0);  // the same command again moves to the front
    EXPECT_EQ(catalog_history(CATALOG_HISTORY_COUNT, nullptr, 0), 6);
    CatalogHistoryEntry e{};
    const uint16_t expected[] = {3, 6, 5, 4, 2, 1};
    for (int i = 0; i < 6; ++i) {
        catalog_history(CATALOG_HISTORY_GET, &e, i);
        EXPECT_EQ(e.code, expected[i]) << i;
    }
    put(7, 0);  // a seventh drops the oldest
    catalog_history(CATALOG_HISTORY_GET, &e, 5);
    EXPECT_EQ(e.code, 2);
    put(9, 2398);
    put(9, 2398);
    catalog_history(CATALOG_HISTORY_GET, &e, 1);
    EXPECT_EQ(e.code, 7) << "found by its description";
    catalog_history(CATALOG_HISTORY_GET, &e, 8);
    EXPECT_EQ(e.code, 0);
    // The examination copy is a separate one.
    exam_state.store(1);
    EXPECT_EQ(catalog_history(CATALOG_HISTORY_COUNT, nullptr, 0), 0);
    exam_state.store(0);
    catalog_history(CATALOG_HISTORY_CLEAR_ALL, nullptr, 0);
    EXPECT_EQ(catalog_history(CATALOG_HISTORY_COUNT, nullptr, 0), 0);
}

TEST_F(Catalog, TypingIntChoosesItsRow) {
    EXPECT_EQ(open({'I', 'N', 'T', KEY_CTRL_EXE}), 0xA6);
    EXPECT_EQ(catalog_position.code, 0xA6);
    // The next opening comes back on the same row: DOWN then EXE gives the next command.
    EXPECT_EQ(open({KEY_CTRL_DOWN, KEY_CTRL_EXE}), 0x8D);
    // A text that no key begins with leaves the list where it was.
    EXPECT_EQ(open({'Q', 'Z', 'Z', F(1)}), 0xFC);
    save("search");
}

TEST_F(Catalog, ExitWithNothingPutsThePositionBack) {
    const Screen before = snapshot();
    EXPECT_EQ(open({KEY_CTRL_DOWN, KEY_CTRL_DOWN, KEY_CTRL_EXIT}), 0);
    EXPECT_EQ(catalog_position.top, 0);
    EXPECT_EQ(catalog_position.rev, 1);
    EXPECT_EQ(key_mask, 0);
    EXPECT_EQ(system_state.shift_state, KEY_STATE_NONE);
    // The first opening starts on the first row; UP wraps to the last.
    EXPECT_EQ(open({KEY_CTRL_UP, KEY_CTRL_EXE}), catalog_commands[680].code);
}

TEST_F(Catalog, OpensOnlyWithStackRoomAndNotesTheNotebook) {
    // Below 5,000 bytes: nothing drawn, no key taken, nothing chosen.
    stack_room_state.fixed = CATALOG_STACK_NEEDED - 1;
    const Screen before = snapshot();
    script({'I', 'N', 'T', KEY_CTRL_EXE});
    EXPECT_EQ(catalog_open(0), 0);
    EXPECT_EQ(host_.scripted_keys_left(), 4u);
    EXPECT_EQ(count_diffs(before), 0);
    stack_room_state.fixed = CATALOG_STACK_NEEDED;
    EXPECT_EQ(catalog_open(0), 0xA6);
    stack_room_state.fixed = -1;

    // Opened in the notebook application, the catalogue is marked as over its document while
    // it is open (the flag seen from inside, at the last key wait), and no longer afterwards.
    static int seen = -1;
    host_.set_key_sink([](int32_t column, int32_t row, int16_t code) {
        seen = catalog_over_notebook;
        return key_queue_host_put(column, row, code);
    });
    std::strcpy(running_app_folder, "@FOLV");
    EXPECT_EQ(open({KEY_CTRL_EXIT}), 0);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(catalog_over_notebook, 0);
    std::strcpy(running_app_folder, "@RUNMAT");
    EXPECT_EQ(open({KEY_CTRL_EXIT}), 0);
    EXPECT_EQ(seen, 0);
    running_app_folder[0] = 0;
}

TEST_F(Catalog, CategoryScreenOpensTheLists) {
    // F6: categories; 9 opens "Table"; EXE takes its first row.
    EXPECT_EQ(open({F(6), '9', KEY_CTRL_EXE}), 0xF7C9);
    // Calculation (2), then Hyperbolic Calc (4): its third row.
    EXPECT_EQ(open({F(6), '2', '4', KEY_CTRL_DOWN, KEY_CTRL_DOWN, KEY_CTRL_EXE}), 0xA3);
    // EXIT in a list from the category screen returns to it; EXIT there closes.
    EXPECT_EQ(open({F(6), '5', KEY_CTRL_EXIT, KEY_CTRL_EXIT}), 0);
    // F6 in a list from the Calculation group returns to the main group; AC closes.
    EXPECT_EQ(open({F(6), '2', '1', F(6), KEY_CTRL_AC}), 0);
    save("categories");
}

TEST_F(Catalog, ChoiceArrivesThroughTheKeyWait) {
    script({KEY_CTRL_CATALOG, 'S', 'I', 'N', KEY_CTRL_EXE});
    KeyCode code = 0;
    EXPECT_EQ(key_wait(&code), 1);
    EXPECT_EQ(code, 0x81);
    key_mask = KEY_MASK_CATALOG;
    script({KEY_CTRL_CATALOG});
    EXPECT_EQ(key_wait(&code), 0);
    EXPECT_EQ(code, KEY_CTRL_CATALOG) << "switched off by the key mask";
}

TEST_F(Catalog, HistoryScreenChoosesAgain) {
    EXPECT_EQ(open({'L', 'N', KEY_CTRL_EXE}), 0x85);
    EXPECT_EQ(open({'C', 'O', 'S', KEY_CTRL_EXE}), 0x82);
    // F5: the history; 2 chooses the older one.
    EXPECT_EQ(open({F(5), '2'}), 0x85);
    EXPECT_EQ(catalog_position.hist, 1);
    save("history");
}

TEST_F(Catalog, HistoryChoiceComesFirstAgainAndIsRemembered) {
    EXPECT_EQ(open({'L', 'N', KEY_CTRL_EXE}), 0x85);
    EXPECT_EQ(open({'C', 'O', 'S', KEY_CTRL_EXE}), 0x82);
    // The older one chosen again from the history moves to the front.
    EXPECT_EQ(open({F(5), '2'}), 0x85);
    CatalogHistoryEntry e{};
    catalog_history(CATALOG_HISTORY_GET, &e, 0);
    EXPECT_EQ(e.code, 0x85);
    catalog_history(CATALOG_HISTORY_GET, &e, 1);
    EXPECT_EQ(e.code, 0x82);
    EXPECT_EQ(catalog_history(CATALOG_HISTORY_COUNT, nullptr, 0), 2);
    // Remembered as a choice of the list of all commands it was made from.
    EXPECT_EQ(catalog_position.code, 0x85);
    EXPECT_EQ(catalog_position.categ, 0);
    EXPECT_EQ(catalog_position.mode, 0);
    EXPECT_EQ(catalog_position.hist, 1);
    EXPECT_EQ(catalog_commands[catalog_position.top].code, 0x82) << "the list's top row kept";
    // The next opening starts on the history again, the same command on top.
    EXPECT_EQ(open({KEY_CTRL_EXE}), 0x85);
}

TEST_F(Catalog, DescriptionsContinueTheirCategoryNumbering) {
    // A row that names no description continues its category's numbering from the last one
    // given, past the rows that name none: the same command then has the same description
    // wherever it stands.
    auto description = [](uint32_t mask, uint16_t code, int occurrence) {
        for (int32_t i = 0; i < catalog_category_count; ++i) {
            const CatalogCategoryEntry& row = catalog_categories[i];
            if (row.mask == mask && row.code == code && occurrence-- == 0) return row.description;
        }
        return -1;
    };
    EXPECT_EQ(description(0x4000, 0x7FC7, 0), 2639);
    EXPECT_EQ(description(0x4000, 0x7FC7, 1), 2639);
    EXPECT_EQ(description(0x4000, 0x7FD4, 0), 2643);
    EXPECT_EQ(description(0x40000, 0xF7CE, 0), 2823);
    EXPECT_EQ(description(0x40000, 0xF999, 0), 2839);
    EXPECT_EQ(description(0x2000000, 0xF999, 0), 2839);
    EXPECT_EQ(description(0x80000, 0x7F94, 0), 2860);
    EXPECT_EQ(description(0x100000, 0xF7CA, 0), 2861) << "the next category goes on from there";
    EXPECT_EQ(description(0x4000, 0x7FD2, 0), 0) << "rows that name none keep none";
}

TEST_F(Catalog, OpensAsAPlainScreenWithTheVWindowShiftMenu) {
    // Seen from inside at the last key wait: the SHIFT family of the system screens and the
    // plain display mode; afterwards the caller's family and full-colour mode are asked back.
    static int16_t word_inside = -1;
    static int full_colour_inside = -1;
    host_.set_key_sink([](int32_t column, int32_t row, int16_t code) {
        word_inside = fkey_family_word(FKEY_FAMILY_SHIFT);
        full_colour_inside = status_full_colour_mode;
        return key_queue_host_put(column, row, code);
    });
    fkey_build_family(FKEY_FAMILY_SHIFT, 4);
    status_full_colour_mode = 1;
    EXPECT_EQ(open({KEY_CTRL_EXIT}), 0);
    EXPECT_EQ(word_inside, 2);
    EXPECT_EQ(full_colour_inside, 0);
    EXPECT_EQ(fkey_family_word(FKEY_FAMILY_SHIFT), 4);
    EXPECT_EQ(status_display_mode, STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR);
    key_apply_display_mode_request();
    EXPECT_EQ(status_full_colour_mode, 1);
    status_full_colour_mode = 0;
}

TEST_F(Catalog, SearchCursorStandsInTheSearchField) {
    // Opened over an editor whose cursor is a pixel cursor near the left edge (where the title
    // stands), the typed search text has the cursor after it, in the field.
    text_cursor_set_kind(0);
    lcd_set_cursor(12, 2, 2, 20);
    ASSERT_NE(lcd_cursor.pixel_cursor.load(), 0);
    const uint64_t idle0 = host_.idle_count();
    uint16_t code = 1;
    std::thread calc([&] { code = catalog_open(0); });
    ASSERT_TRUE(host_.wait_idle_after(idle0, 20000));
    type_while_waiting({'D', 'E', 'T'});
    EXPECT_EQ(lcd_cursor.visible.load(), 1);
    EXPECT_EQ(lcd_cursor.pixel_cursor.load(), 0);
    EXPECT_EQ(text_cursor_column(), 15) << "after \"DET\", typed from column 12";
    EXPECT_EQ(text_cursor_row(), 0);
    // As the window's timer paints it: every pixel it changes lies in that cell.
    const LcdBuffer before = host_.display();
    host_.blink_cursor(1);
    int inside = 0, outside = 0;
    for (int32_t y = 0; y < DISP_HEIGHT; ++y) {
        for (int32_t x = 0; x < DISP_WIDTH; ++x) {
            if (host_.pixel(x, y) == lcd_buffer_pixel(before, x, y)) continue;
            const bool in_cell = x >= 15 * TEXT_CELL_WIDTH && x < 16 * TEXT_CELL_WIDTH &&
                                 y >= DISP_STATUS_ROWS && y < DISP_STATUS_ROWS + TEXT_CELL_HEIGHT;
            ++(in_cell ? inside : outside);
        }
    }
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
    EXPECT_TRUE(
        lcd_buffer_save_png(host_.display(), test_output_path("catalog_search_cursor.png")));
    host_.blink_cursor(0);
    // A category list has no cursor.
    type_while_waiting({F(6), '4'});
    EXPECT_EQ(lcd_cursor.visible.load(), 0);
    EXPECT_EQ(key_queue_host_put(KEY_INJECT_CODE, KEY_INJECT_CODE, KEY_CTRL_AC), 1);
    calc.join();
    EXPECT_EQ(code, 0);
    // The editor's cursor is back.
    EXPECT_NE(lcd_cursor.pixel_cursor.load(), 0);
}

TEST_F(Catalog, HelpKeyInTheExaminationStateShowsTheBoxInItsOwnPopup) {
    // Outside the main menu the "Examination Mode" box opens its own popup, whatever the stack
    // room; it takes the first EXIT, the list the second.
    stack_room_state.fixed = 10000;
    exam_state.store(1);
    // The third row of the list of all commands has a help page.
    ASSERT_TRUE(catalog_commands[2].help);
    EXPECT_EQ(open({KEY_CTRL_DOWN, KEY_CTRL_DOWN, F(2), KEY_CTRL_EXIT, KEY_CTRL_EXIT}), 0);
    exam_state.store(0);
    stack_room_state.fixed = -1;
}

TEST_F(Catalog, ScreensForReview) {
    // The catalogue runs on a thread of its own; each picture is taken while it waits.
    auto shoot = [&](std::initializer_list<int32_t> keys, const char* name) {
        type_while_waiting(keys);
        save(name);
    };
    uint16_t code = 1;
    const uint64_t idle = host_.idle_count();
    std::thread calc([&] { code = catalog_open(0); });
    ASSERT_TRUE(host_.wait_idle_after(idle, 20000));
    save("all_commands");
    shoot({'S', 'I'}, "typed_si");
    shoot({F(6)}, "main_group");
    shoot({'2'}, "calculation_group");
    shoot({'1'}, "matrix_list");
    EXPECT_EQ(key_queue_host_put(KEY_INJECT_CODE, KEY_INJECT_CODE, KEY_CTRL_AC), 1);
    calc.join();
    EXPECT_EQ(code, 0);
}

// Pixels of text cell (column, line) that differ from colour.
int cell_ink(int32_t column, int32_t line, uint16_t colour) {
    int n = 0;
    for (int32_t y = line * TEXT_CELL_HEIGHT; y < (line + 1) * TEXT_CELL_HEIGHT; ++y) {
        for (int32_t x = column * TEXT_CELL_WIDTH; x < (column + 1) * TEXT_CELL_WIDTH; ++x) {
            if (disp_get_pixel_screen(y + DISP_STATUS_ROWS, x) != colour) ++n;
        }
    }
    return n;
}

TEST_F(Catalog, CategoryScreenAndSearchFieldKeepTheirColumns) {
    const uint64_t idle0 = host_.idle_count();
    uint16_t code = 1;
    std::thread calc([&] { code = catalog_open(0); });
    ASSERT_TRUE(host_.wait_idle_after(idle0, 20000));
    auto type = [&](std::initializer_list<int32_t> keys, const char* name) {
        type_while_waiting(keys);
        save(name);
    };
    // The search field: "[" in column 11, the text from column 12, "]" in column 20.
    type({'S'}, "search_field");
    EXPECT_GT(cell_ink(11, 0, RGB565_WHITE), 0);
    EXPECT_GT(cell_ink(12, 0, RGB565_WHITE), 0) << "the typed S";
    EXPECT_GT(cell_ink(20, 0, RGB565_WHITE), 0);
    // The main group (13 lines) from its top: " 1:" then the message from x 54, a down-arrow
    // in the last column of line 6 and none on line 1.
    type({F(6)}, "main_group_top");
    EXPECT_EQ(cell_ink(0, 2, RGB565_WHITE), 0) << "the blank before a one-digit number";
    EXPECT_GT(cell_ink(3, 2, RGB565_WHITE), 0) << "the message begins at x 54";
    EXPECT_GT(cell_ink(20, 6, RGB565_WHITE), 0) << "down-arrow";
    EXPECT_EQ(cell_ink(20, 1, RGB565_BLACK), 0) << "no up-arrow on the reversed line 1";
    // Down to line 6: the down-arrow takes the reversed line's colours.
    type({KEY_CTRL_DOWN, KEY_CTRL_DOWN, KEY_CTRL_DOWN, KEY_CTRL_DOWN, KEY_CTRL_DOWN},
         "main_group_line6");
    const int arrow_white = cell_ink(20, 6, RGB565_BLACK);
    EXPECT_GT(arrow_white, 0);
    EXPECT_LT(arrow_white, TEXT_CELL_WIDTH * TEXT_CELL_HEIGHT);
    // Wrapped to the last line: lines 8..13 with an up-arrow on line 1 and none on line 6.
    type({KEY_CTRL_UP, KEY_CTRL_UP, KEY_CTRL_UP, KEY_CTRL_UP, KEY_CTRL_UP, KEY_CTRL_UP},
         "main_group_bottom");
    EXPECT_GT(cell_ink(20, 1, RGB565_WHITE), 0) << "up-arrow";
    EXPECT_EQ(cell_ink(20, 6, RGB565_BLACK), 0) << "no down-arrow on the reversed last line";
    EXPECT_EQ(key_queue_host_put(KEY_INJECT_CODE, KEY_INJECT_CODE, KEY_CTRL_AC), 1);
    calc.join();
    EXPECT_EQ(code, 0);
}

// ---- Character-select screen ----

TEST_F(Catalog, CharacterListsHaveTheirSizes) {
    uint16_t chars[CATALOG_CHAR_LIST_MAX] = {};
    const int32_t sizes[CATALOG_CHAR_LISTS] = {120, 110, 110, 112, 52, 94};
    for (int32_t list = 0; list < CATALOG_CHAR_LISTS; ++list) {
        EXPECT_EQ(catalog_char_list(list, chars), sizes[list]) << "list " << list + 1;
    }
    EXPECT_EQ(catalog_char_list(0, chars), 120);
    EXPECT_EQ(chars[0], 0x2B);
    EXPECT_EQ(chars[119], 0xE6FE);
    EXPECT_EQ(catalog_char_list(5, chars), 94);
    EXPECT_EQ(chars[93], 0x7E);
    EXPECT_EQ(catalog_char_list(6, chars), 0);
}

struct CharSelectCase {
    const char* what;
    int kind;
    std::vector<int32_t> keys;
    uint16_t chosen;
};

TEST_F(Catalog, CharacterSelectMovesAndChooses) {
    constexpr KeyCode L = KEY_CTRL_LEFT, R = KEY_CTRL_RIGHT, U = KEY_CTRL_UP, D = KEY_CTRL_DOWN,
                      EXE = KEY_CTRL_EXE;
    const CharSelectCase cases[] = {
        {"first of list 1", 1, {EXE}, 0x2B},
        {"right", 1, {R, EXE}, 0x2D},
        {"left wraps to the last", 1, {L, EXE}, 0xE6FE},
        {"right from the last wraps to the first", 1, {L, R, EXE}, 0x2B},
        {"up from the first line: the last", 1, {U, EXE}, 0xE6FE},
        {"down one line: column 1 of line 2", 1, {D, EXE}, 0xE5A4},
        {"down onto line 7 (index 114)", 1, {D, D, D, D, D, D, EXE}, 0xE6DE},
        {"down from line 7: the first", 1, {D, D, D, D, D, D, D, EXE}, 0x2B},
        // List 5: 52 characters, lines of 19, 19 and 14; column 15 of line 2 has nothing below.
        {"list 5 first", 1, {F(5), EXE}, 0xE741},
        {"list 5 down past the end: the last", 1, {F(5), L, U, R, D, EXE}, 0xE77A},
        {"EXIT", 1, {KEY_CTRL_EXIT}, 0},
        {"AC", 1, {KEY_CTRL_AC}, 0},
        {"Python: the plain list, F1 ignored", 2, {F(1), R, EXE}, 0x22},
        {"Python: left wraps", 2, {L, EXE}, 0x7E},
    };
    for (const CharSelectCase& c : cases) {
        SCOPED_TRACE(c.what);
        catalog_char_select_reset();
        host_.script_keys(key_script(c.keys, 8));
        EXPECT_EQ(catalog_char_select(c.kind), c.chosen);
        EXPECT_EQ(host_.scripted_keys_left(), 0u);
    }
}

TEST_F(Catalog, CharacterSelectRemembersItsList) {
    host_.script_keys(key_script({F(3), KEY_CTRL_RIGHT, KEY_CTRL_EXE}, 8));
    EXPECT_EQ(catalog_char_select(1), 0xE541);
    // Opened again: list 3 from its first character; the Python kind keeps its own list.
    host_.script_keys(key_script({KEY_CTRL_EXE}, 8));
    EXPECT_EQ(catalog_char_select(1), 0xE540);
    host_.script_keys(key_script({KEY_CTRL_EXE}, 8));
    EXPECT_EQ(catalog_char_select(CATALOG_CHAR_PYTHON), 0x21);
    // The settings reset goes back to list 1.
    catalog_position_reset();
    host_.script_keys(key_script({KEY_CTRL_EXE}, 8));
    EXPECT_EQ(catalog_char_select(1), 0x2B);
}

// The content area as drawn: what each of the review screens shows.
std::vector<uint16_t> content_pixels() {
    std::vector<uint16_t> pixels;
    for (int32_t y = 0; y < DISP_CONTENT_HEIGHT; ++y) {
        for (int32_t x = 0; x < DISP_WIDTH; ++x) pixels.push_back(disp_get_pixel(y, x));
    }
    return pixels;
}

TEST_F(Catalog, CharacterSelectScreensForReview) {
    host_.script_keys(key_script({KEY_CTRL_EXE}, 8));
    EXPECT_EQ(catalog_char_select(1), 0x2B);
    // The screen stays on the display after EXE: the first window with its down-arrow.
    save("chars_list1");
    const std::vector<uint16_t> first = content_pixels();
    host_.script_keys(key_script({KEY_CTRL_UP, KEY_CTRL_EXE}, 8));
    EXPECT_EQ(catalog_char_select(1), 0xE6FE);
    save("chars_list1_line7");
    const std::vector<uint16_t> line7 = content_pixels();
    host_.script_keys(key_script({F(2), KEY_CTRL_EXE}, 8));
    EXPECT_EQ(catalog_char_select(1), 0x21);  // the symbols begin with "!"
    save("chars_symbols");
    const std::vector<uint16_t> symbols = content_pixels();
    // Three different screens, each with ink on it.
    for (const auto* screen : {&first, &line7, &symbols}) {
        EXPECT_GT(std::count(screen->begin(), screen->end(), RGB565_BLACK), 1000);
    }
    EXPECT_NE(first, line7);
    EXPECT_NE(first, symbols);
    EXPECT_NE(line7, symbols);
}

TEST_F(Catalog, CategoryDrawFillsSixLinesFromTheSelectableRows) {
    // A category's rows by the table's own masks, outside the math-input catalogue.
    const uint32_t mask = catalog_categories[0].mask;
    std::vector<int32_t> expected;
    for (int32_t i = 0; i < catalog_category_count; ++i) {
        if ((catalog_categories[i].mask & mask) != 0) expected.push_back(i);
    }
    ASSERT_GE(expected.size(), 8u);
    struct Case {
        size_t start;  // position among the category's rows of the first line
        int32_t cursor;
    };
    const Case cases[] = {{0, 1}, {2, 6}, {expected.size() - 3, 2}};
    for (const Case& c : cases) {
        disp_fill_content(COLOR_WHITE);
        int32_t rows[6] = {expected[c.start]};
        catalog_category_draw(rows, mask, c.cursor, CATALOG_TABLE_CATEGORIES, 0);
        for (size_t l = 0; l < 6; ++l) {
            const int32_t want =
                c.start + l < expected.size() ? expected[c.start + l] : int32_t{-1};
            EXPECT_EQ(rows[l], want) << c.start << " line " << l + 1;
        }
        // The cursor line is reversed (mostly black), the others are not.
        for (int32_t l = 1; l <= 6; ++l) {
            int black = 0;
            for (int32_t y = 24 * l; y < 24 * l + 24; ++y) {
                for (int32_t x = 0; x < 378; ++x) black += disp_get_pixel(y, x) == RGB565_BLACK;
            }
            const bool shown = rows[l - 1] >= 0;
            EXPECT_EQ(black > 378 * 12, l == c.cursor && shown) << c.start << " line " << l;
        }
    }
    // The list of all commands: rows index the command table, from the first one on.
    int32_t rows[6] = {0};
    catalog_category_draw(rows, CATALOG_ALL, 1, CATALOG_TABLE_COMMANDS, 0);
    for (int32_t l = 0; l < 6; ++l) EXPECT_EQ(rows[l], l);
    save("category_draw");
}

}  // namespace
