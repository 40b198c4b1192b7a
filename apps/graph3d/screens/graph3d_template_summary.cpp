// Template summaries of the graph list.
#include "apps/graph3d/screens/graph3d_template_summary.h"

#include <initializer_list>

#include "apps/graph3d/screens/graph3d_template_draw.h"
#include "base/display.h"
#include "sysui/glyphs.h"
#include "sysui/text.h"

namespace {

// Draws a template's numbers in the graph list, set into the equation or point notation of its
// kind. graph3d_template_summary_draw puts the template, the top position and the colour into a
// Drawer and picks the layout by kind. Simple forms are lists of pieces handed to Drawer::line,
// while fractions and vectors place their own numbers, bars and brackets. Values are read by slot
// number, so the layouts have to agree with the slot order of the template.
constexpr uint32_t kStyle = 0x8011;  // the mini font with its white halo
constexpr int32_t kLinePitch = 20;
// Slot of a text piece. Drawer::line does not use it as an index, because it tests the text
// pointer first.
constexpr int kText = -1;

// One piece of a summary line: a text, or the value field of a slot, at x.
struct Piece {
    int32_t x;
    const char* text;  // null: the field of `slot`
    int slot;
};

struct Drawer {
    // Held by reference, so a Drawer must not outlive the template it was made for.
    const Graph3dTemplate& t;
    int32_t y;
    int colour;
    void line(int index, std::initializer_list<Piece> pieces) const {
        const int32_t top = y + kLinePitch * index;
        for (const Piece& p : pieces) {
            if (p.text != nullptr) {
                (void)graph3d_mini_text(p.text, p.x, top, colour, kStyle);
            } else {
                // Just the real part is drawn. The cell is 72 pixels wide, and the positions of
                // the pieces after it count on that.
                graph3d_number_cell_draw(t.slots[p.slot].re, p.x, top, colour, kStyle);
            }
        }
    }
};

constexpr Piece text(int32_t x, const char* t) {
    return Piece{x, t, kText};
}
constexpr Piece field(int32_t x, int slot) {
    return Piece{x, nullptr, slot};
}

// "P1=(«a»,«b»,«c»)" with the label and the field places of the kind.
void point_line(const Drawer& d, int index, const char* label, int first, int32_t field_x,
                int32_t pitch) {
    // With field_x 66 and pitch 84 the fields start at 66, 150 and 234, the commas at 138 and 222,
    // and the closing bracket at 306. The 12 pixels by which the pitch exceeds a field are the
    // room for the comma.
    d.line(index, {text(18, label), field(field_x, first), text(field_x + 72, ","),
                   field(field_x + pitch, first + 1), text(field_x + pitch + 72, ","),
                   field(field_x + 2 * pitch, first + 2), text(field_x + 2 * pitch + 72, ")")});
}

// Kind 1: three fractions side by side.
void fractions(const Drawer& d) {
    // Step from one fraction to the next. The sign drawn at 116 takes its measured width, and the
    // next fraction starts at p + 18, two pixels behind it.
    const int32_t p = 100 + text_width(reinterpret_cast<const uint8_t*>("="), FONT_MINI);
    const int32_t y = d.y;
    // The upper line shows slots 3 to 5; the loop below puts slots 0 to 2 under the bars.
    d.line(0, {text(18, "X-"), field(42, 3), text(p + 18, "Y-"), field(p + 42, 4),
               text(2 * p + 18, "Z-"), field(2 * p + 41, 5)});
    for (const int32_t x : {30, p + 30, 2 * p + 30}) {
        const int slot = x == 30 ? 0 : x == p + 30 ? 1 : 2;
        graph3d_number_cell_draw(d.t.slots[slot].re, x, y + 24, d.colour, kStyle);
    }
    for (const int32_t x : {116, p + 116})
        (void)graph3d_mini_text("=", x, y + 13, d.colour, kStyle);
    disp_line_solid(18, y + 20, 114, y + 20, d.colour);
    disp_line_solid(p + 18, y + 20, p + 114, y + 20, d.colour);
    disp_line_solid(2 * p + 18, y + 20, 2 * p + 113, y + 20, d.colour);
}

// Kinds 3 and 7: r = [r0] + t [v] (+ s [u] first for a plane).
void vectors(const Drawer& d, int count) {
    static constexpr int32_t kBrackets[3] = {42, 158, 274};
    // Vector v takes slots 3v to 3v + 2, so the third one shows 6, 7 and 8. count has to be 2 or
    // 3: kBrackets has three places, and the signs further down are laid out for these two cases.
    for (int v = 0; v < count; ++v) {
        for (int row = 0; row < 3; ++row)
            graph3d_number_cell_draw(d.t.slots[3 * v + row].re, kBrackets[v] + 10,
                                     d.y + kLinePitch * row, d.colour, kStyle);
        graph3d_bracket_pair_draw(kBrackets[v], d.y, 1, 3, 0, kLinePitch, d.colour);
    }
    graph3d_glyph_draw(d.y + 18, graph3d_vector_glyph(G3D_GLYPH_R), 18, G3D_GLYPH_WIDTH, d.colour);
    d.line(1, {text(29, "=")});
    if (count == 2) {
        d.line(1, {text(134, "+t")});
    } else {
        d.line(1, {text(134, "+s"), text(250, "+t")});
    }
}

}  // namespace

void graph3d_template_summary_draw(const Graph3dTemplate& tmpl, int32_t y, int colour) {
    const Drawer d{tmpl, y, colour};
    // A kind outside the listed ones matches no case, and nothing is drawn for it.
    switch (static_cast<Graph3dTemplateKind>(tmpl.kind)) {
        case TEMPLATE_LINE_SYMMETRIC:
            fractions(d);
            break;
        case TEMPLATE_LINE_TWO_POINTS:
        case TEMPLATE_PLANE_THREE_POINTS:
            point_line(d, 0, "P1=(", 0, 66, 84);
            point_line(d, 1, "P2=(", 3, 66, 84);
            if (tmpl.kind == TEMPLATE_PLANE_THREE_POINTS) point_line(d, 2, "P3=(", 6, 66, 84);
            break;
        case TEMPLATE_LINE_POINT_DIRECTION:
            point_line(d, 0, "P:(", 0, 54, 84);
            point_line(d, 1, "V:(", 3, 54, 84);
            break;
        case TEMPLATE_LINE_VECTOR:
            vectors(d, 2);
            break;
        case TEMPLATE_PLANE_VECTOR:
            vectors(d, 3);
            break;
        case TEMPLATE_PLANE_EQUATION:
            // The plus signs are fixed text, so a negative coefficient shows its own sign behind
            // them: -3 for Y reads as X+ followed by -3.
            d.line(0, {field(18, 0), text(90, "X+"), field(114, 1), text(186, "Y")});
            d.line(1,
                   {text(42, "+"), field(54, 2), text(126, "Z+"), field(149, 3), text(221, "= 0")});
            break;
        case TEMPLATE_SPHERE_EXPANDED:
            d.line(0, {text(18, "X\xE5\xC2+Y\xE5\xC2+Z\xE5\xC2"), text(104, "+"), field(116, 0),
                       text(188, "X+"), field(212, 1), text(284, "Y")});
            d.line(1,
                   {text(30, "+"), field(42, 2), text(114, "Z+"), field(137, 3), text(209, "=0")});
            break;
        case TEMPLATE_SPHERE_FACTORED:
            d.line(0, {text(18, "(X-"), field(50, 0), text(122, ")\xE5\xC2+(Y-"), field(183, 1),
                       text(255, ")\xE5\xC2")});
            d.line(1, {text(30, "+(Z-"), field(73, 2), text(145, ")\xE5\xC2="), field(174, 3),
                       text(246, "\xE5\xC2")});
            break;
        case TEMPLATE_CYLINDER:
        case TEMPLATE_CONE:
            // Slot 3 is passed over, as item 3 is a heading in the cylinder and cone editor and
            // not a value.
            d.line(0, {text(18, "R:"), field(42, 0), text(114, " Z:("), field(150, 1),
                       text(222, "~"), field(234, 2), text(306, ")")});
            d.line(1, {text(18, "X:"), field(42, 4), text(114, " Y:"), field(150, 5)});
            break;
        case TEMPLATE_NONE:  // no values of its own: the list shows the function
        case TEMPLATE_ROT_X:
        case TEMPLATE_ROT_Y:
            break;
    }
}
