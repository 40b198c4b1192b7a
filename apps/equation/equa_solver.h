// The Solver mode's data: the equation item EQU_SOLV (folder main, a token text), the search
// bounds item EQSLVLMT (folder @EQUA, the lower then the upper bound as 12-byte numbers) and
// the variable list of the equation. The screens are equa_solver.cpp. Calculator thread only.
#pragma once

#include <cstdint>

#include "number/number_forms.h"

constexpr const char* EQUA_SOLVER_EQUATION = "EQU_SOLV";
constexpr const char* EQUA_SOLVER_BOUNDS = "EQSLVLMT";
// Room of the variable list: the variables and the pseudo-entries 'l' and 'u'.
constexpr int EQUA_SOLVER_LIST_SIZE = 40;
constexpr uint8_t EQUA_SOLVER_LOWER = 'l';
constexpr uint8_t EQUA_SOLVER_UPPER = 'u';

// The bounds; when EQSLVLMT is missing it is created with -9E99 and 9E99. 0, or 4 when it can
// neither be read nor created.
[[nodiscard]] uint16_t equa_solver_bounds_read(BcdNumber& lower, BcdNumber& upper);
// Writes the lower (index 0) or upper (1) bound; an error value is refused with its code; a
// failed write gives 4.
[[nodiscard]] uint16_t equa_solver_bounds_write(const BcdNumber& value, int index);
// The distinct variables of the token text in the order of their first appearance (A to Z,
// the X variable token, r and θ; the letter X and the X token count as one), followed by 'l'
// and 'u'. 0, 2 for a second "=" or a token the Solver cannot take, 20 for no variable.
[[nodiscard]] uint16_t equa_solver_var_list(uint8_t* list, int& count, const uint8_t* text);
// Every variable of the list (not 'l' and 'u') read through item_alpha_get, which fits its
// value to the fraction settings of the moment, and stored back (the X variable token as X), so
// that the list shows and the search starts from the values as the settings read them.
void equa_solver_refresh_vars(const uint8_t* list, int count);
// The list screen of the equation, its variables and the bounds, with the equation in natural
// display (equa_solver_screen) or as one line of text (equa_solver_screen_linear), and the
// screens it opens. Answers the key that ended it: 30002 EXIT, 30029 QUIT, or 30037 when SETUP
// switched the Input/Output setting (the equation is converted on the next entry).
int32_t equa_solver_screen();
int32_t equa_solver_screen_linear();
// Deletes EQU_SOLV and makes it again from the backup text (none when the backup is empty):
// the equation as it was before an edit that the calculator left in another way (the MENU key
// taking it to another application, a restart).
void equa_solver_restore_hook(const uint8_t* backup);
// The application's exit handler: an edit of the equation still in progress when the calculator
// leaves the application puts the equation back as it was before the edit (restore hook).
void equa_solver_exit();
