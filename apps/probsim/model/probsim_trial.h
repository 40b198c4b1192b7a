// One trial of the current experiment: draws of the application's generator turned into an
// outcome by the experiment's settings and weights. Grabs and draws without replacement also
// take the item out of the bag or pack. The generator state is saved after every draw, so an
// interrupted run continues the same sequence.
#pragma once

#include <cstdint>

#include "apps/probsim/model/probsim_state.h"

// Draws one trial of s.screen into outcome (zeros on entry); returns outcome[0], -1 when the
// bag or pack is empty.
int16_t probsim_run_one(ProbSimState& s, ProbOutcome& outcome);
// An index 0..n-1 chosen with probability weight / total (total above 0).
int probsim_pick_weighted(const uint16_t* weights, int n);
// 1 while something can still be drawn, -1 for an empty bag or pack without replacement.
int probsim_any_left(const ProbSimState& s);

// Counts and appends one trial whose count s.trials already includes: the frequency of its
// outcome class and its table row (the oldest row dropped once 999 are held). Returns the index
// of the row written.
int probsim_record_trial(ProbSimState& s, const ProbOutcome& outcome);
