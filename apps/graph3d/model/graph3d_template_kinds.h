// The 3D graph's template kinds, one row a kind: the shape it draws (which is the template
// chooser's item, the editor and the cross section of the shape), the message naming it, its
// form in the template editor with the form's grid of cells, where its values sit in the
// editor's field groups, and the functions that build its text and ranges. Every part of the 3D
// graph that treats a kind by what it is reads its row; what is code of its own per kind (a
// form's headers and equation, its summary in the list) is a case of a switch without default.
// apps/graph3d/README.md lists the files a new kind touches.
//
// Stored records keep the kinds' numbers (TEMPLATE_* of storage/graph3d/graph3d_items.h). A kind
// without a row (0, and any number past the last) answers null, and the queries below answer
// "none" for it. Constant data: any thread.
#pragma once

#include <cstdint>

#include "apps/graph3d/model/graph3d_view_state.h"
#include "storage/graph3d/graph3d_items.h"

// The shapes, numbered as the template chooser's items (1..5); surfaces of revolution come from
// the graph types RotX and RotY, not from the chooser.
enum Graph3dShape : uint8_t {
    G3D_SHAPE_NONE = 0,
    G3D_SHAPE_LINE = 1,
    G3D_SHAPE_PLANE = 2,
    G3D_SHAPE_SPHERE = 3,
    G3D_SHAPE_CYLINDER = 4,
    G3D_SHAPE_CONE = 5,
    G3D_SHAPE_REVOLUTION = 6,
};

// The editor a kind's values are entered in.
enum Graph3dKindEditor : uint8_t {
    G3D_EDITOR_NONE = 0,     // entered as a function (RotX, RotY)
    G3D_EDITOR_FORMS = 1,    // the template editor, one form a kind of the shape
    G3D_EDITOR_UPRIGHT = 2,  // the cylinder's or cone's own editor
};

// How the render evaluates a graph of the kind over its grid.
enum Graph3dKindEval : uint8_t {
    G3D_EVAL_BY_TYPE = 0,  // the graph's type decides: Z = f(X, Y), or the parametric surface
    G3D_EVAL_TRIG = 1,     // sines and cosines of S and T (spheres)
    G3D_EVAL_PRISM = 2,    // a prism over T's circle (the cylinder)
};

// The polygons that close a kind's surface.
enum Graph3dKindCaps : uint8_t {
    G3D_CAPS_NONE = 0,
    G3D_CAPS_BASE = 1,      // the cone's base
    G3D_CAPS_TOP_BASE = 2,  // the cylinder's top and base
};

// A form of the template editor: the function key (0-based) that opens it in its shape's menu,
// the key's label picture and the command code the key gives.
struct Graph3dKindForm {
    int8_t key;  // -1 for a kind without a form
    int16_t label;
    int32_t command;
};

// Where the editor's field groups keep value slot k of the record: group -1 for an unused slot.
struct Graph3dFieldPlace {
    int8_t group;
    int8_t index;
};
constexpr int G3D_PLACED_SLOTS = 9;

// The grid of a form in the template editor: rows and columns, whether the cells read column by
// column (the vector forms), the pixel pitch of the columns and of the rows. Zero rows for a kind
// without a form.
struct Graph3dFormGrid {
    int rows;
    int columns;
    bool by_column;
    int32_t column_pitch;
    int32_t row_pitch;
};

// The text of lines and planes, which cut their ranges from the V-Window's box (into both).
using Graph3dBoxBuilder = int (*)(uint8_t* text, Graph3dTemplate& tmpl, Graph3dVWindow& vwin);
// The text of the other shapes from the record alone (ranges into the record).
using Graph3dShapeBuilder = int (*)(Graph3dTemplate& tmpl, uint8_t* text);
// V-Window fields 10..13 from the record's ranges.
using Graph3dRangeReader = int (*)(Graph3dTemplate& tmpl, Graph3dVWindow& vwin);
// A sphere's centre (three numbers) and squared radius from the record, for its cross sections.
using Graph3dSphereReader = int (*)(const Graph3dTemplate& tmpl, BcdNumber* centre, BcdNumber& r2);

struct Graph3dKindRow {
    uint8_t kind = TEMPLATE_NONE;  // TEMPLATE_*
    Graph3dShape shape = G3D_SHAPE_NONE;
    int32_t name = 0;  // the shape's message; 0 for none
    Graph3dKindEditor editor = G3D_EDITOR_NONE;
    Graph3dKindForm form = {-1, 0, 0};
    Graph3dFormGrid grid = {0, 0, false, 0, 0};  // the form's cells; its places lie inside it
    const Graph3dFieldPlace* places = nullptr;   // G3D_PLACED_SLOTS places; null without an editor
    Graph3dBoxBuilder box_text = nullptr;        // lines and planes
    Graph3dShapeBuilder text = nullptr;          // spheres, the cylinder and the cone
    Graph3dShapeBuilder trace_text = nullptr;  // the text trace evaluates, when not the stored one
    Graph3dRangeReader ranges = nullptr;       // the shapes of angles
    Graph3dSphereReader sphere = nullptr;      // the spheres
    Graph3dKindEval eval = G3D_EVAL_BY_TYPE;
    Graph3dKindCaps caps = G3D_CAPS_NONE;
    uint8_t list_lines = 1;  // lines the graph list gives the graph: its name and values
};

// The row of a kind, null for none.
const Graph3dKindRow* graph3d_template_kind(int kind);
// The row of the form with the command code, null for none.
const Graph3dKindRow* graph3d_template_kind_of_form(int32_t command);
// The highest kind number with a row.
constexpr int G3D_TEMPLATE_KIND_LAST = TEMPLATE_KIND_LAST;

// The shape of a kind; G3D_SHAPE_NONE for a kind without a row.
Graph3dShape graph3d_template_shape(int kind);
// The message naming the kind's shape; 0 for none.
int32_t graph3d_template_kind_name(int kind);
// True for a kind made from its values by graph3d_template_apply (lines, planes, spheres, the
// cylinder and the cone).
bool graph3d_template_kind_builds(int kind);
