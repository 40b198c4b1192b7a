// The Equation application's parts below its screens: the grid's window cache, the Solver's
// variable lists and bounds, and the frame's character and row edits.

#include "apps/equation/tests/equation_screen_fixture.h"

namespace {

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

// The brackets of the grids, pixel by pixel (content coordinates): a serif is there or, where
// the bracket is open, not; the vertical lines start and end where the grid's rows do.
TEST(EquationGrid, BracketShapes) {
    reset_calculator_state();
    const auto black = [](int32_t x, int32_t y) {
        return disp_vram_get(x, y + 24) == disp_palette_color(COLOR_BLACK);
    };
    const auto cleared = [] { disp_fill_content_clipped(0, 0, 383, 191, COLOR_WHITE); };
    struct Point {
        int32_t x, y;
        bool ink;
    };
    const auto check = [&](const char* what, std::initializer_list<Point> points) {
        for (const Point& p : points) {
            EXPECT_EQ(black(p.x, p.y), p.ink) << what << " at " << p.x << "," << p.y;
        }
    };
    // Results, three rows of three (0: last screen row 2): lines y 30..93, top serifs at y 30,
    // bottom serifs at y 90.
    cleared();
    equa_result_brackets(0, 3, 2, 0);
    check("result", {{39, 29, false},
                     {39, 30, true},
                     {45, 30, true},
                     {39, 93, true},
                     {39, 94, false},
                     {45, 90, true},
                     {45, 93, false},
                     {129, 30, true},
                     {123, 30, true},
                     {123, 90, true},
                     {129, 93, true}});
    // Results scrolled down, more below: from y 24 without serifs, no bottom serifs.
    cleared();
    equa_result_brackets(1, 6, 2, 1);
    check("result scrolled", {{39, 24, true},
                              {45, 24, false},
                              {45, 30, false},
                              {45, 90, false},
                              {225, 24, true},
                              {219, 90, false},
                              {39, 93, true}});
    // Three unknowns, rows below and above the window: the lines keep y 54..114 (last screen
    // row 2), the serifs are gone on both ends.
    cleared();
    equa_simul_brackets(5, 2, 0, 1, 0);
    check("simul", {{39, 53, false},
                    {39, 54, true},
                    {45, 54, false},
                    {39, 114, true},
                    {45, 114, false},
                    {381, 54, true},
                    {375, 54, false}});
    // Seven polynomial coefficients with the window at the end: the left bracket keeps its
    // serifs, the right one too; at the start the right one is open.
    cleared();
    equa_poly_brackets(7, 3);
    check("poly at the end", {{39, 54, true},
                              {45, 54, true},
                              {45, 66, true},
                              {381, 54, true},
                              {375, 54, true},
                              {375, 66, true}});
    cleared();
    equa_poly_brackets(7, 1);
    check("poly in the middle",
          {{45, 54, true}, {45, 66, true}, {375, 54, false}, {375, 66, false}, {381, 60, true}});
}

}  // namespace
