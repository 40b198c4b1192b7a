// The four operand tables (322 handler rows), the wrappers that enforce an operand's derivative
// order, and the dispatch by kind. The wrappers check the order before the handler runs, so a
// plain-only operand inside d/dx( is a Syntax ERROR whatever its handler would answer.
#include "eval/eval_operands.h"

#include <array>

#include "base/system_state.h"
#include "eval/dist_commands.h"
#include "eval/eval_calculus.h"
#include "eval/eval_finance.h"
#include "eval/eval_functions.h"
#include "eval/eval_lists.h"
#include "eval/eval_literals.h"
#include "eval/eval_variables.h"
#include "eval/token_cursor.h"
#include "number/number_utils.h"
#include "value/value.h"
#include "value/value_apply_binary.h"

namespace {

// The shared handler of the default rows; the dispatch never calls it (kinds 0 and 1).
int no_operand(EvalOperand& operand, uint8_t*) {
    return eval_fail(operand, CALC_ERR_SYNTAX);
}

// --- Derivative-order wrappers ----------------------------------------------------------------

constexpr uint8_t RESTRICT_X = 0x01;
constexpr uint8_t RESTRICT_Y = 0x02;
constexpr uint8_t RESTRICT_T = 0x08;
// The mask covers five bits of graph_eval_mode, two more than the names above. With only bit 0x04
// set, for example, the masked value is not zero and matches none of X, Y and T, so
// variable_allowed refuses all three.
constexpr uint8_t RESTRICT_MASK = 0x1F;

// A derivative-carrying result that is not a scalar: freed, Invalid Type.
int check_scalar(EvalOperand& operand) {
    // A plain operand may hold a list, a matrix or a complex number. Only an operand with
    // derivative slots has to be a scalar.
    if (operand.tag == EVAL_TAG_PLAIN) {
        return 1;
    }
    CalcValue v{};
    std::memcpy(v.bytes, operand.slot, sizeof v.bytes);
    if (value_kind(v) != VALUE_KIND_NUMBER) {
        // Released first, because eval_fail puts the error value in slot 0, over the value that
        // leads to the block.
        eval_operand_release(operand);
        return eval_fail(operand, CALC_ERR_INVALID_TYPE);
    }
    return 1;
}

// X carries the derivative 1 with respect to itself.
int expand_as_x(EvalOperand& operand) {
    // Expansion comes first because it clears every derivative slot, and the 1 would be lost if it
    // were written before. With tag 2 and X = 5 the slots end as 5, 1, 0: the value, the first
    // derivative and the second.
    if (!eval_expand_operand(operand)) {
        return 0;
    }
    // In a plain operand slot 1 is not a derivative but part of the stored value, so writing the 1
    // there would damage X.
    if (operand.tag != EVAL_TAG_PLAIN) {
        operand.slot[1] = number_stored_small_int(1);
    }
    return 1;
}

// While a graph function limits the variables, only those whose bit is set may be used.
bool variable_allowed(uint8_t bit) {
    // The other bits of graph_eval_mode are masked off and play no part here. A masked value of 0
    // sets no limit, 0x01 leaves only X, and 0x09 leaves X and T.
    const uint8_t mask = system_state.graph_eval_mode & RESTRICT_MASK;
    return mask == 0 || (mask & bit) != 0;
}

// Every token that is not X or Y counts as T. A further variable given to Wrap::restricted needs
// its own case here, or it would be allowed and refused together with T.
uint8_t restriction_bit(const uint8_t* token) {
    switch (token[0]) {
        case 0x58:
        case 0x90:
            return RESTRICT_X;
        case 0x59:
            return RESTRICT_Y;
        default:
            return RESTRICT_T;
    }
}

template <auto Body>
struct Wrap;

// Args is deduced from the handler, so each wrapper has the handler's own signature and fits the
// same row builder. Member functions of a class template are instantiated only where they are
// used. That lets restricted and variable_x, which pass cursor, token and context, stand beside
// handlers that take other arguments.
template <typename... Args, int (*Body)(EvalOperand&, Args...)>
struct Wrap<Body> {
    // Functions that evaluate arguments of their own have no derivative form.
    static int plain_only(EvalOperand& operand, Args... args) {
        // Body has not run at this point, so no argument has been evaluated and the cursor has not
        // moved when the error is given.
        if (operand.tag != EVAL_TAG_PLAIN) {
            return eval_fail(operand, CALC_ERR_SYNTAX);
        }
        return Body(operand, args...);
    }
    // For operands that count as constants: Body writes the value, then the derivative slots are
    // set to zero. A plain operand passes the second step unchanged, so a complex result is
    // accepted there, while under a derivative order it becomes an error.
    static int expanding(EvalOperand& operand, Args... args) {
        if (!Body(operand, args...)) {
            return 0;
        }
        return eval_expand_operand(operand);
    }
    static int expanding_checked(EvalOperand& operand, Args... args) {
        if (!Body(operand, args...)) {
            return 0;
        }
        // Tested before check_scalar so that a list under such a tag answers Syntax ERROR and not
        // Invalid Type. The same test in eval_expand_operand would come too late for that. Body
        // has already run and may have left a block, hence the release.
        if (operand.tag > EVAL_TAG_SECOND) {
            eval_operand_release(operand);
            return eval_fail(operand, CALC_ERR_SYNTAX);
        }
        // The order matters: expansion writes zeros from slot 1 on, over part of the stored value,
        // so the kind must be read before it. Under a first derivative a number goes on to get its
        // zero slot, while a list stops at check_scalar and is never expanded.
        return check_scalar(operand) && eval_expand_operand(operand);
    }
    // Y and T (the token is the second argument of every alpha-variable body).
    static int restricted(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                          EvalContext& context) {
        // Refused before Body runs, so a variable outside the current graph's limits is not even
        // read.
        if (!variable_allowed(restriction_bit(token))) {
            return eval_fail(operand, CALC_ERR_SYNTAX);
        }
        return expanding(operand, cursor, token, context);
    }
    static int variable_x(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                          EvalContext& context) {
        if (!variable_allowed(RESTRICT_X)) {
            return eval_fail(operand, CALC_ERR_SYNTAX);
        }
        // Differs from restricted in the last step: X gets the derivative 1 where Y and T, as
        // constants, get 0.
        return Body(operand, cursor, token, context) && expand_as_x(operand);
    }
};

// The imaginary unit has no derivative form either, but answers like a complex value would.
int imag_unit_row(EvalOperand& operand) {
    // These are the errors eval_expand_operand gives as well: Not Real for a complex value under a
    // first or second derivative, Syntax ERROR for a tag beyond them.
    if (operand.tag == EVAL_TAG_FIRST || operand.tag == EVAL_TAG_SECOND) {
        return eval_fail(operand, CALC_ERR_NOT_REAL_NUMBER);
    }
    if (operand.tag != EVAL_TAG_PLAIN) {
        return eval_fail(operand, CALC_ERR_SYNTAX);
    }
    return eval_op_imag_unit(operand);
}

// --- Rows -------------------------------------------------------------------------------------

using Table = std::array<OperandTableEntry, 256>;

// Each builder sets one handler member together with the kind that names it, and
// eval_dispatch_operand picks the member by that kind. Setting them apart could call a handler
// through the wrong signature; here the parameter type makes a handler of another form fail to
// compile.
constexpr OperandTableEntry row_token(OperandHandlerToken h) {
    OperandTableEntry e{};
    e.handler.token = h;
    e.kind = OPERAND_KIND_TOKEN;
    return e;
}
constexpr OperandTableEntry row_cursor(OperandHandlerCursor h) {
    OperandTableEntry e{};
    e.handler.cursor = h;
    e.kind = OPERAND_KIND_CURSOR;
    return e;
}
constexpr OperandTableEntry row_context(OperandHandlerContext h) {
    OperandTableEntry e{};
    e.handler.context = h;
    e.kind = OPERAND_KIND_CONTEXT;
    return e;
}
constexpr OperandTableEntry row_plain(OperandHandlerPlain h) {
    OperandTableEntry e{};
    e.handler.plain = h;
    e.kind = OPERAND_KIND_PLAIN;
    return e;
}
constexpr OperandTableEntry row_flags(OperandHandlerFlags h) {
    OperandTableEntry e{};
    e.handler.flags = h;
    e.kind = OPERAND_KIND_FLAGS;
    return e;
}
constexpr OperandTableEntry row_full(OperandHandlerFull h) {
    OperandTableEntry e{};
    e.handler.full = h;
    e.kind = OPERAND_KIND_FULL;
    return e;
}
// Used with OPERAND_KIND_NONE and OPERAND_KIND_OPERATOR. The dispatch refuses both alike, but the
// kind stays visible to whoever reads the row through the table functions.
constexpr OperandTableEntry row_default(uint8_t kind) {
    OperandTableEntry e{};
    e.handler.token = no_operand;
    e.kind = kind;
    return e;
}

// Both ends are included: 0x30 to 0x39 sets ten rows. A later fill or assignment replaces an
// earlier one without notice, so the order of statements in the table builders counts.
constexpr void fill(Table& t, int first, int last, const OperandTableEntry& e) {
    for (int i = first; i <= last; ++i) {
        t[static_cast<size_t>(i)] = e;
    }
}

// Starting from default rows means that a byte no builder mentions answers Syntax ERROR instead of
// leading to an empty handler.
constexpr Table empty_table() {
    Table t{};
    fill(t, 0, 255, row_default(OPERAND_KIND_NONE));
    return t;
}

// Shorthands of the rows that recur.
constexpr auto kNumber = row_cursor(Wrap<eval_op_number>::expanding);
constexpr auto kStat = row_token(Wrap<eval_op_stat_result>::expanding);
constexpr auto kRecursion = row_flags(Wrap<eval_op_recursion>::expanding);
// Taken without a wrapper, so no order check or expansion happens around it: the handler receives
// derivative-carrying operands as they are.
constexpr auto kCall = row_context(eval_op_function_call);
constexpr auto kListLiteral = row_context(Wrap<eval_op_list_literal>::plain_only);
constexpr auto kMatrixLiteral = row_context(Wrap<eval_op_matrix_literal>::plain_only);

constexpr Table make_one_byte() {
    Table t = empty_table();
    t[0x0F] = kNumber;
    fill(t, 0x1A, 0x1F, kNumber);
    t[0x2E] = kNumber;
    fill(t, 0x30, 0x39, kNumber);
    for (int b : {0x84, 0x94, 0xA4, 0xB4}) {
        t[static_cast<size_t>(b)] = row_cursor(Wrap<eval_op_basen_prefix>::expanding);
    }
    t[0xC1] = row_cursor(Wrap<eval_op_ran>::plain_only);
    // Has to stay ahead of the rows for T, Y and X, which replace three of these. Placed after
    // them, it would drop the graph limits and give X the derivative 0.
    fill(t, 0x41, 0x5A, row_context(Wrap<eval_op_alpha_var>::expanding));
    t[0x54] = row_context(Wrap<eval_op_alpha_var>::restricted);  // T
    t[0x59] = row_context(Wrap<eval_op_alpha_var>::restricted);  // Y
    t[0x58] = row_context(Wrap<eval_op_alpha_var>::variable_x);
    // Follows the same rules as 0x58: the X bit decides whether it is allowed, and its derivative
    // is 1.
    t[0x90] = row_context(Wrap<eval_op_alpha_var>::variable_x);
    t[0xC0] = row_plain(Wrap<eval_op_ans>::expanding);
    t[0xCD] = row_plain(Wrap<eval_op_r>::expanding);
    t[0xCE] = row_plain(Wrap<eval_op_theta>::expanding);
    t[0xD0] = row_plain(Wrap<eval_op_pi>::expanding);
    t[0x8E] = row_plain(Wrap<eval_op_stat_modes>::expanding);  // Mod: the list of modes
    for (int b : {0x8F, 0x9E, 0x9F, 0xAD, 0xAE, 0xAF, 0xBD, 0xBE, 0xBF, 0xCF, 0xDF}) {
        t[static_cast<size_t>(b)] = kStat;
    }
    fill(t, 0xC2, 0xCA, kStat);
    fill(t, 0x14, 0x19, kCall);
    t[0x24] = row_context(Wrap<eval_op_cell>::expanding);  // a cell through '$'
    t[0x7B] = kListLiteral;
    t[0x5B] = kMatrixLiteral;
    t[0x8D] = row_context(Wrap<eval_op_integral>::plain_only);
    t[0x80] = row_context(Wrap<eval_op_pol_rec>::plain_only);
    t[0xA0] = row_context(Wrap<eval_op_pol_rec>::plain_only);
    return t;
}

constexpr Table make_7f() {
    Table t = empty_table();
    fill(t, 0x87, 0x8A, row_context(Wrap<eval_op_random_cmd>::plain_only));
    t[0x8B] = row_context(Wrap<eval_op_ransamp>::plain_only);
    // Not wrapped in plain_only, which would answer Syntax ERROR under a first or second
    // derivative, where imag_unit_row gives its own error.
    t[0x50] = row_plain(imag_unit_row);
    t[0x8F] = row_plain(Wrap<eval_op_getkey>::plain_only);
    fill(t, 0x1D, 0x1F, kStat);
    fill(t, 0x76, 0x7D, kStat);
    t[0x97] = kStat;
    t[0x98] = kStat;
    t[0xBE] = kStat;
    fill(t, 0xC0, 0xCB, kStat);
    t[0xCE] = kStat;
    fill(t, 0xD0, 0xDE, kStat);
    fill(t, 0xE0, 0xE4, kStat);
    fill(t, 0xFB, 0xFE, kStat);
    const auto vwin = row_token(Wrap<eval_op_vwin>::expanding);
    // The ranges skip 0x03 and 0x07, which keep their default rows and so are no operands. The
    // vwin_right ranges leave out 0x13 and 0x17 in the same way.
    fill(t, 0x00, 0x02, vwin);
    fill(t, 0x04, 0x06, vwin);
    fill(t, 0x08, 0x0A, vwin);
    const auto vwin_right = row_token(Wrap<eval_op_vwin_right>::expanding);
    fill(t, 0x10, 0x12, vwin_right);
    fill(t, 0x14, 0x16, vwin_right);
    fill(t, 0x18, 0x1A, vwin_right);
    fill(t, 0x0B, 0x0C, row_token(Wrap<eval_op_zoom_factor>::expanding));
    fill(t, 0x0D, 0x0F, row_token(Wrap<eval_op_dyna_cond>::expanding));
    fill(t, 0x91, 0x93, row_token(Wrap<eval_op_table_range>::expanding));
    const auto fin = row_token(Wrap<eval_op_fin_value>::expanding);
    fill(t, 0x64, 0x68, fin);
    t[0xCC] = fin;
    t[0xCD] = fin;
    // Unlike the fin rows, which become constants under a derivative order, these refuse any
    // operand that is not plain.
    const auto equation = row_token(Wrap<eval_op_equation_result>::plain_only);
    fill(t, 0x60, 0x63, equation);
    t[0x90] = equation;
    t[0x94] = equation;
    t[0x95] = kRecursion;
    t[0x96] = kRecursion;
    t[0xA0] = kRecursion;
    t[0xA1] = kRecursion;
    fill(t, 0xA3, 0xA8, kRecursion);
    fill(t, 0xAA, 0xAE, kRecursion);
    fill(t, 0xF0, 0xF4, kCall);
    t[0x5C] = kListLiteral;
    t[0x5D] = kMatrixLiteral;
    // The checked wrapper is for handlers whose result may be a whole list, matrix or vector as
    // well as a number. Under a derivative order only the number is accepted.
    const auto list = row_context(Wrap<eval_op_list>::expanding_checked);
    t[0x51] = list;
    fill(t, 0x6A, 0x6F, list);  // List1 .. List6
    t[0x40] = row_context(Wrap<eval_op_mat>::expanding_checked);
    t[0x84] = row_context(Wrap<eval_op_vct>::expanding_checked);
    t[0x49] = row_context(Wrap<eval_op_augment>::plain_only);
    t[0x4A] = row_context(Wrap<eval_op_list_to_mat>::plain_only);
    t[0x4B] = row_context(Wrap<eval_op_mat_to_list>::plain_only);
    t[0x52] = row_context(Wrap<eval_op_dlist>::plain_only);
    const auto list_stats = row_context(Wrap<eval_op_list_stats>::plain_only);
    t[0x20] = list_stats;             // Max(
    fill(t, 0x2D, 0x2F, list_stats);  // Min(, Mean(, Median(
    fill(t, 0xE9, 0xEE, row_cursor(Wrap<eval_op_cell_range>::plain_only));
    t[0xEF] = row_full(Wrap<eval_op_cell_if>::plain_only);
    t[0x26] = row_full(Wrap<eval_op_derivative>::plain_only);
    t[0x27] = row_full(Wrap<eval_op_derivative2>::plain_only);
    t[0x28] = row_context(Wrap<eval_op_solve>::plain_only);
    t[0x30] = row_context(Wrap<eval_op_solven>::plain_only);
    t[0x29] = row_context(Wrap<eval_op_sigma>::plain_only);
    t[0x2A] = row_context(Wrap<eval_op_fmin_fmax>::plain_only);
    t[0x2B] = row_context(Wrap<eval_op_fmin_fmax>::plain_only);
    t[0x2C] = row_context(Wrap<eval_op_seq>::plain_only);
    t[0x86] = row_context(Wrap<eval_op_rndfix>::plain_only);
    t[0x3A] = row_context(Wrap<eval_op_mod>::plain_only);
    t[0x3B] = row_context(Wrap<eval_op_mod_exp>::plain_only);
    t[0x3C] = row_context(Wrap<eval_op_gcd_lcm>::plain_only);
    t[0x3D] = row_context(Wrap<eval_op_gcd_lcm>::plain_only);
    for (int b : {0x1B, 0x1C, 0x3E, 0x3F}) {
        t[static_cast<size_t>(b)] = row_context(Wrap<eval_op_spread>::plain_only);
    }
    t[0x85] = row_context(eval_op_logab);  // derivative-carrying operands pass through
    // These tokens are known, but as operators and not as operands. The range must end before
    // 0x26, whose row is set above and would be overwritten.
    fill(t, 0x21, 0x25, row_default(OPERAND_KIND_OPERATOR));  // Det, Arg, Conjg, ReP, ImP
    fill(t, 0xB0, 0xB3, row_default(OPERAND_KIND_OPERATOR));  // And, Or, (no text), Not
    return t;
}

constexpr Table make_f9() {
    Table t = empty_table();
    t[0x21] = row_token(Wrap<eval_op_vwin>::expanding);        // Xdot
    t[0x22] = row_token(Wrap<eval_op_vwin_right>::expanding);  // R-Xdot
    fill(t, 0xF0, 0xF2, kStat);
    fill(t, 0xFB, 0xFE, kStat);
    t[0x12] = kRecursion;
    t[0x13] = kRecursion;
    fill(t, 0x15, 0x18, kRecursion);
    t[0x1B] = kCall;  // fn
    fill(t, 0x31, 0x33, row_context(Wrap<eval_op_string_function>::plain_only));
    t[0x38] = row_context(Wrap<eval_op_string_function>::plain_only);    // Exp(
    t[0x5B] = row_context(Wrap<eval_op_vector_one>::expanding_checked);  // Norm(
    t[0x5E] = row_context(Wrap<eval_op_vector_one>::expanding_checked);  // UnitV(
    // Under a derivative order a result that is a number gets zero derivative slots, while a
    // vector result is freed and answers Invalid Type.
    const auto vector_pair = row_context(Wrap<eval_op_vector_pair>::expanding_checked);
    t[0x4A] = vector_pair;  // CrossP(
    t[0x4B] = vector_pair;  // DotP(
    t[0x6D] = vector_pair;  // Angle(
    // The distribution commands, three tokens per family.
    fill(t, 0x80, 0x82, row_context(Wrap<dist_cmd_normal>::plain_only));
    fill(t, 0x83, 0x85, row_context(Wrap<dist_cmd_t>::plain_only));
    fill(t, 0x86, 0x88, row_context(Wrap<dist_cmd_chi>::plain_only));
    fill(t, 0x89, 0x8B, row_context(Wrap<dist_cmd_f>::plain_only));
    fill(t, 0x8C, 0x8E, row_context(Wrap<dist_cmd_binomial>::plain_only));
    fill(t, 0x8F, 0x91, row_context(Wrap<dist_cmd_poisson>::plain_only));
    fill(t, 0x92, 0x94, row_context(Wrap<dist_cmd_geo>::plain_only));
    fill(t, 0x95, 0x97, row_context(Wrap<dist_cmd_hypergeo>::plain_only));
    const auto finance = row_context(Wrap<eval_fin_operand>::plain_only);
    fill(t, 0xA0, 0xB4, finance);  // Smpl_SI( .. Margin(
    t[0xB7] = finance;             // Bond_PRC(
    t[0xB8] = finance;             // Bond_YLD(
    t[0xBD] = finance;             // Days_Prd(
    return t;
}

// One operand only: any other token with this lead byte answers Syntax ERROR when it stands where
// an operand is expected.
constexpr Table make_f7() {
    Table t = empty_table();
    t[0xAF] = row_context(Wrap<eval_op_pxltest>::plain_only);
    return t;
}

// The tables are built at compile time, so they are ready before any static initializer runs, and
// an index past row 255 in a builder stops the build.
constexpr Table kOneByte = make_one_byte();
constexpr Table k7F = make_7f();
constexpr Table kF9 = make_f9();
constexpr Table kF7 = make_f7();

}  // namespace

// This and the three functions below return the first of 256 rows, indexed by the token byte that
// selects within the table. The rows are constant and live as long as the program.
const OperandTableEntry* eval_operand_table_one_byte() {
    return kOneByte.data();
}
const OperandTableEntry* eval_operand_table_7f() {
    return k7F.data();
}
const OperandTableEntry* eval_operand_table_f9() {
    return kF9.data();
}
const OperandTableEntry* eval_operand_table_f7() {
    return kF7.data();
}

// For the three lead bytes the second byte must already be in the buffer. The token 7F 51 takes
// row 0x51 of k7F, while the digit 0x37 takes row 0x37 of kOneByte. A byte cannot exceed 255, so
// no range check is needed.
const OperandTableEntry& eval_operand_entry(const uint8_t* token) {
    switch (token[0]) {
        case 0x7F:
            return k7F[token[1]];
        case 0xF9:
            return kF9[token[1]];
        case 0xF7:
            return kF7[token[1]];
        default:
            return kOneByte[token[0]];
    }
}

// The calling form decides who moves the cursor. Handlers of the token, plain and flags kinds get
// no cursor, so the step past their token is made here. The cursor, context and full kinds return
// directly, because their handlers read on by themselves and leave the next token in the buffer; a
// second step would swallow that token.
int eval_dispatch_operand(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                          EvalContext& context, uint32_t flags) {
    const OperandTableEntry& entry = eval_operand_entry(token);
    int ok = 0;
    switch (entry.kind) {
        case OPERAND_KIND_OPERATOR:
        case OPERAND_KIND_NONE:
            return eval_fail(operand, CALC_ERR_SYNTAX);
        case OPERAND_KIND_TOKEN:
            ok = entry.handler.token(operand, token);
            break;
        case OPERAND_KIND_CURSOR:
            return entry.handler.cursor(operand, cursor, token);
        case OPERAND_KIND_CONTEXT:
            return entry.handler.context(operand, cursor, token, context);
        case OPERAND_KIND_PLAIN:
            ok = entry.handler.plain(operand);
            break;
        case OPERAND_KIND_FLAGS:
            ok = entry.handler.flags(operand, token, flags);
            break;
        case OPERAND_KIND_FULL:
            return entry.handler.full(operand, cursor, token, context, flags);
        default:
            return eval_fail(operand, CALC_ERR_SYSTEM);  // a kind without a calling form
    }
    // After a failure the refused token stays in the buffer and the cursor stays where it was.
    if (ok) {
        tok_next(cursor, token);
    }
    return ok;
}

// Turns a finished value into a constant of the operand's derivative order. It looks for complex
// values but not for lists or matrices; expanding_checked has check_scalar do that beforehand.
int eval_expand_operand(EvalOperand& operand) {
    if (operand.tag == EVAL_TAG_PLAIN) {
        return 1;
    }
    // Also keeps the loop below within the slots of a second derivative, since the tag is its
    // upper bound.
    if (operand.tag > EVAL_TAG_SECOND) {
        eval_operand_release(operand);
        return eval_fail(operand, CALC_ERR_SYNTAX);
    }
    CalcValue v{};
    std::memcpy(v.bytes, operand.slot, sizeof v.bytes);
    // Has to come before the loop: the stored value reaches into slot 1, and once that is zeroed a
    // complex number could no longer be told from a real one.
    if (value_is_complex(v)) {
        return eval_fail(operand, CALC_ERR_NOT_REAL_NUMBER);
    }
    const BcdNumber zero = number_stored_small_int(0);
    // The tag serves as the count of derivative slots: 1 clears slot 1, 2 clears slots 1 and 2.
    // Slot 0 keeps the value.
    for (int i = 1; i <= operand.tag; ++i) {
        operand.slot[i] = zero;
    }
    return 1;
}
