// The catalogue: the system-wide list of every command that can be typed. The key wait opens
// it on CATALOG; the user picks a command from the alphabetical list of all commands (with a
// search by typed letters), from the list of one category, or from the history of the last
// six choices, and the catalogue answers the command's token code, which the key wait hands to
// the running application as a typed character.
//
// F2 on a row with a help page shows the row's help link as a QR code (sysui/qr_code.h).
//
// Not here: the command tables' data (catalog_tables.h), the help link's QR screen, the
// character-select screen, saving the remembered position in the settings file (the desktop
// shell's). Draws over the whole content area and puts it back. Calculator thread only.
#pragma once

#include <cstdint>

#include "base/key_queue.h"
#include "sysui/catalog_tables.h"

// Category masks: the list of all commands, and the end mark of the tables.
constexpr uint32_t CATALOG_ALL = 0x11111111;
constexpr uint32_t CATALOG_END = 0x80000000;
// Category groups of the category screen (their title messages).
constexpr int32_t CATALOG_GROUP_MAIN = 731;
constexpr int32_t CATALOG_GROUP_CALCULATION = 733;
constexpr int32_t CATALOG_GROUP_STATISTICS = 734;

// What the catalogue remembers between openings. The desktop shell keeps it in its settings
// file (section "Catalog"), reading catalog_position before the calculator starts and writing
// it back when the calculator has stopped; this is the only copy.
struct CatalogPosition {
    int32_t top;    // "Top": table index of the row on list line 1
    int32_t rev;    // "Rev": the highlighted list line, 1..6
    int32_t categ;  // "Categ": category mask of the last list (0 = all commands)
    uint16_t code;  // "Code": token code of the last chosen command
    uint16_t mode;  // "Mode": 1 when the last list was the math-input catalogue
    int32_t mess;   // "Mess": description message of the last chosen row
    int32_t hist;   // "Hist": 1 when the last command came from the history
};
static_assert(sizeof(CatalogPosition) == 24);

extern CatalogPosition catalog_position;

// One history entry; token code 0 is an empty entry.
struct CatalogHistoryEntry {
    uint32_t mask;
    int32_t description;
    uint16_t code;
    uint16_t spare;
    uint32_t hidden;
    int32_t name;
};
static_assert(sizeof(CatalogHistoryEntry) == 20);

// History operations.
enum CatalogHistoryOp : int {
    CATALOG_HISTORY_CLEAR_ALL = 0,
    CATALOG_HISTORY_CLEAR_EXAM = 1,
    CATALOG_HISTORY_COUNT = 2,
    CATALOG_HISTORY_GET = 3,
    CATALOG_HISTORY_PUT = 4,
};

// The catalogue: the chosen token code, 0 when nothing was chosen. math_input 1 leaves out the
// commands the math-input editor does not take. With less than CATALOG_STACK_NEEDED bytes of
// stack room (stack_room, base/stack_room.h) it answers 0 at once, drawing nothing.
constexpr int CATALOG_STACK_NEEDED = 5000;
uint16_t catalog_open(int math_input);

// 1 while the catalogue is open over the notebook document (the CAPTURE key then opens no
// dialog); catalog_note_folv_mode sets it when the running application's folder is "@FOLV",
// catalog_open clears it when it closes.
extern int catalog_over_notebook;
void catalog_note_folv_mode();

// The list screen of a category (CATALOG_ALL or 0: all commands): the chosen code or 0;
// *last_key the key that ended it (1 or 30004 chosen, 5 F6, 30002 EXIT, 30015 AC, 30029 QUIT).
uint16_t catalog_list_screen(uint32_t mask, KeyCode* last_key, int math_input);

// The first row of the list of all commands whose search key begins with text, skipping the
// hidden rows under math_input; 0 for an empty text, -1 when none matches.
int32_t catalog_find_name(const CatalogCommandEntry* table, const char* text, int math_input);

// 1 when code is a command of the list of all commands (*hidden 1 when it is hidden in the
// math-input catalogue, *name its name message), else 0 with both 0.
int catalog_code_info(int32_t* name, int* hidden, uint16_t code);

// 1 when no selectable row of the list lies in 1..start (start <= 0: from the table's last
// row), else 0 with *index the nearest selectable row at or below start. Row 0 is not tested.
int catalog_prev_entry(int32_t start, uint32_t mask, int math_input, int32_t* index);

// The mask of line (1-based) of a group: past the last line CATALOG_END, beyond that 0.
uint32_t catalog_category_mask(int32_t line, int32_t group);

// The history (two copies: normal and examination mode, chosen by the examination state).
// Answers the count for CATALOG_HISTORY_COUNT, else 0.
int catalog_history(int op, CatalogHistoryEntry* entry, int32_t index);

// The history screen: 30004 with *code and *message of the chosen entry; 5 or 30002 to go back;
// 30029 after AC or QUIT (outputs 0).
int catalog_history_screen(uint16_t* code, int32_t* message, int math_input);

// The application code of the help link for the running application's folder ("@RUNMAT" X00
// ... "@ELEMORA" X55, any other X50): three characters and a zero into out.
void catalog_app_table_id(char* out);

// The settings reset of the application manager: the remembered position to its defaults and
// the character-select screen back on its first list.
void catalog_position_reset();

// The tables a list's rows index.
constexpr int CATALOG_TABLE_COMMANDS = 0;    // the list of all commands
constexpr int CATALOG_TABLE_CATEGORIES = 1;  // the rows of the categories
// Fills the six list lines (text rows 1-6) from the selectable rows of the mask in the table,
// starting at table index rows[0], and records in rows[0..5] the table index shown on each
// line (-1 for a blank line after the last row). The line cursor_line (1-6) is reversed when it
// shows a row. math_input: the math-input catalogue, which hides some commands.
void catalog_category_draw(int32_t* rows, uint32_t mask, int32_t cursor_line, int table,
                           int math_input);

// The character-select screen. Kind CATALOG_CHAR_PYTHON (the Python editors) shows the plain
// list alone without function keys; any other kind (the line-document and program editors)
// lists 1..5 on F1..F5, starting with the one chosen last. Answers the chosen character code
// (two-byte codes as 0xE5BE), 0 after EXIT, AC or QUIT. Calculator thread only.
constexpr int CATALOG_CHAR_PYTHON = 2;
uint16_t catalog_char_select(int kind);
// The character lists: 0..4 those of F1..F5, 5 the plain list of the Python editors. Writes the
// codes of list `list` to out (room for CATALOG_CHAR_LIST_MAX) and answers their number.
constexpr int32_t CATALOG_CHAR_LISTS = 6;
constexpr int32_t CATALOG_CHAR_LIST_MAX = 128;
int32_t catalog_char_list(int32_t list, uint16_t* out);
// The screen back on its first list (catalog_position_reset calls it).
void catalog_char_select_reset();
// Tests and start-up: the position to its defaults, both histories empty.
void catalog_reset();
