// The xorshift generator over a decimal state, and the random commands built on it.
#include "eval/calculus/random.h"

#include <cstring>

#include "base/busy.h"
#include "base/host.h"
#include "base/system_state.h"
#include "base/timers.h"
#include "eval/token_cursor.h"
#include "number/exact/exact_integer.h"
#include "number/number_forms.h"
#include "number/number_utils.h"
#include "statlib/dist_entries.h"
#include "storage/block_slots.h"
#include "value/value_tests.h"

// Draws pseudo-random decimals and shapes them into uniform, integer, binomial, normal and sampled
// values. The two token-reading commands turn the program text into stored numbers and pass them
// to the value functions, which check their operands, draw through ran_value and hand back either
// a value or an error value with return 0. Draws share random_state and the setup byte
// ran_sequence, so each successful draw changes what the next one gives, whichever command asks.
// Functions that build or consume a list also own its temporary block and release it on their
// error exits.
BcdNumber random_state{};

namespace {

// Stored in ran_sequence while no numbered sequence is running; a later numbered draw then finds a
// different digit there and restarts its sequence.
constexpr uint8_t SEQUENCE_TICKS = '0';
constexpr uint8_t TOKEN_POINT = 0x2E;
constexpr uint8_t TOKEN_EXP = 0x0F;
constexpr uint8_t TOKEN_COMMA = 0x2C;
constexpr uint8_t TOKEN_CLOSE = 0x29;
constexpr uint8_t CMD_RANINT = 0x87;
constexpr uint8_t CMD_RANLIST = 0x88;
constexpr uint8_t CMD_RANBIN = 0x89;
constexpr uint8_t CMD_RANNORM = 0x8A;
constexpr uint32_t NUMBER_ARG_FLAGS = 0x10004;
constexpr uint32_t LIST_ARG_FLAGS = 0xA0004;
constexpr int32_t LIST_MAX = 999;
constexpr int32_t RANBIN_MAX = 100000;
constexpr int32_t SAMPLE_TABLE = 1000;
constexpr int CUT_DECIMALS = 10;
// An exponent of at most 9 admits magnitudes below 10^10.
constexpr int BOUND_EXPONENT = 9;
constexpr int MAX_ARGS = 3;
constexpr uint32_t TICK_WAIT_MS = 1;

// 2^32 - 1, the factor between a state in [0, 1] and the generator's 32-bit word. Both directions
// of calc_random_step must use the same factor.
const BcdNumber& scale() {
    static const BcdNumber s = cn_from_text("4294967295");
    return s;
}

bool is_digit(const uint8_t* token) {
    return token[0] >= '0' && token[0] <= '9';
}

// A positive number scaled by a power of ten into [0.1, 1).
BcdNumber into_tenth_range(const BcdNumber& x) {
    BcdNumber out{};
    // 12345 has exponent 4 and is scaled by 10^-5 to 0.12345; 1.2 has exponent 0 and becomes 0.12.
    number_scale10_stored(out, x, static_cast<int16_t>(-(cn_exponent(x) + 1)));
    return out;
}

// The error code carried in a number's second byte, or 0 for an ordinary number, so callers can
// test and forward it in one step.
uint16_t code_of(const BcdNumber& n) {
    return number_is_error(n) ? n.bytes[1] : 0;
}

// The seed is the tick count's low 16 bits, which must not be 0. The wait for the next tick
// sleeps through the host (a host whose clock moves only while the calculator sleeps moves it
// then) and ends at AC/ON: 0 with the bits, or CALC_ERR_BREAK.
uint16_t nonzero_ticks(uint32_t& t) {
    t = tick_count_ms() & 0xFFFF;
    // Zero is a fixed point of the xorshift, so a zero seed would give nothing but zeros.
    while (t == 0) {
        if (busy_tick_check_break() != 0) return CALC_ERR_BREAK;
        host_sleep_ms(TICK_WAIT_MS);
        t = tick_count_ms() & 0xFFFF;
    }
    return 0;
}

BcdNumber error_number(uint16_t code) {
    BcdWorkNumber w{};
    (void)number_make_error(code, w);
    BcdNumber n{};
    number_from_work(w, n);
    return n;
}

// The next value seeded by the ticks, or a Break error number (the state left alone).
BcdNumber ran_from_ticks() {
    uint32_t t = 0;
    if (const uint16_t code = nonzero_ticks(t)) return error_number(code);
    // Seeds are brought to at least 0.1 so that their product with the 32-bit factor stays large;
    // a very small seed could leave too few bits, or none, for the shifts to mix.
    const BcdNumber seed = into_tenth_range(cn_from_int(static_cast<int32_t>(t)));
    BcdNumber x = seed;
    // An existing state is mixed with the ticks, so two draws within the same tick still differ in
    // their input. State 0.7 with seed 0.5 gives 1.2, brought back to 0.12.
    if (cn_rel(random_state, NUMOP_GT, cn_zero()) == 1) {
        x = into_tenth_range(cn_add(random_state, seed));
    }
    BcdNumber value{};
    // If the mixed input is refused as outside [0, 1], the tick seed alone is used.
    if (calc_random_step(x, value) == 0) calc_random_step(seed, value);
    return value;
}

// Continues numbered sequence digit when it is the one in progress and the state is positive;
// otherwise starts it again from digit / 10. Any draw without a digit in between therefore makes
// the sequence begin anew.
BcdNumber ran_sequence(uint8_t digit) {
    uint8_t& sequence = system_state.ran_sequence;
    BcdNumber value{};
    if (sequence == '0' + digit && cn_rel(random_state, NUMOP_GT, cn_zero()) == 1 &&
        calc_random_step(random_state, value) == 1) {
        return value;
    }
    sequence = static_cast<uint8_t>('0' + digit);
    // Digit 3 starts from 0.3. The first step only prepares the state and the second one supplies
    // the first value. Passing x as both input and output works because calc_random_step reads s
    // before it writes out.
    BcdNumber x = cn_div(cn_from_int(digit), cn_from_int(10));
    calc_random_step(x, x);
    calc_random_step(x, value);
    return value;
}

// Ran# for an optional digit (-1: none): the full value, which also becomes the state.
BcdNumber ran_value(int digit) {
    BcdNumber value{};
    if (digit < 0) {
        system_state.ran_sequence = SEQUENCE_TICKS;
        value = ran_from_ticks();
        // A Break leaves random_state as it was, although the sequence byte has already been set
        // to '0'.
        if (number_is_error(value)) return value;
    } else if (digit == 0) {
        system_state.ran_sequence = SEQUENCE_TICKS;
        // Digit 0 returns 0 and clears the state, so the next draw without a digit depends on the
        // ticks alone.
        value = cn_zero();
    } else {
        value = ran_sequence(static_cast<uint8_t>(digit));
    }
    // The state keeps all digits; callers that cut the value for display work on their own copy,
    // which leaves the sequence unaffected.
    random_state = value;
    return value;
}

// Drops digits without rounding: 0.123456789019 becomes 1234567890.19, then 1234567890, then
// 0.1234567890.
BcdNumber cut_to_decimals(const BcdNumber& value) {
    BcdNumber scaled{}, cut{};
    number_scale10_stored(scaled, value, CUT_DECIMALS);
    number_unop(cut, NUMOP_INT, scaled);
    number_scale10_stored(cut, cut, -CUT_DECIMALS);
    return cut;
}

// Returns 0 so that a caller can set the error value and leave in a single return statement.
int fail(CalcValue& out, uint16_t code) {
    out = CalcValue{};
    value_set_error(out, code);
    return 0;
}

// Both ends are included. A comparison that does not answer 1 counts as outside.
bool in_unit_interval(const BcdNumber& p) {
    return cn_rel(p, NUMOP_GE, cn_zero()) == 1 && cn_rel(p, NUMOP_LE, cn_from_int(1)) == 1;
}

// An integer count from 1 to limit: 0, 64 or 16.
uint16_t check_count(const BcdNumber& n, int32_t limit) {
    if (number_is_error(n)) return n.bytes[1];
    if (value_is_integer(n) != 1) return CALC_ERR_NOT_INTEGER;
    // Any answer other than a plain "false" rejects the count, so a comparison that fails does not
    // let it through.
    if (cn_rel(n, NUMOP_LT, cn_from_int(1)) != 0 || cn_rel(n, NUMOP_GT, cn_from_int(limit)) != 0) {
        return CALC_ERR_DOMAIN;
    }
    return 0;
}

// Releases the block behind a list or matrix only when its handle is a temporary block; other
// storage and other kinds of value are left alone. v still carries the handle afterwards and must
// not be used again.
void free_temporary(CalcValue& v) {
    if (value_kind(v) == VALUE_KIND_LIST || value_kind(v) == VALUE_KIND_MATRIX) {
        const McsHandle h = value_ref(v).handle;
        if (mcs_pointer_where(h) == MCS_WHERE_BLOCK) mcs_block_free(h);
    }
}

}  // namespace

void random_state_reset() {
    random_state = cn_zero();
}

int calc_random_step(const BcdNumber& s, BcdNumber& out) {
    if (!in_unit_interval(s)) {
        out = cn_error(CALC_ERR_MATH);
        return 0;
    }
    const CalcValue scaled = cv_of(cn_mul(s, scale()));
    uint32_t u = static_cast<uint32_t>(value_to_int32_checked(scaled));
    // The three shifts 13, 17 and 5 are a standard 32-bit xorshift step. It maps nonzero words to
    // nonzero words, and their order is part of the repeatable sequences.
    u ^= u << 13;
    u ^= u >> 17;
    u ^= u << 5;
    BcdWorkNumber w{};
    number_from_int32(w, u);
    BcdNumber n{};
    number_from_work(w, n);
    // Taking the fraction turns a quotient of exactly 1 into 0, which keeps the result below 1.
    number_unop(out, NUMOP_FRAC, cn_div(n, scale()));
    return 1;
}

BcdNumber calc_ran_draw() {
    return ran_value(-1);
}

int calc_ran(CalcValue& out, const uint8_t*& cursor, uint8_t* token) {
    tok_next(cursor, token);
    int digit = -1;
    if (is_digit(token)) {
        digit = token[0] - '0';
        tok_next(cursor, token);
        // A second digit, a point or an exponent would make the sequence number longer than one
        // digit. It is refused before the draw, so the generator does not move.
        if (is_digit(token) || token[0] == TOKEN_POINT || token[0] == TOKEN_EXP) {
            return fail(out, CALC_ERR_INVALID_TYPE);
        }
    } else if (token[0] == TOKEN_POINT || token[0] == TOKEN_EXP) {
        return fail(out, CALC_ERR_INVALID_TYPE);
    }
    const BcdNumber value = ran_value(digit);
    if (const uint16_t code = code_of(value)) return fail(out, code);
    out = cv_of(cut_to_decimals(value));
    return 1;
}

int calc_ranint(CalcValue& out, const BcdNumber& a, const BcdNumber& b) {
    if (number_is_error(a)) return fail(out, a.bytes[1]);
    if (number_is_error(b)) return fail(out, b.bytes[1]);
    if (value_is_integer(a) != 1 || value_is_integer(b) != 1) {
        return fail(out, CALC_ERR_NOT_INTEGER);
    }
    // The bounds are tested before the subtraction, and the span again after it, since b - a can
    // have one digit more than either bound.
    if (cn_exponent(a) > BOUND_EXPONENT || cn_exponent(b) > BOUND_EXPONENT) {
        return fail(out, CALC_ERR_DOMAIN);
    }
    if (cn_rel(a, NUMOP_GE, b) == 1) return fail(out, CALC_ERR_WRONG_ARGUMENT_SIZE);
    const BcdNumber span = cn_sub(b, a);
    if (cn_exponent(span) > BOUND_EXPONENT) return fail(out, CALC_ERR_DOMAIN);
    const BcdNumber r = calc_ran_draw();
    if (const uint16_t code = code_of(r)) return fail(out, code);
    // The span is widened by 1 so that b can be drawn too. For a = 1 and b = 6, r = 0.5 gives 0.5
    // · 6 + 1 = 4, and r = 0.99 gives 6.94, so 6. As r stays below 1, b + 1 is not reached.
    BcdNumber v = cn_op(cn_op(r, NUMOP_MUL, cn_op(span, NUMOP_ADD, cn_from_int(1))), NUMOP_ADD, a);
    number_unop(v, NUMOP_INTG, v);
    if (const uint16_t code = code_of(v)) return fail(out, code);
    out = cv_of(v);
    return 1;
}

int calc_rannorm(const BcdNumber& sigma, CalcValue& out, const BcdNumber& mu) {
    if (number_is_error(mu)) return fail(out, mu.bytes[1]);
    if (number_is_error(sigma)) return fail(out, sigma.bytes[1]);
    if (cn_rel(sigma, NUMOP_GT, cn_zero()) != 1) return fail(out, CALC_ERR_DOMAIN);
    const BcdNumber r = calc_ran_draw();
    if (const uint16_t code = code_of(r)) return fail(out, code);
    BcdNumber x{};
    // The uniform draw serves as the probability to the left of x, and the inverse distribution
    // gives that x; r = 0.5 leads to the mean. An error from the inverse becomes the command's
    // result.
    if (const uint16_t code = inverse_normal_left(r, sigma, mu, x)) return fail(out, code);
    out = cv_of(x);
    return 1;
}

int calc_ranbin(CalcValue& out, const BcdNumber& n, const BcdNumber& p) {
    if (number_is_error(n)) return fail(out, n.bytes[1]);
    if (number_is_error(p)) return fail(out, p.bytes[1]);
    if (value_is_integer(n) != 1) return fail(out, CALC_ERR_NOT_INTEGER);
    if (check_count(n, RANBIN_MAX) != 0 || !in_unit_interval(p)) return fail(out, CALC_ERR_DOMAIN);
    const int32_t draws = value_to_int32_checked(cv_of(n));
    int32_t hits = 0;
    for (int32_t i = 0; i < draws; ++i) {
        // Up to 100000 draws are made for one value, so AC/ON is polled before each of them.
        if (busy_tick_check_break() != 0) return fail(out, CALC_ERR_BREAK);
        const BcdNumber r = calc_ran_draw();
        if (const uint16_t code = code_of(r)) return fail(out, code);
        // The strict comparison makes both ends exact: with r in [0, 1), p = 0 counts no hits and
        // p = 1 counts every draw.
        if (cn_rel(r, NUMOP_LT, p) == 1) ++hits;
    }
    out = cv_of(cn_from_int(hits));
    return 1;
}

// Draws each element with the same function that serves the single-value command, so range checks
// are repeated per element. One failing element discards the whole list. For RanNorm#, first is
// the σ and second the μ.
int calc_random_list(const BcdNumber& count, CalcValue& result, const BcdNumber& second,
                     const BcdNumber& first, uint8_t command, const uint8_t* arg_text) {
    if (const uint16_t code = check_count(count, LIST_MAX)) return fail(result, code);
    if (command == CMD_RANLIST) {
        // The sequence m, 1 to 9.
        if (number_is_error(second)) return fail(result, second.bytes[1]);
        if (value_is_integer(second) != 1) return fail(result, CALC_ERR_NOT_INTEGER);
        if (check_count(second, 9) != 0) return fail(result, CALC_ERR_DOMAIN);
    }
    const int32_t n = value_to_int32(cv_of(count));
    CalcValue list{};
    if (value_new_list(nullptr, static_cast<size_t>(n), list) != 0) {
        return fail(result, CALC_ERR_MEMORY);
    }
    BcdNumber* elements = value_elements(list);
    for (int32_t i = 0; i < n; ++i) {
        CalcValue one{};
        int ok = 1;
        if (busy_tick_check_break() != 0) {
            ok = fail(one, CALC_ERR_BREAK);
        } else if (command == CMD_RANINT) {
            ok = calc_ranint(one, first, second);
        } else if (command == CMD_RANBIN) {
            ok = calc_ranbin(one, first, second);
        } else if (command == CMD_RANNORM) {
            ok = calc_rannorm(first, one, second);
        } else if (arg_text != nullptr) {
            // Ran# reading the argument's own text: the literal digit m is the repeatable
            // sequence m, and a digit, '.' or exponent after it is refused as after Ran#.
            const uint8_t* c = arg_text;
            uint8_t token[3] = {TOKEN_COMMA, 0, 0};  // the ',' before the argument
            ok = calc_ran(one, c, token);
        } else {
            const BcdNumber value = ran_value(-1);
            if (const uint16_t code = code_of(value)) {
                ok = fail(one, code);
            } else {
                one = cv_of(cut_to_decimals(value));
            }
        }
        if (ok == 0) {
            free_temporary(list);
            // The failing element already holds the error value, which becomes the result once the
            // list's block is released.
            result = one;
            return 0;
        }
        // Fetched again after the draw, so that no element pointer is held across the calls that
        // produce the value.
        elements = value_elements(list);
        elements[i] = cn_of(one);
    }
    result = list;
    return 1;
}

// Takes over list: its temporary block is released on each way out. The checks form one chain in
// which the first failure sets code, and the counts are read only while code is still 0.
int calc_ransamp(CalcValue& list, const BcdNumber& n, const BcdNumber& m, CalcValue& result) {
    uint16_t code = 0;
    if (value_kind(list) == VALUE_KIND_ERROR) {
        code = value_error_code(list);
    } else if (value_kind(list) != VALUE_KIND_LIST) {
        code = CALC_ERR_NOT_LIST;
    } else if ((code = check_count(n, LIST_MAX)) != 0) {
    } else if (number_is_error(m)) {
        code = m.bytes[1];
    } else if (value_is_integer(m) != 1) {
        code = CALC_ERR_NOT_INTEGER;
    } else if (cn_rel(m, NUMOP_LT, cn_zero()) != 0 || cn_rel(m, NUMOP_GT, cn_from_int(1)) != 0) {
        code = CALC_ERR_DOMAIN;
    }
    const int32_t want = code == 0 ? value_to_int32(cv_of(n)) : 0;
    const bool unique = code == 0 && cn_is_zero(m) == false;
    const int32_t have = code == 0 ? static_cast<int32_t>(value_element_count(list)) : 0;
    // Without replacement, each draw uses up an element: 5 draws from a list of 4 are refused.
    if (code == 0 && unique && (have < want || have > SAMPLE_TABLE)) code = CALC_ERR_DOMAIN;
    if (code == 0 && have == 0) code = CALC_ERR_DOMAIN;
    if (code != 0) {
        free_temporary(list);
        return fail(result, code);
    }
    const bool complex = value_is_complex(list) != 0;
    // A complex list stores all real parts first and then all imaginary parts, so it needs two
    // numbers per element.
    const size_t element_size = complex ? 2 * sizeof(BcdNumber) : sizeof(BcdNumber);
    const McsHandle handle = mcs_block_alloc(static_cast<size_t>(want) * element_size);
    if (handle == MCS_HANDLE_NONE) {
        free_temporary(list);
        return fail(result, CALC_ERR_MEMORY);
    }
    ValueRef ref{};
    ref.mark = static_cast<uint8_t>(VALUE_MARK_LIST | (complex ? VALUE_MARK_COMPLEX : 0));
    ref.count = static_cast<uint16_t>(want);
    ref.handle = handle;
    CalcValue out{};
    value_set_ref(out, ref);

    int16_t table[SAMPLE_TABLE];
    for (int32_t i = 0; i < have; ++i) table[i] = static_cast<int16_t>(i);
    int32_t candidates = have;
    bool any_complex = false;
    for (int32_t i = 0; i < want; ++i) {
        int32_t k = 0;
        // With one candidate left there is nothing to draw, and calc_ranint would refuse the equal
        // bounds 1 and 1.
        if (candidates != 1) {
            CalcValue drawn{};
            calc_ranint(drawn, cn_from_int(1), cn_from_int(candidates));
            k = value_to_int32(drawn) - 1;
        }
        if (busy_tick_check_break() != 0) {
            mcs_block_free(handle);
            free_temporary(list);
            return fail(result, CALC_ERR_BREAK);
        }
        int32_t source = k;
        if (unique) {
            // The drawn position is closed up so that it cannot come again. From {0, 1, 2, 3}, k =
            // 1 takes element 1 and leaves {0, 2, 3} with 3 candidates. With replacement, k is the
            // element itself.
            source = table[k];
            std::memmove(&table[k], &table[k + 1],
                         static_cast<size_t>(candidates - k - 1) * sizeof table[0]);
            --candidates;
        }
        const BcdNumber* from = value_elements(list);
        BcdNumber* to = value_elements(out);
        to[i] = from[source];
        if (complex) {
            // Imaginary parts lie one full element count behind the real ones, and the two lists
            // may differ in length: with 5 source and 3 result elements, source 2 reads slot 7 and
            // result 0 writes slot 3.
            to[want + i] = from[have + source];
            // An element is complex by the mark on its real part; the imaginary slot of a real
            // element is not read.
            if ((from[source].bytes[0] & VALUE_MARK_COMPLEX) != 0) any_complex = true;
        }
    }
    // A complex source may yield a sample without any complex element; the result is then turned
    // into a real list. That conversion can itself leave an error value, which the final return
    // tests.
    if (complex && !any_complex) value_convert_element_kind(out, 1);
    free_temporary(list);
    result = out;
    return value_kind(out) == VALUE_KIND_ERROR ? 0 : 1;
}

namespace {

// Arguments separated by ',' up to the closing bracket or an expression end; ')' consumed.
// Answers the count, or 0 with the error in failed.
int read_args(const uint8_t*& cursor, uint8_t* token, EvalContext& context, BcdNumber* args,
              const uint8_t** texts, CalcValue& failed) {
    int count = 0;
    for (;;) {
        if (count == MAX_ARGS) {
            fail(failed, CALC_ERR_SYNTAX);
            return 0;
        }
        // Noted before the token is read, so RanList#( can later read the argument's own text
        // instead of its value.
        texts[count] = cursor;
        tok_next(cursor, token);
        CalcValue v{};
        if (calc_eval_value(cursor, token, v, &context, NUMBER_ARG_FLAGS) == 0) {
            failed = v;
            return 0;
        }
        args[count++] = cn_of(v);
        if (token[0] != TOKEN_COMMA) break;
    }
    if (token[0] == TOKEN_CLOSE) tok_next(cursor, token);
    return count;
}

}  // namespace

int calc_random_cmd(const uint8_t*& cursor, CalcValue& result, uint8_t* token,
                    EvalContext& context) {
    // The command byte must be saved first, because reading the arguments overwrites the token
    // buffer.
    const uint8_t command = token[1];
    BcdNumber args[MAX_ARGS] = {};
    const uint8_t* texts[MAX_ARGS] = {};
    const int count = read_args(cursor, token, context, args, texts, result);
    if (count == 0) return 0;
    if (command == CMD_RANLIST) {
        if (count > 2) return fail(result, CALC_ERR_SYNTAX);
        // The sequence digit is read from the second argument's own text; without one the
        // tick-seeded generator draws.
        const uint8_t* text = count == 2 ? texts[1] : nullptr;
        // Without a second argument, 1 merely satisfies the range check on m; the null text is
        // what selects the tick-seeded draw.
        const BcdNumber m = count == 2 ? args[1] : cn_from_int(1);
        return calc_random_list(args[0], result, m, cn_zero(), command, text);
    }
    if (count < 2) return fail(result, CALC_ERR_SYNTAX);
    // A third argument is the number of elements and turns the single value into a list.
    if (count == 3) return calc_random_list(args[2], result, args[1], args[0], command, nullptr);
    switch (command) {
        case CMD_RANINT:
            return calc_ranint(result, args[0], args[1]);
        case CMD_RANBIN:
            return calc_ranbin(result, args[0], args[1]);
        case CMD_RANNORM:
            return calc_rannorm(args[0], result, args[1]);
        default:
            return fail(result, CALC_ERR_SYNTAX);
    }
}

int calc_ransamp_cmd(EvalContext& context, const uint8_t*& cursor, CalcValue& result,
                     uint8_t* token) {
    tok_next(cursor, token);
    CalcValue list{};
    if (calc_eval_value(cursor, token, list, &context, LIST_ARG_FLAGS) == 0) {
        result = list;
        return 0;
    }
    if (token[0] != TOKEN_COMMA) {
        free_temporary(list);
        return fail(result, CALC_ERR_SYNTAX);
    }
    // The ',' still in the token buffer takes the place of the opening token, so read_args starts
    // at the count.
    BcdNumber args[MAX_ARGS] = {};
    const uint8_t* texts[MAX_ARGS] = {};
    const int count = read_args(cursor, token, context, args, texts, result);
    if (count == 0 || count > 2) {
        free_temporary(list);
        // With a count of 0, read_args has already put its error in result; with 3 arguments it
        // succeeded, and the error has to be set here.
        if (count > 2) fail(result, CALC_ERR_SYNTAX);
        return 0;
    }
    const BcdNumber m = count == 2 ? args[1] : cn_zero();
    return calc_ransamp(list, args[0], m, result);
}
