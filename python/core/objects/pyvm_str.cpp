// str and bytes: records, interning of results, printing, constructors, operators, indexing,
// iteration and the buffer view. The methods are in pyvm_str_methods.cpp.
#include "python/core/objects/pyvm_str.h"

#include "python/core/objects/pyvm_str_format.h"

#include <cstring>

#include "python/core/engine/pyvm_break.h"
#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_print.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/engine/pyvm_seq.h"
#include "python/core/engine/pyvm_static.h"
#include "python/core/engine/pyvm_vstr.h"
#include "python/core/objects/pyvm_exception.h"
#include "python/core/objects/pyvm_int.h"
#include "python/core/objects/pyvm_types.h"

PyVmObj pyvm_empty_bytes = PYVM_NULL;

namespace {

// Bytes of the longest small int's text: a sign and ten digits.
constexpr uint32_t SMALL_INT_TEXT = 11;

uint32_t str_binary_slot = 0;

PyVmStr* rec(PyVmObj o) {
    return pyvm_ptr<PyVmStr>(o);
}

bool is_heap_string(PyVmObj o) {
    return pyvm_is_ptr(o) && pyvm_type_rec(pyvm_type_of(o))->binary == str_binary_slot;
}

// pyvm_str_get_data, inline for the operators of this file.
[[gnu::always_inline]] inline const uint8_t* data_of(PyVmObj o, uint32_t* len) {
    if (pyvm_is_istr(o)) return pyvm_istr_data(pyvm_istr_id(o), len);
    if (!is_heap_string(o)) pyvm_str_bad_conversion(o);
    *len = rec(o)->len;
    return pyvm_ptr<const uint8_t>(rec(o)->data);
}

PyVmObj string_type(PyVmObj o) {
    return pyvm_is_istr(o) ? pyvm_type_str : pyvm_type_of(o);
}

void str_print(const PyVmPrint* print, PyVmObj self, uint32_t kind) {
    uint32_t len;
    const uint8_t* data = pyvm_str_get_data(self, &len);
    bool is_bytes = pyvm_is_bytes(self);
    kind &= ~PYVM_PRINT_EXC_SUBCLASS;
    if (kind == PYVM_PRINT_RAW || (kind == PYVM_PRINT_STR && !is_bytes)) {
        print->write(print->data, reinterpret_cast<const char*>(data), len);
        return;
    }
    if (is_bytes) print->write(print->data, "b", 1);
    pyvm_str_print_quoted(print, data, len, is_bytes);
}

int str_get_buffer(PyVmObj self, PyVmBufferInfo* info, uint32_t flags) {
    if (flags != PYVM_BUFFER_READ) {
        *info = PyVmBufferInfo{nullptr, 0, -1};
        return 1;
    }
    uint32_t len;
    info->data = pyvm_str_get_data(self, &len);
    info->len = len;
    info->typecode = 'B';
    return 0;
}

// The polymorphic iterator over a string: {type, next slot, the string, position}.
PyVmObj str_iter_next(PyVmObj self) {
    auto* it = pyvm_ptr<PyVmPolyIter>(self);
    uint32_t len;
    const uint8_t* data = pyvm_str_get_data(it->obj, &len);
    if (it->index >= len) return PYVM_NULL;
    uint8_t byte = data[it->index++];
    if (pyvm_is_bytes(it->obj)) return pyvm_small(byte);
    return pyvm_istr_word(pyvm_istr_intern(1, &byte));
}

PyVmObj str_get_iter(PyVmObj self, PyVmObj buffer) {
    return pyvm_poly_iter_new(buffer, str_iter_next, self);
}

[[noreturn]] void raise_value_error() {
    pyvm_raise_msg(pyvm_exc.ValueError, nullptr);
}

// The right operand's bytes for the binary operators other than % and *; false to decline.
bool right_bytes(PyVmObj lhs, PyVmObj rhs, const uint8_t** data, uint32_t* len) {
    if (pyvm_is_str_or_bytes(rhs) && string_type(lhs) == string_type(rhs)) {
        *data = data_of(rhs, len);
        return true;
    }
    if (pyvm_is_bytes(lhs)) {
        PyVmBufferInfo info;
        if (!pyvm_get_buffer(rhs, &info)) return false;
        *data = info.data;
        *len = info.len;
        return true;
    }
    pyvm_str_bad_conversion(rhs);
}

PyVmObj empty_of(PyVmObj type) {
    return type == pyvm_type_bytes ? pyvm_empty_bytes : pyvm_istr_word(PYQ_EMPTY);
}

// Long texts grown by + and += (s += t in a loop): the buffer of the longest string made on it
// so far stays open, with room after the text, and the next concatenation onto exactly that
// string writes into the room instead of copying the whole text, so that building a text piece
// by piece costs its length, not its length squared. The strings made before keep the buffer
// with their shorter lengths; their bytes never change, only the byte after their last one is
// no longer a NUL (pyvm_str_get_cstr copies such a text). Open buffers are weak words of the
// collector: a buffer that no string uses any more is freed as before, and forgotten.
struct OpenBuffer {
    uint32_t length;    // of the longest string on the buffer
    uint32_t capacity;  // bytes
};
OpenBuffer open_buffers[PYVM_GC_WEAK_STR_BUFFERS];
uint32_t next_open = 0;

// n bytes rounded up to whole heap blocks, all of which an allocation of n bytes holds.
uint32_t whole_blocks(uint32_t n) {
    uint64_t bytes = (uint64_t{n} + PYVM_BLOCK - 1) & ~uint64_t{PYVM_BLOCK - 1};
    return bytes > 0xFFFFFFF0u ? n : static_cast<uint32_t>(bytes);
}

// The bytes of a buffer for a text of length bytes with room to grow by a quarter.
uint32_t room_for(uint32_t length) {
    uint64_t room = uint64_t{length} + 1 + length / 4 + PYVM_BLOCK;
    return room > 0xFFFFFFF0u ? whole_blocks(length + 1)
                              : whole_blocks(static_cast<uint32_t>(room));
}

// The open buffer that the heap string s ends, or -1.
int open_buffer_of(PyVmObj s) {
    if (pyvm_is_istr(s)) return -1;
    const PyVmObj* weak = pyvm_gc_weak_words();
    for (uint32_t i = 0; i < PYVM_GC_WEAK_STR_BUFFERS; ++i) {
        if (weak[i] == rec(s)->data && open_buffers[i].length == rec(s)->len) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The hash of lhs's text followed by the rlen bytes at rdata: it goes on from lhs's when that is
// known, else it is left for when it is asked for (0).
uint32_t hash_after(PyVmObj lhs, const uint8_t* rdata, uint32_t rlen) {
    uint32_t hash = pyvm_is_istr(lhs) ? pyvm_istr_hash_of(pyvm_istr_id(lhs)) : rec(lhs)->hash;
    if (hash <= 1) return 0;  // a stored 1 may stand for a hash of 0
    for (uint32_t i = 0; i < rlen; ++i) hash = ((hash * 33) ^ rdata[i]) & 0xFFFF;
    return hash == 0 ? 1 : hash;
}

// The string of type whose text is the llen bytes at data, the buffer of open buffer slot, and
// the rlen bytes at rdata written after them (the buffer has the room).
PyVmObj open_buffer_append(PyVmObj type, uint32_t hash, int slot, uint8_t* data, uint32_t llen,
                           const uint8_t* rdata, uint32_t rlen) {
    uint32_t total = llen + rlen;
    if (rlen <= 8) {  // a few characters, the common case, without the call
        for (uint32_t i = 0; i < rlen; ++i) data[llen + i] = rdata[i];
    } else {
        std::memcpy(data + llen, rdata, rlen);
    }
    data[total] = 0;
    // The record last, so that it does not take the blocks the buffer grows into; until it is
    // made, the buffer's length is the old one and the new bytes are only room.
    auto* s = static_cast<PyVmStr*>(pyvm_alloc(sizeof(PyVmStr)));
    *s = PyVmStr{type, hash, total, pyvm_heap_word(data)};
    if (pyvm_gc_weak_words()[slot] == pyvm_heap_word(data)) open_buffers[slot].length = total;
    return pyvm_heap_word(s);
}

// lhs (its llen bytes at ldata) + the rlen bytes at rdata, a text longer than any name (so never
// interned), as a string of type: in lhs's open buffer when it ends one, else in a new open buffer.
PyVmObj concat_long(PyVmObj type, PyVmObj lhs, const uint8_t* ldata, uint32_t llen,
                    const uint8_t* rdata, uint32_t rlen) {
    uint32_t total = llen + rlen;
    uint32_t hash = hash_after(lhs, rdata, rlen);
    // The room after the text is a quarter of it, grown in place when the blocks after the buffer
    // are free (after a collection), else in a new buffer. When memory is short, the buffer
    // grows by the new bytes alone, or a new one holds the text alone, as without open buffers.
    int slot = open_buffer_of(lhs);
    uint8_t* data = slot < 0 ? nullptr : pyvm_ptr<uint8_t>(rec(lhs)->data);
    bool fits = slot >= 0 && total + 1 <= open_buffers[slot].capacity;
    if (slot >= 0 && !fits && pyvm_gc_grow_in_place(data, room_for(total)) != nullptr) {
        open_buffers[slot].capacity = room_for(total);
        fits = true;
    }
    if (!fits) {
        uint32_t room = room_for(total);
        auto* fresh = static_cast<uint8_t*>(pyvm_gc_alloc(room));
        if (fresh == nullptr && slot >= 0 && pyvm_gc_realloc(data, total + 1, false) != nullptr) {
            open_buffers[slot].capacity = whole_blocks(total + 1);
        } else {
            if (fresh == nullptr) {
                room = whole_blocks(total + 1);
                fresh = static_cast<uint8_t*>(pyvm_alloc(total + 1));
            }
            data = fresh;
            std::memcpy(data, ldata, llen);
            slot = static_cast<int>(next_open);
            next_open = (next_open + 1) % PYVM_GC_WEAK_STR_BUFFERS;
            pyvm_gc_weak_words()[slot] = pyvm_heap_word(data);
            open_buffers[slot].capacity = room;
            open_buffers[slot].length = llen;
        }
    }
    return open_buffer_append(type, hash, slot, data, llen, rdata, rlen);
}

// lhs + rhs in the commonest case of s += t in a loop, before any other test: lhs a str or bytes
// record that ends its open buffer, which has room for rhs, a non-empty string of lhs's type.
// The same string as concat_long makes then; null in every other case.
PyVmObj append_in_room(PyVmObj lhs, PyVmObj rhs) {
    if (!pyvm_is_ptr(lhs)) return PYVM_NULL;
    PyVmObj type = pyvm_type_of(lhs);
    if (type != pyvm_type_str && type != pyvm_type_bytes) return PYVM_NULL;
    const uint8_t* rdata;
    uint32_t rlen;
    if (pyvm_is_istr(rhs)) {
        if (type != pyvm_type_str) return PYVM_NULL;
        rdata = pyvm_istr_data(pyvm_istr_id(rhs), &rlen);
    } else {
        if (!pyvm_is_ptr(rhs) || pyvm_type_of(rhs) != type) return PYVM_NULL;
        rlen = rec(rhs)->len;
        rdata = pyvm_ptr<const uint8_t>(rec(rhs)->data);
    }
    uint32_t llen = rec(lhs)->len;
    if (rlen == 0 || llen <= PYVM_ISTR_MAX_LEN) return PYVM_NULL;
    int slot = open_buffer_of(lhs);
    if (slot < 0 || uint64_t{llen} + rlen + 1 > open_buffers[slot].capacity) return PYVM_NULL;
    return open_buffer_append(type, hash_after(lhs, rdata, rlen), slot,
                              pyvm_ptr<uint8_t>(rec(lhs)->data), llen, rdata, rlen);
}

}  // namespace

bool pyvm_is_str(PyVmObj o) {
    return pyvm_is_istr(o) || (pyvm_is_ptr(o) && pyvm_type_of(o) == pyvm_type_str);
}
bool pyvm_is_bytes(PyVmObj o) {
    return pyvm_is_ptr(o) && pyvm_type_of(o) == pyvm_type_bytes;
}
bool pyvm_is_str_or_bytes(PyVmObj o) {
    return pyvm_is_istr(o) || is_heap_string(o);
}

namespace {

// A new record of type over len + 1 new bytes, all zero (the heap zeroes), its hash 0.
PyVmStr* new_record(PyVmObj type, uint32_t len) {
    if (len >= 0xFFFFFFFFu) raise_value_error();
    auto* bytes = static_cast<uint8_t*>(pyvm_alloc(len + 1));
    PyVmObj bytes_word = pyvm_heap_word(bytes);
    auto* s = static_cast<PyVmStr*>(pyvm_alloc(sizeof(PyVmStr)));
    s->type = type;
    s->len = len;
    s->data = bytes_word;
    return s;
}

// pyvm_str_new_copy of data (not null) whose hash is hash.
PyVmObj new_copy_hashed(PyVmObj type, const uint8_t* data, uint32_t len, uint32_t hash) {
    PyVmStr* s = new_record(type, len);
    std::memcpy(pyvm_ptr<uint8_t>(s->data), data, len);
    s->hash = hash;
    return pyvm_heap_word(s);
}

}  // namespace

PyVmObj pyvm_str_new_copy(PyVmObj type, const uint8_t* data, uint32_t len) {
    if (data != nullptr) return new_copy_hashed(type, data, len, pyvm_istr_hash(data, len));
    return pyvm_heap_word(new_record(type, len));
}

uint8_t* pyvm_str_bytes_mut(PyVmObj s) {
    return pyvm_ptr<uint8_t>(rec(s)->data);
}

void pyvm_str_rehash(PyVmObj s) {
    rec(s)->hash = pyvm_istr_hash(pyvm_str_bytes_mut(s), rec(s)->len);
}

PyVmObj pyvm_str_new_of_type(PyVmObj type, const uint8_t* data, uint32_t len) {
    if (type == pyvm_type_str) {
        if (len == 0) return pyvm_istr_word(PYQ_EMPTY);
        // One hash serves the look-up among the names and the new string.
        uint32_t hash = pyvm_istr_hash(data, len);
        if (uint32_t id = pyvm_istr_find_hashed(len, data, hash); id != 0)
            return pyvm_istr_word(id);
        return new_copy_hashed(type, data, len, hash);
    }
    return pyvm_str_new_copy(type, data, len);
}

PyVmObj pyvm_str_from_cstr(const char* text) {
    return pyvm_str_new_of_type(pyvm_type_str, reinterpret_cast<const uint8_t*>(text),
                                static_cast<uint32_t>(std::strlen(text)));
}

PyVmObj pyvm_str_new_from_vstr(PyVmObj type, PyVmVstr* v) {
    const uint8_t* bytes = pyvm_vstr_bytes(v);
    if (type == pyvm_type_str) {
        uint32_t id = v->length == 0 ? PYQ_EMPTY : pyvm_istr_find(v->length, bytes);
        if (id != 0) {
            pyvm_vstr_free(v);
            *v = PyVmVstr{};
            return pyvm_istr_word(id);
        }
    }
    if ((v->flags & PYVM_VSTR_FIXED) != 0) {
        PyVmObj s = pyvm_str_new_copy(type, bytes, v->length);
        *v = PyVmVstr{};
        return s;
    }
    auto* s = static_cast<PyVmStr*>(pyvm_alloc(sizeof(PyVmStr)));
    s->type = type;
    s->len = v->length;
    if (v->capacity != v->length + 1) {
        v->data = pyvm_heap_word(pyvm_realloc(pyvm_vstr_bytes(v), v->length + 1));
    }
    uint8_t* data = pyvm_vstr_bytes(v);
    data[v->length] = 0;
    s->data = v->data;
    // A text longer than any name is never looked up as one: its hash is left for when a
    // dictionary or hash() asks (0 stands for "not computed").
    s->hash = v->length > PYVM_ISTR_MAX_LEN ? 0 : pyvm_istr_hash(data, v->length);
    *v = PyVmVstr{};
    return pyvm_heap_word(s);
}

const uint8_t* pyvm_str_get_data(PyVmObj o, uint32_t* len) {
    return data_of(o, len);
}

const char* pyvm_str_get_cstr(PyVmObj o) {
    uint32_t len;
    const uint8_t* data = pyvm_str_get_data(o, &len);
    if (data[len] != 0) {  // a text that a longer one extends in place: a terminated copy
        auto* copy = static_cast<uint8_t*>(pyvm_alloc(len + 1));
        std::memcpy(copy, pyvm_str_get_data(o, &len), len);
        data = copy;
    }
    return reinterpret_cast<const char*>(data);
}

PyVmObj pyvm_str_intern(PyVmObj o) {
    if (pyvm_is_istr(o)) return o;
    uint32_t len;
    const uint8_t* data = pyvm_str_get_data(o, &len);
    return pyvm_istr_word(len == 0 ? PYQ_EMPTY : pyvm_istr_intern(len, data));
}

uint32_t pyvm_str_hash(PyVmObj o) {
    if (pyvm_is_istr(o)) return pyvm_istr_hash_of(pyvm_istr_id(o));
    if (rec(o)->hash != 0) return rec(o)->hash;
    uint32_t len;
    const uint8_t* data = pyvm_str_get_data(o, &len);
    return pyvm_istr_hash(data, len);
}

bool pyvm_str_equal(PyVmObj a, PyVmObj b) {
    if (pyvm_is_istr(a) && pyvm_is_istr(b)) return a == b;
    uint32_t ha = pyvm_is_istr(a) ? pyvm_istr_hash_of(pyvm_istr_id(a)) : rec(a)->hash;
    uint32_t hb = pyvm_is_istr(b) ? pyvm_istr_hash_of(pyvm_istr_id(b)) : rec(b)->hash;
    if (ha != 0 && hb != 0 && ha != hb) return false;
    uint32_t la, lb;
    const uint8_t* da = pyvm_str_get_data(a, &la);
    const uint8_t* db = pyvm_str_get_data(b, &lb);
    return la == lb && std::memcmp(da, db, la) == 0;
}

void pyvm_str_bad_conversion(PyVmObj o) {
    uint32_t target = pyvm_is_str(o) ? PYQ_bytes : PYQ_str;
    pyvm_raise_fmt(pyvm_exc.TypeError, "can't convert '%q' object to %q implicitly",
                   pyvm_type_name(o), target);
}

const uint8_t* pyvm_find_subbytes(const uint8_t* haystack, uint32_t hlen, const uint8_t* needle,
                                  uint32_t nlen, int direction) {
    if (hlen < nlen) return nullptr;
    uint32_t last = hlen - nlen;
    for (uint32_t k = 0; k <= last; ++k) {
        uint32_t at = direction > 0 ? k : last - k;
        if (std::memcmp(haystack + at, needle, nlen) == 0) return haystack + at;
    }
    return nullptr;
}

void pyvm_str_print_quoted(const PyVmPrint* print, const uint8_t* data, uint32_t len,
                           bool is_bytes) {
    bool single = false, dbl = false;
    for (uint32_t i = 0; i < len && !dbl; ++i) {
        if (data[i] == '\'') single = true;
        if (data[i] == '"') dbl = true;
    }
    char quote = single && !dbl ? '"' : '\'';
    print->write(print->data, &quote, 1);
    for (uint32_t i = 0; i < len; ++i) {
        uint8_t b = data[i];
        char esc[4] = {'\\', 0, 0, 0};
        if (b == static_cast<uint8_t>(quote) || b == '\\') {
            esc[1] = static_cast<char>(b);
            print->write(print->data, esc, 2);
        } else if (b == '\n' || b == '\r' || b == '\t') {
            esc[1] = b == '\n' ? 'n' : b == '\r' ? 'r' : 't';
            print->write(print->data, esc, 2);
        } else if (b < 32 || b == 127 || (is_bytes && b >= 128)) {
            pyvm_printf(print, "\\x%02x", b);
        } else {
            print->write(print->data, reinterpret_cast<const char*>(&b), 1);
        }
    }
    print->write(print->data, &quote, 1);
}

PyVmObj pyvm_str_construct(PyVmObj /*type*/, uint32_t n_args, uint32_t n_kw, const PyVmObj* args) {
    if (n_kw != 0) pyvm_raise_msg(pyvm_exc.TypeError, "function does not take keyword arguments");
    if (n_args > 3) {
        pyvm_raise_fmt(pyvm_exc.TypeError, "function expected at most %d arguments, got %d", 3,
                       n_args);
    }
    if (n_args == 0) return pyvm_istr_word(PYQ_EMPTY);
    if (n_args == 1 && pyvm_is_small(args[0])) {
        // The common str(i): the digits straight from a buffer, without the printer and its
        // growable buffer.
        int32_t v = pyvm_small_value(args[0]);
        uint32_t mag = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
        uint8_t buf[SMALL_INT_TEXT];
        uint8_t* p = buf + sizeof(buf);
        do {
            *--p = static_cast<uint8_t>('0' + mag % 10);
            mag /= 10;
        } while (mag != 0);
        if (v < 0) *--p = '-';
        return pyvm_str_new_of_type(pyvm_type_str, p, static_cast<uint32_t>(buf + sizeof(buf) - p));
    }
    if (n_args == 1) {
        PyVmVstr v;
        pyvm_vstr_init(&v, 16);
        PyVmPrint p = pyvm_print_to_vstr(&v);
        pyvm_print_obj(&p, args[0], PYVM_PRINT_STR);
        return pyvm_str_new_from_vstr(pyvm_type_str, &v);
    }
    PyVmObj o = args[0];
    if (pyvm_is_bytes(o)) {
        if (rec(o)->hash == 0) pyvm_str_rehash(o);
        uint32_t len = rec(o)->len;
        const uint8_t* data = pyvm_ptr<const uint8_t>(rec(o)->data);
        if (len == 0) return pyvm_istr_word(PYQ_EMPTY);
        if (uint32_t id = pyvm_istr_find(len, data); id != 0) return pyvm_istr_word(id);
        auto* s = static_cast<PyVmStr*>(pyvm_alloc(sizeof(PyVmStr)));
        *s = PyVmStr{pyvm_type_str, rec(o)->hash, len, rec(o)->data};
        return pyvm_heap_word(s);
    }
    PyVmBufferInfo info;
    if (!pyvm_get_buffer(o, &info))
        pyvm_raise_msg(pyvm_exc.TypeError, "object with buffer protocol required");
    return pyvm_str_new_of_type(pyvm_type_str, info.data, info.len);
}

PyVmObj pyvm_bytes_construct(PyVmObj /*type*/, uint32_t n_args, uint32_t /*n_kw*/,
                             const PyVmObj* args) {
    if (n_args == 0) return pyvm_empty_bytes;
    PyVmObj o = args[0];
    if (pyvm_is_str(o) && n_args >= 2 && n_args <= 3) {
        uint32_t len;
        const uint8_t* data = pyvm_str_get_data(o, &len);
        // The bytes of an interned name live in a pool chunk or the static area: copied.
        if (pyvm_is_istr(o)) return pyvm_str_new_copy(pyvm_type_bytes, data, len);
        uint32_t hash = pyvm_str_hash(o);
        auto* s = static_cast<PyVmStr*>(pyvm_alloc(sizeof(PyVmStr)));
        *s = PyVmStr{pyvm_type_bytes, hash, len, rec(o)->data};
        return pyvm_heap_word(s);
    }
    if (n_args != 1) pyvm_raise_msg(pyvm_exc.TypeError, "wrong number of arguments");
    if (pyvm_is_small(o)) {
        int32_t n = pyvm_small_value(o);
        if (n < 0) raise_value_error();
        PyVmObj b = pyvm_str_new_copy(pyvm_type_bytes, nullptr, static_cast<uint32_t>(n));
        std::memset(pyvm_str_bytes_mut(b), 0, static_cast<uint32_t>(n) + 1);
        pyvm_str_rehash(b);
        return b;
    }
    if (pyvm_is_str(o)) pyvm_raise_msg(pyvm_exc.TypeError, "wrong number of arguments");
    PyVmBufferInfo info;
    if (pyvm_get_buffer(o, &info)) return pyvm_str_new_copy(pyvm_type_bytes, info.data, info.len);
    PyVmObj hint = pyvm_len_maybe(o);
    PyVmVstr v;
    pyvm_vstr_init(&v, hint != PYVM_NULL ? static_cast<uint32_t>(pyvm_small_value(hint)) : 16);
    PyVmObj iter = pyvm_getiter(o, PYVM_NULL);
    PyVmPollCounter poll{0x7FFFFFFF, 1000};
    for (PyVmObj item; (item = pyvm_iternext(iter)) != PYVM_NULL;) {
        poll.step();
        auto value = static_cast<uint32_t>(pyvm_get_int(item));
        if (value > 255) pyvm_raise_msg(pyvm_exc.ValueError, "bytes value out of range");
        pyvm_vstr_add_byte(&v, static_cast<uint8_t>(value));
    }
    return pyvm_str_new_from_vstr(pyvm_type_bytes, &v);
}

namespace {

// The binary operators of str and bytes, but for append_in_room: a function of its own, so that
// the commonest case does not pay for the frame of all the others.
[[gnu::noinline]] PyVmObj str_binary_other(uint32_t op, PyVmObj lhs, PyVmObj rhs) {
    PyVmObj type = string_type(lhs);
    uint32_t llen;
    const uint8_t* ldata = data_of(lhs, &llen);
    uint32_t plain = pyvm_binary_plain(op);
    if (plain == PYVM_BINARY_MODULO) return pyvm_str_modulo_format(lhs, rhs);
    if (plain == PYVM_BINARY_MULTIPLY) {
        int32_t n;
        if (!pyvm_get_int_maybe(rhs, &n)) return PYVM_NULL;
        if (n <= 0 || llen == 0) return empty_of(type);
        uint64_t total = uint64_t{llen} * static_cast<uint32_t>(n);
        if (total >= 0xFFFFFFFFu) raise_value_error();
        PyVmVstr v;
        pyvm_vstr_init_len(&v, static_cast<uint32_t>(total));
        ldata = data_of(lhs, &llen);
        pyvm_seq_multiply(1, ldata, llen, static_cast<uint32_t>(n), pyvm_vstr_bytes(&v));
        return pyvm_str_new_from_vstr(type, &v);
    }
    if (plain == PYVM_BINARY_MODULO) return PYVM_NULL;  // %-formatting lives with str.format
    const uint8_t* rdata;
    uint32_t rlen;
    if (!right_bytes(lhs, rhs, &rdata, &rlen)) return PYVM_NULL;
    switch (plain) {
        case PYVM_BINARY_ADD: {
            if (llen == 0 && string_type(rhs) == type && pyvm_is_str_or_bytes(rhs)) return rhs;
            if (rlen == 0) return lhs;
            uint64_t total = uint64_t{llen} + rlen;
            if (total >= 0xFFFFFFFFu) raise_value_error();
            if (total > PYVM_ISTR_MAX_LEN) return concat_long(type, lhs, ldata, llen, rdata, rlen);
            PyVmObj s = pyvm_str_new_copy(type, nullptr, static_cast<uint32_t>(total));
            ldata = data_of(lhs, &llen);
            uint8_t* out = pyvm_str_bytes_mut(s);
            std::memcpy(out, ldata, llen);
            std::memcpy(out + llen, rdata, rlen);
            out[total] = 0;
            pyvm_str_rehash(s);
            if (type == pyvm_type_str) {  // a result equal to an interned name is that name
                if (uint32_t id = pyvm_istr_find(static_cast<uint32_t>(total), out); id != 0) {
                    return pyvm_istr_word(id);
                }
            }
            return s;
        }
        case PYVM_BINARY_CONTAINS:
            return pyvm_bool(pyvm_find_subbytes(ldata, llen, rdata, rlen, 1) != nullptr);
        case PYVM_BINARY_LESS:
        case PYVM_BINARY_MORE:
        case PYVM_BINARY_EQUAL:
        case PYVM_BINARY_LESS_EQUAL:
        case PYVM_BINARY_MORE_EQUAL:
            return pyvm_bool(pyvm_seq_cmp_bytes(plain, ldata, llen, rdata, rlen));
        default:
            return PYVM_NULL;
    }
}

}  // namespace

PyVmObj pyvm_str_binary(uint32_t op, PyVmObj lhs, PyVmObj rhs) {
    if (pyvm_binary_plain(op) == PYVM_BINARY_ADD) {
        if (PyVmObj appended = append_in_room(lhs, rhs); appended != PYVM_NULL) return appended;
    }
    return str_binary_other(op, lhs, rhs);
}

PyVmObj pyvm_str_subscript(PyVmObj self, PyVmObj index, PyVmObj value) {
    if (value != PYVM_SENTINEL) return PYVM_NULL;
    PyVmObj type = string_type(self);
    uint32_t len;
    const uint8_t* data = pyvm_str_get_data(self, &len);
    if (pyvm_is_slice(index)) {
        PyVmBoundSlice b;
        if (!pyvm_seq_slice_indices(len, index, &b)) {
            pyvm_raise_msg(pyvm_exc.NotImplementedError,
                           "only slices with step=1 (aka None) are supported");
        }
        data = pyvm_str_get_data(self, &len);
        return pyvm_str_new_of_type(type, data + b.start, static_cast<uint32_t>(b.stop - b.start));
    }
    uint32_t at = pyvm_seq_index_checked(type, len, index);
    if (type == pyvm_type_bytes) return pyvm_small(data[at]);
    uint8_t byte = data[at];
    return pyvm_istr_word(pyvm_istr_intern(1, &byte));
}

void pyvm_str_types_build() {
    str_binary_slot = pyvm_fn(pyvm_str_binary);
    for (PyVmObj type : {pyvm_type_str, pyvm_type_bytes}) {
        PyVmType* t = pyvm_ptr<PyVmType>(type);
        t->print = pyvm_fn(str_print);
        t->binary = str_binary_slot;
        t->subscript = pyvm_fn(pyvm_str_subscript);
        t->get_buffer = pyvm_fn(str_get_buffer);
        t->get_iter = pyvm_fn(str_get_iter);
    }
    pyvm_ptr<PyVmType>(pyvm_type_str)->construct = pyvm_fn(pyvm_str_construct);
    pyvm_ptr<PyVmType>(pyvm_type_bytes)->construct = pyvm_fn(pyvm_bytes_construct);
    pyvm_empty_bytes = pyvm_static_alloc(sizeof(PyVmStr) + 16);
    PyVmStr* e = rec(pyvm_empty_bytes);
    e->type = pyvm_type_bytes;
    e->hash = 0;
    e->len = 0;
    e->data = pyvm_empty_bytes + sizeof(PyVmStr);  // a zero byte right after the record
}
