// The store arrow, the answer and >Simp (see prog_store.h).
#include "apps/program/prog_store.h"

#include <cstring>

#include "apps/program/prog_args.h"
#include "apps/program/prog_graph_targets.h"
#include "apps/program/prog_run.h"
#include "apps/program/prog_setting.h"
#include "base/system_state.h"
#include "eval/eval_core.h"
#include "eval/eval_lists.h"
#include "eval/token_cursor.h"
#include "storage/alpha.h"
#include "storage/list_items.h"
#include "storage/matrix_items.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "value/alpha_read.h"
#include "value/value.h"
#include "value/value_tests.h"

namespace {

// Carries out the store arrow, keeps results in Ans and runs >Simp. prog_store_to_target reads the
// token behind the arrow and passes value, cursor and token buffer to the store function for that
// kind of target. These functions share one convention: the token buffer holds the current token
// with the cursor just behind it, and an error replaces the contents of value. The arrow's
// functions answer 1 for stored, 0 for a memory error and -1 for other errors, while the matrix,
// Ans and >Simp functions use 0 for failure. Matrices and vectors from the arrow and from Ans
// share prog_store_matrix.
enum : uint16_t {
    TOKEN_MAT = 0x7F40,
    TOKEN_VCT = 0x7F84,
    TOKEN_DIM = 0x7F46,
    TOKEN_LIST = 0x7F51,
    TOKEN_LIST1 = 0x7F6A,
    TOKEN_LIST6 = 0x7F6F,
    TOKEN_STR = 0xF93F,
    TOKEN_SIMP = 0x7F9C,
    TOKEN_IMAGINARY = 0x7F50,
};
constexpr uint8_t TOKEN_RANGE = 0x7E;
constexpr uint8_t TOKEN_X = 0x90;
constexpr uint8_t TOKEN_OPEN_INDEX = 0x5B;
constexpr uint8_t TOKEN_CLOSE_INDEX = 0x5D;
constexpr uint32_t NEW_ITEM_OVERHEAD = 36;

// Turns an error code into the answer of the store functions: a memory error gives 0, anything
// else -1. Callers pass this on, so the difference must survive up to prog_store_to_target.
int fail(CalcValue& value, uint16_t code) {
    prog_set_error(value, code);
    return code == CALC_ERR_MEMORY ? 0 : -1;
}

// Vectors are refused only in exam state 1 with a variant other than 1. Both vector targets, Dim
// and the item itself, ask here before they touch storage.
bool vectors_refused() {
    return exam_state.load() == 1 && exam_variant.load() != 1;
}

// The value's block is freed (or was taken by an item): the value keeps its shape only.
void forget_block(CalcValue& value) {
    ValueRef ref = value_ref(value);
    // Only a handle that lies in a block is freed. One that points elsewhere is simply dropped,
    // because this value does not own what is there.
    if (mcs_pointer_where(ref.handle) == MCS_WHERE_BLOCK) mcs_block_free(ref.handle);
    ref.handle = MCS_HANDLE_NONE;
    value_set_ref(value, ref);
}

int scalar_element(const CalcValue& value) {
    return value_kind(value) == VALUE_KIND_NUMBER ? 1 : 0;
}

// A list number after List (reference) or List1..List6 in the buffer; the token after it read.
// new_name: a quoted name that no list carries yet (the first empty list was taken for it), else
// empty; the list made for it carries it as its sub-name (name_new_list).
int list_number(const uint8_t*& cursor, uint8_t* token, CalcValue& value, int& number,
                char* new_name) {
    // Cleared first, so that List1 to List6 leave an empty name, which name_new_list takes as
    // nothing to do.
    new_name[0] = 0;
    const uint16_t code = tok_code(token);
    if (code >= TOKEN_LIST1 && code <= TOKEN_LIST6) {
        // The six tokens are consecutive: 0x7F6C - 0x7F6A + 1 gives list 3.
        number = code - TOKEN_LIST1 + 1;
        tok_next(cursor, token);
        return 1;
    }
    const int n = eval_parse_list_ref(token, cursor, 1, new_name, 1);
    // A negative answer is the error code with its sign changed.
    if (n < 0) return fail(value, static_cast<uint16_t>(-n));
    number = n;
    return 1;
}

// The list just made for a quoted name takes the name, so that the name finds it again.
int name_new_list(int number, const char* new_name, CalcValue& value) {
    if (new_name[0] == 0) return 1;
    if (item_list_subname_set(ITEM_LIST_CODE_CURRENT_FILE, number,
                              reinterpret_cast<const uint8_t*>(new_name)) != 0) {
        return fail(value, CALC_ERR_MEMORY);
    }
    return 1;
}

// Stores into one variable, or into a range of letters such as A~F. index is set for a single
// variable only; after a range it keeps the 0 that prog_store_to_target gave it. Lists and
// matrices are refused before any token is read.
int store_variable(const uint8_t*& cursor, uint8_t* token, CalcValue& value, int& index) {
    if (value_is_list_or_matrix(value) != 0) return fail(value, CALC_ERR_INVALID_TYPE);
    // Taken before tok_next, which overwrites the buffer with the token after the variable.
    const uint8_t first = prog_variable_code(token);
    tok_next(cursor, token);
    if (token[0] != TOKEN_RANGE) {
        const uint16_t code = item_alpha_set(value, first);
        if (code != 0) return fail(value, code);
        index = first;
        return 1;
    }
    // r and theta lie outside the run of letters A to Z, so neither can start a range.
    if (first == ALPHA_CODE_R || first == ALPHA_CODE_THETA) {
        return fail(value, CALC_ERR_INVALID_TYPE);
    }
    tok_next(cursor, token);
    // X has a token of its own, 0x90, and is mapped to its letter so that the comparisons below
    // work in alphabetical order.
    const uint8_t last = token[0] == TOKEN_X ? 'X' : token[0];
    // The end may equal the start, which stores one letter, but may not come before it: D~A is a
    // Syntax ERROR.
    if (last < 'A' || last > 'Z' || last < first) return fail(value, CALC_ERR_SYNTAX);
    // Letters are written one by one, so a failure part-way leaves the earlier ones with the new
    // value.
    for (uint8_t v = first; v <= last; ++v) {
        const uint16_t code = item_alpha_set(value, v);
        if (code != 0) return fail(value, code);
    }
    tok_next(cursor, token);
    return 1;
}

// Sets the size of a list from one number, or that of a matrix or vector from a two-element list
// {rows, columns}. All checks on the value come before the item is made or resized, so a refused
// size leaves the old item as it was.
int store_dim(const uint8_t*& cursor, uint8_t* token, CalcValue& value, ProgTextScreen& screen,
              int& index) {
    tok_next(cursor, token);
    const uint16_t code = tok_code(token);
    if (code == TOKEN_LIST || (code >= TOKEN_LIST1 && code <= TOKEN_LIST6)) {
        if (value_is_list_or_matrix(value) != 0) return fail(value, CALC_ERR_SYNTAX);
        int32_t count = 0;
        if (prog_arg_real_check(value, 0) == 0 || prog_arg_int(value, count, 999) == 0) return -1;
        int number = 0;
        char new_name[ITEM_NAME_ROOM] = {};
        if (list_number(cursor, token, value, number, new_name) != 1) return -1;
        // The list has to exist before name_new_list can give it its sub-name.
        if (item_list_ensure(static_cast<uint16_t>(count), ITEM_LIST_CODE_CURRENT_FILE, number) !=
            0) {
            return fail(value, CALC_ERR_MEMORY);
        }
        if (name_new_list(number, new_name, value) != 1) return 0;
        screen.output_kind = OUTPUT_TEXT;
        index = number;
        prog_graph_invalidate(1);
        return 1;
    }
    if (code != TOKEN_MAT && code != TOKEN_VCT) return fail(value, CALC_ERR_SYNTAX);
    const int is_matrix = code == TOKEN_MAT ? 1 : 0;
    if (is_matrix == 0 && vectors_refused()) return fail(value, CALC_ERR_EXAM_MODE);
    tok_next(cursor, token);
    const int letter = eval_matrix_item_number(token);
    if (letter < 0) return fail(value, CALC_ERR_SYNTAX);
    // Tested ahead of the general list check, so that a matrix value reports Syntax ERROR and not
    // the error for a value that is no list.
    if (value_kind(value) == VALUE_KIND_MATRIX) return fail(value, CALC_ERR_SYNTAX);
    if (value_kind(value) != VALUE_KIND_LIST) return fail(value, CALC_ERR_NOT_LIST);
    if (value_element_count(value) != 2) return fail(value, CALC_ERR_ELEMENT_COUNT);
    int32_t dims[2] = {};
    for (int i = 0; i < 2; ++i) {
        CalcValue element{};
        // Elements are numbered from 1: for {3,4} the first pass gives 3 rows, the second 4
        // columns.
        eval_list_element(i + 1, element, value);
        if (prog_arg_real_check(element, 0) == 0 || prog_arg_int(element, dims[i], 999) == 0) {
            // The checks leave their error in the local element; the caller looks only at value,
            // so the code is carried over.
            prog_set_error(value, value_error_code(element));
            return -1;
        }
    }
    // A vector needs one row or one column: {1,3} and {3,1} pass, {2,3} is refused.
    if (is_matrix == 0 && dims[0] != 1 && dims[1] != 1) {
        return fail(value, CALC_ERR_INVALID_TYPE);
    }
    tok_next(cursor, token);
    if (item_matrix_recreate(letter, static_cast<uint16_t>(dims[0]), static_cast<uint16_t>(dims[1]),
                             is_matrix) != 0) {
        return fail(value, CALC_ERR_MEMORY);
    }
    screen.output_kind = is_matrix != 0 ? OUTPUT_MATRIX : OUTPUT_VECTOR;
    index = letter;
    value.bytes[1] = static_cast<uint8_t>(letter);  // the item the result screen shows
    return 1;
}

// An element index of one to three decimal digits, the first not 0, closed by ']' or the end of
// the text, read without the evaluator (what it would make of it: the same number); the token
// is then the one after the digits. False, nothing read, for anything else and in Base-N mode.
bool constant_index(const uint8_t*& cursor, uint8_t* token, int32_t& element) {
    constexpr int MAX_DIGITS = 3;
    if (token[0] < '1' || token[0] > '9' || tok_basen_mode() != 0) return false;
    int32_t n = token[0] - '0';
    int more = 0;
    // Looks ahead through the cursor without moving it, so that a refusal leaves everything for
    // the evaluator. For 12] the buffer holds 1, the loop takes 2, and n is 12 with more at 1.
    // With 1234] it stops after three digits, finds 4 where ']' should be, and answers false.
    while (more < MAX_DIGITS - 1 && cursor[more] >= '0' && cursor[more] <= '9') {
        n = n * 10 + (cursor[more] - '0');
        ++more;
    }
    if (cursor[more] != TOKEN_CLOSE_INDEX && cursor[more] != TOK_END) return false;
    // One step more than the digits found behind the cursor, since the first digit was already in
    // the buffer.
    for (int i = 0; i <= more; ++i) tok_next(cursor, token);
    element = n;
    return true;
}

// whole: the target was the whole list, not one element.
int store_list(const uint8_t*& cursor, uint8_t* token, CalcValue& value, int& index, bool& whole) {
    int number = 0;
    char new_name[ITEM_NAME_ROOM] = {};
    if (list_number(cursor, token, value, number, new_name) != 1) return -1;
    whole = token[0] != TOKEN_OPEN_INDEX;
    if (whole) {
        if (value_kind(value) != VALUE_KIND_LIST) {
            tok_back(cursor, token);  // the run stops on the target, in front of what follows
            return fail(value, CALC_ERR_INVALID_TYPE);
        }
        // List 0 is where prog_store_ans keeps a list answer; the arrow may not write it.
        if (number == 0) return fail(value, CALC_ERR_INVALID_TYPE);
        // Checked before anything is written, so a statement with stray text behind the target
        // stores nothing.
        if (tok_is_statement_end(token) == 0) return fail(value, CALC_ERR_SYNTAX);
        CalcValue list = value;
        // item_list_from_block is given elements that lie in a block. If the value's elements are
        // elsewhere, they are copied into a new block first.
        if (mcs_pointer_where(value_ref(value).handle) != MCS_WHERE_BLOCK &&
            value_copy_alloc(value, list) != 0) {
            return fail(value, CALC_ERR_MEMORY);
        }
        const uint8_t written = item_list_from_block(list, ITEM_LIST_CODE_CURRENT_FILE, number);
        // Done before the result is tested, so that value holds no handle to the block on either
        // path.
        forget_block(value);
        if (written != 0) return fail(value, CALC_ERR_MEMORY);
        if (name_new_list(number, new_name, value) != 1) return 0;
        index = number;
        return 1;
    }
    // One element: List n[i].
    if (scalar_element(value) == 0) return fail(value, CALC_ERR_INVALID_TYPE);
    tok_next(cursor, token);
    // Catches a literal index 0, as in List 1[0], ahead of the evaluator. An index that merely
    // starts with 0, such as 0+1, goes on to evaluation.
    if (token[0] == '0' && (cursor[0] == TOKEN_CLOSE_INDEX || cursor[0] == 0)) {
        return fail(value, CALC_ERR_INVALID_TYPE);
    }
    int32_t element = 0;
    if (!constant_index(cursor, token, element)) {
        CalcValue at{};
        if (prog_eval_arg_value(token, cursor, at, 1) == 0) {
            // The error sits in the index value and must move to value, the only one the caller
            // sees.
            value = at;
            return -1;
        }
        if (prog_arg_real_check(at, 0) == 0 || prog_arg_int(at, element, 999) == 0) {
            value = at;
            return -1;
        }
    }
    if (token[0] == TOKEN_CLOSE_INDEX) {
        tok_next(cursor, token);
    } else if (token[0] != TOK_END) {  // a list ending the text may omit ']'
        return fail(value, CALC_ERR_SYNTAX);
    }
    uint16_t length = 0;
    uint8_t written = item_list_write_element_upto(ITEM_LIST_CODE_CURRENT_FILE, number,
                                                   static_cast<uint32_t>(element), value, length);
    const bool exists = length > 0;
    // An index may be at most one past the end. With 5 elements, 6 passes and 7 is a Dimension
    // ERROR; with no list, 1 passes and 2 gives the element count error.
    if (static_cast<uint32_t>(element) > length + 1u) {
        return fail(value, exists ? CALC_ERR_DIMENSION : CALC_ERR_ELEMENT_COUNT);
    }
    // The index can only be 1 here, so the list is created from this single value and then takes
    // its quoted name, if it has one.
    if (!exists) {
        written = item_list_write_value(&value, ITEM_LIST_CODE_CURRENT_FILE, number, 0);
        if (written == 0 && new_name[0] != 0) {
            written = item_list_subname_set(ITEM_LIST_CODE_CURRENT_FILE, number,
                                            reinterpret_cast<const uint8_t*>(new_name));
        }
    }
    // Only a list created by this call is removed; one that was there before keeps its place.
    if (written != 0) {
        // Clean-up of the half-made list. Every failed write, a full list's included, is a
        // Memory ERROR.
        if (!exists) (void)item_list_delete(ITEM_LIST_CODE_CURRENT_FILE, number);
        return fail(value, CALC_ERR_MEMORY);
    }
    index = number;
    return 1;
}

// Stores a whole matrix or vector, or one element as in Mat A[2,3]. A whole item must be followed
// by the statement end, and the value must then be of matrix kind, for vectors too.
int store_matrix_target(const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                        ProgTextScreen& screen, int& index) {
    const int is_matrix = tok_code(token) == TOKEN_MAT ? 1 : 0;
    if (is_matrix == 0 && vectors_refused()) return fail(value, CALC_ERR_EXAM_MODE);
    tok_next(cursor, token);
    const int letter = eval_matrix_item_number(token);
    if (letter < 0) return fail(value, CALC_ERR_SYNTAX);
    tok_next(cursor, token);
    if (token[0] != TOKEN_OPEN_INDEX) {
        if (value_kind(value) != VALUE_KIND_MATRIX) return fail(value, CALC_ERR_SYNTAX);
        if (tok_is_statement_end(token) == 0) return fail(value, CALC_ERR_SYNTAX);
        const int stored =
            is_matrix != 0 ? prog_store_matrix(value, letter, 1) : prog_store_vector(value, letter);
        // prog_store_matrix answers 0 for every failure, so the error code in value decides
        // between 0 and -1.
        if (stored == 0) {
            return value_error_code(value) == CALC_ERR_MEMORY ? 0 : -1;
        }
        screen.output_kind = is_matrix != 0 ? OUTPUT_MATRIX : OUTPUT_VECTOR;
        index = letter;
        return 1;
    }
    if (scalar_element(value) == 0) return fail(value, CALC_ERR_INVALID_TYPE);
    int32_t at[2] = {};
    for (int i = 0; i < 2; ++i) {
        // Steps over '[' on the first pass and over the comma on the second.
        tok_next(cursor, token);
        CalcValue v{};
        if (prog_eval_arg_value(token, cursor, v, 1) == 0 || prog_arg_real_check(v, 0) == 0 ||
            prog_arg_int(v, at[i], 999) == 0) {
            value = v;
            return -1;
        }
        // The row must be followed by a comma and the column by ']'. Unlike a list index, the
        // closing bracket cannot be left out at the end of the text.
        if (token[0] != (i == 0 ? TOK_COMMA : TOKEN_CLOSE_INDEX)) {
            return fail(value, CALC_ERR_SYNTAX);
        }
    }
    tok_next(cursor, token);
    if (item_matrix_write_element(letter, static_cast<uint32_t>(at[0]),
                                  static_cast<uint32_t>(at[1]), value, is_matrix) != 0) {
        return fail(value, CALC_ERR_ELEMENT_COUNT);
    }
    index = letter;
    return 1;
}

}  // namespace

// Picks the store function by the target token. On success index names the variable, list or
// matrix written; it stays 0 for a range of variables and for graph values.
int prog_store_to_target(int& index, const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                         ProgTextScreen& screen) {
    index = 0;
    // A value that already carries the No Solution error is not stored: the target is left unread
    // and the answer is 0.
    if (value_error_code(value) == CALC_ERR_NO_SOLUTION) return 0;
    tok_next(cursor, token);
    const uint16_t code = tok_code(token);
    int result = 0;
    if (prog_variable_code(token) != 0) {
        result = store_variable(cursor, token, value, index);
    } else if (code == TOKEN_DIM) {
        result = store_dim(cursor, token, value, screen, index);
    } else if (code == TOKEN_LIST || (code >= TOKEN_LIST1 && code <= TOKEN_LIST6)) {
        bool whole = false;
        result = store_list(cursor, token, value, index, whole);
        if (result == 1) {
            // A whole list shows "Done"; an element leaves the output as it was.
            if (whole) screen.output_kind = OUTPUT_TEXT;
            prog_graph_invalidate(1);  // graphs and statistics drawn from the lists
        }
    } else if (code == TOKEN_MAT || code == TOKEN_VCT) {
        result = store_matrix_target(cursor, token, value, screen, index);
    } else if (prog_is_graph_value_target(code) != 0) {
        if (prog_arg_real_check(value, 0) == 0) return -1;
        const int error = prog_store_graph_value(code, cursor, token, value);
        // This helper reports success as 0 and errors as positive codes, so its answer is
        // converted to the convention used here.
        result = error == 0 ? 1 : fail(value, static_cast<uint16_t>(error));
    } else {
        result = fail(value, CALC_ERR_SYNTAX);
    }
    // Reached after failures as well, so that the interpreter's position matches how far the
    // target was read.
    prog_sync_cursor(cursor);
    return result;
}

// Writes the value as a new matrix or vector item that replaces the old one. Shape, elements and
// room are all checked before the old item is deleted, so those refusals keep it. Answers 1, or 0
// with the error in value.
int prog_store_matrix(CalcValue& value, int index, int is_matrix) {
    const ValueRef ref = value_ref(value);
    const bool complex = (ref.mark & VALUE_MARK_COMPLEX) != 0;
    const uint32_t rows = ref.count;
    const uint32_t columns = ref.columns;
    if (is_matrix == 0 && rows != 1 && columns != 1) {
        return prog_set_error(value, CALC_ERR_INVALID_TYPE);
    }
    if (rows == 0 || columns == 0 || rows > 999 || columns > 999) {
        return prog_set_error(value, CALC_ERR_ELEMENT_COUNT);
    }
    const BcdNumber* elements = value_elements(value);
    if (elements == nullptr) return prog_set_error(value, CALC_ERR_MEMORY);
    // 12 bytes per number, twice that for complex elements: a 2 by 3 matrix takes 72 or 144 bytes.
    // With the limit of 999 per side, the largest product still fits in 32 bits.
    const uint32_t data_bytes = rows * columns * 12 * (complex ? 2 : 1);
    const uint32_t size = static_cast<uint32_t>(ITEM_MATRIX_HEADER) + data_bytes;
    char name[ITEM_NAME_ROOM] = {};
    item_matrix_or_vector_name(index, is_matrix, name);
    uint32_t old_size = 0;
    const bool exists = mcs_find_by_kind(MCS_KIND_MATRIX, name, old_size) == MCS_OK;
    // The old item's bytes count as room because it is deleted first. The sum is 64-bit so that it
    // cannot wrap.
    const uint64_t room = static_cast<uint64_t>(mcs_free_room()) + (exists ? old_size : 0);
    if (room < static_cast<uint64_t>(size) + NEW_ITEM_OVERHEAD) {
        return prog_set_error(value, CALC_ERR_MEMORY);
    }
    // It exists (found just above), and the room for the new item was checked.
    if (exists) (void)mcs_delete_by_kind(MCS_KIND_MATRIX, name);
    // The row count goes to offset 8 and the column count to offset 10, 16 bits each; the other
    // header bytes are written as zero.
    uint8_t header[ITEM_MATRIX_HEADER] = {};
    const uint16_t r16 = static_cast<uint16_t>(rows);
    const uint16_t c16 = static_cast<uint16_t>(columns);
    std::memcpy(header + 8, &r16, 2);
    std::memcpy(header + 10, &c16, 2);
    // The order matters: the item is created, then the header and the data behind it are written,
    // each step only if the one before succeeded. Write results up to MCS_WRITE_GREW count as
    // success.
    if (mcs_create_by_kind(MCS_KIND_MATRIX, name, size, nullptr) != MCS_OK ||
        mcs_write_current(sizeof header, header, 0) > MCS_WRITE_GREW ||
        mcs_write_current(data_bytes, elements, sizeof header) > MCS_WRITE_GREW) {
        // Clean-up after a failed create; the memory error is what is reported.
        (void)mcs_delete_by_kind(MCS_KIND_MATRIX, name);
        return prog_set_error(value, CALC_ERR_MEMORY);
    }
    // Freed only now, because elements was the source of the data write above.
    forget_block(value);
    // An answer with a single row or column can be read as matrix or as vector, so it also goes
    // through the conversion, in the direction that is_matrix gives.
    if (index == ITEM_MATRIX_ANS && (rows == 1 || columns == 1)) {
        const uint8_t copied = is_matrix != 0
                                   ? item_matrix_vector_convert(ITEM_MATRIX_ANS, ITEM_MATRIX_ANS,
                                                                ITEM_MATRIX, ITEM_VECTOR)
                                   : item_matrix_vector_convert(ITEM_MATRIX_ANS, ITEM_MATRIX_ANS,
                                                                ITEM_VECTOR, ITEM_MATRIX);
        if (copied != 0) {
            // Clean-up after a failed copy; the memory error is what is reported.
            (void)mcs_delete_by_kind(MCS_KIND_MATRIX, name);
            return prog_set_error(value, CALC_ERR_MEMORY);
        }
    }
    value.bytes[1] = static_cast<uint8_t>(index);  // the item a result screen shows
    return 1;
}

int prog_store_vector(CalcValue& value, int index) {
    return prog_store_matrix(value, index, 0);
}

// Keeps a result as the answer, by kind: a list in list 0, a matrix in the Ans matrix, other
// values in the Ans variable. An error value stores nothing, leaves the previous answer alone and
// still counts as success.
int prog_store_ans(CalcValue& value) {
    switch (value_kind(value)) {
        case VALUE_KIND_LIST: {
            CalcValue list = value;
            if (mcs_pointer_where(value_ref(value).handle) != MCS_WHERE_BLOCK &&
                value_copy_alloc(value, list) != 0) {
                return prog_set_error(value, CALC_ERR_MEMORY);
            }
            const uint8_t written = item_list_from_block(list, ITEM_LIST_CODE_CURRENT_FILE, 0);
            forget_block(value);
            // Reports the list storage's own code, where store_list turns each failed write into a
            // memory error.
            if (written != 0) return prog_set_error(value, written);
            return 1;
        }
        case VALUE_KIND_MATRIX:
            return prog_store_matrix(value, ITEM_MATRIX_ANS, 1);
        case VALUE_KIND_ERROR:
            return 1;
        default:
            // Ans always has a slot and error values took the case above.
            (void)item_alpha_set(value, ALPHA_CODE_ANS);
            return 1;
    }
}

void prog_clear_simp_factor() {
    simp_factor = BcdNumber{};
}

// Reads the optional factor behind >Simp: a whole number of up to four digits, a variable other
// than r and theta, or nothing. The factor is kept in simp_factor, and the value is simplified
// here only when manual simplification is on.
int prog_exec_simp(const uint8_t*& cursor, uint8_t* token, CalcValue& value) {
    if (value_kind(value) != VALUE_KIND_NUMBER) return prog_set_error(value, CALC_ERR_INVALID_TYPE);
    if (value_is_complex(value) != 0) return prog_set_error(value, CALC_ERR_NOT_REAL_NUMBER);
    tok_next(cursor, token);
    CalcValue factor{};
    if (tok_is_digit(token) != 0 && token[0] != '0') {
        uint32_t n = 0;
        int digits = 0;
        while (tok_is_digit(token) != 0) {
            // The fifth digit is refused before it is added, which keeps literals to 9999, the
            // limit that variables get below.
            if (++digits > 4) return prog_set_error(value, CALC_ERR_INVALID_TYPE);
            n = n * 10 + (token[0] - '0');
            tok_next(cursor, token);
        }
        // Stops factors such as 2.5 or 2 with an exponent, whose first digits alone would have
        // passed.
        if (token[0] == TOK_POINT || token[0] == TOK_EXP_MARK) {
            return prog_set_error(value, CALC_ERR_INVALID_TYPE);
        }
        if (tok_is_statement_end(token) == 0) return prog_set_error(value, CALC_ERR_SYNTAX);
        value_from_small_int(n, factor);
    } else if (prog_variable_code(token) != 0 && token[0] != ALPHA_CODE_R &&
               token[0] != ALPHA_CODE_THETA) {
        // A program variable always has a slot.
        (void)item_alpha_get(token[0], factor);
        if (value_is_complex(factor) != 0) return prog_set_error(value, CALC_ERR_NOT_REAL_NUMBER);
        int32_t n = 0;
        // n serves the range check only; the factor stored below is the variable's own value.
        if (prog_arg_real_check(factor, 0) == 0 || prog_arg_int(factor, n, 9999) == 0) {
            return prog_set_error(value, value_error_code(factor));
        }
        tok_next(cursor, token);
    } else if (tok_is_statement_end(token) == 0) {
        // Sorts out what can be no factor: a number that starts with 0 or a point is the wrong
        // type, i is not real, and other tokens are a Syntax ERROR.
        if (tok_is_number_char(token) != 0) return prog_set_error(value, CALC_ERR_INVALID_TYPE);
        if (tok_code(token) == TOKEN_IMAGINARY) {
            return prog_set_error(value, CALC_ERR_NOT_REAL_NUMBER);
        }
        return prog_set_error(value, CALC_ERR_SYNTAX);
    }
    // Set before the simplification, which is not passed the factor, and also when manual
    // simplification is off. It stays set if the simplification then fails.
    simp_factor = value_real_part(factor);
    if (system_state.manual_simplify != 0) {
        BcdNumber out{};
        if (value_simplify_by_factor(value_real_part(value), out) == 0) {
            // On failure the second byte of out holds the error code.
            return prog_set_error(value, out.bytes[1]);
        }
        std::memcpy(value.bytes, out.bytes, sizeof out.bytes);
    }
    return 1;
}
