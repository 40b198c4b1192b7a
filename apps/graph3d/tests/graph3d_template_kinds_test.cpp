// The table of the 3D graph's template kinds: what every part that reads a row relies on, so
// that a new row that leaves out a part is caught here rather than by a screen.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "apps/graph3d/model/graph3d_messages.h"
#include "apps/graph3d/model/graph3d_template_kinds.h"
#include "storage/graph3d/graph3d_items.h"
#include "sysui/messages.h"

namespace {

TEST(Graph3dTemplateKinds, EveryRowIsWhole) {
    std::set<std::pair<int, int>> form_keys;  // {shape, key}
    std::set<int> shapes_with_forms;
    for (int kind = 1; kind <= G3D_TEMPLATE_KIND_LAST; ++kind) {
        const Graph3dKindRow* row = graph3d_template_kind(kind);
        ASSERT_NE(row, nullptr) << kind;
        EXPECT_EQ(row->kind, kind);
        EXPECT_NE(row->shape, G3D_SHAPE_NONE) << kind;
        // Lines and planes cut their ranges from the box; every other kind reads its own.
        const bool boxed = row->shape == G3D_SHAPE_LINE || row->shape == G3D_SHAPE_PLANE;
        EXPECT_EQ(row->box_text != nullptr, boxed) << kind;
        EXPECT_EQ(row->ranges != nullptr, !boxed) << kind;
        EXPECT_FALSE(row->box_text != nullptr && row->text != nullptr) << kind;
        // The cross section of a sphere reads its centre and radius from the row.
        EXPECT_EQ(row->sphere != nullptr, row->shape == G3D_SHAPE_SPHERE) << kind;
        // A kind made from its values has an editor, its values' places and a name to show.
        EXPECT_EQ(graph3d_template_kind_builds(kind), row->editor != G3D_EDITOR_NONE) << kind;
        EXPECT_EQ(row->places != nullptr, row->editor != G3D_EDITOR_NONE) << kind;
        if (row->editor != G3D_EDITOR_NONE) {
            MessageText name{};
            (void)graph3d_msg_text(&name, row->name);
            EXPECT_NE(name.text[0], 0) << kind;
            EXPECT_GE(row->list_lines, 3) << kind;
        }
        // A form has a key of its own in its shape's menu, and its command gives the kind back.
        if (row->editor == G3D_EDITOR_FORMS) {
            EXPECT_GE(row->form.key, 0) << kind;
            EXPECT_TRUE(form_keys.insert({row->shape, row->form.key}).second) << kind;
            EXPECT_EQ(graph3d_template_kind_of_form(row->form.command), row) << kind;
            shapes_with_forms.insert(row->shape);
            // The form's cells hold every placed value slot, each slot a cell of its own.
            const Graph3dFormGrid& g = row->grid;
            ASSERT_GT(g.rows, 0) << kind;
            EXPECT_LE(g.rows, 3) << kind;
            EXPECT_GT(g.columns, 0) << kind;
            EXPECT_LE(g.columns, 4) << kind;
            EXPECT_GT(g.column_pitch, 0) << kind;
            EXPECT_GT(g.row_pitch, 0) << kind;
            std::set<std::pair<int, int>> cells;
            for (int slot = 0; slot < G3D_PLACED_SLOTS; ++slot) {
                const Graph3dFieldPlace p = row->places[slot];
                if (p.group < 0) continue;
                EXPECT_LT(p.group, g.rows) << kind << " " << slot;
                EXPECT_LT(p.index, g.columns) << kind << " " << slot;
                EXPECT_TRUE(cells.insert({p.group, p.index}).second) << kind << " " << slot;
            }
            EXPECT_EQ(static_cast<int>(cells.size()), g.rows * g.columns) << kind;
        } else {
            EXPECT_EQ(row->form.key, -1) << kind;
            EXPECT_EQ(row->grid.rows, 0) << kind;
        }
    }
    // Each shape's forms fill its keys from F1 on.
    for (const int shape : shapes_with_forms) {
        int keys = 0;
        for (const auto& [s, key] : form_keys) keys += s == shape ? 1 : 0;
        for (int key = 0; key < keys; ++key)
            EXPECT_TRUE(form_keys.count({shape, key}) == 1) << shape << " " << key;
    }
}

// A stored kind byte with no row (a damaged record) is no shape, has no name and builds nothing.
TEST(Graph3dTemplateKinds, KindsWithoutARowAreNothing) {
    for (const int kind : {int{TEMPLATE_NONE}, G3D_TEMPLATE_KIND_LAST + 1, 255, -1}) {
        EXPECT_EQ(graph3d_template_kind(kind), nullptr) << kind;
        EXPECT_EQ(graph3d_template_shape(kind), G3D_SHAPE_NONE) << kind;
        EXPECT_EQ(graph3d_template_kind_name(kind), 0) << kind;
        EXPECT_FALSE(graph3d_template_kind_builds(kind)) << kind;
    }
    EXPECT_EQ(graph3d_template_kind_of_form(0), nullptr);
}

}  // namespace
