// The object model through whole scripts: numbers, equality, dictionaries and lists, each case
// with the output the interpreter's own rules give (where python3 answers otherwise, the case
// says why).
#include <gtest/gtest.h>

#include "python/core/objects/pyvm_dict.h"
#include "python/core/objects/pyvm_list.h"
#include "pyvm_run_driver.h"

namespace pytest {
namespace {

class ModelTest : public ScriptTest {
  protected:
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

// The sort's quicksort: the last item is the pivot, and after a partition the left part runs up
// to where the right-to-left scan stopped, the pivot's slot included when both scans met there.
// Equal keys come out in the order these steps give (the sort is not stable).
TEST_F(ModelTest, TheSortsOrderOfEqualKeys) {
    const ScriptCase cases[] = {
        {"people = [('ann', 2), ('bob', 1), ('cy', 2), ('dee', 1), ('eve', 3), ('fay', 2),\n"
         "          ('gus', 1)]\n"
         "print([p[0] for p in sorted(people, key=lambda p: p[1])])\n"
         "people.sort(key=lambda p: p[1], reverse=True)\nprint([p[0] for p in people])\n",
         "['gus', 'dee', 'bob', 'cy', 'fay', 'ann', 'eve']\n"
         "['eve', 'ann', 'cy', 'fay', 'bob', 'dee', 'gus']\n",
         0},
        // Floats without a key take the sort's direct path: the same steps, so zeros of both
        // signs come out alike on both paths.
        {"f = [0.0, -0.0, 0.0, -0.0, 1.5, -0.0, 0.0]\n"
         "print(sorted(f), sorted(f, key=lambda x: x) == sorted(f))\n",
         "[-0.0, 0.0, -0.0, 0.0, 0.0, -0.0, 1.5] True\n", 0},
        // Many sizes with few distinct keys: every result is in order.
        {"seed = 7\ndef rnd(k):\n    global seed\n"
         "    seed = (seed * 1103515245 + 12345) % 2147483648\n    return seed % k\n"
         "ok = True\nfor n in range(1, 60):\n    a = [rnd(5) for i in range(n)]\n"
         "    b = sorted(a)\n    c = sorted(a, reverse=True)\n"
         "    ok = ok and all(b[i] <= b[i + 1] for i in range(n - 1)) and c == b[::-1]\n"
         "print(ok)\n",
         "True\n", 0},
    };
    check(cases);
}

// A slice is assigned from a tuple or a list only.
TEST_F(ModelTest, ASliceIsAssignedFromATupleOrAList) {
    const ScriptCase cases[] = {
        {"x = [1, 2, 3, 4]\nx[1:3] = (9,)\nx[0:0] = [7, 8]\nx[:] = x\nprint(x)\n",
         "[7, 8, 1, 9, 4]\n", 0},
        {"x = [1, 2]\nx[0:1] = 'ab'\n", "TypeError: object 'str' is not a tuple or list\n", 1},
        {"x = [1, 2]\nx[0:1] = range(2)\n", "TypeError: object 'range' is not a tuple or list\n",
         1},
    };
    check(cases);
}

// Removing items shrinks the array once less than half of it is used, and the slots past the
// end are zeroed, so the collector keeps nothing alive through them.
TEST_F(ModelTest, ListsShrinkAndZeroTheirTail) {
    RunResult r = run_script(
        "x = list(range(8))\nfor i in range(5):\n    x.pop()\n"
        "y = [1, 2, 3, 4, 5, 6]\ndel y[1:5]\nz = [1, 2, 3, 4, 5]\nz.clear()\n"
        "w = [1, 2]\nw.insert(-10, 0)\nw.insert(99, 3)\nw.remove(1)\ndel w[0]\nprint(x, y, z, "
        "w)\n");
    EXPECT_EQ(r.out, "[0, 1, 2] [1, 6] [] [2, 3]\n");
    auto tail_zeroed = [](PyVmObj list) {
        const PyVmList* l = pyvm_list_rec(list);
        for (uint32_t i = l->len; i < l->alloc; ++i) {
            if (pyvm_list_items(list)[i] != PYVM_NULL) return false;
        }
        return true;
    };
    PyVmObj x = global("x"), y = global("y"), z = global("z"), w = global("w");
    EXPECT_EQ(pyvm_list_rec(x)->alloc, 4u);  // capacity 8 popped down to 3 items
    EXPECT_EQ(pyvm_list_rec(z)->alloc, 4u);
    for (PyVmObj l : {x, y, z, w}) EXPECT_TRUE(tail_zeroed(l));
}

// An exception pended by pend_throw is thrown in at the next resumption, even in place of one
// that throw() brings.
TEST_F(ModelTest, APendedExceptionIsThrownInFirst) {
    const ScriptCase cases[] = {
        {"def body():\n    try:\n        yield 1\n    except Exception as e:\n"
         "        print('inside', repr(e))\n        yield 9\n"
         "g = body()\nnext(g)\nprint(g.pend_throw(ValueError('pended')))\n"
         "print(g.throw(KeyError('thrown')))\n",
         "None\ninside ValueError('pended',)\n9\n", 0},
    };
    check(cases);
}

// The item-access iterator ends at an IndexError or a StopIteration of exactly these types; a
// subclass of either is raised on like any other exception.
TEST_F(ModelTest, OnlyExactIndexErrorEndsTheItemAccessLoop) {
    const ScriptCase cases[] = {
        {"class A:\n    def __getitem__(self, i):\n        if i == 2: raise IndexError\n"
         "        return i\nprint(list(A()))\n",
         "[0, 1]\n", 0},
        {"class S:\n    def __getitem__(self, i):\n        if i == 3: raise StopIteration\n"
         "        return i\nprint([x for x in S()])\n",
         "[0, 1, 2]\n", 0},
        {"class I(IndexError): pass\nclass C:\n    def __getitem__(self, i):\n"
         "        if i == 2: raise I()\n        return i\nprint(list(C()))\n",
         "File \"<stdin>\", line 4, in __getitem__\nI: \n", 1},
    };
    check(cases);
}

// In %-formatting a left-adjusted field is padded after its text with spaces, whatever the zero
// flag says: zeros after the digits would print another number (python3 gives the same).
TEST_F(ModelTest, LeftAdjustOverridesTheZeroFill) {
    const ScriptCase cases[] = {
        {"print('%-05d|%-06.1f|%0-5x|%-05d|%05d|%-5d|' % (3, 1.5, 255, -3, -3, 7))\n",
         "3    |1.5   |ff   |-3   |-0003|7    |\n", 0},
        // str.format keeps its own rule: a '0' without a fill of its own fills with zeros.
        {"print('{:<05}|'.format(3))\n", "30000|\n", 0},
    };
    check(cases);
}

// A set intersected with itself stays as it is: the plain forms give a copy with the same slots
// and the updates leave the table alone (a table rebuilt item by item prints another order).
// An iterable's repeated item toggles once in the symmetric difference.
TEST_F(ModelTest, ASetIntersectedWithItself) {
    const ScriptCase cases[] = {
        {"s = set()\nfor i in range(5):\n    s.add(i * 2)\n"
         "for i in range(0, 5, 2):\n    s.discard(i * 2)\n"
         "for i in range(5):\n    s.add(100 + i * 2)\n"
         "before = repr(s)\nprint(before)\n"
         "print(repr(s.intersection(s)) == before, repr(s & s) == before)\n"
         "s.intersection_update(s)\ns &= s\nprint(repr(s) == before)\n"
         "t = {1}\nt.symmetric_difference_update([2, 2])\n"
         "print(t, {1}.symmetric_difference((1, 1, 3)))\n",
         "{104, 2, 106, 100, 108, 102, 6}\nTrue True\nTrue\n{2, 1} {3}\n", 0},
    };
    check(cases);
}

// None, functions, generators, types and plain objects share one unary operation: hash by
// identity, nothing else. A range has no comparison of its own, so two ranges are equal only
// when they are one object (python3 compares their items); its length is a small int.
TEST_F(ModelTest, IdentityHashesAndRanges) {
    const ScriptCase cases[] = {
        {"class C: pass\n"
         "print([hash(o) == hash(o) for o in (None, len, C, int, object(), (x for x in []))])\n"
         "print({None: 1}[None])\n"
         "r = range(3)\nprint(range(3) == range(3), r == r, r != range(3), 2 in r)\n"
         "print(len(r) is 3, len(range(-2**30, 2**30)))\n",
         "[True, True, True, True, True, True]\n1\nFalse True True True\nTrue 2147483648\n", 0},
    };
    check(cases);
}

}  // namespace
}  // namespace pytest
