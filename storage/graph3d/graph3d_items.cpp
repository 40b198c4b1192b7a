// Names, layouts and conversions of the 3D graph's items.
#include "storage/graph3d/graph3d_items.h"

#include <cstdio>
#include <cstring>

#include "number/calc_value.h"
#include "storage/graph/graph_numbers.h"
#include "storage/memfile/item_byte_order.h"

namespace {

// Converts the 3D graph's records between item bytes and the structs used in memory. The SETUP and
// V-Window readers check the size or format first and fill a local record, assigning it to the
// output at the end, so a refused item changes nothing. Older forms are upgraded while they are
// read, and the writers produce the current form.
constexpr uint32_t kSetupFormatByte = 5;
constexpr uint32_t kSetupBoxByte = 6;

void numbered(char* out, const char* prefix, int n) {
    // The limit of 9 is eight characters and the terminator, which "3DVWIN_6" and "3DGMEM20" fill
    // exactly; a longer name would be cut.
    std::snprintf(out, 9, "%s%d", prefix, n);
}

}  // namespace

void g3d_expr_item_name(char* out, int n) {
    numbered(out, "Z", n);
}
void g3d_vwin_memory_name(char* out, int m) {
    numbered(out, "3DVWIN_", m);
}
void g3d_vwin_memory_old_name(char* out, int m) {
    numbered(out, "3DVWIN", m);
}
void graph3d_gmem_name(char* out, int m) {
    numbered(out, "3DGMEM", m);
}

void g3d_setup_to_item(const Graph3dSetup& setup, uint8_t* item) {
    std::memset(item, 0, G3D_SETUP_SIZE);
    item[0] = setup.label;
    item[1] = setup.axes;
    item[2] = setup.coord;
    item[3] = setup.graph_func;
    item[4] = setup.background;
    // The format byte sits where the struct has box, so the settings are copied one by one rather
    // than as a block.
    item[kSetupFormatByte] = G3D_FORMAT;
    item[kSetupBoxByte] = setup.box;
}

void g3d_setup_split_old(uint8_t value, uint8_t& axes, uint8_t& box) {
    axes = value == 1 ? 1 : 0;
    box = value == 2 ? 1 : 0;
}

bool g3d_setup_from_item(const uint8_t* item, uint32_t size, Graph3dSetup& out) {
    if (item == nullptr || size < G3D_SETUP_SIZE) return false;
    const uint8_t format = item[kSetupFormatByte];
    if (format != G3D_FORMAT && format != G3D_FORMAT_OLD) return false;
    Graph3dSetup s{};
    s.label = item[0];
    s.coord = item[2];
    s.graph_func = item[3];
    s.background = item[4];
    if (format == G3D_FORMAT) {
        s.axes = item[1];
        s.box = item[kSetupBoxByte];
    } else {
        g3d_setup_split_old(item[1], s.axes, s.box);
    }
    out = s;
    return true;
}

void g3d_template_swap(Graph3dTemplate& record) {
    for (CplxPair& slot : record.slots) {
        CalcValue value{};
        // The swap takes a CalcValue, so each 24-byte pair travels through one and back.
        std::memcpy(value.bytes, &slot, sizeof slot);
        memfile_complex_swap(value);
        std::memcpy(&slot, value.bytes, sizeof slot);
    }
    for (BcdNumber* n : {&record.s_min, &record.s_max, &record.t_min, &record.t_max}) {
        memfile_number_swap(*n);
    }
}

bool g3d_vwin_from_item(const uint8_t* item, uint32_t size, Graph3dVWindow& out) {
    if (item == nullptr || (size != G3D_VWIN_SIZE && size != G3D_VWIN_OLD_SIZE)) return false;
    Graph3dVWindow w{};
    // An old item of 168 bytes fills fields 0 to 13 and leaves the two grids, 14 and 15, to be set
    // below.
    std::memcpy(w.v, item, size);
    if (size == G3D_VWIN_OLD_SIZE) {
        const BcdNumber grid = gnum_int(G3D_GRID_DEFAULT);
        w.v[G3D_SGRID] = grid;
        w.v[G3D_TGRID] = grid;
    }
    for (BcdNumber& n : w.v) memfile_number_swap(n);
    out = w;
    return true;
}

void g3d_vwin_to_item(const Graph3dVWindow& window, uint8_t* item) {
    // The swap works in place, so it is done on a copy and the caller's window stays as it was.
    Graph3dVWindow w = window;
    for (BcdNumber& n : w.v) memfile_number_swap(n);
    std::memcpy(item, w.v, G3D_VWIN_SIZE);
}

Graph3dMemoryLayout g3d_memory_layout(uint8_t format) {
    const uint32_t vwin = format == G3D_FORMAT_OLD ? G3D_VWIN_OLD_SIZE : G3D_VWIN_SIZE;
    // Format 2 puts the line colours at 20 + 192 = 212 and the expressions at 212 + 36 + 1308 =
    // 1556; format 1 gives 188 and 1532.
    const uint32_t colours = G3D_MEM_HEAD_SIZE + vwin;
    return Graph3dMemoryLayout{vwin,         colours,      colours + 12,
                               colours + 24, colours + 36, colours + 36 + G3D_TEMPLATE_ITEM_SIZE};
}
