// The Equation application: its entry from the application table, the top menu with its three
// modes (Simultaneous, Polynomial, Solver), and the small routines the modes share: clearing
// text rows, replacing one character by another in a text and the Solver's Yes/No popup.
// The modes' screens are equa_screens.h. Calculator thread only.
#pragma once

#include <cstdint>

#include "base/key_codes.h"
#include "storage/app_folders.h"

// The application's folder, also the name its modes give the SETUP screen.
constexpr const char* EQUA_FOLDER = FOLDER_EQUA;

// The top menu's background in the table of built-in pictures (capture_draw_picture_by_index);
// the application manager installs the picture.
constexpr int32_t EQUA_MENU_PICTURE = 6;

// The entry of the application and strip tables (launch flag, sub-mode); never returns: MENU
// leaves through the restart point inside the key wait.
void equa_app_entry(int mode, uint16_t sub_mode);
// The top-menu loop. Launch flag 0 (a strip start) opens the mode of the sub-mode at once
// (0 Simultaneous, 1 Polynomial, other values the Solver); the top menu shows when it returns.
void equa_main_loop(int launch, uint16_t sub_mode);
// Draws the top-menu screen.
void equa_menu_draw();
// Clears text rows first..last of the content area to white across the full width (rows of 24
// pixels numbered from 1, row r at content y 24 (r - 1)). Both are cut to 7 and a last row
// above the first is raised to it; (1, 7) clears the whole content area.
void equa_clear_rows(int first, int last);
// Replaces in place every occurrence of the calculator character `character` (one byte, or a
// lead byte and a second byte) in the zero-ended text by `replacement`, which is never longer.
// Two-byte characters are compared whole and never split.
void equa_replace_char(uint8_t* text, uint16_t character, uint16_t replacement);
// A Yes/No popup of as many lines as messages (4 or 5), the last two the Yes and No prompts;
// the text cursor hidden meanwhile. 1 for F1, 0 for EXIT, F6 or QUIT.
int equa_confirm_popup(const int32_t* messages, int lines);
// The Solver's "Delete Formula?" popup: 1 for Yes (F1), 0 for No (EXIT, F6, QUIT).
int equa_delete_formula_confirm();
