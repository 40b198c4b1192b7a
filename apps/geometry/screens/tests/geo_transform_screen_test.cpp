// The transform menu through the main loop: a reflection, a rotation, a translation and a
// dilation of one side of a triangle, of two sides and of the whole figure. Each image lies
// where the transform, computed here apart from the application, puts its source; a whole
// triangle's image is a polygon of the figure. The figure comes back whole after a restart,
// where a translation of all of it works as well. PNGs of each case are written for review.
#include <cmath>
#include <string>
#include <vector>

#include "apps/geometry/draw/geo_plane.h"
#include "apps/geometry/kernel/tests/geo_test_support.h"
#include "apps/geometry/model/gobject.h"
#include "apps/geometry/model/polygon.h"
#include "apps/geometry/screens/tests/geo_screen_fixture.h"

namespace geoscreen {
namespace {

using geotest::D;

struct Xy {
    double x;
    double y;
};

enum class Scope { kOneSide, kTwoSides, kWhole };
enum class Kind { kReflection, kRotation, kTranslation, kDilation };
// The centre of a rotation or dilation: corner A, or a new point made inside the triangle.
enum class Centre { kCornerA, kInside };

struct Case {
    const char* name;
    Scope scope;
    Kind kind;
    Centre centre;
};

constexpr double kNear = 1e-9;

// The mirror is the line through corners A and C, the vector (2, 1), the angle 90 degrees and
// the factor 2.
Xy transformed(Kind kind, Xy p, Xy a, Xy c, Xy centre) {
    switch (kind) {
        case Kind::kReflection: {
            const double dx = c.x - a.x, dy = c.y - a.y;
            const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
            return {2 * (a.x + t * dx) - p.x, 2 * (a.y + t * dy) - p.y};
        }
        case Kind::kRotation:
            return {centre.x - (p.y - centre.y), centre.y + (p.x - centre.x)};
        case Kind::kTranslation:
            return {p.x + 2, p.y + 1};
        case Kind::kDilation:
            return {centre.x + 2 * (p.x - centre.x), centre.y + 2 * (p.y - centre.y)};
    }
    return p;
}

bool same(Xy p, Xy q) {
    return std::hypot(p.x - q.x, p.y - q.y) < kNear;
}

Xy middle(Xy p, Xy q) {
    return {(p.x + q.x) / 2, (p.y + q.y) / 2};
}

class Transforms : public GeoScreen, public ::testing::WithParamInterface<Case> {
  protected:
    // The figure's points in the order they were made.
    std::vector<Xy> points() const {
        std::vector<Xy> out;
        gob_list& figures = geo_document->model.figures;
        for (gobject* o = figures.first(); o != nullptr; o = figures.next()) {
            if (o->class_id() == GEO_CLASS_POINT) out.push_back({D(o->point().x), D(o->point().y)});
        }
        return out;
    }
    bool point_at(Xy p) const {
        for (const Xy& q : points()) {
            if (same(p, q)) return true;
        }
        return false;
    }
    // The polygons of the figure list whose vertices lie at the three places, in any order.
    int polygons_at(const std::vector<Xy>& corners) const {
        int n = 0;
        gob_list& figures = geo_document->model.figures;
        for (gobject* o = figures.first(); o != nullptr; o = figures.next()) {
            if (o->class_id() != GEO_CLASS_POLYGON) continue;
            const ZRList& vertices = static_cast<gpolygon*>(o)->vertices;
            if (vertices.count() != static_cast<int32_t>(corners.size())) continue;
            int found = 0;
            for (const Xy& corner : corners) {
                for (int32_t i = 0; i < vertices.count(); ++i) {
                    const GeoPoint v = static_cast<gobject*>(vertices.at(i))->point();
                    if (same(corner, {D(v.x), D(v.y)})) {
                        ++found;
                        break;
                    }
                }
            }
            n += found == static_cast<int>(corners.size()) ? 1 : 0;
        }
        return n;
    }
    // The cursor put on the world point, then the keys typed there.
    bool at(Xy p, const std::string& keys) {
        const GeoPixel pixel =
            GeoGraph::world_to_screen(*geo_app_state->holder->plane, geotest::P(p.x, p.y));
        geo_cursor.x = static_cast<int16_t>(pixel.x);
        geo_cursor.y = static_cast<int16_t>(pixel.y);
        return type(keys);
    }
    // The transform of the case applied by its keys to the current selection: F5 and the
    // transform's number, then the mirror or centre picked and the angle or factor typed.
    void apply(const Case& test, Xy a, Xy b, Xy c) {
        const Xy inside{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3};
        const Xy centre = test.centre == Centre::kCornerA ? a : inside;
        switch (test.kind) {
            case Kind::kReflection:
                ASSERT_TRUE(type("F5 1"));
                ASSERT_TRUE(at(middle(c, a), "EXE"));
                break;
            case Kind::kRotation:
                ASSERT_TRUE(type("F5 4"));
                ASSERT_TRUE(at(centre, "EXE 9 0 EXE"));
                break;
            case Kind::kTranslation:
                ASSERT_TRUE(type("F5 2 2 EXE 1 EXE EXE"));
                break;
            case Kind::kDilation:
                ASSERT_TRUE(type("F5 5"));
                ASSERT_TRUE(at(centre, "EXE 2 EXE"));
                break;
        }
    }
    // Everything again, as the calculator starts after being switched off.
    void restart() {
        calc.reset();
        calc = std::make_unique<HeadlessCalculator>(user_);
        ASSERT_TRUE(calc->start());
    }
};

TEST_P(Transforms, ImagesLieWhereTheTransformPutsThem) {
    const Case& test = GetParam();
    open();
    ASSERT_TRUE(type("F3 RIGHT 1 EXE EXE EXE"));  // Draw Spec > Triangle
    const std::vector<Xy> corners = points();
    ASSERT_EQ(corners.size(), 3u);
    const Xy a = corners[0], b = corners[1], c = corners[2];
    std::vector<Xy> sources;
    switch (test.scope) {
        case Scope::kOneSide:
            ASSERT_TRUE(type("EXIT"));
            ASSERT_TRUE(at(middle(a, b), "EXE"));
            ASSERT_EQ(selected_count(), 1);
            sources = {a, b};
            break;
        case Scope::kTwoSides:
            ASSERT_TRUE(type("EXIT"));
            ASSERT_TRUE(at(middle(a, b), "EXE"));
            ASSERT_TRUE(at(middle(b, c), "EXE"));
            ASSERT_EQ(selected_count(), 2);
            sources = {a, b, c};
            break;
        case Scope::kWhole:
            ASSERT_TRUE(type("F2 2"));  // Select All
            sources = {a, b, c};
            break;
    }
    png("selected");
    apply(test, a, b, c);
    png("transformed");
    const std::vector<Xy> made = points();
    // A centre made inside comes right after the corners, within the pixel it was placed at.
    const bool uses_centre = test.kind == Kind::kRotation || test.kind == Kind::kDilation;
    const bool new_centre = uses_centre && test.centre == Centre::kInside;
    Xy centre = a;
    if (new_centre) {
        ASSERT_GE(made.size(), 4u);
        centre = made[3];
        EXPECT_NEAR(centre.x, (a.x + b.x + c.x) / 3, 0.1);
        EXPECT_NEAR(centre.y, (a.y + b.y + c.y) / 3, 0.1);
    }
    // One image for each source corner, except a centre corner, which stays itself.
    const bool corner_fixed = uses_centre && test.centre == Centre::kCornerA;
    const size_t images = sources.size() - (corner_fixed ? 1 : 0);
    EXPECT_EQ(made.size(), 3 + (new_centre ? 1 : 0) + images);
    std::vector<Xy> expected;
    for (const Xy& s : sources) {
        expected.push_back(transformed(test.kind, s, a, c, centre));
        EXPECT_TRUE(point_at(expected.back())) << expected.back().x << ", " << expected.back().y;
    }
    // Every corner of the whole triangle moved: its image is a polygon of the figure.
    const bool whole_image =
        test.scope == Scope::kWhole && !corner_fixed && test.kind != Kind::kReflection;
    if (whole_image) {
        EXPECT_EQ(polygons_at(expected), 1);
    }

    // The figure survives a restart as it was, and the whole of it translates again.
    const int polygons = count_of(GEO_CLASS_POLYGON);
    restart();
    open();
    png("reopened");
    const std::vector<Xy> reopened = points();
    ASSERT_EQ(reopened.size(), made.size());
    for (size_t i = 0; i < made.size(); ++i) EXPECT_TRUE(same(reopened[i], made[i])) << i;
    EXPECT_EQ(count_of(GEO_CLASS_POLYGON), polygons);
    ASSERT_TRUE(type("F2 2 F5 2 2 EXE 1 EXE EXE"));
    png("translated_again");
    for (const Xy& p : reopened) {
        EXPECT_TRUE(point_at(transformed(Kind::kTranslation, p, a, c, centre)))
            << p.x << ", " << p.y;
    }
}

constexpr Case kCases[] = {
    {"ReflectOneSide", Scope::kOneSide, Kind::kReflection, Centre::kCornerA},
    {"ReflectTwoSides", Scope::kTwoSides, Kind::kReflection, Centre::kCornerA},
    {"ReflectWhole", Scope::kWhole, Kind::kReflection, Centre::kCornerA},
    {"RotateOneSide", Scope::kOneSide, Kind::kRotation, Centre::kCornerA},
    {"RotateTwoSides", Scope::kTwoSides, Kind::kRotation, Centre::kCornerA},
    {"RotateWholeAboutACorner", Scope::kWhole, Kind::kRotation, Centre::kCornerA},
    {"RotateWholeAboutAPointInside", Scope::kWhole, Kind::kRotation, Centre::kInside},
    {"TranslateOneSide", Scope::kOneSide, Kind::kTranslation, Centre::kCornerA},
    {"TranslateTwoSides", Scope::kTwoSides, Kind::kTranslation, Centre::kCornerA},
    {"TranslateWhole", Scope::kWhole, Kind::kTranslation, Centre::kCornerA},
    {"DilateOneSide", Scope::kOneSide, Kind::kDilation, Centre::kCornerA},
    {"DilateTwoSides", Scope::kTwoSides, Kind::kDilation, Centre::kCornerA},
    {"DilateWholeAboutACorner", Scope::kWhole, Kind::kDilation, Centre::kCornerA},
    {"DilateWholeAboutAPointInside", Scope::kWhole, Kind::kDilation, Centre::kInside},
};

INSTANTIATE_TEST_SUITE_P(Geometry, Transforms, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace geoscreen
