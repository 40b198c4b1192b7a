// The small built-in types: range (pyvm_type_range in pyvm_builtins.h) and its iterator, the
// lazy map and zip iterators, and the attributes of slice objects.
#pragma once

#include "python/core/engine/pyvm_obj.h"

extern PyVmObj pyvm_type_map;
extern PyVmObj pyvm_type_zip;
void pyvm_small_types_build();
