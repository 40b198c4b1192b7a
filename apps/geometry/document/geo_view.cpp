/*
 * Draws the geometry figures over an optional background and keeps the visible window within the
 * limits the calculator accepts. The holder joins a view, which has the wanted x and y ranges,
 * flags and background, to a plane, which has the pixel rectangle and the window used for drawing.
 * Zooming, scrolling and figure transforms change the view's ranges first, match them to the
 * plane's aspect, check them, and then bring the plane into line through fit_plane. A refused
 * window is undone in the view, so the plane must be fitted again after that. geo_view_create
 * needs an existing holder and gives it its view.
 */
#include "apps/geometry/document/geo_view.h"

#include <cstring>

#include "apps/geometry/document/geo_app_state.h"
#include "apps/geometry/draw/geo_draw.h"
#include "apps/geometry/kernel/geo_box.h"
#include "apps/geometry/kernel/geo_interp.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_ops.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/kernel/geo_xform.h"
#include "apps/geometry/model/relations.h"
#include "base/busy.h"
#include "base/display.h"
#include "engines/graph/screen/graph_compose.h"
#include "engines/graph/screen/graph_pictures.h"
#include "number/number_functions.h"
#include "number/number_utils.h"
#include "sysui/busy_indicator.h"
#include "sysui/error_box.h"

using namespace geo_ops;

namespace {

constexpr int32_t kContentWidth = 384;
constexpr int32_t kContentHeight = 192;
constexpr int kCheckDigits = 5;  // the rounding count that keeps four significant digits
// The largest gap in decimal exponents that geo_vwin_check accepts between the middle y and either
// x edge.
constexpr int kExponentSpread = 9;

const GeoNum& limit() {
    static const GeoNum v = geo_num_from_int(100000);
    return v;
}

GeoNum cleaned(const GeoNum& x) {
    // A value that is not finite goes back unchanged, so the later window check still sees it and
    // refuses it.
    if (!geo_num_is_finite(x)) return x;
    GeoNum r = x;
    (void)number_clean_tail(r);
    return r;
}

void set_view_window(GeoGraph& view, const GeoBox& box) {
    view.set_x_range(GeoInterval{box.left, box.right});
    view.set_y_range(GeoInterval{box.bottom, box.top});
}

void start_busy() {
    // A nonzero frame means the indicator is already running, and it is left as it is.
    if (busy_state.frame == 0) busy_draw_first_frame();
}

// The view's full picture through the holder, the redraw flag set meanwhile.
void redraw_view(GeoViewHolder& holder) {
    // The flag drops back to 0 at the end even when there is no view or plane to draw.
    holder.redraw = 1;
    if (holder.view != nullptr && holder.plane != nullptr) holder.view->redraw_all(*holder.plane);
    holder.redraw = 0;
}

GeoNum rounded(const GeoNum& x) {
    GeoNum r = x;
    // A failed rounding becomes an undefined value, which the callers must be able to compare.
    if (number_round_digits(kCheckDigits, r) != 0) return GEO_UNDEF;
    return r;
}

// The decimal exponent of a number (0 for 0).
int32_t exponent_of(const GeoNum& x) {
    if (geo_num_is_zero(x)) return 0;
    GeoNum l = geo_num_abs(x);
    if (number_log10(l) != 0) return 0;
    // The floor of the base 10 logarithm of the absolute value: 250 gives 2 and -0.03 gives -2. A
    // failed logarithm counts as exponent 0.
    return geo_num_to_int_clamped(geo_num_floor(l));
}

}  // namespace

// --- The view ---------------------------------------------------------------------------------

void SimpleGeometryView::extent(GeoInterval& x, GeoInterval& y) {
    const GeoBox initial = geo_doc_initial_window();
    static const GeoNum narrow = geo_num_from_text("2E-4");
    GeoBox box;
    geo_box_clear(box);
    // Without a list, or when the list yields no bounding box, the initial window stands in for
    // the extent.
    if (objects_ == nullptr || !geo_list_bounding_box(*objects_, box, false, this)) {
        x = GeoInterval{initial.left, initial.right};
        y = GeoInterval{initial.bottom, initial.top};
        return;
    }
    // Objects far out cannot stretch the extent beyond 100000 in either direction.
    x = geo_interval_intersect(GeoInterval{box.left, box.right}, GeoInterval{-limit(), limit()});
    y = geo_interval_intersect(GeoInterval{box.bottom, box.top}, GeoInterval{-limit(), limit()});
    // A single point or a vertical line has almost no width, which would leave nothing to scale.
    // The initial window is laid around it: with an initial range of -5 to 5, a point at x = 3
    // gives -2 to 8.
    if (x.hi - x.lo < narrow) {
        x = GeoInterval{x.lo + initial.left, x.hi + initial.right};
        if (x.hi - x.lo < narrow) x = GeoInterval{initial.left, initial.right};
    }
    if (y.hi - y.lo < narrow) {
        // A flat extent lying at the clipping limit is not widened there; both axes go back to the
        // initial window, which also drops the x range worked out above.
        if (abs(y.lo) < limit()) {
            y = GeoInterval{y.lo + initial.bottom, y.hi + initial.top};
        } else {
            x = GeoInterval{initial.left, initial.right};
            y = GeoInterval{initial.bottom, initial.top};
        }
    }
}

void SimpleGeometryView::redraw(GeoPlane& plane) {
    // Selection marks are left out when the plane is in picture mode.
    if (plane.mode != GEO_MODE_PICTURE && objects_ != nullptr) {
        geo_list_draw_selection(*objects_, plane);
    }
}

void SimpleGeometryView::draw_areas(GeoPlane& plane) {
    if (objects_ != nullptr) geo_list_draw_areas(*objects_, plane);
}

void SimpleGeometryView::update(GeoPlane& plane) {
    if (objects_ == nullptr) return;
    // Points are drawn in a second pass so that lines and curves do not cover them.
    geo_list_draw(plane, *objects_);
    geo_list_draw_points(*objects_, plane);
}

void SimpleGeometryView::redraw_all(GeoPlane& plane) {
    // The plane is fitted before anything is drawn, because every later step converts coordinates
    // through it. The order then goes from back to front: white, background, filled areas, frame,
    // trace, figures, selection marks. Moving a step changes what covers what.
    fit_plane(plane, *this);
    disp_fill_content(COLOR_WHITE);
    // Blending is turned on only over a full-colour image background and is switched off
    // explicitly in other cases, so a setting from an earlier redraw does not linger.
    geo_draw_set_blending(picture_buffer != nullptr && picture_kind == GEO_BACKGROUND_IMAGE &&
                          picture_record.pixel_kind == GEO_PIXELS_FULL_COLOUR);
    draw_background(plane);
    draw_areas(plane);
    draw_frame(plane);
    draw_trace(plane, 3);
    update(plane);
    redraw(plane);
}

void SimpleGeometryView::draw_background(GeoPlane& plane) {
    if (picture_buffer == nullptr) return;
    // While the box is shown, the background starts GEO_BOX_SHIFT_ROWS further down in its source,
    // which moves it up on the screen. Picture mode ignores the shift.
    const bool shifted = box_shown != 0 && plane.mode != GEO_MODE_PICTURE;
    if (captured != 0) {
        // The whole content area as it was drawn, row after row.
        const int32_t skip = shifted ? GEO_BOX_SHIFT_ROWS : 0;
        const auto* pixels = reinterpret_cast<const uint16_t*>(picture_buffer);
        // The loop ends skip rows early because the buffer has just kContentHeight rows: the last
        // row read is 191, whatever the shift. The bottom skip rows of the screen keep what was
        // there before.
        for (int32_t row = 0; row < kContentHeight - skip; ++row) {
            for (int32_t x = 0; x < kContentWidth; ++x) {
                disp_vram_put(x, row + DISP_STATUS_ROWS, pixels[(row + skip) * kContentWidth + x]);
            }
        }
        return;
    }
    const int32_t first_row = source_row + (shifted ? GEO_BOX_SHIFT_ROWS : 0);
    if (draw_kind == GEO_BACKGROUND_IMAGE) {
        graph_image_blit(picture_y, width, height, fade, reinterpret_cast<const uint16_t*>(data),
                         picture_x, first_row);
        return;
    }
    BitmapRecord record{};
    record.x = picture_x;
    // The bitmap record counts rows from the top of the screen, so the status rows are added here,
    // while picture_y itself counts from the top of the content area.
    record.y = picture_y + DISP_STATUS_ROWS;
    record.source_x = source_x;
    record.source_y = first_row;
    record.width = width;
    record.height = height;
    record.pixel_type = static_cast<uint8_t>(
        picture_record.pixel_kind == GEO_PIXELS_COLOUR_CODES ? BITMAP_CODES4 : BITMAP_RGB565);
    record.data = data;
    record.colour_pair = 0xFF00;
    record.transparent = 255;
    record.effect = BITMAP_EFFECT_NONE;
    record.combine = COMBINE_SET;
    record.blend = fade;
    disp_bitmap_draw(&record, BITMAP_TO_VRAM);
}

GeoGraph* SimpleGeometryView::clone() {
    // The new view is built from the list pointer alone, so the caller has to set ranges, flags
    // and background itself. Both views then refer to the same figures.
    return new SimpleGeometryView(objects_);
}

// --- Backgrounds ---------------------------------------------------------------------------------

void geo_view_place_background(SimpleGeometryView& view, int colour) {
    const int32_t w = view.picture_record.width;
    const int32_t h = view.picture_record.height;
    // A smaller picture is centred and a larger one starts at 0. A width of 300 gives x = (384 -
    // 300) / 2 = 42, and a width of 500 gives 0.
    view.picture_x = (kContentWidth - (w < kContentWidth ? w : kContentWidth)) / 2;
    view.picture_y = (kContentHeight - (h < kContentHeight ? h : kContentHeight)) / 2;
    view.source_x = 0;
    // A picture taller than the content area is read from a later row: a height of 250 gives
    // source row 250 - 192 = 58, a height of 100 gives 0.
    view.source_row = (h > kContentHeight ? h : kContentHeight) - kContentHeight;
    view.width = w;
    view.height = h;
    view.draw_kind = colour == 1 ? GEO_BACKGROUND_IMAGE : GEO_BACKGROUND_PICTURE;
    view.data = view.picture_buffer;
    view.fade = view.picture_record.fade;
}

namespace {

void set_background(const GeoImageRecord& record, SimpleGeometryView& view, int colour,
                    uint8_t* data, uint16_t kind) {
    // The buffer pointer is stored without copying the pixels, so the buffer must stay valid as
    // long as the view draws from it. The record and pointer are set before the placement, which
    // reads both.
    view.picture_buffer = data;
    view.picture_kind = kind;
    view.picture_record = record;
    geo_view_place_background(view, colour);
    // A new buffer holds a picture in its own size and format, so draw_background must not read it
    // as a captured screen.
    view.captured = 0;
}

}  // namespace

void geo_view_set_background_picture(const GeoImageRecord& record, SimpleGeometryView& view,
                                     int colour, uint8_t* data) {
    set_background(record, view, colour, data, GEO_BACKGROUND_PICTURE);
}

void geo_view_set_background_image(const GeoImageRecord& record, SimpleGeometryView& view,
                                   int colour, uint8_t* data) {
    set_background(record, view, colour, data, GEO_BACKGROUND_IMAGE);
}

// Turns the background into a ready-made copy of the content area: it is drawn once on white, read
// back from the screen and stored over the original picture. After that draw_background only
// copies rows and no longer uses the placement, format or fade.
void geo_view_capture_background(SimpleGeometryView& view) {
    if (view.picture_buffer == nullptr) return;
    disp_fill_content(COLOR_WHITE);
    if (view.draw_kind == GEO_BACKGROUND_IMAGE) {
        graph_image_blit_centered(view.height, view.width,
                                  reinterpret_cast<const uint16_t*>(view.picture_buffer),
                                  view.fade);
    } else {
        graph_picture_blit_centered(view.width, view.height, view.picture_buffer,
                                    view.picture_record.pixel_kind == GEO_PIXELS_COLOUR_CODES
                                        ? BITMAP_CODES4
                                        : BITMAP_RGB565,
                                    view.fade);
    }
    // The read-back overwrites the source picture, so the buffer must have room for 384 x 192
    // pixels of two bytes, 147456 bytes, even if the picture was smaller.
    auto* pixels = reinterpret_cast<uint16_t*>(view.picture_buffer);
    for (int32_t row = 0; row < kContentHeight; ++row) {
        for (int32_t x = 0; x < kContentWidth; ++x) {
            pixels[row * kContentWidth + x] = disp_vram_get(x, row + DISP_STATUS_ROWS);
        }
    }
    view.captured = 1;
}

// --- The holder and its window
// --------------------------------------------------------------------

GeoViewHolder* geo_view_holder_create(const ZRRect& pixels) {
    auto* holder = static_cast<GeoViewHolder*>(heap_alloc(sizeof(GeoViewHolder)));
    auto* plane = static_cast<GeoPlane*>(heap_alloc(sizeof(GeoPlane)));
    // Both blocks are requested before the test, so one branch covers either failure and gives
    // back whichever block was obtained.
    if (holder == nullptr || plane == nullptr) {
        heap_free(holder);
        heap_free(plane);
        return nullptr;
    }
    *plane = GeoPlane{};
    geo_view_init(*plane, geo_doc_initial_window());
    *holder = GeoViewHolder{};
    // This has to follow the assignment of the empty holder above, which would otherwise wipe the
    // pointer. The view stays unset until geo_view_create.
    holder->plane = plane;
    holder->start_x = GeoInterval{GEO_ZERO, GEO_ONE};
    holder->pixels = pixels;
    return holder;
}

void geo_view_holder_destroy(GeoViewHolder* holder) {
    if (holder == nullptr) return;
    // Each part is released the way it was obtained: the view with delete, the plane and holder
    // with heap_free. The holder goes last because it has the pointers to the other two.
    delete holder->view;
    heap_free(holder->plane);
    heap_free(holder);
}

// Needs a holder with a plane. It clears the content area but draws no figures, so the caller has
// to redraw afterwards.
void geo_view_set_pixel_rect(const ZRRect& rect, GeoViewHolder& holder) {
    GeoPlane& plane = *holder.plane;
    const auto w = static_cast<int16_t>(rect.right - rect.left);
    const auto h = static_cast<int16_t>(rect.bottom - rect.top);
    // The sizes are compared before plane.pixels is overwritten. Only a change of width or height
    // sets the redraw flag; moving a rectangle of the same size does not.
    if (w != static_cast<int16_t>(plane.pixels.right - plane.pixels.left) ||
        h != static_cast<int16_t>(plane.pixels.bottom - plane.pixels.top)) {
        holder.redraw = 1;
    }
    holder.pixels = rect;
    plane.pixels = rect;
    GeoGraph::set_window_scales(plane, plane.window);
    disp_fill_content(COLOR_WHITE);
    if (holder.view != nullptr) GeoGraph::fit_plane(plane, *holder.view);
}

void geo_view_apply_axes_setting(GeoViewHolder& holder) {
    if (holder.view == nullptr) return;
    uint16_t& f = holder.view->flags;
    // Setting 0 hides the axes and end labels, 1 shows the axes alone, 2 shows both. Another value
    // returns with all flags untouched, including the one cleared after the switch.
    switch (holder.axes_setting) {
        case 0:
            f &= static_cast<uint16_t>(~(GEO_GRAPH_AXES | GEO_GRAPH_END_LABELS));
            break;
        case 1:
            f = static_cast<uint16_t>((f | GEO_GRAPH_AXES) & ~GEO_GRAPH_END_LABELS);
            break;
        case 2:
            f |= GEO_GRAPH_AXES | GEO_GRAPH_END_LABELS;
            break;
        default:
            return;
    }
    f &= static_cast<uint16_t>(~GEO_GRAPH_ALL_LABELS);
}

// Scales one range of the view so that its height to width ratio equals that of the plane's
// window. It must run before fit_plane, since the plane's present window is the reference.
void geo_view_match_aspect(GeoViewHolder& holder, int enlarge) {
    if (holder.view == nullptr) return;
    SimpleGeometryView& v = *holder.view;
    const GeoBox& w = holder.plane->window;
    const GeoNum pa = (w.top - w.bottom) / (w.right - w.left);
    const GeoNum va = (v.y_max - v.y_min) / (v.x_max - v.x_min);
    // A zero or non-finite ratio cannot be divided by, so the ranges are left as they are.
    if (!geo_num_is_finite(pa) || !geo_num_is_finite(va) || geo_num_is_zero(va) ||
        geo_num_is_zero(pa)) {
        return;
    }
    // For a plane window 10 wide and 5 high and a view of 4 by 4, pa is 0.5 and va is 1. With
    // enlarge the width becomes 4 x 2 = 8; without it the height becomes 4 x 0.5 = 2. With enlarge
    // set, neither range shrinks, because the other branch then runs only when pa is at least va.
    if (enlarge != 0 && pa < va) {
        v.set_x_range(geo_interval_scale(va / pa, v.x_range()));
    } else {
        v.set_y_range(geo_interval_scale(pa / va, v.y_range()));
    }
}

void geo_view_window_check_record(const GeoBox& box, BcdNumber out[3]) {
    // The record holds left, right and the middle y, not the y edges. A middle within the
    // tolerance becomes exactly 0, so rounding residue does not reach the exponent comparison in
    // geo_vwin_check.
    GeoNum middle = cleaned((box.top + box.bottom) * GEO_HALF);
    if (abs(middle) < GEO_TOLERANCE) middle = GEO_ZERO;
    number_from_work(box.left, out[0]);
    number_from_work(box.right, out[1]);
    number_from_work(middle, out[2]);
}

int geo_vwin_check(const BcdNumber record[3]) {
    static const GeoNum low = geo_num_from_text("1E-4");
    static const GeoNum high = geo_num_from_int(2000000);
    GeoNum xmin;
    GeoNum xmax;
    GeoNum ymid;
    number_to_work_a(record[0], xmin);
    number_to_work_a(record[1], xmax);
    number_to_work_a(record[2], ymid);
    if (!geo_num_is_finite(xmin) || !geo_num_is_finite(xmax) || !geo_num_is_finite(ymid)) {
        return CALC_ERR_RANGE;
    }
    if (!(xmax > xmin)) return CALC_ERR_RANGE;
    const GeoNum d = rounded(xmax - xmin);
    // The width, rounded to four significant digits, must lie from 0.0001 to 2000000. The negated
    // comparisons also refuse a value for which neither comparison holds.
    if (!(d >= low) || !(d <= high)) return CALC_ERR_RANGE;
    // A middle of 0 has no meaningful decimal exponent, so the spread test is skipped.
    if (geo_num_equal(ymid, GEO_ZERO)) return 0;
    const int32_t e_mid = exponent_of(rounded(ymid));
    const int32_t e_min = exponent_of(rounded(xmin));
    const int32_t e_max = exponent_of(rounded(xmax));
    const auto spread = [](int32_t a, int32_t b) { return a > b ? a - b : b - a; };
    // With xmin = 0.001, exponent -3, a middle y of 3000000 has exponent 6 and passes with a
    // spread of 9; 30000000 gives 10 and is refused.
    if (spread(e_mid, e_min) > kExponentSpread || spread(e_mid, e_max) > kExponentSpread) {
        return CALC_ERR_RANGE;
    }
    return 0;
}

int geo_view_check_window(const GeoBox* box, const GeoBox& previous, GeoViewHolder& holder,
                          int use_box, int show_errors) {
    // The plane's window is checked when use_box is 0 or no box is given, so in that case the
    // plane must already be fitted to the new ranges.
    const GeoBox& checked = use_box != 0 && box != nullptr ? *box : holder.plane->window;
    BcdNumber record[3];
    geo_view_window_check_record(checked, record);
    const int code = geo_vwin_check(record);
    if (code == 0) return 0;
    if (show_errors != 0) (void)err_box(code, 1);
    if (holder.view != nullptr) {
        // Only the view is put back to the previous window. The plane is not touched, so the
        // caller must run fit_plane after a nonzero code.
        set_view_window(*holder.view, previous);
        geo_view_match_aspect(holder, 0);
    }
    return code;
}

int geo_view_set_box(const GeoBox& box, GeoViewHolder& holder, int show_errors) {
    if (holder.view == nullptr || holder.plane == nullptr) return 0;
    // A copy rather than a reference, since fit_plane changes the plane's window later while this
    // is needed to undo the change.
    const GeoBox previous = holder.plane->window;
    GeoBox clean = box;
    for (GeoNum* n : {&clean.left, &clean.right, &clean.top, &clean.bottom}) *n = cleaned(*n);
    set_view_window(*holder.view, clean);
    geo_view_match_aspect(holder, 0);
    // The box as asked for is checked, not the y range after aspect matching. The fit that follows
    // serves both outcomes, as the view then has either the new or the restored ranges.
    const int code = geo_view_check_window(&clean, previous, holder, 1, show_errors);
    GeoGraph::fit_plane(*holder.plane, *holder.view);
    return code;
}

namespace {

// The window checked against the one before the change; the plane fitted.
void settle(GeoViewHolder& holder, const GeoBox& previous) {
    // The first fit puts the new ranges into the plane, where the check reads them; the second
    // takes over the restored ranges after a refusal. View and plane must both exist.
    GeoGraph::fit_plane(*holder.plane, *holder.view);
    if (geo_view_check_window(nullptr, previous, holder, 0, 1) != 0) {
        GeoGraph::fit_plane(*holder.plane, *holder.view);
    }
}

void zoom_by(GeoViewHolder& holder, const GeoNum& factor) {
    if (holder.view == nullptr || holder.plane == nullptr) return;
    const GeoBox previous = holder.plane->window;
    SimpleGeometryView& v = *holder.view;
    // Both ranges get the same factor, so the aspect is kept: GEO_HALF makes the visible area half
    // as wide and high, GEO_TWO doubles both.
    v.set_x_range(geo_interval_scale(factor, v.x_range()));
    v.set_y_range(geo_interval_scale(factor, v.y_range()));
    settle(holder, previous);
}

}  // namespace

void geo_view_zoom_in(GeoViewHolder& holder) {
    zoom_by(holder, GEO_HALF);
}

void geo_view_zoom_out(GeoViewHolder& holder) {
    zoom_by(holder, GEO_TWO);
}

void geo_view_zoom_fit(GeoViewHolder& holder) {
    if (holder.view == nullptr || holder.plane == nullptr) return;
    const GeoBox previous = holder.plane->window;
    // Fitting begins from the x range saved when the view was made, so the result does not depend
    // on earlier zooming. Matching with enlarge then only widens ranges, which keeps the fitted
    // extent in sight.
    holder.view->set_x_range(holder.start_x);
    GeoGraph::fit_to_extent(*holder.view);
    geo_view_match_aspect(holder, 1);
    settle(holder, previous);
}

void geo_view_zoom_pixel_rect(const ZRRect& rect, GeoViewHolder& holder) {
    if (holder.plane == nullptr) return;
    const GeoBox box = GeoGraph::screen_rect_to_box(*holder.plane, rect);
    (void)geo_view_set_box(box, holder, 1);
}

void geo_view_scroll(GeoViewHolder& holder, int32_t dx, int32_t dy) {
    if (holder.plane == nullptr) return;
    // The plane's own pixel rectangle is shifted and converted back to world coordinates, giving a
    // window of the same size moved by dx and dy pixels. After a refusal the redraw still runs and
    // shows the restored window.
    ZRRect moved = holder.plane->pixels;
    moved.offset(dx, dy);
    geo_view_zoom_pixel_rect(moved, holder);
    start_busy();
    redraw_view(holder);
}

// --- Transforms of the whole figure --------------------------------------------------------------

void GeometryTransformHandler::handle(const GeoTransform& transform, int show_errors) {
    if (state_ != nullptr) geo_view_follow_transform(*state_, transform, show_errors);
}

void geo_view_follow_transform(GeometryAppState& state, const GeoTransform& t, int show_errors) {
    GeoViewHolder* holder = state.holder;
    if (holder == nullptr || holder->plane == nullptr || holder->view == nullptr) return;
    const GeoPlane& plane = *holder->plane;
    // The window follows the figure by sending its lower left and upper right corners through the
    // same transform. If a mirroring puts the left edge beyond the right one, geo_vwin_check
    // refuses the box and the former window is kept.
    const GeoPoint lower_left =
        GeoGraph::screen_to_world(plane, holder->pixels.left, holder->pixels.bottom);
    const GeoPoint upper_right =
        GeoGraph::screen_to_world(plane, holder->pixels.right, holder->pixels.top);
    const GeoPoint p1 = geo_xform_apply_point(lower_left, t);
    const GeoPoint p2 = geo_xform_apply_point(upper_right, t);
    GeoBox box;
    box.left = p1.x;
    box.right = p2.x;
    box.top = p2.y;
    box.bottom = p1.y;
    box.valid = 1;
    (void)geo_view_set_box(box, *holder, show_errors);
    start_busy();
    redraw_view(*holder);
}

// --- Making the view and the full redraw
// ----------------------------------------------------------

void geo_view_create(GeometryAppState& state) {
    GeometryDocument* document = state.document;
    if (document == nullptr || state.holder == nullptr) return;
    // The handler keeps a pointer to state, so state must outlive it. The one installed before is
    // deleted before its pointer is overwritten.
    auto* handler = new GeometryTransformHandler(&state);
    delete document->model.transform_handler;
    document->model.transform_handler = handler;
    auto* view = new SimpleGeometryView(&document->model.figures);
    if (view == nullptr) return;
    view->flags |= GEO_GRAPH_COMMON_SCALE;
    GeoGraph::fit_to_extent(*view);
    // The old view is deleted only once the new one exists and is fitted. Its domain is then saved
    // as the x range that geo_view_zoom_fit returns to.
    delete state.holder->view;
    state.holder->view = view;
    state.holder->start_x = view->domain();
    geo_view_apply_doc_settings(state);
}

void geo_view_assign_angle_marks(GeometryAppState& state) {
    if (state.document == nullptr || state.holder == nullptr || state.holder->plane == nullptr) {
        return;
    }
    // Marks are assigned for the plane's current window and the document's angle unit, so they are
    // worked out again on each full redraw.
    geo_assign_parallel_marks(*state.document, state.holder->plane->window,
                              state.document->angle_unit());
}

void geo_view_redraw_all(GeometryAppState& state) {
    geo_redraw_pending = 0;
    start_busy();
    // The hover pointers and blinking state are dropped before drawing, even when there is no
    // holder and the function ends early.
    state.hovered = nullptr;
    state.hovered_second = nullptr;
    state.blinking = 0;
    if (state.holder == nullptr) return;
    state.holder->redraw = 1;
    geo_view_assign_angle_marks(state);
    redraw_view(*state.holder);
    // The panel's drawer keeps its own re-entry guard (box_busy): setting it here would make
    // the drawer skip the panel, leaving its rows white while the box is still shown.
    if (state.box_busy == 0 && state.panel_redraw != nullptr) state.panel_redraw(state);
}

// --- Small shared routines -----------------------------------------------------------------------

GeoRecord geo_record_from_point(const GeoPoint& p) {
    // Points and directions fill the third slot with zero; the kind alone tells them apart. A line
    // needs all three slots for its coefficients.
    return GeoRecord{GEO_KIND_POINT, {p.x, p.y, GEO_ZERO}};
}

GeoRecord geo_record_from_direction(const GeoPoint& d) {
    return GeoRecord{GEO_KIND_VECTOR, {d.x, d.y, GEO_ZERO}};
}

GeoRecord geo_record_from_line(const GeoLine& line) {
    return GeoRecord{GEO_KIND_LINE, {line.a, line.b, line.c}};
}

void geo_point_add(const GeoPoint& p, GeoPoint& into) {
    // The sum is stored in into. Passing the same point for both arguments doubles it, as each
    // coordinate is read before it is written.
    into.x = geo_num_add(into.x, p.x);
    into.y = geo_num_add(into.y, p.y);
}
