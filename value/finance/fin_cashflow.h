// Cash flows and amortization. Cash flows discount a list of flows (element 1 at time 0,
// element k at the end of period k - 1): net present value, internal rate of return, payback
// period and net future value. Amortization follows a loan payment by payment: the balance
// after a payment, the interest and principal of one payment, and their sums over a range of
// payments. Both work on the TvmContext of fin_tvm.h with the same rules for powers and signs.
//
// The flows come from List n of the current list file (the record's list number 1..26) or, when
// the context holds a list value (the evaluator's Cash_ functions), from its elements. Results
// are stored numbers; failures leave an error value in out and answer its code. Long passes
// advance the busy indicator and end with Break (1) when AC/ON asks while break checking is on.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "number/number_forms.h"
#include "storage/fin_mem.h"
#include "value/finance/fin_tvm.h"

// NPV, IRR, PBP or NFV by ctx.code (31..34). The context's mode must be FIN_MODE_CASH and its
// flows set (or null for the record's list). 0, or 16 (I% of -100 or below, not for IRR), 77 (no
// flows, an unreadable flow), 25 (a complex flow), 69 (a failing discount, no payback, no sign
// change, an IRR of -100 % or below: out then holds 75), 75 (an IRR below -50 %), 29 (no
// convergence), 1 (Break).
[[nodiscard]] uint16_t fin_cashflow_calc(const FinMem& record, TvmContext& ctx, BcdNumber& out);

// The flows of the record's list (the cash-flow graph reads them): their count (0 for a list
// without elements) and flow k from 1: 0, 77 (unreadable) or 25 (complex).
int32_t fin_cash_flow_count(const FinMem& record);
[[nodiscard]] uint16_t fin_cash_flow_read(const FinMem& record, int32_t k, BcdNumber& out);

// Where the amortization graph puts the interest of each payment: called for payments 1..last
// with the interest as the graph shows it; answers 0 or an error code that ends the pass.
struct FinAmortPlotter {
    int (*plot)(void* user, int32_t payment, const BcdNumber& interest);
    void* user;
};

// BAL, INT, PRN, ΣINT, ΣPRN by ctx.code (43, 42, 41, 45, 44), the graph pass (46, which calls
// the plotter for payments 1..Int(n)) or a trace step (47, up to ctx.last_payment, continuing
// from ctx.current_payment when that lies below it). The context is cleared by the caller
// except for the code (and the target of a trace). 0, or 16 (PM1 or PM2 outside 1..9999, the
// last payment out of range), 64 (a last payment with a fraction), 76 (ΣINT or ΣPRN with PM1 >=
// PM2), 1 (Break), the plotter's code, or the code of an error value in the result.
[[nodiscard]] uint16_t fin_amort_calc(const FinAmortPlotter* plotter, const FinMem& record,
                                      BcdNumber& out, TvmContext& ctx);
// The start of a pass: the last payment, its checks, the balance PV and the sums 0.
[[nodiscard]] uint16_t fin_amort_init(const FinMem& record, TvmContext& ctx);
// The interest and the principal of the next payment (ctx.current_payment + 1), added into the
// fields the code keeps; the principal also moves the balance.
void fin_amort_interest(TvmContext& ctx);
void fin_amort_principal(TvmContext& ctx);
