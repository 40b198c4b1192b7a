// Zoom AUTO: the V-Window fitted to what the context's function table reaches, and the storing
// of a zoomed window that every zoom shares (the dot sizes recomputed, the range check, the
// replaced window kept as "PREVWIN").
//
// The commands of the ZOOM menu that need no cursor: FACTOR, ORIGINAL and PREVIOUS.
//
// Not here: the zooms that place a centre or a box with the free cursor (BOX, IN, OUT,
// INTEGER), SQUARE and ROUND. Calculator thread only.
#pragma once

#include "apps/graph/engine/graph_context.h"
#include "storage/graph_items.h"

// Command code of zoom AUTO in the ZOOM menu.
constexpr int GRAPH_ZOOM_AUTO = 30204;
constexpr int GRAPH_ZOOM_FACTOR = 30201;
constexpr int GRAPH_ZOOM_ORIGINAL = 30205;
constexpr int GRAPH_ZOOM_PREVIOUS = 30209;

// A command of the ZOOM menu: back to the root of the menu stack; every command but FACTOR
// deletes "BOXZOOM". FACTOR runs the zoom-factor popup; ORIGINAL puts back "ORIGVWIN", PREVIOUS
// "PREVWIN" (nothing when it is missing), both stored as graph_zoom_store does. 0 when a new
// window was stored (the caller redraws); -6 when nothing changed or an error box was shown (the
// commands not served here change nothing).
int graph_zoom_command(GraphContext& ctx, int32_t command);

// Measures the context's function table once (nothing is drawn) and fits the window to the
// smallest and largest x and y reached: an axis with one value keeps its width centred on it,
// an axis without values keeps its bounds. Then stored as graph_zoom_store does. 0, the error of
// the measuring pass, 28 (Range ERROR) or 4.
[[nodiscard]] int graph_zoom_auto(GraphContext& ctx);

// Stores a zoomed window: Xdot and the split Xdot recomputed from the x bounds; 28 when the
// height is 0 or a value leaves the range; the window it replaces is kept as "PREVWIN" (4 when
// that fails); then written to "VWINR" in the dual graph kind and to "VWIN" otherwise. Nothing is
// written on a failure.
[[nodiscard]] int graph_zoom_store(const GraphContext& ctx, VWindow& w);
