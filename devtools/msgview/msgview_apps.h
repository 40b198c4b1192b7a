// What the message-in-context viewer needs of the applications: the screen builders that only
// an application (or the application manager above this layer) has, each adapted to one call
// form and reached through a table that the application manager fills and passes with the call
// (appmgr/msgview_apps.cpp). The viewer's rows name a builder by its MsgApp index and give it
// up to MSGAPP_ARGS integer arguments; what they mean is said beside each index.
//
// The application manager fills every builder; the viewer draws nothing for a builder left
// null. Calculator thread only.
#pragma once

#include <cstdint>

constexpr int MSGAPP_ARGS = 8;

// Each builder draws its screen; those marked "runs its keys" also wait for and answer the
// user's keys before they return. Arguments not listed are 0.
enum MsgApp : int {
    // ---- Application manager and its system applications --------------------------------
    MSGAPP_APP_MENU_CELL_DRAW,       // (grid cell, application index, kind, name message) a cell
    MSGAPP_APP_MENU_DRAW,            // (selected cell, kind) the main-menu grid
    MSGAPP_APP_MENU_BADGE_DRAW,      // () the main menu's badge picture at the top left
    MSGAPP_LINK_SCREEN_DRAW,         // (seven message numbers, 0 an empty line) on its picture
    MSGAPP_LINK_TIPS_DRAW,           // () the "Tips" screen of a USB connection
    MSGAPP_LINK_CABLE_TYPE_MENU,     // () runs its keys
    MSGAPP_LINK_WAKEUP_MENU,         // () runs its keys
    MSGAPP_LINK_CAPTURE_MODE_MENU,   // () runs its keys
    MSGAPP_LINK_SETTINGS_SCREEN,     // (cable, wake-up, capture; -1 as stored) the Communication
                                     // screen
    MSGAPP_MEMMGR_TOP_DRAW,          // ()
    MSGAPP_MEMMGR_BACKUP_DRAW,       // ()
    MSGAPP_MEMMGR_DEVICE_DRAW,       // ()
    MSGAPP_SYSTEM_MENU_DRAW,         // (page)
    MSGAPP_SYSTEM_POWER_DRAW,        // (line, power-off time or -1, backlight duration or -1)
    MSGAPP_SYSTEM_BATTERY_DRAW,      // (line, battery type or -1)
    MSGAPP_SYSTEM_DISPLAY_DRAW,      // ()
    MSGAPP_SYSTEM_BACKLIGHT_BAR,     // ()
    MSGAPP_SYSTEM_USER_NAME_DRAW,    // () with empty texts
    MSGAPP_SYSTEM_RESET_MENU_DRAW,   // ()
    MSGAPP_SYSTEM_RESET_MENU_DRAW2,  // ()
    MSGAPP_SYSTEM_RESET_SETUP,       // () runs its keys
    MSGAPP_SYSTEM_RESET_MAIN,        // () runs its keys
    MSGAPP_SYSTEM_RESET_ADDINS,      // () runs its keys
    MSGAPP_SYSTEM_INITIALIZE_ALL,    // () runs its keys
    MSGAPP_SYSTEM_FORMAT_CARD,       // () runs its keys
    MSGAPP_SYSTEM_WAIT_KEY,          // () runs its keys
    // ---- Applications ------------------------------------------------------------------------
    MSGAPP_CONICS_FORM_LIST,       // () the "Select Equation" list
    MSGAPP_DYNA_SPEED_DRAW,        // ()
    MSGAPP_EQUA_MENU_DRAW,         // ()
    MSGAPP_EQUA_SIMUL_MAIN,        // () runs its keys
    MSGAPP_EQUA_DELETE_COEF,       // () runs its keys
    MSGAPP_RECUR_DELETE_CONFIRM,   // () runs its keys
    MSGAPP_GRAPH_MEMORY_POPUP,     // (store) runs its keys
    MSGAPP_GTABLE_RANGE_SCREEN,    // () runs its keys
    MSGAPP_PICTPLOT_INFO_POPUP,    // (kind) runs its keys
    MSGAPP_PICTPLOT_NUMBER_POPUP,  // (prompt message) runs its keys
    MSGAPP_PICTPLOT_STATUS_TEXT,   // (mode)
    MSGAPP_PROG_DELETE_CONFIRM,    // (kind) runs its keys
    MSGAPP_PROG_WAIT_YES_NO,       // (mode) runs its keys
    MSGAPP_PROG_TEXTCONV_DIALOG,   // (code) with the names "a" and "b"; runs its keys
    MSGAPP_PROG_COLOR_CHOICE,      // () the "Color Command" dialog
    MSGAPP_NOTEBOOK_SIZE_POPUP,    // () runs its keys
    MSGAPP_SHEET_DELETE_CONFIRM,   // () runs its keys
    MSGAPP_SHEET_FILE_MENU,        // (mode: 3 file, 4 matrix, 6 vector) a recall form; its keys
    MSGAPP_SHEET_CONDFMT_DIALOG,   // (mode) runs its keys
    MSGAPP_SHEET_CONDFMT_LINE,     // (condition kind, text row)
    MSGAPP_SHEET_EXPR_COMMAND,     // () runs its keys
    MSGAPP_STAT_SCREEN_TITLE,      // (screen id)
    MSGAPP_STAT_LIST_SORT,         // (32 ascending, 33 descending) runs its keys
    MSGAPP_STAT_LIST_DELETE,       // (list) runs its keys
    MSGAPP_STAT_LIST_NUMBER,       // (largest list number) runs its keys
    MSGAPP_STAT_MAT_NAME,          // () runs its keys
    MSGAPP_STAT_RESULT,            // (screen kind, result line code) runs its keys
    MSGAPP_STAT_FORM,              // (message, form item code) a form of that line; its keys
    MSGAPP_STAT_FORM_LINE,         // (label, value message, relation character or 0, line)
    MSGAPP_STAT_ANOVA_TABLE,       // () the one-way table with error entries
    MSGAPP_STAT_ANOVA2_TABLE,      // () the two-way table with error entries
    MSGAPP_FIN_MEM_SCREEN,         // (screen, mode) a Financial screen (MsgFinScreen)
    MSGAPP_FIN_TITLE,              // (title: MsgFinTitle)
    MSGAPP_FIN_DEPRECIATION_LINE,  // (method code 81..84)
    MSGAPP_FIN_GRAPH_READOUT,      // (label message, content y)
    MSGAPP_FIN_DRAW_VAR_LINE,      // (label message, line) value text "0"
    MSGAPP_FIN_CLEAR_ROWS,         // (first line)
    MSGAPP_FIN_DRAW_DATE,          // (line, year, month, day, x)
    MSGAPP_FIN_INPUT_MONTH,        // () runs its keys
    MSGAPP_FIN_INPUT_DAY,          // (starting value) runs its keys
    MSGAPP_FIN_INPUT_YEAR,         // (starting value) runs its keys
    MSGAPP_FIN_SELECT_LIST,        // () runs its keys
    MSGAPP_FIN_DRAW_ICON,          // ()
    MSGAPP_PYAPP_CATALOG_MENU,     // (category) runs its keys
    MSGAPP_PYAPP_SEARCH_FIELD,     // (category) with an empty search text
    MSGAPP_PYAPP_JUMP_TO_LINE,     // () runs its keys
    MSGAPP_PYAPP_MESSAGE_BOX3,     // (three messages, fourth line) runs its keys
    // ---- The data logger -------------------------------------------------------------------
    MSGAPP_DLOG_ASK_PICTURE_NUMBER,  // () the data logger's "Store In" picture popup; its keys
    // ---- The applications' own message boxes ------------------------------------------------
    // (line count 1..6, kinds: bit i set when line i is a Geometry message, else a system one,
    // and the box kind in bits 8-15; the six messages) the Geometry message box; its keys
    MSGAPP_GEO_MESSAGE_BOX,
    // ---- The applications' own message tables ----------------------------------------------
    MSGAPP_GEO_MESSAGE_TEXT,   // (message, x, y) a Geometry message at a pixel position, cut at
                               // x 377
    MSGAPP_ELEM_MESSAGE_TEXT,  // (message, x, y, highlight) the periodic table's message, cut
                               // at x 377 (highlight: a reversed line)
    MSGAPP_COUNT
};

// A builder: the arguments of the row (MSGAPP_ARGS integers). Answers what the screen
// answers (the viewer does not look at it).
using MsgAppScreen = int32_t (*)(const int32_t* args);

struct GraphProfile;

// The table the application manager fills; a null entry draws nothing. profile:
// the running application's profile for the shared graph engines (null: none).
struct MsgViewApps {
    MsgAppScreen screens[MSGAPP_COUNT];
    const GraphProfile* profile;
};

// The Financial screens of MSGAPP_FIN_MEM_SCREEN, drawn from the application's working values.
enum MsgFinScreen : int32_t {
    MSGFIN_SIMPLE_INTEREST = 1,
    MSGFIN_CASHFLOW = 2,
    MSGFIN_CONVERSION = 3,
    MSGFIN_COST_MARGIN = 4,
    MSGFIN_DAYS_RESULT = 5,
    MSGFIN_DEPRECIATION = 6,
    MSGFIN_BOND_DATE = 7,
};
// The title bars of MSGAPP_FIN_TITLE.
enum MsgFinTitle : int32_t {
    MSGFIN_TITLE_AMORTIZATION = 1,
    MSGFIN_TITLE_BOND = 2,
    MSGFIN_TITLE_DAYS = 3,
    MSGFIN_TITLE_DEPRECIATION = 4,
};
