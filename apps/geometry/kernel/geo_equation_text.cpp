/*
 * Writes line, circle and conic equations piece by piece into the caller's buffer. Each of the
 * three equation writers first empties the buffer, and the append helpers then find the end of the
 * string anew and add to it. Numbers pass through term_of, which splits a sign flag from the
 * digits, so the writer can choose between an operator and a negative sign by position. The line
 * text is solved for y or x, while circle and conic texts gather the terms on the left and close
 * with "=0".
 */
#include "apps/geometry/kernel/geo_equation_text.h"

#include <cstring>

#include "apps/geometry/kernel/geo_conic.h"
#include "apps/geometry/kernel/geo_ops.h"

using namespace geo_ops;

namespace {

// The text must already hold a string. Whatever does not fit is dropped: a span of 4 holding "Y="
// takes just the "1" of "12", because the last byte is kept for the terminator.
void append(std::span<char> text, const char* piece) {
    if (text.empty()) return;
    size_t at = strnlen(text.data(), text.size());
    if (at >= text.size()) at = text.size() - 1;
    for (const char* p = piece; *p != 0 && at + 1 < text.size(); ++p) text[at++] = *p;
    text[at] = 0;
}

void append_char(std::span<char> text, char c) {
    const char piece[2] = {c, 0};
    append(text, piece);
}

struct Term {
    int negative = 0;
    char digits[GEO_NUM_TEXT_SIZE] = {};
    bool is_zero_text() const { return std::strcmp(digits, "0") == 0; }
};

Term term_of(const GeoNum& x) {
    Term t;
    geo_num_to_coefficient_text(x, t.negative, t.digits);
    return t;
}

void start(std::span<char> text) {
    if (!text.empty()) text[0] = 0;
}

const char kSquare[] = "\xE5\xC2";

}  // namespace

void geo_line_equation_text(const GeoLine& line, std::span<char> text) {
    start(text);
    // With b near zero, y cannot be isolated, so this case must return before the divisions by b
    // below.
    if (abs(line.b) < GEO_TOLERANCE) {
        append(text, "X=");
        const Term x = term_of(-line.c / line.a);
        if (x.negative) append_char(text, GEO_CHAR_NEGATIVE);
        append(text, x.digits);
        return;
    }
    append(text, "Y=");
    const GeoNum m = -line.a / line.b;
    const GeoNum q = -line.c / line.b;
    const Term intercept = term_of(q);
    // A level line shows its intercept even when that is zero, since otherwise nothing would
    // follow "Y=".
    if (abs(m) < GEO_TOLERANCE) {
        if (intercept.negative) append_char(text, GEO_CHAR_NEGATIVE);
        append(text, intercept.digits);
        return;
    }
    if (is_zero(m - GEO_ONE)) {
        // A slope of 1 is not written.
    } else if (is_zero(m + GEO_ONE)) {
        append_char(text, GEO_CHAR_NEGATIVE);
    } else {
        const Term slope = term_of(m);
        if (slope.negative) append_char(text, GEO_CHAR_NEGATIVE);
        append(text, slope.digits);
    }
    append(text, "X");
    if (!is_zero(q)) {
        append_char(text, intercept.negative ? GEO_CHAR_MINUS : GEO_CHAR_PLUS);
        append(text, intercept.digits);
    }
}

void geo_circle_equation_text(std::span<char> text, const GeoCircle& circle) {
    start(text);
    append(text, "X");
    append(text, kSquare);
    append_char(text, GEO_CHAR_PLUS);
    append(text, "Y");
    append(text, kSquare);
    // The linear and constant coefficients of (X-x)^2 + (Y-y)^2 - r^2. Centre (1,-2) and radius 3
    // give -2, 4 and 1+4-9 = -4.
    const GeoNum values[3] = {-(GEO_TWO * circle.x), -(GEO_TWO * circle.y),
                              circle.x * circle.x + circle.y * circle.y - circle.r * circle.r};
    const char* const letters[3] = {"X", "Y", ""};
    for (int i = 0; i < 3; ++i) {
        const Term t = term_of(values[i]);
        if (t.is_zero_text()) continue;
        append_char(text, t.negative ? GEO_CHAR_MINUS : GEO_CHAR_PLUS);
        append(text, t.digits);
        append(text, letters[i]);
    }
    append(text, "=0");
}

void geo_eq_append_term(const GeoNum& coefficient, std::span<char> text, const char* monomial,
                        int& first) {
    const Term t = term_of(coefficient);
    // The test uses the rounded text, and a dropped term leaves first set, so the next written
    // term still counts as the leading one and gets no plus.
    if (t.is_zero_text()) return;
    if (first != 0) {
        if (t.negative) append_char(text, GEO_CHAR_MINUS);
        first = 0;
    } else {
        append_char(text, t.negative ? GEO_CHAR_MINUS : GEO_CHAR_PLUS);
    }
    // A constant needs its digits even when it is 1, so it returns before the rule below that
    // hides a coefficient of 1.
    if (monomial[0] == 0) {
        append(text, t.digits);
        return;
    }
    if (!is_zero(abs(coefficient) - GEO_ONE)) append(text, t.digits);
    append(text, monomial);
}

void geo_conic_equation_text(const GeoConic& conic, std::span<char> text) {
    start(text);
    GeoNum m00;
    GeoNum m11;
    GeoNum m01;
    GeoNum m02;
    GeoNum m12;
    GeoNum m22;
    geo_conic_coefficients(conic, m00, m11, m01, m02, m12, m22);
    // The mixed entries stand twice in the symmetric matrix, hence the doubling. The order must
    // match monomials below.
    GeoNum values[6] = {m00, m11, GEO_TWO * m01, GEO_TWO * m02, GEO_TWO * m12, m22};
    GeoNum a;
    GeoNum b;
    geo_conic_semi_axes(conic, a, b);
    // Multiplying by the squared product of the semi-axes clears their denominators without moving
    // the curve, as the right side is 0. For a=2 and b=3, coefficients 1/4, 1/9 and -1 become 9, 4
    // and -36. A k near zero is skipped because it would wipe out the terms.
    const GeoNum k = (a * b) * (a * b);
    if (!(abs(k) < GEO_TOLERANCE)) {
        for (GeoNum& v : values) v = v * k;
    }
    const char* const monomials[6] = {"x^2", "y^2", "XY", "X", "Y", ""};
    int first = 1;
    for (int i = 0; i < 6; ++i) geo_eq_append_term(values[i], text, monomials[i], first);
    append(text, "=0");
}
