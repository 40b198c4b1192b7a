// The Equation application's Solver through the headless calculator: the root within its bounds,
// the equation in natural display and from a graph function, the variable list, the linear
// equation rows, the clipboard and the editing of the equation. Every screen is saved as a PNG.

#include "apps/equation/tests/equation_screen_fixture.h"

namespace {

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

// A stored equation the Solver cannot take (two "="): the editor of the equation row opens at
// once with the text, without a box, so that a typed X (X,θ,T) goes in front of it.
TEST_F(EquationApp, SolverOpensABadEquationForEditing) {
    const uint8_t bad[] = {'A', '=', 'B', '=', 'C', 0};
    ASSERT_EQ(item_text_replace(EQUA_SOLVER_EQUATION, bad), 0);
    ASSERT_TRUE(calc->type("F3"));
    png("solver_bad_equation_opened");
    ASSERT_TRUE(calc->type("XTT"));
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

// SETUP on the result display opens the SETUP screen; back from it, the result shows again.
TEST_F(EquationApp, SolverResultOpensSetup) {
    ASSERT_TRUE(calc->type("F3 XTT - 3 EXE F6"));
    EXPECT_NEAR(alpha_value('X'), 3.0, 1e-9);
    const std::vector<uint16_t> result = content_pixels();
    ASSERT_TRUE(calc->type("SHIFT MENU"));
    png("solver_result_setup");
    EXPECT_NE(content_pixels(), result);
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(content_pixels(), result);
}

// The graph-function list of the linear Solver converts the stored functions to the linear
// form first, as the Graph application keeps them in that setting.
TEST_F(EquationApp, SolverFunctionListConvertsTheGraphFunctions) {
    ASSERT_EQ(system_state.linear_input, 0);
    ASSERT_TRUE(calc->type("F3 FRAC XTT DOWN 4 EXE"));
    const std::vector<uint8_t> natural = solver_equation();
    ASSERT_TRUE(holds_structure_codes(natural));
    std::vector<uint8_t> text = natural;
    text.push_back(0);
    ASSERT_EQ(gfunc_type_write(1, GFUNC_TYPE_Y), 0);
    ASSERT_EQ(gfunc_expr_write(text.data(), 1), 0);
    system_state.linear_input = 1;
    ASSERT_TRUE(calc->type("EXIT F3 F1"));
    png("solver_linear_function_list");
    ASSERT_TRUE(calc->type("EXIT"));
    std::array<uint8_t, GFUNC_TEXT_MAX> stored{};
    ASSERT_EQ(gfunc_expr_copy(1, stored.data()), 0);
    const std::vector<uint8_t> y1(
        stored.begin(), stored.begin() + std::strlen(reinterpret_cast<const char*>(stored.data())));
    ASSERT_FALSE(y1.empty());
    EXPECT_FALSE(holds_structure_codes(y1));
}

}  // namespace
