// The viewer's dispatcher, its range table, the status reset, the group tests and the painter
// that walks a table of rows (see msgview.h and msgview_rows.h).
#include <array>

#include "base/display.h"
#include "devtools/msgview/msgview.h"
#include "devtools/msgview/msgview_rows.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

// Number given to the latest msgchk_show_message call. It serves both the test for a repeated
// number and the group rule of the painters.
int32_t msgchk_last_shown = 0;

// Bounds are inclusive and no two ranges overlap. Numbers 2401..3130 belong to none, so asking for
// one leaves a cleared screen and a result of 0.
const MsgRange msgchk_range_table[MSGCHK_RANGE_COUNT] = {
    {0, 200, msgchk_paint_msgs_0_200},         {201, 401, msgchk_paint_msgs_201_401},
    {402, 600, msgchk_paint_msgs_402_600},     {601, 804, msgchk_paint_msgs_601_804},
    {805, 999, msgchk_paint_msgs_805_999},     {1000, 1202, msgchk_paint_msgs_1000_1202},
    {1203, 1400, msgchk_paint_msgs_1203_1400}, {1401, 1592, msgchk_paint_msgs_1401_1592},
    {1593, 1800, msgchk_paint_msgs_1593_1800}, {1801, 2004, msgchk_paint_msgs_1801_2004},
    {2005, 2198, msgchk_paint_msgs_2005_2198}, {2199, 2400, msgchk_paint_msgs_2199_2400},
    {3131, 3149, msgchk_paint_3131_3149},
};

namespace {

// The function-key menus a rebuilt screen starts with: an empty menu 0, a level on menu 2 and
// menu 1 on the base stack, so the bar of a rebuilt screen starts empty.
constexpr FkeyMenu kEmptyMenu{};
constexpr int32_t kLevelMenu = 2;
constexpr int32_t kBaseMenu = 1;

void empty_function_keys() {
    fkey_reset_menus();
    fkey_register_menu(0, &kEmptyMenu);
    fkey_open_level(kLevelMenu);
    fkey_push_base_menu(kBaseMenu);
}

constexpr uint8_t kStars[] = "***************";

}  // namespace

void msgchk_reset_status_bar() {
    (void)status_area_state(0, nullptr, nullptr);
    for (StatusUserIcon& icon : status_user_icons) icon = StatusUserIcon{};
    (void)status_flags_op(STATUS_FLAGS_DEFAULT, nullptr, nullptr, 3);
    status_dirty = 1;
}

// Besides testing the inclusive bounds, this resets the status bar on every call, whatever the
// answer. The list, pair and triple tests do the same.
int msgchk_in_span(int32_t first, int32_t last, int32_t n) {
    msgchk_reset_status_bar();
    return first <= n && n <= last ? 1 : 0;
}

int msgchk_in_range(const int32_t* bounds, int32_t n) {
    return msgchk_in_span(bounds[0], bounds[1], n);
}

int msgchk_in_list(int32_t n, int32_t count, const int32_t* numbers) {
    msgchk_reset_status_bar();
    for (int32_t i = 0; i < count; ++i) {
        if (numbers[i] == n) return 1;
    }
    return 0;
}

int msgchk_in_pair(int32_t a, int32_t b, int32_t n) {
    const std::array<int32_t, 2> numbers = {a, b};
    return msgchk_in_list(n, 2, numbers.data());
}

int msgchk_in_triple(int32_t a, int32_t b, int32_t c, int32_t n) {
    const std::array<int32_t, 3> numbers = {a, b, c};
    return msgchk_in_list(n, 3, numbers.data());
}

int32_t msgchk_show_message(int32_t n, const MsgViewApps& apps) {
    empty_function_keys();
    msgchk_reset_status_bar();
    int32_t result = 0;
    // Asking for the number already shown neither clears nor paints, and the result stays 0.
    if (n != msgchk_last_shown) {
        disp_vram_fill(0, RGB565_WHITE);
        // The loop does not stop at a match; since the ranges are disjoint, at most one painter
        // runs.
        for (const MsgRange& range : msgchk_range_table) {
            if (range.first <= n && n <= range.last) {
                result = range.painter(n, msgchk_last_shown, apps);
            }
        }
    }
    // Stored only after painting, because the painter needs the old number as its previous one.
    // The status bar and menus are then reset so that nothing a screen set there remains.
    msgchk_last_shown = n;
    msgchk_reset_status_bar();
    fkey_reset_menus();
    return result;
}

int32_t msgchk_paint_rows(const MsgRow* rows, int32_t count, int32_t n, int32_t previous,
                          const MsgViewApps& apps) {
    for (int32_t i = 0; i < count; ++i) {
        const MsgRow& row = rows[i];
        if (n < row.first || n > row.last) continue;
        // Moving within a group draws nothing and returns 0. Going from 894 to 895 finds 894
        // inside 894..896 and stops here, while coming from 893 draws the group. MSG_EACH rows
        // skip this test and are drawn each time.
        if (row.rule == MSG_GROUP && msgchk_in_span(row.first, row.last, previous) == 1) {
            return 0;
        }
        const MsgCall call{n, previous, row.first, row.last, &apps};
        return row.draw(call, row.args);
    }
    // Reached only when no row holds the number, which includes an empty table with a count of 0.
    msgw_stars();
    return 1;
}

// Holds the finished screen until key_wait_ex returns; the key itself is dropped.
void msgw_key() {
    KeyCode key = 0;
    (void)key_wait_ex(&key, 0, nullptr, 0, 0);
}

void msgw_stars() {
    text_locate(0, 0);
    text_print_padded(kStars, TEXT_COLUMNS, COLOR_RED);
    msgw_key();
}
