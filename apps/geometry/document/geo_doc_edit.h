// Deleting, dragging and the operations on the whole selection of a Geometry document. Deletion
// never destroys an object at once: it gets undo state 1 (invisible to the lists' iteration)
// until the next commit purges it or an undo brings it back; what is tied to a deleted object
// goes with it. A drag that the figure cannot follow (planning fails) is taken back at once.
//
// The operations without a document argument work on the application's document
// (geo_document). Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/geometry/document/geo_document.h"
#include "apps/geometry/model/measurement.h"

// --- Deleting ------------------------------------------------------------------------------------

// The marked objects with everything tied to them, in either direction.
void geo_doc_delete_marked(GeometryDocument& document);
// The marked objects with what depends on them (downwards only).
void geo_doc_delete_marked_dependants(GeometryDocument& document);
// flags bits 10 and 11 cleared on every object.
void geo_doc_clear_marks(geo_doc_model& model);
void geo_doc_delete_object(gobject* object, GeometryDocument& document);
// As geo_doc_delete_object, then purged at once (the names are not given back).
void geo_doc_delete_object_now(gobject* object, GeometryDocument& document);
void geo_doc_delete_dependants(gobject* object, GeometryDocument& document);
// The object and what depends on it leave the document at once (no undo).
void geo_delete_with_dependants(gobject* object, GeometryDocument& document);
void geo_doc_delete_selected(GeometryDocument& document);
// Ends the edit; the selected objects (an attached angle's two measurements together) deleted.
void geo_doc_delete_selection(GeometryDocument& document);
// Every constraint relation and what depends on it removed; nothing fixed, no radius given, no
// congruence groups.
void geo_doc_release_constraints(GeometryDocument& document);

// --- Dragging and transforming -------------------------------------------------------------------

// The point moved by the displacement (snapped with the half pixel) unless it is fixed; an
// animated point sets the animations' parameters instead; undone when the figure cannot follow.
void geo_doc_drag_point(const GeoNum& half_pixel, gobject* point, GeometryDocument& document,
                        const GeoPoint& displacement);
// Ends the edit, then moves the selection (and what it depends on) by the drag; undone when the
// figure cannot follow.
void geo_doc_drag_selection(GeometryDocument& document, const GeoDragRecord& drag);
// The images of the selected objects under the transform whose defining object is given (the
// transform and its definition already added).
void geo_cmd_transform_selection(GeometryDocument& document, gobject* transform, gobject* defining);
// The colour of an image for the source's colour (0..7).
int geo_image_colour(int colour);

// --- The whole selection
// --------------------------------------------------------------------------

void geo_doc_collect_selected(GeometryDocument& document, gob_list& out);
// Ends the edit; every selected object's fill toggled; their number.
int32_t geo_doc_toggle_fill_selected(GeometryDocument& document);
void geo_doc_hide_selected();
void geo_doc_show_all();
void geo_doc_select_all(bool on);
// Shown objects other than expressions, measurements and annotations.
int32_t geo_doc_count_shown();
// Objects other than points that are not defined.
int32_t geo_doc_count_undefined(GeometryDocument& document);
void geo_doc_collect_shown_of_class(GeometryDocument& document, gob_list& out, int32_t class_id);
// Shown filled objects: polygons drawable with all their vertices, others with the fill bit.
void geo_doc_collect_filled(GeometryDocument& document, gob_list& out);
gobject* geo_doc_find_measurement_of(const gobject* object, GeometryDocument& document);
// The number format of the selected numeric objects: the first one's, same = 1 unless a later
// one differs; their number.
int32_t geo_doc_common_attachment(int32_t& column, int32_t& row, int32_t& same);
bool geo_doc_set_attachment_selected(int32_t column, int32_t row);
