// The Animate commands: Add and Replace Animation, Trace, Go (once or repeated) with the steps
// the main loop runs on each tick of the animation timer, Stop, and Add Table.
//
// The timer (calculator timer 5, 500 ms) only marks a tick and queues its code from the window
// thread (geo_anim_timer_callback); every step, recompute and drawing happens here on the
// calculator thread when the main loop takes the code.
#include <cstring>

#include "apps/geometry/document/geo_app_state.h"
#include "apps/geometry/document/geo_doc_anim.h"
#include "apps/geometry/document/geo_view.h"
#include "apps/geometry/screens/geo_animation.h"
#include "apps/geometry/screens/geo_app.h"
#include "apps/geometry/screens/geo_commands.h"
#include "apps/geometry/screens/geo_edit_commands.h"
#include "apps/geometry/screens/geo_hover.h"
#include "apps/geometry/screens/geo_message_box.h"
#include "apps/geometry/select/geo_measure_category.h"
#include "apps/geometry/select/geo_selection.h"
#include "base/busy.h"
#include "base/display.h"
#include "base/host.h"
#include "base/timers.h"
#include "number/number_forms.h"
#include "sysui/busy_indicator.h"

namespace {

// The boxes (first Geometry message, count), each with the system's "Press:[EXIT]" last.
constexpr int32_t kMsgTooManyAnimations = 264;
constexpr int32_t kMsgTooManyTraces = 267;
constexpr int32_t kMsgCannotAdd = 273;
constexpr int32_t kMsgSelectFigure = 298;
constexpr int32_t kMsgSelectPoints = 306;
constexpr int32_t kMsgConfigure = 310;
// The table's room: 26 columns, one fewer when a pair is added.
constexpr int32_t kMostColumns = 26;

bool ready() {
    return geo_app_state != nullptr && geo_document != nullptr;
}

GeometryDocument& doc() {
    return *geo_document;
}

bool animated() {
    return geo_anim_count(doc().animation) > 0;
}

}  // namespace

void geo_cmd_add_animation(int replace) {
    if (!ready()) return;
    geo_anim_stop(*geo_app_state);
    geo_doc_finish_edit(doc());
    FixableGeometrySelection* s = geo_fixable(doc().selection);
    const int32_t kind = s != nullptr ? s->kind() : GEO_SELECTION_NONE;
    const bool animatable =
        kind == GEO_SELECTION_POINT_AND_LINEAR || kind == GEO_SELECTION_POINT_AND_CURVE;
    // The limit is tested before the relation is made: making it takes the point's relation to
    // its curve away, which a refused animation must leave alone.
    if (replace == 0 && animatable && geo_anim_count(doc().animation) >= GEO_ANIM_MAX_ANIMATIONS) {
        geo_press_exit_box(kMsgTooManyAnimations, 3);
        return;
    }
    gobject* relation = s != nullptr ? s->make_animation(doc()) : nullptr;
    if (relation == nullptr) {
        geo_press_exit_box(kMsgSelectFigure, 4);
        return;
    }
    if (replace != 0) geo_doc_anim_remove_all(doc());
    if (geo_doc_anim_add(doc(), relation) == 0) {
        geo_press_exit_box(kMsgCannotAdd, 3);
        return;
    }
    geo_measure_category_update(*geo_app_state);
    geo_measure_box_redraw();
    geo_view_redraw_all(*geo_app_state);
}

void geo_cmd_trace() {
    if (!ready()) return;
    geo_doc_finish_edit(doc());
    gob_list points;
    for (gobject* o = doc().model.figures.first(); o != nullptr; o = doc().model.figures.next()) {
        if (o->class_id() == GEO_CLASS_POINT && o->is_selected()) points.append(o);
    }
    if (points.first() == nullptr) {
        geo_press_exit_box(kMsgSelectPoints, 4);
        return;
    }
    geo_doc_anim_remove_traces(doc());
    for (gobject* p = points.first(); p != nullptr; p = points.next()) {
        if (doc().animation.live_traces() >= GEO_ANIM_MAX_TRACES) {
            geo_press_exit_box(kMsgTooManyTraces, 3);
            geo_doc_anim_remove_traces(doc());
            return;
        }
        (void)geo_doc_anim_add_trace(doc(), p);
    }
}

void geo_cmd_go(int mode) {
    if (!ready()) return;
    geo_anim_stop(*geo_app_state);
    geo_doc_finish_edit(doc());
    if (!animated()) {
        geo_press_exit_box(kMsgConfigure, 4);
        return;
    }
    geo_selection_refresh();
    if (!geo_anim_valid_for_go(doc().animation)) {
        (void)geo_error_box(CALC_ERR_RANGE);
        return;
    }
    if (timer_find(GEO_TIMER_ANIMATION, nullptr)) return;
    (void)timer_register(GEO_TIMER_ANIMATION, geo_anim_timer_callback, GEO_ANIMATION_INTERVAL_MS);
    geo_anim_tick_clear();
    (void)timer_start(GEO_TIMER_ANIMATION);
    geo_app_state->animation_running = 1;
    geo_doc_anim_begin(doc(), mode != 0 ? GEO_ANIM_MODE_REPEAT : GEO_ANIM_MODE_ONCE);
    geo_view_redraw_all(*geo_app_state);
}

void geo_anim_step(GeometryAppState& state) {
    if (state.document == nullptr || state.animation_running == 0) return;
    if (busy_state.frame == 0) busy_draw_first_frame();
    if (geo_anim_advance(state.document->animation) == 0) {
        geo_anim_stop(state);
        return;
    }
    state.document->model.plan.modified = 1;
    (void)geo_doc_recompute_step(*state.document);
    geo_view_redraw_all(state);
    lcd_request_full_update();
}

void geo_anim_stop(GeometryAppState& state) {
    if (state.animation_running == 0) return;
    (void)timer_remove(GEO_TIMER_ANIMATION);
    state.animation_running = 0;
    if (state.document != nullptr) geo_doc_anim_end(*state.document);
    geo_view_redraw_all(state);
    // The still figure is the picture the loop's previews are drawn over from now on.
    std::memcpy(geo_picture_save, Vram + VRAM_ROW_BYTES * DISP_STATUS_ROWS, GEO_CONTENT_BYTES);
    geo_anim_tick_clear();
}

int geo_anim_table_add() {
    if (!ready()) return GEO_TABLE_NO_ANIMATION;
    if (!animated()) return GEO_TABLE_NO_ANIMATION;
    busy_draw_first_frame();
    geo_anim_stop(*geo_app_state);
    GeometrySelection* s = doc().selection;
    const int32_t kind = s != nullptr ? s->kind() : GEO_SELECTION_NONE;
    if (s == nullptr || kind == GEO_SELECTION_NONE || kind == GEO_SELECTION_POINT_PLOT ||
        kind == GEO_SELECTION_POINT_AND_CURVE || kind == GEO_SELECTION_POLYGONS ||
        kind == GEO_SELECTION_MEASUREMENT || kind == GEO_SELECTION_ANNOTATION) {
        return GEO_TABLE_NO_FIGURE;
    }
    const bool pair = s->is_pair_value();
    if (!s->is_single_value() && !pair) return GEO_TABLE_NO_MEASUREMENT;
    GeometryAppState& state = *geo_app_state;
    if (state.animation_table == nullptr) {
        state.animation_table = new ZRList;
        if (state.animation_table == nullptr) return GEO_TABLE_FULL;
    }
    ZRList& table = *state.animation_table;
    const int32_t room = doc().animation.steps + 1;
    if (pair) {
        if (table.count() >= kMostColumns - 1) return GEO_TABLE_FULL;
        auto* xs = new SimpleDataSet(room);
        auto* ys = new SimpleDataSet(room);
        if (xs == nullptr || ys == nullptr) {
            delete xs;
            delete ys;
            return GEO_TABLE_FULL;
        }
        geo_anim_record_pairs(doc(), *s, *xs, *ys);
        geo_list_add_set(table, xs);
        geo_list_add_set(table, ys);
        return 2;
    }
    if (table.count() >= kMostColumns) return GEO_TABLE_FULL;
    auto* values = new SimpleDataSet(room);
    if (values == nullptr) return GEO_TABLE_FULL;
    geo_anim_record_values(doc(), *s, *values);
    geo_list_add_set(table, values);
    return 1;
}
