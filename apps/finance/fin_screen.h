// The screens every financial calculation shares: the input screen of variable lines kept in
// "fina_mem" (title, one variable a line, the cursor, scrolling, the number entry of a line, the
// date and list lines), the result screen (title, result lines, its function keys), the Ans
// store of a result and the busy start of a calculation. Each calculation describes its screen
// as a FinForm and computes in a callback; the form runs the keys.
//
// Not here: the calculations (value/finance/), the graphs (fin_graph.h), the date popups
// (fin_dates.h). Content coordinates; text line l lies at y 24 (l - 1). Calculator thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "base/key_codes.h"
#include "base/key_queue.h"
#include "number/number_forms.h"
#include "storage/fin_mem.h"
#include "sysui/fkey_menu.h"

// What a calculation's key loop hands to its input, result and graph routines.
struct FinScreenState {
    int32_t code;        // FIN_CODE_IDLE while the input screen waits, else the calculation asked
    int32_t key;         // the last key code
    int16_t typed;       // 1 when the entry starts with a typed key
    int16_t line;        // cursor line (2..7; line 1 is the title)
    int16_t first;       // the variable shown on line 2 (1 when nothing is scrolled)
    int16_t reserved;    // keeps the numbers aligned; never read
    BcdNumber trace[2];  // what a graph keeps for its trace
};

// The first and last variable lines.
constexpr int16_t FIN_FIRST_LINE = 2;
constexpr int16_t FIN_LAST_LINE = 7;
constexpr int32_t FIN_VISIBLE_LINES = 6;
// The right end of a line (the scroll-bar strip beside it stays).
constexpr int32_t FIN_LINE_RIGHT = 377;

// The F-key label pictures of the application.
enum FinLabel : int16_t {
    FIN_LABEL_NEXT = 6,
    FIN_LABEL_TABLE = 135,
    FIN_LABEL_LIST_CHOOSE = 178,
    FIN_LABEL_REPEAT = 697,
    FIN_LABEL_LIST_EDIT = 769,
    FIN_LABEL_SMPL = 777,
    FIN_LABEL_CMPD = 778,
    FIN_LABEL_CASH = 779,
    FIN_LABEL_AMORTZN = 780,
    FIN_LABEL_CONVERT = 781,
    FIN_LABEL_COST_PAGE = 782,
    FIN_LABEL_DAYS = 783,
    FIN_LABEL_GRAPH = 784,
    FIN_LABEL_COST = 785,
    FIN_LABEL_MARGIN = 787,
    FIN_LABEL_SI = 794,
    FIN_LABEL_SFV = 795,
    FIN_LABEL_N = 796,
    FIN_LABEL_RATE = 797,
    FIN_LABEL_PV = 798,
    FIN_LABEL_PMT = 799,
    FIN_LABEL_FV = 800,
    FIN_LABEL_NPV = 801,
    FIN_LABEL_IRR = 802,
    FIN_LABEL_PBP = 803,
    FIN_LABEL_NFV = 804,
    FIN_LABEL_BAL = 805,
    FIN_LABEL_INT = 806,
    FIN_LABEL_PRN = 807,
    FIN_LABEL_SUM_INT = 808,
    FIN_LABEL_SUM_PRN = 809,
    FIN_LABEL_EFF = 810,
    FIN_LABEL_APR = 811,
    FIN_LABEL_PRD = 812,
    FIN_LABEL_DAYS_PLUS = 813,
    FIN_LABEL_DAYS_MINUS = 814,
    FIN_LABEL_DEPREC = 1044,
    FIN_LABEL_BOND = 1045,
    FIN_LABEL_FP_RATE_MENU = 1046,
    FIN_LABEL_SL = 1047,
    FIN_LABEL_FP = 1048,
    FIN_LABEL_SYD = 1049,
    FIN_LABEL_DB = 1050,
    FIN_LABEL_BOND_PRC = 1051,
    FIN_LABEL_BOND_YLD = 1052,
    FIN_LABEL_MEMO = 1053,
    FIN_LABEL_SELL = 1131,
};

// An F-key item that gives control code `code`.
constexpr FkeyMenuItem fin_key(int16_t label, int32_t code) {
    return FkeyMenuItem{label, FKEY_KIND_CONTROL, code};
}

// ---- Lines -------------------------------------------------------------------------------------

// The title message reversed over the whole of line 1.
void fin_draw_title(int32_t title);
// One variable line: the label message, then the value text; the selected line highlighted.
void fin_draw_var_line(int32_t label, const uint8_t* value_text, int32_t line, int selected);
// A variable line whose value is a message.
void fin_draw_msg_line(int32_t label, int32_t line, int selected, int32_t value_message);
// Blanks over text rows first..7.
void fin_clear_rows(int32_t first);
// A number in the display format (at most 24 bytes and the terminator into out).
void fin_number_text(const BcdNumber& number, uint8_t* out);

// ---- Calculations ------------------------------------------------------------------------------

// The round-off tail removed, then stored in Ans; 0 or the store's error code. value takes the
// cleaned number.
[[nodiscard]] uint16_t fin_store_ans(BcdNumber& value);
// A calculation's end: an error code shows its box; otherwise the value goes to Ans
// (fin_store_ans, whose failure shows its box too). True when the result screen may follow.
bool fin_result_ready(uint16_t error, BcdNumber& value);
// The busy indicator's first frame and break checking armed: the start of every calculation.
void fin_calc_start();
// The status-bar indicator of a calculation screen: 1 and 4 the date mode, 2 and 3 the payment
// timing, 5 the date mode and the coupon periods; other kinds clear the pictures.
void fin_status_indicator(int kind);
// The record of "fina_mem", or the defaults when it cannot be read.
FinMem fin_record();
// The list popup of the cash flows ("Select List No.", List[1~26]): 0 with 1..26 in out,
// nonzero when it was cancelled.
int fin_select_list_popup(int32_t& out);
// Writes the record; false after error box 4 (Memory ERROR) was shown.
bool fin_record_write(const FinMem& record);

// ---- The input form ----------------------------------------------------------------------------

enum FinFieldKind : uint8_t {
    FIN_FIELD_NUMBER,  // any number
    FIN_FIELD_PY,      // P/Y: an integer 1..9999, also stored as C/Y
    FIN_FIELD_CY,      // C/Y: an integer 1..9999
    FIN_FIELD_DAYS,    // D of the days calculation: an integer 1..72684
    FIN_FIELD_DATE1,   // the date d1
    FIN_FIELD_DATE2,   // the date d2
    FIN_FIELD_LIST,    // the cash-flow list number, chosen with a popup
};

struct FinField {
    int32_t label;   // message of the line (also the entry's prompt unless prompt is set)
    int32_t prompt;  // message shown while the value is typed; 0: the label
    BcdNumber FinMem::*slot;
    FinFieldKind kind;
};

// Answers of a FinCompute (besides a positive chain code that ends the form with it).
constexpr int FIN_FORM_STAY = 0;    // back to the input screen
constexpr int FIN_FORM_LEAVE = -1;  // leave the calculation

// Runs the calculation of control code `code` (an F-key of the form's menus) with the record
// just read; answers FIN_FORM_STAY, FIN_FORM_LEAVE or a chain code.
using FinCompute = int (*)(int32_t code, FinScreenState& state);

struct FinForm {
    int32_t title;
    const FinField* fields;
    int32_t count;
    int indicator;          // fin_status_indicator kind, 0 none
    const FkeyMenu* menus;  // registered as application menus 0, 1, ...
    int32_t menu_count;
    FinCompute compute;
};

// The input screen's key loop (the cursor starts on line 2, nothing scrolled). Answers 0 when
// the user left with EXIT or QUIT, or the chain code of a computation.
int fin_form_run(const FinForm& form);
// Draws the input screen of the form in the state (title, lines, cursor, scroll marks).
void fin_form_draw(const FinForm& form, const FinScreenState& state);
// The state an input screen opens in: nothing asked, the cursor on line 2, nothing scrolled.
FinScreenState fin_screen_first_state();

// ---- Result screens ----------------------------------------------------------------------------

// A line of a result screen: a label message and a number, a date when date_year is positive,
// or the label alone when date_year is negative.
struct FinResultLine {
    int32_t label;
    BcdNumber value;
    int32_t date_year;
    int32_t date_month;
    int32_t date_day;
};

// What a result screen ends with.
constexpr int FIN_RESULT_REPEAT = 1;  // F1: back to the input with the cursor kept
constexpr int FIN_RESULT_EXIT = -2;   // EXIT or SETUP: back with the cursor on line 2
constexpr int FIN_RESULT_QUIT = -1;   // QUIT: back, and the calculation ends

// Draws the title and the lines from line 2 (blank rows below) under the menu, and waits: F1
// and the menu's other control codes are answered as they come; EXIT, QUIT; SETUP runs the
// SETUP screen and answers FIN_RESULT_EXIT. Other keys are ignored.
int fin_result_screen(int32_t title, const FinResultLine* lines, int32_t count,
                      const FkeyMenu& menu);
// Waits under the menu on show until EXIT, QUIT or a control code that accept takes; answers
// that key. Character keys are ignored.
KeyCode fin_wait_key(const std::function<bool(KeyCode)>& accept);
// What an input loop does after a result screen's answer: FIN_FORM_LEAVE for QUIT, else
// FIN_FORM_STAY with the cursor on line 2 for EXIT.
int fin_result_back(int answer, FinScreenState& state);
// A result line of a number.
FinResultLine fin_line(int32_t label, const BcdNumber& value);
