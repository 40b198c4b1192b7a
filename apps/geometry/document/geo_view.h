// The view of a Geometry document: SimpleGeometryView, the GeoGraph whose content is the
// document's figure list, kept in a view holder with the coordinate plane (GeoPlane) that maps
// the view window onto the 384 x 192 content area. The holder owns the window operations (set
// a box, zoom, scroll, fit), every full redraw goes through geo_view_redraw_all in its layer
// order (white, background picture, object areas, grid and axes, trace, the objects that are not
// points, the points, the selection), and the view window follows transforms of the whole
// figure through the transform handler the document keeps.
//
// The view refuses a window that the V-Window check refuses: the previous window comes back
// (with the Range ERROR box where the caller asks for it). Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/geometry/document/geo_document.h"
#include "apps/geometry/document/gob_list.h"
#include "apps/geometry/draw/geo_plane.h"
#include "number/number_forms.h"

struct GeometryAppState;

// Drawing kinds of the background: a colour image (copied pixel for pixel), a plain picture.
constexpr uint8_t GEO_BACKGROUND_IMAGE = 2;
constexpr uint8_t GEO_BACKGROUND_PICTURE = 1;
// Pixel kinds of a background's image record.
constexpr uint16_t GEO_PIXELS_FULL_COLOUR = 16;
constexpr uint16_t GEO_PIXELS_COLOUR_CODES = 3;
// The content area as a captured background: 384 x 192 RGB565.
constexpr uint32_t GEO_CAPTURE_BYTES = 384u * 192u * 2u;
// Rows the background moves up while the measurement box is shown.
constexpr int32_t GEO_BOX_SHIFT_ROWS = 14;
// Drawing mode of an animation frame.
constexpr uint16_t GEO_MODE_ANIMATION = 19;

// A background picture's record as the picture files give it.
struct GeoImageRecord {
    uint32_t value;
    uint16_t width;
    uint16_t height;
    uint16_t pixel_kind;  // 16 full colour, 3 colour codes
    uint8_t fade;
};

class GeometryView : public GeoGraph {};

class SimpleGeometryView : public GeometryView {
  public:
    // The default GeoGraph state, no background, on the list (not owned).
    explicit SimpleGeometryView(gob_list* list) : objects_(list) {}
    // The objects' bounding box, held to +-100000 and widened where it is narrower than 2e-4
    // (the initial window for an empty list).
    void extent(GeoInterval& x, GeoInterval& y) override;
    // The selection pass.
    void redraw(GeoPlane& plane) override;
    void draw_background(GeoPlane& plane) override;
    void draw_areas(GeoPlane& plane) override;
    // The objects that are not points, each after its relation marks, then the points.
    void update(GeoPlane& plane) override;
    // The grid, axes and labels of GeoGraph's redraw (the view's own redraw is the selection).
    void draw_frame(GeoPlane& plane) { GeoGraph::redraw(plane); }
    void redraw_all(GeoPlane& plane) override;
    GeoGraph* clone() override;
    gob_list* objects() const { return objects_; }

    // The bitmap record handed to the system's drawing of a plain picture.
    int32_t picture_x = 0;
    int32_t picture_y = 0;
    int32_t source_x = 0;
    int32_t source_row = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint8_t draw_kind = 0;
    const uint8_t* data = nullptr;
    uint8_t fade = 0;
    // The background pixels (null for none; the picture loader's), and whether they hold the
    // whole content area as drawn.
    uint8_t* picture_buffer = nullptr;
    int32_t captured = 0;
    uint16_t picture_kind = 0;
    GeoImageRecord picture_record{};
    // Whether the measurement box is shown (it covers the bottom of the screen: the captured
    // background moves up).
    uint8_t box_shown = 0;

  private:
    gob_list* objects_;
};

// The view holder of the application state.
struct GeoViewHolder {
    SimpleGeometryView* view = nullptr;
    GeoPlane* plane = nullptr;
    // 0 no axes, 1 axes, 2 axes with their end values.
    int32_t axes_setting = 0;
    int32_t word0 = 0;
    GeoInterval start_x{};
    int32_t word1 = 1;
    // 1 while a full redraw is pending or running.
    uint8_t redraw = 1;
    ZRRect pixels{};
};

// The view transform handler: tells the view of the application state about a transform.
class GeometryTransformHandler : public transform_event_handler {
  public:
    explicit GeometryTransformHandler(GeometryAppState* state) : state_(state) {}
    void handle(const GeoTransform& transform, int show_errors) override;

  private:
    GeometryAppState* state_;
};

// A plane for the window x -7.64 .. 7.68, y -3.8 .. 3.84, no view, axes 0, start interval (0, 1),
// redraw pending, the pixel rectangle. Null when it cannot be had.
GeoViewHolder* geo_view_holder_create(const ZRRect& pixels);
void geo_view_holder_destroy(GeoViewHolder* holder);
// The view of the state's document: its transform handler, a new view on the figure list with
// one common scale, fitted to the objects; then the document's settings and window applied.
void geo_view_create(GeometryAppState& state);
// The full redraw of the state's view (flags reset; without a view or plane nothing else).
void geo_view_redraw_all(GeometryAppState& state);
void geo_view_set_pixel_rect(const ZRRect& rect, GeoViewHolder& holder);
// The holder's axes setting into the view's flags.
void geo_view_apply_axes_setting(GeoViewHolder& holder);
// The view window becomes the box (tail-cleaned, aspect matched, checked: a refused window gives
// the previous one back, with Range ERROR when show_errors is set). Answers 0 when the box was
// accepted, else the refusal's error code.
int geo_view_set_box(const GeoBox& box, GeoViewHolder& holder, int show_errors);
void geo_view_zoom_pixel_rect(const ZRRect& rect, GeoViewHolder& holder);
void geo_view_scroll(GeoViewHolder& holder, int32_t dx, int32_t dy);
void geo_view_zoom_in(GeoViewHolder& holder);
void geo_view_zoom_out(GeoViewHolder& holder);
void geo_view_zoom_fit(GeoViewHolder& holder);
// The y interval follows the plane's aspect (with enlarge the window only grows).
void geo_view_match_aspect(GeoViewHolder& holder, int enlarge);
// The three stored-form numbers the V-Window check reads: left x, right x, middle y.
void geo_view_window_check_record(const GeoBox& box, BcdNumber out[3]);
// Checks the box (or the plane's window without use_box): 0 when accepted; otherwise the view
// goes back to the previous box and the error code is answered (shown with show_errors).
int geo_view_check_window(const GeoBox* box, const GeoBox& previous, GeoViewHolder& holder,
                          int use_box, int show_errors);
// The background: a plain picture or a colour image (placement fields computed, not captured).
void geo_view_set_background_picture(const GeoImageRecord& record, SimpleGeometryView& view,
                                     int colour, uint8_t* data);
void geo_view_set_background_image(const GeoImageRecord& record, SimpleGeometryView& view,
                                   int colour, uint8_t* data);
void geo_view_place_background(SimpleGeometryView& view, int colour);
// The picture alone drawn centred into a white content area, which then becomes the buffer
// (the buffer must hold GEO_CAPTURE_BYTES).
void geo_view_capture_background(SimpleGeometryView& view);
// The angle relations' parallel marks assigned before a full redraw.
void geo_view_assign_angle_marks(GeometryAppState& state);
// The window of the view follows a transform of the whole figure.
void geo_view_follow_transform(GeometryAppState& state, const GeoTransform& transform,
                               int show_errors);
// The V-Window check of a record: 0 when the window is accepted, else the error code.
int geo_vwin_check(const BcdNumber record[3]);

// Small shared routines.
GeoRecord geo_record_from_point(const GeoPoint& p);
GeoRecord geo_record_from_direction(const GeoPoint& d);
GeoRecord geo_record_from_line(const GeoLine& line);
void geo_point_add(const GeoPoint& p, GeoPoint& into);
