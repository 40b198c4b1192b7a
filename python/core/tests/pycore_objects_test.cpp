// Tuples, exceptions and the sequence helpers.
#include <vector>

#include "pycore_driver.h"
#include "python/core/engine/pyvm_seq.h"

namespace {

using pytest::Interp;
using pytest::small;
using pytest::str;

// Checks tuples, the shared slice helpers and exception objects by calling the engine functions
// directly, without running Python source. Builders make operands inside callbacks, eval turns a
// callback's result or its exception into text, and raises gives "" when nothing was raised and
// the exception's text otherwise. Tests compare that text, and compare object words where identity
// matters. The last test fills the heap through a root, so it has to cut that root and collect
// before allocation works again.
class Objects : public Interp {};

// An empty list gives the shared pyvm_empty_tuple instead of a new zero-length tuple, so results
// built here can be compared by identity with the engine's own empty tuple.
PyVmObj tuple_of(std::initializer_list<PyVmObj> items) {
    std::vector<PyVmObj> v(items);
    return v.empty() ? pyvm_empty_tuple : pyvm_tuple_new(static_cast<uint32_t>(v.size()), v.data());
}

// The 4 is not a length: the new list starts empty and takes its items only from the appends.
PyVmObj list_of(std::initializer_list<int32_t> items) {
    PyVmObj l = pyvm_list_new(4);
    for (int32_t v : items) pyvm_list_append(l, small(v));
    return l;
}

TEST_F(Objects, TuplePrintingAndIdentity) {
    EXPECT_EQ(eval([] { return tuple_of({small(1)}); }), "(1,)");
    EXPECT_EQ(eval([] { return tuple_of({small(1), small(2)}); }), "(1, 2)");
    EXPECT_EQ(eval([] { return tuple_of({}); }), "()");
    EXPECT_EQ(eval([] {
                  return tuple_of({str("a"), pyvm_none, tuple_of({})});
              }),
              "('a', None, ())");
    EXPECT_EQ(raises([] {
                  PyVmObj t = tuple_of({small(1), small(2)});
                  // Constructing from one exact tuple returns that same object, not an equal copy.
                  // The comparison is of object words, so a copy would fail here.
                  EXPECT_EQ(pyvm_tuple_construct(pyvm_type_tuple, 1, 0, &t), t);
                  PyVmObj empty_list = pyvm_list_new(4);
                  // An empty iterable must end in the shared empty tuple. Printing could not show
                  // this, since every empty tuple prints as "()".
                  EXPECT_EQ(pyvm_tuple_construct(pyvm_type_tuple, 1, 0, &empty_list),
                            pyvm_empty_tuple);
                  EXPECT_EQ(pyvm_tuple_construct(pyvm_type_tuple, 0, 0, nullptr), pyvm_empty_tuple);
              }),
              "");
    EXPECT_EQ(eval([] {
                  PyVmObj s = str("xyz");
                  return pyvm_tuple_construct(pyvm_type_tuple, 1, 0, &s);
              }),
              "('x', 'y', 'z')");
    // The argument pointer is null while the count says 2, so the count has to be refused before
    // any argument is read.
    EXPECT_EQ(eval([] { return pyvm_tuple_construct(pyvm_type_tuple, 2, 0, nullptr); }),
              "raised TypeError: function expected at most 1 arguments, got 2");
}

TEST_F(Objects, TupleOperators) {
    // Each row holds an operator, a builder for each operand and the expected text. The builders
    // are functions, so objects are made when check_binary runs the row and not when the table is
    // filled.
    const pytest::BinaryCase cases[] = {
        {PYVM_BINARY_EQUAL,
         [] {
             // Equality between a tuple and a list answers False even when the items match, while
             // the ordering in the next row raises.
             return tuple_of({small(1), small(2)});
         },
         [] {
             return list_of({1, 2});
         },
         "False"},
        {PYVM_BINARY_LESS,
         [] {
             return tuple_of({small(1), small(2)});
         },
         [] {
             return list_of({1, 2});
         },
         "raised TypeError: unsupported types for __lt__: 'tuple', 'list'"},
        {PYVM_BINARY_LESS,
         [] {
             return tuple_of({small(1), small(2)});
         },
         [] {
             return tuple_of({small(1), small(3)});
         },
         "True"},
        {PYVM_BINARY_MORE_EQUAL,
         [] {
             // The shared prefix (1,) compares equal, so length decides: two items against one
             // makes the left side greater.
             return tuple_of({small(1), small(2)});
         },
         [] { return tuple_of({small(1)}); }, "True"},
        {PYVM_BINARY_LESS_EQUAL, [] { return tuple_of({small(1)}); },
         [] { return tuple_of({small(1)}); }, "True"},
        {PYVM_BINARY_ADD,
         [] {
             return tuple_of({small(1), small(2)});
         },
         [] { return tuple_of({small(3)}); }, "(1, 2, 3)"},
        {PYVM_BINARY_ADD, [] { return tuple_of({small(1)}); }, [] { return list_of({2}); },
         "raised TypeError: unsupported types for __add__: 'tuple', 'list'"},
        {PYVM_BINARY_MULTIPLY,
         [] {
             return tuple_of({small(1), small(2)});
         },
         [] { return small(2); }, "(1, 2, 1, 2)"},
        {PYVM_BINARY_MULTIPLY,
         [] {
             return tuple_of({small(1), small(2)});
         },
         [] { return small(0); }, "()"},
        {PYVM_BINARY_MULTIPLY, [] { return small(3); }, [] { return tuple_of({small(7)}); },
         "(7, 7, 7)"},
    };
    check_binary(cases);
    // The table saw only the text "()" for a repeat by 0. This checks that the result is the
    // shared empty tuple itself.
    EXPECT_EQ(raises([] {
                  EXPECT_EQ(pyvm_binary_op(PYVM_BINARY_MULTIPLY, tuple_of({small(1)}), small(0)),
                            pyvm_empty_tuple);
              }),
              "");
}

TEST_F(Objects, TupleHashIndexingAndMethods) {
    EXPECT_EQ(raises([] {
                  // The order of the items does not change the hash: (1, 2) and (2, 1) collide by
                  // design of this check, so a lookup must rely on equality to tell them apart.
                  PyVmObj h12 = pyvm_unary_op(PYVM_UNARY_HASH, tuple_of({small(1), small(2)}));
                  PyVmObj h21 = pyvm_unary_op(PYVM_UNARY_HASH, tuple_of({small(2), small(1)}));
                  EXPECT_EQ(h12, h21);
              }),
              "");
    // Hashing a tuple hashes its items, so the error names the list inside and not the tuple.
    EXPECT_EQ(raises([] { pyvm_unary_op(PYVM_UNARY_HASH, tuple_of({pyvm_list_new(4)})); }),
              "TypeError: unsupported type for __hash__: 'list'");
    EXPECT_EQ(eval([] {
                  return pyvm_unary_op(PYVM_UNARY_LEN, tuple_of({small(1), small(2)}));
              }),
              "2");
    EXPECT_EQ(
        eval([] {
            // A negative index has the length added once: -3 + 2 = -1 is still below zero, hence
            // the IndexError. PYVM_SENTINEL in the last argument makes the call a read.
            return pyvm_tuple_subscript(tuple_of({small(1), small(2)}), small(-3), PYVM_SENTINEL);
        }),
        "raised IndexError: tuple index out of range");
    // Tuple subscripts refuse any step other than 1, although the slice helper tested in
    // SliceBounds can compute other steps.
    EXPECT_EQ(eval([] {
                  return pyvm_tuple_subscript(tuple_of({small(1), small(2), small(3)}),
                                              pyvm_slice_new(pyvm_none, pyvm_none, small(2)),
                                              PYVM_SENTINEL);
              }),
              "raised NotImplementedError: only slices with step=1 (aka None) are supported");
    EXPECT_EQ(eval([] {
                  return pyvm_tuple_subscript(tuple_of({small(1), small(2), small(3)}),
                                              pyvm_slice_new(small(1), pyvm_none, pyvm_none),
                                              PYVM_SENTINEL);
              }),
              "(2, 3)");
    EXPECT_EQ(eval([] {
                  // The tuple itself is the first argument and is included in the count of 2
                  // passed below.
                  PyVmObj args[] = {tuple_of({small(1), small(2), small(1)}), small(1)};
                  return pyvm_tuple_count(2, args);
              }),
              "2");
    EXPECT_EQ(eval([] {
                  // The start of -1 becomes 3 - 1 = 2, so only the last item is searched. The
                  // result is 2, an index into the whole tuple and not an offset from the start.
                  PyVmObj args[] = {tuple_of({small(1), small(2), small(3)}), small(3), small(-1)};
                  return pyvm_tuple_index(3, args);
              }),
              "2");
    EXPECT_EQ(eval([] {
                  PyVmObj args[] = {tuple_of({small(1)}), small(2)};
                  return pyvm_tuple_index(2, args);
              }),
              "raised ValueError: object not in sequence");
    EXPECT_EQ(eval([] {
                  // The item sits at index 0, yet the call raises: the start argument is checked
                  // before the search can succeed.
                  PyVmObj args[] = {tuple_of({small(1)}), small(1), str("x")};
                  return pyvm_tuple_index(3, args);
              }),
              "raised TypeError: tuple indices must be integers, not str");
}

TEST_F(Objects, SliceBounds) {
    struct Case {
        PyVmObj start, stop, step;
        int32_t len;
        // For a positive step the stop is exclusive, but for a negative step it is the last index
        // taken. Reversing three items therefore gives {2, 0, -1}, which includes index 0.
        PyVmBoundSlice bound;
        const char* list;  // of [1, 2, 3]
    };
    // Bounds outside the sequence are clamped: with length 3, a start of 5 becomes 3 and a start
    // of -5 becomes 0. Going from 2 down to an excluded 0 gives an inclusive stop of 1, so items 3
    // and 2 are taken. True counts as 1.
    const Case cases[] = {
        {pyvm_none, pyvm_none, small(-1), 3, {2, 0, -1}, "[3, 2, 1]"},
        {small(5), pyvm_none, pyvm_none, 3, {3, 3, 1}, "[]"},
        {small(-5), small(2), pyvm_none, 3, {0, 2, 1}, "[1, 2]"},
        {small(2), small(0), small(-1), 3, {2, 1, -1}, "[3, 2]"},
        {pyvm_none, small(-10), small(-1), 3, {2, 0, -1}, "[3, 2, 1]"},
        {pyvm_true, pyvm_none, small(2), 3, {1, 3, 2}, "[2]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(raises([&] {
                      PyVmBoundSlice b;
                      pyvm_seq_slice_indices(static_cast<uint32_t>(c.len),
                                             pyvm_slice_new(c.start, c.stop, c.step), &b);
                      EXPECT_EQ(b.start, c.bound.start);
                      EXPECT_EQ(b.stop, c.bound.stop);
                      EXPECT_EQ(b.step, c.bound.step);
                      // This array has exactly three words, so each row's len has to stay 3; a
                      // longer length would let the bounds run past it.
                      PyVmObj words[] = {small(1), small(2), small(3)};
                      EXPECT_EQ(pytest::text(pyvm_seq_slice_to_list(&b, words)), c.list);
                  }),
                  "");
    }
    // A zero step would never advance, so it is refused while the bounds are computed, before any
    // item is copied.
    EXPECT_EQ(raises([] {
                  PyVmBoundSlice b;
                  pyvm_seq_slice_indices(3, pyvm_slice_new(pyvm_none, pyvm_none, small(0)), &b);
              }),
              "ValueError: slice step cannot be zero");
    EXPECT_EQ(raises([] {
                  PyVmBoundSlice b;
                  pyvm_seq_slice_indices(3, pyvm_slice_new(str("a"), pyvm_none, pyvm_none), &b);
              }),
              "TypeError: can't convert str to int");
}

TEST_F(Objects, ExceptionPrintingAndArguments) {
    struct Case {
        // A function rather than an object, so that the exception is built inside raises and a
        // failure while building it shows up as a test failure.
        PyVmObj (*exc)();
        uint32_t kind;
        const char* text;
    };
    // The repr keeps the tuple's trailing comma for one argument. The str form prints a single
    // argument bare, as x, and prints nothing when there is none.
    const Case cases[] = {
        {[] { return pyvm_exception_new_arg(pyvm_exc.ValueError, str("x")); }, PYVM_PRINT_REPR,
         "ValueError('x',)"},
        {[] { return pyvm_exception_new_arg(pyvm_exc.ValueError, str("x")); }, PYVM_PRINT_STR, "x"},
        {[] { return pyvm_exception_new_arg(pyvm_exc.ValueError, str("x")); }, PYVM_PRINT_EXC,
         "ValueError: x"},
        {[] { return pyvm_exception_new(pyvm_exc.ValueError, 0, 0, nullptr); }, PYVM_PRINT_STR, ""},
        {[] {
             // With two arguments the str form falls back to the whole argument tuple, quotes
             // included.
             PyVmObj args[] = {small(1), str("x")};
             return pyvm_exception_new(pyvm_exc.OSError, 2, 0, args);
         },
         PYVM_PRINT_STR, "(1, 'x')"},
        {[] { return pyvm_exception_new_msg(pyvm_exc.TypeError, "%d-%s-%q", 7, "s", PYQ_keys); },
         PYVM_PRINT_EXC, "TypeError: 7-s-keys"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(raises([&] { EXPECT_EQ(pytest::text(c.exc(), c.kind), c.text); }), "");
    EXPECT_EQ(raises([] {
                  // One keyword argument takes two words, its name and then its value. The call
                  // below passes 0 positional and 1 keyword argument.
                  PyVmObj args[] = {pyvm_istr_word(PYQ_keys), small(1)};
                  pyvm_exception_new(pyvm_exc.ValueError, 0, 1, args);
              }),
              "TypeError: function does not take keyword arguments");
}

TEST_F(Objects, ExceptionAttributes) {
    // The value attribute of a StopIteration is its first argument, or None without one, as the
    // next check shows. Other exception types do not have it.
    EXPECT_EQ(eval([] {
                  return pyvm_load_attr(pyvm_exception_new_arg(pyvm_exc.StopIteration, small(5)),
                                        PYQ_value);
              }),
              "5");
    EXPECT_EQ(eval([] {
                  return pyvm_load_attr(pyvm_exception_new(pyvm_exc.StopIteration, 0, 0, nullptr),
                                        PYQ_value);
              }),
              "None");
    EXPECT_EQ(eval([] {
                  return pyvm_load_attr(pyvm_exception_new_arg(pyvm_exc.ValueError, small(5)),
                                        PYQ_value);
              }),
              "raised AttributeError: 'ValueError' object has no attribute 'value'");
    EXPECT_EQ(eval([] {
                  return pyvm_load_attr(pyvm_exception_new_arg(pyvm_exc.ValueError, small(5)),
                                        PYQ_args);
              }),
              "(5,)");
    EXPECT_EQ(raises([] {
                  PyVmObj e = pyvm_exception_new(pyvm_exc.ValueError, 0, 0, nullptr);
                  // An entry is added first, so that the count of 0 below proves that storing None
                  // cleared the traceback.
                  pyvm_exception_add_traceback(e, PYQ_stdin_name, 3, PYQ_keys);
                  pyvm_store_attr(e, PYQ___traceback__, pyvm_none);
                  uint32_t n;
                  const PyVmObj* words;
                  pyvm_exception_get_traceback(e, &n, &words);
                  EXPECT_EQ(n, 0u);
              }),
              "");
    // Only the None store is accepted above; this other value falls through to the ordinary
    // missing-attribute error, although the attribute exists for clearing.
    EXPECT_EQ(raises([] {
                  pyvm_store_attr(pyvm_exception_new(pyvm_exc.ValueError, 0, 0, nullptr),
                                  PYQ___traceback__, small(1));
              }),
              "AttributeError: 'ValueError' object has no attribute '__traceback__'");
    // The args attribute can be read but not stored, even with None.
    EXPECT_EQ(raises([] {
                  pyvm_store_attr(pyvm_exception_new(pyvm_exc.ValueError, 0, 0, nullptr), PYQ_args,
                                  pyvm_none);
              }),
              "AttributeError: 'ValueError' object has no attribute 'args'");
}

TEST_F(Objects, ExceptionHierarchy) {
    struct Case {
        PyVmObj* type;
        PyVmObj* base;
        bool matches;
    };
    // KeyboardInterrupt, SystemExit and GeneratorExit stand outside Exception, so a plain "except
    // Exception" does not stop them. ZeroDivisionError is checked against its direct base and
    // against BaseException, to cover more than one step up.
    const Case cases[] = {
        {&pyvm_exc.KeyError, &pyvm_exc.LookupError, true},
        {&pyvm_exc.KeyboardInterrupt, &pyvm_exc.Exception, false},
        {&pyvm_exc.SystemExit, &pyvm_exc.Exception, false},
        {&pyvm_exc.IndentationError, &pyvm_exc.SyntaxError, true},
        {&pyvm_exc.NotImplementedError, &pyvm_exc.RuntimeError, true},
        {&pyvm_exc.ZeroDivisionError, &pyvm_exc.ArithmeticError, true},
        {&pyvm_exc.ZeroDivisionError, &pyvm_exc.BaseException, true},
        {&pyvm_exc.GeneratorExit, &pyvm_exc.Exception, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(raises([&] {
                      PyVmObj e = pyvm_exception_new(*c.type, 0, 0, nullptr);
                      EXPECT_EQ(pyvm_exception_matches(e, *c.base), c.matches)
                          << pyvm_istr_str(pyvm_type_name(e));
                      // Matching accepts the exception type itself as well as an instance, and
                      // both must give the same answer.
                      EXPECT_EQ(pyvm_exception_matches(*c.type, *c.base), c.matches);
                  }),
                  "");
    }
    EXPECT_TRUE(pyvm_exception_is_type(pyvm_exc.ValueError));
    EXPECT_FALSE(pyvm_exception_is_type(pyvm_type_int));
    // This exception object is prebuilt and has no arguments, so its text is the type name
    // followed by an empty message.
    EXPECT_EQ(pytest::text(pyvm_generator_exit_obj, PYVM_PRINT_EXC), "GeneratorExit: ");
}

TEST_F(Objects, TracebacksPrintOutermostFirstWithoutTheLastEntry) {
    std::string out;
    PyVmPrint p{&out, pytest::write_string};
    EXPECT_EQ(raises([&] {
                  PyVmObj e = pyvm_exception_new_msg(pyvm_exc.ValueError, "bad");
                  // Entries are added as the exception leaves each frame: innermost first.
                  pyvm_exception_add_traceback(e, PYQ_stdin_name, 3, PYQ_keys);
                  pyvm_exception_add_traceback(e, PYQ_stdin_name, 7, PYQ_send);
                  pyvm_exception_add_traceback(e, PYQ_stdin_name, 9, 0);
                  pyvm_print_exception(&p, e);
              }),
              "");
    EXPECT_EQ(out,
              "File \"<stdin>\", line 7, in send\n"
              "File \"<stdin>\", line 3, in keys\n"
              "ValueError: bad\n");
    // The same string is reused by the second print, so the first traceback has to be removed from
    // it.
    out.clear();
    EXPECT_EQ(raises([&] {
                  PyVmObj e = pyvm_exception_new(pyvm_exc.KeyError, 0, 0, nullptr);
                  // A single entry is also the last one, so no File line is printed at all, only
                  // the exception itself.
                  pyvm_exception_add_traceback(e, PYQ_stdin_name, 1, 0);
                  pyvm_print_exception(&p, e);
              }),
              "");
    EXPECT_EQ(out, "KeyError: \n");
}

TEST_F(Objects, ExceptionsDegradeWhenTheHeapIsFull) {
    // Fill the heap with objects kept alive by a chain from a root.
    PyVmRoots& roots = pyvm_state->roots;
    EXPECT_EQ(raises([&] {
                  // prev is the cell that will hold the next block: first the root, then the first
                  // word of the newest block. Each block is thus reachable from the one before,
                  // and a collection during the loop cannot free them.
                  PyVmObj* prev = &roots.spare[0];
                  for (;;) {
                      void* p = pyvm_gc_alloc(16);
                      // This allocator reports a full heap by returning null and does not raise,
                      // which is what ends the loop and lets raises see "".
                      if (p == nullptr) break;
                      *prev = pyvm_heap_word(p);
                      prev = static_cast<PyVmObj*>(p);
                  }
              }),
              "");
    PyVmObj e = PYVM_NULL;
    EXPECT_EQ(raises([&] { e = pyvm_exception_new_msg(pyvm_exc.ValueError, "no room for %d", 1); }),
              "");
    // With no memory for a new object, the preallocated emergency exception is returned instead of
    // raising MemoryError. It keeps the requested type but loses the message, so the text ends
    // after the colon.
    EXPECT_EQ(e, pyvm_word_of(&pyvm_state->roots.emergency));
    EXPECT_EQ(pytest::exc_text(e), "ValueError: ");
    // A traceback that cannot grow is dropped, not an error.
    EXPECT_EQ(raises([&] { pyvm_exception_add_traceback(e, PYQ_stdin_name, 1, 0); }), "");
    // Clearing the root drops the head of the chain, and with it every block. This must come
    // before the collection, which would otherwise find them all still reachable.
    roots.spare[0] = PYVM_NULL;
    pyvm_gc_collect();
    // A full repr with its message shows that a normal exception was allocated again and not the
    // emergency one.
    EXPECT_EQ(eval([] { return pyvm_exception_new_msg(pyvm_exc.ValueError, "room again"); }),
              "ValueError('room again',)");
}

}  // namespace
