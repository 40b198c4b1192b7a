// The features of a conic computed from the current coefficients: the points (foci, vertices,
// centre, axis intercepts), the values (length, eccentricity, radius, the slope of the
// asymptotes) and the lines (directrix, axis of symmetry) of the graph screen's analysis
// commands. Polar forms give their points as (r, θ) in the current angle unit; the caller
// converts them. Every intermediate value has its round-off tail removed before it is used
// again.
//
// Not here: showing a result or the keys of the analysis (conics_solve.h). Calculator thread only.
#pragma once

#include "engines/graph/screen/graph_readout.h"
#include "number/number_forms.h"

// Analysis commands by index (command id − 30248).
enum ConicAnalysis : int {
    CONIC_FOCUS = 0,
    CONIC_SYMMETRY = 1,
    CONIC_DIRECTRIX = 2,
    CONIC_VERTEX = 3,
    CONIC_LENGTH = 4,
    CONIC_ECCENTRICITY = 5,
    CONIC_X_ICEPT = 6,
    CONIC_Y_ICEPT = 7,
    CONIC_CENTER = 8,
    CONIC_RADIUS = 9,
    CONIC_ASYMPTOTE = 10,
};

// Answers of the computations.
enum ConicAnswer : int {
    CONIC_OK = 0,
    CONIC_NOT_FOUND = 21,  // the curve does not meet the axis
    CONIC_RANGE = 28,      // an error value or a failed test
    CONIC_NO_RESULT = -1,  // the command has no result for the form
};

// One point result: (x, y), and for a polar form also the (r, θ) it was computed as.
struct ConicPoint {
    BcdNumber x;
    BcdNumber y;
    BcdNumber r;
    BcdNumber theta;
    bool polar;
};

// Point k (1-based) of a point command; count becomes the number of results (1 for one).
// Polar points are converted to (x, y) in the current angle unit.
int conics_point_at(int command, int code, int k, ConicPoint& point, int& count);
// The same, (x, y) only.
int conics_point_result(int command, int code, int k, BcdNumber& x, BcdNumber& y, int& count);
// The value of LENGTH, ECCENTRICITY or RADIUS, the line of DIRECTRIX and SYMMETRY, or the slope
// of the asymptotes (ASYMPTOTE; for the polar hyperbolas an angle in the current unit).
int conics_value_result(int command, int code, BcdNumber& out);

// ---- Derived quantities of the coefficients -------------------------------------------------

// 1 ÷ (4A).
BcdNumber conics_focal_offset();
// −(B ÷ (2A)).
BcdNumber conics_vertex_coord();
// √|A² − B²|.
BcdNumber conics_ellipse_c();
// √(A² + B²).
BcdNumber conics_hyperbola_c();
// −(B² ÷ (4A)).
BcdNumber conics_vertex_shift();
// conics_angle_constant, the quarter turns in the angle unit: engines/graph/screen/graph_readout.h.

// ---- Points of the polar forms, as (r, θ) --------------------------------------------------

// Forms 24..27, k 1..4: odd k the ends of the major axis, even k the ends of the minor axis.
void conics_polar_ellipse_point(int code, int k, BcdNumber& r, BcdNumber& theta);
// Forms 28..31, k 1 or 2: the two vertices.
void conics_polar_hyperbola_vertex(int code, int k, BcdNumber& r, BcdNumber& theta);
// The centre of forms 21..31 (21, 22 and 23 the circles).
void conics_polar_center(int code, BcdNumber& r, BcdNumber& theta);
// Form 23: the distance at which the ray of angle θ meets the circle, the nearer crossing for
// k 1 and the farther one otherwise. Answers r.
BcdNumber* conics_polar_circle_ray(BcdNumber* r, const BcdNumber& theta, int k);
// Form 23: intercept k of the circle with the X axis (on_x_axis 1) or the Y axis (0); *count
// becomes 1 (it touches), 2 or 0 (it does not meet the axis).
void conics_polar_circle_axis(int* count, BcdNumber* r, BcdNumber* theta, int on_x_axis, int k);
