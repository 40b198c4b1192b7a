// The Spreadsheet's side of the statistical-graph engine's drawing: the cell ranges of the
// sheet's graph settings ("@SG_CND", "@SG_CDX" of "@SSHEET", storage/sheet/sheet_stat_items.h)
// copied into hidden lists through the sheet's range transfer (eval/sheet/sheet_range_link.h),
// and the engine's list-form records built over those lists, so that the sheet's graphs run
// through the same preparation and drawing code as the STAT application's. Not here: the sheet's
// menus and the meaning of its results (apps/sheet). Calculator thread only.
#pragma once

#include <cstdint>
#include <span>

#include "engines/sgraph/sgraph_records.h"
#include "statlib/stat_lists.h"
#include "storage/list_items.h"
#include "storage/sheet/sheet_stat_items.h"

// The hidden lists of the sheet's graph data: graph record k (0..3) from 32 + 3k (x, y,
// frequency; a bar chart takes a fourth list, up to 44). They are the temporary lists "STAT132"
// to "STAT144", which the graph engine reads by number as it reads List 1..26 (its list numbers
// 27 to 100 name no list; the graph slots' own lists stay below "STAT40"). The calculations take
// their copies in List 27..31 of the current list file (stat_calc.h).
constexpr int SGRAPH_SHEET_LIST_FIRST = 32;
constexpr int SGRAPH_SHEET_LIST_LAST = 44;
constexpr int SGRAPH_SHEET_LIST_ITEM = 100;  // the item number of hidden list n is 100 + n

// The engine's list number (statlib/stat_lists.h) of hidden list n.
constexpr int32_t sgraph_sheet_list(int n) {
    return STAT_LIST_TEMP_BASE + SGRAPH_SHEET_LIST_ITEM + n;
}

// Builds the engine's five graph records and extensions from the sheet's. Every record gets the
// sheet record's draw flag, type, mark and colour; every extension the data-source mark 1 and
// the sheet extension's colour bytes. With copy set, the ranges of each drawn graph of slots 0
// to 3 are copied into the hidden lists of its record (policy 0x1101 for data, 0x1100 for the
// labels of pie and bar charts) and the engine records name them: pie and bar charts take
// their category and data ranges from the sheet extension (a range that is no row or column
// gives 33); the other types the x, y and frequency ranges, the frequency only when it is set
// and the type uses one (not NPPlot, Sin or Logistic), and a y range only where the type needs
// it. 0 or the first failed copy's code.
int sgraph_sheet_ranges_to_lists(const StatGraphRecord* sheet_graph, StatGraphListExt* ext,
                                 StatGraphListRecord* graph, const StatGraphExt* sheet_ext,
                                 int copy);
// Stores the screen's records and extensions where their graphs come from: for the
// Spreadsheet's graphs (data source 1 in extension 0) the style bytes and the pie display of
// each extension go back into "@SG_CDX" (the sheet's cell ranges stay) and the switch and type
// of slot 0 into "@SG_CND"; otherwise both records go into "G_CND" and "G_CNDEX" of @STAT.
// 0 or 4.
int sgraph_records_store_both(const StatGraphListRecord* graph, const StatGraphListExt* ext);
// What a recolouring changed in the sheet: cells whose conditional format was written again,
// attribute bytes changed.
struct SheetColourChanges {
    uint8_t conditions;
    uint8_t attributes;
};
// Saves what the changes name into the current sheet (the condition part, then the attribute
// part) and clears them: 0, or 4 when a part cannot be saved.
int sheet_colour_sync(SheetColourChanges& changes);

// The answer No to the question about conditionally formatted cells: nothing was changed.
constexpr int SGRAPH_SHEET_CELLS_KEPT = -1;
// After FORMAT recoloured the hidden lists of a linked graph of the Spreadsheet's (slot 0-3),
// the other linked graphs on the same columns are brought in line (sgraph_link_sync.h) and the
// cells they were copied from take those colours as their text colour (the cells of the x,
// y and frequency ranges, or of the pie's and the bar chart's category and data ranges, in
// order), and the sheet is saved (sheet_colour_sync). A cell with a conditional format takes the
// colour in the format of its first condition instead; when a range holds such cells the user
// is asked first, and No leaves every cell as it is (SGRAPH_SHEET_CELLS_KEPT). Elements without a
// colour leave their cell as it is. 0, SGRAPH_SHEET_CELLS_KEPT, or 4 when the settings cannot be
// read or the sheet not saved.
int sgraph_sheet_cells_recolour(int slot, const StatGraphListRecord* graph,
                                const StatGraphListExt* ext);
// Deletes the hidden lists of the graphs (32 to 44) with their companions; never fails. The
// calculations' copies are deleted by sgraph_stat_temps_delete (stat_temps.h).
void sgraph_sheet_graph_lists_delete();

// The text of the n-th cell (from 1) of the category range of the sheet's graph slot, down a
// column or along a row: the cell's string without its quote, or its number as ten characters
// without leading blanks. False with an empty text when the settings, the range or the cell cannot
// be read.
bool sgraph_pie_category_text(int slot, int n, std::span<char> text);
// The first of the sheet's graph slots 0 to 3 that is drawn with the type, or -1.
int sgraph_sheet_drawn_slot(int type);
