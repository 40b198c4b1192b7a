// The builtins module: its fixed table, the built-in functions that live in it, the standard
// output of print, and the source runners.
#include "python/core/objects/pyvm_builtins.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "python/core/engine/pyvm_args.h"
#include "python/core/engine/pyvm_break.h"
#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_nlr.h"
#include "python/core/engine/pyvm_print.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/engine/pyvm_start.h"
#include "python/core/engine/pyvm_state.h"
#include "python/core/engine/pyvm_static.h"
#include "python/core/engine/pyvm_vstr.h"
#include "python/core/front/pyvm_lexer.h"
#include "python/core/front/pyvm_parse.h"
#include "python/core/front/pyvm_rawcode.h"
#include "python/core/objects/pyvm_class.h"
#include "python/core/objects/pyvm_complex.h"
#include "python/core/objects/pyvm_dict.h"
#include "python/core/objects/pyvm_exception.h"
#include "python/core/objects/pyvm_fun.h"
#include "python/core/objects/pyvm_gen.h"
#include "python/core/objects/pyvm_int.h"
#include "python/core/objects/pyvm_list.h"
#include "python/core/objects/pyvm_module.h"
#include "python/core/objects/pyvm_set.h"
#include "python/core/objects/pyvm_small_types.h"
#include "python/core/objects/pyvm_str.h"
#include "python/core/objects/pyvm_str_format.h"
#include "python/core/objects/pyvm_stream.h"
#include "python/core/objects/pyvm_tuple.h"
#include "python/core/objects/pyvm_types.h"

// Implements Python's built-in functions and publishes them, with the core types and exception
// classes, through one table. That table fills both a module dictionary and an array indexed by
// interned name id, so a static name resolves without a dictionary search. Code that runs under
// other name spaces (class bodies, eval, exec and the source runners) swaps the roots in
// pyvm_state, runs under a catching frame and puts the roots back before an exception travels on.
// Text output goes through the current print target, which can be replaced. The type and exception
// objects must exist before the table is built, because their words are copied into it.
PyVmObj pyvm_type_range = PYVM_NULL;

namespace {

PyVmObj builtins_dict = PYVM_NULL;
PyVmObj builtins_module = PYVM_NULL;
// Direct index of the static names: the builtin value of an id below PYQ_STATIC_COUNT.
PyVmObj by_id[PYQ_STATIC_COUNT];
// Null selects default_stdout. The pointer is borrowed, so a target that is set must stay alive
// until it is replaced.
const PyVmPrint* stdout_target = nullptr;

// The flush after each write makes output appear at once, even when it does not end in a newline.
void write_stdout(void* /*data*/, const char* bytes, uint32_t len) {
    std::fwrite(bytes, 1, len, stdout);
    std::fflush(stdout);
}
const PyVmPrint default_stdout{nullptr, write_stdout};

// Erases a function's parameter list so that functions of different shapes fit one table. The
// erased pointer says nothing about how to call it: the argument count or signature registered
// beside it in pyvm_builtins_build must match the real parameters.
template <class F>
PyVmAnyFn any(F fn) {
    return reinterpret_cast<PyVmAnyFn>(fn);
}

// Attribute names are looked up by interned id. An interned string already carries its id, while a
// string built at run time is interned first; anything else, such as an int, raises TypeError.
uint32_t name_id_of(PyVmObj name) {
    if (pyvm_is_istr(name)) return pyvm_istr_id(name);
    if (!pyvm_is_str(name)) {
        pyvm_raise_fmt(pyvm_exc.TypeError, "can't convert '%q' object to %q implicitly",
                       pyvm_type_name(name), static_cast<uint32_t>(PYQ_str));
    }
    return pyvm_istr_id(pyvm_str_intern(name));
}

PyVmObj new_str_of(const PyVmVstr* v) {
    return pyvm_str_new_copy(pyvm_type_str, pyvm_vstr_bytes(v), v->length);
}

// ---- The functions ----------------------------------------------------------------------

PyVmObj f_build_class(uint32_t n_args, const PyVmObj* args) {
    if (n_args < 2) pyvm_raise_assertion();
    PyVmObj body = args[0];
    uint32_t name = name_id_of(args[1]);
    PyVmObj ns = pyvm_dict_new(0);
    PyVmObj saved = pyvm_state->roots.locals;
    pyvm_state->roots.locals = ns;
    PyVmObj cell = PYVM_NULL;
    // An exception in the body must not leave directly: the caller's locals have to be restored
    // first, or the caller would go on storing its names in the class dictionary.
    PyVmObj raised = pyvm_nlr_run([&] { cell = pyvm_call(body, 0, 0, nullptr); });
    pyvm_state->roots.locals = saved;
    if (raised != PYVM_NULL) pyvm_nlr_jump(raised);
    // For class C(A, B) n_args is 4, so bases is the tuple (A, B) and the metaclass is the type of
    // A. Without bases n_args is 2, and the empty tuple and type itself are used.
    PyVmObj bases = n_args > 2 ? pyvm_tuple_new(n_args - 2, args + 2) : pyvm_empty_tuple;
    PyVmObj meta = n_args > 2 ? pyvm_type_of(args[2]) : pyvm_type_type;
    PyVmObj targs[3] = {pyvm_istr_word(name), bases, ns};
    PyVmObj cls = pyvm_call(meta, 3, 0, targs);
    // The body returns either None or a cell that its methods share. The class exists only now, so
    // the cell is filled here; until then code that reads the class through the cell has nothing
    // to find.
    if (cell != pyvm_none && pyvm_is_ptr(cell) && pyvm_type_of(cell) == pyvm_type_cell) {
        pyvm_ptr<PyVmCell>(cell)->obj = cls;
    }
    return cls;
}

PyVmObj f_import(uint32_t n_args, const PyVmObj* args) {
    return pyvm_import(n_args, args);
}

// Shows the value of an expression typed at the shell: the repr and a newline, or nothing at all
// for None.
PyVmObj f_repl_print(PyVmObj o) {
    if (o != pyvm_none) {
        pyvm_print_obj(pyvm_stdout(), o, PYVM_PRINT_REPR);
        pyvm_print_str(pyvm_stdout(), "\n");
    }
    return pyvm_none;
}

PyVmObj f_abs(PyVmObj x) {
    return pyvm_unary_op(PYVM_UNARY_ABS, x);
}

// One loop serves both functions: Any is the truth value that ends the search. any stops at the
// first true item with True, all at the first false item with False. An iterable that runs out
// gives the opposite, so any([]) is False and all([]) is True.
template <bool Any>
PyVmObj any_all(PyVmObj iterable) {
    PyVmObj iter = pyvm_getiter(iterable, PYVM_NULL);
    PyVmPollCounter poll{0x7FFFFFFF, 1000};
    for (PyVmObj item; (item = pyvm_iternext(iter)) != PYVM_NULL;) {
        poll.step();
        if (pyvm_is_true(item) == Any) return pyvm_bool(Any);
    }
    return pyvm_bool(!Any);
}
PyVmObj f_all(PyVmObj x) {
    return any_all<false>(x);
}
PyVmObj f_any(PyVmObj x) {
    return any_all<true>(x);
}

// Delegates to str.format, whose first argument is the format string itself, hence the count of 2.
// bin(5) gives 0b101.
PyVmObj f_bin(PyVmObj x) {
    PyVmObj args[2] = {pyvm_istr_word(pyvm_istr_intern_cstr("{:#b}")), x};
    return pyvm_str_format(2, args, nullptr);
}

// hex and oct give the text that the % formatting gives for "%#x" and "%#o", and refuse what
// the formatting would refuse as an unsupported pair for %; a tuple is refused too, where %
// would take its items as the values to format.
PyVmObj int_text(const char* format, PyVmObj x, uint32_t base, const char* prefix) {
    if (!pyvm_is_int(x) && x != pyvm_true && x != pyvm_false) {
        pyvm_raise_unsupported_binary(PYVM_BINARY_MODULO,
                                      pyvm_istr_word(pyvm_istr_intern_cstr(format)), x);
    }
    // The formatter gets a plain integer, so the two bool objects are replaced first: hex(True)
    // gives 0x1.
    if (x == pyvm_true) x = pyvm_small(1);
    if (x == pyvm_false) x = pyvm_small(0);
    char buf[48];
    // Text that does not fit buf lands in a heap block reported through heap_buf. The result s may
    // point into either buffer, so the string is copied before the block is freed.
    void* heap_buf = nullptr;
    uint32_t len;
    const char* s = pyvm_int_formatted(buf, sizeof buf, &heap_buf, &len, x, base, prefix, 'a', 0);
    PyVmObj r = pyvm_str_new_copy(pyvm_type_str, reinterpret_cast<const uint8_t*>(s), len);
    if (heap_buf != nullptr) pyvm_gc_free(heap_buf);
    return r;
}
PyVmObj f_hex(PyVmObj x) {
    return int_text("%#x", x, 16, "0x");
}
PyVmObj f_oct(PyVmObj x) {
    return int_text("%#o", x, 8, "0o");
}

PyVmObj f_callable(PyVmObj x) {
    return pyvm_bool(pyvm_is_callable(x));
}

// Strings hold single bytes here, so the range ends at 255. The one-character result is interned,
// and equal characters share one id.
PyVmObj f_chr(PyVmObj x) {
    int32_t v = pyvm_get_int(x);
    if (v < 0 || v > 255) pyvm_raise_msg(pyvm_exc.ValueError, "chr() arg not in range(256)");
    uint8_t b = static_cast<uint8_t>(v);
    return pyvm_istr_word(pyvm_istr_intern(1, &b));
}

// Accepts bytes as well as strings. The length is counted in bytes and must be exactly 1; an empty
// string raises TypeError too.
PyVmObj f_ord(PyVmObj s) {
    if (!pyvm_is_str_or_bytes(s)) {
        pyvm_raise_fmt(pyvm_exc.TypeError, "can't convert '%q' object to %q implicitly",
                       pyvm_type_name(s), static_cast<uint32_t>(PYQ_str));
    }
    uint32_t len;
    const uint8_t* d = pyvm_str_get_data(s, &len);
    if (len != 1) {
        pyvm_raise_fmt(pyvm_exc.TypeError,
                       "ord() expected a character, but string of length %d found", len);
    }
    return pyvm_small(d[0]);
}

// Answers in three ways: without an argument the names in the current locals, for a module the
// names in its globals, and for any other object the names that an attribute lookup finds on it.
PyVmObj f_dir(uint32_t n_args, const PyVmObj* args) {
    PyVmObj list = pyvm_list_new(4);
    if (n_args == 0) {
        const PyVmMap* m = pyvm_dict_map(pyvm_state->roots.locals);
        // The loop walks slots, not entries, because a hash table has gaps. Slots whose key is
        // null or the sentinel hold no entry and are skipped.
        for (uint32_t i = 0; i < m->capacity; ++i) {
            PyVmMapElem e = pyvm_map_slots(m)[i];
            if (e.key != PYVM_NULL && e.key != PYVM_SENTINEL) pyvm_list_append(list, e.key);
        }
        return list;
    }
    PyVmObj obj = args[0];
    if (pyvm_is_ptr(obj) && pyvm_type_of(obj) == pyvm_type_module) {
        const PyVmMap* m = pyvm_dict_map(pyvm_module_globals(obj));
        for (uint32_t i = 0; i < m->capacity; ++i) {
            PyVmMapElem e = pyvm_map_slots(m)[i];
            if (e.key != PYVM_NULL && e.key != PYVM_SENTINEL) pyvm_list_append(list, e.key);
        }
        return list;
    }
    // Objects offer no list of their attributes, so each interned name is tried in turn. The last
    // pool knows how many ids precede it: with total_prev 300 and length 20 the ids 2 to 319 are
    // tried. The limit is read once, so names interned during the loop are not visited. The cost
    // grows with the number of interned names, not with the size of the object.
    const auto* last = pyvm_ptr<const IstrPool>(pyvm_state->roots.last_pool);
    uint32_t total = last->total_prev + last->length;
    for (uint32_t id = 2; id < total; ++id) {
        PyVmObj dest[2];
        pyvm_load_method_protected(obj, id, dest);
        if (dest[0] != PYVM_NULL) pyvm_list_append(list, pyvm_istr_word(id));
    }
    return list;
}

PyVmObj f_divmod(PyVmObj a, PyVmObj b) {
    return pyvm_binary_op(PYVM_BINARY_DIVMOD, a, b);
}

// The name is converted before the lookup, so a name that is not a string raises TypeError even
// when a default is given. The two-argument form lets the lookup raise; the three-argument form
// uses the protected lookup and returns args[2] when dest[0] stays null.
PyVmObj f_getattr(uint32_t n_args, const PyVmObj* args) {
    uint32_t name = name_id_of(args[1]);
    PyVmObj dest[2];
    if (n_args == 2) {
        pyvm_load_method(args[0], name, dest);
    } else {
        pyvm_load_method_protected(args[0], name, dest);
        if (dest[0] == PYVM_NULL) return args[2];
    }
    // A lookup that finds a method returns function and receiver separately. They are joined into
    // a bound method here, since the caller of getattr expects one object that it can store and
    // call later.
    if (dest[1] != PYVM_NULL) return pyvm_bound_meth_new(dest[0], dest[1]);
    return dest[0];
}

PyVmObj f_setattr(PyVmObj obj, PyVmObj name, PyVmObj value) {
    pyvm_store_attr(obj, name_id_of(name), value);
    return pyvm_none;
}

PyVmObj f_hasattr(PyVmObj obj, PyVmObj name) {
    PyVmObj dest[2];
    pyvm_load_method_protected(obj, name_id_of(name), dest);
    return pyvm_bool(dest[0] != PYVM_NULL);
}

// Returns the live dictionary, not a copy: a script that stores into the result changes its own
// global names. locals() hands out its dictionary in the same way.
PyVmObj f_globals() {
    return pyvm_state->roots.globals;
}
PyVmObj f_locals() {
    return pyvm_state->roots.locals;
}

PyVmObj f_hash(PyVmObj x) {
    return pyvm_unary_op(PYVM_UNARY_HASH, x);
}

PyVmObj f_id(PyVmObj x) {
    // A pointer below 2^31 wraps to the small-int width; others keep their value.
    if (pyvm_is_ptr(x) && x < 0x80000000u) return pyvm_small(static_cast<int32_t>(x << 1) >> 1);
    return pyvm_int_from_ull(x);
}

// The prompt is printed as plain text without a newline, and also when no line reader is
// installed. In that case the call does not wait and returns an empty string.
PyVmObj f_input(uint32_t n_args, const PyVmObj* args) {
    if (n_args == 1) pyvm_print_obj(pyvm_stdout(), args[0], PYVM_PRINT_STR);
    const PyVmInputFn read_line = pyvm_start_services().read_line;
    if (read_line == nullptr) {
        return pyvm_str_new_copy(pyvm_type_str, reinterpret_cast<const uint8_t*>(""), 0);
    }
    std::string typed;
    read_line(&typed);
    return pyvm_str_new_copy(pyvm_type_str, reinterpret_cast<const uint8_t*>(typed.data()),
                             static_cast<uint32_t>(typed.size()));
}

PyVmObj f_iter(PyVmObj x) {
    return pyvm_getiter(x, PYVM_NULL);
}

PyVmObj f_len(PyVmObj x) {
    // A null result means that the object has no length. The error is raised here so that it can
    // name the object's type.
    PyVmObj n = pyvm_len_maybe(x);
    if (n == PYVM_NULL) {
        pyvm_raise_fmt(pyvm_exc.TypeError, "object of type '%s' has no len()",
                       pyvm_type_name_str(x));
    }
    return n;
}

// Shared by min and max, which differ only in the comparison op. Several positional arguments are
// compared with each other; a single one is taken as an iterable.
PyVmObj min_max(uint32_t n_args, const PyVmObj* args, PyVmMap* kw, uint32_t op) {
    PyVmMapElem* key_e =
        kw == nullptr ? nullptr : pyvm_map_lookup(kw, pyvm_istr_word(PYQ_key), PYVM_MAP_LOOKUP);
    // Only an absent key means no key function: a given one is called, also None.
    PyVmObj key_fn = key_e == nullptr ? PYVM_NULL : key_e->value;
    PyVmObj best = PYVM_NULL, best_key = PYVM_NULL;
    // Keeps the best item together with its key, so the key function runs once per item. For
    // max("a", "bbb", "cc", key=len) the keys are 1, 3 and 2, and "bbb" wins. The comparison is
    // strict, so of equal keys the first item stays.
    auto consider = [&](PyVmObj item) {
        PyVmObj k = key_fn == PYVM_NULL ? item : pyvm_call(key_fn, 1, 0, &item);
        if (best == PYVM_NULL || pyvm_binary_op(op, k, best_key) == pyvm_true) {
            best = item;
            best_key = k;
        }
    };
    if (n_args > 1) {
        for (uint32_t i = 0; i < n_args; ++i) consider(args[i]);
        return best;
    }
    PyVmObj iter = pyvm_getiter(args[0], PYVM_NULL);
    PyVmPollCounter poll{0x7FFFFFFF, 1000};
    for (PyVmObj item; (item = pyvm_iternext(iter)) != PYVM_NULL;) {
        poll.step();
        consider(item);
    }
    if (best == PYVM_NULL) {
        // Reached only when a single iterable gave no items. The default is returned as given,
        // without passing through the key function.
        PyVmMapElem* d = kw == nullptr
                             ? nullptr
                             : pyvm_map_lookup(kw, pyvm_istr_word(PYQ_default), PYVM_MAP_LOOKUP);
        if (d != nullptr) return d->value;
        pyvm_raise_msg(pyvm_exc.ValueError, "arg is an empty sequence");
    }
    return best;
}
PyVmObj f_max(uint32_t n_args, const PyVmObj* args, PyVmMap* kw) {
    return min_max(n_args, args, kw, PYVM_BINARY_MORE);
}
PyVmObj f_min(uint32_t n_args, const PyVmObj* args, PyVmMap* kw) {
    return min_max(n_args, args, kw, PYVM_BINARY_LESS);
}

PyVmObj f_next(PyVmObj it) {
    // A value that a generator returns travels on as StopIteration's value.
    const bool gen = pyvm_is_ptr(it) && pyvm_type_of(it) == pyvm_type_gen_instance;
    PyVmObj r = gen ? pyvm_gen_resume_and_raise(it, pyvm_none, PYVM_NULL) : pyvm_iternext(it);
    // Plain iterators report their end with a null word, which is no Python value, so it is turned
    // into a StopIteration without arguments.
    if (r == PYVM_NULL) pyvm_nlr_jump(pyvm_exception_new(pyvm_exc.StopIteration, 0, 0, nullptr));
    return r;
}

PyVmObj f_pow(uint32_t n_args, const PyVmObj* args) {
    if (n_args == 3) pyvm_raise_msg(pyvm_exc.NotImplementedError, "3-arg pow() not supported");
    return pyvm_binary_op(PYVM_BINARY_POWER, args[0], args[1]);
}

// The order fixes the indexes that f_print reads from its result: 0 is sep, 1 is end and 2 is
// file. The null defaults let it tell an absent keyword from one given as None.
const PyVmArgSpec print_args[] = {
    {PYQ_sep, PYVM_ARG_OBJ | PYVM_ARG_KW_ONLY, PYVM_NULL},
    {PYQ_end, PYVM_ARG_OBJ | PYVM_ARG_KW_ONLY, PYVM_NULL},
    {PYQ_file, PYVM_ARG_OBJ | PYVM_ARG_KW_ONLY, PYVM_NULL},
};

void check_text(PyVmObj o) {
    if (!pyvm_is_str(o) && !pyvm_is_istr(o)) {
        pyvm_raise_fmt(pyvm_exc.TypeError, "can't convert '%q' object to %q implicitly",
                       pyvm_type_name(o), static_cast<uint32_t>(PYQ_str));
    }
}

PyVmObj f_print(uint32_t n_args, const PyVmObj* args, PyVmMap* kw) {
    // Only an absent keyword takes its default: a given sep or end must be a string, and a
    // given file is written through its stream protocol.
    uint32_t out[3] = {0, 0, 0};
    // Without keywords the parse is skipped and out keeps its zeros, which the tests below take as
    // absent.
    if (kw != nullptr && pyvm_map_used(kw) != 0) {
        pyvm_arg_parse_all(0, nullptr, kw, 3, print_args, out);
    }
    PyVmObj sep = out[0];
    PyVmObj end = out[1];
    // Both strings are checked before anything is written, so a bad end raises TypeError without
    // leaving half a line behind.
    if (sep != PYVM_NULL) check_text(sep);
    if (end != PYVM_NULL) check_text(end);
    PyVmObj file = out[2];
    // The adapter is built in either case, but p selects it only when a file was given. It
    // receives the address of file, so that variable must stay in scope for the whole of the
    // printing.
    PyVmPrint stream_print = pyvm_stream_print(&file);
    const PyVmPrint* p = file == PYVM_NULL ? pyvm_stdout() : &stream_print;
    for (uint32_t i = 0; i < n_args; ++i) {
        if (i > 0) {
            if (sep == PYVM_NULL) {
                p->write(p->data, " ", 1);
            } else {
                pyvm_print_obj(p, sep, PYVM_PRINT_STR);
            }
        }
        pyvm_print_obj(p, args[i], PYVM_PRINT_STR);
    }
    if (end == PYVM_NULL) {
        p->write(p->data, "\n", 1);
    } else {
        pyvm_print_obj(p, end, PYVM_PRINT_STR);
    }
    return pyvm_none;
}

// The text length is not known beforehand, so the printer writes into a growing buffer, which is
// copied into a string object and then freed.
PyVmObj f_repr(PyVmObj x) {
    PyVmVstr v;
    pyvm_vstr_init(&v, 16);
    PyVmPrint p = pyvm_print_to_vstr(&v);
    pyvm_print_obj(&p, x, PYVM_PRINT_REPR);
    PyVmObj r = new_str_of(&v);
    pyvm_vstr_free(&v);
    return r;
}

PyVmObj f_round(uint32_t n_args, const PyVmObj* args) {
    PyVmObj x = args[0];
    if (pyvm_is_int(x)) return x;
    double d = pyvm_get_float(x);
    // nearbyint follows the current rounding mode, by default half to even: round(2.5) gives 2 and
    // round(3.5) gives 4. With one argument the result is an int.
    if (n_args == 1) return pyvm_int_from_float(std::nearbyint(d));
    int32_t n = pyvm_get_int(args[1]);
    // Scales, rounds and scales back: round(0.125, 2) computes 12.5, rounds it to 12 and returns
    // 0.12. The result stays a float.
    double m = std::pow(10.0, n);
    return pyvm_float_new(std::nearbyint(d * m) / m);
}

PyVmObj f_sorted(uint32_t n_args, const PyVmObj* args, PyVmMap* kw) {
    // The table entry sets no upper limit on arguments, so a key function passed by position
    // arrives here and gets a message that explains the mistake.
    if (n_args > 1)
        pyvm_raise_msg(pyvm_exc.TypeError, "must use keyword argument for key function");
    PyVmObj list = pyvm_list_from_iterable(args[0]);
    PyVmObj key = pyvm_none;
    bool reverse = false;
    if (kw != nullptr) {
        PyVmMapElem* k = pyvm_map_lookup(kw, pyvm_istr_word(PYQ_key), PYVM_MAP_LOOKUP);
        if (k != nullptr) key = k->value;
        PyVmMapElem* r = pyvm_map_lookup(kw, pyvm_istr_word(PYQ_reverse), PYVM_MAP_LOOKUP);
        if (r != nullptr) reverse = pyvm_is_true(r->value);
        // Counts the keywords that were recognised. For sorted(x, key=f, foo=1) known is 1 while
        // the map holds 2 entries, so the unknown one is reported instead of being ignored.
        uint32_t known = (k != nullptr ? 1 : 0) + (r != nullptr ? 1 : 0);
        if (known < pyvm_map_used(kw))
            pyvm_raise_msg(pyvm_exc.TypeError, "extra keyword arguments given");
    }
    pyvm_list_sort(list, key, reverse);
    return list;
}

// Adds from left to right with the running total as left operand, so the start value's type takes
// part in the first addition. An empty iterable returns the start value itself.
PyVmObj f_sum(uint32_t n_args, const PyVmObj* args) {
    PyVmObj total = n_args > 1 ? args[1] : pyvm_small(0);
    PyVmObj iter = pyvm_getiter(args[0], PYVM_NULL);
    PyVmPollCounter poll{0x7FFFFFFF, 1000};
    for (PyVmObj item; (item = pyvm_iternext(iter)) != PYVM_NULL;) {
        poll.step();
        total = pyvm_binary_op(PYVM_BINARY_ADD, total, item);
    }
    return total;
}

// Runs the text with the given name spaces (null: the current ones).
PyVmObj run_text(PyVmObj code, PyVmObj globals, PyVmObj locals, uint32_t input_kind) {
    uint32_t len;
    const uint8_t* text = pyvm_str_get_data(code, &len);
    PyVmRoots& r = pyvm_state->roots;
    PyVmObj saved_g = r.globals, saved_l = r.locals;
    // Globals given alone serve as locals too, so the locals are applied afterwards and can
    // override them. eval(s, g) uses g for both, eval(s, g, l) uses each in its place, and eval(s,
    // None, l) replaces only the locals.
    if (globals != PYVM_NULL) {
        r.globals = globals;
        r.locals = globals;
    }
    if (locals != PYVM_NULL) r.locals = locals;
    PyVmObj result = PYVM_NULL;
    // Lexing, parsing, compiling and running can each raise. Catching here lets the caller's name
    // spaces be restored before the exception goes on; otherwise the caller would continue in
    // those of the text.
    PyVmObj raised = pyvm_nlr_run([&] {
        PyVmLexer* lx =
            pyvm_lexer_from_memory(PYQ_string_name, reinterpret_cast<const char*>(text), len);
        PyVmParseTree tree = pyvm_parse(lx, input_kind);
        PyVmObj fn = pyvm_compile(&tree, PYQ_string_name, false);
        result = pyvm_call(fn, 0, 0, nullptr);
    });
    r.globals = saved_g;
    r.locals = saved_l;
    if (raised != PYVM_NULL) pyvm_nlr_jump(raised);
    return result;
}

PyVmObj eval_exec(uint32_t n_args, const PyVmObj* args, uint32_t input_kind) {
    if (!pyvm_is_istr(args[0]) && !pyvm_is_str(args[0])) {
        pyvm_raise_fmt(pyvm_exc.TypeError, "can't convert '%q' object to %q implicitly",
                       pyvm_type_name(args[0]), static_cast<uint32_t>(PYQ_str));
    }
    // A name space that is not None must be a dictionary; None keeps the current one.
    PyVmObj spaces[2] = {PYVM_NULL, PYVM_NULL};
    // Argument 1 goes to spaces[0] and argument 2 to spaces[1]. The limit of three arguments in
    // the builtins table keeps the index in range.
    for (uint32_t i = 1; i < n_args; ++i) {
        if (args[i] == pyvm_none) continue;
        if (!pyvm_is_dict(args[i])) pyvm_raise_msg(pyvm_exc.TypeError, nullptr);
        spaces[i - 1] = args[i];
    }
    return run_text(args[0], spaces[0], spaces[1], input_kind);
}
PyVmObj f_eval(uint32_t n_args, const PyVmObj* args) {
    return eval_exec(n_args, args, PYVM_INPUT_EVAL);
}
PyVmObj f_exec(uint32_t n_args, const PyVmObj* args) {
    eval_exec(n_args, args, PYVM_INPUT_FILE);
    return pyvm_none;
}

// Scripts open no files: open takes any arguments and answers None.
PyVmObj f_open(uint32_t /*n_args*/, const PyVmObj* /*args*/, PyVmMap* /*kw*/) {
    return pyvm_none;
}

}  // namespace

// Null returns to the default target. The change takes effect at the next call of pyvm_stdout; a
// caller that already holds a target goes on using it.
void pyvm_set_stdout(const PyVmPrint* print) {
    stdout_target = print;
}

const PyVmPrint* pyvm_stdout() {
    return stdout_target != nullptr ? stdout_target : &default_stdout;
}

// Covers only the static ids and never searches the dictionary; a name interned at run time has a
// higher id and gives null.
PyVmObj pyvm_builtins_lookup(uint32_t name) {
    if (name < PYQ_STATIC_COUNT) return by_id[name];
    return PYVM_NULL;
}

PyVmObj pyvm_builtins_module() {
    return builtins_module;
}

// Fills the dictionary, the id index and the module object from one table. The entries copy the
// type and exception words as they are at this moment, so pyvm_type_range and the others must be
// set beforehand.
void pyvm_builtins_build() {
    // The count given to fixed must equal the function's number of parameters. Functions
    // registered with var take a count and an array, and those with kw true take a keyword map as
    // third parameter.
    auto fixed = [](uint32_t n, PyVmAnyFn fn) { return pyvm_builtin_fixed_static(n, fn); };
    auto var = [](uint32_t min, uint32_t max, bool kw, PyVmAnyFn fn) {
        return pyvm_builtin_var_static(pyvm_sig(min, max, kw), fn);
    };
    constexpr uint32_t OPEN = PYVM_SIG_NO_MAX;
    const PyVmMapElem entries[] = {
        {pyvm_istr_word(PYQ___name__), pyvm_istr_word(PYQ_builtins)},
        {pyvm_istr_word(PYQ___build_class__), var(2, OPEN, false, any(f_build_class))},
        {pyvm_istr_word(PYQ___import__), var(1, 5, false, any(f_import))},
        {pyvm_istr_word(PYQ___repl_print__), fixed(1, any(f_repl_print))},
        {pyvm_istr_word(PYQ_bool), pyvm_type_bool},
        {pyvm_istr_word(PYQ_bytes), pyvm_type_bytes},
        {pyvm_istr_word(PYQ_complex), pyvm_type_complex},
        {pyvm_istr_word(PYQ_dict), pyvm_type_dict},
        {pyvm_istr_word(PYQ_float), pyvm_type_float},
        {pyvm_istr_word(PYQ_int), pyvm_type_int},
        {pyvm_istr_word(PYQ_list), pyvm_type_list},
        {pyvm_istr_word(PYQ_map), pyvm_type_map},
        {pyvm_istr_word(PYQ_object), pyvm_type_object},
        {pyvm_istr_word(PYQ_range), pyvm_type_range},
        {pyvm_istr_word(PYQ_set), pyvm_type_set},
        {pyvm_istr_word(PYQ_slice), pyvm_type_slice},
        {pyvm_istr_word(PYQ_str), pyvm_type_str},
        {pyvm_istr_word(PYQ_super), pyvm_type_super},
        {pyvm_istr_word(PYQ_tuple), pyvm_type_tuple},
        {pyvm_istr_word(PYQ_type), pyvm_type_type},
        {pyvm_istr_word(PYQ_zip), pyvm_type_zip},
        {pyvm_istr_word(PYQ_classmethod), pyvm_type_classmethod},
        {pyvm_istr_word(PYQ_staticmethod), pyvm_type_staticmethod},
        {pyvm_istr_word(PYQ_Ellipsis), pyvm_ellipsis},
        {pyvm_istr_word(PYQ_abs), fixed(1, any(f_abs))},
        {pyvm_istr_word(PYQ_all), fixed(1, any(f_all))},
        {pyvm_istr_word(PYQ_any), fixed(1, any(f_any))},
        {pyvm_istr_word(PYQ_bin), fixed(1, any(f_bin))},
        {pyvm_istr_word(PYQ_callable), fixed(1, any(f_callable))},
        {pyvm_istr_word(PYQ_chr), fixed(1, any(f_chr))},
        {pyvm_istr_word(PYQ_dir), var(0, 1, false, any(f_dir))},
        {pyvm_istr_word(PYQ_divmod), fixed(2, any(f_divmod))},
        {pyvm_istr_word(PYQ_eval), var(1, 3, false, any(f_eval))},
        {pyvm_istr_word(PYQ_exec), var(1, 3, false, any(f_exec))},
        {pyvm_istr_word(PYQ_getattr), var(2, 3, false, any(f_getattr))},
        {pyvm_istr_word(PYQ_setattr), fixed(3, any(f_setattr))},
        {pyvm_istr_word(PYQ_globals), fixed(0, any(f_globals))},
        {pyvm_istr_word(PYQ_hasattr), fixed(2, any(f_hasattr))},
        {pyvm_istr_word(PYQ_hash), fixed(1, any(f_hash))},
        {pyvm_istr_word(PYQ_hex), fixed(1, any(f_hex))},
        {pyvm_istr_word(PYQ_id), fixed(1, any(f_id))},
        {pyvm_istr_word(PYQ_input), var(0, 1, false, any(f_input))},
        {pyvm_istr_word(PYQ_isinstance), fixed(2, any(pyvm_builtin_isinstance))},
        {pyvm_istr_word(PYQ_issubclass), fixed(2, any(pyvm_builtin_issubclass))},
        {pyvm_istr_word(PYQ_iter), fixed(1, any(f_iter))},
        {pyvm_istr_word(PYQ_len), fixed(1, any(f_len))},
        {pyvm_istr_word(PYQ_locals), fixed(0, any(f_locals))},
        {pyvm_istr_word(PYQ_max), var(1, OPEN, true, any(f_max))},
        {pyvm_istr_word(PYQ_min), var(1, OPEN, true, any(f_min))},
        {pyvm_istr_word(PYQ_next), fixed(1, any(f_next))},
        {pyvm_istr_word(PYQ_oct), fixed(1, any(f_oct))},
        {pyvm_istr_word(PYQ_ord), fixed(1, any(f_ord))},
        {pyvm_istr_word(PYQ_pow), var(2, 3, false, any(f_pow))},
        {pyvm_istr_word(PYQ_print), var(0, OPEN, true, any(f_print))},
        {pyvm_istr_word(PYQ_repr), fixed(1, any(f_repr))},
        {pyvm_istr_word(PYQ_round), var(1, 2, false, any(f_round))},
        {pyvm_istr_word(PYQ_sorted), var(1, OPEN, true, any(f_sorted))},
        {pyvm_istr_word(PYQ_sum), var(1, 2, false, any(f_sum))},
        {pyvm_istr_word(PYQ_BaseException), pyvm_exc.BaseException},
        {pyvm_istr_word(PYQ_ArithmeticError), pyvm_exc.ArithmeticError},
        {pyvm_istr_word(PYQ_AssertionError), pyvm_exc.AssertionError},
        {pyvm_istr_word(PYQ_AttributeError), pyvm_exc.AttributeError},
        {pyvm_istr_word(PYQ_EOFError), pyvm_exc.EOFError},
        {pyvm_istr_word(PYQ_Exception), pyvm_exc.Exception},
        {pyvm_istr_word(PYQ_GeneratorExit), pyvm_exc.GeneratorExit},
        {pyvm_istr_word(PYQ_ImportError), pyvm_exc.ImportError},
        {pyvm_istr_word(PYQ_IndentationError), pyvm_exc.IndentationError},
        {pyvm_istr_word(PYQ_IndexError), pyvm_exc.IndexError},
        {pyvm_istr_word(PYQ_KeyboardInterrupt), pyvm_exc.KeyboardInterrupt},
        {pyvm_istr_word(PYQ_KeyError), pyvm_exc.KeyError},
        {pyvm_istr_word(PYQ_LookupError), pyvm_exc.LookupError},
        {pyvm_istr_word(PYQ_MemoryError), pyvm_exc.MemoryError},
        {pyvm_istr_word(PYQ_NameError), pyvm_exc.NameError},
        {pyvm_istr_word(PYQ_NotImplementedError), pyvm_exc.NotImplementedError},
        {pyvm_istr_word(PYQ_OSError), pyvm_exc.OSError},
        {pyvm_istr_word(PYQ_OverflowError), pyvm_exc.OverflowError},
        {pyvm_istr_word(PYQ_RuntimeError), pyvm_exc.RuntimeError},
        {pyvm_istr_word(PYQ_StopIteration), pyvm_exc.StopIteration},
        {pyvm_istr_word(PYQ_SyntaxError), pyvm_exc.SyntaxError},
        {pyvm_istr_word(PYQ_SystemExit), pyvm_exc.SystemExit},
        {pyvm_istr_word(PYQ_TypeError), pyvm_exc.TypeError},
        {pyvm_istr_word(PYQ_ValueError), pyvm_exc.ValueError},
        {pyvm_istr_word(PYQ_ZeroDivisionError), pyvm_exc.ZeroDivisionError},
        {pyvm_istr_word(PYQ_open), var(1, OPEN, true, any(f_open))},
    };
    constexpr uint32_t n = sizeof(entries) / sizeof(entries[0]);
    // Adding or removing an entry requires changing this number, so an accidental loss of a line
    // stops the build.
    static_assert(n == 84, "the builtins table has 84 entries");
    builtins_dict = pyvm_static_locals(entries, n);
    // The index is written only here, so a later change to the dictionary is not seen by
    // pyvm_builtins_lookup.
    for (const PyVmMapElem& e : entries) {
        uint32_t id = pyvm_istr_id(e.key);
        if (id < PYQ_STATIC_COUNT) by_id[id] = e.value;
    }
    builtins_module = pyvm_module_static(PYQ_builtins, builtins_dict);
}

// Runs a whole source under globals, which serve as locals too. An exception is returned rather
// than raised, and null means success. The reader is taken over: it is closed on success and on
// failure alike.
PyVmObj pyvm_exec_reader(PyVmReader reader, uint32_t source_name, PyVmObj globals, bool is_repl) {
    PyVmRoots& r = pyvm_state->roots;
    PyVmObj saved_g = r.globals, saved_l = r.locals;
    r.globals = globals;
    r.locals = globals;
    // Tells who must close the reader. It stays true if creating the lexer or parsing raises; once
    // the parse succeeds it is false, so an error in compiling or running does not close the
    // reader a second time.
    bool open = true;
    PyVmObj raised = pyvm_nlr_run([&] {
        PyVmLexer* lx = pyvm_lexer_new(source_name, reader);
        PyVmParseTree tree = pyvm_parse(lx, is_repl ? PYVM_INPUT_SINGLE : PYVM_INPUT_FILE);
        open = false;  // a successful parse released the lexer and its reader
        PyVmObj fn = pyvm_compile(&tree, source_name, is_repl);
        pyvm_call(fn, 0, 0, nullptr);
    });
    // A syntax error leaves the lexer to the collector, but a file behind its reader must be
    // closed now.
    if (open) pyvm_slot<PyVmReaderCloseFn>(reader.close)(reader.data);
    r.globals = saved_g;
    r.locals = saved_l;
    return raised;
}

PyVmObj pyvm_exec_source(const char* text, uint32_t len, uint32_t source_name, PyVmObj globals,
                         bool is_repl) {
    PyVmReader reader{PYVM_NULL, 0, 0};
    // Creating the reader can itself raise, so it has its own catching frame. A failure is
    // returned like any other exception, and there is no reader to close yet.
    PyVmObj raised = pyvm_nlr_run([&] { reader = pyvm_reader_mem_new(text, len); });
    if (raised != PYVM_NULL) return raised;
    return pyvm_exec_reader(reader, source_name, globals, is_repl);
}

// Runs the text in the main module's name space, so names it defines are there for the next call.
// Returns 0 on success and 1 after printing an exception.
int pyvm_run_source(const char* text, uint32_t len, bool is_repl) {
    PyVmObj raised =
        pyvm_exec_source(text, len, PYQ_stdin_name, pyvm_state->roots.main_dict, is_repl);
    if (raised == PYVM_NULL) return 0;
    const PyVmPrint* out = pyvm_stdout();
    // Printing an exception can raise in turn. The second one is caught and dropped, so the caller
    // still gets its 1 and no exception leaves this function.
    PyVmObj again = pyvm_nlr_run([&] { pyvm_print_exception(out, raised); });
    (void)again;
    return 1;
}
