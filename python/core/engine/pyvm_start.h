// The record of the interpreter's start (pyvm_interp_start_with, pyvm_runtime.h): the services
// the application passes, which the interpreter keeps until it stops and which the raise, the
// import and input() read. Not here: the start itself (pyvm_runtime.h).
#pragma once

#include <cstdint>

#include "python/core/engine/pyvm_nlr.h"
#include "python/core/objects/pyvm_builtins.h"
#include "python/core/objects/pyvm_module.h"

// What the application hands the interpreter at its start; the interpreter keeps it until
// pyvm_interp_stop. Each service may be null.
struct PyVmStart {
    const void* stack_top;  // for the stack check and the collector's scan of the machine stack
    uint32_t heap_size;     // of the Python heap: PYVM_HEAP_SIZE, more for measurements
    // The file system behind import (pyvm_module.h); null: imports find only the built-in
    // modules.
    PyVmImportStatFn import_stat;
    PyVmImportOpenFn import_open;
    // The line reader behind input() (pyvm_builtins.h); null: input() answers "".
    PyVmInputFn read_line;
    // What a raise with no open frame calls (pyvm_nlr.h); null: the exception's object word is
    // printed to stderr and the process aborts.
    PyVmFatalFn fatal;
};

// The services of the running interpreter's start (all null when none runs).
const PyVmStart& pyvm_start_services();
