// The builtins module: the names a script uses without an import (built-in functions, types,
// exception types), kept in a fixed table and looked up by the virtual machine after locals
// and globals; the standard output that print, the shell's echo and uncaught exceptions write
// to; and the run entries that compile and execute source text as the __main__ module.
// Calculator thread only; every failure inside a script is a Python exception.
#pragma once

#include <cstdint>
#include <string>

#include "python/core/engine/pyvm_obj.h"
#include "python/core/front/pyvm_lexer.h"

struct PyVmPrint;

void pyvm_builtins_build();
// The builtins module's value of a name, or null.
PyVmObj pyvm_builtins_lookup(uint32_t name);
// The builtins module object (its globals are the fixed table).
PyVmObj pyvm_builtins_module();

// Where print and the traceback of run_source write (null: the process's stdout). The target
// must stay alive while it is set.
void pyvm_set_stdout(const PyVmPrint* print);
const PyVmPrint* pyvm_stdout();

// The line reader behind input(), passed with the interpreter's start (PyVmStart,
// pyvm_runtime.h) and called after the prompt was printed without a line end: fills *typed with
// the line the user typed, or raises (KeyboardInterrupt when the user gives up). Null: input()
// answers "".
using PyVmInputFn = void (*)(std::string* typed);

// The built-in range type.
extern PyVmObj pyvm_type_range;

// Compiles and runs source text as a module in the __main__ globals. An uncaught exception is
// printed with its traceback to the standard output; the result is 0, or 1 after an uncaught
// exception. is_repl: a shell line (expression values printed).
int pyvm_run_source(const char* text, uint32_t len, bool is_repl);
// The same, handing the uncaught exception back (null when none) instead of printing it.
PyVmObj pyvm_exec_source(const char* text, uint32_t len, uint32_t source_name, PyVmObj globals,
                         bool is_repl);
// The same over what a reader gives (a module file); the reader is closed in every case.
PyVmObj pyvm_exec_reader(PyVmReader reader, uint32_t source_name, PyVmObj globals, bool is_repl);
