// Test builders of values for the tests of the value layer and above: numbers, complex numbers,
// fractions, errors, lists and matrices from text, element access, and equality of two numbers.
// Header-only; the numbers themselves come from testsupport/numbers.h. Test-only.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "eval/value_text.h"
#include "number/number_dispatch.h"
#include "number/number_forms.h"
#include "number/number_utils.h"
#include "testsupport/numbers.h"
#include "value/value.h"

namespace valuetest {

// A real value holding the stored number n.
inline CalcValue real(const BcdNumber& n) {
    CalcValue v{};
    std::memcpy(v.bytes, n.bytes, 12);
    return v;
}

// A real value from text as the calculator's reader takes it; a text the reader refuses gives
// its error value (tests build error operands this way too).
inline CalcValue num(std::string_view text) {
    BcdWorkNumber w{};
    number_from_text(text, w);
    BcdNumber n{};
    number_from_work(w, n);
    return real(n);
}

inline CalcValue cplx(std::string_view re, std::string_view im) {
    CalcValue v{};
    value_join_complex(value_real_part(num(re)), value_real_part(num(im)), v);
    return v;
}

inline CalcValue err(uint16_t code) {
    CalcValue v{};
    value_set_error(v, code);
    return v;
}

// Element i of a list or matrix as a value (complex when its real part carries the mark).
inline CalcValue element(const CalcValue& l, size_t i) {
    const ValueRef ref = value_ref(l);
    const uint8_t* data = mcs_handle_data(ref.handle);
    CalcValue e{};
    std::memcpy(e.bytes, data + i * 12, 12);
    if ((ref.mark & 0x80) != 0 && (e.bytes[0] & 0x80) != 0) {
        std::memcpy(e.bytes + 12, data + (value_element_count(l) + i) * 12, 12);
    }
    return e;
}

// Equal as numbers: the same kind (real or complex) and equal parts.
inline ::testing::AssertionResult same_number(const CalcValue& actual, const CalcValue& expected) {
    if (value_kind(actual) != VALUE_KIND_NUMBER) {
        return ::testing::AssertionFailure() << "not a number: kind " << value_kind(actual)
                                             << " error " << int(value_error_code(actual));
    }
    const bool complex = (actual.bytes[0] & 0x80) != 0;
    if (complex != ((expected.bytes[0] & 0x80) != 0)) {
        return ::testing::AssertionFailure() << "complex flag " << complex;
    }
    CplxPair a;
    CplxPair e;
    value_split_complex(actual, a);
    value_split_complex(expected, e);
    if (number_compare_stored(a.re, e.re) != CMP_EQUAL ||
        number_compare_stored(a.im, e.im) != CMP_EQUAL) {
        return ::testing::AssertionFailure() << "parts differ";
    }
    return ::testing::AssertionSuccess();
}

// The exact fraction a⌟b.
inline CalcValue frac(std::string_view a, std::string_view b) {
    BcdNumber n;
    number_binop_b(value_real_part(num(a)), value_real_part(num(b)), n, NUMOP_FRACTION);
    CalcValue v{};
    std::memcpy(v.bytes, n.bytes, 12);
    return v;
}

// A value from short text: "3", "-2.5", "1/3" (the exact fraction), "2i", "-i", "1+2i",
// "3-4i".
inline CalcValue val(std::string_view text) {
    if (!text.empty() && text.back() == 'i') {
        const std::string_view body = text.substr(0, text.size() - 1);
        const size_t split = body.find_last_of("+-");
        std::string_view re = "0";
        std::string im(body);
        if (split != std::string_view::npos && split > 0) {
            re = body.substr(0, split);
            im = std::string(body.substr(split));
        }
        if (im.empty() || im == "+") im = "1";
        if (im == "-") im = "-1";
        if (im[0] == '+') im.erase(0, 1);
        CalcValue v{};
        value_join_complex(value_real_part(val(re)), value_real_part(num(im)), v);
        return v;
    }
    const size_t slash = text.find('/');
    if (slash != std::string_view::npos) return frac(text.substr(0, slash), text.substr(slash + 1));
    return num(text);
}

// A list or matrix in a new temporary block; complex storage when an element is complex.
inline CalcValue make_block(uint8_t mark, uint16_t rows, uint16_t columns,
                            const std::vector<CalcValue>& elements) {
    const size_t n = elements.size();
    bool complex = false;
    for (const CalcValue& e : elements) complex = complex || (e.bytes[0] & 0x80) != 0;
    const McsHandle h = mcs_block_alloc(n * 12 * (complex ? 2 : 1));
    uint8_t* data = mcs_handle_data(h);
    for (size_t i = 0; i < n; ++i) {
        std::memcpy(data + i * 12, elements[i].bytes, 12);
        if (complex) std::memcpy(data + (n + i) * 12, elements[i].bytes + 12, 12);
    }
    ValueRef ref{};
    ref.mark = static_cast<uint8_t>(mark | (complex ? 0x80 : 0));
    ref.count = rows;
    ref.columns = columns;
    ref.handle = h;
    CalcValue v{};
    value_set_ref(v, ref);
    return v;
}

// A matrix of rows × columns from element texts (val), row by row.
inline CalcValue mat(uint16_t rows, uint16_t columns, std::initializer_list<const char*> texts) {
    std::vector<CalcValue> elements;
    for (const char* t : texts) elements.push_back(val(t));
    return make_block(VALUE_MARK_MATRIX, rows, columns, elements);
}

// The same matrix with its data in the main-memory area at offset, as a stored item's is.
inline CalcValue main_copy(const CalcValue& m, uint32_t offset) {
    const ValueRef r = value_ref(m);
    const size_t bytes = mcs_handle_size(r.handle);
    std::memcpy(mcs_main_area() + offset, mcs_handle_data(r.handle), bytes);
    ValueRef ref = r;
    ref.handle = mcs_main_ref_make(offset, bytes);
    CalcValue v{};
    value_set_ref(v, ref);
    return v;
}

// Equal as a matrix of rows × columns with elements equal as numbers (val texts).
inline ::testing::AssertionResult same_matrix(const CalcValue& actual, uint16_t rows,
                                              uint16_t columns,
                                              std::initializer_list<const char*> expected) {
    if (value_kind(actual) != VALUE_KIND_MATRIX) {
        return ::testing::AssertionFailure() << "not a matrix: kind " << value_kind(actual)
                                             << " error " << int(value_error_code(actual));
    }
    const ValueRef r = value_ref(actual);
    if (r.count != rows || r.columns != columns) {
        return ::testing::AssertionFailure() << "shape " << r.count << " x " << r.columns;
    }
    size_t i = 0;
    for (const char* e : expected) {
        auto same = same_number(element(actual, i), val(e));
        if (!same) return same << " at element " << i << " (expected " << e << ")";
        ++i;
    }
    return ::testing::AssertionSuccess();
}

// A number as a double, through its debug text.
inline double to_double(const BcdNumber& n) {
    BcdWorkNumber w;
    number_to_work_a(n, w);
    char text[NUMBER_DEBUG_TEXT_LENGTH + 1] = {};
    number_debug_text(text, w);
    return std::strtod(text, nullptr);
}

// The evaluator's display text of a value's real part (value_to_text_plain), for the tests of
// layers below the evaluator that hand a formatter on.
inline void plain_text(const CalcValue& v, std::span<char, VALUE_TEXT_SIZE> out) {
    value_to_text_plain(v, out);
}

}  // namespace valuetest
