/*
 * Turns world positions into figures of the document. Each position first becomes a point, reused
 * or newly made and bound to what lies under it; the figure is then built on the point objects,
 * added unless an equal one is there, and followed by the recompute step. Segments, rays, vectors
 * and circles share one template for this path, while lines, arcs, semicircles and tangents add
 * relations or a hidden point of their own. Making a point does not recompute, so new points and
 * their bindings wait for the recompute that follows the figure.
 */
#include "apps/geometry/document/geo_doc_draw.h"

#include "apps/geometry/document/geo_doc_add.h"
#include "apps/geometry/document/geo_doc_edit.h"
#include "apps/geometry/document/geo_selector.h"
#include "apps/geometry/document/name_generators.h"
#include "apps/geometry/kernel/geo_box.h"
#include "apps/geometry/kernel/geo_lines.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/model/arcs.h"
#include "apps/geometry/model/derived.h"
#include "apps/geometry/model/lines.h"
#include "apps/geometry/model/measurement.h"
#include "apps/geometry/model/points_circles.h"
#include "apps/geometry/model/relations.h"

namespace {

// These classes are bound with a gon_curve; every other class, circles included, gets a
// gincidence. A further curve class has to be listed here, or points drawn on it are bound as
// incidences.
bool is_curve(int32_t id) {
    return id == GEO_CLASS_ELLIPSE || id == GEO_CLASS_ELLIPSE3POINTS || id == GEO_CLASS_FUNCTION ||
           id == GEO_CLASS_POINT_PLOT;
}

// Adds the figure (unless an equal relation exists), then the recompute step.
gobject* finish(GeometryDocument& document, gobject* figure) {
    if (figure == nullptr) return nullptr;
    gobject* kept = geo_doc_add_unless_equal(figure, document);
    // Until the add takes it, the new figure belongs to this function: when an equal relation is
    // answered instead, nothing else holds the new object, so it is deleted. The recompute runs in
    // both cases, since the figure's points may be new.
    if (kept != figure) delete figure;
    (void)geo_doc_recompute_step(document);
    return kept;
}

// The two points of a two-point figure.
bool two_points(const GeoPoint& a, const GeoPoint& b, const GeoNum& tolerance,
                const GeoNum& half_pixel, GeometryDocument& document, bool named, gobject*& p,
                gobject*& q) {
    int created = 0;
    p = geo_doc_point_from_screen(created, named, document, a, tolerance, half_pixel);
    q = geo_doc_point_from_screen(created, named, document, b, tolerance, half_pixel);
    // One point for both positions counts as a failure, because a figure needs two distinct
    // points. p and q are set either way, so the caller can still answer p.
    return p != nullptr && q != nullptr && p != q;
}

// Makes a point without looking for one already there and without binding it. The arc needs this
// when a click fell on a point that it already uses.
gobject* new_named_point(GeometryDocument& document, const GeoPoint& at, const GeoNum& half) {
    return geo_doc_add_point_at(document, geo_doc_snap(half, document, at), true);
}

// The arc on the points, added and recomputed: null when it could not be planned or computed
// (it is then still in the document).
garc* try_arc(GeometryDocument& document, gobject* centre, gobject* start, gobject* end,
              bool& equal) {
    // Cleared on each call, so that the caller can tell the two null answers apart: true means
    // that an equal object stands in the document, false that no arc was made.
    equal = false;
    garc* arc = geo_doc_new_arc(document, start, centre, end, garc::BY_CENTRE, 0);
    if (arc == nullptr) return nullptr;
    for (gobject* o = document.model.objects.first(); o != nullptr;
         o = document.model.objects.next()) {
        if (o->equals(arc)) {
            delete arc;
            equal = true;
            return nullptr;
        }
    }
    (void)geo_doc_add_unless_equal(arc, document);
    // The recompute is left to the caller, who needs its result to decide whether the arc stays.
    return arc;
}

}  // namespace

GeoPoint geo_doc_snap(const GeoNum& precision, GeometryDocument& document,
                      const GeoPoint& position) {
    return geo_doc_snap_position(precision, document, position);
}

void geo_doc_bind_point(GeometryDocument& document, gobject* object, gobject* point) {
    if (object == nullptr || point == nullptr) return;
    if (is_curve(object->class_id())) {
        document.add_object(new gon_curve(point, object, GEO_ON_CURVE_NEAREST));
    } else {
        document.add_object(new gincidence(point, object));
    }
}

gobject* geo_doc_point_from_screen(int& created, bool named, GeometryDocument& document,
                                   const GeoPoint& position, const GeoNum& tolerance,
                                   const GeoNum& half_pixel) {
    // The pick box lies around the position as given. Snapping comes later and only for a new
    // point, so an existing point is reused where it stands.
    const GeoBox box = geo_box_around_point(position, tolerance);
    // Reset on each call, so a variable passed through several calls tells of the last one alone;
    // geo_doc_draw_arc relies on this for its end point.
    created = 0;
    gobject* first = nullptr;
    gobject* second = nullptr;
    int code = GEO_PICKED_NOTHING;
    // Without a selector the code stays at nothing picked, and the position gives a free point.
    if (GeometryObjectSelector* selector = GeometryObjectSelector::create(document)) {
        code = selector->pick_pair(box, first, second);
        GeometryObjectSelector::release(selector);
    }
    if (code == GEO_PICKED_POINT) return first;
    gobject* point =
        geo_doc_add_point_at(document, geo_doc_snap(half_pixel, document, position), named);
    if (point == nullptr) return nullptr;
    created = 1;
    if (code == GEO_PICKED_ONE) {
        geo_doc_bind_point(document, first, point);
    } else if (code == GEO_PICKED_TWO) {
        geo_doc_bind_point(document, second, point);
        geo_doc_bind_point(document, first, point);
    }
    return point;
}

namespace {

// A figure on the two points of the positions, added and recomputed; the one point when both
// positions give the same.
template <typename Make>
gobject* two_point_figure(const GeoPoint& a, const GeoPoint& b, const GeoNum& tolerance,
                          const GeoNum& half_pixel, GeometryDocument& document, bool named,
                          Make make) {
    gobject* p = nullptr;
    gobject* q = nullptr;
    // The answer here is p: the shared point when both positions give the same, or null when the
    // first point could not be made. A caller can therefore get an object that is not of the
    // figure's class.
    if (!two_points(a, b, tolerance, half_pixel, document, named, p, q)) return p;
    return finish(document, make(p, q));
}

}  // namespace

gobject* geo_doc_draw_segment(const GeoPoint& a, const GeoPoint& b, const GeoNum& tolerance,
                              const GeoNum& half_pixel, GeometryDocument& document) {
    return two_point_figure(
        a, b, tolerance, half_pixel, document, true,
        [&](gobject* p, gobject* q) { return geo_doc_new_segment(document, p, q); });
}

gobject* geo_doc_draw_ray(const GeoPoint& a, const GeoPoint& b, const GeoNum& tolerance,
                          const GeoNum& half_pixel, GeometryDocument& document) {
    return two_point_figure(
        a, b, tolerance, half_pixel, document, true,
        [&](gobject* p, gobject* q) { return gsemi_infinite_line_new(document, p, q); });
}

gobject* geo_doc_draw_vector(const GeoPoint& a, const GeoPoint& b, const GeoNum& tolerance,
                             const GeoNum& half_pixel, GeometryDocument& document) {
    return two_point_figure(a, b, tolerance, half_pixel, document, false,
                            [&](gobject* p, gobject* q) {
                                gsegment* v = gvector_new(document, p, q);
                                // The name is set before finish() adds the vector. Without name
                                // generators in the document this step is passed over and the
                                // vector is still drawn.
                                if (v != nullptr && document.names != nullptr) {
                                    char name[GEO_GENERATED_NAME_SIZE];
                                    v->set_name(document.names->next_of(GEO_NAMES_VECTORS, name));
                                }
                                return v;
                            });
}

gobject* geo_doc_draw_line(const GeoPoint& a, const GeoPoint& b, const GeoNum& tolerance,
                           const GeoNum& half_pixel, GeometryDocument& document) {
    gobject* p = nullptr;
    gobject* q = nullptr;
    if (!two_points(a, b, tolerance, half_pixel, document, true, p, q)) return p;
    // The record holds numbers taken from the points' present positions and knows nothing of the
    // point objects. The two incidences below are what tie the line to p and q, and they name the
    // kept line because that may be an equal one found in the document.
    const GeoLine record = geo_line_through_points(p->point(), geo_point_int(1, 0), q->point());
    gline* line = geo_doc_new_line(document, record);
    if (line == nullptr) return nullptr;
    gobject* kept = geo_doc_add_unless_equal(line, document);
    document.add_object(new gincidence(p, kept));
    document.add_object(new gincidence(q, kept));
    (void)geo_doc_recompute_step(document);
    return kept;
}

gobject* geo_doc_draw_circle(const GeoPoint& centre, const GeoPoint& on, const GeoNum& tolerance,
                             const GeoNum& half_pixel, GeometryDocument& document) {
    return two_point_figure(
        centre, on, tolerance, half_pixel, document, true,
        [&](gobject* c, gobject* p) { return geo_doc_new_circle(document, c, p); });
}

garc* geo_doc_draw_arc(const GeoPoint& centre, const GeoPoint& start, const GeoPoint& end,
                       const GeoNum& tolerance, const GeoNum& half_pixel,
                       GeometryDocument& document) {
    int created = 0;
    gobject* p1 = geo_doc_point_from_screen(created, true, document, centre, tolerance, half_pixel);
    gobject* p2 = geo_doc_point_from_screen(created, true, document, start, tolerance, half_pixel);
    gobject* p3 = geo_doc_point_from_screen(created, true, document, end, tolerance, half_pixel);
    if (p1 == nullptr || p2 == nullptr || p3 == nullptr) return nullptr;
    // created speaks of the third call alone here. The flag decides further down whether a failed
    // arc takes its end point along: a point that was there before the click must stay.
    bool p3_new = created != 0;
    // The arc needs three distinct points. If all three positions fall on one point A, p2 is
    // replaced by a fresh point, then p3 still equals p1 and is replaced as well.
    if (p2 == p1) p2 = new_named_point(document, start, half_pixel);
    if (p3 == p2 || p3 == p1) {
        p3 = new_named_point(document, end, half_pixel);
        p3_new = true;
    }
    if (p2 == nullptr || p3 == nullptr) return nullptr;
    bool equal = false;
    garc* arc = try_arc(document, p1, p2, p3, equal);
    if (equal || arc == nullptr) return nullptr;
    if (geo_doc_recompute_step(document) == 0) return arc;
    // The arc could not be computed on that end point: both go, and a fresh end point is made.
    geo_delete_with_dependants(arc, document);
    // The centre and the start stay in the document, because the second attempt is built on them.
    if (p3_new) geo_delete_with_dependants(p3, document);
    // The fresh end point is not bound to anything, even when the click had put the first one on
    // an object, so the second arc has fewer conditions to meet.
    gobject* fresh = new_named_point(document, end, half_pixel);
    if (fresh == nullptr) return nullptr;
    // This is the last attempt: the recompute result is not looked at, and an equal arc gives
    // null.
    arc = try_arc(document, p1, p2, fresh, equal);
    (void)geo_doc_recompute_step(document);
    return arc;
}

garc* geo_doc_add_arc(int32_t semicircle, int32_t kind, gobject* end, GeometryDocument& document,
                      gobject* start, gobject* centre) {
    // The answer is this new arc whether or not an equal object is found, so it does not tell the
    // caller which of the two happened. Only an arc that is added is followed by the recompute
    // step.
    garc* arc = geo_doc_new_arc(document, start, centre, end, kind, semicircle);
    if (arc == nullptr) return nullptr;
    for (gobject* o = document.model.objects.first(); o != nullptr;
         o = document.model.objects.next()) {
        if (o->equals(arc)) {
            // Not added: the document keeps it so that the caller's arc stays valid.
            document.adopt(arc);
            return arc;
        }
    }
    (void)geo_doc_add_unless_equal(arc, document);
    (void)geo_doc_recompute_step(document);
    return arc;
}

garc* geo_doc_draw_semicircle(const GeoPoint& a, const GeoPoint& b, const GeoNum& tolerance,
                              const GeoNum& half_pixel, GeometryDocument& document) {
    int created = 0;
    gobject* p1 = geo_doc_point_from_screen(created, true, document, a, tolerance, half_pixel);
    gobject* p2 = geo_doc_point_from_screen(created, true, document, b, tolerance, half_pixel);
    if (p1 == nullptr || p2 == nullptr) return nullptr;
    // The midpoint of the diameter, from the present positions of its ends: (0, 0) and (4, 2) add
    // up to (4, 2), and half of that is (2, 1).
    gobject* middle =
        geo_doc_new_point(geo_vec_scale(geo_vec_add(p1->point(), p2->point()), GEO_HALF), document);
    if (middle == nullptr) return nullptr;
    // Hidden and marked auxiliary before it is added. As it stays out of the figure list,
    // geo_doc_show_all, which walks that list, does not bring it into view.
    middle->flags2 &= static_cast<uint16_t>(~GEO_FLAG2_SHOWN);
    middle->style |= GEO_STYLE_AUXILIARY;
    document.add_object(middle);
    return geo_doc_add_arc(1, garc::SEMICIRCLE, p2, document, p1, middle);
}

gline* geo_doc_add_tangent_at_point(gobject* circle, gobject* point, GeometryDocument& document) {
    auto* on = new gincidence(point, circle);
    if (on != nullptr) {
        // The point may already be on the circle through an earlier incidence, so an equal
        // relation is looked for first and the spare one deleted.
        if (geo_doc_find_equal_relation(document, on) == nullptr) {
            document.add_object(on);
        } else {
            delete on;
        }
    }
    // The direction of the radius serves as the normal of the line. With the centre at (0, 0) and
    // the point at (3, 4) the difference (3, 4) is normalised to (0.6, 0.8), and the line through
    // the point runs at right angles to the radius.
    GeoPoint normal = geo_vec_sub(point->point(), geo_circle_centre(circle->circle()));
    geo_vec_normalize(normal);
    gline* line = geo_doc_new_line(document, geo_line_from_point_normal(point->point(), normal));
    if (line == nullptr) return nullptr;
    auto* kept = static_cast<gline*>(geo_doc_add_unless_equal(line, document));
    // Both relations name the kept line, not the one just made, since the add may have answered a
    // line that was already there.
    document.add_object(new gincidence(point, kept));
    document.add_object(new gtangency(kept, circle));
    (void)geo_doc_recompute_step(document);
    return kept;
}

gline* geo_doc_add_curve_tangent(GeometryDocument& document, gobject* curve, gobject* point) {
    // This record is only a starting value. The gcurve_tangent added below relates the line to the
    // curve and the point, so it has to be in the document before the recompute step runs.
    GeoLine record;
    geo_line_record_init(record);
    gline* line = geo_doc_new_line(document, record);
    if (line == nullptr) return nullptr;
    auto* kept = static_cast<gline*>(geo_doc_add_unless_equal(line, document));
    document.add_object(new gcurve_tangent(curve, point, kept));
    (void)geo_doc_recompute_step(document);
    return kept;
}

gline* geo_doc_tangent_to_curve(gobject* curve, const GeoPoint& position, const GeoNum& half_pixel,
                                GeometryDocument& document) {
    geo_doc_finish_edit(document);
    gobject* point = new_named_point(document, position, half_pixel);
    if (point == nullptr) return nullptr;
    // Bound with a gon_curve whatever the class of the curve, without the class test of
    // geo_doc_bind_point. The recompute at the end of the next call serves this relation too.
    document.add_object(new gon_curve(point, curve, GEO_ON_CURVE_NEAREST));
    return geo_doc_add_curve_tangent(document, curve, point);
}
