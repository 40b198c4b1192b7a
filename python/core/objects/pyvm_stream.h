// Streams: the protocol record of three low-level operations that file-like types put in their
// type's protocol field, and the generic methods built on it (read, readinto, readline, write,
// seek, flush, close, line iteration, and the print target that writes to a stream); then the
// in-memory streams StringIO and BytesIO, and the sys, pyvm and pyio tables.
#pragma once

#include <cstdint>

#include "python/core/engine/pyvm_obj.h"

struct PyVmPrint;

// Results: bytes transferred (0 at the end of the data), or -1 with an error number in *err.
using PyVmStreamReadFn = int32_t (*)(PyVmObj stream, uint8_t* buf, uint32_t size, int32_t* err);
using PyVmStreamWriteFn = int32_t (*)(PyVmObj stream, const uint8_t* buf, uint32_t size,
                                      int32_t* err);
// Requests: 1 flush, 2 seek (arg: offset and whence; the new position is written back into
// arg[0]), 4 close.
using PyVmStreamControlFn = int32_t (*)(PyVmObj stream, uint32_t request, int32_t* arg,
                                        int32_t* err);

struct PyVmStreamProtocol {
    uint32_t read;  // slot numbers (pyvm_fn_register), 0 when missing
    uint32_t write;
    uint32_t control;
    uint32_t is_text;  // bit 0: reads give str
};
static_assert(sizeof(PyVmStreamProtocol) == 16);

constexpr int32_t PYVM_EAGAIN = 11;
constexpr int32_t PYVM_EINVAL = 22;
constexpr int32_t PYVM_EFBIG = 27;
constexpr uint32_t PYVM_STREAM_FLUSH = 1;
constexpr uint32_t PYVM_STREAM_SEEK = 2;
constexpr uint32_t PYVM_STREAM_CLOSE = 4;

// The generic methods as built-in function entries for a stream type's method table (read,
// readinto, readline, write, seek, flush, close), built once.
PyVmObj pyvm_stream_method(uint32_t name);
// The next line of a stream, null at the end (the next slot of stream types).
PyVmObj pyvm_stream_iternext(PyVmObj stream);
// A print target writing to the stream (its write operation).
PyVmPrint pyvm_stream_print(PyVmObj* stream);

extern PyVmObj pyvm_type_stringio;
extern PyVmObj pyvm_type_bytesio;
void pyvm_stream_types_build();

// The module dictionaries of sys, pyvm and pyio (fixed tables that no module record names).
PyVmObj pyvm_sys_table();
PyVmObj pyvm_pyvm_table();
PyVmObj pyvm_pyio_table();
