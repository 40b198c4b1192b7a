// Runtime operations: object words, unary and binary operations with their promotions, calls,
// attributes, iteration, unpacking, imports and the raise helpers.
#include "pycore_driver.h"
#include "python/core/engine/pyvm_call.h"
#include "python/core/objects/pyvm_dict.h"

namespace {

using pytest::Interp;
using pytest::small;
using pytest::str;

class Runtime : public Interp {};

PyVmObj bin(uint32_t op, PyVmObj a, PyVmObj b) {
    return pyvm_binary_op(op, a, b);
}
PyVmObj big(int64_t v) {
    return pyvm_int_from_ll(v);
}

TEST_F(Runtime, ObjectWords) {
    // A small int is held as twice its value plus one: 1073741823 * 2 + 1 = 0x7FFFFFFF. That
    // leaves 31 bits for the value, hence the range -2^30 to 2^30 - 1 probed by the next checks.
    EXPECT_EQ(pyvm_small(1073741823), 0x7FFFFFFFu);
    EXPECT_TRUE(pyvm_small_fits(-1073741824));
    EXPECT_FALSE(pyvm_small_fits(1073741824));
    EXPECT_EQ(pyvm_small_value(pyvm_small(-1073741824)), -1073741824);
    EXPECT_EQ(pyvm_istr_id(pyvm_istr_word(PYQ___name__)), PYQ___name__);
    EXPECT_EQ(pyvm_type_of(pyvm_type_type), pyvm_type_type);  // type(type) is type
    EXPECT_EQ(pyvm_type_rec(pyvm_type_ellipsis)->name, PYQ_EMPTY);
    EXPECT_EQ(pyvm_type_of(small(3)), pyvm_type_int);
    // The word of an interned string carries an id, yet its type must still come out as str.
    EXPECT_EQ(pyvm_type_of(pyvm_istr_word(PYQ_keys)), pyvm_type_str);
    EXPECT_EQ(pytest::text(pyvm_type_int), "<class 'int'>");
}

TEST_F(Runtime, SmallIntArithmeticAndPromotions) {
    struct Case {
        uint32_t op;
        int32_t a, b;
        const char* result;
        bool big;  // the result is a big int object
    };
    // Many rows sit on the edges of the small range. 2^30 is the first value that needs an int
    // object, whereas -2^30 is still small, so `1 << 30` and `-1 << 30` differ in the last column.
    // Division rows with mixed signs pin rounding toward negative infinity, and a negative
    // exponent turns the result into a float.
    const Case cases[] = {
        {PYVM_BINARY_FLOOR_DIVIDE, 7, -2, "-4", false},
        {PYVM_BINARY_MODULO, 7, -2, "-1", false},
        {PYVM_BINARY_FLOOR_DIVIDE, -7, 2, "-4", false},
        {PYVM_BINARY_MODULO, -7, 2, "1", false},
        {PYVM_BINARY_DIVMOD, 7, -2, "(-4, -1)", false},
        {PYVM_BINARY_POWER, 2, 30, "1073741824", true},
        {PYVM_BINARY_POWER, -2, 30, "1073741824", true},
        {PYVM_BINARY_POWER, -2, 29, "-536870912", false},
        {PYVM_BINARY_POWER, 2, -1, "0.5", false},
        {PYVM_BINARY_LSHIFT, 1, 30, "1073741824", true},
        {PYVM_BINARY_LSHIFT, -1, 30, "-1073741824", false},
        {PYVM_BINARY_LSHIFT, 3, 40, "3298534883328", true},
        // Inside the bounds of the quick shift, yet outside the small range.
        {PYVM_BINARY_LSHIFT, -1, 31, "-2147483648", true},
        {PYVM_BINARY_LSHIFT, -3, 29, "-1610612736", true},
        {PYVM_BINARY_LSHIFT, -2, 29, "-1073741824", false},
        {PYVM_BINARY_RSHIFT, -1, 100, "-1", false},
        {PYVM_BINARY_ADD, 1073741823, 1, "1073741824", true},
        {PYVM_BINARY_SUBTRACT, -1073741824, 1, "-1073741825", true},
        {PYVM_BINARY_MULTIPLY, 32768, 32768, "1073741824", true},
        {PYVM_BINARY_MULTIPLY, 32768, 32767, "1073709056", false},
        {PYVM_BINARY_INPLACE_ADD, 2, 3, "5", false},
        {PYVM_BINARY_TRUE_DIVIDE, 1, 4, "0.25", false},
        {PYVM_BINARY_LESS, 1, 2, "True", false},
        {PYVM_BINARY_AND, -8, 13, "8", false},
        {PYVM_BINARY_XOR, 5, 3, "6", false},
    };
    for (const Case& c : cases) {
        // `r` is assigned inside the evaluated lambda, so the same result can be checked twice:
        // first its text, then its representation. The text alone could not tell a small int from
        // an int object of equal value.
        PyVmObj r = PYVM_NULL;
        EXPECT_EQ(eval([&] { return r = bin(c.op, small(c.a), small(c.b)); }), c.result)
            << c.a << " op " << c.op << " " << c.b;
        // True only for an int that is not a small word. Floats, tuples and the comparison result
        // in the table therefore count as not big.
        EXPECT_EQ(!pyvm_is_small(r) && pyvm_is_int(r), c.big)
            << c.a << " op " << c.op << " " << c.b;
    }
}

TEST_F(Runtime, UnaryOperations) {
    PyVmObj r = PYVM_NULL;
    // The lowest small int has no small counterpart: its negation is 2^30, one past the upper
    // limit, so the result must become an int object.
    EXPECT_EQ(eval([&] { return r = pyvm_unary_op(PYVM_UNARY_NEGATIVE, small(-1073741824)); }),
              "1073741824");
    EXPECT_FALSE(pyvm_is_small(r));
    EXPECT_EQ(eval([] { return pyvm_unary_op(PYVM_UNARY_INVERT, small(5)); }), "-6");
    EXPECT_EQ(eval([] { return pyvm_unary_op(PYVM_UNARY_ABS, small(-5)); }), "5");
    EXPECT_EQ(eval([] { return pyvm_unary_op(PYVM_UNARY_NOT, small(0)); }), "True");
    EXPECT_EQ(eval([] { return pyvm_unary_op(PYVM_UNARY_HASH, pyvm_istr_word(PYQ_EMPTY)); }),
              "5381");
    // The expected message has nothing between "for" and the colon for negation, while the hash
    // case below names `__hash__`. Both texts are compared in full, so a change to either wording
    // shows up here.
    EXPECT_EQ(eval([] { return pyvm_unary_op(PYVM_UNARY_NEGATIVE, str("x")); }),
              "raised TypeError: unsupported type for : 'str'");
    EXPECT_EQ(eval([] { return pyvm_unary_op(PYVM_UNARY_HASH, pyvm_list_new(1)); }),
              "raised TypeError: unsupported type for __hash__: 'list'");
}

TEST_F(Runtime, ErrorsOfBinaryOperations) {
    // Operands are given as functions, so building the table creates no objects. The two mixed
    // additions show that the left operand decides the error: int + str names both types, while
    // str + int complains about the conversion to str.
    const pytest::BinaryCase cases[] = {
        {PYVM_BINARY_LSHIFT, [] { return small(1); }, [] { return small(-1); },
         "raised ValueError: negative shift count"},
        {PYVM_BINARY_RSHIFT, [] { return small(1); }, [] { return small(-1); },
         "raised ValueError: negative shift count"},
        {PYVM_BINARY_FLOOR_DIVIDE, [] { return small(1); }, [] { return small(0); },
         "raised ZeroDivisionError: division by zero"},
        {PYVM_BINARY_MODULO, [] { return small(1); }, [] { return small(0); },
         "raised ZeroDivisionError: division by zero"},
        {PYVM_BINARY_ADD, [] { return small(1); }, [] { return str("a"); },
         "raised TypeError: unsupported types for __add__: 'int', 'str'"},
        {PYVM_BINARY_ADD, [] { return str("a"); }, [] { return small(1); },
         "raised TypeError: can't convert 'int' object to str implicitly"},
        {PYVM_BINARY_SUBTRACT, [] { return pyvm_none; }, [] { return small(1); },
         "raised TypeError: unsupported types for __sub__: 'NoneType', 'int'"},
        {PYVM_BINARY_LSHIFT, [] { return big(1); }, [] { return small(-1); },
         "raised ValueError: negative shift count"},
        {PYVM_BINARY_IS, [] { return pyvm_none; }, [] { return pyvm_none; }, "True"},
    };
    check_binary(cases);
}

TEST_F(Runtime, ContainsFallsBackToIteration) {
    EXPECT_EQ(eval([] {
                  PyVmObj items[] = {small(1), str("x")};
                  return bin(PYVM_BINARY_IN, str("x"), pyvm_tuple_new(2, items));
              }),
              "True");
    EXPECT_EQ(eval([] { return bin(PYVM_BINARY_IN, small(3), pyvm_empty_tuple); }), "False");
    // For a str on the right, the test is a substring search and not a comparison with each item.
    EXPECT_EQ(eval([] { return bin(PYVM_BINARY_IN, str("b"), str("abc")); }), "True");
    // A break during a long scan.
    PyVmObj raised = pyvm_nlr_run([] {
        // The tuple is created without initial items and filled at once, before anything reads it.
        // None of the 5000 zeros equals 1, so the scan cannot end early on a match and has to
        // notice the pending break itself.
        PyVmObj t = pyvm_tuple_new(5000, nullptr);
        for (uint32_t i = 0; i < 5000; ++i) pyvm_tuple_rec(t)->items[i] = small(0);
        busy_arm_break();
        break_requested = 1;
        bin(PYVM_BINARY_IN, small(1), t);
    });
    // The raise leaves the lambda early, so the flags are reset out here. Left set, they could
    // interrupt whichever test runs next in this process.
    break_requested = 0;
    break_check_enabled = 0;
    EXPECT_EQ(pytest::exc_text(raised), "KeyboardInterrupt: ");
}

TEST_F(Runtime, ExceptionMatching) {
    // The left side may be an instance, as here, or an exception type, as in the cases below. A
    // match on a base class counts: KeyError derives from LookupError.
    EXPECT_EQ(eval([] {
                  return bin(PYVM_BINARY_EXCEPTION_MATCH,
                             pyvm_exception_new(pyvm_exc.KeyError, 0, 0, nullptr),
                             pyvm_exc.LookupError);
              }),
              "True");
    // KeyboardInterrupt and SystemExit derive from BaseException directly, so a handler for
    // Exception must not catch them.
    EXPECT_EQ(eval([] {
                  return bin(PYVM_BINARY_EXCEPTION_MATCH, pyvm_exc.KeyboardInterrupt,
                             pyvm_exc.Exception);
              }),
              "False");
    EXPECT_EQ(eval([] {
                  return bin(PYVM_BINARY_EXCEPTION_MATCH, pyvm_exc.SystemExit, pyvm_exc.Exception);
              }),
              "False");
    // A tuple matches when one of its entries does, here the second. An empty tuple therefore
    // matches nothing, and an entry that is not a type raises a TypeError.
    EXPECT_EQ(eval([] {
                  PyVmObj types[] = {pyvm_exc.TypeError, pyvm_exc.IndexError};
                  return bin(PYVM_BINARY_EXCEPTION_MATCH, pyvm_exc.IndexError,
                             pyvm_tuple_new(2, types));
              }),
              "True");
    EXPECT_EQ(eval([] {
                  return bin(PYVM_BINARY_EXCEPTION_MATCH, pyvm_exc.IndexError, pyvm_empty_tuple);
              }),
              "False");
    EXPECT_EQ(eval([] {
                  PyVmObj types[] = {small(1)};
                  return bin(PYVM_BINARY_EXCEPTION_MATCH, pyvm_exc.IndexError,
                             pyvm_tuple_new(1, types));
              }),
              "raised TypeError: unsupported types for : 'type', 'int'");
}

TEST_F(Runtime, RaiseOperand) {
    // Raising a value that is no exception ends in a TypeError. Raising a bare exception type, as
    // in the next check, yields an instance without arguments, hence the empty text after the
    // colon.
    EXPECT_EQ(pytest::exc_text(pyvm_nlr_run([] { pyvm_nlr_jump(pyvm_make_raise_obj(small(5))); })),
              "TypeError: exceptions must derive from BaseException");
    EXPECT_EQ(pytest::exc_text(
                  pyvm_nlr_run([] { pyvm_nlr_jump(pyvm_make_raise_obj(pyvm_exc.ValueError)); })),
              "ValueError: ");
}

TEST_F(Runtime, Unpacking) {
    // Builds a tuple of small ints. `words` is gone once the lambda returns, so this relies on
    // `pyvm_tuple_new` taking over the values and not the pointer.
    auto items = [](std::initializer_list<int32_t> values) {
        std::vector<PyVmObj> words;
        for (int32_t v : values) words.push_back(small(v));
        return pyvm_tuple_new(static_cast<uint32_t>(words.size()), words.data());
    };
    EXPECT_EQ(raises([&] {
                  PyVmObj dest[2];
                  pyvm_unpack_sequence(items({1, 2, 3}), 2, dest);
              }),
              "ValueError: too many values to unpack (expected 2)");
    EXPECT_EQ(raises([&] {
                  PyVmObj dest[3];
                  pyvm_unpack_sequence(items({1, 2}), 3, dest);
              }),
              "ValueError: need more than 2 values to unpack");
    // Two items for three targets again, but from a string, whose characters have to be fetched
    // one by one. The message must still report the number of items found, which is 2.
    EXPECT_EQ(raises([&] {
                  PyVmObj dest[3];
                  pyvm_unpack_sequence(str("ab"), 3, dest);
              }),
              "ValueError: need more than 2 values to unpack");
    EXPECT_EQ(raises([&] {
                  PyVmObj dest[2];
                  pyvm_unpack_sequence(str("abc"), 2, dest);
              }),
              "ValueError: too many values to unpack (expected 2)");
    EXPECT_EQ(raises([&] {
                  PyVmObj dest[3];
                  pyvm_unpack_sequence(items({1, 2, 3}), 3, dest);
                  // Items are stored in reverse: the first one lands at the highest index. Code
                  // that pops the targets from the top of a stack thus receives them from left to
                  // right.
                  EXPECT_EQ(dest[2], small(1));  // the first item on top
                  EXPECT_EQ(dest[0], small(3));
              }),
              "");
    // a, *b, c = 1, 2, 3, 4 and the same over a string iterator
    for (bool over_tuple : {true, false}) {
        EXPECT_EQ(
            raises([&] {
                PyVmObj dest[3];
                // The low byte of the count is the number of targets before the starred one, the
                // next byte the number after it. With one each, `dest` needs 1 + 1 + 1 = 3 slots,
                // and of four items the middle 4 - 2 = 2 go into the list.
                pyvm_unpack_ex(over_tuple ? items({1, 2, 3, 4}) : str("1234"), 1 | (1 << 8), dest);
                // Reads from the highest index down to get source order: a, then the list, then c.
                // The string case shows quotes because its items are one-character strings, not
                // ints.
                std::string order =
                    pytest::text(dest[2]) + pytest::text(dest[1]) + pytest::text(dest[0]);
                EXPECT_EQ(order, over_tuple ? "1[2, 3]4" : "'1'['2', '3']'4'");
            }),
            "");
    }
    // The starred target may be empty, but the two plain ones may not, so one item is too few.
    EXPECT_EQ(raises([&] {
                  PyVmObj dest[3];
                  pyvm_unpack_ex(items({1}), 1 | (1 << 8), dest);
              }),
              "ValueError: need more than 1 values to unpack");
}

TEST_F(Runtime, ImportAllSkipsPrivateNames) {
    EXPECT_EQ(raises([] {
                  PyVmObj module_globals = pyvm_dict_new(4);
                  pyvm_dict_store(module_globals, pyvm_istr_word(PYQ_keys), small(1));
                  pyvm_dict_store(module_globals, pyvm_istr_word(PYQ___path__), small(2));
                  // The names land in the current locals, which are read back below. `__path__`
                  // begins with an underscore and has to be left out, so looking it up gives
                  // PYVM_NULL, the sign of a missing key.
                  pyvm_import_all(module_globals);
                  PyVmObj locals = pyvm_state->roots.locals;
                  EXPECT_EQ(pyvm_dict_get(locals, pyvm_istr_word(PYQ_keys)), small(1));
                  EXPECT_EQ(pyvm_dict_get(locals, pyvm_istr_word(PYQ___path__)), PYVM_NULL);
              }),
              "");
}

TEST_F(Runtime, StartState) {
    PyVmRoots& r = pyvm_state->roots;
    // At module level locals and globals are one and the same dict, so a name stored through
    // either is visible through the other.
    EXPECT_EQ(r.locals, r.main_dict);
    EXPECT_EQ(r.globals, r.main_dict);
    EXPECT_EQ(pyvm_dict_get(r.main_dict, pyvm_istr_word(PYQ___name__)),
              pyvm_istr_word(PYQ___main__));
    EXPECT_EQ(pyvm_dict_map(r.loaded_modules)->capacity, 3u);
    EXPECT_EQ(r.pending, PYVM_NULL);
    // The KeyboardInterrupt object is part of the roots and already has its type and arguments at
    // start, before any break has happened.
    EXPECT_EQ(r.keyboard_interrupt.type, pyvm_exc.KeyboardInterrupt);
    EXPECT_EQ(r.keyboard_interrupt.args, pyvm_empty_tuple);
}

TEST_F(Runtime, AttributesOfObjectsWithoutThem) {
    EXPECT_EQ(raises([] { pyvm_load_attr(small(1), PYQ_keys); }),
              "AttributeError: 'int' object has no attribute 'keys'");
    // A type as the receiver gets its own wording, with "type object" and the name of the type
    // itself. Without that case the message would speak of a 'type' object.
    EXPECT_EQ(raises([] { pyvm_load_attr(pyvm_type_int, PYQ_keys); }),
              "AttributeError: type object 'int' has no attribute 'keys'");
    EXPECT_EQ(raises([] { pyvm_store_attr(small(1), PYQ_keys, small(2)); }),
              "AttributeError: 'int' object has no attribute 'keys'");
    EXPECT_EQ(raises([] {
                  PyVmObj dest[2];
                  // The protected lookup does not raise for a missing attribute. It reports the
                  // miss through PYVM_NULL in `dest[0]`, which a caller has to test before using
                  // the pair.
                  pyvm_load_method_protected(small(1), PYQ_keys, dest);
                  EXPECT_EQ(dest[0], PYVM_NULL);
              }),
              "");
    EXPECT_EQ(raises([] { pyvm_call(small(1), 0, 0, nullptr); }),
              "TypeError: 'int' object is not callable");
    EXPECT_EQ(raises([] { pyvm_getiter(small(1), PYVM_NULL); }),
              "TypeError: 'int' object is not iterable");
    EXPECT_EQ(raises([] { pyvm_iternext(small(1)); }),
              "TypeError: 'int' object is not an iterator");
}

TEST_F(Runtime, RaiseHelpers) {
    EXPECT_EQ(raises([] { pyvm_raise_oserror(2); }), "OSError: 2");
    EXPECT_EQ(raises([] { pyvm_raise_recursion(); }),
              "RuntimeError: maximum recursion depth exceeded");
    // A null message is allowed and gives an exception with no text.
    EXPECT_EQ(raises([] { pyvm_raise_msg(pyvm_exc.ValueError, nullptr); }), "ValueError: ");
}

// Equality of deeply nested or self-containing containers ends in the interpreter's recursion
// error instead of exhausting the machine stack.
TEST_F(Runtime, DeepEqualityRaisesInsteadOfCrashing) {
    PyVmObj a = PYVM_NULL, b = PYVM_NULL;
    EXPECT_EQ(raises([&] {
                  a = pyvm_empty_tuple;
                  b = pyvm_empty_tuple;
                  for (int i = 0; i < 20000; ++i) {
                      // Each pass wraps the previous value in a new one-item tuple, so the nesting
                      // ends up 20000 deep. `a` and `b` share no tuple except the empty one at the
                      // very bottom, so a check for identical objects cannot settle the comparison
                      // near the top.
                      a = pyvm_tuple_new(1, &a);
                      b = pyvm_tuple_new(1, &b);
                  }
              }),
              "");
    EXPECT_EQ(raises([&] { pyvm_equal(a, b); }), "RuntimeError: maximum recursion depth exceeded");
    PyVmObj l1 = PYVM_NULL, l2 = PYVM_NULL;
    EXPECT_EQ(raises([&] {
                  l1 = pyvm_list_new(1);
                  l2 = pyvm_list_new(1);
                  // Each list holds itself as its only item. Comparing them means comparing item 0
                  // of both, which is the same pair of lists again, so without a depth limit the
                  // comparison would never end.
                  pyvm_list_append(l1, l1);
                  pyvm_list_append(l2, l2);
              }),
              "");
    EXPECT_EQ(raises([&] { pyvm_equal(l1, l2); }),
              "RuntimeError: maximum recursion depth exceeded");
}

}  // namespace

namespace {

using pytest::Interp;
using pytest::small;
using pytest::str;

class Calls : public Interp {};

TEST_F(Calls, StarArgumentsAreFlattenedOnThePythonStack) {
    // Flattened arguments live on the Python stack. Comparing the position with this mark, once
    // after the successful calls and again at the end, shows that each call gave its space back,
    // including those that raised.
    uint8_t* start = pyvm_state->pystack_cur;
    // ValueError(1, *(2, 3)) and ValueError(1, *'ab')
    EXPECT_EQ(eval([] {
                  PyVmObj star_items[] = {small(2), small(3)};
                  // The block holds the callable, the positional arguments, the keyword name and
                  // value pairs, then the * sequence and the ** mapping. The last two slots are
                  // always present, with PYVM_NULL for an absent one. The first argument of the
                  // call counts only the plain positionals, here one.
                  PyVmObj block[] = {pyvm_exc.ValueError, small(1), pyvm_tuple_new(2, star_items),
                                     PYVM_NULL};
                  return pyvm_call_star_args(1, false, block);
              }),
              "ValueError(1, 2, 3)");
    EXPECT_EQ(eval([] {
                  PyVmObj block[] = {pyvm_exc.ValueError, small(1), str("ab"), PYVM_NULL};
                  return pyvm_call_star_args(1, false, block);
              }),
              "ValueError(1, 'a', 'b')");
    EXPECT_EQ(pyvm_state->pystack_cur, start);
    // Many items from an iterator grow the array in place.
    EXPECT_EQ(eval([] {
                  PyVmObj long_text = str(std::string(300, 'x').c_str());
                  PyVmObj block[] = {pyvm_exc.ValueError, long_text, PYVM_NULL};
                  PyVmStarArgs flat;
                  // Only prepares the arguments and calls nothing, so the flattened array can be
                  // inspected. The array then belongs to the test, which has to release it with
                  // `pyvm_pystack_free` or the position check at the end fails.
                  pyvm_call_prepare_star_args(0, false, block, &flat);
                  EXPECT_EQ(flat.n_args, 300u);
                  // One-character strings from the iterator are interned, so comparing words is
                  // enough and no string comparison is needed.
                  EXPECT_EQ(flat.args[299], pyvm_istr_word(pyvm_istr_intern_cstr("x")));
                  pyvm_pystack_free(flat.args);
                  return small(flat.n_kw);
              }),
              "0");
    // Keyword pairs, then the ** dict's entries with str keys interned.
    EXPECT_EQ(raises([] {
                  PyVmObj d = pyvm_dict_new(2);
                  // The key is made as a separate string object, not as an interned word. The
                  // check on `args[2]` below then proves that flattening converted it.
                  pyvm_dict_store(
                      d,
                      pyvm_str_new_copy(pyvm_type_str, reinterpret_cast<const uint8_t*>("kw2"), 3),
                      small(7));
                  PyVmObj block[] = {pyvm_exc.ValueError, pyvm_istr_word(PYQ_keys), small(1),
                                     PYVM_NULL, d};
                  PyVmStarArgs flat;
                  // The count keeps positionals in the low byte and keyword pairs in the next, so
                  // 1 << 8 means no positionals and one pair.
                  pyvm_call_prepare_star_args(1 << 8, false, block, &flat);
                  EXPECT_EQ(flat.n_args, 0u);
                  // `n_kw` counts pairs, not words: one written in the block plus one from the
                  // dict. Each pair takes two words, so the dict's key is at `args[2]` and its
                  // value at `args[3]`.
                  EXPECT_EQ(flat.n_kw, 2u);
                  EXPECT_EQ(flat.args[0], pyvm_istr_word(PYQ_keys));
                  EXPECT_EQ(flat.args[2], pyvm_istr_word(pyvm_istr_intern_cstr("kw2")));
                  EXPECT_EQ(flat.args[3], small(7));
                  pyvm_pystack_free(flat.args);
              }),
              "");
    EXPECT_EQ(raises([] {
                  PyVmObj d = pyvm_dict_new(2);
                  pyvm_dict_store(d, pyvm_istr_word(PYQ_keys), small(7));
                  PyVmObj block[] = {pyvm_exc.ValueError, PYVM_NULL, d};
                  // The dict entry reaches the callee as a keyword argument, which ValueError
                  // refuses. The error comes from the call itself, after flattening has worked.
                  pyvm_call_star_args(0, false, block);
              }),
              "TypeError: function does not take keyword arguments");
    EXPECT_EQ(raises([] {
                  PyVmObj block[] = {pyvm_exc.ValueError, small(5), PYVM_NULL};
                  pyvm_call_star_args(0, false, block);
              }),
              "TypeError: 'int' object is not iterable");
    // A ** operand that is not a dict is asked for its `keys` attribute, so an int fails with an
    // AttributeError and not with a TypeError about mappings.
    EXPECT_EQ(raises([] {
                  PyVmObj block[] = {pyvm_exc.ValueError, PYVM_NULL, small(5)};
                  pyvm_call_star_args(0, false, block);
              }),
              "AttributeError: 'int' object has no attribute 'keys'");
    EXPECT_EQ(pyvm_state->pystack_cur, start);
}

TEST_F(Calls, CheckedMethodsTestTheirFirstArgument) {
    EXPECT_EQ(eval([] {
                  // Pairs a required type with a callable. A first argument of that type is passed
                  // on and the callable's result comes back unchanged, here a ValueError instance
                  // that is returned, not raised.
                  PyVmObj m = pyvm_checked_method_new(pyvm_type_int, pyvm_exc.ValueError);
                  PyVmObj arg = small(1);
                  return pyvm_call(m, 1, 0, &arg);
              }),
              "ValueError(1,)");
    EXPECT_EQ(eval([] {
                  PyVmObj m = pyvm_checked_method_new(pyvm_type_int, pyvm_exc.ValueError);
                  // A str fails the check before ValueError is called, so the outcome is a raised
                  // TypeError naming the expected and the actual type.
                  PyVmObj arg = str("x");
                  return pyvm_call(m, 1, 0, &arg);
              }),
              "raised TypeError: argument should be a 'int' not a 'str'");
}

}  // namespace
