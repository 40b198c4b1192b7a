// The Spreadsheet's conditional formats through the headless calculator: set, edited and
// deleted, the comparison kinds and the keyword, and the expression kind. Every screen is saved
// as a PNG.

#include "apps/sheet/tests/sheet_screen_fixture.h"

namespace {

TEST_F(SheetApp, ConditionalFormatSetEditedAndDeleted) {
    // A1:A5 hold 1..5; CLIP A1:A5, next page (F6), CONDIT (F5).
    ASSERT_TRUE(calc->type("1 EXE 2 EXE 3 EXE 4 EXE 5 EXE"));
    ASSERT_TRUE(calc->type("UP UP UP UP UP SHIFT 8 DOWN DOWN DOWN DOWN F6 F5"));
    png("condfmt_open");
    // CMP (F3), ">" (F5); the Value line (two lines down) takes 2+3-2, stored as its value 3.
    ASSERT_TRUE(calc->type("F3 F5 EXIT DOWN DOWN 2 + 3 - 2 EXE"));
    // FORMAT (F4), STYLE (F1): text colour red (item 1, hot key 3), background blue (item 2,
    // hot key 2); the paint style of the starting byte 0xF0 (checker) stays.
    ASSERT_TRUE(calc->type("F4 F1 1 3 2 2 EXIT EXIT"));
    png("condfmt_dialog");
    ASSERT_TRUE(calc->type("EXE"));
    png("condfmt_applied");
    const uint16_t blue = disp_palette_color(COLOR_BLUE);
    // Each cell's colour, stored condition, and the pixels of rows 3 and 4 (a checker fill:
    // even x + y blue, odd white).
    struct Case {
        int row;
        int colour;
        int kind;
        const char* value;
    };
    for (const Case& c : {Case{1, 0xF0, 5, "3"}, Case{3, 0xF0, 5, "3"}, Case{4, 0x94, 5, "3"},
                          Case{5, 0x94, 5, "3"}}) {
        EXPECT_EQ(sheet_cell_colour(1, c.row), c.colour) << c.row;
        const FirstCondition f = first_condition(1, c.row);
        EXPECT_EQ(f.kind, c.kind) << c.row;
        EXPECT_EQ(f.value, c.value) << c.row;
        EXPECT_EQ(f.format, 0x94) << c.row;
    }
    EXPECT_EQ(calc->pixel(50, 126), blue);
    EXPECT_EQ(calc->pixel(51, 126), 0xFFFF);
    EXPECT_EQ(calc->pixel(50, 102), 0xFFFF);
    EXPECT_GT(headless_count(*calc, 84, 119, 126, 141, disp_palette_color(COLOR_RED)), 5);
    // The cursor cell A5 has a conditional format: the condition icon stands in the status bar
    // (x 322..357), blue on white; the bar behind the name carries no text for it.
    EXPECT_GT(headless_count(*calc, 322, 0, 357, 21, blue), 40);
    EXPECT_GT(headless_count(*calc, 323, 1, 356, 20, 0xFFFF), 300);

    // Leaving at once changes nothing (the menu stays on the page with CONDIT).
    ASSERT_TRUE(calc->type("UP UP F5"));
    png("condfmt_cell_open");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(first_condition(1, 3).value, "3");

    // A4 alone: a complex value is refused with its box and not stored; 4 is stored and A4 is
    // no longer coloured.
    ASSERT_TRUE(calc->type("DOWN F5 DOWN DOWN 1 + SHIFT 0 EXE"));
    png("condfmt_complex_box");
    EXPECT_EQ(first_condition(1, 4).value, "3");
    ASSERT_TRUE(calc->type("EXIT AC 4 EXE EXE"));
    EXPECT_EQ(first_condition(1, 4).value, "4");
    EXPECT_EQ(sheet_cell_colour(1, 4), 0xF0);
    EXPECT_EQ(sheet_cell_colour(1, 5), 0x94);

    // A5: the value cleared deletes the condition; the cell keeps its own colour.
    ASSERT_TRUE(calc->type("DOWN F5 DOWN DOWN RIGHT AC EXE EXE"));
    png("condfmt_deleted");
    EXPECT_EQ(first_condition(1, 5).value, "");
    EXPECT_EQ(sheet_cell_colour(1, 5), 0xF0);
    EXPECT_EQ(calc->pixel(50, 150), 0xFFFF);
}

TEST_F(SheetApp, ConditionalFormatKindSwitchAndKeyword) {
    // B1: V1 1 and V2 2 of the "between" comparison, then "=" (CMP F3, F3): both values go.
    ASSERT_TRUE(calc->type("RIGHT F6 F5 DOWN DOWN 1 EXE DOWN 2 EXE F3 F3 EXIT"));
    png("condfmt_kind_switch");
    // The Value line (one up from Format) takes the keyword BLANK (CHAR F5, next page, F1),
    // kept as typed.
    ASSERT_TRUE(calc->type("UP F5 F6 F1 EXIT EXE"));
    png("condfmt_blank");
    ASSERT_TRUE(calc->type("EXE"));
    SheetCondSet set{};
    ASSERT_EQ(sheet_cond_read(set, sheet_current.name, 2, 1), 1);
    EXPECT_EQ(set.cmp_kind[0][0], 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(set.value1[0])), "\xF9\x7C");
    EXPECT_EQ(set.value2[0][0], 0);
    EXPECT_EQ(set.format[0][0], 0xFB);
}

// The pixels of text cells first..last (18 pixels wide) of dialog line 4 (screen y 96..119).
std::vector<uint16_t> line4_cells(const HeadlessCalculator& calc, int first, int last) {
    std::vector<uint16_t> pixels;
    for (int32_t y = 96; y <= 119; ++y) {
        for (int32_t x = 18 * first; x < 18 * (last + 1); ++x) pixels.push_back(calc.pixel(x, y));
    }
    return pixels;
}

TEST_F(SheetApp, ConditionalFormatKindGroups) {
    // B1: "between" with V1 1, then ">" (CMP F3, F5): both compare with numbers, V1 stays.
    ASSERT_TRUE(calc->type("RIGHT F6 F5 DOWN DOWN 1 EXE F3 F5"));
    png("condfmt_between_to_greater");
    ASSERT_TRUE(calc->type("EXIT EXE"));
    FirstCondition f = first_condition(2, 1);
    EXPECT_EQ(f.kind, 5);
    EXPECT_EQ(f.value, "1");
    // Then "=" (CMP F3, F3): equality takes texts and keywords too, so V1 goes.
    ASSERT_TRUE(calc->type("F5 F3 F3 EXIT EXE"));
    f = first_condition(2, 1);
    EXPECT_EQ(f.kind, 3);
    EXPECT_EQ(f.value, "");
}

TEST_F(SheetApp, ConditionalFormatTypeAloneAppliesNothing) {
    // C1 has no conditions; TYPE (F2) Expr (F2) and EXE: nothing was set, nothing is written.
    ASSERT_TRUE(calc->type("RIGHT RIGHT F6 F5 F2 F2 EXIT EXE"));
    EXPECT_EQ(sheet_cond_cell_used(3, 1, sheet_current.name), 0);
    EXPECT_EQ(headless_count(*calc, 322, 0, 357, 21, disp_palette_color(COLOR_BLUE)), 0)
        << "no condition icon";
}

TEST_F(SheetApp, ConditionalFormatOutsideLineEndsInCell) {
    // Line 4 of "between" reads V1≤Cell≤V2 from text column 1: "Cell" in columns 4..7.
    ASSERT_TRUE(calc->type("F6 F5"));
    const std::vector<uint16_t> cell = line4_cells(*calc, 4, 7);
    // "outside" (CMP F3, F2) reads Cel<V1,V2<Cell: "Cell" again in columns 11..14.
    ASSERT_TRUE(calc->type("F3 F2 EXIT"));
    png("condfmt_outside_line");
    EXPECT_EQ(line4_cells(*calc, 11, 14), cell);
    ASSERT_TRUE(calc->type("EXIT"));
}

TEST_F(SheetApp, ConditionalFormatExpression) {
    // A1 holds 1; C1 gets the Expression A1>0 (TYPE F2, Expr F2; ">" from the CHAR pages) and
    // a blue checker format, and is coloured by it.
    ASSERT_TRUE(
        calc->type("1 EXE UP RIGHT RIGHT F6 F5 F2 F2 EXIT DOWN ALPHA XTT 1 F5 F6 F4 EXIT 0"));
    png("condfmt_expression_edit");
    ASSERT_TRUE(calc->type("EXE F4 F1 2 2 EXIT EXIT"));
    png("condfmt_expression");
    ASSERT_TRUE(calc->type("EXE"));
    SheetCondSet set{};
    ASSERT_EQ(sheet_cond_read(set, sheet_current.name, 3, 1), 1);
    EXPECT_EQ(set.cond_type[0][0], SHEET_COND_EXPRESSION);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(set.cond_text[0])), "A1>0");
    EXPECT_EQ(sheet_cell_colour(3, 1), 0x90);
    EXPECT_EQ(sheet_cell_colour(2, 1), 0xF0);
}

}  // namespace
