// A document for the selection kinds' tests: the document of the document's tests with the
// selection kinds installed, the boxes it would show recorded instead of shown, the remembered
// choices at their defaults, and builders of the small figures the kinds measure.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "apps/geometry/document/geo_doc_add.h"
#include "apps/geometry/document/geo_doc_draw.h"
#include "apps/geometry/document/geo_document.h"
#include "apps/geometry/document/tests/document_test_support.h"
#include "apps/geometry/kernel/geo_lines.h"
#include "apps/geometry/kernel/geo_xform.h"
#include "apps/geometry/model/arcs.h"
#include "apps/geometry/model/lines.h"
#include "apps/geometry/model/points_circles.h"
#include "apps/geometry/model/relations.h"
#include "apps/geometry/select/geo_measure_category.h"
#include "apps/geometry/select/geo_selection_kinds.h"
#include "storage/app_folders.h"
#include "storage/mcs_folders.h"
#include "sysui/messages.h"

namespace seltest {

using namespace geotest;

// The application's document stands in with a record of the boxes it would show.
class RecordingDocument : public GeometryDocument {
  public:
    void show_error(int32_t code) override { errors.push_back(code); }
    std::vector<int32_t> errors;
};

class SelectionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        int index = 0;
        (void)mcs_folder_create(FOLDER_GEOM, &index);
        doc = new RecordingDocument;
        doc->selection_services = geo_selection_services();
        geo_choice_defaults();
        (void)msg_select_language(MSG_LANG_ENGLISH);
    }
    void TearDown() override {
        delete doc;
        geo_choice_defaults();
    }

    gobject* Point(double x, double y) { return geo_doc_add_point_at(*doc, P(x, y), true); }
    gobject* Segment(gobject* p, gobject* q) {
        return geo_doc_add_unless_equal(geo_doc_new_segment(*doc, p, q), *doc);
    }
    gobject* Vector(gobject* p, gobject* q) {
        return geo_doc_add_unless_equal(gvector_new(*doc, p, q), *doc);
    }
    gobject* Ray(gobject* p, gobject* q) {
        return geo_doc_add_unless_equal(gsemi_infinite_line_new(*doc, p, q), *doc);
    }
    gobject* Circle(gobject* centre, gobject* on) {
        return geo_doc_add_unless_equal(geo_doc_new_circle(*doc, centre, on), *doc);
    }
    // The line through two new points at exactly those places, bound to them by incidences.
    gobject* Line(double x1, double y1, double x2, double y2) {
        return LineThrough(Point(x1, y1), Point(x2, y2));
    }
    gobject* LineThrough(gobject* p, gobject* q) {
        gobject* l = geo_doc_add_unless_equal(
            geo_doc_new_line(*doc, geo_line_through_points(p->point(), P(1, 0), q->point())), *doc);
        geo_doc_add_object(*doc, new gincidence(p, l));
        geo_doc_add_object(*doc, new gincidence(q, l));
        Recompute();
        return l;
    }
    void Recompute() {
        doc->model.plan.modified = 1;
        (void)geo_doc_recompute_step(*doc);
    }
    // Exactly these objects selected; the document's selection rebuilt and given its category.
    GeometrySelection* Select(std::initializer_list<gobject*> objects) {
        for (gobject* o = doc->model.objects.first(); o != nullptr; o = doc->model.objects.next()) {
            o->flags2 &= static_cast<uint16_t>(~GEO_FLAG2_SELECTED);
        }
        for (gobject* o : objects) o->flags2 |= GEO_FLAG2_SELECTED;
        doc->update_selection();
        category = geo_measure_category_of(doc->selection);
        return doc->selection;
    }
    FixableGeometrySelection* Fixable() { return geo_fixable(doc->selection); }

    static double Value(GeometrySelection* s, uint16_t type) { return D(s->compute_value(type)); }
    static std::string Text(GeometrySelection* s, uint16_t type) {
        GeoValueText t{};
        s->value_text(t, type);
        return std::string(t.text);
    }
    // Fixes the current type at the text; the answer.
    int Fix(uint16_t type, const char* text) {
        doc->selection->select_measurement(type);
        return Fixable()->add_measurement(*doc, text);
    }
    int32_t CountOf(int32_t class_id) {
        int32_t n = 0;
        for (gobject* o = doc->model.objects.first(); o != nullptr; o = doc->model.objects.next()) {
            if (o->class_id() == class_id) ++n;
        }
        return n;
    }

    RecordingDocument* doc = nullptr;
    int32_t category = 0;
};

// Degrees of a turn for angle checks.
inline double Degrees(double radians) {
    return radians * 180.0 / M_PI;
}

}  // namespace seltest
