// Exception objects: the 25 built-in exception types, the instance layout (PyVmException in
// pyvm_state.h: type, traceback capacity and length, traceback words, args tuple), the
// constructors every other module raises with, the attributes, and printing with the
// traceback. Traceback entries are three words (file name id, line, block name id or 0),
// innermost first.
//
// The constructors never fail for lack of memory: they fall back to the emergency instance of
// the state and to empty arguments. Calculator thread only.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "python/core/engine/pyvm_obj.h"

struct PyVmPrint;

// The type words, in hierarchy order.
struct PyVmExcTypes {
    PyVmObj BaseException;
    PyVmObj SystemExit;
    PyVmObj KeyboardInterrupt;
    PyVmObj GeneratorExit;
    PyVmObj Exception;
    PyVmObj ArithmeticError;
    PyVmObj OverflowError;
    PyVmObj ZeroDivisionError;
    PyVmObj AssertionError;
    PyVmObj AttributeError;
    PyVmObj EOFError;
    PyVmObj ImportError;
    PyVmObj LookupError;
    PyVmObj IndexError;
    PyVmObj KeyError;
    PyVmObj MemoryError;
    PyVmObj NameError;
    PyVmObj OSError;
    PyVmObj RuntimeError;
    PyVmObj NotImplementedError;
    PyVmObj StopIteration;
    PyVmObj SyntaxError;
    PyVmObj IndentationError;
    PyVmObj TypeError;
    PyVmObj ValueError;
};
extern PyVmExcTypes pyvm_exc;
constexpr uint32_t PYVM_EXC_TYPE_COUNT = sizeof(PyVmExcTypes) / sizeof(PyVmObj);

// The constant GeneratorExit instance (no traceback, empty args) that closes generators.
extern PyVmObj pyvm_generator_exit_obj;

// Builds the exception types and the constant instance (pyvm_types_build).
void pyvm_exception_types_build();

// The constructor slot of every exception type. Keywords raise TypeError "function does not
// take keyword arguments"; more than 65535 arguments TypeError "function expected at most %d
// arguments, got %d".
PyVmObj pyvm_exception_new(PyVmObj type, uint32_t n_args, uint32_t n_kw, const PyVmObj* args);
// An instance with the one argument arg.
PyVmObj pyvm_exception_new_arg(PyVmObj type, PyVmObj arg);
// An instance whose one argument is a new str of the formatted message (pyvm_printf).
PyVmObj pyvm_exception_new_msg(PyVmObj type, const char* format, ...);
PyVmObj pyvm_exception_new_vmsg(PyVmObj type, const char* format, va_list args);

// obj is an exception type (uses the exception constructor, or is a subclass of
// BaseException).
bool pyvm_exception_is_type(PyVmObj obj);
bool pyvm_exception_is_instance(PyVmObj obj);
// obj (an instance: its type; else obj itself) is a subclass of exc_type.
bool pyvm_exception_matches(PyVmObj obj, PyVmObj exc_type);
// The first argument or None.
PyVmObj pyvm_exception_get_value(PyVmObj exc);
// Appends one traceback entry; an entry that cannot be allocated is dropped.
void pyvm_exception_add_traceback(PyVmObj exc, uint32_t file, uint32_t line, uint32_t block);
// The words in use (0 when none) and the array.
void pyvm_exception_get_traceback(PyVmObj exc, uint32_t* n, const PyVmObj** words);
// The first argument's text when it is a string, else "" (for tests and reports).
const char* pyvm_exception_message(PyVmObj exc);

// Prints the traceback lines (outermost frame left out) and then the exception in the
// exception kind, then a line end.
void pyvm_print_exception(const PyVmPrint* print, PyVmObj exc);
