// The `type` type and user classes: class records made by a class statement (or type(name,
// bases, dict)), instances and their operation slots, the look-up of a name through a class and
// its bases (depth-first, left to right, `object` never searched), super, staticmethod,
// classmethod, object, and isinstance / issubclass.
//
// A class is a heap type record whose slots are the instance operations below; its locals are
// the namespace dict of the class body. An instance is {class, members map, native part}, the
// native part present when the class derives from a built-in type (its instance of that type,
// made by the native base's constructor). Calculator thread only; failures raise.
#pragma once

#include <cstdint>

#include "python/core/engine/pyvm_map.h"
#include "python/core/engine/pyvm_obj.h"

struct PyVmInstance {
    PyVmObj type;
    PyVmMap members;
    PyVmObj native[];  // one word when the class has a native base
};
static_assert(sizeof(PyVmInstance) == 16);

extern PyVmObj pyvm_type_object;
extern PyVmObj pyvm_type_super;
extern PyVmObj pyvm_type_staticmethod;
extern PyVmObj pyvm_type_classmethod;

void pyvm_class_types_build();

// A new class (bases a tuple, dict a dict: AssertionError otherwise).
PyVmObj pyvm_type_new(uint32_t name, PyVmObj bases, PyVmObj dict);
// o is an instance of a class made here.
bool pyvm_is_instance_of_class(PyVmObj o);
// Looks name up through type and its bases for obj (an instance, or the type itself when
// is_type): dest gets the member converted (functions bound to obj unless is_type, static and
// class methods unwrapped); slot_offset (the byte offset of a slot in PyVmType, or 0) makes a
// native type that fills that slot answer with the sentinel in dest[0]. Nothing found: dest[0]
// null.
void pyvm_class_lookup(PyVmObj obj, uint32_t name, uint32_t slot_offset, bool is_type, PyVmObj type,
                       PyVmObj* dest);
// An instance whose class (or native part) answers calls.
bool pyvm_instance_is_callable(PyVmObj obj);
// The native part of an instance whose class derives from native_type, else null.
PyVmObj pyvm_instance_cast_to_native(PyVmObj obj, PyVmObj native_type);
// The native part of an instance of a class, null when it has none.
PyVmObj pyvm_instance_native(PyVmObj obj);
// True when `object` is classinfo or reaches it through parents.
bool pyvm_is_subclass_fast(PyVmObj object, PyVmObj classinfo);
// The method pair (method, self) of super(cls, self).name (bc_load_super_method).
void pyvm_super_load_method(PyVmObj cls, PyVmObj self, uint32_t name, PyVmObj* dest);
// The built-in functions isinstance and issubclass.
PyVmObj pyvm_builtin_isinstance(PyVmObj obj, PyVmObj classinfo);
PyVmObj pyvm_builtin_issubclass(PyVmObj cls, PyVmObj classinfo);
// The wrapped callable of a staticmethod or classmethod record.
PyVmObj pyvm_method_wrapper_fun(PyVmObj wrapper);
// The look-up of name through an instance's class and bases only (no members, no __getattr__).
void pyvm_load_method_maybe_in_class(PyVmObj obj, uint32_t name, PyVmObj* dest);
