// The entry and the main loop from the main menu: the start screen, the work item, the cursor
// jumps, and a segment drawn with F3.
#include <cstring>
#include <vector>

#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/model/gobject.h"
#include "apps/geometry/screens/geo_menus.h"
#include "apps/geometry/screens/tests/geo_screen_fixture.h"
#include "apps/geometry/select/geo_measure_category.h"
#include "base/key_codes.h"

namespace geoscreen {
namespace {

TEST_F(GeoScreen, StartGivesAWhiteAreaAndTheFolder) {
    open();
    png("start");
    // White but for the cursor's picture at (191, 96).
    EXPECT_EQ(ink(0, 0, 335, 95), 0);
    EXPECT_EQ(ink(0, 96, 190, 191), 0);
    McsFolderEntry* folder = nullptr;
    EXPECT_EQ(mcs_folder_find(FOLDER_GEOM, &folder, nullptr), 0);
    EXPECT_EQ(geo_cursor.x, 191);
    EXPECT_EQ(geo_cursor.y, 96);
    EXPECT_EQ(geo_mode_state.mode, GEO_MODE_SELECT);
    // Leaving for another application writes the work item.
    EXPECT_FALSE(item_exists("@IMAGE"));
    ASSERT_TRUE(type("MENU LEFT EXE"));
    EXPECT_NE(launcher_app_message(), kMsgGeometry);
    EXPECT_TRUE(item_exists("@IMAGE"));
    EXPECT_EQ(geo_document, nullptr);
}

TEST_F(GeoScreen, DigitsJumpTheCursor) {
    open();
    ASSERT_TRUE(type("7"));
    EXPECT_EQ(geo_cursor.x, 66);
    EXPECT_EQ(geo_cursor.y, 36);
    ASSERT_TRUE(type("3"));
    EXPECT_EQ(geo_cursor.x, 316);
    EXPECT_EQ(geo_cursor.y, 156);
    ASSERT_TRUE(type("5"));
    EXPECT_EQ(geo_cursor.x, 191);
    EXPECT_EQ(geo_cursor.y, 96);
}

// VARS with the cursor low in the drawing area lifts it above the box before the box is drawn;
// with the box shown, digit 7 jumps to the row above the usual one.
TEST_F(GeoScreen, TheBoxLiftsTheCursorAndMovesTheDigitJumps) {
    open();
    std::string keys = "4 ";
    for (int i = 0; i < 78; ++i) keys += "RIGHT ";
    for (int i = 0; i < 28; ++i) keys += "DOWN ";
    ASSERT_TRUE(type(keys));
    ASSERT_EQ(geo_cursor.x, 300);
    ASSERT_EQ(geo_cursor.y, 180);
    ASSERT_TRUE(type("VARS"));
    EXPECT_EQ(geo_cursor.x, 300);
    EXPECT_EQ(geo_cursor.y, 140);
    png("box_over_cursor");
    ASSERT_TRUE(type("EXIT 7"));
    ASSERT_EQ(geo_box_shown, 1);
    EXPECT_EQ(geo_cursor.x, 66);
    EXPECT_EQ(geo_cursor.y, 30);
}

// FORMAT with nothing selected styles every shown object and leaves the selection empty: a
// segment with its two points, the character colour chosen as the popup's third colour.
TEST_F(GeoScreen, FormatWithNothingSelectedStylesEveryObject) {
    open();
    ASSERT_TRUE(type("F3 2 7 EXE 3 EXE EXIT"));
    gob_list& figures = geo_document->model.figures;
    std::vector<int> before;
    for (gobject* o = figures.first(); o != nullptr; o = figures.next()) {
        before.push_back(o->label_colour());
    }
    ASSERT_EQ(before.size(), 3u);
    ASSERT_TRUE(type("SHIFT 5"));  // FORMAT
    png("format_popup");
    ASSERT_TRUE(type("EXE 3 EXIT"));  // item 1, the character colour: the third colour
    std::vector<int> after;
    for (gobject* o = figures.first(); o != nullptr; o = figures.next()) {
        after.push_back(o->label_colour());
        EXPECT_FALSE(o->is_selected());
    }
    EXPECT_NE(after, before);
    EXPECT_EQ(after, std::vector<int>(3, after[0])) << "one colour for all three";
    EXPECT_EQ(geo_document->selection, nullptr);
}

// FORMAT over a segment and a circle whose line colours differ: the full popup, the line colour
// mixed; choosing only the character colour leaves both line colours as they were.
TEST_F(GeoScreen, FormatLeavesAMixedValueAlone) {
    open();
    const std::string left20 = [] {
        std::string keys;
        for (int i = 0; i < 20; ++i) keys += "LEFT ";
        return keys;
    }();
    ASSERT_TRUE(type("F3 2 7 EXE 1 EXE F3 6 5 EXE 8 EXE EXIT F2 3"));
    gobject* segment = nullptr;
    gobject* circle = nullptr;
    gob_list& figures = geo_document->model.figures;
    for (gobject* o = figures.first(); o != nullptr; o = figures.next()) {
        if (o->class_id() == GEO_CLASS_SEGMENT) segment = o;
        if (o->class_id() == GEO_CLASS_CIRCLE) circle = o;
    }
    ASSERT_NE(segment, nullptr);
    ASSERT_NE(circle, nullptr);
    // The circle alone: its line colour (item 3) becomes the third colour.
    ASSERT_TRUE(type("5 " + left20 + "EXE SHIFT 5 3 3 EXIT F2 3"));
    const int segment_line = segment->line_colour();
    const int circle_line = circle->line_colour();
    ASSERT_NE(segment_line, circle_line);
    // Both: the character colour only.
    ASSERT_TRUE(
        type("7 DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN EXE 5 " + left20 + "EXE"));
    ASSERT_TRUE(type("SHIFT 5"));
    png("format_mixed");
    ASSERT_TRUE(type("1 3 EXIT"));
    EXPECT_EQ(segment->line_colour(), segment_line);
    EXPECT_EQ(circle->line_colour(), circle_line);
    EXPECT_EQ(segment->label_colour(), circle->label_colour());
}

TEST_F(GeoScreen, ASegmentDrawnWithF3) {
    open();
    ASSERT_TRUE(type("F3"));
    png("draw_menu");
    ASSERT_TRUE(type("2"));  // Line Segment
    EXPECT_EQ(geo_mode_state.mode, GEO_MODE_DRAW);
    EXPECT_EQ(geo_mode_state.tool, GEO_TOOL_SEGMENT);
    ASSERT_TRUE(type("7 EXE"));
    ASSERT_TRUE(type("3"));
    png("rubber_band");
    ASSERT_TRUE(type("EXE"));
    png("segment");
    EXPECT_EQ(count_of(GEO_CLASS_POINT), 2);
    EXPECT_EQ(count_of(GEO_CLASS_SEGMENT), 1);
    EXPECT_EQ(count_all_of(GEO_CLASS_INCIDENCE), 2);
    EXPECT_TRUE(item_exists("@IMAGE"));
}

}  // namespace
}  // namespace geoscreen

namespace geoscreen {
namespace {

double world(const GeoNum& x) {
    return geo_num_to_double(x);
}

GeoBox window_now() {
    return geo_app_state->holder->plane->window;
}

TEST_F(GeoScreen, ZoomInTwiceThenOutTwiceRestoresTheWindow) {
    open();
    const GeoBox before = window_now();
    ASSERT_TRUE(type("+ +"));
    const GeoBox zoomed = window_now();
    EXPECT_LT(world(zoomed.right) - world(zoomed.left), world(before.right) - world(before.left));
    ASSERT_TRUE(type("- -"));
    const GeoBox after = window_now();
    EXPECT_NEAR(world(after.left), world(before.left), 1e-9);
    EXPECT_NEAR(world(after.right), world(before.right), 1e-9);
    EXPECT_NEAR(world(after.top), world(before.top), 1e-9);
    EXPECT_NEAR(world(after.bottom), world(before.bottom), 1e-9);
}

TEST_F(GeoScreen, TheMenuRingGoesRoundBothWays) {
    open();
    // RIGHT past the Animate menu's edge opens Option; LEFT past File's opens Option too.
    ASSERT_TRUE(type("F6 RIGHT"));
    png("option_from_animate");
    EXPECT_EQ(geo_screen_ready, 0);
    ASSERT_TRUE(type("EXIT"));
    ASSERT_TRUE(type("F1 LEFT"));
    png("option_from_file");
    ASSERT_TRUE(type("LEFT"));  // Option's first tab: on to F6
    png("animate_from_option");
    ASSERT_TRUE(type("EXIT"));
    EXPECT_EQ(geo_screen_ready, 1);
}

TEST_F(GeoScreen, AMenuAfterShiftOpensOnlyForOptn) {
    open();
    ASSERT_TRUE(type("SHIFT F2"));
    EXPECT_EQ(geo_screen_ready, 1) << "no menu opened";
    ASSERT_TRUE(type("SHIFT OPTN"));
    EXPECT_EQ(geo_screen_ready, 0);
    ASSERT_TRUE(type("EXIT"));
}

TEST_F(GeoScreen, QuitRestartsTheLoopWithThePointTool) {
    open();
    ASSERT_TRUE(type("F3 DOWN EXE"));
    EXPECT_EQ(geo_mode_state.tool, GEO_TOOL_SEGMENT);
    ASSERT_TRUE(type("7 EXE 3"));
    EXPECT_GE(geo_mode_state.anchor_x, 0);
    ASSERT_TRUE(type("SHIFT EXIT"));
    EXPECT_EQ(geo_mode_state.mode, GEO_MODE_SELECT);
    EXPECT_EQ(geo_mode_state.tool, GEO_TOOL_POINT);
    EXPECT_EQ(geo_mode_state.anchor_x, -1);
    EXPECT_EQ(geo_cursor.x, 191);
    EXPECT_EQ(geo_cursor.y, 96);
}

// The work item keeps the selected segment: entering the application again reads its selection
// and its measure category, so that the measurement box offers the segment's choices.
TEST_F(GeoScreen, ADocumentReadWithASelectionHasItsMeasureCategory) {
    open();
    ASSERT_TRUE(type("F3 2 7 EXE 3 EXE EXIT 5 EXE"));
    ASSERT_NE(geo_document->selection, nullptr);
    ASSERT_EQ(geo_app_state->measure_category, GEO_CATEGORY_SEGMENT);
    ASSERT_TRUE(type("MENU LEFT EXE MENU RIGHT EXE"));
    ASSERT_NE(geo_document->selection, nullptr);
    EXPECT_EQ(geo_app_state->measure_category, GEO_CATEGORY_SEGMENT);
}

TEST_F(GeoScreen, DelInThePanModeDeletesNothingButKeepsThePicture) {
    open();
    ASSERT_TRUE(type("F3 EXE 7 EXE 3 EXE"));  // two points
    ASSERT_EQ(count_of(GEO_CLASS_POINT), 2);
    ASSERT_TRUE(type("F1 RIGHT DOWN EXE"));  // View > Pan
    EXPECT_EQ(geo_mode_state.mode, GEO_MODE_PAN);
    const int before = ink(50, 40, 75, 70);
    png("pan_before_del");
    ASSERT_TRUE(type("DEL"));
    png("pan_after_del");
    EXPECT_EQ(count_of(GEO_CLASS_POINT), 2);
    // The picture kept for the next turn is the screen with its points.
    EXPECT_EQ(ink(50, 40, 75, 70), before);
    ASSERT_TRUE(type("LEFT"));
    EXPECT_EQ(ink(50, 40, 75, 70), before);
}

TEST_F(GeoScreen, TheKeyFilterOfTheAreaAndAngleModes) {
    GeoModeState area{};
    area.mode = static_cast<int16_t>(GEO_MODE_AREA_CALC);
    GeoModeState angle{};
    angle.mode = GEO_MODE_ATTACHED_ANGLE;
    GeoModeState select{};
    select.mode = GEO_MODE_SELECT;
    struct Case {
        KeyCode code;
        int is_character;
        int area, angle;
    };
    const Case cases[] = {
        {'*', 1, 0, 0},          {'+', 1, 0, 0},    {'-', 1, 0, 0},           {0x85, 1, 0, 0},
        {0x89, 1, 0, 0},         {0x8B, 1, 0, 0},   {0x99, 1, 0, 0},          {0xA9, 1, 0, 0},
        {'0', 1, 0, 1},          {0x7F51, 1, 0, 1}, {KEY_CTRL_VARS, 0, 0, 1}, {'5', 1, 1, 1},
        {KEY_CTRL_EXE, 0, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(geo_app_key_allowed(c.code, c.is_character, area), c.area) << c.code;
        EXPECT_EQ(geo_app_key_allowed(c.code, c.is_character, angle), c.angle) << c.code;
        EXPECT_EQ(geo_app_key_allowed(c.code, c.is_character, select), 1) << c.code;
    }
}

TEST_F(GeoScreen, TheCursorJumpsOfTheDigits) {
    const int xs[3] = {66, 191, 316};
    const int ys[3] = {156, 96, 36};
    const int ys_box[3] = {135, 82, 30};
    for (int d = 1; d <= 9; ++d) {
        const GeoScreenPoint p = geo_cursor_jump_point(d, 0);
        const GeoScreenPoint q = geo_cursor_jump_point(d, 1);
        EXPECT_EQ(p.x, xs[(d - 1) % 3]) << d;
        EXPECT_EQ(p.y, ys[(d - 1) / 3]) << d;
        EXPECT_EQ(q.x, xs[(d - 1) % 3]) << d;
        EXPECT_EQ(q.y, ys_box[(d - 1) / 3]) << d;
    }
}

TEST_F(GeoScreen, TheNeighboursOfTheMenuKeys) {
    EXPECT_EQ(geo_menu_neighbour(KEY_CTRL_F6, KEY_CTRL_RIGHT), KEY_CTRL_OPTN);
    EXPECT_EQ(geo_menu_neighbour(KEY_CTRL_OPTN, KEY_CTRL_RIGHT), KEY_CTRL_F1);
    EXPECT_EQ(geo_menu_neighbour(KEY_CTRL_F1, KEY_CTRL_LEFT), KEY_CTRL_OPTN);
    EXPECT_EQ(geo_menu_neighbour(KEY_CTRL_OPTN, KEY_CTRL_LEFT), KEY_CTRL_F6);
    EXPECT_EQ(geo_menu_neighbour(KEY_CTRL_F3, KEY_CTRL_RIGHT), KEY_CTRL_F4);
    EXPECT_EQ(geo_menu_neighbour(KEY_CTRL_F3, KEY_CTRL_LEFT), KEY_CTRL_F2);
}

}  // namespace
}  // namespace geoscreen
