// Plane pixels, styled points, lines and marks, the point store, and the plane and screen
// utilities.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/display.h"
#include "engines/graph/engine/graph_plane.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/graph/engine/graph_points.h"
#include "engines/graph/engine/graph_utils.h"
#include "engines/graph/screen/graph_texts.h"
#include "engines/graph/tests/graph_test_support.h"
#include "sysui/messages.h"
#include "sysui/text.h"
#include "testsupport/calc_state.h"

namespace {

// Drives the plane drawing code through real calls and reads the result back pixel by pixel from
// the planes, the display and its changed-area rectangle. Tests draw through the pointer to the
// first plane; the second plane follows it in the same array, so the drawing calls reach both from
// that one pointer. Planes, background flags, style counter and point cursor are globals shared by
// the tests, so a test that depends on one of them sets it before drawing.
class GraphPlane : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_calculator_state();
        graph_planes_clear();
    }
    void TearDown() override {
        // Saved before the reset, so the kept picture is what the test body left behind.
        save_planes_for_review();
        reset_calculator_state();
    }
    uint8_t* plane = graph_planes;
    uint8_t* second = graph_planes + GRAPH_PLANE_BYTES;

    // Columns of a row that hold the colour in the plane.
    std::vector<int32_t> columns_set(const uint8_t* p, int32_t row, uint8_t colour) {
        std::vector<int32_t> out;
        // Scanned in ascending order, so results can be compared directly with literal column
        // lists.
        for (int32_t c = 0; c < GRAPH_PLANE_WIDTH; ++c) {
            if (graph_plane_get_pixel(row, c, p) == colour) out.push_back(c);
        }
        return out;
    }
};

// Texts drawn into the display and both planes at once.
TEST_F(GraphPlane, TextsGoIntoTheDisplayAndBothPlanes) {
    disp_fill_content(COLOR_WHITE);
    // Counts red pixels in rows 20 to 39 only, with both end columns included; text drawn at other
    // rows is not seen.
    const auto ink_columns = [](const uint8_t* p, int32_t first, int32_t last) {
        int n = 0;
        for (int32_t r = 20; r < 40; ++r) {
            for (int32_t c = first; c <= last; ++c) {
                if (graph_plane_get_pixel(r, c, p) == COLOR_RED) ++n;
            }
        }
        return n;
    };
    const auto* ab = reinterpret_cast<const uint8_t*>("AB\rC");
    const auto* abc = reinterpret_cast<const uint8_t*>("ABC");
    const int32_t end = graph_text_draw_wrapped(ab, nullptr, 10, 20, plane, 0, COLOR_RED, 1);
    // The carriage return is left out: "ABC" is as wide.
    EXPECT_EQ(end, 10 + text_width(abc, 0x200));
    // Requires real ink first; otherwise the equality checks that follow would also pass with
    // nothing drawn anywhere.
    EXPECT_GT(ink_columns(plane, 10, end), 10);
    EXPECT_EQ(ink_columns(plane, 10, end), ink_columns(second, 10, end));
    int red_on_display = 0;
    for (int32_t r = 20; r < 40; ++r) {
        for (int32_t c = 10; c <= end; ++c) {
            red_on_display += disp_get_pixel(r, c) == disp_palette_color(COLOR_RED) ? 1 : 0;
        }
    }
    EXPECT_EQ(red_on_display, ink_columns(plane, 10, end));
    // Below row 184 nothing is drawn.
    graph_planes_clear();
    // The returned end column is the start column, 10, because no character advanced it.
    EXPECT_EQ(graph_text_draw_wrapped(abc, nullptr, 10, 185, plane, 0, COLOR_RED, 1), 10);
    EXPECT_EQ(ink_columns(plane, 0, 383), 0);
    // The left half of a split screen stops before column 189; the right half starts 192 on.
    const auto* wide = reinterpret_cast<const uint8_t*>("WWWWWWWWWWWWWWWWWWWW");
    const int32_t left_end =
        graph_text_draw_wrapped(wide, nullptr, 150, 20, plane, GRAPH_SCREEN_SPLIT, COLOR_RED, 1);
    EXPECT_LE(left_end, 189);
    // Together with the upper bound this pins the stopping rule: drawing ends only when another W
    // no longer fits, so less than one W's width stays unused before column 189.
    EXPECT_GT(left_end, 189 - text_width(reinterpret_cast<const uint8_t*>("W"), 0x200));
    EXPECT_EQ(ink_columns(plane, 190, 383), 0);
    graph_planes_clear();
    // Column 10 counts from the start of the right half: 192 + 10 = 202, and nothing may appear to
    // the left of that.
    EXPECT_EQ(graph_text_draw_wrapped(abc, nullptr, 10, 20, plane,
                                      GRAPH_SCREEN_SPLIT | GRAPH_SCREEN_RIGHT_HALF, COLOR_RED, 1),
              202 + text_width(abc, 0x200));
    EXPECT_EQ(ink_columns(plane, 0, 201), 0);
    // A number in the general form; a message in black.
    const BcdNumber half = gnum_text("0.5");
    // The text pointer is null here and the number is given instead; its end column must match the
    // width of the text "0.5".
    const int32_t number_end =
        graph_text_draw_wrapped(nullptr, &half, 10, 60, plane, 0, COLOR_RED, 1);
    EXPECT_EQ(number_end, 10 + text_width(reinterpret_cast<const uint8_t*>("0.5"), 0x200));
    // The message text depends on the language, so it is fixed before the width is compared. The
    // leading space of the message counts towards the width.
    msg_select_language(MSG_LANG_ENGLISH);
    EXPECT_EQ(graph_text_draw_layers(1766, 10, 100, plane),
              10 + text_width(reinterpret_cast<const uint8_t*>(" OK to refresh"), 0x200));
}

TEST_F(GraphPlane, PixelsOnlyInsideTheArea) {
    struct Case {
        int32_t row;
        int32_t column;
        uint32_t flags;
        int32_t lands;  // plane column, -1 refused
    };
    // The cases sit on both sides of each limit: columns up to 381 and rows from 3 to 189 are
    // accepted without flags. In the right half the column is shifted before it is stored, 100 +
    // 192 = 292.
    const Case cases[] = {
        {3, 3, 0, 3},
        {2, 10, 0, -1},
        {190, 10, 0, -1},
        {50, 381, 0, 381},
        {50, 382, 0, -1},
        {50, 190, GRAPH_SCREEN_SPLIT, -1},
        {50, 100, GRAPH_SCREEN_SPLIT | GRAPH_SCREEN_RIGHT_HALF, 292},
        {50, 45, GRAPH_SCREEN_BAND, -1},
        {50, 44, GRAPH_SCREEN_BAND, 44},
        {50, 338, GRAPH_SCREEN_BAND | GRAPH_SCREEN_BAND_RIGHT, -1},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so a pixel from an earlier case in the same row cannot be taken
        // for this one.
        graph_planes_clear();
        graph_plane_set_pixel(c.row, c.column, plane, GRAPH_PIXEL_FIRST, c.flags, COLOR_RED);
        const std::vector<int32_t> set = columns_set(plane, c.row, COLOR_RED);
        if (c.lands < 0) {
            EXPECT_TRUE(set.empty()) << c.row << "," << c.column;
        } else {
            // An assertion that stops the test, because the next check reads element 0 and must
            // not do so on an empty list.
            ASSERT_EQ(set.size(), 1u) << c.row << "," << c.column;
            EXPECT_EQ(set[0], c.lands);
        }
    }
    // Reading one past the last column (383) or row (191) answers 0xFF, which no stored pixel can
    // equal because a pixel is only four bits.
    EXPECT_EQ(graph_plane_get_pixel(0, 384, plane), 0xFF);
    EXPECT_EQ(graph_plane_get_pixel(192, 0, plane), 0xFF);
}

TEST_F(GraphPlane, PixelsReachTheDisplayUnlessAsked) {
    disp_fill_content(COLOR_YELLOW);
    graph_plane_set_pixel(40, 40, plane, GRAPH_PIXEL_FIRST, 0, COLOR_BLUE);
    EXPECT_EQ(disp_get_pixel(40, 40), disp_palette_color(COLOR_BLUE));
    graph_plane_set_pixel(41, 41, plane, GRAPH_PIXEL_FIRST, GRAPH_SCREEN_NO_DISPLAY, COLOR_BLUE);
    EXPECT_EQ(disp_get_pixel(41, 41), disp_palette_color(COLOR_YELLOW));
    // Erasing over a background pixel shows the background at once.
    graph_background.flags = GRAPH_BG_PRESENT;
    // Two pixels share a byte, the even column in the high half. Column 40 is byte 20 of its row,
    // so 0x2F sets column 40 to 2 and leaves column 41 transparent.
    graph_background_plane[40 * GRAPH_PLANE_ROW_BYTES + 20] = 0x2F;  // column 40 green
    // Erases the blue pixel set at the top of this test. The return value is the colour code that
    // shows afterwards, here the one from the background.
    const uint8_t shown =
        graph_plane_set_pixel(40, 40, plane, GRAPH_PIXEL_ERASE | GRAPH_PIXEL_FIRST, 0, 0);
    EXPECT_EQ(shown, COLOR_GREEN);
    EXPECT_EQ(disp_get_pixel(40, 40), disp_palette_color(COLOR_GREEN));
    // Into the second plane.
    graph_plane_set_pixel(60, 60, plane, GRAPH_PIXEL_SECOND, 0, COLOR_RED);
    EXPECT_EQ(graph_plane_get_pixel(60, 60, second), COLOR_RED);
    EXPECT_EQ(graph_plane_get_pixel(60, 60, plane), GRAPH_TRANSPARENT);
}

// What a pixel of the composed display shows, read from the plane bytes themselves: the first
// plane, else the background picture (when there is one), else the second plane, else white.
uint16_t composed(int32_t row, int32_t column, bool background) {
    // Decodes the bytes independently of graph_plane_get_pixel, so an error there cannot hide one
    // in the composing. Column 101, for example, is the low half of byte 50.
    const auto nibble = [&](const uint8_t* p) {
        const uint8_t b = p[row * GRAPH_PLANE_ROW_BYTES + column / 2];
        return (column % 2 == 0 ? b >> 4 : b) & 0x0F;
    };
    int code = nibble(graph_planes);
    if (code == GRAPH_TRANSPARENT && background) code = nibble(graph_background_plane);
    if (code == GRAPH_TRANSPARENT) code = nibble(graph_planes + GRAPH_PLANE_BYTES);
    return code == GRAPH_TRANSPARENT ? RGB565_WHITE : disp_palette[code];
}

// Composed rows show exactly what the planes hold, and the changed area is those rows across the
// whole width; a styled point changes exactly the pixels it shows.
TEST_F(GraphPlane, ComposedRowsAndPointsReportWhatChanged) {
    // The background plane is filled in both passes. With the flag off its contents must have no
    // effect on the composed rows.
    for (const bool background : {false, true}) {
        // The seed restarts in each pass, so both use the same plane bytes and a failure can be
        // repeated.
        uint32_t seed = 12345;
        const auto next = [&] {
            seed = seed * 1103515245u + 12345u;
            return static_cast<uint8_t>(seed >> 16);
        };
        // Mostly transparent planes, so that every layer shows somewhere.
        for (size_t i = 0; i < GRAPH_PLANE_BYTES; ++i) {
            // One draw decides whether the byte is transparent and a second one supplies its
            // colours. A byte covers two pixels: 160 of 256 draws make a pair transparent in the
            // first plane, 80 of 256 in the second.
            plane[i] = next() < 160 ? 0xFF : next();
            second[i] = next() < 80 ? 0xFF : next();
            graph_background_plane[i] = next();
        }
        graph_background.flags = background ? GRAPH_BG_PRESENT : 0;
        disp_fill_content(COLOR_YELLOW);
        // Cleared after the fill, so the rectangle read below reports only the composing.
        disp_dirty_clear();
        graph_compose_rows(plane, 5, 25);
        const DispDirtyRect rect = disp_dirty_rect();
        EXPECT_EQ(rect.x, 0);
        EXPECT_EQ(rect.y, 5 + DISP_STATUS_ROWS);
        EXPECT_EQ(rect.width, GRAPH_PLANE_WIDTH);
        // Both end rows are included: 25 - 5 + 1 = 21.
        EXPECT_EQ(rect.height, 21);
        int wrong = 0;
        // One row beyond each end is checked too; rows 4 and 26 must still hold the yellow fill.
        for (int32_t row = 4; row <= 26; ++row) {
            for (int32_t column = 0; column < GRAPH_PLANE_WIDTH; ++column) {
                const uint16_t want = row >= 5 && row <= 25 ? composed(row, column, background)
                                                            : disp_palette_color(COLOR_YELLOW);
                // disp_vram_get takes the column first and counts rows from the top of the screen,
                // so the status rows are added. Mismatches are counted, giving one failure instead
                // of thousands.
                if (disp_vram_get(column, row + DISP_STATUS_ROWS) != want) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << "background " << background;
    }
    graph_background.flags = 0;
    graph_planes_clear();
    // A normal point is a 3 x 3 block; at the area's corner only its inner part is drawn.
    struct PointCase {
        int32_t column, row;
        DispDirtyRect changed;  // screen rows
    };
    // The block reaches one pixel from its centre. Around (3, 3) columns and rows 2 to 4 are cut
    // to 3 and 4. In the last case the centre, column 382, is outside the area, yet the block's
    // left column, 381, is still drawn in rows 188 and 189.
    const PointCase points[] = {
        {100, 50, {99, 49 + DISP_STATUS_ROWS, 3, 3}},
        {GRAPH_FIRST_COLUMN, GRAPH_FIRST_ROW, {3, 3 + DISP_STATUS_ROWS, 2, 2}},
        {GRAPH_LAST_COLUMN + 1, GRAPH_LAST_ROW, {381, 188 + DISP_STATUS_ROWS, 1, 2}},
    };
    for (const PointCase& c : points) {
        // Without this the rectangle would still include the points drawn before.
        disp_dirty_clear();
        graph_plot_point_styled(c.column, c.row, GRAPH_STYLE_NORMAL, 0, COLOR_BLUE, plane);
        const DispDirtyRect rect = disp_dirty_rect();
        EXPECT_EQ(rect.x, c.changed.x) << c.column;
        EXPECT_EQ(rect.y, c.changed.y) << c.column;
        EXPECT_EQ(rect.width, c.changed.width) << c.column;
        EXPECT_EQ(rect.height, c.changed.height) << c.column;
        EXPECT_EQ(disp_vram_get(c.changed.x, c.changed.y), disp_palette_color(COLOR_BLUE));
    }
    // Drawn with the display left alone: nothing changed.
    disp_dirty_clear();
    graph_plot_point_styled(200, 100, GRAPH_STYLE_NORMAL, GRAPH_SCREEN_NO_DISPLAY, COLOR_RED,
                            plane);
    EXPECT_EQ(disp_dirty_rect().width, 0);
    // The plane is written even though the display is not. The plotting call takes column then
    // row, while reading a pixel takes row then column.
    EXPECT_EQ(graph_plane_get_pixel(100, 200, plane), COLOR_RED);
}

// A line whose points leave out what the point before drew gives exactly the planes, display
// pixels, changed area and style count of the line drawn a whole point at every pixel.
TEST_F(GraphPlane, LinePointsAfterTheFirstDrawOnlyWhatIsNew) {
    struct LineCase {
        int32_t column1, row1, column2, row2;
        uint8_t style;
        uint32_t flags;
    };
    const LineCase lines[] = {
        {10, 180, 30, 5, GRAPH_STYLE_NORMAL, 0},    // steep
        {5, 100, 380, 120, GRAPH_STYLE_NORMAL, 0},  // shallow
        {50, 50, 90, 90, GRAPH_STYLE_NORMAL, 0},    // diagonal
        {370, 10, 385, 0, GRAPH_STYLE_NORMAL, 0},   // leaving the area
        {100, 20, 200, 150, GRAPH_STYLE_THICK, 0},  // another style: whole points
        {20, 30, 180, 60, GRAPH_STYLE_NORMAL, GRAPH_SCREEN_SPLIT | GRAPH_SCREEN_RIGHT_HALF},
        {40, 150, 60, 10, GRAPH_STYLE_NORMAL, GRAPH_SCREEN_NO_DISPLAY},
    };
    // Holds copies, because the second drawing overwrites the same planes and display memory.
    struct Picture {
        std::vector<uint8_t> planes;
        std::vector<uint8_t> vram;
        DispDirtyRect changed;
        uint32_t count;
    };
    // Draws one line from a fixed starting state, either as whole points or stepwise, so that the
    // two results differ only if the step function does.
    const auto draw = [&](const LineCase& l, bool stepwise) {
        graph_planes_clear();
        second[40 * GRAPH_PLANE_ROW_BYTES + 30] = 0x3F;  // a second-plane pixel under the lines
        disp_fill_content(COLOR_YELLOW);
        disp_dirty_clear();
        // The counter is part of the comparison, so both drawings must start it at the same value.
        graph_style_counter = 0;
        bool first = true;
        int32_t pc = 0;
        int32_t pr = 0;
        graph_bresenham(l.column1, l.row1, l.column2, l.row2, [&](int32_t c, int32_t r) {
            if (stepwise && !first) {
                // Needs the previous centre to know what is already covered. One pixel to the
                // right, a 3 x 3 block adds 3 new pixels instead of 9; a diagonal step adds 5. The
                // first point has no predecessor and is drawn whole.
                graph_plot_point_step(c, r, pc, pr, l.style, l.flags, COLOR_MAGENTA, plane);
            } else {
                graph_plot_point_styled(c, r, l.style, l.flags, COLOR_MAGENTA, plane);
            }
            // Updated after the plotting call; done earlier, a point would be taken as its own
            // predecessor.
            first = false;
            pc = c;
            pr = r;
        });
        // The planes are adjacent, so one range of twice the plane size copies both.
        return Picture{std::vector<uint8_t>(plane, plane + 2 * GRAPH_PLANE_BYTES),
                       std::vector<uint8_t>(Vram, Vram + VRAM_BYTES), disp_dirty_rect(),
                       graph_style_counter};
    };
    for (const LineCase& l : lines) {
        const Picture whole = draw(l, false);
        const Picture stepwise = draw(l, true);
        const std::string name = std::to_string(l.column1) + "," + std::to_string(l.row1);
        // Compared as plain truth values, so a failure names the line's start instead of printing
        // buffer contents.
        EXPECT_TRUE(whole.planes == stepwise.planes) << name;
        EXPECT_TRUE(whole.vram == stepwise.vram) << name;
        EXPECT_EQ(whole.changed.x, stepwise.changed.x) << name;
        EXPECT_EQ(whole.changed.y, stepwise.changed.y) << name;
        EXPECT_EQ(whole.changed.width, stepwise.changed.width) << name;
        EXPECT_EQ(whole.changed.height, stepwise.changed.height) << name;
        EXPECT_EQ(whole.count, stepwise.count) << name;
    }
}

TEST_F(GraphPlane, StyledPoints) {
    // The thick block reaches two pixels from its centre: columns 1 to 5 are cut to 3 to 5 by the
    // area's left edge, and row 52 is its last.
    graph_plot_point_styled(3, 50, GRAPH_STYLE_THICK, 0, COLOR_BLUE, plane);
    EXPECT_EQ(columns_set(plane, 50, COLOR_BLUE), (std::vector<int32_t>{3, 4, 5}));
    EXPECT_EQ(columns_set(plane, 52, COLOR_BLUE), (std::vector<int32_t>{3, 4, 5}));
    EXPECT_TRUE(columns_set(plane, 53, COLOR_BLUE).empty());
    graph_plot_point_styled(100, 80, GRAPH_STYLE_THIN, 0, COLOR_RED, plane);
    EXPECT_EQ(columns_set(plane, 80, COLOR_RED), (std::vector<int32_t>{100}));
    graph_plot_point_styled(200, 80, GRAPH_STYLE_CHECKER, 0, COLOR_GREEN, plane);
    graph_plot_point_styled(201, 80, GRAPH_STYLE_CHECKER, 0, COLOR_GREEN, plane);
    // Of the two neighbouring points only column 201 is painted, and it lands in the second plane,
    // not in the first where the normal, thick and thin styles draw.
    EXPECT_EQ(columns_set(second, 80, COLOR_GREEN), (std::vector<int32_t>{201}));
    graph_plot_point_styled(300, 80, GRAPH_STYLE_NOTHING, 0, COLOR_GREEN, plane);
    EXPECT_EQ(graph_plane_get_pixel(80, 300, plane), GRAPH_TRANSPARENT);
    graph_plot_point_styled(300, 80, 0x80 | 0x20, 0, 0, plane);  // an erase of one pixel
}

TEST_F(GraphPlane, BrokenAndDottedLinesCountTheirPoints) {
    // The counter sets where in the pattern a line begins, and it carries on from one line to the
    // next. It must be zero for the columns below to hold.
    graph_style_counter = 0;
    graph_line_styled(plane, 0, 10, 100, 100, 100, GRAPH_STYLE_BROKEN, COLOR_BLUE);
    // Blocks at points 0..3 of every 9: columns 9..14 (points 0..3 around 10..13), then 18.
    const std::vector<int32_t> broken = columns_set(plane, 100, COLOR_BLUE);
    EXPECT_EQ(broken.front(), 9);
    // Column 14 is the right edge of the block around point 3. Columns 15 to 17 form the gap, and
    // point 9, at column 19, begins the next group.
    EXPECT_NE(std::find(broken.begin(), broken.end(), 14), broken.end());
    EXPECT_EQ(std::find(broken.begin(), broken.end(), 16), broken.end());
    EXPECT_NE(std::find(broken.begin(), broken.end(), 19), broken.end());
    graph_style_counter = 0;
    graph_line_styled(plane, 0, 10, 150, 40, 150, GRAPH_STYLE_DOT, COLOR_RED);
    // Every sixth point is drawn: the centres are columns 10, 16, 22, 28, 34 and 40, each widened
    // by one pixel on both sides.
    EXPECT_EQ(columns_set(plane, 150, COLOR_RED),
              (std::vector<int32_t>{9, 10, 11, 15, 16, 17, 21, 22, 23, 27, 28, 29, 33, 34, 35, 39,
                                    40, 41}));
    // Style 1 and a line to the same point draw nothing.
    graph_planes_clear();
    graph_line_pixels(10, 10, 50, 50, plane, GRAPH_STYLE_NONE, 0, COLOR_RED);
    // graph_line_pixels leaves out its start pixel, so a line of no length has nothing left to
    // draw.
    graph_line_pixels(60, 60, 60, 60, plane, GRAPH_STYLE_THIN, 0, COLOR_RED);
    for (int32_t r = 0; r < GRAPH_PLANE_HEIGHT; ++r)
        EXPECT_TRUE(columns_set(plane, r, COLOR_RED).empty());
}

TEST_F(GraphPlane, BresenhamLinesEndOnTheirLastPixel) {
    graph_line_pixels(10, 10, 20, 14, plane, GRAPH_STYLE_THIN, 0, COLOR_BLACK);
    EXPECT_EQ(graph_plane_get_pixel(10, 10, plane), GRAPH_TRANSPARENT);  // the start is not drawn
    EXPECT_EQ(graph_plane_get_pixel(14, 20, plane), COLOR_BLACK);
    int count = 0;
    for (int32_t r = 10; r <= 14; ++r)
        count += static_cast<int>(columns_set(plane, r, COLOR_BLACK).size());
    // The longer axis covers 10 steps, which makes 11 pixels with both ends; without the start 10
    // remain.
    EXPECT_EQ(count, 10);
}

TEST_F(GraphPlane, UnionShadingLayers) {
    graph_union_layers_clear();
    // Two inequalities over the same pixels: the first on odd pixels, the second on even ones.
    for (int32_t c = 100; c < 104; ++c) {
        // Both styles meet at each column without overwriting each other. At 100 the first leaves
        // the pixel empty and the second paints it red; at 101 the first paints blue and the
        // second leaves it alone.
        graph_plot_point_styled(c, 50, 13, 0, COLOR_BLUE, plane);
        graph_plot_point_styled(c, 50, 14, 0, COLOR_RED, plane);
    }
    EXPECT_EQ(columns_set(second, 50, COLOR_BLUE), (std::vector<int32_t>{101, 103}));
    EXPECT_EQ(columns_set(second, 50, COLOR_RED), (std::vector<int32_t>{100, 102}));
}

TEST_F(GraphPlane, MarksAreClippedToTheArea) {
    graph_plot_mark(GRAPH_MARK_SQUARE, plane, 100, 100, GRAPH_PIXEL_FIRST, 0, COLOR_RED);
    // The square reaches three pixels from its centre, so its middle row has 7 columns and row 96,
    // four above the centre, stays empty.
    EXPECT_EQ(columns_set(plane, 100, COLOR_RED).size(), 7u);
    EXPECT_TRUE(columns_set(plane, 96, COLOR_RED).empty());
    // The cross is 19 rows high, so around row 3 its upper part falls outside the area. The rest
    // must still be drawn, down to row 3 + 9 = 12.
    graph_plot_mark(GRAPH_MARK_CROSS, plane, 3, 3, GRAPH_PIXEL_FIRST, 0, COLOR_BLUE);
    EXPECT_EQ(graph_plane_get_pixel(3, 3, plane), GRAPH_TRANSPARENT);  // row 9 of 19 at the centre
    EXPECT_EQ(graph_plane_get_pixel(12, 8, plane), COLOR_BLUE);        // a tip of the last row
    graph_plot_mark(GRAPH_MARK_DOT, plane, 200, 100, GRAPH_PIXEL_FIRST, 0, COLOR_GREEN);
    EXPECT_EQ(columns_set(plane, 101, COLOR_GREEN), (std::vector<int32_t>{199, 200, 201}));
}

TEST_F(GraphPlane, DotsOfThreeClipAtTheEdges) {
    // The block would cover columns 2 to 4 and rows 188 to 190; column 2 and row 190 lie outside
    // the area and are dropped.
    graph_plane_plot_dot3(3, 189, plane, 0, COLOR_MAGENTA);
    EXPECT_EQ(columns_set(plane, 189, COLOR_MAGENTA), (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(columns_set(plane, 188, COLOR_MAGENTA), (std::vector<int32_t>{3, 4}));
    EXPECT_TRUE(columns_set(plane, 190, COLOR_MAGENTA).empty());
}

TEST_F(GraphPlane, ScreenLinesCountTheirPointsFromZero) {
    disp_fill_content(COLOR_WHITE);
    // The global style counter is not reset here, because this call has to begin its pattern at
    // zero by itself. Centres fall on 10, 16, 22 and 28; the next, 34, is past the end of the
    // line.
    graph_screen_line(10, 50, 30, 50, GRAPH_STYLE_DOT, COLOR_RED, 0);
    std::vector<int32_t> red;
    for (int32_t c = 0; c < 40; ++c) {
        if (disp_get_pixel(50, c) == disp_palette_color(COLOR_RED)) red.push_back(c);
    }
    EXPECT_EQ(red, (std::vector<int32_t>{9, 10, 11, 15, 16, 17, 21, 22, 23, 27, 28, 29}));
}

// Styled points on the display keep to the graph area of the screen's part: the right half of a
// split screen starts at column 195, the left one ends at 189.
TEST_F(GraphPlane, ScreenPointsKeepToTheirHalf) {
    const uint16_t red = disp_palette_color(COLOR_RED);
    // Columns here are screen columns and are not shifted for the right half, unlike those given
    // to graph_plane_set_pixel. The block around 195 loses column 194 and the one around 189 loses
    // column 190.
    const struct {
        uint32_t flags;
        int32_t column;
        std::vector<int32_t> shown;
    } cases[] = {
        {GRAPH_SCREEN_SPLIT | GRAPH_SCREEN_RIGHT_HALF, 195, {195, 196}},
        {GRAPH_SCREEN_SPLIT, 189, {188, 189}},
        {0, 192, {191, 192, 193}},
    };
    for (const auto& c : cases) {
        disp_fill_content(COLOR_WHITE);
        graph_screen_plot_styled(GRAPH_STYLE_NORMAL, COLOR_RED, 0, c.column, 100, c.flags);
        std::vector<int32_t> shown;
        for (int32_t x = 180; x < 200; ++x) {
            if (disp_get_pixel(100, x) == red) shown.push_back(x);
        }
        EXPECT_EQ(shown, c.shown) << c.flags;
    }
}

TEST_F(GraphPlane, BorderAndFlagTests) {
    // Filled with colour 0, so the pixels that the border call makes transparent stand out. Column
    // 3 is the first inside the area and must keep its colour.
    std::fill(plane, plane + GRAPH_PLANE_BYTES, 0x00);
    graph_plane_mark_border(plane);
    EXPECT_EQ(graph_plane_get_pixel(2, 100, plane), GRAPH_TRANSPARENT);
    EXPECT_EQ(graph_plane_get_pixel(100, 2, plane), GRAPH_TRANSPARENT);
    EXPECT_EQ(graph_plane_get_pixel(100, 3, plane), 0);
    EXPECT_EQ(graph_plane_get_pixel(100, 382, plane), GRAPH_TRANSPARENT);
    EXPECT_EQ(graph_plane_get_pixel(190, 100, plane), GRAPH_TRANSPARENT);
    // The flags form two pairs, 256 with 512 and 1024 with 2048. Two flags of one pair do not
    // count as crossing; one from each pair does.
    EXPECT_FALSE(graph_clip_flags_crossing(1024, 2048));
    EXPECT_FALSE(graph_clip_flags_crossing(256, 512));
    EXPECT_TRUE(graph_clip_flags_crossing(1024, 256));
    EXPECT_TRUE(graph_range_flags_same(512, 512));
    // Equal values are not enough: with a flag from each pair set, the answer is false even though
    // both arguments match.
    EXPECT_FALSE(graph_range_flags_same(512 | 1024, 512 | 1024));
    EXPECT_EQ(graph_list_colour_start(COLOR_BLACK, 1), 4);
    EXPECT_EQ(graph_list_colour_start(COLOR_CYAN, 7), 1);
    // Elements count from 1, so with start 1 the third element is two steps past red.
    EXPECT_EQ(graph_list_colour(1, 3), COLOR_MAGENTA);  // red, green, magenta
}

// ---- Point store ------------------------------------------------------------------------------

TEST_F(GraphPlane, PointStoreAppendsAndDropsRepeats) {
    graph_point_store_reset();
    GraphPointRun run{};
    ASSERT_EQ(graph_point_buffer_push(0, 50, 60, run, 0), 0);
    // A point equal to the one just stored is accepted with code 0 but adds no record, so the
    // count stays at 1.
    ASSERT_EQ(graph_point_buffer_push(0, 50, 60, run, 0), 0);
    EXPECT_EQ(run.count, 1u);
    EXPECT_EQ(run.first, GRAPH_POINT_FIRST_DRAWN);
    // Starting a new run adds a record of its own. The same point is then no longer a repeat of
    // the last record and is stored again: 1 + 1 + 1 = 3.
    ASSERT_EQ(graph_point_run_start(run), 0);
    ASSERT_EQ(graph_point_buffer_push(0, 50, 60, run, 0), 0);
    EXPECT_EQ(run.count, 3u);
    // Columns outside the plane keep their 12-bit form and still compare equal.
    ASSERT_EQ(graph_point_buffer_push(0x100, -1, -1, run, 0x400), 0);
    ASSERT_EQ(graph_point_buffer_push(0x100, -1, -1, run, 0x400), 0);
    ASSERT_EQ(graph_point_buffer_push(0, 10, 384, run, 0), 0);
    ASSERT_EQ(graph_point_buffer_push(0, 10, 384, run, 0), 0);
    EXPECT_EQ(run.count, 5u);
    // Record 0 is the first point, 1 the run start, 2 the point stored again, 3 the one at (-1,
    // -1) and 4 the one at column 384. Reading back -1 shows that the sign survives the packing.
    const GraphPointRecord& r = graph_point_store[run.first + 3];
    EXPECT_EQ(graph_point_column(r), -1);
    EXPECT_EQ(graph_point_row(r), -1);
    EXPECT_EQ(graph_point_wide(r), 0x400);
    EXPECT_EQ(graph_point_narrow(r), 0x100);
    EXPECT_EQ(graph_point_column(graph_point_store[run.first + 4]), 384);
}

TEST_F(GraphPlane, PointStoreHolds31232Records) {
    // Starts at the very beginning of the store instead of at GRAPH_POINT_FIRST_DRAWN, so the
    // whole capacity is available to this one run.
    graph_point_cursor = 0;
    GraphPointRun run{};
    for (uint32_t i = 0; i < GRAPH_POINT_RECORDS; ++i) {
        // Consecutive points always differ, so none is dropped as a repeat: i = 99 gives row 99,
        // column 0, and i = 100 gives row 0, column 1.
        ASSERT_EQ(graph_point_buffer_push(0, static_cast<int32_t>(i % 100),
                                          static_cast<int32_t>(i / 100), run, 0),
                  0);
    }
    EXPECT_EQ(run.count, 31232u);
    EXPECT_EQ(graph_point_buffer_push(0, 500, 500, run, 0), 4);
    // Asked twice to show that a refused point leaves the store full and the next one is refused
    // with the same code.
    EXPECT_EQ(graph_point_buffer_push(0, 501, 500, run, 0), 4);
    // Without a cursor, pushing is refused with the same code as a full store, even for a run that
    // is still empty.
    graph_point_cursor = GRAPH_POINT_NO_CURSOR;
    GraphPointRun other{};
    EXPECT_EQ(graph_point_buffer_push(0, 1, 1, other, 0), 4);
}

}  // namespace
