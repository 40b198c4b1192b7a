// The classes of the histogram graphs (see sgraph_classes.h).
#include "engines/sgraph/sgraph_classes.h"

#include "base/busy.h"
#include "engines/sgraph/sgraph_data.h"
#include "engines/sgraph/sgraph_extremes.h"
#include "number/number_dispatch.h"
#include "statlib/list_sort.h"
#include "statlib/lstat_support.h"
#include "storage/graph/graph_numbers.h"
#include "storage/stat_temps.h"

namespace {

// Sorts a graph's data into classes of equal width and keeps the class starts and their summed
// frequencies as lists 0 and 1 of the graph's slot. sgraph_hist_auto_interval derives a start and
// a width from the data; sgraph_histogram_classes_make takes such a pair and builds both lists
// anew. sgraph_histogram_classes_extend appends empty classes to those lists, so it has to run
// after them. The two lists are written in step, one entry per class in each.
constexpr int MAX_CLASSES = 126;
constexpr int32_t INTERVAL_PARTS = 9;
constexpr int32_t WIDTH_ROUNDING = 5;  // keeps four significant digits

int failed(int slot, int code) {
    sgraph_slot_temps_delete(slot);
    return code;
}

// Writes count values as the slot's list k, created anew.
int write_list(int slot, int k, const BcdNumber* values, int count) {
    const int32_t list = sgraph_slot_list(slot, k);
    if (stat_list_create(list, static_cast<uint16_t>(count)) != 0) return CALC_ERR_MEMORY;
    for (int i = 0; i < count; ++i) {
        if (stat_list_element_write(list, static_cast<uint32_t>(i + 1), values[i]) != 0) {
            return CALC_ERR_MEMORY;
        }
    }
    return 0;
}

// Each bound is computed from the start as one product, not by adding the width again and again,
// so rounding does not build up over the classes. Start 10, width 2.5 and k = 3 give 17.5.
BcdNumber class_bound(const BcdNumber& start, int k, const BcdNumber& width) {
    return gnum_clean(gnum_add(start, gnum_clean(gnum_mul(gnum_int(k), width))));
}

}  // namespace

int sgraph_hist_auto_interval(BcdNumber& start, BcdNumber& width,
                              const StatGraphListRecord& graph) {
    BcdNumber smallest{};
    BcdNumber largest{};
    if (const int code = sgraph_list_max_min(largest, smallest, graph.x_list)) return code;
    number_unop(start, NUMOP_INTG, smallest);
    // With data from 12.4 to 57 the start is 12 and the width (57 - 12) / 9 = 5.
    const BcdNumber w = gnum_div(gnum_sub(largest, start), gnum_int(INTERVAL_PARTS));
    number_round_digits_stored(w, WIDTH_ROUNDING, width);
    // The width is 0 when all data are the same whole number; the class bounds would then never
    // advance.
    if (gnum_is_zero(width)) width = gnum_int(1);
    return 0;
}

int sgraph_histogram_classes_make(const StatGraphListRecord& graph, const BcdNumber& start,
                                  int slot, const StatGraphListExt& /*ext*/,
                                  const BcdNumber& width) {
    // The old lists go before the checks, so an early error also leaves the slot without classes.
    sgraph_slot_temps_delete(slot);
    const int32_t n = stat_list_size(graph.x_list);
    const int32_t frequency = graph.frequency_list;
    if (n <= 0) return CALC_ERR_NO_DATA;
    if (frequency != 0 && stat_list_size(frequency) != n) return CALC_ERR_DIMENSION;
    LstatWork data;
    LstatWork weights;
    if (!data.take(static_cast<size_t>(n)) || !weights.take(static_cast<size_t>(n))) {
        return CALC_ERR_MEMORY;
    }
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t index = static_cast<uint32_t>(i + 1);
        // Without a frequency list each datum counts once; otherwise the read below replaces this
        // 1.
        weights[i] = gnum_int(1);
        if (stat_list_element_read(index, data[i], graph.x_list) != 0 ||
            (frequency != 0 && stat_list_element_read(index, weights[i], frequency) != 0)) {
            return CALC_ERR_NO_DATA;
        }
    }
    BcdNumber largest = data[0];
    for (int32_t i = 1; i < n; ++i) {
        if (gnum_gt(data[i], largest)) largest = data[i];
    }
    (void)lstat_heap_sort_asc2(n, data.data(), weights.data());
    BcdNumber starts[MAX_CLASSES + 1] = {};
    BcdNumber counts[MAX_CLASSES + 1] = {};
    starts[0] = start;
    int32_t next = 0;  // the first sorted datum not yet counted
    (void)busy_arm_break();
    int classes = 0;
    // The data are sorted, so next only moves forward and no datum is counted twice. Data 3, 10
    // and 25 with start 0 and width 10 give the starts 0, 10, 20 and 30 with the counts 1, 1, 1
    // and 0: the loop ends after the first class that does not start below the largest datum.
    for (int k = 1;; ++k) {
        if (busy_poll_break() != 0) return failed(slot, CALC_ERR_BREAK);
        const BcdNumber& low = starts[k - 1];
        const BcdNumber upper = class_bound(start, k, width);
        if (const uint16_t code = gnum_error_code(upper)) return failed(slot, code);
        while (next < n && gnum_lt(data[next], low)) ++next;
        BcdNumber count{};
        while (next < n && gnum_lt(data[next], upper)) {
            count = gnum_clean(gnum_add(count, weights[next]));
            ++next;
        }
        counts[k - 1] = count;
        classes = k;
        if (!gnum_lt(low, largest)) break;
        if (k + 1 > MAX_CLASSES) return failed(slot, CALC_ERR_INVALID_SETTING);
        starts[k] = upper;
    }
    if (write_list(slot, 0, starts, classes) != 0 || write_list(slot, 1, counts, classes) != 0) {
        return failed(slot, CALC_ERR_MEMORY);
    }
    return 0;
}

int sgraph_histogram_classes_extend(const BcdNumber& bound, int slot, const BcdNumber& width) {
    const int32_t starts = sgraph_slot_list(slot, 0);
    const int32_t counts = sgraph_slot_list(slot, 1);
    // With a last start of 30, width 10 and bound 60 the limit is 50: classes starting at 40 and
    // 50 are added, and the last one ends on the bound.
    const BcdNumber limit = gnum_clean(gnum_sub(bound, width));
    int32_t n = stat_list_size(starts);
    BcdNumber last{};
    // The new starts are counted from the last existing one, so the list must already hold a
    // class.
    if (const uint16_t code = stat_list_element_read(static_cast<uint32_t>(n), last, starts)) {
        return code;
    }
    BcdNumber current = last;
    (void)busy_arm_break();
    for (int j = 1; gnum_gt(limit, current); ++j) {
        // Unlike in sgraph_histogram_classes_make, a Break or an error here does not empty the
        // slot; the classes added so far stay.
        if (busy_poll_break() != 0) return CALC_ERR_BREAK;
        current = class_bound(last, j, width);
        if (const uint16_t code = gnum_error_code(current)) return code;
        ++n;
        if (stat_list_element_write(starts, static_cast<uint32_t>(n), current) != 0 ||
            stat_list_element_write(counts, static_cast<uint32_t>(n), BcdNumber{}) != 0) {
            return CALC_ERR_MEMORY;
        }
    }
    return 0;
}
