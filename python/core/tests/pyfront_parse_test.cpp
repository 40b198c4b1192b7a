// The parser: tree tables (shapes, parentheses, folding, const declarations, lonely constants)
// and its errors.
#include <string>

#include "pyfront_driver.h"

namespace {

// Feeds short sources to the parser and compares its tree, printed as nested text, with a table of
// expected strings. A node prints as its rule name with its children in parentheses, an absent
// child as "-", a token in angle brackets, and a constant too large or complex for a plain leaf
// with "#" in front. Errors come back through the same text, so a table can mix trees and
// exceptions. Where the line of an error matters, the test runs lexer and parser itself and reads
// the traceback of the raised exception.
class Parser : public pytest::Interp {};

struct TreeCase {
    const char* source;
    // The printed tree, or the exception's type and message where the source must be refused.
    const char* tree;
};

// Integer operators are folded by precedence: -(2 - 7) // 2 % 3 goes 5, then 2, then 2. Powers,
// true division, negative shift counts and zero divisors stay as nodes. A sum that starts with a
// name is not folded either, since a + 1 + 2 means (a + 1) + 2.
TEST_F(Parser, FoldingAndParentheses) {
    // In "a or True or b" the b goes, as True already decides the result, but a has to stay
    // because its value may be the answer. Integers are plain leaves up to 1073741823 and "#"
    // constants above it; 0x7fffffff - 0x7ffffff0 shows that two such constants can fold back to
    // the plain 15.
    const TreeCase cases[] = {
        {"", "<NEWLINE>"},
        {"x = 1", "expr_stmt(x, 1)"},
        {"x = (1)", "expr_stmt(x, 1)"},
        {"x = ((a))", "expr_stmt(x, a)"},
        {"x = ()", "expr_stmt(x, paren_atom(-))"},
        {"x = (1,)", "expr_stmt(x, paren_atom(testlist_comp(1, single_item_tuple_tail(-))))"},
        {"x = (1, 2)", "expr_stmt(x, paren_atom(testlist_comp(1, 2)))"},
        {"x = (1, 2, 3)", "expr_stmt(x, paren_atom(testlist_comp(1, tuple_rest(2, 3))))"},
        {"x = 2 + 3 * 4", "expr_stmt(x, 14)"},
        {"x = -(2 - 7) // 2 % 3", "expr_stmt(x, 2)"},
        {"x = ~5 | 8 ^ 3 & 6", "expr_stmt(x, -6)"},
        {"x = 1 << 40", "expr_stmt(x, #1099511627776)"},
        {"x = 2 ** 10", "expr_stmt(x, power(2, 10))"},
        {"x = 7 / 2", "expr_stmt(x, term(7, </>, 2))"},
        {"x = 1 << -1", "expr_stmt(x, shift_expr(1, <<<>, -1))"},
        {"x = 1 % 0", "expr_stmt(x, term(1, <%>, 0))"},
        {"x = 1 // 0", "expr_stmt(x, term(1, <//>, 0))"},
        {"x = 0x7fffffff", "expr_stmt(x, #2147483647)"},
        {"x = 1073741823", "expr_stmt(x, 1073741823)"},
        {"x = 1073741824", "expr_stmt(x, #1073741824)"},
        {"x = 0x7fffffff - 0x7ffffff0", "expr_stmt(x, 15)"},
        {"x = a + 1 + 2", "expr_stmt(x, arith_expr(a, <+>, 1, <+>, 2))"},
        {"x = a or True or b", "expr_stmt(x, or_test(a, <True>))"},
        {"x = False or y", "expr_stmt(x, y)"},
        {"x = a and 0 and b", "expr_stmt(x, and_test(a, 0))"},
        {"x = True and y", "expr_stmt(x, y)"},
        {"x = 0 or 0", "expr_stmt(x, 0)"},
        {"x = not 0", "expr_stmt(x, <True>)"},
        {"x = not True", "expr_stmt(x, <False>)"},
        {"x = not y", "expr_stmt(x, not_prefix(y))"},
        {"x = 1.5", "expr_stmt(x, #1.5)"},
        {"x = 2j", "expr_stmt(x, #2j)"},
        {"x = 'ab'", "expr_stmt(x, 'ab')"},
        {"x = b'ab'", "expr_stmt(x, b'ab')"},
        {"x = 'abcdefghijklm'", "expr_stmt(x, #'abcdefghijklm')"},
        {"x = ...", "expr_stmt(x, <...>)"},
    };
    for (const TreeCase& c : cases) EXPECT_EQ(pytest::tree_of(c.source), c.tree) << c.source;
}

TEST_F(Parser, StatementShapes) {
    // A body of one statement hangs directly under its parent, while several are wrapped in
    // block_body. Lists of one collapse too: class C(A) holds A itself, but the empty C() keeps
    // class_bases(-) to differ from no parentheses. Optional parts keep their place:
    // typedarg_name(b, -, 1) is the name, no annotation, and the default 1.
    const TreeCase cases[] = {
        {"a = b = 1", "expr_stmt(a, assign_chain(b, 1))"},
        {"a += 1", "expr_stmt(a, aug_assign_tail(<+=>, 1))"},
        {"a, *b = c", "expr_stmt(testlist_star_expr(a, star_expr(b)), c)"},
        {"x,", "expr_stmt(testlist_star_expr(x), -)"},
        {"f(x)", "expr_stmt(atom_trailers(f, call_trailer(x)), -)"},
        {"a.b[1:2, ::3]",
         "expr_stmt(atom_trailers(a, trailers(attr_trailer(b), index_trailer(subscriptlist("
         "slice_from_start(1, slice_from_colon(2)), slice_from_colon(slice_step_only(3)))))), "
         "-)"},
        {"f(a, *b, c=1, **d)",
         "expr_stmt(atom_trailers(f, call_trailer(arglist(a, star_arg(b), "
         "plain_or_keyword_arg(c, 1), dbl_star_arg(d)))), -)"},
        {"del a, b[0]", "del_stmt(exprlist(a, atom_trailers(b, index_trailer(0))))"},
        {"pass; break", "small_stmt_list(pass_stmt(), break_stmt())"},
        {"return", "return_stmt(-)"},
        {"raise E from F", "raise_stmt(raise_args(E, F))"},
        {"import a.b as c, d",
         "import_name(dotted_as_names(dotted_as_name(dotted_name(a, b), c), d))"},
        {"from .. import (x as y, z,)",
         "import_from(leading_dots(<.>, <.>), import_as_names(import_as_name(x, y), "
         "import_as_name(z, -)))"},
        {"from . m import *", "import_from(relative_source(<.>, m), <*>)"},
        {"global a, b", "global_stmt(declared_names(a, b))"},
        {"assert x, 'm'", "assert_stmt(x, 'm')"},
        {"if a: b\nelif c: d\nelse: e",
         "if_stmt(a, expr_stmt(b, -), elif_clause(c, expr_stmt(d, -)), expr_stmt(e, -))"},
        {"while a:\n    b\n    c\n",
         "while_stmt(a, block_body(expr_stmt(b, -), expr_stmt(c, -)), -)"},
        {"for i in range(3): pass",
         "for_stmt(i, atom_trailers(range, call_trailer(3)), pass_stmt(), -)"},
        {"try: a\nexcept E as e: b\nfinally: c",
         "try_stmt(expr_stmt(a, -), handlers_tail(except_handler(except_target(E, e), "
         "expr_stmt(b, -)), -, finally_clause(expr_stmt(c, -))))"},
        {"with a as b, c: pass", "with_stmt(with_items(with_item(a, b), c), pass_stmt())"},
        {"def f(a, b=1, *c, d: int, **e) -> r: pass",
         "funcdef(f, typedargslist(a, typedarg_name(b, -, 1), typedarg_star(tfpdef(c, -)), "
         "typedarg_name(d, int, -), typedarg_dbl_star(e, -)), r, pass_stmt(), -)"},
        {"@d\n@e.f(1)\nclass C(A): pass",
         "decorated(decorators(decorator(d, -), decorator(dotted_name(e, f), call_trailer(1))), "
         "classdef(C, A, pass_stmt(), -))"},
        {"class C(): pass", "classdef(C, class_bases(-), pass_stmt(), -)"},
        {"f = lambda x, *y: x", "expr_stmt(f, lambdef(varargslist(x, vararg_star(y)), x, -))"},
        {"x = [i for i in y if i]",
         "expr_stmt(x, list_atom(testlist_comp(i, comp_for(i, y, comp_if(i, -), -))))"},
        {"x = {1: 2, 3: 4}",
         "expr_stmt(x, brace_atom(dictorsetmaker(key_value(1, 2), dict_or_set_rest(key_value(3, "
         "4)))))"},
        {"x = a if b else c", "expr_stmt(x, cond_expr(a, cond_tail(b, c)))"},
        {"x = a < b not in c is not d",
         "expr_stmt(x, comparison(a, <<>, b, not_in_op(), c, is_op(is_not_suffix()), d))"},
        {"x = yield", "expr_stmt(x, yield_expr(-))"},
    };
    // The source is printed on failure, since the expected tree alone does not tell which row
    // failed.
    for (const TreeCase& c : cases) EXPECT_EQ(pytest::tree_of(c.source), c.tree) << c.source;
}

TEST_F(Parser, ConstDeclarationsAndLonelyConstants) {
    // A name set by const() is replaced by its value in later code, even in "X.a = 1". The
    // assignment itself stays for X, but becomes a pass statement for _X with its leading
    // underscore. The argument is folded first, so const(1 << 40) counts as an integer, while 1.5
    // and an empty call are refused.
    const TreeCase cases[] = {
        {"X = const(5)\ny = X", "file_input_items(expr_stmt(X, 5), expr_stmt(y, 5))"},
        {"X = const(1 << 40)\ny = X",
         "file_input_items(expr_stmt(X, #1099511627776), "
         "expr_stmt(y, #1099511627776))"},
        {"_X = const(5)\ny = _X", "file_input_items(pass_stmt(), expr_stmt(y, 5))"},
        {"X = const(5)\nX.a = 1",
         "file_input_items(expr_stmt(X, 5), "
         "expr_stmt(atom_trailers(5, attr_trailer(a)), 1))"},
        {"'doc'\nx = 1", "file_input_items(pass_stmt(), expr_stmt(x, 1))"},
        {"1.5\nx", "file_input_items(pass_stmt(), expr_stmt(x, -))"},
        {"X = const(1.5)", "SyntaxError: constant must be an integer"},
        {"X = const()", "SyntaxError: constant must be an integer"},
        {"X = const(5)\nX = const(6)", "SyntaxError: constant redefined"},
    };
    for (const TreeCase& c : cases) EXPECT_EQ(pytest::tree_of(c.source), c.tree) << c.source;
    // In single input the string statement stays (the shell prints it).
    EXPECT_EQ(pytest::tree_of("'doc'", PYVM_INPUT_SINGLE), "expr_stmt('doc', -)");
    // Eval input wraps the expression in eval_input with a node for the trailing newline, and
    // folding works there as well.
    EXPECT_EQ(pytest::tree_of("1 + 2", PYVM_INPUT_EVAL), "eval_input(3, eval_trailing_newline())");
}

TEST_F(Parser, Errors) {
    // In the third case, "c" is indented by 2, which matches neither the open level of 4 nor the
    // outer level of 0. Number tokens pass on the message of the number parsers, so a changed
    // wording there breaks these rows too.
    const TreeCase cases[] = {
        {"  x = 1", "IndentationError: unexpected indent"},
        {"if a:\nb", "SyntaxError: invalid syntax"},
        {"if a:\n    b\n  c\n",
         "IndentationError: unindent does not match any outer indentation level"},
        {"x = = 1", "SyntaxError: invalid syntax"},
        {"x = (1", "SyntaxError: invalid syntax"},
        {"x = 'abc", "SyntaxError: invalid syntax"},
        {"x = 1x", "SyntaxError: invalid syntax for integer with base 10: '1x'"},
        {"x = 1..2", "SyntaxError: invalid syntax for number"},
        {"x = a <", "SyntaxError: invalid syntax"},
        {"def f(:", "SyntaxError: invalid syntax"},
    };
    for (const TreeCase& c : cases) EXPECT_EQ(pytest::tree_of(c.source), c.tree) << c.source;
    // Input that ends in a line continuation ends inside a line, in every input kind (an
    // expression would otherwise lose its eval_input node and compile as a statement).
    for (uint32_t kind : {PYVM_INPUT_FILE, PYVM_INPUT_SINGLE, PYVM_INPUT_EVAL}) {
        // In these literals "\\" is a single backslash: the first and third sources stop right
        // after it, the second after the newline it continues over.
        for (const char* source : {"a\\", "aFalse\\\n", "(1, 2)\\"}) {
            EXPECT_EQ(pytest::disasm_of(source, kind), "SyntaxError: invalid syntax")
                << source << " kind " << kind;
        }
    }
    // The counterpart of the loop above: when more text follows the continuation, the two lines
    // parse as one expression.
    EXPECT_EQ(pytest::tree_of("a \\\n + 1", PYVM_INPUT_EVAL),
              "eval_input(arith_expr(a, <+>, 1), eval_trailing_newline())");
}

TEST_F(Parser, ErrorsCarryTheTokenLine) {
    const std::string source = "a = 1\nb = 2\nc = = 3\n";
    PyVmObj raised = pyvm_nlr_run([&] {
        PyVmLexer* lx = pyvm_lexer_from_memory(PYQ_stdin_name, source.data(),
                                               static_cast<uint32_t>(source.size()));
        (void)pyvm_parse(lx, PYVM_INPUT_FILE);
    });
    // Ends the test if nothing was raised, before a traceback is looked for in a null object.
    ASSERT_NE(raised, PYVM_NULL);
    EXPECT_EQ(pytest::traceback_line(raised), 3u);
}

TEST_F(Parser, NodeHelpers) {
    PyVmObj value = PYVM_NULL;
    // A small integer is its own parse node, so the value read out equals the node passed in.
    EXPECT_TRUE(pyvm_parse_node_get_int(pyvm_small(7), &value));
    EXPECT_EQ(value, pyvm_small(7));
    EXPECT_FALSE(pyvm_parse_node_get_int(pyvm_pn_leaf(PYVM_PN_ID, PYQ_const), &value));
    // Any small integer other than 0 counts as constant true, the negative -3 included, as does
    // the True token.
    EXPECT_TRUE(pyvm_parse_node_is_const_true(pyvm_small(-3)));
    EXPECT_TRUE(pyvm_parse_node_is_const_true(pyvm_pn_leaf(PYVM_PN_TOKEN, PYVM_TOK_KW_TRUE)));
    EXPECT_TRUE(pyvm_parse_node_is_const_false(pyvm_small(0)));
    // An absent node is not a false constant; mixing the two up would make a missing part look
    // like a literal 0.
    EXPECT_FALSE(pyvm_parse_node_is_const_false(PYVM_PN_NULL));
    PyVmParseNode single = pyvm_small(4);
    PyVmParseNode* items = nullptr;
    EXPECT_EQ(pyvm_parse_node_list(&single, PYVM_RULE_testlist, &items), 1u);
    // A node that is not of the asked rule is treated as a list of one, and items points at the
    // caller's own variable, which has to live as long as items is used.
    EXPECT_EQ(items, &single);
    PyVmParseNode null = PYVM_PN_NULL;
    EXPECT_EQ(pyvm_parse_node_list(&null, PYVM_RULE_testlist, &items), 0u);
}

TEST_F(Parser, DeepNestingCostsHeapNotStack) {
    // Deep enough that a recursive parser would need far more machine stack than the
    // interpreter allows; the parser's own stacks live on the heap.
    std::string source = "x = " + std::string(400, '(') + "1" + std::string(400, ')');
    // Parentheses around a single value leave no node, so 400 levels give the same tree as "x =
    // 1".
    EXPECT_EQ(pytest::tree_of(source), "expr_stmt(x, 1)");
}

TEST_F(Parser, LongLines) {
    std::string sum = "x = 0";
    for (int i = 0; i < 300; ++i) sum += " + y";
    // A long sum is one flat node with operands and operators in turn, not 300 nested ones.
    // Searching backwards from position 0 tests the prefix only, so the long rest need not be
    // spelled out.
    EXPECT_EQ(pytest::tree_of(sum).rfind("expr_stmt(x, arith_expr(0, <+>, y, <+>, y", 0), 0u);
    std::string text(2000, 'q');
    EXPECT_EQ(pytest::tree_of("s = '" + text + "'"), "expr_stmt(s, #'" + text + "')");
    // The line that holds only a comment still leaves a newline token as the first item of the
    // file.
    EXPECT_EQ(pytest::tree_of("# " + text + "\nx = 1"),
              "file_input_items(<NEWLINE>, expr_stmt(x, 1))");
    EXPECT_EQ(pytest::tree_of(std::string(300, 'n') + " = 1"), "SyntaxError: identifier too long");
    // 255 characters are accepted, where the 300 above are too many.
    std::string name(255, 'n');
    EXPECT_EQ(pytest::tree_of(name + " = 1"), "expr_stmt(" + name + ", 1)");
}

}  // namespace
