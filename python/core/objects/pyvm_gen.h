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
// The generator methods table (close, send, throw, pend_throw).
void pyvm_gen_methods_build();
// Resumes the frame: the send value goes to the pending slot (a pending exception is thrown
// in instead), or throw_value is raised at the suspended instruction. Yield: *out the yielded
// value; normal: the returned value (null for a finished generator); exception: the exception.
PyVmVmReturn pyvm_gen_resume(PyVmObj self, PyVmObj send, PyVmObj throw_value, PyVmObj* out);
// The resumption's value: yield gives the value; a return of None (or a finished generator)
// and a StopIteration without a value give null (the end); another returned value is raised
// as StopIteration(value); other exceptions are raised.
PyVmObj pyvm_gen_resume_and_raise(PyVmObj self, PyVmObj send, PyVmObj throw_value);
