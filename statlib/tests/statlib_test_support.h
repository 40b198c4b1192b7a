// Builders and checks shared by the statistics-library tests: lists from texts or doubles,
// stored numbers and lists, numbers read back as long doubles, agreement to 12 significant digits,
// and a fixture that starts from a clean calculator state.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "storage/list_items.h"
#include "testsupport/calc_state.h"
#include "testsupport/values.h"
#include "value/calc_numbers.h"

namespace stattest {

// A real (or complex, when an element is) list from element texts ("1/2" and "3+2i" forms too).
inline CalcValue list(const std::vector<std::string>& texts) {
    std::vector<CalcValue> values;
    for (const std::string& t : texts) values.push_back(valuetest::val(t));
    return valuetest::make_block(VALUE_MARK_LIST, static_cast<uint16_t>(values.size()), 0, values);
}

// The text of a double with 15 significant digits, the number the calculator would store.
inline std::string text15(double x) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", x);
    return buf;
}

inline CalcValue list_of(const std::vector<double>& xs) {
    std::vector<std::string> texts;
    for (double x : xs) texts.push_back(text15(x));
    return list(texts);
}

// The stored values of a list of doubles (what the calculator holds after rounding to 15
// digits), as long doubles for an oracle.
inline std::vector<long double> held(const std::vector<double>& xs) {
    std::vector<long double> out;
    for (double x : xs) out.push_back(std::strtold(text15(x).c_str(), nullptr));
    return out;
}

// The stored number of a text, and of a long double through its 15-digit text.
inline BcdNumber S(const char* text) {
    return cn_from_text(text);
}
inline BcdNumber S(long double x) {
    return cn_from_text(text15(static_cast<double>(x)).c_str());
}

// Stores the list as List n of the current list file.
inline void put(int n, const std::vector<std::string>& texts) {
    ASSERT_EQ(item_list_from_block(list(texts), ITEM_LIST_CODE_CURRENT_FILE, n), 0);
}

inline long double as_ld(const BcdNumber& n) {
    return static_cast<long double>(valuetest::to_double(n));
}

// Agreement to 12 significant digits (an absolute floor for results near zero).
inline ::testing::AssertionResult near12(const BcdNumber& actual, long double expected,
                                         long double floor = 1e-12L) {
    if (number_is_error(actual)) {
        return ::testing::AssertionFailure() << "error " << int(actual.bytes[1]);
    }
    const long double a = as_ld(actual);
    const long double tol = std::max(std::fabs(expected) * 1e-12L, floor);
    if (std::fabs(a - expected) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got " << static_cast<double>(a) << " expected " << static_cast<double>(expected);
}

inline ::testing::AssertionResult is_error(const BcdNumber& n, uint16_t code) {
    if (number_is_error(n) && n.bytes[1] == code) return ::testing::AssertionSuccess();
    if (number_is_error(n)) return ::testing::AssertionFailure() << "error " << int(n.bytes[1]);
    return ::testing::AssertionFailure() << "a number: " << valuetest::to_double(n);
}

// The stored number equals the text's; a failure shows the stored digits.
inline ::testing::AssertionResult same(const BcdNumber& actual, const char* expected) {
    if (valuetest::same_number(cv_of(actual), valuetest::val(expected))) {
        return ::testing::AssertionSuccess();
    }
    if (number_is_error(actual)) {
        return ::testing::AssertionFailure() << "error " << int(actual.bytes[1]);
    }
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17Lg", as_ld(actual));
    return ::testing::AssertionFailure() << "got " << buf << " expected " << expected;
}

// Agreement to 10 significant digits: what the distribution values behind critical values and
// p-values reach against an oracle in double.
inline ::testing::AssertionResult near10(const BcdNumber& actual, long double expected) {
    return near12(actual, expected, std::max(std::fabs(expected) * 1e-10L, 1e-14L));
}

class StatTest : public ::testing::Test {
  protected:
    void SetUp() override { reset_calculator_state(); }
    void TearDown() override { reset_calculator_state(); }
};

}  // namespace stattest
