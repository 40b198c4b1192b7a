// Whole-record operations on the 40-byte geometry records of the basic objects (GeoRecord):
// copy, compare within the tolerance, and transform by kind. Writing and reading a record are
// the persistence library's (apps/geometry/model/persist/).
#pragma once

#include "apps/geometry/kernel/geo_records.h"

// The destination's numbers are cleared, then the whole record is copied.
void geo_record_copy(GeoRecord& destination, const GeoRecord& source);
// Equal kinds and, for circles and lines all three numbers, for points and vectors the first
// two, each differing by less than 1e-10. Kinds 8 to 12 and unknown kinds are never equal.
bool geo_record_equal(const GeoRecord& a, const GeoRecord& b);
// In place by kind: circle centre mapped and radius times the scale; line through the inverse;
// point and vector mapped as points; other kinds unchanged.
void geo_record_transform(const GeoTransform& t, GeoRecord& record);
