// Evaluation and screen position of single points of a 3D graph.
#include "apps/graph3d/model/graph3d_points.h"

#include "apps/graph3d/model/graph3d_numbers.h"
#include "apps/graph3d/model/graph3d_render.h"
#include "apps/graph3d/model/graph3d_view_state.h"
#include "engines/graph/engine/graph_eval.h"
#include "eval/eval_core.h"
#include "eval/token_cursor.h"
#include "number/number_dispatch.h"
#include "storage/graph/graph_numbers.h"
#include "value/value.h"

namespace {

// Evaluates an expression at a chosen pair of variable values, and turns a point (X, Y, Z) into a
// screen position with a hidden flag. Both evaluation entries share one routine that sets the
// variables, runs the evaluator and sorts the outcome into a value, an error value or an error
// code. The locating entries derive scales from the V-Window and the grid settings in the shared
// graph3d_view, then set up the rotation, fill in its model point and project it. The flag is
// decided from the unscaled coordinates, so a hidden point still gets its sx and sy.
int eval_at(const uint8_t* text, uint8_t first_var, const BcdNumber& first, uint8_t second_var,
            const BcdNumber& second, BcdNumber& result) {
    // Has to be built before the two stores below, while the variables still hold the user's
    // values.
    const GraphVariablesKept kept({first_var, second_var});
    graph_var_store(first_var, first);
    graph_var_store(second_var, second);
    const uint8_t* cursor = text;
    uint8_t token[TOKEN_BUFFER_SIZE] = {};
    CalcValue value{};
    // Here 0 means that the evaluation failed, the opposite of this function's own 0.
    if (graph3d_eval_expr(cursor, token, value) == 0) {
        const uint16_t code = value_error_code(value);
        // An undefined point is an ordinary result for a graph, so these two codes travel as a
        // value; any other code stops the caller.
        if (code == CALC_ERR_MATH || code == CALC_ERR_NON_REAL) {
            result = gnum_error(code);
            return 0;
        }
        return code;
    }
    const int kind = value_kind(value);
    if (kind == VALUE_KIND_LIST || kind == VALUE_KIND_MATRIX) {
        // A temporary block (not an item's data) is given back.
        eval_value_release(value);
        return CALC_ERR_INVALID_TYPE;
    }
    result = value_is_complex(value) != 0 ? gnum_error(CALC_ERR_NON_REAL) : value_real_part(value);
    return 0;
}

// Outside [min, max] of the field pair; a comparison with an error value counts as false.
bool outside(const BcdNumber& v, const Graph3dVWindow& w, int min_field) {
    // Both comparisons are strict, so the limits belong to the box: with a range of -3 to 3, 3 is
    // inside and 3.1 is outside. The maximum must directly follow its minimum in w.v.
    return number_compare_op(v, w.v[min_field], NUMOP_GT) == RELATION_TRUE ||
           number_compare_op(w.v[min_field + 1], v, NUMOP_GT) == RELATION_TRUE;
}

void place(const BcdNumber& x, const BcdNumber& y, const BcdNumber& z, const Graph3dScales& s,
           Graph3dPoint& point) {
    // The projection reads both the view part and the model point, so both must be filled in
    // before it runs.
    Graph3dRotation r{};
    graph3d_rotation_setup(r);
    r.x = graph3d_model_coord32(x, s, 0);
    r.y = graph3d_model_coord32(y, s, 1);
    r.z = graph3d_model_coord32(z, s, 2);
    graph3d_project_point(r);
    point.sx = r.sx;
    point.sy = r.sy;
}

}  // namespace

int graph3d_eval_at_xy(const uint8_t* text, const BcdNumber& y, const BcdNumber& x,
                       BcdNumber& result) {
    return eval_at(text, 'X', x, 'Y', y, result);
}

int graph3d_eval_at_st(const uint8_t* text, const BcdNumber& t, const BcdNumber& s,
                       BcdNumber& result) {
    return eval_at(text, 'S', s, 'T', t, result);
}

int graph3d_locate_point(const BcdNumber& x, const BcdNumber& y, Graph3dPoint& point,
                         const Graph3dVWindow& vwin, const BcdNumber& z) {
    Graph3dScales s{};
    graph3d_scale_params(vwin, graph3d_view.x_grid, graph3d_view.y_grid, s);
    place(x, y, z, s, point);
    // Tested separately because outside() answers false for an error value and would leave the
    // point visible.
    const bool error =
        gnum_error_code(x) != 0 || gnum_error_code(y) != 0 || gnum_error_code(z) != 0;
    point.hidden = error || outside(x, vwin, G3D_XMIN) || outside(y, vwin, G3D_YMIN) ||
                           outside(z, vwin, G3D_ZMIN)
                       ? 1
                       : 0;
    return point.hidden;
}

int graph3d_locate_point_xy(const BcdNumber& y, const BcdNumber& z, Graph3dPoint& point,
                            const Graph3dVWindow& vwin, const BcdNumber& x) {
    Graph3dScales s{};
    graph3d_scale_xyz(vwin, graph3d_view.x_grid, graph3d_view.y_grid, s);
    place(x, y, z, s, point);
    point.hidden = gnum_error_code(z) != 0 || outside(x, vwin, G3D_XMIN) ||
                           outside(y, vwin, G3D_YMIN) || outside(z, vwin, G3D_ZMIN)
                       ? 1
                       : 0;
    return point.hidden;
}

int graph3d_point_normalize(Graph3dRotation& rotation, const Graph3dVWindow& vwin,
                            const BcdNumber& x, const BcdNumber& y, const BcdNumber& z) {
    // Stops before the projection: sx and sy are not set here.
    graph3d_rotation_setup(rotation);
    Graph3dScales s{};
    graph3d_scale_xyz(vwin, graph3d_view.x_grid, graph3d_view.y_grid, s);
    rotation.x = graph3d_model_coord32(x, s, 0);
    rotation.y = graph3d_model_coord32(y, s, 1);
    rotation.z = graph3d_model_coord32(z, s, 2);
    return 0;
}
