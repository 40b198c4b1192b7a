// A plain application for tests of the launcher and the main menu: a white screen with the
// application's name as a title banner and "Not available yet" below it, left with EXIT
// (returning from an entry brings the main menu back). Tests put it in place of a real entry
// with app_entry_override; the recorded key logs of the launcher's scenarios show this screen.
#pragma once

#include <cstdint>

// The screen's second line, in English whatever the language (no product screen says it).
constexpr char STAND_IN_NOT_AVAILABLE[] = "Not available yet";

// The entry: draws stand_in_app_draw for the current application, then waits for keys until
// EXIT and returns. MENU is taken by the launcher inside the key wait.
void stand_in_app_entry(int mode, uint16_t sub_index);
// The screen of the application whose name is the message.
void stand_in_app_draw(int32_t name_message);
