// Whole scripts through the virtual machine: each case's output (and the run's result) as the
// interpreter's own rules give it.
#include <gtest/gtest.h>

#include "pyvm_run_driver.h"

namespace pytest {
namespace {

struct ScriptCase {
    const char* source;
    const char* output;
    int result;
};

class RunTest : public Interp {
  protected:
    template <size_t N>
    void check(const ScriptCase (&cases)[N]) {
        for (const ScriptCase& c : cases) {
            RunResult r = run_script(c.source);
            EXPECT_EQ(r.out, c.output) << c.source;
            EXPECT_EQ(r.result, c.result) << c.source;
        }
    }
};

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

}  // namespace
}  // namespace pytest
