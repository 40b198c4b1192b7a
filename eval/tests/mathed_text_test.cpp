// The natural text of the math input editor, read the way every part of the editor reads it:
// layout classes of tokens (heads verified by the byte after them), template indexes, kinds and
// head widths, slot and element offsets, the template around a position, operands before and
// after a position, and attribute ranges. Expected values are the ones the editor's rules state,
// worked out by hand for each byte text.
#include "eval/mathed_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/system_state.h"

namespace {

using Bytes = std::vector<uint8_t>;

class MathText : public ::testing::Test {
  protected:
    void SetUp() override {
        system_state_reset();
        mathed_state_reset();
    }
    void TearDown() override { system_state_reset(); }
    // A text in a 256-byte buffer, ended by zeros; the buffer is shared by every call.
    const uint8_t* text(const Bytes& bytes) {
        std::memset(buffer_, 0, sizeof buffer_);
        if (!bytes.empty()) std::memcpy(buffer_, bytes.data(), bytes.size());
        return buffer_;
    }
    uint8_t buffer_[256] = {};
};

struct ClassCase {
    Bytes bytes;  // the token at the start, and what follows it
    int cls;
};

TEST_F(MathText, ClassesWithTheirHeadsVerified) {
    const ClassCase cases[] = {
        {{'5'}, MC_PLAIN},
        {{'A'}, MC_PLAIN},
        {{0xBB, 0x1D}, MC_HEAD},            // fraction head with its body open
        {{0xBB, '1'}, MC_PLAIN},            // the linear fraction sign (kind 2 unverified)
        {{0xA8, 0x1A}, MC_HEAD},            // power head
        {{0xA8, '2'}, MC_PLAIN},            // the linear power (kind 5 unverified)
        {{0x86, 0x1D}, MC_HEAD},            // square-root template
        {{0x86, '2'}, MC_PREFIX},           // the linear square-root prefix (kind 0)
        {{0x8D, 0x1A}, MC_HEAD},            // integral template
        {{0x8D, '2'}, MC_FUNCTION},         // the linear integral (kind 3)
        {{0x7F, 0x26, 0x1A}, MC_HEAD},      // derivative template
        {{0x7F, 0x26, 'X'}, MC_FUNCTION},   // the linear derivative (kind 1)
        {{0x7F, 0x5F, 0x1F}, MC_HEAD},      // mixed fraction with its mark
        {{0x7F, 0x5F, 0x1D}, MC_OPERATOR},  // without it (kind 4)
        {{0x7F, 0x5D, 0xA4}, MC_HEAD},      // matrix template
        {{0x7F, 0x5C, 0x84}, MC_HEAD},      // list template
        {{0x1A}, MC_SLOT_OPEN},
        {{0x1B}, MC_SLOT_CLOSE},
        {{0x1C}, MC_SEPARATOR},
        {{0x1D}, MC_BODY_OPEN},
        {{0x1E}, MC_BODY_CLOSE},
        {{'('}, MC_PAREN_OPEN},
        {{')'}, MC_PAREN_CLOSE},
        {{0x80}, MC_FUNCTION},        // Pol(
        {{0x7F, 0x2C}, MC_FUNCTION},  // Seq(
        {{0x7F, 0x86}, MC_FUNCTION},  // RndFix(
        {{'{'}, MC_BRACE_OPEN},
        {{'}'}, MC_BRACE_CLOSE},
        {{'['}, MC_SQUARE_OPEN},
        {{']'}, MC_SQUARE_CLOSE},
        {{0x84}, MC_LIST_OPEN},
        {{0x94}, MC_LIST_CLOSE},
        {{0xA4}, MC_MATRIX_OPEN},
        {{0xB4}, MC_MATRIX_CLOSE},
        {{0x00}, MC_END},
        {{':'}, MC_STATEMENT},
        {{','}, MC_STATEMENT},
        {{0x0E}, MC_STATEMENT},  // ->
        {{'='}, MC_STATEMENT},
        {{0x89}, MC_OPERATOR},  // plus
        {{0x99}, MC_OPERATOR},  // minus
        {{0x87}, MC_OPERATOR},  // negative sign
        {{0xA9}, MC_OPERATOR},  // times
        {{0x98}, MC_OPERATOR},  // nCr
        {{0x81}, MC_PREFIX},    // sin
        {{0x97, '2'}, MC_PREFIX},
    };
    for (const ClassCase& c : cases) {
        EXPECT_EQ(mathed_token_class(text(c.bytes)), c.cls)
            << "token " << int{c.bytes[0]} << (c.bytes.size() > 1 ? " " : "")
            << (c.bytes.size() > 1 ? int{c.bytes[1]} : 0);
    }
    // The square, cube-root and reciprocal keys are heads of the tables, never of a text.
    for (const uint8_t key : {uint8_t{0x8B}, uint8_t{0x96}, uint8_t{0x9B}}) {
        EXPECT_EQ(mathed_token_class_raw(text({key, 0x1A})), MC_HEAD) << int{key};
        EXPECT_EQ(mathed_template_index(text({key, 0x1A})), MATHED_NO_TEMPLATE) << int{key};
    }
}

TEST_F(MathText, ExtendedClassesForTheOperandScans) {
    const ClassCase cases[] = {
        {{0x7F, 0xF0, '1'}, MC_INDEXED},  // GraphY
        {{0x7F, 0x51, '1'}, MC_INDEXED},  // List
        {{0xC1}, MC_INDEXED},             // Ran#
        {{0xF9, 0x1B}, MC_INDEXED},       // fn
        {{0x8B}, MC_POSTFIX},             // the square sign
        {{0xAB}, MC_POSTFIX},             // !
        {{0xA8, '2'}, MC_LINEAR_OP},
        {{0xB8, '2'}, MC_LINEAR_OP},
        {{0xBB, '2'}, MC_LINEAR_OP},
        {{'5'}, MC_PLAIN},
        {{')'}, MC_PAREN_CLOSE},  // only class 0 is refined
    };
    for (const ClassCase& c : cases) {
        EXPECT_EQ(mathed_token_class_ext(text(c.bytes)), c.cls) << int{c.bytes[0]};
    }
}

TEST_F(MathText, BaseNModeKnowsOnlyTheEndAndParentheses) {
    system_state.base_n_mode = 15;
    EXPECT_EQ(mathed_token_class(text({0x1A})), MC_PLAIN) << "the hexadecimal letter A";
    EXPECT_EQ(mathed_token_class(text({0xB4})), MC_PREFIX) << "the binary prefix";
    EXPECT_EQ(mathed_token_class(text({0xBB, 0x1D})), MC_OPERATOR) << "never a head";
    EXPECT_EQ(mathed_token_class(text({'('})), MC_PAREN_OPEN);
    EXPECT_EQ(mathed_token_class(text({')'})), MC_PAREN_CLOSE);
    EXPECT_EQ(mathed_token_class(text({0x00})), MC_END);
    EXPECT_EQ(mathed_token_class(text({0x89})), MC_OPERATOR);
    EXPECT_EQ(mathed_token_class(text({':'})), MC_STATEMENT);
}

TEST_F(MathText, TemplateIndexKindAndHeadWidth) {
    struct Case {
        Bytes head;
        int index;
        int kind;
        int cells;
    } cases[] = {
        {{0x86, 0x1D}, 0, 0, 1},        {{0x8D, 0x1A}, 1, 3, 2},
        {{0x97, 0x1D}, 2, 0, 2},        {{0xA5, 0x1D}, 3, 0, 2},
        {{0xA8, 0x1A}, 4, 5, 1},        {{0xB5, 0x1D}, 5, 0, 2},
        {{0xB8, 0x1D}, 6, 2, 1},        {{0xBB, 0x1D}, 7, 2, 1},
        {{0x7F, 0x26, 0x1A}, 8, 1, 4},  {{0x7F, 0x27, 0x1A}, 9, 1, 5},
        {{0x7F, 0x29, 0x1A}, 10, 3, 2}, {{0x7F, 0x5C, 0x84}, 11, 6, 1},
        {{0x7F, 0x5D, 0xA4}, 12, 7, 1}, {{0x7F, 0x5F, 0x1F}, 13, 4, 1},
        {{0x7F, 0x85, 0x1A}, 14, 1, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mathed_template_index(text(c.head)), c.index) << c.index;
        EXPECT_EQ(mathed_template_kind(text(c.head)), c.kind) << c.index;
        EXPECT_EQ(mathed_head_cells(c.index), c.cells) << c.index;
    }
    EXPECT_EQ(mathed_template_index(text({0x86, '2'})), MATHED_NO_TEMPLATE);
    EXPECT_EQ(mathed_template_kind(text({0x86, '2'})), MATHED_KIND_NONE);
}

TEST_F(MathText, SlotsAndTheirOffsets) {
    // BB 1D 1A '1' 1B 1A '2' '3' 1B 1E: numerator at 3, denominator at 6, closed at 9.
    const uint8_t* fraction = text({0xBB, 0x1D, 0x1A, '1', 0x1B, 0x1A, '2', '3', 0x1B, 0x1E});
    EXPECT_EQ(mathed_slot_offset(0, fraction), 3);
    EXPECT_EQ(mathed_slot_offset(1, fraction), 6);
    EXPECT_EQ(mathed_slot_offset(2, fraction), 0) << "a fraction has two slots";
    EXPECT_EQ(mathed_slot_length(fraction + 6), 2);
    EXPECT_EQ(mathed_template_length(fraction), 9);

    const uint8_t* sum = text({0x7F, 0x29, 0x1A, 0xD8, 0x1C, 0xD8, 0x1C, 0xD8, 0x1C, 0xD8, 0x1B});
    const int sum_slots[] = {3, 5, 7, 9};
    for (int n = 0; n < 4; ++n) EXPECT_EQ(mathed_slot_offset(n, sum), sum_slots[n]) << n;
    EXPECT_EQ(mathed_template_length(sum), 10);

    const uint8_t* logab = text({0x7F, 0x85, 0x1A, '2', 0x1C, '8', 0x1B});
    EXPECT_EQ(mathed_slot_offset(1, logab), 5);
    EXPECT_EQ(mathed_slot_offset(2, logab), 0) << "kind 1: two slots";
    EXPECT_EQ(mathed_template_length(logab), 6);

    const uint8_t* integral = text({0x8D, 0x1A, 'X', 0x1C, '0', 0x1C, '1', 0x1B});
    EXPECT_EQ(mathed_slot_offset(2, integral), 6);
    EXPECT_EQ(mathed_slot_offset(3, integral), 0) << "the fourth slot is the sum's only";

    const uint8_t* mixed =
        text({0x7F, 0x5F, 0x1F, 0x1D, 0x1A, '1', 0x1B, 0x1A, '2', 0x1B, 0x1A, '3', 0x1B, 0x1E});
    EXPECT_EQ(mathed_slot_offset(0, mixed), 5);
    EXPECT_EQ(mathed_slot_offset(1, mixed), 8);
    EXPECT_EQ(mathed_slot_offset(2, mixed), 11);
    EXPECT_EQ(mathed_template_length(mixed), 13);

    const uint8_t* power = text({'X', 0xA8, 0x1A, '2', 0x1B});
    EXPECT_EQ(mathed_slot_offset(0, power + 1), 2);
    EXPECT_EQ(mathed_slot_offset(1, power + 1), 0);
    EXPECT_EQ(mathed_template_length(power + 1), 3);
}

TEST_F(MathText, ListAndMatrixElements) {
    const uint8_t* list = text({0x7F, 0x5C, 0x84, '1', 0x1C, '2', '3', 0x1C, '4', 0x94});
    EXPECT_EQ(mathed_list_element_offset(list, 0), 3);
    EXPECT_EQ(mathed_list_element_offset(list, 1), 5);
    EXPECT_EQ(mathed_list_element_offset(list, 2), 8);
    EXPECT_EQ(mathed_list_element_offset(list, 3), 0);
    EXPECT_EQ(mathed_template_length(list), 9);
    EXPECT_EQ(mathed_element_offset(list, 2, 0), 8);

    const uint8_t* matrix =
        text({0x7F, 0x5D, 0xA4, 0xA4, '1', 0x1C, '2', 0xB4, 0xA4, '3', 0x1C, '4', 0xB4, 0xB4});
    EXPECT_EQ(mathed_matrix_element_offset(matrix, 0, 0), 4);
    EXPECT_EQ(mathed_matrix_element_offset(matrix, 0, 1), 6);
    EXPECT_EQ(mathed_matrix_element_offset(matrix, 1, 0), 9);
    EXPECT_EQ(mathed_matrix_element_offset(matrix, 1, 1), 11);
    EXPECT_EQ(mathed_matrix_element_offset(matrix, 2, 0), 0);
    EXPECT_EQ(mathed_matrix_element_offset(matrix, 0, 2), 0);
    EXPECT_EQ(mathed_element_offset(matrix, 1, 1), 11);
    EXPECT_EQ(mathed_template_length(matrix), 13);
}

TEST_F(MathText, TemplateAroundAPosition) {
    struct Case {
        int position;
        int head;  // -1: none
        int slot;
        int column;
    };
    // '2' + BB 1D 1A '1' 1B 1A '2' 1B 1E
    const uint8_t* t = text({'2', 0x89, 0xBB, 0x1D, 0x1A, '1', 0x1B, 0x1A, '2', 0x1B, 0x1E});
    const Case fraction_cases[] = {
        {0, -1, 0, 0}, {5, 2, 0, 0}, {6, 2, 0, 0}, {8, 2, 1, 0}, {9, 2, 1, 0}, {11, -1, 0, 0},
    };
    for (const Case& c : fraction_cases) {
        int slot = -1;
        int column = -1;
        const uint8_t* head = mathed_locate_template(t, t + c.position, &slot, &column);
        EXPECT_EQ(head == nullptr ? -1 : static_cast<int>(head - t), c.head) << c.position;
        if (head != nullptr) {
            EXPECT_EQ(slot, c.slot) << c.position;
        }
    }
    // A fraction inside a square root: the innermost template counts.
    const uint8_t* nested = text(
        {0x86, 0x1D, 0x1A, 0xBB, 0x1D, 0x1A, '1', 0x1B, 0x1A, '2', 0x1B, 0x1E, 'X', 0x1B, 0x1E});
    int slot = -1;
    EXPECT_EQ(mathed_locate_template(nested, nested + 9, &slot, nullptr), nested + 3);
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(mathed_locate_template(nested, nested + 12, &slot, nullptr), nested);
    EXPECT_EQ(slot, 0);
    // A matrix: the row and the column.
    const uint8_t* matrix =
        text({0x7F, 0x5D, 0xA4, 0xA4, '1', 0x1C, '2', 0xB4, 0xA4, '3', 0x1C, '4', 0xB4, 0xB4});
    int column = -1;
    EXPECT_EQ(mathed_locate_template(matrix, matrix + 11, &slot, &column), matrix);
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(mathed_locate_template(matrix, matrix + 6, &slot, &column), matrix);
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(column, 1);
    // The sum's fourth slot.
    const uint8_t* sum = text({0x7F, 0x29, 0x1A, 'K', 0x1C, 'K', 0x1C, '1', 0x1C, '5', 0x1B});
    EXPECT_EQ(mathed_locate_template(sum, sum + 9, &slot, nullptr), sum);
    EXPECT_EQ(slot, 3);
}

TEST_F(MathText, OperandAfterAPosition) {
    struct Case {
        Bytes bytes;
        bool stop_after_one;
        bool with_signs;
        int length;
    } cases[] = {
        {{'1', '2', 0x89, '3'}, false, false, 2},
        {{0x81, 0x87, '2', 0x89, '3'}, false, false, 3},  // a sign right after a prefix
        {{0x87, 0x87, '5', 0x89}, false, true, 3},
        {{0x87, '5'}, false, false, 0},  // signs only when asked for
        {{'1', '.', '5', 0x0F, 0x87, '3', 0x89, '1'}, false, false, 6},
        {{'2', 0xA8, 0x87, '3', 0x89}, false, false, 4},  // a sign after the linear power
        {{'2', 'X', 0x89}, true, false, 1},
        {{'2', 'X', 0x89}, false, false, 2},
        {{0xD8, 0x1B}, false, false, 0},  // a placeholder before a close
        {{0xBB, 0x1D, 0x1A, '1', 0x1B, 0x1A, '2', 0x1B, 0x1E, 0x89}, false, false, 9},
        {{'(', '1', 0x89, '2', ')', 'X', 0x89}, false, false, 6},
        {{'A', 0x1C, 'B'}, false, false, 1},
        {{'A', ':', 'B'}, false, false, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mathed_operand_length(text(c.bytes), c.stop_after_one, c.with_signs, false),
                  c.length)
            << c.bytes.size() << " bytes, first " << int{c.bytes[0]};
    }
}

TEST_F(MathText, OperandBeforeAPosition) {
    struct Case {
        Bytes bytes;
        int position;
        bool ends;
        int start;
    } cases[] = {
        {{'1', '2'}, 2, true, 0},
        {{'3', 0x89, '1', '2'}, 4, true, 2},
        {{'1', 0x0F, 0x87, '3'}, 4, true, 0},  // the exponent's sign belongs to the number
        {{'(', '1', 0x89, '2', ')'}, 5, true, 0},
        {{'1', 0x89, 0xBB, 0x1D, 0x1A, '1', 0x1B, 0x1A, '2', 0x1B, 0x1E}, 11, true, 2},
        {{'X', 0xA8, 0x1A, '2', 0x1B}, 5, true, 0},  // a power with its base
        {{'1', 0x89}, 2, false, 2},
        {{'('}, 1, false, 1},
        {{}, 0, false, 0},
        {{0x8B}, 1, true, 0},  // a postfix operator ends an operand
    };
    for (const Case& c : cases) {
        const uint8_t* t = text(c.bytes);
        EXPECT_EQ(mathed_ends_operand(t, t + c.position), c.ends) << c.bytes.size();
        EXPECT_EQ(mathed_operand_before(t, t + c.position) - t, c.start) << c.bytes.size();
    }
    const uint8_t* t = text({'1', 0x89, '('});
    EXPECT_TRUE(mathed_prev_token_open(t, t));
    EXPECT_FALSE(mathed_prev_token_open(t, t + 1));
    EXPECT_TRUE(mathed_prev_token_open(t, t + 2)) << "after an operator";
    EXPECT_TRUE(mathed_prev_token_open(t, t + 3)) << "after an opening bracket";
}

TEST_F(MathText, BracketsFindTheirPartners) {
    const uint8_t* t = text({'(', '1', 0x89, '(', '2', ')', ')', 'X'});
    EXPECT_EQ(mathed_find_open_bracket(t, t + 6), t);
    EXPECT_EQ(mathed_find_open_bracket(t, t + 5), t + 3);
    bool found = false;
    mathed_bracket_group_length(t, &found);
    EXPECT_TRUE(found);
    const uint8_t* open = text({'(', '1', 0x89, '2'});
    mathed_bracket_group_length(open, &found);
    EXPECT_FALSE(found) << "an unclosed bracket";
    const uint8_t* lone = text({'1', ')'});
    EXPECT_EQ(mathed_find_open_bracket(lone, lone + 1), nullptr);
}

TEST_F(MathText, AttributeRangesSetOneColourField) {
    uint8_t colours[8];
    std::memset(colours, MATHED_ATTR_DEFAULT, sizeof colours);
    mathed_set_attr_range(4, 2, 5, MATHED_ATTR_MARKER, colours);
    EXPECT_EQ(colours[1], 0x70);
    EXPECT_EQ(colours[2], 0x50);
    EXPECT_EQ(colours[4], 0x50);
    EXPECT_EQ(colours[5], 0x70);
    mathed_set_attr_range(3, 3, 4, MATHED_ATTR_CHARACTER, colours);
    EXPECT_EQ(colours[3], 0x54);
    EXPECT_EQ(colours[2], 0x50);
}

}  // namespace
