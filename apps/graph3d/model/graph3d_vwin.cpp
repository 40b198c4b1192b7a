// The 3D graph's V-Window item and memories.
#include "apps/graph3d/model/graph3d_vwin.h"

#include <cstring>

#include "apps/graph3d/model/graph3d_items_io.h"
#include "number/number_dispatch.h"
#include "storage/graph/graph_numbers.h"
#include "storage/memfile/item_byte_order.h"

namespace {

// Moves the V-Window record between memory and its stored item or numbered memories, and keeps its
// values within the limits below. Reading ends in graph3d_vwin_repair, which replaces bad fields
// with defaults, while graph3d_vwin_check leaves a record alone and reports an error code. The
// writing functions do not test the values, so a caller with new input has to run the check first.
constexpr int32_t kGridLow = 2;
constexpr int32_t kGridHigh = 50;
constexpr int32_t kThetaLow = -180;  // excluded
constexpr int32_t kThetaHigh = 180;
constexpr int32_t kPhiHigh = 360;  // excluded
constexpr int32_t kRangeDefault = 3;
constexpr int32_t kAngleRangeDefault = 180;

bool whole_in(const BcdNumber& v, int32_t low, int32_t high) {
    BcdNumber whole{};
    number_unop(whole, NUMOP_INT, v);
    // A number is whole when taking its integer part changes nothing: 2.5 fails, while 25 passes
    // for the limits 2 and 50, both of which are included.
    return gnum_eq(whole, v) && gnum_ge(v, gnum_int(low)) && gnum_le(v, gnum_int(high));
}

}  // namespace

void graph3d_vwin_defaults(Graph3dVWindow& r) {
    // The values stand in field order. Each minimum is directly followed by its maximum, which
    // repair and check rely on when they read min + 1.
    const int32_t values[G3D_VWIN_FIELDS] = {-kRangeDefault,
                                             kRangeDefault,
                                             G3D_GRID_DEFAULT,
                                             -kRangeDefault,
                                             kRangeDefault,
                                             G3D_GRID_DEFAULT,
                                             -kRangeDefault,
                                             kRangeDefault,
                                             20,
                                             70,
                                             -kAngleRangeDefault,
                                             kAngleRangeDefault,
                                             -kAngleRangeDefault,
                                             kAngleRangeDefault,
                                             G3D_GRID_DEFAULT,
                                             G3D_GRID_DEFAULT};
    for (int i = 0; i < G3D_VWIN_FIELDS; ++i) r.v[i] = gnum_int(values[i]);
}

int graph3d_vwin_load(Graph3dVWindow& record) {
    uint32_t size = 0;
    const uint8_t* data = g3d_item_data(G3D_ITEM_VWIN, size);
    if (data == nullptr) {
        Graph3dVWindow defaults{};
        graph3d_vwin_defaults(defaults);
        uint8_t bytes[G3D_VWIN_SIZE];
        g3d_vwin_to_item(defaults, bytes);
        // A missing item is created with the defaults, so loading can write to storage; a failed
        // write answers 0.
        if (g3d_item_write(G3D_ITEM_VWIN, bytes, G3D_VWIN_SIZE) != 0) return 0;
        // Fetched again so that the new item takes the same reading path as an existing one.
        data = g3d_item_data(G3D_ITEM_VWIN, size);
        if (data == nullptr) return 0;
    }
    // An item that cannot be read still counts as loaded, with defaults. These and the repairs
    // reach only the record; the stored item stays as it is.
    if (!g3d_vwin_from_item(data, size, record)) graph3d_vwin_defaults(record);
    (void)graph3d_vwin_repair(record);
    return 1;
}

int graph3d_vwin_save(const Graph3dVWindow& record) {
    uint8_t bytes[G3D_VWIN_SIZE];
    g3d_vwin_to_item(record, bytes);
    return g3d_item_write(G3D_ITEM_VWIN, bytes, G3D_VWIN_SIZE) == 0 ? 1 : 0;
}

bool graph3d_vwin_repair(Graph3dVWindow& r) {
    Graph3dVWindow d{};
    graph3d_vwin_defaults(d);
    bool changed = false;
    const auto take_default = [&](int field) {
        // A field that already holds its default is not counted as a change, so the result tells
        // whether the record really differs.
        if (std::memcmp(&r.v[field], &d.v[field], sizeof d.v[field]) == 0) return;
        r.v[field] = d.v[field];
        changed = true;
    };
    for (int f = 0; f < G3D_VWIN_FIELDS; ++f) {
        // Done first, so that the comparisons below work on usable numbers.
        if (number_is_error(r.v[f]) || !gnum_in_range(r.v[f])) take_default(f);
    }
    for (const int min : {G3D_XMIN, G3D_YMIN, G3D_ZMIN, G3D_SMIN, G3D_TMIN}) {
        // Both ends are replaced together, since one alone might not restore the order: with 5 and
        // -4, a new minimum of -3 would still lie above the maximum.
        if (gnum_lt(r.v[min], r.v[min + 1])) continue;
        take_default(min);
        take_default(min + 1);
    }
    for (const int grid : {G3D_XGRID, G3D_YGRID, G3D_SGRID, G3D_TGRID}) {
        if (!whole_in(r.v[grid], kGridLow, kGridHigh)) take_default(grid);
    }
    const BcdNumber& phi = r.v[G3D_PHI];
    // Phi 0 is allowed and 360 is not, so each direction has one value; theta below likewise
    // excludes -180 and allows 180.
    if (!gnum_ge(phi, gnum_int(0)) || !gnum_lt(phi, gnum_int(kPhiHigh))) take_default(G3D_PHI);
    const BcdNumber& theta = r.v[G3D_THETA];
    if (!gnum_gt(theta, gnum_int(kThetaLow)) || !gnum_le(theta, gnum_int(kThetaHigh))) {
        take_default(G3D_THETA);
    }
    return changed;
}

int graph3d_vwin_check(const Graph3dVWindow& r) {
    for (const BcdNumber& v : r.v) {
        // Tests run in a fixed order and the first failure decides the code, so an out-of-range
        // number is reported before a wrong order of limits.
        if (!gnum_in_range(v)) return CALC_ERR_DOMAIN;
    }
    for (const int min : {G3D_XMIN, G3D_YMIN, G3D_ZMIN}) {
        // Equal limits fail too, as they leave no width. This case has its own code; the other
        // failures here give the domain error.
        if (!gnum_lt(r.v[min], r.v[min + 1])) return CALC_ERR_INVALID_SETTING;
    }
    for (const int grid : {G3D_XGRID, G3D_YGRID, G3D_SGRID, G3D_TGRID}) {
        if (!whole_in(r.v[grid], kGridLow, kGridHigh)) return CALC_ERR_DOMAIN;
    }
    const BcdNumber& phi = r.v[G3D_PHI];
    if (!gnum_ge(phi, gnum_int(0)) || !gnum_lt(phi, gnum_int(kPhiHigh))) return CALC_ERR_DOMAIN;
    const BcdNumber& theta = r.v[G3D_THETA];
    if (!gnum_gt(theta, gnum_int(kThetaLow)) || !gnum_le(theta, gnum_int(kThetaHigh)))
        return CALC_ERR_DOMAIN;
    return 0;
}

void graph3d_vwin_angle_units(const Graph3dVWindow& record, Graph3dVWindow& copy, int from,
                              int to) {
    // The private copy lets record and copy be the same object.
    const Graph3dVWindow source = record;
    copy = source;
    // With equal units the values stay exactly as they were, free of any conversion rounding.
    if (from == to) return;
    // The unit number is added to the degrees operation, so the operations must follow one another
    // in the order of the units.
    const NumOp op = static_cast<NumOp>(NUMOP_FROM_DEGREES + from);
    // Only the S and T limits are converted; the view angles theta and phi keep their values.
    for (int f = G3D_SMIN; f <= G3D_TMAX; ++f) number_op_int(to, copy.v[f], op, source.v[f]);
}

void graph3d_vwin_set_view_angles(int32_t theta, int32_t phi) {
    (void)graph3d_vwin_write_field(G3D_THETA, gnum_int(theta));
    (void)graph3d_vwin_write_field(G3D_PHI, gnum_int(phi));
}

int graph3d_vwin_write_field(int field, const BcdNumber& value) {
    // The swap works in place, so it is done on a copy and the caller's number keeps its memory
    // order.
    BcdNumber n = value;
    memfile_number_swap(n);
    // Fields lie end to end in the item, so field 9 starts nine numbers in. The field number is
    // not tested here.
    return g3d_item_write_at(G3D_ITEM_VWIN, static_cast<uint32_t>(sizeof n) * field, &n, sizeof n);
}

int graph3d_vwin_memory_write(const Graph3dVWindow& record, int m) {
    char name[12] = {};
    g3d_vwin_memory_name(name, m);
    uint8_t bytes[G3D_VWIN_SIZE];
    g3d_vwin_to_item(record, bytes);
    // Passes on the write's own code, where 0 means success; graph3d_vwin_save answers 1 for
    // success instead.
    return g3d_item_write(name, bytes, G3D_VWIN_SIZE);
}

int graph3d_vwin_memory_read(int m, Graph3dVWindow& record) {
    char name[12] = {};
    g3d_vwin_memory_name(name, m);
    uint32_t size = 0;
    const uint8_t* data = g3d_item_data(name, size);
    // Unlike the load of the current V-Window, a missing or unreadable memory is an error, and no
    // defaults are stored for it.
    if (data == nullptr || !g3d_vwin_from_item(data, size, record)) return CALC_ERR_MEMORY;
    (void)graph3d_vwin_repair(record);
    return 0;
}
