// The compiled-file loader: headers, string and object records, nested raw codes, and the check
// of code from outside (hand-assembled files that each break one rule, truncations and random
// damage of compiled files).
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "pyfront_bpy_writer.h"
#include "pyfront_driver.h"
#include "python/core/front/pyvm_bpy.h"
#include "python/core/objects/pyvm_fun.h"

namespace {

// A raw code assembled by hand for a test file.
struct Asm {
    // Words of state, shared by the local slots and the value stack. Pushing None and returning it
    // needs 1; with 0 the code is refused.
    uint32_t n_state = 1;
    // How many exception handlers may be open at once. Code that opens one while this is 0 is
    // refused.
    uint32_t n_exc = 0;
    // Written to the file unchanged. With 0 here a bc_yield is refused as being outside a
    // generator.
    uint8_t flags = 0;
    uint8_t n_pos = 0;
    // Numbers of the local slots that hold cells, one byte each in the file.
    std::vector<uint8_t> cells;
    std::vector<uint8_t> code;          // the instructions
    std::vector<std::string> qstrings;  // one per instruction with a Q operand, in order
    std::vector<std::string> objects;   // object records, already encoded
    // bc_function and bc_closure refer to these by index.
    std::vector<Asm> nested;
    std::vector<std::string> params;  // n_pos names
};

// Appends one raw code in the order the loader reads it: code block with its size, the two names,
// a string per name operand, the counts, parameter names, object records, then the nested codes in
// the same form by recursion. Nothing is checked on the way, so a test can write a file that
// breaks a rule.
void emit_raw(std::string& out, const Asm& a) {
    // Built apart from out because its length has to be written in front of it.
    std::string block;
    pytest::bpy_uint(block, a.n_state);
    pytest::bpy_uint(block, a.n_exc);
    block += static_cast<char>(a.flags);
    block += static_cast<char>(a.n_pos);
    block += '\0';    // keyword-only
    block += '\0';    // defaults
    block += '\x06';  // code-info size: this byte, 4 name bytes, the line table's 0
    block.append(4, '\0');
    block += '\0';  // line table
    for (uint8_t c : a.cells) block += static_cast<char>(c);
    // Ends the cell list. Without it the loader would go on reading instruction bytes as slot
    // numbers.
    block += '\xff';
    for (uint8_t b : a.code) block += static_cast<char>(b);
    pytest::bpy_uint(out, static_cast<uint32_t>(block.size()));
    out += block;
    // Each raw code, nested ones included, gets the same two names. The disassembly shows them as
    // "code <module> file t.py", and MalformedRecords searches for "<module>" to damage it.
    for (const char* s : {"<module>", "t.py"}) {
        pytest::bpy_uint(out, static_cast<uint32_t>(std::strlen(s)));
        out += s;
    }
    for (const std::string& q : a.qstrings) {
        pytest::bpy_uint(out, static_cast<uint32_t>(q.size()));
        out += q;
    }
    // Both counts stand before the parameter names, while the records they count come after them.
    pytest::bpy_uint(out, static_cast<uint32_t>(a.objects.size()));
    pytest::bpy_uint(out, static_cast<uint32_t>(a.nested.size()));
    for (const std::string& p : a.params) {
        pytest::bpy_uint(out, static_cast<uint32_t>(p.size()));
        out += p;
    }
    for (const std::string& o : a.objects) out += o;
    for (const Asm& n : a.nested) emit_raw(out, n);
}

std::string file_of(const Asm& a) {
    // The four header bytes, which the Headers test overwrites one at a time. The raw code of the
    // module follows directly.
    std::string out = {'M', 3, 0, 31};
    emit_raw(out, a);
    return out;
}

// Fixture that turns loading into text, so a refusal is a string to compare and one test can load
// many files in a row. load takes a whole file, and load_code first wraps a bare instruction list
// in one.
class Loader : public pytest::Interp {
  protected:
    // "" when the bytes load, else "Type: message".
    std::string load(const std::string& bytes) {
        // The loaded module is dropped, as just the outcome counts. The reader gets an explicit
        // size, so zero bytes inside the file don't cut it short.
        return raises([&] {
            (void)pyvm_load_bpy(
                pyvm_reader_mem_new(bytes.data(), static_cast<uint32_t>(bytes.size())));
        });
    }
    // The defaults suit code that needs one word of state, no handlers and no cells.
    std::string load_code(std::vector<uint8_t> code, uint32_t n_state = 1, uint32_t n_exc = 0,
                          std::vector<uint8_t> cells = {}, uint8_t flags = 0) {
        Asm a;
        a.code = std::move(code);
        a.n_state = n_state;
        a.n_exc = n_exc;
        a.cells = std::move(cells);
        a.flags = flags;
        return load(file_of(a));
    }
};

// Starts from a file that loads and changes one header byte per case, so a refusal can come only
// from that byte.
TEST_F(Loader, Headers) {
    Asm ok;
    ok.code = {bc_push_none, bc_return};
    std::string file = file_of(ok);
    EXPECT_EQ(load(file), "");
    struct Case {
        uint32_t index;
        char value;
        const char* result;
    };
    // The last header byte isn't matched exactly: 31 and 8 both load, while 32 is refused. The
    // first three refuse every other value tried.
    const Case cases[] = {
        {3, 31, ""},
        {3, 32, "ValueError: incompatible .bpy file"},
        {3, 8, ""},
        {1, 2, "ValueError: incompatible .bpy file"},
        {1, 4, "ValueError: incompatible .bpy file"},
        {2, 1, "ValueError: incompatible .bpy file"},
        {2, 2, "ValueError: incompatible .bpy file"},
        {0, 'm', "ValueError: incompatible .bpy file"},
    };
    for (const Case& c : cases) {
        std::string f = file;
        f[c.index] = c.value;
        EXPECT_EQ(load(f), c.result) << c.index << " " << int{c.value};
    }
    // Two good header bytes and then nothing. A file cut short gets a different message from one
    // that is incompatible.
    EXPECT_EQ(load("M\x03"), "ValueError: invalid .bpy file: ends early");
}

TEST_F(Loader, RecordsPerInstructionAndConstants) {
    // Each instruction with a name operand has its own string record, even for the same name.
    Asm a;
    a.n_state = 1;
    // The two zeros after a name instruction are its operand, left blank because the name comes
    // from the next string record. With its opcode the instruction takes three bytes, which is why
    // the listing steps from 1 to 4.
    a.code = {bc_load_name, 0, 0, bc_store_name, 0, 0, bc_push_none, bc_return};
    a.qstrings = {"x", "y"};
    std::string text;
    // An exception comes back as the return value, and text is filled through the capture. The
    // ASSERT that follows ends the test before text is looked at if the load failed.
    PyVmObj raised = pyvm_nlr_run([&] {
        std::string f = file_of(a);
        text = pytest::disasm(
            pyvm_load_bpy(pyvm_reader_mem_new(f.data(), static_cast<uint32_t>(f.size()))));
    });
    ASSERT_EQ(pytest::exc_text(raised), "");
    EXPECT_NE(text.find("     1  load_name x\n     4  store_name y\n"), std::string::npos) << text;
    EXPECT_NE(text.find("code <module> file t.py"), std::string::npos);
    // Object records of every type.
    Asm c;
    c.n_state = 1;
    // One push and pop for each of the six object records below. The pop brings the stack back to
    // empty, so one word of state is enough.
    for (uint8_t i = 0; i < 6; ++i) {
        c.code.push_back(bc_push_const);
        c.code.push_back(i);
        c.code.push_back(bc_pop);
    }
    c.code.push_back(bc_push_none);
    c.code.push_back(bc_return);
    // A record is a type letter, then, except for Ellipsis, a length and the content. For the
    // integer, \x15 is 21, its number of digits. Some literals are split after the length because
    // a hex escape would swallow the digits behind it, and the bytes record needs an explicit size
    // because it contains a zero.
    c.objects = {"e",
                 std::string("s\x02hi", 4),
                 std::string("b\x03\x00\x01\x02", 5),
                 "i\x15"
                 "123456789012345678901",
                 "f\x04"
                 "2.25",
                 "c\x02"
                 "3j"};
    raised = pyvm_nlr_run([&] {
        std::string f = file_of(c);
        text = pytest::disasm(
            pyvm_load_bpy(pyvm_reader_mem_new(f.data(), static_cast<uint32_t>(f.size()))));
    });
    ASSERT_EQ(pytest::exc_text(raised), "");
    // Index and repr of each constant. The integer at #3 is above 2 to the 64th, so it also shows
    // that numbers wider than a machine word survive loading.
    for (const char* want : {"#0 Ellipsis", "#1 'hi'", "#2 b'\\x00\\x01\\x02'",
                             "#3 123456789012345678901", "#4 2.25", "#5 3j"}) {
        EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
    }
    // The length is right but the text isn't a number, so the error comes from parsing the digits
    // and lacks the "invalid .bpy file" part.
    c.objects[3] =
        "i\x02"
        "1x";
    EXPECT_EQ(load(file_of(c)), "ValueError: invalid syntax for integer with base 10: '1x'");
    c.objects[3] =
        "x\x01"
        "1";
    EXPECT_EQ(load(file_of(c)), "ValueError: invalid .bpy file: object type");
}

TEST_F(Loader, GeneratorFunctionsFromAFileMakeGenerators) {
    std::string file;
    PyVmObj raised = pyvm_nlr_run(
        [&] { file = pytest::bpy_file(pytest::compile_source("def gen(n):\n    yield n\n")); });
    ASSERT_EQ(pytest::exc_text(raised), "");
    std::string g = eval([&] {
        PyVmObj module =
            pyvm_load_bpy(pyvm_reader_mem_new(file.data(), static_cast<uint32_t>(file.size())));
        const auto* rc = pyvm_ptr<const PyVmRawCode>(module);
        // Nested raw codes stand last in the constant table, after the parameter names and the
        // objects. The first of them, here gen, is therefore at n_params + n_objects.
        PyVmObj nested =
            pyvm_ptr<const PyVmObj>(rc->const_table)[pyvm_raw_code_n_params(rc) + rc->n_objects];
        // The module itself isn't run; the function is made directly from the loaded raw code.
        // Calling it must give a generator, so the file has to carry that property.
        PyVmObj fun = pyvm_make_function(nested, PYVM_NULL, PYVM_NULL);
        PyVmObj arg = pyvm_small(1);
        return pyvm_call(fun, 1, 0, &arg);
    });
    // Compares just the start, since what follows "at" differs from run to run.
    EXPECT_EQ(g.rfind("<generator object 'gen' at ", 0), 0u) << g;
}

struct CodeCase {
    std::vector<uint8_t> code;
    uint32_t n_state;
    uint32_t n_exc;
    std::vector<uint8_t> cells;
    const char* reason;  // "" when the code is accepted
};

// Several accepted rows stand near a refused one that differs little. Reading slot 0 as a cell is
// refused with no cells listed and accepted once slot 0 is one, and the same try_finally code
// fails with 1 word of state and loads with 2.
TEST_F(Loader, CodeFromOutsideIsChecked) {
    const uint8_t none = bc_push_none, ret = bc_return, pop = bc_pop, one = 0x81;
    // The two bytes after a try instruction give the distance to its handler, low byte first,
    // counted from the byte behind them. In the accepted try_except row, 2 skips none and ret and
    // lands on pop, which removes the exception before the code goes on.
    const CodeCase cases[] = {
        {{none, ret}, 1, 0, {}, ""},
        {{none, ret}, 0, 0, {}, "state size"},
        {{none}, 1, 0, {}, "runs past the end"},
        {{ret}, 1, 0, {}, "stack underflow"},
        {{none, none, ret}, 1, 0, {}, "stack overflow"},
        {{0x13, none, ret}, 1, 0, {}, "opcode"},
        {{0xf8, none, ret}, 1, 0, {}, "opcode"},
        {{bc_load_local, 5, ret}, 2, 0, {}, "local slot"},
        {{none, none, none, none, bc_iter_next, 0, 0, ret}, 6, 0, {}, "iterator"},
        {{bc_jump, 0x00, 0x80 + 0x40, none, ret}, 1, 0, {}, "jump target"},
        {{bc_jump, 0xff, 0x7f, none, ret}, 1, 0, {}, "jump target"},
        {{bc_jump, 0xfe, 0x7f, none, ret}, 1, 0, {}, "jump target"},  // into the jump itself
        {{bc_try_except, 2, 0, none, ret, none, ret}, 2, 0, {}, "exception stack overflow"},
        {{bc_try_except, 2, 0, none, ret, pop, none, ret}, 2, 1, {}, ""},
        {{none, 0xc0, none, ret}, 2, 0, {0}, "store over a cell"},
        {{bc_delete_local, 0, none, ret}, 2, 0, {0}, "store over a cell"},
        {{bc_load_cell, 0, ret}, 2, 0, {}, "cell operation on a plain slot"},
        {{bc_load_cell, 0, ret}, 2, 0, {0}, ""},
        {{one, bc_finally_end, none, ret}, 2, 0, {}, "finally end"},
        {{none, none, none, bc_with_exit, ret}, 5, 0, {}, "with exit"},
        {{bc_unwind_jump, 0x00, 0x80, 1, none, ret}, 1, 0, {}, "unwind count"},
        {{none, bc_unpack, 0xff, 0x7f, ret}, 4, 0, {}, "stack overflow"},
        {{none, bc_yield, ret}, 1, 0, {}, "yield outside a generator"},
        {{none, bc_raise, 3}, 1, 0, {}, "raise"},
        {{none, bc_slice, 4, ret}, 4, 0, {}, "slice"},
        {{bc_push_const, 0, ret}, 1, 0, {}, "constant index"},
        {{bc_function, 0, ret}, 1, 0, {}, "raw code index"},
        {{none, none, bc_comp_store, 0x07, none, ret}, 2, 0, {}, "comprehension store"},
        {{bc_except_pop, none, ret}, 1, 0, {}, "except pop outside a handler"},
        {{bc_block_pop, none, ret}, 1, 0, {}, "no handler to leave"},
        {{none, ret}, 1, 0, {3}, "cell slot"},
        // A finally handler needs a word to spare for a return passing through.
        {{bc_try_finally, 2, 0, bc_block_pop, none, bc_finally_end, none, ret},
         1,
         1,
         {},
         "no room for a finally"},
        {{bc_try_finally, 2, 0, bc_block_pop, none, bc_finally_end, none, ret}, 2, 1, {}, ""},
        // The stack may not drop below a handler's level inside its block.
        {{none, bc_try_except, 4, 0, pop, none, bc_block_pop, ret, pop, none, ret},
         3,
         1,
         {},
         "stack below a handler's level"},
    };
    for (const CodeCase& c : cases) {
        std::string want =
            *c.reason == 0 ? "" : std::string("ValueError: invalid .bpy file: ") + c.reason;
        std::string got = load_code(c.code, c.n_state, c.n_exc, c.cells);
        // Only the start is compared, because the loader may add a position after the reason, such
        // as " at 0". An empty want would match any answer, so accepted cases get the exact check
        // below.
        EXPECT_EQ(got.substr(0, want.size()), want) << "case " << (&c - cases) << ": " << got;
        if (want.empty()) {
            EXPECT_EQ(got, "") << "case " << (&c - cases);
        }
    }
}

TEST_F(Loader, ClosuresNeedTheirCells) {
    // The nested code reads slot 0 as a cell: made by bc_function it is refused; made by
    // bc_closure over a cell it is accepted; over a plain value refused.
    Asm inner;
    // Slot 0 is the one positional parameter, where a closure's cell arrives. The second word
    // takes the value read from it.
    inner.n_state = 2;
    inner.n_pos = 1;
    inner.params = {"*"};
    inner.code = {bc_load_cell, 0, bc_return};
    Asm outer;
    outer.n_state = 3;
    outer.cells = {0};
    outer.nested = {inner};
    outer.code = {bc_function, 0, bc_pop, bc_push_none, bc_return};
    EXPECT_EQ(load(file_of(outer)),
              "ValueError: invalid .bpy file: closure without its cells at 0");
    // Slot 0 of outer is listed as a cell, so the plain load pushes the cell itself and not its
    // content. bc_closure then combines nested code 0 with 1 value from the stack.
    outer.code = {bc_load_local_short + 0, bc_closure, 0, 1, bc_pop, bc_push_none, bc_return};
    EXPECT_EQ(load(file_of(outer)), "");
    outer.cells = {};
    // 55 is the length of the expected text, so a position after it is ignored.
    EXPECT_EQ(load(file_of(outer)).substr(0, 55),
              "ValueError: invalid .bpy file: closure value not a cell");
    // Nesting has a limit.
    Asm deep;
    deep.code = {bc_push_none, bc_return};
    // Wraps the code in 40 more levels, each of which is valid by itself, so the depth is the one
    // thing wrong. nested takes a copy of deep before deep is replaced.
    for (int i = 0; i < 40; ++i) {
        Asm up;
        up.n_state = 1;
        up.code = {bc_function, 0, bc_return};
        up.nested = {deep};
        deep = up;
    }
    EXPECT_EQ(load(file_of(deep)), "ValueError: invalid .bpy file: nested too deep");
}

TEST_F(Loader, MalformedRecords) {
    Asm a;
    a.code = {bc_push_none, bc_return};
    std::string file = file_of(a);
    // Every strict prefix of a good file is refused cleanly.
    for (size_t n = 0; n < file.size(); ++n) {
        std::string got = load(file.substr(0, n));
        EXPECT_EQ(got.rfind("ValueError: ", 0), 0u) << n << ": " << got;
    }
    // A var-int that never ends, a name too long for the interned strings, a huge code size.
    EXPECT_EQ(load(std::string("M\x03\x00\x1f\x80\x80\x80\x80\x80\x80", 10)),
              "ValueError: invalid .bpy file: number too long");
    // Four groups of seven set bits claim 268435455 bytes of code with nothing behind them. The
    // error must name the size and not an early end.
    EXPECT_EQ(load(std::string("M\x03\x00\x1f\xff\xff\xff\x7f", 8)),
              "ValueError: invalid .bpy file: code size");
    std::string long_name = file;
    size_t at = long_name.find("<module>");
    ASSERT_NE(at, std::string::npos);
    // Replaces nine bytes, the length byte in front of "<module>" and its eight letters. 0x82 0x00
    // reads as 2 * 128 + 0 = 256, matching the 256 letters that follow. Names lie after the code
    // block, so the block's size stays right.
    long_name.replace(at - 1, 9, std::string("\x82\x00", 2) + std::string(256, 'n'));
    EXPECT_EQ(load(long_name), "ValueError: invalid .bpy file: name too long");
}

TEST_F(Loader, DamagedCompiledFilesNeverCrash) {
    // Random damage to real compiled files: each either loads (and was checked) or is refused
    // with ValueError (or MemoryError for absurd sizes).
    std::string source =
        "def f(a, *r, k=1, **kw):\n    for x in r:\n        try:\n            a += x\n"
        "        except E as e:\n            continue\n        finally:\n            k = [y for y "
        "in kw]\n"
        "    with a as b:\n        return lambda: (b, k)\nclass C(f):\n    def m(self): return "
        "super().m()\n";
    std::string file;
    ASSERT_EQ(raises([&] { file = pytest::bpy_file(pytest::compile_source(source)); }), "");
    // The undamaged file has to load first, or refusals below would say nothing about the damage.
    EXPECT_EQ(load(file), "");
    // The seed is fixed and the standard defines this generator's output, so a failing round can
    // be repeated for the same compiled file.
    std::mt19937 rng(64);
    int loaded = 0;
    for (int round = 0; round < 600; ++round) {
        std::string damaged = file;
        int edits = 1 + static_cast<int>(rng() % 3);
        for (int e = 0; e < edits; ++e) {
            // Skips the four header bytes, where damage would mostly end at the header check
            // before any code is looked at. Adding 4 to a remainder of size - 4 stays inside the
            // file.
            size_t pos = 4 + rng() % (damaged.size() - 4);
            damaged[pos] = static_cast<char>(rng() % 256);
        }
        std::string got = load(damaged);
        // Loading is a valid outcome too: a changed letter in a name, for example, breaks no rule.
        // The loaded code isn't run.
        if (got.empty()) {
            ++loaded;
            continue;
        }
        // MemoryError is matched without a colon, so it passes with or without a message.
        bool clean = got.rfind("ValueError: ", 0) == 0 || got.rfind("MemoryError", 0) == 0;
        EXPECT_TRUE(clean) << round << ": " << got;
    }
    // If every damaged file were refused, the rounds would never reach the accepting side of the
    // check.
    EXPECT_GT(loaded, 0);
}

}  // namespace
