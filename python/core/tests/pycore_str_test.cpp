// str and bytes: results, printing, constructors, operators, indexing, iteration and methods.
#include <cstring>
#include <string>
#include <vector>

#include "pycore_driver.h"

namespace {

using pytest::bytes;
using pytest::Interp;
using pytest::small;
using pytest::str;

// Objects are made inside lambdas that eval or raises runs, so an error from the runtime becomes
// text to compare: eval gives the result's repr or "raised Type: message", and raises gives an
// empty string when nothing was raised. Cases sit in tables of maker functions that are called
// when the case runs, not when the table is built. What text can't show, such as two results being
// the same object or sharing a buffer, is checked by comparing words or pointers inside raises.
class Strings : public Interp {};

// The method on self with arguments, as a repr or "raised ...".
struct Call {
    // Passed straight to pyvm_str_method, and printed when a row fails, since rows have no names.
    uint32_t method;
    // Plain function pointers, so a lambda with captures doesn't fit here. The makers run inside
    // eval, which means an error while making an argument is reported like one from the method
    // itself.
    std::vector<PyVmObj (*)()> args;  // self first
    // Compared whole, so a row that raises pins the message as well as the type.
    const char* result;
};

// Has the maker's signature, so a row can put None in the separator's place when a limit follows
// it.
PyVmObj none() {
    return pyvm_none;
}

// Runs each row through pyvm_str_method and compares the text of the outcome. The rows go for the
// edges: empty strings and separators, limits on splits and replacements, str mixed with bytes,
// and argument forms that are declined with NotImplementedError.
TEST_F(Strings, Methods) {
    // With None as separator, split goes by whitespace and drops leading blanks, but the tail left
    // by a limit keeps its own: '  a  b  ' with limit 1 gives 'a' and 'b  '. With a given
    // separator empty fields stay, so 'a,b,' ends in ''. An empty string is counted once per gap,
    // 4 times in 'abc', and finding it from 5 gives 3, the length. Matches don't overlap, so 'aa'
    // is counted twice in 'aaaa'.
    const Call calls[] = {
        {PYVM_STR_SPLIT, {[] { return str("a,b,"); }, [] { return str(","); }}, "['a', 'b', '']"},
        {PYVM_STR_SPLIT,
         {[] { return str("  a  b  "); }, none, [] { return small(1); }},
         "['a', 'b  ']"},
        {PYVM_STR_SPLIT, {[] { return str(""); }}, "[]"},
        {PYVM_STR_SPLIT, {[] { return str(" \t "); }}, "[]"},
        {PYVM_STR_SPLIT, {[] { return str("a,,b"); }, [] { return str(","); }}, "['a', '', 'b']"},
        {PYVM_STR_SPLIT,
         {[] { return str("a"); }, [] { return str(""); }},
         "raised ValueError: empty separator"},
        {PYVM_STR_RSPLIT,
         {[] { return str("a-b-c"); }, [] { return str("-"); }, [] { return small(1); }},
         "['a-b', 'c']"},
        {PYVM_STR_RSPLIT,
         {[] { return str("abc"); }, [] { return str("-"); }, [] { return small(2); }},
         "['abc']"},
        {PYVM_STR_RSPLIT,
         {[] { return str("a b"); }, none, [] { return small(1); }},
         "raised NotImplementedError: rsplit(None,n)"},
        {PYVM_STR_FIND,
         {[] { return str("abc"); }, [] { return str(""); }, [] { return small(5); }},
         "3"},
        {PYVM_STR_FIND,
         {[] { return str("abc"); }, [] { return str("c"); }, [] { return small(0); },
          [] { return small(-1); }},
         "-1"},
        {PYVM_STR_RFIND, {[] { return str("abcabc"); }, [] { return str("b"); }}, "4"},
        {PYVM_STR_INDEX,
         {[] { return str("abc"); }, [] { return str("z"); }},
         "raised ValueError: substring not found"},
        {PYVM_STR_FIND,
         {[] { return str("abc"); }, [] { return bytes("a"); }},
         "raised TypeError: can't convert 'bytes' object to str implicitly"},
        {PYVM_STR_FIND,
         {[] { return str("abc"); }, [] { return str("a"); }, [] { return str("x"); }},
         "raised TypeError: str indices must be integers, not str"},
        {PYVM_STR_COUNT, {[] { return str("abc"); }, [] { return str(""); }}, "4"},
        {PYVM_STR_COUNT, {[] { return str("aaaa"); }, [] { return str("aa"); }}, "2"},
        {PYVM_STR_JOIN, {[] { return str("-"); }, [] { return str("abc"); }}, "'a-b-c'"},
        {PYVM_STR_JOIN,
         {[] { return str("x"); },
          [] {
              // join wants items of the separator's kind, so a bytes item under a str separator
              // raises. That is stricter than startswith, which takes a bytes prefix on a str in a
              // row further down.
              PyVmObj items[] = {str("a"), bytes("b")};
              return pyvm_tuple_new(2, items);
          }},
         "raised TypeError: join expects a list of str/bytes objects consistent with self object"},
        // Repeated items (looked at once), long ones, a wrong one after repeats.
        {PYVM_STR_JOIN,
         {[] { return str(", "); },
          [] {
              // t fills two neighbouring slots with the very same object. However the repeat is
              // looked at, its text has to be copied for each slot, and the expected result shows
              // it twice.
              PyVmObj t = str("a text longer than eight bytes");
              PyVmObj items[] = {str("ab"), str("ab"), t, t, str("c")};
              return pyvm_tuple_new(5, items);
          }},
         "'ab, ab, a text longer than eight bytes, a text longer than eight bytes, c'"},
        {PYVM_STR_JOIN,
         {[] { return str(""); },
          [] {
              // The int follows two equal items, so a shortcut taken for the repeat must not carry
              // over to the item after it.
              PyVmObj items[] = {str("a"), str("a"), small(1)};
              return pyvm_tuple_new(3, items);
          }},
         "raised TypeError: join expects a list of str/bytes objects consistent with self object"},
        {PYVM_STR_STARTSWITH, {[] { return str("abc"); }, [] { return bytes("a"); }}, "True"},
        {PYVM_STR_STARTSWITH,
         {[] { return str("abc"); }, [] { return str("bc"); }, [] { return small(1); }},
         "True"},
        {PYVM_STR_ENDSWITH,
         {[] { return str("abc"); }, [] { return str("c"); }, [] { return small(1); }},
         "raised NotImplementedError: start/end indices"},
        {PYVM_STR_ENDSWITH, {[] { return str("abc"); }, [] { return str("bc"); }}, "True"},
        {PYVM_STR_STRIP, {[] { return str(" \t x \r"); }}, "'x'"},
        {PYVM_STR_STRIP, {[] { return str("xxx"); }, [] { return str("x"); }}, "''"},
        {PYVM_STR_LSTRIP, {[] { return str("xxay"); }, [] { return str("x"); }}, "'ay'"},
        {PYVM_STR_RSTRIP, {[] { return str("ayxx"); }, [] { return str("x"); }}, "'ay'"},
        {PYVM_STR_STRIP,
         {[] { return str("a"); }, none},
         "raised TypeError: can't convert 'NoneType' object to str implicitly"},
        {PYVM_STR_REPLACE,
         {[] { return str("ab"); }, [] { return str(""); }, [] { return str("-"); }},
         "'-a-b-'"},
        {PYVM_STR_REPLACE,
         {[] { return str("aaa"); }, [] { return str("a"); }, [] { return str("bb"); },
          [] { return small(2); }},
         "'bbbba'"},
        {PYVM_STR_REPLACE,
         {[] { return bytes("abab"); }, [] { return bytes("b"); }, [] { return bytes(""); }},
         "b'aa'"},
        {PYVM_STR_LOWER, {[] { return str("AbC\xc3\x89"); }}, "'abc\xc3\x89'"},
        {PYVM_STR_UPPER, {[] { return bytes("abc"); }}, "b'ABC'"},
        {PYVM_STR_ISUPPER, {[] { return str("ABC1"); }}, "True"},
        {PYVM_STR_ISUPPER, {[] { return str("123"); }}, "False"},
        {PYVM_STR_ISLOWER, {[] { return str("ab c"); }}, "True"},
        {PYVM_STR_ISDIGIT, {[] { return str(""); }}, "False"},
        {PYVM_STR_ISDIGIT, {[] { return str("0123"); }}, "True"},
        {PYVM_STR_ISSPACE, {[] { return str(" \t\n"); }}, "True"},
        {PYVM_STR_ISALPHA, {[] { return str("ab1"); }}, "False"},
    };
    for (const Call& c : calls) {
        EXPECT_EQ(eval([&] {
                      // The vector serves as the argument array: self is args[0] and is included
                      // in the count handed to pyvm_str_method.
                      std::vector<PyVmObj> args;
                      for (auto make : c.args) args.push_back(make());
                      return pyvm_str_method(c.method, static_cast<uint32_t>(args.size()),
                                             args.data());
                  }),
                  c.result)
            << "method " << c.method;
    }
    // Same object returned where nothing changes.
    EXPECT_EQ(raises([] {
                  // Kept in a variable so that the result can be compared with it afterwards.
                  // Stripping an empty set of characters removes nothing.
                  PyVmObj s = str("abc");
                  PyVmObj args[] = {s, str("")};
                  // This compares words, not texts, so an equal copy would fail. The outer
                  // expectation only shows that nothing was raised.
                  EXPECT_EQ(pyvm_str_method(PYVM_STR_STRIP, 2, args), s);
              }),
              "");
}

// A row holds the operator, a maker for each side and the expected text. Mixed kinds are treated
// differently by operator: bytes + str joins into bytes, bytes and str compare unequal even with
// the same text, and str + int raises TypeError.
TEST_F(Strings, Operators) {
    // A repeat count of zero or less gives the empty value of the same kind, '' or b''. The count
    // may stand on either side, so 2 * 'xy' is 'xyxy'. In ordering a prefix comes first, so b'ab'
    // < b'abc', but an earlier difference outweighs length, so 'b' > 'abc'.
    const pytest::BinaryCase cases[] = {
        {PYVM_BINARY_ADD, [] { return str("a"); }, [] { return small(1); },
         "raised TypeError: can't convert 'int' object to str implicitly"},
        {PYVM_BINARY_ADD, [] { return bytes("a"); }, [] { return str("b"); }, "b'ab'"},
        {PYVM_BINARY_MULTIPLY, [] { return str("ab"); }, [] { return small(0); }, "''"},
        {PYVM_BINARY_MULTIPLY, [] { return bytes("ab"); }, [] { return small(-1); }, "b''"},
        {PYVM_BINARY_MULTIPLY, [] { return str("ab"); }, [] { return small(3); }, "'ababab'"},
        {PYVM_BINARY_MULTIPLY, [] { return small(2); }, [] { return str("xy"); }, "'xyxy'"},
        {PYVM_BINARY_LESS, [] { return bytes("ab"); }, [] { return bytes("abc"); }, "True"},
        {PYVM_BINARY_MORE_EQUAL, [] { return bytes("abc"); }, [] { return bytes("abc"); }, "True"},
        {PYVM_BINARY_MORE, [] { return bytes("abc"); }, [] { return bytes("abc"); }, "False"},
        {PYVM_BINARY_MORE, [] { return str("b"); }, [] { return str("abc"); }, "True"},
        {PYVM_BINARY_EQUAL, [] { return str("ab"); }, [] { return bytes("ab"); }, "False"},
        {PYVM_BINARY_IN, [] { return str("bc"); }, [] { return str("abcd"); }, "True"},
        {PYVM_BINARY_SUBTRACT, [] { return str("a"); }, [] { return str("b"); },
         "raised TypeError: unsupported types for __sub__: 'str', 'str'"},
    };
    check_binary(cases);
    // Results equal to an interned name are the interned word.
    EXPECT_EQ(raises([] {
                  // The two halves make '__main__', which is already interned as PYQ___main__. The
                  // words themselves must match, so a new string object with the same text would
                  // fail.
                  EXPECT_EQ(pyvm_binary_op(PYVM_BINARY_ADD, str("__ma"), str("in__")),
                            pyvm_istr_word(PYQ___main__));
              }),
              "");
}

// The third argument of pyvm_str_subscript picks the action: PYVM_SENTINEL reads, PYVM_NULL
// deletes and another value is stored.
TEST_F(Strings, IndexingAndSlicing) {
    struct Case {
        PyVmObj (*s)();
        PyVmObj (*index)();
        const char* result;
    };
    // Negative indices count from the end: in 'abc' -1 is 'c' and -4 falls one before the start.
    // Indexing bytes gives a number, 98 for 'b', while str gives a string. Slice bounds are
    // clamped instead of raising, so start -5 on b'abc' becomes 0 and the slice is b'ab'. A str is
    // indexed by byte, not by character: of a letter stored as 0xC3 0xA9, index 0 returns the
    // first byte alone.
    const Case cases[] = {
        {[] { return str("abc"); }, [] { return small(-1); }, "'c'"},
        {[] { return str("abc"); }, [] { return small(-4); },
         "raised IndexError: str index out of range"},
        {[] { return bytes("abc"); }, [] { return small(1); }, "98"},
        {[] { return bytes("abc"); }, [] { return small(3); },
         "raised IndexError: bytes index out of range"},
        {[] { return str("abc"); }, [] { return str("x"); },
         "raised TypeError: str indices must be integers, not str"},
        {[] { return str("abc"); }, [] { return pyvm_slice_new(small(1), small(3), small(2)); },
         "raised NotImplementedError: only slices with step=1 (aka None) are supported"},
        {[] { return str("abc"); }, [] { return pyvm_slice_new(small(1), pyvm_none, pyvm_none); },
         "'bc'"},
        {[] { return bytes("abc"); }, [] { return pyvm_slice_new(small(-5), small(2), pyvm_none); },
         "b'ab'"},
        {[] { return str("\xc3\xa9"); }, [] { return small(0); }, "'\xc3'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eval([&] { return pyvm_str_subscript(c.s(), c.index(), PYVM_SENTINEL); }),
                  c.result);
    }
    // Storing and deleting are declined.
    EXPECT_EQ(raises([] {
                  // Declining means a PYVM_NULL result without a raise, so both the return value
                  // and the empty error text are checked.
                  EXPECT_EQ(pyvm_str_subscript(str("abc"), small(0), small(1)), PYVM_NULL);
                  EXPECT_EQ(pyvm_str_subscript(str("abc"), small(0), PYVM_NULL), PYVM_NULL);
              }),
              "");
}

// The print kind decides the form: REPR adds quotes and escapes, STR gives a str bare but leaves
// bytes in their b'' form, and RAW gives the bare text of bytes too.
TEST_F(Strings, QuotingAndPrintKinds) {
    struct Case {
        PyVmObj (*s)();
        uint32_t kind;
        const char* text;
    };
    // Single quotes are the default. A text with ' but no " switches to double quotes, and when it
    // has both, single quotes stay and the inner ' is escaped. 0x01 and 0x7f print as hex escapes,
    // newline and tab as \n and \t. The bytes 0xC3 0xA9 pass unchanged in a str but are escaped
    // one by one in bytes.
    const Case cases[] = {
        {[] { return str("it's"); }, PYVM_PRINT_REPR, "\"it's\""},
        {[] { return str("say \"hi\""); }, PYVM_PRINT_REPR, "'say \"hi\"'"},
        {[] { return str("'\""); }, PYVM_PRINT_REPR, "'\\'\"'"},
        {[] { return str("a\nb\tc\\\x01\x7f"); }, PYVM_PRINT_REPR, "'a\\nb\\tc\\\\\\x01\\x7f'"},
        {[] { return str("\xc3\xa9"); }, PYVM_PRINT_REPR, "'\xc3\xa9'"},
        {[] { return bytes("\xc3\xa9"); }, PYVM_PRINT_REPR, "b'\\xc3\\xa9'"},
        {[] { return bytes("ab"); }, PYVM_PRINT_STR, "b'ab'"},
        {[] { return str("ab"); }, PYVM_PRINT_STR, "ab"},
        {[] { return bytes("ab"); }, PYVM_PRINT_RAW, "ab"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(raises([&] { EXPECT_EQ(pytest::text(c.s(), c.kind), c.text); }), "");
    }
}

TEST_F(Strings, Constructors) {
    struct Case {
        // Picks pyvm_bytes_construct when true and pyvm_str_construct when false. Both take their
        // arguments in the same form, so one table and one loop serve them.
        bool is_bytes;
        std::vector<PyVmObj (*)()> args;
        const char* result;
    };
    // str of a lone bytes object gives its repr as text, b and quotes included; with an encoding
    // it decodes to 'ab'. bytes of a number gives that many zero bytes, so 3 makes three, and a
    // negative count raises. bytes of a str needs the encoding too. A sequence gives one byte per
    // item, 104 and 105 making b'hi'.
    const Case cases[] = {
        {false, {}, "''"},
        {false, {[] { return bytes("ab"); }}, "\"b'ab'\""},
        {false, {[] { return small(-12); }}, "'-12'"},
        {false, {[] { return bytes("ab"); }, [] { return pyvm_istr_word(PYQ_utf_8); }}, "'ab'"},
        {true, {}, "b''"},
        {true, {[] { return small(3); }}, "b'\\x00\\x00\\x00'"},
        {true, {[] { return small(-1); }}, "raised ValueError: "},
        {true, {[] { return str("abc"); }}, "raised TypeError: wrong number of arguments"},
        {true, {[] { return str("abc"); }, [] { return pyvm_istr_word(PYQ_utf_8); }}, "b'abc'"},
        {true,
         {[] {
             PyVmObj items[] = {small(104), small(105)};
             return pyvm_tuple_new(2, items);
         }},
         "b'hi'"},
        {true,
         {[] {
             // One above the largest byte value, as -1 in the next row is one below the smallest.
             // Neither may wrap round, which would give 0 and 255.
             PyVmObj items[] = {small(256)};
             return pyvm_tuple_new(1, items);
         }},
         "raised ValueError: bytes value out of range"},
        {true,
         {[] {
             PyVmObj items[] = {small(-1)};
             return pyvm_tuple_new(1, items);
         }},
         "raised ValueError: bytes value out of range"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eval([&] {
                      std::vector<PyVmObj> args;
                      for (auto make : c.args) args.push_back(make());
                      // For a row without arguments this is 0 and args.data() may be null, so a
                      // constructor has to look at the count before it reads the array.
                      auto n = static_cast<uint32_t>(args.size());
                      return c.is_bytes ? pyvm_bytes_construct(pyvm_type_bytes, n, 0, args.data())
                                        : pyvm_str_construct(pyvm_type_str, n, 0, args.data());
                  }),
                  c.result);
    }
    // Empty results are the shared constants.
    EXPECT_EQ(raises([] {
                  // The count of 0 makes nullptr acceptable here. Words are compared, so a new
                  // empty object that merely prints the same would fail.
                  EXPECT_EQ(pyvm_bytes_construct(pyvm_type_bytes, 0, 0, nullptr), pyvm_empty_bytes);
                  EXPECT_EQ(pyvm_str_construct(pyvm_type_str, 0, 0, nullptr),
                            pyvm_istr_word(PYQ_EMPTY));
              }),
              "");
}

TEST_F(Strings, IterationAndEquality) {
    EXPECT_EQ(eval([] {
                  // Storage for the iterator is supplied by the caller, and this test takes it
                  // from pyvm_alloc. pyvm_getiter must build the iterator there and return that
                  // same word.
                  PyVmObj buffer = pyvm_heap_word(pyvm_alloc(16));
                  PyVmObj it = pyvm_getiter(bytes("AB"), buffer);
                  EXPECT_EQ(it, buffer);  // the caller's buffer, no heap block
                  // Items of a braced list are evaluated left to right, so the first call fills
                  // slot 0. As arguments of one function call their order would be open. Iterating
                  // bytes gives numbers, 65 for 'A' and 66 for 'B'.
                  PyVmObj items[2] = {pyvm_iternext(it), pyvm_iternext(it)};
                  // The end is signalled by PYVM_NULL and not by a raise, which eval would have
                  // turned into the result text.
                  EXPECT_EQ(pyvm_iternext(it), PYVM_NULL);
                  return pyvm_tuple_new(2, items);
              }),
              "(65, 66)");
    EXPECT_EQ(raises([] {
                  // Two separate copies of one text, so equality has to come from the content. The
                  // length is passed because pyvm_str_new_copy takes a byte count.
                  PyVmObj a =
                      pyvm_str_new_copy(pyvm_type_str, reinterpret_cast<const uint8_t*>("same"), 4);
                  PyVmObj b =
                      pyvm_str_new_copy(pyvm_type_str, reinterpret_cast<const uint8_t*>("same"), 4);
                  EXPECT_TRUE(pyvm_str_equal(a, b));
                  EXPECT_FALSE(pyvm_str_equal(a, str("other")));
                  // Interning must lead both copies to one word, and the next check confirms that
                  // the word is of the interned kind.
                  EXPECT_EQ(pyvm_str_intern(a), pyvm_str_intern(b));
                  EXPECT_TRUE(pyvm_is_istr(pyvm_str_intern(a)));
              }),
              "");
}

// A long text grown by += writes into the room after it: the strings made on the way keep their
// own texts (and hand out terminated copies where a longer one follows in the buffer), and
// hashes go on from the shorter text.
TEST_F(Strings, LongTextsGrowInPlace) {
    EXPECT_EQ(
        raises([] {
            // The text starts at 300 bytes and each of the 40 steps adds 2, so the chain runs 300,
            // 302 and on to 380. The extra 'd' then makes longer 381.
            std::string text(300, 'a');
            // Entry 0 is the start and entry i the string after i steps, 41 in all. The list also
            // keeps the earlier strings in reach while later ones are written behind them.
            PyVmObj kept = pyvm_list_new(0);
            PyVmObj s = pyvm_str_from_cstr(text.c_str());
            pyvm_list_append(kept, s);
            for (int i = 0; i < 40; ++i) {
                // The result goes back into s, so the next step starts from the newest string, the
                // one whose text ends where the used part of the buffer ends. Growing in place
                // depends on that.
                s = pyvm_binary_op(PYVM_BINARY_INPLACE_ADD, s, str("bc"));
                pyvm_list_append(kept, s);
            }
            PyVmObj longer = pyvm_binary_op(PYVM_BINARY_ADD, s, str("d"));
            // The last string shares its buffer with the one just made from it.
            EXPECT_EQ(pyvm_ptr<PyVmStr>(longer)->data, pyvm_ptr<PyVmStr>(s)->data);
            // Runs after all the growing, so a write that spilled into an earlier string's text
            // would show up here.
            for (int i = 0; i <= 40; ++i) {
                PyVmObj k = pyvm_list_items(kept)[i];
                std::string want = text;
                for (int j = 0; j < i; ++j) want += "bc";
                // In the shared buffer an earlier entry is followed by the next step's bytes, not
                // by a zero. Returning the shared data as it stands would make strlen run past the
                // entry's end.
                const char* c = pyvm_str_get_cstr(k);
                // A failed ASSERT returns from the function around it, here the lambda, so the
                // lambda has to return void.
                ASSERT_EQ(std::strlen(c), want.size()) << i;
                ASSERT_EQ(std::string(c), want) << i;
                // The same text made in one go, with its hash worked out from the whole of it. k's
                // hash may have been continued from a shorter string, and equal strings must still
                // hash alike.
                PyVmObj fresh =
                    pyvm_str_new_copy(pyvm_type_str, reinterpret_cast<const uint8_t*>(want.data()),
                                      static_cast<uint32_t>(want.size()));
                ASSERT_EQ(pyvm_str_hash(k), pyvm_str_hash(fresh)) << i;
                ASSERT_TRUE(pyvm_equal(k, fresh)) << i;
            }
            // A string made on the way and grown again gets a buffer of its own.
            PyVmObj branch = pyvm_binary_op(PYVM_BINARY_ADD, pyvm_list_items(kept)[10], str("zz"));
            EXPECT_NE(pyvm_ptr<PyVmStr>(branch)->data, pyvm_ptr<PyVmStr>(s)->data);
            EXPECT_EQ(pytest::text(branch, PYVM_PRINT_STR), text + "bcbcbcbcbcbcbcbcbcbc" + "zz");
            // 300 to start with, 80 from the steps and 1 for 'd'. Reading it after the branch was
            // made also shows that the branch left this buffer alone.
            EXPECT_EQ(pytest::text(longer, PYVM_PRINT_STR).size(), 300u + 80 + 1);
            // bytes grow the same way.
            PyVmObj b = bytes(std::string(260, 'x'));
            for (int i = 0; i < 10; ++i) b = pyvm_binary_op(PYVM_BINARY_ADD, b, bytes("y"));
            // Growing must keep the kind of the left side and not turn bytes into str.
            EXPECT_EQ(pyvm_type_of(b), pyvm_type_bytes);
            uint32_t len;
            const uint8_t* d = pyvm_str_get_data(b, &len);
            // Built from pointer and length together, so the comparison doesn't rely on a
            // terminator after the data.
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(d), len),
                      std::string(260, 'x') + std::string(10, 'y'));
        }),
        "");
}

}  // namespace
