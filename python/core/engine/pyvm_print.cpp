// The print layer: padding, integer and float printers, printf.
#include "python/core/engine/pyvm_print.h"

#include "python/core/engine/pyvm_fmtfloat.h"

#include <cstdio>
#include <cstring>

#include "python/core/engine/pyvm_break.h"
#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/engine/pyvm_vstr.h"
#include "python/core/objects/pyvm_exception.h"
#include "python/core/objects/pyvm_int.h"
#include "python/core/objects/pyvm_types.h"

namespace {

// Turns strings, integers, floats and printf formats into bytes for a print target's write
// function. Padded output meets in pyvm_print_strn, which fits a finished run of bytes into a
// field. The number printers make the digits, write a sign or prefix first when the fill must come
// after it, and pass the rest on with a reduced width. pyvm_vprintf reads a format and picks a
// printer for each conversion. Each printer returns the bytes written, padding included, so
// callers can sum the results.
constexpr char SPACES[] = "                ";
constexpr char ZEROS[] = "0000000000000000";
// The length of both strings above; a longer piece would read past their ends.
constexpr int PAD_PIECE = 16;

void vstr_write(void* data, const char* bytes, uint32_t len) {
    pyvm_vstr_add_strn(static_cast<PyVmVstr*>(data), bytes, len);
}

// Writes n fill bytes in pieces, polling the break request on the first piece and then after
// every 1001 pieces (one counter for both sides of a field).
int write_padding(const PyVmPrint* print, char fill, int n, PyVmPollCounter* poll) {
    int total = 0;
    // A fill of 0 means spaces. 40 spaces go out as pieces of 16, 16 and 8, while 40 of another
    // character take 40 writes, each with its own poll step.
    bool spaces = fill == 0 || fill == ' ';
    while (n > 0) {
        poll->step();
        int piece;
        if (spaces || fill == '0') {
            piece = n < PAD_PIECE ? n : PAD_PIECE;
            print->write(print->data, spaces ? SPACES : ZEROS, static_cast<uint32_t>(piece));
        } else {
            piece = 1;
            print->write(print->data, &fill, 1);
        }
        total += piece;
        n -= piece;
    }
    return total;
}

// The digits of x (most significant first) in base 2..16, into the end of buf; the start.
char* machine_digits(char* end, uint64_t x, uint32_t base, char base_char, char* limit) {
    char* p = end;
    // Zero needs its digit here, because the loop below makes none for it.
    if (x == 0) *--p = '0';
    // Digits stop at limit, so a buffer too small for x would lose the leading ones.
    while (x != 0 && p > limit) {
        uint32_t d = static_cast<uint32_t>(x % base);
        *--p = static_cast<char>(d < 10 ? '0' + d : base_char + d - 10);
        x /= base;
    }
    return p;
}

}  // namespace

PyVmPrint pyvm_print_to_vstr(PyVmVstr* v) {
    return PyVmPrint{v, vstr_write};
}

int pyvm_print_strn(const PyVmPrint* print, const char* bytes, uint32_t len, uint32_t flags,
                    char fill, int width) {
    // Text longer than the width gives a negative pad and is written whole, never cut.
    int pad = width - static_cast<int>(len);
    int left = 0, right = 0;
    if (pad > 0) {
        if ((flags & PYVM_PF_CENTER) != 0) {
            // An odd space goes to the right: 3 bytes in a width of 8 get 2 before and 3 after.
            // Centering wins when the left flag is set as well.
            left = pad / 2;
            right = pad - left;
        } else if ((flags & PYVM_PF_LEFT) != 0) {
            right = pad;
        } else {
            left = pad;
        }
    }
    PyVmPollCounter poll{0x7FFFFFFF, 1000};
    int total = write_padding(print, fill, left, &poll);
    if (len != 0) {
        print->write(print->data, bytes, len);
        total += static_cast<int>(len);
    }
    return total + write_padding(print, fill, right, &poll);
}

int pyvm_print_str(const PyVmPrint* print, const char* text) {
    return pyvm_print_strn(print, text, static_cast<uint32_t>(std::strlen(text)), 0, ' ', 0);
}

int pyvm_print_int(const PyVmPrint* print, uint32_t x, bool is_signed, uint32_t base,
                   char base_char, uint32_t flags, char fill, int width) {
    char sign = 0;
    if (is_signed) {
        if (static_cast<int32_t>(x) < 0) {
            sign = '-';
            // Unsigned subtraction gives the right magnitude even for the lowest value: 0x80000000
            // stays 2147483648, where negating the signed value would overflow.
            x = 0u - x;
        } else if ((flags & PYVM_PF_SHOW_SIGN) != 0) {
            sign = '+';
        } else if ((flags & PYVM_PF_SPACE_SIGN) != 0) {
            sign = ' ';
        }
    }
    char buf[17];
    char* end = buf + sizeof(buf);
    // The limit of buf + 1 keeps one byte free in front of the digits for the sign.
    char* p = machine_digits(end, x, base, base_char, buf + 1);
    int total = 0;
    if (sign != 0) {
        // With fill '0' and width 6, -42 becomes -00042 here, the sign first and then a field of
        // 5. Without the flag the sign joins the digits and the zeros would come before it.
        if ((flags & PYVM_PF_PAD_AFTER_SIGN) != 0) {
            total += pyvm_print_strn(print, &sign, 1, flags, fill, 1);
            --width;
        } else {
            *--p = sign;
        }
    }
    return total + pyvm_print_strn(print, p, static_cast<uint32_t>(end - p), flags, fill, width);
}

int pyvm_print_int_obj(const PyVmPrint* print, PyVmObj x, uint32_t base, char base_char,
                       uint32_t flags, char fill, int width, int prec) {
    if (base != 2 && base != 8 && base != 10 && base != 16) pyvm_raise_assertion();
    // The two bool objects are printed as the numbers 0 and 1.
    if (x == pyvm_false) x = pyvm_small(0);
    if (x == pyvm_true) x = pyvm_small(1);
    if (!pyvm_is_int(x)) {
        pyvm_raise_fmt(pyvm_exc.TypeError, "can't convert %s to int", pyvm_type_name_str(x));
    }
    // Zero fill already gives leading zeros, so the precision just becomes a least width: width 5
    // with precision 8 turns into width 8 and no precision.
    if ((flags & (PYVM_PF_LEFT | PYVM_PF_CENTER)) == 0 && fill == '0') {
        if (prec > width) width = prec;
        prec = 0;
    }
    char prefix_buf[4];
    char* prefix = prefix_buf;
    // Only values from zero up get a sign here; a negative number's '-' comes with its formatted
    // text.
    if (pyvm_int_sign(x) >= 0) {
        if ((flags & PYVM_PF_SHOW_SIGN) != 0)
            *prefix++ = '+';
        else if ((flags & PYVM_PF_SPACE_SIGN) != 0)
            *prefix++ = ' ';
    }
    if ((flags & PYVM_PF_SHOW_PREFIX) != 0) {
        // The prefix letter follows the case of base_char: from 'a' the offsets 1, 14 and 23 give
        // b, o and x. A sign, '0', a letter and the ending zero fill prefix_buf exactly.
        if (base == 2) {
            *prefix++ = '0';
            *prefix++ = static_cast<char>(base_char + 1);
        } else if (base == 8) {
            *prefix++ = '0';
            if ((flags & PYVM_PF_SHOW_OCTAL_LETTER) != 0)
                *prefix++ = static_cast<char>(base_char + 14);
        } else if (base == 16) {
            *prefix++ = '0';
            *prefix++ = static_cast<char>(base_char + 23);
        }
    }
    *prefix = 0;
    prefix = prefix_buf;
    char comma = (flags & PYVM_PF_COMMA) != 0 ? ',' : 0;
    // The zeros that a precision asks for must stand between the sign or prefix and the digits, so
    // those parts are written separately from here on.
    if (prec > 1) flags |= PYVM_PF_PAD_AFTER_SIGN;

    char sign = 0;
    // The sign leaves the prefix so that it can be written and counted by itself.
    if ((flags & PYVM_PF_PAD_AFTER_SIGN) != 0 && (prefix[0] == '+' || prefix[0] == ' ')) {
        sign = *prefix++;
    }
    char local[16];
    void* heap_text = nullptr;
    uint32_t len = 0;
    const char* text;
    if ((flags & PYVM_PF_PAD_AFTER_SIGN) != 0) {
        // The prefix is left out of this text because it is written separately below, and a '-' is
        // cut off for the same reason.
        text = pyvm_int_formatted(local, sizeof(local), &heap_text, &len, x, base, "", base_char,
                                  comma);
        if (len > 0 && text[0] == '-') {
            sign = '-';
            ++text;
            --len;
        }
    } else {
        text = pyvm_int_formatted(local, sizeof(local), &heap_text, &len, x, base, prefix_buf,
                                  base_char, comma);
    }
    auto prefix_len = static_cast<int>(std::strlen(prefix));
    int spaces_before = 0, spaces_after = 0;
    // For -42 with precision 5 and width 8, the digits take 5 places and the sign 1, so 2 spaces
    // go in front and the result is two spaces and -00042.
    if (prec > 1) {
        int body = static_cast<int>(len) > prec ? static_cast<int>(len) : prec;
        if ((flags & PYVM_PF_PAD_AFTER_SIGN) != 0) body += (sign != 0) + prefix_len;
        if (body < width) {
            if ((flags & PYVM_PF_LEFT) != 0)
                spaces_after = width - body;
            else
                spaces_before = width - body;
        }
        // The outer spaces are settled by now. A left flag kept on would put the precision's zeros
        // after the digits and change the number.
        flags &= ~PYVM_PF_LEFT;
        fill = '0';
    }
    PyVmPollCounter poll{0x7FFFFFFF, 1000};
    int total = write_padding(print, ' ', spaces_before, &poll);
    if ((flags & PYVM_PF_PAD_AFTER_SIGN) != 0) {
        if (sign != 0) {
            total += pyvm_print_strn(print, &sign, 1, 0, ' ', 1);
            // The sign and the prefix use up part of the field, so the digits are padded to what
            // remains. With a precision above 1 the digits use that as their width instead.
            --width;
        }
        if (prefix_len != 0) {
            total += pyvm_print_strn(print, prefix, static_cast<uint32_t>(prefix_len), 0, ' ', 1);
            width -= prefix_len;
        }
    }
    total += pyvm_print_strn(print, text, len, flags, fill, prec > 1 ? prec : width);
    total += write_padding(print, ' ', spaces_after, &poll);
    // The text pointer may have moved past a '-', so the block is freed through the pointer that
    // the formatter set.
    pyvm_gc_free(heap_text);
    return total;
}

int pyvm_print_float(const PyVmPrint* print, double x, char fmt, uint32_t flags, char fill,
                     int width, int prec) {
    char sign = 0;
    if ((flags & PYVM_PF_SHOW_SIGN) != 0) {
        sign = '+';
    } else if ((flags & PYVM_PF_SPACE_SIGN) != 0) {
        sign = ' ';
    }
    char buf[PYVM_FLOAT_BUF + 1];
    int n = pyvm_format_float(buf, fmt, prec, x, sign);
    // The percent sign joins the text before padding, so it counts toward the width. The extra
    // byte of buf makes room for it, and it is dropped if there is still none.
    if ((flags & PYVM_PF_ADD_PERCENT) != 0 && n + 1 < static_cast<int>(sizeof(buf))) buf[n++] = '%';
    const char* p = buf;
    int total = 0;
    // The sign characters sort below '0', while digits and letters do not. With fill '0' and width
    // 8, -1.5 is written as '-' and then 00001.5 in a field of 7.
    if ((flags & PYVM_PF_PAD_AFTER_SIGN) != 0 && n > 0 && buf[0] < '0') {
        total += pyvm_print_strn(print, buf, 1, flags, fill, 1);
        --width;
        ++p;
        --n;
    }
    return total + pyvm_print_strn(print, p, static_cast<uint32_t>(n), flags, fill, width);
}

int pyvm_printf(const PyVmPrint* print, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = pyvm_vprintf(print, format, args);
    va_end(args);
    return n;
}

int pyvm_vprintf(const PyVmPrint* print, const char* fmt, va_list args) {
    int total = 0;
    while (*fmt != 0) {
        const char* run = fmt;
        while (*fmt != 0 && *fmt != '%') ++fmt;
        if (fmt > run) {
            print->write(print->data, run, static_cast<uint32_t>(fmt - run));
            total += static_cast<int>(fmt - run);
        }
        if (*fmt == 0) break;
        ++fmt;  // the '%'
        uint32_t flags = 0;
        char fill = ' ';
        // Flags may come in any order and may repeat. A '0' is a flag only before the width
        // begins: %05d has zero fill and width 5, %10d a width of 10.
        for (;; ++fmt) {
            if (*fmt == '-')
                flags |= PYVM_PF_LEFT;
            else if (*fmt == '+')
                flags |= PYVM_PF_SHOW_SIGN;
            else if (*fmt == ' ')
                flags |= PYVM_PF_SPACE_SIGN;
            else if (*fmt == '!')
                flags |= PYVM_PF_NO_TRAILZ;
            else if (*fmt == '0') {
                flags |= PYVM_PF_PAD_AFTER_SIGN;
                fill = '0';
            } else
                break;
        }
        int width = 0;
        while (*fmt >= '0' && *fmt <= '9') width = width * 10 + (*fmt++ - '0');
        // -1 stands for no precision given. A '.' with no digits gives 0, and so does a negative
        // value passed for '*'.
        int prec = -1;
        if (*fmt == '.') {
            ++fmt;
            if (*fmt == '*') {
                ++fmt;
                prec = va_arg(args, int);
            } else {
                prec = 0;
                while (*fmt >= '0' && *fmt <= '9') prec = prec * 10 + (*fmt++ - '0');
            }
            if (prec < 0) prec = 0;
        }
        // The 'l' is skipped and changes no argument type: %ld still reads an int and %lu a
        // uint32_t.
        if (*fmt == 'l') ++fmt;
        // A format that ends inside a conversion ends the output there, with no error and no
        // argument read for the conversion.
        if (*fmt == 0) break;
        char conv = *fmt++;
        switch (conv) {
            case 'b': {
                const char* t = va_arg(args, int) != 0 ? "true" : "false";
                total += pyvm_print_strn(print, t, static_cast<uint32_t>(std::strlen(t)), flags,
                                         fill, width);
                break;
            }
            case 'c': {
                char c = static_cast<char>(va_arg(args, int));
                total += pyvm_print_strn(print, &c, 1, flags, fill, width);
                break;
            }
            case 'q': {
                uint32_t len;
                // The argument is the interned string's id, not its object word.
                const uint8_t* data = pyvm_istr_data(va_arg(args, uint32_t), &len);
                if (prec >= 0 && static_cast<uint32_t>(prec) < len)
                    len = static_cast<uint32_t>(prec);
                total += pyvm_print_strn(print, reinterpret_cast<const char*>(data), len, flags,
                                         fill, width);
                break;
            }
            case 's': {
                const char* s = va_arg(args, const char*);
                if (s == nullptr) {
                    // A null string is accepted only with a precision of 0, where it prints as
                    // empty text.
                    if (prec != 0) pyvm_raise_msg(pyvm_exc.ValueError, nullptr);
                    s = "";
                }
                uint32_t len;
                // With a precision at most that many bytes are read, so the text needs no ending
                // zero within them: %.3s prints abc from abcdef.
                if (prec >= 0) {
                    len = 0;
                    while (len < static_cast<uint32_t>(prec) && s[len] != 0) ++len;
                } else {
                    len = static_cast<uint32_t>(std::strlen(s));
                }
                total += pyvm_print_strn(print, s, len, flags, fill, width);
                break;
            }
            case 'u':
                total += pyvm_print_int(print, va_arg(args, uint32_t), false, 10, 'a', flags, fill,
                                        width);
                break;
            case 'd':
                // The value travels as its 32-bit pattern, and the signed argument tells the
                // printer to read it as negative when the top bit is set. A precision has no
                // effect on the integer conversions.
                total += pyvm_print_int(print, static_cast<uint32_t>(va_arg(args, int)), true, 10,
                                        'a', flags, fill, width);
                break;
            case 'x':
            case 'X':
                total += pyvm_print_int(print, va_arg(args, uint32_t), false, 16,
                                        conv == 'x' ? 'a' : 'A', flags, fill, width);
                break;
            case 'p':
            case 'P': {
                auto v = reinterpret_cast<uintptr_t>(va_arg(args, void*));
                char buf[24];
                char* end = buf + sizeof(buf);
                // The digits come without a 0x prefix, and 24 bytes hold the 16 digits of a 64-bit
                // address.
                char* p = machine_digits(end, v, 16, 'a', buf);
                total +=
                    pyvm_print_strn(print, p, static_cast<uint32_t>(end - p), flags, fill, width);
                break;
            }
            case 'e':
            case 'f':
            case 'g':
            case 'E':
            case 'F':
            case 'G':
                total +=
                    pyvm_print_float(print, va_arg(args, double), conv, flags, fill, width, prec);
                break;
            case '%':
                print->write(print->data, "%", 1);
                ++total;
                break;
            default:
                // An unknown conversion raises after the text before it has already been written.
                pyvm_raise_assertion();
        }
    }
    return total;
}
