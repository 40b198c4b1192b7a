// The 3D graph's template selection screen.
#include "apps/graph3d/screens/graph3d_chooser.h"

#include <algorithm>

#include "apps/graph3d/model/graph3d_messages.h"
#include "apps/graph3d/model/graph3d_template_kinds.h"
#include "apps/graph3d/screens/graph3d_labels.h"
#include "apps/graph3d/screens/graph3d_list.h"
#include "apps/graph3d/screens/graph3d_setup_screen.h"
#include "apps/graph3d/screens/graph3d_shape_pictures.h"
#include "apps/graph3d/screens/graph3d_template_edit.h"
#include "apps/graph3d/screens/graph3d_vwin_screen.h"
#include "base/display.h"
#include "base/key_queue.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/text.h"

namespace {

// Runs a modal list of five items, three visible at a time, and turns the user's choice into a
// number. graph3d_template_select holds the chosen item and the first visible one, repaints
// through graph3d_template_select_draw on each pass of its key loop and leaves with an item, a
// graph type or -1. An answer 1..5 can go on to graph3d_template_editor, while
// graph3d_template_category works the other way, from a template kind to the item to highlight.
constexpr int kItems = 5;
constexpr int kWindow = 3;
constexpr KeyMask kScreenMask = 0xE7;
constexpr int32_t kPictureX = 298;
constexpr int32_t kArrowX = 372;
constexpr int32_t kNameX = 3;

// Indexed by item - 1, so the order must match the numbers used by the switch in
// graph3d_template_editor.
constexpr Graph3dMessageId kNames[kItems] = {G3D_MSG_LINE, G3D_MSG_PLANE, G3D_MSG_SPHERE,
                                             G3D_MSG_CYLINDER, G3D_MSG_CONE};

// fkey_register_menu is handed the addresses of these, so they must outlive register_menus.
FkeyMenu menus[2] = {};

void register_menus() {
    menus[0] = FkeyMenu{};
    menus[1] = FkeyMenu{};
    menus[0].items[0] = {g3d_user(G3D_LABEL_TEMPLATE), FKEY_KIND_CONTROL, G3D_CMD_TEMPLATE};
    menus[0].items[1] = {g3d_user(G3D_LABEL_Z), FKEY_KIND_CONTROL, G3D_CMD_TYPE_Z};
    menus[0].items[2] = {g3d_user(G3D_LABEL_PARAM), FKEY_KIND_CONTROL, G3D_CMD_TYPE_PARAM};
    // The 1 is the id under which menus[1] is registered below.
    menus[0].items[3] = {g3d_user(G3D_LABEL_ROTATE), FKEY_KIND_OPEN_MENU, 1};
    menus[1].items[0] = {g3d_user(G3D_LABEL_ROT_X), FKEY_KIND_CONTROL, G3D_CMD_TYPE_ROT_X};
    menus[1].items[1] = {g3d_user(G3D_LABEL_ROT_Y), FKEY_KIND_CONTROL, G3D_CMD_TYPE_ROT_Y};
    fkey_register_menu(0, &menus[0]);
    fkey_register_menu(1, &menus[1]);
}

}  // namespace

void graph3d_template_select_draw(int first, int row) {
    disp_fill_content(COLOR_WHITE);
    graph3d_print_msg_top(G3D_MSG_SELECT_TEMPLATE);
    for (int k = 1; k <= kWindow; ++k) {
        // With first 3 the rows show items 3, 4 and 5; a first outside 1..3 would index beyond
        // kNames.
        const int item = first + k - 1;
        MessageText name{};
        graph3d_msg_text(&name, kNames[item - 1]);
        msg_select_codepage(name.code_page);
        (void)text_draw_msg_record(&name, kNameX, 48 * k - 20);
        // Back to code page 0 before the arrows and later text are drawn.
        msg_select_codepage(0);
        graph3d_template_picture_draw(kPictureX, 48 * k - 24, item);
    }
    static constexpr uint8_t kUp[] = {0xE6, 0x92, 0};
    static constexpr uint8_t kDown[] = {0xE6, 0x93, 0};
    if (first > 1) (void)text_draw_at(kArrowX, kUp, COLOR_MAGENTA, 48 - 24, 0);
    if (first < kItems - kWindow + 1)
        (void)text_draw_at(kArrowX, kDown, COLOR_MAGENTA, 48 * 3 - 24, 0);
    // Each colour is paired with its partner in both directions, so the picture in the highlighted
    // row is inverted along with the name.
    const uint8_t from[8] = {COLOR_BLACK, COLOR_WHITE,  COLOR_BLUE,  COLOR_CYAN,
                             COLOR_RED,   COLOR_YELLOW, COLOR_GREEN, COLOR_MAGENTA};
    const uint8_t to[8] = {COLOR_WHITE,  COLOR_BLACK, COLOR_CYAN,    COLOR_BLUE,
                           COLOR_YELLOW, COLOR_RED,   COLOR_MAGENTA, COLOR_GREEN};
    // Row 1 covers y 24..67 and row 2 y 72..115.
    disp_recolor_area(48 * row + 19, 48 * row - 24, 0, DISP_WIDTH - 1, from, to, 8);
}

int graph3d_template_select(int start) {
    const FkeyScreenKeep screen_keep;
    key_mask = kScreenMask;
    // Must come before register_menus, which replaces menus 0 and 1.
    const FkeyMenusKept menus_kept(0, 1);
    register_menus();
    fkey_open_level(0);
    int item = start >= 2 && start <= kItems ? start : 1;
    // Start 5 gives first 3, which puts the highlight on row 3; start 2 gives first 2 and row 1.
    int first = std::min(item, kItems - kWindow + 1);
    int answer = -1;
    for (;;) {
        graph3d_template_select_draw(first, item - first + 1);
        fkey_draw_bar();
        KeyCode k = 0;
        if (key_wait(&k) != 0) continue;
        if (k == KEY_CTRL_UP) {
            if (item == 1) {
                item = kItems;
                first = kItems - kWindow + 1;
            } else {
                --item;
                // The window moves only when the highlight would leave it.
                if (item < first) first = item;
            }
        } else if (k == KEY_CTRL_DOWN) {
            if (item == kItems) {
                item = 1;
                first = 1;
            } else {
                ++item;
                // From item 3 with first 1, item becomes 4, which is past row 3, so first becomes
                // 2.
                if (item > first + kWindow - 1) ++first;
            }
        } else if (k == KEY_CTRL_EXE || k == KEY_CTRL_GRAPH_TABLE) {
            answer = item;
            break;
        } else if (k == KEY_CTRL_EXIT || k == KEY_CTRL_QUIT) {
            break;
        } else if (k == G3D_CMD_TYPE_Z || k == G3D_CMD_TYPE_PARAM || k == G3D_CMD_TYPE_ROT_X ||
                   k == G3D_CMD_TYPE_ROT_Y) {
            // The types continue after the five items, so one number tells a template from a type.
            answer = k == G3D_CMD_TYPE_Z       ? 6
                     : k == G3D_CMD_TYPE_PARAM ? 7
                     : k == G3D_CMD_TYPE_ROT_X ? 8
                                               : 9;
            break;
        } else if (k == KEY_CTRL_VWINDOW || k == G3D_CMD_VWIN) {
            if (graph3d_vwin_command() != 0) graph3d_render_discard();
        } else if (k == KEY_CTRL_SETUP) {
            if (graph3d_setup_screen() != 0) graph3d_render_discard();
        }
    }
    // Balances fkey_open_level(0); the loop is left by break alone, so no exit skips it.
    fkey_close_level();
    return answer;
}

int graph3d_template_category(int kind) {
    // The chooser's items are the shapes but for the surfaces of revolution.
    const Graph3dShape shape = graph3d_template_shape(kind);
    // The other shape values pass through as item numbers, so their numbering must follow the
    // list.
    return shape == G3D_SHAPE_REVOLUTION ? 0 : shape;
}

int32_t graph3d_template_editor(Graph3dRecord& record, int item) {
    switch (item) {
        case 1:
        case 2:
        case 3:
            return graph3d_template_edit(record, item);
        case 4:
            return graph3d_template_cylinder(record);
        case 5:
            return graph3d_template_cone(record);
        default:
            return KEY_CTRL_EXIT;
    }
}
