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
// A new dict whose map has capacity slots.
PyVmObj pyvm_dict_new(uint32_t capacity);
inline PyVmMap* pyvm_dict_map(PyVmObj dict) {
    return &pyvm_ptr<PyVmDict>(dict)->map;
}
bool pyvm_is_dict(PyVmObj o);
void pyvm_dict_store(PyVmObj dict, PyVmObj key, PyVmObj value);
// The value of key or null.
PyVmObj pyvm_dict_get(PyVmObj dict, PyVmObj key);
