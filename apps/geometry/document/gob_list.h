// Object lists: gob_list, the list of every collection of objects in a Geometry document (the
// object list, the figure list, the animation list, the temporary lists of the commands), with
// its one built-in cursor, and the operations that walk a whole list: committing and undoing
// object states, deletion marks, purging, the bounding box, the drawing passes, counting and the
// list's form in a document item.
//
// A list holds pointers only: the document owns every object. Iteration through first/next skips
// objects whose undo state is 1 (removed by the current edit); the operations that say so
// include them. A list has exactly one cursor: a second first() on the same list restarts it, so
// a loop over a list must not start another iteration of that same list (the operations here
// that change a list while walking it walk its cells, never the cursor). Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/geometry/draw/geo_plane.h"
#include "apps/geometry/kernel/geo_records.h"
#include "apps/geometry/model/gobject.h"
#include "apps/geometry/model/persist/zr_stream.h"
#include "apps/geometry/model/zr_list.h"

struct geo_doc_model;

// The format byte of an object list in a document item (older items hold a smaller one).
constexpr uint8_t GEO_LIST_FORMAT = 3;

class gob_list : public ZRList {
  public:
    gob_list() = default;
    // Frees the cells (never the objects).
    ~gob_list() override = default;

    // A fresh cursor at the first cell: the first object not removed (null when none).
    gobject* first();
    // The cursor advanced: the next object not removed; null at the end.
    gobject* next();
    // As next, also skipping objects whose placed bit (flags bit 1) is set.
    gobject* next_unmarked();
    // A fresh cursor: the first object whatever its undo state; next_any goes on likewise.
    gobject* first_any();
    gobject* next_any();

    // A new last element (a null object is ignored).
    virtual void append(gobject* object);
    // A new first element.
    void add(gobject* object);
    // Just before the object the cursor returned last; appended when the cursor has passed the
    // last element; at the front when that object is gone; nothing without a cursor.
    void insert_at_cursor(gobject* object);
    // After the cell (the new cell becomes the last when the cell was); appended for a null
    // cell or an empty list.
    void insert_after(Cell* cell, gobject* object);
    // Unlinks the first cell that holds the object (nothing when it is absent).
    void remove(const gobject* object);
    // Whether a cell holds the object (removed objects included).
    bool contains(const gobject* object) const { return ZRList::contains(object); }
    // This list's cells freed, then every object of the other list appended in order, removed
    // ones included.
    void assign(const gob_list& other);
    // Every cell unlinked and freed; count 0.
    void remove_all();

  private:
    // Moves the cursor off a cell that is about to go (to the cell before it, or to the end).
    void leave_cell(Cell* cell, Cell* before);

    Cell* cursor_ = nullptr;
    bool has_cursor_ = false;
};

// Every object, removed ones included: its state saved, undo state 0.
void geo_list_commit(gob_list& list);
// Every object, removed ones included: undo state 1 becomes 2 and 2 becomes 1; every other
// object exchanges its state with its saved copy and gets undo state 0. True when a state 1 or
// 2 was met.
bool geo_list_undo_swap(gob_list& list);
// The objects of undo state 1 leave the list (not destroyed): first each gives its name back to
// the model's name generators (when a model is given) and unlinks its relations, then its cell
// is freed. True when one was removed.
bool geo_list_purge_removed(geo_doc_model* model, gob_list& list);
// On: every object but polygons selected; off: every object deselected.
void geo_list_select_all(gob_list& list, bool on);
// Dependent marks become marks; every marked object gets undo state 1.
void geo_list_apply_deletions(gob_list& list);
void geo_list_apply_transform(gob_list& list, const GeoTransform& transform);
// The union of the objects' boxes (only the selected objects when asked; the view, when given,
// asks annotations for their anchors). False with the box untouched when none has one.
bool geo_list_bounding_box(gob_list& list, GeoBox& box, bool selected_only, const GeoGraph* view);
// The drawing passes. In drawing mode 16 selected objects are left out (points excepted).
// Every object but points: its relation marks, then the object in normal form.
void geo_list_draw(GeoPlane& plane, gob_list& list);
// Every point in normal form.
void geo_list_draw_points(gob_list& list, GeoPlane& plane);
void geo_list_draw_selection(gob_list& list, GeoPlane& plane);
void geo_list_draw_areas(gob_list& list, GeoPlane& plane);
// The objects first/next visit.
int32_t geo_list_count(gob_list& list);
// The polygons that are defined and shown.
int32_t geo_list_count_shown_polygons(gob_list& list);
// The format byte, a reference to every object not removed, a null reference.
void geo_list_write(ZRWriteMCSFile& file, gob_list& list);
// The format byte (the reader's list byte while this list is read), then references until a
// null one, each appended (with attach set its relations registered with their vertices). A
// measurement whose selection reads a whole list is given this one.
void geo_list_read(gob_list& list, ZRReadMCSFile& file, bool attach);
