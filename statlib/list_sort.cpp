// Heap sorts on arrays of stored numbers and the index sort (median-of-three quicksort with an
// insertion sort for short ranges, on 16-bit indices) on lists.
#include "statlib/list_sort.h"

#include <array>
#include <cstring>

#include "base/busy.h"
#include "number/number_dispatch.h"
#include "storage/block_slots.h"
#include "value/value_functions.h"

namespace {

// "a code b" through number_compare_op: 1, 0, or -1 when not comparable.
int relation(const BcdNumber& a, NumOp code, const BcdNumber& b) {
    // number_compare_op takes the right operand first; the swap lets calls here read from left to
    // right. The heap sort treats -1 like "no", while the index sort gives up on it.
    return number_compare_op(b, a, code);
}

// The busy indicator's step after each sift, then the armed break request.
bool sift_break() {
    return busy_tick_check_break() != 0;
}

// One heap sort. keys and companions are 1-based views (a[1..n]); `ascending` picks the
// comparisons of the ascending members, else those of the descending one.
template <size_t C>
int heap_sort(int32_t n, BcdNumber* keys, std::array<BcdNumber*, C> companions, bool ascending) {
    // Returning here also protects the code below, whose extraction phase expects at least two
    // elements.
    if (n <= 1) return 0;
    // With 1-based positions the children of node i are 2i and 2i + 1.
    BcdNumber* a = keys - 1;
    std::array<BcdNumber*, C> c{};
    for (size_t k = 0; k < C; ++k) c[k] = companions[k] - 1;
    // Step to the right child when a[j+1] >= a[j] (ascending) or a[j+1] < a[j] (descending);
    // a child moves up when it is above (ascending) or below (descending) the moving key.
    const NumOp step_code = ascending ? NUMOP_GE : NUMOP_LT;
    // Ascending order builds a heap with the largest key at the root, descending order one with
    // the smallest; either way the root is moved to the end of the range. Equal keys do not move
    // up.
    const NumOp move_code = ascending ? NUMOP_GT : NUMOP_LT;
    // Nodes above n / 2 have no children, so building starts just below that: n = 5 sifts nodes 2
    // and 1. Once l is 1, the loop turns to extraction.
    int32_t l = n / 2 + 1;
    int32_t r = n;
    for (;;) {
        BcdNumber v;
        std::array<BcdNumber, C> cv{};
        if (l > 1) {
            --l;
            v = a[l];
            for (size_t k = 0; k < C; ++k) cv[k] = c[k][l];
        } else {
            // The last key is lifted out, the root takes its place for good, and the lifted key is
            // sifted down from the top of the shortened heap.
            v = a[r];
            for (size_t k = 0; k < C; ++k) cv[k] = c[k][r];
            a[r] = a[1];
            for (size_t k = 0; k < C; ++k) c[k][r] = c[k][1];
            // One element is left in the heap, so the lifted key belongs at the front and the sort
            // is done.
            if (--r == 1) {
                a[1] = v;
                for (size_t k = 0; k < C; ++k) c[k][1] = cv[k];
                return 0;
            }
        }
        int32_t i = l;
        int32_t j = l + l;
        // The free place moves down while children move up, and v is written once at the end. The
        // test j < r keeps the right child inside the heap.
        while (j <= r) {
            if (j < r && relation(a[j + 1], step_code, a[j]) == 1) ++j;
            if (relation(a[j], move_code, v) != 1) break;
            a[i] = a[j];
            for (size_t k = 0; k < C; ++k) c[k][i] = c[k][j];
            i = j;
            j += j;
        }
        a[i] = v;
        for (size_t k = 0; k < C; ++k) c[k][i] = cv[k];
        // The request is tested after v and its companions are back in place, so a stopped sort
        // leaves the same pairs, partly ordered.
        if (sift_break()) return 1;
    }
}

// The nonzero codes double as the error values that index_sort writes into the list.
constexpr int SORT_OK = 0;
constexpr int SORT_BREAK = 1;
constexpr int SORT_FAILED = 3;
constexpr int SORT_NO_MEMORY = 4;
constexpr int32_t INSERTION_RANGE = 7;  // r - l below this: insertion sort

// The keys of an index sort: the real elements, or the moduli of complex ones.
struct SortKeys {
    const BcdNumber* real;
    const BcdNumber* imag;  // null: real keys
    int32_t n;
    bool descending;

    // i is 1-based. A modulus is worked out anew on each call, which is why the sort keeps the key
    // it is placing or splitting by in v.
    BcdNumber key(uint16_t i) const {
        if (imag == nullptr) return real[i - 1];
        CalcValue e{};
        std::memcpy(e.bytes, real[i - 1].bytes, 12);
        // An element of a complex list may itself be real; its second half then stays zeroed.
        if ((e.bytes[0] & VALUE_MARK_COMPLEX) != 0)
            std::memcpy(e.bytes + 12, imag[i - 1].bytes, 12);
        CalcValue m{};
        value_abs(e, m, 1);
        return value_real_part(m);
    }
    // "key(a) < key(b)" in the sort's own order (reversed for the descending sort); -1 when
    // the comparison fails.
    int before(uint16_t a, uint16_t b) const {
        return relation(key(a), descending ? NUMOP_GT : NUMOP_LT, key(b));
    }
    int before_value(const BcdNumber& a, const BcdNumber& b) const {
        return relation(a, descending ? NUMOP_GT : NUMOP_LT, b);
    }
};

int index_sort(uint16_t* idx, int32_t n, int complex_keys, CalcValue& list, bool descending) {
    auto fail = [&list](int code) {
        value_set_error(list, static_cast<uint16_t>(code));
        return code;
    };
    const BcdNumber* data = value_elements(list);
    if (data == nullptr && n > 0) return fail(SORT_FAILED);
    const bool complex_storage = (value_ref(list).mark & VALUE_MARK_COMPLEX) != 0;
    // The imaginary parts follow the n real parts. Unless the caller asks for complex keys and the
    // list is stored as complex, the first n numbers are compared as they are.
    const SortKeys keys{data, complex_keys != 0 && complex_storage ? data + n : nullptr, n,
                        descending};
    // This makes n + 1 entries of 4 bytes, indices 0..n, which is the limit tested before a range
    // is pushed.
    const McsHandle stack_handle = mcs_block_alloc(static_cast<size_t>(n) * 4 + 4);
    if (stack_handle == MCS_HANDLE_NONE) return fail(SORT_NO_MEMORY);
    int32_t* stack = reinterpret_cast<int32_t*>(mcs_handle_data(stack_handle));
    // Exits after the allocation go through here, so the block is freed before the error value is
    // written.
    auto finish = [&](int code) {
        mcs_block_free(stack_handle);
        return code == SORT_OK ? SORT_OK : fail(code);
    };
    auto broke = [] { return busy_tick_check_break() != 0; };
    for (int32_t i = 1; i <= n; ++i) idx[i] = static_cast<uint16_t>(i);
    int32_t l = 1;
    int32_t r = n;
    int32_t p = 0;
    for (;;) {
        if (r - l < INSERTION_RANGE) {
            for (int32_t j = l + 1; j <= r; ++j) {
                const uint16_t t = idx[j];
                const BcdNumber v = keys.key(t);
                int32_t i = j - 1;
                // The scan is bounded by 1, not l. Earlier partitions left no key before l that
                // belongs after this range, so it stops there by itself.
                for (; i >= 1; --i) {
                    // Stop when v >= key(idx[i]), that is when key(idx[i]) is not after v.
                    const int after = keys.before_value(v, keys.key(idx[i]));
                    if (after < 0) return finish(SORT_FAILED);
                    if (after == 0) break;
                    idx[i + 1] = idx[i];
                    if (broke()) return finish(SORT_BREAK);
                }
                idx[i + 1] = t;
            }
            // An empty stack means that no range is waiting; otherwise the last one pushed is
            // taken up.
            if (p == 0) return finish(SORT_OK);
            r = stack[p];
            l = stack[p - 1];
            p -= 2;
            continue;
        }
        const int32_t k = (l + r) / 2;
        std::swap(idx[k], idx[l + 1]);
        // Afterwards the keys at l + 1, l and r are in order, with the median at l as the pivot.
        // The outer two stop the scans below, which have no bounds test of their own.
        const std::array<std::array<int32_t, 2>, 3> orderings = {{{r, l + 1}, {r, l}, {l, l + 1}}};
        for (const auto& pair : orderings) {
            // Swap when key(idx[first]) comes before key(idx[second]).
            const int swap = keys.before(idx[pair[0]], idx[pair[1]]);
            if (swap < 0) return finish(SORT_FAILED);
            if (swap == 1) std::swap(idx[pair[0]], idx[pair[1]]);
            if (broke()) return finish(SORT_BREAK);
        }
        int32_t i = l + 1;
        int32_t j = r;
        const uint16_t t = idx[l];
        const BcdNumber v = keys.key(t);
        for (;;) {
            // Both scans stop on keys equal to the pivot. A failed comparison also ends them and
            // is sorted out by the test that follows.
            int c;
            do {
                ++i;
                c = keys.before_value(keys.key(idx[i]), v);
            } while (c == 1);
            if (c < 0) return finish(SORT_FAILED);
            do {
                --j;
                c = keys.before_value(v, keys.key(idx[j]));
            } while (c == 1);
            if (c < 0) return finish(SORT_FAILED);
            if (broke()) return finish(SORT_BREAK);
            if (j < i) break;
            std::swap(idx[i], idx[j]);
        }
        // The pivot moves to its final position j, leaving l..j-1 and i..r to be sorted.
        idx[l] = idx[j];
        idx[j] = t;
        p += 2;
        if (p > n) return finish(SORT_FAILED);
        if (broke()) return finish(SORT_BREAK);
        // The larger part is pushed and the smaller one handled next, which keeps the stack
        // shallow.
        if (r - i + 1 >= j - l) {
            stack[p - 1] = i;
            stack[p] = r;
            r = j - 1;
        } else {
            stack[p - 1] = l;
            stack[p] = j - 1;
            l = i;
        }
    }
}

}  // namespace

int lstat_heap_sort_asc(int32_t n, BcdNumber* keys) {
    return heap_sort<0>(n, keys, {}, true);
}

int lstat_heap_sort_asc2(int32_t n, BcdNumber* keys, BcdNumber* companion) {
    return heap_sort<1>(n, keys, {companion}, true);
}

int lstat_heap_sort_asc3(int32_t n, BcdNumber* keys, BcdNumber* first, BcdNumber* second) {
    return heap_sort<2>(n, keys, {first, second}, true);
}

int lstat_heap_sort_desc2(int32_t n, BcdNumber* keys, BcdNumber* companion) {
    return heap_sort<1>(n, keys, {companion}, false);
}

int lstat_sort_ascending(uint16_t* index, int32_t n, int complex_keys, CalcValue& keys) {
    return index_sort(index, n, complex_keys, keys, false);
}

int lstat_sort_descending(uint16_t* index, int32_t n, int complex_keys, CalcValue& keys) {
    return index_sort(index, n, complex_keys, keys, true);
}

int lstat_sort_apply_index(CalcValue& list, int32_t n, const uint16_t* index) {
    BcdNumber* data = value_elements(list);
    if (n <= 0) return 0;
    const bool complex_storage = (value_ref(list).mark & VALUE_MARK_COMPLEX) != 0;
    const size_t parts = complex_storage ? 2 : 1;
    // Slot 0 is unused, so the 1-based index entries can address the copy directly.
    const McsHandle temp = mcs_block_alloc((parts * static_cast<size_t>(n) + 1) * 12);
    if (temp == MCS_HANDLE_NONE || data == nullptr) {
        if (temp != MCS_HANDLE_NONE) mcs_block_free(temp);
        value_set_error(list, SORT_NO_MEMORY);
        return SORT_NO_MEMORY;
    }
    BcdNumber* slots = reinterpret_cast<BcdNumber*>(mcs_handle_data(temp));
    // The elements are read from a full copy, since writing in place would overwrite some before
    // they are read. Index 3, 1, 2 turns (a, b, c) into (c, a, b).
    std::memcpy(slots + 1, data, parts * static_cast<size_t>(n) * 12);
    for (int32_t i = 1; i <= n; ++i) {
        data[i - 1] = slots[index[i]];
        if (complex_storage) data[n + i - 1] = slots[n + index[i]];
    }
    mcs_block_free(temp);
    return 0;
}
