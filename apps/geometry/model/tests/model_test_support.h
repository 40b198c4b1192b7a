// Figures for the model's tests: points, circles, lines, segments, curves, ellipses, regular
// polygons and transforms as small gbasic_geomobj classes with just what the constructions and
// streams read of them, a document that holds objects in a list, and a factory for all of them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "apps/geometry/kernel/geo_conic.h"
#include "apps/geometry/kernel/geo_lines.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/kernel/geo_xform.h"
#include "apps/geometry/kernel/tests/geo_test_support.h"
#include "apps/geometry/model/construction.h"
#include "apps/geometry/model/gobject.h"
#include "apps/geometry/model/object_factory.h"

namespace modeltest {

using namespace geotest;

class TestPoint : public gbasic_geomobj {
  public:
    TestPoint() { current.kind = GEO_KIND_POINT; }
    TestPoint(double x, double y) : TestPoint() { move(x, y); }
    int32_t class_id() const override { return GEO_CLASS_POINT; }
    int32_t ce_type() const override { return GEO_CE_POINT; }
    gobject* copy_into(ZRList& copies) override {
        if (copy == nullptr) {
            auto* made = new TestPoint;
            made->current = current;
            copies.append(made);
            copy = made;
        }
        return copy;
    }
    void move(double x, double y) {
        current.n[0] = N(x);
        current.n[1] = N(y);
    }
};

class TestCircle : public gbasic_geomobj {
  public:
    TestCircle() { current.kind = GEO_KIND_CIRCLE; }
    TestCircle(double x, double y, double r) : TestCircle() { set(x, y, r); }
    int32_t class_id() const override { return GEO_CLASS_CIRCLE; }
    int32_t ce_type() const override { return GEO_CE_CIRCLE_FAMILY; }
    void set(double x, double y, double r) {
        current.n[0] = N(x);
        current.n[1] = N(y);
        current.n[2] = N(r);
    }
    // The unit parameter t in [0, 1) once round.
    void anchor_point(GeoPoint& out, const GeoNum& t) const override {
        const GeoNum angle = geo_num_mul(GEO_TWO_PI, t);
        out = geo_vec_add(
            point(), geo_vec_scale(GeoPoint{geo_num_cos(angle), geo_num_sin(angle)}, current.n[2]));
    }
    void nearest_point(GeoPoint& out, const GeoPoint& from, GeoNum& t) const override {
        out = geo_point_along(point(), current.n[2], from);
        t = geo_num_div(geo_vec_angle(geo_vec_sub(out, point())), GEO_TWO_PI);
    }
    void tangent_at(GeoLine& out, const GeoPoint&, const GeoNum& t) const override {
        GeoPoint p;
        anchor_point(p, t);
        GeoPoint n = geo_vec_sub(p, point());
        geo_vec_normalize(n);
        out = geo_line_from_point_normal(p, n);
    }
};

class TestLine : public gbasic_geomobj {
  public:
    TestLine() { current.kind = GEO_KIND_LINE; }
    TestLine(double a, double b, double c) : TestLine() { set(a, b, c); }
    int32_t class_id() const override { return GEO_CLASS_LINE; }
    int32_t ce_type() const override { return GEO_CE_LINE_FAMILY; }
    void set(double a, double b, double c) {
        GeoLine l = L(a, b, c);
        geo_line_normalize(l);
        previous = current;
        current.n[0] = l.a;
        current.n[1] = l.b;
        current.n[2] = l.c;
    }
};

class TestSegment : public TestLine {
  public:
    TestSegment() = default;
    TestSegment(gobject* a, gobject* b) : first(a), second(b) { update(); }
    int32_t class_id() const override { return GEO_CLASS_SEGMENT; }
    bool segment_ends(gobject*& a, gobject*& b) const override {
        a = first;
        b = second;
        return true;
    }
    bool has_defining_point(const gobject* p) const override { return p == first || p == second; }
    GeoPoint base_point() const override {
        return geo_vec_midpoint(first->point(), second->point());
    }
    void update() {
        const GeoLine l =
            geo_line_through_points(first->point(), geo_point_int(1, 0), second->point());
        previous = current;
        current.n[0] = l.a;
        current.n[1] = l.b;
        current.n[2] = l.c;
    }
    void write(ZRWriteMCSFile& file) override {
        gbasic_geomobj::write(file);
        file.write_object(first);
        file.write_object(second);
    }
    void read(ZRReadMCSFile& file) override {
        gbasic_geomobj::read(file);
        first = zr_read_as<gobject>(file);
        second = zr_read_as<gobject>(file);
    }
    gobject* first = nullptr;
    gobject* second = nullptr;
};

class TestEllipse : public gobject {
  public:
    TestEllipse() { geo_conic_init(conic); }
    explicit TestEllipse(const GeoConic& c, int32_t kind = 0) : conic(c), kind_(kind) {}
    int32_t class_id() const override { return GEO_CLASS_ELLIPSE3POINTS; }
    int32_t ce_type() const override { return GEO_CE_ELLIPSE; }
    GeoConic* conic_record() override { return &conic; }
    int32_t conic_kind() const override { return kind_; }
    GeoConic conic;

  private:
    int32_t kind_ = 0;
};

class TestNgon : public gobject {
  public:
    TestNgon(gobject* centre, gobject* first, int32_t n) : centre_(centre), first_(first), n_(n) {}
    int32_t class_id() const override { return GEO_CLASS_NGON; }
    bool ngon_parts(gobject*& centre, gobject*& first, int32_t& sides) const override {
        centre = centre_;
        first = first_;
        sides = n_;
        return true;
    }

  private:
    gobject* centre_;
    gobject* first_;
    int32_t n_;
};

// A rotation about a centre by an angle, a reflection in a line, or a translation.
class TestTransform : public gobject {
  public:
    enum Kind { ROTATION, REFLECTION, TRANSLATION };
    TestTransform(Kind kind, const GeoNum& angle) : kind_(kind), angle_(angle) {
        rebuild_transform();
    }
    int32_t class_id() const override { return GEO_CLASS_TRANSFORM; }
    const GeoTransform* transform_record() const override { return &record_; }
    void set_transform_centre(const GeoPoint& p) override { centre_ = p; }
    void set_transform_mirror(const GeoLine& l) override { mirror_ = l; }
    void set_transform_vector(const GeoPoint& v) override { vector_ = v; }
    GeoLine transform_mirror() const override { return mirror_; }
    GeoPoint point() const override { return centre_; }
    void rebuild_transform() override {
        switch (kind_) {
            case ROTATION:
                record_ = geo_xform_rotation(angle_, centre_);
                break;
            case REFLECTION:
                record_ = geo_xform_reflect_line(mirror_);
                break;
            case TRANSLATION:
                record_ = geo_xform_translation(vector_);
                break;
        }
        set_computed_defined();
    }

  private:
    Kind kind_;
    GeoNum angle_;
    GeoPoint centre_ = geo_point_int(0, 0);
    GeoLine mirror_ = geo_line_int(1, 0, 0);
    GeoPoint vector_ = geo_point_int(0, 0);
    GeoTransform record_{};
};

// A document that is a list of objects; added relations are registered with their vertices.
class TestModel : public GeometryModel {
  public:
    ~TestModel() override {
        for (gobject* o : objects) delete o;
    }
    template <typename T>
    T* add(T* object) {
        add_object(object);
        return object;
    }
    void add_object(gobject* object) override {
        objects.push_back(object);
        object->attach_relations();
    }
    gobject* first_object() override { return objects.empty() ? nullptr : objects.front(); }
    gobject* next_object(gobject* object) override {
        for (size_t i = 0; i + 1 < objects.size(); ++i) {
            if (objects[i] == object) return objects[i + 1];
        }
        return nullptr;
    }
    int angle_unit() const override { return unit; }
    void show_invalid_measurement() override { ++invalid_boxes; }
    void show_error(int32_t code) override { errors.push_back(code); }
    gobject* edited_object() override { return edited; }

    std::vector<gobject*> objects;
    int unit = 0;
    int invalid_boxes = 0;
    std::vector<int32_t> errors;
    gobject* edited = nullptr;
};

// The figure classes above for the factory.
inline gobject* create_test_figure(int32_t class_id) {
    switch (class_id) {
        case GEO_CLASS_POINT:
            return new TestPoint;
        case GEO_CLASS_CIRCLE:
            return new TestCircle;
        case GEO_CLASS_LINE:
            return new TestLine;
        case GEO_CLASS_SEGMENT:
            return new TestSegment;
        default:
            return nullptr;
    }
}

inline ::testing::AssertionResult At(const gobject* o, double x, double y, double tol = 1e-10) {
    return NearPoint(o->point(), x, y, tol);
}

}  // namespace modeltest
