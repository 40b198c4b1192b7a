// The Financial application's entry and menu pages (see fin_app.h).
#include "apps/finance/fin_app.h"

#include "apps/finance/fin_calcs.h"
#include "apps/finance/fin_screen.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "engines/graph/screen/graph_screen.h"
#include "number/number_forms.h"
#include "storage/app_folders.h"
#include "storage/fin_mem.h"
#include "storage/graph/graph_work.h"
#include "storage/matrix_items.h"
#include "sysui/capture.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/menu_families.h"
#include "sysui/message_screen.h"
#include "sysui/setup_screen.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "sysui/vwin_screen.h"
#include "value/finance/fin_depr.h"

namespace {

// The indicators the application shows: the leading and SHIFT icons, the display format, the
// status text and the calculations' pictures.
constexpr uint32_t kIndicators = 0x343;
constexpr int16_t kShiftFamilyWord = 2;

// A slot is empty only when message is 0 and label is FKEY_LABEL_EMPTY together: draw_page and the
// key test look at message, while page_menu looks at label.
struct PageEntry {
    int32_t message;
    int16_t label;
};
// The position in the array is the function key: entry i is drawn as F(i+1) and gets key code i+1,
// which run_calculation switches on. Moving an entry means moving its case there too. The sixth
// entry turns the page and never reaches run_calculation.
constexpr PageEntry kPage1[6] = {{287, FIN_LABEL_SMPL},    {288, FIN_LABEL_CMPD},
                                 {289, FIN_LABEL_CASH},    {290, FIN_LABEL_AMORTZN},
                                 {291, FIN_LABEL_CONVERT}, {292, FIN_LABEL_NEXT}};
// F5 has no calculation on this page; its message 0 keeps the line undrawn and makes page_loop
// ignore the key.
constexpr PageEntry kPage2[6] = {{293, FIN_LABEL_COST_PAGE}, {294, FIN_LABEL_DAYS},
                                 {790, FIN_LABEL_DEPREC},    {791, FIN_LABEL_BOND},
                                 {0, FKEY_LABEL_EMPTY},      {292, FIN_LABEL_NEXT}};

FkeyMenu page_menu(const PageEntry* entries) {
    FkeyMenu menu{};
    for (int i = 0; i < FKEY_SLOTS; ++i) {
        // Skipped slots keep the empty item from the initialiser. The code i + 1 is what page_loop
        // later compares with 1 to 6.
        if (entries[i].label != FKEY_LABEL_EMPTY) menu.items[i] = fin_key(entries[i].label, i + 1);
    }
    return menu;
}

// The page over the application's background picture: the entries are drawn without a box, so
// the picture shows around their letters.
void draw_page(int32_t title, const PageEntry* entries) {
    (void)capture_draw_picture_by_index(FIN_MENU_PICTURE, 1);
    // Drawn after the picture, which would otherwise cover the title.
    fin_draw_title(title);
    for (int i = 0; i < FKEY_SLOTS; ++i) {
        const int32_t line = FIN_FIRST_LINE + i;
        const int32_t y = TEXT_CELL_HEIGHT * (line - 1);
        if (entries[i].message == 0) continue;
        // Built by hand with its terminating 0: i = 0 gives "F1:", i = 5 gives "F6:".
        const uint8_t key[4] = {'F', static_cast<uint8_t>('1' + i), ':', 0};
        (void)text_draw(0, y, key, TEXT_TRANSPARENT, -1, disp_palette_color(COLOR_BLACK),
                        disp_palette_color(COLOR_WHITE), 1);
        // Starts at x 54, which leaves three cells of 18 pixels for the key text on the left.
        text_draw_msg(-1, entries[i].message, 54, y, TEXT_TRANSPARENT, COLOR_BLACK);
    }
}

// Compound Interest and Amortization hand over to each other without the page.
void run_chain(int which) {
    // A loop instead of nested calls, so switching back and forth does not deepen the stack. For
    // example 40 starts Amortization; if that answers 20, Compound Interest follows; an answer
    // that is neither constant ends the chain.
    while (which == FIN_CHAIN_AMORT || which == FIN_CHAIN_CMPD) {
        which = which == FIN_CHAIN_AMORT ? fin_amort_main() : fin_cmpd_main();
    }
}

// The same key means something else on each page: 3 is Cash Flow on page 1 and Depreciation on
// page 2. Keys without a case do nothing.
void run_calculation(int page, KeyCode key) {
    if (page == 1) {
        switch (key) {
            case 1:
                fin_simple_main();
                break;
            case 2:
                // The first screen runs while the argument is evaluated; run_chain then only acts
                // on its answer.
                run_chain(fin_cmpd_main());
                break;
            case 3:
                fin_cashflow_main();
                break;
            case 4:
                run_chain(fin_amort_main());
                break;
            case 5:
                fin_conversion_main();
                break;
            default:
                break;
        }
        return;
    }
    switch (key) {
        case 1:
            fin_cost_margin_main();
            break;
        case 2:
            fin_days_main();
            break;
        case 3:
            fin_depreciation_main();
            break;
        case 4:
            fin_bond_main();
            break;
        default:
            break;
    }
}

// The V-Window of the SHIFT menu: the strip beside it whitened first; a change discards the
// graph work records.
void vwindow() {
    disp_fill_content_clipped(378, 0, 383, 167, COLOR_WHITE);
    if (vwin_screen(VWIN_SCREEN_NORMAL) == 0) graph_work_reset();
}

// Serves one page for a single action. Keys that do nothing keep the loop going, while a page
// turn, a calculation, SETUP or V-Window leaves it, because each of them needs the page drawn
// afresh by fin_app_entry.
void page_loop(int& page) {
    const bool first = page == 1;
    const PageEntry* entries = first ? kPage1 : kPage2;
    const FkeyScreenKeep screen_keep;
    key_mask = 0xC7;
    const FkeyMenusKept menus_kept(0, 0);
    fkey_set_shift_menus(kShiftFamilyWord);  // SHIFT F3: the V-Window
    const FkeyMenu menu = page_menu(entries);
    fkey_register_menu(0, &menu);
    fkey_push_menu(0);
    draw_page(first ? 285 : 286, entries);
    for (;;) {
        fkey_draw_bar();
        KeyCode k = 0;
        // A nonzero answer brings no key to act on, so the bar is drawn again and the wait
        // restarts.
        if (key_wait(&k) != 0) continue;
        if (k == 6) {
            page = first ? 2 : 1;
            break;
        }
        // The range test has to come first, since k - 1 indexes entries.
        if (k >= 1 && k <= 5 && entries[k - 1].message != 0) {
            // The calculations work on the finance memory, so none may start before this succeeds.
            // On failure the page stays and waits for another key.
            if (fin_mem_init() != 0) {
                err_raise(CALC_ERR_MEMORY);
                continue;
            }
            run_calculation(page, k);
            break;
        }
        if (k == KEY_CTRL_SETUP) {
            int changed = 0;
            (void)setup_app_screen(FOLDER_FINANCE, &changed);
            break;
        }
        if (k == KEY_CTRL_VWINDOW) {
            vwindow();
            break;
        }
    }
    // Reached by every way out of the loop, so the menu pushed above does not pile up with each
    // pass of fin_app_entry.
    fkey_clear_menu_stack();
    fkey_clear_base_stack();
}

}  // namespace

// Which page appears depends on the value of page, not on which of the two functions is called;
// the caller must pass 1 here and 2 to fin_page2_loop.
void fin_page1_loop(int& page) {
    page_loop(page);
}

void fin_page2_loop(int& page) {
    page_loop(page);
}

void fin_app_entry(int mode, uint16_t option) {
    (void)mode;
    (void)option;
    graph_work_areas_take();
    system_state.complex_mode = 0;
    uint8_t& format = system_state.display_format;
    // The reference writes straight into system_state. Bit 7 is dropped first, then a format with
    // both 0x30 bits set is replaced by 0: 0x92 becomes 0x12 and stays, 0xB5 becomes 0x35 and then
    // 0.
    format = static_cast<uint8_t>(format & 0x7F);
    if ((format & 0x30) == 0x30) format = 0;
    (void)item_matrix_delete(FIN_DEPR_MATRIX);
    int page = 1;
    for (;;) {
        // The status bar is set up again on every pass, since the screen run from the page may
        // have left its own state there.
        status_clear_text(1);
        status_set_indicators(kIndicators);
        status_dirty = 1;
        // The page is a full-colour screen from its first key wait.
        status_display_mode = STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR;
        if (page == 2) {
            fin_page2_loop(page);
        } else {
            // Anything other than 2 counts as page 1, so page_loop sees only 1 or 2.
            page = 1;
            fin_page1_loop(page);
        }
    }
}
