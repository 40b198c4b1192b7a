// The settings: SETUP and its saved changes, the grid space's limits, the View Window screen and
// its check, the unit texts of measured values.
#include <cstring>

#include "apps/geometry/document/geo_document.h"
#include "apps/geometry/document/geo_view.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/screens/geo_settings.h"
#include "apps/geometry/screens/tests/geo_screen_fixture.h"

namespace geoscreen {
namespace {

// Text goes through the working number form into the BCD record, because geo_vwin_check takes
// records while geo_grid_space_valid takes the GeoNum directly.
BcdNumber bcd(const char* text) {
    BcdNumber n{};
    number_from_work(geo_num_from_text(text), n);
    return n;
}

double world(const GeoNum& x) {
    return geo_num_to_double(x);
}

TEST(GeoViewWindow, TheCheckOfItsThreeNumbers) {
    struct Case {
        const char *xmin, *xmax, *ymid;
        int code;
    };
    // Equal or reversed ends give 28. With Xmin 0 a width of 2000400 still passes and 2100000 does
    // not. A Ymid of 1E6 is refused beside a width of about 1, though each number alone is
    // ordinary.
    const Case cases[] = {
        {"1", "1", "0", 28},      {"2", "1", "0", 28},          {"0", "0.0001", "0", 0},
        {"0", "2000400", "0", 0}, {"0", "2100000", "0", 28},    {"1E-20", "1E5", "0", 0},
        {"1E-5", "1", "1E6", 28}, {"-7.64", "7.68", "0.02", 0},
    };
    for (const Case& c : cases) {
        const BcdNumber record[3] = {bcd(c.xmin), bcd(c.xmax), bcd(c.ymid)};
        EXPECT_EQ(geo_vwin_check(record), c.code) << c.xmin << " " << c.xmax << " " << c.ymid;
    }
}

// Both limits belong to the range: 0.01 and 1000 pass, while 0.0099 and 1000.01 fall just outside.
TEST(GeoGridSpace, FromAHundredthToAThousand) {
    EXPECT_TRUE(geo_grid_space_valid(geo_num_from_text("0.01")));
    EXPECT_TRUE(geo_grid_space_valid(geo_num_from_text("1000")));
    EXPECT_FALSE(geo_grid_space_valid(geo_num_from_text("0.0099")));
    EXPECT_FALSE(geo_grid_space_valid(geo_num_from_text("1000.01")));
    EXPECT_FALSE(geo_grid_space_valid(GEO_INFINITY));
}

TEST(GeoUnits, TheTextsByKind) {
    // The unit texts depend on the global document, so a fresh one stands in and the old pointer
    // is put back at the end. The checks are EXPECTs, which let a failing test still reach that
    // restore.
    GeometryDocument* saved = geo_document;
    auto* d = new GeometryDocument;
    geo_document = d;
    char text[32] = "4";
    geo_value_text_by_kind(text, sizeof text, 7);
    EXPECT_STREQ(text, "4") << "no length unit, no area unit";
    // The unit is appended in place. The call before added nothing, so the buffer still holds "4"
    // here; once a unit has been added, the number must be copied in again.
    d->length_unit = 2;
    geo_value_text_by_kind(text, sizeof text, 7);
    EXPECT_STREQ(text, "4cm\x8B");
    std::strcpy(text, "2");
    geo_value_text_by_kind(text, sizeof text, 27);
    EXPECT_STREQ(text, "2cm");
    std::strcpy(text, "30");
    // Kinds 12 and 22 run one after the other on the same buffer, so the single check below
    // catches a unit added by either call.
    d->show_angle_unit = 0;
    geo_value_text_by_kind(text, sizeof text, 12);
    d->angle_unit_setting = GEO_ANGLE_RADIANS;
    geo_value_text_by_kind(text, sizeof text, 22);
    EXPECT_STREQ(text, "30") << "angles shown without their unit";
    d->show_angle_unit = 1;
    geo_value_text_by_kind(text, sizeof text, 12);
    EXPECT_STREQ(text, "30rad");
    d->angle_unit_setting = GEO_ANGLE_DEGREES;
    std::strcpy(text, "30");
    geo_value_text_by_kind(text, sizeof text, 12);
    EXPECT_STREQ(text, "30\x9C");
    std::strcpy(text, "1");
    geo_value_text_by_kind(text, sizeof text, 1);
    EXPECT_STREQ(text, "1") << "coordinates take no unit";
    delete d;
    geo_document = saved;
}

TEST_F(GeoScreen, SetupChangesAreKeptAndSaved) {
    open();
    ASSERT_TRUE(type("SHIFT MENU"));
    png("setup");
    EXPECT_EQ(geo_screen_ready, 0);
    ASSERT_TRUE(type("F2"));  // Rad
    EXPECT_EQ(geo_document->angle_unit_setting, GEO_ANGLE_RADIANS);
    // The rows count from the top: Grid is three down, the grid space four and Axes five, hence
    // two more DOWN for the next change. Each value is in place at its key, before EXIT.
    ASSERT_TRUE(type("DOWN DOWN DOWN F3"));  // Grid: Line
    EXPECT_EQ(geo_document->grid, 2);
    ASSERT_TRUE(type("DOWN DOWN F3"));  // Axes: Scale
    EXPECT_EQ(geo_app_state->holder->axes_setting, 2);
    png("setup_changed");
    ASSERT_TRUE(type("EXIT"));
    EXPECT_EQ(system_state.angle_unit, GEO_ANGLE_RADIANS) << "the document's unit is the system's";
    EXPECT_EQ(geo_screen_ready, 1);
    png("grid_lines_axes");
    EXPECT_TRUE(item_exists("@IMAGE"));
}

TEST_F(GeoScreen, TheGridSpaceIsAskedAgainWhenOutOfRange) {
    open();
    ASSERT_TRUE(type("SHIFT MENU DOWN DOWN DOWN DOWN F1"));
    png("grid_space_popup");
    ASSERT_TRUE(type("0 . 0 0 9 9 EXE"));
    png("grid_space_refused");
    ASSERT_TRUE(type("EXIT"));  // the error box
    // The popup is still open behind the error box, so AC clears the refused entry before 2 is
    // typed.
    ASSERT_TRUE(type("AC 2 EXE"));
    EXPECT_NEAR(geo_num_to_double(geo_document->grid_space), 2.0, 1e-12);
    ASSERT_TRUE(type("EXIT"));
}

TEST_F(GeoScreen, TheViewWindowScreenSetsTheWindow) {
    open();
    ASSERT_TRUE(type("SHIFT F3"));
    png("view_window");
    // Each number is entered with its own EXE; the last EXE, with nothing typed, accepts the
    // screen.
    ASSERT_TRUE(type("0 EXE 1 0 EXE 0 EXE EXE"));
    const GeoBox& w = geo_app_state->holder->plane->window;
    EXPECT_NEAR(world(w.left), 0, 1e-9);
    EXPECT_NEAR(world(w.right), 10, 1e-9);
    // Top and bottom cancel out because the window is centred on Ymid, here 0.
    EXPECT_NEAR(world(w.top) + world(w.bottom), 0, 1e-9);
    // A refused window keeps the screen open with the values typed.
    ASSERT_TRUE(type("SHIFT F3 0 EXE 0 EXE EXE"));
    png("view_window_refused");
    ASSERT_TRUE(type("EXIT"));  // the error box
    EXPECT_EQ(geo_screen_ready, 0) << "the screen stays";
    ASSERT_TRUE(type("F1 EXE"));  // the initial values
    EXPECT_NEAR(world(geo_app_state->holder->plane->window.left), -7.64, 1e-9);
}

}  // namespace
}  // namespace geoscreen
