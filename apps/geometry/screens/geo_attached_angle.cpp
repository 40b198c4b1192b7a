// Construct > Attached Angle: an arc at the crossing of two lines or segments and the size of
// that angle beside it, two measurements that stay pending (moved from side to side with the
// cursor keys) until they are confirmed into the document or dropped.
#include "apps/geometry/document/geo_app_state.h"
#include "apps/geometry/document/geo_doc_add.h"
#include "apps/geometry/document/geo_view.h"
#include "apps/geometry/kernel/geo_lines.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/model/lines.h"
#include "apps/geometry/model/measurement.h"
#include "apps/geometry/screens/geo_app.h"
#include "apps/geometry/screens/geo_commands.h"
#include "apps/geometry/screens/geo_edit_commands.h"
#include "apps/geometry/screens/geo_message_box.h"
#include "apps/geometry/select/geo_selection.h"
#include "sysui/key_wait.h"

namespace {

// Turns a selection of two lines or two segments into an arc measurement and a label measurement
// that point at each other, and parks the pair in the application state instead of the document.
// The other calls work on that parked pair: a cursor key changes the side number kept in the arc's
// symbol, drawing paints both parts, and finishing either hands both to the document or deletes
// them. geo_cmd_attached_angle must have answered 1 first; without a pending pair the side, draw
// and finish calls change nothing in the document.
constexpr int32_t kMsgSelectTwoSegments = 302;
constexpr int32_t kSides = 4;

gmeasurement* pending_arc() {
    return geo_app_state != nullptr ? static_cast<gmeasurement*>(geo_app_state->current_measurement)
                                    : nullptr;
}

gmeasurement* pending_label() {
    return geo_app_state != nullptr ? static_cast<gmeasurement*>(geo_app_state->current_object)
                                    : nullptr;
}

void clear_pending() {
    geo_app_state->current_measurement = nullptr;
    geo_app_state->current_object = nullptr;
}

// The dynamic_cast answers null for a symbol part of another class, so one null test by the caller
// covers both a missing measurement and one that is no arc.
gmeasurement::AttachedAngleSymbol* symbol_of(gmeasurement* m) {
    return m != nullptr ? dynamic_cast<gmeasurement::AttachedAngleSymbol*>(m->angle_symbol())
                        : nullptr;
}

// Whether the document holds an attached angle of the same two objects at the side.
bool side_taken(gmeasurement* arc, int32_t side) {
    return geo_find_attached_angle(arc, side) != nullptr;
}

// Segments from a common point keep their arcs in the corner's cycle; lines take the opposite
// corner.
int32_t alternative_side(gmeasurement* arc, int32_t side) {
    GeometrySelection* s = arc->selection;
    gobject* a = s != nullptr ? s->object(0) : nullptr;
    gobject* b = s != nullptr ? s->object(1) : nullptr;
    const bool corner = a != nullptr && b != nullptr && a->class_id() == GEO_CLASS_SEGMENT &&
                        b->class_id() == GEO_CLASS_SEGMENT &&
                        geo_find_common_point(a, b) != nullptr;
    // Sides run from 0 to 3. For lines the mirror number is taken, so 0 goes to 3 and 1 goes to 2,
    // and a second call leads back to the start.
    return corner ? geo_arc_next_side(1, side) : kSides - 1 - side;
}

// Reads both objects without a null test, so the selection kind must have been checked as one of
// the two-object kinds before.
GeoPoint crossing(GeometrySelection* s) {
    int parallel = 0;
    return geo_line_intersect(parallel, geo_point_int(0, 0), s->object(0)->line(),
                              s->object(1)->line());
}

void draw_pending(int mode_arc, int mode_label) {
    GeoPlane* plane = geo_app_state->holder != nullptr ? geo_app_state->holder->plane : nullptr;
    if (plane == nullptr) return;
    if (gmeasurement* arc = pending_arc()) (void)arc->draw(*plane, mode_arc);
    if (gmeasurement* label = pending_label()) (void)label->draw(*plane, mode_label);
}

}  // namespace

gmeasurement* geo_find_attached_angle(gmeasurement* arc, int32_t side) {
    if (geo_document == nullptr || arc == nullptr) return nullptr;
    gob_list& objects = geo_document->model.objects;
    for (gobject* o = objects.first(); o != nullptr; o = objects.next()) {
        // The arc itself is passed over, otherwise an arc already in the document would count as
        // its own duplicate. The class test also has to come before the cast to gmeasurement.
        if (o == arc || o->class_id() != GEO_CLASS_MEASUREMENT) continue;
        auto* m = static_cast<gmeasurement*>(o);
        // Labels are measurements too; only the arc part is compared, so a pair is found through
        // its arc alone.
        if (m->attachment_kind == GEO_ATTACH_ANGLE_ARC &&
            geo_attached_angle_matches(m, arc, side)) {
            return m;
        }
    }
    return nullptr;
}

int geo_cmd_attached_angle() {
    if (geo_app_state == nullptr || geo_document == nullptr) return 0;
    clear_pending();
    GeometrySelection* s = geo_document->selection;
    const int32_t kind = s != nullptr ? s->kind() : GEO_SELECTION_NONE;
    // A missing selection counts as GEO_SELECTION_NONE and is refused here, which is why
    // crossing() may use the selection directly afterwards.
    if (kind != GEO_SELECTION_LINE_AND_LINE && kind != GEO_SELECTION_SEGMENT_AND_SEGMENT) {
        geo_press_exit_box(kMsgSelectTwoSegments, 4);
        return 0;
    }
    const GeoPoint at = crossing(s);
    gmeasurement* arc =
        geo_doc_new_measurement(GEO_ATTACH_ANGLE_ARC, "", *geo_document, at, GEO_TYPE_ANGLE, 0, 0);
    gmeasurement* label = geo_doc_new_measurement(GEO_ATTACH_ANGLE_LABEL, "", *geo_document, at,
                                                  GEO_TYPE_ANGLE, 0, 0);
    gmeasurement::AttachedAngleSymbol* symbol = symbol_of(arc);
    gmeasurement::AttachmentBehavior* label_part =
        label != nullptr ? label->angle_symbol() : nullptr;
    if (symbol == nullptr || label_part == nullptr) {
        // Either part may be null at this point; deleting a null pointer does nothing, so one
        // branch covers each failure.
        delete arc;
        delete label;
        return 0;
    }
    symbol->partner = label;
    label_part->arc_measurement = arc;
    // An angle already at this side: the new one goes to another side no angle holds.
    if (side_taken(arc, symbol->side)) {
        // With crossing lines and side 0 already held, side 3 is tried. If that is held as well,
        // the arc keeps side 0 and the user can still move it.
        const int32_t other = alternative_side(arc, symbol->side);
        if (!side_taken(arc, other)) symbol->side = other;
    }
    geo_app_state->current_measurement = arc;
    geo_app_state->current_object = label;
    return 1;
}

int geo_attached_angle_side(KeyCode key) {
    gmeasurement::AttachedAngleSymbol* symbol = symbol_of(pending_arc());
    if (symbol == nullptr) return 0;
    // Up and Right step forward and any other key steps backward, so the caller must pass cursor
    // keys only.
    const int forward = key == KEY_CTRL_UP || key == KEY_CTRL_RIGHT ? 1 : 0;
    const int32_t side = geo_arc_next_side(forward, symbol->side);
    // Answering 0 for an unchanged or out-of-range side tells the caller that nothing moved; the
    // symbol then keeps its old side.
    if (side < 0 || side >= kSides || side == symbol->side) return 0;
    symbol->side = side;
    return 1;
}

void geo_attached_angle_draw() {
    if (geo_app_state == nullptr) return;
    draw_pending(1, 0);
}

void geo_attached_angle_finish(int confirm) {
    if (geo_app_state == nullptr || geo_document == nullptr) return;
    gmeasurement* arc = pending_arc();
    gmeasurement* label = pending_label();
    // The state lets go of the pair before anything is added, deleted or redrawn, so the redraw
    // cannot reach a deleted measurement and a second finish finds nothing to do.
    clear_pending();
    if (arc == nullptr || label == nullptr) return;
    if (confirm != 0) {
        // Ending the running edit first keeps the arc and label out of whatever was being edited
        // before.
        geo_doc_finish_edit(*geo_document);
        (void)geo_doc_add_unless_equal(arc, *geo_document);
        (void)geo_doc_add_unless_equal(label, *geo_document);
        geo_document->model.plan.modified = 1;
        (void)geo_doc_recompute_step(*geo_document);
        geo_view_redraw_all(*geo_app_state);
        return;
    }
    // A dropped pair never entered the document, so it has to be deleted here; the redraw then
    // removes its picture from the screen.
    delete arc;
    delete label;
    geo_view_redraw_all(*geo_app_state);
}
