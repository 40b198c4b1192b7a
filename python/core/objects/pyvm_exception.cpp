// Exception types, instances, constructors, attributes and printing.
#include "python/core/objects/pyvm_exception.h"

#include <cstring>

#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_nlr.h"
#include "python/core/engine/pyvm_print.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/engine/pyvm_state.h"
#include "python/core/engine/pyvm_static.h"
#include "python/core/objects/pyvm_class.h"
#include "python/core/objects/pyvm_str.h"
#include "python/core/objects/pyvm_tuple.h"
#include "python/core/objects/pyvm_types.h"

// Builds the exception type records and makes, prints and inspects their instances. Types made by
// build_type share one print, one attribute and one constructor slot, and that constructor slot is
// how the rest of the code recognises a native record. Messages are formatted into a growing heap
// buffer, wrapped in a str record and passed to pyvm_exception_new, which has a fallback when
// memory runs out. Functions that read or change an instance first go through native_part, so user
// subclasses work like the built-in types. pyvm_exception_types_build has to run before anything
// here is used, since it fills both globals and the slot value.
PyVmExcTypes pyvm_exc;
PyVmObj pyvm_generator_exit_obj = PYVM_NULL;

namespace {

// The slot word of pyvm_exception_new, 0 until pyvm_exception_types_build sets it. A type whose
// construct slot equals it has PyVmException instances; native_part and pyvm_exception_is_type
// rely on that comparison.
uint32_t exception_new_slot = 0;
constexpr uint32_t MAX_ARGS = 65535;

PyVmException* rec(PyVmObj o) {
    return pyvm_ptr<PyVmException>(o);
}

// The native exception part of an instance: the instance itself for the built-in types; an
// instance of a user subclass keeps its exception in its native part.
PyVmObj native_part(PyVmObj o) {
    // Comparing the slot instead of the type accepts the whole built-in hierarchy with one test.
    if (pyvm_type_rec(pyvm_type_of(o))->construct == exception_new_slot) return o;
    PyVmObj part = pyvm_instance_native(o);
    // The part must be a heap or static record with the native constructor. Without this check rec
    // would read the fields of some unrelated object.
    if (part == PYVM_NULL || !pyvm_is_ptr(part) ||
        pyvm_type_rec(pyvm_type_of(part))->construct != exception_new_slot) {
        pyvm_raise_assertion();
    }
    return part;
}

// Repr gives the name and the argument tuple; str gives the arguments without a name; the
// exception kind gives name, colon and arguments. A KeyError with the one argument "x" prints in
// the exception kind as KeyError: x.
void exception_print(const PyVmPrint* print, PyVmObj self, uint32_t kind) {
    bool subclass = (kind & PYVM_PRINT_EXC_SUBCLASS) != 0;
    // The flag shares the word with the kind, so it has to be cleared before the equality tests
    // below and before the kind is passed on.
    kind &= ~PYVM_PRINT_EXC_SUBCLASS;
    const PyVmException* e = rec(native_part(self));
    // With the subclass flag set the name is left out, because e->type is the built-in type of the
    // native part and not the user's class.
    if (!subclass && (kind == PYVM_PRINT_REPR || kind == PYVM_PRINT_EXC)) {
        pyvm_printf(print, "%q", pyvm_type_rec(e->type)->name);
    }
    if (kind == PYVM_PRINT_EXC) print->write(print->data, ": ", 2);
    const PyVmTuple* args = pyvm_tuple_rec(e->args);
    if (kind == PYVM_PRINT_STR || kind == PYVM_PRINT_EXC) {
        // Without arguments str prints nothing, and the exception kind ends after the colon and
        // space.
        if (args->len == 0) return;
        // A single argument is printed bare in the str kind, without the parentheses of a tuple.
        // Two or more fall through to the tuple itself.
        if (args->len == 1) {
            pyvm_print_obj(print, args->items[0], PYVM_PRINT_STR);
            return;
        }
    }
    pyvm_print_obj(print, e->args, kind);
}

// dest is both request and answer. A null dest[0] asks for a load and receives the value;
// PYVM_SENTINEL asks for a store of dest[1], and setting dest[0] to null reports that it was done.
// A name or value not handled here leaves dest untouched.
void exception_attr(PyVmObj self, uint32_t name, PyVmObj* dest) {
    PyVmException* e = rec(native_part(self));
    if (dest[0] == PYVM_NULL) {
        if (name == PYQ_args) {
            dest[0] = e->args;
        } else if (name == PYQ_value && pyvm_is_subclass(e->type, pyvm_exc.StopIteration)) {
            // self is passed, not e, as pyvm_exception_get_value finds the native part on its own.
            dest[0] = pyvm_exception_get_value(self);
        }
        return;
    }
    if (dest[0] == PYVM_SENTINEL && name == PYQ___traceback__ && dest[1] == pyvm_none) {
        // Clearing the traceback resets the length alone; the word array and its capacity stay and
        // are filled again by later entries.
        e->tb_length = 0;
        dest[0] = PYVM_NULL;
    }
}

// The message buffer of pyvm_exception_new_vmsg: grows by the piece and 16 bytes when a
// piece does not fit; when it cannot grow, the rest is cut to what fits.
struct MsgBuffer {
    uint8_t* bytes;
    uint32_t capacity;
    uint32_t length;
    // Set after the first failed growth. From then on msg_write stops asking for memory and cuts
    // what does not fit.
    bool fixed;
};

// The write callback behind pyvm_vprintf. With capacity 10, length 8 and a piece of 5 bytes it
// grows to 10 + 5 + 16 = 31 and copies all 5; if that growth fails, 2 bytes are copied and the
// buffer is full.
void msg_write(void* data, const char* piece, uint32_t n) {
    auto* m = static_cast<MsgBuffer*>(data);
    if (m->length + n > m->capacity && !m->fixed) {
        uint32_t capacity = m->capacity + n + 16;
        void* grown = pyvm_gc_realloc(m->bytes, capacity, true);
        if (grown != nullptr) {
            m->bytes = static_cast<uint8_t*>(grown);
            // Changed together with the pointer, so after a failed growth both still describe the
            // old block.
            m->capacity = capacity;
        } else {
            m->fixed = true;
        }
    }
    uint32_t room = m->capacity - m->length;
    if (n > room) n = room;
    std::memcpy(m->bytes + m->length, piece, n);
    m->length += n;
}

// Makes one static type. The types differ in name and parent alone, so behaviour specific to one
// of them, such as value on StopIteration, is decided by a subclass test at run time.
PyVmObj build_type(uint32_t name, PyVmObj parent) {
    PyVmObj t = pyvm_static_type(name);
    PyVmType* r = pyvm_ptr<PyVmType>(t);
    r->print = pyvm_fn(exception_print);
    r->construct = exception_new_slot;
    r->attr = pyvm_fn(exception_attr);
    r->parent = parent;
    return t;
}

}  // namespace

void pyvm_exception_types_build() {
    // Must come before the first build_type, which copies this value into the new type.
    exception_new_slot = pyvm_fn(pyvm_exception_new);
    PyVmExcTypes& x = pyvm_exc;
    // A parent is passed by value, so it has to be built before its children: IndexError would get
    // a null parent if it came before LookupError.
    x.BaseException = build_type(PYQ_BaseException, PYVM_NULL);
    x.SystemExit = build_type(PYQ_SystemExit, x.BaseException);
    x.KeyboardInterrupt = build_type(PYQ_KeyboardInterrupt, x.BaseException);
    x.GeneratorExit = build_type(PYQ_GeneratorExit, x.BaseException);
    x.Exception = build_type(PYQ_Exception, x.BaseException);
    x.ArithmeticError = build_type(PYQ_ArithmeticError, x.Exception);
    x.OverflowError = build_type(PYQ_OverflowError, x.ArithmeticError);
    x.ZeroDivisionError = build_type(PYQ_ZeroDivisionError, x.ArithmeticError);
    x.AssertionError = build_type(PYQ_AssertionError, x.Exception);
    x.AttributeError = build_type(PYQ_AttributeError, x.Exception);
    x.EOFError = build_type(PYQ_EOFError, x.Exception);
    x.ImportError = build_type(PYQ_ImportError, x.Exception);
    x.LookupError = build_type(PYQ_LookupError, x.Exception);
    x.IndexError = build_type(PYQ_IndexError, x.LookupError);
    x.KeyError = build_type(PYQ_KeyError, x.LookupError);
    x.MemoryError = build_type(PYQ_MemoryError, x.Exception);
    x.NameError = build_type(PYQ_NameError, x.Exception);
    x.OSError = build_type(PYQ_OSError, x.Exception);
    x.RuntimeError = build_type(PYQ_RuntimeError, x.Exception);
    x.NotImplementedError = build_type(PYQ_NotImplementedError, x.RuntimeError);
    x.StopIteration = build_type(PYQ_StopIteration, x.Exception);
    x.SyntaxError = build_type(PYQ_SyntaxError, x.Exception);
    x.IndentationError = build_type(PYQ_IndentationError, x.SyntaxError);
    x.TypeError = build_type(PYQ_TypeError, x.Exception);
    x.ValueError = build_type(PYQ_ValueError, x.Exception);

    // The constant instance lies in static storage and takes the word of pyvm_empty_tuple as it is
    // now, so that tuple must already exist.
    pyvm_generator_exit_obj = pyvm_static_alloc(sizeof(PyVmException));
    *rec(pyvm_generator_exit_obj) =
        PyVmException{x.GeneratorExit, 0, 0, PYVM_NULL, pyvm_empty_tuple};
}

// Makes the record and its argument tuple in two allocations, either of which may fail without
// raising. The arguments are copied, so the caller's array may be temporary.
PyVmObj pyvm_exception_new(PyVmObj type, uint32_t n_args, uint32_t n_kw, const PyVmObj* args) {
    if (n_kw != 0) pyvm_raise_msg(pyvm_exc.TypeError, "function does not take keyword arguments");
    if (n_args > MAX_ARGS) {
        pyvm_raise_fmt(pyvm_exc.TypeError, "function expected at most %d arguments, got %d",
                       MAX_ARGS, n_args);
    }
    void* block = pyvm_gc_alloc(sizeof(PyVmException));
    PyVmObj o;
    if (block == nullptr) {
        // There is one emergency record, and it is overwritten in full below. An earlier exception
        // that still uses it changes with it.
        o = pyvm_word_of(&pyvm_state->roots.emergency);
    } else {
        o = pyvm_heap_word(block);
    }
    // Stays in place when there are no arguments or when the tuple cannot be allocated, so args is
    // a valid tuple in both cases.
    PyVmObj tuple = pyvm_empty_tuple;
    if (n_args != 0) {
        void* t = pyvm_gc_alloc(sizeof(PyVmTuple) + 4 * n_args);
        if (t != nullptr) {
            auto* tr = static_cast<PyVmTuple*>(t);
            tr->type = pyvm_type_tuple;
            tr->len = n_args;
            std::memcpy(tr->items, args, 4 * n_args);
            tuple = pyvm_heap_word(t);
        }
    }
    *rec(o) = PyVmException{type, 0, 0, PYVM_NULL, tuple};
    return o;
}

PyVmObj pyvm_exception_new_arg(PyVmObj type, PyVmObj arg) {
    return pyvm_exception_new(type, 1, 0, &arg);
}

PyVmObj pyvm_exception_new_msg(PyVmObj type, const char* format, ...) {
    va_list args;
    va_start(args, format);
    PyVmObj e = pyvm_exception_new_vmsg(type, format, args);
    va_end(args);
    return e;
}

// Formats into a byte block, trims the block to the text and puts a str record around it. If one
// of these steps gets no memory, the exception is made with less: the raw format text, or no
// argument at all.
PyVmObj pyvm_exception_new_vmsg(PyVmObj type, const char* format, va_list args) {
    // The format's length plus NUL is the starting guess. "division by zero" has 16 characters, so
    // 17 bytes hold it and its NUL without growth.
    auto first = static_cast<uint32_t>(std::strlen(format) + 1);
    MsgBuffer m{static_cast<uint8_t*>(pyvm_gc_alloc(first)), first, 0, false};
    PyVmObj message = PYVM_NULL;
    if (m.bytes == nullptr) {
        // No room even for the format: keep its text unformatted when a record still fits.
        void* s = pyvm_gc_alloc(sizeof(PyVmStr));
        // The bytes are requested after the record was obtained, so a non-null b means that both
        // exist.
        void* b = s == nullptr ? nullptr : pyvm_gc_alloc(first);
        if (b != nullptr) {
            std::memcpy(b, format, first);
            auto* r = static_cast<PyVmStr*>(s);
            *r = PyVmStr{pyvm_type_str, pyvm_istr_hash(static_cast<uint8_t*>(b), first - 1),
                         first - 1, pyvm_heap_word(b)};
            message = pyvm_heap_word(s);
        }
    } else {
        PyVmPrint print{&m, msg_write};
        pyvm_vprintf(&print, format, args);
        // Owned bytes carry a NUL after the last byte.
        void* sized = pyvm_gc_realloc(m.bytes, m.length + 1, true);
        // The text may fill the buffer exactly, in which case this call has to enlarge it by one
        // byte for the NUL. On failure the message is dropped.
        if (sized != nullptr) {
            m.bytes = static_cast<uint8_t*>(sized);
            m.bytes[m.length] = 0;
            void* s = pyvm_gc_alloc(sizeof(PyVmStr));
            if (s != nullptr) {
                auto* r = static_cast<PyVmStr*>(s);
                *r = PyVmStr{pyvm_type_str, pyvm_istr_hash(m.bytes, m.length), m.length,
                             pyvm_heap_word(m.bytes)};
                message = pyvm_heap_word(s);
            }
        }
    }
    if (message == PYVM_NULL) return pyvm_exception_new(type, 0, 0, nullptr);
    return pyvm_exception_new_arg(type, message);
}

// The slot test settles the built-in types at once; user subclasses have another constructor and
// need the search through their parents.
bool pyvm_exception_is_type(PyVmObj obj) {
    if (!pyvm_is_type(obj)) return false;
    if (pyvm_type_rec(obj)->construct == exception_new_slot) return true;
    return pyvm_is_subclass(obj, pyvm_exc.BaseException);
}

bool pyvm_exception_is_instance(PyVmObj obj) {
    return pyvm_is_ptr(obj) && pyvm_exception_is_type(pyvm_type_of(obj));
}

bool pyvm_exception_matches(PyVmObj obj, PyVmObj exc_type) {
    // An instance is replaced by its type; a type, or some other object, goes to the subclass test
    // unchanged.
    if (pyvm_exception_is_instance(obj)) obj = pyvm_type_of(obj);
    return pyvm_is_subclass(obj, exc_type);
}

PyVmObj pyvm_exception_get_value(PyVmObj exc) {
    const PyVmTuple* args = pyvm_tuple_rec(rec(native_part(exc))->args);
    return args->len == 0 ? pyvm_none : args->items[0];
}

// Entries are appended as the exception passes outwards, three words at a time. The array starts
// with room for one entry and grows by one: the second finds 3 + 3 > 3 and enlarges the array to 6
// words, 24 bytes.
void pyvm_exception_add_traceback(PyVmObj exc, uint32_t file, uint32_t line, uint32_t block) {
    PyVmException* e = rec(native_part(exc));
    if (e->tb_data == PYVM_NULL) {
        void* data = pyvm_gc_alloc(3 * 4);
        if (data == nullptr) return;
        // The record is looked up again after the allocator has run, so nothing is written through
        // the earlier pointer.
        e = rec(native_part(exc));
        e->tb_data = pyvm_heap_word(data);
        e->tb_capacity = 3;
        e->tb_length = 0;
    } else if (e->tb_length + 3 > e->tb_capacity) {
        // The capacity is a 16-bit field. 65532 may still grow to 65535, which is 21845 entries;
        // beyond that new entries are dropped.
        if (e->tb_capacity > 0xFFFF - 3) return;
        void* grown = pyvm_gc_realloc(pyvm_ptr<void>(e->tb_data), (e->tb_capacity + 3) * 4, true);
        if (grown == nullptr) return;
        e = rec(native_part(exc));
        e->tb_data = pyvm_heap_word(grown);
        e->tb_capacity = static_cast<uint16_t>(e->tb_capacity + 3);
    }
    PyVmObj* words = pyvm_ptr<PyVmObj>(e->tb_data) + e->tb_length;
    words[0] = file;
    words[1] = line;
    words[2] = block;
    e->tb_length = static_cast<uint16_t>(e->tb_length + 3);
}

void pyvm_exception_get_traceback(PyVmObj exc, uint32_t* n, const PyVmObj** words) {
    // The returned array is the exception's own storage, so a later pyvm_exception_add_traceback
    // may replace it. After a cleared traceback n is 0 while words is not null.
    const PyVmException* e = rec(native_part(exc));
    if (e->tb_data == PYVM_NULL) {
        *n = 0;
        *words = nullptr;
        return;
    }
    *n = e->tb_length;
    *words = pyvm_ptr<const PyVmObj>(e->tb_data);
}

const char* pyvm_exception_message(PyVmObj exc) {
    const PyVmTuple* args = pyvm_tuple_rec(rec(native_part(exc))->args);
    if (args->len == 0 || !pyvm_is_str_or_bytes(args->items[0])) return "";
    return pyvm_str_get_cstr(args->items[0]);
}

void pyvm_print_exception(const PyVmPrint* print, PyVmObj exc) {
    // Anything that is not an exception instance has no traceback and goes straight to the final
    // print.
    if (pyvm_exception_is_instance(exc)) {
        uint32_t n;
        const PyVmObj* words;
        pyvm_exception_get_traceback(exc, &n, &words);
        // Entries are innermost first; the last (outermost) is left out.
        for (uint32_t i = n >= 3 ? n - 3 : 0; i >= 3; i -= 3) {
            // i marks the end of the entry to print. With n = 9 it runs 6, 3, printing words 3 to
            // 5 and then 0 to 2, so the innermost frame comes last and words 6 to 8 are left out.
            // With n = 3 nothing is printed.
            const PyVmObj* entry = words + i - 3;
            pyvm_printf(print, "File \"%q\", line %d", entry[0], entry[1]);
            if (entry[2] != 0)
                pyvm_printf(print, ", in %q\n", entry[2]);
            else
                print->write(print->data, "\n", 1);
        }
    }
    pyvm_print_obj(print, exc, PYVM_PRINT_EXC);
    print->write(print->data, "\n", 1);
}
