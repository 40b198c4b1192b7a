// The entry of the virtual machine. Its dispatch loop comes with the object model's remaining
// operations (generic object operations, builtins, classes, generators); until then every
// activation ends at its first instruction the way the machine ends at an opcode it does not
// run: with NotImplementedError "byte code not implemented" in local slot 0.
#include "python/core/engine/pyvm_frame.h"
#include "python/core/objects/pyvm_exception.h"

PyVmVmReturn pyvm_vm_execute(PyVmCodeState* frame, PyVmObj /*inject*/) {
    frame->state[frame->n_state - 1] =
        pyvm_exception_new_msg(pyvm_exc.NotImplementedError, "byte code not implemented");
    return PYVM_RETURN_EXCEPTION;
}
