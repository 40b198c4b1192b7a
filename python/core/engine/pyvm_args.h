// Argument checking and binding. Built-in functions check their counts with
// pyvm_arg_check_num and parse named options against a table of allowed arguments with
// pyvm_arg_parse_all; compiled functions get their frame filled by pyvm_setup_code_state from
// the positional and keyword arguments, the defaults, *args and **kwargs, and the cells of their
// closed-over variables, before the virtual machine runs it.
//
// Every argument error is a TypeError raised before any of the function's code runs (messages
// below); allocation failures raise MemoryError. Calculator thread only.
#pragma once

#include <cstdint>

#include "python/core/engine/pyvm_frame.h"
#include "python/core/engine/pyvm_map.h"
#include "python/core/engine/pyvm_obj.h"
#include "python/core/front/pyvm_bytecode.h"

struct PyVmCodeInfo;

struct PyVmCodeState;

// One entry of a built-in function's table of allowed arguments.
struct PyVmArgSpec {
    uint16_t name;   // interned id
    uint16_t flags;  // kind in bits 0-7, PYVM_ARG_REQUIRED, PYVM_ARG_KW_ONLY
    PyVmObj default_value;
};
static_assert(sizeof(PyVmArgSpec) == 8);

enum : uint16_t {
    PYVM_ARG_BOOL = 1,
    PYVM_ARG_INT = 2,
    PYVM_ARG_OBJ = 3,
    PYVM_ARG_KIND_MASK = 0xFF,
    PYVM_ARG_REQUIRED = 0x100,
    PYVM_ARG_KW_ONLY = 0x200,
};

// TypeError "function does not take keyword arguments" (n_kw > 0 without takes_kw),
// "function takes %d positional arguments but %d were given" (min = max),
// "function missing %d required positional arguments", "function expected at most %d arguments,
// got %d".
void pyvm_arg_check_num(uint32_t min, uint32_t max, uint32_t n_args, uint32_t n_kw, bool takes_kw);

// Fills out (one word per allowed entry: a boolean 0/1, an integer as a machine integer, an
// object as its word) from n_pos positional words and the keyword map (may be null).
// TypeError "extra positional arguments given", "'%q' argument required", "extra keyword
// arguments given", "can't convert %s to int".
void pyvm_arg_parse_all(uint32_t n_pos, const PyVmObj* pos, PyVmMap* kw_map, uint32_t n_allowed,
                        const PyVmArgSpec* allowed, uint32_t* out);

// Binds a call into the frame: frame->fun_bc is set, frame->ip holds an offset into the code
// block (0 for a call) and frame->n_state the state size; args holds n_args positional words
// then n_kw (name word, value) pairs. Afterwards the locals hold the parameters (positional,
// then keyword-only, then *args and **kwargs), cells wrap the cell-list slots, the value and
// exception stacks are empty and ip is the first instruction after the cell list.
void pyvm_setup_code_state(PyVmCodeState* frame, uint32_t n_args, uint32_t n_kw,
                           const PyVmObj* args);
// The same with the function's code-block prelude already decoded (a call decodes it once).
void pyvm_setup_code_state_decoded(PyVmCodeState* frame, const PyVmCodeInfo& info, uint32_t n_args,
                                   uint32_t n_kw, const PyVmObj* args);
// Sets n words by set(i) for i < n; a frame has few, and one by one they cost less than a
// library call or a vector loop would.
template <class Set>
inline void pyvm_words_few(uint32_t n, Set set) {
    switch (n) {
        default:
            for (uint32_t i = 0; i < n; ++i) set(i);
            break;
        case 6:
            set(5);
            [[fallthrough]];
        case 5:
            set(4);
            [[fallthrough]];
        case 4:
            set(3);
            [[fallthrough]];
        case 3:
            set(2);
            [[fallthrough]];
        case 2:
            set(1);
            [[fallthrough]];
        case 1:
            set(0);
            [[fallthrough]];
        case 0:
            break;
    }
}

// The commonest call bound in place, as pyvm_setup_code_state_decoded binds it: every
// parameter given by position, and no keyword-only parameters, *args, **kwargs or cells. False,
// with nothing written, for any other call. Inline: most calls of Python functions are these.
inline bool pyvm_bind_positional(PyVmCodeState* frame, const PyVmCodeInfo& info,
                                 const uint8_t* code, uint32_t n_args, uint32_t n_kw,
                                 const PyVmObj* args) {
    constexpr uint8_t BINDING_FLAGS =
        PYVM_SCOPE_VARARGS | PYVM_SCOPE_VARKEYWORDS | PYVM_SCOPE_DEFKWARGS;
    uint32_t n_state = info.n_state;
    if (n_kw != 0 || n_args != info.n_pos || info.n_kwonly != 0 ||
        (info.scope_flags & BINDING_FLAGS) != 0 || n_args > n_state ||
        code[info.bytecode] != PYVM_CELL_LIST_END) {
        return false;
    }
    frame->n_state = n_state;
    frame->sp = -1;
    frame->exc_sp = 0;
    // The value stack and the locals after the parameters start empty; local slot i is
    // state[n_state - 1 - i].
    PyVmObj* state = frame->state;
    PyVmObj* slot0 = state + n_state - 1;
    pyvm_words_few(n_state - n_args, [state](uint32_t i) { state[i] = PYVM_NULL; });
    pyvm_words_few(n_args, [slot0, args](uint32_t i) { *(slot0 - i) = args[i]; });
    frame->ip = info.bytecode + 1;
    return true;
}

// TypeError "%q() takes %d positional arguments but %d were given" with the function's simple
// name.
[[noreturn]] void pyvm_arg_count_error(PyVmObj fun, uint32_t expected, uint32_t given);
