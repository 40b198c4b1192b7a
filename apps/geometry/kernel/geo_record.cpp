/*
 * Copies, compares and transforms the records of basic objects. The kind code decides how many of
 * the three numbers count and how they are mapped, while copying ignores it. Comparison and
 * mapping both switch on the kind, so a new kind needs a case in each; until then it is never
 * equal and never moves.
 */
#include "apps/geometry/kernel/geo_record.h"

#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/kernel/geo_xform.h"

// The source must be a different record: clearing comes first and would wipe the numbers before
// they are read.
void geo_record_copy(GeoRecord& destination, const GeoRecord& source) {
    for (GeoNum& n : destination.n) n = GEO_ZERO;
    destination = source;
}

// The comparison is of numbers, not of shapes: (a, b, c) and (-a, -b, -c) describe one line but
// are unequal. An infinite or undefined difference also counts as unequal.
bool geo_record_equal(const GeoRecord& a, const GeoRecord& b) {
    if (a.kind != b.kind) return false;
    int count = 0;
    switch (a.kind) {
        case GEO_KIND_CIRCLE:
        case GEO_KIND_LINE:
            count = 3;
            break;
        case GEO_KIND_POINT:
        case GEO_KIND_VECTOR:
            count = 2;
            break;
        default:
            return false;
    }
    for (int i = 0; i < count; ++i) {
        if (!geo_num_is_zero(geo_num_sub(a.n[i], b.n[i]))) return false;
    }
    return true;
}

void geo_record_transform(const GeoTransform& t, GeoRecord& record) {
    switch (record.kind) {
        case GEO_KIND_CIRCLE: {
            const GeoPoint centre = geo_xform_apply_point(geo_record_point(record), t);
            record.n[0] = centre.x;
            record.n[1] = centre.y;
            record.n[2] = geo_num_mul(record.n[2], t.scale);
            break;
        }
        case GEO_KIND_LINE: {
            const GeoLine line = geo_xform_apply_line(geo_record_numbers(record), t);
            record.n[0] = line.a;
            record.n[1] = line.b;
            record.n[2] = line.c;
            break;
        }
        case GEO_KIND_POINT:
        case GEO_KIND_VECTOR: {
            const GeoPoint p = geo_xform_apply_point(geo_record_point(record), t);
            record.n[0] = p.x;
            record.n[1] = p.y;
            break;
        }
        default:
            break;
    }
}
