// Variable-step walkers: a walk along an interval of a real parameter with a step that shrinks
// where the derived walker asks for it and grows where it allows it (the graph plotter and the
// root and minimum bracketing derive from it). FunctionWalker samples a function of one number
// and never refines.
//
// A walker holds three samples x0 < x1 < x2. Mode 1 slides the window by one sample a move;
// mode 2 starts a fresh pair of steps from the last sample. The step stays within one hundredth
// and five times the initial step, so every step call ends.
#pragma once

#include "apps/geometry/kernel/geo_records.h"
#include "apps/geometry/kernel/heap_object.h"

// A function of one number: the objects that walkers, searches and the graph code evaluate.
// Objects made with new come from the calculator heap.
class SCFunction : public HeapObject {
  public:
    virtual ~SCFunction() = default;
    // The argument as the function sees it (x itself in every function of the model).
    virtual GeoNum argument(const GeoNum& x) { return x; }
    // Its value at x (any class of number); the identity in the base.
    virtual GeoNum evaluate(const GeoNum& x) { return x; }
    // A new copy (null in the base and on a failed allocation); the caller deletes it.
    virtual SCFunction* clone() const { return nullptr; }
};

class VariableStepWalker {
  public:
    virtual ~VariableStepWalker() = default;

    // The derived walker's verdict on the samples: -1 the step must shrink, +1 it may grow, 0 the
    // samples are fine.
    virtual int classify() = 0;
    virtual void copy_sample(int from, int to);
    virtual void set_sample(int index, const GeoNum& value);
    // Keep and put back the samples, the step and the mode (a derived walker keeps its own
    // values beside them; nothing is evaluated again).
    virtual void save_position();
    virtual void restore_position();

    // x2 = start; the step limits 0.01 h and 5 h; mode 2 with the pairs flag, else mode 1 and one
    // advance. Called by the derived walker's constructor once its own fields are set.
    void construct(bool pairs, const GeoNum& h, const GeoNum& start, const GeoNum& end);
    // One move of the window; answers 1.
    int advance();
    void halve();
    void double_step();
    // x0 > end - 1e-10.
    bool at_end() const;
    // One adaptive step; true while the end lies ahead.
    bool step();

    const GeoNum& sample(int index) const { return x_[index]; }
    const GeoNum& step_size() const { return h_; }
    int mode() const { return mode_; }
    // 1: the next step slides the window on; 2: it restarts from sample 2 (after a break).
    void set_mode(int mode) { mode_ = mode; }
    const GeoNum& low_end() const { return start_; }
    const GeoNum& high_end() const { return end_; }
    int counter() const { return counter_; }

  protected:
    GeoNum h_{};
    GeoNum saved_h_{};
    GeoNum start_{};
    GeoNum end_{};
    int mode_ = 1;
    int saved_mode_ = 1;
    int counter_ = 0;
    int saved_counter_ = 0;
    GeoNum min_step_{};
    GeoNum max_step_{};
    bool pairs_ = false;
    GeoNum saved_x_[3] = {};
    GeoNum x_[3] = {};
};

class FunctionWalker : public VariableStepWalker {
  public:
    // The function is the caller's and must outlive the walker.
    FunctionWalker(bool pairs, const GeoNum& start, const GeoNum& end, SCFunction& function,
                   const GeoNum& h);

    int classify() override { return 0; }
    void copy_sample(int from, int to) override;
    void set_sample(int index, const GeoNum& value) override;
    void save_position() override;
    void restore_position() override;

    const GeoNum& value(int index) const { return f_[index]; }
    SCFunction& function() const { return function_; }

  private:
    SCFunction& function_;
    GeoNum f_[3] = {};
    GeoNum saved_f_[3] = {};
};
