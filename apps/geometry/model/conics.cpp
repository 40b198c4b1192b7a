/*
 * Implements the general conic object and the ellipse defined by a centre and two axis points. The
 * shape lives in the record current; drawing, handles and axis lengths go through geo_conic_frame,
 * which maps a simple canonical curve (unit circle, x² - y² = 1 or y = x²) onto it.
 * make_construction matches the conic's unplaced relations against known patterns to pick how it
 * is computed. The three-point ellipse adds its points, two hidden segments and the relations
 * between them, and passes flags and geometry on to them.
 */
#include "apps/geometry/model/conics.h"

#include <utility>

#include "apps/geometry/draw/geo_draw.h"
#include "apps/geometry/kernel/geo_box.h"
#include "apps/geometry/kernel/geo_conic.h"
#include "apps/geometry/kernel/geo_lines.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_ops.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/kernel/geo_xform.h"
#include "apps/geometry/model/constructions.h"
#include "apps/geometry/model/images.h"
#include "apps/geometry/model/lines.h"
#include "apps/geometry/model/points_circles.h"
#include "apps/geometry/model/relations.h"
#include "base/display.h"

using namespace geo_ops;

namespace {

// Class id of the relation that keeps a point on a conic as a focus-defined point.
constexpr int32_t kConicPointRelation = 60;
constexpr int32_t kConicKindOfSameKind = 61;

// Passing null for after starts the walk, and passing the last result continues it. An object that
// is not a relation gives null, which ends the walk for the caller.
edge* unplaced_edge(const gobject* object, const gobject* after) {
    gobject* r = after == nullptr ? object->first_unplaced_relation()
                                  : object->next_unplaced_relation(after);
    return r != nullptr && r->is_relation() ? static_cast<edge*>(r) : nullptr;
}

// A missing relation gives -1, so make_construction can compare families without testing each
// pointer.
int32_t family(const gobject* r) {
    return r != nullptr ? r->ce_family() : -1;
}

// Returns true in both modes, so one line in make_construction serves the query and the build. out
// is written only when build is set.
template <typename C, typename... Args>
bool made(construction*& out, bool build, Args... args) {
    if (build) out = new C(args...);
    return true;
}

bool marked(const gobject* o) {
    return o != nullptr && (o->flags & GEO_FLAG_MARK) != 0;
}

// A null object is ignored, so callers can pass optional members directly. The cast is needed
// because ~ widens the 16-bit mask to int.
void set_flag(gobject* o, uint16_t bit, bool on) {
    if (o == nullptr) return;
    if (on) {
        o->flags |= bit;
    } else {
        o->flags &= static_cast<uint16_t>(~bit);
    }
}

// Uses acosh x = asinh(sqrt(x² - 1)), which holds for x of at least 1. draw_curve tests its box
// edges against 1 before calling, so the root is never taken of a negative number there.
GeoNum acosh_of(const GeoNum& x) {
    return geo_num_asinh(sqrt(x * x - GEO_ONE));
}

// A range test, so it depends on the numeric order of the class ids: a conic class must have an id
// between these two.
bool conic_class(int32_t id) {
    return id >= GEO_CLASS_ELLIPSE && id <= GEO_CLASS_CIRCLE;
}

// The record of a conic or a circle object (false for anything else).
bool record_of(const gobject* o, GeoConic& out) {
    const int32_t id = o->class_id();
    if (!conic_class(id)) return false;
    // Circles keep their own record, which is converted here; other conics give theirs directly.
    // When the result is false, out is left as it was, and copy_geometry relies on that result
    // before it assigns.
    if (id == GEO_CLASS_BASIC_CIRCLE || id == GEO_CLASS_CIRCLE) {
        out = geo_conic_from_circle(o->circle());
        return true;
    }
    const auto* e = dynamic_cast<const gellipse*>(o);
    if (e == nullptr) return false;
    out = e->current;
    return true;
}

// The chords between consecutive canonical points mapped by the transform.
void draw_canonical(GeoPlane& plane, const GeoTransform& t, const GeoPoint* canonical, int count,
                    int colour) {
    // count points give count - 1 chords, so a closed curve must repeat its first point at the
    // end.
    for (int i = 0; i + 1 < count; ++i) {
        geo_draw_world_line(geo_xform_apply_point(canonical[i], t), plane,
                            geo_xform_apply_point(canonical[i + 1], t), colour);
    }
}

void draw_steps(GeoPlane& plane, const GeoTransform& t, const GeoNum& from, const GeoNum& to,
                int steps, bool hyperbola, int colour) {
    // Room for 17 points limits steps to 16. From 0 to 1 in 4 steps, h is 0.25 and the parabola
    // points are (0, 0), (0.25, 0.0625), (0.5, 0.25), (0.75, 0.5625) and (1, 1).
    GeoPoint points[17];
    const GeoNum h = (to - from) / num(steps);
    for (int i = 0; i <= steps; ++i) {
        const GeoNum s = from + h * num(i);
        points[i] = hyperbola ? GeoPoint{geo_num_cosh(s), geo_num_sinh(s)} : GeoPoint{s, s * s};
    }
    draw_canonical(plane, t, points, steps + 1, colour);
}

// The label centred on the anchor's pixel column in the rows 14..1 above it.
void draw_centred_label(GeoPlane& plane, const gobject* o, const GeoPoint& anchor) {
    if ((o->flags2 & GEO_FLAG2_NAME_SHOWN) == 0) return;
    const GeoPixel at = GeoGraph::world_to_screen(plane, anchor);
    if (!geo_pixel_in_reach(at)) return;
    const int32_t w = geo_label_width(o->name);
    // The right edge is the left edge plus w, not x + w / 2, so an odd width loses no pixel: w =
    // 21 at column 100 gives 90 to 111.
    const ZRRect rect{at.x - w / 2, at.y - 14, at.x - w / 2 + w, at.y - 1};
    if (geo_rects_meet(rect, plane.pixels)) {
        geo_draw_label_text(rect, o->name, GEO_LABEL_STYLE_OBJECT, o->label_colour());
    }
}

// The cosine and sine of 45 degrees, parsed from text once, on the first call.
const GeoNum& inv_root2() {
    static const GeoNum value = geo_num_from_text("0.7071067811865475");
    return value;
}

}  // namespace

// --- gellipse ------------------------------------------------------------------------------------

gellipse::gellipse() {
    geo_conic_init(current);
    geo_conic_init(saved_record);
}

// Delegates to the default constructor so that saved_record is initialised as well, then replaces
// current.
gellipse::gellipse(const GeoConic& record) : gellipse() {
    current = record;
}

void gellipse::write(ZRWriteMCSFile& file) {
    gobject::write(file);
    for (const GeoPoint* p : {&current.p1, &current.p2, &current.p3}) {
        file.write_number(p->x);
        file.write_number(p->y);
    }
    file.write_u32(static_cast<uint32_t>(current.kind));
}

void gellipse::read(ZRReadMCSFile& file) {
    gobject::read(file);
    for (GeoPoint* p : {&current.p1, &current.p2, &current.p3}) {
        p->x = file.read_number();
        p->y = file.read_number();
    }
    // Lists before version 3 hold no kind, so the record counts as an ellipse unless a kind is
    // read below.
    current.kind = GEO_CONIC_ELLIPSE;
    if (file.list_version() >= 3) {
        const uint32_t kind = file.read_u32();
        // The test is made on the unsigned value, so a number that would turn negative as int32_t
        // is refused too. On failure the kind stays ellipse.
        if (kind > GEO_CONIC_NONE) {
            file.fail(ZR_ERR_BAD_FIELD);
            return;
        }
        current.kind = static_cast<int32_t>(kind);
    }
}

void gellipse::save_state() {
    saved_record = current;
    save_common_state();
}

// Exchanges the live and the saved record, so a second call brings back the state before the
// first. save_state has to run before this for the saved record to hold a meaningful shape.
int gellipse::swap_state() {
    std::swap(current, saved_record);
    swap_common_state();
    mark_changed();
    return 0;
}

gellipse* gellipse::duplicate() const {
    return new gellipse(current);
}

gobject* gellipse::copy_into(ZRList& copies) {
    return copy_over(copies, [this] { return duplicate(); });
}

// Picks a construction from the constraint count and the first three unplaced relations. Order
// matters: a pattern matches only if the relations come in the listed sequence. The patterns add
// up when a centre or a focus counts as two constraints and an axis point, a point on the curve or
// a directrix as one; centre plus two axis points is thus found under case 4. With build false
// nothing is created and out stays null.
bool gellipse::make_construction(construction*& out, bool build) {
    out = nullptr;
    edge* r1 = unplaced_edge(this, nullptr);
    edge* r2 = r1 != nullptr ? unplaced_edge(this, r1) : nullptr;
    edge* r3 = r2 != nullptr ? unplaced_edge(this, r2) : nullptr;
    const int32_t f1 = family(r1);
    const int32_t f2 = family(r2);
    const int32_t f3 = family(r3);
    // The point on the curve tied to the conic by the focus-point relation as well.
    auto point_tied = [&](edge* on_curve) {
        const gobject* p = on_curve->other_vertex(this);
        return p != nullptr && geo_has_relation_to(kConicPointRelation, p, this);
    };
    // A pinned conic gets only the null construction, and only with zero or two constraints; the
    // other counts refuse it.
    const bool fixed = pinned();
    switch (constraints) {
        case 0:
            return made<null_construction>(out, build, this);
        case 1:
            if (fixed) return false;
            if (f1 == GEO_CE_ELLIPSE_AXIS_POINT) {
                return made<construct_ellipse_ax>(out, build, r1, this);
            }
            if (f1 == GEO_CE_ON_CURVE) {
                return made<construct_central_conic_oncurve>(
                    out, build, r1, static_cast<edge*>(nullptr), static_cast<edge*>(nullptr), this);
            }
            if (f1 == GEO_CE_DIRECTRIX) {
                return made<construct_parabola_directrix>(out, build, r1, this);
            }
            return false;
        case 2:
            if (fixed) return made<null_construction>(out, build, this);
            if (f1 == GEO_CE_ELLIPSE_CENTER) return made<construct_ellipse_c>(out, build, r1, this);
            if (f1 == GEO_CE_ELLIPSE_AXIS_POINT && f2 == GEO_CE_ELLIPSE_AXIS_POINT) {
                return made<construct_ellipse_ax_ax>(out, build, r1, r2, this);
            }
            // The dependency must be the only unplaced relation and must have this conic as its
            // second member. The conic is then left as it is, since a null construction is all
            // that is built.
            if (f1 == GEO_CE_DEPENDENCY && r2 == nullptr && r1->second == this) {
                return made<null_construction>(out, build, this);
            }
            if (f1 == GEO_CE_IMAGE && r2 == nullptr) {
                return geo_image_construction(this, r1, out, build);
            }
            if (f1 == GEO_CE_FOCUS) {
                return made<construct_central_conic_focus>(out, build, r1,
                                                           static_cast<edge*>(nullptr), this);
            }
            return false;
        case 3:
            if (fixed) return false;
            if (f1 == GEO_CE_ELLIPSE_CENTER && f2 == GEO_CE_ELLIPSE_AXIS_POINT) {
                return made<construct_ellipse_c_ax>(out, build, r1, r2, this);
            }
            // A parabola is kept out here because the construction is the one for central conics,
            // which have a centre.
            if (f1 == GEO_CE_ON_CURVE && f2 == GEO_CE_FOCUS && current.kind != GEO_CONIC_PARABOLA &&
                !point_tied(r1)) {
                return made<construct_central_conic_oncurve_focus>(
                    out, build, r1, r2, static_cast<edge*>(nullptr), this);
            }
            if (f1 == GEO_CE_FOCUS && f2 == GEO_CE_DIRECTRIX) {
                return made<construct_parabola_focus_directrix>(out, build, r1, r2, this);
            }
            return false;
        case 4:
            if (fixed) return false;
            if (f1 == GEO_CE_ELLIPSE_CENTER && f2 == GEO_CE_ELLIPSE_AXIS_POINT &&
                f3 == GEO_CE_ELLIPSE_AXIS_POINT) {
                return made<construct_ellipse_c_ax_ax>(out, build, r1, r2, r3, this);
            }
            if (f1 == GEO_CE_FOCUS && f2 == GEO_CE_FOCUS) {
                return made<construct_central_conic_focus_focus>(out, build, r1, r2, this);
            }
            return false;
        case 5:
            if (fixed) return false;
            if (f1 == GEO_CE_ON_CURVE && f2 == GEO_CE_FOCUS && f3 == GEO_CE_FOCUS &&
                !point_tied(r1)) {
                return made<construct_central_conic_oncurve_focus_focus>(out, build, r1, r2, r3,
                                                                         this);
            }
            return false;
        default:
            return false;
    }
}

void gellipse::apply_transform(const GeoTransform& t) {
    (void)geo_conic_transform(current, t);
    mark_changed();
}

void gellipse::create_image(GeometryModel& document, gobject* transform, gobject*, int label,
                            int colour, int fill) {
    const GeoTransform* t = transform != nullptr ? transform->transform_record() : nullptr;
    if (t == nullptr) return;
    // Works on a copy, so the source conic keeps its shape.
    GeoConic moved = current;
    (void)geo_conic_transform(moved, *t);
    auto* image = new gellipse(moved);
    if (image == nullptr) return;
    image->copy_style(this);
    image->set_colours(label, colour, fill);
    // The image enters the document before the relation that ties it to its source and the
    // transform is added.
    geo_doc_add_object(document, image);
    document.append_to_figures(image);
    geo_doc_add_image_relation(transform, document, this, image);
}

// The result is computed from this object's record and written into the target's, so repeated
// calls with the same target do not add up. A non-zero inverse applies the opposite map, worked
// out on a copy because t is const.
void gellipse::move_by(gobject* target, const GeoTransform& t, int inverse, int) {
    GeoConic* record = target != nullptr ? target->conic_record() : nullptr;
    if (record == nullptr) return;
    GeoTransform map = t;
    if (inverse != 0) geo_xform_invert(map);
    GeoConic moved = current;
    (void)geo_conic_transform(moved, map);
    *record = moved;
    target->mark_changed();
}

bool gellipse::bounding_box(GeoBox& out, int) const {
    const GeoConicMatrix m = geo_conic_matrix(current);
    GeoPoint x1;
    GeoPoint x2;
    GeoPoint y1;
    GeoPoint y2;
    // A box needs two extremes in each direction. The parabola y = x² has a lowest point but no
    // leftmost or rightmost one, so it gives false and out is not written.
    if (geo_conic_extremes(m, 0, x1, x2) < 2 || geo_conic_extremes(m, 1, y1, y2) < 2) return false;
    out = geo_box_from_points(x1, x2);
    geo_box_add_point(out, y1);
    geo_box_add_point(out, y2);
    return true;
}

// Draws the curve by kind in chords and then its name label. Branches that draw nothing leave the
// switch with break, so that the line width is still set back to 1 below.
void gellipse::draw_curve(GeoPlane& plane, int label_mode, int colour) {
    if (!is_defined() || !shown()) return;
    plane.line_width = static_cast<uint8_t>(line_width());
    const GeoTransform t = geo_conic_frame(current);
    switch (current.kind) {
        case GEO_CONIC_ELLIPSE: {
            GeoPoint canonical[37];
            bool seen = false;
            // Steps of 10 degrees; k = 36 repeats the start and closes the outline. The ellipse is
            // drawn once at least one of these points lies in the window.
            for (int k = 0; k <= 36; ++k) {
                const GeoNum a = GEO_PI * num(k) / num(18);
                canonical[k] = GeoPoint{geo_num_cos(a), geo_num_sin(a)};
                const GeoPoint p = geo_xform_apply_point(canonical[k], t);
                seen = seen || geo_box_contains_point(plane.window, p) != 0;
            }
            if (!seen) break;
            plane.line_width = static_cast<uint8_t>(geo_outline_width(this, plane));
            draw_canonical(plane, t, canonical, 37, colour);
            break;
        }
        case GEO_CONIC_HYPERBOLA:
        case GEO_CONIC_PARABOLA: {
            const bool hyperbola = current.kind == GEO_CONIC_HYPERBOLA;
            // The curve is drawn piece by piece, with each piece mirrored onto the same canonical
            // part. The hyperbola needs all four mirrors for its four quarters; the parabola has
            // two halves and uses entries 0 and 3.
            const GeoTransform mirrors[4] = {
                geo_xform_identity(), geo_xform_mirror_y(),
                geo_xform_compose(geo_xform_mirror_x(), geo_xform_mirror_y()),
                geo_xform_mirror_x()};
            const int variants = hyperbola ? 4 : 2;
            for (int v = 0; v < variants; ++v) {
                const GeoTransform map =
                    geo_xform_compose(t, hyperbola ? mirrors[v] : mirrors[v == 0 ? 0 : 3]);
                // The window is taken back into canonical coordinates, where clipping comes down
                // to comparing box edges with x and y of the canonical piece.
                GeoTransform back = map;
                geo_xform_invert(back);
                const GeoBox c = geo_xform_apply_box(plane.window, back);
                if (hyperbola) {
                    // The canonical quarter has x of at least 1 and y of at least 0, so a box left
                    // of or below that cannot meet it.
                    if (c.right < GEO_ONE || c.top < GEO_ZERO) continue;
                    const GeoNum from_x = c.left < GEO_ONE ? GEO_ZERO : acosh_of(c.left);
                    const GeoNum from_y = c.bottom < GEO_ZERO ? GEO_ZERO : geo_num_asinh(c.bottom);
                    // The parameter must satisfy the limits from x and from y together, hence the
                    // larger start and the smaller end. A box with x from 2 to 3 and y from 0 to 1
                    // gives lo = acosh 2 = 1.32 and hi = asinh 1 = 0.88, so the quarter is
                    // skipped: at x = 2 the curve is already at y = 1.73.
                    const GeoNum lo = from_x > from_y ? from_x : from_y;
                    const GeoNum to_x = acosh_of(c.right);
                    const GeoNum to_y = geo_num_asinh(c.top);
                    const GeoNum hi = to_x < to_y ? to_x : to_y;
                    if (!(hi - lo > GEO_TOLERANCE)) continue;
                    draw_steps(plane, map, lo, hi, 16, true, COLOR_BLACK);
                } else {
                    if (c.right < GEO_ZERO || c.top < GEO_TOLERANCE) continue;
                    const GeoNum from_x = c.left < GEO_ZERO ? GEO_ZERO : c.left;
                    // On y = x² with x of at least 0, the box's height limits turn into x limits
                    // by a square root. A bottom edge at or near zero starts at the vertex.
                    const GeoNum from_y = c.bottom < GEO_TOLERANCE ? GEO_ZERO : sqrt(c.bottom);
                    GeoNum lo = from_x > from_y ? from_x : from_y;
                    const GeoNum to_y = sqrt(c.top);
                    const GeoNum hi = c.right < to_y ? c.right : to_y;
                    // Over a long range 16 even steps would be coarse at the vertex, where the
                    // bend is sharpest, so the part up to 1 gets 4 steps of its own. For 0 to 9
                    // that gives steps of 0.25 and then 0.5 instead of 0.56 throughout.
                    if (lo < GEO_ONE && hi > num(5)) {
                        draw_steps(plane, map, lo, GEO_ONE, 4, false, COLOR_BLACK);
                        lo = GEO_ONE;
                    }
                    draw_steps(plane, map, lo, hi, 16, false, COLOR_BLACK);
                }
            }
            break;
        }
        case GEO_CONIC_LINE_PAIR: {
            const GeoPoint n0 = geo_point_int(1, 0);
            // Both lines of the pair pass through p1; p2 and p3 each give the second point of one
            // line.
            geo_draw_line_through(geo_line_through_points(current.p1, n0, current.p2), plane,
                                  COLOR_BLACK);
            geo_draw_line_through(geo_line_through_points(current.p1, n0, current.p3), plane,
                                  COLOR_BLACK);
            break;
        }
        default:
            break;
    }
    plane.line_width = 1;
    // A line pair, like a record of no curve, has no name label.
    if (current.kind == GEO_CONIC_NONE || current.kind == GEO_CONIC_LINE_PAIR) return;
    GeoPoint anchor = current.p1;
    if (current.kind == GEO_CONIC_PARABOLA) {
        anchor = geo_vec_midpoint(current.p1, current.p2);
    } else if (current.kind == GEO_CONIC_ELLIPSE && label_mode == 0) {
        GeoPoint first;
        GeoPoint second;
        principal_axes(first, second);
        const bool second_farther =
            geo_point_distance(second, current.p1) > geo_point_distance(first, current.p1);
        anchor = geo_vec_midpoint(current.p1, second_farther ? first : second);
    } else if (label_mode != 0 && label_mode != 1) {
        // Other label modes draw no name for an ellipse or hyperbola; a parabola is handled
        // earlier and takes its label in every mode.
        return;
    }
    draw_centred_label(plane, this, anchor);
}

int gellipse::draw(GeoPlane& plane, int) {
    draw_curve(plane, 1, COLOR_BLACK);
    return 0;
}

int gellipse::meets_rect(const GeoBox& box) const {
    return geo_conic_meets_box(current, box);
}

int gellipse::draw_highlighted(GeoPlane& plane, int mode) {
    if (current.kind == GEO_CONIC_LINE_PAIR) {
        const GeoPoint n0 = geo_point_int(1, 0);
        for (const GeoPoint* other : {&current.p2, &current.p3}) {
            // Each line is highlighted through a short-lived gline. It gets this object's flags2,
            // so that it is drawn with the conic's own state bits.
            gline temporary(geo_line_through_points(current.p1, n0, *other));
            temporary.flags2 = flags2;
            (void)temporary.draw_highlighted(plane, mode);
        }
        return 0;
    }
    GeoPoint canonical[4];
    switch (current.kind) {
        case GEO_CONIC_ELLIPSE:
            for (int i = 0; i < 4; ++i) {
                // Bit 0 of i picks the sign of x and bit 1 the sign of y, so i = 2 gives (0.707,
                // -0.707). The hyperbola uses the same scheme with (cosh 1, sinh 1), which puts
                // two handles on each branch.
                canonical[i] = GeoPoint{(i & 1) != 0 ? -inv_root2() : inv_root2(),
                                        (i & 2) != 0 ? -inv_root2() : inv_root2()};
            }
            break;
        case GEO_CONIC_HYPERBOLA:
            for (int i = 0; i < 4; ++i) {
                const GeoNum c = geo_num_cosh(GEO_ONE);
                const GeoNum s = geo_num_sinh(GEO_ONE);
                canonical[i] = GeoPoint{(i & 1) != 0 ? -c : c, (i & 2) != 0 ? -s : s};
            }
            break;
        case GEO_CONIC_PARABOLA:
            // These points satisfy y = x², two on either side of the axis.
            canonical[0] = GeoPoint{GEO_HALF, geo_num_from_text("0.25")};
            canonical[1] = GeoPoint{-GEO_HALF, geo_num_from_text("0.25")};
            canonical[2] = geo_point_int(1, 1);
            canonical[3] = geo_point_int(-1, 1);
            break;
        default:
            return 0;
    }
    const GeoTransform t = geo_conic_frame(current);
    for (const GeoPoint& c : canonical) {
        const GeoPoint p = geo_xform_apply_point(c, t);
        geo_draw_handle(p, plane, mode, is_selected());
    }
    return 0;
}

// The outline is sampled in the same 10 degree steps as in draw_curve, so the filled area and the
// drawn ellipse have the same corners.
int gellipse::draw_area(GeoPlane& plane) {
    if ((style & GEO_STYLE_FILLED) == 0) return 0;
    const GeoTransform t = geo_conic_frame(current);
    GeoPoint points[37];
    for (int k = 0; k <= 36; ++k) {
        const GeoNum a = GEO_PI * num(k) / num(18);
        points[k] = geo_xform_apply_point(GeoPoint{geo_num_cos(a), geo_num_sin(a)}, t);
    }
    int colour = fill_colour();
    // Selection changes the fill colour only in area calculation mode.
    if (plane.mode == GEO_MODE_AREA_CALC && is_selected()) colour = geo_highlight_colour(colour);
    geo_fill_area(plane, points, 37, colour, fill_pattern());
    return 0;
}

void gellipse::display_name(char* out, size_t size) const {
    geo_text_join(out, size, "ellipse", "");
}

void gellipse::snap_text(char* out, size_t size) const {
    geo_text_join(out, size, "snap to ellipse", name);
}

// Circles take part in the comparison because record_of turns them into conic records. The records
// may differ by the tolerance of 0.001, and an object that is no conic is never equal.
bool gellipse::same_geometry(const gobject* other) const {
    GeoConic theirs;
    if (!record_of(other, theirs)) return false;
    return geo_conic_same(current, theirs, geo_num_from_text("0.001")) != 0;
}

// An object without a conic record leaves this one unchanged.
void gellipse::copy_geometry(gobject* other) {
    GeoConic theirs;
    if (record_of(other, theirs)) current = theirs;
}

bool gellipse::same_kind(const gobject* other) const {
    const int32_t id = other->class_id();
    return conic_class(id) || id == kConicKindOfSameKind;
}

void gellipse::anchor_point(GeoPoint& out, const GeoNum& t) const {
    int status = 0;
    out = geo_conic_point_at_param(current, t, status);
}

GeoPoint gellipse::foot_point(const GeoPoint& p) const {
    return geo_conic_project_point(current, p);
}

void gellipse::nearest_point(GeoPoint& out, const GeoPoint& from, GeoNum& t) const {
    out = foot_point(from);
    // The parameter is taken from the foot point, not from the input, so t and out describe the
    // same place on the curve.
    t = geo_conic_param_of_point(current, out);
}

// The point is first brought onto the curve, so at need not lie on it. For x² + y² = 1 and the
// foot (0.6, 0.8), the normal is (0.6, 0.8) and the tangent 0.6x + 0.8y = 1.
void gellipse::tangent_at(GeoLine& out, const GeoPoint& at, const GeoNum&) const {
    const GeoPoint foot = foot_point(at);
    const GeoConicMatrix m = geo_conic_matrix(current);
    // Half the gradient of the equation: the rows of the matrix applied to (x, y, 1).
    GeoPoint n{m.m[0] * foot.x + m.m[1] * foot.y + m.m[2],
               m.m[3] * foot.x + m.m[4] * foot.y + m.m[5]};
    geo_vec_normalize(n);
    out = geo_line_from_point_normal(foot, n);
}

// The frame takes (1, 0) and (0, 1) to the ends of the two axes of an ellipse. Either one may be
// the longer, which is why callers compare the distances.
void gellipse::principal_axes(GeoPoint& first, GeoPoint& second) const {
    const GeoTransform t = geo_conic_frame(current);
    first = geo_xform_apply_point(geo_point_int(1, 0), t);
    second = geo_xform_apply_point(geo_point_int(0, 1), t);
}

void gellipse::semi_axes(GeoNum& a, GeoNum& b) const {
    GeoPoint first;
    GeoPoint second;
    principal_axes(first, second);
    a = geo_point_distance(first, current.p1);
    b = geo_point_distance(second, current.p1);
    // Callers can rely on a being the larger one, whichever axis the frame lists first.
    if (b > a) std::swap(a, b);
}

GeoNum gellipse::area() const {
    GeoNum a;
    GeoNum b;
    semi_axes(a, b);
    return GEO_PI * a * b;
}

GeoNum gellipse::perimeter() const {
    GeoNum a;
    GeoNum b;
    semi_axes(a, b);
    // An approximation by the root mean square of the semi-axes, exact only for a circle. For 5
    // and 3 it gives about 25.91, where the true length is about 25.53.
    return GEO_TWO_PI * sqrt((a * a + b * b) * GEO_HALF);
}

// --- gellipse3points -----------------------------------------------------------------------------

gellipse3points::gellipse3points(gobject* first_axis, gobject* centre_point, gobject* second_axis)
    : centre(centre_point), axis1(first_axis), axis2(second_axis) {
    // The points are dereferenced, so none may be null. The record takes them in reverse, second
    // axis point first and centre last.
    geo_conic_set(current, second_axis->point(), first_axis->point(), centre_point->point(),
                  GEO_CONIC_ELLIPSE);
    mark_changed();
}

void gellipse3points::write(ZRWriteMCSFile& file) {
    gellipse::write(file);
    // read takes the nine links back in this order, so the two lists have to change together.
    for (gobject* o :
         {centre, axis1, axis2, static_cast<gobject*>(segment1), static_cast<gobject*>(segment2),
          centre_relation, axis_relation1, axis_relation2, right_angle}) {
        file.write_object(o);
    }
}

void gellipse3points::read(ZRReadMCSFile& file) {
    gellipse::read(file);
    centre = zr_read_as<gobject>(file);
    axis1 = zr_read_as<gobject>(file);
    axis2 = zr_read_as<gobject>(file);
    segment1 = zr_read_as<gsegment>(file);
    segment2 = zr_read_as<gsegment>(file);
    centre_relation = zr_read_link_as<edge>(file);
    axis_relation1 = zr_read_link_as<edge>(file);
    axis_relation2 = zr_read_link_as<edge>(file);
    right_angle = zr_read_link_as<edge>(file);
}

// A mark on any defining point marks the ellipse, and a marked ellipse, however it came by the
// mark, passes it on to its two helper segments.
void gellipse3points::mark_from_parents() {
    if (marked(centre) || marked(axis1) || marked(axis2)) flags |= GEO_FLAG_MARK;
    if (!marked(this)) return;
    set_flag(segment1, GEO_FLAG_MARK, true);
    set_flag(segment2, GEO_FLAG_MARK, true);
}

// Flags everything the ellipse is built from as dependent. unmark_parents takes the flag back from
// the points and segments, but not from the relations; those are left to unmark_relations.
void gellipse3points::mark_parents() {
    if (!marked(this)) return;
    for (gobject* o :
         {right_angle, centre_relation, axis_relation1, axis_relation2,
          static_cast<gobject*>(segment1), static_cast<gobject*>(segment2), centre, axis1, axis2}) {
        set_flag(o, GEO_FLAG_DEPENDENT, true);
    }
}

void gellipse3points::unmark_parents() {
    // The flags stay while the ellipse itself is still marked, because its parts are then still in
    // use.
    if (marked(this)) return;
    for (gobject* o :
         {centre, static_cast<gobject*>(segment1), static_cast<gobject*>(segment2), axis1, axis2}) {
        set_flag(o, GEO_FLAG_DEPENDENT, false);
    }
}

void gellipse3points::unlink_relations() {
    right_angle = nullptr;
    centre_relation = nullptr;
    axis_relation1 = nullptr;
    axis_relation2 = nullptr;
}

void gellipse3points::unmark_relations() {
    for (gobject* o : {right_angle, centre_relation, axis_relation1, axis_relation2}) {
        set_flag(o, GEO_FLAG_DEPENDENT, false);
    }
}

// Takes the centre first, while the constructor expects it between the two axis points; a mix-up
// would compile, since all three have the same type.
gellipse3points* gellipse3points::new_from(gobject* centre_point, gobject* first_axis,
                                           gobject* second_axis) const {
    return new gellipse3points(first_axis, centre_point, second_axis);
}

gobject* gellipse3points::copy_into(ZRList& copies) {
    return copy_over(
        copies, [this](gobject* c, gobject* a1, gobject* a2) { return new_from(c, a1, a2); },
        centre, axis1, axis2);
}

void gellipse3points::create_relations(GeometryModel& document) {
    centre_relation = new gellipse_center(centre, this);
    axis_relation1 = new gellipse_axis_point(axis1, this);
    axis_relation2 = new gellipse_axis_point(axis2, this);
    for (gobject* r : {centre_relation, axis_relation1, axis_relation2}) {
        geo_doc_add_object(document, r);
    }
    segment1 = new gsegment(centre, axis1);
    segment2 = new gsegment(centre, axis2);
    for (gsegment* s : {segment1, segment2}) {
        if (s == nullptr) continue;
        // The segments exist to carry the right angle, so they are hidden before they enter the
        // document.
        s->flags2 &= static_cast<uint16_t>(~GEO_FLAG2_SHOWN);
        geo_doc_add_object(document, s);
    }
    // Holds the two axes perpendicular. It refers to both segments, so they have to be created
    // first.
    right_angle = new gangle(segment1, segment2, GEO_HALF_PI);
    geo_doc_add_object(document, right_angle);
}

void gellipse3points::create_image(GeometryModel& document, gobject* transform, gobject* fixed,
                                   int label, int colour, int fill) {
    gobject* images[3] = {axis1, axis2, centre};
    for (gobject*& p : images) {
        if (p == nullptr) return;
        // The fixed point stays where it is under the transform and is shared with the image
        // instead of being copied.
        if (p == fixed) continue;
        p = geo_doc_add_transform_image(p->fill_colour(), p, document, transform, p->label_colour(),
                                        p->line_colour());
        if (p == nullptr) return;
    }
    // The array holds axis1, axis2, centre, while new_from wants the centre first, hence the index
    // order 2, 0, 1.
    gellipse3points* image = new_from(images[2], images[0], images[1]);
    if (image == nullptr) return;
    image->copy_style(this);
    image->set_colours(label, colour, fill);
    geo_doc_add_object(document, image);
    document.append_to_figures(image);
    // A transform keeps the right angle of the axes by itself.
    if (image->right_angle != nullptr) {
        document.delete_with_dependants(image->right_angle);
        // Cleared so that the image does not keep a pointer to the relation just deleted.
        image->right_angle = nullptr;
    }
}

int gellipse3points::draw(GeoPlane& plane, int mode) {
    if (!is_defined() || !shown()) return 0;
    const int colour = geo_draw_colour(this, mode);
    const GeoPoint c = current.p1;
    for (int which = 0; which < 2; ++which) {
        const gobject* on_centre = which == 0 ? axis1 : axis2;
        const gobject* other = which == 0 ? axis2 : axis1;
        if (on_centre == nullptr || other == nullptr || centre == nullptr) continue;
        // If an axis point falls on the centre, the ellipse has collapsed to a segment, which is
        // drawn in place of the curve and without a label.
        if (!is_zero(geo_vec_max_abs(geo_vec_sub(on_centre->point(), centre->point())))) continue;
        const GeoPoint a = other->point();
        plane.line_width = static_cast<uint8_t>(geo_outline_width(this, plane));
        // The second end is the other axis point mirrored in the centre, 2c - a: c = (1, 1) and a
        // = (4, 1) give (-2, 1).
        geo_draw_segment(colour, GeoSegment{a, geo_vec_sub(geo_vec_scale(c, GEO_TWO), a)}, plane);
        plane.line_width = 1;
        return 0;
    }
    draw_curve(plane, 0, colour);
    return 0;
}

// Moving a selected ellipse has to carry its three points along, since its shape is defined by
// them.
void gellipse3points::select_parents() {
    if (!is_selected()) return;
    for (gobject* o : {centre, axis1, axis2}) {
        if (o != nullptr) o->flags2 |= GEO_FLAG2_MOVES_WITH;
    }
}

int gellipse3points::draw_area(GeoPlane& plane) {
    if (!is_defined()) return 0;
    if (shown() && (style & GEO_STYLE_FILLED) != 0) return gellipse::draw_area(plane);
    // Reached when the ellipse is defined but hidden or unfilled; this result differs from the 0
    // of an undefined one.
    return 0x8000;
}

void gellipse3points::copy_geometry(gobject* other) {
    // The record has to be taken over first, because the points are then recomputed to fit the new
    // shape.
    gellipse::copy_geometry(other);
    for (gobject* r : {centre_relation, axis_relation1, axis_relation2}) {
        auto* relation = dynamic_cast<edge*>(r);
        if (relation == nullptr) continue;
        gobject* point = relation->other_vertex(this);
        if (point == nullptr) continue;
        // A temporary construction places each defining point from its relation to this ellipse;
        // the last argument is 1 for the centre and 0 for an axis point. It is attached before it
        // computes.
        construct_c_ellipse_special_point special(point, relation, r == centre_relation ? 1 : 0);
        special.attach();
        special.compute();
    }
}

// The centre does not count here, only the two points on the axes.
bool gellipse3points::has_defining_point(const gobject* p) const {
    return p != nullptr && (p == axis1 || p == axis2);
}

// Also resets the points and helper segments, so that no link from an earlier copy is left in
// them.
void gellipse3points::clear_copy() {
    copy = nullptr;
    for (gobject* o :
         {centre, axis1, axis2, static_cast<gobject*>(segment1), static_cast<gobject*>(segment2)}) {
        if (o != nullptr) o->clear_copy();
    }
}
