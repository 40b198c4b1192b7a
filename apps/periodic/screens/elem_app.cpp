// The periodic-table add-in's entry and start menu (see elem_app.h).
#include "apps/periodic/screens/elem_app.h"

#include "apps/periodic/model/elem_constants.h"
#include "apps/periodic/model/elem_data.h"
#include "apps/periodic/model/elem_texts.h"
#include "apps/periodic/screens/elem_constants_screen.h"
#include "apps/periodic/screens/elem_labels.h"
#include "apps/periodic/screens/elem_pictures.h"
#include "apps/periodic/screens/elem_screens.h"
#include "apps/periodic/screens/elem_text_draw.h"
#include "base/display.h"
#include "base/key_queue.h"
#include "number/number_forms.h"
#include "sysui/error_box.h"
#include "sysui/key_wait.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

constexpr uint32_t kIndicators = 3;
// These two values are also the choices that elem_start_menu_draw takes from its callers.
constexpr int kTable = 1;
constexpr int kConstants = 2;
constexpr int32_t kRightLimit = 377;

}  // namespace

void elem_start_menu_draw(int choice) {
    status_display_mode = STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR;
    (void)elem_picture_draw(elem_picture_menu, 0, 0);
    for (int row = 1; row <= 4; ++row) {
        const int32_t message = ELEM_MSG_MENU_FIRST + row - 1;
        const int32_t y = TEXT_CELL_HEIGHT * row;
        const int32_t width = elem_msg_width(message, false);
        // Rounded up to whole cells, so a text one pixel wider than 5 cells counts as 6; the text
        // is then centred by whole columns, not by pixels.
        const int32_t cells = (width + TEXT_CELL_WIDTH - 1) / TEXT_CELL_WIDTH;
        const int32_t x = TEXT_CELL_WIDTH * ((TEXT_COLUMNS - cells) / 2);
        // The table's entry is row 1 and the constants' entry takes rows 3 and 4 together; row 2
        // is never highlighted.
        const bool highlighted = choice == kTable ? row == 1 : row >= 3;
        // The bar is filled before the text because the text is drawn transparent and would not
        // cover the picture by itself.
        if (highlighted) elem_fill(0, y, DISP_WIDTH - 1, y + TEXT_CELL_HEIGHT - 1, RGB565_BLACK);
        (void)elem_draw_msg(message, x, y, TEXT_TRANSPARENT, kRightLimit,
                            highlighted ? RGB565_WHITE : RGB565_BLACK, RGB565_WHITE);
    }
}

// Registers the labels, reports damaged items, then loops over the menu without a way out. The two
// discard calls are joined by + so that both run; with || a damaged weight item would leave the
// constants unchecked.
void elem_app_entry() {
    status_set_indicators(kIndicators);
    status_dirty = 1;
    key_mask = KEY_MASK_CATALOG;
    const ElemLabel labels[] = {ElemLabel::INITIAL, ElemLabel::INITIAL_TAB, ElemLabel::ALL_INIT,
                                ElemLabel::EDIT};
    // The count has to match the array above. The list of constants uses three of these labels
    // without registering them again.
    elem_labels_register(labels, 4);
    // Damaged items go at the start, with the box, so that the person knows that typed weights
    // or constants were lost and the built-in values stand in their place.
    if (elem_weights_discard_damaged() + elem_constant_items_discard_damaged() > 0)
        (void)err_box(CALC_ERR_DATA, 1);
    int choice = kTable;
    for (;;) {
        elem_start_menu_draw(choice);
        KeyCode code = 0;
        if (key_wait_ex(&code, 0, nullptr, 0, 0) != 0) continue;  // characters do nothing
        if (code == KEY_CTRL_UP || code == KEY_CTRL_DOWN) {
            // With just two choices, UP and DOWN do the same thing: each switches to the other
            // one.
            choice = choice == kTable ? kConstants : kTable;
        } else if (code == KEY_CTRL_EXE || code == KEY_CTRL_RIGHT) {
            if (choice == kTable) {
                (void)elem_table_screen();
            } else {
                (void)elem_constants_screen();
            }
            // Whatever the table or the constants left on the display is wiped before the menu is
            // drawn again; their results are not used.
            disp_vram_fill(0, RGB565_WHITE);
        } else if (code == KEY_CTRL_EXIT || code == KEY_CTRL_QUIT) {
            // There is nothing to go back to from here, so EXIT and QUIT only put the highlight
            // back on the table.
            choice = kTable;
        }
    }
}
