// The object model through whole scripts: numbers, equality, dictionaries and lists, each case
// with the output the interpreter's own rules give (where python3 answers otherwise, the case
// says why).
#include <gtest/gtest.h>

#include "python/core/objects/pyvm_dict.h"
#include "pyvm_run_driver.h"

namespace pytest {
namespace {

struct ScriptCase {
    const char* source;
    const char* output;
    int result;
};

class ModelTest : public Interp {
  protected:
    template <size_t N>
    void check(const ScriptCase (&cases)[N]) {
        for (const ScriptCase& c : cases) {
            RunResult r = run_script(c.source);
            EXPECT_EQ(r.out, c.output) << c.source;
            EXPECT_EQ(r.result, c.result) << c.source;
        }
    }
    PyVmObj global(const char* name) {
        return pyvm_dict_get(pyvm_state->roots.main_dict,
                             pyvm_istr_word(pyvm_istr_intern_cstr(name)));
    }
};

// A float's hash is its value truncated to 64 bits, then kept to the small-int width, over the
// whole 64-bit range; only NaN and values beyond it hash to 0 (python3 hashes otherwise).
TEST_F(ModelTest, FloatHashesOverTheWhole64BitRange) {
    const ScriptCase cases[] = {
        {"print(hash(2.7), hash(-2.7), hash(9.21e18), hash(-9.21e18), hash(complex(9.21e18, 3)))\n"
         "print(hash(-9223372036854775808.0), hash(9223372036854775808.0), hash(1e300),\n"
         "      hash(float('nan')))\n",
         "2 -2 223936512 -223936512 223936515\n0 0 0 0\n", 0},
    };
    check(cases);
}

// The same object is equal to itself, except a float or a complex number with a NaN part.
TEST_F(ModelTest, ANanComplexIsNotEqualToItself) {
    const ScriptCase cases[] = {
        {"n = float('nan')\nc = complex(n, 0)\nd = complex(1, 2)\n"
         "print(n == n, c == c, c != c, [c] == [c], d == d, [d] == [d])\n",
         "False False True False True True\n", 0},
    };
    check(cases);
}

// dict.fromkeys presizes the dictionary to the iterable's length, and the capacity decides the
// order of the keys: 14 keys in 14 slots sit by their value modulo 14, where a dictionary grown
// key by key has 17 slots.
TEST_F(ModelTest, FromkeysPresizesToTheLength) {
    const ScriptCase cases[] = {
        {"d = {}\nfor k in range(40, 0, -3):\n    d[k] = None\n"
         "print(list(d))\nprint(list(dict.fromkeys(range(40, 0, -3))))\n"
         "print(list(dict.fromkeys(list(range(40, 0, -3)), 0).values()) == [0] * 14)\n"
         "print(dict.fromkeys(x for x in 'ab'), dict.fromkeys(''))\n",
         "[34, 1, 19, 37, 4, 22, 40, 7, 25, 10, 28, 13, 31, 16]\n"
         "[28, 1, 16, 31, 4, 19, 34, 7, 22, 37, 10, 25, 40, 13]\n"
         "True\n{'a': None, 'b': None} {}\n",
         0},
    };
    check(cases);
}

}  // namespace
}  // namespace pytest
