// Condition texts and their evaluation (see sheet_cond_eval.h).
#include "eval/sheet/sheet_cond_eval.h"

#include <algorithm>
#include <cstring>

#include "base/calc_string.h"
#include "base/stack_room.h"
#include "eval/eval_hooks.h"
#include "eval/sheet/sheet_eval.h"
#include "number/number_dispatch.h"
#include "storage/sheet/sheet_store.h"
#include "value/value.h"

namespace {

constexpr int COMMAND_MODE_NUMBER = 2;
constexpr uint8_t QUOTE = '"';
constexpr uint8_t NEWLINE = 0x0D;
constexpr uint8_t DISPLAY_STOP = 0x0C;
constexpr uint8_t COLON = ':';
// One byte less than the buffers, so a text cut to this length still has room for its terminating
// zero.
constexpr uint32_t TEXT_MAX = SHEET_COND_TEXT_BUFFER - 1;
// Answer of sheet_cond_value_check when the text is to stay as typed instead of being replaced by
// its value.
constexpr int RESULT_KEEP_TEXT = 3;

// The lead byte goes into the high half, so the bytes E6 FC read as 0xE6FC and compare directly
// with the token constants; a single-byte character keeps its own value.
uint16_t code_at(const uint8_t* p) {
    return str_is_lead_byte(p[0]) != 0 ? static_cast<uint16_t>(p[0] << 8 | p[1]) : p[0];
}

// Never steps past the terminator: at the zero it stays put, and a lead byte with nothing behind
// it counts as one byte.
const uint8_t* next_char(const uint8_t* p) {
    if (*p == 0) return p;
    return str_is_lead_byte(*p) != 0 && p[1] != 0 ? p + 2 : p + 1;
}

bool is_operator_char(uint8_t b) {
    return b == SHEET_CHAR_LE || b == SHEET_CHAR_NE || b == SHEET_CHAR_GE || b == '<' || b == '=' ||
           b == '>';
}

// A reference ([$]letter[$]row of 1..999) at p ending where no digit or ':' follows: true with
// the cell, p behind it.
bool read_ref(const uint8_t*& p, SheetCell& cell) {
    // Works on a copy of the position, so p and cell change only on success and a caller can try
    // another reading from the same place after a failure.
    const uint8_t* at = p;
    if (*at == '$') ++at;
    if (*at < 'A' || *at > 'Z') return false;
    // Column A is 1 and Z is 26.
    const int column = *at++ - 64;
    if (*at == '$') ++at;
    // The first digit must not be 0, which rules out row 0 and leading zeros.
    if (*at < '1' || *at > '9') return false;
    int row = 0;
    int digits = 0;
    while (*at >= '0' && *at <= '9') {
        row = row * 10 + (*at++ - '0');
        // A fourth digit fails the whole reference: A999 is read as row 999, A1000 is not read as
        // row 100 with a digit left over.
        if (++digits > 3) return false;
    }
    // A1:B2 is a range, not a single cell, and is left to the evaluator.
    if (*at == ':') return false;
    cell = SheetCell{static_cast<int16_t>(column), static_cast<int16_t>(row)};
    p = at;
    return true;
}

// A reference that ends the text.
bool last_ref(const uint8_t* p, SheetCell& cell) {
    // p is passed by value here, so the caller's position stays where it was.
    return read_ref(p, cell) && *p == 0;
}

struct CellFacts {
    bool text;   // a string text
    bool value;  // a stored value
    bool error;  // a stored error value
    const uint8_t* string;
};

// Looks the cell up in the sheet that sheet_eval_name names. The string and the value are fetched
// independently, and string is null when text is false.
CellFacts facts_of(SheetCell cell) {
    CellFacts f{};
    const char* name = sheet_eval_name();
    f.string = sheet_cell_string_fetch(cell.column, name, cell.row);
    f.text = f.string != nullptr;
    BcdNumber v{};
    f.value = sheet_cell_value_get(name, cell.row, v, cell.column) != 0;
    // v is examined only if a value was stored, and an error form whose second byte is 0 does not
    // count as an error.
    f.error = f.value && number_is_error(v) && v.bytes[1] != 0;
    return f;
}

// The literal from its opening quote at p: the position of its closing quote, or null.
const uint8_t* literal_end(const uint8_t* p) {
    // Stepping by whole characters keeps the second byte of a two-byte character from being taken
    // for the closing quote.
    for (const uint8_t* q = p + 1; *q != 0; q = next_char(q)) {
        if (*q == QUOTE) return q;
    }
    return nullptr;
}

// The text cell's string equals the literal [open, close) byte for byte.
bool literal_matches(const uint8_t* open, const uint8_t* close, SheetCell cell) {
    const CellFacts f = facts_of(cell);
    if (!f.text) return false;
    const size_t n = static_cast<size_t>(close - open);
    return std::strlen(reinterpret_cast<const char*>(f.string)) == n &&
           std::memcmp(f.string, open, n) == 0;
}

// Callers work out whether equality holds, and this turns the answer round for the not-equal sign:
// a failed match is false for = and true for ≠.
int verdict(bool equal_op, bool holds_for_equal) {
    return (equal_op ? holds_for_equal : !holds_for_equal) ? SHEET_SPECIAL_TRUE
                                                           : SHEET_SPECIAL_FALSE;
}

bool equality(uint8_t b) {
    return b == '=' || b == SHEET_CHAR_NE;
}

// A text cell or a cell without a value is not an error, so = gives false and ≠ gives true.
int error_rule(bool equal_op, SheetCell cell) {
    const CellFacts f = facts_of(cell);
    if (f.text || !f.value) return verdict(equal_op, false);
    return verdict(equal_op, f.error);
}

// Blank means neither a stored value nor a string; a cell that holds 0 is not blank.
int blank_rule(bool equal_op, SheetCell cell) {
    const CellFacts f = facts_of(cell);
    return verdict(equal_op, !f.value && !f.text);
}

// Rule 4: a reference first, then an operator.
int cell_first(const uint8_t* p, SheetCell cell) {
    const uint8_t op = *p;
    const CellFacts first = facts_of(cell);
    const bool text_or_error = first.text || first.error;
    if (equality(op)) {
        const bool eq = op == '=';
        const uint8_t* rest = p + 1;
        // A second operator character, as in A1==5, makes the condition false whichever operator
        // came first.
        if (is_operator_char(*rest)) return SHEET_SPECIAL_FALSE;
        if (*rest == QUOTE) {
            const uint8_t* close = literal_end(rest);
            // The literal must end the text; an unclosed one or A1="X"+1 is false for = and ≠
            // alike.
            if (close == nullptr || close[1] != 0) return SHEET_SPECIAL_FALSE;
            return verdict(eq, literal_matches(rest, close, cell));
        }
        if (str_is_lead_byte(*rest) != 0) {
            const uint16_t code = code_at(rest);
            // The token counts only as the last character; with more text behind it the evaluator
            // takes over.
            const bool last = rest[1] != 0 && rest[2] == 0;
            if (last && code == SHEET_TOKEN_ERROR) return error_rule(eq, cell);
            if (last && code == SHEET_TOKEN_BLANK) return blank_rule(eq, cell);
            return SHEET_SPECIAL_NONE;
        }
        SheetCell other{};
        // Cell against cell goes to the evaluator even when the first cell holds text or an error,
        // so this test must come before the next one.
        if (last_ref(rest, other)) return SHEET_SPECIAL_NONE;
        // A text or error cell equals no other operand: with text in A1, A1=5 is false and A1≠5 is
        // true.
        if (text_or_error) return verdict(eq, false);
        return SHEET_SPECIAL_NONE;
    }
    if (op == SHEET_CHAR_LE || op == SHEET_CHAR_GE || op == '<' || op == '>') {
        // Text and errors have no order, so all four ordering comparisons are false for them.
        return text_or_error ? SHEET_SPECIAL_FALSE : SHEET_SPECIAL_NONE;
    }
    return SHEET_SPECIAL_NONE;
}

// An error value is never zero. Callers rely on this to tell a plain false result (zero in out)
// from a failed one.
bool is_zero(const BcdNumber& n) {
    return !number_is_error(n) && number_sign_stored(n) == CMP_EQUAL;
}

// Checked before evaluation starts, because formulas can nest deeply. When room is short it puts
// the memory error in out, raises the deferred flag and records the cell; both callers then return
// 1 at once.
bool stack_short(SheetCell cell, BcdNumber& out) {
    if (stack_room() >= SHEET_STACK_GUARD) return false;
    out = sheet_error_value(CALC_ERR_MEMORY);
    sheet_eval_flags |= SHEET_EVAL_DEFERRED;
    sheet_deferred_cell = cell;
    return true;
}

// The command evaluator on a copy of the text: 1 with the value, 0 with the error value.
int run(const uint8_t* text, CalcValue& result) {
    uint8_t copy[SHEET_COND_TEXT_BUFFER] = {};
    // The copy starts zero-filled and takes at most TEXT_MAX bytes, so it is terminated even when
    // the source is longer.
    std::memcpy(copy, text, strnlen(reinterpret_cast<const char*>(text), TEXT_MAX));
    const uint8_t* cursor = copy;
    return eval_run_command(result, &cursor, COMMAND_MODE_NUMBER);
}

// Evaluates a text (value comparisons: expression false; Expression conditions: true).
int evaluate(const uint8_t* text, BcdNumber& out, SheetCell cell, int mode, bool expression) {
    if (stack_short(cell, out)) return 1;
    const int special = sheet_cond_special_eval(out, text, mode);
    if (special == SHEET_SPECIAL_TRUE) {
        out = sheet_true_value();
        return 1;
    }
    if (special == SHEET_SPECIAL_FALSE) {
        out = BcdNumber{};
        return 0;
    }
    // The special-form check skips leading = signs only for itself, so they must be removed here
    // before the text is run.
    if (expression) {
        while (*text == '=') ++text;
    }
    CalcValue result{};
    if (run(text, result) != 0) {
        const BcdNumber value = value_real_part(result);
        // A complex result of an expression counts as false even when its real part is not zero;
        // out then still holds that real part.
        if (is_zero(value) || (expression && value_is_complex(result) != 0)) {
            out = value;
            return 0;
        }
        // Every other nonzero result becomes 1, so an expression that yields 7 leaves 1 in out.
        out = sheet_true_value();
        return 1;
    }
    out = value_real_part(result);
    const uint8_t code = value_error_code(result);
    // The deferred flag is tested before the error code, so a postponed evaluation is not reported
    // as false or not ready.
    if ((sheet_eval_flags & SHEET_EVAL_DEFERRED) != 0) return 1;
    if (code == SHEET_ERR_NOT_READY) return 2;
    if (code == CALC_ERR_BREAK) return 1;
    return is_zero(out) ? 1 : 0;
}

// Copies text into out (263 bytes) from p, at most n bytes, as far as it fits.
void append(uint8_t* out, size_t& at, const uint8_t* p, size_t n) {
    // Since n is clamped on each call, at never exceeds TEXT_MAX and the subtraction cannot wrap.
    n = std::min(n, static_cast<size_t>(TEXT_MAX) - at);
    std::memcpy(out + at, p, n);
    at += n;
    out[at] = 0;
}

void append(uint8_t* out, size_t& at, const uint8_t* p) {
    append(out, at, p, strnlen(reinterpret_cast<const char*>(p), TEXT_MAX));
}

void append(uint8_t* out, size_t& at, uint8_t b) {
    append(out, at, &b, 1);
}

bool empty(const uint8_t* t) {
    return t == nullptr || t[0] == 0;
}

// Builds the text of kind into a buffer and evaluates it.
int evaluate_built(const uint8_t* cell_text, int kind, const uint8_t* v1, const uint8_t* v2,
                   BcdNumber& out, SheetCell cell) {
    uint8_t text[SHEET_COND_TEXT_BUFFER] = {};
    sheet_cond_text_build(text, cell_text, kind, v1, v2);
    return sheet_cell_formula_eval(text, out, cell);
}

// The end of one part of a typed value: the next And, else the next Or, else the end (the walk
// also stops at a new line, 0x0C or ':').
const uint8_t* part_end(const uint8_t* p, uint16_t& joiner) {
    const uint8_t* first_or = nullptr;
    for (const uint8_t* q = p; *q != 0 && *q != NEWLINE && *q != DISPLAY_STOP && *q != COLON;
         q = next_char(q)) {
        const uint16_t code = code_at(q);
        if (code == SHEET_TOKEN_AND) {
            joiner = code;
            return q;
        }
        if (code == SHEET_TOKEN_OR && first_or == nullptr) first_or = q;
    }
    if (first_or != nullptr) {
        joiner = SHEET_TOKEN_OR;
        return first_or;
    }
    joiner = 0;
    const uint8_t* q = p;
    while (*q != 0 && *q != NEWLINE && *q != DISPLAY_STOP && *q != COLON) q = next_char(q);
    return q;
}

bool has_question(const uint8_t* p) {
    for (; *p != 0; p = next_char(p)) {
        if (*p == '?') return true;
    }
    return false;
}

}  // namespace

// The stored form of the number 1, the value that stands for true in out.
BcdNumber sheet_true_value() {
    BcdNumber one{};
    one.bytes[0] = 0x10;
    one.bytes[1] = 0x01;
    return one;
}

void sheet_cond_text_build(uint8_t* destination, const uint8_t* cell, int kind, const uint8_t* v1,
                           const uint8_t* v2) {
    // Indexed by kind; the first three entries are placeholders, as kinds 1 and 2 write their
    // operators themselves.
    static constexpr uint8_t OPERATORS[9] = {
        0, 0, 0, '=', SHEET_CHAR_NE, '>', '<', SHEET_CHAR_GE, SHEET_CHAR_LE};
    // An unknown kind leaves destination untouched, so the caller has to supply a terminated
    // buffer.
    if (kind < 1 || kind > 8) return;
    size_t at = 0;
    destination[0] = 0;
    switch (kind) {
        case 1:
            // With 2, A1 and 9 this gives 2≤A1≤9. Kinds 1 and 2 read v2, so it must not be null
            // for them.
            append(destination, at, v1);
            append(destination, at, SHEET_CHAR_LE);
            append(destination, at, cell);
            append(destination, at, SHEET_CHAR_LE);
            append(destination, at, v2);
            break;
        case 2:
            // With 2, A1 and 9 this gives A1<2,A1>9, the cell text written twice.
            append(destination, at, cell);
            append(destination, at, '<');
            append(destination, at, v1);
            append(destination, at, ',');
            append(destination, at, cell);
            append(destination, at, '>');
            append(destination, at, v2);
            break;
        default:
            append(destination, at, cell);
            append(destination, at, OPERATORS[kind]);
            append(destination, at, v1);
    }
}

void sheet_cond_cell_part(const uint8_t* text, uint8_t* destination, int kind) {
    // Unlike the table of the builder, this one has entries for kinds 1 and 2: the operator that
    // ends the cell part in their texts.
    static constexpr uint8_t OPERATORS[9] = {
        0, SHEET_CHAR_LE, '<', '=', SHEET_CHAR_NE, '>', '<', SHEET_CHAR_GE, SHEET_CHAR_LE};
    if (kind < 1 || kind > 8) return;
    const uint8_t op = OPERATORS[kind];
    const uint8_t* p = text;
    // Only kind 1 has a value before the cell, so V1 and the first ≤ are skipped: 2≤A1≤9 yields
    // A1.
    if (kind == 1) {
        while (*p != 0 && *p != op) p = next_char(p);
        if (*p == op) ++p;
    }
    // Copying stops at the operator, so A1<2,A1>9 yields the first A1; without an operator the
    // rest of the text is taken, up to TEXT_MAX bytes.
    const uint8_t* start = p;
    while (*p != 0 && *p != op) p = next_char(p);
    const size_t n = std::min(static_cast<size_t>(p - start), static_cast<size_t>(TEXT_MAX));
    std::memcpy(destination, start, n);
    destination[n] = 0;
}

int sheet_cond_special_eval(BcdNumber& out, const uint8_t* cursor, int mode) {
    (void)out;
    const uint8_t* p = cursor;
    while (*p == '=') ++p;
    if (*p == QUOTE) {
        const uint8_t* close = literal_end(p);
        if (close == nullptr) return SHEET_SPECIAL_NONE;
        const uint8_t* after = close + 1;
        // A literal alone is false in mode 1 and true in any other mode.
        if (*after == 0) return mode == 1 ? SHEET_SPECIAL_FALSE : SHEET_SPECIAL_TRUE;
        if (!equality(*after)) return SHEET_SPECIAL_NONE;
        SheetCell cell{};
        // The other side must be one cell reference that ends the text; "ABC"=5 is false, and so
        // is "ABC"≠5.
        if (!last_ref(after + 1, cell)) return SHEET_SPECIAL_FALSE;
        return verdict(*after == '=', literal_matches(p, close, cell));
    }
    if (str_is_lead_byte(*p) != 0 && p[1] != 0) {
        const uint16_t code = code_at(p);
        if (code == SHEET_TOKEN_ERROR || code == SHEET_TOKEN_BLANK) {
            const uint8_t* after = p + 2;
            SheetCell cell{};
            // With the token in front, anything but = or ≠ and a final cell reference is false,
            // whereas cell_first hands some malformed texts to the evaluator.
            if (!equality(*after) || !last_ref(after + 1, cell)) return SHEET_SPECIAL_FALSE;
            return code == SHEET_TOKEN_ERROR ? error_rule(*after == '=', cell)
                                             : blank_rule(*after == '=', cell);
        }
        return SHEET_SPECIAL_NONE;
    }
    SheetCell cell{};
    if (read_ref(p, cell)) return cell_first(p, cell);
    return SHEET_SPECIAL_NONE;
}

int sheet_cell_formula_eval(const uint8_t* text, BcdNumber& out, SheetCell cell) {
    return evaluate(text, out, cell, 2, false);
}

int sheet_cond_expr_eval(const uint8_t* text, BcdNumber& out, SheetCell cell, int mode) {
    return evaluate(text, out, cell, mode, true);
}

int sheet_cond_text_eval(const uint8_t* v1, const uint8_t* v2, BcdNumber& out, int kind,
                         const uint8_t* cell_text, SheetCell cell) {
    switch (kind) {
        case 1: {
            // Preset to true so that an empty V1 counts as a met lower bound and the zero test
            // below lets V2 be checked.
            out = sheet_true_value();
            if (!empty(v1)) {
                // V1 ≤ C, as the kind's table writes it.
                uint8_t text[SHEET_COND_TEXT_BUFFER] = {};
                // V1 is put first on purpose: as A1≥2 the text would go through cell_first, while
                // 2≤A1 reaches the evaluator.
                size_t at = 0;
                append(text, at, v1);
                append(text, at, SHEET_CHAR_LE);
                append(text, at, cell_text);
                const int first = sheet_cell_formula_eval(text, out, cell);
                // A lower bound that fails or is not ready settles the range, and V2 is not
                // evaluated.
                if (first != 1) return first;
            }
            if (empty(v2) || is_zero(out)) return 1;
            // Kind 8 builds C ≤ V2. For 2 and 9 with 12 in the cell, the first half holds and this
            // one answers 0.
            return evaluate_built(cell_text, 8, v2, nullptr, out, cell);
        }
        case 2: {
            if (empty(v1)) return 1;
            const int first = evaluate_built(cell_text, 6, v1, nullptr, out, cell);
            if (first == 1) return first;
            // Only a plain false, which leaves zero in out, goes on to V2; an error leaves a
            // nonzero out and is returned as it is. With 12 in the cell, A1<2 is false and A1>9
            // then answers 1.
            if (empty(v2) || !is_zero(out)) return first;
            return evaluate_built(cell_text, 5, v2, nullptr, out, cell);
        }
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
            return evaluate_built(cell_text, kind, v1, v2, out, cell);
        default:
            return 1;
    }
}

// Walks a typed value part by part between And and Or, and each part gets both the special-form
// check and a real evaluation. out keeps the value of the last part evaluated: 5 And 7 leaves 7
// and answers 1. A text with no parts answers 1 and leaves out alone.
int sheet_cond_value_check(const uint8_t* text, BcdNumber& out, SheetCell cell, int mode) {
    if (stack_short(cell, out)) return 1;
    int result = 1;
    const uint8_t* p = text;
    while (*p != 0 && *p != NEWLINE && *p != DISPLAY_STOP && *p != COLON) {
        uint16_t joiner = 0;
        const uint8_t* end = part_end(p, joiner);
        uint8_t part[SHEET_COND_TEXT_BUFFER] = {};
        size_t at = 0;
        append(part, at, p, static_cast<size_t>(end - p));
        BcdNumber ignored{};
        const int special = sheet_cond_special_eval(ignored, part, mode);
        CalcValue value{};
        if (run(part, value) != 0) {
            if (!is_zero(value_real_part(value))) {
                out = value_real_part(value);
            } else if (special == SHEET_SPECIAL_TRUE) {
                // A special form that holds may still evaluate to zero; the text is kept and out
                // is not overwritten.
                result = RESULT_KEEP_TEXT;
            } else {
                out = value_real_part(value);
                return 1;
            }
        } else {
            const uint8_t code = value_error_code(value);
            out = value_real_part(value);
            // The evaluator stopped at a string cell, which is accepted here: out becomes true and
            // the text is kept.
            if (code == SHEET_ERR_STRING_CELL) {
                out = sheet_true_value();
                result = RESULT_KEEP_TEXT;
            } else if ((sheet_eval_flags & SHEET_EVAL_DEFERRED) != 0 || code == CALC_ERR_BREAK ||
                       code == CALC_ERR_MATH) {
                return 1;
            } else if (code == CALC_ERR_SYNTAX) {
                if (special == SHEET_SPECIAL_TRUE) {
                    result = RESULT_KEEP_TEXT;
                } else if (special == SHEET_SPECIAL_NONE) {
                    // The rest of the text from this part on.
                    return has_question(p) ? 0 : 1;
                } else {
                    // The special form was recognised but does not hold, so the syntax error
                    // stands and the walk ends.
                    return 0;
                }
            } else if (code == SHEET_ERR_NOT_READY) {
                if (special == SHEET_SPECIAL_NONE) {
                    // Neither a value nor a special form: the stop is turned into a syntax error,
                    // both noted and placed in out.
                    sheet_calc_error_note(CALC_ERR_SYNTAX);
                    out = sheet_error_value(CALC_ERR_SYNTAX);
                    return 0;
                }
                // The evaluator stops here at a string cell inside a comparison (A1="ABC"); a
                // special form that holds is kept as typed, as its mirror ("ABC"=A1, stopped
                // with 2) is, rather than handing the dialog the stop's value.
                result = special == SHEET_SPECIAL_TRUE ? RESULT_KEEP_TEXT : 0;
            } else if (is_zero(out)) {
                return 1;
            } else if (special == SHEET_SPECIAL_TRUE) {
                result = RESULT_KEEP_TEXT;
            } else if (special == SHEET_SPECIAL_NONE) {
                // Looks for ? in the whole text, not just from this part on as the syntax case
                // does.
                return has_question(text) ? 0 : 1;
            } else {
                return 0;
            }
        }
        // Stepping over the joiner guarantees progress even when a part is empty; without a
        // joiner, p stands at a stop character and the loop ends.
        p = end;
        if (joiner != 0) p = next_char(p);
    }
    // A keep-text answer from an earlier part survives later parts that simply evaluate to a
    // nonzero value.
    return result;
}
