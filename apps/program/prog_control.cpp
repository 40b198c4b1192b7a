// The control statements (see prog_control.h).
#include "apps/program/prog_control.h"

#include "apps/program/prog_args.h"
#include "apps/program/prog_prepared.h"
#include "apps/program/prog_run.h"
#include "apps/program/prog_strings.h"
#include "eval/eval_core.h"
#include "eval/token_cursor.h"
#include "number/number_dispatch.h"
#include "number/number_integer_add.h"
#include "storage/alpha.h"
#include "sysui/choice_popup.h"
#include "value/alpha_read.h"
#include "value/value.h"
#include "value/value_convert.h"

namespace {

enum : uint16_t {
    TOKEN_IF = 0xF700,
    TOKEN_THEN = 0xF701,
    TOKEN_ELSE = 0xF702,
    TOKEN_IFEND = 0xF703,
    TOKEN_FOR = 0xF704,
    TOKEN_TO = 0xF705,
    TOKEN_STEP = 0xF706,
    TOKEN_NEXT = 0xF707,
    TOKEN_WHILE = 0xF708,
    TOKEN_WHILEEND = 0xF709,
    TOKEN_DO = 0xF70A,
    TOKEN_LPWHILE = 0xF70B,
    TOKEN_BREAK = 0xF70D,
    TOKEN_MENU = 0xF79E,
    TOKEN_LBL = 0xE2,
    TOKEN_GOTO = 0xEC,
    TOKEN_PROG = 0xED,
    TOKEN_DSZ = 0xE8,
    TOKEN_ISZ = 0xE9,
    TOKEN_COMMENT = 0x27,
    TOKEN_JUMP = 0x13,
};

constexpr int MENU_MAX_ITEMS = 9;

bool is_label(const uint8_t* token) {
    const uint8_t b = token[0];
    return (b >= '0' && b <= '9') || prog_variable_code(token) != 0;
}

void set_token(uint8_t* token, uint8_t t) {
    token[0] = t;
    token[1] = 0;
}

// Evaluates the expression at the cursor into value (the run value); the buffer then holds the
// token that ended it.
int eval_into(CalcValue& value, const uint8_t*& cursor, uint8_t* token) {
    eval_value_release(value);
    value = CalcValue{};
    return prog_eval_prepared(token, value, cursor);
}

// A condition: 1 true, 0 false (also a value that cannot be compared), -1 failed (error set).
int condition(CalcValue& value, const uint8_t*& cursor, uint8_t* token, bool refuse_complex) {
    if (eval_into(value, cursor, token) == 0) return -1;
    if (value_is_list_or_matrix(value) != 0) {
        prog_set_error(value, CALC_ERR_INVALID_TYPE);
        return -1;
    }
    if (refuse_complex && value_is_complex(value) != 0) {
        prog_set_error(value, CALC_ERR_NOT_REAL_NUMBER);
        return -1;
    }
    return prog_value_nonzero(value) == 1 ? 1 : 0;
}

// A real scalar for For: lists and matrices 62, complex 67 (or 2), exact forms decimal.
int for_number(CalcValue& v, BcdNumber& out, bool complex_is_syntax) {
    if (prog_arg_real_check(v, complex_is_syntax ? 1 : 0) == 0) return 0;
    out = value_real_part(v);
    return 1;
}

// One step of a scan over the text: skips strings and comments whole, so that the caller only
// sees tokens outside them. Answers the token code (0 at the end of the text).
uint16_t scan_next(const uint8_t*& cursor, uint8_t* token) {
    tok_next(cursor, token);
    for (;;) {
        if (token[0] == TOK_QUOTE) {
            tok_skip_string(cursor, token);
            continue;
        }
        if (token[0] == TOKEN_COMMENT) {
            while (tok_is_statement_end(token) == 0) tok_next(cursor, token);
            continue;
        }
        return tok_code(token);
    }
}

// Reads the statement end after a block end that execution continues behind.
int read_end(const uint8_t*& cursor, uint8_t* token, CalcValue& value) {
    tok_next(cursor, token);
    if (tok_is_statement_end(token) == 0) return prog_set_error(value, CALC_ERR_SYNTAX);
    return 1;
}

// --- If ------------------------------------------------------------------------------------------

// Scans from the cursor to the IfEnd of the current If (stop_at_else: or its Else). Continues
// execution behind it.
int skip_if_part(const uint8_t*& cursor, uint8_t* token, CalcValue& value, bool stop_at_else,
                 ProgFrame& frame) {
    int level = 0;
    for (;;) {
        const uint16_t code = scan_next(cursor, token);
        if (code == TOK_END) return 1;  // the end of the program ends the If
        if (code == TOKEN_IF) {
            ++level;
        } else if (code == TOKEN_ELSE && level == 0 && stop_at_else) {
            frame.block.byte = 1;
            set_token(token, TOK_NEWLINE);
            return 1;
        } else if (code == TOKEN_IFEND) {
            if (level == 0) {
                prog_block_pop(frame);
                return read_end(cursor, token, value);
            }
            --level;
        }
    }
}

int exec_if(const uint8_t*& cursor, uint8_t* token, CalcValue& value, ProgTextScreen& screen,
            ProgFrame& frame) {
    if (prog_block_push(frame, value) == 0) return 0;
    frame.block.kind = BLOCK_IF;
    frame.block.byte = 0;
    const int truth = condition(value, cursor, token, false);
    if (truth < 0) return 0;
    if (token[0] == TOK_END || tok_is_statement_end(token) == 0) {
        return prog_set_error(value, CALC_ERR_SYNTAX);
    }
    if (prog_next_statement(cursor, token, value, screen) == 0) return 0;
    tok_next(cursor, token);
    if (tok_code(token) != TOKEN_THEN) return prog_set_error(value, CALC_ERR_SYNTAX);
    if (truth == 1) {
        if (*cursor == 0) return prog_set_error(value, CALC_ERR_SYNTAX);
        set_token(token, TOK_NEWLINE);
        return 1;
    }
    return skip_if_part(cursor, token, value, true, frame);
}

int exec_else(const uint8_t*& cursor, uint8_t* token, CalcValue& value, ProgFrame& frame) {
    if (frame.block_count == 0 || frame.block.kind != BLOCK_IF || frame.block.byte != 0) {
        return prog_set_error(value, CALC_ERR_SYNTAX);
    }
    frame.block.byte = 1;
    return skip_if_part(cursor, token, value, false, frame);
}

int exec_ifend(const uint8_t*& cursor, uint8_t* token, CalcValue& value, ProgFrame& frame) {
    if (frame.block_count == 0 || frame.block.kind != BLOCK_IF) {
        return prog_set_error(value, CALC_ERR_SYNTAX);
    }
    prog_block_pop(frame);
    tok_next(cursor, token);
    return 1;
}

// --- For -----------------------------------------------------------------------------------------

// Reads start '->' variable To end [Step step] and its statement end into the frame's current
// record; with assign the start value is stored into the variable. start receives it.
int parse_for(const uint8_t*& cursor, uint8_t* token, CalcValue& value, bool assign,
              BcdNumber& start, ProgFrame& frame) {
    CalcValue v{};
    if (eval_at_cursor(token, v, cursor, 1) == 0 || for_number(v, start, false) == 0) {
        value = v;
        return 0;
    }
    if (token[0] != TOK_ASSIGN) return prog_set_error(value, CALC_ERR_SYNTAX);
    tok_next(cursor, token);
    const uint8_t variable = prog_variable_code(token);
    if (variable == 0) return prog_set_error(value, CALC_ERR_SYNTAX);
    if (assign) {
        CalcValue s{};
        std::memcpy(s.bytes, start.bytes, sizeof start.bytes);
        // A program variable always has a slot and the start is no error value.
        (void)item_alpha_set(s, variable);
    }
    frame.block.byte = variable;
    tok_next(cursor, token);
    if (tok_code(token) != TOKEN_TO) return prog_set_error(value, CALC_ERR_SYNTAX);
    v = CalcValue{};
    if (eval_at_cursor(token, v, cursor, 1) == 0 || for_number(v, frame.block.end, false) == 0) {
        value = v;
        return 0;
    }
    CalcValue one{};
    value_from_small_int(1, one);
    frame.block.step = value_real_part(one);
    if (tok_is_statement_end(token) == 0) {
        if (tok_code(token) != TOKEN_STEP) return prog_set_error(value, CALC_ERR_SYNTAX);
        v = CalcValue{};
        if (eval_at_cursor(token, v, cursor, 1) == 0 ||
            for_number(v, frame.block.step, false) == 0) {
            value = v;
            return 0;
        }
        if (tok_is_statement_end(token) == 0) return prog_set_error(value, CALC_ERR_SYNTAX);
    }
    frame.block.kind = BLOCK_FOR;
    frame.block.position = prog_cursor_offset(cursor);
    return 1;
}

// Scans from the cursor to the end of the current loop (opener and closer of its family counted
// by level), pops its record and continues behind it. The end of the text is error 2.
int leave_loop(uint16_t opener, uint16_t closer, const uint8_t*& cursor, uint8_t* token,
               CalcValue& value, ProgFrame& frame) {
    int level = 0;
    for (;;) {
        const uint16_t code = scan_next(cursor, token);
        if (code == TOK_END) return prog_set_error(value, CALC_ERR_SYNTAX);
        if (code == opener) {
            ++level;
        } else if (code == closer) {
            if (level == 0) {
                prog_block_pop(frame);
                return read_end(cursor, token, value);
            }
            --level;
        }
    }
}

// Whether the loop has passed its end: the distance left (end - current) and the step point
// opposite ways. The signs decide it, never their quotient, which for an end and a step far apart
// in size would overflow or fall to zero. No distance left is not past the end; a zero step or an
// error value leaves the test without an answer.
RelationResult loop_passed_end(const BcdNumber& remaining, const BcdNumber& step) {
    if (number_is_plain_canonical(remaining) && number_is_plain_canonical(step)) {
        const bool remaining_negative = (remaining.bytes[0] >> 4) >= 5;
        const bool step_negative = (step.bytes[0] >> 4) >= 5;
        return remaining_negative != step_negative ? RELATION_TRUE : RELATION_FALSE;
    }
    const CmpCode remaining_sign = number_sign_stored(remaining);
    const CmpCode step_sign = number_sign_stored(step);
    if (remaining_sign == CMP_NOT_COMPARABLE || step_sign == CMP_NOT_COMPARABLE ||
        step_sign == CMP_EQUAL) {
        return RELATION_UNDECIDED;
    }
    if (remaining_sign == CMP_EQUAL) return RELATION_FALSE;
    return remaining_sign != step_sign ? RELATION_TRUE : RELATION_FALSE;
}

// The loop test shared by For and Next: the body runs with the variable at current, or the
// loop is left when current has passed the end.
int for_test(const BcdNumber& current, const uint8_t*& cursor, uint8_t* token, CalcValue& value,
             ProgTextScreen& screen, ProgFrame& frame) {
    if (token[0] == TOK_DISPLAY_STOP) screen.output_kind = OUTPUT_VALUE;
    BcdNumber remaining{};
    if (!number_add_small_integers(frame.block.end, current, true, remaining)) {
        number_binop(current, remaining, NUMOP_SUB, frame.block.end);
    }
    const RelationResult over = loop_passed_end(remaining, frame.block.step);
    if (over == RELATION_UNDECIDED) return prog_set_error(value, CALC_ERR_SYNTAX);
    if (over == RELATION_TRUE)
        return leave_loop(TOKEN_FOR, TOKEN_NEXT, cursor, token, value, frame);
    if (!number_is_error(current)) {
        CalcValue v{};
        std::memcpy(v.bytes, current.bytes, sizeof current.bytes);
        // A program variable always has a slot; error values were tested above.
        (void)item_alpha_set(v, frame.block.byte);
    }
    return 1;
}

int exec_for(const uint8_t*& cursor, uint8_t* token, CalcValue& value, ProgTextScreen& screen,
             ProgFrame& frame) {
    const CalcValue saved = value;
    if (prog_block_push(frame, value) == 0) return 0;
    BcdNumber start{};
    CalcValue work{};
    if (parse_for(cursor, token, work, true, start, frame) == 0) {
        value = work;
        return 0;
    }
    BcdNumber moved{};
    number_binop(frame.block.step, moved, NUMOP_ADD, start);
    if (number_compare_tri(moved, start) == ORDER_EQUAL) {
        tok_back(cursor, token);  // the run stops on the For statement, not behind its end
        return prog_set_error(value, CALC_ERR_INVALID_SETTING);
    }
    value = saved;
    return for_test(start, cursor, token, value, screen, frame);
}

int exec_next(const uint8_t*& cursor, uint8_t* token, CalcValue& value, ProgTextScreen& screen,
              ProgFrame& frame) {
    if (frame.block_count == 0 || frame.block.kind != BLOCK_FOR) {
        return prog_set_error(value, CALC_ERR_SYNTAX);
    }
    cursor = prog_cursor_at(frame.block.position);
    set_token(token, cursor[-1]);  // the For statement's own end: a Disps there acts each pass
    CalcValue v{};
    // A program variable always has a slot.
    (void)item_alpha_get(frame.block.byte, v);
    BcdNumber current{};
    if (for_number(v, current, true) == 0) {
        value = v;
        return 0;
    }
    BcdNumber next{};
    if (!number_add_small_integers(current, frame.block.step, false, next)) {
        number_binop(frame.block.step, next, NUMOP_ADD, current);
    }
    // A step that overflows is reported as the arithmetic error it is; the variable keeps its
    // last value.
    if (number_is_error(next)) return prog_set_error(value, next.bytes[1]);
    return for_test(next, cursor, token, value, screen, frame);
}

// --- Do and While --------------------------------------------------------------------------------

int exec_do(const uint8_t*& cursor, uint8_t* token, CalcValue& value, ProgFrame& frame) {
    if (prog_block_push(frame, value) == 0) return 0;
    frame.block.kind = BLOCK_DO;
    frame.block.position = prog_cursor_offset(cursor);
    tok_next(cursor, token);
    return 1;
}

int exec_lpwhile(const uint8_t*& cursor, uint8_t* token, CalcValue& value, ProgFrame& frame) {
    if (frame.block_count == 0 || frame.block.kind != BLOCK_DO) {
        return prog_set_error(value, CALC_ERR_SYNTAX);
    }
    const int truth = condition(value, cursor, token, false);
    if (truth < 0) return 0;
    if (truth == 1) {
        cursor = prog_cursor_at(frame.block.position);
        tok_first(cursor, token);
        set_token(token, TOK_NEWLINE);
        return 1;
    }
    prog_block_pop(frame);
    return 1;
}

// The While test at the remembered condition.
int while_test(const uint8_t*& cursor, uint8_t* token, CalcValue& value, ProgFrame& frame) {
    cursor = prog_cursor_at(frame.block.position);
    const int truth = condition(value, cursor, token, true);
    if (truth < 0) return 0;
    if (truth == 1) {
        set_token(token, TOK_COLON);
        return 1;
    }
    if (token[0] == TOK_END) return prog_set_error(value, CALC_ERR_SYNTAX);
    return leave_loop(TOKEN_WHILE, TOKEN_WHILEEND, cursor, token, value, frame);
}

int exec_while(const uint8_t*& cursor, uint8_t* token, CalcValue& value, ProgTextScreen& screen,
               ProgFrame& frame) {
    if (prog_block_push(frame, value) == 0) return 0;
    frame.block.kind = BLOCK_WHILE;
    frame.block.position = prog_cursor_offset(cursor);
    // A Disps ending the condition shows what the statement before left, once, as the loop
    // starts; WhileEnd comes back to the condition itself.
    tok_skip_to_statement_end(cursor, token);
    if (token[0] == TOK_DISPLAY_STOP && prog_next_statement(cursor, token, value, screen) == 0) {
        return 0;
    }
    return while_test(cursor, token, value, frame);
}

int exec_whileend(const uint8_t*& cursor, uint8_t* token, CalcValue& value, ProgFrame& frame) {
    if (frame.block_count == 0 || frame.block.kind != BLOCK_WHILE) {
        return prog_set_error(value, CALC_ERR_SYNTAX);
    }
    return while_test(cursor, token, value, frame);
}

// --- Break ---------------------------------------------------------------------------------------

int exec_break(const uint8_t*& cursor, uint8_t* token, CalcValue& value, ProgTextScreen& screen,
               ProgFrame& frame) {
    tok_next(cursor, token);
    if (token[0] == TOK_END) return prog_set_error(value, CALC_ERR_SYNTAX);
    if (prog_next_statement(cursor, token, value, screen) == 0) return 0;
    while (frame.block_count > 0 && frame.block.kind == BLOCK_IF) prog_block_pop(frame);
    if (frame.block_count == 0 || token[0] == TOK_END) {
        return prog_set_error(value, CALC_ERR_SYNTAX);
    }
    const uint8_t loop = frame.block.kind;
    const uint16_t closer = loop == BLOCK_FOR     ? TOKEN_NEXT
                            : loop == BLOCK_WHILE ? TOKEN_WHILEEND
                                                  : TOKEN_LPWHILE;
    int level = 0;
    for (;;) {
        const uint16_t code = scan_next(cursor, token);
        if (code == TOK_END) return prog_set_error(value, CALC_ERR_SYNTAX);
        if (code == TOKEN_PROG) {
            tok_skip_to_statement_end(cursor, token);
            continue;
        }
        if (code == TOKEN_FOR || code == TOKEN_WHILE || code == TOKEN_DO) {
            ++level;
            continue;
        }
        if (code != TOKEN_NEXT && code != TOKEN_WHILEEND && code != TOKEN_LPWHILE) continue;
        if (code != closer) {
            if (level == 0) return prog_set_error(value, CALC_ERR_SYNTAX);
            --level;
            continue;
        }
        // A loop end of the family: LpWhile's condition is read past, and a statement end must
        // follow, whether it closes a nested loop or the one being left.
        if (code == TOKEN_LPWHILE) {
            if (condition(value, cursor, token, false) < 0) return 0;
        } else {
            tok_next(cursor, token);
        }
        if (tok_is_statement_end(token) == 0) return prog_set_error(value, CALC_ERR_SYNTAX);
        if (level > 0) {
            --level;
            continue;
        }
        prog_block_pop(frame);
        return 1;
    }
}

// --- Lbl, Goto, Menu
// -------------------------------------------------------------------------------

// Skips the rest of a statement (strings whole) to its end, which is left in the buffer.
void skip_statement(const uint8_t*& cursor, uint8_t* token) {
    while (tok_is_statement_end(token) == 0) {
        if (token[0] == TOK_QUOTE) {
            tok_skip_string(cursor, token);
        } else {
            tok_next(cursor, token);
        }
    }
}

// Searches the current program for Lbl label from its start, rebuilding the block records of
// the loops around the label, and continues behind it.
int goto_label(uint8_t label, const uint8_t*& cursor, uint8_t* token, CalcValue& value,
               ProgFrame& frame) {
    // The records of the blocks left behind go first; the search builds those around the label.
    prog_unwind_blocks(frame);
    cursor = prog_cursor_at(0);
    set_token(token, TOK_NEWLINE);
    int count = 0;
    for (;;) {
        tok_next(cursor, token);
        const uint16_t code = tok_code(token);
        if (code == TOK_END) return prog_set_error(value, CALC_ERR_GO);
        if (tok_is_statement_end(token) != 0) continue;          // an empty statement
        if (code == TOKEN_THEN || code == TOKEN_ELSE) continue;  // a statement starts behind
        if (token[0] == TOK_QUOTE || token[0] == TOKEN_COMMENT) {
            skip_statement(cursor, token);
        } else if (code == TOKEN_IF || code == TOKEN_WHILE || code == TOKEN_DO) {
            if (prog_block_push(frame, value) == 0) return 0;
            frame.block.kind = code == TOKEN_IF      ? BLOCK_IF
                               : code == TOKEN_WHILE ? BLOCK_WHILE
                                                     : BLOCK_DO;
            frame.block.position = prog_cursor_offset(cursor);
            ++count;
            if (code == TOKEN_DO) tok_next(cursor, token);
            skip_statement(cursor, token);
        } else if (code == TOKEN_FOR) {
            if (prog_block_push(frame, value) == 0) return 0;
            BcdNumber start{};
            if (parse_for(cursor, token, value, false, start, frame) == 0) return 0;
            ++count;
        } else if (code == TOKEN_IFEND || code == TOKEN_NEXT || code == TOKEN_WHILEEND ||
                   code == TOKEN_LPWHILE) {
            if (--count < 0) return prog_set_error(value, CALC_ERR_SYNTAX);
            prog_block_pop(frame);
            tok_next(cursor, token);
            skip_statement(cursor, token);
        } else if (code == TOKEN_LBL) {
            tok_next(cursor, token);
            if (!is_label(token)) {
                prog_set_error(value, CALC_ERR_SYNTAX);
            } else if (token[0] == label) {
                tok_next(cursor, token);
                set_token(token, TOK_COLON);
                return 1;
            }
            skip_statement(cursor, token);
        } else {
            skip_statement(cursor, token);
        }
        if (token[0] == TOK_END) return prog_set_error(value, CALC_ERR_GO);
    }
}

int exec_lbl(const uint8_t*& cursor, uint8_t* token, CalcValue& value) {
    tok_next(cursor, token);
    if (!is_label(token)) return prog_set_error(value, CALC_ERR_INVALID_TYPE);
    tok_next(cursor, token);
    return 1;
}

int exec_goto(const uint8_t*& cursor, uint8_t* token, CalcValue& value, ProgTextScreen& screen,
              ProgFrame& frame) {
    tok_next(cursor, token);
    if (!is_label(token)) return prog_set_error(value, CALC_ERR_INVALID_TYPE);
    const uint8_t label = token[0];
    tok_next(cursor, token);
    if (token[0] != TOK_END && prog_next_statement(cursor, token, value, screen) == 0) return 0;
    return goto_label(label, cursor, token, value, frame);
}

int exec_menu(const uint8_t*& cursor, uint8_t* token, CalcValue& value, ProgTextScreen& screen,
              ProgFrame& frame) {
    uint8_t texts[MENU_MAX_ITEMS + 1][PROG_STRING_BYTES];
    uint8_t labels[MENU_MAX_ITEMS + 1] = {};
    tok_next(cursor, token);
    if (prog_eval_string(texts[0], cursor, token, value) == 0) return 0;
    int count = 0;
    while (tok_is_statement_end(token) == 0) {
        if (token[0] != TOK_COMMA) return prog_set_error(value, CALC_ERR_SYNTAX);
        if (count == MENU_MAX_ITEMS) return prog_set_error(value, CALC_ERR_SYNTAX);
        tok_next(cursor, token);
        if (prog_eval_string(texts[count + 1], cursor, token, value) == 0) return 0;
        if (token[0] != TOK_COMMA) return prog_set_error(value, CALC_ERR_SYNTAX);
        tok_next(cursor, token);
        if (!is_label(token)) return prog_set_error(value, CALC_ERR_INVALID_TYPE);
        labels[++count] = token[0];
        tok_next(cursor, token);
    }
    if (count < 2) return prog_set_error(value, CALC_ERR_NOT_ENOUGH_ELEMENTS);
    const uint8_t* pointers[MENU_MAX_ITEMS + 1];
    for (int i = 0; i <= count; ++i) pointers[i] = texts[i];
    int choice = -1;
    while (choice < 0) choice = popup_numbered_choice(count + 1, pointers);
    if (choice == 0) return prog_set_error(value, CALC_ERR_BREAK);
    if (token[0] != TOK_END && prog_next_statement(cursor, token, value, screen) == 0) return 0;
    return goto_label(labels[choice], cursor, token, value, frame);
}

// --- Dsz, Isz and skipping a statement
// -------------------------------------------------------------

// Skips the next statement; the buffer then holds the new-line token.
void skip_next_statement(const uint8_t*& cursor, uint8_t* token) {
    tok_next(cursor, token);
    if (tok_is_statement_end(token) == 0) {
        bool in_string = false;
        const uint8_t* first_end_in_string = nullptr;
        while (token[0] != TOK_END && (in_string || tok_is_statement_end(token) == 0)) {
            if (token[0] == TOK_QUOTE) {
                in_string = !in_string;
            } else if (token[0] == '\\' && in_string) {
                tok_next(cursor, token);  // the escaped token
            } else if (in_string && first_end_in_string == nullptr &&
                       tok_is_statement_end(token) != 0) {
                first_end_in_string = cursor;
            }
            tok_next(cursor, token);
        }
        // An unterminated string ends at the end of its line.
        if (token[0] == TOK_END && in_string && first_end_in_string != nullptr) {
            cursor = first_end_in_string;
        }
    }
    set_token(token, TOK_NEWLINE);
}

int exec_dsz_isz(bool increment, const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                 ProgTextScreen& screen) {
    tok_next(cursor, token);
    const uint8_t variable = prog_variable_code(token);
    if (variable == 0) return prog_set_error(value, CALC_ERR_SYNTAX);
    CalcValue v{};
    // A program variable always has a slot.
    (void)item_alpha_get(variable, v);
    if (value_is_complex(v) != 0) return prog_set_error(value, CALC_ERR_NOT_REAL_NUMBER);
    CalcValue one{};
    value_from_small_int(1, one);
    BcdNumber result{};
    if (increment) {
        number_add_b_cb(value_real_part(v), value_real_part(one), result);
    } else {
        number_sub_b_cb(value_real_part(v), value_real_part(one), result);
    }
    // An arithmetic failure (an overflow) is reported; the variable keeps its value.
    if (number_is_error(result)) return prog_set_error(value, result.bytes[1]);
    CalcValue stored{};
    std::memcpy(stored.bytes, result.bytes, sizeof result.bytes);
    // A program variable always has a slot; error results were reported above.
    (void)item_alpha_set(stored, variable);
    tok_next(cursor, token);
    if (token[0] == TOK_END) return 1;
    if (prog_next_statement(cursor, token, value, screen) == 0) return 0;
    if (prog_value_nonzero(stored) == 0) {
        skip_next_statement(cursor, token);
    } else {
        set_token(token, TOK_NEWLINE);
    }
    return 1;
}

// The jump code: value is the condition left by the expression before '=>'.
int exec_jump(CalcValue& value, const uint8_t*& cursor, uint8_t* token) {
    if (value_is_list_or_matrix(value) != 0) return prog_set_error(value, CALC_ERR_INVALID_TYPE);
    if (value_is_complex(value) != 0) {
        tok_back(cursor, token);  // the run stops on the condition, in front of '=>'
        return prog_set_error(value, CALC_ERR_NOT_REAL_NUMBER);
    }
    if (tok_is_statement_end(cursor) != 0) return prog_set_error(value, CALC_ERR_SYNTAX);
    if (prog_value_nonzero(value) != 1) {
        skip_next_statement(cursor, token);
        return 1;
    }
    set_token(token, TOK_COLON);
    return 1;
}

}  // namespace

void prog_skip_comment(const uint8_t*& cursor, uint8_t* token) {
    while (tok_is_statement_end(token) == 0) tok_next(cursor, token);
    if (token[0] == TOK_DISPLAY_STOP) set_token(token, TOK_COLON);
}

int prog_exec_if(const uint8_t*& cursor, uint8_t* token, CalcValue& value, ProgTextScreen& screen,
                 ProgFrame& frame) {
    switch (tok_code(token)) {
        case TOKEN_IF:
            return exec_if(cursor, token, value, screen, frame);
        case TOKEN_ELSE:
            return exec_else(cursor, token, value, frame);
        case TOKEN_IFEND:
            return exec_ifend(cursor, token, value, frame);
        default:
            return prog_set_error(value, CALC_ERR_SYNTAX);
    }
}

int prog_exec_for(const uint8_t*& cursor, uint8_t* token, CalcValue& value, ProgTextScreen& screen,
                  ProgFrame& frame) {
    switch (tok_code(token)) {
        case TOKEN_FOR:
            return exec_for(cursor, token, value, screen, frame);
        case TOKEN_NEXT:
            return exec_next(cursor, token, value, screen, frame);
        default:
            return prog_set_error(value, CALC_ERR_SYNTAX);
    }
}

int prog_exec_do(const uint8_t*& cursor, uint8_t* token, CalcValue& value, ProgTextScreen& screen,
                 ProgFrame& frame) {
    (void)screen;
    switch (tok_code(token)) {
        case TOKEN_DO:
            return exec_do(cursor, token, value, frame);
        case TOKEN_LPWHILE:
            return exec_lpwhile(cursor, token, value, frame);
        default:
            return prog_set_error(value, CALC_ERR_SYNTAX);
    }
}

int prog_exec_while(const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                    ProgTextScreen& screen, ProgFrame& frame) {
    switch (tok_code(token)) {
        case TOKEN_WHILE:
            return exec_while(cursor, token, value, screen, frame);
        case TOKEN_WHILEEND:
            return exec_whileend(cursor, token, value, frame);
        default:
            return prog_set_error(value, CALC_ERR_SYNTAX);
    }
}

int prog_exec_break(const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                    ProgTextScreen& screen, ProgFrame& frame) {
    if (tok_code(token) != TOKEN_BREAK) return prog_set_error(value, CALC_ERR_SYNTAX);
    return exec_break(cursor, token, value, screen, frame);
}

int prog_exec_goto_lbl_menu(const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                            ProgTextScreen& screen, ProgFrame& frame) {
    switch (tok_code(token)) {
        case TOKEN_LBL:
            return exec_lbl(cursor, token, value);
        case TOKEN_GOTO:
            return exec_goto(cursor, token, value, screen, frame);
        case TOKEN_MENU:
            return exec_menu(cursor, token, value, screen, frame);
        default:
            return prog_set_error(value, CALC_ERR_SYNTAX);
    }
}

int prog_exec_dsz_isz(const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                      ProgTextScreen& screen, ProgFrame& frame) {
    (void)frame;
    switch (tok_code(token)) {
        case TOKEN_DSZ:
            return exec_dsz_isz(false, cursor, token, value, screen);
        case TOKEN_ISZ:
            return exec_dsz_isz(true, cursor, token, value, screen);
        case TOKEN_JUMP:
            return exec_jump(value, cursor, token);
        default:
            return prog_set_error(value, CALC_ERR_SYNTAX);
    }
}

int prog_exec_jump(CalcValue& value, const uint8_t*& cursor, uint8_t* token,
                   ProgTextScreen& screen) {
    return prog_exec_dsz_isz(cursor, token, value, screen, prog_current_frame());
}

int prog_exec_control(int kind, const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                      ProgTextScreen& screen) {
    (void)kind;
    ProgFrame& frame = prog_current_frame();
    switch (tok_code(token)) {
        case TOKEN_IF:
        case TOKEN_ELSE:
        case TOKEN_IFEND:
            return prog_exec_if(cursor, token, value, screen, frame);
        case TOKEN_FOR:
        case TOKEN_NEXT:
            return prog_exec_for(cursor, token, value, screen, frame);
        case TOKEN_DO:
        case TOKEN_LPWHILE:
            return prog_exec_do(cursor, token, value, screen, frame);
        case TOKEN_WHILE:
        case TOKEN_WHILEEND:
            return prog_exec_while(cursor, token, value, screen, frame);
        case TOKEN_BREAK:
            return prog_exec_break(cursor, token, value, screen, frame);
        case TOKEN_LBL:
        case TOKEN_GOTO:
        case TOKEN_MENU:
            return prog_exec_goto_lbl_menu(cursor, token, value, screen, frame);
        case TOKEN_DSZ:
        case TOKEN_ISZ:
            return prog_exec_dsz_isz(cursor, token, value, screen, frame);
        default:
            return prog_set_error(value, CALC_ERR_SYNTAX);
    }
}
