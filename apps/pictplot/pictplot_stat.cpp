// Statistics on the plotted points (see pictplot_stat.h).
#include "apps/pictplot/pictplot_stat.h"

#include <cstring>

#include "base/busy.h"
#include "engines/sgraph/sgraph_data.h"
#include "number/calc_value.h"
#include "storage/graph/graph_numbers.h"
#include "storage/list_attrs.h"
#include "storage/list_items.h"
#include "storage/mcs_items.h"
#include "storage/stat_temps.h"
#include "sysui/error_box.h"

// Copies ranges of the point lists into hidden temporary lists, then hands the statistics engine
// setup records that name those lists by number. A calculation goes from the condition record
// through the copies to the engine routine for its type, while graph slots are prepared first and
// the regression run afterwards on the same slot table. Both paths share one copy routine, which
// resets the marks array on entry, so the marks describe only the latest range copied. The copies
// outlive the calculation and stay until the final cleanup or until a new copy replaces them.
uint8_t pictplot_range_marks[PICTPLOT_RANGE_MAX];

namespace {

constexpr int kSinReg = 17;
constexpr int kLogisticReg = 18;
constexpr int kListFiles = 6;
constexpr uint8_t kNoRoom = ITEM_LIST_NO_MEMORY;

int temp_item(int n) {
    return PICTPLOT_TEMP_ITEM_BASE + n;
}

void temp_delete(int n) {
    (void)item_list_delete(ITEM_LIST_CODE_STAT, temp_item(n));
}

bool without_frequency(int type) {
    return type == kSinReg || type == kLogisticReg;
}

// The one-variable graphs, which read no y list.
bool one_variable(int type) {
    // Relies on the one-variable graph types having consecutive values from SGRAPH_NPPLOT to
    // SGRAPH_BROKEN.
    return type >= SGRAPH_NPPLOT && type <= SGRAPH_BROKEN;
}

// The companion of a copied list: 0, 4 without room, 22 otherwise.
int companion_make(int n, uint32_t count) {
    char name[ITEM_NAME_ROOM] = {};
    item_list_name(ITEM_LIST_CODE_STAT, temp_item(n), name);
    (void)item_list_attr_delete(name);
    // A leftover companion is deleted first, so the new one is made afresh with the element count
    // of the list just written.
    const uint8_t made = item_list_attr_create(name, count);
    if (made == 0) return 0;
    return made == kNoRoom || made == MCS_ERR_NO_ROOM_CREATE ? int{CALC_ERR_MEMORY}
                                                             : PICTPLOT_ERR_APPLICATION;
}

}  // namespace

int pictplot_list_to_temp(const CellRange& range, int target, int with_attributes) {
    std::memset(pictplot_range_marks, 0, sizeof pictplot_range_marks);
    temp_delete(target);
    const int list = range.first_column;  // the point list PGRAPH0..3
    const int first = range.first_row;
    // The clamp keeps i - 1 at 998 or below, inside the marks array. If first is beyond last, the
    // loop never runs: the old target is gone, no new one is written and the result is 0.
    const int last = range.last_row < PICTPLOT_RANGE_MAX ? range.last_row : PICTPLOT_RANGE_MAX;
    busy_arm_break();
    int status = 0;
    uint32_t written = 0;
    for (int i = first; i <= last; ++i) {
        if (busy_tick_check_break() != 0) {
            status = CALC_ERR_BREAK;
            break;
        }
        CalcValue element{};
        if (item_list_read_pair(element, ITEM_LIST_CODE_PGRAPH, list, static_cast<uint32_t>(i)) !=
            0) {
            status = CALC_ERR_MEMORY;
            break;
        }
        BcdNumber real{};
        std::memcpy(real.bytes, element.bytes, sizeof real.bytes);
        // Status is overwritten on each pass, so an error value stops nothing and only the last
        // element's code survives. With range 3..5 and an error value at 4, the result is 0, marks
        // 2 and 4 are set and mark 3 stays 0.
        status = gnum_error_code(real);
        if (status == 0 && i >= 1) pictplot_range_marks[i - 1] = 1;
        if (item_list_write_value(&element, ITEM_LIST_CODE_STAT, temp_item(target), 0) != 0) {
            status = CALC_ERR_MEMORY;
            break;
        }
        ++written;
    }
    if (status == 0 && with_attributes != 0 && written > 0) {
        status = companion_make(target, written);
    }
    // This also covers a last element that is an error value and a companion that could not be
    // made, so a nonzero result means the target list is gone.
    if (status != 0) temp_delete(target);
    return status;
}

int pictplot_cond_lists_load(const StatCalcCond& cond, StatCalcRecord& setup) {
    setup = StatCalcRecord{};
    setup.type = cond.calc_type;
    if (const int code = pictplot_list_to_temp(cond.var2_x, PICTPLOT_TEMP_CALC_X, 0)) return code;
    if (const int code = pictplot_list_to_temp(cond.var2_y, PICTPLOT_TEMP_CALC_Y, 0)) return code;
    // The result is held back because it matters only if the frequency is used. This copy comes
    // last, so the marks afterwards belong to the frequency range, not to X or Y.
    const int frequency = pictplot_list_to_temp(cond.var2_freq, PICTPLOT_TEMP_CALC_FREQ, 0);
    // The engine's setup names the one-variable data as it names the two-variable X.
    setup.x1 = setup.x2 = static_cast<uint16_t>(pictplot_temp_list(PICTPLOT_TEMP_CALC_X));
    setup.y2 = static_cast<uint16_t>(pictplot_temp_list(PICTPLOT_TEMP_CALC_Y));
    if (cond.var2_freq.first_column == 0 || without_frequency(cond.calc_type)) return 0;
    setup.f1 = setup.f2 = static_cast<uint16_t>(pictplot_temp_list(PICTPLOT_TEMP_CALC_FREQ));
    return frequency;
}

int pictplot_stat_calc() {
    StatCalcCond cond{};
    if (pictplot_sc_cnd_read(cond) != 0) return CALC_ERR_MEMORY;
    StatCalcRecord setup{};
    if (const int code = pictplot_cond_lists_load(cond, setup)) return code;
    // The two variable-statistics types have their own engine routines; any other type goes to the
    // regression run.
    if (setup.type == STAT_CALC_ONE_VARIABLE) return sgraph_onevar_calc(setup);
    if (setup.type == STAT_CALC_TWO_VARIABLE) return sgraph_twovar_calc(setup);
    return sgraph_calc_run(setup);
}

void pictplot_ext_colours_to_style(const PictPlotGraphExt& extension, StatGraphListExt& ext) {
    constexpr int kPlain = 6;  // extension bytes 54..59
    std::memcpy(ext.style, extension.colours, kPlain);
    // Extension bytes 62..67, 60, 61 (colours[8..13], colours[6..7]) as one nibble stream.
    const uint8_t stream[8] = {extension.colours[8],  extension.colours[9],  extension.colours[10],
                               extension.colours[11], extension.colours[12], extension.colours[13],
                               extension.colours[6],  extension.colours[7]};
    for (int j = 0; j < 8; ++j) {
        const uint8_t next = stream[(j + 1) % 8];
        // Each byte joins its own low nibble to the next byte's high nibble, and the index wraps
        // at the end. If the stream starts 0x12, 0x34 and ends with 0xAB, the first result is 0x23
        // and the last 0xB1.
        ext.style[kPlain + j] = static_cast<uint8_t>((stream[j] << 4) | (next >> 4));
    }
}

int pictplot_sg_slots_prepare(StatGraphListRecord* graph, StatGraphListExt* ext,
                              const StatGraphRecord* records, const PictPlotGraphExt* extensions) {
    for (int k = 0; k < SGRAPH_DRAWN_SLOTS; ++k) {
        const StatGraphRecord& r = records[k];
        StatGraphListRecord& g = graph[k];
        g.draw = r.draw;
        g.type = r.graph_type;
        g.mark = r.mark;
        g.colour = r.colour;
        const bool on = r.draw == 1;
        if (extensions != nullptr && on) pictplot_ext_colours_to_style(extensions[k], ext[k]);
        // Three consecutive numbers per slot: slot 2 uses 55, 56 and 57. This must stay in step
        // with pictplot_slot_list.
        const int x = PICTPLOT_TEMP_SLOT_FIRST + 3 * k;
        int frequency = 0;
        if (on) {
            if (const int code = pictplot_list_to_temp(r.x_range, x, 0)) return code;
            const int y = pictplot_list_to_temp(r.y_range, x + 1, 0);
            // A failed y copy is ignored for the one-variable graphs, since they do not read that
            // list.
            if (y != 0 && !one_variable(r.graph_type)) return y;
            frequency = pictplot_list_to_temp(r.freq_range, x + 2, 0);
        }
        // The list numbers are filled in for undrawn slots too, although nothing was copied for
        // them.
        g.x_list = static_cast<uint16_t>(pictplot_temp_list(x));
        g.y_list = static_cast<uint16_t>(pictplot_temp_list(x + 1));
        const bool no_frequency = r.freq_range.first_column == 0 || r.graph_type == SGRAPH_NPPLOT ||
                                  without_frequency(r.graph_type);
        g.frequency_list = no_frequency ? 0 : static_cast<uint16_t>(pictplot_temp_list(x + 2));
        if (!no_frequency && frequency != 0) return frequency;
    }
    graph[SGRAPH_FUNCTIONS_SLOT].draw = records[SGRAPH_FUNCTIONS_SLOT].draw;
    return 0;
}

int pictplot_regression_run(int& ran, StatGraphListExt* ext, StatGraphListRecord* graph) {
    ran = 0;
    busy_arm_break();
    if (ext == nullptr || graph == nullptr) return CALC_ERR_CONDITION;
    constexpr int slot = PICTPLOT_REGRESSION_SLOT;
    StatGraphListRecord& g = graph[slot];
    if (without_frequency(g.type)) g.frequency_list = 0;
    int code = sgraph_data_check(slot, g, ext[slot]);
    const bool runs =
        g.type == SGRAPH_SCATTER || g.type == SGRAPH_XYLINE || sgraph_is_regression(g.type);
    if (code == 0 && runs) {
        code = sgraph_slot_regression_run(slot, g);
        // A type that has no regression to run still returns 0, so callers need ran to tell the
        // two outcomes apart.
        ran = code == 0 ? 1 : 0;
    }
    if (code == 0) return 0;
    // On failure the temporaries of all drawn slots go, not just those of the regression slot, and
    // they go before the error is raised. The copied point lists are left alone.
    for (int s = 0; s < SGRAPH_DRAWN_SLOTS; ++s) sgraph_slot_temps_delete(s);
    sgraph_common_temps_delete();
    item_dclist_delete_all();
    (void)err_raise(code);
    return code;
}

void pictplot_temp_lists_delete() {
    // The upper bound 60 is the frequency list of slot 3 (49 + 9 + 2), so adding a slot means
    // raising PICTPLOT_TEMP_LAST.
    for (int n = PICTPLOT_TEMP_FIRST; n <= PICTPLOT_TEMP_LAST; ++n) {
        // item_list_delete takes the companion with the list.
        for (int code = 0; code <= kListFiles; ++code) (void)item_list_delete(code, n);
        temp_delete(n);
    }
    for (int s = 0; s < SGRAPH_DRAWN_SLOTS; ++s) sgraph_slot_temps_delete(s);
    sgraph_common_temps_delete();
    item_dclist_delete_all();
}
