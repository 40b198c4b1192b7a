// The features of a conic computed from the current coefficients: the points (foci, vertices,
// centre, axis intercepts) and the values (length, eccentricity) of the graph screen's analysis
// commands, for the rectangular and parametric forms and the polar forms 17..22.
#pragma once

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
};

// Answers of the computations.
enum ConicAnswer : int {
    CONIC_OK = 0,
    CONIC_NOT_FOUND = 21,  // the curve does not meet the axis
    CONIC_RANGE = 28,      // an error value or a failed test
    CONIC_NO_RESULT = -1,  // the command has no result for the form
};

// Point k (1-based) of a point command; *count becomes the number of results (1 for one).
int conics_point_result(int command, int code, int k, BcdNumber& x, BcdNumber& y, int& count);
// The value of LENGTH, ECCENTRICITY or RADIUS, or the line of DIRECTRIX and SYMMETRY.
int conics_value_result(int command, int code, BcdNumber& out);
