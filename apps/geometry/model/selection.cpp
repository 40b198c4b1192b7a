/*
 * Supplies the fallback behaviour that measurement kinds inherit when they override nothing, and
 * the release that ends a shared selection's life.
 */
#include "apps/geometry/model/selection.h"

#include "apps/geometry/kernel/geo_num.h"

GeoNum GeometrySelection::compute_value(uint16_t) {
    return GEO_ZERO;
}

void GeometrySelection::select_measurement(uint16_t type) {
    measurement_type = type;
    store_choice();
}

GeoPoint GeometrySelection::anchor_point(uint16_t) {
    return GeoPoint{GEO_ZERO, GEO_ZERO};
}

bool GeometrySelection::object_marked() {
    // The kinds measure one or two objects; the bound only guards against a kind that never
    // answers null.
    constexpr int kMostObjects = 16;
    for (int i = 0; i < kMostObjects; ++i) {
        const gobject* o = object(i);
        if (o == nullptr) return false;
        if ((o->flags & GEO_FLAG_MARK) != 0) return true;
    }
    return false;
}

bool GeometrySelection::value_in_range(const GeoNum& v) {
    return geo_num_in_display_range(v);
}

void GeometrySelection::write(ZRWriteMCSFile& file) {
    file.write_u32(measurement_type);
}

void GeometrySelection::read(ZRReadMCSFile& file) {
    // The type is stored as 32 bits but kept in 16, so the cast drops the upper half after the
    // whole word is consumed.
    measurement_type = static_cast<uint16_t>(file.read_u32());
}

void geo_value_release(GeometrySelection* selection) {
    if (selection == nullptr) return;
    // A count of 0 (never acquired) or 1 (last holder) both delete, so the pointer must not be
    // used afterwards.
    if (selection->references < 2) {
        delete selection;
        return;
    }
    --selection->references;
}
