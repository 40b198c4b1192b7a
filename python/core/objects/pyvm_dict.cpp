// The dict record: creation, store, look-up and printing.
#include "python/core/objects/pyvm_dict.h"

#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_print.h"
#include "python/core/engine/pyvm_static.h"
#include "python/core/objects/pyvm_types.h"

PyVmObj pyvm_type_dict = PYVM_NULL;

namespace {

void dict_print(const PyVmPrint* print, PyVmObj self, uint32_t /*kind*/) {
    const PyVmMap* m = pyvm_dict_map(self);
    print->write(print->data, "{", 1);
    bool first = true;
    for (uint32_t i = 0; i < m->capacity; ++i) {
        PyVmMapElem e = pyvm_map_slots(m)[i];
        if (e.key == PYVM_NULL || e.key == PYVM_SENTINEL) continue;
        if (!first) print->write(print->data, ", ", 2);
        first = false;
        pyvm_print_obj(print, e.key, PYVM_PRINT_REPR);
        print->write(print->data, ": ", 2);
        pyvm_print_obj(print, e.value, PYVM_PRINT_REPR);
    }
    print->write(print->data, "}", 1);
}

}  // namespace

void pyvm_dict_type_build() {
    pyvm_type_dict = pyvm_static_type(PYQ_dict);
    pyvm_ptr<PyVmType>(pyvm_type_dict)->print = pyvm_fn(dict_print);
}

PyVmObj pyvm_dict_new(uint32_t capacity) {
    auto* d = static_cast<PyVmDict*>(pyvm_alloc(sizeof(PyVmDict)));
    d->type = pyvm_type_dict;
    PyVmObj w = pyvm_heap_word(d);
    PyVmMap map;
    pyvm_map_init(&map, capacity);
    *pyvm_dict_map(w) = map;
    return w;
}

bool pyvm_is_dict(PyVmObj o) {
    return pyvm_is_ptr(o) && pyvm_type_of(o) == pyvm_type_dict;
}

void pyvm_dict_store(PyVmObj dict, PyVmObj key, PyVmObj value) {
    pyvm_map_lookup(pyvm_dict_map(dict), key, PYVM_MAP_ADD_IF_NOT_FOUND)->value = value;
}

PyVmObj pyvm_dict_get(PyVmObj dict, PyVmObj key) {
    PyVmMapElem* e = pyvm_map_lookup(pyvm_dict_map(dict), key, PYVM_MAP_LOOKUP);
    return e == nullptr ? PYVM_NULL : e->value;
}
