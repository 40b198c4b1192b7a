// The commands that add geometry from the current selection or from screen positions: the
// constructions (perpendicular bisector, perpendicular and parallel, midpoint, angle bisector,
// intersection, tangent), the transforms of the selection, the function graph and the draw
// actions. Each follows the one order of every change: the selection checked, the edit ended,
// the objects added, the figure recomputed; the caller redraws and saves.
#include "apps/geometry/document/geo_app_state.h"
#include "apps/geometry/document/geo_doc_add.h"
#include "apps/geometry/document/geo_doc_draw.h"
#include "apps/geometry/document/geo_doc_edit.h"
#include "apps/geometry/document/geo_graph_objects.h"
#include "apps/geometry/document/geo_view.h"
#include "apps/geometry/draw/geo_plane.h"
#include "apps/geometry/kernel/geo_box.h"
#include "apps/geometry/kernel/geo_interp.h"
#include "apps/geometry/kernel/geo_intersect.h"
#include "apps/geometry/kernel/geo_lines.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_ops.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/model/arcs.h"
#include "apps/geometry/model/derived.h"
#include "apps/geometry/model/lines.h"
#include "apps/geometry/model/points_circles.h"
#include "apps/geometry/model/relations.h"
#include "apps/geometry/model/transforms.h"
#include "apps/geometry/screens/geo_app.h"
#include "apps/geometry/screens/geo_commands.h"
#include "apps/geometry/screens/geo_edit_commands.h"
#include "apps/geometry/screens/geo_hover.h"
#include "apps/geometry/screens/geo_input_screens.h"
#include "apps/geometry/screens/geo_message_box.h"
#include "apps/geometry/select/geo_measure_category.h"
#include "apps/geometry/select/geo_selection.h"
#include "number/number_forms.h"

using namespace geo_ops;

namespace {

// The first lines of the boxes of a wrong selection (four Geometry messages each).
constexpr int32_t kMsgSelectSegment = 286;
constexpr int32_t kMsgSelectTwoPoints = 294;
constexpr int32_t kMsgSelectFigure = 298;
constexpr int32_t kMsgSelectTwoSegments = 302;
constexpr int32_t kMsgInvalidMeasurement = 261;  // three lines
// Stored in the angle relation's making_command by geo_cmd_line_at_angle, to record whether the
// command was given a zero angle or another one.
constexpr int32_t kAngleKindNonZero = 1;
constexpr int32_t kAngleKindZero = 2;
constexpr size_t kFunctionBytes = 256;
// The class ids of the objects Perpendicular and Parallel start from.
bool is_linear(int32_t id) {
    return id == GEO_CLASS_LINE || id == GEO_CLASS_SEGMENT || id == GEO_CLASS_HALF_LINE ||
           id == GEO_CLASS_VECTOR;
}

// Everything world_of() and the pick tolerances dereference. Commands that take a screen position
// or redraw the view test this first and give up quietly when it fails.
bool ready() {
    return geo_app_state != nullptr && geo_document != nullptr &&
           geo_app_state->holder != nullptr && geo_app_state->holder->plane != nullptr;
}

// Dereferences without a test, so a caller must already have checked ready(), geo_document or a
// selection kind other than GEO_SELECTION_NONE.
GeometryDocument& doc() {
    return *geo_document;
}

GeometrySelection* selection() {
    return geo_document != nullptr ? geo_document->selection : nullptr;
}

// A missing document and a missing selection both answer GEO_SELECTION_NONE. A match with any
// other kind therefore proves that the selection exists, and the commands use its objects on that
// ground.
int32_t selection_kind() {
    GeometrySelection* s = selection();
    return s != nullptr ? s->kind() : GEO_SELECTION_NONE;
}

GeoPoint world_of(GeoScreenPoint at) {
    return GeoGraph::screen_to_world(*geo_app_state->holder->plane, at.x, at.y);
}

// Meant to run once, after the last object and relation of a command are in, so that the step
// works on the complete figure. The modified flag is set before the step.
void recompute() {
    doc().model.plan.modified = 1;
    (void)geo_doc_recompute_step(doc());
}

// The two points of a segment selection (its end points) or of a two-point selection.
bool two_points(gobject*& p, gobject*& q) {
    GeometrySelection* s = selection();
    // Both results start as null, but after a false answer one may still be set when a segment
    // gives only one end; use them only when the answer is true.
    p = nullptr;
    q = nullptr;
    if (selection_kind() == GEO_SELECTION_SEGMENT) {
        return s->object(0)->segment_ends(p, q) && p != nullptr && q != nullptr;
    }
    if (selection_kind() == GEO_SELECTION_POINT_AND_POINT) {
        p = s->object(0);
        q = s->object(1);
        return p != nullptr && q != nullptr;
    }
    return false;
}

// May answer null; the callers test for that before they bind relations to the point.
gobject* named_point(const GeoPoint& at) {
    return geo_doc_add_point_at(doc(), at, true);
}

// Accepts null, so the result of a constructor or factory can be passed straight in without a test
// at each call.
void add(gobject* object) {
    if (object != nullptr) (void)geo_doc_add_unless_equal(object, doc());
}

// Hands its argument through, so a draw action can redraw and return in one expression. Nothing is
// redrawn when nothing was made.
gobject* drawn(gobject* object) {
    if (object != nullptr) geo_app_redraw(0);
    return object;
}

// After a transform: the figure recomputed, the measure category and the screen.
void transformed() {
    recompute();
    geo_measure_category_update(*geo_app_state);
    geo_view_redraw_all(*geo_app_state);
}

}  // namespace

// --- Constructions -------------------------------------------------------------------------------

int geo_cmd_perp_bisector() {
    gobject* p = nullptr;
    gobject* q = nullptr;
    if (geo_document == nullptr || !two_points(p, q)) {
        geo_press_exit_box(kMsgSelectSegment, 4);
        return 0;
    }
    // The edit is ended only after the selection has passed, so a refused command leaves a running
    // edit as it was.
    geo_doc_finish_edit(doc());
    auto* bisector = new gperpendicular_bisector(p, q, nullptr);
    if (bisector == nullptr) {
        geo_press_exit_box(kMsgSelectSegment, 4);
        return 0;
    }
    geo_doc_add_object(doc(), bisector);
    recompute();
    return 1;
}

// Builds the line through the point and then ties it down with two relations, an incidence with
// the point and an angle with the linear object. Object 0 of this selection kind is the point and
// object 1 the linear object. Nothing is shown on failure; the caller reacts to the 0.
int geo_cmd_line_at_angle(const GeoNum& angle) {
    GeometrySelection* s = selection();
    if (s == nullptr || s->kind() != GEO_SELECTION_POINT_AND_LINEAR) return 0;
    gobject* point = s->object(0);
    gobject* linear = s->object(1);
    if (point == nullptr || linear == nullptr || !is_linear(linear->class_id())) return 0;
    const GeoLine base = linear->line();
    // An angle of 0 gives a line parallel to the base and records kind 2; any other angle, such as
    // a right angle for a perpendicular, records kind 1.
    const int32_t kind = geo_num_equal(angle, GEO_ZERO) ? kAngleKindZero : kAngleKindNonZero;
    const GeoLine record = geo_line_at_angle(point->point(), angle, geo_line_normal(base));
    geo_doc_finish_edit(doc());
    gline* line = geo_doc_new_line(doc(), record);
    if (line == nullptr) return 0;
    add(line);
    // The line record holds only the present position. This incidence and the angle relation below
    // state what must stay true when the figure is recomputed after the point or the base moves.
    add(new gincidence(point, line));
    auto* relation = new gangle(linear, line, angle);
    if (relation != nullptr) relation->making_command = kind;
    add(relation);
    recompute();
    return 1;
}

int geo_cmd_midpoint() {
    gobject* p = nullptr;
    gobject* q = nullptr;
    if (geo_document == nullptr || !two_points(p, q)) {
        geo_press_exit_box(kMsgSelectTwoPoints, 4);
        return 0;
    }
    // Half the sum of the two positions: (2, 0) and (4, 6) give (3, 3).
    const GeoPoint middle = geo_vec_scale(geo_vec_add(p->point(), q->point()), GEO_HALF);
    geo_doc_finish_edit(doc());
    gobject* m = named_point(middle);
    if (m == nullptr) return 0;
    // Without this relation the new point would be an ordinary point that merely starts in the
    // middle; the relation ties it to both ends.
    geo_doc_add_object(doc(), new gmidpoint(p, q, m));
    recompute();
    return 1;
}

int geo_cmd_angle_bisector() {
    const int32_t kind = selection_kind();
    if (kind != GEO_SELECTION_LINE_AND_LINE && kind != GEO_SELECTION_SEGMENT_AND_SEGMENT) {
        geo_press_exit_box(kMsgSelectTwoSegments, 4);
        return 0;
    }
    gobject* a = selection()->object(0);
    gobject* b = selection()->object(1);
    // Two segments from one end point have one bisector inside their angle.
    const bool shared =
        kind == GEO_SELECTION_SEGMENT_AND_SEGMENT && geo_segment_common_end_point(a, b) != nullptr;
    geo_doc_finish_edit(doc());
    // The last argument picks one of the two bisectors of a crossing, 1 here and -1 below. The
    // first is made and tested before anything is added, so a failure leaves the figure unchanged.
    gobject* first = gangle_bisector_new(a, b, 1);
    if (first == nullptr) {
        geo_press_exit_box(kMsgSelectTwoSegments, 4);
        return 0;
    }
    geo_doc_add_object(doc(), first);
    // Crossing lines have two bisectors at right angles to each other. Both are added after a
    // single end of edit, so they belong to the same change.
    if (!shared) geo_doc_add_object(doc(), gangle_bisector_new(a, b, -1));
    recompute();
    return 1;
}

namespace {

// A new named point bound to both objects by incidences.
gobject* crossing_point(const GeoPoint& at, gobject* a, gobject* b) {
    gobject* p = named_point(at);
    if (p == nullptr) return nullptr;
    add(new gincidence(p, a));
    add(new gincidence(p, b));
    return p;
}

// Both crossing points carry the same two incidences, so those alone cannot tell them apart; this
// relation is what marks them as the two different solutions. It is left out when either point
// could not be made.
void opposite(gobject* p, gobject* q) {
    if (p != nullptr && q != nullptr) add(new gopposite(p, q));
}

void intersect_lines(gobject* a, gobject* b) {
    int parallel = 0;
    // The point is made wherever the kernel puts it, also for parallel lines.
    const GeoPoint at = geo_line_intersect(parallel, geo_point_int(0, 0), a->line(), b->line());
    (void)crossing_point(at, a, b);
}

void intersect_line_circle(gobject* line, gobject* circle) {
    const GeoLine l = line->line();
    const GeoCircle c = circle->circle();
    const GeoPoint centre = geo_circle_centre(c);
    GeoPoint at[2];
    int missed = 0;
    const int sides[2] = {-1, 1};
    // Side -1 and side 1 ask for the two crossings in turn. A failure on either side sets missed,
    // and then both places are replaced, so the two always come from the same method.
    for (int i = 0; i < 2; ++i) {
        int status = 0;
        geo_line_circle_point(centre, status, at[i], c.r, l, sides[i]);
        if (status != 0) missed = 1;
    }
    if (missed != 0) {
        // Start places one unit from the centre along the line, for a line that misses.
        GeoPoint along = geo_vec_scale(GeoPoint{-l.b, l.a}, geo_line_eval(centre, l));
        // Scaling by the line's value at the centre matters only for its sign, as the length
        // becomes 1 here. With l.a = 0, l.b = 1 and a value of -3, the direction (-1, 0) becomes
        // (3, 0) and then (1, 0), so the points start one unit right and left of the centre.
        geo_vec_normalize(along);
        at[0] = geo_vec_add(centre, along);
        at[1] = geo_vec_sub(centre, along);
    }
    // The points are made even when the line misses the circle. Their incidences are in place, so
    // the figure already holds the construction if the objects are later moved to meet.
    opposite(crossing_point(at[0], line, circle), crossing_point(at[1], line, circle));
}

void intersect_circles(gobject* a, gobject* b) {
    const GeoCircle c1 = a->circle();
    const GeoCircle c2 = b->circle();
    const GeoPoint p1 = geo_circle_centre(c1);
    const GeoPoint p2 = geo_circle_centre(c2);
    GeoPoint at[2];
    int missed = 0;
    const int sides[2] = {-1, 1};
    for (int i = 0; i < 2; ++i) {
        int status = 0;
        geo_circle_circle_point(c2.r, status, at[i], p1, c1.r, p2, sides[i], p1);
        if (status != 0) missed = 1;
    }
    // Circles that do not meet get start places one unit to either side of the middle between the
    // centres, across the line joining them. Centres (0, 0) and (10, 0) give (5, 1) and (5, -1),
    // in the order set by the direction of the normal.
    if (missed != 0) {
        const GeoPoint middle = geo_vec_midpoint(p1, p2);
        const GeoPoint across = geo_vec_unit_normal(geo_vec_sub(p2, p1));
        at[0] = geo_vec_add(middle, across);
        at[1] = geo_vec_sub(middle, across);
    }
    opposite(crossing_point(at[0], a, b), crossing_point(at[1], a, b));
}

}  // namespace

int geo_cmd_intersection() {
    const int32_t kind = selection_kind();
    // The four kinds accepted here are the ones dispatched below; a new kind needs a branch of its
    // own, because whatever is left over is treated as two lines.
    if (kind != GEO_SELECTION_LINE_AND_CIRCLE && kind != GEO_SELECTION_CIRCLE_AND_CIRCLE &&
        kind != GEO_SELECTION_LINE_AND_LINE && kind != GEO_SELECTION_SEGMENT_AND_SEGMENT) {
        geo_press_exit_box(kMsgSelectFigure, 4);
        return 0;
    }
    gobject* a = selection()->object(0);
    gobject* b = selection()->object(1);
    geo_doc_finish_edit(doc());
    if (kind == GEO_SELECTION_LINE_AND_CIRCLE) {
        // Relies on the selection giving the line as object 0 and the circle as object 1, since
        // the helper asks the first for line() and the second for circle().
        intersect_line_circle(a, b);
    } else if (kind == GEO_SELECTION_CIRCLE_AND_CIRCLE) {
        intersect_circles(a, b);
    } else {
        // Segments go through the same path as lines. Their end points are not looked at, so two
        // segments that do not touch still get a point where their extended lines cross.
        intersect_lines(a, b);
    }
    recompute();
    return 1;
}

// --- Transforms ----------------------------------------------------------------------------------

int geo_cmd_translate(gobject* vector) {
    if (!ready() || vector == nullptr) return 0;
    geo_doc_finish_edit(doc());
    gtransform* t = geo_doc_add_translation(doc(), vector);
    // Without a transform object there is nothing to apply, so the selection stays untouched and
    // no redraw follows.
    if (t == nullptr) return 0;
    geo_cmd_transform_selection(doc(), t, vector);
    transformed();
    return 1;
}

int geo_cmd_reflect(gobject* axis) {
    if (!ready() || axis == nullptr) return 0;
    geo_doc_finish_edit(doc());
    gtransform* t = geo_doc_add_reflection(doc(), axis);
    if (t == nullptr) return 0;
    geo_cmd_transform_selection(doc(), t, axis);
    transformed();
    return 1;
}

int geo_cmd_reflect_in_axis(GeoScreenPoint at) {
    if (!ready()) return 0;
    const GeoBox box = geo_pick_box(*geo_app_state, at);
    const GeoPoint origin = geo_point_int(0, 0);
    // A pick box over the origin touches both axes, so the choice would be ambiguous and nothing
    // is reflected. Past this test the box can straddle at most one axis, and the order of the two
    // branches below does not matter.
    if (geo_box_contains_point(box, origin) != 0) return 0;
    GeoPoint through{};
    // The box straddles x = 0 when its left edge is below zero and its right edge above. A box
    // from -0.2 to 0.3 across and 2 to 2.5 upward picks the vertical axis. An edge exactly on zero
    // does not count.
    if (geo_num_is_negative(box.left) && box.right > GEO_ZERO) {
        through = geo_point_int(0, 1);  // the axis x = 0
    } else if (geo_num_is_negative(box.bottom) && box.top > GEO_ZERO) {
        through = geo_point_int(1, 0);  // the axis y = 0
    } else {
        return 0;
    }
    const GeoLine record = geo_line_through_points(origin, geo_point_int(1, 0), through);
    gobject* axis = nullptr;
    // A line already lying on the axis is used as the mirror, so repeated reflections do not pile
    // up equal lines. The list itself keeps the position of this walk, so no other walk of it may
    // start inside the loop.
    for (gobject* o = doc().model.objects.first(); o != nullptr; o = doc().model.objects.next()) {
        if (o->class_id() == GEO_CLASS_LINE && static_cast<gline*>(o)->equals_record(record)) {
            axis = o;
            break;
        }
    }
    if (axis == nullptr) {
        gline* line = geo_doc_new_line(doc(), record);
        if (line == nullptr) return 0;
        // Ended here for the axis line, and again inside geo_cmd_reflect, so the new line and the
        // reflection are two separate edits.
        geo_doc_finish_edit(doc());
        add(line);
        axis = line;
    }
    return geo_cmd_reflect(axis);
}

int geo_cmd_rotate(const GeoNum& angle, gobject* centre, int symmetry) {
    if (!ready() || centre == nullptr) return 0;
    // The angle and the symmetry flag are passed on as given. The flag does not set the angle
    // here, so a caller asking for a point symmetry must supply pi as well.
    gtransform* t = geo_doc_add_rotation(centre, angle, doc(), symmetry);
    if (t == nullptr) return 0;
    geo_cmd_transform_selection(doc(), t, centre);
    transformed();
    return 1;
}

int geo_cmd_dilate(const GeoNum& factor, gobject* centre) {
    if (!ready() || centre == nullptr) return 0;
    // The factor is not examined here; a refusal shows only as a null transform.
    gtransform* t = geo_doc_add_dilation(centre, factor, doc());
    if (t == nullptr) return 0;
    geo_cmd_transform_selection(doc(), t, centre);
    transformed();
    return 1;
}

// --- Tangent and function ------------------------------------------------------------------------

int geo_cmd_tangent(gobject* curve, GeoScreenPoint at) {
    if (!ready() || curve == nullptr) return 0;
    const int32_t id = curve->class_id();
    const GeoPoint position = world_of(at);
    gobject* made = nullptr;
    // On circles and arcs the touching point becomes a named point of the figure first, and the
    // tangent is built on that point. Other curves get their tangent straight from the position,
    // with half a pixel as the tolerance.
    if (id == GEO_CLASS_ARC || id == GEO_CLASS_BASIC_CIRCLE || id == GEO_CLASS_CIRCLE) {
        geo_doc_finish_edit(doc());
        gobject* point = named_point(position);
        if (point != nullptr) made = geo_doc_add_tangent_at_point(curve, point, doc());
    } else if (id != GEO_CLASS_POINT) {
        made = geo_doc_tangent_to_curve(curve, position, geo_half_pixel(*geo_app_state), doc());
    }
    if (made != nullptr) recompute();
    // Redrawn whether or not a tangent was made, while the recompute above is needed only for a
    // new one.
    geo_view_redraw_all(*geo_app_state);
    return made != nullptr ? 1 : 0;
}

namespace {

// A usable x range and an expression that parses.
bool usable_function(gfunction* f) {
    // Without a renderer there is neither a range nor a value to test, so the function is refused.
    if (f->renderer == nullptr) return false;
    const GeoInterval range = f->renderer->x_range();
    if (!geo_interval_usable(range)) return false;
    // One sample in the middle of the range is enough to make the expression parse: a range from
    // -4 to 10 is tried at 3. The range test has to come first, as both ends enter the sum.
    const GeoNum middle = geo_num_mul(geo_num_add(range.lo, range.hi), GEO_HALF);
    // Only a syntax error refuses the function. 1/x over -3 to 3 is sampled at 0, where it has no
    // value, yet it is kept because it can be drawn elsewhere.
    return geo_num_note_error(f->renderer->y_at(middle)) != CALC_ERR_SYNTAX;
}

}  // namespace

int geo_cmd_function() {
    if (!ready()) return 0;
    // One byte more than the limit given to the input, and zeroed, so a text of full length still
    // ends with a zero byte.
    uint8_t text[kFunctionBytes + 1] = {};
    // Leaving the input and entering an empty text both end the command without a message.
    if (geo_text_input(0, text, static_cast<int32_t>(kFunctionBytes), 0) == 0 || text[0] == 0) {
        return 0;
    }
    gfunction* f = gfunction_new(doc(), text);
    if (f == nullptr) return 0;
    if (!usable_function(f)) {
        // The function is not in the document yet, so it still belongs to this command and must be
        // deleted before the box is shown.
        delete f;
        geo_press_exit_box(kMsgInvalidMeasurement, 3);
        return 0;
    }
    geo_doc_finish_edit(doc());
    add(f);
    return 1;
}

// --- Draw actions --------------------------------------------------------------------------------
// The edit is ended by the mode when it takes a tool's first point (a polygon's sides stay one
// edit); a point of its own is an edit of its own.

gobject* geo_draw_point(GeoScreenPoint at, int redraw) {
    if (!ready()) return nullptr;
    geo_doc_finish_edit(doc());
    // Set when a new point was made. When the position falls on an existing point, that point is
    // answered and the figure needs no recompute.
    int created = 0;
    gobject* point = geo_doc_point_from_screen(created, true, doc(), world_of(at),
                                               geo_pick_tolerance(*geo_app_state),
                                               geo_half_pixel(*geo_app_state));
    if (created != 0) recompute();
    // A caller that passes 0 for redraw takes over the drawing itself.
    return redraw != 0 ? drawn(point) : point;
}

gobject* geo_draw_linear(GeoScreenPoint first, GeoScreenPoint second, int32_t class_id) {
    if (!ready()) return nullptr;
    const GeoNum tolerance = geo_pick_tolerance(*geo_app_state);
    const GeoNum half = geo_half_pixel(*geo_app_state);
    // Screen positions are converted with the plane as it stands now, so both must come from the
    // view currently shown; positions kept from before a scroll or zoom would land elsewhere.
    const GeoPoint a = world_of(first);
    const GeoPoint b = world_of(second);
    switch (class_id) {
        case GEO_CLASS_LINE:
            return drawn(geo_doc_draw_line(a, b, tolerance, half, doc()));
        case GEO_CLASS_HALF_LINE:
            return drawn(geo_doc_draw_ray(a, b, tolerance, half, doc()));
        case GEO_CLASS_VECTOR:
            return drawn(geo_doc_draw_vector(a, b, tolerance, half, doc()));
        // Any class id not named above draws a segment, so an unexpected id is not refused.
        default:
            return drawn(geo_doc_draw_segment(a, b, tolerance, half, doc()));
    }
}

gobject* geo_draw_circle(GeoScreenPoint centre, GeoScreenPoint on) {
    if (!ready()) return nullptr;
    return drawn(geo_doc_draw_circle(world_of(centre), world_of(on),
                                     geo_pick_tolerance(*geo_app_state),
                                     geo_half_pixel(*geo_app_state), doc()));
}

gobject* geo_draw_arc(GeoScreenPoint centre, GeoScreenPoint start, GeoScreenPoint end) {
    if (!ready()) return nullptr;
    // All three positions are converted in the same call and so share one view; the arc is then
    // drawn from the world positions alone.
    return drawn(geo_doc_draw_arc(world_of(centre), world_of(start), world_of(end),
                                  geo_pick_tolerance(*geo_app_state),
                                  geo_half_pixel(*geo_app_state), doc()));
}

gobject* geo_draw_semicircle(GeoScreenPoint first, GeoScreenPoint second) {
    if (!ready()) return nullptr;
    return drawn(geo_doc_draw_semicircle(world_of(first), world_of(second),
                                         geo_pick_tolerance(*geo_app_state),
                                         geo_half_pixel(*geo_app_state), doc()));
}
