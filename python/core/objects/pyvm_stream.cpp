// The generic stream methods over the protocol record.
#include "python/core/objects/pyvm_stream.h"

#include <cstring>

#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_nlr.h"
#include "python/core/engine/pyvm_print.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/engine/pyvm_vstr.h"
#include "python/core/objects/pyvm_exception.h"
#include "python/core/objects/pyvm_fun.h"
#include "python/core/objects/pyvm_int.h"
#include "python/core/objects/pyvm_str.h"
#include "python/core/objects/pyvm_types.h"

namespace {

// Turns a stream type's low-level read, write and control operations into the Python-level
// methods. A call finds the type's protocol record, takes a slot number from it, calls the
// function behind that slot, and then turns the byte count or error number into an object, None or
// an exception. PYVM_EAGAIN means that nothing can move right now: it gives None if no data was
// gathered, while data already read is returned. Both reading in bulk and reading lines collect
// bytes in a local vstr that becomes a str or bytes at the end.
const PyVmStreamProtocol* protocol_of(PyVmObj stream) {
    uint32_t p = pyvm_type_rec(pyvm_type_of(stream))->protocol;
    if (p == 0) pyvm_raise_msg(pyvm_exc.OSError, "stream operation not supported");
    return pyvm_ptr<const PyVmStreamProtocol>(p);
}

// The operation is chosen by a pointer to a record field, so one check serves read, write and
// control. A zero slot raises OSError here, before a caller can try to call it.
uint32_t op_of(PyVmObj stream, uint32_t PyVmStreamProtocol::*field) {
    uint32_t slot = protocol_of(stream)->*field;
    if (slot == 0) pyvm_raise_msg(pyvm_exc.OSError, "stream operation not supported");
    return slot;
}

bool is_text(PyVmObj stream) {
    return (protocol_of(stream)->is_text & 1) != 0;
}

// Transfers up to size bytes into (or, writing, out of) the vstr's bytes from offset at; the
// pointer is taken again after each call since a call may move nothing but the caller's block.
uint32_t transfer(PyVmObj stream, PyVmVstr* v, uint32_t at, uint32_t size, int32_t* err, bool once,
                  bool write) {
    *err = 0;
    // Counts what has moved over several calls. A request for 10 bytes answered with 4, then 6,
    // ends with total 10 and size 0; a 0 in between ends it early with a short count.
    uint32_t total = 0;
    uint32_t slot = op_of(stream, write ? &PyVmStreamProtocol::write : &PyVmStreamProtocol::read);
    while (size > 0) {
        uint8_t* p = pyvm_vstr_bytes(v) + at + total;
        int32_t n = write ? pyvm_slot<PyVmStreamWriteFn>(slot)(stream, p, size, err)
                          : pyvm_slot<PyVmStreamReadFn>(slot)(stream, p, size, err);
        if (n == 0) break;
        if (n < 0) {
            // Bytes already moved must not be lost, so a would-block after partial progress counts
            // as a short success. Callers therefore see PYVM_EAGAIN only together with a total of
            // 0.
            if (*err == PYVM_EAGAIN && total > 0) *err = 0;
            break;
        }
        total += static_cast<uint32_t>(n);
        size -= static_cast<uint32_t>(n);
        if (once) break;
    }
    return total;
}

// The text flag of the protocol decides between str and bytes. Callers return straight after this
// and do not use the vstr again.
PyVmObj result_of(PyVmObj stream, PyVmVstr* v) {
    return pyvm_str_new_from_vstr(is_text(stream) ? pyvm_type_str : pyvm_type_bytes, v);
}

// Reads until the stream reports 0 bytes, one low-level call per round, offering the free part of
// the buffer. With a capacity of 256 and 100 bytes held, the next call is offered 156.
PyVmObj read_all(PyVmObj stream) {
    PyVmVstr v;
    pyvm_vstr_init(&v, 256);
    for (;;) {
        int32_t err;
        uint32_t room = v.capacity - v.length;
        uint32_t n = transfer(stream, &v, v.length, room, &err, true, false);
        if (err != 0) {
            if (err == PYVM_EAGAIN) {
                if (v.length == 0) return pyvm_none;
                break;
            }
            pyvm_raise_oserror(err);
        }
        if (n == 0) break;
        v.length += n;
        // A full buffer has to grow before the next round: with no room, transfer would return 0
        // and look like the end of the data.
        if (n == room) pyvm_vstr_ensure(&v, 256);
    }
    return result_of(stream, &v);
}

int32_t int_arg(PyVmObj o) {
    return pyvm_get_int(o);
}

PyVmObj m_read(uint32_t n_args, const PyVmObj* args) {
    PyVmObj stream = args[0];
    if (n_args < 2) return read_all(stream);
    int32_t size = int_arg(args[1]);
    // -1 means the same as no size; other negative sizes are rejected on the next line, before the
    // cast to unsigned.
    if (size == -1) return read_all(stream);
    if (size < 0) pyvm_raise_msg(pyvm_exc.ValueError, nullptr);
    PyVmVstr v;
    pyvm_vstr_init(&v, static_cast<uint32_t>(size) + 1);
    int32_t err = 0;
    // Size 0 gives an empty result without calling the stream's read operation.
    uint32_t n =
        size == 0 ? 0 : transfer(stream, &v, 0, static_cast<uint32_t>(size), &err, false, false);
    if (err != 0) {
        pyvm_vstr_free(&v);
        if (err == PYVM_EAGAIN) return pyvm_none;
        pyvm_raise_oserror(err);
    }
    v.length = n;
    return result_of(stream, &v);
}

PyVmObj m_readinto(uint32_t /*n_args*/, const PyVmObj* /*args*/) {
    // No object of this interpreter offers a writable buffer.
    pyvm_raise_msg(pyvm_exc.TypeError, "object with buffer protocol required");
}

// Reads one byte per call, because the protocol has no way to give back bytes taken beyond the
// newline. The newline stays in the result, and a negative size means no limit.
PyVmObj readline(PyVmObj stream, int32_t size) {
    bool unlimited = size < 0;
    PyVmVstr v;
    pyvm_vstr_init(&v, unlimited ? 16 : (size <= 1 ? 1 : static_cast<uint32_t>(size)));
    uint32_t slot = op_of(stream, &PyVmStreamProtocol::read);
    while (unlimited || v.length < static_cast<uint32_t>(size)) {
        if (v.length == v.capacity) pyvm_vstr_grow(&v, 1);
        int32_t err = 0;
        // Taken after the possible growth above, which can replace the buffer.
        uint8_t* p = pyvm_vstr_bytes(&v) + v.length;
        int32_t n = pyvm_slot<PyVmStreamReadFn>(slot)(stream, p, 1, &err);
        if (n < 0) {
            if (err == PYVM_EAGAIN) {
                if (v.length == 0) return pyvm_none;
                break;
            }
            pyvm_raise_oserror(err);
        }
        if (n == 0) break;
        ++v.length;
        if (*p == '\n') break;
    }
    return result_of(stream, &v);
}

PyVmObj m_readline(uint32_t n_args, const PyVmObj* args) {
    return readline(args[0], n_args > 1 ? int_arg(args[1]) : -1);
}

// Makes a single call and returns its count, which may be less than len; it does not retry the
// rest.
PyVmObj write_bytes(PyVmObj stream, const uint8_t* data, uint32_t len) {
    uint32_t slot = op_of(stream, &PyVmStreamProtocol::write);
    int32_t err = 0;
    int32_t n = pyvm_slot<PyVmStreamWriteFn>(slot)(stream, data, len, &err);
    if (n < 0) {
        if (err == PYVM_EAGAIN) return pyvm_none;
        pyvm_raise_oserror(err);
    }
    return pyvm_small(n);
}

PyVmObj m_write(uint32_t n_args, const PyVmObj* args) {
    PyVmBufferInfo info;
    if (!pyvm_get_buffer(args[1], &info)) {
        pyvm_raise_msg(pyvm_exc.TypeError, "object with buffer protocol required");
    }
    uint32_t off = 0, max = info.len;
    if (n_args == 3) {
        // Three arguments give a maximum length; four give an offset and then a maximum length.
        max = static_cast<uint32_t>(int_arg(args[2]));
    } else if (n_args == 4) {
        off = static_cast<uint32_t>(int_arg(args[2]));
        if (off > info.len) off = info.len;
        max = static_cast<uint32_t>(int_arg(args[3]));
    }
    uint32_t len = info.len - off;
    // For 10 bytes, offset 4 and maximum 20 this writes 6. A negative maximum becomes a huge
    // unsigned number, so it selects the whole remainder.
    if (max < len) len = max;
    // The bytes are copied first: the object's block may move while the stream writes.
    PyVmVstr v;
    pyvm_vstr_init(&v, len);
    pyvm_vstr_add_strn(&v, info.data + off, len);
    PyVmObj r = write_bytes(args[0], pyvm_vstr_bytes(&v), len);
    pyvm_vstr_free(&v);
    return r;
}

PyVmObj control(PyVmObj stream, uint32_t request, int32_t* arg) {
    uint32_t slot = op_of(stream, &PyVmStreamProtocol::control);
    int32_t err = 0;
    if (pyvm_slot<PyVmStreamControlFn>(slot)(stream, request, arg, &err) < 0) {
        pyvm_raise_oserror(err);
    }
    return pyvm_none;
}

// The array carries offset and whence in, and the new position back out in arg[0]. A negative
// offset from the start is refused before the stream is asked.
PyVmObj m_seek(uint32_t n_args, const PyVmObj* args) {
    int32_t arg[2] = {int_arg(args[1]), n_args > 2 ? int_arg(args[2]) : 0};
    if (arg[1] == 0 && arg[0] < 0) pyvm_raise_oserror(PYVM_EINVAL);
    control(args[0], PYVM_STREAM_SEEK, arg);
    auto pos = static_cast<uint32_t>(arg[0]);
    // The position is unsigned, so one above 0x3FFFFFFF goes through the general integer
    // constructor instead of being packed as a small int.
    if (pos > 0x3FFFFFFF) return pyvm_int_from_ull(pos);
    return pyvm_small(static_cast<int32_t>(pos));
}

PyVmObj m_flush(PyVmObj stream) {
    return control(stream, PYVM_STREAM_FLUSH, nullptr);
}

PyVmObj m_close(PyVmObj stream) {
    return control(stream, PYVM_STREAM_CLOSE, nullptr);
}

// The print interface has no result, so a short count or None is dropped, while an OSError still
// propagates. data must point to a live stream variable.
void write_adaptor(void* data, const char* bytes, uint32_t len) {
    write_bytes(*static_cast<PyVmObj*>(data), reinterpret_cast<const uint8_t*>(bytes), len);
}

PyVmObj methods[7];

}  // namespace

PyVmObj pyvm_stream_iternext(PyVmObj stream) {
    PyVmObj line = readline(stream, -1);
    // None (no data yet) and an empty line both end the iteration; a blank line still holds its
    // newline and is passed on.
    if (line == pyvm_none) return PYVM_NULL;
    uint32_t len;
    pyvm_str_get_data(line, &len);
    return len == 0 ? PYVM_NULL : line;
}

PyVmPrint pyvm_stream_print(PyVmObj* stream) {
    return PyVmPrint{stream, write_adaptor};
}

PyVmObj pyvm_stream_method(uint32_t name) {
    // The first entry doubles as the mark that the table is built. The positions must match the
    // switch below.
    if (methods[0] == PYVM_NULL) {
        auto var = [](uint32_t min, uint32_t max, PyVmAnyFn fn) {
            return pyvm_builtin_var_static(pyvm_sig(min, max, false), fn);
        };
        methods[0] = var(1, 2, reinterpret_cast<PyVmAnyFn>(m_read));
        methods[1] = var(2, 3, reinterpret_cast<PyVmAnyFn>(m_readinto));
        methods[2] = var(1, 2, reinterpret_cast<PyVmAnyFn>(m_readline));
        methods[3] = var(2, 4, reinterpret_cast<PyVmAnyFn>(m_write));
        methods[4] = var(2, 3, reinterpret_cast<PyVmAnyFn>(m_seek));
        methods[5] = pyvm_builtin_fixed_static(1, reinterpret_cast<PyVmAnyFn>(m_flush));
        methods[6] = pyvm_builtin_fixed_static(1, reinterpret_cast<PyVmAnyFn>(m_close));
    }
    switch (name) {
        case PYQ_read:
            return methods[0];
        case PYQ_readinto:
            return methods[1];
        case PYQ_readline:
            return methods[2];
        case PYQ_write:
            return methods[3];
        case PYQ_seek:
            return methods[4];
        case PYQ_flush:
            return methods[5];
        case PYQ_close:
            return methods[6];
        default:
            return PYVM_NULL;
    }
}
