// The entry and the main loop from the main menu: the start screen, the work item, the cursor
// jumps, and a segment drawn with F3.
#include "apps/geometry/model/gobject.h"
#include "apps/geometry/screens/tests/geo_screen_fixture.h"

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
