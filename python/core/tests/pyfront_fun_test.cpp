// Function objects, closures, bound methods, cells and argument binding: calls of built-in
// records and compiled functions with their argument errors, the frames the binding fills, the
// built-in option parser, printing and hashing.
#include <string>
#include <vector>

#include "pyfront_driver.h"
#include "python/core/engine/pyvm_args.h"
#include "python/core/engine/pyvm_frame.h"
#include "python/core/objects/pyvm_dict.h"
#include "python/core/objects/pyvm_fun.h"
#include "python/core/objects/pyvm_gen.h"

namespace {

// What the recording built-ins saw.
std::vector<PyVmObj> seen;
// Only record_var_kw writes this, so after a call that reached record_var it still holds the count
// from an earlier test step.
uint32_t seen_kw = 0;

// Each call replaces the whole recording, so seen describes the last call that got through. A call
// refused before it reaches this function leaves the previous contents in place, which is why the
// tests look at seen only after a call that returned "".
PyVmObj record_var(uint32_t n, const PyVmObj* args) {
    seen.assign(args, args + n);
    return pyvm_small(static_cast<int32_t>(n));
}

// Records the positional words first, then key and value of every map slot. The loop runs over the
// capacity and not the used count, so a map with spare slots would lengthen the recording: one
// positional and two pairs must give exactly 1 + 2 * 2 = 5 words.
PyVmObj record_var_kw(uint32_t n, const PyVmObj* args, PyVmMap* kw) {
    seen.assign(args, args + n);
    seen_kw = pyvm_map_used(kw);
    for (uint32_t i = 0; i < kw->capacity; ++i) {
        seen.push_back(pyvm_map_slots(kw)[i].key);
        seen.push_back(pyvm_map_slots(kw)[i].value);
    }
    return pyvm_none;
}

// The cast to PyVmAnyFn drops the signature, so a function with one word in and one word out may
// only be registered with arity 1.
PyVmObj identity(PyVmObj x) {
    return x;
}

class Functions : public pytest::Interp {
  protected:
    // A built-in record made on the heap, laid out as the static ones.
    static PyVmObj fixed(uint32_t arity, PyVmAnyFn fn) {
        // The arity is not stored in the record. It selects the type object from
        // pyvm_type_fun_builtin, so it has to be a valid index of that table.
        auto* f = static_cast<PyVmBuiltinFixed*>(pyvm_alloc(sizeof(PyVmBuiltinFixed)));
        *f = PyVmBuiltinFixed{pyvm_type_fun_builtin[arity], pyvm_fn_register(fn)};
        return pyvm_heap_word(f);
    }
    // Unlike the fixed records, these share one type. The accepted argument counts and the keyword
    // flag travel in sig, built with pyvm_sig.
    static PyVmObj var(uint32_t sig, PyVmAnyFn fn) {
        auto* f = static_cast<PyVmBuiltinVar*>(pyvm_alloc(sizeof(PyVmBuiltinVar)));
        *f = PyVmBuiltinVar{pyvm_type_fun_builtin_var, sig, pyvm_fn_register(fn)};
        return pyvm_heap_word(f);
    }

    // The raw code named name in the compiled source.
    static PyVmObj raw_code(const std::string& source, const char* name) {
        PyVmObj module = pytest::compile_source(source);
        const auto* rc = pyvm_ptr<const PyVmRawCode>(module);
        // The constant table holds the parameter names, then the constant objects, then the nested
        // raw codes, so the first nested one sits after both earlier groups. With 1 parameter and
        // 2 objects it is entry 3.
        uint32_t first = pyvm_raw_code_n_params(rc) + rc->n_objects;
        // Only direct children of the module are searched; a function defined inside another one
        // is not found here and gives PYVM_NULL.
        for (uint32_t i = 0; i < rc->n_raw_codes; ++i) {
            PyVmObj nested = pyvm_ptr<const PyVmObj>(rc->const_table)[first + i];
            PyVmCodeInfo info;
            pyvm_code_info(pyvm_ptr<const uint8_t>(pyvm_ptr<PyVmRawCode>(nested)->code), &info);
            if (std::string(pyvm_istr_str(info.simple_name)) == name) return nested;
        }
        return PYVM_NULL;
    }

    // Interning gives equal texts the same word, so tests can compare a recorded key with
    // kw_name("a") by plain equality.
    static PyVmObj kw_name(const char* name) { return pyvm_istr_word(pyvm_istr_intern_cstr(name)); }

    // Calls fun; "Type: message" of what it raised ("" when it returned).
    std::string call(PyVmObj fun, std::vector<PyVmObj> args, uint32_t n_kw = 0) {
        // A word takes 4 bytes. The extra word keeps the request above zero when there are no
        // arguments.
        auto* block = static_cast<PyVmObj*>(pyvm_pystack_alloc(4 * (args.size() + 1)));
        for (size_t i = 0; i < args.size(); ++i) block[i] = args[i];
        // args holds the positional words followed by key and value for each keyword, so 3 words
        // with n_kw 1 leave 3 - 2 = 1 positional. It must have at least 2 * n_kw words, or the
        // unsigned subtraction wraps.
        uint32_t n_pos = static_cast<uint32_t>(args.size()) - 2 * n_kw;
        // The exception is caught inside raises, so the block below is released whether the call
        // returned or raised. The returned value is dropped; tests that need it use eval.
        std::string result = raises([&] { (void)pyvm_call(fun, n_pos, n_kw, block); });
        pyvm_pystack_free(block);
        return result;
    }

    // Binds the arguments into a frame of fun and gives the texts of its first n local slots
    // ("-" for an empty one), or the error.
    std::string bind(PyVmObj fun, std::vector<PyVmObj> args, uint32_t n_kw, uint32_t n_slots) {
        std::string out;
        std::string error = raises([&] {
            // The code begins with two variable-length numbers, the state size and the exception
            // stack size. Each decode advances the pointer, so they must be read in this order.
            const uint8_t* code = pyvm_fun_code(fun);
            uint32_t n_state = pyvm_decode_uint(&code);
            uint32_t n_exc = pyvm_decode_uint(&code);
            auto* frame =
                static_cast<PyVmCodeState*>(pyvm_pystack_alloc(pyvm_frame_bytes(n_state, n_exc)));
            // The function, the code offset and the state size are filled in by the caller before
            // pyvm_setup_code_state binds the arguments.
            frame->fun_bc = fun;
            frame->ip = 0;
            frame->n_state = n_state;
            uint32_t n_pos = static_cast<uint32_t>(args.size()) - 2 * n_kw;
            pyvm_setup_code_state(frame, n_pos, n_kw, args.data());
            for (uint32_t i = 0; i < n_slots; ++i) {
                // Locals are laid out from the top of the state downwards: with n_state 5, local 0
                // is state[4] and local 1 is state[3].
                PyVmObj slot = frame->state[n_state - 1 - i];
                if (i != 0) out += " ";
                out += slot == PYVM_NULL ? "-" : pytest::text(slot);
            }
            // Binding must leave the value stack empty (sp is -1) and no active exception entry. A
            // violation is appended to the text, so it fails whatever slot comparison the test
            // makes.
            if (frame->sp != -1 || frame->exc_sp != 0) out += " (stacks not empty)";
            pyvm_pystack_free(frame);
        });
        // When binding raised, anything collected in out is dropped in favour of the error.
        return error.empty() ? out : error;
    }
};

TEST_F(Functions, BuiltinRecordsCheckTheirArguments) {
    PyVmObj one = fixed(1, reinterpret_cast<PyVmAnyFn>(identity));
    EXPECT_EQ(call(one, {}), "TypeError: function takes 1 positional arguments but 0 were given");
    // One of the three words is positional and would satisfy the arity, so the keyword pair alone
    // causes this error.
    EXPECT_EQ(call(one, {pyvm_small(1), kw_name("x"), pyvm_small(2)}, 1),
              "TypeError: function does not take keyword arguments");
    EXPECT_EQ(eval([&] {
                  PyVmObj arg = pyvm_small(9);
                  return pyvm_call(one, 1, 0, &arg);
              }),
              "9");
    // A range of counts and an exact count are worded differently: too few reports the shortfall
    // (2 - 1 = 1), too many reports the maximum, while equal bounds, as in exactly_two, report the
    // one accepted count.
    PyVmObj two_or_three = var(pyvm_sig(2, 3, false), reinterpret_cast<PyVmAnyFn>(record_var));
    EXPECT_EQ(call(two_or_three, {pyvm_small(1)}),
              "TypeError: function missing 1 required positional arguments");
    EXPECT_EQ(call(two_or_three, {pyvm_small(1), pyvm_small(2), pyvm_small(3), pyvm_small(4)}),
              "TypeError: function expected at most 3 arguments, got 4");
    PyVmObj exactly_two = var(pyvm_sig(2, 2, false), reinterpret_cast<PyVmAnyFn>(record_var));
    EXPECT_EQ(call(exactly_two, {pyvm_small(1), pyvm_small(2), pyvm_small(3)}),
              "TypeError: function takes 2 positional arguments but 3 were given");
    PyVmObj zero_or_one = var(pyvm_sig(0, 1, false), reinterpret_cast<PyVmAnyFn>(record_var));
    EXPECT_EQ(call(zero_or_one, {pyvm_small(1), pyvm_small(2)}),
              "TypeError: function expected at most 1 arguments, got 2");
    PyVmObj any = var(pyvm_sig(0, PYVM_SIG_NO_MAX, false), reinterpret_cast<PyVmAnyFn>(record_var));
    std::vector<PyVmObj> many(40, pyvm_small(5));
    EXPECT_EQ(call(any, many), "");
    EXPECT_EQ(seen.size(), 40u);
    // Keywords reach a function that takes them as a fixed, ordered map over the pairs.
    PyVmObj with_kw = var(pyvm_sig(1, 1, true), reinterpret_cast<PyVmAnyFn>(record_var_kw));
    EXPECT_EQ(
        call(with_kw, {pyvm_small(1), kw_name("a"), pyvm_small(2), kw_name("b"), pyvm_small(3)}, 2),
        "");
    EXPECT_EQ(seen_kw, 2u);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[1], kw_name("a"));
    EXPECT_EQ(seen[4], pyvm_small(3));
}

TEST_F(Functions, CompiledFunctionsBindTheirArguments) {
    // def f(a, b=2): f() and f(1, 2, 3).
    PyVmObj f = pyvm_make_function(raw_code("def f(a, b=2): pass", "f"),
                                   pyvm_tuple_new(1, std::vector<PyVmObj>{pyvm_small(2)}.data()),
                                   PYVM_NULL);
    // The count in the message depends on the direction: too few arguments name the 2 parameters
    // less the 1 default, too many name both parameters.
    EXPECT_EQ(call(f, {}), "TypeError: f() takes 1 positional arguments but 0 were given");
    EXPECT_EQ(call(f, {pyvm_small(1), pyvm_small(2), pyvm_small(3)}),
              "TypeError: f() takes 2 positional arguments but 3 were given");
    EXPECT_EQ(bind(f, {pyvm_small(1)}, 0, 2), "1 2");
    EXPECT_EQ(bind(f, {pyvm_small(1), pyvm_small(7)}, 0, 2), "1 7");
    // Slots follow the parameter order and not the order of the keywords, so b=5, a=4 reads back
    // as "4 5".
    EXPECT_EQ(bind(f, {kw_name("b"), pyvm_small(5), kw_name("a"), pyvm_small(4)}, 2, 2), "4 5");
    // Once bound, the body runs in the virtual machine (and returns without raising).
    EXPECT_EQ(call(f, {pyvm_small(1)}), "");

    // def f(a, *, k).
    PyVmObj k = pyvm_make_function(raw_code("def f(a, *, k): pass", "f"), PYVM_NULL, PYVM_NULL);
    // This shorter message belongs to a call with no keywords at all. Once some are given, the
    // missing name is reported, as the kj case below shows.
    EXPECT_EQ(call(k, {pyvm_small(1)}), "TypeError: function missing keyword-only argument");
    EXPECT_EQ(bind(k, {pyvm_small(1), kw_name("k"), pyvm_small(2)}, 1, 2), "1 2");
    // The required k is missing too, but the unknown name is reported first.
    EXPECT_EQ(call(k, {pyvm_small(1), kw_name("j"), pyvm_small(2)}, 1),
              "TypeError: unexpected keyword argument 'j'");

    // def f(a, b).
    PyVmObj ab = pyvm_make_function(raw_code("def f(a, b): pass", "f"), PYVM_NULL, PYVM_NULL);
    // The positional 1 has already filled a, so the keyword finds its slot occupied.
    EXPECT_EQ(call(ab, {pyvm_small(1), kw_name("a"), pyvm_small(2)}, 1),
              "TypeError: function got multiple values for argument 'a'");
    // The number is the zero-based position of the unfilled parameter: only b was given, so a is
    // #0. The next check leaves b open and gets #1.
    EXPECT_EQ(call(ab, {kw_name("b"), pyvm_small(1)}, 1),
              "TypeError: function missing required positional argument #0");
    EXPECT_EQ(call(ab, {kw_name("a"), pyvm_small(1)}, 1),
              "TypeError: function missing required positional argument #1");

    // def f(**kw) and def f().
    PyVmObj kw = pyvm_make_function(raw_code("def f(**kw): pass", "f"), PYVM_NULL, PYVM_NULL);
    EXPECT_EQ(bind(kw, {kw_name("x"), pyvm_small(1)}, 1, 1), "{'x': 1}");
    // The dictionary is created even when no keywords are passed, so the body never finds an empty
    // slot for kw.
    EXPECT_EQ(bind(kw, {}, 0, 1), "{}");
    PyVmObj none = pyvm_make_function(raw_code("def f(): pass", "f"), PYVM_NULL, PYVM_NULL);
    EXPECT_EQ(call(none, {kw_name("x"), pyvm_small(1)}, 1),
              "TypeError: unexpected keyword argument 'x'");

    // *args gets the surplus or the empty tuple; it follows the keyword-only parameters.
    PyVmObj star =
        pyvm_make_function(raw_code("def f(a, *r, k=0): pass", "f"), PYVM_NULL, pyvm_dict_new(1));
    // Without positional defaults the first extra word is the keyword-only default dictionary.
    // Filling it after the function was made still affects later calls, because binding looks k up
    // there.
    pyvm_dict_store(pyvm_ptr<PyVmFunBc>(star)->extra[0], kw_name("k"), pyvm_small(9));
    EXPECT_EQ(bind(star, {pyvm_small(1), pyvm_small(2), pyvm_small(3)}, 0, 3), "1 9 (2, 3)");
    EXPECT_EQ(bind(star, {pyvm_small(1)}, 0, 3), "1 9 ()");
    EXPECT_EQ(bind(star, {pyvm_small(1), kw_name("k"), pyvm_small(4)}, 1, 3), "1 4 ()");

    // A keyword-only parameter without default when keywords are given.
    PyVmObj kj =
        pyvm_make_function(raw_code("def f(*, k, j=1): pass", "f"), PYVM_NULL, pyvm_dict_new(1));
    pyvm_dict_store(pyvm_ptr<PyVmFunBc>(kj)->extra[0], kw_name("j"), pyvm_small(1));
    EXPECT_EQ(call(kj, {kw_name("j"), pyvm_small(2)}, 1),
              "TypeError: function missing required keyword argument 'k'");

    // A parameter that inner functions use is wrapped in a cell.
    PyVmObj outer = pyvm_make_function(
        raw_code("def f(x):\n    def g():\n        return x\n    return g\n", "f"), PYVM_NULL,
        PYVM_NULL);
    std::string slots = bind(outer, {pyvm_small(3)}, 0, 1);
    // The text in the middle of a cell's form varies from run to run, so only its start and the
    // contained value at its end are compared.
    EXPECT_EQ(slots.rfind("<cell ", 0), 0u) << slots;
    EXPECT_EQ(slots.substr(slots.size() - 3), " 3>");
}

TEST_F(Functions, ClosuresAndBoundMethodsPassTheirWordsFirst) {
    PyVmObj rec = var(pyvm_sig(0, PYVM_SIG_NO_MAX, false), reinterpret_cast<PyVmAnyFn>(record_var));
    // The second cell is deliberately empty. The closure hands over the cells themselves and not
    // their contents, so an empty one is passed like any other, and it also serves the "(nil)"
    // check below.
    PyVmObj cells[2] = {pyvm_cell_new(pyvm_small(10)), pyvm_cell_new(PYVM_NULL)};
    PyVmObj closure = pyvm_closure_new(rec, 2, cells);
    EXPECT_EQ(call(closure, {pyvm_small(1), pyvm_small(2)}), "");
    // Two cells and two arguments make four words, cells first.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], cells[0]);
    EXPECT_EQ(seen[1], cells[1]);
    EXPECT_EQ(seen[3], pyvm_small(2));
    // More than fits the small buffer goes through a heap block.
    std::vector<PyVmObj> many(9, pyvm_small(4));
    EXPECT_EQ(call(closure, many), "");
    // Two cells plus nine arguments.
    EXPECT_EQ(seen.size(), 11u);

    PyVmObj self = pytest::str("me");
    PyVmObj bound = pyvm_bound_meth_new(rec, self);
    EXPECT_EQ(call(bound, {pyvm_small(1)}), "");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], self);

    // Printing.
    EXPECT_EQ(pytest::text(rec), "<function>");
    std::string b = pytest::text(bound);
    EXPECT_EQ(b.rfind("<bound_method ", 0), 0u) << b;
    // The prefix "<bound_method " is 14 characters long, so the search from 14 finds the space
    // that ends the varying word after it.
    EXPECT_EQ(b.substr(b.find(' ', 14)), " 'me'.<function>>");
    std::string empty_cell = pytest::text(cells[1]);
    EXPECT_EQ(empty_cell.substr(empty_cell.size() - 7), " (nil)>");
    std::string full_cell = pytest::text(cells[0]);
    EXPECT_EQ(full_cell.substr(full_cell.size() - 4), " 10>");
    std::string cl = pytest::text(closure);
    EXPECT_EQ(cl.rfind("<closure <function> at ", 0), 0u) << cl;
    EXPECT_EQ(cl.substr(cl.find(", n_closed=")),
              ", n_closed=2 " + pytest::text(cells[0]) + " " + pytest::text(cells[1]) + " >");
}

TEST_F(Functions, HashAndEqualityAreIdentity) {
    PyVmObj f = fixed(1, reinterpret_cast<PyVmAnyFn>(identity));
    PyVmObj g = fixed(1, reinterpret_cast<PyVmAnyFn>(identity));
    EXPECT_EQ(pyvm_unary_op(PYVM_UNARY_HASH, f), pyvm_unary_op(PYVM_UNARY_HASH, f));
    // A small integer has one bit less than a word. Shifting left and back as a signed value drops
    // the top bit and copies bit 30 over it: 0x40000010 becomes 0xC0000010, a negative number.
    EXPECT_EQ(pyvm_unary_op(PYVM_UNARY_HASH, f), pyvm_small(static_cast<int32_t>(f << 1) >> 1));
    EXPECT_NE(pyvm_unary_op(PYVM_UNARY_HASH, f), pyvm_unary_op(PYVM_UNARY_HASH, g));
    // Both records wrap the same C++ function and have the same type, yet they are unequal because
    // they are separate objects.
    EXPECT_FALSE(pyvm_equal(f, g));
    EXPECT_TRUE(pyvm_equal(f, f));
    EXPECT_EQ(eval([&] { return pyvm_unary_op(PYVM_UNARY_NEGATIVE, f); }),
              "raised TypeError: unsupported type for : 'function'");
}

TEST_F(Functions, MakingFunctionsAndGenerators) {
    PyVmObj raw = raw_code("def gen(n):\n    yield n\n", "gen");
    PyVmObj gen_fun = pyvm_make_function(raw, PYVM_NULL, PYVM_NULL);
    // The raw code decides the type: the yield in the body makes pyvm_make_function return a
    // generator function without a separate request.
    EXPECT_EQ(pyvm_type_of(gen_fun), pyvm_type_gen_fun);
    // Calling a generator function binds the arguments and runs nothing.
    EXPECT_EQ(call(gen_fun, {}), "TypeError: gen() takes 1 positional arguments but 0 were given");
    std::string g = eval([&] {
        PyVmObj arg = pyvm_small(4);
        return pyvm_call(gen_fun, 1, 0, &arg);
    });
    EXPECT_EQ(g.rfind("<generator object 'gen' at ", 0), 0u) << g;
    // A closure whose defaults come first.
    PyVmObj inner = raw_code("def f():\n    x = 1\n    def g(a=2):\n        return x\n", "f");
    EXPECT_NE(inner, PYVM_NULL);
    // The order is fixed: the positional defaults tuple, the keyword-only defaults (null here),
    // then the closed cells.
    PyVmObj values[3] = {pyvm_tuple_new(1, std::vector<PyVmObj>{pyvm_small(2)}.data()), PYVM_NULL,
                         pyvm_cell_new(pyvm_small(1))};
    // The second argument combines the defaults flag with the number of closed cells, here 1. With
    // the flag set, the cells start at values[2].
    PyVmObj closure =
        pyvm_make_closure(raw_code("def g(a=2): pass", "g"), PYVM_CLOSURE_HAS_DEFAULTS | 1, values);
    EXPECT_EQ(pyvm_ptr<PyVmClosure>(closure)->n_closed, 1u);
    EXPECT_EQ(pyvm_ptr<PyVmClosure>(closure)->closed[0], values[2]);
    // The defaults belong to the wrapped function and not to the closure, and the tuple is
    // unpacked into extra.
    EXPECT_EQ(pyvm_ptr<PyVmFunBc>(pyvm_ptr<PyVmClosure>(closure)->fun)->extra[0], pyvm_small(2));
    // Internal consistency: defaults of the wrong type, a raw code not yet emitted.
    EXPECT_EQ(raises([&] { (void)pyvm_make_function(raw, pyvm_small(1), PYVM_NULL); }),
              "AssertionError: ");
    EXPECT_EQ(raises([&] { (void)pyvm_make_function(pyvm_raw_code_new(), PYVM_NULL, PYVM_NULL); }),
              "AssertionError: ");
}

TEST_F(Functions, OptionParsing) {
    // The table is built at run time because its name ids come from interning, which needs the
    // running interpreter.
    const PyVmArgSpec spec[] = {
        {static_cast<uint16_t>(pyvm_istr_intern_cstr("flag")), PYVM_ARG_BOOL, pyvm_false},
        {static_cast<uint16_t>(pyvm_istr_intern_cstr("count")), PYVM_ARG_INT | PYVM_ARG_REQUIRED,
         0},
        {static_cast<uint16_t>(pyvm_istr_intern_cstr("key")), PYVM_ARG_OBJ | PYVM_ARG_KW_ONLY,
         pyvm_none},
    };
    // Every parse gets a fresh map filled from the flat key and value list. The out array needs
    // one word per table entry, 3 here, and is reused between calls, so its values are checked
    // only after a parse that returned "".
    auto parse = [&](std::vector<PyVmObj> pos, std::vector<PyVmObj> pairs, uint32_t* out) {
        PyVmMap map;
        pyvm_map_init(&map, 4);
        for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
            pyvm_map_lookup(&map, pairs[i], PYVM_MAP_ADD_IF_NOT_FOUND)->value = pairs[i + 1];
        }
        return raises([&] {
            pyvm_arg_parse_all(static_cast<uint32_t>(pos.size()), pos.data(), &map, 3, spec, out);
        });
    };
    uint32_t out[3] = {};
    EXPECT_EQ(parse({pyvm_true, pyvm_small(7)}, {}, out), "");
    // Each kind is stored in its own form: a bool as 0 or 1, an integer as a plain number instead
    // of a small-int word, and an object as the word itself.
    EXPECT_EQ(out[0], 1u);
    EXPECT_EQ(out[1], 7u);
    EXPECT_EQ(out[2], pyvm_none);
    EXPECT_EQ(parse({}, {kw_name("count"), pyvm_true, kw_name("key"), pyvm_small(3)}, out), "");
    EXPECT_EQ(out[0], 0u);  // the default, converted as a given value would be
    // True is accepted where an integer is expected and converts to 1.
    EXPECT_EQ(out[1], 1u);
    EXPECT_EQ(out[2], pyvm_small(3));
    EXPECT_EQ(parse({}, {}, out), "TypeError: 'count' argument required");
    // The key entry is keyword-only, so only flag and count can take positionals and the third one
    // is left over.
    EXPECT_EQ(parse({pyvm_true, pyvm_small(1), pyvm_small(2)}, {}, out),
              "TypeError: extra positional arguments given");
    // The count keyword is consumed by its entry; the other one matches no entry and is what
    // remains.
    EXPECT_EQ(parse({}, {kw_name("count"), pyvm_small(1), kw_name("other"), pyvm_small(1)}, out),
              "TypeError: extra keyword arguments given");
    EXPECT_EQ(parse({pyvm_true, pytest::str("x")}, {}, out), "TypeError: can't convert str to int");
    // The count checker on its own.
    EXPECT_EQ(raises([] { pyvm_arg_check_num(1, 1, 1, 0, false); }), "");
    EXPECT_EQ(raises([] { pyvm_arg_check_num(0, 3, 1, 2, true); }), "");
}

}  // namespace
