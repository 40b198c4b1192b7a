/*
 * Carries out the geometry menu and key commands on the shared state reached through geo_app_state
 * and geo_document, with null tests where a function uses them directly. A typical edit ends any
 * open edit, changes the objects, derives the selection and measurement category again from the
 * selected bits, redraws and then saves; the order matters because the later steps read what the
 * earlier ones wrote. Commands that wait for further picks set the pick mask, the prompt or the
 * caller's GeoModeState, and the picking itself goes on elsewhere. The style command is the
 * longest path: it merges the styles of the chosen figures, shows a popup and writes back the
 * fields that have one definite value.
 */
#include "apps/geometry/screens/geo_menu_commands.h"

#include <cstring>
#include <initializer_list>
#include <span>

#include "apps/geometry/document/geo_doc_add.h"
#include "apps/geometry/document/geo_doc_edit.h"
#include "apps/geometry/document/geo_graph_objects.h"
#include "apps/geometry/document/geo_messages.h"
#include "apps/geometry/document/geo_selector.h"
#include "apps/geometry/document/geo_view.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_ops.h"
#include "apps/geometry/kernel/geo_xform.h"
#include "apps/geometry/model/arcs.h"
#include "apps/geometry/model/gobject.h"
#include "apps/geometry/model/measurement.h"
#include "apps/geometry/model/transforms.h"
#include "apps/geometry/screens/geo_commands.h"
#include "apps/geometry/screens/geo_edit_commands.h"
#include "apps/geometry/screens/geo_hover.h"
#include "apps/geometry/screens/geo_input_screens.h"
#include "apps/geometry/screens/geo_message_box.h"
#include "apps/geometry/screens/geo_modes.h"
#include "apps/geometry/screens/geo_number_input.h"
#include "apps/geometry/screens/geo_pictures.h"
#include "apps/geometry/screens/geo_settings.h"
#include "apps/geometry/select/geo_selection_kinds.h"
#include "base/display.h"
#include "base/heap.h"
#include "base/key_codes.h"
#include "eval/format_cells.h"
#include "eval/number_writers.h"
#include "sysui/color_popup.h"
#include "sysui/messages.h"
#include "sysui/style_popup.h"
#include "sysui/text.h"

using namespace geo_ops;

namespace {

// Geometry messages of the command boxes.
constexpr int32_t kMsgFirstSelect = 298;  // "First select" / "the applicable" / "figure."
// These numbers go into box lines whose first value is 0; the geometry messages, such as 298, go
// into lines whose first value is 1. The same number under the other first value would name a
// different text.
constexpr int32_t kMsgSystemYes = 3;
constexpr int32_t kMsgSystemNo = 4;
constexpr int32_t kMsgSystemPressExit = 2;

// The shown objects a transform acts on leave out expressions, measurements and texts.
bool transformable(const gobject* o) {
    const int32_t id = o->class_id();
    return id != GEO_CLASS_EXPRESSION && id != GEO_CLASS_MEASUREMENT && id != GEO_CLASS_ANNOTATION;
}

// Picks work from the cursor's screen position; only placing a text turns it into plane
// coordinates.
GeoScreenPoint cursor_point() {
    return GeoScreenPoint{geo_cursor.x, geo_cursor.y};
}

void info_box(const GeoBoxLine* lines, int32_t count) {
    (void)geo_message_box(count, lines, GEO_BOX_INFO);
}

// ---- Style --------------------------------------------------------------------------------------

constexpr uint8_t kUnset = 255;
// The mixed marks lie outside what the style command writes back: colours must be below 8, widths
// must be 1, 3 or 5, and paint must be below 2. A row left mixed in the popup therefore changes no
// figure.
constexpr uint8_t kMixedColour = 252;
constexpr uint8_t kMixedLine = 0;
constexpr uint8_t kMixedPaint = 2;
constexpr uint8_t kNoFill = GEO_STYLE_NO_FILL;
// The area colour is chosen from the ten-entry list, whose "Clear" is no fill; its "Auto" is not
// offered.
constexpr uint16_t kAreaColourItem = STYLE_ITEM_AREA_COLOR + 2;
constexpr uint16_t kAutoColourDisabled = 0x8000;

// The styles of the figures seen so far, folded into one value per field. The level picks the
// popup: 1 for the character colour alone, 2 for line style and line colour, 3 for both groups,
// and 5 for these with area colour and paint style added.
struct StyleMerge {
    uint8_t character = kUnset;
    uint8_t line_style = kUnset;
    uint8_t line_colour = kUnset;
    uint8_t area = kUnset;
    uint8_t paint = kUnset;
    int level = 0;
};

// The first value replaces kUnset, an equal one changes nothing and a different one gives the
// mixed mark, which then stays whatever follows. Colours 3, 3, 5, 3 give 3, 3, 252, 252.
void merge(uint8_t& into, uint8_t value, uint8_t mixed) {
    if (into == kUnset) {
        into = value;
    } else if (into != value) {
        into = mixed;
    }
}

// Since a mixed field can't change again, the merging loop may stop once this holds at level 5.
bool all_mixed(const StyleMerge& m) {
    return m.character == kMixedColour && m.line_style == kMixedLine &&
           m.line_colour == kMixedColour && m.area == kMixedColour && m.paint == kMixedPaint;
}

// These classes carry their own fill in their style word. A polygon's fill belongs to a separate
// filling object and goes through the selection instead.
bool has_area(const gobject* o) {
    const int32_t id = o->class_id();
    return id == GEO_CLASS_ARC || id == GEO_CLASS_ELLIPSE3POINTS || id == GEO_CLASS_CIRCLE;
}

// The field is two bits wide, so the result is 0 to 3, though the style command writes only 0 and
// 1.
uint8_t paint_of(const gobject* o) {
    return static_cast<uint8_t>((o->style >> GEO_STYLE_PATTERN_SHIFT) & 3);
}

// The paint style of a figure that is not filled: the document's default.
uint8_t default_paint(const GeometryDocument& d) {
    return static_cast<uint8_t>(d.style_default(GEO_DEFAULT_FILL_PATTERN) & 3);
}

// The walk uses the list's own position, so it must not be called from inside a loop over the same
// list: that loop would lose its place.
bool semicircle_in(gob_list& list) {
    for (gobject* o = list.first(); o != nullptr; o = list.next()) {
        if (o->class_id() == GEO_CLASS_ARC && static_cast<garc*>(o)->kind == garc::SEMICIRCLE) {
            return true;
        }
    }
    return false;
}

// A measurement attached to an object (an attached angle's arc or label).
bool attached(const gobject* o) {
    return o->class_id() == GEO_CLASS_MEASUREMENT &&
           static_cast<const gmeasurement*>(o)->attachment_kind != GEO_ATTACH_NONE;
}

// The object an attached measurement is attached to: its partner of the attached angle.
gobject* attached_object(gobject* o) {
    // Null covers both an object that is not an attached measurement and an attached one without
    // an angle symbol; callers then use the object itself.
    if (!attached(o)) return nullptr;
    gmeasurement::AttachmentBehavior* b = static_cast<gmeasurement*>(o)->angle_symbol();
    return b != nullptr ? b->partner : nullptr;
}

uint8_t line_style_of(const gobject* o) {
    return static_cast<uint8_t>((o->flags2 & GEO_FLAG2_WIDTH_MASK) >> GEO_FLAG2_WIDTH_SHIFT);
}

// The mask is given unshifted. With word 0x3F, shift 3, mask 7 and value 5, bits 3 to 5 are
// cleared to leave 0x07, then 0x28 is put in, giving 0x2F; the neighbouring fields keep their
// bits.
void set_field(uint16_t& word, int shift, uint16_t mask, int value) {
    word = static_cast<uint16_t>((word & ~(mask << shift)) | ((value & mask) << shift));
}

// The line-style codes of the popup for the widths 1, 3 and 5.
uint8_t popup_line_style(uint8_t width) {
    // Any other width, including the mixed mark 0, becomes code 0, which width_of_popup_style
    // turns back into 0. A mixed line style left alone in the popup thus comes back as a width
    // that is not applied.
    switch (width) {
        case 1:
            return LINE_STYLE_THIN;
        case 3:
            return LINE_STYLE_NORM;
        case 5:
            return LINE_STYLE_THICK;
        default:
            return 0;
    }
}

uint8_t width_of_popup_style(uint16_t code) {
    switch (code) {
        case LINE_STYLE_THIN:
            return 1;
        case LINE_STYLE_NORM:
            return 3;
        case LINE_STYLE_THICK:
            return 5;
        default:
            return 0;
    }
}

}  // namespace

// ---- Common steps
// --------------------------------------------------------------------------------

void geo_table_discard() {
    // Empties the list of table columns but keeps the list itself, so it may be called when there
    // is no table or when it is already empty.
    GeometryAppState* s = geo_app_state;
    if (s != nullptr && s->animation_table != nullptr) geo_list_delete_all(*s->animation_table);
}

// ---- Selection ---------------------------------------------------------------------------------

void geo_cmd_select_all(int flag) {
    // A flag of 0 deselects everything, which is how geo_cmd_cancel uses it.
    GeometryAppState* s = geo_app_state;
    GeometryDocument* d = geo_document;
    if (s == nullptr || d == nullptr) return;
    geo_status_clear();
    geo_list_select_all(d->model.objects, flag != 0);
    // The document's selection is worked out from the selected bits, so it must follow the change
    // of the bits, and the measurement category must follow the selection.
    d->update_selection();
    geo_app_measure_category_update();
    geo_hover_clear();
    // The hover pointers are dropped before the redraw, so the drawing does not mark an object as
    // hovered after the selection has changed.
    s->hovered = nullptr;
    s->hovered_second = nullptr;
    geo_view_redraw_all(*s);
    (void)geo_app_save();
}

// Returns 1 when an object was under the cursor. The 1 passed to geo_pick_at makes this a click;
// geo_hover_at_cursor passes 0, ignores the object found and does not save.
int geo_click_at_cursor() {
    int redraw = 0;
    gobject* picked = nullptr;
    (void)geo_pick_at(cursor_point(), 1, &picked, &redraw);
    if (redraw != 0) geo_app_redraw(0);
    (void)geo_app_save();
    return picked != nullptr ? 1 : 0;
}

void geo_hover_at_cursor() {
    int redraw = 0;
    gobject* picked = nullptr;
    (void)geo_pick_at(cursor_point(), 0, &picked, &redraw);
    if (redraw != 0) geo_app_redraw(0);
}

void geo_cmd_select_figure_at_cursor() {
    (void)geo_cmd_select_figure(cursor_point());
    (void)geo_app_save();
}

// Returns 0 with nothing changed or saved when no object is selected. The count runs over all the
// model's objects, not just its figures.
int geo_cmd_delete_selected() {
    GeometryDocument* d = geo_document;
    if (d == nullptr) return 0;
    int32_t selected = 0;
    gob_list& objects = d->model.objects;
    for (gobject* o = objects.first(); o != nullptr; o = objects.next()) {
        if (o->is_selected()) ++selected;
    }
    if (selected == 0) return 0;
    geo_cmd_delete();
    // The table's columns were recorded with the objects that have just been deleted, so they go
    // too.
    geo_table_discard();
    (void)geo_app_save();
    return 1;
}

void geo_doc_renew(int close_box) {
    // The choice words are copied to the stack before the document is destroyed and written back
    // once the new one exists, so the user's choices outlive the renewal.
    int16_t choices[GEO_CHOICE_COUNT];
    for (int32_t i = 0; i < GEO_CHOICE_COUNT; ++i) choices[i] = *geo_choice_word(i);
    geo_app_destroy_document();
    // The calculator heap and its block slots hold more than the document: nothing else of
    // them is freed here (the document and its state gave their own blocks back).
    (void)geo_app_create_document();
    for (int32_t i = 0; i < GEO_CHOICE_COUNT; ++i) geo_choice_word_set(choices[i], i);
    // With close_box 0 the measurement box stays as it was; the bottom of the drawing area is set
    // again either way to match it before the full redraw.
    if (close_box != 0) geo_box_shown = 0;
    geo_drawing_area_bottom(geo_box_shown);
    geo_app_redraw(1);
}

int geo_cmd_clear_all_confirm(GeoModeState& mode) {
    static constexpr GeoBoxLine kLines[4] = {
        {1, 219}, {1, 220}, {0, kMsgSystemYes}, {0, kMsgSystemNo}};
    // F1 is the only answer that goes on. Any other key returns 0 with the document untouched.
    if (geo_message_box(4, kLines, GEO_BOX_QUESTION) != KEY_CTRL_F1) return 0;
    geo_refresh_allowed = 0;
    geo_cmd_clear_all();
    // The emptied document is saved before geo_doc_renew destroys it and builds a new one.
    geo_table_discard();
    (void)geo_app_save();
    geo_doc_renew(1);
    geo_box_shown = 0;
    geo_drawing_area_bottom(0);
    geo_app_redraw(1);
    geo_mode_reset(mode, GEO_RESET_SELECT);
    // This must come after geo_doc_renew, which puts the old choice words back; called earlier,
    // the defaults would be overwritten by them.
    geo_choice_defaults();
    (void)geo_background_load(1);
    return 1;
}

void geo_cmd_undo() {
    GeometryAppState* s = geo_app_state;
    GeometryDocument* d = geo_document;
    if (s == nullptr || d == nullptr) return;
    // Undo can bring objects back or take them away, so the selection and the measurement category
    // are derived again before anything is drawn.
    geo_doc_undo(*d);
    d->update_selection();
    geo_app_measure_category_update();
    geo_view_redraw_all(*s);
    (void)geo_app_save();
}

void geo_cmd_undo_key(GeoModeState& mode) {
    geo_cmd_undo();
    geo_mode_reset(mode, GEO_RESET_AFTER_UNDO);
}

void geo_cmd_cancel(GeoModeState& mode) {
    GeometryAppState* s = geo_app_state;
    GeometryDocument* d = geo_document;
    if (s == nullptr || d == nullptr) return;
    // The running flag and the mode are read before geo_mode_reset changes the state, so the tests
    // below still describe the moment the key was pressed.
    const bool running = s->animation_running != 0;
    const bool select = mode.mode == GEO_MODE_SELECT || mode.mode == GEO_MODE_SELECT_OTHER;
    int32_t selected = 0;
    gob_list& objects = d->model.objects;
    for (gobject* o = objects.first(); o != nullptr; o = objects.next()) {
        if (o->is_selected()) ++selected;
    }
    // Nothing to cancel: no animation, already in a select mode and nothing selected. In another
    // mode with nothing selected, only the mode is reset.
    if (!running && select && selected == 0) return;
    geo_mode_reset(mode, GEO_RESET_SELECT);
    if (running) {
        geo_status_clear();
        geo_anim_stop(*s);
    }
    // Deselecting redraws and saves, so it is skipped when there was no selection to drop.
    if (selected != 0) geo_cmd_select_all(0);
}

// With no figure selected the command acts on all figures and leaves nothing selected at the end.
// Only shown figures are read and changed, and a cancelled popup leaves their styles as they were.
void geo_cmd_style() {
    GeometryAppState* s = geo_app_state;
    GeometryDocument* d = geo_document;
    if (s == nullptr || d == nullptr) return;
    gob_list& figures = d->model.figures;
    gob_list selected;
    for (gobject* o = figures.first(); o != nullptr; o = figures.next()) {
        if (o->is_selected()) selected.append(o);
    }
    const bool all = geo_list_count(selected) == 0;
    if (all) {
        for (gobject* o = figures.first(); o != nullptr; o = figures.next()) selected.append(o);
        if (geo_list_count(selected) == 0) return;
    }
    // Objects not shown take no part (their selected bit comes back at the end).
    gob_list hidden;
    gob_list shown;
    for (gobject* o = selected.first(); o != nullptr; o = selected.next()) {
        if (o->shown()) {
            shown.append(o);
        } else if (o->is_selected()) {
            // Only an object that was selected goes on this list, because the last loop sets the
            // bit on everything in it. When all figures were taken for want of a selection, the
            // list stays empty and no hidden figure becomes selected.
            hidden.append(o);
            o->flags2 = static_cast<uint16_t>(o->flags2 & ~GEO_FLAG2_SELECTED);
        }
    }
    // A polygon selection's fill is the polygon's filling object, unless a semicircle takes part.
    const bool polygon_fill = d->selection != nullptr &&
                              d->selection->kind() == GEO_SELECTION_POLYGON &&
                              !semicircle_in(shown);
    StyleMerge m;
    // The polygon's area and paint are read here once, from its filling object, and the level
    // starts at 5. The loop then leaves these two fields alone for each figure, and the write goes
    // through geo_selection_fill_polygon.
    if (polygon_fill) {
        const gobject* filling = geo_selection_filling_polygon();
        m.area = filling != nullptr ? static_cast<uint8_t>(filling->fill_colour()) : kNoFill;
        m.paint = filling != nullptr ? paint_of(filling) : default_paint(*d);
        m.level = 5;
    }
    bool any_character = false;
    bool any_line = false;
    for (gobject* o = shown.first(); o != nullptr; o = shown.next()) {
        const int32_t id = o->class_id();
        if (id != GEO_CLASS_FUNCTION && id != GEO_CLASS_POINT_PLOT) {
            // An attached measurement gives the character colour of the object it is attached to.
            const gobject* from = attached_object(o);
            merge(m.character, static_cast<uint8_t>((from != nullptr ? from : o)->label_colour()),
                  kMixedColour);
            any_character = true;
        }
        // A free measurement, an expression or a text has only a character colour. An attached
        // measurement also draws lines, so it counts for the line fields.
        const bool lines = id == GEO_CLASS_MEASUREMENT
                               ? attached(o)
                               : id != GEO_CLASS_EXPRESSION && id != GEO_CLASS_ANNOTATION;
        if (lines) {
            merge(m.line_style, line_style_of(o), kMixedLine);
            merge(m.line_colour, static_cast<uint8_t>(o->line_colour()), kMixedColour);
            any_line = true;
        }
        if (has_area(o) && !polygon_fill) {
            const bool filled = (o->style & GEO_STYLE_FILLED) != 0;
            merge(m.area, filled ? static_cast<uint8_t>(o->fill_colour()) : kNoFill, kMixedColour);
            // An unfilled figure counts with no fill and the document's default paint, so the
            // popup opens on the paint the figure would get if it were filled now.
            merge(m.paint, filled ? paint_of(o) : default_paint(*d), kMixedPaint);
            m.level = 5;
        }
        // The deepest level reached so far stays.
        if (m.level < 5) m.level = any_line ? (any_character ? 3 : 2) : 1;
        if (m.level == 5 && all_mixed(m)) break;
    }
    if (geo_list_count(shown) != 0) {
        geo_status_mode19();
        geo_doc_finish_edit(*d);
        bool chosen = false;
        if (m.level == 1) {
            // This popup gets a real colour to start from, so the mixed mark is replaced by 0.
            // Closing it with a choice gives every shown figure that colour; cancelling keeps the
            // old ones.
            uint8_t colour = m.character == kMixedColour ? 0 : m.character;
            if (popup_choose_color(3, &colour, 1, 0, 1) != 0) {
                m.character = colour;
                chosen = true;
            }
        } else {
            // The rows vary with the level: two at level 2, three at level 3 and all five at level
            // 5, which fills the array. Reading back must step through the rows in the same order
            // with the same tests, or a value would land in the wrong field.
            StyleItem items[5] = {};
            int count = 0;
            if (m.level != 2) {
                items[count++] = StyleItem{STYLE_ITEM_CHAR_COLOR, m.character, 0};
            }
            items[count++] = StyleItem{STYLE_ITEM_LINE_STYLE, popup_line_style(m.line_style), 0};
            items[count++] = StyleItem{STYLE_ITEM_LINE_COLOR, m.line_colour, 0};
            if (m.level == 5) {
                items[count++] = StyleItem{kAreaColourItem, m.area, kAutoColourDisabled};
                items[count++] = StyleItem{STYLE_ITEM_PAINT_STYLE, m.paint, 0};
            }
            if (popup_style_settings(items, count) != 0) {
                chosen = true;
                int i = 0;
                if (m.level != 2) m.character = static_cast<uint8_t>(items[i++].value);
                m.line_style = width_of_popup_style(items[i++].value);
                m.line_colour = static_cast<uint8_t>(items[i++].value);
                if (m.level == 5) {
                    m.area = static_cast<uint8_t>(items[i++].value);
                    m.paint = static_cast<uint8_t>(items[i].value);
                }
            }
        }
        if (chosen) {
            for (gobject* o = shown.first(); o != nullptr; o = shown.next()) {
                // Tests on range stand in for separate changed flags: 252 for mixed and 255 for
                // unset both fail here and leave the figure's own colour.
                if (m.character < 8) {
                    set_field(o->style, GEO_STYLE_LABEL_SHIFT, 7, m.character);
                    // The colour shown for an attached measurement was read from its partner, so
                    // the partner is written too; otherwise the next popup would show the old
                    // colour.
                    if (gobject* to = attached_object(o)) {
                        set_field(to->style, GEO_STYLE_LABEL_SHIFT, 7, m.character);
                    }
                }
                if (m.line_style == 1 || m.line_style == 3 || m.line_style == 5) {
                    set_field(o->flags2, GEO_FLAG2_WIDTH_SHIFT, 7, m.line_style);
                }
                if (m.line_colour < 8)
                    set_field(o->style, GEO_STYLE_COLOUR_SHIFT, 7, m.line_colour);
                if (has_area(o) && !polygon_fill) {
                    // No fill clears just the filled bit. The colour bits stay in the style word,
                    // but are not read while the figure counts as unfilled.
                    if (m.area == kNoFill) {
                        o->style = static_cast<uint16_t>(o->style & ~GEO_STYLE_FILLED);
                    } else if (m.area < 8) {
                        o->style |= GEO_STYLE_FILLED;
                        set_field(o->style, GEO_STYLE_FILL_SHIFT, 7, m.area);
                    }
                    if (m.paint < 2) set_field(o->style, GEO_STYLE_PATTERN_SHIFT, 3, m.paint);
                }
            }
            // Done once after the loop, since all sides of the polygon share one filling object. A
            // mixed area colour skips the call, and the paint is then not changed either.
            if (polygon_fill && (m.area < 8 || m.area == kNoFill)) {
                geo_selection_fill_polygon(m.area, m.paint);
            }
        }
    }
    // The selected bits go back before the recompute and redraw, so that hidden objects are part
    // of the selection again as they were on entry.
    for (gobject* o = hidden.first(); o != nullptr; o = hidden.next())
        o->flags2 |= GEO_FLAG2_SELECTED;
    if (all) geo_list_select_all(d->model.objects, false);
    (void)geo_doc_recompute_step(*d);
    geo_hover_clear();
    geo_view_redraw_all(*s);
    geo_measure_box_redraw();
    geo_status_clear();
    geo_table_discard();
    (void)geo_app_save();
}

// ---- View --------------------------------------------------------------------------------------

void geo_zoom_command(int32_t code) {
    GeometryAppState* s = geo_app_state;
    if (s == nullptr || s->holder == nullptr) return;
    switch (code) {
        case GEO_ZOOM_IN:
            geo_view_zoom_in(*s->holder);
            break;
        case GEO_ZOOM_OUT:
            geo_view_zoom_out(*s->holder);
            break;
        case GEO_ZOOM_FIT:
            geo_view_zoom_fit(*s->holder);
            break;
        // An unknown code returns before the redraw and the save.
        default:
            return;
    }
    geo_view_redraw_all(*s);
    (void)geo_app_save();
}

// Returns 0 while an animation runs, with mode and view untouched. Otherwise a mode with
// unfinished work is closed in its own way first, then the mode is reset and the zoom is done.
int geo_zoom_key(int32_t code, GeoModeState& mode) {
    if (geo_app_state == nullptr || geo_app_state->animation_running != 0) return 0;
    if (mode.mode == GEO_MODE_AREA_CALC) geo_area_calc_end(mode);
    if (mode.mode == GEO_MODE_ATTACHED_ANGLE) {
        geo_attached_angle_finish(0);
        geo_app_redraw(0);
        geo_mode_set(mode, GEO_MODE_SELECT);
    }
    geo_mode_reset(mode, GEO_RESET_SELECT);
    geo_zoom_command(code);
    return 1;
}

// ---- Construct and transform
// ---------------------------------------------------------------------

int geo_cmd_construct(int16_t code) {
    int made = 0;
    switch (code) {
        case GEO_CMD_PERP_BISECTOR:
            made = geo_cmd_perp_bisector();
            break;
        case GEO_CMD_PERPENDICULAR:
        case GEO_CMD_PARALLEL:
            // Both constructions are one line at an angle to the chosen one, a quarter turn for
            // the perpendicular and zero for the parallel.
            made = geo_cmd_line_at_angle(code == GEO_CMD_PERPENDICULAR ? GEO_HALF_PI : GEO_ZERO);
            if (made == 0) {
                // (blank) / "First select" / "a line and point." / (blank) / Press:[EXIT].
                static constexpr GeoBoxLine kLines[5] = {
                    {1, 290}, {1, 291}, {1, 292}, {1, 293}, {0, kMsgSystemPressExit}};
                info_box(kLines, 5);
            }
            break;
        case GEO_CMD_MIDPOINT:
            made = geo_cmd_midpoint();
            break;
        case GEO_CMD_INTERSECTION:
            made = geo_cmd_intersection();
            break;
        case GEO_CMD_ANGLE_BISECTOR:
            made = geo_cmd_angle_bisector();
            break;
        default:
            return 0;
    }
    if (made != 0) geo_app_redraw(0);
    (void)geo_app_save();
    return 1;
}

void geo_tangent_prepare(GeoModeState& mode) {
    if (geo_document != nullptr) geo_document->pick_mask = GEO_PICK_CURVES;
    geo_status_prompt(324);
    geo_mode_set(mode, GEO_MODE_TANGENT);
    // Written after geo_mode_set, so that whatever the mode change leaves in the command is
    // replaced.
    mode.command = GEO_CMD_TANGENT;
}

// Sets what may be picked next and the matching prompt, and leaves the mode to the caller. Points
// with prompt 327 serve any code without a case; a dilation also picks a point and changes only
// the prompt.
void geo_transform_prepare(int16_t code) {
    int32_t mask = GEO_PICK_POINTS;
    int32_t prompt = 327;
    switch (code) {
        case GEO_CMD_REFLECTION:
            mask = GEO_PICK_LINES | GEO_PICK_SEGMENTS;
            prompt = 325;
            break;
        case GEO_CMD_TRANSLATE_VECTOR:
            mask = GEO_PICK_VECTORS;
            prompt = 326;
            break;
        case GEO_CMD_DILATION:
            prompt = 328;
            break;
        default:
            break;
    }
    if (geo_document != nullptr) geo_document->pick_mask = mask;
    geo_status_prompt(prompt);
    (void)geo_app_save();
}

// Counts every shown figure that can be transformed, selected or not, so a caller can tell whether
// a transform has anything to act on.
int32_t geo_transform_figure_count() {
    GeometryDocument* d = geo_document;
    if (d == nullptr) return 0;
    int32_t n = 0;
    gob_list& figures = d->model.figures;
    for (gobject* o = figures.first(); o != nullptr; o = figures.next()) {
        if (o->shown() && transformable(o)) ++n;
    }
    return n;
}

// Returns 0 with the number stored, or 1 when the popup is left, in which case value is untouched.
// A refused number shows the domain error and asks again, with first now 0.
int geo_angle_factor_input(int kind, GeoNum* value) {
    // "Rotation" / "Angle" or "Dilation" / "Scale".
    const int32_t title = kind == 0 ? 202 : 203;
    const int32_t label = kind == 0 ? 217 : 218;
    for (int first = 1;; first = 0) {
        GeoNum typed{};
        if (geo_number_popup(title, -1, label, first, &typed) != 0) return 1;
        bool ok = geo_num_is_finite(typed);
        if (ok && kind == 0) {
            // Both ends are allowed: 360 passes, 361 is refused.
            ok = typed >= geo_num_from_int(-360) && typed <= geo_num_from_int(360);
        } else if (ok) {
            const GeoNum tenth = geo_num_from_text("0.1");
            // The limits apply to the size and not the sign, so -0.5 is accepted as a scale, while
            // 0 and 0.05 are too small and 10.5 too large.
            const GeoNum magnitude = geo_num_abs(typed);
            ok = magnitude >= tenth && magnitude <= geo_num_from_int(10);
        }
        if (ok) {
            if (value != nullptr) *value = typed;
            return 0;
        }
        (void)geo_error_box(CALC_ERR_DOMAIN);
    }
}

// Returns 1 when the vector is accepted, the reverse of geo_angle_factor_input, where 0 means
// success. The sizes are added so that opposite signs can't cancel: -600000 and 400000 give
// 1000000, which is just refused, while 999999 and 0 pass.
int geo_translation_check(const GeoNum& x, const GeoNum& y) {
    const GeoNum sum = geo_num_add(geo_num_abs(x), geo_num_abs(y));
    if (geo_num_is_finite(sum) && sum < geo_num_from_int(1000000)) return 1;
    (void)geo_error_box(CALC_ERR_DOMAIN);
    return 0;
}

// Takes the vector as given; the range test is in geo_translation_check and has to come first.
void geo_translation_apply(const GeoPoint& vector) {
    GeometryAppState* s = geo_app_state;
    GeometryDocument* d = geo_document;
    if (s == nullptr || d == nullptr) return;
    geo_doc_finish_edit(*d);
    // The transform becomes an object of the document before the selection is transformed with it.
    // Its matrix is filled in directly from the vector, so it is marked defined and computed by
    // hand.
    auto* transform = new gtransform(1);
    transform->current = geo_xform_translation(vector);
    transform->saved_record = geo_xform_identity();
    transform->flags2 |= GEO_FLAG2_DEFINED;
    transform->flags |= GEO_FLAG_COMPUTED;
    d->add_object(transform);
    geo_cmd_transform_selection(*d, transform, nullptr);
    (void)geo_doc_recompute_step(*d);
    geo_app_measure_category_update();
    geo_view_redraw_all(*s);
    (void)geo_app_save();
}

// ---- Animation ---------------------------------------------------------------------------------

void geo_menu_add_animation(int replace) {
    geo_status_clear();
    geo_cmd_add_animation(replace);
    geo_table_discard();
    (void)geo_app_save();
}

void geo_menu_trace() {
    geo_status_clear();
    geo_cmd_trace();
    geo_table_discard();
    (void)geo_app_save();
}

void geo_menu_go(int mode) {
    // The box is closed and the view redrawn at its new height before the animation starts, so its
    // frames use the larger drawing area.
    geo_box_shown = 0;
    geo_drawing_area_bottom(0);
    geo_app_redraw(1);
    geo_status_clear();
    geo_cmd_go(mode);
}

void geo_cmd_add_table() {
    const int result = geo_anim_table_add();
    if (result > 0) {
        // The table opens on the columns just added (1 or 2, the last ones).
        geo_anim_table_screen(result);
        return;
    }
    static constexpr GeoBoxLine kTooMany[4] = {
        {1, 270}, {1, 271}, {1, 272}, {0, kMsgSystemPressExit}};
    static constexpr GeoBoxLine kSelectIcon[5] = {
        {1, 314}, {1, 315}, {1, 316}, {1, 317}, {0, kMsgSystemPressExit}};
    static constexpr GeoBoxLine kSelectFigure[5] = {
        {1, kMsgFirstSelect}, {1, 299}, {1, 300}, {1, 301}, {0, kMsgSystemPressExit}};
    static constexpr GeoBoxLine kConfigure[5] = {
        {1, 310}, {1, 311}, {1, 312}, {1, 313}, {0, kMsgSystemPressExit}};
    // Each negative result has its own explanation, and 0 shows nothing. The line count passed
    // must match the array: four lines for the first box, five for the others.
    switch (result) {
        case -1:
            info_box(kTooMany, 4);
            break;
        case -2:
            info_box(kSelectIcon, 5);
            break;
        case -3:
            info_box(kSelectFigure, 5);
            break;
        case -4:
            info_box(kConfigure, 5);
            break;
        default:
            break;
    }
}

// ---- Options
// -------------------------------------------------------------------------------------

void geo_menu_clear_constraints() {
    geo_cmd_clear_constraints();
    (void)geo_app_save();
}

void geo_menu_show_all() {
    GeometryDocument* d = geo_document;
    if (d == nullptr) return;
    geo_status_clear();
    geo_doc_finish_edit(*d);
    geo_doc_show_all();
    geo_app_redraw(0);
    (void)geo_app_save();
}

void geo_menu_hide() {
    GeometryDocument* d = geo_document;
    if (d == nullptr) return;
    geo_status_clear();
    geo_doc_finish_edit(*d);
    // Hiding works on the selected objects, so it must run before they are deselected; the other
    // way round nothing would be hidden.
    geo_doc_hide_selected();
    geo_list_select_all(d->model.objects, false);
    d->update_selection();
    geo_app_measure_category_update();
    geo_app_redraw(0);
    (void)geo_app_save();
}

void geo_menu_layer(int to_front) {
    if (geo_document == nullptr || geo_document->selection == nullptr) return;
    geo_status_clear();
    geo_cmd_layer(to_front);
    geo_app_redraw(0);
}

void geo_menu_all_text() {
    geo_status_clear();
    geo_cmd_all_text();
    geo_app_redraw(0);
}

int geo_cmd_area_calc(GeoModeState& mode) {
    GeometryAppState* s = geo_app_state;
    GeometryDocument* d = geo_document;
    if (s == nullptr || d == nullptr) return 0;
    geo_status_clear();
    gob_list filled;
    // The filled figures are collected before the mode changes, so when there are none the notice
    // appears and the mode and selection stay as they were.
    geo_doc_collect_filled(*d, filled);
    if (geo_list_count(filled) == 0) {
        static constexpr GeoBoxLine kLines[5] = {
            {1, 117}, {1, 118}, {1, 119}, {1, 120}, {0, kMsgSystemPressExit}};
        (void)geo_message_box(5, kLines, GEO_BOX_NOTICE);
        return 0;
    }
    geo_mode_set(mode, static_cast<int16_t>(GEO_MODE_AREA_CALC));
    // The mode starts with no figure counted, no current object or measurement and an empty
    // selection, so nothing left from earlier work enters the calculation. geo_zoom_key ends this
    // mode through geo_area_calc_end.
    mode.counter = 0;
    s->current_object = nullptr;
    s->current_measurement = nullptr;
    s->expression_in_edit = nullptr;
    geo_doc_finish_edit(*d);
    geo_list_select_all(d->model.objects, false);
    d->update_selection();
    mode.command = 1;
    return 1;
}

int geo_place_text_at_cursor(const uint8_t* text) {
    GeometryAppState* s = geo_app_state;
    GeometryDocument* d = geo_document;
    if (s == nullptr || d == nullptr || s->holder == nullptr || s->holder->plane == nullptr)
        return 0;
    // The text is anchored at plane coordinates, not at a pixel, which is why a plane is required;
    // without one the function returns 0.
    const GeoPoint at = GeoGraph::screen_to_world(*s->holder->plane, geo_cursor.x, geo_cursor.y);
    geo_doc_finish_edit(*d);
    if (geo_doc_new_annotation(*d, at, reinterpret_cast<const char*>(text)) == nullptr) return 0;
    geo_selection_refresh();
    geo_app_redraw(0);
    (void)geo_app_save();
    return 1;
}

// Returns 0 when there is no format to report. When the selected objects differ, it still returns
// 1 but reports 0 and 0. Either pointer may be null.
int geo_number_format_get(int32_t* fix, int32_t* value) {
    int32_t column = 0;
    int32_t row = 0;
    int32_t same = 0;
    if (geo_doc_common_attachment(column, row, same) == 0) return 0;
    if (same == 0) {
        column = 0;
        row = 0;
    }
    if (fix != nullptr) *fix = column;
    if (value != nullptr) *value = row;
    return 1;
}

// The parameters come in the reverse order of geo_number_format_get: value first, then fix. Any
// nonzero fix counts as 1, and nothing is saved when the change is refused.
int geo_number_format_set(int32_t value, int32_t fix) {
    if (!geo_doc_set_attachment_selected(fix != 0 ? 1 : 0, value)) return 0;
    (void)geo_app_save();
    return 1;
}

void geo_translation_draw(int32_t current, const GeoNum values[2]) {
    disp_fill_content(COLOR_WHITE);
    MessageText title{};
    (void)geo_msg_text(200, &title);
    msg_select_codepage(title.code_page);
    (void)text_draw(0, 0, title.text, 0, -1, RGB565_BLACK, RGB565_WHITE, 1);
    // The code page chosen for the title is put back to 0, so the numbers below are not drawn with
    // the title's page.
    msg_select_codepage(0);
    // The brackets of a column vector, each with its serifs pointing inwards.
    constexpr int32_t kTop = 54;
    constexpr int32_t kBottom = 90;
    constexpr int32_t kSerif = 6;
    for (const int32_t x : {18, 120}) {
        // The left bracket's serifs run from 18 to 24, the right one's from 120 back to 114.
        const int32_t inward = x == 18 ? kSerif : -kSerif;
        disp_line_solid(x, kTop, x, kBottom, COLOR_BLACK);
        disp_line_solid(x, kTop, x + inward, kTop, COLOR_BLACK);
        disp_line_solid(x, kBottom, x + inward, kBottom, COLOR_BLACK);
    }
    for (int32_t i = 0; i < 2; ++i) {
        CalcValue value{};
        BcdNumber stored{};
        // The formatters take a CalcValue, so the working number is first converted to its stored
        // BCD form and copied into the value's bytes; the rest of the value stays zero.
        number_from_work(values[i], stored);
        std::memcpy(value.bytes, &stored, sizeof stored);
        char cell[16] = {};
        (void)fmt_value_cell6(value, std::span<char>(cell));
        // The components in the mini font, inside the brackets.
        const bool on = i == current;
        int32_t x = 36;
        // The two components sit at heights 54 and 78. The current one is drawn white on black to
        // show which is being edited.
        int32_t y = 54 + 24 * i;
        (void)text_draw_mini(&x, &y, reinterpret_cast<const uint8_t*>(cell), 0, -1,
                             on ? RGB565_WHITE : RGB565_BLACK, on ? RGB565_BLACK : RGB565_WHITE, 1,
                             nullptr);
    }
    CalcValue full{};
    BcdNumber stored{};
    // The line at the bottom repeats the current component in the longer format, as the cell
    // inside the brackets has little room. Any index other than 1 shows the first component, so
    // the array is never read out of range.
    GeoNum shown = values[current == 1 ? 1 : 0];
    number_from_work(shown, stored);
    std::memcpy(full.bytes, &stored, sizeof stored);
    char text[32] = {};
    (void)fmt_value_norm1(full, std::span<char>(text));
    text_locate(0, 5);
    text_print_padded(reinterpret_cast<const uint8_t*>(text), 21, COLOR_BLACK);
}
