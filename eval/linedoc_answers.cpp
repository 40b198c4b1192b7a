// The answers of the open line document (see linedoc_answers.h).
#include "eval/linedoc_answers.h"

#include "eval/eval_operands.h"
#include "value/value.h"

namespace {

// Keeps one set of answers in file-level state, which the setter replaces and the readers consult.
// The number is handed out by plain assignment, while list and matrix share one path that
// allocates a copy.
EvalLinedocAnswers answers{};
bool answers_set = false;

int fail(CalcValue& out, uint16_t code) {
    out = CalcValue{};
    value_set_error(out, code);
    return 0;
}

int copy_of(const CalcValue& answer, bool present, CalcValue& out) {
    // This test comes first because clearing also zeroes the presence flags, which would otherwise
    // report missing data instead.
    if (!answers_set) return fail(out, EVAL_OPERAND_NO_SOURCE_ERROR);
    if (!present) return fail(out, CALC_ERR_NO_DATA);
    if (value_copy_alloc(answer, out) != 0) return 0;
    return 1;
}

}  // namespace

void eval_linedoc_answers_set(const EvalLinedocAnswers& set) {
    answers = set;
    answers_set = true;
}

void eval_linedoc_answers_clear() {
    // Only the records are forgotten; their blocks belong to the document and aren't freed here.
    answers = EvalLinedocAnswers{};
    answers_set = false;
}

int eval_linedoc_answer_scalar(CalcValue& out) {
    if (!answers_set) return fail(out, EVAL_OPERAND_NO_SOURCE_ERROR);
    out = answers.scalar;
    return 1;
}

int eval_linedoc_answer_list(CalcValue& out) {
    return copy_of(answers.list, answers.has_list != 0, out);
}

int eval_linedoc_answer_matrix(CalcValue& out) {
    return copy_of(answers.matrix, answers.has_matrix != 0, out);
}
