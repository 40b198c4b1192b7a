// Every code from 30000 on that a key wait hands a screen, one name each: the control codes of
// the keys (the keys' own codes, their SHIFT and ALPHA codes, and the codes the key wait injects)
// and the command codes of the function-key menus (SHIFT's graph menus from 30200, OPTN's from
// 31000, the 3D graph's from 32101). Codes below 30000 are character codes. A screen names the code
// it reacts to from here and never declares one of its own; what a code means on a screen is said
// where it is handled. The ctest "key_codes" (tools/keycodecheck.cpp) fails on a product file that
// declares one.
#pragma once

#include <cstdint>

enum KeyControlCode : int32_t {
    KEY_CTRL_FIRST = 30000,  // codes from here on are no characters
    KEY_CTRL_XTT = 30001,
    KEY_CTRL_EXIT = 30002,
    KEY_CTRL_MENU = 30003,
    KEY_CTRL_EXE = 30004,
    KEY_CTRL_STATE_CHANGE = 30005,  // the SHIFT/ALPHA state changed: cursor shapes follow it
    KEY_CTRL_SHIFT = 30006,
    KEY_CTRL_ALPHA = 30007,
    KEY_CTRL_OPTN = 30008,
    KEY_CTRL_F1 = 30009,
    KEY_CTRL_F2 = 30010,
    KEY_CTRL_F3 = 30011,
    KEY_CTRL_F4 = 30012,
    KEY_CTRL_F5 = 30013,
    KEY_CTRL_F6 = 30014,
    KEY_CTRL_AC = 30015,
    KEY_CTRL_VARS = 30016,
    KEY_CTRL_UNPLACED_44 = 30017,  // key index 44, which has no position on the keyboard
    KEY_CTRL_UP = 30018,
    KEY_CTRL_UNPLACED_46 = 30019,  // key index 46, no position
    KEY_CTRL_LEFT = 30020,
    KEY_CTRL_RIGHT = 30021,
    KEY_CTRL_UNPLACED_49 = 30022,  // key index 49, no position
    KEY_CTRL_DOWN = 30023,
    KEY_CTRL_UNPLACED_51 = 30024,  // key index 51, no position
    KEY_CTRL_DEL = 30025,
    KEY_CTRL_SHIFT_FD = 30026,  // SHIFT + F<>D: mixed and improper fractions
    KEY_CTRL_PRGM = 30028,
    KEY_CTRL_QUIT = 30029,     // SHIFT + EXIT
    KEY_CTRL_VWINDOW = 30030,  // V-Window of the SHIFT menus
    KEY_CTRL_INS = 30033,      // SHIFT + DEL
    KEY_CTRL_COPY = 30035,     // COPY of the CLIP menu; the menu command also clears the state byte
    KEY_CTRL_PASTE = 30036,    // SHIFT + 9
    KEY_CTRL_SETUP = 30037,    // SHIFT + MENU
    KEY_CTRL_GRAPH_TABLE = 30039,  // G<>T: between a graph and its table or text
    KEY_CTRL_SELECTING = 30040,    // during a selection: only the cursor shape is refreshed
    KEY_CTRL_CLIP_UP = 30041,      // the cursor keys in the CLIP selection state
    KEY_CTRL_CLIP_LEFT = 30042,
    KEY_CTRL_CLIP_RIGHT = 30043,
    KEY_CTRL_CLIP_DOWN = 30044,
    KEY_CTRL_UNDO = 30045,  // ALPHA + DEL
    KEY_CTRL_FD = 30046,    // F<>D
    KEY_CTRL_ALPHA_EXE = 30047,
    KEY_CTRL_CLIP = 30050,
    KEY_CTRL_CUT = 30051,  // CUT of the CLIP menu
    KEY_CTRL_SHIFT_UP = 30052,
    KEY_CTRL_SHIFT_DOWN = 30053,
    KEY_CTRL_MIXED_FRACTION = 30054,  // SHIFT + a b/c
    KEY_CTRL_CAPTURE = 30055,
    KEY_CTRL_CAPTURE_RUN = 30056,  // injected by CAPTURE; the capture runs at the next wait
    KEY_CTRL_SHIFT_OPTN = 30059,
    KEY_CTRL_SHIFT_LEFT = 30062,
    KEY_CTRL_SHIFT_RIGHT = 30063,
    KEY_CTRL_ALPHA_NEG = 30070,
    KEY_CTRL_EDIT_LINE = 30099,  // injected: edit the current line of a document at once
    KEY_CTRL_CATALOG = 30100,
    KEY_CTRL_FORMAT = 30101,  // SHIFT + 5
    KEY_CTRL_REDRAW = 30102,  // injected: draw the screen again
    KEY_CTRL_HIDDEN = 32000,

    // SHIFT's graph menus.
    KEY_CMD_FIRST = 30200,  // menu commands from here on
    KEY_CMD_ZOOM_BOX = 30200,
    KEY_CMD_ZOOM_FACTOR = 30201,
    KEY_CMD_ZOOM_IN = 30202,
    KEY_CMD_ZOOM_OUT = 30203,
    KEY_CMD_ZOOM_AUTO = 30204,
    KEY_CMD_ZOOM_ORIGINAL = 30205,
    KEY_CMD_ZOOM_SQUARE = 30206,
    KEY_CMD_ZOOM_ROUND = 30207,
    KEY_CMD_ZOOM_INTEGER = 30208,
    KEY_CMD_ZOOM_PREVIOUS = 30209,
    KEY_CMD_TRACE = 30210,
    KEY_CMD_WEB_TRACE = 30211,
    KEY_CMD_CLS = 30220,
    KEY_CMD_TANGENT = 30221,
    KEY_CMD_NORMAL = 30222,
    KEY_CMD_INVERSE = 30223,
    KEY_CMD_PLOT = 30224,
    KEY_CMD_PLOT_LINE = 30225,  // Line, then Plot
    KEY_CMD_CIRCLE = 30226,
    KEY_CMD_VERTICAL = 30227,
    KEY_CMD_HORIZONTAL = 30228,
    KEY_CMD_PEN = 30229,
    KEY_CMD_TEXT = 30230,
    KEY_CMD_PLOT_ON = 30231,
    KEY_CMD_PLOT_OFF = 30232,
    KEY_CMD_PLOT_CHANGE = 30233,
    KEY_CMD_FLINE = 30234,
    KEY_CMD_SOLVE_ROOT = 30240,
    KEY_CMD_SOLVE_MAX = 30241,
    KEY_CMD_SOLVE_MIN = 30242,
    KEY_CMD_SOLVE_Y_ICEPT = 30243,
    KEY_CMD_SOLVE_INTSECT = 30244,
    KEY_CMD_Y_CAL = 30245,
    KEY_CMD_X_CAL = 30246,
    KEY_CMD_SOLVE_INTEGRAL = 30247,
    KEY_CMD_CONICS_SOLVE_FIRST = 30248,  // the conic sections' G-Solv commands
    KEY_CMD_CONICS_SOLVE_LAST = 30258,
    KEY_CMD_MODIFY = 30259,
    KEY_CMD_PICTURE_STORE = 30260,
    KEY_CMD_PICTURE_RECALL = 30261,
    KEY_CMD_SOLVE_INTEGRAL_ROOT = 30262,
    KEY_CMD_SOLVE_INTEGRAL_INTSECT = 30263,
    KEY_CMD_SOLVE_INTEGRAL_MIXED = 30264,
    KEY_CMD_PAN = 30265,

    // OPTN's menus.
    KEY_CMD_FMEM_LIST = 31000,
    KEY_CMD_FMEM_STORE = 31001,
    KEY_CMD_FMEM_RECALL = 31007,
    KEY_CMD_DMS = 31050,
    KEY_CMD_EXP_STEP_DOWN = 31051,  // a result line records it as conversion 9
    KEY_CMD_EXP_STEP_UP = 31052,    // and this one as conversion 10
    KEY_CMD_COPY = 31060,
    KEY_CMD_SWAP = 31061,
    KEY_CMD_AC_PATH = 31062,
    KEY_CMD_STORE_LIST = 31063,
    KEY_CMD_TABLE_CURSOR = 31064,
    KEY_CMD_PIE_DISPLAY = 31066,
    KEY_CMD_VIRTUAL_FIRST = 31070,  // the virtual keys of the unit categories (31080 is none)
    KEY_CMD_VIRTUAL_LAST = 31081,
    KEY_CMD_BACKGROUND_FADE = 31082,
    KEY_CMD_PICTURE_OPEN = 31083,
    KEY_CMD_PICTURE_OPEN_FOLDER = 31084,
    KEY_CMD_PICTURE_STORE_MEMORY = 31085,
    KEY_CMD_PICTURE_SAVE_AS = 31086,
    KEY_CMD_BACKGROUND_VWIN_STORE = 31087,
    KEY_CMD_BACKGROUND_VWIN_LOAD = 31088,
    KEY_CMD_EXAM_REFUSED = 31089,  // a PICTURE label refused in the examination state

    // The 3D graph's menus: its graph screen's (from 32101), its V-Window's (32111..32114), its
    // list's (32128..32142), its template editor's (32143..32151) and its equation editor's
    // variable keys (32153..32156).
    G3D_CMD_TRACE = 32101,
    G3D_CMD_ZOOM = 32102,
    G3D_CMD_SKETCH = 32103,
    G3D_CMD_GSOLVE = 32104,
    G3D_CMD_ORIGINAL = 32105,
    G3D_CMD_ZOOM_IN = 32106,
    G3D_CMD_ZOOM_OUT = 32107,
    G3D_CMD_VIEW_X = 32108,
    G3D_CMD_VIEW_Y = 32109,
    G3D_CMD_VIEW_Z = 32110,
    G3D_CMD_VWIN_INIT = 32111,
    G3D_CMD_VWIN_STORE = 32113,
    G3D_CMD_VWIN_RECALL = 32114,
    G3D_CMD_CLS = 32115,
    G3D_CMD_TEXT = 32116,
    G3D_CMD_PLOT = 32117,
    G3D_CMD_CROSS_X = 32119,
    G3D_CMD_CROSS_Y = 32120,
    G3D_CMD_CROSS_Z = 32121,
    G3D_CMD_UP = 32122,
    G3D_CMD_DOWN = 32123,
    G3D_CMD_L_TO_R = 32124,
    G3D_CMD_R_TO_L = 32125,
    G3D_CMD_T_TO_B = 32126,
    G3D_CMD_B_TO_T = 32127,
    G3D_CMD_SELECT = 32128,
    G3D_CMD_DELETE = 32129,
    G3D_CMD_VWIN = 32130,
    G3D_CMD_DRAW = 32131,
    G3D_CMD_TYPE_Z = 32132,
    G3D_CMD_TYPE_PARAM = 32133,
    G3D_CMD_TEMPLATE = 32134,
    G3D_CMD_TYPE_ROT_X = 32135,
    G3D_CMD_TYPE_ROT_Y = 32136,
    G3D_CMD_TYPE = 32137,
    G3D_CMD_GMEM_STORE = 32138,
    G3D_CMD_GMEM_RECALL = 32139,
    G3D_CMD_SET = 32142,
    // The template editor's forms: lines (32143..32146), planes (32147..32149), spheres.
    G3D_CMD_LINE_EXPRESS = 32143,
    G3D_CMD_LINE_VECTOR = 32144,
    G3D_CMD_LINE_POINTS = 32145,
    G3D_CMD_LINE_PV = 32146,
    G3D_CMD_PLANE_EXPRESS = 32147,
    G3D_CMD_PLANE_VECTOR = 32148,
    G3D_CMD_PLANE_POINTS = 32149,
    G3D_CMD_SPHERE_FACTOR = 32150,
    G3D_CMD_SPHERE_EXPAND = 32151,
    G3D_CMD_VAR_X = 32153,
    G3D_CMD_VAR_Y = 32154,
    G3D_CMD_VAR_S = 32155,
    G3D_CMD_VAR_T = 32156,
    G3D_CMD_NEXT = 32157,
    G3D_CMD_BACK = 32158,
    G3D_CMD_INTSECT = 32159,
    G3D_CMD_RELATION = 32160,
};
