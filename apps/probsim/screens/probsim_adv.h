// The advanced settings of the probability simulation (F1 on the title row of the settings
// screen): the weight of each outcome of the coin toss, the dice roll, the spinner and the
// marble grab, or for the first three equivalently its probability. A typed probability turns
// all weights of the experiment into small integers that give it; for the marble grab the
// weights are the numbers of marbles of each type. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/probsim/model/probsim_state.h"

// The classes an experiment's weights cover under the working settings: 2 for the coin, the
// sides of the dice, the sections of the spinner, the marble types; 0 for the others.
int probsim_adv_classes(int experiment, const ProbExperimentSettings& working);

// The weights that give class k of n the probability whole + ten_thousandths / 10000: whole 1
// (with 0 ten-thousandths) gives k weight 1 and the others 0; 0 < ten_thousandths < 10000 (whole
// 0) cuts and fills the other classes' probabilities to a total of 10000 and reduces the
// thousandths by their greatest common divisor; exactly 0 sets k's weight to 0 while another
// class keeps a weight. Answers 0, or -1 when refused (weights unchanged).
int probsim_adv_set_probability(uint16_t* weights, int n, int k, int whole, int ten_thousandths);

// Runs the screen on the open experiment's weights, the counts of the working settings:
// PROB_ANSWER_EXIT after EXIT, PROB_ANSWER_CONFIRMED after EXE, PROB_ANSWER_QUIT after QUIT
// confirmed; in all three cases the edited weights are copied back into the state.
int probsim_adv_screen(ProbSimState& s, const ProbExperimentSettings& working);
