// The Distribution application: its entry from the application table and the list screen on
// which the user picks one of the eight distributions (folder @DIST). The settings record and
// its lists are distapp_settings.h; each entry of the list opens its distribution's form.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/distapp/distapp_settings.h"
#include "base/key_codes.h"

// A form routine: edits the record of its distribution, answers the key that ended it (30029
// QUIT, 30002 EXIT).
using DistFormRoutine = int32_t (*)(DistAppSettings& settings);

// One entry of the list, in screen order.
struct DistMenuEntry {
    int32_t type;          // DistType
    int32_t first_line;    // message of the entry's name
    int32_t second_line;   // message of its other line
    int32_t title;         // the form's title message
    DistFormRoutine form;  // null while the distribution has no form
};

// The entry at position (mode 0, 0-based) or of type (mode 1); answers the count, 8. A number
// out of range leaves out untouched.
int distapp_menu_entry(int mode, int number, DistMenuEntry& out);

// The entry of the application and strip tables; never returns (MENU leaves through the restart
// point inside the key wait).
void distapp_app_entry(int mode, uint16_t sub_mode);
// The list screen: selection and top entry (1-based) start at 1; EXE opens the selected form,
// up and down move with wrapping, FORMAT chooses the selected distribution's colour.
void distapp_main_loop();
// Draws the list with sel selected and top the first entry shown.
void distapp_list_draw(const DistAppSettings& settings, int sel, int top);
