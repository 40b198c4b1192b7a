// Picking the objects of a Geometry document: which object lies under a pick box (the top one,
// or the one or two a pair may be made of), which objects are selected, and the selection
// object that describes them. Which classes can be picked at all is set by the pick mask (the
// document's, copied when the selector is made), which the interaction modes narrow.
//
// A selector works on the document's figure list (not owned) and is reference-counted: create
// gives it with one reference, release frees it when its count is below 2. The selection kinds
// themselves are made through the builder the application gives the document
// (GeoSelectionServices, geo_document.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/geometry/kernel/geo_records.h"
#include "apps/geometry/kernel/heap_object.h"
#include "apps/geometry/model/gobject.h"
#include "apps/geometry/model/selection.h"

class GeometryDocument;
class gob_list;

// Pick mask bits.
constexpr int32_t GEO_PICK_PAIRS = 0x1;
constexpr int32_t GEO_PICK_POINTS = 0x2;
constexpr int32_t GEO_PICK_LINES = 0x4;  // lines and rays
constexpr int32_t GEO_PICK_SEGMENTS = 0x8;
constexpr int32_t GEO_PICK_CIRCLES = 0x10;  // circles and arcs
constexpr int32_t GEO_PICK_CURVES = 0x20;   // ellipses and graph curves
constexpr int32_t GEO_PICK_VECTORS = 0x40;
constexpr int32_t GEO_PICK_LABELS = 0x80;  // measurements and text annotations
constexpr int32_t GEO_PICK_EXPRESSIONS = 0x100;

// Pick codes of pick_pair.
constexpr int GEO_PICKED_NOTHING = 0;
constexpr int GEO_PICKED_POINT = 1;
constexpr int GEO_PICKED_ONE = 3;
constexpr int GEO_PICKED_TWO = 4;

class GeometryObjectSelector : public HeapObject {
  public:
    // A selector over the document's figure list with its pick mask, one reference taken; null
    // when it cannot be had.
    static GeometryObjectSelector* create(GeometryDocument& document);
    // Frees the selector when its count is below 2, else gives one reference back.
    static void release(GeometryObjectSelector* selector);
    virtual ~GeometryObjectSelector() = default;

    // Whether the pick mask admits the object's class (polygons and the other classes never).
    virtual bool accepts(const gobject* object) const;
    // Whether the candidate is to replace the best object so far: nothing replaces a point; a
    // point, a segment whose midpoint lies in the box, or a measurement with an angle arc do.
    virtual bool prefers(const gobject* candidate, const gobject* best, const GeoBox& box) const;
    // The point under the box (code 1), else the one or two objects under it that may make a
    // pair (3 or 4), else 0.
    virtual int pick_pair(const GeoBox& box, gobject*& first, gobject*& second);
    // The shown, defined, accepted object under the box that the preference rule chooses.
    virtual gobject* pick_top(const GeoBox& box);
    // The selection of the selected objects (reference count 0) through the document's builder;
    // null without one.
    virtual GeometrySelection* make_selection(GeometryDocument& document);

    gob_list* objects = nullptr;
    int32_t pick_mask = 0;
    int16_t references = 0;

  private:
    void add_candidate(gobject* object, int& count, gobject*& first, gobject*& second,
                       const GeoBox& box) const;
};

// The shown and selected objects of the list: their number, the first two (from the third on a
// polygon takes the second place when the first is a polygon, else the first place).
int32_t geo_selected_objects(GeometryObjectSelector& selector, gobject*& first, gobject*& second);
// The shown, selected, numeric objects: their number and the first two in list order.
int32_t geo_selected_numeric_pair(GeometryObjectSelector& selector, gobject*& first,
                                  gobject*& second);
// Whether a segment's midpoint lies in the box.
bool geo_segment_midpoint_in(const gobject* segment, const GeoBox& box);
