/*
 * Keeps a transform's record in step with the few parameters it is built from. A parameter setter
 * leaves the record stale until recompute, which calls a geo_xform function and sets the computed
 * and defined marks. Writing and reading run the base part first and then the class's own
 * parameters, in one shared order, so the two methods must change together. save_state copies the
 * current values aside and swap_state exchanges the two sets, so a second swap brings back what
 * the first replaced. make_construction answers whether the relations fix the transform and
 * creates the construction just when build is set.
 */
#include "apps/geometry/model/transforms.h"

#include <utility>

#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/kernel/geo_xform.h"
#include "apps/geometry/model/constructions.h"
#include "apps/geometry/model/relations.h"

namespace {

// A null after starts at the first unplaced relation; otherwise the search goes on from after. The
// is_relation test comes before the cast to edge, and an object that fails it counts as no
// relation at all.
edge* unplaced_edge(const gobject* object, const gobject* after) {
    gobject* r = after == nullptr ? object->first_unplaced_relation()
                                  : object->next_unplaced_relation(after);
    return r != nullptr && r->is_relation() ? static_cast<edge*>(r) : nullptr;
}

// The free transform (count 0) and the one rebuilt from its defining object (count 2 with a
// definition relation).
template <typename C>
bool defined_by(gobject* transform, construction*& out, bool build) {
    // Cleared first, so the caller finds null both on a false answer and on a true answer given
    // with build off.
    out = nullptr;
    if (transform->constraints == 0) {
        if (build) out = new null_construction(transform);
        return true;
    }
    edge* r = unplaced_edge(transform, nullptr);
    // The count alone is not enough: the first unplaced relation must be the definition. Its
    // second object becomes the source of the construction.
    if (transform->constraints == 2 && r != nullptr &&
        r->ce_family() == GEO_CE_TRANSFORM_DEFINITION) {
        if (build) out = new C(r->second, transform);
        return true;
    }
    return false;
}

void write_point(ZRWriteMCSFile& file, const GeoPoint& p) {
    file.write_number(p.x);
    file.write_number(p.y);
}

GeoPoint read_point(ZRReadMCSFile& file) {
    GeoPoint p;
    p.x = file.read_number();
    p.y = file.read_number();
    return p;
}

}  // namespace

// --- gtransform ----------------------------------------------------------------------------------

gtransform::gtransform(uint8_t mapping_flag)
    : current(geo_xform_identity()), saved_record(geo_xform_identity()), mapping(mapping_flag) {}

void gtransform::write(ZRWriteMCSFile& file) {
    gobject::write(file);
    for (const GeoNum& n : current.a) file.write_number(n);
    for (const GeoNum& n : current.b) file.write_number(n);
}

void gtransform::read(ZRReadMCSFile& file) {
    gobject::read(file);
    GeoNum a[9];
    GeoNum b[9];
    for (GeoNum& n : a) n = file.read_number();
    for (GeoNum& n : b) n = file.read_number();
    // The numbers were written row by row, so a[2] and a[5], the ends of the first two rows, are
    // passed together as the third pair. The third rows are read too, although unused, to leave
    // the stream at the next field.
    current = geo_xform_from_rows(GeoPoint{a[0], a[1]}, GeoPoint{a[3], a[4]}, GeoPoint{a[2], a[5]},
                                  GeoPoint{b[0], b[1]}, GeoPoint{b[3], b[4]}, GeoPoint{b[2], b[5]});
}

// The mark spreads from a defining object to the transform. The class is compared before the cast
// to edge, since the list can hold other relations, such as images.
void gtransform::mark_from_parents() {
    if (relations == nullptr) return;
    for (gobject* r = relations->first(); r != nullptr; r = relations->next(r)) {
        if (r->class_id() != GEO_CLASS_TRANSFORM_DEFINITION) continue;
        const gobject* defining = static_cast<edge*>(r)->second;
        if (defining != nullptr && (defining->flags & GEO_FLAG_MARK) != 0) flags |= GEO_FLAG_MARK;
    }
}

void gtransform::save_state() {
    saved_record = current;
    save_common_state();
}

int gtransform::swap_state() {
    std::swap(current, saved_record);
    swap_common_state();
    return 0;
}

// The plain transform has no parameters to rebuild from, so it is constructible just when nothing
// constrains it.
bool gtransform::make_construction(construction*& out, bool build) {
    out = nullptr;
    if (constraints != 0) return false;
    if (build) out = new null_construction(this);
    return true;
}

// --- gcentral_transform --------------------------------------------------------------------------

gcentral_transform::gcentral_transform(const GeoNum& p, const GeoPoint& c)
    : centre(c), parameter(p) {}

void gcentral_transform::write(ZRWriteMCSFile& file) {
    gtransform::write(file);
    write_point(file, centre);
    file.write_number(parameter);
    file.write_u32(static_cast<uint32_t>(half_turn));
}

void gcentral_transform::read(ZRReadMCSFile& file) {
    gtransform::read(file);
    centre = read_point(file);
    parameter = file.read_number();
    // The half_turn number is read just from version 2 on; an older file gives 0.
    half_turn = file.version() >= 2 ? static_cast<int32_t>(file.read_u32()) : 0;
}

void gcentral_transform::save_state() {
    gtransform::save_state();
    saved_centre = centre;
    saved_parameter = parameter;
}

int gcentral_transform::swap_state() {
    (void)gtransform::swap_state();
    std::swap(centre, saved_centre);
    std::swap(parameter, saved_parameter);
    return 0;
}

bool gcentral_transform::make_construction(construction*& out, bool build) {
    return defined_by<construct_central_transform_p>(this, out, build);
}

void gcentral_transform::apply_transform(const GeoTransform& t) {
    // Starts from the saved centre, so save_state must have run before, and repeated calls do not
    // add up: with a saved centre (1, 0), a shift by (2, 0) followed by one by (3, 0) ends at (4,
    // 0), not (6, 0).
    centre = geo_xform_apply_point(saved_centre, t);
    recompute();
}

grotation::grotation(const GeoNum& angle, const GeoPoint& c) : gcentral_transform(angle, c) {
    // Called here and not in the base constructor, where a virtual call would not yet reach this
    // class's recompute.
    recompute();
}

void grotation::recompute() {
    current = geo_xform_rotation(parameter, centre);
    set_computed_defined();
}

gdilatation::gdilatation(const GeoNum& factor, const GeoPoint& c) : gcentral_transform(factor, c) {
    recompute();
}

void gdilatation::recompute() {
    current = geo_xform_dilation(parameter, centre);
    set_computed_defined();
}

// --- greflection ---------------------------------------------------------------------------------

greflection::greflection() {
    geo_line_record_init(mirror);
    geo_line_record_init(saved_mirror);
}

greflection::greflection(const GeoLine& l) : greflection() {
    // The delegated constructor has already initialised both line records; the given line then
    // replaces the current one.
    mirror = l;
    recompute();
}

void greflection::write(ZRWriteMCSFile& file) {
    gtransform::write(file);
    file.write_number(mirror.a);
    file.write_number(mirror.b);
    file.write_number(mirror.c);
}

void greflection::read(ZRReadMCSFile& file) {
    gtransform::read(file);
    mirror.a = file.read_number();
    mirror.b = file.read_number();
    mirror.c = file.read_number();
}

void greflection::save_state() {
    gtransform::save_state();
    saved_mirror = mirror;
}

int greflection::swap_state() {
    (void)gtransform::swap_state();
    std::swap(mirror, saved_mirror);
    return 0;
}

void greflection::recompute() {
    current = geo_xform_reflect_line(mirror);
    set_computed_defined();
}

bool greflection::make_construction(construction*& out, bool build) {
    if (defined_by<construct_reflection_l>(this, out, build)) return true;
    // The second way to fix a mirror: two image relations, each joining the reflection to a point,
    // for a count of exactly 4.
    if (constraints != 4) return false;
    edge* r1 = unplaced_edge(this, nullptr);
    edge* r2 = r1 != nullptr ? unplaced_edge(this, r1) : nullptr;
    if (r1 == nullptr || r2 == nullptr || r1->ce_family() != GEO_CE_IMAGE ||
        r2->ce_family() != GEO_CE_IMAGE) {
        return false;
    }
    gobject* o1 = r1->other_vertex(this);
    gobject* o2 = r2->other_vertex(this);
    if (o1 == nullptr || o2 == nullptr || o1->class_id() != GEO_CLASS_POINT ||
        o2->class_id() != GEO_CLASS_POINT) {
        return false;
    }
    // Just the first relation's inverse flag is read. With 1 the construction gets o1 before o2,
    // with another value o2 before o1.
    const bool first_is_source = static_cast<gimage*>(r1)->inverse == 1;
    if (build) {
        out = first_is_source ? new construct_reflection_p_p(o1, o2, this)
                              : new construct_reflection_p_p(o2, o1, this);
    }
    return true;
}

// --- gtranslation --------------------------------------------------------------------------------

gtranslation::gtranslation(const GeoPoint& v) : vector(v) {
    recompute();
}

void gtranslation::write(ZRWriteMCSFile& file) {
    gtransform::write(file);
    write_point(file, vector);
}

void gtranslation::read(ZRReadMCSFile& file) {
    gtransform::read(file);
    vector = read_point(file);
}

void gtranslation::save_state() {
    gtransform::save_state();
    saved_vector = vector;
}

int gtranslation::swap_state() {
    (void)gtransform::swap_state();
    std::swap(vector, saved_vector);
    return 0;
}

void gtranslation::recompute() {
    current = geo_xform_translation(vector);
    set_computed_defined();
}

bool gtranslation::make_construction(construction*& out, bool build) {
    return defined_by<construct_translation_v>(this, out, build);
}
