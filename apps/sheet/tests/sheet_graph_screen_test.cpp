// The Spreadsheet's statistics link through the headless calculator: with a block selected,
// GRAPH draws the statistical graphs from the block's columns through the statistical-graph
// engine, and the records keep the block's ranges; the graphs' formats, the pie chart, bar and
// histogram graphs of the cells. Every screen is saved as a PNG.

#include "apps/sheet/tests/sheet_screen_fixture.h"
#include "storage/app_folders.h"

namespace {

TEST_F(SheetApp, GraphCommandsDrawTheSelectedColumns) {
    // A1:A10 = 1..10, B1:B10 = 2, 4, .. 20, C1:C10 = 1.
    std::string keys;
    for (int r = 1; r <= 10; ++r) keys += spaced(r) + " EXE ";
    keys += "RIGHT " + repeat("UP", 10);
    for (int r = 1; r <= 10; ++r) keys += spaced(2 * r) + " EXE ";
    keys += "RIGHT " + repeat("UP", 10) + repeat("1 EXE", 10);
    ASSERT_TRUE(calc->type(keys));
    EXPECT_TRUE(value_is(2, 10, 20));
    EXPECT_TRUE(value_is(3, 10, 1));
    // The block A1:C10 (CLIP), then GRAPH (next page, F1) and GRAPH2 (F2).
    ASSERT_TRUE(
        calc->type("LEFT LEFT " + repeat("UP", 10) + "SHIFT 8 RIGHT RIGHT " + repeat("DOWN", 9)));
    png("graph_block");
    ASSERT_TRUE(calc->type("F6 F1 F2"));
    png("graph2_scatter");
    EXPECT_LT(headless_count(*calc, 47, 24, 129, 45, kHeader), 1000) << "the graph screen is up";
    EXPECT_EQ(hidden_list_length(38), 10) << "x of record 2";
    EXPECT_EQ(hidden_list_length(39), 10) << "y of record 2";
    EXPECT_EQ(hidden_list_length(40), 10) << "frequencies of record 2";
    StatGraphRecord graphs[SHEET_STAT_GRAPHS] = {};
    ASSERT_EQ(sheet_sg_cnd_read(nullptr, graphs), 0);
    EXPECT_EQ(range_text(graphs[2].x_range), "1,1:1,10");
    EXPECT_EQ(range_text(graphs[2].y_range), "2,1:2,10");
    EXPECT_EQ(range_text(graphs[2].freq_range), "3,1:3,10");
    EXPECT_EQ(range_text(graphs[1].x_range), "1,1:1,5") << "StatGraph1 untouched";
    EXPECT_EQ(range_text(graphs[3].y_range), "2,1:2,5") << "StatGraph3 untouched";
    for (int k = 0; k < SHEET_STAT_GRAPHS; ++k) EXPECT_EQ(graphs[k].draw, k == 2 ? 1 : 0) << k;
    // EXIT: back to the cells, the hidden lists gone.
    ASSERT_TRUE(calc->type("EXIT"));
    png("graph2_back");
    EXPECT_GT(headless_count(*calc, 299, 24, 381, 45, kHeader), 1000) << "column D's header";
    EXPECT_EQ(hidden_list_length(38), 0);
}

TEST_F(SheetApp, GraphTextKeyKeepsTheGraphBehindTheCells) {
    ASSERT_TRUE(calc->type("1 EXE 2 EXE 3 EXE 4 EXE 5 EXE RIGHT " + repeat("UP", 5) +
                           "3 EXE 1 EXE 4 EXE 1 EXE 5 EXE"));
    // GRAPH1 without a block: StatGraph1's own ranges A1:A5 and B1:B5.
    ASSERT_TRUE(calc->type("F6 F1 F1"));
    png("graph1_scatter");
    EXPECT_LT(headless_count(*calc, 47, 24, 129, 45, kHeader), 1000);
    EXPECT_EQ(hidden_list_length(35), 5) << "x of record 1";
    // SHIFT F6 (graph/text): the cells again, the graph's lists kept.
    ASSERT_TRUE(calc->type("SHIFT F6"));
    png("graph1_text");
    EXPECT_GT(headless_count(*calc, 47, 24, 129, 45, kHeader), 1000);
    EXPECT_EQ(hidden_list_length(35), 5);
    // SHIFT F6 on the cells: the graph again; EXIT ends it.
    ASSERT_TRUE(calc->type("SHIFT F6"));
    png("graph1_again");
    EXPECT_LT(headless_count(*calc, 47, 24, 129, 45, kHeader), 1000);
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_GT(headless_count(*calc, 47, 24, 129, 45, kHeader), 1000);
    EXPECT_EQ(hidden_list_length(35), 0);
    // A graph kept behind the cells does not outlive the application: MENU and another
    // application (Statistics, two to the left).
    ASSERT_TRUE(calc->type("F1 SHIFT F6"));
    EXPECT_EQ(hidden_list_length(35), 5);
    ASSERT_TRUE(calc->type("MENU LEFT LEFT EXE"));
    EXPECT_NE(launcher_app_message(), kMsgSpreadsheet);
    EXPECT_EQ(hidden_list_length(35), 0);
}

// The trace of a sheet graph reads the sheet's graph settings again as it starts: when they are
// gone it shows Memory ERROR (the blue band of the box's frame) and the screen ends (EXIT of the
// box: the cells again).
TEST_F(SheetApp, TraceWithoutTheSheetsGraphSettingsIsAMemoryError) {
    ASSERT_TRUE(calc->type("1 EXE 2 EXE 3 EXE 4 EXE 5 EXE RIGHT " + repeat("UP", 5) +
                           "3 EXE 1 EXE 4 EXE 1 EXE 5 EXE"));
    ASSERT_TRUE(calc->type("F6 F1 F1"));  // GRAPH1
    EXPECT_LT(headless_count(*calc, 47, 24, 129, 45, kHeader), 1000);
    ASSERT_EQ(mcs_delete_in_folder(FOLDER_SSHEET, SHEET_SG_CND), MCS_OK);
    ASSERT_TRUE(calc->type("SHIFT F1"));  // TRACE
    png("trace_settings_gone");
    EXPECT_GT(headless_count(*calc, 26, 40, 34, 150, disp_palette_color(COLOR_BLUE)), 300);
    ASSERT_TRUE(calc->type("EXIT"));
    png("trace_settings_gone_back");
    EXPECT_GT(headless_count(*calc, 47, 24, 129, 45, kHeader), 1000) << "the cells again";
}

// The graph/text key on the cells shows the graph kept behind them as it was left: a cell
// changed meanwhile does not redraw it (drawn again, the point of B1 = 9 would move the window).
TEST_F(SheetApp, GraphTextKeyShowsTheKeptImage) {
    ASSERT_TRUE(calc->type("1 EXE 2 EXE 3 EXE 4 EXE 5 EXE RIGHT " + repeat("UP", 5) +
                           "3 EXE 1 EXE 4 EXE 1 EXE 5 EXE"));
    ASSERT_TRUE(calc->type("F6 F1 F1"));  // GRAPH1
    png("kept_graph_first");
    const auto picture = [&] {
        std::vector<uint16_t> pixels;
        for (int y = 24; y < 168; ++y) {
            for (int x = 0; x < 384; ++x) pixels.push_back(calc->pixel(x, y));
        }
        return pixels;
    };
    const std::vector<uint16_t> first = picture();
    ASSERT_TRUE(calc->type("SHIFT F6"));  // the cells, the graph kept
    ASSERT_TRUE(calc->type(repeat("UP", 5) + "9 EXE"));
    ASSERT_TRUE(value_is(2, 1, 9));
    ASSERT_TRUE(calc->type("SHIFT F6"));  // the kept graph again
    png("kept_graph_again");
    EXPECT_LT(headless_count(*calc, 47, 24, 129, 45, kHeader), 1000) << "the graph screen";
    EXPECT_TRUE(picture() == first);
    ASSERT_TRUE(calc->type("EXIT"));
}

// The sheet's graphs are shown on the statistical-graph screen of the applications: its CALC
// works on the graph's cells, the sheet's calculation settings take the graph's ranges, and the
// regression drawn into slot 0 is kept in the sheet's own records (the STAT application's stay).
TEST_F(SheetApp, GraphScreenCalcTakesTheGraphsRanges) {
    ASSERT_TRUE(calc->type("1 EXE 2 EXE 3 EXE 4 EXE 5 EXE RIGHT " + repeat("UP", 5) +
                           "3 EXE 1 EXE 4 EXE 1 EXE 5 EXE"));
    StatCalcCond cond{};
    ASSERT_EQ(sheet_sc_cnd_default(), 0);
    ASSERT_EQ(sheet_sc_cnd_read(cond), 0);
    cond.var2_x = CellRange{4, 1, 4, 3};  // D1:D3, replaced by the graph's ranges
    ASSERT_EQ(sheet_sc_cnd_write(cond), 0);
    uint8_t stat_before[STATGRAPH_BYTES] = {};
    ASSERT_EQ(item_statgraph_cond_read(stat_before), ITEM_STAT_COND_OK);
    ASSERT_TRUE(calc->type("F6 F1 F1"));
    png("graph_screen_calc_menu");
    // CALC, X, ax+b: the result page of LinearReg over A1:A5 and B1:B5.
    ASSERT_TRUE(calc->type("F1 F2 F1"));
    png("graph_screen_linreg_page");
    ASSERT_EQ(sheet_sc_cnd_read(cond), 0);
    EXPECT_EQ(cond.calc_type, 9);
    EXPECT_EQ(range_text(cond.var2_x), "1,1:1,5");
    EXPECT_EQ(range_text(cond.var2_y), "2,1:2,5");
    EXPECT_TRUE(cell_range_unset(cond.var2_freq));
    // a = 0.4, b = 1.6 by least squares of (1,3) (2,1) (3,4) (4,1) (5,5).
    CalcValue a{};
    CalcValue b{};
    ASSERT_EQ(item_stat_result_get(17, a), 9);
    ASSERT_EQ(item_stat_result_get(18, b), 9);
    EXPECT_TRUE(gnum_eq(value_of(a), gnum_text("0.4")));
    EXPECT_TRUE(gnum_eq(value_of(b), gnum_text("1.6")));
    // DRAW: the regression in slot 0 of the sheet's records.
    ASSERT_TRUE(calc->type("F6"));
    png("graph_screen_linreg_drawn");
    StatGraphRecord graphs[SHEET_STAT_GRAPHS] = {};
    ASSERT_EQ(sheet_sg_cnd_read(nullptr, graphs), 0);
    EXPECT_EQ(graphs[0].draw, 1);
    EXPECT_EQ(graphs[0].graph_type, 9);
    uint8_t stat_after[STATGRAPH_BYTES] = {};
    ASSERT_EQ(item_statgraph_cond_read(stat_after), ITEM_STAT_COND_OK);
    EXPECT_EQ(std::memcmp(stat_before, stat_after, sizeof stat_before), 0);
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_GT(headless_count(*calc, 47, 24, 129, 45, kHeader), 1000) << "the cells again";
}

// FORMAT of a sheet's histogram keeps the new area colour in the sheet's own extension; the
// STAT application's graph settings stay as they were.
TEST_F(SheetApp, FormatOfASheetGraphIsKeptInTheSheetsSettings) {
    StatGraphRecord graphs[SHEET_STAT_GRAPHS] = {};
    StatGraphExt extensions[SHEET_STAT_GRAPHS] = {};
    ASSERT_EQ(sheet_sg_cnd_default(), 0);
    ASSERT_EQ(sheet_sg_cnd_read(extensions, graphs), 0);
    graphs[1].graph_type = 4;  // Hist of A1:A5
    ASSERT_EQ(sheet_sg_cnd_write_all(graphs, extensions), 0);
    uint8_t stat_before[STATGRAPH_EXT_BYTES] = {};
    uint8_t stat_records[STATGRAPH_BYTES] = {};
    ASSERT_EQ(item_statgraph_condex_read(stat_records, stat_before), ITEM_STAT_COND_OK);
    ASSERT_TRUE(calc->type("1 EXE 2 EXE 3 EXE 4 EXE 5 EXE"));
    // GRAPH1: the Histogram Setting popup first, EXE draws.
    ASSERT_TRUE(calc->type("F6 F1 F1 EXE"));
    png("hist_drawn");
    ASSERT_TRUE(calc->type("SHIFT 5"));  // FORMAT: the area popup of the histogram
    png("hist_format");
    ASSERT_TRUE(calc->type("1 3 EXIT"));  // Area Color, Red, OK
    png("hist_format_red");
    ASSERT_EQ(sheet_sg_cnd_read(extensions, graphs), 0);
    EXPECT_EQ(extensions[1].colours[12] >> 4, COLOR_RED) << "the sheet's Hist Area colour";
    uint8_t stat_after[STATGRAPH_EXT_BYTES] = {};
    ASSERT_EQ(item_statgraph_condex_read(stat_records, stat_after), ITEM_STAT_COND_OK);
    EXPECT_EQ(std::memcmp(stat_before, stat_after, sizeof stat_before), 0);
    // The Spreadsheet's data are offered White too (the list editor's are not).
    ASSERT_TRUE(calc->type("SHIFT 5 1 8 EXIT"));  // Area Color, White, OK
    ASSERT_EQ(sheet_sg_cnd_read(extensions, graphs), 0);
    EXPECT_EQ(extensions[1].colours[12] >> 4, COLOR_WHITE);
    ASSERT_TRUE(calc->type("EXIT"));
}

// The Spreadsheet's leave hook: installed while it runs, it deletes the statistical graphs'
// work lists when another application is chosen (the colour lists too, which the start of the
// next application does not delete itself).
// FORMAT of a sheet's linked scatter plot recolours the cells it was drawn from: the text
// colour of A1:A5 and B1:B5 becomes the colour chosen, the cells outside keep theirs; FORMAT
// while tracing recolours the traced point's cells.
TEST_F(SheetApp, FormatOfALinkedSheetGraphColoursItsCells) {
    StatGraphRecord graphs[SHEET_STAT_GRAPHS] = {};
    StatGraphExt extensions[SHEET_STAT_GRAPHS] = {};
    ASSERT_EQ(sheet_sg_cnd_default(), 0);
    ASSERT_EQ(sheet_sg_cnd_read(extensions, graphs), 0);
    extensions[1].colours[0] = 0x11;  // Color Link On, X&Y
    ASSERT_EQ(sheet_sg_cnd_write_all(graphs, extensions), 0);
    ASSERT_TRUE(calc->type("1 EXE 2 EXE 3 EXE 4 EXE 5 EXE 6 EXE RIGHT " + repeat("UP", 6) +
                           "3 EXE 1 EXE 4 EXE 1 EXE 5 EXE"));
    ASSERT_TRUE(calc->type("F6 F1 F1"));  // GRAPH1: the scatter plot of A1:A5, B1:B5
    ASSERT_TRUE(calc->type("SHIFT 5"));   // FORMAT: the colour list
    png("linked_format");
    ASSERT_TRUE(calc->type("3"));  // Red
    png("linked_format_red");
    for (int row = 1; row <= 5; ++row) {
        EXPECT_EQ(sheet_attr_get(1, row) & SHEET_ATTR_TEXT_MASK, COLOR_RED) << "A" << row;
        EXPECT_EQ(sheet_attr_get(2, row) & SHEET_ATTR_TEXT_MASK, COLOR_RED) << "B" << row;
    }
    EXPECT_EQ(sheet_attr_get(1, 6), SHEET_ATTR_DEFAULT) << "A6 lies outside the graph's range";
    ASSERT_TRUE(calc->type("EXIT"));
    png("linked_format_cells");
    // While tracing, FORMAT colours the traced point's cells alone: the second point's A2, B2.
    ASSERT_TRUE(calc->type("F1 SHIFT F1 RIGHT SHIFT 5"));  // GRAPH1 again (its menu is open)
    png("linked_trace_format");
    ASSERT_TRUE(calc->type("2"));  // Blue
    png("linked_trace_format_blue");
    for (int row = 1; row <= 5; ++row) {
        const int expected = row == 2 ? COLOR_BLUE : COLOR_RED;
        EXPECT_EQ(sheet_attr_get(1, row) & SHEET_ATTR_TEXT_MASK, expected) << "A" << row;
        EXPECT_EQ(sheet_attr_get(2, row) & SHEET_ATTR_TEXT_MASK, expected) << "B" << row;
    }
    // The traced point's popup offers White for the Spreadsheet's cells.
    ASSERT_TRUE(calc->type("SHIFT 5 8"));
    EXPECT_EQ(sheet_attr_get(1, 2) & SHEET_ATTR_TEXT_MASK, COLOR_WHITE);
    ASSERT_TRUE(calc->type("EXIT"));
}

// Cells with a conditional format keep their colour in the format of their first condition:
// FORMAT of a linked graph asks before it changes them. Yes colours that format (the cells
// without conditions take the colour in their own byte); No leaves the cells, and the graph's
// lists take back the colours they had.
TEST_F(SheetApp, FormatAsksBeforeColouringConditionallyFormattedCells) {
    StatGraphRecord graphs[SHEET_STAT_GRAPHS] = {};
    StatGraphExt extensions[SHEET_STAT_GRAPHS] = {};
    ASSERT_EQ(sheet_sg_cnd_default(), 0);
    ASSERT_EQ(sheet_sg_cnd_read(extensions, graphs), 0);
    extensions[1].colours[0] = 0x11;  // Color Link On, X&Y
    ASSERT_EQ(sheet_sg_cnd_write_all(graphs, extensions), 0);
    ASSERT_TRUE(calc->type("1 EXE 2 EXE 3 EXE 4 EXE 5 EXE RIGHT " + repeat("UP", 5) +
                           "3 EXE 1 EXE 4 EXE 1 EXE 5 EXE"));
    // A1:A5 get the condition "> 3" with red text on blue (CLIP, CONDIT as in the dialog test).
    ASSERT_TRUE(calc->type("LEFT " + repeat("UP", 5) + "SHIFT 8 " + repeat("DOWN", 4) + "F6 F5"));
    ASSERT_TRUE(calc->type("F3 F5 EXIT DOWN DOWN 3 EXE F4 F1 1 3 2 2 EXIT EXIT EXE"));
    ASSERT_EQ(first_condition(1, 2).format, 0x94);
    ASSERT_TRUE(calc->type("F1 F1"));      // GRAPH1: the scatter plot of A1:A5, B1:B5
    ASSERT_TRUE(calc->type("SHIFT 5 3"));  // FORMAT, Red: the question
    png("condfmt_question");
    EXPECT_GT(headless_count(*calc, 40, 40, 340, 160, 0xFFFF), 20000) << "the popup is up";
    ASSERT_TRUE(calc->type("F1"));  // Yes
    png("condfmt_yes");
    for (int row = 1; row <= 5; ++row) {
        EXPECT_EQ(first_condition(1, row).format, 0x90 | COLOR_RED) << "A" << row;
        EXPECT_EQ(sheet_attr_get(1, row), SHEET_ATTR_DEFAULT) << "A" << row;
        EXPECT_EQ(sheet_attr_get(2, row) & SHEET_ATTR_TEXT_MASK, COLOR_RED) << "B" << row;
    }
    // FORMAT, Blue, No (F6): cells and lists as they were.
    ASSERT_TRUE(calc->type("SHIFT 5 2 F6"));
    png("condfmt_no");
    for (int row = 1; row <= 5; ++row) {
        EXPECT_EQ(first_condition(1, row).format, 0x90 | COLOR_RED) << "A" << row;
        EXPECT_EQ(sheet_attr_get(2, row) & SHEET_ATTR_TEXT_MASK, COLOR_RED) << "B" << row;
        for (const int list : {35, 36}) {
            uint8_t colour = 0;
            ASSERT_EQ(
                sgraph_element_colour(sgraph_sheet_list(list), static_cast<uint32_t>(row), colour),
                0);
            EXPECT_EQ(colour, COLOR_RED) << "list " << list << " element " << row;
        }
    }
    // While tracing, the same question for the traced point's cells: No keeps its colours.
    ASSERT_TRUE(calc->type("SHIFT F1 RIGHT SHIFT 5 2"));  // TRACE, the second point, FORMAT, Blue
    png("condfmt_trace_question");
    ASSERT_TRUE(calc->type("F6"));
    png("condfmt_trace_no");
    EXPECT_EQ(first_condition(1, 2).format, 0x90 | COLOR_RED);
    EXPECT_EQ(sheet_attr_get(2, 2) & SHEET_ATTR_TEXT_MASK, COLOR_RED);
    for (const int list : {35, 36}) {
        uint8_t colour = 0;
        ASSERT_EQ(sgraph_element_colour(sgraph_sheet_list(list), 2, colour), 0);
        EXPECT_EQ(colour, COLOR_RED) << "list " << list;
    }
    ASSERT_TRUE(calc->type("EXIT"));
}

// Two linked scatter plots on the same columns: FORMAT of StatGraph1 (A1:A5, B1:B5) gives the
// rows StatGraph2 (A3:A6, B3:B6) shares with it the new colour in StatGraph2's lists and plotted
// points too; its own last row keeps its colour.
TEST_F(SheetApp, FormatBringsOtherLinkedGraphsOnTheSameColumnsInLine) {
    StatGraphRecord graphs[SHEET_STAT_GRAPHS] = {};
    StatGraphExt extensions[SHEET_STAT_GRAPHS] = {};
    ASSERT_EQ(sheet_sg_cnd_default(), 0);
    ASSERT_EQ(sheet_sg_cnd_read(extensions, graphs), 0);
    for (const int k : {1, 2}) {
        extensions[k].colours[0] = 0x11;  // Color Link On, X&Y
        graphs[k].draw = 1;
    }
    graphs[3].draw = 0;
    graphs[2].x_range = CellRange{1, 3, 1, 6};
    graphs[2].y_range = CellRange{2, 3, 2, 6};
    ASSERT_EQ(sheet_sg_cnd_write_all(graphs, extensions), 0);
    ASSERT_TRUE(calc->type("1 EXE 2 EXE 3 EXE 4 EXE 5 EXE 6 EXE RIGHT " + repeat("UP", 6) +
                           "3 EXE 1 EXE 4 EXE 1 EXE 5 EXE 2 EXE"));
    ASSERT_TRUE(calc->type("F6 F1 F4 F6"));  // GRAPH, SELECT, DRAW: both plots
    png("linked_two_plots");
    ASSERT_EQ(hidden_list_length(38), 4) << "x of StatGraph2";
    ASSERT_TRUE(calc->type("SHIFT 5 EXE"));  // FORMAT of StatGraph1: the colour list
    png("linked_two_plots_format");
    ASSERT_TRUE(calc->type("3"));  // Red
    png("linked_two_plots_red");
    // StatGraph2's x and y lists (38, 39) and its plotted points (STAT25, STAT26): elements 1-3
    // are rows 3-5.
    const int32_t lists[] = {sgraph_sheet_list(38), sgraph_sheet_list(39), sgraph_slot_list(2, 5),
                             sgraph_slot_list(2, 6)};
    for (const int32_t list : lists) {
        for (uint32_t element = 1; element <= 4; ++element) {
            uint8_t colour = 0;
            ASSERT_EQ(sgraph_element_colour(list, element, colour), 0) << list;
            EXPECT_EQ(colour == COLOR_RED, element <= 3)
                << "list " << list << " element " << element;
        }
    }
    ASSERT_TRUE(calc->type("EXIT"));
}

TEST_F(SheetApp, LeavingTheApplicationDeletesTheGraphsWorkLists) {
    EXPECT_TRUE(launcher_exit_handler_is(sheet_app_exit));
    ASSERT_TRUE(calc->type("1 EXE 2 EXE 3 EXE 4 EXE 5 EXE RIGHT " + repeat("UP", 5) +
                           "3 EXE 1 EXE 4 EXE 1 EXE 5 EXE"));
    // The graph kept behind the cells, with its hidden lists; a colour list of the graphs.
    ASSERT_TRUE(calc->type("F6 F1 F1 SHIFT F6"));
    ASSERT_EQ(hidden_list_length(35), 5);
    ASSERT_EQ(item_dclist_attr_create(5, 3), 0);
    int found = 0;
    ASSERT_EQ(item_dclist_attr_find(found, 5), 0);
    ASSERT_NE(found, 0);
    ASSERT_EQ(item_list_create(ITEM_LIST_CODE_CURRENT_FILE, 1, 2), 0);
    // MENU and Statistics (two to the left).
    ASSERT_TRUE(calc->type("MENU LEFT LEFT EXE"));
    png("left_for_statistics");
    EXPECT_NE(launcher_app_message(), kMsgSpreadsheet);
    for (const int n : {32, 35, 36, 44}) EXPECT_EQ(hidden_list_length(n), 0) << n;
    found = 0;
    (void)item_dclist_attr_find(found, 5);
    EXPECT_EQ(found, 0) << "DCLIST5";
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 1), 2) << "the user's list stays";
}

TEST_F(SheetApp, PieChartPercentagesGoIntoTheThirdColumn) {
    // StatGraph1 a Pie chart; A1:A3 the categories 1, 2, 3, B1:B3 the data 1, 1, 2.
    StatGraphRecord graphs[SHEET_STAT_GRAPHS] = {};
    StatGraphExt extensions[SHEET_STAT_GRAPHS] = {};
    ASSERT_EQ(sheet_sg_cnd_default(), 0);
    ASSERT_EQ(sheet_sg_cnd_read(extensions, graphs), 0);
    graphs[1].graph_type = 30;
    ASSERT_EQ(sheet_sg_cnd_write_all(graphs, extensions), 0);
    ASSERT_TRUE(calc->type("1 EXE 2 EXE 3 EXE RIGHT UP UP UP 1 EXE 1 EXE 2 EXE"));
    // The block A1:C3, GRAPH (next page, F1), GRAPH1 (F1): C1:C3 take the percentages.
    ASSERT_TRUE(calc->type("LEFT UP UP UP SHIFT 8 RIGHT RIGHT DOWN DOWN F6 F1 F1"));
    png("graph_pie");
    EXPECT_TRUE(value_is(3, 1, 25));
    EXPECT_TRUE(value_is(3, 2, 25));
    EXPECT_TRUE(value_is(3, 3, 50));
    ASSERT_EQ(sheet_sg_cnd_read(extensions, graphs), 0);
    EXPECT_EQ(range_text(extensions[1].category_range), "1,1:1,3");
    EXPECT_EQ(range_text(extensions[1].pie_data_range), "2,1:2,3");
    EXPECT_EQ(range_text(extensions[1].pie_percent_range), "3,1:3,3");
    ASSERT_TRUE(calc->type("EXIT"));
    png("graph_pie_back");
}

// A pie chart of sheet data names its sectors by the category cells (strings without their
// quote, numbers as shown) in a legend whose label field is 72 pixels wide, so the "%" signs
// stand at x 201 instead of 153.
TEST_F(SheetApp, PieLegendShowsTheCategoryCells) {
    StatGraphRecord graphs[SHEET_STAT_GRAPHS] = {};
    StatGraphExt extensions[SHEET_STAT_GRAPHS] = {};
    ASSERT_EQ(sheet_sg_cnd_default(), 0);
    ASSERT_EQ(sheet_sg_cnd_read(extensions, graphs), 0);
    graphs[1].graph_type = 30;
    ASSERT_EQ(sheet_sg_cnd_write_all(graphs, extensions), 0);
    // A1 "BA", A2 "AB", A3 7; B1:B3 1, 1, 2; the block A1:C3, GRAPH1.
    ASSERT_TRUE(
        calc->type("ALPHA EXP ALPHA LOG ALPHA XTT EXE ALPHA EXP ALPHA XTT ALPHA LOG EXE "
                   "7 EXE RIGHT UP UP UP 1 EXE 1 EXE 2 EXE"));
    ASSERT_EQ(string_text(1, 1), "\"BA");
    ASSERT_TRUE(calc->type("LEFT UP UP UP SHIFT 8 RIGHT RIGHT DOWN DOWN F6 F1 F1"));
    png("graph_pie_categories");
    const struct {
        int n;
        bool found;
        const char* text;
    } cases[] = {{1, true, "BA"}, {2, true, "AB"}, {3, true, "7"}, {4, false, ""}, {0, false, ""}};
    for (const auto& c : cases) {
        char text[49] = {'x'};
        EXPECT_EQ(sgraph_pie_category_text(1, c.n, text), c.found) << c.n;
        EXPECT_STREQ(text, c.text) << c.n;
    }
    const uint16_t magenta = disp_palette_color(COLOR_MAGENTA);
    EXPECT_GT(headless_count(*calc, 199, 24 + 3, 212, 24 + 16, magenta), 0) << "the first %";
    EXPECT_EQ(headless_count(*calc, 150, 24 + 3, 166, 24 + 16, magenta), 0);
    ASSERT_TRUE(calc->type("EXIT"));
}

// A bar chart of sheet data: the categories under the bars are the texts of the category cells.
TEST_F(SheetApp, BarLabelsShowTheCategoryCells) {
    StatGraphRecord graphs[SHEET_STAT_GRAPHS] = {};
    StatGraphExt extensions[SHEET_STAT_GRAPHS] = {};
    ASSERT_EQ(sheet_sg_cnd_default(), 0);
    ASSERT_EQ(sheet_sg_cnd_read(extensions, graphs), 0);
    graphs[1].graph_type = 31;
    ASSERT_EQ(sheet_sg_cnd_write_all(graphs, extensions), 0);
    // A1 "BA", A2 "AB", A3 7; B1:B3 3, 1, 2; the block A1:B3, GRAPH1.
    ASSERT_TRUE(
        calc->type("ALPHA EXP ALPHA LOG ALPHA XTT EXE ALPHA EXP ALPHA XTT ALPHA LOG EXE "
                   "7 EXE RIGHT UP UP UP 3 EXE 1 EXE 2 EXE"));
    ASSERT_TRUE(calc->type("LEFT UP UP UP SHIFT 8 RIGHT DOWN DOWN F6 F1 F1"));
    png("graph_bar_categories");
    EXPECT_EQ(sgraph_sheet_drawn_slot(31), 1);
    EXPECT_LT(headless_count(*calc, 47, 24, 129, 45, kHeader), 1000) << "the graph screen is up";
    char text[49] = {};
    EXPECT_TRUE(sgraph_pie_category_text(1, 2, text));
    EXPECT_STREQ(text, "AB");
    // The trace reads the category cell's text too: "BA" reaches past the width of a digit.
    ASSERT_TRUE(calc->type("SHIFT F1"));
    png("graph_bar_trace_category");
    const uint16_t black = disp_palette_color(COLOR_BLACK);
    EXPECT_GT(headless_count(*calc, 0, 24 + 174, 5, 24 + 188, black), 3);
    EXPECT_GT(headless_count(*calc, 8, 24 + 174, 16, 24 + 188, black), 3);
    ASSERT_TRUE(calc->type("EXIT"));
}

// A linked Bar chart in OnlyX takes the colours of its category cells: FORMAT colours those
// cells (and the bars drawn from them), the data cells keep theirs.
TEST_F(SheetApp, FormatOfALinkedOnlyXBarChartColoursItsCategories) {
    StatGraphRecord graphs[SHEET_STAT_GRAPHS] = {};
    StatGraphExt extensions[SHEET_STAT_GRAPHS] = {};
    ASSERT_EQ(sheet_sg_cnd_default(), 0);
    ASSERT_EQ(sheet_sg_cnd_read(extensions, graphs), 0);
    graphs[1].graph_type = 31;
    extensions[1].colours[0] = 0x21;  // Color Link On, OnlyX
    ASSERT_EQ(sheet_sg_cnd_write_all(graphs, extensions), 0);
    // A1:A3 1, 2, 3 (the categories), B1:B3 3, 1, 2; the block A1:B3, GRAPH1.
    ASSERT_TRUE(calc->type("1 EXE 2 EXE 3 EXE RIGHT UP UP UP 3 EXE 1 EXE 2 EXE"));
    ASSERT_TRUE(calc->type("LEFT UP UP UP SHIFT 8 RIGHT DOWN DOWN F6 F1 F1"));
    ASSERT_TRUE(calc->type("SHIFT 5"));  // FORMAT: one data set, its colour popup at once
    png("bar_onlyx_format");
    ASSERT_TRUE(calc->type("3"));  // Red
    png("bar_onlyx_format_red");
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(sheet_attr_get(1, row) & SHEET_ATTR_TEXT_MASK, COLOR_RED) << "A" << row;
        EXPECT_NE(sheet_attr_get(2, row) & SHEET_ATTR_TEXT_MASK, COLOR_RED) << "B" << row;
    }
    const uint16_t red = disp_palette_color(COLOR_RED);
    EXPECT_GT(headless_count(*calc, 0, 24, 383, 24 + 167, red), 200) << "the bars are red";
    ASSERT_TRUE(calc->type("EXIT"));
}

// A linked Pie chart in OnlyX takes the colours of its category cells, as the Bar chart does.
TEST_F(SheetApp, FormatOfALinkedOnlyXPieChartColoursItsCategories) {
    StatGraphRecord graphs[SHEET_STAT_GRAPHS] = {};
    StatGraphExt extensions[SHEET_STAT_GRAPHS] = {};
    ASSERT_EQ(sheet_sg_cnd_default(), 0);
    ASSERT_EQ(sheet_sg_cnd_read(extensions, graphs), 0);
    graphs[1].graph_type = 30;
    extensions[1].colours[0] = 0x21;  // Color Link On, OnlyX
    ASSERT_EQ(sheet_sg_cnd_write_all(graphs, extensions), 0);
    // A1:A3 1, 2, 3 (the categories), B1:B3 1, 1, 2; the block A1:C3, GRAPH1.
    ASSERT_TRUE(calc->type("1 EXE 2 EXE 3 EXE RIGHT UP UP UP 1 EXE 1 EXE 2 EXE"));
    ASSERT_TRUE(calc->type("LEFT UP UP UP SHIFT 8 RIGHT RIGHT DOWN DOWN F6 F1 F1"));
    ASSERT_TRUE(calc->type("SHIFT 5"));  // FORMAT: the area-border popup
    png("pie_onlyx_format");
    ASSERT_TRUE(calc->type("1 3 EXIT"));  // Area Color, Red, OK
    png("pie_onlyx_format_red");
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(sheet_attr_get(1, row) & SHEET_ATTR_TEXT_MASK, COLOR_RED) << "A" << row;
        EXPECT_NE(sheet_attr_get(2, row) & SHEET_ATTR_TEXT_MASK, COLOR_RED) << "B" << row;
    }
    const uint16_t red = disp_palette_color(COLOR_RED);
    EXPECT_GT(headless_count(*calc, 213, 24, 369, 24 + 180, red), 2000) << "the sectors are red";
    ASSERT_TRUE(calc->type("EXIT"));
}

// A histogram drawn from the sheet asks its classes in the "Histogram Setting" popup and keeps
// them at the head of the sheet's "@SG_CND"; the STAT application's "G_CND" keeps its own pair.
TEST_F(SheetApp, HistogramClassesStayWithTheSheet) {
    ASSERT_EQ(item_statgraph_cond_repair(gnum_int(77), gnum_int(3), 0), ITEM_STAT_COND_OK);
    StatGraphRecord graphs[SHEET_STAT_GRAPHS] = {};
    StatGraphExt extensions[SHEET_STAT_GRAPHS] = {};
    ASSERT_EQ(sheet_sg_cnd_default(), 0);
    ASSERT_EQ(sheet_sg_cnd_read(extensions, graphs), 0);
    graphs[1].graph_type = 4;  // Hist
    ASSERT_EQ(sheet_sg_cnd_write_all(graphs, extensions), 0);
    // A1:A3 = 5, 15, 25; the block A1:A3, GRAPH (next page, F1), GRAPH1 (F1): the popup.
    ASSERT_TRUE(calc->type("5 EXE 1 5 EXE 2 5 EXE UP UP UP SHIFT 8 DOWN DOWN F6 F1 F1"));
    // Start 0, width 10, EXE draws.
    ASSERT_TRUE(calc->type("0 EXE 1 0 EXE"));
    png("hist_popup");
    ASSERT_TRUE(calc->type("EXE"));
    png("hist_drawn");
    EXPECT_LT(headless_count(*calc, 47, 24, 129, 45, kHeader), 1000) << "the graph screen is up";
    BcdNumber start{};
    BcdNumber width{};
    ASSERT_EQ(sheet_sg_cnd_pair_read(start, width), 0);
    EXPECT_TRUE(gnum_eq(start, gnum_int(0)));
    EXPECT_TRUE(gnum_eq(width, gnum_int(10)));
    ASSERT_EQ(item_statgraph_cond_head_read(start, width), ITEM_STAT_COND_OK);
    EXPECT_TRUE(gnum_eq(start, gnum_int(77))) << "STAT's pair untouched";
    EXPECT_TRUE(gnum_eq(width, gnum_int(3)));
    ASSERT_TRUE(calc->type("EXIT"));
}

// FORMAT of a linked Pie chart of cells with a conditional format: the answer No to the question
// about those cells leaves the cells and the sectors' colours as they were, but the pie keeps
// the border chosen in the same popup (it lives in the graph's style, not in the cells).
TEST_F(SheetApp, PieBorderStaysWhenTheConditionalCellsAreKept) {
    StatGraphRecord graphs[SHEET_STAT_GRAPHS] = {};
    StatGraphExt extensions[SHEET_STAT_GRAPHS] = {};
    ASSERT_EQ(sheet_sg_cnd_default(), 0);
    ASSERT_EQ(sheet_sg_cnd_read(extensions, graphs), 0);
    graphs[1].graph_type = 30;
    extensions[1].colours[0] = 0x11;  // Color Link on, over the pie's data cells
    ASSERT_EQ(sheet_sg_cnd_write_all(graphs, extensions), 0);
    const uint8_t border_before = static_cast<uint8_t>(extensions[1].colours[5] >> 4);
    ASSERT_NE(border_before, COLOR_RED);
    // A1:A3 the categories 1, 2, 3; B1:B3 the data 1, 1, 2 with the condition "> 0" (text red).
    ASSERT_TRUE(calc->type("1 EXE 2 EXE 3 EXE RIGHT UP UP UP 1 EXE 1 EXE 2 EXE"));
    ASSERT_TRUE(calc->type("UP UP UP SHIFT 8 DOWN DOWN F6 F5"));
    ASSERT_TRUE(calc->type("F3 F5 EXIT DOWN DOWN 0 EXE F4 F1 1 3 EXIT EXIT"));
    png("pie_linked_condition");
    ASSERT_TRUE(calc->type("EXE"));
    ASSERT_NE(sheet_cond_cell_used(2, 1, sheet_current.name), 0);
    uint8_t cells_before[3] = {};
    for (int r = 1; r <= 3; ++r) cells_before[r - 1] = sheet_cell_colour(2, r);
    // The block A1:C3, GRAPH1 (the menu stays on the page with CONDIT and GRAPH); FORMAT: Area
    // Color green, Border Color red, OK; the question: No.
    ASSERT_TRUE(calc->type("LEFT UP UP SHIFT 8 RIGHT RIGHT DOWN DOWN F1 F1"));
    png("pie_linked_cells");
    ASSERT_TRUE(calc->type("SHIFT 5"));
    png("pie_linked_format");
    ASSERT_TRUE(calc->type("1 5 2 3 EXIT"));
    png("pie_linked_question");
    ASSERT_TRUE(calc->type("F6"));
    png("pie_linked_kept");
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(sheet_cell_colour(2, r), cells_before[r - 1]) << r;
    ASSERT_EQ(sheet_sg_cnd_read(extensions, graphs), 0);
    EXPECT_EQ(extensions[1].colours[5] >> 4, COLOR_RED) << "the border is kept";
    ASSERT_TRUE(calc->type("EXIT"));
}

}  // namespace
