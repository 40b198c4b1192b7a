// Keys shared by the modes of the graph screen.
#include "apps/graph3d/screens/graph3d_mode_keys.h"

#include <algorithm>

#include "apps/graph3d/model/graph3d_view_state.h"
#include "apps/graph3d/screens/graph3d_labels.h"
#include "apps/graph3d/screens/graph3d_picture_store.h"
#include "apps/graph3d/screens/graph3d_setup_screen.h"
#include "apps/graph3d/screens/graph3d_view.h"
#include "apps/graph3d/screens/graph3d_vwin_screen.h"
#include "base/key_codes.h"
#include "sysui/fkey_menu.h"

// Holds the key handling that the graph screen's modes have in common: which keys leave the menu
// up, menu changes, arrow keys as rotation commands, zoom steps, settings and storing the picture.
// It has no state of its own and works on the function-key levels and the shared view. The menu
// functions return to the root of the level before they replace or push a menu, so menus do not
// pile up.
bool graph3d_mode_keeps_menu(KeyCode k) {
    return k == 0 || k == KEY_CTRL_SHIFT || (k >= KEY_CTRL_F1 && k <= KEY_CTRL_F6) ||
           (k >= G3D_CMD_ORIGINAL && k <= G3D_CMD_VIEW_Z);
}

void graph3d_mode_base_menu(int id) {
    fkey_back_to_level_root();
    fkey_replace_base_menu(id);
}

void graph3d_mode_store_picture(KeyCode key, const uint8_t* picture) {
    if (key == KEY_CMD_PICTURE_STORE_MEMORY) {
        (void)graph3d_ask_picture(picture);
    } else {
        (void)graph3d_picture_file_name(picture);
    }
    // The dialogs draw over the display, so picture must stay valid until they return.
    graph3d_screen_restore(picture);
}

bool graph3d_mode_settings_changed(KeyCode key) {
    const int changed = key == KEY_CTRL_SETUP ? graph3d_setup_screen() : graph3d_vwin_command();
    if (changed != 0) graph3d_render_discard();
    return changed != 0;
}

int32_t graph3d_arrow_rotation(KeyCode key) {
    switch (key) {
        case KEY_CTRL_UP:
            return G3D_CMD_B_TO_T;
        case KEY_CTRL_DOWN:
            return G3D_CMD_T_TO_B;
        case KEY_CTRL_LEFT:
            return G3D_CMD_R_TO_L;
        case KEY_CTRL_RIGHT:
            return G3D_CMD_L_TO_R;
        default:
            return 0;
    }
}

void graph3d_mode_shift(bool shift_on, int base) {
    if (!shift_on) {
        fkey_back_to_level_root();
        return;
    }
    graph3d_mode_base_menu(base);
    fkey_push_menu(G3D_VIEW_MENU_SHIFT);
}

void graph3d_mode_after_picture(bool optn, int base) {
    // In the OPTN case the level is closed and a new one opened on base.
    if (optn) {
        fkey_close_level();
        fkey_open_level(base);
    }
    graph3d_mode_base_menu(base);
}

bool graph3d_zoom_step(KeyCode command) {
    const int32_t before = graph3d_view.zoom;
    // Zooming in lowers the value. At G3D_ZOOM_MIN it stays put and the answer is false, so the
    // caller can skip drawing again.
    graph3d_view.zoom =
        std::clamp(before + (command == G3D_CMD_ZOOM_IN ? -1 : 1), G3D_ZOOM_MIN, G3D_ZOOM_MAX);
    return graph3d_view.zoom != before;
}

void graph3d_open_command_menu(KeyCode command) {
    fkey_back_to_level_root();
    fkey_push_menu(command == G3D_CMD_ZOOM     ? G3D_VIEW_MENU_ZOOM
                   : command == G3D_CMD_SKETCH ? G3D_VIEW_MENU_SKETCH
                                               : G3D_VIEW_MENU_GSOLVE);
}
