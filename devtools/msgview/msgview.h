// The message-in-context viewer: given a message number, it clears the content area, rebuilds
// the screen where the calculator shows that message (a title line, a list, a popup, an error
// box, a setting screen or the application's own dialog, drawn by the application's own
// builder), waits for the keys that screen waits for and returns. The texts are those of the
// current message language, so the viewer shows each screen in whatever language is chosen.
//
// One dispatcher (msgchk_show_message), the range table that picks a painter, thirteen painters
// whose rows are tables of message groups and the screen each rebuilds (msgview_rows_*.cpp), and
// the shared screen builders below. The applications' own builders come with the call in a
// MsgViewApps table (msgview_apps.h). The viewer keeps no state but the number shown last.
//
// Callers: TEST MODE's message tests (devtools/testmode). Calculator thread only; the keys
// come through the key queue like every other screen's.
#pragma once

#include <cstdint>

#include "devtools/msgview/msgview_apps.h"

// ---- The dispatcher ------------------------------------------------------------------------

// A painter: message n and the number shown before; answers 1 when it drew (or had nothing to
// draw), 0 when it skipped n because the screen of n's group was shown for the number before.
using MsgPainter = int32_t (*)(int32_t n, int32_t previous, const MsgViewApps& apps);

struct MsgRange {
    int32_t first;  // both inclusive
    int32_t last;
    MsgPainter painter;
};

constexpr int MSGCHK_RANGE_COUNT = 13;
// The thirteen ranges, searched in order; they do not overlap.
extern const MsgRange msgchk_range_table[MSGCHK_RANGE_COUNT];

// The number given to the previous show; 0 when the system starts. TEST MODE's lists of last
// messages step through their numbers with it.
extern int32_t msgchk_last_shown;

// Shows message n in its context: the function keys and the status bar reset, the content area
// cleared and the painter of n's range run (when n differs from the number shown last), the
// number remembered, the function keys and the status bar reset again. Answers the painter's
// result; 0 when no range holds n or when n was shown last.
int32_t msgchk_show_message(int32_t n, const MsgViewApps& apps);

// The painters (rows in msgview_rows_*.cpp).
int32_t msgchk_paint_msgs_0_200(int32_t n, int32_t previous, const MsgViewApps& apps);
int32_t msgchk_paint_msgs_201_401(int32_t n, int32_t previous, const MsgViewApps& apps);
int32_t msgchk_paint_msgs_402_600(int32_t n, int32_t previous, const MsgViewApps& apps);
int32_t msgchk_paint_msgs_601_804(int32_t n, int32_t previous, const MsgViewApps& apps);
int32_t msgchk_paint_msgs_805_999(int32_t n, int32_t previous, const MsgViewApps& apps);
int32_t msgchk_paint_msgs_1000_1202(int32_t n, int32_t previous, const MsgViewApps& apps);
int32_t msgchk_paint_msgs_1203_1400(int32_t n, int32_t previous, const MsgViewApps& apps);
int32_t msgchk_paint_msgs_1401_1592(int32_t n, int32_t previous, const MsgViewApps& apps);
int32_t msgchk_paint_msgs_1593_1800(int32_t n, int32_t previous, const MsgViewApps& apps);
int32_t msgchk_paint_msgs_1801_2004(int32_t n, int32_t previous, const MsgViewApps& apps);
int32_t msgchk_paint_msgs_2005_2198(int32_t n, int32_t previous, const MsgViewApps& apps);
int32_t msgchk_paint_msgs_2199_2400(int32_t n, int32_t previous, const MsgViewApps& apps);
// The Python application's messages. It never tests groups: every call draws its screen, and
// numbers outside 3131..3148 answer 1 at once. Always 1.
int32_t msgchk_paint_3131_3149(int32_t n, int32_t previous, const MsgViewApps& apps);

// ---- Group tests (each performs the status reset first) ----------------------------------

int msgchk_in_range(const int32_t* bounds, int32_t n);  // {first, last}
int msgchk_in_span(int32_t first, int32_t last, int32_t n);
int msgchk_in_list(int32_t n, int32_t count, const int32_t* numbers);
int msgchk_in_pair(int32_t a, int32_t b, int32_t n);
int msgchk_in_triple(int32_t a, int32_t b, int32_t c, int32_t n);

// The status text emptied, the user status icons cleared, the indicator word 0x303 (its colour
// bytes kept) and the status bar marked for redraw.
void msgchk_reset_status_bar();

// ---- Screen builders -----------------------------------------------------------------------
// Each draws into the display memory and waits for one key with key_wait_ex unless it says
// otherwise; "previous" is the number shown before.

// "No Data" on line 2 and a key (1); 0 without drawing when first differs from last and
// previous lies in [first, last]. For runs of messages whose text is empty.
int32_t msgchk_no_data(int32_t last, int32_t first, int32_t previous);
// size > 0: a popup of that size with message n on its line 1; size <= 0: n at the top left.
void msgchk_show_one(int32_t n, int32_t size);
// 0 when b is not 0 and previous is a or b; otherwise a and b (b when not 0) in a size-2 popup
// (in_popup) or at the top left, a key, 1.
int32_t msgchk_show_two(int32_t a, int32_t b, int32_t previous, int in_popup);
// a, b and c in a size-3 popup or at the top left, a key; 1 (no group test).
int32_t msgchk_show_three(int32_t a, int32_t b, int32_t c, int in_popup);
// The frame of a size-5 popup (the screen saved first), the five messages at x 36, y 24..120,
// a key, the popup closed.
void msgchk_popup_five(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);
// 0 when previous lies in [first, last]; otherwise first..last in pages of seven lines from the
// column (a key a page, the content cleared after each), or in one popup of their count, and 1.
int32_t msgchk_show_run(int32_t first, int32_t last, int32_t previous, int in_popup,
                        int32_t column);
// The regression formulas 2104..2138 in pages of seven lines; 1.
int32_t msgchk_show_2104_2138();
// A size-3 popup with line1 (and line2 when not 0) and the expression input on line 5 opened
// on the text with AC; what is typed is thrown away. 1.
int32_t msgchk_input_popup(int32_t line2, int32_t line1, const uint8_t* text);
// 0 when previous lies in [a, a + 2]; otherwise the error box of the code (err_raise) and 1.
int32_t msgchk_error_box3(int32_t a, int32_t previous, int32_t code);
// One setting line on line 1 (label : value, a blank in column 21 in magenta), a key; 1.
int32_t msgchk_label_value(int32_t label, int32_t value);
// A setting line per value first..last (with "1" and then "/E" appended when asked); the group
// is [label, last] when label + 1 = first, else [first, last]; 0 when previous lies in it.
int32_t msgchk_label_values(int32_t label, int32_t first, int32_t last, int32_t previous,
                            int suffix_e, int suffix_1);
int32_t msgchk_label_on(int32_t label);  // label : "On"
int32_t msgchk_plot_type_line();         // "Plot Type    :" with its mark
// Two StatGraph setting lines of label and value (colon at columns 13 and 11), a key.
void msgchk_setting_pair(int32_t label, int32_t value);
int32_t msgchk_setting_run_1987_2004();
// The Communication screen of the line list (seven message numbers, 0 for an empty line) on a
// white content area, a key.
void msgchk_link_screen(const int32_t* lines, const MsgViewApps& apps);

// ---- The STAT screens of the painters above 1202 -------------------------------------------

// The STAT result line code of message n (0 when it has none).
int32_t msgchk_stat_line_code(int32_t n);
// The distinct screen kinds of the result layouts that hold n's line code, in table order,
// into kinds (at least 5 entries); answers their count.
int32_t msgchk_stat_screen_kinds(int32_t n, int32_t* kinds);
// The STAT form item code of message n (0 when it has none).
int32_t msgchk_stat_form_code(int32_t n);
// The result screens of n (one for each kind); the screens wait.
void msgchk_stat_result(int32_t n, const MsgViewApps& apps);
int32_t msgchk_stat_result_run(int32_t first, int32_t last, const MsgViewApps& apps);
// The input form of n's form item code; the form waits.
void msgchk_stat_form(int32_t n, const MsgViewApps& apps);
int32_t msgchk_stat_form_run(int32_t first, int32_t last, const MsgViewApps& apps);
