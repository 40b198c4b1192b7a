// Adding objects to a Geometry document: the one entry point (GeometryDocument::add_object,
// which the model reaches through geo_doc_add_object) marks the object as added for undo, keeps
// the congruence groups of segments numbered and, when the figure gets its first size
// constraint, scales the whole free figure so that the constraint holds at once; the creation
// operations that give a new object the document's style; the transforms with their definition
// relations; congruence marks.
//
// The operations that the model already offers on any GeometryModel (an equal relation found,
// adding unless equal, the image relations, the image of an object under a transform) are the
// model's (model/images.h) and are called from here as they are. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/geometry/document/geo_document.h"
#include "apps/geometry/model/images.h"

class gannotation;
class garc;
class gcircle;
class gexpression;
class gline;
class gmeasurement;
class gpoint;
class gpolygon;
class gsegment;
class gtransform;

// The document's style on a new object: label colour, line width, colour, fill colour and fill
// pattern, each masked to its field.
void geo_doc_apply_style(const GeometryDocument& document, gobject* object);

// Whether the object is a size constraint: a distance that is not near zero between objects
// that are no congruence marks, a vector difference, a circle with its radius given.
bool geo_is_size_constraint(const gobject* object);
// The size constraints and the fixed points of the object list; the last fixed point.
gobject* geo_doc_count_size_constraints(geo_doc_model& model, int32_t& size, int32_t& fixed);
// The first size constraint of a free figure (at most one fixed point) scales it by value /
// current about the origin or the fixed point, and the view is told; the count goes up always.
void geo_doc_apply_size_scale(GeometryDocument& document, const GeoNum& value,
                              const GeoNum& current);

// The congruence mark of two segments (either order), or null.
gobject* geo_doc_find_congruence(geo_doc_model& model, const gobject* a, const gobject* b);
// A mark on a shared end point (gcongruence3) or on two separate segments (gcongruence4),
// added.
gobject* geo_doc_add_congruence(gobject* a, gobject* b, GeometryDocument& document);
// Group numbers: 1, 2, 3 ... by mark in list order; then merged (both segments of a mark the
// smaller number) until nothing changes; then renumbered 1 .. k without gaps.
void geo_doc_number_congruence_groups(geo_doc_model& model);
void geo_doc_merge_congruence_groups(geo_doc_model& model);
void geo_doc_compact_congruence_groups(geo_doc_model& model);
int32_t geo_doc_max_congruence_group(geo_doc_model& model);
// After deletions: the three steps when a congruence mark carries the mark bit.
void geo_doc_update_congruence_groups(geo_doc_model& model);
// Every graph object forgets its plot (replotted at its next drawing).
void geo_doc_invalidate_graph_caches(geo_doc_model& model);

// Transforms with their definition relation (transform, defining object), both added.
gtransform* geo_doc_add_translation(GeometryDocument& document, gobject* vector);
gtransform* geo_doc_add_rotation(gobject* centre, const GeoNum& angle, GeometryDocument& document,
                                 int half_turn);
gtransform* geo_doc_add_dilation(gobject* centre, const GeoNum& factor, GeometryDocument& document);
gtransform* geo_doc_add_reflection(GeometryDocument& document, gobject* line);

// New objects with the document's style (not added).
gpoint* geo_doc_new_point(const GeoPoint& at, const GeometryDocument& document);
gsegment* geo_doc_new_segment(const GeometryDocument& document, gobject* p, gobject* q);
gsegment* gvector_new(const GeometryDocument& document, gobject* p, gobject* q);
gsegment* gsemi_infinite_line_new(const GeometryDocument& document, gobject* p, gobject* q);
garc* geo_doc_new_arc(const GeometryDocument& document, gobject* start, gobject* centre,
                      gobject* end, int32_t kind, int32_t flag);
gcircle* geo_doc_new_circle(const GeometryDocument& document, gobject* centre, gobject* point);
gline* geo_doc_new_line(const GeometryDocument& document, const GeoLine& line);
gpolygon* gpolygon_create_empty(const GeometryDocument& document);
// A new animation of the point on the curve (no style).
gobject* geo_doc_new_animation(gobject* point, gobject* curve);
// The bisector of the angle of two lines, its orientation factor times the sign (no style).
gobject* gangle_bisector_new(gobject* first_line, gobject* second_line, int32_t sign);

// New objects, added.
// A point at the position, named with the next point name when asked.
gpoint* geo_doc_add_point_at(GeometryDocument& document, const GeoPoint& at, bool named);
// Ends the edit first; the text's annotation at the position.
gannotation* geo_doc_new_annotation(GeometryDocument& document, const GeoPoint& at,
                                    const char* text);
// An expression "EXPR=" with the next measurement name; with finish the edit is ended first and
// the expression added, else it is only made.
gexpression* geo_doc_new_expression(int finish, GeometryDocument& document, const GeoPoint& at);
// A measurement label of the current selection (null without one); see the document's rules
// for a semicircle's area, the name and adding.
gmeasurement* geo_doc_new_measurement(int32_t attachment, const char* text,
                                      GeometryDocument& document, const GeoPoint& at, uint16_t type,
                                      int finish, int add);
// The auxiliary line of the record: the first one outside the figure list that has it exactly,
// else a new one added to the document only.
gline* geo_doc_line_for_record(GeometryDocument& document, const GeoLine& line);
