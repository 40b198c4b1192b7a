// The one interpreter state block. Its root part is an array of object words that the
// collector scans as roots: every object word the interpreter keeps outside the heap, the
// Python stack and the machine stack lives there. The other parts hold host-side bookkeeping
// (frames, stack bounds, the heap layout) that is never an object.
//
// Who sets what: pyvm_gc_init (heap), pyvm_pystack_init (Python stack) and pyvm_stack_init
// (machine-stack top and limit) come first, then pyvm_init (pyvm_runtime.h) sets the roots;
// the application fills path and argv afterwards. The block lives in the static area so that
// the two fixed exception instances in it have words. Calculator thread only.
#pragma once

#include <cstdint>

#include "python/core/engine/pyvm_obj.h"

struct PyVmNlrFrame;

// The shape of an exception instance (type, traceback capacity and length, traceback words,
// args tuple); see pyvm_exception.h.
struct PyVmException {
    PyVmObj type;
    uint16_t tb_capacity;
    uint16_t tb_length;
    PyVmObj tb_data;
    PyVmObj args;
};
static_assert(sizeof(PyVmException) == 16);

// The collector's roots, scanned as an array of words.
struct PyVmRoots {
    PyVmObj locals;                    // current locals dictionary
    PyVmObj globals;                   // current globals dictionary
    PyVmObj last_pool;                 // last interned-string pool (the static pool at start)
    PyVmException emergency;           // used when an exception cannot be allocated
    PyVmException keyboard_interrupt;  // raised by the break polls
    PyVmObj loaded_modules;            // dict of loaded modules
    PyVmObj pending;                   // pending exception, tested by the virtual machine
    PyVmObj main_dict;                 // the dictionary of __main__
    PyVmObj path;                      // module search-path list
    PyVmObj argv;                      // argument list
    PyVmObj port_modules[2];           // the port's built-in modules (pyvm_module_add_builtin)
    PyVmObj spare[4];                  // room for the later parts of the interpreter
};
static_assert(sizeof(PyVmRoots) % 4 == 0);

constexpr uint32_t PYVM_MARK_STACK_SIZE = 64;

struct PyVmState {
    PyVmRoots roots;

    // Thread part (host bookkeeping).
    PyVmNlrFrame* nlr_top;     // innermost non-local-return frame, null when none
    const uint8_t* stack_top;  // machine-stack address recorded at interpreter start
    uint32_t stack_limit;      // bytes of machine stack the interpreter may use: 120000
    uint8_t* pystack_start;
    uint8_t* pystack_end;
    uint8_t* pystack_cur;

    // VM part that is not a root.
    PyVmObj istr_chunk;  // current chunk of interned characters (kept alive by its entries)
    uint32_t istr_chunk_capacity;
    uint32_t istr_chunk_used;
    uint32_t opt_level;

    // Memory part (pyvm_gc.h).
    uint8_t* gc_table;        // allocation table: 2 bits a block
    uint32_t gc_table_bytes;  // its length in bytes
    uint8_t* gc_pool_start;   // block area
    uint8_t* gc_pool_end;
    uint32_t gc_overflow;  // mark-stack overflow flag
    uint32_t gc_mark_stack[PYVM_MARK_STACK_SIZE];
    uint32_t gc_mark_depth;
    uint16_t gc_lock_depth;       // while non-zero nothing is allocated or freed
    uint16_t gc_auto;             // automatic collection enabled
    uint32_t gc_alloc_count;      // blocks allocated since the last collection
    uint32_t gc_threshold;        // collection threshold in blocks (unsigned)
    uint32_t gc_last_free;        // table byte where the next free search starts
    const uint8_t* gc_stack_end;  // end of the calculator thread's machine stack
};

extern PyVmState* const pyvm_state;

constexpr uint32_t PYVM_STACK_LIMIT = 120000;
