// The Distribution application's entry and list screen (see distapp_app.h).
#include "apps/distapp/distapp_app.h"

#include <algorithm>

#include "apps/distapp/distapp_form.h"
#include "apps/distapp/distapp_pictures.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "engines/graph/screen/graph_screen.h"
#include "storage/app_folders.h"
#include "sysui/color_popup.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/setup_screen.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// Shows an endless list of distributions, three at a time, and opens the form of the chosen one. A
// single settings record is filled once and then handed to the drawing, the forms and the colour
// choice, so a change made in one is seen by the next. Each pass of the loop sets up the screen
// state, redraws the list, waits for one key and acts on it. The selection and the top entry are
// counted from 1, while the entry table is indexed from 0.
enum : int32_t { MSG_SELECT_DISTRIBUTION = 3257 };
// OPTN, VARS, PRGM, CLIP, the SHIFT and ALPHA menus and CATALOG off.
constexpr KeyMask kListMask = 0xF7;
// The value 2 in the scrolling and arrow tests below stands for kShown - 1, so a change here has
// to be carried there too.
constexpr int kShown = 3;           // entries on the screen
constexpr int32_t kEntryRows = 48;  // two text lines an entry
constexpr int32_t kArrowX = 371;
constexpr int32_t kIconX = 298;

// The order here is the screen order and not the type order: binomial stands first although the
// normal distribution is type 1. Code holding a type has to search for it, and only a list
// position may index the table.
constexpr DistMenuEntry kEntries[DISTAPP_TYPES] = {
    {DIST_BINOMIAL, 3266, 3267, 3278, distapp_form_binomial},
    {DIST_NORMAL, 3258, 3259, 3274, distapp_form_normal},
    {DIST_POISSON, 3268, 3269, 3279, distapp_form_poisson},
    {DIST_GEOMETRIC, 3270, 3271, 3280, distapp_form_geometric},
    {DIST_HYPERGEOMETRIC, 3272, 3273, 3281, distapp_form_hypergeo},
    {DIST_STUDENT_T, 3260, 3261, 3275, distapp_form_student_t},
    {DIST_CHI_SQUARE, 3262, 3263, 3276, distapp_form_chi_square},
    {DIST_F, 3264, 3265, 3277, distapp_form_f},
};

// A small arrow of eleven pixels' width pointing up (or down) with its point at row y.
void scroll_arrow(int32_t y, bool up) {
    // Row i is 2i + 1 pixels wide and centred on kArrowX + 5: one pixel at the point, eleven (371
    // to 381) at the base.
    for (int32_t i = 0; i < 6; ++i) {
        const int32_t row = up ? y + i : y - i;
        disp_line_solid(kArrowX + 5 - i, row, kArrowX + 5 + i, row, COLOR_BLACK);
    }
}

}  // namespace

int distapp_menu_entry(int mode, int number, DistMenuEntry& out) {
    if (mode == 0) {
        if (number >= 0 && number < DISTAPP_TYPES) out = kEntries[number];
    } else {
        // Types differ from positions, so the row is found by search; with no match out stays as
        // the caller set it.
        for (const DistMenuEntry& e : kEntries) {
            if (e.type == number) out = e;
        }
    }
    return DISTAPP_TYPES;
}

void distapp_list_draw(const DistAppSettings& settings, int sel, int top) {
    disp_fill_content(COLOR_WHITE);
    text_draw_msg(-1, MSG_SELECT_DISTRIBUTION, 0, 0, 0, COLOR_BLUE);
    // The second condition ends the loop at the table's last row when fewer than three entries
    // follow top.
    for (int i = 0; i < kShown && top - 1 + i < DISTAPP_TYPES; ++i) {
        const DistMenuEntry& e = kEntries[top - 1 + i];
        const int colour = distapp_colour_get(settings, e.type);
        text_draw_msg(-1, e.first_line, 0, kEntryRows * i + 24, TEXT_TRANSPARENT, colour);
        text_draw_msg(-1, e.second_line, 0, kEntryRows * i + 48, TEXT_TRANSPARENT, colour);
        distapp_icon_draw(e.type, colour, kIconX, kEntryRows * i + 24);
    }
    if (top != 1) scroll_arrow(26, true);
    // The last visible entry is top + 2, so with top at 6 entry 8 is on screen and the lower arrow
    // goes.
    if (top + 2 < DISTAPP_TYPES) scroll_arrow(165, false);
    // The selected entry's band: white and the entry's colour change places, magenta turns
    // white.
    const DistMenuEntry& chosen = kEntries[sel - 1];
    const uint8_t colour = distapp_colour_get(settings, chosen.type);
    // With sel 3 and top 2 the band starts at row 72 and ends at row 119. It is recoloured after
    // the text and icon are drawn, since it works on the pixels already there.
    const int32_t first = (sel - top) * kEntryRows + 24;
    const uint8_t from[3] = {COLOR_WHITE, colour, COLOR_MAGENTA};
    const uint8_t to[3] = {colour, COLOR_WHITE, COLOR_WHITE};
    disp_recolor_area(first + kEntryRows - 1, first, 0, DISP_WIDTH - 1, from, to, 3);
}

void distapp_main_loop() {
    DistAppSettings settings{};
    // Defaults go in first, so any field that the load leaves alone still has a value.
    distapp_settings_defaults(settings);
    distapp_settings_load(settings);
    (void)distapp_lists_check(settings);  // without room the record alone serves
    key_mask = kListMask;
    fkey_clear_base_stack();
    fkey_clear_menu_stack();
    FkeyMenu empty{};
    for (auto& item : empty.items) item = {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0};
    fkey_register_menu(0, &empty);
    fkey_push_base_menu(0);
    int sel = 1;
    int top = 1;
    for (;;) {
        // Mask, menu and graph flag are set on every pass, so the list gets its own state back
        // after a form or another screen has run.
        key_mask = kListMask;
        fkey_register_menu(0, &empty);
        settings.graph_shown = 0;
        status_clear_text(1);
        fkey_draw_bar();
        distapp_list_draw(settings, sel, top);
        KeyCode k = 0;
        if (key_wait(&k) != 0) continue;  // character keys do nothing here
        switch (k) {
            case KEY_CTRL_EXE: {
                const DistMenuEntry& e = kEntries[sel - 1];
                if (e.form == nullptr) break;
                disp_fill_content(COLOR_WHITE);
                // QUIT from a form puts the list back at its first entry; after any other ending
                // key the selection stays.
                if (e.form(settings) == KEY_CTRL_QUIT) sel = top = 1;
                break;
            }
            case KEY_CTRL_UP:
                if (sel == 1) {
                    sel = DISTAPP_TYPES;
                    // Wrapping upwards selects entry 8 with top at 6, which keeps top <= sel <=
                    // top + 2.
                    top = std::max(1, DISTAPP_TYPES - 2);
                } else {
                    --sel;
                    top = std::min(top, sel);
                }
                break;
            case KEY_CTRL_DOWN:
                if (sel == DISTAPP_TYPES) {
                    sel = top = 1;
                } else {
                    ++sel;
                    // From sel 3 with top 1, one step down gives sel 4 and top 2.
                    if (sel > top + 2) ++top;
                }
                break;
            case KEY_CTRL_QUIT:
                sel = top = 1;
                break;
            case KEY_CTRL_SETUP: {
                int changed = 0;
                (void)setup_app_screen(FOLDER_DIST, &changed);
                break;
            }
            case KEY_CTRL_FORMAT: {
                const int type = kEntries[sel - 1].type;
                // The popup starts from the current colour, and what it leaves in the variable is
                // stored without looking at its answer.
                uint8_t colour = distapp_colour_get(settings, type);
                (void)popup_choose_color(0, &colour, COLOR_LIST_8, 0, 1);
                (void)distapp_colour_set(colour, settings, type);
                break;
            }
            default:
                break;
        }
    }
}

void distapp_app_entry(int mode, uint16_t sub_mode) {
    (void)mode;
    (void)sub_mode;
    // The graph engine's work areas are the application's while it runs.
    graph_work_areas_take();
    distapp_main_loop();
}
