// The random module: the generator's first steps after seed(0), the module's functions and their
// refusals, run as scripts through the interpreter.
#include <gtest/gtest.h>

#include <string>

#include "base/heap.h"
#include "python/port/pyport_console.h"
#include "python/port/pyport_exec.h"
#include "python/port/pyport_random.h"

namespace {

// Checks the generator and its modules against one interpreter per test. SetUp starts it on an
// emptied heap, run feeds it a script line and hands back the last history line, and TearDown
// stops it. Since run does not restart the interpreter, names and generator state carry over from
// one table row to the next within a test.
class Random : public ::testing::Test {
  protected:
    void SetUp() override {
        // The heap must be emptied before pyport_interp_init, which takes the interpreter's room
        // from it.
        heap_reset();
        pyport_shell_reset();
        int top = 0;
        // A fatal failure here makes the framework skip the test body, so no line runs without an
        // interpreter.
        ASSERT_TRUE(pyport_interp_init(&top));
    }
    void TearDown() override { pyport_interp_stop(); }
    // The last history line after running the line.
    static std::string run(const std::string& line) {
        // Without this, a line that prints nothing could return the row left by the line before
        // it.
        pyport_shell_reset();
        (void)pyport_exec_line(line);
        // The count is tested first because an empty history would give index -1. Errors arrive
        // here as text too, which is why the result of the call above is dropped.
        return pyport_history.count == 0 ? std::string()
                                         : pyport_history.lines[pyport_history.count - 1].text;
    }
};

// Calls the generator directly; the first row of ModuleFunctions expects the same two numbers
// through getrandbits(32), so a change to the sequence shows in both.
TEST_F(Random, TheFirstStepsAfterSeedZero) {
    pyport_random_seed(0);
    EXPECT_EQ(pyport_random_next(), 2002156u);
    // A reference to the live state, so the four checks must stay between the two steps.
    const PyPortRandomState& s = pyport_random_state;
    EXPECT_EQ(s.a, 128616u);
    EXPECT_EQ(s.b, 128618u);
    EXPECT_EQ(s.c, 64477u);
    EXPECT_EQ(s.d, 146u);
    EXPECT_EQ(pyport_random_next(), 1421650768u);
}

TEST_F(Random, ModuleFunctions) {
    struct Case {
        std::string line;
        std::string last;
    };
    // Errors raised without a message still end in a colon and a space. Random results are tested
    // by their bounds: randrange(10, 0, -3) may give 10, 7, 4 or 1, as the next step, -2, is past
    // the excluded 0.
    const Case cases[] = {
        {"import random; random.seed(0); print(random.getrandbits(32), random.getrandbits(32))",
         "2002156 1421650768"},
        {"from random import *; getrandbits(0)", "ValueError: "},
        {"from random import *; getrandbits(33)", "ValueError: "},
        {"from random import *; randrange(0, 10, -1)", "ValueError: "},
        {"from random import *; choice([])", "IndexError: "},
        {"from random import *; choice(5)", "TypeError: object of type 'int' has no len()"},
        {"from random import *; uniform('a', 1)", "TypeError: can't convert str to float"},
        {"from random import *; print(all(randrange(10, 0, -3) in (10, 7, 4, 1) for i in "
         "range(50)))",
         "True"},
        {"from random import *; print(all(1 <= randint(1, 6) <= 6 for i in range(50)))", "True"},
        {"from random import *; print(all(0 <= random() < 1 for i in range(50)))", "True"},
        {"from random import *; print(all(2 <= uniform(2, 3) <= 3 for i in range(50)))", "True"},
        {"from random import *; print(len(choice('abc')))", "1"},
        {"from random import *; choice({1})", "TypeError: 'set' object is not subscriptable"},
        {"from random import *; print(getrandbits(True) in (0, 1), getrandbits(-1) < 2**31)",
         "True True"},
        {"from random import *; randint(2, 1)", "ValueError: "},
        {"from random import *; seed(True); a = random(); seed(1); print(a == random())", "True"},
        // The widest range the machine integers give: 2^32 - 1 values.
        {"from random import *; print(abs(randint(1 - 2**31, 2**31 - 1)) < 2**31)", "True"},
        {"from random import *; randint(-2**31, 0)",
         "OverflowError: overflow converting long int to machine word"},
    };
    // A mismatch does not stop the loop, and the script line printed with it tells which row
    // failed.
    for (const Case& c : cases) EXPECT_EQ(run(c.line), c.last) << c.line;
}

}  // namespace

namespace {

// random and kavroplot are built-in modules as math is: their names are read, never written or
// deleted, the same module comes back at every import, and they print as built-in modules.
TEST_F(Random, ThePortsModulesAreFixedBuiltInModules) {
    struct Case {
        std::string line;
        std::string last;
    };
    // Deleting randint gives the "no attribute" error although dir lists it, since the refusal is
    // of the change. In the last row get_pixel(384, 0) gives None because the drawing area's last
    // column is 383.
    const Case cases[] = {
        {"import math; math.x = 1", "AttributeError: 'module' object has no attribute 'x'"},
        {"import random; random.x = 1", "AttributeError: 'module' object has no attribute 'x'"},
        {"import random; del random.randint",
         "AttributeError: 'module' object has no attribute 'randint'"},
        {"import kavroplot; kavroplot.x = 5",
         "AttributeError: 'module' object has no attribute 'x'"},
        {"import kavroplot; del kavroplot.show_screen",
         "AttributeError: 'module' object has no attribute 'show_screen'"},
        {"import random; print(random)", "<module 'random'>"},
        {"import kavroplot; print(kavroplot)", "<module 'kavroplot'>"},
        {"import random as a; import random as b; print(a is b, a.randint is b.randint)",
         "True True"},
        {"import random; print(sorted(dir(random)))",
         "['__name__', 'choice', 'getrandbits', 'randint', 'random', 'randrange', 'seed', "
         "'uniform']"},
        {"import kavroplot; print(sorted(dir(kavroplot)))",
         "['__name__', 'clear_screen', 'draw_string', 'get_pixel', 'set_pixel', 'show_screen']"},
        {"from random import *; seed(3); print(randint(1, 1))", "1"},
        // The modules outlive collections of the heap.
        {"import random, kavroplot; x = [[i] * 50 for i in range(3000)]; x = None; "
         "x = [[i] * 50 for i in range(3000)]; x = None; "
         "print(random.randint(5, 5), random.__name__, kavroplot.get_pixel(384, 0))",
         "5 random None"},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.line), c.last) << c.line;
}

}  // namespace
