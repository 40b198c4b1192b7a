// Stored points, their markers and labels.
#include "engines/graph/screen/graph_coordval.h"

#include <cstring>
#include <vector>

#include "base/display.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_coords.h"
#include "engines/graph/engine/graph_plane.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/graph/graph_cursor.h"
#include "engines/graph/screen/graph_cursor_rules.h"
#include "engines/graph/screen/graph_readout.h"
#include "storage/graph/graph_records.h"
#include "storage/graph/graph_work.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "sysui/error_box.h"
#include "sysui/text.h"

namespace {

// Keeps solved points in one work record, an array of fixed-size entries, and shows them as 9 x 9
// markers with coordinate labels. A change reads the whole array, edits it and replaces the
// record. graph_coordval_write takes a new point: it picks disc or ring, draws on the display, has
// the label position chosen and then appends the entry. On a redraw graph_coordval_markers_draw
// puts the markers into a plane, while graph_coordval_labels_draw writes straight to the display,
// so the labels must follow the composition of that plane.
constexpr const char* COORDVAL = "COORDVAL";
// 73728 is 384 x 192, the pixel count of a whole plane, so a label position inside the area beats
// one outside it however crowded it is.
constexpr int32_t OUTSIDE_COUNT = 0x12000;
constexpr uint32_t FONT_MINIMINI = 0x300;
// A label on a split screen keeps this many pixels clear of the middle.
constexpr int32_t SPLIT_LABEL_ROOM = 12;
// A saved code outside the plane.
constexpr uint8_t NO_CODE = 255;

// The marker: 15 transparent, 4 the red disc, 7 the ring's white inside.
constexpr uint8_t kFilled[9][9] = {{15, 15, 4, 4, 4, 4, 4, 15, 15}, {15, 4, 4, 4, 4, 4, 4, 4, 15},
                                   {4, 4, 4, 4, 4, 4, 4, 4, 4},     {4, 4, 4, 4, 4, 4, 4, 4, 4},
                                   {4, 4, 4, 4, 4, 4, 4, 4, 4},     {4, 4, 4, 4, 4, 4, 4, 4, 4},
                                   {4, 4, 4, 4, 4, 4, 4, 4, 4},     {15, 4, 4, 4, 4, 4, 4, 4, 15},
                                   {15, 15, 4, 4, 4, 4, 4, 15, 15}};

// A ring is the disc with its middle recoloured, so both share one outline. With filled 0, cell
// (4, 4) gives 7, while (2, 2) fails the inside test and stays 4. r and c must be 0 to 8.
uint8_t marker_code(int filled, int r, int c) {
    if (filled == 0) {
        const bool inside =
            ((r == 2 || r == 6) && c >= 3 && c <= 5) || (r >= 3 && r <= 5 && c >= 2 && c <= 6);
        if (inside) return 7;
    }
    return kFilled[r][c];
}

// A missing record and a failed read both give an empty list, so callers cannot tell them apart.
// The division ignores trailing bytes that do not make a whole entry.
std::vector<CoordValEntry> read_all() {
    uint32_t size = 0;
    if (mcs_find_by_kind(MCS_KIND_APPL_WORK, COORDVAL, size) != MCS_OK) return {};
    std::vector<CoordValEntry> entries(size / sizeof(CoordValEntry));
    if (!entries.empty() &&
        !graph_record_read(MCS_KIND_APPL_WORK, COORDVAL, 0,
                           static_cast<uint32_t>(entries.size() * sizeof(CoordValEntry)),
                           entries.data())) {
        return {};
    }
    return entries;
}

// Replaces the record as a whole, so the list may have grown or shrunk. An empty list leaves no
// record at all and counts as success.
int write_all(const std::vector<CoordValEntry>& entries) {
    // No stored points yet is as good as deleted.
    (void)mcs_delete_by_kind(MCS_KIND_APPL_WORK, COORDVAL);
    if (entries.empty()) return 0;
    return graph_record_put(MCS_KIND_APPL_WORK, COORDVAL, entries.data(),
                            static_cast<uint32_t>(entries.size() * sizeof(CoordValEntry)));
}

bool in_area(int32_t column, int32_t row, uint32_t flags, int32_t left, int32_t right) {
    (void)flags;
    return column >= left && column <= right && row >= GRAPH_FIRST_ROW && row <= GRAPH_LAST_ROW;
}

// Four white copies, each one pixel off, form an outline that keeps the text legible over graphs.
// The black copy must come last or the white would cover it. Coordinates are passed by address, so
// each pass starts from fresh copies.
void halo_text(int32_t x, int32_t y, const uint8_t* text) {
    static constexpr int32_t around[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& d : around) {
        int32_t px = x + d[0];
        int32_t py = y + d[1];
        (void)text_draw_minimini(&py, &px, text, SMALL_TRANSPARENT, -1, RGB565_WHITE, RGB565_WHITE,
                                 1, nullptr);
    }
    int32_t px = x;
    int32_t py = y;
    (void)text_draw_minimini(&py, &px, text, SMALL_TRANSPARENT, -1, RGB565_BLACK, RGB565_WHITE, 1,
                             nullptr);
}

bool in_graph_area(int32_t x, int32_t y) {
    return x >= GRAPH_FIRST_COLUMN && x <= GRAPH_LAST_COLUMN && y >= GRAPH_FIRST_ROW &&
           y <= GRAPH_LAST_ROW;
}

// A strict inequality (> or <): its stored point gets a ring.
bool strict_graph(uint32_t type) {
    // A graph without the inequality flag is not strict either, so points on ordinary graphs get
    // the disc.
    return (type & GRAPH_F_INEQUALITY) != 0 && (type & GRAPH_F_OR_EQUAL) == 0;
}

// The 81 display pixels around (column, row), row after row; 0 outside the content area.
void save_display_under(int32_t column, int32_t row, uint16_t* out) {
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c) {
            // The offset of 4 centres the 9 x 9 square on the point: column 100 covers 96 to 104.
            // The marker drawing uses the same offset, so the saved pixels match what it covers.
            const int32_t x = column - 4 + c;
            const int32_t y = row - 4 + r;
            const bool inside = x >= 0 && x < DISP_WIDTH && y >= 0 && y < GRAPH_PLANE_HEIGHT;
            out[r * 9 + c] = inside ? disp_get_pixel(y, x) : 0;
        }
    }
}

// The marker straight onto the display, clipped to the graph area.
void marker_to_display(int32_t column, int32_t row, int filled) {
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c) {
            const uint8_t code = marker_code(filled, r, c);
            const int32_t x = column - 4 + c;
            const int32_t y = row - 4 + r;
            if (code == GRAPH_TRANSPARENT || !in_graph_area(x, y)) continue;
            disp_vram_put_raw(x, y + DISP_STATUS_ROWS, disp_palette_color(code));
        }
    }
    disp_dirty_add(column - 4, row - 4 + DISP_STATUS_ROWS, 9, 9);
}

}  // namespace

// Set by graph_coordval_write when it accepts a point; graph_cursor_restore_under clears its shown
// flag.
GraphMarkerShown graph_marker_shown{};

int graph_coordval_append(CoordValEntry entry) {
    // Whatever the caller put there, a new point belongs to side 1 alone until
    // graph_coordval_mark_both or graph_coordval_swap_sides changes it.
    entry.area = 1;
    std::vector<CoordValEntry> entries = read_all();
    entries.push_back(entry);
    return write_all(entries) == 0 ? 0 : CALC_ERR_MEMORY;
}

int graph_coordval_count() {
    uint32_t size = 0;
    if (mcs_find_by_kind(MCS_KIND_APPL_WORK, COORDVAL, size) != MCS_OK) return 0;
    return static_cast<int>(size / sizeof(CoordValEntry));
}

// k counts from 1, so point 3 is read at an offset of two entries. A k out of range returns false
// and leaves out untouched.
bool graph_coordval_get(int k, CoordValEntry& out) {
    if (k < 1 || k > graph_coordval_count()) return false;
    return graph_record_read(MCS_KIND_APPL_WORK, COORDVAL,
                             static_cast<uint32_t>((k - 1) * sizeof(CoordValEntry)),
                             sizeof(CoordValEntry), &out);
}

// Later points move down by one, so numbers above k held by a caller no longer fit. Removing the
// sole point deletes the record.
void graph_coordval_remove(int k) {
    std::vector<CoordValEntry> entries = read_all();
    if (k < 1 || k > static_cast<int>(entries.size())) return;
    entries.erase(entries.begin() + (k - 1));
    (void)write_all(entries);
}

void graph_coordval_drop_last() {
    // With nothing stored the count is 0, which graph_coordval_remove rejects as out of range.
    graph_coordval_remove(graph_coordval_count());
}

void graph_coordval_delete() {
    // No stored points is as good as deleted.
    (void)mcs_delete_by_kind(MCS_KIND_APPL_WORK, COORDVAL);
}

void graph_point_marker_draw(uint8_t* plane, int32_t column, int32_t row, int filled) {
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c) {
            const uint8_t code = marker_code(filled, r, c);
            const int32_t x = column - 4 + c;
            const int32_t y = row - 4 + r;
            if (code == GRAPH_TRANSPARENT || x < GRAPH_FIRST_COLUMN || x > GRAPH_LAST_COLUMN ||
                y < GRAPH_FIRST_ROW || y > GRAPH_LAST_ROW) {
                continue;
            }
            // Two pixels share a byte: column 100 is the high nibble of byte 50 in its row, column
            // 101 the low one. The neighbour's nibble is kept.
            uint8_t& b = plane[y * GRAPH_PLANE_ROW_BYTES + x / 2];
            b = (x & 1) == 0 ? static_cast<uint8_t>((b & 0x0F) | code << 4)
                             : static_cast<uint8_t>((b & 0xF0) | code);
        }
    }
}

// Positions 0 to 2 lie right of the point, 3 to 5 left of it, each in the order level, above,
// below. For a point at (100, 50) and a width of 40, p = 4 gives x = 100 - 40 - 8 = 52 and y = 39.
void graph_point_label_corner(int p, int32_t column, int32_t row, int32_t width, int32_t& x,
                              int32_t& y) {
    static constexpr int32_t dy[3] = {-5, -11, 2};
    x = p < 3 ? column + 8 : column - width - 8;
    y = row + dy[p % 3];
}

// Tries the six corners and takes the one whose box covers the fewest drawn pixels. planes must
// point to two planes lying one after the other.
int graph_point_label_choose(const uint8_t* planes, int32_t column, int32_t row, int32_t width,
                             uint32_t flags) {
    int32_t left = GRAPH_FIRST_COLUMN;
    int32_t right = GRAPH_LAST_COLUMN;
    // On a split screen the label has to stay within the half that holds the point.
    if ((flags & GRAPH_SCREEN_SPLIT) != 0) {
        const bool right_half = column >= 192;
        left = right_half ? 195 : 3;
        right = right_half ? 381 : 189;
    }
    int best = 0;
    int32_t best_count = -1;
    for (int p = 0; p < 6; ++p) {
        int32_t x = 0;
        int32_t y = 0;
        graph_point_label_corner(p, column, row, width, x, y);
        int32_t count = 0;
        if (!in_area(x, y, flags, left, right) || !in_area(x + width, y + 10, flags, left, right)) {
            count = OUTSIDE_COUNT;
        } else {
            int32_t counts[2] = {0, 0};
            for (int plane = 0; plane < 2; ++plane) {
                const uint8_t* p4 = planes + plane * GRAPH_PLANE_BYTES;
                for (int32_t r = y; r < y + 10; ++r) {
                    for (int32_t c = x; c < x + width; ++c) {
                        if (graph_plane_get_pixel(r, c, p4) != GRAPH_TRANSPARENT) ++counts[plane];
                    }
                }
            }
            // The fullest layer decides, not the sum: 30 and 50 pixels count as 50. The background
            // plane below joins the same comparison.
            count = counts[0] > counts[1] ? counts[0] : counts[1];
            if ((graph_background.flags & GRAPH_BG_PRESENT) != 0) {
                int32_t under = 0;
                for (int32_t r = y; r < y + 10; ++r) {
                    for (int32_t c = x; c < x + width; ++c) {
                        if (graph_plane_get_pixel(r, c, graph_background_plane) !=
                            GRAPH_TRANSPARENT) {
                            ++under;
                        }
                    }
                }
                if (under > count) count = under;
            }
        }
        // The strict comparison lets the lower position win a tie; if all six are outside,
        // position 0 is used.
        if (best_count < 0 || count < best_count) {
            best = p;
            best_count = count;
        }
    }
    return best;
}

bool graph_point_label_text(const BcdNumber& x, const BcdNumber& y, char* out) {
    // Six-character cells: at most 12 bytes each with their two-byte characters.
    char xs[40] = {};
    char ys[40] = {};
    graph_readout_short_text(x, xs);
    graph_readout_short_text(y, ys);
    if (std::strcmp(xs, "ERROR") == 0 || std::strcmp(ys, "ERROR") == 0) return false;
    // Cutting each number to 16 bytes bounds the result at 36 bytes with brackets, comma and
    // terminator, so out needs at least that much room.
    xs[16] = 0;
    ys[16] = 0;
    std::strcpy(out, "(");
    std::strcat(out, xs);
    std::strcat(out, ",");
    std::strcat(out, ys);
    std::strcat(out, ")");
    return true;
}

// Mode 1 draws at a fixed offset and leaves entry alone. Other modes choose a corner and store it
// in entry.label_position, which later redraws reuse, so the entry must be saved after this call.
void graph_point_label_draw(const MarkerPos& pos, CoordValEntry& entry, GraphContext& ctx,
                            const CoordValEntry& source, int mode) {
    if (graph_context_kind(ctx) == GRAPH_KIND_GRAPH_TABLE) return;
    char text[40] = {};
    if (!graph_point_label_text(source.x, source.y, text)) return;
    const auto* t = reinterpret_cast<const uint8_t*>(text);
    const int32_t width = text_width(t, FONT_MINIMINI);
    if ((ctx.screen_flags & GRAPH_SCREEN_SPLIT) != 0 &&
        pos.column + width + SPLIT_LABEL_ROOM > GRAPH_SPLIT_SHIFT) {
        return;
    }
    int32_t left = pos.column + 9;
    int32_t top = pos.row + 2;
    if (mode == 1) {
        if (pos.offscreen != 0) return;
    } else {
        const int p =
            graph_point_label_choose(ctx.plane, pos.column, pos.row, width, ctx.screen_flags);
        entry.label_position = static_cast<uint8_t>(p);
        graph_point_label_corner(p, pos.column, pos.row, width, left, top);
    }
    halo_text(left, top, t);
    disp_dirty_add(0, DISP_STATUS_ROWS, DISP_WIDTH, GRAPH_PLANE_HEIGHT);
}

int graph_coordval_write(const MarkerPos& pos, const CoordValEntry& source, GraphContext& ctx,
                         int a, int b, int32_t command) {
    CoordValEntry entry{};
    entry.x = source.x;
    entry.y = source.y;
    entry.third = source.third;
    entry.fourth = source.fourth;
    entry.area = 1;
    entry.kind = source.kind;
    // Rejected before anything is drawn or stored, so an offscreen point leaves display, record
    // and graph_marker_shown as they were.
    if (pos.offscreen != 0) return CALC_ERR_RANGE;
    graph_marker_shown = GraphMarkerShown{pos.column, pos.row, true};
    const GraphFuncEntry* entries = ctx.funcs->entries;
    const bool strict_a = strict_graph(entries[a].flags);
    bool filled = !strict_a;
    if (command == KEY_CMD_SOLVE_INTSECT && b >= 0 && b < GRAPH_TABLE_ENTRIES) {
        const bool have_b = entries[b].style != GRAPH_STYLE_END;
        const bool strict_b = have_b && strict_graph(entries[b].flags);
        // With ineq_fill set, one graph that includes its boundary is enough for a disc; otherwise
        // both must include it. A strict graph crossing a non-strict one thus gets a disc in the
        // first case and a ring in the second.
        filled = system_state.ineq_fill != 0 ? !strict_a || (have_b && !strict_b)
                                             : !strict_a && !strict_b;
    }
    entry.marker = filled ? 1 : 0;
    if (graph_coordval_count() > 0) {
        // The pixels are saved before the marker goes over them. With no point stored yet, this
        // block is skipped and pos.saved is not filled.
        if (pos.saved != nullptr) save_display_under(pos.column, pos.row, pos.saved);
        marker_to_display(pos.column, pos.row, entry.marker);
    }
    // Comes before the append because it fills in the label position that is stored with the
    // entry.
    graph_point_label_draw(pos, entry, ctx, source, 0);
    if (graph_coordval_append(entry) != 0) {
        graph_cursor_hide();
        err_raise(CALC_ERR_MEMORY);
        return CALC_ERR_MEMORY;
    }
    return 0;
}

// Saves palette codes from one plane, not display colours. Cells outside the plane get 255, which
// no 4-bit code can equal. Row comes before column here, but graph_cursor_restore_under takes them
// the other way round.
void graph_cursor_save_under(int32_t row, int32_t column, uint8_t out[81], const uint8_t* plane) {
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c) {
            const int32_t x = column - 4 + c;
            const int32_t y = row - 4 + r;
            const bool in_plane =
                x >= 0 && x < GRAPH_PLANE_WIDTH && y >= 0 && y < GRAPH_PLANE_HEIGHT;
            out[r * 9 + c] = in_plane ? graph_plane_get_pixel(y, x, plane) : NO_CODE;
        }
    }
}

// Needs the same column and row as the save, since the array does not record its place. Cells
// outside the graph area are skipped, as the marker drawing skips them too.
void graph_cursor_restore_under(const uint8_t saved[81], int32_t column, int32_t row) {
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c) {
            const uint8_t code = saved[r * 9 + c];
            const int32_t x = column - 4 + c;
            const int32_t y = row - 4 + r;
            if (code == NO_CODE || !in_graph_area(x, y)) continue;
            disp_vram_put_raw(x, y + DISP_STATUS_ROWS, disp_palette_color(code & 0x0F));
        }
    }
    disp_dirty_add(column - 4, row - 4 + DISP_STATUS_ROWS, 9, 9);
    graph_marker_shown.shown = false;
}

// The pointer leads into the stored record itself, so do not keep it across a call that adds,
// removes or changes points, as these replace the record.
const uint8_t* graph_coordval_ptr() {
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_data_by_kind(MCS_KIND_APPL_WORK, COORDVAL, size, data) != MCS_OK) return nullptr;
    return mcs_at(data);
}

void graph_coordval_mark_both() {
    std::vector<CoordValEntry> entries = read_all();
    if (entries.empty()) return;
    for (CoordValEntry& e : entries) e.area |= 2;
    (void)write_all(entries);
}

void graph_coordval_swap_sides() {
    std::vector<CoordValEntry> entries = read_all();
    if (entries.empty()) return;
    for (CoordValEntry& e : entries) {
        // Exchanges bits 1 and 2: 1 becomes 2 and 2 becomes 1. A point on both sides is left out
        // because 3 ^ 3 is 0, which would take it off both.
        if (e.area != 3) e.area ^= 3;
    }
    (void)write_all(entries);
}

int graph_coordval_markers_draw(GraphContext& ctx, uint8_t* plane) {
    const std::vector<CoordValEntry> entries = read_all();
    for (const CoordValEntry& e : entries) {
        // Bit 1 marks the points of the side being drawn; those with bit 2 alone wait for
        // graph_coordval_swap_sides.
        if ((e.area & 1) == 0) continue;
        int32_t column = 0;
        int32_t row = 0;
        if (graph_x_to_column(e.x, ctx.view, column, ctx.screen_flags) != 0 ||
            graph_y_to_row(ctx.view, row, e.y) != 0) {
            continue;
        }
        graph_point_marker_draw(plane, column, row, e.marker);
        // With the guide lines on, the point keeps its dotted lines to the axes.
        if (graph_guide_switch == 1 && graph_context_kind(ctx) != GRAPH_KIND_GRAPH_TABLE) {
            graph_cursor_point_draw(ctx, column, row, e.x, e.y, plane);
        }
    }
    // The number of stored points, including those skipped above, not the number of markers drawn.
    return static_cast<int>(entries.size());
}

void graph_coordval_labels_draw(GraphContext& ctx) {
    if (graph_context_kind(ctx) == GRAPH_KIND_GRAPH_TABLE) return;
    for (const CoordValEntry& e : read_all()) {
        int32_t column = 0;
        int32_t row = 0;
        if (graph_x_to_column(e.x, ctx.view, column, ctx.screen_flags) != 0 ||
            graph_y_to_row(ctx.view, row, e.y) != 0) {
            continue;
        }
        char text[40] = {};
        if (!graph_point_label_text(e.x, e.y, text)) break;
        const auto* t = reinterpret_cast<const uint8_t*>(text);
        const int32_t width = text_width(t, FONT_MINIMINI);
        int32_t x = 0;
        int32_t y = 0;
        // The remainder keeps the stored byte within the six known corners. Reusing the saved
        // choice keeps each label at its corner without counting pixels again.
        graph_point_label_corner(e.label_position % 6, column, row, width, x, y);
        halo_text(x, y, t);
    }
    disp_dirty_add(0, DISP_STATUS_ROWS, DISP_WIDTH, GRAPH_PLANE_HEIGHT);
}
