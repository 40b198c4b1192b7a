// Draw Spec's second EXE: the shape of the tool built in the box from the anchor to the cursor
// (or, for two presses less than 5 pixels apart, in the drawing area inset by 30 pixels), then
// redrawn and saved.
#include <cstdlib>

#include "apps/geometry/document/geo_app_state.h"
#include "apps/geometry/document/geo_doc_shapes.h"
#include "apps/geometry/document/geo_view.h"
#include "apps/geometry/kernel/geo_box.h"
#include "apps/geometry/screens/geo_app.h"
#include "apps/geometry/screens/geo_commands.h"

namespace {

constexpr int32_t kLeastBox = 5;
constexpr int32_t kInset = 30;

}  // namespace

int geo_place_shape(GeoModeState& mode, int32_t tool, int32_t counter) {
    GeometryAppState* state = geo_app_state;
    if (state == nullptr || geo_document == nullptr || state->holder == nullptr ||
        state->holder->plane == nullptr) {
        return 0;
    }
    GeoScreenPoint a{mode.anchor_x, geo_cursor.y};
    GeoScreenPoint b{geo_cursor.x, mode.anchor_y};
    if (std::abs(mode.anchor_x - geo_cursor.x) < kLeastBox ||
        std::abs(mode.anchor_y - geo_cursor.y) < kLeastBox) {
        const ZRRect& area = state->holder->pixels;
        a = GeoScreenPoint{area.left + kInset, area.bottom - kInset};
        b = GeoScreenPoint{area.right - kInset, area.top + kInset};
    }
    const GeoPlane& plane = *state->holder->plane;
    const GeoBox box = geo_box_from_points(GeoGraph::screen_to_world(plane, a.x, a.y),
                                           GeoGraph::screen_to_world(plane, b.x, b.y));
    if (geo_doc_place_shape(*geo_document, tool, counter, box) == 0) return 0;
    geo_view_redraw_all(*state);
    (void)geo_app_save();
    return 1;
}
