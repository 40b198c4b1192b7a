// Zurevoz Azod's shared state: the one record every screen of the application works on, the
// global pointer through which timer handlers, the exit routine and the support routines reach
// it, and the access to the four main-memory point lists PGRAPH0..3.
//
// The record is not stored anywhere (neither in main memory nor in a file), so it may hold host
// pointers; the fields that are copied into or out of stored items or drawing records keep the
// widths those records fix. The points themselves live in the lists, not here.
//
// Calculator thread only, except that the blink and playback timers set `timer_tick` (atomic)
// from the window thread. Not here: the SETUP defaults and screen, the stored items, the views
// and the statistics (each in its own module of this folder).
#pragma once

#include <atomic>
#include <cstdint>

#include "base/display.h"
#include "engines/graph/engine/graph_context.h"
#include "number/number_forms.h"
#include "storage/files/fls_types.h"

// Kinds of the open picture.
enum PictKind : int16_t {
    PICT_KIND_NONE = 0,
    PICT_KIND_SINGLE = 1,  // one image
    PICT_KIND_SERIES = 2,  // several images, one per frame
};

// The screen that runs.
enum PictMode : uint16_t {
    PICT_MODE_PICTURE = 0,
    PICT_MODE_PLOT = 1,
    PICT_MODE_EDIT = 2,
    PICT_MODE_LIST = 3,
    PICT_MODE_PLAYBACK = 4,
    PICT_MODE_PLINK = 5,
};

// Bits of PictPlotState::flags.
enum : uint8_t {
    PICT_FLAG_LOADED = 0x01,      // a picture was loaded
    PICT_FLAG_GRAPH_SEEN = 0x02,  // the graph screen was entered
    PICT_FLAG_LIST_SEEN = 0x04,   // the List screen was opened
    PICT_FLAG_LAST_TX = 0x10,     // the last graph was a T-X graph
};

// Axes of the current graph.
enum PictAxis : uint16_t {
    PICT_AXIS_PICTURE = 0,  // X and Y of the picture
    PICT_AXIS_TY = 1,
    PICT_AXIS_TX = 2,
};

// Which of the four point lists.
enum PictList : int {
    PICT_LIST_X = 0,       // PGRAPH0: X in picture coordinates
    PICT_LIST_Y = 1,       // PGRAPH1
    PICT_LIST_T = 2,       // PGRAPH2: the time of each point
    PICT_LIST_COLOUR = 3,  // PGRAPH3: the ColorCode of each point, as a number
};

constexpr uint16_t PICT_CAPACITY_SINGLE = 50;  // points on a single picture
constexpr uint16_t PICT_CAPACITY_SERIES = 30;  // at most, one per frame
constexpr int32_t PICT_CUTOUT_X_DEFAULT = 94;
constexpr int32_t PICT_CUTOUT_X_MAX = 189;
constexpr ColorCode PICT_PLOT_COLOUR_DEFAULT = 5;  // magenta
// Units of file_path that the application keeps from the file selection's path.
constexpr int PICT_PATH_UNITS = 133;
// Picture buffer: 384 x 192 RGB565.
constexpr uint32_t PICT_BUF_BYTES = 0x24000;
// A 4-bit plane of two layers of 0x9000 bytes (192-byte rows).
constexpr uint32_t PICT_PLANE_BYTES = 0x12000;
constexpr int PICT_SCREEN_W = 384;
constexpr int PICT_SCREEN_H = 192;

// The setup bytes the application changes and puts back at exit, in this order.
constexpr int PICT_SAVED_SETUP_BYTES = 6;

// A time axis: Tmin, Tmax, Tscale, Tdot = (Tmax - Tmin) / 378, Tvdot = (Tmax - Tmin) / 186.
struct PictTimeAxis {
    BcdNumber tmin, tmax, tscale, tdot, tvdot;
};
static_assert(sizeof(PictTimeAxis) == 60);

struct PictPlotState {
    // ---- File and picture
    FlsChar file_path[266];  // 16-bit storage path, 0-terminated (first 133 units used)
    int16_t pict_kind;       // PictKind
    uint16_t pict_width;
    uint16_t pict_height;
    uint32_t fade;           // 0..100, the picture's blend value
    uint16_t frame_count;    // 0 for a single picture
    uint16_t shown_frame;    // frame drawn last
    BitmapRecord pict_blit;  // the picture on the picture screen
    BitmapRecord half_blit;  // the picture pane of the graph screen

    // ---- Points
    uint16_t point_count;  // complete points (see the lists below)
    uint16_t len_x;
    uint16_t len_y;
    uint16_t len_t;
    int32_t has_points;  // 1 while points exist
    uint16_t capacity;   // most points the picture takes
    uint16_t cur_point;  // 1-based: Edit mode, P-LINK, playback frame
    ColorCode plot_colour;
    BcdNumber t_start;  // T of the first point
    BcdNumber t_step;   // T step between points

    // ---- Screen state
    uint8_t reg_drawn;  // a regression graph was drawn
    uint8_t yeq_drawn;  // a graph function was defined with DefG
    uint16_t mode;      // PictMode
    uint32_t moving;    // Edit mode: a point follows the pointer
    uint32_t blink_on;  // the blinking marker is shown
    uint32_t blink_drawing;
    uint8_t flags;        // PICT_FLAG_ bits
    uint16_t axis_mode;   // PictAxis
    uint16_t word_590;    // 1 by default, never read
    uint16_t split_mode;  // graph screen layout 0..2
    uint16_t play_passes;
    int32_t cutout_x;                  // left column of the 192 x 192 cutout, 0..189
    int32_t cutout_y;                  // top row of the cutout (always 0)
    int16_t* edit_pointer;             // Edit mode: {x, y} of the pointer, null outside Edit
    void* edit_saved;                  // Edit mode: the saved screen patch under the pointer
    std::atomic<uint32_t> timer_tick;  // set by the blink timer; reads like key 10043
    uint8_t saved_setup[PICT_SAVED_SETUP_BYTES];  // setup bytes 28, 29, 30, 86, 88, 45

    // ---- Planes, buffers and views
    uint8_t* plane_copy;   // second 4-bit plane beside the context's
    GraphContext* gctx;    // the context every screen draws with
    uint8_t* pict_buf;     // 384 x 192 RGB565
    uint8_t* half_buf;     // the graph screen's picture pane (while it runs)
    GraphView pict_view;   // picture screen
    GraphView pane_view;   // left pane of the graph screen
    GraphView range_view;  // ranges of the right pane's graph
    PictTimeAxis t_axis;
    uint8_t keep_range_view;  // 1: range_view is not refreshed from pane_view

    // ---- Settings (copies of setup bytes; see the SETUP screen)
    uint8_t set_graph_func;     // byte 33
    uint8_t set_plot_type;      // marker type 0..4 (default 4)
    uint8_t set_sketch_colour;  // byte 88 (default 5)
    uint8_t set_sketch_line;    // byte 86 (default 0)
    uint8_t set_angle;          // byte 19
    uint8_t set_complex;        // byte 42
    uint8_t set_coord;          // byte 27
    uint8_t set_grid;           // byte 28 (default 1)
    uint8_t set_axes;           // byte 29
    uint8_t set_label;          // byte 30
    uint8_t set_display;        // byte 43

    // ---- Statistical graphs
    uint8_t sg_records[160];  // five 32-byte StatGraph records of @SG_CND
    uint8_t sg_ext[1000];     // five 200-byte extensions of @SG_CDX
    uint8_t sg_draw[70];      // five 14-byte draw entries
    uint8_t sg_work[422];     // work block of the statistical-graph engine
};

static_assert(sizeof(PictPlotState::file_path) == 532);
static_assert(sizeof(GraphView) == 216);

// The one instance while the application runs; null otherwise.
extern PictPlotState* pictplot_state;

// The application's record in static storage (what pictplot_state points at while it runs).
PictPlotState& pictplot_state_storage();
// Zero-fills the record (keeping nothing), sets t_start 0, t_step 1, and publishes it as
// pictplot_state. The application entry calls it first; the SETUP defaults come after.
PictPlotState& pictplot_state_begin();
// Clears pictplot_state (the exit routine, after everything else).
void pictplot_state_end();

// ---- Point lists ------------------------------------------------------------------------------

// Elements in list `which`; 0 when the list is absent.
uint16_t pictplot_list_length(PictList which);
// Element n (1-based) of list `which` into out. → 0, or the list service's code (absent list,
// element past the count).
[[nodiscard]] uint8_t pictplot_list_get(PictList which, uint32_t n, BcdNumber& out);
// Writes element n (1-based; 0 or past the end appends), creating the list when absent.
// → 0 or the list service's code (ITEM_LIST_NO_MEMORY, ITEM_LIST_FULL).
[[nodiscard]] uint8_t pictplot_list_put(PictList which, uint32_t n, const BcdNumber& value);
// Removes element n (1-based) of list `which`; nothing when it is absent or shorter.
[[nodiscard]] uint8_t pictplot_list_remove(PictList which, uint32_t n);
// Deletes list `which`.
void pictplot_list_delete(PictList which);
// Reads the three lengths into len_x, len_y, len_t and sets point_count = min(len_x, len_y)
// and has_points accordingly.
void pictplot_lengths_update(PictPlotState& state);
// T of point n (1-based): t_start + (n - 1) x t_step, each step followed by the round-off
// tail rule.
BcdNumber pictplot_point_time(const PictPlotState& state, uint32_t n);
// Capacity of the open picture: 50 for a single picture, min(30, frames) for a series.
uint16_t pictplot_capacity_for(int16_t kind, uint16_t frames);
