// printf-style formatting: the print target every text of the interpreter goes through, the
// padding routine, the integer and float printers, and pyvm_printf with the conversions the
// interpreter's own formats use (%q prints an interned string by id).
#pragma once

#include <cstdarg>
#include <cstdint>

#include "python/core/engine/pyvm_obj.h"

struct PyVmVstr;

// A print target: data and a write function taking (data, bytes, length).
struct PyVmPrint {
    void* data;
    void (*write)(void* data, const char* bytes, uint32_t len);
};

// Format flags shared with str.format and %-formatting.
enum : uint32_t {
    PYVM_PF_LEFT = 0x001,
    PYVM_PF_SHOW_SIGN = 0x002,
    PYVM_PF_SPACE_SIGN = 0x004,
    PYVM_PF_NO_TRAILZ = 0x008,
    PYVM_PF_SHOW_PREFIX = 0x010,
    PYVM_PF_COMMA = 0x020,
    PYVM_PF_PAD_AFTER_SIGN = 0x040,
    PYVM_PF_CENTER = 0x080,
    PYVM_PF_ADD_PERCENT = 0x100,
    PYVM_PF_SHOW_OCTAL_LETTER = 0x200,
};

// A print target that appends to a growable string.
PyVmPrint pyvm_print_to_vstr(PyVmVstr* v);

// Writes bytes padded to width with fill (0 or ' ' spaces); centre, left-adjust or right
// alignment by flags. The number of bytes written.
int pyvm_print_strn(const PyVmPrint* print, const char* bytes, uint32_t len, uint32_t flags,
                    char fill, int width);
int pyvm_print_str(const PyVmPrint* print, const char* text);
// A machine word in base 2..16.
int pyvm_print_int(const PyVmPrint* print, uint32_t x, bool is_signed, uint32_t base,
                   char base_char, uint32_t flags, char fill, int width);
// Any int object (False 0, True 1, small or big int) in base 2, 8, 10 or 16 with prefix,
// precision and grouping; other objects raise TypeError "can't convert %s to int".
int pyvm_print_int_obj(const PyVmPrint* print, PyVmObj x, uint32_t base, char base_char,
                       uint32_t flags, char fill, int width, int prec);
// A double with a conversion letter (e f g E F G) and precision.
int pyvm_print_float(const PyVmPrint* print, double x, char fmt, uint32_t flags, char fill,
                     int width, int prec);
int pyvm_printf(const PyVmPrint* print, const char* format, ...);
int pyvm_vprintf(const PyVmPrint* print, const char* format, va_list args);
