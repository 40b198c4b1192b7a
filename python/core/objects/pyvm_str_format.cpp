// str.format and %-formatting, and the method tables of str and bytes.
#include "python/core/objects/pyvm_str_format.h"

#include <cstring>
#include <initializer_list>

#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_nlr.h"
#include "python/core/engine/pyvm_print.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/engine/pyvm_vstr.h"
#include "python/core/objects/pyvm_dict.h"
#include "python/core/objects/pyvm_exception.h"
#include "python/core/objects/pyvm_fun.h"
#include "python/core/objects/pyvm_int.h"
#include "python/core/objects/pyvm_str.h"
#include "python/core/objects/pyvm_tuple.h"
#include "python/core/objects/pyvm_types.h"

namespace {

// Builds text from templates for both formatting styles and fills the method table shared by str
// and bytes. pyvm_str_format hands the template to format_helper, which copies literal text and
// passes each replacement field to format_field; that one calls format_helper again to expand
// fields nested in a specification. The automatic field counter is shared through this recursion,
// so nested fields take their arguments after the enclosing one. The % operator goes separately
// through modulo_format, a single scan over the pattern. Both write into a growing buffer that
// becomes the result object, and errors leave by raising, so no partial text is returned.
[[noreturn]] void value_error(const char* msg) {
    pyvm_raise_msg(pyvm_exc.ValueError, msg);
}

// The two bools are compared by identity next to the int test, so True counts as a number here: it
// is right-aligned by default and accepts the integer and float type letters.
bool is_number(PyVmObj o) {
    return o == pyvm_true || o == pyvm_false || pyvm_is_int(o) || pyvm_is_float(o);
}

// Prints an object into a temporary buffer and answers the text as a new str, so later padding and
// cutting can treat it as plain bytes. The kind picks the repr, str or raw form.
PyVmObj printed(PyVmObj o, uint32_t kind) {
    PyVmVstr v;
    pyvm_vstr_init(&v, 16);
    PyVmPrint p = pyvm_print_to_vstr(&v);
    pyvm_print_obj(&p, o, kind);
    return pyvm_str_new_from_vstr(pyvm_type_str, &v);
}

// The call's arguments, passed unchanged through the recursion between format_helper and
// format_field. Since n_args counts the template too, field number k is args[k + 1] and is valid
// while k + 1 < n_args. kw may be null when there are no keyword arguments.
struct FormatArgs {
    uint32_t n_args;  // args[0] is the template
    const PyVmObj* args;
    PyVmMap* kw;
};

// Declared ahead because the two functions call each other: this one formats fields, and
// format_field needs it to expand a specification that contains fields.
void format_helper(PyVmVstr* out, const uint8_t* str, const uint8_t* top, int32_t* counter,
                   const FormatArgs& fa);

// Formats one value into out. The specification is expanded, then parsed strictly left to right
// (fill and align, sign, '#', '0', width, ',', precision, type), and the value's kind decides
// which printer gets the collected flags. A null spec means that the field had no specification or
// an empty one.
void format_field(PyVmVstr* out, PyVmObj arg, const uint8_t* spec, const uint8_t* spec_end,
                  char conversion, int32_t* counter, const FormatArgs& fa) {
    // A conversion replaces the value by its text before anything else is decided, so '{!r:5}'
    // applied to 3 follows the string rules and gives "3" padded on the right, where '{:5}' pads
    // on the left.
    if (conversion == 'r' || conversion == 's') {
        arg = printed(arg, conversion == 'r' ? PYVM_PRINT_REPR : PYVM_PRINT_STR);
    } else if (spec == nullptr) {
        // Without a specification any object is accepted through its printed form. With one, an
        // object that is neither a number nor a string gets no such conversion and ends in the
        // TypeError below.
        arg = printed(arg, PYVM_PRINT_STR);
    }
    PyVmPrint print = pyvm_print_to_vstr(out);
    char fill = ' ', align = 0, type = 0;
    uint32_t flags = 0;
    // -1 stands for "not given" in both, which keeps an explicit precision of 0 distinct from a
    // missing one.
    int width = -1, prec = -1;
    // The expanded text has to live as long as the parsing, because s and e below point into it.
    PyVmVstr expanded;
    pyvm_vstr_init(&expanded, 16);
    if (spec != nullptr) {
        // A template can nest fields inside specifications to any depth, and each level adds two
        // native frames, so the stack is checked before going down.
        pyvm_stack_check();
        // For '{:>{}}' applied to ('ab', 6) this turns '>{}' into '>6'. The shared counter already
        // stands at 1, so the inner field reads the second value.
        format_helper(&expanded, spec, spec_end, counter, fa);
        const uint8_t* s = pyvm_vstr_bytes(&expanded);
        const uint8_t* e = s + expanded.length;
        auto is_align = [](uint8_t c) { return c == '<' || c == '>' || c == '=' || c == '^'; };
        // A lone alignment sign is tried first, then a fill byte followed by a sign: '<7' keeps
        // the space fill, while '*^7' sets fill '*' and centring.
        if (s < e && is_align(*s)) {
            align = static_cast<char>(*s++);
        } else if (s + 1 < e && is_align(s[1])) {
            fill = static_cast<char>(*s);
            align = static_cast<char>(s[1]);
            s += 2;
        }
        bool fill_given = align != 0 && fill != ' ';
        if (s < e && (*s == ' ' || *s == '+' || *s == '-')) {
            if (*s == ' ') flags |= PYVM_PF_SPACE_SIGN;
            if (*s == '+') flags |= PYVM_PF_SHOW_SIGN;
            ++s;
        }
        if (s < e && *s == '#') {
            flags |= PYVM_PF_SHOW_PREFIX;
            ++s;
        }
        // The '0' is not consumed: it sets the zero fill and is then read again as the first width
        // digit, so '05' gives fill '0', align '=' and width 5. An explicit alignment such as the
        // '*<' in '*<05' keeps its own sign and fill.
        if (s < e && *s == '0') {
            if (align == 0) align = '=';
            if (!fill_given) fill = '0';
        }
        if (s < e && pyvm_char_is_digit(*s)) {
            width = 0;
            while (s < e && pyvm_char_is_digit(*s)) width = width * 10 + (*s++ - '0');
        }
        if (s < e && *s == ',') {
            flags |= PYVM_PF_COMMA;
            ++s;
        }
        if (s < e && *s == '.') {
            ++s;
            prec = 0;
            while (s < e && pyvm_char_is_digit(*s)) prec = prec * 10 + (*s++ - '0');
        }
        if (s < e && std::strchr("bcdeEfFgGnosxX%", *s) != nullptr) type = static_cast<char>(*s++);
        // The grammar has a fixed order, so text left over here is an unknown type letter or an
        // element in the wrong place, such as the ',' in '.2,f'.
        if (s != e) value_error("invalid format specifier");
    }
    // Decided after parsing and after any conversion, since the default depends on what the value
    // is by now: numbers go right, everything else left.
    if (align == 0) align = is_number(arg) ? '>' : '<';
    if ((flags & (PYVM_PF_SHOW_SIGN | PYVM_PF_SPACE_SIGN)) != 0) {
        if (type == 's') value_error("sign not allowed in string format specifier");
        if (type == 'c') value_error("sign not allowed with integer format specifier 'c'");
    }
    // '>' sets no flag, as right alignment is what the printers do when none of these three is
    // present. With '=' the padding goes between sign and digits: '{:05d}' applied to -42 gives
    // "-0042".
    if (align == '<') flags |= PYVM_PF_LEFT;
    if (align == '=') flags |= PYVM_PF_PAD_AFTER_SIGN;
    if (align == '^') flags |= PYVM_PF_CENTER;

    if (arg == pyvm_true || arg == pyvm_false || pyvm_is_int(arg)) {
        switch (type) {
            case 0:
            case 'd':
            case 'n':
                pyvm_print_int_obj(&print, arg, 10, 'a', flags, fill, width, 0);
                return;
            case 'x':
            case 'X':
                pyvm_print_int_obj(&print, arg, 16, type == 'x' ? 'a' : 'A', flags, fill, width, 0);
                return;
            case 'b':
                pyvm_print_int_obj(&print, arg, 2, 'a', flags, fill, width, 0);
                return;
            case 'o':
                // Octal needs a second flag besides the general prefix one to get the letter form
                // of the prefix, as in "0o17" for 15.
                if ((flags & PYVM_PF_SHOW_PREFIX) != 0) flags |= PYVM_PF_SHOW_OCTAL_LETTER;
                pyvm_print_int_obj(&print, arg, 8, 'a', flags, fill, width, 0);
                return;
            case 'c': {
                // The number is taken as one byte value and printed as a string of length 1, so 65
                // gives "A" with the usual width and fill.
                char c = static_cast<char>(pyvm_get_int(arg));
                pyvm_print_strn(&print, &c, 1, flags, fill, width);
                return;
            }
            case '%':
            case 'e':
            case 'E':
            case 'f':
            case 'F':
            case 'g':
            case 'G':
                // Leaves the switch without printing: an int with a float type letter continues in
                // the float branch below, so '{:.1f}' applied to 3 gives "3.0".
                break;
            default:
                pyvm_raise_fmt(pyvm_exc.ValueError,
                               "unknown format code '%c' for object of type '%s'", type,
                               pyvm_type_name_str(arg));
        }
    }
    if (is_number(arg)) {
        double d = pyvm_get_float(arg);
        // Only a specification without a type prints the plain form below; g and n without a
        // precision take the formatter's six digits.
        const bool plain = type == 0 && prec < 0 && spec != nullptr;
        // plain has to be worked out before this line, because afterwards a missing type can no
        // longer be told from an explicit 'g'.
        if (type == 0 || type == 'n') type = 'g';
        if (type == '%') {
            // The value is scaled here and the flag adds the sign, so the precision counts digits
            // of the percentage: '{:.1%}' applied to 0.256 gives "25.6%".
            pyvm_print_float(&print, d * 100, 'f', flags | PYVM_PF_ADD_PERCENT, fill, width, prec);
            return;
        }
        // Reached by real floats with a letter such as 'd' or 'x'; ints with those letters have
        // already returned above.
        if (std::strchr("eEfFgG", type) == nullptr) {
            pyvm_raise_fmt(pyvm_exc.ValueError,
                           "unknown format code '%c' for object of type 'float'", type);
        }
        if (plain) {
            // The plain form of a float: its printed text, padded.
            PyVmObj t = printed(arg, PYVM_PRINT_STR);
            uint32_t len;
            const uint8_t* b = pyvm_str_get_data(t, &len);
            // The printed text already carries a minus sign but never a plus, so '+' is put in
            // front by hand for values from zero up: 1.5 becomes "+1.5" and is then padded as a
            // whole.
            if ((flags & PYVM_PF_SHOW_SIGN) != 0 && d >= 0) {
                PyVmVstr sv;
                pyvm_vstr_init(&sv, len + 1);
                pyvm_vstr_add_byte(&sv, '+');
                pyvm_vstr_add_strn(&sv, b, len);
                pyvm_print_strn(&print, reinterpret_cast<const char*>(pyvm_vstr_bytes(&sv)),
                                sv.length, flags, fill, width);
                return;
            }
            pyvm_print_strn(&print, reinterpret_cast<const char*>(b), len, flags, fill, width);
            return;
        }
        pyvm_print_float(&print, d, type, flags, fill, width, prec);
        return;
    }
    // Text has no sign to pad after. This also rejects '{:05}' applied to a string, because the
    // leading zero chose '=' above.
    if (align == '=') value_error("'=' alignment not allowed in string format specifier");
    if (type != 0 && type != 's') {
        pyvm_raise_fmt(pyvm_exc.ValueError, "unknown format code '%c' for object of type 'str'",
                       type);
    }
    // The value arrives unconverted when the field has a specification but no '!r' or '!s': '{:5}'
    // applied to a list stops here, while '{!s:5}' formats its text.
    if (!pyvm_is_str_or_bytes(arg)) {
        pyvm_raise_fmt(pyvm_exc.TypeError, "can't convert '%q' object to %q implicitly",
                       pyvm_type_name(arg), static_cast<uint32_t>(PYQ_str));
    }
    uint32_t len;
    const uint8_t* b = pyvm_str_get_data(arg, &len);
    // For strings the precision is a maximum length in bytes: '{:.2}' applied to 'abc' gives "ab".
    // It is cut before padding, so the width applies to the shortened text.
    if (prec >= 0 && static_cast<uint32_t>(prec) < len) len = static_cast<uint32_t>(prec);
    pyvm_print_strn(&print, reinterpret_cast<const char*>(b), len, flags, fill, width);
}

// Expands the range [str, top) into out. It serves both the whole template and a single
// specification, so it works from bounds and not from a terminator. counter is 0 at the start,
// positive once automatic fields have been used, and -1 after a numbered one.
void format_helper(PyVmVstr* out, const uint8_t* str, const uint8_t* top, int32_t* counter,
                   const FormatArgs& fa) {
    while (str < top) {
        // A closing brace met here belongs to no field, as fields consume their own, so it must be
        // doubled: '}}' writes one '}'.
        if (*str == '}') {
            ++str;
            if (str < top && *str == '}') {
                pyvm_vstr_add_byte(out, '}');
                ++str;
                continue;
            }
            value_error("single '}' encountered in format string");
        }
        if (*str != '{') {
            pyvm_vstr_add_byte(out, *str++);
            continue;
        }
        ++str;
        if (str < top && *str == '{') {
            pyvm_vstr_add_byte(out, '{');
            ++str;
            continue;
        }
        // Only the extent of the name is noted here. It is resolved after the rest of the field
        // has been checked, so a malformed field is reported before a missing argument.
        const uint8_t* name = str;
        while (str < top && *str != '!' && *str != ':' && *str != '}') ++str;
        const uint8_t* name_end = str;
        if (str >= top) value_error("unmatched '{' in format");
        char conversion = 0;
        if (*str == '!') {
            ++str;
            if (str >= top) value_error("end of format while looking for conversion specifier");
            conversion = static_cast<char>(*str++);
            if (conversion != 'r' && conversion != 's') {
                pyvm_raise_fmt(pyvm_exc.ValueError, "unknown conversion specifier %c", conversion);
            }
            if (str >= top) value_error("unmatched '{' in format");
        }
        const uint8_t* spec = nullptr;
        const uint8_t* spec_end = nullptr;
        if (*str == ':') {
            ++str;
            if (str < top && *str == '}') {
                // an empty format field
            } else {
                spec = str;
                // Depth starts at 1 for the field already open. In '{:>{}}' the inner '{' raises
                // it to 2, the first '}' lowers it to 1 and the second ends the specification at
                // 0. The span is kept raw and expanded by format_field.
                int depth = 1;
                while (str < top) {
                    if (*str == '{') ++depth;
                    if (*str == '}' && --depth == 0) break;
                    ++str;
                }
                if (str >= top) value_error("unmatched '{' in format");
                spec_end = str;
            }
        }
        if (str >= top) value_error("unmatched '{' in format");
        // Fails only after a conversion, as in '{!rx}'; without one the name scan has already
        // stopped at ':' or '}'.
        if (*str != '}') value_error("expected ':' after format specifier");
        ++str;
        PyVmObj arg;
        if (name < name_end && pyvm_char_is_digit(*name)) {
            // Numbered and automatic fields exclude each other over the whole template, nested
            // fields included. Thus '{}{0}' fails here with the counter at 1, and '{0}{}' fails in
            // the last branch with it at -1.
            if (*counter > 0) {
                value_error(
                    "can't switch from automatic field numbering to manual field specification");
            }
            uint32_t index = 0;
            while (name < name_end && pyvm_char_is_digit(*name))
                index = index * 10 + (*name++ - '0');
            if (index + 1 >= fa.n_args)
                pyvm_raise_msg(pyvm_exc.IndexError, "tuple index out of range");
            arg = fa.args[index + 1];
            *counter = -1;
        } else if (name < name_end) {
            // The keyword ends at '.' or '[', which leaves the remainder for the check after the
            // branches. Keyword fields do not touch the counter, so they mix with either numbering
            // style.
            const uint8_t* key_end = name;
            while (key_end < name_end && *key_end != '.' && *key_end != '[') ++key_end;
            // The name is interned so that the lookup can use an interned string object as its
            // key; the same object serves as the argument of the KeyError.
            uint32_t id = pyvm_istr_intern(static_cast<uint32_t>(key_end - name), name);
            PyVmMapElem* e = fa.kw == nullptr
                                 ? nullptr
                                 : pyvm_map_lookup(fa.kw, pyvm_istr_word(id), PYVM_MAP_LOOKUP);
            if (e == nullptr)
                pyvm_nlr_jump(pyvm_exception_new_arg(pyvm_exc.KeyError, pyvm_istr_word(id)));
            arg = e->value;
            name = key_end;
        } else {
            if (*counter < 0) {
                value_error(
                    "can't switch from manual field specification to automatic field numbering");
            }
            uint32_t index = static_cast<uint32_t>(*counter);
            if (index + 1 >= fa.n_args)
                pyvm_raise_msg(pyvm_exc.IndexError, "tuple index out of range");
            arg = fa.args[index + 1];
            // Moved on before format_field runs, so that a field nested in this one's
            // specification takes the following argument and not the same one.
            ++*counter;
        }
        // Anything after the number or keyword, such as '.x' in '{0.x}' or '[1]' in '{a[1]}', is
        // refused once the base argument has been found.
        if (name < name_end)
            pyvm_raise_msg(pyvm_exc.NotImplementedError, "attributes not supported yet");
        format_field(out, arg, spec, spec_end, conversion, counter, fa);
    }
}

// ---- % ---------------------------------------------------------------------------------

PyVmObj modulo_format(PyVmObj pattern, uint32_t n_args, const PyVmObj* args, PyVmObj dict) {
    // The pattern's type is kept for two uses: it sets the type of the result, and it lets '%s'
    // insert bytes into a bytes pattern in the raw form.
    bool is_bytes = pyvm_is_bytes(pattern);
    uint32_t plen;
    const uint8_t* p0 = pyvm_str_get_data(pattern, &plen);
    PyVmVstr out;
    pyvm_vstr_init(&out, 16);
    PyVmPrint print = pyvm_print_to_vstr(&out);
    // Counts consumed arguments. The check after the loop compares it with n_args, so a surplus
    // value is an error just as a missing one is.
    uint32_t used = 0;
    for (uint32_t i = 0; i < plen; ++i) {
        // The data pointer is taken afresh on each turn, and again after interning a key, so none
        // is carried across the printing and allocation done for a directive.
        const uint8_t* p = pyvm_str_get_data(pattern, &plen);
        if (p[i] != '%') {
            pyvm_vstr_add_byte(&out, p[i]);
            continue;
        }
        uint32_t start = i;
        if (++i >= plen) value_error("incomplete format");
        if (p[i] == '%') {
            pyvm_vstr_add_byte(&out, '%');
            continue;
        }
        PyVmObj value = PYVM_NULL;
        if (p[i] == '(') {
            if (dict == PYVM_NULL) pyvm_raise_msg(pyvm_exc.TypeError, "format requires a dict");
            uint32_t k = ++i;
            while (i < plen && p[i] != ')') ++i;
            if (i >= plen) value_error("incomplete format key");
            uint32_t id = pyvm_istr_intern(i - k, p + k);
            p = pyvm_str_get_data(pattern, &plen);
            value = pyvm_dict_lookup(dict, pyvm_istr_word(id));
            // The dict is passed as the single argument, so one keyed directive marks it as
            // consumed. Setting 1 rather than adding keeps '%(a)s %(b)s' at one used argument,
            // matching n_args.
            used = 1;
            ++i;
        }
        uint32_t flags = 0;
        char fill = ' ';
        bool alt = false;
        // Flags may come in any order and repeat. '#' is held apart in alt because it matters just
        // to the hexadecimal and octal conversions, which turn it into different printer flags.
        for (; i < plen; ++i) {
            if (p[i] == '-') {
                flags |= PYVM_PF_LEFT;
            } else if (p[i] == '+') {
                flags |= PYVM_PF_SHOW_SIGN;
            } else if (p[i] == ' ') {
                flags |= PYVM_PF_SPACE_SIGN;
            } else if (p[i] == '#') {
                alt = true;
            } else if (p[i] == '0') {
                fill = '0';
                flags |= PYVM_PF_PAD_AFTER_SIGN;
            } else {
                break;
            }
        }
        // A left-adjusted field is padded after the text, where zeros would change the number
        // ('%-05d' % 3 is "3    ", never "30000"): left-adjust overrides the zero fill.
        if ((flags & PYVM_PF_LEFT) != 0) {
            fill = ' ';
            flags &= ~PYVM_PF_PAD_AFTER_SIGN;
        }
        // Both '*' sizes and the value draw from the same sequence, in the order they are written:
        // '%*.*f' with (8, 2, 3.14159) takes width 8, precision 2 and then the number.
        auto next_arg = [&]() {
            if (used >= n_args)
                pyvm_raise_msg(pyvm_exc.TypeError, "not enough arguments for format string");
            return args[used++];
        };
        int width = 0, prec = -1;
        if (i < plen && p[i] == '*') {
            width = pyvm_get_int(next_arg());
            ++i;
        } else {
            while (i < plen && pyvm_char_is_digit(p[i])) width = width * 10 + (p[i++] - '0');
        }
        if (i < plen && p[i] == '.') {
            ++i;
            if (i >= plen) value_error("incomplete format");
            // A '.' with no digits after it means precision 0, not the default, so '%.f' prints no
            // decimals.
            prec = 0;
            if (p[i] == '*') {
                prec = pyvm_get_int(next_arg());
                ++i;
            } else {
                while (i < plen && pyvm_char_is_digit(p[i])) prec = prec * 10 + (p[i++] - '0');
            }
        }
        if (i >= plen) value_error("incomplete format");
        // Left until after width and precision, so a '*' gets its argument first. A keyed
        // directive already has its value and takes nothing here.
        if (value == PYVM_NULL) value = next_arg();
        char c = static_cast<char>(p[i]);
        switch (c) {
            case 'e':
            case 'E':
            case 'f':
            case 'F':
            case 'g':
            case 'G':
                pyvm_print_float(&print, pyvm_get_float(value), c, flags, fill, width, prec);
                break;
            case 'x':
            case 'X':
                if (alt) flags |= PYVM_PF_SHOW_PREFIX;
                pyvm_print_int_obj(&print, value, 16, c == 'x' ? 'a' : 'A', flags, fill, width,
                                   prec);
                break;
            case 'c': {
                char b;
                if (pyvm_is_str_or_bytes(value)) {
                    uint32_t l;
                    const uint8_t* d = pyvm_str_get_data(value, &l);
                    // The length is counted in bytes, so exactly one byte must be present; an int
                    // is instead taken as the byte value.
                    if (l != 1) pyvm_raise_msg(pyvm_exc.TypeError, "%%c requires int or char");
                    b = static_cast<char>(d[0]);
                } else {
                    if (!(value == pyvm_true || value == pyvm_false || pyvm_is_int(value))) {
                        pyvm_raise_msg(pyvm_exc.TypeError, "integer required");
                    }
                    b = static_cast<char>(pyvm_get_int(value));
                }
                pyvm_print_strn(&print, &b, 1, flags, ' ', width);
                break;
            }
            case 'd':
            case 'i':
            case 'u':
                // The integer printer expects an int object, so a float is converted first; other
                // types are passed on as they are.
                if (pyvm_is_float(value)) value = pyvm_int_from_float(pyvm_float_value(value));
                pyvm_print_int_obj(&print, value, 10, 'a', flags, fill, width, prec);
                break;
            case 'o':
                if (alt) flags |= PYVM_PF_SHOW_PREFIX | PYVM_PF_SHOW_OCTAL_LETTER;
                pyvm_print_int_obj(&print, value, 8, 'a', flags, fill, width, prec);
                break;
            case 'r':
            case 's': {
                uint32_t kind = c == 'r' ? PYVM_PRINT_REPR : PYVM_PRINT_STR;
                if (c == 's' && is_bytes && pyvm_is_bytes(value)) kind = PYVM_PRINT_RAW;
                PyVmObj t = printed(value, kind);
                uint32_t l;
                const uint8_t* d = pyvm_str_get_data(t, &l);
                // Precision shortens the text and width then pads it: '%5.2s' applied to 'hello'
                // gives three spaces and "he". The fill is a fixed space here, so a '0' flag puts
                // no zeros before text.
                if (prec >= 0 && static_cast<uint32_t>(prec) < l) l = static_cast<uint32_t>(prec);
                pyvm_print_strn(&print, reinterpret_cast<const char*>(d), l, flags, ' ', width);
                break;
            }
            default:
                pyvm_raise_fmt(pyvm_exc.ValueError,
                               "unsupported format character '%c' (0x%x) at index %d", c,
                               static_cast<uint32_t>(static_cast<uint8_t>(c)), i);
        }
        (void)start;
        (void)p0;
    }
    if (used != n_args) {
        pyvm_raise_msg(pyvm_exc.TypeError, "not all arguments converted during string formatting");
    }
    return pyvm_str_new_from_vstr(is_bytes ? pyvm_type_bytes : pyvm_type_str, &out);
}

// Makes a separate function for each method number. The table stores bare function pointers with
// no room for extra data, so the number has to be part of the function itself.
template <uint32_t M>
PyVmObj str_method(uint32_t n_args, const PyVmObj* args) {
    return pyvm_str_method(M, n_args, args);
}

// Erases the function's type for the table. The signature word registered beside it must describe
// the real parameters, because the pointer itself no longer does.
template <class F>
PyVmAnyFn any(F fn) {
    return reinterpret_cast<PyVmAnyFn>(fn);
}

}  // namespace

PyVmObj pyvm_str_format(uint32_t n_args, const PyVmObj* args, PyVmMap* kw) {
    uint32_t len;
    const uint8_t* text = pyvm_str_get_data(args[0], &len);
    // The template's bytes may move with a collection only if it is a heap str being resized,
    // which never happens to a str; the pointer stays valid.
    PyVmVstr out;
    pyvm_vstr_init(&out, 16);
    // Lives for one format call and is passed by address, which is how nested fields continue the
    // numbering.
    int32_t counter = 0;
    FormatArgs fa{n_args, args, kw};
    format_helper(&out, text, text + len, &counter, fa);
    return pyvm_str_new_from_vstr(pyvm_type_str, &out);
}

// A tuple is spread into separate arguments, so a tuple meant as one value must be wrapped in
// another. A dict is passed both as the single argument and as the key source, which lets '%s'
// print it whole and '%(k)s' look inside it.
PyVmObj pyvm_str_modulo_format(PyVmObj pattern, PyVmObj arg) {
    if (pyvm_is_tuple(arg)) {
        const PyVmTuple* t = pyvm_tuple_rec(arg);
        return modulo_format(pattern, t->len, t->items, PYVM_NULL);
    }
    if (pyvm_is_dict(arg)) return modulo_format(pattern, 1, &arg, arg);
    return modulo_format(pattern, 1, &arg, PYVM_NULL);
}

void pyvm_str_format_build() {
    // One row per method. min and max count self, so find's 2 to 4 means one required argument and
    // two optional ones. A null fn marks format, whose limits are not read.
    struct M {
        uint32_t name;
        uint32_t min, max;
        PyVmAnyFn fn;
    };
    const M table[] = {
        {PYQ_find, 2, 4, any(str_method<PYVM_STR_FIND>)},
        {PYQ_rfind, 2, 4, any(str_method<PYVM_STR_RFIND>)},
        {PYQ_index, 2, 4, any(str_method<PYVM_STR_INDEX>)},
        {PYQ_rindex, 2, 4, any(str_method<PYVM_STR_RINDEX>)},
        {PYQ_join, 2, 2, any(str_method<PYVM_STR_JOIN>)},
        {PYQ_split, 1, 3, any(str_method<PYVM_STR_SPLIT>)},
        {PYQ_rsplit, 1, 3, any(str_method<PYVM_STR_RSPLIT>)},
        {PYQ_startswith, 2, 3, any(str_method<PYVM_STR_STARTSWITH>)},
        {PYQ_endswith, 2, 3, any(str_method<PYVM_STR_ENDSWITH>)},
        {PYQ_strip, 1, 2, any(str_method<PYVM_STR_STRIP>)},
        {PYQ_lstrip, 1, 2, any(str_method<PYVM_STR_LSTRIP>)},
        {PYQ_rstrip, 1, 2, any(str_method<PYVM_STR_RSTRIP>)},
        {PYQ_format, 0, 0, nullptr},
        {PYQ_replace, 3, 4, any(str_method<PYVM_STR_REPLACE>)},
        {PYQ_count, 2, 4, any(str_method<PYVM_STR_COUNT>)},
        {PYQ_lower, 1, 1, any(str_method<PYVM_STR_LOWER>)},
        {PYQ_upper, 1, 1, any(str_method<PYVM_STR_UPPER>)},
        {PYQ_isspace, 1, 1, any(str_method<PYVM_STR_ISSPACE>)},
        {PYQ_isalpha, 1, 1, any(str_method<PYVM_STR_ISALPHA>)},
        {PYQ_isdigit, 1, 1, any(str_method<PYVM_STR_ISDIGIT>)},
        {PYQ_isupper, 1, 1, any(str_method<PYVM_STR_ISUPPER>)},
        {PYQ_islower, 1, 1, any(str_method<PYVM_STR_ISLOWER>)},
    };
    constexpr uint32_t n = sizeof(table) / sizeof(table[0]);
    PyVmMapElem elems[n];
    for (uint32_t i = 0; i < n; ++i) {
        // format is registered with its own entry because it takes keywords and has no upper
        // limit; the other rows get their limits from the table and no keyword map.
        PyVmObj fn =
            table[i].fn == nullptr
                ? pyvm_builtin_var_static(pyvm_sig(1, PYVM_SIG_NO_MAX, true), any(pyvm_str_format))
                : pyvm_builtin_var_static(pyvm_sig(table[i].min, table[i].max, false), table[i].fn);
        elems[i] = PyVmMapElem{pyvm_istr_word(table[i].name), fn};
    }
    PyVmObj locals = pyvm_static_locals(elems, n);
    // Both types point at the same table, so a method added or changed here affects str and bytes
    // together; the functions tell them apart by looking at self.
    for (PyVmObj t : {pyvm_type_str, pyvm_type_bytes}) {
        PyVmType* r = pyvm_ptr<PyVmType>(t);
        r->locals = locals;
    }
}
