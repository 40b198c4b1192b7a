/*
 * Keeps a text label in a geometry drawing: its string, its number-format setting and its place,
 * held either as a plane point or as a screen pixel. screen_anchored says which of the two leads;
 * the other is recomputed from it when anchoring changes and, for an anchored label, at each draw
 * that gets as far as the label. Drawing also refreshes label_box, which hit testing, the
 * selection frame and the plain bounding box read, so these answer for the last drawn state.
 * Saving, swapping, copying and the file code carry the same group of fields, so a new field has
 * to be added to each of them.
 */
#include "apps/geometry/model/annotation.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "apps/geometry/draw/geo_draw.h"
#include "apps/geometry/kernel/geo_box.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/model/construction.h"
#include "base/calc_string.h"
#include "base/display.h"

// size counts the terminator, so at most size - 1 bytes of text arrive. A null text gives an empty
// string, and a size of 0 leaves out untouched.
void geo_copy_text_bounded(char* out, size_t size, const char* text) {
    if (size == 0) return;
    out[0] = 0;
    if (text == nullptr) return;
    (void)str_copy_bounded(static_cast<int32_t>(size - 1), reinterpret_cast<uint8_t*>(out),
                           reinterpret_cast<const uint8_t*>(text));
    out[size - 1] = 0;
}

// All three records get the point kind, so that swapping geometry can't bring in a record of
// another kind. label_box stays empty until the first draw.
gannotation::gannotation() {
    for (GeoRecord* r : {&current, &previous, &saved}) r->kind = GEO_KIND_POINT;
    geo_box_clear(label_box);
}

gannotation::gannotation(const GeoPoint& at) : gannotation() {
    current.n[0] = at.x;
    current.n[1] = at.y;
    current.n[2] = GEO_ZERO;
    screen_anchored = 0;
}

namespace {

constexpr int32_t kColumnBits = 2;
constexpr int32_t kRowBits = 4;

}  // namespace

// The order and widths here must match read: base part, text, setting, anchor flag, screen
// position. The wide form spends a whole word on each value; the compact one packs 2 + 4 + 1 bits.
void gannotation::write(ZRWriteMCSFile& file) {
    gbasic_geomobj::write(file);
    file.write_string(text);
    const bool free_setting = column > 2 || row < 0;
    if (file.wide()) {
        file.write_u32(static_cast<uint32_t>(free_setting ? GEO_ATTACHMENT_FREE : column));
        file.write_u32(static_cast<uint32_t>(free_setting ? GEO_ATTACHMENT_FREE : row));
        file.write_u32(screen_anchored != 0 ? 1 : 0);
    } else {
        // A free setting goes out as the column that clears it, so that it reads back free
        // (its low bits would read back as a fixed format of 9 places).
        ZRBitFieldWriteBuffer& b = file.bits();
        b.set_group_size(1);
        // The flushes before and after keep these seven bits apart from the values written around
        // them.
        b.flush();
        b.put(kColumnBits,
              static_cast<uint32_t>(free_setting ? GEO_ATTACHMENT_CLEAR_COLUMN : column));
        b.put(kRowBits, static_cast<uint32_t>(free_setting ? 0 : row) & 0xF);
        b.put(1, screen_anchored != 0 ? 1 : 0);
        b.flush();
    }
    file.write_u32(static_cast<uint32_t>(screen_x));
    file.write_u32(static_cast<uint32_t>(screen_y));
}

void gannotation::read(ZRReadMCSFile& file) {
    gbasic_geomobj::read(file);
    file.read_string(text, sizeof text);
    int32_t c = 0;
    int32_t r = 0;
    if (file.wide()) {
        c = static_cast<int32_t>(file.read_u32());
        r = static_cast<int32_t>(file.read_u32());
        screen_anchored = file.read_u32() != 0 ? 1 : 0;
    } else {
        ZRBitFieldReadBuffer& b = file.bits();
        b.set_group_size(1);
        b.refill();
        c = static_cast<int32_t>(b.get(kColumnBits));
        r = static_cast<int32_t>(b.get(kRowBits));
        screen_anchored = 0;
        // Compact files before version 2 hold neither this flag nor the screen position, so
        // reading either would consume bytes that belong to the next item.
        if (file.version() >= 2) screen_anchored = b.get(1) != 0 ? 1 : 0;
        b.refill();
    }
    // A pair that set_attachment refuses becomes the free setting, so an odd file value can't
    // leave the previous one in place.
    if (!set_attachment(c, r)) clear_attachment();
    if (file.version() < 2 && !file.wide()) {
        screen_x = 0;
        screen_y = 0;
        return;
    }
    screen_x = static_cast<int32_t>(file.read_u32());
    screen_y = static_cast<int32_t>(file.read_u32());
}

gobject* gannotation::copy_into(ZRList& copies) {
    return copy_over(copies, [this] {
        auto* made = new gannotation(point());
        // The constructor makes an unanchored label at the same plane point; the anchor flag and
        // pixel position follow below. A failed allocation is handed on as null.
        if (made == nullptr) return made;
        made->set_name(name);
        made->set_text(copied_text());
        int32_t c = 0;
        int32_t r = 0;
        get_attachment(c, r, 1);
        (void)made->set_attachment(c, r);
        made->screen_anchored = screen_anchored;
        made->screen_x = screen_x;
        made->screen_y = screen_y;
        return made;
    });
}

// An annotation that has constraints is refused. With build 0 the call only answers whether a
// construction is possible, and out stays null.
bool gannotation::make_construction(construction*& out, bool build) {
    out = nullptr;
    if (constraints != 0) return false;
    if (build) out = new null_construction(this);
    return true;
}

// A non-zero flag asks for the bare position as a box without extent; the answer is false for a
// screen-anchored label, whose plane point merely follows its pixel. Flag 0 gives the label's box
// from the last draw.
bool gannotation::bounding_box(GeoBox& out, int flag) const {
    if (flag != 0) {
        out = geo_box_from_points(point(), point());
        return screen_anchored == 0;
    }
    out = label_box;
    return true;
}

const char* gannotation::get_text() {
    return text;
}

void gannotation::set_text(const char* value) {
    geo_copy_text_bounded(text, sizeof text, value);
}

// A non-zero flag reports a free setting as 0, 0, for callers that need a pair of ordinary
// numbers.
void gannotation::get_attachment(int32_t& c, int32_t& r, int flag) const {
    if (column > 2 || row < 0) {
        c = flag != 0 ? 0 : GEO_ATTACHMENT_FREE;
        r = flag != 0 ? 0 : GEO_ATTACHMENT_FREE;
        return;
    }
    c = column;
    r = row;
}

// A refused pair leaves the setting as it was: column 1 with row -5 answers false and changes
// nothing. The clearing column works with any row, whereas the free code must stand in both
// places.
bool gannotation::set_attachment(int32_t c, int32_t r) {
    if (c == GEO_ATTACHMENT_CLEAR_COLUMN) {
        clear_attachment();
        return true;
    }
    if (c > GEO_ATTACHMENT_CLEAR_COLUMN) return false;
    if (c >= 0) {
        if (r < 0) return false;
        column = c;
        row = r;
        return true;
    }
    if (c == GEO_ATTACHMENT_FREE && r == GEO_ATTACHMENT_FREE) {
        clear_attachment();
        return true;
    }
    return false;
}

void gannotation::clear_attachment() {
    column = GEO_ATTACHMENT_FREE;
    row = GEO_ATTACHMENT_FREE;
}

// Converts only when the anchoring really changes, so the label stays where it is on the screen
// and repeated calls add no rounding.
void gannotation::sync_position(GeoPlane& plane, int anchored) {
    if (anchored != 0 && screen_anchored == 0) {
        const GeoPixel p = GeoGraph::world_to_screen(plane, point());
        screen_x = p.x;
        screen_y = p.y;
    } else if (anchored == 0 && screen_anchored != 0) {
        geo_obj_set_point_record(this, GeoGraph::screen_to_world(plane, screen_x, screen_y));
    }
    screen_anchored = anchored != 0 ? 1 : 0;
}

// Only the pixel position moves; the plane point catches up at the next draw.
void gannotation::move_label(int32_t dx, int32_t dy) {
    if (screen_anchored == 0) return;
    screen_x += dx;
    screen_y += dy;
}

void gannotation::save_geometry() {
    std::memcpy(saved_text, text, sizeof text);
    saved_column = column;
    saved_row = row;
    saved_screen_x = screen_x;
    saved_screen_y = screen_y;
    saved_screen_anchored = screen_anchored;
    gbasic_geomobj::save_geometry();
}

// Exchanges rather than restores, so a second call brings back the first state.
void gannotation::swap_geometry() {
    char held[GEO_ANNOTATION_TEXT_SIZE];
    std::memcpy(held, text, sizeof text);
    std::memcpy(text, saved_text, sizeof text);
    std::memcpy(saved_text, held, sizeof text);
    std::swap(column, saved_column);
    std::swap(row, saved_row);
    std::swap(screen_x, saved_screen_x);
    std::swap(screen_y, saved_screen_y);
    std::swap(screen_anchored, saved_screen_anchored);
    gbasic_geomobj::swap_geometry();
}

void gannotation::copy_geometry(gobject* other) {
    auto* from = dynamic_cast<gannotation*>(other);
    if (from == nullptr) return;
    geo_obj_set_record(from->current, this);
    set_text(from->get_text());
    int32_t c = 0;
    int32_t r = 0;
    from->get_attachment(c, r, 1);
    (void)set_attachment(c, r);
    screen_anchored = from->screen_anchored;
    screen_x = from->screen_x;
    screen_y = from->screen_y;
}

int gannotation::meets_rect(const GeoBox& box) const {
    return geo_boxes_overlap(label_box, box);
}

int gannotation::draw_highlighted(GeoPlane& plane, int mode) {
    if (mode != 0) return 0;
    const GeoPixel a = GeoGraph::world_to_screen(plane, GeoPoint{label_box.left, label_box.top});
    const GeoPixel b =
        GeoGraph::world_to_screen(plane, GeoPoint{label_box.right, label_box.bottom});
    if (!geo_pixel_in_reach(a) || !geo_pixel_in_reach(b)) return 0;
    geo_draw_text_frame(ZRRect{a.x - 1, a.y - 1, b.x + 1, b.y + 1}, is_selected());
    return 0;
}

int gannotation::draw(GeoPlane& plane, int mode) {
    if (!is_defined() || !shown()) return 0;
    const bool highlighted = is_selected() && plane.mode != GEO_MODE_PICTURE;
    int colour = label_colour();
    if (mode != 0) colour = geo_highlight_colour(colour);
    draw_label(plane, highlighted, colour, mode);
    return 0;
}

void gannotation::draw_label(GeoPlane& plane, bool highlighted, int colour, int request) {
    // The text has to be brought up to date before it is measured, since the width sets both the
    // drawing rectangle and label_box.
    update_text(plane);
    const char* shown_text = display_text();
    const int32_t w = geo_label_width(shown_text);
    if (screen_anchored != 0) {
        // The view may have moved since the last draw, so the plane point is derived afresh from
        // the fixed pixel.
        geo_obj_set_point_record(this, GeoGraph::screen_to_world(plane, screen_x, screen_y));
    }
    const GeoPixel at = GeoGraph::world_to_screen(plane, point());
    if (!geo_pixel_in_reach(at)) return;
    const ZRRect rect{at.x + 1, at.y - 13, at.x + w + 1, at.y};
    if (geo_rects_meet(rect, plane.pixels)) {
        const int style_code = !highlighted   ? GEO_LABEL_STYLE_PLAIN
                               : request != 0 ? GEO_LABEL_STYLE_OBJECT
                                              : GEO_LABEL_STYLE_SELECTED;
        geo_draw_label_text(rect, shown_text, style_code, colour);
    }
    // Set even when the label lies outside the visible pixels and nothing was drawn. With the
    // point at pixel (50, 40) and w = 20, the text rectangle is 51..71 by 27..40 and this box
    // spans 51..67 by 23..41.
    label_box = geo_box_from_points(GeoGraph::screen_to_world(plane, at.x + 1, at.y - 17),
                                    GeoGraph::screen_to_world(plane, at.x + w - 3, at.y + 1));
    if (plane.mode != GEO_MODE_AREA_CALC) return;
    const int values = reference_values();
    if (values == 0) return;
    char label[GEO_NAME_SIZE + 3] = "@";
    std::strncat(label, name, GEO_NAME_SIZE);
    GeoPoint corner{label_box.left, label_box.top};
    GeoBox anchor_box;
    // An anchored label has no plane box of its own, so its tag hangs from the point instead of
    // the label's top left corner.
    if (!bounding_box(anchor_box, 1)) corner = point();
    const GeoPixel c = GeoGraph::world_to_screen(plane, corner);
    if (!geo_pixel_in_reach(c)) return;
    if (values == 1) {
        const int32_t lw = geo_label_width(label);
        geo_draw_label_text(ZRRect{c.x - lw, c.y + 4, c.x, c.y + 17}, label,
                            GEO_LABEL_STYLE_SELECTED, COLOR_BLACK);
        return;
    }
    char with_x[sizeof label + 1];
    char with_y[sizeof label + 1];
    std::snprintf(with_x, sizeof with_x, "%sX", label);
    std::snprintf(with_y, sizeof with_y, "%sY", label);
    const int32_t lw = geo_label_width(with_x);
    // Both tags use the X tag's width and end at the corner with a gap of 2: for c.x = 100 and lw
    // = 24, X takes 50..74 and Y 76..100.
    geo_draw_label_text(ZRRect{c.x - 2 * lw - 2, c.y + 4, c.x - lw - 2, c.y + 17}, with_x,
                        GEO_LABEL_STYLE_SELECTED, COLOR_BLACK);
    geo_draw_label_text(ZRRect{c.x - lw, c.y + 4, c.x, c.y + 17}, with_y, GEO_LABEL_STYLE_SELECTED,
                        COLOR_BLACK);
}

// limit counts bytes without the terminator, so buffer needs limit + 1. True means the whole text
// fitted; otherwise the result is cut and ends in a two-byte mark. A limit below 2 has no room for
// the mark, and the buffer then stays unchanged.
bool geo_text_append_limited(size_t limit, char* buffer, const char* text) {
    const size_t have = std::strlen(buffer);
    const size_t add = std::strlen(text);
    if (have + add <= limit) {
        std::memcpy(buffer + have, text, add + 1);
        return true;
    }
    if (limit < 2) return false;
    size_t at = have;
    for (size_t i = 0; at < limit && i < add; ++i) buffer[at++] = text[i];
    buffer[at] = 0;
    // The mark replaces the last two bytes, or three when the two would split a character.
    size_t cut = at >= 2 ? at - 2 : 0;
    bool in_pair = false;
    // Scans from the start because a byte's role in a two-byte character depends on the bytes
    // before it.
    for (size_t i = 0; i < cut; ++i) {
        if (in_pair) {
            in_pair = false;
        } else if (str_is_lead_byte(static_cast<uint8_t>(buffer[i])) != 0) {
            in_pair = true;
        }
    }
    // With limit 10 and a full buffer, cut is 8; if byte 7 is a lead byte, the mark moves to 7 and
    // 8 and the result is 9 bytes long.
    if (in_pair && cut > 0) --cut;
    buffer[cut] = static_cast<char>(0xE6);
    buffer[cut + 1] = static_cast<char>(0x91);
    buffer[cut + 2] = 0;
    return false;
}
