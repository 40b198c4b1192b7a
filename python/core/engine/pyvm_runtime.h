// The runtime operations between the virtual machine (or the built-in functions) and the
// objects: the interpreter start, unary and binary operations with the small-int fast paths and
// the promotions to big ints and floats, calls (also with *args and **kwargs), attributes and
// methods, iteration, unpacking, resuming iterators, imports from modules, and the raise
// helpers. Works on object words and type slots only (pyvm_obj.h).
//
// Every failure raises (pyvm_nlr.h); nothing here returns an error code.
#pragma once

#include <cstdint>

#include "python/core/engine/pyvm_obj.h"

// ---- Interpreter start -------------------------------------------------------------------
// Sets the roots: the static pool as last pool, the KeyboardInterrupt instance, no pending
// exception, no chunk, optimisation level 0, a loaded-modules dict (capacity 3) and the
// __main__ dict (capacity 1, __name__ = "__main__") as locals and globals. The heap, the
// Python stack and the stack check are set up before (pyvm_interp_start does it all).
void pyvm_init();

// The whole interpreter start of the application: builds the static records (once), takes the
// Python heap and a 4096-byte Python stack from the calculator heap, records the stack top for
// the stack check, keeps the start's services and calls pyvm_init. false (nothing changed) when
// the calculator heap cannot give the memory. pyvm_interp_stop gives the memory back and drops
// the services. The record is pyvm_start.h's.
struct PyVmStart;
[[nodiscard]] bool pyvm_interp_start_with(const PyVmStart& start);
// The start with a 1 MiB heap and no services (the interpreter's own tests and measurements).
[[nodiscard]] bool pyvm_interp_start(const void* stack_top);
// The same with a Python heap of heap_size bytes (measurements with larger data).
[[nodiscard]] bool pyvm_interp_start_sized(const void* stack_top, uint32_t heap_size);
void pyvm_interp_stop();

// ---- Operations ----------------------------------------------------------------------------
PyVmObj pyvm_unary_op(uint32_t op, PyVmObj x);
PyVmObj pyvm_binary_op(uint32_t op, PyVmObj lhs, PyVmObj rhs);

// Calls fn with n_args positional words then n_kw (name, value) pairs; raises TypeError
// "'%s' object is not callable" when fn's type has no call slot.
PyVmObj pyvm_call(PyVmObj fn, uint32_t n_args, uint32_t n_kw, const PyVmObj* args);

// Method look-up: dest = (null, null) not found; (value, null) a plain attribute; (function,
// self) a method.
void pyvm_load_method_maybe(PyVmObj obj, uint32_t name, PyVmObj* dest);
// The same; raises AttributeError when not found.
void pyvm_load_method(PyVmObj obj, uint32_t name, PyVmObj* dest);
// The same; swallows AttributeError only (dest as found so far).
void pyvm_load_method_protected(PyVmObj obj, uint32_t name, PyVmObj* dest);
// Binds a member found in a type's locals to self (null self: reached through the class).
void pyvm_convert_member(PyVmObj type, PyVmObj self, PyVmObj member, PyVmObj* dest);
// The attribute value (a bound method is made into... the pair's function when self is null);
// raises AttributeError when absent.
PyVmObj pyvm_load_attr(PyVmObj obj, uint32_t name);
// Stores (value null deletes); raises AttributeError when the type refuses.
void pyvm_store_attr(PyVmObj obj, uint32_t name, PyVmObj value);
// Calls a method pair found by pyvm_load_method with n_args more arguments.
PyVmObj pyvm_call_method(const PyVmObj* dest, uint32_t n_args, const PyVmObj* args);

// The subscription slot: value null deletes, sentinel loads, other values store. TypeError
// "'%s' object is not subscriptable" / "does not support item assignment" / "... deletion".
PyVmObj pyvm_subscr(PyVmObj obj, PyVmObj index, PyVmObj value);

// ---- Iteration -------------------------------------------------------------------------------
// buffer: the word of 4 words the caller supplies (Python stack or heap), or null.
PyVmObj pyvm_getiter(PyVmObj obj, PyVmObj buffer);
// The next item, null when exhausted; StopIteration becomes null.
PyVmObj pyvm_iternext(PyVmObj it);
// The same; exceptions pass.
PyVmObj pyvm_iternext_allow_raise(PyVmObj it);
// The shared get_iter of iterator types: returns the object itself.
PyVmObj pyvm_identity_getiter(PyVmObj self, PyVmObj buffer);
// The item-access iterator over a __getitem__ method pair, in buffer (null: a heap block).
PyVmObj pyvm_index_iter_new(const PyVmObj* method, PyVmObj buffer);

// Results of resuming a generator-like object.
enum PyVmVmReturn : uint32_t {
    PYVM_RETURN_NORMAL = 0,
    PYVM_RETURN_YIELD = 1,
    PYVM_RETURN_EXCEPTION = 2,
};
PyVmVmReturn pyvm_resume(PyVmObj obj, PyVmObj send, PyVmObj throw_value, PyVmObj* out);
// The operand of `raise` as an exception instance.
PyVmObj pyvm_make_raise_obj(PyVmObj obj);

// ---- Unpacking -------------------------------------------------------------------------------
// dest[n - 1] receives the first item (the first item ends on top of a value stack).
void pyvm_unpack_sequence(PyVmObj seq, uint32_t n, PyVmObj* dest);
// packed: items before the starred target in bits 0-7, after it in bits 8-15.
void pyvm_unpack_ex(PyVmObj seq, uint32_t packed, PyVmObj* dest);

// ---- Imports -----------------------------------------------------------------------------------
PyVmObj pyvm_import_from(PyVmObj module, uint32_t name);
void pyvm_import_all(PyVmObj module);

// ---- Raising ---------------------------------------------------------------------------------
// An instance of type with the message as its one argument (null: no arguments), raised.
[[noreturn]] void pyvm_raise_msg(PyVmObj type, const char* msg);
// An instance with a message formatted by pyvm_printf, raised.
[[noreturn]] void pyvm_raise_fmt(PyVmObj type, const char* format, ...);
// MemoryError "memory allocation failed, allocating %u bytes" (or "..., heap is locked").
[[noreturn]] void pyvm_alloc_fail(uint32_t n);
[[noreturn]] void pyvm_raise_oserror(int32_t error_number);
[[noreturn]] void pyvm_raise_recursion();
// AssertionError without arguments: a failed internal consistency check.
[[noreturn]] void pyvm_raise_assertion();
// The state's KeyboardInterrupt instance (a break request).
[[noreturn]] void pyvm_raise_keyboard_interrupt();
// TypeError "unsupported type for %q: '%s'" / "unsupported types for %q: '%s', '%s'".
[[noreturn]] void pyvm_raise_unsupported_unary(uint32_t op, PyVmObj x);
[[noreturn]] void pyvm_raise_unsupported_binary(uint32_t op, PyVmObj lhs, PyVmObj rhs);

// The method names of the operations in messages (0 where none is kept).
extern const uint8_t pyvm_unary_op_names[PYVM_UNARY_COUNT];
extern const uint8_t pyvm_binary_op_names[PYVM_BINARY_COUNT];
