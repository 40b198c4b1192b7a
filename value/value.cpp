// Values: kind tests, splitting and joining complex values, small integers and pi, and the
// storage services of list and matrix values (copying, changing the element kind, shortening,
// one element as a complex pair). The block slots and the main-memory area behind the handles
// are storage's; this file only keeps the ownership rules when it uses them.
#include "value/value.h"

#include <cstring>

#include "number/exact/exact_forms.h"
#include "number/exact/exact_integer.h"
#include "number/number_utils.h"
#include "value/value_tests.h"

namespace {

constexpr size_t NUMBER_BYTES = sizeof(BcdNumber);

bool is_error(const CalcValue& v) {
    return v.bytes[0] >= 0xF0 && v.bytes[1] != 0;
}

bool is_list_or_matrix(const CalcValue& v) {
    return value_is_list_or_matrix(v) != 0;
}

bool is_matrix(const CalcValue& v) {
    return is_list_or_matrix(v) && (v.bytes[0] & 0x70) == 0x30;
}

bool has_complex_storage(const CalcValue& v) {
    return (v.bytes[0] & VALUE_MARK_COMPLEX) != 0;
}

void set_number_zero(BcdNumber& n) {
    n = BcdNumber{};
}

// A value that is nothing but an error of code (all other bytes 0).
void make_error(CalcValue& v, uint16_t code) {
    v = CalcValue{};
    value_set_error(v, code);
}

// Bytes of element data for N elements of the value's storage kind; false on overflow.
bool data_bytes(const CalcValue& v, size_t n, size_t& bytes) {
    const size_t per = NUMBER_BYTES * (has_complex_storage(v) ? 2 : 1);
    if (n > SIZE_MAX / per) {
        return false;
    }
    bytes = n * per;
    return true;
}

// The element data of a list or matrix when its handle names data of at least the size that
// the value's shape needs; null otherwise.
uint8_t* checked_data(const CalcValue& v) {
    if (!is_list_or_matrix(v)) {
        return nullptr;
    }
    size_t bytes = 0;
    const McsHandle handle = value_ref(v).handle;
    uint8_t* data = mcs_handle_data(handle);
    if (data == nullptr || !data_bytes(v, value_element_count(v), bytes) ||
        mcs_handle_size(handle) < bytes) {
        return nullptr;
    }
    return data;
}

BcdNumber read_number(const uint8_t* data, size_t index) {
    BcdNumber n;
    std::memcpy(n.bytes, data + index * NUMBER_BYTES, NUMBER_BYTES);
    return n;
}

void write_number(uint8_t* data, size_t index, const BcdNumber& n) {
    std::memcpy(data + index * NUMBER_BYTES, n.bytes, NUMBER_BYTES);
}

// Fills the imaginary slots from..to-1 of an N-element complex block with 0, so that a grown
// block never shows what the heap left there.
void clear_imag_slots(uint8_t* data, size_t n, size_t from, size_t to) {
    std::memset(data + (n + from) * NUMBER_BYTES, 0, (to - from) * NUMBER_BYTES);
}

// The value's block freed (when it is a temporary block) and the value made error 4.
uint16_t fail_memory(CalcValue& v) {
    if (is_list_or_matrix(v)) {
        mcs_block_free(value_ref(v).handle);
    }
    make_error(v, CALC_ERR_MEMORY);
    return CALC_ERR_MEMORY;
}

void set_storage_mark(ValueRef& r, int kind) {
    r.mark = static_cast<uint8_t>((r.mark & 0x70) | (kind == 2 ? VALUE_MARK_COMPLEX : 0));
}

// The stored number 0..10 into n; above 10, error 16.
uint16_t small_int_number(uint32_t value, BcdNumber& n) {
    if (value > 10) {
        set_number_zero(n);
        n.bytes[0] = 0xF0;
        n.bytes[1] = CALC_ERR_DOMAIN;
        return CALC_ERR_DOMAIN;
    }
    BcdWorkNumber w;
    number_from_small_int(w, static_cast<uint16_t>(value));
    number_from_work(w, n);
    return CALC_OK;
}

}  // namespace

// --- Kind tests ----------------------------------------------------------------------------

uint8_t value_error_code(const CalcValue& v) {
    return v.bytes[0] >= 0xF0 ? v.bytes[1] : 0;
}

uint8_t value_kind_byte(const CalcValue& v) {
    const int kind = value_kind(v);
    return kind == VALUE_KIND_ERROR ? 255 : static_cast<uint8_t>(kind);
}

int value_complex_flag(const CalcValue& v) {
    if (is_error(v)) {
        return -1;
    }
    return has_complex_storage(v) ? 1 : 0;
}

int value_is_complex(const CalcValue& v) {
    return !is_error(v) && has_complex_storage(v) ? 1 : 0;
}

int value_is_nonnegative_real(const CalcValue& v) {
    if (v.bytes[0] >= 0xF0 || value_kind(v) != VALUE_KIND_NUMBER || has_complex_storage(v)) {
        return 0;
    }
    BcdNumber zero;
    set_number_zero(zero);
    const CmpCode c = number_compare_stored(value_real_part(v), zero);
    return c == CMP_EQUAL || c == CMP_LESS ? 1 : 0;  // CMP_LESS here: the first is the greater
}

int value_exact_form_info(const CalcValue& v) {
    if (value_kind(v) != VALUE_KIND_NUMBER) {
        return 0;
    }
    if (value_is_exact_form(value_real_part(v)) != 0) {
        return 1;
    }
    return has_complex_storage(v) && value_is_exact_form(value_imag_part(v)) != 0 ? 1 : 0;
}

// --- Complex values ------------------------------------------------------------------------

void value_split_complex(const CalcValue& v, CplxPair& pair) {
    CalcValue copy = v;
    if (value_kind(copy) == VALUE_KIND_NUMBER && has_complex_storage(copy)) {
        copy.bytes[0] &= static_cast<uint8_t>(~VALUE_MARK_COMPLEX);
        std::memcpy(&pair, copy.bytes, sizeof pair);
        return;
    }
    std::memcpy(&pair.re, copy.bytes, NUMBER_BYTES);
    small_int_number(0, pair.im);
}

uint16_t value_join_complex(const BcdNumber& real, const BcdNumber& imag, CalcValue& out) {
    // Either part may lie inside out.
    const BcdNumber re = real;
    const BcdNumber im = imag;
    if (number_is_error(re)) {
        std::memcpy(out.bytes, re.bytes, NUMBER_BYTES);
        return re.bytes[1];
    }
    if (number_is_error(im)) {
        std::memcpy(out.bytes, im.bytes, NUMBER_BYTES);
        return im.bytes[1];
    }
    std::memcpy(out.bytes, re.bytes, NUMBER_BYTES);
    std::memcpy(out.bytes + NUMBER_BYTES, im.bytes, NUMBER_BYTES);
    BcdNumber zero;
    set_number_zero(zero);
    if (number_compare_stored(im, zero) == CMP_EQUAL) {
        out.bytes[0] &= static_cast<uint8_t>(~VALUE_MARK_COMPLEX);
    } else {
        out.bytes[0] |= VALUE_MARK_COMPLEX;
    }
    return CALC_OK;
}

void cplx_from_stored_b(const CalcValue& v, CplxWorkPair& pair) {
    CplxPair parts;
    value_split_complex(v, parts);
    number_to_work_b(parts.re, pair.re);
    number_to_work_b(parts.im, pair.im);
}

void cplx_to_stored(const CplxWorkPair& pair, CalcValue& out) {
    BcdNumber re;
    BcdNumber im;
    number_from_work(pair.re, re);
    number_from_work(pair.im, im);
    value_join_complex(re, im, out);
}

// Element index of a list or one-column matrix: 0 when it can be reached, else the error code.
static uint16_t column_element_check(const CalcValue& v, uint8_t index) {
    if (!is_list_or_matrix(v)) {
        return CALC_ERR_DIMENSION;
    }
    const ValueRef r = value_ref(v);
    if ((is_matrix(v) && r.columns != 1) || index >= value_element_count(v)) {
        return CALC_ERR_DIMENSION;
    }
    return CALC_OK;
}

uint16_t cplx_from_value(const CalcValue& list, uint8_t index, CplxWorkPair& pair) {
    uint16_t code = column_element_check(list, index);
    const uint8_t* data = code == CALC_OK ? checked_data(list) : nullptr;
    if (code == CALC_OK && data == nullptr) {
        code = CALC_ERR_MEMORY;
    }
    if (code != CALC_OK) {
        number_make_error(code, pair.re);
        return code;
    }
    const size_t n = value_element_count(list);
    BcdNumber re = read_number(data, index);
    BcdNumber im;
    if (has_complex_storage(list) && (re.bytes[0] & VALUE_MARK_COMPLEX) != 0) {
        im = read_number(data, n + index);
    } else {
        set_number_zero(im);
    }
    re.bytes[0] &= static_cast<uint8_t>(~VALUE_MARK_COMPLEX);
    number_to_work_b(re, pair.re);
    number_to_work_b(im, pair.im);
    return CALC_OK;
}

uint16_t cplx_to_value(CalcValue& list, uint8_t index, const CplxWorkPair& pair) {
    uint16_t code = cplx_check_parts(pair);
    if (code != CALC_OK) {
        return code;
    }
    code = column_element_check(list, index);
    if (code != CALC_OK) {
        return code;
    }
    CalcValue joined{};
    cplx_to_stored(pair, joined);
    if (!has_complex_storage(list) && value_complex_flag(joined) == 1) {
        return CALC_ERR_NON_REAL;
    }
    code = value_error_code(joined);
    if (code != CALC_OK) {
        return code;  // elements are never error values
    }
    // Item data in main memory is never written.
    uint8_t* data = checked_data(list);
    if (data == nullptr || mcs_pointer_where(value_ref(list).handle) != MCS_WHERE_BLOCK) {
        return CALC_ERR_MEMORY;
    }
    write_number(data, index, value_real_part(joined));
    if (has_complex_storage(list)) {
        write_number(data, value_element_count(list) + index, value_imag_part(joined));
    }
    return CALC_OK;
}

// --- Numbers from and to integers ----------------------------------------------------------

uint16_t value_from_small_int(uint32_t n, CalcValue& out) {
    BcdNumber number;
    const uint16_t code = small_int_number(n, number);
    std::memcpy(out.bytes, number.bytes, NUMBER_BYTES);
    return code;
}

void value_from_int16(int16_t n, CalcValue& out) {
    BcdWorkNumber w;
    bcd_from_int16(n, w);
    BcdNumber number;
    number_from_work(w, number);
    std::memcpy(out.bytes, number.bytes, NUMBER_BYTES);
}

int32_t value_to_int32(const CalcValue& v) {
    BcdWorkNumber w;
    number_to_work_a(value_real_part(v), w);
    int16_t n = 0;
    return number_to_int16(w, n) == CALC_OK ? n : 0;
}

int32_t value_to_int32_checked(const CalcValue& v) {
    BcdWorkNumber w;
    number_to_work_a(value_real_part(v), w);
    uint32_t n = 0;
    return number_b_to_int32(w, n) == CALC_OK ? static_cast<int32_t>(n) : 0;
}

void value_pi(CalcValue& out) {
    BcdWorkNumber w;
    number_b_pi(w);
    BcdNumber number;
    number_from_work(w, number);
    out = CalcValue{};
    std::memcpy(out.bytes, number.bytes, NUMBER_BYTES);
}

// --- Storage operations on list and matrix values ------------------------------------------

BcdNumber* value_elements(const CalcValue& v) {
    return reinterpret_cast<BcdNumber*>(checked_data(v));
}

size_t value_element_count(const CalcValue& v) {
    if (!is_list_or_matrix(v)) {
        return 0;
    }
    const ValueRef r = value_ref(v);
    return is_matrix(v) ? static_cast<size_t>(r.count) * r.columns : r.count;
}

uint16_t value_copy_alloc(const CalcValue& src, CalcValue& dst) {
    if (&src == &dst) {
        return CALC_OK;
    }
    if (!is_list_or_matrix(src)) {
        dst = src;
        return CALC_OK;
    }
    const ValueRef r = value_ref(src);
    const uint8_t* data = checked_data(src);
    size_t bytes = 0;
    McsHandle handle = MCS_HANDLE_NONE;
    if (data != nullptr && data_bytes(src, value_element_count(src), bytes)) {
        handle = mcs_block_alloc(bytes);
    }
    if (handle == MCS_HANDLE_NONE) {
        // dst's block goes, unless it is the very data being copied.
        if (is_list_or_matrix(dst) && value_ref(dst).handle != r.handle) {
            mcs_block_free(value_ref(dst).handle);
        }
        make_error(dst, CALC_ERR_MEMORY);
        return CALC_ERR_MEMORY;
    }
    std::memcpy(mcs_handle_data(handle), data, bytes);
    dst = src;
    ValueRef copy = r;
    copy.handle = handle;
    value_set_ref(dst, copy);
    return CALC_OK;
}

uint16_t value_convert_element_kind(CalcValue& v, int kind) {
    if (!is_list_or_matrix(v) || (kind != 1 && kind != 2) ||
        (kind == 2) == has_complex_storage(v)) {
        return CALC_OK;
    }
    ValueRef r = value_ref(v);
    const size_t n = value_element_count(v);
    // Only temporary blocks change; item data in main memory is read-only.
    uint8_t* data = checked_data(v);
    if (data == nullptr || mcs_pointer_where(r.handle) != MCS_WHERE_BLOCK ||
        n > SIZE_MAX / (NUMBER_BYTES * 2)) {
        return fail_memory(v);
    }
    if (kind == 1) {
        // The imaginary parts go, so no real part may still claim one.
        for (size_t i = 0; i < n; ++i) {
            data[i * NUMBER_BYTES] &= static_cast<uint8_t>(~VALUE_MARK_COMPLEX);
        }
    }
    if (mcs_block_resize(n * NUMBER_BYTES * static_cast<size_t>(kind), r.handle) ==
        MCS_HANDLE_NONE) {
        make_error(v, CALC_ERR_MEMORY);
        return CALC_ERR_MEMORY;
    }
    if (kind == 2) {
        clear_imag_slots(mcs_handle_data(r.handle), n, 0, n);
    }
    set_storage_mark(r, kind);
    value_set_ref(v, r);
    return CALC_OK;
}

uint16_t value_list_resize(CalcValue& v, uint16_t count, int kind) {
    if (!is_list_or_matrix(v) || (kind != 1 && kind != 2)) {
        return CALC_OK;
    }
    const size_t n = value_element_count(v);
    if (count == n) {
        return value_convert_element_kind(v, kind);
    }
    // Complex storage asked of a real list: make it complex first, then move the parts.
    if (kind == 2 && !has_complex_storage(v) && value_convert_element_kind(v, 2) != CALC_OK) {
        return CALC_ERR_MEMORY;
    }
    ValueRef r = value_ref(v);
    uint8_t* data = checked_data(v);
    if (data == nullptr || mcs_pointer_where(r.handle) != MCS_WHERE_BLOCK) {
        return fail_memory(v);
    }
    const size_t per = static_cast<size_t>(kind);
    if (count < n) {
        if (kind == 2) {
            std::memmove(data + count * NUMBER_BYTES, data + n * NUMBER_BYTES,
                         count * NUMBER_BYTES);
        } else {
            for (size_t i = 0; i < count; ++i) {
                data[i * NUMBER_BYTES] &= static_cast<uint8_t>(~VALUE_MARK_COMPLEX);
            }
        }
        // The block keeps room for the present elements.
        if (mcs_block_resize(n * NUMBER_BYTES * per, r.handle) == MCS_HANDLE_NONE) {
            make_error(v, CALC_ERR_MEMORY);
            return CALC_ERR_MEMORY;
        }
    } else {
        // Growing: the new elements are 0, the imaginary parts move up behind them.
        if (kind == 1) {
            for (size_t i = 0; i < n; ++i) {
                data[i * NUMBER_BYTES] &= static_cast<uint8_t>(~VALUE_MARK_COMPLEX);
            }
        }
        if (mcs_block_resize(static_cast<size_t>(count) * NUMBER_BYTES * per, r.handle) ==
            MCS_HANDLE_NONE) {
            make_error(v, CALC_ERR_MEMORY);
            return CALC_ERR_MEMORY;
        }
        data = mcs_handle_data(r.handle);
        if (kind == 2) {
            std::memmove(data + count * NUMBER_BYTES, data + n * NUMBER_BYTES, n * NUMBER_BYTES);
            clear_imag_slots(data, count, n, count);
        }
        std::memset(data + n * NUMBER_BYTES, 0, (count - n) * NUMBER_BYTES);
    }
    r.count = count;
    if (is_matrix(v)) {
        r.columns = 1;
    }
    set_storage_mark(r, kind);
    value_set_ref(v, r);
    return CALC_OK;
}

uint16_t value_new_list(const BcdNumber* elements, size_t count, CalcValue& out) {
    out = CalcValue{};
    const McsHandle handle = mcs_block_alloc(count * sizeof(BcdNumber));
    uint8_t* data = handle == MCS_HANDLE_NONE ? nullptr : mcs_handle_data(handle);
    if (data == nullptr) {
        mcs_block_free(handle);
        value_set_error(out, CALC_ERR_MEMORY);
        return CALC_ERR_MEMORY;
    }
    if (elements != nullptr) std::memcpy(data, elements, count * sizeof(BcdNumber));
    ValueRef ref{};
    ref.mark = VALUE_MARK_LIST;
    ref.count = static_cast<uint16_t>(count);
    ref.handle = handle;
    value_set_ref(out, ref);
    return 0;
}
