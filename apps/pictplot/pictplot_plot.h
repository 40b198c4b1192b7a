// Plot mode of Zurevoz Azod: a pointer over the picture in steps of three
// pixels; EXE adds a point there with the next time and the plot colour (and on a frame series
// shows the next frame); UNDO takes the last point back and gives it again. Calculator thread
// only.
#pragma once

#include "apps/pictplot/pictplot_state.h"

// Command codes of the application's menus.
enum PictCommand : int32_t {
    PICT_CMD_AUTO = 10001,
    PICT_CMD_BOTTOM = 10002,
    PICT_CMD_CUTOUT = 10003,
    PICT_CMD_DEFG = 10004,
    PICT_CMD_DELETE = 10005,
    PICT_CMD_DEL_ALL = 10006,
    PICT_CMD_DEL_BOTTOM = 10007,
    PICT_CMD_EDIT = 10009,
    PICT_CMD_STORE_EXE = 10010,
    PICT_CMD_OPEN_FILE = 10017,
    PICT_CMD_FADE = 10011,
    PICT_CMD_LIST = 10013,
    PICT_CMD_MANUAL = 10014,
    PICT_CMD_MODIFY = 10015,
    PICT_CMD_PAN = 10018,
    PICT_CMD_PLINK = 10021,
    PICT_CMD_PLOT = 10022,
    PICT_CMD_RECALL = 10023,
    PICT_CMD_SET = 10025,
    PICT_CMD_STORE = 10027,
    PICT_CMD_PICT_MEMORY = 10028,
    PICT_CMD_SAVE = 10029,
    PICT_CMD_SAVE_AS = 10030,
    PICT_CMD_SWITCH = 10031,
    PICT_CMD_TOP = 10034,
    PICT_CMD_TX = 10035,
    PICT_CMD_TY = 10036,
    PICT_CMD_UNDO = 10037,
    PICT_CMD_AXIS_X = 10038,
    PICT_CMD_AXIS_Y = 10040,
    PICT_CMD_SAVE_PICTURE = 10042,
    PICT_KEY_TICK = 10043,  // the virtual key of the blink and playback timers
};

// Results of the Plot and Edit modes.
constexpr int PICT_RESULT_EXIT = -2;
constexpr int PICT_RESULT_QUIT = -1;

// Runs Plot mode: -2 (EXIT), -1 (QUIT), 10009 (EDIT chosen) or 4 (a list could not be made; a
// point without room only shows the Memory ERROR box).
int pictplot_plot_mode(PictPlotState& state);
