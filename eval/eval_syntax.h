// The syntax checker: steps the cursor over one expression without evaluating it, checking its
// brackets, the functions it may contain where it stands, their argument counts, list and matrix
// literals and indexes, and its nesting depth. A template of the math input editor is stepped
// over by rewriting it (eval_rewrite_call_args); its slots are not held to the mode's functions.
// The calculus operands use it to step over the expression they hand to a worker; list and matrix
// literals to count their elements.
#pragma once

#include <cstdint>

// Modes of eval_check_syntax.
enum SyntaxMode : int {
    SYNTAX_GENERAL = 0,
    SYNTAX_SOLVE = 1,     // the expression of Solve( and SolveN(
    SYNTAX_INTEGRAL = 2,  // the expression of ∫(
    SYNTAX_ELEMENT = 3,   // an element of a list or matrix literal
};

constexpr int SYNTAX_MAX_DEPTH = 26;

// Checks one expression from the token in the buffer (the cursor behind it) and leaves cursor
// and token at the token that ends it. stop_at_comma: a ',' beyond a function's largest
// argument count ends the expression instead of being a Syntax ERROR. nested: the expression is
// itself an argument of a function other than '(' and logab(, where only those two may open a
// function with arguments. depth counts nesting levels across the recursion (start at 0); more
// than 26 is Stack ERROR (7). Answers 0 or the error code: 2 Syntax ERROR, 7, 62 Invalid Type,
// 91 Invalid list, matrix or vector.
[[nodiscard]] int eval_check_syntax(uint8_t* token, const uint8_t*& cursor, int mode,
                                    int stop_at_comma, int nested, int& depth);

// Steps over a calculus function's first argument (the token in the buffer is its first token):
// the checker in the given mode, then the argument must end with ','; with
// end_may_close also with ')' or an expression end. 0 or the error code.
[[nodiscard]] int eval_skip_checked_expr(const uint8_t*& cursor, uint8_t* token, int mode,
                                         int end_may_close);
// The same for the first slot of a calculus template (the token in the buffer is the slot's
// first token): the checker in the given mode, then the slot must end with ',' or the
// template separator 0x1C. 0 or the error code.
[[nodiscard]] int eval_check_template_arg(const uint8_t*& cursor, uint8_t* token, int mode);
