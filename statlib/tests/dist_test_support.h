// Test helpers of the distribution tests: working and stored numbers from text, their double
// value, their equality with a text, and an accumulator of the agreement with an oracle that names
// the worst case.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "number/number_forms.h"
#include "number/number_utils.h"
#include "value/dist/dist_work.h"

namespace dist_test {

inline BcdWorkNumber W(const std::string& text) {
    BcdWorkNumber w;
    EXPECT_EQ(number_from_text(text, w), 0) << text;
    return w;
}

// The working number nearest to a double, from its 17-digit text (cut to 15 digits).
inline BcdWorkNumber W(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return W(std::string(text));
}

inline BcdNumber S(const std::string& text) {
    BcdNumber s;
    number_from_work(W(text), s);
    return s;
}

inline BcdNumber S(double v) {
    BcdNumber s;
    number_from_work(W(v), s);
    return s;
}

// The number equals the text's.
inline bool same(const BcdWorkNumber& a, const char* text) {
    return work_eq(a, W(std::string(text)));
}

inline bool same(const BcdNumber& a, const char* text) {
    return number_compare_stored(a, S(std::string(text))) == CMP_EQUAL;
}

inline BcdWorkNumber error_work(uint16_t code) {
    BcdWorkNumber w;
    number_make_error(code, w);
    return w;
}

inline double D(const BcdWorkNumber& w) {
    char text[NUMBER_DEBUG_TEXT_LENGTH + 1];
    number_debug_text(std::span<char, NUMBER_DEBUG_TEXT_LENGTH + 1>(text), w);
    return std::strtod(text, nullptr);
}

inline double D(const BcdNumber& s) {
    BcdWorkNumber w;
    number_to_work_a(s, w);
    return D(w);
}

// Collects |actual - expected| / max(|expected|, floor) over a grid and checks the worst
// against the tolerance at the end, naming the case.
class Agreement {
  public:
    Agreement(const char* what, double tolerance) : what_(what), tolerance_(tolerance) {}
    ~Agreement() {
        if (std::getenv("DIST_TEST_VERBOSE") != nullptr) {
            std::printf("%-28s worst %.3g at %s\n", what_, worst_, worst_case_.c_str());
        }
        EXPECT_LE(worst_, tolerance_)
            << what_ << ": worst at " << worst_case_ << " (" << count_ << " cases)";
    }
    // Results below 1E-99 in magnitude are stored as 0, so such an expected value is 0 here.
    void check(double actual, double expected, const std::string& where, double floor = 1e-300) {
        ++count_;
        if (std::fabs(expected) < 1e-99) expected = 0;
        if (expected == 0 && std::fabs(actual) < 1e-99) actual = 0;
        const double error = expected == 0 && actual == 0
                                 ? 0
                                 : std::fabs(actual - expected) /
                                       std::max(std::fabs(expected), std::max(floor, 1e-99));
        if (!(error <= worst_) || std::isnan(actual)) {
            worst_ = std::isnan(actual) ? INFINITY : error;
            worst_case_ = where + ": " + std::to_string(actual) + " vs " + std::to_string(expected);
        }
    }
    double worst() const { return worst_; }

  private:
    const char* what_;
    double tolerance_;
    double worst_ = 0;
    int count_ = 0;
    std::string worst_case_;
};

inline std::string args(std::initializer_list<double> values) {
    std::string s;
    char text[32];
    for (double v : values) {
        std::snprintf(text, sizeof text, "%s%.10g", s.empty() ? "" : ",", v);
        s += text;
    }
    return s;
}

}  // namespace dist_test
