// Ellipses and conics (choices, drawing, images, comparison, measurements) and transforms
// (records, persistence, undo, image pairs).
#include <gtest/gtest.h>

#include <typeinfo>

#include "apps/geometry/draw/geo_draw.h"
#include "apps/geometry/kernel/geo_conic.h"
#include "apps/geometry/kernel/geo_xform.h"
#include "apps/geometry/model/conics.h"
#include "apps/geometry/model/constructions.h"
#include "apps/geometry/model/geo_plan.h"
#include "apps/geometry/model/images.h"
#include "apps/geometry/model/relations.h"
#include "apps/geometry/model/tests/model_test_support.h"
#include "apps/geometry/model/transforms.h"
#include "base/display.h"
#include "storage/app_folders.h"
#include "storage/geometry/geom_stream_format.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"

using namespace modeltest;

namespace {

GeoPlane Plane() {
    GeoPlane plane{};
    geo_plane_for_content(plane, GeoBox{N("-19.2"), N("19.1"), N("9.6"), N("-9.5"), 1});
    disp_fill_content(COLOR_WHITE);
    return plane;
}

int LitPixels(uint16_t colour) {
    int n = 0;
    for (int32_t y = 0; y < DISP_CONTENT_HEIGHT; ++y) {
        for (int32_t x = 0; x < DISP_WIDTH; ++x) n += disp_get_pixel(y, x) == colour ? 1 : 0;
    }
    return n;
}

TEST(Conics, ADrawnEllipseTakesItsPointsAsItsConstruction) {
    TestModel doc;
    doc.relations_on_add = true;
    auto* centre = doc.add(new gpoint(P(0, 0)));
    auto* a1 = doc.add(new gpoint(P(3, 0)));
    auto* a2 = doc.add(new gpoint(P(0, 2)));
    auto* e = doc.add(new gellipse3points(a1, centre, a2));
    e->count_constraints();
    ASSERT_EQ(e->constraints, 4);
    construction* made = nullptr;
    ASSERT_TRUE(e->make_construction(made, true));
    EXPECT_TRUE(typeid(*made) == typeid(construct_ellipse_c_ax_ax));
    delete made;
    EXPECT_NE(e->right_angle, nullptr);
    EXPECT_FALSE(e->segment1->shown());
    GeoNum a;
    GeoNum b;
    e->semi_axes(a, b);
    EXPECT_TRUE(Near(a, 3) && Near(b, 2));
    EXPECT_TRUE(Near(e->area(), 6 * 3.14159265358979));
    // The second semi-axis is perpendicular to the first whatever the direction of P3.
    gellipse skew(GeoConic{P(0, 0), P(3, 0), P(1, 1), GEO_CONIC_ELLIPSE});
    GeoPoint first;
    GeoPoint second;
    skew.principal_axes(first, second);
    EXPECT_TRUE(NearPoint(second, 0, 1.4142135623731));
    // The image of the drawn ellipse has no right angle of its own and no name.
    e->set_name("E");
    auto* turn = doc.add(new grotation(GEO_HALF_PI, P(0, 0)));
    e->create_image(doc, turn, nullptr, 0, 1, 2);
    auto* image = dynamic_cast<gellipse3points*>(doc.figures.back());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->right_angle, nullptr);
    EXPECT_STREQ(image->name, "");
    EXPECT_TRUE(NearPoint(image->current.p2, 0, 3));
}

TEST(Conics, ComparisonsWithCirclesAndKinds) {
    gellipse circle_like(geo_conic_from_circle(C(1, 1, 2)));
    gbasic_circle c(C(1, 1, 2));
    gline l;
    EXPECT_TRUE(circle_like.same_geometry(&c));
    EXPECT_FALSE(circle_like.same_geometry(&l));
    EXPECT_TRUE(circle_like.same_kind(&c));
    EXPECT_FALSE(circle_like.same_kind(&l));
    // Area and circumference of a circle of radius 2: both 4 pi.
    EXPECT_TRUE(Near(circle_like.area(), 4 * 3.14159265358979, 1e-12));
    EXPECT_TRUE(Near(circle_like.perimeter(), 4 * 3.14159265358979, 1e-12));
}

TEST(Conics, DrawingRules) {
    GeoPlane plane = Plane();
    // All 36 sample points outside the window: not drawn, though chords would cross it.
    gellipse huge(GeoConic{P(0, 0), P(100, 0), P(0, 100), GEO_CONIC_ELLIPSE});
    huge.style = static_cast<uint16_t>(huge.style | (COLOR_RED << GEO_STYLE_COLOUR_SHIFT));
    (void)huge.draw(plane, 0);
    EXPECT_EQ(LitPixels(RGB565_BLACK), 0);
    // A plain conic is drawn in colour 0 whatever its line colour.
    gellipse small(GeoConic{P(0, 0), P(3, 0), P(0, 2), GEO_CONIC_ELLIPSE});
    small.style = huge.style;
    (void)small.draw(plane, 0);
    EXPECT_GT(LitPixels(RGB565_BLACK), 0);
    EXPECT_EQ(LitPixels(disp_palette_color(COLOR_RED)), 0);
    // No curve for kind 4, but its area is still the polygon of its points.
    disp_fill_content(COLOR_WHITE);
    gellipse none(GeoConic{P(0, 0), P(3, 0), P(0, 2), GEO_CONIC_NONE});
    none.style = static_cast<uint16_t>((none.style | GEO_STYLE_FILLED) & ~(3 << 13));
    (void)none.draw(plane, 0);
    EXPECT_EQ(LitPixels(RGB565_BLACK), 0);
    (void)none.draw_area(plane);
    EXPECT_GT(LitPixels(disp_palette_color(none.fill_colour())), 100);
    // A hyperbola and a parabola draw their branches.
    disp_fill_content(COLOR_WHITE);
    gellipse hyperbola(GeoConic{P(0, 0), P(1, 0), P(0, 1), GEO_CONIC_HYPERBOLA});
    (void)hyperbola.draw(plane, 0);
    const GeoPixel vertex = GeoGraph::world_to_screen(plane, P(1, 0));
    EXPECT_NE(disp_get_pixel(vertex.y, vertex.x), RGB565_WHITE);
    const GeoPixel other = GeoGraph::world_to_screen(plane, P(-1, 0));
    EXPECT_NE(disp_get_pixel(other.y, other.x), RGB565_WHITE);
}

// The name, when shown, goes above the ellipse's and the hyperbola's first point and above the
// middle of the parabola's first two; a line pair draws no name.
TEST(Conics, NameLabelsByKind) {
    struct Case {
        GeoConic record;
        bool labelled;
    };
    const Case cases[] = {
        {GeoConic{P(0, 0), P(3, 0), P(0, 2), GEO_CONIC_ELLIPSE}, true},
        {GeoConic{P(0, 0), P(1, 0), P(0, 1), GEO_CONIC_HYPERBOLA}, true},
        {GeoConic{P(0, 0), P(1, 0), P(0, 1), GEO_CONIC_PARABOLA}, true},
        {GeoConic{P(0, 0), P(3, 1), P(-2, 3), GEO_CONIC_LINE_PAIR}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record.kind);
        GeoPlane plane = Plane();
        gellipse conic(c.record);
        conic.set_name("K");
        conic.flags2 |= GEO_FLAG2_NAME_SHOWN;
        conic.style = static_cast<uint16_t>((conic.style & ~(7 << GEO_STYLE_LABEL_SHIFT)) |
                                            (COLOR_BLUE << GEO_STYLE_LABEL_SHIFT));
        (void)conic.draw(plane, 0);
        EXPECT_GT(LitPixels(RGB565_BLACK), 0) << "the curve";
        EXPECT_EQ(LitPixels(disp_palette_color(COLOR_BLUE)) > 0, c.labelled);
    }
}

TEST(Conics, ADrawnEllipseWithAnAxisOnItsCentreIsASegment) {
    GeoPlane plane = Plane();
    TestPoint centre(0, 0);
    TestPoint on_centre(0, 0);
    TestPoint other(4, 0);
    gellipse3points e(&on_centre, &centre, &other);
    (void)e.draw(plane, 0);
    for (double x : {-3.5, 3.5}) {
        const GeoPixel p = GeoGraph::world_to_screen(plane, P(x, 0));
        EXPECT_NE(disp_get_pixel(p.y, p.x), RGB565_WHITE) << x;
    }
}

TEST(Transforms, RecordsAndDeterminants) {
    gdilatation zero(GEO_ZERO, P(1, 1));
    EXPECT_TRUE(Same(zero.current.det, GEO_ZERO));
    EXPECT_TRUE(Same(zero.current.scale, GEO_ZERO));
    gdilatation half_turn(GEO_MINUS_ONE, P(1, 1));
    EXPECT_TRUE(Near(half_turn.current.det, 1));
    greflection mirror(GeoLine{N(1), N(0), N(-2)});
    EXPECT_TRUE(Near(mirror.current.det, -1));
    EXPECT_TRUE(mirror.can_map());
    gtransform plain;
    EXPECT_FALSE(plain.can_map());
}

TEST(Transforms, ThirdRowsComeBackAsTheyMustBe) {
    int index = 0;
    (void)mcs_folder_create(FOLDER_GEOM, &index);
    gtranslation moved(P(2, 3));
    moved.current.a[6] = N(5);  // a third row that is not 0 0 1
    moved.current.det = N(9);
    {
        ZRWriteMCSFile file("XFORM");
        for (int pass = 0; pass < 2; ++pass) {
            file.write_object(&moved);
            if (pass == 0) file.end_pass();
        }
        ASSERT_EQ(file.file_system()->error(), 0);
    }
    ZRReadMCSFile file("XFORM");
    file.add_factory(test_factory());
    auto* read = dynamic_cast<gtranslation*>(file.read_object());
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(Same(read->current.a[6], GEO_ZERO));
    EXPECT_TRUE(Same(read->current.a[8], GEO_ONE));
    EXPECT_TRUE(Near(read->current.det, 1));
    EXPECT_TRUE(NearPoint(read->vector, 2, 3));
    file.destroy_objects();
}

TEST(Transforms, UndoRestoresCentreAngleAndRecordTogether) {
    grotation r(GEO_HALF_PI, P(0, 0));
    r.save_state();
    r.centre = P(2, 2);
    r.parameter = GEO_PI;
    r.recompute();
    (void)r.swap_state();
    EXPECT_TRUE(NearPoint(r.centre, 0, 0));
    EXPECT_TRUE(Same(r.parameter, GEO_HALF_PI));
    EXPECT_TRUE(NearPoint(geo_xform_apply_point(P(1, 0), r.current), 0, 1));
}

TEST(Transforms, ImagesFollowAndPairsUnlink) {
    TestModel doc;
    auto* p = doc.add(new gpoint(P(1, 0)));
    auto* t = doc.add(new grotation(GEO_HALF_PI, P(0, 0)));
    gobject* image = geo_doc_add_transform_image(0, p, doc, t, 0, 0);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(At(image, 0, 1));
    EXPECT_STREQ(image->name, "");
    // Asked again: the same image, nothing added.
    const size_t count = doc.objects.size();
    EXPECT_EQ(geo_doc_add_transform_image(0, p, doc, t, 0, 0), image);
    EXPECT_EQ(doc.objects.size(), count);
    // Dragged, the source takes its image along: planning computes the image from it (the
    // pair's relations place each other, so the dragged source stays where it is put).
    doc.plan.modified = 1;
    ASSERT_EQ(geo_doc_recompute(doc), 0);
    geo_plan_anchor_moved(doc, p);
    p->translate(P(1, 0));
    ASSERT_EQ(geo_doc_recompute(doc), 0);
    EXPECT_TRUE(At(p, 2, 0));
    EXPECT_TRUE(At(image, 0, 2));
    // Unlinking one relation of the pair leaves its partner unpaired.
    gimage* of_image = nullptr;
    for (gobject* r = image->relations->first(); r != nullptr; r = image->relations->next(r)) {
        if (r->class_id() == GEO_CLASS_IMAGE) of_image = static_cast<gimage*>(r);
    }
    ASSERT_NE(of_image, nullptr);
    gimage* of_source = of_image->partner;
    ASSERT_NE(of_source, nullptr);
    of_image->unlink_relations();
    EXPECT_EQ(of_source->partner, nullptr);
    EXPECT_EQ(of_image->partner, nullptr);
}

}  // namespace
