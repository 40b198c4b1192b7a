// The element frames shared by the list workers (value_list.cpp) and the element-wise matrix
// workers (value_matrix.cpp): where an operand's element data lies, which block receives the
// results (the operand's own temporary block when out replaces it, else a new one), one
// element operation per element, and the result reference. A list and a matrix differ only in
// their family mark and in the shape that two operands must share. Not a public interface of
// the value layer: the workers' own headers are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "value/matrix/mat_access.h"
#include "value/value.h"

namespace value_frame {

constexpr size_t NUMBER_BYTES = 12;

// How the result's storage kind is decided at the end.
enum class ResultKind {
    shrink,  // complex storage only while some element result is complex
    keep,    // the storage kind as it was chosen (the input's)
    real,    // always real storage
};

// The element data of a list or matrix operand, as found at the start of an operation.
struct Source {
    McsHandle handle;
    size_t count;      // N
    uint16_t rows;     // the count of a list
    uint16_t columns;  // 0 for a list
    bool complex_storage;
    int where;
};

// The block that receives the element results.
struct ResultBlock {
    McsHandle handle = MCS_HANDLE_NONE;
    size_t count = 0;
    int kind = 1;  // the block's layout: 1 real parts only, 2 real then imaginary parts
    bool any_complex = false;
};

inline bool is_error(const CalcValue& v) {
    return value_kind(v) == VALUE_KIND_ERROR;
}
inline bool has_complex_mark(const CalcValue& v) {
    return !is_error(v) && (v.bytes[0] & VALUE_MARK_COMPLEX) != 0;
}
// The family of a list or matrix value: VALUE_MARK_LIST or VALUE_MARK_MATRIX; 0 otherwise.
uint8_t family_of(const CalcValue& v);

inline CalcValue& fail(CalcValue& out, uint16_t code) {
    value_set_error(out, code);
    return out;
}

// count × 12 × kind; false when it does not fit size_t.
bool block_bytes(size_t count, int kind, size_t& bytes);
// 0, or 4 when the data lies in no known place or is shorter than the reference says.
uint16_t source_of(const CalcValue& v, Source& src);
// Element i as a value: the real part, and the imaginary part when the element is complex.
CalcValue read_element(const Source& src, size_t i);

// A new block of count elements of the kind; 0 or 4.
uint16_t result_new(ResultBlock& res, size_t count, int kind);
// Real storage grown to complex storage (new imaginary slots cleared). On failure the block is
// gone; 0 or 4.
uint16_t result_grow(ResultBlock& res);
// Complex storage cut back to the real parts; 0 or 4.
uint16_t result_shrink(ResultBlock& res);
// Stores element result r at index i; 0, or 4 when complex storage could not be had.
uint16_t result_store(ResultBlock& res, size_t i, const CalcValue& r, ResultKind rk);
// Makes out the result reference of the family and shape; the storage is shrunk or kept as rk
// says.
CalcValue& result_finish(ResultBlock& res, ResultKind rk, uint8_t family, uint16_t rows,
                         uint16_t columns, CalcValue& out);
// The block for the results of one operand: its own temporary block when in place, else new.
uint16_t result_for_single(const Source& src, bool in_place, int kind, ResultKind rk,
                           ResultBlock& res);

// The one-operand frame over a list or matrix of the family. op (element, result) computes
// one element. With poll set, each element result is followed by the busy and break step.
template <class ElementOp>
CalcValue& single_frame(uint8_t family, const CalcValue& operand, CalcValue& out, int kind,
                        ResultKind rk, bool poll, ElementOp&& op) {
    if (is_error(operand)) {
        out = CalcValue(operand);
        return out;
    }
    if (family_of(operand) != family) return fail(out, CALC_ERR_INVALID_TYPE);
    const bool in_place = &operand == &out;
    Source src{};
    uint16_t code = source_of(operand, src);
    if (code != 0) return fail(out, code);
    if (src.complex_storage) kind = 2;
    ResultBlock res;
    code = result_for_single(src, in_place, kind, rk, res);
    if (code != 0) return fail(out, code);
    for (size_t i = 0; i < src.count; ++i) {
        const CalcValue element = read_element(src, i);
        CalcValue r{};
        op(element, r);
        if (!is_error(r) && poll && mat_break_requested()) fail(r, CALC_ERR_BREAK);
        if (is_error(r)) {
            mcs_block_free(res.handle);
            out = r;
            return out;
        }
        code = result_store(res, i, r, rk);
        if (code != 0) return fail(out, code);
    }
    return result_finish(res, rk, family, src.rows, src.columns, out);
}

// The two-operand frame over the family: two of its values of one shape, or one of them and a
// number on either side. A value of the other family is error 62; two shapes that differ are
// error 9. op (left element, right element, result).
template <class ElementOp>
CalcValue& pair_frame(uint8_t family, const CalcValue& left, const CalcValue& right, CalcValue& out,
                      int kind, ResultKind rk, bool poll, ElementOp&& op) {
    if (is_error(left)) {
        out = CalcValue(left);
        return out;
    }
    if (is_error(right)) {
        out = CalcValue(right);
        return out;
    }
    const uint8_t left_family = family_of(left);
    const uint8_t right_family = family_of(right);
    if ((left_family != 0 && left_family != family) ||
        (right_family != 0 && right_family != family)) {
        return fail(out, CALC_ERR_INVALID_TYPE);
    }
    const bool left_many = left_family != 0;
    const bool right_many = right_family != 0;
    const CalcValue left_value = left;
    const CalcValue right_value = right;
    if (!left_many && !right_many) {
        CalcValue r{};
        op(left_value, right_value, r);
        out = r;
        return out;
    }
    Source lsrc{};
    Source rsrc{};
    if (left_many) {
        const uint16_t code = source_of(left_value, lsrc);
        if (code != 0) return fail(out, code);
    }
    if (right_many) {
        const uint16_t code = source_of(right_value, rsrc);
        if (code != 0) return fail(out, code);
    }
    const bool any_main =
        (left_many && lsrc.where == MCS_WHERE_MAIN) || (right_many && rsrc.where == MCS_WHERE_MAIN);
    const Source* reused = nullptr;
    if (!any_main) {
        if (&out == &left && left_many) {
            reused = &lsrc;
        } else if (&out == &right && right_many) {
            reused = &rsrc;
        }
    }
    const Source& shape = left_many ? lsrc : rsrc;
    if (left_many && right_many && (lsrc.rows != rsrc.rows || lsrc.columns != rsrc.columns)) {
        if (reused != nullptr) mcs_block_free(reused->handle);
        return fail(out, CALC_ERR_DIMENSION);
    }
    ResultBlock res;
    uint16_t code = 0;
    if (reused != nullptr) {
        res.handle = reused->handle;
        res.count = shape.count;
        res.kind = reused->complex_storage ? 2 : 1;
        if (kind == 2 && rk != ResultKind::real) code = result_grow(res);
    } else {
        code = result_new(res, shape.count, rk == ResultKind::real ? 1 : kind);
    }
    if (code != 0) return fail(out, code);
    for (size_t i = 0; i < shape.count; ++i) {
        const CalcValue l = left_many ? read_element(lsrc, i) : left_value;
        const CalcValue r = right_many ? read_element(rsrc, i) : right_value;
        CalcValue result{};
        op(l, r, result);
        if (!is_error(result) && poll && mat_break_requested()) fail(result, CALC_ERR_BREAK);
        if (is_error(result)) {
            mcs_block_free(res.handle);
            out = result;
            return out;
        }
        code = result_store(res, i, result, rk);
        if (code != 0) return fail(out, code);
    }
    return result_finish(res, rk, family, shape.rows, shape.columns, out);
}

// The element-wise workers that lists and matrices share (bodies in value_list.cpp), by family;
// the list and matrix workers of value_list.h and value_matrix.h are these with their family.
// Two operands: 2 ×, 3 ÷, 32 ⌟, 48 +, 49 −; with poll, a break poll after every element.
CalcValue& binop_elements(uint8_t family, uint8_t code, const CalcValue& left,
                          const CalcValue& right, CalcValue& out, uint8_t complex_mode, bool poll);
// 29 Intg, 30 Int, 31 Frac.
CalcValue& integer_part_elements(uint8_t family, uint8_t code, const CalcValue& v, CalcValue& out,
                                 uint8_t complex_mode);
// 27 Abs, 52 Arg, 53 ReP, 54 ImP: real storage.
CalcValue& to_real_elements(uint8_t family, uint8_t code, const CalcValue& v, CalcValue& out,
                            int32_t angle_unit, uint8_t complex_mode);
// 44, 50, 51, 55, 62 (with n), 63, 69, 71: the storage kind as it was.
CalcValue& map_elements(uint8_t family, uint8_t code, const CalcValue& v, CalcValue& out,
                        uint8_t complex_mode, uint32_t n);

}  // namespace value_frame
