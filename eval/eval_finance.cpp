// The financial functions of the evaluator (see eval_finance.h).
#include "eval/eval_finance.h"

#include <cstring>

#include "base/busy.h"
#include "base/system_state.h"
#include "eval/eval_core.h"
#include "eval/token_cursor.h"
#include "storage/mcs_items.h"
#include "value/finance/fin_bond.h"
#include "value/finance/fin_calendar.h"
#include "value/finance/fin_cashflow.h"
#include "value/finance/fin_conv.h"
#include "value/finance/fin_num.h"
#include "value/finance/fin_tvm.h"
#include "value/matrix/mat_access.h"
#include "value/value_apply_binary.h"

namespace {

constexpr uint8_t TOKEN_COMMA = 0x2C;
constexpr uint8_t TOKEN_CLOSE = 0x29;

// Trail bytes of the function tokens (lead byte 0xF9).
enum FinToken : uint8_t {
    // The enumerators need to stay in ascending order: dispatch() uses several of them as the
    // upper end of a token range.
    TOKEN_SMPL_SI = 0xA0,
    TOKEN_SMPL_SFV = 0xA1,
    // The trail bytes up to TOKEN_CMPD_FV stand for n, I%, PV, PMT and FV in that order;
    // compound() finds the unknown from the distance to this value, so 0xA5 is 3, PMT.
    TOKEN_CMPD_N = 0xA2,
    TOKEN_CMPD_FV = 0xA6,
    TOKEN_CASH_NPV = 0xA7,
    TOKEN_CASH_IRR = 0xA8,
    TOKEN_CASH_NFV = 0xAA,
    TOKEN_AMT_BAL = 0xAB,
    TOKEN_AMT_SUM_PRN = 0xAF,
    TOKEN_CNVT_EFF = 0xB0,
    TOKEN_CNVT_APR = 0xB1,
    TOKEN_COST = 0xB2,
    TOKEN_SELL = 0xB3,
    TOKEN_MARGIN = 0xB4,
    TOKEN_BOND_PRC = 0xB7,
    TOKEN_BOND_YLD = 0xB8,
    TOKEN_DAYS_PRD = 0xBD,
};

// The largest P/Y, C/Y, PM1 and PM2.
constexpr int32_t kCountBound = 9999;
// The low five bits of SystemState byte 74 are set while a graph or a solver evaluates: the
// Cmpd_ functions then leave "fina_mem" alone.
constexpr uint8_t GRAPH_OR_SOLVER_BITS = 0x1F;
// Each argument is evaluated above the marker of an argument list that its own "," or ")" ends.
constexpr uint32_t ARGUMENT_BARRIER = EVAL_FLAG_GCD_MARK;

bool graph_or_solver_running() {
    return (system_state.graph_eval_mode & GRAPH_OR_SOLVER_BITS) != 0;
}

// The reader of one call's arguments. Every step answers 1, or 0 with the error value in the
// operand (the evaluator's own for a failing argument).
class Args {
  public:
    // Binds references to the caller's operand, cursor and token, so a second Args built on the
    // same three, as the date and period parsers do, continues exactly where the first one
    // stopped.
    Args(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token, EvalContext& context)
        : op_(operand), cursor_(cursor), token_(token), context_(context) {}
    // Frees the block of a list argument on every way out of the call. Copying is deleted because
    // two copies would free the same block.
    ~Args() { value_free(list_); }
    Args(const Args&) = delete;
    Args& operator=(const Args&) = delete;

    int number(BcdNumber& out) {
        CalcValue v{};
        if (!evaluate(v, EVAL_FLAG_SCALAR)) return 0;
        out = value_real_part(v);
        return 1;
    }
    // A list argument, kept until the call ends.
    int list(const CalcValue*& out) {
        // To be called at most once per Args: evaluate() clears list_ before filling it, so a
        // second call would drop the first list's block without freeing it. The pointer handed out
        // is valid as long as this Args lives.
        if (!evaluate(list_, EVAL_FLAG_LIST)) return 0;
        out = &list_;
        return 1;
    }
    // I% checked.
    int rate(BcdNumber& out) { return number(out) && fin_check_rate_arg(out, op_); }
    // An integer argument 1..bound.
    int integer(int32_t bound, int32_t& out) {
        BcdNumber n{};
        if (!number(n)) return 0;
        if (const uint16_t code = fin_integer_arg(n, bound, out); code != 0) return fail(code);
        return 1;
    }
    // Expects the token that ended the previous argument. It then reads the first token of the
    // next argument, because eval_core needs that token loaded before it starts.
    int comma() {
        if (token_[0] != TOKEN_COMMA) return fail(CALC_ERR_SYNTAX);
        tok_next(cursor_, token_);
        return 1;
    }
    // Tests for an optional argument without consuming anything or reporting an error.
    bool at_comma() const { return token_[0] == TOKEN_COMMA; }
    int fail(uint16_t code) { return eval_fail(op_, code); }
    EvalOperand& operand() { return op_; }
    const uint8_t*& cursor() { return cursor_; }
    uint8_t* token() { return token_; }
    EvalContext& context() { return context_; }

  private:
    // Evaluates one argument on the caller's context. Failure is reported in v, not in the
    // operand, so the code is read out before v is cleared and then written to the operand.
    // Clearing v also leaves list_ as a plain zero value for the destructor. A failure that
    // carries no code becomes a Syntax ERROR.
    int evaluate(CalcValue& v, uint32_t kind) {
        v = CalcValue{};
        const uint32_t flags = kind | EVAL_FLAG_TO_DECIMAL | ARGUMENT_BARRIER;
        if (eval_to_value(token_, context_, v, flags, cursor_) != 0) return 1;
        const uint16_t code = value_error_code(v);
        v = CalcValue{};
        return fail(code != 0 ? code : uint16_t{CALC_ERR_SYNTAX});
    }
    EvalOperand& op_;
    const uint8_t*& cursor_;
    uint8_t* token_;
    EvalContext& context_;
    CalcValue list_{};
};

// The value delivered: a number, or a list.
struct Result {
    CalcValue value{};
    void number(const BcdNumber& n) {
        // Clears the whole value first, so the bytes behind the number are zero and not left from
        // earlier content.
        value = CalcValue{};
        std::memcpy(value.bytes, n.bytes, sizeof n.bytes);
    }
};

// The calculation's answer: 1 with the number, or 0 with its error value.
int deliver(Args& args, Result& result, uint16_t code, const BcdNumber& value) {
    if (code != 0) return args.fail(code);
    if (fnum_is_error(value)) return args.fail(fnum_code(value));
    result.number(value);
    return 1;
}

int simple(Args& args, uint8_t b, Result& result) {
    FinMem r = fin_mem_defaults();
    if (!args.number(r.n) || !args.comma() || !args.rate(r.rate) || !args.comma() ||
        !args.number(r.pv)) {
        return 0;
    }
    BcdNumber out{};
    const uint16_t code = b == TOKEN_SMPL_SI ? fin_simple_si(r, out) : fin_simple_sfv(r, out);
    return deliver(args, result, code, out);
}

// Takes the four known quantities in the order n, I%, PV, PMT, FV with the unknown left out, then
// optional P/Y and C/Y. For token 0xA4 unknown is 2, so the arguments are n, I%, PMT, FV and the
// answer is PV.
int compound(Args& args, uint8_t b, Result& result) {
    const bool keep_memory = !graph_or_solver_running();
    FinMem r = fin_mem_defaults();
    if (keep_memory) {
        if (const int code = fin_mem_init(); code != 0) return args.fail(static_cast<uint16_t>(code));
        (void)fin_mem_read(r);  // made just above; a failed read leaves the defaults
    }
    const int unknown = b - TOKEN_CMPD_N;  // 0 n, 1 I%, 2 PV, 3 PMT, 4 FV
    BcdNumber* const slots[5] = {&r.n, &r.rate, &r.pv, &r.pmt, &r.fv};
    int taken = 0;
    for (int k = 0; k < 5; ++k) {
        if (k == unknown) continue;
        const int ok = k == 1 ? args.rate(*slots[k]) : args.number(*slots[k]);
        if (!ok) return 0;
        // Only the first three arguments must be followed by a comma. The one after the fourth is
        // optional and belongs to fin_parse_periods_tail.
        if (++taken < 4 && !args.comma()) return 0;
    }
    if (!fin_parse_periods_tail(r, args.operand(), args.cursor(), args.token(), args.context())) {
        return 0;
    }
    // Relies on the FIN_CODE_ values of the five quantities being consecutive and in the same
    // order as slots.
    const int32_t code = FIN_CODE_N + unknown;
    BcdNumber out{};
    const uint16_t error = fin_cmpd_calc(r, code, out);
    // The solved value joins the four arguments in the record before it is stored. An argument
    // that fails returns earlier, so it does not reach this write.
    if (error == 0 && keep_memory) {
        fin_cmpd_slot(r, code) = out;
        if (!mcs_write_ok(fin_mem_write(r))) return args.fail(CALC_ERR_MEMORY);
    }
    return deliver(args, result, error, out);
}

int cash(Args& args, uint8_t b, Result& result) {
    FinMem r = fin_mem_defaults();
    // IRR solves for the rate and so takes the list alone; the other cash functions read I% first.
    if (b != TOKEN_CASH_IRR && (!args.rate(r.rate) || !args.comma())) return 0;
    TvmContext ctx{};
    if (!args.list(ctx.flows)) return 0;
    r.list_number = -1;
    ctx.mode = FIN_MODE_CASH;
    // Needs the codes from FIN_CODE_NPV on to run in token order: 0xA7 gives offset 0 and 0xAA
    // gives 3.
    ctx.code = FIN_CODE_NPV + (b - TOKEN_CASH_NPV);
    BcdNumber out{};
    const uint16_t code = fin_cashflow_calc(r, ctx, out);
    return deliver(args, result, code, out);
}

int amortization(Args& args, uint8_t b, Result& result) {
    // Indexed by the distance from TOKEN_AMT_BAL, so the entries follow the tokens 0xAB to 0xAF;
    // 0xAE picks FIN_CODE_SUM_INT.
    static constexpr int32_t kCodes[] = {FIN_CODE_BAL, FIN_CODE_INT, FIN_CODE_PRN,
                                         FIN_CODE_SUM_INT, FIN_CODE_SUM_PRN};
    FinMem r = fin_mem_defaults();
    int32_t pm1 = 0, pm2 = 0;
    // PM1 and PM2 are checked as integers 1 to 9999 here and turned back into decimal numbers for
    // the record below.
    if (!args.integer(kCountBound, pm1) || !args.comma() || !args.integer(kCountBound, pm2) ||
        !args.comma() || !args.rate(r.rate) || !args.comma() || !args.number(r.pv) ||
        !args.comma() || !args.number(r.pmt)) {
        return 0;
    }
    r.pm1 = gnum_int(pm1);
    r.pm2 = gnum_int(pm2);
    if (!fin_parse_periods_tail(r, args.operand(), args.cursor(), args.token(), args.context())) {
        return 0;
    }
    TvmContext ctx{};
    ctx.code = kCodes[b - TOKEN_AMT_BAL];
    BcdNumber out{};
    const uint16_t code = fin_amort_calc(nullptr, r, out, ctx);
    return deliver(args, result, code, out);
}

int conversion(Args& args, uint8_t b, Result& result) {
    FinMem r = fin_mem_defaults();
    if (!args.number(r.n) || !args.comma() || !args.rate(r.rate)) return 0;
    BcdNumber out{};
    const uint16_t code = b == TOKEN_CNVT_EFF ? fin_conv_eff(r, out) : fin_conv_apr(r, out);
    return deliver(args, result, code, out);
}

int cost_sell_margin(Args& args, uint8_t b, Result& result) {
    FinMem r = fin_mem_defaults();
    BcdNumber* const slots[3] = {&r.cst, &r.sel, &r.mrg};
    // Same scheme as compound() with three quantities: for TOKEN_SELL unknown is 1, so the
    // arguments are cost and margin.
    const int unknown = b - TOKEN_COST;
    int taken = 0;
    for (int k = 0; k < 3; ++k) {
        if (k == unknown) continue;
        if (!args.number(*slots[k])) return 0;
        if (++taken < 2 && !args.comma()) return 0;
    }
    BcdNumber out{};
    const uint16_t code = b == TOKEN_COST   ? fin_cost_from_sell(r, out)
                          : b == TOKEN_SELL ? fin_sell_from_cost(r, out)
                                            : fin_margin_from_cost_sell(r, out);
    return deliver(args, result, code, out);
}

// Two dates into the record's d1 and d2.
int dates(Args& args, FinMem& r, int kind1, int kind2) {
    int32_t day = 0, year = 0, month = 0;
    // The parser's outputs come in the order day, year, month, although the text gives month, day,
    // year. All three are int32_t references, so a swapped pair would compile unnoticed.
    if (!fin_parse_date_arg(day, year, month, kind1, args.operand(), args.cursor(), args.token(),
                            args.context()) ||
        !args.comma()) {
        return 0;
    }
    r.d1_day = static_cast<int16_t>(day);
    r.d1_month = static_cast<int16_t>(month);
    r.d1_year = static_cast<int16_t>(year);
    if (!fin_parse_date_arg(day, year, month, kind2, args.operand(), args.cursor(), args.token(),
                            args.context())) {
        return 0;
    }
    r.d2_day = static_cast<int16_t>(day);
    r.d2_month = static_cast<int16_t>(month);
    r.d2_year = static_cast<int16_t>(year);
    return 1;
}

int days(Args& args, Result& result) {
    FinMem r = fin_mem_defaults();
    if (!dates(args, r, FIN_DATE_ANY, FIN_DATE_ANY)) return 0;
    // fin_days_between returns no separate code, hence the 0; an error encoded in its number is
    // still caught by deliver().
    return deliver(args, result, 0, fin_days_between(fin_record_d1(r), fin_record_d2(r)));
}

int bond(Args& args, uint8_t b, Result& result) {
    FinMem r = fin_mem_defaults();
    if (!dates(args, r, FIN_DATE_BOND_START, FIN_DATE_BOND_END)) return 0;
    r.periods = system_state.periods;
    // The last argument is the counterpart of the unknown: the price function reads the yield, the
    // yield function reads the price.
    BcdNumber& last = b == TOKEN_BOND_PRC ? r.yld : r.prc;
    if (!args.comma() || !args.number(r.rdv) || !args.comma() || !args.number(r.cpn) ||
        !args.comma() || !args.number(last)) {
        return 0;
    }
    if (b == TOKEN_BOND_YLD) {
        BcdNumber yld{};
        const uint16_t code = fin_bond_yield(r, yld);
        return deliver(args, result, code, yld);
    }
    BcdNumber values[3] = {};  // PRC, INT, CST
    const uint16_t code = fin_bond_price(values[2], r, values[0], values[1]);
    if (code != 0) return args.fail(code);
    // Checked before the block is allocated, so an error number cannot end up as a list element
    // and there is nothing to free on this way out.
    for (const BcdNumber& v : values) {
        if (fnum_is_error(v)) return args.fail(fnum_code(v));
    }
    const McsHandle handle = mat_block_new(3, false);
    if (handle == MCS_HANDLE_NONE) return args.fail(CALC_ERR_MEMORY);
    // From here result.value owns the block, so a failure below has to free it.
    mat_make_list(result.value, false, handle, 3);
    MatBlock block{};
    if (!mat_open(result.value, block)) {
        value_free(result.value);
        return args.fail(CALC_ERR_MEMORY);
    }
    for (size_t k = 0; k < 3; ++k) *mat_real_slot(block, k) = values[k];
    return 1;
}

// Each test relies on the ones above having taken the lower tokens. Gaps such as 0xB5 fall through
// to the Syntax ERROR, but a byte below 0xA0 would land in simple(), so callers must pass only
// tokens from 0xA0 up.
int dispatch(Args& args, uint8_t b, Result& result) {
    if (b <= TOKEN_SMPL_SFV) return simple(args, b, result);
    if (b <= TOKEN_CMPD_FV) return compound(args, b, result);
    if (b <= TOKEN_CASH_NFV) return cash(args, b, result);
    if (b <= TOKEN_AMT_SUM_PRN) return amortization(args, b, result);
    if (b <= TOKEN_CNVT_APR) return conversion(args, b, result);
    if (b <= TOKEN_MARGIN) return cost_sell_margin(args, b, result);
    if (b == TOKEN_BOND_PRC || b == TOKEN_BOND_YLD) return bond(args, b, result);
    if (b == TOKEN_DAYS_PRD) return days(args, result);
    return args.fail(CALC_ERR_SYNTAX);
}

}  // namespace

int fin_check_rate_arg(const BcdNumber& rate, EvalOperand& operand) {
    const BcdNumber lowest = gnum_int(-100);
    if (number_compare_op(rate, lowest, NUMOP_GE) != RELATION_FALSE) {
        return eval_fail(operand, CALC_ERR_DOMAIN);
    }
    return 1;
}

// Answers 0 or an error code, and leaves out untouched on error. With bound 9999, 12.5 gives
// CALC_ERR_NOT_INTEGER, while 0 and 10000 give CALC_ERR_DOMAIN.
uint16_t fin_integer_arg(const BcdNumber& value, int32_t bound, int32_t& out) {
    if (fnum_is_error(value)) return fnum_code(value);
    if (!fnum_is_integer(value)) return CALC_ERR_NOT_INTEGER;
    int32_t n = 0;
    if (fnum_to_int32(value, n) != 0 || n < 1 || n > bound) return CALC_ERR_DOMAIN;
    out = n;
    return 0;
}

// On failure the slot holds the error as a number, from which fin_parse_periods_tail takes the
// code back.
int fin_arg_cy(const BcdNumber& value, BcdNumber& slot) {
    int32_t n = 0;
    if (const uint16_t code = fin_integer_arg(value, kCountBound, n); code != 0) {
        slot = gnum_error(code);
        return 0;
    }
    slot = gnum_int(n);
    return 1;
}

int fin_parse_periods_tail(FinMem& record, EvalOperand& operand, const uint8_t*& cursor,
                           uint8_t* token, EvalContext& context) {
    // Both are reset even when the record came from memory, so stored P/Y and C/Y do not carry
    // over. The first optional argument sets P/Y and the second C/Y: with a single 4, P/Y is 4 and
    // C/Y stays 12.
    record.py = gnum_int(12);
    record.cy = gnum_int(12);
    Args args(operand, cursor, token, context);
    for (BcdNumber* slot : {&record.py, &record.cy}) {
        if (!args.at_comma()) break;
        tok_next(cursor, token);
        BcdNumber value{};
        if (!args.number(value)) return 0;
        if (!fin_arg_cy(value, *slot)) return args.fail(fnum_code(*slot));
    }
    return 1;
}

int fin_parse_date_arg(int32_t& day, int32_t& year, int32_t& month, int kind, EvalOperand& operand,
                       const uint8_t*& cursor, uint8_t* token, EvalContext& context) {
    Args args(operand, cursor, token, context);
    int32_t m = 0, d = 0, y = 0;
    if (!args.integer(12, m) || !args.comma() || !args.integer(31, d)) return 0;
    int32_t length = 31;
    fin_month_length(m, length);
    // The year is not known yet, so 29 February passes here and is settled after the year is read:
    // 2024 is accepted, 2023 is a domain error.
    if ((m == 2 && d >= 30) || (m != 2 && d > length)) return args.fail(CALC_ERR_DOMAIN);
    if (!args.comma() || !args.integer(FIN_LAST_YEAR, y)) return 0;
    // Dividing by 4 alone is a correct leap-year test only while the accepted years include
    // neither 1900 nor 2100.
    if (y < FIN_FIRST_YEAR || (m == 2 && d == 29 && y % 4 != 0)) return args.fail(CALC_ERR_DOMAIN);
    if (kind != FIN_DATE_ANY) {
        const bool outside = y < 1902 || y > 2097;
        // A bond may not start on the last day of the range nor end on the first, since no day
        // within the range would be left after or before it.
        const bool excluded = kind == FIN_DATE_BOND_START ? (y == 2097 && m == 12 && d == 31)
                                                           : (y == 1902 && m == 1 && d == 1);
        if (outside || excluded) return args.fail(CALC_ERR_DOMAIN);
    }
    // Written only after every check has passed, so a failure leaves the caller's variables as
    // they were.
    day = d;
    year = y;
    month = m;
    return 1;
}

int eval_fin_operand(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                     EvalContext& context) {
    // These functions yield no derivatives, so an operand with tag 1 or 2 is refused before any
    // argument is read.
    if (operand.tag != EVAL_TAG_PLAIN) return eval_fail(operand, CALC_ERR_SYNTAX);
    return fin_eval_function(operand, cursor, token, context);
}

int fin_eval_function(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                      EvalContext& context) {
    // Set before the arguments are read, so they are evaluated with exact_results at 0 as well.
    const SetupOverride exact_off(&SystemState::exact_results, 0);
    busy_show_first_frame();
    (void)busy_arm_break();
    // Saved first because tok_next overwrites token with the first token of the first argument.
    const uint8_t b = token[1];
    tok_next(cursor, token);
    Result result;
    int ok = 0;
    {
        // The inner scope ends the life of args, and with it the list argument, before the result
        // is copied. The result's own block is separate and is not affected.
        Args args(operand, cursor, token, context);
        ok = dispatch(args, b, result);
    }
    // The operand already holds the error value, so it must not be overwritten with the empty
    // result.
    if (ok == 0) return 0;
    // The closing bracket is optional; any other token stays in token for the caller.
    if (token[0] == TOKEN_CLOSE) tok_next(cursor, token);
    // A bitwise copy that hands a list's block over to the operand; Result has no destructor, so
    // the block is not freed here.
    std::memcpy(operand.slot, result.value.bytes, sizeof result.value.bytes);
    return value_kind(result.value) == VALUE_KIND_ERROR ? 0 : 1;
}
