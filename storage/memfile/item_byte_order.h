// The conversion of items between main memory's host byte order and the big-endian order of
// files. Decimal numbers keep their digits; only the binary counts and block positions inside
// list and matrix references among them are converted. Here so far: one stored number, which
// every stored-file format that carries numbers (picture sections, memory files) converts
// through.
//
// Pure functions; any thread. The conversion is its own inverse, so one call serves both ways.
#pragma once

#include "number/number_forms.h"

// Converts one 12-byte number in place: a plain number or an error value is left as it is; a
// list reference (bits 4 to 6 of byte 0 reading 2) has its 16-bit count at bytes 2-3 and its
// 32-bit block position at bytes 8-11 swapped; a matrix reference (reading 3) its rows at 2-3,
// columns at 4-5 and block position at 8-11.
void memfile_number_swap(BcdNumber& number);
