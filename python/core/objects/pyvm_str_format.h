// The text-formatting engines of str and bytes: the format method (replacement fields and
// the mini-language of format fields) and the % operator.
#pragma once

#include <cstdint>

#include "python/core/engine/pyvm_map.h"
#include "python/core/engine/pyvm_obj.h"

// s.format(*args, **kw): args[0] is s. The result is a str.
PyVmObj pyvm_str_format(uint32_t n_args, const PyVmObj* args, PyVmMap* kw);
// pattern % arg; the result has the pattern's type.
PyVmObj pyvm_str_modulo_format(PyVmObj pattern, PyVmObj arg);
// The method tables of str and bytes (the string methods and format), and the % operator in
// their binary slot.
void pyvm_str_format_build();
