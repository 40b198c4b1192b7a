// The in-memory streams StringIO and BytesIO, the console stream of the standard descriptors,
// and the sys, pyvm and pyio tables.
#include <cstring>
#include <initializer_list>

#include "python/core/engine/pyvm_args.h"
#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_nlr.h"
#include "python/core/engine/pyvm_print.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/engine/pyvm_state.h"
#include "python/core/engine/pyvm_static.h"
#include "python/core/engine/pyvm_vstr.h"
#include "python/core/objects/pyvm_builtins.h"
#include "python/core/objects/pyvm_dict.h"
#include "python/core/objects/pyvm_exception.h"
#include "python/core/objects/pyvm_fun.h"
#include "python/core/objects/pyvm_int.h"
#include "python/core/objects/pyvm_str.h"
#include "python/core/objects/pyvm_stream.h"
#include "python/core/objects/pyvm_types.h"

// Implements streams held in memory and a stateless console stream, and builds the dictionaries of
// three modules. The in-memory operations work on a byte buffer and a position; they are
// registered as protocol slots, and the generic stream methods reach them through the type. A
// buffer may borrow the bytes of the string it was made from until the first write copies them.
// pyvm_stream_types_build has to run before the table functions, since they read the types,
// console objects and function entries that it fills in.
PyVmObj pyvm_type_stringio = PYVM_NULL;
PyVmObj pyvm_type_bytesio = PYVM_NULL;

namespace {

PyVmObj type_console = PYVM_NULL;
// In the order stdin, stdout, stderr, as the sys table uses them.
PyVmObj console_streams[3];

// One record serves both in-memory types; the type word alone tells them apart.
struct StringIO {
    PyVmObj type;
    PyVmObj vstr;  // word of a heap PyVmVstr
    // May lie beyond the buffer's length after a seek: reads then give 0 bytes, and a write fills
    // the gap with zeros.
    uint32_t pos;
    PyVmObj ref;  // the string whose bytes the buffer borrows, or null
};
static_assert(sizeof(StringIO) == 16);

StringIO* rec(PyVmObj s) {
    return pyvm_ptr<StringIO>(s);
}
// Looks the buffer up afresh, so callers can use it again after an allocation.
PyVmVstr* buf_of(PyVmObj s) {
    return pyvm_ptr<PyVmVstr>(rec(s)->vstr);
}

int32_t sio_read(PyVmObj s, uint8_t* buf, uint32_t size, int32_t* /*err*/) {
    PyVmVstr* v = buf_of(s);
    uint32_t pos = rec(s)->pos;
    if (pos >= v->length) return 0;
    // Takes the smaller of what is left and what was asked for: length 10, position 7 and size 5
    // give 3.
    uint32_t n = v->length - pos < size ? v->length - pos : size;
    std::memcpy(buf, pyvm_vstr_bytes(v) + pos, n);
    rec(s)->pos = pos + n;
    return static_cast<int32_t>(n);
}

// Writes at the position, overwriting or extending the contents. With length 3, position 5 and 2
// bytes, new_pos is 7, bytes 3 and 4 become zero and the length becomes 7.
int32_t sio_write(PyVmObj s, const uint8_t* buf, uint32_t size, int32_t* err) {
    PyVmVstr* v = buf_of(s);
    if ((v->flags & PYVM_VSTR_FIXED) != 0) {
        // Copy on the first write: the borrowed string stays as it is.
        PyVmVstr fresh;
        pyvm_vstr_init(&fresh, v->capacity);
        // The allocation above comes between the two uses of the buffer pointer, so it is taken
        // again.
        v = buf_of(s);
        pyvm_vstr_add_strn(&fresh, pyvm_vstr_bytes(v), v->length);
        *v = fresh;
        // From here the buffer has its own bytes and no longer depends on the string.
        rec(s)->ref = PYVM_NULL;
    }
    uint32_t pos = rec(s)->pos;
    uint32_t new_pos = pos + size;
    // The sum wraps at 32 bits: position 0xFFFFFFFE plus 4 gives 2, which is below the position
    // and is refused with nothing written.
    if (new_pos < pos) {
        *err = PYVM_EFBIG;
        return -1;
    }
    if (v->capacity < new_pos) {
        uint32_t old_len = v->length;
        // Growth is asked for relative to the whole capacity, so the length is raised to it for
        // the call: capacity 16 and new_pos 20 ask for 4 more. The true length is restored
        // afterwards because the gap fill depends on it.
        v->length = v->capacity;
        pyvm_vstr_grow(v, new_pos - v->capacity);
        v->length = old_len;
    }
    uint8_t* bytes = pyvm_vstr_bytes(v);
    if (pos > v->length) std::memset(bytes + v->length, 0, pos - v->length);
    std::memcpy(bytes + pos, buf, size);
    rec(s)->pos = new_pos;
    // Overwriting inside the contents must not shorten them, so the length only moves up.
    if (v->length < new_pos) v->length = new_pos;
    return static_cast<int32_t>(size);
}

int32_t sio_control(PyVmObj s, uint32_t request, int32_t* arg, int32_t* err) {
    PyVmVstr* v = buf_of(s);
    switch (request) {
        case PYVM_STREAM_FLUSH:
            return 0;
        case PYVM_STREAM_SEEK: {
            uint32_t whence = static_cast<uint32_t>(arg[1]);
            // Whence 0 counts from the start and 1 from the current position; other values count
            // from the end.
            uint32_t ref = whence == 0 ? 0 : whence == 1 ? rec(s)->pos : v->length;
            uint32_t pos = ref + static_cast<uint32_t>(arg[0]);
            if (whence != 0 && arg[0] < 0) {
                // A step back wraps when it passes the start and is then held at 0: from 5, an
                // offset of -10 gives 0xFFFFFFFB, which is above 5. An offset of -3 gives 2 and is
                // kept.
                if (pos > ref) pos = 0;
            } else if (pos < ref) {
                *err = PYVM_EINVAL;
                return -1;
            }
            rec(s)->pos = pos;
            // Hands the new position back, which the generic seek method returns to Python.
            arg[0] = static_cast<int32_t>(pos);
            return 0;
        }
        case PYVM_STREAM_CLOSE:
            // Borrowed bytes belong to the string, so only an owned block is freed. The buffer is
            // then reset to empty, with position and reference cleared to match.
            if ((v->flags & PYVM_VSTR_FIXED) == 0) pyvm_vstr_free(v);
            *v = PyVmVstr{0, 0, PYVM_NULL, 0};
            rec(s)->pos = 0;
            rec(s)->ref = PYVM_NULL;
            return 0;
        default:
            *err = PYVM_EINVAL;
            return -1;
    }
}

// Accepts no argument, a number to reserve, or initial contents. The record exists with an empty
// buffer before the argument is looked at, and the cases below replace or fill that buffer.
PyVmObj sio_construct(PyVmObj type, uint32_t n_args, uint32_t /*n_kw*/, const PyVmObj* args) {
    auto* v = pyvm_vstr_new(16);
    PyVmObj vw = pyvm_heap_word(v);
    auto* r = static_cast<StringIO*>(pyvm_alloc(sizeof(StringIO)));
    *r = StringIO{type, vw, 0, PYVM_NULL};
    PyVmObj s = pyvm_heap_word(r);
    if (n_args == 0) return s;
    PyVmObj init = args[0];
    // A number sets the starting capacity, not the contents: 100 reserves 100 bytes and the stream
    // is still empty.
    if (init == pyvm_true || init == pyvm_false || pyvm_is_int(init)) {
        pyvm_vstr_free(buf_of(s));
        pyvm_vstr_init(buf_of(s), static_cast<uint32_t>(pyvm_get_int(init)));
        return s;
    }
    // A string with its own heap record lends its bytes without a copy. Interned strings are left
    // to the copying path below, since this one reads the data through a PyVmStr record.
    if (pyvm_is_str_or_bytes(init) && !pyvm_is_istr(init)) {
        uint32_t len;
        pyvm_str_get_data(init, &len);
        pyvm_vstr_free(buf_of(s));
        pyvm_vstr_init_fixed(buf_of(s), pyvm_ptr<PyVmStr>(init)->data, len);
        buf_of(s)->length = len;
        // Records the lender, whose bytes the buffer now points into.
        rec(s)->ref = init;
        return s;
    }
    PyVmBufferInfo info;
    if (!pyvm_get_buffer(init, &info)) {
        pyvm_raise_msg(pyvm_exc.TypeError, "object with buffer protocol required");
    }
    int32_t err = 0;
    uint32_t len = info.len;
    PyVmVstr copy;
    pyvm_vstr_init(&copy, len);
    pyvm_vstr_add_strn(&copy, info.data, len);
    // The error needs no check: the position is 0, so the sum cannot wrap, and that is the one
    // failure sio_write reports. The position is then put back so that reading starts at the first
    // byte.
    sio_write(s, pyvm_vstr_bytes(&copy), len, &err);
    rec(s)->pos = 0;
    return s;
}

void sio_print(const PyVmPrint* print, PyVmObj self, uint32_t /*kind*/) {
    pyvm_printf(print, "<io.%s 0x%x>", pyvm_type_name_str(self), self);
}

// Returns the whole contents whatever the position is. The bytes are copied, so later writes do
// not change the result; text that is already interned gives the interned string instead.
PyVmObj m_getvalue(PyVmObj self) {
    PyVmVstr* v = buf_of(self);
    const uint8_t* b = pyvm_vstr_bytes(v);
    if (pyvm_type_of(self) == pyvm_type_stringio) {
        uint32_t id = b == nullptr ? 0 : pyvm_istr_find(v->length, b);
        if (id != 0) return pyvm_istr_word(id);
        return pyvm_str_new_copy(pyvm_type_str, b, v->length);
    }
    return pyvm_str_new_copy(pyvm_type_bytes, b, v->length);
}

PyVmObj m_enter(PyVmObj self) {
    return self;
}

// Closes through the protocol of the object's own type, because the method table is shared with
// the console type. Returning None lets an exception from the with block go on.
PyVmObj m_exit(uint32_t /*n_args*/, const PyVmObj* args) {
    int32_t err = 0;
    const auto* p =
        pyvm_ptr<const PyVmStreamProtocol>(pyvm_type_rec(pyvm_type_of(args[0]))->protocol);
    pyvm_slot<PyVmStreamControlFn>(p->control)(args[0], PYVM_STREAM_CLOSE, nullptr, &err);
    return pyvm_none;
}

// The console stream: writes go to the interpreter's standard output; reads find no data.
int32_t console_read(PyVmObj /*s*/, uint8_t* /*buf*/, uint32_t /*size*/, int32_t* /*err*/) {
    return 0;
}
// The print target returns no count, so the full size is reported as written.
int32_t console_write(PyVmObj /*s*/, const uint8_t* buf, uint32_t size, int32_t* /*err*/) {
    const PyVmPrint* out = pyvm_stdout();
    out->write(out->data, reinterpret_cast<const char*>(buf), size);
    return static_cast<int32_t>(size);
}
// Flush and close succeed without doing anything, so the console still works after a close; other
// requests, such as seek, fail.
int32_t console_control(PyVmObj /*s*/, uint32_t request, int32_t* /*arg*/, int32_t* err) {
    if (request == PYVM_STREAM_FLUSH || request == PYVM_STREAM_CLOSE) return 0;
    *err = PYVM_EINVAL;
    return -1;
}

// ---- The tables -------------------------------------------------------------------------

PyVmObj sys_exit(uint32_t n_args, const PyVmObj* args) {
    // The arguments are passed on unchanged to the SystemExit object.
    pyvm_nlr_jump(pyvm_exception_new(pyvm_exc.SystemExit, n_args, 0, args));
}

PyVmObj sys_print_exception(uint32_t n_args, const PyVmObj* args) {
    PyVmObj stream = n_args > 1 ? args[1] : console_streams[1];
    // The print target keeps the address of this local variable, so it must live until the
    // printing is done.
    PyVmPrint p = pyvm_stream_print(&stream);
    pyvm_print_exception(&p, args[0]);
    return pyvm_none;
}

PyVmObj p_const(PyVmObj x) {
    return x;
}
// Without an argument it reports the level; with one it stores the new level and returns None.
PyVmObj p_opt_level(uint32_t n_args, const PyVmObj* args) {
    if (n_args == 0) return pyvm_small(static_cast<int32_t>(pyvm_state->opt_level));
    pyvm_state->opt_level = static_cast<uint32_t>(pyvm_get_int(args[0]));
    return pyvm_none;
}
PyVmObj p_pystack_use() {
    return pyvm_small(static_cast<int32_t>(pyvm_state->pystack_cur - pyvm_state->pystack_start));
}
PyVmObj p_heap_lock() {
    // The lock is a depth, so nested locks need as many unlocks: after two locks, one unlock
    // leaves it at 1.
    ++pyvm_state->gc_lock_depth;
    return pyvm_none;
}
PyVmObj p_heap_unlock() {
    --pyvm_state->gc_lock_depth;
    return pyvm_none;
}
PyVmObj p_kbd_intr(PyVmObj c) {
    pyvm_get_int(c);
    return pyvm_none;
}

template <class F>
PyVmAnyFn any(F fn) {
    return reinterpret_cast<PyVmAnyFn>(fn);
}

// A fixed, ordered dict over a heap copy of the entries.
PyVmObj table(const PyVmMapElem* elems, uint32_t n) {
    // The callers' arrays are locals, so the entries need a block that outlives the call. An entry
    // is two 32-bit words, a key and a value.
    auto* slots = static_cast<PyVmMapElem*>(pyvm_alloc(8 * n));
    std::memcpy(slots, elems, 8 * n);
    PyVmObj d = pyvm_dict_new(0);
    pyvm_map_init_fixed(pyvm_dict_map(d), pyvm_heap_word(slots), n);
    return d;
}

PyVmObj sys_fns[2];
PyVmObj pyvm_fns[6];

}  // namespace

void pyvm_stream_types_build() {
    // The record holds slot numbers rather than function pointers, so the functions are registered
    // as it is filled.
    auto protocol = [](PyVmAnyFn r, PyVmAnyFn w, PyVmAnyFn c, uint32_t text) {
        PyVmObj p = pyvm_static_alloc(sizeof(PyVmStreamProtocol));
        *pyvm_ptr<PyVmStreamProtocol>(p) =
            PyVmStreamProtocol{pyvm_fn_register(r), pyvm_fn_register(w), pyvm_fn_register(c), text};
        return p;
    };
    const PyVmMapElem methods[] = {
        {pyvm_istr_word(PYQ_read), pyvm_stream_method(PYQ_read)},
        {pyvm_istr_word(PYQ_readinto), pyvm_stream_method(PYQ_readinto)},
        {pyvm_istr_word(PYQ_readline), pyvm_stream_method(PYQ_readline)},
        {pyvm_istr_word(PYQ_write), pyvm_stream_method(PYQ_write)},
        {pyvm_istr_word(PYQ_seek), pyvm_stream_method(PYQ_seek)},
        {pyvm_istr_word(PYQ_flush), pyvm_stream_method(PYQ_flush)},
        {pyvm_istr_word(PYQ_close), pyvm_stream_method(PYQ_close)},
        {pyvm_istr_word(PYQ_getvalue), pyvm_builtin_fixed_static(1, any(m_getvalue))},
        {pyvm_istr_word(PYQ___enter__), pyvm_builtin_fixed_static(1, any(m_enter))},
        {pyvm_istr_word(PYQ___exit__), pyvm_builtin_var_static(pyvm_sig(1, 4, false), any(m_exit))},
    };
    PyVmObj locals = pyvm_static_locals(methods, sizeof(methods) / sizeof(methods[0]));
    pyvm_type_stringio = pyvm_static_type(PYQ_StringIO);
    pyvm_type_bytesio = pyvm_static_type(PYQ_BytesIO);
    // The first pass builds StringIO as text; the flag is cleared at the end of that pass, so
    // BytesIO yields bytes. The order of the loop's list matters.
    uint32_t text = 1;
    for (PyVmObj t : {pyvm_type_stringio, pyvm_type_bytesio}) {
        PyVmType* r = pyvm_ptr<PyVmType>(t);
        r->print = pyvm_fn(sio_print);
        r->construct = pyvm_fn(sio_construct);
        r->get_iter = pyvm_fn(pyvm_identity_getiter);
        r->iter_next = pyvm_fn(pyvm_stream_iternext);
        r->protocol = protocol(any(sio_read), any(sio_write), any(sio_control), text);
        r->locals = locals;
        text = 0;
    }
    type_console = pyvm_static_type(PYQ_TextIOWrapper);
    PyVmType* tc = pyvm_ptr<PyVmType>(type_console);
    tc->get_iter = pyvm_fn(pyvm_identity_getiter);
    tc->iter_next = pyvm_fn(pyvm_stream_iternext);
    tc->protocol = protocol(any(console_read), any(console_write), any(console_control), 1);
    tc->locals = locals;
    for (PyVmObj& s : console_streams) {
        // A console object is just its type word, since the console functions ignore the stream
        // they are given.
        s = pyvm_static_alloc(4);
        *pyvm_ptr<PyVmObj>(s) = type_console;
    }
    // The two numbers in a signature are the fewest and most arguments accepted.
    sys_fns[0] = pyvm_builtin_var_static(pyvm_sig(0, 1, false), any(sys_exit));
    sys_fns[1] = pyvm_builtin_var_static(pyvm_sig(1, 2, false), any(sys_print_exception));
    pyvm_fns[0] = pyvm_builtin_fixed_static(1, any(p_const));
    pyvm_fns[1] = pyvm_builtin_var_static(pyvm_sig(0, 1, false), any(p_opt_level));
    pyvm_fns[2] = pyvm_builtin_fixed_static(0, any(p_pystack_use));
    pyvm_fns[3] = pyvm_builtin_fixed_static(0, any(p_heap_lock));
    pyvm_fns[4] = pyvm_builtin_fixed_static(0, any(p_heap_unlock));
    pyvm_fns[5] = pyvm_builtin_fixed_static(1, any(p_kbd_intr));
}

PyVmObj pyvm_sys_table() {
    auto w = [](uint32_t id) { return pyvm_istr_word(id); };
    const PyVmMapElem e[] = {
        {w(PYQ___name__), w(PYQ_sys)},
        {w(PYQ_version), pyvm_str_from_cstr("3.4.0")},
        {w(PYQ_platform), pyvm_str_from_cstr("win32")},
        {w(PYQ_byteorder), w(PYQ_little)},
        {w(PYQ_exit), sys_fns[0]},
        {w(PYQ_stdin), console_streams[0]},
        {w(PYQ_stdout), console_streams[1]},
        {w(PYQ_stderr), console_streams[2]},
        {w(PYQ_modules), pyvm_state->roots.loaded_modules},
        {w(PYQ_print_exception), sys_fns[1]},
    };
    // The count has to match the entries above, since table copies exactly that many. The other
    // two tables follow the same rule.
    return table(e, 10);
}

PyVmObj pyvm_pyvm_table() {
    auto w = [](uint32_t id) { return pyvm_istr_word(id); };
    const PyVmMapElem e[] = {
        {w(PYQ___name__), w(PYQ_pyvm)},  {w(PYQ_const), pyvm_fns[0]},
        {w(PYQ_opt_level), pyvm_fns[1]}, {w(PYQ_pystack_use), pyvm_fns[2]},
        {w(PYQ_heap_lock), pyvm_fns[3]}, {w(PYQ_heap_unlock), pyvm_fns[4]},
        {w(PYQ_kbd_intr), pyvm_fns[5]},
    };
    return table(e, 7);
}

// The open function is looked up when the table is built, so the builtins must be available by
// then.
PyVmObj pyvm_pyio_table() {
    auto w = [](uint32_t id) { return pyvm_istr_word(id); };
    const PyVmMapElem e[] = {
        {w(PYQ___name__), w(PYQ_pyio)},      {w(PYQ_open), pyvm_builtins_lookup(PYQ_open)},
        {w(PYQ_FileIO), type_console},       {w(PYQ_StringIO), pyvm_type_stringio},
        {w(PYQ_BytesIO), pyvm_type_bytesio},
    };
    return table(e, 5);
}
