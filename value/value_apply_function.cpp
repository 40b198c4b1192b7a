// Function and postfix operator application: token tables for the prefix functions and the
// postfix operators, the per-token entry points that choose between the plain value operation
// and its derivative variant, the plain-value postfix table, the two-argument functions and
// logab(. Owns no state.
#include "value/value_apply_function.h"

#include <array>
#include <cstring>

#include "base/system_state.h"
#include "value/value_apply_binary.h"
#include "value/value_binary.h"
#include "value/value_convert.h"
#include "value/value_functions.h"
#include "value/value_jet.h"
#include "value/value_list.h"
#include "value/value_matrix.h"
#include "value/value_vector.h"

namespace {

// The two page values are lead bytes whose second byte selects the function: the prefix table uses
// page 0x7F, and the two-argument functions use page 0xF9. The unit token is followed by two
// further bytes, the unit converted from and the unit converted to.
constexpr uint8_t TOKEN_PAGE_7F = 0x7F;
constexpr uint8_t TOKEN_PAGE_F9 = 0xF9;
constexpr uint8_t TOKEN_UNIT = 0xE7;

// --- Tag dispatch ------------------------------------------------------------------------------

// Tag 0: plain(v, out) on the CalcValue, result tag 0. Tag 1 or 2: jet(operand, result), which
// writes every slot and the tag. Other tags: error 2.
template <typename Plain, typename Jet>
EvalOperand& apply_unary(const EvalOperand& operand, EvalOperand& result, Plain plain, Jet jet) {
    // The tag alone decides the branch. An operand holding an error value gets no special
    // treatment here, so it reaches the value operation or the derivative variant like any other
    // operand.
    switch (operand.tag) {
        case EVAL_TAG_PLAIN: {
            // The input is copied out and the operation writes to a separate local, so operand and
            // result may be the same storage. Only bytes 0-23 and the tag of result change; the
            // rest of its slots keep their old content.
            const CalcValue v = value_eval_operand_value(operand);
            CalcValue out{};
            plain(v, out);
            value_eval_set_value(result, out);
            return result;
        }
        case EVAL_TAG_FIRST:
        case EVAL_TAG_SECOND:
            // Operand and result go straight through without a local copy here, so when both are
            // the same storage it is the derivative variant that has to cope with it.
            jet(operand, result);
            return result;
        default:
            // Only the two error bytes are written, so result keeps the tag it had before. Callers
            // therefore detect failure with value_eval_is_error, which looks at the bytes and not
            // at the tag.
            value_eval_set_error(result, CALC_ERR_SYNTAX);
            return result;
    }
}

// Functions that cannot be carried through d/dx: every non-zero tag is error 2.
template <typename Plain>
EvalOperand& apply_unary_plain_only(const EvalOperand& operand, EvalOperand& result, Plain plain) {
    // Derivative operands must be turned away before the call below, because the derivative
    // callback passed there does nothing and would leave result unwritten while looking like a
    // success.
    if (operand.tag != EVAL_TAG_PLAIN) {
        value_eval_set_error(result, CALC_ERR_SYNTAX);
        return result;
    }
    // The empty generic lambda only satisfies the template's second callback. It cannot run, since
    // the tag is known to be plain at this point.
    return apply_unary(operand, result, plain, [](auto&&...) {});
}

// The in-place probability functions: the copy of the accumulator is computed in place and
// then copied whole into the result.
template <typename Plain, typename Jet>
EvalOperand& apply_in_place(const EvalOperand& operand, EvalOperand& result, Plain plain, Jet jet) {
    // Working on a full copy lets the functions overwrite their argument while the caller's
    // operand stays intact, and it makes it harmless for operand and result to be the same
    // storage.
    EvalOperand work = operand;
    switch (work.tag) {
        case EVAL_TAG_PLAIN: {
            CalcValue v = value_eval_operand_value(work);
            plain(v);
            value_eval_set_value(work, v);
            break;
        }
        case EVAL_TAG_FIRST:
        case EVAL_TAG_SECOND:
            // The derivative variant gets the same object as input and output, so a function
            // passed as jet must tolerate full aliasing.
            jet(work, work);
            break;
        default:
            // The error goes into the copy, so after the final assignment result carries the
            // operand's tag and remaining bytes behind the two error bytes. This differs from
            // apply_unary, which leaves the rest of result alone.
            value_eval_set_error(work, CALC_ERR_SYNTAX);
            break;
    }
    result = work;
    return result;
}

// --- Token tables ----------------------------------------------------------------------------

using UnaryEntry = void (*)(const uint8_t* token, const EvalOperand& operand, EvalOperand& result,
                            uint8_t angle_unit, uint8_t complex_mode);

// One line of a lookup table. The pair of lead and code is the key, and entry is a plain function
// pointer, which is why the adapter lambdas below must stay without captures.
struct UnaryRow {
    uint8_t lead;  // the token's first byte
    uint8_t code;  // its second byte when lead is 0x7F, else 0
    UnaryEntry entry;
};

// Adapters from the table's common signature to the entry points, by the settings they take.
#define QEL_NONE(fn) \
    [](const uint8_t*, const EvalOperand& op, EvalOperand& out, uint8_t, uint8_t) { fn(op, out); }
// For entry points that take the complex mode; the angle unit is dropped.
#define QEL_MODE(fn)                                                                   \
    [](const uint8_t*, const EvalOperand& op, EvalOperand& out, uint8_t, uint8_t cm) { \
        fn(op, out, cm);                                                               \
    }
// For entry points that take the angle unit; the complex mode is dropped. Both settings are
// uint8_t, so picking the wrong adapter of these two would still compile and pass the wrong
// setting.
#define QEL_UNIT(fn)                                                                   \
    [](const uint8_t*, const EvalOperand& op, EvalOperand& out, uint8_t au, uint8_t) { \
        fn(op, out, au);                                                               \
    }
// For entry points that take both settings, in the order angle unit, then complex mode.
#define QEL_UNIT_MODE(fn)                                                                 \
    [](const uint8_t*, const EvalOperand& op, EvalOperand& out, uint8_t au, uint8_t cm) { \
        fn(op, out, au, cm);                                                              \
    }
// The entries handled inside the table: plain operands only.
#define QEL_INSIDE(call)                                                                  \
    [](const uint8_t*, const EvalOperand& op, EvalOperand& out, uint8_t au, uint8_t cm) { \
        static_cast<void>(au);                                                            \
        static_cast<void>(cm);                                                            \
        apply_unary_plain_only(op, out, [=](const CalcValue& v, CalcValue& r) { call; }); \
    }

// Has the table's signature itself and does its own tag dispatch, so its row needs no adapter. The
// token and the angle unit are ignored.
void eval_log10(const uint8_t*, const EvalOperand& operand, EvalOperand& result, uint8_t,
                uint8_t complex_mode) {
    apply_unary(
        operand, result,
        [complex_mode](const CalcValue& v, CalcValue& out) { value_log10(v, out, complex_mode); },
        [complex_mode](const EvalOperand& op, EvalOperand& out) {
            // The derivative variant also receives the complex mode, as the ones for the square
            // root, the cube root and ln do.
            value_jet_log10(op, out, complex_mode);
        });
}

// Searched from top to bottom by find_entry, so each key should occur once. A single-byte token
// and a page 0x7F token may share a number: 0xB3 alone is the inverse hyperbolic tangent, while
// 0x7F 0xB3 is the logical not. Rows built with QEL_INSIDE give error 2 for derivative operands,
// and their expression must use the names v, r, au and cm that the macro provides. A new function
// needs a row here to be reachable outside Base-N mode.
const UnaryRow prefix_table[] = {
    {0x86, 0, QEL_MODE(value_eval_sqrt)},
    {0x96, 0, QEL_MODE(value_eval_cbrt)},
    {0xA5, 0, QEL_MODE(value_eval_exp)},
    {0xB5, 0, QEL_MODE(value_eval_pow10)},
    {0x85, 0, QEL_MODE(value_eval_ln)},
    {0x95, 0, eval_log10},
    {0x81, 0, QEL_UNIT_MODE(value_eval_sin)},
    {0x82, 0, QEL_UNIT_MODE(value_eval_cos)},
    {0x83, 0, QEL_UNIT_MODE(value_eval_tan)},
    {0x91, 0, QEL_UNIT_MODE(value_eval_asin)},
    {0x92, 0, QEL_UNIT_MODE(value_eval_acos)},
    {0x93, 0, QEL_UNIT_MODE(value_eval_atan)},
    {0xA1, 0, QEL_MODE(value_eval_sinh)},
    {0xA2, 0, QEL_MODE(value_eval_cosh)},
    {0xA3, 0, QEL_MODE(value_eval_tanh)},
    {0xB1, 0, QEL_MODE(value_eval_asinh)},
    {0xB2, 0, QEL_MODE(value_eval_acosh)},
    {0xB3, 0, QEL_MODE(value_eval_atanh)},
    {0x97, 0, QEL_MODE(value_eval_abs)},
    {0xA6, 0, QEL_MODE(value_eval_int)},
    {0xB6, 0, QEL_MODE(value_eval_frac)},
    {0xDE, 0, QEL_MODE(value_eval_intg)},
    {0x87, 0, QEL_MODE(value_eval_negate)},
    {0xB7, 0, QEL_MODE(value_eval_negate)},
    {0xA7, 0, QEL_NONE(value_eval_bits_not)},
    {0xFB, 0, QEL_NONE(value_eval_prob_p)},
    {0xFC, 0, QEL_NONE(value_eval_prob_q)},
    {0xFD, 0, QEL_NONE(value_eval_prob_r)},
    {0xFE, 0, QEL_NONE(value_eval_prob_t)},
    {TOKEN_PAGE_7F, 0x21, QEL_INSIDE(value_mat_det(v, r))},  // Det
    {TOKEN_PAGE_7F, 0x22, QEL_INSIDE(value_arg(v, r, au, cm))},
    {TOKEN_PAGE_7F, 0x23, QEL_INSIDE(value_conjugate(v, r))},
    {TOKEN_PAGE_7F, 0x24, QEL_INSIDE(value_real_part(v, r))},
    {TOKEN_PAGE_7F, 0x25, QEL_INSIDE(value_imag_part(v, r))},
    {TOKEN_PAGE_7F, 0x41, QEL_INSIDE(value_mat_trn(v, r))},   // Trn
    {TOKEN_PAGE_7F, 0x46, QEL_INSIDE(value_dim(v, r))},       // Dim
    {TOKEN_PAGE_7F, 0x48, QEL_INSIDE(value_identity(v, r))},  // Identity
    {TOKEN_PAGE_7F, 0x4C, QEL_INSIDE(value_list_sum(v, r))},
    {TOKEN_PAGE_7F, 0x4D, QEL_INSIDE(value_list_prod(v, r))},
    {TOKEN_PAGE_7F, 0x4E, QEL_INSIDE(value_list_percent(v, r))},
    {TOKEN_PAGE_7F, 0x4F, QEL_INSIDE(value_list_cuml(v, r))},
    {TOKEN_PAGE_7F, 0x55, QEL_INSIDE(value_mat_ref(v, r))},   // Ref
    {TOKEN_PAGE_7F, 0x56, QEL_INSIDE(value_mat_rref(v, r))},  // Rref
    {TOKEN_PAGE_7F, 0xB3, QEL_NONE(value_eval_not)},
};

// The only table entry here that reads the token itself, because the units are part of it.
void eval_unit_convert(const uint8_t* token, const EvalOperand& operand, EvalOperand& result,
                       uint8_t, uint8_t) {
    // Two bytes after the lead are read without a length check, so the caller must pass a pointer
    // to a complete three-byte token.
    value_eval_unit_convert(operand, token[1], token[2], result);
}

// The operators for the evaluator's operands. Tokens 0xCB and 0xCC have no row, so through this
// table they end in CALC_ERR_ARGUMENT; value_postfix_op handles them for plain values.
const UnaryRow postfix_table[] = {
    {0x8B, 0, QEL_MODE(value_eval_square)},       {0x9B, 0, QEL_MODE(value_eval_reciprocal)},
    {0xAB, 0, QEL_NONE(value_eval_factorial)},    {0x9C, 0, QEL_UNIT(value_eval_from_degrees)},
    {0xAC, 0, QEL_UNIT(value_eval_from_radians)}, {0xBC, 0, QEL_UNIT(value_eval_from_grads)},
    {TOKEN_UNIT, 0, eval_unit_convert},
};

#undef QEL_NONE
#undef QEL_MODE
#undef QEL_UNIT
#undef QEL_UNIT_MODE
#undef QEL_INSIDE

// Taking the table by reference lets the compiler deduce its length, so rows can be added without
// updating a count.
template <size_t N>
UnaryEntry find_entry(const UnaryRow (&table)[N], const uint8_t* token) {
    const uint8_t lead = token[0];
    // The second byte is read only after a 0x7F lead, so a pointer to a single-byte token is
    // enough. For other leads the code becomes 0, matching what their rows store: 0x86 looks up
    // {0x86, 0}, while 0x7F 0x21 looks up {0x7F, 0x21}.
    const uint8_t code = lead == TOKEN_PAGE_7F ? token[1] : 0;
    for (const UnaryRow& row : table) {
        if (row.lead == lead && row.code == code) return row.entry;
    }
    // A null pointer means an unknown token; both callers test for it before the call and turn it
    // into an error.
    return nullptr;
}

// Base-N mode: (-), Neg and Not only. The negation works on the operand made an integer of the
// radix (as the Base-N arithmetic does) and its result is forced into the range.
int prefix_base_n(const uint8_t* token, const EvalOperand& operand, EvalOperand& result,
                  uint8_t complex_mode, uint8_t base_n_mode) {
    // Replaces the table lookup completely, so a token with a valid row, such as 0x81, is still
    // refused here.
    switch (token[0]) {
        case 0x87:
        case 0xB7: {
            // The conversion goes to a separate operand so that a failure leaves result untouched
            // except for the error bytes. An operand of 5.9 becomes 5 here, and the final result
            // is -5.
            EvalOperand work = operand;
            value_eval_basen_to_integer(operand, base_n_mode, work);
            if (value_eval_is_error(work)) {
                // Passes the conversion's own error code on, for example 62 for a list or 75 for a
                // number outside the range; the shared return below then reports 0.
                std::memcpy(result.slot[0].bytes, work.slot[0].bytes, 2);
                break;
            }
            value_eval_negate(work, result, complex_mode);
            // Negating an integer inside the range can leave it, because the range has one more
            // negative value than positive ones. In binary mode -32768 is accepted, its negation
            // 32768 exceeds 32767, and this step turns it into error 75.
            value_eval_basen_wrap(result, base_n_mode, result);
            break;
        }
        case 0xA7:
            // Works on the operand directly, without the conversion before it or the forcing into
            // the range after it that the negation needs.
            value_eval_bits_not(operand, result);
            break;
        default:
            value_eval_set_error(result, CALC_ERR_ARGUMENT);
            return 0;
    }
    return value_eval_is_error(result) ? 0 : 1;
}

// The action codes of value_postfix_op, by token - 0x8B for the tokens 0x8B to 0xE7.
enum PostfixAction : uint8_t {
    POSTFIX_SQUARE = 0,
    POSTFIX_RECIPROCAL = 1,
    POSTFIX_DEGREES = 2,
    POSTFIX_FACTORIAL = 3,
    POSTFIX_RADIANS = 4,
    POSTFIX_GRADS = 5,
    POSTFIX_X_HAT = 6,
    POSTFIX_Y_HAT = 7,
    POSTFIX_UNIT = 8,
    // Marks tokens without an operator. It must differ from 0, because 0 is the code for squaring.
    POSTFIX_NONE = 9,
};

constexpr uint8_t POSTFIX_FIRST = 0x8B;
// One entry for each value from 0x8B to 0xE7 inclusive: 231 - 139 + 1 = 93.
constexpr size_t POSTFIX_COUNT = 93;

// Fills the sparse table from token values, so that the indices need not be counted by hand.
constexpr std::array<uint8_t, POSTFIX_COUNT> make_postfix_actions() {
    std::array<uint8_t, POSTFIX_COUNT> a{};
    // The array starts out as zeros, which would mean squaring. Without this fill each unassigned
    // token in the range, such as 0x8C, would square its operand.
    for (uint8_t& code : a) code = POSTFIX_NONE;
    // Subtracting the first token gives the index: 0x8B lands at 0, 0x9B at 16 and 0xE7 at 92, the
    // last entry.
    a[0x8B - POSTFIX_FIRST] = POSTFIX_SQUARE;
    a[0x9B - POSTFIX_FIRST] = POSTFIX_RECIPROCAL;
    a[0x9C - POSTFIX_FIRST] = POSTFIX_DEGREES;
    a[0xAB - POSTFIX_FIRST] = POSTFIX_FACTORIAL;
    a[0xAC - POSTFIX_FIRST] = POSTFIX_RADIANS;
    a[0xBC - POSTFIX_FIRST] = POSTFIX_GRADS;
    a[0xCB - POSTFIX_FIRST] = POSTFIX_X_HAT;
    a[0xCC - POSTFIX_FIRST] = POSTFIX_Y_HAT;
    a[0xE7 - POSTFIX_FIRST] = POSTFIX_UNIT;
    return a;
}

// Built at compile time, so an assignment outside the array in the builder stops the compilation
// instead of corrupting memory.
constexpr std::array<uint8_t, POSTFIX_COUNT> postfix_actions = make_postfix_actions();
// Ties the count to the last token: 139 + 93 - 1 = 231, which is 0xE7. Changing the first token or
// the count alone breaks the build.
static_assert(POSTFIX_FIRST + POSTFIX_COUNT - 1 == 0xE7);

}  // namespace

// --- The table entries ---------------------------------------------------------------------

int value_eval_prefix_fn(const uint8_t* token, const EvalOperand& operand, EvalOperand& result,
                         uint8_t angle_unit, uint8_t complex_mode) {
    // Read once per call, so the choice between the table and the Base-N path and the radix passed
    // along come from the same value.
    const uint8_t base_n_mode = system_state.base_n_mode;
    if (base_n_mode != 0) return prefix_base_n(token, operand, result, complex_mode, base_n_mode);
    const UnaryEntry entry = find_entry(prefix_table, token);
    if (entry == nullptr) {
        value_eval_set_error(result, CALC_ERR_ARGUMENT);
        return 0;
    }
    // The entry reports failure only through the error bytes in result, so the return value is
    // derived from them afterwards.
    entry(token, operand, result, angle_unit, complex_mode);
    return value_eval_is_error(result) ? 0 : 1;
}

// Same scheme as the prefix functions but with the postfix table, and the Base-N mode plays no
// part in the choice of the entry.
int value_eval_postfix_op(const uint8_t* token, const EvalOperand& operand, EvalOperand& result,
                          uint8_t angle_unit, uint8_t complex_mode) {
    const UnaryEntry entry = find_entry(postfix_table, token);
    if (entry == nullptr) {
        value_eval_set_error(result, CALC_ERR_ARGUMENT);
        return 0;
    }
    entry(token, operand, result, angle_unit, complex_mode);
    return value_eval_is_error(result) ? 0 : 1;
}

// Works on bare values without a tag, so there is no derivative path. It goes through the action
// array instead of the row search and calls the value operations directly.
int value_postfix_op(const uint8_t* token, const CalcValue& value, CalcValue& result,
                     uint8_t angle_unit, uint8_t complex_mode) {
    uint8_t action = POSTFIX_NONE;
    // Tokens outside 0x8B to 0xE7 keep POSTFIX_NONE and the array is not indexed for them. For
    // 0x9C the index is 17, which holds POSTFIX_DEGREES.
    if (token[0] >= POSTFIX_FIRST && size_t{token[0]} - POSTFIX_FIRST < POSTFIX_COUNT) {
        action = postfix_actions[size_t{token[0]} - POSTFIX_FIRST];
    }
    const CalcValue v = value;  // result may be the same value
    switch (action) {
        case POSTFIX_SQUARE:
            // Squaring is a multiplication of the value by itself, so it follows the
            // multiplication's rules for the complex mode.
            value_mul(v, v, result, complex_mode);
            break;
        case POSTFIX_RECIPROCAL:
            value_reciprocal(v, result, complex_mode);
            break;
        case POSTFIX_DEGREES:
            value_from_degrees(v, result, angle_unit);
            break;
        case POSTFIX_FACTORIAL:
            value_factorial(v, result);
            break;
        case POSTFIX_RADIANS:
            value_from_radians(v, result, angle_unit);
            break;
        case POSTFIX_GRADS:
            value_from_grads(v, result, angle_unit);
            break;
        case POSTFIX_X_HAT:
        case POSTFIX_Y_HAT: {
            // These two functions overwrite their argument, so they get a modifiable copy and
            // result is assigned once they are done.
            CalcValue work = v;
            if (action == POSTFIX_X_HAT) {
                value_x_hat(work);
            } else {
                value_y_hat(work);
            }
            result = work;
            break;
        }
        case POSTFIX_UNIT:
            // Needs the complete three-byte token, as the two unit codes follow the lead byte.
            value_convert_unit(v, token[1], token[2], result);
            break;
        default:
            value_set_error(result, CALC_ERR_ARGUMENT);
            return 0;
    }
    return value_kind(result) == VALUE_KIND_ERROR ? 0 : 1;
}

// Selects a function of two plain values by its token and returns 1 unless the result is an error
// value. It takes no operands with a tag, so derivatives cannot pass through it.
int value_eval_pol_rec(const uint8_t* token, const CalcValue& first, const CalcValue& second,
                       CalcValue& result, uint8_t angle_unit) {
    const CalcValue a = first;  // result may be one of the arguments
    const CalcValue b = second;
    // The second token byte is looked at only after a 0xF9 lead, so the single-byte tokens 0x80
    // and 0xA0 may stand alone.
    if (token[0] == 0x80) {
        // This function and the next take the destination first, while the vector functions below
        // take it after the two arguments.
        value_pol(result, a, b, angle_unit);
    } else if (token[0] == 0xA0) {
        value_rec(result, a, b, angle_unit);
    } else if (token[0] == TOKEN_PAGE_F9 && token[1] == 0x4A) {
        // The products of two vectors get no angle unit; of the three vector functions only the
        // angle between them depends on it.
        value_cross_product(a, b, result);
    } else if (token[0] == TOKEN_PAGE_F9 && token[1] == 0x4B) {
        value_dot_product(a, b, result);
    } else if (token[0] == TOKEN_PAGE_F9 && token[1] == 0x6D) {
        value_vector_angle(a, b, result, angle_unit);
    } else {
        // Does not return at once: the common check below sees the error value and returns 0.
        value_set_error(result, CALC_ERR_ARGUMENT);
    }
    return value_kind(result) == VALUE_KIND_ERROR ? 0 : 1;
}

// --- Per-token entry points: prefix functions -----------------------------------------------

#define QEL_MODE_ENTRY(name, plain, jet_call)                                                    \
    EvalOperand& name(const EvalOperand& operand, EvalOperand& result, uint8_t complex_mode) {   \
        return apply_unary(                                                                      \
            operand, result,                                                                     \
            [complex_mode](const CalcValue& v, CalcValue& out) { plain(v, out, complex_mode); }, \
            [complex_mode](const EvalOperand& op, EvalOperand& out) {                            \
                static_cast<void>(complex_mode);                                                 \
                jet_call;                                                                        \
            });                                                                                  \
    }

// Each line defines one public entry point from the plain operation and a complete call to the
// derivative variant, written with the macro's names op, out and complex_mode. Only the square
// root, the cube root and ln pass the complex mode on to their variant; for the others it affects
// plain values alone.
QEL_MODE_ENTRY(value_eval_sqrt, value_sqrt, value_jet_sqrt(op, out, complex_mode))
QEL_MODE_ENTRY(value_eval_cbrt, value_cbrt, value_jet_cbrt(op, out, complex_mode))
QEL_MODE_ENTRY(value_eval_exp, value_exp, value_jet_exp(op, out))
QEL_MODE_ENTRY(value_eval_pow10, value_pow10, value_jet_pow10(op, out))
QEL_MODE_ENTRY(value_eval_ln, value_ln, value_jet_ln(op, out, complex_mode))
QEL_MODE_ENTRY(value_eval_sinh, value_sinh, value_jet_sinh(op, out))
QEL_MODE_ENTRY(value_eval_cosh, value_cosh, value_jet_cosh(op, out))
QEL_MODE_ENTRY(value_eval_tanh, value_tanh, value_jet_tanh(op, out))
QEL_MODE_ENTRY(value_eval_asinh, value_asinh, value_jet_asinh(op, out))
QEL_MODE_ENTRY(value_eval_acosh, value_acosh, value_jet_acosh(op, out))
QEL_MODE_ENTRY(value_eval_atanh, value_atanh, value_jet_atanh(op, out))
QEL_MODE_ENTRY(value_eval_abs, value_abs, value_jet_abs(op, out))
QEL_MODE_ENTRY(value_eval_int, value_int, value_jet_int(op, out))
QEL_MODE_ENTRY(value_eval_frac, value_frac, value_jet_frac(op, out))
QEL_MODE_ENTRY(value_eval_intg, value_intg, value_jet_intg(op, out))
QEL_MODE_ENTRY(value_eval_negate, value_negate, value_jet_negate(op, out))
QEL_MODE_ENTRY(value_eval_reciprocal, value_reciprocal, value_jet_reciprocal(op, out))

#undef QEL_MODE_ENTRY

#define QEL_TRIG_ENTRY(name, plain, jet)                                                          \
    EvalOperand& name(const EvalOperand& operand, EvalOperand& result, uint8_t angle_unit,        \
                      uint8_t complex_mode) {                                                     \
        return apply_unary(                                                                       \
            operand, result,                                                                      \
            [angle_unit, complex_mode](const CalcValue& v, CalcValue& out) {                      \
                plain(v, out, angle_unit, complex_mode);                                          \
            },                                                                                    \
            [angle_unit](const EvalOperand& op, EvalOperand& out) { jet(op, out, angle_unit); }); \
    }

QEL_TRIG_ENTRY(value_eval_sin, value_sin, value_jet_sin)
QEL_TRIG_ENTRY(value_eval_cos, value_cos, value_jet_cos)
QEL_TRIG_ENTRY(value_eval_tan, value_tan, value_jet_tan)
QEL_TRIG_ENTRY(value_eval_asin, value_asin, value_jet_asin)
QEL_TRIG_ENTRY(value_eval_acos, value_acos, value_jet_acos)
QEL_TRIG_ENTRY(value_eval_atan, value_atan, value_jet_atan)

#undef QEL_TRIG_ENTRY

EvalOperand& value_eval_bits_not(const EvalOperand& operand, EvalOperand& result) {
    // The lambda is needed because value_bits_not takes the destination first, the reverse of the
    // order in which apply_unary passes its arguments.
    return apply_unary_plain_only(
        operand, result, [](const CalcValue& v, CalcValue& out) { value_bits_not(out, v); });
}

// Unlike the bitwise not, the logical not has a derivative variant, so operands with tag 1 or 2
// are accepted.
EvalOperand& value_eval_not(const EvalOperand& operand, EvalOperand& result) {
    return apply_unary(
        operand, result, [](const CalcValue& v, CalcValue& out) { value_not(v, out); },
        value_jet_not);
}

// Uses the in-place dispatcher because value_prob_p takes a single value and overwrites it; the
// three functions below follow the same pattern.
EvalOperand& value_eval_prob_p(const EvalOperand& operand, EvalOperand& result) {
    return apply_in_place(operand, result, value_prob_p, value_jet_prob_p);
}

EvalOperand& value_eval_prob_q(const EvalOperand& operand, EvalOperand& result) {
    return apply_in_place(operand, result, value_prob_q, value_jet_prob_q);
}

EvalOperand& value_eval_prob_r(const EvalOperand& operand, EvalOperand& result) {
    return apply_in_place(operand, result, value_prob_r, value_jet_prob_r);
}

EvalOperand& value_eval_prob_t(const EvalOperand& operand, EvalOperand& result) {
    return apply_in_place(operand, result, value_prob_t, value_jet_prob_t);
}

// --- Per-token entry points: postfix operators ----------------------------------------------

EvalOperand& value_eval_square(const EvalOperand& operand, EvalOperand& result,
                               uint8_t complex_mode) {
    // The plain branch multiplies the value by itself under the complex mode, while the derivative
    // variant is a function of its own and is not given that mode.
    return apply_unary(
        operand, result,
        [complex_mode](const CalcValue& v, CalcValue& out) { value_mul(v, v, out, complex_mode); },
        value_jet_square);
}

EvalOperand& value_eval_factorial(const EvalOperand& operand, EvalOperand& result) {
    return apply_unary(
        operand, result, [](const CalcValue& v, CalcValue& out) { value_factorial(v, out); },
        value_jet_factorial);
}

// For the three angle marks, where the plain operation and the derivative variant both need the
// current angle unit.
#define QEL_MARK_ENTRY(name, plain, jet)                                                          \
    EvalOperand& name(const EvalOperand& operand, EvalOperand& result, uint8_t angle_unit) {      \
        return apply_unary(                                                                       \
            operand, result,                                                                      \
            [angle_unit](const CalcValue& v, CalcValue& out) { plain(v, out, angle_unit); },      \
            [angle_unit](const EvalOperand& op, EvalOperand& out) { jet(op, out, angle_unit); }); \
    }

// The name gives the unit the number was marked with; the angle_unit argument is the current
// setting. Both are needed to do the conversion.
QEL_MARK_ENTRY(value_eval_from_degrees, value_from_degrees, value_jet_from_degrees)
QEL_MARK_ENTRY(value_eval_from_radians, value_from_radians, value_jet_from_radians)
QEL_MARK_ENTRY(value_eval_from_grads, value_from_grads, value_jet_from_grads)

#undef QEL_MARK_ENTRY

EvalOperand& value_eval_unit_convert(const EvalOperand& operand, uint8_t from, uint8_t to,
                                     EvalOperand& result) {
    // The restriction is tested before the tag, so it holds for plain and derivative operands
    // alike. With exam_state at 1 a variant of 2 gives error 2, while variants 0, 1 and 3 pass;
    // with any other exam_state the variant does not matter.
    const uint32_t variant = exam_variant.load();
    if (exam_state.load() == 1 && variant != 0 && variant != 1 && variant != 3) {
        value_eval_set_error(result, CALC_ERR_SYNTAX);
        return result;
    }
    // The two unit codes are captured because the dispatcher hands its callbacks only the operand
    // and the destination.
    return apply_unary(
        operand, result,
        [from, to](const CalcValue& v, CalcValue& out) { value_convert_unit(v, from, to, out); },
        [from, to](const EvalOperand& op, EvalOperand& out) {
            value_jet_unit_convert(op, out, from, to);
        });
}

// --- Two-operand functions and result conversions -------------------------------------------

EvalOperand& value_eval_logab(const EvalOperand& base, const EvalOperand& value,
                              EvalOperand& result, uint8_t complex_mode) {
    // Only the tag of the base is examined, so both operands must carry the same tag, as the
    // operands of one evaluation do.
    switch (base.tag) {
        case EVAL_TAG_PLAIN: {
            CalcValue a{};
            CalcValue b{};
            // Uses the change of base rule, ln(value) / ln(base). For base 2 and value 8 this is
            // about 2.0794 / 0.6931 = 3. Swapping the operands of the division would give the
            // reciprocal.
            value_ln(value_eval_operand_value(base), a, complex_mode);
            value_ln(value_eval_operand_value(value), b, complex_mode);
            // b is always a fresh result, so the division may work in its block; a's list
            // block is of no use afterwards and goes back at once.
            value_div(b, a, b, complex_mode);
            // When the quotient holds the same handle as a, that block now belongs to the result
            // and freeing it would destroy the answer. The kind is tested first because an error
            // value holds no usable reference; in that case a is released whatever its handle. For
            // plain numbers value_free does nothing.
            if (value_kind(b) == VALUE_KIND_ERROR || value_ref(b).handle != value_ref(a).handle) {
                value_free(a);
            }
            // Result is written only here, after both operands have been read, so it may share
            // storage with either of them.
            value_eval_set_value(result, b);
            return result;
        }
        case EVAL_TAG_FIRST:
        case EVAL_TAG_SECOND:
            value_jet_logab(base, value, result, complex_mode);
            return result;
        default:
            value_eval_set_error(result, CALC_ERR_SYNTAX);
            return result;
    }
}

// For conversions without settings. The lambda fixes the plain call to two arguments, and the
// derivative variant is passed by name because it already has the signature the dispatcher
// expects.
#define QEL_CONVERT_ENTRY(name, plain, jet)                                                   \
    EvalOperand& name(const EvalOperand& operand, EvalOperand& result) {                      \
        return apply_unary(                                                                   \
            operand, result, [](const CalcValue& v, CalcValue& out) { plain(v, out); }, jet); \
    }

// These take no token and have no row in the tables above, so they are reached only by a direct
// call.
QEL_CONVERT_ENTRY(value_eval_to_decimal, value_to_decimal, value_jet_to_decimal)
QEL_CONVERT_ENTRY(value_eval_to_mixed, value_to_mixed, value_jet_to_mixed)
QEL_CONVERT_ENTRY(value_eval_clean_tail, value_clean_tail, value_jet_clean_tail)

#undef QEL_CONVERT_ENTRY
