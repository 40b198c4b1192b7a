// A person's whole figure from the main menu, by keys only: a triangle drawn with F3, its
// perpendicular bisectors and the circle about their meeting point, a vertex dragged with the
// circle following, an angle measured and a length fixed in the measurement box, a point
// animated along the circle with the table of a distance over the run, the figure stored under a
// name and opened again. PNGs of each stage are written for review.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "apps/geometry/document/geo_anim_record.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/model/gobject.h"
#include "apps/geometry/model/selection.h"
#include "apps/geometry/screens/tests/geo_screen_fixture.h"

namespace geoscreen {
namespace {

struct Xy {
    double x;
    double y;
};

double distance(Xy a, Xy b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

std::string times(const char* key, int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += std::string(key) + " ";
    return keys;
}

class GeoFigure : public GeoScreen {
  protected:
    // The figure's points in the order they were made.
    std::vector<Xy> points() const {
        std::vector<Xy> out;
        gob_list& figures = geo_document->model.figures;
        for (gobject* o = figures.first(); o != nullptr; o = figures.next()) {
            if (o->class_id() != GEO_CLASS_POINT) continue;
            out.push_back({geo_num_to_double(o->point().x), geo_num_to_double(o->point().y)});
        }
        return out;
    }
    // The cursor moved to the screen pixel: the nearest digit jump, then steps of 3 pixels.
    void go_to(GeoPixel target) {
        ASSERT_TRUE(type(target.y < 66 ? "8" : target.y < 126 ? "5" : "2"));
        std::string keys;
        const int dx = static_cast<int>(std::lround((target.x - geo_cursor.x) / 3.0));
        const int dy = static_cast<int>(std::lround((target.y - geo_cursor.y) / 3.0));
        keys += times(dx > 0 ? "RIGHT" : "LEFT", std::abs(dx));
        keys += times(dy > 0 ? "DOWN" : "UP", std::abs(dy));
        if (!keys.empty()) {
            ASSERT_TRUE(type(keys));
        }
    }
    GeoPixel pixel_of(Xy p) const {
        const GeoPoint world{geo_num_from_text(std::to_string(p.x).c_str()),
                             geo_num_from_text(std::to_string(p.y).c_str())};
        return GeoGraph::world_to_screen(*geo_app_state->holder->plane, world);
    }
    // Places of the circle about the fourth point through the first where the cursor hovers the
    // circle and nothing above it.
    std::vector<GeoPixel> circle_places() {
        const std::vector<Xy> p = points();
        const double r = distance(p[3], p[0]);
        std::vector<GeoPixel> out;
        for (int degrees = 0; degrees < 360 && out.size() < 2; degrees += 7) {
            const double t = degrees * M_PI / 180;
            const GeoPixel at = pixel_of({p[3].x + r * std::cos(t), p[3].y + r * std::sin(t)});
            if (at.x < 10 || at.x > 330 || at.y < 10 || at.y > 135) continue;
            go_to(at);
            if (geo_app_state->hovered != nullptr &&
                geo_app_state->hovered->class_id() == GEO_CLASS_CIRCLE &&
                geo_app_state->hovered_second == nullptr) {
                out.push_back(GeoPixel{geo_cursor.x, geo_cursor.y});
            }
        }
        return out;
    }
    double measured() const {
        GeometrySelection* s = geo_document->selection;
        return s == nullptr ? NAN : geo_num_to_double(s->compute_value(s->measurement_type));
    }
    // The fourth point is the bisectors' meeting point: as far from each vertex.
    void expect_circumcentre() const {
        const std::vector<Xy> p = points();
        ASSERT_GE(p.size(), 4u);
        EXPECT_NEAR(distance(p[3], p[0]), distance(p[3], p[1]), 1e-9);
        EXPECT_NEAR(distance(p[3], p[0]), distance(p[3], p[2]), 1e-9);
    }
};

constexpr int32_t kTwoSegmentsKind = 17;  // two segments that share an end
// Where the measurement box's value text begins (content pixels).
constexpr int16_t kValueTextX = 72;
constexpr int16_t kValueTextY = 168;

TEST_F(GeoFigure, TriangleCircumcircleMeasureFixDragStoreAndOpen) {
    open();
    // The triangle A (66,36), B (66,156), C (316,156) by its three sides.
    ASSERT_TRUE(type("F3 2 7 EXE 1 EXE 1 EXE 3 EXE 3 EXE 7 EXE EXIT"));
    EXPECT_EQ(count_of(GEO_CLASS_POINT), 3);
    EXPECT_EQ(count_of(GEO_CLASS_SEGMENT), 3);
    png("triangle");
    // Perpendicular bisectors of CA, BC and AB, each side picked at its middle on its own.
    for (const char* side : {"5", "2", "4"}) {
        ASSERT_TRUE(type(std::string(side) + " EXE F4 1 F2 3"));
    }
    EXPECT_EQ(count_of(GEO_CLASS_LINE), 3);
    // Their meeting point: two of the lines picked away from the sides, Intersection.
    ASSERT_TRUE(type("8 EXE 6 EXE F4 4 F2 3"));
    expect_circumcentre();
    const std::vector<Xy> before = points();
    EXPECT_NEAR(before[3].x, (before[0].x + before[2].x) / 2, 1e-9) << "the hypotenuse's middle";
    // The circle about it through A.
    ASSERT_TRUE(type("F3 6 5 EXE 7 EXE EXIT F2 3"));
    EXPECT_EQ(count_of(GEO_CLASS_CIRCLE), 1);
    png("circumcircle");
    // A dragged five cursor steps down: the meeting point, and the circle about it, follow.
    ASSERT_TRUE(type("7 EXE XTT " + times("DOWN", 5) + "EXE F2 3"));
    const std::vector<Xy> dragged = points();
    EXPECT_LT(dragged[0].y, before[0].y);
    EXPECT_NE(dragged[3].y, before[3].y);
    expect_circumcentre();
    png("dragged");
    // The angle at B between AB and BC in the measurement box.
    ASSERT_TRUE(type("1 " + times("UP", 10) + "EXE 1 " + times("RIGHT", 20) + "EXE"));
    ASSERT_NE(geo_document->selection, nullptr);
    EXPECT_EQ(geo_document->selection->kind(), kTwoSegmentsKind);
    ASSERT_TRUE(type("VARS"));
    EXPECT_NEAR(measured(), 90, 1e-9);
    png("angle_measured");
    ASSERT_TRUE(type("EXIT F2 3"));
    // AB's length fixed at 3 in the box's value field; the circle still passes the three.
    ASSERT_TRUE(type("4 " + times("UP", 5) + "EXE VARS 3 EXE"));
    EXPECT_NEAR(measured(), 3, 1e-9);
    const std::vector<Xy> fixed = points();
    EXPECT_NEAR(distance(fixed[0], fixed[1]), 3, 1e-9);
    expect_circumcentre();
    png("length_fixed");
    ASSERT_TRUE(type("EXIT F2 3"));
    // A point put on the circle and animated along it (the point, then the circle elsewhere, Add
    // Animation); the distance from B recorded over a run in the animation table.
    const std::vector<GeoPixel> on_circle = circle_places();
    ASSERT_EQ(on_circle.size(), 2u);
    go_to(on_circle[0]);
    ASSERT_TRUE(type("F3 1 EXE EXIT F2 3"));
    ASSERT_EQ(count_of(GEO_CLASS_POINT), 5);
    go_to(on_circle[0]);
    ASSERT_TRUE(type("EXE"));
    go_to(on_circle[1]);
    ASSERT_TRUE(type("EXE F6 1"));
    EXPECT_EQ(geo_anim_count(geo_document->animation), 1);
    ASSERT_TRUE(type("F2 3"));
    go_to(on_circle[0]);
    ASSERT_TRUE(type("EXE"));
    go_to(pixel_of(points()[1]));
    ASSERT_TRUE(type("EXE VARS EXIT F6 7"));
    ASSERT_NE(geo_app_state->animation_table, nullptr);
    EXPECT_EQ(geo_app_state->animation_table->count(), 1);
    ASSERT_TRUE(type("F6 8"));
    png("animation_table");
    ASSERT_TRUE(type("EXIT F2 3"));
    // Stored as DOC (ALPHA lock: sin, 9, ln give D, O, C), a point added, DOC opened again.
    ASSERT_TRUE(type("F1 3 SIN 9 LN EXE"));
    EXPECT_TRUE(item_exists("DOC"));
    ASSERT_TRUE(type("F3 1 9 EXE EXIT"));
    EXPECT_EQ(count_of(GEO_CLASS_POINT), 6);
    ASSERT_TRUE(type("F1 2 EXE F1"));
    EXPECT_EQ(count_of(GEO_CLASS_POINT), 5);
    EXPECT_EQ(geo_anim_count(geo_document->animation), 1);
    EXPECT_EQ(count_of(GEO_CLASS_SEGMENT), 3);
    EXPECT_EQ(count_of(GEO_CLASS_LINE), 3);
    EXPECT_EQ(count_of(GEO_CLASS_CIRCLE), 1);
    const std::vector<Xy> opened = points();
    EXPECT_NEAR(distance(opened[0], opened[1]), 3, 1e-9);
    expect_circumcentre();
    png("opened");
}

// The window test's figure: a segment from the cursor's place of digit 4 to that of digit 5, 125
// pixels of 25 to a unit, picked at its middle; the box shows its length as the text "5" at the
// value field's start.
TEST_F(GeoFigure, ASegmentFromDigit4ToDigit5ShowsItsLength5InTheBox) {
    open();
    ASSERT_TRUE(type("F3 2 4 EXE 5 EXE EXIT 4 " + times("RIGHT", 21) + "EXE"));
    ASSERT_NE(geo_document->selection, nullptr);
    text_audit_start();
    ASSERT_TRUE(type("VARS"));
    text_audit_stop();
    EXPECT_NEAR(measured(), 5, 1e-9);
    int fives = 0;
    for (int32_t i = 0; i < text_audit_count(); ++i) {
        const TextAuditNote* note = text_audit_note(i);
        if (std::string(reinterpret_cast<const char*>(note->text)) == "5") {
            ++fives;
            EXPECT_EQ(note->x, kValueTextX);
            EXPECT_EQ(note->y, kValueTextY);
        }
    }
    EXPECT_EQ(fives, 1);
    png("length_5");
}

}  // namespace
}  // namespace geoscreen
