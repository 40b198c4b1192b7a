// Module objects, the built-in module table (__main__, builtins, math and the calculator
// port's modules) and the import
// machinery: relative names, loaded modules, and module files found through the import hooks
// (a folder is a package, NAME.py is source).
#pragma once

#include <cstdint>

#include "python/core/engine/pyvm_map.h"
#include "python/core/engine/pyvm_obj.h"
#include "python/core/front/pyvm_lexer.h"

struct PyVmModule {
    PyVmObj type;
    PyVmObj globals;
};
static_assert(sizeof(PyVmModule) == 8);

extern PyVmObj pyvm_type_module;
void pyvm_module_type_build();
// A static module record over a static globals dict (built-in modules).
PyVmObj pyvm_module_static(uint32_t name, PyVmObj globals);
PyVmObj pyvm_module_globals(PyVmObj module);
// The loaded module of the name, else the built-in one, else null.
PyVmObj pyvm_module_get(uint32_t name);
// The loaded module of the name, made and registered when missing.
PyVmObj pyvm_module_new(uint32_t name);
// A module over a fixed globals table of the n entries (the first __name__ with the module's
// name), as every built-in module but __main__ has: its names are read, never stored or
// deleted. Made on the heap, so that a module with names interned at run time is made anew at
// every interpreter start.
PyVmObj pyvm_module_new_fixed(const PyVmMapElem* entries, uint32_t n);
// Enters a module of the calculator port (random, kavroplot) into the built-in module table,
// after math: pyvm_module_get finds it by its __name__ when no loaded module has that name, and
// it never becomes a loaded module. Two at most; the port enters them after every interpreter
// start (the table is emptied with the state).
void pyvm_module_add_builtin(PyVmObj module);

// The port's file system for import, passed with the interpreter's start (PyVmStart,
// pyvm_runtime.h): stat answers 0 nothing, 1 folder, 2 file for a NUL-terminated path; open
// fills *reader with a reader over the file's bytes (a file reader, pyvm_lexer.h, streams a file
// of any size; a text built into the program may be served from memory) and answers false when
// the file cannot be opened. The import closes the reader. Null functions find nothing.
using PyVmImportStatFn = uint32_t (*)(const char* path);
using PyVmImportOpenFn = bool (*)(const char* path, PyVmReader* reader);

// __import__(name, globals, locals, fromlist=None, level=0).
PyVmObj pyvm_import(uint32_t n_args, const PyVmObj* args);

// The math module (its static table).
PyVmObj pyvm_math_module_build();
