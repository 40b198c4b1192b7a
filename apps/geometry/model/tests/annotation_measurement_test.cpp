// Text annotations, measurement labels and attached angles: settings, anchoring, undo, texts by
// the number format, copies, persistence, and the arc and label of an angle drawn into display
// memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "apps/geometry/draw/geo_draw.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/kernel/geo_xform.h"
#include "apps/geometry/model/expression.h"
#include "apps/geometry/model/lines.h"
#include "apps/geometry/model/measurement.h"
#include "apps/geometry/model/polygon.h"
#include "apps/geometry/model/relations.h"
#include "apps/geometry/model/tests/model_test_support.h"
#include "base/display.h"
#include "base/system_state.h"
#include "base/tests/display_dump.h"
#include "eval/format_number.h"
#include "number/calc_value.h"
#include "storage/app_folders.h"
#include "storage/mcs_folders.h"
#include "testsupport/test_output.h"

using namespace modeltest;

namespace {

// The box spans 38.3 units over the 383 steps between 384 columns, and 19.1 units over 191 steps
// between rows, so one pixel is 0.1 unit and one unit is ten pixels. The pixel distances expected
// by the tests rest on this. The white fill lets a test tell drawn pixels from untouched ones.
GeoPlane TenPixels() {
    GeoPlane plane{};
    geo_plane_for_content(plane, GeoBox{N("-19.2"), N("19.1"), N("9.6"), N("-9.5"), 1});
    disp_fill_content(COLOR_WHITE);
    return plane;
}

// Writes the objects and reads them back with the test factory.
std::vector<gobject*> RoundTrip(const std::vector<gobject*>& objects, ZRReadMCSFile*& reader) {
    // The reader is handed back through the reference because the objects it read are destroyed
    // through it: a caller calls destroy_objects first and then deletes the reader. The originals
    // stay with the caller.
    int index = 0;
    (void)mcs_folder_create(FOLDER_GEOM, &index);
    {
        // The block closes the writer before the reader opens the same name.
        ZRWriteMCSFile file("NOTES");
        // Both passes must write the same objects in the same order, each ended by a null, with
        // end_pass between them.
        for (int pass = 0; pass < 2; ++pass) {
            for (gobject* o : objects) file.write_object(o);
            file.write_object(nullptr);
            if (pass == 0) file.end_pass();
        }
        EXPECT_EQ(file.file_system()->error(), 0);
    }
    reader = new ZRReadMCSFile("NOTES");
    reader->add_factory(test_factory());
    std::vector<gobject*> read;
    // The null written after the objects ends this loop. The cast is unchecked, so the factory may
    // make nothing but gobjects here.
    while (ZRSequenceableObject* o = reader->read_object())
        read.push_back(static_cast<gobject*>(o));
    EXPECT_EQ(reader->file_system()->error(), 0);
    return read;
}

TEST(Annotations, TheSettingAndItsFreeForm) {
    gannotation note(P(0, 0));
    EXPECT_EQ(note.column, 1);
    EXPECT_EQ(note.row, 2);
    struct Case {
        int32_t column, row;
        bool taken;
    };
    // The cases run on one note and a refused pair must leave it alone. The last accepted pair is
    // (-999, -999), and the two refused after it keep it, so the checks below find a free setting.
    // Reordering the cases would change what they see.
    const Case cases[] = {{2, 5, true},       {2, -1, false}, {3, 7, true},  {-999, 0, false},
                          {-999, -999, true}, {4, 0, false},  {-5, 0, false}};
    for (const Case& c : cases) EXPECT_EQ(note.set_attachment(c.column, c.row), c.taken);
    int32_t column = 0;
    int32_t row = 0;
    // With a last argument of 1 a free setting is reported as (0, 0), which a caller can use as a
    // format; with 0 the stored pair comes back as it is.
    note.get_attachment(column, row, 1);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row, 0);
    note.get_attachment(column, row, 0);
    EXPECT_EQ(column, GEO_ATTACHMENT_FREE);
    EXPECT_EQ(row, GEO_ATTACHMENT_FREE);
    // Written to an ordinary document and read back, a free setting is still free (not the
    // Fix 9 its low bits would spell).
    ZRReadMCSFile* reader = nullptr;
    note.set_text("free");
    // -999 is -63 times 16 plus 9, so a reader that kept just the low four bits would get 9 for
    // the row.
    const std::vector<gobject*> read = RoundTrip({&note}, reader);
    ASSERT_EQ(read.size(), 1u);
    auto* back = static_cast<gannotation*>(read[0]);
    back->get_attachment(column, row, 0);
    EXPECT_EQ(column, GEO_ATTACHMENT_FREE);
    EXPECT_STREQ(back->text, "free");
    reader->destroy_objects();
    delete reader;
}

TEST(Annotations, TextsStayInTheirField) {
    gannotation note(P(0, 0));
    // Forty digits go in and 31 stay.
    note.set_text("0123456789012345678901234567890123456789");
    EXPECT_EQ(std::strlen(note.text), 31u);
    // A two-byte character that would end at byte 32 is left out whole.
    note.set_text("012345678901234567890123456789\xE6\x91");
    // 30 digits and a two-byte character make 32 bytes, one more than the 31 that fit. Cutting at
    // 31 would leave a lone lead byte at the end of the text.
    EXPECT_EQ(std::strlen(note.text), 30u);
}

TEST(Annotations, ScreenAnchoredLabelsStayOnTheScreen) {
    GeoPlane plane = TenPixels();
    gannotation note(P(1, 1));
    note.set_text("hi");
    // This gives the label its pixels from its world point: (1, 1) lies at column (1 + 19.2) / 0.1
    // = 202. The move then makes it 207, and after the pan by ten units the same column stands for
    // x = 11.5.
    note.sync_position(plane, 1);
    const int32_t x = note.screen_x;
    note.move_label(5, -3);
    EXPECT_EQ(note.screen_x, x + 5);
    // Panned: the label keeps its pixels and takes the world point under them.
    GeoGraph::fit_window(plane, GeoBox{N("-9.2"), N("29.1"), N("9.6"), N("-9.5"), 1});
    (void)note.draw(plane, 0);
    const GeoPixel at = GeoGraph::world_to_screen(plane, note.point());
    EXPECT_EQ(at.x, x + 5);
    // This label was never synced to a plane, so it has no pixels to move and its world point must
    // stay.
    gannotation free_note(P(1, 1));
    free_note.move_label(5, -3);
    EXPECT_TRUE(At(&free_note, 1, 1));
    // Outside the drawing area: nothing drawn, the label box still updated.
    gannotation far(P(100, 100));
    far.set_text("far");
    // Cleared first, so that the 1 found afterwards can come from draw alone.
    far.label_box.valid = 0;
    (void)far.draw(plane, 0);
    EXPECT_EQ(far.label_box.valid, 1);
}

TEST(Annotations, UndoRestoresTextSettingAndPositionTogether) {
    gannotation note(P(0, 0));
    note.set_text("before");
    // The saved state has the default column 1 and screen_x 0. Text, setting and pixel are all
    // changed after it, and a single swap must bring back all three.
    note.save_geometry();
    note.set_text("after");
    ASSERT_TRUE(note.set_attachment(2, 4));
    note.screen_x = 77;
    note.swap_geometry();
    EXPECT_STREQ(note.text, "before");
    EXPECT_EQ(note.column, 1);
    EXPECT_EQ(note.screen_x, 0);
}

// The display text of a measurement as the plane's drawing makes it.
std::string Shown(gmeasurement* m, GeoPlane& plane) {
    // The display field is not refreshed when the selection's value changes, so it has to be
    // rebuilt before each look at it.
    m->update_text(plane);
    return m->display;
}

TEST(Measurements, TextsByTheNumberFormat) {
    TestModel doc;
    GeoPlane plane = TenPixels();
    gmeasurement* m = Measuring(3.14159);
    m->selection->model = &doc;
    m->selection->measurement_type = 2;
    EXPECT_EQ(Shown(m, plane), "3.14");  // a new measurement: Fix 2
    static_cast<TestSelection*>(m->selection)->value = N("1E-12");
    EXPECT_EQ(Shown(m, plane), "0");
    // The label's own text goes in front and the unit behind the value. Fix 2 drops trailing
    // zeros: 5 is shown, not 5.00.
    static_cast<TestSelection*>(m->selection)->value = N(5);
    m->set_text("Length:");
    doc.length_unit = "cm";
    EXPECT_EQ(Shown(m, plane), "Length:5cm");
    // Sci 3: the text of the display format 0x33.
    ASSERT_TRUE(m->set_attachment(2, 3));
    m->set_text("");
    static_cast<TestSelection*>(m->selection)->value = N("3.14159");
    char expected[64];
    {
        // The expected text comes from the calculator's own formatter under a temporary format.
        // The override ends with the block, so the label below must reach the same text from its
        // own setting and not from the system's.
        const SetupOverride sci(&SystemState::display_format, 0x33);
        CalcValue v{};
        BcdNumber stored{};
        number_from_work(N("3.14159"), stored);
        std::memcpy(v.bytes, stored.bytes, sizeof stored.bytes);
        fmt_value_text(v, expected, 0);
    }
    EXPECT_EQ(Shown(m, plane), std::string(expected) + "cm");
    // A pair, rounded by the format, with no unit.
    gmeasurement* pair = MeasuringPair(1.234, -2.5);
    // The document still has "cm" as its length unit, so a unit wrongly added to a pair would show
    // up here.
    pair->selection->model = &doc;
    pair->selection->measurement_type = 2;
    // 1.234 is rounded to 1.23, and the minus sign is the single byte 0x87. The literal is split
    // because a hex escape takes every hex digit that follows, so the 2 would become part of it.
    EXPECT_EQ(Shown(pair, plane),
              "(1.23,\x87"
              "2.5)");
    delete pair;
    delete m;
}

TEST(Measurements, DisplayTextsNeverRunPastTheirField) {
    GeoPlane plane = TenPixels();
    // The selection must come from new: the label holds it by reference count, and the last
    // release destroys it.
    auto* s = new TestSelection(9);
    s->text = "A long equation text of a conic that does not fit into sixty-three bytes at all";
    gmeasurement m(P(0, 0), s, GEO_ATTACH_NONE);
    // The label's text has 31 bytes and the selection's 79, together 110, so the result has to be
    // cut to 63 plus the terminator.
    m.set_text("0123456789012345678901234567890");
    m.update_text(plane);
    EXPECT_EQ(std::strlen(m.display), 63u);
}

TEST(Measurements, NumericKindsCopiesAndReferences) {
    auto* equation = new TestSelection(3);
    equation->measurement_type = GEO_TYPE_EQUATION;
    gmeasurement of_line(P(0, 0), equation, GEO_ATTACH_NONE);
    EXPECT_FALSE(of_line.is_numeric());
    // The measurement type is the same as above; the kind alone makes this one a number, since a
    // vector's value is a pair of components.
    auto* vector = new TestSelection(GEO_SELECTION_VECTOR);
    vector->measurement_type = GEO_TYPE_EQUATION;
    gmeasurement of_vector(P(0, 0), vector, GEO_ATTACH_NONE);
    EXPECT_TRUE(of_vector.is_numeric());
    // A copy is a plain label with the text shown when it was made.
    GeoPlane plane = TenPixels();
    gmeasurement* m = Measuring(2.5);
    // The copy takes the text that is on display, so the text must be made before copy_into. The
    // value is changed to 7 afterwards to show that the copy no longer follows the selection.
    m->update_text(plane);
    ZRList copies;
    gobject* copied = m->copy_into(copies);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->class_id(), GEO_CLASS_ANNOTATION);
    static_cast<TestSelection*>(m->selection)->value = N(7);
    m->update_text(plane);
    EXPECT_STREQ(static_cast<gannotation*>(copied)->text, "2.5");
    char value[64];
    m->value_text(value, sizeof value);
    EXPECT_STREQ(value, "7");
    delete copied;
    delete m;
}

TEST(Measurements, AreaCalculationShowsTheFigureLabel) {
    TestModel doc;
    auto* a = doc.add(new gpoint(P(0, 0)));
    auto* b = doc.add(new gpoint(P(4, 0)));
    auto* c = doc.add(new gpoint(P(0, 3)));
    a->set_name("A");
    b->set_name("B");
    c->set_name("C");
    auto* triangle = doc.add(new gpolygon);
    for (gobject* v :
         {static_cast<gobject*>(a), static_cast<gobject*>(b), static_cast<gobject*>(c)}) {
        // The order of the vertices is the order of the letters in the label.
        triangle->vertices.append(v);
    }
    auto* s = new TestSelection(3);
    s->model = &doc;
    s->measurement_type = GEO_TYPE_AREA;
    s->objects[0] = triangle;
    // The area, 4 x 3 / 2 = 6, is put in by hand because the test selection returns a stored
    // value. The mode of the plane then decides whether this number or the figure's name is shown.
    s->value = triangle->area();
    gmeasurement m(P(0, 0), s, GEO_ATTACH_NONE);
    GeoPlane plane = TenPixels();
    plane.mode = GEO_MODE_AREA_CALC;
    m.update_text(plane);
    // The literal is split so that the A of the name is not read as a further digit of the escape
    // before it.
    EXPECT_STREQ(m.display,
                 "\xE6\xAC"
                 "ABC");
    plane.mode = 1;
    m.update_text(plane);
    EXPECT_STREQ(m.display, "6");
    EXPECT_TRUE(geo_measurement_is_of(&m, triangle));
}

TEST(Measurements, WrittenAndReadBack) {
    gmeasurement* m = Measuring(4.5);
    m->selection->measurement_type = 6;
    m->set_text("r=");
    ASSERT_TRUE(m->set_attachment(2, 3));
    ZRReadMCSFile* reader = nullptr;
    const std::vector<gobject*> read = RoundTrip({m}, reader);
    ASSERT_EQ(read.size(), 1u);
    // A checked cast, since the class of the object read back is part of what is tested. The
    // selection inside it is a new one, made by the factory for the stored kind.
    auto* back = dynamic_cast<gmeasurement*>(read[0]);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->selection, nullptr);
    EXPECT_EQ(back->selection->kind(), 3);
    EXPECT_EQ(back->selection->measurement_type, 6);
    EXPECT_TRUE(Near(back->selection->compute_value(6), 4.5));
    EXPECT_STREQ(back->text, "r=");
    EXPECT_EQ(back->column, 2);
    EXPECT_EQ(back->row, 3);
    EXPECT_EQ(back->attachment_kind, GEO_ATTACH_NONE);
    reader->destroy_objects();
    delete reader;
    delete m;
}

// Two segments AB and AC meeting at A at 60 degrees, with their incidences.
struct Corner {
    TestModel doc;
    gpoint* a;
    gpoint* b;
    gpoint* c;
    gsegment* ab;
    gsegment* ac;
    gmeasurement* arc;
    gmeasurement* label;

    Corner() {
        a = doc.add(new gpoint(P(0, 0)));
        b = doc.add(new gpoint(P(4, 0)));
        // (2, 2 x sqrt 3) is 4 units from A at 60 degrees, so both sides have the same length.
        c = doc.add(new gpoint(P(2, 3.4641016151377544)));
        ab = doc.place(new gsegment(a, b));
        ac = doc.place(new gsegment(a, c));
        // Each of the two measurements gets a selection of its own. Pair() reads ab and ac, so the
        // segments must exist before this line.
        arc = doc.add(new gmeasurement(P(0, 0), Pair(), GEO_ATTACH_ANGLE_ARC));
        label = doc.add(new gmeasurement(P(0, 0), Pair(), GEO_ATTACH_ANGLE_LABEL));
        // The links go both ways: the arc knows its label and the label finds its arc. Drawing and
        // dragging an angle mark need both measurements.
        arc->angle_symbol()->partner = label;
        label->angle_symbol()->arc_measurement = arc;
        ASSERT_ARC();
    }
    GeometrySelection* Pair() {
        auto* s = new TestSelection(GEO_SELECTION_SEGMENT_AND_SEGMENT);
        s->model = &doc;
        s->measurement_type = GEO_TYPE_ANGLE;
        s->objects[0] = ab;
        s->objects[1] = ac;
        return s;
    }
    void ASSERT_ARC() {}
    gmeasurement::AttachedAngleSymbol* symbol() {
        // Valid for the arc only: the behaviour of the label is another class, AttachedAngleLabel.
        return static_cast<gmeasurement::AttachedAngleSymbol*>(arc->angle_symbol());
    }
};

TEST(AngleMarks, AnAngleBetweenTwoSegmentsAtTheirCorner) {
    Corner k;
    GeoPlane plane = TenPixels();
    GeoArcRecord record;
    ASSERT_TRUE(gmeasurement::AttachedAngleSymbol::geometry(&plane, k.arc, k.symbol(), record));
    // The arc lies between AB and AC: its middle on the bisector at 30 degrees.
    EXPECT_TRUE(Near(geo_num_rad_to_deg(record.middle_angle), 30, 1e-9));
    EXPECT_TRUE(Near(geo_arc_angle(record, 0), 60, 1e-9));
    (void)k.arc->draw(plane, 0);
    (void)k.label->draw(plane, 0);
    EXPECT_STREQ(k.label->display, "60");
    // The label's anchor: 48 pixels from A on the bisector.
    const GeoPoint p = k.label->point();
    // A is the origin, so the length of the anchor is its distance from A: 48 pixels at 0.1 unit
    // each.
    EXPECT_TRUE(Near(geo_vec_length(p), 4.8, 1e-9));
    EXPECT_TRUE(Near(geo_num_rad_to_deg(geo_vec_angle(p)), 30, 1e-9));
    char value[32];
    k.arc->value_text(value, sizeof value);
    EXPECT_STREQ(value, "60");
    // The arc can give the value as text, but it leaves showing it to the label.
    EXPECT_FALSE(k.arc->angle_symbol()->shows_value());
    EXPECT_TRUE(save_display_picture(test_output_path("geometry_angle_60")));
    // In radians, with the unit shown.
    k.doc.unit = 1;
    k.doc.units_shown = true;
    (void)k.label->draw(plane, 0);
    EXPECT_STREQ(k.label->display, "1.05rad");
}

TEST(AngleMarks, PerpendicularLinesGetASquareCorner) {
    // The numbers are the coefficients of ax + by + c = 0, so these are the x axis and the y axis.
    TestModel doc;
    auto* l1 = doc.add(new TestLine(0, 1, 0));
    auto* l2 = doc.add(new TestLine(1, 0, 0));
    auto* s = new TestSelection(GEO_SELECTION_LINE_AND_LINE);
    s->model = &doc;
    s->measurement_type = GEO_TYPE_ANGLE;
    s->objects[0] = l1;
    s->objects[1] = l2;
    gmeasurement arc(P(0, 0), s, GEO_ATTACH_ANGLE_ARC);
    GeoPlane plane = TenPixels();
    (void)arc.draw(plane, 0);
    GeoArcRecord record;
    ASSERT_TRUE(gmeasurement::AttachedAngleSymbol::geometry(
        &plane, &arc, static_cast<gmeasurement::AttachedAngleSymbol*>(arc.angle_symbol()), record));
    // The corner C = A + (B - V), A and B at 0.75 x 24 pixels (1.8 units) on the legs.
    const GeoPoint a = geo_vec_add(record.vertex, P(1.8 * std::cos(D(record.start_angle)),
                                                    1.8 * std::sin(D(record.start_angle))));
    const GeoPoint b = geo_vec_add(
        record.vertex, P(1.8 * std::cos(D(record.end_angle)), 1.8 * std::sin(D(record.end_angle))));
    const GeoPixel corner =
        GeoGraph::world_to_screen(plane, geo_vec_sub(geo_vec_add(a, b), record.vertex));
    // The pixel is asked for by row first, then column.
    EXPECT_NE(disp_get_pixel(corner.y, corner.x), RGB565_WHITE);
    // No arc: the point of the arc on the bisector at 24 pixels stays white.
    const GeoPixel on_arc = GeoGraph::world_to_screen(plane, record.middle);
    EXPECT_EQ(disp_get_pixel(on_arc.y, on_arc.x), RGB565_WHITE);
}

// Two lines crossing at 30 degrees: the mark on each of the four sides shows 30 or 150, the same
// value on opposite sides.
TEST(AngleMarks, LinesAt30DegreesGive30And150) {
    TestModel doc;
    auto* l1 = doc.add(new TestLine(0, 1, 0));
    // -0.5x + 0.866y = 0 is the line through the origin that rises at 30 degrees.
    auto* l2 = doc.add(new TestLine(-0.5, 0.86602540378443864676, 0));
    auto* s = new TestSelection(GEO_SELECTION_LINE_AND_LINE);
    s->model = &doc;
    s->measurement_type = GEO_TYPE_ANGLE;
    s->objects[0] = l1;
    s->objects[1] = l2;
    gmeasurement arc(P(0, 0), s, GEO_ATTACH_ANGLE_ARC);
    GeoPlane plane = TenPixels();
    auto* symbol = static_cast<gmeasurement::AttachedAngleSymbol*>(arc.angle_symbol());
    double degrees[4] = {};
    for (int32_t side = 0; side < 4; ++side) {
        symbol->side = side;
        GeoArcRecord record;
        ASSERT_TRUE(gmeasurement::AttachedAngleSymbol::geometry(&plane, &arc, symbol, record));
        degrees[side] = D(geo_arc_angle(record, 0));
    }
    // Sides 0 and 3 are opposite, as are 1 and 2. Which of the two pairs has the 30 degrees is
    // left open, hence the min and max below.
    EXPECT_NEAR(degrees[0], degrees[3], 1e-9);
    EXPECT_NEAR(degrees[1], degrees[2], 1e-9);
    EXPECT_NEAR(std::min(degrees[0], degrees[1]), 30, 1e-9);
    EXPECT_NEAR(std::max(degrees[0], degrees[1]), 150, 1e-9);
}

TEST(AngleMarks, SidesByKeysAndByDragging) {
    // Forward goes round as 0, 1, 3, 2 and back to 0, from one side to its neighbour and not by
    // number; backward is the exact reverse. A side outside 0 to 3 restarts at 0.
    const int32_t forward[4] = {1, 3, 0, 2};
    for (int32_t side = 0; side < 4; ++side) EXPECT_EQ(geo_arc_next_side(1, side), forward[side]);
    const int32_t backward[4] = {2, 0, 3, 1};
    for (int32_t side = 0; side < 4; ++side) EXPECT_EQ(geo_arc_next_side(0, side), backward[side]);
    EXPECT_EQ(geo_arc_next_side(1, 7), 0);

    Corner k;
    const int32_t inside = k.symbol()->side;
    // Within the same angle nothing changes; across the line AB the arc goes to the other side.
    k.arc->drag(GeoDragRecord{P(1, 1), P(2, 1), N("0.05")}, nullptr);
    // Seen from A, (1, 1) is at 45 degrees and (2, 1) at about 27, both between 0 and 60. The next
    // drag ends at (3, -1), about 18 degrees below AB.
    EXPECT_EQ(k.symbol()->side, inside);
    k.arc->drag(GeoDragRecord{P(1, 1), P(3, -1), N("0.05")}, nullptr);
    EXPECT_NE(k.symbol()->side, inside);
    EXPECT_TRUE(geo_attached_angle_matches(k.arc, k.arc, k.symbol()->side));
}

TEST(AngleMarks, ADraggedLabelKeepsItsPixelsWhenZoomed) {
    Corner k;
    GeoPlane plane = TenPixels();
    (void)k.label->draw(plane, 0);
    const GeoPoint was = k.label->point();
    // The label is pulled up by 2 units, which is 20 pixels on this plane.
    k.label->drag(GeoDragRecord{was, geo_vec_add(was, P(0, 2)), N("0.05")}, nullptr);
    (void)k.label->draw(plane, 0);
    const GeoPixel a = GeoGraph::world_to_screen(plane, P(0, 0));
    const GeoPixel before = GeoGraph::world_to_screen(plane, k.label->point());
    GeoPlane zoomed{};
    // This box is half as wide, so a unit is now 20 pixels. A label that kept its world offset
    // from A would be twice as many pixels away; the one pixel allowed below is for rounding.
    geo_plane_for_content(zoomed, GeoBox{N("-9.6"), N("9.55"), N("4.8"), N("-4.75"), 1});
    (void)k.label->draw(zoomed, 0);
    const GeoPixel a2 = GeoGraph::world_to_screen(zoomed, P(0, 0));
    const GeoPixel after = GeoGraph::world_to_screen(zoomed, k.label->point());
    EXPECT_NEAR(after.x - a2.x, before.x - a.x, 1);
    EXPECT_NEAR(after.y - a2.y, before.y - a.y, 1);
}

TEST(AngleMarks, BehavioursWrittenAndReadBack) {
    Corner k;
    k.symbol()->side = 2;
    ZRReadMCSFile* reader = nullptr;
    // Both measurements are written together, so that each link can be restored to the object read
    // back and not to the original. They come back in the order written.
    const std::vector<gobject*> read = RoundTrip({k.arc, k.label}, reader);
    ASSERT_GE(read.size(), 2u);
    auto* arc = dynamic_cast<gmeasurement*>(read[0]);
    auto* label = dynamic_cast<gmeasurement*>(read[1]);
    ASSERT_TRUE(arc != nullptr && label != nullptr);
    ASSERT_NE(arc->behaviour, nullptr);
    EXPECT_EQ(static_cast<gmeasurement::AttachedAngleSymbol*>(arc->behaviour)->side, 2);
    EXPECT_EQ(arc->behaviour->partner, label);
    EXPECT_EQ(label->behaviour->arc_measurement, arc);
    // The distance is stored in pixels, which is why it can be compared with 48 without a plane.
    EXPECT_TRUE(
        Near(static_cast<gmeasurement::AttachedAngleLabel*>(label->behaviour)->distance, 48));
    reader->destroy_objects();
    delete reader;
}

}  // namespace
