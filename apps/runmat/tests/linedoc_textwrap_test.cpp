// The wrap rule of plain text lines: rows, cursor places and offsets.
#include <gtest/gtest.h>

#include <string>

#include "engines/linedoc/linedoc_textdraw.h"
#include "engines/linedoc/linedoc_textwrap.h"

namespace {

const uint8_t* u(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.c_str());
}

TEST(TextWrap, RowCounts) {
    struct Case {
        std::string text;
        int32_t rows;
    };
    const Case cases[] = {
        {"", 1},
        {std::string(20, 'a'), 1},
        {std::string(21, 'a'), 2},  // the cursor after the 21st character opens a row
        {std::string(22, 'a'), 2},
        {std::string(21, 'a') + " b", 2},  // the space at the row end is swallowed
        {"abc-" + std::string(20, 'x'), 2},
        {std::string(42, 'a'), 3},
    };
    for (const Case& c : cases) EXPECT_EQ(linedoc_text_row_count(u(c.text)), c.rows) << c.text;
    EXPECT_EQ(linedoc_text_row_count(nullptr), 0);
}

TEST(TextWrap, RowsBreakAfterTheLastBreakCharacter) {
    int32_t starts[4] = {};
    const std::string hyphen = "abc-" + std::string(20, 'x');
    ASSERT_EQ(linedoc_text_row_starts(u(hyphen), starts, 4), 2);
    EXPECT_EQ(starts[1], 4) << "row 0 ends with the hyphen";
    const std::string spaced = std::string(21, 'a') + " b";
    ASSERT_EQ(linedoc_text_row_starts(u(spaced), starts, 4), 2);
    EXPECT_EQ(starts[1], 22) << "row 1 holds only the last letter";
    EXPECT_EQ(linedoc_text_is_wrap_space(u(spaced), 21), 1);
    EXPECT_EQ(linedoc_text_is_wrap_space(u(spaced), 20), 0);
    const std::string letters(22, 'a');
    ASSERT_EQ(linedoc_text_row_starts(u(letters), starts, 4), 2);
    EXPECT_EQ(starts[1], 21);
    // The two-byte closing bracket of the extended set breaks like ')'.
    std::string ext = "ab";
    ext += static_cast<char>(0xE6);
    ext += static_cast<char>(0xA2);
    ext += std::string(20, 'c');
    ASSERT_EQ(linedoc_text_row_starts(u(ext), starts, 4), 2);
    EXPECT_EQ(starts[1], 4);
    EXPECT_EQ(linedoc_text_is_break_char(0xE6A2), 1);
    EXPECT_EQ(linedoc_text_is_break_char('a'), 0);
}

TEST(TextWrap, CursorPlaces) {
    int32_t column = -1;
    int32_t row = -1;
    const std::string full(21, 'a');
    linedoc_text_cursor_row(u(full), 21, &column, &row);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row, 1) << "after the 21st character the cursor is at the next row's start";
    linedoc_text_cursor_row(u(full), 0, &column, &row);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row, 0);
    linedoc_text_cursor_row(u(full), 5, &column, &row);
    EXPECT_EQ(column, 5);
    EXPECT_EQ(row, 0);
}

TEST(TextWrap, OffsetAtARowThatWrappedEarly) {
    // Row 0 wraps after "abcdefghi " (10 characters); column 15 of it is its last character.
    const std::string text = "abcdefghi " + std::string(15, 'x');
    int32_t offset = -1;
    linedoc_text_offset_at(u(text), &offset, 15, 0);
    EXPECT_EQ(offset, 9);
    linedoc_text_offset_at(u(text), &offset, 3, 1);
    EXPECT_EQ(offset, 13);
    linedoc_text_offset_at(u(text), &offset, 20, 1);
    EXPECT_EQ(offset, static_cast<int32_t>(text.size())) << "a short last row ends the text";
}

// How a line's selection falls on its rows. Kinds of a line: 1 inside it, 2 from a point to its
// end, 3 from its start to a point, 7 whole. Kinds of a row: 4 row start to the end column, 5
// start column to end column, 6 start column to the row end, 7 whole row, 0 none.
TEST(TextWrap, RowsTakeTheirPartOfTheLineSelection) {
    struct Case {
        int line_kind;
        int32_t start_row, end_row, row;
        int expected;
    };
    const Case cases[] = {
        {1, 1, 1, 1, 5}, {1, 1, 1, 0, 0}, {1, 1, 1, 2, 0},  // within one row
        {1, 0, 3, 0, 6}, {1, 0, 3, 1, 7}, {1, 0, 3, 2, 7},  // over several rows
        {1, 0, 3, 3, 4}, {1, 1, 3, 0, 0}, {1, 0, 2, 3, 0},  //
        {2, 1, 0, 0, 0}, {2, 1, 0, 1, 6}, {2, 1, 0, 4, 7},  // to the line's end
        {3, 0, 2, 0, 7}, {3, 0, 2, 2, 4}, {3, 0, 2, 3, 0},  // from the line's start
        {0, 0, 2, 1, 0}, {7, 0, 2, 5, 7},                   // none and whole stay
    };
    for (const Case& c : cases) {
        LinedocSelBounds bounds{};
        bounds.start_row = c.start_row;
        bounds.end_row = c.end_row;
        EXPECT_EQ(linedoc_text_row_selection(c.line_kind, &bounds, c.row), c.expected)
            << c.line_kind << " rows " << c.start_row << ".." << c.end_row << " row " << c.row;
    }
}

}  // namespace
