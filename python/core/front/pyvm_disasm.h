// A text form of compiled code, for developers and tests: one header line per raw code (name,
// file, flags and sizes), its line table as offset:line pairs, its cells and constants, then one
// line per instruction ("offset name operands", jump targets as absolute offsets counted from
// the start of the bytecode), then its nested raw codes in table order.
//
// Reads only code the compiler or the compiled-file loader made (both are checked); prints
// through a print target. Calculator thread only.
#pragma once

#include "python/core/engine/pyvm_obj.h"

struct PyVmPrint;

void pyvm_disasm_raw_code(const PyVmPrint* print, PyVmObj raw_code);
