// Bond Calculation: the input form, the price and yield results, the memo screen of the coupon
// periods and the way to the bond graph (see fin_calcs.h).
#include <cstdio>
#include <cstring>

#include "apps/finance/fin_calcs.h"
#include "apps/finance/fin_dates.h"
#include "apps/finance/fin_graph.h"
#include "apps/finance/fin_screen.h"
#include "base/calc_string.h"
#include "base/display.h"
#include "base/system_state.h"
#include "number/number_forms.h"
#include "storage/graph/graph_numbers.h"
#include "sysui/error_box.h"
#include "sysui/glyphs.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/text.h"
#include "value/finance/fin_bond.h"

namespace {

constexpr int32_t kTitle = 793;

// The order is the order of the form's lines. The two dates have no single FinMem number behind
// them, hence the null members and their own field kinds. Messages 1267 and 1270 of the price and
// yield fields also label those values on the result screen.
constexpr FinField kFields[] = {
    {1261, 0, nullptr, FIN_FIELD_DATE1},          {1262, 0, nullptr, FIN_FIELD_DATE2},
    {1263, 0, &FinMem::rdv, FIN_FIELD_NUMBER},    {1264, 0, &FinMem::cpn, FIN_FIELD_NUMBER},
    {1265, 1267, &FinMem::prc, FIN_FIELD_NUMBER}, {1266, 1270, &FinMem::yld, FIN_FIELD_NUMBER},
};
// The codes 1 and 2 arrive in bond_compute as its code argument: 1 for the price, 2 for the yield.
constexpr FkeyMenu kMenus[] = {{{fin_key(FIN_LABEL_BOND_PRC, 1), fin_key(FIN_LABEL_BOND_YLD, 2)}}};
// bond_compute tests the answers 5 and 6 itself and leaves the rest, such as 1, to
// fin_result_back.
constexpr FkeyMenu kResultMenu = {{fin_key(FIN_LABEL_REPEAT, 1),
                                   {},
                                   {},
                                   {},
                                   fin_key(FIN_LABEL_MEMO, 5),
                                   fin_key(FIN_LABEL_GRAPH, 6)}};

// Each coupon date of the walk on line 2, one at each EXE, until EXIT (or QUIT).
bool show_coupon(void*, const FinDate& coupon) {
    // The row is wiped first because the walk draws one date after another on the same line.
    fin_clear_rows(FIN_FIRST_LINE);
    uint8_t empty[1] = {};
    fin_draw_var_line(1276, empty, FIN_FIRST_LINE, 0);
    // The date begins where the label ends, so its x is the label's measured width.
    fin_draw_date(FIN_FIRST_LINE, coupon.year, coupon.month, coupon.day,
                  text_msg_width(1276, FONT_NORMAL), 0);
    return fin_wait_key([](KeyCode key) { return key == KEY_CTRL_EXE; }) == KEY_CTRL_EXE;
}

// One memo line: the label in its colour, the value with 10 significant digits.
void memo_line(int32_t line, int32_t label, int colour, const BcdNumber& value) {
    const int32_t y = TEXT_CELL_HEIGHT * (line - 1);
    const int32_t x = text_draw_msg(-1, label, 0, y, 0, colour);
    uint8_t text[40] = {};
    // An error value is shown as message 1117 in place of digits, cut to fit the buffer.
    if (number_is_error(value)) {
        MessageText error{};
        msg_get_text(1117, &error);
        (void)str_copy_bounded(20, text, error.text);
    } else {
        fin_number_text(gnum_clean(value), text);
    }
    // x is what text_draw_msg answered for the label, so the value follows it directly whatever
    // the label's length.
    text_draw_at(x, text, COLOR_BLACK, y, 0);
}

// The memo screen; answers FIN_FORM_LEAVE for QUIT.
int bond_memo(const FinMem& record) {
    // Static, so the menu that fkey_register_menu gets by address outlives this call.
    static const FkeyMenu kEmpty{};
    const FkeyMenusKept menus_kept(0, 0, FkeyKept::app_menus);
    fkey_register_menu(0, &kEmpty);
    fkey_open_level(0);
    FinBondPeriods periods{};
    const uint16_t error = fin_bond_periods(record, periods, nullptr);
    // The fill comes before the diagram and the title, as it would erase them.
    disp_fill_content(COLOR_WHITE);
    fin_bond_memo_picture();
    fin_draw_title(kTitle);
    // Turns A, B and D into error values when the period calculation failed. PRD and N bypass this
    // and are printed from periods as they stand.
    const auto value = [&](int32_t v) {
        return error != 0 ? gnum_error(static_cast<uint16_t>(error)) : gnum_int(v);
    };
    memo_line(2, 1271, COLOR_RED, gnum_int(periods.prd));
    memo_line(3, 1272, COLOR_GREEN, gnum_int(periods.n));
    memo_line(4, 1273, COLOR_CYAN, value(periods.a));
    memo_line(5, 1274, COLOR_YELLOW, value(periods.b));
    memo_line(6, 1275, COLOR_MAGENTA, value(periods.d));
    const KeyCode k = fin_wait_key([](KeyCode key) { return key == KEY_CTRL_EXE; });
    if (k == KEY_CTRL_EXE) {
        fin_clear_rows(FIN_FIRST_LINE);
        // A second run of the same calculation, this time with a callback that shows each coupon
        // date. Its figures go into a separate struct and are not used.
        const FinCouponShow show{show_coupon, nullptr};
        FinBondPeriods again{};
        (void)fin_bond_periods(record, again, &show);
    }
    fkey_close_level();
    return k == KEY_CTRL_QUIT ? FIN_FORM_LEAVE : FIN_FORM_STAY;
}

// Runs for the form's F1 and F2. It works on a copy of the stored record and writes it back only
// once the result has been accepted, so a failed calculation leaves the stored price and yield
// alone.
int bond_compute(int32_t code, FinScreenState& state) {
    if (code != 1 && code != 2) return FIN_FORM_STAY;
    fin_calc_start();
    FinMem record = fin_record();
    FinResultLine lines[3] = {};
    int32_t count = 1;
    if (code == 1) {
        BcdNumber prc{}, interest{}, cst{};
        uint16_t error = fin_bond_price(cst, record, prc, interest);
        // The price can itself be an error value although the call reported none; its code is
        // taken over so that fin_result_ready handles both cases alike.
        if (error == 0 && number_is_error(prc)) error = gnum_error_code(prc);
        if (!fin_result_ready(error, prc)) return FIN_FORM_STAY;
        // Stored before the result screen opens, because the memo and the graph fetch the record
        // again and must find the new price in it.
        record.prc = prc;
        if (!fin_record_write(record)) return FIN_FORM_STAY;
        lines[0] = fin_line(1267, prc);
        lines[1] = fin_line(1268, interest);
        lines[2] = fin_line(1269, cst);
        count = 3;
    } else {
        BcdNumber yld{};
        const uint16_t error = fin_bond_yield(record, yld);
        if (!fin_result_ready(error, yld)) return FIN_FORM_STAY;
        record.yld = yld;
        if (!fin_record_write(record)) return FIN_FORM_STAY;
        lines[0] = fin_line(1270, yld);
    }
    for (;;) {
        const int answer = fin_result_screen(kTitle, lines, count, kResultMenu);
        if (answer == 5) {
            if (bond_memo(fin_record()) == FIN_FORM_LEAVE) return FIN_FORM_LEAVE;
            return FIN_FORM_STAY;
        }
        if (answer == 6) {
            fin_calc_start();
            // Cleared so that a key left from the form is not mistaken for a QUIT pressed in the
            // graph.
            state.key = 0;
            const int r = fin_bond_graph(fin_record(), state);
            if (r != 0) err_raise(r);
            return state.key == KEY_CTRL_QUIT ? FIN_FORM_LEAVE : FIN_FORM_STAY;
        }
        return fin_result_back(answer, state);
    }
}

// The 6 and the 1 are the lengths of kFields and kMenus and must change with them.
constexpr FinForm kForm = {kTitle, kFields, 6, 5, kMenus, 1, bond_compute};

}  // namespace

void fin_bond_memo_picture() {
    // The time line below the five lines: the coupon dates as ticks, d1 in blue; above it D (the
    // coupon period) and A (its part before d1), below it B, PRD and the N coupons to come.
    constexpr int32_t y = 156, left = 30, right = 354;
    // With these ends a period is (354 - 30) / 4 = 81 pixels and d1 lies 27 pixels into the first
    // one, at x 57.
    constexpr int32_t period = (right - left) / 4;
    constexpr int32_t d1 = left + period / 3;
    disp_fill_content_clipped(0, 144, DISP_WIDTH - 1, FKEY_BAR_CONTENT_Y - 1, COLOR_WHITE);
    disp_line_solid(left - 12, y, right + 12, y, COLOR_BLACK);
    // Five ticks bound the four periods, at x 30, 111, 192, 273 and 354.
    for (int32_t k = 0; k <= 4; ++k) {
        disp_line_solid(left + k * period, y - 3, left + k * period, y + 3, COLOR_BLACK);
    }
    disp_line_solid(d1, y - 10, d1, y + 10, COLOR_BLUE);
    // The colours repeat those of the labels in bond_memo and have to change together with them:
    // magenta D, cyan A, yellow B, red PRD, green N. D spans 81 pixels, A 27 and B the remaining
    // 54, so A and B add up to D as drawn.
    disp_line_solid(left, y - 10, left + period, y - 10, COLOR_MAGENTA);
    disp_line_solid(left, y - 6, d1, y - 6, COLOR_CYAN);
    disp_line_solid(d1, y + 5, left + period, y + 5, COLOR_YELLOW);
    disp_line_solid(d1, y + 8, right, y + 8, COLOR_RED);
    disp_line_solid(left + period, y + 11, right, y + 11, COLOR_GREEN);
}

void fin_bond_main() {
    (void)fin_form_run(kForm);
}

// Uses the same kForm as fin_bond_main, so a changed field shows up in both.
void fin_bond_date_screen(int) {
    fin_form_draw(kForm, fin_screen_first_state());
}

void fin_bond_title() {
    fin_draw_title(kTitle);
}

void fin_draw_icon() {
    fin_bond_memo_picture();
}
