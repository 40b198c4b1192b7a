// Sequence helpers and small-int arithmetic.
#include "python/core/engine/pyvm_seq.h"

#include <cstring>
#include <utility>

#include "python/core/engine/pyvm_break.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/objects/pyvm_exception.h"
#include "python/core/objects/pyvm_int.h"
#include "python/core/objects/pyvm_list.h"
#include "python/core/objects/pyvm_types.h"

namespace {

// The integer value of a slice field (False 0, True 1, ints with the overflow check).
int32_t slice_value(PyVmObj o) {
    int32_t v;
    if (pyvm_get_int_maybe(o, &v)) return v;
    pyvm_raise_fmt(pyvm_exc.TypeError, "can't convert %s to int", pyvm_type_name_str(o));
}

// The tie and first-difference rules shared by both comparisons; cmp < 0, 0, > 0 compares
// the (swapped) operands on their common part.
bool length_tie(uint32_t op, uint32_t n1, uint32_t n2) {
    // Reached when the common part matched, so the longer operand is the greater: (1, 2) < (1, 2,
    // 3) arrives swapped as lengths 3 and 2 and gives true.
    if (n1 != n2) return n1 > n2;
    // With equal lengths just MORE is false. The op must already be turned into its MORE form,
    // since a LESS passed in here would answer true.
    return op != PYVM_BINARY_MORE;
}

}  // namespace

void pyvm_seq_multiply(uint32_t item_size, const void* src, uint32_t len, uint32_t times,
                       void* dest) {
    uint32_t block = item_size * len;
    auto* out = static_cast<uint8_t*>(dest);
    PyVmPollCounter poll{0x7FFFFFFF, 500000};
    for (uint32_t i = 0; i < times; ++i) {
        poll.step();
        // The offset is formed in 64 bits so that i * block does not wrap; dest must have room for
        // times blocks.
        std::memcpy(out + uint64_t{i} * block, src, block);
    }
}

bool pyvm_seq_slice_indices(uint32_t ulen, PyVmObj slice_obj, PyVmBoundSlice* out) {
    if (!pyvm_is_slice(slice_obj)) pyvm_raise_assertion();
    const PyVmSlice* s = pyvm_ptr<const PyVmSlice>(slice_obj);
    auto len = static_cast<int32_t>(ulen);
    int32_t step = 1;
    if (s->step != pyvm_none && s->step != pyvm_small(1)) {
        step = slice_value(s->step);
        if (step == 0) pyvm_raise_msg(pyvm_exc.ValueError, "slice step cannot be zero");
    }
    // A missing start means the end the walk begins from: index 0 going up, len - 1 going down.
    int32_t start = s->start == pyvm_none ? (step > 0 ? 0 : len - 1) : slice_value(s->start);
    int32_t stop;
    if (s->stop == pyvm_none) {
        stop = step > 0 ? len : 0;
    } else {
        stop = slice_value(s->stop);
        // Going down, the stop becomes the last index that may be taken: [5:2:-1] takes 5, 4, 3,
        // so 2 turns into 3.
        if (stop >= 0 && step < 0) ++stop;
    }
    if (start < 0) {
        start += len;
        // A start still before the sequence selects nothing when going down (-1 lies below the
        // lowest stop, 0) and begins at the first item when going up.
        if (start < 0) start = step < 0 ? -1 : 0;
    } else if (step > 0 && start > len) {
        start = len;
    } else if (step < 0 && start >= len) {
        start = len - 1;
    }
    if (stop < 0) {
        stop += len;
        // With length 5, [4:-3:-1] gives -3 + 5 = 2, then 3, taking 4 and 3. A stop far below zero
        // is held at -1, which the increment turns into 0, so the walk reaches the first item.
        if (stop < -1) stop = -1;
        if (step < 0) ++stop;
    } else if (stop > len) {
        stop = len;
    }
    // An empty selection is normalised to stop == start going up and stop == start + 1 going down,
    // so the loop over the bounds takes no item.
    if (step > 0 && stop < start) stop = start;
    if (step < 0 && start < stop) stop = start + 1;
    *out = PyVmBoundSlice{start, stop, step};
    return step == 1;
}

PyVmObj pyvm_seq_slice_to_list(const PyVmBoundSlice* b, const PyVmObj* words) {
    PyVmObj list = pyvm_list_new(4);
    // For five items and step -2 with no bounds given, start is 4 and stop is 0, which takes items
    // 4, 2 and 0.
    for (int32_t i = b->start; b->step > 0 ? i < b->stop : i >= b->stop; i += b->step) {
        pyvm_list_append(list, words[i]);
    }
    return list;
}

bool pyvm_seq_cmp_bytes(uint32_t op, const uint8_t* d1, uint32_t n1, const uint8_t* d2,
                        uint32_t n2) {
    if (op == PYVM_BINARY_EQUAL && n1 != n2) return false;
    if (op == PYVM_BINARY_LESS || op == PYVM_BINARY_LESS_EQUAL) {
        // a < b is answered as b > a, leaving a single direction to handle below.
        std::swap(d1, d2);
        std::swap(n1, n2);
        op = op == PYVM_BINARY_LESS ? PYVM_BINARY_MORE : PYVM_BINARY_MORE_EQUAL;
    }
    uint32_t common = n1 < n2 ? n1 : n2;
    int c = common == 0 ? 0 : std::memcmp(d1, d2, common);  // unsigned bytes
    if (op == PYVM_BINARY_EQUAL) return c == 0;
    if (c != 0) return c > 0;
    return length_tie(op, n1, n2);
}

bool pyvm_seq_cmp_objs(uint32_t op, const PyVmObj* w1, uint32_t n1, const PyVmObj* w2,
                       uint32_t n2) {
    // Unequal lengths settle equality without comparing an item, and the loop's end can then
    // return true for EQUAL.
    if (op == PYVM_BINARY_EQUAL && n1 != n2) return false;
    bool swapped = false;
    if (op == PYVM_BINARY_LESS || op == PYVM_BINARY_LESS_EQUAL) {
        std::swap(w1, w2);
        std::swap(n1, n2);
        swapped = true;
    }
    uint32_t common = n1 < n2 ? n1 : n2;
    for (uint32_t i = 0; i < common; ++i) {
        // Equal pairs are passed over; the first unequal pair alone decides an ordering, whatever
        // the lengths are.
        if (pyvm_equal(w1[i], w2[i])) continue;
        if (op == PYVM_BINARY_EQUAL) return false;
        // The items in the order the caller gave them, with the caller's operator.
        PyVmObj a = swapped ? w2[i] : w1[i];
        PyVmObj b = swapped ? w1[i] : w2[i];
        return pyvm_binary_op(op, a, b) == pyvm_true;
    }
    // The op is changed only after the loop, because the item comparison above needs the caller's
    // operator.
    if (swapped) op = op == PYVM_BINARY_LESS ? PYVM_BINARY_MORE : PYVM_BINARY_MORE_EQUAL;
    if (op == PYVM_BINARY_EQUAL) return true;
    return length_tie(op, n1, n2);
}

PyVmObj pyvm_seq_index(const PyVmObj* words, uint32_t len, uint32_t n_args, const PyVmObj* args) {
    uint32_t start = 0, stop = len;
    // args[2] is the start and args[3] the stop; both are clamped to 0..len, and a start at or
    // past the stop ends in the ValueError.
    for (uint32_t k = 2; k < n_args && k < 4; ++k) {
        PyVmObj o = args[k];
        if (!pyvm_is_int(o)) {
            pyvm_raise_fmt(pyvm_exc.TypeError, "%q indices must be integers, not %s",
                           pyvm_type_name(args[0]), pyvm_type_name_str(o));
        }
        int64_t v = pyvm_int_get_checked(o);
        if (v < 0) {
            v += len;
            if (v < 0) v = 0;
        }
        if (v > len) v = len;
        (k == 2 ? start : stop) = static_cast<uint32_t>(v);
    }
    for (uint32_t i = start; i < stop; ++i) {
        if (pyvm_equal(words[i], args[1])) return pyvm_small(static_cast<int32_t>(i));
    }
    pyvm_raise_msg(pyvm_exc.ValueError, "object not in sequence");
}

PyVmObj pyvm_seq_count(const PyVmObj* words, uint32_t len, PyVmObj value) {
    int32_t n = 0;
    for (uint32_t i = 0; i < len; ++i) n += pyvm_equal(words[i], value);
    return pyvm_small(n);
}

uint32_t pyvm_seq_index_checked(PyVmObj seq_type, uint32_t len, PyVmObj index) {
    int32_t i;
    if (!pyvm_get_int_maybe(index, &i)) {
        pyvm_raise_fmt(pyvm_exc.TypeError, "%q indices must be integers, not %s",
                       pyvm_type_rec(seq_type)->name, pyvm_type_name_str(index));
    }
    // Widened to 64 bits so the sum cannot wrap. With length 3, index -1 becomes 2, while -4
    // becomes -1 and raises.
    int64_t at = i < 0 ? int64_t{i} + len : i;
    if (at < 0 || at >= len) {
        pyvm_raise_fmt(pyvm_exc.IndexError, "%q index out of range", pyvm_type_rec(seq_type)->name);
    }
    return static_cast<uint32_t>(at);
}

bool pyvm_small_int_mul_overflow(int32_t a, int32_t b) {
    const int32_t max = PYVM_SMALL_MAX, min = PYVM_SMALL_MIN;
    // Tests by division so the product is never formed. If max were 100 and a 7, 100 / 7 = 14, so
    // b = 14 fits (98) and 15 does not (105).
    if (a > 0) return b > 0 ? max / a < b : b < min / a;
    if (b > 0) return a < min / b;
    return b != 0 && a < max / b;
}

int32_t pyvm_small_int_mod(int32_t a, int32_t b) {
    int32_t r = a % b;
    // C++ gives the remainder the sign of a, Python that of b: -7 % 3 is -1 and becomes 2. b must
    // not be zero.
    return (r < 0 && b > 0) || (r > 0 && b < 0) ? r + b : r;
}

int32_t pyvm_small_int_floor_div(int32_t a, int32_t b) {
    // Biases the dividend so that truncation rounds down: -7 by 3 is -9 / 3 = -3, and -6 by 3 is
    // -8 / 3 = -2. The caller must exclude a zero b.
    if (a < 0 && b >= 0) return (a + 1 - b) / b;
    // ~b equals -b - 1, the same bias for a negative divisor: 7 by -3 is 9 / -3 = -3.
    if (a >= 0 && b < 0) return (a + ~b) / b;
    return a / b;
}
