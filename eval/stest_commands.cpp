// The test commands of programs: argument parsing, the back ends in plain decimals, the result
// stores and the result list.
#include "eval/stest_commands.h"

#include <initializer_list>

#include "base/busy.h"
#include "base/system_state.h"
#include "eval/eval_core.h"
#include "eval/stat_result_vars.h"
#include "eval/token_cursor.h"
#include "statlib/lstat_support.h"
#include "statlib/stest_anova.h"
#include "statlib/stest_chi_f.h"
#include "statlib/stest_linreg.h"
#include "statlib/stest_support.h"
#include "statlib/stest_tests.h"
#include "storage/list_items.h"
#include "storage/matrix_items.h"
#include "storage/stat_results.h"
#include "storage/stat_temps.h"
#include "value/value_apply_binary.h"

namespace {

// The evaluator's result flags for the kinds of argument (eval/eval_core.h): a real number with
// exact forms made decimal, a number or a list, a list, a matrix.
constexpr uint32_t ARG_NUMBER = 0x810000;
// ARG_NUMBER with the ARG_LIST bit set as well: 0x810000 | 0x20000 = 0x830000. A caller using it
// must look at the kind of the value to learn which form of the command was typed.
constexpr uint32_t ARG_NUMBER_OR_LIST = 0x830000;
constexpr uint32_t ARG_LIST = 0x20000;
constexpr uint32_t ARG_MATRIX = 0x40000;

constexpr uint8_t TOKEN_END = 0x00;
constexpr uint8_t TOKEN_DISPLAY = 0x0C;
constexpr uint8_t TOKEN_NEWLINE = 0x0D;
constexpr uint8_t TOKEN_NOT_EQUAL = 0x11;
constexpr uint8_t TOKEN_QUOTE = 0x22;
constexpr uint8_t TOKEN_COMMA = 0x2C;
constexpr uint8_t TOKEN_COLON = 0x3A;
constexpr uint8_t TOKEN_LESS = 0x3C;
constexpr uint8_t TOKEN_GREATER = 0x3E;
// Lead byte of the two-byte tokens looked for here: 7F 51 is "List", 7F 40 is "Mat". The digits or
// the letter of the name follow as single bytes.
constexpr uint8_t TOKEN_LEAD_7F = 0x7F;
constexpr uint8_t TOKEN_MAT = 0x40;
constexpr uint8_t TOKEN_LIST = 0x51;
constexpr uint8_t LETTER_A = 0x41;
constexpr uint8_t LETTER_Z = 0x5A;

// The second bytes of the command tokens (lead byte 0xF9).
enum CommandByte : uint8_t {
    CMD_ONE_SAMPLE_Z = 0xE0,
    CMD_TWO_SAMPLE_Z = 0xE1,
    CMD_ONE_PROP_Z = 0xE2,
    CMD_TWO_PROP_Z = 0xE3,
    CMD_ONE_SAMPLE_T = 0xE8,
    CMD_TWO_SAMPLE_T = 0xE9,
    CMD_LINREG_T = 0xEA,
    CMD_CHI_GOF = 0xEB,
    CMD_CHI_TEST = 0xEC,
    CMD_TWO_SAMPLE_F = 0xED,
    CMD_ONE_WAY_ANOVA = 0xEE,
    CMD_TWO_WAY_ANOVA = 0xEF,
};

// Looks at the first byte only and must keep to that: stest_list_token_number passes an array of
// one byte.
bool is_statement_end(const uint8_t* token) {
    const uint8_t t = token[0];
    return t == TOKEN_END || t == TOKEN_NEWLINE || t == TOKEN_COLON || t == TOKEN_DISPLAY;
}

// The int functions return this result as their own failure, which their callers test as 0. The
// bool methods of Parser drop it and give false through the comma operator.
int fail(CalcValue& slot, uint16_t code) {
    return lstat_fail(slot, code);
}

bool is_list(const CalcValue& v) {
    return value_kind(v) == VALUE_KIND_LIST;
}

// Residual list of the setup (byte 45 of the system state): 0 for none, else List 1..26.
int32_t residual_list_setting() {
    return system_state.resid_list;
}

// The arguments of one statement, read in order; list and matrix values are copied into blocks
// of their own (freed at the end), so that the items the command writes cannot move them.
class Parser {
  public:
    // Cursor and slot are held by reference and the token buffer by pointer. Steps a command takes
    // with tok_next on its own are therefore seen by the next parser call, and both kinds of
    // reading can be mixed.
    Parser(const uint8_t*& cursor, uint8_t* token, CalcValue& slot)
        : cursor_(cursor), token_(token), slot_(slot) {}
    // A copy would free the same list and matrix blocks a second time in its destructor.
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;
    // The pointers handed out by value() and list() end here, as do the value slots made from
    // them, so a command must be done with its back end and its stores before the parser goes.
    ~Parser() {
        for (int k = 0; k < owned_; ++k) value_free(values_[k]);
    }

    // Between two arguments the token buffer holds the token that ended the last one. This only
    // looks at it; the step over the comma is taken by stest_parse_comma_arg.
    bool comma() const { return token_[0] == TOKEN_COMMA; }
    // Where the next argument's text begins (behind the comma in the token buffer).
    const uint8_t* next_text() const { return cursor_; }

    // Must be the first read of a statement: it steps off the command token itself and asks for no
    // comma in front, but requires one behind the alternative.
    bool alternative(int32_t& alt) {
        return stest_parse_alternative(cursor_, token_, alt, slot_) != 0;
    }
    // The next argument after a comma.
    bool value(uint32_t flags, CalcValue*& out) {
        // Tested before the argument is evaluated, so that keep() finds a free place and no value
        // is left without an owner.
        if (owned_ == MAX_VALUES) return fail(slot_, CALC_ERR_SYNTAX), false;
        CalcValue v{};
        if (stest_parse_comma_arg(v, token_, cursor_, flags) == 0) return fail_with(v);
        return keep(v, out);
    }
    // The number is copied into out, so the record does not depend on the parser's array. The kind
    // is tested again after the evaluation, and a complex result is refused.
    bool number(BcdNumber& out) {
        CalcValue* v = nullptr;
        if (!value(ARG_NUMBER, v)) return false;
        if (value_kind(*v) != VALUE_KIND_NUMBER || value_is_complex(*v) != 0) {
            return fail(slot_, CALC_ERR_INVALID_TYPE), false;
        }
        out = value_real_part(*v);
        return true;
    }
    bool list(CalcValue*& out) {
        if (!value(ARG_LIST, out)) return false;
        if (!is_list(*out)) return fail(slot_, CALC_ERR_NOT_LIST), false;
        return true;
    }
    // An optional frequency argument; none leaves the number 1.
    bool freq(CalcValue& out) {
        // Set before the comma test, so a statement without a frequency still hands a usable
        // weight of 1 to the statistics.
        out = cv_of(cn_from_int(1));
        if (!comma()) return true;
        CalcValue f{};
        if (stest_parse_freq_arg(f, token_, cursor_, out) == 0) return fail_with(f);
        // A frequency list gets a block of its own like the data lists. out then refers to the
        // parser's block, so the caller must not free it. The number 1 needs no place in the
        // array.
        if (is_list(out)) {
            CalcValue* kept = nullptr;
            if (!keep(out, kept)) return false;
            out = *kept;
        }
        return true;
    }
    bool pooled(int32_t& out) { return stest_parse_pooled(cursor_, token_, slot_, out) != 0; }
    // Only looks at the token and does not step past it, so the statement's end is still in the
    // buffer for whoever goes on reading.
    bool end() {
        if (is_statement_end(token_)) return true;
        return fail(slot_, CALC_ERR_SYNTAX), false;
    }
    CalcValue& slot() { return slot_; }

  private:
    // The fullest commands use six places: the 2-sample Z test with lists keeps two sigmas, two
    // data lists and two frequency lists. The alternative and the pooled switch take none. A
    // command with more arguments has to be counted against this limit.
    static constexpr int MAX_VALUES = 8;

    // Passes the evaluator's own error on to the slot. If the failed call left some other kind of
    // value there, a syntax error replaces it, so a failure does not end with an ordinary value in
    // the slot.
    bool fail_with(const CalcValue& v) {
        slot_ = v;
        if (value_kind(slot_) != VALUE_KIND_ERROR) fail(slot_, CALC_ERR_SYNTAX);
        return false;
    }
    // Takes over v. The place is counted and emptied before the copy, and the original list or
    // matrix is freed whether the copy worked or not, so v must not be used afterwards.
    bool keep(CalcValue& v, CalcValue*& out) {
        CalcValue& own = values_[owned_++];
        own = CalcValue{};
        if (value_kind(v) == VALUE_KIND_LIST || value_kind(v) == VALUE_KIND_MATRIX) {
            const uint16_t code = value_copy_alloc(v, own);
            value_free(v);
            if (code != 0) return fail(slot_, code), false;
        } else {
            own = v;
        }
        out = &own;
        return true;
    }

    const uint8_t*& cursor_;
    uint8_t* token_;
    CalcValue& slot_;
    // A fixed array, not a growing one: commands hold pointers to earlier arguments while later
    // ones are still being read, and those must not move.
    CalcValue values_[MAX_VALUES] = {};
    int owned_ = 0;
};

// The statistics of a list argument into x̄, sx and n; 0 with the status's code in slot.
bool operand_stats(Parser& p, const CalcValue& data, const CalcValue& freq, BcdNumber& mean,
                   BcdNumber& sx, BcdNumber& n) {
    // The order of the outputs differs from this function's own: sx and n come first and the mean
    // last. All are BcdNumber, so the compiler would not notice a swap.
    BcdNumber status{};
    if (stest_operand_stats(sx, n, status, data, freq, mean) != 0) return true;
    fail(p.slot(), lstat_code(status));
    return false;
}

// Where the statistics of one list sample go.
struct SampleOut {
    // The members are bound to fields of the command's record, so two_lists fills the record
    // directly and nothing has to be copied back.
    BcdNumber& mean;
    BcdNumber& sx;
    BcdNumber& n;
};

// The list form of a 2-sample command after its first list: the second list, the optional
// frequencies and (with pooled) the pooled switch, then each list reduced. The end of the
// statement is checked after the lists' statistics, unless the pooled switch, which ends the
// statement, was read.
bool two_lists(Parser& p, const CalcValue& first, SampleOut s1, SampleOut s2, int32_t* pooled) {
    // The optional arguments go by position. In "List 1,List 2,List 3" the third list weights List
    // 1, and List 2 gets the weight 1. The pooled switch can only follow both frequencies: in
    // "List 1,List 2,1,1,1" the first two ones are frequencies and the last one is the switch.
    CalcValue* second = nullptr;
    CalcValue f1{}, f2{};
    if (!p.list(second) || !p.freq(f1) || !p.freq(f2)) return false;
    if (pooled != nullptr && !p.pooled(*pooled)) return false;
    return operand_stats(p, first, f1, s1.mean, s1.sx, s1.n) &&
           operand_stats(p, *second, f2, s2.mean, s2.sx, s2.n) && (pooled != nullptr || p.end());
}

// Before a back end runs: the statistics' work lists and the graphs' result lists go.
void delete_temporaries() {
    item_stat_temp_delete();
    sgraph_result_temps_delete();
}

// The store of the named results into the statistics result variables.
uint16_t store_results(StestResultKind kind, const void* record, int32_t list_input) {
    return stat_test_store(kind, record, list_input);
}

// The end of every command: the back end's code, the result store, the result list.
int finish(Parser& p, uint16_t code, StestResultKind kind, const void* record, int32_t list_input,
           std::initializer_list<BcdNumber> values) {
    // The order matters: a failed back end stores nothing. The variables come before the list, so
    // when the list cannot be stored the variables already hold the new results.
    if (code != 0) return fail(p.slot(), code);
    if (const uint16_t c = store_results(kind, record, list_input)) return fail(p.slot(), c);
    // The ANOVA commands pass no values, since they store a matrix after this call.
    if (values.size() == 0) return 1;
    return stest_store_list_ans(static_cast<int>(values.size()), p.slot(), values.begin());
}

// The commands without an alternative begin with a data argument right behind their token; the
// token buffer is set as if a comma stood there, so that every argument is read the same way.
void start_without_alternative(uint8_t* token) {
    token[0] = TOKEN_COMMA;
}

// Goes into the header field of each command's record before any argument is read.
int32_t header() {
    return system_state.angle_unit;
}

// Reads the alternative, mu0 and sigma, then either a list with an optional frequency or a mean
// and n. The two forms part only at the fourth argument, so that one is read with both kinds
// allowed and its kind decides how the rest is read.
int cmd_one_sample_z(Parser& p) {
    OneSampleZTestRec rec{};
    rec.header = header();
    CalcValue* first = nullptr;
    if (!p.alternative(rec.alternative) || !p.number(rec.mu0) || !p.number(rec.sigma) ||
        !p.value(ARG_NUMBER_OR_LIST, first)) {
        return 0;
    }
    const bool list = is_list(*first);
    if (list) {
        CalcValue freq{};
        if (!p.freq(freq) || !operand_stats(p, *first, freq, rec.mean, rec.sx_out, rec.n) ||
            !p.end()) {
            return 0;
        }
    } else {
        rec.mean = value_real_part(*first);
        if (!p.number(rec.n) || !p.end()) return 0;
    }
    // Reached only when the whole statement has been accepted; a syntax error returns earlier and
    // does not get here. The arguments are not touched, as the parser holds copies.
    delete_temporaries();
    const uint16_t code = stest_one_sample_z_plain(rec, 0);
    // Only the list form knows sx, filled in by operand_stats, so its result list has five items
    // and that of the number form four. That puts n in item 5 or item 4.
    if (list) {
        return finish(p, code, STEST_RESULT_Z1, &rec, 1,
                      {rec.z, rec.p, rec.mean_out, rec.sx_out, rec.n});
    }
    return finish(p, code, STEST_RESULT_Z1, &rec, 0, {rec.z, rec.p, rec.mean_out, rec.n});
}

// After the alternative and both sigmas come two lists with optional frequencies, or mean1, n1,
// mean2, n2. As in the one-sample test, the kind of the first data argument selects the form.
int cmd_two_sample_z(Parser& p) {
    TwoSampleZTestRec rec{};
    rec.header = header();
    CalcValue* first = nullptr;
    if (!p.alternative(rec.alternative) || !p.number(rec.sigma1) || !p.number(rec.sigma2) ||
        !p.value(ARG_NUMBER_OR_LIST, first)) {
        return 0;
    }
    const bool list = is_list(*first);
    if (list) {
        // The null pointer says that this command has no pooled switch, so two_lists checks the
        // end of the statement itself.
        if (!two_lists(p, *first, {rec.mean1, rec.sx1_out, rec.n1},
                       {rec.mean2, rec.sx2_out, rec.n2}, nullptr)) {
            return 0;
        }
    } else {
        rec.mean1 = value_real_part(*first);
        if (!p.number(rec.n1) || !p.number(rec.mean2) || !p.number(rec.n2) || !p.end()) return 0;
    }
    delete_temporaries();
    const uint16_t code = stest_two_sample_z_plain(rec, 0);
    if (list) {
        return finish(
            p, code, STEST_RESULT_Z2, &rec, 1,
            {rec.z, rec.p, rec.mean1_out, rec.mean2_out, rec.sx1_out, rec.sx2_out, rec.n1, rec.n2});
    }
    return finish(p, code, STEST_RESULT_Z2, &rec, 0,
                  {rec.z, rec.p, rec.mean1_out, rec.mean2_out, rec.n1, rec.n2});
}

// Takes numbers only, p0, x and n, so there is no list form and the store is told 0 for list
// input.
int cmd_one_prop_z(Parser& p) {
    OnePropZTestRec rec{};
    rec.header = header();
    if (!p.alternative(rec.alternative) || !p.number(rec.p0) || !p.number(rec.x) ||
        !p.number(rec.n) || !p.end()) {
        return 0;
    }
    delete_temporaries();
    const uint16_t code = stest_one_prop_z_plain(rec);
    return finish(p, code, STEST_RESULT_ZP1, &rec, 0, {rec.z, rec.p, rec.p_hat, rec.n});
}

int cmd_two_prop_z(Parser& p) {
    TwoPropZTestRec rec{};
    rec.header = header();
    if (!p.alternative(rec.alternative) || !p.number(rec.x1) || !p.number(rec.n1) ||
        !p.number(rec.x2) || !p.number(rec.n2) || !p.end()) {
        return 0;
    }
    delete_temporaries();
    const uint16_t code = stest_two_prop_z_plain(rec);
    return finish(p, code, STEST_RESULT_ZP2, &rec, 0,
                  {rec.z, rec.p, rec.p_hat1, rec.p_hat2, rec.p_hat, rec.n1, rec.n2});
}

// The number form is mean, sx, n. Here sx is known in both forms, so one result layout of five
// items serves both, unlike the Z test.
int cmd_one_sample_t(Parser& p) {
    OneSampleTTestRec rec{};
    rec.header = header();
    CalcValue* first = nullptr;
    if (!p.alternative(rec.alternative) || !p.number(rec.mu0) ||
        !p.value(ARG_NUMBER_OR_LIST, first)) {
        return 0;
    }
    const bool list = is_list(*first);
    if (list) {
        CalcValue freq{};
        if (!p.freq(freq) || !operand_stats(p, *first, freq, rec.mean, rec.sx, rec.n) || !p.end()) {
            return 0;
        }
    } else {
        rec.mean = value_real_part(*first);
        if (!p.number(rec.sx) || !p.number(rec.n) || !p.end()) return 0;
    }
    delete_temporaries();
    const uint16_t code = stest_one_sample_t_plain(rec, 0);
    // The mean and sx are inputs of the test and are cleaned only for the list; the record handed
    // to the store keeps them as they were. The braces are evaluated before finish() looks at the
    // code, but their values go unused when it is not 0.
    return finish(p, code, STEST_RESULT_T1, &rec, list ? 1 : 0,
                  {rec.t, rec.p, stest_clean(rec.mean), stest_clean(rec.sx), rec.n});
}

// The pooled switch closes both forms, after the frequencies or after n2. Reading it also checks
// the end of the statement, so neither branch calls end().
int cmd_two_sample_t(Parser& p) {
    TwoSampleTTestRec rec{};
    rec.header = header();
    CalcValue* first = nullptr;
    if (!p.alternative(rec.alternative) || !p.value(ARG_NUMBER_OR_LIST, first)) return 0;
    const bool list = is_list(*first);
    if (list) {
        if (!two_lists(p, *first, {rec.mean1, rec.sx1, rec.n1}, {rec.mean2, rec.sx2, rec.n2},
                       &rec.pooled)) {
            return 0;
        }
    } else {
        rec.mean1 = value_real_part(*first);
        if (!p.number(rec.sx1) || !p.number(rec.n1) || !p.number(rec.mean2) || !p.number(rec.sx2) ||
            !p.number(rec.n2) || !p.pooled(rec.pooled)) {
            return 0;
        }
    }
    delete_temporaries();
    const uint16_t code = stest_two_sample_t_plain(rec, 0);
    const BcdNumber m1 = stest_clean(rec.mean1), m2 = stest_clean(rec.mean2);
    const BcdNumber s1 = stest_clean(rec.sx1), s2 = stest_clean(rec.sx2);
    // A pooled test has sp as item 8, in front of n1 and n2: ten items with n1 in item 9. Without
    // pooling there are nine items and n1 is item 8.
    if (rec.pooled != 0) {
        return finish(p, code, STEST_RESULT_T2, &rec, list ? 1 : 0,
                      {rec.t, rec.p, rec.df, m1, m2, s1, s2, rec.sp, rec.n1, rec.n2});
    }
    return finish(p, code, STEST_RESULT_T2, &rec, list ? 1 : 0,
                  {rec.t, rec.p, rec.df, m1, m2, s1, s2, rec.n1, rec.n2});
}

// Goes its own way at the end instead of through finish(), because the residuals have to be stored
// between the result variables and the result list.
int cmd_linreg_t(Parser& p) {
    LinRegTTestRec rec{};
    rec.header = header();
    CalcValue *x = nullptr, *y = nullptr;
    if (!p.alternative(rec.alternative)) return 0;
    // The list's number has to be taken from the text before p.list() evaluates the argument and
    // moves the cursor on. The value that comes back no longer tells which list it was.
    const int32_t x_number = stest_list_token_number(p.next_text());
    if (!p.list(x)) return 0;
    const int32_t y_number = stest_list_token_number(p.next_text());
    if (!p.list(y)) return 0;
    // Without a comma the text behind the cursor is no argument of this command and must not be
    // read as one.
    const int32_t f_number = p.comma() ? stest_list_token_number(p.next_text()) : 0;
    CalcValue freq{};
    if (!p.freq(freq) || !p.end()) return 0;
    const int32_t residual = residual_list_setting();
    // The residuals would overwrite a list the test reads from. With residual list 3 and the data
    // in List 1 and List 3, y_number is 3 and the command stops before anything is computed. A
    // list literal has the number 0 and cannot clash, as a residual setting of 0 is ruled out
    // first.
    if (residual != 0 && (residual == x_number || residual == y_number || residual == f_number)) {
        return fail(p.slot(), STEST_ERR_DATA_IN_USE);
    }
    // stest_store_residuals walks both lists with one index and relies on equal lengths.
    if (value_element_count(*x) != value_element_count(*y)) {
        return fail(p.slot(), CALC_ERR_DIMENSION);
    }
    delete_temporaries();
    // On the way in, three result fields carry the operands: x in t, y in p and the frequency in
    // df. The 1 passed to the back end goes with this use. Afterwards the same fields are read as
    // results, so the operands cannot be taken from the record again.
    rec.t = stest_value_slot(*x);
    rec.p = stest_value_slot(*y);
    rec.df = stest_value_slot(freq);
    const uint16_t code = stest_linreg_t_plain(rec, 1);
    if (code != 0) return fail(p.slot(), code);
    if (const uint16_t c = store_results(STEST_RESULT_TREG, &rec, 1)) return fail(p.slot(), c);
    // Builds the residuals in the current file's list Ans, which the result list then replaces.
    // The other way round, the residuals would wipe out the results. Note that b is passed before
    // a.
    if (stest_store_residuals(p.slot(), *x, *y, rec.b, rec.a) == 0) return 0;
    const BcdNumber values[] = {rec.t, rec.p, rec.df, rec.a, rec.b, rec.s, rec.r, rec.r2};
    return stest_store_list_ans(8, p.slot(), values);
}

// cursor and token are the same objects the parser works on. They are passed as well because the
// last argument is a list name to store to, which is stepped over here and not evaluated.
int cmd_chi_gof(Parser& p, const uint8_t*& cursor, uint8_t* token) {
    ChiGofRec rec{};
    rec.header = header();
    CalcValue *observed = nullptr, *expected = nullptr;
    start_without_alternative(token);
    // The command token is still the last one read, so the cursor already stands at the first
    // argument's text.
    const int32_t o_number = stest_list_token_number(cursor);
    if (!p.list(observed)) return 0;
    const int32_t e_number = stest_list_token_number(p.next_text());
    if (!p.list(expected) || !p.number(rec.df)) return 0;
    int32_t target = 0;
    if (!p.comma()) return fail(p.slot(), CALC_ERR_SYNTAX);
    // The contributions are copied into List 1..26 of the file: a list literal names no list
    // they could go to.
    target = stest_list_token_number(p.next_text());
    // A number of 0 also stands for an expression or a name with something else behind it, so only
    // a plain list name passes as the destination.
    if (target < 1 || target > ITEM_LIST_FILE_LISTS) return fail(p.slot(), CALC_ERR_SYNTAX);
    // Step over "List" and its digits to the end of the statement.
    tok_next(cursor, token);
    // The step above loaded "List" and the first pass loads its first digit, which the number test
    // has shown to be there. For "List 12" the passes load 1, then 2, then the token behind, which
    // ends the loop.
    do {
        tok_next(cursor, token);
    } while (token[0] >= '0' && token[0] <= '9');
    if (!p.end()) return 0;
    // The copy below would overwrite the observed or expected data.
    if (target == o_number || target == e_number) return fail(p.slot(), STEST_ERR_DATA_IN_USE);
    delete_temporaries();
    // The operands travel in result fields: observed in chi2, expected in p. The back end replaces
    // them with the results.
    rec.chi2 = stest_value_slot(*observed);
    rec.p = stest_value_slot(*expected);
    const uint16_t code = stest_chi_gof_plain(rec, 1);
    if (code != 0) return fail(p.slot(), code);
    // The back end leaves the contributions in list Ans. They must be copied out before finish()
    // writes chi2, p and df to that same list.
    if (item_list_copy(ITEM_LIST_CODE_CURRENT_FILE, 0, target, 0) != 0) {
        return fail(p.slot(), CALC_ERR_MEMORY);
    }
    return finish(p, CALC_OK, STEST_RESULT_CHI_GOF, &rec, 1, {rec.chi2, rec.p, rec.df_out});
}

// The matrix letter (1..26) when the text at cursor is "Mat" and a letter; else 0.
int32_t matrix_letter(const uint8_t* cursor) {
    if (cursor[0] != TOKEN_LEAD_7F || cursor[1] != TOKEN_MAT) return 0;
    if (cursor[2] < LETTER_A || cursor[2] > LETTER_Z) return 0;
    // "Mat C" has the letter byte 0x43, so 0x43 - 0x41 + 1 = 3.
    return cursor[2] - LETTER_A + 1;
}

// Takes an observed matrix and then the name of a matrix to store to. The second is only stepped
// over and not evaluated, so it need not hold a value beforehand.
int cmd_chi_test(Parser& p, const uint8_t*& cursor, uint8_t* token) {
    ChiTwoWayRec rec{};
    rec.header = header();
    start_without_alternative(token);
    // Has to be read before the argument is evaluated, as the cursor moves on. An argument that
    // does not begin with a matrix name gives 0, which no destination letter equals.
    const int32_t observed_letter = matrix_letter(cursor);
    CalcValue* observed = nullptr;
    if (!p.value(ARG_MATRIX, observed)) return 0;
    if (value_kind(*observed) != VALUE_KIND_MATRIX) return fail(p.slot(), CALC_ERR_NOT_MATRIX);
    if (!p.comma()) return fail(p.slot(), CALC_ERR_SYNTAX);
    const int32_t letter = matrix_letter(p.next_text());
    if (letter == 0) return fail(p.slot(), CALC_ERR_SYNTAX);
    tok_next(cursor, token);  // Mat
    tok_next(cursor, token);  // the letter
    // Loads the token behind the letter. matrix_letter does not look that far, so end() is what
    // refuses anything more after the name.
    tok_next(cursor, token);
    if (!p.end()) return 0;
    if (letter == observed_letter) return fail(p.slot(), STEST_ERR_DATA_IN_USE);
    delete_temporaries();
    rec.chi2 = stest_value_slot(*observed);
    const uint16_t code = stest_chi_two_way_plain(rec, 1);
    if (code != 0) return fail(p.slot(), code);
    // The back end's matrix is in matrix Ans and is copied to the named matrix. The result list
    // written by finish() is a separate item and does not disturb it.
    if (item_matrix_vector_convert(ITEM_MATRIX_ANS, letter, ITEM_MATRIX, ITEM_MATRIX) != 0) {
        return fail(p.slot(), CALC_ERR_MEMORY);
    }
    return finish(p, CALC_OK, STEST_RESULT_CHI_2WAY, &rec, 1, {rec.chi2, rec.p, rec.df});
}

// The number form is sx1, n1, sx2, n2, without means. The means are therefore known only from
// lists, and only the list form puts them in its results: eight items against six.
int cmd_two_sample_f(Parser& p) {
    TwoSampleFTestRec rec{};
    rec.header = header();
    CalcValue* first = nullptr;
    if (!p.alternative(rec.alternative) || !p.value(ARG_NUMBER_OR_LIST, first)) return 0;
    const bool list = is_list(*first);
    if (list) {
        // The means go straight to the output fields, since in the number form there is no mean to
        // read.
        if (!two_lists(p, *first, {rec.mean1_out, rec.sx1, rec.n1},
                       {rec.mean2_out, rec.sx2, rec.n2}, nullptr)) {
            return 0;
        }
    } else {
        rec.sx1 = value_real_part(*first);
        if (!p.number(rec.n1) || !p.number(rec.sx2) || !p.number(rec.n2) || !p.end()) return 0;
    }
    delete_temporaries();
    const uint16_t code = stest_two_sample_f_plain(rec, 0);
    const BcdNumber s1 = stest_clean(rec.sx1), s2 = stest_clean(rec.sx2);
    if (list) {
        return finish(p, code, STEST_RESULT_F2, &rec, 1,
                      {rec.f, rec.p, stest_clean(rec.mean1_out), stest_clean(rec.mean2_out), s1, s2,
                       rec.n1, rec.n2});
    }
    return finish(p, code, STEST_RESULT_F2, &rec, 0, {rec.f, rec.p, s1, s2, rec.n1, rec.n2});
}

// Reads the factor list and then the data list. The operands are passed in f and p, which hold
// results after the back end has run.
int cmd_one_way_anova(Parser& p, uint8_t* token) {
    OneWayAnovaRec rec{};
    rec.header = header();
    start_without_alternative(token);
    CalcValue *a = nullptr, *y = nullptr;
    if (!p.list(a) || !p.list(y) || !p.end()) return 0;
    delete_temporaries();
    rec.f = stest_value_slot(*a);
    rec.p = stest_value_slot(*y);
    const uint16_t code = stest_one_way_anova_plain(rec, 1);
    // With no values given, finish() checks the code and fills the result variables only; the
    // table then goes to matrix Ans.
    if (finish(p, code, STEST_RESULT_ANOVA, &rec, 1, {}) == 0) return 0;
    return stest_store_anova_matrix(STEST_RESULT_ANOVA, p.slot(), &rec);
}

int cmd_two_way_anova(Parser& p, uint8_t* token) {
    TwoWayAnovaRec rec{};
    rec.header = header();
    start_without_alternative(token);
    CalcValue *a = nullptr, *b = nullptr, *y = nullptr;
    if (!p.list(a) || !p.list(b) || !p.list(y) || !p.end()) return 0;
    delete_temporaries();
    // The data list is the last argument but goes into the first field, df. The factor lists
    // follow in f and p. All three fields belong to the record of effect A and are overwritten by
    // its results.
    rec.a.df = stest_value_slot(*y);
    rec.a.f = stest_value_slot(*a);
    rec.a.p = stest_value_slot(*b);
    const uint16_t code = stest_two_way_anova_plain(rec, 1);
    if (finish(p, code, STEST_RESULT_ANOVA2, &rec, 1, {}) == 0) return 0;
    return stest_store_anova_matrix(STEST_RESULT_ANOVA2, p.slot(), &rec);
}

}  // namespace

// Gives 1 when the command ran and its results are stored, and 0 with an error in slot. On entry
// the token buffer must hold the command's two-byte token and the cursor must stand right behind
// it.
int stest_eval_command(const uint8_t*& cursor, uint8_t* token, CalcValue& slot) {
    // The busy indicator shows from the start of the test, and AC/ON can break it off.
    busy_show_first_frame();
    lstat_arm_break();
    // Taken out before any argument is read, because each tok_next overwrites the buffer. Only the
    // second byte is compared; the lead byte is not looked at here.
    const uint8_t command = token[1];
    Parser p(cursor, token, slot);
    switch (command) {
        case CMD_ONE_SAMPLE_Z:
            return cmd_one_sample_z(p);
        case CMD_TWO_SAMPLE_Z:
            return cmd_two_sample_z(p);
        case CMD_ONE_PROP_Z:
            return cmd_one_prop_z(p);
        case CMD_TWO_PROP_Z:
            return cmd_two_prop_z(p);
        case CMD_ONE_SAMPLE_T:
            return cmd_one_sample_t(p);
        case CMD_TWO_SAMPLE_T:
            return cmd_two_sample_t(p);
        case CMD_LINREG_T:
            return cmd_linreg_t(p);
        case CMD_CHI_GOF:
            return cmd_chi_gof(p, cursor, token);
        case CMD_CHI_TEST:
            return cmd_chi_test(p, cursor, token);
        case CMD_TWO_SAMPLE_F:
            return cmd_two_sample_f(p);
        case CMD_ONE_WAY_ANOVA:
            return cmd_one_way_anova(p, token);
        case CMD_TWO_WAY_ANOVA:
            return cmd_two_way_anova(p, token);
        default:
            return fail(slot, CALC_ERR_SYNTAX);
    }
}

// Accepts a relation sign in quotes or a number: not-equal or 0 for two-sided, less-than or -1 for
// the left tail, greater-than or 1 for the right tail. On success the token buffer holds the comma
// in front of the next argument.
int stest_parse_alternative(const uint8_t*& cursor, uint8_t* token, int32_t& alternative,
                            CalcValue& slot) {
    tok_next(cursor, token);
    if (token[0] == TOKEN_QUOTE) {
        tok_next(cursor, token);
        const uint8_t relation = token[0];
        tok_next(cursor, token);
        // The sign must be exactly one token, so the closing quote is checked before the sign
        // itself is judged.
        if (token[0] != TOKEN_QUOTE) return fail(slot, CALC_ERR_SYNTAX);
        tok_next(cursor, token);
        if (relation == TOKEN_NOT_EQUAL) {
            alternative = TEST_TWO_SIDED;
        } else if (relation == TOKEN_LESS) {
            alternative = TEST_LEFT_TAIL;
        } else if (relation == TOKEN_GREATER) {
            alternative = TEST_RIGHT_TAIL;
        } else {
            return fail(slot, CALC_ERR_SYNTAX);
        }
    } else {
        CalcValue v{};
        // The first token of the expression is already loaded, so the evaluator starts from the
        // buffer and leaves the token behind the expression in it. Its error value is passed on
        // unchanged.
        if (eval_at_cursor_opts(token, cursor, v, 0, ARG_NUMBER) == 0) {
            slot = v;
            return 0;
        }
        const BcdNumber a = value_real_part(v);
        if (value_kind(v) != VALUE_KIND_NUMBER) return fail(slot, CALC_ERR_SYNTAX);
        // Compared for equality, with no rounding: 0.5 or 2 matches none of the three and is a
        // syntax error.
        if (stest_holds(a, NUMOP_EQ, cn_zero())) {
            alternative = TEST_TWO_SIDED;
        } else if (stest_holds(a, NUMOP_EQ, cn_from_int(-1))) {
            alternative = TEST_LEFT_TAIL;
        } else if (stest_holds(a, NUMOP_EQ, cn_from_int(1))) {
            alternative = TEST_RIGHT_TAIL;
        } else {
            return fail(slot, CALC_ERR_SYNTAX);
        }
    }
    // Each command that has an alternative needs at least one more argument, so a statement that
    // ends here is already wrong.
    return token[0] == TOKEN_COMMA ? 1 : fail(slot, CALC_ERR_SYNTAX);
}

// Requires the comma to be the current token and steps to the first token of the argument, where
// the evaluator begins. On success the buffer holds the token behind the argument, ready for the
// next call.
int stest_parse_comma_arg(CalcValue& slot, uint8_t* token, const uint8_t*& cursor, uint32_t flags) {
    if (token[0] != TOKEN_COMMA) return fail(slot, CALC_ERR_SYNTAX);
    tok_next(cursor, token);
    return eval_at_cursor_opts(token, cursor, slot, 0, flags);
}

// Accepts a list or the number 1. freq is written only on success, so a default set by the caller
// survives a failure. A list is handed over as the evaluator gave it, and the caller has to keep
// or free it.
int stest_parse_freq_arg(CalcValue& slot, uint8_t* token, const uint8_t*& cursor, CalcValue& freq) {
    CalcValue v{};
    if (stest_parse_comma_arg(v, token, cursor, ARG_NUMBER_OR_LIST) == 0) {
        slot = v;
        return 0;
    }
    if (is_list(v)) {
        freq = v;
        return 1;
    }
    const BcdNumber f = value_real_part(v);
    if (stest_holds(f, NUMOP_EQ, cn_from_int(1))) {
        freq = v;
        return 1;
    }
    // The error tells why a single number was refused: 2 is whole but not allowed and gives the
    // domain error, 1.5 gives the not-an-integer error.
    return fail(slot, calc_check_integer(v) != 0 ? CALC_ERR_DOMAIN : CALC_ERR_NOT_INTEGER);
}

// Without a comma the switch is off. 1 turns it on, 0 leaves it off, and another number is a
// syntax error. It is the last argument, so the end of the statement is checked here too.
int stest_parse_pooled(const uint8_t*& cursor, uint8_t* token, CalcValue& slot, int32_t& pooled) {
    pooled = 0;
    if (token[0] == TOKEN_COMMA) {
        CalcValue v{};
        // Unlike the other arguments, an error from the evaluation is not passed on; a syntax
        // error takes its place.
        if (stest_parse_comma_arg(v, token, cursor, ARG_NUMBER) == 0)
            return fail(slot, CALC_ERR_SYNTAX);
        const BcdNumber n = value_real_part(v);
        if (stest_holds(n, NUMOP_EQ, cn_from_int(1))) {
            pooled = 1;
        } else if (!stest_holds(n, NUMOP_EQ, cn_zero())) {
            return fail(slot, CALC_ERR_SYNTAX);
        }
    }
    return is_statement_end(token) ? 1 : fail(slot, CALC_ERR_SYNTAX);
}

// Gives the number only if the whole argument is a plain list name. "List 12," gives 12, while
// "List 1+List 2" gives 0 because neither a comma nor the statement's end follows the 1. It reads
// the text without moving the cursor.
int32_t stest_list_token_number(const uint8_t* cursor) {
    if (cursor[0] != TOKEN_LEAD_7F || cursor[1] != TOKEN_LIST) return 0;
    const auto digit = [](uint8_t c) { return c >= '0' && c <= '9'; };
    if (!digit(cursor[2])) return 0;
    int32_t number = cursor[2] - '0';
    int k = 3;
    // Two digits at most: with "List 123" the byte behind them is the 3, which ends no argument,
    // so the result is 0.
    if (digit(cursor[3])) {
        number = number * 10 + (cursor[3] - '0');
        k = 4;
    }
    const uint8_t after[1] = {cursor[k]};
    return after[0] == TOKEN_COMMA || is_statement_end(after) ? number : 0;
}

int stest_store_list_ans(int count, CalcValue& slot, const BcdNumber* values) {
    // The list holds exactly these values, nothing of an earlier result behind them.
    if (item_list_ensure(static_cast<uint16_t>(count), ITEM_LIST_CODE_CURRENT_FILE, 0) != 0) {
        return fail(slot, CALC_ERR_MEMORY);
    }
    // The list's elements are numbered from 1 and the array from 0.
    for (int i = 0; i < count; ++i) {
        const CalcValue v = cv_of(values[i]);
        if (item_list_write_element(ITEM_LIST_CODE_CURRENT_FILE, 0, static_cast<uint32_t>(i + 1),
                                    v) != 0) {
            return fail(slot, CALC_ERR_MEMORY);
        }
    }
    return 1;
}

// Writes one row per effect and a last row for the error, with the columns df, ss, ms, f and p.
// The table has 2 rows for one factor and 4 for two, or 3 when there is no interaction row. kind
// must match the type of record, since the cast depends on it.
int stest_store_anova_matrix(int kind, CalcValue& slot, const void* record) {
    constexpr int COLUMNS = 5;
    const AnovaEffect* rows[4] = {};
    int count = 0;
    BcdNumber err_df{}, err_ss{}, err_ms{};
    // Declared outside the branch because rows keeps its address until the cells are written. The
    // one-way record has no AnovaEffect to point at, so one is put together here.
    AnovaEffect one{};
    if (kind == STEST_RESULT_ANOVA) {
        const auto& r = *static_cast<const OneWayAnovaRec*>(record);
        one = AnovaEffect{r.df_a, r.ss_a, r.ms_a, r.f, r.p};
        rows[count++] = &one;
        err_df = r.df_err;
        err_ss = r.ss_err;
        err_ms = r.ms_err;
    } else {
        const auto& r = *static_cast<const TwoWayAnovaRec*>(record);
        rows[count++] = &r.a;
        rows[count++] = &r.b;
        // With one_per_cell set, the interaction has no row, and the error row moves up to row 3.
        if (r.one_per_cell == 0) rows[count++] = &r.ab;
        err_df = r.df_err;
        err_ss = r.ss_err;
        err_ms = r.ms_err;
    }
    // The error row has no F and no p; zeros fill these two cells so that the matrix is complete.
    const AnovaEffect error_row{err_df, err_ss, err_ms, cn_zero(), cn_zero()};
    rows[count] = &error_row;
    const uint16_t total = static_cast<uint16_t>(count + 1);
    if (item_matrix_recreate(ITEM_MATRIX_ANS, total, COLUMNS, ITEM_MATRIX) != 0) {
        return fail(slot, CALC_ERR_MEMORY);
    }
    for (uint16_t i = 0; i < total; ++i) {
        const AnovaEffect& e = *rows[i];
        const BcdNumber cells[COLUMNS] = {e.df, e.ss, e.ms, e.f, e.p};
        for (uint32_t j = 0; j < COLUMNS; ++j) {
            const CalcValue v = cv_of(cells[j]);
            if (item_matrix_write_element(ITEM_MATRIX_ANS, i + 1u, j + 1, v, ITEM_MATRIX) != 0) {
                return fail(slot, CALC_ERR_MEMORY);
            }
        }
    }
    return 1;
}

// Stores y - (a + b*x) for each pair. With a = 1, b = 2, x = 3 and y = 8 the fitted value is 7 and
// the residual 1. The list is built in list Ans first and then copied to the residual list if one
// is set.
int stest_store_residuals(CalcValue& slot, const CalcValue& x, const CalcValue& y,
                          const BcdNumber& b, const BcdNumber& a) {
    const size_t n = value_element_count(x);
    const BcdNumber* xs = value_elements(x);
    const BcdNumber* ys = value_elements(y);
    // Removes list Ans on a failure, so that a half-written list of residuals does not stay behind
    // as a result.
    const auto fail_deleting = [&slot]() {
        static_cast<void>(item_list_delete(ITEM_LIST_CODE_CURRENT_FILE, 0));
        return fail(slot, CALC_ERR_MEMORY);
    };
    if (xs == nullptr || ys == nullptr || value_element_count(y) != n) return fail_deleting();
    if (item_list_ensure(static_cast<uint16_t>(n), ITEM_LIST_CODE_CURRENT_FILE, 0) != 0) {
        return fail_deleting();
    }
    for (size_t i = 0; i < n; ++i) {
        // The product, the sum and the difference are each cleaned before they are used further,
        // so the steps must not be merged into one expression.
        const BcdNumber fitted = stest_clean(cn_add(a, stest_clean(cn_mul(b, xs[i]))));
        const CalcValue v = cv_of(stest_clean(cn_sub(ys[i], fitted)));
        if (item_list_write_element(ITEM_LIST_CODE_CURRENT_FILE, 0, static_cast<uint32_t>(i + 1),
                                    v) != 0) {
            return fail_deleting();
        }
    }
    // With the setting 0 nothing is copied, and the residuals last only until list Ans is written
    // again.
    const int32_t target = residual_list_setting();
    if (target != 0 && item_list_copy(ITEM_LIST_CODE_CURRENT_FILE, 0, target, 0) != 0) {
        return fail_deleting();
    }
    return 1;
}
