// Zoom AUTO: the V-Window fitted to what the context's function table reaches, and the storing
// of a zoomed window that every zoom shares (the dot sizes recomputed, the range check, the
// replaced window kept as "PREVWIN").
//
// Not here: the interactive zoom commands of the graph screen's key loop. Calculator thread only.
#pragma once

#include "apps/graph/engine/graph_context.h"
#include "storage/graph_items.h"

// Command code of zoom AUTO in the ZOOM menu.
constexpr int GRAPH_ZOOM_AUTO = 30204;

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
