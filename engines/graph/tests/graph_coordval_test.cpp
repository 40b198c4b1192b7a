// Stored points: the record's entries, the marker pattern, the label's place among six candidates
// and its text.
#include "engines/graph/screen/graph_coordval.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/display.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_coords.h"
#include "engines/graph/engine/graph_plane.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/graph/engine/graph_view.h"
#include "engines/graph/screen/graph_cursor_rules.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_work.h"
#include "testsupport/calc_state.h"

namespace {

class GraphCoordVal : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_calculator_state();
        graph_planes_reset();
    }
    void TearDown() override { reset_calculator_state(); }
    static CoordValEntry point(const char* x, const char* y) {
        CoordValEntry e{};
        e.x = gnum_text(x);
        e.y = gnum_text(y);
        e.marker = 1;
        return e;
    }
};

TEST_F(GraphCoordVal, EntriesAreAppendedRemovedAndTheRecordGoesWithTheLast) {
    EXPECT_EQ(graph_coordval_count(), 0);
    ASSERT_EQ(graph_coordval_append(point("1", "2")), 0);
    ASSERT_EQ(graph_coordval_append(point("3", "4")), 0);
    ASSERT_EQ(graph_coordval_append(point("5", "6")), 0);
    EXPECT_EQ(graph_coordval_count(), 3);
    CoordValEntry e{};
    ASSERT_TRUE(graph_coordval_get(2, e));
    EXPECT_TRUE(gnum_eq(e.x, gnum_text("3")));
    EXPECT_EQ(e.area, 1u);
    graph_coordval_remove(1);
    ASSERT_TRUE(graph_coordval_get(1, e));
    EXPECT_TRUE(gnum_eq(e.x, gnum_text("3")));
    graph_coordval_drop_last();
    EXPECT_EQ(graph_coordval_count(), 1);
    graph_coordval_remove(1);
    EXPECT_EQ(graph_coordval_count(), 0);
    EXPECT_FALSE(graph_coordval_get(1, e));
}

TEST_F(GraphCoordVal, MarkersAreADiscOrARingClippedToTheArea) {
    graph_point_marker_draw(graph_planes, 100, 100, 1);
    graph_point_marker_draw(graph_planes, 200, 100, 0);
    graph_point_marker_draw(graph_planes, 4, 4, 1);
    EXPECT_EQ(graph_plane_get_pixel(100, 100, graph_planes), 4);
    EXPECT_EQ(graph_plane_get_pixel(96, 96, graph_planes), GRAPH_TRANSPARENT);  // corner
    EXPECT_EQ(graph_plane_get_pixel(96, 98, graph_planes), 4);
    EXPECT_EQ(graph_plane_get_pixel(100, 200, graph_planes), 7);  // the ring's inside
    EXPECT_EQ(graph_plane_get_pixel(100, 196, graph_planes), 4);
    // Clipped at column and row 3.
    EXPECT_EQ(graph_plane_get_pixel(3, 3, graph_planes), 4);
    EXPECT_EQ(graph_plane_get_pixel(2, 4, graph_planes), GRAPH_TRANSPARENT);
    EXPECT_EQ(graph_plane_get_pixel(4, 2, graph_planes), GRAPH_TRANSPARENT);
}

TEST_F(GraphCoordVal, LabelGoesWhereTheFewestPixelsAre) {
    // Empty planes: candidate 0 (right, a little above).
    EXPECT_EQ(graph_point_label_choose(graph_planes, 100, 100, 30, 0), 0);
    // A point at column 5: the left candidates leave the area; a filled box over candidate 0
    // (rows 95..104) covers 4 rows of candidate 1's box and 3 of candidate 2's: 2 wins.
    for (int32_t r = 95; r < 105; ++r) {
        for (int32_t c = 13; c < 43; ++c) {
            graph_plane_set_pixel(r, c, graph_planes, GRAPH_PIXEL_FIRST, GRAPH_SCREEN_NO_DISPLAY,
                                  1);
        }
    }
    EXPECT_EQ(graph_point_label_choose(graph_planes, 5, 100, 30, 0), 2);
    // Near the right edge the right-hand candidates leave the area.
    EXPECT_EQ(graph_point_label_choose(graph_planes, 370, 100, 30, 0), 3);
    int32_t x = 0;
    int32_t y = 0;
    graph_point_label_corner(5, 200, 100, 30, x, y);
    EXPECT_EQ(x, 162);
    EXPECT_EQ(y, 102);
}

TEST_F(GraphCoordVal, LabelTextAndNoLabelForErrors) {
    char text[40] = {};
    ASSERT_TRUE(graph_point_label_text(gnum_text("0.5"), gnum_text("2"), text));
    EXPECT_STREQ(text, "(0.5,2)");
    EXPECT_FALSE(graph_point_label_text(gnum_error(3), gnum_text("2"), text));
}

// A context over the planes with graph types for entries 0 and 1.
struct PointContext {
    GraphFuncTable table{};
    GraphContext ctx{};
    PointContext(uint32_t type_a, uint32_t type_b) {
        ctx.plane = graph_planes;
        ctx.funcs = &table;
        table.entries[0].flags = type_a;
        table.entries[0].style = GRAPH_STYLE_NORMAL;
        table.entries[1].flags = type_b;
        table.entries[1].style = type_b == 0 ? GRAPH_STYLE_END : GRAPH_STYLE_NORMAL;
    }
};

void white_content() {
    disp_fill_content_clipped(0, 0, 383, 191, COLOR_WHITE);
}

// Black pixels in content rows first..last, columns left..right.
int black_in(int32_t first, int32_t last, int32_t left, int32_t right) {
    int n = 0;
    for (int32_t r = first; r <= last; ++r) {
        for (int32_t c = left; c <= right; ++c) n += disp_get_pixel(r, c) == RGB565_BLACK ? 1 : 0;
    }
    return n;
}

TEST_F(GraphCoordVal, WriteRefusesAMarkerOffTheScreen) {
    PointContext p(GRAPH_F_OF_X, 0);
    const CoordValEntry source = point("1", "2");
    EXPECT_EQ(graph_coordval_write(MarkerPos{100, 100, 1, nullptr}, source, p.ctx, 0, -1, 30210),
              28);
    EXPECT_EQ(graph_coordval_count(), 0);
}

// The point keeps its four values and kind; the first one is not marked on the display (the
// redraw marks it), a later one is, with the pixels it covers saved; the label goes beside.
TEST_F(GraphCoordVal, WriteStoresThePointAndMarksItOnceOthersAreStored) {
    PointContext p(GRAPH_F_OF_X, 0);
    white_content();
    CoordValEntry source = point("1", "2");
    source.third = gnum_text("3");
    source.fourth = gnum_text("4");
    source.kind = 9;
    ASSERT_EQ(graph_coordval_write(MarkerPos{100, 100, 0, nullptr}, source, p.ctx, 0, -1, 30210),
              0);
    CoordValEntry e{};
    ASSERT_TRUE(graph_coordval_get(1, e));
    EXPECT_TRUE(gnum_eq(e.third, gnum_text("3")));
    EXPECT_TRUE(gnum_eq(e.fourth, gnum_text("4")));
    EXPECT_EQ(e.kind, 9);
    EXPECT_EQ(e.area, 1u);
    EXPECT_EQ(e.marker, 1);
    EXPECT_EQ(e.label_position, 0);
    EXPECT_EQ(disp_get_pixel(100, 100), RGB565_WHITE);
    EXPECT_TRUE(graph_marker_shown.shown);
    EXPECT_EQ(graph_marker_shown.column, 100);
    // Candidate 0: right of the marker, from row 95.
    EXPECT_GT(black_in(95, 105, 108, 160), 0);

    disp_set_pixel(60, COLOR_GREEN, 150);
    uint16_t saved[81] = {};
    ASSERT_EQ(graph_coordval_write(MarkerPos{150, 60, 0, saved}, source, p.ctx, 0, -1, 30210), 0);
    EXPECT_EQ(graph_coordval_count(), 2);
    EXPECT_EQ(disp_get_pixel(60, 150), disp_palette_color(COLOR_RED));
    EXPECT_EQ(saved[40], disp_palette_color(COLOR_GREEN));
    EXPECT_EQ(saved[0], RGB565_WHITE);
    // Saved pixels outside the content area are 0.
    ASSERT_EQ(graph_coordval_write(MarkerPos{1, 1, 0, saved}, source, p.ctx, 0, -1, 30210), 0);
    EXPECT_EQ(saved[0], 0);
}

TEST_F(GraphCoordVal, MarkerIsARingForStrictInequalities) {
    constexpr uint32_t Y = GRAPH_F_OF_X;
    constexpr uint32_t GT = GRAPH_F_OF_X | GRAPH_F_INEQUALITY | GRAPH_F_GREATER;
    constexpr uint32_t LT = GRAPH_F_OF_X | GRAPH_F_INEQUALITY;
    constexpr uint32_t GE = GT | GRAPH_F_OR_EQUAL;
    constexpr int32_t TRACE = 30210;
    constexpr int32_t INTSECT = 30244;
    const struct {
        uint32_t a, b;
        int32_t command;
        uint8_t fill;  // inequality fill setting: 0 intersection, 1 union
        uint8_t marker;
    } cases[] = {
        {Y, 0, TRACE, 0, 1},    {GT, 0, TRACE, 0, 0},    {LT, 0, TRACE, 0, 0},
        {GE, 0, TRACE, 0, 1},   {GT, Y, TRACE, 1, 0},    {GT, Y, INTSECT, 1, 1},
        {GT, Y, INTSECT, 0, 0}, {GT, LT, INTSECT, 1, 0}, {Y, GT, INTSECT, 0, 0},
        {Y, GT, INTSECT, 1, 1}, {GE, Y, INTSECT, 0, 1},  {GT, 0, INTSECT, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.a << " " << c.b << " " << c.command << " " << int{c.fill});
        reset_calculator_state();
        system_state.ineq_fill = c.fill;
        PointContext p(c.a, c.b);
        ASSERT_EQ(graph_coordval_write(MarkerPos{100, 100, 0, nullptr}, point("1", "1"), p.ctx, 0,
                                       1, c.command),
                  0);
        CoordValEntry e{};
        ASSERT_TRUE(graph_coordval_get(1, e));
        EXPECT_EQ(e.marker, c.marker);
    }
}

// The label of one point: beside the cursor in mode 1, at the best candidate otherwise; never
// beside the table, and on a split screen only when it ends 12 pixels before the middle.
TEST_F(GraphCoordVal, LabelDrawPlacesOrLeavesOutTheLabel) {
    const struct {
        uint8_t kind;
        uint32_t flags;
        int32_t column;
        int mode;
        bool drawn;
        int32_t top;  // first row of the text box
    } cases[] = {
        {0, 0, 100, 0, true, 95},
        {0, 0, 100, 1, true, 102},
        {GRAPH_KIND_GRAPH_TABLE, GRAPH_SCREEN_SPLIT, 100, 0, false, 0},
        {GRAPH_KIND_TABLE_GRAPH, GRAPH_SCREEN_SPLIT, 150, 0, false, 0},
        {GRAPH_KIND_TABLE_GRAPH, GRAPH_SCREEN_SPLIT, 40, 0, true, 95},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.kind} << " " << c.column << " " << c.mode);
        reset_calculator_state();
        graph_planes_reset();
        white_content();
        PointContext p(GRAPH_F_OF_X, 0);
        p.ctx.mode = static_cast<uint8_t>(c.kind << GRAPH_MODE_KIND_SHIFT);
        p.ctx.screen_flags = c.flags;
        CoordValEntry entry = point("1.25", "-3");
        entry.label_position = 5;
        graph_point_label_draw(MarkerPos{c.column, 100, 0, nullptr}, entry, p.ctx, entry, c.mode);
        const int all = black_in(0, 191, 0, 383);
        if (!c.drawn) {
            EXPECT_EQ(all, 0);
            EXPECT_EQ(entry.label_position, 5);
            continue;
        }
        EXPECT_GT(all, 0);
        EXPECT_EQ(black_in(0, c.top - 1, 0, 383), 0);
        EXPECT_EQ(black_in(c.top, c.top + 11, c.column + 8, 383), all);
        EXPECT_EQ(entry.label_position, c.mode == 1 ? 5 : 0);
    }
}

// A background picture in the background plane counts as drawn pixels.
TEST_F(GraphCoordVal, LabelAvoidsTheBackgroundPlane) {
    std::memset(graph_background_plane, 0xFF, GRAPH_PLANE_BYTES);
    for (int32_t r = 95; r < 105; ++r) {
        for (int32_t c = 108; c < 138; ++c) {
            uint8_t& b = graph_background_plane[r * GRAPH_PLANE_ROW_BYTES + c / 2];
            b = (c & 1) == 0 ? static_cast<uint8_t>((b & 0x0F) | 0x20)
                             : static_cast<uint8_t>((b & 0xF0) | 0x02);
        }
    }
    EXPECT_EQ(graph_point_label_choose(graph_planes, 100, 100, 30, 0), 0);
    graph_background.flags |= GRAPH_BG_PRESENT;
    EXPECT_NE(graph_point_label_choose(graph_planes, 100, 100, 30, 0), 0);
    graph_background.flags = 0;
    std::memset(graph_background_plane, 0xFF, GRAPH_PLANE_BYTES);
}

// The codes of the plane under a marker are saved (255 outside the plane) and put back onto the
// display through the palette, only inside the graph area.
TEST_F(GraphCoordVal, CodesUnderTheMarkerAreSavedAndRestored) {
    for (int32_t r = 0; r < 12; ++r) {
        for (int32_t c = 0; c < 12; ++c) {
            uint8_t& b = graph_planes[r * GRAPH_PLANE_ROW_BYTES + c / 2];
            const uint8_t v = static_cast<uint8_t>((r + c) % 7);
            b = (c & 1) == 0 ? static_cast<uint8_t>((b & 0x0F) | v << 4)
                             : static_cast<uint8_t>((b & 0xF0) | v);
        }
    }
    uint8_t saved[81] = {};
    graph_cursor_save_under(6, 5, saved, graph_planes);
    EXPECT_EQ(saved[0], (2 + 1) % 7);  // row 2, column 1
    EXPECT_EQ(saved[80], (10 + 9) % 7);
    uint8_t edge[81] = {};
    graph_cursor_save_under(1, 2, edge, graph_planes);
    EXPECT_EQ(edge[0], 255);        // row -3, column -2
    EXPECT_EQ(edge[3 * 9 + 2], 0);  // row 0, column 0
    disp_fill_content_clipped(0, 0, 20, 20, COLOR_BLACK);
    graph_marker_shown.shown = true;
    graph_cursor_restore_under(saved, 5, 6);
    EXPECT_FALSE(graph_marker_shown.shown);
    EXPECT_EQ(disp_get_pixel(6, 5), disp_palette_color((6 + 5) % 7));
    EXPECT_EQ(disp_get_pixel(3, 3), disp_palette_color((3 + 3) % 7));
    // Row 2 and column 1 lie outside the graph area: left as they were.
    EXPECT_EQ(disp_get_pixel(2, 4), RGB565_BLACK);
    EXPECT_EQ(disp_get_pixel(4, 1), RGB565_BLACK);
}

TEST_F(GraphCoordVal, RecordBytesInMainMemory) {
    EXPECT_EQ(graph_coordval_ptr(), nullptr);
    ASSERT_EQ(graph_coordval_append(point("1", "2")), 0);
    ASSERT_EQ(graph_coordval_append(point("3", "4")), 0);
    const uint8_t* bytes = graph_coordval_ptr();
    ASSERT_NE(bytes, nullptr);
    CoordValEntry second = point("3", "4");
    second.area = 1;
    EXPECT_EQ(std::memcmp(bytes + sizeof(CoordValEntry), &second, sizeof second), 0);
}

// A stored point redrawn keeps the dotted guide lines to the axes while they are on; beside the
// table it has its marker alone.
TEST_F(GraphCoordVal, MarkersCarryTheGuideLinesWhileTheyAreOn) {
    const struct {
        uint8_t guides;
        int kind;
        bool lines;
    } cases[] = {{1, GRAPH_KIND_SINGLE, true},
                 {0, GRAPH_KIND_SINGLE, false},
                 {1, GRAPH_KIND_GRAPH_TABLE, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.guides} << " " << c.kind);
        reset_calculator_state();
        graph_planes_reset();
        PointContext p(GRAPH_F_OF_X, 0);
        graph_settings_load(p.ctx);
        ASSERT_EQ(graph_view_setup(p.ctx, 1), 0);
        p.ctx.mode = static_cast<uint8_t>((p.ctx.mode & ~GRAPH_MODE_KIND_MASK) |
                                          c.kind << GRAPH_MODE_KIND_SHIFT);
        graph_guide_switch = c.guides;
        ASSERT_EQ(graph_coordval_append(point("-2", "1")), 0);
        EXPECT_EQ(graph_coordval_markers_draw(p.ctx, graph_planes), 1);
        int32_t column = 0;
        int32_t row = 0;
        int32_t axis = 0;
        ASSERT_EQ(graph_x_to_column(gnum_text("-2"), p.ctx.view, column, 0), 0);
        ASSERT_EQ(graph_y_to_row(p.ctx.view, row, gnum_text("1")), 0);
        ASSERT_EQ(graph_x_to_column(gnum_text("0"), p.ctx.view, axis, 0), 0);
        EXPECT_EQ(graph_plane_get_pixel(row, column, graph_planes), COLOR_RED);
        int dots = 0;
        for (int32_t x = column + 5; x < axis; ++x) {
            dots += graph_plane_get_pixel(row, x, graph_planes) == COLOR_BLACK ? 1 : 0;
        }
        EXPECT_EQ(dots > 0, c.lines) << dots;
    }
    graph_guide_switch = 1;
}

}  // namespace
