/*
 * Turns a screen point into a world-space pick box, asks a short-lived selector for the object or
 * pair inside it, and keeps the answer in geo_app_state as the hovered pair. Highlighting,
 * blinking and clicking all work from that shared pair, so whoever changes it has to erase the old
 * highlight first. The timer callbacks draw nothing: they queue a key code, and geo_blink_tick
 * draws one phase of the blink when that code is handled. A click toggles the selected flag and
 * then rebuilds the selection, the measure category and the measurement box, in that order. The
 * remaining functions cycle through filled figures and give the selection's frame in pixels.
 */
#include "apps/geometry/screens/geo_hover.h"

#include <cstring>
#include <initializer_list>

#include "apps/geometry/document/geo_doc_edit.h"
#include "apps/geometry/document/geo_selector.h"
#include "apps/geometry/document/geo_view.h"
#include "apps/geometry/kernel/geo_box.h"
#include "apps/geometry/model/lines.h"
#include "apps/geometry/model/measurement.h"
#include "apps/geometry/model/relations.h"
#include "apps/geometry/model/transforms.h"
#include "apps/geometry/screens/geo_app.h"
#include "apps/geometry/screens/geo_message_box.h"
#include "apps/geometry/select/geo_measure_category.h"
#include "base/display.h"
#include "base/host.h"
#include "base/key_queue.h"
#include "base/timers.h"
#include "sysui/fkey_menu.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// Null while the state or its holder does not exist. The drawing functions here test this one
// result and skip the drawing.
GeoPlane* plane() {
    GeometryAppState* s = geo_app_state;
    if (s == nullptr || s->holder == nullptr) return nullptr;
    return s->holder->plane;
}

// Drawn normally (the highlighted form off).
void draw_plain(gobject* object) {
    GeoPlane* p = plane();
    if (object == nullptr || p == nullptr) return;
    (void)object->draw(*p, 0);
}

// Drawn without handles, then in the highlighted colours.
void draw_hovered(gobject* object) {
    GeoPlane* p = plane();
    if (object == nullptr || p == nullptr) return;
    (void)object->draw_highlighted(*p, 0);
    (void)object->draw(*p, 1);
}

// The view drawn again with the hover-erase drawing mode for that one redraw.
void redraw_without_hover() {
    GeometryAppState* s = geo_app_state;
    GeoPlane* p = plane();
    if (s == nullptr || p == nullptr) return;
    // The mode lives on the shared plane, so it is saved and put back; left at the erase mode,
    // later drawing would run in it too.
    const uint16_t mode = p->mode;
    p->mode = GEO_MODE_HOVER_ERASE;
    geo_view_redraw_all(*s);
    p->mode = mode;
}

// The main loop allows a timer's drawing: it owns the screen, no text cursor is shown and no
// function-key level is suspended.
bool drawing_allowed() {
    return geo_screen_ready == 1 && text_cursor_kind() < 0 && fkey_get_suspend_mask() == 0;
}

}  // namespace

GeoBox geo_pick_box(GeometryAppState& state, GeoScreenPoint at) {
    GeoBox box{};
    // Without a plane there is no conversion to world units, and the zeroed box goes back to the
    // caller.
    if (state.holder == nullptr || state.holder->plane == nullptr) return box;
    const GeoPoint p = GeoGraph::screen_to_world(*state.holder->plane, at.x, at.y);
    return geo_box_around_point(p, geo_pick_tolerance(state));
}

// Only moves the highlight; it neither starts nor stops the blink. A blink already running carries
// on with the new pair, because geo_blink_tick reads the pair from the state at each tick.
void geo_hover_update(GeoScreenPoint at) {
    GeometryAppState* s = geo_app_state;
    if (s == nullptr || geo_document == nullptr) return;
    const GeoBox box = geo_pick_box(*s, at);
    GeometryObjectSelector* selector = GeometryObjectSelector::create(*geo_document);
    if (selector == nullptr) return;
    gobject* first = nullptr;
    gobject* second = nullptr;
    const int code = selector->pick_pair(box, first, second);
    // The selector is released before the picked pointers are used, so this code relies on them
    // outliving it.
    GeometryObjectSelector::release(selector);
    // The same pair with the same code needs no drawing, which avoids a full redraw for each small
    // cursor move. While a blink runs the pair is drawn again even if unchanged, since the last
    // tick may have left it in its plain phase.
    if (first == s->hovered && second == s->hovered_second && code == s->hover_code &&
        s->blinking == 0) {
        return;
    }
    const bool had = s->hovered != nullptr;
    draw_plain(s->hovered);
    draw_plain(s->hovered_second);
    // Only needed when something was highlighted before; the first hover over an empty spot costs
    // no view redraw.
    if (had) redraw_without_hover();
    s->hovered = first;
    s->hovered_second = second;
    s->hover_code = code;
    GeoPlane* p = plane();
    // With nothing under the point the state already holds null, and a blink still running ends
    // itself at its next tick.
    if (first == nullptr || p == nullptr) return;
    // The second object is drawn before the first, so the first ends up on top where the two
    // overlap.
    if (second != nullptr) {
        draw_hovered(second);
        draw_hovered(first);
    } else {
        first->redraw(*p);
        draw_hovered(first);
    }
}

// Restores the look only: the hovered pointers stay set, and a caller that wants no hovered object
// has to null them itself, as geo_pick_at does.
void geo_hover_clear() {
    GeometryAppState* s = geo_app_state;
    if (s == nullptr) return;
    if (s->blinking != 0) geo_blink_stop();
    GeoPlane* p = plane();
    for (gobject* o : {s->hovered, s->hovered_second}) {
        if (o == nullptr || p == nullptr) continue;
        (void)o->draw_highlighted(*p, 0);
        (void)o->draw(*p, 0);
    }
}

int geo_pick_at(GeoScreenPoint at, int click, gobject** picked, int* redraw) {
    GeometryAppState* s = geo_app_state;
    if (picked != nullptr) *picked = nullptr;
    if (s == nullptr || geo_document == nullptr) return 0;
    const GeoBox box = geo_pick_box(*s, at);
    GeometryObjectSelector* selector = GeometryObjectSelector::create(*geo_document);
    if (selector == nullptr) return 0;
    gobject* top = selector->pick_top(box);
    GeometryObjectSelector::release(selector);
    if (picked != nullptr) *picked = top;
    // Read before the click toggles the flag, so the result tells the state before this call:
    // clicking an unselected object returns 0 although it is selected afterwards.
    const int was_selected = top != nullptr && top->is_selected() ? 1 : 0;
    if (top != s->hovered) {
        // The blink is stopped while the state still holds the old object, because geo_blink_stop
        // draws the old pair plain through it.
        if (s->hovered != nullptr && s->blinking != 0) {
            geo_blink_stop();
            redraw_without_hover();
        }
        s->hovered = top;
        s->hovered_second = nullptr;
        if (top != nullptr) {
            // A pending full redraw has to come before the highlight, or it would paint over it.
            // The hovered object is set again afterwards, so the blink and the click below work on
            // the picked object whatever the redraw left there.
            if (redraw != nullptr && *redraw != 0) {
                geo_app_redraw(0);
                s->hovered = top;
                *redraw = 0;
            }
            geo_blink_start();
            draw_hovered(top);
        }
    } else if (top != nullptr && s->blinking == 0) {
        // The object is already hovered, for instance through geo_hover_update, but not blinking
        // yet; it only needs the blink and its highlighted form, not a new view.
        geo_blink_start();
        GeoPlane* p = plane();
        if (p != nullptr) (void)top->draw(*p, 1);
    }
    if (click == 0 || s->hovered == nullptr) return was_selected;
    gobject* hovered = s->hovered;
    geo_hover_clear();
    if (hovered->is_selected()) {
        hovered->flags2 = static_cast<uint16_t>(hovered->flags2 & ~GEO_FLAG2_SELECTED);
        geo_blink_stop();
    } else {
        hovered->flags2 |= GEO_FLAG2_SELECTED;
        draw_plain(hovered);
        GeoPlane* p = plane();
        if (p != nullptr) (void)hovered->draw_selection(*p);
    }
    if (redraw != nullptr) *redraw = 1;
    // Nulled only now, since geo_hover_clear and geo_blink_stop above draw through these pointers.
    // With null here a late blink tick finds nothing to draw.
    s->hovered = nullptr;
    s->hovered_second = nullptr;
    geo_document->update_selection();
    geo_app_measure_category_update();
    geo_measure_box_redraw();
    return was_selected;
}

// ---- Blink
// ---------------------------------------------------------------------------------------

void geo_blink_start() {
    GeometryAppState* s = geo_app_state;
    // Calling this during a blink changes nothing, so the phase is not restarted.
    if (s == nullptr || s->blinking != 0) return;
    if (!timer_find(GEO_TIMER_BLINK, nullptr)) {
        (void)timer_register(GEO_TIMER_BLINK, geo_blink_timer_callback, GEO_BLINK_INTERVAL_MS);
    }
    (void)timer_start(GEO_TIMER_BLINK);
    geo_timer_bytes.blink_paused.store(0);
    s->blinking = 1;
    // The callers show the highlighted form themselves, so the first tick draws the plain form
    // (0), the second the highlighted one (1), the third the plain one again.
    s->blink_phase = 0;
}

// Can be called with no blink running. The timer is removed, not just stopped, so the next
// geo_blink_start registers it again; the hovered pair is kept.
void geo_blink_stop() {
    (void)timer_remove(GEO_TIMER_BLINK);
    geo_timer_bytes.blink_paused.store(0);
    GeometryAppState* s = geo_app_state;
    if (s == nullptr) return;
    GeoPlane* p = plane();
    for (gobject* o : {s->hovered, s->hovered_second}) {
        if (o == nullptr || p == nullptr) continue;
        (void)o->draw_highlighted(*p, 0);
        (void)o->draw(*p, 0);
    }
    s->blinking = 0;
}

int geo_blink_tick() {
    GeometryAppState* s = geo_app_state;
    if (s == nullptr) return 0;
    if (s->hovered == nullptr) {
        geo_blink_stop();
        return 0;
    }
    // The phase is left as it is when drawing is not allowed, so the blink continues later from
    // the form that was due.
    if (!drawing_allowed()) return 0;
    GeoPlane* p = plane();
    if (p == nullptr) return 0;
    (void)s->hovered->draw(*p, s->blink_phase);
    if (s->hovered_second != nullptr) (void)s->hovered_second->draw(*p, s->blink_phase);
    status_redraw();
    // The main loop waits for its next key at once: the wait's report carries the refresh.
    lcd_request_full_update_before_key_wait();
    s->blink_phase = s->blink_phase == 0 ? 1 : 0;
    return 1;
}

void geo_blink_pause() {
    CalcTimer timer{};
    if (timer_find(GEO_TIMER_BLINK, &timer) && timer.running) (void)timer_stop(GEO_TIMER_BLINK);
    // Set even when the timer was not running, so a callback that still arrives after the stop
    // queues no tick.
    geo_timer_bytes.blink_paused.store(1);
}

void geo_blink_resume() {
    GeometryAppState* s = geo_app_state;
    // The hovered object may have gone during the pause; then the blink is ended completely
    // instead of restarted.
    if (s == nullptr || s->hovered == nullptr) {
        geo_blink_stop();
        return;
    }
    (void)timer_start(GEO_TIMER_BLINK);
    geo_timer_bytes.blink_paused.store(0);
}

void geo_blink_timer_callback() {
    if (geo_timer_bytes.blink_paused.load() != 0) return;
    const int32_t position = KEY_INJECT_EVENT;
    (void)key_queue_put(&position, &position, static_cast<int16_t>(GEO_KEY_BLINK_TICK), 0);
}

void geo_anim_timer_callback() {
    // The byte is set before the key is queued, so it is already 1 when the main loop takes the
    // key.
    geo_timer_bytes.animation_tick.store(1);
    const int32_t position = KEY_INJECT_EVENT;
    (void)key_queue_put(&position, &position, static_cast<int16_t>(GEO_KEY_ANIMATION_TICK), 0);
}

// ---- Filled figures
// ------------------------------------------------------------------------------

int32_t geo_cycle_filled_figure(int32_t index) {
    GeometryAppState* s = geo_app_state;
    GeometryDocument* d = geo_document;
    if (s == nullptr || d == nullptr) return -1;
    // Cleared before the search, so a result of -1 leaves no current object or measurement from an
    // earlier step, and everything deselected.
    s->current_object = nullptr;
    s->current_measurement = nullptr;
    geo_list_select_all(d->model.objects, false);
    gob_list filled;
    geo_doc_collect_filled(*d, filled);
    const int32_t count = geo_list_count(filled);
    // Has to come before the modulo below, which would otherwise divide by zero.
    if (count == 0) return -1;
    // The remainder keeps the sign of the index, hence the second step. With 3 figures, 3 becomes
    // 0, and -1 stays -1 and then becomes 2, so stepping back from the first reaches the last.
    index %= count;
    if (index < 0) index += count;
    gobject* figure = filled.first();
    for (int32_t i = 0; i < index && figure != nullptr; ++i) figure = filled.next();
    s->current_object = figure;
    gob_list& figures = d->model.figures;
    // The list itself keeps the position for first and next, so nothing in this loop may start
    // another walk over the same list. The first area measurement that fits wins; without one the
    // current measurement stays null.
    for (gobject* o = figures.first(); o != nullptr; o = figures.next()) {
        if (o->class_id() != GEO_CLASS_MEASUREMENT) continue;
        auto* m = static_cast<gmeasurement*>(o);
        if (m->selection != nullptr && m->selection->measurement_type == GEO_TYPE_AREA &&
            geo_measurement_is_of(m, figure)) {
            s->current_measurement = o;
            break;
        }
    }
    geo_highlight_current(1, 1);
    return index;
}

void geo_highlight_current(int with_area, int with_measurement) {
    GeometryAppState* s = geo_app_state;
    GeoPlane* p = plane();
    if (s == nullptr || p == nullptr) return;
    gobject* current = s->current_object;
    if (current != nullptr) {
        // The full redraw removes the highlight of the previous figure, so it comes before all the
        // drawing below.
        geo_app_redraw(0);
        if (with_area != 0) {
            // The flag is set only for these two draws and then cleared, so the current object
            // leaves here deselected.
            current->flags2 |= GEO_FLAG2_SELECTED;
            (void)current->draw_area(*p);
            (void)current->draw(*p, 1);
            current->flags2 = static_cast<uint16_t>(current->flags2 & ~GEO_FLAG2_SELECTED);
        }
    }
    if (with_measurement != 0 && s->current_measurement != nullptr) {
        (void)s->current_measurement->draw(*p, 0);
        if (with_area != 0) (void)s->current_measurement->draw(*p, 1);
    }
    if (s->expression_in_edit != nullptr) {
        (void)reinterpret_cast<gobject*>(s->expression_in_edit)->draw(*p, 0);
    }
}

// ---- Selection ---------------------------------------------------------------------------------

void geo_selection_refresh() {
    GeometryAppState* s = geo_app_state;
    if (s == nullptr || geo_document == nullptr) return;
    // Each step reads the result of the one before: the flags feed the rebuilt selection, the
    // selection gives the category, and the box shows it.
    geo_list_select_all(geo_document->model.objects, false);
    geo_document->update_selection();
    geo_app_measure_category_update();
    // The box's drawer sets and tests the re-entry guard itself.
    geo_measure_box_redraw();
}

void geo_app_measure_category_update() {
    if (geo_app_state != nullptr) geo_measure_category_update(*geo_app_state);
}

ZRRect geo_figure_screen_rect() {
    ZRRect area{0, 0, GEO_AREA_RIGHT, GEO_AREA_BOTTOM};
    GeometryAppState* s = geo_app_state;
    GeoPlane* p = plane();
    if (s == nullptr || p == nullptr || geo_document == nullptr) return area;
    // From here on the fallback is the plane's own pixel area instead of the fixed limits.
    area = p->pixels;
    GeoBox box{};
    if (!geo_list_bounding_box(geo_document->model.figures, box, true, s->holder->view)) {
        return area;
    }
    const GeoPixel top_left = GeoGraph::world_to_screen(*p, GeoPoint{box.left, box.top});
    const GeoPixel bottom_right = GeoGraph::world_to_screen(*p, GeoPoint{box.right, box.bottom});
    ZRRect r{top_left.x, top_left.y, bottom_right.x, bottom_right.y};
    // A vertical line, or a single point, has no width. With left and right both 40 the frame
    // becomes 37 to 43; the height is treated the same way below.
    if (r.right - r.left <= 0) {
        r.left -= 3;
        r.right += 3;
    }
    if (r.bottom - r.top <= 0) {
        r.top -= 3;
        r.bottom += 3;
    }
    return r;
}

void geo_status_clear() {
    geo_status_icon_clear();
    (void)status_area_state(0, nullptr, nullptr);
    status_clear_text(1);
}
