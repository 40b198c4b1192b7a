// Frame-paced display transfers of the drawing passes.
#include "engines/graph/engine/graph_display.h"

#include <cstdint>

#include "base/display.h"
#include "base/host.h"

namespace {

constexpr uint32_t FRAME_MS = 16;
uint32_t last_transfer_ms = 0;

}  // namespace

// The tick is stored before the empty check, so a flush with nothing changed also restarts the 16
// ms wait.
void graph_display_flush() {
    last_transfer_ms = host_tick_count_ms();
    const DispDirtyRect changed = disp_dirty_rect();
    if (changed.width == 0 || changed.height == 0) return;
    // The last row is inclusive: y 10 with height 5 sends rows 10 to 14.
    lcd_request_rows_update(changed.y, changed.y + changed.height - 1);
}

void graph_display_frame() {
    if (host_tick_count_ms() - last_transfer_ms >= FRAME_MS) graph_display_flush();
}
