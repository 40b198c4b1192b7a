/*
 * Turns a GeometryDocument into the bytes of a main-memory item and back. A save runs the document
 * through a writer backed by a memory buffer, and geo_doc_put_item then moves the finished bytes
 * into storage. A load lets the reader rebuild the objects through two factories: one added up
 * front that makes only the document, and one that the document's own read adds after its header
 * fields. GeometryDocument::write and read must agree on fields and order, because no record
 * lengths exist by which a reader could find its place again. After a good read the objects pass
 * from the reader to the document.
 */
#include "apps/geometry/document/geo_doc_store.h"

#include <cstring>

#include "apps/geometry/document/geo_doc_add.h"
#include "apps/geometry/document/geo_graph_objects.h"
#include "apps/geometry/document/name_generators.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_ops.h"
#include "apps/geometry/model/construction.h"
#include "base/busy.h"
#include "base/heap.h"
#include "storage/app_folders.h"
#include "storage/geometry/geom_stream_format.h"
#include "storage/mcs_area.h"
#include "sysui/busy_indicator.h"
#include "sysui/error_box.h"

using namespace geo_ops;

namespace {

// Field widths in bits. They are part of the stored format: changing one moves the fields packed
// after it, so older items would need a version test like the one for kOldGridBits.
constexpr int kAxesBits = 2;
constexpr int kGridBits = 2;
constexpr int kOldGridBits = 1;
constexpr int kLengthUnitBits = 4;
// Largest values accepted on reading. The fields can hold more (four bits reach 15), so read()
// compares against these limits.
constexpr int32_t kLengthUnits = 8;
constexpr int32_t kGridLines = 2;
constexpr int32_t kAxesWithScale = 2;

// The write pass of a save goes into this buffer; the item is put in place only once the pass
// has succeeded.
class BufferFileSystem : public ZRFileSystem {
  public:
    // The pointer given by bytes() ends with this object, so the bytes must be stored before it
    // goes.
    ~BufferFileSystem() override { heap_free(buffer_); }
    void create(bool, uint32_t size) override {
        heap_free(buffer_);
        // Rounds up to a multiple of four: 13 bytes become 16, while 0 stays 0 and needs the next
        // line.
        size_ = (size + 3) & ~uint32_t{3};
        if (size_ == 0) size_ = 4;  // main memory holds no empty item
        buffer_ = static_cast<uint8_t*>(heap_alloc(size_));
        if (buffer_ == nullptr) {
            error_ = ZR_ERR_NO_ROOM;
            state_ = 0;
            return;
        }
        // The stream may end before the rounded size. With 13 bytes in a buffer of 16, the last
        // three reach the item as zeros, not as leftover heap contents.
        std::memset(buffer_, 0, size_);
        written_ = 0;
        error_ = 0;
        state_ = 1;
    }
    int write_bytes(const void* source, uint32_t n) override {
        if (!is_open()) return 0;
        // An error sticks: after the first one nothing more is copied and later calls answer 0. A
        // chunk that does not fit is refused whole; with 12 of 16 bytes written, a chunk of 8
        // copies nothing.
        if (error_ == 0 && n != 0) {
            if (written_ + n > size_) {
                error_ = ZR_ERR_NO_ROOM;
            } else {
                std::memcpy(buffer_ + written_, source, n);
                written_ += n;
            }
        }
        return error_ == 0 ? 1 : 0;
    }
    bool exists() override { return buffer_ != nullptr; }
    uint32_t size() override { return size_; }
    const uint8_t* bytes() const { return buffer_; }

  private:
    uint8_t* buffer_ = nullptr;
    uint32_t size_ = 0;
    uint32_t written_ = 0;
};

// The strict comparison keeps room for the terminating zero in a buffer of GEO_ITEM_NAME_SIZE.
bool valid_item_name(const char* name) {
    return name != nullptr && name[0] != 0 && std::strlen(name) < GEO_ITEM_NAME_SIZE;
}

}  // namespace

int32_t geo_doc_put_item(const char* name, const uint8_t* bytes, uint32_t size) {
    uint32_t old_size = 0;
    uint32_t entry = 0;
    uint8_t type = 0;
    // Any nonzero answer from the search is taken as "no such item".
    if (mcs_item_find(FOLDER_GEOM, name, &old_size, &entry, &type, nullptr) != 0) {
        return mcs_item_write(FOLDER_GEOM, name, GEOM_ITEM_TYPE, size, bytes);
    }
    // Lock and type are tested before the first change, so a refused item keeps its contents.
    if ((mcs_dir_entry_read(entry).flags & MCS_ITEM_LOCKED) != 0) return ZR_ERR_LOCKED;
    if (type != GEOM_ITEM_TYPE) return ZR_ERR_WRONG_TYPE;
    // Growing comes first: from 100 to 160 bytes, 60 are inserted at offset 100, and the overwrite
    // below then fills all 160.
    if (size > old_size) {
        const int code =
            mcs_item_insert_bytes(FOLDER_GEOM, name, old_size, size - old_size, nullptr);
        if (code != 0) return code;
    }
    int code = mcs_item_overwrite_bytes(FOLDER_GEOM, name, 0, size, bytes);
    // Shrinking comes last and only after a good overwrite: from 160 to 100 bytes, the 60 from
    // offset 100 are cut.
    if (code == 0 && size < old_size) {
        code = mcs_item_cut_bytes(FOLDER_GEOM, name, size, old_size - size);
    }
    return code;
}

namespace {

// Keeps the low count bits, so a value too large cannot spill into the neighbouring field: 5 in
// two bits becomes 1. The count must stay below 32 for the shift to be defined.
uint32_t bits_of(int value, int count) {
    return static_cast<uint32_t>(value) & ((1u << count) - 1);
}

// Both ends of the range are allowed. The finite test stands first, so the comparisons see only
// ordinary numbers.
bool grid_space_usable(const GeoNum& g) {
    static const GeoNum low = geo_num_from_text("0.01");
    static const GeoNum high = geo_num_from_int(1000);
    return geo_num_is_finite(g) && g >= low && g <= high;
}

// A view window that can be shown: every bound a finite number, with a width and a height.
bool view_box_usable(const GeoBox& box) {
    for (const GeoNum* n : {&box.left, &box.right, &box.top, &box.bottom}) {
        if (!geo_num_is_finite(*n)) return false;
    }
    return box.right > box.left && box.top > box.bottom;
}

// Copies are cleared in both lists before either is written. The walk uses the list's own position
// (first, next), so do not call this from inside another walk of the same lists.
void write_lists(ZRWriteMCSFile& file, GeometryDocument& d) {
    for (gob_list* list : {&d.model.objects, &d.model.figures}) {
        for (gobject* o = list->first(); o != nullptr; o = list->next()) o->clear_copy();
    }
    geo_list_write(file, d.model.objects);
    geo_list_write(file, d.model.figures);
}

// Reads in the order of write_lists. The old plan is replaced by an empty one and marked modified,
// since it says nothing about the objects just read. These steps run even when the stream has
// failed; the caller tests for that afterwards.
void read_lists(ZRReadMCSFile& file, GeometryDocument& d) {
    geo_list_read(d.model.objects, file, true);
    geo_list_read(d.model.figures, file, false);
    delete d.model.plan.constructions;
    d.model.plan.constructions = new construction_list;
    d.model.undo_state = 0;
    d.model.plan.planning_failed = 0;
    d.model.plan.modified = 1;
    geo_doc_recount_size(d);
}

}  // namespace

ZRSequenceableObject* GeometryModuleFactory::create(int32_t class_id) {
    if (class_id != GEO_CLASS_DOCUMENT) return nullptr;
    auto* document = new GeometryDocument;
    // Must be set before the document reads itself, because its read builds the object factory
    // from these services.
    if (document != nullptr) document->selection_services = services_;
    return document;
}

gobject_factory* geo_doc_object_factory(GeometryDocument& document) {
    return new gobject_factory(geo_graph_object_create, document.selection_services.maker,
                               &document);
}

void geo_doc_recount_size(GeometryDocument& document) {
    int32_t size = 0;
    int32_t fixed = 0;
    (void)geo_doc_count_size_constraints(document.model, size, fixed);
    document.model.size_count = size;
}

// --- The document record -----------------------------------------------------------------------

void GeometryDocument::write(ZRWriteMCSFile& file) {
    file.write_count(GEO_CLASS_DOCUMENT);
    file.write_u16(GEO_DOC_VERSION);
    ZRBitFieldWriteBuffer& b = file.bits();
    // Each flush closes a group that read() opens with a refill. The first group holds 2 + 2 bits,
    // the second 1 + 1 + 4.
    b.set_group_size(1);
    b.put(kAxesBits, bits_of(axes, kAxesBits));
    b.put(kGridBits, bits_of(grid, kGridBits));
    b.flush();
    file.write_number(grid_space);
    b.set_group_size(1);
    b.put(1, angle_unit_setting & 1u);
    b.put(1, show_angle_unit & 1u);
    b.put(kLengthUnitBits, bits_of(length_unit, kLengthUnitBits));
    b.flush();
    file.write_string(background_path);
    for (const GeoStyleDefault& d : style_defaults) file.write_u32(d.value);
    // The bounds go out as left, bottom, right, top, and read() relies on that order. The valid
    // flag is not stored; read() sets it.
    file.write_number(view_box.left);
    file.write_number(view_box.bottom);
    file.write_number(view_box.right);
    file.write_number(view_box.top);
    names->write(file);
    write_lists(file, *this);
    geo_anim_write(file, animation);
}

void GeometryDocument::read(ZRReadMCSFile& file) {
    geo_doc_model_clear(model);
    objects_changed();
    const uint16_t version = file.read_u16();
    if (file.failed()) return;
    if (version > GEO_DOC_VERSION) {
        file.fail(ZR_ERR_VERSION);
        return;
    }
    // Passed on to the reader so that the objects read later can also follow the item's version.
    file.set_version(version);
    ZRBitFieldReadBuffer& b = file.bits();
    b.set_group_size(1);
    b.refill();
    axes = static_cast<int32_t>(b.get(kAxesBits));
    grid = static_cast<int32_t>(b.get(version >= 2 ? kGridBits : kOldGridBits));
    b.refill();
    // Values no screen can set are a damaged item's: they go back to their defaults.
    if (axes > kAxesWithScale) axes = GEO_AXES_OFF;
    if (grid > kGridLines) grid = GEO_GRID_OFF;
    // Versions 0 and 1 store no grid space and get 1. The other fields of the block below keep
    // what the new document was constructed with.
    grid_space = GEO_ONE;
    if (version >= 2) {
        grid_space = file.read_number();
        if (!grid_space_usable(grid_space)) grid_space = GEO_ONE;
        b.set_group_size(1);
        b.refill();
        angle_unit_setting = static_cast<uint8_t>(b.get(1));
        show_angle_unit = static_cast<uint8_t>(b.get(1));
        length_unit = static_cast<int32_t>(b.get(kLengthUnitBits));
        b.refill();
        if (length_unit > kLengthUnits) length_unit = 0;
        file.read_string(background_path, sizeof background_path);
        for (GeoStyleDefault& d : style_defaults) {
            // The stream carries 32 bits for each style and the low 16 are kept: 0x00010003 reads
            // as 3.
            d.value = static_cast<uint16_t>(file.read_u32());
        }
    }
    view_box.left = file.read_number();
    view_box.bottom = file.read_number();
    view_box.right = file.read_number();
    view_box.top = file.read_number();
    view_box.valid = 1;
    if (file.failed()) return;
    if (!view_box_usable(view_box)) view_box = geo_doc_initial_window();
    // Has to be in place before the names and lists are read, because the first factory makes
    // nothing but a document.
    file.add_factory(geo_doc_object_factory(*this));
    names->read(file);
    if (file.failed()) return;
    read_lists(file, *this);
    if (file.failed()) return;
    geo_anim_read(animation, file);
    model.names = names;
}

// --- Saving --------------------------------------------------------------------------------------

void geo_doc_write_body(ZRWriteMCSFile& writer, GeometryAppState* state,
                        GeometryDocument& document) {
    if (busy_state.frame == 0) busy_draw_first_frame();
    if (state != nullptr && state->document == &document) geo_doc_store_view_box(*state);
    writer.write_object(&document);
    writer.end_pass();
    // The second pass must produce just what the first one counted, since the buffer was sized
    // from that count; a longer one ends in ZR_ERR_NO_ROOM. It is skipped when the buffer could
    // not be opened.
    if (writer.writing() && writer.file_system() != nullptr && writer.file_system()->is_open()) {
        writer.write_object(&document);
    }
}

int geo_doc_save_document(GeometryDocument& document, GeometryAppState* state,
                          const char* item_name) {
    // The name an Open clears before it closes the document is no item: nothing is written.
    if (!valid_item_name(item_name)) return 0;
    auto* buffer = new BufferFileSystem;
    if (buffer == nullptr) return 0;
    ZRWriteMCSFile writer(buffer);
    // Must match the setting in geo_doc_read_body, or the item cannot be read back.
    writer.set_record_lengths(false);
    geo_doc_write_body(writer, state, document);
    // A failed pass leaves here, before the stored item has been touched.
    if (writer.failed() || !writer.writing()) return 0;
    return geo_doc_put_item(item_name, buffer->bytes(), buffer->size()) == 0 ? 1 : 0;
}

int geo_doc_save(const char* item_name) {
    if (geo_document == nullptr) return 0;
    char name[GEO_ITEM_NAME_SIZE];
    geo_item_name_copy(name, item_name);
    return geo_doc_save_document(*geo_document, geo_app_state, name);
}

// --- Loading -------------------------------------------------------------------------------------

int32_t geo_doc_read_error(int32_t stream_error) {
    switch (stream_error) {
        case ZR_OK:
            return 0;
        case ZR_ERR_VERSION:
            return ZR_ERR_VERSION;  // "Version ERROR"
        case ZR_ERR_NO_ROOM:
            return CALC_ERR_MEMORY;
        default:
            return CALC_ERR_DATA;
    }
}

GeometryDocument* geo_doc_read_body(ZRReadMCSFile& reader, GeometryAppState* state) {
    if (busy_state.frame == 0) busy_draw_first_frame();
    reader.set_record_lengths(false);
    // With no state or no document in use, empty services are passed on.
    const GeoSelectionServices services = state != nullptr && state->document != nullptr
                                              ? state->document->selection_services
                                              : GeoSelectionServices{};
    reader.add_factory(new GeometryModuleFactory(services));
    if (reader.failed() || reader.file_system() == nullptr || !reader.file_system()->exists()) {
        return nullptr;
    }
    ZRSequenceableObject* root = reader.read_object();
    // Objects that depend on themselves would send the next save round for ever.
    reader.check_dependencies();
    // The cast gives null both for a missing root and for one of another class. If the stream
    // itself reported nothing, ZR_ERR_BAD_FIELD is set so that the caller has a code to show.
    auto* document = dynamic_cast<GeometryDocument*>(root);
    if (reader.failed() || document == nullptr) {
        if (!reader.failed()) reader.fail(ZR_ERR_BAD_FIELD);
        // A document walks its object lists when it goes, so every document read goes before
        // the objects: a damaged stream can put one behind the objects it lists.
        for (int32_t i = 0; i < reader.object_count(); ++i) {
            if (dynamic_cast<GeometryDocument*>(reader.object_at(i)) != nullptr) {
                reader.destroy_object(i);
            }
        }
        reader.destroy_objects();
        return nullptr;
    }
    // The document adopts every gobject read, whether or not a list holds it. Only then does the
    // reader let go, so that it no longer destroys them when it goes out of scope.
    for (int32_t i = 0; i < reader.object_count(); ++i) {
        auto* object = dynamic_cast<gobject*>(reader.object_at(i));
        if (object != nullptr) document->adopt(object);
    }
    reader.release_objects();
    return document;
}

int geo_doc_load(GeometryAppState& state) {
    char name[GEO_ITEM_NAME_SIZE];
    geo_item_name_copy(name, geo_current_item);
    int32_t shown = 0;
    if (valid_item_name(name)) {
        ZRReadMCSFile reader(name);
        GeometryDocument* read = nullptr;
        if (reader.file_system() != nullptr && reader.file_system()->exists()) {
            read = geo_doc_read_body(reader, &state);
            if (read == nullptr) {
                shown = geo_doc_read_error(reader.file_system() != nullptr
                                               ? reader.file_system()->error()
                                               : ZR_ERR_NO_ROOM);
            }
        }
        if (read != nullptr) {
            GeometryDocument* old = state.document;
            // Deleted and cleared while the old document is still whole, so its own deletion finds
            // no handler left.
            if (old != nullptr && old->model.transform_handler != nullptr) {
                delete old->model.transform_handler;
                old->model.transform_handler = nullptr;
            }
            // The state and geo_document move to the new document before the old one is deleted,
            // so neither is left pointing at freed memory.
            state.document = read;
            if (geo_app_state == &state || geo_document == old) geo_document = read;
            delete old;
        }
    }
    geo_view_create(state);
    if (state.document != nullptr) state.document->update_selection();
    // Comes last, with the view and selection already in place. A missing item or an unusable name
    // leaves shown at 0, and no box appears.
    if (shown != 0) (void)err_box(shown, 1);
    return shown;
}
