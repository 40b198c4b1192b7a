// The graph engine's values as store targets (see prog_graph_targets.h).
#include "apps/program/prog_graph_targets.h"

#include "apps/graph/store/graph_vwin.h"
#include "apps/graph/table/gtable_compute.h"
#include "apps/program/prog_setting.h"
#include "eval/token_cursor.h"
#include "number/number_dispatch.h"
#include "storage/graph_items.h"
#include "value/value.h"

namespace {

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

// The V-Window field of a token of the Xmin .. TThetaptch run (one code skipped for the dot).
bool window_field(uint16_t code, uint16_t first, int& field) {
    if (code < first || code > first + (TOKEN_TPITCH - TOKEN_XMIN)) return false;
    field = code - first;
    return field != VWIN_XDOT;
}

int store_window(int field, int main_window, const BcdNumber& number) {
    if ((field == VWIN_XSCL || field == VWIN_YSCL) &&
        number_compare_tri(number, BcdNumber{}) == ORDER_LESS) {
        return CALC_ERR_DOMAIN;
    }
    const int error =
        graph_vwin_set_value(field, main_window != 0 ? "VWIN" : "VWINR", main_window, number);
    if (error == 0) prog_graph_invalidate(0);
    return error;
}

}  // namespace

int prog_is_graph_value_target(uint16_t code) {
    int field = 0;
    return window_field(code, TOKEN_XMIN, field) || window_field(code, TOKEN_RIGHT_XMIN, field) ||
           code == TOKEN_XFCT || code == TOKEN_YFCT || code == TOKEN_XDOT ||
           code == TOKEN_RIGHT_XDOT || (code >= TOKEN_F_START && code <= TOKEN_F_PITCH);
}

int prog_store_graph_value(uint16_t code, const uint8_t*& cursor, uint8_t* token,
                           const CalcValue& value) {
    const BcdNumber& number = value_real_part(value);
    int field = 0;
    int error = 0;
    if (window_field(code, TOKEN_XMIN, field)) {
        error = store_window(field, 1, number);
    } else if (window_field(code, TOKEN_RIGHT_XMIN, field)) {
        error = store_window(field, 0, number);
    } else if (code == TOKEN_XDOT || code == TOKEN_RIGHT_XDOT) {
        error = store_window(code == TOKEN_XDOT ? VWIN_XDOT : VWIN_XDOT_HALF,
                             code == TOKEN_XDOT ? 1 : 0, number);
    } else if (code == TOKEN_XFCT || code == TOKEN_YFCT) {
        error = graph_factor_write(number, code == TOKEN_XFCT ? 0 : 1);
    } else {
        error = gtable_range_set(number, code - TOKEN_F_START + 1) != 0 ? CALC_ERR_MEMORY : 0;
    }
    if (error == 0) tok_next(cursor, token);
    return error;
}
