// Zurevoz Azod's state record, its global pointer and the point lists. See pictplot_state.h.
#include "apps/pictplot/pictplot_state.h"

#include <algorithm>
#include <cstring>

#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "storage/list_items.h"

// Holds the single state record in static storage, along with the pointer that says whether the
// application runs and thin wrappers around the PGRAPH point lists. Begin must run before anything
// reads the pointer, and end sets it back to null while the record itself stays in place. List
// lengths are copied into the record by one update call, so code that changes a list has to run
// that update, or set the lengths itself, before relying on the counts.
PictPlotState* pictplot_state = nullptr;

PictPlotState& pictplot_state_storage() {
    static PictPlotState record;
    return record;
}

PictPlotState& pictplot_state_begin() {
    PictPlotState& s = pictplot_state_storage();
    s.timer_tick.store(0);
    // Every field but the atomic is plain data: clear them up to it and after it.
    auto* bytes = reinterpret_cast<unsigned char*>(&s);
    // The atomic is stepped over because a memset on it would not be an atomic write, and the
    // timers may store to it from another thread.
    const size_t tick = offsetof(PictPlotState, timer_tick);
    const size_t after = tick + sizeof s.timer_tick;
    std::memset(bytes, 0, tick);
    std::memset(bytes + after, 0, sizeof s - after);
    // These two follow the fill, which would wipe them.
    s.t_start = number_stored_small_int(0);
    s.t_step = number_stored_small_int(1);
    // The pointer is set last, so code that finds it non-null sees a filled record.
    pictplot_state = &s;
    return s;
}

void pictplot_state_end() {
    pictplot_state = nullptr;
}

// ---- Point lists ------------------------------------------------------------------------------

uint16_t pictplot_list_length(PictList which) {
    return item_list_length(ITEM_LIST_CODE_PGRAPH, which);
}

uint8_t pictplot_list_get(PictList which, uint32_t n, BcdNumber& out) {
    CalcValue v{};
    const uint8_t rc = item_list_read_pair(v, ITEM_LIST_CODE_PGRAPH, which, n);
    if (rc != 0) return rc;
    std::memcpy(out.bytes, v.bytes, sizeof out.bytes);
    return 0;
}

uint8_t pictplot_list_put(PictList which, uint32_t n, const BcdNumber& value) {
    const CalcValue v = number_value_of(value);
    // The length is read first because it decides between overwrite and append: on a list of 3, n
    // = 3 overwrites, while n = 9 becomes element 4.
    const uint16_t length = pictplot_list_length(which);
    // An absent list or a new last element: the insert appends and creates the list.
    if (n == 0 || n > length) return item_list_write_value(&v, ITEM_LIST_CODE_PGRAPH, which, 0);
    return item_list_write_element(ITEM_LIST_CODE_PGRAPH, which, n, v);
}

uint8_t pictplot_list_remove(PictList which, uint32_t n) {
    if (n == 0 || n > pictplot_list_length(which)) return 0;
    return item_list_remove_element(ITEM_LIST_CODE_PGRAPH, which, n);
}

void pictplot_list_delete(PictList which) {
    if (pictplot_list_length(which) == 0) return;
    (void)item_list_delete(ITEM_LIST_CODE_PGRAPH, which);
}

void pictplot_lengths_update(PictPlotState& state) {
    state.len_x = pictplot_list_length(PICT_LIST_X);
    state.len_y = pictplot_list_length(PICT_LIST_Y);
    state.len_t = pictplot_list_length(PICT_LIST_T);
    // A point counts once it has both X and Y, so 5 X values and 4 Y values give 4 points. T plays
    // no part here.
    state.point_count = std::min(state.len_x, state.len_y);
    state.has_points = state.point_count > 0 ? 1 : 0;
}

BcdNumber pictplot_point_time(const PictPlotState& state, uint32_t n) {
    BcdNumber steps{};
    number_binop(number_stored_small_int(1), steps, NUMOP_SUB,
                 number_stored_from_text(std::to_string(n)));
    BcdNumber product{};
    number_binop(state.t_step, product, NUMOP_MUL, steps);
    // The tail is cleaned before the addition too, so the product's rounding does not carry into
    // the sum. With start 2 and step 0.5, point 4 gives 1.5 here and 3.5 at the end.
    number_unop(product, NUMOP_CLEAN_TAIL, product);
    BcdNumber sum{};
    number_binop(product, sum, NUMOP_ADD, state.t_start);
    number_unop(sum, NUMOP_CLEAN_TAIL, sum);
    return sum;
}

uint16_t pictplot_capacity_for(int16_t kind, uint16_t frames) {
    // A series of 12 frames takes 12 points and one of 80 takes 30. Other kinds, PICT_KIND_NONE
    // included, get 50.
    if (kind == PICT_KIND_SERIES) return std::min<uint16_t>(PICT_CAPACITY_SERIES, frames);
    return PICT_CAPACITY_SINGLE;
}
