// The input form that every test, interval and distribution screen of the STAT application runs:
// a title line, up to six visible lines of a longer list, and a function-key bar that belongs
// to the line under the cursor. A screen describes its form as line kinds (FormLineKind) and
// the numbers shown on its number lines; the engine knows for every kind its label, its value
// text, its keys and the field of the settings records (engines/sgraph/stat_ap.h) that holds
// it, and writes every change into STATap and STATapX at once. The engine returns when the
// user executes, draws, leaves, asks for the last graph or changes the shape of the form.
// Not here: the screens, their computations and result screens. Calculator thread only.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "engines/sgraph/stat_ap.h"
#include "number/number_forms.h"

// Line kinds; codes 16, 32, 33, 42, 46..48, 52, 54 and 56 are not used by any form.
enum FormLineKind : int32_t {
    FORM_DATA = 1,
    FORM_P0 = 2,
    FORM_P = 3,
    FORM_NUMTRIAL = 4,
    FORM_LOWER = 5,
    FORM_UPPER = 6,
    FORM_NDF = 7,
    FORM_DDF = 8,
    FORM_DF = 9,
    FORM_AREA = 10,
    FORM_C_LEVEL = 11,
    FORM_POOLED = 12,
    FORM_X = 13,
    FORM_X1 = 14,
    FORM_X2 = 15,
    FORM_N = 17,
    FORM_N1 = 18,
    FORM_N2 = 19,
    FORM_SIGMA = 20,
    FORM_SIGMA1 = 21,
    FORM_SIGMA2 = 22,
    FORM_XBAR = 23,
    FORM_XBAR1 = 24,
    FORM_XBAR2 = 25,
    FORM_FREQ = 26,
    FORM_FACTOR_A = 27,
    FORM_DEPENDENT = 28,
    FORM_HOW_MANY = 29,
    FORM_FACTOR_A2 = 30,
    FORM_FACTOR_B = 31,
    FORM_COND_SIGMA1 = 34,
    FORM_LIST = 35,
    FORM_LIST_1 = 36,
    FORM_LIST_2 = 37,
    FORM_XLIST = 38,
    FORM_YLIST = 39,
    FORM_FREQ_1 = 40,
    FORM_FREQ_2 = 41,
    FORM_SX = 43,
    FORM_SX1 = 44,
    FORM_SX2 = 45,
    FORM_OBSERVED_MAT = 49,
    FORM_EXPECTED_MAT = 50,
    FORM_COND_BETA_RHO = 51,
    FORM_MU0 = 53,
    FORM_MU = 55,
    FORM_COND_PROP = 57,
    FORM_COND_P1 = 58,
    FORM_COND_MU = 59,
    FORM_COND_MU1 = 60,
    FORM_SAVE_RES = 61,
    FORM_EXECUTE_DRAW = 62,
    FORM_EXECUTE = 63,
    FORM_TAIL = 64,
    FORM_SAVE_RES_22 = 65,
    FORM_M = 66,
    FORM_BIG_N = 67,
    FORM_UPPER_LIST = 68,
    FORM_LOWER_LIST = 69,
    FORM_OBSERVED_LIST = 70,
    FORM_EXPECTED_LIST = 71,
    FORM_CNTRB_LIST = 72,
    FORM_SAVE_RES_24 = 73,
    FORM_SAVE_RES_25 = 74,
    FORM_GRAPH_COLOR = 75,
    FORM_LAMBDA = 76,
    FORM_LOWER_LIST_ZERO = 77,
};

// What the form answers.
enum FormResult : int {
    stat_form_changed = 1,  // the shape of the form changed: rebuild it and call again
    stat_form_quit = 2,
    stat_form_exit = 3,
    stat_form_execute = 4,     // EXE on any line, or CALC
    stat_form_draw = 5,        // DRAW
    stat_form_show_graph = 6,  // G<->T
};

// The most lines a form has.
constexpr int STAT_FORM_MAX_LINES = 16;

// The line kinds of a form in display order, with their count. The count is kept, never found
// by searching for an end mark, so that a table filled to the last line cannot be read past its
// end; a table written with more than STAT_FORM_MAX_LINES kinds does not compile (the list is
// taken at compile time only).
struct StatFormLines {
    int32_t kinds[STAT_FORM_MAX_LINES] = {};
    int32_t count = 0;

    constexpr StatFormLines() = default;
    consteval StatFormLines(std::initializer_list<int32_t> list) {
        for (const int32_t kind : list) kinds[count++] = kind;
    }
    constexpr bool empty() const { return count == 0; }
};

// The first line kind whose label is the message; 0 when none is.
int32_t stat_form_kind_labelled(int32_t message);
// One line of a form on text row (1..8): the label message, the colon, then the relation text
// (null: none) and the value message as a form shows them; highlight reverses the line.
void stat_form_line_draw(int32_t label, int32_t value, const char* relation, int32_t row,
                         int highlight);
// Runs the form. The screen sets screen_id and line_count before the call, fills values[k] with
// the number shown on line k + 1 (number lines only), and keeps cur_line and top_line (1-based,
// both 1 at first) between calls; the engine edits them and the values in place.
FormResult stat_input_form(StatApRecord& settings, int32_t& cur_line, int32_t& top_line,
                           StatApXRecord& settings_x, BcdNumber* values, const int32_t* kinds);

// Stores an entered number into the field of its line kind, clears graph_valid and writes both
// items. Kinds without a number field are ignored.
void stat_form_store_value(StatApRecord& settings, int32_t kind, const BcdNumber& value,
                           StatApXRecord& settings_x);

// The number a number line shows (its record field); false for a kind without a number.
bool stat_form_value_of(const StatApRecord& settings, int32_t kind, const StatApXRecord& settings_x,
                        BcdNumber& out);

// "Select List No." with a number typed after "List[1~max]:" until it lies in 1..max: 0 with
// number set, or the input's -1 (QUIT) or -2 (EXIT).
int stat_list_number_popup(int32_t max, int32_t& number);
// "Select Mat Name": 0 with 1..26 (Mat A..Mat Z), -1 QUIT, -2 EXIT.
int stat_mat_name_popup(int32_t& number);

// The zero choice of the Binomial C.D L.List line: set by its 0 key, cleared when a list is
// chosen there and when the STAT application starts.
bool stat_lower_list_zero();
void stat_lower_list_zero_set(bool on);

// The title of a screen on the first text row: its message white on a black bar across the
// screen (right edge 377); an id without a title draws nothing.
void stat_draw_screen_title(int32_t screen_id);
// The title message of a screen id; 0 when it has none.
int32_t stat_screen_title_message(int32_t screen_id);
