// Markers and time-graph views: the five marker shapes, the points drawn into the second plane
// (only those with a time, one outside the view left out, the point being moved left to the
// blink, the right pane of a time graph), the time axis's dot sizes, and the views built for
// the time graphs and put back. The drawn layers are written as PNGs for review.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "apps/pictplot/pictplot_points.h"
#include "apps/pictplot/pictplot_state.h"
#include "base/display.h"
#include "base/png_write.h"
#include "engines/graph/engine/graph_coords.h"
#include "storage/graph/graph_numbers.h"
#include "testsupport/calc_state.h"
#include "testsupport/test_output.h"

namespace {

// Compares the raw bytes, so two numbers match only when their encodings are identical; a computed
// value therefore goes through gnum_clean first where its last digits may differ.
bool same(const BcdNumber& a, const BcdNumber& b) {
    return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

// Each test gets a fresh state whose graph context and plane belong to the fixture. Tests fill the
// lists with point(), call pictplot_lengths_update so the counts match them, draw, and then read
// the plane back through pixel() and drawn().
class PictPlotPointsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_calculator_state();
        state_ = &pictplot_state_begin();
        plane_.assign(PICT_PLANE_BYTES, 0);
        ctx_ = GraphContext{};
        // Picture coordinates: one unit a pixel, x 0..378 over columns 3..381, y 0..186 over
        // rows 189..3.
        GraphView& v = ctx_.view;
        // With these ranges the point (30, 90) lands on column 3 + 30 = 33 and row 189 - 90 = 99,
        // so expected pixels can be worked out by hand.
        v.xmin = gnum_int(0);
        v.xmax = gnum_int(378);
        v.xdot = gnum_int(1);
        v.xdot_half = gnum_int(2);
        v.ymin = gnum_int(0);
        v.ymax = gnum_int(186);
        v.ydot = gnum_int(1);
        state_->gctx = &ctx_;
        // The state holds a bare pointer into the vector, so plane_ must not be resized once this
        // is set.
        state_->plane_copy = plane_.data();
        state_->set_plot_type = PICT_MARKER_FILLED;
    }
    // Runs before the fixture's members are destroyed, so the state ends while the context and
    // plane it points to still exist.
    void TearDown() override { pictplot_state_end(); }

    // Point i at (x, y) with time t and colour.
    void point(int i, int x, int y, int t, int colour) {
        ASSERT_EQ(pictplot_list_put(PICT_LIST_X, static_cast<uint32_t>(i), gnum_int(x)), 0);
        ASSERT_EQ(pictplot_list_put(PICT_LIST_Y, static_cast<uint32_t>(i), gnum_int(y)), 0);
        // A negative t leaves the T list without an entry for this point, which is how a test gets
        // a T list shorter than X and Y.
        if (t >= 0) {
            ASSERT_EQ(pictplot_list_put(PICT_LIST_T, static_cast<uint32_t>(i), gnum_int(t)), 0);
        }
        ASSERT_EQ(pictplot_list_put(PICT_LIST_COLOUR, static_cast<uint32_t>(i), gnum_int(colour)),
                  0);
    }

    // Two pixels share a byte, the even column in the high four bits, at 192 bytes a row. Column
    // 33 of row 99 is the low half of byte 99 * 192 + 16 = 19024 of its layer.
    int pixel(int layer, int column, int row) const {
        const uint8_t b = plane_[PICT_LAYER_BYTES * layer + row * 192 + column / 2];
        return (column & 1) == 0 ? b >> 4 : b & 0x0F;
    }

    // Marker pixels of the layer: those that are not transparent.
    int drawn(int layer) const {
        // Counts every code but 15, so a plane still zeroed by SetUp would count in full: colour 0
        // is a drawn colour.
        int n = 0;
        for (int r = 0; r < 192; ++r) {
            for (int c = 0; c < 384; ++c) n += pixel(layer, c, r) != 15 ? 1 : 0;
        }
        return n;
    }

    void save(int layer, const char* name) const {
        std::vector<uint8_t> rgb(384 * 192 * 3);
        for (int r = 0; r < 192; ++r) {
            for (int c = 0; c < 384; ++c) {
                const int code = pixel(layer, c, r);
                // Code 15 is transparent rather than a palette colour here, so it is painted white
                // to make the picture readable.
                const auto p = png_rgb888_of(code == 15 ? RGB565_WHITE : disp_palette_color(code));
                std::memcpy(&rgb[(r * 384 + c) * 3], p.data(), 3);
            }
        }
        EXPECT_TRUE(png_save_rgb(test_output_path(name), rgb.data(), 384, 192));
    }

    PictPlotState* state_ = nullptr;
    GraphContext ctx_{};
    std::vector<uint8_t> plane_;
};

TEST_F(PictPlotPointsTest, MarkerShapes) {
    // Pixels of each shape, counted by an independent script over the stated shapes.
    const int counts[PICT_MARKER_TYPES] = {32, 13, 49, 68, 105};
    for (int type = 0; type < PICT_MARKER_TYPES; ++type) {
        int n = 0;
        for (int r = 0; r < PICT_MARKER_SIZE; ++r) {
            for (int c = 0; c < PICT_MARKER_SIZE; ++c) n += pictplot_marker_pixel(type, r, c);
        }
        EXPECT_EQ(n, counts[type]) << type;
        // Row 9, column 9 is the middle of the shape; the square and the plus leave it empty and
        // the other three fill it.
        const bool hollow = type == PICT_MARKER_SQUARE || type == PICT_MARKER_PLUS;
        EXPECT_EQ(pictplot_marker_pixel(type, 9, 9), hollow ? 0 : 1) << type;
    }
    // Each shape drawn side by side in its own colour.
    std::memset(plane_.data(), 0xFF, PICT_LAYER_BYTES);
    // The layer was filled with 0xFF, code 15 in both halves of each byte, because markers are
    // drawn here without pictplot_draw_background.
    for (int type = 0; type < PICT_MARKER_TYPES; ++type) {
        state_->set_plot_type = static_cast<uint8_t>(type);
        for (int colour = 0; colour < PICT_MARKER_COLOURS; ++colour) {
            pictplot_marker_draw(*state_, 30 + 50 * colour, 20 + 35 * type, colour);
        }
    }
    EXPECT_EQ(pixel(0, 30 + 50 * 4, 20 + 35 * 2), 4);  // filled square, red, at its centre
    save(0, "pictplot_markers.png");
}

TEST_F(PictPlotPointsTest, OnlyPointsWithATimeAreDrawn) {
    // Centres 30 columns apart keep the markers from overlapping, so the pixel total is a plain
    // multiple of one marker. Point 7 has colour 7 % 7 = 0, which must still count as drawn.
    for (int i = 1; i <= 10; ++i) point(i, 30 * i, 90, i <= 7 ? i : -1, i % 7);
    pictplot_lengths_update(*state_);
    ASSERT_EQ(state_->len_t, 7);
    ASSERT_EQ(state_->point_count, 10);
    pictplot_draw_background(*state_);
    // The plane started as zeros, so this total holds only if the background drawing first makes
    // the layer transparent. A filled marker has 49 pixels.
    EXPECT_EQ(drawn(0), 7 * 49);
    for (int i = 1; i <= 10; ++i) {
        const int column = 3 + 30 * i;  // x 30 i on column 3 + x
        EXPECT_EQ(pixel(0, column, 189 - 90), i <= 7 ? i % 7 : 15) << i;
    }
    save(0, "pictplot_points_len_t.png");
}

TEST_F(PictPlotPointsTest, OutsideTheViewAndTheMovedPoint) {
    point(1, 20, 20, 0, 1);
    point(2, 900, 20, 1, 2);  // outside the view
    point(3, 60, 60, 2, 3);
    point(4, 100, 100, 3, 4);
    pictplot_lengths_update(*state_);
    pictplot_draw_background(*state_);
    EXPECT_EQ(drawn(0), 3 * 49);
    // Point 3 moves: the blink's layer holds every other marker.
    state_->moving = 1;
    // Point numbers start at 1, as in the lists, so this picks the marker at (60, 60).
    state_->cur_point = 3;
    state_->blink_drawing = 1;
    pictplot_draw_background(*state_);
    // Of four points, number 2 is outside the view and number 3 is being moved, which leaves two
    // markers.
    EXPECT_EQ(drawn(1), 2 * 49);
    EXPECT_EQ(pixel(1, 3 + 60, 189 - 60), 15);
    EXPECT_EQ(pixel(1, 3 + 100, 189 - 100), 4);
    EXPECT_EQ(drawn(0), 3 * 49) << "the first layer is left alone";
}

TEST_F(PictPlotPointsTest, TimeAxisAndViews) {
    state_->axis_mode = PICT_AXIS_TY;
    pictplot_view_defaults(*state_);
    // A reference into the state, so the checks in the loop below see the values of the latest
    // pictplot_view_defaults call.
    const PictTimeAxis& t = state_->t_axis;
    EXPECT_TRUE(same(t.tmin, gnum_text("-6.3")));
    EXPECT_TRUE(same(t.tmax, gnum_text("6.3")));
    EXPECT_TRUE(same(t.tscale, gnum_text("1")));
    // The width 12.6 is spread over 378 dots for tdot and 186 for tvdot. Neither quotient ends, so
    // the product is cleaned before the byte comparison.
    EXPECT_TRUE(same(gnum_clean(gnum_mul(t.tdot, gnum_int(378))), gnum_text("12.6")));
    EXPECT_TRUE(same(gnum_clean(gnum_mul(t.tvdot, gnum_int(186))), gnum_text("12.6")));
    // 12.6 / 378 is 0.0333... without end, so tdot is checked between two bounds.
    EXPECT_TRUE(gnum_lt(gnum_text("0.0333333333"), t.tdot));
    EXPECT_TRUE(gnum_lt(t.tdot, gnum_text("0.0333333334")));
    EXPECT_TRUE(same(state_->range_view.ymin, gnum_text("-3.1")));
    EXPECT_TRUE(same(state_->range_view.ymax, gnum_text("3.1")));

    struct Case {
        uint16_t axis;
        uint16_t split;
    } cases[] = {{PICT_AXIS_TY, 0}, {PICT_AXIS_TY, 2}, {PICT_AXIS_TX, 0}};
    for (const Case& c : cases) {
        state_->axis_mode = c.axis;
        state_->split_mode = c.split;
        pictplot_view_defaults(*state_);
        GraphView& r = state_->range_view;
        r.xmin = gnum_int(-10);
        r.xmax = gnum_int(176);
        // The dot sizes 7 and 9 do not follow from the ranges; they are recognisable values that
        // show whether a field was copied or recomputed.
        r.xdot = gnum_int(7);
        r.ydot = gnum_int(9);
        pictplot_graph_view_set(*state_);
        const GraphView& v = ctx_.view;
        EXPECT_TRUE(same(v.xmin, t.tmin));
        EXPECT_TRUE(same(v.xmax, t.tmax));
        EXPECT_TRUE(same(v.xdot, t.tdot));
        EXPECT_TRUE(same(v.xdot_half, t.tvdot));
        // A TX graph puts the X range on the vertical axis, so ymin and ymax come from xmin and
        // xmax and ydot is recomputed. A TY graph keeps the Y range and its ydot of 9.
        if (c.axis == PICT_AXIS_TX) {
            EXPECT_TRUE(same(v.ymin, gnum_int(-10)));
            EXPECT_TRUE(same(v.ymax, gnum_int(176)));
            EXPECT_TRUE(same(v.ydot, gnum_int(1)));  // (176 + 10) / 186
        } else {
            EXPECT_TRUE(same(v.ymin, gnum_text("-3.1")));
            EXPECT_TRUE(same(v.ydot, gnum_int(9)));
        }
        pictplot_view_restore(*state_);
        EXPECT_TRUE(same(v.xmin, gnum_int(-10)));
        EXPECT_TRUE(same(v.xdot, gnum_int(7)));
        // The expected value is true in all three cases: after TX, ydot must go from 1 back to 9,
        // while in TY it was 9 already.
        const bool y_back = c.axis == PICT_AXIS_TX || c.split == 2;
        EXPECT_EQ(same(v.ydot, r.ydot), y_back || c.axis == PICT_AXIS_TY) << c.axis << c.split;
        EXPECT_EQ(same(v.ymin, r.ymin), y_back || c.axis == PICT_AXIS_TY) << c.axis << c.split;
    }
    state_->axis_mode = PICT_AXIS_PICTURE;
    // On the picture axis the restore reads pict_view, so xmin becomes 5 and not the -10 still
    // held in range_view.
    state_->pict_view.xmin = gnum_int(5);
    pictplot_view_restore(*state_);
    EXPECT_TRUE(same(ctx_.view.xmin, gnum_int(5)));
}

TEST_F(PictPlotPointsTest, RedrawOfATimeGraphDrawsBothPanes) {
    for (int i = 1; i <= 3; ++i) point(i, 20 * i, 50, 40 * i, 2);
    pictplot_lengths_update(*state_);
    state_->axis_mode = PICT_AXIS_TY;
    state_->set_plot_type = PICT_MARKER_SQUARE;
    state_->pane_view = ctx_.view;
    state_->pane_view.xdot_half = gnum_int(1);
    state_->t_axis.tmin = gnum_int(0);
    // A span of 186 over the 186 dots of a pane makes one unit of T one pixel. The update must
    // follow the new limits, since the dot sizes derive from them.
    state_->t_axis.tmax = gnum_int(186);
    pictplot_time_axis_update(*state_);
    state_->range_view = ctx_.view;
    // No state is passed in, so the redraw works on the one begun in SetUp and everything above
    // has to be set beforehand.
    pictplot_redraw(0, 0);
    EXPECT_EQ(ctx_.screen_flags & 0xC0, 0xC0u);
    EXPECT_EQ(graph_context_kind(ctx_), GRAPH_KIND_DUAL);
    // Left pane: X 20, 40, 60 on the picture; right pane: T 40, 80, 120 at Y 50, 192 further.
    EXPECT_EQ(drawn(0), 6 * 32);
    // Counting from column 194 on separates the panes: 96 pixels here out of 192 in all leave
    // three square markers for the left pane.
    int right = 0;
    for (int r = 0; r < 192; ++r) {
        for (int c = 194; c < 384; ++c) right += pixel(0, c, r) != 15 ? 1 : 0;
    }
    EXPECT_EQ(right, 3 * 32);
    save(0, "pictplot_redraw_ty.png");
}

}  // namespace
