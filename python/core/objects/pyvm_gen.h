// The generator instance: the type, the globals of its generator function, then its frame
// record inline (pyvm_frame.h; sizes from the function's prelude). Calling a generator function
// makes one with the arguments bound; resuming it (iteration, send, throw, close) runs the frame
// in the virtual machine where the generator operations are built.
#pragma once

#include <cstdint>

#include "python/core/engine/pyvm_frame.h"
#include "python/core/engine/pyvm_obj.h"

struct PyVmGenerator {
    PyVmObj type;
    PyVmObj globals;
};
static_assert(sizeof(PyVmGenerator) == 8);

extern PyVmObj pyvm_type_gen_instance;
void pyvm_gen_type_build();

inline PyVmCodeState* pyvm_gen_frame(PyVmObj gen) {
    return reinterpret_cast<PyVmCodeState*>(pyvm_raw(gen) + sizeof(PyVmGenerator));
}

// A generator of the generator function's bytecode function with the call's arguments bound
// (argument errors raise here, before any code runs).
PyVmObj pyvm_gen_instance_new(PyVmObj fun_bc, uint32_t n_args, uint32_t n_kw, const PyVmObj* args);
