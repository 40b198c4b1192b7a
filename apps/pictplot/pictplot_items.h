// Zurevoz Azod's own stored data: the item "SETUP" of "@PICTPLT" (plot
// colour, plot type, T start and T step: 32 bytes, numbers as they lie in memory), and the
// application's blocks inside the picture file it works on: the V-Window (section 3 for a
// single picture, 4 for a frame series), the time block (section 7: "PGTime" with T start and
// T step), the point lists (section 8: "PGXList", "PGYList", "PGColor") and the eight setting
// bytes (section 10). The picture file's own format and its section readers and writers are the
// storage layer's (storage/files/picture_file.h); the statistics condition items are in
// storage/graph/pictplot_items.h.
//
// Results are 0 or a CalcErrorCode: 4 Memory ERROR, 36 Version ERROR, 42 Storage Memory Full,
// 43 Data ERROR, 1 Break. A failed write leaves an incomplete destination, which the caller
// discards. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/pictplot/pictplot_state.h"
#include "number/number_forms.h"
#include "storage/files/fls_types.h"
#include "storage/graph_items.h"

constexpr char PICTPLOT_SETUP[] = "SETUP";
constexpr uint32_t PICTPLOT_SETUP_SIZE = 32;
// Version ERROR: the settings block of a later version.
constexpr int PICTPLOT_ERR_VERSION = 36;
// Points a file carries at most.
constexpr int PICTPLOT_FILE_POINTS = 50;

// One point as the file blocks exchange it.
struct PictPlotPoint {
    BcdNumber x;
    BcdNumber y;
    BcdNumber colour;  // the ColorCode as a number
};
static_assert(sizeof(PictPlotPoint) == 36);

// Writes "SETUP" anew from the state (the old item deleted first): 0, or 4.
[[nodiscard]] int pictplot_setup_item_write(const PictPlotState& state);
// Fills plot_colour, the plot type, t_start and t_step from "SETUP": 0, or 4 when it is missing,
// not 32 bytes long or unreadable (the state then untouched).
[[nodiscard]] int pictplot_setup_item_read(PictPlotState& state);

// Reads the application's blocks of an open picture file: the settings (36 when their version
// does not begin "01"), the time block, and, when points is not null, up to 50 points (the
// fewest of the three lists; 43 when a list cannot be read), setting point_count, len_x, len_y
// and has_points. 43 when the picture header cannot be read.
[[nodiscard]] int pictplot_file_read_data(PictPlotState& state, FlsHandle file,
                                          PictPlotPoint* points);
// Writes destination (open for writing, empty) as a copy of source with the application's
// blocks replaced by the V-Window record, the state's time and settings and its point_count
// points. 43 when the source's headers are not valid; 42 when a header or block cannot be
// written; the byte copy's code when a copy fails; else 0.
[[nodiscard]] int pictplot_file_write_data(const VWindow& window, const PictPlotState& state,
                                           FlsHandle source, FlsHandle destination,
                                           const PictPlotPoint* points);
// Copies count bytes of source from source_offset to destination's current position, in chunks
// that end on the destination's 4096-byte boundaries (at most 12,288 bytes each); with progress
// set the progress popup of storage work shows the copy. 0; 1 after a break; 4 when a read fails;
// 43 when a read gives nothing; 42 when a write fails.
[[nodiscard]] int pictplot_file_copy_bytes(FlsHandle destination, FlsHandle source, uint32_t count,
                                           uint32_t source_offset, int progress);
