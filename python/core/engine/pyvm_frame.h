// The frame of a running Python function (PyVmCodeState) and the entry of the virtual machine.
//
// A frame lives on the Python stack (a call) or inline in a generator instance: a 24-byte
// header, then n_state state words, then the exception-stack entries (3 words each, as many as
// the code block's exception-stack size). The value stack grows upward from state[0]; local
// slot i is state[n_state - 1 - i] (slot 0 is the highest word). Positions are kept as offsets
// and indices, never host addresses, so a frame stays a record of words.
//
// Who fills it: the argument binding (pyvm_args.h) sets it up for a call; the virtual machine
// runs it and keeps ip, sp and the exception-stack state in it across yields.
#pragma once

#include <cstdint>

#include "python/core/engine/pyvm_obj.h"
#include "python/core/engine/pyvm_runtime.h"

struct PyVmCodeState {
    PyVmObj fun_bc;       // the bytecode function (its code block and constant table)
    uint32_t ip;          // byte offset of the current instruction in the code block (stored
                          // before anything that may read it: a raise, a call, a yield)
    int32_t sp;           // index in state of the top value-stack word; -1 when empty
    uint32_t exc_sp;      // exception-stack entries in use << 1, bit 0 the saved in-except flag
    PyVmObj old_globals;  // the caller's globals while the function runs
    uint32_t n_state;
    PyVmObj state[];
};
static_assert(sizeof(PyVmCodeState) == 24);

// One exception-stack entry.
struct PyVmExcStackEntry {
    uint32_t handler;  // byte offset of the handler code in the code block
    uint32_t val_sp;   // (value-stack index + 1) << 2; bit 0 the saved in-except flag, bit 1
                       // set for finally and with blocks
    PyVmObj prev_exc;  // the exception this handler handles (null until one arrives)
};
static_assert(sizeof(PyVmExcStackEntry) == 12);

// The bytes of a frame record with n_state state words and n_exc exception entries.
inline uint32_t pyvm_frame_bytes(uint32_t n_state, uint32_t n_exc) {
    return static_cast<uint32_t>(sizeof(PyVmCodeState)) + 4 * n_state +
           static_cast<uint32_t>(sizeof(PyVmExcStackEntry)) * n_exc;
}

// Runs one activation of the frame's function from its ip (PyVmVmReturn): normal (the value
// at sp), yield (the value at sp; ip, sp and exc_sp saved) or exception (the exception object
// in local slot 0). inject: null, or an exception to raise at the current instruction
// (generator throw and close).
PyVmVmReturn pyvm_vm_execute(PyVmCodeState* frame, PyVmObj inject);
