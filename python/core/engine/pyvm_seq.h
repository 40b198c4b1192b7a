// Sequence helpers shared by tuples, lists, str and bytes (repetition, slice bounds,
// comparison, index, count) and the small-int arithmetic helpers with Python's rounding. They
// work on raw arrays (words or bytes) with lengths.
#pragma once

#include <cstdint>

#include "python/core/engine/pyvm_obj.h"

// A slice bound to a length. For a negative step the stop is one higher than Python's
// exclusive stop, so the items taken are start, start + step, ... while index >= stop.
struct PyVmBoundSlice {
    int32_t start;
    int32_t stop;
    int32_t step;
};

// Copies len * item_size bytes times times into dest, one block after the other (break poll
// at the first copy and past every 500000 copies).
void pyvm_seq_multiply(uint32_t item_size, const void* src, uint32_t len, uint32_t times,
                       void* dest);
// Binds a slice object to len; true when the step is 1. "slice step cannot be zero".
bool pyvm_seq_slice_indices(uint32_t len, PyVmObj slice, PyVmBoundSlice* out);
// A new list of the items the bound slice selects.
PyVmObj pyvm_seq_slice_to_list(const PyVmBoundSlice* slice, const PyVmObj* words);
// op: less, more, equal, less_equal, more_equal (PyVmBinaryOp).
bool pyvm_seq_cmp_bytes(uint32_t op, const uint8_t* d1, uint32_t n1, const uint8_t* d2,
                        uint32_t n2);
bool pyvm_seq_cmp_objs(uint32_t op, const PyVmObj* w1, uint32_t n1, const PyVmObj* w2, uint32_t n2);
// args: self, value[, start[, stop]]; the position as a small int, ValueError "object not in
// sequence" when absent.
PyVmObj pyvm_seq_index(const PyVmObj* words, uint32_t len, uint32_t n_args, const PyVmObj* args);
PyVmObj pyvm_seq_count(const PyVmObj* words, uint32_t len, PyVmObj value);
// The position of an integer index into a sequence of type seq_type and length len: TypeError
// "%q indices must be integers, not %s", IndexError "%q index out of range".
uint32_t pyvm_seq_index_checked(PyVmObj seq_type, uint32_t len, PyVmObj index);

bool pyvm_small_int_mul_overflow(int32_t a, int32_t b);
int32_t pyvm_small_int_mod(int32_t a, int32_t b);
int32_t pyvm_small_int_floor_div(int32_t a, int32_t b);
