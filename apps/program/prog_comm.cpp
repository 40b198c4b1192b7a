// Communication commands (see prog_comm.h).
#include "apps/program/prog_comm.h"

#include "apps/program/prog_args.h"
#include "apps/program/prog_store.h"
#include "base/system_state.h"
#include "eval/token_cursor.h"
#include "storage/list_items.h"
#include "value/value.h"

namespace {

constexpr uint16_t TOKEN_SEND = 0xF711;
constexpr uint16_t TOKEN_RECEIVE = 0xF712;
constexpr uint16_t TOKEN_SEND_38K = 0xF715;
constexpr uint16_t TOKEN_MAT = 0x7F40;
constexpr uint16_t TOKEN_PICTURE = 0xF793;

bool in_exam_mode() {
    return exam_state.load() == 1;
}

// Accepts the same codes that prog_parse_list_arg can begin with, so other operands reach the next
// branch instead of ending in that parser's list error.
bool starts_list(const uint8_t* token) {
    const uint16_t code = tok_code(token);
    return code == 0x7F51 || (code >= 0x7F6A && code <= 0x7F6F);
}

// The argument of Send( and Receive(: Mat X, a list reference, a variable (a picture too for
// Receive(), then an optional ')'. The buffer holds the token after it.
int link_argument(uint16_t command, const uint8_t*& cursor, uint8_t* token, CalcValue& value) {
    tok_next(cursor, token);
    if (tok_code(token) == TOKEN_MAT) {
        int letter = 0;
        if (prog_parse_mat_letter(cursor, token, letter, value) == 0) return 0;
        // The matrix parser stops on the letter, so it is stepped over here. The list and picture
        // branches need no such step, since their parsers already leave the following token in the
        // buffer.
        tok_next(cursor, token);
    } else if (starts_list(token)) {
        int number = 0;
        if (prog_parse_list_arg(number, token, cursor, value) == 0) return 0;
    } else if (command == TOKEN_RECEIVE && tok_code(token) == TOKEN_PICTURE) {
        tok_next(cursor, token);
        int index = 0;
        // With alone set to 1 the picture number must be a plain literal from 1 to 20, followed by
        // an expression end, '[' or ')'.
        if (prog_eval_argument(token, cursor, value, index, 1) == 0) return 0;
    } else {
        // The test does not advance, so the variable token is read past separately; r and Theta
        // are accepted too.
        if (prog_expect_letter(token, value, 1) == 0) return 0;
        tok_next(cursor, token);
    }
    return prog_expect_close(2, cursor, token, value);
}

// Send( and Receive(: nobody answers.
int link_transfer(uint16_t command, const uint8_t*& cursor, uint8_t* token, CalcValue& value) {
    // The argument and the statement end are checked before the link is considered, so a malformed
    // statement reports its own error. A well-formed one still returns 0, with the communication
    // or the exam error.
    if (link_argument(command, cursor, token, value) == 0) return 0;
    if (tok_is_statement_end(token) == 0) return prog_set_error(value, CALC_ERR_SYNTAX);
    return prog_set_error(value, in_exam_mode() ? CALC_ERR_EXAM_MODE : CALC_ERR_COM);
}

// Send38k: the value becomes the answer; nothing is sent.
int send_38k(const uint8_t*& cursor, uint8_t* token, CalcValue& value) {
    tok_next(cursor, token);
    CalcValue sent{};
    if (prog_eval_arg_value(token, cursor, sent, 0) == 0) {
        value = sent;
        return 0;
    }
    // The kind is taken from the evaluated result before value may be overwritten with an error.
    // Real or complex matters no further here: a number or a list passes, while another kind, or
    // tokens left over, is a syntax error.
    const int kind = value_kind(sent);
    value = sent;
    if ((kind != VALUE_KIND_NUMBER && kind != VALUE_KIND_LIST) ||
        tok_is_statement_end(token) == 0) {
        return prog_set_error(value, CALC_ERR_SYNTAX);
    }
    // The answer is stored before exam mode is tested, so in exam mode the statement fails with
    // Ans already changed.
    if (prog_store_ans(value) == 0) return 0;
    if (in_exam_mode()) return prog_set_error(value, CALC_ERR_EXAM_MODE);
    return 1;
}

// Receive38k: a list (optionally named by a quoted name, which becomes its sub-name) or a
// variable; nothing arrives.
int receive_38k(const uint8_t*& cursor, uint8_t* token, CalcValue& value) {
    tok_next(cursor, token);
    if (!starts_list(token)) {
        if (prog_expect_letter(token, value, 1) == 0) return 0;
        tok_next(cursor, token);
        if (tok_is_statement_end(token) == 0) return prog_set_error(value, CALC_ERR_SYNTAX);
        return in_exam_mode() ? prog_set_error(value, CALC_ERR_EXAM_MODE) : 1;
    }
    int number = 0;
    if (prog_parse_list_arg(number, token, cursor, value) == 0) return 0;
    // Eight name bytes and a closing zero, which the initialiser supplies because at most indices
    // 0 to 7 are written.
    uint8_t name[9] = {};
    bool named = false;
    if (token[0] == TOK_QUOTE) {
        int length = 0;
        for (tok_next(cursor, token); token[0] != TOK_QUOTE; tok_next(cursor, token)) {
            // The length is tested before a byte is stored: eight tokens followed by the quote are
            // accepted, a ninth is a syntax error. The statement-end test stops the loop when the
            // closing quote is missing.
            if (tok_is_statement_end(token) != 0 || length == 8) {
                return prog_set_error(value, CALC_ERR_SYNTAX);
            }
            name[length++] = token[0];
        }
        tok_next(cursor, token);
        // A flag and not the length records the name, so an empty pair of quotes still counts as a
        // name given.
        named = true;
    }
    if (tok_is_statement_end(token) == 0) return prog_set_error(value, CALC_ERR_SYNTAX);
    // Tested before the sub-name is written, so a refused statement leaves the list unchanged.
    if (in_exam_mode()) return prog_set_error(value, CALC_ERR_EXAM_MODE);
    if (named && item_list_subname_set(ITEM_LIST_CODE_CURRENT_FILE, number, name) != 0) {
        return prog_set_error(value, CALC_ERR_MEMORY);
    }
    return 1;
}

}  // namespace

int prog_exec_send(const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                   ProgTextScreen& /*screen*/) {
    // Any token other than Send38k is handled as Send(, so the statement loop must pass only the
    // send commands here.
    if (tok_code(token) == TOKEN_SEND_38K) return send_38k(cursor, token, value);
    return link_transfer(TOKEN_SEND, cursor, token, value);
}

int prog_exec_receive(const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                      ProgTextScreen& /*screen*/) {
    if (tok_code(token) == TOKEN_RECEIVE) return link_transfer(TOKEN_RECEIVE, cursor, token, value);
    return receive_38k(cursor, token, value);
}

int prog_exec_comport(const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                      ProgTextScreen& /*screen*/) {
    // Exam mode is tested before the syntax here, the reverse of the send and receive commands, so
    // it hides a malformed statement's syntax error.
    if (in_exam_mode()) return prog_set_error(value, CALC_ERR_EXAM_MODE);
    tok_next(cursor, token);
    return tok_is_statement_end(token) != 0 ? 1 : prog_set_error(value, CALC_ERR_SYNTAX);
}
