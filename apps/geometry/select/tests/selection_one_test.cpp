// The kinds of one object: values, texts and names, fixing a typed value (a relation kept, a
// refused text, a figure that cannot take it), releasing and querying, and a measurement's
// selection written and read back.
#include <gtest/gtest.h>

#include <cstring>

#include "apps/geometry/document/geo_doc_store.h"
#include "apps/geometry/model/arcs.h"
#include "apps/geometry/model/expression.h"
#include "apps/geometry/model/measurement.h"
#include "apps/geometry/model/polygon.h"
#include "apps/geometry/model/relations.h"
#include "apps/geometry/select/tests/select_test_support.h"
#include "number/number_forms.h"

using namespace seltest;

namespace {

// Calculator texts of typed values.
const char kMinus3[] =
    "\x87"
    "3";
const char kInfinity[] = "\x7F\x53";
const char kMinusInfinity[] = "\x87\x7F\x53";

class OneObject : public SelectionTest {};

TEST_F(OneObject, SegmentLengthDirectionAndSlope) {
    gobject* a = Point(0, 0);
    gobject* b = Point(3, 4);
    GeometrySelection* s = Select({Segment(a, b)});
    EXPECT_TRUE(Near(s->compute_value(GEO_TYPE_LENGTH), 5));
    EXPECT_EQ(Text(s, GEO_TYPE_LENGTH), "5");
    EXPECT_TRUE(Near(s->compute_value(GEO_TYPE_DIRECTION), Degrees(std::atan2(4, 3)), 1e-9));
    EXPECT_TRUE(Near(s->compute_value(GEO_TYPE_SLOPE), 4.0 / 3.0, 1e-12));
    EXPECT_STREQ(s->measurement_name(GEO_TYPE_LENGTH), "Length");
    EXPECT_STREQ(s->measurement_name(GEO_TYPE_SLOPE), "Slope");
    s->select_measurement(GEO_TYPE_LENGTH);
    EXPECT_TRUE(s->is_single_value());
    s->select_measurement(GEO_TYPE_EQUATION);
    EXPECT_FALSE(s->is_single_value());
    // The other way round: the negative angle plus a full turn.
    s = Select({Segment(Point(6, 4), Point(3, 0))});
    EXPECT_TRUE(Near(s->compute_value(GEO_TYPE_DIRECTION), 180 + Degrees(std::atan2(4, 3)), 1e-9));
    // In radians.
    doc->angle_unit_setting = GEO_ANGLE_RADIANS;
    s = Select({Segment(a, b)});
    EXPECT_TRUE(Near(s->compute_value(GEO_TYPE_DIRECTION), std::atan2(4, 3), 1e-12));
}

TEST_F(OneObject, VerticalSlopesAreInfinite) {
    gobject* up = Line(1, 0, 1, 5);
    GeometrySelection* s = Select({up});
    const std::string slope = Text(s, GEO_TYPE_SLOPE);
    EXPECT_TRUE(slope == kInfinity || slope == kMinusInfinity) << slope;
    // A segment pointing down shows the negative sign before the infinity.
    s = Select({Segment(Point(4, 5), Point(4, 1))});
    EXPECT_EQ(Text(s, GEO_TYPE_SLOPE), kMinusInfinity);
    s = Select({Segment(Point(6, 1), Point(6, 5))});
    EXPECT_EQ(Text(s, GEO_TYPE_SLOPE), kInfinity);
    // Typing the infinity character fixes a vertical direction.
    gobject* slanted = Line(0, 0, 2, 1);
    Select({slanted});
    EXPECT_EQ(Fix(GEO_TYPE_SLOPE, kInfinity), GEO_FIX_DONE);
    EXPECT_EQ(CountOf(GEO_CLASS_DIRECTION), 1);
    EXPECT_TRUE(Near(slanted->line().b, 0, 1e-12));
    EXPECT_TRUE(doc->selection->lock);
    // A typed slope.
    gobject* other = Line(0, -3, 2, -2);
    Select({other});
    EXPECT_EQ(Fix(GEO_TYPE_SLOPE, "2"), GEO_FIX_DONE);
    EXPECT_TRUE(Near(doc->selection->compute_value(GEO_TYPE_SLOPE), 2, 1e-9));
}

TEST_F(OneObject, CircleAndArcMeasures) {
    gobject* o = Point(0, 0);
    GeometrySelection* s = Select({Circle(o, Point(2, 0))});
    EXPECT_TRUE(Near(s->compute_value(GEO_TYPE_RADIUS), 2));
    EXPECT_TRUE(Near(s->compute_value(GEO_TYPE_AREA), 4 * M_PI, 1e-13));
    EXPECT_TRUE(Near(s->compute_value(GEO_TYPE_CIRCUMFERENCE), 4 * M_PI, 1e-13));
    EXPECT_STREQ(s->measurement_name(GEO_TYPE_CIRCUMFERENCE), "Circum.");
    // A half circle of radius 2: both 2 pi.
    garc* arc = geo_doc_draw_arc(P(10, 0), P(12, 0), P(8, 0), N("0.001"), N("0.001"), *doc);
    ASSERT_NE(arc, nullptr);
    Recompute();
    s = Select({arc});
    ASSERT_EQ(s->kind(), GEO_SELECTION_CIRCLE);
    EXPECT_TRUE(Near(s->compute_value(GEO_TYPE_AREA), 2 * M_PI, 1e-12));
    EXPECT_TRUE(Near(s->compute_value(GEO_TYPE_CIRCUMFERENCE), 2 * M_PI, 1e-12));
    // An arc's area and circumference are never fixed.
    EXPECT_EQ(Fix(GEO_TYPE_AREA, "3"), GEO_FIX_NOT_FIXED);
}

TEST_F(OneObject, TypedRadiiAreasAndTheirRefusals) {
    gobject* o = Point(0, 0);
    gobject* c = Circle(o, Point(2, 0));
    Select({c});
    struct Case {
        const char* text;
        int32_t box;
    } refused[] = {{"0", CALC_ERR_DOMAIN}, {kMinus3, CALC_ERR_DOMAIN}, {"3+", CALC_ERR_SYNTAX}};
    for (const Case& k : refused) {
        doc->errors.clear();
        EXPECT_EQ(Fix(GEO_TYPE_AREA, k.text), GEO_FIX_REFUSED) << k.text;
        ASSERT_EQ(doc->errors.size(), 1u) << k.text;
        EXPECT_EQ(doc->errors[0], k.box) << k.text;
        EXPECT_TRUE(Near(c->radius(), 2)) << k.text;
    }
    // An area of 9 pi gives radius 3; the radius is given from then on.
    EXPECT_EQ(Fix(GEO_TYPE_AREA, "9\xD0"), GEO_FIX_DONE);  // 9 pi
    EXPECT_TRUE(Near(c->radius(), 3, 1e-12));
    EXPECT_NE(c->flags2 & GEO_FLAG2_RADIUS_FIXED, 0);
    EXPECT_TRUE(Fixable()->has_measurement(*doc));
    // A circle with a given radius keeps it.
    EXPECT_EQ(Fix(GEO_TYPE_RADIUS, "5"), GEO_FIX_DONE);
    EXPECT_EQ(doc->selection->lock, 1);
    EXPECT_TRUE(Near(c->radius(), 3, 1e-12));
    Fixable()->remove_measurement(*doc);
    EXPECT_EQ(c->flags2 & GEO_FLAG2_RADIUS_FIXED, 0);
    EXPECT_FALSE(Fixable()->has_measurement(*doc));
}

TEST_F(OneObject, PointCoordinates) {
    gobject* p = Point(1, 2);
    GeometrySelection* s = Select({p});
    EXPECT_EQ(category, GEO_CATEGORY_POINT);
    EXPECT_EQ(s->measurement_type, GEO_TYPE_COORDINATES);
    EXPECT_TRUE(s->is_pair_value());
    EXPECT_TRUE(NearPoint(s->anchor_point(GEO_TYPE_COORDINATES), 1, 2));
    EXPECT_EQ(Text(s, GEO_TYPE_COORDINATES), "1,2");
    // No comma: error 2 with the input cursor after the text.
    EXPECT_EQ(Fix(GEO_TYPE_COORDINATES, "3"), GEO_FIX_REFUSED);
    ASSERT_EQ(doc->errors.size(), 1u);
    EXPECT_EQ(doc->errors[0], CALC_ERR_SYNTAX);
    EXPECT_EQ(geo_input_error_offset, 1);
    // An error in the second part puts the cursor past the first part and the comma.
    doc->errors.clear();
    EXPECT_EQ(Fix(GEO_TYPE_COORDINATES, "12,3++"), GEO_FIX_REFUSED);
    ASSERT_EQ(doc->errors.size(), 1u);
    EXPECT_GE(geo_input_error_offset, 3);
    // Typed coordinates move the point and fix it; a fixed point refuses new ones.
    EXPECT_EQ(Fix(GEO_TYPE_COORDINATES,
                  "4,\x87"
                  "5"),
              GEO_FIX_DONE);
    EXPECT_TRUE(NearPoint(p->point(), 4, -5));
    EXPECT_NE(p->style & GEO_STYLE_FIXED, 0);
    EXPECT_EQ(Fix(GEO_TYPE_COORDINATES, "7,7"), GEO_FIX_NOT_FIXED);
    EXPECT_EQ(s->lock, 1);
    EXPECT_TRUE(NearPoint(p->point(), 4, -5));
    Fixable()->remove_measurement(*doc);
    EXPECT_EQ(p->style & GEO_STYLE_FIXED, 0);
    // The name.
    EXPECT_EQ(Fix(GEO_TYPE_NAME, "PQ"), GEO_FIX_DONE);
    EXPECT_STREQ(p->name, "PQ");
    EXPECT_EQ(Text(s, GEO_TYPE_NAME), "PQ");
}

TEST_F(OneObject, FixingASegmentLength) {
    gobject* a = Point(0, 0);
    gobject* b = Point(3, 4);
    gobject* ab = Segment(a, b);
    Recompute();
    Select({ab});
    // A value of 10^7 or more and a syntax error are refused with their boxes.
    EXPECT_EQ(Fix(GEO_TYPE_LENGTH, "10000000"), GEO_FIX_REFUSED);
    EXPECT_EQ(Fix(GEO_TYPE_LENGTH, "2+"), GEO_FIX_REFUSED);
    ASSERT_EQ(doc->errors.size(), 2u);
    EXPECT_EQ(doc->errors[0], CALC_ERR_DOMAIN);
    EXPECT_EQ(doc->errors[1], CALC_ERR_SYNTAX);
    EXPECT_EQ(CountOf(GEO_CLASS_DISTANCE), 0);
    // Releasing what is not fixed changes nothing.
    Fixable()->remove_measurement(*doc);
    EXPECT_EQ(doc->selection->lock, 0);
    // The first length: the free figure scales; the same length again finds the relation.
    EXPECT_EQ(Fix(GEO_TYPE_LENGTH, "10"), GEO_FIX_DONE);
    EXPECT_EQ(CountOf(GEO_CLASS_DISTANCE), 1);
    EXPECT_TRUE(Near(doc->selection->compute_value(GEO_TYPE_LENGTH), 10, 1e-12));
    EXPECT_EQ(Fix(GEO_TYPE_LENGTH, "10"), GEO_FIX_DONE);
    EXPECT_EQ(doc->selection->lock, 1);
    EXPECT_EQ(CountOf(GEO_CLASS_DISTANCE), 1);
    EXPECT_TRUE(Fixable()->has_measurement(*doc));
    Fixable()->remove_measurement(*doc);
    EXPECT_EQ(CountOf(GEO_CLASS_DISTANCE), 0);
    EXPECT_FALSE(Fixable()->has_measurement(*doc));
}

TEST_F(OneObject, ALengthTheFigureCannotTakeIsTakenBack) {
    gobject* a = Point(0, 0);
    gobject* b = Point(3, 4);
    a->style |= GEO_STYLE_FIXED;
    b->style |= GEO_STYLE_FIXED;
    gobject* ab = Segment(a, b);
    Recompute();
    Select({ab});
    EXPECT_EQ(Fix(GEO_TYPE_LENGTH, "7"), GEO_FIX_NOT_FIXED);
    EXPECT_EQ(doc->selection->lock, 0);
    EXPECT_EQ(CountOf(GEO_CLASS_DISTANCE), 0);
    EXPECT_TRUE(NearPoint(b->point(), 3, 4));
}

TEST_F(OneObject, VectorComponents) {
    gobject* v = Vector(Point(1, 1), Point(4, 5));
    Recompute();
    GeometrySelection* s = Select({v});
    EXPECT_EQ(category, GEO_CATEGORY_VECTOR);
    EXPECT_EQ(s->measurement_type, GEO_TYPE_EQUATION);
    EXPECT_TRUE(s->is_pair_value());
    EXPECT_EQ(Text(s, GEO_TYPE_EQUATION), "3,4");
    EXPECT_TRUE(NearPoint(s->anchor_point(GEO_TYPE_EQUATION), 3, 4));
    EXPECT_EQ(Fix(GEO_TYPE_EQUATION, "1,2"), GEO_FIX_DONE);
    EXPECT_EQ(CountOf(GEO_CLASS_VECTOR_DIFFERENCE), 1);
    EXPECT_TRUE(NearPoint(s->anchor_point(GEO_TYPE_EQUATION), 1, 2, 1e-12));
}

TEST_F(OneObject, PolygonsAndTheirCrossingMark) {
    gobject* a = Point(0, 0);
    gobject* b = Point(2, 2);
    gobject* c = Point(2, 0);
    gobject* d = Point(0, 2);
    auto* bow = gpolygon_create_empty(*doc);
    for (gobject* v : {a, b, c, d}) bow->vertices.append(v);
    bow->flags2 |= GEO_FLAG2_SHOWN | GEO_FLAG2_DEFINED;
    (void)geo_doc_add_unless_equal(bow, *doc);
    GeometrySelection* s = Select({bow});
    EXPECT_EQ(category, GEO_CATEGORY_POLYGON);
    EXPECT_EQ(Text(s, GEO_TYPE_AREA).substr(0, 2), "**");
    EXPECT_STREQ(s->measurement_name(GEO_TYPE_PERIMETER), "Perimeter");
    // Only the name is fixed.
    EXPECT_EQ(Fix(GEO_TYPE_AREA, "3"), GEO_FIX_NOT_FIXED);
    EXPECT_EQ(Fix(GEO_TYPE_NAME, "W"), GEO_FIX_DONE);
    EXPECT_NE(bow->flags2 & GEO_FLAG2_NAME_SHOWN, 0);
}

TEST_F(OneObject, ExpressionsTakeTheirFormula) {
    gexpression* e = geo_doc_new_expression(1, *doc, P(0, 0));
    ASSERT_NE(e, nullptr);
    GeometrySelection* s = Select({e});
    EXPECT_EQ(category, GEO_CATEGORY_EXPRESSION);
    EXPECT_STREQ(s->measurement_name(GEO_TYPE_NAME), "EXPR");
    EXPECT_EQ(Fix(GEO_TYPE_EXPRESSION,
                  "2\xA9"
                  "3"),
              GEO_FIX_DONE);  // 2 x 3
    EXPECT_TRUE(Near(s->compute_value(GEO_TYPE_EXPRESSION), 6));
    // A formula that does not parse: result 1 with the offset of the fault.
    EXPECT_EQ(Fix(GEO_TYPE_EXPRESSION, "@ZZ"), GEO_FIX_REFUSED);
    EXPECT_GE(geo_input_error_offset, 0);
    EXPECT_TRUE(Near(s->compute_value(GEO_TYPE_EXPRESSION), 6));
}

// A measurement's selection written with the document and read back keeps its kind, type,
// objects and flags; a read-back all-polygons selection measures the polygons read with it.
TEST_F(OneObject, SelectionsInsideMeasurementsComeBack) {
    gobject* a = Point(0, 0);
    gobject* b = Point(4, 0);
    gobject* c = Point(0, 3);
    gobject* ab = Segment(a, b);
    gobject* ac = Segment(a, c);
    Select({ab, ac});
    ASSERT_NE(
        geo_doc_new_measurement(GEO_ATTACH_NONE, "", *doc, P(1, 1), GEO_TYPE_SUPPLEMENT, 1, 1),
        nullptr);
    auto* polygon = gpolygon_create_empty(*doc);
    for (gobject* v : {a, b, c}) polygon->vertices.append(v);
    polygon->flags2 |= GEO_FLAG2_SHOWN | GEO_FLAG2_DEFINED;
    (void)geo_doc_add_unless_equal(polygon, *doc);
    Select({});
    ASSERT_EQ(doc->selection->kind(), GEO_SELECTION_POLYGONS);
    ASSERT_NE(geo_doc_new_measurement(GEO_ATTACH_NONE, "", *doc, P(2, 2), GEO_TYPE_AREA, 1, 1),
              nullptr);
    ASSERT_EQ(geo_doc_save_document(*doc, nullptr, "SEL"), 1);

    GeometryAppState state{};
    state.document = doc;
    ZRReadMCSFile reader("SEL");
    GeometryDocument* read = geo_doc_read_body(reader, &state);
    ASSERT_NE(read, nullptr) << reader.file_system()->error();
    int found = 0;
    for (gobject* o = read->model.objects.first(); o != nullptr; o = read->model.objects.next()) {
        if (o->class_id() != GEO_CLASS_MEASUREMENT) continue;
        GeometrySelection* s = static_cast<gmeasurement*>(o)->selection;
        ASSERT_NE(s, nullptr);
        if (s->kind() == GEO_SELECTION_SEGMENT_AND_SEGMENT) {
            ++found;
            EXPECT_EQ(s->measurement_type, GEO_TYPE_SUPPLEMENT);
            EXPECT_EQ(s->object(0)->class_id(), GEO_CLASS_SEGMENT);
            EXPECT_TRUE(read->model.objects.contains(s->object(1)));
            // Segments sharing an end point measure unfolded.
            EXPECT_EQ(static_cast<LineAndLineGeometrySelection*>(s)->fold, 0);
            EXPECT_TRUE(Near(s->compute_value(GEO_TYPE_ANGLE), 90, 1e-9));
        } else if (s->kind() == GEO_SELECTION_POLYGONS) {
            ++found;
            EXPECT_TRUE(Near(s->compute_value(GEO_TYPE_AREA), 6, 1e-12));
        }
    }
    EXPECT_EQ(found, 2);
    delete read;
}

// A measurement read back measures in the document it is read into: its angle in that
// document's unit, which follows a change of the unit made after the reading.
TEST_F(OneObject, AReadMeasurementTakesTheAngleUnitOfItsDocument) {
    gobject* a = Point(0, 0);
    gobject* ab = Segment(a, Point(4, 0));
    gobject* ac = Segment(a, Point(0, 3));
    doc->angle_unit_setting = GEO_ANGLE_RADIANS;
    Select({ab, ac});
    ASSERT_NE(geo_doc_new_measurement(GEO_ATTACH_NONE, "", *doc, P(1, 1), GEO_TYPE_ANGLE, 1, 1),
              nullptr);
    ASSERT_EQ(geo_doc_save_document(*doc, nullptr, "UNIT"), 1);
    // The document in use measures in degrees meanwhile: the read one keeps its own radians.
    doc->angle_unit_setting = GEO_ANGLE_DEGREES;

    GeometryAppState state{};
    state.document = doc;
    ZRReadMCSFile reader("UNIT");
    GeometryDocument* read = geo_doc_read_body(reader, &state);
    ASSERT_NE(read, nullptr) << reader.file_system()->error();
    ASSERT_EQ(read->angle_unit_setting, GEO_ANGLE_RADIANS);
    gmeasurement* measured = nullptr;
    for (gobject* o = read->model.objects.first(); o != nullptr; o = read->model.objects.next()) {
        if (o->class_id() == GEO_CLASS_MEASUREMENT) measured = static_cast<gmeasurement*>(o);
    }
    ASSERT_NE(measured, nullptr);
    ASSERT_NE(measured->selection, nullptr);
    EXPECT_TRUE(Near(measured->selection->compute_value(GEO_TYPE_ANGLE), M_PI / 2, 1e-9));
    read->angle_unit_setting = GEO_ANGLE_DEGREES;
    EXPECT_TRUE(Near(measured->selection->compute_value(GEO_TYPE_ANGLE), 90, 1e-9));
    delete read;
}

// A stored measurement label whose selection kind has no class (such a kind writes nothing but
// its number): the label is read without a selection and the rest of the document after it.
class KindOnly : public GeometrySelection {
  public:
    explicit KindOnly(int32_t kind_number) : kind_(kind_number) {}
    int32_t kind() const override { return kind_; }
    void write(ZRWriteMCSFile&) override {}

  private:
    int32_t kind_;
};

TEST_F(OneObject, MeasurementsOfAKindWithoutAClassAreReadWithoutASelection) {
    const int32_t kinds[] = {9, 10, 11, 20, 26, 27, 1000};
    (void)Point(1, 2);
    for (int32_t kind : kinds) {
        auto* label = new gmeasurement(P(3, 3), new KindOnly(kind), GEO_ATTACH_NONE);
        label->set_text("m=");
        geo_doc_add_object(*doc, label);
    }
    (void)Point(5, 6);
    ASSERT_EQ(geo_doc_save_document(*doc, nullptr, "KIND"), 1);

    GeometryAppState state{};
    state.document = doc;
    ZRReadMCSFile reader("KIND");
    GeometryDocument* read = geo_doc_read_body(reader, &state);
    ASSERT_NE(read, nullptr) << reader.file_system()->error();
    size_t labels = 0;
    int points = 0;
    for (gobject* o = read->model.objects.first(); o != nullptr; o = read->model.objects.next()) {
        if (o->class_id() == GEO_CLASS_MEASUREMENT) {
            auto* m = static_cast<gmeasurement*>(o);
            EXPECT_EQ(m->selection, nullptr) << "label " << labels;
            EXPECT_STREQ(m->text, "m=");
            ++labels;
        } else if (o->class_id() == GEO_CLASS_POINT) {
            ++points;
        }
    }
    EXPECT_EQ(labels, std::size(kinds));
    EXPECT_EQ(points, 2);
    delete read;
}

}  // namespace
