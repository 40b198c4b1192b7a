// The compiler's scope records and identifiers: one scope per module, class, lambda,
// comprehension and function, with the record of every name used in it; the resolution of a
// name to a local slot, a cell, a free variable or a global; the numbering of local slots.
//
// The records live on the Python heap while one compilation runs and are freed by the driver
// (pyvm_compile.cpp); their raw codes stay. Calculator thread only.
#pragma once

#include <cstdint>

#include "python/core/engine/pyvm_obj.h"
#include "python/core/front/pyvm_parse.h"

enum PyVmScopeKind : uint32_t {
    PYVM_SCOPE_MODULE = 0,
    PYVM_SCOPE_CLASS = 1,
    PYVM_SCOPE_LAMBDA = 2,  // this kind and the ones after it are function-like
    PYVM_SCOPE_LIST_COMP = 3,
    PYVM_SCOPE_DICT_COMP = 4,
    PYVM_SCOPE_SET_COMP = 5,
    PYVM_SCOPE_GEN_EXPR = 6,
    PYVM_SCOPE_FUNCTION = 7,
};

enum PyVmIdKind : uint8_t {
    PYVM_ID_GLOBAL_IMPLICIT = 0,  // looked up by name: module and class name spaces, builtins
    PYVM_ID_GLOBAL_EXPLICIT = 1,
    PYVM_ID_LOCAL = 2,
    PYVM_ID_CELL = 3,  // a local that inner scopes use
    PYVM_ID_FREE = 4,  // a variable of an enclosing function
};

enum : uint8_t {
    PYVM_ID_FLAG_PARAM = 0x01,
    PYVM_ID_FLAG_STAR_PARAM = 0x02,
    PYVM_ID_FLAG_DBL_STAR_PARAM = 0x04,
};

// One name used in a scope, in order of first use.
struct PyVmIdInfo {
    uint8_t kind;
    uint8_t flags;
    uint16_t local_num;
    uint32_t name;  // interned id
};
static_assert(sizeof(PyVmIdInfo) == 8);

struct PyVmScope {
    uint32_t kind;         // PyVmScopeKind
    PyVmObj parent;        // word of the enclosing scope, null for the module
    PyVmObj next;          // the scope list in creation order
    PyVmParseNode node;    // the node that defines it
    uint16_t source_file;  // interned id
    uint16_t simple_name;  // the function or class name, or "<module>", "<lambda>", ...
    PyVmObj raw_code;      // created with the scope, kind reserved
    uint8_t scope_flags;   // PYVM_SCOPE_* of pyvm_bytecode.h
    uint8_t emit_options;  // 0, or 1 after the pyvm.bytecode decorator
    uint16_t n_pos_args;
    uint16_t n_kwonly_args;
    uint16_t n_def_pos_args;
    uint16_t n_locals;
    uint16_t max_stack;
    uint16_t max_exc;
    uint16_t id_capacity;
    uint16_t id_count;
    uint16_t pad;
    PyVmObj id_info;  // word of the PyVmIdInfo array
};
static_assert(sizeof(PyVmScope) == 48);

constexpr uint32_t PYVM_ID_INITIAL = 4;
constexpr uint32_t PYVM_ID_GROWTH = 6;

inline bool pyvm_scope_is_function_like(const PyVmScope* s) {
    return s->kind >= PYVM_SCOPE_LAMBDA;
}
inline PyVmIdInfo* pyvm_scope_ids(const PyVmScope* s) {
    return s->id_info == PYVM_NULL ? nullptr : pyvm_ptr<PyVmIdInfo>(s->id_info);
}
inline PyVmScope* pyvm_scope_parent(const PyVmScope* s) {
    return s->parent == PYVM_NULL ? nullptr : pyvm_ptr<PyVmScope>(s->parent);
}

// A new scope of the kind for the node, with a reserved raw code; its simple name is the
// node's name (functions, classes) or the kind's name in angle brackets.
PyVmScope* pyvm_scope_new(uint32_t kind, PyVmParseNode node, uint32_t source_file,
                          uint32_t emit_options);
// Frees the record and its identifier array (not the raw code).
void pyvm_scope_free(PyVmScope* scope);
// The record of the name, added (kind implicit global, flags 0, local 0) when new; *added says
// which. The address stays valid until the next addition to the scope.
PyVmIdInfo* pyvm_scope_find_or_add(PyVmScope* scope, uint32_t name, bool* added);
// The record of the name, or null.
PyVmIdInfo* pyvm_scope_find(const PyVmScope* scope, uint32_t name);
// Resolves a name just added to the scope for loading: free when an enclosing function has it
// (which then closes over it), else an implicit global.
void pyvm_scope_find_local_close_over(PyVmScope* scope, PyVmIdInfo* id, uint32_t name);
// Adds the name as free from the parent outwards up to the scope that has it, where a local
// becomes a cell.
void pyvm_scope_close_over_parents(PyVmScope* scope, uint32_t name);
// Numbers the local slots after pass 1 (parameters, locals, cells, then the free variables
// first of all).
void pyvm_scope_compute(PyVmScope* scope);
