// A document for the document's tests: the "@GEOM" folder, a fresh GeometryDocument as the
// current model, free points placed where the test says, the bytes of main-memory items, and a
// transform handler that records what the view would be told.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "apps/geometry/document/geo_app_state.h"
#include "apps/geometry/document/geo_doc_add.h"
#include "apps/geometry/document/geo_document.h"
#include "apps/geometry/kernel/tests/geo_test_support.h"
#include "apps/geometry/model/points_circles.h"
#include "storage/app_folders.h"
#include "storage/geometry/geom_stream_format.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"

namespace doctest {

using namespace geotest;
using Bytes = std::vector<uint8_t>;

inline Bytes ItemBytes(const char* name) {
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_item_find(FOLDER_GEOM, name, &size, nullptr, nullptr, &data) != 0) return {};
    const uint8_t* p = mcs_at(data);
    return Bytes(p, p + size);
}

inline void StoreItem(const char* name, const Bytes& bytes) {
    Bytes padded = bytes;
    while (padded.empty() || padded.size() % 4 != 0) padded.push_back(0);
    (void)mcs_item_delete(FOLDER_GEOM, name);
    ASSERT_EQ(mcs_item_write(FOLDER_GEOM, name, GEOM_ITEM_TYPE,
                             static_cast<uint32_t>(padded.size()), padded.data()),
              0);
}

// Records the transforms the document hands to the view.
class RecordingHandler : public transform_event_handler {
  public:
    void handle(const GeoTransform& t, int show_errors) override {
        transforms.push_back(t);
        flags.push_back(show_errors);
    }
    std::vector<GeoTransform> transforms;
    std::vector<int> flags;
};

class DocumentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        int index = 0;
        (void)mcs_folder_create(FOLDER_GEOM, &index);
        doc = new GeometryDocument;
    }
    void TearDown() override { delete doc; }

    // A free point of the figure, named by the document when asked.
    gpoint* Point(double x, double y, bool named = true) {
        return geo_doc_add_point_at(*doc, P(x, y), named);
    }
    int32_t Count() { return geo_list_count(doc->model.objects); }
    int32_t CountOf(int32_t class_id) {
        int32_t n = 0;
        for (gobject* o = doc->model.objects.first(); o != nullptr; o = doc->model.objects.next()) {
            if (o->class_id() == class_id) ++n;
        }
        return n;
    }
    // The handler the view would install; owned by the document from then on.
    RecordingHandler* Handler() {
        auto* h = new RecordingHandler;
        delete doc->model.transform_handler;
        doc->model.transform_handler = h;
        return h;
    }

    GeometryDocument* doc = nullptr;
};

}  // namespace doctest
