// A Geometry document as a main-memory item of "@GEOM": the item is one object stream (the
// reference to the document, then everything reachable from it; big-endian, 16-bit counts,
// no record lengths), written in two passes (the first counts the bytes) and read back,
// including the older format versions 0 and 1.
//
// Saving never loses the last good item: the new item is written whole into a buffer first and
// only then put in place of the old one in a single step (the item is created or resized and
// overwritten at once, or left as it was). Reading a damaged item keeps nothing of it: every
// object read is destroyed, the document in use stays, and the error box says why (Version
// ERROR for a newer format, Data ERROR for a damaged stream). Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/geometry/document/geo_app_state.h"
#include "apps/geometry/document/geo_document.h"
#include "apps/geometry/model/object_factory.h"
#include "apps/geometry/model/persist/zr_stream.h"

constexpr uint16_t GEO_DOC_VERSION = 2;
constexpr int32_t GEO_MODULE_FACTORY_ID = 1;

// Makes the document record (class id 206) for the reader, with the selection kinds it is given.
class GeometryModuleFactory : public ZRObjectFactory {
  public:
    explicit GeometryModuleFactory(const GeoSelectionServices& services) : services_(services) {}
    ZRSequenceableObject* create(int32_t class_id) override;
    int32_t factory_id() const override { return GEO_MODULE_FACTORY_ID; }

  private:
    GeoSelectionServices services_;
};

// The object factory of a document's item: every class of the model, the graph classes of the
// document layer, the document's selection kinds (without them a measurement's selection reads
// as none), which measure in the document.
gobject_factory* geo_doc_object_factory(GeometryDocument& document);

// The bytes in place of the item of "@GEOM" in one step: a new item is created whole; an existing
// one first grows by what the new bytes need more (main memory checks its room before anything
// changes, so a failure leaves the old item as it was), then is overwritten, then gives back
// what it holds too much. 0, or the main-memory or stream error code.
int32_t geo_doc_put_item(const char* name, const uint8_t* bytes, uint32_t size);
// Writes the current document (geo_document with geo_app_state) as the item: 1 when it was
// written, else 0 (the old item, if any, unchanged). An empty or invalid name writes nothing
// and gives 0.
int geo_doc_save(const char* item_name);
// The same for a given document and state (state may be null: the document's own window and
// axes are written).
int geo_doc_save_document(GeometryDocument& document, GeometryAppState* state,
                          const char* item_name);
// Both passes of a save through the writer (the busy indicator shown, the view's window and
// axes copied into the document first).
void geo_doc_write_body(ZRWriteMCSFile& writer, GeometryAppState* state,
                        GeometryDocument& document);
// Loads the current item into the state (geo_current_item): when it holds a document, that
// document replaces the state's (and becomes geo_document when the state is geo_app_state);
// the view is made in every case. Answers 0, or the error code shown for a damaged item.
int geo_doc_load(GeometryAppState& state);
// Reads the document from the reader: the new document (with the selection kinds of the state's
// document; state may be null), or null (with the reader's error code in its file system) for a
// missing or damaged item; objects of a failed read are destroyed.
GeometryDocument* geo_doc_read_body(ZRReadMCSFile& reader, GeometryAppState* state);
// The error box code of a failed read: Version ERROR for a newer format, Memory ERROR for no
// room, Data ERROR for every damage.
int32_t geo_doc_read_error(int32_t stream_error);
// The figure's size constraints recounted.
void geo_doc_recount_size(GeometryDocument& document);
