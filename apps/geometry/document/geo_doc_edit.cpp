/*
 * Changes the objects already in a document: it deletes them, releases their constraints, drags
 * and transforms them, and works on the selection as a whole. A deletion sets marks, spreads them
 * over the object list and applies them; some entry points then also purge the removed objects. A
 * drag changes positions first and recomputes after, and is taken back when the recompute fails.
 * Mark and selection bits live in the objects and are shared by these functions, so old marks are
 * cleared before new ones are set, and update_selection() has to follow a change of selection bits
 * before document.selection is read.
 */
#include "apps/geometry/document/geo_doc_edit.h"

#include "apps/geometry/document/geo_app_state.h"
#include "apps/geometry/document/geo_doc_add.h"
#include "apps/geometry/document/geo_doc_draw.h"
#include "apps/geometry/kernel/geo_interp.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_ops.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/kernel/geo_xform.h"
#include "apps/geometry/model/arcs.h"
#include "apps/geometry/model/geo_plan.h"
#include "apps/geometry/model/lines.h"
#include "apps/geometry/model/points_circles.h"
#include "apps/geometry/model/polygon.h"
#include "apps/geometry/model/relations.h"

using namespace geo_ops;

namespace {

// A mark travels down a chain of dependants in one pass when the list has parents before children;
// a step against the list order needs a further pass. This is the fixed number of passes allowed
// for that.
constexpr int kDependantPasses = 4;
constexpr int kDeletionRounds = 3;
// The marking passes end when a pass marks nothing new; the bound guards a class whose marks
// would keep changing.
constexpr int kMaxMarkPasses = 1000;
// These three are compared with the kind() of the document's selection, where the drags and
// transformations treat a kind apart.
constexpr int32_t kPointSelection = 7;
constexpr int32_t kPolygonSelection = 6;
constexpr int32_t kSeveralPolygons = 21;

// The marking passes compare this count before and after to see whether they have come to rest.
int32_t count_marked(gob_list& list) {
    int32_t n = 0;
    for (gobject* o = list.first(); o != nullptr; o = list.next()) {
        if ((o->flags & GEO_FLAG_MARK) != 0) ++n;
    }
    return n;
}

// The list itself keeps the place of the walk, as next() is given no cell. f must therefore not
// walk the same list; code that may change a list while working gathers its objects in a second
// list first or goes by cells.
template <typename F>
void each(gob_list& list, F f) {
    for (gobject* o = list.first(); o != nullptr; o = list.next()) f(o);
}

// Changes the bit alone: document.selection keeps its former state until update_selection() is
// called. Null is accepted, so optional parts can be passed without a test; the same holds for
// select().
void deselect(gobject* o) {
    if (o != nullptr) o->flags2 &= static_cast<uint16_t>(~GEO_FLAG2_SELECTED);
}

void select(gobject* o) {
    if (o != nullptr) o->flags2 |= GEO_FLAG2_SELECTED;
}

// The drags pass over objects with this bit; geo_doc_release_constraints clears it.
bool fixed(const gobject* o) {
    return (o->style & GEO_STYLE_FIXED) != 0;
}

// The displacement made short within half a pixel, whatever the grid.
GeoPoint simplified(const GeoPoint& d, const GeoNum& half) {
    // For example, d.x = 2.03 with half = 0.05 gives the interval from 1.98 to 2.08, which leaves
    // room for the plain number 2.
    return GeoPoint{geo_nice_number(GeoInterval{d.x - half, d.x + half}),
                    geo_nice_number(GeoInterval{d.y - half, d.y + half})};
}

// The move is taken back when the figure cannot follow it.
void recompute_or_take_back(GeometryDocument& document) {
    // Nonzero means that the figure could not be computed in its new place. The callers have
    // changed the positions already, so this change is what the undo has to reverse.
    if (geo_doc_recompute_step(document) != 0) {
        geo_doc_undo(document);
        geo_doc_finish_edit(document);
    }
}

}  // namespace

// --- Deleting ------------------------------------------------------------------------------------

void geo_doc_clear_marks(geo_doc_model& model) {
    // A mark left over from earlier work would send its object into the next deletion, so every
    // deletion that starts from an object or from the selection clears the marks first.
    for (ZRList::Cell* c = model.objects.first_cell(); c != nullptr;
         c = model.objects.next_cell(c)) {
        auto* o = static_cast<gobject*>(c->data);
        o->flags &= static_cast<uint16_t>(~(GEO_FLAG_MARK | GEO_FLAG_DEPENDENT));
    }
}

void geo_doc_delete_marked(GeometryDocument& document) {
    gob_list& objects = document.model.objects;
    // Deletions can change which of the remaining objects are still needed, so marking and
    // deleting are repeated for a fixed number of rounds.
    for (int round = 0; round < kDeletionRounds; ++round) {
        int32_t count = count_marked(objects);
        // The passes stop when the number of marks no longer changes, but not before the second
        // pass. If one mark grows to three in pass 0 and stays at three in pass 1, the loop ends
        // there; if pass 0 changes nothing, pass 1 still runs.
        for (int pass = 0; pass < kMaxMarkPasses; ++pass) {
            each(objects, [](gobject* o) { o->mark_from_parents(); });
            each(objects, [](gobject* o) { o->mark_parents(); });
            const int32_t now = count_marked(objects);
            const bool changed = now != count;
            count = now;
            if (pass >= 1 && !changed) break;
        }
        // This comes after the passes have settled and right before the deletions, so that marks
        // taken back here are not set again by another pass.
        each(objects, [](gobject* o) { o->unmark_parents(); });
        geo_list_apply_deletions(objects);
    }
    geo_doc_update_congruence_groups(document.model);
    document.model.plan.modified = 1;
}

void geo_doc_delete_marked_dependants(GeometryDocument& document) {
    gob_list& objects = document.model.objects;
    // Marks are handed down only, from parents to what depends on them, so the points under a
    // deleted figure survive. geo_doc_draw_arc needs this: it withdraws an arc and builds the next
    // one on the same centre and start.
    for (int pass = 0; pass < kDependantPasses; ++pass) {
        each(objects, [](gobject* o) { o->mark_from_parents(); });
    }
    geo_list_apply_deletions(objects);
    geo_doc_update_congruence_groups(document.model);
    document.model.plan.modified = 1;
}

void geo_doc_delete_object(gobject* object, GeometryDocument& document) {
    // The object must not be null, as there is no test here. The deletion is applied but the
    // removed objects are not purged from the object list; geo_doc_delete_object_now adds that
    // step.
    geo_doc_clear_marks(document.model);
    object->flags |= GEO_FLAG_MARK;
    geo_doc_delete_marked(document);
}

void geo_doc_delete_object_now(gobject* object, GeometryDocument& document) {
    geo_doc_delete_object(object, document);
    (void)geo_list_purge_removed(nullptr, document.model.objects);
    document.objects_changed();
}

void geo_doc_delete_dependants(gobject* object, GeometryDocument& document) {
    geo_doc_clear_marks(document.model);
    object->flags |= GEO_FLAG_MARK;
    geo_doc_delete_marked_dependants(document);
}

void geo_delete_with_dependants(gobject* object, GeometryDocument& document) {
    if (object == nullptr) return;
    geo_doc_delete_dependants(object, document);
    (void)geo_list_purge_removed(nullptr, document.model.objects);
    document.objects_changed();
    // What left the object list leaves the figure list with it (its cells would name objects
    // that are no longer in the document).
    ZRList::Cell* c = document.model.figures.first_cell();
    // The next cell is fetched before the removal, because the present cell may be gone after it.
    // removed() is read from the object itself, so the purge above must leave the objects
    // allocated.
    while (c != nullptr) {
        ZRList::Cell* next = document.model.figures.next_cell(c);
        auto* o = static_cast<gobject*>(c->data);
        if (o->removed()) document.model.figures.remove(o);
        c = next;
    }
}

void geo_doc_delete_selected(GeometryDocument& document) {
    geo_doc_clear_marks(document.model);
    // This walks the object list, not the figure list, so a selected object outside the figures is
    // deleted as well.
    each(document.model.objects, [](gobject* o) {
        if (o->is_selected()) o->flags |= GEO_FLAG_MARK;
    });
    geo_doc_delete_marked(document);
}

void geo_doc_delete_selection(GeometryDocument& document) {
    geo_doc_finish_edit(document);
    // The partner and the arc measurement of a selected angle symbol are selected too, so that
    // they go together with it. Setting the bits is enough, without update_selection(), because
    // geo_doc_delete_selected reads the bits and not document.selection.
    each(document.model.figures, [](gobject* o) {
        if (o->class_id() != GEO_CLASS_MEASUREMENT || !o->is_selected()) return;
        gmeasurement::AttachmentBehavior* b = static_cast<gmeasurement*>(o)->angle_symbol();
        if (b == nullptr) return;
        select(b->partner);
        select(b->arc_measurement);
    });
    geo_doc_delete_selected(document);
}

void geo_doc_release_constraints(GeometryDocument& document) {
    gob_list& objects = document.model.objects;
    geo_doc_clear_marks(document.model);
    // The order counts: candidates are marked first, then the exceptions lose their marks, and
    // only then are marks handed down, so that an exception passes nothing on to its dependants.
    each(objects, [](gobject* o) { o->mark_dependent(); });
    each(objects, [](gobject* o) { o->unmark_relations(); });
    for (int pass = 0; pass < kDependantPasses; ++pass) {
        each(objects, [](gobject* o) { o->mark_from_parents(); });
    }
    geo_list_apply_deletions(objects);
    // Fixing is held in bits of the objects and not in relations, so the deletions above do not
    // end it. Once the bits are cleared, fixed() no longer stops a drag.
    each(objects, [](gobject* o) {
        o->flags2 &= static_cast<uint16_t>(~GEO_FLAG2_RADIUS_FIXED);
        o->style &= static_cast<uint16_t>(~GEO_STYLE_FIXED);
    });
    geo_doc_number_congruence_groups(document.model);
    document.model.plan.modified = 1;
}

// --- Dragging and transforming -------------------------------------------------------------------

void geo_doc_drag_point(const GeoNum& half_pixel, gobject* point, GeometryDocument& document,
                        const GeoPoint& d) {
    // The edit is not ended here; geo_doc_drag_selection does so before it calls.
    if (point == nullptr || fixed(point)) return;
    // The target position is snapped, not the displacement. On a shown grid of space 1, a point at
    // x = 1.3 dragged by 0.9 aims at 2.2 and lands on 2; in a drag of several objects the 0.9
    // itself becomes 1 and the point lands on 2.3.
    const GeoPoint at = geo_doc_snap(half_pixel, document, geo_vec_add(point->point(), d));
    geo_obj_set_point_record(point, at);
    gobject* relation = point->class_id() == GEO_CLASS_POINT
                            ? static_cast<gpoint*>(point)->animation_relation()
                            : nullptr;
    if (relation != nullptr) {
        auto* moved = static_cast<ganimation*>(relation);
        moved->reanchor();
        // The fraction is read after reanchor(), so that it belongs to the new position, and is
        // then given to every animation of the record: dragging one animated point moves the
        // others along their ranges. With r = 0.25 and a range from 2 to 10, current becomes 10 *
        // 0.25 + 2 * 0.75 = 4.
        const GeoNum r = moved->fraction(moved->current);
        gob_list& animations = document.animation.animations;
        for (gobject* o = animations.first(); o != nullptr; o = animations.next()) {
            if (o->class_id() != GEO_CLASS_ANIMATION) continue;
            auto* a = static_cast<ganimation*>(o);
            a->current = geo_num_add_alt(geo_num_mul(a->range_end, r),
                                         geo_num_mul(a->range_start, geo_num_sub(GEO_ONE, r)));
        }
    } else {
        geo_plan_anchor_moved(document, point);
    }
    recompute_or_take_back(document);
}

void geo_doc_drag_selection(GeometryDocument& document, const GeoDragRecord& drag) {
    const GeoPoint d{geo_num_sub(drag.end.x, drag.start.x), geo_num_sub(drag.end.y, drag.start.y)};
    geo_doc_finish_edit(document);
    if (document.selection != nullptr && document.selection->kind() == kPointSelection) {
        geo_doc_drag_point(drag.half_pixel, document.selection->object(0), document, d);
        return;
    }
    // Figures share one snapped displacement, so they keep their places relative to each other.
    // Expressions and annotations use the simplified one, which is not drawn to the grid.
    const GeoPoint snapped = geo_doc_snap(drag.half_pixel, document, d);
    const GeoTransform move = geo_xform_translation(snapped);
    const GeoTransform label_move = geo_xform_translation(simplified(d, drag.half_pixel));
    gob_list& figures = document.model.figures;
    // Cleared before select_parents() runs, since a bit left from an earlier drag would move
    // objects that have nothing to do with this selection.
    each(figures, [](gobject* o) { o->flags2 &= static_cast<uint16_t>(~GEO_FLAG2_MOVES_WITH); });
    each(figures, [](gobject* o) { o->select_parents(); });
    // The objects to move are taken first: anchoring a moved object reorders the object list.
    gob_list moving;
    each(figures, [&](gobject* o) {
        const bool wanted = o->is_selected() || (o->flags2 & GEO_FLAG2_MOVES_WITH) != 0;
        if (wanted && !fixed(o)) moving.append(o);
    });
    bool moved = false;
    for (gobject* o = moving.first(); o != nullptr; o = moving.next()) {
        // Basic circles, circles, lines and points are also reported to the plan as moved anchors;
        // the other classes are only transformed or dragged.
        switch (o->class_id()) {
            case GEO_CLASS_BASIC_CIRCLE:
            case GEO_CLASS_CIRCLE:
            case GEO_CLASS_LINE:
                o->apply_transform(move);
                geo_plan_anchor_moved(document, o);
                break;
            case GEO_CLASS_POINT:
                static_cast<gpoint*>(o)->translate(snapped);
                geo_plan_anchor_moved(document, o);
                break;
            case GEO_CLASS_EXPRESSION:
            case GEO_CLASS_ANNOTATION:
                o->apply_transform(label_move);
                break;
            // A graph stays where it is but still counts as moved, so a drag of a graph alone also
            // reaches the recompute.
            case GEO_CLASS_GRAPH:
                break;
            case GEO_CLASS_MEASUREMENT:
                // A measurement gets the whole drag record and works out its own move, so neither
                // of the two displacements above is used for it.
                static_cast<gmeasurement*>(o)->drag(drag, nullptr);
                break;
            default:
                o->apply_transform(move);
                break;
        }
        moved = true;
    }
    if (!moved) return;
    recompute_or_take_back(document);
}

int geo_image_colour(int colour) {
    static constexpr int kImage[8] = {2, 3, 1, 4, 6, 0, 5, 0};
    // The mask keeps the index inside the eight entries: 9 & 7 is 1, which gives 3. Indices 5 and
    // 7 both give 0, so the source's colour cannot always be found back from the image's.
    return kImage[colour & 7];
}

// o may be null and is left out of the sources; when it is a point it is also handed to
// create_image as the centre.
void geo_cmd_transform_selection(GeometryDocument& document, gobject* transform, gobject* o) {
    gob_list& figures = document.model.figures;
    gob_list held;
    gob_list arcs;
    // The chord and the auxiliary segment of a selected semicircle are deselected and held back,
    // so that the selection is judged without them; they are selected again at the end.
    each(figures, [&](gobject* p) {
        if (p != o && p->class_id() == GEO_CLASS_ARC && p->is_selected() &&
            static_cast<garc*>(p)->kind == garc::SEMICIRCLE) {
            arcs.append(p);
        }
    });
    for (gobject* p = arcs.first(); p != nullptr; p = arcs.next()) {
        auto* arc = static_cast<garc*>(p);
        for (gobject* part :
             {static_cast<gobject*>(arc->chord()), static_cast<gobject*>(arc->auxiliary_segment)}) {
            if (part != nullptr && part->is_selected()) {
                deselect(part);
                held.append(part);
            }
        }
        document.update_selection();
    }
    // Without a selection of a definite kind the whole figure is transformed: everything but
    // polygons is selected, then o is taken out, and with it the two ends when o is a segment, a
    // half line or a vector.
    if (document.selection == nullptr || document.selection->kind() == kSeveralPolygons) {
        each(figures, [](gobject* p) {
            if (p->class_id() != GEO_CLASS_POLYGON) select(p);
        });
        deselect(o);
        gobject* e1 = nullptr;
        gobject* e2 = nullptr;
        const int32_t id = o != nullptr ? o->class_id() : 0;
        if ((id == GEO_CLASS_SEGMENT || id == GEO_CLASS_HALF_LINE || id == GEO_CLASS_VECTOR) &&
            o->segment_ends(e1, e2)) {
            deselect(e1);
            deselect(e2);
        }
        document.update_selection();
    }
    // The source polygon may be one the selection found and owns, destroyed with the selection
    // when it is made again below: only its fill colour and pattern are kept.
    bool polygon_source = false;
    int source_fill = 0;
    uint16_t source_pattern = 0;
    constexpr uint16_t kPatternBits = 3u << GEO_STYLE_PATTERN_SHIFT;
    const bool polygon_case =
        document.selection != nullptr && document.selection->kind() == kPolygonSelection;
    if (polygon_case) {
        // Here the mark bit means "was there before": after the images are made, the figures
        // without it are the new ones. It is the same bit that the deletions use, so it is cleared
        // first and again at the end.
        each(figures, [](gobject* p) { p->flags &= static_cast<uint16_t>(~GEO_FLAG_MARK); });
        const gobject* candidate = document.selection->object(0);
        if (candidate != nullptr && candidate->class_id() == GEO_CLASS_POLYGON) {
            polygon_source = true;
            source_fill = candidate->fill_colour();
            source_pattern = static_cast<uint16_t>(candidate->style & kPatternBits);
            each(figures, [](gobject* p) { p->flags |= GEO_FLAG_MARK; });
        }
    }
    gobject* centre = o != nullptr && o->class_id() == GEO_CLASS_POINT ? o : nullptr;
    // The sources are gathered before the first image is made, because images join the figure list
    // and a walk over that list would meet them.
    gob_list sources;
    each(figures, [&](gobject* p) {
        if (p != o && p->is_selected()) sources.append(p);
    });
    for (gobject* p = sources.first(); p != nullptr; p = sources.next()) {
        p->create_image(document, transform, centre, geo_image_colour(p->label_colour()),
                        geo_image_colour(p->line_colour()), geo_image_colour(p->fill_colour()));
    }
    if (polygon_source) {
        // Only the new figures are selected now, so that update_selection() can find the polygon
        // they form.
        each(figures, [](gobject* p) { deselect(p); });
        each(figures, [](gobject* p) {
            if ((p->flags & GEO_FLAG_MARK) == 0) select(p);
        });
        document.update_selection();
        if (document.selection != nullptr && document.selection->kind() == kPolygonSelection) {
            // The image polygon the selection found becomes the document's, so that the next
            // selection does not destroy it while the figure list holds it.
            gobject* image = document.selection->hand_polygon_to_document();
            if (image != nullptr && image->class_id() == GEO_CLASS_POLYGON &&
                !figures.contains(image)) {
                (void)geo_doc_add_unless_equal(image, document);
                // The label and line colours stay as they are; the fill colour is the image of the
                // source's, and the pattern is carried over unchanged.
                image->set_colours(image->label_colour(), image->line_colour(),
                                   geo_image_colour(source_fill));
                image->style =
                    static_cast<uint16_t>((image->style & ~kPatternBits) | source_pattern);
            }
        }
        each(figures, [](gobject* p) {
            deselect(p);
            p->flags &= static_cast<uint16_t>(~GEO_FLAG_MARK);
        });
    }
    // In the polygon case every figure has just been deselected, so the parts held back are the
    // only ones selected afterwards.
    for (gobject* p = held.first(); p != nullptr; p = held.next()) {
        if (p->class_id() != GEO_CLASS_POLYGON) select(p);
    }
    document.update_selection();
}

// --- The whole selection
// --------------------------------------------------------------------------

void geo_doc_collect_selected(GeometryDocument& document, gob_list& out) {
    // Appends to out without emptying it, so what the caller already has in the list stays in
    // front.
    each(document.model.figures, [&](gobject* o) {
        if (o->is_selected()) out.append(o);
    });
}

int32_t geo_doc_toggle_fill_selected(GeometryDocument& document) {
    geo_doc_finish_edit(document);
    int32_t n = 0;
    each(document.model.figures, [&](gobject* o) {
        if (!o->is_selected()) return;
        // Each object is switched by itself: with one filled and one unfilled object selected, the
        // two change places and the answer is 2.
        o->style ^= GEO_STYLE_FILLED;
        ++n;
    });
    return n;
}

void geo_doc_hide_selected() {
    if (geo_document == nullptr) return;
    geo_doc_finish_edit(*geo_document);
    // Only the shown bit changes. The objects stay selected, so a later command on the selection
    // still reaches them while they are hidden.
    each(geo_document->model.figures, [](gobject* o) {
        if (o->is_selected()) o->flags2 &= static_cast<uint16_t>(~GEO_FLAG2_SHOWN);
    });
}

void geo_doc_show_all() {
    if (geo_document == nullptr) return;
    geo_doc_finish_edit(*geo_document);
    each(geo_document->model.figures, [](gobject* o) { o->flags2 |= GEO_FLAG2_SHOWN; });
}

void geo_doc_select_all(bool on) {
    if (geo_document == nullptr) return;
    if (on) {
        geo_list_select_all(geo_document->model.figures, true);
    } else {
        // Both branches change only bits in the figures; the call below then makes
        // document.selection agree with them.
        each(geo_document->model.figures, [](gobject* o) { deselect(o); });
    }
    geo_document->update_selection();
}

int32_t geo_doc_count_shown() {
    if (geo_document == nullptr) return 0;
    int32_t n = 0;
    each(geo_document->model.figures, [&](gobject* o) {
        const int32_t id = o->class_id();
        if (o->shown() && id != GEO_CLASS_EXPRESSION && id != GEO_CLASS_MEASUREMENT &&
            id != GEO_CLASS_ANNOTATION) {
            ++n;
        }
    });
    return n;
}

int32_t geo_doc_count_undefined(GeometryDocument& document) {
    int32_t n = 0;
    each(document.model.figures, [&](gobject* o) {
        // Undefined points are not counted, so a result of 0 does not mean that every point is
        // defined.
        if (o->class_id() != GEO_CLASS_POINT && !o->is_defined()) ++n;
    });
    return n;
}

void geo_doc_collect_shown_of_class(GeometryDocument& document, gob_list& out, int32_t class_id) {
    each(document.model.figures, [&](gobject* o) {
        if (o->shown() && o->class_id() == class_id) out.append(o);
    });
}

void geo_doc_collect_filled(GeometryDocument& document, gob_list& out) {
    each(document.model.figures, [&](gobject* o) {
        if (!o->shown()) return;
        // A polygon is judged by is_drawable() and not by its filled bit; for the other classes
        // the bit decides.
        const bool filled = o->class_id() == GEO_CLASS_POLYGON
                                ? static_cast<gpolygon*>(o)->is_drawable()
                                : (o->style & GEO_STYLE_FILLED) != 0;
        if (filled) out.append(o);
    });
}

gobject* geo_doc_find_measurement_of(const gobject* object, GeometryDocument& document) {
    gob_list& figures = document.model.figures;
    // The first match in figure list order is answered, and null when there is none, even if
    // several measurements belong to the object.
    for (gobject* o = figures.first(); o != nullptr; o = figures.next()) {
        if (o->class_id() == GEO_CLASS_MEASUREMENT &&
            geo_measurement_is_of(static_cast<gmeasurement*>(o), object)) {
            return o;
        }
    }
    return nullptr;
}

int32_t geo_doc_common_attachment(int32_t& column, int32_t& row, int32_t& same) {
    int32_t n = 0;
    same = 1;
    if (geo_document == nullptr) return 0;
    each(geo_document->model.figures, [&](gobject* o) {
        // The first selected numeric object sets column and row, and the later ones are compared
        // with it: attachments (1, 1), (1, 1) and (2, 1) give column 1, row 1, same 0 and the
        // answer 3. When nothing fits, column and row are left untouched and same stays 1, so the
        // caller has to look at the count first.
        if (!o->is_selected() || !o->is_numeric()) return;
        int32_t c = 0;
        int32_t r = 0;
        o->get_attachment(c, r, 0);
        if (n == 0) {
            column = c;
            row = r;
        } else if (c != column || r != row) {
            same = 0;
        }
        ++n;
    });
    return n;
}

bool geo_doc_set_attachment_selected(int32_t column, int32_t row) {
    if (geo_document == nullptr) return false;
    bool any = false;
    each(geo_document->model.figures, [&](gobject* o) {
        // any is not part of the condition, so set_attachment() is tried on every selected numeric
        // object even after one has accepted. True means that at least one did, not that all did.
        if (o->is_selected() && o->is_numeric() && o->set_attachment(column, row)) any = true;
    });
    return any;
}
