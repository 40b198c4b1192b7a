// Function objects, closures, bound methods and cells: records, calls, printing, hashing.
#include "python/core/objects/pyvm_fun.h"

#include <cstring>

#include "python/core/engine/pyvm_args.h"
#include "python/core/engine/pyvm_frame.h"
#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_nlr.h"
#include "python/core/engine/pyvm_print.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/engine/pyvm_state.h"
#include "python/core/engine/pyvm_static.h"
#include "python/core/engine/pyvm_vstr.h"
#include "python/core/front/pyvm_bytecode.h"
#include "python/core/objects/pyvm_dict.h"
#include "python/core/objects/pyvm_exception.h"
#include "python/core/objects/pyvm_gen.h"
#include "python/core/objects/pyvm_tuple.h"
#include "python/core/objects/pyvm_types.h"

// Creates and calls the function-like objects: built-ins, bytecode functions, generator functions,
// closures and bound methods, together with the cells that closures share. Argument arrays have
// one layout throughout: the positional words, then a key and value word for each keyword. The
// call slots check or extend that array and pass it on, with closures and bound methods putting
// their own words in front, until a built-in's native function or the bytecode loop runs.
// pyvm_fun_types_build must run before the constructors, since they store the type words below in
// new records.
PyVmObj pyvm_type_fun_builtin[4] = {PYVM_NULL, PYVM_NULL, PYVM_NULL, PYVM_NULL};
PyVmObj pyvm_type_fun_builtin_var = PYVM_NULL;
PyVmObj pyvm_type_fun_bc = PYVM_NULL;
PyVmObj pyvm_type_gen_fun = PYVM_NULL;
PyVmObj pyvm_type_closure = PYVM_NULL;
PyVmObj pyvm_type_bound_meth = PYVM_NULL;
PyVmObj pyvm_type_cell = PYVM_NULL;

namespace {

// Widens a word to pointer size. The printers here need it for their %p arguments.
void* host_of(PyVmObj word) {
    return reinterpret_cast<void*>(uintptr_t{word});
}

// ---- Calls -------------------------------------------------------------------------------------

PyVmObj builtin_fixed_call(PyVmObj self, uint32_t n_args, uint32_t n_kw, const PyVmObj* args) {
    const auto* f = pyvm_ptr<const PyVmBuiltinFixed>(self);
    // A fixed built-in does not store its arity; it is the index of its type in
    // pyvm_type_fun_builtin. The search stops at 3, which then needs no comparison.
    uint32_t arity = 0;
    while (arity < 3 && pyvm_type_fun_builtin[arity] != f->type) ++arity;
    // The count must match exactly and keywords are refused, so the reads of args below stay
    // within the array.
    pyvm_arg_check_num(arity, arity, n_args, n_kw, false);
    switch (arity) {
        case 0:
            return pyvm_slot<PyVmFun0>(f->fn)();
        case 1:
            return pyvm_slot<PyVmFun1>(f->fn)(args[0]);
        case 2:
            return pyvm_slot<PyVmFun2>(f->fn)(args[0], args[1]);
        default:
            return pyvm_slot<PyVmFun3>(f->fn)(args[0], args[1], args[2]);
    }
}

// Unpacks sig: bits 1 to 15 hold the minimum, the upper 16 the maximum. For 0x00030002 the minimum
// is 1 and the maximum 3.
PyVmObj builtin_var_call(PyVmObj self, uint32_t n_args, uint32_t n_kw, const PyVmObj* args) {
    const auto* f = pyvm_ptr<const PyVmBuiltinVar>(self);
    bool takes_kw = (f->sig & PYVM_SIG_TAKES_KW) != 0;
    uint32_t min = (f->sig >> 1) & 0x7FFF;
    uint32_t max = f->sig >> 16;
    // PYVM_SIG_NO_MAX is widened to the largest 32-bit count, so the check has no upper limit in
    // practice.
    pyvm_arg_check_num(min, max == PYVM_SIG_NO_MAX ? 0xFFFFFFFFu : max, n_args, n_kw, takes_kw);
    // The keyword flag also decides the native signature: without it the function takes no map, so
    // calling it through the other type would be wrong.
    if (!takes_kw) return pyvm_slot<PyVmFunVar>(f->fn)(n_args, args);
    // A fixed, ordered map over the caller's pairs; they must be word-addressable, so pairs on
    // the machine stack are copied to the Python stack first.
    PyVmObj table = pyvm_word_of(args + n_args);
    PyVmObj* copy = nullptr;
    if (n_kw != 0 && table == PYVM_NULL) {
        // 8 bytes for each pair, a key word and a value word.
        copy = static_cast<PyVmObj*>(pyvm_pystack_alloc(8 * n_kw));
        std::memcpy(copy, args + n_args, 8 * n_kw);
        table = pyvm_pystack_word(copy);
    }
    PyVmMap kw;
    // The map refers to the pairs in place, so the table has to outlive the call. This is why the
    // copy is freed after it.
    pyvm_map_init_fixed(&kw, n_kw == 0 ? PYVM_NULL : table, n_kw);
    PyVmObj result = pyvm_slot<PyVmFunVarKw>(f->fn)(n_args, args, &kw);
    if (copy != nullptr) pyvm_pystack_free(copy);
    return result;
}

}  // namespace

// Runs a bytecode function in a new frame on the Python stack. The order matters: bind the
// arguments, switch globals, execute, restore globals, fetch the result, free the frame, and only
// then raise.
PyVmObj pyvm_fun_bc_call(PyVmObj self, uint32_t n_args, uint32_t n_kw, const PyVmObj* args) {
    // Comes before anything is allocated, as recursive Python calls also nest on the machine
    // stack.
    pyvm_stack_check();
    PyVmCodeInfo info;
    const uint8_t* code = pyvm_ptr<const uint8_t>(pyvm_ptr<PyVmFunBc>(self)->bytecode);
    pyvm_code_info(code, &info);
    uint32_t n_state = info.n_state;
    // The size depends on the function: its state slots plus its exception stack, both read from
    // the code prelude.
    auto* frame = static_cast<PyVmCodeState*>(
        pyvm_pystack_alloc(pyvm_frame_bytes(n_state, info.n_exc_stack)));
    frame->fun_bc = self;
    frame->ip = 0;
    frame->n_state = n_state;
    // Any other call decodes the prelude again, so that this one's fields stay in registers.
    if (!pyvm_bind_positional(frame, info, code, n_args, n_kw, args)) {
        pyvm_setup_code_state(frame, n_args, n_kw, args);
    }
    // The caller's globals are kept in the frame while the function sees those it was created
    // with.
    frame->old_globals = pyvm_state->roots.globals;
    pyvm_state->roots.globals = pyvm_ptr<PyVmFunBc>(self)->globals;
    // The loop reports an exception as an outcome instead of jumping, so the lines below run in
    // that case too.
    PyVmVmReturn outcome = pyvm_vm_execute(frame, PYVM_NULL);
    pyvm_state->roots.globals = frame->old_globals;
    PyVmObj value;
    if (outcome == PYVM_RETURN_NORMAL) {
        // A normal result lies at the top of the value stack.
        value = frame->state[frame->sp];
    } else if (outcome == PYVM_RETURN_EXCEPTION) {
        // A raised exception is handed over in the last state slot.
        value = frame->state[n_state - 1];
    } else {
        // The remaining outcome is a yield, which a plain function must not produce.
        pyvm_raise_assertion();
    }
    // The value was read out before this, since the frame's memory may be reused from here on.
    pyvm_pystack_free(frame);
    if (outcome == PYVM_RETURN_EXCEPTION) pyvm_nlr_jump(value);
    return value;
}

namespace {

// Passes the wrapped function and the arguments to pyvm_gen_instance_new; the bytecode loop is not
// entered here.
PyVmObj gen_fun_call(PyVmObj self, uint32_t n_args, uint32_t n_kw, const PyVmObj* args) {
    return pyvm_gen_instance_new(pyvm_ptr<PyVmGenFun>(self)->fun, n_args, n_kw, args);
}

// The closed-over words go first, so the inner function receives them as its leading positional
// arguments.
PyVmObj closure_call(PyVmObj self, uint32_t n_args, uint32_t n_kw, const PyVmObj* args) {
    const auto* cl = pyvm_ptr<const PyVmClosure>(self);
    uint32_t n_closed = cl->n_closed;
    uint32_t total = n_closed + n_args + 2 * n_kw;
    PyVmObj small[5];
    PyVmObj* all = small;
    // Up to five words fit in the local array. Two closed values, one argument and one keyword
    // make 2 + 1 + 2 = 5; one more argument needs a heap block.
    if (total > 5) all = static_cast<PyVmObj*>(pyvm_alloc(4 * total));
    std::memcpy(all, cl->closed, 4 * n_closed);
    // Skipped for an empty call, where args may be null and must not reach memcpy.
    if (n_args + 2 * n_kw != 0) std::memcpy(all + n_closed, args, 4 * (n_args + 2 * n_kw));
    // The closed words raise the positional count, while the keyword count stays the same.
    PyVmObj result = pyvm_call(cl->fun, n_closed + n_args, n_kw, all);
    if (all != small) pyvm_gc_free(all);
    return result;
}

PyVmObj bound_meth_call(PyVmObj self, uint32_t n_args, uint32_t n_kw, const PyVmObj* args) {
    const auto* b = pyvm_ptr<const PyVmBoundMeth>(self);
    return pyvm_call_with_self(b->meth, b->self, n_args, n_kw, args);
}

// ---- Printing and hashing ----------------------------------------------------------------------

void function_print(const PyVmPrint* print, PyVmObj self, uint32_t /*kind*/) {
    // The text comes from the type name, so a function prints as <function> and a generator
    // function as <generator>.
    pyvm_printf(print, "<%q>", pyvm_type_name(self));
}

void bound_meth_print(const PyVmPrint* print, PyVmObj self, uint32_t /*kind*/) {
    const auto* b = pyvm_ptr<const PyVmBoundMeth>(self);
    pyvm_printf(print, "<bound_method %p ", host_of(self));
    pyvm_print_obj(print, b->self, PYVM_PRINT_REPR);
    pyvm_print_str(print, ".");
    pyvm_print_obj(print, b->meth, PYVM_PRINT_REPR);
    pyvm_print_str(print, ">");
}

// A cell whose variable has no value holds null, which pyvm_print_obj must not be given.
void print_cell_content(const PyVmPrint* print, PyVmObj content) {
    if (content == PYVM_NULL) {
        pyvm_print_str(print, "(nil)");
    } else {
        pyvm_print_obj(print, content, PYVM_PRINT_REPR);
    }
}

void cell_print(const PyVmPrint* print, PyVmObj self, uint32_t /*kind*/) {
    PyVmObj content = pyvm_ptr<PyVmCell>(self)->obj;
    pyvm_printf(print, "<cell %p ", host_of(content));
    print_cell_content(print, content);
    pyvm_print_str(print, ">");
}

void closure_print(const PyVmPrint* print, PyVmObj self, uint32_t /*kind*/) {
    const auto* cl = pyvm_ptr<const PyVmClosure>(self);
    pyvm_print_str(print, "<closure ");
    pyvm_print_obj(print, cl->fun, PYVM_PRINT_REPR);
    pyvm_printf(print, " at %p, n_closed=%u ", host_of(self), cl->n_closed);
    for (uint32_t i = 0; i < cl->n_closed; ++i) {
        print_cell_content(print, cl->closed[i]);
        // The space follows every value, so one also stands before the closing bracket.
        pyvm_print_str(print, " ");
    }
    pyvm_print_str(print, ">");
}

// The part shared by all types of this file: a static record with call and print slots and the
// generic unary operators.
PyVmObj new_type(uint32_t name, PyVmAnyFn call, PyVmAnyFn print) {
    PyVmObj t = pyvm_static_type(name);
    PyVmType* rec = pyvm_ptr<PyVmType>(t);
    rec->call = pyvm_fn_register(call);
    rec->print = pyvm_fn_register(print);
    rec->unary = pyvm_fn(pyvm_generic_unary_op);
    return t;
}

// Erases the function's signature so that it fits the common slot type. The compiler can no longer
// check it, so the function must have the signature with which its slot is called.
template <class F>
PyVmAnyFn any(F fn) {
    return reinterpret_cast<PyVmAnyFn>(fn);
}

}  // namespace

void pyvm_fun_types_build() {
    // Four distinct types under one name: Python code sees function, while builtin_fixed_call
    // reads the arity from which of them it is.
    for (PyVmObj& t : pyvm_type_fun_builtin) {
        t = new_type(PYQ_function, any(builtin_fixed_call), any(function_print));
    }
    pyvm_type_fun_builtin_var = new_type(PYQ_function, any(builtin_var_call), any(function_print));
    pyvm_type_fun_bc = new_type(PYQ_function, any(pyvm_fun_bc_call), any(function_print));
    pyvm_type_gen_fun = new_type(PYQ_generator, any(gen_fun_call), any(function_print));
    pyvm_type_closure = new_type(PYQ_closure, any(closure_call), any(closure_print));
    pyvm_type_bound_meth = new_type(PYQ_bound_method, any(bound_meth_call), any(bound_meth_print));
    // Cells get a null call function, as they are not callable.
    pyvm_type_cell = new_type(PYQ_cell, nullptr, any(cell_print));
    // The generator instance type is created here and handed over to pyvm_gen_type_build right
    // after. It shares its name with the generator function type but is a separate record.
    pyvm_type_gen_instance = pyvm_static_type(PYQ_generator);
    pyvm_gen_type_build();
}

// Goes by the exact type, so bytecode functions, closures and bound methods answer false, even a
// bound method around a built-in.
bool pyvm_fun_is_builtin(PyVmObj o) {
    if (!pyvm_is_ptr(o)) return false;
    PyVmObj t = pyvm_type_of(o);
    if (t == pyvm_type_fun_builtin_var) return true;
    for (PyVmObj f : pyvm_type_fun_builtin) {
        if (t == f) return true;
    }
    return false;
}

// arity indexes the type table directly and must be 0 to 3; fn must take that many words.
PyVmObj pyvm_builtin_fixed_static(uint32_t arity, PyVmAnyFn fn) {
    PyVmObj w = pyvm_static_alloc(sizeof(PyVmBuiltinFixed));
    *pyvm_ptr<PyVmBuiltinFixed>(w) =
        PyVmBuiltinFixed{pyvm_type_fun_builtin[arity], pyvm_fn_register(fn)};
    return w;
}

// sig has the layout that builtin_var_call unpacks, and its keyword flag must agree with the
// signature of fn.
PyVmObj pyvm_builtin_var_static(uint32_t sig, PyVmAnyFn fn) {
    PyVmObj w = pyvm_static_alloc(sizeof(PyVmBuiltinVar));
    *pyvm_ptr<PyVmBuiltinVar>(w) =
        PyVmBuiltinVar{pyvm_type_fun_builtin_var, sig, pyvm_fn_register(fn)};
    return w;
}

// Defaults are stored in the function record itself, after the fixed fields: first the positional
// ones, then the keyword dict if there is one. With two defaults and a dict, extra has 3 words and
// the dict is extra[2].
PyVmObj pyvm_fun_bc_new(PyVmObj def_args, PyVmObj def_kw, PyVmObj bytecode, PyVmObj const_table) {
    if ((def_args != PYVM_NULL && !pyvm_is_tuple(def_args)) ||
        (def_kw != PYVM_NULL && !pyvm_is_dict(def_kw))) {
        pyvm_raise_assertion();
    }
    uint32_t n_def = def_args == PYVM_NULL ? 0 : pyvm_tuple_rec(def_args)->len;
    uint32_t n_extra = n_def + (def_kw == PYVM_NULL ? 0 : 1);
    auto* f = static_cast<PyVmFunBc*>(pyvm_alloc(sizeof(PyVmFunBc) + 4 * n_extra));
    f->type = pyvm_type_fun_bc;
    // Captures the globals in force at creation; pyvm_fun_bc_call installs them for the run.
    f->globals = pyvm_state->roots.globals;
    f->bytecode = bytecode;
    f->const_table = const_table;
    // The words are copied out of the tuple, so the record does not need it afterwards. The
    // keyword dict is kept by reference.
    if (n_def != 0) std::memcpy(f->extra, pyvm_tuple_rec(def_args)->items, 4 * n_def);
    if (def_kw != PYVM_NULL) f->extra[n_def] = def_kw;
    return pyvm_heap_word(f);
}

PyVmObj pyvm_gen_fun_new(PyVmObj fun_bc) {
    auto* g = static_cast<PyVmGenFun*>(pyvm_alloc(sizeof(PyVmGenFun)));
    *g = PyVmGenFun{pyvm_type_gen_fun, fun_bc};
    return pyvm_heap_word(g);
}

// Copies the words, not the objects behind them, so a cell captured by two closures stays shared
// between them.
PyVmObj pyvm_closure_new(PyVmObj fun, uint32_t n_closed, const PyVmObj* closed) {
    auto* cl = static_cast<PyVmClosure*>(pyvm_alloc(sizeof(PyVmClosure) + 4 * n_closed));
    cl->type = pyvm_type_closure;
    cl->fun = fun;
    cl->n_closed = n_closed;
    if (n_closed != 0) std::memcpy(cl->closed, closed, 4 * n_closed);
    return pyvm_heap_word(cl);
}

PyVmObj pyvm_bound_meth_new(PyVmObj meth, PyVmObj self) {
    auto* b = static_cast<PyVmBoundMeth*>(pyvm_alloc(sizeof(PyVmBoundMeth)));
    *b = PyVmBoundMeth{pyvm_type_bound_meth, meth, self};
    return pyvm_heap_word(b);
}

// obj may be null for a variable that has no value yet; print_cell_content shows this as (nil).
PyVmObj pyvm_cell_new(PyVmObj obj) {
    auto* c = static_cast<PyVmCell*>(pyvm_alloc(sizeof(PyVmCell)));
    *c = PyVmCell{pyvm_type_cell, obj};
    return pyvm_heap_word(c);
}

// Calls meth with self placed in front of the arguments. Two arguments and one keyword are 4
// words, so 20 bytes are taken and meth is called with 3 positional arguments and 1 keyword.
PyVmObj pyvm_call_with_self(PyVmObj meth, PyVmObj self, uint32_t n_args, uint32_t n_kw,
                            const PyVmObj* args) {
    uint32_t words = n_args + 2 * n_kw;
    auto* all = static_cast<PyVmObj*>(pyvm_pystack_alloc(4 * (words + 1)));
    all[0] = self;
    if (words != 0) std::memcpy(all + 1, args, 4 * words);
    PyVmObj result = pyvm_call(meth, n_args + 1, n_kw, all);
    // Done after the call, because the callee reads its arguments from this array.
    pyvm_pystack_free(all);
    return result;
}

// Follows wrappers down to the bytecode function: a closure over a generator function takes two
// steps. Types without bytecode, such as built-ins and bound methods, give null, so callers have
// to test for it.
const uint8_t* pyvm_fun_code(PyVmObj fun) {
    PyVmObj type = pyvm_type_of(fun);
    if (type == pyvm_type_closure) return pyvm_fun_code(pyvm_ptr<PyVmClosure>(fun)->fun);
    if (type == pyvm_type_gen_fun) return pyvm_fun_code(pyvm_ptr<PyVmGenFun>(fun)->fun);
    if (type != pyvm_type_fun_bc) return nullptr;
    return pyvm_ptr<const uint8_t>(pyvm_ptr<PyVmFunBc>(fun)->bytecode);
}
