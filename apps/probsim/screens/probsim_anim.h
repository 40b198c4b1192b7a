// The animations of the probability simulation and the counter box of its runs. With Animation
// On the first trial of every run is shown before it is recorded: tossed coins, rolling dice, a
// turning spinner, a marble taken from a bag, a card taken from a pack, counting numbers. Each
// frame clears the stage, draws its pictures (probsim_pictures.h) and shows display rows
// 24..215. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/probsim/model/probsim_state.h"

// One frame of an animation: a picture at a content position; a null picture ends a table.
struct ProbFrame {
    int picture;  // ProbPictureId, or -1 for the end of the table
    int16_t x;
    int16_t y;
};

// Plays the animation of the open experiment for the drawn outcome. previous is the first word
// of the trial before (-1 for none), so that a marble or card can be put back first.
void probsim_animate(ProbSimState& s, const ProbOutcome& outcome, int16_t previous);
// The counter box with i right-aligned in three digits; probsim_progress_clear takes it away.
void probsim_progress_draw(const ProbSimState& s, int32_t i);
void probsim_progress_clear(const ProbSimState& s);

// One frame: the stage cleared, the pictures of the frame drawn, rows 24..215 shown.
void probsim_frame_draw(const ProbFrame* pictures, int count);

// The spinner's geometry: the boundary angle (degrees) after section k of n, 360 x cumulative
// weight / total; the middle of section k; and the forward turn from start to target, always
// more than half a turn.
int32_t probsim_spinner_boundary(const uint16_t* weights, int n, int k);
int32_t probsim_spinner_middle(const uint16_t* weights, int n, int k);
int32_t probsim_spinner_turn(int32_t start, int32_t target);
// The number shown by counting frame f (0..11) of a drawn number: it starts 12 below the drawn
// value, wrapped into [low, high], and rises by one a frame, so that the last frame shows it.
int32_t probsim_counting_value(int32_t drawn, int32_t low, int32_t high, int32_t frame);
