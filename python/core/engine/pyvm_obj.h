// The interpreter's object model: object words, word spaces, type records and the operation
// numbers. Every other file of the interpreter builds on this one.
//
// Object words (PyVmObj, 32 bits; the two low bits are the tag):
//   ...1  small integer: value = (int32)word >> 1, range -2^30 .. 2^30-1
//   ..10  interned string: id = word >> 2 (pyvm_istr.h)
//   ..00  pointer to a record whose first word is the word of its type record (PyVmType)
// 0 is null (no object) and 4 the sentinel (a deleted map slot; "load" or "store" in the
// attribute and subscript slots); neither is ever an object.
//
// Pointers are never host addresses. A pointer word is a 32-bit offset into one of three word
// spaces, chosen by its two top bits:
//   0  the Python heap block (pyvm_gc.h): every allocated object, table and buffer;
//   1  the Python stack (pyvm_istr.h): call frames, argument arrays, small iterator buffers;
//   2  the static area (pyvm_static.h): the built-in type records and constant objects (None,
//      True, False, Ellipsis, the empty tuple and bytes, the interned names of the program).
// pyvm_ptr turns a word into a host address; pyvm_word_of turns a host address inside one of
// the spaces back into a word. So every record keeps the sizes it has in a 32-bit process, and
// the collector scans records as arrays of 4-byte words. Records in the heap hold only words
// (never host pointers); static records never point into the heap.
//
// Type records (PyVmType, 15 words) hold their operations as slot numbers: an index into the
// one table of operation functions (pyvm_fn_register). Slot number 0 means "not supported".
// Built-in types are static records; classes made at run time are heap records of the same
// shape.
//
// Errors are raised, never returned: see pyvm_nlr.h (C++ exceptions carry the raise; the
// Python stack is restored by the raise) and pyvm_runtime.h (pyvm_raise_msg and friends).
// Calculator thread only.
//
// Rules for code that builds on the core (compiler, virtual machine, object modules):
// - Keep objects as words. A host address taken with pyvm_ptr stays valid across allocations
//   unless its own block is resized (pyvm_realloc: growable strings, big-number digits, list
//   items); an allocation never moves other blocks.
// - Words held in C++ locals are found by the collector's scan of the machine stack; words kept
//   anywhere else outside the heap and the Python stack belong in the state's roots
//   (pyvm_state.h).
// - Iterator buffers and argument arrays that must be word-addressable come from the Python
//   stack (pyvm_pystack_alloc) or the heap, never from the machine stack.
// - New interned names go into static_names.txt (a generator makes the PYQ_ ids); new
//   built-in types are static records made with pyvm_static_type in pyvm_types_build's order.
//
// Where things are: engine/ pyvm_gc (heap, collector), pyvm_istr (interned strings, Python
// stack), pyvm_map (maps, sets), pyvm_nlr (raising), pyvm_runtime (operations, calls,
// attributes, iteration, unpacking, raise helpers), pyvm_call (star calls), pyvm_seq (sequence
// helpers, small-int arithmetic), pyvm_vstr (growable strings, character classes, stack
// check), pyvm_print (print targets, printf), pyvm_fmtfloat (float texts), pyvm_vm (the
// virtual machine); objects/ pyvm_types (core types, truth, equality, conversions), pyvm_int
// and pyvm_bignum, pyvm_float, pyvm_complex, pyvm_str and pyvm_str_format, pyvm_tuple,
// pyvm_list, pyvm_dict, pyvm_set, pyvm_small_types (range, map, zip), pyvm_exception, pyvm_fun,
// pyvm_gen (generators), pyvm_class (type, classes, instances, super), pyvm_builtins (the
// builtins module, running source), pyvm_module (modules, import), pyvm_math, pyvm_stream and
// pyvm_stringio (streams, the sys, pyvm and pyio tables).
#pragma once

#include <cstddef>
#include <cstdint>

using PyVmObj = uint32_t;

constexpr PyVmObj PYVM_NULL = 0;
constexpr PyVmObj PYVM_SENTINEL = 4;

constexpr int32_t PYVM_SMALL_MIN = -0x40000000;
constexpr int32_t PYVM_SMALL_MAX = 0x3FFFFFFF;

// ---- Tags --------------------------------------------------------------------------------
inline bool pyvm_is_small(PyVmObj o) {
    return (o & 1) != 0;
}
inline int32_t pyvm_small_value(PyVmObj o) {
    return static_cast<int32_t>(o) >> 1;
}
// The value must fit (pyvm_small_fits).
inline PyVmObj pyvm_small(int32_t v) {
    return (static_cast<uint32_t>(v) << 1) | 1u;
}
// Bits 31 and 30 equal.
inline bool pyvm_small_fits(int64_t v) {
    return v >= PYVM_SMALL_MIN && v <= PYVM_SMALL_MAX;
}
inline bool pyvm_is_istr(PyVmObj o) {
    return (o & 3) == 2;
}
inline uint32_t pyvm_istr_id(PyVmObj o) {
    return o >> 2;
}
inline PyVmObj pyvm_istr_word(uint32_t id) {
    return (id << 2) | 2u;
}
// A pointer word that is not null or the sentinel.
inline bool pyvm_is_ptr(PyVmObj o) {
    return (o & 3) == 0 && o > PYVM_SENTINEL;
}

// ---- Word spaces -------------------------------------------------------------------------
constexpr uint32_t PYVM_SPACE_HEAP = 0;
constexpr uint32_t PYVM_SPACE_PYSTACK = 1;
constexpr uint32_t PYVM_SPACE_STATIC = 2;
constexpr uint32_t PYVM_SPACE_SHIFT = 30;
constexpr uint32_t PYVM_SPACE_OFFSET_MASK = (1u << PYVM_SPACE_SHIFT) - 1;

// Base address of each space (index by the top two bits); set by pyvm_gc_init,
// pyvm_pystack_init and the static area.
extern uint8_t* pyvm_space_base[4];
extern uint32_t pyvm_space_size[4];

inline uint8_t* pyvm_raw(PyVmObj o) {
    return pyvm_space_base[o >> PYVM_SPACE_SHIFT] + (o & PYVM_SPACE_OFFSET_MASK);
}
template <class T>
inline T* pyvm_ptr(PyVmObj o) {
    return reinterpret_cast<T*>(pyvm_raw(o));
}
inline PyVmObj pyvm_space_word(uint32_t space, uint32_t offset) {
    return (space << PYVM_SPACE_SHIFT) | offset;
}
// The word of a host address inside one of the spaces; PYVM_NULL for null or any other
// address.
PyVmObj pyvm_word_of(const void* p);

// ---- Operation numbers ---------------------------------------------------------------------
enum PyVmUnaryOp : uint32_t {
    PYVM_UNARY_POSITIVE = 0,
    PYVM_UNARY_NEGATIVE = 1,
    PYVM_UNARY_INVERT = 2,
    PYVM_UNARY_NOT = 3,
    PYVM_UNARY_BOOL = 4,
    PYVM_UNARY_LEN = 5,
    PYVM_UNARY_HASH = 6,
    PYVM_UNARY_ABS = 7,
    PYVM_UNARY_COUNT = 8,
};

enum PyVmBinaryOp : uint32_t {
    PYVM_BINARY_LESS = 0,
    PYVM_BINARY_MORE = 1,
    PYVM_BINARY_EQUAL = 2,
    PYVM_BINARY_LESS_EQUAL = 3,
    PYVM_BINARY_MORE_EQUAL = 4,
    PYVM_BINARY_NOT_EQUAL = 5,
    PYVM_BINARY_IN = 6,
    PYVM_BINARY_IS = 7,
    PYVM_BINARY_EXCEPTION_MATCH = 8,
    PYVM_BINARY_INPLACE_OR = 9,
    PYVM_BINARY_INPLACE_XOR = 10,
    PYVM_BINARY_INPLACE_AND = 11,
    PYVM_BINARY_INPLACE_LSHIFT = 12,
    PYVM_BINARY_INPLACE_RSHIFT = 13,
    PYVM_BINARY_INPLACE_ADD = 14,
    PYVM_BINARY_INPLACE_SUBTRACT = 15,
    PYVM_BINARY_INPLACE_MULTIPLY = 16,
    PYVM_BINARY_INPLACE_FLOOR_DIVIDE = 17,
    PYVM_BINARY_INPLACE_TRUE_DIVIDE = 18,
    PYVM_BINARY_INPLACE_MODULO = 19,
    PYVM_BINARY_INPLACE_POWER = 20,
    PYVM_BINARY_OR = 21,
    PYVM_BINARY_XOR = 22,
    PYVM_BINARY_AND = 23,
    PYVM_BINARY_LSHIFT = 24,
    PYVM_BINARY_RSHIFT = 25,
    PYVM_BINARY_ADD = 26,
    PYVM_BINARY_SUBTRACT = 27,
    PYVM_BINARY_MULTIPLY = 28,
    PYVM_BINARY_FLOOR_DIVIDE = 29,
    PYVM_BINARY_TRUE_DIVIDE = 30,
    PYVM_BINARY_MODULO = 31,
    PYVM_BINARY_POWER = 32,
    PYVM_BINARY_DIVMOD = 33,
    PYVM_BINARY_CONTAINS = 34,
    PYVM_BINARY_COUNT = 35,
};
// The in-place group 9..20 mirrors the plain group 21..32 in the same order.
constexpr uint32_t PYVM_BINARY_INPLACE_TO_PLAIN = PYVM_BINARY_OR - PYVM_BINARY_INPLACE_OR;
// An in-place operation as its plain one; other operations unchanged.
inline uint32_t pyvm_binary_plain(uint32_t op) {
    return (op >= PYVM_BINARY_INPLACE_OR && op <= PYVM_BINARY_INPLACE_POWER)
               ? op + PYVM_BINARY_INPLACE_TO_PLAIN
               : op;
}

// Print kinds passed to every print slot; PYVM_PRINT_EXC_SUBCLASS is or-ed in when a user
// subclass of an exception prints its native part.
enum PyVmPrintKind : uint32_t {
    PYVM_PRINT_STR = 0,
    PYVM_PRINT_REPR = 1,
    PYVM_PRINT_EXC = 2,
    PYVM_PRINT_RAW = 4,
    PYVM_PRINT_EXC_SUBCLASS = 0x80,
};

// ---- Type records --------------------------------------------------------------------------
struct PyVmPrint;

// The operation signatures. args of construct and call: n_args positional words, then n_kw
// pairs (name word, value). Every slot declines an operation by returning PYVM_NULL.
using PyVmPrintFn = void (*)(const PyVmPrint* print, PyVmObj self, uint32_t kind);
using PyVmConstructFn = PyVmObj (*)(PyVmObj type, uint32_t n_args, uint32_t n_kw,
                                    const PyVmObj* args);
using PyVmCallFn = PyVmObj (*)(PyVmObj self, uint32_t n_args, uint32_t n_kw, const PyVmObj* args);
using PyVmUnaryFn = PyVmObj (*)(uint32_t op, PyVmObj self);
using PyVmBinaryFn = PyVmObj (*)(uint32_t op, PyVmObj lhs, PyVmObj rhs);
// dest[0] null on entry: load (result in dest[0]; a method: function in dest[0], self in
// dest[1]). dest[0] sentinel: store dest[1], or delete when dest[1] is null; success clears
// dest[0].
using PyVmAttrFn = void (*)(PyVmObj self, uint32_t name_id, PyVmObj* dest);
// value null deletes, sentinel loads (result returned), other values store.
using PyVmSubscriptFn = PyVmObj (*)(PyVmObj self, PyVmObj index, PyVmObj value);
// buffer: 4 words the caller may supply (a word address in the Python stack or heap), or null.
using PyVmGetIterFn = PyVmObj (*)(PyVmObj self, PyVmObj buffer);
using PyVmIterNextFn = PyVmObj (*)(PyVmObj self);
// The read view of an object's bytes (buffer protocol).
struct PyVmBufferInfo {
    const uint8_t* data;
    uint32_t len;
    int32_t typecode;  // 'B' for bytes; -1 when there is no buffer
};
using PyVmGetBufferFn = int (*)(PyVmObj self, PyVmBufferInfo* info, uint32_t flags);
constexpr uint32_t PYVM_BUFFER_READ = 1;

struct PyVmType {
    PyVmObj type;    // the word of the `type` type
    uint32_t name;   // interned-string id of the name
    uint32_t print;  // slot numbers (pyvm_fn_register); 0 unsupported
    uint32_t construct;
    uint32_t call;
    uint32_t unary;
    uint32_t binary;
    uint32_t attr;
    uint32_t subscript;
    uint32_t get_iter;
    uint32_t iter_next;
    uint32_t get_buffer;
    uint32_t protocol;  // word of a protocol table (streams) or 0
    PyVmObj parent;     // null, the base type, or a tuple of bases
    PyVmObj locals;     // dict object of methods and constants, or null
};
static_assert(sizeof(PyVmType) == 60);

// The one table of operation functions. pyvm_fn_register gives the slot number of a function
// (the same number for the same function), at most PYVM_FN_MAX - 1 functions.
using PyVmAnyFn = void (*)();
constexpr uint32_t PYVM_FN_MAX = 1024;
extern PyVmAnyFn pyvm_fn_table[PYVM_FN_MAX];
uint32_t pyvm_fn_register(PyVmAnyFn fn);
template <class F>
inline uint32_t pyvm_fn(F fn) {
    return pyvm_fn_register(reinterpret_cast<PyVmAnyFn>(fn));
}
template <class F>
inline F pyvm_slot(uint32_t slot) {
    return reinterpret_cast<F>(pyvm_fn_table[slot]);
}
