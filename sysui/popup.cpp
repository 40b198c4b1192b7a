// Popups, their frame and the save stack beneath them.
#include "sysui/popup.h"

#include <algorithm>
#include <cstring>

#include "base/display.h"
#include "sysui/fkey_menu.h"

// Size n spans (n + 1) * 24 rows from top to bottom: size 3 runs from 33 to 129, which is 96. Size
// 6 takes rows 9..177, the whole height the save stack keeps, so a taller popup could not be
// restored.
const int32_t popup_top_row[7] = {0, 57, 33, 33, 9, 9, 9};
const int32_t popup_bottom_row[7] = {0, 105, 105, 129, 129, 153, 177};
// Follows from the top row as (top + 39) / 24: 57 gives 4, 33 gives 3 and 9 gives 2. A change to
// popup_top_row needs a matching change here.
const int32_t popup_first_text_line[7] = {1, 4, 3, 3, 2, 2, 2};
const int32_t popup_first_text_line_print[7] = {1, 4, 3, 3, 2, 2, 2};

PopupSaveStack popup_stack = {-1, {}};

namespace {

// Only the bottom level keeps full colour; the upper four cost a quarter of it.
uint8_t save_full[POPUP_SAVE_FULL_BYTES];
// Level n uses index n - 1, as level 0 has save_full.
uint8_t save_packed[POPUP_LEVELS - 1][POPUP_SAVE_PACKED_BYTES];

// The tables do have an entry 0, but it is no popup, so 0 is refused before they are read.
bool size_valid(PopupSize n) {
    return n >= 1 && n <= POPUP_SIZE_MAX;
}

int32_t clamp_x(int32_t x) {
    return std::clamp<int32_t>(x, 0, DISP_WIDTH - 1);
}
int32_t clamp_y(int32_t y) {
    return std::clamp<int32_t>(y, 0, DISP_CONTENT_HEIGHT - 1);
}

// Goes row by row because the saved area is narrower than the screen. Content rows start below the
// status bar, hence DISP_STATUS_ROWS, and a pixel takes two bytes.
void save_area_full() {
    for (int32_t r = 0; r < POPUP_SAVE_ROWS; ++r) {
        const size_t screen_y = static_cast<size_t>(POPUP_SAVE_Y1 + r + DISP_STATUS_ROWS);
        std::memcpy(save_full + static_cast<size_t>(r) * POPUP_SAVE_FULL_ROW_BYTES,
                    Vram + screen_y * VRAM_ROW_BYTES + 2 * POPUP_SAVE_X1,
                    POPUP_SAVE_FULL_ROW_BYTES);
    }
}

void restore_area_full() {
    for (int32_t r = 0; r < POPUP_SAVE_ROWS; ++r) {
        const size_t screen_y = static_cast<size_t>(POPUP_SAVE_Y1 + r + DISP_STATUS_ROWS);
        std::memcpy(Vram + screen_y * VRAM_ROW_BYTES + 2 * POPUP_SAVE_X1,
                    save_full + static_cast<size_t>(r) * POPUP_SAVE_FULL_ROW_BYTES,
                    POPUP_SAVE_FULL_ROW_BYTES);
    }
    // The memcpy writes straight into Vram, so the changed area has to be reported here.
    disp_dirty_add(POPUP_SAVE_X1, POPUP_SAVE_Y1 + DISP_STATUS_ROWS, POPUP_SAVE_WIDTH,
                   POPUP_SAVE_ROWS);
}

}  // namespace

// Indexed by level. Entry 0 has another layout than the rest and must not be given to
// popup_area_restore4.
uint8_t* const popup_save_buffers[POPUP_LEVELS] = {save_full, save_packed[0], save_packed[1],
                                                   save_packed[2], save_packed[3]};

// ---- Rectangles --------------------------------------------------------------------------------

void disp_rect_fill(const PopupRect* rect, int colour) {
    if (rect == nullptr) return;
    disp_fill_content_clipped(rect->x1, rect->y1, rect->x2, rect->y2, colour);
}

void popup_clear_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    disp_fill_content_clipped(x1, y1, x2, y2, COLOR_WHITE);
}

void disp_rect_outline(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int colour) {
    disp_line_solid(x1, y1, x2, y1, colour);
    disp_line_solid(x1, y2, x2, y2, colour);
    disp_line_solid(x1, y1, x1, y2, colour);
    disp_line_solid(x2, y1, x2, y2, colour);
}

void popup_box_draw(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int colour) {
    // A box less than three pixels wide or high has no inside; for x 10..11 the clearing would run
    // from 11 to 10.
    if (x2 - x1 >= 2 && y2 - y1 >= 2) popup_clear_rect(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
    disp_rect_outline(x1, y1, x2, y2, colour);
}

void popup_area_pack4(int32_t first_row, int32_t last_row, uint8_t* buffer, int32_t x_first,
                      int32_t x_last, int mode) {
    if (buffer == nullptr || last_row < first_row || x_last < x_first) return;
    // Two pixels share a byte, and an odd last one gets a byte to itself: x 11..372 gives 361 / 2
    // + 1 = 181.
    const int32_t row_bytes = (x_last - x_first) / 2 + 1;
    for (int32_t y = first_row; y <= last_row; ++y) {
        // Counted from first_row even where rows are skipped, so a pixel has the same place in the
        // buffer on saving and on writing back.
        uint8_t* row = buffer + static_cast<size_t>(y - first_row) * row_bytes;
        if (y < 0 || y >= DISP_CONTENT_HEIGHT) continue;  // off the content area: left alone
        for (int32_t x = x_first; x <= x_last; ++x) {
            if (x < 0 || x >= DISP_WIDTH) continue;
            const int32_t i = x - x_first;
            uint8_t& byte = row[i / 2];
            const int shift = (i % 2 == 0) ? 4 : 0;
            if (mode == 1) {
                const uint8_t code = disp_pixel_code(disp_vram_get(x, y + DISP_STATUS_ROWS));
                // Replaces one half of the byte and keeps the other: code 5 for an even pixel
                // turns 0x3A into 0x5A.
                byte = static_cast<uint8_t>((byte & ~(0x0F << shift)) | code << shift);
            } else {
                disp_vram_put_raw(x, y + DISP_STATUS_ROWS, disp_palette_color(byte >> shift));
            }
        }
    }
    if (mode != 1) {
        // Clamped because pixels off the content area were skipped above.
        const int32_t x1 = clamp_x(x_first), x2 = clamp_x(x_last);
        const int32_t y1 = clamp_y(first_row), y2 = clamp_y(last_row);
        disp_dirty_add(x1, y1 + DISP_STATUS_ROWS, x2 - x1 + 1, y2 - y1 + 1);
    }
}

// The buffer is addressed from the corner of the save area, not from x1, y1. Pixel (46, 35) is in
// row 26 at offset 35, so its code is the low half of byte 26 * 181 + 17 = 4723.
void popup_area_restore4(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const uint8_t* buffer) {
    if (buffer == nullptr) return;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // Without this clipping, a rectangle reaching past the save area would index outside the
    // buffer.
    x1 = std::max(x1, POPUP_SAVE_X1);
    x2 = std::min(x2, POPUP_SAVE_X2);
    y1 = std::max(y1, POPUP_SAVE_Y1);
    y2 = std::min(y2, POPUP_SAVE_Y2);
    if (x1 > x2 || y1 > y2) return;
    for (int32_t y = y1; y <= y2; ++y) {
        const uint8_t* row =
            buffer + static_cast<size_t>(y - POPUP_SAVE_Y1) * POPUP_SAVE_PACKED_ROW_BYTES;
        for (int32_t x = x1; x <= x2; ++x) {
            const int32_t i = x - POPUP_SAVE_X1;
            const int code = (i % 2 == 0) ? row[i / 2] >> 4 : row[i / 2] & 0x0F;
            disp_vram_put_raw(x, y + DISP_STATUS_ROWS, disp_palette_color(code));
        }
    }
    disp_dirty_add(x1, y1 + DISP_STATUS_ROWS, x2 - x1 + 1, y2 - y1 + 1);
}

// ---- Frame -------------------------------------------------------------------------------------

void popup_frame_draw(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    popup_box_draw(x1, y1, x2, y2, COLOR_BLACK);
    disp_line_solid(x2 - 1, y1 + 2, x2 - 1, y2 - 1, COLOR_BLACK);
    disp_line_solid(x1 + 2, y2 - 1, x2 - 1, y2 - 1, COLOR_BLACK);
    // Starts at inset 2, so the white line at inset 1 on the top and left stays visible. On the
    // right and bottom that line is already black from the shadow.
    for (int32_t inset = 2; inset <= 5; ++inset) {
        disp_rect_outline(x1 + inset, y1 + inset, x2 - inset, y2 - inset, COLOR_BLUE);
    }
    // The right and bottom sides stand at inset 7, which leaves a white line at inset 6 between
    // them and the blue. The two lines that follow thicken the top and left, so the free inside
    // begins eight pixels in on every side.
    disp_rect_outline(x1 + 6, y1 + 6, x2 - 7, y2 - 7, COLOR_BLACK);
    disp_line_solid(x1 + 7, y1 + 7, x2 - 7, y1 + 7, COLOR_BLACK);
    disp_line_solid(x1 + 7, y1 + 8, x1 + 7, y2 - 8, COLOR_BLACK);
}

void popup_frame_by_size(PopupSize n) {
    if (!size_valid(n)) return;
    popup_frame_draw(POPUP_X1, popup_top_row[n], POPUP_X2, popup_bottom_row[n]);
}

void popup_clear_text_area(PopupSize n) {
    if (!size_valid(n)) return;
    // The 8 matches the depth of the band popup_frame_draw makes, so the frame survives the
    // clearing.
    popup_clear_rect(POPUP_TEXT_CLEAR_X1, popup_top_row[n] + 8, POPUP_TEXT_CLEAR_X2,
                     popup_bottom_row[n] - 8);
}

// ---- Save stack --------------------------------------------------------------------------------

int popup_save_stack(int mode, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2) {
    if (mode == POPUP_PUSH) {
        // Refused before anything is touched, so a failed push leaves the stack and its images as
        // they were.
        if (popup_stack.level >= POPUP_LEVELS - 1) return -1;
        const int32_t level = popup_stack.level + 1;
        if (level == 0) {
            save_area_full();
        } else {
            popup_area_pack4(POPUP_SAVE_Y1, POPUP_SAVE_Y2, popup_save_buffers[level], POPUP_SAVE_X1,
                             POPUP_SAVE_X2, 1);
        }
        // The whole save area is stored whatever the rectangle says. The rectangle matters on a
        // later pop, where it limits what is copied back from the image of the level above.
        popup_stack.rects[level] = {x1 ? *x1 : 0, y1 ? *y1 : 0, x2 ? *x2 : 0, y2 ? *y2 : 0};
        popup_stack.level = level;
        return level;
    }
    if (mode != POPUP_POP || popup_stack.level < 0) return -1;
    const int32_t closed = popup_stack.level;
    const PopupRect& top = popup_stack.rects[closed];
    if (x1) *x1 = top.x1;
    if (y1) *y1 = top.y1;
    if (x2) *x2 = top.x2;
    if (y2) *y2 = top.y2;
    restore_area_full();
    // Level i's image was taken when popup i opened, so it shows popup i-1 as it was then;
    // drawing them in order rebuilds the lower popups, later ones over earlier ones.
    for (int32_t i = 1; i <= closed; ++i) {
        const PopupRect& below = popup_stack.rects[i - 1];
        popup_area_restore4(below.x1, below.y1, below.x2, below.y2, popup_save_buffers[i]);
    }
    popup_stack.level = closed - 1;
    return closed;
}

int popup_push(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const int level = popup_save_stack(POPUP_PUSH, &x1, &y1, &x2, &y2);
    if (level < 0) return 0;
    // The bit is the level's own, 4 for level 2, and popup_close resumes the same one. A failed
    // push suspends nothing.
    fkey_suspend(static_cast<uint16_t>(1u << level));
    return 1;
}

int popup_close() {
    TextPrintState state{};
    // Kept around the pop so that the caller's print position and cursor come through the closing
    // unchanged.
    text_state_save_full(&state);
    text_cursor_hide();
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    const int closed = popup_save_stack(POPUP_POP, &x1, &y1, &x2, &y2);
    fkey_resume(closed >= 0 ? static_cast<uint16_t>(1u << closed) : 0);
    text_state_restore(&state);
    return closed >= 0 ? 1 : 0;
}

void popup_stack_clear() {
    // The images, the rectangles and any suspended function-key bits stay as they are.
    popup_stack.level = -1;
}

void popup_reset() {
    popup_stack = PopupSaveStack{-1, {}};
    std::memset(save_full, 0, sizeof save_full);
    std::memset(save_packed, 0, sizeof save_packed);
}

// ---- Opening -----------------------------------------------------------------------------------

int popup_open(PopupSize n) {
    if (!size_valid(n)) return 0;
    // The push has to come before the frame is drawn, or the saved image would already contain the
    // popup.
    if (popup_push(POPUP_X1, popup_top_row[n], POPUP_X2, popup_bottom_row[n]) == 0) return 0;
    popup_frame_by_size(n);
    return 1;
}

int popup_open_saving_state(TextPrintState* state, PopupSize n, GraphCursorState* cursor) {
    // Both copies are taken before the opening is tried, so the caller has to put them back even
    // when the answer is 0.
    if (state != nullptr) text_state_save_full(state);
    if (cursor != nullptr) popup_graph_cursor_take(cursor);
    return popup_open(n);
}

int32_t graph_cursor_x = 0;
int32_t graph_cursor_y = 0;
uint8_t graph_cursor_shown = 0;

void graph_cursor_state_get(GraphCursorState* state) {
    if (state == nullptr) return;
    *state = GraphCursorState{graph_cursor_x, graph_cursor_y, graph_cursor_shown, {}};
}

void graph_cursor_state_set(const GraphCursorState* state) {
    if (state == nullptr) return;
    graph_cursor_x = state->x;
    graph_cursor_y = state->y;
    graph_cursor_shown = state->shown;
}

void popup_graph_cursor_take(GraphCursorState* state) {
    graph_cursor_state_get(state);
    // Only the live cursor loses its shown flag; the caller's copy keeps the old one for
    // popup_graph_cursor_put_back. state is read here, so unlike in graph_cursor_state_get it must
    // not be null.
    GraphCursorState hidden = *state;
    hidden.shown = 0;
    graph_cursor_state_set(&hidden);
}

void popup_graph_cursor_put_back(const GraphCursorState* state) {
    graph_cursor_state_set(state);
}
