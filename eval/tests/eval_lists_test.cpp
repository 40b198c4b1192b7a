// List and matrix operands end to end: literals in the linear and the two-dimensional forms,
// stored lists, matrices and vectors with their elements, the list and matrix functions, the
// matrix commands of the prefix table, list-element mode, and the release of every temporary
// block on failure.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/busy.h"
#include "base/heap.h"
#include "base/system_state.h"
#include "eval/eval_core.h"
#include "eval/eval_hooks.h"
#include "eval/eval_lists.h"
#include "eval/tests/token_builder.h"
#include "eval/token_cursor.h"
#include "number/number_utils.h"
#include "storage/alpha.h"
#include "storage/block_slots.h"
#include "storage/list_items.h"
#include "storage/mcs_items.h"
#include "storage/strings.h"
#include "value/matrix/mat_access.h"
#include "value/value.h"

namespace {

CalcValue number(const std::string& text) {
    BcdWorkNumber w{};
    number_from_text(text, w);
    BcdNumber n{};
    number_from_work(w, n);
    CalcValue v{};
    std::memcpy(v.bytes, n.bytes, 12);
    return v;
}

// "a" or "a+bi" / "a-bi" as a value.
CalcValue value_of(const std::string& text) {
    if (text.empty() || text.back() != 'i') return number(text);
    const std::string body = text.substr(0, text.size() - 1);
    const size_t split = body.find_last_of("+-");
    const std::string re = split == 0 || split == std::string::npos ? "0" : body.substr(0, split);
    std::string im = split == std::string::npos ? body : body.substr(split);
    if (im == "+" || im.empty()) im = "1";
    if (im == "-") im = "-1";
    if (im[0] == '+') im.erase(0, 1);
    CalcValue v{};
    value_join_complex(value_real_part(number(re)), value_real_part(number(im)), v);
    return v;
}

bool same(const CalcValue& a, const CalcValue& b) {
    CplxPair x;
    CplxPair y;
    value_split_complex(a, x);
    value_split_complex(b, y);
    return value_kind(a) == VALUE_KIND_NUMBER && number_compare_stored(x.re, y.re) == CMP_EQUAL &&
           number_compare_stored(x.im, y.im) == CMP_EQUAL;
}

::testing::AssertionResult elements_are(const CalcValue& v, int kind, uint16_t rows,
                                        uint16_t columns, std::vector<std::string> expected) {
    if (value_kind(v) != kind) {
        return ::testing::AssertionFailure()
               << "kind " << value_kind(v) << " error " << int(value_error_code(v));
    }
    MatBlock b;
    if (!mat_open(v, b)) return ::testing::AssertionFailure() << "no data";
    if (b.rows != rows || (kind == VALUE_KIND_MATRIX && b.columns != columns)) {
        return ::testing::AssertionFailure() << "shape " << b.rows << " x " << b.columns;
    }
    for (size_t i = 0; i < expected.size(); ++i) {
        if (!same(mat_get(b, i), value_of(expected[i]))) {
            return ::testing::AssertionFailure() << "element " << i << " is not " << expected[i];
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult is_list(const CalcValue& v, std::vector<std::string> expected) {
    return elements_are(v, VALUE_KIND_LIST, static_cast<uint16_t>(expected.size()), 0, expected);
}

::testing::AssertionResult is_matrix(const CalcValue& v, uint16_t rows, uint16_t columns,
                                     std::vector<std::string> expected) {
    return elements_are(v, VALUE_KIND_MATRIX, rows, columns, expected);
}

// The bytes of a stored item: header, then the real parts (and imaginary parts when any
// element is complex).
std::vector<uint8_t> item_bytes(uint16_t rows, uint16_t columns, bool list,
                                const std::vector<std::string>& elements) {
    bool complex = false;
    for (const std::string& e : elements) complex = complex || value_is_complex(value_of(e));
    const size_t n = elements.size();
    std::vector<uint8_t> b(16 + 12 * n * (complex ? 2 : 1), 0);
    if (list) {
        std::memcpy(b.data() + 8, &rows, 2);
    } else {
        std::memcpy(b.data() + 8, &rows, 2);
        std::memcpy(b.data() + 10, &columns, 2);
    }
    for (size_t i = 0; i < n; ++i) {
        const CalcValue v = value_of(elements[i]);
        std::memcpy(b.data() + 16 + 12 * i, v.bytes, 12);
        if (complex) std::memcpy(b.data() + 16 + 12 * (n + i), v.bytes + 12, 12);
    }
    return b;
}

class EvalLists : public ::testing::Test {
  protected:
    void SetUp() override {
        heap_reset();
        mcs_block_slots_reset();
        mcs_reset();
        system_state_reset();
        busy_state_reset();
        system_state.list_file = 1;  // list file 1
        eval_list_element_index = 0;
    }
    void TearDown() override {
        system_state_reset();
        exam_state = 0;
        exam_variant = 0;
        eval_list_element_index = 0;
        mcs_block_slots_reset();
        heap_reset();
    }

    static void store_list(int number, const std::vector<std::string>& elements) {
        const std::vector<uint8_t> b =
            item_bytes(static_cast<uint16_t>(elements.size()), 0, true, elements);
        const std::string name = "1LIST" + std::to_string(number);
        ASSERT_EQ(mcs_create_by_kind(MCS_KIND_LIST, name.c_str(), b.size(), b.data()), MCS_OK);
    }

    static void store_matrix(const char* name, uint16_t rows, uint16_t columns,
                             const std::vector<std::string>& elements) {
        const std::vector<uint8_t> b = item_bytes(rows, columns, false, elements);
        ASSERT_EQ(mcs_create_by_kind(MCS_KIND_MATRIX, name, b.size(), b.data()), MCS_OK);
    }

    CalcValue eval(const std::string& readable) { return eval_bytes(tokens(readable)); }

    CalcValue eval_bytes(std::vector<uint8_t> text) {
        text_ = std::move(text);
        const uint8_t* cursor = text_.data();
        uint8_t token[TOKEN_BUFFER_SIZE] = {};
        CalcValue out{};
        eval_at_cursor(token, out, cursor, 1);
        return out;
    }

    std::vector<uint8_t> text_;
};

}  // namespace

// --- Literals ------------------------------------------------------------------------------------

TEST_F(EvalLists, ListAndMatrixLiterals) {
    EXPECT_TRUE(is_list(eval("{1,2,3}"), {"1", "2", "3"}));
    EXPECT_TRUE(is_list(eval("{1,2,3"), {"1", "2", "3"}));  // the closing brace left out
    EXPECT_TRUE(is_list(eval("{1+1,2*3}"), {"2", "6"}));
    EXPECT_TRUE(is_list(eval("{1,2}+{3,4}"), {"4", "6"}));
    EXPECT_TRUE(is_list(eval("2{1,2}"), {"2", "4"}));
    EXPECT_TRUE(is_list(eval("{1,i}"), {"1", "i"}));
    EXPECT_EQ(value_is_complex(eval("{1,i}")), 1);
    EXPECT_TRUE(is_matrix(eval("[[1,2][3,4]]"), 2, 2, {"1", "2", "3", "4"}));
    EXPECT_TRUE(is_matrix(eval("[[1,2][3,4]"), 2, 2, {"1", "2", "3", "4"}));
    EXPECT_TRUE(is_matrix(eval("[[1][2]]*[[3,4]]"), 2, 2, {"3", "4", "6", "8"}));
    EXPECT_TRUE(is_matrix(eval("[[1,2][3,4]]+[[1,1][1,1]]"), 2, 2, {"2", "3", "4", "5"}));
    EXPECT_TRUE(is_matrix(eval("[[2i]]"), 1, 1, {"2i"}));
}

TEST_F(EvalLists, TwoDimensionalForms) {
    // 0x7F5C 1 0x1C 2 0x94, and 0x7F5D 0xA4 1 0x1C 2 0xB4 0xA4 3 0x1C 4 0xB4 0xB4.
    EXPECT_TRUE(is_list(eval_bytes({0x7F, 0x5C, '1', 0x1C, '2', 0x94, 0, 0}), {"1", "2"}));
    EXPECT_TRUE(is_matrix(eval_bytes({0x7F, 0x5D, 0xA4, '1', 0x1C, '2', 0xB4, 0xA4, '3', 0x1C, '4',
                                      0xB4, 0xB4, 0, 0}),
                          2, 2, {"1", "2", "3", "4"}));
    // The check of the last element stops at 0x94: what follows the list is no element of it.
    store_list(1, {"10", "20"});
    EXPECT_TRUE(is_list(eval_bytes({0x7F, 0x5C, '1', 0x1C, '2', 0x94, 0x89, 0x7F, 0x51, '1', 0, 0}),
                        {"11", "22"}));
}

TEST_F(EvalLists, LiteralFailures) {
    struct Case {
        std::string text;
        uint16_t error;
        int left;
    };
    std::string long_list = "{1";
    for (int i = 1; i < 999; ++i) long_list += ",1";
    // left: blocks that stay until the line ends. A nested evaluation converts its list or
    // matrix result into a copy (fractions made mixed) and leaves the block it copied from to
    // the release after the line; everything the literals take themselves is freed.
    const Case cases[] = {
        {"[[1,2][3]]", CALC_ERR_BAD_LIST_MATRIX, 0},
        {long_list + ",1}", CALC_ERR_ELEMENT_COUNT, 0},
        // A list is no element of a list: the check of the elements refuses it first.
        {"{1,{2}}", CALC_ERR_BAD_LIST_MATRIX, 0},
        {"{1,,2}", CALC_ERR_SYNTAX, 0},
        {"{1,2]", CALC_ERR_SYNTAX, 0},
        {"[1,2]", CALC_ERR_SYNTAX, 0},
        {"{1,1/0}", CALC_ERR_MATH, 0},
        {"{1,2}+{1,2,3}", CALC_ERR_DIMENSION, 0},
        {"{1,2}+[[1,2]]", CALC_ERR_INVALID_TYPE, 0},
    };
    for (const Case& c : cases) {
        mcs_block_free_all();  // what the calculation screen does after each line
        EXPECT_EQ(value_error_code(eval(c.text)), c.error) << c.text;
        EXPECT_EQ(mcs_block_count(), c.left) << c.text;
    }
    const CalcValue long_ok = eval(long_list + "}");
    EXPECT_EQ(value_ref(long_ok).count, 999);
}

// Every element is checked before any is evaluated: what the check refuses in an element (a
// list, matrix or list reference, a function with arguments other than the bracket, logab( and
// the list statistics) is reported before an element's error, and unequal matrix rows before
// their elements are evaluated.
TEST_F(EvalLists, ElementsAreCheckedBeforeTheyAreEvaluated) {
    store_list(1, {"10", "20", "30"});
    struct Case {
        const char* text;
        uint16_t error;
    };
    const Case cases[] = {
        {"{1/0,RndFix(2,1)}", CALC_ERR_SYNTAX},
        {"{1/0,List 1[1]}", CALC_ERR_BAD_LIST_MATRIX},
        {"{1/0,Max({1,2})}", CALC_ERR_BAD_LIST_MATRIX},
        {"[[1/0][1,2]]", CALC_ERR_BAD_LIST_MATRIX},
        {"[[1/0,[[2]]]]", CALC_ERR_BAD_LIST_MATRIX},
        {"[[GCD(4,6)]]", CALC_ERR_SYNTAX},
        {"{1/0,2}", CALC_ERR_MATH},
    };
    for (const Case& c : cases) {
        mcs_block_free_all();
        EXPECT_EQ(value_error_code(eval(c.text)), c.error) << c.text;
        EXPECT_EQ(mcs_block_count(), 0) << c.text;
    }
    // What the check admits evaluates.
    EXPECT_EQ(value_ref(eval("{(1+2),logab(2,8),sin 0,Abs (-1)}")).count, 4);
    // Max( passes the check; its argument then fails as no list when it is evaluated.
    EXPECT_EQ(value_error_code(eval("{3,Max(A)}")), CALC_ERR_NOT_LIST);
}

TEST_F(EvalLists, LiteralWithTheHeapExhaustedIsMemoryError) {
    // A 40 × 40 matrix needs its staging block and its own (19,200 and 38,400 bytes).
    std::string text = "[";
    for (int r = 0; r < 40; ++r) {
        text += "[1";
        for (int c = 1; c < 40; ++c) text += ",1";
        text += "]";
    }
    text += "]";
    while (heap_total() + 30000 < HEAP_LIMIT && heap_alloc(20000) != nullptr) {
    }
    EXPECT_EQ(value_error_code(eval(text)), CALC_ERR_MEMORY);
    EXPECT_EQ(mcs_block_count(), 0);
}

// --- Stored lists, matrices and vectors ---------------------------------------------------------

TEST_F(EvalLists, StoredListsAndTheirElements) {
    store_list(1, {"10", "20", "30"});
    store_list(2, {"1", "2"});
    EXPECT_EQ(item_alpha_set(number("2"), 'A'), 0);
    EXPECT_TRUE(is_list(eval("List 1"), {"10", "20", "30"}));
    EXPECT_TRUE(is_list(eval("List1"), {"10", "20", "30"}));
    EXPECT_TRUE(is_list(eval("List A"), {"1", "2"}));
    EXPECT_TRUE(same(eval("List 1[2]"), number("20")));
    EXPECT_TRUE(same(eval("List 1[1+2]"), number("30")));
    EXPECT_TRUE(same(eval("List 1[2]+List 2[1]"), number("21")));
    EXPECT_TRUE(is_list(eval("List 1+List 1"), {"20", "40", "60"}));
    struct Case {
        const char* text;
        uint16_t error;
    };
    const Case cases[] = {
        {"List 1[0]", CALC_ERR_DOMAIN},
        {"List 1[1000]", CALC_ERR_DOMAIN},
        {"List 1[4]", CALC_ERR_DOMAIN},
        {"List 1[2.5]", CALC_ERR_NOT_INTEGER},
        {"List 3", CALC_ERR_NO_DATA},
        {"List 27", CALC_ERR_DOMAIN},
        {"List 0", CALC_ERR_INVALID_TYPE},
        {"List 1.5", CALC_ERR_INVALID_TYPE},
        // The index's closing bracket is looked at before its value.
        {"List 1[2.5}", CALC_ERR_SYNTAX},
    };
    for (const Case& c : cases) {
        mcs_block_free_all();  // what the calculation screen does after each line
        EXPECT_EQ(value_error_code(eval(c.text)), c.error) << c.text;
        EXPECT_EQ(mcs_block_count(), 0) << c.text;
    }
}

TEST_F(EvalLists, StoredMatricesAndVectors) {
    store_matrix("MAT_A", 2, 2, {"1", "2", "3", "4"});
    store_matrix("MAT_X", 1, 1, {"7"});
    store_matrix("VCT_B", 1, 2, {"3", "4"});
    EXPECT_TRUE(is_matrix(eval("Mat A"), 2, 2, {"1", "2", "3", "4"}));
    EXPECT_TRUE(same(eval("Mat A[1,2]"), number("2")));
    EXPECT_TRUE(same(eval("Mat A[2,1]*10"), number("30")));
    EXPECT_TRUE(is_matrix(eval("Mat x"), 1, 1, {"7"}));
    EXPECT_TRUE(is_matrix(eval("Vct B"), 1, 2, {"3", "4"}));
    EXPECT_TRUE(is_matrix(eval("Mat A*Mat A"), 2, 2, {"7", "10", "15", "22"}));
    EXPECT_TRUE(is_matrix(eval("Mat A⁻¹"), 2, 2, {"-2", "1", "1.5", "-0.5"}));
    EXPECT_TRUE(is_matrix(eval("Mat A²"), 2, 2, {"7", "10", "15", "22"}));
    EXPECT_TRUE(is_matrix(eval("Mat A^3"), 2, 2, {"37", "54", "81", "118"}));
    struct Case {
        const char* text;
        uint16_t error;
    };
    const Case cases[] = {
        {"Mat A[3,1]", CALC_ERR_DOMAIN},
        {"Mat A[1]", CALC_ERR_SYNTAX},
        {"Mat C", CALC_ERR_NO_DATA},
        {"Vct A", CALC_ERR_NO_DATA},
        {"Mat 1", CALC_ERR_SYNTAX},
        {"Mat A[0,1]", CALC_ERR_DOMAIN},
        // Both indexes are read before their values are looked at.
        {"Mat A[0.5]", CALC_ERR_SYNTAX},
    };
    for (const Case& c : cases) {
        mcs_block_free_all();  // what the calculation screen does after each line
        EXPECT_EQ(value_error_code(eval(c.text)), c.error) << c.text;
        EXPECT_EQ(mcs_block_count(), 0) << c.text;
    }
    exam_state = 1;
    exam_variant = 2;
    EXPECT_EQ(value_error_code(eval("Vct B")), CALC_ERR_EXAM_MODE);
    exam_variant = 1;
    EXPECT_TRUE(is_matrix(eval("Vct B"), 1, 2, {"3", "4"}));
}

// --- Matrix commands through the evaluator ------------------------------------------------------

TEST_F(EvalLists, MatrixCommands) {
    EXPECT_TRUE(same(eval("Det [[1,2][3,4]]"), number("-2")));
    EXPECT_TRUE(is_matrix(eval("Trn [[1,2,3][4,5,6]]"), 3, 2, {"1", "4", "2", "5", "3", "6"}));
    EXPECT_TRUE(is_list(eval("Dim [[1,2,3][4,5,6]]"), {"2", "3"}));
    EXPECT_TRUE(same(eval("Dim {5,6,7}"), number("3")));
    EXPECT_TRUE(is_matrix(eval("Identity 2"), 2, 2, {"1", "0", "0", "1"}));
    EXPECT_TRUE(is_matrix(eval("Ref [[1,2][2,6]]"), 2, 2, {"1", "3", "0", "1"}));
    EXPECT_TRUE(is_matrix(eval("Rref [[1,1,3][1,-1,1]]"), 2, 3, {"1", "0", "2", "0", "1", "1"}));
    EXPECT_EQ(value_error_code(eval("Det {1,2}")), CALC_ERR_NOT_MATRIX);
    EXPECT_EQ(value_error_code(eval("Dim 5")), CALC_ERR_INVALID_TYPE);
    EXPECT_EQ(value_error_code(eval("Identity 1000")), CALC_ERR_DOMAIN);
    EXPECT_TRUE(is_matrix(eval("[[1,2][3,4]]-[[1,2][3,4]]"), 2, 2, {"0", "0", "0", "0"}));
    mcs_block_free_all();
    EXPECT_EQ(value_error_code(eval("[[1,2]]*[[3,4]]")), CALC_ERR_DIMENSION);
    EXPECT_EQ(mcs_block_count(), 0);
}

// --- List and matrix functions ------------------------------------------------------------------

TEST_F(EvalLists, AugmentAndConversions) {
    store_list(1, {"1", "2"});
    store_list(2, {"3", "4"});
    store_matrix("MAT_A", 2, 2, {"1", "2", "3", "4"});
    EXPECT_TRUE(is_matrix(eval("Augment([[1][2]],[[3][4]])"), 2, 2, {"1", "3", "2", "4"}));
    EXPECT_TRUE(is_list(eval("Augment({1,2},{3})"), {"1", "2", "3"}));
    EXPECT_TRUE(is_list(eval("Augment({1},{i})"), {"1", "i"}));
    EXPECT_TRUE(is_matrix(eval("\\x7F\\x4A{1,2},{3,4})"), 2, 2, {"1", "3", "2", "4"}));
    EXPECT_TRUE(is_matrix(eval("\\x7F\\x4AList 1)"), 2, 1, {"1", "2"}));
    EXPECT_TRUE(is_matrix(eval("\\x7F\\x4A1,2,List1)"), 2, 3, {"1", "3", "1", "2", "4", "2"}));
    EXPECT_TRUE(is_list(eval("\\x7F\\x4B[[1,2][3,4]],2)"), {"2", "4"}));
    EXPECT_TRUE(is_list(eval("\\x7F\\x4BMat A,1)"), {"1", "3"}));
    EXPECT_TRUE(is_list(eval("\\x7F\\x4BA,1)"), {"1", "3"}));
    EXPECT_TRUE(is_list(eval("\\x7F\\x52{1,4,9}"), {"3", "5"}));  // Dlist
    EXPECT_TRUE(is_list(eval("\\x7F\\x52 2"), {"1"}));
    // left: blocks that stay until the line ends, one per list or matrix argument evaluated
    // as an expression (the block its completion copied from; see LiteralFailures).
    struct Case {
        const char* text;
        uint16_t error;
        int left;
    };
    const Case cases[] = {
        {"Augment({1},[[1]])", CALC_ERR_INVALID_TYPE, 2},
        {"Augment(1,{1})", CALC_ERR_INVALID_TYPE, 0},
        {"Augment({1}{2})", CALC_ERR_SYNTAX, 2},
        {"Augment([[1,2]],[[1][2]])", CALC_ERR_DIMENSION, 2},
        {"\\x7F\\x4A{1,2},{3})", CALC_ERR_DIMENSION, 0},
        {"\\x7F\\x4A{1,2},5)", CALC_ERR_NO_DATA, 0},
        {"\\x7F\\x4B[[1,2][3,4]],3)", CALC_ERR_DOMAIN, 0},
        {"\\x7F\\x4B{1,2},1)", CALC_ERR_NOT_MATRIX, 0},
        {"\\x7F\\x4B[[1,2]])", CALC_ERR_SYNTAX, 0},
        {"\\x7F\\x52{5}", CALC_ERR_DIMENSION, 0},
        {"\\x7F\\x52 7", CALC_ERR_NO_DATA, 0},
    };
    for (const Case& c : cases) {
        mcs_block_free_all();  // what the calculation screen does after each line
        EXPECT_EQ(value_error_code(eval(c.text)), c.error) << c.text;
        EXPECT_EQ(mcs_block_count(), c.left) << c.text;
    }
}

TEST_F(EvalLists, ListStatistics) {
    EXPECT_TRUE(same(eval("Max({3,9,2})"), number("9")));
    EXPECT_TRUE(same(eval("Min({3,9,2})"), number("2")));
    EXPECT_TRUE(is_list(eval("Max({1,5},{4,2})"), {"4", "5"}));
    EXPECT_TRUE(is_list(eval("Min({1,5},{4,2})"), {"1", "2"}));
    EXPECT_TRUE(same(eval("Max({3,4i,-5})"), number("-5")));
    EXPECT_TRUE(same(eval("Max({3,4i})"), value_of("4i")));
    EXPECT_TRUE(same(eval("Mean({1,2,3,4})"), number("2.5")));
    EXPECT_TRUE(same(eval("Mean({1,2},{1,3})"), number("1.75")));
    EXPECT_TRUE(same(eval("Median({3,1,2})"), number("2")));
    EXPECT_TRUE(same(eval("Median({4,1,3,2})"), number("2.5")));
    EXPECT_TRUE(same(eval("Median({1,2,3},{2,0,2})"), number("2")));
    EXPECT_TRUE(same(eval("Median({1,2},{0.5,0.5})"), number("1.5")));
    EXPECT_TRUE(same(eval("Max({1,5})+1"), number("6")));
    mcs_block_free_all();
    EXPECT_EQ(value_error_code(eval("Max(3)")), CALC_ERR_NOT_LIST);
    EXPECT_EQ(value_error_code(eval("Max({1,2},{1})")), CALC_ERR_DIMENSION);
    EXPECT_EQ(value_error_code(eval("Mean({1,i})")), CALC_ERR_COMPLEX_IN_LIST);
    EXPECT_EQ(value_error_code(eval("Median({1,2},{0,0})")), 79);
    EXPECT_EQ(value_error_code(eval("Median({1,2},{1,-1})")), CALC_ERR_DOMAIN);
    EXPECT_EQ(mcs_block_count(), 0);
}

TEST_F(EvalLists, ListElementModeGivesOneElement) {
    store_list(1, {"10", "20", "30"});
    system_state.graph_eval_mode |= EVAL_STATE_LIST_ELEMENT_MODE;
    eval_list_element_index = 2;
    EXPECT_TRUE(same(eval("{1,2,3}"), number("2")));
    EXPECT_TRUE(same(eval("List 1"), number("20")));
    EXPECT_TRUE(same(eval("3{1,2,3}+List 1"), number("26")));
    eval_list_element_index = 3;
    mcs_block_free_all();
    EXPECT_EQ(value_error_code(eval("{1,2}")), CALC_ERR_DIMENSION);
    // Only the plotted element must be real.
    eval_list_element_index = 1;
    EXPECT_TRUE(same(eval("{1,i}"), number("1")));
    eval_list_element_index = 2;
    EXPECT_EQ(value_error_code(eval("{1,i}")), CALC_ERR_NOT_REAL_NUMBER);
    // The other elements are only checked, not evaluated: the curve of element 1 is drawn
    // where element 2 has no value.
    eval_list_element_index = 1;
    EXPECT_TRUE(same(eval("{3,1/0}"), number("3")));
    eval_list_element_index = 2;
    EXPECT_EQ(value_error_code(eval("{3,1/0}")), CALC_ERR_MATH);
    eval_list_element_index = 1;
    EXPECT_EQ(value_error_code(eval("{3,RndFix(1,2)}")), CALC_ERR_SYNTAX);
    eval_list_element_index = 3;
    EXPECT_EQ(value_error_code(eval("\\x7F\\x52{1,4,9}")), CALC_ERR_SYNTAX);
    EXPECT_EQ(mcs_block_count(), 0);
}

TEST_F(EvalLists, ListReferences) {
    store_list(5, {"1"});
    struct Case {
        const char* text;
        int expected;
    };
    EXPECT_EQ(item_alpha_set(number("26"), 'B'), 0);
    EXPECT_EQ(item_alpha_set(number("27"), 'C'), 0);
    const Case cases[] = {
        {"3", 3},
        {"26", 26},
        {"27", -CALC_ERR_DOMAIN},
        {"Ans", 0},
        {"B", 26},
        {"C", -CALC_ERR_DOMAIN},
        {"0", -CALC_ERR_INVALID_TYPE},
        {"2.", -CALC_ERR_INVALID_TYPE},
        {"2i", -CALC_ERR_INVALID_TYPE},
        {"+", -CALC_ERR_SYNTAX},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> t = tokens(c.text);
        const uint8_t* cursor = t.data();
        uint8_t token[TOKEN_BUFFER_SIZE] = {};
        tok_first(cursor, token);
        EXPECT_EQ(eval_parse_list_ref(token, cursor, 0, nullptr, 1), c.expected) << c.text;
    }
}

// --- Element copies ------------------------------------------------------------------------------

// One element of a list or matrix value, counted from 1 in each direction, both parts when the
// storage is complex; anything outside the value (or the wrong kind of value) answers 0.
TEST_F(EvalLists, ElementCopiesOfListsAndMatrices) {
    const CalcValue list = eval("{4,5,6}");
    const CalcValue matrix = eval("[[1,2,3][4,5,6]]");
    const CalcValue complex = eval("[[1,2i][3-i,4]]");
    struct Case {
        const CalcValue* value;
        int row, column;       // column 0: a list index
        const char* expected;  // nullptr: out of range
    };
    const Case cases[] = {
        {&list, 1, 0, "4"},       {&list, 3, 0, "6"},       {&list, 0, 0, nullptr},
        {&list, 4, 0, nullptr},   {&matrix, 1, 1, "1"},     {&matrix, 1, 3, "3"},
        {&matrix, 2, 1, "4"},     {&matrix, 2, 3, "6"},     {&matrix, 0, 1, nullptr},
        {&matrix, 3, 1, nullptr}, {&matrix, 1, 4, nullptr}, {&matrix, 2, 0, nullptr},
        {&complex, 1, 2, "2i"},   {&complex, 2, 1, "3-i"},  {&complex, 2, 2, "4"},
        {&list, 1, 1, nullptr},  // a list is no matrix
    };
    for (const Case& c : cases) {
        CalcValue out{};
        const bool is_list_case = c.value == &list && c.column == 0;
        const int found = is_list_case ? eval_list_element(c.row, out, *c.value)
                                       : eval_matrix_element(c.row, c.column, out, *c.value);
        SCOPED_TRACE(::testing::Message() << c.row << "," << c.column);
        if (c.expected == nullptr) {
            EXPECT_EQ(found, 0);
        } else {
            ASSERT_EQ(found, 1);
            EXPECT_TRUE(same(out, value_of(c.expected)));
        }
    }
    CalcValue out{};
    EXPECT_EQ(eval_list_element(1, out, matrix), 0);  // a matrix is no list
    mcs_block_free_all();
}

// --- Lists by name -------------------------------------------------------------------------------

namespace {

// Stands in for the program's string evaluator: Str and one digit, the string variable's text.
int str_variable_only(uint8_t* out, const uint8_t*& cursor, uint8_t* token, CalcValue& value) {
    tok_next(cursor, token);
    const int n = token[0] - '0';
    uint32_t length = 0;
    const uint8_t* text = item_str_text(n, length);
    if (text == nullptr) {
        value_set_error(value, CALC_ERR_NO_DATA);
        return 0;
    }
    std::memcpy(out, text, length);
    out[length] = 0;
    tok_next(cursor, token);
    return 1;
}

}  // namespace

// A list may be named by a literal or by a string variable; the name is cut to its 8 bytes and
// compared with the lists' sub-names. With room for a new name, an unknown one takes the first
// empty list.
TEST_F(EvalLists, ListsByNameFromLiteralsAndStringVariables) {
    store_list(5, {"1"});
    const uint8_t data[] = "DATA";
    const uint8_t long_name[] = "LONGNAME";
    ASSERT_EQ(item_list_subname_set(0, 5, data), 0);
    ASSERT_EQ(item_list_subname_set(0, 7, long_name), 0);
    ASSERT_EQ(item_str_write(data, 1), 0);
    eval_set_string_hook(str_variable_only);
    struct Case {
        const char* text;
        int names_allowed;
        int expected;
        uint8_t after;  // the token left in the buffer
    };
    const Case cases[] = {
        {"\"DATA\",", 1, 5, ','},
        {"\"DATA", 1, 5, 0},  // the closing quote left out at the end
        {"\"LONGNAMES\")", 1, 7, ')'},
        {"\"NONE\"", 1, -CALC_ERR_NO_DATA, 0},
        {"\\xF9\\x3F1)", 1, 5, ')'},  // Str 1
        {"\\xF9\\x3F2", 1, -CALC_ERR_NO_DATA, 0},
        {"\"DATA\"", 0, -CALC_ERR_SYNTAX, '"'},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> t = tokens(c.text);
        const uint8_t* cursor = t.data();
        uint8_t token[TOKEN_BUFFER_SIZE] = {};
        tok_first(cursor, token);
        EXPECT_EQ(eval_parse_list_ref(token, cursor, 0, nullptr, c.names_allowed), c.expected)
            << c.text;
        if (c.expected > 0) {
            EXPECT_EQ(token[0], c.after) << c.text;
        }
    }
    // A new name takes the first empty list and comes back cut to 8 bytes.
    const std::vector<uint8_t> t = tokens("\"FRESHNAME\"");
    const uint8_t* cursor = t.data();
    uint8_t token[TOKEN_BUFFER_SIZE] = {};
    tok_first(cursor, token);
    char name[9] = {};
    EXPECT_EQ(eval_parse_list_ref(token, cursor, 0, name, 1), 1);
    EXPECT_STREQ(name, "FRESHNAM");
    eval_set_string_hook(nullptr);
}

// --- Damaged stored numbers -------------------------------------------------------------------

// A list as a damaged memory file or main-memory image leaves it (the readers copy the number
// bytes as they stand): digit nibbles that are no decimal digits, exponent words outside every
// range, and a kind nibble of no number. The list functions and the arithmetic answer each of
// them with an error, a number or a list, without reading or writing outside their blocks.
TEST_F(EvalLists, DamagedStoredNumbersStayInert) {
    const uint8_t damaged[][12] = {
        {0x0A, 0xBC, 0xDE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0x10, 0x05},  // digits above 9
        {0x01, 0x23, 0x45, 0, 0, 0, 0, 0, 0, 0, 0x99, 0x99},                 // exponent word
        {0x01, 0x23, 0x45, 0, 0, 0, 0, 0, 0, 0, 0x2F, 0xFF},                 // exponent word
        {0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x19, 0x99},
        {0x20, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},        // a list reference
        {0x30, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},  // a matrix one
        {0x4F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0x10, 0x00},  // infinity's head
        {0x0B, 0xAB, 0xCD, 0xEF, 0, 0, 0, 0, 0, 0, 0xB1, 0x05},              // a root form
    };
    const char* expressions[] = {
        "List 1+1", "List 1*List 1", "List 1/3", "Sum List 1",    "Max(List 1)", "Mean(List 1)",
        "√List 1",  "sin List 1",    "List 1^2", "List 1+List 1", "Min(List 1)", "List 1[1]*2",
    };
    for (const auto& bytes : damaged) {
        std::vector<uint8_t> b(16 + 12 * 2, 0);
        const uint16_t count = 2;
        std::memcpy(b.data() + 8, &count, 2);
        std::memcpy(b.data() + 16, bytes, 12);
        std::memcpy(b.data() + 28, number("2").bytes, 12);
        (void)mcs_delete_by_kind(MCS_KIND_LIST, "1LIST1");
        ASSERT_EQ(mcs_create_by_kind(MCS_KIND_LIST, "1LIST1", b.size(), b.data()), MCS_OK);
        for (const char* e : expressions) {
            const int kind = value_kind(eval(e));
            EXPECT_TRUE(kind == VALUE_KIND_ERROR || kind == VALUE_KIND_NUMBER ||
                        kind == VALUE_KIND_LIST)
                << e << " on " << int(bytes[0]) << ": kind " << kind;
        }
    }
}
