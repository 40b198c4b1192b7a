// The compiler and the emitter: operand encodings, line tables, stack and state sizes, local
// numbering, closures, the code sequences of the statements and expressions the compiler is
// built to emit, and every compile-time error.
#include <string>

#include "pyfront_driver.h"

namespace {

class Compiler : public pytest::Interp {
  protected:
    // The raw code named name (a depth-first search from the module), or null.
    static PyVmObj find_code(PyVmObj raw, const char* name) {
        const auto* rc = pyvm_ptr<const PyVmRawCode>(raw);
        PyVmCodeInfo info;
        pyvm_code_info(pyvm_ptr<const uint8_t>(rc->code), &info);
        if (std::string(pyvm_istr_str(info.simple_name)) == name) return raw;
        uint32_t first = pyvm_raw_code_n_params(rc) + rc->n_objects;
        for (uint32_t i = 0; i < rc->n_raw_codes; ++i) {
            PyVmObj found = find_code(pyvm_ptr<const PyVmObj>(rc->const_table)[first + i], name);
            if (found != PYVM_NULL) return found;
        }
        return PYVM_NULL;
    }

    static std::string hex(const uint8_t* p, uint32_t n) {
        std::string out;
        char buf[4];
        for (uint32_t i = 0; i < n; ++i) {
            std::snprintf(buf, sizeof buf, i == 0 ? "%02x" : " %02x", p[i]);
            out += buf;
        }
        return out;
    }

    // The instructions (after the cell list) of the named code, in hex.
    std::string instructions(const std::string& source, const char* name = "<module>") {
        std::string out;
        PyVmObj raised = pyvm_nlr_run([&] {
            PyVmObj raw = find_code(pytest::compile_source(source), name);
            const auto* rc = pyvm_ptr<const PyVmRawCode>(raw);
            const uint8_t* code = pyvm_ptr<const uint8_t>(rc->code);
            PyVmCodeInfo info;
            pyvm_code_info(code, &info);
            uint32_t at = info.bytecode;
            while (code[at] != PYVM_CELL_LIST_END) ++at;
            ++at;
            out = hex(code + at, pyvm_raw_code_len(rc) - at);
        });
        if (raised != PYVM_NULL) return pytest::exc_text(raised);
        return out;
    }

    // The line-number table of the named code, with its terminating 0, in hex.
    std::string line_table(const std::string& source, const char* name) {
        std::string out;
        PyVmObj raised = pyvm_nlr_run([&] {
            PyVmObj raw = find_code(pytest::compile_source(source), name);
            const uint8_t* code = pyvm_ptr<const uint8_t>(pyvm_ptr<PyVmRawCode>(raw)->code);
            PyVmCodeInfo info;
            pyvm_code_info(code, &info);
            uint32_t end = info.line_table;
            while (code[end] != 0) end += (code[end] & 0x80) != 0 ? 2 : 1;
            out = hex(code + info.line_table, end + 1 - info.line_table);
        });
        if (raised != PYVM_NULL) return pytest::exc_text(raised);
        return out;
    }

    PyVmCodeInfo info_of(const std::string& source, const char* name) {
        PyVmCodeInfo info{};
        PyVmObj raised = pyvm_nlr_run([&] {
            PyVmObj raw = find_code(pytest::compile_source(source), name);
            pyvm_code_info(pyvm_ptr<const uint8_t>(pyvm_ptr<PyVmRawCode>(raw)->code), &info);
        });
        EXPECT_EQ(pytest::exc_text(raised), "");
        return info;
    }

    // The disassembly of the named code alone (its instruction lines).
    std::string listing(const std::string& source, const char* name = "<module>",
                        uint32_t input_kind = PYVM_INPUT_FILE) {
        std::string text = pytest::disasm_of(source, input_kind);
        std::string header = std::string("code ") + name + " ";
        size_t at = text.find(header);
        if (at == std::string::npos) return text;
        size_t params = text.find("\n  params", at);
        size_t start = text.find('\n', params + 1) + 1;
        size_t end = text.find("\ncode ", start);
        return text.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
    }
};

TEST_F(Compiler, SmallIntegerAndLocalEncodings) {
    struct Case {
        const char* source;
        const char* prefix;  // the first instruction bytes
    };
    const Case cases[] = {
        {"x = -16", "70"},
        {"x = 47", "af"},
        {"x = -17", "14 6f"},
        {"x = 48", "14 30"},
        {"x = 64", "14 80 40"},
        {"x = -65", "14 ff 3f"},
        {"x = 1073741823", "14 83 ff ff ff 7f"},
        {"x = -1073741824", "14 fc 80 80 80 00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(instructions(c.source).rfind(c.prefix, 0), 0u) << c.source;
    }
    // Slots 15 and 16: the short form, then bc_load_local with a var-int.
    std::string locals = "def f(";
    for (int i = 0; i < 17; ++i) locals += (i ? ", a" : "a") + std::to_string(i);
    locals += "):\n    return a15, a16\n";
    EXPECT_EQ(instructions(locals, "f"), "bf 19 10 50 02 5b");
    // A store beyond the short slots.
    EXPECT_EQ(instructions("def f():\n" + std::string("    a0=a1=a2=a3=a4=a5=a6=a7=a8=a9=") +
                               "a10=a11=a12=a13=a14=a15=a16=0\n    del a16\n",
                           "f")
                  .substr(3 * 33),
              "22 10 28 10 11 5b");
}

TEST_F(Compiler, LineTables) {
    // Line 1 code gives no entry.
    EXPECT_EQ(line_table("x = 1\n", "<module>"), "00");
    // A step of 3 bytes and 9 lines: two bytes 0x83 0x09 (the body starts with 1 byte, 1 line).
    std::string source = "def f(b):\n    a = -b\n" + std::string(8, '\n') + "    return a\n";
    EXPECT_EQ(line_table(source, "f"), "21 83 09 00");
    // 40 bytes and 2 lines: 0x1f (31 bytes) then 0x49 (9 bytes, 2 lines).
    std::string args;
    for (int i = 0; i < 34; ++i) args += i ? ", 1" : "1";
    source = "def f():\n    g(" + args + ")\n\n    return\n";
    EXPECT_EQ(line_table(source, "f"), "21 1f 49 00");
    // A big step of lines at once: two-byte entries of at most 2047 lines (2 bytes and 3001
    // lines: 2 bytes with 2047 lines, then 0 bytes with 954).
    source = "def f():\n    x = 1\n" + std::string(3000, '\n') + "    return x\n";
    EXPECT_EQ(line_table(source, "f"), "21 f2 ff b0 ba 00");
}

TEST_F(Compiler, JumpsAndSizes) {
    // A signed jump to the address right after it stores 0x8000.
    EXPECT_EQ(instructions("if x: pass").substr(9), "37 00 80 11 5b");
    // A scope with nothing but its return still has state size 1, and no handlers size 0.
    PyVmCodeInfo info = info_of("pass", "<module>");
    EXPECT_EQ(info.n_state, 1u);
    EXPECT_EQ(info.n_exc_stack, 0u);
    // State size: locals plus the deepest stack.
    info = info_of("def f(a, b):\n    c = 1\n    return (a, b, c, a, b)\n", "f");
    EXPECT_EQ(info.n_state, 3u + 5u);
    // Handlers nest: try inside try inside with.
    info = info_of(
        "with a:\n    try:\n        try:\n            pass\n        except: pass\n"
        "    finally: pass\n",
        "<module>");
    EXPECT_EQ(info.n_exc_stack, 3u);
}

TEST_F(Compiler, LocalNumberingAndParameters) {
    EXPECT_EQ(listing("def f(a, *args, b, **kw):\n    return a, b, args, kw\n", "f"),
              "     1  load_local_short 0\n     2  load_local_short 1\n     3  load_local_short 2\n"
              "     4  load_local_short 3\n     5  tuple 4\n     7  return\n");
    PyVmCodeInfo info = info_of("def f(a, *args, b, **kw): pass", "f");
    EXPECT_EQ(info.n_pos, 1);
    EXPECT_EQ(info.n_kwonly, 1);
    EXPECT_EQ(info.scope_flags, PYVM_SCOPE_VARARGS | PYVM_SCOPE_VARKEYWORDS);
    info = info_of("def f(a, *, b): pass", "f");
    EXPECT_EQ(info.n_pos, 1);
    EXPECT_EQ(info.n_kwonly, 1);
    EXPECT_EQ(info.scope_flags, 0);
    info = info_of("def f(a=1, *, b=2): pass", "f");
    EXPECT_EQ(info.n_def_pos, 1);
    EXPECT_EQ(info.scope_flags, PYVM_SCOPE_DEFKWARGS);
    // The parameter names head the constant table, "*" where a position has none.
    std::string text = pytest::disasm_of("def f(x):\n    def g(y):\n        return x + y\n");
    EXPECT_NE(text.find("code g file <stdin> flags 0x00 state 4 exc 0 pos 2"), std::string::npos);
    EXPECT_NE(text.find("params * y"), std::string::npos);
}

TEST_F(Compiler, NameResolution) {
    // A variable of the enclosing function becomes a cell, passed to the closure as slot 0; a
    // module variable stays a global.
    std::string source =
        "m = 1\ndef f():\n    v = 2\n    def g():\n        return v + m\n    return g\n";
    EXPECT_EQ(listing(source, "g"),
              "     1  load_cell 0\n     3  load_global m\n     6  binary_op +\n     7  return\n");
    EXPECT_EQ(listing(source, "f"),
              "     2  push_small_int 2\n     3  store_cell 1\n     5  load_local_short 1\n"
              "     6  closure #0 <code g> closed 1\n     9  store_local_short 0\n"
              "    10  load_local_short 0\n    11  return\n");
    EXPECT_EQ(info_of(source, "g").n_pos, 1);
    // global: stores take the global form, in the function and at module level.
    EXPECT_EQ(
        listing("def f():\n    global x\n    x = 1\n", "f"),
        "     1  push_small_int 1\n     2  store_global x\n     5  push_none\n     6  return\n");
    // A name read before it is assigned in a function is a local throughout (numbered by first
    // use: x 0, y 1).
    EXPECT_EQ(listing("def f():\n    y = x\n    x = 1\n", "f"),
              "     1  load_local_short 0\n     2  store_local_short 1\n     3  push_small_int 1\n"
              "     4  store_local_short 0\n     5  push_none\n     6  return\n");
    // super() makes __class__ a cell of the class, which the class body returns.
    source = "class C:\n    def m(self):\n        return super().f(1)\n";
    EXPECT_NE(pytest::disasm_of(source).find("code C file <stdin> flags 0x00 state 2 exc 0 pos 0"),
              std::string::npos);
    EXPECT_EQ(listing(source, "m"),
              "     1  load_global super\n     4  load_cell 0\n     6  load_local_short 1\n"
              "     7  load_super_method f\n    10  push_small_int 1\n"
              "    11  call_method pos 1 kw 0\n    13  return\n");
    EXPECT_EQ(listing("class C:\n    def m(self):\n        return super()\n", "m"),
              "     1  load_global super\n     4  load_cell 0\n     6  load_local_short 1\n"
              "     7  call pos 2 kw 0\n     9  return\n");
}

TEST_F(Compiler, ShellLinesPrintTheirValues) {
    EXPECT_EQ(listing("x + 1", "<module>", PYVM_INPUT_SINGLE),
              "     1  load_name __repl_print__\n     4  load_name x\n"
              "     7  push_small_int 1\n     8  binary_op +\n"
              "     9  call pos 1 kw 0\n    11  pop\n    12  push_none\n    13  return\n");
    // In a script the same line evaluates and drops the value.
    EXPECT_EQ(listing("x + 1"),
              "     1  load_name x\n     4  push_small_int 1\n     5  binary_op +\n"
              "     6  pop\n     7  push_none\n     8  return\n");
    EXPECT_NE(pytest::disasm_of("'text'", PYVM_INPUT_SINGLE).find("push_str text"),
              std::string::npos);
    EXPECT_EQ(listing("'text'"), "     1  push_none\n     2  return\n");
    // Eval input returns the expression's value.
    EXPECT_EQ(
        listing("x * 2", "<module>", PYVM_INPUT_EVAL),
        "     1  load_name x\n     4  push_small_int 2\n     5  binary_op *\n     6  return\n");
}

TEST_F(Compiler, StatementSequences) {
    // a.b += 1 evaluates a once.
    EXPECT_EQ(listing("a.b += 1"),
              "     1  load_name a\n     4  dup\n     5  load_attr b\n     8  push_small_int 1\n"
              "     9  binary_op +=\n    10  swap\n    11  store_attr b\n    14  push_none\n"
              "    15  return\n");
    // assert: the condition jumps over the raise; AssertionError always in the global form.
    EXPECT_EQ(
        listing("assert x, 'm'"),
        "     1  load_name x\n     4  pop_jump_true -> 17\n     7  load_global AssertionError\n"
        "    10  push_str m\n    13  call pos 1 kw 0\n    15  raise 1\n    17  push_none\n"
        "    18  return\n");
    pyvm_state->opt_level = 1;
    EXPECT_EQ(listing("assert False, 'x'"), "     1  push_none\n     2  return\n");
    pyvm_state->opt_level = 0;
    // Only the elif block of if 0 / elif True / else.
    EXPECT_EQ(listing("if 0:\n    a()\nelif True:\n    b()\nelse:\n    c()\n"),
              "     1  load_name b\n     4  call pos 0 kw 0\n     6  pop\n     7  push_none\n"
              "     8  return\n");
    // break in a plain for loop: the iterator's four words, then a jump; inside try/finally:
    // bc_unwind_jump with the handler count and the iterator bit.
    EXPECT_NE(listing("for x in y:\n    break\n")
                  .find("     8  store_name x\n    11  pop\n    12  pop\n"
                        "    13  pop\n    14  pop\n    15  jump -> 21\n"),
              std::string::npos);
    EXPECT_NE(listing("for x in y:\n    try:\n        break\n    finally:\n        pass\n")
                  .find("unwind_jump -> 24 leave 1 iter"),
              std::string::npos);
    // continue leaves no iterator behind.
    EXPECT_NE(
        listing("for x in y:\n    with z:\n        continue\n").find("unwind_jump -> 5 leave 1\n"),
        std::string::npos);
    // The counting loop is only for range(...) with plain arguments and a literal non-zero step.
    EXPECT_NE(listing("for i in range(0, 10, 0): pass").find("iter_on_stack"), std::string::npos);
    EXPECT_NE(listing("for i in range(n, m, k): pass").find("iter_on_stack"), std::string::npos);
    EXPECT_NE(listing("for i in range(*a): pass").find("iter_on_stack"), std::string::npos);
    EXPECT_EQ(listing("for i in range(n): pass").find("iter_on_stack"), std::string::npos);
    // Unpacking with a star.
    EXPECT_NE(listing("a, *b, c = x").find("unpack_star 1 1"), std::string::npos);
    EXPECT_NE(listing("[] = ()").find("unpack 0"), std::string::npos);
}

TEST_F(Compiler, ExpressionSequences) {
    // not (a in b) and a not in b give the same code.
    EXPECT_EQ(listing("x = not (a in b)"), listing("x = a not in b"));
    // A chained comparison evaluates the middle once and short-circuits.
    EXPECT_EQ(listing("x = a < b < c"),
              "     1  load_name a\n     4  load_name b\n     7  dup\n     8  rot3\n"
              "     9  binary_op <\n    10  jump_false_or_pop -> 20\n    13  load_name c\n"
              "    16  binary_op <\n    17  jump -> 22\n    20  swap\n    21  pop\n"
              "    22  store_name x\n    25  push_none\n    26  return\n");
    // A constant-true condition still compiles both branches.
    EXPECT_EQ(listing("x = a if True else b"),
              "     1  load_name a\n     4  jump -> 10\n     7  load_name b\n    10  store_name x\n"
              "    13  push_none\n    14  return\n");
    // Calls: star and keyword arguments, a generator expression as the one argument.
    EXPECT_EQ(
        listing("f(a, *b, c=1)"),
        "     1  load_name f\n     4  load_name a\n     7  push_str c\n    10  push_small_int 1\n"
        "    11  load_name b\n    14  push_null\n    15  call_star pos 1 kw 1\n    18  pop\n"
        "    19  push_none\n    20  return\n");
    EXPECT_EQ(listing("f(x for x in y)"),
              "     1  load_name f\n     4  function #0 <code <genexpr>>\n     6  load_name y\n"
              "     9  iter\n    10  call pos 1 kw 0\n    12  call pos 1 kw 0\n    14  pop\n"
              "    15  push_none\n    16  return\n");
    // The method form only for an attribute directly followed by a call.
    EXPECT_NE(listing("obj.meth(1)").find("load_method meth"), std::string::npos);
    EXPECT_NE(listing("obj.meth(1)").find("call_method pos 1 kw 0"), std::string::npos);
    EXPECT_NE(listing("(obj.meth)(1)").find("load_attr meth"), std::string::npos);
    EXPECT_NE(listing("(obj.meth)(1)").find("     7  push_small_int 1\n     8  call pos 1 kw 0"),
              std::string::npos);
    // Displays.
    EXPECT_EQ(listing("x = {}").substr(0, 17), "     1  map 0\n   ");
    EXPECT_NE(listing("x = {1}").find("set 1"), std::string::npos);
    EXPECT_NE(listing("x = {1,}").find("set 1"), std::string::npos);
    // A comprehension's filter jumps back to the loop top; nested loops keep 4 words each.
    EXPECT_EQ(listing("x = [y for y in range(3) if y]", "<listcomp>"),
              "     1  list 0\n     3  load_local_short 0\n     4  iter_on_stack\n"
              "     5  iter_next -> 19\n     8  store_local_short 1\n     9  load_local_short 1\n"
              "    10  pop_jump_false -> 5\n    13  load_local_short 1\n    14  comp_store 5 list\n"
              "    16  jump -> 5\n    19  return\n");
    EXPECT_NE(listing("x = [a for b in c for a in b]", "<listcomp>").find("comp_store 9 list"),
              std::string::npos);
    // A lambda whose body yields ends its generator with None.
    EXPECT_EQ(listing("f = lambda: (yield 1)", "<lambda>"),
              "     1  push_small_int 1\n     2  yield\n     3  pop\n     4  push_none\n"
              "     5  return\n");
}

struct ErrorCase {
    const char* source;
    const char* message;
};

TEST_F(Compiler, CompileErrors) {
    const ErrorCase cases[] = {
        {"def f(**k, a): pass", "invalid syntax"},
        {"def f(*a, *b): pass", "invalid syntax"},
        {"def f(a, a): pass", "name reused for argument"},
        {"def f(a=1, b): pass", "non-default argument follows default argument"},
        {"@pyvm.native\ndef f(): pass", "invalid pyvm decorator"},
        {"@pyvm\ndef f(): pass", "invalid pyvm decorator"},
        {"@pyvm.bytecode.x\ndef f(): pass", "invalid pyvm decorator"},
        {"f() = 1", "can't assign to expression"},
        {"a + 1 = 2", "can't assign to expression"},
        {"x, y += 1", "can't assign to expression"},
        {"() = ()", "can't assign to expression"},
        {"[x for x in y] = 1", "can't assign to expression"},
        {"*a, *b = x", "multiple *x in assignment"},
        {"*a", "*x must be assignment target"},
        {"y = *a, b", "*x must be assignment target"},
        {"del f()", "can't delete expression"},
        {"del [a]", "can't delete expression"},
        {"del ()", "can't delete expression"},
        {"del a + b", "can't delete expression"},
        {"break", "'break' outside loop"},
        {"continue", "'continue' outside loop"},
        {"for x in y:\n    def g():\n        break\n", "'break' outside loop"},
        {"return 1", "'return' outside function"},
        {"class C:\n    return", "'return' outside function"},
        {"yield 1", "'yield' outside function"},
        {"class C:\n    x = yield", "'yield' outside function"},
        {"def f():\n    x = 1\n    global x\n", "identifier redefined as global"},
        {"def f():\n    x = 1\n    def g():\n        y = 2\n        nonlocal y\n",
         "identifier redefined as nonlocal"},
        {"def f():\n    nonlocal q\n", "no binding for nonlocal found"},
        {"nonlocal x", "can't declare nonlocal in outer code"},
        {"try: pass\nexcept: pass\nexcept E: pass\n", "default 'except' must be last"},
        {"def f():\n    super()\n", "super() can't find self"},
        {"f(*a, *b)", "can't have multiple *x"},
        {"f(**a, **b)", "can't have multiple **x"},
        {"f(a.b=1)", "LHS of keyword arg must be an id"},
        {"f(*b, a)", "non-keyword arg after */**"},
        {"f(**d, a)", "non-keyword arg after */**"},
        {"f(c=1, a)", "non-keyword arg after keyword arg"},
        {"x = {1: 2, 3}", "expecting key:value for dict"},
        {"x = {1, 2: 3}", "expecting just a value for set"},
    };
    for (const ErrorCase& c : cases) {
        EXPECT_EQ(pytest::disasm_of(c.source), std::string("SyntaxError: ") + c.message)
            << c.source;
    }
    // Accepted neighbours of those errors.
    for (const char* ok : {"def f(a=1, *, b): pass", "f(a, *b, c=1)", "[] = ()", "x = {}",
                           "def f(a, *, b): pass", "@pyvm.bytecode\ndef f(): pass"}) {
        EXPECT_EQ(pytest::disasm_of(ok).substr(0, 5), "code ") << ok;
    }
}

// A function of n locals v0.. and an inner function closing over all of them.
std::string closure_over(int n) {
    std::string s = "def f():\n";
    for (int i = 0; i < n; ++i) s += "    v" + std::to_string(i) + " = 1\n";
    s += "    def g():\n        return (";
    for (int i = 0; i < n; ++i) s += "v" + std::to_string(i) + ",";
    return s + ")\n";
}

// n comma-separated items made by item(i).
template <class Item>
std::string joined(int n, Item item) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? "," : "") + item(i);
    return s;
}

TEST_F(Compiler, CodeBeyondTheFormatsRangesIsRefused) {
    // One-byte counts (arguments, cell numbers) and 16-bit jumps and tuple sizes: source beyond
    // them is refused with a SyntaxError, never an internal failure.
    auto name = [](int i) { return "a" + std::to_string(i); };
    std::string long_if = "if x:\n";
    for (int i = 0; i < 3500; ++i) long_if += "    y = z.w(1, 2, 3)\n";
    const std::string refused[] = {
        "f(" + joined(300, name) + ")",
        "def f(" + joined(300, name) + "): pass",
        "f(" + joined(300, [](int i) { return "k" + std::to_string(i) + "=1"; }) + ")",
        "x = (" + joined(70000, [](int) { return std::string("1"); }) + ")",
        long_if + "else:\n    pass\n",
        closure_over(255),  // the cells follow the local g: the last would be number 255
    };
    for (const std::string& source : refused) {
        EXPECT_EQ(pytest::disasm_of(source), "SyntaxError: code too big") << source.substr(0, 40);
    }
    EXPECT_EQ(pytest::disasm_of("f(" + joined(255, name) + ")").substr(0, 5), "code ");
    EXPECT_EQ(pytest::disasm_of(closure_over(254)).substr(0, 5), "code ");
}

TEST_F(Compiler, ErrorsNameTheScopeAndLine) {
    const std::string source =
        "x = 1\ndef outer():\n    def inner():\n        y = 2\n        break\n";
    PyVmObj raised = pyvm_nlr_run([&] { (void)pytest::compile_source(source); });
    ASSERT_EQ(pytest::exc_text(raised), "SyntaxError: 'break' outside loop");
    uint32_t n;
    const PyVmObj* words;
    pyvm_exception_get_traceback(raised, &n, &words);
    ASSERT_EQ(n, 3u);
    EXPECT_EQ(words[0], PYQ_stdin_name);
    EXPECT_EQ(words[1], 5u);
    EXPECT_STREQ(pyvm_istr_str(words[2]), "inner");
}

TEST_F(Compiler, DeepNestingEndsWithACleanError) {
    // Deeper than the machine-stack allowance of the compiler: a RuntimeError, not a crash.
    std::string deep = "x = " + std::string(3000, '[') + std::string(3000, ']');
    EXPECT_EQ(pytest::disasm_of(deep), "RuntimeError: maximum recursion depth exceeded");
    // Ordinary nesting compiles.
    std::string nested = "x = " + std::string(20, '[') + "1" + std::string(20, ']');
    EXPECT_EQ(pytest::disasm_of(nested).substr(0, 5), "code ");
    std::string blocks;
    for (int i = 0; i < 12; ++i) blocks += std::string(4 * i, ' ') + "if x:\n";
    blocks += std::string(48, ' ') + "pass\n";
    EXPECT_EQ(pytest::disasm_of(blocks).substr(0, 5), "code ");
}

TEST_F(Compiler, CodeBeyondTheFormatIsRefused) {
    // More than 255 positional arguments in one call.
    std::string args;
    for (int i = 0; i < 300; ++i) args += i ? ", 1" : "1";
    EXPECT_EQ(pytest::disasm_of("f(" + args + ")"), "SyntaxError: code too big");
    // A jump longer than 16 bits.
    std::string body;
    for (int i = 0; i < 8000; ++i) body += "    x = y + z\n";
    EXPECT_EQ(pytest::disasm_of("if a:\n" + body), "SyntaxError: code too big");
}

}  // namespace
