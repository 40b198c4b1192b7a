// The base of the selections: what is selected, seen as something that can be measured (one
// object, a pair, a polygon, all polygons). A selection carries a measurement type and gives the
// value, the value text and the objects of that type; it measures in the document it was made
// for (its model: the angle unit of its values, where its boxes show). The kinds themselves
// (segment, circle, line and line ...) derive from this base where the selections are built; the
// measurement labels of the model hold a selection through this interface only and write and read
// it with their own fields.
//
// Reference counting: holders raise the count when they take a selection and give it back with
// geo_value_release, which destroys it when the count is below 2. Calculator thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "apps/geometry/kernel/heap_object.h"
#include "apps/geometry/model/gobject.h"

// The measurement types that the measurement labels read (the others are the kinds' own).
constexpr uint16_t GEO_TYPE_EQUATION = 4;
constexpr uint16_t GEO_TYPE_AREA = 7;
constexpr uint16_t GEO_TYPE_ANGLE = 12;
// Selection kinds the measurement labels tell apart.
constexpr int32_t GEO_SELECTION_VECTOR = 2;
constexpr int32_t GEO_SELECTION_POINT_PLOT = 12;
constexpr int32_t GEO_SELECTION_LINE_AND_LINE = 16;
constexpr int32_t GEO_SELECTION_SEGMENT_AND_SEGMENT = 17;

// A value text: a code page (-1 for texts the selections build; a message's own code page for
// the texts taken from the messages) and at most 256 bytes of text.
struct GeoValueText {
    int16_t code_page;
    char text[257];
};

class GeometrySelection : public HeapObject {
  public:
    virtual ~GeometrySelection() = default;
    GeometrySelection() = default;
    GeometrySelection(const GeometrySelection&) = delete;
    GeometrySelection& operator=(const GeometrySelection&) = delete;

    // The value of the type (0 in the base).
    virtual GeoNum compute_value(uint16_t type);
    // Sets the type and keeps it as the kind's choice.
    virtual void select_measurement(uint16_t type);
    // The value's text for the type (empty in the base; the code page is left).
    virtual void value_text(GeoValueText& out, uint16_t) { out.text[0] = 0; }
    // The pair of a two-number value (point coordinates, vector components); (0, 0) in the base.
    virtual GeoPoint anchor_point(uint16_t);
    virtual const char* measurement_name(uint16_t) { return ""; }
    virtual void store_choice() {}
    virtual uint16_t choice() { return measurement_type; }
    virtual bool is_single_value() { return false; }
    virtual bool is_pair_value() { return false; }
    void value_text_plain(GeoValueText& out) { value_text(out, 0); }
    // The kind number (0 in the base; the kinds 1-8, 12-19 and 21-25).
    virtual int32_t kind() const { return 0; }
    // The status-bar text of the selection (empty in the base).
    virtual void display_text(char* out, size_t size) {
        if (size > 0) out[0] = 0;
    }
    // The measured objects from 0 (null beyond the last).
    virtual gobject* object(int) { return nullptr; }
    // Whether a measured object carries the mark.
    virtual bool object_marked();
    // The polygon of a polygon selection, handed to the document: one the selection found from
    // the selected sides or points is no longer the selection's to destroy, and the selection
    // records that the document holds it. Null for every other kind.
    virtual gobject* hand_polygon_to_document() { return nullptr; }
    // Finite with |v| < 1e7.
    virtual bool value_in_range(const GeoNum& v);
    // A kind that measures every object of a list (several polygons) takes the list it is
    // offered when it has none yet, as when its document is read; the others ignore it.
    virtual void offer_list(ZRList&) {}
    // The measurement type as 32 bits (the kinds add their objects and flags).
    virtual void write(ZRWriteMCSFile& file);
    virtual void read(ZRReadMCSFile& file);

    uint16_t measurement_type = 0;
    uint8_t lock = 0;
    int16_t references = 0;
    // The document whose objects the selection measures: the one source of the angle unit of
    // its values and of the measurement labels that hold it, and the document that shows its
    // boxes. Given by whoever makes the selection for a document (the document's builder, the
    // factory a document reads its objects with); without one, angles are in degrees and no
    // box is shown.
    GeometryModel* model = nullptr;
};

// Makes an empty selection of a kind for reading (null for a kind of no class). The owner of the
// document's factory passes it with the factory, which hands it to the measurements it makes
// with the document they are read into (the selection's model).
using GeoSelectionMaker = GeometrySelection* (*)(int32_t kind);

// Takes a reference.
inline GeometrySelection* geo_value_acquire(GeometrySelection* selection) {
    if (selection != nullptr) ++selection->references;
    return selection;
}
// Gives a reference back: the selection is destroyed when the count is below 2, else the count
// goes down by one.
void geo_value_release(GeometrySelection* selection);
