// Drawing figures from positions: a click on an existing point reuses it, a click on a line or
// curve makes a new point bound to it, a click on the crossing of two objects a point bound to
// both, and a click on empty space a free point, snapped to the grid when the grid is on. The
// figures drawn from such points (segments, rays, vectors, lines, circles, arcs, semicircles,
// tangents) are added to the document and the figure list (unless an equal relation exists) and
// the recompute step follows. Positions are world positions; the tolerance is the pick radius and
// the half pixel the precision of free points (both in world units, geo_app_state.h).
//
// The commands that call these (modes, messages, redraws, saves) come with the screens.
// Calculator thread only.
#pragma once

#include "apps/geometry/document/geo_document.h"
#include "apps/geometry/kernel/geo_records.h"

class garc;
class gline;

// The position snapped with the precision: to the grid when the document shows one and the
// precision is below the grid space, else to the simplest numbers within the precision (the
// model's geo_doc_snap_position).
GeoPoint geo_doc_snap(const GeoNum& precision, GeometryDocument& document,
                      const GeoPoint& position);
// The point at the position: the point under the pick box, else a new point (named when asked)
// bound to the one or two objects under it. created says whether it is new.
gobject* geo_doc_point_from_screen(int& created, bool named, GeometryDocument& document,
                                   const GeoPoint& position, const GeoNum& tolerance,
                                   const GeoNum& half_pixel);
// The relation that keeps a new point on the object: a point on a curve (ellipses and graph
// curves) or an incidence.
void geo_doc_bind_point(GeometryDocument& document, gobject* object, gobject* point);

// Two-point figures: when both positions give the same point, that point is answered and
// nothing is drawn.
gobject* geo_doc_draw_segment(const GeoPoint& a, const GeoPoint& b, const GeoNum& tolerance,
                              const GeoNum& half_pixel, GeometryDocument& document);
gobject* geo_doc_draw_ray(const GeoPoint& a, const GeoPoint& b, const GeoNum& tolerance,
                          const GeoNum& half_pixel, GeometryDocument& document);
// The end points are not named; the vector gets the next vector name.
gobject* geo_doc_draw_vector(const GeoPoint& a, const GeoPoint& b, const GeoNum& tolerance,
                             const GeoNum& half_pixel, GeometryDocument& document);
// The line through the two points, with an incidence of each.
gobject* geo_doc_draw_line(const GeoPoint& a, const GeoPoint& b, const GeoNum& tolerance,
                           const GeoNum& half_pixel, GeometryDocument& document);
gobject* geo_doc_draw_circle(const GeoPoint& centre, const GeoPoint& on, const GeoNum& tolerance,
                             const GeoNum& half_pixel, GeometryDocument& document);
// Centre, start, end (counter-clockwise). Null when an equal arc exists; when the arc cannot be
// computed it is withdrawn (with a new end point) and made once more on a fresh end point.
garc* geo_doc_draw_arc(const GeoPoint& centre, const GeoPoint& start, const GeoPoint& end,
                       const GeoNum& tolerance, const GeoNum& half_pixel,
                       GeometryDocument& document);
// The semicircle over the diameter from the first to the second position, with a hidden centre
// point outside the figure list.
garc* geo_doc_draw_semicircle(const GeoPoint& a, const GeoPoint& b, const GeoNum& tolerance,
                              const GeoNum& half_pixel, GeometryDocument& document);
// A new arc; an equal object of the document is answered instead of adding it again.
garc* geo_doc_add_arc(int32_t semicircle, int32_t kind, gobject* end, GeometryDocument& document,
                      gobject* start, gobject* centre);
// The tangent of the circle at its point, with the incidences and the tangency.
gline* geo_doc_add_tangent_at_point(gobject* circle, gobject* point, GeometryDocument& document);
// Ends the edit; a new named point on the curve at the position, its tangent line.
gline* geo_doc_tangent_to_curve(gobject* curve, const GeoPoint& position, const GeoNum& half_pixel,
                                GeometryDocument& document);
// The curve's tangent at the point: an auxiliary line kept by a curve-tangent object.
gline* geo_doc_add_curve_tangent(GeometryDocument& document, gobject* curve, gobject* point);
