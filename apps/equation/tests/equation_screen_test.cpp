// The Equation application through the headless calculator: the top menu, a 3 × 3 system typed
// into the Simultaneous editor and solved, the "No Solution" screen and the general solution of
// a dependent system (its lines copied to the clipboard), polynomial roots with their
// multiplicity mark, and the Solver with its variable list and bounds. Every screen is saved as
// a PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "apps/equation/equa_app.h"
#include "apps/equation/equa_screens.h"
#include "apps/equation/equa_solver.h"
#include "base/busy.h"
#include "base/display.h"
#include "base/host.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "eval/clip_text.h"
#include "eval/format_math.h"
#include "storage/alpha.h"
#include "storage/clip.h"
#include "storage/fmem.h"
#include "storage/graph/graph_funcs.h"
#include "storage/matrix_items.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "storage/text_items.h"
#include "sysui/busy_indicator.h"
#include "sysui/evaltool_notes.h"
#include "sysui/fmem_popup.h"
#include "sysui/messages.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "testsupport/calc_state.h"
#include "testsupport/headless_calc.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/launcher_view.h"
#include "testsupport/test_output.h"
#include "testsupport/values.h"
#include "value/alpha_read.h"
#include "value/value_convert.h"

namespace {

constexpr int32_t kMsgEquation = 1679;

// Column 1 of a result matrix item as value texts compared with val().
::testing::AssertionResult column_is(int code, std::vector<const char*> expected) {
    uint16_t rows = 0;
    uint16_t columns = 0;
    if (item_matrix_dims(code, rows, columns, ITEM_MATRIX) != 0) {
        return ::testing::AssertionFailure() << "no item " << code;
    }
    if (rows != expected.size()) return ::testing::AssertionFailure() << rows << " rows";
    for (uint32_t i = 0; i < rows; ++i) {
        CalcValue v{};
        if (item_matrix_read_element(code, v, i + 1, 1, ITEM_MATRIX) != 0) {
            return ::testing::AssertionFailure() << "unreadable row " << i + 1;
        }
        auto same = valuetest::same_number(v, valuetest::val(expected[i]));
        if (!same) return same << " at row " << i + 1;
    }
    return ::testing::AssertionSuccess();
}

// Every element of a matrix item, row after row, as value texts compared with val().
::testing::AssertionResult elements_are(int code, std::vector<const char*> expected) {
    uint16_t rows = 0;
    uint16_t columns = 0;
    if (item_matrix_dims(code, rows, columns, ITEM_MATRIX) != 0) {
        return ::testing::AssertionFailure() << "no item " << code;
    }
    if (static_cast<size_t>(rows) * columns != expected.size()) {
        return ::testing::AssertionFailure() << rows << " x " << columns;
    }
    for (uint32_t i = 0; i < expected.size(); ++i) {
        CalcValue v{};
        const uint32_t row = i / columns + 1;
        const uint32_t column = i % columns + 1;
        if (item_matrix_read_element(code, v, row, column, ITEM_MATRIX) != 0) {
            return ::testing::AssertionFailure() << "unreadable " << row << "," << column;
        }
        auto same = valuetest::same_number(v, valuetest::val(expected[i]));
        if (!same) return same << " at " << row << "," << column;
    }
    return ::testing::AssertionSuccess();
}

bool command(HeadlessCalculator& calc, int16_t code) {
    EXPECT_EQ(key_queue_host_put(KEY_INJECT_CODE, KEY_INJECT_CODE, code), 1);
    return calc.wait_idle();
}

// Main memory filled with small items until fewer than 24 bytes are free.
void fill_main_memory() {
    for (int n = 0; mcs_free_room() > 24; ++n) {
        const std::string name = "FILL" + std::to_string(n);
        const uint32_t size = mcs_free_room() > 4000 ? 2000 : 4;
        if (mcs_create_in_folder("@APLWORK", name.c_str(), size, nullptr) != MCS_OK) break;
    }
}

std::string clip_text() {
    const uint8_t* t = item_clip_text();
    return t == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(t));
}

class EquationApp : public ::testing::Test {
  protected:
    void SetUp() override {
        calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        ASSERT_TRUE(calc->type("DOWN DOWN RIGHT EXE"));
        ASSERT_EQ(launcher_app_message(), kMsgEquation);
    }
    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        calc->save_png(test_output_path(std::string("equation_") + info->name() + ".png"));
        calc.reset();
    }
    void png(const std::string& name) {
        calc->save_png(test_output_path("equation_" + name + ".png"));
    }
    // Black pixels in the content rectangle x0..x1, y0..y1 (both ends included).
    int ink_in(int x0, int x1, int y0, int y1) const {
        int ink = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                if (calc->pixel(x, y + 24) == disp_palette_color(COLOR_BLACK)) ++ink;
            }
        }
        return ink;
    }
    // Every pixel of the content area below the status bar, row after row.
    std::vector<uint16_t> content_pixels() const {
        std::vector<uint16_t> pixels;
        for (int y = 24; y < 216; ++y) {
            for (int x = 0; x < 384; ++x) pixels.push_back(calc->pixel(x, y));
        }
        return pixels;
    }
    std::unique_ptr<HeadlessCalculator> calc;
};

TEST_F(EquationApp, TopMenuAndAThreeByThreeSystem) {
    png("top_menu");
    ASSERT_TRUE(calc->type("EXIT F4 F5 F6"));  // nothing happens on the top menu
    ASSERT_TRUE(calc->type("F1"));
    png("simul_unknowns_empty");
    ASSERT_TRUE(calc->type("F2"));  // three unknowns
    // x + y + z = 6, 2y + 5z = -4, 2x + 5y - z = 27.
    ASSERT_TRUE(calc->type("1 EXE 1 EXE 1 EXE 6 EXE 0 EXE 2 EXE 5 EXE NEG 4 EXE"));
    ASSERT_TRUE(calc->type("2 EXE 5 EXE NEG 1 EXE 2 7 EXE"));
    png("simul_editor");
    ASSERT_TRUE(calc->type("F1"));
    png("simul_result");
    EXPECT_TRUE(column_is(ITEM_MATRIX_SIMLRSLT, {"5", "3", "-2"}));
    ASSERT_TRUE(calc->type("DOWN DOWN"));
    png("simul_result_z");
    // REPEAT, back out to the unknowns screen, which now offers the stored data.
    ASSERT_TRUE(calc->type("F1 EXIT"));
    png("simul_unknowns_stored");
    // The same size keeps the data; another size replaces it with zeros.
    ASSERT_TRUE(calc->type("F2"));
    CalcValue v{};
    ASSERT_EQ(item_matrix_read_element(ITEM_MATRIX_SIMLCOEF, v, 3, 4, ITEM_MATRIX), 0);
    EXPECT_TRUE(valuetest::same_number(v, valuetest::val("27")));
    ASSERT_TRUE(calc->type("EXIT F1"));
    uint16_t rows = 0;
    uint16_t columns = 0;
    ASSERT_EQ(item_matrix_dims(ITEM_MATRIX_SIMLCOEF, rows, columns, ITEM_MATRIX), 0);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(columns, 3);
}

// In a language whose messages use a code page the choice lines are drawn in its glyph set:
// the prompts "F1:" .. "F3:" end before the mode names, which start at x 54 as in English.
TEST_F(EquationApp, TopMenuPromptsInACodePageLanguage) {
    msg_select_language(MSG_LANG_CHINESE);
    ASSERT_TRUE(calc->type("SHIFT MENU EXIT"));  // SETUP and back: the menu drawn again
    png("top_menu_chinese");
    for (int i = 0; i < 3; ++i) {
        const int y = 96 + 24 * i;
        EXPECT_GT(ink_in(0, 35, y, y + 23), 10) << "prompt " << i + 1;
        EXPECT_GT(ink_in(54, 383, y, y + 23), 20) << "name " << i + 1;
        EXPECT_LE(text_msg_width(3406 + i, 0x100), 54) << "prompt " << i + 1;
    }
    msg_select_language(MSG_LANG_ENGLISH);
}

// The top menu asks the display for its full-colour mode when the application starts; each
// mode asks for the default one.
TEST_F(EquationApp, DisplayModeOfTheMenuAndTheModes) {
    EXPECT_EQ(status_full_colour_mode, 1);
    for (const char* mode : {"F1", "F2", "F3"}) {
        ASSERT_TRUE(calc->type(mode));
        EXPECT_EQ(status_full_colour_mode, 0) << mode;
        ASSERT_TRUE(calc->type("EXIT"));
        EXPECT_EQ(status_full_colour_mode, 1) << "back on the menu from " << mode;
    }
}

// The top menu lies on its background picture: tinted at the top, the emblem at the right (a
// root mark of the parabola at content (276, 118)), the texts drawn over it without a box.
TEST_F(EquationApp, TopMenuBackgroundPicture) {
    const uint16_t white = disp_palette_color(COLOR_WHITE);
    EXPECT_NE(calc->pixel(380, 24), white) << "the tint at the top";
    EXPECT_NE(calc->pixel(276, 24 + 118), white) << "the emblem";
    // "Select Type" at content y 72: the pixels around its letters keep the picture's tint.
    int tinted = 0;
    for (int x = 0; x < 200; ++x) {
        const uint16_t p = calc->pixel(x, 24 + 72 + 1);
        if (p != white && p != disp_palette_color(COLOR_BLACK)) ++tinted;
    }
    EXPECT_GT(tinted, 20);
    png("top_menu_background");
}

TEST_F(EquationApp, SingularSystems) {
    ASSERT_TRUE(calc->type("F1 F1"));
    // x + y = 1, x + y = 2: no solution, and the reduced matrix kept.
    ASSERT_TRUE(calc->type("1 EXE 1 EXE 1 EXE 1 EXE 1 EXE 2 EXE F1"));
    png("no_solution");
    uint16_t rows = 0;
    uint16_t columns = 0;
    ASSERT_EQ(item_matrix_dims(ITEM_MATRIX_SIMLRSLT, rows, columns, ITEM_MATRIX), 0);
    EXPECT_EQ(columns, 3);
    // x + y = 1, 2x + 2y = 2: X=1−Y and Y=Y, copied line by line.
    ASSERT_TRUE(calc->type("EXE RIGHT RIGHT RIGHT 2 EXE 2 EXE 2 EXE F1"));
    png("general_solution");
    ASSERT_TRUE(calc->type("SHIFT 8 F1"));
    EXPECT_EQ(clip_text(), "X=1\x99Y");
    ASSERT_TRUE(calc->type("DOWN"));
    png("general_solution_y");
    ASSERT_TRUE(calc->type("SHIFT 8 F1"));
    EXPECT_EQ(clip_text(), "Y=Y");
}

// A dependent 3 × 3 system whose general solution holds fractions: x + y + z = 1,
// x - y = 0, 2x + 2y + 2z = 2 leave Z free, X = 1/2 − Z/2 and Y the same.
TEST_F(EquationApp, GeneralSolutionWithFractions) {
    ASSERT_TRUE(calc->type("F1 F2 1 EXE 1 EXE 1 EXE 1 EXE 1 EXE NEG 1 EXE 0 EXE 0 EXE"));
    ASSERT_TRUE(calc->type("2 EXE 2 EXE 2 EXE 2 EXE F1"));
    png("general_solution_fractions");
    ASSERT_TRUE(calc->type("SHIFT 8 F1"));
    const std::string x = clip_text();
    EXPECT_EQ(x.substr(0, 2), "X=");
    EXPECT_NE(x.find('Z'), std::string::npos) << x;
    EXPECT_NE(x.find('\x99'), std::string::npos) << "the minus before the Z term";
    ASSERT_TRUE(calc->type("DOWN DOWN"));
    png("general_solution_fractions_z");
    ASSERT_TRUE(calc->type("SHIFT 8 F1"));
    EXPECT_EQ(clip_text(), "Z=Z");
    // DOWN from the last line selects the first again; UP from the first the last.
    ASSERT_TRUE(calc->type("DOWN"));
    ASSERT_TRUE(calc->type("SHIFT 8 F1"));
    EXPECT_EQ(clip_text(), x);
    ASSERT_TRUE(calc->type("UP SHIFT 8 F1"));
    EXPECT_EQ(clip_text(), "Z=Z");
}

// While TEST MODE's access condition holds (graph function 13 holds its name and is selected),
// the general solution is built from the coefficients as typed, not from the reduced matrix:
// x + y + z = 1, y + 2z = 0, x + 2y + 3z = 1 reduce to X = 1 + Z, but typed they keep a Y in
// the line of X.
TEST_F(EquationApp, GeneralSolutionFromTheTypedCoefficientsInTestMode) {
    const auto x_line = [&] {
        EXPECT_TRUE(calc->type("F1 F2 1 EXE 1 EXE 1 EXE 1 EXE 0 EXE 1 EXE 2 EXE 0 EXE"));
        EXPECT_TRUE(calc->type("1 EXE 2 EXE 3 EXE 1 EXE F1 SHIFT 8 F1"));
        const std::string x = clip_text();
        EXPECT_TRUE(calc->type("EXIT EXIT EXIT EXIT"));
        return x;
    };
    const std::string reduced = x_line();
    EXPECT_EQ(reduced.substr(0, 2), "X=");
    EXPECT_EQ(reduced.find('Y'), std::string::npos) << reduced;
    key_queue_post_work([] {
        (void)gfunc_expr_write(reinterpret_cast<const uint8_t*>("VEVEZEVU"), 13);
        (void)gfunc_flag_set(13, 1, GFUNC_SELECT_GRAPH);
    });
    ASSERT_TRUE(calc->wait_idle());
    const std::string typed = x_line();
    png("general_solution_typed_coefficients");
    EXPECT_EQ(typed.substr(0, 2), "X=");
    EXPECT_NE(typed.find('Y'), std::string::npos) << typed;
}

// The busy indicator's hook as this test installs it: every poll draws a frame, and once
// break checking is on, a frame drawn stands for AC/ON pressed during the work.
std::atomic<bool> ac_during_work{false};
int press_ac_while_busy(int frame) {
    busy_state.second_mark = 61;
    if (ac_during_work.load() && break_check_enabled.load() != 0) break_requested.store(1);
    return busy_draw_frame(frame);
}

// AC/ON while a result screen lays its value out: the Break box, then the editor again (the
// roots themselves were found and stored before).
TEST_F(EquationApp, BreakDuringAResultStepEndsTheResultScreen) {
    ASSERT_TRUE(calc->type("F2 F1 1 EXE NEG 3 EXE 2 EXE"));
    busy_set_draw_hook(press_ac_while_busy);
    ac_during_work = true;
    busy_state.second_mark = 61;
    ASSERT_TRUE(calc->type("F1"));
    png("poly_result_break");
    EXPECT_EQ(evaltool_last_result(), evaltool_error_text_of(CALC_ERR_BREAK));
    EXPECT_TRUE(column_is(ITEM_MATRIX_POLYRSLT, {"2", "1"}));
    ac_during_work = false;
    busy_set_draw_hook(busy_draw_frame);
    // The box closes onto the editor, whose F1 solves and shows the roots.
    ASSERT_TRUE(calc->type("EXIT F1"));
    png("poly_result_after_break");
    EXPECT_EQ(evaltool_last_result(), "2");
}

TEST_F(EquationApp, PolynomialRootsAndTheirMultiplicity) {
    ASSERT_TRUE(calc->type("F2"));
    png("poly_degree_empty");
    ASSERT_TRUE(calc->type("F1 1 EXE NEG 3 EXE 2 EXE"));
    png("poly_editor");
    ASSERT_TRUE(calc->type("F1"));
    png("poly_roots");
    EXPECT_TRUE(column_is(ITEM_MATRIX_POLYRSLT, {"2", "1"}));
    EXPECT_TRUE(column_is(ITEM_MATRIX_POLYMULT, {"1", "1"}));
    // 1, −2, 1: the double root 1 and its magenta mark beside it at (144, 30).
    ASSERT_TRUE(calc->type("F1 RIGHT NEG 2 EXE 1 EXE F1"));
    png("poly_double_root");
    EXPECT_TRUE(column_is(ITEM_MATRIX_POLYRSLT, {"1"}));
    EXPECT_TRUE(column_is(ITEM_MATRIX_POLYMULT, {"2"}));
    int magenta = 0;
    for (int y = 30; y < 46; ++y) {
        for (int x = 144; x < 170; ++x) {
            if (calc->pixel(x, y + 24) == disp_palette_color(COLOR_MAGENTA)) ++magenta;
        }
    }
    EXPECT_GT(magenta, 4);
    // 2X² − X: the exact root 1/2 first; F⇔D shows it as a decimal, and again as the fraction.
    ASSERT_TRUE(calc->type("F1 2 EXE NEG 1 EXE 0 EXE F1"));
    EXPECT_TRUE(column_is(ITEM_MATRIX_POLYRSLT, {"1/2", "0"}));
    ASSERT_TRUE(calc->type("FD"));
    EXPECT_EQ(evaltool_last_result(), "0.5");
    png("poly_root_as_decimal");
    ASSERT_TRUE(calc->type("FD"));
    EXPECT_NE(evaltool_last_result().find('2'), std::string::npos);
    EXPECT_EQ(evaltool_last_result().find('.'), std::string::npos);
    png("poly_root_as_fraction");
    // A quartic in Real mode without real roots: the error box, the editor stays.
    ASSERT_TRUE(calc->type("F1 EXIT F3 1 EXE 0 EXE 0 EXE 0 EXE 1 EXE F1"));
    png("poly_no_real_roots");
    uint16_t rows = 0;
    uint16_t columns = 0;
    EXPECT_NE(item_matrix_dims(ITEM_MATRIX_POLYRSLT, rows, columns, ITEM_MATRIX), 0);
    // Solved again, then the mode left and entered: the coefficients stay, the roots do not.
    ASSERT_TRUE(calc->type("EXIT EXIT F1 1 EXE NEG 3 EXE 2 EXE F1"));  // the box, the editor
    ASSERT_EQ(item_matrix_dims(ITEM_MATRIX_POLYRSLT, rows, columns, ITEM_MATRIX), 0);
    ASSERT_TRUE(calc->type("EXIT EXIT EXIT F2"));
    png("poly_degree_stored");
    // The Degree line ends at the colon of column 19: twelve blank cells, then the word.
    EXPECT_EQ(headless_count(*calc, 0, 96, 12 * 18 - 1, 119, 0x0000), 0);
    EXPECT_GT(headless_count(*calc, 12 * 18, 96, 18 * 18 - 1, 119, 0x0000), 30);
    EXPECT_NE(item_matrix_dims(ITEM_MATRIX_POLYRSLT, rows, columns, ITEM_MATRIX), 0);
    EXPECT_NE(item_matrix_dims(ITEM_MATRIX_POLYMULT, rows, columns, ITEM_MATRIX), 0);
    ASSERT_EQ(item_matrix_dims(ITEM_MATRIX_POLYCOEF, rows, columns, ITEM_MATRIX), 0);
    EXPECT_EQ(columns, 3);
}

// EXE on an emptied edit line keeps the cell's value and moves on like a commit, except on the
// last cell, where the cursor stays.
// Six roots: five show beside a one-line value; DOWN from the fifth scrolls; EXE on the sixth
// returns to the editor.
TEST_F(EquationApp, SixRootsScrollAndEndOnTheEditor) {
    // (x - 1)(x - 2)...(x - 6)
    ASSERT_TRUE(calc->type("F2 F5 1 EXE NEG 2 1 EXE 1 7 5 EXE NEG 7 3 5 EXE"));
    ASSERT_TRUE(calc->type("1 6 2 4 EXE NEG 1 7 6 4 EXE 7 2 0 EXE F1"));
    EXPECT_TRUE(column_is(ITEM_MATRIX_POLYRSLT, {"6", "5", "4", "3", "2", "1"}));
    png("six_roots");
    // The label of the fifth row (content y 126) is drawn: five rows show.
    EXPECT_GT(ink_in(0, 36, 126, 142), 0) << "X5";
    ASSERT_TRUE(calc->type("DOWN DOWN DOWN DOWN DOWN"));
    png("six_roots_sixth");
    EXPECT_EQ(evaltool_last_result(), "1");
    ASSERT_TRUE(calc->type("EXE"));
    png("six_roots_back_in_editor");
    CalcValue v{};
    ASSERT_EQ(item_matrix_read_element(ITEM_MATRIX_POLYCOEF, v, 1, 7, ITEM_MATRIX), 0);
    EXPECT_TRUE(valuetest::same_number(v, valuetest::val("720")));
    EXPECT_GT(ink_in(51, 122, 24, 41), 0) << "the editor's header a0 over the coefficients";
}

// In natural display a fraction takes two text rows of the value line, so five roots leave
// room for four rows; a whole number fits one row beside all five.
TEST_F(EquationApp, NaturalValueLineTakesRowsFromTheWindow) {
    ASSERT_EQ(system_state.linear_input, 0);
    // (x - 3)(x - 2)(x - 1)(2x - 1)(3x - 1)
    ASSERT_TRUE(calc->type("F2 F4 6 EXE NEG 4 1 EXE 9 7 EXE NEG 9 7 EXE 4 1 EXE NEG 6 EXE F1"));
    EXPECT_TRUE(column_is(ITEM_MATRIX_POLYRSLT, {"3", "2", "1", "1/2", "1/3"}));
    png("natural_value_whole");
    EXPECT_GT(ink_in(0, 36, 126, 142), 0) << "X5 beside a whole number";
    ASSERT_TRUE(calc->type("DOWN DOWN DOWN"));
    png("natural_value_fraction");
    EXPECT_EQ(ink_in(0, 36, 126, 142), 0) << "four rows beside a fraction";
    EXPECT_GT(ink_in(200, 383, 110, 167), 0) << "the fraction on the value line";
    // F⇔D: the decimal form, one row again.
    ASSERT_TRUE(calc->type("FD"));
    EXPECT_EQ(evaltool_last_result(), "0.5");
    png("natural_value_decimal");
    // In linear input the fraction is one line of text.
    ASSERT_TRUE(calc->type("EXIT"));
    system_state.linear_input = 1;
    ASSERT_TRUE(calc->type("F1 DOWN DOWN DOWN"));
    png("linear_value_fraction");
    EXPECT_GT(ink_in(0, 36, 126, 142), 0) << "five rows beside a one-line fraction";
}

// A complex polynomial root on the value line is laid out over its common denominator:
// −1/2 + 1/2 i shows as one fraction (−1 + i)/2. The oracle is the drawing itself: a fraction
// bar that spans the value from its leftmost to its rightmost ink (the parts over their own
// denominators would show two shorter bars).
TEST_F(EquationApp, RootValuesShareOneFractionBar) {
    ASSERT_EQ(system_state.linear_input, 0);
    struct Case {
        const char* keys;  // from the top menu, or from the previous case's result screen
        uint8_t complex_mode;
        const char* name;
    };
    const Case cases[] = {
        {"F2 F1 2 EXE 2 EXE 1 EXE F1", 1, "complex_root_one_bar"},  // 2x² + 2x + 1, X1
        {"DOWN", 1, "complex_root_two_one_bar"},                    // X2
    };
    for (const Case& c : cases) {
        system_state.complex_mode = c.complex_mode;
        ASSERT_TRUE(calc->type(c.keys)) << c.name;
        png(c.name);
        // The value line: right of the result column's bracket, below its two rows.
        const int x0 = 140;
        const int x1 = 383;
        const int y0 = 80;
        const int y1 = 167;
        const uint16_t black = disp_palette_color(COLOR_BLACK);
        int left = x1 + 1;
        int right = x0 - 1;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                if (calc->pixel(x, y + 24) != black) continue;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        ASSERT_LT(left, right) << c.name << ": no value drawn";
        bool spanning = false;
        for (int y = y0; y <= y1 && !spanning; ++y) {
            int x = left;
            while (x <= left + 2 && calc->pixel(x, y + 24) != black) ++x;
            if (x > left + 2) continue;
            while (x <= x1 && calc->pixel(x, y + 24) == black) ++x;
            spanning = x - 1 >= right - 2;
        }
        EXPECT_TRUE(spanning) << c.name << ": ink " << left << ".." << right;
    }
    EXPECT_EQ(fmt_math_context, 0) << "the layout's context is not left behind";
}

TEST_F(EquationApp, EmptyEditLineKeepsTheCell) {
    ASSERT_TRUE(calc->type("F1 F1 1 EXE 5 EXE"));
    ASSERT_TRUE(calc->type("LEFT F4 AC EXE"));  // b1 keeps 5, the cursor goes to c1
    ASSERT_TRUE(calc->type("7 AC EXE"));        // c1 keeps 0, on to a2
    ASSERT_TRUE(calc->type("2 EXE 3 EXE"));
    ASSERT_TRUE(calc->type("4 AC"));
    png("empty_line_on_last_cell");
    ASSERT_TRUE(calc->type("EXE 8 EXE"));  // still on c2
    png("empty_line_kept");
    EXPECT_TRUE(elements_are(ITEM_MATRIX_SIMLCOEF, {"1", "5", "0", "2", "3", "8"}));
}

// The function-memory commands on a coefficient's edit line: the line stored into memory 1,
// then recalled into the next cell behind what is typed there.
TEST_F(EquationApp, FunctionMemoryOnACoefficient) {
    ASSERT_TRUE(calc->type("F2 F1 2 + 3"));
    ASSERT_TRUE(command(*calc, KEY_CMD_FMEM_STORE));
    ASSERT_TRUE(calc->type("1 EXE"));
    png("fmem_list_after_store");
    ASSERT_TRUE(calc->type("EXIT"));
    ASSERT_NE(item_fmem_text(1), nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(item_fmem_text(1))),
              "2\x89"
              "3");
    ASSERT_TRUE(calc->type("EXE 1 +"));
    ASSERT_TRUE(command(*calc, KEY_CMD_FMEM_RECALL));
    ASSERT_TRUE(calc->type("1 EXE"));
    png("fmem_recalled");
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_TRUE(elements_are(ITEM_MATRIX_POLYCOEF, {"5", "6", "0"}));
}

// A new coefficient item is made only when main memory holds it, counting the items it
// replaces as free: with memory full, degree 3 (84 bytes) gives way to degree 2 (72 bytes) but
// not to degree 5 (108 bytes), and the refused choice keeps the coefficients.
TEST_F(EquationApp, NewCoefficientsNeedRoom) {
    ASSERT_TRUE(calc->type("F2 F2 4 EXE EXIT"));
    fill_main_memory();
    ASSERT_LT(mcs_free_room(), 24u);
    ASSERT_TRUE(calc->type("F4"));
    png("coefficients_no_room");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_TRUE(elements_are(ITEM_MATRIX_POLYCOEF, {"4", "0", "0", "0"}));
    ASSERT_TRUE(calc->type("F1"));
    EXPECT_TRUE(elements_are(ITEM_MATRIX_POLYCOEF, {"0", "0", "0"}));
    // Two unknowns (108 bytes) do not fit beside the polynomial either.
    ASSERT_TRUE(calc->type("EXIT EXIT F1 F1 EXIT"));
    uint16_t rows = 0;
    uint16_t columns = 0;
    EXPECT_NE(item_matrix_dims(ITEM_MATRIX_SIMLCOEF, rows, columns, ITEM_MATRIX), 0);
}

TEST_F(EquationApp, SolverFindsARootWithinItsBounds) {
    ASSERT_TRUE(calc->type("F3"));
    png("solver_empty");
    // X² − 4 = 0 from the start value 1 with the lower bound 0: the root 2.
    ASSERT_TRUE(calc->type("XTT SQUARE - 4 EXE"));
    ASSERT_TRUE(calc->type("1 EXE 0 EXE"));
    png("solver_list");
    ASSERT_TRUE(calc->type("UP UP F6"));
    png("solver_result");
    CalcValue x{};
    ASSERT_EQ(item_alpha_get('X', x), 0);
    EXPECT_NEAR(valuetest::to_double(value_real_part(x)), 2.0, 1e-9);
    // Lower = upper: the bounds are refused and nothing is solved.
    ASSERT_TRUE(calc->type("EXIT DOWN 5 EXE 5 EXE UP UP F6"));
    png("solver_equal_bounds");
    ASSERT_EQ(item_alpha_get('X', x), 0);
    EXPECT_NEAR(valuetest::to_double(value_real_part(x)), 2.0, 1e-9);
    // DELETE asks first; No keeps the equation, Yes removes it and its bounds.
    uint32_t size = 0;
    ASSERT_TRUE(calc->type("EXIT F2"));
    png("solver_delete_question");
    ASSERT_TRUE(calc->type("F6"));
    EXPECT_EQ(mcs_find_in_folder("main", EQUA_SOLVER_EQUATION, size), MCS_OK);
    ASSERT_TRUE(calc->type("F2 F1"));
    EXPECT_NE(mcs_find_in_folder("main", EQUA_SOLVER_EQUATION, size), MCS_OK);
    EXPECT_NE(mcs_find_in_folder(EQUA_FOLDER, EQUA_SOLVER_BOUNDS, size), MCS_OK);
    png("solver_deleted");
}

// The stored Solver equation as bytes.
std::vector<uint8_t> solver_equation() {
    uint32_t length = 0;
    const uint8_t* text = item_text_in_place(EQUA_SOLVER_EQUATION, length);
    if (text == nullptr) return {};
    return std::vector<uint8_t>(text, text + std::strlen(reinterpret_cast<const char*>(text)));
}

bool holds_structure_codes(const std::vector<uint8_t>& text) {
    for (uint8_t c : text) {
        if (c >= 0x1A && c <= 0x1F) return true;
    }
    return false;
}

double alpha_value(uint8_t name) {
    CalcValue x{};
    EXPECT_EQ(item_alpha_get(name, x), 0);
    return valuetest::to_double(value_real_part(x));
}

// The natural-display Solver: a fraction typed as a template, solved; the equation recalled
// from a graph function; and the linear variant after the Input/Output setting changed, with
// the stored equation converted to one-line text.
TEST_F(EquationApp, SolverInNaturalDisplayAndFromAGraphFunction) {
    ASSERT_EQ(system_state.linear_input, 0);
    // X/4 − 2 = 0 as a fraction template.
    ASSERT_TRUE(calc->type("F3 FRAC XTT DOWN 4 RIGHT - 2"));
    png("solver_natural_editing");
    ASSERT_TRUE(calc->type("EXE"));
    png("solver_natural_list");
    EXPECT_TRUE(holds_structure_codes(solver_equation()));
    ASSERT_TRUE(calc->type("F6"));
    png("solver_natural_result");
    EXPECT_NEAR(alpha_value('X'), 8.0, 1e-9);
    // F1: the graph functions; Y2 (X ÷ 2 − 3) becomes the equation, in natural display (the
    // division a fraction).
    const uint8_t y1[] = {0x90, 0xA9, 0x90, 0};
    const uint8_t y2[] = {0x90, 0xB9, '2', 0x99, '3', 0};
    ASSERT_EQ(gfunc_type_write(1, GFUNC_TYPE_Y), 0);
    ASSERT_EQ(gfunc_expr_write(y1, 1), 0);
    ASSERT_EQ(gfunc_type_write(2, GFUNC_TYPE_Y), 0);
    ASSERT_EQ(gfunc_expr_write(y2, 2), 0);
    ASSERT_TRUE(calc->type("EXIT F1"));
    png("solver_graph_functions");
    ASSERT_TRUE(calc->type("DOWN EXE"));
    png("solver_recalled");
    const std::vector<uint8_t> recalled = solver_equation();
    EXPECT_TRUE(holds_structure_codes(recalled));
    ASSERT_TRUE(calc->type("F6"));
    EXPECT_NEAR(alpha_value('X'), 6.0, 1e-9);
    // EXIT on the list leaves the equation as it was.
    ASSERT_TRUE(calc->type("EXIT F1 EXIT"));
    EXPECT_EQ(solver_equation(), recalled);
    // The fraction again, then the linear variant: one-line text, the same root.
    ASSERT_TRUE(calc->type("F2 F1 FRAC XTT DOWN 4 RIGHT - 2 EXE EXIT"));
    system_state.linear_input = 1;
    ASSERT_TRUE(calc->type("F3"));
    png("solver_linear_list");
    const std::vector<uint8_t> linear = solver_equation();
    ASSERT_FALSE(linear.empty());
    EXPECT_FALSE(holds_structure_codes(linear));
    ASSERT_TRUE(calc->type("DOWN 1 EXE UP F6"));
    EXPECT_NEAR(alpha_value('X'), 8.0, 1e-9);
    png("solver_linear_result");
    // RIGHT moves the equation one character sideways, LEFT back.
    const auto equation_row = [&] {
        std::vector<uint16_t> row;
        for (int y = 24; y < 48; ++y) {
            for (int x = 54; x < 380; ++x) row.push_back(calc->pixel(x, y));
        }
        return row;
    };
    const std::vector<uint16_t> before = equation_row();
    ASSERT_TRUE(calc->type("RIGHT"));
    png("solver_linear_result_sideways");
    EXPECT_NE(equation_row(), before);
    ASSERT_TRUE(calc->type("LEFT"));
    EXPECT_EQ(equation_row(), before);
}

// In linear input the equation row keeps its "Eq:" label while a new equation is typed, and a
// long one scrolls within the row behind it: its first character stands at the label while
// the cursor is near the start.
TEST_F(EquationApp, LinearEquationRowKeepsItsLabelWhileEdited) {
    system_state.linear_input = 1;
    ASSERT_TRUE(calc->type("F3 XTT - 2 EXE"));  // X - 2: the list gets the row of X
    const auto label = [&] {
        std::vector<uint16_t> pixels;
        for (int y = 24; y < 48; ++y) {
            for (int x = 0; x < 54; ++x) pixels.push_back(calc->pixel(x, y));
        }
        return pixels;
    };
    ASSERT_TRUE(calc->type("DOWN"));  // the equation row plain, the cursor below X
    png("solver_linear_label");
    const std::vector<uint16_t> plain = label();
    ASSERT_TRUE(calc->type("UP UP XTT + 1"));
    png("solver_linear_editing");
    EXPECT_EQ(label(), plain) << "\"Eq:\" stays while the equation is typed behind it";
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

// The list reads its variables as the settings of the moment read them (item_alpha_get with
// its fraction adjustment) and stores them back: 3 1/2 kept as a mixed fraction in A, read while
// improper fractions are chosen in Real mode, leaves A holding the improper 7/2.
TEST_F(EquationApp, SolverListStoresItsVariablesAsTheyAreRead) {
    CalcValue mixed{};
    value_to_mixed(valuetest::val("7/2"), mixed);
    ASSERT_EQ(item_alpha_set(mixed, 'A'), 0);
    system_state.fraction_result = FRACTION_RESULT_IMPROPER;
    system_state.complex_mode = 0;
    CalcValue as_read{};
    ASSERT_EQ(item_alpha_get('A', as_read), 0);
    ASSERT_NE(std::memcmp(as_read.bytes, mixed.bytes, sizeof mixed.bytes), 0)
        << "reading makes the mixed fraction improper";
    EXPECT_TRUE(valuetest::same_number(as_read, valuetest::val("7/2")));
    ASSERT_TRUE(calc->type("F3 ALPHA XTT XTT - 1 EXE"));  // A X - 1
    png("solver_refreshed_variables");
    CalcValue raw{};
    ASSERT_EQ(mcs_alpha_fetch(raw, 'A'), 0);
    EXPECT_EQ(std::memcmp(raw.bytes, as_read.bytes, sizeof raw.bytes), 0)
        << "A holds the value as the list read it";
}

// On a variable row Ans, Mat and List open no value input: the digit after them starts it and
// becomes the value.
TEST_F(EquationApp, SolverValueRowIgnoresAnsMatAndList) {
    ASSERT_TRUE(calc->type("F3 ALPHA XTT XTT - 1 EXE"));  // A X - 1: the cursor on A
    const struct {
        const char* keys;
        const char* name;
        double value;
    } cases[] = {{"SHIFT NEG", "ans", 5}, {"SHIFT 1", "list", 6}, {"SHIFT 2", "mat", 7}};
    for (const auto& c : cases) {
        ASSERT_TRUE(calc->type(c.keys));
        png(std::string("solver_ignored_") + c.name);
        ASSERT_TRUE(calc->type(std::to_string(static_cast<int>(c.value)) + " EXE UP"));
        EXPECT_EQ(alpha_value('A'), c.value) << c.keys;
    }
}

// CLIP on the equation row selects the equation: COPY puts it in the clipboard as it stands,
// CUT does the same and deletes it with its bounds.
TEST_F(EquationApp, ClipOnTheSolverEquationRowCopiesOrCutsTheEquation) {
    ASSERT_TRUE(calc->type("F3 XTT SQUARE - 4 EXE UP"));
    const std::vector<uint8_t> equation = solver_equation();
    ASSERT_FALSE(equation.empty());
    ASSERT_TRUE(calc->type("SHIFT 8"));
    png("solver_clip_menu");
    ASSERT_TRUE(calc->type("F1"));
    // The clipboard keeps the equation's text in its one-line form: X², −, 4.
    EXPECT_EQ(clip_text(),
              "\x90\x8B\x99"
              "4");
    EXPECT_EQ(solver_equation(), equation);
    ASSERT_TRUE(calc->type("SHIFT 8 F2"));
    png("solver_clip_cut");
    EXPECT_TRUE(solver_equation().empty());
    uint32_t size = 0;
    EXPECT_NE(mcs_find_in_folder(EQUA_FOLDER, EQUA_SOLVER_BOUNDS, size), MCS_OK);
}

// An equation taller than the list, edited in natural display: the view follows the cursor
// down (the up-scroll mark shows) and back up to the top (the mark goes).
TEST_F(EquationApp, SolverEditScrollsATallEquationWithTheCursor) {
    std::string keys = "F3";
    for (int i = 0; i < 9; ++i) keys += " FRAC 1 DOWN";
    ASSERT_TRUE(calc->type(keys + " XTT"));
    png("solver_tall_equation_bottom");
    const auto marks = [this] {
        int n = 0;
        for (int y = 0; y < 24; ++y) {
            for (int x = 176; x < 204; ++x) {
                n += calc->pixel(x, y + 24) == disp_palette_color(COLOR_MAGENTA) ? 1 : 0;
            }
        }
        return n;
    };
    EXPECT_GT(marks(), 10) << "the up-scroll mark: part of the equation lies above the area";
    // The cursor's row is the last of the area: the X (black ink) lies in rows 144 to 167.
    EXPECT_GT(ink_in(54, 378, 144, 167), 10);
    std::string up;
    for (int i = 0; i < 12; ++i) up += " UP";
    ASSERT_TRUE(calc->type(up.substr(1)));
    png("solver_tall_equation_top");
    EXPECT_EQ(marks(), 0) << "back at the top";
}

// A stored equation the Solver cannot take (two "="): its error box, then the editor of the
// equation row opens at once with the text, so that a typed X (X,θ,T) goes in front of it.
TEST_F(EquationApp, SolverOpensABadEquationForEditing) {
    const uint8_t bad[] = {'A', '=', 'B', '=', 'C', 0};
    ASSERT_EQ(item_text_replace(EQUA_SOLVER_EQUATION, bad), 0);
    ASSERT_TRUE(calc->type("F3"));
    png("solver_bad_equation_box");
    ASSERT_TRUE(calc->type("EXIT XTT"));
    png("solver_bad_equation_editing");
    EXPECT_EQ(solver_equation(), (std::vector<uint8_t>{0x90, 'A', '=', 'B', '=', 'C'}));
}

// The Solver's result screen edits nothing: no text cursor shows on it, after the equation or
// anywhere else, in either input form (the equation X² = 2, solved for X = √2).
TEST_F(EquationApp, SolverResultShowsNoTextCursor) {
    struct Case {
        int linear;
        const char* equation_keys;
        const char* name;
    };
    const Case cases[] = {
        {0, "XTT POWER 2 RIGHT SHIFT . 2 EXE", "natural"},
        {1, "XTT POWER 2 SHIFT . 2 EXE", "linear"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        system_state.linear_input = c.linear;
        ASSERT_TRUE(calc->type(std::string("F3 ") + c.equation_keys + " F6"));
        EXPECT_NEAR(alpha_value('X'), std::sqrt(2.0), 1e-9);
        EXPECT_EQ(lcd_cursor.visible.load(), 0);
        // A cursor would be painted by the window's blink; none must appear.
        const std::vector<uint16_t> before = content_pixels();
        calc->host().blink_cursor(1);
        EXPECT_TRUE(content_pixels() == before) << "a cursor was painted";
        png(std::string("solver_result_no_cursor_") + c.name);
        ASSERT_TRUE(calc->type("EXIT F2 F1 EXIT"));  // the equation deleted, the top menu
    }
}

// The one-line Solver equation: RIGHT opens it with its text; in the editor CLIP with LEFT
// selects towards the start, with RIGHT towards the end; COPY puts the selection in the
// clipboard, DEL takes it out; PASTE on the equation row opens the line with the clipboard put
// at its end.
TEST_F(EquationApp, SolverLinearEquationSelection) {
    system_state.linear_input = 1;
    ASSERT_TRUE(calc->type("F3 XTT + 1 2 3 EXE"));
    const std::vector<uint8_t> typed{0x90, 0x89, '1', '2', '3'};
    ASSERT_EQ(solver_equation(), typed);
    ASSERT_TRUE(calc->type("UP RIGHT SHIFT 8 LEFT LEFT"));
    png("solver_linear_selection");
    ASSERT_TRUE(calc->type("F1"));  // COPY
    EXPECT_EQ(clip_text(), "23");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(solver_equation(), typed);
    // "X+" selected and deleted, "X-" typed in its place: X − 123.
    ASSERT_TRUE(calc->type("RIGHT LEFT LEFT LEFT LEFT LEFT SHIFT 8 RIGHT RIGHT"));
    png("solver_linear_selection_from_start");
    ASSERT_TRUE(calc->type("DEL XTT - EXE"));
    EXPECT_EQ(solver_equation(), (std::vector<uint8_t>{0x90, 0x99, '1', '2', '3'}));
    ASSERT_TRUE(calc->type("F6 EXIT"));
    EXPECT_NEAR(alpha_value('X'), 123.0, 1e-9);
    ASSERT_TRUE(calc->type("UP SHIFT 9"));
    png("solver_linear_pasted");
    ASSERT_TRUE(calc->type("EXE F6"));
    EXPECT_EQ(solver_equation(), (std::vector<uint8_t>{0x90, 0x99, '1', '2', '3', '2', '3'}));
    EXPECT_NEAR(alpha_value('X'), 12323.0, 1e-9);
}

// The linear Solver's equation line starts at the first display column: the first character
// typed is on screen, not one cell left of it.
TEST_F(EquationApp, SolverLinearEditLineShowsItsFirstCharacter) {
    system_state.linear_input = 1;
    ASSERT_TRUE(calc->type("F3 7"));
    png("solver_linear_first_character");
    EXPECT_GT(headless_count(*calc, 0, 24, 14, 47, RGB565_BLACK), 0);
    ASSERT_TRUE(calc->type("EXIT"));
}

// MENU while the natural-display equation is edited (each change is stored as it is typed),
// then another application: the equation is the one from before the edit.
TEST_F(EquationApp, SolverEquationComesBackWhenMenuLeavesTheEdit) {
    ASSERT_TRUE(calc->type("F3 XTT - 4 EXE"));
    const std::vector<uint8_t> stored = solver_equation();
    ASSERT_FALSE(stored.empty());
    ASSERT_TRUE(calc->type("UP LEFT 5"));
    EXPECT_NE(solver_equation(), stored);
    ASSERT_TRUE(calc->type("MENU"));
    png("solver_menu_during_edit");
    ASSERT_TRUE(calc->type("LEFT EXE"));
    EXPECT_NE(launcher_app_message(), kMsgEquation);
    EXPECT_EQ(solver_equation(), stored);
}

// MENU while the equation is edited. Equation chosen in the main menu goes back into the edit
// as it was; another application leaves the edit, and Equation opened again from the main menu
// shows the equation as it was before the edit, in memory and on the Solver's screen.
TEST_F(EquationApp, SolverEquationComesBackWhenEquationIsOpenedAgainAfterMenu) {
    ASSERT_TRUE(calc->type("F3 XTT - 4 EXE"));
    const std::vector<uint8_t> stored = solver_equation();
    ASSERT_FALSE(stored.empty());
    ASSERT_TRUE(calc->type("EXIT EXIT F3"));
    png("solver_before_edit");
    const std::vector<uint16_t> before = content_pixels();
    ASSERT_TRUE(calc->type("UP LEFT 5 5 5"));
    const std::vector<uint8_t> edited = solver_equation();
    EXPECT_NE(edited, stored);
    ASSERT_TRUE(calc->type("MENU EXE"));
    png("solver_edit_resumed");
    ASSERT_EQ(launcher_app_message(), kMsgEquation);
    EXPECT_EQ(solver_equation(), edited);
    ASSERT_TRUE(calc->type("MENU LEFT EXE"));
    ASSERT_NE(launcher_app_message(), kMsgEquation);
    EXPECT_EQ(solver_equation(), stored);
    ASSERT_TRUE(calc->type("MENU RIGHT EXE"));
    ASSERT_EQ(launcher_app_message(), kMsgEquation);
    // The entry registered the Solver's exit routine for the next time the application is left.
    EXPECT_TRUE(launcher_exit_handler_is(equa_solver_exit));
    ASSERT_TRUE(calc->type("F3"));
    png("solver_after_reopen");
    EXPECT_EQ(solver_equation(), stored);
    EXPECT_TRUE(content_pixels() == before) << "the Solver's screen differs";
}

// The variable list of the Solver (no screen).
// The grid window read into the cell cache: four rows of four coefficients from the window's
// corner, five rows of one result; cells outside the matrix are not read; a missing matrix
// answers 0.
TEST(EquationGrid, ReadsTheVisibleWindowIntoTheCache) {
    reset_calculator_state();
    const auto value = [](int r, int c) { return valuetest::val(std::to_string(10 * r + c)); };
    ASSERT_EQ(item_matrix_create(ITEM_MATRIX_SIMLCOEF, 6, 7, ITEM_MATRIX), 0);
    ASSERT_EQ(item_matrix_create(ITEM_MATRIX_SIMLRSLT, 6, 1, ITEM_MATRIX), 0);
    for (int r = 1; r <= 6; ++r) {
        for (int c = 1; c <= 7; ++c) {
            ASSERT_EQ(
                item_matrix_write_element(ITEM_MATRIX_SIMLCOEF, r, c, value(r, c), ITEM_MATRIX), 0);
        }
        ASSERT_EQ(item_matrix_write_element(ITEM_MATRIX_SIMLRSLT, r, 1, value(r, 0), ITEM_MATRIX),
                  0);
    }
    const struct {
        int code;
        int first_row;
        int first_column;
        int rows_read;
        int columns_read;
    } cases[] = {
        {ITEM_MATRIX_SIMLCOEF, 0, 0, 4, 4}, {ITEM_MATRIX_SIMLCOEF, 2, 3, 4, 4},
        {ITEM_MATRIX_SIMLCOEF, 4, 5, 2, 2},  // the matrix ends before the window
        {ITEM_MATRIX_SIMLRSLT, 0, 0, 5, 1}, {ITEM_MATRIX_SIMLRSLT, 3, 0, 3, 1},
    };
    for (const auto& c : cases) {
        EquaCellCache cache{};
        for (auto& row : cache.cells) row.fill(valuetest::val("-1"));  // cells not read stay so
        const int columns = c.code == ITEM_MATRIX_SIMLCOEF ? 7 : 1;
        ASSERT_EQ(equa_grid_read(c.code, cache, c.first_row, c.first_column, 6, columns), 1);
        for (int i = 0; i < 5; ++i) {
            for (int j = 0; j < 4; ++j) {
                const CalcValue& cell = cache.cells[static_cast<size_t>(i)][static_cast<size_t>(j)];
                if (i < c.rows_read && j < c.columns_read) {
                    const int column = c.code == ITEM_MATRIX_SIMLCOEF ? c.first_column + j + 1 : 0;
                    EXPECT_TRUE(valuetest::same_number(cell, value(c.first_row + i + 1, column)))
                        << c.code << " " << i << "," << j;
                } else {
                    EXPECT_TRUE(valuetest::same_number(cell, valuetest::val("-1")))
                        << c.code << " not read " << i << "," << j;
                }
            }
        }
    }
    ASSERT_EQ(item_matrix_delete(ITEM_MATRIX_SIMLRSLT), 0);
    EquaCellCache cache{};
    EXPECT_EQ(equa_grid_read(ITEM_MATRIX_SIMLRSLT, cache, 0, 0, 6, 1), 0);
}

// The editor's window beside a value line of one or two lines: {rows, first row, screen row,
// last screen row, two lines} -> {first row, screen row, last screen row}.
TEST(EquationGrid, WindowMakesRoomForATwoLineValue) {
    const struct {
        int rows, first, screen, last;
        bool two;
        int first_after, screen_after, last_after;
    } cases[] = {
        {3, 0, 2, 2, true, 0, 2, 2},  // three rows: line 6 is free anyway
        {4, 0, 1, 3, true, 0, 1, 2},  // the cursor stays in the three rows
        {4, 0, 3, 3, true, 1, 2, 2},  // on the fourth row: one row down first
        {6, 2, 3, 3, true, 3, 2, 2},  {6, 1, 0, 2, false, 1, 0, 3},  // four rows again
        {6, 3, 2, 2, false, 2, 3, 3},  // at the matrix's end the window grows upwards
        {4, 1, 0, 2, false, 0, 1, 3},  // likewise with the cursor above the last row
        {6, 0, 1, 3, false, 0, 1, 3},  // one line in four rows: nothing moves
        {6, 3, 1, 2, true, 3, 1, 2},   // two lines in three rows: nothing moves
    };
    for (const auto& c : cases) {
        EquaGridView view{};
        view.rows = c.rows;
        view.first_row = c.first;
        view.screen_row = c.screen;
        view.row = c.first + c.screen;
        view.last_screen_row = c.last;
        equa_grid_fit_value_line(view, c.two);
        EXPECT_EQ(view.first_row, c.first_after) << c.rows << " " << c.first << " " << c.screen;
        EXPECT_EQ(view.screen_row, c.screen_after) << c.rows << " " << c.first << " " << c.screen;
        EXPECT_EQ(view.last_screen_row, c.last_after)
            << c.rows << " " << c.first << " " << c.screen;
        EXPECT_EQ(view.first_row + view.screen_row, view.row);  // the cursor's cell stays
        EXPECT_LE(view.first_row + view.last_screen_row, c.rows - 1);
    }
}

TEST(EquationSolverData, VariableListsOfEquations) {
    reset_calculator_state();
    struct Case {
        std::vector<uint8_t> text;
        uint16_t code;
        std::vector<uint8_t> vars;
    };
    const std::vector<Case> cases = {
        {{'A', 0x89, 'B', '=', '3'}, 0, {'A', 'B', 'l', 'u'}},
        {{'3', '=', '5'}, CALC_ERR_NO_VARIABLE, {}},
        {{'A', '=', 'B', '=', 'C'}, CALC_ERR_SYNTAX, {}},
        {{'X', 0x89, 0x90, 0x89, 'X'}, 0, {'X', 'l', 'u'}},
        {{0x90, 0x89, 'X', 0x8B}, 0, {0x90, 'l', 'u'}},
        {{0xCE, 0xA9, 0xCD, 0x89, 0x97, 0x90}, 0, {0xCE, 0xCD, 0x90, 'l', 'u'}},
        {{'A', '"'}, CALC_ERR_SYNTAX, {}},
        {{0x7F, 0x50, 'A'}, CALC_ERR_SYNTAX, {}},
        {{0xF9, 0x80, '(', 'A', ')'}, 0, {'A', 'l', 'u'}},
        // Unit conversions (0xE701 and 0xE7B0 are units; 0xE718 and 0xE7B1 are not).
        {{'A', 0xE7, 0x01, '=', '3'}, 0, {'A', 'l', 'u'}},
        {{'A', 0xE7, 0xB0, 0x89, 'B'}, 0, {'A', 'B', 'l', 'u'}},
        {{'A', 0xE7, 0x18}, CALC_ERR_SYNTAX, {}},
        {{'A', 0xE7, 0xB1}, CALC_ERR_SYNTAX, {}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> text = c.text;
        text.push_back(0);
        uint8_t list[EQUA_SOLVER_LIST_SIZE] = {};
        int count = -1;
        EXPECT_EQ(equa_solver_var_list(list, count, text.data()), c.code) << int(c.text[0]);
        if (c.code != 0) continue;
        EXPECT_EQ(std::vector<uint8_t>(list, list + count), c.vars) << int(c.text[0]);
    }
}

TEST(EquationSolverData, BoundsAreMadeWhenMissingAndRefuseErrors) {
    reset_calculator_state();
    BcdNumber lower{};
    BcdNumber upper{};
    ASSERT_EQ(equa_solver_bounds_read(lower, upper), 0);
    EXPECT_EQ(number_compare_stored(lower, number_stored_from_text("-9E99")), CMP_EQUAL);
    EXPECT_EQ(number_compare_stored(upper, number_stored_from_text("9E99")), CMP_EQUAL);
    ASSERT_EQ(equa_solver_bounds_write(number_stored_from_text("-3"), 0), 0);
    ASSERT_EQ(equa_solver_bounds_write(number_stored_from_text("7"), 1), 0);
    BcdNumber error{};
    error.bytes[0] = 0xF0;
    error.bytes[1] = CALC_ERR_MATH;
    EXPECT_EQ(equa_solver_bounds_write(error, 1), CALC_ERR_MATH);
    ASSERT_EQ(equa_solver_bounds_read(lower, upper), 0);
    EXPECT_EQ(number_compare_stored(lower, number_stored_from_text("-3")), CMP_EQUAL);
    EXPECT_EQ(number_compare_stored(upper, number_stored_from_text("7")), CMP_EQUAL);
}

TEST(EquationFrame, ReplaceCharKeepsTwoByteCharactersWhole) {
    struct Case {
        std::vector<uint8_t> text;
        uint16_t from;
        uint16_t to;
        std::vector<uint8_t> expected;
    };
    const std::vector<Case> cases = {
        {{'1', 0xE6, 0x4F, '2', 0xE6, 0x4F}, 0xE64F, 0xD0, {'1', 0xD0, '2', 0xD0}},
        // One-byte characters equal to the lead or second byte are left alone.
        {{'A', 0x4F, 0xE6, 0x50, 0xE6}, 0xE64F, 0xD0, {'A', 0x4F, 0xE6, 0x50, 0xE6}},
        {{'1', '-', '2', 0x87, '3'}, '-', 0x99, {'1', 0x99, '2', 0x87, '3'}},
        // A one-byte search never matches inside a two-byte character.
        {{0x7F, '+', '+'}, '+', 0x89, {0x7F, '+', 0x89}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> text = c.text;
        text.push_back(0);
        equa_replace_char(text.data(), c.from, c.to);
        const size_t length = std::strlen(reinterpret_cast<char*>(text.data()));
        EXPECT_EQ(std::vector<uint8_t>(text.begin(), text.begin() + static_cast<long>(length)),
                  c.expected);
    }
}

}  // namespace

namespace {

TEST(EquationFrame, ClearRowsCutsAndOrdersItsRows) {
    reset_calculator_state();
    struct Case {
        int first;
        int last;
        int white_from;  // content rows cleared, both ends included
        int white_to;
    };
    for (const Case& c :
         {Case{3, 9, 48, 167}, Case{5, 2, 96, 119}, Case{1, 7, 0, 191}, Case{2, 2, 24, 47}}) {
        disp_fill_content(COLOR_BLACK);
        equa_clear_rows(c.first, c.last);
        for (int y = 0; y < 192; ++y) {
            const bool white = y >= c.white_from && y <= c.white_to;
            const uint16_t want = disp_palette_color(white ? COLOR_WHITE : COLOR_BLACK);
            ASSERT_EQ(disp_get_pixel(y, 200), want) << c.first << "," << c.last << " row " << y;
        }
    }
}

}  // namespace
