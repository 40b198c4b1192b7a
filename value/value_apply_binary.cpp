// Binary operator application: token tables for normal and Base-N mode, the per-token entry
// points that choose between the plain value operation and its derivative variant, the Base-N
// range step, and the operand services value_free and the two kind tests. Owns no state; the
// arithmetic is the value layer's and the derivative rules are value_jet's.
#include "value/value_apply_binary.h"

#include <cstring>

#include "base/system_state.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "storage/block_slots.h"
#include "value/value_binary.h"
#include "value/value_convert.h"
#include "value/value_functions.h"
#include "value/value_jet.h"

namespace {

// --- Tag dispatch ------------------------------------------------------------------------------

// Tag 0: plain(l, r, out) on the two CalcValues, result tag 0. Tag 1 or 2: jet(left, right,
// result), which writes every slot and the tag. Other tags: error 2.
template <typename Plain, typename Jet>
EvalOperand& apply_binary(const EvalOperand& left, const EvalOperand& right, EvalOperand& result,
                          Plain plain, Jet jet) {
    // The left tag alone picks the branch; the right operand's tag is not looked at here.
    switch (left.tag) {
        case EVAL_TAG_PLAIN: {
            // Both operands are copied and the answer is built in out, so in this branch result
            // may be the same object as left or right. Starting out at zero means that bytes the
            // plain operation leaves unwritten are stored as 0.
            const CalcValue l = value_eval_operand_value(left);
            const CalcValue r = value_eval_operand_value(right);
            CalcValue out{};
            plain(l, r, out);
            value_eval_set_value(result, out);
            return result;
        }
        case EVAL_TAG_FIRST:
        case EVAL_TAG_SECOND:
            // The jet gets the caller's operands themselves, not copies, so whether result may
            // overlap one of them depends on the jet.
            jet(left, right, result);
            return result;
        default:
            value_eval_set_error(result, CALC_ERR_SYNTAX);
            return result;
    }
}

// Operators that cannot be carried through d/dx: every non-zero tag is error 2.
template <typename Plain>
EvalOperand& apply_binary_plain_only(const EvalOperand& left, const EvalOperand& right,
                                     EvalOperand& result, Plain plain) {
    if (left.tag != EVAL_TAG_PLAIN) {
        value_eval_set_error(result, CALC_ERR_SYNTAX);
        return result;
    }
    // The tag is known to be plain by now, so the empty lambda is never run. It only fills the jet
    // parameter that apply_binary demands.
    return apply_binary(left, right, result, plain, [](auto&&...) {});
}

// --- Base-N range ----------------------------------------------------------------------------

struct BasenBounds {
    // Both ends belong to the range: the tests in basen_range_step are strict, so 32767 and -32768
    // themselves pass in mode 1.
    BcdNumber low;
    BcdNumber high;
};

// Mode 1 means 16 bits and any other value means 32 bits, so a new word size needs its own case
// here. The bounds are parsed from text once, on the first call, and the returned reference stays
// valid for the rest of the run.
const BasenBounds& basen_bounds(uint8_t mode) {
    static const BasenBounds bounds16{number_stored_from_text("-32768"),
                                      number_stored_from_text("32767")};
    static const BasenBounds bounds32{number_stored_from_text("-2147483648"),
                                      number_stored_from_text("2147483647")};
    return mode == 1 ? bounds16 : bounds32;
}

// Steps shared by the wrap and the operand conversion: a real number inside the range,
// truncated toward zero; anything else error 75. A list, matrix or complex value cannot be
// compared with the bounds, so it fails the comparison like any other non-comparable value.
void basen_range_step(CalcValue& dst, uint8_t mode) {
    const BasenBounds& b = basen_bounds(mode);
    // This has to come before the real part is read: the first 12 bytes of a list or matrix are a
    // ValueRef, not a decimal number.
    if (value_kind(dst) != VALUE_KIND_NUMBER || value_is_complex(dst)) {
        value_set_error(dst, CALC_ERR_OUT_OF_RANGE);
        return;
    }
    // The value is tested before it is truncated. In mode 1, 32767.5 is above 32767 and gives the
    // range error, although its integer part would fit.
    const BcdNumber x = value_real_part(dst);
    // number_compare_op (right, left, code) tests "left code right"; undecided counts as outside.
    if (number_compare_op(b.high, x, NUMOP_GT) != RELATION_FALSE ||
        number_compare_op(b.low, x, NUMOP_LT) != RELATION_FALSE) {
        value_set_error(dst, CALC_ERR_OUT_OF_RANGE);
        return;
    }
    // INT drops the fraction, so -7.9 becomes -7. Only the first 12 bytes of dst are replaced; its
    // second half stays as it was.
    BcdNumber whole{};
    number_unop(whole, NUMOP_INT, x);
    std::memcpy(dst.bytes, whole.bytes, sizeof whole.bytes);
}

// The arithmetic rows of Base-N mode: both operands made integers of the radix first (so a
// list, a complex number or an out-of-range operand is refused before it is used, and 2.5 is
// taken as 2), then the operation, then the range step on the result. The left operand's
// conversion error wins.
template <typename Entry>
EvalOperand& basen_arithmetic(const EvalOperand& left, const EvalOperand& right,
                              EvalOperand& result, uint8_t complex_mode, uint8_t mode,
                              Entry entry) {
    // The conversions write to these copies, so the caller's operands stay unchanged and result is
    // not written before both have been read. An operand with a non-zero tag becomes a syntax
    // error in the conversion, which keeps derivatives out of Base-N arithmetic.
    EvalOperand l = left;
    EvalOperand r = right;
    value_eval_basen_to_integer(left, mode, l);
    if (value_eval_is_error(l)) {
        std::memcpy(result.slot[0].bytes, l.slot[0].bytes, 2);
        return result;
    }
    value_eval_basen_to_integer(right, mode, r);
    if (value_eval_is_error(r)) {
        std::memcpy(result.slot[0].bytes, r.slot[0].bytes, 2);
        return result;
    }
    // Both tags are plain here, so entry takes the plain branch of apply_binary.
    entry(l, r, result, complex_mode);
    // The operation can leave the range or produce a fraction even from two integers: 32767 + 1 in
    // mode 1 ends as the range error, and a quotient of 3.5 ends as 3. Passing result as both
    // source and target works because the wrap copies the value first. An error from the operation
    // keeps its own code.
    return value_eval_basen_wrap(result, mode, result);
}

// --- Token tables ----------------------------------------------------------------------------

using BinaryEntry = void (*)(const EvalOperand& left, const EvalOperand& right, EvalOperand& result,
                             uint8_t angle_unit, uint8_t complex_mode, uint8_t base_n_mode);

// Each pair of lead and code occurs once within a table, so the order of the rows has no meaning.
// A second row for the same pair would never be reached, because the search stops at the first
// match.
struct BinaryRow {
    uint8_t lead;  // the token's first byte
    uint8_t code;  // its second byte when lead is 0x7F, else 0
    BinaryEntry entry;
};

// Tokens that begin with this byte are two bytes long for the lookup; for the others the first
// byte is enough.
constexpr uint8_t TOKEN_PAGE_7F = 0x7F;

// Adapters from the table's common signature to the entry points.
#define QEL_ARITH(fn)                                                                     \
    [](const EvalOperand& l, const EvalOperand& r, EvalOperand& out, uint8_t, uint8_t cm, \
       uint8_t) { fn(l, r, out, cm); }
// Drops the angle unit, complex mode and Base-N mode. In the Base-N table this also means no
// integer conversion and no range step, so relations and bitwise operators there receive their
// operands as they come.
#define QEL_PLAIN(fn)                                                                             \
    [](const EvalOperand& l, const EvalOperand& r, EvalOperand& out, uint8_t, uint8_t, uint8_t) { \
        fn(l, r, out);                                                                            \
    }
// Routes the operation through basen_arithmetic. An arithmetic row added to the Base-N table with
// QEL_ARITH instead would skip both the operand conversion and the range step.
#define QEL_BASEN(fn)                                                                     \
    [](const EvalOperand& l, const EvalOperand& r, EvalOperand& out, uint8_t, uint8_t cm, \
       uint8_t mode) { basen_arithmetic(l, r, out, cm, mode, fn); }

// The polar operator r∠θ: plain operands only.
void eval_from_polar(const EvalOperand& left, const EvalOperand& right, EvalOperand& result,
                     uint8_t angle_unit, uint8_t, uint8_t) {
    // The angle unit is captured because apply_binary hands a plain operation nothing but the two
    // values and the output.
    apply_binary_plain_only(left, right, result,
                            [angle_unit](const CalcValue& l, const CalcValue& r, CalcValue& out) {
                                // In this lambda l is the radius and r is the angle θ, not the r
                                // of the operator's notation.
                                value_from_polar(angle_unit, l, r, out);
                            });
}

// Normal mode.
const BinaryRow table_normal[] = {
    {0x89, 0, QEL_ARITH(value_eval_add_alt)},
    {0x99, 0, QEL_ARITH(value_eval_sub_alt)},
    {0xA9, 0, QEL_ARITH(value_eval_mul)},
    {0xF8, 0, QEL_ARITH(value_eval_mul)},
    {0xFA, 0, QEL_ARITH(value_eval_mul)},
    {0xB9, 0, QEL_ARITH(value_eval_div)},
    {0xA8, 0, QEL_ARITH(value_eval_pow)},
    {0xB8, 0, QEL_ARITH(value_eval_xroot)},
    {0x88, 0, QEL_PLAIN(value_eval_npr)},
    {0x98, 0, QEL_PLAIN(value_eval_ncr)},
    {0x3D, 0, QEL_PLAIN(value_eval_eq)},
    {0x11, 0, QEL_PLAIN(value_eval_ne)},
    {0x3C, 0, QEL_PLAIN(value_eval_lt)},
    {0x3E, 0, QEL_PLAIN(value_eval_gt)},
    {0x10, 0, QEL_PLAIN(value_eval_le)},
    {0x12, 0, QEL_PLAIN(value_eval_ge)},
    {0xBA, 0, QEL_PLAIN(value_eval_bits_and)},
    {0xAA, 0, QEL_PLAIN(value_eval_bits_or)},
    {0x9A, 0, QEL_PLAIN(value_eval_bits_xor)},
    {0x8A, 0, QEL_PLAIN(value_eval_bits_xnor)},
    {TOKEN_PAGE_7F, 0x54, eval_from_polar},
    {TOKEN_PAGE_7F, 0xB0, QEL_PLAIN(value_eval_and)},
    {TOKEN_PAGE_7F, 0xB1, QEL_PLAIN(value_eval_or)},
    {TOKEN_PAGE_7F, 0xB4, QEL_PLAIN(value_eval_xor)},
    {TOKEN_PAGE_7F, 0xBC, QEL_PLAIN(value_eval_int_div)},
    {TOKEN_PAGE_7F, 0xBD, QEL_PLAIN(value_eval_rmdr)},
};

// Base-N mode: integer arithmetic with the range step, relations, bitwise operators.
const BinaryRow table_base_n[] = {
    {0x89, 0, QEL_BASEN(value_eval_add)},      {0x99, 0, QEL_BASEN(value_eval_sub)},
    {0xA9, 0, QEL_BASEN(value_eval_mul)},      {0xF8, 0, QEL_BASEN(value_eval_mul)},
    {0xFA, 0, QEL_BASEN(value_eval_mul)},      {0xB9, 0, QEL_BASEN(value_eval_div)},
    {0x3D, 0, QEL_PLAIN(value_eval_eq)},       {0x11, 0, QEL_PLAIN(value_eval_ne)},
    {0x3C, 0, QEL_PLAIN(value_eval_lt)},       {0x3E, 0, QEL_PLAIN(value_eval_gt)},
    {0x10, 0, QEL_PLAIN(value_eval_le)},       {0x12, 0, QEL_PLAIN(value_eval_ge)},
    {0xBA, 0, QEL_PLAIN(value_eval_bits_and)}, {0xAA, 0, QEL_PLAIN(value_eval_bits_or)},
    {0x9A, 0, QEL_PLAIN(value_eval_bits_xor)}, {0x8A, 0, QEL_PLAIN(value_eval_bits_xnor)},
};

#undef QEL_ARITH
#undef QEL_PLAIN
#undef QEL_BASEN

// The second token byte is read only after a 0x7F lead, so a one-byte token needs no byte behind
// it. For example, 0x7F 0xB4 finds value_eval_xor in the normal table, but gives null in the
// Base-N table, which has no 0x7F rows.
template <size_t N>
BinaryEntry find_entry(const BinaryRow (&table)[N], const uint8_t* token) {
    const uint8_t lead = token[0];
    const uint8_t code = lead == TOKEN_PAGE_7F ? token[1] : 0;
    for (const BinaryRow& row : table) {
        if (row.lead == lead && row.code == code) return row.entry;
    }
    return nullptr;
}

}  // namespace

// --- The operator entry ----------------------------------------------------------------------

int value_eval_binary_op(const uint8_t* token, const EvalOperand& left, const EvalOperand& right,
                         EvalOperand& result, uint8_t angle_unit, uint8_t complex_mode) {
    // The mode is read once, so the table that is searched and the word size given to the entry
    // agree.
    const uint8_t base_n_mode = system_state.base_n_mode;
    const BinaryEntry entry =
        base_n_mode == 0 ? find_entry(table_normal, token) : find_entry(table_base_n, token);
    // An operator known only to the other mode ends here too: 0xA8, the power, is an argument
    // error in Base-N mode.
    if (entry == nullptr) {
        value_eval_set_error(result, CALC_ERR_ARGUMENT);
        return 0;
    }
    entry(left, right, result, angle_unit, complex_mode, base_n_mode);
    // A 0 covers both an unknown token and an operation that failed; the error code in result
    // tells them apart.
    return value_eval_is_error(result) ? 0 : 1;
}

// --- Per-token entry points --------------------------------------------------------------------

// Plain operations that take (left, right, out, complex_mode).
#define QEL_WITH_MODE(fn)                                                    \
    [complex_mode](const CalcValue& l, const CalcValue& r, CalcValue& out) { \
        fn(l, r, out, complex_mode);                                         \
    }
// Plain operations that take (out, left, right).
#define QEL_OUT_FIRST(fn) \
    [](const CalcValue& l, const CalcValue& r, CalcValue& out) { fn(out, l, r); }

// Token 0x89 leads here in normal mode but to value_eval_add in Base-N mode, so a change to one
// addition does not reach the other. The same split holds for subtraction.
EvalOperand& value_eval_add_alt(const EvalOperand& left, const EvalOperand& right,
                                EvalOperand& result, uint8_t complex_mode) {
    // The complex mode reaches the plain operation only; this jet takes no such setting.
    return apply_binary(left, right, result, QEL_WITH_MODE(value_add_alt), value_jet_add_alt);
}

EvalOperand& value_eval_sub_alt(const EvalOperand& left, const EvalOperand& right,
                                EvalOperand& result, uint8_t complex_mode) {
    return apply_binary(left, right, result, QEL_WITH_MODE(value_sub_alt), value_jet_sub_alt);
}

EvalOperand& value_eval_add(const EvalOperand& left, const EvalOperand& right, EvalOperand& result,
                            uint8_t complex_mode) {
    return apply_binary(left, right, result, QEL_WITH_MODE(value_add), value_jet_add);
}

EvalOperand& value_eval_sub(const EvalOperand& left, const EvalOperand& right, EvalOperand& result,
                            uint8_t complex_mode) {
    return apply_binary(left, right, result, QEL_WITH_MODE(value_sub), value_jet_sub);
}

// Both tables use this entry, each for the three tokens 0xA9, 0xF8 and 0xFA, so a change here
// affects normal and Base-N multiplication alike.
EvalOperand& value_eval_mul(const EvalOperand& left, const EvalOperand& right, EvalOperand& result,
                            uint8_t complex_mode) {
    return apply_binary(left, right, result, QEL_WITH_MODE(value_mul), value_jet_mul);
}

EvalOperand& value_eval_div(const EvalOperand& left, const EvalOperand& right, EvalOperand& result,
                            uint8_t complex_mode) {
    return apply_binary(left, right, result, QEL_WITH_MODE(value_div), value_jet_div);
}

// Neither token table has a row for this operation, so value_eval_binary_op never selects it.
EvalOperand& value_eval_fraction(const EvalOperand& left, const EvalOperand& right,
                                 EvalOperand& result, uint8_t complex_mode) {
    return apply_binary(left, right, result, QEL_WITH_MODE(value_fraction), value_jet_fraction);
}

EvalOperand& value_eval_pow(const EvalOperand& left, const EvalOperand& right, EvalOperand& result,
                            uint8_t complex_mode) {
    // The power's jet needs the complex mode as well, and apply_binary passes a jet just three
    // arguments, so a lambda carries the setting in.
    return apply_binary(
        left, right, result, QEL_WITH_MODE(value_pow),
        [complex_mode](const EvalOperand& l, const EvalOperand& r, EvalOperand& out) {
            value_jet_pow(l, r, out, complex_mode);
        });
}

EvalOperand& value_eval_xroot(const EvalOperand& left, const EvalOperand& right,
                              EvalOperand& result, uint8_t complex_mode) {
    // value_xroot takes the output first and the complex mode last, an order that neither adapter
    // macro produces, hence the lambda written out here.
    return apply_binary(
        left, right, result,
        [complex_mode](const CalcValue& l, const CalcValue& r, CalcValue& out) {
            value_xroot(out, l, r, complex_mode);
        },
        [complex_mode](const EvalOperand& l, const EvalOperand& r, EvalOperand& out) {
            value_jet_xroot(l, r, out, complex_mode);
        });
}

// Operators without a setting whose value operation takes (out, left, right).
#define QEL_OUT_FIRST_ENTRY(name, plain, jet)                                                   \
    EvalOperand& name(const EvalOperand& left, const EvalOperand& right, EvalOperand& result) { \
        return apply_binary(left, right, result, QEL_OUT_FIRST(plain), jet);                    \
    }

// Each line ties a plain operation to the jet for the same operator. The two must stay matched,
// because the left operand's tag chooses between them at run time.
QEL_OUT_FIRST_ENTRY(value_eval_npr, value_npr, value_jet_npr)
QEL_OUT_FIRST_ENTRY(value_eval_ncr, value_ncr, value_jet_ncr)
QEL_OUT_FIRST_ENTRY(value_eval_eq, value_eq, value_jet_eq)
QEL_OUT_FIRST_ENTRY(value_eval_ne, value_ne, value_jet_ne)
QEL_OUT_FIRST_ENTRY(value_eval_lt, value_lt, value_jet_lt)
QEL_OUT_FIRST_ENTRY(value_eval_gt, value_gt, value_jet_gt)
QEL_OUT_FIRST_ENTRY(value_eval_le, value_le, value_jet_le)
QEL_OUT_FIRST_ENTRY(value_eval_ge, value_ge, value_jet_ge)
QEL_OUT_FIRST_ENTRY(value_eval_and, value_and, value_jet_and)
QEL_OUT_FIRST_ENTRY(value_eval_or, value_or, value_jet_or)
QEL_OUT_FIRST_ENTRY(value_eval_xor, value_xor, value_jet_xor)
QEL_OUT_FIRST_ENTRY(value_eval_int_div, value_int_div, value_jet_int_div)
QEL_OUT_FIRST_ENTRY(value_eval_rmdr, value_rmdr, value_jet_rmdr)

#undef QEL_OUT_FIRST_ENTRY

#define QEL_BITS_ENTRY(name, plain)                                                             \
    EvalOperand& name(const EvalOperand& left, const EvalOperand& right, EvalOperand& result) { \
        return apply_binary_plain_only(left, right, result, QEL_OUT_FIRST(plain));              \
    }

QEL_BITS_ENTRY(value_eval_bits_and, value_bits_and)
QEL_BITS_ENTRY(value_eval_bits_or, value_bits_or)
QEL_BITS_ENTRY(value_eval_bits_xor, value_bits_xor)
QEL_BITS_ENTRY(value_eval_bits_xnor, value_bits_xnor)

#undef QEL_BITS_ENTRY
#undef QEL_OUT_FIRST
#undef QEL_WITH_MODE

// --- Base-N integers -------------------------------------------------------------------------

CalcValue& value_basen_wrap(const CalcValue& src, CalcValue& dst, uint8_t mode) {
    // value_eval_basen_wrap passes the same object twice, and then there is nothing to copy.
    if (&dst != &src) dst = src;
    // Without this exit the range step would replace the error's own code with the range error,
    // since an error is not a number.
    if (value_kind(dst) == VALUE_KIND_ERROR) return dst;
    basen_range_step(dst, mode);
    return dst;
}

// The handle is noted before the conversion because dst may be src itself and could be
// overwritten. The errors are also finer than in value_basen_wrap: a list or matrix gives the
// invalid-type error and a complex number the not-real error, where the wrap reports both as out
// of range.
CalcValue& value_basen_to_integer(const CalcValue& src, CalcValue& dst, uint8_t mode) {
    const McsHandle src_handle = value_is_list_or_matrix(src) ? value_ref(src).handle : 0;
    value_to_decimal(src, dst);
    switch (value_kind(dst)) {
        case VALUE_KIND_ERROR:
            return dst;
        case VALUE_KIND_LIST:
        case VALUE_KIND_MATRIX:
            // The converted copy is of no use; a block that src itself holds is its holder's.
            if (value_ref(dst).handle != src_handle) value_free(dst);
            // The error must be written after the block is released. It overwrites the list or
            // matrix mark, and value_free returns at once for an error, so in the other order the
            // block would stay allocated.
            value_set_error(dst, CALC_ERR_INVALID_TYPE);
            return dst;
        default:
            break;
    }
    // Tested ahead of the range step, which would refuse a complex number with the less exact
    // range error.
    if (value_is_complex(dst)) {
        value_set_error(dst, CALC_ERR_NOT_REAL_NUMBER);
        return dst;
    }
    basen_range_step(dst, mode);
    return dst;
}

EvalOperand& value_eval_basen_to_integer(const EvalOperand& operand, uint8_t mode,
                                         EvalOperand& out) {
    if (operand.tag != EVAL_TAG_PLAIN) {
        value_eval_set_error(out, CALC_ERR_SYNTAX);
        return out;
    }
    // The operand is copied before out is written, so operand and out may be the same object.
    const CalcValue v = value_eval_operand_value(operand);
    CalcValue converted{};
    value_basen_to_integer(v, converted, mode);
    value_eval_set_value(out, converted);
    return out;
}

// Unlike the conversion to an integer, this does no decimal conversion first; it expects the
// result of an operation.
EvalOperand& value_eval_basen_wrap(const EvalOperand& operand, uint8_t mode, EvalOperand& out) {
    if (operand.tag != EVAL_TAG_PLAIN) {
        value_eval_set_error(out, CALC_ERR_SYNTAX);
        return out;
    }
    CalcValue v = value_eval_operand_value(operand);
    value_basen_wrap(v, v, mode);
    value_eval_set_value(out, v);
    return out;
}

// --- Operand services ------------------------------------------------------------------------

void value_free(CalcValue& value) {
    if (value_error_code(value) != 0) return;
    // The mask removes the complex bit, so the marks 0xA0 and 0xB0 are handled like 0x20 and 0x30.
    const uint8_t kind = value.bytes[0] & 0x70;
    if (kind != VALUE_MARK_LIST && kind != VALUE_MARK_MATRIX) return;
    // The handle has to be read before the reference is wiped. With the mark at 0 a second call on
    // the same value does nothing, but another value that holds the same handle is not updated and
    // must not be used afterwards.
    mcs_block_free(value_ref(value).handle);
    std::memset(value.bytes, 0, sizeof(ValueRef));
}

int value_eval_is_complex(const EvalOperand& operand) {
    // Errors have to be excluded first: their first byte is 0xF0 or more, which has the complex
    // bit set and would otherwise count as complex.
    if (operand.tag != EVAL_TAG_PLAIN || value_eval_is_error(operand)) return 0;
    return (operand.slot[0].bytes[0] & VALUE_MARK_COMPLEX) != 0 ? 1 : 0;
}

int value_eval_is_list_or_matrix(const EvalOperand& operand) {
    if (operand.tag != EVAL_TAG_PLAIN || value_eval_is_error(operand)) return 0;
    // Mask 0x60 ignores both the complex bit and the bit that separates lists from matrices, so
    // 0x20, 0x30, 0xA0 and 0xB0 all give 0x20.
    return (operand.slot[0].bytes[0] & 0x60) == 0x20 ? 1 : 0;
}

// The 1 is the first argument, so the answer describes 1 against x and not x against 1. CMP_LESS
// means that the first is the greater, so it is returned for an x below 1.
CmpCode value_compare_with_one(const BcdNumber& x) {
    BcdNumber one{};
    // These two bytes, with the rest zero, are the stored number 1.
    one.bytes[0] = 0x10;
    one.bytes[1] = 0x01;
    return number_compare_stored(one, x);
}
