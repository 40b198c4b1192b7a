// Function objects, closures, bound methods and cells: everything callable that is not a class.
//
// - Built-in function records (static records of the program's tables): fixed arity (0 to 3
//   arguments, one type each) with the slot number of a native function taking exactly that
//   many words, and the variable record with a signature word (bit 0 keywords accepted, bits
//   1-15 the minimum and bits 16-31 the maximum number of positional arguments, 65535 none).
// - Bytecode functions (made from raw code, pyvm_rawcode.h): the globals in force when made, the
//   code block and constant table, the positional defaults, then the keyword-defaults dict when
//   the scope has keyword-only defaults. Name, parameter counts and flags come from the code
//   block's prelude.
// - Generator functions (a bytecode function whose body yields): calling one makes a generator
//   with the arguments bound and runs nothing.
// - Closures: a function and the cells it closes over, passed in front of the arguments.
// - Bound methods: a callable and the object passed in front of the arguments.
// - Cells: one object word, null while the variable is unbound.
//
// All share one unary operation, hash (the object's word as a small int); equality is identity.
// Argument errors are TypeError and are raised before any code runs. Calculator thread only.
#pragma once

#include <cstdint>

#include "python/core/engine/pyvm_map.h"
#include "python/core/engine/pyvm_obj.h"

extern PyVmObj pyvm_type_fun_builtin[4];  // fixed arity 0, 1, 2, 3
extern PyVmObj pyvm_type_fun_builtin_var;
extern PyVmObj pyvm_type_fun_bc;
extern PyVmObj pyvm_type_gen_fun;
extern PyVmObj pyvm_type_closure;
extern PyVmObj pyvm_type_bound_meth;
extern PyVmObj pyvm_type_cell;

void pyvm_fun_types_build();

using PyVmFun0 = PyVmObj (*)();
using PyVmFun1 = PyVmObj (*)(PyVmObj);
using PyVmFun2 = PyVmObj (*)(PyVmObj, PyVmObj);
using PyVmFun3 = PyVmObj (*)(PyVmObj, PyVmObj, PyVmObj);
using PyVmFunVar = PyVmObj (*)(uint32_t n_args, const PyVmObj* args);
using PyVmFunVarKw = PyVmObj (*)(uint32_t n_args, const PyVmObj* args, PyVmMap* kw);

struct PyVmBuiltinFixed {
    PyVmObj type;
    uint32_t fn;  // slot number of the native function
};
static_assert(sizeof(PyVmBuiltinFixed) == 8);

struct PyVmBuiltinVar {
    PyVmObj type;
    uint32_t sig;
    uint32_t fn;
};
static_assert(sizeof(PyVmBuiltinVar) == 12);

constexpr uint32_t PYVM_SIG_TAKES_KW = 1;
constexpr uint32_t PYVM_SIG_NO_MAX = 0xFFFF;
constexpr uint32_t pyvm_sig(uint32_t min, uint32_t max, bool takes_kw) {
    return (max << 16) | (min << 1) | (takes_kw ? PYVM_SIG_TAKES_KW : 0);
}

// Whether o is a built-in function record (fixed or variable arity).
bool pyvm_fun_is_builtin(PyVmObj o);
// Static records, made while the static area is built (pyvm_static.h).
PyVmObj pyvm_builtin_fixed_static(uint32_t arity, PyVmAnyFn fn);
PyVmObj pyvm_builtin_var_static(uint32_t sig, PyVmAnyFn fn);

struct PyVmFunBc {
    PyVmObj type;
    PyVmObj globals;
    PyVmObj bytecode;     // word of the code block
    PyVmObj const_table;  // word of the constant table
    PyVmObj extra[];      // positional defaults, then the keyword-defaults dict
};
static_assert(sizeof(PyVmFunBc) == 16);

struct PyVmGenFun {
    PyVmObj type;
    PyVmObj fun;  // the bytecode function
};
static_assert(sizeof(PyVmGenFun) == 8);

struct PyVmClosure {
    PyVmObj type;
    PyVmObj fun;
    uint32_t n_closed;
    PyVmObj closed[];
};
static_assert(sizeof(PyVmClosure) == 12);

struct PyVmBoundMeth {
    PyVmObj type;
    PyVmObj meth;
    PyVmObj self;
};
static_assert(sizeof(PyVmBoundMeth) == 12);

struct PyVmCell {
    PyVmObj type;
    PyVmObj obj;
};
static_assert(sizeof(PyVmCell) == 8);

// A bytecode function: def_args null or a tuple (its items are copied in), def_kw null or a
// dict (stored after them); the globals are the current ones. AssertionError for other types.
PyVmObj pyvm_fun_bc_new(PyVmObj def_args, PyVmObj def_kw, PyVmObj bytecode, PyVmObj const_table);
PyVmObj pyvm_gen_fun_new(PyVmObj fun_bc);
PyVmObj pyvm_closure_new(PyVmObj fun, uint32_t n_closed, const PyVmObj* closed);
PyVmObj pyvm_bound_meth_new(PyVmObj meth, PyVmObj self);
PyVmObj pyvm_cell_new(PyVmObj obj);

// Calls meth with self in front of the arguments (bound methods, and instance calls of a
// method with its object).
PyVmObj pyvm_call_with_self(PyVmObj meth, PyVmObj self, uint32_t n_args, uint32_t n_kw,
                            const PyVmObj* args);

// The call slot of bytecode functions: a frame on the Python stack, the arguments bound, the
// function run under its globals. The virtual machine calls it directly for such a function.
PyVmObj pyvm_fun_bc_call(PyVmObj self, uint32_t n_args, uint32_t n_kw, const PyVmObj* args);

// The code block of a bytecode function, generator function or closure (null for others).
const uint8_t* pyvm_fun_code(PyVmObj fun);
