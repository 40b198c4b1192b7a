// The Distribution application's result graph: the density curve of a continuous distribution or
// the probability bars of a discrete one, with the region of the record's tail shaded, under a
// readout band with the probability and the parameters. The window is the distribution's own
// (distapp_window_compute); the curves and their drawing are the statistics result graphs'
// (engines/sgraph/stat_result_graph.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/distapp/distapp_settings.h"
#include "engines/graph/engine/graph_context.h"
#include "storage/graph_items.h"

// Modes of distapp_graph_run: after a calculation (the window computed into VWIN and the graph
// drawn), or from G↔T (the graph drawn again in the window VWIN holds).
constexpr int DISTAPP_GRAPH_DRAW = 34;
constexpr int DISTAPP_GRAPH_AGAIN = 35;

// Outcomes of distapp_graph_run.
constexpr int DISTAPP_GRAPH_QUIT = -1;
constexpr int DISTAPP_GRAPH_FAILED = -2;  // an error, already shown
constexpr int DISTAPP_GRAPH_LEFT = -11;   // EXIT or G↔T
constexpr int DISTAPP_GRAPH_WINDOW_CHANGED = -14;

// The graph of one form routine, zeroed before each Execute (distapp_work_reset) and kept for
// G↔T, which shows the last graph drawn again: the engine's context it was drawn on, the
// function entry the distribution's launcher filled (a native curve of X with the shade bits
// DISTAPP_ENTRY_SHADE, style 2, the distribution's colour), the curve code, the parameters of
// the distribution (the statistics curve code adds a curve's normalising constant when it
// draws), the shading bounds and the x of the highest bar of a discrete graph.
struct DistGraphRecord {
    GraphContext context;
    GraphFuncEntry entry;
    int32_t curve;  // DISTAPP_CURVE_
    BcdNumber parameters[DISTAPP_MAX_PARAMETERS];
    BcdNumber bounds[2];
    BcdNumber highest_bar;
};
constexpr uint32_t DISTAPP_ENTRY_FLAGS = 0x1160;  // native, of X, with the two shade bits
constexpr uint32_t DISTAPP_ENTRY_SHADE = 0x60;
// Curve codes of the entry: the statistics application's curves, 0 for the bars.
constexpr int32_t DISTAPP_CURVE_BARS = 0;
constexpr int32_t DISTAPP_CURVE_NORMAL = 10;
constexpr int32_t DISTAPP_CURVE_STUDENT_T = 15;
constexpr int32_t DISTAPP_CURVE_CHI_SQUARE = 16;
constexpr int32_t DISTAPP_CURVE_F = 17;

// The form's selection (1-based rows): the graph moves it when its tail keys add or remove the
// bound rows.
struct DistFormState {
    int top;
    int sel;
};

// Zeroes the record and clears the graph engine's planes and shading layers.
void distapp_work_reset(DistGraphRecord& record);
// Whitens the readout band (content rows 0..47).
void distapp_readout_clear();

// The launchers of the eight distributions: the entry and the parameters into the record, then
// distapp_graph_run with the form's selection. Mode DISTAPP_GRAPH_DRAW after a calculation,
// DISTAPP_GRAPH_AGAIN from G↔T. Answer as distapp_graph_run.
int distapp_graph_normal(DistFormState& form, DistAppSettings& settings, DistGraphRecord& record,
                         int mode);
int distapp_graph_student_t(DistFormState& form, DistAppSettings& settings, DistGraphRecord& record,
                            int mode);
int distapp_graph_chi_square(DistFormState& form, DistAppSettings& settings,
                             DistGraphRecord& record, int mode);
int distapp_graph_f(DistFormState& form, DistAppSettings& settings, DistGraphRecord& record,
                    int mode);
int distapp_graph_binomial(DistFormState& form, DistAppSettings& settings, DistGraphRecord& record,
                           int mode);
int distapp_graph_poisson(DistFormState& form, DistAppSettings& settings, DistGraphRecord& record,
                          int mode);
int distapp_graph_geometric(DistFormState& form, DistAppSettings& settings, DistGraphRecord& record,
                            int mode);
int distapp_graph_hypergeo(DistFormState& form, DistAppSettings& settings, DistGraphRecord& record,
                           int mode);

// The OPTN menu state of the graph screen: 36 + k, k 4 without a background picture in the
// setup; with one, 0 while a full-colour picture shows (the display flag the redraw requests
// set) and the loaded background carries its own V-Window, else 2; one more for a slot that is
// not editable, six more for the continuous types.
int32_t distapp_optn_state(int type, bool editable);

// The two shading bounds of the record's tail: x and x; -9.99E99 and x; Lower and Upper; x and
// 9.99E99.
void distapp_shade_bounds(const DistAppRecord& record, BcdNumber out[2]);
// The window of type for its record into window (the other fields kept) and, for the discrete
// types, the x of the highest bar: 0, or the error code (28 for a window that cannot be shown;
// window untouched).
int distapp_window_compute(int type, const DistAppSettings& settings, VWindow& window,
                           BcdNumber& highest_bar);
// The graph of type on the record until EXIT, G↔T, QUIT or a changed window (an outcome
// above). DISTAPP_GRAPH_DRAW computes the window into VWIN and draws; DISTAPP_GRAPH_AGAIN shows
// the record's planes again (drawing only when the record holds no graph). EXIT and G↔T set the
// settings' graph-shown flag. When the tail changed to or from the two bounds inside the screen
// and the selection lies below row 2, top and sel move with the rows.
int distapp_graph_run(DistGraphRecord& record, int type, DistAppSettings& settings, int mode,
                      int& top, int& sel);
