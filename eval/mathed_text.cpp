// Natural text, layout classes, template walking and operand scans (see mathed_text.h).
#include "eval/mathed_text.h"

#include <cstring>

#include "base/calc_string.h"
#include "base/system_state.h"
#include "eval/eval_hooks.h"
#include "eval/prog_statement_kind.h"
#include "eval/token_arg_counts.h"

// Reads natural text: a zero-terminated run of one- and two-byte tokens in which a template is a
// head followed by codes that open, separate and close its slots. Tables and fallback tests give
// each token a raw class, and mathed_token_class then looks at the byte after a head to tell a
// template from an ordinary linear token. Depth-counting walks use these classes to find slots,
// brackets and heads, and the operand scans and cursor stops build on those walks. Walks to the
// left need the start of the text as well as the position. In Base-N mode there are no templates.
// mathed_state_reset wipes what mathed_state_use has set, so the reset goes first.
MathEditState mathed_state = {};

namespace {

// One row of the template table. The kind selects the slot structure: it indexes
// FIRST_SLOT_PREFIX, decides how many codes stand between slots, and gives the class a head falls
// back to when its verify byte is missing.
struct TemplateInfo {
    uint16_t head;
    uint8_t verify;  // the byte that must follow the head
    uint8_t kind;
    uint8_t cells;  // head width in character cells
};

// By template index.
constexpr TemplateInfo TEMPLATES[15] = {
    {MATHED_HEAD_SQRT, MATHED_BODY_OPEN, 0, 1},     {MATHED_HEAD_INTEGRAL, MATHED_SLOT_OPEN, 3, 2},
    {MATHED_HEAD_ABS, MATHED_BODY_OPEN, 0, 2},      {MATHED_HEAD_EXP, MATHED_BODY_OPEN, 0, 2},
    {MATHED_HEAD_POWER, MATHED_SLOT_OPEN, 5, 1},    {MATHED_HEAD_TEN_POWER, MATHED_BODY_OPEN, 0, 2},
    {MATHED_HEAD_XROOT, MATHED_BODY_OPEN, 2, 1},    {MATHED_HEAD_FRACTION, MATHED_BODY_OPEN, 2, 1},
    {MATHED_HEAD_DERIV, MATHED_SLOT_OPEN, 1, 4},    {MATHED_HEAD_DERIV2, MATHED_SLOT_OPEN, 1, 5},
    {MATHED_HEAD_SUM, MATHED_SLOT_OPEN, 3, 2},      {MATHED_HEAD_LIST, MATHED_LIST_OPEN, 6, 1},
    {MATHED_HEAD_MATRIX, MATHED_MATRIX_OPEN, 7, 1}, {MATHED_HEAD_MIXED, MATHED_MIXED_MARK, 4, 1},
    {MATHED_HEAD_LOGAB, MATHED_SLOT_OPEN, 1, 4},
};

// Bytes of structure between a head and the contents of its first slot, by kind.
constexpr int FIRST_SLOT_PREFIX[8] = {2, 1, 2, 1, 3, 1, 1, 2};

bool basen_on() {
    return tok_basen_mode() != 0;
}

// The row number found here is the template index that callers compare with the TPL_ constants, so
// the order of the table and those constants must agree. The loop bound is the table size and has
// to grow with it.
int index_of_head(uint16_t code) {
    for (int i = 0; i < 15; ++i) {
        if (TEMPLATES[i].head == code) return i;
    }
    return MATHED_NO_TEMPLATE;
}

// The class of a one-byte token in the table; 0 sends it to the fallback tests.
int one_byte_class(uint8_t c) {
    switch (c) {
        case 0x00:
            return MC_END;
        case 0x0C:
        case 0x0D:
        case 0x0E:
        case 0x10:
        case 0x11:
        case 0x12:
        case 0x13:
        case ',':
        case ':':
        case ';':
        case '<':
        case '=':
        case '>':
        case 0xCB:
        case 0xCC:
            return MC_STATEMENT;
        case MATHED_SLOT_OPEN:
            return MC_SLOT_OPEN;
        case MATHED_SLOT_CLOSE:
            return MC_SLOT_CLOSE;
        case MATHED_MIXED_MARK:
            return MC_MIXED_MARK;
        case MATHED_SLOT_SEP:
            return MC_SEPARATOR;
        case MATHED_BODY_OPEN:
            return MC_BODY_OPEN;
        case MATHED_BODY_CLOSE:
            return MC_BODY_CLOSE;
        case '(':
            return MC_PAREN_OPEN;
        case ')':
            return MC_PAREN_CLOSE;
        case '{':
            return MC_BRACE_OPEN;
        case '}':
            return MC_BRACE_CLOSE;
        case '[':
            return MC_SQUARE_OPEN;
        case ']':
            return MC_SQUARE_CLOSE;
        case MATHED_LIST_OPEN:
            return MC_LIST_OPEN;
        case MATHED_LIST_CLOSE:
            return MC_LIST_CLOSE;
        case MATHED_MATRIX_OPEN:
            return MC_MATRIX_OPEN;
        case MATHED_MATRIX_CLOSE:
            return MC_MATRIX_CLOSE;
        case 0x80:
        case 0xA0:
        case 0xF5:
        case 0xFB:
        case 0xFC:
        case 0xFD:
        case 0xFE:
            return MC_FUNCTION;
        // These bytes only may start a template. The raw class stops at MC_HEAD, and
        // mathed_token_class settles the matter from the byte that follows; the three MATHED_KEY_
        // codes have no table row there and end up plain.
        case 0x86:
        case 0x8D:
        case 0x97:
        case 0xA5:
        case 0xA8:
        case 0xB5:
        case 0xB8:
        case 0xBB:
        case MATHED_KEY_SQUARE:
        case MATHED_KEY_CUBE_ROOT:
        case MATHED_KEY_RECIPROCAL:
            return MC_HEAD;
        case 0x2B:
        case 0x2D:
        case 0x87:
        case 0x88:
        case 0x89:
        case 0x98:
        case 0x99:
        case 0xA9:
        case 0xB9:
            return MC_OPERATOR;
        default:
            return MC_PLAIN;
    }
}

// The class of a 0x7F token (trail byte up to 0xEF) in the table.
int page_7f_class(uint8_t trail) {
    switch (trail) {
        case 0x26:
        case 0x27:
        case 0x29:
        case 0x5C:
        case 0x5D:
        case 0x5F:
        case 0x85:
            return MC_HEAD;
        case 0x20:
        case 0x28:
        case 0x47:
        case 0x86:
            return MC_FUNCTION;
        case 0x54:
            return MC_OPERATOR;
        case 0x9C:
        case 0xB8:
            return MC_STATEMENT;
        default:
            // Reached only for trail bytes without a case of their own, so a case above wins over
            // these ranges: 0x28 and 0x47 are listed singly, while 0x2A to 0x2F come from here.
            if ((trail >= 0x2A && trail <= 0x2F) || (trail >= 0x49 && trail <= 0x4B) ||
                (trail >= 0xE9 && trail <= 0xEF)) {
                return MC_FUNCTION;
            }
            return MC_PLAIN;
    }
}

// The tests for tokens the tables leave at 0.
int fallback_class(const uint8_t* p) {
    int smallest = 0;
    int largest = 0;
    // The first test that matches decides, so a token that takes arguments is a function even if a
    // later test would accept it too. The two counts are filled in by the call but not needed
    // here.
    if (eval_token_arg_counts(p, smallest, largest) != 0) return MC_FUNCTION;
    if (tok_is_prefix_function(p) != 0) return MC_PREFIX;
    if (tok_is_binary_op(p) != 0) return MC_OPERATOR;
    if (tok_is_expr_end(p) != 0) return MC_STATEMENT;
    // A quote is given kind 0 without the lookup, which makes it plain. Kinds 0, 2 and 4 do not
    // end an expression here; every other kind counts as a statement boundary.
    const int kind = p[0] == TOK_QUOTE ? 0 : prog_statement_kind(p);
    if (kind != 0 && kind != 2 && kind != 4) return MC_STATEMENT;
    return MC_PLAIN;
}

// Body opens are left out on purpose of counting slots alone: a body encloses whole slots, so slot
// walks stay balanced without it. Walks that need the template's outer close test MC_BODY_OPEN and
// MC_BODY_CLOSE in addition.
bool is_opener_code(int c) {
    return c == MC_SLOT_OPEN || c == MC_LIST_OPEN || c == MC_MATRIX_OPEN;
}

bool is_closer_code(int c) {
    return c == MC_SLOT_CLOSE || c == MC_LIST_CLOSE || c == MC_MATRIX_CLOSE;
}

// All three signs are compared by their first byte alone, and the scans that skip signs advance by
// one byte each.
bool is_sign(const uint8_t* p) {
    return p[0] == TOK_NEGATE || p[0] == TOK_PLUS || p[0] == TOK_MINUS;
}

// A number character of the current mode.
bool is_number_char(const uint8_t* p) {
    // In Base-N mode the bytes 0x1A to 0x1F are number characters, while outside it 0x1A, 0x1B and
    // 0x1C are slot codes. The mode must therefore be asked before such a byte is read as either.
    if (basen_on()) return tok_is_digit(p) != 0 || (p[0] >= 0x1A && p[0] <= 0x1F);
    return tok_is_number_char(p) != 0;
}

// True when the token at p ends an operand by itself (not by its class as a closing code).
bool token_ends_operand(const uint8_t* p) {
    const uint16_t c = mathed_token_code(p);
    if (is_number_char(p) || tok_is_postfix_or_close(p) != 0) return true;
    if (c == '$' || (c >= 0xF901 && c <= 0xF907) || c == 0xF912 || c == 0xF913 ||
        (c >= 0xF915 && c <= 0xF918) || c == 0xF91B || c == 0xF921 || c == 0xF922) {
        return true;
    }
    return tok_is_r_or_theta(p) != 0 || tok_is_alpha_var(p) != 0 || tok_is_ext_operand(p) != 0 ||
           tok_is_mat(p) != 0 || tok_is_vct(p) != 0 || tok_is_stat_sum(p) != 0 ||
           tok_is_stat_minmax(p) != 0 || tok_is_value_token(p) != 0;
}

// The closing class that matches an opening bracket class; 0 for other classes.
int matching_closer(int open_class) {
    switch (open_class) {
        case MC_PAREN_OPEN:
        // A function token carries its own opening bracket, so it is closed by an ordinary right
        // parenthesis just as a single parenthesis is.
        case MC_FUNCTION:
            return MC_PAREN_CLOSE;
        case MC_BRACE_OPEN:
            return MC_BRACE_CLOSE;
        case MC_SQUARE_OPEN:
            return MC_SQUARE_CLOSE;
        case MC_LIST_OPEN:
            return MC_LIST_CLOSE;
        case MC_MATRIX_OPEN:
            return MC_MATRIX_CLOSE;
        default:
            return 0;
    }
}

// Lists and matrices are missing here although matching_closer knows them: inside a text they are
// reached through their head and stepped over as templates, not searched as brackets.
bool is_bracket_opener(int c) {
    return c == MC_PAREN_OPEN || c == MC_FUNCTION || c == MC_BRACE_OPEN || c == MC_SQUARE_OPEN;
}

// Offset from the head of the first slot's contents.
int first_slot_offset(const uint8_t* head) {
    const int kind = mathed_template_kind(head);
    if (kind == MATHED_KIND_NONE) return 0;
    // For a one-byte head of kind 2 this gives 1 + 2 = 3: the head at 0, the body open at 1, the
    // slot open at 2 and the contents from 3.
    return mathed_token_bytes(head) + FIRST_SLOT_PREFIX[kind];
}

// Elements of a list or matrix row from q: the offset of element i from q, -1 when missing.
int element_in_run(const uint8_t* q, int i) {
    // With elements 1, 23 and 4 the offsets are 0, 2 and 5. Asking for a fourth element stops
    // after the 4, where no separator follows, and gives -1. Element 0 is found without reading
    // anything.
    int offset = 0;
    for (int e = 0; e < i; ++e) {
        offset += mathed_slot_length(q + offset);
        if (q[offset] != MATHED_SLOT_SEP) return -1;
        ++offset;
    }
    return offset;
}

}  // namespace

// Switches only the text, its colours and the colour flag; the font, the anchor and the rest of
// the shared state stay as they were.
void mathed_state_use(MathEditRecord& record) {
    mathed_state.text = record.text;
    mathed_state.colour = record.colour;
    mathed_state.colour_on = record.colour_on;
}

// ---- Tokens ------------------------------------------------------------------------------------

int mathed_token_bytes(const uint8_t* p) {
    return str_is_lead_byte(p[0]) != 0 ? 2 : 1;
}

// A two-byte token packs its lead byte high, so 0x7F followed by 0x26 becomes 0x7F26 and can be
// compared with the head codes directly.
uint16_t mathed_token_code(const uint8_t* p) {
    return str_is_lead_byte(p[0]) != 0 ? static_cast<uint16_t>(p[0] << 8 | p[1]) : p[0];
}

// Counts whole tokens, so a two-byte token that starts on the last allowed byte would carry the
// count one past MATHED_TEXT_MAX; the final clamp brings it back.
int mathed_text_length(const uint8_t* text) {
    int n = 0;
    while (n < MATHED_TEXT_MAX && text[n] != 0) n += mathed_token_bytes(text + n);
    return n > MATHED_TEXT_MAX ? MATHED_TEXT_MAX : n;
}

// Makes a text end cleanly within MATHED_TEXT_MAX bytes. The buffer must hold MATHED_TEXT_MAX + 1
// bytes, because the last one is always written.
void mathed_text_terminate(uint8_t* text) {
    int n = 0;
    while (n < MATHED_TEXT_MAX && text[n] != 0) {
        const int bytes = mathed_token_bytes(text + n);
        // A two-byte token that would cross the limit is removed whole. Cutting it in half would
        // leave a lone lead byte that takes the terminator as its second byte.
        if (n + bytes > MATHED_TEXT_MAX) {
            text[n] = 0;
            break;
        }
        n += bytes;
    }
    text[MATHED_TEXT_MAX] = 0;
}

// Tokens cannot be told apart from right to left, since a trail byte may look like a token of its
// own, so the walk starts at the beginning every time. One step back costs the whole distance from
// start; a loop of such steps grows with the square of the length. Answers null at the start of
// the text.
const uint8_t* mathed_token_before(const uint8_t* start, const uint8_t* p) {
    if (p <= start) return nullptr;
    const uint8_t* q = start;
    for (;;) {
        const uint8_t* next = q + mathed_token_bytes(q);
        if (next >= p) return q;
        q = next;
    }
}

// ---- Templates ---------------------------------------------------------------------------------

int mathed_template_index(const uint8_t* p) {
    if (basen_on()) return MATHED_NO_TEMPLATE;
    const int index = index_of_head(mathed_token_code(p));
    if (index == MATHED_NO_TEMPLATE) return MATHED_NO_TEMPLATE;
    // The same head code also occurs in linear notation. Only the matching structure byte right
    // behind it makes it a template, so deleting or inserting that byte changes what the head is.
    return p[mathed_token_bytes(p)] == TEMPLATES[index].verify ? index : MATHED_NO_TEMPLATE;
}

// Looks at the code alone, without the verify byte or the Base-N mode; use mathed_template_index
// when the question is whether a template really stands in the text.
int mathed_template_of_code(uint16_t code) {
    return index_of_head(code);
}

int mathed_template_kind(const uint8_t* p) {
    const int index = mathed_template_index(p);
    return index == MATHED_NO_TEMPLATE ? MATHED_KIND_NONE : TEMPLATES[index].kind;
}

int mathed_kind_of_index(int index) {
    return index >= 0 && index < 15 ? TEMPLATES[index].kind : MATHED_KIND_NONE;
}

int mathed_head_cells(int index) {
    return index >= 0 && index < 15 ? TEMPLATES[index].cells : 1;
}

// ---- Layout classes ----------------------------------------------------------------------------

namespace {

// The raw classes of the one-byte tokens depend only on the Base-N mode, whether relations end
// an expression and the statement kinds; they are kept until one of these changes.
struct OneByteClasses {
    // False until the first lookup, which forces the table to be set up whatever the current mode
    // and flags are.
    bool valid = false;
    uint8_t basen = 0;
    uint8_t expr_end_flags = 0;
    // A negative entry means not computed yet, so the class numbers must fit in 0 to 127.
    int8_t cls[256] = {};
};
OneByteClasses g_one_byte;

int compute_raw_class(const uint8_t* p);

int one_byte_raw_class(uint8_t b) {
    OneByteClasses& m = g_one_byte;
    const uint8_t basen = tok_basen_mode();
    const uint8_t flags = system_state.expression_flags;
    // A change of mode or expression flags drops all entries together; they are then computed
    // again one by one as they are asked for. Anything else that came to influence a one-byte
    // class would have to join this test.
    if (!m.valid || m.basen != basen || m.expr_end_flags != flags) {
        m.valid = true;
        m.basen = basen;
        m.expr_end_flags = flags;
        std::memset(m.cls, -1, sizeof m.cls);
    }
    if (m.cls[b] < 0) {
        // The token is copied in front of a zero so that the class cannot depend on what follows
        // it in the text. Without this, the entry kept for one place could be wrong for another.
        const uint8_t token[2] = {b, 0};
        m.cls[b] = static_cast<int8_t>(compute_raw_class(token));
    }
    return m.cls[b];
}

}  // namespace

// Does not look behind the token, so a head is MC_HEAD here whether or not a template follows.
// Two-byte tokens are classified afresh on each call.
int mathed_token_class_raw(const uint8_t* p) {
    if (str_is_lead_byte(p[0]) == 0) return one_byte_raw_class(p[0]);
    return compute_raw_class(p);
}

namespace {

int compute_raw_class(const uint8_t* p) {
    // Base-N has no structure codes, so the tables are bypassed and MC_HEAD cannot come out. Only
    // the end and the parentheses are fixed here; the rest goes through the fallback tests.
    if (basen_on()) {
        if (p[0] == 0) return MC_END;
        if (p[0] == '(') return MC_PAREN_OPEN;
        if (p[0] == ')') return MC_PAREN_CLOSE;
        return fallback_class(p);
    }
    int c = MC_PLAIN;
    if (str_is_lead_byte(p[0]) == 0) {
        c = one_byte_class(p[0]);
    } else if (p[0] == 0x7F && p[1] <= 0xEF) {
        c = page_7f_class(p[1]);
    }
    return c != MC_PLAIN ? c : fallback_class(p);
}

}  // namespace

// The class the walks rely on: MC_HEAD from here means that a template starts at p, so
// mathed_template_length may be applied to it.
int mathed_token_class(const uint8_t* p) {
    const int raw = mathed_token_class_raw(p);
    if (raw != MC_HEAD) return raw;
    const int index = index_of_head(mathed_token_code(p));
    if (index == MATHED_NO_TEMPLATE) return MC_PLAIN;  // square, cube root, reciprocal
    const TemplateInfo& t = TEMPLATES[index];
    if (p[mathed_token_bytes(p)] == t.verify) return MC_HEAD;
    // Without its structure byte the head is a linear token and is classed by how it is written in
    // a line: kind 0 stands before its operand, kinds 1 and 3 open a bracket, and kind 4 joins
    // operands.
    switch (t.kind) {
        case 0:
            return MC_PREFIX;
        case 1:
        case 3:
            return MC_FUNCTION;
        case 4:
            return MC_OPERATOR;
        default:
            return MC_PLAIN;
    }
}

// Splits the plain class further for mathed_operand_length, which has to know which tokens may
// follow an operand without starting a new one. Other classes pass through unchanged.
int mathed_token_class_ext(const uint8_t* p) {
    const int c = mathed_token_class(p);
    if (c != MC_PLAIN) return c;
    const uint16_t code = mathed_token_code(p);
    if ((code >= 0x7FF0 && code <= 0x7FF4) || code == 0x7F51 || code == 0xC1 || code == 0xF91B) {
        return MC_INDEXED;
    }
    if (tok_is_postfix_or_close(p) != 0) return MC_POSTFIX;
    // A head that starts a template has already left as MC_HEAD, so only the linear forms of these
    // three get here.
    if (code == MATHED_HEAD_POWER || code == MATHED_HEAD_XROOT || code == MATHED_HEAD_FRACTION) {
        return MC_LINEAR_OP;
    }
    return MC_PLAIN;
}

// ---- Walking templates -------------------------------------------------------------------------

const uint8_t* mathed_template_of_close(const uint8_t* start, const uint8_t* close) {
    int depth = 1;
    const uint8_t* q = close;
    while (const uint8_t* prev = mathed_token_before(start, q)) {
        const int c = mathed_token_class(prev);
        if (is_closer_code(c) || c == MC_BODY_CLOSE) {
            ++depth;
        } else if ((is_opener_code(c) || c == MC_BODY_OPEN) && --depth == 0) {
            const uint8_t* head = mathed_token_before(start, prev);
            // In a mixed fraction the mark stands between the head and the body open, so one more
            // step back is needed to reach the head.
            if (head != nullptr && head[0] == MATHED_MIXED_MARK) {
                head = mathed_token_before(start, head);
            }
            if (head == nullptr || mathed_template_kind(head) == MATHED_KIND_NONE) return nullptr;
            return head;
        }
        q = prev;
    }
    return nullptr;
}

// The result is the offset of the last closing code, not past it; callers add that token's bytes.
// For a one-byte fraction head with slots 1 and 2 the closes fall at 4, 7 and 8, the depth runs 1,
// 2, 1, 2, 1, 0, and the answer is 8. An unclosed template runs to the end of the text.
int mathed_template_length(const uint8_t* head) {
    int depth = 0;
    int offset = mathed_token_bytes(head);
    while (head[offset] != 0 && offset < MATHED_TEXT_MAX) {
        const int c = mathed_token_class(head + offset);
        if (is_opener_code(c) || c == MC_BODY_OPEN) {
            ++depth;
        } else if (is_closer_code(c) || c == MC_BODY_CLOSE) {
            if (--depth <= 0) return offset;
        }
        offset += mathed_token_bytes(head + offset);
    }
    return offset;
}

// p must be at the contents of a slot, behind its opener. The length excludes the code that ends
// it, so an empty slot gives 0. Separators and closes inside nested templates are passed over by
// the depth count.
int mathed_slot_length(const uint8_t* p) {
    int depth = 0;
    int offset = 0;
    while (p[offset] != 0 && offset < MATHED_TEXT_MAX) {
        const int c = mathed_token_class(p + offset);
        if (is_opener_code(c)) {
            ++depth;
        } else if (is_closer_code(c)) {
            if (depth == 0) return offset;
            --depth;
        } else if (c == MC_SEPARATOR && depth == 0) {
            return offset;
        }
        offset += mathed_token_bytes(p + offset);
    }
    return offset;
}

int mathed_slot_count(const uint8_t* head) {
    switch (mathed_template_index(head)) {
        case TPL_SQRT:
        case TPL_ABS:
        case TPL_EXP:
        case TPL_POWER:
        case TPL_TEN_POWER:
            return 1;
        case TPL_XROOT:
        case TPL_FRACTION:
        case TPL_DERIV:
        case TPL_DERIV2:
        case TPL_LOGAB:
            return 2;
        case TPL_INTEGRAL:
        case TPL_MIXED:
            return 3;
        case TPL_SUM:
            return 4;
        default:
            return 0;
    }
}

// Offsets count from the head, so 0 can stand for a missing slot. In a fraction with a one-byte
// head and slots 1 and 2, slot 0 starts at 3; its length 1 and the two codes between them put slot
// 1 at 6.
int mathed_slot_offset(int n, const uint8_t* head) {
    const int kind = mathed_template_kind(head);
    if (kind == MATHED_KIND_NONE || n < 0) return 0;
    if (n == 0) return first_slot_offset(head);
    if (n >= mathed_slot_count(head)) return 0;
    int offset = first_slot_offset(head);
    for (int s = 0; s < n; ++s) {
        offset += mathed_slot_length(head + offset);
        // 0x1C between function-like slots, 0x1B 0x1A between stacked ones.
        offset += (kind == 1 || kind == 3) ? 1 : 2;
    }
    return offset;
}

int mathed_list_element_offset(const uint8_t* head, int i) {
    if (mathed_template_index(head) != TPL_LIST || i < 0 || i >= 20) return 0;
    const int first = first_slot_offset(head);
    const int e = element_in_run(head + first, i);
    return e < 0 ? 0 : first + e;
}

// Walks row by row, since rows have no fixed length. With a one-byte head and rows 1 2 and 3 4,
// the first row starts at 3 and its close is at 6, the next open at 7, so row 1 starts at 8 and
// its column 1 at 10.
int mathed_matrix_element_offset(const uint8_t* head, int row, int column) {
    if (mathed_template_index(head) != TPL_MATRIX || row < 0 || row >= 6 || column < 0 ||
        column >= 6) {
        return 0;
    }
    int offset = first_slot_offset(head);  // the contents of the first row
    for (int r = 0; r < row; ++r) {
        offset += mathed_slot_length(head + offset);  // the row's close
        while (head[offset] == MATHED_SLOT_SEP) {
            ++offset;
            offset += mathed_slot_length(head + offset);
        }
        // After the last row a second close follows in place of an open, so a row that does not
        // exist gives 0 here.
        if (head[offset] != MATHED_MATRIX_CLOSE || head[offset + 1] != MATHED_MATRIX_OPEN) {
            return 0;
        }
        offset += 2;
    }
    const int e = element_in_run(head + offset, column);
    return e < 0 ? 0 : offset + e;
}

int mathed_element_offset(const uint8_t* head, int slot, int column) {
    switch (mathed_template_kind(head)) {
        case 6:
            return mathed_list_element_offset(head, slot);
        case 7:
            return mathed_matrix_element_offset(head, slot, column);
        default:
            return mathed_slot_offset(slot, head);
    }
}

// Finds the innermost template whose slot holds p by walking left to the first unbalanced opener,
// then works out the slot from the offsets. For a matrix, slot receives the row. Both output
// pointers may be null, and they are left untouched when the answer is null.
const uint8_t* mathed_locate_template(const uint8_t* start, const uint8_t* p, int* slot,
                                      int* column) {
    int depth = 1;
    const uint8_t* q = p;
    const uint8_t* head = nullptr;
    while (const uint8_t* prev = mathed_token_before(start, q)) {
        const int c = mathed_token_class(prev);
        if (is_closer_code(c)) {
            ++depth;
        } else if (is_opener_code(c)) {
            if (depth == 1) {
                const uint8_t* before = mathed_token_before(start, prev);
                if (before != nullptr) {
                    const int bc = mathed_token_class(before);
                    // The close is stepped onto without being counted, so the depth stays 1 and
                    // the walk goes on as if p were in the earlier slot. Counting it would make
                    // that slot look like a nested template and the head would be missed.
                    if (bc == MC_SLOT_CLOSE || bc == MC_MATRIX_CLOSE) {
                        // A later slot: go on through the earlier one.
                        q = before;
                        continue;
                    }
                }
                const uint8_t* h = before;
                if (h != nullptr && (h[0] == MATHED_BODY_OPEN || h[0] == MATHED_MATRIX_OPEN)) {
                    h = mathed_token_before(start, h);
                }
                if (h != nullptr && h[0] == MATHED_MIXED_MARK) h = mathed_token_before(start, h);
                head = h;
                break;
            }
            --depth;
        }
        q = prev;
    }
    if (head == nullptr || mathed_template_kind(head) == MATHED_KIND_NONE) return nullptr;
    if (p > head + mathed_template_length(head)) return nullptr;
    int s = 0;
    int col = 0;
    const int kind = mathed_template_kind(head);
    // The wanted slot is the last one that starts at or before this offset. With slots at 3 and 6,
    // offset 4 belongs to slot 0 and offset 6 to slot 1; a missing slot ends the search.
    const int at = static_cast<int>(p - head);
    if (kind == 6) {
        for (int i = 1; i < 20; ++i) {
            const int e = mathed_list_element_offset(head, i);
            if (e == 0 || e > at) break;
            s = i;
        }
    } else if (kind == 7) {
        for (int r = 1; r < 6; ++r) {
            const int e = mathed_matrix_element_offset(head, r, 0);
            if (e == 0 || e > at) break;
            s = r;
        }
        for (int c = 1; c < 6; ++c) {
            const int e = mathed_matrix_element_offset(head, s, c);
            if (e == 0 || e > at) break;
            col = c;
        }
    } else if (kind != 0 && kind != 5) {
        const int slots = mathed_slot_count(head);
        for (int n = 1; n < slots; ++n) {
            const int e = mathed_slot_offset(n, head);
            if (e == 0 || e > at) break;
            s = n;
        }
    }
    if (slot != nullptr) *slot = s;
    if (column != nullptr) *column = col;
    return head;
}

// Gives the offset of the matching close, or of the place where the search stopped, with found
// telling which. In (2+(3)) the inner group at 3 has length 2, the scan goes on at 6, and the
// answer is 6. A closing bracket of another shape is passed over like any token.
int mathed_bracket_group_length(const uint8_t* p, bool* found) {
    const int want = matching_closer(mathed_token_class(p));
    int offset = mathed_token_bytes(p);
    bool closed = false;
    while (p[offset] != 0 && offset < MATHED_TEXT_MAX) {
        const uint8_t* q = p + offset;
        const int c = mathed_token_class(q);
        if (c == want) {
            closed = true;
            break;
        }
        // A bracket cannot be closed from outside its slot, so an unclosed one ends where the slot
        // does.
        if (c == MC_SLOT_CLOSE || c == MC_SEPARATOR || c == MC_LIST_CLOSE || c == MC_MATRIX_CLOSE) {
            break;
        }
        if (c == MC_HEAD) {
            // This lands on the template's last close, and the step at the end of the loop passes
            // it. The close therefore never meets the test above that ends the search.
            offset += mathed_template_length(q);
        } else if (is_bracket_opener(c)) {
            bool inner = false;
            const int length = mathed_bracket_group_length(q, &inner);
            // The inner search ran to the end of the slot or text without its close, so nothing is
            // left in which the outer bracket could be closed.
            if (!inner) {
                offset += length;
                break;
            }
            offset += length;
        }
        offset += mathed_token_bytes(p + offset);
    }
    if (found != nullptr) *found = closed;
    return offset;
}

// Closers of the same shape are counted and each cancels one opener, so the first opener met with
// a count of 0 is the partner. For a right parenthesis that may be a function token. Null means
// that the slot or the text began first.
const uint8_t* mathed_find_open_bracket(const uint8_t* start, const uint8_t* p) {
    const int closer = mathed_token_class(p);
    int count = 0;
    const uint8_t* q = p;
    while (const uint8_t* prev = mathed_token_before(start, q)) {
        const int c = mathed_token_class(prev);
        if (is_closer_code(c) || c == MC_BODY_CLOSE) {
            // A template before: step over it whole.
            const uint8_t* head = mathed_template_of_close(start, prev);
            if (head == nullptr) return nullptr;
            q = head;
            continue;
        }
        if (is_opener_code(c) || c == MC_SEPARATOR || c == MC_BODY_OPEN || c == MC_MIXED_MARK) {
            return nullptr;  // the start of the slot
        }
        if (c == closer) {
            ++count;
        } else if (matching_closer(c) == closer && is_bracket_opener(c)) {
            if (count == 0) return prev;
            --count;
        }
        q = prev;
    }
    return nullptr;
}

// ---- Operands ----------------------------------------------------------------------------------

bool mathed_ends_operand(const uint8_t* start, const uint8_t* p) {
    const uint8_t* prev = mathed_token_before(start, p);
    if (prev == nullptr) return false;
    const int c = mathed_token_class(prev);
    if (c == MC_SLOT_CLOSE || c == MC_BODY_CLOSE || c == MC_LIST_CLOSE || c == MC_MATRIX_CLOSE) {
        return true;
    }
    if (c == MC_SLOT_OPEN || c == MC_SEPARATOR || c == MC_PAREN_OPEN || c == MC_FUNCTION ||
        c == MC_BRACE_OPEN || c == MC_SQUARE_OPEN || c == MC_LIST_OPEN || c == MC_MATRIX_OPEN) {
        return false;
    }
    return token_ends_operand(prev);
}

// The start of the text counts as open. The last comparison depends on the numbering of the
// classes: those from MC_STATEMENT upwards all count as a boundary, so a new class must be placed
// with care.
bool mathed_prev_token_open(const uint8_t* start, const uint8_t* p) {
    const uint8_t* prev = mathed_token_before(start, p);
    if (prev == nullptr) return true;
    const int c = mathed_token_class(prev);
    return c == MC_SLOT_OPEN || c == MC_SEPARATOR || c == MC_PAREN_OPEN || c == MC_FUNCTION ||
           c == MC_BRACE_OPEN || c == MC_SQUARE_OPEN || c == MC_LIST_OPEN || c == MC_MATRIX_OPEN ||
           c >= MC_STATEMENT;
}

// Gives the start of the operand that ends at p, or p itself when none does. Templates and bracket
// groups are taken whole, and the walk stops at the first other token that is not plain.
const uint8_t* mathed_operand_before(const uint8_t* start, const uint8_t* p) {
    if (!mathed_ends_operand(start, p)) return p;
    const uint8_t* q = p;
    bool in_number = true;       // only number characters taken so far
    bool exponent_sign = false;  // the one sign of an exponent taken
    while (const uint8_t* prev = mathed_token_before(start, q)) {
        const int c = mathed_token_class(prev);
        if (c == MC_SLOT_CLOSE || c == MC_BODY_CLOSE || c == MC_LIST_CLOSE ||
            c == MC_MATRIX_CLOSE) {
            const uint8_t* head = mathed_template_of_close(start, prev);
            if (head == nullptr) break;
            q = head;
            in_number = false;
            continue;
        }
        if (c == MC_PAREN_CLOSE || c == MC_BRACE_CLOSE || c == MC_SQUARE_CLOSE) {
            const uint8_t* open = mathed_find_open_bracket(start, prev);
            // Without a partner only the closing bracket itself is taken, which still moves the
            // walk on.
            q = open != nullptr ? open : prev;
            in_number = false;
            continue;
        }
        // An operator normally ends the operand, but the sign of an exponent belongs to the
        // number. In 5+2E-3 the minus has the exponent mark before it and is taken along with the
        // mark, while the plus has a 5 before it and stops the walk.
        if (c == MC_OPERATOR && in_number && !exponent_sign && is_sign(prev)) {
            const uint8_t* before = mathed_token_before(start, prev);
            if (before != nullptr && before[0] == TOK_EXP_MARK && !basen_on()) {
                exponent_sign = true;
                q = before;
                continue;
            }
        }
        if (c != MC_PLAIN) break;
        if (!is_number_char(prev)) in_number = false;
        q = prev;
    }
    return q;
}

// Measures the operand that starts at p, unit by unit: a template, a bracket group, a number or a
// single token. With check_binding, binds becomes true when two units stand side by side as
// separate operands; the length is not shortened by it. binds may be null.
int mathed_operand_length(const uint8_t* p, bool stop_after_one, bool with_signs,
                          bool check_binding, bool* binds) {
    if (binds != nullptr) *binds = false;
    // A placeholder directly before the end of its slot marks an empty slot, so there is no
    // operand.
    if (p[0] == MATHED_PLACEHOLDER) {
        const int next = mathed_token_class(p + 1);
        if (next == MC_SLOT_CLOSE || next == MC_SEPARATOR || next == MC_LIST_CLOSE ||
            next == MC_MATRIX_CLOSE) {
            return 0;
        }
    }
    int offset = 0;
    if (is_sign(p)) {
        if (!with_signs) return 0;
        while (is_sign(p + offset)) ++offset;
    }
    bool previous_ends = false;   // the unit before ends an operand
    bool previous_index = false;  // the unit before takes an index number
    bool previous_dms = false;
    bool signs_allowed = false;  // right after a prefix function or a linear power
    while (p[offset] != 0 && offset < MATHED_TEXT_MAX) {
        const uint8_t* q = p + offset;
        const int c = mathed_token_class_ext(q);
        // Has to come before the stop test below, where a sign of the operator class would end the
        // operand.
        if (signs_allowed && is_sign(q)) {
            offset += 1;
            continue;
        }
        if (c == MC_SLOT_CLOSE || c == MC_SEPARATOR || c == MC_PAREN_CLOSE || c == MC_BRACE_CLOSE ||
            c == MC_SQUARE_CLOSE || c == MC_LIST_CLOSE || c == MC_MATRIX_CLOSE || c == MC_END ||
            c == MC_STATEMENT || c == MC_OPERATOR) {
            break;
        }
        // These may follow an operand without beginning a second one: a postfix, a linear
        // operator, a power template, the digits of an index, and a number after TOK_DMS.
        if (check_binding && previous_ends && c != MC_POSTFIX && c != MC_LINEAR_OP &&
            mathed_template_index(q) != TPL_POWER && !(previous_index && tok_is_digit(q)) &&
            !(previous_dms && is_number_char(q))) {
            if (binds != nullptr) *binds = true;
        }
        int length = mathed_token_bytes(q);
        bool ends = true;
        if (c == MC_HEAD) {
            length = mathed_template_length(q) + mathed_token_bytes(q + mathed_template_length(q));
        } else if (is_bracket_opener(c) || c == MC_LIST_OPEN || c == MC_MATRIX_OPEN) {
            bool found = false;
            length = mathed_bracket_group_length(q, &found);
            if (found) length += mathed_token_bytes(q + length);
            ends = found;
        } else if (is_number_char(q)) {
            length = 0;
            bool point = false;
            while (is_number_char(q + length)) {
                if (q[length] == TOK_POINT) {
                    // A second point starts a new number: 1.2.3 gives the unit 1.2 and then .3.
                    // The first point has already been counted, so the unit is never empty here
                    // and the scan always advances.
                    if (point) break;
                    point = true;
                }
                if (q[length] == TOK_EXP_MARK && !basen_on()) {
                    ++length;
                    while (is_sign(q + length)) ++length;
                    continue;
                }
                ++length;
            }
        } else if (c == MC_PREFIX || c == MC_LINEAR_OP) {
            ends = false;
        }
        previous_index = c == MC_INDEXED;
        previous_dms = q[0] == TOK_DMS;
        signs_allowed = c == MC_PREFIX || c == MC_LINEAR_OP;
        previous_ends = ends && c != MC_PREFIX && c != MC_LINEAR_OP;
        offset += length;
        // A prefix function does not count as the one unit, so its argument is still taken.
        if (stop_after_one && c != MC_PREFIX) break;
        // An unclosed group already reaches the point where its slot or the text ends, so there is
        // nothing more to take.
        if (!ends && (is_bracket_opener(c) || c == MC_LIST_OPEN || c == MC_MATRIX_OPEN)) break;
    }
    return offset;
}

// ---- Attributes --------------------------------------------------------------------------------

void mathed_set_attr_range(int last, int first, uint8_t colour, int mode, uint8_t* colours) {
    // Note the argument order, last before first. Both ends are included, and indexes outside the
    // colour array are skipped. The marker colour lives in bits 4 to 6 and the character colour in
    // bits 0 to 3, and each mode keeps the other bits: marker 2 turns 0x87 into 0xA7. Another mode
    // changes nothing.
    for (int i = first; i <= last && i < MATHED_TEXT_BYTES; ++i) {
        if (i < 0) continue;
        if (mode == MATHED_ATTR_MARKER) {
            colours[i] = static_cast<uint8_t>((colours[i] & 0x8F) | (colour & 0x07) << 4);
        } else if (mode == MATHED_ATTR_CHARACTER) {
            colours[i] = static_cast<uint8_t>((colours[i] & 0xF0) | (colour & 0x0F));
        }
    }
}

// ---- Cursor stops ------------------------------------------------------------------------------

bool mathed_is_cursor_stop(const uint8_t* start, const uint8_t* p) {
    // Slot closes and separators are stops, being the position behind the last token of a slot;
    // the opening codes are not, since the first token after them already gives that position.
    const int c = mathed_token_class(p);
    if (c == MC_SLOT_OPEN || c == MC_BODY_OPEN || c == MC_BODY_CLOSE || c == MC_MIXED_MARK ||
        c == MC_LIST_OPEN || c == MC_MATRIX_OPEN) {
        return false;
    }
    const uint8_t* prev = mathed_token_before(start, p);
    // The place behind a placeholder is no stop, which leaves an empty slot with a single one, on
    // the placeholder itself.
    if (prev != nullptr && prev[0] == MATHED_PLACEHOLDER && !basen_on()) return false;
    return true;
}

void mathed_state_reset() {
    // Everything is cleared first; the three fields set below are those whose starting value is
    // given explicitly.
    mathed_state = MathEditState{};
    mathed_state.anchor = MATHED_ANCHOR_INACTIVE;
    mathed_state.font = 24;
    mathed_state.chosen_colour = 255;
}
