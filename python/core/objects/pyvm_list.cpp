// The list record: creation, appending and printing.
#include "python/core/objects/pyvm_list.h"

#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_print.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/engine/pyvm_seq.h"
#include "python/core/objects/pyvm_types.h"

namespace {

void list_print(const PyVmPrint* print, PyVmObj self, uint32_t /*kind*/) {
    print->write(print->data, "[", 1);
    for (uint32_t i = 0; i < pyvm_list_rec(self)->len; ++i) {
        if (i > 0) print->write(print->data, ", ", 2);
        pyvm_print_obj(print, pyvm_list_items(self)[i], PYVM_PRINT_REPR);
    }
    print->write(print->data, "]", 1);
}

PyVmObj list_unary(uint32_t op, PyVmObj self) {
    uint32_t len = pyvm_list_rec(self)->len;
    if (op == PYVM_UNARY_BOOL) return pyvm_bool(len != 0);
    if (op == PYVM_UNARY_LEN) return pyvm_small(static_cast<int32_t>(len));
    return PYVM_NULL;
}

PyVmObj list_iter_next(PyVmObj self) {
    auto* it = pyvm_ptr<PyVmPolyIter>(self);
    if (it->index >= pyvm_list_rec(it->obj)->len) return PYVM_NULL;
    return pyvm_list_items(it->obj)[it->index++];
}

PyVmObj list_get_iter(PyVmObj self, PyVmObj buffer) {
    return pyvm_poly_iter_new(buffer, list_iter_next, self);
}

// Comparisons of two lists item by item (the rest of the list operators come with the list
// type's own module).
PyVmObj list_binary(uint32_t op, PyVmObj lhs, PyVmObj rhs) {
    if (op > PYVM_BINARY_MORE_EQUAL) return PYVM_NULL;
    if (!pyvm_is_list(rhs)) return op == PYVM_BINARY_EQUAL ? pyvm_false : PYVM_NULL;
    return pyvm_bool(pyvm_seq_cmp_objs(op, pyvm_list_items(lhs), pyvm_list_rec(lhs)->len,
                                       pyvm_list_items(rhs), pyvm_list_rec(rhs)->len));
}

}  // namespace

bool pyvm_is_list(PyVmObj o) {
    return pyvm_is_ptr(o) && pyvm_type_of(o) == pyvm_type_list;
}

PyVmObj pyvm_list_new(uint32_t capacity) {
    if (capacity < 4) capacity = 4;
    PyVmObj items = pyvm_heap_word(pyvm_alloc(capacity * 4));
    auto* l = static_cast<PyVmList*>(pyvm_alloc(sizeof(PyVmList)));
    *l = PyVmList{pyvm_type_list, capacity, 0, items};
    return pyvm_heap_word(l);
}

void pyvm_list_append(PyVmObj list, PyVmObj item) {
    PyVmList* l = pyvm_list_rec(list);
    if (l->len == l->alloc) {
        uint32_t alloc = l->alloc * 2;
        l->items = pyvm_heap_word(pyvm_realloc(pyvm_ptr<void>(l->items), alloc * 4));
        l->alloc = alloc;
    }
    pyvm_list_items(list)[l->len++] = item;
}

void pyvm_list_type_build() {
    PyVmType* t = pyvm_ptr<PyVmType>(pyvm_type_list);
    t->print = pyvm_fn(list_print);
    t->unary = pyvm_fn(list_unary);
    t->binary = pyvm_fn(list_binary);
    t->get_iter = pyvm_fn(list_get_iter);
}
