/*
 * Builds, resets and tears down a geometry document, walks its live objects, and moves it between
 * the states before and after the last edit. geo_doc_finish_edit copies the current state into the
 * previous one ahead of an edit; geo_doc_undo then exchanges the two, so a second call brings the
 * edit back. Several lists may point at one object, but deletion goes through owned_, when the
 * document is destroyed. The walk keeps its place in walk_, so code that takes cells out of the
 * object list must see that this pointer does not outlive its cell.
 */
#include "apps/geometry/document/geo_document.h"

#include <cstring>

#include "apps/geometry/document/geo_doc_edit.h"
#include "apps/geometry/document/geo_selector.h"
#include "apps/geometry/document/name_generators.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/kernel/geo_xform.h"
#include "apps/geometry/model/construction.h"
#include "storage/files/fls_path.h"
#include "sysui/error_box.h"

namespace {

// Indexed by GeoStyleDefaultIndex, so the order must follow that enum: label colour 0, line width
// 1, colour 0, fill colour 254, fill pattern 1.
constexpr uint16_t kInitialDefaults[GEO_STYLE_DEFAULT_COUNT] = {0, 1, 0, 254, 1};
const char kDegreeSign[] = "\x9C";
const char kRadianText[] = "rad";

}  // namespace

// The window is 15.32 wide and 7.64 high, and the origin is not quite in the middle: the centre
// lies at x 0.02, y 0.02.
GeoBox geo_doc_initial_window() {
    GeoBox box;
    box.left = geo_num_from_text("-7.64");
    box.right = geo_num_from_text("7.68");
    box.top = geo_num_from_text("3.84");
    box.bottom = geo_num_from_text("-3.8");
    box.valid = 1;
    return box;
}

// The construction list and the transform handler are deleted before they are replaced, so on
// entry both pointers must be null or owned by the model. The names pointer is left as it is.
void geo_doc_model_init(geo_doc_model& model) {
    model.objects.remove_all();
    model.figures.remove_all();
    model.previous_figures.remove_all();
    model.plan.queue.destruct();
    delete model.plan.constructions;
    model.plan.constructions = new construction_list;
    model.pending_transform = geo_xform_identity();
    model.pending_applied = 0;
    model.undo_state = 0;
    model.plan.planning_failed = 0;
    model.plan.modified = 0;
    model.size_count = 0;
    model.previous_size_count = 0;
    delete model.transform_handler;
    model.transform_handler = nullptr;
}

void geo_doc_model_clear(geo_doc_model& model) {
    // Unlinking comes before the lists are emptied, since this list is how the objects are
    // reached. The objects themselves are not deleted here.
    for (gobject* o = model.objects.first(); o != nullptr; o = model.objects.next()) {
        o->unlink_relations();
    }
    model.objects.remove_all();
    model.figures.remove_all();
    model.undo_state = 0;
    model.size_count = 0;
    model.pending_applied = 0;
}

GeometryDocument::GeometryDocument() : grid_space(GEO_ONE) {
    geo_doc_model_init(model);
    names = new GeometryNameGenerator;
    model.names = names;
    geo_box_clear(view_box);
    background_path[0] = 0;
    geo_doc_reset_settings(*this);
}

// The order matters: the objects unlink their relations while all of them still exist, and only
// afterwards does the loop over owned_ delete them. Deleting first would make unlink_relations run
// on freed objects.
GeometryDocument::~GeometryDocument() {
    geo_value_release(selection);
    selection = nullptr;
    delete names;
    names = nullptr;
    model.names = nullptr;
    geo_doc_model_clear(model);
    delete model.plan.constructions;
    model.plan.constructions = nullptr;
    delete model.transform_handler;
    model.transform_handler = nullptr;
    model.previous_figures.remove_all();
    model.plan.queue.destruct();
    animation.animations.remove_all();
    for (ZRList::Cell* c = owned_.first_cell(); c != nullptr; c = owned_.next_cell(c)) {
        delete static_cast<gobject*>(c->data);
    }
    owned_.destruct();
}

void geo_doc_reset_settings(GeometryDocument& document) {
    geo_value_release(document.selection);
    document.selection = nullptr;
    document.grid_space = GEO_ONE;
    document.grid = GEO_GRID_OFF;
    document.axes = GEO_AXES_OFF;
    document.view_box = geo_doc_initial_window();
    for (int i = 0; i < GEO_STYLE_DEFAULT_COUNT; ++i) {
        // Both halves get the same value, so an undo straight after a reset exchanges equal values
        // and changes no style.
        document.style_defaults[i] = GeoStyleDefault{kInitialDefaults[i], kInitialDefaults[i]};
    }
    document.pick_mask = GEO_PICK_ALL;
    document.angle_unit_setting = GEO_ANGLE_DEGREES;
    document.show_angle_unit = 1;
    document.length_unit = 0;
}

// --- GeometryModel -----------------------------------------------------------------------------

void GeometryDocument::adopt(gobject* object) {
    // The contains test keeps each object in owned_ once; a second entry would make the destructor
    // delete it twice.
    if (object != nullptr && !owned_.contains(object)) (void)owned_.add_front(object);
}

gobject* GeometryDocument::first_object() {
    walk_ = model.objects.first_cell();
    while (walk_ != nullptr && static_cast<gobject*>(walk_->data)->removed()) {
        walk_ = model.objects.next_cell(walk_);
    }
    return walk_ != nullptr ? static_cast<gobject*>(walk_->data) : nullptr;
}

// Removed objects are passed over: in a list A, B (removed), C, passing A returns C. Null means
// the end of the list or an object that is not in it.
gobject* GeometryDocument::next_object(gobject* object) {
    // The walk is one step when the object is the one returned last; otherwise its cell is
    // looked up (a walk of the model may be interleaved with other walks).
    if (walk_ == nullptr || walk_->data != object) {
        walk_ = nullptr;
        for (ZRList::Cell* c = model.objects.first_cell(); c != nullptr;
             c = model.objects.next_cell(c)) {
            if (c->data == object) {
                walk_ = c;
                break;
            }
        }
        if (walk_ == nullptr) return nullptr;
    }
    do {
        walk_ = model.objects.next_cell(walk_);
    } while (walk_ != nullptr && static_cast<gobject*>(walk_->data)->removed());
    return walk_ != nullptr ? static_cast<gobject*>(walk_->data) : nullptr;
}

void GeometryDocument::show_error(int32_t code) {
    const GeoErrorBox box = selection_services.error_box;
    (void)(box != nullptr ? box(code) : err_box(code, 1));
}

void GeometryDocument::move_to_end(gobject* object) {
    // The cell behind walk_ goes away with the removal. A walk that moves its current object finds
    // it again at the end of the list and stops there, so fetch the next object before moving this
    // one.
    if (walk_ != nullptr && walk_->data == object) walk_ = nullptr;
    model.objects.remove(object);
    model.objects.append(object);
}

void GeometryDocument::delete_with_dependants(gobject* object) {
    geo_delete_with_dependants(object, *this);
}

const char* GeometryDocument::angle_unit_text() const {
    return angle_unit_setting == GEO_ANGLE_RADIANS ? kRadianText : kDegreeSign;
}

bool GeometryDocument::grid_spacing(GeoNum& spacing) const {
    if (grid == GEO_GRID_OFF) return false;
    spacing = grid_space;
    return true;
}

// --- Edits and undo ----------------------------------------------------------------------------

void geo_doc_commit(GeometryDocument& document) {
    geo_doc_model& m = document.model;
    (void)geo_list_purge_removed(&m, m.objects);
    (void)geo_list_purge_removed(&m, m.figures);
    // The purge may have freed the cell walk_ points to, so the walk is reset before anything can
    // use it.
    document.objects_changed();
    geo_list_commit(m.objects);
    m.undo_state = 1;
    m.previous_size_count = m.size_count;
    m.pending_applied = 0;
    // Copied after the purge, so the list that undo brings back does not name objects this commit
    // has dropped.
    m.previous_figures.assign(m.figures);
}

void geo_doc_finish_edit(GeometryDocument& document) {
    geo_anim_commit(document.animation);
    geo_doc_commit(document);
    // With value 3 and previous 1, both become 3; if the edit then sets 5, undo returns to 3.
    for (GeoStyleDefault& d : document.style_defaults) d.previous = d.value;
}

void geo_doc_undo(GeometryDocument& document) {
    geo_doc_model& m = document.model;
    if (m.undo_state != 0) {
        // Exchanging object states can change what has to be computed, so the next recompute step
        // must plan again.
        if (geo_list_undo_swap(m.objects)) m.plan.modified = 1;
        if (m.pending_applied != 0 && m.transform_handler != nullptr) {
            // Works on a copy, because inverting the stored transform would spoil it for redo.
            // Undo (state 1) hands the inverse to the handler, redo (state 2) the transform
            // itself.
            GeoTransform t = m.pending_transform;
            if (m.undo_state == 1) geo_xform_invert(t);
            m.transform_handler->handle(t, 0);
        }
        m.undo_state = m.undo_state == 2 ? 1 : 2;
        std::swap(m.size_count, m.previous_size_count);
        // The two figure lists change places: their cells are exchanged by copying through a
        // third list (a list owns its cells, so the cells themselves cannot be swapped).
        gob_list held;
        held.assign(m.figures);
        m.figures.assign(m.previous_figures);
        m.previous_figures.assign(held);
    }
    geo_anim_undo_swap(document.animation);
    for (GeoStyleDefault& d : document.style_defaults) std::swap(d.value, d.previous);
}

void GeometryDocument::update_selection() {
    GeometryObjectSelector* selector = GeometryObjectSelector::create(*this);
    if (selector == nullptr) return;
    // This reference keeps the new selection alive while the old one is let go. A selection
    // arriving with count 0 goes to 1 here, to 2 when the document stores it, and back to 1 at the
    // last release. When it is the one already held, only the local reference comes and goes.
    GeometrySelection* made = geo_value_acquire(selector->make_selection(*this));
    if (made != selection) {
        (void)geo_value_acquire(made);
        geo_value_release(selection);
        selection = made;
    }
    geo_value_release(made);
    GeometryObjectSelector::release(selector);
}

void geo_doc_set_background_path(GeometryDocument& document, const uint16_t* path) {
    // Clearing the whole field makes a null path an empty one and leaves no tail of a longer
    // earlier path.
    std::memset(document.background_path, 0, sizeof document.background_path);
    if (path == nullptr) return;
    // A longer path is cut to the field: it is never stored beyond it.
    const int32_t n = fls_wstrlen_bounded(path, GEO_BACKGROUND_PATH_SIZE - 1);
    fls_wstr_to_narrow(n, document.background_path, path);
}

int geo_doc_recompute_step(GeometryDocument& document) {
    return geo_doc_recompute(document);
}
