// The table of the template kinds.
#include "apps/graph3d/model/graph3d_template_kinds.h"

#include "apps/graph3d/model/graph3d_cross.h"
#include "apps/graph3d/model/graph3d_messages.h"
#include "apps/graph3d/model/graph3d_template.h"
#include "base/key_codes.h"

namespace {

using Place = Graph3dFieldPlace;
// Group -1 marks a value slot that a kind does not have. Every place array below is indexed by
// slot, so the short ones are padded to nine entries with this value; entries left out would be
// zero-filled to {0, 0}, which is a real cell.
constexpr Place kUnused{-1, 0};

// The editors' field groups: {group, index} of value slots 0..8.
constexpr Place kPointsRows[G3D_PLACED_SLOTS] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1},
                                                 {1, 2}, {2, 0}, {2, 1}, {2, 2}};
// The transpose of kPointsRows: slot k sits in group k % 3 at index k / 3, so slot 5 is at {2, 1}
// here and at {1, 2} there.
constexpr Place kPointsColumns[G3D_PLACED_SLOTS] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1},
                                                    {2, 1}, {0, 2}, {1, 2}, {2, 2}};
// The symmetric line keeps its direction (slots 0..2) in the second row.
constexpr Place kSymmetric[G3D_PLACED_SLOTS] = {{1, 0}, {1, 1},  {1, 2},  {0, 0}, {0, 1},
                                                {0, 2}, kUnused, kUnused, kUnused};
// Slot k sits in group k / 3 at index k % 3, which suits the 2 by 3 grids of the two line forms
// that share it: slot 4 goes to {1, 1}.
constexpr Place kTwoRows[G3D_PLACED_SLOTS] = {{0, 0}, {0, 1},  {0, 2},  {1, 0}, {1, 1},
                                              {1, 2}, kUnused, kUnused, kUnused};
// Slot k sits in group k % 3 at index k / 3, to match the 3 by 2 grid of the line's vector form:
// slot 3 goes to {0, 1}, where kTwoRows has {1, 0}.
constexpr Place kTwoColumns[G3D_PLACED_SLOTS] = {{0, 0}, {1, 0},  {2, 0},  {0, 1}, {1, 1},
                                                 {2, 1}, kUnused, kUnused, kUnused};
constexpr Place kFourValues[G3D_PLACED_SLOTS] = {{0, 0},  {0, 1},  {0, 2},  {0, 3}, kUnused,
                                                 kUnused, kUnused, kUnused, kUnused};
// The cylinder and the cone have no form grid, so their six values simply form one group.
constexpr Place kSixValues[G3D_PLACED_SLOTS] = {{0, 0}, {0, 1},  {0, 2},  {0, 3}, {0, 4},
                                                {0, 5}, kUnused, kUnused, kUnused};

// The forms of a plane's equation and of the spheres: one row of four coefficients.
constexpr Graph3dFormGrid kOneRowOfFour{1, 4, false, 84, 24};

// The template editor's label pictures of the forms.
constexpr int16_t kLabelExpress = 4, kLabelVector = 5, kLabelLinePoints = 6, kLabelPlanePoints = 7,
                  kLabelFactor = 8, kLabelPointVector = 9, kLabelExpand = 10;

// A row sets only what its kind has; a field left out keeps the default from Graph3dKindRow, such
// as a null builder, form key -1 or one list line, and the queries below rely on these defaults.
// The initialisers must follow the order of the struct's fields. Form keys need not follow the
// kind numbers: line kinds 1 to 4 carry keys 0, 3, 1 and 2.
constexpr Graph3dKindRow kRows[] = {
    {.kind = TEMPLATE_LINE_SYMMETRIC,
     .shape = G3D_SHAPE_LINE,
     .name = G3D_MSG_LINE,
     .editor = G3D_EDITOR_FORMS,
     .form = {0, kLabelExpress, G3D_CMD_LINE_EXPRESS},
     .grid = {2, 3, false, 84, 50},
     .places = kSymmetric,
     .box_text = graph3d_line_symmetric_text,
     .list_lines = 3},
    {.kind = TEMPLATE_LINE_TWO_POINTS,
     .shape = G3D_SHAPE_LINE,
     .name = G3D_MSG_LINE,
     .editor = G3D_EDITOR_FORMS,
     .form = {3, kLabelLinePoints, G3D_CMD_LINE_POINTS},
     .grid = {2, 3, false, 84, 24},
     .places = kTwoRows,
     .box_text = graph3d_line_two_points_text,
     .list_lines = 3},
    {.kind = TEMPLATE_LINE_VECTOR,
     .shape = G3D_SHAPE_LINE,
     .name = G3D_MSG_LINE,
     .editor = G3D_EDITOR_FORMS,
     .form = {1, kLabelVector, G3D_CMD_LINE_VECTOR},
     .grid = {3, 2, true, 168, 24},
     .places = kTwoColumns,
     .box_text = graph3d_line_vector_text,
     .list_lines = 4},
    {.kind = TEMPLATE_LINE_POINT_DIRECTION,
     .shape = G3D_SHAPE_LINE,
     .name = G3D_MSG_LINE,
     .editor = G3D_EDITOR_FORMS,
     .form = {2, kLabelPointVector, G3D_CMD_LINE_PV},
     .grid = {2, 3, false, 84, 50},
     .places = kTwoRows,
     .box_text = graph3d_line_point_dir_text,
     .list_lines = 3},
    {.kind = TEMPLATE_PLANE_EQUATION,
     .shape = G3D_SHAPE_PLANE,
     .name = G3D_MSG_PLANE,
     .editor = G3D_EDITOR_FORMS,
     .form = {0, kLabelExpress, G3D_CMD_PLANE_EXPRESS},
     .grid = kOneRowOfFour,
     .places = kFourValues,
     .box_text = graph3d_plane_equation_text,
     .list_lines = 3},
    {.kind = TEMPLATE_PLANE_THREE_POINTS,
     .shape = G3D_SHAPE_PLANE,
     .name = G3D_MSG_PLANE,
     .editor = G3D_EDITOR_FORMS,
     .form = {2, kLabelPlanePoints, G3D_CMD_PLANE_POINTS},
     .grid = {3, 3, false, 84, 24},
     .places = kPointsRows,
     .box_text = graph3d_plane_three_points_text,
     .list_lines = 4},
    {.kind = TEMPLATE_PLANE_VECTOR,
     .shape = G3D_SHAPE_PLANE,
     .name = G3D_MSG_PLANE,
     .editor = G3D_EDITOR_FORMS,
     .form = {1, kLabelVector, G3D_CMD_PLANE_VECTOR},
     .grid = {3, 3, true, 126, 24},
     .places = kPointsColumns,
     .box_text = graph3d_plane_vector_text,
     .list_lines = 4},
    {.kind = TEMPLATE_SPHERE_EXPANDED,
     .shape = G3D_SHAPE_SPHERE,
     .name = G3D_MSG_SPHERE,
     .editor = G3D_EDITOR_FORMS,
     .form = {1, kLabelExpand, G3D_CMD_SPHERE_EXPAND},
     .grid = kOneRowOfFour,
     .places = kFourValues,
     .text = graph3d_sphere_expanded_text,
     .trace_text = graph3d_sphere_expanded_trace_text,
     .ranges = graph3d_sphere_ranges,
     .sphere = graph3d_sphere_section_general,
     .eval = G3D_EVAL_TRIG,
     .list_lines = 3},
    {.kind = TEMPLATE_SPHERE_FACTORED,
     .shape = G3D_SHAPE_SPHERE,
     .name = G3D_MSG_SPHERE,
     .editor = G3D_EDITOR_FORMS,
     .form = {0, kLabelFactor, G3D_CMD_SPHERE_FACTOR},
     .grid = kOneRowOfFour,
     .places = kFourValues,
     .text = graph3d_sphere_factored_text,
     .trace_text = graph3d_sphere_factored_trace_text,
     .ranges = graph3d_sphere_ranges,
     .sphere = graph3d_sphere_section_centre,
     .eval = G3D_EVAL_TRIG,
     .list_lines = 3},
    {.kind = TEMPLATE_CYLINDER,
     .shape = G3D_SHAPE_CYLINDER,
     .name = G3D_MSG_CYLINDER,
     .editor = G3D_EDITOR_UPRIGHT,
     .places = kSixValues,
     .text = graph3d_cylinder_text,
     .ranges = graph3d_cylinder_ranges,
     .eval = G3D_EVAL_PRISM,
     .caps = G3D_CAPS_TOP_BASE,
     .list_lines = 3},
    {.kind = TEMPLATE_CONE,
     .shape = G3D_SHAPE_CONE,
     .name = G3D_MSG_CONE,
     .editor = G3D_EDITOR_UPRIGHT,
     .places = kSixValues,
     .text = graph3d_cone_text,
     .ranges = graph3d_cone_ranges,
     .caps = G3D_CAPS_BASE,
     .list_lines = 3},
    {.kind = TEMPLATE_ROT_X, .shape = G3D_SHAPE_REVOLUTION, .ranges = graph3d_rot_x_ranges},
    {.kind = TEMPLATE_ROT_Y, .shape = G3D_SHAPE_REVOLUTION, .ranges = graph3d_rot_y_ranges},
};

// Row n - 1 is kind n.
constexpr bool rows_in_order() {
    int n = 0;
    for (const Graph3dKindRow& r : kRows) {
        // n rises before the comparison, so the first row must be kind 1 and the second kind 2; a
        // gap, a swap or a duplicate ends the check here.
        if (r.kind != ++n) return false;
    }
    // Catches rows missing or added at the end: the 13 rows leave n at 13, which must be the last
    // kind number.
    return n == G3D_TEMPLATE_KIND_LAST;
}
// This check is what allows graph3d_template_kind to index the table instead of searching it; a
// misplaced row stops the build.
static_assert(rows_in_order());

}  // namespace

const Graph3dKindRow* graph3d_template_kind(int kind) {
    // Tested before the subtraction below, so that 0 or a negative number cannot index in front of
    // the table.
    if (kind < 1 || kind > G3D_TEMPLATE_KIND_LAST) return nullptr;
    // Kind 8 is row 7, the expanded sphere. The pointer leads into constant data, so it stays
    // valid and nobody frees it.
    return &kRows[kind - 1];
}

const Graph3dKindRow* graph3d_template_kind_of_form(int32_t command) {
    // The cylinder, the cone and the two revolution kinds keep the default command 0, so without
    // this test a search for 0 could answer one of them.
    if (command == 0) return nullptr;
    for (const Graph3dKindRow& r : kRows) {
        // The first match wins, so each form needs a command code of its own.
        if (r.form.command == command) return &r;
    }
    return nullptr;
}

Graph3dShape graph3d_template_shape(int kind) {
    const Graph3dKindRow* row = graph3d_template_kind(kind);
    return row != nullptr ? row->shape : G3D_SHAPE_NONE;
}

int32_t graph3d_template_kind_name(int kind) {
    const Graph3dKindRow* row = graph3d_template_kind(kind);
    // Kinds 12 and 13 have a row but set no name, so they answer 0 just like a kind without a row.
    return row != nullptr ? row->name : 0;
}

bool graph3d_template_kind_builds(int kind) {
    const Graph3dKindRow* row = graph3d_template_kind(kind);
    // A row carries at most one of the two builders, and either will do. The revolution kinds have
    // only ranges, so they answer false.
    return row != nullptr && (row->box_text != nullptr || row->text != nullptr);
}
