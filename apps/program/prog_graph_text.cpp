// Graph-function and recursion-formula texts as program strings (see prog_graph_text.h).
#include "apps/program/prog_graph_text.h"

#include <cstring>

#include "apps/program/prog_args.h"
#include "apps/program/prog_run.h"
#include "apps/program/prog_strings.h"
#include "base/calc_string.h"
#include "base/system_state.h"
#include "eval/token_cursor.h"
#include "storage/fmem.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_work.h"
#include "storage/graph_items.h"
#include "storage/mcs_items.h"

namespace {

// Program tokens are turned into stored texts in two directions. Reading copies a function memory,
// recursion formula or graph function into the caller's string, and storing writes a string back
// into a formula or graph function. Both directions take the token code first, because stepping
// the token buffer overwrites it, and graph functions then need their number evaluated. Both
// halves of a parametric function live in one text joined by a separator, so replacing one half
// means rebuilding the whole. A store reads the graph mode before it writes, and that earlier
// value decides whether drawn graphs are forgotten.
enum : uint16_t {
    TOKEN_GRAPH_Y = 0x7FF0,
    TOKEN_GRAPH_R = 0x7FF1,
    TOKEN_GRAPH_XT = 0x7FF2,
    TOKEN_GRAPH_YT = 0x7FF3,
    TOKEN_GRAPH_X = 0x7FF4,
};
// The six codes are consecutive, so the distance from this one gives the number: 0x16 is f3.
constexpr uint8_t TOKEN_F1 = 0x14;
constexpr uint8_t TOKEN_F6 = 0x19;
constexpr size_t PARAMETRIC_TEXT_MAX = 253;  // both halves and the separator

// The recursion term of a token: formula 1..3 and term 0 (an), 1 (an+1), 2 (an+2); 0 when the
// token is none.
int recursion_term(uint16_t code, int& term) {
    struct Terms {
        uint16_t first;
        int formula;
    };
    // The three terms of a formula have consecutive codes, so the first code is enough. For
    // example 0x7FA8 lies one past 0x7FA7 and gives formula 2 with term 1. When nothing matches,
    // term keeps the caller's value.
    static constexpr Terms TERMS[] = {{0x7FA0, 1}, {0x7FA7, 2}, {0xF912, 3}};
    for (const Terms& t : TERMS) {
        if (code >= t.first && code <= t.first + 2) {
            term = code - t.first;
            return t.formula;
        }
    }
    return 0;
}

// The term that the recursion type setting (0 an, 1-2 an+1, 3-4 an+2) works with.
int setting_term() {
    const uint8_t type = system_state.recursion_type;
    // Every value above 2 gives term 2, not just 3 and 4.
    return type == 0 ? 0 : type <= 2 ? 1 : 2;
}

// Inequalities count with their plain form, so GraphY also reads a function stored as an
// inequality in Y. Xt and Yt accept the same type because they are halves of one function. The
// default case stands for GraphX, so the caller must have limited the code to the five graph
// tokens beforehand.
bool type_matches(uint16_t code, uint16_t type) {
    switch (code) {
        case TOKEN_GRAPH_Y:
            return type == GFUNC_TYPE_Y || type == GFUNC_TYPE_Y_GT || type == GFUNC_TYPE_Y_LT ||
                   type == GFUNC_TYPE_Y_GE || type == GFUNC_TYPE_Y_LE;
        case TOKEN_GRAPH_R:
            return type == GFUNC_TYPE_R;
        case TOKEN_GRAPH_XT:
        case TOKEN_GRAPH_YT:
            return type == GFUNC_TYPE_PARAM;
        default:
            return type == GFUNC_TYPE_X || type == GFUNC_TYPE_X_GT || type == GFUNC_TYPE_X_LT ||
                   type == GFUNC_TYPE_X_GE || type == GFUNC_TYPE_X_LE;
    }
}

// Offset of the parametric separator, stepping two-byte tokens whole; -1 when there is none.
int separator_at(const uint8_t* text) {
    for (int i = 0; text[i] != 0;) {
        if (text[i] == GFUNC_PARAM_SEPARATOR) return i;
        // The second byte of a pair may equal the separator's value, so it must not be looked at
        // alone. A lead byte directly before the terminator counts as one byte, otherwise the scan
        // would step over the 0 and run on.
        i += str_is_lead_byte(text[i]) != 0 && text[i + 1] != 0 ? 2 : 1;
    }
    return -1;
}

// Copies a text into a program string; 0 when it needs 256 bytes or more.
int copy_string(uint8_t* out, const uint8_t* text, size_t length) {
    // The terminator needs a byte too, so 255 bytes fit and 256 do not. Nothing is written on
    // refusal.
    if (length >= PROG_STRING_BYTES) return 0;
    std::memcpy(out, text, length);
    out[length] = 0;
    return 1;
}

int graph_function_text(uint8_t* out, uint16_t code, int n, CalcValue& value) {
    // Existence is tested before the type, so an unused number reports missing data and not a
    // wrong type.
    if (gfunc_item_size(n) == 0) return prog_set_error(value, CALC_ERR_NO_DATA);
    if (!type_matches(code, gfunc_type_read(n))) {
        return prog_set_error(value, CALC_ERR_INVALID_GRAPH_TYPE);
    }
    uint8_t text[GFUNC_TEXT_MAX] = {};
    const int copied = gfunc_expr_copy(n, text);
    if (copied != 0) return prog_set_error(value, static_cast<uint16_t>(copied));
    const uint8_t* start = text;
    size_t length = std::strlen(reinterpret_cast<const char*>(text));
    const int separator = separator_at(text);
    // With three bytes, a separator and two bytes, the length is 6 and the separator at 3: Xt gets
    // length 3, Yt starts at 4 with length 6 - 4 = 2. A parametric text without a separator counts
    // wholly as the Xt half.
    if (code == TOKEN_GRAPH_XT && separator >= 0) length = static_cast<size_t>(separator);
    if (code == TOKEN_GRAPH_YT) {
        if (separator < 0) return prog_set_error(value, CALC_ERR_NO_DATA);
        start = text + separator + 1;
        length -= static_cast<size_t>(separator) + 1;
    }
    // This also catches a parametric function of which just the other half is filled.
    if (length == 0) return prog_set_error(value, CALC_ERR_NO_DATA);
    if (copy_string(out, start, length) == 0) return prog_set_error(value, CALC_ERR_MEMORY);
    return 1;
}

// The graph-function type a GraphY or GraphX store writes: the inequality the function type
// setting asks for.
uint16_t store_type(uint16_t code) {
    const uint8_t setting = system_state.func_type;
    if (code == TOKEN_GRAPH_Y) {
        static constexpr uint16_t Y_TYPES[] = {GFUNC_TYPE_Y_GT, GFUNC_TYPE_Y_LT, GFUNC_TYPE_Y_GE,
                                               GFUNC_TYPE_Y_LE};
        // The table follows the order of the setting values: 6 picks entry 2, Y_GE. Settings
        // outside 4 to 7, including those for X inequalities, give the plain type.
        if (setting >= 4 && setting <= 7) return Y_TYPES[setting - 4];
        return GFUNC_TYPE_Y;
    }
    if (code == TOKEN_GRAPH_X) {
        static constexpr uint16_t X_TYPES[] = {GFUNC_TYPE_X_GT, GFUNC_TYPE_X_LT, GFUNC_TYPE_X_GE,
                                               GFUNC_TYPE_X_LE};
        // Same scheme with base 8: setting 9 picks entry 1, X_LT.
        if (setting >= 8 && setting <= 11) return X_TYPES[setting - 8];
        return GFUNC_TYPE_X;
    }
    return code == TOKEN_GRAPH_R ? GFUNC_TYPE_R : GFUNC_TYPE_PARAM;
}

// After a change of the functions, graphs that were drawn are drawn again from the functions.
void forget_drawn_graphs(uint8_t mode_before) {
    // The argument must be the mode from before the store. Mode 0 is left as it is.
    if (mode_before != 0) (void)graph_grpmode_write(GRPMODE_PLAIN);
}

}  // namespace

int prog_function_text(uint8_t* out, const uint8_t*& cursor, uint8_t* token, CalcValue& value) {
    const uint16_t code = tok_code(token);
    if (token[0] >= TOKEN_F1 && token[0] <= TOKEN_F6) {
        // The number is taken before tok_next replaces the token in the buffer.
        const int n = token[0] - TOKEN_F1 + 1;
        tok_next(cursor, token);
        const uint8_t* text = item_fmem_text(n);
        if (text == nullptr || item_fmem_length(n) == 0) {
            return prog_set_error(value, CALC_ERR_NO_DATA);
        }
        if (copy_string(out, text, item_fmem_length(n)) == 0) {
            return prog_set_error(value, CALC_ERR_MEMORY);
        }
        return 1;
    }
    int term = 0;
    const int formula = recursion_term(code, term);
    if (formula != 0) {
        tok_next(cursor, token);
        // The name must be the form the current recursion type uses: with type 1 or 2 only the +1
        // form can be read, and the plain term is a setting error even if the formula exists.
        if (term != setting_term()) return prog_set_error(value, CALC_ERR_INVALID_SETTING);
        uint8_t text[GFUNC_TEXT_MAX] = {};
        // Asking for the length first gives a missing formula the no-data error instead of
        // whatever code the copy would return.
        if (recur_formula_length(formula) == 0) return prog_set_error(value, CALC_ERR_NO_DATA);
        const int copied = recur_formula_copy(formula, text);
        if (copied != 0) return prog_set_error(value, static_cast<uint16_t>(copied));
        const size_t length = std::strlen(reinterpret_cast<char*>(text));
        if (length == 0) return prog_set_error(value, CALC_ERR_NO_DATA);
        if (copy_string(out, text, length) == 0) return prog_set_error(value, CALC_ERR_MEMORY);
        return 1;
    }
    // The five graph tokens are consecutive, so a range test is enough, and type_matches relies on
    // it. On this error the token is not stepped.
    if (code < TOKEN_GRAPH_Y || code > TOKEN_GRAPH_X) return prog_set_error(value, CALC_ERR_SYNTAX);
    tok_next(cursor, token);
    int n = 0;
    if (prog_eval_argument(token, cursor, value, n) == 0) return 0;
    return graph_function_text(out, code, n, value);
}

// The function's type word has to be written by the caller beforehand; type here just picks the
// select bits. n counts from 1, as the colour defaults are indexed with n - 1.
int prog_gfunc_store_expr(const uint8_t* text, uint16_t type, int n) {
    if (text[0] == 0) {
        (void)graph_func_colour_write(n, graph_gcolor_defaults[n - 1]);
        graph_work_reset();
        graph_table_delete();
        (void)gfunc_delete(n);
        return 0;
    }
    // The text goes first, so a failed write leaves the select bits alone.
    const int written = gfunc_expr_write(text, n);
    if (written != 0) return written;
    // In each case set and clear together cover the same bits, 0xBC: 0x84 with 0x38, 0xB4 with
    // 0x08, or 0xBC alone. So no bit of that group survives from the type the function had before.
    // A new type must keep this sum.
    uint8_t set = 0x84;
    uint8_t clear = 0x38;
    if (type == GFUNC_TYPE_Y) {
        set = 0xBC;
        clear = 0;
    } else if (type == GFUNC_TYPE_PARAM || type == GFUNC_TYPE_R) {
        set = 0xB4;
        clear = 0x08;
    }
    if (gfunc_flag_set(n, 1, set) != 0) return CALC_ERR_MEMORY;
    if (clear != 0 && gfunc_flag_set(n, 0, clear) != 0) return CALC_ERR_MEMORY;
    return 0;
}

int prog_gfunc_store_text(const uint8_t* text, int n, int first_half) {
    uint8_t current[GFUNC_TEXT_MAX] = {};
    const bool parametric = gfunc_type_read(n) == GFUNC_TYPE_PARAM;
    // A function of another type has no half worth keeping, so current stays empty and its old
    // text is replaced. A failed copy is treated the same way.
    if (parametric && gfunc_expr_copy(n, current) != 0) current[0] = 0;
    const int separator = separator_at(current);
    const size_t current_length = std::strlen(reinterpret_cast<char*>(current));
    // The half that stays.
    const uint8_t* kept = current;
    size_t kept_length = 0;
    if (first_half != 0) {
        if (separator >= 0) {
            kept = current + separator + 1;
            kept_length = current_length - static_cast<size_t>(separator) - 1;
        }
    } else {
        // Without a separator the whole old text is the Xt half, the same reading as in
        // graph_function_text. It is therefore kept when Yt is stored and dropped when Xt is.
        kept_length = separator >= 0 ? static_cast<size_t>(separator) : current_length;
    }
    const size_t length = std::strlen(reinterpret_cast<const char*>(text));
    // The 1 is the separator: 200 and 52 bytes make 253 and fit, 200 and 53 do not. The test
    // precedes every write, so a refused text leaves the function unchanged.
    if (length + kept_length + 1 > PARAMETRIC_TEXT_MAX) return CALC_ERR_MEMORY;
    uint8_t result[GFUNC_TEXT_MAX] = {};
    const uint8_t* first = first_half != 0 ? text : kept;
    const size_t first_length = first_half != 0 ? length : kept_length;
    const uint8_t* second = first_half != 0 ? kept : text;
    const size_t second_length = first_half != 0 ? kept_length : length;
    // With both halves empty, result is still an empty string, which makes prog_gfunc_store_expr
    // delete the function. If just one half is empty, the separator is still stored, so the other
    // half keeps its side.
    if (first_length + second_length == 0)
        return prog_gfunc_store_expr(result, GFUNC_TYPE_PARAM, n);
    std::memcpy(result, first, first_length);
    result[first_length] = GFUNC_PARAM_SEPARATOR;
    std::memcpy(result + first_length + 1, second, second_length);
    if (gfunc_type_write(n, GFUNC_TYPE_PARAM) != 0) return CALC_ERR_MEMORY;
    return prog_gfunc_store_expr(result, GFUNC_TYPE_PARAM, n) != 0 ? CALC_ERR_MEMORY : 0;
}

int prog_recur_store_text(int formula, const uint8_t* text) {
    // An empty text resets the colour, the graph work and the table before the formula goes, and
    // reports success whatever those calls return. formula must be 1 to 3, since it indexes the
    // defaults with formula - 1.
    if (text[0] == 0) {
        (void)graph_colour_record_write(GRAPH_GRECUR_SIZE, formula, MCS_KIND_GRAPH_FUNC, "GRECUR",
                                        graph_grecur_defaults, graph_grecur_defaults[formula - 1]);
        graph_work_reset();
        recur_table_delete();
        (void)recur_formula_delete(formula);
        return 0;
    }
    if (recur_formula_write(formula, text) != 0) return CALC_ERR_MEMORY;
    return recur_formula_flag_set(formula, 1) != 0 ? CALC_ERR_MEMORY : 0;
}

int prog_store_formula_text(const uint8_t* text, const uint8_t*& cursor, uint8_t* token,
                            CalcValue& value) {
    const uint8_t mode_before = graph_grpmode_read();
    const uint16_t code = tok_code(token);
    int term = 0;
    const int formula = recursion_term(code, term);
    // The term plays no part in a store: all three forms of a name write the same formula,
    // whatever the recursion type setting is.
    if (formula != 0) {
        const int error = prog_recur_store_text(formula, text);
        forget_drawn_graphs(mode_before);
        tok_next(cursor, token);
        prog_sync_cursor(cursor);
        return error != 0 ? prog_set_error(value, static_cast<uint16_t>(error)) : 1;
    }
    tok_next(cursor, token);
    int n = 0;
    // The number is evaluated before anything is written, so a bad number leaves the functions
    // untouched.
    if (prog_eval_argument(token, cursor, value, n) == 0) return 0;
    int error = 0;
    if (code == TOKEN_GRAPH_XT || code == TOKEN_GRAPH_YT) {
        error = prog_gfunc_store_text(text, n, code == TOKEN_GRAPH_XT ? 1 : 0);
        forget_drawn_graphs(mode_before);
    } else {
        const uint16_t type = store_type(code);
        // The type is written before the text, as prog_gfunc_store_expr expects.
        error =
            gfunc_type_write(n, type) != 0 ? CALC_ERR_MEMORY : prog_gfunc_store_expr(text, type, n);
        if (error == 0) forget_drawn_graphs(mode_before);
        if (error != 0) error = CALC_ERR_MEMORY;
    }
    prog_sync_cursor(cursor);
    return error != 0 ? prog_set_error(value, static_cast<uint16_t>(error)) : 1;
}
