// The line-document item: its stored bytes after opening, inserting, rewriting and deleting
// lines, read back through main memory as an independent walk of the layout.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "apps/runmat/tests/linedoc_test_support.h"
#include "engines/linedoc/linedoc_item.h"
#include "storage/mcs_area.h"
#include "testsupport/calc_state.h"
#include "value/value.h"

using linedoc_test::item_bytes;
using linedoc_test::text_record;

namespace {

uint32_t word(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

class LineDoc : public ::testing::Test {
  protected:
    void SetUp() override { reset_calculator_state(); }
};

TEST_F(LineDoc, NewHistoryHoldsOneEmptyCalculationLine) {
    EXPECT_EQ(linedoc_open("RUN2D1"), LINEDOC_OPEN_CREATED);
    const std::vector<uint8_t> b = item_bytes("@RUNMAT", "RUN2D1");
    ASSERT_EQ(b.size(), 24u);  // count, one entry, end word, 8-byte header, 4-byte empty text
    EXPECT_EQ(word(&b[0]), 1u);
    EXPECT_EQ(word(&b[4]), 0x03000000u | 12u);
    EXPECT_EQ(word(&b[8]), 0u) << "end word";
    EXPECT_EQ(b[12], 18);
    EXPECT_EQ(b[14], 24);
    EXPECT_EQ(linedoc_open("RUN2D1"), LINEDOC_OPEN_HISTORY) << "opening again finds it";
    EXPECT_EQ(linedoc_state.line_count, 1);
}

// The notebook's document is known by its name in any case, as opening files it in "@FOLV".
TEST_F(LineDoc, NotebookDocumentIsKnownInAnyCase) {
    const struct {
        const char* name;
        int notebook;
    } cases[] = {{"FOLV1", 1},  {"folv1", 1}, {"Folv1", 1},
                 {"RUN2D1", 0}, {"FOLV", 0},  {"FOLV12", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(linedoc_open(c.name), LINEDOC_OPEN_NO_MEMORY);
        EXPECT_EQ(std::strcmp(linedoc_state.folder, c.notebook != 0 ? "@FOLV" : "@RUNMAT"), 0);
        EXPECT_EQ(linedoc_is_notebook(), c.notebook);
    }
}

TEST_F(LineDoc, InsertedLinesKeepTheEntryOffsetsInStep) {
    ASSERT_EQ(linedoc_open("TEXT1"), LINEDOC_OPEN_CREATED);
    LineHeader h{line_type_word(LINE_TEXT), 18, 24};
    MathEditRecord r = text_record("ABCDE");
    ASSERT_EQ(linedoc_line_insert(&h, nullptr, &r, nullptr, 0, 0), 1);
    MathEditRecord sep{};
    LineHeader hs{line_type_word(LINE_SEPARATOR), 378, 12};
    ASSERT_EQ(linedoc_line_insert(&hs, nullptr, &sep, nullptr, 1, 0), 1);
    const std::vector<uint8_t> b = item_bytes("@RUNMAT", "TEXT1");
    ASSERT_EQ(word(&b[0]), 3u);
    // Records follow the 4 + 3 x 4 + 4 header bytes in line order without gaps.
    EXPECT_EQ(word(&b[4]), 0x81000000u | 20u);
    EXPECT_EQ(word(&b[8]), 0x05000000u | 28u) << "\"ABCDE\" padded to 8";
    EXPECT_EQ(word(&b[12]), 0x81000000u | 32u);
    EXPECT_EQ(word(&b[16]), 0u);
    EXPECT_EQ(b.size(), 36u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(linedoc_line_text(0))), "ABCDE");
}

TEST_F(LineDoc, AllDefaultColoursAreNotStoredAndTemplatesMakeMathText) {
    ASSERT_EQ(linedoc_open("TEXT1"), LINEDOC_OPEN_CREATED);
    MathEditRecord r = text_record("AB");
    r.colour_on = 1;
    LineHeader h{line_type_word(LINE_TEXT), 36, 24};
    ASSERT_EQ(linedoc_line_insert(&h, nullptr, &r, nullptr, 0, 0), 1);
    EXPECT_EQ(linedoc_record_size(0), 4u);
    EXPECT_EQ(linedoc_has_colour(0, nullptr), 0);
    // A coloured character keeps the colour part: twice the padded text.
    r.colour[1] = 0x71;
    ASSERT_EQ(linedoc_line_insert(&h, nullptr, &r, nullptr, 0, 0), 1);
    EXPECT_EQ(linedoc_record_size(0), 8u);
    EXPECT_EQ(linedoc_has_colour(0, nullptr), 1);
    MathEditRecord back{};
    EXPECT_EQ(linedoc_load_text_colour(&back, 0), 1);
    EXPECT_EQ(back.colour[1], 0x71);
    // A fraction template turns a text line into one with natural display and a size header.
    const uint8_t fraction[] = {0xBB, 0x1D, 0x1A, '1', 0x1B, 0x1A, '2', 0x1B, 0x1E, 0};
    MathEditRecord f{};
    std::memcpy(f.text, fraction, sizeof fraction);
    LineHeader hf{line_type_word(LINE_TEXT), 18, 24};
    ASSERT_EQ(linedoc_line_insert(&hf, nullptr, &f, nullptr, 0, 0), 1);
    EXPECT_EQ(line_type_byte(hf.type), LINE_TEXT_MATH);
    EXPECT_EQ(linedoc_line_type(0), line_type_word(LINE_TEXT_MATH));
    EXPECT_EQ(linedoc_record_size(0), 4u + 12u);
}

TEST_F(LineDoc, PlainTextTest) {
    struct Case {
        std::vector<uint8_t> text;
        int plain;
    };
    const Case cases[] = {
        {{}, 1},           {{'A', '+', '1'}, 1}, {{0x89, 0x99, 0x87}, 1},  // +, -, (-)
        {{0xBB, 0x1D}, 0},                                                 // a fraction template
        {{0x7F, 0x50}, 1},                                                 // i
        {{0x7F, 0x5D}, 0},                                                 // matrix template
        {{0x0D}, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> t = c.text;
        t.push_back(0);
        EXPECT_EQ(linedoc_is_plain_text(t.data()), c.plain);
    }
    const uint8_t with_template[] = {'1', 0xBB, 0x1D, 0};
    EXPECT_EQ(linedoc_has_template(with_template), 1);
    EXPECT_EQ(linedoc_has_template(nullptr), 0);
}

TEST_F(LineDoc, UserDeletionTakesCalculationAndResultTogether) {
    ASSERT_EQ(linedoc_open("RUN2D1"), LINEDOC_OPEN_CREATED);
    // 1+2, its result 3, then the empty input line.
    MathEditRecord calc = text_record("1+2");
    LineHeader hc{line_type_word(LINE_CALC), 54, 24};
    ASSERT_EQ(linedoc_line_replace(nullptr, 0, &hc, &calc), 1);
    ResultRecord result{};
    value_from_int16(3, result.value);
    result.display.width = 18;
    result.display.height = 24;
    LineHeader hr{line_type_word(LINE_RESULT), 18, 24};
    ASSERT_EQ(linedoc_line_insert(&hr, nullptr, nullptr, &result, 1, 0), 1);
    MathEditRecord empty{};
    LineHeader he{line_type_word(LINE_CALC), 18, 24};
    ASSERT_EQ(linedoc_line_insert(&he, nullptr, &empty, nullptr, 2, 0), 1);
    ASSERT_EQ(linedoc_state.line_count, 3);
    EXPECT_EQ(linedoc_record_size(1), 44u);
    ASSERT_NE(linedoc_result_value(1), nullptr);
    EXPECT_EQ(value_to_int32(*linedoc_result_value(1)), 3);

    linedoc_line_remove(1);  // the result: its calculation line goes too
    EXPECT_EQ(linedoc_state.line_count, 1);
    EXPECT_EQ(linedoc_line_type(0), line_type_word(LINE_CALC));
    EXPECT_EQ(linedoc_line_text(0)[0], 0);
    // Deleting the only line makes the document anew with one empty calculation line.
    linedoc_line_remove(0);
    EXPECT_EQ(linedoc_state.line_count, 1);
    const std::vector<uint8_t> b = item_bytes("@RUNMAT", "RUN2D1");
    EXPECT_EQ(b.size(), 24u);
    EXPECT_EQ(word(&b[8]), 0u);
}

// Deleting the result under the cursor takes its calculation line with it: the cursor goes to
// the line that now stands where the calculation line stood, whose top is the calculation
// line's top. Deleting a calculation line under the cursor leaves the cursor's top in place.
TEST_F(LineDoc, UserDeletionKeepsTheCursorLineInPlace) {
    struct Line {
        LineType type;
        int16_t height;
    };
    const Line lines[] = {
        {LINE_CALC, 24}, {LINE_RESULT, 48}, {LINE_CALC, 36}, {LINE_RESULT, 24}, {LINE_CALC, 24}};
    const auto build = [&lines] {
        ASSERT_EQ(linedoc_open("RUN2D1"), LINEDOC_OPEN_CREATED);
        linedoc_line_delete(0);
        for (int32_t n = 0; n < 5; ++n) {
            LineHeader h{line_type_word(lines[n].type), 18, lines[n].height};
            MathEditRecord text = text_record(n == 4 ? "" : "1");
            ResultRecord result{};
            value_from_int16(1, result.value);
            result.display.width = 18;
            result.display.height = static_cast<uint16_t>(lines[n].height);
            ASSERT_EQ(linedoc_line_insert(&h, nullptr, &text, &result, n, 0), 1);
        }
        ASSERT_EQ(linedoc_state.line_count, 5);
    };
    build();
    linedoc_state.current_line = 3;  // the second result
    linedoc_state.current_y = 100;
    linedoc_line_remove(3);
    EXPECT_EQ(linedoc_state.line_count, 3);
    EXPECT_EQ(linedoc_state.current_line, 2);
    EXPECT_EQ(linedoc_state.current_y, 100 - 36) << "up by the calculation line above it";
    EXPECT_EQ(line_type_byte(linedoc_line_type(2)), LINE_CALC);
    EXPECT_EQ(linedoc_line_height(1), 48);

    reset_calculator_state();
    build();
    linedoc_state.current_line = 2;  // the second calculation line
    linedoc_state.current_y = 100;
    linedoc_line_remove(2);
    EXPECT_EQ(linedoc_state.line_count, 3);
    EXPECT_EQ(linedoc_state.current_line, 2);
    EXPECT_EQ(linedoc_state.current_y, 100);
}

TEST_F(LineDoc, ReplacingKeepsAnUnchangedLineAndRewritesAChangedOne) {
    ASSERT_EQ(linedoc_open("RUN2D1"), LINEDOC_OPEN_CREATED);
    MathEditRecord r = text_record("12345");
    LineHeader h{line_type_word(LINE_CALC), 90, 24};
    ASSERT_EQ(linedoc_line_replace(nullptr, 0, &h, &r), 1);
    EXPECT_EQ(linedoc_record_size(0), 16u);
    linedoc_state.modified = 0;
    ASSERT_EQ(linedoc_line_replace(nullptr, 0, &h, &r), 1);
    EXPECT_EQ(linedoc_state.modified, 0) << "nothing changed, nothing written";
    LineHeader read{};
    ASSERT_EQ(linedoc_line_read(1, &read, 0), 1);
    EXPECT_EQ(read.width, 90);
    EXPECT_EQ(linedoc_line_read(1, &read, 5), 0);
}

TEST_F(LineDoc, ResultFlagFields) {
    ResultDisplayState d{};
    linedoc_line_flag_set(RESULT_FLAG_COMPLEX, &d, 2);
    linedoc_line_flag_set(RESULT_FLAG_ANGLE, &d, 1);
    linedoc_line_flag_set(RESULT_FLAG_FRACTION, &d, 1);
    EXPECT_EQ(d.flags, 0x10 | 0x01 | 0x40);
    EXPECT_EQ(linedoc_line_flag_get(RESULT_FLAG_COMPLEX, &d), 2);
    EXPECT_EQ(linedoc_line_flag_get(RESULT_FLAG_FRACTION, &d), 1);
}

}  // namespace
