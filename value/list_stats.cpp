// List statistics on values: Sum, Prod, Cuml, Percent and the element count. The arithmetic is
// the value layer's (value_add_alt, value_mul, value_div), so complex elements and exact forms
// behave as they do on the calculation screen; the running value loses its round-off tail
// after every step. Not here: the kind checks of the list-function entries (value_list.h).
#include "value/list_stats.h"

#include <cstring>
#include <limits>

#include "base/system_state.h"
#include "number/core/bcd_core.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "value/calc_numbers.h"
#include "value/value_binary.h"
#include "value/value_convert.h"

namespace {

// The stride of all offsets below. A CalcValue holds two such numbers, the real part in bytes 0 to
// 11 and the imaginary part in bytes 12 to 23.
constexpr size_t NUMBER_BYTES = 12;

bool is_error(const CalcValue& v) {
    return value_kind(v) == VALUE_KIND_ERROR;
}

uint8_t complex_mode() {
    return system_state.complex_mode;
}

// The elements of a list argument, checked before anything is read.
struct ListData {
    McsHandle handle;
    // N, the element count. With complex storage the block holds N real parts and then N imaginary
    // parts, so N also locates the imaginary area.
    size_t count;
    bool complex_storage;
};

// 0, 66 for a value that is no list, 4 when the data lies in no known place or is shorter than
// the reference says.
uint16_t list_data(const CalcValue& list, ListData& data) {
    // The kind comes first because only a list's bytes may be read as a reference.
    if (value_kind(list) != VALUE_KIND_LIST) return CALC_ERR_NOT_LIST;
    const ValueRef ref = value_ref(list);
    data.handle = ref.handle;
    data.count = ref.count;
    data.complex_storage = (ref.mark & VALUE_MARK_COMPLEX) != 0;
    // Five elements need 5 × 12 = 60 bytes with real storage and 120 with complex storage.
    const size_t bytes = data.count * NUMBER_BYTES * (data.complex_storage ? 2 : 1);
    if (mcs_pointer_where(data.handle) == MCS_WHERE_ELSEWHERE ||
        mcs_handle_data(data.handle) == nullptr || mcs_handle_size(data.handle) < bytes) {
        return CALC_ERR_MEMORY;
    }
    return 0;
}

// Element i as a value (the pair for a complex element).
CalcValue element(const ListData& data, size_t i) {
    // Starts from zero bytes, so a real element comes out with an empty imaginary half.
    CalcValue e{};
    const uint8_t* bytes = mcs_handle_data(data.handle);
    std::memcpy(e.bytes, bytes + i * NUMBER_BYTES, NUMBER_BYTES);
    // Errors have to be sorted out before the complex mark is looked at: a first byte of 0xF0 has
    // that bit set too, and an error element would otherwise pick up an imaginary part.
    const bool error = (e.bytes[0] & 0xF0) == 0xF0 && e.bytes[1] != 0;
    if (data.complex_storage && !error && (e.bytes[0] & VALUE_MARK_COMPLEX) != 0) {
        // With 3 elements, the imaginary part of element 1 lies at (3 + 1) × 12 = 48, behind the
        // 36 bytes of real parts and the imaginary part of element 0.
        std::memcpy(e.bytes + NUMBER_BYTES, bytes + (data.count + i) * NUMBER_BYTES, NUMBER_BYTES);
    }
    return e;
}

// Stores v as element i of a list block of count elements (the imaginary part, or 0, too when
// the block has complex storage).
void store(McsHandle handle, size_t count, bool complex_storage, size_t i, const CalcValue& v) {
    // The address is taken from the handle on each call, so no pointer is held across the
    // arithmetic between two stores.
    uint8_t* bytes = mcs_handle_data(handle);
    std::memcpy(bytes + i * NUMBER_BYTES, v.bytes, NUMBER_BYTES);
    if (complex_storage) {
        uint8_t* imag = bytes + (count + i) * NUMBER_BYTES;
        if ((v.bytes[0] & VALUE_MARK_COMPLEX) != 0) {
            std::memcpy(imag, v.bytes + NUMBER_BYTES, NUMBER_BYTES);
        } else {
            // A real value in a complex list still owns an imaginary slot; zeroing it keeps the
            // result independent of what the block held before.
            std::memset(imag, 0, NUMBER_BYTES);
        }
    }
}

// A new list block of count elements; none when the size cannot be had.
McsHandle new_block(size_t count, bool complex_storage) {
    const size_t per_element = NUMBER_BYTES * (complex_storage ? 2 : 1);
    // Dividing the limit keeps the test itself from overflowing, which the product count ×
    // per_element could do.
    if (count > std::numeric_limits<size_t>::max() / per_element) return MCS_HANDLE_NONE;
    return mcs_block_alloc(count * per_element);
}

// Only builds the reference: the block must already be filled, and from here on out is what names
// it. The callers pass a count that was read from a ValueRef, so narrowing it to 16 bits loses
// nothing.
void make_list(CalcValue& out, McsHandle handle, size_t count, bool complex_storage) {
    ValueRef ref{};
    ref.mark = static_cast<uint8_t>(VALUE_MARK_LIST | (complex_storage ? VALUE_MARK_COMPLEX : 0));
    ref.count = static_cast<uint16_t>(count);
    ref.handle = handle;
    CalcValue v{};
    value_set_ref(v, ref);
    out = v;
}

// Answers 0 so that a caller can set the error and leave in one return statement.
int fail(CalcValue& out, uint16_t code) {
    value_set_error(out, code);
    return 0;
}

using StepFn = CalcValue& (*)(const CalcValue&, const CalcValue&, CalcValue&, uint8_t);

// The fold behind Sum and Prod: acc = start, then acc = step(acc, element) without its tail.
int reduce(const CalcValue& list, CalcValue& out, uint32_t start, StepFn step) {
    // An error argument is passed on unchanged, ahead of the kind check that would replace its
    // code with CALC_ERR_NOT_LIST.
    if (is_error(list)) {
        out = CalcValue(list);
        return 0;
    }
    ListData data{};
    const uint16_t code = list_data(list, data);
    if (code != 0) return fail(out, code);
    CalcValue acc{};
    value_from_small_int(start, acc);
    // Read once, so that every step of one reduction runs in the same mode.
    const uint8_t mode = complex_mode();
    for (size_t i = 0; i < data.count; ++i) {
        // acc is operand and result at once. Over {2, 3, 4}, Sum runs 0, 2, 5, 9 and Prod runs 1,
        // 2, 6, 24.
        step(acc, element(data, i), acc, mode);
        value_clean_tail(acc, acc);
        // The first error ends the fold and becomes the result; later elements are not read.
        if (is_error(acc)) break;
    }
    out = acc;
    return is_error(acc) ? 0 : 1;
}

}  // namespace

int lstat_list_sum(const CalcValue& list, CalcValue& out) {
    return reduce(list, out, 0, value_add_alt);
}

// The result slot comes first here but second in lstat_list_sum. Both parameters are CalcValue
// references, so the compiler may not notice swapped arguments.
int lstat_list_prod(CalcValue& out, const CalcValue& list) {
    return reduce(list, out, 1, value_mul);
}

// The same fold as Sum, with each intermediate value kept: {1, 2, 3} gives {1, 3, 6}. The
// argument's storage kind is carried over to the result.
int lstat_list_cuml(CalcValue& out, const CalcValue& list) {
    if (is_error(list)) {
        out = CalcValue(list);
        return 0;
    }
    ListData data{};
    const uint16_t code = list_data(list, data);
    if (code != 0) return fail(out, code);
    const McsHandle block = new_block(data.count, data.complex_storage);
    if (block == MCS_HANDLE_NONE) return fail(out, CALC_ERR_MEMORY);
    CalcValue acc{};
    value_from_small_int(0, acc);
    const uint8_t mode = complex_mode();
    for (size_t i = 0; i < data.count; ++i) {
        value_add_alt(acc, element(data, i), acc, mode);
        value_clean_tail(acc, acc);
        if (is_error(acc)) {
            // No value refers to the block yet, so this path must free it itself; the sums already
            // stored are dropped and out receives the error alone.
            mcs_block_free(block);
            out = acc;
            return 0;
        }
        store(block, data.count, data.complex_storage, i, acc);
    }
    make_list(out, block, data.count, data.complex_storage);
    return 1;
}

// Looks only at the reference, not at the element data. A list whose data cannot be reached passes
// here and is refused later by list_data.
int lstat_list_count_value(CalcValue& count, const CalcValue& list) {
    if (is_error(list)) {
        count = CalcValue(list);
        return 0;
    }
    if (value_kind(list) != VALUE_KIND_LIST) return fail(count, CALC_ERR_NOT_LIST);
    const ValueRef ref = value_ref(list);
    // Decided by the storage kind: a list with complex storage is refused even if each of its
    // elements is real.
    if ((ref.mark & VALUE_MARK_COMPLEX) != 0) return fail(count, CALC_ERR_COMPLEX_IN_LIST);
    if (ref.count == 0) return fail(count, CALC_ERR_DIMENSION);
    count = number_value_of(number_stored_from_int(ref.count));
    return 1;
}

int lstat_list_mean(CalcValue& out, const CalcValue& list) {
    // Works on a copy, so the caller may pass the same object as list and out.
    const CalcValue argument = list;
    CalcValue n{};
    // Must precede the sum: an empty list sums successfully to 0, and only the count turns it into
    // an error before the division.
    if (lstat_list_count_value(n, argument) == 0) {
        out = n;
        return 0;
    }
    CalcValue total{};
    if (lstat_list_sum(argument, total) == 0) {
        out = total;
        return 0;
    }
    CalcValue mean{};
    // For {1, 2, 6} this is 9 ÷ 3 = 3.
    value_div(total, n, mean, complex_mode());
    value_clean_tail(mean, mean);
    out = mean;
    return is_error(mean) ? 0 : 1;
}

// Data {1, 2, 4} with frequencies {1, 1, 2} gives (1 + 2 + 8) ÷ 4 = 2.75.
int lstat_list_mean_freq(const CalcValue& freq, CalcValue& out, const CalcValue& data) {
    const CalcValue values = data;
    const CalcValue weights = freq;
    CalcValue n{};
    CalcValue m{};
    if (lstat_list_count_value(n, values) == 0) {
        out = n;
        return 0;
    }
    if (lstat_list_count_value(m, weights) == 0) {
        out = m;
        return 0;
    }
    // The loop below runs over the data count and indexes both lists with it, so equal lengths are
    // what keep the reads of f inside its block.
    const RelationResult differ =
        number_compare_op(value_real_part(m), value_real_part(n), NUMOP_NE);
    if (differ != RELATION_FALSE)
        return fail(out, differ == RELATION_UNDECIDED ? CALC_ERR_MATH : CALC_ERR_DIMENSION);
    CalcValue total{};
    // The total is formed before the signs are checked, so an error from summing the frequencies
    // is reported ahead of CALC_ERR_DOMAIN.
    if (lstat_list_sum(weights, total) == 0) {
        out = total;
        return 0;
    }
    ListData x{};
    ListData f{};
    uint16_t code = list_data(values, x);
    if (code == 0) code = list_data(weights, f);
    if (code != 0) return fail(out, code);
    CalcValue zero{};
    value_from_small_int(0, zero);
    const uint8_t mode = complex_mode();
    CalcValue acc = zero;
    for (size_t i = 0; i < x.count; ++i) {
        const CalcValue w = element(f, i);
        // Only a definite RELATION_TRUE refuses the frequency; a frequency of 0 is accepted and
        // adds nothing to the weighted sum.
        if (number_compare_op(value_real_part(zero), value_real_part(w), NUMOP_LT) ==
            RELATION_TRUE) {
            return fail(out, CALC_ERR_DOMAIN);
        }
        CalcValue product{};
        value_mul(element(x, i), w, product, mode);
        // Unlike in reduce, neither the products nor the running sum lose their tail here; only
        // the final quotient does.
        value_add_alt(acc, product, acc, mode);
    }
    value_div(acc, total, acc, mode);
    if (!is_error(acc)) value_clean_tail(acc, acc);
    out = acc;
    return is_error(acc) ? 0 : 1;
}

// {1, 3, 4} has the sum 8 and gives {12.5, 37.5, 50}. Checks run first, then the block is taken,
// then the sum is formed, and the shares come last.
int lstat_list_percent(const CalcValue& list, CalcValue& sum, CalcValue& out) {
    const CalcValue argument = list;
    CalcValue checked{};
    if (lstat_list_count_value(checked, argument) == 0) {
        sum = checked;
        out = checked;
        return 0;
    }
    ListData data{};
    uint16_t code = list_data(argument, data);
    if (code == 0) {
        CalcValue zero_value{};
        value_from_small_int(0, zero_value);
        const BcdNumber zero = value_real_part(zero_value);
        // The condition on code ends the scan at the first element that is refused, so that
        // element decides the error.
        for (size_t i = 0; i < data.count && code == 0; ++i) {
            const RelationResult below =
                number_compare_op(zero, value_real_part(element(data, i)), NUMOP_LT);
            if (below == RELATION_UNDECIDED) code = CALC_ERR_MATH;
            if (below == RELATION_TRUE) code = CALC_ERR_DOMAIN;
        }
    }
    McsHandle block = MCS_HANDLE_NONE;
    if (code == 0) {
        // Taken before the sum, so lack of memory is reported ahead of an error in the sum. Each
        // failure after this point has to free the block.
        block = new_block(data.count, false);
        if (block == MCS_HANDLE_NONE) code = CALC_ERR_MEMORY;
    }
    if (code != 0) {
        value_set_error(sum, code);
        value_set_error(out, code);
        return 0;
    }
    CalcValue total{};
    if (lstat_list_sum(argument, total) == 0) {
        mcs_block_free(block);
        sum = total;
        out = total;
        return 0;
    }
    // Set before the shares are computed: if a share fails below, out holds the error while sum
    // keeps the valid total.
    sum = total;
    // 100, built as 1 × 10².
    CalcValue hundred{};
    value_from_small_int(1, hundred);
    BcdNumber scaled;
    number_scale10_stored(scaled, value_real_part(hundred), 2);
    // Replaces only the real half; the imaginary half stays as value_from_small_int left it.
    std::memcpy(hundred.bytes, scaled.bytes, NUMBER_BYTES);
    const uint8_t mode = complex_mode();
    for (size_t i = 0; i < data.count; ++i) {
        CalcValue share{};
        // The tail is removed from the quotient, before the scaling: 1 ÷ 8 = 0.125, then × 100 =
        // 12.5.
        value_div(element(data, i), total, share, mode);
        value_clean_tail(share, share);
        value_mul(share, hundred, share, mode);
        if (is_error(share)) {
            mcs_block_free(block);
            out = share;
            return 0;
        }
        // Real storage is enough because lstat_list_count_value has already refused complex lists.
        store(block, data.count, false, i, share);
    }
    make_list(out, block, data.count, false);
    return 1;
}

namespace {

// The checks of the plain sum and mean: 0, or the code that refuses the list.
uint16_t plain_list_check(const CalcValue& list) {
    // Hands back the error's own code, from which the callers build an error in number form, as
    // their result is a BcdNumber and not a CalcValue.
    if (is_error(list)) return value_error_code(list);
    if (value_kind(list) != VALUE_KIND_LIST) return CALC_ERR_NOT_LIST;
    if ((value_ref(list).mark & VALUE_MARK_COMPLEX) != 0) return CALC_ERR_COMPLEX_IN_LIST;
    return 0;
}

}  // namespace

int lstat_list_sum_real(BcdNumber& sum, const CalcValue& list) {
    const uint16_t code = plain_list_check(list);
    if (code != 0) {
        sum = cn_error(code);
        return 0;
    }
    const BcdNumber* x = value_elements(list);
    const size_t n = value_ref(list).count;
    BcdNumber s = cn_zero();
    // Adds plain stored numbers with cn_add, without the mode or the tail removal of reduce. An
    // empty list leaves s at 0.
    for (size_t i = 0; i < n && x != nullptr; ++i) s = cn_add(s, x[i]);
    sum = s;
    return number_is_error(s) ? 0 : 1;
}

int lstat_list_mean_real(BcdNumber& mean, const CalcValue& list) {
    BcdNumber sum;
    // Also serves as the check of the list: once it succeeds, reading the count from the reference
    // below is valid.
    if (lstat_list_sum_real(sum, list) == 0) {
        mean = sum;
        return 0;
    }
    const size_t n = value_ref(list).count;
    // The sum of an empty list succeeds with 0, so the zero count has to be caught here, before it
    // becomes a divisor.
    if (n == 0) {
        mean = cn_error(CALC_ERR_DIMENSION);
        return 0;
    }
    mean = cn_div(sum, cn_from_int(static_cast<int32_t>(n)));
    return number_is_error(mean) ? 0 : 1;
}
