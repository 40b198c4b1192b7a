/*
 * Builds geometry objects, gives many of them the document's default style and puts them into the
 * document. GeometryDocument::add_object is where the adding paths meet: it may first scale the
 * existing figure to suit a new distance or vector difference, then lists the object, lets it
 * create its relations and asks for a new plan. A congruence mark also rebuilds the tick numbers
 * of the segments, in the fixed order number, merge, compact. Some creators return an object that
 * is still outside the document and others add it, so a caller has to know which kind it uses.
 * Walks with first() and next() keep their position in the list, so a loop must not start a second
 * walk of the same list and then carry on.
 */
#include "apps/geometry/document/geo_doc_add.h"

#include <utility>

#include "apps/geometry/document/geo_graph_objects.h"
#include "apps/geometry/document/name_generators.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_ops.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/kernel/geo_xform.h"
#include "apps/geometry/model/arcs.h"
#include "apps/geometry/model/congruence.h"
#include "apps/geometry/model/derived.h"
#include "apps/geometry/model/expression.h"
#include "apps/geometry/model/lines.h"
#include "apps/geometry/model/measurement.h"
#include "apps/geometry/model/points_circles.h"
#include "apps/geometry/model/polygon.h"
#include "apps/geometry/model/relations.h"
#include "apps/geometry/model/transforms.h"

using namespace geo_ops;

namespace {

// Null gives false, so the loops and casts below can pass in whatever they hold. The test is by
// class id and covers both kinds of mark that geo_doc_add_congruence makes.
bool is_congruence(const gobject* o) {
    return o != nullptr &&
           (o->class_id() == GEO_CLASS_CONGRUENCE3 || o->class_id() == GEO_CLASS_CONGRUENCE4);
}

// A dynamic cast, so vectors and half lines, which derive from gsegment, pass as well and take
// part in the tick numbering. Null or an unrelated class gives null.
gsegment* as_segment(gobject* o) {
    return dynamic_cast<gsegment*>(o);
}

// The static cast relies on the class id test before it; both mark classes share the gcongruence
// base that holds segment1 and segment2.
gcongruence* as_congruence(gobject* o) {
    return is_congruence(o) ? static_cast<gcongruence*>(o) : nullptr;
}

// Replaces one bit field and keeps the other bits of the word. A value too large for the field
// loses its high bits instead of spilling into the neighbour: with shift 4 and 3 bits the mask is
// 0x70, and value 9 becomes 0x90 & 0x70 = 0x10, so the field reads 1.
void set_field(uint16_t& word, int shift, int bits, uint16_t value) {
    const auto mask = static_cast<uint16_t>(((1u << bits) - 1) << shift);
    word = static_cast<uint16_t>((word & ~mask) | ((value << shift) & mask));
}

const char kExpressionText[] = "EXPR=";
constexpr uint16_t kAreaMeasurement = 7;
constexpr int32_t kPolygonSelection = 6;

}  // namespace

void geo_doc_apply_style(const GeometryDocument& d, gobject* o) {
    if (o == nullptr) return;
    // The line width is the one setting kept in flags2; the other four share the style word. Bits
    // outside the five fields keep their values, so restyling an object does not reset its flags.
    set_field(o->style, GEO_STYLE_LABEL_SHIFT, 3, d.style_default(GEO_DEFAULT_LABEL_COLOUR));
    set_field(o->flags2, GEO_FLAG2_WIDTH_SHIFT, 3, d.style_default(GEO_DEFAULT_LINE_WIDTH));
    set_field(o->style, GEO_STYLE_COLOUR_SHIFT, 3, d.style_default(GEO_DEFAULT_COLOUR));
    set_field(o->style, GEO_STYLE_FILL_SHIFT, 3, d.style_default(GEO_DEFAULT_FILL_COLOUR));
    set_field(o->style, GEO_STYLE_PATTERN_SHIFT, 2, d.style_default(GEO_DEFAULT_FILL_PATTERN));
}

// --- Adding --------------------------------------------------------------------------------------

bool geo_is_size_constraint(const gobject* o) {
    switch (o->class_id()) {
        case GEO_CLASS_DISTANCE:
            return static_cast<const edge*>(o)->has_value();
        case GEO_CLASS_VECTOR_DIFFERENCE:
            return true;
        case GEO_CLASS_BASIC_CIRCLE:
        case GEO_CLASS_CIRCLE:
            return (o->flags2 & GEO_FLAG2_RADIUS_FIXED) != 0;
        default:
            return false;
    }
}

gobject* geo_doc_count_size_constraints(geo_doc_model& model, int32_t& size, int32_t& fixed) {
    size = 0;
    fixed = 0;
    gobject* last = nullptr;
    // The walk keeps its position in c, not in the list, and passes over objects flagged as
    // removed, which can still be listed. With several fixed points the last one is returned, with
    // none null.
    for (ZRList::Cell* c = model.objects.first_cell(); c != nullptr;
         c = model.objects.next_cell(c)) {
        auto* o = static_cast<gobject*>(c->data);
        if (o->removed()) continue;
        if (geo_is_size_constraint(o)) ++size;
        if (o->class_id() == GEO_CLASS_POINT && (o->style & GEO_STYLE_FIXED) != 0) {
            ++fixed;
            last = o;
        }
    }
    return last;
}

// Scaling is tried only while size_count is 0. If a distance of 6 is set between points that are 3
// apart, f = 6 / 3 = 2 and the figure doubles in size, which makes the new constraint true at
// once.
void geo_doc_apply_size_scale(GeometryDocument& document, const GeoNum& v, const GeoNum& c) {
    geo_doc_model& m = document.model;
    if (m.size_count == 0) {
        int32_t size = 0;
        int32_t fixed = 0;
        gobject* fixed_point = geo_doc_count_size_constraints(m, size, fixed);
        // Two or more fixed points would be moved by a scale other than 1, so such a figure stays
        // as it is. A zero current length would mean a division by zero, and a zero target would
        // collapse the figure into a point.
        if (fixed <= 1 && !geo_num_is_zero(v) && !geo_num_is_zero(c)) {
            const GeoNum f = geo_num_div(v, c);
            // The quotient of two nonzero numbers can still overflow, or underflow to zero, hence
            // this second check.
            if (geo_num_is_finite(f) && !geo_num_is_zero(f)) {
                // Here fixed is 0 or 1, and 1 guarantees that fixed_point is not null. A dilation
                // centred on that point leaves it in place, where a scale about the origin would
                // move it.
                const GeoTransform t = fixed == 0 ? geo_xform_scale(f, f)
                                                  : geo_xform_dilation(f, fixed_point->point());
                // The transform stored in the model, the one applied to the objects and the one
                // given to the handler must be the same.
                m.pending_transform = t;
                m.pending_applied = 1;
                geo_list_apply_transform(m.objects, t);
                if (m.transform_handler != nullptr) m.transform_handler->handle(t, 1);
            }
        }
    }
    // Counted even when nothing was scaled, so a first constraint that could not scale the figure
    // still keeps later ones from doing so while the count stays above 0.
    ++m.size_count;
}

void GeometryDocument::add_object(gobject* object) {
    if (object == nullptr) return;
    adopt(object);
    object->set_undo_state(GEO_UNDO_ADDED);
    if (object->class_id() == GEO_CLASS_DISTANCE && geo_is_size_constraint(object)) {
        auto* d = static_cast<gdistance*>(object);
        geo_doc_apply_size_scale(*this, d->relation_value(), d->current_distance());
    } else if (object->class_id() == GEO_CLASS_VECTOR_DIFFERENCE) {
        auto* d = static_cast<gvector_difference*>(object);
        // A missing end point gives a current length of zero, which geo_doc_apply_size_scale takes
        // as a reason not to scale, though it still counts the constraint.
        const GeoNum current = d->first != nullptr && d->second != nullptr
                                   ? geo_point_distance(d->first->point(), d->second->point())
                                   : GEO_ZERO;
        geo_doc_apply_size_scale(*this, geo_vec_length(d->difference), current);
    }
    // The scaling above ran while the object was outside the list, so it moved the existing figure
    // and left the new constraint, which holds the target size, untouched. Relations are created
    // after this line, when the object they refer to is already listed.
    model.objects.add(object);
    walk_ = nullptr;
    object->create_relations(*this);
    model.plan.modified = 1;
    // The numbering reads the marks from the object list, so it has to come after the new mark was
    // added.
    if (is_congruence(object)) {
        geo_doc_number_congruence_groups(model);
        geo_doc_merge_congruence_groups(model);
        geo_doc_compact_congruence_groups(model);
    }
}

// --- Congruence ----------------------------------------------------------------------------------

gobject* geo_doc_find_congruence(geo_doc_model& model, const gobject* a, const gobject* b) {
    for (gobject* o = model.objects.first(); o != nullptr; o = model.objects.next()) {
        gcongruence* mark = as_congruence(o);
        if (mark == nullptr) continue;
        if ((mark->segment1 == a && mark->segment2 == b) ||
            (mark->segment1 == b && mark->segment2 == a)) {
            return mark;
        }
    }
    return nullptr;
}

gobject* geo_doc_add_congruence(gobject* a, gobject* b, GeometryDocument& document) {
    // The results of segment_ends are ignored, so these nulls matter: an end that is not filled in
    // stays null and cannot count as shared.
    gobject* a1 = nullptr;
    gobject* a2 = nullptr;
    gobject* b1 = nullptr;
    gobject* b2 = nullptr;
    (void)a->segment_ends(a1, a2);
    (void)b->segment_ends(b1, b2);
    gobject* shared = nullptr;
    // Ends are compared by identity, so two different points at the same place are not a shared
    // end. For segments PQ and QR, a1 = P matches nothing, then a2 = Q equals b1 and becomes the
    // shared point.
    if (a1 != nullptr && (a1 == b1 || a1 == b2)) {
        shared = a1;
    } else if (a2 != nullptr && (a2 == b1 || a2 == b2)) {
        shared = a2;
    }
    gobject* mark = shared != nullptr ? static_cast<gobject*>(new gcongruence3(shared, a, b))
                                      : static_cast<gobject*>(new gcongruence4(a, b));
    if (mark == nullptr) return nullptr;
    // Adding the mark also renumbers the groups, so the ticks of both segments are up to date on
    // return.
    document.add_object(mark);
    return mark;
}

void geo_doc_number_congruence_groups(geo_doc_model& model) {
    for (gobject* o = model.objects.first(); o != nullptr; o = model.objects.next()) {
        // Old numbers must go first, since a segment may have lost its last mark. Segments without
        // a mark keep this 0, which means no group.
        if (gsegment* s = as_segment(o)) s->ticks = 0;
    }
    int32_t next = 1;
    for (gobject* o = model.objects.first(); o != nullptr; o = model.objects.next()) {
        gcongruence* mark = as_congruence(o);
        if (mark == nullptr) continue;
        gsegment* s1 = as_segment(mark->segment1);
        gsegment* s2 = as_segment(mark->segment2);
        // A segment in several marks ends up with the number of the last one. Marks (s, t) and (t,
        // u) first give s = t = 1, then t = u = 2, so s and t differ until the merge.
        if (s1 != nullptr) s1->ticks = next;
        if (s2 != nullptr) s2->ticks = next;
        ++next;
    }
}

// Spreads the lower number along chains of marks. With s = 1, t = 2 and u = 2, mark (s, t) lowers
// t to 1, mark (t, u) then lowers u to 1, and a second pass finds nothing to change. A chain
// listed in the opposite order takes more passes.
void geo_doc_merge_congruence_groups(geo_doc_model& model) {
    bool changed = true;
    // Each pass lowers at least one number, so the passes end; the bound only guards against a
    // list that changes under them.
    for (int pass = 0; changed && pass < 100000; ++pass) {
        changed = false;
        for (gobject* o = model.objects.first(); o != nullptr; o = model.objects.next()) {
            gcongruence* mark = as_congruence(o);
            if (mark == nullptr) continue;
            gsegment* s1 = as_segment(mark->segment1);
            gsegment* s2 = as_segment(mark->segment2);
            if (s1 == nullptr || s2 == nullptr || s1->ticks == s2->ticks) continue;
            const int32_t low = std::min(s1->ticks, s2->ticks);
            s1->ticks = low;
            s2->ticks = low;
            changed = true;
        }
    }
}

// Zero when no segment belongs to a group; the compaction loop then does not run.
int32_t geo_doc_max_congruence_group(geo_doc_model& model) {
    int32_t m = 0;
    for (gobject* o = model.objects.first(); o != nullptr; o = model.objects.next()) {
        if (gsegment* s = as_segment(o)) m = std::max(m, s->ticks);
    }
    return m;
}

void geo_doc_compact_congruence_groups(geo_doc_model& model) {
    const int32_t m = geo_doc_max_congruence_group(model);
    int32_t next = 1;
    // next rises at most once per n and so never exceeds it, which means a renumbered segment is
    // not picked up again by a later n. Ticks 1, 3, 3 become 1, 2, 2: n = 2 finds nothing, so next
    // is still 2 when n = 3 is reached.
    for (int32_t n = 1; n <= m; ++n) {
        bool used = false;
        for (gobject* o = model.objects.first(); o != nullptr; o = model.objects.next()) {
            gsegment* s = as_segment(o);
            if (s != nullptr && s->ticks == n) {
                s->ticks = next;
                used = true;
            }
        }
        if (used) ++next;
    }
}

void geo_doc_update_congruence_groups(geo_doc_model& model) {
    bool marked = false;
    for (gobject* o = model.objects.first(); o != nullptr; o = model.objects.next()) {
        if (is_congruence(o) && (o->flags & GEO_FLAG_MARK) != 0) marked = true;
    }
    // Merging can only lower numbers, never split a group, so a change in the marks calls for all
    // three steps from the start.
    if (!marked) return;
    geo_doc_number_congruence_groups(model);
    geo_doc_merge_congruence_groups(model);
    geo_doc_compact_congruence_groups(model);
}

void geo_doc_invalidate_graph_caches(geo_doc_model& model) {
    for (gobject* o = model.objects.first(); o != nullptr; o = model.objects.next()) {
        if (o->ce_type() == GEO_CE_GRAPH) geo_graph_object_forget_plot(o);
    }
}

// --- Transforms ----------------------------------------------------------------------------------

namespace {

// The transform goes in before the relation that names it, so the relation never stands in the
// document without its transform.
gtransform* add_with_definition(GeometryDocument& document, gtransform* t, gobject* defining) {
    if (t == nullptr) return nullptr;
    document.add_object(t);
    document.add_object(new gtransform_definition(t, defining));
    return t;
}

}  // namespace

gtransform* geo_doc_add_translation(GeometryDocument& document, gobject* vector) {
    // The direction is read at once, so vector must not be null; the definition relation then ties
    // the transform to the object it was taken from. The centres and the line in the functions
    // below are used in the same way.
    return add_with_definition(document, new gtranslation(vector->direction()), vector);
}

gtransform* geo_doc_add_rotation(gobject* centre, const GeoNum& angle, GeometryDocument& document,
                                 int half_turn) {
    auto* r = new grotation(angle, centre->point());
    // Only the flag is set here; the angle is stored as passed and is not checked against it.
    if (r != nullptr && half_turn != 0) r->half_turn = 1;
    return add_with_definition(document, r, centre);
}

gtransform* geo_doc_add_dilation(gobject* centre, const GeoNum& factor,
                                 GeometryDocument& document) {
    return add_with_definition(document, new gdilatation(factor, centre->point()), centre);
}

gtransform* geo_doc_add_reflection(GeometryDocument& document, gobject* line) {
    return add_with_definition(document, new greflection(line->line()), line);
}

// --- Creating
// --------------------------------------------------------------------------------------

namespace {

// Keeps the static type of the pointer, so a creator can style and return in one expression. Null
// passes through, because geo_doc_apply_style returns at once for it.
template <typename T>
T* styled(const GeometryDocument& document, T* object) {
    geo_doc_apply_style(document, object);
    return object;
}

}  // namespace

gpoint* geo_doc_new_point(const GeoPoint& at, const GeometryDocument& document) {
    return styled(document, new gpoint(at));
}

gsegment* geo_doc_new_segment(const GeometryDocument& document, gobject* p, gobject* q) {
    return styled(document, new gsegment(p, q));
}

gsegment* gvector_new(const GeometryDocument& document, gobject* p, gobject* q) {
    // The cast makes styled work with gsegment, the return type of this function; the object
    // itself remains a gvector.
    gsegment* v = styled(document, static_cast<gsegment*>(new gvector(p, q)));
    if (v != nullptr) v->flags2 |= GEO_FLAG2_NAME_SHOWN;
    return v;
}

gsegment* gsemi_infinite_line_new(const GeometryDocument& document, gobject* p, gobject* q) {
    gsegment* r = styled(document, static_cast<gsegment*>(new gsemi_infinite_line(p, q)));
    if (r != nullptr) r->flags2 |= GEO_FLAG2_NAME_SHOWN;
    return r;
}

garc* geo_doc_new_arc(const GeometryDocument& document, gobject* start, gobject* centre,
                      gobject* end, int32_t kind, int32_t flag) {
    return styled(document, new garc(start, centre, end, kind, flag));
}

gcircle* geo_doc_new_circle(const GeometryDocument& document, gobject* centre, gobject* point) {
    return styled(document, new gcircle(centre, point));
}

gline* geo_doc_new_line(const GeometryDocument& document, const GeoLine& line) {
    return styled(document, new gline(line));
}

gpolygon* gpolygon_create_empty(const GeometryDocument& document) {
    return styled(document, new gpolygon);
}

gobject* geo_doc_new_animation(gobject* point, gobject* curve) {
    return new ganimation(point, curve, GEO_ONE, GEO_ZERO, GEO_ZERO);
}

gobject* gangle_bisector_new(gobject* first_line, gobject* second_line, int32_t sign) {
    return new gangle_bisector(first_line, second_line, sign);
}

gpoint* geo_doc_add_point_at(GeometryDocument& document, const GeoPoint& at, bool named) {
    gpoint* p = geo_doc_new_point(at, document);
    if (p == nullptr) return nullptr;
    if (named && document.names != nullptr) {
        char name[GEO_GENERATED_NAME_SIZE];
        p->set_name(document.names->next_of(GEO_NAMES_POINTS, name));
    }
    (void)geo_doc_add_unless_equal(p, document);
    return p;
}

gannotation* geo_doc_new_annotation(GeometryDocument& document, const GeoPoint& at,
                                    const char* text) {
    geo_doc_finish_edit(document);
    auto* a = new gannotation(at);
    if (a == nullptr) return nullptr;
    a->set_text(text);
    geo_doc_apply_style(document, a);
    (void)geo_doc_add_unless_equal(a, document);
    return a;
}

gexpression* geo_doc_new_expression(int finish, GeometryDocument& document, const GeoPoint& at) {
    // With finish 0 the expression is named and styled but stays outside the document, so the
    // caller has to add or free it. A generated name is drawn in both cases.
    if (finish != 0) geo_doc_finish_edit(document);
    auto* e = new gexpression;
    if (e == nullptr) return nullptr;
    e->current.n[0] = at.x;
    e->current.n[1] = at.y;
    e->current.n[2] = GEO_ZERO;
    e->screen_anchored = 0;
    char name[GEO_GENERATED_NAME_SIZE];
    if (document.names != nullptr)
        e->set_name(document.names->next_of(GEO_NAMES_MEASUREMENTS, name));
    e->set_text(kExpressionText);
    geo_doc_apply_style(document, e);
    if (finish != 0) (void)geo_doc_add_unless_equal(e, document);
    return e;
}

gmeasurement* geo_doc_new_measurement(int32_t attachment, const char* text,
                                      GeometryDocument& document, const GeoPoint& at, uint16_t type,
                                      int finish, int add) {
    if (document.selection == nullptr) return nullptr;
    // Stays empty unless an area is measured on a polygon selection. Otherwise it remembers the
    // selected figures, so that the selection can be narrowed to one semicircle and put back
    // later.
    gob_list held;
    if (type == kAreaMeasurement && document.selection->kind() == kPolygonSelection) {
        gob_list& figures = document.model.figures;
        for (gobject* o = figures.first(); o != nullptr; o = figures.next()) {
            if (o->is_selected()) held.append(o);
        }
        for (gobject* o = held.first(); o != nullptr; o = held.next()) {
            if (o->class_id() != GEO_CLASS_ARC || static_cast<garc*>(o)->kind != garc::SEMICIRCLE) {
                continue;
            }
            // The measurement is to refer to the semicircle itself, not to its polygon.
            for (gobject* s = held.first(); s != nullptr; s = held.next()) {
                s->flags2 &= static_cast<uint16_t>(~GEO_FLAG2_SELECTED);
            }
            o->flags2 |= GEO_FLAG2_SELECTED;
            document.update_selection();
            // The inner loop has moved the cursor of held, which the outer loop uses too, so the
            // outer walk cannot go on from here. The first semicircle found decides.
            break;
        }
    }
    if (finish != 0) geo_doc_finish_edit(document);
    // Read again and checked again, because ending the edit may change the document's selection.
    GeometrySelection* s = document.selection;
    if (s == nullptr) return nullptr;
    // Type 0 leaves the measurement type of the selection as it is.
    if (type != 0) s->select_measurement(type);
    auto* m = new gmeasurement(at, s, attachment);
    if (m == nullptr) return nullptr;
    // A name is given only to a single value or a pair of values, and not to an angle symbol that
    // hides its value.
    if (s->is_single_value() || s->is_pair_value()) {
        gmeasurement::AttachmentBehavior* b = m->angle_symbol();
        if ((b == nullptr || b->shows_value()) && document.names != nullptr) {
            char name[GEO_GENERATED_NAME_SIZE];
            m->set_name(document.names->next_of(GEO_NAMES_MEASUREMENTS, name));
        }
    }
    m->set_text(text);
    geo_doc_apply_style(document, m);
    // The measurement was built from the narrowed selection, so the full one can be restored only
    // now.
    if (!held.empty()) {
        geo_list_select_all(held, true);
        document.update_selection();
    }
    if (add != 0) {
        (void)geo_doc_add_unless_equal(m, document);
        (void)geo_doc_recompute_step(document);
    }
    return m;
}

gline* geo_doc_line_for_record(GeometryDocument& document, const GeoLine& line) {
    geo_doc_model& m = document.model;
    for (gobject* o = m.objects.first(); o != nullptr; o = m.objects.next()) {
        // The class test comes first, so the figure list is searched only for lines. A line made
        // here by an earlier call is found again as long as it has not entered that list.
        if (o->class_id() != GEO_CLASS_LINE || m.figures.contains(o)) continue;
        auto* l = static_cast<gline*>(o);
        if (l->equals_record(line)) return l;
    }
    gline* made = geo_doc_new_line(document, line);
    document.add_object(made);
    return made;
}
