// The settings screens of the statistical graphs and calculations, in the list form of the
// STAT application ("G_CND", "G_CNDEX" and "C_CND" of @STAT, storage/stat_conditions.h) and in
// the cell-range form of the Spreadsheet ("@SG_CND", "@SG_CDX" and "@SC_CND",
// storage/sheet/sheet_stat_items.h): the
// selection screen that turns StatGraph1..3 on and off, the settings screen of one graph (type,
// data lists, mark, colour link and colours, line by line with a menu for each line), the calc
// settings screen of the calculations' lists, the list-number popup they share, and the
// setting-line drawers and value texts.
//
// Each screen writes every change into its item at once, so that EXIT keeps the edits as EXE
// does. While a screen runs the key mask is 0xE7 and its menus replace the caller's, which are
// put back on every way out. Each screen takes both forms and is given exactly one of them (the
// other null); in the cell-range form the data lines show ranges ("A1:B5") and take the
// CELL commands, the RIGHT key, X,θ,T and typed characters into the range input
// (sgraph_cell_input.h), and the colour popups offer White. Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/flist/graph_profile.h"
#include "engines/sgraph/sgraph_records.h"
#include "engines/sgraph/stat_calc.h"
#include "storage/sheet/sheet_stat_items.h"
#include "sysui/messages.h"

// Results of the screens.
constexpr int SGRAPH_SETTINGS_DRAW = -10;  // the selection screen's EXE or DRAW
constexpr int SGRAPH_SETTINGS_DONE = 0;    // EXE
constexpr int SGRAPH_SETTINGS_EXIT = -2;
constexpr int SGRAPH_SETTINGS_QUIT = -1;

// The selection screen over the five records (only 1..3 are shown): F1 On, F2 Off on the
// cursor line, stored in "G_CND" (or "@SG_CND") at once (a failed write shows its error box).
// -10 (EXE or DRAW), -2 (EXIT) or -1 (QUIT).
int sgraph_settings_menu(StatGraphListRecord* graph, StatGraphRecord* cells);
// The settings screen over the five records and extensions of one form; both items are written
// after every key. 0 (EXE), -2 (EXIT) or -1 (QUIT; also QUIT inside a range input).
int sgraph_settings_screen(StatGraphListExt* ext, StatGraphExt* cell_ext,
                           StatGraphListRecord* graph, StatGraphRecord* cells);
// The calc settings screen over the calculation conditions of one form: its five data lines
// ("1Var XList" .. "2Var Freq", or "1Var XCell" .. "2Var Freq" with ranges), written into
// "C_CND" (or "@SC_CND") every frame and after each stored range. 0 (EXE), -2 (EXIT) or -1
// (QUIT; also QUIT inside a range input).
int sgraph_calc_settings_screen(StatCalcCond* cells, StatCalcRecord* lists);
// The cursor line's label message after drawing the calc settings screen of one form.
int32_t sgraph_calc_settings_draw(const StatCalcCond* cells, const StatCalcRecord* lists,
                                  int cursor);

// The list form alone, as the STAT application opens the screens.
inline int sgraph_settings_menu(StatGraphListRecord* graph) {
    return sgraph_settings_menu(graph, nullptr);
}
inline int sgraph_settings_screen(StatGraphListExt* ext, StatGraphListRecord* graph) {
    return sgraph_settings_screen(ext, nullptr, graph, nullptr);
}
inline int sgraph_calc_settings_screen(StatCalcRecord* record) {
    return sgraph_calc_settings_screen(nullptr, record);
}

// Turns on record 4, the Y= functions drawn over the statistical graphs, and writes the records
// into "G_CND"; for an application whose statistical graphs are the Spreadsheet's
// (GraphProfile::stat_records), its "@SG_CND" is read, its record 4 turned on and written
// instead. 0, or 4 when the item cannot be read or written.
int sgraph_slot4_enable(const GraphProfile& profile, StatGraphListRecord* graph);

// "Select List No." with a number input limited to 1..26: 0 with number set, or the input's
// -1 (QUIT) or -2 (EXIT).
int sgraph_list_number_popup(int32_t& number);

// The setting line of row r (content y 24 (r - 1)): the label (message) from column 1, a colon
// at the value column and the value text after it; with value column 0 the value follows the
// label directly. highlight reverses the line. code_page: the value is a text of messages in
// that code page (936 for the Chinese texts); 0 for calculator characters.
void sgraph_setting_value_draw(int32_t label, const char* value, int32_t row, int32_t value_column,
                               int highlight, uint16_t code_page = 0);
// The same line with a value message (0: the label alone; no label for label 0), and with the
// label and the value as message records (an empty value: the label alone, clipped at column
// 21).
void sgraph_setting_line_draw(int32_t label, int32_t value, int32_t row, int32_t value_column,
                              int highlight);
void sgraph_setting_record_draw(const MessageText& label, int32_t row, int32_t value_column,
                                const MessageText& value, int highlight);
// The code page of the current language's messages (0 or 936).
uint16_t sgraph_message_code_page();

// "List3" for a list number n > 0, "1" for 0 (frequencies); text takes 16 bytes.
void sgraph_list_name_text(char* text, int32_t list);
// The mark's character: 0 dot, 1 cross, 2 square; nothing for another mark. text takes 4 bytes.
void sgraph_mark_text(char* text, int32_t mark);
