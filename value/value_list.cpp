// Element-wise list operations. Two frames do the work: one for a single list operand and one
// for two operands of which at least one is a list. Each finds where the element data lies,
// picks the result block (the operand's own temporary block when out replaces it, else a new
// one), calls the value operation for every element and makes the result reference. The
// workers below only choose the element operation, the storage kind and the result kind.
// Not here: the choice by kind (value_binary.cpp, the value functions) and the matrix workers.
#include "value/value_list.h"

#include <cstring>
#include <limits>

#include "number/number_dispatch.h"
#include "statlib/list_stats.h"
#include "sysui/base/system_state.h"
#include "value/value_binary.h"
#include "value/value_convert.h"
#include "value/value_functions.h"

namespace {

constexpr uint16_t ERR_MATH = 3;
constexpr uint16_t ERR_MEMORY = 4;
constexpr uint16_t ERR_DIMENSION = 9;
constexpr uint16_t ERR_NON_REAL = 17;
constexpr uint16_t ERR_COMPLEX_IN_LIST = 25;
constexpr uint16_t ERR_INVALID_TYPE = 62;
constexpr uint16_t ERR_NOT_A_LIST = 66;
constexpr uint16_t ERR_NOT_ENOUGH_ELEMENTS = 79;

constexpr size_t NUMBER_BYTES = 12;

// How the result list's storage kind is decided at the end.
enum class ResultKind {
    shrink,  // complex storage only while some element result is complex
    keep,    // the storage kind as it was chosen (the input's)
    real,    // always real storage
};

bool is_error(const CalcValue& v) {
    return value_kind(v) == VALUE_KIND_ERROR;
}
bool is_list(const CalcValue& v) {
    return value_kind(v) == VALUE_KIND_LIST;
}
bool has_complex_mark(const CalcValue& v) {
    return !is_error(v) && (v.bytes[0] & 0x80) != 0;
}

CalcValue& fail(CalcValue& out, uint16_t code) {
    value_set_error(out, code);
    return out;
}

// count × 12 × kind, refused when it does not fit size_t (never for 16-bit counts, but the
// sizes are computed in full before any block is asked for).
bool block_bytes(size_t count, int kind, size_t& bytes) {
    const size_t per_element = NUMBER_BYTES * static_cast<size_t>(kind);
    if (count > std::numeric_limits<size_t>::max() / per_element) return false;
    bytes = count * per_element;
    return true;
}

// The element data of a list operand, as found at the start of an operation.
struct ListSource {
    McsHandle handle;
    size_t count;
    bool complex_storage;
    int where;
};

// 0, or 4 when the data lies in no known place or is shorter than the reference says.
uint16_t list_source(const CalcValue& list, ListSource& src) {
    const ValueRef ref = value_ref(list);
    src.handle = ref.handle;
    src.count = ref.count;
    src.complex_storage = (ref.mark & VALUE_MARK_COMPLEX) != 0;
    src.where = mcs_pointer_where(ref.handle);
    if (src.where == MCS_WHERE_ELSEWHERE) return ERR_MEMORY;
    size_t bytes = 0;
    if (!block_bytes(src.count, src.complex_storage ? 2 : 1, bytes)) return ERR_MEMORY;
    if (mcs_handle_data(src.handle) == nullptr || mcs_handle_size(src.handle) < bytes) {
        return ERR_MEMORY;
    }
    return 0;
}

BcdNumber read_number(McsHandle handle, size_t index) {
    BcdNumber n;
    std::memcpy(n.bytes, mcs_handle_data(handle) + index * NUMBER_BYTES, NUMBER_BYTES);
    return n;
}

void write_number(McsHandle handle, size_t index, const uint8_t* bytes) {
    std::memcpy(mcs_handle_data(handle) + index * NUMBER_BYTES, bytes, NUMBER_BYTES);
}

// Element i as a value: the real part, and the imaginary part when the element is complex.
CalcValue read_element(const ListSource& src, size_t i) {
    CalcValue e{};
    const BcdNumber re = read_number(src.handle, i);
    std::memcpy(e.bytes, re.bytes, NUMBER_BYTES);
    if (src.complex_storage && has_complex_mark(e)) {
        const BcdNumber im = read_number(src.handle, src.count + i);
        std::memcpy(e.bytes + NUMBER_BYTES, im.bytes, NUMBER_BYTES);
    }
    return e;
}

// The block that receives the element results.
struct ResultBlock {
    McsHandle handle = MCS_HANDLE_NONE;
    size_t count = 0;
    int kind = 1;  // the block's layout: 1 real parts only, 2 real then imaginary parts
    bool any_complex = false;
};

// A new block of count elements of the kind; 0 or 4.
uint16_t result_new(ResultBlock& res, size_t count, int kind) {
    size_t bytes = 0;
    if (!block_bytes(count, kind, bytes)) return ERR_MEMORY;
    res.handle = mcs_block_alloc(bytes);
    if (res.handle == MCS_HANDLE_NONE) return ERR_MEMORY;
    res.count = count;
    res.kind = kind;
    return 0;
}

// Real storage grown to complex storage. The new imaginary slots are cleared so that no stale
// bytes are ever exposed. On failure the block is gone (the resize frees it); 0 or 4.
uint16_t result_grow(ResultBlock& res) {
    if (res.kind == 2) return 0;
    size_t bytes = 0;
    if (!block_bytes(res.count, 2, bytes)) {
        mcs_block_free(res.handle);
        res.handle = MCS_HANDLE_NONE;
        return ERR_MEMORY;
    }
    res.handle = mcs_block_resize(bytes, res.handle);
    if (res.handle == MCS_HANDLE_NONE) return ERR_MEMORY;
    std::memset(mcs_handle_data(res.handle) + res.count * NUMBER_BYTES, 0,
                res.count * NUMBER_BYTES);
    res.kind = 2;
    return 0;
}

// Complex storage cut back to the real parts, which lie first; 0 or 4.
uint16_t result_shrink(ResultBlock& res) {
    if (res.kind == 1) return 0;
    res.handle = mcs_block_resize(res.count * NUMBER_BYTES, res.handle);
    if (res.handle == MCS_HANDLE_NONE) return ERR_MEMORY;
    res.kind = 1;
    return 0;
}

// Stores element result r at index i; 0, or 4 when complex storage could not be had.
uint16_t result_store(ResultBlock& res, size_t i, const CalcValue& r, ResultKind rk) {
    const bool complex = rk != ResultKind::real && has_complex_mark(r);
    if (complex && res.kind == 1) {
        const uint16_t code = result_grow(res);
        if (code != 0) return code;
    }
    write_number(res.handle, i, r.bytes);
    if (rk != ResultKind::real && res.kind == 2) {
        static const uint8_t zero_bytes[NUMBER_BYTES] = {};
        write_number(res.handle, res.count + i, complex ? r.bytes + NUMBER_BYTES : zero_bytes);
    }
    res.any_complex = res.any_complex || complex;
    return 0;
}

// Makes out the result list; the storage is shrunk or kept as rk says.
CalcValue& result_finish(ResultBlock& res, ResultKind rk, CalcValue& out) {
    if (rk == ResultKind::real || (rk == ResultKind::shrink && !res.any_complex)) {
        if (result_shrink(res) != 0) return fail(out, ERR_MEMORY);
    }
    ValueRef ref{};
    ref.mark = static_cast<uint8_t>(VALUE_MARK_LIST | (res.kind == 2 ? VALUE_MARK_COMPLEX : 0));
    ref.error = 0;
    ref.count = static_cast<uint16_t>(res.count);
    ref.columns = 0;
    ref.reserved = 0;
    ref.handle = res.handle;
    CalcValue v{};
    value_set_ref(v, ref);
    out = v;
    return out;
}

// The block for the results of one list operand: the list's own temporary block when out
// replaces it, else a new one. kind is the storage the results need; a reused block is grown
// to it. For real results a reused complex block keeps its layout until the end.
uint16_t result_for_single(const ListSource& src, bool in_place, int kind, ResultKind rk,
                           ResultBlock& res) {
    if (in_place && src.where == MCS_WHERE_BLOCK) {
        res.handle = src.handle;
        res.count = src.count;
        res.kind = src.complex_storage ? 2 : 1;
        if (kind == 2 && rk != ResultKind::real) return result_grow(res);
        return 0;
    }
    return result_new(res, src.count, rk == ResultKind::real ? 1 : kind);
}

// The one-operand frame. op (element, result) computes one element into result.
template <class ElementOp>
CalcValue& single_frame(const CalcValue& list, CalcValue& out, int kind, ResultKind rk,
                        ElementOp&& op) {
    if (is_error(list)) {
        out = CalcValue(list);
        return out;
    }
    if (!is_list(list)) return fail(out, ERR_INVALID_TYPE);
    const bool in_place = &list == &out;
    ListSource src{};
    uint16_t code = list_source(list, src);
    if (code != 0) return fail(out, code);
    if (src.complex_storage) kind = 2;
    ResultBlock res;
    code = result_for_single(src, in_place, kind, rk, res);
    if (code != 0) return fail(out, code);
    for (size_t i = 0; i < src.count; ++i) {
        const CalcValue element = read_element(src, i);
        CalcValue r{};
        op(element, r);
        if (is_error(r)) {
            mcs_block_free(res.handle);
            out = r;
            return out;
        }
        code = result_store(res, i, r, rk);
        if (code != 0) return fail(out, code);
    }
    return result_finish(res, rk, out);
}

// The two-operand frame: list and list, list and number, number and list. op (left element,
// right element, result).
template <class ElementOp>
CalcValue& pair_frame(const CalcValue& left, const CalcValue& right, CalcValue& out, int kind,
                      ResultKind rk, ElementOp&& op) {
    if (is_error(left)) {
        out = CalcValue(left);
        return out;
    }
    if (is_error(right)) {
        out = CalcValue(right);
        return out;
    }
    const int left_kind = value_kind(left);
    const int right_kind = value_kind(right);
    if (left_kind == VALUE_KIND_MATRIX || right_kind == VALUE_KIND_MATRIX) {
        return fail(out, ERR_INVALID_TYPE);
    }
    const bool left_list = left_kind == VALUE_KIND_LIST;
    const bool right_list = right_kind == VALUE_KIND_LIST;
    const CalcValue left_value = left;
    const CalcValue right_value = right;
    if (!left_list && !right_list) {
        CalcValue r{};
        op(left_value, right_value, r);
        out = r;
        return out;
    }
    ListSource lsrc{};
    ListSource rsrc{};
    if (left_list) {
        const uint16_t code = list_source(left_value, lsrc);
        if (code != 0) return fail(out, code);
    }
    if (right_list) {
        const uint16_t code = list_source(right_value, rsrc);
        if (code != 0) return fail(out, code);
    }
    const bool any_main =
        (left_list && lsrc.where == MCS_WHERE_MAIN) || (right_list && rsrc.where == MCS_WHERE_MAIN);
    const ListSource* reused = nullptr;
    if (!any_main) {
        if (&out == &left && left_list) {
            reused = &lsrc;
        } else if (&out == &right && right_list) {
            reused = &rsrc;
        }
    }
    const size_t count = left_list ? lsrc.count : rsrc.count;
    if (left_list && right_list && lsrc.count != rsrc.count) {
        if (reused != nullptr) mcs_block_free(reused->handle);
        return fail(out, ERR_DIMENSION);
    }
    ResultBlock res;
    uint16_t code = 0;
    if (reused != nullptr) {
        res.handle = reused->handle;
        res.count = count;
        res.kind = reused->complex_storage ? 2 : 1;
        if (kind == 2 && rk != ResultKind::real) code = result_grow(res);
    } else {
        code = result_new(res, count, rk == ResultKind::real ? 1 : kind);
    }
    if (code != 0) return fail(out, code);
    for (size_t i = 0; i < count; ++i) {
        const CalcValue l = left_list ? read_element(lsrc, i) : left_value;
        const CalcValue r = right_list ? read_element(rsrc, i) : right_value;
        CalcValue result{};
        op(l, r, result);
        if (is_error(result)) {
            mcs_block_free(res.handle);
            out = result;
            return out;
        }
        code = result_store(res, i, result, rk);
        if (code != 0) return fail(out, code);
    }
    return result_finish(res, rk, out);
}

// A real result of a number operation as a value.
CalcValue& number_result(const BcdNumber& n, CalcValue& out) {
    std::memcpy(out.bytes, n.bytes, NUMBER_BYTES);
    std::memset(out.bytes + NUMBER_BYTES, 0, NUMBER_BYTES);
    return out;
}

BcdNumber small_number(uint32_t n) {
    CalcValue v{};
    value_from_small_int(n, v);
    return value_real_part(v);
}

// The real-domain scan of the workers with a domain test: 0 when every element lies inside,
// 1 when one lies outside, 3 when a comparison fails.
enum class Domain { non_negative, at_least_one, magnitude_one };

uint16_t domain_scan(const ListSource& src, Domain domain, bool& outside) {
    outside = false;
    const BcdNumber zero = small_number(0);
    const BcdNumber one = small_number(1);
    for (size_t i = 0; i < src.count; ++i) {
        const BcdNumber x = read_number(src.handle, i);
        int below = 0;
        switch (domain) {
            case Domain::non_negative:
                below = number_compare_op(zero, x, NUMOP_LT);
                break;
            case Domain::at_least_one:
                below = number_compare_op(one, x, NUMOP_LT);
                break;
            case Domain::magnitude_one: {
                BcdNumber magnitude;
                number_unop_b(x, magnitude, NUMOP_ABS);
                below = number_compare_op(one, magnitude, NUMOP_GT);
                break;
            }
        }
        if (below < 0) return ERR_MATH;
        if (below == 1) {
            outside = true;
            return 0;
        }
    }
    return 0;
}

// The frame of the workers with a domain test: a real list with an element outside the real
// domain is error 17 in real mode and computed with complex storage otherwise.
template <class ElementOp>
CalcValue& domain_frame(const CalcValue& list, CalcValue& out, uint8_t complex_mode, Domain domain,
                        ElementOp&& op) {
    if (is_error(list)) {
        out = CalcValue(list);
        return out;
    }
    if (!is_list(list)) return fail(out, ERR_INVALID_TYPE);
    ListSource src{};
    const uint16_t code = list_source(list, src);
    if (code != 0) return fail(out, code);
    int kind = 1;
    if (!src.complex_storage) {
        bool outside = false;
        const uint16_t scan = domain_scan(src, domain, outside);
        if (scan != 0 || (outside && complex_mode == 0)) {
            // The list that out replaces is gone with the error: release its temporary block.
            if (&list == &out && src.where == MCS_WHERE_BLOCK) mcs_block_free(src.handle);
            return fail(out, scan != 0 ? scan : ERR_NON_REAL);
        }
        if (outside) kind = 2;
    }
    return single_frame(list, out, kind, ResultKind::shrink, op);
}

bool any_complex(const CalcValue& a, const CalcValue& b) {
    return value_is_complex(a) != 0 || value_is_complex(b) != 0;
}

// The workers that take real elements only: a complex number or complex storage is error 3.
bool real_only_refused(const CalcValue& v) {
    return !is_error(v) && value_is_complex(v) != 0;
}

}  // namespace

// --- Two operands ------------------------------------------------------------------------------

CalcValue& value_list_binop(uint8_t code, const CalcValue& left, const CalcValue& right,
                            CalcValue& out, uint8_t complex_mode) {
    using BinaryFn = CalcValue& (*)(const CalcValue&, const CalcValue&, CalcValue&, uint8_t);
    BinaryFn fn = nullptr;
    switch (code) {
        case NUMOP_MUL:
            fn = value_mul;
            break;
        case NUMOP_DIV:
            fn = value_div;
            break;
        case NUMOP_FRACTION:
            fn = value_fraction;
            break;
        case NUMOP_ADD_ALT:
            fn = value_add_alt;
            break;
        case NUMOP_SUB_ALT:
            fn = value_sub_alt;
            break;
        default:
            break;
    }
    if (is_error(left) || is_error(right) || fn == nullptr) {
        if (is_error(left)) return out = CalcValue(left);
        if (is_error(right)) return out = CalcValue(right);
        return fail(out, ERR_MATH);
    }
    const int kind = any_complex(left, right) ? 2 : 1;
    return pair_frame(left, right, out, kind, ResultKind::shrink,
                      [&](const CalcValue& l, const CalcValue& r, CalcValue& result) {
                          fn(l, r, result, complex_mode);
                      });
}

CalcValue& value_list_pow(const CalcValue& left, const CalcValue& right, CalcValue& out,
                          uint8_t complex_mode) {
    const int kind = (any_complex(left, right) || complex_mode != 0) ? 2 : 1;
    return pair_frame(left, right, out, kind, ResultKind::shrink,
                      [&](const CalcValue& l, const CalcValue& r, CalcValue& result) {
                          value_pow(l, r, result, complex_mode);
                      });
}

CalcValue& value_list_equality(uint8_t code, const CalcValue& left, const CalcValue& right,
                               CalcValue& out) {
    using RelationFn = CalcValue& (*)(CalcValue&, const CalcValue&, const CalcValue&);
    RelationFn fn = code == NUMOP_EQ ? value_eq : code == NUMOP_NE ? value_ne : nullptr;
    if (fn == nullptr && !is_error(left) && !is_error(right)) return fail(out, ERR_MATH);
    return pair_frame(
        left, right, out, 1, ResultKind::real,
        [&](const CalcValue& l, const CalcValue& r, CalcValue& result) { fn(result, l, r); });
}

CalcValue& value_list_real_binop(uint8_t code, const CalcValue& left, const CalcValue& right,
                                 CalcValue& out) {
    bool known = false;
    switch (code) {
        case NUMOP_LT:
        case NUMOP_GT:
        case NUMOP_LE:
        case NUMOP_GE:
        case NUMOP_NPR:
        case NUMOP_NCR:
        case NUMOP_AND:
        case NUMOP_OR:
        case NUMOP_RMDR:
        case NUMOP_XOR:
        case NUMOP_INT_DIV:
        case VALUE_OP_GCD:
        case VALUE_OP_LCM:
            known = true;
            break;
        default:
            break;
    }
    if (is_error(left)) return out = CalcValue(left);
    if (is_error(right)) return out = CalcValue(right);
    if (!known || real_only_refused(left) || real_only_refused(right)) {
        return fail(out, ERR_MATH);
    }
    return pair_frame(left, right, out, 1, ResultKind::real,
                      [&](const CalcValue& l, const CalcValue& r, CalcValue& result) {
                          const BcdNumber a = value_real_part(l);
                          const BcdNumber b = value_real_part(r);
                          BcdNumber n;
                          if (code == VALUE_OP_GCD) {
                              number_gcd_stored(n, a, b);
                          } else if (code == VALUE_OP_LCM) {
                              number_lcm_stored(n, a, b);
                          } else {
                              number_binop(b, n, static_cast<NumOp>(code), a);
                          }
                          number_result(n, result);
                      });
}

// --- One list operand --------------------------------------------------------------------------

CalcValue& value_list_unop(uint8_t code, const CalcValue& list, CalcValue& out,
                           uint8_t complex_mode) {
    using UnaryFn = CalcValue& (*)(const CalcValue&, CalcValue&, uint8_t);
    UnaryFn fn = nullptr;
    switch (code) {
        case NUMOP_EXP:
            fn = value_exp;
            break;
        case NUMOP_SINH:
            fn = value_sinh;
            break;
        case NUMOP_COSH:
            fn = value_cosh;
            break;
        case NUMOP_TANH:
            fn = value_tanh;
            break;
        case NUMOP_ASINH:
            fn = value_asinh;
            break;
        case NUMOP_POW10:
            fn = value_pow10;
            break;
        default:
            break;
    }
    if (fn == nullptr && !is_error(list)) return fail(out, ERR_MATH);
    return single_frame(list, out, 1, ResultKind::shrink,
                        [&](const CalcValue& e, CalcValue& r) { fn(e, r, complex_mode); });
}

CalcValue& value_list_root_log(uint8_t code, const CalcValue& list, CalcValue& out,
                               uint8_t complex_mode) {
    using UnaryFn = CalcValue& (*)(const CalcValue&, CalcValue&, uint8_t);
    UnaryFn fn = nullptr;
    switch (code) {
        case NUMOP_SQRT:
            fn = value_sqrt;
            break;
        case NUMOP_LN:
            fn = value_ln;
            break;
        case NUMOP_LOG10:
            fn = value_log10;
            break;
        default:
            break;
    }
    if (fn == nullptr && !is_error(list)) return fail(out, ERR_MATH);
    return domain_frame(list, out, complex_mode, Domain::non_negative,
                        [&](const CalcValue& e, CalcValue& r) { fn(e, r, complex_mode); });
}

CalcValue& value_list_acosh(const CalcValue& list, CalcValue& out, uint8_t complex_mode) {
    return domain_frame(list, out, complex_mode, Domain::at_least_one,
                        [&](const CalcValue& e, CalcValue& r) { value_acosh(e, r, complex_mode); });
}

CalcValue& value_list_atanh(const CalcValue& list, CalcValue& out, uint8_t complex_mode) {
    return domain_frame(list, out, complex_mode, Domain::magnitude_one,
                        [&](const CalcValue& e, CalcValue& r) { value_atanh(e, r, complex_mode); });
}

CalcValue& value_list_integer_part(uint8_t code, const CalcValue& list, CalcValue& out,
                                   uint8_t complex_mode) {
    using UnaryFn = CalcValue& (*)(const CalcValue&, CalcValue&, uint8_t);
    UnaryFn fn = nullptr;
    switch (code) {
        case NUMOP_INTG:
            fn = value_intg;
            break;
        case NUMOP_INT:
            fn = value_int;
            break;
        case NUMOP_FRAC:
            fn = value_frac;
            break;
        default:
            break;
    }
    if (fn == nullptr && !is_error(list)) return fail(out, ERR_MATH);
    return single_frame(list, out, 1, ResultKind::shrink,
                        [&](const CalcValue& e, CalcValue& r) { fn(e, r, complex_mode); });
}

CalcValue& value_list_real_unop(uint8_t code, const CalcValue& list, CalcValue& out) {
    if (is_error(list)) return out = CalcValue(list);
    if ((code != NUMOP_FACTORIAL && code != NUMOP_NOT) || real_only_refused(list)) {
        return fail(out, ERR_MATH);
    }
    return single_frame(list, out, 1, ResultKind::real, [&](const CalcValue& e, CalcValue& r) {
        BcdNumber n;
        number_unop(n, static_cast<NumOp>(code), value_real_part(e));
        number_result(n, r);
    });
}

CalcValue& value_list_to_real(uint8_t code, const CalcValue& list, CalcValue& out,
                              int32_t angle_unit, uint8_t complex_mode) {
    if (code != NUMOP_ABS && code != VALUE_OP_ARG && code != VALUE_OP_REAL_PART &&
        code != VALUE_OP_IMAG_PART && !is_error(list)) {
        return fail(out, ERR_MATH);
    }
    return single_frame(list, out, 1, ResultKind::real, [&](const CalcValue& e, CalcValue& r) {
        switch (code) {
            case NUMOP_ABS:
                value_abs(e, r, complex_mode);
                break;
            case VALUE_OP_ARG:
                value_arg(e, r, angle_unit, complex_mode);
                break;
            case VALUE_OP_REAL_PART:
                value_real_part(e, r);
                break;
            default:
                value_imag_part(e, r);
                break;
        }
    });
}

CalcValue& value_list_map(uint8_t code, const CalcValue& list, CalcValue& out, uint8_t complex_mode,
                          uint32_t n) {
    switch (code) {
        case NUMOP_CLEAN_TAIL:
        case NUMOP_NEGATE:
        case NUMOP_TO_DECIMAL:
        case VALUE_OP_CONJUGATE:
        case VALUE_OP_ROUND_FIX:
        case NUMOP_TO_EXACT:
        case NUMOP_ROOT_PI_TO_DECIMAL:
        case VALUE_OP_TO_MIXED:
            break;
        default:
            if (!is_error(list)) return fail(out, ERR_MATH);
            break;
    }
    return single_frame(list, out, 1, ResultKind::keep, [&](const CalcValue& e, CalcValue& r) {
        switch (code) {
            case NUMOP_CLEAN_TAIL:
                value_clean_tail(e, r);
                break;
            case NUMOP_NEGATE:
                value_negate(e, r, complex_mode);
                break;
            case NUMOP_TO_DECIMAL:
                value_to_decimal(e, r);
                break;
            case VALUE_OP_CONJUGATE:
                value_conjugate(e, r);
                break;
            case VALUE_OP_ROUND_FIX:
                value_round_fix(e, n, r);
                break;
            case NUMOP_TO_EXACT:
                value_op63(e, r);
                break;
            case NUMOP_ROOT_PI_TO_DECIMAL:
                value_root_pi_to_decimal(e, r);
                break;
            default:
                value_to_mixed(e, r);
                break;
        }
    });
}

namespace {

using AngleFn = CalcValue& (*)(const CalcValue&, CalcValue&, int32_t, uint8_t);

// Complex storage is computed in radians whatever the angle unit.
int32_t list_angle_unit(const CalcValue& list, int32_t angle_unit) {
    return (!is_error(list) && value_is_complex(list) != 0) ? 1 : angle_unit;
}

}  // namespace

CalcValue& value_list_trig(uint8_t code, const CalcValue& list, CalcValue& out, int32_t angle_unit,
                           uint8_t complex_mode) {
    AngleFn fn = nullptr;
    switch (code) {
        case NUMOP_SIN:
            fn = value_sin;
            break;
        case NUMOP_COS:
            fn = value_cos;
            break;
        case NUMOP_TAN:
            fn = value_tan;
            break;
        case NUMOP_ATAN:
            fn = value_atan;
            break;
        default:
            break;
    }
    if (fn == nullptr && !is_error(list)) return fail(out, ERR_MATH);
    const int32_t unit = list_angle_unit(list, angle_unit);
    return single_frame(list, out, 1, ResultKind::shrink,
                        [&](const CalcValue& e, CalcValue& r) { fn(e, r, unit, complex_mode); });
}

CalcValue& value_list_asin_acos(uint8_t code, const CalcValue& list, CalcValue& out,
                                int32_t angle_unit, uint8_t complex_mode) {
    AngleFn fn = code == NUMOP_ASIN ? value_asin : code == NUMOP_ACOS ? value_acos : nullptr;
    if (fn == nullptr && !is_error(list)) return fail(out, ERR_MATH);
    const int32_t unit = list_angle_unit(list, angle_unit);
    return domain_frame(list, out, complex_mode, Domain::magnitude_one,
                        [&](const CalcValue& e, CalcValue& r) { fn(e, r, unit, complex_mode); });
}

CalcValue& value_list_angle_mark(uint8_t code, const CalcValue& list, CalcValue& out,
                                 int32_t angle_unit) {
    if (is_error(list)) return out = CalcValue(list);
    if ((code != NUMOP_FROM_DEGREES && code != NUMOP_FROM_RADIANS && code != NUMOP_FROM_GRADS) ||
        real_only_refused(list)) {
        return fail(out, ERR_MATH);
    }
    return single_frame(list, out, 1, ResultKind::real, [&](const CalcValue& e, CalcValue& r) {
        BcdNumber n;
        number_op_int(angle_unit, n, static_cast<NumOp>(code), value_real_part(e));
        number_result(n, r);
    });
}

CalcValue& value_list_mod_exp(const CalcValue& base, const CalcValue& exponents,
                              const CalcValue& modulus, CalcValue& out) {
    if (is_error(exponents)) return out = CalcValue(exponents);
    if (real_only_refused(exponents)) return fail(out, ERR_MATH);
    // out may be the base or the modulus: keep both before the frame writes out.
    const BcdNumber b = value_real_part(base);
    const BcdNumber m = value_real_part(modulus);
    return single_frame(exponents, out, 1, ResultKind::real, [&](const CalcValue& e, CalcValue& r) {
        BcdNumber n;
        number_mod_exp_stored(n, b, value_real_part(e), m);
        number_result(n, r);
    });
}

CalcValue& value_list_convert_unit(const CalcValue& list, uint32_t source_unit, uint8_t target_unit,
                                   CalcValue& out) {
    if (is_error(list)) return out = CalcValue(list);
    if (real_only_refused(list)) return fail(out, ERR_MATH);
    return single_frame(list, out, 1, ResultKind::real, [&](const CalcValue& e, CalcValue& r) {
        BcdNumber n;
        number_unit_convert_stored(n, value_real_part(e), source_unit, target_unit);
        number_result(n, r);
    });
}

// --- Reductions and list functions -------------------------------------------------------------

CalcValue& value_list_reduce_gcd_lcm(uint8_t code, const CalcValue& list, CalcValue& out) {
    if (is_error(list)) return out = CalcValue(list);
    if (!is_list(list)) return fail(out, ERR_INVALID_TYPE);
    ListSource src{};
    uint16_t error = list_source(list, src);
    CalcValue result{};
    if (error == 0) {
        if (src.complex_storage) {
            error = ERR_COMPLEX_IN_LIST;
        } else if (src.count < 2) {
            error = ERR_NOT_ENOUGH_ELEMENTS;
        } else if (code != VALUE_OP_GCD && code != VALUE_OP_LCM) {
            error = ERR_MATH;
        }
    }
    if (error == 0) {
        BcdNumber acc = read_number(src.handle, 0);
        for (size_t i = 1; i < src.count && !number_is_error(acc); ++i) {
            const BcdNumber x = read_number(src.handle, i);
            if (code == VALUE_OP_GCD) {
                number_gcd_stored(acc, acc, x);
            } else {
                number_lcm_stored(acc, acc, x);
            }
        }
        number_result(acc, result);
    } else {
        value_set_error(result, error);
    }
    // The list that out replaces is no longer reachable: release its temporary block.
    if (&list == &out && src.where == MCS_WHERE_BLOCK) mcs_block_free(src.handle);
    out = result;
    return out;
}

namespace {

template <class Entry>
CalcValue& list_function(const CalcValue& list, CalcValue& out, Entry&& entry) {
    if (is_error(list)) return out = CalcValue(list);
    if (!is_list(list)) return fail(out, ERR_NOT_A_LIST);
    const CalcValue argument = list;
    CalcValue result{};
    entry(argument, result);
    // A temporary list that the result replaces is no longer reachable once out is written.
    const McsHandle handle = value_ref(argument).handle;
    if (&list == &out && mcs_pointer_where(handle) == MCS_WHERE_BLOCK) mcs_block_free(handle);
    out = result;
    return out;
}

}  // namespace

CalcValue& value_list_sum(const CalcValue& list, CalcValue& out) {
    return list_function(list, out, [](const CalcValue& l, CalcValue& r) { lstat_list_sum(l, r); });
}

CalcValue& value_list_prod(const CalcValue& list, CalcValue& out) {
    return list_function(list, out,
                         [](const CalcValue& l, CalcValue& r) { lstat_list_prod(r, l); });
}

CalcValue& value_list_cuml(const CalcValue& list, CalcValue& out) {
    return list_function(list, out,
                         [](const CalcValue& l, CalcValue& r) { lstat_list_cuml(r, l); });
}

CalcValue& value_list_percent(const CalcValue& list, CalcValue& out) {
    return list_function(list, out, [](const CalcValue& l, CalcValue& r) {
        // Shares are plain decimals: exact results are off for the call.
        const uint8_t exact = system_state.bytes[SETUP_EXACT_RESULTS];
        system_state.bytes[SETUP_EXACT_RESULTS] = 0;
        CalcValue sum{};
        lstat_list_percent(l, sum, r);
        system_state.bytes[SETUP_EXACT_RESULTS] = exact;
    });
}
