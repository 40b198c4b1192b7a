// Conversion, Cost/Sel/Margin and Days Calculation: their input forms and result screens (see
// fin_calcs.h).
#include "apps/finance/fin_calcs.h"
#include "apps/finance/fin_screen.h"
#include "number/number_forms.h"
#include "storage/graph/graph_numbers.h"
#include "sysui/error_box.h"
#include "value/finance/fin_calendar.h"
#include "value/finance/fin_conv.h"

namespace {

// Every result screen of this file uses this menu, so REPEAT, EXIT, QUIT and the setting keys are
// the ways out, and fin_result_back can take the answer directly.
constexpr FkeyMenu kRepeatMenu = {{fin_key(FIN_LABEL_REPEAT, 1)}};

// ---- Conversion ------------------------------------------------------------------------------

constexpr FinField kConvFields[] = {
    {1203, 0, &FinMem::n, FIN_FIELD_NUMBER},
    {1204, 0, &FinMem::rate, FIN_FIELD_NUMBER},
};
constexpr FkeyMenu kConvMenus[] = {{{fin_key(FIN_LABEL_EFF, 1), fin_key(FIN_LABEL_APR, 2)}}};

// EFF and APR read the same record and both write their result into the rate. Pressing one after
// the other therefore converts the previous result, not the rate first typed.
int conv_compute(int32_t code, FinScreenState& state) {
    if (code != 1 && code != 2) return FIN_FORM_STAY;
    fin_calc_start();
    FinMem record = fin_record();
    BcdNumber value{};
    const uint16_t error = code == 1 ? fin_conv_eff(record, value) : fin_conv_apr(record, value);
    // On success this has already put the cleaned value in Ans, so the rate stored next is the
    // same number.
    if (!fin_result_ready(error, value)) return FIN_FORM_STAY;
    // The next conversion starts from the result.
    record.rate = value;
    // A failed write has shown its own error box; the form comes back without a result screen,
    // though Ans is already changed.
    if (!fin_record_write(record)) return FIN_FORM_STAY;
    const FinResultLine line = fin_line(code == 1 ? 1205 : 1206, value);
    return fin_result_back(fin_result_screen(299, &line, 1, kRepeatMenu), state);
}

// Indicator 0 clears the status-bar pictures and sets none, as neither the date mode nor the
// payment timing plays a part here.
constexpr FinForm kConvForm = {299, kConvFields, 2, 0, kConvMenus, 1, conv_compute};

// ---- Cost/Sel/Margin -------------------------------------------------------------------------

constexpr FinField kCostFields[] = {
    {1210, 0, &FinMem::cst, FIN_FIELD_NUMBER},
    {1211, 0, &FinMem::sel, FIN_FIELD_NUMBER},
    {1212, 0, &FinMem::mrg, FIN_FIELD_NUMBER},
};
constexpr FkeyMenu kCostMenus[] = {
    {{fin_key(FIN_LABEL_COST, 1), fin_key(FIN_LABEL_SELL, 2), fin_key(FIN_LABEL_MARGIN, 3)}}};

// Each key solves one of the three variables and puts it back in that variable's slot, so the form
// afterwards shows the new value beside the two it came from.
int cost_compute(int32_t code, FinScreenState& state) {
    if (code < 1 || code > 3) return FIN_FORM_STAY;
    fin_calc_start();
    FinMem record = fin_record();
    BcdNumber value{};
    // The choice here and the choice of slot below test the code in the same order. They must stay
    // in step, or a result would overwrite one of its own inputs.
    const uint16_t error = code == 1   ? fin_cost_from_sell(record, value)
                           : code == 2 ? fin_sell_from_cost(record, value)
                                       : fin_margin_from_cost_sell(record, value);
    if (!fin_result_ready(error, value)) return FIN_FORM_STAY;
    (code == 1 ? record.cst : code == 2 ? record.sel : record.mrg) = value;
    if (!fin_record_write(record)) return FIN_FORM_STAY;
    // The result line reuses the labels of the form's fields: code 2 gives 1211, the label of sel.
    const FinResultLine line = fin_line(1210 + code - 1, value);
    return fin_result_back(fin_result_screen(300, &line, 1, kRepeatMenu), state);
}

constexpr FinForm kCostForm = {300, kCostFields, 3, 0, kCostMenus, 1, cost_compute};

// ---- Days Calculation ------------------------------------------------------------------------

constexpr FinField kDaysFields[] = {
    {1213, 0, nullptr, FIN_FIELD_DATE1},
    {1214, 0, nullptr, FIN_FIELD_DATE2},
    {1215, 0, &FinMem::days, FIN_FIELD_DAYS},
};
// Code 1 counts days and codes 2 and 3 shift a date; days_compute turns the latter two into
// directions 0 and 1.
constexpr FkeyMenu kDaysMenus[] = {{{fin_key(FIN_LABEL_PRD, 1), fin_key(FIN_LABEL_DAYS_PLUS, 2),
                                     fin_key(FIN_LABEL_DAYS_MINUS, 3)}}};
// Shared by the form, both kinds of result screen and fin_days_title, so the heading stays the
// same throughout.
constexpr int32_t kDaysTitle = 301;

// PRD: the days from d1 to d2 into Ans.
int days_period(FinScreenState& state) {
    // Both dates come from the stored record. The result is not written to the days field, so D
    // keeps what the user entered.
    const FinMem record = fin_record();
    BcdNumber value = fin_days_between(fin_record_d1(record), fin_record_d2(record));
    // A failure arrives inside the number itself, so its code is taken out first. fin_result_ready
    // then shows the error or stores the day count in Ans.
    if (!fin_result_ready(gnum_error_code(value), value)) return FIN_FORM_STAY;
    const FinResultLine line = fin_line(1233, value);
    return fin_result_back(fin_result_screen(kDaysTitle, &line, 1, kRepeatMenu), state);
}

// d1+D and d1-D: the date, neither in Ans nor stored.
int days_shift(int direction, FinScreenState& state) {
    // Starts from the stored record; direction 0 adds the days and 1 subtracts them.
    const FinMem record = fin_record();
    const BcdNumber shifted = fin_date_shift(record, direction);
    // The error is checked by hand because fin_result_ready would also store the day number in
    // Ans.
    if (number_is_error(shifted)) {
        err_raise(gnum_error_code(shifted));
        return FIN_FORM_STAY;
    }
    // The shift works on day numbers, so the result has to be turned back into a calendar date
    // before it can be shown.
    const FinDate date = fin_date_from_day_number(fin_value_to_int(shifted));
    FinResultLine line = fin_line(direction == 0 ? 1234 : 1235, shifted);
    // A positive year is what makes fin_result_screen draw the date instead of the number in the
    // line, so the raw day number stays off the screen.
    line.date_year = date.year;
    line.date_month = date.month;
    line.date_day = date.day;
    return fin_result_back(fin_result_screen(kDaysTitle, &line, 1, kRepeatMenu), state);
}

int days_compute(int32_t code, FinScreenState& state) {
    if (code < 1 || code > 3) return FIN_FORM_STAY;
    fin_calc_start();
    // Code 2 becomes direction 0 and code 3 direction 1; the same 0 or 1 later picks label 1234 or
    // 1235.
    return code == 1 ? days_period(state) : days_shift(code == 2 ? 0 : 1, state);
}

// Indicator 1 shows the 365 or 360 picture of the date mode.
constexpr FinForm kDaysForm = {kDaysTitle, kDaysFields, 3, 1, kDaysMenus, 1, days_compute};

}  // namespace

void fin_conversion_main() {
    (void)fin_form_run(kConvForm);
}

void fin_cost_margin_main() {
    (void)fin_form_run(kCostForm);
}

// None of the paths in days_compute asks for a chain, so the form's answer can be dropped.
void fin_days_main() {
    (void)fin_form_run(kDaysForm);
}

void fin_conversion_screen(int) {
    fin_form_draw(kConvForm, fin_screen_first_state());
}

void fin_cost_margin_screen(int) {
    fin_form_draw(kCostForm, fin_screen_first_state());
}

// Draws the input form with the stored dates and D. No calculation runs and the argument is not
// used.
void fin_days_result(int) {
    fin_form_draw(kDaysForm, fin_screen_first_state());
}

void fin_days_title() {
    fin_draw_title(kDaysTitle);
}
