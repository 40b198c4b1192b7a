// The Geometry document: everything the user has built (every object and relation, the order in
// which they are computed, the state that undoes the last edit, the automatic names, the
// animation, the current selection, the view window and the document's settings). It is the root
// object of a document item (class id 206, geo_doc_store.h) and the GeometryModel the objects of
// the model work on.
//
// Every edit follows one pattern: geo_doc_finish_edit (the state before the edit becomes the one
// undo returns to), changes (objects added with undo state 2, removed by setting undo state 1),
// the recompute step, the selection update, a redraw, a save. Only the last edit can be undone;
// a second undo redoes it.
//
// Ownership: the document owns every object that entered it (added or read), its model (lists,
// construction list, the view's transform handler), the name generators, the animation record
// and one reference to the current selection. Objects that leave the document for good (purged
// by a commit) stay owned until the document is destroyed, since a purged object may still be
// named by an object of the same edit's past. Calculator thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "apps/geometry/document/geo_anim_record.h"
#include "apps/geometry/document/gob_list.h"
#include "apps/geometry/kernel/geo_records.h"
#include "apps/geometry/model/geo_plan.h"
#include "apps/geometry/model/gobject.h"
#include "apps/geometry/model/persist/zr_stream.h"
#include "apps/geometry/model/selection.h"

class GeometryNameGenerator;
class GeometryDocument;
class GeometryObjectSelector;

// The persistent class id of the document record.
constexpr int32_t GEO_CLASS_DOCUMENT = 206;

// Told when the whole figure is transformed, so that the view window follows (flag 1 for the
// edit itself, 0 for its undo or redo); the view installs one, the document owns it.
class transform_event_handler : public HeapObject {
  public:
    virtual ~transform_event_handler() = default;
    virtual void handle(const GeoTransform& transform, int show_errors) = 0;
};

// The document's object model.
struct geo_doc_model {
    // 0 nothing to undo, 1 the last edit can be undone, 2 it was undone and can be redone.
    int32_t undo_state = 0;
    // The construction list, the planning queue, the modified and planning-failed flags.
    GeoPlanState plan;
    // Every object of the document, figures and relations, newest first.
    gob_list objects;
    // The objects of the figure the user works with (picking, selection and the view work on it).
    gob_list figures;
    gob_list previous_figures;
    // A transform of the whole figure made by the current edit (the first size constraint's
    // scale), and whether the edit applied it.
    GeoTransform pending_transform{};
    int32_t pending_applied = 0;
    transform_event_handler* transform_handler = nullptr;
    int32_t size_count = 0;
    int32_t previous_size_count = 0;
    GeometryNameGenerator* names = nullptr;
};

// The style a new object takes from the document, each with its value before the current edit.
struct GeoStyleDefault {
    uint16_t value;
    uint16_t previous;
};
enum GeoStyleDefaultIndex : int {
    GEO_DEFAULT_LABEL_COLOUR = 0,
    GEO_DEFAULT_LINE_WIDTH = 1,
    GEO_DEFAULT_COLOUR = 2,
    GEO_DEFAULT_FILL_COLOUR = 3,
    GEO_DEFAULT_FILL_PATTERN = 4,
    GEO_STYLE_DEFAULT_COUNT = 5,
};

constexpr int32_t GEO_PICK_ALL = 511;
constexpr size_t GEO_BACKGROUND_PATH_SIZE = 266;  // 265 characters and a terminator
// The settings of a new document.
constexpr int32_t GEO_GRID_OFF = 0;
constexpr int32_t GEO_AXES_OFF = 0;
constexpr uint8_t GEO_ANGLE_DEGREES = 0;
constexpr uint8_t GEO_ANGLE_RADIANS = 1;

// The selection kinds, which come with the application: the builder makes the selection object
// of the objects selected in the selector's list (reference count 0, or null), the maker an
// empty selection of a kind for reading a measurement. The application gives them to the
// documents it makes; a document read from an item takes those of the document in use.
using GeoSelectionBuilder = GeometrySelection* (*)(GeometryObjectSelector& selector,
                                                   GeometryDocument& document);
struct GeoSelectionServices {
    GeoSelectionBuilder builder = nullptr;
    GeoSelectionMaker maker = nullptr;
};

class GeometryDocument : public ZRSequenceableObject, public GeometryModel {
  public:
    // An empty model, the nine name generators, the animation record, no selection, the view
    // window and settings of a new document (geo_doc_reset_settings).
    GeometryDocument();
    // Releases the selection, destroys the animation record, the name generators, the model and
    // every object the document owns.
    ~GeometryDocument() override;
    GeometryDocument(const GeometryDocument&) = delete;
    GeometryDocument& operator=(const GeometryDocument&) = delete;

    // The document record (geo_doc_store.cpp).
    void write(ZRWriteMCSFile& file) override;
    void read(ZRReadMCSFile& file) override;
    // The current selection rebuilt from the selected objects of the figure list.
    virtual void update_selection();

    // --- GeometryModel ------------------------------------------------------------------------
    void add_object(gobject* object) override;
    gobject* first_object() override;
    gobject* next_object(gobject* object) override;
    int angle_unit() const override { return angle_unit_setting; }
    void show_error(int32_t code) override;
    GeoPlanState& plan_state() override { return model.plan; }
    void move_to_end(gobject* object) override;
    bool figures_contain(const gobject* object) override { return model.figures.contains(object); }
    void append_to_figures(gobject* object) override { model.figures.append(object); }
    void delete_with_dependants(gobject* object) override;
    bool angle_unit_shown() const override { return show_angle_unit != 0; }
    const char* angle_unit_text() const override;
    bool grid_spacing(GeoNum& spacing) const override;

    // An object that entered the document other than through add_object (read from an item):
    // owned from then on.
    void adopt(gobject* object);
    // Cells of the object list were freed (a purge): a walk of the model starts again from its
    // first object.
    void objects_changed() { walk_ = nullptr; }
    // The style default's value.
    uint16_t style_default(int index) const { return style_defaults[index].value; }

    geo_doc_model model;
    GeometryNameGenerator* names = nullptr;
    GeoAnimRecord animation;
    GeometrySelection* selection = nullptr;
    GeoNum grid_space;
    int32_t grid = GEO_GRID_OFF;
    int32_t axes = GEO_AXES_OFF;
    GeoBox view_box{};
    int32_t pick_mask = GEO_PICK_ALL;
    uint8_t angle_unit_setting = GEO_ANGLE_DEGREES;
    uint8_t show_angle_unit = 1;
    int32_t length_unit = 0;
    char background_path[GEO_BACKGROUND_PATH_SIZE] = {};
    GeoStyleDefault style_defaults[GEO_STYLE_DEFAULT_COUNT] = {};
    // Not stored: the selection kinds the document's selections are made with.
    GeoSelectionServices selection_services{};

  private:
    // Every object the document owns, once each.
    ZRList owned_;
    // The cell of the object first_object/next_object returned last (a walk is one step each).
    ZRList::Cell* walk_ = nullptr;
};

// The initial view window: x -7.64 .. 7.68, y -3.8 .. 3.84.
GeoBox geo_doc_initial_window();

// The model: empty lists, a new construction list, the identity pending transform, states 0.
void geo_doc_model_init(geo_doc_model& model);
// Every object of the object list unlinks its relations; the object and figure lists are
// emptied; undo state, size count and the pending-transform flag 0.
void geo_doc_model_clear(geo_doc_model& model);
// The settings of a new document: no selection, grid space 1, grid and axes off, the initial
// window, the style defaults 0, 1, 0, 254, 1 (and their previous values), pick mask 511,
// degrees shown, no length unit.
void geo_doc_reset_settings(GeometryDocument& document);
// Commits the current state as the base of the next edit: removed animations and traces go,
// removed objects leave the lists for good (their names given back), every object saves its
// state, undo state 1, the figure list and style defaults kept as the previous ones.
void geo_doc_finish_edit(GeometryDocument& document);
// The model part of geo_doc_finish_edit: purge, commit, undo state 1, size count kept, the
// previous figure list.
void geo_doc_commit(GeometryDocument& document);
// Undo (undo state 1) or redo (2) of the last edit; nothing for undo state 0 except the
// animation's traces and the style defaults, which are exchanged in every case.
void geo_doc_undo(GeometryDocument& document);
// Stores the storage path (16-bit characters, ended by 0 or 0xFFFF) as 8-bit characters, at most
// 265 of them.
void geo_doc_set_background_path(GeometryDocument& document, const uint16_t* path);
// Planning again when modified, then the construction list when planning succeeded: answers the
// planning-failed flag.
int geo_doc_recompute_step(GeometryDocument& document);
