/*
 * Moves a window of three parameter values along an interval and fits its step to the derived
 * walker's verdicts. step() advances the window, asks classify(), then halves or doubles the step
 * until the verdict is 0, changes sign or meets a limit. Outside restore_position, samples change
 * through the virtual copy_sample and set_sample, so FunctionWalker's overrides keep each function
 * value beside its parameter. construct() must run before the first step().
 */
#include "apps/geometry/kernel/geo_walker.h"

#include "apps/geometry/kernel/geo_ops.h"

using namespace geo_ops;

void VariableStepWalker::copy_sample(int from, int to) {
    x_[to] = x_[from];
}

void VariableStepWalker::set_sample(int index, const GeoNum& value) {
    x_[index] = value;
}

void VariableStepWalker::save_position() {
    for (int i = 0; i < 3; ++i) saved_x_[i] = x_[i];
    saved_h_ = h_;
    saved_mode_ = mode_;
    saved_counter_ = counter_;
}

void VariableStepWalker::restore_position() {
    // The derived walkers put back their own saved values: nothing is evaluated again.
    for (int i = 0; i < 3; ++i) x_[i] = saved_x_[i];
    h_ = saved_h_;
    mode_ = saved_mode_;
    counter_ = saved_counter_;
}

// The window is complete only after the first step(): without pairs, samples 1 and 2 now hold
// start and start + h; with pairs, only sample 2 is set. Either way the first advance brings start
// into sample 0. h must be positive for the walk to reach end.
void VariableStepWalker::construct(bool pairs, const GeoNum& h, const GeoNum& start,
                                   const GeoNum& end) {
    h_ = h;
    start_ = start;
    end_ = end;
    pairs_ = pairs;
    counter_ = 0;
    min_step_ = h * geo_num_from_text("0.01");
    max_step_ = h * num(5);
    set_sample(2, start);
    if (pairs) {
        mode_ = 2;
    } else {
        mode_ = 1;
        advance();
    }
}

int VariableStepWalker::advance() {
    if (mode_ == 2) {
        copy_sample(2, 0);
        set_sample(1, x_[0] + h_);
        set_sample(2, x_[1] + h_);
        counter_ = 0;
    } else {
        copy_sample(1, 0);
        copy_sample(2, 1);
        counter_ = 0;
        set_sample(2, x_[1] + h_);
        if (pairs_) mode_ = 2;
    }
    return 1;
}

// Old sample 1 becomes sample 2, so only the midpoint is evaluated: 0, 1, 2 with h = 1 becomes 0,
// 0.5, 1.
void VariableStepWalker::halve() {
    copy_sample(1, 2);
    h_ = h_ * GEO_HALF;
    set_sample(1, x_[0] + h_);
    counter_ = 0;
}

// Sample 0 goes into 1 first because the sliding advance moves 1 back into 0, which keeps the
// window's start in place: 0, 1, 2 with h = 1 becomes 0, 2, 4 with one evaluation.
void VariableStepWalker::double_step() {
    copy_sample(0, 1);
    h_ = h_ * GEO_TWO;
    mode_ = 1;
    advance();
}

bool VariableStepWalker::at_end() const {
    return x_[0] > end_ - GEO_TOLERANCE;
}

bool VariableStepWalker::step() {
    advance();
    int c = classify();
    if (c != 0) {
        const int first = c;
        // Each pass halves or doubles the step towards a bound, so the loop ends.
        while (true) {
            // A doubling that went too far is undone; a halving that would now allow growth is
            // kept.
            if (c != first) {
                if (first == 1) restore_position();
                break;
            }
            if (c == -1) {
                // The limit is tested before the change, so the last halving may pass it: from an
                // initial h of 1, 0.015625 still halves to 0.0078125.
                if (!(h_ > min_step_)) break;
                save_position();
                halve();
            } else {
                if (!(h_ < max_step_ && x_[0] < end_ - GEO_TWO * h_)) break;
                save_position();
                double_step();
            }
            c = classify();
            if (c == 0) break;
        }
    }
    return !at_end();
}

FunctionWalker::FunctionWalker(bool pairs, const GeoNum& start, const GeoNum& end,
                               SCFunction& function, const GeoNum& h)
    : function_(function) {
    // Built with the function in place, so every value follows its sample from the first one
    // (the window's first move would otherwise carry the start's value to start + h).
    construct(pairs, h, start, end);
}

void FunctionWalker::copy_sample(int from, int to) {
    VariableStepWalker::copy_sample(from, to);
    f_[to] = f_[from];
}

void FunctionWalker::save_position() {
    VariableStepWalker::save_position();
    for (int i = 0; i < 3; ++i) saved_f_[i] = f_[i];
}

void FunctionWalker::restore_position() {
    VariableStepWalker::restore_position();
    for (int i = 0; i < 3; ++i) f_[i] = saved_f_[i];
}

void FunctionWalker::set_sample(int index, const GeoNum& value) {
    VariableStepWalker::set_sample(index, value);
    f_[index] = function_.evaluate(value);
}
