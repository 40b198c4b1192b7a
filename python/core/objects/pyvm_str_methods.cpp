// The methods of str and bytes (the shared method table of both types, without format, which
// lives with the formatting engines).
#include <cstring>

#include "python/core/engine/pyvm_break.h"
#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/engine/pyvm_vstr.h"
#include "python/core/objects/pyvm_exception.h"
#include "python/core/objects/pyvm_list.h"
#include "python/core/objects/pyvm_str.h"
#include "python/core/objects/pyvm_tuple.h"
#include "python/core/objects/pyvm_types.h"

namespace {

// Implements the string methods for str and bytes on raw bytes, with one body for both types.
// pyvm_str_method_of_name turns a name into a method number, and pyvm_str_method dispatches on
// such a number to the worker functions. Workers read self from args[0], give text results self's
// type and return self where nothing changed. Data pointers are commonly fetched again after an
// allocation, and join and replace measure the result before they fill it.
constexpr uint8_t WHITESPACE[] = " \t\n\r\v\f";

// A borrowed view of a string's data. It owns nothing and does not keep the string alive, so the
// object it came from must stay reachable while the view is used.
struct Bytes {
    const uint8_t* data;
    uint32_t len;
};

// Interned strings are recognised first and reported as str, so an interned and a heap str compare
// as the same type and results built from either come out as str.
PyVmObj type_of_string(PyVmObj s) {
    return pyvm_is_istr(s) ? pyvm_type_str : pyvm_type_of(s);
}

Bytes bytes_of(PyVmObj s) {
    Bytes b;
    b.data = pyvm_str_get_data(s, &b.len);
    return b;
}

// An argument that must have exactly the string's type.
Bytes same_type_arg(PyVmObj self, PyVmObj arg) {
    // Both sides must be of one type: searching a bytes object for a str is refused, even if the
    // bytes would match.
    if (!pyvm_is_str_or_bytes(arg) || type_of_string(arg) != type_of_string(self)) {
        pyvm_str_bad_conversion(arg);
    }
    return bytes_of(arg);
}

// A start or end index argument: None keeps the default.
uint32_t index_arg(PyVmObj self, PyVmObj arg, uint32_t len, uint32_t dflt) {
    if (arg == pyvm_none) return dflt;
    int32_t v;
    if (!pyvm_get_int_maybe(arg, &v)) {
        pyvm_raise_fmt(pyvm_exc.TypeError, "%q indices must be integers, not %s",
                       pyvm_type_rec(type_of_string(self))->name, pyvm_type_name_str(arg));
    }
    // Widened to 64 bits so that adding the unsigned length stays a signed sum. With length 5, -2
    // becomes 3, -9 is held at 0 and 12 at 5, so callers get an index within 0 to len.
    int64_t at = v;
    if (at < 0) {
        at += len;
        if (at < 0) at = 0;
    }
    if (at > len) at = len;
    return static_cast<uint32_t>(at);
}

// Serves find, rfind, index and rindex: direction 1 looks for the first match and -1 for the last,
// and raise chooses between an exception and -1. The answer counts from the start of the string,
// not from the start index.
PyVmObj finder(uint32_t n_args, const PyVmObj* args, int direction, bool raise) {
    PyVmObj self = args[0];
    Bytes sub = same_type_arg(self, args[1]);
    Bytes s = bytes_of(self);
    uint32_t start = n_args > 2 ? index_arg(self, args[2], s.len, 0) : 0;
    uint32_t end = n_args > 3 ? index_arg(self, args[3], s.len, s.len) : s.len;
    const uint8_t* at = nullptr;
    // A start beyond the end counts as not found, even for an empty substring; testing it first
    // keeps end - start from wrapping around.
    if (end >= start)
        at = pyvm_find_subbytes(s.data + start, end - start, sub.data, sub.len, direction);
    if (at == nullptr) {
        if (raise) pyvm_raise_msg(pyvm_exc.ValueError, "substring not found");
        return pyvm_small(-1);
    }
    return pyvm_small(static_cast<int32_t>(at - s.data));
}

PyVmObj count(uint32_t n_args, const PyVmObj* args) {
    PyVmObj self = args[0];
    Bytes sub = same_type_arg(self, args[1]);
    Bytes s = bytes_of(self);
    uint32_t start = n_args > 2 ? index_arg(self, args[2], s.len, 0) : 0;
    uint32_t end = n_args > 3 ? index_arg(self, args[3], s.len, s.len) : s.len;
    // An empty substring matches before each byte and once at the end, so 'abc' gives 4; a start
    // beyond the end gives 0. Handling it here also keeps the loop below from standing still on a
    // step of zero.
    if (sub.len == 0) return pyvm_small(end >= start ? static_cast<int32_t>(end - start + 1) : 0);
    int32_t n = 0;
    for (uint32_t at = start; at + sub.len <= end;) {
        if (std::memcmp(s.data + at, sub.data, sub.len) == 0) {
            ++n;
            // Skips the whole match, so occurrences do not overlap: 'aaa' contains 'aa' once.
            at += sub.len;
        } else {
            ++at;
        }
    }
    return pyvm_small(n);
}

// Copies b to out and answers the end; short runs (the usual separator or item) without a
// library call.
uint8_t* copy_bytes(uint8_t* out, Bytes b) {
    if (b.len <= 8) {
        for (uint32_t k = 0; k < b.len; ++k) out[k] = b.data[k];
    } else {
        std::memcpy(out, b.data, b.len);
    }
    return out + b.len;
}

// Works in two passes, one to check the types and add up the length, one to copy into a buffer of
// exactly that size. Both walk the same items, so other iterables are first gathered into a list,
// since an iterator yields its items once.
PyVmObj join(PyVmObj self, PyVmObj arg) {
    PyVmObj type = type_of_string(self);
    uint32_t n;
    PyVmObj* items;
    if (!pyvm_get_array(arg, &n, &items)) {
        PyVmObj list = pyvm_list_new(4);
        PyVmObj iter = pyvm_getiter(arg, PYVM_NULL);
        for (PyVmObj item; (item = pyvm_iternext(iter)) != PYVM_NULL;) pyvm_list_append(list, item);
        arg = list;
        pyvm_get_array(arg, &n, &items);
    }
    // An item repeated next to itself (as in [s] * n) is looked at once.
    uint64_t total = 0;
    Bytes sep = bytes_of(self);
    PyVmObj last = PYVM_NULL;
    Bytes b{};
    for (uint32_t i = 0; i < n; ++i) {
        // Compares object identity, not content. A repeated item keeps the b of the previous round
        // and needs neither a new type check nor a new data lookup.
        if (items[i] != last) {
            if (!pyvm_is_str_or_bytes(items[i]) || type_of_string(items[i]) != type) {
                pyvm_raise_msg(
                    pyvm_exc.TypeError,
                    "join expects a list of str/bytes objects consistent with self object");
            }
            last = items[i];
            b = bytes_of(last);
        }
        // A separator is counted for all items but the first: joining 'ab', 'c' and 'd' with ','
        // needs 2 + 2 + 2 = 6 bytes.
        total += b.len + (i > 0 ? sep.len : 0);
    }
    // The sum is kept in 64 bits so that it cannot wrap before this test; past it, the narrowing
    // cast is exact.
    if (total >= 0xFFFFFFFFu) pyvm_raise_msg(pyvm_exc.ValueError, nullptr);
    PyVmVstr v;
    pyvm_vstr_init_len(&v, static_cast<uint32_t>(total));
    // The item array and the separator are fetched again after the buffer has been allocated, and
    // last is cleared so that the first item's data is looked up anew as well.
    pyvm_get_array(arg, &n, &items);
    uint8_t* out = pyvm_vstr_bytes(&v);
    sep = bytes_of(self);
    last = PYVM_NULL;
    for (uint32_t i = 0; i < n; ++i) {
        if (i > 0) out = copy_bytes(out, sep);
        if (items[i] != last) {
            last = items[i];
            b = bytes_of(last);
        }
        out = copy_bytes(out, b);
    }
    return pyvm_str_new_from_vstr(type, &v);
}

// Copies the range [from, to) of self into a new object. Taking offsets rather than pointers lets
// callers hold positions across allocations; from must not exceed to.
PyVmObj piece(PyVmObj type, PyVmObj self, uint32_t from, uint32_t to) {
    Bytes s = bytes_of(self);
    return pyvm_str_new_of_type(type, s.data + from, to - from);
}

PyVmObj split(uint32_t n_args, const PyVmObj* args) {
    PyVmObj self = args[0];
    PyVmObj type = type_of_string(self);
    // A negative limit means no limit: the loops count down only positive values, so -1 never
    // reaches the 0 that stops them.
    int32_t maxsplit = n_args > 2 ? pyvm_get_int(args[2]) : -1;
    PyVmObj result = pyvm_list_new(4);
    uint32_t len = bytes_of(self).len;
    // Whitespace mode treats a run as one separator and yields no empty pieces, so ' a  b ' gives
    // 'a' and 'b'. Leading space is skipped before the loop, and the skip after each piece leaves
    // at on the next word or at the end.
    if (n_args < 2 || args[1] == pyvm_none) {
        uint32_t at = 0;
        while (at < len && pyvm_char_is_space(bytes_of(self).data[at])) ++at;
        while (at < len && maxsplit != 0) {
            uint32_t start = at;
            while (at < len && !pyvm_char_is_space(bytes_of(self).data[at])) ++at;
            pyvm_list_append(result, piece(type, self, start, at));
            if (at >= len) break;
            while (at < len && pyvm_char_is_space(bytes_of(self).data[at])) ++at;
            if (maxsplit > 0) --maxsplit;
        }
        // With the limit used up, the rest is added as one piece, inner and trailing space
        // included: ' a b c' with limit 1 gives 'a' and 'b c'.
        if (at < len && maxsplit == 0) pyvm_list_append(result, piece(type, self, at, len));
        return result;
    }
    Bytes sep = same_type_arg(self, args[1]);
    // An empty separator would match at the same place again and never advance.
    if (sep.len == 0) pyvm_raise_msg(pyvm_exc.ValueError, "empty separator");
    uint32_t at = 0;
    for (;;) {
        Bytes s = bytes_of(self);
        sep = bytes_of(args[1]);
        const uint8_t* match =
            maxsplit == 0 ? nullptr
                          : pyvm_find_subbytes(s.data + at, len - at, sep.data, sep.len, 1);
        // Without a match the piece runs to the end and closes the list, so there is one piece
        // more than there are splits: 'a,,b' gives 'a', '' and 'b', and an empty string gives one
        // empty piece.
        uint32_t end = match == nullptr ? len : static_cast<uint32_t>(match - s.data);
        pyvm_list_append(result, piece(type, self, at, end));
        if (match == nullptr) break;
        at = end + sep.len;
        if (maxsplit > 0) --maxsplit;
    }
    return result;
}

PyVmObj rsplit(uint32_t n_args, const PyVmObj* args) {
    // Without a limit the cuts are the same as from the left, so split does the work; the
    // direction matters once the number of splits is bounded.
    if (n_args < 3) return split(n_args, args);
    int32_t maxsplit = pyvm_get_int(args[2]);
    if (maxsplit < 0) return split(n_args, args);
    PyVmObj self = args[0];
    PyVmObj type = type_of_string(self);
    PyVmObj result = pyvm_list_new(static_cast<uint32_t>(maxsplit) + 1);
    uint32_t slots = static_cast<uint32_t>(maxsplit) + 1;
    // Pieces are found from the right but must be listed from the left, so the list gets its full
    // length first, with None as placeholder, and is then filled from the last slot down.
    for (uint32_t i = 0; i < slots; ++i) pyvm_list_append(result, pyvm_none);
    if (args[1] == pyvm_none) pyvm_raise_msg(pyvm_exc.NotImplementedError, "rsplit(None,n)");
    uint32_t seplen;
    pyvm_str_get_data(args[1], &seplen);
    if (seplen == 0) pyvm_raise_msg(pyvm_exc.ValueError, "empty separator");
    uint32_t end = bytes_of(self).len;
    uint32_t slot = slots - 1;
    int32_t splits = maxsplit;
    for (;;) {
        Bytes s = bytes_of(self);
        Bytes sep = bytes_of(args[1]);
        const uint8_t* match =
            splits > 0 ? pyvm_find_subbytes(s.data, end, sep.data, sep.len, -1) : nullptr;
        if (match == nullptr) {
            pyvm_list_items(result)[slot] = piece(type, self, 0, end);
            break;
        }
        auto at = static_cast<uint32_t>(match - s.data);
        pyvm_list_items(result)[slot] = piece(type, self, at + sep.len, end);
        // The next search covers just the text left of this match: 'a,b,c' with limit 1 stores
        // 'c', sets end to 3 and then stores 'a,b' as the remainder.
        end = at;
        --splits;
        if (slot == 0) break;
        --slot;
    }
    // Fewer matches than the limit leave unused slots in front. For 'a,b' with limit 4 there are 5
    // slots, 'b' goes to slot 4 and 'a' to slot 3, so 2 pieces move to the front. The ranges may
    // overlap, hence memmove; the vacated slots are cleared before the length shrinks to 2.
    if (slot != 0) {
        uint32_t filled = slots - slot;
        PyVmObj* items = pyvm_list_items(result);
        std::memmove(items, items + slot, 4 * filled);
        for (uint32_t i = filled; i < slots; ++i) items[i] = PYVM_NULL;
        pyvm_list_rec(result)->len = filled;
    }
    return result;
}

PyVmObj startswith(uint32_t n_args, const PyVmObj* args) {
    PyVmObj self = args[0];
    uint32_t plen;
    pyvm_str_get_data(args[1], &plen);
    Bytes s = bytes_of(self);
    uint32_t start = n_args > 2 ? index_arg(self, args[2], s.len, 0) : 0;
    // index_arg holds start within the length, so the subtraction cannot wrap. An empty prefix
    // passes at any such position.
    if (plen > s.len - start) return pyvm_false;
    const uint8_t* prefix = pyvm_str_get_data(args[1], &plen);
    return pyvm_bool(std::memcmp(s.data + start, prefix, plen) == 0);
}

PyVmObj endswith(uint32_t n_args, const PyVmObj* args) {
    if (n_args > 2) pyvm_raise_msg(pyvm_exc.NotImplementedError, "start/end indices");
    uint32_t slen;
    const uint8_t* suffix = pyvm_str_get_data(args[1], &slen);
    Bytes s = bytes_of(args[0]);
    // Has to come before the comparison, which would otherwise start ahead of the string's first
    // byte.
    if (slen > s.len) return pyvm_false;
    return pyvm_bool(std::memcmp(s.data + s.len - slen, suffix, slen) == 0);
}

// which: bit 0 front, bit 1 back.
PyVmObj strip(uint32_t n_args, const PyVmObj* args, uint32_t which) {
    PyVmObj self = args[0];
    PyVmObj type = type_of_string(self);
    // The length 6 leaves out the literal's terminating zero, which would otherwise be stripped as
    // if it were whitespace.
    Bytes set{WHITESPACE, 6};
    if (n_args > 1) set = same_type_arg(self, args[1]);
    Bytes s = bytes_of(self);
    if (n_args > 1) set = bytes_of(args[1]);
    auto in_set = [&](uint8_t b) {
        return std::memchr(set.data, b, set.len) != nullptr && set.len != 0;
    };
    PyVmPollCounter poll{0x7FFFFFFF, 50000};
    uint32_t first = 0, last = s.len;  // kept range [first, last)
    if ((which & 1) != 0) {
        while (first < s.len && (poll.step(), in_set(s.data[first]))) ++first;
        // If everything was stripped, the shared empty object of the right type is returned
        // without allocating; a self that was empty already is returned as it is.
        if (first == s.len)
            return s.len == 0
                       ? self
                       : (type == pyvm_type_bytes ? pyvm_empty_bytes : pyvm_istr_word(PYQ_EMPTY));
    }
    if ((which & 2) != 0) {
        while (last > first && (poll.step(), in_set(s.data[last - 1]))) --last;
        if (last == first)
            return type == pyvm_type_bytes ? pyvm_empty_bytes : pyvm_istr_word(PYQ_EMPTY);
    }
    // Strings are immutable, so an unchanged one can be returned itself. Otherwise '  hi ' ends
    // with first 2 and last 4 and copies two bytes.
    if (first == 0 && last == s.len) return self;
    return pyvm_str_new_of_type(type, s.data + first, last - first);
}

PyVmObj replace(uint32_t n_args, const PyVmObj* args) {
    PyVmObj self = args[0];
    PyVmObj type = type_of_string(self);
    int32_t limit = -1;
    if (n_args > 3) {
        limit = pyvm_get_int(args[3]);
        // A limit of 0 returns before the other arguments are looked at, so their types are not
        // checked in that case.
        if (limit == 0) return self;
    }
    Bytes old = same_type_arg(self, args[1]);
    Bytes rep = same_type_arg(self, args[2]);
    Bytes s = bytes_of(self);
    if (old.len > s.len) return self;
    pyvm_break_poll();
    auto limit_left = [&](uint32_t made) {
        return limit < 0 || made < static_cast<uint32_t>(limit);
    };
    PyVmVstr v{};
    uint8_t* out = nullptr;
    uint64_t total = 0;
    uint32_t replaced = 0;
    // The same scan runs twice: pass 0 adds up the length and pass 1 writes. Both must make
    // identical decisions, because the buffer is sized from the first; emit is the one place where
    // they differ.
    for (int pass = 0; pass < 2; ++pass) {
        s = bytes_of(self);
        old = bytes_of(args[1]);
        rep = bytes_of(args[2]);
        auto emit = [&](const uint8_t* data, uint32_t n) {
            if (pass == 1) {
                std::memcpy(out, data, n);
                out += n;
            } else {
                total += n;
            }
        };
        uint32_t made = 0, at = 0;
        // An empty old also matches before the first byte, which the loop cannot produce as it
        // steps forward a byte each time. 'ab' with '-' gives '-a-b-': one insertion here and two
        // in the loop. This one counts towards the limit, so limit 1 gives '-ab'.
        if (old.len == 0) {
            emit(rep.data, rep.len);
            made = 1;
        }
        while (limit_left(made) && at < s.len) {
            const uint8_t* m = pyvm_find_subbytes(s.data + at, s.len - at, old.data, old.len, 1);
            if (m == nullptr) break;
            if (old.len == 0) ++m;  // an empty match is taken one byte later
            if (m > s.data + s.len) break;
            emit(s.data + at, static_cast<uint32_t>(m - (s.data + at)));
            emit(rep.data, rep.len);
            at = static_cast<uint32_t>(m - s.data) + old.len;
            ++made;
        }
        // Copies what follows the last replacement, whether the loop ended for lack of matches or
        // because the limit was reached.
        emit(s.data + at, s.len - at);
        if (pass == 0) {
            // With no replacement made, self is returned before a buffer is allocated.
            if (made == 0) return self;
            if (total >= 0xFFFFFFFFu) pyvm_raise_msg(pyvm_exc.ValueError, nullptr);
            replaced = made;
            pyvm_vstr_init_len(&v, static_cast<uint32_t>(total));
            out = pyvm_vstr_bytes(&v);
        }
    }
    (void)replaced;
    return pyvm_str_new_from_vstr(type, &v);
}

PyVmObj map_case(PyVmObj self, bool upper) {
    Bytes s = bytes_of(self);
    PyVmVstr v;
    pyvm_vstr_init_len(&v, s.len);
    // Taken again because the buffer allocation lies between this and the first fetch, which was
    // needed for the length. Case is mapped byte for byte, so the length stays the same.
    s = bytes_of(self);
    uint8_t* out = pyvm_vstr_bytes(&v);
    for (uint32_t i = 0; i < s.len; ++i) {
        out[i] = static_cast<uint8_t>(upper ? pyvm_char_toupper(s.data[i])
                                            : pyvm_char_tolower(s.data[i]));
    }
    return pyvm_str_new_from_vstr(type_of_string(self), &v);
}

PyVmObj class_test(PyVmObj self, uint8_t flag) {
    Bytes s = bytes_of(self);
    // An empty string fails the test, though the loop alone would let it pass.
    if (s.len == 0) return pyvm_false;
    for (uint32_t i = 0; i < s.len; ++i) {
        if (!pyvm_char_has(s.data[i], flag)) return pyvm_false;
    }
    return pyvm_true;
}

// Bytes that are not letters are ignored, but at least one letter is required: 'A1' counts as
// upper case, while '12' and the empty string do not.
PyVmObj cased_test(PyVmObj self, bool upper) {
    Bytes s = bytes_of(self);
    bool letter = false;
    for (uint32_t i = 0; i < s.len; ++i) {
        if (!pyvm_char_is_alpha(s.data[i])) continue;
        letter = true;
        if (upper ? !pyvm_char_is_upper(s.data[i]) : !pyvm_char_is_lower(s.data[i]))
            return pyvm_false;
    }
    return pyvm_bool(letter);
}

// The position in this table is the method number, so the order has to agree with the PYVM_STR_
// constants; a swapped pair would send one name to another's code. format is absent because it has
// no number here.
constexpr uint32_t METHOD_NAMES[PYVM_STR_METHOD_COUNT] = {
    PYQ_find,       PYQ_rfind,    PYQ_index,   PYQ_rindex,  PYQ_join,    PYQ_split,   PYQ_rsplit,
    PYQ_startswith, PYQ_endswith, PYQ_strip,   PYQ_lstrip,  PYQ_rstrip,  PYQ_replace, PYQ_count,
    PYQ_lower,      PYQ_upper,    PYQ_isspace, PYQ_isalpha, PYQ_isdigit, PYQ_isupper, PYQ_islower};

}  // namespace

// Answers PYVM_STR_METHOD_COUNT for an unknown name, so callers must compare against it before
// using the result as a method number.
uint32_t pyvm_str_method_of_name(uint32_t name) {
    for (uint32_t m = 0; m < PYVM_STR_METHOD_COUNT; ++m) {
        if (METHOD_NAMES[m] == name) return m;
    }
    return PYVM_STR_METHOD_COUNT;
}

// n_args counts self. Required arguments such as args[1] of join are read without a check here, so
// callers must already have enforced the limits, as the table in pyvm_str_format_build states them
// for calls through the type.
PyVmObj pyvm_str_method(uint32_t method, uint32_t n_args, const PyVmObj* args) {
    PyVmObj self = args[0];
    switch (method) {
        case PYVM_STR_FIND:
            return finder(n_args, args, 1, false);
        case PYVM_STR_RFIND:
            return finder(n_args, args, -1, false);
        case PYVM_STR_INDEX:
            return finder(n_args, args, 1, true);
        case PYVM_STR_RINDEX:
            return finder(n_args, args, -1, true);
        case PYVM_STR_JOIN:
            return join(self, args[1]);
        case PYVM_STR_SPLIT:
            return split(n_args, args);
        case PYVM_STR_RSPLIT:
            return rsplit(n_args, args);
        case PYVM_STR_STARTSWITH:
            return startswith(n_args, args);
        case PYVM_STR_ENDSWITH:
            return endswith(n_args, args);
        case PYVM_STR_STRIP:
            // 3 sets both side bits, 1 the front alone and 2 the back alone.
            return strip(n_args, args, 3);
        case PYVM_STR_LSTRIP:
            return strip(n_args, args, 1);
        case PYVM_STR_RSTRIP:
            return strip(n_args, args, 2);
        case PYVM_STR_REPLACE:
            return replace(n_args, args);
        case PYVM_STR_COUNT:
            return count(n_args, args);
        case PYVM_STR_LOWER:
            return map_case(self, false);
        case PYVM_STR_UPPER:
            return map_case(self, true);
        case PYVM_STR_ISSPACE:
            return class_test(self, PYVM_CHAR_SPACE);
        case PYVM_STR_ISALPHA:
            return class_test(self, PYVM_CHAR_ALPHA);
        case PYVM_STR_ISDIGIT:
            return class_test(self, PYVM_CHAR_DIGIT);
        case PYVM_STR_ISUPPER:
            return cased_test(self, true);
        case PYVM_STR_ISLOWER:
            return cased_test(self, false);
        default:
            pyvm_raise_assertion();
    }
}
