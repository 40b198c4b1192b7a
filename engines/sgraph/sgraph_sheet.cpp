// The sheet's ranges as the engine's lists (see sgraph_sheet.h).
#include "engines/sgraph/sgraph_sheet.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engines/sgraph/sgraph_link.h"
#include "engines/sgraph/sgraph_link_sync.h"
#include "engines/sgraph/sgraph_pie.h"
#include "engines/sgraph/sgraph_sheet_confirm.h"
#include "eval/format_cells.h"
#include "eval/sheet/sheet_range_link.h"
#include "storage/sheet/sheet_attrs.h"
#include "storage/sheet/sheet_cond_record.h"
#include "storage/sheet/sheet_items.h"
#include "storage/sheet/sheet_store.h"
#include "storage/stat_conditions.h"

namespace {

// Record k owns hidden lists from 32 + 3k, so record 2 starts at 38 and uses 38, 39 and 40 for x,
// y and frequency.
constexpr int kGraphBase = 32;
constexpr int kListsPerGraph = 3;
// Mark put into every extension built from cells. sgraph_records_store_both reads it to decide
// whether the records belong to the sheet or to the list form.
constexpr uint8_t kFromCells = 1;

// Copies the range into hidden list n: 0 or the transfer's code.
int copy_range(const CellRange& range, int n, RangePolicy policy) {
    // The transfer works on a copy, so the stored range stays as it is. The target is given as an
    // item number here, while the records hold the number from sgraph_sheet_list for the same n.
    CellRange r = range;
    return sheet_range_list_transfer(r, ITEM_LIST_CODE_STAT, SGRAPH_SHEET_LIST_ITEM + n, policy, 1);
}

bool takes_frequency(int type) {
    // For these types a frequency range that is still set in the record is ignored, and the graph
    // counts each element once.
    return type != SGRAPH_NPPLOT && type != SGRAPH_SIN && type != SGRAPH_LOGISTIC;
}

// The one-variable graphs, which read no y list.
bool one_variable(int type) {
    // Relies on the one-variable types being consecutive values from SGRAPH_NPPLOT to
    // SGRAPH_BROKEN; a type inserted between them would lose its y list.
    return type >= SGRAPH_NPPLOT && type <= SGRAPH_BROKEN;
}

// Pie: category and data; bar: category and up to three data sets.
int chart_lists(int base, const StatGraphExt& sheet, StatGraphListExt& ext, int type) {
    // The category always takes the first list of the block. Each failing copy ends the work at
    // once with its code, and lists copied before it remain.
    if (const int code = copy_range(sheet.category_range, base, SHEET_POLICY_DATA_LOOSE)) {
        return code;
    }
    if (type == SGRAPH_PIE) {
        if (const int code = copy_range(sheet.pie_data_range, base + 1, SHEET_POLICY_DATA)) {
            return code;
        }
        ext.pie_data = static_cast<uint16_t>(sgraph_sheet_list(base + 1));
        ext.pie_display = sheet.pie_display;
        ext.pie_store = 0;  // the percentages go back into the sheet, not into a list
        return 0;
    }
    const CellRange* data[3] = {&sheet.data1_range, &sheet.data2_range, &sheet.data3_range};
    for (int i = 0; i < 3; ++i) {
        // Zero marks a data set that is not there. It is written before the test, so an unset
        // range cannot leave an old list number.
        ext.bar_data[i] = 0;
        if (cell_range_unset(*data[i])) continue;
        // Each data set has a fixed place even when an earlier one is unset: with base 35 the sets
        // go to lists 36, 37 and 38, and an empty second set leaves 37 unused and the third still
        // in 38.
        if (const int code = copy_range(*data[i], base + 1 + i, SHEET_POLICY_DATA)) return code;
        ext.bar_data[i] = static_cast<uint16_t>(sgraph_sheet_list(base + 1 + i));
    }
    ext.stick_style = sheet.stick_style;
    return 0;
}

int graph_lists(int base, const StatGraphRecord& sheet, StatGraphListRecord& graph) {
    const int type = sheet.graph_type;
    if (const int code = copy_range(sheet.x_range, base, SHEET_POLICY_DATA)) return code;
    graph.x_list = static_cast<uint16_t>(sgraph_sheet_list(base));
    // For a one-variable graph y_list keeps the zero from the caller's reset, which list_cells
    // later takes as no list.
    if (!one_variable(type)) {
        if (const int code = copy_range(sheet.y_range, base + 1, SHEET_POLICY_DATA)) return code;
        graph.y_list = static_cast<uint16_t>(sgraph_sheet_list(base + 1));
    }
    // Zero stands for frequency one and stays unless a range is set and the type can use it.
    graph.frequency_list = 0;
    if (!cell_range_unset(sheet.freq_range) && takes_frequency(type)) {
        if (const int code = copy_range(sheet.freq_range, base + 2, SHEET_POLICY_DATA)) {
            return code;
        }
        graph.frequency_list = static_cast<uint16_t>(sgraph_sheet_list(base + 2));
    }
    return 0;
}

}  // namespace

int sgraph_sheet_ranges_to_lists(const StatGraphRecord* sheet_graph, StatGraphListExt* ext,
                                 StatGraphListRecord* graph, const StatGraphExt* sheet_ext,
                                 int copy) {
    // Settings are converted for every slot, even with copy 0; only the cell transfer is
    // conditional. A failing transfer returns at once, so the slots after it keep what they held
    // before the call.
    for (int k = 0; k < SGRAPH_SLOTS; ++k) {
        const StatGraphRecord& s = sheet_graph[k];
        StatGraphListRecord& g = graph[k];
        g = StatGraphListRecord{};
        g.draw = s.draw;
        g.type = s.graph_type;
        g.mark = s.mark;
        g.colour = s.colour;
        StatGraphListExt& e = ext[k];
        // Reset first, so list numbers from an earlier graph cannot survive in a slot whose ranges
        // are not copied this time.
        e = StatGraphListExt{};
        e.sheet_marker = kFromCells;
        if (sheet_ext != nullptr) {
            std::memcpy(e.style, sheet_ext[k].colours, sizeof sheet_ext[k].colours);
            // The last style byte carries the histogram border flag behind the colours.
            // sgraph_records_store_both takes the bytes apart in the same way.
            e.style[SGRAPH_STYLE_BYTES - 1] = sheet_ext[k].hist_border_clear;
        }
        // Lists are filled only for slots that can be drawn and are switched on; the others get
        // settings without data.
        if (copy == 0 || k >= SGRAPH_DRAWN_SLOTS || s.draw != 1) continue;
        // Record k keeps its lists from 32 + 3k; a bar chart's fourth list runs into the next
        // record's, which is free then: a chart shares the screen with no other graph.
        const int base = kGraphBase + kListsPerGraph * k;
        const bool chart = s.graph_type == SGRAPH_PIE || s.graph_type == SGRAPH_BAR;
        // The chart ranges live in the extension. Without one, a pie or bar record falls back to
        // the x, y and frequency ranges of the record itself.
        const int code = chart && sheet_ext != nullptr
                             ? chart_lists(base, sheet_ext[k], e, s.graph_type)
                             : graph_lists(base, s, g);
        if (code != 0) return code;
    }
    return 0;
}

int sgraph_records_store_both(const StatGraphListRecord* graph, const StatGraphListExt* ext) {
    // One slot is enough for the test, because the conversion marks all of them alike.
    if (ext[0].sheet_marker != kFromCells) {
        return item_statgraph_cond_write_both(reinterpret_cast<const uint8_t*>(graph),
                                              reinterpret_cast<const uint8_t*>(ext)) ==
                       ITEM_STAT_COND_OK
                   ? 0
                   : int{CALC_ERR_MEMORY};
    }
    StatGraphRecord records[SHEET_STAT_GRAPHS] = {};
    StatGraphExt extensions[SHEET_STAT_GRAPHS] = {};
    // The engine's records lack the cell ranges, so the stored ones are read first and only the
    // fields below are replaced; writing without this would erase the ranges.
    if (sheet_sg_cnd_read(extensions, records) != 0) return CALC_ERR_MEMORY;
    // Keeps the split of the style bytes honest: the colours and one border byte must fill it
    // exactly, or the copies below would overlap or miss a byte.
    static_assert(sizeof extensions[0].colours + 1 == SGRAPH_STYLE_BYTES);
    for (int k = 0; k < SHEET_STAT_GRAPHS; ++k) {
        std::memcpy(extensions[k].colours, ext[k].style, sizeof extensions[k].colours);
        extensions[k].hist_border_clear = ext[k].style[SGRAPH_STYLE_BYTES - 1];
        extensions[k].pie_display = ext[k].pie_display;
    }
    // From the graph records only slot 0 goes back, and of it only the draw flag and the type. The
    // extensions above are updated for all slots.
    records[0].draw = graph[0].draw;
    records[0].graph_type = graph[0].type;
    return sheet_sg_cnd_write_all(records, extensions) == 0 ? 0 : int{CALC_ERR_MEMORY};
}

namespace {

// A data list of a linked graph and the cells it was copied from.
struct ListCells {
    // The list number as the engine's records hold it, zero for none.
    int32_t list;
    CellRange range;
};

// The lists of the slot's graph with their ranges, in order: 0..3 of them.
int list_cells(const StatGraphListRecord& graph, const StatGraphListExt& ext,
               const StatGraphRecord& r, const StatGraphExt& e, ListCells out[3]) {
    int n = 0;
    auto add = [&](int32_t list, const CellRange& range) {
        // A pair is kept only if both halves exist, so out is filled without gaps. No branch below
        // adds more than three, the size of the array.
        if (list != 0 && !cell_range_unset(range)) out[n++] = ListCells{list, range};
    };
    if (graph.type == SGRAPH_PIE && sgraph_link_mode(ext) == SGRAPH_LINK_X) {
        // OnlyX: the sectors take the colours of the category cells.
        add(sgraph_pie_linked_list(ext), e.category_range);
    } else if (graph.type == SGRAPH_PIE) {
        add(ext.pie_data, e.pie_data_range);
    } else if (graph.type == SGRAPH_BAR && sgraph_link_mode(ext) == SGRAPH_LINK_X) {
        // OnlyX: the bars take the colours of the category cells.
        add(sgraph_bar_linked_list(ext, 1, ext.bar_data[0]), e.category_range);
    } else if (graph.type == SGRAPH_BAR) {
        // In data set order; an unused set has list 0 and is dropped by add.
        add(ext.bar_data[0], e.data1_range);
        add(ext.bar_data[1], e.data2_range);
        add(ext.bar_data[2], e.data3_range);
    } else {
        add(graph.x_list, r.x_range);
        add(graph.y_list, r.y_range);
        add(graph.frequency_list, r.freq_range);
    }
    return n;
}

// The colour into the cell: into the format of its first condition that is set (the cell's
// record written again, the condition part flagged), else into its attribute byte's text
// colour (the attribute part flagged).
int cell_colour_set(int column, int row, uint8_t colour, SheetColourChanges& changes) {
    // A negative index means that no condition is set, and the colour then goes to the attribute
    // byte.
    if (const int k = sheet_cell_first_condition(column, row); k >= 0) {
        SheetCondSet set{};
        // The whole set is read because the whole record is written back; the cell's other
        // conditions must survive the change.
        if (sheet_cond_read(set, sheet_current.name, column, row) == 0) return CALC_ERR_MEMORY;
        // The colour is the low half of the byte and the high half is kept: 0x73 with colour 5
        // becomes 0x75.
        set.format[k][0] = static_cast<uint8_t>((set.format[k][0] & 0xF0) | (colour & 0x0F));
        if (sheet_cond_record_write(set, column, row) != 0) return CALC_ERR_MEMORY;
        // Only a flag is raised here. The saving is left to sheet_colour_sync, so a long range
        // costs one save and not one for each cell.
        changes.conditions = 1;
        return 0;
    }
    // Only the text colour bits are replaced; the cell's other attributes stay.
    const uint8_t attr = sheet_attr_get(column, row);
    sheet_attr_set(column, row,
                   static_cast<uint8_t>((attr & ~SHEET_ATTR_TEXT_MASK) | (colour & 0x0F)));
    changes.attributes = 1;
    return 0;
}

// The colours of the list's elements into the cells of the range, in order.
int colours_to_cells(const ListCells& lc, SheetColourChanges& changes) {
    const CellRange& range = lc.range;
    // A range within one column runs down, any other runs along its row. A single cell counts as
    // running down, which gives the same cell either way.
    const bool down = range.first_column == range.last_column;
    // The corners may be stored in either order, so the smaller one is the start: A5:A1 is walked
    // from row 1 to row 5.
    const int from = down ? std::min(range.first_row, range.last_row)
                          : std::min(range.first_column, range.last_column);
    const int to = down ? std::max(range.first_row, range.last_row)
                        : std::max(range.first_column, range.last_column);
    const int32_t n = stat_list_size(lc.list);
    // Ends with the shorter of the two: for B2:B6 a list of 8 elements stops after 5 cells, and a
    // list of 3 leaves B5 and B6 alone.
    for (int i = 1; i <= n && from + i - 1 <= to; ++i) {
        uint8_t colour = 0;
        // An element whose colour cannot be read is skipped together with its cell. The cell is
        // computed from i, so the later elements do not shift.
        if (sgraph_element_colour(lc.list, static_cast<uint32_t>(i), colour) != 0) continue;
        const int column = down ? range.first_column : from + i - 1;
        const int row = down ? from + i - 1 : range.first_row;
        if (const int code = cell_colour_set(column, row, colour, changes)) return code;
    }
    return 0;
}

}  // namespace

int sheet_colour_sync(SheetColourChanges& changes) {
    // Each flag is cleared before its save, so a failed save is not repeated by the next call.
    if (changes.conditions != 0) {
        changes.conditions = 0;
        sheet_current.conds_in_use = 1;
        if (sheet_cond_save() != 0) {
            // When the conditions cannot be saved, the pending attribute save is dropped too, and
            // the caller gets one memory error for both.
            changes.attributes = 0;
            return CALC_ERR_MEMORY;
        }
    }
    if (changes.attributes != 0) {
        changes.attributes = 0;
        sheet_current.attrs_in_use = 1;
        if (sheet_attr_save() != 0) return CALC_ERR_MEMORY;
    }
    return 0;
}

int sgraph_sheet_cells_recolour(int slot, const StatGraphListRecord* graphs,
                                const StatGraphListExt* exts) {
    StatGraphRecord records[SHEET_STAT_GRAPHS] = {};
    StatGraphExt extensions[SHEET_STAT_GRAPHS] = {};
    // The slot is tested before the read and guards every index below; both failures give the same
    // memory error.
    if (slot < 0 || slot >= SHEET_STAT_GRAPHS || sheet_sg_cnd_read(extensions, records) != 0) {
        return CALC_ERR_MEMORY;
    }
    // The other linked graphs on the same columns take the new colours of the rows they share.
    if (const int code = sgraph_link_sync_sheet(records, slot, graphs, exts)) return code;
    ListCells lists[3] = {};
    // Pairs the graph's lists with the ranges they came from. With no usable pair n is 0, nothing
    // is asked and no cell changes.
    const int n = list_cells(graphs[slot], exts[slot], records[slot], extensions[slot], lists);
    // Cells whose colour lives in a conditional format change only when the user agrees.
    for (int i = 0; i < n; ++i) {
        const CellRange& r = lists[i].range;
        const int answer =
            sheet_range_condformat_confirm(r.first_column, r.last_column, r.first_row, r.last_row);
        // The question comes before the first cell is written, so a refusal leaves all of this
        // graph's cells as they were.
        if (answer == SHEET_CONDFMT_NO) return SGRAPH_SHEET_CELLS_KEPT;
        // One yes covers the remaining ranges as well, so the user is not asked again for each
        // list.
        if (answer == SHEET_CONDFMT_YES) break;
    }
    SheetColourChanges changes{};
    int code = 0;
    for (int i = 0; i < n && code == 0; ++i) code = colours_to_cells(lists[i], changes);
    // Saved even after an error, so cells coloured before it reach storage. The earlier error
    // takes precedence over the result of the save.
    const int saved = sheet_colour_sync(changes);
    return code != 0 ? code : saved;
}

void sgraph_sheet_graph_lists_delete() {
    // Covers the whole span of hidden lists, both ends included, whichever of them the last graph
    // filled.
    for (int n = SGRAPH_SHEET_LIST_FIRST; n <= SGRAPH_SHEET_LIST_LAST; ++n) {
        stat_list_delete(sgraph_sheet_list(n));
    }
}

bool sgraph_pie_category_text(int slot, int n, std::span<char> text) {
    if (text.empty()) return false;
    // Emptied before any test, so each later false return leaves a valid empty string.
    text[0] = 0;
    StatGraphRecord records[SHEET_STAT_GRAPHS] = {};
    StatGraphExt extensions[SHEET_STAT_GRAPHS] = {};
    if (slot < 0 || slot >= SHEET_STAT_GRAPHS || n < 1) return false;
    if (sheet_sg_cnd_read(extensions, records) != 0) return false;
    const CellRange& r = extensions[slot].category_range;
    if (cell_range_unset(r)) return false;
    int column = r.first_column;
    int row = r.first_row;
    // Element n is n - 1 cells from the start: in A2:A6 the third category is row 4, while n = 6
    // gives row 7, beyond the range, and returns false.
    if (r.first_column == r.last_column) {
        row += n - 1;
        if (row > r.last_row) return false;
    } else {
        column += n - 1;
        if (column > r.last_column) return false;
    }
    const char* source = nullptr;
    // Declared outside the branches because source may point into it until the copy at the end.
    std::array<char, FMT_CELL_SIZE> number{};
    // A string cell is used as it stands; only when there is no string is the cell read as a
    // number and formatted.
    if (const uint8_t* s = sheet_cell_string_fetch(column, sheet_current.name, row)) {
        source = reinterpret_cast<const char*>(s);
        if (*source == '"') ++source;  // a string cell keeps its opening quote
    } else {
        BcdNumber v{};
        // A cell with neither string nor value has no category text.
        if (sheet_cell_value_get(sheet_current.name, row, v, column) == 0) return false;
        CalcValue value{};
        std::memcpy(value.bytes, v.bytes, sizeof v.bytes);
        fmt_value_left10(value, number);
        source = number.data();
        while (*source == ' ') ++source;
    }
    // One byte is kept for the terminator, so an 8-byte buffer takes 7 bytes of text. Trailing
    // blanks are dropped after the cut, so a cut that ends in a gap leaves none behind.
    size_t length = std::min(std::strlen(source), text.size() - 1);
    while (length > 0 && source[length - 1] == ' ') --length;
    std::memcpy(text.data(), source, length);
    text[length] = 0;
    return true;
}

int sgraph_sheet_drawn_slot(int type) {
    StatGraphRecord records[SHEET_STAT_GRAPHS] = {};
    // A failed read gives -1 as well, so callers cannot tell it from a sheet without such a graph.
    if (sheet_sg_cnd_read(nullptr, records) != 0) return -1;
    for (int k = 0; k < SGRAPH_DRAWN_SLOTS; ++k) {
        // The lowest matching slot wins if several graphs of this type are switched on.
        if (records[k].draw == 1 && records[k].graph_type == type) return k;
    }
    return -1;
}
