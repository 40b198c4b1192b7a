// First forms of the commands of geo_commands.h, until their own modules replace this file: the
// draw actions draw through the document, every other command does nothing and answers that
// nothing was done, and the documents get no selection kinds.
#include <cstring>

#include "apps/geometry/document/geo_doc_draw.h"
#include "apps/geometry/draw/geo_plane.h"
#include "apps/geometry/model/arcs.h"
#include "apps/geometry/screens/geo_app.h"
#include "apps/geometry/screens/geo_commands.h"
#include "base/key_codes.h"

namespace {

GeoPoint world_of(GeoScreenPoint at) {
    return GeoGraph::screen_to_world(*geo_app_state->holder->plane, at.x, at.y);
}

bool ready() {
    return geo_app_state != nullptr && geo_document != nullptr &&
           geo_app_state->holder != nullptr && geo_app_state->holder->plane != nullptr;
}

gobject* drawn(gobject* object) {
    if (object != nullptr) geo_app_redraw(0);
    return object;
}

}  // namespace

GeoSelectionServices geo_selection_kinds() {
    return GeoSelectionServices{};
}

int geo_cmd_perp_bisector() {
    return 0;
}
int geo_cmd_line_at_angle(const GeoNum&) {
    return 0;
}
int geo_cmd_midpoint() {
    return 0;
}
int geo_cmd_intersection() {
    return 0;
}
int geo_cmd_angle_bisector() {
    return 0;
}
int geo_cmd_translate(gobject*) {
    return 0;
}
int geo_cmd_reflect(gobject*) {
    return 0;
}
int geo_cmd_reflect_in_axis(GeoScreenPoint) {
    return 0;
}
int geo_cmd_rotate(const GeoNum&, gobject*, int) {
    return 0;
}
int geo_cmd_dilate(const GeoNum&, gobject*) {
    return 0;
}
int geo_cmd_tangent(gobject*, GeoScreenPoint) {
    return 0;
}
int geo_cmd_function() {
    return 0;
}

gobject* geo_draw_point(GeoScreenPoint at, int redraw) {
    if (!ready()) return nullptr;
    geo_doc_finish_edit(*geo_document);
    int created = 0;
    gobject* point = geo_doc_point_from_screen(created, true, *geo_document, world_of(at),
                                               geo_pick_tolerance(*geo_app_state),
                                               geo_half_pixel(*geo_app_state));
    if (redraw != 0) return drawn(point);
    return point;
}

gobject* geo_draw_linear(GeoScreenPoint first, GeoScreenPoint second, int32_t class_id) {
    if (!ready()) return nullptr;
    const GeoNum tolerance = geo_pick_tolerance(*geo_app_state);
    const GeoNum half = geo_half_pixel(*geo_app_state);
    GeometryDocument& d = *geo_document;
    geo_doc_finish_edit(d);
    switch (class_id) {
        case 6:
            return drawn(geo_doc_draw_line(world_of(first), world_of(second), tolerance, half, d));
        case 11:
            return drawn(geo_doc_draw_ray(world_of(first), world_of(second), tolerance, half, d));
        case 13:
            return drawn(
                geo_doc_draw_vector(world_of(first), world_of(second), tolerance, half, d));
        default:
            return drawn(
                geo_doc_draw_segment(world_of(first), world_of(second), tolerance, half, d));
    }
}

gobject* geo_draw_circle(GeoScreenPoint centre, GeoScreenPoint on) {
    if (!ready()) return nullptr;
    geo_doc_finish_edit(*geo_document);
    return drawn(geo_doc_draw_circle(world_of(centre), world_of(on),
                                     geo_pick_tolerance(*geo_app_state),
                                     geo_half_pixel(*geo_app_state), *geo_document));
}

gobject* geo_draw_arc(GeoScreenPoint centre, GeoScreenPoint start, GeoScreenPoint end) {
    if (!ready()) return nullptr;
    geo_doc_finish_edit(*geo_document);
    return drawn(geo_doc_draw_arc(world_of(centre), world_of(start), world_of(end),
                                  geo_pick_tolerance(*geo_app_state),
                                  geo_half_pixel(*geo_app_state), *geo_document));
}

gobject* geo_draw_semicircle(GeoScreenPoint first, GeoScreenPoint second) {
    if (!ready()) return nullptr;
    geo_doc_finish_edit(*geo_document);
    return drawn(geo_doc_draw_semicircle(world_of(first), world_of(second),
                                         geo_pick_tolerance(*geo_app_state),
                                         geo_half_pixel(*geo_app_state), *geo_document));
}

void geo_cmd_delete() {}
void geo_cmd_clear_all() {}
void geo_cmd_clear_constraints() {}
void geo_cmd_layer(int) {}
void geo_cmd_all_text() {}
int geo_cmd_select_figure(GeoScreenPoint) {
    return 0;
}
void geo_drag_selection(GeoScreenPoint, GeoScreenPoint) {}
int geo_cmd_place_measurement(GeoScreenPoint, uint16_t) {
    return 0;
}
int geo_cmd_place_expression(GeoScreenPoint) {
    return 0;
}
int geo_cmd_area_calc_pick(char* label) {
    if (label != nullptr) label[0] = 0;
    return 0;
}
void geo_draw_reference_labels(int) {}
void geo_expr_text(uint8_t* out) {
    if (out != nullptr) out[0] = 0;
}
int32_t geo_expr_apply() {
    return 0;
}
void geo_expr_commit(int) {}
void geo_finish_edit_keep_current() {}

int geo_cmd_attached_angle() {
    return 0;
}
int geo_attached_angle_side(KeyCode) {
    return 0;
}
void geo_attached_angle_finish(int) {}
void geo_attached_angle_draw() {}

void geo_cmd_add_animation(int) {}
void geo_cmd_trace() {}
void geo_cmd_go(int) {}
void geo_anim_step(GeometryAppState&) {}
void geo_anim_stop(GeometryAppState&) {}
int geo_anim_table_add() {
    return -4;
}
void geo_anim_editor() {}
void geo_anim_table_screen(int) {}

void geo_measure_box(KeyCode* key, int* is_character) {
    if (key != nullptr) *key = KEY_CTRL_EXIT;
    if (is_character != nullptr) *is_character = 0;
}
void geo_measure_box_draw(int) {}

int geo_place_shape(GeoModeState&, int32_t, int32_t) {
    return 0;
}
