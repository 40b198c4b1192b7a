// Figures for the model's tests: points, circles, lines and segments of the model's classes with
// setters, ellipses, regular polygons and transforms as small classes with just what the
// constructions read of them, a selection of fixed values, and a document that holds objects in
// a list and plans them.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "apps/geometry/kernel/geo_conic.h"
#include "apps/geometry/kernel/geo_lines.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/kernel/geo_xform.h"
#include "apps/geometry/kernel/tests/geo_test_support.h"
#include "apps/geometry/model/arcs.h"
#include "apps/geometry/model/construction.h"
#include "apps/geometry/model/geo_plan.h"
#include "apps/geometry/model/gobject.h"
#include "apps/geometry/model/lines.h"
#include "apps/geometry/model/measurement.h"
#include "apps/geometry/model/object_factory.h"
#include "apps/geometry/model/points_circles.h"
#include "apps/geometry/model/selection.h"

namespace modeltest {

using namespace geotest;

// The model's own figure classes with setters for the tests: they write and read the real
// layouts.
class TestPoint : public gpoint {
  public:
    TestPoint() = default;
    TestPoint(double x, double y) { move(x, y); }
    void move(double x, double y) {
        current.n[0] = N(x);
        current.n[1] = N(y);
    }
};

class TestCircle : public gcircle {
  public:
    TestCircle() = default;
    TestCircle(double x, double y, double r) { set(x, y, r); }
    void set(double x, double y, double r) {
        current.n[0] = N(x);
        current.n[1] = N(y);
        current.n[2] = N(r);
    }
};

class TestLine : public gline {
  public:
    TestLine() = default;
    TestLine(double a, double b, double c) { set(a, b, c); }
    void set(double a, double b, double c) {
        GeoLine l = L(a, b, c);
        geo_line_normalize(l);
        previous = current;
        current.n[0] = l.a;
        current.n[1] = l.b;
        current.n[2] = l.c;
    }
};

class TestSegment : public gsegment {
  public:
    TestSegment() = default;
    TestSegment(gobject* a, gobject* b) : gsegment(a, b) {}
    // The line through the end points again.
    void update() {
        const GeoLine l =
            geo_line_through_points(end1->point(), geo_point_int(1, 0), end2->point());
        previous = current;
        current.n[0] = l.a;
        current.n[1] = l.b;
        current.n[2] = l.c;
    }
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
        delete plan.constructions;
    }
    template <typename T>
    T* add(T* object) {
        add_object(object);
        return object;
    }
    // As the document adds a figure: the object, then the relations it makes (segments their
    // incidences, circles their centre and point relations ...); marked modified.
    template <typename T>
    T* place(T* object) {
        add_object(object);
        if (!relations_on_add && !object->is_relation()) object->create_relations(*this);
        plan.modified = 1;
        return object;
    }
    void add_object(gobject* object) override {
        objects.push_back(object);
        if (relations_on_add) {
            object->create_relations(*this);
        } else {
            object->attach_relations();
        }
    }
    // The document's objects in list order, removed ones skipped.
    gobject* first_object() override { return skip_removed(0); }
    gobject* next_object(gobject* object) override {
        for (size_t i = 0; i < objects.size(); ++i) {
            if (objects[i] == object) return skip_removed(i + 1);
        }
        return nullptr;
    }
    gobject* skip_removed(size_t from) {
        for (size_t i = from; i < objects.size(); ++i) {
            if (!objects[i]->removed()) return objects[i];
        }
        return nullptr;
    }
    int angle_unit() const override { return unit; }
    void show_invalid_measurement() override { ++invalid_boxes; }
    void show_error(int32_t code) override { errors.push_back(code); }
    gobject* edited_object() override { return edited; }
    GeoPlanState& plan_state() override { return plan; }
    void move_to_end(gobject* object) override {
        for (size_t i = 0; i < objects.size(); ++i) {
            if (objects[i] != object) continue;
            objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(i));
            objects.push_back(object);
            return;
        }
    }
    int measure_category() const override { return category; }
    // The length unit after lengths (types 2, 6, 8, 27) when one is set.
    void value_text_by_kind(char* text, size_t size, int32_t type) override {
        const bool length = type == 2 || type == 6 || type == 8 || type == 27;
        if (length && length_unit != nullptr) {
            std::strncat(text, length_unit, size - std::strlen(text) - 1);
        }
    }
    bool figures_contain(const gobject* object) override {
        for (const gobject* o : figures) {
            if (o == object) return true;
        }
        return false;
    }
    void append_to_figures(gobject* object) override { figures.push_back(object); }
    void delete_with_dependants(gobject* object) override {
        object->set_undo_state(GEO_UNDO_REMOVED);
        object->unlink_relations();
        if (object->is_relation()) static_cast<edge*>(object)->unlink_relations();
        withdrawn.push_back(object);
    }
    bool angle_unit_shown() const override { return units_shown; }
    const char* angle_unit_text() const override { return unit == 0 ? "\x9C" : "rad"; }

    std::vector<gobject*> objects;
    GeoPlanState plan;
    // As the document does: objects added make their relations (else only register).
    bool relations_on_add = false;
    std::vector<gobject*> figures;
    std::vector<gobject*> withdrawn;
    int category = 0;
    bool units_shown = false;
    const char* length_unit = nullptr;
    int unit = 0;
    int invalid_boxes = 0;
    std::vector<int32_t> errors;
    gobject* edited = nullptr;
};

// A selection of fixed values for the measurements: kind 1 a pair, kind 3 one number, kind 9 a
// text; kinds 16 and 17 two lines or segments for the angle marks; its objects are measured.
// Written and read with its values.
class TestSelection : public GeometrySelection {
  public:
    explicit TestSelection(int32_t kind_number = 3) : kind_(kind_number) {}
    int32_t kind() const override { return kind_; }
    GeoNum compute_value(uint16_t) override { return value; }
    GeoPoint anchor_point(uint16_t) override { return pair; }
    bool is_single_value() override { return kind_ == 3; }
    bool is_pair_value() override { return kind_ == 1; }
    void value_text(GeoValueText& out, uint16_t) override {
        std::snprintf(out.text, sizeof out.text, "%s", text);
    }
    gobject* object(int i) override { return i >= 0 && i < 2 ? objects[i] : nullptr; }
    void write(ZRWriteMCSFile& file) override {
        GeometrySelection::write(file);
        file.write_number(value);
        file.write_number(pair.x);
        file.write_number(pair.y);
        file.write_object(objects[0]);
        file.write_object(objects[1]);
    }
    void read(ZRReadMCSFile& file) override {
        GeometrySelection::read(file);
        value = file.read_number();
        pair.x = file.read_number();
        pair.y = file.read_number();
        objects[0] = zr_read_as<gobject>(file);
        objects[1] = zr_read_as<gobject>(file);
    }

    GeoNum value = GEO_ZERO;
    GeoPoint pair{GEO_ZERO, GEO_ZERO};
    const char* text = "";
    gobject* objects[2] = {};

  private:
    int32_t kind_;
};

inline GeometrySelection* make_test_selection(int32_t kind) {
    switch (kind) {
        case 1:
        case 2:
        case 3:
        case 9:
        case GEO_SELECTION_LINE_AND_LINE:
        case GEO_SELECTION_SEGMENT_AND_SEGMENT:
            return new TestSelection(kind);
        default:
            return nullptr;
    }
}

// The factory of the tests: the model's classes and the test selections.
inline gobject_factory* test_factory() {
    return new gobject_factory(nullptr, make_test_selection);
}

// A measurement of a single value or of a pair.
inline gmeasurement* Measuring(double v) {
    auto* s = new TestSelection(3);
    s->value = N(v);
    return new gmeasurement(P(0, 0), s, GEO_ATTACH_NONE);
}
inline gmeasurement* MeasuringPair(double x, double y) {
    auto* s = new TestSelection(1);
    s->pair = P(x, y);
    return new gmeasurement(P(0, 0), s, GEO_ATTACH_NONE);
}

inline ::testing::AssertionResult At(const gobject* o, double x, double y, double tol = 1e-10) {
    return NearPoint(o->point(), x, y, tol);
}

}  // namespace modeltest
