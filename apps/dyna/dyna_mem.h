// The stored animation: the item D_MEM of @DYNA ("Dynamic Memory") holds a whole Vave Durar
// set-up, so that RECALL brings it back: twelve setup bytes, the conditions, the variables A..Z,
// r and θ, the V-Window, the colours, headers and texts of the twenty graph functions and the
// background picture's link. Multi-byte fields in host order, as every item in main memory.
//
//   0    12   setup bytes: Dynamic Type, Draw Type, Graph Func, Background, Angle, Complex
//             Mode, Grid, Axes, Label, Func Type, Locus, Y=Draw Speed
//   12   2    0
//   14   2    number of functions (20)
//   16   44   the conditions (DynaCond)
//   60   624  A..Z, 24 bytes each
//   684  24   r
//   708  24   θ
//   732  132  the V-Window
//   864  20   colours of functions 1..20
//   884  80   the first four bytes of functions 1..20 (type, select flags, line style), 0 for
//             a missing function
//   964  ...  the texts of functions 1..20, each ended by 0 (a missing one is a single 0)
//   end-532   the background link (16-bit path), zero-filled when there is none
//
// The frames are not stored: RECALL computes them again. Calculator thread only.
#pragma once

#include <cstdint>

#include "storage/graph/dyna_cond.h"

// Answers of dyna_store and dyna_recall beside 0 and the storage codes.
constexpr int DYNA_MEM_NO_ROOM = 50;  // main memory too short
constexpr int DYNA_MEM_MISSING = 66;  // no D_MEM
constexpr int DYNA_MEM_EMPTY = 64;    // nothing stored either

constexpr uint32_t DYNA_MEM_FIXED_BYTES = 884;  // up to the function headers
constexpr uint32_t DYNA_MEM_LINK_BYTES = 532;
constexpr uint32_t DYNA_MEM_TEXTS_AT = 964;

// The size D_MEM takes for the functions as they stand: 884 + the sum over functions 1..20 of
// (text length + 5) + 532.
uint32_t dyna_mem_size();

// STORE: writes D_MEM (its size rounded up to whole words, as main memory keeps every item; the
// link stands at the item's end) (replacing an older one; a D_MEMG goes too when store is not
// null). The record is made whole first, and an older D_MEM goes only when the new one fits in
// its place: 0, 50 when main memory is short, or the storage code of a failed replace; after a
// failure an older D_MEM stays as it was.
int dyna_store(const uint8_t* store, const DynaCond& cond);
// RECALL: puts the stored set-up back and fills cond with the stored conditions; the frame
// store is forgotten. 0, 66 when there is no D_MEM, 50 when main memory is short, or the
// storage code of a failed read or write.
int dyna_recall(DynaCond& cond);
