// The sheet editor's function-key menus: the eighteen menus of the cell loop, registered once
// when the application starts, and the map from the commands of its statistics menus to the
// entry codes of the STAT/GRAPH link. What each command does is the editor's (sheet_app.h).
// Calculator thread only.
#pragma once

#include <cstdint>

#include "sysui/fkey_menu.h"

constexpr int SHEET_MENU_COUNT = 18;

// Command codes the menus give (control codes below 30000).
enum SheetCommand : int32_t {
    SHEET_CMD_NEW = 4,
    SHEET_CMD_OPEN = 5,
    SHEET_CMD_SAVE_AS = 6,
    SHEET_CMD_RECALC = 7,
    SHEET_CMD_CUT = 8,
    SHEET_CMD_COPY = 9,
    SHEET_CMD_CELL = 10,
    SHEET_CMD_SEQ = 12,
    SHEET_CMD_FILL = 13,
    SHEET_CMD_SORT_ASC = 14,
    SHEET_CMD_SORT_DES = 15,
    SHEET_CMD_DELETE_ROW = 16,
    SHEET_CMD_DELETE_COLUMN = 17,
    SHEET_CMD_DELETE_ALL = 18,
    SHEET_CMD_STORE_VAR = 19,
    SHEET_CMD_STORE_LIST = 20,
    SHEET_CMD_STORE_FILE = 21,
    SHEET_CMD_STORE_MAT = 22,
    SHEET_CMD_GO = 23,
    SHEET_CMD_TOP_ROW = 24,
    SHEET_CMD_TOP_COLUMN = 25,
    SHEET_CMD_BOTTOM_ROW = 26,
    SHEET_CMD_BOTTOM_COLUMN = 27,
    SHEET_CMD_STAT_FIRST = 28,
    SHEET_CMD_STAT_LAST = 45,
    SHEET_CMD_INSERT_ROW = 46,
    SHEET_CMD_INSERT_COLUMN = 47,
    SHEET_CMD_PASTE = 49,
    SHEET_CMD_RECALL_LIST = 50,
    SHEET_CMD_RECALL_FILE = 51,
    SHEET_CMD_RECALL_MAT = 52,
    SHEET_CMD_HEADER_DELETE = 54,
    SHEET_CMD_HEADER_INSERT = 55,
    SHEET_CMD_STAT_A_BX = 56,
    SHEET_CMD_STAT_AB_X = 57,
    SHEET_CMD_CLEAR_CONTENT = 58,
    SHEET_CMD_CLEAR_FORMAT = 59,
    SHEET_CMD_CLEAR_ALL = 60,
    SHEET_CMD_CONDIT = 61,
    SHEET_CMD_CSV_LOAD = 67,
    SHEET_CMD_CSV_SAVE_AS = 68,
    SHEET_CMD_CSV_SET = 69,
    SHEET_CMD_STORE_VCT = 70,
    SHEET_CMD_RECALL_VCT = 71,
    SHEET_CMD_CSV_EXAM = 72,
};

// Copies the eighteen menus into buffer (kept for the application's lifetime) and registers
// each as application menu 0..17; in examination mode the CSV item of the FILE menu gives
// command 72 instead of opening its menu. Then menu 0 becomes the base menu and the system
// menu families are set: OPTN 1, VARS 2, SHIFT 2, PRGM 0, ALPHA 0.
void sheet_menus_register(FkeyMenu* buffer);
// The header loop's eleven menus (application ids 0..10 while it runs) into buffer.
void sheet_header_menus_fill(FkeyMenu* buffer);
constexpr int SHEET_HEADER_MENU_COUNT = 11;
constexpr int32_t SHEET_HEADER_CORNER_MENU = 7;  // the empty menu of the corner of both strips

// The STAT/GRAPH link's entry code of a statistics command: 1 found (entry written), else 0.
int sheet_stat_command_code(int32_t command, int32_t* entry_out);
