// Whole scripts through the virtual machine: each case's output (and the run's result) as the
// interpreter's own rules give it.
#include <gtest/gtest.h>

#include <cstring>

#include "pyfront_bpy_writer.h"
#include "pyfront_driver.h"
#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/engine/pyvm_start.h"
#include "python/core/objects/pyvm_dict.h"
#include "python/core/objects/pyvm_module.h"
#include "python/core/objects/pyvm_stream.h"
#include "pyvm_run_driver.h"
#include "testsupport/clock_host.h"

namespace pytest {
namespace {

class RunTest : public ScriptTest {};

TEST_F(RunTest, FactorialFloorDivisionAndTraceback) {
    const ScriptCase cases[] = {
        {"def fact(n):\n"
         "    return 1 if n < 2 else n * fact(n - 1)\n"
         "print(fact(20), 7 // -2, -7 % 2)\n"
         "def f():\n"
         "    1 // 0\n"
         "f()\n",
         "2432902008176640000 -4 1\n"
         "File \"<stdin>\", line 5, in f\n"
         "ZeroDivisionError: division by zero\n",
         1},
    };
    check(cases);
}

TEST_F(RunTest, FloatsRoundingAndTheDepthFirstLookup) {
    const ScriptCase cases[] = {
        {"print(1e16, 2.0, -7.5 // 2, -7.5 % 2, round(2.5), round(3.5))\n",
         "1e+16 2.0 -4.0 0.5 2 4\n", 0},
        // D(B, C) with B(A): A's f is found before C's.
        {"class A:\n    def f(self): return 'A'\n"
         "class B(A): pass\n"
         "class C(A):\n    def f(self): return 'C'\n"
         "class D(B, C): pass\n"
         "print(D().f())\n",
         "A\n", 0},
        {"print(0.0001, 0.00001, 123456789.0, 0.1, -0.0, float('inf'), float('nan'))\n",
         "0.0001 1e-05 123456789.0 0.1 -0.0 inf nan\n", 0},
        {"print('%.2f %e %g %G' % (9.9999999, 0.0, 0.9999999999999, float('inf')))\n",
         "10.00 0.000000e+00 1 INF\n", 0},
        // Decimals print as typed; round keeps to the digits asked for (python3 gives the same).
        {"print(8.55, round(8.55, 6), round(1.23456, 3), 3.1, [0.1, 1.5], complex(8.55, -0.1))\n",
         "8.55 8.55 1.235 3.1 [0.1, 1.5] (8.55-0.1j)\n", 0},
        {"print(str(1 / 3), repr(-2.2), 7.0 / 2, '{}'.format(8.55), 2 ** 0.5)\n",
         "0.3333333333333333 -2.2 3.5 8.55 1.414213562373095\n", 0},
        // A complex number from its printed form: a real part, then a signed imaginary one (an
        // exponent's sign splits nothing; python3 gives the same).
        {"print(complex('1+2j'), complex(' -1.5-2.5j '), complex('3'), complex('2j'),\n"
         "      complex('1e+2j'), complex('2.5e1+1E1j'))\n",
         "(1+2j) (-1.5-2.5j) (3+0j) 2j 100j (25+10j)\n", 0},
        {"complex('1+')\n", "ValueError: invalid syntax for number\n", 1},
    };
    check(cases);
}

TEST_F(RunTest, GeneratorsFormatAndRange) {
    const ScriptCase cases[] = {
        {"def g():\n    r = yield 1\n    print('got', r)\n    yield 2\n"
         "it = g()\nprint(next(it))\nprint(it.send('x'))\n",
         "1\ngot x\n2\n", 0},
        {"print('{:*^6}|{:#x}|{:,}'.format('ab', 255, 1234567))\n", "**ab**|0xff|1,234,567\n", 0},
        {"print(list(range(10, 0, -3)))\n", "[10, 7, 4, 1]\n", 0},
        {"g = (i for i in range(3))\ng.send(None)\ntry:\n    (x for x in []).send(1)\n"
         "except TypeError as e:\n    print(e)\n",
         "can't send non-None value to a just-started generator\n", 0},
        {"def g():\n    try:\n        yield 1\n    except GeneratorExit:\n        yield 2\n"
         "it = g()\nnext(it)\nit.close()\n",
         "RuntimeError: generator ignored GeneratorExit\n", 1},
        // A generator resumed from its own body.
        {"def g():\n    yield 1\n    yield it.send(None)\nit = g()\nnext(it)\nnext(it)\n",
         "File \"<stdin>\", line 3, in g\nValueError: generator already executing\n", 1},
    };
    check(cases);
}

// A return at the end of a block that a condition guards leaves the code after it reachable:
// the loop still jumps back to its head, the if-block still jumps over the else, and the
// function still ends with its implicit None.
TEST_F(RunTest, CodeAfterAConditionalReturnRuns) {
    const ScriptCase cases[] = {
        {"def f(a, b):\n    for x in a:\n        for y in b:\n            if x == y:\n"
         "                return x\nprint(f([1, 2, 3], [5, 3]))\n",
         "3\n", 0},
        {"def g(x):\n    if x:\n        return 1\nprint(g(0))\n", "None\n", 0},
        {"def h(x):\n    if x > 0:\n        if x > 5:\n            return 'big'\n"
         "    elif x == 0:\n        return 'zero'\n    else:\n        print('negative')\n"
         "    return 'end'\nprint(h(1), h(0), h(-1))\n",
         "negative\nend zero end\n", 0},
        {"def k(v):\n    for x in v:\n        if x < 0:\n            return x\n"
         "print(k([3, 4, -2]), k([]))\n",
         "-2 None\n", 0},
    };
    check(cases);
}

// Unpacking into targets: an empty list of targets takes an empty sequence away and leaves the
// stack as it was; a starred target takes the middle.
TEST_F(RunTest, UnpackingIntoTargets) {
    const ScriptCase cases[] = {
        {"[] = ()\n[] = []\nx = 1\nprint('ok', x)\n", "ok 1\n", 0},
        {"def f():\n    [] = ''\n    return 5\nprint(f(), [f() for i in range(2)])\n", "5 [5, 5]\n",
         0},
        {"[] = [1]\n", "ValueError: too many values to unpack (expected 0)\n", 1},
        {"a, *b, c = [1, 2, 3, 4]\nprint(a, b, c)\n", "1 [2, 3] 4\n", 0},
    };
    check(cases);
}

// A break or continue in a finally block ends the block and drops what was pending there: the
// exception, the return or the jump that entered it (python3 gives the same outputs).
TEST_F(RunTest, BreakAndContinueInsideFinally) {
    const ScriptCase cases[] = {
        {"def g():\n"
         "    out = []\n"
         "    for i in [1, 2, 3]:\n"
         "        try:\n"
         "            pass\n"
         "        finally:\n"
         "            out.append(i)\n"
         "            if i == 2:\n"
         "                continue\n"
         "        out.append(-i)\n"
         "    return out\n"
         "print(g())\n"
         "def h():\n"
         "    out = []\n"
         "    for i in [1, 2, 3]:\n"
         "        try:\n"
         "            if i == 2:\n"
         "                raise ValueError\n"
         "        finally:\n"
         "            out.append(i)\n"
         "            if i == 2:\n"
         "                break\n"
         "        out.append(-i)\n"
         "    return out\n"
         "print(h())\n"
         "def k():\n"
         "    for i in [1, 2]:\n"
         "        try:\n"
         "            return i\n"
         "        finally:\n"
         "            if i == 1:\n"
         "                continue\n"
         "    return 'end'\n"
         "print(k())\n",
         "[1, -1, 2, 3, -3]\n[1, -1, 2]\n2\n", 0},
        {"def a():\n"
         "    out = []\n"
         "    for i in range(4):\n"
         "        try:\n"
         "            try:\n"
         "                if i == 1:\n"
         "                    raise ValueError\n"
         "                if i == 2:\n"
         "                    return 'ret'\n"
         "            finally:\n"
         "                out.append(i)\n"
         "                if i < 3:\n"
         "                    continue\n"
         "        except ValueError:\n"
         "            out.append('caught')\n"
         "    return out\n"
         "print(a())\n"
         "def d():\n"
         "    out = []\n"
         "    w = 0\n"
         "    while w < 3:\n"
         "        w += 1\n"
         "        for j in [4, 5]:\n"
         "            try:\n"
         "                if j == 5:\n"
         "                    raise ValueError\n"
         "            finally:\n"
         "                try:\n"
         "                    out.append(j)\n"
         "                finally:\n"
         "                    if j == 5:\n"
         "                        break\n"
         "        out.append(w)\n"
         "    return out\n"
         "print(d())\n",
         "[0, 1, 2, 3]\n[4, 5, 1, 4, 5, 2, 4, 5, 3]\n", 0},
    };
    check(cases);
}

// A generator that returns a value ends a loop over it like one that returns None; next()
// hands the value on in StopIteration.
TEST_F(RunTest, AGeneratorsReturnedValueEndsTheLoopOverIt) {
    const ScriptCase cases[] = {
        {"def g():\n"
         "    yield 1\n"
         "    return 5\n"
         "print(list(g()), [x for x in g()])\n"
         "for x in g():\n"
         "    print('item', x)\n"
         "it = g()\n"
         "next(it)\n"
         "try:\n"
         "    next(it)\n"
         "except StopIteration as e:\n"
         "    print('stop', e.value)\n",
         "[1] [1]\nitem 1\nstop 5\n", 0},
    };
    check(cases);
}

// Name spaces of eval and exec (None keeps the current ones, anything else must be a dict),
// the methods of built-in types called through the type (checked: a wrong first argument is a
// TypeError, an instance of a derived class hands over its native part), the operator methods
// of dict and set, int's from_bytes and to_bytes, and __next__ of every iterator (python3
// gives the same outputs).
TEST_F(RunTest, ObjectOperationsOfTheMethodTables) {
    const ScriptCase cases[] = {
        {"y = 7\n"
         "def t():\n"
         "    print(eval(\"y + 1\"), eval(\"y + 1\", None), eval(\"y + 1\", None, None))\n"
         "    print(eval(\"y\", {'y': 1}), eval(\"y\", {'y': 1}, None), eval(\"y\", None, {'y': "
         "2}))\n"
         "    exec(\"print('in exec', y)\", None)\n"
         "t()\n"
         "for bad in [5, [1], 'text']:\n"
         "    for spaces in [(bad,), (None, bad)]:\n"
         "        try:\n"
         "            eval(\"y\", *spaces)\n"
         "        except TypeError:\n"
         "            print('TypeError')\n",
         "8 8 8\n1 1 2\nin exec "
         "7\nTypeError\nTypeError\nTypeError\nTypeError\nTypeError\nTypeError\n",
         0},
        {"l = [3]\n"
         "list.append(l, 4)\n"
         "d = {'k': 1}\n"
         "print(l, dict.get(d, 'k'), dict.get(d, 'z', 0), str.upper('ab'), str.join('-', ['a', "
         "'b']))\n"
         "print(sorted(dict.fromkeys('ab')), int.from_bytes(b'\\x01\\x00', 'big'), "
         "(258).to_bytes(2, 'little'))\n"
         "class Doubling(dict):\n"
         "    def __setitem__(self, k, v):\n"
         "        dict.__setitem__(self, k, v * 2)\n"
         "class Stack(list):\n"
         "    def push(self, v):\n"
         "        list.append(self, v)\n"
         "dd = Doubling()\n"
         "dd['a'] = 5\n"
         "s = Stack()\n"
         "s.push(1)\n"
         "s.push(2)\n"
         "print(dd['a'], dict.__getitem__(dd, 'a'), s, len(s), s.pop())\n"
         "for bad in [(list.append, (), 1), (dict.get, [], 1), (str.upper, 5), (set.add, [], 1)]:\n"
         "    try:\n"
         "        bad[0](*bad[1:])\n"
         "    except TypeError:\n"
         "        print('TypeError')\n",
         "[3, 4] 1 0 AB a-b\n['a', 'b'] 256 b'\\x02\\x01'\n10 10 [1] 2 "
         "2\nTypeError\nTypeError\nTypeError\nTypeError\n",
         0},
        {"def gen():\n"
         "    yield 'g'\n"
         "for it in [iter([1, 2]), iter((3,)), iter('ab'), iter(b'c'), iter({4: 5}), iter({6}),\n"
         "           iter(range(7, 9)), zip([8], [9]), map(abs, [-10]), gen()]:\n"
         "    print(it.__next__())\n"
         "d = {1: 'a'}\n"
         "d.__setitem__(2, 'b')\n"
         "print(d.__getitem__(2), dict.__getitem__(d, 1))\n"
         "d.__delitem__(1)\n"
         "print(d, {3}.__contains__(3), set.__contains__({3}, 4))\n"
         "try:\n"
         "    d.__getitem__(9)\n"
         "except KeyError as e:\n"
         "    print('KeyError', e)\n",
         "1\n3\na\n99\n4\n6\n7\n(8, 9)\n10\ng\nb a\n{2: 'b'} True False\nKeyError 9\n", 0},
        {"list.append((), 1)\n", "TypeError: argument should be a 'list' not a 'tuple'\n", 1},
        {"eval('1', 5)\n", "TypeError: \n", 1},
        // The text to run is a str; bytes are refused as any other object.
        {"for text in [b'1', 1]:\n"
         "    for f in [eval, exec]:\n"
         "        try:\n"
         "            f(text)\n"
         "        except TypeError as e:\n"
         "            print(e)\n",
         "can't convert 'bytes' object to str implicitly\n"
         "can't convert 'bytes' object to str implicitly\n"
         "can't convert 'int' object to str implicitly\n"
         "can't convert 'int' object to str implicitly\n",
         0},
    };
    check(cases);
}

// The messages of the virtual machine's own failures and of the builtins' edge
// cases.
TEST_F(RunTest, ErrorMessagesOfTheMachineAndTheBuiltins) {
    const ScriptCase cases[] = {
        {"raise\n", "RuntimeError: no active exception to reraise\n", 1},
        {"def f():\n    print(x)\n    x = 1\nf()\n",
         "File \"<stdin>\", line 2, in f\nNameError: local variable referenced before assignment\n",
         1},
        {"del undefined\n", "KeyError: undefined\n", 1},
        {"print(nothing)\n", "NameError: name 'nothing' is not defined\n", 1},
        {"raise 5\n", "TypeError: exceptions must derive from BaseException\n", 1},
        {"print(chr(256))\n", "ValueError: chr() arg not in range(256)\n", 1},
        {"print(ord('ab'))\n",
         "TypeError: ord() expected a character, but string of length 2 found\n", 1},
        {"print(max([], default=7), max(3, 1, 3), min(1, 2, default=0))\n", "7 3 1\n", 0},
        {"max([])\n", "ValueError: arg is an empty sequence\n", 1},
        {"pow(2, 3, 5)\n", "NotImplementedError: 3-arg pow() not supported\n", 1},
        {"print(pow(2, -1), pow(2, 40), abs(-1073741824), divmod(7, -2))\n",
         "0.5 1099511627776 1073741824 (-4, -1)\n", 0},
        {"sorted([3, 1], lambda v: v)\n", "TypeError: must use keyword argument for key function\n",
         1},
        {"print(1, 2, sep='')\nprint(end=5)\n",
         "12\nTypeError: can't convert 'int' object to str implicitly\n", 1},
        // Only an absent keyword takes its default: None is no string and no stream, and the
        // output goes through a stream's own write operation.
        {"print(1, 2, sep=None)\n",
         "TypeError: can't convert 'NoneType' object to str implicitly\n", 1},
        {"print(1, end=None)\n", "TypeError: can't convert 'NoneType' object to str implicitly\n",
         1},
        {"print(1, file=None)\n", "OSError: stream operation not supported\n", 1},
        {"class W:\n    def write(self, s):\n        pass\nprint(1, file=W())\n",
         "OSError: stream operation not supported\n", 1},
        {"max([1, 2], key=None)\n", "TypeError: 'NoneType' object is not callable\n", 1},
        {"print(bin(5), bin(-5), bin(True), bin(2**40), hex(-255), oct(8))\nbin(1.5)\n",
         "0b101 -0b101 0b1 0b10000000000000000000000000000000000000000 -0xff 0o10\n"
         "ValueError: unknown format code 'b' for object of type 'float'\n",
         1},
        {"bin('a')\n", "ValueError: unknown format code 'b' for object of type 'str'\n", 1},
        {"hex(1.5)\n", "TypeError: unsupported types for : 'str', 'float'\n", 1},
        {"oct((8,))\n", "TypeError: unsupported types for : 'str', 'tuple'\n", 1},
        {"round(float('inf'))\n", "OverflowError: can't convert inf to int\n", 1},
        {"round(float('nan'))\n", "ValueError: can't convert NaN to int\n", 1},
        // A ** object is asked for its keys first, and for __getitem__ only with a key.
        {"def f(**k):\n    return k\nclass E:\n    def keys(self):\n        return []\n"
         "print(f(**E()))\nclass K:\n    keys = 5\nf(**K())\n",
         "{}\nTypeError: 'int' object is not callable\n", 1},
        {"len(5)\n", "TypeError: object of type 'int' has no len()\n", 1},
        {"len(True)\n", "TypeError: object of type 'bool' has no len()\n", 1},
        {"5[0]\n", "TypeError: 'int' object is not subscriptable\n", 1},
        {"del (1,)[0]\n", "TypeError: 'tuple' object does not support item deletion\n", 1},
        {"class A:\n    def __init__(self):\n        return 1\nA()\n",
         "TypeError: __init__() should return None, not 'int'\n", 1},
        {"class X(int, str): pass\n", "TypeError: multiple bases have instance lay-out conflict\n",
         1},
        {"print(isinstance(1, (str, object)))\nissubclass(1, int)\n",
         "True\nTypeError: issubclass() arg 1 must be a class\n", 1},
        {"type(1, 2)\n", "TypeError: type takes 1 or 3 arguments\n", 1},
        {"class T(tuple): pass\nt = T((1, 2))\nprint((1, 2) == t, t == (1, 2), (0, 5) < t, "
         "len(t))\n",
         "True True True 2\n", 0},
        // Inside __init__ the native part is not built yet: iterating it raises, never reads it.
        {"class L(list):\n    def __init__(self, x):\n        for v in self:\n            "
         "pass\nL([1])\n",
         "File \"<stdin>\", line 3, in __init__\nTypeError: 'function' object is not iterable\n",
         1},
        {"{}.popitem()\n", "KeyError: popitem(): dictionary is empty\n", 1},
        {"dict([(1, 2, 3)])\n", "ValueError: dict update sequence has wrong length\n", 1},
        {"print({1: 2}.items(), {} == [], {1: 2} == {1: 2})\n", "dict_items([(1, 2)]) False True\n",
         0},
        {"print(range(0, 10, 2)[1:3], repr(range(3)), len(range(10, 0, -3)))\n",
         "range(2, 6, 2) range(0, 3) 4\n", 0},
        {"range(0, 5, 0)\n", "ValueError: zero step\n", 1},
        {"print(list(map(lambda a, b: a + b, [1, 2, 3], [10, 20])), list(zip()))\n",
         "[11, 22] []\n", 0},
        {"'{0}{}'.format(1, 2)\n",
         "ValueError: can't switch from manual field specification to automatic field "
         "numbering\n",
         1},
        {"print('{:05}'.format(-3), '{:.1%}'.format(0.25), '{:{}}|'.format('a', 3))\n",
         "-0003 25.0% a  |\n", 0},
        {"'%s' % (1, 2)\n", "TypeError: not all arguments converted during string formatting\n", 1},
        {"'%y' % 1\n", "ValueError: unsupported format character 'y' (0x79) at index 1\n", 1},
        {"import math\nprint(math.floor(-0.5), math.frexp(8), math.modf(-2.5), math.log(8, 2))\n",
         "-1 (0.5, 4) (-0.5, -2.0) 3.0\n", 0},
        {"import math\nmath.log(8, 1)\n", "ZeroDivisionError: division by zero\n", 1},
        // A key function that empties the list stops the sort instead of reading past the end.
        {"l = [3, 1, 2]\ndef k(v):\n    l.clear()\n    return v\nl.sort(key=k)\n",
         "ValueError: list modified during sort\n", 1},
        // The quicksort with the last item as pivot: equal keys do not keep their order.
        {"l = [(1, 'b'), (0, 'x'), (1, 'a'), (0, 'y')]\nl.sort(key=lambda p: p[0])\nprint(l)\n"
         "l.sort(key=lambda p: p[0], reverse=True)\nprint(l)\n",
         "[(0, 'x'), (0, 'y'), (1, 'b'), (1, 'a')]\n[(1, 'a'), (1, 'b'), (0, 'y'), (0, 'x')]\n", 0},
        {"import nowhere\n", "ImportError: no module named 'nowhere'\n", 1},
        {"print(object(), map(abs, []))\nobject(1)\n",
         "<object> <map>\nTypeError: function takes 0 positional arguments but 1 were given\n", 1},
        {"slice(1, 2)\n", "TypeError: cannot create 'slice' instances\n", 1},
        {"class A:\n    def zork(self): pass\nprint([n for n in dir(A()) if n == 'zork'], id(5))\n",
         "['zork'] 11\n", 0},
        {"import math\nprint(math)\nimport math as m2\nprint(m2 is math)\n",
         "<module 'math'>\nTrue\n", 0},
    };
    check(cases);
}

// Long strings made in different ways meet as dictionary and set keys (their hash is computed
// when asked).
TEST_F(RunTest, LongStringsAsKeys) {
    const ScriptCase cases[] = {
        {"s = 'ab' * 200\nt = ''.join(['ab'] * 200)\nd = {s: 1}\n"
         "print(d[t], hash(s) == hash(t), s == t, len({s, t}), s + 'x' == t + 'x')\n",
         "1 True True 1 True\n", 0},
    };
    check(cases);
}

// Dictionaries and sets of many string keys, and a key whose __eq__ empties the dictionary or
// set while a look-up compares it: the look-up starts again on the emptied table.
TEST_F(RunTest, ManyKeysAndKeysThatChangeTheirTable) {
    const ScriptCase cases[] = {
        {"d = {}\nfor i in range(3000):\n    d[str(i)] = i\n"
         "print(len(d), all(d[str(i)] == i for i in range(3000)), '2999' in d, '3000' in d)\n"
         "for i in range(0, 3000, 3):\n    del d[str(i)]\n"
         "print(len(d), '3' in d, '4' in d, sum(d.values()) == sum(range(3000)) - "
         "sum(range(0, 3000, 3)))\n"
         "s = set(str(i) for i in range(3000))\nprint(len(s), '17' in s, 'x' in s)\n",
         "3000 True True False\n2000 False True True\n3000 True False\n", 0},
        {"d = {}\nclass K:\n    def __hash__(self): return 7\n    def __eq__(self, other):\n"
         "        d.clear()\n        return False\nd[K()] = 1\nd[K()] = 2\nprint(len(d))\n"
         "s = set()\nclass L:\n    def __hash__(self): return 7\n    def __eq__(self, other):\n"
         "        s.clear()\n        return False\ns.add(L())\ns.add(L())\nprint(len(s))\n",
         "1\n1\n", 0},
    };
    check(cases);
}

// A text grown by += in a function to 120,000 characters in the application's heap, with some of
// the texts on the way kept: each keeps its own text and hash.
TEST_F(RunTest, TextsGrownPieceByPiece) {
    const ScriptCase cases[] = {
        {"def grow(n):\n    s = ''\n    keep = []\n    for i in range(n):\n"
         "        s += chr(97 + i % 26)\n        if i % 30000 == 0:\n            keep.append(s)\n"
         "    return s, keep\n"
         "s, keep = grow(120000)\n"
         "print(len(s), [len(k) for k in keep], s[:5], s[-3:])\n"
         "print(keep[2] == s[:60001], hash(keep[3]) == hash(s[:90001]), keep[1][-2:])\n"
         "d = {keep[2]: 'found'}\nprint(d[s[:60001]], s.count('z'), (s + '!')[-2:], len(s))\n",
         "120000 [1, 30001, 60001, 90001] abcde hij\nTrue True vw\nfound 4615 j! 120000\n", 0},
    };
    check(cases);
}

// Exceptions that pass through finally and with blocks, loops left by break and continue.
TEST_F(RunTest, HandlersFinallyAndWithBlocks) {
    const ScriptCase cases[] = {
        {"def f():\n    try:\n        return 'r'\n    finally:\n        print('fin')\nprint(f())\n",
         "fin\nr\n", 0},
        {"class M:\n    def __enter__(self): return self\n"
         "    def __exit__(self, *a): print('exit', a)\n"
         "for i in range(3):\n    with M():\n        break\nprint(i)\n",
         "exit (None, None, None)\n0\n", 0},
        {"try:\n    try:\n        1 / 0\n    except ZeroDivisionError:\n        [][0]\n"
         "except IndexError as e:\n    print('replaced', e)\n",
         "replaced list index out of range\n", 0},
        {"class I:\n    def __iter__(self): return self\n"
         "    def __next__(self): raise StopIteration\n"
         "for x in I(): print(x)\nprint('end')\n",
         "end\n", 0},
        {"def f(n):\n    for i in range(n):\n        try:\n            if i == 1: continue\n"
         "            if i == 3: return i\n        finally:\n            print('f', "
         "i)\nprint(f(5))\n",
         "f 0\nf 1\nf 2\nf 3\n3\n", 0},
    };
    check(cases);
}

// A break request (AC) stops an endless loop with KeyboardInterrupt.
TEST_F(RunTest, TheBreakKeyStopsAnEndlessLoop) {
    break_check_enabled.store(1);
    break_requested.store(1);
    RunResult r = run_script("n = 0\nwhile True:\n    n += 1\n");
    EXPECT_EQ(r.out, "KeyboardInterrupt: \n");
    EXPECT_EQ(r.result, 1);
    // The request is taken by the interrupt: a script that catches it goes on. Printing "arm"
    // stands for the AC key pressed while the loop runs.
    std::string out;
    PyVmPrint arming{&out, [](void* data, const char* bytes, uint32_t len) {
                         static_cast<std::string*>(data)->append(bytes, len);
                         if (std::string(bytes, len) == "arm") break_requested.store(1);
                     }};
    pyvm_set_stdout(&arming);
    const char* script =
        "n = 0\ntry:\n    print('arm')\n    while True:\n        n += 1\nexcept "
        "KeyboardInterrupt:\n"
        "    print('stopped', n <= 102 // 4)\nfor i in range(1000):\n    pass\nprint('went on', "
        "i)\n";
    r.result = pyvm_run_source(script, static_cast<uint32_t>(std::strlen(script)), false);
    pyvm_set_stdout(nullptr);
    break_requested.store(0);
    r.out = out;
    // A turn of the loop takes at least four instructions and the poll runs once per 102.
    EXPECT_EQ(r.out, "arm\nstopped True\nwent on 999\n");
    EXPECT_EQ(r.result, 0);
}

// Every function call polls the break key: a break requested just before a call stops the
// script before the function's body runs.
TEST_F(RunTest, EveryCallPollsTheBreakKey) {
    break_check_enabled.store(1);
    std::string out;
    PyVmPrint arming{&out, [](void* data, const char* bytes, uint32_t len) {
                         static_cast<std::string*>(data)->append(bytes, len);
                         if (std::string(bytes, len) == "arm") break_requested.store(1);
                     }};
    pyvm_set_stdout(&arming);
    const char* script = "def f():\n    print('body')\nprint('arm')\nf()\n";
    int result = pyvm_run_source(script, static_cast<uint32_t>(std::strlen(script)), false);
    pyvm_set_stdout(nullptr);
    break_requested.store(0);
    break_check_enabled.store(0);
    EXPECT_EQ(out.find("body"), std::string::npos) << out;
    EXPECT_NE(out.find("KeyboardInterrupt"), std::string::npos) << out;
    EXPECT_EQ(result, 1);
}

// While a script runs, its polls step the busy indicator by the tick count, also when the script
// does little but call functions; the whole poll (the clock read, the key queue emptied under
// its lock) runs on a fraction of the calls only, while a pending break is seen at every one.
TEST_F(RunTest, CallsStepTheBusyIndicator) {
    static uint32_t reads = 0;
    busy_state_reset();
    ClockHost clock([] { return ++reads * 1000; });
    clock.attach();
    busy_arm_break();
    RunResult r = run_script("def f(n):\n    return n\nfor i in range(20000):\n    f(i)\n");
    EXPECT_EQ(r.result, 0);
    EXPECT_NE(busy_state.second_mark, 61);  // stepped
    EXPECT_GT(reads, 20000u / BUSY_PACED_CALLS / 2);
    EXPECT_LT(reads, 20000u / 4);
    busy_state_reset();
}

// Shell lines: an expression statement prints its repr, None prints nothing.
TEST_F(RunTest, ShellLinesPrintTheirValues) {
    const char* const lines[][2] = {
        {"1 + 2", "3\n"}, {"'a' * 2", "'aa'\n"}, {"None", ""},
        {"x = 5", ""},    {"x", "5\n"},          {"[x, 2.5]", "[5, 2.5]\n"},
    };
    for (const auto& line : lines) {
        std::string out;
        PyVmPrint p{&out, write_string};
        pyvm_set_stdout(&p);
        int r = pyvm_run_source(line[0], static_cast<uint32_t>(std::strlen(line[0])), true);
        pyvm_set_stdout(nullptr);
        EXPECT_EQ(r, 0) << line[0];
        EXPECT_EQ(out, line[1]) << line[0];
    }
}

// Module files through the import hooks: an in-memory folder of scripts.
struct FakeFile {
    const char* path;
    const char* text;  // null for a folder
};
const FakeFile fake_files[] = {
    {"helper.py", "X = 41\ndef inc(v):\n    return v + 1\nprint('helper loaded')\n"},
    {"pkg", nullptr},
    {"pkg\\__init__.py", "NAME = 'pkg'\n"},
    {"pkg\\mod.py", "from . import sibling\nVALUE = sibling.S * 2\n"},
    {"pkg\\sibling.py", "S = 21\n"},
    {"empty", nullptr},
    {"main.py",
     "def main():\n    print('guarded main ran', __name__)\n"
     "if __name__ == '__main__':\n    main()\n"},
    {"broken.py", "x = 1\ny = 1 / 0\n"},
};

// A compiled module file, written by the test from compiled source.
std::string compiled_file;

uint32_t fake_stat(const char* path) {
    if (std::string(path) == "compiled.bpy" && !compiled_file.empty()) return 2;
    for (const FakeFile& f : fake_files) {
        if (std::string(path) == f.path) return f.text == nullptr ? 1 : 2;
    }
    return 0;
}

bool fake_open(const char* path, PyVmReader* reader) {
    if (std::string(path) == "compiled.bpy") {
        *reader =
            pyvm_reader_mem_new(compiled_file.data(), static_cast<uint32_t>(compiled_file.size()));
        return true;
    }
    for (const FakeFile& f : fake_files) {
        if (std::string(path) == f.path && f.text != nullptr) {
            *reader = pyvm_reader_mem_new(f.text, static_cast<uint32_t>(std::strlen(f.text)));
            return true;
        }
    }
    return false;
}

TEST_F(RunTest, ModulesFromFilesThroughTheImportHooks) {
    // The interpreter again, started with the file system behind import.
    int top = 0;
    PyVmStart start{};
    start.stack_top = &top;
    start.heap_size = PYVM_HEAP_SIZE;
    start.import_stat = fake_stat;
    start.import_open = fake_open;
    ASSERT_TRUE(pyvm_interp_start_with(start));
    ASSERT_EQ(raises([] {
                  compiled_file =
                      bpy_file(compile_source("Y = 6 * 7\ndef twice(v):\n    return 2 * v\n"));
              }),
              "");
    const ScriptCase cases[] = {
        {"import helper\nimport helper as again\nprint(helper.inc(helper.X), helper is again)\n"
         "from helper import inc\nprint(inc(1))\n",
         "helper loaded\n42 True\n2\n", 0},
        {"import pkg.mod\nprint(pkg.NAME, pkg.mod.VALUE)\nfrom pkg import mod\nprint(mod.VALUE)\n",
         "pkg 42\n42\n", 0},
        {"import empty\nprint(empty.__path__)\n", "empty\n", 0},
        {"import broken\n",
         "File \"broken.py\", line 2, in <module>\nZeroDivisionError: division by zero\n", 1},
        // helper is loaded once per interpreter.
        {"from helper import *\nprint(X, inc(0))\n", "41 1\n", 0},
        // A script started as __import__(name, fromlist=False) runs under the name __main__.
        {"__import__('main', None, None, False)\n", "guarded main ran __main__\n", 0},
        {"import __main__\n__main__.z = 5\nprint(z)\n", "5\n", 0},
        // No compiled.py: the compiled file is found and run. Only source sets __file__.
        {"import compiled\nimport helper\nprint(compiled.Y, compiled.twice(4), compiled)\n"
         "print(hasattr(compiled, '__file__'), helper.__file__, helper)\n",
         "42 8 <module 'compiled'>\nFalse helper.py <module 'helper' from 'helper.py'>\n", 0},
    };
    check(cases);
}

// The in-memory streams and the sys, pyvm and pyio tables are reached by no import; the test
// hands the tables to the script as globals.
TEST_F(RunTest, StreamsAndTheUnreachableTables) {
    PyVmObj main = pyvm_state->roots.main_dict;
    pyvm_dict_store(main, pyvm_istr_word(pyvm_istr_intern_cstr("systab")), pyvm_sys_table());
    pyvm_dict_store(main, pyvm_istr_word(pyvm_istr_intern_cstr("vmtab")), pyvm_pyvm_table());
    pyvm_dict_store(main, pyvm_istr_word(pyvm_istr_intern_cstr("iotab")), pyvm_pyio_table());
    const ScriptCase cases[] = {
        {"S = iotab['StringIO']\ns = S()\nprint(s.write('hello\\nworld\\n'), s.seek(0))\n"
         "print(s.readline(), s.read(3), s.read())\nprint(s.getvalue() == 'hello\\nworld\\n')\n"
         "s.seek(0)\nprint([line for line in s])\n",
         "12 0\nhello\n wor ld\n\nTrue\n['hello\\n', 'world\\n']\n", 0},
        {"B = iotab['BytesIO']\nb = B()\nb.seek(5)\nb.write(b'x')\nprint(b.getvalue())\n"
         "b.seek(1)\nprint(b.seek(-3, 1), b.read(0), b.write(b'hello', 1, 3), b.getvalue())\n"
         "b.close()\nprint(b.getvalue())\n",
         "b'\\x00\\x00\\x00\\x00\\x00x'\n0 b'' 3 b'ell\\x00\\x00x'\nb''\n", 0},
        {"s = iotab['StringIO']()\nprint('a', 'b', sep='-', end='!', "
         "file=s)\nprint(s.getvalue())\n",
         "a-b!\n", 0},
        {"s = iotab['StringIO']('abc')\ns.seek(-1)\n", "OSError: 22\n", 1},
        {"t = 'keep'\ns = iotab['StringIO'](t)\ns.write('XY')\nprint(t, s.getvalue())\n",
         "keep XYep\n", 0},
        {"print(vmtab['const'](5), vmtab['opt_level']())\nvmtab['opt_level'](2)\n"
         "print(vmtab['opt_level'](), vmtab['pystack_use']() > 0)\n",
         "5 0\n2 True\n", 0},
        {"print(systab['version'], systab['platform'], systab['byteorder'])\n"
         "systab['stdout'].write('direct\\n')\nprint('x', file=systab['stdout'])\n"
         "try:\n    1 / 0\nexcept Exception as e:\n    systab['print_exception'](e)\n"
         "systab['exit'](3)\n",
         "3.4.0 win32 little\ndirect\nx\nZeroDivisionError: division by zero\nSystemExit: 3\n", 1},
        {"import sys\n", "ImportError: no module named 'sys'\n", 1},
    };
    check(cases);
}

// Calls of Python functions nest without machine-stack frames of their own: a traceback lists
// every call the exception left, also across a builtin calling back; a recursion ends when its
// frames no longer fit the 4096 bytes of the Python stack, in every build; a handler in a deep
// call takes the exception and the calls above it return through their handler blocks.
TEST_F(RunTest, NestedCallsTheirTracebacksAndTheirDepth) {
    const ScriptCase cases[] = {
        {"def a(n):\n    return b(n) + 1\ndef b(n):\n    x = 2\n    return x // n\nprint(a(1))\n"
         "a(0)\n",
         "3\nFile \"<stdin>\", line 2, in a\nFile \"<stdin>\", line 5, in b\n"
         "ZeroDivisionError: division by zero\n",
         1},
        {"class C:\n    def m(self, v):\n        return 1 // v\ndef h(v):\n    return C().m(v)\n"
         "def a():\n    return list(map(h, [1, 0]))\na()\n",
         "File \"<stdin>\", line 7, in a\nFile \"<stdin>\", line 5, in h\n"
         "File \"<stdin>\", line 3, in m\nZeroDivisionError: division by zero\n",
         1},
        {"n = 0\ndef f():\n    global n\n    n += 1\n    f()\ntry:\n    f()\n"
         "except RuntimeError as e:\n    print(n, e)\n",
         "125 pystack exhausted\n", 0},
        {"n = 0\ndef f(a, b, c, d):\n    global n\n    n += 1\n    f(a, b, c, d)\ntry:\n"
         "    f(1, 2, 3, 4)\nexcept RuntimeError as e:\n    print(n, e)\n",
         "62 pystack exhausted\n", 0},
        {"def f(k):\n    try:\n        return f(k + 1)\n    except RuntimeError as e:\n"
         "        return k, str(e)\nprint(f(0))\nprint(f(100))\n",
         "(49, 'pystack exhausted')\n(149, 'pystack exhausted')\n", 0},
    };
    check(cases);
}

}  // namespace
}  // namespace pytest
