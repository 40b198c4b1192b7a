// The developer TEST MODE: its hidden entry, its top menu, the small routines its screens share,
// and its screens: the font and language tests with the character-code pages, the font
// comparison, the function-key label test and the colour selection, the message tests with the
// error-message check (the message-in-context viewer of devtools/msgview shows the messages), the
// variable manager and the storage-memory file checks.
//
// It runs on the calculator thread inside a key wait, on top of the running application, and
// gives the display and the settings back unchanged. The application manager opens it on the
// hidden key (key_wait_set_testmode_menu) and passes what TEST MODE needs of the layers above it
// with the call (TestModeServices). Nothing here reaches outside main memory and the user's
// storage folder: the memory views read only main memory and the system state, the file checks
// go through the storage-memory file interface, whose paths never leave the storage folder.
#pragma once

#include <cstdint>

#include "devtools/msgview/msgview_apps.h"
#include "storage/graph/testmode_access.h"  // testmode_dummy_item_present

// What TEST MODE uses of the application manager, passed by it with the call: the MENU key's
// lock (sets a level, answers the previous one), the stack and heap report, and the
// applications' screen builders of the message viewer.
struct TestModeServices {
    int (*menu_lock)(int level);
    void (*stack_heap_report)();
    MsgViewApps apps;
};

// ---- Entry, menu and shared routines -----------------------------------------------------------

// Runs the TEST MODE menu until EXIT or QUIT; the content area, the print state and the MENU
// lock are put back on leaving.
void testmode_menu(const TestModeServices& services);

// Waits until EXIT, AC or QUIT; every other key is ignored.
void testmode_wait_exit();

// The "Input ICode" popup: the hexadecimal digits typed (the first four count), EXE gives the
// 16-bit character code, EXIT 0.
int testmode_input_char_code();

// The full-screen number input: the prompt between two dashed lines and the input on text row
// 4 of at most max_length characters, read in base 16 when hexadecimal is not 0. EXE runs the
// text as one command line and answers its value as a 32-bit integer; 0 when left, for an
// evaluation error (its box shown), a complex value (box of code 3) or a value outside the
// 32-bit range (its box shown).
int32_t testmode_input_number(const char* prompt, int32_t max_length, int hexadecimal);

// A signed 32-bit integer as decimal text ('-' for negatives, no leading zeros); out holds at
// least 12 bytes.
void testmode_format_int(char* out, int32_t value);
// The low 16 bits as four upper-case hexadecimal digits; out holds at least 5 bytes.
void testmode_format_hex16(char* out, int32_t value);
// A byte as two upper-case hexadecimal digits followed by "**"; out holds at least 5 bytes.
void testmode_print_hex_byte(uint8_t value, char* out);

// ---- Font and language tests -------------------------------------------------------------------

// The font test menu ("[2]:Font/Lang Check "); returns on EXIT or QUIT.
void testmode_font_menu(const MsgViewApps& apps);
// The normal-font character-code pages.
void testmode_show_char_codes();
// The mini-font code table, the mini-mini pages and the code-page pages (the glyph sets of the
// code page in the two slots meanwhile: 936 GB, 932 Shift-JIS).
void testmode_show_mini_codes();
void testmode_show_minimini_codes();
void testmode_show_codepage_codes(int code_page);
// The font comparison; returns on EXIT.
void testmode_font_comparison();
// The function-key label test and one screen of it from the first label code.
void testmode_function_menu_input();
void testmode_function_menu_test(int32_t first);
// The colour selection of the function-key labels, the frame and the reversed display.
void testmode_colour_select_menu();

// ---- Message tests ---------------------------------------------------------------------------

void testmode_message_test_menu(const MsgViewApps& apps);
void testmode_message_check_menu(const MsgViewApps& apps);
void testmode_last_message_test(const MsgViewApps& apps);
void testmode_language_message_page();
void testmode_geometry_message_page(const MsgViewApps& apps);
void testmode_periodic_message_page(const MsgViewApps& apps);
// The lists of messages to check last, each run through the viewer in the current language.
void msgchk_last_messages_english(const MsgViewApps& apps);
void msgchk_last_messages_spanish(const MsgViewApps& apps);
void msgchk_last_messages_german(const MsgViewApps& apps);
void msgchk_last_messages_french(const MsgViewApps& apps);
void msgchk_last_messages_portuguese(const MsgViewApps& apps);
void msgchk_last_messages_chinese(const MsgViewApps& apps);
void msgchk_last_messages_russian(const MsgViewApps& apps);
// Message n of the language on text line 1..8 over a black line; the line stays black when the
// language has no text for it.
void testmode_show_language_line(int32_t language, int32_t line, int32_t message);
// The number of the Old Type page, kept in the item "LangNo" of the running application's
// folder (0 when missing).
int32_t testmode_langno_load();
void testmode_langno_store(int32_t number);
// The error-message check: every error box, warning and message popup in a fixed sequence.
void msgchk_error_messages(const MsgViewApps& apps);

// ---- Variable manager --------------------------------------------------------------------------

// A row of the variable manager's lists: exactly 21 characters, no terminator inside; a row
// whose first byte is 0 ends a list.
struct TestListRow {
    char text[21];
};
static_assert(sizeof(TestListRow) == 21);
constexpr int TESTMODE_FOLDER_ROWS = 108;
constexpr int TESTMODE_ITEM_ROWS = 50;

void testmode_variable_manager();
void testmode_variable_manager_menu();
// The folder rows from folder 147 down to "@APLWORK" without the "@LOCAL" folders (at most
// TESTMODE_FOLDER_ROWS rows, cleared first); answers the number of rows before "@APLWORK".
int32_t testmode_list_folders(TestListRow* rows);
// The item rows of a folder (TESTMODE_ITEM_ROWS + 1 rows, cleared first); 4 (Memory ERROR, its
// box shown) when the folder is missing or holds more than 100 items, else 0.
int testmode_folder_items(const char* folder, TestListRow* rows);
void testmode_folder_view(const char* folder);
void testmode_item_details(const char* item, const char* folder);
// The four-character name of a directory type byte ("UDEF" for an unknown one); out takes 5.
void testmode_item_type_name(uint8_t type, char* out);
// The hex dump and the byte list of main memory or the system state from an address of this
// system's own numbering (see testmode_varmgr.cpp); what lies outside shows nothing.
void testmode_hex_dump_view(uint32_t start, uint32_t length);
void testmode_mcs_free_size();

// ---- Storage-memory file checks -------------------------------------------------------------

void testmode_make_files_menu();
void testmode_file_check_menu();
void testmode_make_free_file();
void testmode_make_some_files();
void testmode_rename_check();
void testmode_optimize_check();
// The 16-bit path "\\fls0\Z" + n as four hexadecimal digits + ".jn1" into out (20 characters).
void testmode_flash_test_path(uint16_t* out, int32_t n);
// Makes test files 1..count of 10 zero bytes; the error box of code n for a file n that cannot be
// made, and it stops there.
void testmode_make_numbered_files(int32_t count);
