// The sheet editor's function-key menus (see sheet_menus.h).
#include "apps/sheet/sheet_menus.h"

#include <cstring>

#include "base/system_state.h"

namespace {

// Holds the sheet editor's function-key menus as constant tables and hands them out as writable
// copies. An item either opens another menu by its index in the same table, turns to a partner
// page, or gives a command code that the editor's loops receive as a key. sheet_menus_register
// copies, registers and, in examination mode, patches the cell loop's set, while the header loop
// fills and registers its own set under the same low ids. A separate table turns statistics
// commands into entry codes for the link to the statistics and graphs.
constexpr FkeyMenuItem menu_item(int16_t label, int32_t id) {
    return {label, FKEY_KIND_OPEN_MENU, id};
}
// The command comes back from the key wait as an ordinary key code, which is why the loops can
// compare keys with the SHEET_CMD values.
constexpr FkeyMenuItem code(int16_t label, int32_t command) {
    return {label, FKEY_KIND_CONTROL, command};
}
// Pages are linked in pairs that point at each other, so the same key turns there and back.
constexpr FkeyMenuItem page(int32_t id) {
    return {6, FKEY_KIND_NEXT_PAGE, id};
}
// Keeps an unused key's place, so that the items after it stay on their own keys.
constexpr FkeyMenuItem none() {
    return {0, 0, 0};
}

// Label codes of the pictures.
enum : int16_t {
    // These choose the picture only and are unrelated to command codes: LAB_CUT is 105 while the
    // cut command is 8. One picture may serve several commands, as LAB_SAVE_AS does for 6 and 68.
    LAB_GRAPH = 1,
    LAB_CALC = 2,
    LAB_SORTASC = 7,
    LAB_SORTDES = 8,
    LAB_HDELETE = 9,
    LAB_HINSERT = 11,
    LAB_GRAPH1 = 12,
    LAB_GRAPH2 = 13,
    LAB_GRAPH3 = 14,
    LAB_SELECT = 15,
    LAB_SET = 16,
    LAB_1VAR = 20,
    LAB_2VAR = 21,
    LAB_REG = 22,
    LAB_MED = 32,
    LAB_X2 = 33,
    LAB_X3 = 34,
    LAB_X4 = 35,
    LAB_LOG = 36,
    LAB_PWR = 38,
    LAB_SIN = 39,
    LAB_LOGIST = 40,
    LAB_COPY = 52,
    LAB_DELETE = 56,
    LAB_STORE = 69,
    LAB_RECALL = 70,
    LAB_FILL = 75,
    LAB_CUT = 105,
    LAB_LIST = 178,
    LAB_MAT = 179,
    LAB_VAR = 341,
    LAB_NEW = 390,
    LAB_EDIT = 389,
    LAB_CLEAR = 511,
    LAB_JUMP = 508,
    LAB_X = 580,
    LAB_ALL_CLEAR = 920,
    LAB_OPEN = 945,
    LAB_SAVE_AS = 946,
    LAB_FILE = 947,
    LAB_INSERT = 948,
    LAB_ALL = 949,
    LAB_SEQ = 950,
    LAB_LOAD = 951,
    LAB_RECALC = 955,
    LAB_ROW = 960,
    LAB_COLUMN = 961,
    LAB_CELL = 963,
    LAB_GO = 964,
    LAB_TOP_UP = 965,
    LAB_TOP_LEFT = 966,
    LAB_BTM_DOWN = 967,
    LAB_BTM_RIGHT = 968,
    LAB_EXP = 1064,
    LAB_AXB = 1072,
    LAB_ABX = 1073,
    LAB_AEBX = 1074,
    LAB_ABPX = 1075,
    LAB_CSV = 1125,
    LAB_CONDIT = 1145,
    LAB_CONTENT = 1146,
    LAB_FORMAT = 1147,
    LAB_VCT = 1262,
};

// A menu's position here is its id, so moving a row breaks every item that opens it. For example,
// the first key of menu 0 opens menu 2, whose fourth key gives command 7, recalculate. The page
// pairs are 0 and 1, 3 and 4, and 11 and 12.
constexpr FkeyMenu kMenus[SHEET_MENU_COUNT] = {
    {{menu_item(LAB_FILE, 2), menu_item(LAB_EDIT, 3), menu_item(LAB_DELETE, 5),
      menu_item(LAB_INSERT, 6), menu_item(LAB_CLEAR, 16), page(1)}},
    {{menu_item(LAB_GRAPH, 9), menu_item(LAB_CALC, 10), menu_item(LAB_STORE, 7),
      menu_item(LAB_RECALL, 8), code(LAB_CONDIT, 61), page(0)}},
    {{code(LAB_NEW, 4), code(LAB_OPEN, 5), code(LAB_SAVE_AS, 6), code(LAB_RECALC, 7),
      menu_item(LAB_CSV, 17), none()}},
    {{code(LAB_CUT, 8), code(LAB_COPY, 9), code(LAB_CELL, 10), menu_item(LAB_JUMP, 13),
      code(LAB_SEQ, 12), page(4)}},
    {{code(LAB_FILL, 13), code(LAB_SORTASC, 14), code(LAB_SORTDES, 15), none(), none(), page(3)}},
    {{code(LAB_ROW, 16), code(LAB_COLUMN, 17), code(LAB_ALL, 18), none(), none(), none()}},
    {{code(LAB_ROW, 46), code(LAB_COLUMN, 47), none(), none(), none(), none()}},
    {{code(LAB_VAR, 19), code(LAB_LIST, 20), code(LAB_FILE, 21), code(LAB_MAT, 22),
      code(LAB_VCT, 70), none()}},
    {{code(LAB_LIST, 50), code(LAB_FILE, 51), code(LAB_MAT, 52), code(LAB_VCT, 71), none(),
      none()}},
    {{code(LAB_GRAPH1, 28), code(LAB_GRAPH2, 29), code(LAB_GRAPH3, 30), code(LAB_SELECT, 31),
      none(), code(LAB_SET, 32)}},
    {{code(LAB_1VAR, 33), code(LAB_2VAR, 34), menu_item(LAB_REG, 11), none(), none(),
      code(LAB_SET, 35)}},
    {{menu_item(LAB_X, 14), code(LAB_MED, 37), code(LAB_X2, 38), code(LAB_X3, 39), code(LAB_X4, 40),
      page(12)}},
    {{code(LAB_LOG, 41), menu_item(LAB_EXP, 15), code(LAB_PWR, 43), code(LAB_SIN, 44),
      code(LAB_LOGIST, 45), page(11)}},
    {{code(LAB_GO, 23), code(LAB_TOP_UP, 24), code(LAB_TOP_LEFT, 25), code(LAB_BTM_DOWN, 26),
      code(LAB_BTM_RIGHT, 27), none()}},
    {{code(LAB_AXB, 36), code(LAB_ABX, 56), none(), none(), none(), none()}},
    {{code(LAB_AEBX, 42), code(LAB_ABPX, 57), none(), none(), none(), none()}},
    {{code(LAB_CONTENT, 58), code(LAB_FORMAT, 59), code(LAB_ALL_CLEAR, 60), none(), none(),
      none()}},
    {{code(LAB_LOAD, 67), code(LAB_SAVE_AS, 68), code(LAB_SET, 69), none(), none(), none()}},
};

// The ids count from 0 within this table, so they differ from the cell loop's: the regression menu
// is 5 here and 11 there. Row 7 is empty on purpose and must stay at SHEET_HEADER_CORNER_MENU.
// Commands shared with the cell loop keep the same codes.
constexpr FkeyMenu kHeaderMenus[SHEET_HEADER_MENU_COUNT] = {
    {{none(), menu_item(LAB_EDIT, 1), code(LAB_HDELETE, 54), code(LAB_HINSERT, 55),
      menu_item(LAB_CLEAR, 10), page(2)}},
    {{code(LAB_CUT, 8), code(LAB_COPY, 9), code(LAB_SORTASC, 14), code(LAB_SORTDES, 15), none(),
      none()}},
    {{menu_item(LAB_GRAPH, 3), menu_item(LAB_CALC, 4), none(), none(), code(LAB_CONDIT, 61),
      page(0)}},
    {{code(LAB_GRAPH1, 28), code(LAB_GRAPH2, 29), code(LAB_GRAPH3, 30), code(LAB_SELECT, 31),
      none(), code(LAB_SET, 32)}},
    {{code(LAB_1VAR, 33), code(LAB_2VAR, 34), menu_item(LAB_REG, 5), none(), none(),
      code(LAB_SET, 35)}},
    {{menu_item(LAB_X, 8), code(LAB_MED, 37), code(LAB_X2, 38), code(LAB_X3, 39), code(LAB_X4, 40),
      page(6)}},
    {{code(LAB_LOG, 41), menu_item(LAB_EXP, 9), code(LAB_PWR, 43), code(LAB_SIN, 44),
      code(LAB_LOGIST, 45), page(5)}},
    {{none(), none(), none(), none(), none(), none()}},
    {{code(LAB_AXB, 36), code(LAB_ABX, 56), none(), none(), none(), none()}},
    {{code(LAB_AEBX, 42), code(LAB_ABPX, 57), none(), none(), none(), none()}},
    {{code(LAB_CONTENT, 58), code(LAB_FORMAT, 59), code(LAB_ALL_CLEAR, 60), none(), none(),
      none()}},
};

struct StatPair {
    int32_t command;
    int32_t entry;
};
// No fixed offset links the columns: 33 gives 10 but 34 gives 12, and 56 gives 24. Each statistics
// command the header loop accepts, 28 to 45 and 56 and 57, has a pair. The -1 row ends the search
// and must stay last.
constexpr StatPair kStatCodes[] = {
    {28, 5},  {29, 6},  {30, 7},  {31, 8},  {32, 9},  {33, 10}, {34, 12},
    {35, 13}, {36, 14}, {37, 15}, {38, 16}, {39, 17}, {40, 18}, {41, 19},
    {42, 20}, {43, 21}, {44, 22}, {45, 23}, {56, 24}, {57, 25}, {-1, 0},
};

// Both are zero-based positions in kMenus: the CSV item is the fifth key of menu 2. They must
// follow any change to that row.
constexpr int kFileMenu = 2;
constexpr int kCsvSlot = 4;

}  // namespace

void sheet_menus_register(FkeyMenu* buffer) {
    // The copy is needed because the table is constant and the CSV item may be replaced below. The
    // buffer must have room for all SHEET_MENU_COUNT menus.
    std::memcpy(buffer, kMenus, sizeof kMenus);
    for (int id = 0; id < SHEET_MENU_COUNT; ++id) fkey_register_menu(id, &buffer[id]);
    if (exam_state.load() == 1) {
        // The replacement is a plain command item, so the key no longer leads to menu 17 with its
        // load and save commands.
        buffer[kFileMenu].items[kCsvSlot] = code(LAB_CSV, SHEET_CMD_CSV_EXAM);
        fkey_register_menu(kFileMenu, &buffer[kFileMenu]);
    }
    // Comes after the registrations, so that menu 0 is already in place, patched or not, when it
    // becomes the base.
    fkey_push_base_menu(0);
    fkey_build_family(FKEY_FAMILY_OPTN, 1);
    fkey_build_family(FKEY_FAMILY_VARS, 2);
    fkey_build_family(FKEY_FAMILY_SHIFT, 2);
    fkey_build_family(FKEY_FAMILY_PRGM, 0);
    fkey_build_family(FKEY_FAMILY_ALPHA, 0);
}

// Only copies; the caller registers the menus itself. The buffer must hold SHEET_HEADER_MENU_COUNT
// menus.
void sheet_header_menus_fill(FkeyMenu* buffer) {
    std::memcpy(buffer, kHeaderMenus, sizeof kHeaderMenus);
}

// Searches the pairs in order: command 42 writes 20 and returns 1. When nothing matches, as for
// command 0, entry_out is left untouched, so callers must check the result before using it.
int sheet_stat_command_code(int32_t command, int32_t* entry_out) {
    for (const StatPair* p = kStatCodes; p->command != -1; ++p) {
        if (p->command == command) {
            *entry_out = p->entry;
            return 1;
        }
    }
    return 0;
}
