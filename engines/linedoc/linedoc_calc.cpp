// EXE on calculation lines of a line document, the layout of results, and the document's
// answers for the evaluator.
#include "engines/linedoc/linedoc_calc.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "base/busy.h"
#include "base/host.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "engines/linedoc/linedoc_answer.h"
#include "engines/linedoc/linedoc_host.h"
#include "engines/linedoc/linedoc_item.h"
#include "engines/linedoc/linedoc_view.h"
#include "engines/sgraph/stat_invdist.h"
#include "eval/eval_core.h"
#include "eval/eval_hooks.h"
#include "eval/format_math.h"
#include "eval/format_number.h"
#include "eval/format_reformat.h"
#include "eval/linedoc_answers.h"
#include "eval/mathed_layout.h"
#include "eval/natural_convert.h"
#include "eval/number_writers.h"
#include "eval/prog_statement_kind.h"
#include "eval/token_cursor.h"
#include "statlib/dist_discrete_inv.h"
#include "storage/alpha.h"
#include "storage/block_slots.h"
#include "storage/notebook/nbpack.h"
#include "sysui/error_box.h"
#include "sysui/evaltool_notes.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/mathedit/mathed_draw.h"
#include "sysui/messages.h"
#include "sysui/text.h"
#include "value/value.h"
#include "value/value_apply_function.h"
#include "value/value_convert.h"
#include "value/value_functions.h"
#include "value/value_tests.h"

namespace {

constexpr uint8_t kTokenStore = 0x0E;
// What a result too large for the line shows at most in place: 20 list elements, 6 x 6 matrix
// elements; more opens the viewer after EXE.
constexpr uint32_t kShownListElements = 20;
constexpr uint32_t kShownMatrixSide = 6;

bool is_lead(uint8_t c) {
    return c == 0x7F || c == 0xE5 || c == 0xE6 || c == 0xE7 || c == 0xF7 || c == 0xF9;
}

int32_t char_count(const uint8_t* text) {
    int32_t n = 0;
    for (const uint8_t* p = text; *p != 0; p += is_lead(*p) && p[1] != 0 ? 2 : 1) ++n;
    return n;
}

// Characters of the text before the byte offset.
int32_t chars_before(const uint8_t* text, int32_t offset) {
    int32_t n = 0;
    for (int32_t p = 0; p < offset && text[p] != 0; p += is_lead(text[p]) ? 2 : 1) ++n;
    return n;
}

// The byte offset of the token being read when evaluation stopped at p.
int32_t error_offset(const uint8_t* text, const uint8_t* p) {
    int32_t end = std::clamp<int32_t>(static_cast<int32_t>(p - text), 0, mathed_text_length(text));
    int32_t last = 0;
    for (int32_t q = 0; q < end && text[q] != 0; q += is_lead(text[q]) ? 2 : 1) last = q;
    return last;
}

// The command after an expression: x-hat and y-hat act on the value, the conversion commands
// mark the display kind (5 degrees-minutes-seconds, 6 a+bi, 7 polar). The token that follows is
// read into token. 0 with an error value in value.
int apply_conversion(uint8_t* token, const uint8_t*& cursor, CalcValue& value,
                     uint8_t* conversion) {
    const uint16_t code = tok_code(token);
    switch (code) {
        case 0xCB:  // x-hat and y-hat: the estimate of the last regression
        case 0xCC: {
            CalcValue estimate{};
            (void)value_postfix_op(token, value, estimate, system_state.angle_unit,
                                   system_state.complex_mode);
            value = estimate;
            if (value_error_code(value) != 0) return 0;
            break;
        }
        case 0xF905:  // >DMS
            if (system_state.complex_mode == 2 &&
                (value_is_complex(value) != 0 || value_is_nonnegative_real(value) == 0)) {
                value_set_error(value, CALC_ERR_INVALID_TYPE);
                return 0;
            }
            *conversion = FMT_CONVERSION_DMS;
            break;
        case 0xF906:    // >a+bi
        case 0xF907: {  // >r angle theta
            if (value_is_list_or_matrix(value) != 0) {
                value_set_error(value, CALC_ERR_INVALID_TYPE);
                return 0;
            }
            CalcValue mixed{};
            value_to_mixed(value, mixed);
            value = mixed;
            system_state.manual_simplify = 0;
            *conversion = code == 0xF906 ? LINEDOC_CONVERSION_RECT : LINEDOC_CONVERSION_POLAR;
            break;
        }
        default:
            return 1;
    }
    tok_next(cursor, token);
    return 1;
}

uint8_t type_of(int32_t n) {
    return line_type_byte(linedoc_line_type(n));
}

// Exact forms (roots, pi) in results: math input, outside the examination mode that forbids
// them.
uint8_t exact_forms_allowed() {
    const bool forbidden = exam_state.load() == 1 && exam_variant.load() == 2;
    return system_state.linear_input == 0 && !forbidden ? 1 : 0;
}

// Statements the evaluator alone cannot run: the interpreter runs them (runmat_exec.h).
constexpr int kKindListCommand = 16;  // *Row, *Row+, Row+, Swap, Fill(, SortA(, SortD(
constexpr int kKindRnd = 55;
constexpr uint16_t kTokenSimp = 0x7F9C;
constexpr uint16_t kTokenRowAdd = 0x7F44;
constexpr uint16_t kTokenSwap = 0x7F45;
constexpr uint16_t kTokenSortA = 0xF7B0;
constexpr uint16_t kTokenSortD = 0xF7B1;
constexpr uint16_t kTokenMat = 0x7F40;
constexpr uint16_t kTokenVct = 0x7F84;
constexpr uint16_t kTokenList = 0x7F51;

// The cursor behind the line's first statement end (':', new line or Disps) outside strings;
// null when the line is one statement. A history line holds one calculation.
const uint8_t* second_statement(const uint8_t* text) {
    uint8_t token[TOKEN_BUFFER_SIZE] = {};
    const uint8_t* cursor = text;
    tok_first(cursor, token);
    while (token[0] != TOK_END) {
        if (token[0] == TOK_QUOTE) {
            tok_skip_string(cursor, token);
            continue;
        }
        if (token[0] == TOK_COLON || token[0] == TOK_NEWLINE || token[0] == TOK_DISPLAY_STOP) {
            return cursor;
        }
        tok_next(cursor, token);
    }
    return nullptr;
}

// The whole line run by the program interpreter, which reads linear text; cursor: where the
// run stopped (the end of the line when templates had to be written out first).
int run_line(const uint8_t* text, const uint8_t*& cursor, CalcValue& out) {
    if (const uint8_t* end = second_statement(text)) {
        cursor = end;
        value_set_error(out, CALC_ERR_SYNTAX);
        return 0;
    }
    uint8_t linear[MATHED_TEXT_BYTES] = {};
    mathed_to_linear_text(linear, text);
    const bool same = std::strcmp(reinterpret_cast<const char*>(linear),
                                  reinterpret_cast<const char*>(text)) == 0;
    const uint8_t* at = linear;
    const auto run = linedoc_host().run_history_line;
    int ok = 0;
    if (run != nullptr) {
        ok = run(&at, out);
    } else {
        value_set_error(out, CALC_ERR_SYSTEM);
    }
    // The run may stop inside a program it called: then, as for templates, the end of the line.
    const uintptr_t stop = reinterpret_cast<uintptr_t>(at);
    const uintptr_t base = reinterpret_cast<uintptr_t>(linear);
    const bool inside = stop >= base && stop <= base + sizeof linear;
    cursor = same && inside ? text + (stop - base) : text + mathed_text_length(text);
    return ok;
}

// The list, matrix or vector named at p ("List n", "Mat A", "Vct A", or the bare letter of a
// matrix), read afresh after a command changed it: the result line shows the item as it is now.
int item_copy(const uint8_t* p, CalcValue& out) {
    uint8_t ref[TOKEN_BUFFER_SIZE + 16] = {};
    uint8_t token[TOKEN_BUFFER_SIZE] = {};
    const uint8_t* cursor = p;
    tok_first(cursor, token);
    const uint16_t code = tok_code(token);
    size_t n = 0;
    if (code != kTokenMat && code != kTokenVct && code != kTokenList) {
        ref[n++] = static_cast<uint8_t>(kTokenMat >> 8);
        ref[n++] = static_cast<uint8_t>(kTokenMat);
    }
    // The reference ends at the argument's ',' or ')'.
    for (const uint8_t* q = p; *q != 0 && *q != TOK_COMMA && *q != TOK_CLOSE;) {
        const size_t width = is_lead(*q) && q[1] != 0 ? 2 : 1;
        if (n + width >= sizeof ref - 1) break;
        for (size_t i = 0; i < width; ++i) ref[n++] = *q++;
    }
    const uint8_t* at = ref;
    out = CalcValue{};
    if (eval_at_cursor(token, out, at, 1) == 0) return 0;
    if (token[0] != TOK_END) return value_set_error(out, CALC_ERR_SYNTAX), 0;
    return 1;
}

// A list or matrix command of the interpreter, or Rnd of the document's Ans. The value is
// a copy of the changed list or matrix, or the rounded number.
int run_command_line(const uint8_t* text, int kind, const uint8_t*& cursor, CalcValue& out) {
    uint8_t token[TOKEN_BUFFER_SIZE] = {};
    const uint8_t* p = text;
    tok_first(p, token);
    const uint16_t command = tok_code(token);
    if (command == kTokenSortA || command == kTokenSortD) {
        cursor = p;
        value_set_error(out, CALC_ERR_SYNTAX);
        return 0;
    }
    if (kind == kKindRnd) {
        // Rnd rounds Ans: the document's, not the one of the answer memory.
        CalcValue ans{};
        (void)linedoc_answer_lookup(ans);
        if (value_error_code(ans) == 0) (void)mcs_alpha_store(ans, ALPHA_CODE_ANS);
        return run_line(text, cursor, out);
    }
    if (run_line(text, cursor, out) == 0) return 0;
    if (command != kTokenRowAdd && command != kTokenSwap) {
        // *Row k, *Row+ k and Fill(value: the item follows the first argument.
        CalcValue first{};
        const int read = eval_at_cursor(token, first, p, 1);
        eval_value_release(first);
        if (read == 0 || token[0] != TOK_COMMA) return 1;
    }
    return item_copy(p, out);
}

// A store, run by the interpreter's command runner on the natural text itself, so that exact
// forms stay exact. A list, matrix or vector stored whole shows as a copy of the item it went to
// (target: behind the store arrow).
int run_store_line(const uint8_t* text, const uint8_t* target, const uint8_t*& cursor,
                   CalcValue& out) {
    const bool whole_item = value_is_list_or_matrix(out) != 0;
    eval_value_release(out);
    out = CalcValue{};
    if (const uint8_t* end = second_statement(text)) {
        cursor = end;
        value_set_error(out, CALC_ERR_SYNTAX);
        return 0;
    }
    cursor = text;
    if (eval_run_command(out, &cursor, INPUT_RUN_STORE) == 0) return 0;
    if (!whole_item) return 1;
    return item_copy(target, out);
}

// What the evaluation left pending: the WARNING box of more solutions, then the statistics
// result (a line the interpreter ran has shown that one itself).
void show_pending_notices(bool interpreter_ran) {
    const uint8_t code = eval_warning_take();
    if (code != 0) (void)err_warning_box_code(code);
    if (!interpreter_ran) (void)stat_invdist_result_print();
}

// The nearest result line above the current line whose value passes the test.
template <typename Test>
const CalcValue* nearest_result(Test&& test, bool stop_at_no_solution) {
    for (int32_t n = linedoc_state.current_line - 1; n >= 0; --n) {
        if (type_of(n) != LINE_RESULT) continue;
        const CalcValue* v = linedoc_result_value(n);
        if (v == nullptr) continue;
        if (stop_at_no_solution && v->bytes[0] >= 0xF0 && v->bytes[1] == CALC_ERR_NO_SOLUTION) {
            return nullptr;
        }
        if (test(*v)) return v;
    }
    return nullptr;
}

int answer_copy(const CalcValue* found, CalcValue& out) {
    if (found == nullptr) {
        out = CalcValue{};
        value_set_error(out, CALC_ERR_NO_DATA);
        return 0;
    }
    if (value_copy_alloc(*found, out) != 0) return 0;
    return 1;
}

bool is_number(const CalcValue& c) {
    return c.bytes[0] < 0xF0 && value_kind(c) == VALUE_KIND_NUMBER;
}

bool is_list(const CalcValue& c) {
    return c.bytes[0] < 0xF0 && value_kind(c) == VALUE_KIND_LIST;
}

// A matrix result; with flag 0 only a vector (one element, or one column).
bool is_matrix(const CalcValue& c, int flag) {
    if (c.bytes[0] >= 0xF0 || value_kind(c) != VALUE_KIND_MATRIX) return false;
    const ValueRef r = value_ref(c);
    return flag != 0 || r.count == 1 || r.columns == 1;
}

// Ans, List Ans and Mat Ans above the current line, for the evaluator to read while the line
// runs.
EvalLinedocAnswers document_answers() {
    EvalLinedocAnswers answers{};
    (void)linedoc_answer_lookup(answers.scalar);
    if (const CalcValue* list = nearest_result(is_list, true)) {
        answers.list = *list;
        answers.has_list = 1;
    }
    if (const CalcValue* matrix =
            nearest_result([](const CalcValue& c) { return is_matrix(c, 1); }, false)) {
        answers.matrix = *matrix;
        answers.has_matrix = 1;
    }
    return answers;
}

}  // namespace

int linedoc_answer_lookup(CalcValue& out) {
    const CalcValue* v = nearest_result(is_number, false);
    out = v != nullptr ? *v : CalcValue{};
    return 1;
}

int linedoc_last_answer(CalcValue& out) {
    return answer_copy(nearest_result(is_list, true), out);
}

int linedoc_last_answer_matrix(CalcValue& out, int flag) {
    return answer_copy(
        nearest_result([flag](const CalcValue& c) { return is_matrix(c, flag); }, false), out);
}

int linedoc_is_operator_token(uint16_t code) {
    if (code <= 0xFF) {
        const uint8_t c = static_cast<uint8_t>(code);
        return (c >= 1 && c <= 11) || c == 14 || (c >= 16 && c <= 18) || (c >= 60 && c <= 62) ||
                       (c >= 136 && c <= 140) || (c >= 152 && c <= 156) || (c >= 168 && c <= 172) ||
                       c == 185 || c == 186 || c == 188 || c == 203 || c == 204
                   ? 1
                   : 0;
    }
    switch (code) {
        case 0x7F54:
        case 0x7F9C:
        case 0x7FB0:
        case 0x7FB1:
        case 0x7FB4:
        case 0x7FBC:
        case 0x7FBD:
            return 1;
        default:
            break;
    }
    if (code >= 0xF901 && code <= 0xF907) return 1;
    const uint8_t token[2] = {static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code)};
    return tok_is_unit(token) != 0 ? 1 : 0;
}

int linedoc_eval_line(const uint8_t* text, CalcValue& out, uint8_t* conversion, int32_t* stop) {
    const uint8_t saved_exact = system_state.exact_results;
    system_state.exact_results = exact_forms_allowed();
    system_state.manual_simplify =
        system_state.simplify_setting == 1 && system_state.complex_mode == 0 ? 1 : 0;
    simp_factor = BcdNumber{};
    simp_factor_used = 0;
    eval_linedoc_answers_set(document_answers());
    system_state.expression_flags |= EVAL_STATE_LINEDOC_ANS;
    eval_warning_clear();
    dist_inv_second_reset();
    // Long calculations show the busy indicator and can be broken off with AC.
    text_cursor_hide();
    (void)busy_arm_break();
    busy_show_first_frame();
    *conversion = 0;
    uint8_t token[TOKEN_BUFFER_SIZE] = {};
    const uint8_t* cursor = text;
    out = CalcValue{};
    int ok = 0;
    const int kind = prog_statement_kind(text);
    bool interpreter_ran = false;
    if (kind == kKindListCommand || kind == kKindRnd) {
        ok = run_command_line(text, kind, cursor, out);
        token[0] = 0;
        interpreter_ran = true;
    } else {
        ok = eval_at_cursor(token, out, cursor, 1);
    }
    if (ok != 0 && token[0] == kTokenStore) {
        ok = run_store_line(text, cursor, cursor, out);
        token[0] = 0;
    } else if (ok != 0 && tok_code(token) == kTokenSimp) {
        eval_value_release(out);
        out = CalcValue{};
        ok = run_line(text, cursor, out);
        token[0] = 0;
        interpreter_ran = true;
    } else if (ok != 0) {
        ok = apply_conversion(token, cursor, out, conversion);
        if (ok != 0 && token[0] != 0) {
            value_set_error(out, CALC_ERR_SYNTAX);
            ok = 0;
        }
    }
    if (ok != 0 && linedoc_store_list_value(out) == 0) ok = 0;
    if (ok != 0) show_pending_notices(interpreter_ran);
    system_state.expression_flags &= static_cast<uint8_t>(~EVAL_STATE_LINEDOC_ANS);
    system_state.exact_results = saved_exact;
    if (ok == 0) {
        *stop = error_offset(text, cursor);
        return 0;
    }
    return 1;
}

namespace {

// The simplification a result was shown with: put back for a later layout of a line that has
// it, cleared for any other, and the evaluation's own restored afterwards.
class SimplificationScope {
  public:
    explicit SimplificationScope(const ResultDisplayState& display)
        : manual_(&SystemState::manual_simplify),
          exact_(&SystemState::exact_results, exact_forms_allowed()),
          factor_(simp_factor),
          used_(simp_factor_used) {
        if (display.form == 0) return;  // the first layout: the evaluation's state stands
        simp_factor = BcdNumber{};
        simp_factor_used = 0;
        if ((display.flags & RESULT_FLAG_SIMPLIFIED) == 0) return;
        system_state.manual_simplify = 1;
        CalcValue f{};
        (void)value_from_small_int(static_cast<uint32_t>(std::max<int16_t>(display.simp_factor, 0)),
                                   f);
        simp_factor = value_real_part(f);
        simp_factor_used = display.simp_state;
    }
    ~SimplificationScope() {
        simp_factor = factor_;
        simp_factor_used = used_;
    }
    SimplificationScope(const SimplificationScope&) = delete;
    SimplificationScope& operator=(const SimplificationScope&) = delete;

  private:
    SetupOverride manual_;
    SetupOverride exact_;
    BcdNumber factor_;
    int32_t used_;
};

// At the first layout: a result shown with a simplification factor keeps it (a factor above 1,
// or 1 once applied), so that every later layout shows the same factor line.
void keep_simplification(ResultDisplayState* display) {
    if (system_state.manual_simplify != 1) return;
    CalcValue one{};
    (void)value_from_small_int(1, one);
    // number_compare_stored answers CMP_LESS (2) when its first operand is the greater.
    const CmpCode cmp = number_compare_stored(simp_factor, value_real_part(one));
    if (cmp != CMP_LESS && !(cmp == CMP_EQUAL && simp_factor_used != 0)) return;
    CalcValue f{};
    std::memcpy(f.bytes, simp_factor.bytes, sizeof simp_factor.bytes);
    display->flags |= RESULT_FLAG_SIMPLIFIED;
    display->simp_factor = static_cast<int16_t>(value_to_int32(f));
    display->simp_state = static_cast<int16_t>(simp_factor_used);
}

}  // namespace

int linedoc_draw_math_line(uint8_t* text, ResultDisplayState* display, const CalcValue& value) {
    text[0] = 0;
    const SimplificationScope simplification(*display);
    if (display->form == 0) keep_simplification(display);
    // The formatter works with the settings the result was computed under.
    fmt_result_line = ResultLineSettings{
        display->conversion,
        display->display_format,
        display->fmt_work,
        static_cast<int16_t>(display->fmt_exp_real),
        display->simp_state,
        static_cast<uint8_t>(display->flags &
                             (RESULT_FLAG_FRACTION | RESULT_FLAG_COMPLEX | RESULT_FLAG_ANGLE)),
        0};
    char math[FMT_MATH_TEXT_SIZE] = {};
    uint8_t form = 0;
    const int kind = value_kind(value);
    const bool aggregate = kind == VALUE_KIND_LIST || kind == VALUE_KIND_MATRIX;
    if (fmt_value_math(value, std::span<char>(math, sizeof math), form) == FMT_MATH_WRITTEN &&
        std::strlen(math) < 256) {
        LayoutBox box{};
        if (eval_fits_natural(reinterpret_cast<const uint8_t*>(math), &box,
                              mathed_display_canvas())) {
            std::memcpy(text, math, std::strlen(math) + 1);
            // The evaluation tool's answer capture reads results as linear text.
            uint8_t linear[FMT_MATH_TEXT_SIZE] = {};
            mathed_to_linear_text(linear, text);
            evaltool_note_done_text(linear);
            if (display->form == 0) display->form = std::max<uint8_t>(form, 1);
            display->width = box.width;
            display->height = std::max<uint16_t>(box.height, LINEDOC_ROW_HEIGHT);
            display->scroll = box.width > LINEDOC_RESULT_RIGHT ? 1 : 0;
            return 1;
        }
    }
    display->height = LINEDOC_ROW_HEIGHT;
    display->scroll = 0;
    if (display->form == 0) display->form = 1;
    if (aggregate) {
        (void)msg_copy_text(text, linedoc_replacement_message(value));
    } else {
        char linear[FMT_TEXT_SIZE] = {};
        linedoc_result_text(value, *display, linear);
        std::memcpy(text, linear, std::strlen(linear) + 1);
        // A number the math writer leaves in linear form (a decimal) is noted as it shows.
        evaltool_note_done_text(text);
    }
    display->width = static_cast<uint16_t>(18 * char_count(text));
    return 0;
}

void linedoc_result_fit(int32_t n) {
    if (type_of(n) != LINE_RESULT) return;
    const CalcValue* stored = linedoc_result_value(n);
    const ResultDisplayState* display = linedoc_result_display(n);
    if (stored == nullptr || display == nullptr) return;
    const int kind = value_kind(*stored);
    if (stored->bytes[0] >= 0xF0 || (kind != VALUE_KIND_LIST && kind != VALUE_KIND_MATRIX)) return;
    // Larger ones show their name since EXE and open their viewer.
    if (linedoc_result_too_large(*stored, 1)) return;
    ResultDisplayState d = *display;
    uint8_t text[1025] = {};
    if (linedoc_draw_math_line(text, &d, *stored) != 0) return;
    if (display->width == d.width && display->height == LINEDOC_ROW_HEIGHT) return;
    LineHeader header{line_type_word(LINE_RESULT), static_cast<int16_t>(d.width),
                      LINEDOC_ROW_HEIGHT};
    (void)linedoc_line_set_header(n, &header);
}

int32_t linedoc_replacement_message(const CalcValue& value) {
    if (value_kind(value) == VALUE_KIND_LIST) return LINEDOC_MSG_LIST_RESULT;
    const ValueRef r = value_ref(value);
    return r.count == 1 || r.columns == 1 ? LINEDOC_MSG_MAT_VCT_RESULT : LINEDOC_MSG_MAT_RESULT;
}

bool linedoc_result_too_large(const CalcValue& value, int natural) {
    const int kind = value_kind(value);
    if (value.bytes[0] >= 0xF0 || (kind != VALUE_KIND_LIST && kind != VALUE_KIND_MATRIX)) {
        return false;
    }
    if (natural == 0) return true;  // its text reached 256 bytes, or it has no natural form
    const ValueRef r = value_ref(value);
    if (kind == VALUE_KIND_LIST) return r.count > kShownListElements;
    return r.count > kShownMatrixSide || r.columns > kShownMatrixSide;
}

void linedoc_result_text(const CalcValue& value, const ResultDisplayState& display, char* text) {
    const SetupOverride format(&SystemState::display_format, display.display_format);
    const SetupOverride fraction(&SystemState::fraction_result,
                                 (display.flags & RESULT_FLAG_FRACTION) != 0 ? 1 : 0);
    const SetupOverride complex(&SystemState::complex_mode,
                                (display.flags & RESULT_FLAG_COMPLEX) >> 3);
    const SetupOverride angle(&SystemState::angle_unit, display.flags & RESULT_FLAG_ANGLE);
    // The formatter's working state the result's exponent step starts from.
    fmt_work_set(display.fmt_work);
    fmt_exp_real_set(static_cast<int16_t>(display.fmt_exp_real));
    fmt_exp_imag_set(display.simp_state);
    const std::span<char> out(text, FMT_TEXT_SIZE);
    uint8_t form = display.form;
    CalcValue copy = value;
    switch (display.conversion) {
        case FMT_CONVERSION_DMS:
            fmt_value_text_mode(form, out, value, FMT_OPTION_DMS);
            break;
        case FMT_CONVERSION_STEP_DOWN:
        case FMT_CONVERSION_STEP_UP:
            fmt_value_cell_convert_c(
                form, out, value,
                display.conversion == FMT_CONVERSION_STEP_UP ? FMT_STEP_UP : FMT_STEP_DOWN);
            break;
        case FMT_CONVERSION_FRACTION:
            value_op63(copy, copy);
            fmt_value_text_mode(form, out, copy, FMT_OPTION_PLAIN);
            break;
        case FMT_CONVERSION_DECIMAL:
            value_to_decimal(copy, copy);
            fmt_value_text_mode(form, out, copy, FMT_OPTION_PLAIN);
            break;
        default:
            fmt_value_text_mode(form, out, value, FMT_OPTION_PLAIN);
            break;
    }
    fmt_trim_blanks(text);
}

int32_t linedoc_exec_line(int32_t* key) {
    *key = KEY_CTRL_EDIT_LINE;
    linedoc_state.modified = 1;
    const int32_t start_line = linedoc_state.current_line;
    const int32_t start_y = linedoc_state.current_y;
    int32_t last_result = -1;
    int32_t last_result_y = 0;
    bool last_too_large = false;  // the last result laid out opens its viewer
    for (;;) {
        const int32_t n = linedoc_state.current_line;
        const uint8_t t = type_of(n);
        if (t == LINE_NONE) break;
        if (t == LINE_SEPARATOR) break;
        if (t == LINE_CALC) {
            const uint8_t* stored = linedoc_line_text(n);
            uint8_t text[1024] = {};
            if (stored != nullptr) {
                std::memcpy(text, stored,
                            std::min<size_t>(255, static_cast<size_t>(mathed_text_length(stored))));
            }
            if (text[0] == 0) {
                if (n == linedoc_state.line_count - 1) break;
                linedoc_line_remove(n);
                continue;
            }
            CalcValue value{};
            uint8_t conversion = 0;
            int32_t stop = 0;
            if (linedoc_eval_line(text, value, &conversion, &stop) == 0) {
                const uint8_t code = value.bytes[0] >= 0xF0 ? value.bytes[1] : 0;
                if (code != 0) {
                    fkey_draw_bar();
                    (void)err_raise(code);
                }
                return chars_before(text, stop);
            }
            ResultRecord result{};
            result.value = value;
            ResultDisplayState& d = result.display;
            d.conversion = conversion;
            ResultLineSettings now{};
            fmt_result_line_from_settings(now);
            d.flags = now.flags;
            if (conversion == LINEDOC_CONVERSION_RECT || conversion == LINEDOC_CONVERSION_POLAR) {
                // a+bi and polar are the result's own complex mode, kept with it.
                const uint8_t mode = conversion == LINEDOC_CONVERSION_RECT ? 1 : 2;
                d.flags = static_cast<uint8_t>((d.flags & ~RESULT_FLAG_COMPLEX) | mode << 3 |
                                               RESULT_FLAG_FORCED);
                d.conversion = 0;
            }
            d.display_format = now.display_format;
            d.fmt_work = now.work;
            d.fmt_exp_real = static_cast<uint16_t>(now.exp_real);
            d.simp_state = now.exp_imag;
            uint8_t laid[1025] = {};
            const int natural = linedoc_draw_math_line(laid, &d, value);
            last_too_large = linedoc_result_too_large(value, natural);
            const int16_t calc_height = linedoc_line_height(n);
            int ok = 0;
            if (type_of(n + 1) == LINE_RESULT) {
                ok = linedoc_result_replace(n + 1, &result);
                linedoc_state.current_line = n + 1;
                linedoc_state.current_y += calc_height;
            } else {
                LineHeader header{line_type_word(LINE_RESULT), static_cast<int16_t>(d.width),
                                  static_cast<int16_t>(d.height)};
                ok = linedoc_line_insert(&header, nullptr, nullptr, &result, n + 1, 1);
            }
            // The stored copy holds the elements now; the evaluation's block goes.
            const int kind = value_kind(value);
            if ((kind == VALUE_KIND_LIST || kind == VALUE_KIND_MATRIX) && value.bytes[0] < 0xF0) {
                const ValueRef r = value_ref(value);
                if (ok == 0 && mcs_pointer_where(r.handle) == 0) mcs_block_free(r.handle);
            }
            if (ok == 0) {
                (void)err_raise(CALC_ERR_MEMORY);
                return -1;
            }
            last_result = linedoc_state.current_line;
            last_result_y = linedoc_state.current_y;
            if (last_result + 1 < linedoc_state.line_count) {
                // A chain of recalculations is seen line by line.
                linedoc_view_fit(1);
                linedoc_redraw(0);
                fkey_draw_bar();
                lcd_request_full_update();
            }
        }
        // The next line.
        if (linedoc_state.current_line + 1 >= linedoc_state.line_count) break;
        linedoc_state.current_y += linedoc_line_height(linedoc_state.current_line);
        ++linedoc_state.current_line;
    }
    // Past the end: a result at the end gets a new empty calculation line.
    if (type_of(linedoc_state.current_line) == LINE_SEPARATOR && last_result >= 0) {
        linedoc_state.current_line = last_result;
        linedoc_state.current_y = last_result_y;
    } else if (type_of(linedoc_state.line_count - 1) == LINE_RESULT) {
        const int32_t last = linedoc_state.line_count - 1;
        if (linedoc_state.current_line != last) {
            linedoc_state.current_line = last;
        }
        LineHeader header{line_type_word(LINE_CALC), LINEDOC_EMPTY_WIDTH, LINEDOC_ROW_HEIGHT};
        LineMemo memo{};
        memo.colour = LINEDOC_NO_MEMO;
        MathEditRecord empty{};
        if (linedoc_line_insert(&header, &memo, &empty, nullptr, last + 1, 1) == 0) {
            (void)err_raise(CALC_ERR_MEMORY);
            return -1;
        }
    } else if (last_result < start_line) {
        linedoc_state.current_line = start_line;
        linedoc_state.current_y = start_y;
    }
    // A result too large to show in full: the cursor on it, and EXE opens its viewer.
    if (last_too_large && last_result >= 0) {
        linedoc_state.current_line = last_result;
        linedoc_state.current_y = last_result_y;
        *key = KEY_CTRL_EXE;
    }
    // The history keeps its newest lines.
    if (std::strcmp(linedoc_state.item, "RUN2D1") == 0 &&
        linedoc_state.line_count > LINEDOC_HISTORY_LINES) {
        linedoc_line_remove(0);
        // The last line, or the result above it whose viewer opens.
        linedoc_state.current_line = linedoc_state.line_count - (*key == KEY_CTRL_EXE ? 2 : 1);
    }
    if (type_of(linedoc_state.current_line) == LINE_CALC) linedoc_state.ans_prefix = 1;
    return -1;
}
