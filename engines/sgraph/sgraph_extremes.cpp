// The extreme searches (see sgraph_extremes.h).
#include "engines/sgraph/sgraph_extremes.h"

#include <algorithm>

#include "base/busy.h"
#include "engines/sgraph/stat_calc.h"
#include "statlib/stat_lists.h"
#include "storage/graph/graph_numbers.h"
#include "storage/list_items.h"
#include "storage/sgraph_list_read.h"

namespace {

// A list of the engine's numbering as the element reader names it.
struct Named {
    // The defaults describe a list that was not found: length then answers 0 and read answers the
    // memory error without calling the storage.
    int code = 0;
    int number = 0;
    bool found = false;
};

// The Spreadsheet's copies already carry their number in the current list file, so it is used
// directly; other numbers are translated by stat_list_item, which also tells whether the list
// could be named.
Named named(int32_t list) {
    Named n;
    if (list >= STAT_SHEET_LIST_FIRST && list <= STAT_SHEET_LIST_LAST) {
        n = Named{ITEM_LIST_CODE_CURRENT_FILE, list, true};
    } else {
        n.found = stat_list_item(list, n.code, n.number);
    }
    return n;
}

// A list that cannot be named counts as empty, which the searches below report as No Data.
int32_t length(const Named& n) {
    return n.found ? item_list_length(n.code, n.number) : 0;
}

uint16_t read(const Named& n, int32_t index, BcdNumber& out) {
    if (!n.found) return CALC_ERR_MEMORY;
    return sgraph_list_element_read(n.code, n.number, static_cast<uint32_t>(index), out);
}

// Whether the element takes the candidate's place, as the sort compares them.
bool replaces_sorted(int flag, const BcdNumber& candidate, const BcdNumber& element) {
    // The candidate is the left operand, so "less" means that the element is larger. Equal
    // elements leave the earlier one in place, and so does a flag that is neither maximum nor
    // minimum.
    const OrderResult order = number_sort_compare(candidate, element);
    if (flag == SGRAPH_EXTREME_MAX) return order == ORDER_LESS;
    if (flag == SGRAPH_EXTREME_MIN) return order == ORDER_GREATER;
    return false;
}

// -1, 0 or 1 by the frequency's sign; an error marker counts as nonzero.
int frequency_sign(const BcdNumber& f) {
    // Asked first, because a marker is no ordinary number and its zero and sign tests would say
    // nothing useful.
    if (number_is_error(f)) return 1;
    if (gnum_is_zero(f)) return 0;
    return gnum_is_negative(f) ? -1 : 1;
}

// The search over the first n elements of data with their frequencies; all_zero is the answer
// when no frequency is nonzero.
int search_freq(int flag, const Named& data, const Named& freq, int32_t n, int all_zero,
                BcdNumber& out) {
    (void)busy_arm_break();
    // Shared by both loops. The first stops at the first element of nonzero frequency, and the
    // second goes on right behind it: with frequencies 0, 0, 2, 1 element 3 becomes the candidate
    // and the comparison starts at 4.
    int32_t i = 1;
    BcdNumber candidate{};
    for (;; ++i) {
        if (busy_poll_break() != 0) return CALC_ERR_BREAK;
        if (i > n) return all_zero;
        BcdNumber f{};
        // The data element is read before its frequency is known, so one that cannot be read ends
        // the search even if its frequency is zero.
        if (const uint16_t code = read(data, i, candidate)) return code;
        if (const uint16_t code = read(freq, i, f)) return code;
        const int sign = frequency_sign(f);
        if (sign < 0) return CALC_ERR_DOMAIN;
        if (sign > 0) break;
    }
    for (++i; i <= n; ++i) {
        if (busy_poll_break() != 0) return CALC_ERR_BREAK;
        BcdNumber x{};
        BcdNumber f{};
        if (const uint16_t code = read(data, i, x)) return code;
        if (const uint16_t code = read(freq, i, f)) return code;
        const int sign = frequency_sign(f);
        // The loop runs to the end of the lists, so a negative frequency anywhere is reported,
        // however good the candidate already is.
        if (sign < 0) return CALC_ERR_DOMAIN;
        if (sign == 0) continue;
        if (replaces_sorted(flag, candidate, x)) candidate = x;
    }
    // Written only on success; an error or a break leaves out as the caller passed it.
    out = candidate;
    return 0;
}

// An extreme that is itself an error marker answers the marker's code.
int checked(int code, const BcdNumber& out) {
    // An earlier error goes first, since out was not written then and must not be inspected.
    if (code != 0) return code;
    return gnum_error_code(out);
}

int by_number(int flag, int32_t list, BcdNumber& out) {
    const Named n = named(list);
    if (!n.found) return CALC_ERR_NO_DATA;
    return sgraph_list_extreme(flag, n.code, n.number, out);
}

}  // namespace

// Takes element 1 as the candidate and compares the rest with it by value, not in the sort's order
// as the searches with a second list do. A list of one element is returned without a comparison.
int sgraph_list_extreme(int flag, int code, int number, BcdNumber& out) {
    const int32_t n = item_list_length(code, number);
    if (n <= 0) return CALC_ERR_NO_DATA;
    BcdNumber candidate{};
    if (const uint16_t c = sgraph_list_element_read(code, number, 1, candidate)) return c;
    (void)busy_arm_break();
    for (int32_t i = 2; i <= n; ++i) {
        if (busy_poll_break() != 0) return CALC_ERR_BREAK;
        BcdNumber e{};
        if (const uint16_t c =
                sgraph_list_element_read(code, number, static_cast<uint32_t>(i), e)) {
            return c;
        }
        // Equal elements are passed over first; otherwise the "not greater" test below would let
        // them replace the candidate in a minimum search.
        if (gnum_eq(e, candidate)) continue;
        // A comparison that fails counts as "not greater".
        const bool greater = gnum_gt(e, candidate);
        if ((flag == SGRAPH_EXTREME_MAX && greater) || (flag == SGRAPH_EXTREME_MIN && !greater)) {
            candidate = e;
        }
    }
    out = candidate;
    return 0;
}

// The second list lends only its length, and its elements are never read. Lengths 5 and 3 search
// the first 3 elements of data.
int sgraph_list_extreme_paired(int flag, int32_t data, int32_t other, BcdNumber& out) {
    const Named d = named(data);
    const Named o = named(other);
    const int32_t n = std::min(length(d), length(o));
    if (n <= 0) return CALC_ERR_NO_DATA;
    BcdNumber candidate{};
    if (const uint16_t code = read(d, 1, candidate)) return code;
    (void)busy_arm_break();
    for (int32_t i = 2; i <= n; ++i) {
        if (busy_poll_break() != 0) return CALC_ERR_BREAK;
        BcdNumber e{};
        if (const uint16_t code = read(d, i, e)) return code;
        if (replaces_sorted(flag, candidate, e)) candidate = e;
    }
    out = candidate;
    return 0;
}

int sgraph_list_extreme_freq(int flag, int32_t data, int32_t frequency, BcdNumber& out) {
    const Named d = named(data);
    const Named f = named(frequency);
    const int32_t n = length(d);
    const int32_t m = length(f);
    // Emptiness is tested before the lengths are compared, so 0 against 5 elements answers No Data
    // and not the dimension error.
    if (n <= 0 || m <= 0) return CALC_ERR_NO_DATA;
    if (n != m) return CALC_ERR_DIMENSION;
    return search_freq(flag, d, f, n, CALC_ERR_NOT_ENOUGH_ELEMENTS, out);
}

int sgraph_list_extreme_freq3(int flag, int32_t data, int32_t y, int32_t frequency,
                              BcdNumber& out) {
    const Named d = named(data);
    const Named f = named(frequency);
    // Lengths 6, 4 and 5 search 4 elements. Unlike the search with two lists, differing lengths
    // are no error here.
    const int32_t n = std::min({length(d), length(named(y)), length(f)});
    if (n <= 0) return CALC_ERR_NO_DATA;
    return search_freq(flag, d, f, n, CALC_ERR_NO_DATA, out);
}

// The frequency list comes first in this signature and second in the search it calls, so take care
// when changing either call.
int sgraph_list_min_checked(int32_t frequency, int32_t data, BcdNumber& out) {
    const int code = frequency != 0
                         ? sgraph_list_extreme_freq(SGRAPH_EXTREME_MIN, data, frequency, out)
                         : by_number(SGRAPH_EXTREME_MIN, data, out);
    return checked(code, out);
}

int sgraph_list_max_checked(int32_t frequency, int32_t data, BcdNumber& out) {
    const int code = frequency != 0
                         ? sgraph_list_extreme_freq(SGRAPH_EXTREME_MAX, data, frequency, out)
                         : by_number(SGRAPH_EXTREME_MAX, data, out);
    return checked(code, out);
}

int sgraph_list_max(int32_t list, BcdNumber& out) {
    return by_number(SGRAPH_EXTREME_MAX, list, out);
}

int sgraph_list_min(int32_t list, BcdNumber& out) {
    return by_number(SGRAPH_EXTREME_MIN, list, out);
}

int sgraph_list_max_freq(int32_t x, int32_t frequency, BcdNumber& out) {
    return sgraph_list_extreme_freq(SGRAPH_EXTREME_MAX, x, frequency, out);
}

int sgraph_list_min_freq(int32_t x, int32_t frequency, BcdNumber& out) {
    return sgraph_list_extreme_freq(SGRAPH_EXTREME_MIN, x, frequency, out);
}

int sgraph_list_max_paired(int32_t list, int32_t second, BcdNumber& out) {
    return sgraph_list_extreme_paired(SGRAPH_EXTREME_MAX, list, second, out);
}

int sgraph_list_min_paired(int32_t list, int32_t second, BcdNumber& out) {
    return sgraph_list_extreme_paired(SGRAPH_EXTREME_MIN, list, second, out);
}

int sgraph_list_max_freq3(int32_t x, int32_t y, int32_t frequency, BcdNumber& out) {
    return sgraph_list_extreme_freq3(SGRAPH_EXTREME_MAX, x, y, frequency, out);
}

int sgraph_list_min_freq3(int32_t x, int32_t y, int32_t frequency, BcdNumber& out) {
    return sgraph_list_extreme_freq3(SGRAPH_EXTREME_MIN, x, y, frequency, out);
}

int sgraph_list_max_min(BcdNumber& max, BcdNumber& min, int32_t list) {
    if (list == 0) return CALC_ERR_NO_DATA;
    // The maximum is found first. If it fails, min stays untouched; if the minimum fails, max has
    // already been replaced.
    if (const int code = sgraph_list_max(list, max)) return code;
    return sgraph_list_min(list, min);
}

// Codes outside this set, such as the dimension error, answer 0.
int sgraph_error_is_final(int code) {
    return code == CALC_ERR_BREAK || code == CALC_ERR_MEMORY || code == CALC_ERR_DOMAIN ||
                   code == CALC_ERR_NO_DATA || code == CALC_ERR_ELEMENT_COUNT ||
                   code == CALC_ERR_NOT_ENOUGH_ELEMENTS
               ? 1
               : 0;
}
