// The graph engine's values as store targets (see prog_graph_targets.h).
#include "apps/program/prog_graph_targets.h"

#include "apps/program/prog_setting.h"
#include "engines/graph/table/gtable_compute.h"
#include "eval/token_cursor.h"
#include "number/number_dispatch.h"
#include "storage/graph/dyna_cond.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_vwin.h"
#include "storage/graph/recur_values.h"
#include "storage/graph_items.h"
#include "storage/stat_conditions.h"
#include "value/value.h"

namespace {

// Tells whether a token code names a graph value that a program can store to, and writes the
// number to the record behind that code. The test and the store go by the same code ranges and the
// same recursion table, so a new target has to be added to both. The store tries the families in
// turn and turns the code into a field or index number for the write. The next token is read only
// after a successful write; on an error, cursor and token stay as they were.
constexpr uint16_t TOKEN_XMIN = 0x7F00;
constexpr uint16_t TOKEN_TPITCH = 0x7F0A;
constexpr uint16_t TOKEN_XFCT = 0x7F0B;
constexpr uint16_t TOKEN_YFCT = 0x7F0C;
constexpr uint16_t TOKEN_RIGHT_XMIN = 0x7F10;
constexpr uint16_t TOKEN_RIGHT_TPITCH = 0x7F1A;
constexpr uint16_t TOKEN_F_START = 0x7F91;
constexpr uint16_t TOKEN_F_PITCH = 0x7F93;
constexpr uint16_t TOKEN_XDOT = 0xF921;
constexpr uint16_t TOKEN_RIGHT_XDOT = 0xF922;
constexpr uint16_t TOKEN_D_START = 0x7F0D;
constexpr uint16_t TOKEN_D_PITCH = 0x7F0F;
constexpr uint16_t TOKEN_H_START = 0x7F97;
constexpr uint16_t TOKEN_H_PITCH = 0x7F98;

// The recursion values by token, as numbered in RECRG (R Start 1 ... cnStart 14).
struct RecurTarget {
    uint16_t code;
    int index;
};
constexpr RecurTarget RECUR_TARGETS[] = {
    {0x7F95, 1}, {0x7F96, 2}, {0x7FA4, 3},  {0x7FAA, 4},  {0xF915, 5},  {0x7FA5, 6},  {0x7FAB, 7},
    {0xF916, 8}, {0x7FA6, 9}, {0x7FAC, 10}, {0xF917, 11}, {0x7FAD, 12}, {0x7FAE, 13}, {0xF918, 14},
};
constexpr int RECUR_RANGE_LAST = 2;  // R Start and R End keep the integer part of |value|

// 0 means that the code is no recursion value, which works because the table's numbers start at 1.
int recursion_index(uint16_t code) {
    for (const RecurTarget& target : RECUR_TARGETS) {
        if (target.code == code) return target.index;
    }
    return 0;
}

// The V-Window field of a token of the Xmin .. TThetaptch run: offsets 0-2, 4-6 and 8-10 give
// the fields 0-2, 4-6 and 7-9 (the offsets 3 and 7 name no window value).
bool window_field(uint16_t code, uint16_t first, int& field) {
    if (code < first || code > first + (TOKEN_TPITCH - TOKEN_XMIN)) return false;
    const int offset = code - first;
    if (offset == 3 || offset == 7) return false;
    // Offset 7 is skipped, so the later ones move down by one: 0x7F08 gives field 7 and 0x7F0A
    // gives 9.
    field = offset < 8 ? offset : offset - 1;
    return true;
}

int store_window(int field, int main_window, const BcdNumber& number) {
    // The scales are checked before the write, so a refused number leaves the window as it was.
    if ((field == VWIN_XSCL || field == VWIN_YSCL) &&
        number_compare_tri(number, BcdNumber{}) == ORDER_LESS) {
        return CALC_ERR_DOMAIN;
    }
    const int error =
        graph_vwin_set_value(field, main_window != 0 ? "VWIN" : "VWINR", main_window, number);
    // A new window value makes the drawn graph out of date; no other store here does this.
    if (error == 0) prog_graph_invalidate(0);
    return error;
}

// D Start, D End, D pitch: one number of the Vave Durar conditions, made first when missing.
int store_dyna(int field, const BcdNumber& number) {
    // The whole record is loaded and written back, so the two numbers that are not being stored
    // keep their values.
    DynaCond cond{};
    if (dyna_cond_load(cond) != 0) return CALC_ERR_MEMORY;
    // The order follows the tokens: 0x7F0D is 0, 0x7F0E is 1 and 0x7F0F is 2.
    BcdNumber* const fields[] = {&cond.start, &cond.end, &cond.pitch};
    *fields[field] = number;
    return dyna_cond_write(cond) != 0 ? CALC_ERR_MEMORY : 0;
}

// H Start, H pitch: the head of the statistical-graph conditions, with their range checks.
int store_histogram(int which, const BcdNumber& number) {
    // The range check takes both numbers together, so the one that is not being stored has to be
    // read first. Its error code goes to the caller unchanged, while a failed read becomes a
    // memory error.
    BcdNumber head[2] = {};
    if (item_statgraph_cond_head_read(head[0], head[1]) != ITEM_STAT_COND_OK) {
        return CALC_ERR_MEMORY;
    }
    head[which] = number;
    const int code = item_statgraph_cond_repair(head[0], head[1], 0);
    return code == ITEM_STAT_COND_OK ? 0 : code;
}

int store_recursion(int index, const BcdNumber& number) {
    BcdNumber stored = number;
    if (index <= RECUR_RANGE_LAST) {
        // The sign goes first, then the fraction: -3.7 is stored as 3. Indexes from 3 up are
        // stored unchanged.
        number_unop(stored, NUMOP_INT, gnum_abs(number));
    }
    return recur_values_write(index, stored) != 0 ? CALC_ERR_MEMORY : 0;
}

}  // namespace

// The field number is found only as a by-product and dropped. 0x7F03 and 0x7F07 lie inside the
// window run but fail every test here.
int prog_is_graph_value_target(uint16_t code) {
    int field = 0;
    return window_field(code, TOKEN_XMIN, field) || window_field(code, TOKEN_RIGHT_XMIN, field) ||
           code == TOKEN_XFCT || code == TOKEN_YFCT || code == TOKEN_XDOT ||
           code == TOKEN_RIGHT_XDOT || (code >= TOKEN_F_START && code <= TOKEN_F_PITCH) ||
           (code >= TOKEN_D_START && code <= TOKEN_D_PITCH) || code == TOKEN_H_START ||
           code == TOKEN_H_PITCH || recursion_index(code) != 0;
}

int prog_store_graph_value(uint16_t code, const uint8_t*& cursor, uint8_t* token,
                           const CalcValue& value) {
    // Only the real part is stored; an imaginary part is ignored without an error.
    const BcdNumber& number = value_real_part(value);
    int field = 0;
    int error = 0;
    if (window_field(code, TOKEN_XMIN, field)) {
        error = store_window(field, 1, number);
    } else if (window_field(code, TOKEN_RIGHT_XMIN, field)) {
        error = store_window(field, 0, number);
    } else if (code == TOKEN_XDOT || code == TOKEN_RIGHT_XDOT) {
        // The dot codes lie outside both window runs, so field and window are chosen here by the
        // code itself.
        error = store_window(code == TOKEN_XDOT ? VWIN_XDOT : VWIN_XDOT_HALF,
                             code == TOKEN_XDOT ? 1 : 0, number);
    } else if (code == TOKEN_XFCT || code == TOKEN_YFCT) {
        error = graph_factor_write(number, code == TOKEN_XFCT ? 0 : 1);
    } else if (code >= TOKEN_F_START && code <= TOKEN_F_PITCH) {
        // The range numbers count from 1: 0x7F91 gives 1 and 0x7F93 gives 3.
        error = gtable_range_set(number, code - TOKEN_F_START + 1) != 0 ? CALC_ERR_MEMORY : 0;
    } else if (code >= TOKEN_D_START && code <= TOKEN_D_PITCH) {
        error = store_dyna(code - TOKEN_D_START, number);
    } else if (code == TOKEN_H_START || code == TOKEN_H_PITCH) {
        error = store_histogram(code - TOKEN_H_START, number);
    } else {
        // Whatever is left is taken as a recursion value, so the code must have passed
        // prog_is_graph_value_target; another code would arrive here as index 0.
        error = store_recursion(recursion_index(code), number);
    }
    if (error == 0) tok_next(cursor, token);
    return error;
}
