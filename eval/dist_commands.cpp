// The distribution commands: argument parsing per family, the element-wise runs of the entries
// over list arguments, and the hand-over to the STAT result store.
#include "eval/dist_commands.h"

#include <cstring>

#include "base/busy.h"
#include "base/system_state.h"
#include "eval/eval_core.h"
#include "eval/eval_literals.h"
#include "eval/stat_dist_stores.h"
#include "eval/token_cursor.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "statlib/dist_entries.h"
#include "storage/list_items.h"
#include "storage/stat_results.h"
#include "storage/stat_temps.h"
#include "value/dist/dist_records.h"
#include "value/matrix/mat_access.h"
#include "value/value_apply_binary.h"

namespace {

// What an argument of a distribution command may be. Each evaluates a real value with exact
// forms turned into decimals; a complex number gives 67, a matrix 62.
enum DistArgKind : int {
    DIST_ARG_NUMBER = 0,          // a list gives 62
    DIST_ARG_NUMBER_OR_LIST = 1,  // a list with complex elements gives 25
    DIST_ARG_ANY = 2,             // no checks of the kind (counting the arguments)
};

// The flags of each kind of distribution-command argument: a real value made plain decimal,
// with or without lists, or any value unchecked. Each is evaluated above the marker of an
// argument list that its own "," or ")" ends (the one GCD( reads its arguments with; unlike
// the integral's marker it may nest inside any other function).
constexpr uint32_t ARGUMENT_BARRIER = EVAL_FLAG_GCD_MARK;

int evaluate_dist_argument(uint8_t* token, EvalContext& context, CalcValue& out, DistArgKind kind,
                           const uint8_t*& cursor) {
    uint32_t flags = EVAL_FLAGS_ANY_RESULT;
    if (kind == DIST_ARG_NUMBER) flags = EVAL_FLAG_SCALAR | EVAL_FLAG_TO_DECIMAL;
    if (kind == DIST_ARG_NUMBER_OR_LIST) {
        flags = EVAL_FLAG_SCALAR | EVAL_FLAG_LIST | EVAL_FLAG_TO_DECIMAL;
    }
    return eval_to_value(token, context, out, flags | ARGUMENT_BARRIER, cursor);
}

// Tokens of the argument text.
constexpr uint8_t TOKEN_QUOTE = 0x22;
constexpr uint8_t TOKEN_CLOSE = 0x29;
constexpr uint8_t TOKEN_COMMA = 0x2C;
constexpr uint8_t TOKEN_NEGATE = 0x87;
constexpr uint8_t TOKEN_MINUS = 0x99;

// Trail bytes of the command tokens.
enum DistToken : uint8_t {
    TOKEN_NORM_PD = 0x80,
    TOKEN_NORM_CD = 0x81,
    TOKEN_INV_NORM = 0x82,
    TOKEN_T_PD = 0x83,
    TOKEN_T_CD = 0x84,
    TOKEN_CHI_PD = 0x86,
    TOKEN_CHI_CD = 0x87,
    TOKEN_F_PD = 0x89,
    TOKEN_F_CD = 0x8A,
    TOKEN_BINOMIAL_PD = 0x8C,
    TOKEN_BINOMIAL_CD = 0x8D,
    TOKEN_POISSON_CD = 0x90,
    TOKEN_GEO_CD = 0x93,
    TOKEN_HYPERGEO_CD = 0x96,
};

// The largest n of the range list {0, .., n}: its 999 elements are a full list.
constexpr int32_t RANGE_LIST_MAX = 998;
// The low five bits of SystemState byte 74 are set while a graph or a solver evaluates.
constexpr uint8_t GRAPH_OR_SOLVER_BITS = 0x1F;

bool graph_or_solver_running() {
    return (system_state.graph_eval_mode & GRAPH_OR_SOLVER_BITS) != 0;
}

bool is_list(const CalcValue& v) {
    return value_kind(v) == VALUE_KIND_LIST;
}

uint16_t list_count(const CalcValue& v) {
    return value_ref(v).count;
}

// The common frame of the command routines: the argument reader over the evaluator's hooks,
// the values it holds (released at the end), and the delivery of the value.
class CommandFrame {
  public:
    CommandFrame(EvalOperand& out, const uint8_t*& cursor, uint8_t* token, EvalContext& context)
        : out_(out), cursor_(cursor), token_(token), context_(context) {}

    // The trail byte of the command; fetches the first token of the first argument. The busy
    // indicator shows from the start of the calculation, and AC/ON can break it off.
    uint8_t start() {
        const uint8_t b = token_[1];
        busy_show_first_frame();
        busy_arm_break();
        if (token_[0] != 0) next();
        return b;
    }

    void next() { tok_next(cursor_, token_); }

    // Evaluates one argument of the kind into v (held for release). 0 or the error code.
    uint16_t arg(DistArgKind kind, CalcValue& v) {
        v = CalcValue{};
        if (evaluate_dist_argument(token_, context_, v, kind, cursor_) == 0) {
            const uint16_t code = value_error_code(v);
            return code != 0 ? code : uint16_t{CALC_ERR_SYNTAX};
        }
        hold(v);
        return CALC_OK;
    }

    // A scalar argument straight into a record field.
    uint16_t number(BcdNumber& field) {
        CalcValue v{};
        const uint16_t code = arg(DIST_ARG_NUMBER, v);
        if (code == 0) field = value_real_part(v);
        return code;
    }

    // Steps over a "," in the buffer: true; false when none is there.
    bool more() {
        if (token_[0] != TOKEN_COMMA) return false;
        next();
        return true;
    }

    // A "," that must follow: 0, or Syntax ERROR.
    uint16_t need_comma() { return more() ? CALC_OK : CALC_ERR_SYNTAX; }

    // After the last argument: a further "," is one argument too many; a ")" is consumed.
    uint16_t close() {
        if (token_[0] == TOKEN_COMMA) return CALC_ERR_SYNTAX;
        if (token_[0] == TOKEN_CLOSE) next();
        return CALC_OK;
    }

    // Moves the cursor back to the nearest "," before it, where the error is shown.
    void back_to_comma() {
        for (int guard = 0; guard < 4096 && token_[0] != 0; ++guard) {
            tok_back(cursor_, token_);
            if (token_[0] == TOKEN_COMMA) return;
        }
    }

    // Counts the arguments from the first one by evaluating each without checks; the text is
    // then read again from the start. 0 with count, or the error of an argument.
    uint16_t count_arguments(int& count) {
        const uint8_t* const saved_cursor = cursor_;
        uint8_t saved_token[4];
        std::memcpy(saved_token, token_, 3);
        count = 0;
        uint16_t code = CALC_OK;
        for (;;) {
            CalcValue v{};
            if (evaluate_dist_argument(token_, context_, v, DIST_ARG_ANY, cursor_) == 0) {
                code = value_error_code(v);
                if (code == 0) code = CALC_ERR_SYNTAX;
                break;
            }
            value_free(v);
            ++count;
            if (!more()) break;
        }
        cursor_ = saved_cursor;
        std::memcpy(token_, saved_token, 3);
        return code;
    }

    // Keeps a temporary list of the routine, released by finish.
    void hold(const CalcValue& v) {
        if (held_count_ < HELD_MAX) held_[held_count_++] = v;
    }

    // Releases the held values and delivers the result, or the error value of code.
    int finish(uint16_t code, const CalcValue& result) {
        for (int i = 0; i < held_count_; ++i) value_free(held_[i]);
        CalcValue value = result;
        if (code != 0) {
            value = CalcValue{};
            value_set_error(value, code);
        }
        std::memcpy(out_.slot, value.bytes, sizeof value.bytes);
        return value_kind(value) == VALUE_KIND_ERROR ? 0 : 1;
    }

  private:
    static constexpr int HELD_MAX = 8;
    EvalOperand& out_;
    const uint8_t*& cursor_;
    uint8_t* token_;
    EvalContext& context_;
    CalcValue held_[HELD_MAX] = {};
    int held_count_ = 0;
};

// The frame's entry and exit around a family's parser: parse(frame, b, result) answers 0 or an
// error code and leaves the delivered value in result.
template <typename Parse>
int run_command(EvalOperand& out, const uint8_t*& cursor, uint8_t* token, EvalContext& context,
                Parse parse) {
    CommandFrame frame(out, cursor, token, context);
    const uint8_t b = frame.start();
    CalcValue result{};
    const uint16_t code = parse(frame, b, result);
    return frame.finish(code, result);
}

// The value of an apply: 0, or its error code (the value then holds the error).
uint16_t applied(int ok, const CalcValue& value) {
    if (ok != 0) return CALC_OK;
    const uint16_t code = value_error_code(value);
    return code != 0 ? code : uint16_t{CALC_ERR_MATH};
}

int32_t current_angle_unit() {
    return system_state.angle_unit;
}

// Runs the entry on the record after the elements were copied in; the result field, or the
// entry's code.
uint16_t run_entry(uint8_t b, void* record) {
    return dist_entry_table[b - DIST_TOKEN_FIRST](0, record);
}

// The STAT store after a run, unless a graph or a solver evaluates.
uint16_t store_results(uint8_t b, void* record) {
    if (graph_or_solver_running()) return CALC_OK;
    return stat_dist_store(b - DIST_TOKEN_FIRST, 0, record, 0);
}

// The statistics temporaries go before each calculation, unless a graph or a solver evaluates.
void delete_temporaries() {
    if (graph_or_solver_running()) return;
    item_stat_temp_delete();
    sgraph_result_temps_delete();
}

// The element-wise run behind both applies: first decides; second may be null (unary).
int apply(const CalcValue& first, const CalcValue* second, CalcValue& out, uint8_t b, void* record,
          BcdNumber* element1, BcdNumber* element2, const BcdNumber* result) {
    delete_temporaries();
    out = CalcValue{};
    if (!is_list(first)) {
        if (const uint16_t code = run_entry(b, record)) return mat_fail(out, code);
        out = number_value_of(*result);
    } else {
        const uint16_t n = list_count(first);
        MatBlock a, c, d;
        if (!mat_open(first, a) || (second != nullptr && !mat_open(*second, c))) {
            return mat_fail(out, CALC_ERR_MEMORY);
        }
        CalcValue list{};
        if (!mat_new(n, 1, false, list, d)) return mat_fail(out, CALC_ERR_MEMORY);
        mat_make_list(list, false, d.handle, n);
        for (uint16_t i = 0; i < n; ++i) {
            uint16_t code = busy_tick_check_break() != 0 ? CALC_ERR_BREAK : CALC_OK;
            if (code == 0) {
                *element1 = *mat_real_slot(a, i);
                if (second != nullptr) *element2 = *mat_real_slot(c, i);
                code = run_entry(b, record);
            }
            if (code != 0) {
                value_free(list);
                return mat_fail(out, code);
            }
            *mat_real_slot(d, i) = *result;
        }
        out = list;
    }
    if (const uint16_t code = store_results(b, record)) {
        value_free(out);
        out = CalcValue{};
        return mat_fail(out, code);
    }
    return 1;
}

// --- Argument forms shared by the families --------------------------------------------------

// One driving argument (list allowed) and its count of scalar parameters after it.
uint16_t driven(CommandFrame& f, CalcValue& x, std::initializer_list<BcdNumber*> parameters) {
    if (const uint16_t code = f.arg(DIST_ARG_NUMBER_OR_LIST, x)) return code;
    for (BcdNumber* p : parameters) {
        if (const uint16_t code = f.need_comma()) return code;
        if (const uint16_t code = f.number(*p)) return code;
    }
    return f.close();
}

// Two bounds (lists allowed, paired) and the scalar parameters after them.
uint16_t bounded(CommandFrame& f, CalcValue& lower, CalcValue& upper,
                 std::initializer_list<BcdNumber*> parameters) {
    if (const uint16_t code = f.arg(DIST_ARG_NUMBER_OR_LIST, lower)) return code;
    if (const uint16_t code = f.need_comma()) return code;
    if (const uint16_t code = f.arg(DIST_ARG_NUMBER_OR_LIST, upper)) return code;
    uint16_t code = 0;
    if (dist_check_list_pair(upper, lower, code) != 0) return code;
    for (BcdNumber* p : parameters) {
        if (const uint16_t c = f.need_comma()) return c;
        if (const uint16_t c = f.number(*p)) return c;
    }
    return f.close();
}

// The scalar elements of driving values go to their fields before a run; a list's elements
// are copied per run.
void place(const CalcValue& v, BcdNumber& field) {
    if (!is_list(v)) field = value_real_part(v);
}

// The three calculations of a continuous family with one degree-of-freedom field (t, chi).
template <typename Record>
uint16_t continuous_command(CommandFrame& f, uint8_t b, CalcValue& result, Record& r,
                            std::initializer_list<BcdNumber*> parameters, uint8_t pd, uint8_t cd,
                            BcdNumber& pd_result, BcdNumber& cd_result, BcdNumber& inv_result) {
    CalcValue x{}, y{};
    if (b == pd || b == cd + 1) {
        if (const uint16_t code = driven(f, x, parameters)) return code;
        BcdNumber& field = b == pd ? r.x : r.area;
        place(x, field);
        return applied(
            dist_apply_unary(x, result, b, &r, &field, b == pd ? &pd_result : &inv_result), result);
    }
    if (const uint16_t code = bounded(f, x, y, parameters)) return code;
    place(x, r.lower);
    place(y, r.upper);
    return applied(dist_apply_binary(x, y, result, b, &r, &r.lower, &r.upper, &cd_result), result);
}

// The full form of a discrete cumulative command (lower, upper, parameters): the pairing of
// the bounds and their order before the parameters.
uint16_t discrete_full_bounds(CommandFrame& f, CalcValue& lower, CalcValue& upper,
                              bool step_back_for_order) {
    if (const uint16_t code = f.arg(DIST_ARG_NUMBER_OR_LIST, lower)) return code;
    if (const uint16_t code = f.need_comma()) return code;
    if (const uint16_t code = f.arg(DIST_ARG_NUMBER_OR_LIST, upper)) return code;
    if (is_list(lower) != is_list(upper)) {
        f.back_to_comma();
        return CALC_ERR_INVALID_TYPE;
    }
    if (is_list(lower)) {
        if (list_count(lower) != list_count(upper)) {
            f.back_to_comma();
            return CALC_ERR_DIMENSION;
        }
        return CALC_OK;
    }
    if (number_compare_op(value_real_part(lower), value_real_part(upper), NUMOP_LT) ==
        RELATION_TRUE) {
        if (step_back_for_order) f.back_to_comma();
        return CALC_ERR_WRONG_ARGUMENT_SIZE;
    }
    return CALC_OK;
}

// The full cumulative form of a discrete family (lower, upper, parameters).
template <typename Record>
uint16_t discrete_full(CommandFrame& f, uint8_t b, CalcValue& result, Record& r,
                       std::initializer_list<BcdNumber*> params, bool step_back_for_order) {
    CalcValue lower{}, upper{};
    if (const uint16_t code = discrete_full_bounds(f, lower, upper, step_back_for_order)) {
        return code;
    }
    for (BcdNumber* p : params) {
        if (const uint16_t code = f.need_comma()) return code;
        if (const uint16_t code = f.number(*p)) return code;
    }
    if (const uint16_t code = f.close()) return code;
    place(lower, r.lower);
    place(upper, r.x);
    return applied(dist_apply_binary(lower, upper, result, b, &r, &r.lower, &r.x, &r.result),
                   result);
}

// The forms with one driving argument: the point (PD), the range from 0 (CD: a list of points
// gets a list of zero lower bounds) and the inverse (area).
template <typename Record>
uint16_t discrete_short(CommandFrame& f, uint8_t b, CalcValue& result, Record& r, uint8_t pd,
                        uint8_t cd, std::initializer_list<BcdNumber*> params) {
    CalcValue x{}, lower{};
    if (const uint16_t code = driven(f, x, params)) return code;
    if (b == pd) {
        place(x, r.x);
        return applied(dist_apply_unary(x, result, b, &r, &r.x, &r.result), result);
    }
    if (b != cd) {
        place(x, r.area);
        return applied(dist_apply_unary(x, result, b, &r, &r.area, &r.result), result);
    }
    place(x, r.x);
    if (is_list(x)) {
        uint16_t code = 0;
        if (dist_make_zero_list(code, lower, x) == 0) return code;
        f.hold(lower);
    } else {
        lower = number_value_of(r.lower);
    }
    return applied(dist_apply_binary(lower, x, result, b, &r, &r.lower, &r.x, &r.result), result);
}

// A discrete family whose cumulative command has full arguments (lower, upper and the
// parameters): counted first, then read in the form the count names.
template <typename Record>
uint16_t discrete_command(CommandFrame& f, uint8_t b, CalcValue& result, Record& r, uint8_t pd,
                          uint8_t cd, int full, std::initializer_list<BcdNumber*> params) {
    if (b == cd) {
        int count = 0;
        if (const uint16_t code = f.count_arguments(count)) return code;
        if (count > full) return CALC_ERR_SYNTAX;
        if (count == full) return discrete_full(f, b, result, r, params, true);
    }
    return discrete_short(f, b, result, r, pd, cd, params);
}

// BinomialPD( and BinomialCD( with the two arguments n, p: the probabilities of every count
// 0..n. Otherwise BinomialPD(x, n, p).
uint16_t binomial_point_or_range(CommandFrame& f, uint8_t b, CalcValue& result,
                                 BinomialDistRecord& r) {
    CalcValue first{}, second{};
    if (const uint16_t code = f.arg(DIST_ARG_NUMBER_OR_LIST, first)) return code;
    if (const uint16_t code = f.need_comma()) return code;
    if (const uint16_t code = f.arg(DIST_ARG_NUMBER, second)) return code;
    if (b == TOKEN_BINOMIAL_PD && f.more()) {
        r.numtrial = value_real_part(second);
        if (const uint16_t code = f.number(r.p)) return code;
        if (const uint16_t code = f.close()) return code;
        place(first, r.x);
        return applied(dist_apply_unary(first, result, b, &r, &r.x, &r.result), result);
    }
    if (const uint16_t code = f.close()) return code;
    if (is_list(first)) return CALC_ERR_INVALID_TYPE;
    r.numtrial = value_real_part(first);
    r.p = value_real_part(second);
    CalcValue range{};
    uint16_t code = 0;
    if (dist_make_range_list(range, first, code) == 0) return code;
    f.hold(range);
    return applied(dist_apply_unary(range, result, b, &r, &r.x, &r.result), result);
}

// --- InvNormCD -----------------------------------------------------------------------------------

uint16_t inverse_normal(CommandFrame& f, uint8_t b, CalcValue& result, NormalDistRecord& r,
                        const uint8_t*& cursor, uint8_t* token) {
    int32_t tail = DIST_TAIL_LEFT;
    const int form = dist_parse_tail(cursor, token, tail);
    CalcValue v[4] = {};
    int count = 0;
    if (form == 2) {
        // A quoted tail: the area and optionally σ and μ follow.
        if (const uint16_t code = f.arg(DIST_ARG_NUMBER_OR_LIST, v[0])) return code;
        count = 1;
        while (count < 3 && f.more()) {
            if (const uint16_t code = f.number(count == 1 ? r.sigma : r.mu)) return code;
            ++count;
        }
        if (const uint16_t code = f.close()) return code;
        r.tail = tail;
    } else {
        if (const uint16_t code = f.arg(DIST_ARG_NUMBER_OR_LIST, v[0])) return code;
        count = 1;
        if (f.more()) {
            const DistArgKind kind = is_list(v[0]) ? DIST_ARG_NUMBER : DIST_ARG_NUMBER_OR_LIST;
            if (const uint16_t code = f.arg(kind, v[1])) return code;
            count = 2;
            if (f.more()) {
                if (const uint16_t code = f.arg(DIST_ARG_NUMBER, v[2])) return code;
                count = 3;
                if (f.more()) {
                    if (form != 1) return CALC_ERR_SYNTAX;
                    if (const uint16_t code = f.arg(DIST_ARG_NUMBER, v[3])) return code;
                    count = 4;
                }
            }
        }
        if (const uint16_t code = f.close()) return code;
        if (count == 4) {
            r.tail = tail;
            v[0] = v[1];
            r.sigma = value_real_part(v[2]);
            r.mu = value_real_part(v[3]);
        } else {
            if (count >= 2 && is_list(v[1])) {
                if (count == 3) f.back_to_comma();
                return CALC_ERR_INVALID_TYPE;
            }
            r.tail = DIST_TAIL_LEFT;
            if (count >= 2) r.sigma = value_real_part(v[1]);
            if (count >= 3) r.mu = value_real_part(v[2]);
        }
    }
    place(v[0], r.area);
    const BcdNumber* field = r.tail == DIST_TAIL_CENTRAL ? &r.inv2 : &r.inv1;
    return applied(dist_apply_unary(v[0], result, b, &r, &r.area, field), result);
}

// 1 for the literal 1 at the token, -1 for -1 (either minus sign), 0 for 0; the tokens are
// stepped over. false when the token starts no such literal.
bool read_literal(const uint8_t*& cursor, uint8_t* token, int32_t& value) {
    if (token[0] == '0' || token[0] == '1') {
        value = token[0] - '0';
        tok_next(cursor, token);
        return true;
    }
    if (token[0] == TOKEN_NEGATE || token[0] == TOKEN_MINUS) {
        tok_next(cursor, token);
        if (token[0] != '1') return false;
        value = -1;
        tok_next(cursor, token);
        return true;
    }
    return false;
}

}  // namespace

// --- Helpers of the commands
// -----------------------------------------------------------------------

int dist_parse_tail(const uint8_t*& cursor, uint8_t* token, int32_t& tail) {
    const uint8_t* const saved_cursor = cursor;
    uint8_t saved_token[4];
    std::memcpy(saved_token, token, 3);
    auto restore = [&](int answer) {
        cursor = saved_cursor;
        std::memcpy(token, saved_token, 3);
        return answer;
    };
    int32_t value = 0;
    if (token[0] == TOKEN_QUOTE) {
        tok_next(cursor, token);
        switch (token[0]) {
            case 'L':
                value = DIST_TAIL_LEFT;
                tok_next(cursor, token);
                break;
            case 'C':
                value = DIST_TAIL_CENTRAL;
                tok_next(cursor, token);
                break;
            case 'R':
                value = DIST_TAIL_RIGHT;
                tok_next(cursor, token);
                break;
            default:
                if (!read_literal(cursor, token, value)) return restore(0);
        }
        if (token[0] != TOKEN_QUOTE) return restore(0);
        tok_next(cursor, token);
        if (token[0] != TOKEN_COMMA) return restore(0);
        tok_next(cursor, token);
        tail = value;
        return 2;
    }
    if (!read_literal(cursor, token, value) || token[0] != TOKEN_COMMA) return restore(0);
    tail = value;
    return restore(1);
}

int dist_check_list_pair(const CalcValue& second, const CalcValue& first, uint16_t& code) {
    const bool a = is_list(first);
    const bool b = is_list(second);
    if (!a && !b) return 0;
    if (a != b) {
        code = CALC_ERR_INVALID_TYPE;
        return 1;
    }
    if (list_count(first) != list_count(second)) {
        code = CALC_ERR_DIMENSION;
        return 1;
    }
    return 0;
}

int dist_apply_unary(const CalcValue& argument, CalcValue& out, uint8_t b, void* record,
                     BcdNumber* element, const BcdNumber* result) {
    return apply(argument, nullptr, out, b, record, element, nullptr, result);
}

int dist_apply_binary(const CalcValue& first, const CalcValue& second, CalcValue& out, uint8_t b,
                      void* record, BcdNumber* element1, BcdNumber* element2,
                      const BcdNumber* result) {
    return apply(first, is_list(first) ? &second : nullptr, out, b, record, element1, element2,
                 result);
}

int dist_make_range_list(CalcValue& list, CalcValue& n, uint16_t& code) {
    int32_t count = 0;
    list = CalcValue{};
    if (eval_arg_small_int(count, n, RANGE_LIST_MAX) == 0) {
        code = value_error_code(n);
        return 0;
    }
    MatBlock d;
    if (!mat_new(static_cast<uint16_t>(count + 1), 1, false, list, d)) {
        code = CALC_ERR_MEMORY;
        return 0;
    }
    mat_make_list(list, false, d.handle, static_cast<uint16_t>(count + 1));
    for (int32_t k = 0; k <= count; ++k) {
        *mat_real_slot(d, static_cast<size_t>(k)) = number_stored_from_int(k);
    }
    return 1;
}

int dist_make_zero_list(uint16_t& code, CalcValue& list, const CalcValue& model) {
    const uint16_t n = list_count(model);
    MatBlock d;
    list = CalcValue{};
    if (!mat_new(n, 1, false, list, d)) {
        code = CALC_ERR_MEMORY;
        return 0;
    }
    mat_make_list(list, false, d.handle, n);
    for (uint16_t i = 0; i < n; ++i) *mat_real_slot(d, i) = mat_zero_number();
    return 1;
}

// --- The command routines
// --------------------------------------------------------------------------

int dist_cmd_normal(EvalOperand& out, const uint8_t*& cursor, uint8_t* token,
                    EvalContext& context) {
    return run_command(
        out, cursor, token, context,
        [&](CommandFrame& f, uint8_t b, CalcValue& result) -> uint16_t {
            NormalDistRecord r{};
            r.header = current_angle_unit();
            r.sigma = number_stored_small_int(1);
            if (b == TOKEN_INV_NORM) {
                return inverse_normal(f, b, result, r, cursor, token);
            }
            CalcValue x{}, y{};
            if (b == TOKEN_NORM_PD) {
                if (const uint16_t code = f.arg(DIST_ARG_NUMBER_OR_LIST, x)) {
                    return code;
                }
                if (f.more()) {
                    if (const uint16_t code = f.number(r.sigma)) return code;
                    if (f.more()) {
                        if (const uint16_t code = f.number(r.mu)) return code;
                    }
                }
                if (const uint16_t code = f.close()) return code;
                place(x, r.x);
                return applied(dist_apply_unary(x, result, b, &r, &r.x, &r.density), result);
            }
            if (const uint16_t code = f.arg(DIST_ARG_NUMBER_OR_LIST, x)) {
                return code;
            }
            if (const uint16_t code = f.need_comma()) return code;
            if (const uint16_t code = f.arg(DIST_ARG_NUMBER_OR_LIST, y)) {
                return code;
            }
            uint16_t code = 0;
            if (dist_check_list_pair(y, x, code) != 0) return code;
            if (f.more()) {
                if (const uint16_t c = f.number(r.sigma)) return c;
                if (f.more()) {
                    if (const uint16_t c = f.number(r.mu)) return c;
                }
            }
            if (const uint16_t c = f.close()) return c;
            place(x, r.lower);
            place(y, r.upper);
            return applied(dist_apply_binary(x, y, result, b, &r, &r.lower, &r.upper, &r.prob),
                           result);
        });
}

int dist_cmd_t(EvalOperand& out, const uint8_t*& cursor, uint8_t* token, EvalContext& context) {
    return run_command(out, cursor, token, context,
                       [](CommandFrame& f, uint8_t b, CalcValue& result) -> uint16_t {
                           TDistRecord r{};
                           r.header = current_angle_unit();
                           return continuous_command(f, b, result, r, {&r.df}, TOKEN_T_PD,
                                                     TOKEN_T_CD, r.density, r.prob, r.inv1);
                       });
}

int dist_cmd_chi(EvalOperand& out, const uint8_t*& cursor, uint8_t* token, EvalContext& context) {
    return run_command(out, cursor, token, context,
                       [](CommandFrame& f, uint8_t b, CalcValue& result) -> uint16_t {
                           ChiDistRecord r{};
                           r.header = current_angle_unit();
                           return continuous_command(f, b, result, r, {&r.df}, TOKEN_CHI_PD,
                                                     TOKEN_CHI_CD, r.density, r.prob, r.inv);
                       });
}

int dist_cmd_f(EvalOperand& out, const uint8_t*& cursor, uint8_t* token, EvalContext& context) {
    return run_command(out, cursor, token, context,
                       [](CommandFrame& f, uint8_t b, CalcValue& result) -> uint16_t {
                           FDistRecord r{};
                           r.header = current_angle_unit();
                           return continuous_command(f, b, result, r, {&r.ndf, &r.ddf}, TOKEN_F_PD,
                                                     TOKEN_F_CD, r.density, r.prob, r.inv);
                       });
}

int dist_cmd_binomial(EvalOperand& out, const uint8_t*& cursor, uint8_t* token,
                      EvalContext& context) {
    return run_command(
        out, cursor, token, context, [](CommandFrame& f, uint8_t b, CalcValue& result) -> uint16_t {
            BinomialDistRecord r{};
            r.header = current_angle_unit();
            const auto params = {&r.numtrial, &r.p};
            if (b == TOKEN_BINOMIAL_PD) {
                return binomial_point_or_range(f, b, result, r);
            }
            if (b != TOKEN_BINOMIAL_CD) {
                return discrete_short(f, b, result, r, TOKEN_BINOMIAL_PD, TOKEN_BINOMIAL_CD,
                                      params);
            }
            int count = 0;
            if (const uint16_t code = f.count_arguments(count)) return code;
            if (count > 4) return CALC_ERR_SYNTAX;
            if (count == 4) return discrete_full(f, b, result, r, params, false);
            if (count == 2) return binomial_point_or_range(f, b, result, r);
            return discrete_short(f, b, result, r, TOKEN_BINOMIAL_PD, TOKEN_BINOMIAL_CD, params);
        });
}

int dist_cmd_poisson(EvalOperand& out, const uint8_t*& cursor, uint8_t* token,
                     EvalContext& context) {
    return run_command(out, cursor, token, context,
                       [](CommandFrame& f, uint8_t b, CalcValue& result) -> uint16_t {
                           PoissonDistRecord r{};
                           r.header = current_angle_unit();
                           return discrete_command(f, b, result, r, TOKEN_POISSON_CD - 1,
                                                   TOKEN_POISSON_CD, 3, {&r.mean});
                       });
}

int dist_cmd_geo(EvalOperand& out, const uint8_t*& cursor, uint8_t* token, EvalContext& context) {
    return run_command(
        out, cursor, token, context, [](CommandFrame& f, uint8_t b, CalcValue& result) -> uint16_t {
            PoissonDistRecord r{};
            r.header = current_angle_unit();
            return discrete_command(f, b, result, r, TOKEN_GEO_CD - 1, TOKEN_GEO_CD, 3, {&r.mean});
        });
}

int dist_cmd_hypergeo(EvalOperand& out, const uint8_t*& cursor, uint8_t* token,
                      EvalContext& context) {
    return run_command(out, cursor, token, context,
                       [](CommandFrame& f, uint8_t b, CalcValue& result) -> uint16_t {
                           HypergeoDistRecord r{};
                           r.header = current_angle_unit();
                           return discrete_command(f, b, result, r, TOKEN_HYPERGEO_CD - 1,
                                                   TOKEN_HYPERGEO_CD, 5, {&r.n, &r.M, &r.N});
                       });
}
