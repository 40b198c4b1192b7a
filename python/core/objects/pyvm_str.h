// str and bytes. A str is a byte string: lengths and indices count bytes and nothing decodes
// text. A str value is an interned-string word or a heap record; a bytes value is always a heap
// record (PyVmStr: type, hash, length, word of the bytes). Results that equal an interned
// string are returned as the interned word (pyvm_str_new_from_vstr, pyvm_str_new_of_type).
// An object counts as a string when it is an interned string or its type's binary slot is the
// string binary operation (so str and bytes only).
#pragma once

#include <cstdint>

#include "python/core/engine/pyvm_obj.h"

struct PyVmPrint;
struct PyVmVstr;

struct PyVmStr {
    PyVmObj type;
    uint32_t hash;  // 16-bit string hash; 0 not computed yet
    uint32_t len;
    PyVmObj data;  // word of the bytes: len bytes, then a NUL unless a longer string made by +
                   // extends the same buffer (pyvm_str_get_cstr hands out a terminated copy)
};
static_assert(sizeof(PyVmStr) == 16);

void pyvm_str_types_build();
extern PyVmObj pyvm_empty_bytes;

// Takes over a growable buffer (emptied): the interned word when a str's bytes are interned,
// else a new record.
PyVmObj pyvm_str_new_from_vstr(PyVmObj type, PyVmVstr* v);
// A str: the interned word when interned, else a copy; bytes: always a copy.
PyVmObj pyvm_str_new_of_type(PyVmObj type, const uint8_t* data, uint32_t len);
// A new record with its own copy (data null: only type and length; the caller fills the
// bytes, then pyvm_str_rehash).
PyVmObj pyvm_str_new_copy(PyVmObj type, const uint8_t* data, uint32_t len);
PyVmObj pyvm_str_from_cstr(const char* text);
uint8_t* pyvm_str_bytes_mut(PyVmObj s);
void pyvm_str_rehash(PyVmObj s);

// Bytes and length of a str or bytes; other objects raise (pyvm_str_bad_conversion).
const uint8_t* pyvm_str_get_data(PyVmObj o, uint32_t* len);
// The bytes NUL-terminated: a copy on the heap for a text that a longer one extends in place.
const char* pyvm_str_get_cstr(PyVmObj o);
// The interned word of the bytes of a str or bytes (interning them when new).
PyVmObj pyvm_str_intern(PyVmObj o);
// The 16-bit hash (stored, or computed when the stored one is 0).
uint32_t pyvm_str_hash(PyVmObj o);
bool pyvm_str_equal(PyVmObj a, PyVmObj b);
bool pyvm_is_str(PyVmObj o);
bool pyvm_is_bytes(PyVmObj o);
// TypeError "can't convert '%q' object to %q implicitly".
[[noreturn]] void pyvm_str_bad_conversion(PyVmObj o);
// The first position of needle in haystack (direction +1 from the front, -1 from the back),
// or null.
const uint8_t* pyvm_find_subbytes(const uint8_t* haystack, uint32_t hlen, const uint8_t* needle,
                                  uint32_t nlen, int direction);
void pyvm_str_print_quoted(const PyVmPrint* print, const uint8_t* data, uint32_t len,
                           bool is_bytes);

// The slots (both types share print, binary, subscript, buffer).
PyVmObj pyvm_str_construct(PyVmObj type, uint32_t n_args, uint32_t n_kw, const PyVmObj* args);
PyVmObj pyvm_bytes_construct(PyVmObj type, uint32_t n_args, uint32_t n_kw, const PyVmObj* args);
PyVmObj pyvm_str_binary(uint32_t op, PyVmObj lhs, PyVmObj rhs);
PyVmObj pyvm_str_subscript(PyVmObj self, PyVmObj index, PyVmObj value);

// The methods: args[0] is the string, then the arguments (n_args counts the string).
enum PyVmStrMethod : uint32_t {
    PYVM_STR_FIND,
    PYVM_STR_RFIND,
    PYVM_STR_INDEX,
    PYVM_STR_RINDEX,
    PYVM_STR_JOIN,
    PYVM_STR_SPLIT,
    PYVM_STR_RSPLIT,
    PYVM_STR_STARTSWITH,
    PYVM_STR_ENDSWITH,
    PYVM_STR_STRIP,
    PYVM_STR_LSTRIP,
    PYVM_STR_RSTRIP,
    PYVM_STR_REPLACE,
    PYVM_STR_COUNT,
    PYVM_STR_LOWER,
    PYVM_STR_UPPER,
    PYVM_STR_ISSPACE,
    PYVM_STR_ISALPHA,
    PYVM_STR_ISDIGIT,
    PYVM_STR_ISUPPER,
    PYVM_STR_ISLOWER,
    PYVM_STR_METHOD_COUNT,
};
PyVmObj pyvm_str_method(uint32_t method, uint32_t n_args, const PyVmObj* args);
// The method of a name id, or PYVM_STR_METHOD_COUNT when the name is none of them.
uint32_t pyvm_str_method_of_name(uint32_t name);
