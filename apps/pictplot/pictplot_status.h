// Zurevoz Azod's mode icon in the status bar and its information popup
// ("Finish plotting", "Too many plots"). Other screens of the system call both as well.
// Calculator thread only.
#pragma once

#include <cstdint>

// Icons of pictplot_status_icon.
enum PictStatusIcon : int {
    PICT_ICON_PLOT = 0,  // Plot mode
    PICT_ICON_EDIT = 1,  // Edit mode
    PICT_ICON_LIST = 2,  // the List screen (any other value too)
};
constexpr int PICT_ICON_WIDTH = 36;
constexpr int PICT_ICON_HEIGHT = 22;

// Kinds of pictplot_info_popup.
enum PictInfoKind : int {
    PICT_INFO_FINISH = 0,    // "Finish plotting" (any value but 1)
    PICT_INFO_TOO_MANY = 1,  // " Too many plots"
};

// Puts the icon of mode into the first user-icon slot of the status bar, right-aligned one
// pixel from the right edge (x 347); the bar draws it at its next redraw.
void pictplot_status_icon(int mode);
// The 4-bit picture of an icon (PICT_ICON_WIDTH / 2 bytes a row, code 15 transparent).
const uint8_t* pictplot_status_icon_picture(int mode);
// A popup of four lines with the kind's three message lines and "   Press:[EXIT]  ", closed on
// EXIT or QUIT (every other key is ignored). Answers what closing the popup answers.
int pictplot_info_popup(int kind);
