// The expression scan, the function-table preparation and the domain visibility.
#include "engines/graph/engine/graph_table_prep.h"

#include "engines/graph/engine/graph_coords.h"
#include "engines/graph/engine/graph_eval.h"
#include "eval/eval_lists.h"
#include "eval/token_arg_counts.h"
#include "eval/token_cursor.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph_items.h"
#include "storage/list_items.h"
#include "value/value.h"

namespace {

// Works out, before drawing, how many graphs each function-table entry yields and which part of
// them the view can show. graph_func_table_prepare walks the entries and hands each to
// prepare_entry, which calls graph_expr_scan for the end of the expression and its common list
// length, then reads what follows the comma as a domain or a parameter list. Results go into the
// entry's flags, domain_state and element_count and into the numbers array of the shared
// GraphContext, while T domains narrow its T range. The domain queries read those numbers later,
// so preparation has to come first.
constexpr int MAX_LEVELS = 26;
constexpr int MAX_LIST_ELEMENTS = 256;
constexpr int MAX_GRAPHS_COUNTED = 256;
constexpr uint16_t TOKEN_LIST = 0x7F51;
constexpr uint16_t TOKEN_LIST1 = 0x7F6A;
constexpr uint16_t TOKEN_LIST6 = 0x7F6F;
constexpr uint16_t TOKEN_ANS_LIST = 0xC1;
constexpr uint16_t TOKEN_MATRIX_OPEN = 0x7F5D;

// The kind of the innermost open level decides what a comma means: in Paren it ends the
// expression, in Function and List it is counted.
enum class LevelKind : uint8_t { Paren, Function, List };

struct Level {
    LevelKind kind;
    bool takes_lists;
    bool exempt;
    int count;  // arguments of a function, elements of a list literal
    int most;   // the most arguments the function takes
};

bool in(uint16_t c, uint16_t low, uint16_t high) {
    return c >= low && c <= high;
}

bool refused_token(uint16_t c) {
    return c == 0x7F1B || c == 0x7F1C || in(c, 0x7F28, 0x7F2C) || c == 0x7F30 ||
           in(c, 0x7F3C, 0x7F3F);
}

// Functions whose arguments may be lists.
bool takes_lists(uint16_t c) {
    return c == 0x80 || c == 0x8D || c == 0xA0 || c == 0x7F26 || c == 0x7F27 || c == 0x7F85 ||
           c == 0x7F86 || in(c, 0xF980, 0xF997) || in(c, 0xF9A0, 0xF9B4) || c == 0xF9BD;
}

// Functions whose list arguments are not compared with the other lists.
bool length_exempt(uint16_t c) {
    return in(c, 0xF9A7, 0xF9AA);
}

// The codes of takes_lists count as openers too, so each of them pushes a level that a closing
// parenthesis pops again.
bool opens_function(const uint8_t* token) {
    const uint16_t c = tok_code(token);
    return tok_is_paren_function(token) != 0 || in(c, 0xFB, 0xFE) || takes_lists(c);
}

// State of one scan. levels[0] to levels[depth - 1] are the open brackets, innermost last, and
// length is the list length agreed so far, where 0 means that no list has been met.
struct Scan {
    Level levels[MAX_LEVELS + 1];
    int depth = 0;
    uint16_t length = 0;

    bool exempt() const {
        // Every open level is searched, not just the innermost, so a list nested deeper inside an
        // exempt function's argument is left out of the comparison as well.
        for (int i = 0; i < depth; ++i) {
            if (levels[i].exempt) return true;
        }
        return false;
    }
    // Folds a list length into the common one: 0, or 9 for a disagreement.
    int add_length(uint16_t n) {
        if (exempt()) return 0;
        // After a list of 3 elements, another of 3 passes and one of 4 ends the scan here. Lists
        // of length 1 are not stretched to fit.
        if (length != 0 && length != n) return CALC_ERR_DIMENSION;
        length = n;
        return 0;
    }
};

// A stored list met by the scan (its token in the buffer, the cursor behind it): an element
// reference List n[i] counts as one value; otherwise its length joins the others. The buffer is
// left holding the token after the reference.
int scan_list_reference(Scan& scan, const uint8_t*& p, uint8_t* token) {
    const uint16_t c = tok_code(token);
    int number = 0;
    if (c == TOKEN_LIST) {
        number = eval_parse_list_ref(token, p, 1, nullptr, 0);
        if (number < 0) return -number;
    } else {
        // The six codes are consecutive, so 0x7F6C gives list 3. tok_next then loads the following
        // token, as the caller expects on return.
        number = c - TOKEN_LIST1 + 1;
        tok_next(p, token);
    }
    if (tok_code(token) == '[') {
        // The index is skipped without being evaluated, and the stored list is not looked up, so
        // its length plays no part. Text that ends inside the index is accepted: the end token
        // stays in the buffer and stops the caller's loop.
        for (tok_next(p, token); tok_code(token) != ']'; tok_next(p, token)) {
            const uint16_t inner = tok_code(token);
            if (inner == TOK_COMMA) return CALC_ERR_SYNTAX;
            if (inner == TOK_END || inner == GFUNC_PARAM_SEPARATOR) return 0;
        }
        tok_next(p, token);
        return 0;
    }
    // Length 0 must be refused before add_length, because Scan::length uses 0 for "no list yet".
    const uint16_t n = item_list_length(0, number);
    if (n == 0) return CALC_ERR_NO_DATA;
    if (n >= MAX_LIST_ELEMENTS) return CALC_ERR_ELEMENT_COUNT;
    return scan.add_length(n);
}

// ---- Preparation ----------------------------------------------------------------------------

int angle_bits(const GraphFuncEntry& e) {
    return static_cast<int>(e.flags & 0x30) >> 4;
}

// Evaluates a bracketed value (a bound or a parameter value), which may be empty when `empty`
// is given (then it is that number). stop receives what ended it: ',', ']' or 0 (the text's
// end); the cursor stands behind a ',' or ']', on the end.
int bracketed_value(const uint8_t*& p, BcdNumber& out, const BcdNumber* empty, uint8_t& stop) {
    if (empty != nullptr && (*p == ',' || *p == ']' || *p == 0)) {
        // An omitted value takes the given number. The cursor steps over ',' or ']' but stays on a
        // terminating zero, so later reads do not run past the text.
        out = *empty;
        stop = *p;
        if (*p != 0) ++p;
        return 0;
    }
    CalcValue value{};
    const int code = graph_expr_eval(value, p, GRAPH_EVAL_BRACKETED);
    out = value_real_part(value);
    // The evaluator has already moved behind the character that ended the value, so that character
    // is p[-1]. For "5]" the cursor is on the zero but p[-1] is ']', which is reported; for "5"
    // p[-1] is a digit, so 0 is.
    stop = *p == 0 && p[-1] != ',' && p[-1] != ']' ? 0 : p[-1];
    return code;
}

// The visibility code of [first, last] in drawing order against the view [start, end].
uint8_t visibility(const BcdNumber& first, const BcdNumber& last, const BcdNumber& start,
                   const BcdNumber& end, bool reversed) {
    // With a reversed axis the larger number is drawn first, so "before" becomes "greater than"
    // and the tests below serve both directions.
    auto before = [&](const BcdNumber& u, const BcdNumber& v) {
        return reversed ? gnum_gt(u, v) : gnum_lt(u, v);
    };
    // Strict comparisons keep a domain that only touches an edge of the view visible.
    if (before(last, start) || before(end, first)) return GRAPH_DOMAIN_PAST;
    const bool starts_before = before(first, start);
    const bool ends_after = !before(last, end);
    // For a view from -5 to 5: [-9, 3] gives INSIDE, [-9, 9] COVERS, [-2, 9] BEFORE, and [-2, 3]
    // BEFORE with HAS_END. A last bound equal to the view's end counts as reaching it.
    if (starts_before) return ends_after ? GRAPH_DOMAIN_COVERS : GRAPH_DOMAIN_INSIDE;
    return ends_after ? GRAPH_DOMAIN_BEFORE : GRAPH_DOMAIN_BEFORE | GRAPH_DOMAIN_HAS_END;
}

// The visibility code of the domain [a, b] of a graph of x (of_x) or of y against the view (the
// clipping band of the screen flags narrowing the x range).
uint8_t view_visibility(const GraphContext& ctx, bool of_x, const BcdNumber& a,
                        const BcdNumber& b) {
    const GraphView& v = ctx.view;
    const bool reversed =
        (ctx.screen_flags & (of_x ? GRAPH_SCREEN_X_REVERSED : GRAPH_SCREEN_Y_REVERSED)) != 0;
    BcdNumber start = of_x ? v.xmin : v.ymin;
    BcdNumber end = of_x ? v.xmax : v.ymax;
    if (of_x && (ctx.screen_flags & GRAPH_SCREEN_BAND) != 0) {
        // Only the side where the band cuts the screen moves: the right band replaces the start of
        // the range, the left band its end.
        if ((ctx.screen_flags & GRAPH_SCREEN_BAND_RIGHT) != 0) {
            graph_column_to_x(start, GRAPH_BAND_RIGHT_START, v, ctx.screen_flags);
        } else {
            graph_column_to_x(end, GRAPH_BAND_LEFT_END, v, ctx.screen_flags);
        }
    }
    // a is the lower bound and b the upper, so on a reversed axis b is met first.
    const BcdNumber& first = reversed ? b : a;
    const BcdNumber& last = reversed ? a : b;
    return visibility(first, last, start, end, reversed);
}

// The domain of entry n: ", [a, b]" with the cursor on a.
int read_domain(GraphContext& ctx, int n, const uint8_t*& p) {
    GraphFuncEntry& e = ctx.funcs->entries[n];
    const bool of_t = (e.flags & GRAPH_F_OF_T) != 0;
    const BcdNumber lowest = gnum_lowest();
    const BcdNumber highest = gnum_highest();
    BcdNumber a{};
    BcdNumber b{};
    uint8_t stop = 0;
    // An omitted bound is the lowest or highest number, for a graph of T or θ too: its T range
    // then bounds it alone.
    int code = bracketed_value(p, a, &lowest, stop);
    if (code != 0) return code;
    if (stop != ',') return CALC_ERR_SYNTAX;
    code = bracketed_value(p, b, &highest, stop);
    if (code != 0) return code;
    // The closing bracket may be left out at the end of the text.
    if ((stop != ']' && stop != 0) || *p != 0) return CALC_ERR_SYNTAX;
    if (number_is_error(a) || number_is_error(b)) return CALC_ERR_SYNTAX;

    e.flags |= GRAPH_F_DOMAIN;
    e.domain_state = 0;
    // Each entry owns two neighbouring slots of the numbers array: entry 3 uses 6 for the lower
    // bound and 7 for the upper.
    e.bounds = static_cast<uint32_t>(2 * n);
    ctx.funcs->numbers[e.bounds] = a;
    ctx.funcs->numbers[e.bounds + 1] = b;
    const bool falling_t = of_t && gnum_is_negative(ctx.view.tpitch);
    if (falling_t) e.domain_state |= GRAPH_DOMAIN_FALLING;
    // The flag and both bounds are stored before this error returns, so the entry still tells
    // which domain was out of order.
    if (gnum_lt(b, a)) {
        e.domain_state |= GRAPH_DOMAIN_HIGH_LOW;
        return CALC_ERR_WRONG_ARGUMENT_SIZE;
    }
    if (gnum_eq(a, b)) e.domain_state |= GRAPH_DOMAIN_EQUAL;
    GraphView& v = ctx.view;
    if (!of_t) {
        // Combined with |= so that the EQUAL mark set just above survives.
        e.domain_state |= view_visibility(ctx, (e.flags & GRAPH_F_OF_X) != 0, a, b);
        return 0;
    }
    // The T range is shared by the whole table and only narrows here, ending as the overlap of the
    // T domains. From 0 to 6, the domains [1, 5] and [2, 9] leave 2 to 5. With a negative pitch
    // tmin_dom is the larger end, so the comparisons and the bounds change places.
    if (!falling_t) {
        if (gnum_gt(a, v.tmin_dom)) v.tmin_dom = a;
        if (gnum_lt(b, v.tmax_dom)) v.tmax_dom = b;
    } else {
        if (gnum_lt(b, v.tmin_dom)) v.tmin_dom = b;
        if (gnum_gt(a, v.tmax_dom)) v.tmax_dom = a;
    }
    return 0;
}

// The parameter list of entry n: ", [L = v1, v2, ...]" with the cursor on L.
int read_parameters(GraphContext& ctx, int n, const uint8_t*& p, int& count) {
    GraphFuncEntry& e = ctx.funcs->entries[n];
    const uint8_t letter = *p;
    // T, X and Y are refused as parameter letters, as is anything but a capital.
    if (letter < 'A' || letter > 'Z' || letter == 'T' || letter == 'X' || letter == 'Y') {
        return CALC_ERR_SYNTAX;
    }
    p += 2;  // the letter and '='
    int values = 0;
    for (;;) {
        BcdNumber value{};
        uint8_t stop = 0;
        // No default is passed, so an empty value goes to the evaluator instead of being filled
        // in. The result is dropped: this pass checks and counts the values without storing them.
        const int code = bracketed_value(p, value, nullptr, stop);
        if (code != 0) return code;
        ++values;
        // The entry itself was counted by graph_func_table_prepare, so the first value adds
        // nothing: [A=1,2,3] adds 2 and makes three graphs.
        if (values > 1 && ++count >= MAX_GRAPHS_COUNTED) return CALC_ERR_MEMORY;
        // Unlike a domain, the list needs its closing bracket: a stop of 0 falls through to the
        // Syntax ERROR.
        if (stop == ']') break;
        if (stop != ',') return CALC_ERR_SYNTAX;
    }
    if (*p != 0) return CALC_ERR_SYNTAX;
    e.flags |= GRAPH_F_MULTI;
    // domain_state holds the letter here and visibility bits for a domain. GRAPH_F_MULTI tells
    // which reading applies, so test it before decoding the field.
    e.domain_state = letter;
    e.element_count = static_cast<uint32_t>(values);
    return 0;
}

// Prepares entry n and adds to count the graphs it makes beyond the first. Table and native
// entries have no text scanned and stay at one graph.
int prepare_entry(GraphContext& ctx, int n, int& count) {
    GraphFuncEntry& e = ctx.funcs->entries[n];
    if ((e.flags & (GRAPH_F_TABLE | GRAPH_F_NATIVE)) != 0) return 0;
    const uint8_t* text = graph_entry_text(ctx, n);
    const uint8_t* p = text;
    uint16_t length = 0;
    int code = graph_expr_scan(length, p, 1, graph_profile(ctx).program_screen);
    if (code != 0) return code;
    e.flags &= ~GRAPH_F_EXPANDED;
    e.element_count = 0;
    if (length > 0) {
        // A list graph takes no domain or parameter part, so the text must be used up here.
        // Entries with all the bits of 0x40D set may have one closing parenthesis left.
        const bool parametric = (e.flags & 0x40D) == 0x40D;
        const bool at_end = *p == 0 || (parametric && p[0] == ')' && p[1] == 0);
        if (!at_end) return CALC_ERR_SYNTAX;
        // The entry is already counted once, so {1,2,3} adds 2. With 253 graphs counted so far,
        // that entry included, the total is 255 and still passes; one more element fails.
        count += length - 1;
        if (count >= MAX_GRAPHS_COUNTED) return CALC_ERR_MEMORY;
        e.flags |= GRAPH_F_LIST;
        e.element_count = length;
        return 0;
    }
    if (*p == 0) return 0;
    // The scan may also have stopped at a statement end; only a comma can introduce a bracketed
    // part.
    if (p[-1] != ',') return CALC_ERR_SYNTAX;
    if (*p != '[') {
        const bool y_class_t = (e.flags & 0x101) == 0x101;
        return y_class_t && *p == 0 ? 0 : CALC_ERR_SYNTAX;
    }
    ++p;
    if (*p == 0 || *p == TOK_DISPLAY_STOP || *p == TOK_NEWLINE || *p == TOK_COLON) {
        return CALC_ERR_SYNTAX;
    }
    // The second character separates the two forms: "[A=1,2]" is a parameter list, while "[A,3]"
    // is a domain whose lower bound is the variable A.
    if (p[1] == '=') return read_parameters(ctx, n, p, count);
    return read_domain(ctx, n, p);
}

}  // namespace

// Makes one pass over the tokens with a stack of open levels, without evaluating anything. The
// cursor moves only on success; on an error it stays where it was and the length is 0.
int graph_expr_scan(uint16_t& out_list_length, const uint8_t*& cursor, int no_statement_ends,
                    bool statement_ends) {
    Scan scan;
    out_list_length = 0;
    uint8_t token[TOKEN_BUFFER_SIZE] = {};
    const uint8_t* p = cursor;
    tok_first(p, token);
    int templates = 0;
    for (;;) {
        const uint16_t c = tok_code(token);
        // Levels still open at the end of the text are accepted, so closing brackets may be left
        // out there.
        if (c == TOK_END) break;
        if (c == TOK_COMMA) {
            if (scan.depth == 0 || scan.levels[scan.depth - 1].kind == LevelKind::Paren) break;
            Level& top = scan.levels[scan.depth - 1];
            // A list starts at 1 and a function at 0, so the limits differ: a list may reach 255
            // elements, and a function taking 2 arguments passes its first comma and fails on its
            // second.
            if (++top.count >
                (top.kind == LevelKind::List ? MAX_LIST_ELEMENTS - 1 : top.most - 1)) {
                return CALC_ERR_SYNTAX;
            }
        } else if (c == TOK_QUOTE || c == '[') {
            // The '[' of a list index never gets here, since scan_list_reference consumes it.
            return CALC_ERR_SYNTAX;
        } else if (c == TOK_DISPLAY_STOP || c == TOK_NEWLINE || c == TOK_COLON) {
            if (!statement_ends) return CALC_ERR_SYNTAX;
            break;
        } else if ((c == TOKEN_ANS_LIST && no_statement_ends != 0) || refused_token(c) ||
                   (templates > 0 && c == TOKEN_MATRIX_OPEN)) {
            return CALC_ERR_SYNTAX;
        } else if (c == TOK_STRUCT_OPEN && tok_basen_mode() == 0) {
            ++templates;
        } else if (c == TOK_STRUCT_CLOSE && tok_basen_mode() == 0) {
            // Templates are counted apart from the levels, and a stray close is ignored so that
            // the count cannot go below zero.
            if (templates > 0) --templates;
        } else if (c == '{') {
            if (scan.depth > 0) {
                const Level& top = scan.levels[scan.depth - 1];
                if (top.kind == LevelKind::List ||
                    (top.kind == LevelKind::Function && !top.takes_lists)) {
                    return CALC_ERR_SYNTAX;
                }
            }
            // The limit is tested before the push, so depth stays within the levels array.
            if (scan.depth >= MAX_LEVELS) return CALC_ERR_STACK;
            // Counting starts at 1 because commas are counted: {5,6,7} has two commas and ends at
            // 3.
            scan.levels[scan.depth++] = {LevelKind::List, false, false, 1, 0};
        } else if (c == '}') {
            if (scan.depth == 0 || scan.levels[scan.depth - 1].kind != LevelKind::List) {
                return CALC_ERR_SYNTAX;
            }
            const int elements = scan.levels[--scan.depth].count;
            const int code = scan.add_length(static_cast<uint16_t>(elements));
            if (code != 0) return code;
        } else if (c == TOK_OPEN || opens_function(token)) {
            if (scan.depth >= MAX_LEVELS) return CALC_ERR_STACK;
            Level level{LevelKind::Paren, false, false, 0, 0};
            if (c != TOK_OPEN) {
                int smallest = 0;
                int largest = 0;
                eval_token_arg_counts(token, smallest, largest);
                // A function reported with no largest count is taken to have one argument, so its
                // first comma is a Syntax ERROR.
                level = {LevelKind::Function, takes_lists(c), length_exempt(c), 0,
                         largest > 0 ? largest : 1};
            }
            scan.levels[scan.depth++] = level;
        } else if (c == TOK_CLOSE) {
            // A surplus ')' at depth 0 is passed over, but one that would close an open '{' is
            // refused.
            if (scan.depth > 0) {
                if (scan.levels[scan.depth - 1].kind == LevelKind::List) return CALC_ERR_SYNTAX;
                --scan.depth;
            }
        } else if (c == TOKEN_LIST || in(c, TOKEN_LIST1, TOKEN_LIST6)) {
            const int code = scan_list_reference(scan, p, token);
            if (code != 0) return code;
            continue;  // the buffer holds the token after the reference
        }
        tok_next(p, token);
    }
    // The cursor ends behind the token that stopped the scan, which lets prepare_entry test p[-1]
    // for the comma.
    cursor = p;
    out_list_length = scan.length;
    return 0;
}

int graph_func_table_prepare(GraphContext& ctx, int& out_count) {
    out_count = 0;
    int count = 0;
    for (int n = 0; n < GRAPH_TABLE_ENTRIES && ctx.funcs->entries[n].style != GRAPH_STYLE_END;
         ++n) {
        // With 255 graphs counted, the next entry brings the total to 256 and is refused before
        // its text is read.
        if (++count >= MAX_GRAPHS_COUNTED) return CALC_ERR_MEMORY;
        const int code = prepare_entry(ctx, n, count);
        // Stored before the error test, so after a failure the caller still has the count reached
        // in the failing entry.
        out_count = count;
        if (code != 0) return code;
        if ((ctx.funcs->entries[n].flags & GRAPH_F_INTEGRAL) != 0) {
            graph_func_domain_check(n, ctx);
        }
    }
    out_count = count;
    return 0;
}

bool graph_func_domain_hidden(const GraphContext& ctx, int index) {
    const GraphFuncEntry& e = ctx.funcs->entries[index];
    const bool of_x = (e.flags & GRAPH_F_OF_X) != 0;
    // Graphs of T are never reported as hidden, since their domain limits T and not a screen axis.
    // The index test keeps both reads inside the numbers array.
    if ((e.flags & GRAPH_F_DOMAIN) == 0 || (!of_x && (e.flags & GRAPH_F_OF_Y) == 0) ||
        e.bounds + 1 >= GRAPH_TABLE_NUMBERS) {
        return false;
    }
    const BcdNumber& a = ctx.funcs->numbers[e.bounds];
    const BcdNumber& b = ctx.funcs->numbers[e.bounds + 1];
    return view_visibility(ctx, of_x, a, b) == GRAPH_DOMAIN_PAST;
}

void graph_func_domain_check(int index, GraphContext& ctx) {
    GraphFuncEntry& e = ctx.funcs->entries[index];
    const bool reversed = (ctx.screen_flags & GRAPH_SCREEN_X_REVERSED) != 0;
    const BcdNumber& given_lo = ctx.funcs->numbers[e.aux];
    const BcdNumber& given_hi = ctx.funcs->numbers[e.aux + 1];
    // With the axis reversed every comparison is mirrored and lo and hi change roles.
    const BcdNumber& lo = reversed ? given_hi : given_lo;
    const BcdNumber& hi = reversed ? given_lo : given_hi;
    const BcdNumber& xmin = ctx.view.xmin;
    const BcdNumber& xmax = ctx.view.xmax;
    auto less = [&](const BcdNumber& u, const BcdNumber& v) {
        return reversed ? gnum_gt(u, v) : gnum_lt(u, v);
    };
    uint8_t code = 0;
    switch (angle_bits(e)) {
        // Kind 0 looks at lo alone: left of the view gives 4, right of it 8, inside 2. Kind 1
        // makes the same tests with 4 and 8, and 1 and 2, exchanged.
        case 0:
            code = less(lo, xmin) ? 4 : less(xmax, lo) ? 8 : 2;
            break;
        case 1:
            code = less(lo, xmin) ? 8 : less(xmax, lo) ? 4 : 1;
            break;
        case 2:
            // Kind 2 uses both bounds: no overlap gives 4, covering the view 8, only the end in
            // view 2, and a start in view 1.
            if (less(hi, xmin) || less(xmax, lo)) {
                code = 4;
            } else if (less(lo, xmin)) {
                code = less(xmax, hi) ? 8 : 2;
            } else {
                code = 1;
            }
            break;
        default: {
            const BcdNumber width = gnum_abs(gnum_sub(hi, lo));
            const BcdNumber dot = gnum_abs(ctx.view.xdot);
            // An interval narrower than one dot gets the same code as one outside the view. The
            // absolute values let this hold on a reversed axis too.
            if (gnum_eq(lo, hi) || gnum_lt(width, dot)) {
                code = 8;
                break;
            }
            // An interval of one to two dots may hold one column centre or two. With xmin 0 and
            // xdot 1 the centres are 0.5, 1.5, 2.5: for 0.6 to 1.8 the walk stops at 1.5, and 1.8
            // lies below 2.5, so the code is 8. For 0.4 to 2.2 it stops at 0.5, 2.2 is not below
            // 1.5, and the tests below decide.
            if (gnum_lt(width, gnum_add(dot, dot)) && less(lo, xmax)) {
                BcdNumber centre = gnum_add(xmin, gnum_div(ctx.view.xdot, gnum_int(2)));
                for (int k = 0; k <= GRAPH_X_STEPS && less(centre, lo); ++k) {
                    centre = gnum_add(centre, ctx.view.xdot);
                }
                if (less(hi, gnum_add(centre, ctx.view.xdot))) {
                    code = 8;
                    break;
                }
            }
            // The same cases as kind 2, with 4 and 8, and 1 and 2, exchanged.
            if (less(hi, xmin) || less(xmax, lo)) {
                code = 8;
            } else if (less(lo, xmin)) {
                code = less(xmax, hi) ? 4 : 1;
            } else {
                code = 2;
            }
            break;
        }
    }
    e.shade_state = code;
}

int graph_func_domain_bound(int index, const GraphFuncTable& table, BcdNumber& out, int which) {
    const GraphFuncEntry& e = table.entries[index];
    if ((e.flags & GRAPH_F_DOMAIN) == 0 || e.bounds + 1 >= GRAPH_TABLE_NUMBERS) {
        return CALC_ERR_WRONG_ARGUMENT_SIZE;
    }
    out = table.numbers[e.bounds + (which != 0 ? 1 : 0)];
    // An error value in the slot is read as an open bound. The order of the bounds is not checked
    // here.
    if (number_is_error(out)) out = which != 0 ? gnum_highest() : gnum_lowest();
    return 0;
}
