// Linear and natural text conversion (see natural_convert.h).
//
// Linear to natural is an operator-precedence pass over the linear tokens, with the
// evaluator's precedence (eval_should_reduce): operators wait on the context's operator
// string, converted operand texts on its string stack, and reducing an operator joins its
// operands into text (the four template operators into templates). Bracket contents, function
// arguments, matrix elements and template slots are converted by nested calls that share both
// stacks behind a barrier.
#include "eval/natural_convert.h"

#include <cstring>
#include <span>

#include "base/calc_string.h"
#include "base/system_state.h"
#include "eval/mathed_layout.h"
#include "eval/mathed_text.h"
#include "eval/token_arg_counts.h"
#include "eval/value_text.h"
#include "storage/alpha.h"
#include "storage/list_items.h"
#include "value/alpha_read.h"
#include "value/value_convert.h"

namespace {

// Most text bytes a Str holds, not counting the 0 behind them. put writes b[MAX], so
// CONVERT_STRING_BYTES has to be larger than MAX.
constexpr int MAX = MATHED_TEXT_MAX;

// A work string with its length (texts may hold the byte 0 inside a token such as 0x7F00).
struct Str {
    uint8_t b[CONVERT_STRING_BYTES] = {};
    // This count, not the first 0 byte, says where the text ends. clear and put also keep b[n] at
    // 0, so b can be handed to functions that expect a terminated text.
    int n = 0;

    // Overflow is recorded in the text itself: full length with the marker as last byte. A text of
    // exactly MAX bytes that ends in another byte is still a good one.
    bool overflowed() const { return n > 0 && b[n - 1] == CONVERT_OVERFLOW && n == MAX; }
    void clear() {
        n = 0;
        b[0] = 0;
    }
    // Appends count bytes; zero or a negative count does nothing. If they don't fit, the whole
    // text becomes the overflow marker with n at MAX, and a later non-empty put overflows again.
    // Callers can therefore append freely and test overflowed() once at the end, as long as they
    // don't clear the text in between.
    void put(const uint8_t* bytes, int count) {
        if (count <= 0) return;
        if (n + count > MAX) {
            std::memset(b, CONVERT_OVERFLOW, MAX);
            b[MAX] = 0;
            n = MAX;
            return;
        }
        std::memcpy(b + n, bytes, static_cast<size_t>(count));
        n += count;
        b[n] = 0;
    }
    void byte(uint8_t x) { put(&x, 1); }
    void token(const uint8_t* t) { put(t, mathed_token_bytes(t)); }
    // Writes a token code high byte first, and a code up to 0xFF as one byte: 0x7F00 gives the
    // bytes 7F 00, and 0x41 gives just 41.
    void code(uint16_t c) {
        if (c > 0xFF) byte(static_cast<uint8_t>(c >> 8));
        byte(static_cast<uint8_t>(c));
    }
    void add(const Str& other) { put(other.b, other.n); }
    void from(const uint8_t* text) {
        clear();
        put(text, mathed_text_length(text));
    }
};

// In this mode the readers treat base digits as number characters and don't look for templates,
// because the bytes used for structure can't be told apart by value alone.
bool basen_on() {
    return tok_basen_mode() != 0;
}

// The codes that frame templates: slot, body and separator codes in 0x1A to 0x1F, plus the list
// and matrix frames. It judges a lone byte, so callers must step by whole tokens, or the second
// byte of a two-byte token could match.
bool is_struct_byte(uint8_t b) {
    return (b >= 0x1A && b <= 0x1F) || b == MATHED_LIST_OPEN || b == MATHED_LIST_CLOSE ||
           b == MATHED_MATRIX_OPEN || b == MATHED_MATRIX_CLOSE;
}

// Exactly one template from the start of s: its index, else MATHED_NO_TEMPLATE.
int single_template(const Str& s) {
    if (s.n == 0) return MATHED_NO_TEMPLATE;
    const int index = mathed_template_index(s.b);
    if (index == MATHED_NO_TEMPLATE) return MATHED_NO_TEMPLATE;
    // The template length is the offset of its closing token, so the size of that token is added
    // to get the first byte after the template. If this isn't s.n, more text follows and s is not
    // a single template.
    const int end = mathed_template_length(s.b);
    return end + mathed_token_bytes(s.b + end) == s.n ? index : MATHED_NO_TEMPLATE;
}

// True when s holds, outside other templates, a head of one of the indexes given.
bool holds_head(const Str& s, std::initializer_list<int> indexes) {
    int i = 0;
    while (i < s.n) {
        const int index = mathed_template_index(s.b + i);
        if (index != MATHED_NO_TEMPLATE) {
            for (const int x : indexes) {
                if (x == index) return true;
            }
            // Jumps over the whole template, slots included. With {TPL_POWER}, a text such as 2
            // followed by a power is found, while a fraction with a power in its numerator is not.
            const int end = mathed_template_length(s.b + i);
            i += end + mathed_token_bytes(s.b + i + end);
            continue;
        }
        i += mathed_token_bytes(s.b + i);
    }
    return false;
}

// Tests the first token and nothing behind it; an empty text begins with none of the indexes.
bool begins_with(const Str& s, std::initializer_list<int> indexes) {
    if (s.n == 0) return false;
    const int index = mathed_template_index(s.b);
    for (const int x : indexes) {
        if (x == index) return true;
    }
    return false;
}

// An empty text counts as all digits, and a decimal point makes the answer false.
bool all_digits(const Str& s) {
    for (int i = 0; i < s.n; ++i) {
        if (s.b[i] < '0' || s.b[i] > '9') return false;
    }
    return true;
}

// Runs eval_normalize_tokens on a copy and measures the result again, since that function changes
// the length without knowing about n. The type decides what an emptied text becomes: 0 leaves it
// empty, 1 turns removed brackets back into (), 2 gives the placeholder that a template slot
// needs.
void normalize(Str& s, int type) {
    uint8_t buffer[CONVERT_STRING_BYTES + 2] = {};
    std::memcpy(buffer, s.b, static_cast<size_t>(s.n));
    eval_normalize_tokens(buffer, type);
    s.clear();
    s.put(buffer, mathed_text_length(buffer));
}

// Adds one pair of brackets without looking whether s already has some; callers decide whether the
// pair is needed.
void wrap(Str& s) {
    Str w;
    w.byte('(');
    w.add(s);
    w.byte(')');
    s = w;
}

// The graph variable of the caller's flags, 0 for none.
uint8_t graph_variable(uint32_t flags) {
    // If several graph flags are set, the first one tested here wins: X before Y before theta
    // before T.
    if (flags & CONVERT_GRAPH_X) return 0x90;
    if (flags & CONVERT_GRAPH_Y) return 'Y';
    if (flags & CONVERT_GRAPH_THETA) return 0xCE;
    if (flags & CONVERT_GRAPH_T) return 'T';
    return 0;
}

// Operand kinds that a later fraction sign cares about.
enum OperandKind : uint8_t {
    OPERAND_PLAIN = 0,
    OPERAND_FRACTION = 1,  // made from a fraction sign
    // A mixed fraction already has its three parts, so reduce_top refuses it as the right operand
    // of another fraction sign.
    OPERAND_MIXED = 2,
};

// Each reader starts with tok holding the current token and cur pointing behind it, and leaves tok
// on the first token it did not use. A false return abandons the conversion: nothing unwinds the
// two stacks, so a caller must pass the failure on instead of trying another reading.
class Converter {
  public:
    explicit Converter(NaturalConvertContext& context) : ctx_(context) {}

    // Converts up to an ending token; see eval_convert_expr.
    bool convert(const uint8_t*& cur, uint8_t* tok, Str& out, bool nested, int mode);
    // Public because eval_rewrite_call_args starts here, directly on a template head, without a
    // convert call around it.
    bool rewrite_template(const uint8_t*& cur, uint8_t* tok, Str& out);

  private:
    bool ends_here(const uint8_t* tok, bool nested) const;
    bool read_operand(const uint8_t*& cur, uint8_t* tok, Str& out, uint8_t& kind, bool nested);
    bool read_group(const uint8_t*& cur, uint8_t* tok, Str& out, uint8_t& kind);
    bool read_call(const uint8_t*& cur, uint8_t* tok, Str& out);
    bool read_matrix(const uint8_t*& cur, uint8_t* tok, Str& out);
    bool read_bracketed_list(const uint8_t*& cur, uint8_t* tok, Str& out, uint8_t close);
    bool read_string(const uint8_t*& cur, uint8_t* tok, Str& out);
    bool read_number(const uint8_t*& cur, uint8_t* tok, Str& out);
    bool reduce_top(Str& operand, uint8_t& kind);
    bool push_operand(Str& operand, uint8_t kind);
    bool pop_operand(Str& operand, uint8_t& kind);
    void substitute(uint8_t code, Str& out);

    // Held by reference, so nested calls and the caller see the same stacks, flags and list
    // length.
    NaturalConvertContext& ctx_;
    // Runs parallel to ctx_.strings: kinds_[i] belongs to the text at position i. It lives in the
    // converter and not in the context, so an operand has to be popped by the same Converter that
    // pushed it.
    uint8_t kinds_[STRSTACK_DEPTH] = {};
};

// Tells whether tok closes the expression being read. The token is left in place, because the
// caller has to see which one it was: a comma leads to the next argument, a bracket ends the
// group. Structure codes end nothing in the base-n mode.
bool Converter::ends_here(const uint8_t* tok, bool nested) const {
    if (tok_is_expr_end(tok) != 0) return true;
    const uint8_t b = tok[0];
    if (b == ')' || b == ']' || b == '}') return true;
    if (!basen_on() && (b == MATHED_SLOT_CLOSE || b == MATHED_BODY_CLOSE ||
                        b == MATHED_LIST_CLOSE || b == MATHED_MATRIX_CLOSE)) {
        return true;
    }
    (void)nested;
    return false;
}

bool Converter::push_operand(Str& operand, uint8_t kind) {
    // Read before the push, which raises the count; this is the position the text is about to
    // take.
    const int at = ctx_.strings.count;
    uint8_t buffer[CONVERT_STRING_BYTES] = {};
    std::memcpy(buffer, operand.b, static_cast<size_t>(operand.n));
    if (eval_strstack_push(buffer, ctx_.strings) == 0) return false;
    kinds_[at] = kind;
    operand.clear();
    return true;
}

bool Converter::pop_operand(Str& operand, uint8_t& kind) {
    uint8_t buffer[CONVERT_STRING_BYTES + 2] = {};
    if (eval_strstack_pop(ctx_.strings, buffer) == 0) return false;
    // The pop has already lowered the count, so it now equals the position that push_operand
    // recorded the kind under.
    kind = kinds_[ctx_.strings.count];
    operand.from(buffer);
    return true;
}

// A template of stacked slots: head 1D 1A a 1B 1A b 1B 1E.
Str stacked(uint8_t head, const Str& a, const Str& b) {
    Str t;
    t.byte(head);
    t.byte(MATHED_BODY_OPEN);
    t.byte(MATHED_SLOT_OPEN);
    t.add(a);
    t.byte(MATHED_SLOT_CLOSE);
    t.byte(MATHED_SLOT_OPEN);
    t.add(b);
    t.byte(MATHED_SLOT_CLOSE);
    t.byte(MATHED_BODY_CLOSE);
    return t;
}

// The contents of slot n of the template at the start of s.
Str slot_of(const Str& s, int n) {
    // Slots are counted from 0, so for a fraction 0 is the numerator and 1 the denominator.
    Str out;
    const int at = mathed_slot_offset(n, s.b);
    out.put(s.b + at, mathed_slot_length(s.b + at));
    return out;
}

// Takes the top operator and joins it to operand, which is its right side; a binary operator also
// pops its left side from the string stack. For 1+2 the stack holds 1, operand is 2, and operand
// leaves as 1+2. The caller must make sure that the top is not the barrier, since this method
// doesn't test for it.
bool Converter::reduce_top(Str& operand, uint8_t& kind) {
    uint8_t op[TOKEN_BUFFER_SIZE] = {};
    if (eval_opstack_pop(ctx_.operators, op) == 0) return false;
    const uint16_t code = tok_code(op);
    if (tok_is_prefix_function(op) != 0) {
        Str body = operand;
        // These functions become a one-slot template. The slot already delimits the operand, so
        // outer brackets go: an operand (2+3) is stored as 2+3, and a missing operand becomes the
        // placeholder.
        if (code == MATHED_HEAD_SQRT || code == MATHED_HEAD_ABS || code == MATHED_HEAD_EXP ||
            code == MATHED_HEAD_TEN_POWER) {
            normalize(body, 2);
            Str t;
            t.byte(static_cast<uint8_t>(code));
            t.byte(MATHED_BODY_OPEN);
            t.byte(MATHED_SLOT_OPEN);
            t.add(body);
            t.byte(MATHED_SLOT_CLOSE);
            t.byte(MATHED_BODY_CLOSE);
            operand = t;
        } else if (code == MATHED_KEY_CUBE_ROOT) {
            normalize(body, 2);
            Str three;
            three.byte('3');
            operand = stacked(MATHED_HEAD_XROOT, three, body);
        } else {
            Str t;
            t.token(op);
            t.add(operand);
            operand = t;
        }
        kind = OPERAND_PLAIN;
        return true;
    }
    Str left;
    uint8_t left_kind = OPERAND_PLAIN;
    if (!pop_operand(left, left_kind)) return false;
    Str right = operand;
    // Saved first, because kind is also the result and is reset on the next line. Only the kind of
    // the right side matters below.
    const uint8_t right_kind = kind;
    kind = OPERAND_PLAIN;
    switch (code) {
        case MATHED_HEAD_POWER: {
            normalize(left, 2);
            normalize(right, 2);
            // A base that already holds a power gets brackets, so that the new exponent applies to
            // the whole of it and not just to the last power.
            if (holds_head(left, {TPL_POWER, TPL_EXP, TPL_TEN_POWER})) wrap(left);
            Str t = left;
            // A power has a slot but no body codes: the base stays ordinary text in front of the
            // head.
            t.byte(MATHED_HEAD_POWER);
            t.byte(MATHED_SLOT_OPEN);
            t.add(right);
            t.byte(MATHED_SLOT_CLOSE);
            operand = t;
            return true;
        }
        // The left operand is the index and the right one the radicand. Both lose their outer
        // brackets, since the slots separate them.
        case MATHED_HEAD_XROOT:
            normalize(left, 2);
            normalize(right, 2);
            operand = stacked(MATHED_HEAD_XROOT, left, right);
            return true;
        // Both codes build the same fraction template. Only the fraction sign marks its result as
        // OPERAND_FRACTION, so a fraction made with 0xB9 is put into a slot whole instead of being
        // merged into a mixed fraction.
        case 0xB9:
        case MATHED_HEAD_FRACTION:
            // Four parts can't form a mixed fraction. In 1⌟2⌟3⌟4 grouped from the right, 3⌟4 is a
            // fraction, 2⌟3⌟4 a mixed one, and the sign after 1 then fails here.
            if (code == MATHED_HEAD_FRACTION && right_kind == OPERAND_MIXED) return false;
            normalize(left, 2);
            if (code == MATHED_HEAD_FRACTION && right_kind == OPERAND_FRACTION) {
                // a fraction-sign (b fraction-sign c): a mixed fraction.
                Str t;
                t.code(MATHED_HEAD_MIXED);
                t.byte(MATHED_MIXED_MARK);
                t.byte(MATHED_BODY_OPEN);
                // For 1⌟2⌟3 the right side is the fraction template of 2 and 3, which is taken
                // apart again to give the slots 1, 2, 3. Its two parts were normalized when that
                // fraction was built, so only left needed it now.
                for (const Str& part : {left, slot_of(right, 0), slot_of(right, 1)}) {
                    t.byte(MATHED_SLOT_OPEN);
                    t.add(part);
                    t.byte(MATHED_SLOT_CLOSE);
                }
                t.byte(MATHED_BODY_CLOSE);
                operand = t;
                kind = OPERAND_MIXED;
                return true;
            }
            normalize(right, 2);
            operand = stacked(MATHED_HEAD_FRACTION, left, right);
            kind = code == MATHED_HEAD_FRACTION ? OPERAND_FRACTION : OPERAND_PLAIN;
            return true;
        case TOK_IMPLIED_MUL_TIGHT:
        case TOK_IMPLIED_MUL_LOOSE: {
            // A substituted value that begins with a digit would run into the operand before
            // it (2A would read 23, (1)A a digit behind a bracket): it keeps its own brackets.
            if ((ctx_.flags & CONVERT_SUBSTITUTE) != 0 && left.n > 0 && right.n > 0 &&
                tok_is_number_char(right.b) != 0) {
                wrap(right);
            }
            Str t = left;
            // Only a left side made of nothing but digits, or a missing one, could be read as the
            // whole part of the fraction; after 2A, for example, no sign is needed.
            if ((left.n == 0 || all_digits(left)) &&
                begins_with(right, {TPL_FRACTION, TPL_MIXED})) {
                t.byte(0xA9);  // 2 followed by a fraction is no mixed fraction
            }
            t.add(right);
            // The multiplication is already popped, so this looks at the operator that waits
            // beneath it. If that is a prefix function, the product is bracketed so that the
            // function keeps covering all of it: sin before 2 and a fraction becomes
            // sin(2×fraction), not sin 2 times the fraction.
            uint8_t below[TOKEN_BUFFER_SIZE] = {};
            if (eval_opstack_top(ctx_.operators, below) != 0 &&
                tok_is_prefix_function(below) != 0 && below[0] != '(' &&
                begins_with(right, {TPL_FRACTION, TPL_XROOT})) {
                wrap(t);
            }
            operand = t;
            return true;
        }
        default: {
            // The remaining operators are joined as they stand. No brackets are added, because
            // read_group has already kept those that the operands need.
            Str t = left;
            t.token(op);
            t.add(right);
            operand = t;
            return true;
        }
    }
}

// Copies number characters as they come and does not check the number's form. The caller has
// already seen that the first token belongs to a number.
bool Converter::read_number(const uint8_t*& cur, uint8_t* tok, Str& out) {
    while (tok_is_number_char(tok) != 0 || (basen_on() && tok_is_base_digit(tok) != 0)) {
        out.token(tok);
        // Noted before tok_next overwrites the token. In the base-n mode the same byte may be an
        // ordinary digit, so no sign is looked for after it.
        const bool exponent = tok[0] == TOK_EXP_MARK && !basen_on();
        tok_next(cur, tok);
        if (exponent) {
            // A run of signs after the exponent mark shrinks to one negative sign or none: two
            // negatives cancel, and --+- holds three and leaves one.
            int negatives = 0;
            while (tok[0] == TOK_PLUS || tok[0] == TOK_NEGATE) {
                if (tok[0] == TOK_NEGATE) ++negatives;
                tok_next(cur, tok);
            }
            if (negatives % 2 == 1) out.byte(TOK_NEGATE);
        }
    }
    return true;
}

// Reads a bracketed group or a probability function up to its closing bracket. Redundant pairs
// vanish here: for ((2+3)) the inner call returns (2+3), normalizing strips it to 2+3, and one
// pair is put back. Brackets disappear entirely when the contents are a template that encloses
// itself.
bool Converter::read_group(const uint8_t*& cur, uint8_t* tok, Str& out, uint8_t& kind) {
    uint8_t head[TOKEN_BUFFER_SIZE] = {};
    std::memcpy(head, tok, sizeof head);
    const bool prob = tok_is_prob_function(head) != 0;
    tok_next(cur, tok);
    Str contents;
    if (!convert(cur, tok, contents, true, 0)) return false;
    if (tok[0] == ')') tok_next(cur, tok);  // else the ')' is added
    kind = OPERAND_PLAIN;
    // A probability function keeps its contents untouched. Its token takes the place of the
    // opening bracket, so only the closing one is written.
    if (prob) {
        out.token(head);
        out.add(contents);
        out.byte(')');
        return true;
    }
    normalize(contents, 0);
    const int index = single_template(contents);
    const int kind_of = mathed_kind_of_index(index);
    // By now tok is the token behind the closing bracket, so this looks ahead to see whether the
    // group becomes the base of a power.
    const bool after_power = tok[0] == MATHED_KEY_SQUARE || tok[0] == MATHED_KEY_RECIPROCAL ||
                             tok[0] == MATHED_HEAD_POWER;
    if (kind_of == 0 || index == TPL_XROOT) {
        out.add(contents);
    } else if ((index == TPL_FRACTION || index == TPL_MIXED) && !after_power) {
        out.add(contents);
    } else {
        out.byte('(');
        out.add(contents);
        out.byte(')');
    }
    return true;
}

// Reads the arguments of a bracketed function and writes it as a template if it has one, else as
// linear text. Missing arguments are allowed: an integral with two arguments gets a placeholder in
// its third slot, and one with none gets three placeholders.
bool Converter::read_call(const uint8_t*& cur, uint8_t* tok, Str& out) {
    uint8_t head[TOKEN_BUFFER_SIZE] = {};
    std::memcpy(head, tok, sizeof head);
    const uint16_t code = tok_code(head);
    Str args[8];
    int count = 0;
    bool more = false;
    tok_next(cur, tok);
    if (tok[0] == ')') {
        tok_next(cur, tok);
    } else {
        for (;;) {
            Str arg;
            if (!convert(cur, tok, arg, true, 0)) return false;
            // Arguments beyond the eighth are still converted, so that the cursor moves on
            // correctly, but they are not stored and the call fails at the end.
            if (count < 8) {
                args[count] = arg;
            } else {
                more = true;
            }
            ++count;
            if (tok[0] == ',') {
                tok_next(cur, tok);
                continue;
            }
            if (tok[0] == ')') tok_next(cur, tok);
            break;
        }
    }
    int slots = 0;
    switch (code) {
        case MATHED_HEAD_INTEGRAL:
            slots = 3;
            break;
        case MATHED_HEAD_SUM:
            slots = 4;
            break;
        case MATHED_HEAD_DERIV:
        case MATHED_HEAD_DERIV2:
        case MATHED_HEAD_LOGAB:
            slots = 2;
            break;
        default:
            break;
    }
    // With more arguments than the template has slots, the call falls through to the linear form
    // below, so that no argument is lost.
    if (slots > 0 && count <= slots && !more && !basen_on()) {
        out.code(code);
        out.byte(MATHED_SLOT_OPEN);
        for (int s = 0; s < slots; ++s) {
            if (s > 0) out.byte(MATHED_SLOT_SEP);
            Str slot = s < count ? args[s] : Str{};
            // The second slot of a derivative is the point it is taken at. If it is missing, the
            // variable of the graph being edited fills it before normalize could put a placeholder
            // there.
            const bool point = (code == MATHED_HEAD_DERIV || code == MATHED_HEAD_DERIV2) && s == 1;
            if (point && slot.n == 0 && graph_variable(ctx_.flags) != 0) {
                slot.byte(graph_variable(ctx_.flags));
            }
            normalize(slot, 2);
            out.add(slot);
        }
        out.byte(MATHED_SLOT_CLOSE);
        return true;
    }
    // The head token stands for its own opening bracket, as with the probability functions, so the
    // arguments follow it directly.
    out.token(head);
    for (int i = 0; i < count && i < 8; ++i) {
        if (i > 0) out.byte(',');
        out.add(args[i]);
    }
    out.byte(')');
    return !more;
}

// Copies a list in square or curly brackets, converting each element by a nested call. An element
// is not normalized, so its outer brackets stay.
bool Converter::read_bracketed_list(const uint8_t*& cur, uint8_t* tok, Str& out, uint8_t close) {
    out.token(tok);
    tok_next(cur, tok);
    int elements = 0;
    if (tok[0] != close) {
        for (;;) {
            Str element;
            if (!convert(cur, tok, element, true, 0)) return false;
            out.add(element);
            ++elements;
            if (tok[0] == ',') {
                out.byte(',');
                tok_next(cur, tok);
                continue;
            }
            break;
        }
    }
    // Written even if the input ends without it, so an unclosed list comes out closed.
    out.byte(close);
    if (tok[0] == close) tok_next(cur, tok);
    // Inside a string, curly lists must agree in length. The first non-empty one sets the length,
    // 0 meaning none so far: {1,2} stores 2, and a following {3,4,5} sets -1 and fails the
    // conversion.
    if (close == '}' && ctx_.in_string != 0) {
        if (ctx_.list_length == 0) {
            ctx_.list_length = elements;
        } else if (ctx_.list_length != elements) {
            ctx_.list_length = -1;
            return false;
        }
    }
    return true;
}

// Reads rows of the form [[1,2][3,4]] and writes them as a matrix template of at most six by six.
// The elements are collected first, because a row can be checked and padded only once the width is
// known. On entry tok is the outer bracket and the next byte opens the first row.
bool Converter::read_matrix(const uint8_t*& cur, uint8_t* tok, Str& out) {
    Str rows[6][6];
    int counts[6] = {};
    int row_count = 0;
    tok_next(cur, tok);  // the first row's '['
    while (tok[0] == '[') {
        if (row_count >= 6) return false;
        tok_next(cur, tok);
        int c = 0;
        for (;;) {
            // Tested before each element, so a seventh one fails before it could be stored past
            // the end of the row.
            if (c >= 6) return false;
            Str element;
            if (!convert(cur, tok, element, true, 2)) return false;
            normalize(element, 2);
            rows[row_count][c++] = element;
            if (tok[0] == ',') {
                tok_next(cur, tok);
                continue;
            }
            // A row has to be closed, unlike the outer bracket, which may be missing at the end of
            // the input.
            if (tok[0] != ']') return false;
            tok_next(cur, tok);
            break;
        }
        counts[row_count++] = c;
    }
    if (tok[0] == ']') tok_next(cur, tok);
    if (row_count == 0) return false;
    // The first row sets the width. A longer row is refused, and a shorter one is accepted only as
    // the last: [[1,2][3]] gives 1,2 and 3 with a placeholder, while [[1][2,3]] fails.
    const int columns = counts[0];
    for (int r = 1; r < row_count; ++r) {
        if (counts[r] > columns) return false;
        if (counts[r] < columns && r != row_count - 1) return false;
    }
    out.code(MATHED_HEAD_MATRIX);
    out.byte(MATHED_MATRIX_OPEN);
    for (int r = 0; r < row_count; ++r) {
        out.byte(MATHED_MATRIX_OPEN);
        for (int c = 0; c < columns; ++c) {
            if (c > 0) out.byte(MATHED_SLOT_SEP);
            if (c < counts[r]) {
                out.add(rows[r][c]);
            } else {
                out.byte(MATHED_PLACEHOLDER);  // a shorter last row is padded
            }
        }
        out.byte(MATHED_MATRIX_CLOSE);
    }
    out.byte(MATHED_MATRIX_CLOSE);
    return true;
}

bool Converter::read_string(const uint8_t*& cur, uint8_t* tok, Str& out) {
    Str inside;
    tok_next(cur, tok);
    while (tok[0] != 0 && tok[0] != TOK_QUOTE) {
        // A backslash is copied together with the token behind it, so an escaped quote doesn't end
        // the string.
        if (tok[0] == '\\') {
            inside.token(tok);
            tok_next(cur, tok);
            if (tok[0] == 0) break;
        }
        inside.token(tok);
        tok_next(cur, tok);
    }
    // An unclosed string stays unclosed: unlike a bracket, the missing quote is not added.
    const bool closed = tok[0] == TOK_QUOTE;
    if (closed) tok_next(cur, tok);
    out.byte(TOK_QUOTE);
    // Templates inside a string are written back as linear text, so the result holds no structure
    // codes between its quotes.
    if (eval_text_has_struct_codes(inside.b)) {
        uint8_t linear[CONVERT_STRING_BYTES + 2] = {};
        mathed_to_linear_text(linear, inside.b);
        eval_normalize_tokens(linear, 0);
        for (int i = 0; i < mathed_text_length(linear);) {
            if (linear[i] == TOK_QUOTE) out.byte('\\');
            out.token(linear + i);
            i += mathed_token_bytes(linear + i);
        }
    } else {
        out.add(inside);
    }
    if (closed) out.byte(TOK_QUOTE);
    return true;
}

// Writes the value of a variable in place of its letter. If the value can't be read, the letter
// itself is written and the conversion goes on.
void Converter::substitute(uint8_t code, Str& out) {
    CalcValue value{};
    if (item_alpha_get(code, value) != MCS_OK) {
        out.byte(code);
        return;
    }
    char text[VALUE_TEXT_SIZE] = {};
    value_to_text(value, std::span<char, VALUE_TEXT_SIZE>(text, VALUE_TEXT_SIZE));
    Str t;
    t.put(reinterpret_cast<const uint8_t*>(text), static_cast<int>(std::strlen(text)));
    const bool negative = t.n > 0 && (t.b[0] == TOK_NEGATE || t.b[0] == TOK_MINUS);
    bool fraction = false;
    for (int i = 0; i < t.n; ++i) fraction = fraction || t.b[i] == MATHED_HEAD_FRACTION;
    // A negative value or a fraction gets brackets so that its neighbours can't bind into it: with
    // A at -3, 2A becomes 2(-3). A plain positive number is left bare here; the implied
    // multiplication in reduce_top brackets it where digits would run together.
    if (negative || fraction) wrap(t);
    out.add(t);
}

// A quoted list name: the number of the list (1-26) whose sub-name it is, written after the
// List token already in out; without such a list the quoted name itself.
bool list_by_subname(const Str& quoted, Str& out) {
    constexpr int LIST_COUNT = 26;
    constexpr int SUBNAME_BYTES = 8;
    // The length between the quotes, whether or not the closing one is there: "AB" and "AB without
    // its last quote both give 2. A lone quote gives 0, which skips the search.
    const int n =
        quoted.n >= 2 && quoted.b[quoted.n - 1] == TOK_QUOTE ? quoted.n - 2 : quoted.n - 1;
    if (n > 0 && n <= SUBNAME_BYTES) {
        for (int list = 1; list <= LIST_COUNT; ++list) {
            uint8_t subname[SUBNAME_BYTES] = {};
            if (item_list_subname_get(subname, 0, list) == 0) continue;
            if (std::memcmp(subname, quoted.b + 1, static_cast<size_t>(n)) != 0) continue;
            // The bytes compared so far may be just the start of a longer name: AB must not match
            // a list named ABC. A name of the full eight bytes has no 0 to check.
            if (n < SUBNAME_BYTES && subname[n] != 0) continue;
            // Lists 10 to 26 take two digits, 7 is written as a single one. The lowest-numbered
            // list with the name wins.
            if (list >= 10) out.byte(static_cast<uint8_t>('0' + list / 10));
            out.byte(static_cast<uint8_t>('0' + list % 10));
            return true;
        }
    }
    // An unknown name is no failure; the quoted text is kept and the conversion continues.
    out.add(quoted);
    return true;
}

// Picks the reader by the first token. The order of the tests matters: a template head can have
// the same code as a function or an operator, so templates are tried first, and the last case
// takes whatever is left as a single token.
bool Converter::read_operand(const uint8_t*& cur, uint8_t* tok, Str& out, uint8_t& kind,
                             bool nested) {
    (void)nested;
    kind = OPERAND_PLAIN;
    const uint16_t code = tok_code(tok);
    // A template present in the input (its head followed by its code).
    if (!basen_on()) {
        // The token and the byte after it lie in different places, so they are put side by side
        // for mathed_template_index. That byte goes behind a one-byte token at index 1 and behind
        // a two-byte token at index 2.
        uint8_t probe[3] = {tok[0], tok[1], 0};
        probe[mathed_token_bytes(tok)] = *cur;
        if (mathed_template_index(probe) != MATHED_NO_TEMPLATE) {
            return rewrite_template(cur, tok, out);
        }
    }
    if (tok_is_number_char(tok) != 0 || (basen_on() && tok_is_base_digit(tok) != 0)) {
        return read_number(cur, tok, out);
    }
    if (tok[0] == '(' || tok_is_prob_function(tok) != 0) return read_group(cur, tok, out, kind);
    if (tok[0] == '[') {
        // Two opening brackets in a row mean a matrix, a single one a plain bracketed list.
        if (*cur == '[' && !basen_on()) return read_matrix(cur, tok, out);
        return read_bracketed_list(cur, tok, out, ']');
    }
    if (tok[0] == '{') return read_bracketed_list(cur, tok, out, '}');
    if (tok[0] == TOK_QUOTE) return read_string(cur, tok, out);
    int smallest = 0;
    int largest = 0;
    if (tok_is_paren_function_or_logab(tok) != 0 ||
        eval_token_arg_counts(tok, smallest, largest) != 0) {
        return read_call(cur, tok, out);
    }
    const bool indexed =
        tok_is_fmem(tok) != 0 || code == 0xF91B || tok_is_graph_func_name(tok) != 0;
    // These names take at most two digits and then an optional bracketed argument: a name followed
    // by 12(3) is one operand. A third digit is left for the next operand and joins by an implied
    // multiplication. A missing closing bracket is added.
    if (indexed) {
        out.token(tok);
        tok_next(cur, tok);
        for (int d = 0; d < 2 && tok_is_digit(tok) != 0; ++d) {
            out.token(tok);
            tok_next(cur, tok);
        }
        if (tok[0] == '(') {
            tok_next(cur, tok);
            Str arg;
            if (!convert(cur, tok, arg, true, 0)) return false;
            if (tok[0] == ')') tok_next(cur, tok);
            out.byte('(');
            out.add(arg);
            out.byte(')');
        }
        return true;
    }
    // X, Y, T and 0x90 keep their names even when values are substituted; the other variables are
    // replaced by what they hold.
    if ((ctx_.flags & CONVERT_SUBSTITUTE) != 0 && tok_is_alpha_var(tok) != 0 && tok[0] != 'X' &&
        tok[0] != 'Y' && tok[0] != 'T' && tok[0] != 0x90) {
        substitute(tok[0], out);
        tok_next(cur, tok);
        return true;
    }
    if (tok_is_list(tok) != 0 && *cur == TOK_QUOTE) {
        // A list named by a string: the list whose sub-name it is, else the text as it stands.
        out.token(tok);
        tok_next(cur, tok);
        Str name;
        return read_string(cur, tok, name) && list_by_subname(name, out);
    }
    if (tok_is_list_name(tok) != 0) {
        out.token(tok);
        tok_next(cur, tok);
        // Here the digits are not limited to two, unlike after the indexed names above.
        while (tok_is_digit(tok) != 0) {
            out.token(tok);
            tok_next(cur, tok);
        }
        return true;
    }
    // Any other operand token stands for itself.
    out.token(tok);
    tok_next(cur, tok);
    return true;
}

// Copies a template that is already in the input, converting what its slots contain. Structure
// codes are written straight through while depth tracks the nesting, and a nested convert call
// handles each slot. An input that ends inside the template is accepted as it is.
bool Converter::rewrite_template(const uint8_t*& cur, uint8_t* tok, Str& out) {
    uint8_t head[3] = {tok[0], tok[1], 0};
    head[mathed_token_bytes(tok)] = *cur;
    const int index = mathed_template_index(head);
    out.token(tok);
    tok_next(cur, tok);
    int depth = 0;
    int slot = 0;
    while (tok[0] != 0) {
        const uint8_t b = tok[0];
        // The nested call stops at the code that closes or separates its slot. Something else
        // here, such as a stray closing bracket, means that the slot's contents were not well
        // formed.
        if (!is_struct_byte(b)) return false;
        out.byte(b);
        const bool opener = b == MATHED_SLOT_OPEN || b == MATHED_BODY_OPEN ||
                            b == MATHED_LIST_OPEN || b == MATHED_MATRIX_OPEN;
        const bool closer = b == MATHED_SLOT_CLOSE || b == MATHED_BODY_CLOSE ||
                            b == MATHED_LIST_CLOSE || b == MATHED_MATRIX_CLOSE;
        if (opener) ++depth;
        // For a fraction the depth runs 1, 2, 1, 2, 1, 0 over its codes, and the 0 marks the end
        // of the template. A power has no body, so it ends when its single slot closes.
        if (closer && --depth <= 0) {
            tok_next(cur, tok);
            return true;
        }
        // The next byte has to be looked at before tok_next moves on. The outer opening code of a
        // matrix is followed by that of a row and starts no element; the row's own code does.
        const bool slot_starts = b == MATHED_SLOT_OPEN || b == MATHED_SLOT_SEP ||
                                 b == MATHED_LIST_OPEN ||
                                 (b == MATHED_MATRIX_OPEN && *cur != MATHED_MATRIX_OPEN);
        tok_next(cur, tok);
        if (!slot_starts) continue;
        Str contents;
        if (!convert(cur, tok, contents, true, 2)) return false;
        // slot counts from 0, so this is the point of the derivative. As in read_call, an empty
        // point takes the graph variable; a placeholder counts as empty.
        if ((index == TPL_DERIV || index == TPL_DERIV2) && slot == 1 &&
            (contents.n == 0 || (contents.n == 1 && contents.b[0] == MATHED_PLACEHOLDER)) &&
            graph_variable(ctx_.flags) != 0) {
            contents.clear();
            contents.byte(graph_variable(ctx_.flags));
        }
        normalize(contents, 2);
        out.add(contents);
        ++slot;
    }
    return true;
}

// Alternates between reading an operand and placing the operator after it. In 1+2×3 the 1 and +
// are stacked, × binds tighter so 2 and × are stacked too, and at the end 2×3 is joined before 1+
// goes in front. out is set only when the end is reached, and tok is then the ending token.
bool Converter::convert(const uint8_t*& cur, uint8_t* tok, Str& out, bool nested, int mode) {
    (void)mode;
    // Marks where this call's operators begin, so that reducing inside a bracket or slot can't
    // reach operators that wait outside it.
    const uint8_t barrier[TOKEN_BUFFER_SIZE] = {TOK_BARRIER, 0, 0};
    if (eval_opstack_push(ctx_.operators, barrier) == 0) return false;
    Str operand;
    uint8_t kind = OPERAND_PLAIN;
    // Reduces down to this call's own barrier and removes it, which leaves both stacks as the call
    // found them. An overflow anywhere in the joined text shows up here as failure.
    auto finish = [&]() -> bool {
        for (;;) {
            uint8_t top[TOKEN_BUFFER_SIZE] = {};
            if (eval_opstack_top(ctx_.operators, top) == 0) return false;
            if (top[0] == TOK_BARRIER) {
                eval_opstack_pop(ctx_.operators, top);
                out = operand;
                return !out.overflowed();
            }
            if (!reduce_top(operand, kind)) return false;
        }
    };
    for (;;) {
        // An operand with the prefix operators before it.
        tok_skip_plus(cur, tok);
        // Also reached after an operator with nothing behind it. The operand is empty then, so an
        // unfinished 1+ comes out unchanged, and a fraction without a denominator gets a
        // placeholder.
        if (ends_here(tok, nested)) return finish();
        // A fraction or root head followed by a body code is a template from the input, not an
        // operator, and goes to read_operand.
        const bool structure_prefix =
            !basen_on() && (tok[0] == MATHED_HEAD_FRACTION || tok[0] == MATHED_HEAD_XROOT) &&
            *cur == MATHED_BODY_OPEN;
        if (tok[0] != '(' && !structure_prefix && tok_is_prob_function(tok) == 0 &&
            (tok_is_prefix_function(tok) != 0 || tok[0] == MATHED_KEY_CUBE_ROOT)) {
            uint8_t probe[3] = {tok[0], tok[1], 0};
            probe[mathed_token_bytes(tok)] = *cur;
            if (mathed_template_index(probe) == MATHED_NO_TEMPLATE) {
                // Prefix operators are stacked without reducing anything: their operand isn't
                // known yet, and the one nearest to it is applied first.
                if (eval_opstack_push(ctx_.operators, tok) == 0) return false;
                tok_next(cur, tok);
                continue;
            }
        }
        // operand is empty at this point, as the readers append to it: it starts empty, and
        // push_operand clears it before the next round.
        if (!read_operand(cur, tok, operand, kind, nested)) return false;
        // Postfix operators after it.
        for (;;) {
            const uint16_t code = tok_code(tok);
            if (code == MATHED_HEAD_POWER && *cur == MATHED_SLOT_OPEN && !basen_on()) {
                // A power template already in the input applies to this operand.
                Str power;
                if (!rewrite_template(cur, tok, power)) return false;
                if (holds_head(operand, {TPL_POWER, TPL_EXP, TPL_TEN_POWER})) wrap(operand);
                operand.add(power);
                kind = OPERAND_PLAIN;
                continue;
            }
            // Closing brackets are in the same token class as the postfix operators but belong to
            // the caller, so they end this loop.
            if (tok_is_postfix_or_close(tok) == 0 || tok_is_close_bracket(tok) != 0) break;
            if (code == MATHED_KEY_SQUARE || code == MATHED_KEY_RECIPROCAL) {
                // Without brackets a second exponent would seem to belong to the first power
                // alone. Squaring twice turns 3 into 3 with exponent 2, and then into (3 with
                // exponent 2) with exponent 2.
                if (holds_head(operand, {TPL_POWER, TPL_EXP, TPL_TEN_POWER})) wrap(operand);
                operand.byte(MATHED_HEAD_POWER);
                operand.byte(MATHED_SLOT_OPEN);
                if (code == MATHED_KEY_SQUARE) {
                    operand.byte('2');
                } else {
                    operand.byte(TOK_NEGATE);
                    operand.byte('1');
                }
                operand.byte(MATHED_SLOT_CLOSE);
            } else {
                // A unit applies to more than the last operand, so the operators that bind tighter
                // than it are joined first and the unit is written behind the result.
                if (tok_is_unit(tok) != 0) {
                    while (eval_should_reduce(ctx_.operators, tok) == 0) {
                        if (!reduce_top(operand, kind)) return false;
                    }
                }
                operand.token(tok);
            }
            kind = OPERAND_PLAIN;
            tok_next(cur, tok);
        }
        // What follows the operand: an operator, a juxtaposed operand, or the end.
        uint8_t op[TOKEN_BUFFER_SIZE] = {tok[0], tok[1], 0};
        bool advance = true;
        // A template right behind an operand is a second operand, not a fraction or root sign, so
        // it has to take the implied multiplication below.
        const bool structure_after =
            !basen_on() && (tok[0] == MATHED_HEAD_FRACTION || tok[0] == MATHED_HEAD_XROOT) &&
            *cur == MATHED_BODY_OPEN;
        if (tok[0] == TOK_NEGATE) {
            // The sign is not consumed. The multiplication is stacked in its place, and the next
            // round reads the sign as the prefix of the following operand.
            op[0] = TOK_IMPLIED_MUL_LOOSE;  // a negative sign right after an operand
            advance = false;
        } else if (tok_is_binary_op(tok) != 0 && !structure_after) {
            // the operator itself
        } else if (ends_here(tok, nested)) {
            return finish();
        } else {
            uint8_t probe[TOKEN_BUFFER_SIZE] = {tok[0], tok[1], 0};
            // Replaces the probe by one of the two implied multiplications if the token may stand
            // directly behind an operand. If it may not, the input is no valid expression.
            if (tok_needs_implied_mul(probe, cur) == 0) return false;
            if (probe[0] != TOK_IMPLIED_MUL_TIGHT && probe[0] != TOK_IMPLIED_MUL_LOOSE)
                return false;
            op[0] = probe[0];
            op[1] = 0;
            advance = false;
        }
        // A result of 0 means that the operator on the stack is to be joined before op. This has
        // to be done before the push below, since reduce_top takes operand as the right side of
        // the waiting operator.
        while (eval_should_reduce(ctx_.operators, op) == 0) {
            if (!reduce_top(operand, kind)) return false;
        }
        if (!push_operand(operand, kind)) return false;
        kind = OPERAND_PLAIN;
        if (eval_opstack_push(ctx_.operators, op) == 0) return false;
        // An implied multiplication has no token in the input, so the current token stays and
        // starts the next operand.
        if (advance) tok_next(cur, tok);
    }
}

// Copies a linear text into a buffer with two zero bytes after it, so that the token cursor
// never passes it.
void load(const uint8_t* text, uint8_t* buffer) {
    std::memset(buffer, 0, CONVERT_STRING_BYTES + 2);
    std::memcpy(buffer, text, static_cast<size_t>(mathed_text_length(text)));
}

}  // namespace

// ---- String stack ------------------------------------------------------------------------------

int eval_strstack_push(uint8_t* string, StringStack& stack) {
    // A full stack leaves the string untouched. Otherwise CONVERT_STRING_BYTES bytes are copied
    // whatever the text's length, so the source buffer must be that large, and the source is
    // emptied.
    if (stack.count >= STRSTACK_DEPTH) return 0;
    std::memcpy(stack.strings[stack.count], string, CONVERT_STRING_BYTES);
    stack.strings[stack.count][CONVERT_STRING_BYTES - 1] = 0;
    ++stack.count;
    string[0] = 0;
    return 1;
}

// Copies the full CONVERT_STRING_BYTES into out, which has to have room for them. If the stack is
// empty, out is left as it was.
int eval_strstack_pop(StringStack& stack, uint8_t* out) {
    if (stack.count == 0) return 0;
    --stack.count;
    std::memcpy(out, stack.strings[stack.count], CONVERT_STRING_BYTES);
    return 1;
}

// ---- Natural to linear -------------------------------------------------------------------------

bool mathed_has_templates(const uint8_t* text) {
    // The class tests are ranges, so they depend on the order of the MC_ constants. Moving by
    // whole tokens keeps the second byte of a token from being taken for a code of its own.
    for (int i = 0; i < MAX && text[i] != 0; i += mathed_token_bytes(text + i)) {
        const int c = mathed_token_class(text + i);
        if ((c >= MC_HEAD && c <= MC_BODY_CLOSE) || (c >= MC_LIST_OPEN && c <= MC_MATRIX_CLOSE)) {
            return true;
        }
    }
    return false;
}

// Looks for the frame codes alone; a template head without them doesn't count.
bool eval_text_has_struct_codes(const uint8_t* text) {
    for (int i = 0; i < MAX && text[i] != 0; i += mathed_token_bytes(text + i)) {
        if (mathed_token_bytes(text + i) == 1 && is_struct_byte(text[i])) return true;
    }
    return false;
}

// Writes templates as linear text in one pass from left to right. out is written only at the end,
// so it may be the same buffer as natural, but it needs room for MAX + 1 bytes; a result that is
// too long arrives filled with the overflow marker. A text that is just the placeholder becomes
// empty.
void mathed_to_linear_text(uint8_t* out, const uint8_t* natural) {
    Str result;
    const int length = mathed_text_length(natural);
    if (length == 1 && natural[0] == MATHED_PLACEHOLDER) {
        out[0] = 0;
        return;
    }
    // Per open slot: whether it is simple (written without brackets). Per template: its index.
    bool simple[64] = {};
    int depth = 0;
    int last_head_kind = MATHED_KIND_NONE;  // the head written just before, for 0x1A and 0x1D
    int i = 0;
    while (i < length) {
        const uint8_t* p = natural + i;
        const int c = mathed_token_class(p);
        const int bytes = mathed_token_bytes(p);
        int written_kind = MATHED_KIND_NONE;
        if (c == MC_HEAD) {
            const int index = mathed_template_index(p);
            const int kind = mathed_kind_of_index(index);
            written_kind = kind;
            if (index == TPL_POWER) {
                const uint8_t* e = p + 2;
                // Exponents with a key of their own go back to that key. The 2 is four bytes with
                // head and slot codes, the -1 is five, and i skips them whole so that no bracket
                // is written for the slot.
                if (e[0] == '2' && e[1] == MATHED_SLOT_CLOSE) {
                    result.byte(MATHED_KEY_SQUARE);
                    i += 4;
                    continue;
                }
                if ((e[0] == TOK_NEGATE || e[0] == TOK_MINUS) && e[1] == '1' &&
                    e[2] == MATHED_SLOT_CLOSE) {
                    result.byte(MATHED_KEY_RECIPROCAL);
                    i += 5;
                    continue;
                }
                result.byte(MATHED_HEAD_POWER);
            } else if (kind == 0) {
                result.byte('(');
                result.token(p);
            } else if (kind == 1 || kind == 3) {
                result.token(p);
            } else if (index == TPL_XROOT && p[1] == MATHED_BODY_OPEN && p[2] == MATHED_SLOT_OPEN &&
                       p[3] == '3' && p[4] == MATHED_SLOT_CLOSE) {
                result.byte('(');
                result.byte(MATHED_KEY_CUBE_ROOT);
                i += 5;  // the index slot is left out; the radicand's 0x1A follows
                last_head_kind = MATHED_KIND_NONE;
                continue;
            } else if (kind == 4) {
                i += bytes + 1;  // the mixed mark writes nothing either
                last_head_kind = kind;
                continue;
            }
            last_head_kind = kind;
            i += bytes;
            continue;
        }
        switch (c) {
            case MC_SLOT_OPEN: {
                const uint8_t* head = mathed_locate_template(natural, p + 1, nullptr, nullptr);
                const int kind = head != nullptr ? mathed_template_kind(head) : MATHED_KIND_NONE;
                bool is_simple = false;
                if (kind == 0 || kind == 2 || kind == 4) {
                    // A slot needs no brackets if one operand fills it completely. An empty slot
                    // is not simple and comes out as (). A lone prefix token isn't simple either
                    // in kinds 2 and 4, as it would take hold of what follows.
                    const int slot = mathed_slot_length(p + 1);
                    is_simple =
                        slot > 0 && mathed_operand_length(p + 1, false, true, false) == slot;
                    if ((kind == 2 || kind == 4) && slot == 1 &&
                        mathed_token_class(p + 1) == MC_PREFIX) {
                        is_simple = false;
                    }
                }
                if (depth < 64) simple[depth] = is_simple;
                ++depth;
                // After a head of kind 1 or 3 the head token already stands for the opening
                // bracket, so only the closing one is written when the slot ends.
                if (!(last_head_kind == 1 || last_head_kind == 3) && !is_simple) result.byte('(');
                break;
            }
            case MC_SLOT_CLOSE: {
                const bool was_simple = depth > 0 && depth <= 64 && simple[depth - 1];
                if (depth > 0) --depth;
                if (!was_simple) result.byte(')');
                // Two slots side by side are joined by the sign between them. A fraction of 1 and
                // 2 becomes (1⌟2), the brackets coming from the body codes, and a mixed one of 1,
                // 2, 3 becomes (1⌟2⌟3).
                if (p[1] == MATHED_SLOT_OPEN) {
                    const uint8_t* head = mathed_locate_template(natural, p, nullptr, nullptr);
                    const int index =
                        head != nullptr ? mathed_template_index(head) : MATHED_NO_TEMPLATE;
                    if (index == TPL_XROOT) {
                        result.byte(MATHED_HEAD_XROOT);
                    } else if (index == TPL_FRACTION || index == TPL_MIXED) {
                        result.byte(MATHED_HEAD_FRACTION);
                    }
                }
                break;
            }
            case MC_SEPARATOR:
                result.byte(',');
                break;
            case MC_BODY_OPEN:
                if (last_head_kind != 0) result.byte('(');
                break;
            case MC_BODY_CLOSE:
                result.byte(')');
                break;
            case MC_LIST_OPEN:
                result.byte('{');
                break;
            case MC_LIST_CLOSE:
                result.byte('}');
                break;
            case MC_MATRIX_OPEN:
                result.byte('[');
                break;
            case MC_MATRIX_CLOSE:
                result.byte(']');
                break;
            default:
                result.token(p);
                break;
        }
        // Holds just for the next token: after anything but a head it goes back to
        // MATHED_KIND_NONE.
        last_head_kind = written_kind;
        i += bytes;
    }
    std::memcpy(out, result.b, static_cast<size_t>(result.n));
    out[result.n] = 0;
}

// ---- Linear to natural -------------------------------------------------------------------------

uint8_t* eval_normalize_tokens(uint8_t* text, int type) {
    bool emptied = false;
    for (;;) {
        const int n = mathed_text_length(text);
        if (n == 0) break;
        const bool prob = tok_is_prob_function(text) != 0;
        if (text[0] != '(' && !prob) break;
        int depth = 0;
        int square = 0;
        int brace = 0;
        int closes_at = -1;
        bool in_string = false;
        for (int i = 0; i < n;) {
            const uint8_t* p = text + i;
            if (in_string) {
                if (p[0] == '\\') {
                    i += 1;
                    if (i < n) i += mathed_token_bytes(text + i);
                    continue;
                }
                if (p[0] == TOK_QUOTE) in_string = false;
                i += mathed_token_bytes(p);
                continue;
            }
            const int index = mathed_template_index(p);
            // Templates are skipped whole, so brackets inside their slots can't upset the count.
            if (index != MATHED_NO_TEMPLATE) {
                const int end = mathed_template_length(p);
                i += end + mathed_token_bytes(p + end);
                continue;
            }
            if (p[0] == TOK_QUOTE) {
                in_string = true;
            } else if (p[0] == '[') {
                ++square;
            } else if (p[0] == ']') {
                --square;
            } else if (p[0] == '{') {
                ++brace;
            } else if (p[0] == '}') {
                --brace;
            } else if (square == 0 && brace == 0) {
                if (p[0] == '(' || tok_is_paren_function_or_logab(p) != 0 ||
                    tok_is_prob_function(p) != 0) {
                    ++depth;
                } else if (p[0] == ')') {
                    // Remembers where the first bracket is closed; later groups don't change it.
                    if (--depth == 0 && closes_at < 0) closes_at = i;
                }
            }
            i += mathed_token_bytes(p);
        }
        // The opening bracket of a probability function is part of its token, so nothing is
        // stripped. If brackets are still open, one closing bracket is added where there is room.
        if (prob) {
            if (depth > 0 && n < MAX) {
                text[n] = ')';
                text[n + 1] = 0;
            }
            break;
        }
        // If the first bracket closes before the end, or not at all as in (2+3, it doesn't enclose
        // the text and must stay.
        if (closes_at != n - 1) break;
        std::memmove(text, text + 1, static_cast<size_t>(n - 2));
        text[n - 2] = 0;
        emptied = true;
    }
    if (mathed_text_length(text) == 0) {
        // Only brackets that were really removed come back as (); a text that was empty from the
        // start stays empty.
        if (type == 1 && emptied) {
            text[0] = '(';
            text[1] = ')';
            text[2] = 0;
        } else if (type == 2) {
            text[0] = MATHED_PLACEHOLDER;
            text[1] = 0;
        }
    }
    return text;
}

void eval_wrap_parens(uint8_t* text) {
    const int n = mathed_text_length(text);
    // A text without room for two more bytes is left unchanged, and the caller is not told.
    if (n + 2 > MAX) return;
    std::memmove(text + 1, text, static_cast<size_t>(n));
    text[0] = '(';
    text[n + 1] = ')';
    text[n + 2] = 0;
}

// Expects token to be read already and cursor to stand behind it. On failure out is untouched, but
// the context's stacks may still hold the barrier and operands pushed so far, so it should not be
// used for another conversion as it is.
int eval_convert_expr(const uint8_t*& cursor, uint8_t* token, uint8_t* out,
                      NaturalConvertContext& context, int nested, int mode) {
    Converter converter(context);
    // A context that was merely zeroed has no operator capacity yet; it gets the starting one
    // here.
    if (context.operators.capacity == 0) context.operators.capacity = EVAL_OPSTRING_START_CAPACITY;
    Str result;
    if (!converter.convert(cursor, token, result, nested != 0, mode)) return 0;
    std::memcpy(out, result.b, static_cast<size_t>(result.n));
    out[result.n] = 0;
    return 1;
}

// Here token must be a template head with cursor on the code behind it. As above, out is written
// only on success.
int eval_rewrite_call_args(uint8_t* out, const uint8_t*& cursor, uint8_t* token,
                           NaturalConvertContext& context) {
    Converter converter(context);
    if (context.operators.capacity == 0) context.operators.capacity = EVAL_OPSTRING_START_CAPACITY;
    Str result;
    if (!converter.rewrite_template(cursor, token, result)) return 0;
    std::memcpy(out, result.b, static_cast<size_t>(result.n));
    out[result.n] = 0;
    return 1;
}

// Converts text in place and returns how many bytes of the old text were converted, or 0 on
// failure, with text then unchanged. With single set, the first expression is converted and the
// rest copied: 1+2,3 returns 3 and keeps ,3 as it is. Otherwise the loop goes on behind each
// ending token. text must be a buffer of CONVERT_STRING_BYTES.
int eval_expr_to_natural(uint8_t* text, int single, uint32_t flags) {
    if (basen_on() || mathed_text_length(text) == 0) return 0;
    uint8_t source[CONVERT_STRING_BYTES + 2];
    load(text, source);
    NaturalConvertContext context{};
    context.flags = flags;
    context.in_string = (flags & CONVERT_IN_STRING) != 0 ? 1 : 0;
    context.operators.capacity = EVAL_OPSTRING_START_CAPACITY;
    Converter converter(context);
    Str result;
    const uint8_t* cursor = source;
    uint8_t token[TOKEN_BUFFER_SIZE] = {};
    tok_first(cursor, token);
    int consumed = 0;
    for (;;) {
        Str piece;
        if (!converter.convert(cursor, token, piece, false, 0)) return 0;
        // Type 1 removes brackets around a complete expression but keeps a bare (), so that it
        // doesn't vanish from the text.
        normalize(piece, 1);
        result.add(piece);
        // The ending token lies just before the cursor (the cursor stays on a final 0).
        const int ending = token[0] == 0 ? 0 : mathed_token_bytes(token);
        consumed = static_cast<int>(cursor - source) - ending;
        if (single != 0 || token[0] == 0) break;
        result.token(token);
        tok_next(cursor, token);
        if (token[0] == 0) break;  // a final ending token is not counted
    }
    if (result.overflowed()) return 0;
    if (single != 0) {
        // The rest of the input follows unchanged.
        const int rest = mathed_text_length(source) - consumed;
        result.put(source + consumed, rest);
        // Tested again because the copied rest can overflow a result that fitted until now.
        if (result.overflowed()) return 0;
    } else if (!eval_fits_natural(result.b, nullptr, nullptr)) {  // fitting needs no widths
        return 0;
    }
    // Clears the whole buffer first, so nothing of a longer old text remains behind the new one.
    std::memset(text, 0, CONVERT_STRING_BYTES);
    std::memcpy(text, result.b, static_cast<size_t>(result.n));
    return consumed;
}
