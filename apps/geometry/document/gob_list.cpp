/*
 * Keeps circular lists of object pointers and runs the passes that edit, undo, draw, count and
 * store the objects in them. The tail cell links back to the first, and the single cursor
 * remembers the cell returned last, so a pass built on first/next ends a caller's walk of the same
 * list. Passes that must see removed objects or change cells go cell by cell instead. Deletion
 * works in stages: a marked object gets the removed state but keeps its cell, skipped by
 * first/next, so that an undo can bring it back until a purge unlinks it.
 */
#include "apps/geometry/document/gob_list.h"

#include "apps/geometry/document/geo_document.h"
#include "apps/geometry/document/name_generators.h"
#include "apps/geometry/kernel/geo_box.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/model/measurement.h"

namespace {

gobject* object_of(const ZRList::Cell* cell) {
    return static_cast<gobject*>(cell->data);
}

// The cell before a cell of the list (the tail before the first).
ZRList::Cell* cell_before(const ZRList& list, const ZRList::Cell* cell) {
    ZRList::Cell* before = list.tail();
    if (before == nullptr) return nullptr;
    do {
        if (before->next == cell) return before;
        before = before->next;
    } while (before != list.tail());
    return nullptr;
}

// Whether the drawing passes leave the object out: selected objects in drawing mode 16.
bool skipped(const gobject* object, const GeoPlane& plane) {
    return plane.mode == GEO_MODE_AREA_CALC && object->is_selected();
}

}  // namespace

// --- Iteration ---------------------------------------------------------------------------------

gobject* gob_list::first_any() {
    has_cursor_ = true;
    // Parking on the tail makes the first advance land on tail->next, the first cell. An empty
    // list has no tail, so next_any answers null at once.
    cursor_ = tail();
    return next_any();
}

gobject* gob_list::next_any() {
    if (cursor_ == nullptr) return nullptr;
    cursor_ = cursor_->next;
    gobject* object = object_of(cursor_);
    // The last cell ends the walk: the next advance finds no cell.
    if (cursor_ == tail()) cursor_ = nullptr;
    return object;
}

gobject* gob_list::first() {
    gobject* object = first_any();
    while (object != nullptr && object->removed()) object = next_any();
    return object;
}

gobject* gob_list::next() {
    gobject* object = next_any();
    while (object != nullptr && object->removed()) object = next_any();
    return object;
}

gobject* gob_list::next_unmarked() {
    gobject* object = next();
    while (object != nullptr && (object->flags & GEO_FLAG_TAKEN) != 0) object = next();
    return object;
}

// --- Building ----------------------------------------------------------------------------------

void gob_list::append(gobject* object) {
    (void)ZRList::append(object);
}

void gob_list::add(gobject* object) {
    (void)add_front(object);
}

// The walk in progress does not meet the new object: it lands in front of the current one, which
// the cursor has already passed, or at the end once the cursor is null.
void gob_list::insert_at_cursor(gobject* object) {
    if (!has_cursor_) return;
    // The cursor's cell holds the object returned last, except at the start (the tail, before
    // the first advance) and at the end (none).
    if (cursor_ == nullptr) {
        append(object);
        return;
    }
    (void)insert_before(cursor_->data, object);
}

void gob_list::insert_after(Cell* cell, gobject* object) {
    // The tail's next cell is the first one, so inserting before that would put the object at the
    // front. The tail is therefore handled by appending.
    if (cell == nullptr || empty() || cell == tail()) {
        append(object);
        return;
    }
    (void)insert_before(cell->next->data, object);
}

void gob_list::leave_cell(Cell* cell, Cell* before) {
    // With A, B, C and the cursor on B, removing B puts the cursor on A, whose next cell is then
    // C. Removing A while the cursor is on it puts the cursor on the tail C, whose next cell is
    // then B.
    if (cursor_ != cell) return;
    // The next advance is to give the element after the one that goes.
    cursor_ = cell == tail() ? nullptr : before;
}

void gob_list::remove(const gobject* object) {
    for (Cell* c = first_cell(); c != nullptr; c = next_cell(c)) {
        if (c->data != object) continue;
        // The cursor has to move while the cell is still linked: remove_cell frees it, and its
        // predecessor can only be found by following the links.
        leave_cell(c, cell_before(*this, c));
        remove_cell(object);
        return;
    }
}

void gob_list::assign(const gob_list& other) {
    remove_all();
    for (Cell* c = other.first_cell(); c != nullptr; c = other.next_cell(c)) {
        append(object_of(c));
    }
}

void gob_list::remove_all() {
    destruct();
    // The cursor would otherwise point at a freed cell. With has_cursor_ cleared too,
    // insert_at_cursor does nothing until a new walk starts.
    cursor_ = nullptr;
    has_cursor_ = false;
}

// --- Whole-list operations ----------------------------------------------------------------------

void geo_list_commit(gob_list& list) {
    for (ZRList::Cell* c = list.first_cell(); c != nullptr; c = list.next_cell(c)) {
        gobject* o = object_of(c);
        o->save_state();
        o->set_undo_state(0);
    }
}

// Each branch reverses itself, so the same call serves as undo and redo. An object added by the
// edit (2) becomes 1 and vanishes from first/next; a second call makes it 2 again, and exchanged
// states are exchanged back.
bool geo_list_undo_swap(gob_list& list) {
    bool met = false;
    for (ZRList::Cell* c = list.first_cell(); c != nullptr; c = list.next_cell(c)) {
        gobject* o = object_of(c);
        const int state = o->undo_state();
        if (state == GEO_UNDO_REMOVED) {
            o->set_undo_state(GEO_UNDO_ADDED);
            met = true;
        } else if (state == GEO_UNDO_ADDED) {
            o->set_undo_state(GEO_UNDO_REMOVED);
            met = true;
        } else {
            (void)o->swap_state();
            o->set_undo_state(0);
        }
    }
    return met;
}

bool geo_list_purge_removed(geo_doc_model* model, gob_list& list) {
    for (ZRList::Cell* c = list.first_cell(); c != nullptr; c = list.next_cell(c)) {
        gobject* o = object_of(c);
        if (!o->removed()) continue;
        // Names are offered in list order, and a generator takes back only its newest. When the
        // two newest points A and B are purged together in that order, A is refused because B is
        // newer, then B is accepted, so the next point is named B.
        if (model != nullptr && model->names != nullptr && o->name[0] != 0) {
            model->names->release_name(o->name);
        }
        o->unlink_relations();
    }
    bool any = false;
    ZRList::Cell* c = list.first_cell();
    while (c != nullptr) {
        // Fetched now because remove frees the cell c.
        ZRList::Cell* next = list.next_cell(c);
        gobject* o = object_of(c);
        if (o->removed()) {
            list.remove(o);
            any = true;
        }
        c = next;
    }
    return any;
}

void geo_list_select_all(gob_list& list, bool on) {
    for (gobject* o = list.first(); o != nullptr; o = list.next()) {
        if (on) {
            if (o->class_id() != GEO_CLASS_POLYGON) o->flags2 |= GEO_FLAG2_SELECTED;
        } else {
            o->flags2 &= static_cast<uint16_t>(~GEO_FLAG2_SELECTED);
        }
    }
}

void geo_list_apply_deletions(gob_list& list) {
    for (gobject* o = list.first(); o != nullptr; o = list.next()) {
        // Turning the dependent mark into a plain mark first lets the next line catch both kinds
        // in one pass. Changing the state of the current object does not upset the walk, since
        // next() tests only the cells after it.
        if ((o->flags & GEO_FLAG_DEPENDENT) != 0) o->flags |= GEO_FLAG_MARK;
        if ((o->flags & GEO_FLAG_MARK) != 0) o->set_undo_state(GEO_UNDO_REMOVED);
    }
}

void geo_list_apply_transform(gob_list& list, const GeoTransform& transform) {
    for (gobject* o = list.first(); o != nullptr; o = list.next()) o->apply_transform(transform);
}

bool geo_list_bounding_box(gob_list& list, GeoBox& box, bool selected_only, const GeoGraph* view) {
    bool any = false;
    for (gobject* o = list.first(); o != nullptr; o = list.next()) {
        if (selected_only && !o->is_selected()) continue;
        GeoBox one;
        geo_box_clear(one);
        if (!o->bounding_box(one, view != nullptr ? 1 : 0)) continue;
        // The first box is copied, not merged, so whatever the caller left in box cannot widen the
        // result.
        if (!any) {
            box = one;
            any = true;
        } else {
            geo_box_merge(one, box);
        }
    }
    return any;
}

void geo_list_draw(GeoPlane& plane, gob_list& list) {
    for (gobject* o = list.first(); o != nullptr; o = list.next()) {
        if (o->class_id() == GEO_CLASS_POINT || skipped(o, plane)) continue;
        // Marks go first so that the object itself is drawn over them.
        o->draw_relation_marks(plane);
        (void)o->draw(plane, 0);
    }
}

void geo_list_draw_points(gob_list& list, GeoPlane& plane) {
    for (gobject* o = list.first(); o != nullptr; o = list.next()) {
        // There is no skipped() test here: in mode 16 a selected point is still drawn, although
        // the selection pass leaves it out.
        if (o->class_id() == GEO_CLASS_POINT) (void)o->draw(plane, 0);
    }
}

void geo_list_draw_selection(gob_list& list, GeoPlane& plane) {
    for (gobject* o = list.first(); o != nullptr; o = list.next()) {
        if (!skipped(o, plane)) (void)o->draw_selection(plane);
    }
}

void geo_list_draw_areas(gob_list& list, GeoPlane& plane) {
    for (gobject* o = list.first(); o != nullptr; o = list.next()) {
        if (!skipped(o, plane)) (void)o->draw_area(plane);
    }
}

// Counting uses up the cursor. Afterwards it stands past the end, so an outer walk of this list
// could not go on and insert_at_cursor would append.
int32_t geo_list_count(gob_list& list) {
    int32_t n = 0;
    for (gobject* o = list.first(); o != nullptr; o = list.next()) ++n;
    return n;
}

int32_t geo_list_count_shown_polygons(gob_list& list) {
    int32_t n = 0;
    for (gobject* o = list.first(); o != nullptr; o = list.next()) {
        if (o->class_id() == GEO_CLASS_POLYGON && o->is_defined() && o->shown()) ++n;
    }
    return n;
}

// --- In a document item ----------------------------------------------------------------------

void geo_list_write(ZRWriteMCSFile& file, gob_list& list) {
    file.write_byte(GEO_LIST_FORMAT);
    // Walked by cells: writing an object never touches the list, but the cursor may be in use
    // by the caller.
    for (ZRList::Cell* c = list.first_cell(); c != nullptr; c = list.next_cell(c)) {
        gobject* o = object_of(c);
        if (!o->removed()) file.write_object(o);
    }
    // No count is stored; this null reference is what tells the reader to stop.
    file.write_object(nullptr);
}

void geo_list_read(gob_list& list, ZRReadMCSFile& file, bool attach) {
    // The format byte applies to one list only, so the value in force for the surrounding data is
    // kept here and put back at the end. The loop leaves by break, never by return, so that the
    // restore is always reached.
    const uint8_t outer = file.list_version();
    file.set_list_version(file.read_byte());
    while (!file.failed()) {
        auto* o = zr_read_as<gobject>(file);
        // Objects appended before a failure stay in the list, so the caller must check
        // file.failed() before relying on it.
        if (o == nullptr || file.failed()) break;
        list.append(o);
        if (attach) o->attach_relations();
        if (o->class_id() == GEO_CLASS_MEASUREMENT) {
            GeometrySelection* s = static_cast<gmeasurement*>(o)->selection;
            if (s != nullptr) s->offer_list(list);
        }
    }
    file.set_list_version(outer);
}
