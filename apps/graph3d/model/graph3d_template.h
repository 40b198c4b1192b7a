// Template records of the 3D graph: the blank record, the copy between a record's value slots
// and an editor's field groups, and the template analysis that turns a record into the graph's
// expression text (three components in S and T joined by the separator) and the ranges over
// which S and T sweep. Lines and planes take their ranges from the box of the V-Window each
// time; spheres, cylinders, cones and surfaces of revolution sweep angles held in radians.
//
// All arithmetic is the calculator's decimal arithmetic on stored numbers (exact forms kept);
// tests against zero are exact. Results: 0 done; 2 the record's kind is not the builder's; 4 no
// buffer or no memory; 69 the parameters define no shape; any other value is the error code an
// arithmetic result carried. Text buffers hold at least G3D_TEXT_ROOM bytes, zero-filled.
// Calculator thread only (π follows the exact-results flag).
#pragma once

#include <cstdint>

#include "apps/graph3d/model/graph3d_view_state.h"
#include "storage/graph3d/graph3d_items.h"

constexpr uint32_t G3D_TEXT_ROOM = 1024;

// An editor's value cells in up to three groups of up to six value pairs.
struct Graph3dFieldGroups {
    CplxPair g[3][6];
};

// Blank record of the kind: format byte 2, everything else zero.
void graph3d_template_init(int kind, Graph3dTemplate& record);
// The slots of the record into the groups by the kind's table; -1 (groups untouched) when the
// record's kind is not kind or the kind has no editor (0, 12, 13). 0 otherwise.
int graph3d_template_to_fields(const Graph3dTemplate& record, Graph3dFieldGroups& groups, int kind);
// A blank record of the kind with the groups' values in its slots; -1 for kinds 0, 12, 13 and
// others past 11.
int graph3d_template_from_fields(const Graph3dFieldGroups& groups, int kind,
                                 Graph3dTemplate& record);

// Makes the graph of a template: the kind's builder on tmpl, text and a copy of VWIN2 (made
// with its defaults when missing); on 0 the whole record (with the ranges written) goes into
// the graph record's template and its type becomes 1. A null text answers 4; kind 0 and kinds
// past 11 answer 0 and change nothing. VWIN2 itself is never changed.
[[nodiscard]] int graph3d_template_apply(Graph3dTemplate& tmpl, uint8_t* text,
                                         Graph3dRecord& record);
// Prepares a template graph for drawing, tracing or solving: writes V-Window fields 10..13 of
// the working copy (and, for lines and planes, the record's ranges).
[[nodiscard]] int graph3d_template_draw_ranges(Graph3dVWindow& vwin, Graph3dTemplate& tmpl);

// Builders of the kinds 1..7 (text, record, V-Window: ranges into both) and 8..11 (record and
// text: ranges into the record only).
[[nodiscard]] int graph3d_line_symmetric_text(uint8_t* text, Graph3dTemplate& tmpl,
                                              Graph3dVWindow& vwin);
[[nodiscard]] int graph3d_line_two_points_text(uint8_t* text, Graph3dTemplate& tmpl,
                                               Graph3dVWindow& vwin);
[[nodiscard]] int graph3d_line_vector_text(uint8_t* text, Graph3dTemplate& tmpl,
                                           Graph3dVWindow& vwin);
[[nodiscard]] int graph3d_line_point_dir_text(uint8_t* text, Graph3dTemplate& tmpl,
                                              Graph3dVWindow& vwin);
[[nodiscard]] int graph3d_plane_equation_text(uint8_t* text, Graph3dTemplate& tmpl,
                                              Graph3dVWindow& vwin);
[[nodiscard]] int graph3d_plane_three_points_text(uint8_t* text, Graph3dTemplate& tmpl,
                                                  Graph3dVWindow& vwin);
[[nodiscard]] int graph3d_plane_vector_text(uint8_t* text, Graph3dTemplate& tmpl,
                                            Graph3dVWindow& vwin);
[[nodiscard]] int graph3d_sphere_expanded_text(Graph3dTemplate& tmpl, uint8_t* text);
[[nodiscard]] int graph3d_sphere_factored_text(Graph3dTemplate& tmpl, uint8_t* text);
[[nodiscard]] int graph3d_cylinder_text(Graph3dTemplate& tmpl, uint8_t* text);
[[nodiscard]] int graph3d_cone_text(Graph3dTemplate& tmpl, uint8_t* text);
// The two sphere builders with the plain trigonometric text (sin S cos T, sin S sin T), which
// trace evaluates directly.
[[nodiscard]] int graph3d_sphere_expanded_trace_text(Graph3dTemplate& tmpl, uint8_t* text);
[[nodiscard]] int graph3d_sphere_factored_trace_text(Graph3dTemplate& tmpl, uint8_t* text);
// Surfaces of revolution of the function text f (Y in X, the one-byte X as variable) about
// the X axis (kind 12) or the Y axis (13): the record is made blank of its kind with T -π..π and
// S over the V-Window's X range; text gets four parts, the last being f as entered. Nothing
// when f or text is null or f is empty.
void graph3d_rot_x_text(Graph3dTemplate& tmpl, uint8_t* text, const Graph3dVWindow& vwin,
                        const uint8_t* f);
void graph3d_rot_y_text(Graph3dTemplate& tmpl, uint8_t* text, const Graph3dVWindow& vwin,
                        const uint8_t* f);

// The range operations of the angle kinds (2 on a kind mismatch): fields 10..13 of vwin from
// the record's ranges in the current angle unit.
[[nodiscard]] int graph3d_sphere_ranges(Graph3dTemplate& tmpl, Graph3dVWindow& vwin);
[[nodiscard]] int graph3d_cylinder_ranges(Graph3dTemplate& tmpl, Graph3dVWindow& vwin);
[[nodiscard]] int graph3d_cone_ranges(Graph3dTemplate& tmpl, Graph3dVWindow& vwin);
[[nodiscard]] int graph3d_rot_x_ranges(Graph3dTemplate& tmpl, Graph3dVWindow& vwin);
[[nodiscard]] int graph3d_rot_y_ranges(Graph3dTemplate& tmpl, Graph3dVWindow& vwin);
// The interval step of the line builders: with t_b above t_a, upper := t_b when upper > t_b and
// lower := t_a when t_a > lower; otherwise the same with the two exchanged.
void graph3d_range_clip(const BcdNumber& t_a, const BcdNumber& t_b, BcdNumber& upper,
                        BcdNumber& lower);
