// The data of the statistical graphs (see sgraph_data.h).
#include "engines/sgraph/sgraph_data.h"

#include "base/busy.h"
#include "base/system_state.h"
#include "engines/sgraph/sgraph_extremes.h"
#include "engines/sgraph/sgraph_link.h"
#include "engines/sgraph/sgraph_records.h"
#include "engines/sgraph/stat_calc.h"
#include "statlib/list_mode.h"
#include "statlib/list_sort.h"
#include "statlib/lstat_support.h"
#include "storage/graph/graph_numbers.h"
#include "storage/list_items.h"
#include "storage/stat_results.h"
#include "storage/stat_temps.h"

namespace {

// Checks the lists that a statistical graph names and fills the temporary lists of its slot with
// the numbers needed to draw it. sgraph_data_check chooses the check by graph type, while the make
// and run functions read the named lists, compute and store. They share the slot's numbered lists:
// 0 for the main numbers, 1 and 2 for further results, 5 and 6 for plotted points. Building one
// graph's data therefore replaces what the slot held before. Failures after storing has begun go
// through slot_failed, which empties the slot and passes the error code on.
constexpr int ONE_VARIABLE = 20;
constexpr int32_t PIE_MAX_SECTORS = 20;
constexpr uint32_t MAX_LIST_ELEMENTS = 999;

// Number 0 and a number that stands for no list both count as real, so a missing list has to be
// caught by a length check before this one.
bool list_real(int32_t number) {
    int code = 0;
    int item = 0;
    if (number == 0 || !stat_list_item(number, code, item)) return true;
    return item_list_is_real(code, item) != 0;
}

// Folds zero and negative sizes into 0, so that callers need a single test for a list without
// data.
int32_t length(int32_t number) {
    const int32_t n = stat_list_size(number);
    return n > 0 ? n : 0;
}

// The least number of data of a regression type (0 for the types without one).
int32_t least_data(int type) {
    return sgraph_model_shape(type).least_data;
}

// For these types the frequency list is dropped before the checks, so an empty one or one of
// another length does not stop the regression.
bool ignores_frequency(int type) {
    return type == SGRAPH_SIN || type == SGRAPH_LOGISTIC;
}

// The one-variable graphs' check: the x list, and the frequency list beside it.
int single_list_check(int32_t x, int32_t frequency) {
    if (length(x) == 0) return CALC_ERR_NO_DATA;
    if (frequency != 0) {
        if (length(frequency) == 0) return CALC_ERR_NO_DATA;
        if (length(frequency) != length(x)) return CALC_ERR_DIMENSION;
    }
    return sgraph_lists_real(x, frequency, 0) != 0 ? 0 : CALC_ERR_COMPLEX_IN_LIST;
}

// The Bar chart's data lists: Data3 needs Data2; every named one has data of one length.
int bar_data_check(const StatGraphListExt& ext) {
    const uint16_t* lists = ext.bar_data;
    // Lists 5, 0, 7 fail here because the third is named without the second.
    if (lists[1] == 0 && lists[2] != 0) return CALC_ERR_CONDITION;
    // -1 means that no length is known yet; the first named list sets it. Lengths 4, 4, 6 fail at
    // the third list.
    int32_t shared = -1;
    for (int i = 0; i < 3; ++i) {
        if (lists[i] == 0) continue;
        const int32_t n = length(lists[i]);
        if (n == 0) return CALC_ERR_NO_DATA;
        if (shared >= 0 && n != shared) return CALC_ERR_DIMENSION;
        shared = n;
    }
    return sgraph_lists_real(lists[0], lists[1], lists[2]) != 0 ? 0 : CALC_ERR_COMPLEX_IN_LIST;
}

// Hands the code back so that a caller can empty the slot and return the error in one statement.
int slot_failed(int slot, int code) {
    sgraph_slot_temps_delete(slot);
    return code;
}

// Writes the values as the list of the slot's number k, created anew.
int slot_list_write(int slot, int k, const BcdNumber* values, int count) {
    const int32_t list = sgraph_slot_list(slot, k);
    if (stat_list_create(list, static_cast<uint16_t>(count)) != 0) {
        // The whole slot is emptied, not only list k, since its lists belong together.
        return slot_failed(slot, CALC_ERR_MEMORY);
    }
    for (int i = 0; i < count; ++i) {
        if (stat_list_element_write(list, static_cast<uint32_t>(i + 1), values[i]) != 0) {
            return slot_failed(slot, CALC_ERR_MEMORY);
        }
    }
    return 0;
}

}  // namespace

int32_t sgraph_pair_length(int32_t a, int32_t b) {
    const int32_t na = length(a);
    // A missing b takes a's length, so the minimum below is then a's own: 12 and 9 give 9, 12 and
    // no b give 12.
    const int32_t nb = b != 0 ? length(b) : na;
    if (na == 0 || nb == 0) return 0;
    return na < nb ? na : nb;
}

int32_t sgraph_common_length(int32_t a, int32_t b, int32_t c) {
    // -2 marks that no named list has been met, apart from the results 0 and -1. The lists are
    // taken in order, so lengths 5, 4 and an empty third answer -1: the difference is found first.
    int32_t shared = -2;
    for (int32_t number : {a, b, c}) {
        if (number == 0) continue;
        const int32_t n = length(number);
        if (n == 0) return 0;
        if (shared != -2 && n != shared) return -1;
        shared = n;
    }
    return shared == -2 ? 0 : shared;
}

int32_t sgraph_calc_data_length(int32_t x, int32_t y, int32_t frequency, int type) {
    return sgraph_common_length(x, type == ONE_VARIABLE ? 0 : y, frequency);
}

int sgraph_lists_real(int32_t a, int32_t b, int32_t c) {
    return list_real(a) && list_real(b) && list_real(c) ? 1 : 0;
}

int sgraph_regression_data_check(int32_t y_list, int type, int32_t x_list, int32_t frequency_list) {
    const int32_t frequency = ignores_frequency(type) ? 0 : frequency_list;
    int32_t n = 0;
    if (type == SGRAPH_SCATTER || type == SGRAPH_XYLINE) {
        n = sgraph_pair_length(x_list, y_list);
        // For point graphs a frequency list only has to hold something; its length may differ,
        // because sgraph_plot_copies_make stops at the shortest list.
        if (frequency != 0 && length(frequency) == 0) n = 0;
    } else {
        n = sgraph_calc_data_length(x_list, y_list, frequency, type);
    }
    if (n == 0) return CALC_ERR_NO_DATA;
    if (n < 0) return CALC_ERR_DIMENSION;
    if (sgraph_lists_real(x_list, y_list, frequency) == 0) return CALC_ERR_COMPLEX_IN_LIST;
    // Counts list elements, not the sum of the frequencies: two points with frequency 10 each are
    // still two data.
    if (n < least_data(type)) return CALC_ERR_NOT_ENOUGH_ELEMENTS;
    return 0;
}

int sgraph_data_check(int /*slot*/, const StatGraphListRecord& graph, const StatGraphListExt& ext) {
    const int type = graph.type;
    if (type == SGRAPH_SCATTER || type == SGRAPH_XYLINE) {
        if (length(graph.x_list) == 0 || length(graph.y_list) == 0) return CALC_ERR_NO_DATA;
        return sgraph_lists_real(graph.x_list, graph.y_list, graph.frequency_list) != 0
                   ? 0
                   : CALC_ERR_COMPLEX_IN_LIST;
    }
    // The 0 leaves the record's frequency list out of the check for this type.
    if (type == SGRAPH_NPPLOT) return single_list_check(graph.x_list, 0);
    // Relies on the type numbers from SGRAPH_HIST to SGRAPH_BROKEN being consecutive and all of
    // them taking one x list with frequencies.
    if (type >= SGRAPH_HIST && type <= SGRAPH_BROKEN) {
        return single_list_check(graph.x_list, graph.frequency_list);
    }
    if (sgraph_is_regression(type)) {
        return sgraph_regression_data_check(graph.y_list, type, graph.x_list, graph.frequency_list);
    }
    if (type == SGRAPH_BAR) return bar_data_check(ext);
    if (type == SGRAPH_PIE) {
        const int32_t n = length(ext.pie_data);
        if (n == 0) return CALC_ERR_NO_DATA;
        // 20 elements pass, 21 give the element count error.
        if (n > PIE_MAX_SECTORS) return CALC_ERR_ELEMENT_COUNT;
        return list_real(ext.pie_data) ? 0 : CALC_ERR_COMPLEX_IN_LIST;
    }
    return 0;
}

int sgraph_slot_regression_run(int slot, const StatGraphListRecord& graph) {
    const int type = graph.type;
    if (const int code =
            sgraph_regression_data_check(graph.y_list, type, graph.x_list, graph.frequency_list)) {
        return code;
    }
    // Emptied only after the check has passed, so refused data leave the slot's earlier lists in
    // place.
    sgraph_slot_temps_delete(slot);
    if (!sgraph_is_regression(type)) return 0;
    // Must have room for every value that sgraph_regression_slot_count announces, as the write
    // loop below reads that many.
    BcdNumber slots[8] = {};
    if (const int code = sgraph_regression_compute(graph.y_list, slots, type, graph.x_list,
                                                   graph.frequency_list)) {
        return code;
    }
    const int count = sgraph_regression_slot_count(type);
    const int32_t list = sgraph_slot_list(slot, 0);
    // This call takes the list number relative to STAT_LIST_TEMP_BASE and stores the type in the
    // list; stat_list_element_write below takes the full number.
    if (item_stat_list_create(list - STAT_LIST_TEMP_BASE, static_cast<uint8_t>(type),
                              static_cast<uint16_t>(count)) != 0) {
        return slot_failed(slot, CALC_ERR_MEMORY);
    }
    for (int i = 0; i < count; ++i) {
        if (stat_list_element_write(list, static_cast<uint32_t>(i + 1), slots[i]) != 0) {
            return slot_failed(slot, CALC_ERR_MEMORY);
        }
    }
    return 0;
}

int sgraph_plot_copies_make(const StatGraphListRecord& graph, int slot,
                            const StatGraphListExt& ext) {
    sgraph_slot_temps_delete(slot);
    int32_t n = sgraph_pair_length(graph.x_list, graph.y_list);
    const int32_t frequency = graph.frequency_list;
    // The shortest of the lists sets the range: x with 10, y with 8 and frequencies with 6
    // elements give 6 points to look at.
    if (frequency != 0 && length(frequency) < n) n = length(frequency);
    const int32_t xs = sgraph_slot_list(slot, 5);
    const int32_t ys = sgraph_slot_list(slot, 6);
    // Both copies start with one element and grow as each kept point is written behind the last.
    if (stat_list_create(xs, 1) != 0 || stat_list_create(ys, 1) != 0) {
        return slot_failed(slot, CALC_ERR_MEMORY);
    }
    const bool link = sgraph_link_on(ext);
    // The colours of the kept points, for the copies' companions.
    static uint8_t colours[2][MAX_LIST_ELEMENTS];
    (void)busy_arm_break();
    // Counts the kept points and is also the element number of the newest one. Frequencies 1, 0, 2
    // keep points 1 and 3 as elements 1 and 2; a frequency of 2 does not plot a point twice.
    uint32_t kept = 0;
    for (int32_t i = 1; i <= n && kept < MAX_LIST_ELEMENTS; ++i) {
        if (busy_poll_break() != 0) return slot_failed(slot, CALC_ERR_BREAK);
        const uint32_t index = static_cast<uint32_t>(i);
        BcdNumber f{};
        if (frequency != 0 && stat_list_element_read(index, f, frequency) == 0) {
            if (gnum_is_negative(f)) return slot_failed(slot, CALC_ERR_MATH);
            if (gnum_is_zero(f)) continue;
        }
        BcdNumber x{};
        BcdNumber y{};
        if (stat_list_element_read(index, x, graph.x_list) != 0 ||
            stat_list_element_read(index, y, graph.y_list) != 0) {
            return slot_failed(slot, CALC_ERR_MEMORY);
        }
        if (link) {
            // An element without a colour of its own counts as black.
            for (int k = 0; k < 2; ++k) {
                // Indexed by kept before it is raised, so the colour of element m sits at m - 1
                // and skipped points leave no gap.
                uint8_t& c = colours[k][kept];
                if (sgraph_element_colour(k == 0 ? graph.x_list : graph.y_list, index, c) != 0) {
                    c = COLOR_BLACK;
                }
            }
        }
        ++kept;
        if (stat_list_element_write(xs, kept, x) != 0 ||
            stat_list_element_write(ys, kept, y) != 0) {
            return slot_failed(slot, CALC_ERR_MEMORY);
        }
    }
    // Runs after the points are complete because each call needs the final number of elements.
    for (uint32_t m = 1; link && m <= kept; ++m) {
        if (sgraph_element_colour_set(xs, m, colours[0][m - 1], kept) != 0 ||
            sgraph_element_colour_set(ys, m, colours[1][m - 1], kept) != 0) {
            return slot_failed(slot, CALC_ERR_MEMORY);
        }
    }
    return 0;
}

int sgraph_npplot_lists_make(const StatGraphListRecord& graph, int slot) {
    sgraph_slot_temps_delete(slot);
    if (length(graph.x_list) == 0) return CALC_ERR_NO_DATA;
    // The sorted data and their normal scores come from the statistics library, in decimal.
    const SetupOverride exact_off(&SystemState::exact_results, 0);
    // The statistics library takes its two target lists relative to STAT_LIST_TEMP_BASE, but the
    // source list by its full number.
    const int32_t sorted = sgraph_slot_list(slot, 0) - STAT_LIST_TEMP_BASE;
    const int32_t quantiles = sgraph_slot_list(slot, 1) - STAT_LIST_TEMP_BASE;
    if (const uint16_t code = lstat_normal_scores(sorted, graph.x_list, quantiles)) {
        return slot_failed(slot, code);
    }
    return 0;
}

int sgraph_ndist_params_make(const StatGraphListRecord& graph, BcdNumber& min_x, int slot,
                             BcdNumber& max_x) {
    sgraph_slot_temps_delete(slot);
    const int32_t frequency = graph.frequency_list;
    if (frequency != 0) {
        BcdNumber lowest{};
        BcdNumber highest{};
        // The smallest frequency is enough to find a negative one; the largest is fetched only
        // because the call returns both. The slot is already empty, so the early returns need no
        // clean-up.
        if (const int code = sgraph_list_max_min(highest, lowest, frequency)) return code;
        if (gnum_is_negative(lowest)) return CALC_ERR_DOMAIN;
    }
    if (const int code = sgraph_list_max_min(max_x, min_x, graph.x_list)) return code;
    BcdNumber sums[6] = {};
    if (const int code = sgraph_onevar_sums(graph.x_list, frequency, sums)) return code;
    const BcdNumber params[2] = {sums[1], sums[4]};  // x̄, σx
    // Tested before storing, because the sums can succeed while the mean or deviation is an error
    // value. The stored order, mean then deviation, is the one sgraph_model_eval reads for this
    // curve.
    for (const BcdNumber& p : params) {
        if (const uint16_t code = gnum_error_code(p)) return code;
    }
    return slot_list_write(slot, 0, params, 2);
}

int sgraph_box_summary_make(const StatGraphListRecord& graph, int slot) {
    BcdNumber summary[5] = {};
    // Computed before the slot is touched, so an error here leaves the earlier lists as they were.
    if (const int code = sgraph_box_summary(graph.x_list, graph.frequency_list, summary)) {
        return code;
    }
    sgraph_slot_temps_delete(slot);
    return slot_list_write(slot, 0, summary, 5);
}

namespace {

// t = 1.5 × (Q1 − Q3): the lower fence is Q1 + t, the upper one Q3 − t.
BcdNumber fence_step(const BcdNumber& q1, const BcdNumber& q3) {
    // The step is zero or negative as long as Q1 is not above Q3. With Q1 = 10 and Q3 = 20 it is
    // -15, which puts the fences at -5 and 35.
    const BcdNumber one_and_half = gnum_add(gnum_int(1), gnum_text("0.5"));
    return gnum_clean(gnum_mul(one_and_half, gnum_sub(q1, q3)));
}

}  // namespace

// Works only on a list that is already ascending, since the search stops at the first larger
// element. Putting 7 into 2, 5, 9 finds position 3, moves 9 to position 4 and writes 7 at 3.
int sgraph_sorted_insert(const BcdNumber& value, int32_t list) {
    const int32_t n = length(list);
    // Stays at n + 1 when no element is larger, so the value is appended and the shift loop does
    // not run.
    int32_t at = n + 1;
    for (int32_t i = 1; i <= n; ++i) {
        BcdNumber e{};
        if (const uint16_t code = stat_list_element_read(static_cast<uint32_t>(i), e, list)) {
            return code;
        }
        if (gnum_eq(e, value)) return 0;
        if (gnum_gt(e, value)) {
            at = i;
            break;
        }
    }
    // Shift the tail up by one, then put the value in its place.
    for (int32_t i = n; i >= at; --i) {
        // Goes from the end downwards, so each element is copied before its place is overwritten;
        // upwards, the first one would be repeated through the tail.
        BcdNumber e{};
        if (stat_list_element_read(static_cast<uint32_t>(i), e, list) != 0 ||
            stat_list_element_write(list, static_cast<uint32_t>(i + 1), e) != 0) {
            return CALC_ERR_MEMORY;
        }
    }
    if (n == 0 && stat_list_create(list, 1) != 0) return CALC_ERR_MEMORY;
    return stat_list_element_write(list, static_cast<uint32_t>(at), value) != 0 ? CALC_ERR_MEMORY
                                                                                : 0;
}

int sgraph_slot_list_extreme(int slot, BcdNumber& out, int selector) {
    // The tens digit picks the list and the units digit the side: 11 is the largest of list 1.
    const int which = selector / 10;
    const int side = selector % 10;
    // The negative test is needed on its own: -5 gives which 0 and side -5, which the other two
    // comparisons let through.
    if (which > 1 || side > 1 || selector < 0) return CALC_ERR_CONDITION;
    // Over as many elements as STAT(10s) has.
    const int32_t list = sgraph_slot_list(slot, which);
    const int32_t first = sgraph_slot_list(slot, 0);
    return side == 0 ? sgraph_list_min_paired(list, first, out)
                     : sgraph_list_max_paired(list, first, out);
}

int sgraph_modbox_make(const StatGraphListRecord& graph, int slot) {
    sgraph_slot_temps_delete(slot);
    BcdNumber five[5] = {};
    if (const int code = sgraph_box_summary(graph.x_list, graph.frequency_list, five)) {
        return code;
    }
    const BcdNumber& min_x = five[0];
    const BcdNumber& q1 = five[1];
    const BcdNumber& q3 = five[3];
    const BcdNumber& max_x = five[4];
    const BcdNumber t = fence_step(q1, q3);
    // An undefined step would make both fences undefined, so it ends the work before anything is
    // stored.
    if (const uint16_t code = gnum_error_code(t)) return code;
    const BcdNumber lower_fence = gnum_clean(gnum_add(q1, t));
    const BcdNumber upper_fence = gnum_clean(gnum_sub(q3, t));
    // A minimum inside the fence is already the whisker end. Otherwise the search starts at Q1 and
    // moves outwards.
    BcdNumber low_end = gnum_ge(min_x, lower_fence) ? min_x : q1;
    BcdNumber high_end = gnum_ge(upper_fence, max_x) ? max_x : q3;
    const int32_t n = length(graph.x_list);
    const int32_t frequency = graph.frequency_list;
    // Two passes over the data of nonzero frequency: the whisker ends, then the outliers.
    (void)busy_arm_break();
    // The passes cannot be merged: list 0 needs the final whisker ends, which are known only after
    // all data have been seen.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            // The positions are fixed: sgraph_modbox_has_outliers reads the minimum, Q1, Q3 and
            // the maximum back as elements 1, 3, 5 and 7.
            const BcdNumber seven[7] = {min_x, low_end, five[1], five[2], five[3], high_end, max_x};
            if (const int code = slot_list_write(slot, 0, seven, 7)) return code;
        }
        for (int32_t i = 1; i <= n; ++i) {
            if (busy_poll_break() != 0) return slot_failed(slot, CALC_ERR_BREAK);
            const uint32_t index = static_cast<uint32_t>(i);
            BcdNumber f{};
            if (frequency != 0 && stat_list_element_read(index, f, frequency) == 0 &&
                gnum_is_zero(f)) {
                continue;
            }
            BcdNumber x{};
            if (const uint16_t code = stat_list_element_read(index, x, graph.x_list)) {
                return slot_failed(slot, code);
            }
            if (pass == 0) {
                // A datum between the fence and the present end becomes the new end. With fence -5
                // and start 10, the data -8, -3, 2 move the end to -3; -8 lies outside and 2 no
                // longer reaches further.
                if (sgraph_value_between(lower_fence, low_end, x) != 0) low_end = x;
                if (sgraph_value_between(high_end, upper_fence, x) != 0) high_end = x;
                continue;
            }
            int code = 0;
            // Strict on both sides: a datum on the fence is no outlier, and the minimum itself is
            // kept only in list 0. With fence -5, the data -8 and -6 put just -6 into list 1.
            if (gnum_lt(min_x, x) && gnum_lt(x, lower_fence)) {
                code = sgraph_sorted_insert(x, sgraph_slot_list(slot, 1));
            } else if (gnum_lt(upper_fence, x) && gnum_lt(x, max_x)) {
                // List 2 comes into being with its first value, so without such data it does not
                // exist; the same holds for list 1.
                code = sgraph_sorted_insert(x, sgraph_slot_list(slot, 2));
            }
            if (code != 0) return slot_failed(slot, code);
        }
    }
    return 0;
}

int sgraph_value_between(const BcdNumber& a, const BcdNumber& b, const BcdNumber& c) {
    // Sorting the bounds first lets the whisker search pass a fence and an end in either order;
    // equal bounds accept only that one value.
    const bool ascending = gnum_le(a, b);
    const BcdNumber& low = ascending ? a : b;
    const BcdNumber& high = ascending ? b : a;
    return gnum_le(low, c) && gnum_le(c, high) ? 1 : 0;
}

int sgraph_modbox_has_outliers(int slot, int side) {
    const int32_t list = sgraph_slot_list(slot, 0);
    BcdNumber v[7] = {};
    for (uint32_t i = 0; i < 7; ++i) {
        // A slot without all seven elements answers 0, as if it had no outliers.
        if (stat_list_element_read(i + 1, v[i], list) != 0) return 0;
    }
    // The fences are not stored, so they are derived again from Q1 and Q3 with the same step as in
    // sgraph_modbox_make.
    const BcdNumber t = fence_step(v[2], v[4]);
    if (gnum_error_code(t) != 0) return 0;
    // With Q1 = 10, Q3 = 20 and a minimum of -8 the fence is -5, which is greater, so the answer
    // is 1; a minimum of exactly -5 gives 0.
    if (side == 0) return gnum_gt(gnum_clean(gnum_add(v[2], t)), v[0]) ? 1 : 0;
    // Reached for every side other than 0, not just 1.
    return gnum_gt(v[6], gnum_clean(gnum_sub(v[4], t))) ? 1 : 0;
}
