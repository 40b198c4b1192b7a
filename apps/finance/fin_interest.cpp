// Simple Interest, Compound Interest, Cash Flow and Amortization: their input forms, result
// screens and the way to their graphs (see fin_calcs.h).
#include <iterator>

#include "apps/finance/fin_calcs.h"
#include "apps/finance/fin_graph.h"
#include "apps/finance/fin_list_editor.h"
#include "apps/finance/fin_screen.h"
#include "number/number_forms.h"
#include "sysui/error_box.h"
#include "sysui/key_wait.h"
#include "value/finance/fin_cashflow.h"
#include "value/finance/fin_tvm.h"

namespace {

// After a result screen's GRAPH key: the graph, its error box, and back to the input (or out
// of the calculation when the graph was left with QUIT).
template <typename Graph>
int show_graph(FinScreenState& state, Graph graph) {
    // The result screen was waiting for a key, so the busy picture and the break key are set up
    // again for the graph's own calculation.
    fin_calc_start();
    // Until here the field holds the key fin_form_run read, such as 1 for F1. Clearing it means
    // the test below can see KEY_CTRL_QUIT just when the graph put it there.
    state.key = 0;
    const int r = graph();
    // An error does not decide where to go next: after its box the QUIT test still runs, and
    // without QUIT the input form comes back.
    if (r != 0) err_raise(r);
    return state.key == KEY_CTRL_QUIT ? FIN_FORM_LEAVE : FIN_FORM_STAY;
}

// ---- Simple Interest -------------------------------------------------------------------------

constexpr FinField kSimpleFields[] = {
    {1151, 0, &FinMem::n, FIN_FIELD_NUMBER},
    {1152, 0, &FinMem::rate, FIN_FIELD_NUMBER},
    {1153, 0, &FinMem::pv, FIN_FIELD_NUMBER},
};
// The second argument of fin_key is the code that fin_form_run hands to the compute function, so
// these numbers and the tests in simple_compute must change together.
constexpr FkeyMenu kSimpleMenus[] = {
    {{fin_key(FIN_LABEL_SI, 1), fin_key(FIN_LABEL_SFV, 2)}},
};
// Shared by Simple Interest and Cash Flow. Positions F2 to F5 are empty, and fin_result_screen
// ignores keys without an item; the 6 for GRAPH is what both compute functions test.
constexpr FkeyMenu kResultGraphMenu = {
    {fin_key(FIN_LABEL_REPEAT, 1), {}, {}, {}, {}, fin_key(FIN_LABEL_GRAPH, 6)}};

// F1 gives code 1, the SI calculation and label 1154; F2 gives code 2, the SFV calculation and
// label 1155. The result goes to Ans and the result screen, while the stored record stays as it
// was.
int simple_compute(int32_t code, FinScreenState& state) {
    fin_calc_start();
    const FinMem record = fin_record();
    BcdNumber value{};
    const uint16_t error = code == 1   ? fin_simple_si(record, value)
                           : code == 2 ? fin_simple_sfv(record, value)
                                       : 0;
    // fin_form_run passes on codes up to 16. This test has to come before fin_result_ready,
    // because an unknown code leaves error 0 and value zero, and that zero would be stored in Ans.
    if (code != 1 && code != 2) return FIN_FORM_STAY;
    if (!fin_result_ready(error, value)) return FIN_FORM_STAY;
    const FinResultLine line = fin_line(code == 1 ? 1154 : 1155, value);
    const int answer = fin_result_screen(295, &line, 1, kResultGraphMenu);
    if (answer == 6) {
        // The lambda delays reading the record and drawing until show_graph has started the busy
        // state and cleared the key.
        return show_graph(state, [&] { return fin_simple_graph(fin_record(), state); });
    }
    return fin_result_back(answer, state);
}

// The 3 is the number of fields, which bounds drawing and cursor movement, so it must match
// kSimpleFields. The 1 after it picks the date-mode picture in fin_status_indicator, and the last
// 1 counts the menus.
constexpr FinForm kSimpleForm = {295, kSimpleFields, 3, 1, kSimpleMenus, 1, simple_compute};

// ---- Compound Interest -----------------------------------------------------------------------

constexpr FinField kCmpdFields[] = {
    {1164, 1171, &FinMem::n, FIN_FIELD_NUMBER},  {1165, 1172, &FinMem::rate, FIN_FIELD_NUMBER},
    {1166, 1173, &FinMem::pv, FIN_FIELD_NUMBER}, {1167, 1174, &FinMem::pmt, FIN_FIELD_NUMBER},
    {1168, 1175, &FinMem::fv, FIN_FIELD_NUMBER}, {1169, 0, &FinMem::py, FIN_FIELD_PY},
    {1170, 0, &FinMem::cy, FIN_FIELD_CY},
};
// Codes 1 to 5 are used in arithmetic by cmpd_compute, for the calculation code and the label
// alike, so the order N, I%, PV, PMT, FV cannot be changed here alone.
constexpr FkeyMenu kCmpdMenus[] = {
    {{fin_key(FIN_LABEL_N, 1), fin_key(FIN_LABEL_RATE, 2), fin_key(FIN_LABEL_PV, 3),
      fin_key(FIN_LABEL_PMT, 4), fin_key(FIN_LABEL_FV, 5), fin_key(FIN_LABEL_AMORTZN, 6)}},
};
// The jump to Amortization is code 4 here but 6 on the input form, so cmpd_compute tests a
// different number for each screen.
constexpr FkeyMenu kCmpdResultMenu = {{fin_key(FIN_LABEL_REPEAT, 1),
                                       {},
                                       {},
                                       fin_key(FIN_LABEL_AMORTZN, 4),
                                       {},
                                       fin_key(FIN_LABEL_GRAPH, 6)}};

// Solves one of the five variables from the others, puts the result in Ans and in the variable's
// own slot, then shows it. Back on the form, the solved variable therefore appears with its new
// value.
int cmpd_compute(int32_t code, FinScreenState& state) {
    // The chain answer ends the form's loop and travels through fin_cmpd_main to its caller. The
    // form closes its menu level first, so the two calculations do not nest when the user goes
    // back and forth.
    if (code == 6) return FIN_CHAIN_AMORT;
    if (code < 1 || code > 5) return FIN_FORM_STAY;
    fin_calc_start();
    FinMem record = fin_record();
    // This relies on five consecutive calculation codes: code 3 becomes FIN_CODE_N + 2.
    const int32_t calc = FIN_CODE_N + code - 1;
    BcdNumber value{};
    const uint16_t error = fin_cmpd_calc(record, calc, value);
    if (!fin_result_ready(error, value)) return FIN_FORM_STAY;
    // The record is read again rather than reusing the copy handed to fin_cmpd_calc, so what is
    // written differs from the stored record in the solved slot alone.
    FinMem stored = fin_record();
    // By now fin_result_ready has cleaned value, so the slot and Ans receive the same number.
    fin_cmpd_slot(stored, calc) = value;
    // When the write fails its error box has already been shown and the result screen is skipped,
    // but Ans keeps the new result.
    if (!fin_record_write(stored)) return FIN_FORM_STAY;
    // The labels 1171 to 1175 are the entry prompts of kCmpdFields: code 5, for example, gives
    // 1175, the prompt of fv.
    const FinResultLine line = fin_line(1171 + code - 1, value);
    const int answer = fin_result_screen(296, &line, 1, kCmpdResultMenu);
    if (answer == 4) return FIN_CHAIN_AMORT;
    if (answer == 6) {
        return show_graph(state, [&] { return fin_cmpd_graph(fin_record(), state); });
    }
    return fin_result_back(answer, state);
}

// Indicator 2 shows the payment-timing picture, begin or end, since that setting belongs to this
// calculation.
constexpr FinForm kCmpdForm = {296, kCmpdFields, 7, 2, kCmpdMenus, 1, cmpd_compute};

// ---- Cash Flow -------------------------------------------------------------------------------

constexpr FinField kCashFields[] = {
    {1176, 0, &FinMem::rate, FIN_FIELD_NUMBER},
    {1177, 0, nullptr, FIN_FIELD_LIST},
};
constexpr int32_t kCashListEdit = 5;
// LIST_CHOOSE has no branch in cash_compute: fin_form_run handles code 6 itself while the cursor
// is on the list line, and on the rate line the code arrives here and is ignored.
constexpr FkeyMenu kCashMenus[] = {
    {{fin_key(FIN_LABEL_NPV, 1), fin_key(FIN_LABEL_IRR, 2), fin_key(FIN_LABEL_PBP, 3),
      fin_key(FIN_LABEL_NFV, 4), fin_key(FIN_LABEL_LIST_EDIT, kCashListEdit),
      fin_key(FIN_LABEL_LIST_CHOOSE, 6)}},
};

// The list key is handled first because its code lies outside the range 1 to 4 of the
// calculations. Those map onto consecutive codes from FIN_CODE_NPV and labels 1178 to 1181, so
// code 2 is FIN_CODE_IRR with label 1179.
int cash_compute(int32_t code, FinScreenState& state) {
    if (code == kCashListEdit) {
        // The cash flows are edited in the statistics list editor; this screen comes back.
        (void)fin_list_editor_open();
        return FIN_FORM_STAY;
    }
    if (code < 1 || code > 4) return FIN_FORM_STAY;
    fin_calc_start();
    const FinMem record = fin_record();
    TvmContext ctx{};
    ctx.mode = FIN_MODE_CASH;
    ctx.code = FIN_CODE_NPV + code - 1;
    BcdNumber value{};
    const uint16_t error = fin_cashflow_calc(record, ctx, value);
    if (!fin_result_ready(error, value)) return FIN_FORM_STAY;
    // IRR alone is written back, into the rate, so the form shows it and a following NPV or NFV
    // starts from it. The other results leave the record untouched.
    if (ctx.code == FIN_CODE_IRR) {
        FinMem stored = fin_record();
        stored.rate = value;
        if (!fin_record_write(stored)) return FIN_FORM_STAY;
    }
    const FinResultLine line = fin_line(1178 + code - 1, value);
    const int answer = fin_result_screen(297, &line, 1, kResultGraphMenu);
    if (answer == 6) {
        return show_graph(state, [&] { return fin_cash_graph(fin_record(), state); });
    }
    return fin_result_back(answer, state);
}

constexpr FinForm kCashForm = {297, kCashFields, 2, 0, kCashMenus, 1, cash_compute};

// ---- Amortization ----------------------------------------------------------------------------

constexpr FinField kAmortFields[] = {
    {1184, 0, &FinMem::pm1, FIN_FIELD_NUMBER}, {1185, 0, &FinMem::pm2, FIN_FIELD_NUMBER},
    {1186, 0, &FinMem::n, FIN_FIELD_NUMBER},   {1187, 0, &FinMem::rate, FIN_FIELD_NUMBER},
    {1188, 0, &FinMem::pv, FIN_FIELD_NUMBER},  {1189, 0, &FinMem::pmt, FIN_FIELD_NUMBER},
    {1190, 0, &FinMem::fv, FIN_FIELD_NUMBER},  {1191, 0, &FinMem::py, FIN_FIELD_PY},
    {1192, 0, &FinMem::cy, FIN_FIELD_CY},
};
constexpr FkeyMenu kAmortMenus[] = {
    {{fin_key(FIN_LABEL_BAL, 1), fin_key(FIN_LABEL_INT, 2), fin_key(FIN_LABEL_PRN, 3),
      fin_key(FIN_LABEL_SUM_INT, 4), fin_key(FIN_LABEL_SUM_PRN, 5), fin_key(FIN_LABEL_CMPD, 6)}},
};
// As on the Compound Interest result screen, the way to the other calculation is code 4 here and 6
// on the input form.
constexpr FkeyMenu kAmortResultMenu = {{fin_key(FIN_LABEL_REPEAT, 1),
                                        {},
                                        {},
                                        fin_key(FIN_LABEL_CMPD, 4),
                                        {},
                                        fin_key(FIN_LABEL_GRAPH, 6)}};
// F1..F5: BAL, INT, PRN, ΣINT, ΣPRN.
constexpr int32_t kAmortCodes[] = {FIN_CODE_BAL, FIN_CODE_INT, FIN_CODE_PRN, FIN_CODE_SUM_INT,
                                   FIN_CODE_SUM_PRN};

// The result goes to Ans and the screen, and no slot of the record is changed.
int amort_compute(int32_t code, FinScreenState& state) {
    if (code == 6) return FIN_CHAIN_CMPD;
    if (code < 1 || code > 5) return FIN_FORM_STAY;
    fin_calc_start();
    const FinMem record = fin_record();
    TvmContext ctx{};
    // The table must keep the order of the F keys, and the labels from 1193 follow the same order:
    // code 4 takes FIN_CODE_SUM_INT and label 1196.
    ctx.code = kAmortCodes[code - 1];
    BcdNumber value{};
    const uint16_t error = fin_amort_calc(nullptr, record, value, ctx);
    if (!fin_result_ready(error, value)) return FIN_FORM_STAY;
    const FinResultLine line = fin_line(1193 + code - 1, value);
    const int answer = fin_result_screen(298, &line, 1, kAmortResultMenu);
    if (answer == 4) return FIN_CHAIN_CMPD;
    if (answer == 6) return show_graph(state, [&] { return fin_amort_graph(state); });
    return fin_result_back(answer, state);
}

// Here the field count comes from the array itself, so adding a field needs no second change.
constexpr FinForm kAmortForm = {
    298, kAmortFields, static_cast<int32_t>(std::size(kAmortFields)), 3, kAmortMenus,
    1,   amort_compute};

}  // namespace

// simple_compute asks for no chain to another calculation, so the form's answer carries nothing
// for the caller.
void fin_simple_main() {
    (void)fin_form_run(kSimpleForm);
}

// Answers FIN_CHAIN_AMORT when the user chose Amortization, or 0 after EXIT or QUIT. Starting the
// other calculation is left to the caller.
int fin_cmpd_main() {
    return fin_form_run(kCmpdForm);
}

void fin_cashflow_main() {
    (void)fin_form_run(kCashForm);
}

int fin_amort_main() {
    return fin_form_run(kAmortForm);
}

// Draws the form once from the stored record with the cursor on the first variable; no keys are
// read and no menu is registered.
void fin_simple_interest_screen(int) {
    fin_form_draw(kSimpleForm, fin_screen_first_state());
}

void fin_cashflow_screen(int) {
    fin_form_draw(kCashForm, fin_screen_first_state());
}

void fin_amortization_title() {
    fin_draw_title(kAmortForm.title);
}
