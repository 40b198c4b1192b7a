/*
 * Carries changed data colours from one linked spreadsheet graph to the others that read the same
 * cells. For the changed slot and for every other drawn, linked slot it works out which cell
 * ranges take part, then compares them pair by pair. Where two ranges lie in the same single
 * column, the rows they share are copied through the colour companions of the engine's lists, each
 * row being turned into an element number of either list. Plotted copies are rebuilt after the
 * colours have been written, since they are made from those lists. A failure ends the whole run,
 * and colours copied up to then stay.
 */
#include "engines/sgraph/sgraph_link_sync.h"

#include <algorithm>
#include <initializer_list>

#include "engines/sgraph/sgraph_data.h"
#include "engines/sgraph/sgraph_link.h"
#include "number/number_forms.h"
#include "statlib/stat_lists.h"
#include "sysui/error_box.h"

namespace {

constexpr int kNoData = 77;

// A data list of a linked graph and the cells it was copied from.
struct LinkedRange {
    // The range tells which sheet cells are meant, the list where their colours are kept; element
    // 1 of the list belongs to the range's lowest row.
    CellRange range;
    int32_t list;
};

// The ranges whose colours follow the data, by type and link mode: 0..2 of them.
int linked_ranges(const StatGraphRecord& sheet, const StatGraphListRecord& g,
                  const StatGraphListExt& e, LinkedRange out[2]) {
    const int mode = sgraph_link_mode(e);
    const int type = g.type;
    int n = 0;
    auto add = [&](const CellRange& range, int32_t list) {
        // A range takes part only when both its list and its cells are set, so out stays packed
        // and may end up empty. No branch below adds more than two.
        if (list != 0 && !cell_range_unset(range)) out[n++] = LinkedRange{range, list};
    };
    // This type takes its x range whatever the link mode says.
    if (type == SGRAPH_NPPLOT) {
        add(sheet.x_range, g.x_list);
    } else if (type == SGRAPH_HIST || type == SGRAPH_MEDBOX || type == SGRAPH_MODBOX ||
               type == SGRAPH_NDIST || type == SGRAPH_BROKEN) {
        if (mode == SGRAPH_LINK_BOTH || mode == SGRAPH_LINK_X) add(sheet.x_range, g.x_list);
        if (mode == SGRAPH_LINK_BOTH) add(sheet.freq_range, g.frequency_list);
    } else if (type >= 1 && type <= 26 && (type < 19 || type > 24)) {
        if (mode == SGRAPH_LINK_BOTH || mode == SGRAPH_LINK_X) add(sheet.x_range, g.x_list);
        if (mode == SGRAPH_LINK_BOTH || mode == SGRAPH_LINK_Y) add(sheet.y_range, g.y_list);
    }
    return n;
}

// A range may be stored with its last row above its first, so the rows are ordered before they are
// compared.
int lower_row(const CellRange& r) {
    return std::min(r.first_row, r.last_row);
}
int upper_row(const CellRange& r) {
    return std::max(r.first_row, r.last_row);
}
bool one_column(const CellRange& r) {
    return r.first_column == r.last_column;
}

}  // namespace

// Source rows 3 to 10 and target rows 5 to 8 share 5 to 8; row 5 is source element 3 and target
// element 1. Intervals that do not meet give an empty loop and 0.
int sgraph_link_rows_copy(int other_last, int source_last, int source_first, int other_first,
                          int32_t source_list, int32_t target_list, int32_t frequency_list) {
    const int from = std::max(source_first, other_first);
    const int to = std::min(source_last, other_last);
    const int32_t size = stat_list_size(target_list);
    for (int row = from; row <= to; ++row) {
        const int target = row - other_first + 1;
        // Tested row by row, so colours of earlier rows are already written when 77 comes back. No
        // error box is shown for it, unlike the memory failure below.
        if (frequency_list != 0 && stat_list_size(frequency_list) < target) return kNoData;
        uint8_t colour = 0;
        if (sgraph_element_colour(source_list, static_cast<uint32_t>(row - source_first + 1),
                                  colour) != 0 ||
            sgraph_element_colour_set(target_list, static_cast<uint32_t>(target), colour,
                                      static_cast<uint32_t>(size > 0 ? size : 0)) != 0) {
            err_raise(CALC_ERR_MEMORY);
            return CALC_ERR_MEMORY;
        }
    }
    return 0;
}

int sgraph_link_sync_sheet(const StatGraphRecord* sheet, int slot, const StatGraphListRecord* graph,
                           const StatGraphListExt* ext) {
    LinkedRange changed[2] = {};
    // The changed slot itself is not tested for being drawn or linked; that is up to the caller.
    const int n = linked_ranges(sheet[slot], graph[slot], ext[slot], changed);
    for (int k = 1; k < SGRAPH_DRAWN_SLOTS; ++k) {
        if (k == slot || graph[k].draw != 1 || !sgraph_link_on(ext[k])) continue;
        LinkedRange own[2] = {};
        const int m = linked_ranges(sheet[k], graph[k], ext[k], own);
        bool touched = false;
        for (int i = 0; i < m; ++i) {
            for (int j = 0; j < n; ++j) {
                const CellRange& a = own[i].range;
                const CellRange& b = changed[j].range;
                // Ranges spanning several columns are passed over, since a row alone would not
                // name one element of them.
                if (!one_column(a) || !one_column(b) || a.first_column != b.first_column) continue;
                // Here a is the receiving range and b the changed one. The arguments mix the two,
                // receiver's last row first and its first row fourth, so they are easily swapped.
                if (const int code = sgraph_link_rows_copy(upper_row(a), upper_row(b), lower_row(b),
                                                           lower_row(a), changed[j].list,
                                                           own[i].list, graph[k].frequency_list)) {
                    return code;
                }
                touched = true;
            }
        }
        // Done once per graph, after all its ranges have been handled, so that the copies are made
        // from the final colours.
        if (touched && (graph[k].type == SGRAPH_SCATTER || graph[k].type == SGRAPH_XYLINE)) {
            for (const int list : {5, 6}) stat_list_delete(sgraph_slot_list(k, list));
            (void)sgraph_plot_copies_make(graph[k], k, ext[k]);
        }
    }
    return 0;
}
