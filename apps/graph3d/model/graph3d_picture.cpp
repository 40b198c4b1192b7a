// Projection, polygon list and composition of the 3D graph picture.
#include "apps/graph3d/model/graph3d_picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "apps/graph3d/model/graph3d_numbers.h"
#include "apps/graph3d/model/graph3d_render.h"
#include "apps/graph3d/model/graph3d_template_kinds.h"
#include "apps/graph3d/model/graph3d_vwin.h"
#include "base/display.h"
#include "base/heap.h"
#include "base/system_state.h"
#include "eval/format_cells.h"
#include "storage/graph/graph_numbers.h"
#include "sysui/glyphs.h"

namespace {

// The single-precision π of the view angles.
constexpr float kPiSingle = 3.1415927410125732f;
constexpr double kPi = static_cast<double>(kPiSingle);
constexpr double kQ15 = 32768.0;
constexpr int32_t kCentreX = 192;
constexpr int32_t kCentreY = 96;
constexpr int32_t kMarkerX = 339;
constexpr int32_t kMarkerY = 35;
constexpr int32_t kMarkerLength = 750;
constexpr int32_t kMarkerDivisor = 16;
constexpr uint16_t kBlack = 0x0000;
constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kGrey = 0x8410;
constexpr int32_t kShadePercent = 75;
constexpr int kExtraGrid = 25;
// Real depths are squared distances and so never negative; this value therefore cannot be mistaken
// for the depth of a record that has corners.
constexpr double kEmptiedDepth = -32768.0;

const uint8_t* background = nullptr;
// The heap generation the background was set in: each application start empties the
// calculator heap, and with it a background that MENU left set.
uint32_t background_generation = 0;

// The view's sines and cosines in Q15. The angle and its sine are single-precision values, so
// that a right angle gives exactly 1 (sin -90° = -32768) and cos 90° truncates to 0.
float radians_of(double degrees) {
    return static_cast<float>(degrees) * kPiSingle / 180.0f;
}
int32_t q15_sin(double degrees) {
    // The cast truncates towards zero: a sine of exactly 0.5 becomes 16384, and a tiny rounding
    // remainder near zero becomes 0.
    return static_cast<int32_t>(static_cast<double>(std::sin(radians_of(degrees))) * kQ15);
}
int32_t q15_cos(double degrees) {
    return static_cast<int32_t>(static_cast<double>(std::cos(radians_of(degrees))) * kQ15);
}

// 32-bit arithmetic that wraps: products and sums done on unsigned words.
int32_t wrap_mul(int32_t a, int32_t b) {
    // Signed overflow is undefined in C++, whereas unsigned words wrap by definition.
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
int32_t wrap_add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t wrap_sub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// (v / k) >> 16 with the division truncating and the shift arithmetic. INT32_MIN / -1 cannot
// happen: k is 1..31.
int32_t scaled(int32_t v, int32_t k) {
    // A coordinate of 2048 times a Q15 factor of 32768 is 67108864; with k = 16 that gives 4194304
    // >> 16 = 64 pixels. The shift rounds negative values downwards, so the two signs can differ
    // by one pixel.
    return (v / k) >> 16;
}

Graph3dCorner corner_of(const Graph3dVertex& v) {
    return Graph3dCorner{v.sx, v.sy};
}

constexpr Graph3dCorner kAbsent = {G3D_CORNER_ABSENT, G3D_CORNER_ABSENT};

bool absent(const Graph3dCorner& c) {
    // Both coordinates must hold the marker, so a real corner that shares only one of them still
    // counts as present.
    return c.x == G3D_CORNER_ABSENT && c.y == G3D_CORNER_ABSENT;
}

// The point and its result pass through r, overwriting its coordinates but not its sines and
// cosines. One rotation can therefore serve a whole picture after a single graph3d_rotation_setup.
Graph3dCorner project(Graph3dRotation& r, int32_t x, int32_t y, int32_t z) {
    r.x = x;
    r.y = y;
    r.z = z;
    graph3d_project_point(r);
    return Graph3dCorner{static_cast<int16_t>(r.sx), static_cast<int16_t>(r.sy)};
}

// The depth is the squared distance from the view point to the mean of the n corners. The square
// root is not needed, as squares keep the same order.
double depth_of(const Graph3dViewPoint& p, const double* xs, const double* ys, const double* zs,
                int n) {
    if (n == 0) return 0.0;
    double x = 0, y = 0, z = 0;
    for (int i = 0; i < n; ++i) {
        x += xs[i];
        y += ys[i];
        z += zs[i];
    }
    x /= n;
    y /= n;
    z /= n;
    return (p.px - x) * (p.px - x) + (p.py - y) * (p.py - y) + (p.pz - z) * (p.pz - z);
}

uint16_t row_shade(uint16_t area, int32_t row, int32_t rows) {
    // The clear colour is a marker and not a shade, so it must pass through unblended or the later
    // tests for it would fail.
    if (area == G3D_COLOUR_CLEAR) return area;
    // The percentage grows with the row: of 25 rows, row 0 gets 0 and row 24 gets 75 * 24 / 25 =
    // 72.
    return disp_blend_rgb565(kWhite, area, kShadePercent * row / rows);
}

// One cap: a fan of triangles from the centre to the grid's row, appended to list.
void graph3d_cap_fan(const Graph3dVertex* grid, int row, int columns, const BcdNumber& cx,
                     const BcdNumber& cy, const BcdNumber& cz, const Graph3dScales& scales,
                     Graph3dRotation& rotation, const Graph3dRecord& graph, int rows,
                     Graph3dPolygon* list, int32_t* count) {
    const Graph3dViewState& v = graph3d_view;
    const int32_t z = graph3d_model_coord32(cz, scales, 2);
    // A cap whose height lies outside the box adds no records at all, so the count may grow by
    // less than the room reserved for it.
    if (z < v.z0 || z > v.z1) return;
    int32_t x = graph3d_model_coord32(cx, scales, 0);
    int32_t y = graph3d_model_coord32(cy, scales, 1);
    // A centre outside the box in X or Y is moved to its border. That it moved is remembered,
    // because it decides below whether a triangle with a cut rim is kept.
    const int32_t clamped_x = std::clamp<int32_t>(x, v.x0, v.x1);
    const int32_t clamped_y = std::clamp<int32_t>(y, v.y0, v.y1);
    const bool clamped = clamped_x != x || clamped_y != y;
    x = clamped_x;
    y = clamped_y;
    const Graph3dCorner centre = project(rotation, x, y, z);
    // The cap takes the shade of the grid row it closes, so it matches the edge of the surface
    // there.
    const uint16_t area = row_shade(graph.area_colour, row, rows);
    const Graph3dViewPoint p = graph3d_view_point();
    // A row of columns points gives columns - 1 triangles. The list is not checked for space here;
    // the caller must have reserved it.
    for (int j = 0; j + 1 < columns; ++j) {
        Graph3dPolygon& rec = list[(*count)++];
        rec = Graph3dPolygon{};
        rec.kind = G3D_POLY_SURFACE;
        rec.line_colour = graph.line_colour;
        rec.area_colour = area;
        rec.c[0] = centre;
        // The absent fourth corner makes draw_record treat the record as a triangle.
        rec.c[3] = kAbsent;
        double xs[3] = {static_cast<double>(x)}, ys[3] = {static_cast<double>(y)},
               zs[3] = {static_cast<double>(z)};
        int n = 1;
        bool flagged = false;
        for (int k = 0; k < 2; ++k) {
            const Graph3dVertex& rim = grid[row * columns + j + k];
            // An unflagged rim point reuses the screen position stored in its vertex, so
            // graph3d_mesh_polygons must have run over this grid first.
            Graph3dCorner c = corner_of(rim);
            int32_t rx = rim.x, ry = rim.y;
            if (rim.flags != 0) {
                flagged = true;
                // A flagged point at a height inside the box is pulled to the border in X and Y
                // and projected afresh; one above or below the box becomes absent. The vertex
                // itself stays unchanged.
                if (rim.z >= v.z0 && rim.z <= v.z1) {
                    rx = std::clamp<int32_t>(rim.x, v.x0, v.x1);
                    ry = std::clamp<int32_t>(rim.y, v.y0, v.y1);
                    c = project(rotation, rx, ry, rim.z);
                } else {
                    c = kAbsent;
                }
            }
            rec.c[1 + k] = c;
            if (!absent(c)) {
                xs[n] = rx;
                ys[n] = ry;
                zs[n] = rim.z;
                ++n;
            }
        }
        rec.depth = depth_of(p, xs, ys, zs, n);
        // When the centre was moved and a rim point is flagged, the triangle is emptied. Its
        // record has already been counted, so it stays in the list but has no corners and draws
        // nothing.
        if (clamped && flagged) {
            rec.c[0] = rec.c[1] = rec.c[2] = rec.c[3] = kAbsent;
            rec.depth = kEmptiedDepth;
        }
    }
}

// The axis point and the two heights of a cylinder or cone.
struct Upright {
    BcdNumber x, y, z1, z2;
};
// Slots 4 and 5 give the axis point in X and Y, slots 1 and 2 the two heights; only their real
// parts are read.
Upright upright_of(const Graph3dTemplate& t) {
    return Upright{t.slots[4].re, t.slots[5].re, t.slots[1].re, t.slots[2].re};
}

void graph3d_cap_polygons_two(const Graph3dVertex* grid, int rows, int columns,
                              const Graph3dScales& scales, Graph3dRotation& rotation,
                              const Graph3dRecord& graph, Graph3dPolygon* list, int32_t* count) {
    const Upright u = upright_of(graph.tmpl);
    // The heights may be entered in either order. The lower one is paired with row 0 and the
    // higher one with the last row, so each centre lies in the plane of its rim.
    const bool ascending = gnum_gt(u.z2, u.z1);
    const BcdNumber& low = ascending ? u.z1 : u.z2;
    const BcdNumber& high = ascending ? u.z2 : u.z1;
    graph3d_cap_fan(grid, 0, columns, u.x, u.y, low, scales, rotation, graph, rows, list, count);
    graph3d_cap_fan(grid, rows - 1, columns, u.x, u.y, high, scales, rotation, graph, rows, list,
                    count);
}

void graph3d_cap_polygon_one(const Graph3dVertex* grid, int rows, int columns,
                             const Graph3dScales& scales, Graph3dRotation& rotation,
                             const Graph3dRecord& graph, Graph3dPolygon* list, int32_t* count) {
    const Upright u = upright_of(graph.tmpl);
    // Only the end at z1 is closed. With z1 = 5 and z2 = 0 it is the upper end and uses the last
    // row; with z1 = 0 and z2 = 5 it uses row 0.
    const int row = gnum_gt(u.z1, u.z2) ? rows - 1 : 0;
    graph3d_cap_fan(grid, row, columns, u.x, u.y, u.z1, scales, rotation, graph, rows, list, count);
}

// The triangle of the three present corners of a record with one absent.
int triangle_of(const Graph3dPolygon& r, Graph3dCorner* out) {
    int n = 0;
    for (const Graph3dCorner& c : r.c) {
        if (!absent(c)) out[n++] = c;
    }
    return n;
}

// The area is filled before the edges so that the outline stays visible on top. Records with fewer
// than three corners draw nothing, which covers the first row and column of a mesh as well as
// emptied caps.
void draw_record(const Graph3dPolygon& r, uint8_t* frame, bool thick) {
    auto edge = [&](const Graph3dCorner& p, const Graph3dCorner& q) {
        if (r.line_colour == G3D_COLOUR_CLEAR) return;
        if (thick) {
            // The thick line takes both Y values before both X values, unlike the thin one below.
            graph3d_line_blend_thick(p.y, q.y, p.x, q.x, frame, r.line_colour);
        } else {
            graph3d_line_blend(p.x, p.y, q.x, q.y, frame, r.line_colour);
        }
    };
    Graph3dCorner t[4];
    const int present = triangle_of(r, t);
    if (present == 4) {
        if (r.area_colour != G3D_COLOUR_CLEAR) {
            // Corners 2 and 3 change places here: a mesh record holds point, left, above and
            // above-left, so walking round the outline means 0, 1, 3, 2. The stored order would
            // cross itself.
            const int32_t quad[8] = {r.c[0].x, r.c[0].y, r.c[1].x, r.c[1].y,
                                     r.c[3].x, r.c[3].y, r.c[2].x, r.c[2].y};
            (void)graph3d_fill_quad(quad, r.area_colour, frame);
        }
        edge(r.c[1], r.c[0]);
        edge(r.c[2], r.c[0]);
        edge(r.c[3], r.c[1]);
        edge(r.c[3], r.c[2]);
    } else if (present == 3) {
        if (r.area_colour != G3D_COLOUR_CLEAR) {
            const int32_t tri[6] = {t[0].x, t[0].y, t[1].x, t[1].y, t[2].x, t[2].y};
            (void)graph3d_fill_triangle(tri, r.area_colour, frame);
        }
        edge(t[1], t[0]);
        edge(t[2], t[0]);
        edge(t[2], t[1]);
    }
}

void box_line(uint8_t* frame, Graph3dRotation& r, const int32_t* a, const int32_t* b) {
    const Graph3dCorner p = project(r, a[0], a[1], a[2]);
    const Graph3dCorner q = project(r, b[0], b[1], b[2]);
    const int32_t start[2] = {p.x, p.y};
    const int32_t end[2] = {q.x, q.y};
    // This line routine takes the end point before the start point.
    graph3d_line_styled(kBlack, frame, end, start, G3D_PEN_POINT);
}

void draw_box(uint8_t* frame, Graph3dRotation& r) {
    const Graph3dViewState& v = graph3d_view;
    const int32_t c[8][3] = {
        {v.x0, v.y0, v.z0}, {v.x1, v.y0, v.z0}, {v.x0, v.y1, v.z0}, {v.x0, v.y0, v.z1},
        {v.x1, v.y1, v.z1}, {v.x0, v.y1, v.z1}, {v.x1, v.y0, v.z1}, {v.x1, v.y1, v.z0},
    };
    // Corners: 0 (x0,y0,z0), 1 (x1,y0,z0), 2 (x0,y1,z0), 3 (x0,y0,z1), 4 (x1,y1,z1),
    // 5 (x0,y1,z1), 6 (x1,y0,z1), 7 (x1,y1,z0).
    static constexpr int kEdges[12][2] = {{0, 1}, {0, 2}, {0, 3}, {4, 5}, {4, 6}, {4, 7},
                                          {1, 7}, {1, 6}, {2, 7}, {2, 5}, {3, 6}, {3, 5}};
    // Each pair differs in exactly one coordinate, and the twelve pairs cover every edge of the
    // box once.
    for (const auto& e : kEdges) box_line(frame, r, c[e[0]], c[e[1]]);
}

void draw_text_label(uint8_t* frame, const uint8_t* text, int32_t x, int32_t y) {
    (void)graph3d_text_minimini(text, x, y, G3D_TRANSPARENT, frame);
}

void value_text(const BcdNumber& v, char* out) {
    // The stored number fills the front of a zeroed value, as the formatter takes the larger type.
    CalcValue value{};
    std::memcpy(value.bytes, v.bytes, sizeof v.bytes);
    char cell[16] = {};
    fmt_value_cell6(value, std::span<char>(cell, sizeof cell));
    const char* p = cell;
    while (*p == ' ') ++p;
    // Leading blanks have been skipped, so the width measured for right alignment is that of the
    // visible text.
    const size_t length = strnlen(p, 15);  // out holds 16 bytes
    std::memcpy(out, p, length);
    out[length] = 0;
}

void draw_labels(uint8_t* frame, Graph3dRotation& r) {
    Graph3dVWindow w{};
    if (graph3d_vwin_load(w) == 0) return;
    const Graph3dViewState& v = graph3d_view;
    const Graph3dCorner b = project(r, v.x1, v.y0, v.z0);
    const Graph3dCorner c = project(r, v.x0, v.y1, v.z0);
    const Graph3dCorner h = project(r, v.x1, v.y0, v.z1);
    const Graph3dCorner i = project(r, v.x1, v.y1, v.z0);
    struct Placed {
        int field;
        const Graph3dCorner* at;
        bool left;  // right-aligned to the left of the corner
        int32_t dy;
    };
    // Each pair of limits sits at the two ends of one box edge: X along (y1, z0), Y along (x1, z0)
    // and Z along (x1, y0). Corner b carries both Ymin and Zmin, which the offsets 2 and -12 keep
    // apart.
    const Placed placed[6] = {{G3D_XMIN, &c, false, 2},  {G3D_XMAX, &i, false, 2},
                              {G3D_YMIN, &b, true, 2},   {G3D_YMAX, &i, true, 2},
                              {G3D_ZMIN, &b, true, -12}, {G3D_ZMAX, &h, true, -12}};
    for (const Placed& p : placed) {
        char text[16] = {};
        value_text(w.v[p.field], text);
        const auto* t = reinterpret_cast<const uint8_t*>(text);
        const int32_t width = graph3d_text_width(t, FONT_MINIMINI);
        const int32_t x = p.left ? p.at->x - width - 2 : p.at->x + 2;
        draw_text_label(frame, t, x, p.at->y + p.dy);
    }
    auto name = [&](const char* letter, int32_t x, int32_t y) {
        (void)graph3d_text_mini(reinterpret_cast<const uint8_t*>(letter), x, y, kGrey,
                                G3D_TRANSPARENT, frame);
    };
    auto width_of = [](const char* letter) {
        return graph3d_text_width(reinterpret_cast<const uint8_t*>(letter), FONT_MINI);
    };
    // Each letter goes to the middle of the edge that carries its limits. X and Y are centred
    // below it, while Z is set wholly to its left.
    name("X", (c.x + i.x) / 2 - width_of("X") / 2, (c.y + i.y) / 2 + 2);
    name("Y", (b.x + i.x) / 2 - width_of("Y") / 2, (b.y + i.y) / 2 + 2);
    name("Z", (b.x + h.x) / 2 - width_of("Z") - 2, (b.y + h.y) / 2 - 9);
}

// Both passes of graph3d_draw_all use this test, so the records counted for the allocation and
// those written belong to the same graphs.
bool drawn(const Graph3dRecord& g, int n) {
    return g.number != 0 && g.selected != 0 && g.expression != nullptr &&
           graph3d_view.buffers[n] != nullptr;
}

}  // namespace

// Must run again after theta or phi changes and before any projection. With theta 0 and phi 90, a
// is 90 and b is -90, giving sin_a = 32768, cos_a = 0, sin_b = -32768 and cos_b = 0.
void graph3d_rotation_setup(Graph3dRotation& r) {
    const double a = 180.0 - graph3d_view.phi;
    const double b = -90.0 - graph3d_view.theta;
    r.sin_a = q15_sin(a);
    r.cos_a = q15_cos(a);
    r.sin_b = q15_sin(b);
    r.cos_b = q15_cos(b);
    // Two Q15 factors multiply to Q30, at most 2^30, which fits 32 bits; the shift brings the
    // product back to Q15.
    r.cos_a_cos_b = (r.cos_a * r.cos_b) >> 15;
    r.cos_a_sin_b = (r.cos_a * r.sin_b) >> 15;
}

void graph3d_project_point(Graph3dRotation& r) {
    // The zoom is a divisor, so a larger value makes the picture smaller. The clamp also keeps it
    // from being zero.
    const int32_t k = std::clamp(graph3d_view.zoom, G3D_ZOOM_MIN, G3D_ZOOM_MAX);
    const int32_t across = wrap_sub(wrap_mul(r.x, r.cos_b), wrap_mul(r.y, r.sin_b));
    const int32_t up = wrap_sub(wrap_sub(wrap_mul(r.z, r.sin_a), wrap_mul(r.x, r.cos_a_sin_b)),
                                wrap_mul(r.y, r.cos_a_cos_b));
    // With theta 0, phi 90 and zoom 16, the point (0, 2048, 2048) gives across and up of 64 pixels
    // each, so it lands at 192 + 64 = 256 and 96 - 64 = 32. Y is subtracted because screen rows
    // grow downwards.
    r.sx = static_cast<int16_t>(wrap_add(kCentreX, scaled(across, k)));
    r.sy = static_cast<int16_t>(wrap_sub(kCentreY, scaled(up, k)));
}

Graph3dViewPoint graph3d_view_point() {
    const Graph3dViewState& v = graph3d_view;
    Graph3dViewPoint p{};
    // With box corners at -2048 and 2048 this is -6144 - 6144 = -12288. The negative radius puts
    // the view point on the side opposite to the direction of theta and phi.
    p.r = static_cast<double>((v.x0 + v.y0 + v.z0) - (v.x1 + v.y1 + v.z1));
    const double phi = v.phi * kPi / 180.0;
    const double theta = v.theta * kPi / 180.0;
    p.px = p.r * std::sin(phi) * std::cos(theta);
    p.py = p.r * std::sin(phi) * std::sin(theta);
    p.pz = p.r * std::cos(phi);
    return p;
}

// Adds exactly one record per vertex, rows * columns in all, and stores each projected position in
// the vertex for later records and for the caps.
void graph3d_mesh_polygons(Graph3dVertex* vertices, Graph3dPolygon* list, Graph3dRotation& rotation,
                           uint16_t line_colour, uint16_t area_colour, uint8_t kind, int32_t* count,
                           int rows, int columns) {
    const Graph3dViewPoint p = graph3d_view_point();
    for (int i = 0; i < rows; ++i) {
        const uint16_t area = row_shade(area_colour, i, rows);
        for (int j = 0; j < columns; ++j) {
            Graph3dVertex& v = vertices[i * columns + j];
            // The neighbours used below have smaller row or column numbers, so their screen
            // positions are already set by the time this vertex needs them.
            const Graph3dCorner here = project(rotation, v.x, v.y, v.z);
            v.sx = here.x;
            v.sy = here.y;
            Graph3dPolygon& rec = list[(*count)++];
            rec = Graph3dPolygon{};
            rec.kind = kind;
            rec.line_colour = line_colour;
            rec.area_colour = area;
            const Graph3dVertex* corners[4] = {
                &v, j > 0 ? &vertices[i * columns + j - 1] : nullptr,
                i > 0 ? &vertices[(i - 1) * columns + j] : nullptr,
                i > 0 && j > 0 ? &vertices[(i - 1) * columns + j - 1] : nullptr};
            double xs[4], ys[4], zs[4];
            int n = 0;
            for (int k = 0; k < 4; ++k) {
                const Graph3dVertex* c = corners[k];
                // One flagged corner turns the quadrilateral into a triangle, two or more leave
                // nothing to draw. Absent corners are also kept out of the mean that gives the
                // depth.
                if (c == nullptr || c->flags != 0) {
                    rec.c[k] = kAbsent;
                    continue;
                }
                rec.c[k] = corner_of(*c);
                xs[n] = c->x;
                ys[n] = c->y;
                zs[n] = c->z;
                ++n;
            }
            rec.depth = depth_of(p, xs, ys, zs, n);
        }
    }
}

void graph3d_draw_quad(const Graph3dPolygon& record, uint8_t* frame) {
    draw_record(record, frame, false);
}

void graph3d_draw_quad_thick(const Graph3dPolygon& record, uint8_t* frame) {
    draw_record(record, frame, true);
}

// Later records paint over earlier ones, so the order of the list decides what hides what. Records
// of a kind other than surface or line are passed over.
void graph3d_draw_polygons(int32_t count, const Graph3dPolygon* list, uint8_t* frame) {
    for (int32_t i = 0; i < count; ++i) {
        if (list[i].kind == G3D_POLY_SURFACE) {
            graph3d_draw_quad(list[i], frame);
        } else if (list[i].kind == G3D_POLY_LINE) {
            graph3d_draw_quad_thick(list[i], frame);
        }
    }
}

void graph3d_draw_axes_marker(uint8_t* frame, const Graph3dRotation& r) {
    // A full factor of 32768 gives 32768 * 750 / 16 = 1536000, and shifted by 16 an arm of 23
    // pixels.
    auto f = [](int32_t v) { return (v * kMarkerLength / kMarkerDivisor) >> 16; };
    // These are the projections of the three unit axes, with the same signs as in
    // graph3d_project_point, so the marker turns together with the graph.
    const int32_t ends[3][2] = {
        {kMarkerX + f(r.cos_b), kMarkerY - f(-r.cos_a_sin_b)},
        {kMarkerX + f(-r.sin_b), kMarkerY - f(-r.cos_a_cos_b)},
        {kMarkerX, kMarkerY - f(r.sin_a)},
    };
    // White copies shifted by one pixel go first, so that the black arms drawn afterwards stand
    // out against a dark background or surface.
    for (const auto& e : ends) {
        const int32_t start[2] = {kMarkerX + 1, kMarkerY + 1};
        const int32_t end[2] = {e[0] + 1, e[1] + 1};
        graph3d_line_styled(kWhite, frame, end, start, G3D_PEN_POINT);
    }
    for (const auto& e : ends) {
        const int32_t start[2] = {kMarkerX, kMarkerY};
        graph3d_line_styled(kBlack, frame, e, start, G3D_PEN_POINT);
    }
    static constexpr const char* kLetters[3] = {"X", "Y", "Z"};
    for (int a = 0; a < 3; ++a) {
        draw_text_label(frame, reinterpret_cast<const uint8_t*>(kLetters[a]), ends[a][0] + 2,
                        ends[a][1] + 2);
    }
}

void graph3d_draw_frame(uint8_t* frame) {
    Graph3dRotation r{};
    graph3d_rotation_setup(r);
    const Graph3dSetup& s = graph3d_view.setup;
    if (s.box == 1) draw_box(frame, r);
    if (s.axes == 1) graph3d_draw_axes_marker(frame, r);
    // Labels are placed at box corners and therefore need the box switched on too.
    if (s.label == 1 && s.box == 1) draw_labels(frame, r);
}

// Only the pointer is kept, so the picture must hold G3D_FRAME_BYTES bytes and stay unchanged in
// place while it is in use. Null goes back to a white background.
void graph3d_set_background(const uint8_t* picture) {
    background = picture;
    background_generation = heap_generation();
}

void graph3d_draw_all(uint8_t* frame, const Graph3dRecord* graphs, Graph3dVertex* extra) {
    // A picture set in an earlier heap generation may point into emptied memory, so it is ignored
    // and the frame becomes white.
    if (background != nullptr && background_generation == heap_generation()) {
        std::memcpy(frame, background, G3D_FRAME_BYTES);
    } else {
        std::memset(frame, 0xFF, G3D_FRAME_BYTES);
    }
    // Leaves just the background, without box, axes or labels.
    if (graph3d_render_empty() != 0) return;
    Graph3dRotation rotation{};
    graph3d_rotation_setup(rotation);
    Graph3dVWindow vwin{};
    const bool have_vwin = graph3d_vwin_load(vwin) != 0;
    Graph3dScales scales{};
    graph3d_scale_xyz(vwin, graph3d_view.x_grid, graph3d_view.y_grid, scales);

    int32_t room = extra != nullptr ? kExtraGrid * kExtraGrid : 0;
    for (int n = 0; n < G3D_GRAPHS; ++n) {
        if (!drawn(graphs[n], n)) continue;
        int rows = 0, columns = 0;
        graph3d_grid_size(graphs[n], &rows, &columns);
        // The extra 2 * columns covers two caps of columns - 1 triangles each: a 50 x 50 grid
        // reserves 2500 + 100 = 2600 records.
        room += rows * columns + 2 * columns;
    }
    // Three 50 x 50 grids are 7,500 records, more than any scratch area of the frame's size
    // holds: the list takes its own block of the heap.
    auto* list = static_cast<Graph3dPolygon*>(heap_alloc(sizeof(Graph3dPolygon) * room));
    // If the block cannot be had, the surfaces are left out but the box, axes and labels below are
    // still drawn.
    if (list != nullptr) {
        int32_t count = 0;
        bool filled = false;
        for (int n = 0; n < G3D_GRAPHS; ++n) {
            const Graph3dRecord& g = graphs[n];
            if (!drawn(g, n)) continue;
            int rows = 0, columns = 0;
            graph3d_grid_size(g, &rows, &columns);
            const Graph3dKindRow* row = graph3d_template_kind(g.tmpl.kind);
            const uint8_t poly_kind =
                row != nullptr && row->shape == G3D_SHAPE_LINE ? G3D_POLY_LINE : G3D_POLY_SURFACE;
            // Without a loaded V-Window the scales rest on zeroed limits, so no caps are built
            // from them.
            const Graph3dKindCaps caps = have_vwin && row != nullptr ? row->caps : G3D_CAPS_NONE;
            // The mesh must come before the caps, which read the screen positions it stores in the
            // vertices.
            graph3d_mesh_polygons(graph3d_view.buffers[n], list, rotation, g.line_colour,
                                  g.area_colour, poly_kind, &count, rows, columns);
            if (caps == G3D_CAPS_TOP_BASE) {
                graph3d_cap_polygons_two(graph3d_view.buffers[n], rows, columns, scales, rotation,
                                         g, list, &count);
            } else if (caps == G3D_CAPS_BASE) {
                graph3d_cap_polygon_one(graph3d_view.buffers[n], rows, columns, scales, rotation, g,
                                        list, &count);
            }
            if (g.area_colour != G3D_COLOUR_CLEAR) filled = true;
        }
        if (extra != nullptr) {
            const int c = system_state.sketch_colour;
            // A sketch colour outside 1 to 7 falls back to palette entry 0.
            const uint16_t colour = disp_palette_color(c >= 1 && c <= 7 ? c : 0);
            graph3d_mesh_polygons(extra, list, rotation, colour, G3D_COLOUR_CLEAR, G3D_POLY_SURFACE,
                                  &count, kExtraGrid, kExtraGrid);
        }
        // Depth order matters once something can cover other parts. With outlines of the graphs
        // alone the sort is skipped and the list is drawn as built.
        if (extra != nullptr || filled) graph3d_depth_sort(list, 0, count - 1);
        graph3d_draw_polygons(count, list, frame);
        heap_free(list);
    }
    // Box, axes and labels come last and so lie over the surfaces.
    graph3d_draw_frame(frame);
}
