// The 3D graph's SETUP screen, opened by the SETUP key from every screen of the add-in: eight
// settings, seven lines at a time, each changed with the function keys that its line offers
// (input mode, fraction form, plot colour, angle unit, Axes, Box, Label, display format). The
// caller learns whether anything changed and then discards its rendered picture. Calculator
// thread only.
#pragma once

#include <cstdint>

// 1 when a setting changed, 0 when nothing changed or the SETUP item cannot be made (the memory
// error box shown). The screen leaves the display as it is; the caller redraws.
int graph3d_setup_screen();
// Applies one function-key code (1..29) of the rows; *changed becomes 1 when a setting changed
// (Fix, Sci, Norm and Eng always report a change).
void graph3d_setup_apply(int code, int* changed);
// Draws the seven lines from the top row, the cursor row highlighted.
void graph3d_setup_draw(int top, int cursor);

// The function-key codes of the rows.
enum Graph3dSetupCode : int {
    G3D_SET_DEG = 1,
    G3D_SET_RAD = 2,
    G3D_SET_GRA = 3,
    G3D_SET_AXES_ON = 7,
    G3D_SET_AXES_OFF = 9,
    G3D_SET_LABEL_ON = 10,
    G3D_SET_LABEL_OFF = 11,
    G3D_SET_COLOUR = 19,
    G3D_SET_FIX = 20,
    G3D_SET_SCI = 21,
    G3D_SET_NORM = 22,
    G3D_SET_ENG = 23,
    G3D_SET_MATH = 24,
    G3D_SET_LINEAR = 25,
    G3D_SET_IMPROPER = 26,
    G3D_SET_MIXED = 27,
    G3D_SET_BOX_ON = 28,
    G3D_SET_BOX_OFF = 29,
};
