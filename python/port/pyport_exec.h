// Running Python for the application: the interpreter (re)start on the calculator heap, one shell
// line or source text run as the __main__ module with its uncaught exception reported to the
// console in red, the result codes of SystemExit, and the hooks the interpreter core calls back
// (standard output, import from the storage memory, input(), the fatal exit).
//
// Calculator thread only.
#pragma once

#include <cstdint>
#include <string>

#include "python/core/engine/pyvm_obj.h"

// Result of a run: 0 done (or an empty line), 1 an exception was printed, 0x100 | n SystemExit.
constexpr int PYPORT_RUN_OK = 0;
constexpr int PYPORT_RUN_EXCEPTION = 1;
constexpr int PYPORT_RUN_EXIT = 0x100;

// The line reader of input() (the shell screen's); null: input() answers "".
using PyPortInputFn = void (*)(std::string* typed);

// Starts or restarts the interpreter: the old heap is given back, a new one taken; every object
// of an earlier run is gone. Installs the console as standard output and the port's hooks.
// stack_top: the address of a local in the frame that will run Python (every interpreter frame
// lies below it; the collector scans up to it). reader: the line reader behind input() until the
// interpreter stops. false when the calculator heap has no room.
[[nodiscard]] bool pyport_interp_init(const void* stack_top, PyPortInputFn reader = nullptr);
// Gives the interpreter's memory back and removes the hooks and the reader (application exit).
void pyport_interp_stop();
bool pyport_interp_running();

// Runs one shell line (8-bit text); expression values are echoed.
int pyport_exec_line(const std::string& text);
// The result for an exception that reached the top; other than SystemExit it is printed with its
// traceback as error output.
int pyport_report_exception(PyVmObj exc);
