// The chain of catching frames and the raise.
#include "python/core/engine/pyvm_nlr.h"

#include <cstdio>
#include <cstdlib>

#include "python/core/engine/pyvm_start.h"
#include "python/core/engine/pyvm_state.h"

namespace {

[[noreturn]] void default_fatal(PyVmObj exc) {
    std::fprintf(stderr, "uncaught Python exception (object word 0x%08x) with no frame\n", exc);
    std::abort();
}

}  // namespace

void pyvm_nlr_jump(PyVmObj obj) {
    PyVmNlrFrame* frame = pyvm_state->nlr_top;
    if (frame == nullptr) {
        // Reached only with no frame open, so there is no saved stack pointer to restore and
        // nothing to throw to.
        const PyVmFatalFn fatal = pyvm_start_services().fatal;
        (fatal != nullptr ? fatal : default_fatal)(obj);
        std::abort();  // a fatal handler that returns
    }
    frame->value = obj;
    pyvm_state->pystack_cur = frame->saved_pystack;
    // The frame is closed before the throw, so the matching catch in pyvm_nlr_run returns without
    // a pop; popping there too would drop the enclosing frame.
    pyvm_state->nlr_top = frame->prev;
    throw PyVmNlrUnwind{frame};
}
