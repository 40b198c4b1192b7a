// The experiment menu of the probability simulation (screen 0): a picture with the
// application's title and the six experiments on the function keys. Choosing one opens its
// experiment screen with fresh data. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/probsim/model/probsim_state.h"

// The control codes of the menu: PROB_CODE_CHOOSE_FIRST + k - 1 chooses experiment k.
inline constexpr int32_t PROB_CODE_CHOOSE_FIRST = 47;

// Draws the menu screen: the background picture, the title on line 1 and "F1:".."F6:" with the
// experiment names on lines 2..7, drawn over the picture.
void probsim_menu_draw();

// Clears the simulation data, draws the menu and waits until an experiment is chosen (other
// keys, EXIT included, do nothing; MENU leaves the application through the system). Answers 1
// with screen set to the experiment and view to the split view.
int probsim_experiment_menu(ProbSimState& s);
