// Zoom AUTO: the V-Window fitted to what the context's function table reaches, and the storing
// of a zoomed window that every zoom shares (the dot sizes recomputed, the range check, the
// replaced window kept as "PREVWIN").
//
// The zoom commands: the "+" and "-" keys about the centre of the graph area and the commands
// of the ZOOM menu. BOX, IN, OUT and INTEGER compute their window from the zoom points of the
// view, which the free cursor places (graph_free_cursor.h). Calculator thread only.
#pragma once

#include "base/key_codes.h"
#include "engines/graph/engine/graph_context.h"
#include "storage/graph_items.h"

// Command codes of the ZOOM menu and the two character keys that zoom.
constexpr int GRAPH_ZOOM_KEY_IN = 0x89;   // "+"
constexpr int GRAPH_ZOOM_KEY_OUT = 0x99;  // "-"
// graph_zoom_apply: no previous (or original) window to go back to.
constexpr int GRAPH_ZOOM_NO_PREVIOUS = 21;

// A zoom key or command: back to the root of the menu stack; every command but FACTOR deletes
// "BOXZOOM". FACTOR runs the zoom-factor popup. "+" and "-" set the first zoom point (ext_xmin,
// ext_ymin of the view) to the centre of the graph area. Then graph_zoom_apply; its errors but
// GRAPH_ZOOM_NO_PREVIOUS show their box. BOX, IN, OUT and INTEGER first run the free cursor,
// whose result other than 0 is answered. 0 when a new window was stored (the caller redraws); -6
// when nothing changed or an error box was shown; or the free cursor's result.
int graph_zoom_command(GraphContext& ctx, int32_t command);

// The new window of a zoom key, checked and stored as graph_zoom_store does ("VWIN" is read).
// "+" / IN halve (Xmax - Xmin) / Xfact about the first zoom point, "-" / OUT multiply by the
// factors; BOX takes the two zoom points as corners; AUTO as graph_zoom_auto; ORIGINAL and
// PREVIOUS put back "ORIGVWIN" and "PREVWIN"; SQUARE keeps the replaced window as "PREVWIN" and
// squares it in place; ROUND rounds Xmin, Ymin (6 digits) and the dots (3 digits) and rebuilds
// Xmax and Ymax; INTEGER puts the nearest whole point in the middle with one unit per dot.
// 0, 28 (Range ERROR), GRAPH_ZOOM_NO_PREVIOUS, 4, or an error of the measuring pass.
[[nodiscard]] int graph_zoom_apply(int32_t key, GraphContext& ctx);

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
