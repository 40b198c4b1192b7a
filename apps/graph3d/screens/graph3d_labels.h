// What the 3D graph's screens share for drawing: its function-key label pictures (installed as
// user labels before a menu that shows them), the titles, the copy of a frame onto the display,
// the type icon of the graph list, the mode titles of the graph screen, and the message of the
// add-in printed at the text cursor. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/graph3d/model/graph3d_messages.h"

// User-label slots of the label sets.
enum Graph3dUserLabel : int16_t {
    G3D_LABEL_GMEM = 2,  // list: "3D-GMEM"
    G3D_LABEL_BOX = 3,   // SETUP: "Box"
    G3D_LABEL_Z = 11,
    G3D_LABEL_PARAM = 12,
    G3D_LABEL_TEMPLATE = 13,
    G3D_LABEL_ROTATE = 14,
    G3D_LABEL_ROT_X = 15,
    G3D_LABEL_ROT_Y = 16,
    G3D_LABEL_X = 17,
    G3D_LABEL_Y = 18,
    G3D_LABEL_S = 19,
    G3D_LABEL_T = 20,
    // The graph screen's set.
    G3D_LABEL_ZCAL = 4,
    G3D_LABEL_CROSS = 5,
    G3D_LABEL_VIEW_X = 6,
    G3D_LABEL_VIEW_Y = 7,
    G3D_LABEL_VIEW_Z = 8,
    G3D_LABEL_ROTATE_VIEW = 9,
    G3D_LABEL_L_TO_R = 10,
    G3D_LABEL_R_TO_L = 11,
    G3D_LABEL_T_TO_B = 12,
    G3D_LABEL_B_TO_T = 13,
    G3D_LABEL_UP = 14,
    G3D_LABEL_DOWN = 15,
    G3D_LABEL_NEXT = 16,
    G3D_LABEL_BACK = 17,
    G3D_LABEL_INTSECT = 18,
    G3D_LABEL_RELATION = 19,
    G3D_LABEL_PICT_1_20 = 20,
    // The V-Window screen's.
    G3D_LABEL_VMEM = 1,
};

// A label code of a menu item for user label n.
constexpr int16_t g3d_user(int16_t n) {
    return static_cast<int16_t>(-n);
}

// The label sets: the list and type chooser, the template editors, the graph screen, the
// V-Window screen and the SETUP screen's Box.
void graph3d_list_labels();
void graph3d_template_labels();
void graph3d_view_labels();
void graph3d_vwin_labels();
void graph3d_setup_labels();

// Prints the add-in's title "3D Graph" at the top left of the text grid, the text cursor left
// behind it.
void graph3d_list_title();
// Message n printed at text column 1, line 1 in blue, the text cursor behind it.
void graph3d_print_msg_top(Graph3dMessageId n);
// A popup of the given size (its rectangle and frame, POPUP_X1..POPUP_X2) with the messages
// (the add-in's or the system's) on its lines 1..count, column 1: whether a level was free for
// it (then popup_close closes it).
int graph3d_popup_open(int32_t size, const Graph3dMessageId* lines, int count);
// A frame of 384 x 192 pixels into the display's content area (nothing for null).
void graph3d_screen_restore(const uint8_t* saved);
// Blanks the text line from the cursor up to column min(cursor + 3, 21), then draws the type
// icon of the pen style key (1, 2, 3, 5, 8 or 18; another key the icon of 2) at (x - 18, y + 3)
// in the palette colour.
void graph3d_type_icon_draw(int key, int32_t x, int32_t y, int colour);
// The title of a graph screen mode (codes 30224 Plot, 30230 Text, 32101 TRACE, 32159 INTSECT,
// 32160 RELATION) right-aligned to x 379 over the picture: 1, or 0 for a code without a title.
int graph3d_draw_mode_title(int32_t code);
