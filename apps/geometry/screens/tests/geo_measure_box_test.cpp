// The measurement box through the main loop: VARS over a segment drawn with F3 and picked with
// EXE, the cursor moved out of the box, the box's border and value, a typed length that fixes the
// segment with its lock, and EXIT leaving the box shown until the loop's next EXIT.
#include <cmath>
#include <string>

#include "apps/geometry/document/geo_document.h"
#include "apps/geometry/kernel/tests/geo_test_support.h"
#include "apps/geometry/model/gobject.h"
#include "apps/geometry/screens/tests/geo_screen_fixture.h"
#include "apps/geometry/select/geo_selection.h"
#include "base/display.h"
#include "sysui/evaltool_notes.h"
#include "sysui/key_wait.h"

namespace geoscreen {
namespace {

constexpr uint16_t kBoxBlue = 0x001F;

class MeasureBox : public GeoScreen {
  protected:
    // A segment from the cursor place of 7 to that of 3, then picked at its middle (the place
    // of 5) in the select mode.
    void SegmentPicked() {
        open();
        ASSERT_TRUE(type("F3 2 7 EXE 3 EXE EXIT"));
        ASSERT_EQ(geo_mode_state.mode, GEO_MODE_SELECT);
        ASSERT_TRUE(type("5 EXE"));
        ASSERT_NE(geo_document->selection, nullptr);
        ASSERT_EQ(geo_document->selection->kind(), GEO_SELECTION_SEGMENT);
    }
    gobject* Segment() const {
        gob_list& figures = geo_document->model.figures;
        for (gobject* o = figures.first(); o != nullptr; o = figures.next()) {
            if (o->class_id() == GEO_CLASS_SEGMENT) return o;
        }
        return nullptr;
    }
    static uint32_t Indicators() { return status_flags_op(0, nullptr, nullptr, 2); }
    double Length() const {
        const GeoPoint d = Segment()->direction();
        return std::hypot(geotest::D(d.x), geotest::D(d.y));
    }
};

TEST_F(MeasureBox, VarsMovesTheCursorOutOfTheBoxAndShowsTheLength) {
    SegmentPicked();
    // The cursor placed low on the right while the loop waits, then VARS.
    geo_cursor.x = 300;
    geo_cursor.y = 180;
    ASSERT_TRUE(type("VARS"));
    png("box");
    EXPECT_EQ(geo_box_shown, 1);
    EXPECT_EQ(geo_cursor.x, 300);
    EXPECT_EQ(geo_cursor.y, 140);
    // The blue border and separators, a value in the value area.
    EXPECT_EQ(calc->pixel(200, 24 + 164), kBoxBlue);
    EXPECT_EQ(calc->pixel(70, 24 + 180), kBoxBlue);
    EXPECT_EQ(calc->pixel(334, 24 + 180), kBoxBlue);
    EXPECT_GT(ink(72, 166, 322, 190), 0);
    // A typed length fixes the segment and locks it.
    ASSERT_TRUE(type("5 EXE"));
    png("length_5");
    EXPECT_NEAR(Length(), 5, 1e-9);
    EXPECT_EQ(evaltool_last_result(), "5");
    EXPECT_TRUE(geo_fixable(geo_document->selection)->has_measurement(*geo_document));
    // EXIT from the field keeps the box; the loop's next EXIT closes it.
    ASSERT_TRUE(type("EXIT"));
    EXPECT_EQ(geo_box_shown, 1);
    ASSERT_TRUE(type("EXIT"));
    EXPECT_EQ(geo_box_shown, 0);
}

// A segment from the place of 4 to that of 5 in the start view is 5 long.
TEST_F(MeasureBox, ASegmentDrawnWithTheKeysReadsItsLength) {
    open();
    ASSERT_TRUE(type("F3 2 4 EXE 5 EXE EXIT"));
    ASSERT_TRUE(type("LEFT LEFT LEFT EXE"));
    ASSERT_NE(geo_document->selection, nullptr);
    ASSERT_EQ(geo_document->selection->kind(), GEO_SELECTION_SEGMENT);
    ASSERT_TRUE(type("VARS"));
    png("length");
    EXPECT_NEAR(Length(), 5, 1e-9);
    EXPECT_EQ(evaltool_last_result(), "5");
}

TEST_F(MeasureBox, TheSlopeChosenInTheListAndTyped) {
    SegmentPicked();
    ASSERT_TRUE(type("VARS"));
    // The choice field, its list open on the length; UP to the slope, EXE takes it.
    ASSERT_TRUE(type("LEFT UP"));
    png("choices");
    ASSERT_TRUE(type("UP EXE"));
    EXPECT_EQ(geo_document->selection->measurement_type, GEO_TYPE_SLOPE);
    // In the value field a digit starts the edit, with F1's picture over the icon panel.
    ASSERT_TRUE(type("RIGHT 1"));
    png("slope_edit");
    EXPECT_EQ(calc->pixel(10, 24 + 162), 0x0000);  // its top edge
    EXPECT_GT(ink(2, 164, 66, 190), 0);
    ASSERT_TRUE(type("EXE"));
    const GeoPoint d = Segment()->direction();
    EXPECT_NEAR(geotest::D(d.y) / geotest::D(d.x), 1, 1e-9);
    ASSERT_TRUE(type("EXIT EXIT"));
    EXPECT_EQ(geo_box_shown, 0);
}

TEST_F(MeasureBox, AValueTheFigureCannotTakeKeepsTheEditLine) {
    SegmentPicked();
    const double before = Length();
    ASSERT_TRUE(type("VARS"));
    // A negative length: its error box, then the edit goes on; the segment stays as it was.
    const uint32_t editing = Indicators();
    ASSERT_TRUE(type("(-) 2 EXE"));
    png("negative_length");
    // The selection's error comes up in the application's box, with the status bar's box mark.
    EXPECT_EQ(Indicators(), GEO_INDICATORS_BOX);
    EXPECT_NEAR(Length(), before, 1e-9);
    EXPECT_FALSE(geo_fixable(geo_document->selection)->has_measurement(*geo_document));
    ASSERT_TRUE(type("EXIT"));
    EXPECT_EQ(Indicators(), editing);
    png("still_editing");
    EXPECT_GT(ink(72, 166, 322, 190), 0);
    // A digit more and EXE: the typed -23 is refused in the same way.
    ASSERT_TRUE(type("3 EXE EXIT"));
    EXPECT_NEAR(Length(), before, 1e-9);
    // EXIT ends the edit, EXIT the field, EXIT in the loop closes the box.
    ASSERT_TRUE(type("EXIT EXIT"));
    EXPECT_EQ(geo_box_shown, 1);
    ASSERT_TRUE(type("EXIT"));
    EXPECT_EQ(geo_box_shown, 0);
}

// Every full redraw while the box is shown draws the box again (AC deselects and redraws the
// whole screen; the box stays, as only EXIT in the select mode closes it), so that its rows are
// never left white; EXIT then closes it and the drawing reaches the bottom row again.
TEST_F(MeasureBox, TheBoxStaysDrawnThroughFullRedrawsUntilExitClosesIt) {
    open();
    ASSERT_TRUE(type("F3 2 8 EXE 2 EXE EXIT"));  // a segment from the bottom to the top middle
    ASSERT_GT(ink(150, 164, 230, 191), 0) << "the segment reaches below row 163";
    struct Step {
        const char* keys;
        int box_shown;
        const char* picture;
    };
    static constexpr Step kSteps[] = {
        {"5 EXE VARS", 1, "box"},   {"EXIT", 1, "box_after_exit"}, {"AC", 1, "box_after_ac"},
        {"+", 1, "box_after_zoom"}, {"EXIT", 0, "closed"},
    };
    for (const Step& step : kSteps) {
        ASSERT_TRUE(type(step.keys)) << step.keys;
        png(step.picture);
        ASSERT_EQ(geo_box_shown, step.box_shown) << step.keys;
        if (step.box_shown != 0) {
            EXPECT_EQ(calc->pixel(200, 24 + 164), kBoxBlue) << step.keys << ": the top border";
            EXPECT_EQ(calc->pixel(334, 24 + 180), kBoxBlue) << step.keys << ": a separator";
        } else {
            EXPECT_GT(ink(150, 164, 230, 191), 0) << step.keys << ": the segment again";
        }
    }
}

// UP in the lock field keeps the field: EXE there then locks the length.
TEST_F(MeasureBox, UpInTheLockFieldKeepsTheField) {
    SegmentPicked();
    ASSERT_TRUE(type("VARS RIGHT UP"));
    ASSERT_TRUE(type("EXE"));
    ASSERT_NE(geo_document->selection, nullptr);
    EXPECT_TRUE(geo_fixable(geo_document->selection)->has_measurement(*geo_document));
    ASSERT_TRUE(type("EXIT EXIT"));
    EXPECT_EQ(geo_box_shown, 0);
}

// A function graph's formula is typed as a formula: the value field does not start in ALPHA
// lock for it.
TEST_F(MeasureBox, AGraphsFormulaIsNotTypedInAlphaLock) {
    open();
    ASSERT_TRUE(type("F3 RIGHT 7 XTT EXE"));  // f(x)=x, through the start of the cursor
    ASSERT_TRUE(type("EXE"));
    ASSERT_NE(geo_document->selection, nullptr);
    ASSERT_EQ(geo_document->selection->measurement_type, GEO_TYPE_FORMULA);
    ASSERT_TRUE(type("VARS"));
    png("formula");
    EXPECT_NE(system_state.shift_state, KEY_STATE_ALPHA_LOCK);
    // A character the formula entry does not take (the arrow of the STORE key) opens nothing.
    text_audit_start();
    ASSERT_TRUE(type("->"));
    bool entry = false;
    for (int32_t i = 0; i < text_audit_count(); ++i) {
        const std::string text(reinterpret_cast<const char*>(text_audit_note(i)->text));
        if (text.find("f(x)=") != std::string::npos) entry = true;
    }
    text_audit_stop();
    EXPECT_FALSE(entry);
    ASSERT_TRUE(type("EXIT EXIT EXIT"));
}

}  // namespace
}  // namespace geoscreen
