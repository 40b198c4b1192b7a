// The commands that change or rearrange what the document holds: delete, clear all, release
// the constraints, the drawing order, select a figure, drag the selection, fill, the value typed
// into the measurement box, measurements and expressions placed on the screen, the expression
// entry, the area-calculation pick and the "@" reference labels.
#include <cstring>

#include "apps/geometry/document/geo_app_state.h"
#include "apps/geometry/document/geo_doc_add.h"
#include "apps/geometry/document/geo_doc_anim.h"
#include "apps/geometry/document/geo_doc_edit.h"
#include "apps/geometry/document/geo_selector.h"
#include "apps/geometry/document/geo_view.h"
#include "apps/geometry/document/name_generators.h"
#include "apps/geometry/draw/geo_draw.h"
#include "apps/geometry/draw/geo_plane.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/model/arcs.h"
#include "apps/geometry/model/expression.h"
#include "apps/geometry/model/lines.h"
#include "apps/geometry/model/measurement.h"
#include "apps/geometry/model/polygon.h"
#include "apps/geometry/screens/geo_app.h"
#include "apps/geometry/screens/geo_commands.h"
#include "apps/geometry/screens/geo_edit_commands.h"
#include "apps/geometry/screens/geo_hover.h"
#include "apps/geometry/screens/geo_icons.h"
#include "apps/geometry/screens/geo_message_box.h"
#include "apps/geometry/select/geo_measure_category.h"
#include "apps/geometry/select/geo_selection_kinds.h"
#include "base/busy.h"
#include "base/heap.h"
#include "sysui/busy_indicator.h"

namespace {

// geo_expr_text copies this many bytes whatever the length of the text, so its caller's buffer has
// to be at least this large.
constexpr size_t kExpressionTextSize = 257;
// Also the size assumed for the label that the caller hands to geo_cmd_area_calc_pick.
constexpr size_t kReferenceSize = 20;
constexpr int32_t kLabelStyle = 18;
// The top and bottom of a label's box, in pixels below the anchor: an anchor at y 50 gives a box
// from 54 to 67.
constexpr int32_t kLabelTop = 4;
constexpr int32_t kLabelBottom = 17;
constexpr int32_t kPairGap = 2;
// The prefixes of measurement labels (Geometry messages).
constexpr int32_t kMsgAreaPrefix = 352;
constexpr int32_t kMsgCircumPrefix = 353;
constexpr int32_t kMsgPerimeterPrefix = 354;
constexpr int32_t kMsgCoordPrefix = 355;
constexpr int32_t kMsgEquationPrefix = 356;
// Messages called Name get their colon from message_prefix, those called Prefix are used as they
// stand.
constexpr int32_t kMsgDistanceName = 357;
constexpr int32_t kMsgLengthName = 358;
constexpr int32_t kMsgRadiusName = 359;
constexpr int32_t kMsgDirPrefix = 360;
constexpr int32_t kMsgSlopeName = 361;
// The angle character and the supplement's mark before the colon.
const char kAnglePrefix[] = "\x7F\x54:";
const char kSupplementPrefix[] = "\x10:";

// Has to hold before doc() or plane() is used, because both follow these pointers without a test.
// Functions that need no more than the document test geo_document themselves.
bool ready() {
    return geo_app_state != nullptr && geo_document != nullptr &&
           geo_app_state->holder != nullptr && geo_app_state->holder->plane != nullptr;
}

GeometryDocument& doc() {
    return *geo_document;
}

GeoPlane& plane() {
    return *geo_app_state->holder->plane;
}

GeoPoint world_of(GeoScreenPoint at) {
    return GeoGraph::screen_to_world(plane(), at.x, at.y);
}

// Null is accepted here and in select(), so the current object can be passed without a test.
void deselect(gobject* o) {
    if (o != nullptr) o->flags2 &= static_cast<uint16_t>(~GEO_FLAG2_SELECTED);
}

void select(gobject* o) {
    if (o != nullptr) o->flags2 |= GEO_FLAG2_SELECTED;
}

// select() and deselect() change flags and nothing else. After them doc().selection has to be
// brought in line, and the measurement category is derived once that is done.
void selection_changed() {
    doc().update_selection();
    geo_measure_category_update(*geo_app_state);
}

void recompute() {
    (void)geo_doc_recompute_step(doc());
}

// The animations and traces removed, each animated point staying on its curve.
void remove_animations() {
    geo_doc_anim_remove_all(doc());
    geo_doc_anim_remove_traces(doc());
    doc().animation.changed = 1;
}

// A prefix text: a Geometry message, optionally with a colon after it.
void message_prefix(char* out, size_t size, int32_t number, bool colon) {
    geo_copy_text_bounded(out, size, geo_sel_message(number));
    if (colon) (void)geo_text_append_limited(size - 1, out, ":");
}

}  // namespace

// The loop stops one line short of the limit, so the closing system line fits however large the
// count is. With first 101 and count 3 the box shows Geometry messages 101, 102 and 103 (source
// 1), then system message 2 (source 0).
void geo_press_exit_box(int32_t first, int32_t count) {
    constexpr int32_t kSystemPressExit = 2;
    GeoBoxLine lines[GEO_BOX_LINES_MAX];
    int32_t n = 0;
    for (int32_t i = 0; i < count && n < GEO_BOX_LINES_MAX - 1; ++i)
        lines[n++] = GeoBoxLine{1, first + i};
    lines[n++] = GeoBoxLine{0, kSystemPressExit};
    (void)geo_message_box(n, lines, GEO_BOX_INFO);
}

// --- Delete, clear, release ----------------------------------------------------------------------

void geo_cmd_delete() {
    if (!ready()) return;
    geo_doc_delete_selection(doc());
    // Refreshed after the deletion and ahead of the recompute and the redraw, so that both find a
    // selection matching what is left in the document.
    geo_selection_refresh();
    recompute();
    geo_view_redraw_all(*geo_app_state);
    geo_status_clear();
}

void geo_cmd_clear_all() {
    if (!ready()) return;
    // Animations and traces go while the objects they work on still exist; the model is emptied
    // after them. The names start over last, and a document without a name generator is accepted.
    remove_animations();
    doc().animation.animations.remove_all();
    geo_doc_model_clear(doc().model);
    doc().objects_changed();
    if (doc().names != nullptr) doc().names->reset();
    geo_selection_refresh();
    geo_view_redraw_all(*geo_app_state);
    geo_status_clear();
}

void geo_cmd_clear_constraints() {
    if (!ready()) return;
    // The edit in progress is ended first, so that the removed animations and the released
    // constraints belong to an edit of their own and not to the one before.
    geo_doc_finish_edit(doc());
    remove_animations();
    geo_doc_release_constraints(doc());
    recompute();
    geo_measure_category_update(*geo_app_state);
    geo_measure_box_redraw();
    geo_view_redraw_all(*geo_app_state);
    geo_status_clear();
}

// --- Drawing order -------------------------------------------------------------------------------

namespace {

// The filling polygon object of the document equal to the polygon selection's polygon.
gobject* filling_polygon_of(GeometrySelection* s) {
    if (s == nullptr || s->kind() != GEO_SELECTION_POLYGON || s->object(0) == nullptr)
        return nullptr;
    gobject* polygon = s->object(0);
    // first() and next() take no position, so the list itself remembers where the walk stands. A
    // loop body must not start a second walk over the same list; leaving early by return is fine.
    for (gobject* o = doc().model.objects.first(); o != nullptr; o = doc().model.objects.next()) {
        // The selection may hold a polygon of its own that is not the document's object, so
        // identity is not enough and an equal polygon is accepted too.
        if (o->class_id() == GEO_CLASS_POLYGON && (o == polygon || o->equals(polygon))) return o;
    }
    return nullptr;
}

}  // namespace

// The end of the figures list is the front. Take A B C D with B and D selected: to the front,
// moved is B D and the result A C B D; to the back, moved is D B, each is put at the start in
// turn, and the result is B D A C. The chosen figures are gathered in a list of their own because
// moving them during the walk would disturb it.
void geo_cmd_layer(int to_front) {
    if (!ready()) return;
    gob_list& figures = doc().model.figures;
    if (figures.first() == nullptr) return;
    gob_list moved;
    for (gobject* o = figures.first(); o != nullptr; o = figures.next()) {
        if (!o->is_selected()) continue;
        // To the back in reverse order, so that each one put at the start keeps their order.
        if (to_front != 0) {
            moved.append(o);
        } else {
            moved.add(o);
        }
    }
    // The filling is an object apart from the sides and need not carry the selected flag, so it is
    // taken along here. The contains() test keeps it from being listed twice when it was selected
    // itself. In both directions it ends behind the other moved figures in the list: with sides B
    // and D and filling F sent to the back, moved is F D B and the figures begin B D F.
    if (gobject* filling = filling_polygon_of(doc().selection)) {
        if (!moved.contains(filling)) {
            if (to_front != 0) {
                moved.append(filling);
            } else {
                moved.add(filling);
            }
        }
    }
    geo_doc_finish_edit(doc());
    for (gobject* o = moved.first(); o != nullptr; o = moved.next()) {
        figures.remove(o);
        if (to_front != 0) {
            figures.append(o);
        } else {
            figures.add(o);
        }
    }
}

void geo_cmd_all_text() {
    if (!ready()) return;
    gob_list& figures = doc().model.figures;
    if (figures.first() == nullptr) return;
    // Gathered first: a text appended to figures during the walk would be met again at the end,
    // and the walk would not finish. Appending them in the order found keeps their order among
    // themselves. Hidden and undefined texts stay where they are.
    gob_list texts;
    for (gobject* o = figures.first(); o != nullptr; o = figures.next()) {
        const int32_t id = o->class_id();
        if ((id == GEO_CLASS_ANNOTATION || id == GEO_CLASS_EXPRESSION ||
             id == GEO_CLASS_MEASUREMENT) &&
            o->shown() && o->is_defined()) {
            texts.append(o);
        }
    }
    geo_doc_finish_edit(doc());
    for (gobject* o = texts.first(); o != nullptr; o = texts.next()) {
        figures.remove(o);
        figures.append(o);
    }
}

// --- Select Figure -------------------------------------------------------------------------------

namespace {

// The figures that walk_figure can pass through from one end to the other. Other classes met at a
// vertex are ignored and do not break a chain.
bool is_side(const gobject* o) {
    const int32_t id = o->class_id();
    return id == GEO_CLASS_SEGMENT || id == GEO_CLASS_VECTOR || id == GEO_CLASS_ARC;
}

// The sides (segments, vectors, arcs) on the vertex, by its incidences: their number (more than
// two counts as three) and the first two.
int sides_at(const gobject* vertex, gobject* found[2]) {
    int n = 0;
    if (vertex->relations == nullptr) return 0;
    for (gobject* r = vertex->relations->first(); r != nullptr; r = vertex->relations->next(r)) {
        if (r->class_id() != GEO_CLASS_INCIDENCE) continue;
        // The cast relies on the class test just above; other relations of the vertex are not
        // edges to follow.
        gobject* side = static_cast<edge*>(r)->other_vertex(vertex);
        if (side == nullptr || !is_side(side) || !side->shown()) continue;
        if (n < 2) {
            // A further incidence of the side already found does not make it a second side.
            if (n == 1 && found[0] == side) continue;
            found[n] = side;
        }
        if (++n > 2) return n;
    }
    return n;
}

// The vertex has to be one of the two ends: when it is not the first end, the first end is
// returned without comparing the second. Null means that the side reports no ends.
gobject* other_end(gobject* side, const gobject* vertex) {
    gobject* a = nullptr;
    gobject* b = nullptr;
    if (!side->segment_ends(a, b)) return nullptr;
    return a == vertex ? b : a;
}

// The closed chain of sides through the start point: true when it closes; with select, each
// vertex and side (an arc by its chord) selected.
bool walk_figure(gobject* start, int32_t limit, bool select_it) {
    gobject* vertex = start;
    gobject* came_by = nullptr;
    for (int32_t steps = 0; steps <= limit; ++steps) {
        gobject* found[2] = {};
        if (sides_at(vertex, found) != 2) return false;
        // The side just used is one of the two at this vertex, so the other one leads on. The
        // sides are compared, not the vertices, so a segment and an arc between the same two
        // points also form a closed figure.
        gobject* next = found[0] == came_by ? found[1] : found[0];
        // An incidence can also mean a point lying on a side between its ends. Both sides have to
        // end at this vertex for the chain to go on.
        if (came_by != nullptr && !geo_shares_end_point(came_by, next, vertex)) return false;
        // Flags are set while walking, so a walk that fails halfway would leave part of the chain
        // selected. That is why the chain is tested without selection beforehand.
        if (select_it) {
            select(vertex);
            if (next->class_id() == GEO_CLASS_ARC) {
                // An arc without a chord is selected itself.
                gsegment* chord = static_cast<garc*>(next)->chord();
                select(chord != nullptr ? static_cast<gobject*>(chord) : next);
            } else {
                select(next);
            }
        }
        gobject* following = other_end(next, vertex);
        if (following == nullptr) return false;
        if (following == start) return true;
        came_by = next;
        vertex = following;
    }
    return false;
}

}  // namespace

int geo_cmd_select_figure(GeoScreenPoint at) {
    if (!ready()) return 0;
    // The selector serves this one pick and is released directly after it, ahead of the returns
    // that follow, so that no path leaves it allocated.
    GeometryObjectSelector* selector = GeometryObjectSelector::create(doc());
    if (selector == nullptr) return 0;
    gobject* top = selector->pick_top(geo_pick_box(*geo_app_state, at));
    GeometryObjectSelector::release(selector);
    if (top == nullptr) return 0;
    gobject* a = nullptr;
    gobject* b = nullptr;
    // A side that was hit stands for its first end, so the walk always starts at a point. Anything
    // else on top, a circle for example, ends the command.
    if (is_side(top) && top->segment_ends(a, b)) top = a;
    if (top == nullptr || top->class_id() != GEO_CLASS_POINT) return 0;
    // The number of shown sides bounds the walk: a closed chain cannot use more sides than there
    // are.
    int32_t sides = 0;
    for (gobject* o = doc().model.figures.first(); o != nullptr; o = doc().model.figures.next()) {
        if (is_side(o) && o->shown()) ++sides;
    }
    // The first walk changes nothing and proves that the chain closes; the second repeats it and
    // sets the flags. A chain that stays open therefore leaves the selection as it was.
    if (!walk_figure(top, sides, false)) return 0;
    (void)walk_figure(top, sides, true);
    selection_changed();
    // The icon place tells that a figure was selected, unless the busy ring has just started there.
    if (busy_state.shown_frame != 1) busy_icon_place_draw(geo_select_figure_picture());
    geo_hover_clear();
    geo_blink_stop();
    geo_view_redraw_all(*geo_app_state);
    geo_measure_box_redraw();
    return 1;
}

// --- Dragging and filling ------------------------------------------------------------------------

GeoDragRecord geo_screen_segment_record(GeoScreenPoint start, GeoScreenPoint end) {
    // The points count from the corner of the drawing area, but world_of needs screen pixels. With
    // the area at left 10 and top 24, the content point (5, 6) becomes (15, 30). The holder is
    // used without a test, so ready() has to hold for the caller.
    const ZRRect& area = geo_app_state->holder->pixels;
    GeoScreenPoint from{start.x + area.left, start.y + area.top};
    GeoScreenPoint to{end.x + area.left, end.y + area.top};
    return GeoDragRecord{world_of(from), world_of(to), geo_half_pixel(*geo_app_state)};
}

void geo_drag_selection(GeoScreenPoint now, GeoScreenPoint before) {
    if (!ready()) return;
    // The record runs from the old point to the new one, while this function takes the new one
    // first; exchanging them would drag the figure backwards.
    geo_doc_drag_selection(doc(), geo_screen_segment_record(before, now));
    geo_view_redraw_all(*geo_app_state);
    geo_measure_box_redraw();
}

// A polygon's filling is an object of its own, so toggling deletes it or adds it. A circle or
// ellipse carries its filling in its style. With any other selection nothing changes and nothing
// is redrawn.
void geo_toggle_fill(int finish) {
    if (!ready() || doc().selection == nullptr) return;
    GeometrySelection* s = doc().selection;
    const int32_t kind = s->kind();
    if (kind == GEO_SELECTION_POLYGON) {
        auto* p = static_cast<PolygonGeometrySelection*>(s);
        if (finish != 0) geo_doc_finish_edit(doc());
        if (gobject* filling = filling_polygon_of(s); filling != nullptr && filling->shown()) {
            geo_doc_delete_object(filling, doc());
            p->polygon_flag = 0;
        } else if (gobject* polygon = s->object(0); polygon != nullptr) {
            polygon->style |= GEO_STYLE_FILLED;
            // The pointer was read before this call. The selection lets go of the polygon first
            // and the document takes it afterwards, so that the two do not both own it.
            p->release_polygon();
            (void)geo_doc_add_unless_equal(polygon, doc());
            p->polygon_flag = 1;
        }
    } else if (kind == GEO_SELECTION_CIRCLE || kind == GEO_SELECTION_ELLIPSE) {
        (void)geo_doc_toggle_fill_selected(doc());
    } else {
        return;
    }
    geo_view_redraw_all(*geo_app_state);
}

gobject* geo_selection_filling_polygon() {
    if (!ready()) return nullptr;
    gobject* filling = filling_polygon_of(doc().selection);
    return filling != nullptr && filling->shown() ? filling : nullptr;
}

void geo_selection_fill_polygon(int colour, int paint) {
    GeometrySelection* s = ready() ? doc().selection : nullptr;
    if (s == nullptr || s->kind() != GEO_SELECTION_POLYGON) return;
    auto* p = static_cast<PolygonGeometrySelection*>(s);
    gobject* filling = geo_selection_filling_polygon();
    // This value lies outside the colours 0 to 7 and has to be handled before the mask below,
    // which would turn 254 into colour 6.
    if (colour == GEO_STYLE_NO_FILL) {
        if (filling != nullptr) geo_doc_delete_object(filling, doc());
        p->polygon_flag = 0;
        return;
    }
    if (filling == nullptr) {
        gobject* polygon = s->object(0);
        if (polygon == nullptr) return;
        // A polygon the document holds already (hidden) is not added a second time.
        if (doc().model.objects.contains(polygon)) {
            filling = polygon;
        } else {
            p->release_polygon();
            filling = geo_doc_add_unless_equal(polygon, doc());
        }
        p->polygon_flag = 1;
    }
    // The fill colour has three bits of the style and the paint style two. Each field is cleared
    // before the new value is put in, as OR alone would mix old and new: colour 4 over colour 3
    // would give 7.
    constexpr uint16_t kFillBits = 7u << GEO_STYLE_FILL_SHIFT;
    constexpr uint16_t kPaintBits = 3u << GEO_STYLE_PATTERN_SHIFT;
    uint16_t style = filling->style | GEO_STYLE_FILLED;
    style = static_cast<uint16_t>((style & ~kFillBits) | ((colour & 7) << GEO_STYLE_FILL_SHIFT));
    // Any other paint value leaves the two pattern bits alone, so the colour can be changed
    // without touching the pattern.
    if (paint == 0 || paint == 1) {
        style = static_cast<uint16_t>((style & ~kPaintBits) | (paint << GEO_STYLE_PATTERN_SHIFT));
    }
    filling->style = style;
}

// --- The measurement value -----------------------------------------------------------------------

void geo_show_selection_text() {
    GeometrySelection* s = geo_document != nullptr ? geo_document->selection : nullptr;
    // Without a selection the status bar keeps what it shows.
    if (s == nullptr) return;
    char text[GEO_DISPLAY_TEXT_SIZE];
    s->display_text(text, sizeof text);
    geo_status_text(reinterpret_cast<const uint8_t*>(text), 0);
}

int geo_value_set(const char* text, int finish) {
    FixableGeometrySelection* s =
        geo_document != nullptr ? geo_fixable(geo_document->selection) : nullptr;
    if (!ready() || s == nullptr) {
        geo_measure_box_redraw();
        return GEO_FIX_NOT_FIXED;
    }
    // Ending the edit here makes the new measurement an edit of its own, so the undo below takes
    // back the value and nothing before it. A caller passing 0 has to have ended the edit already.
    if (finish != 0) geo_doc_finish_edit(doc());
    // Counted before the change, because objects that were undefined already are no reason to
    // refuse the value. Going from 1 to 2 is taken back, staying at 1 is accepted.
    const int32_t undefined = geo_doc_count_undefined(doc());
    int result = s->add_measurement(doc(), text);
    if (result == GEO_FIX_DONE) {
        if (geo_doc_count_undefined(doc()) > undefined) {
            // The value made more of the figure undefined: taken back at once.
            geo_doc_undo(doc());
            geo_doc_finish_edit(doc());
            result = GEO_FIX_NOT_FIXED;
        } else {
            geo_view_redraw_all(*geo_app_state);
            geo_show_selection_text();
        }
    }
    geo_measure_box_redraw();
    return result;
}

int geo_value_reapply(int finish) {
    GeometrySelection* s = geo_document != nullptr ? geo_document->selection : nullptr;
    if (s == nullptr) return GEO_FIX_NOT_FIXED;
    GeoValueText text{};
    // The present value is turned into text and goes the way of a typed one, so it passes the same
    // test for undefined objects and can be refused as well.
    s->value_text(text, s->measurement_type);
    return geo_value_set(text.text, finish);
}

void geo_value_clear(int recompute_after) {
    FixableGeometrySelection* s =
        geo_document != nullptr ? geo_fixable(geo_document->selection) : nullptr;
    if (!ready() || s == nullptr) return;
    geo_doc_finish_edit(doc());
    s->remove_measurement(doc());
    // With 0 the figure is neither computed nor drawn again, and both are left to the caller.
    if (recompute_after == 0) return;
    recompute();
    geo_view_redraw_all(*geo_app_state);
    geo_measure_box_redraw();
}

// --- Measurements and expressions placed ---------------------------------------------------------

void geo_measure_prefix(char* out, size_t size, uint16_t type) {
    const int32_t kind = geo_document != nullptr && geo_document->selection != nullptr
                             ? geo_document->selection->kind()
                             : GEO_SELECTION_NONE;
    // A type not listed below leaves this empty text. The buffer therefore needs room for at least
    // one byte.
    out[0] = 0;
    switch (type) {
        case GEO_TYPE_COORDINATES:
            message_prefix(out, size, kMsgCoordPrefix, false);
            break;
        case GEO_TYPE_LENGTH: {
            // The test is a range, so it depends on the order of the selection kinds: the pair
            // kinds have to stay together between these two. They are labelled as a distance,
            // every other kind as a length.
            const bool pair =
                kind >= GEO_SELECTION_POINT_AND_LINEAR && kind <= GEO_SELECTION_POINT_AND_POINT;
            message_prefix(out, size, pair ? kMsgDistanceName : kMsgLengthName, true);
            break;
        }
        case GEO_TYPE_DIRECTION:
            message_prefix(out, size, kMsgDirPrefix, false);
            break;
        case GEO_TYPE_EQUATION:
            message_prefix(out, size, kMsgEquationPrefix, false);
            break;
        case GEO_TYPE_SLOPE:
            message_prefix(out, size, kMsgSlopeName, true);
            break;
        case GEO_TYPE_RADIUS:
            message_prefix(out, size, kMsgRadiusName, true);
            break;
        case GEO_TYPE_AREA:
            message_prefix(out, size, kMsgAreaPrefix, false);
            break;
        // The selection decides the wording here, not the type: both types give the circumference
        // label on a circle and the perimeter label elsewhere.
        case GEO_TYPE_CIRCUMFERENCE:
        case GEO_TYPE_PERIMETER:
            message_prefix(out, size,
                           kind == GEO_SELECTION_CIRCLE ? kMsgCircumPrefix : kMsgPerimeterPrefix,
                           false);
            break;
        case GEO_TYPE_ANGLE:
            geo_copy_text_bounded(out, size, kAnglePrefix);
            break;
        case GEO_TYPE_SUPPLEMENT:
            geo_copy_text_bounded(out, size, kSupplementPrefix);
            break;
        default:
            break;
    }
}

namespace {

// The first test depends on the order of the type numbers: a type put between the two bounds
// becomes placeable without a change here. The angle, supplement and perimeter types are named one
// by one.
bool placeable(uint16_t type) {
    return (type >= GEO_TYPE_COORDINATES && type <= GEO_TYPE_CIRCUMFERENCE) ||
           type == GEO_TYPE_ANGLE || type == GEO_TYPE_SUPPLEMENT || type == GEO_TYPE_PERIMETER;
}

}  // namespace

int geo_cmd_place_measurement(GeoScreenPoint at, uint16_t type) {
    if (!ready() || !placeable(type) || doc().selection == nullptr) return 0;
    char prefix[GEO_ANNOTATION_TEXT_SIZE];
    // The prefix and the measurement are both made from the selection as it stands. Only then is
    // the selection refreshed and the new measurement selected, so that it can be moved or styled
    // at once.
    geo_measure_prefix(prefix, sizeof prefix, type);
    gmeasurement* m =
        geo_doc_new_measurement(GEO_ATTACH_NONE, prefix, doc(), world_of(at), type, 1, 1);
    if (m == nullptr) return 0;
    geo_selection_refresh();
    select(m);
    selection_changed();
    geo_view_redraw_all(*geo_app_state);
    return 1;
}

int geo_cmd_place_expression(GeoScreenPoint at) {
    if (!ready()) return 0;
    gexpression* e = geo_doc_new_expression(1, doc(), world_of(at));
    if (e == nullptr) return 0;
    // Every object of the document is deselected, not just the figures, which leaves the new
    // expression as the one object flagged.
    for (gobject* o = doc().model.objects.first(); o != nullptr; o = doc().model.objects.next()) {
        deselect(o);
    }
    select(e);
    selection_changed();
    // The view is redrawn first and the labels are drawn after it, since the redraw would
    // otherwise cover them.
    geo_app_state->reference_labels = 1;
    geo_view_redraw_all(*geo_app_state);
    geo_draw_reference_labels(1);
    return 1;
}

// --- The expression entry ------------------------------------------------------------------------

namespace {

// Made at the first use, filled with zeros so that it reads as an empty text, and kept by the
// application state from then on. Null means no state or no heap; the callers then go on with an
// empty text.
char* expression_buffer() {
    GeometryAppState* s = geo_app_state;
    if (s == nullptr) return nullptr;
    if (s->expression_text == nullptr) {
        s->expression_text = static_cast<char*>(heap_alloc(kExpressionTextSize));
        if (s->expression_text != nullptr) std::memset(s->expression_text, 0, kExpressionTextSize);
    }
    return s->expression_text;
}

}  // namespace

void geo_expr_text(uint8_t* out) {
    if (out == nullptr) return;
    const char* text = expression_buffer();
    // The whole buffer is copied, bytes after the terminator included. Without a buffer a single
    // zero byte is written.
    std::memcpy(out, text != nullptr ? text : "", text != nullptr ? kExpressionTextSize : 1);
}

// The edit is ended while the current object is not selected. Afterwards that object is selected
// whether or not it was before.
void geo_finish_edit_keep_current() {
    if (!ready()) return;
    gobject* current = geo_app_state->current_object;
    deselect(current);
    geo_doc_finish_edit(doc());
    select(current);
}

int32_t geo_expr_apply() {
    if (!ready() || geo_app_state->expression_in_edit == nullptr) return 0;
    gexpression* e = geo_app_state->expression_in_edit;
    const char* text = expression_buffer();
    const int result = e->parse(text != nullptr ? text : "", doc());
    if (result < 0) {
        char label[GEO_ANNOTATION_TEXT_SIZE];
        geo_copy_text_bounded(label, sizeof label, e->get_text());
        // A label ends up with one "=" from here at most: "a" becomes "a=", while "a=" stays as it
        // is. This happens for negative results alone, and the result itself is passed on
        // unchanged.
        if (std::strchr(label, '=') == nullptr) {
            (void)geo_text_append_limited(sizeof label - 1, label, "=");
        }
        e->set_text(label);
    }
    return result;
}

void geo_expr_commit(int parsed) {
    if (!ready() || geo_app_state->expression_in_edit == nullptr) return;
    gexpression* e = geo_app_state->expression_in_edit;
    // Any value but 0 keeps the expression, negative results of geo_expr_apply included. It is
    // then handed to the document and stays the expression in edit. With 0 it is deleted here, so
    // it must not belong to the document yet, and the pointer is cleared so that nothing reaches
    // the deleted object.
    if (parsed != 0) {
        (void)geo_doc_add_unless_equal(e, doc());
        return;
    }
    delete e;
    geo_app_state->expression_in_edit = nullptr;
}

// --- Area calculation and reference labels -------------------------------------------------------

int geo_cmd_area_calc_pick(char* label) {
    // Emptied ahead of all the tests, so that every return of 0 leaves an empty label.
    if (label != nullptr) label[0] = 0;
    if (!ready()) return 0;
    gobject* figure = geo_app_state->current_object;
    if (figure == nullptr ||
        (figure->class_id() != GEO_CLASS_POLYGON && (figure->style & GEO_STYLE_FILLED) == 0)) {
        return 0;
    }
    // A measurement of this figure that exists already is used again, so picking the figure twice
    // does not add a second one.
    gmeasurement* area = nullptr;
    for (gobject* o = doc().model.objects.first(); o != nullptr; o = doc().model.objects.next()) {
        if (o->class_id() == GEO_CLASS_MEASUREMENT &&
            geo_measurement_is_of(static_cast<gmeasurement*>(o), figure)) {
            area = static_cast<gmeasurement*>(o);
            break;
        }
    }
    if (area == nullptr) {
        // geo_doc_new_measurement takes its figure from the document's selection, not from an
        // argument. The figure is therefore flagged just long enough for update_selection() to
        // build that selection, and the flag is dropped at once.
        select(figure);
        doc().update_selection();
        deselect(figure);
        char prefix[GEO_ANNOTATION_TEXT_SIZE];
        message_prefix(prefix, sizeof prefix, kMsgAreaPrefix, false);
        // Added without ending the edit: the area belongs to the edit the figure was found in.
        area = geo_doc_new_measurement(GEO_ATTACH_NONE, prefix, doc(), figure->area_label_point(),
                                       GEO_TYPE_AREA, 0, 1);
        // Builds the selection from the flags again, without the borrowed figure. It stands before
        // the null test so that a failed measurement does not leave the figure selected.
        doc().update_selection();
        if (area == nullptr) return 0;
        (void)area->draw(plane(), 0);
        (void)geo_app_save();
    }
    geo_app_state->current_measurement = area;
    if (label != nullptr) gexpression::reference_text(area, label, kReferenceSize);
    return 1;
}

namespace {

// The label ends at the left edge of the object, or at its own point when it has no bounding box,
// so it does not cover the text it refers to.
void draw_reference(gobject* o, int values) {
    char label[kReferenceSize];
    gexpression::reference_text(o, label, sizeof label);
    GeoBox box{};
    GeoPoint anchor = o->point();
    if (o->bounding_box(box, 0)) anchor = GeoPoint{box.left, box.top};
    const GeoPixel p = GeoGraph::world_to_screen(plane(), anchor);
    if (values == 1) {
        const int32_t w = geo_label_width(label);
        geo_draw_label_text(ZRRect{p.x - w, p.y + kLabelTop, p.x, p.y + kLabelBottom}, label,
                            kLabelStyle, 0);
        return;
    }
    // One byte more than the plain label, for the letter added.
    char x_label[kReferenceSize + 1];
    char y_label[kReferenceSize + 1];
    geo_text_join(x_label, sizeof x_label, label, "X");
    geo_text_join(y_label, sizeof y_label, label, "Y");
    // The Y label touches the object and its width fixes where the X label ends. With p.x 100 and
    // both labels 20 wide, Y takes 80 to 100, right is 78 and X takes 58 to 78.
    const int32_t w = geo_label_width(y_label);
    geo_draw_label_text(ZRRect{p.x - w, p.y + kLabelTop, p.x, p.y + kLabelBottom}, y_label,
                        kLabelStyle, 0);
    const int32_t wx = geo_label_width(x_label);
    const int32_t right = p.x - w - kPairGap;
    geo_draw_label_text(ZRRect{right - wx, p.y + kLabelTop, right, p.y + kLabelBottom}, x_label,
                        kLabelStyle, 0);
}

}  // namespace

void geo_draw_reference_labels(int shown) {
    if (!ready()) return;
    geo_app_state->reference_labels = shown != 0 ? 1 : 0;
    // Switching off changes the flag alone; labels already on the screen stay until the view is
    // drawn again.
    if (shown == 0) return;
    for (gobject* o = doc().model.figures.first(); o != nullptr; o = doc().model.figures.next()) {
        if (!o->shown() || !o->is_defined()) continue;
        const int32_t id = o->class_id();
        if (id == GEO_CLASS_EXPRESSION) {
            draw_reference(o, 1);
        } else if (id == GEO_CLASS_MEASUREMENT) {
            auto* m = static_cast<gmeasurement*>(o);
            gmeasurement::AttachmentBehavior* b = m->angle_symbol();
            // An angle whose symbol hides its value has no number on the screen to refer to, so it
            // gets no label. Measurements without an angle symbol pass.
            if (b != nullptr && !b->shows_value()) continue;
            const int values = m->reference_values();
            if (values == 1 || values == 2) draw_reference(o, values);
        }
    }
}
