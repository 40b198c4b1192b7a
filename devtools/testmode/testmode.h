// The developer TEST MODE: its hidden entry, its top menu and the small routines its screens
// share. It runs on the calculator thread inside a key wait, on top of the running application,
// and gives the display and the settings back unchanged.
#pragma once

#include <cstdint>

#include "storage/graph/testmode_access.h"  // testmode_dummy_item_present

// What the menu uses of the application manager, passed by it with the call: the MENU key's
// lock (sets a level, answers the previous one) and the stack and heap report.
struct TestModeServices {
    int (*menu_lock)(int level);
    void (*stack_heap_report)();
};

// Runs the TEST MODE menu until EXIT or QUIT; the content area, the print state and the MENU
// lock are put back on leaving.
void testmode_menu(const TestModeServices& services);

// Waits until EXIT, AC or QUIT; every other key is ignored.
void testmode_wait_exit();

// A signed 32-bit integer as decimal text ('-' for negatives, no leading zeros); out holds at
// least 12 bytes.
void testmode_format_int(char* out, int32_t value);
// The low 16 bits as four upper-case hexadecimal digits; out holds at least 5 bytes.
void testmode_format_hex16(char* out, int32_t value);
// A byte as two upper-case hexadecimal digits followed by "**"; out holds at least 5 bytes.
void testmode_print_hex_byte(uint8_t value, char* out);
