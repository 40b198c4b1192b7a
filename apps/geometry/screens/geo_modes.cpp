/*
 * Turns cursor keys, EXE, EXIT and grasp into actions according to the current interaction mode. A
 * cursor key moves the cursor or the view, the preview inverts a shape between the stored points
 * and the cursor, and EXE either stores a point or carries out the action with the points already
 * stored. GeoModeState carries the mode, tool, command, counter and up to three points between
 * calls, with -1 marking an unset coordinate. Leaving a mode goes through a reset, cancel or end
 * function, because some modes hold selections, text or screen areas that must be released first.
 */
#include "apps/geometry/screens/geo_modes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "apps/geometry/document/geo_doc_edit.h"
#include "apps/geometry/document/geo_selector.h"
#include "apps/geometry/document/geo_view.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/screens/geo_area_line.h"
#include "apps/geometry/screens/geo_commands.h"
#include "apps/geometry/screens/geo_hover.h"
#include "apps/geometry/screens/geo_menu_commands.h"
#include "apps/geometry/screens/geo_message_box.h"
#include "base/display.h"
#include "base/heap.h"
#include "base/host.h"
#include "base/key_codes.h"
#include "sysui/status_bar.h"

int32_t geo_area_text_cursor = 0;
// Text of the cursor's world position, rewritten after each cursor key; without a plane the
// previous text stays.
char geo_cursor_coordinates[128] = {};

namespace {

constexpr int32_t kAnchorArm = 2;  // the anchor cross: 5-pixel lines

// A point counts as set only when both coordinates are 0 or more, so (0, 0) is a valid point and
// -1 means none.
bool is_set(int16_t x, int16_t y) {
    return x >= 0 && y >= 0;
}

GeoScreenPoint anchor_of(const GeoModeState& mode) {
    return GeoScreenPoint{mode.anchor_x, mode.anchor_y};
}

GeoScreenPoint second_of(const GeoModeState& mode) {
    return GeoScreenPoint{mode.second_x, mode.second_y};
}

GeoScreenPoint cursor_point() {
    return GeoScreenPoint{geo_cursor.x, geo_cursor.y};
}

void set_anchor(GeoModeState& mode, GeoScreenPoint p) {
    mode.anchor_x = static_cast<int16_t>(p.x);
    mode.anchor_y = static_cast<int16_t>(p.y);
}

// Clears all three points together, so that no stale second or third point is taken for part of
// the next shape.
void forget_points(GeoModeState& mode) {
    mode.anchor_x = mode.anchor_y = -1;
    mode.second_x = mode.second_y = -1;
    mode.third_x = mode.third_y = -1;
}

// Answers null while there is no application state or holder, so each caller must test the result.
GeoPlane* plane() {
    GeometryAppState* s = geo_app_state;
    return s != nullptr && s->holder != nullptr ? s->holder->plane : nullptr;
}

// ---- Previews: 1-pixel lines that invert what lies beneath -------------------------------------

void xor_shape(uint8_t kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // XOR with white flips every colour bit, so drawing the same shape a second time brings back
    // what was there. The shape goes to VRAM only.
    PlotCursor cursor = {PLOT_TO_VRAM, {}, 0, 0, 0};
    const ShapeRecord shape = {x1, y1, x2, y2, 2, kind, STYLE_PLAIN, COMBINE_XOR, 0, 0};
    disp_draw_shape(RGB565_WHITE, 0, &cursor, &shape, 1, 0);
}

void xor_line(GeoScreenPoint a, GeoScreenPoint b) {
    xor_shape(SHAPE_LINE, a.x, a.y, b.x, b.y);
}

void xor_box(GeoScreenPoint a, GeoScreenPoint b) {
    // The opposite edges of a flat box fall on the same pixels, where inverting twice could leave
    // nothing to see, so a single line is drawn instead.
    if (a.x == b.x || a.y == b.y) {
        xor_line(a, b);
        return;
    }
    xor_shape(SHAPE_BOX, a.x, a.y, b.x, b.y);
}

// The circle's radius travels in the shape record's x2 field, and y2 is unused.
void xor_circle(GeoScreenPoint centre, int32_t radius) {
    xor_shape(SHAPE_CIRCLE, centre.x, centre.y, radius, 0);
}

int32_t clamp(int32_t v, int32_t low, int32_t high) {
    return v < low ? low : (v > high ? high : v);
}

// The arms are cut at the edges of the drawing area: an anchor at x 1 gets a horizontal arm from 0
// to 3. The centre pixel lies on both arms, so it is inverted twice and looks unchanged.
void anchor_mark(GeoScreenPoint a) {
    xor_line(GeoScreenPoint{clamp(a.x - kAnchorArm, 0, GEO_AREA_RIGHT), a.y},
             GeoScreenPoint{clamp(a.x + kAnchorArm, 0, GEO_AREA_RIGHT), a.y});
    xor_line(GeoScreenPoint{a.x, clamp(a.y - kAnchorArm, 0, GEO_AREA_BOTTOM)},
             GeoScreenPoint{a.x, clamp(a.y + kAnchorArm, 0, GEO_AREA_BOTTOM)});
}

// ---- The cursor's world coordinates
// --------------------------------------------------------------

void write_coordinates() {
    // Converts the cursor's pixel to world coordinates and formats both numbers; snprintf cuts the
    // result to the buffer if it would not fit.
    GeoPlane* p = plane();
    if (p == nullptr) return;
    const GeoPoint w = GeoGraph::screen_to_world(*p, geo_cursor.x, geo_cursor.y);
    char x[GEO_NUM_TEXT_SIZE] = {};
    char y[GEO_NUM_TEXT_SIZE] = {};
    geo_num_to_text(std::span<char, GEO_NUM_TEXT_SIZE>(x), w.x);
    geo_num_to_text(std::span<char, GEO_NUM_TEXT_SIZE>(y), w.y);
    std::snprintf(geo_cursor_coordinates, sizeof geo_cursor_coordinates, "(%s, %s)", x, y);
}

// Runs the step with the measurement box's two areas kept when the box is shown.
template <typename Step>
void keeping_box_areas(Step step) {
    if (geo_box_shown == 0) {
        step();
        return;
    }
    // The buffer is static to keep about 23 KB off the stack. Each lambda type instantiates the
    // template anew and so has a buffer of its own, but a step must not re-enter its own
    // instantiation.
    static uint8_t areas[GEO_BOX_AREAS_BYTES];
    geo_box_areas_save(areas);
    step();
    geo_box_areas_restore(areas);
}

// Selection and construction modes pick without clicking and redraw only when the pick asks for
// it; drawing modes use the hover update instead. The remaining modes show no hover.
void hover_at_cursor_for(const GeoModeState& mode) {
    switch (mode.mode) {
        case GEO_MODE_SELECT_OTHER:
        case GEO_MODE_SELECT:
        case GEO_MODE_TANGENT:
        case GEO_MODE_TRANSFORM: {
            int redraw = 0;
            gobject* picked = nullptr;
            (void)geo_pick_at(cursor_point(), 0, &picked, &redraw);
            if (redraw != 0) geo_app_redraw(0);
            break;
        }
        case GEO_MODE_DRAW:
            // Once the arc's second point is set, hovering stays off; draw_action clears the hover
            // in the same step that stores the point.
            if (mode.tool == GEO_TOOL_ARC && is_set(mode.second_x, mode.second_y)) break;
            geo_hover_update(cursor_point());
            break;
        case GEO_MODE_SHAPE:
            geo_hover_update(cursor_point());
            break;
        default:
            break;
    }
}

// The object under the cursor, or a new point at the cursor (the edit ended first).
gobject* centre_at_cursor() {
    int redraw = 0;
    gobject* picked = nullptr;
    (void)geo_pick_at(cursor_point(), 0, &picked, &redraw);
    if (picked != nullptr) {
        // An existing object needs no new point, so the edit is closed here, before the
        // transformation that follows.
        if (geo_document != nullptr) geo_doc_finish_edit(*geo_document);
        return picked;
    }
    // The new point can come back null, which the callers test before they transform.
    return geo_draw_point(cursor_point(), 0);
}

// The angle typed in the document's unit as radians.
GeoNum radians_of(const GeoNum& angle) {
    // Any setting other than radians, and a missing document, is converted as degrees: 90 gives 90
    // * pi / 180 = pi / 2.
    if (geo_document != nullptr && geo_document->angle_unit_setting == GEO_ANGLE_RADIANS) {
        return angle;
    }
    return geo_num_div(geo_num_mul(angle, GEO_PI), geo_num_from_int(180));
}

// Carries out the pending construct or transform command at the cursor. Answers 1 when the command
// is over, which makes geo_app_mode_action return to Select, and 0 when nothing usable was under
// the cursor, so that the user can try again in the same mode.
int construct_action(GeoModeState& mode) {
    const GeoScreenPoint at = cursor_point();
    int redraw = 0;
    gobject* picked = nullptr;
    switch (mode.command) {
        case GEO_CMD_TANGENT:
            (void)geo_pick_at(at, 0, &picked, &redraw);
            if (picked == nullptr) return 0;
            if (geo_document != nullptr) geo_document->pick_mask = GEO_PICK_ALL;
            geo_status_clear();
            (void)geo_cmd_tangent(picked, at);
            (void)geo_app_save();
            return 1;
        case GEO_CMD_REFLECTION:
            (void)geo_pick_at(at, 0, &picked, &redraw);
            // A picked object takes precedence; a coordinate axis is tried as the mirror only when
            // no object was hit.
            if (picked != nullptr) {
                (void)geo_cmd_reflect(picked);
            } else if (geo_cmd_reflect_in_axis(at) != 0) {
                geo_status_clear();
            } else {
                return 0;
            }
            (void)geo_app_save();
            return 1;
        case GEO_CMD_TRANSLATE_VECTOR:
            (void)geo_pick_at(at, 0, &picked, &redraw);
            if (picked == nullptr) return 0;
            (void)geo_cmd_translate(picked);
            (void)geo_app_save();
            return 1;
        case GEO_CMD_ROTATION:
        case GEO_CMD_DILATION: {
            const int kind = mode.command == GEO_CMD_ROTATION ? 0 : 1;
            GeoNum value{};
            // The value is asked for before a centre is picked or created, so an input that ends
            // without a value leaves no stray point behind. The answer 1 still ends the mode.
            if (geo_angle_factor_input(kind, &value) != 0) return 1;
            gobject* centre = centre_at_cursor();
            if (centre == nullptr) return 1;
            if (kind == 0) {
                (void)geo_cmd_rotate(radians_of(value), centre, 0);
            } else {
                (void)geo_cmd_dilate(value, centre);
            }
            (void)geo_app_save();
            return 1;
        }
        case GEO_CMD_SYMMETRY: {
            gobject* centre = centre_at_cursor();
            // Point symmetry is a half turn about the centre. GEO_PI is in radians already, so it
            // does not pass through radians_of.
            if (centre != nullptr) (void)geo_cmd_rotate(GEO_PI, centre, 1);
            (void)geo_app_save();
            return 1;
        }
        default:
            return 0;
    }
}

int32_t linear_class_of(int16_t tool) {
    switch (tool) {
        case GEO_TOOL_LINE:
            return GEO_CLASS_LINE;
        case GEO_TOOL_VECTOR:
            return GEO_CLASS_VECTOR;
        case GEO_TOOL_RAY:
            return GEO_CLASS_HALF_LINE;
        // The segment tool is handled here, along with any tool not named above.
        default:
            return GEO_CLASS_SEGMENT;
    }
}

// The first EXE of a tool anchors and ends the current edit (but not inside a polygon, so that
// undo takes a whole polygon back).
void anchor_here(GeoModeState& mode) {
    set_anchor(mode, cursor_point());
    // A nonzero counter means that sides of the current polygon are already drawn.
    const bool inside_polygon = mode.tool == GEO_TOOL_POLYGON && mode.counter != 0;
    if (!inside_polygon && geo_document != nullptr) geo_doc_finish_edit(*geo_document);
}

// Draws one side from the anchor to the cursor and makes the cursor the next anchor. For a
// triangle, EXE at A anchors; at B it draws AB and keeps A as the start (counter 1); at C it draws
// BC (counter 2); at A again it draws CA, whose second end is the start, and the polygon restarts
// with counter 0.
void polygon_step(GeoModeState& mode) {
    gobject* segment = geo_draw_linear(anchor_of(mode), cursor_point(), GEO_CLASS_SEGMENT);
    (void)geo_app_save();
    gobject* first = nullptr;
    gobject* second = nullptr;
    // When no segment with two ends came back, the anchor still moves to the cursor, but the side
    // is not counted.
    if (segment == nullptr || !segment->segment_ends(first, second)) {
        set_anchor(mode, cursor_point());
        return;
    }
    if (geo_polygon_start == nullptr) {
        // The corner is compared as an object, not by position: the polygon closes only when the
        // last side ends on the very point that began the first.
        geo_polygon_start = first;
    } else if (second == geo_polygon_start) {
        geo_polygon_restart(mode);
        return;
    }
    set_anchor(mode, cursor_point());
    ++mode.counter;
}

// EXE in Draw mode. The first press of a tool that needs several points only stores the anchor; a
// later one draws and saves. The mode and tool stay as they are, so the next shape can follow at
// once.
int draw_action(GeoModeState& mode) {
    const GeoScreenPoint at = cursor_point();
    const bool anchored = is_set(mode.anchor_x, mode.anchor_y);
    switch (mode.tool) {
        case GEO_TOOL_POINT:
            (void)geo_draw_point(at, 1);
            (void)geo_app_save();
            return 1;
        case GEO_TOOL_LINE:
        case GEO_TOOL_SEGMENT:
        case GEO_TOOL_VECTOR:
        case GEO_TOOL_RAY:
            if (!anchored) {
                anchor_here(mode);
                return 1;
            }
            (void)geo_draw_linear(anchor_of(mode), at, linear_class_of(mode.tool));
            // The points are dropped only after the draw call has read them; with the anchor gone,
            // the next EXE starts a new shape.
            forget_points(mode);
            (void)geo_app_save();
            return 1;
        case GEO_TOOL_CIRCLE:
            if (!anchored) {
                anchor_here(mode);
                return 1;
            }
            (void)geo_draw_circle(anchor_of(mode), at);
            forget_points(mode);
            (void)geo_app_save();
            return 1;
        case GEO_TOOL_SEMICIRCLE:
            if (!anchored) {
                anchor_here(mode);
                return 1;
            }
            (void)geo_draw_semicircle(at, anchor_of(mode));
            forget_points(mode);
            (void)geo_app_save();
            return 1;
        case GEO_TOOL_ARC:
            if (!anchored) {
                anchor_here(mode);
                return 1;
            }
            // An arc takes three presses: the centre, the point that fixes the radius, and the
            // point that ends it.
            if (!is_set(mode.second_x, mode.second_y)) {
                mode.second_x = static_cast<int16_t>(at.x);
                mode.second_y = static_cast<int16_t>(at.y);
                geo_hover_clear();
                return 1;
            }
            (void)geo_draw_arc(anchor_of(mode), second_of(mode), at);
            forget_points(mode);
            (void)geo_app_save();
            return 1;
        case GEO_TOOL_POLYGON:
            if (!anchored) {
                anchor_here(mode);
                return 1;
            }
            polygon_step(mode);
            return 1;
        default:
            return 1;
    }
}

}  // namespace

// ---- Resets
// --------------------------------------------------------------------------------------

void geo_mode_set(GeoModeState& mode, int16_t number) {
    // The mode number is kept both here and in the plane, so mode changes go through this function
    // to hold the two equal.
    mode.mode = number;
    GeoPlane* p = plane();
    if (p != nullptr) p->mode = static_cast<uint16_t>(number);
}

// Forgets the polygon in progress without touching the sides already drawn; the next EXE then
// anchors a new one.
void geo_polygon_restart(GeoModeState& mode) {
    geo_polygon_start = nullptr;
    forget_points(mode);
    if (geo_document != nullptr) geo_document->pick_mask = GEO_PICK_ALL;
    mode.counter = 0;
}

void geo_mode_reset(GeoModeState& mode, int kind) {
    // The mode being left is wound up first, while its number still tells what has to be undone.
    // Area calculation and attached angle are already back in Select when this switch ends.
    switch (mode.mode) {
        case GEO_MODE_PAN:
        case GEO_MODE_SCROLL:
            if (geo_app_state != nullptr) geo_view_redraw_all(*geo_app_state);
            break;
        case GEO_MODE_AREA_CALC:
            geo_area_calc_end(mode);
            break;
        case GEO_MODE_ATTACHED_ANGLE:
            geo_attached_angle_finish(0);
            geo_mode_set(mode, GEO_MODE_SELECT);
            break;
        default:
            break;
    }
    forget_points(mode);
    // This kind clears the points and goes no further, so tool, command and counter survive.
    if (kind == GEO_RESET_POINTS) return;
    if (kind == GEO_RESET_FULL) {
        mode.tool = GEO_TOOL_POINT;
        mode.command = GEO_CMD_REFLECTION;
        mode.counter = 0;
    }
    // After an undo the Draw mode and its tool stay active. A polygon must restart, because its
    // remembered start point may be gone.
    if (kind == GEO_RESET_AFTER_UNDO && mode.mode == GEO_MODE_DRAW) {
        if (mode.tool == GEO_TOOL_POLYGON) geo_polygon_restart(mode);
        return;
    }
    geo_mode_set(mode, GEO_MODE_SELECT);
    geo_status_clear();
    if (geo_document != nullptr) geo_document->pick_mask = GEO_PICK_ALL;
    status_dirty = 1;
}

void geo_app_refresh(GeoModeState& mode) {
    keeping_box_areas([&] { hover_at_cursor_for(mode); });
}

// ---- The cursor --------------------------------------------------------------------------------

void geo_cursor_step(GeoCursor& cursor, KeyCode key, const GeoModeState& mode) {
    // Works on wider copies so that the limits are applied before the result is narrowed to 16
    // bits. A key other than the four arrows moves nothing, but the position is still brought
    // within the limits.
    int32_t x = cursor.x;
    int32_t y = cursor.y;
    switch (key) {
        case KEY_CTRL_UP:
            y -= GEO_CURSOR_STEP;
            break;
        case KEY_CTRL_DOWN:
            y += GEO_CURSOR_STEP;
            break;
        case KEY_CTRL_LEFT:
            x -= GEO_CURSOR_STEP;
            break;
        case KEY_CTRL_RIGHT:
            x += GEO_CURSOR_STEP;
            break;
        default:
            break;
    }
    // Scroll mode is exempt: there the moved cursor is only a copy that shows the direction, and a
    // limit at the edge would stop the scrolling.
    if (mode.mode != GEO_MODE_SCROLL) {
        // The measurement box's left panel reaches up to row 148, its strip to row 163. The
        // coordinate that moved is held by where the other one stands.
        const bool box = geo_box_shown != 0;
        const auto clamp_x = [&] { x = clamp(x, box && y > 147 ? 50 : 1, 382); };
        const auto clamp_y = [&] { y = clamp(y, 1, box ? (x < 50 ? 147 : 162) : 190); };
        // The coordinate that moved is limited first. With the box shown, LEFT to (49, 150) gives
        // x 50 and keeps y 150; limiting y first would have lifted the cursor to row 147 instead.
        if (key == KEY_CTRL_UP || key == KEY_CTRL_DOWN) {
            clamp_y();
            clamp_x();
        } else {
            clamp_x();
            clamp_y();
        }
    }
    cursor.x = static_cast<int16_t>(x);
    cursor.y = static_cast<int16_t>(y);
}

// Handles an arrow key for every mode. Pixels under the measurement box are kept around the whole
// step, because hovering and panning may draw over them.
void geo_mode_cursor_key(uint8_t flag, GeoModeState& mode, KeyCode key) {
    (void)flag;
    keeping_box_areas([&] {
        switch (mode.mode) {
            case GEO_MODE_SELECT_OTHER:
            case GEO_MODE_SELECT:
            case GEO_MODE_TANGENT:
            case GEO_MODE_TRANSFORM:
            case GEO_MODE_DRAW:
            case GEO_MODE_SHAPE:
                geo_cursor_step(geo_cursor, key, mode);
                hover_at_cursor_for(mode);
                break;
            case GEO_MODE_PAN: {
                const GeoCursor old = geo_cursor;
                geo_cursor_step(geo_cursor, key, mode);
                if (is_set(mode.anchor_x, mode.anchor_y)) {
                    // The view moves by old minus new, so the figure follows the cursor: a move
                    // from x 100 to 103 pans by -3. At the edge the cursor stands still and the
                    // pan is zero.
                    geo_view_pan_pixels(old.x - geo_cursor.x, old.y - geo_cursor.y);
                }
                break;
            }
            case GEO_MODE_GRASP:
            case GEO_MODE_ZOOM_BOX:
                geo_cursor_step(geo_cursor, key, mode);
                break;
            case GEO_MODE_SCROLL: {
                // The step is tried on a copy, so the cursor itself stays in place. Only the sign
                // of the movement counts, and the view moves by GEO_SCROLL_PIXELS in the direction
                // of the key.
                GeoCursor moved = geo_cursor;
                geo_cursor_step(moved, key, mode);
                const int32_t dx = moved.x > geo_cursor.x   ? GEO_SCROLL_PIXELS
                                   : moved.x < geo_cursor.x ? -GEO_SCROLL_PIXELS
                                                            : 0;
                const int32_t dy = moved.y > geo_cursor.y   ? GEO_SCROLL_PIXELS
                                   : moved.y < geo_cursor.y ? -GEO_SCROLL_PIXELS
                                                            : 0;
                if (dx != 0 || dy != 0) geo_view_pan_pixels(dx, dy);
                break;
            }
            case GEO_MODE_AREA_CALC:
                if (key == KEY_CTRL_LEFT || key == KEY_CTRL_RIGHT) {
                    const int32_t next = mode.counter + (key == KEY_CTRL_LEFT ? -1 : 1);
                    // The counter takes the index that was really used, which may differ from the
                    // one asked for; a negative answer is stored as 0.
                    const int32_t used = geo_cycle_filled_figure(next);
                    mode.counter = static_cast<int16_t>(used < 0 ? 0 : used);
                } else if (key == KEY_CTRL_UP || key == KEY_CTRL_DOWN) {
                    geo_area_calc_edit(mode, nullptr);
                }
                break;
            case GEO_MODE_ATTACHED_ANGLE:
                // Key 0 is a call without a key and must not end the angle, as any arrow that
                // chooses no side does below.
                if (key == 0) break;
                if (geo_attached_angle_side(key) != 0) {
                    // The figure is redrawn before the angle, which would otherwise be painted
                    // over.
                    geo_app_redraw(0);
                    geo_attached_angle_draw();
                } else {
                    geo_attached_angle_finish(0);
                    geo_mode_set(mode, GEO_MODE_SELECT);
                }
                break;
            default:
                break;
        }
    });
    write_coordinates();
}

// ---- Previews
// ------------------------------------------------------------------------------------

GeoScreenPoint geo_zoom_box_corner(GeoScreenPoint anchor, GeoScreenPoint cursor, int box_shown) {
    // The drawing area's aspect: 2, or 2.4 (12 / 5) while the box is shown.
    const int32_t num = box_shown != 0 ? 12 : 2;
    const int32_t den = box_shown != 0 ? 5 : 1;
    // The height sets the box first and the width follows from the aspect; if the cursor went
    // further sideways than that, the width sets the height instead. With the box shown, a height
    // of 10 gives a width of 12 * 10 / 5 = 24.
    const int32_t h = std::abs(cursor.y - anchor.y);
    const int32_t w = num * h / den;
    const int32_t dx = std::abs(anchor.x - cursor.x);
    GeoScreenPoint corner{cursor.x >= anchor.x ? anchor.x + w : anchor.x - w, cursor.y};
    // On the anchor's row the box has no height whichever way the cursor went.
    if (dx > w && cursor.y != anchor.y) {
        // Without the box, anchor (100, 50) and cursor (140, 60) give h 10 and w 20. As dx is 40,
        // rise becomes 40 * 1 / 2 = 20 and the corner (140, 70).
        const int32_t rise = dx * den / num;
        corner.x = cursor.x;
        corner.y = cursor.y >= anchor.y ? anchor.y + rise : anchor.y - rise;
    }
    return corner;
}

// Rounded-down distance between two screen points in integers only; a negative coordinate, the
// mark of an unset point, gives 0.
int32_t geo_isqrt_distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (x1 < 0 || y1 < 0 || x2 < 0 || y2 < 0) return 0;
    const int64_t dx = x2 - x1;
    const int64_t dy = y2 - y1;
    const int64_t n = dx * dx + dy * dy;
    // The root digit by digit, two binary digits a step: the largest r with r * r <= n.
    int64_t root = 0;
    // Starts at the highest power of four that fits and drops to the first one not above n. For
    // sides 3 and 4, n is 25: bit 16 leaves rest 9 and root 16, bit 4 is refused and root becomes
    // 8, bit 1 is taken and root becomes 5. For n 0 the bit runs down to 0 and the root stays 0.
    int64_t bit = int64_t{1} << 62;
    int64_t rest = n;
    while (bit > rest) bit >>= 2;
    while (bit != 0) {
        if (rest >= root + bit) {
            rest -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
        bit >>= 2;
    }
    return static_cast<int32_t>(root);
}

// Inverts the outline of what the next EXE would do, without changing the mode state. Nothing is
// drawn until an anchor is set.
void geo_mode_preview(const GeoModeState& mode) {
    if (!is_set(mode.anchor_x, mode.anchor_y)) return;
    const GeoScreenPoint a = anchor_of(mode);
    const GeoScreenPoint c = cursor_point();
    const bool cursor_set = c.x >= 0 && c.y >= 0;
    switch (mode.mode) {
        case GEO_MODE_GRASP: {
            if (!is_set(mode.second_x, mode.second_y) || !is_set(mode.third_x, mode.third_y)) {
                return;
            }
            // The frame moves by the distance from the grasp point to the cursor: grasped at x 120
            // with the cursor now at 130, a frame from 100 to 180 is shown from 110 to 190.
            const int32_t dx = c.x - mode.third_x;
            const int32_t dy = c.y - mode.third_y;
            const GeoScreenPoint p1{mode.anchor_x + dx, mode.anchor_y + dy};
            const GeoScreenPoint p2{mode.second_x + dx, mode.second_y + dy};
            // A frame entirely outside the drawing area is not drawn; one that is partly visible
            // is.
            if (p2.x < 0 || p2.y < 0 || p1.x > GEO_AREA_RIGHT || p1.y > GEO_AREA_BOTTOM) return;
            xor_box(p1, p2);
            return;
        }
        case GEO_MODE_ZOOM_BOX: {
            if (!cursor_set) return;
            // The corner comes from the function that EXE uses too, so preview and zoom agree.
            // Only the preview is cut to the drawing area; the zoom takes the corner as computed.
            GeoScreenPoint corner = geo_zoom_box_corner(a, c, geo_box_shown);
            corner.x = clamp(corner.x, 0, GEO_AREA_RIGHT);
            corner.y = clamp(corner.y, 0, GEO_AREA_BOTTOM);
            xor_box(a, corner);
            anchor_mark(a);
            return;
        }
        case GEO_MODE_DRAW:
            if (!cursor_set) return;
            switch (mode.tool) {
                case GEO_TOOL_LINE:
                case GEO_TOOL_SEGMENT:
                case GEO_TOOL_VECTOR:
                case GEO_TOOL_POLYGON:
                case GEO_TOOL_RAY:
                    xor_line(a, c);
                    anchor_mark(a);
                    return;
                case GEO_TOOL_CIRCLE:
                    xor_circle(a, geo_isqrt_distance(a.x, a.y, c.x, c.y));
                    anchor_mark(a);
                    return;
                case GEO_TOOL_ARC:
                    if (!is_set(mode.second_x, mode.second_y)) {
                        xor_circle(a, geo_isqrt_distance(a.x, a.y, c.x, c.y));
                        anchor_mark(a);
                        return;
                    }
                    // From here on the second point fixes the radius, and the cursor only turns
                    // the second of the two spokes.
                    xor_circle(a, geo_isqrt_distance(a.x, a.y, mode.second_x, mode.second_y));
                    xor_line(second_of(mode), a);
                    xor_line(c, a);
                    return;
                case GEO_TOOL_SEMICIRCLE: {
                    // Anchor and cursor are the ends of the diameter, and the whole circle is
                    // shown. The middle is rounded down: x 10 and 21 on one row give 15 and radius
                    // 6.
                    const GeoScreenPoint middle{(a.x + c.x) / 2, (a.y + c.y) / 2};
                    xor_circle(middle, geo_isqrt_distance(middle.x, middle.y, c.x, c.y));
                    anchor_mark(a);
                    return;
                }
                default:
                    return;
            }
        case GEO_MODE_SHAPE:
            if (!cursor_set) return;
            xor_box(a, c);
            anchor_mark(a);
            return;
        default:
            return;
    }
}

// ---- EXE, EXIT, grasp --------------------------------------------------------------------------

int geo_app_mode_action(GeoModeState& mode) {
    // While an animation runs, EXE is swallowed. Otherwise Select answers 0 and the remaining
    // modes answer 1.
    if (geo_app_state != nullptr && geo_app_state->animation_running != 0) return 1;
    switch (mode.mode) {
        case GEO_MODE_SELECT_OTHER:
        case GEO_MODE_SELECT: {
            int redraw = 0;
            gobject* picked = nullptr;
            (void)geo_pick_at(cursor_point(), 1, &picked, &redraw);
            if (redraw != 0) geo_app_redraw(0);
            (void)geo_app_save();
            return 0;
        }
        case GEO_MODE_PAN:
            // EXE takes hold of the picture and the next EXE lets it go; Pan mode itself stays on
            // until it is cancelled or replaced.
            if (!is_set(mode.anchor_x, mode.anchor_y)) {
                set_anchor(mode, cursor_point());
            } else {
                mode.anchor_x = mode.anchor_y = -1;
                geo_app_redraw(0);
            }
            return 1;
        case GEO_MODE_GRASP:
            geo_grasp(mode);
            return 1;
        case GEO_MODE_ZOOM_BOX: {
            if (!is_set(mode.anchor_x, mode.anchor_y)) {
                set_anchor(mode, cursor_point());
                return 1;
            }
            const GeoScreenPoint a = anchor_of(mode);
            const GeoScreenPoint corner = geo_zoom_box_corner(a, cursor_point(), geo_box_shown);
            // A box without height cannot be zoomed to, so the anchor is kept and the mode goes on
            // waiting for another corner.
            if (corner.y == a.y || geo_app_state == nullptr) return 1;
            // Sorts the corners, since the cursor may lie on any side of the anchor: anchor (140,
            // 70) and corner (100, 50) give left 100, top 50, right 140, bottom 70.
            const ZRRect rect{a.x < corner.x ? a.x : corner.x, a.y < corner.y ? a.y : corner.y,
                              a.x < corner.x ? corner.x : a.x, a.y < corner.y ? corner.y : a.y};
            geo_view_zoom_pixel_rect(rect, *geo_app_state->holder);
            geo_app_redraw(0);
            (void)geo_app_save();
            geo_mode_reset(mode, GEO_RESET_SELECT);
            return 1;
        }
        case GEO_MODE_DRAW:
            return draw_action(mode);
        case GEO_MODE_SHAPE:
            if (!is_set(mode.anchor_x, mode.anchor_y)) {
                anchor_here(mode);
                return 1;
            }
            (void)geo_place_shape(mode, mode.tool, mode.counter);
            (void)geo_app_save();
            geo_mode_reset(mode, GEO_RESET_SELECT);
            return 1;
        case GEO_MODE_TANGENT:
        case GEO_MODE_TRANSFORM:
            // An answer of 0 keeps the mode and its command, so that EXE can be pressed again
            // elsewhere.
            if (construct_action(mode) != 0) geo_mode_reset(mode, GEO_RESET_SELECT);
            return 1;
        case GEO_MODE_AREA_CALC: {
            char reference[32] = {};
            // The picked figure's reference text is handed to the line editor; when nothing was
            // picked, the line is not opened.
            if (geo_cmd_area_calc_pick(reference) != 0) geo_area_calc_edit(mode, reference);
            return 1;
        }
        case GEO_MODE_ATTACHED_ANGLE:
            // EXE is the only way out that passes 1; the other exits from this mode pass 0.
            geo_attached_angle_finish(1);
            geo_mode_set(mode, GEO_MODE_SELECT);
            return 1;
        default:
            return 1;
    }
}

// EXIT first stops a running animation and then leaves the mode. Area calculation and attached
// angle have endings of their own, and a half-drawn shape is abandoned whole instead of losing its
// last point only.
void geo_mode_cancel(GeoModeState& mode) {
    GeometryAppState* s = geo_app_state;
    if (s != nullptr && s->animation_running != 0) {
        geo_status_clear();
        geo_anim_stop(*s);
    }
    switch (mode.mode) {
        case GEO_MODE_AREA_CALC:
            geo_area_calc_end(mode);
            break;
        case GEO_MODE_SELECT_OTHER:
        case GEO_MODE_SELECT:
            // Select has no mode to leave, so EXIT closes the measurement box here. The flag and
            // the bottom of the drawing area change before the redraw, which has to use the new
            // size.
            if (geo_box_shown != 0) {
                geo_box_shown = 0;
                geo_drawing_area_bottom(0);
                geo_app_redraw(1);
            }
            break;
        case GEO_MODE_ATTACHED_ANGLE:
            geo_attached_angle_finish(0);
            geo_app_redraw(0);
            geo_mode_set(mode, GEO_MODE_SELECT);
            break;
        default:
            geo_mode_reset(mode, GEO_RESET_SELECT);
            break;
    }
    geo_app_redraw(0);
}

// Serves as both start and end of a drag: the first call records the frame and the grasp point,
// and the second, made in Grasp mode, applies the movement.
void geo_grasp(GeoModeState& mode) {
    GeometryAppState* s = geo_app_state;
    if (s == nullptr || geo_document == nullptr || s->animation_running != 0) return;
    // These two modes hold state of their own and must be ended before the points are reused for
    // the frame.
    if (mode.mode == GEO_MODE_AREA_CALC) geo_area_calc_end(mode);
    if (mode.mode == GEO_MODE_ATTACHED_ANGLE) {
        geo_attached_angle_finish(0);
        geo_mode_set(mode, GEO_MODE_SELECT);
    }
    if (mode.mode == GEO_MODE_GRASP) {
        // Copied first, because the reset below clears the third point.
        const GeoScreenPoint grasp{mode.third_x, mode.third_y};
        if (geo_document->selection != nullptr) {
            geo_drag_selection(cursor_point(), grasp);
        } else {
            // With nothing selected, the whole view is dragged; grasp minus cursor makes the
            // figure follow the cursor, as in Pan mode.
            geo_view_pan_pixels(grasp.x - geo_cursor.x, grasp.y - geo_cursor.y);
        }
        (void)geo_app_save();
        geo_mode_reset(mode, GEO_RESET_SELECT);
        geo_app_redraw(1);
        return;
    }
    geo_mode_reset(mode, GEO_RESET_SELECT);
    geo_hover_clear();
    // Without a selection, a click at the cursor tries to take the object there. If that also
    // selects nothing, the drag will move the view.
    if (geo_document->selection == nullptr) (void)geo_click_at_cursor();
    const ZRRect frame = geo_figure_screen_rect();
    // The points are filled in after the reset, which would clear them, and the mode is set last
    // because the reset has put it to Select.
    mode.anchor_x = static_cast<int16_t>(frame.left);
    mode.anchor_y = static_cast<int16_t>(frame.top);
    mode.second_x = static_cast<int16_t>(frame.right);
    mode.second_y = static_cast<int16_t>(frame.bottom);
    mode.third_x = geo_cursor.x;
    mode.third_y = geo_cursor.y;
    geo_redraw_pending = 1;
    geo_mode_set(mode, GEO_MODE_GRASP);
}

// Entering the mode moves nothing by itself: arrows drag the picture only while an anchor is set,
// and EXE toggles that.
void geo_pan_mode(GeoModeState& mode) {
    geo_hover_clear();
    geo_mode_set(mode, GEO_MODE_PAN);
}

void geo_scroll_mode(GeoModeState& mode) {
    // Ending either of these modes puts the state into Select, so Scroll has to be set afterwards.
    if (mode.mode == GEO_MODE_AREA_CALC) geo_area_calc_end(mode);
    if (mode.mode == GEO_MODE_ATTACHED_ANGLE) {
        geo_attached_angle_finish(0);
        geo_mode_set(mode, GEO_MODE_SELECT);
    }
    geo_hover_clear();
    geo_mode_set(mode, GEO_MODE_SCROLL);
}

// Scrolls the view by whole pixels, redraws and saves, so each arrow step in Pan or Scroll mode is
// stored at once.
void geo_view_pan_pixels(int32_t dx, int32_t dy) {
    GeometryAppState* s = geo_app_state;
    if (s == nullptr || s->holder == nullptr) return;
    geo_view_scroll(*s->holder, dx, dy);
    geo_app_redraw(0);
    (void)geo_app_save();
}

// ---- Area calculation
// ----------------------------------------------------------------------------

void geo_area_calc_edit(GeoModeState& mode, const char* reference) {
    GeometryAppState* s = geo_app_state;
    if (s == nullptr) return;
    if (s->current_object != nullptr) geo_app_redraw(0);
    GeoPlane* p = plane();
    if (p != nullptr) {
        if (s->current_measurement != nullptr) (void)s->current_measurement->draw(*p, 0);
    }
    // The reference labels are shown only while the line is being edited; the flag in the state is
    // kept in step, and both ways out below switch the two off again.
    geo_draw_reference_labels(1);
    s->reference_labels = 1;
    // The command is 2 while the line editor runs and 1 once it has been left with the calculation
    // still active.
    mode.command = 2;
    const KeyCode left_with = geo_area_line_run(reference);
    // These keys end the whole calculation. Other keys leave just the line, and the user goes on
    // choosing figures.
    if (left_with == KEY_CTRL_EXIT || left_with == KEY_CTRL_AC || left_with == KEY_CTRL_QUIT) {
        geo_draw_reference_labels(0);
        s->reference_labels = 0;
        geo_area_calc_end(mode);
        return;
    }
    geo_highlight_current(1, 1);
    geo_draw_reference_labels(0);
    s->reference_labels = 0;
    mode.command = 1;
    if (left_with == KEY_CTRL_OPTN || (left_with >= KEY_CTRL_F1 && left_with <= KEY_CTRL_F6) ||
        left_with == KEY_CTRL_VWINDOW || left_with == KEY_CTRL_SETUP) {
        // The editor has already consumed the key, so it is queued again for the main key
        // handling, which can then open the menu or screen it stands for.
        const int32_t position = KEY_INJECT_CODE;
        (void)key_queue_put(&position, &position, static_cast<int16_t>(left_with), 0);
    }
}

// Releases everything the calculation holds and returns to Select with the measurement box closed.
// A caller that wants another mode must set it after this call.
void geo_area_calc_end(GeoModeState& mode) {
    GeometryAppState* s = geo_app_state;
    if (geo_document != nullptr) {
        geo_list_select_all(geo_document->model.objects, false);
        // The document's own selection is derived from the objects, so it is refreshed after their
        // flags are cleared.
        geo_document->update_selection();
    }
    if (s != nullptr) {
        s->current_object = nullptr;
        s->current_measurement = nullptr;
        s->expression_in_edit = nullptr;
        // The line's text goes with the calculation: the next one starts on an empty line.
        heap_free(s->expression_text);
        // Set to null so that nothing later reads or frees the released text again.
        s->expression_text = nullptr;
    }
    geo_mode_set(mode, GEO_MODE_SELECT);
    geo_box_shown = 0;
    geo_drawing_area_bottom(0);
    geo_app_redraw(1);
    // The cursor goes back to the start together with the text; an old position would point past
    // the end of the next, empty line.
    geo_area_text_cursor = 0;
}
