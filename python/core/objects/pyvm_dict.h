// The dict record (type word, then a PyVmMap) and the few dict operations the core needs:
// the name spaces of the interpreter start, keyword arguments and `**` unpacking. The dict
// type's full slots, methods and views are built on this record.
#pragma once

#include <cstdint>

#include "python/core/engine/pyvm_map.h"
#include "python/core/engine/pyvm_obj.h"

struct PyVmDict {
    PyVmObj type;
    PyVmMap map;
};
static_assert(sizeof(PyVmDict) == 16);

extern PyVmObj pyvm_type_dict;
void pyvm_dict_type_build();
// The method table (built once classmethod exists).
void pyvm_dict_methods_build();
// A new dict whose map has capacity slots.
PyVmObj pyvm_dict_new(uint32_t capacity);
inline PyVmMap* pyvm_dict_map(PyVmObj dict) {
    return &pyvm_ptr<PyVmDict>(dict)->map;
}
bool pyvm_is_dict(PyVmObj o);
void pyvm_dict_store(PyVmObj dict, PyVmObj key, PyVmObj value);
// The value of key or null.
PyVmObj pyvm_dict_get(PyVmObj dict, PyVmObj key);
// The value of key; KeyError with the key when absent.
PyVmObj pyvm_dict_lookup(PyVmObj dict, PyVmObj key);
// Removes key; TypeError for a fixed map, KeyError with the key when absent.
void pyvm_dict_delete(PyVmObj dict, PyVmObj key);
// A static dict over a fixed map of the entries (the method tables of built-in types); only
// while the static records are built.
PyVmObj pyvm_static_locals(const PyVmMapElem* elems, uint32_t n);
// A static classmethod record wrapping a static function (built-in class methods).
PyVmObj pyvm_classmethod_static(PyVmObj fn);
