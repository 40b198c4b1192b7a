// The add-in's message drawers (see elem_text_draw.h).
#include "apps/periodic/screens/elem_text_draw.h"

#include "apps/periodic/model/elem_texts.h"
#include "base/display.h"
#include "sysui/messages.h"
#include "sysui/text.h"

namespace {

// Drawing and measuring share this path, so a width always comes from the same glyphs as the text.
// The code page is selected just for this message and set back to 0 before the single return.
int32_t draw(int32_t n, int32_t x, int32_t y, uint32_t flags, int32_t limit, uint16_t foreground,
             uint16_t background, bool mini, int do_draw) {
    MessageText m{};
    elem_msg_text(n, &m);
    (void)msg_select_codepage(m.code_page);
    // The mini drawer advances this position in place, while the normal one returns its end.
    int32_t end = x;
    if (mini) {
        (void)text_draw_mini(&end, &y, m.text, flags, limit, foreground, background, do_draw,
                             nullptr);
    } else {
        end = text_draw(x, y, m.text, flags, limit, foreground, background, do_draw);
    }
    (void)msg_select_codepage(0);
    return end;
}

}  // namespace

int32_t elem_draw_msg(int32_t n, int32_t x, int32_t y, uint32_t flags, int32_t limit,
                      uint16_t foreground, uint16_t background) {
    return draw(n, x, y, flags, limit, foreground, background, false, 1);
}

int32_t elem_draw_msg_mini(int32_t n, int32_t x, int32_t y, uint32_t flags, int32_t limit,
                           uint16_t foreground, uint16_t background) {
    return draw(n, x, y, flags, limit, foreground, background, true, 1);
}

int32_t elem_msg_width(int32_t n, bool mini) {
    // Starting at x 0 without a limit makes the end position equal the width.
    return draw(n, 0, 0, 0, -1, 0, 0, mini, 0);
}

void elem_fill(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour) {
    // elem_draw_msg_line relies on this: a text that fills its line ends at right + 1, which
    // leaves an empty rectangle to clear.
    if (x2 < x1 || y2 < y1) return;
    // Content row 0 lies below the status bar, so only the rows are shifted.
    const FillRect rect{x1, y1 + DISP_STATUS_ROWS, x2, y2 + DISP_STATUS_ROWS, FILL_COLOR, {}};
    disp_area_fill(&rect, colour);
}

void elem_clear(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    elem_fill(x1, y1, x2, y2, RGB565_WHITE);
}

void elem_draw_msg_line(int32_t n, int32_t x, int32_t y, int32_t right) {
    // The limit is exclusive while right is the last column of the line, hence the 1.
    const int32_t end = elem_draw_msg(n, x, y, 0, right + 1, RGB565_BLACK, RGB565_WHITE);
    elem_clear(end, y, right, y + TEXT_CELL_HEIGHT - 1);
}

void elem_outline(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour) {
    elem_fill(x1, y1, x2, y1, colour);
    elem_fill(x1, y2, x2, y2, colour);
    elem_fill(x1, y1, x1, y2, colour);
    elem_fill(x2, y1, x2, y2, colour);
}

void elem_cursor_frame(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    elem_outline(x1, y1, x2, y2, RGB565_WHITE);
    elem_outline(x1 + 1, y1 + 1, x2 - 1, y2 - 1, RGB565_WHITE);
}
