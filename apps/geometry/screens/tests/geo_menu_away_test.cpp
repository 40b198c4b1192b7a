// MENU pressed inside a command's box and another application started: the command's frame,
// with the object lists it made on the calculator heap, is unwound only after that start has
// emptied the heap. The lists must leave the cells of the emptied heap alone (the sanitizer
// build sees any read of them), and Geometry opens again afterwards with its figure. And the
// calculator closed inside Geometry: the next reset of the whole state forgets its records.
#include <memory>
#include <string>

#include "apps/geometry/model/gobject.h"
#include "apps/geometry/screens/tests/geo_screen_fixture.h"

namespace geoscreen {
namespace {

struct AwayCase {
    const char* name;
    const char* figure;  // keys that draw the figure, the loop waiting for a key after them
    int points;          // the points the figure has
    const char* box;     // keys that leave the command waiting in its box
};

// Eleven points, one more than a document traces: at the nine digit jumps, and fifteen cursor
// steps right and left of the middle.
constexpr char kElevenPoints[] =
    "F3 1 1 EXE 2 EXE 3 EXE 4 EXE 5 EXE 6 EXE 7 EXE 8 EXE 9 EXE "
    "5 RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT "
    "EXE "
    "5 LEFT LEFT LEFT LEFT LEFT LEFT LEFT LEFT LEFT LEFT LEFT LEFT LEFT LEFT LEFT EXE EXIT";

const AwayCase kCases[] = {
    // FORMAT over a segment: the selected, shown and hidden lists around its popup.
    {"FormatPopup", "F3 2 7 EXE 3 EXE EXIT", 2, "SHIFT 5"},
    // Trace over eleven selected points: the list of points around the box of too many traces.
    {"TooManyTraces", kElevenPoints, 11, "F2 2 F6 3"},
};

class GeoMenuAway : public GeoScreen, public ::testing::WithParamInterface<AwayCase> {};

TEST_P(GeoMenuAway, AnotherApplicationStartsAndGeometryComesBack) {
    const AwayCase& c = GetParam();
    open();
    ASSERT_TRUE(type(c.figure));
    ASSERT_EQ(count_of(GEO_CLASS_POINT), c.points);
    ASSERT_TRUE(type(c.box));
    png("box");
    ASSERT_TRUE(type("MENU LEFT EXE"));
    EXPECT_NE(launcher_app_message(), kMsgGeometry);
    EXPECT_EQ(geo_document, nullptr);
    png("other_application");
    // Back in Geometry: the figure the work item kept.
    ASSERT_TRUE(type("MENU RIGHT EXE"));
    ASSERT_EQ(launcher_app_message(), kMsgGeometry);
    ASSERT_NE(geo_document, nullptr);
    EXPECT_EQ(count_of(GEO_CLASS_POINT), c.points);
}

// The calculator closed inside Geometry leaves its records set, on the calculator heap; the
// reset of the whole calculator state that the next calculator (or test) makes empties that
// heap and must forget them, so that a document made next (as the fuzz entries of Geometry's
// readers make theirs, without the application's entry) frees nothing of the emptied heap.
TEST_F(GeoScreen, TheWholeStateResetForgetsARunClosedInside) {
    open();
    ASSERT_TRUE(type("F3 1 EXE EXIT"));
    ASSERT_NE(geo_app_state, nullptr);
    calc.reset();
    calc = std::make_unique<HeadlessCalculator>(user_);
    ASSERT_EQ(geo_app_state, nullptr);
    ASSERT_EQ(geo_document, nullptr);
    EXPECT_EQ(geo_polygon_start, nullptr);
    int index = 0;
    (void)mcs_folder_create(FOLDER_GEOM, &index);
    ASSERT_EQ(geo_app_set_item(GEO_WORK_ITEM), 1);
    ASSERT_NE(geo_app_create_document(), nullptr);
    geo_app_destroy_document();
    EXPECT_EQ(geo_app_state, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Boxes, GeoMenuAway, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<AwayCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace geoscreen
