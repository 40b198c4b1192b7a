// Element access for the matrix algorithms: opening a value on its element data, element reads
// and writes as 24-byte values, new blocks and references.
#include "value/matrix/mat_access.h"

#include <cstring>
#include <limits>

#include "base/busy.h"
#include "number/number_utils.h"

namespace {

// Must equal the size of BcdNumber, because the slot functions turn byte offsets into BcdNumber
// pointers.
constexpr size_t NUMBER_BYTES = sizeof(BcdNumber);

}  // namespace

// bytes is written only on success. A complex 3 × 3 matrix has n = 9 and needs 9 × 24 = 216 bytes.
bool mat_bytes(size_t n, bool complex, size_t& bytes) {
    const size_t per = NUMBER_BYTES * (complex ? 2 : 1);
    if (n > std::numeric_limits<size_t>::max() / per) return false;
    bytes = n * per;
    return true;
}

bool mat_open(const CalcValue& v, MatBlock& block) {
    // Clears what an earlier opening left. A later failure can still leave the shape fields filled
    // with data null, so callers must go by the answer.
    block = MatBlock{};
    if (value_is_list_or_matrix(v) == 0) return false;
    const ValueRef ref = value_ref(v);
    block.handle = ref.handle;
    block.count = value_element_count(v);
    block.rows = ref.count;
    // A 2 × 3 matrix opens with count 6, rows 2, columns 3; a list of 6 with rows 6, columns 1, so
    // row and column indexing works for both.
    block.columns = value_kind(v) == VALUE_KIND_MATRIX ? ref.columns : 1;
    block.complex = (ref.mark & VALUE_MARK_COMPLEX) != 0;
    size_t bytes = 0;
    if (mcs_pointer_where(ref.handle) == MCS_WHERE_ELSEWHERE ||
        !mat_bytes(block.count, block.complex, bytes) || mcs_handle_size(ref.handle) < bytes) {
        return false;
    }
    block.data = mcs_handle_data(ref.handle);
    return block.data != nullptr;
}

// Points into the block itself, so a write through it changes the element. The index is not
// checked.
BcdNumber* mat_real_slot(const MatBlock& block, size_t i) {
    return reinterpret_cast<BcdNumber*>(block.data + i * NUMBER_BYTES);
}

BcdNumber* mat_imag_slot(const MatBlock& block, size_t i) {
    // In a block of 4 elements, the imaginary slot of element 1 is at (4 + 1) × 12 = 60. With real
    // storage that offset lies past the element data.
    return reinterpret_cast<BcdNumber*>(block.data + (block.count + i) * NUMBER_BYTES);
}

CalcValue mat_get(const MatBlock& block, size_t i) {
    CalcValue e{};
    std::memcpy(e.bytes, block.data + i * NUMBER_BYTES, NUMBER_BYTES);
    // Tested before the complex mark, whose bit is also set in a first byte of 0xF0 or above.
    const bool error = e.bytes[0] >= 0xF0 && e.bytes[1] != 0;
    if (block.complex && !error && (e.bytes[0] & VALUE_MARK_COMPLEX) != 0) {
        std::memcpy(e.bytes + NUMBER_BYTES, block.data + (block.count + i) * NUMBER_BYTES,
                    NUMBER_BYTES);
    }
    return e;
}

void mat_put(const MatBlock& block, size_t i, const CalcValue& v) {
    uint8_t* re = block.data + i * NUMBER_BYTES;
    std::memcpy(re, v.bytes, NUMBER_BYTES);
    const bool error = v.bytes[0] >= 0xF0 && v.bytes[1] != 0;
    const bool complex = !error && (v.bytes[0] & VALUE_MARK_COMPLEX) != 0;
    if (!block.complex) {
        // Real storage has no imaginary slot, so the mark must not survive. An error keeps its
        // first byte: clearing the bit would turn 0xF0 into 0x70, and mat_get would no longer see
        // an error.
        if (!error) re[0] &= static_cast<uint8_t>(~VALUE_MARK_COMPLEX);
        return;
    }
    uint8_t* im = block.data + (block.count + i) * NUMBER_BYTES;
    if (complex) {
        std::memcpy(im, v.bytes + NUMBER_BYTES, NUMBER_BYTES);
    } else {
        // Reached for real values and for errors, so no imaginary part of a former element stays
        // behind.
        std::memset(im, 0, NUMBER_BYTES);
    }
}

McsHandle mat_block_new(size_t n, bool complex) {
    size_t bytes = 0;
    if (!mat_bytes(n, complex, bytes)) return MCS_HANDLE_NONE;
    return mcs_block_alloc(bytes);
}

bool mat_new(uint16_t rows, uint16_t columns, bool complex, CalcValue& m, MatBlock& block) {
    // The cast makes the multiplication run in size_t; two uint16_t factors would be promoted to
    // int, which 65535 × 65535 can overflow.
    const McsHandle handle = mat_block_new(static_cast<size_t>(rows) * columns, complex);
    if (handle == MCS_HANDLE_NONE) return false;
    // From here m carries the handle, and the caller has to free the block or pass it on.
    mat_make_value(m, complex, handle, rows, columns);
    return mat_open(m, block);
}

bool mat_is_temporary(McsHandle handle) {
    return mcs_pointer_where(handle) == MCS_WHERE_BLOCK;
}

void mat_make_value(CalcValue& out, bool complex, McsHandle handle, uint16_t rows,
                    uint16_t columns) {
    ValueRef ref{};
    ref.mark = static_cast<uint8_t>(VALUE_MARK_MATRIX | (complex ? VALUE_MARK_COMPLEX : 0));
    ref.count = rows;
    ref.columns = columns;
    ref.handle = handle;
    // Wipes the whole value before the reference goes in. A block that out named before is not
    // freed here.
    out = CalcValue{};
    value_set_ref(out, ref);
}

void mat_make_list(CalcValue& out, bool complex, McsHandle handle, uint16_t count) {
    ValueRef ref{};
    ref.mark = static_cast<uint8_t>(VALUE_MARK_LIST | (complex ? VALUE_MARK_COMPLEX : 0));
    // columns stays 0 in a list reference; mat_open supplies the 1 for lists.
    ref.count = count;
    ref.handle = handle;
    out = CalcValue{};
    value_set_ref(out, ref);
}

BcdNumber mat_zero_number() {
    return BcdNumber{};
}

BcdNumber mat_one_number() {
    BcdNumber one{};
    one.bytes[0] = 0x10;
    one.bytes[1] = 0x01;
    return one;
}

BcdNumber mat_power_of_ten(int16_t exponent) {
    BcdWorkNumber w;
    number_from_small_int(w, 1);
    // The scaling is done in the working form and then converted back to a stored number; an
    // exponent of -2 gives 0.01.
    static_cast<void>(number_scale10(w, exponent));
    BcdNumber n;
    number_from_work(w, n);
    return n;
}

CalcValue mat_number_value(const BcdNumber& n) {
    return number_value_of(n);
}

int mat_fail(CalcValue& v, uint16_t code) {
    value_set_error(v, code);
    return 0;
}

bool mat_break_requested() {
    return busy_tick_check_break() != 0;
}
