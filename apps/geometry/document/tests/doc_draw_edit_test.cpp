// Drawing figures from positions (reusing points, binding new points to what lies under them,
// snapping free points to the grid) and editing them: deleting with what depends on them,
// freeing the figure from its constraints, dragging with take-back, transforming the selection.
#include <gtest/gtest.h>

#include <cmath>

#include "apps/geometry/document/geo_doc_draw.h"
#include "apps/geometry/document/geo_doc_edit.h"
#include "apps/geometry/document/tests/document_test_support.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/kernel/geo_xform.h"
#include "apps/geometry/model/annotation.h"
#include "apps/geometry/model/arcs.h"
#include "apps/geometry/model/conics.h"
#include "apps/geometry/model/lines.h"
#include "apps/geometry/model/relations.h"
#include "apps/geometry/model/transforms.h"

using namespace doctest;

namespace {

// Exercises the drawing and editing calls on a fresh document per test, with positions in figure
// units instead of real clicks. A drawing call first resolves each position to an existing or new
// point, then builds the figure on those points and ties it to them by relations, so the tests
// count relations as well as figures. The editing tests draw their figure the same way, then often
// close that step with geo_doc_finish_edit, so that the following deletion or drag is an edit of
// its own.
class Drawing : public DocumentTest {
  protected:
    // The pick radius and half a pixel of a view of ten pixels a unit.
    const GeoNum tolerance = N("0.3");
    const GeoNum half = N("0.05");
    // Stands for one click. The result is the point found or made, and created tells which: 0 for
    // a reused point, 1 for a new one.
    gobject* At(double x, double y, int& created, bool named = true) {
        return geo_doc_point_from_screen(created, named, *doc, P(x, y), tolerance, half);
    }
    // The coefficients are those of ax + by + c = 0, so (0, 1, 0) is the line y = 0 and (1, 0, -2)
    // is x = 2.
    gobject* Line(double a, double b, double c) {
        return geo_doc_add_unless_equal(geo_doc_new_line(*doc, L(a, b, c)), *doc);
    }
};

TEST_F(Drawing, AClickNearAPointReusesIt) {
    gpoint* a = Point(1, 1);
    const int32_t n = Count();
    // Starts at a value the call does not give, so the 0 below proves that it was written.
    int created = -1;
    // The click is about 0.22 from (1, 1), the root of 0.2² + 0.1², and so inside the pick radius
    // of 0.3.
    EXPECT_EQ(At(1.2, 0.9, created), a);
    EXPECT_EQ(created, 0);
    EXPECT_EQ(Count(), n);
}

TEST_F(Drawing, ClicksOnCurvesBindTheNewPoint) {
    gobject* horizontal = Line(0, 1, 0);
    int created = 0;
    gobject* on_line = At(4, 0.1, created);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(CountOf(GEO_CLASS_INCIDENCE), 1);
    EXPECT_TRUE(geo_has_relation_to(GEO_CLASS_INCIDENCE, on_line, horizontal));

    gobject* vertical = Line(1, 0, -2);
    // The click lies 0.1 from both lines, so the point is bound to each: two incidences on top of
    // the one from the first click. The earlier point near (4, 0) is too far away to be reused.
    gobject* crossing = At(2.1, 0.1, created);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(CountOf(GEO_CLASS_INCIDENCE), 3);
    EXPECT_TRUE(geo_has_relation_to(GEO_CLASS_INCIDENCE, crossing, horizontal));
    EXPECT_TRUE(geo_has_relation_to(GEO_CLASS_INCIDENCE, crossing, vertical));

    // An ellipse about (0, 5) with half axes 3 and 1. Its leftmost point is (-3, 5), so the click
    // at (-3.05, 5) misses the curve by only 0.05, while both lines are out of reach.
    GeoConic conic;
    conic.p1 = P(0, 5);
    conic.p2 = P(3, 5);
    conic.p3 = P(0, 6);
    conic.kind = GEO_CONIC_ELLIPSE;
    gobject* ellipse = geo_doc_add_unless_equal(new gellipse(conic), *doc);
    gobject* on_curve = At(-3.05, 5, created);
    EXPECT_EQ(created, 1);
    bool found = false;
    // A point on a conic is held by an on-curve relation, not an incidence. The class is checked
    // before the cast, since the list mixes all kinds of objects.
    for (gobject* o = doc->model.objects.first(); o != nullptr; o = doc->model.objects.next()) {
        if (o->class_id() != GEO_CLASS_ON_CURVE) continue;
        auto* r = static_cast<gon_curve*>(o);
        found = r->first == on_curve && r->second == ellipse && r->mode == 66;
    }
    EXPECT_TRUE(found);
}

TEST_F(Drawing, FreePointsSnapToTheGrid) {
    doc->grid = 1;
    doc->grid_space = GEO_ONE;
    int created = 0;
    // Each coordinate goes to the nearest multiple of the grid space: 1.4 to 1 and -2.6 to -3.
    gobject* p = At(1.4, -2.6, created);
    EXPECT_TRUE(NearPoint(p->point(), 1, -3));
    // Without a grid the coordinates become short within half a pixel (0.05).
    doc->grid = 0;
    gobject* q = At(2.4013, 1.2987, created);
    EXPECT_TRUE(NearPoint(q->point(), 2.4013, 1.2987, 0.05 / 2.4));
    for (const GeoNum& v : {q->point().x, q->point().y}) {
        // A short coordinate has at most two decimals: 2.4 gives 240 and passes, whereas an
        // unrounded 2.4013 would give 240.13 and fail.
        const double hundredths = D(v) * 100;
        EXPECT_NEAR(hundredths, std::round(hundredths), 1e-9) << D(v);
    }
}

TEST_F(Drawing, SegmentsVectorsAndTheSamePointTwice) {
    gpoint* a = Point(0, 0);
    const int32_t n = Count();
    // Both positions are within 0.3 of a, so both ends resolve to it. A segment of no length is
    // not made; the point itself comes back and the document does not grow.
    EXPECT_EQ(geo_doc_draw_segment(P(0.1, 0), P(0, 0.1), tolerance, half, *doc), a);
    EXPECT_EQ(Count(), n);

    // The start reuses a and only the end is new, which makes two points in all.
    gobject* s = geo_doc_draw_segment(P(0, 0), P(3, 4), tolerance, half, *doc);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->class_id(), GEO_CLASS_SEGMENT);
    EXPECT_TRUE(doc->model.figures.contains(s));
    EXPECT_EQ(CountOf(GEO_CLASS_POINT), 2);

    // The vector takes the name and its two end points stay unnamed, unlike the ends of a segment.
    gobject* v = geo_doc_draw_vector(P(5, 5), P(6, 7), tolerance, half, *doc);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->class_id(), GEO_CLASS_VECTOR);
    EXPECT_STREQ(v->name, "r");
    gobject* tail = nullptr;
    gobject* head = nullptr;
    ASSERT_TRUE(v->segment_ends(tail, head));
    EXPECT_STREQ(tail->name, "");
    EXPECT_STREQ(head->name, "");

    // Both positions are clear of the figures drawn so far, so the new points are free and the
    // line adds just its own two incidences.
    gobject* line = geo_doc_draw_line(P(-5, 2), P(5, 2), tolerance, half, *doc);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->class_id(), GEO_CLASS_LINE);
    EXPECT_EQ(CountOf(GEO_CLASS_INCIDENCE), 2 + 2 + 2);  // segment, vector, line
}

TEST_F(Drawing, ASemicircleHasAHiddenCentreOutsideTheFigure) {
    garc* arc = geo_doc_draw_semicircle(P(-2, 0), P(2, 0), tolerance, half, *doc);
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->kind, garc::SEMICIRCLE);
    gobject* centre = nullptr;
    // The search goes through the object list because the centre, the midpoint (0, 0) of the two
    // ends, is missing from the figure list.
    for (gobject* o = doc->model.objects.first(); o != nullptr; o = doc->model.objects.next()) {
        if (o->class_id() == GEO_CLASS_POINT && NearPoint(o->point(), 0, 0)) centre = o;
    }
    ASSERT_NE(centre, nullptr);
    EXPECT_FALSE(centre->shown());
    EXPECT_FALSE(doc->model.figures.contains(centre));
    EXPECT_TRUE(doc->model.figures.contains(arc));
}

TEST_F(Drawing, ACircleThroughAPointAndItsTangent) {
    gobject* circle = geo_doc_draw_circle(P(0, 0), P(2, 0), tolerance, half, *doc);
    ASSERT_NE(circle, nullptr);
    EXPECT_TRUE(Near(circle->radius(), 2));
    // point_ is the point the circle was drawn through, here (2, 0); the tangent is built at it.
    gcircle* c = static_cast<gcircle*>(circle);
    gline* tangent = geo_doc_add_tangent_at_point(c, c->point_, *doc);
    ASSERT_NE(tangent, nullptr);
    // The tangent at (2, 0) is the vertical line x = 2.
    EXPECT_TRUE(Near(geo_line_eval(P(2, 5), tangent->line()), 0, 1e-9));
    EXPECT_EQ(CountOf(GEO_CLASS_TANGENCY), 1);
}

// --- Editing
// --------------------------------------------------------------------------------------

class Editing : public Drawing {};

TEST_F(Editing, DeletingAPointTakesWhatHangsOnIt) {
    gobject* s = geo_doc_draw_segment(P(0, 0), P(3, 4), tolerance, half, *doc);
    gpoint* alone = Point(8, 8);
    // Ends the drawing step, so the undo below takes back the deletion alone and not the segment
    // too.
    geo_doc_finish_edit(*doc);
    gobject* a = nullptr;
    gobject* b = nullptr;
    ASSERT_TRUE(s->segment_ends(a, b));
    // Deleting only marks the point, its segment and their incidences as removed. The objects stay
    // in memory, which is why a and s can still be read here and undo can bring them back.
    geo_doc_delete_object(a, *doc);
    EXPECT_TRUE(a->removed());
    EXPECT_TRUE(s->removed());
    EXPECT_EQ(CountOf(GEO_CLASS_INCIDENCE), 0);
    EXPECT_FALSE(alone->removed());
    geo_doc_undo(*doc);
    EXPECT_EQ(a->undo_state(), GEO_UNDO_ADDED);
    EXPECT_EQ(s->undo_state(), GEO_UNDO_ADDED);
    EXPECT_EQ(CountOf(GEO_CLASS_INCIDENCE), 2);
}

TEST_F(Editing, WithDependantsAtOnceAndWithoutTheNames) {
    gobject* s = geo_doc_draw_segment(P(0, 0), P(3, 4), tolerance, half, *doc);
    gobject* a = nullptr;
    gobject* b = nullptr;
    ASSERT_TRUE(s->segment_ends(a, b));
    // This one takes the objects out of the lists at once instead of marking them, so b and s are
    // only looked up by address afterwards and never read through.
    geo_delete_with_dependants(b, *doc);
    EXPECT_FALSE(doc->model.objects.contains(b));
    EXPECT_FALSE(doc->model.objects.contains(s));
    EXPECT_FALSE(doc->model.figures.contains(s));
    EXPECT_TRUE(doc->model.objects.contains(a));
    // B's letter was not given back.
    EXPECT_STREQ(Point(9, 9)->name, "C");
}

// Sets up three sorts of constraint, a congruence between segments, a fixed radius and a fixed
// point, then checks every object left, including the tick marks on segments.
TEST_F(Editing, ReleasingTheConstraints) {
    gobject* s1 = geo_doc_draw_segment(P(0, 0), P(3, 0), tolerance, half, *doc);
    gobject* s2 = geo_doc_draw_segment(P(0, 5), P(3, 6), tolerance, half, *doc);
    (void)geo_doc_add_congruence(s1, s2, *doc);
    gobject* circle = geo_doc_draw_circle(P(10, 0), P(11, 0), tolerance, half, *doc);
    circle->flags2 |= GEO_FLAG2_RADIUS_FIXED;
    gpoint* fixed = Point(-5, -5);
    fixed->style |= GEO_STYLE_FIXED;
    geo_doc_release_constraints(*doc);
    for (gobject* o = doc->model.objects.first(); o != nullptr; o = doc->model.objects.next()) {
        EXPECT_EQ(o->style & GEO_STYLE_FIXED, 0) << o->class_id();
        EXPECT_EQ(o->flags2 & GEO_FLAG2_RADIUS_FIXED, 0) << o->class_id();
        if (auto* seg = dynamic_cast<gsegment*>(o)) {
            EXPECT_EQ(seg->ticks, 0);
        }
    }
}

TEST_F(Editing, DraggingPoints) {
    gpoint* fixed = Point(1, 1);
    fixed->style |= GEO_STYLE_FIXED;
    geo_doc_finish_edit(*doc);
    // A drag of a fixed point changes nothing, while the free point below lands within half a
    // pixel of its target.
    geo_doc_drag_point(half, fixed, *doc, P(2, 2));
    EXPECT_TRUE(NearPoint(fixed->point(), 1, 1));
    gpoint* free = Point(0, 0);
    geo_doc_finish_edit(*doc);
    geo_doc_drag_point(half, free, *doc, P(1.5, -0.5));
    EXPECT_TRUE(NearPoint(free->point(), 1.5, -0.5, 0.05));
}

// A figure the planner cannot solve (two fixed points one unit apart held at a distance of
// five): a drag is taken back at once.
TEST_F(Editing, ADragThePlanCannotFollowIsTakenBack) {
    gpoint* a = Point(0, 0);
    gpoint* b = Point(1, 0);
    a->style |= GEO_STYLE_FIXED;
    b->style |= GEO_STYLE_FIXED;
    doc->add_object(new gdistance(a, b, N(5)));
    gpoint* moved = Point(5, 5);
    geo_doc_finish_edit(*doc);
    // The dragged point has no relation to the impossible pair, yet it returns to (5, 5): one
    // relation that cannot be met holds back the whole drag.
    geo_doc_drag_point(half, moved, *doc, P(1, 1));
    EXPECT_TRUE(NearPoint(moved->point(), 5, 5));
    EXPECT_EQ(doc->model.undo_state, 1);
}

TEST_F(Editing, WithTheGridPointsMoveByWholeSpacesAndLabelsAsDragged) {
    doc->grid = 1;
    doc->grid_space = GEO_ONE;
    gpoint* p = Point(0, 0);
    auto* note = new gannotation(P(2, 2));
    // Adding to the objects does not put the label in the figure list, so that takes a second
    // call.
    doc->add_object(note);
    doc->append_to_figures(note);
    p->flags2 |= GEO_FLAG2_SELECTED;
    note->flags2 |= GEO_FLAG2_SELECTED;
    // The drag moves by (1.3, 0.2). The point goes to (1, 0), the nearest whole spaces; the label
    // goes from (2, 2) to about (3.3, 2.2).
    const GeoDragRecord drag{P(0, 0), P(1.3, 0.2), N("0.05")};
    geo_doc_drag_selection(*doc, drag);
    EXPECT_TRUE(NearPoint(p->point(), 1, 0));
    // The label follows the cursor within half a pixel, not the grid.
    EXPECT_NEAR(D(note->point().x), 3.3, 0.05);
    EXPECT_NEAR(D(note->point().y), 2.2, 0.05);
}

TEST_F(Editing, TranslatingWithNothingSelected) {
    gobject* v = geo_doc_draw_vector(P(0, 0), P(1, 0), tolerance, half, *doc);
    gpoint* a = Point(4, 4);
    gtransform* t = geo_doc_add_translation(*doc, v);
    ASSERT_NE(t, nullptr);
    // Works out the map from the vector before any image is made with it.
    t->rebuild_transform();
    // With nothing selected the command takes the whole figure, except the vector that defines the
    // translation and its two ends, which get no image.
    geo_cmd_transform_selection(*doc, t, v);
    gobject* image = geo_find_image_source(t, a);
    ASSERT_NE(image, nullptr);
    EXPECT_STREQ(image->name, "A'");
    gobject* tail = nullptr;
    gobject* head = nullptr;
    ASSERT_TRUE(v->segment_ends(tail, head));
    EXPECT_EQ(geo_find_image_source(t, v), nullptr);
    EXPECT_EQ(geo_find_image_source(t, tail), nullptr);
    EXPECT_EQ(geo_find_image_source(t, head), nullptr);
}

TEST_F(Editing, WholeSelectionCounts) {
    // The calls without a document argument work on this global, so it must be set first. It is
    // cleared at the end so that it does not outlive the test's document.
    geo_document = doc;
    gpoint* a = Point(0, 0);
    gpoint* b = Point(1, 0);
    a->flags2 |= GEO_FLAG2_SELECTED;
    // Counts shown figures whether selected or not, hence 2 with one selected, and 1 once that one
    // is hidden.
    EXPECT_EQ(geo_doc_count_shown(), 2);
    geo_doc_hide_selected();
    EXPECT_FALSE(a->shown());
    EXPECT_EQ(geo_doc_count_shown(), 1);
    geo_doc_show_all();
    EXPECT_TRUE(a->shown());
    geo_doc_select_all(true);
    EXPECT_TRUE(b->is_selected());
    // Returns how many objects it changed; neither point was filled before, so the toggle fills
    // both.
    EXPECT_EQ(geo_doc_toggle_fill_selected(*doc), 2);
    EXPECT_NE(b->style & GEO_STYLE_FILLED, 0);
    gob_list filled;
    geo_doc_collect_filled(*doc, filled);
    EXPECT_EQ(filled.count(), 2);
    geo_doc_select_all(false);
    EXPECT_FALSE(a->is_selected());
    geo_document = nullptr;
}

}  // namespace
