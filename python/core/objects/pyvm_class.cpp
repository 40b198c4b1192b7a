// Types, classes, instances, super, staticmethod, classmethod and object.
#include "python/core/objects/pyvm_class.h"

#include <cstddef>
#include <cstring>

#include "python/core/engine/pyvm_args.h"
#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_print.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/engine/pyvm_static.h"
#include "python/core/engine/pyvm_vstr.h"
#include "python/core/objects/pyvm_dict.h"
#include "python/core/objects/pyvm_exception.h"
#include "python/core/objects/pyvm_fun.h"
#include "python/core/objects/pyvm_int.h"
#include "python/core/objects/pyvm_str.h"
#include "python/core/objects/pyvm_tuple.h"
#include "python/core/objects/pyvm_types.h"

// Gives Python classes and their instances their behaviour: a class is a PyVmType whose slots
// point at the instance_* functions, which look up the matching special method and call it.
// Look-ups run through class_lookup, which walks the parents depth first and left to right and
// answers in dest: dest[0] is null, the member, or PYVM_SENTINEL when a built-in base does the
// operation through its own slot; dest[1] is the self to pass, or null. An instance with a
// built-in base carries one part of that type, which does the built-in work.
// pyvm_class_types_build has to run first, since it fills the variables the other functions
// compare against.
PyVmObj pyvm_type_object = PYVM_NULL;
PyVmObj pyvm_type_super = PYVM_NULL;
PyVmObj pyvm_type_staticmethod = PYVM_NULL;
PyVmObj pyvm_type_classmethod = PYVM_NULL;

namespace {

// The construct slot word of instance_construct. A type counts as a class exactly when its own
// construct slot equals this.
uint32_t instance_construct_slot = 0;
// Has two uses: the placeholder in an instance's native part until the built-in constructor has
// run, and the function that super().__init__ resolves to when the base is built in.
PyVmObj native_base_init_fn = PYVM_NULL;

// The search starts at the parents of cls, not at cls itself, and what it finds is bound to obj.
struct PyVmSuper {
    PyVmObj type;
    PyVmObj cls;
    PyVmObj obj;
};

// One layout for both staticmethod and classmethod objects; only the type word tells them apart.
struct PyVmMethodWrapper {
    PyVmObj type;
    PyVmObj fun;
};

// The byte offsets of the slots a look-up may stand for.
constexpr uint32_t SLOT_PRINT = offsetof(PyVmType, print);
constexpr uint32_t SLOT_CONSTRUCT = offsetof(PyVmType, construct);
constexpr uint32_t SLOT_CALL = offsetof(PyVmType, call);
constexpr uint32_t SLOT_UNARY = offsetof(PyVmType, unary);
constexpr uint32_t SLOT_BINARY = offsetof(PyVmType, binary);
constexpr uint32_t SLOT_SUBSCRIPT = offsetof(PyVmType, subscript);
constexpr uint32_t SLOT_GET_ITER = offsetof(PyVmType, get_iter);
constexpr uint32_t SLOT_GET_BUFFER = offsetof(PyVmType, get_buffer);

// The state of one search, shared by reference through the recursion. dest must be null on entry,
// because lookup_base takes a non-null dest[0] as a find.
struct Lookup {
    PyVmObj obj;
    uint32_t name;
    uint32_t slot;  // byte offset in PyVmType, or 0
    PyVmObj* dest;
    // True when obj is itself a type being read, so functions stay unbound; false when obj is an
    // instance to bind to.
    bool is_type;
};

bool is_class(PyVmObj type) {
    return pyvm_type_rec(type)->construct == instance_construct_slot;
}

// True for the object type too, which has no native part; callers that need a real built-in base
// exclude it themselves.
bool is_native(PyVmObj type) {
    return !is_class(type);
}

// Slots are read as 32-bit words by offset, so that one look-up can test whichever slot the
// operation needs; 0 means the slot is empty.
uint32_t slot_value(PyVmObj type, uint32_t offset) {
    uint32_t v;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(pyvm_type_rec(type)) + offset, 4);
    return v;
}

// Member conversion: functions bind to self, static and class methods unwrap; a built-in
// method that a type read finds in a built-in type (found_in) is wrapped to check its first
// argument when called.
void convert(PyVmObj member, PyVmObj self, PyVmObj cls, PyVmObj found_in, bool for_type,
             PyVmObj* dest) {
    if (pyvm_is_ptr(member)) {
        PyVmObj t = pyvm_type_of(member);
        if (t == pyvm_type_staticmethod) {
            dest[0] = pyvm_ptr<PyVmMethodWrapper>(member)->fun;
            return;
        }
        if (t == pyvm_type_classmethod) {
            dest[0] = pyvm_ptr<PyVmMethodWrapper>(member)->fun;
            // The class the look-up began on, not the one holding the member: with make defined in
            // A and B derived from A, B.make() receives B.
            dest[1] = cls;
            return;
        }
    }
    // A function read through a class comes back plain, with dest[1] left null, so C.f(x) passes x
    // as self.
    if (for_type) {
        if (is_native(found_in)) {
            pyvm_convert_member(found_in, PYVM_NULL, member, dest);
        } else {
            dest[0] = member;
        }
        return;
    }
    pyvm_convert_member(pyvm_type_of(self), self, member, dest);
}

void class_lookup(Lookup& lk, PyVmObj type);

// One base of a tuple: a full look-up; true when it found something.
bool lookup_base(Lookup& lk, PyVmObj base) {
    if (!pyvm_is_type(base)) pyvm_raise_assertion();
    // Skipped so that object's __init__ cannot hide one from a later base.
    if (base == pyvm_type_object) return false;
    class_lookup(lk, base);
    return lk.dest[0] != PYVM_NULL;
}

void class_lookup(Lookup& lk, PyVmObj type) {
    // Tuples of bases recurse through lookup_base, so a deep hierarchy is stopped here before it
    // overruns the stack.
    pyvm_stack_check();
    for (;;) {
        const PyVmType* t = pyvm_type_rec(type);
        // Classes nearer to the start were searched first, so a written method wins over the
        // built-in slot. For class L(list) without __getitem__, L's locals miss, then the filled
        // subscript slot of list yields the sentinel.
        if (lk.slot != 0 && is_native(type) && slot_value(type, lk.slot) != 0) {
            lk.dest[0] = PYVM_SENTINEL;
            return;
        }
        if (t->locals != PYVM_NULL) {
            PyVmObj member = pyvm_dict_get(t->locals, pyvm_istr_word(lk.name));
            if (member != PYVM_NULL) {
                if (lk.is_type) {
                    convert(member, PYVM_NULL, lk.obj, type, true, lk.dest);
                } else {
                    PyVmObj self = lk.obj;
                    // A method of a built-in type works on the built-in object, so it is bound to
                    // the native part and not to the instance around it.
                    if (is_native(type) && type != pyvm_type_object &&
                        pyvm_is_instance_of_class(lk.obj)) {
                        PyVmObj native = pyvm_instance_native(lk.obj);
                        if (native != PYVM_NULL) self = native;
                    }
                    convert(member, self, pyvm_type_of(lk.obj), type, false, lk.dest);
                }
                return;
            }
        }
        if (!lk.is_type && is_native(type) && type != pyvm_type_object &&
            pyvm_is_instance_of_class(lk.obj)) {
            PyVmObj native = pyvm_instance_native(lk.obj);
            // Asks the part itself for attributes that are not in its type's locals. The
            // placeholder is passed over, since it would answer with attributes of a function
            // object.
            if (native != PYVM_NULL && native != native_base_init_fn) {
                pyvm_load_method_maybe(native, lk.name, lk.dest);
                if (lk.dest[0] != PYVM_NULL) return;
            }
        }
        PyVmObj parent = t->parent;
        if (parent == PYVM_NULL) return;
        if (pyvm_is_tuple(parent)) {
            const PyVmTuple* bases = pyvm_tuple_rec(parent);
            if (bases->len == 0) return;
            // All bases but the last are searched by recursion; the last continues in this loop,
            // which keeps single chains and last bases from using stack.
            for (uint32_t i = 0; i + 1 < bases->len; ++i) {
                if (lookup_base(lk, pyvm_tuple_rec(parent)->items[i])) return;
            }
            parent = pyvm_tuple_rec(parent)->items[bases->len - 1];
            if (!pyvm_is_type(parent)) pyvm_raise_assertion();
        }
        // The walk ends before object's own locals, so object's __init__ is not reported for an
        // instance; super_lookup asks object separately.
        if (parent == pyvm_type_object) return;
        type = parent;
    }
}

// Looks name up for an instance's operation slot; dest as class_lookup leaves it.
void instance_lookup(PyVmObj self, uint32_t name, uint32_t slot, PyVmObj* dest) {
    // Clears both words, so callers may pass an uninitialised dest.
    dest[0] = dest[1] = PYVM_NULL;
    Lookup lk{self, name, slot, dest, false};
    class_lookup(lk, pyvm_type_of(self));
}

// The native-base count of a type and the native base found.
uint32_t native_base_count(PyVmObj type, PyVmObj* found) {
    if (type == pyvm_type_object) return 0;
    if (is_native(type)) {
        *found = type;
        return 1;
    }
    PyVmObj parent = pyvm_type_rec(type)->parent;
    if (parent == PYVM_NULL) return 0;
    if (pyvm_is_tuple(parent)) {
        uint32_t n = 0;
        const PyVmTuple* bases = pyvm_tuple_rec(parent);
        for (uint32_t i = 0; i < bases->len; ++i) {
            if (!pyvm_is_type(bases->items[i])) pyvm_raise_assertion();
            n += native_base_count(bases->items[i], found);
        }
        return n;
    }
    return native_base_count(parent, found);
}

PyVmObj call_method_args(PyVmObj* dest, PyVmObj self, uint32_t n_args, uint32_t n_kw,
                         const PyVmObj* args) {
    // A null dest[1] means there is nothing to bind, as with a static method, so the arguments go
    // through unchanged.
    if (dest[1] == PYVM_NULL) return pyvm_call(dest[0], n_args, n_kw, args);
    (void)self;
    return pyvm_call_with_self(dest[0], dest[1], n_args, n_kw, args);
}

// ---- Instance slots ------------------------------------------------------------------------

PyVmObj instance_new(PyVmObj cls) {
    PyVmObj native = PYVM_NULL;
    uint32_t n = native_base_count(cls, &native);
    if (n > 1) pyvm_raise_assertion();
    // The native part is one extra word behind the struct, present only when n is 1. Code must
    // check native_base_count before it touches native[0].
    auto* inst = static_cast<PyVmInstance*>(pyvm_alloc(sizeof(PyVmInstance) + 4 * n));
    inst->type = cls;
    pyvm_map_init(&inst->members, 0);
    // The keys are attribute names, stored as interned string words.
    inst->members.header |= PYVM_MAP_ALL_INTERNED;
    if (n == 1) inst->native[0] = native_base_init_fn;
    return pyvm_heap_word(inst);
}

// Runs __new__, then __init__, then builds the native part if neither step did. The order lets a
// written __init__ choose the arguments of the built-in constructor.
PyVmObj instance_construct(PyVmObj cls, uint32_t n_args, uint32_t n_kw, const PyVmObj* args) {
    if (pyvm_type_rec(cls)->construct != instance_construct_slot) pyvm_raise_assertion();
    PyVmObj dest[2] = {PYVM_NULL, PYVM_NULL};
    // With the construct slot given, a built-in base answers with the sentinel, which here means
    // the same as no __new__: a plain instance_new.
    Lookup lk{cls, PYQ___new__, SLOT_CONSTRUCT, dest, true};
    class_lookup(lk, cls);
    PyVmObj self;
    if (dest[0] != PYVM_NULL && dest[0] != PYVM_SENTINEL) {
        self = pyvm_call_with_self(dest[0], cls, n_args, n_kw, args);
        // Anything that is not exactly of this class is returned without __init__. The test also
        // guards the native[0] access below, which relies on the layout of cls.
        if (!pyvm_is_ptr(self) || pyvm_type_of(self) != cls) return self;
    } else {
        self = instance_new(cls);
    }
    // Slot 0 keeps the sentinel out, so a built-in base's constructor is left to the step below.
    instance_lookup(self, PYQ___init__, 0, dest);
    if (dest[0] != PYVM_NULL && dest[0] != PYVM_SENTINEL) {
        PyVmObj r = call_method_args(dest, self, n_args, n_kw, args);
        if (r != pyvm_none) {
            pyvm_raise_fmt(pyvm_exc.TypeError, "__init__() should return None, not '%s'",
                           pyvm_type_name_str(r));
        }
    }
    PyVmObj native = PYVM_NULL;
    // Still the placeholder, so super().__init__ was not called and the part is built from the
    // same arguments: for class L(list) without __init__, L((1, 2)) fills its list here. If
    // __init__ already made the part, it is kept.
    if (native_base_count(cls, &native) == 1 &&
        pyvm_ptr<PyVmInstance>(self)->native[0] == native_base_init_fn) {
        PyVmObj part = pyvm_slot<PyVmConstructFn>(pyvm_type_rec(native)->construct)(native, n_args,
                                                                                    n_kw, args);
        pyvm_ptr<PyVmInstance>(self)->native[0] = part;
    }
    return self;
}

// What super().__init__(...) runs for a built-in base. args[0] is the instance and is counted in
// n_args, so the constructor gets n_args - 1 arguments from args + 1. The signature requires at
// least one argument, so args[0] exists. A second call replaces the part.
PyVmObj native_base_init(uint32_t n_args, const PyVmObj* args) {
    PyVmObj self = args[0];
    PyVmObj native = PYVM_NULL;
    if (!pyvm_is_instance_of_class(self) || native_base_count(pyvm_type_of(self), &native) != 1) {
        pyvm_raise_assertion();
    }
    PyVmObj part = pyvm_slot<PyVmConstructFn>(pyvm_type_rec(native)->construct)(native, n_args - 1,
                                                                                0, args + 1);
    pyvm_ptr<PyVmInstance>(self)->native[0] = part;
    return pyvm_none;
}

void instance_print(const PyVmPrint* print, PyVmObj self, uint32_t kind) {
    PyVmObj dest[2];
    // The subclass flag is taken off so that the comparisons below see the bare print kind.
    uint32_t k = kind & ~PYVM_PRINT_EXC_SUBCLASS;
    instance_lookup(self, k == PYVM_PRINT_STR ? PYQ___str__ : PYQ___repr__, SLOT_PRINT, dest);
    // __str__ falls back to __repr__. Slot 0 is enough, because the first search already showed
    // that no built-in base prints.
    if (k == PYVM_PRINT_STR && dest[0] == PYVM_NULL) instance_lookup(self, PYQ___repr__, 0, dest);
    if (dest[0] == PYVM_SENTINEL) {
        PyVmObj part = pyvm_instance_native(self);
        // Equal construct slots pick out exception types that share BaseException's constructor;
        // these need the name of the class, not of the built-in part.
        if (pyvm_exception_is_instance(part) &&
            pyvm_type_rec(pyvm_type_of(part))->construct ==
                pyvm_type_rec(pyvm_exc.BaseException)->construct) {
            if (k != PYVM_PRINT_STR) pyvm_printf(print, "%q", pyvm_type_name(self));
            pyvm_print_obj(print, part, k | PYVM_PRINT_EXC_SUBCLASS);
            return;
        }
        pyvm_print_obj(print, part, k);
        return;
    }
    if (dest[0] != PYVM_NULL) {
        PyVmObj r = pyvm_call_method(dest, 0, nullptr);
        // Printed in str form, because a repr of the returned string would add quotes.
        pyvm_print_obj(print, r, PYVM_PRINT_STR);
        return;
    }
    pyvm_printf(print, "<%s object at %p>", pyvm_type_name_str(self),
                reinterpret_cast<void*>(uintptr_t{self}));
}

PyVmObj instance_unary(uint32_t op, PyVmObj self) {
    // An operation outside the table gets name 0, which skips the look-up and ends in null,
    // meaning not supported.
    uint32_t name = op < PYVM_UNARY_COUNT ? pyvm_unary_op_names[op] : 0;
    if (op == PYVM_UNARY_NEGATIVE) name = PYQ___neg__;
    if (op == PYVM_UNARY_ABS) name = PYQ___abs__;
    PyVmObj dest[2] = {PYVM_NULL, PYVM_NULL};
    if (name != 0) instance_lookup(self, name, SLOT_UNARY, dest);
    if (dest[0] == PYVM_SENTINEL) return pyvm_unary_op(op, pyvm_instance_native(self));
    if (dest[0] != PYVM_NULL) {
        PyVmObj r = pyvm_call_method(dest, 0, nullptr);
        if (op == PYVM_UNARY_HASH) {
            int32_t v = pyvm_is_small(r) ? pyvm_small_value(r) : pyvm_int_get_truncated(r);
            // Folds the hash into 31 bits by dropping the top bit and extending the sign from bit
            // 30, so it fits a small integer: 0x40000000 becomes 0x80000000 and then 0xC0000000,
            // which is -1073741824.
            return pyvm_small(static_cast<int32_t>(static_cast<uint32_t>(v) << 1) >> 1);
        }
        return r;
    }
    // Without __hash__ the object's own word is the hash, but only if there is no __eq__ either. A
    // class with __eq__ alone falls through to null, since equal objects could otherwise hash
    // differently.
    if (op == PYVM_UNARY_HASH) {
        instance_lookup(self, PYQ___eq__, SLOT_UNARY, dest);
        if (dest[0] == PYVM_NULL) return pyvm_small(static_cast<int32_t>(self << 1) >> 1);
    }
    return PYVM_NULL;
}

// The listed operators have their names set here; the others come from the table, and 0 means that
// the operator has no special method.
uint32_t binary_name(uint32_t op) {
    switch (op) {
        case PYVM_BINARY_MULTIPLY:
            return PYQ___mul__;
        case PYVM_BINARY_TRUE_DIVIDE:
            return PYQ___truediv__;
        case PYVM_BINARY_FLOOR_DIVIDE:
            return PYQ___floordiv__;
        case PYVM_BINARY_MODULO:
            return PYQ___mod__;
        case PYVM_BINARY_POWER:
            return PYQ___pow__;
        case PYVM_BINARY_NOT_EQUAL:
            return PYQ___ne__;
        default:
            return op < PYVM_BINARY_COUNT ? pyvm_binary_op_names[op] : 0;
    }
}

PyVmObj instance_binary(uint32_t op, PyVmObj lhs, PyVmObj rhs) {
    if (op >= PYVM_BINARY_COUNT) pyvm_raise_assertion();
    PyVmObj dest[2] = {PYVM_NULL, PYVM_NULL};
    uint32_t name = binary_name(op);
    if (name != 0) instance_lookup(lhs, name, SLOT_BINARY, dest);
    // Only the left operand is replaced by its native part; rhs is passed on as it came.
    if (dest[0] == PYVM_SENTINEL) return pyvm_binary_op(op, pyvm_instance_native(lhs), rhs);
    if (dest[0] != PYVM_NULL) return pyvm_call_method(dest, 1, &rhs);
    // a += b without __iadd__ is tried again as a + b. The operator is then the plain one, so this
    // recurses once.
    if (op >= PYVM_BINARY_INPLACE_OR && op <= PYVM_BINARY_INPLACE_POWER) {
        return instance_binary(op + PYVM_BINARY_INPLACE_TO_PLAIN, lhs, rhs);
    }
    return PYVM_NULL;
}

// dest carries the request and the answer. A null dest[0] asks for a load; otherwise a non-null
// dest[1] is stored and a null one deletes. A finished store or delete sets dest[0] to null.
void instance_attr(PyVmObj self, uint32_t name, PyVmObj* dest) {
    PyVmMap* members = &pyvm_ptr<PyVmInstance>(self)->members;
    if (dest[0] == PYVM_NULL) {
        // The instance's own members come before the class and are returned unbound, so a function
        // stored on an instance does not receive self.
        PyVmMapElem* e = pyvm_map_lookup(members, pyvm_istr_word(name), PYVM_MAP_LOOKUP);
        if (e != nullptr) {
            dest[0] = e->value;
            return;
        }
        Lookup lk{self, name, 0, dest, false};
        class_lookup(lk, pyvm_type_of(self));
        // __getattr__ is the last resort, after members and classes have failed. Looking up
        // __getattr__ itself stops here, or a missing one would be asked for through itself.
        if (dest[0] != PYVM_NULL || name == PYQ___getattr__) return;
        PyVmObj ga[2];
        pyvm_load_method_maybe_in_class(self, PYQ___getattr__, ga);
        if (ga[0] != PYVM_NULL) {
            PyVmObj arg = pyvm_istr_word(name);
            dest[0] = pyvm_call_method(ga, 1, &arg);
            // The result is a finished value, not a method, so there is no self to pass.
            dest[1] = PYVM_NULL;
        }
        return;
    }
    if (dest[1] != PYVM_NULL) {
        pyvm_map_lookup(members, pyvm_istr_word(name), PYVM_MAP_ADD_IF_NOT_FOUND)->value = dest[1];
        dest[0] = PYVM_NULL;
        return;
    }
    // A name that is not there leaves dest[0] set, which tells the caller that the delete failed.
    if (pyvm_map_lookup(members, pyvm_istr_word(name), PYVM_MAP_REMOVE_IF_FOUND) != nullptr) {
        dest[0] = PYVM_NULL;
    }
}

PyVmObj instance_subscript(PyVmObj self, PyVmObj index, PyVmObj value) {
    PyVmObj dest[2];
    // value selects the operation: the sentinel reads, null deletes, and anything else is stored.
    uint32_t name = value == PYVM_SENTINEL ? PYQ___getitem__
                    : value == PYVM_NULL   ? PYQ___delitem__
                                           : PYQ___setitem__;
    instance_lookup(self, name, SLOT_SUBSCRIPT, dest);
    if (dest[0] == PYVM_SENTINEL) return pyvm_subscr(pyvm_instance_native(self), index, value);
    if (dest[0] == PYVM_NULL) return PYVM_NULL;
    if (value == PYVM_SENTINEL) return pyvm_call_method(dest, 1, &index);
    PyVmObj args[2] = {index, value};
    // __delitem__ receives only the index, so the null in args[1] is not passed. The method's
    // result is dropped, and None reports that the operation was done.
    pyvm_call_method(dest, value == PYVM_NULL ? 1 : 2, args);
    return pyvm_none;
}

PyVmObj instance_call(PyVmObj self, uint32_t n_args, uint32_t n_kw, const PyVmObj* args) {
    PyVmObj dest[2];
    instance_lookup(self, PYQ___call__, SLOT_CALL, dest);
    if (dest[0] == PYVM_NULL) {
        pyvm_raise_fmt(pyvm_exc.TypeError, "'%s' object is not callable", pyvm_type_name_str(self));
    }
    // The class has a built-in base with a call slot, so the part is called with the arguments as
    // they are.
    if (dest[0] == PYVM_SENTINEL) return pyvm_call(pyvm_instance_native(self), n_args, n_kw, args);
    return call_method_args(dest, self, n_args, n_kw, args);
}

PyVmObj instance_get_iter(PyVmObj self, PyVmObj buffer) {
    PyVmObj dest[2];
    instance_lookup(self, PYQ___iter__, SLOT_GET_ITER, dest);
    if (dest[0] == PYVM_SENTINEL) {
        // The native part's own iterator (the generic one, so a native part that its base
        // __init__ has not made yet raises).
        return pyvm_getiter(pyvm_instance_native(self), buffer);
    }
    if (dest[0] == PYVM_NULL) {
        // No __iter__: the item-access protocol, as for any object without an iterator.
        PyVmObj gi[2];
        instance_lookup(self, PYQ___getitem__, 0, gi);
        if (gi[0] != PYVM_NULL) return pyvm_index_iter_new(gi, buffer);
        pyvm_raise_fmt(pyvm_exc.TypeError, "'%s' object is not iterable", pyvm_type_name_str(self));
    }
    return pyvm_call_method(dest, 0, nullptr);
}

// Returns 0 on success and 1 on failure. Only the buffer of a built-in base is handed out; a
// __buffer__ member written in the class ends in 1.
int instance_get_buffer(PyVmObj self, PyVmBufferInfo* info, uint32_t /*flags*/) {
    PyVmObj dest[2];
    instance_lookup(self, PYQ___buffer__, SLOT_GET_BUFFER, dest);
    if (dest[0] != PYVM_SENTINEL) return 1;
    return pyvm_get_buffer(pyvm_instance_native(self), info) ? 0 : 1;
}

// ---- The type type -------------------------------------------------------------------------

PyVmObj type_construct(PyVmObj /*type*/, uint32_t n_args, uint32_t n_kw, const PyVmObj* args) {
    pyvm_arg_check_num(1, 3, n_args, n_kw, false);
    // With one argument this is a query, type(x), and nothing is created.
    if (n_args == 1) return pyvm_type_of(args[0]);
    if (n_args == 2) pyvm_raise_msg(pyvm_exc.TypeError, "type takes 1 or 3 arguments");
    PyVmObj name = args[0];
    // The type record keeps the name as an interned id, so a string that is not interned is
    // interned first; other objects are refused.
    if (!pyvm_is_istr(name)) {
        if (!pyvm_is_str(name)) {
            pyvm_raise_fmt(pyvm_exc.TypeError, "can't convert '%q' object to %q implicitly",
                           pyvm_type_name(name), static_cast<uint32_t>(PYQ_str));
        }
        name = pyvm_str_intern(name);
    }
    return pyvm_type_new(pyvm_istr_id(name), args[1], args[2]);
}

// Every call of a type object, such as C(1), comes through here and goes on to the type's
// construct slot, which for a class is instance_construct.
PyVmObj type_call(PyVmObj self, uint32_t n_args, uint32_t n_kw, const PyVmObj* args) {
    const PyVmType* t = pyvm_type_rec(self);
    if (t->construct == 0) {
        pyvm_raise_fmt(pyvm_exc.TypeError, "cannot create '%q' instances", t->name);
    }
    return pyvm_slot<PyVmConstructFn>(t->construct)(self, n_args, n_kw, args);
}

void type_attr(PyVmObj self, uint32_t name, PyVmObj* dest) {
    if (!pyvm_is_type(self)) pyvm_raise_assertion();
    PyVmType* t = pyvm_ptr<PyVmType>(self);
    if (dest[0] == PYVM_NULL) {
        // The search starts at the type itself and then its parents, with is_type set so that
        // functions come back unbound.
        Lookup lk{self, name, 0, dest, true};
        class_lookup(lk, self);
        return;
    }
    if (t->locals == PYVM_NULL || !pyvm_is_dict(t->locals)) return;
    PyVmMap* m = pyvm_dict_map(t->locals);
    // Fixed maps are the built-in method tables. Returning with dest[0] still set reports that the
    // store or delete was refused.
    if ((m->header & PYVM_MAP_FIXED) != 0) return;
    if (dest[1] != PYVM_NULL) {
        pyvm_dict_store(t->locals, pyvm_istr_word(name), dest[1]);
        dest[0] = PYVM_NULL;
    } else if (pyvm_map_lookup(m, pyvm_istr_word(name), PYVM_MAP_REMOVE_IF_FOUND) != nullptr) {
        dest[0] = PYVM_NULL;
    }
}

// ---- super, staticmethod, classmethod, object ---------------------------------------------

PyVmObj super_construct(PyVmObj /*type*/, uint32_t n_args, uint32_t n_kw, const PyVmObj* args) {
    // Both arguments are required here: the class whose parents are searched and the object to
    // bind.
    pyvm_arg_check_num(2, 2, n_args, n_kw, false);
    auto* s = static_cast<PyVmSuper*>(pyvm_alloc(sizeof(PyVmSuper)));
    *s = PyVmSuper{pyvm_type_super, args[0], args[1]};
    return pyvm_heap_word(s);
}

void super_print(const PyVmPrint* print, PyVmObj self, uint32_t /*kind*/) {
    const auto* s = pyvm_ptr<PyVmSuper>(self);
    pyvm_print_str(print, "<super: ");
    pyvm_print_obj(print, s->cls, PYVM_PRINT_STR);
    pyvm_print_str(print, ", ");
    pyvm_print_obj(print, s->obj, PYVM_PRINT_STR);
    pyvm_print_str(print, ">");
}

// Follows the parents of cls and ignores the type of obj. For class D(B, C) with B and C
// unrelated, super(B, d).f looks through B's parents and does not reach C.
void super_lookup(PyVmObj cls, PyVmObj obj, uint32_t name, PyVmObj* dest) {
    if (!pyvm_is_type(cls)) pyvm_raise_assertion();
    dest[0] = dest[1] = PYVM_NULL;
    // For __init__ a built-in base with a constructor answers with the sentinel, which is turned
    // into native_base_init_fn below.
    Lookup lk{obj, name, name == PYQ___init__ ? SLOT_CONSTRUCT : 0, dest, false};
    PyVmObj parent = pyvm_type_rec(cls)->parent;
    if (parent != PYVM_NULL) {
        if (pyvm_is_tuple(parent)) {
            const PyVmTuple* bases = pyvm_tuple_rec(parent);
            for (uint32_t i = 0; i < bases->len && dest[0] == PYVM_NULL; ++i) {
                PyVmObj b = pyvm_tuple_rec(parent)->items[i];
                // object is left out of this pass and tried at the end, so it cannot win over a
                // later base.
                if (b != pyvm_type_object) class_lookup(lk, b);
            }
        } else if (parent != pyvm_type_object) {
            class_lookup(lk, parent);
        }
    }
    if (dest[0] == PYVM_SENTINEL) {
        dest[0] = native_base_init_fn;
        dest[1] = obj;
        return;
    }
    if (dest[0] == PYVM_NULL) {
        // Lets super().__init__() work when no base wrote an __init__: it finds object's, which
        // does nothing.
        Lookup lo{obj, name, 0, dest, false};
        class_lookup(lo, pyvm_type_object);
    }
}

void super_attr(PyVmObj self, uint32_t name, PyVmObj* dest) {
    // Only loads are handled; a store or delete keeps dest[0] set and so is reported as failed.
    if (dest[0] != PYVM_NULL) return;
    const auto* s = pyvm_ptr<PyVmSuper>(self);
    super_lookup(s->cls, s->obj, name, dest);
}

// Serves both wrapper types, because the type being called is stored in the object and convert
// tells them apart by it.
PyVmObj wrapper_new(PyVmObj type, uint32_t n_args, uint32_t n_kw, const PyVmObj* args) {
    pyvm_arg_check_num(1, 1, n_args, n_kw, false);
    auto* w = static_cast<PyVmMethodWrapper*>(pyvm_alloc(sizeof(PyVmMethodWrapper)));
    *w = PyVmMethodWrapper{type, args[0]};
    return pyvm_heap_word(w);
}

// The result has the instance layout but no native word. Since object's construct slot is not
// instance_construct, pyvm_is_instance_of_class is false for it.
PyVmObj object_construct(PyVmObj /*type*/, uint32_t n_args, uint32_t n_kw, const PyVmObj* args) {
    (void)args;
    pyvm_arg_check_num(0, 0, n_args, n_kw, false);
    auto* inst = static_cast<PyVmInstance*>(pyvm_alloc(sizeof(PyVmInstance)));
    inst->type = pyvm_type_object;
    pyvm_map_init(&inst->members, 0);
    return pyvm_heap_word(inst);
}

PyVmObj object_init(uint32_t /*n_args*/, const PyVmObj* /*args*/) {
    return pyvm_none;
}

bool classinfo_check(PyVmObj type, PyVmObj classinfo) {
    if (pyvm_is_type(classinfo)) {
        // object is matched by hand, because a class made with no bases has a null parent and the
        // walk would not reach object.
        return classinfo == pyvm_type_object || pyvm_is_subclass_fast(type, classinfo);
    }
    if (!pyvm_is_tuple(classinfo)) {
        pyvm_raise_msg(pyvm_exc.TypeError,
                       "issubclass() arg 2 must be a class or a tuple of classes");
    }
    const PyVmTuple* t = pyvm_tuple_rec(classinfo);
    // An empty tuple gives false, and nested tuples are refused. Items behind the first match are
    // not checked: for 5, the tuple (int, "a") gives true before the string is seen.
    for (uint32_t i = 0; i < t->len; ++i) {
        PyVmObj item = pyvm_tuple_rec(classinfo)->items[i];
        if (!pyvm_is_type(item)) {
            pyvm_raise_msg(pyvm_exc.TypeError,
                           "issubclass() arg 2 must be a class or a tuple of classes");
        }
        if (item == pyvm_type_object || pyvm_is_subclass_fast(type, item)) return true;
    }
    return false;
}

}  // namespace

void pyvm_class_lookup(PyVmObj obj, uint32_t name, uint32_t slot_offset, bool is_type, PyVmObj type,
                       PyVmObj* dest) {
    dest[0] = dest[1] = PYVM_NULL;
    Lookup lk{obj, name, slot_offset, dest, is_type};
    class_lookup(lk, type);
}

bool pyvm_instance_is_callable(PyVmObj obj) {
    PyVmObj dest[2];
    instance_lookup(obj, PYQ___call__, SLOT_CALL, dest);
    // The sentinel counts as well: a built-in base with a call slot makes the instance callable.
    return dest[0] != PYVM_NULL;
}

// Searches only the class and its bases, so a member set on the instance itself is not found.
void pyvm_load_method_maybe_in_class(PyVmObj obj, uint32_t name, PyVmObj* dest) {
    instance_lookup(obj, name, 0, dest);
}

// The caller must know that this is a staticmethod or classmethod object; the cast is not checked.
PyVmObj pyvm_method_wrapper_fun(PyVmObj wrapper) {
    return pyvm_ptr<PyVmMethodWrapper>(wrapper)->fun;
}

bool pyvm_is_instance_of_class(PyVmObj o) {
    return pyvm_is_ptr(o) && pyvm_type_rec(pyvm_type_of(o))->construct == instance_construct_slot;
}

// Null when there is no built-in base. Until that base's constructor has run the result is the
// placeholder, so callers that need a real part compare it with native_base_init_fn.
PyVmObj pyvm_instance_native(PyVmObj obj) {
    if (!pyvm_is_instance_of_class(obj)) return PYVM_NULL;
    PyVmObj native = PYVM_NULL;
    if (native_base_count(pyvm_type_of(obj), &native) != 1) return PYVM_NULL;
    return pyvm_ptr<PyVmInstance>(obj)->native[0];
}

PyVmObj pyvm_instance_cast_to_native(PyVmObj obj, PyVmObj native_type) {
    if (!pyvm_is_instance_of_class(obj) || !pyvm_is_subclass(pyvm_type_of(obj), native_type)) {
        return PYVM_NULL;
    }
    // Until the native base's constructor ran, the part is a placeholder, not of that type.
    PyVmObj part = pyvm_instance_native(obj);
    if (part == PYVM_NULL || part == native_base_init_fn ||
        !pyvm_is_subclass(pyvm_type_of(part), native_type)) {
        return PYVM_NULL;
    }
    return part;
}

// A type is a subclass of itself. Single parents are followed in the loop, and only a tuple of
// bases recurses.
bool pyvm_is_subclass_fast(PyVmObj object, PyVmObj classinfo) {
    for (;;) {
        if (object == classinfo) return true;
        if (!pyvm_is_type(object)) return false;
        PyVmObj parent = pyvm_type_rec(object)->parent;
        if (parent == PYVM_NULL) return false;
        if (pyvm_is_tuple(parent)) {
            const PyVmTuple* bases = pyvm_tuple_rec(parent);
            for (uint32_t i = 0; i < bases->len; ++i) {
                if (pyvm_is_subclass_fast(pyvm_tuple_rec(parent)->items[i], classinfo)) return true;
            }
            return false;
        }
        object = parent;
    }
}

PyVmObj pyvm_type_new(uint32_t name, PyVmObj bases, PyVmObj dict) {
    if (!pyvm_is_tuple(bases) || !pyvm_is_dict(dict)) pyvm_raise_assertion();
    const PyVmTuple* b = pyvm_tuple_rec(bases);
    for (uint32_t i = 0; i < b->len; ++i) {
        PyVmObj base = pyvm_tuple_rec(bases)->items[i];
        if (!pyvm_is_type(base)) pyvm_raise_assertion();
        // A base needs a constructor, because instance_construct and native_base_init call that
        // slot to make the native part.
        if (pyvm_type_rec(base)->construct == 0) {
            pyvm_raise_fmt(pyvm_exc.TypeError, "type '%q' is not an acceptable base type",
                           pyvm_type_rec(base)->name);
        }
    }
    auto* t = static_cast<PyVmType*>(pyvm_alloc(sizeof(PyVmType)));
    t->type = pyvm_type_type;
    t->name = name;
    t->print = pyvm_fn(instance_print);
    // This value is what makes is_class and pyvm_is_instance_of_class recognise the new type.
    t->construct = instance_construct_slot;
    t->call = pyvm_fn(instance_call);
    t->unary = pyvm_fn(instance_unary);
    t->binary = pyvm_fn(instance_binary);
    t->attr = pyvm_fn(instance_attr);
    t->subscript = pyvm_fn(instance_subscript);
    t->get_iter = pyvm_fn(instance_get_iter);
    t->get_buffer = pyvm_fn(instance_get_buffer);
    b = pyvm_tuple_rec(bases);
    // Taken from the first base alone; the other bases add nothing to it.
    t->protocol = b->len == 0 ? 0 : pyvm_type_rec(b->items[0])->protocol;
    // The parent has three forms, null, one type or the whole tuple of bases, and each walk over
    // the parents has to handle all of them.
    t->parent = b->len == 0 ? PYVM_NULL : b->len == 1 ? b->items[0] : bases;
    // The dict passed in becomes the class's namespace itself, so the __new__ store below changes
    // the caller's dict too.
    t->locals = dict;
    PyVmObj cls = pyvm_heap_word(t);
    PyVmObj native = PYVM_NULL;
    // Done after the parent is set, since the count reads it. An instance has room for one native
    // part, so class X(int, list), which counts 2, is refused.
    if (native_base_count(cls, &native) > 1) {
        pyvm_raise_msg(pyvm_exc.TypeError, "multiple bases have instance lay-out conflict");
    }
    PyVmObj new_fn = pyvm_dict_get(dict, pyvm_istr_word(PYQ___new__));
    // A plain __new__ function becomes a static method, so that a look-up does not bind it;
    // instance_construct passes the class itself. One that is already wrapped is left alone.
    if (new_fn != PYVM_NULL && pyvm_is_ptr(new_fn) && pyvm_type_name(new_fn) == PYQ_function) {
        PyVmObj w = wrapper_new(pyvm_type_staticmethod, 1, 0, &new_fn);
        pyvm_dict_store(dict, pyvm_istr_word(PYQ___new__), w);
    }
    return cls;
}

void pyvm_super_load_method(PyVmObj cls, PyVmObj self, uint32_t name, PyVmObj* dest) {
    super_lookup(cls, self, name, dest);
    // Unlike super_attr, which leaves dest null, this raises, so the caller can use dest at once.
    if (dest[0] == PYVM_NULL) {
        pyvm_raise_fmt(pyvm_exc.AttributeError, "'%s' object has no attribute '%q'", "super", name);
    }
}

PyVmObj pyvm_builtin_isinstance(PyVmObj obj, PyVmObj classinfo) {
    return pyvm_bool(classinfo_check(pyvm_type_of(obj), classinfo));
}

PyVmObj pyvm_builtin_issubclass(PyVmObj cls, PyVmObj classinfo) {
    if (!pyvm_is_type(cls))
        pyvm_raise_msg(pyvm_exc.TypeError, "issubclass() arg 1 must be a class");
    return pyvm_bool(classinfo_check(cls, classinfo));
}

// Copies the current pyvm_type_classmethod into the wrapper, so it may be called only after
// pyvm_class_types_build has set that type.
PyVmObj pyvm_classmethod_static(PyVmObj fn) {
    PyVmObj w = pyvm_static_alloc(sizeof(PyVmMethodWrapper));
    *pyvm_ptr<PyVmMethodWrapper>(w) = PyVmMethodWrapper{pyvm_type_classmethod, fn};
    return w;
}

void pyvm_class_types_build() {
    // Set before any class can exist. While it is 0, a type with an empty construct slot would
    // compare equal to it and pass for a class.
    instance_construct_slot = pyvm_fn(instance_construct);
    PyVmType* tt = pyvm_ptr<PyVmType>(pyvm_type_type);
    tt->construct = pyvm_fn(type_construct);
    tt->call = pyvm_fn(type_call);
    tt->unary = pyvm_fn(pyvm_generic_unary_op);
    tt->attr = pyvm_fn(type_attr);

    pyvm_type_object = pyvm_static_type(PYQ_object);
    PyVmType* to = pyvm_ptr<PyVmType>(pyvm_type_object);
    to->construct = pyvm_fn(object_construct);
    to->unary = pyvm_fn(pyvm_generic_unary_op);
    // The only method of object. Its signature takes self and any number of further arguments.
    const PyVmMapElem object_methods[] = {
        {pyvm_istr_word(PYQ___init__),
         pyvm_builtin_var_static(pyvm_sig(1, PYVM_SIG_NO_MAX, false),
                                 reinterpret_cast<PyVmAnyFn>(object_init))},
    };
    to->locals = pyvm_static_locals(object_methods, 1);

    pyvm_type_super = pyvm_static_type(PYQ_super);
    PyVmType* ts = pyvm_ptr<PyVmType>(pyvm_type_super);
    ts->construct = pyvm_fn(super_construct);
    ts->print = pyvm_fn(super_print);
    ts->attr = pyvm_fn(super_attr);

    pyvm_type_staticmethod = pyvm_static_type(PYQ_staticmethod);
    pyvm_ptr<PyVmType>(pyvm_type_staticmethod)->construct = pyvm_fn(wrapper_new);
    pyvm_type_classmethod = pyvm_static_type(PYQ_classmethod);
    pyvm_ptr<PyVmType>(pyvm_type_classmethod)->construct = pyvm_fn(wrapper_new);

    // The minimum of one argument guarantees the self that native_base_init reads from args[0].
    native_base_init_fn = pyvm_builtin_var_static(pyvm_sig(1, PYVM_SIG_NO_MAX, false),
                                                  reinterpret_cast<PyVmAnyFn>(native_base_init));
}
