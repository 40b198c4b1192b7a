// Non-local return: how a raised Python exception travels to the innermost catching frame.
//
// Mechanism: C++ exceptions. pyvm_nlr_jump closes the innermost frame (restoring the Python
// stack to the frame's saved pointer and making the frame's prev innermost) and throws a
// PyVmNlrUnwind naming it; the code that opened the frame catches exactly that frame. So the
// interpreter's C++ frames between the raise and the catch are unwound with their destructors
// run; nothing in the interpreter needs to be destructor-free.
//
// Usage (the open/close pair is done for you):
//   PyVmObj raised = pyvm_nlr_run([&] { ... code that may raise ... });
//   if (raised != PYVM_NULL) { ... the exception object ... }
// A raise with no frame open calls the fatal-error handler, which does not return.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "python/core/engine/pyvm_obj.h"
#include "python/core/engine/pyvm_state.h"

struct PyVmNlrFrame {
    PyVmNlrFrame* prev;      // the frame innermost when this one was opened
    PyVmObj value;           // the raised object, written by the jump
    uint8_t* saved_pystack;  // the Python stack's current pointer when opened
};

// The C++ exception thrown by pyvm_nlr_jump; caught only by the code of its frame.
struct PyVmNlrUnwind {
    PyVmNlrFrame* frame;
};

// Opens a frame (prev = innermost, saves the Python-stack pointer, becomes innermost). Inline:
// every activation of a Python function opens one.
inline void pyvm_nlr_push(PyVmNlrFrame* frame) {
    frame->prev = pyvm_state->nlr_top;
    frame->value = PYVM_NULL;
    frame->saved_pystack = pyvm_state->pystack_cur;
    pyvm_state->nlr_top = frame;
}
// Closes the innermost frame on the normal path.
inline void pyvm_nlr_pop() {
    pyvm_state->nlr_top = pyvm_state->nlr_top->prev;
}
// Raises obj to the innermost frame. Never returns.
[[noreturn]] void pyvm_nlr_jump(PyVmObj obj);

// What a raise with no open frame calls; it must not return. The default prints the
// exception's object word to stderr and aborts; the application passes its fatal-error exit
// with the interpreter's start (PyVmStart, pyvm_runtime.h).
using PyVmFatalFn = void (*)(PyVmObj exc);

// Runs body under a new frame: PYVM_NULL when it finished, else the raised object (the frame
// is then already closed and the Python stack restored).
template <class Body>
PyVmObj pyvm_nlr_run(Body&& body) {
    PyVmNlrFrame frame;
    pyvm_nlr_push(&frame);
    try {
        body();
    } catch (const PyVmNlrUnwind& unwind) {
        if (unwind.frame != &frame) throw;
        return frame.value;
    } catch (...) {
        pyvm_nlr_pop();
        throw;
    }
    pyvm_nlr_pop();
    return PYVM_NULL;
}
