// The application's document and state made as the application makes them (the selection kinds
// installed, the view on the drawing area), without the main loop: the commands of the
// construct, transform, edit and animation menus are called directly and their results read
// from the document. No box is shown on the paths these tests take.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "apps/geometry/document/geo_app_state.h"
#include "apps/geometry/document/geo_doc_add.h"
#include "apps/geometry/document/geo_doc_draw.h"
#include "apps/geometry/document/geo_document.h"
#include "apps/geometry/kernel/geo_lines.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/kernel/geo_xform.h"
#include "apps/geometry/kernel/tests/geo_test_support.h"
#include "apps/geometry/model/arcs.h"
#include "apps/geometry/model/lines.h"
#include "apps/geometry/model/points_circles.h"
#include "apps/geometry/model/relations.h"
#include "apps/geometry/screens/geo_app.h"
#include "apps/geometry/select/geo_measure_category.h"
#include "apps/geometry/select/geo_selection_kinds.h"
#include "base/timers.h"
#include "storage/app_folders.h"
#include "storage/mcs_folders.h"
#include "sysui/messages.h"

namespace geocmd {

using namespace geotest;

class CommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        int index = 0;
        (void)mcs_folder_create(FOLDER_GEOM, &index);
        (void)msg_select_language(MSG_LANG_ENGLISH);
        geo_app_set_item("CMDTEST");
        geo_choice_defaults();
        ASSERT_NE(geo_app_create_document(), nullptr);
        doc = geo_document;
        state = geo_app_state;
    }
    void TearDown() override {
        geo_app_destroy_document();
        timers_reset();
    }

    gobject* Point(double x, double y) { return geo_doc_add_point_at(*doc, P(x, y), true); }
    gobject* Segment(gobject* p, gobject* q) {
        return geo_doc_add_unless_equal(geo_doc_new_segment(*doc, p, q), *doc);
    }
    gobject* Circle(gobject* centre, gobject* on) {
        return geo_doc_add_unless_equal(geo_doc_new_circle(*doc, centre, on), *doc);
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
    // Exactly these objects selected, the selection and its category made again.
    GeometrySelection* Select(std::initializer_list<gobject*> objects) {
        for (gobject* o = doc->model.objects.first(); o != nullptr; o = doc->model.objects.next()) {
            o->flags2 &= static_cast<uint16_t>(~GEO_FLAG2_SELECTED);
        }
        for (gobject* o : objects) o->flags2 |= GEO_FLAG2_SELECTED;
        doc->update_selection();
        geo_measure_category_update(*state);
        return doc->selection;
    }
    int32_t CountOf(int32_t class_id) {
        int32_t n = 0;
        for (gobject* o = doc->model.objects.first(); o != nullptr; o = doc->model.objects.next()) {
            if (o->class_id() == class_id) ++n;
        }
        return n;
    }
    // The newest object of the class (the object list holds the newest first).
    gobject* Newest(int32_t class_id) {
        for (gobject* o = doc->model.objects.first(); o != nullptr; o = doc->model.objects.next()) {
            if (o->class_id() == class_id) return o;
        }
        return nullptr;
    }
    GeoScreenPoint Pixel(double x, double y) {
        const GeoPixel p = GeoGraph::world_to_screen(*state->holder->plane, P(x, y));
        return GeoScreenPoint{p.x, p.y};
    }

    GeometryDocument* doc = nullptr;
    GeometryAppState* state = nullptr;
};

}  // namespace geocmd
