// List and matrix commands of programs (see prog_listmat.h).
#include "apps/program/prog_listmat.h"

#include <cstring>

#include "apps/program/prog_args.h"
#include "apps/program/prog_run.h"
#include "apps/program/prog_setting.h"
#include "apps/program/prog_store.h"
#include "base/busy.h"
#include "base/system_state.h"
#include "eval/eval_core.h"
#include "eval/eval_lists.h"
#include "eval/token_cursor.h"
#include "statlib/stored_list_sort.h"
#include "storage/list_attrs.h"
#include "storage/list_items.h"
#include "storage/matrix_items.h"
#include "sysui/busy_indicator.h"
#include "value/matrix/mat_row_ops.h"
#include "value/value.h"
#include "value/value_apply_binary.h"

namespace {

// Runs the program statements that change whole stored lists, matrices and vectors. Each handler
// reads its arguments through one shared token buffer and cursor, so the token left over by one
// helper is what the next one tests. The work itself goes to the item layer or to the shared row
// operation. A failure answers 0 with the error in value, and a command that has changed stored
// items calls prog_sync_cursor before it answers 1. The lookups at the end turn a number or letter
// token into a fetched value, and the row operations use them for Mat Ans.
enum : uint16_t {
    TOKEN_ROW_TIMES = 0x7F42,
    TOKEN_ROW_TIMES_ADD = 0x7F43,
    TOKEN_ROW_ADD = 0x7F44,
    TOKEN_SWAP = 0x7F45,
    TOKEN_FILL = 0x7F47,
    TOKEN_MAT = 0x7F40,
    TOKEN_VCT = 0x7F84,
    TOKEN_LIST = 0x7F51,
    TOKEN_SORT_A = 0xF7B0,
    TOKEN_SORT_D = 0xF7B1,
    TOKEN_CLR_TEXT = 0xF718,
    TOKEN_CLR_LIST = 0xF71A,
    TOKEN_CLR_MAT = 0xF91E,
    TOKEN_CLR_VCT = 0xF93E,
};
// Room in the array of sort; a seventh list in the statement is a syntax error.
constexpr int SORT_MAX_LISTS = 6;
constexpr int PROG_MATRIX_INDEX_LIMIT = 100;  // item indexes 0..99
// The statement end is accepted in place of this bracket, so an element index may be left open.
constexpr uint8_t TOKEN_CLOSE_INDEX = 0x5D;
constexpr uint8_t TOKEN_OPEN_INDEX = 0x5B;

// A scalar argument, normalised: lists and matrices are error 62.
int scalar_argument(const uint8_t*& cursor, uint8_t* token, CalcValue& value, CalcValue& out) {
    if (prog_eval_arg_value(token, cursor, out) == 0) {
        // The evaluation leaves its error in out, but callers report what is in value.
        value = out;
        return 0;
    }
    if (value_is_list_or_matrix(out) != 0) {
        // The callers return at once on 0 and never look at out again, so its block has to be
        // released here.
        eval_value_release(out);
        return prog_set_error(value, CALC_ERR_INVALID_TYPE);
    }
    return 1;
}

// "Mat X" or a bare letter, its first token in the buffer: the matrix's item number; the token
// after it is read.
int matrix_argument(const uint8_t*& cursor, uint8_t* token, CalcValue& value, int& number) {
    if (tok_code(token) == TOKEN_MAT) tok_next(cursor, token);  // the word Mat is optional
    number = eval_matrix_item_number(token);
    if (number < 0) return prog_set_error(value, CALC_ERR_NOT_MATRIX);
    // Mat Ans of the open line document: written to the answer matrix first, which the row
    // operation then works on.
    if (number == ITEM_MATRIX_ANS &&
        (system_state.expression_flags & EVAL_STATE_LINEDOC_ANS) != 0) {
        CalcValue answer{};
        if (prog_find_mat_for_letter(token, answer) == 0) {
            return prog_set_error(value, CALC_ERR_NO_DATA);
        }
        // A successful store frees the answer's block; a failed one leaves it to us.
        CalcValue block = answer;
        if (prog_store_matrix(answer, ITEM_MATRIX_ANS, 1) == 0) {
            eval_value_release(block);
            return prog_set_error(value, CALC_ERR_MEMORY);
        }
    }
    // Done last because the Mat Ans case above still needs the letter in the token buffer.
    tok_next(cursor, token);
    return 1;
}

// Reads a comma and a row number. The number is not compared with the matrix's size here; it goes
// on to mat_row_operation, whose error code is then reported.
int row_argument(const uint8_t*& cursor, uint8_t* token, CalcValue& value, int32_t& row) {
    if (prog_expect_comma(token, value, 1) == 0) return 0;
    tok_next(cursor, token);
    return prog_eval_real_arg(row, cursor, token, value, PROG_INDEX_BOUND);
}

// The row operations (value/matrix/mat_row_ops.h): the arguments, then the shared operation.
int row_operation(uint16_t command, const uint8_t*& cursor, uint8_t* token, CalcValue& value) {
    CalcValue k{};
    // Swap and Row+ have no factor argument, so they pass on this 1.
    value_from_small_int(1, k);
    tok_next(cursor, token);
    // Only the two commands with a factor have an argument ahead of the matrix. *Row+ 2,A,1,3
    // gives k = 2, matrix A, m = 1 and n = 3; Swap A,1,3 starts directly at the matrix.
    if (command == TOKEN_ROW_TIMES || command == TOKEN_ROW_TIMES_ADD) {
        if (scalar_argument(cursor, token, value, k) == 0) return 0;
        if (prog_expect_comma(token, value, 1) == 0) return 0;
        tok_next(cursor, token);
    }
    int number = 0;
    if (matrix_argument(cursor, token, value, number) == 0) return 0;
    int32_t m = 0;
    int32_t n = 0;
    if (row_argument(cursor, token, value, m) == 0) return 0;
    // *Row names a single row, so *Row 5,A,2 ends with m = 2 and n still 0.
    if (command != TOKEN_ROW_TIMES && row_argument(cursor, token, value, n) == 0) return 0;
    const int op = command == TOKEN_SWAP        ? MAT_ROW_SWAP
                   : command == TOKEN_ROW_TIMES ? MAT_ROW_SCALE
                   : command == TOKEN_ROW_ADD   ? MAT_ROW_ADD
                                                : MAT_ROW_SCALE_ADD;
    const int32_t error = mat_row_operation(op, k, number, ITEM_MATRIX, m, n);
    if (error != 0) return prog_set_error(value, static_cast<uint16_t>(error));
    prog_sync_cursor(cursor);
    return 1;
}

// The value is evaluated once, before the target is read, and that one result goes into every
// element. A matrix or vector is written element by element, a list by a single call.
int fill(const uint8_t*& cursor, uint8_t* token, CalcValue& value) {
    tok_next(cursor, token);
    CalcValue v{};
    if (scalar_argument(cursor, token, value, v) == 0) return 0;
    if (prog_expect_comma(token, value, 1) == 0) return 0;
    tok_next(cursor, token);
    const uint16_t code = tok_code(token);
    const bool complex = value_is_complex(v) != 0;
    if (code == TOKEN_MAT || code == TOKEN_VCT) {
        const int is_matrix = code == TOKEN_MAT ? 1 : 0;
        tok_next(cursor, token);
        const int number = eval_matrix_item_number(token);
        // Item 0 is Ans, so this refuses Ans as well as a token that names no matrix.
        if (number <= 0) return prog_set_error(value, CALC_ERR_SYNTAX);
        uint16_t rows = 0;
        uint16_t columns = 0;
        // The dimensions are needed twice below, for making the item anew and as the loop limits.
        // An item whose dimensions cannot be read ends the command before anything is written.
        if (item_matrix_dims(number, rows, columns, is_matrix) != 0) {
            return prog_set_error(value, CALC_ERR_ELEMENT_COUNT);
        }
        // A real value into a complex item makes it real again first.
        if (!complex && item_matrix_recreate(number, rows, columns, is_matrix) != 0) {
            return prog_set_error(value, CALC_ERR_MEMORY);
        }
        // Rows and columns count from 1, so a 2 by 3 matrix is written from (1,1) to (2,3) in six
        // calls.
        for (uint16_t r = 1; r <= rows; ++r) {
            for (uint16_t c = 1; c <= columns; ++c) {
                if (item_matrix_write_element(number, r, c, v, is_matrix) != 0) {
                    return prog_set_error(value, CALC_ERR_MEMORY);
                }
            }
        }
        // The letter is still in the buffer here, whereas the list branch already has the token
        // behind its argument. Both branches must reach prog_expect_close in the same state.
        tok_next(cursor, token);
    } else {
        int number = 0;
        if (prog_parse_list_arg(number, token, cursor, value) == 0) return 0;
        // A list without elements has nothing to fill and is an error, not a silent success.
        if (item_list_length(ITEM_LIST_CODE_CURRENT_FILE, number) == 0) {
            return prog_set_error(value, CALC_ERR_ELEMENT_COUNT);
        }
        // The elements take the value where they stand: the list's colours and sub-name stay.
        if (item_list_fill(v, ITEM_LIST_CODE_CURRENT_FILE, number) != 0) {
            return prog_set_error(value, CALC_ERR_MEMORY);
        }
        prog_graph_invalidate(1);  // graphs and statistics drawn from the lists
    }
    prog_sync_cursor(cursor);
    return prog_expect_close(2, cursor, token, value);
}

// Collects the values of all named lists first and sorts them in one call at the end. Every
// argument check, the statement end included, comes before that call, so a faulty statement leaves
// the stored lists as they were.
int sort(bool descending, const uint8_t*& cursor, uint8_t* token, CalcValue& value) {
    ItemSortList lists[SORT_MAX_LISTS] = {};
    int count = 0;
    // Covers only the entries already counted. A list just fetched but not yet entered has to be
    // released separately, as the length check below does.
    auto release = [&]() {
        for (int i = 0; i < count; ++i) eval_value_release(lists[i].value);
    };
    tok_next(cursor, token);
    for (;;) {
        // Tested before the next list is parsed, so the array is never written past its last
        // entry.
        if (count == SORT_MAX_LISTS) {
            release();
            return prog_set_error(value, CALC_ERR_SYNTAX);
        }
        int number = 0;
        if (prog_parse_list_arg(number, token, cursor, value) == 0) {
            release();
            return 0;
        }
        // The same list named twice, as in SortA(List 1,List 1), is refused with a dimension
        // error.
        for (int i = 0; i < count; ++i) {
            if (lists[i].number == number) {
                release();
                return prog_set_error(value, CALC_ERR_DIMENSION);
            }
        }
        CalcValue list{};
        // Each list must exist, hold at least one element and be as long as the first: lists of 5
        // and 4 elements are a dimension error. The error of a failed fetch is replaced by this
        // one too.
        if (eval_fetch_list(number, list) == 0 ||
            (count > 0 && value_element_count(list) != value_element_count(lists[0].value)) ||
            value_element_count(list) == 0) {
            eval_value_release(list);
            release();
            return prog_set_error(value, CALC_ERR_DIMENSION);
        }
        lists[count].value = list;
        lists[count].number = number;
        // Raised only once the entry is complete, which keeps release correct at every exit.
        ++count;
        if (token[0] != TOK_COMMA) break;
        tok_next(cursor, token);
    }
    // The closing parenthesis may be left out, but nothing else may stand before the statement
    // end.
    if (token[0] == TOK_CLOSE) tok_next(cursor, token);
    if (tok_is_statement_end(token) == 0) {
        release();
        return prog_set_error(value, CALC_ERR_SYNTAX);
    }
    const uint8_t sorted =
        item_list_sort(lists, count, descending ? ITEM_SORT_DESCENDING : ITEM_SORT_ASCENDING);
    // Comes before the result is tested, so the cursor is re-anchored after a failed sort as well.
    prog_sync_cursor(cursor);
    if (sorted != 0) return prog_set_error(value, sorted);
    return 1;
}

}  // namespace

// Chooses the handler by the token in the buffer. The row operations get the token itself because
// they share one parser; the two sort commands differ only in the direction flag.
int prog_exec_matrix_list_cmd(const uint8_t*& cursor, uint8_t* token, CalcValue& value) {
    const uint16_t code = tok_code(token);
    switch (code) {
        case TOKEN_ROW_TIMES:
        case TOKEN_ROW_TIMES_ADD:
        case TOKEN_ROW_ADD:
        case TOKEN_SWAP:
            return row_operation(code, cursor, token, value);
        case TOKEN_FILL:
            return fill(cursor, token, value);
        case TOKEN_SORT_A:
        case TOKEN_SORT_D:
            return sort(code == TOKEN_SORT_D, cursor, token, value);
        default:
            return prog_set_error(value, CALC_ERR_SYNTAX);
    }
}

int prog_exec_clr(ProgTextScreen& screen, const uint8_t*& cursor, uint8_t* token,
                  CalcValue& value) {
    const uint16_t code = tok_code(token);
    // ClrText is handled apart because it touches no stored item and needs no re-anchored cursor.
    if (code == TOKEN_CLR_TEXT) {
        prog_textscreen_clear(screen);
        // The clear took the status bar and the busy indicator on it away; the program runs on,
        // so the indicator starts again from its first picture.
        busy_draw_first_frame();
        tok_next(cursor, token);
        return 1;
    }
    tok_next(cursor, token);
    if (code == TOKEN_CLR_LIST) {
        // Without an argument the command clears everything of its kind; with one it clears only
        // that item. ClrMat and ClrVct below follow the same pattern.
        if (tok_is_statement_end(token) != 0) {
            for (int n = 0; n <= ITEM_LIST_FILE_LISTS; ++n) {
                // ClrList clears what exists; an absent list is no error.
                (void)item_list_delete(ITEM_LIST_CODE_CURRENT_FILE, n);
            }
        } else {
            int number = 0;
            if (prog_parse_list_number(number, token, cursor, value) == 0) return 0;
            // Clearing an absent list is no error.
            (void)item_list_delete(ITEM_LIST_CODE_CURRENT_FILE, number);
        }
        prog_graph_invalidate(1);  // graphs and statistics drawn from the lists
        prog_sync_cursor(cursor);
        return 1;
    }
    const int is_matrix = code == TOKEN_CLR_MAT ? 1 : 0;
    // In this exam state ClrVct is refused before anything is deleted; ClrMat is not affected.
    if (is_matrix == 0 && exam_state.load() == 1 && exam_variant.load() != 1) {
        return prog_set_error(value, CALC_ERR_EXAM_MODE);
    }
    if (tok_is_statement_end(token) != 0) {
        // Item 0 is Ans and 1 to 26 are the letters A to Z.
        for (int n = 0; n <= 26; ++n) {
            if (is_matrix != 0) {
                // ClrMat clears what exists; an absent item is no error.
                (void)item_matrix_delete(n);
            } else {
                (void)item_vector_delete(n);
            }
        }
        prog_sync_cursor(cursor);
        return 1;
    }
    const int number = eval_matrix_item_number(token);
    // Only a token that names no item is refused. Ans, item 0, can be cleared by name, although
    // Fill( does not accept it.
    if (number < 0) return prog_set_error(value, CALC_ERR_SYNTAX);
    if (is_matrix != 0) {
        // Clearing an absent item is no error.
        (void)item_matrix_delete(number);
    } else {
        (void)item_vector_delete(number);
    }
    tok_next(cursor, token);
    prog_sync_cursor(cursor);
    return 1;
}

int prog_exec_list_colour(CalcValue& value, uint8_t* token, const uint8_t*& cursor,
                          ProgTextScreen& screen, int colour) {
    screen.output_kind = OUTPUT_TEXT;
    tok_first(cursor, token);
    int number = 0;
    if (prog_parse_list_arg(number, token, cursor, value) == 0) return 0;
    const uint16_t length = item_list_length(ITEM_LIST_CODE_CURRENT_FILE, number);
    char name[ITEM_NAME_ROOM] = {};
    item_list_name(ITEM_LIST_CODE_CURRENT_FILE, number, name);
    // Without an index the range is the whole list; an index narrows it to one element.
    uint32_t first = 1;
    uint32_t last = length;
    if (token[0] == TOKEN_OPEN_INDEX) {
        tok_next(cursor, token);
        int32_t i = 0;
        if (prog_eval_real_arg(i, cursor, token, value, PROG_INDEX_BOUND, 1) == 0) return 0;
        if (token[0] == TOKEN_CLOSE_INDEX) {
            tok_next(cursor, token);
        } else if (tok_is_statement_end(token) == 0) {
            return prog_set_error(value, CALC_ERR_SYNTAX);
        }
        // Tested after the index is parsed, so a syntax error in the index is reported ahead of
        // the missing data.
        if (length == 0) return prog_set_error(value, CALC_ERR_NO_DATA);
        // With 5 elements, indexes 1 to 5 pass and 0 or 6 is an error. The test for less than 1
        // comes first, so the cast never sees a negative number.
        if (i < 1 || static_cast<uint32_t>(i) > length) {
            return prog_set_error(value, CALC_ERR_ELEMENT_COUNT);
        }
        first = last = static_cast<uint32_t>(i);
    } else if (length == 0) {
        return prog_set_error(value, CALC_ERR_NO_DATA);
    }
    uint32_t companion_size = 0;
    // The colours live in a companion item, which must exist before the loop sets them. It is
    // created only after the arguments have passed, so a rejected index leaves no new item behind.
    if (prog_list_colour_item_ensure(number, companion_size) != 0) {
        return prog_set_error(value, CALC_ERR_NO_DATA);
    }
    // The counter is wider than the 16-bit length, so the loop also ends for a last element of
    // 65535.
    for (uint32_t e = first; e <= last; ++e) {
        if (item_list_attr_set(name, e, static_cast<uint8_t>(colour)) != 0) {
            return prog_set_error(value, CALC_ERR_MEMORY);
        }
    }
    prog_sync_cursor(cursor);
    return 1;
}

int prog_find_list_or_ans(int number, CalcValue& out) {
    return eval_fetch_list(number, out);
}

int prog_find_mat_vct_item(int matrix, int index, CalcValue& out) {
    // Also catches the -1 that eval_matrix_item_number gives for a token without a letter, so the
    // letter lookups below need no test of their own.
    if (index < 0 || index >= PROG_MATRIX_INDEX_LIMIT) {
        out = CalcValue{};
        prog_set_error(out, CALC_ERR_DOMAIN);
        return 0;
    }
    return eval_fetch_matrix(index, matrix, out);
}

int prog_find_mat_vct_for_letter(const uint8_t* token, CalcValue& out, int matrix) {
    return prog_find_mat_vct_item(matrix, eval_matrix_item_number(token), out);
}

int prog_find_mat_for_letter(const uint8_t* token, CalcValue& out) {
    return prog_find_mat_vct_for_letter(token, out, 1);
}

int prog_find_vct_for_letter(const uint8_t* token, CalcValue& out) {
    return prog_find_mat_vct_for_letter(token, out, 0);
}

uint8_t prog_list_colour_item_ensure(int number, uint32_t& size) {
    size = 0;
    char name[ITEM_NAME_ROOM] = {};
    item_list_name(ITEM_LIST_CODE_CURRENT_FILE, number, name);
    char companion[ITEM_NAME_ROOM] = {};
    // Only the status matters here: a list name too long for a companion name is turned down
    // before the search.
    const uint8_t named = item_attr_name(companion, name);
    if (named != 0) return named;
    int found = 0;
    const uint8_t looked = item_list_attr_find(found, name);
    if (looked != 0) return looked;
    // A companion that already exists is left alone and keeps its colours; a new one is made for
    // the list's present length.
    if (found == 0) {
        const uint8_t created =
            item_list_attr_create(name, item_list_length(ITEM_LIST_CODE_CURRENT_FILE, number));
        if (created != 0) return created;
    }
    size = item_list_attr_size(number);
    return 0;
}
