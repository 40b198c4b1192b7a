// The examination boxes' saved state and screen.
#include "sysui/exam_screen.h"

#include <cstring>

#include "base/display.h"
#include "base/system_state.h"
#include "sysui/capture.h"
#include "sysui/fkey_menu.h"
#include "sysui/status_bar.h"

namespace {

// Row r counts from the top of the popup area. POPUP_SAVE_Y1 is a content row, so the status rows
// are added to reach the row in video memory; a pixel takes two bytes, hence twice POPUP_SAVE_X1.
uint8_t* popup_row(uint8_t* screen_rows, int32_t r) {
    return screen_rows +
           static_cast<size_t>(POPUP_SAVE_Y1 + r + DISP_STATUS_ROWS) * VRAM_ROW_BYTES +
           2 * POPUP_SAVE_X1;
}

// The rows are stored without gaps, so the buffer must hold POPUP_SAVE_ROWS times
// POPUP_SAVE_FULL_ROW_BYTES.
void popup_area_copy_out(uint8_t* buffer) {
    for (int32_t r = 0; r < POPUP_SAVE_ROWS; ++r) {
        std::memcpy(buffer + static_cast<size_t>(r) * POPUP_SAVE_FULL_ROW_BYTES, popup_row(Vram, r),
                    POPUP_SAVE_FULL_ROW_BYTES);
    }
}

void popup_area_copy_in(const uint8_t* buffer) {
    for (int32_t r = 0; r < POPUP_SAVE_ROWS; ++r) {
        std::memcpy(popup_row(Vram, r), buffer + static_cast<size_t>(r) * POPUP_SAVE_FULL_ROW_BYTES,
                    POPUP_SAVE_FULL_ROW_BYTES);
    }
    // The copy writes straight into Vram, so the changed rectangle has to be reported here, in
    // screen rows with the status bar counted.
    disp_dirty_add(POPUP_SAVE_X1, POPUP_SAVE_Y1 + DISP_STATUS_ROWS, POPUP_SAVE_WIDTH,
                   POPUP_SAVE_ROWS);
}

}  // namespace

// Answers 1 when the screen was kept and 0 when nothing was. exam_screen_restore needs the same
// area, full_colour and buffer, as the layout of the kept pixels is not recorded with them.
int exam_screen_save(int area, int full_colour, uint8_t* buffer) {
    if (area == EXAM_AREA_POPUP) {
        if (buffer == nullptr) {
            int32_t x1 = POPUP_SAVE_X1, y1 = POPUP_SAVE_Y1, x2 = POPUP_SAVE_X2, y2 = POPUP_SAVE_Y2;
            // A negative level means that nothing was pushed; the 0 answered then keeps the
            // callers from dropping a level that is not theirs.
            return popup_save_stack(POPUP_PUSH, &x1, &y1, &x2, &y2) >= 0 ? 1 : 0;
        }
        if (full_colour != 0) {
            popup_area_copy_out(buffer);
        } else {
            popup_area_pack4(POPUP_SAVE_Y1, POPUP_SAVE_Y2, buffer, POPUP_SAVE_X1, POPUP_SAVE_X2, 1);
        }
        return 1;
    }
    // The whole screen has no save stack to fall back on, so it needs a buffer.
    if (area != EXAM_AREA_WHOLE || buffer == nullptr) return 0;
    if (full_colour != 0) {
        std::memcpy(buffer, Vram, VRAM_BYTES);
    } else {
        // The packed form covers the content rows only, while the full-colour copy above takes the
        // status bar too.
        popup_area_pack4(0, DISP_CONTENT_HEIGHT - 1, buffer, 0, DISP_WIDTH - 1, 1);
    }
    return 1;
}

// Leaves the kept copy and the stack level in place, so exam_enter can put the same screen back
// after each of its boxes.
void exam_screen_restore(int area, int full_colour, const uint8_t* buffer) {
    if (area == EXAM_AREA_POPUP) {
        if (buffer == nullptr) {
            // The level pushed by the save is the top one while the box is shown.
            const int32_t level = popup_stack.level;
            if (level < 0) return;
            // The lowest level holds plain 16-bit rows, the levels above it the packed form.
            if (level == 0) {
                popup_area_copy_in(popup_save_buffers[0]);
            } else {
                popup_area_restore4(POPUP_SAVE_X1, POPUP_SAVE_Y1, POPUP_SAVE_X2, POPUP_SAVE_Y2,
                                    popup_save_buffers[level]);
            }
        } else if (full_colour != 0) {
            popup_area_copy_in(buffer);
        } else {
            popup_area_restore4(POPUP_SAVE_X1, POPUP_SAVE_Y1, POPUP_SAVE_X2, POPUP_SAVE_Y2, buffer);
        }
        return;
    }
    if (area != EXAM_AREA_WHOLE || buffer == nullptr) return;
    if (full_colour != 0) {
        std::memcpy(Vram, buffer, VRAM_BYTES);
        disp_dirty_add(0, 0, DISP_WIDTH, DISP_HEIGHT);
    } else {
        // The packer's mode 0 writes the codes back through the palette and marks the rows.
        popup_area_pack4(0, DISP_CONTENT_HEIGHT - 1, const_cast<uint8_t*>(buffer), 0,
                         DISP_WIDTH - 1, 0);
    }
}

// To be called after the last restore, which reads the top level.
void exam_screen_drop_level() {
    (void)popup_save_stack(POPUP_POP, nullptr, nullptr, nullptr, nullptr);
}

// Pieces with a null pointer are left alone. Each old value is stored before the box's own setting
// replaces it.
void exam_ui_context_save(ExamUiContext* context) {
    if (context->key_mask != nullptr) {
        *context->key_mask = key_mask;
        key_mask = EXAM_KEY_MASK;
    }
    if (context->shift_alpha != nullptr) {
        *context->shift_alpha = system_state.shift_state;
        (void)status_set_shift_state(0);
        status_dirty = 1;
    }
    if (context->print != nullptr) {
        text_state_save_full(context->print);
        text_cursor_hide();
    }
    if (context->suspend_mask != nullptr) {
        *context->suspend_mask = fkey_get_suspend_mask();
        (void)fkey_suspend(EXAM_FKEY_SUSPEND);
    }
    if (context->screen != nullptr) {
        ExamScreenPiece& s = *context->screen;
        s.saved_full_colour_mode = status_full_colour_mode;
        const int saved = exam_screen_save(s.area, s.full_colour, s.buffer);
        // Only a push that succeeded is noted, so the restore pops exactly what was pushed here.
        s.pushed_level = s.area == EXAM_AREA_POPUP && s.buffer == nullptr && saved != 0 ? 1 : 0;
    }
    if (context->capture_counter != nullptr) {
        *context->capture_counter = capture_nesting;
        capture_nesting = EXAM_CAPTURE_HELD;
    }
}

// Undoes the pieces in the reverse order of the save and expects the same context, with its
// pointers unchanged.
void exam_ui_context_restore(ExamUiContext* context) {
    if (context->capture_counter != nullptr) capture_nesting = *context->capture_counter;
    if (context->screen != nullptr) {
        const ExamScreenPiece& s = *context->screen;
        exam_screen_restore(s.area, s.full_colour, s.buffer);
        if (s.pushed_level != 0) exam_screen_drop_level();
        status_full_colour_mode = s.saved_full_colour_mode;
    }
    if (context->suspend_mask != nullptr) {
        // The mask is emptied first so that the bits set for the box do not stay beside the saved
        // ones.
        fkey_clear_suspend_mask();
        (void)fkey_suspend(*context->suspend_mask);
    }
    if (context->print != nullptr) text_state_restore(context->print);
    if (context->shift_alpha != nullptr) (void)status_set_shift_state(*context->shift_alpha);
    if (context->key_mask != nullptr) key_mask = *context->key_mask;
}
