// Probability functions of the standard normal distribution (P(, Q(, R(), the standardized
// score t( and the estimates x̂ and ŷ of the kept regression, on one stored number in place,
// and the list form that applies any of them to every element of a list. The normal
// probabilities come from the cumulative core of the statistics library; t(, x̂ and ŷ read the
// results that the last statistics calculation kept. Not here: the kind dispatch for values
// (value_prob_p and its siblings, value_functions.h).
#pragma once

#include <cstdint>

#include "number/number_forms.h"
#include "value/value.h"

// Element codes of value_list_prob.
enum ValueProbCode : int {
    VALUE_PROB_P = 56,
    VALUE_PROB_Q = 57,
    VALUE_PROB_R = 58,
    VALUE_PROB_T = 59,
    VALUE_PROB_X_HAT = 60,
    VALUE_PROB_Y_HAT = 61,
};

// Kinds of the kept statistics results that t(, x̂ and ŷ accept.
enum StatResultKind : uint8_t {
    STAT_KIND_LINEAR_AX_B = 9,      // y = a·x + b
    STAT_KIND_LOGARITHMIC = 14,     // y = a + b·ln x
    STAT_KIND_EXPONENTIAL = 15,     // y = a·e^(b·x)
    STAT_KIND_POWER = 16,           // y = a·x^b
    STAT_KIND_ONE_VARIABLE = 20,    // one-variable statistics (x̄, σx)
    STAT_KIND_LINEAR_A_BX = 25,     // y = a + b·x
    STAT_KIND_EXPONENTIAL_AB = 26,  // y = a·b^x
};

// Tokens of the statistics-result variables that t(, x̂ and ŷ read.
constexpr uint8_t STAT_TOKEN_MEAN_X = 0xC2;   // x̄
constexpr uint8_t STAT_TOKEN_SIGMA_X = 0xC4;  // σx
constexpr uint8_t STAT_TOKEN_REG_A = 0xC8;    // a
constexpr uint8_t STAT_TOKEN_REG_B = 0xC9;    // b

// The real part of the statistics-result variable of the token from the kept results, read
// through the evaluator (ValueEvalHooks::stat_result): false when there is none, or without the
// evaluator's hook.
bool value_kept_result(uint8_t token, BcdNumber& out);

// Each replaces x by the result and returns 1, or returns 0 with x holding the error value.
// P, Q and R give an error value passed in back unchanged. Q( of a negative number: 16.
int number_prob_p(BcdNumber& x);
int number_prob_q(BcdNumber& x);
int number_prob_r(BcdNumber& x);
// t(x) = (x − x̄) ÷ σx of the kept one-variable results; other kept results, or none: 77.
int number_prob_t(BcdNumber& x);
// The x that the kept regression gives for y, and the y it gives for x; no regression kept:
// 77. Arithmetic errors (a = 0, the logarithm of a non-positive number) are the number
// layer's.
int number_x_hat(BcdNumber& y);
int number_y_hat(BcdNumber& x);

// The regression estimates for given coefficients of the model kind: the steps behind
// number_x_hat and number_y_hat once the kept a and b are read. An unknown kind gives 77.
int number_regression_x_hat(uint8_t kind, const BcdNumber& a, const BcdNumber& b, BcdNumber& y);
int number_regression_y_hat(uint8_t kind, const BcdNumber& a, const BcdNumber& b, BcdNumber& x);

// The list is replaced in place by the real list of results for the code (56 P, 57 Q, 58 R,
// 59 t, 60 x̂, 61 ŷ; another code: 3). A list with complex storage is freed and becomes 25;
// data that lies in main memory is left as it is and the results go into a new block; element
// data in no known place, or no free block, gives 4. The first failing element ends the call
// with its error and frees the result block. Returns 1 or 0.
int value_list_prob(CalcValue& list, int code);
