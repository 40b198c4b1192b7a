// The Equation application through the headless calculator: the top menu, a 3 × 3 system typed
// into the Simultaneous editor and solved, the "No Solution" screen and the general solution of
// a dependent system (its lines copied to the clipboard), polynomial roots with their
// multiplicity mark, and the coefficient editor's edit line and memory. Every screen is saved as
// a PNG.

#include "apps/equation/tests/equation_screen_fixture.h"

#include <functional>

namespace {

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

// The result screen turns the CLIP menu to its COPY-only form, whatever the caller had, and
// gives the caller's form back when it ends.
TEST_F(EquationApp, GeneralSolutionClipMenuOffersCopyOnly) {
    fkey_build_family(FKEY_FAMILY_CLIP, 1);  // COPY and CUT
    ASSERT_TRUE(calc->type("F1 F1 1 EXE 1 EXE 1 EXE 2 EXE 2 EXE 2 EXE F1"));
    EXPECT_EQ(fkey_family_word(FKEY_FAMILY_CLIP), 2);
    ASSERT_TRUE(calc->type("SHIFT 8"));
    png("general_solution_clip_menu");
    EXPECT_GT(ink_in(2, 61, FKEY_BAR_CONTENT_Y, FKEY_BAR_CONTENT_Y + 23), 20) << "COPY";
    EXPECT_EQ(ink_in(66, 125, FKEY_BAR_CONTENT_Y, FKEY_BAR_CONTENT_Y + 23), 0) << "no CUT";
    ASSERT_TRUE(calc->type("F1 EXIT"));
    EXPECT_EQ(fkey_family_word(FKEY_FAMILY_CLIP), 1);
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

inline bool typed_char(HeadlessCalculator& calc, int16_t code) {
    EXPECT_EQ(key_queue_host_put(KEY_INJECT_CHAR, KEY_INJECT_CHAR, code), 1);
    return calc.wait_idle();
}

// A coefficient that main memory cannot take shows the Memory box and leaves the typed text on
// the edit line: with room made, EXE stores it. (1 + 2i grows SIMLCOEF by its imaginary half.)
TEST_F(EquationApp, CoefficientThatFindsNoRoomStaysOnTheEditLine) {
    ASSERT_TRUE(calc->type("F1 F1 1 +"));
    fill_main_memory();
    ASSERT_TRUE(calc->type("2"));
    ASSERT_TRUE(typed_char(*calc, 0x7F50));  // i
    ASSERT_TRUE(calc->type("EXE"));
    png("coefficient_no_room");
    EXPECT_EQ(evaltool_last_result(), evaltool_error_text_of(CALC_ERR_MEMORY));
    ASSERT_TRUE(calc->type("EXIT"));
    png("coefficient_no_room_still_edited");
    ASSERT_EQ(mcs_clear_folder("@APLWORK"), MCS_OK);
    ASSERT_TRUE(calc->type("EXE"));
    CalcValue v{};
    ASSERT_EQ(item_matrix_read_element(ITEM_MATRIX_SIMLCOEF, v, 1, 1, ITEM_MATRIX), 0);
    EXPECT_TRUE(valuetest::same_number(v, valuetest::val("1+2i")));
}

// The edit line of a coefficient takes every character and the keys of the line editor: Ans,
// the clipboard (PASTE), and the function-memory token of the list's F3 from the grid.
TEST_F(EquationApp, CoefficientEditLineTakesAnyCommand) {
    struct Case {
        const char* name;
        std::function<void(HeadlessCalculator&)> keys;
        const char* expected;
    };
    const Case cases[] = {
        {"ans",
         [](HeadlessCalculator& c) {
             ASSERT_TRUE(typed_char(c, 0xC0));
             ASSERT_TRUE(c.type("+ 1 EXE"));
         },
         "8"},
        {"paste",
         [](HeadlessCalculator& c) {
             ASSERT_TRUE(c.type("3"));
             ASSERT_TRUE(command(c, KEY_CTRL_PASTE));
             ASSERT_TRUE(c.type("EXE"));
         },
         "312"},
        {"function_memory_list",
         [](HeadlessCalculator& c) {
             ASSERT_TRUE(command(c, KEY_CMD_FMEM_LIST));
             ASSERT_TRUE(c.type("F3 1 EXE"));
         },
         "5"},
    };
    for (const Case& c : cases) {
        key_queue_post_work([] {
            CalcValue ans{};
            value_from_text("7", ans);
            (void)item_alpha_set(ans, ALPHA_CODE_ANS);
            (void)item_clip_store(reinterpret_cast<const uint8_t*>("12"), 2, CLIP_FORM_LINEAR);
            const uint8_t sum[] = {'2', 0x89, '3', 0};
            (void)item_fmem_write(sum, 1);
        });
        ASSERT_TRUE(calc->wait_idle());
        ASSERT_TRUE(calc->type("F1 F1")) << c.name;
        c.keys(*calc);
        png(std::string("coefficient_") + c.name);
        CalcValue v{};
        ASSERT_EQ(item_matrix_read_element(ITEM_MATRIX_SIMLCOEF, v, 1, 1, ITEM_MATRIX), 0);
        EXPECT_TRUE(valuetest::same_number(v, valuetest::val(c.expected))) << c.name;
        ASSERT_TRUE(calc->type("F2 F1 EXIT")) << c.name;  // DELETE Yes: no data
    }
}

// The coefficient editor offers the OPTN and VARS menus over its own bar: the format
// commands and the variables come from them.
TEST_F(EquationApp, CoefficientEditorOpensOptnAndVars) {
    ASSERT_TRUE(calc->type("F1 F1"));
    const auto bar = [&] {
        std::vector<uint16_t> pixels;
        for (int y = 192; y < 216; ++y) {
            for (int x = 0; x < 384; ++x) pixels.push_back(calc->pixel(x, y));
        }
        return pixels;
    };
    const auto editor_bar = bar();
    for (const char* key : {"OPTN", "VARS"}) {
        ASSERT_TRUE(calc->type(key));
        png(std::string("editor_") + key);
        EXPECT_NE(bar(), editor_bar) << key << " opens its menu";
        ASSERT_TRUE(calc->type("EXIT"));
        EXPECT_EQ(bar(), editor_bar) << "EXIT after " << key;
    }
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

}  // namespace
