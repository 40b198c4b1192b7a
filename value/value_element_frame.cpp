// The non-template parts of the element frames: finding an operand's element data, and taking,
// growing, shrinking and finishing the result block.
#include "value/value_element_frame.h"

namespace value_frame {

namespace {

// index counts 12-byte numbers, not bytes, so index 2 starts at byte 24. The address is taken from
// the handle on every call instead of being kept, because result_grow can resize the block between
// two elements.
BcdNumber read_number(McsHandle handle, size_t index) {
    BcdNumber n;
    std::memcpy(n.bytes, mcs_handle_data(handle) + index * NUMBER_BYTES, NUMBER_BYTES);
    return n;
}

void write_number(McsHandle handle, size_t index, const uint8_t* bytes) {
    std::memcpy(mcs_handle_data(handle) + index * NUMBER_BYTES, bytes, NUMBER_BYTES);
}

}  // namespace

uint8_t family_of(const CalcValue& v) {
    switch (value_kind(v)) {
        case VALUE_KIND_LIST:
            return VALUE_MARK_LIST;
        case VALUE_KIND_MATRIX:
            return VALUE_MARK_MATRIX;
        default:
            return 0;
    }
}

bool block_bytes(size_t count, int kind, size_t& bytes) {
    return mat_bytes(count, kind == 2, bytes);
}

// src is filled in even when opening fails, so a caller must test the returned code before it uses
// the handle. A list gets 0 columns, which makes the shape test of pair_frame compare only the
// lengths of two lists.
uint16_t source_of(const CalcValue& v, Source& src) {
    MatBlock block;
    const bool opened = mat_open(v, block);
    src.handle = block.handle;
    src.count = block.count;
    src.rows = block.rows;
    src.columns = value_kind(v) == VALUE_KIND_MATRIX ? block.columns : 0;
    src.complex_storage = block.complex;
    src.where = mcs_pointer_where(block.handle);
    return opened ? 0 : CALC_ERR_MEMORY;
}

CalcValue read_element(const Source& src, size_t i) {
    CalcValue e{};
    const BcdNumber re = read_number(src.handle, i);
    std::memcpy(e.bytes, re.bytes, NUMBER_BYTES);
    // All real parts come first and the imaginary parts follow. With 3 elements, element 1 has its
    // real part at number 1 (byte 12) and its imaginary part at number 4 (byte 48). The mark in
    // the element's own first byte decides whether the second half is read.
    if (src.complex_storage && has_complex_mark(e)) {
        const BcdNumber im = read_number(src.handle, src.count + i);
        std::memcpy(e.bytes + NUMBER_BYTES, im.bytes, NUMBER_BYTES);
    }
    return e;
}

uint16_t result_new(ResultBlock& res, size_t count, int kind) {
    size_t bytes = 0;
    if (!block_bytes(count, kind, bytes)) return CALC_ERR_MEMORY;
    res.handle = mcs_block_alloc(bytes);
    if (res.handle == MCS_HANDLE_NONE) return CALC_ERR_MEMORY;
    res.count = count;
    res.kind = kind;
    return 0;
}

uint16_t result_grow(ResultBlock& res) {
    if (res.kind == 2) return 0;
    size_t bytes = 0;
    if (!block_bytes(res.count, 2, bytes)) {
        mcs_block_free(res.handle);
        res.handle = MCS_HANDLE_NONE;
        return CALC_ERR_MEMORY;
    }
    res.handle = mcs_block_resize(bytes, res.handle);
    if (res.handle == MCS_HANDLE_NONE) return CALC_ERR_MEMORY;
    // The real parts stay where they are, so only the new half is cleared: 4 elements grow from 48
    // to 96 bytes and bytes 48 to 95 become zero.
    std::memset(mcs_handle_data(res.handle) + res.count * NUMBER_BYTES, 0,
                res.count * NUMBER_BYTES);
    res.kind = 2;
    return 0;
}

uint16_t result_shrink(ResultBlock& res) {
    if (res.kind == 1) return 0;
    res.handle = mcs_block_resize(res.count * NUMBER_BYTES, res.handle);
    if (res.handle == MCS_HANDLE_NONE) return CALC_ERR_MEMORY;
    res.kind = 1;
    return 0;
}

uint16_t result_store(ResultBlock& res, size_t i, const CalcValue& r, ResultKind rk) {
    const bool complex = rk != ResultKind::real && has_complex_mark(r);
    if (complex && res.kind == 1) {
        const uint16_t code = result_grow(res);
        if (code != 0) return code;
    }
    write_number(res.handle, i, r.bytes);
    // A real result in complex storage writes zeros to its imaginary slot, since a reused block
    // still holds the operand's old imaginary part there.
    if (rk != ResultKind::real && res.kind == 2) {
        static const uint8_t zero_bytes[NUMBER_BYTES] = {};
        write_number(res.handle, res.count + i, complex ? r.bytes + NUMBER_BYTES : zero_bytes);
    }
    res.any_complex = res.any_complex || complex;
    return 0;
}

CalcValue& result_finish(ResultBlock& res, ResultKind rk, uint8_t family, uint16_t rows,
                         uint16_t columns, CalcValue& out) {
    if (rk == ResultKind::real || (rk == ResultKind::shrink && !res.any_complex)) {
        if (result_shrink(res) != 0) return fail(out, CALC_ERR_MEMORY);
    }
    ValueRef ref{};
    ref.mark = static_cast<uint8_t>(family | (res.kind == 2 ? VALUE_MARK_COMPLEX : 0));
    ref.count = rows;
    ref.columns = columns;
    ref.handle = res.handle;
    CalcValue v{};
    value_set_ref(v, ref);
    out = v;
    return out;
}

uint16_t result_for_single(const Source& src, bool in_place, int kind, ResultKind rk,
                           ResultBlock& res) {
    // Only a temporary block is reused. It keeps a complex layout even when the results are real,
    // because the imaginary parts of later elements are still to be read; result_finish cuts it
    // afterwards.
    if (in_place && src.where == MCS_WHERE_BLOCK) {
        res.handle = src.handle;
        res.count = src.count;
        res.kind = src.complex_storage ? 2 : 1;
        if (kind == 2 && rk != ResultKind::real) return result_grow(res);
        return 0;
    }
    return result_new(res, src.count, rk == ResultKind::real ? 1 : kind);
}

}  // namespace value_frame
