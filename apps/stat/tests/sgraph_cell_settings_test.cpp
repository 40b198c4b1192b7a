// The statistics settings screens in their cell-range form, as the Spreadsheet opens them: the
// calculation settings ("@SC_CND"), the StatGraph selection and settings ("@SG_CND",
// "@SG_CDX") with ranges typed into the range input. A stand-in application opens one screen
// on the items as they stand; the items are read back after it. Every screen is saved as a PNG.
// Also: starting an application clears the statistical work lists (the Spreadsheet's range
// copies among them) that the application before left.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/display.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "engines/sgraph/sgraph_records.h"
#include "engines/sgraph/sgraph_settings.h"
#include "storage/list_items.h"
#include "storage/sheet/sheet_stat_items.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"
#include "testsupport/headless_calc.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/launcher_view.h"
#include "testsupport/test_output.h"

namespace {

enum class Screen { Calc, Select, Graphs, Drawers };
Screen screen = Screen::Calc;
int screen_result = 99;
int screen_runs = 0;

// Opens the chosen screen once on the items; afterwards waits for EXIT to leave.
void settings_application(int, uint16_t) {
    {
        ++screen_runs;
        switch (screen) {
            case Screen::Calc: {
                StatCalcCond cond = sheet_sc_cnd_defaults();
                (void)sheet_sc_cnd_read(cond);
                screen_result = sgraph_calc_settings_screen(&cond, nullptr);
                break;
            }
            case Screen::Drawers: {
                // Line 1 with a value message, line 2 the label alone highlighted, line 3 a
                // label record with an empty value, line 4 a value following its label.
                sgraph_setting_line_draw(1484, 2199, 1, 13, 0);
                sgraph_setting_line_draw(1478, 0, 2, 13, 1);
                MessageText label{};
                msg_get_text(1486, &label);
                const MessageText empty{};
                sgraph_setting_record_draw(label, 3, 13, empty, 0);
                sgraph_setting_line_draw(1478, 2199, 4, 0, 0);
                screen_result = 0;
                break;
            }
            case Screen::Select:
            case Screen::Graphs: {
                StatGraphRecord records[SHEET_STAT_GRAPHS] = {};
                StatGraphExt ext[SHEET_STAT_GRAPHS] = {};
                if (sheet_sg_cnd_read(ext, records) != 0) {
                    (void)sheet_sg_cnd_default();
                    (void)sheet_sg_cnd_read(ext, records);
                }
                screen_result = screen == Screen::Select
                                    ? sgraph_settings_menu(nullptr, records)
                                    : sgraph_settings_screen(nullptr, ext, nullptr, records);
                break;
            }
        }
    }
    for (;;) {
        KeyCode code = 0;
        if (key_wait(&code) == 0 && code == KEY_CTRL_EXIT) return;
    }
}

bool range_is(const CellRange& r, uint16_t c1, uint16_t r1, uint16_t c2, uint16_t r2) {
    return r.first_column == c1 && r.first_row == r1 && r.last_column == c2 && r.last_row == r2;
}

class CellSettings : public ::testing::Test {
  protected:
    void SetUp() override {
        screen_result = 99;
        screen_runs = 0;
        launcher_entry_override("@RUNMAT", settings_application);
        calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
    }
    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        if (calc->running()) {
            calc->save_png(test_output_path(std::string("cellset_") + info->name() + ".png"));
        }
        calc.reset();
        launcher_entry_override("@RUNMAT", nullptr);
    }
    void open(Screen which) {
        screen = which;
        ASSERT_TRUE(calc->start());
        ASSERT_TRUE(calc->type("EXE"));
    }
    void png(const std::string& name) {
        calc->save_png(test_output_path("cellset_" + name + ".png"));
    }
    // Characters typed as character codes.
    void chars(const std::string& text) {
        for (const char c : text) {
            ASSERT_EQ(key_queue_host_put(KEY_INJECT_CHAR, KEY_INJECT_CHAR, c), 1);
            ASSERT_TRUE(calc->wait_idle());
        }
    }
    // An error box (its frame has a blue band; the settings lines have no blue).
    bool box_shown() const {
        return headless_count(*calc, 0, 24, 383, 191, disp_palette_color(COLOR_BLUE)) > 100;
    }
    StatCalcCond calc_cond() const {
        StatCalcCond c{};
        EXPECT_EQ(sheet_sc_cnd_read(c), 0);
        return c;
    }
    std::unique_ptr<HeadlessCalculator> calc;
};

TEST_F(CellSettings, CalcRangesTypedStoredAndRefused) {
    open(Screen::Calc);
    png("calc_defaults");
    // A range typed over line 1; the line holds nine characters, so the tenth is not taken.
    chars("B2:B9");
    png("calc_typing");
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_TRUE(range_is(calc_cond().var1_x, 2, 2, 2, 9));
    // The frequency line: "1" clears the range (shown "1"), a range is kept unordered.
    ASSERT_TRUE(calc->type("DOWN"));
    chars("C9:C1");
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_TRUE(range_is(calc_cond().var1_freq, 3, 9, 3, 1));
    chars("1");
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_TRUE(cell_range_unset(calc_cond().var1_freq));
    // F1 ("1") on the frequency line clears it too; a ten-character text keeps nine.
    ASSERT_TRUE(calc->type("DOWN DOWN DOWN"));
    chars("A100:B1000");
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_TRUE(range_is(calc_cond().var2_freq, 1, 100, 2, 100));
    ASSERT_TRUE(calc->type("F1"));
    EXPECT_TRUE(cell_range_unset(calc_cond().var2_freq));
    // Refused texts show Range ERROR and leave the range as it was.
    ASSERT_TRUE(calc->type("UP UP UP"));
    for (const char* bad : {"A0:B5", "A1", "AA1:B2"}) {
        SCOPED_TRACE(bad);
        chars(bad);
        ASSERT_TRUE(calc->type("EXE"));
        EXPECT_TRUE(box_shown());
        ASSERT_TRUE(calc->type("EXIT EXIT"));  // the box, then the input
        EXPECT_FALSE(box_shown());
    }
    png("calc_after_refusals");
    EXPECT_TRUE(range_is(calc_cond().var1_freq, 0, 0, 0, 0));
    // RIGHT starts the input with the range as it stands: EXE keeps it, AC empties the line.
    ASSERT_TRUE(calc->type("UP RIGHT EXE"));
    EXPECT_FALSE(box_shown());
    EXPECT_TRUE(range_is(calc_cond().var1_x, 2, 2, 2, 9));
    ASSERT_TRUE(calc->type("RIGHT AC"));
    chars("B2:B5");
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_TRUE(range_is(calc_cond().var1_x, 2, 2, 2, 5));
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(screen_result, SGRAPH_SETTINGS_EXIT);
}

TEST_F(CellSettings, QuitInsideTheRangeInputEndsTheScreen) {
    open(Screen::Calc);
    ASSERT_TRUE(calc->type("RIGHT"));
    ASSERT_TRUE(calc->type("SHIFT EXIT"));
    EXPECT_EQ(screen_result, SGRAPH_SETTINGS_QUIT);
    EXPECT_TRUE(range_is(calc_cond().var1_x, 1, 1, 1, 5));
}

TEST_F(CellSettings, SelectionTurnsSheetGraphsOnAndOff) {
    open(Screen::Select);
    ASSERT_TRUE(calc->type("DOWN F1 UP F2"));
    png("select");
    StatGraphRecord records[SHEET_STAT_GRAPHS] = {};
    ASSERT_EQ(sheet_sg_cnd_read(nullptr, records), 0);
    EXPECT_EQ(records[1].draw, 0);
    EXPECT_EQ(records[2].draw, 1);
    EXPECT_EQ(records[3].draw, 0);
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(screen_result, SGRAPH_SETTINGS_DRAW);
}

TEST_F(CellSettings, GraphRangesAndPieLines) {
    open(Screen::Graphs);
    png("graph_scatter");
    // Line 3 (XCellRange): CELL opens the input with the range as it stands.
    ASSERT_TRUE(calc->type("DOWN DOWN F1"));
    png("graph_cell_input");
    ASSERT_TRUE(calc->type("AC"));
    chars("D1:D20");
    ASSERT_TRUE(calc->type("EXE"));
    // Line 5 (Frequency): a typed range, then F1 ("1") clears it.
    ASSERT_TRUE(calc->type("DOWN DOWN"));
    chars("E1:E20");
    ASSERT_TRUE(calc->type("EXE"));
    StatGraphRecord records[SHEET_STAT_GRAPHS] = {};
    StatGraphExt ext[SHEET_STAT_GRAPHS] = {};
    ASSERT_EQ(sheet_sg_cnd_read(ext, records), 0);
    EXPECT_TRUE(range_is(records[1].x_range, 4, 1, 4, 20));
    EXPECT_TRUE(range_is(records[1].freq_range, 5, 1, 5, 20));
    ASSERT_TRUE(calc->type("F1"));
    ASSERT_EQ(sheet_sg_cnd_read(ext, records), 0);
    EXPECT_TRUE(cell_range_unset(records[1].freq_range));
    // Graph Type Pie: the pie lines of the cell-range form (Category first, 9 lines).
    ASSERT_TRUE(calc->type("UP UP UP F4"));
    png("graph_pie");
    ASSERT_EQ(sheet_sg_cnd_read(ext, records), 0);
    EXPECT_EQ(records[1].graph_type, SGRAPH_PIE);
    ASSERT_TRUE(calc->type("DOWN"));
    chars("A2:A7");
    ASSERT_TRUE(calc->type("EXE DOWN"));
    chars("B2:B7");
    ASSERT_TRUE(calc->type("EXE DOWN DOWN"));
    chars("C2:C7");
    ASSERT_TRUE(calc->type("EXE"));
    png("graph_pie_ranges");
    ASSERT_EQ(sheet_sg_cnd_read(ext, records), 0);
    EXPECT_TRUE(range_is(ext[1].category_range, 1, 2, 1, 7));
    EXPECT_TRUE(range_is(ext[1].pie_data_range, 2, 2, 2, 7));
    EXPECT_TRUE(range_is(ext[1].pie_percent_range, 3, 2, 3, 7));
    // None (F1) clears the % store range; the link line offers Cat, Data and Off.
    ASSERT_TRUE(calc->type("F1 DOWN F1"));
    ASSERT_EQ(sheet_sg_cnd_read(ext, records), 0);
    EXPECT_TRUE(cell_range_unset(ext[1].pie_percent_range));
    EXPECT_EQ(ext[1].colours[0], 0x21);  // category link
    // The cursor stops at line 9 (Pie Border).
    ASSERT_TRUE(calc->type("DOWN DOWN DOWN DOWN DOWN"));
    png("graph_pie_bottom");
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(screen_result, SGRAPH_SETTINGS_DONE);
}

// The settings screens in the message languages: labels and values of the language (the
// screen differs from the English one), saved for review; Chinese draws its GB texts.
TEST_F(CellSettings, SettingsScreensInTheLanguages) {
    struct Language {
        int32_t index;
        const char* code;
    };
    const Language languages[] = {{MSG_LANG_ENGLISH, "en"},
                                  {MSG_LANG_GERMAN, "de"},
                                  {MSG_LANG_CHINESE, "zh"},
                                  {MSG_LANG_FRENCH, "fr"}};
    std::vector<uint16_t> english;
    screen = Screen::Graphs;
    for (const Language& language : languages) {
        SCOPED_TRACE(language.code);
        calc.reset();  // a calculator of its own for each language, the stand-in in place
        launcher_entry_override("@RUNMAT", settings_application);
        calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        ASSERT_EQ(msg_select_language(language.index), 1);
        ASSERT_TRUE(calc->type("EXE DOWN"));
        png(std::string("graph_") + language.code);
        std::vector<uint16_t> pixels;
        for (int32_t y = 24; y < 192; ++y) {
            for (int32_t x = 0; x < 384; ++x) pixels.push_back(calc->pixel(x, y));
        }
        if (language.index == MSG_LANG_ENGLISH) {
            english = pixels;
        } else {
            EXPECT_NE(pixels, english);
        }
    }
}

TEST_F(CellSettings, SettingLineDrawers) {
    open(Screen::Drawers);
    png("drawers");
    const uint16_t black = disp_palette_color(COLOR_BLACK);
    // Line 2 is reversed across the line; lines 1, 3 and 4 are text on white.
    EXPECT_GT(headless_count(*calc, 0, 48, 377, 71, black), 5000);
    EXPECT_LT(headless_count(*calc, 0, 24, 377, 47, black), 2000);
    // Line 1 has its value after the colon; line 3 its label alone.
    EXPECT_GT(headless_count(*calc, 234, 24, 377, 47, black), 50);
    EXPECT_EQ(headless_count(*calc, 234, 72, 377, 95, black), 0);
    EXPECT_GT(headless_count(*calc, 0, 72, 100, 95, black), 50);
    // Line 4: no colon column, the value right after the label.
    EXPECT_GT(headless_count(*calc, 162, 96, 300, 119, black), 50);
}

TEST_F(CellSettings, StartingAnApplicationClearsTheStatisticalWorkLists) {
    ASSERT_TRUE(calc->start());
    struct Named {
        int code;
        int number;
        bool cleared;
    };
    const Named lists[] = {
        {ITEM_LIST_CODE_CURRENT_FILE, 27, true},  // the calculations' copies 27 .. 43
        {ITEM_LIST_CODE_CURRENT_FILE, 43, true},
        {4, 35, true},
        {ITEM_LIST_CODE_STAT, 132, true},  // the sheet's graph lists STAT132 .. STAT144
        {ITEM_LIST_CODE_STAT, 144, true},
        {ITEM_LIST_CODE_STAT, 55, true},  // STAT0 .. STAT99, APST0 .. APST99, SSHEET00 .. 09
        {ITEM_LIST_CODE_APST, 99, true},
        {ITEM_LIST_CODE_SSHEET, 3, true},
        {ITEM_LIST_CODE_CURRENT_FILE, 1, false},  // the user's lists and the results stay
        {ITEM_LIST_CODE_CURRENT_FILE, 26, false},
        {ITEM_LIST_CODE_CURRENT_FILE, 44, false},
        {ITEM_LIST_CODE_STAT, 100, false},
        {ITEM_LIST_CODE_STAT, 145, false},
        {ITEM_LIST_CODE_STATV, 0, false},
    };
    for (const Named& l : lists) {
        ASSERT_EQ(item_list_create(l.code, l.number, 3), 0) << l.code << " " << l.number;
    }
    ASSERT_TRUE(calc->type("EXE"));  // the stand-in starts
    for (const Named& l : lists) {
        EXPECT_EQ(item_list_length(l.code, l.number), l.cleared ? 0 : 3)
            << l.code << " " << l.number;
    }
}

}  // namespace
