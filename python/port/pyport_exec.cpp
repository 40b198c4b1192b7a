// The interpreter start, running lines and sources, reporting uncaught exceptions, and the
// services the application passes with the interpreter core's start.
#include "python/port/pyport_exec.h"

#include <cstring>
#include <vector>

#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_nlr.h"
#include "python/core/engine/pyvm_print.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/engine/pyvm_start.h"
#include "python/core/engine/pyvm_state.h"
#include "python/core/engine/pyvm_static.h"
#include "python/core/objects/pyvm_builtins.h"
#include "python/core/objects/pyvm_exception.h"
#include "python/core/objects/pyvm_int.h"
#include "python/core/objects/pyvm_module.h"
#include "python/core/objects/pyvm_types.h"
#include "python/port/pyapp_app.h"
#include "python/port/pyport_console.h"
#include "python/port/pyport_kavroplot.h"
#include "python/port/pyport_random.h"
#include "python/port/pyport_storage.h"

namespace {

bool running = false;
PyPortInputFn input_reader = nullptr;

void write_normal(void* /*data*/, const char* bytes, uint32_t len) {
    pyport_stdout_write(PYPORT_OUT_NORMAL, bytes, len);
}

void write_error(void* /*data*/, const char* bytes, uint32_t len) {
    pyport_stdout_write(PYPORT_OUT_ERROR, bytes, len);
}

const PyVmPrint normal_print{nullptr, write_normal};
const PyVmPrint error_print{nullptr, write_error};

// A raise that no frame catches ends the application.
[[noreturn]] void fatal_raise(PyVmObj /*exc*/) {
    pyapp_fatal_error();
}

void read_input(std::string* typed) {
    if (input_reader != nullptr) input_reader(typed);
}

}  // namespace

bool pyport_interp_init(const void* stack_top, PyPortInputFn reader) {
    pyport_interp_stop();
    PyVmStart start{};
    start.stack_top = stack_top;
    start.heap_size = PYVM_HEAP_SIZE;
    start.import_stat = pyport_import_stat;
    start.import_open = pyport_import_open;
    start.read_line = read_input;
    start.fatal = fatal_raise;
    if (!pyvm_interp_start_with(start)) return false;
    running = true;
    input_reader = reader;
    pyvm_set_stdout(&normal_print);
    const PyVmObj failed = pyvm_nlr_run([] {
        pyport_random_module_install();
        pyport_kavroplot_module_install();
    });
    if (failed != PYVM_NULL) {
        pyport_interp_stop();
        return false;
    }
    return true;
}

void pyport_interp_stop() {
    input_reader = nullptr;
    if (!running) return;
    pyvm_set_stdout(nullptr);
    pyvm_interp_stop();
    running = false;
}

bool pyport_interp_running() {
    return running;
}

int pyport_exec_line(const std::string& text) {
    if (text.empty() || !running) return PYPORT_RUN_OK;
    const PyVmObj raised = pyvm_exec_source(text.data(), static_cast<uint32_t>(text.size()),
                                            PYQ_stdin_name, pyvm_state->roots.main_dict, true);
    if (raised == PYVM_NULL) return PYPORT_RUN_OK;
    return pyport_report_exception(raised);
}

int pyport_report_exception(PyVmObj exc) {
    if (pyvm_exception_matches(exc, pyvm_exc.SystemExit)) {
        const PyVmObj value = pyvm_exception_get_value(exc);
        if (value == pyvm_none) return PYPORT_RUN_EXIT;
        if (value == pyvm_false || value == pyvm_true) {
            return PYPORT_RUN_EXIT | (value == pyvm_true ? 1 : 0);
        }
        // Only the low byte counts: an integer beyond the machine word is read by its low bits
        // rather than raising again where no handler is left.
        if (pyvm_is_int(value)) return PYPORT_RUN_EXIT | (pyvm_int_get_truncated(value) & 0xFF);
        return PYPORT_RUN_EXIT | 1;
    }
    // A break drops what the interrupted script had printed on its unfinished line.
    if (pyvm_exception_matches(exc, pyvm_exc.KeyboardInterrupt)) pyport_output_clear();
    const PyVmObj again = pyvm_nlr_run([&] { pyvm_print_exception(&error_print, exc); });
    (void)again;
    // A traceback that could not be finished must not leave half a line for the next output.
    pyport_output_flush();
    return PYPORT_RUN_EXCEPTION;
}
