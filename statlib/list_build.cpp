// List->Mat( builders: new matrix blocks filled column by column from lists.
#include "statlib/list_build.h"

#include "value/matrix/mat_access.h"

namespace {

// Joins lists into a matrix by describing each result element as a callback. The three builders
// open their arguments into block views, check sizes where columns must match, and hand build the
// shape plus a callback that picks the source for row r and column j, both counted from 0. Any
// failure leaves an error value in out and answers 0.
constexpr size_t BUILD_BLOCK_LIMIT = 65520;
constexpr size_t NUMBER_BYTES = 12;

bool is_error(const CalcValue& v) {
    return value_kind(v) == VALUE_KIND_ERROR;
}

int fail(CalcValue& out, uint16_t code) {
    value_set_error(out, code);
    return 0;
}

// A new rows × columns matrix whose element (r, j) is pick(r, j); complex storage as asked.
template <class Pick>
int build(uint16_t rows, uint16_t columns, bool complex, CalcValue& out, Pick&& pick) {
    CalcValue m{};
    MatBlock d;
    if (!mat_new(rows, columns, complex, m, d)) return fail(out, CALC_ERR_MEMORY);
    for (size_t r = 0; r < rows; ++r) {
        for (size_t j = 0; j < columns; ++j) mat_put_at(d, r, j, pick(r, j));
    }
    // out is set only once every element is stored, so a partly filled matrix never reaches the
    // caller.
    out = m;
    return 1;
}

// Opens a list argument: 0, the error of an error value, or 4.
uint16_t open_list(const CalcValue& list, MatBlock& b) {
    if (is_error(list)) return value_error_code(list);
    if (value_kind(list) != VALUE_KIND_LIST) return CALC_ERR_NOT_LIST;
    return mat_open(list, b) ? 0 : CALC_ERR_MEMORY;
}

}  // namespace

int lstat_list_build_a(CalcValue& out, const CalcValue& list) {
    MatBlock l;
    const uint16_t code = open_list(list, l);
    if (code != 0) return fail(out, code);
    return build(l.rows, 1, l.complex, out, [&l](size_t r, size_t) { return mat_get(l, r); });
}

int lstat_list_build_b(CalcValue& out, const CalcValue& first, const CalcValue& next) {
    MatBlock a;
    MatBlock b;
    uint16_t code = open_list(first, a);
    // next is opened only when first was fine, so with two bad arguments the error of first is
    // reported.
    if (code == 0) code = open_list(next, b);
    if (code != 0) return fail(out, code);
    if (a.rows != b.rows || a.rows == 0 || a.rows > 999) return fail(out, CALC_ERR_DIMENSION);
    return build(a.rows, 2, a.complex || b.complex, out,
                 [&a, &b](size_t r, size_t j) { return mat_get(j == 0 ? a : b, r); });
}

int lstat_list_build_c(const CalcValue& matrix, const CalcValue& list, CalcValue& out) {
    MatBlock m;
    MatBlock l;
    if (is_error(matrix)) return fail(out, value_error_code(matrix));
    if (!mat_open(matrix, m)) return fail(out, CALC_ERR_MEMORY);
    const uint16_t code = open_list(list, l);
    if (code != 0) return fail(out, code);
    // Bytes of the widened matrix, doubled when either source is complex: 999 real rows with 5
    // columns in all take 59,940 and pass, with 6 they take 71,928 and are refused. This test
    // precedes the length check, so an oversized result reports memory even if the lengths differ.
    const size_t total = static_cast<size_t>(m.rows) * (m.columns + 1u) *
                         ((m.complex || l.complex) ? 2 : 1) * NUMBER_BYTES;
    if (total >= BUILD_BLOCK_LIMIT) return fail(out, CALC_ERR_MEMORY);
    if (l.rows != m.rows) return fail(out, CALC_ERR_DIMENSION);
    return build(m.rows, static_cast<uint16_t>(m.columns + 1), m.complex || l.complex, out,
                 [&m, &l](size_t r, size_t j) {
                     return j < m.columns ? mat_get_at(m, r, j) : mat_get(l, r);
                 });
}
