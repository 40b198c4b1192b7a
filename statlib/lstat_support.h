// Small helpers that the statistics routines share: error values, list checks, stored-number
// arithmetic by NumOp (form B, exact forms kept) and work blocks of numbers from the block
// slots. Internal to statlib; nothing here keeps state.
#pragma once

#include <cstddef>
#include <cstdint>

#include "number/number_forms.h"
#include "storage/block_slots.h"
#include "value/calc_numbers.h"
#include "value/value.h"

// The stored error value of code.
inline BcdNumber lstat_error(uint16_t code) {
    return cn_error(code);
}
// 0 for an ordinary number, else the error code it holds.
inline uint16_t lstat_code(const BcdNumber& n) {
    return number_is_error(n) ? n.bytes[1] : 0;
}
// out becomes the error value of code (the rest zero); answers 0.
inline int lstat_fail(CalcValue& out, uint16_t code) {
    out = CalcValue{};
    value_set_error(out, code);
    return 0;
}
inline bool lstat_is_error(const CalcValue& v) {
    return value_kind(v) == VALUE_KIND_ERROR;
}

// The first real parts of a real list: null when v is no list or its data is missing.
inline const BcdNumber* lstat_elements(const CalcValue& v) {
    return value_kind(v) == VALUE_KIND_LIST ? value_elements(v) : nullptr;
}
inline bool lstat_is_complex_list(const CalcValue& v) {
    return value_kind(v) == VALUE_KIND_LIST && (value_ref(v).mark & VALUE_MARK_COMPLEX) != 0;
}
inline size_t lstat_count(const CalcValue& v) {
    return value_kind(v) == VALUE_KIND_LIST ? value_ref(v).count : 0;
}

BcdNumber lstat_sqrt(const BcdNumber& x);        // NumOp 11, form B
BcdNumber lstat_to_decimal(const BcdNumber& x);  // NumOp 51
BcdNumber lstat_to_exact(const BcdNumber& x);    // NumOp 63
BcdNumber lstat_ln(const BcdNumber& x);          // NumOp 13, plain decimal
BcdNumber lstat_exp(const BcdNumber& x);         // NumOp 12, plain decimal

// A work array of n stored numbers in a block slot, freed when the owner leaves scope.
class LstatWork {
  public:
    LstatWork() = default;
    LstatWork(const LstatWork&) = delete;
    LstatWork& operator=(const LstatWork&) = delete;
    ~LstatWork() { release(); }
    // false when no block could be had (the caller reports error 4).
    bool take(size_t n);
    void release();
    BcdNumber* data() const { return data_; }
    BcdNumber& operator[](size_t i) const { return data_[i]; }
    McsHandle handle() const { return handle_; }
    // Hands the block over to a value (it is no longer freed here).
    McsHandle give_away();

  private:
    McsHandle handle_ = MCS_HANDLE_NONE;
    BcdNumber* data_ = nullptr;
};

// A real list value of n elements over the block of handle (the block stays its owner's).
CalcValue lstat_list_over(McsHandle handle, size_t n);

// A new real list value owning a fresh block of n numbers, copied from elements (zeros when
// null). false when no block can be had.
[[nodiscard]] bool lstat_new_list(const BcdNumber* elements, size_t n, CalcValue& out);

// Arms break checking (nothing changes when it is armed).
void lstat_arm_break();
// Ticks the busy indicator; true when a break is requested.
[[nodiscard]] bool lstat_break();

// Solves the real size × size system m·c = v (m row by row) through the linear solver hook,
// after the value layer's preparation step. 0 with the solution in c, else the solver's code.
uint16_t lstat_solve_system(const BcdNumber* m, const BcdNumber* v, int size, BcdNumber* c);
