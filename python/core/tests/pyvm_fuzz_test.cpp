// Random small programs through the compiler and the virtual machine, over a wide mix of
// values (floats, dictionaries, instances, big integers) and with breaks, continues and returns
// inside nested loops and conditionals: each one ends (the generator makes only bounded loops),
// nothing crashes or trips the sanitizers, no catching frame is left open, and every failure
// reaches the top as a Python exception whose last line names an exception type. Their output
// is not compared (python3 would print floats and instances differently); the programs of
// pyvm_diff_test.cpp are.
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>

#include "pyvm_run_driver.h"

namespace pytest {
namespace {

class ProgramMaker {
  public:
    explicit ProgramMaker(uint32_t seed) : rng_(seed) {}

    std::string program() {
        std::string s = "def f(a, b=2):\n    return a * b - 1\n";
        s += "class K:\n    def __init__(self, v):\n        self.v = v\n"
             "    def m(self, w):\n        return self.v + w\n";
        s += "g = [1, 2.5, 'x', None, (3, 4), {'k': 5}]\n";
        int n = 3 + pick(6);
        for (int i = 0; i < n; ++i) s += statement(0);
        return s;
    }

  private:
    std::mt19937 rng_;

    int pick(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }

    std::string name() {
        static const char* const names[] = {"a", "b", "c", "g", "x"};
        return names[pick(5)];
    }

    std::string atom() {
        switch (pick(12)) {
            case 0:
                return std::to_string(pick(2000) - 1000);
            case 1:
                return std::to_string(pick(100)) + ".5";
            case 2:
                return "'s" + std::to_string(pick(10)) + "'";
            case 3:
                return "None";
            case 4:
                return "True";
            case 5:
                return "[" + atom() + ", " + atom() + "]";
            case 6:
                return "(" + atom() + ",)";
            case 7:
                return "{" + atom() + ": " + atom() + "}";
            case 8:
                return "K(" + atom() + ")";
            case 9:
                return "1073741823";
            default:
                return name();
        }
    }

    std::string expr(int depth) {
        if (depth > 2) return atom();
        static const char* const ops[] = {"+",   "-",  "*",  "/",  "//", "%", "**", "<", "==",
                                          "and", "or", "in", "is", "<<", "&", "|",  "^"};
        switch (pick(11)) {
            case 0:
            case 1:
            case 2:
                return "(" + expr(depth + 1) + " " + ops[pick(17)] + " " + expr(depth + 1) + ")";
            case 3:
                return "f(" + expr(depth + 1) + ")";
            case 4:
                return expr(depth + 1) + "[" + expr(depth + 1) + "]";
            case 5:
                return "len(" + expr(depth + 1) + ")";
            case 6:
                return "K(" + expr(depth + 1) + ").m(" + expr(depth + 1) + ")";
            case 7:
                return "[v for v in range(" + std::to_string(pick(5)) + ")]";
            case 8:
                return "str(" + expr(depth + 1) + ")";
            case 9:
                return "-" + atom();
            default:
                return atom();
        }
    }

    std::string indent(int depth) { return std::string(4 * static_cast<size_t>(depth), ' '); }

    // Loops and function bodies around the statement being made.
    int loops_ = 0;
    int defs_ = 0;

    // A loop body or function body: a jump (break, continue or return) that a condition guards
    // comes at its end now and then, so that code after it must still be reached.
    std::string body(int depth) {
        std::string s = statement(depth) + statement(depth);
        if ((loops_ > 0 || defs_ > 0) && pick(2) == 0) {
            std::string jump = loops_ > 0 && (defs_ == 0 || pick(2) == 0)
                                   ? (pick(2) == 0 ? "break" : "continue")
                                   : "return " + expr(1);
            s += indent(depth) + "if " + expr(1) + ":\n" + indent(depth + 1) + jump + "\n";
        }
        return s;
    }

    std::string loop(int depth) {
        std::string in = indent(depth);
        std::string head;
        switch (pick(3)) {
            case 0:
                head = "for i in range(" + std::to_string(pick(4)) + "):\n";
                break;
            case 1:
                head = "for i in g[:3]:\n";
                break;
            default: {
                std::string w = "w" + std::to_string(depth);
                head = w + " = 0\n" + in + "while " + w + " < " + std::to_string(pick(4)) + ":\n" +
                       in + "    " + w + " += 1\n";
                break;
            }
        }
        ++loops_;
        std::string s = in + head + body(depth + 1);
        --loops_;
        if (pick(3) == 0) s += in + "else:\n" + statement(depth + 1);
        return s;
    }

    std::string statement(int depth) {
        std::string in = indent(depth);
        int k = depth > 2 ? pick(4) : pick(9);
        switch (k) {
            case 0:
                return in + name() + " = " + expr(0) + "\n";
            case 1:
                return in + "print(" + expr(0) + ")\n";
            case 2:
                return in + name() + " += " + expr(0) + "\n";
            case 3:
                return in + "g.append(" + expr(0) + ")\n";
            case 4:
                return loop(depth);
            case 5:
                return in + "if " + expr(0) + ":\n" + statement(depth + 1) + in + "else:\n" +
                       statement(depth + 1);
            case 6:
                return in + "try:\n" + statement(depth + 1) + in + "except " +
                       (pick(2) != 0 ? "Exception" : "TypeError") + ":\n" + in +
                       "    print('caught')\n" + in + "finally:\n" + in + "    c = 0\n";
            case 7: {
                // A function's own loops start afresh: a break in it leaves none outside.
                int loops = loops_;
                loops_ = 0;
                ++defs_;
                std::string s = in + "def h():\n" + body(depth + 1);
                --defs_;
                loops_ = loops;
                if (pick(2) == 0) s += in + "    return " + expr(0) + "\n";
                return s + in + "print(h())\n";
            }
            default:
                return in + "with open('x') as fh:\n" + statement(depth + 1);
        }
    }
};

class FuzzTest : public Interp {};

TEST_F(FuzzTest, RandomProgramsEndWithOutputOrAPythonException) {
    ProgramMaker maker(20261217);
    for (int i = 0; i < 300; ++i) {
        pyvm_interp_stop();
        heap_reset();
        int top = 0;
        ASSERT_TRUE(pyvm_interp_start(&top));
        std::string source = maker.program();
        RunResult r = run_script(source);
        EXPECT_EQ(pyvm_state->nlr_top, nullptr) << source;
        if (r.result != 0) {
            // The output ends with "Type: message" of an exception type (a print cut short by
            // the failure leaves its partial text in front of it on the same line).
            std::regex last_line(
                R"((\w*(Error|Exception|Interrupt|StopIteration|Exit)): [^\n]*\n$)");
            EXPECT_TRUE(std::regex_search(r.out, last_line)) << source << "\n---\n" << r.out;
        }
    }
}

}  // namespace
}  // namespace pytest
