// Random programs of the shapes students write, run by the interpreter and by python3, whose
// outputs must be equal: functions whose loops (over ranges, lists, strings, zip, and
// counted while loops) nest with conditionals, returns, breaks and continues at every depth,
// loop else clauses, exception handlers with else and finally blocks (break, continue and
// return inside finally too), generators and list comprehensions. The programs keep to what
// both agree on: integers, strings, lists and tuples (no floats, no dict or set printing),
// exception types rather than messages, and bounded loops.
//
// python3 serves as the output oracle only (pyvm_python3_oracle.py runs all programs in one
// process). PYVM_DIFF_SEED=N and PYVM_DIFF_COUNT=N in the environment run another set.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "pyvm_run_driver.h"

namespace pytest {
namespace {

namespace fs = std::filesystem;

// Makes one program: a few functions (and sometimes a generator), each called from guarded
// top-level statements, then a top-level block of its own.
class StudentProgramMaker {
  public:
    // All choices come from this one generator, so within one build a seed gives the same series
    // of programs. An added or removed draw changes everything made after it.
    explicit StudentProgramMaker(uint32_t seed) : rng_(seed) {}

    std::string program() {
        // Function names start at f0 again in each program. The counter for while loops is not
        // reset, which only makes its names run on.
        functions_ = 0;
        // These globals bear the names that functions have as parameters or locals, so the same
        // generated expression works at top level and inside a function.
        std::string s = "t = [3, -1, 4, 1, 5]\nu = 'banana'\nr = 0\ns = ''\nlst = []\n";
        int n = 1 + pick(3);
        for (int i = 0; i < n; ++i) s += function();
        if (pick(3) == 0) s += generator();
        s += "try:\n";
        scope_ = Scope{};
        int m = 1 + pick(3);
        // At least one statement is made; everything it raises is caught below and shown by type
        // only.
        for (int i = 0; i < m; ++i) s += statement(1);
        s += "    print('top', r, s, lst)\nexcept Exception as e:\n    print('top raised', "
             "type(e))\n";
        return s;
    }

  private:
    // What the statement being made may use.
    struct Scope {
        // Opens up the names a and b, return statements, and calls to functions made earlier.
        bool in_function = false;
        int loops = 0;                      // loops around the statement
        std::vector<std::string> int_vars;  // loop variables holding ints
        std::vector<std::string> str_vars;  // loop variables holding strings
    };

    std::mt19937 rng_;
    Scope scope_;
    // Functions finished so far in this program, and so also the number of the next one.
    int functions_ = 0;
    // Numbers the counters of while loops. No two loops share one, because an inner loop that
    // reset its outer loop's counter could keep it running forever.
    int counters_ = 0;

    // Gives 0 to n - 1; n has to be positive, as it is the divisor.
    int pick(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
    static std::string pad(int depth) { return std::string(4 * static_cast<size_t>(depth), ' '); }

    // A literal from -3 to 9.
    std::string small() { return std::to_string(pick(13) - 3); }

    std::string int_name() {
        std::vector<std::string> names = {"r", "len(lst)", "len(s)"};
        if (scope_.in_function) {
            names.push_back("a");
            names.push_back("b");
        }
        // Loop variables are offered only while their loop is being written, since loop() puts the
        // old scope back afterwards.
        for (const std::string& v : scope_.int_vars) names.push_back(v);
        return names[static_cast<size_t>(pick(static_cast<int>(names.size())))];
    }

    std::string str_name() {
        std::vector<std::string> names = {"s", "u"};
        for (const std::string& v : scope_.str_vars) names.push_back(v);
        return names[static_cast<size_t>(pick(static_cast<int>(names.size())))];
    }

    std::string int_expr(int depth) {
        // Calls pass depth + 1, so past 2 only a literal or a name is left and the recursion ends.
        if (depth > 2) return pick(2) == 0 ? small() : int_name();
        // Several case labels for one result are weights: 2 of 16 draws give a literal and 3 a
        // name.
        switch (pick(16)) {
            case 0:
            case 1:
                return small();
            case 2:
            case 3:
            case 4:
                return int_name();
            case 5: {
                static const char* const ops[] = {"+", "-", "+", "-", "*"};
                const char* op = ops[pick(5)];
                // A product has a literal side, so that values grow slowly.
                std::string rhs = op[0] == '*' ? small() : int_expr(depth + 1);
                // Each compound expression brings its own parentheses, so operator precedence
                // cannot regroup the parts it is built into.
                return "(" + int_expr(depth + 1) + " " + op + " " + rhs + ")";
            }
            case 6:
                // The divisor is 1 to 5, which leaves division by zero to risky().
                return "(" + int_expr(depth + 1) + (pick(2) == 0 ? " // " : " % ") +
                       std::to_string(pick(5) + 1) + ")";
            case 7:
                return "len(" + str_expr(depth + 1) + ")";
            case 8:
                return pick(2) == 0 ? "sum(t)" : "sum(lst)";
            case 9:
                return std::string(pick(2) == 0 ? "max(" : "min(") + int_expr(depth + 1) + ", " +
                       int_expr(depth + 1) + ")";
            case 10:
                return "(" + int_expr(depth + 1) + " if " + bool_expr(depth + 1) + " else " +
                       int_expr(depth + 1) + ")";
            case 11:
                // Python's % with a positive divisor gives 0 to len - 1 even for negative values,
                // so the index fits, and the condition covers the empty list.
                return "(lst[" + int_expr(depth + 1) + " % len(lst)] if lst else -7)";
            case 12:
                // The index runs from -3 to 2, which fits the shortest t in use, a list of three.
                return "t[" + std::to_string(pick(6) - 3) + "]";
            case 13:
                // functions_ goes up only after a body is complete, so f2 can call f0 and f1 but
                // not itself: there is no recursion. Calls are kept out of loops so that their
                // cost does not multiply.
                if (scope_.in_function && functions_ > 0 && scope_.loops == 0) {
                    return "f" + std::to_string(pick(functions_)) + "(" + int_expr(depth + 1) +
                           ", " + small() + ", t, " + str_expr(depth + 1) + ")";
                }
                return "abs(" + int_expr(depth + 1) + ")";
            case 14:
                return str_expr(depth + 1) + ".find('" + std::string(1, "anbx"[pick(4)]) + "')";
            default:
                // Shift counts are 0 to 3, as a negative one would raise an exception.
                return "(" + int_expr(depth + 1) + (pick(2) == 0 ? " << " : " >> ") +
                       std::to_string(pick(4)) + ")";
        }
    }

    std::string bool_expr(int depth) {
        if (depth > 2) return int_name() + " > " + small();
        static const char* const cmps[] = {"<", "<=", "==", "!=", ">", ">="};
        switch (pick(9)) {
            case 0:
            case 1:
            case 2:
                return int_expr(depth + 1) + " " + cmps[pick(6)] + " " + int_expr(depth + 1);
            case 3:
                return int_expr(depth + 1) + (pick(2) == 0 ? " in t" : " not in lst");
            case 4:
                return "'" + std::string(1, "abn"[pick(3)]) + "' in " + str_expr(depth + 1);
            case 5:
                return "not " + bool_expr(depth + 1);
            case 6:
                return "(" + bool_expr(depth + 1) + (pick(2) == 0 ? " and " : " or ") +
                       bool_expr(depth + 1) + ")";
            case 7:
                return int_expr(depth + 1) + " % 2 == 0";
            default:
                return str_expr(depth + 1) + " == " + str_expr(depth + 1);
        }
    }

    std::string str_expr(int depth) {
        static const char* const literals[] = {"''", "'ab'", "'xyz'", "'na'", "'b'"};
        if (depth > 2) return pick(2) == 0 ? literals[pick(5)] : str_name();
        switch (pick(10)) {
            case 0:
            case 1:
                return literals[pick(5)];
            case 2:
            case 3:
                return str_name();
            case 4:
                return "str(" + int_expr(depth + 1) + ")";
            case 5:
                return "(" + str_expr(depth + 1) + " + " + str_expr(depth + 1) + ")";
            case 6:
                // Starts at 0 to 2 and ends at 1 to 5. The slice may be empty or reach past the
                // end, neither of which raises.
                return str_expr(depth + 1) + "[" + std::to_string(pick(3)) + ":" +
                       std::to_string(pick(5) + 1) + "]";
            case 7: {
                static const char* const methods[] = {".upper()", ".strip('a')",
                                                      ".replace('a', 'o')", ".lower()"};
                return str_expr(depth + 1) + methods[pick(4)];
            }
            case 8:
                return "(" + str_expr(depth + 1) + " * " + std::to_string(pick(3)) + ")";
            default:
                // The lists hold integers, so each item goes through str() before join() takes it.
                return "'-'.join([str(x) for x in " + list_expr() + "])";
        }
    }

    std::string list_expr() {
        switch (pick(6)) {
            case 0:
                return "t";
            case 1:
                return "lst";
            case 2:
                return "[x * 2 for x in t if x > " + small() + "]";
            case 3:
                return "sorted(t)";
            case 4:
                return "list(range(" + std::to_string(pick(5)) + "))";
            default:
                // There is no depth parameter here, so the expression starts at 2 and can nest
                // just one level more. Starting at 0 could go round through str_expr() and back
                // without a bound.
                return "[" + small() + ", " + int_expr(2) + "]";
        }
    }

    // A loop header and the variables it binds; true when they hold strings.
    std::string loop_header(int depth, std::string* var, std::string* second, bool* is_str) {
        *var = "i" + std::to_string(depth);
        // Only the zip header binds a second variable; an empty name tells loop() that there is
        // none.
        second->clear();
        *is_str = false;
        switch (pick(9)) {
            case 0:
                return "for " + *var + " in range(" + std::to_string(pick(6)) + "):";
            case 1:
                // The range is empty when the first number is not below the second, so loops that
                // run zero times occur too.
                return "for " + *var + " in range(" + small() + ", " + small() + "):";
            case 2:
                // Counts down to -1: a start of 0 gives two rounds, a start of 5 gives seven.
                return "for " + *var + " in range(" + std::to_string(pick(6)) + ", -2, -1):";
            case 3:
                return "for " + *var + " in t:";
            case 4:
                *is_str = true;
                return "for " + *var + " in " + (pick(2) == 0 ? "u" : "'abc'") + ":";
            case 5:
                // The slice is a copy of at most four items, so a body that appends to lst does
                // not lengthen its own loop.
                return "for " + *var + " in lst[:4]:";
            case 6:
                *second = "v" + std::to_string(depth);
                // zip stops at the shorter side, which is t with its three or five items.
                return "for " + *var + ", " + *second + " in zip(range(9), t):";
            case 7:
                return "for " + *var + " in range(len(t)):";
            default:
                return "for " + *var + " in [" + small() + ", " + small() + ", " + small() + "]:";
        }
    }

    // A count of 0 gives an empty text, which Python does not accept as a body, so callers that
    // may pass 0 add a statement of their own.
    std::string block(int depth, int count) {
        std::string s;
        for (int i = 0; i < count; ++i) s += statement(depth);
        return s;
    }

    // A jump out of the current block: break or continue in a loop, return in a function.
    std::string jump(int depth) {
        std::vector<std::string> jumps;
        if (scope_.loops > 0) {
            jumps.push_back("break");
            jumps.push_back("continue");
        }
        if (scope_.in_function) {
            jumps.push_back("return " + int_expr(1));
            jumps.push_back("return");
        }
        // Neither kind of jump is legal here, and one would make the whole program a syntax error,
        // so a harmless statement takes its place.
        if (jumps.empty()) return pad(depth) + "r += 1\n";
        return pad(depth) + jumps[static_cast<size_t>(pick(static_cast<int>(jumps.size())))] + "\n";
    }

    std::string loop(int depth) {
        std::string s;
        std::string body;
        // The body may use this loop's variables and jumps, but the code after it may not, so the
        // scope is copied here and put back once the body is done.
        Scope saved = scope_;
        ++scope_.loops;
        if (pick(4) == 0) {
            // A counted while loop: the count goes up first, so continue cannot spin.
            std::string w = "w" + std::to_string(counters_++);
            s += pad(depth) + w + " = 0\n" + pad(depth) + "while " + w + " < " +
                 std::to_string(pick(5) + 1) + ":\n" + pad(depth + 1) + w + " += 1\n";
            // The body can read the counter, but no generated statement assigns to it, so the
            // loop's bound holds.
            scope_.int_vars.push_back(w);
        } else {
            std::string var, second;
            bool is_str = false;
            s += pad(depth) + loop_header(depth, &var, &second, &is_str) + "\n";
            (is_str ? scope_.str_vars : scope_.int_vars).push_back(var);
            if (!second.empty()) scope_.int_vars.push_back(second);
        }
        s += block(depth + 1, 1 + pick(3));
        // Restored before the else clause: a loop over an empty sequence never binds its variable,
        // and a jump there would belong to an outer loop.
        scope_ = saved;
        // Python runs this clause only when the loop was not left by break, so the printed text
        // shows which way it ended.
        if (pick(4) == 0) s += pad(depth) + "else:\n" + pad(depth + 1) + "print('else', r)\n";
        return s;
    }

    std::string conditional(int depth) {
        std::string s = pad(depth) + "if " + bool_expr(0) + ":\n";
        // The if-block often ends in a jump: the code after the statement must still run.
        s += block(depth + 1, pick(2));
        if (pick(3) != 0) {
            s += jump(depth + 1);
        } else {
            s += statement(depth + 1);
        }
        int elifs = pick(3) == 0 ? 1 : 0;
        for (int i = 0; i < elifs; ++i) {
            s += pad(depth) + "elif " + bool_expr(0) + ":\n" + block(depth + 1, 1);
            if (pick(2) == 0) s += jump(depth + 1);
        }
        if (pick(2) == 0) s += pad(depth) + "else:\n" + block(depth + 1, 1 + pick(2));
        return s;
    }

    std::string risky(int depth) {
        // The first six fail on purpose. The index r % 7 + 5 is 5 to 11, beyond a t of at most
        // five items, and the key ends in 'z', so it is never 'k'. The last one normally succeeds,
        // which lets the else clause run.
        static const char* const failures[] = {"r = r // (len(lst) - len(lst))",
                                               "r += t[r % 7 + 5]",
                                               "r += {'k': 1}[s + 'z']",
                                               "raise ValueError('v')",
                                               "r += len(5 + r)",
                                               "s += 3",
                                               "r = int(u)",
                                               "lst.pop() if r > 99 else lst.append(r)"};
        return pad(depth) + failures[pick(8)] + "\n";
    }

    std::string try_statement(int depth) {
        std::string s = pad(depth) + "try:\n" + block(depth + 1, pick(2));
        // Guarantees a body, since the block before it may be empty.
        s += pick(2) == 0 ? risky(depth + 1) : statement(depth + 1);
        s += pad(depth) + "except ZeroDivisionError:\n" + pad(depth + 1) + "print('zero')\n";
        s += pad(depth) + "except (IndexError, KeyError) as e:\n" + pad(depth + 1) +
             "print('lookup', type(e))\n";
        // Without this handler a TypeError or ValueError leaves the statement, so the search goes
        // on to outer handlers, passing through any finally block on its way.
        if (pick(2) == 0) {
            s += pad(depth) + "except Exception as e:\n" + pad(depth + 1) +
                 "print('other', type(e))\n";
            // A jump out of a handler must still run the finally block made below.
            if (pick(2) == 0) s += jump(depth + 1);
        }
        if (pick(3) == 0) s += pad(depth) + "else:\n" + block(depth + 1, 1);
        if (pick(2) == 0) {
            s += pad(depth) + "finally:\n" + pad(depth + 1) + "print('finally', r)\n";
            // break and continue in a finally block end the unwinding.
            if (scope_.loops > 0 && pick(3) == 0) {
                // The jump depends on r, so the same loop can show both an unwinding that is cut
                // short and one that goes on.
                s += pad(depth + 1) + "if r % 3 == 0:\n" + pad(depth + 2) +
                     (pick(2) == 0 ? "break" : "continue") + "\n";
            }
        }
        return s;
    }

    std::string statement(int depth) {
        // Beyond depth 4 only the first six kinds are drawn. None of them calls statement() again,
        // which ends the recursion.
        int k = depth > 4 ? pick(6) : pick(12);
        switch (k) {
            case 0:
                return pad(depth) + "r += " + int_expr(0) + "\n";
            case 1:
                return pad(depth) + "r = " + int_expr(0) + "\n";
            case 2:
                // The string grows by bounded pieces only.
                return pad(depth) + "s += " +
                       (pick(2) == 0 ? "str(" + int_expr(1) + ")"
                                     : std::string("'") + "xyz"[pick(3)] + "'") +
                       "\n";
            case 3:
                return pad(depth) + "lst.append(" + int_expr(0) + ")\n";
            case 4:
                return pad(depth) + "print(" + int_expr(0) + ", " + str_expr(0) + ")\n";
            case 5:
                // Without a loop or function there is nothing to jump out of, so s is cut to its
                // last six characters instead, which also holds its length down.
                return scope_.loops > 0 || scope_.in_function
                           ? pad(depth) + "if " + bool_expr(1) + ":\n" + jump(depth + 1)
                           : pad(depth) + "s = s[-6:]\n";
            case 6:
            case 7:
                // Three loops deep at most, so that a program stays small.
                return scope_.loops < 3 ? loop(depth) : pad(depth) + "lst.append(r)\n";
            case 8:
            case 9:
                return conditional(depth);
            case 10:
                return try_statement(depth);
            default:
                return pad(depth) + "print(" + list_expr() + ", r)\n";
        }
    }

    std::string function() {
        std::string name = "f" + std::to_string(functions_);
        scope_ = Scope{};
        scope_.in_function = true;
        std::string s = "def " + name + "(a, b, t, u):\n    r = 0\n    s = ''\n    lst = [b]\n";
        s += block(1, 2 + pick(4));
        // A third of the functions lack this line, so a call can run off the end and print None.
        if (pick(3) != 0) s += "    return r + len(s)\n";
        scope_ = Scope{};
        // Raised only now, after the body was made, so that the body could not call its own
        // function.
        ++functions_;
        // Calls with a few arguments, each guarded so that a failure shows its type only.
        for (int i = 0; i < 2; ++i) {
            // The arguments follow the order a, b, t, u; the list has three items, the length that
            // fixed indexes into t rely on.
            s += "try:\n    print('" + name + "', " + name + "(" + small() + ", " + small() +
                 ", [" + small() + ", " + small() + ", " + small() + "], '" +
                 (pick(2) == 0 ? "abc" : "anna") + "'))\nexcept Exception as e:\n    print('" +
                 name + " raised', type(e))\n";
        }
        return s;
    }

    // A generator whose yields sit in nested loops with early exits.
    std::string generator() {
        scope_ = Scope{};
        scope_.in_function = true;
        std::string s = "def gen(a, b, t, u):\n    r = 0\n    s = ''\n    lst = []\n";
        Scope saved = scope_;
        // The loop header is written by hand below, so the loop is counted by hand as well; this
        // allows break and continue in the block and keeps function calls out.
        ++scope_.loops;
        s += "    for i1 in t:\n        yield i1 + r\n";
        scope_.int_vars.push_back("i1");
        // The block starts at depth 2, so its loops are named i2 and up and leave i1 alone.
        s += block(2, 1 + pick(3));
        s += "        yield " + int_expr(0) + "\n";
        scope_ = saved;
        s += "    yield len(lst)\n";
        scope_ = Scope{};
        // list() drives the generator to its end. If it raises midway, the values yielded so far
        // are lost and just the type is printed.
        s += "try:\n    print('gen', list(gen(" + small() + ", " + small() +
             ", [1, 2, 3], 'abc')))\nexcept Exception as e:\n    print('gen raised', type(e))\n";
        return s;
    }
};

uint32_t env_number(const char* name, uint32_t fallback) {
    const char* v = std::getenv(name);
    // The fallback serves an unset variable only; a value without leading digits is read as 0.
    return v == nullptr ? fallback : static_cast<uint32_t>(std::strtoul(v, nullptr, 10));
}

class DiffTest : public Interp {};

TEST_F(DiffTest, RandomProgramsPrintWhatPython3Prints) {
    const std::string python = PYVM_PYTHON3;
    const uint32_t seed = env_number("PYVM_DIFF_SEED", 20260311);
    const uint32_t count = env_number("PYVM_DIFF_COUNT", 300);
    fs::path dir = fs::temp_directory_path() / ("pyvm_diff_" + std::to_string(::getpid()));
    // A process id can come round again, so leftovers of an older run are cleared first.
    fs::remove_all(dir);
    fs::create_directories(dir);
    StudentProgramMaker maker(seed);
    std::vector<std::string> sources;
    for (uint32_t i = 0; i < count; ++i) {
        // The text is kept in memory as well as on disk, so the interpreter and python3 run the
        // same source.
        sources.push_back(maker.program());
        char name[16];
        std::snprintf(name, sizeof name, "p%04u.py", i);
        // The temporary stream closes at the end of the statement, so each file is complete before
        // python3 starts; binary mode leaves the line ends alone.
        std::ofstream(dir / name, std::ios::binary) << sources.back();
    }
    std::string command =
        "\"" + python + "\" \"" + PYVM_PYTHON3_ORACLE + "\" \"" + dir.string() + "\"";
    // One python3 run handles the folder, and its outputs are read from there below. If it fails
    // there is nothing to compare with, so the test ends here.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    int failures = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // The old interpreter stops before its heap is reset, and a new one starts on the clean
        // heap, so no program sees names or objects of the one before.
        pyvm_interp_stop();
        heap_reset();
        int top = 0;
        ASSERT_TRUE(pyvm_interp_start(&top));
        char name[16];
        // The largest index has ten digits, making 15 characters that fill the 16 bytes together
        // with the terminator.
        std::snprintf(name, sizeof name, "p%04u.out", i);
        RunResult r = run_script(sources[i]);
        std::string expected = read_file(dir / name);
        // The generated calls are guarded, so a result other than 0 counts as a failure even if
        // the output matches.
        if (r.out != expected || r.result != 0) {
            // The first few differences in full; the program stays in the folder.
            if (++failures <= 3) {
                // Turns p0007.out into p0007.py, so the message names the program to run again.
                ADD_FAILURE() << "program " << i << " (" << (dir / name).replace_extension(".py")
                              << "):\n"
                              << sources[i] << "--- python3:\n"
                              << expected << "--- interpreter:\n"
                              << r.out;
            }
        }
    }
    EXPECT_EQ(failures, 0) << "of " << count << " programs";
    // After a failure the folder stays, with the sources and python3's outputs.
    if (failures == 0) fs::remove_all(dir);
}

}  // namespace
}  // namespace pytest
