// The free cursor on the graph screen, driven by keys through the headless host: the zooms that
// place a centre or a box with it (IN, OUT, INTEGER, BOX), the cursor's limits and digit keys,
// the variables X and Y it writes, and the sketches that draw where it stands. The expected
// windows are the zoom rules' own numbers (INTEGER at (2.6, -1.4) gives -60..66 and -32..30).
#include "engines/graph/screen/graph_free_cursor.h"
#include "base/key_codes.h"

#include "engines/graph/screen/graph_zoom.h"
#include "engines/graph/tests/graph_screen_fixture.h"
#include "storage/alpha.h"
#include "storage/graph/graph_work.h"

namespace {

VWindow window() {
    VWindow w{};
    EXPECT_EQ(graph_vwin_read(w), 0);
    return w;
}

// The window's four bounds against texts.
void expect_window(const char* xmin, const char* xmax, const char* ymin, const char* ymax) {
    const VWindow w = window();
    EXPECT_TRUE(gnum_eq(w.value[VWIN_XMIN], gnum_text(xmin))) << "Xmin " << xmin;
    EXPECT_TRUE(gnum_eq(w.value[VWIN_XMAX], gnum_text(xmax))) << "Xmax " << xmax;
    EXPECT_TRUE(gnum_eq(w.value[VWIN_YMIN], gnum_text(ymin))) << "Ymin " << ymin;
    EXPECT_TRUE(gnum_eq(w.value[VWIN_YMAX], gnum_text(ymax))) << "Ymax " << ymax;
}

class FreeCursor : public GraphScreen {
  protected:
    // n presses of one key.
    void repeat(int32_t key, int n) {
        for (int i = 0; i < n; ++i) press({key});
    }
    bool inked(int32_t row, int32_t column) { return disp_get_pixel(row, column) != RGB565_WHITE; }
};

// n presses of RIGHT, then m of UP.
std::vector<int32_t> moves(int n, int m) {
    std::vector<int32_t> keys(static_cast<size_t>(n), KEY_CTRL_RIGHT);
    keys.insert(keys.end(), static_cast<size_t>(m), KEY_CTRL_UP);
    return keys;
}

// The centre zooms take the point where EXE is pressed; a dot is 1/30 both ways in INITIAL.
TEST_F(FreeCursor, CentreZoomsTakeThePointOfTheCursor) {
    const struct {
        int32_t command;
        std::vector<int32_t> keys;  // moves before EXE
        const char *xmin, *xmax, *ymin, *ymax;
    } cases[] = {
        // (2.6, -1.4): 78 columns right, 42 rows down.
        {KEY_CMD_ZOOM_INTEGER, {}, "-60", "66", "-32", "30"},
        // 40 presses right and 20 up put the cursor at (312, 36), the point (4, 2); IN halves
        // about it.
        {KEY_CMD_ZOOM_IN, moves(40, 20), "0.85", "7.15", "0.45", "3.55"},
        // OUT doubles about the middle (0, 0).
        {KEY_CMD_ZOOM_OUT, {}, "-12.6", "12.6", "-6.2", "6.2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        set_window("-6.3", "6.3", "-3.1", "3.1");
        store_selected(1, "x", GFUNC_TYPE_Y);
        graph_planes_reserved();
        open(GRAPH_APP_DRAW);
        press({c.command});
        if (c.command == KEY_CMD_ZOOM_INTEGER) {
            repeat(KEY_CTRL_RIGHT, 26);
            repeat(KEY_CTRL_DOWN, 14);
            EXPECT_TRUE(gnum_eq(graph_variable('X'), gnum_text("2.6")));
            EXPECT_TRUE(gnum_eq(graph_variable('Y'), gnum_text("-1.4")));
            save("free_cursor_integer");
        }
        for (int32_t k : c.keys) press({k});
        press({KEY_CTRL_EXE});
        expect_window(c.xmin, c.xmax, c.ymin, c.ymax);
        EXPECT_FALSE(done_);
        EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
    }
    save("free_cursor_zoomed");
}

TEST_F(FreeCursor, BoxTakesTwoCornersAndRefusesAFlatBox) {
    store_selected(1, "x", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({KEY_CMD_ZOOM_BOX, KEY_CTRL_EXE});  // first corner (0, 0)
    repeat(KEY_CTRL_RIGHT, 10);
    save("free_cursor_box_flat");
    press({KEY_CTRL_EXE});  // same row as the first corner: nothing happens
    expect_window("-6.3", "6.3", "-3.1", "3.1");
    repeat(KEY_CTRL_DOWN, 10);
    save("free_cursor_box");
    // The rubber band: the magenta frame around the box (its top edge on row 96).
    EXPECT_EQ(disp_get_pixel(96, 207), disp_palette_color(5));
    press({KEY_CTRL_EXE});
    expect_window("0", "1", "-1", "0");
    EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_EXIT);
}

// The cursor never leaves the area. Digits place it for BOX and the sketches, not for the centre
// of IN, OUT and INTEGER.
TEST_F(FreeCursor, CursorStaysInsideTheAreaAndDigitsPlaceIt) {
    store_selected(1, "x", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({KEY_CMD_ZOOM_IN});
    repeat(KEY_CTRL_UP, 35);  // 105 pixels up from row 96: stops at row 3, the top y
    EXPECT_TRUE(gnum_eq(graph_variable('Y'), gnum_text("3.1")));
    repeat(KEY_CTRL_LEFT, 70);  // stops at column 3, Xmin
    EXPECT_TRUE(gnum_eq(graph_variable('X'), gnum_text("-6.3")));
    for (const int32_t zoom : {KEY_CMD_ZOOM_IN, KEY_CMD_ZOOM_OUT, KEY_CMD_ZOOM_INTEGER}) {
        press({zoom, '1'});
        EXPECT_TRUE(gnum_eq(graph_variable('X'), gnum_text("0"))) << zoom;
        EXPECT_TRUE(gnum_eq(graph_variable('Y'), gnum_text("0"))) << zoom;
    }
    press({KEY_CMD_ZOOM_BOX, '1'});  // (72, 156)
    EXPECT_TRUE(gnum_eq(graph_variable('X'), gnum_text("-4")));
    EXPECT_TRUE(gnum_eq(graph_variable('Y'), gnum_text("-2")));
    press({'5'});  // (192, 96)
    EXPECT_TRUE(gnum_eq(graph_variable('X'), gnum_text("0")));
    EXPECT_TRUE(gnum_eq(graph_variable('Y'), gnum_text("0")));
    // EXIT leaves the command and with it the screen; nothing was zoomed.
    EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_EXIT);
    expect_window("-6.3", "6.3", "-3.1", "3.1");
}

// The sketches draw into the planes: what they drew is still there after the next key redraws.
// A sketch command typed during another ends that one and starts.
TEST_F(FreeCursor, SketchesDrawWhereTheCursorStands) {
    system_state.sketch_colour = 4;         // red
    store_selected(1, "-5", GFUNC_TYPE_Y);  // below the view: the area is white
    open(GRAPH_APP_DRAW);
    // Vertical at x = 1 (column 222); UP does nothing to it.
    press({KEY_CMD_VERTICAL});
    repeat(KEY_CTRL_RIGHT, 10);
    press({KEY_CTRL_UP, KEY_CTRL_EXE});
    EXPECT_TRUE(inked(20, 222));
    EXPECT_TRUE(inked(180, 222));
    // Horizontal: digit 1 acts in the middle column (Horizontal keeps the column), row 156.
    press({KEY_CMD_HORIZONTAL, '1', KEY_CTRL_EXE});
    EXPECT_TRUE(inked(156, 10));
    EXPECT_TRUE(inked(156, 370));
    // Circle: EXE on the centre twice sets the centre pixel alone; a radius point draws it.
    press({KEY_CMD_CIRCLE, '7', KEY_CTRL_EXE, KEY_CTRL_EXE});
    EXPECT_TRUE(inked(36, 72));
    EXPECT_FALSE(inked(36, 82));
    press({KEY_CMD_CIRCLE, '3', KEY_CTRL_EXE});
    repeat(KEY_CTRL_RIGHT, 10);  // radius 1: 30 pixels
    press({KEY_CTRL_EXE});
    EXPECT_TRUE(inked(156, 342));
    EXPECT_TRUE(inked(156 - 30, 312));
    EXPECT_FALSE(inked(156 - 15, 312));
    // F-Line from (72, 36) to (312, 36) through (192, 36).
    press({KEY_CMD_FLINE, '7', KEY_CTRL_EXE, '9', KEY_CTRL_EXE});
    EXPECT_TRUE(inked(36, 192));
    // Plot On marks 3 x 3 at the cursor; Plot Off takes it away again (each seen when the next
    // command has taken the cursor back to the middle).
    press({KEY_CMD_PLOT_ON, '4', KEY_CTRL_EXE, KEY_CMD_PLOT_OFF});
    save("free_cursor_sketches");
    EXPECT_TRUE(inked(95, 71));
    press({'4', KEY_CTRL_EXE});
    // AC ends PEN alone; elsewhere it leaves the screen.
    press({KEY_CMD_PEN});
    EXPECT_FALSE(inked(95, 71));
    press({KEY_CTRL_AC});
    EXPECT_FALSE(done_);
    press({KEY_CMD_PLOT_ON});
    press({KEY_CTRL_AC});
    screen_.join();
    EXPECT_EQ(result_, GRAPH_AC);
}

// EXE twice on the centre of Circle sets the centre point alone, in the sketch style: one pixel
// for the thin style, the 5 x 5 block for the thick one.
TEST_F(FreeCursor, CircleWithoutRadiusSetsTheCentreInTheSketchStyle) {
    system_state.sketch_colour = 4;  // red
    const struct {
        uint8_t line;  // the setup's sketch line: 1 thick, 4 thin
        bool block;    // the pixels around the centre set
    } cases[] = {{4, false}, {1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        system_state.sketch_line = c.line;
        store_selected(1, "-5", GFUNC_TYPE_Y);  // below the view: the area is white
        graph_planes_reserved();
        open(GRAPH_APP_DRAW);
        press({KEY_CMD_CIRCLE, '7', KEY_CTRL_EXE, KEY_CTRL_EXE, '5'});  // the cursor away
        save("free_cursor_circle_centre_" + std::to_string(c.line));
        EXPECT_TRUE(inked(36, 72));
        EXPECT_EQ(inked(36, 73), c.block);
        EXPECT_EQ(inked(38, 74), c.block);
        EXPECT_FALSE(inked(36, 75));
        EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
    }
}

// FORMAT during the plotting sketches offers the eight colours alone, white disabled; the chosen
// colour plots. The line sketches get the style-and-colour popup instead.
TEST_F(FreeCursor, PlottingSketchesChooseAColourOfSeven) {
    system_state.sketch_colour = 1;         // blue
    store_selected(1, "-5", GFUNC_TYPE_Y);  // below the view: the area is white
    open(GRAPH_APP_DRAW);
    const struct {
        int32_t command;
        int32_t hot_key;  // the colour list's key: 3 red, 5 green, 8 white
        int32_t digit;    // where the point goes
        int32_t row;
        int32_t column;
        uint8_t colour;
    } cases[] = {
        {KEY_CMD_PLOT_ON, '3', '4', 95, 71, 4},
        {KEY_CMD_PLOT_ON, '5', '6', 95, 311, 2},
        {KEY_CMD_PLOT_CHANGE, '3', '2', 155, 191, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hot_key);
        press({c.command, 30101});
        save("free_cursor_colour_choice");
        // White is greyed: its key leaves the choice open.
        press({'8', c.hot_key, c.digit, KEY_CTRL_EXE});
        EXPECT_EQ(disp_get_pixel(c.row, c.column), disp_palette_color(c.colour));
    }
    save("free_cursor_colour_plotted");
    EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_EXIT);
}

}  // namespace
